#pragma once

#include <string_view>

namespace tirval {

// The daily-values file, opened for reading alone: a missing file is
// reported, never created.
struct InputFile {
    int fd = -1;
    std::string_view name;
};

// Opens the file named by name (already without its leading and trailing
// blanks) or ends the run with the open's failure.
void OpenInputFile(InputFile& file, std::string_view name);

// Closes the input file; ends the run on a failed close.
void CloseInputFile(InputFile& file);

} // namespace tirval
