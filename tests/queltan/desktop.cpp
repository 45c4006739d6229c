/*
 * Drives the virtual desktop by running X command-line tools through a shell and parsing what they
 * print, and looks after the process under test and its temporary files. Window lookups, geometry
 * and screenshots all go through run(), and the waits repeat such looks with pollUntil() until a
 * result holds. Viewer forks the program and reaps it, while OpenCounter watches a file through
 * inotify. Both keep what they have learnt in members, because the kernel hands out an exit status
 * or a file event once. Fixture copies, screenshots and trace files share one scratch folder, made
 * on first use and deleted by removeScratch().
 */
#include "desktop.h"

#include <QClipboard>
#include <QGuiApplication>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;

namespace {

    std::string environment(const char* name)
    {
        const char* value = std::getenv(name);
        if (value == nullptr) {
            std::fprintf(stderr, "%s is not set\n", name);
            std::exit(2);
        }
        return value;
    }

    // Holds the path apart from scratch(), so that removeScratch() can ask whether a folder was
    // made without making one.
    fs::path& scratchFolder()
    {
        static fs::path folder;
        return folder;
    }

    fs::path scratch()
    {
        static const fs::path folder = [] {
            // mkdtemp() overwrites the X's in place, so the pattern has to be a writable string;
            // afterwards it is the real path.
            std::string pattern = (fs::temp_directory_path() / "queltan-e2e.XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) {
                std::perror("mkdtemp");
                std::exit(2);
            }
            scratchFolder() = pattern;
            return fs::path(pattern);
        }();
        return folder;
    }

    // Reads the number after the first occurrence of the label: atoi() skips the blanks and stops
    // at the first non-digit, so "Width: 500" gives 500. A missing label gives -1.
    int intAfter(const std::string& text, const std::string& label)
    {
        const std::size_t at = text.find(label);
        if (at == std::string::npos)
            return -1;
        return std::atoi(text.c_str() + at + label.size());
    }

} // namespace

