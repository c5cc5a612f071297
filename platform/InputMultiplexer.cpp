/*
 * Passes each input call on to a list of listeners kept in descending priority. Pointer and
 * character calls go straight to forEach, while key calls first consult m_down, which controlDown
 * and controlUp share so that one hold gives one press and one release. Both update m_down before
 * forwarding, so a listener that calls back in sees the new state.
 */
#include "platform/InputMultiplexer.h"

#include <algorithm>

void InputMultiplexer::addListener(InputListener* listener, std::int32_t priority) {
    if (listener == nullptr) return;
    for (const Listener& l : m_listeners)
        if (l.listener == listener) return;
    // Stops at the first strictly lower priority, so equals keep the order they were added in:
    // with 10, 5 listed, a new 5 goes last and a 7 goes between them.
    auto at = std::find_if(m_listeners.begin(), m_listeners.end(),
                           [&](const Listener& l) { return l.priority < priority; });
    m_listeners.insert(at, Listener{listener, priority});
}

void InputMultiplexer::removeListener(InputListener* listener) {
    std::erase_if(m_listeners, [&](const Listener& l) { return l.listener == listener; });
}

template <class F>
void InputMultiplexer::forEach(F call) {
    const auto listeners = m_listeners;   // a listener may change the list while called
    for (const Listener& l : listeners) {
        // A listener removed earlier in this pass may already be deleted, so it is skipped; one
        // added during the pass waits for the next call.
        const bool listed = std::any_of(m_listeners.begin(), m_listeners.end(),
                                        [&](const Listener& m) { return m.listener == l.listener; });
        if (listed) call(l.listener);
    }
}

void InputMultiplexer::pointerDown(std::int32_t x, std::int32_t y) {
    forEach([&](InputListener* l) { l->pointerDown(x, y); });
}
void InputMultiplexer::pointerMove(std::int32_t x, std::int32_t y) {
    forEach([&](InputListener* l) { l->pointerMove(x, y); });
}
void InputMultiplexer::pointerUp(std::int32_t x, std::int32_t y) {
    forEach([&](InputListener* l) { l->pointerUp(x, y); });
}
void InputMultiplexer::charInput(std::int32_t c) {
    forEach([&](InputListener* l) { l->charInput(c); });
}

void InputMultiplexer::controlDown(const KeyRecord& key) {
    if (std::find(m_down.begin(), m_down.end(), key.code) != m_down.end()) return;   // repeat
    m_down.push_back(key.code);
    forEach([&](InputListener* l) { l->controlDown(key); });
}

void InputMultiplexer::controlUp(const KeyRecord& key) {
    // Holds are matched by control code, not virtual key: keys sharing a code count as one, and
    // the first release ends the hold.
    auto held = std::find(m_down.begin(), m_down.end(), key.code);
    if (held == m_down.end()) return;
    m_down.erase(held);
    forEach([&](InputListener* l) { l->controlUp(key); });
}
