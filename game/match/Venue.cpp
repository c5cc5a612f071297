/*
 * Builds a venue by index and runs it through enter, tick and render. SceneVenue does the shared
 * work, holding indices into the asset set's models and drawing those that are not negative; the
 * venues with sounds add an AmbienceClock that enter starts and tick polls. Before enter m_state
 * is null, and scene, tick and render return without touching the asset set.
 */
#include "game/match/Venue.h"

#include "framework/scene3d/Scene3D.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"

namespace {

void applyEffectVolume(GameState* state) {
    if (state != nullptr) state->sound.setEffectVolume(state->effectVolume);
}

void playAmbience(GameState* state, const char* name) { state->sound.playEffect(name, kFixedOne, false); }

}  // namespace

Venue* createVenue(std::int32_t index) {
    switch (index) {
        case 0: return heapNew<WestVenue>();
        case 1: return heapNew<ChinaVenue>();
        case 2: return heapNew<CanadaVenue>();
        case 3: return heapNew<FranceVenue>();
        case 4: return heapNew<ItalyVenue>();
        case 5: return heapNew<HawaiVenue>();
        default: return nullptr;
    }
}

Scene3D* SceneVenue::scene() {
    if (m_state == nullptr || m_models[0] < 0) return nullptr;
    return &m_state->assets.venueModels[m_models[0]];
}

void SceneVenue::enter(GameState* state) {
    m_state = state;
    applyEffectVolume(state);
}

void SceneVenue::render(const Camera* camera) {
    if (m_state == nullptr) return;
    Device3D* device = Device3D::current();
    for (const std::int32_t model : m_models) {
        if (model < 0) continue;
        // What drew before (the ball, the players, 2D) changed states behind the cache.
        m_state->renderStates.reset();
        m_state->assets.venueModels[model].draw(device, camera, &m_state->renderStates, nullptr);
    }
}

// Without this call lastMs would still be 0, and the first isDue would measure from tick 0 instead
// of from enter.
void AmbienceClock::start() { lastMs = EngineCore::tickMs(); }

bool AmbienceClock::isDue(std::uint32_t intervalMs) {
    const std::uint32_t nowMs = EngineCore::tickMs();
    // From lastMs 0xFFFFFF00 to nowMs 0x1400 the unsigned difference is 0x1500, or 5376 ms, so a
    // 5000 ms interval is due across the wrap.
    if (nowMs - lastMs <= intervalMs) return false;
    // Restarting at now, not at lastMs + intervalMs, makes a long stall give one sound instead of
    // a burst of late ones.
    lastMs = nowMs;
    return true;
}

void WestVenue::enter(GameState* state) {
    SceneVenue::enter(state);
    m_ambience.start();
}

void WestVenue::tick() {
    if (m_state == nullptr) return;
    // scene() cannot be null here: m_state has just been tested and the constructor passes model
    // 0.
    scene()->updateEmitters();
    if (m_ambience.isDue(kFireIntervalMs)) playAmbience(m_state, "fire");
}

void ChinaVenue::enter(GameState* state) {
    SceneVenue::enter(state);
    m_ambience.start();
}

void ChinaVenue::tick() {
    if (m_state == nullptr) return;
    scene()->updateEmitters();
    if (!m_ambience.isDue(kFireIntervalMs)) return;
    applyEffectVolume(m_state);
    playAmbience(m_state, "fire");
}

void HawaiVenue::enter(GameState* state) {
    m_state = state;
    m_ambience.start();
}

void HawaiVenue::tick() {
    if (m_state == nullptr) return;
    if (m_ambience.isDue(kWaveIntervalMs)) playAmbience(m_state, "water_wave");
}