CommandResult run(const std::string& command, int timeoutSeconds)
{
    // The time limit covers the first simple command of the line. A command that needs shell
    // operators under the limit has to wrap them in sh -c.
    const std::string line = "timeout " + std::to_string(timeoutSeconds) + " " + command;
    CommandResult result;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer;
    std::size_t n;
    // Reading ends when the last holder of the pipe's write end closes it, so a process left in
    // the background must have its output redirected.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    // A command that ran out of time shows timeout's own status, 124; -1 stands for a shell ended
    // by a signal or a pipe that never opened.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The title goes into a quoted regular expression, so it must hold no single quote and no pattern
// characters.
std::optional<windowid> findWindow(const std::string& title)
{
    const CommandResult found = run("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
    if (found.status != 0)
        return std::nullopt;
    // xdotool matches without regard to case; keep the window whose title
    // is exactly the one asked for.
    std::istringstream ids(found.output);
    windowid id;
    while (ids >> id) {
        const CommandResult name = run("xdotool getwindowname " + std::to_string(id));
        // A window may vanish between the search and this query; the failed status then skips it.
        // The tool ends the name with a newline.
        if (name.status == 0 && name.output == title + "\n")
            return id;
    }
    return std::nullopt;
}

std::optional<Placement> placementOf(windowid window)
{
    const CommandResult info = run("xwininfo -id " + std::to_string(window));
    const CommandResult extents = run("xprop -id " + std::to_string(window) + " _NET_FRAME_EXTENTS");
    if (info.status != 0 || extents.status != 0)
        return std::nullopt;
    Placement p;
    p.area = QRect(intAfter(info.output, "Absolute upper-left X:"), intAfter(info.output, "Absolute upper-left Y:"),
        intAfter(info.output, "Width:"), intAfter(info.output, "Height:"));
    std::smatch m;
    // The property lists left, right, top, bottom: "= 1, 1, 22, 5" means 22 rows above the window
    // and 5 below. Without the property the extents stay 0.
    static const std::regex four(R"(= (\d+), (\d+), (\d+), (\d+))");
    if (std::regex_search(extents.output, m, four)) {
        p.frameLeft = std::stoi(m[1]);
        p.frameRight = std::stoi(m[2]);
        p.frameTop = std::stoi(m[3]);
        p.frameBottom = std::stoi(m[4]);
    }
    return p;
}

QImage screenshot()
{
    const fs::path file = scratch() / "screen.png";
    run("import -window root png:" + file.string(), 20);
    QImage image(QString::fromStdString(file.string()));
    return image.convertToFormat(QImage::Format_RGB32);
}

// Read in a column at the right edge of the window's area (the failure box
// may stand over its left part) unless that lies past the edge of the
// desktop.
std::optional<int> menuBarHeight(const QImage& shot, const QRect& windowArea)
{
    const QRgb white = qRgb(255, 255, 255);
    const int x = windowArea.right() - 1 < shot.width() ? windowArea.right() - 1 : windowArea.left() + 1;
    // A null image has height 0, so a screenshot that could not be loaded ends here, before any
    // pixel is read.
    if (windowArea.bottom() >= shot.height() || x < 0)
        return std::nullopt;
    int y = windowArea.bottom();
    while (y >= windowArea.top() && shot.pixel(x, y) == white)
        --y;
    // Either the column is white throughout, or its bottom row is not white. Otherwise y is the
    // last row of the menu bar: with top 100 and y 119 the height is 20.
    if (y < windowArea.top() || y == windowArea.bottom())
        return std::nullopt;
    return y - windowArea.top() + 1;
}

std::optional<WindowLook> settledLook(windowid window, std::chrono::milliseconds timeout)
{
    std::optional<WindowLook> last, now;
    const bool settled = pollUntil(
        [&] {
            // A failed look leaves `now` empty, and the next round moves that into `last`, so
            // agreement has to come from two successful looks in a row.
            last = now;
            now.reset();
            const std::optional<Placement> placement = placementOf(window);
            if (!placement)
                return false;
            const std::optional<int> menu = menuBarHeight(screenshot(), placement->area);
            if (!menu)
                return false;
            now = WindowLook { *placement, *menu };
            return last && last->placement.area == now->placement.area && last->menuHeight == now->menuHeight;
        },
        timeout);
    if (!settled)
        return std::nullopt;
    return now;
}

std::string stackingOrder() { return run("xprop -root _NET_CLIENT_LIST_STACKING").output; }

Viewer::Viewer(const fs::path& folder, const Launch& launch)
    : m_errors(folder / "stderr.txt")
{
    // argv points into the strings of `words`, so `words` must not change once the pointers are
    // taken. They are gathered before the fork, and the child uses its own copy.
    std::vector<std::string> words = launch.wrapper;
    words.push_back(environment("QUELTAN"));
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    m_pid = fork();
    if (m_pid == 0) {
        // The folder should be an absolute path, since m_errors is built from it and opened after
        // this change of directory.
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        FILE* err = std::fopen(m_errors.c_str(), "w");
        if (err != nullptr)
            dup2(fileno(err), STDERR_FILENO);
        // Removal comes before setting, so a name in both lists ends up set.
        for (const std::string& name : launch.unset)
            unsetenv(name.c_str());
        for (const auto& [name, value] : launch.set)
            setenv(name.c_str(), value.c_str(), 1);
        // A successful exec keeps the process number, so m_pid is that of the wrapper, if there is
        // one, or of the viewer itself.
        execvp(argv[0], argv.data());
        // _exit() skips the exit handlers and stdio buffers copied from the test process; 127 is
        // also what a shell reports for a command it cannot find.
        _exit(127);
    }
}

Viewer::~Viewer()
{
    // running() reaps a child that has already ended, so the signal goes to a number that still
    // belongs to this child. The wait afterwards leaves no zombie.
    if (running()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool Viewer::running()
{
    if (m_status || m_pid <= 0)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        // The status can be collected once, so it is kept for later calls. A death by signal 11 is
        // stored as 139, which keeps it apart from ordinary small exit codes.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

std::optional<int> Viewer::waitForExit(std::chrono::milliseconds timeout)
{
    // The result of the poll is not needed: m_status is still empty if the time ran out.
    pollUntil([this] { return !running(); }, timeout);
    return m_status;
}

std::string Viewer::errors() const
{
    std::ifstream in(m_errors);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

OpenCounter::OpenCounter(const fs::path& file)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // The kernel merges an event with the one before it when both are alike
    // and unread; with the closes watched too, no two opens are alike in a
    // row.
    if (m_fd >= 0)
        m_watch = inotify_add_watch(m_fd, file.c_str(), IN_OPEN | IN_CLOSE);
}

OpenCounter::~OpenCounter()
{
    if (m_fd >= 0)
        close(m_fd);
}

int OpenCounter::count()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->wd == m_watch && (event->mask & IN_OPEN))
                ++m_opens;
            // Events vary in length: a name of `len` bytes may follow the header, so the step has
            // to include it.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return m_opens;
}

// The quiet time runs from the call and starts again at each change seen: with 800 ms of quiet and
// an open noticed after 300 ms, the answer comes after about 1100 ms. The timeout must be longer
// than the quiet time.
std::optional<int> OpenCounter::settled(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout)
{
    int last = count();
    auto since = std::chrono::steady_clock::now();
    const bool quietCame = pollUntil(
        [&] {
            const int now = count();
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - since >= quiet;
        },
        timeout);
    if (!quietCame)
        return std::nullopt;
    return last;
}

fs::path scratchFile(const std::string& name) { return scratch() / name; }

void removeScratch()
{
    if (!scratchFolder().empty())
        fs::remove_all(scratchFolder());
}

fs::path fixtureCopy(const std::string& fixture)
{
    static int count = 0;
    // The running number gives each copy its own folder, "worked-example-1" and then
    // "worked-example-2", so tests can rewrite their files without touching another's.
    const fs::path folder = scratch() / (fixture + "-" + std::to_string(++count));
    fs::create_directories(folder);
    fs::copy(fs::path(environment("QUELTAN_FIXTURES")) / fixture, folder, fs::copy_options::recursive);
    return folder;
}

QString copiedText(windowid box)
{
    run("xdotool windowactivate --sync " + std::to_string(box));
    // Emptied first, so that text left from an earlier copy is not taken for the box's.
    QGuiApplication::clipboard()->setText("");
    run("xdotool key ctrl+c");
    QString text;
    pollUntil([&] {
        // This loop holds up the application's own event loop, so clipboard changes reach Qt
        // through this call.
        QCoreApplication::processEvents();
        text = QGuiApplication::clipboard()->text();
        return !text.isEmpty();
    });
    return text;
}

} // namespace e2e
