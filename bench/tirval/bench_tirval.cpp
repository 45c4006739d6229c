// Benchmark of the whole tirval process on a large multi-site daily-values
// file, beside `wc -l` on the same file. The file is made at run time in a
// temporary folder and removed at the end; it is never kept.
//
//   bench_tirval [TIRVAL [MEGABYTES [RUNS]]]
//
// Prints both times (the median of RUNS runs each, after one run of each to
// bring the file into the page cache), their ratio, tirval's throughput and
// its peak resident memory, and whether the goals hold: tirval within 3x
// of wc -l, and a peak resident set under 8 MB.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <limits.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef TIRVAL_PATH
#define TIRVAL_PATH "tirval"
#endif

namespace {

constexpr const char* InputName = "bench.rdb";
constexpr double GoalRatio = 3.0;
constexpr double GoalPeakMegabytes = 8.0;

[[noreturn]] void Die(const char* what)
{
    std::fprintf(stderr, "bench_tirval: %s: %s\n", what, std::strerror(errno));
    std::exit(2);
}

// A small fast generator with a fixed seed, so every run measures the same file.
struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state >> 16);
    }
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }
};

class FileWriter {
public:
    explicit FileWriter(const std::string& path)
    {
        fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd_ < 0)
            Die("cannot create the daily-values file");
    }
    void Put(const char* text, std::size_t length)
    {
        if (used_ + length > sizeof buffer_)
            Flush();
        std::memcpy(buffer_ + used_, text, length);
        used_ += length;
        written_ += length;
    }
    void Put(const char* text) { Put(text, std::strlen(text)); }
    void Flush()
    {
        if (used_ > 0 && write(fd_, buffer_, used_) != static_cast<ssize_t>(used_))
            Die("cannot write the daily-values file");
        used_ = 0;
    }
    void Close()
    {
        Flush();
        close(fd_);
    }
    std::uint64_t Written() const { return written_; }

private:
    int fd_;
    char buffer_[1 << 16];
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
};

