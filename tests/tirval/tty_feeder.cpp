// Serves a daily-values file through a pseudo-terminal whose far end goes
// away while tirval waits for more of it, so that the read in the middle of
// the data fails as the system reports a failing device (EIO), not as an
// end of file.
//
//   tty_feeder LINK DATA_FILE PID
//
// Makes a pseudo-terminal, puts the bytes of DATA_FILE into it unchanged,
// and makes LINK a symbolic link to its terminal end. Then waits until the
// process PID has taken every byte and sits in a read on that terminal, and
// only then closes the other end: had it closed earlier, the waiting bytes
// would be lost, or the read would find a plain end of file. Every wait is
// bounded; the exit status is 0 when the end was closed under the waiting
// read, 1 otherwise.
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// True when the process sits in a read on a descriptor that leads to the
// terminal named terminal.
bool WaitsInReadOn(const std::string& pid, const std::string& terminal)
{
    std::string call = ReadWhole("/proc/" + pid + "/syscall");
    unsigned long number = 0;
    unsigned long fd = 0;
    if (std::sscanf(call.c_str(), "%lu 0x%lx", &number, &fd) != 2 || number != SYS_read)
        return false;
    std::string fdPath = "/proc/" + pid + "/fd/" + std::to_string(fd);
    char target[PATH_MAX];
    ssize_t length = readlink(fdPath.c_str(), target, sizeof target);
    return length > 0 && std::string(target, static_cast<std::size_t>(length)) == terminal;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: tty_feeder LINK DATA_FILE PID\n");
        return 2;
    }
    std::string data = ReadWhole(argv[2]);
    std::string pid = argv[3];

    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return 1;
    std::string terminal = ptsname(master);
    // Held open so that the bytes waiting for the reader can be counted.
    int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0)
        return 1;
    termios mode;
    if (tcgetattr(slave, &mode) != 0)
        return 1;
    cfmakeraw(&mode);
    if (tcsetattr(slave, TCSANOW, &mode) != 0)
        return 1;
    if (write(master, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
        return 1;
    if (symlink(terminal.c_str(), argv[1]) != 0)
        return 1;

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool waiting = false;
    while (!waiting && std::chrono::steady_clock::now() < deadline) {
        int unread = -1;
        waiting = ioctl(slave, FIONREAD, &unread) == 0 && unread == 0 && WaitsInReadOn(pid, terminal);
        if (!waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(slave);
    close(master);
    return waiting ? 0 : 1;
}
