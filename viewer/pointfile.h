#pragma once

// The point set and the point file it is loaded from.

#include <cstdint>

#include "textfield.h"

inline constexpr int maxpoints = 60;

extern std::int32_t npoints;
extern float xdata[maxpoints];
extern float ydata[maxpoints];
extern textfield<255> filename;

// Opens `filename` (trailing blanks dropped) as an existing file, reads the
// count into npoints and then that many x y pairs into xdata and ydata, and
// closes it. Any failure ends the viewer through viewerfailure.
void loadpoints();
