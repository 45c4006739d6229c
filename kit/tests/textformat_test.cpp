// Whole numbers into text fields and the first character that shows.

#include "kit.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

struct FormatRow {
    std::int32_t value;
    const char* format;
    std::size_t size; // of the text field
    const char* expected;
};

const FormatRow formatrows[] = {
    { 0, "(I3)", 3, "  0" },
    { 5, "(I3)", 3, "  5" },
    { 10, "(I3)", 3, " 10" },
    { 995, "(I3)", 3, "995" },
    { 999, "(I3)", 3, "999" },
    { 1000, "(I3)", 3, "***" },
    { 2000, "(I3)", 3, "***" },
    { -99, "(I3)", 3, "-99" },
    { -100, "(I3)", 3, "***" },
    { std::numeric_limits<std::int32_t>::max(), "(I3)", 3, "***" },
    { std::numeric_limits<std::int32_t>::min(), "(I3)", 3, "***" },
    { -2147483647 - 1, "(I11)", 11, "-2147483648" },
    { 42, "(i5)", 5, "   42" },
    // A longer text takes the field at its start and blanks after it.
    { 7, "(I3)", 6, "  7   " },
    // A field the text cannot hold, or a format of another kind.
    { 7, "(I3)", 2, "**" },
    { 7, "(F5.1)", 3, "***" },
};

TEST(IntegerToString, WritesTheNumberRightJustifiedOrStars)
{
    for (const FormatRow& row : formatrows) {
        std::string text(row.size, '?');
        integertostring(row.value, text, row.format);
        EXPECT_EQ(text, row.expected) << row.value << " " << row.format;
    }
}

struct LocateRow {
    std::string text;
    std::int32_t expected;
};

TEST(LocateChar, FindsTheFirstCharacterThatIsNeitherBlankNorNul)
{
    const LocateRow rows[] = {
        { "  0", 3 },
        { " 10", 2 },
        { "***", 1 },
        { "   ", 0 },
        { "", 0 },
        { std::string("\0 x", 3), 3 },
        { std::string(" \0\0", 3), 0 },
    };
    for (const LocateRow& row : rows)
        EXPECT_EQ(ilocatechar(row.text), row.expected) << '"' << row.text << '"';
}

} // namespace
