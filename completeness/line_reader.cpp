/*
 * Turns raw reads of a descriptor into lines copied to a blank-padded field. ReadLine consumes the
 * buffer from position_ to end_ and calls Refill when the two meet, so one line may span several
 * reads. Whatever follows a line feed stays buffered for the next call.
 */
#include "line_reader.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tirval {

bool LineReader::Refill()
{
    position_ = 0;
    end_ = 0;
    for (;;) {
        ssize_t result = read(fd_, buffer_, size_);
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0)
            failed_ = true;
        if (result <= 0)
            return false;
        end_ = static_cast<std::size_t>(result);
        return true;
    }
}

LineStatus LineReader::ReadLine(char* field, std::size_t size, std::size_t& copied)
{
    copied = 0;
    std::size_t column = 0; // Characters of the line seen so far.
    bool any = false;
    bool lastWasReturn = false;
    for (;;) {
        if (position_ == end_ && !Refill()) {
            // A read error wins over a partly read line, whose characters are given up with copied
            // still 0.
            if (failed_)
                return LineStatus::ReadError;
            if (!any)
                return LineStatus::EndOfFile;
            break; // The last line has no line feed; a carriage return there is its own.
        }
        any = true;
        const char* start = buffer_ + position_;
        std::size_t available = end_ - position_;
        const char* feed = static_cast<const char*>(std::memchr(start, '\n', available));
        std::size_t length = feed != nullptr ? static_cast<std::size_t>(feed - start) : available;
        if (column < size) {
            std::size_t take = length < size - column ? length : size - column;
            std::memcpy(field + column, start, take);
        }
        // Left alone when length is 0, so a return that ended the previous buffer still counts
        // when the line feed opens the next.
        if (length > 0)
            lastWasReturn = start[length - 1] == '\r';
        column += length;
        position_ += length;
        if (feed != nullptr) {
            ++position_;
            // The blank padding below overwrites the dropped return: "AB\r\n" gives copied 2.
            if (lastWasReturn)
                --column;
            break;
        }
    }
    copied = column < size ? column : size;
    std::memset(field + copied, ' ', size - copied);
    return LineStatus::Line;
}

} // namespace tirval