bool IsLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysIn(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

struct FileFacts {
    std::uint64_t bytes = 0;
    std::uint64_t lines = 0;
    int sites = 0;
};

// One column-name line and one format line, then site after site, each with
// a record of a few years and one to twenty value and qualifier columns, as
// a multi-site download gives them. Some values are empty, some estimated.
FileFacts MakeDailyValuesFile(const std::string& path, std::uint64_t targetBytes)
{
    FileWriter out(path);
    FileFacts facts;
    out.Put("# Invented multi-site daily values for a benchmark\n#\n");
    out.Put("agency_cd\tsite_no\tdatetime\t01_00060_00003\t01_00060_00003_cd\n5s\t15s\t20d\t14n\t10s\n");
    facts.lines = 4;
    Random random;
    static const char* codes[] = { "A", "A", "A", "A:e", "P", "A" };
    char line[1024];
    while (out.Written() < targetBytes) {
        ++facts.sites;
        char site[16];
        std::snprintf(site, sizeof site, "%08d", 1000000 + facts.sites * 17);
        int pairs = 1;
        std::uint32_t kind = random.Below(100);
        if (kind >= 55)
            pairs = 3;
        if (kind >= 80)
            pairs = 7;
        if (kind >= 92)
            pairs = 20; // Lines well beyond column 180.
        int firstYear = 1891 + static_cast<int>(random.Below(140));
        int years = 1 + static_cast<int>(random.Below(5));
        for (int year = firstYear; year < firstYear + years && year <= 2040; ++year) {
            for (int month = 1; month <= 12; ++month) {
                for (int day = 1; day <= DaysIn(year, month); ++day) {
                    int length = std::snprintf(
                        line, sizeof line, "USGS\t%s\t%04d-%02d-%02d", site, year, month, day);
                    for (int pair = 0; pair < pairs; ++pair) {
                        std::uint32_t r = random.Next();
                        if (r % 61 == 0) {
                            length += std::snprintf(line + length, sizeof line - length, "\t\t");
                        } else if (r % 3 == 0) {
                            length += std::snprintf(line + length, sizeof line - length, "\t%u.%u\t%s",
                                (r >> 8) % 1000, (r >> 4) % 10, codes[(r >> 20) % 6]);
                        } else {
                            length += std::snprintf(line + length, sizeof line - length, "\t%u\t%s",
                                (r >> 8) % 25000, codes[(r >> 20) % 6]);
                        }
                    }
                    line[length++] = '\n';
                    out.Put(line, static_cast<std::size_t>(length));
                    ++facts.lines;
                }
            }
        }
    }
    out.Close();
    facts.bytes = out.Written();
    return facts;
}

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

struct RunFacts {
    double seconds = 0;
    long maxRssKilobytes = 0; // From wait4.
    long highWaterKilobytes = 0; // VmHWM of the running program, when read.
    int status = 0;
};

RunFacts RunWordCount(const std::string& path)
{
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0)
        Die("fork");
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execlp("wc", "wc", "-l", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage { };
    if (wait4(pid, &status, 0, &usage) < 0)
        Die("wait4");
    RunFacts facts;
    facts.seconds = Seconds(start, std::chrono::steady_clock::now());
    facts.maxRssKilobytes = usage.ru_maxrss;
    facts.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return facts;
}

long HighWaterKilobytes(pid_t pid)
{
    std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return 0;
    char text[256];
    long kilobytes = 0;
    while (std::fgets(text, sizeof text, file) != nullptr) {
        if (std::strncmp(text, "VmHWM:", 6) == 0)
            kilobytes = std::strtol(text + 6, nullptr, 10);
    }
    std::fclose(file);
    return kilobytes;
}

// Runs tirval in folder as a user would: types the file name, waits for the
// closing lines, reads the program's peak memory while it waits for Enter,
// then types Enter.
RunFacts RunTirval(const std::string& tirval, const std::string& folder)
{
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0)
        Die("pipe");
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0)
        Die("fork");
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        execl(tirval.c_str(), tirval.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    std::string name = std::string(InputName) + "\n";
    if (write(toChild[1], name.data(), name.size()) != static_cast<ssize_t>(name.size()))
        Die("cannot type the file name");

    // Six console lines in all: three prompts, three closing lines.
    int lineEnds = 0;
    char buffer[512];
    while (lineEnds < 6) {
        ssize_t count = read(fromChild[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        lineEnds += static_cast<int>(std::count(buffer, buffer + count, '\n'));
    }
    RunFacts facts;
    if (lineEnds == 6)
        facts.highWaterKilobytes = HighWaterKilobytes(pid);
    if (write(toChild[1], "\n", 1) != 1 && lineEnds == 6)
        Die("cannot type Enter");
    close(toChild[1]);
    int status = 0;
    struct rusage usage { };
    if (wait4(pid, &status, 0, &usage) < 0)
        Die("wait4");
    facts.seconds = Seconds(start, std::chrono::steady_clock::now());
    close(fromChild[0]);
    facts.maxRssKilobytes = usage.ru_maxrss;
    facts.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return facts;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    std::string tirval = argc > 1 ? argv[1] : TIRVAL_PATH;
    // tirval runs in the temporary folder, so a relative path must be made
    // absolute first; a tirval that cannot start must not kill the benchmark
    // with SIGPIPE when the file name is typed.
    char absolute[PATH_MAX];
    if (realpath(tirval.c_str(), absolute) != nullptr)
        tirval = absolute;
    std::signal(SIGPIPE, SIG_IGN);
    std::uint64_t megabytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 200;
    int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    if (megabytes < 1 || runs < 1) {
        std::fprintf(stderr, "usage: bench_tirval [TIRVAL [MEGABYTES [RUNS]]]\n");
        return 2;
    }

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/bench-tirval.XXXXXX";
    std::vector<char> folderName(pattern.begin(), pattern.end());
    folderName.push_back('\0');
    if (mkdtemp(folderName.data()) == nullptr)
        Die("mkdtemp");
    std::string folder = folderName.data();
    std::string path = folder + "/" + InputName;

    std::printf("making a daily-values file of at least %llu MB in %s ...\n",
        static_cast<unsigned long long>(megabytes), folder.c_str());
    std::fflush(stdout);
    FileFacts file = MakeDailyValuesFile(path, megabytes * 1000000ull);
    double fileMegabytes = static_cast<double>(file.bytes) / 1e6;
    std::printf("file: %.1f MB, %llu lines, %d sites\n", fileMegabytes,
        static_cast<unsigned long long>(file.lines), file.sites);

    // One run of each first, so both read the file from the page cache.
    RunWordCount(path);
    RunFacts warm = RunTirval(tirval, folder);
    if (warm.status != 0) {
        std::fprintf(stderr, "bench_tirval: tirval ended with status %d\n", warm.status);
        unlink(path.c_str());
        unlink((folder + "/tirvalout.txt").c_str());
        rmdir(folder.c_str());
        return 1;
    }

    std::vector<double> wcTimes;
    std::vector<double> tirvalTimes;
    long maxRss = 0;
    long highWater = 0;
    for (int run = 0; run < runs; ++run) {
        wcTimes.push_back(RunWordCount(path).seconds);
        RunFacts facts = RunTirval(tirval, folder);
        tirvalTimes.push_back(facts.seconds);
        maxRss = std::max(maxRss, facts.maxRssKilobytes);
        highWater = std::max(highWater, facts.highWaterKilobytes);
    }

    unlink(path.c_str());
    unlink((folder + "/tirvalout.txt").c_str());
    rmdir(folder.c_str());

    double wcSeconds = Median(wcTimes);
    double tirvalSeconds = Median(tirvalTimes);
    double ratio = tirvalSeconds / wcSeconds;
    double peakMegabytes = static_cast<double>(std::max(maxRss, highWater)) / 1024.0;
    std::printf("wc -l:  %.3f s (median of %d), %.0f MB/s\n", wcSeconds, runs, fileMegabytes / wcSeconds);
    std::printf(
        "tirval: %.3f s (median of %d), %.0f MB/s\n", tirvalSeconds, runs, fileMegabytes / tirvalSeconds);
    std::printf("time ratio tirval / wc -l: %.2f (goal: at most %.1f) %s\n", ratio, GoalRatio,
        ratio <= GoalRatio ? "met" : "MISSED");
    std::printf("tirval peak resident memory: %.2f MB (wait4 ru_maxrss %ld kB, VmHWM %ld kB; goal: under "
                "%.0f MB) %s\n",
        peakMegabytes, maxRss, highWater, GoalPeakMegabytes,
        peakMegabytes < GoalPeakMegabytes ? "met" : "MISSED");
    return 0;
}
