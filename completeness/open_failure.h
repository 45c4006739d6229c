#pragma once

#include <cstddef>
#include <string_view>
#include <sys/types.h>

#include "failure.h"

namespace tirval {

// The failure that stands for a reason (an errno value) the system gives
// for refusing an open.
Failure OpenFailureOf(int error);

inline constexpr std::size_t MaxSystemNameLength = 4096;
using SystemName = char[MaxSystemNameLength + 1];

// Checks a name before it goes to the system and copies it, NUL-terminated,
// into buffer; ends the run when the name cannot name a file. A NUL byte in
// the name would silently cut it, so such a name is a name error; an empty
// name names no file.
void ToSystemName(std::string_view name, SystemName& buffer);

// Opens name as open(2) does, but never on descriptors 0 to 2. With a
// standard stream closed at start, the lowest free descriptor would be that
// stream's, and the console would then read or write the file in its place.
// Returns -1 with errno set when the open fails.
int OpenAboveStandardStreams(const char* name, int flags, mode_t mode = 0);

} // namespace tirval
