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

Scene3D* VenueScenes::main() const {
    if (state == nullptr || models[0] < 0) return nullptr;
    return &state->assets.venueModels[models[0]];
}

void VenueScenes::render(const Camera* camera) const {
    if (state == nullptr) return;
    Device3D* device = Device3D::current();
    for (const std::int32_t model : models) {
        if (model < 0) continue;
        // What drew before (the ball, the players, 2D) changed states behind the cache.
        state->renderStates.reset();
        state->assets.venueModels[model].draw(device, camera, &state->renderStates, nullptr);
    }
}

void AmbienceClock::start() { lastMs = EngineCore::tickMs(); }

bool AmbienceClock::isDue(std::uint32_t intervalMs) {
    const std::uint32_t nowMs = EngineCore::tickMs();
    if (nowMs - lastMs <= intervalMs) return false;
    lastMs = nowMs;
    return true;
}

void WestVenue::enter(GameState* state) {
    m_scenes.state = state;
    applyEffectVolume(state);
    m_ambience.start();
}

void WestVenue::tick() {
    if (m_scenes.state == nullptr) return;
    m_scenes.main()->updateEmitters();
    if (m_ambience.isDue(kFireIntervalMs)) playAmbience(m_scenes.state, "fire");
}

void ChinaVenue::enter(GameState* state) {
    m_scenes.state = state;
    applyEffectVolume(state);
    m_ambience.start();
}

void ChinaVenue::tick() {
    if (m_scenes.state == nullptr) return;
    m_scenes.main()->updateEmitters();
    if (!m_ambience.isDue(kFireIntervalMs)) return;
    applyEffectVolume(m_scenes.state);
    playAmbience(m_scenes.state, "fire");
}

void CanadaVenue::enter(GameState* state) {
    m_scenes.state = state;
    applyEffectVolume(state);
}

void FranceVenue::enter(GameState* state) {
    m_scenes.state = state;
    applyEffectVolume(state);
}

void ItalyVenue::enter(GameState* state) {
    m_scenes.state = state;
    applyEffectVolume(state);
}

void HawaiVenue::enter(GameState* state) {
    m_scenes.state = state;
    m_ambience.start();
}

void HawaiVenue::tick() {
    if (m_scenes.state == nullptr) return;
    if (m_ambience.isDue(kWaveIntervalMs)) playAmbience(m_scenes.state, "water_wave");
}
