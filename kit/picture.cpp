#include "picture.h"

#include "lines.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

    const QRgb white = qRgb(255, 255, 255);

} // namespace

Picture::Picture()
{
    fitunits();
    fitcell();
}

Picture::~Picture() { endpainting(); }

const QImage& Picture::image() const
{
    endpainting();
    return m_image;
}

void Picture::endpainting() const
{
    if (m_painter.isActive())
        m_painter.end();
}

void Picture::resize(int width, int height)
{
    endpainting();
    m_lasttext.valid = false;
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
    m_image = QImage(width, height, QImage::Format_RGB32);
    m_image.fill(white);
    fitunits();
    fitcell();
}

void Picture::erase(const QRegion& region)
{
    endpainting();
    m_lasttext.valid = false;
    if (m_image.isNull())
        return;
    const QRect all = m_image.rect();
    for (const QRect& part : region) {
        const QRect r = part.intersected(all);
        for (int row = r.top(); row <= r.bottom(); ++row) {
            QRgb* line = reinterpret_cast<QRgb*>(m_image.scanLine(row));
            std::fill(line + r.left(), line + r.right() + 1, white);
        }
    }
}

void Picture::setunits(float left, float bottom, float right, float top)
{
    m_givenleft = left;
    m_givenbottom = bottom;
    m_givenright = right;
    m_giventop = top;
    fitunits();
}

void Picture::fitunits()
{
    // Written as negated comparisons so that a limit that is not a number
    // also falls back to 0..1.
    if (!(m_givenright > m_givenleft)) {
        m_left = 0.0f;
        m_right = 1.0f;
    } else {
        m_left = m_givenleft;
        m_right = m_givenright;
    }
    if (!(m_giventop > m_givenbottom)) {
        m_bottom = 0.0f;
        m_top = 1.0f;
    } else {
        m_bottom = m_givenbottom;
        m_top = m_giventop;
    }
    // A hundredth of a pixel short of the width, so that right lands inside
    // the last column rather than one past it.
    m_sx = (static_cast<double>(width()) - 0.01)
        / (static_cast<double>(m_right) - static_cast<double>(m_left));
    m_sy = (static_cast<double>(height()) - 0.01)
        / (static_cast<double>(m_top) - static_cast<double>(m_bottom));
}

double Picture::framex(float x) const
{
    return (static_cast<double>(x) - static_cast<double>(m_left)) * m_sx;
}

double Picture::framey(float y) const
{
    return (static_cast<double>(y) - static_cast<double>(m_bottom)) * m_sy;
}

namespace {

    // Far points and points that are not numbers have no pixel of their own;
    // they are pinned well outside any picture so that the conversion stays
    // defined.
    int checkedpixel(double v)
    {
        constexpr double limit = 1 << 30;
        if (!(v > -limit))
            return -(1 << 30);
        if (v > limit)
            return 1 << 30;
        return static_cast<int>(v);
    }

} // namespace

QPoint Picture::pixelof(float x, float y) const
{
    const double column = std::trunc(framex(x));
    const double row = static_cast<double>(height()) - 1.0 - std::trunc(framey(y));
    return { checkedpixel(column), checkedpixel(row) };
}

void Picture::moveto(float x, float y)
{
    m_currentx = x;
    m_currenty = y;
}

void Picture::lineto(float x, float y)
{
    drawline(m_image, framex(m_currentx), framey(m_currenty), framex(x), framey(y));
    // The next line starts at the point as given, also when this one was cut.
    m_currentx = x;
    m_currenty = y;
}

Picture& activePicture()
{
    static Picture picture;
    return picture;
}

} // namespace kit
