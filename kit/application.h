#pragma once

// The one QApplication of the process, made by the kit when the program has
// none of its own.

namespace kit {

// Makes the application object unless one exists. When no display can be
// reached it says so on standard error and ends the process with status 1:
// Qt itself would abort and leave a core dump.
void ensureApplication();

// Shows a box with a stop icon and the given text, then ends the process with
// status 1. For the failures that leave the kit without a window.
[[noreturn]] void abortWithBox(const char* text);

} // namespace kit
