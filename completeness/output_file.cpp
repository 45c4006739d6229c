#include "output_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failure.h"
#include "open_failure.h"

namespace tirval {

bool WriteAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        ssize_t result = write(fd, data, length);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        data += result;
        length -= static_cast<std::size_t>(result);
    }
    return true;
}

void OpenOutputFile(OutputFile& file, std::string_view name)
{
    file = OutputFile {};
    file.name = name;
    SystemName systemName;
    ToSystemName(name, systemName);

    int fd = OpenAboveStandardStreams(systemName, O_RDWR | O_CREAT, 0666);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        int firstError = errno;
        fd = OpenAboveStandardStreams(systemName, O_RDONLY);
        if (fd >= 0) {
            file.readOnly = true;
        } else if (errno == ENOENT) {
            // The file does not exist and may not be created here: the
            // first refusal is the reason to report.
            errno = firstError;
        }
    }
    if (fd < 0)
        EndRunOnFailure(OpenFailureOf(errno), FileConcerned::File(name));
    RegisterOpenFile(fd);
    file.fd = fd;

    struct stat status;
    if (fstat(fd, &status) == 0) {
        if (S_ISDIR(status.st_mode))
            EndRunOnFailure(Failure::PermissionDenied, FileConcerned::File(name));
        file.regular = S_ISREG(status.st_mode);
    }
}

void WriteOutputLine(OutputFile& file, std::string_view line)
{
    if (file.readOnly)
        EndRunOnFailure(Failure::WriteToReadOnly, FileConcerned::File(file.name));
    char buffer[256];
    std::size_t length = line.size() < sizeof buffer - 2 ? line.size() : sizeof buffer - 2;
    line.copy(buffer, length);
    buffer[length++] = '\r';
    buffer[length++] = '\n';
    if (!file.started && file.regular) {
        // The old contents go only once the first line stands in their
        // place, so a run that ends before it, or whose first write fails,
        // leaves an existing file as it was. The line goes to the start
        // whatever the offset is, so no hole can open before it. A device
        // such as /dev/full has no start and no length.
        if (lseek(file.fd, 0, SEEK_SET) != 0 || !WriteAll(file.fd, buffer, length)
            || ftruncate(file.fd, static_cast<off_t>(length)) != 0)
            EndRunOnFailure(Failure::WriteError, FileConcerned::File(file.name));
        file.started = true;
        return;
    }
    file.started = true;
    if (!WriteAll(file.fd, buffer, length))
        EndRunOnFailure(Failure::WriteError, FileConcerned::File(file.name));
}

void CloseOutputFile(OutputFile& file) { CloseOpenFile(file.fd, file.name); }

} // namespace tirval
