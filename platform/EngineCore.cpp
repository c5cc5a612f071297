#include "platform/EngineCore.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/FileSystem.h"
#include "platform/SystemOverlays.h"

namespace {

template <class T>
struct Entry {
    T* listener;
    std::int32_t priority;
};

// Kept sorted by descending priority; a new entry goes after those of equal priority.
template <class T>
void insertSorted(std::vector<Entry<T>>& list, T* listener, std::int32_t priority) {
    for (const Entry<T>& e : list)
        if (e.listener == listener) return;
    auto at = std::find_if(list.begin(), list.end(), [&](const Entry<T>& e) { return e.priority < priority; });
    list.insert(at, Entry<T>{listener, priority});
}

template <class T>
void removeFrom(std::vector<Entry<T>>& list, T* listener) {
    std::erase_if(list, [&](const Entry<T>& e) { return e.listener == listener; });
}

// A listener removed inside a callback must not be called later in the same pass.
template <class T>
bool stillListed(const std::vector<Entry<T>>& list, T* listener) {
    return std::any_of(list.begin(), list.end(), [&](const Entry<T>& e) { return e.listener == listener; });
}

struct QueuedInput {
    bool isKey;
    KeyRecord key;
    bool down;
    std::int32_t type;
    std::int32_t severity;
    bool hasData;
    std::int32_t data[4];
};

// More than this between two frames of the real clock means the machine was suspended.
constexpr std::uint32_t kSuspendGapMs = 2000;

std::uint64_t steadyNowMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct Engine {
    std::vector<Entry<FrameRenderer>> renderers;
    std::vector<Entry<InputListener>> inputListeners;
    std::vector<Entry<DeviceEventListener>> eventListeners;
    std::deque<QueuedInput> queue;
    bool quit = false;
    bool systemKeys = false;
    bool cardNotice = false;
    LevelIndicator* cardPage = nullptr;
    LevelIndicator* quitPage = nullptr;
    LevelIndicator* backlightPage = nullptr;
    LevelIndicator* volumePage = nullptr;

    EngineCore::ClockMode clockMode = EngineCore::ClockMode::Real;
    std::uint32_t stepMs = 0;
    std::uint32_t tickMs = 0;
    std::uint64_t (*nowMs)() = steadyNowMs;
    bool haveRealBase = false;
    std::uint64_t realBaseMs = 0;   // monotonic time that tick 0 stands for
    std::uint64_t lastRealMs = 0;
    std::uint64_t sleptMs = 0;           // added to the time source: the sleeps made so far
    std::uint64_t pendingSleepMs = 0;    // asked for since the last frame

    bool presentRequested = false;
    void (*present)(void*) = nullptr;
    void* presentContext = nullptr;
    void (*frameEnd)(std::uint32_t, void*) = nullptr;
    void* frameEndContext = nullptr;
    std::uint32_t frames = 0;
};

Engine& engine() {
    static Engine s_engine;
    return s_engine;
}

AppBase* s_application = nullptr;

void dispatchEvent(std::int32_t type, std::int32_t severity, const std::int32_t* data) {
    Engine& e = engine();
    const auto listeners = e.eventListeners;   // a listener may add or remove listeners
    for (const auto& entry : listeners) {
        if (!stillListed(e.eventListeners, entry.listener)) continue;
        if (entry.listener->onEvent(type, severity, data)) return;
    }
}

void dispatchKey(const KeyRecord& key, bool down) {
    Engine& e = engine();
    const auto listeners = e.inputListeners;
    for (const auto& entry : listeners) {
        if (!stillListed(e.inputListeners, entry.listener)) continue;
        if (down)
            entry.listener->controlDown(key);
        else
            entry.listener->controlUp(key);
    }
}

// Installs page into slot: the old page is unloaded, the new one kept only if it loads.
void installPage(LevelIndicator*& slot, LevelIndicator* page) {
    if (slot != nullptr && slot != page) slot->unload();
    slot = nullptr;
    if (page != nullptr && page->load()) slot = page;
}

// Moves the tick to the clock's time, except after a jump of more than the suspend gap (in real
// time, or a frame's virtual step with the sleeps asked for before it): then the tick stays at
// the last frame's value, the time it should reach goes to suspendedTickMs and the result is
// true, so that focus lost can be raised before the game sees the gap as time played.
bool updateClock(std::uint32_t& suspendedTickMs) {
    Engine& e = engine();
    const std::uint64_t sleepMs = e.pendingSleepMs;
    e.pendingSleepMs = 0;
    if (e.clockMode == EngineCore::ClockMode::Virtual) {
        if (e.frames == 0) return false;
        const std::uint64_t gap = std::uint64_t{e.stepMs} + sleepMs;
        const auto nextTickMs = static_cast<std::uint32_t>(e.tickMs + gap);   // modulo 2^32
        if (gap > kSuspendGapMs) {
            suspendedTickMs = nextTickMs;
            return true;
        }
        e.tickMs = nextTickMs;
        return false;
    }
    e.sleptMs += sleepMs;
    const std::uint64_t now = e.nowMs() + e.sleptMs;
    if (!e.haveRealBase) {
        e.haveRealBase = true;
        e.realBaseMs = now - e.tickMs;
        e.lastRealMs = now;
        return false;
    }
    const std::uint64_t gap = now >= e.lastRealMs ? now - e.lastRealMs : 0;
    e.lastRealMs = now;
    const auto nextTickMs = static_cast<std::uint32_t>(now - e.realBaseMs);
    if (gap > kSuspendGapMs) {
        suspendedTickMs = nextTickMs;
        return true;
    }
    e.tickMs = nextTickMs;
    return false;
}

}  // namespace

