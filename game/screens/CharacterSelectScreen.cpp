/*
 * Lets the player pick a character on a two-column grid while two animated 3D previews show the
 * pick and the first opponent. controlDown moves m_cell or confirms it; tick advances the 2D
 * scene, the countdown and both preview times, then updateCells writes the selection into the
 * layers, and render draws the previews between two groups of layers. m_confirmed switches the
 * whole screen from choosing to a countdown that ends in the tournament request. enter must run
 * first, since it stores the state and sets the camera up.
 */
#include "game/screens/CharacterSelectScreen.h"

#include <cstdio>

#include "framework/math/FixedMath.h"
#include "framework/scene3d/Animation3D.h"
#include "framework/scene3d/Camera.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/scene3d/SceneNodeList.h"
#include "framework/scene3d/TransformNode.h"
#include "framework/texture/Material.h"
#include "game/screens/MenuLayers.h"
#include "game/state/GameState.h"

namespace {

constexpr Fixed kFieldOfView = Fixed::fromRaw(52428);   // 0.8 radians
constexpr Fixed kNearZ = Fixed::fromRaw(0x1999);        // just under 0.1
constexpr Fixed kFarZ = Fixed::fromInt(50);
// The projection is built for this size, and both viewports in layOut are 92 by 188 as well;
// changing one without the other would stretch the models.
constexpr std::int32_t kPreviewWidth = 92;
constexpr std::int32_t kPreviewHeight = 188;
// The previews turn a little toward each other: 0.3488889 radians.
constexpr Fixed kLeftTurn = Fixed::fromRaw(-22864);
constexpr Fixed kRightTurn = Fixed::fromRaw(22864);
// The covers and the cursor are drawn under the previews; names and flashes over them.
constexpr const char* kLastLayerUnderPreviews = "select_ch_gray04_00";
constexpr std::int32_t kLoopAnimation = 0;   // of the asset set's select animations; picks follow

constexpr const char* kCursorLayers[4] = {"select_face_cursor_00", "select_face_cursor_01", "select_face_cursor_02",
                                          "select_face_cursor_03"};
constexpr const char* kPlayerInfoLayers[3] = {"ch_name_00", "name_age_00", "select_skill_00"};
constexpr const char* kOpponentInfoLayers[3] = {"ch_name_01", "name_age_01", "select_skill_01"};
// Covers of characters 2 to 5 while locked, and the animation each plays.
constexpr const char* kCoverLayers[4] = {"select_ch_gray01_00", "select_ch_gray02_00", "select_ch_gray03_00",
                                         "select_ch_gray04_00"};
constexpr const char* kCoverAnimations[4] = {"gray_01", "gray_01", "gray_02", "gray_02"};
constexpr std::int32_t kFirstFaceLayer = 6;   // "game_ch_face_06" shows character 0

// Guards the arrays indexed by character, since a cell, an opponent or a neighbouring cell may be
// passed in unchecked.
bool isCharacter(std::int32_t c) { return c >= 0 && c < CharacterSelectScreen::kCells; }

}  // namespace

void CharacterSelectScreen::enter(GameState* state) {
    m_state = state;
    m_state->setUpTournament();
    // Cleared before layOut, which leaves it null when the selection scene has no camera node.
    m_previewCamera = nullptr;
    m_leftTime = Fixed{};
    m_rightTime = Fixed{};
    m_cell = 0;
    m_cursorX = Fixed{};
    m_cursorY = Fixed{};
    // Must be false before the tick below, which would otherwise count down an m_countdown that
    // enter does not set.
    m_confirmed = false;
    layOut();
    m_state->sound.setEffectVolume(m_state->effectVolume);

    SpriteScene& scene = m_state->assets.selectScene;
    scene.restartAll();
    scene.play("INTRO", true);
    scene.play("show", false);

    // A model without a material or a textured first layer simply keeps its look.
    const std::uint8_t costume = m_state->alternateCostume ? 1 : 0;
    for (Scene3D& model : m_state->assets.characterModels) {
        Material* material = model.material(0);
        TextureList* layer = material != nullptr ? material->layer(0) : nullptr;
        if (layer != nullptr) layer->setFrame(costume);
    }

    m_state->sound.playMusic("0.mp3");
    // Multiplying by 0x1111 repeats a value of 0 to 15 in four hex digits: 15 becomes 0xFFFF and 8
    // becomes 0x8888.
    m_state->sound.setMusicVolume(m_state->musicVolume * 0x1111);
    // One step at once, so that the labels, covers and cursor already match cell 0 at the first
    // render.
    tick();
}

