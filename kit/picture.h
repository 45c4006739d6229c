#pragma once

// The client area's pixels and everything drawn on them: user units, the
// current point, the line rasteriser and text placement. No window code lives
// here; the window layer only sizes the picture, erases parts of it and copies
// it to the screen.

#include <QImage>
#include <QRegion>

namespace kit {

class Picture {
public:
    // A new size: the whole picture is white, and the user units in force are
    // fitted to the new size.
    void resize(int width, int height);

    // Paints the given part white; the rest keeps its pixels.
    void erase(const QRegion& region);

    const QImage& image() const { return m_image; }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

private:
    QImage m_image;
};

// The picture that the igr* routines draw on: the main window's client area
// once it is open, or a picture that a test has sized with resize().
Picture& activePicture();

} // namespace kit
