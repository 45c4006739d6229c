#include "number_field.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tirval {

namespace {

    bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    bool IsExponentLetter(char c)
    {
        return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
    }

    char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

    bool EqualsIgnoringCase(std::string_view text, std::string_view word)
    {
        if (text.size() != word.size())
            return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (Lower(text[i]) != word[i])
                return false;
        }
        return true;
    }

    // Exponents beyond this give infinity for any nonzero digit, so larger
    // written exponents are held at it.
    constexpr std::int32_t ExponentCeiling = 100000;

    // The parts of a number written as digits: the digits before and after
    // the decimal point, and the exponent.
    struct DecimalNumber {
        std::string_view integerDigits;
        std::string_view fractionDigits;
        bool hasPoint = false;
        bool signExponent = false; // The exponent was introduced by its sign alone.
        std::int32_t exponent = 0;
    };

    // Splits text (after an optional plus sign) into a DecimalNumber; false when
    // the text is not well formed.
    bool SplitDecimal(std::string_view text, DecimalNumber& number)
    {
        std::size_t i = 0;
        std::size_t integerEnd = std::string_view::npos;
        bool anyDigit = false;
        while (i < text.size()) {
            char c = text[i];
            if (IsDigit(c)) {
                anyDigit = true;
            } else if (c == '.') {
                if (number.hasPoint)
                    return false;
                number.hasPoint = true;
                integerEnd = i;
            } else if (IsExponentLetter(c) || c == '+') {
                break;
            } else {
                return false;
            }
            ++i;
        }
        if (!anyDigit)
            return false;
        std::size_t mantissaEnd = i;
        if (number.hasPoint) {
            number.integerDigits = text.substr(0, integerEnd);
            number.fractionDigits = text.substr(integerEnd + 1, mantissaEnd - integerEnd - 1);
        } else {
            number.integerDigits = text.substr(0, mantissaEnd);
        }
        if (i == text.size())
            return true;

        if (text[i] == '+') {
            number.signExponent = true;
        } else {
            ++i; // The exponent letter.
            if (i == text.size())
                return true; // A letter with nothing after it: no exponent.
            if (text[i] != '+' && !IsDigit(text[i]))
                return false;
        }
        if (text[i] == '+')
            ++i;
        if (i == text.size())
            return false; // The text ends with a sign.
        std::int32_t exponent = 0;
        for (; i < text.size(); ++i) {
            if (!IsDigit(text[i]))
                return false;
            exponent = exponent * 10 + (text[i] - '0');
            if (exponent > ExponentCeiling)
                exponent = ExponentCeiling;
        }
        number.exponent = exponent;
        return true;
    }

    // The number truncated toward zero, exactly: the digits that stand before
    // the decimal point once the exponent has moved it.
    NumberResult TruncateToWhole(const DecimalNumber& number)
    {
        std::size_t integerCount = number.integerDigits.size();
        std::size_t totalCount = integerCount + number.fractionDigits.size();
        auto digitAt = [&](std::size_t k) {
            if (k < integerCount)
                return number.integerDigits[k] - '0';
            if (k < totalCount)
                return number.fractionDigits[k - integerCount] - '0';
            return 0;
        };
        bool anyNonZero = false;
        for (std::size_t k = 0; k < totalCount; ++k)
            anyNonZero = anyNonZero || digitAt(k) != 0;
        if (!anyNonZero)
            return { NumberStatus::Converted, 0, 0.0f };

        // Once a nonzero digit has been taken, eleven more overflow any 32-bit
        // value, so this loop ends early for large exponents.
        std::int64_t value = 0;
        std::size_t wholeCount = integerCount + static_cast<std::size_t>(number.exponent);
        for (std::size_t k = 0; k < wholeCount; ++k) {
            value = value * 10 + digitAt(k);
            if (value > std::numeric_limits<std::int32_t>::max())
                return { NumberStatus::OutOfRange };
        }
        return { NumberStatus::Converted, static_cast<std::int32_t>(value), 0.0f };
    }

    // The number correctly rounded to single precision. The digits are copied
    // into the plain form that std::from_chars reads.
    NumberResult RoundToSingle(const DecimalNumber& number)
    {
        // The digits, a point, a leading zero, the letter and the exponent.
        char buffer[MaxNumberFieldLength + 16];
        std::size_t length = 0;
        auto put = [&](std::string_view text) {
            text.copy(buffer + length, text.size());
            length += text.size();
        };
        put(number.integerDigits.empty() ? std::string_view("0") : number.integerDigits);
        if (!number.fractionDigits.empty()) {
            put(".");
            put(number.fractionDigits);
        }
        if (number.exponent != 0) {
            put("e");
            auto [end, error] = std::to_chars(buffer + length, buffer + sizeof buffer, number.exponent);
            length = static_cast<std::size_t>(end - buffer);
        }
        float value = 0.0f;
        auto [end, error] = std::from_chars(buffer, buffer + length, value);
        if (error == std::errc::result_out_of_range) {
            // Out of range is either too large or too small. Without a minus
            // sign the exponent is never negative, so the value is below one,
            // and can be too small, only when the point stands before the
            // first nonzero digit even after the exponent has moved it.
            bool belowOne = number.integerDigits.find_first_not_of('0') == std::string_view::npos
                && number.fractionDigits.find_first_not_of('0') >= static_cast<std::size_t>(number.exponent);
            if (!belowOne)
                return { NumberStatus::OutOfRange };
            return { NumberStatus::Converted, 0, 0.0f };
        }
        if (error != std::errc {} || end != buffer + length)
            return { NumberStatus::Malformed };
        return { NumberStatus::Converted, 0, value };
    }

} // namespace

// Every form of the number fields: truth values, the special words,
// exponents and values beyond the plain path's reach.
NumberResult ConvertAnyNumber(std::string_view text, NumberKind kind)
{
    if (text.empty() || text.size() > MaxNumberFieldLength)
        return { NumberStatus::Malformed };

    // A truth value: T or F, or a point followed by one, and whatever after.
    std::size_t truthAt = text.front() == '.' ? 1 : 0;
    if (truthAt < text.size()) {
        char c = Lower(text[truthAt]);
        if (c == 't')
            return { NumberStatus::Converted, -1, -1.0f };
        if (c == 'f')
            return { NumberStatus::Converted, 0, 0.0f };
    }

    std::string_view unsignedText = text.front() == '+' ? text.substr(1) : text;
    if (unsignedText.empty())
        return { NumberStatus::Malformed };

    // The words of the special values: any other word that begins like
    // them is a number the field cannot hold.
    char first = Lower(unsignedText.front());
    if (first == 'i' || first == 'n') {
        if (kind == NumberKind::Whole)
            return { NumberStatus::OutOfRange };
        if (EqualsIgnoringCase(unsignedText, "nan"))
            return { NumberStatus::Converted, 0, std::numeric_limits<float>::quiet_NaN() };
        if (EqualsIgnoringCase(unsignedText, "inf") || EqualsIgnoringCase(unsignedText, "infinity"))
            return { NumberStatus::Converted, 0, std::numeric_limits<float>::infinity() };
        return { NumberStatus::OutOfRange };
    }

    DecimalNumber number;
    if (!SplitDecimal(unsignedText, number))
        return { NumberStatus::Malformed };
    if (kind == NumberKind::Whole) {
        // A whole number cannot take an exponent introduced by its sign
        // unless it has a decimal point.
        if (number.signExponent && !number.hasPoint)
            return { NumberStatus::OutOfRange };
        return TruncateToWhole(number);
    }
    return RoundToSingle(number);
}

} // namespace tirval