AppBase::AppBase() { s_application = this; }
AppBase::~AppBase() {
    if (s_application == this) s_application = nullptr;
}
AppBase* AppBase::instance() { return s_application; }

void EngineCore::addRenderer(FrameRenderer* r, std::int32_t priority) {
    if (r != nullptr) insertSorted(engine().renderers, r, priority);
}
void EngineCore::addInputListener(InputListener* l, std::int32_t priority) {
    if (l != nullptr) insertSorted(engine().inputListeners, l, priority);
}
void EngineCore::addEventListener(DeviceEventListener* l, std::int32_t priority) {
    if (l != nullptr) insertSorted(engine().eventListeners, l, priority);
}
void EngineCore::removeRenderer(FrameRenderer* r) { removeFrom(engine().renderers, r); }
void EngineCore::removeInputListener(InputListener* l) { removeFrom(engine().inputListeners, l); }
void EngineCore::removeEventListener(DeviceEventListener* l) { removeFrom(engine().eventListeners, l); }

void EngineCore::requestQuit() { engine().quit = true; }
bool EngineCore::quitRequested() { return engine().quit; }

std::uint32_t EngineCore::tickMs() { return engine().tickMs; }

bool EngineCore::mountArchive(const char* name) { return FileSystem::mountArchive(name); }

void EngineCore::enableSystemKeys(std::int32_t on) { engine().systemKeys = on != 0; }
void EngineCore::enableCardNotice(std::int32_t on) { engine().cardNotice = on != 0; }
bool EngineCore::systemKeysEnabled() { return engine().systemKeys; }
bool EngineCore::cardNoticeEnabled() { return engine().cardNotice; }

void EngineCore::setCardPage(LevelIndicator* page) { installPage(engine().cardPage, page); }
void EngineCore::setQuitPage(LevelIndicator* page) { installPage(engine().quitPage, page); }
void EngineCore::setBacklightIndicator(LevelIndicator* page) { installPage(engine().backlightPage, page); }
void EngineCore::setVolumeIndicator(LevelIndicator* page) { installPage(engine().volumePage, page); }
LevelIndicator* EngineCore::cardPage() { return engine().cardPage; }
LevelIndicator* EngineCore::quitPage() { return engine().quitPage; }
LevelIndicator* EngineCore::backlightIndicator() { return engine().backlightPage; }
LevelIndicator* EngineCore::volumeIndicator() { return engine().volumePage; }

