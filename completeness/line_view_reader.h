#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "line_reader.h"

namespace tirval {

// Reads a file line by line and hands out each line as a view into a
// caller-owned buffer, under the same line rules as LineReader: a line ends
// at a line feed, a carriage return right before it is not part of the
// line, and the last line counts also without a line feed. A line is moved
// only when it crosses the end of the buffer, so nearly every line is read
// without being copied. The buffer must be larger than any limit asked for.
class LineViewReader {
public:
    LineViewReader(int fd, char* buffer, std::size_t size)
        : fd_(fd)
        , buffer_(buffer)
        , size_(size)
    {
    }

    // Sets line to the first limit characters of the next line (all of them
    // when it is shorter); the view lasts until the next call. Returns
    // EndOfFile when no character is left at all. Inline for the line that
    // ends within the buffer, which nearly every line does.
    LineStatus Next(std::size_t limit, std::string_view& line)
    {
        const char* start = buffer_ + position_;
        const void* found = std::memchr(start, '\n', end_ - position_);
        if (found == nullptr)
            return NextAcrossBuffer(limit, line);
        std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
        position_ += length + 1;
        if (length > 0 && start[length - 1] == '\r')
            --length;
        line = { start, length < limit ? length : limit };
        return LineStatus::Line;
    }

    // The data read but not handed out yet, from the start of the next line
    // on; it may hold several lines, or part of one, or nothing.
    std::string_view Pending() const { return { buffer_ + position_, end_ - position_ }; }

    // Next for a caller that found the line feed of the next line in
    // Pending() itself: hands out that line the way Next would.
    void TakeLineEndingAt(const char* lineFeed, std::size_t limit, std::string_view& line)
    {
        const char* start = buffer_ + position_;
        std::size_t length = static_cast<std::size_t>(lineFeed - start);
        position_ += length + 1;
        if (length > 0 && start[length - 1] == '\r')
            --length;
        line = { start, length < limit ? length : limit };
    }

private:
    // Next for a line whose line feed is not in the buffer yet.
    LineStatus NextAcrossBuffer(std::size_t limit, std::string_view& line);

    // Reads into the buffer from offset on; the count read, 0 at the end of
    // the file, negative on error.
    long ReadInto(std::size_t offset);

    // The line at position_ has more than limit characters before the end of
    // the buffered data and no line feed there: keeps its first limit
    // characters at the start of the buffer and reads on to its line feed.
    LineStatus PassOverLongLine(std::size_t limit, std::string_view& line);

    int fd_;
    char* buffer_;
    std::size_t size_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
};

} // namespace tirval
