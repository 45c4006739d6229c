#include "lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace kit {

namespace {

    // End pixels up to this far from the image are stepped exactly in 64-bit
    // integers. A point beyond it is first moved along the line to a point within
    // it; every part of the line that lies within guardbox of the image is kept.
    constexpr double exactlimit = 0x1p40;
    constexpr double guardbox = 0x1p32;

    struct Point {
        double x;
        double y;
    };

    bool isfar(Point p) { return !(std::fabs(p.x) <= exactlimit && std::fabs(p.y) <= exactlimit); }

    // The sides of the guard box that a point lies beyond, one bit each.
    unsigned outside(Point p)
    {
        return (p.x < -guardbox ? 1u : 0u) | (p.x > guardbox ? 2u : 0u) | (p.y < -guardbox ? 4u : 0u)
            | (p.y > guardbox ? 8u : 0u);
    }

    // Each midpoint is rounded once, relative to its own size; so the points that
    // the halving finds near the image lie on the line to well below a pixel, even
    // when both ends are 1e30 away. A point computed as the end plus a fraction of
    // the difference would be off by the ends' rounding, which there is far more
    // than the image.
    Point midpoint(Point a, Point b) { return { a.x * 0.5 + b.x * 0.5, a.y * 0.5 + b.y * 0.5 }; }

    // Moves the far end `end` along the segment toward `other` until it lies
    // within exactlimit, dropping only parts that lie wholly beyond one side of
    // the guard box. The kept part of the segment then still holds all of it
    // that reaches the box. A far end lies beyond a side that the points kept as
    // `toward` never lie beyond, so the bracket cannot shrink below the distance
    // between exactlimit and guardbox; halving it brings the end near within
    // about as many steps as a double has exponents.
    bool bringnear(Point& end, Point other)
    {
        Point toward = other;
        for (int step = 0; step < 4096; ++step) {
            if (!isfar(end))
                return true;
            const Point m = midpoint(end, toward);
            if (outside(end) & outside(m))
                end = m;
            else
                toward = m;
        }
        return false;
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
    Point a { x0, y0 };
    Point b { x1, y1 };
    if (isfar(a) || isfar(b)) {
        if (outside(a) & outside(b))
            return;
        if (!bringnear(a, b) || !bringnear(b, a))
            return;
        x0 = a.x;
        y0 = a.y;
        x1 = b.x;
        y1 = b.y;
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
