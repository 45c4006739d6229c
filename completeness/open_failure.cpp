#include "open_failure.h"

#include <cerrno>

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
    case ELOOP:
    case EILSEQ:
        return Failure::FileNameError;
    case ENODEV:
    case ENXIO:
        return Failure::NoSuchDevice;
    default:
        return Failure::OpenFailure;
    }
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
