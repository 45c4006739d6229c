#include "lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace kit {

namespace {

// End pixels up to this far from the image are stepped exactly in 64-bit
// integers. Points beyond it are first brought onto a box of guardbox pixels
// around the image; the picture cannot tell the difference, as the line's
// direction at that distance is the same to far below a pixel.
constexpr double exactlimit = 0x1p50;
constexpr double guardbox = 0x1p40;

// Liang-Barsky: cuts the segment to the square -guardbox..guardbox on both
// axes. False when no part of it lies inside.
bool cuttoguard(double& x0, double& y0, double& x1, double& y1)
{
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double t0 = 0.0;
    double t1 = 1.0;
    auto edge = [&](double p, double q) {
        // p is the rate at which the segment leaves through this edge, q how
        // far inside it starts.
        if (p == 0.0)
            return q >= 0.0;
        const double t = q / p;
        if (p < 0.0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, x0 + guardbox) || !edge(dx, guardbox - x0) || !edge(-dy, y0 + guardbox) ||
        !edge(dy, guardbox - y0))
        return false;
    const double nx0 = x0 + t0 * dx;
    const double ny0 = y0 + t0 * dy;
    const double nx1 = x0 + t1 * dx;
    const double ny1 = y0 + t1 * dy;
    x0 = nx0;
    y0 = ny0;
    x1 = nx1;
    y1 = ny1;
    return true;
}

class Raster {
public:
    explicit Raster(QImage& image)
        : m_bits(image.bits())
        , m_stride(image.bytesPerLine())
        , m_width(image.width())
        , m_height(image.height())
    {
    }

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Column c and row u counted up from the bottom edge; both in range.
    void plot(std::int64_t c, std::int64_t u)
    {
        auto* line = reinterpret_cast<QRgb*>(m_bits + (m_height - 1 - u) * m_stride);
        line[c] = qRgb(0, 0, 0);
    }

private:
    uchar* m_bits;
    qsizetype m_stride;
    int m_width;
    int m_height;
};

// Steps along the major axis from end pixel (a0, b0) to (a1, b1), where
// |a1 - a0| >= |b1 - b0|, and hands every pixel whose major coordinate lies
// in 0..majorsize-1 and whose minor one in 0..minorsize-1 to plot(a, b). The
// minor coordinate at a is b0 + (a - a0) (b1 - b0) / (a1 - a0) rounded half
// up, taken exactly; so the pixels do not depend on the direction of the
// line, nor on how much of it lies outside.
template <typename Plot>
void stepline(std::int64_t a0, std::int64_t b0, std::int64_t a1, std::int64_t b1, std::int64_t majorsize,
              std::int64_t minorsize, Plot plot)
{
    if (a1 < a0) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    const std::int64_t da = a1 - a0;
    const std::int64_t db = b1 - b0;
    const std::int64_t first = std::max<std::int64_t>(a0, 0);
    const std::int64_t last = std::min<std::int64_t>(a1, majorsize - 1);
    if (first > last)
        return;
    if (da == 0) {
        if (b0 >= 0 && b0 < minorsize)
            plot(a0, b0);
        return;
    }
    // b(a) = b0 + floor((2 (a - a0) db + da) / (2 da)); q and rem hold that
    // quotient and its remainder, which stepping a by one moves by 2 db.
    const std::int64_t twoda = 2 * da;
    const __int128 numerator = static_cast<__int128>(2) * (first - a0) * db + da;
    __int128 q128 = numerator / twoda;
    __int128 r128 = numerator % twoda;
    if (r128 < 0) {
        r128 += twoda;
        --q128;
    }
    std::int64_t b = b0 + static_cast<std::int64_t>(q128);
    std::int64_t rem = static_cast<std::int64_t>(r128);
    const std::int64_t twodb = 2 * db;
    for (std::int64_t a = first;; ++a) {
        if (b >= 0 && b < minorsize)
            plot(a, b);
        if (a == last)
            break;
        rem += twodb;
        if (rem >= twoda) {
            rem -= twoda;
            ++b;
        } else if (rem < 0) {
            rem += twoda;
            --b;
        }
    }
}

} // namespace

void drawline(QImage& image, double x0, double y0, double x1, double y1)
{
    if (image.isNull())
        return;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    const auto far = [](double v) { return !(std::fabs(v) <= exactlimit); };
    if (far(x0) || far(y0) || far(x1) || far(y1)) {
        if (!cuttoguard(x0, y0, x1, y1))
            return;
    }
    const auto c0 = static_cast<std::int64_t>(std::trunc(x0));
    const auto u0 = static_cast<std::int64_t>(std::trunc(y0));
    const auto c1 = static_cast<std::int64_t>(std::trunc(x1));
    const auto u1 = static_cast<std::int64_t>(std::trunc(y1));

    Raster raster(image);
    const std::int64_t w = raster.width();
    const std::int64_t h = raster.height();
    const std::int64_t dc = c1 > c0 ? c1 - c0 : c0 - c1;
    const std::int64_t du = u1 > u0 ? u1 - u0 : u0 - u1;
    if (dc >= du)
        stepline(c0, u0, c1, u1, w, h, [&](std::int64_t c, std::int64_t u) { raster.plot(c, u); });
    else
        stepline(u0, c0, u1, c1, h, w, [&](std::int64_t u, std::int64_t c) { raster.plot(c, u); });
}

} // namespace kit
