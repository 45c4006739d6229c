#pragma once

// The viewer's one way out on a failure of its files: it tells the user what
// failed and in which of the two files, then ends the program. Nothing is
// retried and no default takes the failed value's place.

#include <string_view>

enum class viewerfile { pointfile, rangefile };

// Does not return. `name` is the file's name as opened; `what` says what failed.
[[noreturn]] void viewerfailure(viewerfile file, std::string_view name, std::string_view what);

// The handler that viewerfailure calls. The program installs one that shows the
// message box and ends the process; a test installs one that throws. A handler
// must not return.
using failurehandler = void (*)(viewerfile file, std::string_view name, std::string_view what);
// Installs `handler`; nullptr puts back the default, which writes one line on
// standard error and ends the process with status 1. A handler that returns
// anyway is followed by the default.
void setfailurehandler(failurehandler handler);

// The words that name the file in a failure text: "point file" or "range file".
std::string_view viewerfilekind(viewerfile file);
