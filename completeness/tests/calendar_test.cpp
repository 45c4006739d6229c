/*
 * Checks which years count as leap years and which day slots of a grid MarkNoSuchDays overwrites.
 * The fixture writes 5 to every slot of 1899 to 1901 and leaves later years as Clear left them, so
 * a marked slot, an untouched value and a missing value can be told apart. The cases then look
 * inside the range, just outside it, and at ranges that are reversed or reach years without slots.
 */
#include <gtest/gtest.h>

#include "calendar.h"

namespace tirval {
namespace {

    TEST(IsLeapYear, EveryYearDivisibleByFourCenturiesIncluded)
    {
        // The negative rows matter because % keeps the sign in C++: -1 % 4 is -1, not 3, so a rule
        // that looks for a remainder of 1, 2 or 3 would fail them.
        const std::pair<std::int32_t, bool> rows[] = {
            { 1900, true },
            { 2000, true },
            { 1904, true },
            { 2040, true },
            { 1891, false },
            { 1901, false },
            { 1902, false },
            { 1903, false },
            { 0, true },
            { -4, true },
            { -1, false },
            { -2, false },
            { -3, false },
        };
        for (auto [year, leap] : rows)
            EXPECT_EQ(IsLeapYear(year), leap) << year;
    }

    class MarkNoSuchDaysTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            grid.Clear();
            // Values on every day of 1899 to 1901 show which slots are marked.
            for (std::int32_t year = 1899; year <= 1901; ++year)
                for (std::int32_t month = 1; month <= 12; ++month)
                    for (std::int32_t day = 1; day <= 31; ++day)
                        grid.At(year, month, day) = 5.0f;
        }
        DailyValueGrid grid;
    };

    TEST_F(MarkNoSuchDaysTest, MarksTheDaysTheCalendarLacksInEveryYearOfTheRange)
    {
        MarkNoSuchDays(grid, 1900, 1901);
        for (std::int32_t year : { 1900, 1901 }) {
            for (std::int32_t month = 1; month <= 12; ++month) {
                for (std::int32_t day = 1; day <= 31; ++day) {
                    // This makes six slots in 1900 and seven in 1901.
                    bool lacking = (month == 2 && day >= 30) || (month == 2 && day == 29 && year == 1901)
                        || (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11));
                    EXPECT_EQ(grid.At(year, month, day), lacking ? NoSuchDay : 5.0f)
                        << year << "-" << month << "-" << day;
                }
            }
        }
        EXPECT_EQ(grid.At(1899, 2, 30), 5.0f); // Outside the range.
        // SetUp does not fill 1902, so a range running one year too far would show NoSuchDay here.
        EXPECT_EQ(grid.At(1902, 2, 30), MissingValue);
    }

    TEST_F(MarkNoSuchDaysTest, MarksMissingSlotsToo)
    {
        MarkNoSuchDays(grid, 1902, 1902);
        EXPECT_EQ(grid.At(1902, 2, 29), NoSuchDay);
        EXPECT_EQ(grid.At(1902, 11, 31), NoSuchDay);
        EXPECT_EQ(grid.At(1902, 12, 31), MissingValue);
    }

    TEST_F(MarkNoSuchDaysTest, DoesNothingWhenTheLastYearIsBeforeTheFirst)
    {
        MarkNoSuchDays(grid, 1901, 1899);
        EXPECT_EQ(grid.At(1900, 2, 30), 5.0f);
        EXPECT_EQ(grid.At(1901, 4, 31), 5.0f);
    }

    // The number of slots whose value differs between the two grids.
    int ChangedSlots(const DailyValueGrid& before, const DailyValueGrid& after)
    {
        int changed = 0;
        // The loops cover the years that have slots, BaseYear itself excluded. A changed slot adds
        // one through the comparison's bool, which counts rightly only while neither marker is a
        // NaN, as a NaN differs from itself.
        for (std::int32_t year = BaseYear + 1; year <= BaseYear + MaxYears; ++year)
            for (std::int32_t month = 1; month <= MonthsPerYear; ++month)
                for (std::int32_t day = 1; day <= SlotsPerMonth; ++day)
                    changed += before.At(year, month, day) != after.At(year, month, day);
        return changed;
    }

    TEST_F(MarkNoSuchDaysTest, PassesOverYearsWithoutSlots)
    {
        const DailyValueGrid before = grid;
        MarkNoSuchDays(grid, 0, 0);
        EXPECT_EQ(ChangedSlots(before, grid), 0);
        MarkNoSuchDays(grid, -5, BaseYear);
        MarkNoSuchDays(grid, BaseYear + MaxYears + 1, BaseYear + MaxYears + 9);
        EXPECT_EQ(ChangedSlots(before, grid), 0);
        // The six are February 30 and 31, and the 31st of April, June, September and November.
        MarkNoSuchDays(grid, 2040, 2041);
        // 2040, a leap year, has six days the calendar lacks; 2041 has no slots.
        EXPECT_EQ(ChangedSlots(before, grid), 6);
        EXPECT_EQ(grid.At(2040, 2, 30), NoSuchDay);
        EXPECT_EQ(grid.At(2040, 2, 29), MissingValue); // 2040 is a leap year.
    }

} // namespace
} // namespace tirval