void CharacterSelectScreen::leave() { m_state->sound.stopAll(); }

void CharacterSelectScreen::layOut() {
    m_leftViewport = Viewport{4, 42, 92, 188, kFixedOne, Fixed::fromInt(100)};
    m_rightViewport = Viewport{224, 42, 92, 188, kFixedOne, Fixed::fromInt(100)};
    const SceneNodeList& cameras = m_state->assets.selectionCamera.cameraList();
    if (cameras.isEmpty() || cameras.first()->node == nullptr) return;
    // The camera list holds camera nodes only.
    m_previewCamera = &static_cast<CameraNode*>(cameras.first()->node)->camera;
    m_previewCamera->setProjection(kFieldOfView, kNearZ, kFarZ, kPreviewWidth, kPreviewHeight);
    // The camera is applied only here, not in render, so its view and projection have to stay in
    // the device while this screen is up.
    if (Device3D* device = Device3D::current()) m_previewCamera->apply(device);
}

std::int32_t CharacterSelectScreen::opponent() const { return m_state->roundOpponent[0]; }

// Characters 0 and 1 are open whatever the saved flags say. An index off the grid gives false
// before the flags are read, so controlDown can ask about a neighbouring cell without its own
// bounds check.
bool CharacterSelectScreen::isUnlocked(std::int32_t character) const {
    if (character == 0 || character == 1) return true;
    return isCharacter(character) && m_state->unlocked[character];
}

Animation3D* CharacterSelectScreen::previewAnimation(std::int32_t character) const {
    if (!isCharacter(character)) return nullptr;
    // Entry 0 is the loop shared by all characters and the picks start at 1, so character 3 uses
    // entry 0 while choosing and entry 4 once confirmed.
    return &m_state->assets.selectAnimations[m_confirmed ? 1 + character : kLoopAnimation];
}

// While choosing, the time wraps by the loop's length, which shows the same frame (the
// animation wraps its time the same way) and keeps the time far from the end of the Fixed
// range however long the player waits. Once confirmed it holds on the pick's last frame; an
// animation without frames holds at 0.
void CharacterSelectScreen::advancePreviewTime(Fixed& time, std::int32_t character) {
    time = time + kFixedOne;
    const Animation3D* animation = previewAnimation(character);
    const std::int32_t frames = animation != nullptr ? animation->frameCount() : 0;
    if (!m_confirmed) {
        // Handled apart because subtracting a length of 0 would never bring the time back, and it
        // would grow without end.
        if (frames == 0)
            time = Fixed{};
        else if (time.raw >= Fixed::fromInt(frames).raw)
            time = time - Fixed::fromInt(frames);
        return;
    }
    // The last frame is one below the count: with 30 frames the loop goes from 29 back to 0, while
    // a confirmed pick stops at 29.
    const Fixed last = frames > 0 ? Fixed::fromInt(frames - 1) : Fixed{};
    if (time.raw >= last.raw) time = last;
}

void CharacterSelectScreen::tick() {
    // The scene moves first because updateCells, at the end of the step, corrects what this call
    // has just put into the layers.
    m_state->assets.selectScene.updateAll();
    // The countdown falls only while confirmed, and testing for exactly 0 makes the request once
    // even if more ticks follow.
    if (m_confirmed && --m_countdown == 0) m_state->requestScreen(static_cast<std::int32_t>(ScreenId::Tournament));
    advancePreviewTime(m_leftTime, m_cell);
    advancePreviewTime(m_rightTime, opponent());
    updateCells();
}

