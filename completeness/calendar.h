#pragma once

#include <cstdint>

#include "daily_value_grid.h"

namespace tirval {

// Every year divisible by 4 is a leap year, century years included.
bool IsLeapYear(std::int32_t year);

// Sets the slots of the days the calendar does not have (30 and 31
// February, 29 February outside leap years, the 31st of April, June,
// September and November) to NoSuchDay for every year from first to last,
// whatever they held. Years without a slot in the grid are passed over.
void MarkNoSuchDays(DailyValueGrid& grid, std::int32_t firstYear, std::int32_t lastYear);

} // namespace tirval
