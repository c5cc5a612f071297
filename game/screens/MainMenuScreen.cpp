/*
 * Runs the main menu as a cursor position plus a set of frame counters that pose one shared scene.
 * Key events change m_cursor at once and raise m_moving; the following ticks walk m_sceneTime to
 * the new pose, and keys are dropped until it is reached. Confirming an entry switches tick from
 * animateCursor to runChoice, which counts the leave sequence and hands over to takeAction once.
 * While the quit question is open tick does nothing, though render goes on drawing both scenes.
 * enter has to come first, because the other methods use m_state without a check.
 */
#include "game/screens/MainMenuScreen.h"

#include <cstdio>

#include "framework/sprite2d/Draw2D.h"
#include "game/screens/MenuLayers.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"

namespace {

constexpr Fixed kEnterTime = Fixed::fromInt(10);     // the tournament's pose
constexpr Fixed kLastPoseTime = Fixed::fromInt(30);  // position 6, the same entry as 0
constexpr Fixed kBlinkTop = Fixed::fromInt(17);
constexpr Fixed kLeaveFrames = Fixed::fromInt(30);
constexpr std::int32_t kLastPosition = 6;
constexpr const char* kHighlightLayer = "white_01";

// What each cursor position does once confirmed: the animation "main.fls" plays and the
// screen asked for after the leave sequence. The quit entry has its own path.
struct EntryAction {
    const char* animation;
    ScreenId screen;
};
// Indexed by m_cursor, which the wrapping in controlDown keeps within 0..6. Rows 0 and 6 must stay
// equal, since they are the same entry reached from either end. The screen in row 3 is filler that
// takeAction does not reach, but its animation is played when the player answers Yes.
constexpr EntryAction kEntries[kLastPosition + 1] = {
    {"sel_03", ScreenId::ReceiveTraining},
    {"sel_02", ScreenId::ServeTraining},
    {"sel_01", ScreenId::CharacterSelect},
    {"sel_06", ScreenId::MainMenu},   // quit: saves and quits instead
    {"sel_05", ScreenId::Options},
    {"sel_04", ScreenId::RallyTraining},
    {"sel_03", ScreenId::ReceiveTraining},
};

// These values have to agree with kCostumeSequence, which is written in them. 0 is kept for keys
// that are not directions.
constexpr std::int8_t kCodeLeft = 1;
constexpr std::int8_t kCodeRight = 2;
constexpr std::int8_t kCodeUp = 3;
constexpr std::int8_t kCodeDown = 4;

}  // namespace

void MainMenuScreen::enter(GameState* state) {
    m_state = state;
    m_cursor = 2;
    m_confirmed = false;
    m_moving = false;
    m_quitQuestionOpen = false;
    m_choiceYes = false;
    m_actionTaken = false;
    m_sceneTime = kEnterTime;
    m_blinkTime = Fixed{};
    m_leaveTime = Fixed{};
    m_blinkRising = true;
    // Forgets the keys of an earlier visit, so a sequence has to be entered whole within one stay.
    for (std::int8_t& key : m_recentKeys) key = 0;
    m_ringPosition = 0;

    AssetSet& assets = m_state->assets;
    assets.yesNoScene.restartAll();
    assets.mainMenuScene.seekAll(kEnterTime);
    m_state->sound.setEffectVolume(m_state->effectVolume);
    assets.mainMenuScene.restartAll();

    char track[8];
    // The two low bits give 0..3, so the names run from "1.mp3" to "4.mp3"; with the terminator
    // they take 6 of the 8 bytes.
    std::snprintf(track, sizeof track, "%u.mp3", static_cast<unsigned>((m_state->random.next() & 3u) + 1u));
    m_state->sound.playMusic(track);
    m_state->sound.setMusicVolume(m_state->musicVolume * 0x1111);
    // With m_moving clear, this tick seeks the scene to m_sceneTime, 10, so the first picture
    // shows position 2 (2 x 5) in spite of the restart above.
    tick();
}

void MainMenuScreen::leave() { m_state->sound.stopAll(); }

void MainMenuScreen::tick() {
    if (m_quitQuestionOpen) return;
    m_state->assets.mainMenuScene.updateAll();
    if (m_confirmed)
        runChoice();
    else
        animateCursor();
}

// The blink is a triangle wave: 17 steps up, 17 down, so it repeats every 34 steps, whether or not
// the cursor is moving.
void MainMenuScreen::animateCursor() {
    if (m_blinkRising) {
        m_blinkTime = m_blinkTime + kFixedOne;
        if (m_blinkTime.raw >= kBlinkTop.raw) m_blinkRising = false;
    } else {
        m_blinkTime = m_blinkTime - kFixedOne;
        if (m_blinkTime.raw <= 0) m_blinkRising = true;
    }
    // A move from position 2 to 3 walks from frame 10 to 15 in five steps, and the sixth clears
    // m_moving.
    if (m_moving) {
        // The step that finds the pose reached ends the move, so keys wait one step past it.
        const Fixed target = Fixed::fromInt(m_cursor * 5);
        if (m_sceneTime.raw < target.raw)
            m_sceneTime = m_sceneTime + kFixedOne;
        else if (m_sceneTime.raw > target.raw)
            m_sceneTime = m_sceneTime - kFixedOne;
        else
            m_moving = false;
    }
    SpriteScene& scene = m_state->assets.mainMenuScene;
    scene.seekAll(m_sceneTime);
    // Comes after the scene-wide seek so that the highlight keeps its own clock while the other
    // layers follow the cursor.
    withLayer(scene, kHighlightLayer, [&](SpriteLayer& layer) { layer.seek(m_blinkTime); });
}

