/*
 * Checks how a data line is split into agency, site, year, month, day and value, and which of
 * these the line is said to have given. Each row of the table pairs a raw line with the outcome
 * and field contents expected from it. One test walks the table: it fills a line, normalises it,
 * presets the fields with known old contents, parses, and compares. That order matters, because
 * the expected results are for text whose tabs and minus signs are already commas, and because the
 * presets are what shows a field the parser left alone. A second test looks at the normalising
 * step by itself.
 */
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "daily_value_grid.h"
#include "data_line.h"

namespace tirval {
namespace {

    constexpr float Inf = std::numeric_limits<float>::infinity();
    // NaN compares unequal even to itself, so the table test has to look for it with std::isnan
    // instead of EXPECT_EQ.
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    // The mask of a line that gave all six fields. Rows with gaps take bits away from it: All &
    // ~(MonthGiven | DayGiven) belongs to 2*, which skips month and day without giving them.
    constexpr unsigned All = AgencyGiven | SiteGiven | YearGiven | MonthGiven | DayGiven | ValueGiven;
    // The mask for a full date without a value. It goes with an expected value of MissingValue,
    // the preset that an empty value field leaves in place.
    constexpr unsigned Date = AgencyGiven | SiteGiven | YearGiven | MonthGiven | DayGiven;

    // One line of a daily-values file as it stands in the file (before its tabs
    // and minus signs become commas) and what reading it gives. The fields start
    // from agency "OLD", site "OLDSITE", 1-2-3 and MissingValue, so a field that
    // keeps its content shows there.
    struct Row {
        // Shown through SCOPED_TRACE when a check fails, which is how a failure is traced back to
        // its row.
        const char* name;
        std::string line;
        ParseOutcome outcome;
        Failure failure = Failure::SyntaxError; // Checked only when the outcome is Failed.
        // The defaults from here down to value repeat the presets that the test writes before
        // parsing, so change both together. They let a row such as blank-line state nothing but
        // its outcome.
        const char* agency = "OLD";
        const char* site = "OLDSITE";
        std::int32_t year = 1;
        std::int32_t month = 2;
        std::int32_t day = 3;
        float value = MissingValue;
        // Tells a field that was given from one that merely equals its preset: the year is 1 both
        // for 6*1 and for a blank line, but only the first has YearGiven set.
        unsigned given = 0;
    };

    // Read and RanOut differ in whether the list of fields was brought to an end. A date followed
    // by two tabs is Read with an empty value, while a date followed by one tab is RanOut. A slash
    // ends the list early and still counts as Read, even when it stands alone.
    constexpr ParseOutcome Read = ParseOutcome::Read;
    constexpr ParseOutcome RanOut = ParseOutcome::RanOut;
    constexpr ParseOutcome Failed = ParseOutcome::Failed;

    // Builds a Read row for the usual station on 1930-10-01, so that a table entry shows just the
    // line, the value and, if the value is absent, the mask Date. The row keeps name as a pointer,
    // so it must outlive the row; the table passes literals.
    Row Ok(const char* name, std::string line, float value, unsigned given = All)
    {
        // The values are matched to the members of Row by position, so a member added or moved
        // there has to be followed here. SyntaxError merely fills the failure slot, which is not
        // looked at for a Read row.
        return { name, std::move(line), Read, Failure::SyntaxError, "USGS", "01234567", 1930, 10, 1, value,
            given };
    }

    // Leaves the expected fields at their defaults, because the test goes no further than the
    // failure itself. What the fields hold after a failed line is therefore not laid down by these
    // rows.
    Row Fails(const char* name, std::string line, Failure failure)
    {
        return { name, std::move(line), Failed, failure };
    }

