/*
 * Input and the held event are stored apart, and m_hasheld alone tells whether m_held counts, so
 * taking or clearing it leaves the old contents behind.
 */
#include "event_queue.h"

#include <algorithm>

namespace kit {

void EventQueue::postinput(const windowevent& event) { m_input.push_back(event); }

void EventQueue::holdrepaint(const windowevent& event)
{
    if (!m_hasheld) {
        m_held = event;
        m_hasheld = true;
        return;
    }
    if (m_held.type != repaintneeded)
        return;

    messagerecord& r = m_held.record;
    const messagerecord& n = event.record;
    const std::int32_t left = std::min(r.value1, n.value1);
    const std::int32_t top = std::min(r.value2, n.value2);
    // Both edges are worked out before r changes, as they need its old origin. Left 10, width 20
    // joined with left 25, width 30 gives right edge 55, so left 10 and width 45.
    const std::int32_t right = std::max(r.value1 + r.value3, n.value1 + n.value3);
    const std::int32_t bottom = std::max(r.value2 + r.value4, n.value2 + n.value4);
    r.value1 = left;
    r.value2 = top;
    r.value3 = right - left;
    r.value4 = bottom - top;
    r.time = n.time;
}

void EventQueue::holdresize(const windowevent& event)
{
    m_held = event;
    m_hasheld = true;
}

bool EventQueue::take(windowevent& event)
{
    if (m_hasheld) {
        event = m_held;
        m_hasheld = false;
        return true;
    }
    if (m_input.empty())
        return false;
    event = m_input.front();
    m_input.pop_front();
    return true;
}

void EventQueue::clear()
{
    m_input.clear();
    m_hasheld = false;
}

} // namespace kit
