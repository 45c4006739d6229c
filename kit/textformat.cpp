// Whole numbers into fixed text fields, and the search for the first
// character that shows.

#include "kit.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

namespace {

// The width w of a format "(Iw)", or 0 when the format is not of that form.
std::size_t integerfieldwidth(std::string_view format)
{
    while (!format.empty() && format.front() == ' ')
        format.remove_prefix(1);
    while (!format.empty() && format.back() == ' ')
        format.remove_suffix(1);
    if (format.size() < 4 || format.front() != '(' || format.back() != ')'
        || (format[1] != 'I' && format[1] != 'i'))
        return 0;
    std::size_t width = 0;
    const std::string_view digits = format.substr(2, format.size() - 3);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), width);
    if (error != std::errc() || end != digits.data() + digits.size())
        return 0;
    return width;
}

} // namespace

void integertostring(const std::int32_t& value, std::span<char> text, std::string_view format)
{
    const std::size_t width = integerfieldwidth(format);
    if (width == 0 || width > text.size()) {
        // A format the kit does not know, or a field the text cannot hold:
        // the text shows that no number could be written.
        std::fill(text.begin(), text.end(), '*');
        return;
    }
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    const auto length = static_cast<std::size_t>(result.ptr - digits);
    std::fill(text.begin(), text.end(), ' ');
    if (length > width) {
        std::fill_n(text.begin(), width, '*');
        return;
    }
    std::copy(digits, result.ptr, text.begin() + static_cast<std::ptrdiff_t>(width - length));
}

std::int32_t ilocatechar(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ' && text[i] != '\0')
            return static_cast<std::int32_t>(i + 1);
    }
    return 0;
}
