#pragma once

#include <cstdint>
#include <string_view>

#include "failure.h"
#include "text_field.h"

namespace tirval {

// Only the first DataLineLength characters of a data line count.
inline constexpr std::size_t DataLineLength = 180;
using DataLine = TextField<DataLineLength>;

// The six fields of one data line. An empty field leaves its member as it
// was, so the members keep what an earlier line gave them.
struct DataLineFields {
    TextField<5> agency;
    TextField<15> site;
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    float value = 0.0f;
};

// Which fields the line itself gave (the others were empty).
enum FieldGiven : unsigned {
    AgencyGiven = 1u << 0,
    SiteGiven = 1u << 1,
    YearGiven = 1u << 2,
    MonthGiven = 1u << 3,
    DayGiven = 1u << 4,
    ValueGiven = 1u << 5,
};

enum class ParseOutcome {
    Read, // All six fields are done.
    RanOut, // The line ended before its sixth field.
    Failed, // A field could not be read; see failure.
};

struct ParseResult {
    ParseOutcome outcome;
    Failure failure = Failure::SyntaxError;
    unsigned given = 0; // FieldGiven bits.
};

// Every tab and every minus sign of the line becomes a comma, so both
// separate fields. Only the first length characters can hold either: the
// rest of the field is blanks.
void NormaliseDataLine(DataLine& line, std::size_t length = DataLineLength);

// Reads the six fields of a normalised data line, setting each member of
// fields as its field is read. Never looks past the sixth field.
ParseResult ParseDataLine(const DataLine& line, DataLineFields& fields);

} // namespace tirval
