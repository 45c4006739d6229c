#pragma once

// The viewer's resources as the kit looks them up: menus and accelerator
// tables by number, icons by name.

#include <cstdint>
#include <span>
#include <string_view>

#include <QIcon>

namespace kit {

// A command that stands on the menu bar itself; it opens no drop-down menu.
struct menucommand {
    std::int32_t id;
    const char* text; // with '&' before the letter that Alt chooses
};

struct menuresource {
    std::int32_t id;
    std::span<const menucommand> commands;
};

// A key that chooses a menu item without the menu bar.
struct accelerator {
    int key; // a Qt key combination
    std::int32_t id;
};

// The menu of that number, or nullptr when there is none.
const menuresource* findmenu(std::int32_t id);

// The accelerator table filed under that number; empty when there is none.
std::span<const accelerator> findaccelerators(std::int32_t id);

// The icon of that name; a null icon when there is none. Needs a running
// QGuiApplication.
QIcon findicon(std::string_view name);

} // namespace kit
