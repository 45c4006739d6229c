/*
 * Answers lookups of menus, accelerator tables and icons from constant data compiled into the
 * program. A menu is kept in two layers, an array of commands and an array of menus that views it
 * through a span, so a lookup hands out a pointer into static data that stays valid for the whole
 * run and that the caller must not free. A key that matches nothing gives an empty answer rather
 * than an error. No lookup changes any state, so their order does not matter.
 */
#include "resources.h"

#include <QPixmap>

#include <array>

namespace kit {

namespace {

    // Has to stay at namespace scope ahead of the menu array: the constexpr span there can only
    // view an object of static storage that is already defined.
    constexpr std::array mainmenucommands {
        menucommand { 40001, "&Open" },
        menucommand { 40002, "E&xit" },
    };

    constexpr std::array menus {
        menuresource { 30001, mainmenucommands },
    };

    // ICON1: a small hydrograph, a quick rise and a slow recession over two
    // axes, drawn in the 16 colours of the classic palette.
    const char* const icon1[] = {
        "32 32 16 1",
        ". c #FFFFFF",
        "# c #000000",
        "m c #800000",
        "g c #008000",
        "o c #808000",
        "n c #000080",
        "p c #800080",
        "t c #008080",
        "s c #C0C0C0",
        "d c #808080",
        "r c #FF0000",
        "l c #00FF00",
        "y c #FFFF00",
        "b c #0000FF",
        "f c #FF00FF",
        "c c #00FFFF",
        "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn",
        "n..............................n",
        "n..............................n",
        "n..............................n",
        "n....#.........................n",
        "n....#.........................n",
        "n...##.........................n",
        "n....#.....r...................n",
        "n....#.....bb..................n",
        "n....#....bccb.................n",
        "n...##....bcccb................n",
        "n....#...bcccccb...............n",
        "n....#...bccccccb..............n",
        "n....#...bccccccb..............n",
        "n...##..bccccccccb.............n",
        "n....#..bcccccccccb............n",
        "n....#..bcccccccccb............n",
        "n....#..bccccccccccb...........n",
        "n...##.bccccccccccccb..........n",
        "n....#.bcccccccccccccb.........n",
        "n....#.bccccccccccccccbb.......n",
        "n....#.bccccccccccccccccbbbb...n",
        "n...##bcccccccccccccccccccccb..n",
        "n....#ccccccccccccccccccccccc..n",
        "n....#ccccccccccccccccccccccc..n",
        "n....#ccccccccccccccccccccccc..n",
        "n....########################..n",
        "n........#....#....#....#......n",
        "n..............................n",
        "n..............................n",
        "n..............................n",
        "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn",
    };

} // namespace

const menuresource* findmenu(std::int32_t id)
{
    // By reference, because the address of the element itself is returned; the address of a loop
    // copy would dangle.
    for (const menuresource& menu : menus) {
        if (menu.id == id)
            return &menu;
    }
    return nullptr;
}

std::span<const accelerator> findaccelerators(std::int32_t)
{
    // The viewer files no accelerator table: its two commands are chosen from
    // the menu bar, by mouse or by their Alt letters.
    return {};
}

QIcon findicon(std::string_view name)
{
    // The comparison is exact, case included, so "icon1" gives the null icon.
    if (name == "ICON1")
        return QIcon(QPixmap(icon1));
    return {};
}

} // namespace kit
