/*
 * Builds a line in a fixed buffer; Text, Blanks and Whole add characters only through Char, which
 * drops those past Capacity.
 */
#include "report_line.h"

#include <charconv>

namespace tirval {

ReportLine& ReportLine::Char(char c)
{
    if (length_ < Capacity)
        chars_[length_++] = c;
    return *this;
}

ReportLine& ReportLine::Text(std::string_view text)
{
    for (char c : text)
        Char(c);
    return *this;
}

ReportLine& ReportLine::Blanks(std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        Char(' ');
    return *this;
}

ReportLine& ReportLine::Whole(std::int32_t value, std::size_t width)
{
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    std::size_t length = static_cast<std::size_t>(end - digits);
    // A number wider than its field is written in full: 1234 in width 3 takes four columns.
    if (length < width)
        Blanks(width - length);
    return Text({ digits, length });
}

} // namespace tirval
