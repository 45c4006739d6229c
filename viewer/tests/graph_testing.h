#pragma once

// What the drawing tests share: a 500 x 500 picture in memory, a range file
// written into a fresh working directory, one draw, and ways to look at the
// pixels and at where labels stand.

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "drawgraph.h"
#include "io_testing.h"
#include "picture.h"

using Pixels = std::set<std::pair<int, int>>; // (column, row from the top)

inline const QRgb whitepixel = qRgb(255, 255, 255);
inline const QRgb blackpixel = qRgb(0, 0, 0);

struct Point {
    float x;
    float y;
};

class graphtest : public workingdirtest {
protected:
    void SetUp() override
    {
        workingdirtest::SetUp();
        picture().resize(500, 500);
    }

    static kit::Picture& picture() { return kit::activePicture(); }
    static const QImage& image() { return picture().image(); }

    // Writes "ranges.txt" with a heading line and the three values, one a
    // line, then draws the given points.
    void draw(const std::string& xmax, const std::string& ymin, const std::string& ymax,
        const std::vector<Point>& points = {})
    {
        writefile("ranges.txt", "ranges\n" + xmax + "\n" + ymin + "\n" + ymax + "\n");
        drawpoints(points);
    }

    // Draws with the range file as it is, from a point set of 60 like the
    // viewer's own, unused elements 0.0.
    static void drawpoints(const std::vector<Point>& points)
    {
        std::array<float, 60> xdata {};
        std::array<float, 60> ydata {};
        for (std::size_t i = 0; i < points.size(); ++i) {
            xdata[i] = points[i].x;
            ydata[i] = points[i].y;
        }
        const auto npoints = static_cast<std::int32_t>(points.size());
        drawgraph(xdata.data(), ydata.data(), npoints);
    }

    static bool black(int column, int row) { return image().pixel(column, row) == blackpixel; }

    static Pixels blackin(const QRect& area)
    {
        Pixels pixels;
        const QRect r = area.intersected(image().rect());
        for (int row = r.top(); row <= r.bottom(); ++row)
            for (int column = r.left(); column <= r.right(); ++column)
                if (black(column, row))
                    pixels.insert({ column, row });
        return pixels;
    }

    static Pixels allblack() { return blackin(image().rect()); }

    // The label text drawn alone with the picture's font, its cell's top-left
    // corner at (column, top), as black pixels.
    static Pixels labelink(const std::string& text, int column, int top)
    {
        QImage alone(image().size(), QImage::Format_RGB32);
        alone.fill(whitepixel);
        QPainter painter(&alone);
        painter.setFont(picture().font());
        painter.setPen(Qt::black);
        painter.drawText(column, top + QFontMetrics(picture().font()).ascent(), QString::fromStdString(text));
        painter.end();
        Pixels pixels;
        for (int row = 0; row < alone.height(); ++row)
            for (int c = 0; c < alone.width(); ++c)
                if (alone.pixel(c, row) == blackpixel)
                    pixels.insert({ c, row });
        return pixels;
    }

    // The character cells of a label as placed: one per character, each the
    // font's advance wide and its full height (ascent and descent) high.
    static QRect labelcells(std::size_t characters, int column, int top)
    {
        const QFontMetrics metrics(picture().font());
        return { column, top, static_cast<int>(characters) * metrics.horizontalAdvance(QLatin1Char('0')),
            metrics.height() };
    }
};

// The pixels of a set that lie inside an area.
inline Pixels within(const Pixels& pixels, const QRect& area)
{
    Pixels kept;
    for (const auto& p : pixels)
        if (area.contains(p.first, p.second))
            kept.insert(p);
    return kept;
}
