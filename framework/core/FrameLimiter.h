#pragma once

#include <cstdint>

// The fixed step of the game logic. The frame callback asks isWaiting before each step and runs
// steps while it answers false, so logic advances in steps of 1000 / rate ms whatever the
// display's frame rate; steps missed during a slow frame are run back to back.
class FrameLimiter {
public:
    // Used when the constants give no rate (or one below 1): the game's usual rate.
    static constexpr std::int32_t kDefaultStepsPerSecond = 30;

    FrameLimiter() = default;
    virtual ~FrameLimiter() = default;

    void setRate(std::int32_t stepsPerSecond) { m_rate = stepsPerSecond; }
    std::int32_t rate() const { return m_rate; }
    std::uint32_t baseMs() const { return m_baseMs; }

    // Moves the base to now so that time spent without steps (loading, a pause, a menu) is not
    // made up. Returns the new base.
    std::uint32_t resetBase();

    // Returns true while the next step is not yet due; false when one step is to run now (the
    // base has then moved on by one period). The very first call in the process always runs a
    // step.
    bool isWaiting();

    // The first-call rule is process-wide; tests start it again with this.
    static void resetFirstCallForTesting() { s_firstCall = true; }

private:
    static inline bool s_firstCall = true;

    std::uint32_t m_baseMs = 0;
    std::int32_t m_rate = 0;
};
