// drawgraph's steps after the range file, on arbitrary axis ranges and
// points: the user units with their margin, the axes, the polyline through
// up to 60 points (and a count of any value) and the ticks with their labels,
// on pictures of a few dozen pixels or none. Ranges whose cut to a whole
// number fits 32 bits draw one tick per unit or per five, as many as they
// ask for; to keep each input short, such a range is held to a few thousand
// ticks, while values beyond the 32-bit range, infinities and NaN, which must
// draw no ticks along their axis, are given as they come. Promises checked:
// no crash, no undefined behaviour (a cut of a float that no 32-bit integer
// holds is one, and the sanitizer stops at it), no hang, and only white and
// black in the picture.

#include <fuzzer/FuzzedDataProvider.h>

#include <QGuiApplication>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "drawgraph.h"
#include "qt_support.h"
#include "picture.h"
#include "pointfile.h"

namespace {

using fuzzsupport::check;

constexpr int maxside = 64;
constexpr double maxticks = 3000.0;
const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);

constexpr float inf = std::numeric_limits<float>::infinity();
const std::array<float, 18> specialvalues = { 0.0f, -0.0f, 1.0f, -1.0f, -0.5f, 4.99f, 5.0f, 50.0f, 10.0f, 1e30f,
    -1e30f, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(), inf, -inf,
    std::numeric_limits<float>::quiet_NaN(), 2147483648.0f, -2147483904.0f };

float takevalue(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return in.PickValueInArray(specialvalues);
    case 1:
        return in.ConsumeFloatingPointInRange(-1000.0f, 1000.0f);
    default: {
        const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    }
}

// A range value whose cut fits 32 bits asks for about value / step ticks.
bool fewticks(float value, double step)
{
    const double v = value;
    const bool fits = v > -2147483649.0 && v < 2147483648.0;
    return !fits || v / step < maxticks;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::startgui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    kit::Picture& picture = kit::activePicture();
    picture.resize(in.ConsumeIntegralInRange(0, maxside), in.ConsumeIntegralInRange(0, maxside));

    const float xmax = takevalue(in);
    const float ymin = takevalue(in);
    const float ymax = takevalue(in);
    if (!fewticks(xmax, 5.0) || !fewticks(ymax, 1.0))
        return 0;
    float x[maxpoints], y[maxpoints];
    for (int i = 0; i < maxpoints; ++i) {
        x[i] = takevalue(in);
        y[i] = takevalue(in);
    }
    const std::int32_t count = in.ConsumeIntegral<std::int32_t>();
    drawgraphinrange(x, y, count, xmax, ymin, ymax);

    const QImage& image = picture.image();
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column) {
            const QRgb p = image.pixel(column, row) | 0xff000000u;
            check(p == white || p == black, "the graph holds only white and black");
        }
    return 0;
}
