#pragma once

// While a modal dialog or message box of the kit is up, the main window must
// not queue a repaint: the viewer answers nothing until the dialog has
// closed. By default the picture is kept: the parts that the windowing system
// uncovers are shown from the picture as it is, and the expose that follows
// the closing of the dialog is absorbed. A failure box asks instead for the
// uncovered parts to be erased to white, as nothing will draw them again.
// Construct one around every modal dialog or box; the window layer implements
// it (window.cpp).

namespace kit {

class ModalGuard {
public:
    // What becomes of the parts of the client area that are uncovered while
    // the guard stands.
    enum class uncovered { kept, erased };

    explicit ModalGuard(uncovered policy = uncovered::kept);
    ~ModalGuard();
    ModalGuard(const ModalGuard&) = delete;
    ModalGuard& operator=(const ModalGuard&) = delete;
};

} // namespace kit
