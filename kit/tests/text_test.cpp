// Text on the picture: the nominal cell and the font for a size, the
// placement against the point for each justification, and the cutting to
// whole characters at the edges.

#include "kit.h"
#include "picture.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace {

const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);

struct CellRow {
    int width, height;
    float cellwidth, cellheight;
    int fontwidth, fontheight;
};

TEST(Text, CellAndFontFollowThePictureSize)
{
    const CellRow rows[] = {
        { 500, 500, 6.666533f, 19.9996f, 6, 19 },
        { 750, 250, 9.99987f, 9.9996f, 9, 9 },
        { 525, 525, 6.999867f, 20.9996f, 6, 20 },
        { 1000, 800, 13.33320f, 31.9996f, 13, 31 },
    };
    for (const CellRow& row : rows) {
        kit::Picture picture;
        picture.resize(row.width, row.height);
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        EXPECT_FLOAT_EQ(picture.cellwidth(), row.cellwidth);
        EXPECT_FLOAT_EQ(picture.cellheight(), row.cellheight);
        const QFont& font = picture.font();
        EXPECT_EQ(QFontInfo(font).family(), "Liberation Mono");
        EXPECT_EQ(font.pixelSize(), row.fontheight);
        EXPECT_EQ(font.weight(), QFont::Normal);
        EXPECT_FALSE(font.italic());
        const QFontMetrics metrics(font);
        // The asked width is the advance of every character, to the pixel.
        for (QChar c : QStringLiteral("0123456789*"))
            EXPECT_EQ(metrics.horizontalAdvance(c), row.fontwidth) << c.toLatin1();
        EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("***")), 3 * row.fontwidth);
    }
}

TEST(Text, FontIsMadeAgainOnlyWhenItsWholePixelSizeChanges)
{
    kit::Picture picture;
    picture.resize(500, 500);
    const int first = picture.fontgeneration();
    picture.resize(499, 490); // 6.65 x 19.6: still 6 x 19
    EXPECT_EQ(picture.fontgeneration(), first);
    picture.resize(500, 525); // 20 high
    EXPECT_EQ(picture.fontgeneration(), first + 1);
    EXPECT_EQ(picture.font().pixelSize(), 20);
    picture.resize(525, 525); // 6.99 wide: still 6 x 20
    EXPECT_EQ(picture.fontgeneration(), first + 1);
}

// The black pixels of the picture, as a bounding rectangle.
QRect inkbounds(const QImage& image)
{
    QRect bounds;
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column)
            if (image.pixel(column, row) == black)
                bounds |= QRect(column, row, 1, 1);
    return bounds;
}

// The text drawn with the picture's font with its cell's top-left corner at
// (column, row), on an otherwise white picture of the same size.
QImage drawnat(const kit::Picture& picture, int column, int row, const QString& text)
{
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    image.fill(white);
    QPainter painter(&image);
    painter.setFont(picture.font());
    painter.setPen(Qt::black);
    painter.drawText(column, row + QFontMetrics(picture.font()).ascent(), text);
    return image;
}

struct PlaceRow {
    const char* name;
    const char* justification;
    float x, y; // user units 0..500 on both axes of a 500 x 500 picture
    const char* text;
    const char* drawn; // the characters left after cutting; empty when none
    int column, row; // where the cell of the first drawn character starts
};

// sx = sy = 499.99 / 500, Wc = 6.666533, Hc = 19.9996. A point at x = 100
// lies at X = 99.998 and y = 250 at Y = 249.995, so the top of the text lies
// at 259.9948, row 499 - 259 = 240.
const PlaceRow placerows[] = {
    { "centred", "C", 100.0f, 250.0f, "10", "10", 93, 240 },
    { "centred on any other letter", "x", 100.0f, 250.0f, "123", "123", 89, 240 },
    { "left end at the point", "L", 100.0f, 250.0f, "10", "10", 99, 240 },
    { "lower-case l", "l", 100.0f, 250.0f, "10", "10", 99, 240 },
    { "right end at the point", "R", 100.0f, 250.0f, "10", "10", 86, 240 },
    { "lower-case r", "r", 100.0f, 250.0f, "10", "10", 86, 240 },
    // Centred on the left edge: "1" starts 6.67 left of it and is dropped,
    // "0" starts at X = 0.
    { "first characters dropped at the left edge", "C", 0.0f, 250.0f, "10", "0", 0, 240 },
    { "last characters dropped at the right edge", "L", 490.0f, 250.0f, "123", "1", 489, 240 },
    { "whole text dropped at the left edge", "R", 0.0f, 250.0f, "***", "", 0, 0 },
    // Y + Hc/2 must stay below 499.991, Y - Hc/2 above -0.001.
    { "cell reaching above the top", "C", 100.0f, 491.0f, "5", "", 0, 0 },
    { "cell just inside the top", "C", 100.0f, 489.0f, "5", "5", 96, 1 },
    { "cell reaching below the bottom", "C", 100.0f, 9.0f, "5", "", 0, 0 },
    { "cell just inside the bottom", "C", 100.0f, 10.5f, "5", "5", 96, 479 },
};

