#pragma once

#include <string_view>

#include "data_line.h"

namespace tirval {

// Reads a data line of the shape nearly every line has, straight from the
// line as the file holds it (tabs and minus signs not yet commas, at most
// DataLineLength characters): two texts, a whole year, month and day, and a
// plain decimal value or an empty value field, each ending at a tab, comma
// or minus sign. Gives exactly what NormaliseDataLine and ParseDataLine give
// for such a line. Returns false, leaving fields as they were, for a line of
// any other shape: the general path must read that one.
bool ReadUsualDataLine(std::string_view line, DataLineFields& fields, ParseResult& result);

} // namespace tirval
