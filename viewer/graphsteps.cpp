#include "drawgraph.h"

#include "kit.h"
#include "pointfile.h"
#include "ticks.h"

#include <algorithm>

namespace {

// The margin fraction is the single-precision value nearest to a tenth,
// taken as it is stored; the limits then come out one step above what
// single-precision arithmetic throughout would give for some ranges.
constexpr float margin = 0.1f;
constexpr float zero = 0.0f;

} // namespace

void drawgraphinrange(const float* xdata, const float* ydata, const std::int32_t& npoints, const float& xmax,
    const float& ymin, const float& ymax)
{
    // Every product and difference at double precision on the single-precision
    // values, and each limit rounded to single precision once.
    const double p = static_cast<double>(xmax) * static_cast<double>(margin);
    const float left = static_cast<float>(-p);
    const float right = static_cast<float>(static_cast<double>(xmax) + p);
    const double yspan = static_cast<double>(ymax) - static_cast<double>(ymin);
    const double q = yspan * static_cast<double>(margin);
    const float bottom = static_cast<float>(static_cast<double>(ymin) - q);
    const float top = static_cast<float>(static_cast<double>(ymax) + q);
    igrunits(left, bottom, right, top);

    // The y axis from its top down to the corner, then the x axis along ymin.
    igrmoveto(zero, ymax);
    igrlineto(zero, ymin);
    igrlineto(xmax, ymin);

    // The move is made whatever the count; with fewer than two points no line
    // follows it. The point set never holds more than its arrays.
    igrmoveto(xdata[0], ydata[0]);
    const std::int32_t count = std::min<std::int32_t>(npoints, maxpoints);
    for (std::int32_t i = 1; i < count; ++i)
        igrlineto(xdata[i], ydata[i]);

    drawticks(xmax, ymin, ymax, yspan);
}
