#pragma once

#include <string_view>

#include "line_reader.h"
#include "text_field.h"

namespace tirval {

// Writes one console line: a blank, the text as stored, a carriage return
// and a line feed, all at once, so that the line stands on the console
// before the program goes on.
void WriteConsoleLine(std::string_view text);

// Reads one typed line from standard input into field: its first N
// characters, padded with blanks. Ends the run when standard input ends
// before a line.
void ReadTypedLine(LineReader& console, char* field, std::size_t size);

template <std::size_t N> void ReadTypedLine(LineReader& console, TextField<N>& field)
{
    ReadTypedLine(console, field.chars.data(), N);
}

} // namespace tirval
