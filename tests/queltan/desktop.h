#pragma once

// What the end-to-end tests of queltan need from the virtual desktop: running
// the X tools, finding windows, taking screenshots, and starting the viewer
// in a folder of its own. Every wait is bounded.

#include <QImage>
#include <QRect>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>

namespace e2e {

struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs a shell command with a time limit and gives its exit status and its
// standard output.
CommandResult run(const std::string& command, int timeoutSeconds = 10);

// Polls the condition until it holds or the time is up.
template <typename Condition>
bool pollUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

using windowid = unsigned long;

// The visible window whose title is exactly `title`.
std::optional<windowid> findWindow(const std::string& title);

// The window's own area on the desktop (inside the frame of the window
// manager), and the frame's extents around it.
struct Placement {
    QRect area;
    int frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;
    QRect frame() const
    {
        return area.adjusted(-frameLeft, -frameTop, frameRight, frameBottom);
    }
};
std::optional<Placement> placementOf(windowid window);

// The whole desktop, as `import -window root` gives it.
QImage screenshot();

// The windows from the bottom of the stack to the top.
std::string stackingOrder();

// A run of queltan in a folder that the test filled.
class Viewer {
public:
    explicit Viewer(const std::filesystem::path& folder);
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // The exit status once the process has ended within the time, else
    // nothing.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool running();
    std::string errors() const;

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::filesystem::path m_errors;
};

// A fresh folder under the test's temporary directory, holding a copy of the
// named fixture folder.
std::filesystem::path fixtureCopy(const std::string& fixture);

// Removes the temporary directory with everything the tests put there.
void removeScratch();

} // namespace e2e
