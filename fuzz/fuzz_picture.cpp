// The kit's picture under arbitrary user units (0, negative, huge, NaN and
// infinite limits and coordinates), lines, labels, erases and sizes of a few
// dozen pixels or none. Promises checked:
//  - no pixel outside the picture is touched: every line is drawn a second
//    time into a picture that lies inside a larger buffer, whose border of
//    marked pixels must stay as it was (AddressSanitizer covers the picture's
//    own image, whose memory Qt takes from the heap);
//  - the picture holds only white and black, and without labels exactly the
//    pixels of the guarded copy;
//  - a line costs no more with huge coordinates than with ordinary ones: each
//    line's instruction count stays below a budget that depends on the size
//    of the picture alone;
//  - integertostring writes inside the field it is given, whatever the format.
// A crash or a hang is caught by the fuzzer itself.

#include <fuzzer/FuzzedDataProvider.h>

#include <QGuiApplication>
#include <QImage>
#include <QRegion>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "qt_support.h"
#include "instruction_counter.h"
#include "kit.h"
#include "lines.h"
#include "picture.h"

namespace {

using fuzzsupport::check;

constexpr int maxside = 48;
constexpr int maxoperations = 48;
constexpr int border = 4;
const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);
// A colour no drawing routine ever paints.
constexpr std::uint32_t mark = 0xff3a7bd5u;

// The picture's size in pixels and, around it, a border of marked pixels,
// all in one buffer; the image drawn on is a window onto its middle.
class guardedpicture {
public:
    void resize(int width, int height)
    {
        width_ = width;
        height_ = height;
        stride_ = width + 2 * border;
        pixels_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height + 2 * border), mark);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                at(column, row) = white;
        image_ = QImage(reinterpret_cast<uchar*>(&at(0, 0)), width, height, stride_ * 4, QImage::Format_RGB32);
    }

    std::uint32_t& at(int column, int row)
    {
        return pixels_[static_cast<std::size_t>(row + border) * static_cast<std::size_t>(stride_)
            + static_cast<std::size_t>(column + border)];
    }

    QImage& image() { return image_; }

    void erase(const QRect& part)
    {
        const QRect r = part.intersected(QRect(0, 0, width_, height_));
        for (int row = r.top(); row <= r.bottom(); ++row)
            for (int column = r.left(); column <= r.right(); ++column)
                at(column, row) = white;
    }

    bool borderintact()
    {
        for (int row = -border; row < height_ + border; ++row)
            for (int column = -border; column < width_ + border; ++column) {
                const bool inside = row >= 0 && row < height_ && column >= 0 && column < width_;
                if (!inside && at(column, row) != mark)
                    return false;
            }
        // The image must still be a window onto this buffer: a copy made
        // behind the kit's back would leave the border unwatched.
        return image_.isNull() || image_.constBits() == reinterpret_cast<const uchar*>(&at(0, 0));
    }

private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<std::uint32_t> pixels_;
    QImage image_;
};

// Values that have broken line and unit code elsewhere, and the ordinary ones.
constexpr float inf = std::numeric_limits<float>::infinity();
const std::array<float, 20> specialvalues = { 0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 50.0f, -5.0f, 1e-30f, 1e30f, -1e30f,
    std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(), std::numeric_limits<float>::denorm_min(),
    inf, -inf, std::numeric_limits<float>::quiet_NaN(), 2147483648.0f, -2147483648.0f, 0x1p40f, 16777217.0f };

float takevalue(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return in.PickValueInArray(specialvalues);
    case 1:
        return in.ConsumeFloatingPointInRange(-100.0f, 100.0f);
    default: {
        const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    }
}

// Every pixel is white or black: the kit paints in nothing else.
bool whiteandblack(const QImage& image)
{
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column) {
            const QRgb p = image.pixel(column, row) | 0xff000000u;
            if (p != white && p != black)
                return false;
        }
    return true;
}

fuzzsupport::instructioncounter* counter = nullptr;
// The most instructions one line may cost on a picture of up to maxside
// pixels a side, whatever its ends; see budget() in LLVMFuzzerInitialize.
std::uint64_t linebudget = 0;

// Draws the line from a to b of the picture's pixel frame into the guarded
// copy, and checks what it cost.
void drawguarded(guardedpicture& guarded, double x0, double y0, double x1, double y1)
{
    counter->start();
    kit::drawline(guarded.image(), x0, y0, x1, y1);
    const std::uint64_t cost = counter->stop();
    if (counter->available() && cost > linebudget) {
        std::fprintf(stderr, "fuzz: line (%.17g, %.17g) to (%.17g, %.17g) cost %llu instructions, budget %llu\n", x0,
            y0, x1, y1, static_cast<unsigned long long>(cost), static_cast<unsigned long long>(linebudget));
        fuzzsupport::broken("a line costs no more than the budget of its picture's size");
    }
}

// The worst of the ordinary lines: a diagonal across the largest picture, and
// a line across it from an edge to the far edge.
std::uint64_t ordinarycost()
{
    guardedpicture guarded;
    guarded.resize(maxside, maxside);
    std::uint64_t worst = 0;
    for (int repeat = 0; repeat < 8; ++repeat) {
        for (auto [x0, y0, x1, y1] : { std::array<double, 4> { 0.0, 0.0, maxside - 0.5, maxside - 0.5 },
                 std::array<double, 4> { -3.0, 10.5, maxside + 3.0, 20.5 } }) {
            counter->start();
            kit::drawline(guarded.image(), x0, y0, x1, y1);
            worst = std::max(worst, counter->stop());
        }
    }
    return worst;
}

