#pragma once

#include <cstdint>

#include "daily_value_grid.h"
#include "input_file.h"
#include "text_field.h"

namespace tirval {

// The calendar years of the first and of the last stored data line (not a
// minimum and a maximum). Both are 0 when no line was stored.
struct RecordYears {
    std::int32_t first = 0;
    std::int32_t last = 0;
    bool empty = true;
};

// Opens the daily-values file named by the input file name, reads its data
// lines into grid and yields the first and last year. The file stays open
// in input. Every failure ends the run.
RecordYears ReadDailyValuesFile(const TextField<16>& inputFileName, InputFile& input, DailyValueGrid& grid);

} // namespace tirval
