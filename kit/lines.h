#pragma once

// The kit's line rasteriser, apart from the picture so that it can be tested
// on its own.

#include <QImage>

namespace kit {

// Draws in black the one-pixel line between the end pixels of two points of
// the pixel frame (x from the left edge, y up from the bottom edge, before
// either is cut to whole pixels). A point falls on column trunc(x) and on row
// height - 1 - trunc(y). Both end pixels belong to the line; only the pixels
// inside the image are drawn, and a line whose ends lie far outside costs no
// more than one across the image. A point that is not a finite number draws
// nothing.
void drawline(QImage& image, double x0, double y0, double x1, double y1);

} // namespace kit
