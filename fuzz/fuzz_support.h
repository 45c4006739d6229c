#pragma once

// What every fuzz target shares: a private working folder for the files a
// reader opens by name, and a check that stops the fuzzer, so that the input
// that broke a promise is kept like one that crashed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace fuzzsupport {

// Stops the run with a message; libFuzzer then saves the input as a crash.
[[noreturn]] inline void broken(const char* promise)
{
    std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
    std::abort();
}

inline void check(bool held, const char* promise)
{
    if (!held)
        broken(promise);
}

inline char privatefolder[4096];

// Removes the private folder and the files in it at the end of the run.
inline void removeprivatefolder()
{
    if (DIR* dir = ::opendir(privatefolder)) {
        while (dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
        ::closedir(dir);
    }
    ::rmdir(privatefolder);
}

// Makes a fresh folder for the files that a reader opens by a relative name
// ("ranges.txt", a short input name), so that such names meet only the files
// the fuzzer writes there. It is removed when the run ends.
inline void makeprivatefolder()
{
    const char* base = std::getenv("TMPDIR");
    std::snprintf(privatefolder, sizeof privatefolder, "%s/hydro-fuzz-XXXXXX", base && *base ? base : "/tmp");
    if (!::mkdtemp(privatefolder))
        broken("a private working folder can be made");
    std::atexit(removeprivatefolder);
}

// Works in the private folder while it lives. The fuzzer itself names its
// corpus and its crash files relative to the folder it was started in, so
// the working folder is put back after every input.
class inprivatefolder {
public:
    inprivatefolder()
        : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (previous_ < 0 || ::chdir(privatefolder) != 0)
            broken("the private working folder can be entered");
    }
    ~inprivatefolder()
    {
        if (::fchdir(previous_) != 0)
            broken("the working folder can be put back");
        ::close(previous_);
    }
    inprivatefolder(const inprivatefolder&) = delete;
    inprivatefolder& operator=(const inprivatefolder&) = delete;

private:
    int previous_;
};

// Puts exactly these bytes into the file, replacing what it held.
inline void writefile(const char* name, const std::uint8_t* data, std::size_t size)
{
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        broken("the input file can be written");
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            broken("the input file can be written");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// Two floats are the same value, bit for bit (so NaN equals itself).
inline bool samebits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace fuzzsupport
