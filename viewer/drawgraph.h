#pragma once

// Draws the whole graph over the picture on display: the range file, the user
// units, the axes, the polyline in file order, the ticks and their labels.

#include <cstdint>

void drawgraph(const float* xdata, const float* ydata, const std::int32_t& npoints);
