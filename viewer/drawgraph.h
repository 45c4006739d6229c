#pragma once

// Draws the whole graph over the picture on display: the range file, the user
// units, the axes, the polyline in file order, the ticks and their labels.

#include <cstdint>

void drawgraph(const float* xdata, const float* ydata, const std::int32_t& npoints);

// Everything drawgraph does after it has read the range file: the user units
// fitted to the axis range with a margin of a tenth of each span, the axes,
// the polyline and the ticks. Nothing is read and nothing is kept.
void drawgraphinrange(const float* xdata, const float* ydata, const std::int32_t& npoints, const float& xmax,
    const float& ymin, const float& ymax);
