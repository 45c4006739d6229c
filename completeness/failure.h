#pragma once

#include <cstdint>
#include <string_view>

namespace tirval {

// Every way a run can end before its normal end. Each has a fixed number,
// which is also the exit status, and a fixed text (failure.cpp).
enum class Failure {
    PermissionDenied,
    EndOfFile,
    CloseError,
    FileNotFound,
    OpenFailure,
    WriteError,
    ReadError,
    NoSuchDevice,
    FileNameError,
    WriteToReadOnly,
    SyntaxError,
    ConversionError,
    YearOutOfRange,
    MonthOutOfRange,
    DayOutOfRange,
};

std::int32_t FailureNumber(Failure failure);
std::string_view FailureText(Failure failure);

// What a failure line names: a file, by its name as the program used it,
// or a data line, which stands in place of a file for the failures of
// a field that cannot be read.
struct FileConcerned {
    enum class Kind { File, DataLine };
    Kind kind;
    std::string_view text;

    static FileConcerned File(std::string_view name) { return { Kind::File, name }; }
    static FileConcerned Line(std::string_view line) { return { Kind::DataLine, line }; }
};

// The name that stands for standard input and output in a failure line.
inline constexpr std::string_view StandardInputName = "/dev/stdin";
inline constexpr std::string_view StandardOutputName = "/dev/stdout";

// Files that EndRunOnFailure closes. A file is registered right after its
// open and forgotten right before its close.
void RegisterOpenFile(int fd);
void ForgetOpenFile(int fd);

// Forgets and closes a registered file (fd becomes -1; nothing happens when it
// already is), ending the run with the close failure, naming the file, when the
// system fails the close.
void CloseOpenFile(int& fd, std::string_view name);

// Writes the failure line to standard error, closes every open file and ends
// the process with the failure number as exit status.
[[noreturn]] void EndRunOnFailure(Failure failure, FileConcerned concerned);

// Writes the failure line alone into buffer and returns its length; the
// line ends with a line feed. Used by EndRunOnFailure.
std::size_t FormatFailureLine(Failure failure, FileConcerned concerned, char* buffer, std::size_t size);

} // namespace tirval
