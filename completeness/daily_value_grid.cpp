/*
 * Clears the three-dimensional grid as one run of 55800 floats.
 */
#include "daily_value_grid.h"

#include <algorithm>

namespace tirval {

void DailyValueGrid::Clear()
{
    std::fill_n(&values[0][0][0], MaxYears * MonthsPerYear * SlotsPerMonth, MissingValue);
}

} // namespace tirval
