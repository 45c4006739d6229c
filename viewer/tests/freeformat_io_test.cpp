/*
 * Runs a table of inputs through freeformatreader from memory and compares every variable, the
 * kind of the last outcome and its line with the row. Each row also says how its variables are
 * split over reads, because a finished read drops the rest of its line and so decides where the
 * next one starts. Two further tests pin the texts of readmessage and the way describe puts them
 * together; the table test relies on those texts being distinct.
 */
#include "freeformat.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Every variable starts at this value, so a row shows a variable that a read
// leaves as it was by expecting it here.
constexpr double keep = -7.0;
// Expected values are doubles, which hold each 32-bit integer and each float exactly, so one
// column serves both kinds of variable.
constexpr double inf = std::numeric_limits<double>::infinity();
// A NaN is unequal even to itself, so the comparison needs a branch of its own for it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// This is 2^-149, about 1.4E-45. It is the expected result only for text slightly above it, such
// as 1.5E-45; the exact value is refused as toosmall.
const double smallest = double(std::numeric_limits<float>::denorm_min());
const double largest = double(std::numeric_limits<float>::max());

// One row: the input, the reads made on it in order (one letter per variable,
// i for a 32-bit integer and f for a float; "" a read of no values), the
// values of all variables afterwards, and how the last read ended. The reads
// stop at the first failure.
struct readercase {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    // A string with its own length, as one row holds a zero byte in the middle.
    std::string input;
    std::vector<std::string_view> reads;
    // One entry per letter in reads, also for variables that a failure or an empty value leaves at
    // keep.
    std::vector<double> values;
    readkind outcome = readkind::ok;
    // Stays 0 for emptyfile and endoffile, which belong to no value and therefore to no line.
    std::int64_t line = 0;
};

using enum readkind;

// Long enough to put a deciding digit 200 places further on: a reader that kept only a limited
// number of digits and forgot the rest would round wrongly.
const std::string longzeros(200, '0');
// Exactly 1 + 2^-24, the midpoint between 1 and the next float, 1 + 2^-23. The tie goes to the
// even neighbour, 1, and a single nonzero digit after it tips the result upwards.
const std::string halfwayabove1 = "1.000000059604644775390625";
// All digits of 2^-149: one before the point and 104 after it. The rows that cut this string with
// substr depend on these lengths; position 106 is where the exponent begins, so a 1 put there
// makes the value just larger.
const std::string smallestexact = "1."
                                  "40129846432481707092372958328991613128026194187651577175706828388979108268"
                                  "586060148663818836212158203125E-45";

