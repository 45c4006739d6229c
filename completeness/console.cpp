/*
 * Sends console lines out through one buffer and takes typed lines in through a LineReader; a
 * failed write, a failed read or end of input ends the run.
 */
#include "console.h"

#include <unistd.h>

#include "failure.h"
#include "output_file.h"

namespace tirval {

void WriteConsoleLine(std::string_view text)
{
    char buffer[128];
    std::size_t length = 0;
    buffer[length++] = ' ';
    // Three bytes stay free for the blank, carriage return and line feed, so a 200-character text
    // is cut to 125.
    std::size_t count = text.size() < sizeof buffer - 3 ? text.size() : sizeof buffer - 3;
    text.copy(buffer + length, count);
    length += count;
    buffer[length++] = '\r';
    buffer[length++] = '\n';
    if (!WriteAll(STDOUT_FILENO, buffer, length))
        EndRunOnFailure(Failure::WriteError, FileConcerned::File(StandardOutputName));
}

void ReadTypedLine(LineReader& console, char* field, std::size_t size)
{
    LineStatus status = console.ReadLine(field, size);
    if (status == LineStatus::EndOfFile)
        EndRunOnFailure(Failure::EndOfFile, FileConcerned::File(StandardInputName));
    if (status == LineStatus::ReadError)
        EndRunOnFailure(Failure::ReadError, FileConcerned::File(StandardInputName));
}

} // namespace tirval
