// Text on the picture: the nominal character cell, the label font and the
// placement and cutting of a text against its point.

#include "picture.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

    // Liberation Mono, which answers for "Courier New", advances every character
    // by 1229/2048 of its pixel size. Stretching by the ratio of the asked width
    // to that natural advance, with full hinting, gives an advance of exactly the
    // asked whole number of pixels.
    constexpr double advanceperem = 1229.0 / 2048.0;

    QFont makelabelfont(int width, int height)
    {
        QFont font(QStringLiteral("Courier New"));
        font.setStyleHint(QFont::TypeWriter);
        font.setPixelSize(height);
        font.setWeight(QFont::Normal);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        font.setKerning(false);
        const long stretch = std::lround(100.0 * width / (advanceperem * height));
        font.setStretch(static_cast<int>(std::clamp(stretch, 1L, 4000L)));
        font.setHintingPreference(QFont::PreferFullHinting);
        font.setStyleStrategy(QFont::NoAntialias);
        return font;
    }

    // Cuts a value known to lie within a few pixels of the picture to a whole
    // pixel, toward zero.
    int wholepixel(double v) { return static_cast<int>(std::trunc(v)); }

    // The active picture outlives the application object, and a painter must
    // not be closed after the font engine has gone; so the application closes it
    // on its way out.
    void endactivepainting() { activePicture().endpainting(); }

    void closeatexit()
    {
        static bool registered = false;
        if (!registered && QCoreApplication::instance()) {
            qAddPostRoutine(endactivepainting);
            registered = true;
        }
    }

} // namespace

void Picture::fitcell()
{
    m_cellwidth = static_cast<float>((static_cast<double>(width()) - 0.01) / 75.0);
    m_cellheight = static_cast<float>((static_cast<double>(height()) - 0.01) / 25.0);
    // An empty picture has a cell just below zero, which cuts to 0.
    const int fontwidth = std::max(0, wholepixel(m_cellwidth));
    const int fontheight = std::max(0, wholepixel(m_cellheight));
    if (m_fontgeneration > 0 && fontwidth == m_fontwidth && fontheight == m_fontheight)
        return;
    m_fontwidth = fontwidth;
    m_fontheight = fontheight;
    ++m_fontgeneration;
    if (fontwidth < 1 || fontheight < 1) {
        // No font has a size below one pixel; text draws nothing until the
        // picture grows again.
        m_font = QFont();
        m_fontascent = 0;
        return;
    }
    m_font = makelabelfont(fontwidth, fontheight);
    m_fontascent = QFontMetrics(m_font).ascent();
}

void Picture::text(float x, float y, std::string_view text)
{
    const double n = static_cast<double>(text.size());
    const double wc = m_cellwidth;
    const double hc = m_cellheight;
    const float px = static_cast<float>(framex(x));
    const float py = static_cast<float>(framey(y));

    double shift = 0.0;
    switch (m_justification) {
    case justification::left:
        shift = 0.0;
        break;
    case justification::right:
        shift = n * wc;
        break;
    case justification::centre:
        shift = n * wc / 2.0;
        break;
    }
    const float leftend = static_cast<float>(static_cast<double>(px) - shift);

    // The current point moves to the right end of the whole text, whether or
    // not any of it is drawn.
    m_currentx
        = static_cast<float>(static_cast<double>(m_left) + (static_cast<double>(leftend) + n * wc) / m_sx);
    m_currenty = y;

    if (text.empty() || m_fontwidth < 1 || m_fontheight < 1)
        return;

    // Whole characters only: a character is kept when both its ends, at the
    // top and at the bottom of the cell, lie inside the picture widened by a
    // thousandth of a pixel.
    const double top = static_cast<double>(py) + hc / 2.0;
    const double bottom = static_cast<double>(py) - hc / 2.0;
    const double right = static_cast<double>(width()) - 0.009;
    const double high = static_cast<double>(height()) - 0.009;
    const auto inside = [&](double ex) {
        return ex >= -0.001 && ex <= right && top >= -0.001 && top <= high && bottom >= -0.001
            && bottom <= high;
    };
    std::size_t first = 0;
    std::size_t last = text.size();
    double start = leftend;
    while (first < last && !inside(start)) {
        ++first;
        start = static_cast<double>(leftend) + static_cast<double>(first) * wc;
    }
    while (first < last && !inside(start + static_cast<double>(last - first) * wc))
        --last;
    if (first == last)
        return;

    const int column = wholepixel(start);
    const int row = height() - 1 - wholepixel(top);
    const std::string_view kept = text.substr(first, last - first);
    Lasttext& previous = m_lasttext;
    if (previous.valid && previous.column == column && previous.row == row
        && std::string_view(previous.text, previous.length) == kept)
        return;
    previous.valid = kept.size() <= sizeof previous.text;
    if (previous.valid) {
        previous.column = column;
        previous.row = row;
        previous.length = kept.size();
        std::copy(kept.begin(), kept.end(), previous.text);
    }
    if (!m_painter.isActive()) {
        closeatexit();
        m_painter.begin(&m_image);
        m_painter.setFont(m_font);
        m_painter.setPen(Qt::black);
    }
    m_painter.drawText(QPoint(column, row + m_fontascent),
        QString::fromLatin1(kept.data(), static_cast<qsizetype>(kept.size())));
}

} // namespace kit
