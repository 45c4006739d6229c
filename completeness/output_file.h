#pragma once

#include <string_view>

namespace tirval {

// The output file: opened for reading and writing and created when missing,
// but not emptied until its first line is written, so that a run that ends
// before then leaves an existing file as it was.
struct OutputFile {
    int fd = -1;
    std::string_view name;
    bool readOnly = false; // Reading and writing was refused; the first line fails.
    bool regular = false; // Only a regular file is cut to its new length.
    bool started = false; // The first line has been written.
};

// Opens the output file or ends the run with the open's failure. When
// reading and writing is refused for access or a read-only medium, the file
// is opened for reading alone.
void OpenOutputFile(OutputFile& file, std::string_view name);

// Writes one line and its carriage return and line feed; the first line
// discards the old contents. Ends the run on a failed write.
void WriteOutputLine(OutputFile& file, std::string_view line);

// Closes the output file; ends the run on a failed close.
void CloseOutputFile(OutputFile& file);

// Writes all of data to fd, going on after partial writes; false on failure.
bool WriteAll(int fd, const char* data, std::size_t length);

} // namespace tirval
