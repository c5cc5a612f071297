// The message overlay: answers and the choice for every kind, what is drawn where, and the
// language constant that names the message file.
#include "game/screens/MessageOverlay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/GameConstants.h"
#include "framework/sprite2d/Draw2D.h"
#include "game/state/GameState.h"
#include "platform/EngineCore.h"
#include "testing/EngineTest.h"
#include "testing/GameConstantsWriter.h"
#include "testing/ImageWriter.h"
#include "testing/RecordingDevice3D.h"
#include "testing/RecordingGraphics2D.h"
#include "testing/ScopedDataFolder.h"
#include "testing/SpriteSceneWriter.h"

namespace {

using Kind3D = RecordingDevice3D::Kind;
using Kind2D = RecordingGraphics2D::Kind;

// SetUp puts the first three into the key slots for left, right and button 1. The fourth goes into
// none of these, so it stands for a key the overlay has no use for.
constexpr ControlCode kLeft = kControlLeft;
constexpr ControlCode kRight = kControlRight;
constexpr ControlCode kOk = kControlReturn;
constexpr ControlCode kOther = kControlShift;

// Gives an empty string when the file can't be opened, which SetUp takes to mean that there is
// none. Binary mode keeps the bytes as they are.
std::string fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A box with a button, playing the three animations the overlay names.
std::string messageScene() {
    FlsLayer box;
    box.name = "box";
    box.spriteName = "msgbox";
    // One key at time 0 keeps the box still, so the tests tell the animations apart by name and
    // not by pose.
    for (const char* name : {"INTRO", "sel_no", "sel_yes"})
        box.animations.push_back(FlsAnimation::simple(name, 5, {FlsKey::at(0, 4, 20)}));
    return SpriteSceneWriter::write(9, {box});
}

// A line such as "m4" names both its file and its place in it, so a drawn text shows at once where
// it was read from.
std::string lines(const char* prefix, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(prefix) + std::to_string(i) + "\n";
    return text;
}

// Sets up a data folder with a box scene, three English message files and a constants file, and
// gives the overlay a bare GameState with three keys. Drawing is recorded in two places: the box
// as draws in device, the texts as events in layer. The state points into constants, which is
// declared before it and so outlives it.
class MessageOverlayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EngineCore::setTickMs(5000);
        Device3D::setCurrent(&device);
        const std::vector<std::uint32_t> pixels(16 * 16, 0xFF8080FFu);
        const std::vector<std::uint8_t> image = ImageWriter::tga(16, 16, pixels.data(), true);
        ASSERT_TRUE(data.write("msg.tga", std::string(image.begin(), image.end())));
        ASSERT_TRUE(data.write("message.fls", messageScene()));
        ASSERT_TRUE(data.write("message.txt", SpriteListWriter().sprite("msgbox", "msg.tga", 0, 0, 16, 16).text()));
        ASSERT_TRUE(data.write("message_eng.txt", lines("m", 10)));
        ASSERT_TRUE(data.write("nospace_eng.txt", lines("n", 6)));
        ASSERT_TRUE(data.write("home_eng.txt", "home?\n"));
        const std::string font = fileBytes("/usr/share/fonts/opentype/unifont/unifont.otf");
        // The font comes from the machine and may be missing; the tests then run without it
        // instead of failing here.
        if (!font.empty()) {
            ASSERT_TRUE(data.write("unifont.xuf", font));
        }
        state.keys[kKeyLeft] = kLeft;
        state.keys[kKeyRight] = kRight;
        state.keys[kKeyButton1] = kOk;
        // The -0.5 is there for the rounding check in the test of the text positions.
        useConstants("eng", -0.5);
    }
    void TearDown() override {
        overlay.leave();
        // A test that stops halfway through a render must not hand an open 2D section to the next
        // one.
        if (isInside2D()) end2D();
    }
    // Writes the constants file anew, loads it and points the state at the loaded index. The first
    // text's x and the language are the caller's, the other positions stay fixed. To see a change,
    // a test enters the overlay again afterwards.
    void useConstants(const std::string& language, double ment1x) {
        GameConstantsWriter w;
        w.group("game").value("game_frame_per_sec", 30).end();
        w.text("LanguageString", language);
        w.value("ment1_x", ment1x).value("ment1_y", 84).value("ment2_x", 24).value("ment2_y", 108);
        w.value("font3_wid", 16).value("font3_hei", 16);
        ASSERT_TRUE(data.write("game_consts.txt", w.text()));
        ASSERT_TRUE(constants.load());
        state.constantsIndex = &constants.index();
    }
    // The texts drawn by one render, in order.
    std::vector<RecordingGraphics2D::Event> renderTexts() {
        // Cleared first, so the result holds the texts of this render alone.
        layer.events.clear();
        overlay.render();
        std::vector<RecordingGraphics2D::Event> out;
        // The events are copied because ofKind hands out pointers into the record, and the next
        // call clears that record.
        for (const auto* e : layer.ofKind(Kind2D::Text)) out.push_back(*e);
        return out;
    }
    void press(std::initializer_list<ControlCode> keys) {
        for (const ControlCode k : keys) overlay.controlDown(k);
    }

    ScopedDataFolder& data = m_data;
    RecordingDevice3D device;
    RecordingGraphics2D layer;
    GameConstants constants;
    GameState state;
    MessageOverlay overlay;
};

