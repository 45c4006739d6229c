#include "ticks.h"

#include "kit.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

// Held for the whole run like the viewer's other variables; each is set
// before it is used.
std::int32_t tickvalue = 0;
char ticklabel[3] = { ' ', ' ', ' ' };

constexpr std::int32_t xstep = 5;
constexpr std::int32_t ystep = 1;
constexpr float ticklength = 0.025f;
constexpr float labeldistance = 0.06f;
constexpr float yaxisx = 0.0f;

// The range value cut toward zero to a 32-bit whole number. A value outside
// that range, or one that is not a number, has no such cut, and its axis gets
// no ticks.
std::optional<std::int32_t> ticklimit(float value)
{
    const double v = value;
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The label of the tick value: the value right-justified in three columns,
// from its first character that shows to its end.
std::string_view formatlabel()
{
    integertostring(tickvalue, ticklabel, "(I3)");
    const std::int32_t j = ilocatechar({ ticklabel, sizeof ticklabel });
    if (j < 1)
        return {};
    return { ticklabel + (j - 1), sizeof ticklabel - static_cast<std::size_t>(j - 1) };
}

void drawxticks(const float& xmax, const float& ymin, const double& yspan)
{
    const std::optional<std::int32_t> nx = ticklimit(xmax);
    igrcharjustify("C");
    // The count is fixed before the first tick; in 64 bits it cannot overflow
    // even at the top of the 32-bit range.
    const std::int64_t count = nx ? (static_cast<std::int64_t>(*nx) + xstep) / xstep : 0;
    if (count <= 0)
        return;
    const float tickendy
        = static_cast<float>(static_cast<double>(ymin) - static_cast<double>(ticklength) * yspan);
    const float labely
        = static_cast<float>(static_cast<double>(ymin) - static_cast<double>(labeldistance) * yspan);
    tickvalue = 0;
    for (std::int64_t k = 0; k < count; ++k) {
        const float x = static_cast<float>(tickvalue);
        igrmoveto(x, ymin);
        igrlineto(x, tickendy);
        igrcharout(x, labely, formatlabel());
        // Stepped only while another tick follows, so the value never passes
        // the largest tick.
        if (k + 1 < count)
            tickvalue += xstep;
    }
}

void drawyticks(const float& xmax, const float& ymax)
{
    const std::optional<std::int32_t> ny = ticklimit(ymax);
    igrcharjustify("C");
    const std::int64_t count = ny ? static_cast<std::int64_t>(*ny) / ystep + 1 : 0;
    if (count <= 0)
        return;
    const float tickendx = static_cast<float>(-(static_cast<double>(ticklength) * static_cast<double>(xmax)));
    const float labelx
        = static_cast<float>(-(static_cast<double>(labeldistance) * static_cast<double>(xmax)));
    tickvalue = 0;
    for (std::int64_t k = 0; k < count; ++k) {
        const float y = static_cast<float>(tickvalue);
        igrmoveto(yaxisx, y);
        igrlineto(tickendx, y);
        igrcharout(labelx, y, formatlabel());
        if (k + 1 < count)
            tickvalue += ystep;
    }
}

} // namespace

void drawticks(const float& xmax, const float& ymin, const float& ymax, const double& yspan)
{
    drawxticks(xmax, ymin, yspan);
    drawyticks(xmax, ymax);
}