// In third_value_skipped the first read takes 1 and 2, drops the 3 with its line, and the second
// read takes 4. In two_commas_give_empty the empty value counts as the second variable's, so the
// read is complete, 7.0 is dropped and the next read gets 8. A slash ends a read at once and
// leaves the remaining variables alone. Blank lines before the end give endoffile, whereas
// emptyfile needs the data to end before its first byte; byte 26 counts as that end.
const readercase readercases[] = {
    // Whole numbers.
    { "integer", "42\n", { "i" }, { 42 } },
    { "integer_without_line_end", "42", { "i" }, { 42 } },
    { "integer_with_signs", "+42 -42\n", { "ii" }, { 42, -42 } },
    { "integer_lone_minus_reads_zero", "-\n", { "i" }, { 0 } },
    { "integer_lone_plus_reads_zero", "+\n", { "i" }, { 0 } },
    { "integer_leading_zeros", "0000000000000000000000000012\n", { "i" }, { 12 } },
    { "integer_largest", "2147483647\n", { "i" }, { 2147483647 } },
    { "integer_smallest", "-2147483648\n", { "i" }, { -2147483648.0 } },
    { "integer_above_range", "2147483648\n", { "i" }, { keep }, integerrange, 1 },
    { "integer_below_range", "-2147483649\n", { "i" }, { keep }, integerrange, 1 },
    { "integer_far_above_range", "99999999999999999999999\n", { "i" }, { keep }, integerrange, 1 },
    { "integer_with_point", "12.0\n", { "i" }, { keep }, notwhole, 1 },
    { "integer_with_exponent", "1.2E1\n", { "i" }, { keep }, notwhole, 1 },
    { "integer_as_inf", "inf\n", { "i" }, { keep }, notwhole, 1 },
    { "integer_followed_by_comma", "12,\n", { "i" }, { 12 } },
    { "integer_followed_by_word", "5 points\n", { "i" }, { 5 } },
    { "integer_with_word_attached", "5points\n", { "i" }, { keep }, notanumber, 1 },

    // Real numbers.
    { "real_whole_number", "3\n", { "f" }, { 3 } },
    { "real_point_and_digits", "0.1 -.5 5. 12.25\n", { "ffff" }, { double(0.1f), -0.5, 5, 12.25 } },
    { "real_lone_point_and_lone_sign", ". - +\n", { "fff" }, { 0, 0, 0 } },
    { "real_sign_exponent", "2.5-1 2.5+1\n", { "ff" }, { 0.25, 25 } },
    { "real_exponent_letters", "1D2 1d2 1Q2 1q-2 1E+2 1e2\n", { "ffffff" },
        { 100, 100, 100, double(0.01f), 100, 100 } },
    { "real_exponent_after_lone_point", ".E5\n", { "f" }, { 0 } },
    { "real_inf_nan_any_case", "inf -INF +Inf NaN nan\n", { "fffff" }, { inf, -inf, inf, nan, nan } },
    { "real_infinity_spelt_out", "infinity\n", { "f" }, { keep }, notanumber, 1 },
    { "real_in_cut_short", "in\n", { "f" }, { keep }, notanumber, 1 },
    { "real_exponent_letter_without_digits", "1e\n", { "f" }, { keep }, notanumber, 1 },
    { "real_exponent_sign_without_digits", "1e+\n", { "f" }, { keep }, notanumber, 1 },
    { "real_trailing_sign", "1-\n", { "f" }, { keep }, notanumber, 1 },
    { "real_two_points", "1.5.2\n", { "f" }, { keep }, notanumber, 1 },
    { "real_two_signs", "--1\n", { "f" }, { keep }, notanumber, 1 },
    { "real_exponent_alone", "E5\n", { "f" }, { keep }, notanumber, 1 },
    { "real_letter", "1.0x\n", { "f" }, { keep }, notanumber, 1 },
    { "real_rounds_ties_to_even", "16777217 16777219\n", { "ff" }, { 16777216, 16777220 } },
    { "real_halfway_rounds_to_even", halfwayabove1 + longzeros, { "f" }, { 1 } },
    { "real_digit_far_past_halfway_rounds_up", halfwayabove1 + longzeros + "1", { "f" },
        { double(1.0f + std::numeric_limits<float>::epsilon()) } },
    { "real_zero_with_huge_exponent", "0.000e99999999999999999999 -0\n", { "ff" }, { 0, 0 } },
    { "real_largest", "3.4028235e38\n", { "f" }, { largest } },
    { "real_just_below_overflow_midpoint", "3.40282356779733661637539395458142568447e38\n", { "f" },
        { largest } },
    { "real_overflow_midpoint_too_large", "3.40282356779733661637539395458142568448e38\n", { "f" }, { keep },
        toolarge, 1 },
    { "real_too_large", "1e39\n", { "f" }, { keep }, toolarge, 1 },
    { "real_too_large_negative", "-1e39\n", { "f" }, { keep }, toolarge, 1 },
    { "real_too_large_exponent_huge", "1e99999999999999999999\n", { "f" }, { keep }, toolarge, 1 },
    { "real_too_small", "1e-46\n", { "f" }, { keep }, toosmall, 1 },
    { "real_too_small_negative", "-1e-46\n", { "f" }, { keep }, toosmall, 1 },
    { "real_too_small_exponent_huge", "1e-99999999999999999999\n", { "f" }, { keep }, toosmall, 1 },
    // The boundary lies on the value as written: 2^-149 itself and anything
    // below fail, anything above reads, even where it rounds to 2^-149.
    { "real_1_4e_minus_45_too_small", "1.4E-45\n", { "f" }, { keep }, toosmall, 1 },
    { "real_smallest_float_exactly_too_small", smallestexact, { "f" }, { keep }, toosmall, 1 },
    { "real_smallest_float_written_with_zeros_too_small",
        "0.0" + smallestexact.substr(0, 1) + smallestexact.substr(2, 104) + "000E-43", { "f" }, { keep },
        toosmall, 1 },
    { "real_just_above_smallest_float", smallestexact.substr(0, 106) + "1E-45", { "f" }, { smallest } },
    { "real_1_5e_minus_45_reads", "1.5E-45\n", { "f" }, { smallest } },
    { "real_subnormal_reads", "1e-40\n", { "f" }, { double(1e-40f) } },

    // Separators, lines and the rest of a line.
    { "pair_blank_separated", "1.5 2.5\n", { "ff" }, { 1.5, 2.5 } },
    { "pair_tab_separated", "1.5\t\t2.5\n", { "ff" }, { 1.5, 2.5 } },
    { "pair_comma_separated", "1.5,2.5\n", { "ff" }, { 1.5, 2.5 } },
    { "pair_comma_with_blanks", "1.5 \t, 2.5\n", { "ff" }, { 1.5, 2.5 } },
    { "third_value_skipped", "1 2 3\n4\n", { "ff", "f" }, { 1, 2, 4 } },
    { "rest_of_line_skipped_unread", "1 2 'junk' (x) *\n4\n", { "ff", "f" }, { 1, 2, 4 } },
    { "pair_split_over_two_lines", "1.5\n2.5 9\n3\n", { "ff", "f" }, { 1.5, 2.5, 3 } },
    { "blank_lines_passed_over", "\n  \n\t\n\r\n1 2\n", { "ff" }, { 1, 2 } },
    { "read_of_no_values_passes_one_line", "1\n2\n", { "", "i" }, { 2 } },
    { "read_of_no_values_passes_a_blank_line", "  \n5\n", { "", "i" }, { 5 } },
    { "read_of_no_values_passes_an_empty_line", "\n5\n", { "", "i" }, { 5 } },

    // Empty values and the slash.
    { "comma_at_start_is_empty", ",5.0\n", { "ff" }, { keep, 5 } },
    { "comma_after_blanks_at_start_is_empty", "  , 3\n", { "ff" }, { keep, 3 } },
    { "comma_after_passed_over_lines_is_empty", "\n\n,3\n", { "ff" }, { keep, 3 } },
    { "two_commas_give_empty", "5.0,,7.0\n8\n", { "ff", "f" }, { 5, keep, 8 } },
    { "two_commas_with_blanks_give_empty", "5.0 , , 7.0\n", { "ff" }, { 5, keep } },
    { "two_commas_across_line_end_give_empty", "5.0,\n,7.0\n", { "ff" }, { 5, keep } },
    { "comma_after_value_on_next_line_separates", "5.0\n,7.0\n", { "ff" }, { 5, 7 } },
    { "only_comma", ",\n", { "i" }, { keep } },
    { "only_slash", "/\n5\n", { "i", "i" }, { keep, 5 } },
    { "slash_after_value", "1.0/ 2.0\n", { "ff" }, { 1, keep } },
    { "slash_after_blank", "1.0 / 2.0\n3 4\n", { "ff", "ff" }, { 1, keep, 3, 4 } },

    // Repeats.
    { "repeat_value", "2*3.5\n", { "ff" }, { 3.5, 3.5 } },
    { "repeat_empty", "2*\n", { "ff" }, { keep, keep } },
    { "repeat_empty_then_value", "2* 4\n", { "fff" }, { keep, keep, 4 } },
    { "repeat_empty_then_comma_separates", "2*,4\n", { "fff" }, { keep, keep, 4 } },
    { "repeat_copies_beyond_read_dropped", "3*1.5\n2\n", { "ff", "f" }, { 1.5, 1.5, 2 } },
    { "repeat_into_both_kinds", "2*3\n", { "if" }, { 3, 3 } },
    { "repeat_once", "1*2 3\n", { "ff" }, { 2, 3 } },
    { "repeat_of_real_into_integer", "2*1.5\n", { "ii" }, { keep, keep }, notwhole, 1 },
    { "repeat_factor_zero", "0*5\n", { "f" }, { keep }, badrepeat, 1 },
    { "repeat_factor_signed", "-2*5\n", { "f" }, { keep }, badrepeat, 1 },
    { "repeat_factor_real", "1.5*2\n", { "f" }, { keep }, badrepeat, 1 },
    { "repeat_factor_too_large", "99999999999*1\n", { "f" }, { keep }, badrepeat, 1 },
    { "repeat_of_asterisk", "2**3\n", { "f" }, { keep }, badopening, 1 },
    { "repeat_of_quote", "2*'a'\n", { "f" }, { keep }, badopening, 1 },
    { "repeat_twice", "2*3*4\n", { "f" }, { keep }, notanumber, 1 },

    // Values that open with a character of another form.
    { "opens_with_apostrophe", "'a'\n", { "f" }, { keep }, badopening, 1 },
    { "opens_with_quotation_mark", "\"a\"\n", { "f" }, { keep }, badopening, 1 },
    { "opens_with_parenthesis", "(1,2)\n", { "f" }, { keep }, badopening, 1 },
    { "opens_with_asterisk", "*5\n", { "f" }, { keep }, badopening, 1 },

    // Bytes: carriage returns, byte 26, marks and controls.
    { "crlf_line_ends", "1\r\n2\r\n", { "i", "i" }, { 1, 2 } },
    { "carriage_return_dropped_inside_a_value", "1\r2\n", { "i" }, { 12 } },
    { "byte_26_after_last_value",
        "1 2\n\x1a"
        "3\n",
        { "ff" }, { 1, 2 } },
    { "byte_26_before_last_value", "1\x1a 2\n", { "ff" }, { 1, keep }, endoffile },
    { "byte_26_at_start",
        "\x1a"
        "1\n",
        { "i" }, { keep }, emptyfile },
    { "byte_order_mark",
        "\xEF\xBB\xBF"
        "3\n",
        { "i" }, { keep }, notanumber, 1 },
    { "nul_byte",
        std::string("1\0"
                    "2\n",
            4),
        { "i" }, { keep }, notanumber, 1 },
    { "form_feed", "\f1\n", { "i" }, { keep }, notanumber, 1 },

    // The end of the data.
    { "empty_input", "", { "i" }, { keep }, emptyfile },
    { "empty_input_read_of_no_values", "", { "" }, {}, emptyfile },
    { "only_blank_lines", "\n \n", { "i" }, { keep }, endoffile },
    { "ends_before_second_value", "1", { "ff" }, { 1, keep }, endoffile },
    { "ends_before_read_of_no_values", "x\n", { "", "" }, {}, endoffile },

    // Failures name the line of the value and keep what came before.
    { "failure_line_counted", "1\n\n x\n", { "i", "i" }, { 1, keep }, notanumber, 3 },
    { "values_before_failure_kept", "1 x\n", { "ff" }, { 1, keep }, notanumber, 1 },
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// readercase. Failures then show the row's name instead of a dump of the struct.
void PrintTo(const readercase& c, std::ostream* os) { *os << c.name; }

class freeformattest : public ::testing::TestWithParam<readercase> { };

// Builds the variable list of each read from its letters, makes the reads on one reader until one
// fails, then compares all variables.
TEST_P(freeformattest, reads)
{
    const readercase& c = GetParam();
    std::size_t count = 0;
    for (std::string_view r : c.reads)
        count += r.size();
    // Both arrays have a slot for every variable and share one index, so a variable uses its slot
    // in one array and the same slot in the other is never looked at. They get their full size
    // here because readvalue keeps pointers into them, which growth would invalidate.
    std::vector<std::int32_t> integers(count, std::int32_t(keep));
    std::vector<float> reals(count, float(keep));

    freeformatreader reader;
    // The reader works on the row's own bytes, which live in the test parameter and so outlast it.
    reader.openmemory(c.input);
    readoutcome outcome;
    std::size_t next = 0;
    // For the reads "ff" and "f" the index runs on: the first read gets slots 0 and 1, the second
    // slot 2.
    for (std::string_view r : c.reads) {
        std::vector<readvalue> values;
        for (char kind : r) {
            if (kind == 'i')
                values.emplace_back(integers[next]);
            else
                values.emplace_back(reals[next]);
            ++next;
        }
        // An empty string gives an empty list, which still makes a read and passes one line.
        outcome = reader.read(values);
        // Stopping here keeps the failed outcome for the checks below; a further read would
        // overwrite it.
        if (!outcome.ok())
            break;
    }
    // Comparing texts rather than kinds makes a failed row print words. It is as strict as
    // comparing the kinds, since every_kind_has_its_own_text shows that no two share a text.
    EXPECT_EQ(readmessage(outcome.kind), readmessage(c.outcome));
    EXPECT_EQ(outcome.line, c.line);

    // Must be an ASSERT: going on with a shorter list would index past its end below.
    ASSERT_EQ(c.values.size(), count) << "the row lists a value for every variable";
    std::size_t v = 0;
    // Walks all the reads of the row, including those not made after a failure, whose variables
    // must still hold keep.
    for (std::string_view r : c.reads) {
        for (char kind : r) {
            double got = kind == 'i' ? double(integers[v]) : double(reals[v]);
            if (std::isnan(c.values[v])) {
                EXPECT_TRUE(std::isnan(got)) << "variable " << v;
            } else {
                // 0 and -0 compare equal, which lets the row that reads -0 expect 0.
                EXPECT_EQ(got, c.values[v]) << "variable " << v;
            }
            ++v;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(rows, freeformattest, ::testing::ValuesIn(readercases),
    [](const auto& info) { return std::string(info.param.name); });

// Compares each kind with all the others, so a text copied from one entry of the table to another
// is noticed.
TEST(freeformatmessages, every_kind_has_its_own_text)
{
    // Written out by hand, because an enum cannot be walked: a new readkind has to be added here
    // to be covered.
    const readkind kinds[] = { ok, missing, folder, badname, refused, unreadable, emptyfile, endoffile,
        notanumber, notwhole, badopening, badrepeat, integerrange, toolarge, toosmall };
    for (readkind a : kinds) {
        EXPECT_NE(readmessage(a), "unknown failure");
        for (readkind b : kinds) {
            if (a != b) {
                EXPECT_NE(readmessage(a), readmessage(b));
            }
        }
    }
    // Pins the words "at or below", which match the rows where 2^-149 itself is refused.
    EXPECT_EQ(readmessage(toosmall),
        "a number is not zero but too small for single precision (at or below about 1.4E-45)");
}

// Covers the forms of the text: item and line, item alone, message alone, and a text cut short.
TEST(freeformatdescribe, item_line_and_message)
{
    char text[256];
    EXPECT_EQ(describe(text, "point 3", { notanumber, 4 }),
        "point 3, line 4: a value holds a character that belongs to no number form");
    EXPECT_EQ(
        describe(text, "ymax", { endoffile, 0 }), "ymax: the file ends before the read has all its values");
    // Without an item the colon goes as well, so nothing stands before the message.
    EXPECT_EQ(describe(text, "", { missing, 0 }), "the file does not exist");
    // Of the eight bytes the returned text uses seven: "ymax: " takes six and the message gets one
    // letter.
    char small[8];
    EXPECT_EQ(describe(small, "ymax", { endoffile, 0 }), "ymax: t");
}

} // namespace
