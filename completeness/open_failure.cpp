#include "open_failure.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tirval {

Failure OpenFailureOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Failure::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return Failure::PermissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return Failure::FileNameError;
    case ENODEV:
    case ENXIO:
        return Failure::NoSuchDevice;
    default:
        // Among these a loop of symbolic links (ELOOP): the name is well
        // formed, the links it leads through are at fault.
        return Failure::OpenFailure;
    }
}

int OpenAboveStandardStreams(const char* name, int flags, mode_t mode)
{
    // A terminal named as the input file is read like any file; it must not
    // become the program's controlling terminal, whose hangup would end the
    // run by a signal instead of a failure.
    int fd = open(name, flags | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    int error = errno;
    close(fd);
    errno = error;
    return moved;
}

void ToSystemName(std::string_view name, SystemName& buffer)
{
    if (name.size() > MaxSystemNameLength || name.find('\0') != std::string_view::npos)
        EndRunOnFailure(Failure::FileNameError, FileConcerned::File(name));
    if (name.empty())
        EndRunOnFailure(Failure::FileNotFound, FileConcerned::File(name));
    name.copy(buffer, name.size());
    buffer[name.size()] = '\0';
}

} // namespace tirval
