#pragma once

#include <cstddef>

namespace tirval {

enum class LineStatus { Line, EndOfFile, ReadError };

// Reads a file line by line through a caller-owned buffer. A line ends at a
// line feed; a carriage return right before it is not part of the line; the
// last line counts also without a line feed. Only the first characters of a
// line that fit the field are copied; the rest is passed over in the buffer.
class LineReader {
public:
    LineReader(int fd, char* buffer, std::size_t size)
        : fd_(fd)
        , buffer_(buffer)
        , size_(size)
    {
    }

    // Puts the first size characters of the next line into field, padded
    // with blanks. Returns EndOfFile when no character is left at all.
    LineStatus ReadLine(char* field, std::size_t size)
    {
        std::size_t copied;
        return ReadLine(field, size, copied);
    }

    // The same; copied tells how many characters of field came from the
    // line, the rest being blanks.
    LineStatus ReadLine(char* field, std::size_t size, std::size_t& copied);

private:
    // Reads more of the file into the buffer; false at its end or on error.
    bool Refill();

    int fd_;
    char* buffer_;
    std::size_t size_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool failed_ = false;
};

} // namespace tirval