// Return means something different by kind. For 1, 2 and 5, Yes quits and No closes; for 6 it is
// the other way round; for 7, Yes goes to screen 2 and closes; 3 and 4 have no question and close
// whatever the choice. A quit leaves the message up, so the kind stays, and it leaves the limiter
// alone; a close sets the limiter's base to the present time.
TEST_F(MessageOverlayTest, AnswersByKindChoiceAndKey) {
    struct Case {
        MessageKind kind;
        bool yes;          // the choice before the key
        ControlCode key;
        MessageKind kindAfter;
        bool quit;
        bool mainMenu;     // screen 2 requested
        bool baseReset;    // the limiter's base moved to now
    };
    const Case cases[] = {
        {1, false, kOk, 0, false, false, true},   {1, true, kOk, 1, true, false, false},
        {2, false, kOk, 0, false, false, true},   {2, true, kOk, 2, true, false, false},
        {5, false, kOk, 0, false, false, true},   {5, true, kOk, 5, true, false, false},
        {6, false, kOk, 6, true, false, false},   {6, true, kOk, 0, false, false, true},
        {7, false, kOk, 0, false, false, true},   {7, true, kOk, 0, false, true, true},
        {3, false, kOk, 0, false, false, true},   {4, true, kOk, 0, false, false, true},
        {3, false, kLeft, 3, false, false, false}, {4, false, kRight, 4, false, false, false},
        {3, false, kOther, 3, false, false, false}, {1, false, kOther, 1, false, false, false},
        {6, true, kOther, 6, false, false, false}, {0, false, kOk, 0, false, false, false},
    };
    overlay.enter(&state);
    for (const Case& c : cases) {
        // Takes back the quit request of the case before, which would otherwise show up in this
        // one.
        EngineCore::reset();
        EngineCore::setTickMs(1000);
        // The base is set at 1000 and the clock then moves to 2000, so baseMs tells afterwards
        // whether the key moved it.
        state.frameLimiter.resetBase();
        EngineCore::setTickMs(2000);
        state.screenSwitchPending = false;
        // The choice carries over from the case before, and Left flips it only while a question is
        // up, which kinds 0, 3 and 4 are not. So it is set under kind 7 first, and the kind under
        // test comes after.
        overlay.setKind(7);
        if (overlay.choice() != c.yes) overlay.controlDown(kLeft);
        ASSERT_EQ(overlay.choice(), c.yes);
        overlay.setKind(c.kind);
        overlay.controlDown(c.key);
        const std::string what = "kind " + std::to_string(c.kind) + (c.yes ? " yes" : " no");
        EXPECT_EQ(overlay.kind(), c.kindAfter) << what;
        EXPECT_EQ(EngineCore::quitRequested(), c.quit) << what;
        EXPECT_EQ(state.screenSwitchPending, c.mainMenu) << what;
        if (c.mainMenu) {
            EXPECT_EQ(state.requestedScreenId, 2) << what;
        }
        EXPECT_EQ(state.frameLimiter.baseMs(), c.baseReset ? 2000u : 1000u) << what;
        EXPECT_EQ(overlay.choice(), c.yes) << what << ": button 1 never changes the choice";
    }
}