class TextPlacement : public testing::TestWithParam<PlaceRow> { };

TEST_P(TextPlacement, DrawsTheKeptCharactersAtTheirCell)
{
    const PlaceRow& row = GetParam();
    kit::Picture& picture = kit::activePicture();
    picture.resize(500, 500);
    igrunits(0.0f, 0.0f, 500.0f, 500.0f);
    igrcharjustify(row.justification);
    igrcharout(row.x, row.y, row.text);
    const QString drawn = QString::fromLatin1(row.drawn);
    if (drawn.isEmpty()) {
        EXPECT_TRUE(inkbounds(picture.image()).isNull());
        return;
    }
    const QImage expected = drawnat(picture, row.column, row.row, drawn);
    ASSERT_FALSE(inkbounds(expected).isNull());
    EXPECT_EQ(picture.image(), expected);
}

INSTANTIATE_TEST_SUITE_P(Text, TextPlacement, testing::ValuesIn(placerows), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

// The thousandth of a pixel: a left end a little less than that outside the
// picture keeps its character, one a little more drops it.
TEST(Text, EdgesAreWidenedByAThousandthOfAPixel)
{
    kit::Picture& picture = kit::activePicture();
    picture.resize(500, 500);
    igrunits(0.0f, 0.0f, 499.99f, 500.0f); // sx = 1
    igrcharjustify("L");
    igrcharout(-0.0008f, 250.0f, "8");
    EXPECT_EQ(picture.image(), drawnat(picture, 0, 240, "8"));

    picture.resize(500, 500);
    igrunits(0.0f, 0.0f, 499.99f, 500.0f);
    igrcharout(-0.0012f, 250.0f, "8");
    EXPECT_TRUE(inkbounds(picture.image()).isNull());

    // The right end may reach 500 - 0.009.
    picture.resize(500, 500);
    igrunits(0.0f, 0.0f, 499.99f, 500.0f);
    igrcharjustify("R");
    igrcharout(499.9905f, 250.0f, "8");
    EXPECT_FALSE(inkbounds(picture.image()).isNull());

    picture.resize(500, 500);
    igrunits(0.0f, 0.0f, 499.99f, 500.0f);
    igrcharout(499.9925f, 250.0f, "8");
    EXPECT_TRUE(inkbounds(picture.image()).isNull());
}

TEST(Text, JustificationStaysUntilTheNextChoice)
{
    kit::Picture& picture = kit::activePicture();
    picture.resize(500, 500);
    igrunits(0.0f, 0.0f, 500.0f, 500.0f);
    igrcharjustify("L");
    igrcharjustify("");
    igrcharout(100.0f, 250.0f, "10");
    EXPECT_EQ(picture.image(), drawnat(picture, 99, 240, "10"));
}

// Drawing the same text at the same place twice in a row leaves the picture
// as one drawing does; after an erase or a resize it is drawn again.
TEST(Text, RepeatedTextAfterAnEraseIsDrawnAgain)
{
    kit::Picture& picture = kit::activePicture();
    picture.resize(500, 500);
    igrunits(0.0f, 0.0f, 500.0f, 500.0f);
    igrcharjustify("C");
    igrcharout(100.0f, 250.0f, "10");
    const QImage once = drawnat(picture, 93, 240, "10");
    igrcharout(100.0f, 250.0f, "10");
    EXPECT_EQ(picture.image(), once);

    picture.erase(QRegion(QRect(90, 240, 5, 5)));
    ASSERT_NE(picture.image(), once);
    igrcharout(100.0f, 250.0f, "10");
    EXPECT_EQ(picture.image(), once);

    picture.resize(500, 500);
    igrcharout(100.0f, 250.0f, "10");
    EXPECT_EQ(picture.image(), once);
}

TEST(Text, NoTextOnAPictureTooSmallForAFont)
{
    kit::Picture& picture = kit::activePicture();
    picture.resize(60, 20); // cell 0.8 x 0.8
    igrunits(0.0f, 0.0f, 1.0f, 1.0f);
    igrcharjustify("C");
    igrcharout(0.5f, 0.5f, "0");
    EXPECT_TRUE(inkbounds(picture.image()).isNull());
}

} // namespace
