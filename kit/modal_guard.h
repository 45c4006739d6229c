#pragma once

// While a modal dialog or message box of the kit is up, the main window must
// neither queue a repaint nor lose its picture: the parts that the windowing
// system uncovers are shown from the picture as it is, and the expose that
// follows the closing of the dialog is absorbed. Construct one around every
// modal dialog or box; the window layer implements it (window.cpp).

namespace kit {

class ModalGuard {
public:
    ModalGuard();
    ~ModalGuard();
    ModalGuard(const ModalGuard&) = delete;
    ModalGuard& operator=(const ModalGuard&) = delete;
};

} // namespace kit