// The choice belongs to the overlay and not to a message: neither setKind nor an answer puts it
// back to No. The box's animation has to follow it, or the picture would show one answer while
// Return gives the other.
TEST_F(MessageOverlayTest, TheChoiceFlipsWithLeftAndRightAndCarriesOver) {
    overlay.enter(&state);
    EXPECT_STREQ(overlay.scene().animationName, "sel_no");
    overlay.setKind(1);
    press({kRight});
    EXPECT_TRUE(overlay.choice());
    EXPECT_STREQ(overlay.scene().animationName, "sel_yes");
    press({kLeft});
    EXPECT_FALSE(overlay.choice());
    EXPECT_STREQ(overlay.scene().animationName, "sel_no");
    // A Yes that only closes: the next message starts on Yes, and the box still shows it.
    press({kRight});
    overlay.setKind(6);
    press({kOk});
    EXPECT_EQ(overlay.kind(), 0);
    overlay.setKind(2);
    EXPECT_TRUE(overlay.choice());
    EXPECT_STREQ(overlay.scene().animationName, "sel_yes");
    // From Yes this runs No, Yes, No.
    press({kLeft, kLeft, kLeft});
    EXPECT_FALSE(overlay.choice());
}

TEST_F(MessageOverlayTest, TextPositionsOfEveryKind) {
    overlay.enter(&state);
    overlay.setKind(6);
    std::vector<RecordingGraphics2D::Event> texts = renderTexts();
    ASSERT_EQ(texts.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(texts[i].text, "n" + std::to_string(i));
        EXPECT_EQ(texts[i].textX, 10);
        EXPECT_EQ(texts[i].textY, 30 + 20 * i);
        EXPECT_EQ(texts[i].flags, 0);
        EXPECT_FALSE(texts[i].clipped);
    }
    overlay.setKind(7);
    texts = renderTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "home?");
    EXPECT_EQ(texts[0].textX, 65);
    EXPECT_EQ(texts[0].textY, 100);
    for (MessageKind kind = 1; kind <= 5; ++kind) {
        overlay.setKind(kind);
        texts = renderTexts();
        ASSERT_EQ(texts.size(), 2u) << kind;
        // Each kind owns two lines in a row: kind 1 has 0 and 1, kind 3 has 4 and 5, kind 5 has 8
        // and 9. That is why the file needs ten lines.
        EXPECT_EQ(texts[0].text, "m" + std::to_string(2 * kind - 2)) << kind;
        EXPECT_EQ(texts[1].text, "m" + std::to_string(2 * kind - 1)) << kind;
        // Cutting off the fraction would give 0 here, so this value tells the two ways of rounding
        // apart.
        EXPECT_EQ(texts[0].textX, -1) << "-0.5 rounds down";
        EXPECT_EQ(texts[0].textY, 84);
        EXPECT_EQ(texts[1].textX, 24);
        EXPECT_EQ(texts[1].textY, 108);
    }
    overlay.setKind(0);
    EXPECT_TRUE(renderTexts().empty());
}