    // The number rows pin rounding to the nearest float, with ties going to the even one. Above
    // 16777216 floats are 2 apart, so 16777217 is a tie and goes down to 16777216, while 16777219
    // goes up to 16777220. 1.000000059604644775390625 is an exact tie and stays at 1; raising its
    // last digit by one tips it to the next float. 3.40282356E38 still rounds to FLT_MAX, but
    // 3.4028236E38 would round past it and is a ConversionError, whereas the words inf and
    // +INFINITY do give infinity.
    const Row Rows[] = {
        // The usual line and the separators.
        Ok("tab-separated", "USGS\t01234567\t1930-10-01\t123\tA", 123.0f),
        Ok("blank-separated", "USGS 01234567 1930 10 01 123", 123.0f),
        Ok("blank-separated-date-with-minus", "USGS 01234567 1930-10-01 123", 123.0f),
        Ok("further-columns-ignored", "USGS\t01234567\t1930-10-01\t7.5\tA\t12\tP:e", 7.5f),
        Ok("minus-after-tab-is-empty-value", "USGS\t01234567\t1930-10-01\t-0.5\tA", MissingValue, Date),
        Ok("minus-after-blank-is-separator", "USGS 01234567 1930-10-01 -0.5", 0.5f),
        Ok("negative-exponent-cut", "USGS\t01234567\t1930-10-01\t1.5E-2\tA", 1.5f),
        Ok("exponent-plus", "USGS\t01234567\t1930-10-01\t2.5E+1", 25.0f),
        Ok("comma-inside-value", "USGS\t01234567\t1930-10-01\t1,234", 1.0f),
        Ok("empty-value-then-code", "USGS\t01234567\t1930-10-01\t\tIce", MissingValue, Date),
        Ok("blank-value-then-code", "USGS\t01234567\t1930-10-01\t \tA", MissingValue, Date),
        Ok("two-tabs-at-end", "USGS\t01234567\t1930-10-01\t\t", MissingValue, Date),
        { "tab-and-nothing-after-date", "USGS\t01234567\t1930-10-01\t", RanOut, Failure::SyntaxError, "USGS",
            "01234567", 1930, 10, 1, MissingValue, Date },
        { "tab-and-blanks-after-date", "USGS\t01234567\t1930-10-01\t   ", RanOut, Failure::SyntaxError,
            "USGS", "01234567", 1930, 10, 1, MissingValue, Date },
        { "blank-line", "", RanOut },
        { "blanks-only", "      ", RanOut },
        { "ends-after-site", "USGS\t01234567", RanOut, Failure::SyntaxError, "USGS", "01234567", 1, 2, 3,
            MissingValue, AgencyGiven | SiteGiven },

        // Number fields: the forms of a value.
        Ok("zero", "USGS 01234567 1930 10 1 0", 0.0f),
        Ok("plus-sign", "USGS 01234567 1930 10 1 +5", 5.0f),
        Ok("point-first", "USGS 01234567 1930 10 1 +.5", 0.5f),
        Ok("point-last", "USGS 01234567 1930 10 1 5.", 5.0f),
        Ok("exponent-letter-alone", "USGS 01234567 1930 10 1 1.5E", 1.5f),
        Ok("exponent-d", "USGS 01234567 1930 10 1 1.5D2", 150.0f),
        Ok("exponent-q-lower", "USGS 01234567 1930 10 1 1.5q2", 150.0f),
        Ok("exponent-d-plus", "USGS 01234567 1930 10 1 1.5d+2", 150.0f),
        Ok("exponent-after-point", "USGS 01234567 1930 10 1 .5E1", 5.0f),
        Ok("sign-as-exponent", "USGS 01234567 1930 10 1 1+2", 100.0f),
        Ok("sign-as-exponent-with-point", "USGS 01234567 1930 10 1 1.5+2", 150.0f),
        Ok("truth-f-word", "USGS\t01234567\t1930-10-01\tFld\tA", 0.0f),
        Ok("truth-t", "USGS 01234567 1930 10 1 t", -1.0f),
        Ok("truth-dotted", "USGS 01234567 1930 10 1 .TRUE.", -1.0f),
        Ok("truth-dotted-f", "USGS 01234567 1930 10 1 .f", 0.0f),
        Ok("nan", "USGS 01234567 1930 10 1 NaN", NaN),
        Ok("inf", "USGS 01234567 1930 10 1 inf", Inf),
        Ok("infinity-plus", "USGS 01234567 1930 10 1 +INFINITY", Inf),
        Ok("largest-single", "USGS 01234567 1930 10 1 3.4028235E38", FLT_MAX),
        Ok("rounds-down-to-largest", "USGS 01234567 1930 10 1 3.40282356E38", FLT_MAX),
        Ok("correctly-rounded-tenth", "USGS 01234567 1930 10 1 0.1", 0.1f),
        Ok("rounds-to-even-below", "USGS 01234567 1930 10 1 16777217", 16777216.0f),
        Ok("rounds-to-even-above", "USGS 01234567 1930 10 1 16777219", 16777220.0f),
        Ok("exact-half-to-even", "USGS 01234567 1930 10 1 1.000000059604644775390625", 1.0f),
        Ok("just-above-half", "USGS 01234567 1930 10 1 1.000000059604644775390626",
            1.00000011920928955078125f),
        Fails("beyond-single-range", "USGS 01234567 1930 10 1 3.4028236E38", Failure::ConversionError),
        Fails("beyond-single-range-exponent", "USGS 01234567 1930 10 1 1E39", Failure::ConversionError),
        Fails("word-ice", "USGS\t01234567\t1930-10-01\tIce\tA", Failure::ConversionError),
        Fails("word-nano", "USGS 01234567 1930 10 1 nano", Failure::ConversionError),
        Fails("word-eqp", "USGS\t01234567\t1930-10-01\tEqp\tA", Failure::SyntaxError),
        Fails("lone-asterisk", "USGS 01234567 1930 10 1 *", Failure::SyntaxError),
        Fails("letter-after-digits", "USGS 01234567 1930 10 1 12x", Failure::SyntaxError),
        Fails("second-point", "USGS 01234567 1930 10 1 1.2.3", Failure::SyntaxError),
        Fails("second-exponent-letter", "USGS 01234567 1930 10 1 1E2E", Failure::SyntaxError),
        Fails("ends-with-sign", "USGS 01234567 1930 10 1 1.5E+", Failure::SyntaxError),
        Fails("ends-with-sign-exponent", "USGS 01234567 1930 10 1 1+", Failure::SyntaxError),
        Fails("two-signs", "USGS 01234567 1930 10 1 ++1", Failure::SyntaxError),
        Fails("two-signs-in-exponent", "USGS 01234567 1930 10 1 1E++1", Failure::SyntaxError),
        Fails("point-alone", "USGS 01234567 1930 10 1 .", Failure::SyntaxError),
        Fails("exponent-without-digit", "USGS 01234567 1930 10 1 E5", Failure::SyntaxError),
        Fails("plus-truth", "USGS 01234567 1930 10 1 +T", Failure::SyntaxError),
        Fails("opening-parenthesis", "USGS 01234567 1930 10 1 (1.0)", Failure::SyntaxError),
        Fails("quoted-number", "USGS 01234567 1930 10 1 '12'", Failure::ConversionError),
        Fails("quote-not-closed", "USGS 01234567 1930 10 1 '12", Failure::SyntaxError),

        // Number fields: year, month and day.
        { "year-with-point", "USGS 01234567 1930.0 10 1 5", Read, {}, "USGS", "01234567", 1930, 10, 1, 5.0f,
            All },
        { "year-truncated", "USGS 01234567 1930.9 10 1 5", Read, {}, "USGS", "01234567", 1930, 10, 1, 5.0f,
            All },
        { "year-with-exponent", "USGS 01234567 19.3E2 10 1 5", Read, {}, "USGS", "01234567", 1930, 10, 1,
            5.0f, All },
        { "year-sign-exponent-with-point", "USGS 01234567 1.93+3 10 1 5", Read, {}, "USGS", "01234567", 1930,
            10, 1, 5.0f, All },
        { "year-truth", "USGS 01234567 T 10 1 5", Read, {}, "USGS", "01234567", -1, 10, 1, 5.0f, All },
        { "day-largest-whole", "USGS 01234567 1930 10 2147483647 5", Read, {}, "USGS", "01234567", 1930, 10,
            2147483647, 5.0f, All },
        Fails("year-sign-exponent-without-point", "USGS 01234567 1930+0 10 1 5", Failure::ConversionError),
        Fails("day-beyond-whole-range", "USGS 01234567 1930 10 2147483648 5", Failure::ConversionError),
        Fails(
            "month-beyond-whole-range-by-exponent", "USGS 01234567 1930 1E10 1 5", Failure::ConversionError),
        Fails("year-nan", "USGS 01234567 NaN 10 1 5", Failure::ConversionError),
        Fails("year-word", "USGS 01234567 year 10 1 5", Failure::SyntaxError),

        // Text fields.
        { "quoted-texts", "'A''B' \"x y,z/w\" 1930 10 1 5", Read, {}, "A'B", "x y,z/w", 1930, 10, 1, 5.0f,
            All },
        { "quotes-inside-unquoted-text", "US'GS 12\"34 1930 10 1 5", Read, {}, "US'GS", "12\"34", 1930, 10, 1,
            5.0f, All },
        { "texts-cut-to-field", "ABCDEFG 123456789012345678 1930 10 1 5", Read, {}, "ABCDE",
            "123456789012345", 1930, 10, 1, 5.0f, All },
        Fails("quoted-text-not-closed", "'USGS 01234567 1930 10 1 5", Failure::SyntaxError),
        { "text-ends-at-slash", "US/GS 1 1930 10 1 5", Read, {}, "US", "OLDSITE", 1, 2, 3, MissingValue,
            AgencyGiven },

        // Repeats.
        { "repeat-value", "USGS 01234567 3*7 2.5", Read, {}, "USGS", "01234567", 7, 7, 7, 2.5f, All },
        { "repeat-over-all-fields", "6*1", Read, {}, "1", "1", 1, 1, 1, 1.0f, All },
        { "repeat-quoted-text", "2*'a b' 1930 10 1 5", Read, {}, "a b", "a b", 1930, 10, 1, 5.0f, All },
        { "repeat-copies-dropped", "USGS 01234567 1930 10 1 9*5", Read, {}, "USGS", "01234567", 1930, 10, 1,
            5.0f, All },
        { "repeat-empty", "USGS 01234567 1930 2* 7", Read, {}, "USGS", "01234567", 1930, 2, 3, 7.0f,
            All & ~(MonthGiven | DayGiven) },
        { "repeat-empty-comma", "USGS,01234567,1930,2*,7", Read, {}, "USGS", "01234567", 1930, 2, 3, 7.0f,
            All & ~(MonthGiven | DayGiven) },
        { "repeat-empty-first", "2*,1930 10 1 5", Read, {}, "OLD", "OLDSITE", 1930, 10, 1, 5.0f,
            All & ~(AgencyGiven | SiteGiven) },
        Fails("repeat-count-zero", "USGS 01234567 1930 10 1 0*5", Failure::SyntaxError),

        // Lines that look plain up to a character that makes them read otherwise.
        Ok("sixth-field-r-star-is-empty", "USGS,01234567,1930,10,01,12*", MissingValue, Date),
        Ok("sixth-field-r-star-value", "USGS,01234567,1930,10,01,2*5", 5.0f),
        Ok("slash-right-after-value", "USGS\t01234567\t1930-10-01\t12/", 12.0f),
        Fails("quote-right-after-value", "USGS\t01234567\t1930-10-01\t12'x", Failure::SyntaxError),
        { "repeat-in-date", "USGS,01234567,1930,2*10,7", Read, {}, "USGS", "01234567", 1930, 10, 10, 7.0f,
            All },
        { "quote-inside-plain-site", "USGS,0123'4567,1930,10,01,5", Read, {}, "USGS", "0123'4567", 1930, 10,
            1, 5.0f, All },
        { "blank-before-first-field", " USGS,01234567,1930,10,01,5", Read, {}, "USGS", "01234567", 1930, 10,
            1, 5.0f, All },

        // Slash and empty fields.
        { "slash-as-value", "USGS\t01234567\t1930-10-01\t/", Read, {}, "USGS", "01234567", 1930, 10, 1,
            MissingValue, Date },
        { "slash-before-month", "USGS 01234567 1930/10", Read, {}, "USGS", "01234567", 1930, 2, 3,
            MissingValue, AgencyGiven | SiteGiven | YearGiven },
        { "slash-alone", "/", Read },
        { "comma-first-is-empty", ",01234567,1930,10,1,5", Read, {}, "OLD", "01234567", 1930, 10, 1, 5.0f,
            All & ~AgencyGiven },
        { "two-commas-one-empty", "USGS,,1930,10,1,5", Read, {}, "USGS", "OLDSITE", 1930, 10, 1, 5.0f,
            All & ~SiteGiven },
        { "three-commas-two-empty", "USGS,,,10,1,5", Read, {}, "USGS", "OLDSITE", 1, 10, 1, 5.0f,
            All & ~(SiteGiven | YearGiven) },
        { "blanks-around-commas-one-empty", "USGS , , 1930 10 1 5", Read, {}, "USGS", "OLDSITE", 1930, 10, 1,
            5.0f, All & ~SiteGiven },
        { "rest-after-sixth-field-unread", "USGS 01234567 1930 10 1 5 'open Ice **", Read, {}, "USGS",
            "01234567", 1930, 10, 1, 5.0f, All },
    };

