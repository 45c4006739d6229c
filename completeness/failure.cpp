#include "failure.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace tirval {

namespace {

    struct FailureRow {
        Failure failure;
        std::int32_t number;
        std::string_view text;
    };

    // The numbers and texts are those the program has always shown; users and
    // scripts rely on them, so they change nowhere else than here.
    constexpr FailureRow FailureTable[] = {
        { Failure::PermissionDenied, 9, "permission to access file denied" },
        { Failure::EndOfFile, 24, "end-of-file during read" },
        { Failure::CloseError, 28, "CLOSE error" },
        { Failure::FileNotFound, 29, "file not found" },
        { Failure::OpenFailure, 30, "open failure" },
        { Failure::WriteError, 38, "error during write" },
        { Failure::ReadError, 39, "error during read" },
        { Failure::NoSuchDevice, 42, "no such device" },
        { Failure::FileNameError, 43, "file name specification error" },
        { Failure::WriteToReadOnly, 47, "write to READONLY file" },
        { Failure::SyntaxError, 59, "syntax error during read" },
        { Failure::ConversionError, 64, "input conversion error" },
        { Failure::YearOutOfRange, 64, "input conversion error: year missing or out of range 1891 to 2040" },
        { Failure::MonthOutOfRange, 64, "input conversion error: month missing or out of range 1 to 12" },
        { Failure::DayOutOfRange, 64, "input conversion error: day missing or out of range 1 to 31" },
    };

    const FailureRow& RowOf(Failure failure)
    {
        for (const FailureRow& row : FailureTable) {
            if (row.failure == failure)
                return row;
        }
        return FailureTable[4]; // Every enumerator has a row; this is never reached.
    }

    constexpr int MaxOpenFiles = 4;
    int openFiles[MaxOpenFiles] = { -1, -1, -1, -1 };

    // A small append-only writer into a fixed buffer that cuts what does not fit.
    struct LineWriter {
        char* buffer;
        std::size_t size;
        std::size_t length = 0;

        void Put(char c)
        {
            if (length < size)
                buffer[length++] = c;
        }
        void Put(std::string_view text)
        {
            for (char c : text)
                Put(c);
        }
        // A NUL byte would end the line for most readers of it; caret notation
        // keeps the name visible and the line whole.
        void PutName(std::string_view text)
        {
            for (char c : text) {
                if (c == '\0')
                    Put("^@");
                else
                    Put(c);
            }
        }
        // A data line may hold any byte; a control character sent to the
        // console as it is would act there (a carriage return would send the
        // rest of the line over its start), so each is shown in caret
        // notation, ^M for a carriage return and ^? for a delete.
        void PutDataLine(std::string_view text)
        {
            for (char c : text) {
                unsigned char byte = static_cast<unsigned char>(c);
                if (byte < 32 || byte == 127) {
                    Put('^');
                    Put(static_cast<char>(byte ^ 0x40));
                } else {
                    Put(c);
                }
            }
        }
    };

} // namespace

std::int32_t FailureNumber(Failure failure) { return RowOf(failure).number; }

std::string_view FailureText(Failure failure) { return RowOf(failure).text; }

void RegisterOpenFile(int fd)
{
    for (int& slot : openFiles) {
        if (slot < 0) {
            slot = fd;
            return;
        }
    }
}

void ForgetOpenFile(int fd)
{
    for (int& slot : openFiles) {
        if (slot == fd)
            slot = -1;
    }
}

void CloseOpenFile(int& fd, std::string_view name)
{
    if (fd < 0)
        return;
    const int closing = fd;
    ForgetOpenFile(closing);
    fd = -1;
    if (close(closing) != 0)
        EndRunOnFailure(Failure::CloseError, FileConcerned::File(name));
}

std::size_t FormatFailureLine(Failure failure, FileConcerned concerned, char* buffer, std::size_t size)
{
    LineWriter line { buffer, size > 0 ? size - 1 : 0 };
    char number[16];
    int digits = std::snprintf(number, sizeof number, "%d", static_cast<int>(FailureNumber(failure)));
    line.Put("tirval: (");
    line.Put(std::string_view(number, static_cast<std::size_t>(digits)));
    line.Put(") ");
    line.Put(FailureText(failure));
    if (concerned.kind == FileConcerned::Kind::DataLine) {
        std::string_view text = concerned.text;
        std::size_t last = text.find_last_not_of(' ');
        text = last == std::string_view::npos ? std::string_view {} : text.substr(0, last + 1);
        line.Put(", data line: \"");
        line.PutDataLine(text);
        line.Put('"');
    } else {
        line.Put(", file: ");
        if (concerned.text.empty() || concerned.text.front() != '/') {
            // Relative names are taken from the working directory.
            static char workingDirectory[4096];
            if (getcwd(workingDirectory, sizeof workingDirectory) != nullptr) {
                line.Put(workingDirectory);
                if (line.length == 0 || buffer[line.length - 1] != '/')
                    line.Put('/');
            }
        }
        line.PutName(concerned.text);
    }
    if (size > 0)
        buffer[line.length++] = '\n';
    return line.length;
}

void EndRunOnFailure(Failure failure, FileConcerned concerned)
{
    static char lineBuffer[8192];
    std::size_t length = FormatFailureLine(failure, concerned, lineBuffer, sizeof lineBuffer);
    std::size_t written = 0;
    while (written < length) {
        ssize_t result = write(STDERR_FILENO, lineBuffer + written, length - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            break;
        written += static_cast<std::size_t>(result);
    }
    for (int& slot : openFiles) {
        if (slot >= 0) {
            close(slot);
            slot = -1;
        }
    }
    _exit(FailureNumber(failure));
}

} // namespace tirval
