#pragma once

// The events that wmessage hands to the viewer, one per call. Input (keys,
// mouse presses, menu items, close requests) waits in arrival order; a repaint
// or a resize is held in a single slot, as the windowing system keeps at most
// one pending repaint per window. A held resize already covers the whole
// client area, so a later repaint never replaces it, while a later resize
// replaces a held repaint.

#include <cstdint>
#include <deque>

#include "kit.h"

namespace kit {

// The message types that the kit reports.
enum messagetype : std::int32_t {
    keypressed = 1,
    menuchosen = 2,
    mousepressed = 4,
    repaintneeded = 7,
    resized = 8,
    closerequested = 9,
};

struct windowevent {
    std::int32_t type = 0;
    messagerecord record {};
};

class EventQueue {
public:
    // Appends an input event behind those already waiting.
    void postinput(const windowevent& event);

    // Holds a repaint unless a resize is held. A repaint held already grows to
    // the bounding rectangle of both parts (value1..value4: left, top, width,
    // height).
    void holdrepaint(const windowevent& event);

    // Holds a resize in place of whatever was held.
    void holdresize(const windowevent& event);

    // Forgets the held repaint or resize, for a client area that is known to
    // be painted.
    void clearheld() { m_hasheld = false; }

    // The held event first, so that the picture is redrawn before waiting
    // input is answered, then input in arrival order. False when nothing waits.
    bool take(windowevent& event);

    bool hasheld() const { return m_hasheld; }
    const windowevent& held() const { return m_held; }
    bool empty() const { return !m_hasheld && m_input.empty(); }
    void clear();

private:
    std::deque<windowevent> m_input;
    windowevent m_held;
    bool m_hasheld = false;
};

} // namespace kit
