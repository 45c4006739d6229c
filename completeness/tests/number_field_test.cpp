/*
 * Runs tables of texts through ConvertNumberField and checks the status, then the value where the
 * status is Converted. One table asks for whole numbers, one for single-precision values, and the
 * last tries texts around the length limit as both kinds. That last table also goes through
 * ConvertAnyNumber, which must give the same status. A scoped trace names the row in a failure
 * message.
 */
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "number_field.h"

namespace tirval {
namespace {

    // In rows that are not Converted the value is a filler that no check reads.
    struct WholeRow {
        const char* text;
        NumberStatus status;
        std::int32_t value;
    };

    // Fractions are cut, not rounded: 2147483647.999999999999 still fits, while 2147483648 is one
    // past the largest 32-bit integer. The exponent counts before the cut: a 1 in the 51st decimal
    // place becomes 0.1 and so 0 with E50, but exactly 1 with E51. A sign alone can start an
    // exponent, so 2.5+1 is 25, yet without a point 25+1 is out of range.
    TEST(ConvertNumberField, WholeNumbersAreTruncatedExactlyAndRangeChecked)
    {
        const WholeRow rows[] = {
            { "0", NumberStatus::Converted, 0 },
            { "+2040", NumberStatus::Converted, 2040 },
            { "2147483647", NumberStatus::Converted, 2147483647 },
            { "2147483647.999999999999", NumberStatus::Converted, 2147483647 },
            { "2147483648", NumberStatus::OutOfRange, 0 },
            { "99999999999999999999", NumberStatus::OutOfRange, 0 },
            { "0000000000000000000001930", NumberStatus::Converted, 1930 },
            { "10.9", NumberStatus::Converted, 10 },
            { "0.99", NumberStatus::Converted, 0 },
            { "1.5E3", NumberStatus::Converted, 1500 },
            { "15E", NumberStatus::Converted, 15 },
            { "2.5+1", NumberStatus::Converted, 25 },
            { "25+1", NumberStatus::OutOfRange, 0 },
            { "0E99999999999", NumberStatus::Converted, 0 },
            { "1E99999999999", NumberStatus::OutOfRange, 0 },
            { "0.000000000000000000000000000000000000000000000000001E50", NumberStatus::Converted, 0 },
            { "0.000000000000000000000000000000000000000000000000001E51", NumberStatus::Converted, 1 },
            { "F", NumberStatus::Converted, 0 },
            { "true", NumberStatus::Converted, -1 },
            { "Inf", NumberStatus::OutOfRange, 0 },
            { "N", NumberStatus::OutOfRange, 0 },
            { "1930x", NumberStatus::Malformed, 0 },
            { "+", NumberStatus::Malformed, 0 },
            { "-5", NumberStatus::Malformed, 0 },
        };
        for (const WholeRow& row : rows) {
            SCOPED_TRACE(row.text);
            NumberResult result = ConvertNumberField(row.text, NumberKind::Whole);
            EXPECT_EQ(result.status, row.status);
            if (row.status == NumberStatus::Converted) {
                EXPECT_EQ(result.whole, row.value);
            }
        }
    }

    struct SingleRow {
        const char* text;
        NumberStatus status;
        float value;
    };

    // The two long whole numbers stand at the overflow limit. Halfway between FLT_MAX, which is
    // 2^128 - 2^104, and 2^128 lies the number ending in 448: it is out of range, and the one
    // below it rounds down to FLT_MAX. A value too small for a float is no failure but converts to
    // zero.
    TEST(ConvertNumberField, SingleValuesAreCorrectlyRounded)
    {
        const SingleRow rows[] = {
            { "0.3", NumberStatus::Converted, 0.3f },
            { "123456.789", NumberStatus::Converted, 123456.789f },
            { "1.17549435E-38", NumberStatus::Malformed, 0.0f }, // The minus sign never reaches a field.
            { "0.0000000000000000000000000000000000000117549435", NumberStatus::Converted, FLT_MIN },
            { "0.00000000000000000000000000000000000000000000000000001", NumberStatus::Converted, 0.0f },
            { "340282356779733661637539395458142568447", NumberStatus::Converted, FLT_MAX },
            { "340282356779733661637539395458142568448", NumberStatus::OutOfRange, 0.0f },
            { "0.0000000000000000000000000000000000001E80", NumberStatus::OutOfRange, 0.0f },
            { "1E99999999999", NumberStatus::OutOfRange, 0.0f },
            { "0E99999999999", NumberStatus::Converted, 0.0f },
            { "7.5Q+0", NumberStatus::Converted, 7.5f },
            { "Infinity", NumberStatus::Converted, INFINITY },
            { "Infinite", NumberStatus::OutOfRange, 0.0f },
        };
        for (const SingleRow& row : rows) {
            SCOPED_TRACE(row.text);
            NumberResult result = ConvertNumberField(row.text, NumberKind::Single);
            EXPECT_EQ(result.status, row.status);
            if (row.status == NumberStatus::Converted) {
                // The comparison is exact, so a result one unit off in the last place fails.
                EXPECT_EQ(result.single, row.value);
            }
        }
    }

    TEST(ConvertNumberField, TextsOfNoFieldLengthAreMalformed)
    {
        // The checks after the loop pick rows by index, so new rows belong at the end.
        const struct {
            std::string name;
            std::string text;
            NumberStatus status;
        } rows[] = {
            { "empty", "", NumberStatus::Malformed },
            { "one past the longest field", "1." + std::string(MaxNumberFieldLength - 1, '5'),
                NumberStatus::Malformed },
            { "far past the longest field", std::string(300, '7'), NumberStatus::Malformed },
            { "the longest field", "0." + std::string(MaxNumberFieldLength - 3, '0') + "1",
                NumberStatus::Converted },
            { "the longest field with an exponent", std::string(MaxNumberFieldLength - 4, '0') + "1E+5",
                NumberStatus::Converted },
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            for (NumberKind kind : { NumberKind::Whole, NumberKind::Single }) {
                EXPECT_EQ(ConvertNumberField(row.text, kind).status, row.status);
                EXPECT_EQ(ConvertAnyNumber(row.text, kind).status, row.status);
            }
        }
        // These sizes guard the sums in the table: 2 + (limit - 1) is one too many, while 2 +
        // (limit - 3) + 1 and (limit - 4) + 4 meet the limit exactly.
        EXPECT_EQ(rows[1].text.size(), MaxNumberFieldLength + 1);
        EXPECT_EQ(rows[3].text.size(), MaxNumberFieldLength);
        EXPECT_EQ(rows[4].text.size(), MaxNumberFieldLength);
        EXPECT_EQ(ConvertNumberField(rows[3].text, NumberKind::Single).single, 0.0f);
        EXPECT_EQ(ConvertNumberField(rows[4].text, NumberKind::Whole).whole, 100000);
        EXPECT_EQ(ConvertNumberField(rows[4].text, NumberKind::Single).single, 100000.0f);
    }

} // namespace
} // namespace tirval
