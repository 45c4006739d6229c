#pragma once

#include <cstdint>

#include "daily_value_grid.h"
#include "output_file.h"
#include "text_field.h"

namespace tirval {

// Lines 1 to 4 of the output file: the banner and the input file name, all
// 16 characters of it.
void WriteBannerBlock(OutputFile& output, const TextField<16>& inputFileName);

// The first-year and last-year lines, with the two values as given.
void WriteYearRangeLines(OutputFile& output, std::int32_t firstYear, std::int32_t lastYear);

// Sets the twelve month flags of one year: a month is incomplete when any of
// its 31 slots holds MissingValue or is not a number.
void SetMonthFlags(const DailyValueGrid& grid, MonthFlagTable& flags, std::int32_t year);

// The headings, one row of month flags for each year from first to last
// (none when last is before first, none for a year without a slot), and the
// legend.
void WriteMonthTable(OutputFile& output, const DailyValueGrid& grid, MonthFlagTable& flags,
    std::int32_t firstYear, std::int32_t lastYear);

} // namespace tirval