void MainMenuScreen::runChoice() {
    if (m_actionTaken) return;
    m_leaveTime = m_leaveTime + kFixedOne;
    if (m_leaveTime.raw <= kLeaveFrames.raw) {
        withLayer(m_state->assets.mainMenuScene, kHighlightLayer, [&](SpriteLayer& layer) { layer.seek(m_leaveTime); });
        return;
    }
    // m_leaveTime stays above the limit from here on, so without this flag each later step would
    // act again.
    m_actionTaken = true;
    takeAction();
}

void MainMenuScreen::takeAction() {
    if (m_cursor == kQuitEntry) {
        // A save that fails is not reported: the player asked to leave.
        m_state->save();
        EngineCore::requestQuit();
        // Saving can take a while, and that time must not be caught up in logic steps.
        m_state->frameLimiter.resetBase();
        return;
    }
    m_state->requestScreen(static_cast<std::int32_t>(kEntries[m_cursor].screen));
}

void MainMenuScreen::render() {
    Device3D* device = Device3D::current();
    if (device == nullptr) return;
    device->clear(0xff808080u, kFixedOne, kClearColour | kClearDepth | kClearStencil);
    const bool began = begin2D();
    m_state->assets.mainMenuScene.drawAll();
    if (m_quitQuestionOpen) m_state->assets.yesNoScene.drawAll();
    // Closes the 2D bracket only if this call opened it.
    if (began) end2D();
    device->requestSwap(nullptr);
}

bool MainMenuScreen::is(ControlCode code, std::int32_t slot) const { return code == m_state->keys[slot]; }

void MainMenuScreen::controlDown(ControlCode code) {
    // The question can only open while m_moving is clear. That matters because tick, halted by the
    // question, could not clear it.
    if (m_moving || m_confirmed) return;
    SpriteScene& menu = m_state->assets.mainMenuScene;
    SpriteScene& question = m_state->assets.yesNoScene;

    if (m_quitQuestionOpen) {
        if (is(code, kKeyLeft) || is(code, kKeyRight)) {
            m_choiceYes = !m_choiceYes;
            question.play(m_choiceYes ? "sel_yes" : "sel_no", false);
            m_state->sound.playEffect("change", kFixedOne, false);
        }
        if (is(code, kKeyButton1)) {
            // Cleared for either answer: tick must run again, for the leave sequence after Yes or
            // for the cursor after No.
            m_quitQuestionOpen = false;
            if (m_choiceYes) {
                menu.play(kEntries[kQuitEntry].animation, false);
                question.restartAll();
                m_state->sound.playEffect("select", kFixedOne, false);
                menu.play("sel", false);
                m_confirmed = true;
            } else {
                m_state->sound.playEffect("select", kFixedOne, false);
            }
        }
        return;   // the question's keys are not part of the hidden sequence
    }

    if (is(code, kKeyDown)) {
        m_moving = true;
        // Down from 0 goes to 5. The scene jumps to frame 30, which shows the same entry as frame
        // 0, and walks back to 25 instead of running through the whole timeline.
        if (--m_cursor < 0) {
            m_cursor = 5;
            m_sceneTime = kLastPoseTime;
        }
        m_state->sound.playEffect("change", kFixedOne, false);
    } else if (is(code, kKeyUp)) {
        m_moving = true;
        // The mirror case: up from 6 goes to 1, with the scene restarted at frame 0 and walking to
        // 5.
        if (++m_cursor > kLastPosition) {
            m_cursor = 1;
            m_sceneTime = Fixed{};
        }
        m_state->sound.playEffect("change", kFixedOne, false);
    } else if (is(code, kKeyButton1) && m_cursor != kQuitEntry) {
        menu.play(kEntries[m_cursor].animation, false);
        m_confirmed = true;
        m_state->sound.playEffect("select", kFixedOne, false);
        menu.play("sel", false);
        return;
    } else if (is(code, kKeyButton1)) {
        m_quitQuestionOpen = true;
        m_state->sound.playEffect("select", kFixedOne, false);
        question.play("show", false);
        // Matches m_choiceYes, which is false at each opening: enter clears it, and after Yes the
        // menu takes no more keys.
        question.play("sel_no", false);
    }
    // Left and right do nothing in the menu itself but still count here. The button 1 that opens
    // the question is recorded as 0 and so breaks a sequence in progress.
    checkKeySequence(code);
}

void MainMenuScreen::checkKeySequence(ControlCode code) {
    std::int8_t value = 0;
    if (is(code, kKeyDown))
        value = kCodeDown;
    else if (is(code, kKeyUp))
        value = kCodeUp;
    else if (is(code, kKeyRight))
        value = kCodeRight;
    else if (is(code, kKeyLeft))
        value = kCodeLeft;
    m_recentKeys[m_ringPosition] = value;
    m_ringPosition = static_cast<std::int8_t>((m_ringPosition + 1) % kRingSize);

    // The newest code is the sequence's last.
    for (std::int32_t i = 0; i < kSequenceLength; ++i) {
        // m_ringPosition is the next slot to write, so the newest code lies one before it. Adding
        // two ring sizes keeps the remainder from going negative: with position 3, i = 0 reads
        // slot 2 and i = 9 reads (3 - 1 - 9 + 30) % 15 = 8.
        const std::int32_t at = (m_ringPosition - 1 - i + 2 * kRingSize) % kRingSize;
        if (m_recentKeys[at] != kCostumeSequence[kSequenceLength - 1 - i]) return;
    }
    m_state->alternateCostume = true;
}
