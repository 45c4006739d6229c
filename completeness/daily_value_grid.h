#pragma once

#include <cstdint>

namespace tirval {

// The year slot of the grid is the calendar year minus BaseYear, so the
// grid holds the years BaseYear + 1 to BaseYear + MaxYears.
inline constexpr std::int32_t BaseYear = 1890;
inline constexpr std::int32_t MaxYears = 150;
inline constexpr std::int32_t MonthsPerYear = 12;
inline constexpr std::int32_t SlotsPerMonth = 31;

// A day without a value.
inline constexpr float MissingValue = -999.0f;
// A day that the calendar does not have; it never makes a month incomplete.
inline constexpr float NoSuchDay = -9999.0f;

inline constexpr char CompleteMonth = '.';
inline constexpr char IncompleteMonth = 'X';

// True when the year has a slot in the grid.
constexpr bool HasYearSlot(std::int32_t year) { return year > BaseYear && year <= BaseYear + MaxYears; }

// Daily values, one slot per year slot, month and day of month (1 to 31
// whatever the calendar says).
struct DailyValueGrid {
    float values[MaxYears][MonthsPerYear][SlotsPerMonth];

    // The slot of a date; the caller makes sure that the date has one.
    float& At(std::int32_t year, std::int32_t month, std::int32_t day)
    {
        return values[year - BaseYear - 1][month - 1][day - 1];
    }
    float At(std::int32_t year, std::int32_t month, std::int32_t day) const
    {
        return values[year - BaseYear - 1][month - 1][day - 1];
    }

    // Gives every slot MissingValue.
    void Clear();
};

// One flag per year slot and month: CompleteMonth or IncompleteMonth.
struct MonthFlagTable {
    char flags[MaxYears][MonthsPerYear];

    char& At(std::int32_t year, std::int32_t month) { return flags[year - BaseYear - 1][month - 1]; }
    char At(std::int32_t year, std::int32_t month) const { return flags[year - BaseYear - 1][month - 1]; }
};

} // namespace tirval
