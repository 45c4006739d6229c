// queltan: opens its window, draws the graph of the point file "hovdata.txt"
// with the axis extent of "ranges.txt", and answers the window's events until
// the user ends it.

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "drawgraph.h"
#include "failure.h"
#include "kit.h"
#include "opencommand.h"
#include "pointfile.h"
#include "textfield.h"

namespace {

// The "&Open" and "E&xit" items of menu 30001.
constexpr std::int32_t openitem = 40001;
constexpr std::int32_t exititem = 40002;

// Message types the loop acts on.
constexpr std::int32_t menuevent = 2;
constexpr std::int32_t repaintevent = 7;
constexpr std::int32_t resizeevent = 8;
constexpr std::int32_t closeevent = 9;

// System menu, minimise box and maximise box; a sizing border, as no fixed
// frame is asked for.
constexpr std::int32_t windowflags = 7;

windowstylerecord style;
std::int32_t messagetype;
messagerecord message;
const textfield<1> settingsname(" ");
const textfield<80> title("QUELTAN");

// The failure path of the whole viewer: a box that says what failed in which
// file, and the end of the program once the user has closed it.
[[noreturn]] void showfailure(viewerfile file, std::string_view name, std::string_view what)
{
    static char text[1024];
    const std::string_view kind = viewerfilekind(file);
    std::snprintf(text, sizeof text, "The %.*s \"%.*s\" cannot be read:\n%.*s", int(kind.size()), kind.data(),
        int(name.size()), name.data(), int(what.size()), what.data());
    wmessagebox(text, "Error", boxicon::information);
    std::exit(EXIT_FAILURE);
}

void exitviewer()
{
    windowclose();
    std::exit(EXIT_SUCCESS);
}

} // namespace

int main()
{
    // All floating-point exceptions masked and rounding to nearest, before
    // anything computes; then the first failure of a file ends the program.
    std::fesetenv(FE_DFL_ENV);
    setfailurehandler(showfailure);

    winitialise(settingsname.view());

    style.flags = windowflags;
    style.x = 700;
    style.y = 100;
    style.width = 500;
    style.height = 500;
    style.menuid = 30001;
    std::copy_n(title.text, sizeof style.title, style.title);
    windowopen(style);

    filename.assign("hovdata.txt");
    npoints = 0;
    loadpoints();

    drawgraph(xdata, ydata, npoints);

    for (;;) {
        wmessage(messagetype, message);
        switch (messagetype) {
        case repaintevent:
        case resizeevent:
            drawgraph(xdata, ydata, npoints);
            break;
        case menuevent:
            if (message.value1 == openitem)
                opencommand();
            else if (message.value1 == exititem)
                exitviewer();
            break;
        case closeevent:
            exitviewer();
        default:
            break;
        }
    }
}