// A message is a whole frame of its own, with a clear, the drawing and one swap, and it must close
// its 2D section again. With kind 0 no message is up, and neither render nor tick may touch the
// device.
TEST_F(MessageOverlayTest, EveryRenderClearsToBlackAndOnlyTheQuestionsShowTheBox) {
    overlay.enter(&state);
    for (MessageKind kind = 1; kind <= 7; ++kind) {
        overlay.setKind(kind);
        device.clearEvents();
        overlay.render();
        const RecordingDevice3D::Event* clear = device.last(Kind3D::Clear);
        ASSERT_NE(clear, nullptr) << kind;
        EXPECT_EQ(clear->colour, 0xFF000000u);
        EXPECT_EQ(clear->flags, 7u);
        // Kinds 3 and 4 have nothing to choose. They still draw two texts, but those go to the 2D
        // record, so the draws counted here are the box.
        const bool box = kind != 3 && kind != 4;
        EXPECT_EQ(device.count(Kind3D::Draw) > 0, box) << kind;
        EXPECT_EQ(device.count(Kind3D::Swap), 1) << kind;
        EXPECT_FALSE(isInside2D());
    }
    overlay.setKind(0);
    device.clearEvents();
    overlay.render();
    overlay.tick();
    EXPECT_TRUE(device.events.empty());
}

// Kind 7 still draws its one line, empty. Reading another kind's file afterwards must work as
// before.
TEST_F(MessageOverlayTest, AMissingTextFileGivesEmptyLinesNotTheFilesBefore) {
    std::remove(data.file("home_eng.txt").c_str());
    overlay.enter(&state);
    overlay.setKind(7);
    const std::vector<RecordingGraphics2D::Event> texts = renderTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "");
    overlay.setKind(6);
    EXPECT_EQ(renderTexts()[0].text, "n0");
}

// The constant becomes part of a file name, so it is taken only when it has 1 to 23 bytes of
// letters, digits, "-" and "_". Anything else falls back to "eng", and the call still succeeds; it
// fails only when the buffer is too small.
TEST_F(MessageOverlayTest, TheLanguageConstantNamesTheMessageFileOnlyWhenItIsAPlainWord) {
    struct Case {
        const char* language;
        const char* file;
    };
    const Case cases[] = {
        {"eng", "message_eng.txt"},
        {"fr-CA_2", "message_fr-CA_2.txt"},
        {"abcdefghijklmnopqrstuvw", "message_abcdefghijklmnopqrstuvw.txt"},   // 23 bytes
        {"abcdefghijklmnopqrstuvwx", "message_eng.txt"},                      // 24
        {"", "message_eng.txt"},
        {nullptr, "message_eng.txt"},
        {"../save", "message_eng.txt"},
        {"a/b", "message_eng.txt"},
        {"e ng", "message_eng.txt"},
        {"%s%n", "message_eng.txt"},
    };
    for (const Case& c : cases) {
        // Just enough for the longest name: 8 bytes for "message_", 23 for the word, 4 for ".txt"
        // and 1 for the end.
        char name[36];
        EXPECT_TRUE(MessageOverlay::messageFileName(c.language, name, sizeof name));
        EXPECT_STREQ(name, c.file) << (c.language ? c.language : "null");
    }
    // The name needs 16 bytes with its end. The old "x" shows that a failed call empties the
    // buffer and leaves no part of a name in it.
    char tiny[8] = "x";
    EXPECT_FALSE(MessageOverlay::messageFileName("eng", tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");

    // A hostile constant reads the English file; a plain other word reads its own.
    ASSERT_TRUE(data.write("message_deu.txt", lines("d", 10)));
    const std::pair<std::string, std::string> languages[] = {
        {"../../etc/passwd", "m0"}, {"deu", "d0"}, {std::string(200, 'x'), "m0"}};
    for (const auto& [language, first] : languages) {
        // The whole way this time, from the constants file to the drawn text. The first letter of
        // kind 1's first line tells which file was read.
        useConstants(language, 24);
        overlay.enter(&state);
        overlay.setKind(1);
        EXPECT_EQ(renderTexts()[0].text, first) << language;
    }
}

}  // namespace