    TEST(ParseDataLine, ReadsEveryRowAsTheTableSays)
    {
        for (const Row& row : Rows) {
            SCOPED_TRACE(row.name);
            // The line and the fields are new for each row, so nothing read from one row can reach
            // the next.
            DataLine line;
            line.Fill(row.line);
            // Explains why a minus sign acts differently after a tab and after a blank.
            // 1930-10-01, a tab and -0.5 become 1930,10,01,,0.5: two commas enclose an empty
            // value, and 0.5 falls behind the sixth field. With a blank before the minus the text
            // is "01 ,0.5", where blank and comma form one separator, so 0.5 is the value. In the
            // same way 1.5E-2 becomes 1.5E,2 and reads as 1.5.
            NormaliseDataLine(line);
            DataLineFields fields;
            // In slash-before-month the text 1930/10 sets the year and then stops, so month 2 and
            // day 3 from these presets must still be there afterwards.
            fields.agency.Fill("OLD");
            fields.site.Fill("OLDSITE");
            fields.year = 1;
            fields.month = 2;
            fields.day = 3;
            fields.value = MissingValue;

            // A repeat count spreads one item over several fields. After agency and site, "3*7
            // 2.5" puts 7 into year, month and day and 2.5 into the value. Copies beyond the sixth
            // field are dropped, so 9*5 in the value place gives 5. A count with nothing after the
            // star stands for that many empty fields, and a count of zero is a syntax error.
            ParseResult result = ParseDataLine(line, fields);

            // A wrong outcome ends the whole test here, so later rows are not reached. The EXPECT
            // checks below record a mismatch and let the loop go on.
            ASSERT_EQ(result.outcome, row.outcome);
            if (row.outcome == ParseOutcome::Failed) {
                // The kind of failure is part of the contract. 12x and 1E2E are syntax errors,
                // while 1E39 and a day of 2147483648 are well formed but too large and give
                // conversion errors. Words go both ways: Ice is a conversion error, Eqp a syntax
                // error.
                EXPECT_EQ(result.failure, row.failure);
                continue;
            }
            // Filling the expected text into a field of the same width treats short texts alike on
            // both sides, so the views can be compared whole. Texts that are too long stand in the
            // table already cut, as ABCDE for ABCDEFG.
            TextField<5> agency;
            agency.Fill(row.agency);
            TextField<15> site;
            site.Fill(row.site);
            EXPECT_EQ(fields.agency.View(), agency.View());
            EXPECT_EQ(fields.site.View(), site.View());
            EXPECT_EQ(fields.year, row.year);
            EXPECT_EQ(fields.month, row.month);
            EXPECT_EQ(fields.day, row.day);
            if (std::isnan(row.value)) {
                EXPECT_TRUE(std::isnan(fields.value));
            } else {
                // Exact equality is needed here. EXPECT_FLOAT_EQ accepts neighbouring floats and
                // would let 16777218 pass for 16777216, which would void the rounding rows.
                EXPECT_EQ(fields.value, row.value);
            }
            // Checked for RanOut rows as well: a line that ends after the site must still report
            // AgencyGiven | SiteGiven.
            EXPECT_EQ(result.given, row.given);
        }
    }

    // The minus signs are replaced whatever their role: inside a site number, in the date, before
    // the value and in the exponent. The tab and minus before 1.5 leave two commas in a row. The
    // plus sign and both kinds of quote stay.
    TEST(NormaliseDataLine, TurnsTabsAndMinusSignsIntoCommas)
    {
        DataLine line;
        line.Fill("USGS\t0123-45\t1930-10-01\t-1.5E-2\t+A\"'");
        NormaliseDataLine(line);
        EXPECT_EQ(line.Trimmed(), "USGS,0123,45,1930,10,01,,1.5E,2,+A\"'");
        // One character replaces one character, so the full view keeps its fixed length; Trimmed
        // above leaves out the unused tail.
        EXPECT_EQ(line.View().size(), DataLineLength);
    }

} // namespace
} // namespace tirval
