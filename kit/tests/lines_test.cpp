// The line rasteriser: exact pixels of lines inside the picture, the same
// pixels when a line is cut at the edges, far points and points that are not
// numbers.

#include "lines.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int, int>>; // (column, row)

const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(white);
    return image;
}

Pixels blackpixels(const QImage& image)
{
    Pixels pixels;
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column) {
            const QRgb p = image.pixel(column, row);
            EXPECT_TRUE(p == white || p == black) << column << "," << row;
            if (p == black)
                pixels.insert({ column, row });
        }
    return pixels;
}

struct LineRow {
    const char* name;
    double x0, y0, x1, y1; // pixel frame, y up from the bottom edge
    Pixels expected; // (column, row from the top) on an 8 x 6 image
};

// On an 8 x 6 image, row = 5 - trunc(y).
const LineRow linerows[] = {
    { "single point", 2.5, 3.5, 2.9, 3.1, { { 2, 2 } } },
    { "horizontal", 1.2, 0.0, 4.7, 0.9, { { 1, 5 }, { 2, 5 }, { 3, 5 }, { 4, 5 } } },
    { "vertical", 7.0, 5.9, 7.99, 2.0, { { 7, 0 }, { 7, 1 }, { 7, 2 }, { 7, 3 } } },
    { "diagonal", 0.0, 0.0, 5.0, 5.0, { { 0, 5 }, { 1, 4 }, { 2, 3 }, { 3, 2 }, { 4, 1 }, { 5, 0 } } },
    // Slope 1/3: the row steps where the exact line passes half a pixel,
    // rounding half up.
    { "shallow", 0.0, 0.0, 6.0, 2.0,
        { { 0, 5 }, { 1, 5 }, { 2, 4 }, { 3, 4 }, { 4, 4 }, { 5, 3 }, { 6, 3 } } },
    { "steep", 1.0, 0.0, 3.0, 5.0, { { 1, 5 }, { 1, 4 }, { 2, 3 }, { 2, 2 }, { 3, 1 }, { 3, 0 } } },
    // trunc cuts toward zero, so a point less than a pixel left of the edge
    // still falls on column 0.
    { "just left of the edge", -0.9, 1.0, 2.0, 1.0, { { 0, 4 }, { 1, 4 }, { 2, 4 } } },
    { "cut at both side edges", -3.0, 2.0, 11.0, 2.0,
        { { 0, 3 }, { 1, 3 }, { 2, 3 }, { 3, 3 }, { 4, 3 }, { 5, 3 }, { 6, 3 }, { 7, 3 } } },
    { "cut at top and bottom", 4.0, -20.0, 4.0, 30.0,
        { { 4, 0 }, { 4, 1 }, { 4, 2 }, { 4, 3 }, { 4, 4 }, { 4, 5 } } },
    // Both ends outside, the middle crossing the corner of the image.
    { "both ends outside, crossing", -2.0, 1.0, 10.0, 7.0,
        { { 0, 3 }, { 1, 2 }, { 2, 2 }, { 3, 1 }, { 4, 1 }, { 5, 0 }, { 6, 0 } } },
    { "both ends outside, missing", -5.0, 3.0, 2.0, 11.0, {} },
    { "wholly outside", 9.0, 0.0, 20.0, 3.0, {} },
    { "far horizontal", -1e30, 3.5, 1e30, 3.5,
        { { 0, 2 }, { 1, 2 }, { 2, 2 }, { 3, 2 }, { 4, 2 }, { 5, 2 }, { 6, 2 }, { 7, 2 } } },
    { "far vertical", 6.5, 1e300, 6.5, -1e300,
        { { 6, 0 }, { 6, 1 }, { 6, 2 }, { 6, 3 }, { 6, 4 }, { 6, 5 } } },
    { "far diagonal", -1e30, -1e30, 1e30, 1e30,
        { { 0, 5 }, { 1, 4 }, { 2, 3 }, { 3, 2 }, { 4, 1 }, { 5, 0 } } },
    { "one end far", 2.0, 2.0, 1e30, 2.0, { { 2, 3 }, { 3, 3 }, { 4, 3 }, { 5, 3 }, { 6, 3 }, { 7, 3 } } },
    // Passes the corner of the image on the outside, both ends far.
    { "far, passing the corner", -1e30, -1e30 + 3e14, 1e30, 1e30 + 3e14, {} },
    { "far, beyond one side", -1e30, 1e20, 1e30, 1e20, {} },
    { "not a number", std::nan(""), 1.0, 3.0, 3.0, {} },
    { "infinite", 1.0, 1.0, std::numeric_limits<double>::infinity(), 1.0, {} },
};

