#pragma once

#include <cstdint>
#include <string_view>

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

// Converts the text of one number field, as the data lines write numbers,
// into a 32-bit whole number or a single-precision value. The text runs up
// to the next separator and is never empty. The one conversion all number
// fields go through: it tells a malformed text from one out of range.
NumberResult ConvertNumberField(std::string_view text, NumberKind kind);

} // namespace tirval
