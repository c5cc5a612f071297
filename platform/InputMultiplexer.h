#pragma once

#include <cstdint>
#include <vector>

#include "platform/EngineInterfaces.h"

// Sits between the engine and the game: the engine delivers key records to it, and it forwards
// them to its own listeners. A key that is already down is not delivered again, so no
// auto-repeat reaches the game; a release of a key that is not down is dropped as well.
class InputMultiplexer final : public InputListener {
public:
    // Listeners are called in descending priority; adding one twice has no effect.
    void addListener(InputListener* listener, std::int32_t priority);
    void removeListener(InputListener* listener);

    void pointerDown(std::int32_t x, std::int32_t y) override;
    void pointerMove(std::int32_t x, std::int32_t y) override;
    void pointerUp(std::int32_t x, std::int32_t y) override;
    void controlDown(const KeyRecord& key) override;
    void controlUp(const KeyRecord& key) override;
    void charInput(std::int32_t character) override;

private:
    struct Listener {
        InputListener* listener;
        std::int32_t priority;
    };
    template <class F>
    void forEach(F call);

    std::vector<Listener> m_listeners;
    std::vector<ControlCode> m_down;   // codes currently held
};
