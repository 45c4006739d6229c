// drawgraph on a 500 x 500 picture in memory: the user rectangle from the
// range file, the axes, the polyline in file order with its cutting at the
// edges, and what a failing range file leaves behind.

#include "graph_testing.h"

#include "lines.h"

#include <bit>

namespace {

using drawgraphtest = graphtest;

struct RectangleRow {
    const char* xmax;
    const char* ymin;
    const char* ymax;
    float left, bottom, right, top;
};

TEST_F(drawgraphtest, worked_ranges_give_their_rectangle_and_the_same_axis_pixels)
{
    const RectangleRow rows[] = {
        { "50", "0", "10", -5.0f, -1.0f, 55.0f, 11.0f },
        { "100", "-5", "20", -10.0f, -7.5f, 110.0f, 22.5f },
    };
    for (const RectangleRow& row : rows) {
        SCOPED_TRACE(std::string(row.xmax) + " " + row.ymin + " " + row.ymax);
        picture().resize(500, 500);
        draw(row.xmax, row.ymin, row.ymax);
        EXPECT_EQ(picture().unitleft(), row.left);
        EXPECT_EQ(picture().unitbottom(), row.bottom);
        EXPECT_EQ(picture().unitright(), row.right);
        EXPECT_EQ(picture().unittop(), row.top);
        // The y axis on column 41 from row 41 down to row 458, one pixel wide.
        for (int r = 41; r <= 458; ++r)
            EXPECT_TRUE(black(41, r)) << "row " << r;
        EXPECT_FALSE(black(41, 40));
        EXPECT_TRUE(blackin(QRect(42, 42, 1, 300)).empty());
        // The x axis on row 458 from column 41 to column 458.
        for (int c = 41; c <= 458; ++c)
            EXPECT_TRUE(black(c, 458)) << "column " << c;
        EXPECT_FALSE(black(459, 458));
        EXPECT_TRUE(blackin(QRect(42, 457, 400, 1)).empty());
    }
}

TEST_F(drawgraphtest, right_limit_is_rounded_once_from_double_precision)
{
    draw("0.67", "0", "10");
    EXPECT_EQ(std::bit_cast<std::uint32_t>(picture().unitright()), 0x3F3CAC09u);
    // Single precision throughout would give the value one step below.
    volatile float xmax = 0.67f;
    volatile float p = xmax * 0.1f;
    volatile float right = xmax + p;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(right)), 0x3F3CAC08u);
}

// The pixels that the polyline adds to the picture of the axes and ticks,
// through the kit's rasteriser in the user units of the draw.
QImage withpolyline(QImage image, const kit::Picture& units, const std::vector<Point>& points)
{
    for (std::size_t i = 1; i < points.size(); ++i)
        kit::drawline(image, units.framex(points[i - 1].x), units.framey(points[i - 1].y),
            units.framex(points[i].x), units.framey(points[i].y));
    return image;
}

TEST_F(drawgraphtest, fewer_than_two_points_draw_no_polyline)
{
    draw("50", "0", "10");
    const QImage axesandticks = image();
    ASSERT_FALSE(allblack().empty());
    for (const std::vector<Point>& points :
        { std::vector<Point> { { 25.0f, 5.0f } }, std::vector<Point> {} }) {
        picture().resize(500, 500);
        drawpoints(points);
        EXPECT_EQ(image(), axesandticks) << points.size() << " points";
    }
    // A count of 0 or less still moves to the first elements, which may hold
    // a point of an earlier file; nothing is drawn from it.
    float xdata[60] = { 25.0f };
    float ydata[60] = { 5.0f };
    for (std::int32_t npoints : { 0, -7 }) {
        picture().resize(500, 500);
        drawgraph(xdata, ydata, npoints);
        EXPECT_EQ(image(), axesandticks) << npoints;
    }
}

TEST_F(drawgraphtest, points_are_joined_in_file_order_also_back_to_the_left)
{
    draw("50", "0", "10");
    const QImage axesandticks = image();
    const std::vector<Point> points { { 10.0f, 2.0f }, { 40.0f, 8.0f }, { 20.0f, 5.0f } };
    picture().resize(500, 500);
    drawpoints(points);
    EXPECT_EQ(image(), withpolyline(axesandticks, picture(), points));
    // The end pixels of the two lines, by hand.
    EXPECT_TRUE(black(124, 375));
    EXPECT_TRUE(black(374, 125));
    EXPECT_TRUE(black(208, 250));
    // No line from the first point to the last: the middle of such a line,
    // (15, 3.5), stays white.
    EXPECT_FALSE(black(166, 312));
}

