#pragma once

// What the end-to-end tests of queltan need from the virtual desktop: running
// the X tools, finding windows, taking screenshots, and starting the viewer
// in a folder of its own. Every wait is bounded.

#include <QImage>
#include <QRect>
#include <QString>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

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

// The text of a message box, as Ctrl+C copies it from the box; empty when
// nothing reaches the clipboard in time.
QString copiedText(windowid box);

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

// The height of the menu bar at the top of a window's own area, read from
// the screenshot: the rows from the first row of the white client area down
// to the bottom are white, and the row above them is not. Nothing when no
// such row shows.
std::optional<int> menuBarHeight(const QImage& shot, const QRect& windowArea);

// A window's placement and the height of its menu bar, once two looks in a
// row agree: a window that has just come up may still be painted or resized.
struct WindowLook {
    Placement placement;
    int menuHeight = 0;
};
std::optional<WindowLook> settledLook(windowid window, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The windows from the bottom of the stack to the top.
std::string stackingOrder();

// What a test changes about the way the viewer is started.
struct Launch {
    // A program and its arguments that run the viewer, as strace does.
    std::vector<std::string> wrapper;
    // Variables taken out of the viewer's environment.
    std::vector<std::string> unset;
    // Variables set in it, as name and value.
    std::vector<std::pair<std::string, std::string>> set;
};

// A run of queltan in a folder that the test filled.
class Viewer {
public:
    explicit Viewer(const std::filesystem::path& folder, const Launch& launch = {});
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // The exit status once the process has ended within the time, else
    // nothing.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool running();
    std::string errors() const;
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::filesystem::path m_errors;
};

// Counts the opens of one file by any process, from the moment it is made:
// the viewer opens its range file once for every draw, so this counts draws
// from outside the viewer. The file must exist.
class OpenCounter {
public:
    explicit OpenCounter(const std::filesystem::path& file);
    ~OpenCounter();
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    bool watching() const { return m_watch >= 0; }

    // The opens so far.
    int count();

    // The count once no open has come for `quiet`, or nothing when opens
    // still came at the end of `timeout`.
    std::optional<int> settled(std::chrono::milliseconds quiet = std::chrono::milliseconds(800),
        std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    int m_fd = -1;
    int m_watch = -1;
    int m_opens = 0;
};

// A fresh folder under the test's temporary directory, holding a copy of the
// named fixture folder.
std::filesystem::path fixtureCopy(const std::string& fixture);

// A path in the test's temporary directory for a file of the given name.
std::filesystem::path scratchFile(const std::string& name);

// Removes the temporary directory with everything the tests put there.
void removeScratch();

// Where the viewer's drawing formulas put a point of user units, for an axis
// range and a client area of the given size: the pixel a line's end falls on.
struct Frame {
    float left, bottom, right, top;
    double sx, sy;
    int w, h;

    Frame(float xmax, float ymin, float ymax, int width, int height)
        : w(width)
        , h(height)
    {
        const float c = 0.1f;
        const double p = double(xmax) * double(c);
        left = float(-p);
        right = float(double(xmax) + p);
        const double q = (double(ymax) - double(ymin)) * double(c);
        bottom = float(double(ymin) - q);
        top = float(double(ymax) + q);
        sx = (w - 0.01) / (double(right) - double(left));
        sy = (h - 0.01) / (double(top) - double(bottom));
    }
    int column(float x) const { return int(std::trunc((double(x) - left) * sx)); }
    int row(float y) const { return h - 1 - int(std::trunc((double(y) - bottom) * sy)); }
};

} // namespace e2e
