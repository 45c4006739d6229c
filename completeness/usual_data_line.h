#pragma once

#include <cstdint>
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

    // The characters after a line that ReadPadded may load: they must be
    // readable, and may hold anything.
    static constexpr std::size_t Padding = 8;

    // Read, with exactly its results, for a line followed by at least
    // Padding readable characters, which lets it load several at a time.
    bool ReadPadded(std::string_view line, DataLineFields& fields, ParseResult& result);

    // The least data ReadInBuffer reads a line from: more than the kept start,
    // the longest date, value and the character after it take together, and
    // less than any buffer a line is read from.
    static constexpr std::size_t InBufferMinimum = 128;

    // Read for the line that data starts with, where data is buffered file
    // content of at least InBufferMinimum characters, followed by Padding
    // readable ones, with the line's line feed anywhere in it or beyond:
    // takes only a line that starts with the kept start and has its line
    // feed in data, sets lineFeed to that, and gives what Read gives for the
    // line before it (less a carriage return right before it). The fields
    // come first, so the line's end is looked for only behind its value.
    bool ReadInBuffer(std::string_view data, DataLineFields& fields, ParseResult& result, const char*& lineFeed);

private:
    // Where the text comes from: a line alone, a line followed by padding,
    // or the buffer with the line's end still to find.
    enum Source { Plain, Padded, InBuffer };

    // Read, ReadPadded and ReadInBuffer, which sets *lineFeed.
    template <Source From>
    bool ReadLine(std::string_view line, DataLineFields& fields, ParseResult& result, const char** lineFeed);

    // The longest start up to the date that is kept: the five and fifteen
    // characters of the two fields and more than enough for the separators.
    static constexpr std::size_t MaxStart = 32;

    // Reads the two texts and their separators, and keeps what they give;
    // false when the line has another shape or a start too long to keep.
    bool ReadStart(std::string_view line);

    // True when line starts with the kept start.
    bool HasKeptStart(std::string_view line) const;

    // HasKeptStart for a line followed by at least Padding readable characters.
    bool HasKeptStartPadded(std::string_view line) const;

    // HasKeptStart for data of at least MaxStart characters.
    bool HasKeptStartInBuffer(std::string_view data) const;

    char start_[MaxStart] {};
    std::size_t startLength_ = 0; // 0 while nothing is kept.
    std::uint64_t startMask_[MaxStart / 8] {}; // All ones on the characters of the kept start.
    TextField<5> agency_;
    TextField<15> site_;
};

} // namespace tirval