TEST_F(drawgraphtest, lines_are_cut_at_the_edges_and_the_next_starts_at_the_point_itself)
{
    draw("50", "0", "10");
    const QImage axesandticks = image();
    // In, out through the right edge (55), from there to a point above the
    // top (11) across a corner of the area, and back in from that point.
    const std::vector<Point> points { { 25.0f, 5.0f }, { 70.0f, 5.0f }, { 40.0f, 14.0f }, { 10.0f, 2.0f } };
    picture().resize(500, 500);
    drawpoints(points);
    EXPECT_EQ(image(), withpolyline(axesandticks, picture(), points));
    // The first line reaches the last column; the one between the two outside
    // points crosses x = 55 at y = 9.5, row 499 - trunc(10.5 sy) = 62.
    EXPECT_TRUE(black(499, 250));
    EXPECT_TRUE(black(499, 62));
    // The last line enters through the top edge at x = 32.5, column 312, as
    // the line from (40, 14) does; one from the cut point (50, 11) would
    // not touch it.
    EXPECT_FALSE(blackin(QRect(310, 0, 5, 1)).empty());
}

TEST_F(drawgraphtest, a_point_in_the_margin_is_drawn_there)
{
    draw("50", "0", "10");
    const QImage axesandticks = image();
    const std::vector<Point> points { { 52.0f, 10.5f }, { 54.0f, 10.5f } };
    picture().resize(500, 500);
    drawpoints(points);
    EXPECT_EQ(image(), withpolyline(axesandticks, picture(), points));
    for (int c = 474; c <= 491; ++c)
        EXPECT_TRUE(black(c, 20)) << c;
}

TEST_F(drawgraphtest, a_failing_range_file_draws_nothing)
{
    draw("50", "0", "10");
    const QImage before = image();
    const char* files[] = {
        nullptr, // no file at all
        "ranges\n50\n0\n", // ends before ymax
        "ranges\n50 0 10\n", // the other values of line 2 are passed over
        "ranges\n100\nx\n20\n", // not a number
    };
    for (const char* file : files) {
        std::filesystem::remove("ranges.txt");
        if (file)
            writefile("ranges.txt", file);
        try {
            drawpoints({ { 10.0f, 2.0f }, { 40.0f, 8.0f } });
            ADD_FAILURE() << "drew with " << (file ? file : "no file");
        } catch (const failurereport& failure) {
            EXPECT_EQ(failure.file, viewerfile::rangefile);
            EXPECT_EQ(failure.name, "ranges.txt");
        }
        EXPECT_EQ(image(), before) << (file ? file : "no file");
    }
}

TEST_F(drawgraphtest, each_value_comes_from_its_own_line)
{
    draw("50", "-5", "20");
    const QImage expected = image();
    picture().resize(500, 500);
    writefile("ranges.txt", "ranges\n50 0 10\n-5\n20\n");
    drawpoints({});
    EXPECT_EQ(image(), expected);
}

TEST_F(drawgraphtest, an_empty_value_keeps_the_range_of_the_previous_draw)
{
    draw("50", "0", "10");
    const QImage expected = image();
    picture().resize(500, 500);
    draw(",", "0", "10");
    EXPECT_EQ(image(), expected);
}

// Nothing is erased: a draw with a changed range file lands on top of the
// graph already there.
TEST_F(drawgraphtest, a_new_range_draws_over_the_old_graph)
{
    draw("50", "0", "10", { { 10.0f, 2.0f }, { 40.0f, 8.0f } });
    const QImage first = image();
    picture().resize(500, 500);
    draw("100", "-5", "20", { { 10.0f, 2.0f }, { 40.0f, 8.0f } });
    const QImage second = image();

    picture().resize(500, 500);
    draw("50", "0", "10", { { 10.0f, 2.0f }, { 40.0f, 8.0f } });
    draw("100", "-5", "20", { { 10.0f, 2.0f }, { 40.0f, 8.0f } });
    for (int r = 0; r < 500; ++r)
        for (int c = 0; c < 500; ++c) {
            const bool either = first.pixel(c, r) == blackpixel || second.pixel(c, r) == blackpixel;
            ASSERT_EQ(black(c, r), either) << c << "," << r;
        }
    EXPECT_NE(first, second);
}

} // namespace
