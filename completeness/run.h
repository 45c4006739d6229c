#pragma once

namespace tirval {

// The whole program: the console dialogue, the reading of the daily-values
// file and the output file, in one fixed order of steps. Ends the process,
// with exit status 0 or through EndRunOnFailure.
[[noreturn]] void RunCompletenessTable();

} // namespace tirval