void EngineCore::setClockMode(ClockMode mode, std::uint32_t stepMs) {
    Engine& e = engine();
    e.clockMode = mode;
    e.stepMs = stepMs;
    e.haveRealBase = false;
}

void EngineCore::setTickMs(std::uint32_t ms) {
    Engine& e = engine();
    e.tickMs = ms;
    e.haveRealBase = false;   // the real clock goes on from here at the next frame
}

void EngineCore::setTimeSource(std::uint64_t (*nowMs)()) {
    Engine& e = engine();
    e.nowMs = nowMs != nullptr ? nowMs : steadyNowMs;
    e.haveRealBase = false;
}

void EngineCore::sleepBeforeNextFrame(std::uint32_t ms) { engine().pendingSleepMs += ms; }

void EngineCore::postKey(const KeyRecord& key, bool down) {
    QueuedInput q{};
    q.isKey = true;
    q.key = key;
    q.down = down;
    engine().queue.push_back(q);
}

void EngineCore::postEvent(std::int32_t type, std::int32_t severity, const std::int32_t* data, int count) {
    QueuedInput q{};
    q.type = type;
    q.severity = severity;
    q.hasData = data != nullptr && count > 0;
    for (int i = 0; q.hasData && i < count && i < 4; ++i) q.data[i] = data[i];
    engine().queue.push_back(q);
}

void EngineCore::requestPresent() { engine().presentRequested = true; }

void EngineCore::setPresentHook(void (*present)(void*), void* context) {
    engine().present = present;
    engine().presentContext = context;
}

void EngineCore::setFrameEndHook(void (*hook)(std::uint32_t, void*), void* context) {
    engine().frameEnd = hook;
    engine().frameEndContext = context;
}

void EngineCore::runFrame() {
    Engine& e = engine();
    std::uint32_t suspendedTickMs = 0;
    if (updateClock(suspendedTickMs)) {
        // Time spent suspended is not game time: the game pauses as on focus loss while the
        // tick still shows when the machine went to sleep, so the pause covers the whole gap.
        dispatchEvent(1, 0, nullptr);
        e.tickMs = suspendedTickMs;
        dispatchEvent(2, 0, nullptr);
    }
    while (!e.queue.empty()) {
        const QueuedInput q = e.queue.front();
        e.queue.pop_front();
        if (q.isKey) {
            if (!SystemOverlays::takeKey(q.key, q.down)) dispatchKey(q.key, q.down);
        } else {
            // The card notice follows the card whatever the listeners make of the event.
            SystemOverlays::noteEvent(q.type, q.hasData ? q.data : nullptr);
            dispatchEvent(q.type, q.severity, q.hasData ? q.data : nullptr);
        }
    }

    bool presentsItself = false;
    const auto renderers = e.renderers;
    for (const auto& entry : renderers) {
        if (!stillListed(e.renderers, entry.listener)) continue;
        entry.listener->render();
        presentsItself = presentsItself || entry.listener->presentsItself();
    }
    // The overlay is drawn by the present, over the game's picture, which goes on being drawn
    // underneath.
    SystemOverlays::updateFrame();
    if (e.presentRequested && !presentsItself && e.present != nullptr) e.present(e.presentContext);
    e.presentRequested = false;
    // The frame's sound is mixed after its game logic, so a play and the volume set right
    // after it are heard together.
    AudioOutput::endFrame();
    if (e.frameEnd != nullptr) e.frameEnd(e.frames, e.frameEndContext);
    ++e.frames;
}

std::uint32_t EngineCore::framesRun() { return engine().frames; }

void EngineCore::reset() {
    // Pages are not unloaded here: their owner may already be gone.
    engine() = Engine{};
    SystemOverlays::reset();
    FileSystem::unmountAll();
}
