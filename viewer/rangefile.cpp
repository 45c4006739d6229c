/*
 * One reader keeps its position from read to read, so the order of the calls decides which line
 * feeds which variable. Each step names its item for the failure text, and a handler that throws
 * still gets the file closed by the reader's destructor.
 */
#include "rangefile.h"

#include "failure.h"
#include "freeformat.h"

namespace {

constexpr std::string_view rangefilename = "ranges.txt";

[[noreturn]] void rangefailure(std::string_view item, readoutcome outcome)
{
    char text[256];
    viewerfailure(viewerfile::rangefile, rangefilename, describe(text, item, outcome));
}

} // namespace

void readranges(float& xmax, float& ymin, float& ymax)
{
    freeformatreader reader;
    if (readoutcome o = reader.openfile(rangefilename); !o.ok())
        rangefailure("", o);
    if (readoutcome o = reader.read({}); !o.ok())
        rangefailure("the first line", o);
    if (readoutcome o = reader.read({ xmax }); !o.ok())
        rangefailure("xmax", o);
    if (readoutcome o = reader.read({ ymin }); !o.ok())
        rangefailure("ymin", o);
    if (readoutcome o = reader.read({ ymax }); !o.ok())
        rangefailure("ymax", o);
    reader.close();
}