void CharacterSelectScreen::updateCells() {
    const SpriteScene& scene = m_state->assets.selectScene;
    const SpriteLayer* first = scene.findLayer(kCursorLayers[0]);
    // The first cursor layer decides for all four whether the scene is still animating them.
    const bool animated = first != nullptr && first->visible != 0 && first->playing != 0;
    for (const char* name : kCursorLayers) {
        withLayer(scene, name, [&](SpriteLayer& layer) {
            if (animated) {
                // The scene has just placed the layer; the offsets move it to the cell.
                layer.state.x = layer.state.x + m_cursorX;
                layer.state.y = layer.state.y + m_cursorY;
            } else if (const SpriteKeyframe* key = layer.currentKeyframe()) {
                // A layer at rest is not placed anew by the scene, so adding the offset to its
                // current position would push it further on every tick. Starting from the keyframe
                // gives the same place each time.
                layer.state.x = key->x + m_cursorX;
                layer.state.y = key->y + m_cursorY;
            }
        });
    }
    const std::int32_t rival = opponent();
    for (const char* name : kPlayerInfoLayers) withLayer(scene, name, [&](SpriteLayer& l) { l.state.frame = m_cell; });
    for (const char* name : kOpponentInfoLayers) withLayer(scene, name, [&](SpriteLayer& l) { l.state.frame = rival; });
    // Characters 2 to 5 map to entries 0 to 3 of both cover tables, so raising kCells above 6
    // needs more entries there.
    for (std::int32_t c = 2; c < kCells; ++c) {
        if (isUnlocked(c)) continue;
        withLayer(scene, kCoverLayers[c - 2], [&](SpriteLayer& l) { l.play(kCoverAnimations[c - 2], false); });
    }
}

void CharacterSelectScreen::render() {
    Device3D* device = Device3D::current();
    if (device == nullptr) return;
    device->clear(0xff808080u, kFixedOne, kClearColour | kClearDepth | kClearStencil);
    device->beginScene();
    device->setRenderState(RenderState::kCulling, 8);
    SpriteScene& scene = m_state->assets.selectScene;
    scene.drawUpTo(kLastLayerUnderPreviews);

    // The previews change the viewport and may change the depth test, so both are kept here and
    // put back below.
    const Viewport kept = device->viewport();
    const std::int32_t keptDepthCompare = device->renderState(RenderState::kDepthCompare);
    drawPreview(*device, m_leftViewport, m_cell, m_leftTime, kLeftTurn);
    drawPreview(*device, m_rightViewport, opponent(), m_rightTime, kRightTurn);
    // Put back before the remaining layers are drawn, which would otherwise land in the right
    // preview's small rectangle.
    device->setViewport(kept);
    scene.drawUpTo(nullptr);
    device->setRenderState(RenderState::kDepthCompare, keptDepthCompare);
    device->endScene();
    device->requestSwap(nullptr);
}

// The view and projection are those the camera put into the device at enter. A character
// whose model is missing leaves its viewport empty; a missing animation leaves the model in
// its rest pose.
void CharacterSelectScreen::drawPreview(Device3D& device, const Viewport& viewport, std::int32_t character, Fixed time,
                                        Fixed turn) {
    if (!isCharacter(character)) return;
    Scene3D& model = m_state->assets.characterModels[character];
    if (!model.isLoaded() || model.nodeCount() == 0) return;
    device.setViewport(viewport);
    // Not null here, because previewAnimation returns null only for an index that the isCharacter
    // test above has already turned away.
    Animation3D* animation = previewAnimation(character);
    // Bound again for each draw because both previews share the loop animation while choosing.
    // They may even share one model, if the opponent is the chosen character, so each pose has to
    // be drawn before the next is applied.
    if (animation->bind(&model)) animation->apply(&model, time, kFixedOne);
    const Matrix4 rotation = FixedMath::matrixRotationY(turn);
    // Runs after the pose is applied, so the node transforms include it; the turn goes in from
    // outside and leaves the animation data alone.
    model.updateHierarchy(0, &rotation);
    model.draw(&device, nullptr, nullptr, nullptr);
}

