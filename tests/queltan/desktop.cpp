#include "desktop.h"

#include <QGuiApplication>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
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

    fs::path& scratchFolder()
    {
        static fs::path folder;
        return folder;
    }

    fs::path scratch()
    {
        static const fs::path folder = [] {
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
    const std::string line = "timeout " + std::to_string(timeoutSeconds) + " " + command;
    CommandResult result;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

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

std::string stackingOrder() { return run("xprop -root _NET_CLIENT_LIST_STACKING").output; }

Viewer::Viewer(const fs::path& folder)
    : m_errors(folder / "stderr.txt")
{
    const std::string program = environment("QUELTAN");
    m_pid = fork();
    if (m_pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        FILE* err = std::fopen(m_errors.c_str(), "w");
        if (err != nullptr)
            dup2(fileno(err), STDERR_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

Viewer::~Viewer()
{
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
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

std::optional<int> Viewer::waitForExit(std::chrono::milliseconds timeout)
{
    pollUntil([this] { return !running(); }, timeout);
    return m_status;
}

std::string Viewer::errors() const
{
    std::ifstream in(m_errors);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void removeScratch()
{
    if (!scratchFolder().empty())
        fs::remove_all(scratchFolder());
}

fs::path fixtureCopy(const std::string& fixture)
{
    static int count = 0;
    const fs::path folder = scratch() / (fixture + "-" + std::to_string(++count));
    fs::create_directories(folder);
    fs::copy(fs::path(environment("QUELTAN_FIXTURES")) / fixture, folder, fs::copy_options::recursive);
    return folder;
}

} // namespace e2e
