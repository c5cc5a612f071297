#include "game/screens/LogoScreen.h"

#include "framework/sprite2d/SpriteLayer.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"

void LogoScreen::enter(GameState* state) {
    if (Device3D* device = Device3D::current())
        device->setViewport(0, 0, 320, 240, kFixedOne, Fixed::fromInt(100));
    m_state = state;
    m_firstSceneFinished = false;
    m_waitingOver = false;
    m_state->sound.setEffectVolume(m_state->effectVolume);
    m_state->assets.deviceLogoScene.restartAll();
    m_state->assets.logoScene.restartAll();
    m_state->assets.warningScene.restartAll();
}

void LogoScreen::tick() {
    AssetSet& assets = m_state->assets;
    if (!m_firstSceneFinished) {
        assets.deviceLogoScene.updateAll();
        // A scene that failed to load never animates, so its phase ends at once.
        if (!assets.deviceLogoScene.isAnimating()) {
            m_firstSceneFinished = true;
            m_firstSceneEndMs = EngineCore::tickMs();
        }
        return;
    }
    if (!m_waitingOver) {
        // The warning is only drawn: its first picture stays. The difference holds across
        // the tick's wrap.
        if (EngineCore::tickMs() - m_firstSceneEndMs > kWarningMs) m_waitingOver = true;
        return;
    }
    assets.logoScene.updateAll();
    // A logo without the layer simply has no jingle; a speed that steps over the frame too.
    const SpriteLayer* timing = assets.logoScene.findLayer("logo_00");
    if (timing != nullptr && timing->state.time == Fixed::fromInt(kJingleFrame))
        m_state->sound.playEffect("logo", kFixedOne, false);
    if (!assets.logoScene.isAnimating()) m_state->requestScreen(static_cast<std::int32_t>(ScreenId::Title));
}

void LogoScreen::render() {
    Device3D* device = Device3D::current();
    if (device == nullptr) return;
    device->clear(0xFFFFFFFFu, kFixedOne, kClearColour | kClearDepth | kClearStencil);
    AssetSet& assets = m_state->assets;
    SpriteScene& scene = !m_firstSceneFinished ? assets.deviceLogoScene
                         : !m_waitingOver      ? assets.warningScene
                                               : assets.logoScene;
    scene.drawAll();
    device->requestSwap(nullptr);
}
