/*
 * Shows one system message at a time over a black picture and turns the player's answer into a
 * save, a quit, a screen request or just a close. enter loads the box, the font and the lines of
 * the three text files up front, so that setting m_kind is enough to make tick, render and
 * controlDown act. Questions go through answer, plain notices straight to close. Drawing copes
 * with a missing state or device, while the key path stops early without a state because its
 * actions need one.
 */
#include "game/screens/MessageOverlay.h"

#include "framework/core/ConstantsIndex.h"
#include "framework/sprite2d/Draw2D.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/Font.h"
#include "platform/StringUtil.h"

namespace {

constexpr std::uint32_t kTextColour = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kClearAll = 7;   // colour, depth and stencil

// Every kind but the battery notices asks a question and shows the box with its buttons.
bool isYesNo(MessageKind kind) {
    // True for kinds 1, 2, 5, 6 and 7. A kind outside 1..7 counts as a notice, so button 1 can
    // still dismiss it.
    return kind >= kMessageArrived && kind <= kMessageReturnHome && kind != kMessageLowBattery &&
           kind != kMessageCriticalBattery;
}

// A file that does not open must not leave the previous file's lines in its place.
void loadOrForget(TextBundle& texts, const char* fileName) {
    if (!texts.loadFile(fileName)) texts.releaseText();
}

}  // namespace

// leave may run here after an earlier leave, or with no enter at all, when the line arrays are
// still null.
MessageOverlay::~MessageOverlay() { leave(); }

bool MessageOverlay::messageFileName(const char* language, char* buffer, std::int32_t sizeBytes) {
    return TextBundle::localizedFileName("message_", language, buffer, sizeBytes);
}

void MessageOverlay::enter(GameState* state) {
    leave();   // a second enter must not leak the first one's lines
    m_state = state;
    m_resources.init();
    m_scene.init(&m_resources);
    m_scene.load("message.fls", false);
    // The picture that goes with the initial m_choice, false.
    m_scene.play("sel_no", false);

    const ConstantsIndex* constants = state != nullptr ? state->constantsIndex : nullptr;
    m_texts.attach(constants);

    const ConstantsNode* language = constants != nullptr ? constants->lookupNode("LanguageString") : nullptr;
    // Sized for the longest name: "message_" is 8 bytes, the language up to 23, ".txt" 4 and the
    // terminator 1, 36 in all.
    char fileName[36];
    messageFileName(language != nullptr ? language->text : nullptr, fileName, sizeof fileName);
    loadOrForget(m_texts, fileName);
    m_texts.createFont(kFontSlot, kTextColour);
    // One bundle serves the three files in turn, so each file's lines have to be split off before
    // the next load replaces its text. The font made above is used for all of them.
    m_texts.splitLines(m_messageLines, kMessageLines);

    loadOrForget(m_texts, "nospace_eng.txt");
    m_texts.splitLines(m_noticeLines, kNoticeLines);

    loadOrForget(m_texts, "home_eng.txt");
    m_texts.splitLines(m_homeLines, kHomeLines);

    if (state != nullptr) state->setFullViewport();
}

void MessageOverlay::leave() {
    TextBundle::freeLines(m_messageLines, kMessageLines);
    TextBundle::freeLines(m_noticeLines, kNoticeLines);
    TextBundle::freeLines(m_homeLines, kHomeLines);
    m_texts.clear();
}

void MessageOverlay::tick() {
    if (m_kind != kMessageNone) m_scene.updateAll();
}

void MessageOverlay::render() {
    if (m_kind == kMessageNone) return;
    Device3D* device = Device3D::current();
    if (device != nullptr) device->beginScene();
    const bool opened2D = begin2D();
    if (device != nullptr) device->clear(kBlack, kFixedOne, kClearAll);
    if (isYesNo(m_kind)) m_scene.drawAll();
    drawText();
    // The brackets close in reverse order, 2D inside the scene, and the present is asked for after
    // both.
    if (opened2D) end2D();
    if (device != nullptr) {
        device->endScene();
        device->requestSwap(nullptr);
    }
}

void MessageOverlay::drawText() {
    TextPrinter& printer = m_texts.printer;
    printer.setFont(m_texts.font(kFontSlot));
    if (m_kind == kMessageNoSave) {
        // Six rows, 20 pixels apart, from y 30 to 130.
        for (std::int32_t i = 0; i < kNoticeLines; ++i) printer.drawAt(0, 10, 30 + 20 * i, m_noticeLines[i], nullptr);
    } else if (m_kind == kMessageReturnHome) {
        printer.drawAt(0, 65, 100, m_homeLines[0], nullptr);
    } else if (m_kind >= kMessageArrived && m_kind <= kMessageDeviceNotice) {
        const ConstantsIndex* constants = m_state != nullptr ? m_state->constantsIndex : nullptr;
        for (std::int32_t n = 1; n <= 2; ++n) {
            char nameX[16];
            char nameY[16];
            StringUtil::format(nameX, sizeof nameX, "ment%d_x", n);
            StringUtil::format(nameY, sizeof nameY, "ment%d_y", n);
            // The integer part of a 16.16 value rounds down: -0.5 is drawn at -1.
            const std::int32_t x = constants != nullptr ? constants->lookupValue(nameX).raw >> 16 : 0;
            const std::int32_t y = constants != nullptr ? constants->lookupValue(nameY).raw >> 16 : 0;
            // Each kind owns two neighbouring lines: kind 1 uses 0 and 1, kind 5 uses 8 and 9, the
            // last of kMessageLines. The range check above keeps the index inside the array.
            printer.drawAt(0, x, y, m_messageLines[2 * m_kind - 3 + n], nullptr);
        }
    }
}

void MessageOverlay::controlDown(ControlCode code) {
    // close and answer use m_state unchecked, so this is the guard for both.
    if (m_kind == kMessageNone || m_state == nullptr) return;
    const ControlCode* keys = m_state->keys;
    if (!isYesNo(m_kind)) {
        // The battery notices (and any kind we do not know) only close.
        if (code == keys[kKeyButton1]) close();
        return;
    }
    if (code == keys[kKeyLeft] || code == keys[kKeyRight]) {
        m_choice = !m_choice;
        m_scene.play(m_choice ? "sel_yes" : "sel_no", false);
        return;
    }
    if (code == keys[kKeyButton1]) answer();
}

// Reached for questions only, since controlDown closes the notices itself. What Yes and No do
// depends on the kind.
void MessageOverlay::answer() {
    switch (m_kind) {
        case kMessageArrived:
        case kMessageArrivedOther:
        case kMessageDeviceNotice:
            if (!m_choice) {
                close();
                return;
            }
            // A failed save cannot be helped now; the device wants the program gone.
            m_state->save();
            EngineCore::requestQuit();
            // The kind is left set, so the message stays on screen and keeps the keys until the
            // program ends.
            return;
        case kMessageNoSave:
            // Yes carries on without saving. No quits, and no save is tried because the storage is
            // what failed.
            if (m_choice)
                close();
            else
                EngineCore::requestQuit();
            return;
        case kMessageReturnHome:
            // Yes only adds the screen request; the message closes on either answer.
            if (m_choice) m_state->requestScreen(static_cast<std::int32_t>(ScreenId::MainMenu));
            close();
            return;
        default:
            close();
            return;
    }
}

void MessageOverlay::close() {
    m_kind = kMessageNone;
    // The time the message was up must not be made up in logic steps.
    m_state->frameLimiter.resetBase();
}
