#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace tirval {

enum class NumberKind { Whole, Single };

enum class NumberStatus {
    Converted,
    Malformed, // The text is not a number at all.
    OutOfRange, // The text is a number, or a word, that the field cannot hold.
};

struct NumberResult {
    NumberStatus status;
    std::int32_t whole = 0;
    float single = 0.0f;
};

// No number field is longer than the data line it stands in.
inline constexpr std::size_t MaxNumberFieldLength = 180;

// The general part of ConvertNumberField: every form of the number fields,
// truth values, the special words, exponents and values beyond the plain
// path's reach. A text longer than MaxNumberFieldLength cannot be a field's
// and is refused as Malformed; so is an empty text, which holds no digit.
NumberResult ConvertAnyNumber(std::string_view text, NumberKind kind);

// Converts the text of one number field, as the data lines write numbers,
// into a 32-bit whole number or a single-precision value. The text runs up
// to the next separator. The one conversion all number fields go through:
// it tells a malformed text from one out of range. Texts that are empty or
// longer than MaxNumberFieldLength are Malformed, as for ConvertAnyNumber.
//
// The plain forms almost every data line holds, a whole number of up to
// nine digits or digits with one decimal point and digits on both sides,
// are converted here, inline, as this runs four times for every line of
// files of hundreds of megabytes; all else goes the general way.
inline NumberResult ConvertNumberField(std::string_view text, NumberKind kind)
{
    std::size_t point = std::string_view::npos;
    std::int32_t whole = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (c >= '0' && c <= '9') {
            if (point == std::string_view::npos) {
                if (k >= 9)
                    return ConvertAnyNumber(text, kind);
                whole = whole * 10 + (c - '0');
            }
        } else if (c == '.' && point == std::string_view::npos) {
            point = k;
        } else {
            return ConvertAnyNumber(text, kind);
        }
    }
    if (text.empty() || point == 0 || point == text.size() - 1 || text.size() > MaxNumberFieldLength)
        return ConvertAnyNumber(text, kind);
    if (kind == NumberKind::Whole)
        return { NumberStatus::Converted, whole, 0.0f };
    float value = 0.0f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size())
        return ConvertAnyNumber(text, kind);
    return { NumberStatus::Converted, 0, value };
}

} // namespace tirval
