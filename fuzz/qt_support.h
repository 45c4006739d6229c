#pragma once

// The Qt start of the fuzz targets that draw: labels need a font database,
// so a QGuiApplication must exist, on the offscreen platform unless one is
// named, with a private runtime folder that goes when the run ends.

#include "fuzz_support.h"

#include <QGuiApplication>

namespace fuzzsupport {

inline void startgui(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        makeprivatefolder();
        qputenv("XDG_RUNTIME_DIR", privatefolder);
    }
    static QGuiApplication* application = new QGuiApplication(*argc, *argv);
    (void)application;
}

} // namespace fuzzsupport
