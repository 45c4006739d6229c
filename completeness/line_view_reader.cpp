#include "line_view_reader.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tirval {

long LineViewReader::ReadInto(std::size_t offset)
{
    for (;;) {
        ssize_t result = read(fd_, buffer_ + offset, size_ - offset);
        if (result < 0 && errno == EINTR)
            continue;
        return static_cast<long>(result);
    }
}

LineStatus LineViewReader::NextAcrossBuffer(std::size_t limit, std::string_view& line)
{
    for (;;) {
        const char* start = buffer_ + position_;
        std::size_t available = end_ - position_;
        const void* found = std::memchr(start, '\n', available);
        if (found != nullptr) {
            std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
            position_ += length + 1;
            if (length > 0 && start[length - 1] == '\r')
                --length;
            line = { start, length < limit ? length : limit };
            return LineStatus::Line;
        }
        // Beyond limit + 1 characters a carriage return can no longer shorten
        // what counts, so the rest of the line need not be kept.
        if (available > limit)
            return PassOverLongLine(limit, line);

        // The start of a line without its end: move it to the front, so the
        // read behind it can complete the line.
        std::memmove(buffer_, start, available);
        position_ = 0;
        end_ = available;
        long count = ReadInto(end_);
        if (count < 0)
            return LineStatus::ReadError;
        if (count == 0) {
            if (end_ == 0)
                return LineStatus::EndOfFile;
            // The last line has no line feed; a carriage return there is its own.
            line = { buffer_, end_ };
            position_ = end_;
            return LineStatus::Line;
        }
        end_ += static_cast<std::size_t>(count);
    }
}

LineStatus LineViewReader::PassOverLongLine(std::size_t limit, std::string_view& line)
{
    std::memmove(buffer_, buffer_ + position_, limit);
    line = { buffer_, limit };
    for (;;) {
        long count = ReadInto(limit);
        if (count < 0)
            return LineStatus::ReadError;
        if (count == 0) {
            position_ = end_ = limit;
            return LineStatus::Line;
        }
        end_ = limit + static_cast<std::size_t>(count);
        const void* found = std::memchr(buffer_ + limit, '\n', end_ - limit);
        if (found != nullptr) {
            position_ = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_) + 1;
            return LineStatus::Line;
        }
    }
}

} // namespace tirval
