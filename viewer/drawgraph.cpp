#include "drawgraph.h"

#include "rangefile.h"

namespace {

// The axis range lives for the whole run: a read that finds an empty value
// leaves the value of the previous draw in place.
float xmax = 0.0f;
float ymin = 0.0f;
float ymax = 0.0f;

} // namespace

void drawgraph(const float* xdata, const float* ydata, const std::int32_t& npoints)
{
    // A failure of the range file ends the viewer here, before anything of
    // this draw reaches the picture.
    readranges(xmax, ymin, ymax);
    drawgraphinrange(xdata, ydata, npoints, xmax, ymin, ymax);
}
