#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tirval {

// A line of the report being put together in fixed storage. Items follow
// each other with nothing between them; what does not fit is cut.
class ReportLine {
public:
    ReportLine& Text(std::string_view text);
    ReportLine& Blanks(std::size_t count);
    ReportLine& Char(char c);
    // A whole number right-justified in a field of width columns.
    ReportLine& Whole(std::int32_t value, std::size_t width);

    std::string_view View() const { return { chars_, length_ }; }

private:
    static constexpr std::size_t Capacity = 128;
    char chars_[Capacity];
    std::size_t length_ = 0;
};

} // namespace tirval
