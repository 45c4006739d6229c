// The "&Open" command. Nothing is cleared before the new graph is drawn, so
// the old polylines stay visible beside the new one until the client area is
// next erased; a dialog that ends without a chosen name changes nothing.

#include "opencommand.h"

#include <cstdint>
#include <string_view>

#include "drawgraph.h"
#include "kit.h"
#include "pointfile.h"

namespace {

constexpr std::string_view openfilter = "Data file|*.dat|";
constexpr std::string_view opentitle = "Load Data";

// An open dialog with a create prompt: the path must exist, the working
// directory is put back, one file, no default extension.
constexpr std::int32_t openflags = 2;

// The kit's item that tells whether the latest file dialog closed with a name.
constexpr std::int32_t filechosenitem = 4;

} // namespace

void opencommand()
{
    wselectfile2(openfilter, openflags, filename.span(), opentitle);
    if (winfodialog(filechosenitem) != 1)
        return;
    loadpoints();
    drawgraph(xdata, ydata, npoints);
}
