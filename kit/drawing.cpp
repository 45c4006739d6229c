// The kit's drawing routines as the viewer calls them, all on the active
// picture.

#include "kit.h"
#include "picture.h"

void igrunits(const float& left, const float& bottom, const float& right, const float& top)
{
    kit::activePicture().setunits(left, bottom, right, top);
}

void igrmoveto(const float& x, const float& y) { kit::activePicture().moveto(x, y); }

void igrlineto(const float& x, const float& y) { kit::activePicture().lineto(x, y); }

void igrcharjustify(std::string_view justification)
{
    // An empty text names no choice, so the one in force stays.
    if (justification.empty())
        return;
    switch (justification.front()) {
    case 'L':
    case 'l':
        kit::activePicture().setjustification(kit::justification::left);
        break;
    case 'R':
    case 'r':
        kit::activePicture().setjustification(kit::justification::right);
        break;
    default:
        kit::activePicture().setjustification(kit::justification::centre);
        break;
    }
}

void igrcharout(const float& x, const float& y, std::string_view text)
{
    kit::activePicture().text(x, y, text);
}