bool CharacterSelectScreen::is(ControlCode code, std::int32_t slot) const { return code == m_state->keys[slot]; }

void CharacterSelectScreen::controlDown(ControlCode code) {
    // After confirming, further keys are ignored, so the pick cannot change and the countdown
    // cannot be restarted.
    if (m_confirmed) return;
    // Cells are numbered row by row, two to a row: cell 3 is column 1 of row 1, and cell 4 is
    // column 0 of row 2.
    const std::int32_t column = m_cell & 1;
    const std::int32_t row = m_cell / 2;
    std::int32_t next = m_cell;
    if (is(code, kKeyRight)) {
        // The column test keeps the move inside its row; without it, right from cell 1 would land
        // on cell 2 in the row below.
        if (column == 0 && isUnlocked(m_cell + 1)) next = m_cell + 1;
    } else if (is(code, kKeyLeft)) {
        if (column == 1 && isUnlocked(m_cell - 1)) next = m_cell - 1;
    } else if (is(code, kKeyUp)) {
        // A locked middle row is jumped over.
        if (row >= 1 && isUnlocked(m_cell - 2))
            next = m_cell - 2;
        else if (row == 2 && isUnlocked(m_cell - 4))
            next = m_cell - 4;
    } else if (is(code, kKeyDown)) {
        // The nearer row is tried first. From cell 0 with character 2 locked and 4 unlocked, the
        // cursor goes straight to cell 4; with both locked it stays.
        if (row <= 1 && isUnlocked(m_cell + 2))
            next = m_cell + 2;
        else if (row == 0 && isUnlocked(m_cell + 4))
            next = m_cell + 4;
    } else if (is(code, kKeyButton1)) {
        m_confirmed = true;
        m_state->playerCharacter = m_cell;
        // previewAnimation now returns the picks instead of the loop, and both have to start from
        // their first frame.
        m_leftTime = Fixed{};
        m_rightTime = Fixed{};
        m_countdown = kConfirmSteps;
        SpriteScene& scene = m_state->assets.selectScene;
        scene.play("sel", false);
        char face[32];
        char flash[16];
        // The face layers are numbered from 6 but the flash animations from 0: cell 2 plays
        // "sel_02" on "game_ch_face_08".
        std::snprintf(face, sizeof face, "game_ch_face_%02d", static_cast<int>(kFirstFaceLayer + m_cell));
        std::snprintf(flash, sizeof flash, "sel_%02d", static_cast<int>(m_cell));
        withLayer(scene, face, [&](SpriteLayer& layer) { layer.play(flash, false); });
        m_state->sound.playEffect("select", kFixedOne, false);
        return;
    } else if (is(code, kKeyButton3)) {
        m_state->requestScreen(static_cast<std::int32_t>(ScreenId::MainMenu));
        return;
    }
    // A move that is refused leaves next at m_cell, so the scene does not restart and no sound
    // plays.
    if (next != m_cell) {
        m_cell = next;
        showCell();
    }
}

// Turns the cell into offsets from cell 0: cell 5 is one kCellPixels to the right and two down.
// updateCells adds them to the cursor layers.
void CharacterSelectScreen::placeCursor() {
    m_cursorX = Fixed::fromInt((m_cell & 1) * kCellPixels);
    m_cursorY = Fixed::fromInt((m_cell / 2) * kCellPixels);
}

void CharacterSelectScreen::showCell() {
    // Comes before the tick below, whose updateCells reads the offsets.
    placeCursor();
    m_leftTime = Fixed{};
    m_rightTime = Fixed{};
    SpriteScene& scene = m_state->assets.selectScene;
    scene.restartAll();
    scene.play("INTRO", true);
    scene.play("show", false);
    m_state->sound.playEffect("change", kFixedOne, false);
    // Updates the labels and the cursor for the new cell before the next render. This extra step
    // cannot use up the confirm countdown, as controlDown gets here only while nothing is
    // confirmed.
    tick();
}
