// The picture as the window layer uses it: its size, its white background
// and erasing parts of it.

#include "picture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Drives kit::Picture directly and reads the results back from its image and its unit mapping. The
// drawing tests resize first, then set the units, then draw, and count exact black pixels to see
// what a later resize or erase leaves. The mapping tests compare the units in force, the scales
// and the pixels that chosen points fall on. Each test makes its own picture, so no state passes
// between them.
const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);

// Counts exact matches only, so a grey pixel would not add to the sum; an image without pixels
// gives 0.
int countblack(const QImage& image)
{
    int n = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column)
            n += image.pixel(column, row) == black;
    return n;
}

// Width and height differ, so swapping them would fail here.
TEST(Picture, ResizeGivesAWhitePictureOfThatSize)
{
    kit::Picture picture;
    picture.resize(7, 5);
    ASSERT_EQ(picture.width(), 7);
    ASSERT_EQ(picture.height(), 5);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 7; ++column)
            EXPECT_EQ(picture.image().pixel(column, row), white) << column << "," << row;
}

TEST(Picture, ResizeWhitensWhatWasDrawn)
{
    kit::Picture picture;
    picture.resize(10, 10);
    picture.setunits(0.0f, 0.0f, 1.0f, 1.0f);
    picture.moveto(0.0f, 0.0f);
    picture.lineto(1.0f, 1.0f);
    // The diagonal takes one pixel per column. Without this check the final count of 0 would also
    // pass if nothing had been drawn.
    ASSERT_EQ(countblack(picture.image()), 10);
    picture.resize(10, 10);
    EXPECT_EQ(countblack(picture.image()), 0);
}

TEST(Picture, EraseWhitensOnlyTheGivenPart)
{
    kit::Picture picture;
    picture.resize(10, 10);
    picture.setunits(0.0f, 0.0f, 1.0f, 1.0f);
    // With a scale of 9.99, y = 0.05 gives 0.4995, the bottom row 9, and y = 0.95 gives 9.49, the
    // top row 0.
    for (float y : { 0.05f, 0.95f }) {
        picture.moveto(0.0f, y);
        picture.lineto(1.0f, y);
    }
    ASSERT_EQ(countblack(picture.image()), 20);
    // Rows 0..4 hold the top line; the region also reaches past the picture.
    picture.erase(QRegion(QRect(-3, -3, 20, 8)));
    EXPECT_EQ(countblack(picture.image()), 10);
    for (int column = 0; column < 10; ++column) {
        EXPECT_EQ(picture.image().pixel(column, 0), white);
        EXPECT_EQ(picture.image().pixel(column, 9), black);
    }
}

TEST(Picture, ResizeFitsTheUnitsInForceToTheNewSize)
{
    kit::Picture picture;
    picture.resize(500, 500);
    picture.setunits(-5.0f, -1.0f, 55.0f, 11.0f);
    // 55 * 499.99 / 60 = 458.3 gives column 458; 1 * 499.99 / 12 = 41.7 gives row 499 - 41 = 458.
    EXPECT_EQ(picture.pixelof(50.0f, 0.0f), QPoint(458, 458));
    picture.resize(1000, 250);
    // sx = 999.99 / 60, sy = 249.99 / 12.
    EXPECT_EQ(picture.pixelof(50.0f, 0.0f), QPoint(916, 229));
    // 60 units reach 999.99, cut to 999; a scale of 1000 / 60 would reach 1000, one past the last
    // column.
    EXPECT_EQ(picture.pixelof(55.0f, 11.0f), QPoint(999, 0));
    EXPECT_EQ(picture.pixelof(-5.0f, -1.0f), QPoint(0, 249));
}

// A bad axis loses both its given ends, while the other axis keeps its own.
struct UnitsRow {
    const char* name;
    float left, bottom, right, top; // as given
    float inleft, inbottom, inright, intop; // as in force
};

TEST(Picture, AnAxisWithoutExtentFallsBackToZeroToOne)
{
    // Comparisons with NaN are false, so a fallback tested only as right <= left would let it
    // through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const UnitsRow rows[] = {
        { "ordinary", -5.0f, -1.0f, 55.0f, 11.0f, -5.0f, -1.0f, 55.0f, 11.0f },
        { "right equal to left", 0.0f, -1.0f, 0.0f, 11.0f, 0.0f, -1.0f, 1.0f, 11.0f },
        { "right below left", 0.1f, -1.0f, -0.1f, 11.0f, 0.0f, -1.0f, 1.0f, 11.0f },
        { "top equal to bottom", -5.0f, 3.0f, 55.0f, 3.0f, -5.0f, 0.0f, 55.0f, 1.0f },
        { "top below bottom", -5.0f, 4.0f, 55.0f, -2.0f, -5.0f, 0.0f, 55.0f, 1.0f },
        { "not a number", nan, nan, 55.0f, 11.0f, 0.0f, 0.0f, 1.0f, 1.0f },
    };
    for (const UnitsRow& row : rows) {
        SCOPED_TRACE(row.name);
        kit::Picture picture;
        picture.resize(500, 400);
        picture.setunits(row.left, row.bottom, row.right, row.top);
        EXPECT_EQ(picture.unitleft(), row.inleft);
        EXPECT_EQ(picture.unitbottom(), row.inbottom);
        EXPECT_EQ(picture.unitright(), row.inright);
        EXPECT_EQ(picture.unittop(), row.intop);
        // A hundredth of a pixel short of the width and the height.
        EXPECT_EQ(picture.scalex(), 499.99 / (double(row.inright) - double(row.inleft)));
        EXPECT_EQ(picture.scaley(), 399.99 / (double(row.intop) - double(row.inbottom)));
        // Left and top fall on the first column and row, right and bottom on
        // the last.
        EXPECT_EQ(picture.pixelof(row.inleft, row.intop), QPoint(0, 0));
        EXPECT_EQ(picture.pixelof(row.inright, row.inbottom), QPoint(499, 399));
    }
}

} // namespace
