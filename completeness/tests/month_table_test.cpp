/*
 * Checks the printed banner, year lines and month table byte for byte, and the rule that decides
 * whether a month is complete. The table tests put values into a grid, let MarkNoSuchDays mark the
 * dates the calendar lacks, write the table and read the closed file back. The marking has to come
 * before the table is written, since an unmarked 31 April would count as a missing day and make
 * April incomplete.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "calendar.h"
#include "month_table.h"
#include "output_file.h"
#include "test_files.h"

namespace tirval {
namespace {

    class MonthTableTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            grid.Clear();
            OpenOutputFile(output, outputPath);
        }

        // What the output file holds once it is closed.
        std::string Written()
        {
            CloseOutputFile(output);
            return ReadWholeFile(outputPath);
        }

        // Sets days 1 to lastDay and leaves the rest of the month alone. It does not consult the
        // calendar, so a lastDay of 31 is accepted for any month.
        void FillDays(std::int32_t year, std::int32_t month, std::int32_t lastDay, float value = 1.0f)
        {
            for (std::int32_t day = 1; day <= lastDay; ++day)
                grid.At(year, month, day) = value;
        }

        // Must be declared before outputPath, whose initialiser uses it: members are built in the
        // order of declaration.
        ScratchFolder folder;
        // Kept here, as the output file refers to its name for the whole run.
        std::string outputPath = folder.File("tirvalout.txt");
        OutputFile output;
        DailyValueGrid grid;
        MonthFlagTable flags;
    };

    const std::string TableHead = "                  MONTH  \r\n"
                                  "  YEAR   J F M A M J J A S O N D\r\n";
    const std::string TableFoot = "  \r\n"
                                  "  COMPLETE RECORD = .      INCOMPLETE = X  \r\n"
                                  "  \r\n";

    TEST_F(MonthTableTest, BannerBlockShowsAllSixteenCharactersOfTheName)
    {
        TextField<16> name;
        // The name has 12 characters with its two leading blanks, so the expected line ends in
        // four blanks that fill it up to 16.
        name.Fill("  Pelkor.txt");
        WriteBannerBlock(output, name);
        EXPECT_EQ(Written(),
            " THIS IS OUTPUT OF THE TIRVAL PROGRAM,        \r\n"
            " VERSION 2.0, FEBRUARY 2012                   \r\n"
            "    \r\n"
            " READING FILE NAMED   Pelkor.txt    \r\n");
    }

    TEST_F(MonthTableTest, YearRangeLinesRightJustifyTheYears)
    {
        // Both numbers end in column 13 after the equals sign: nine blanks and 1930, twelve blanks
        // and 0.
        WriteYearRangeLines(output, 1930, 0);
        EXPECT_EQ(Written(),
            " FIRST YEAR IN RECORD =         1930\r\n"
            "  LAST YEAR IN RECORD =            0\r\n");
    }

    TEST_F(MonthTableTest, AWaterYearGivesTwoRows)
    {
        for (std::int32_t month = 10; month <= 12; ++month)
            FillDays(1930, month, 31);
        // Gives each month 30 days first; the lines below add day 31 where there is one. April,
        // June and September keep an empty day 31, which MarkNoSuchDays must account for before
        // they can show as complete.
        for (std::int32_t month = 1; month <= 9; ++month)
            FillDays(1931, month, 30);
        FillDays(1931, 1, 31);
        FillDays(1931, 3, 31);
        FillDays(1931, 5, 31);
        FillDays(1931, 7, 31);
        FillDays(1931, 8, 31);
        grid.At(1931, 2, 29) = MissingValue; // The calendar lacks it: 28 days complete 1931.
        grid.At(1931, 2, 30) = MissingValue;
        MarkNoSuchDays(grid, 1930, 1931);
        WriteMonthTable(output, grid, flags, 1930, 1931);
        EXPECT_EQ(Written(),
            TableHead
                + "  1930   X X X X X X X X X . . .\r\n"
                  "  1931   . . . . . . . . . X X X\r\n"
                + TableFoot);
    }

    TEST_F(MonthTableTest, NoRowsWhenTheLastYearIsBeforeTheFirst)
    {
        WriteMonthTable(output, grid, flags, 1931, 1930);
        EXPECT_EQ(Written(), TableHead + TableFoot);
    }

    // A range from 0 to 0 would hold one year if taken literally, but stands for a record without
    // data and must print no row.
    TEST_F(MonthTableTest, NoRowsForTheEmptyRecord)
    {
        WriteMonthTable(output, grid, flags, 0, 0);
        EXPECT_EQ(Written(), TableHead + TableFoot);
    }

    TEST_F(MonthTableTest, AYearWithoutDataShowsTwelveIncompleteMonths)
    {
        for (std::int32_t month = 1; month <= 12; ++month) {
            FillDays(1900, month, 31);
            FillDays(1902, month, 31);
        }
        // Also marks the impossible dates of 1901, a year with no values. Those marks alone must
        // not make any of its months complete.
        MarkNoSuchDays(grid, 1900, 1902);
        WriteMonthTable(output, grid, flags, 1900, 1902);
        EXPECT_EQ(Written(),
            TableHead
                + "  1900   . . . . . . . . . . . .\r\n"
                  "  1901   X X X X X X X X X X X X\r\n"
                  "  1902   . . . . . . . . . . . .\r\n"
                + TableFoot);
    }

    TEST_F(MonthTableTest, SetMonthFlagsCountsMissingAndNotANumberAsNoValue)
    {
        // Zero, infinity and -999.0001 all count as values, and a day marked NoSuchDay does not
        // spoil its month. Only MissingValue and NaN among these rows do.
        const std::pair<float, char> rows[] = {
            { 0.0f, CompleteMonth },
            { NoSuchDay, CompleteMonth },
            { std::numeric_limits<float>::infinity(), CompleteMonth },
            { -999.0001f, CompleteMonth },
            { MissingValue, IncompleteMonth },
            { std::numeric_limits<float>::quiet_NaN(), IncompleteMonth },
        };
        for (auto [value, flag] : rows) {
            SCOPED_TRACE(value);
            // Refills the whole year so that the value tried in the round before is gone.
            for (std::int32_t month = 1; month <= 12; ++month)
                FillDays(1950, month, 31);
            // MarkNoSuchDays is not called here, so the flag depends on the content of all 31
            // cells, even for June. This one cell decides the month, and the checks on May and
            // July show that it affects no neighbour.
            grid.At(1950, 6, 31) = value;
            SetMonthFlags(grid, flags, 1950);
            EXPECT_EQ(flags.At(1950, 6), flag);
            EXPECT_EQ(flags.At(1950, 5), CompleteMonth);
            EXPECT_EQ(flags.At(1950, 7), CompleteMonth);
        }
    }

} // namespace
} // namespace tirval
