#include "application.h"

#include "kit.h"

#include <QApplication>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace kit {

namespace {

    // True when Qt would pick its X11 platform: no platform named, or one
    // whose name starts with "xcb".
    bool usesX11()
    {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        return platform == nullptr || *platform == '\0' || std::string_view(platform).starts_with("xcb");
    }

    bool displayReachable()
    {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const bool reachable = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        return reachable;
    }

} // namespace

void ensureApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;

    if (usesX11() && !displayReachable()) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "%s: cannot open a window: the X display %s%s%s cannot be reached\n",
                     program_invocation_short_name, display ? "\"" : "", display ? display : "(DISPLAY is not set)",
                     display ? "\"" : "");
        std::exit(1);
    }

    // With no session bus named, the D-Bus library would start dbus-launch to
    // make one, and the program starts nothing besides itself. An address
    // that cannot be reached leaves Qt's D-Bus users (accessibility, the
    // platform theme) quietly without a bus.
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");

    // Qt keeps references to argc and argv for the life of the application.
    static int argc = 1;
    static char* argv[] = { program_invocation_name, nullptr };
    new QApplication(argc, argv);
}

void abortWithBox(const char* text)
{
    wmessagebox(text, "Error", boxicon::stop);
    std::exit(1);
}

} // namespace kit

void winitialise(std::string_view)
{
    // The kit keeps no settings of its own, so a settings name, blank or not,
    // changes nothing; the call only readies the windowing system.
    kit::ensureApplication();
}
