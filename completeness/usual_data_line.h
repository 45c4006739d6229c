#pragma once

#include <string_view>

#include "data_line.h"

namespace tirval {

// Reads data lines of the shape nearly every line has, straight from the
// line as the file holds it (tabs and minus signs not yet commas, at most
// DataLineLength characters): two texts, a whole year, month and day, and a
// plain decimal value or an empty value field, each ending at a tab, comma
// or minus sign. It gives exactly what NormaliseDataLine and ParseDataLine
// give for such a line, and declines every other line, which the general
// path must then read.
//
// Lines of one site follow each other by the thousand, so the reader keeps
// the start of the last line it read up to the date, with the two text
// fields it gave, and takes them over whenever a line starts the same way.
class UsualLineReader {
public:
    // Reads line into fields and result; false, leaving both as they were,
    // for a line of any other shape.
    bool Read(std::string_view line, DataLineFields& fields, ParseResult& result);

private:
    // The longest start up to the date that is kept: the five and fifteen
    // characters of the two fields and more than enough for the separators.
    static constexpr std::size_t MaxStart = 32;

    // Reads the two texts and their separators, and keeps what they give;
    // false when the line has another shape or a start too long to keep.
    bool ReadStart(std::string_view line);

    // True when line starts with the kept start.
    bool HasKeptStart(std::string_view line) const;

    char start_[MaxStart] {};
    std::size_t startLength_ = 0; // 0 while nothing is kept.
    TextField<5> agency_;
    TextField<15> site_;
};

} // namespace tirval
