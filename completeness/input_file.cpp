#include "input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failure.h"
#include "open_failure.h"

namespace tirval {

void OpenInputFile(InputFile& file, std::string_view name)
{
    file = InputFile {};
    file.name = name;
    SystemName systemName;
    ToSystemName(name, systemName);

    int fd = OpenAboveStandardStreams(systemName, O_RDONLY);
    if (fd < 0)
        EndRunOnFailure(OpenFailureOf(errno), FileConcerned::File(name));
    RegisterOpenFile(fd);
    file.fd = fd;

    // The system lets a folder be opened for reading; it is still no file.
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        EndRunOnFailure(Failure::PermissionDenied, FileConcerned::File(name));
}

void CloseInputFile(InputFile& file) { CloseOpenFile(file.fd, file.name); }

} // namespace tirval