// A line whose ends lie about as far away as a double reaches, crossing the
// picture, and one that passes it by.
std::uint64_t farcost()
{
    guardedpicture guarded;
    guarded.resize(maxside, maxside);
    std::uint64_t worst = 0;
    for (auto [x0, y0, x1, y1] : { std::array<double, 4> { -1e300, -0.7e300, 1e300, 0.7e300 + 20.0 },
             std::array<double, 4> { 3e307, -1e306, -2e307, 1e306 }, std::array<double, 4> { 1e300, 1e300, 5.0, -1e300 },
             std::array<double, 4> { -1e300, 1e300, 1e300, 1e300 } }) {
        counter->start();
        kit::drawline(guarded.image(), x0, y0, x1, y1);
        worst = std::max(worst, counter->stop());
    }
    return worst;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::startgui(argc, argv);

    counter = new fuzzsupport::instructioncounter;
    if (!counter->available()) {
        std::fprintf(stderr, "fuzz: no instruction counter on this system; the cost of lines is not checked\n");
        return 0;
    }
    // Bringing a far end near takes about as many halvings as a double has
    // exponents, on each end; that is the only work a huge coordinate adds,
    // and it is the same for every size of picture. Both parts are measured
    // here, on this build, so that the budget follows the instrumentation:
    // twenty times an ordinary line, plus a fixed allowance of two thousand
    // halvings of a few hundred instructions each.
    const std::uint64_t ordinary = ordinarycost();
    linebudget = 20 * ordinary + 2000 * 400;
    const std::uint64_t far = farcost();
    std::fprintf(stderr,
        "fuzz: an ordinary line costs %llu instructions, one between ends 1e300 away %llu; the budget of a line "
        "is %llu\n",
        static_cast<unsigned long long>(ordinary), static_cast<unsigned long long>(far),
        static_cast<unsigned long long>(linebudget));
    check(far <= linebudget, "a line between far ends keeps to the budget");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    kit::Picture picture;
    guardedpicture guarded;
    auto resize = [&](int width, int height) {
        picture.resize(width, height);
        guarded.resize(width, height);
    };
    resize(in.ConsumeIntegralInRange(0, maxside), in.ConsumeIntegralInRange(0, maxside));

    // The current point as the picture holds it, while it is known: a label
    // moves it to a place the guarded copy does not follow.
    bool known = true;
    float currentx = 0.0f, currenty = 0.0f;
    bool labelled = false;

    for (int operation = 0; operation < maxoperations && in.remaining_bytes() > 0; ++operation) {
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0: {
            const float left = takevalue(in), bottom = takevalue(in), right = takevalue(in), top = takevalue(in);
            picture.setunits(left, bottom, right, top);
            break;
        }
        case 1:
            currentx = takevalue(in);
            currenty = takevalue(in);
            picture.moveto(currentx, currenty);
            known = true;
            break;
        case 2:
        case 3: {
            const float x = takevalue(in), y = takevalue(in);
            if (known)
                drawguarded(guarded, picture.framex(currentx), picture.framey(currenty), picture.framex(x),
                    picture.framey(y));
            picture.lineto(x, y);
            currentx = x;
            currenty = y;
            break;
        }
        case 4: {
            picture.setjustification(in.PickValueInArray(
                { kit::justification::left, kit::justification::right, kit::justification::centre }));
            const float x = takevalue(in), y = takevalue(in);
            const std::string label = in.ConsumeRandomLengthString(24);
            picture.text(x, y, label);
            known = false;
            labelled = true;
            break;
        }
        case 5: {
            const QRect part(in.ConsumeIntegralInRange(-60, 60), in.ConsumeIntegralInRange(-60, 60),
                in.ConsumeIntegralInRange(0, 120), in.ConsumeIntegralInRange(0, 120));
            picture.erase(QRegion(part));
            guarded.erase(part);
            break;
        }
        case 6:
            resize(in.ConsumeIntegralInRange(0, maxside), in.ConsumeIntegralInRange(0, maxside));
            break;
        case 7: {
            // A field of up to eight characters between two marked ones.
            char field[10];
            const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, 8);
            std::memset(field, '#', sizeof field);
            const std::int32_t value = in.ConsumeIntegral<std::int32_t>();
            const std::string format = in.ConsumeRandomLengthString(8);
            integertostring(value, std::span<char>(field + 1, length), format);
            check(field[0] == '#' && field[length + 1] == '#', "integertostring writes inside its field");
            const std::int32_t at = ilocatechar({ field + 1, length });
            check(at >= 0 && static_cast<std::size_t>(at) <= length, "ilocatechar points into its text");
            break;
        }
        }
        check(guarded.borderintact(), "no line touches a pixel outside the picture");
    }

    const QImage& image = picture.image();
    check(whiteandblack(image), "the picture holds only white and black");
    if (!labelled) {
        QImage& copy = guarded.image();
        check(copy.width() == image.width() && copy.height() == image.height(), "the copy has the picture's size");
        for (int row = 0; row < image.height(); ++row)
            for (int column = 0; column < image.width(); ++column)
                check(image.pixel(column, row) == copy.pixel(column, row),
                    "without labels the picture holds exactly the lines of the guarded copy");
    }
    return 0;
}
