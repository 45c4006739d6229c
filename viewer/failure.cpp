#include "failure.h"

#include <cstdio>
#include <cstdlib>

namespace {

failurehandler installed = nullptr;

// Used until the program installs its message box, and whenever a handler
// returns although it must not: one line on standard error, then the end.
[[noreturn]] void reportonstderr(viewerfile file, std::string_view name, std::string_view what)
{
    std::string_view kind = viewerfilekind(file);
    std::fprintf(stderr, "queltan: %.*s \"%.*s\": %.*s\n", int(kind.size()), kind.data(), int(name.size()),
        name.data(), int(what.size()), what.data());
    std::fflush(stderr);
    std::exit(EXIT_FAILURE);
}

} // namespace

std::string_view viewerfilekind(viewerfile file)
{
    return file == viewerfile::pointfile ? "point file" : "range file";
}

void viewerfailure(viewerfile file, std::string_view name, std::string_view what)
{
    if (installed)
        installed(file, name, what);
    reportonstderr(file, name, what);
}

void setfailurehandler(failurehandler handler) { installed = handler; }
