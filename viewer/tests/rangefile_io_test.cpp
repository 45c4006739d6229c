/*
 * Checks readranges against small "ranges.txt" files in a fresh directory. Its three arguments
 * carry values in both directions: they go in holding the previous draw's values and come out with
 * those the file gives, so an item left empty keeps the old one. A failing read arrives as a
 * failurereport thrown by the handler that workingdirtest installs.
 */
#include "rangefile.h"

#include <filesystem>
#include <optional>
#include <string>

#include "io_testing.h"

namespace {

struct ranges {
    float xmax, ymin, ymax;
};

struct rangecase {
    const char* name;
    std::optional<std::string_view> file; // no file at all when empty
    ranges before; // the values of the previous draw
    // Rows that fail leave this empty, as it is compared only after a normal return.
    ranges after; // what the read leaves, when it succeeds
    std::string_view failure; // the failure text, or empty when the read succeeds
};

// None of these three numbers is given as a value in the files below, so a 7 or 9 in an expected
// result can only be a kept one.
const ranges previous { 7.0f, -3.0f, 9.0f };

const rangecase rangecases[] = {
    { "ordinary", "ranges\n50\n0\n10\n", previous, { 50, 0, 10 }, "" },
    { "first_line_with_numbers_is_passed_over", "1 2 3\n100\n-5\n20\n", previous, { 100, -5, 20 }, "" },
    { "rest_of_each_line_ignored", "axis extent\n50 xmax\n0 ymin, more\n10 ymax 99\nanything", previous,
        { 50, 0, 10 }, "" },
    { "three_numbers_on_line_two_then_lines_three_and_four", "x\n50 0 10\n-5\n20\n", previous, { 50, -5, 20 },
        "" },
    { "three_numbers_on_line_two_and_nothing_more", "x\n50 0 10\n", previous, {},
        "ymin: the file ends before the read has all its values" },
    { "blank_lines_passed_over", "x\n\n  \n50\n\t\n0\n\n\n10\n", previous, { 50, 0, 10 }, "" },
    { "empty_first_line", "\n50\n0\n10\n", previous, { 50, 0, 10 }, "" },
    { "crlf_line_ends", "x\r\n50\r\n0\r\n10\r\n", previous, { 50, 0, 10 }, "" },
    { "no_line_end_after_ymax", "x\n50\n0\n10", previous, { 50, 0, 10 }, "" },
    { "reals_and_exponents", "x\n0.67\n-2.5E1\n1D2\n", previous, { 0.67f, -25.0f, 100.0f }, "" },
    { "empty_value_keeps_previous_xmax", "x\n,\n0\n10\n", previous, { 7, 0, 10 }, "" },
    { "slash_keeps_previous_ymax", "x\n50\n0\n/\n", previous, { 50, 0, 9 }, "" },
    { "file_ends_before_ymax", "x\n50\n0\n", previous, {},
        "ymax: the file ends before the read has all its values" },
    { "only_first_line", "x\n", previous, {}, "xmax: the file ends before the read has all its values" },
    { "empty_file", "", previous, {}, "the first line: the file is empty" },
    { "word_where_xmax_is_due", "x\nfifty\n0\n10\n", previous, {},
        "xmax, line 2: a value holds a character that belongs to no number form" },
    { "letter_in_ymin", "x\n50\n0x\n10\n", previous, {},
        "ymin, line 3: a value holds a character that belongs to no number form" },
    { "ymax_too_large", "x\n50\n0\n1e39\n", previous, {},
        "ymax, line 4: a number is too large for single precision (above about 3.4E38)" },
    { "missing_file", std::nullopt, previous, {}, "the file does not exist" },
};

void PrintTo(const rangecase& c, std::ostream* os) { *os << c.name; }

// Joins the parameter to the fixture without a second ::testing::Test base.
class rangefiletest : public workingdirtest, public ::testing::WithParamInterface<rangecase> { };

TEST_P(rangefiletest, reads_or_fails)
{
    const rangecase& c = GetParam();
    if (c.file)
        writefile("ranges.txt", *c.file);
    // Works on a copy, because readranges changes its arguments and the rows are const.
    ranges r = c.before;
    try {
        readranges(r.xmax, r.ymin, r.ymax);
        EXPECT_EQ(c.failure, "") << "the read was expected to fail";
        EXPECT_EQ(r.xmax, c.after.xmax);
        EXPECT_EQ(r.ymin, c.after.ymin);
        EXPECT_EQ(r.ymax, c.after.ymax);
    } catch (const failurereport& f) {
        // Also catches a row that should have succeeded: its failure text is empty, so the
        // mismatch shows what was reported.
        EXPECT_EQ(f.what, c.failure);
        EXPECT_EQ(f.file, viewerfile::rangefile);
        EXPECT_EQ(f.name, "ranges.txt");
    }
    // The range file is only ever read.
    EXPECT_EQ(std::filesystem::exists("ranges.txt"), c.file.has_value());
}

// Names each test after its row, so row names must be unique and free of blanks and punctuation
// other than underscores.
INSTANTIATE_TEST_SUITE_P(rows, rangefiletest, ::testing::ValuesIn(rangecases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(workingdirtest, range_file_that_is_a_folder_fails)
{
    std::filesystem::create_directory("ranges.txt");
    float xmax = 0, ymin = 0, ymax = 0;
    try {
        readranges(xmax, ymin, ymax);
        // Without this line a read that returned normally would pass unnoticed.
        ADD_FAILURE() << "a folder was read as the range file";
    } catch (const failurereport& f) {
        EXPECT_EQ(f.what, "the name is that of a folder, not of a file");
    }
}

} // namespace
