/*
 * Lays out the report as fixed-column text and derives its month flags from the daily values. Each
 * line is built in a ReportLine and passed at once to WriteOutputLine, so the order of the calls
 * is the order of the lines in the output. WriteMonthTable fills the flags of a year through
 * SetMonthFlags just before it prints that year's row from them.
 */
#include "month_table.h"

#include <cmath>
#include <string_view>

#include "report_line.h"

namespace tirval {

namespace {

    // The layout of the output file: the texts and their blanks are exact, as
    // readers of the report line its columns up with each other.
    constexpr std::string_view BannerFirst = "THIS IS OUTPUT OF THE TIRVAL PROGRAM,";
    // Both banner lines fill 45 characters after their leading blank: 37 + 8 here, 26 + 19 for the
    // second.
    constexpr std::size_t BannerFirstTrail = 8;
    constexpr std::string_view BannerSecond = "VERSION 2.0, FEBRUARY 2012";
    constexpr std::size_t BannerSecondTrail = 19;
    constexpr std::size_t SpacerLength = 4;
    constexpr std::string_view NameLabel = "READING FILE NAMED";
    constexpr std::string_view FirstYearLabel = "FIRST YEAR IN RECORD =";
    constexpr std::string_view LastYearLabel = "LAST YEAR IN RECORD =";
    constexpr std::size_t YearWidth = 12;
    // Puts MONTH in columns 19 to 23, centred over the flags in columns 10 to 32.
    constexpr std::size_t MonthHeadingIndent = 18;
    constexpr std::string_view MonthHeading = "MONTH";
    constexpr std::string_view YearHeading = "YEAR";
    constexpr std::string_view MonthInitials = "JFMAMJJASOND";
    constexpr std::size_t RowYearWidth = 6;
    constexpr std::size_t RowGap = 2;
    constexpr std::string_view Legend = "COMPLETE RECORD = .      INCOMPLETE = X";
    constexpr std::size_t TableIndent = 2;

    // Every line but the month rows begins with one blank.
    ReportLine FreeFormatLine()
    {
        ReportLine line;
        line.Blanks(1);
        return line;
    }

} // namespace

void WriteBannerBlock(OutputFile& output, const TextField<16>& inputFileName)
{
    WriteOutputLine(output, FreeFormatLine().Text(BannerFirst).Blanks(BannerFirstTrail).View());
    WriteOutputLine(output, FreeFormatLine().Text(BannerSecond).Blanks(BannerSecondTrail).View());
    WriteOutputLine(output, ReportLine().Blanks(SpacerLength).View());
    WriteOutputLine(output, FreeFormatLine().Text(NameLabel).Blanks(1).Text(inputFileName.View()).View());
}

void WriteYearRangeLines(OutputFile& output, std::int32_t firstYear, std::int32_t lastYear)
{
    WriteOutputLine(
        output, FreeFormatLine().Text(FirstYearLabel).Blanks(1).Whole(firstYear, YearWidth).View());
    // The extra blank makes up for LAST being one letter shorter than FIRST, so both year fields
    // start after column 24.
    WriteOutputLine(
        output, FreeFormatLine().Blanks(1).Text(LastYearLabel).Blanks(1).Whole(lastYear, YearWidth).View());
}

// The year must have a slot in the tables; WriteMonthTable checks this before it calls.
void SetMonthFlags(const DailyValueGrid& grid, MonthFlagTable& flags, std::int32_t year)
{
    for (std::int32_t month = 1; month <= MonthsPerYear; ++month) {
        char flag = CompleteMonth;
        // Every month is checked over the same number of slots, so a slot past the end of a short
        // month also makes it incomplete if it holds MissingValue.
        for (std::int32_t day = 1; day <= SlotsPerMonth; ++day) {
            float value = grid.At(year, month, day);
            // NaN compares unequal to everything, so the equality test alone would let it pass as
            // a present value.
            if (value == MissingValue || std::isnan(value))
                flag = IncompleteMonth;
        }
        flags.At(year, month) = flag;
    }
}

void WriteMonthTable(OutputFile& output, const DailyValueGrid& grid, MonthFlagTable& flags,
    std::int32_t firstYear, std::int32_t lastYear)
{
    WriteOutputLine(
        output, FreeFormatLine().Blanks(MonthHeadingIndent - 1).Text(MonthHeading).Blanks(2).View());

    ReportLine heading = FreeFormatLine();
    // The heading stands over the rows: "YEAR" over the year, each initial
    // over its month's flag.
    heading.Blanks(TableIndent - 1).Text(YearHeading).Blanks(RowGap);
    // Each initial takes two columns, as each flag does in a row: J and January's flag both stand
    // in column 10, D and December's in column 32.
    for (char initial : MonthInitials)
        heading.Blanks(1).Char(initial);
    WriteOutputLine(output, heading.View());

    for (std::int32_t year = firstYear; year <= lastYear; ++year) {
        // The range may include years the tables cannot index, so this test must come before any
        // access by year.
        if (!HasYearSlot(year))
            continue;
        SetMonthFlags(grid, flags, year);
        ReportLine row;
        row.Whole(year, RowYearWidth).Blanks(RowGap);
        for (std::int32_t month = 1; month <= MonthsPerYear; ++month)
            row.Blanks(1).Char(flags.At(year, month));
        WriteOutputLine(output, row.View());
    }

    WriteOutputLine(output, FreeFormatLine().Blanks(TableIndent - 1).View());
    WriteOutputLine(output, FreeFormatLine().Blanks(TableIndent - 1).Text(Legend).Blanks(2).View());
    WriteOutputLine(output, FreeFormatLine().Blanks(TableIndent - 1).View());
}

} // namespace tirval
