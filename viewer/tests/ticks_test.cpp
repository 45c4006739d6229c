// The ticks step of drawgraph on a 500 x 500 picture in memory: where the
// marks and the labels stand, how many ticks each range gives, the labels
// that do not fit, the cutting at the edges, and the ink of the real font.

#include "graph_testing.h"

#include "kit.h"

#include <cstdio>

namespace {

using tickstest = graphtest;

const int xtickcolumns[] = { 41, 83, 124, 166, 208, 249, 291, 333, 374, 416, 458 };
const int ytickrows[] = { 458, 416, 375, 333, 291, 250, 208, 166, 125, 83, 41 };

TEST_F(tickstest, worked_example_marks_stand_on_their_columns_and_rows)
{
    draw("50", "0", "10");
    // Each x mark runs from row 458 down to row 468; right of the y labels
    // nothing else lies between the axis and the x labels.
    Pixels xmarks;
    for (int c : xtickcolumns)
        for (int r = 459; r <= 468; ++r)
            xmarks.insert({ c, r });
    EXPECT_EQ(blackin(QRect(30, 459, 470, 14)), xmarks);
    // Each y mark runs from column 41 to column 31; between the y labels and
    // the axis nothing else is drawn.
    Pixels ymarks;
    for (int r : ytickrows)
        for (int c = 31; c <= 40; ++c)
            ymarks.insert({ c, r });
    EXPECT_EQ(blackin(QRect(22, 0, 19, 459)), ymarks);
}

struct LabelPlace {
    const char* text;
    int column;
    int top;
};

TEST_F(tickstest, worked_example_labels_stand_where_given_and_their_ink_stays_in_their_cells)
{
    draw("50", "0", "10");
    // Given by hand: the x labels' tops in row 473, "0" from column 38, "10"
    // from 118, "50" from 451; the y labels 10 rows above their mark, "0" to
    // "9" from column 13, "10" from column 9.
    const char* ydigits[] = { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" };
    std::vector<LabelPlace> places { { "0", 38, 473 }, { "10", 118, 473 }, { "50", 451, 473 } };
    for (int i = 0; i <= 10; ++i)
        places.push_back({ ydigits[i], i < 10 ? 13 : 9, ytickrows[i] - 10 });

    const int advance = QFontMetrics(picture().font()).horizontalAdvance(QLatin1Char('0'));
    ASSERT_EQ(advance, 6);
    for (const LabelPlace& place : places) {
        const std::string text = place.text;
        SCOPED_TRACE(text + " at " + std::to_string(place.column) + "," + std::to_string(place.top));
        // Around the label, clear of its neighbours, the marks and the axes.
        const bool xlabel = place.top == 473;
        const QRect around = xlabel ? QRect(place.column - 4, 469, static_cast<int>(text.size()) * 6 + 8, 31)
                                    : QRect(0, place.top - 8, 30, 36);
        const Pixels ink = blackin(around);
        // To the pixel: the font's own drawing of the text at that corner.
        EXPECT_EQ(ink, within(labelink(text, place.column, place.top), around));
        // Every black pixel of the label lies in its cells as placed, and
        // each cell holds some.
        const QRect cells = labelcells(text.size(), place.column, place.top);
        EXPECT_EQ(within(ink, cells), ink);
        for (std::size_t k = 0; k < text.size(); ++k) {
            const QRect cell(
                cells.left() + static_cast<int>(k) * advance, cells.top(), advance, cells.height());
            EXPECT_FALSE(within(ink, cell).empty()) << "character " << k;
        }
    }
}

struct CountRow {
    const char* name;
    const char* xmax;
    const char* ymin;
    const char* ymax;
    std::vector<int> xticks; // the values whose marks show
    std::vector<int> yticks;
};

std::vector<int> steps(int from, int to, int by)
{
    std::vector<int> values;
    for (int v = from; v <= to; v += by)
        values.push_back(v);
    return values;
}

// With ymin 5.5 and ymax 10 the y labels stay clear of the row that crosses
// the x marks.
const CountRow countrows[] = {
    { "xmax 4.99", "4.99", "5.5", "10", { 0 }, steps(6, 10, 1) },
    { "xmax 5", "5", "5.5", "10", { 0, 5 }, steps(6, 10, 1) },
    { "xmax 12.7", "12.7", "5.5", "10", { 0, 5, 10 }, steps(6, 10, 1) },
    // In the fallback extent 0..1 the tick at 0 stands on the left edge.
    { "xmax -0.5", "-0.5", "5.5", "10", { 0 }, steps(6, 10, 1) },
    { "xmax -1", "-1", "5.5", "10", {}, steps(6, 10, 1) },
    { "ymax 2.7", "50", "0", "2.7", steps(0, 50, 5), { 0, 1, 2 } },
    { "ymax 0.5", "50", "0", "0.5", steps(0, 50, 5), { 0 } },
    // ymax below ymin: the fallback extent, with the tick at 0 on the bottom row.
    { "ymax -0.5", "50", "0", "-0.5", steps(0, 50, 5), { 0 } },
    { "ymax -1", "50", "0", "-1", steps(0, 50, 5), {} },
    // Ticks 0, 1 and 2 lie below the bottom (2.3) and are cut away whole.
    { "ymin 3", "50", "3", "10", steps(0, 50, 5), steps(3, 10, 1) },
    // Tick 2 lies in the margin below the y axis (bottom 1.75).
    { "ymin 2.5", "50", "2.5", "10", steps(0, 50, 5), steps(2, 10, 1) },
    { "ymin below 0", "50", "-5", "20", steps(0, 50, 5), steps(0, 20, 1) },
    { "xmax 2000", "2000", "0", "10", steps(0, 2000, 5), steps(0, 10, 1) },
    // Beyond the 32-bit range an axis gets no ticks: 2147483648 is the
    // first single-precision value whose cut no 32-bit count holds.
    { "xmax 3e9", "3e9", "0", "10", {}, steps(0, 10, 1) },
    { "xmax 2147483648", "2147483648", "0", "10", {}, steps(0, 10, 1) },
    { "ymax 3e9", "50", "0", "3e9", steps(0, 50, 5), {} },
    { "ymax 2147483647", "50", "0", "2147483647", steps(0, 50, 5), {} },
};

class tickcounttest : public graphtest, public testing::WithParamInterface<CountRow> { };

TEST_P(tickcounttest, marks_show_for_exactly_these_values)
{
    const CountRow& row = GetParam();
    draw(row.xmax, row.ymin, row.ymax);
    const float xmax = std::stof(row.xmax);
    const float ymin = std::stof(row.ymin);
    const float ymax = std::stof(row.ymax);
    const double yspan = static_cast<double>(ymax) - ymin;

    // The row halfway along the x marks, from the y axis rightward.
    const int xprobe = picture().pixelof(0.0f, static_cast<float>(ymin - 0.0125 * yspan)).y();
    const int yaxis = picture().pixelof(0.0f, 0.0f).x();
    Pixels xexpected;
    for (int v : row.xticks)
        xexpected.insert({ picture().pixelof(static_cast<float>(v), ymin).x(), xprobe });
    EXPECT_EQ(blackin(QRect(yaxis, xprobe, 500, 1)), xexpected);

    // The column halfway along the y marks.
    const int yprobe = picture().pixelof(static_cast<float>(-0.0125 * xmax), 0.0f).x();
    Pixels yexpected;
    for (int v : row.yticks)
        yexpected.insert({ yprobe, picture().pixelof(0.0f, static_cast<float>(v)).y() });
    EXPECT_EQ(blackin(QRect(yprobe, 0, 1, 500)), yexpected);
}

INSTANTIATE_TEST_SUITE_P(ticks, tickcounttest, testing::ValuesIn(countrows), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST_F(tickstest, tick_at_2_in_the_margin_keeps_its_label)
{
    draw("50", "2.5", "10");
    // sy = 499.99 / 9: y = 2 lies at Y = 13.89, so the label's cell reaches
    // from 23.89 down to 3.89 and its top stands in row 476, from column 13.
    const QRect around(0, 468, 30, 32);
    const Pixels ink = blackin(around);
    EXPECT_FALSE(ink.empty());
    EXPECT_EQ(ink, within(labelink("2", 13, 476), around));
}

TEST_F(tickstest, labels_below_the_bottom_are_dropped_whole)
{
    draw("50", "3", "10");
    // Label 3 stands on the axis row 458 (top 448); nothing of 0, 1 or 2 and
    // nothing else left of the y marks below it.
    EXPECT_EQ(blackin(QRect(0, 448, 30, 52)), within(labelink("3", 13, 448), QRect(0, 448, 30, 52)));
    EXPECT_FALSE(blackin(QRect(0, 448, 30, 52)).empty());
}

// The place of a label by the placement rule, for a range whose labels are
// all kept: the cell's left column and top row.
QPoint labelcorner(const kit::Picture& picture, float x, float y, std::size_t characters)
{
    const float px = static_cast<float>(picture.framex(x));
    const float py = static_cast<float>(picture.framey(y));
    const float left = static_cast<float>(px - characters * static_cast<double>(picture.cellwidth()) / 2.0);
    const double top = static_cast<double>(py) + picture.cellheight() / 2.0;
    return { static_cast<int>(left), picture.height() - 1 - static_cast<int>(top) };
}

TEST_F(tickstest, x_labels_from_1000_read_stars)
{
    draw("2000", "0", "10");
    // The band of the x labels, below the marks and right of the y labels.
    const QRect band(30, 469, 470, 31);
    Pixels expected;
    int stars = 0;
    for (int v = 0; v <= 2000; v += 5) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", v);
        const std::string label = v >= 1000 ? "***" : text;
        stars += v >= 1000;
        const QPoint corner = labelcorner(picture(), static_cast<float>(v), -0.6f, label.size());
        const Pixels ink = labelink(label, corner.x(), corner.y());
        expected.insert(ink.begin(), ink.end());
    }
    EXPECT_EQ(stars, 201);
    EXPECT_EQ(blackin(band), within(expected, band));
    // The last label is "***" centred on column 458: nothing but stars.
    const QRect last(449, 469, 50, 31);
    Pixels starsonly;
    for (int v = 1800; v <= 2000; v += 5) {
        const QPoint corner = labelcorner(picture(), static_cast<float>(v), -0.6f, 3);
        const Pixels ink = labelink("***", corner.x(), corner.y());
        starsonly.insert(ink.begin(), ink.end());
    }
    EXPECT_EQ(blackin(last), within(starsonly, last));
}

TEST_F(tickstest, xmax_0_leaves_only_the_last_character_of_label_10)
{
    draw("0", "0", "10");
    // Axes, marks and the y labels' points all fall on column 0: "0" to "9"
    // and the x label "0" are dropped, and of "10" the "0" starts in column 0,
    // its top 10 rows above the mark of 10 in row 41.
    Pixels besidecolumn0 = blackin(QRect(1, 0, 499, 500));
    const QRect cell(0, 31, 6, 22);
    EXPECT_FALSE(besidecolumn0.empty());
    EXPECT_EQ(besidecolumn0, within(labelink("0", 0, 31), QRect(1, 0, 499, 500)));
    EXPECT_EQ(within(besidecolumn0, cell), besidecolumn0);
    for (int r : ytickrows)
        EXPECT_TRUE(black(0, r)) << r;
}

TEST_F(tickstest, negative_y_span_turns_the_x_marks_and_labels_upward)
{
    // ymin 0.3 and ymax -2.7 give the fallback y extent 0..1 and a span of -3:
    // the x axis on row 350, the marks up to y = 0.375 (row 312), the
    // labels' points at y = 0.48 with their tops in row 250.
    draw("50", "0.3", "-2.7");
    Pixels mark;
    for (int r = 312; r <= 350; ++r)
        mark.insert({ 249, r });
    EXPECT_EQ(blackin(QRect(249, 272, 1, 228)), mark);
    const QRect label(243, 250, 12, 22);
    EXPECT_FALSE(blackin(label).empty());
    EXPECT_EQ(blackin(label), within(labelink("25", 243, 250), label));
    // Below the axis only the y axis goes on down.
    EXPECT_EQ(blackin(QRect(42, 351, 458, 149)), Pixels {});
}

TEST_F(tickstest, justification_is_set_again_even_without_ticks)
{
    igrcharjustify("L");
    draw("-1", "0", "-1");
    EXPECT_EQ(allblack(), (Pixels { { 0, 499 } })) << "only the axes' one pixel";
    // In the fallback extent 0..1 a centred "10" at (0.5, 0.5) starts at
    // column 243 with its top in row 240.
    igrcharout(0.5f, 0.5f, "10");
    const QRect around(230, 230, 40, 40);
    EXPECT_FALSE(blackin(around).empty());
    EXPECT_EQ(blackin(around), within(labelink("10", 243, 240), around));
}

TEST_F(tickstest, ranges_that_are_not_numbers_or_endless_draw_and_return)
{
    const char* values[] = { "NAN", "INF", "-INF", "3e38", "-3e38" };
    for (const char* xmax : values)
        for (const char* ymax : values) {
            picture().resize(500, 500);
            draw(xmax, "0", ymax);
            // Whatever was drawn lies in the picture, black on white.
            for (int r = 0; r < 500; ++r)
                for (int c = 0; c < 500; ++c) {
                    const QRgb p = image().pixel(c, r);
                    ASSERT_TRUE(p == whitepixel || p == blackpixel);
                }
        }
    // An x range that is not a number falls back to 0..1 and gets no x
    // ticks; the y axis and its marks stand on the left edge.
    picture().resize(500, 500);
    draw("NAN", "0", "10");
    for (int r = 41; r <= 458; ++r)
        EXPECT_TRUE(black(0, r)) << r;
    EXPECT_TRUE(blackin(QRect(1, 0, 499, 500)).empty());
}

} // namespace
