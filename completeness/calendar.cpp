#include "calendar.h"

#include <cmath>
#include <initializer_list>

namespace tirval {

bool IsLeapYear(std::int32_t year)
{
    // A quarter of the year against its whole part: for a whole year the
    // difference is 0, 0.25, 0.5 or 0.75, so the tolerance only absorbs
    // rounding and the test is exactly divisibility by 4.
    float quarter = static_cast<float>(year) / 4.0f;
    float whole = std::trunc(quarter);
    return std::fabs(quarter - whole) <= 0.1f;
}

void MarkNoSuchDays(DailyValueGrid& grid, std::int32_t firstYear, std::int32_t lastYear)
{
    for (std::int32_t year = firstYear; year <= lastYear; ++year) {
        if (!HasYearSlot(year))
            continue;
        grid.At(year, 2, 30) = NoSuchDay;
        grid.At(year, 2, 31) = NoSuchDay;
        if (!IsLeapYear(year))
            grid.At(year, 2, 29) = NoSuchDay;
        for (std::int32_t month : { 4, 6, 9, 11 })
            grid.At(year, month, 31) = NoSuchDay;
    }
}

} // namespace tirval
