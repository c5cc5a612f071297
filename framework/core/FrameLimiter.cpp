#include "framework/core/FrameLimiter.h"

#include "platform/EngineCore.h"

std::uint32_t FrameLimiter::resetBase() {
    m_baseMs = EngineCore::tickMs();
    return m_baseMs;
}

// The base moves on by one period, not to "now", so steps missed during a slow frame are run
// back to back until we have caught up.
bool FrameLimiter::isWaiting() {
    // A missing or zero frame rate in the constants file must not divide by zero.
    const std::uint32_t rate = m_rate > 0 ? static_cast<std::uint32_t>(m_rate) : kDefaultStepsPerSecond;
    const std::uint32_t periodMs = 1000u / rate;
    if (s_firstCall) {
        s_firstCall = false;
        m_baseMs = EngineCore::tickMs();
        return false;
    }
    const std::uint32_t elapsedMs = EngineCore::tickMs() - m_baseMs;   // right across the wrap
    if (elapsedMs <= periodMs) return true;
    // Above 1000 steps per second the period is 0 ms; moving the base by nothing would make
    // the caller's catch-up loop endless, so such rates run one step per elapsed millisecond.
    m_baseMs += periodMs > 0 ? periodMs : 1;
    return false;
}
