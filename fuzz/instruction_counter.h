#pragma once

// Counts the instructions the process runs in user space between start() and
// stop(), through the kernel's performance counters. A cost measured this way
// does not depend on the machine's load, as a time would. Where the system
// gives no such counter (some containers), available() is false and the
// fuzzer says once that it checks no cost.

#include <cstdint>
#include <cstring>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fuzzsupport {

class instructioncounter {
public:
    instructioncounter()
    {
        perf_event_attr attr;
        std::memset(&attr, 0, sizeof attr);
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof attr;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~instructioncounter()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    instructioncounter(const instructioncounter&) = delete;
    instructioncounter& operator=(const instructioncounter&) = delete;

    bool available() const { return fd_ >= 0; }

    void start()
    {
        if (fd_ < 0)
            return;
        ::ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
        ::ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    }

    // The instructions since start(); 0 without a counter.
    std::uint64_t stop()
    {
        if (fd_ < 0)
            return 0;
        ::ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
        std::uint64_t count = 0;
        if (::read(fd_, &count, sizeof count) != sizeof count)
            return 0;
        return count;
    }

private:
    int fd_ = -1;
};

} // namespace fuzzsupport