class LineTable : public testing::TestWithParam<LineRow> { };

TEST_P(LineTable, DrawsExactlyThesePixels)
{
    const LineRow& row = GetParam();
    QImage image = blank(8, 6);
    kit::drawline(image, row.x0, row.y0, row.x1, row.y1);
    EXPECT_EQ(blackpixels(image), row.expected);

    // The same pixels whichever end the line starts from.
    QImage reversed = blank(8, 6);
    kit::drawline(reversed, row.x1, row.y1, row.x0, row.y0);
    EXPECT_EQ(blackpixels(reversed), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineTable, testing::ValuesIn(linerows), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

// A line cut at the edges of a small image draws exactly the pixels that the
// whole line, drawn on a larger image that holds all of it, has inside the
// small one.
TEST(Lines, CuttingKeepsThePixelsOfTheWholeLine)
{
    constexpr int small = 12;
    constexpr int offset = 40;
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> coordinate(-offset, small + offset - 1);
    for (int trial = 0; trial < 2000; ++trial) {
        const double x0 = coordinate(random), y0 = coordinate(random);
        const double x1 = coordinate(random), y1 = coordinate(random);
        QImage cut = blank(small, small);
        kit::drawline(cut, x0, y0, x1, y1);
        QImage whole = blank(small + 2 * offset, small + 2 * offset);
        kit::drawline(whole, x0 + offset, y0 + offset, x1 + offset, y1 + offset);
        const QImage inside = whole.copy(offset, offset, small, small);
        ASSERT_EQ(blackpixels(cut), blackpixels(inside))
            << "(" << x0 << "," << y0 << ") to (" << x1 << "," << y1 << ")";
    }
}

// A long line with one end far outside takes its pixels from the same exact
// line as when the far end is only a little outside.
TEST(Lines, FarEndGivesTheSameSlopeAsANearOne)
{
    QImage near = blank(50, 50);
    kit::drawline(near, 0.0, 0.0, 400.0, 100.0);
    QImage far = blank(50, 50);
    kit::drawline(far, 0.0, 0.0, 4e12, 1e12);
    EXPECT_EQ(blackpixels(near), blackpixels(far));
    EXPECT_EQ(blackpixels(near).size(), 50u);
}

TEST(Lines, EmptyImageDrawsNothing)
{
    QImage image;
    kit::drawline(image, 0.0, 0.0, 10.0, 10.0);
    EXPECT_TRUE(image.isNull());
}

// Through the picture: the user units decide the end pixels, and the next
// line starts at the point as given, not where the previous one was cut.
TEST(Lines, NextLineStartsAtTheUncutPoint)
{
    kit::Picture picture;
    picture.resize(10, 10);
    picture.setunits(0.0f, 0.0f, 10.0f, 10.0f); // sx = sy = 0.999
    picture.moveto(5.5f, 5.5f); // pixel (5, 4)
    picture.lineto(5.5f, 30.0f); // up and out through the top
    picture.lineto(30.0f, 30.0f); // wholly outside: nothing
    picture.lineto(30.0f, 2.5f); // wholly outside: nothing
    picture.lineto(-20.0f, 2.5f); // from the right edge to the left edge on row 7
    Pixels expected;
    for (int row = 0; row <= 4; ++row)
        expected.insert({ 5, row });
    for (int column = 0; column < 10; ++column)
        expected.insert({ column, 7 });
    EXPECT_EQ(blackpixels(picture.image()), expected);
}

} // namespace
