#include "pointfile.h"

#include <cstdio>

#include "failure.h"
#include "freeformat.h"

std::int32_t npoints = 0;
float xdata[maxpoints] = {};
float ydata[maxpoints] = {};
textfield<255> filename;

namespace {

// The viewer's own limit, not a rule of the file: it names the count found.
constexpr const char* toomanypoints
    = "the count is %d: the file holds more points than the %d the viewer can show";

[[noreturn]] void pointfailure(std::string_view item, readoutcome outcome)
{
    char text[256];
    viewerfailure(viewerfile::pointfile, filename.trimmed(), describe(text, item, outcome));
}

} // namespace

void loadpoints()
{
    freeformatreader reader;
    if (readoutcome o = reader.openfile(filename.trimmed()); !o.ok())
        pointfailure("", o);

    // The count is read into a copy, so that a count the arrays cannot hold
    // never reaches npoints; an empty value keeps the previous count.
    std::int32_t count = npoints;
    if (readoutcome o = reader.read({ count }); !o.ok())
        pointfailure("the count", o);
    if (count > maxpoints) {
        char text[256];
        std::snprintf(text, sizeof text, toomanypoints, int(count), maxpoints);
        viewerfailure(viewerfile::pointfile, filename.trimmed(), text);
    }
    npoints = count;

    for (std::int32_t i = 0; i < count; ++i) {
        if (readoutcome o = reader.read({ xdata[i], ydata[i] }); !o.ok()) {
            char item[32];
            std::snprintf(item, sizeof item, "point %d", int(i + 1));
            pointfailure(item, o);
        }
    }
    reader.close();
}
