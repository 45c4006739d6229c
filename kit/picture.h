#pragma once

// The client area's pixels and everything drawn on them: user units, the
// current point, the line rasteriser and text placement. No window code lives
// here; the window layer only sizes the picture, erases parts of it and copies
// it to the screen.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <string_view>

namespace kit {

// Where a text stands against its point: its left end, its right end or its
// middle.
enum class justification { left, right, centre };

class Picture {
public:
    Picture();
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // A new size: the whole picture is white, and the user units in force are
    // fitted to the new size.
    void resize(int width, int height);

    // Paints the given part white; the rest keeps its pixels.
    void erase(const QRegion& region);

    // The pixels as drawn so far. Text is drawn through a painter that stays
    // open between labels; looking at the image closes it first, so a copy
    // taken here never changes behind its holder's back.
    const QImage& image() const;
    // Closes the painter that text is drawn through, if it is open.
    void endpainting() const;
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // The user units: left falls on the first pixel column, right on the
    // last, bottom on the last row and top on the first. An axis without
    // extent falls back to 0..1.
    void setunits(float left, float bottom, float right, float top);
    void moveto(float x, float y);
    void lineto(float x, float y);

    void setjustification(justification j) { m_justification = j; }
    void text(float x, float y, std::string_view text);

    // The pixel frame: distances in pixels from the left and from the bottom
    // edge, before they are cut to whole pixels.
    double framex(float x) const;
    double framey(float y) const;
    // The pixel that a point in user units falls on (column, row from the top).
    QPoint pixelof(float x, float y) const;

    // The user units as in force, after the fallback.
    float unitleft() const { return m_left; }
    float unitbottom() const { return m_bottom; }
    float unitright() const { return m_right; }
    float unittop() const { return m_top; }
    double scalex() const { return m_sx; }
    double scaley() const { return m_sy; }

    // The nominal character cell and the font that labels are drawn with.
    float cellwidth() const { return m_cellwidth; }
    float cellheight() const { return m_cellheight; }
    const QFont& font() const { return m_font; }
    // How many times the font has been made; it is made again only when the
    // whole-pixel size of the nominal cell changes.
    int fontgeneration() const { return m_fontgeneration; }

private:
    void fitunits();
    void fitcell();

    QImage m_image;
    // Declared after the image, so that it ends before the image goes.
    mutable QPainter m_painter;

    // The limits as igrunits gave them, and as in force after the fallback.
    float m_givenleft = 0.0f, m_givenbottom = 0.0f, m_givenright = 1.0f, m_giventop = 1.0f;
    float m_left = 0.0f, m_bottom = 0.0f, m_right = 1.0f, m_top = 1.0f;
    double m_sx = 0.0, m_sy = 0.0;

    float m_currentx = 0.0f, m_currenty = 0.0f;

    justification m_justification = justification::centre;
    float m_cellwidth = 0.0f, m_cellheight = 0.0f;
    int m_fontwidth = 0, m_fontheight = 0;
    QFont m_font;
    int m_fontascent = 0;
    int m_fontgeneration = 0;

    // The last text drawn, where it was drawn. Ink is black and nothing but
    // erasing paints white, so drawing the same text at the same place again
    // before an erase changes no pixel; a range with many ticks to a pixel
    // gives long runs of such labels.
    struct Lasttext {
        bool valid = false;
        int column = 0;
        int row = 0;
        std::size_t length = 0;
        char text[16] = {};
    };
    Lasttext m_lasttext;
};

// The picture that the igr* routines draw on: the main window's client area
// once it is open, or a picture that a test has sized with resize().
Picture& activePicture();

} // namespace kit
