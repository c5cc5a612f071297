#include "platform/SystemOverlays.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/EngineCore.h"
#include "platform/Font.h"
#include "platform/Platform.h"
#include "testing/EngineTest.h"
#include "testing/RecordingDevice3D.h"
#include "testing/RecordingGraphics2D.h"

namespace {

using SystemOverlays::Kind;

std::vector<std::string> g_log;   // the game's and the pages' calls, in order

std::string codeName(ControlCode code) {
    switch (code) {
    case kControlLeft: return "left";
    case kControlRight: return "right";
    case kControlReturn: return "return";
    case kControlEscape: return "escape";
    case kControlVolume: return "volume";
    case kControlBacklight: return "backlight";
    case kControlHome: return "home";
    default: return std::to_string(code - kControlBase);
    }
}

// A page that logs what the engine calls, with the backlight level a key finds in place.
struct TestPage final : LevelIndicator {
    // Passing false for l makes a page whose load fails, which the engine then refuses to use.
    explicit TestPage(std::string n, bool l = true) : name(std::move(n)), loads(l) {}
    void open(std::int32_t level) override { g_log.push_back(name + " open " + std::to_string(level)); }
    void close(bool confirmed, std::int32_t level) override {
        g_log.push_back(name + " close " + std::to_string(confirmed) + " " + std::to_string(level));
    }
    bool load() override { return loads; }
    void draw(std::int32_t value, std::int32_t language) override {
        g_log.push_back(name + " draw " + std::to_string(value) + " " + std::to_string(language));
    }
    void onKey(ControlCode code, bool down) override {
        g_log.push_back(name + " key " + codeName(code) + (down ? " down" : " up"));
        // Sampled during the call, so it holds the level in force when the page last heard a key;
        // 99 means it has heard none.
        backlightSeen = Platform::backlightLevel();
    }
    std::string name;
    bool loads;
    std::uint32_t backlightSeen = 99;
};

// Stands in for the game as input listener, renderer and event listener, so the log shows whether
// a key went to the game or to an overlay.
struct Game final : InputListener, FrameRenderer, DeviceEventListener {
    void controlDown(const KeyRecord& key) override { g_log.push_back("game down " + codeName(key.code)); }
    void controlUp(const KeyRecord& key) override { g_log.push_back("game up " + codeName(key.code)); }
    void render() override { g_log.push_back("game render"); }
    bool onEvent(std::int32_t type, std::int32_t, const std::int32_t*) override {
        g_log.push_back("game event " + std::to_string(type));
        return true;
    }
};

class SystemOverlaysTest : public EngineTest {
protected:
    // The base fixture comes first, because the device, clock and listeners are set on top of the
    // state it prepares. The log is cleared last, so nothing from the setup shows up in a test.
    void SetUp() override {
        EngineTest::SetUp();
        Device3D::setCurrent(&device);
        // Virtual time moves 100 ms with each frame, which lets the time-out test count frames
        // instead of waiting.
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 100);
        EngineCore::addInputListener(&game, 0);
        EngineCore::addRenderer(&game, 0);
        EngineCore::addEventListener(&game, 0);
        presentAsTheDisplayDoes();
        g_log.clear();
    }
    // The display draws the shown overlay when it presents the frame.
    static void presentAsTheDisplayDoes() {
        EngineCore::setPresentHook([](void*) { SystemOverlays::drawShown(); }, nullptr);
    }

    static void key(ControlCode code, bool down) { EngineCore::postKey(KeyRecord{0, code}, down); }
    static void press(std::initializer_list<ControlCode> codes) {
        for (ControlCode c : codes) {
            key(c, true);
            key(c, false);
        }
    }
    // Event type 5 reports the card: a first value of 1 means removed and 0 means inserted. A null
    // pointer is posted with a count of 0.
    static void cardEvent(const std::int32_t* data) { EngineCore::postEvent(5, 0, data, data ? 1 : 0); }
    // Runs a frame and returns what it logged.
    std::vector<std::string> frame() {
        // Posted keys and events are delivered inside runFrame, so clearing here does not lose
        // them, and the log holds exactly one frame's calls. Presents are counted per frame for
        // the same reason.
        g_log.clear();
        device.clearEvents();
        EngineCore::runFrame();
        return g_log;
    }
    // Reads the stored setting itself, not the level the engine reports. The result stays 99 while
    // nothing has been written.
    static std::uint32_t onLevel() {
        std::uint32_t v = 99;
        const std::uint32_t k = Platform::openKey("ControlPanel\\Backlight");
        Platform::readValue(k, "OnLevel", v);
        Platform::closeKey(k);
        return v;
    }

    RecordingDevice3D device;
    // Installs itself as the 2D layer when constructed, so what the engine's default pages draw
    // ends up in its events.
    RecordingGraphics2D layer;
    Game game;
};

using Log = std::vector<std::string>;

TEST(SystemOverlayLevels, VolumeLevelsSpanTheWholeWaveVolume) {
    using namespace SystemOverlays;
    EXPECT_EQ(waveVolumeOfLevel(0), 0u);
    EXPECT_EQ(waveVolumeOfLevel(13), 0xffffu);
    EXPECT_EQ(waveVolumeOfLevel(-4), 0u) << "clamped";
    EXPECT_EQ(waveVolumeOfLevel(99), 0xffffu) << "clamped";
    EXPECT_EQ(levelOfWaveVolume(0x20000), 13) << "above full counts as full";
    // With 13 steps up to 0xffff, 0x8000 lies at 32768 * 13 / 65535, just above 6.5, and so rounds
    // to 7.
    EXPECT_EQ(levelOfWaveVolume(0x8000), 7) << "halfway rounds to the nearer level";
    // Each level must survive the trip to a wave volume and back, or an overlay would reopen on
    // another level than the one that was set.
    for (std::int32_t n = 0; n < kVolumeLevels; ++n) EXPECT_EQ(levelOfWaveVolume(waveVolumeOfLevel(n)), n) << n;
}

TEST_F(SystemOverlaysTest, VolumeOverlayTakesTheKeysAndSetsTheWaveVolume) {
    TestPage page("vol");
    EngineCore::setVolumeIndicator(&page);
    EngineCore::enableSystemKeys(1);
    Platform::setWaveVolume(SystemOverlays::waveVolumeOfLevel(5));

    // The opening press reaches the page as open, not as a key; its later release does arrive as a
    // key. Within a frame, input comes first, then the game's render, then the overlay's draw.
    key(kControlVolume, true);
    EXPECT_EQ(frame(), (Log{"vol open 5", "game render", "vol draw 5 0"})) << "drawn over the running game";
    EXPECT_EQ(device.count(RecordingDevice3D::Kind::Swap), 1);

    key(kControlVolume, false);
    press({kControlRight, kControlRight});
    EXPECT_EQ(frame(), (Log{"vol key volume up", "vol key right down", "vol key right up", "vol key right down",
                            "vol key right up", "game render", "vol draw 7 0"}));
    EXPECT_EQ(Platform::waveVolume(), SystemOverlays::waveVolumeOfLevel(7));

    // Ten steps down from 7 would pass 0, so this checks the lower stop.
    for (int i = 0; i < 10; ++i) press({kControlLeft});
    frame();
    EXPECT_EQ(SystemOverlays::value(), 0) << "the level stops at 0";
    EXPECT_EQ(Platform::waveVolume(), 0u);

    press({kControlVolume});
    EXPECT_EQ(frame(), (Log{"vol close 1 0", "game render"})) << "its own key closes it; the release is kept";
    EXPECT_EQ(SystemOverlays::shown(), Kind::None);
    // One more present is needed after closing, or the overlay would stay on the screen until the
    // game next presented something.
    EXPECT_EQ(device.count(RecordingDevice3D::Kind::Swap), 1) << "the picture without it is presented";

    press({kControlRight});
    EXPECT_EQ(frame(), (Log{"game down right", "game up right", "game render"})) << "keys reach the game again";
    EXPECT_EQ(device.count(RecordingDevice3D::Kind::Swap), 0) << "then presents are the game's again";
}

TEST_F(SystemOverlaysTest, SystemKeysAreTheGamesWhileDisabled) {
    TestPage page("vol");
    EngineCore::setVolumeIndicator(&page);
    press({kControlVolume, kControlBacklight, kControlHome});
    EXPECT_EQ(frame(), (Log{"game down volume", "game up volume", "game down backlight", "game up backlight",
                            "game down home", "game up home", "game render"}));
    EXPECT_EQ(SystemOverlays::shown(), Kind::None);
}

TEST_F(SystemOverlaysTest, KeysHeldAcrossTheOverlayAreReleasedWhereTheyWentDown) {
    EngineCore::enableSystemKeys(1);
    // Each release follows its press. Left went down in the game, so its release goes there even
    // with the overlay open; right went down in the overlay, so its release is withheld from the
    // game after closing. No page is set, which is why the overlay itself logs nothing.
    key(kControlLeft, true);   // held by the game
    key(kControlVolume, true);
    key(kControlVolume, false);
    key(kControlRight, true);   // taken by the overlay
    key(kControlLeft, false);
    EXPECT_EQ(frame(), (Log{"game down left", "game up left", "game render"}));
    press({kControlVolume});    // closes it while right is still held
    key(kControlRight, false);
    EXPECT_EQ(frame(), (Log{"game render"})) << "the game never sees a release without its press";
}

TEST_F(SystemOverlaysTest, BacklightLevelIsWrittenBeforeThePageHearsTheKey) {
    TestPage page("light");
    EngineCore::setBacklightIndicator(&page);
    EngineCore::enableSystemKeys(1);
    press({kControlBacklight});
    EXPECT_EQ(frame(), (Log{"light open 3", "light key backlight up", "game render", "light draw 3 0"}))
        << "never written: the brightest; the release of the opening key goes to the page";

    // A step that changes nothing must neither store a value nor signal the event, hence the 99
    // and the count of 0.
    press({kControlRight});
    frame();
    EXPECT_EQ(onLevel(), 99u) << "already at the top: nothing written";
    EXPECT_EQ(Platform::namedEventCount("BackLightChangeEvent"), 0u);

    // From 3 to 2 to 1: each step stores the level and signals the event once, giving a count of
    // 2.
    press({kControlLeft, kControlLeft});
    frame();
    EXPECT_EQ(onLevel(), 1u);
    EXPECT_EQ(page.backlightSeen, 1u);
    EXPECT_EQ(Platform::namedEventCount("BackLightChangeEvent"), 2u);
}

TEST_F(SystemOverlaysTest, LevelOverlaysCloseOnEscapeOrAfterTheTimeOut) {
    TestPage page("vol");
    EngineCore::setVolumeIndicator(&page);
    EngineCore::enableSystemKeys(1);
    // The clock starts 512 ms short of wrapping to 0, which six frames of 100 ms reach.
    EngineCore::setTickMs(0xfffffe00u);   // the time-out counts across the clock's wrap
    press({kControlVolume});
    frame();
    press({kControlLeft});   // 100 ms later: the time-out starts again
    frame();
    // The frame that handled the left key is time 0, so the overlay must still be drawn in each
    // frame before kLevelTimeoutMs. In the closing frame the close follows the game's render, with
    // no draw.
    for (std::uint32_t ms = 100; ms < SystemOverlays::kLevelTimeoutMs; ms += 100)
        ASSERT_EQ(frame().back(), "vol draw 12 0") << ms;
    EXPECT_EQ(frame(), (Log{"game render", "vol close 1 12"}));

    // For a level overlay Escape also closes as confirmed, since the level has already taken
    // effect; the quit page treats it as a cancel.
    press({kControlVolume, kControlEscape});
    EXPECT_EQ(frame(), (Log{"vol open 12", "vol key volume up", "vol close 1 12", "game render"}));
}

TEST_F(SystemOverlaysTest, QuitConfirmationRequestsQuitOnlyForYes) {
    struct Case {
        const char* what;
        std::initializer_list<ControlCode> keys;
        // The first number tells whether the answer was confirmed, the second is the choice: 1 for
        // yes, 0 for no. The page opens on no. Escape after left closes with "0 1", so a chosen
        // yes alone does not quit; both must be 1.
        const char* close;
        bool quits;
    };
    const Case cases[] = {
        {"Return at once keeps playing", {kControlReturn}, "quit close 1 0", false},
        {"left then Return quits", {kControlLeft, kControlReturn}, "quit close 1 1", true},
        {"left, right, Return keeps playing", {kControlLeft, kControlRight, kControlReturn}, "quit close 1 0", false},
        {"Escape cancels", {kControlLeft, kControlEscape}, "quit close 0 1", false},
        {"the home key cancels", {kControlLeft, kControlHome}, "quit close 0 1", false},
    };
    for (const Case& c : cases) {
        // Each case needs a clean engine, and the present hook is set again after the reset. The
        // game is not added again, and the expected opening log holds the page's calls only.
        EngineCore::reset();
        presentAsTheDisplayDoes();
        TestPage page("quit");
        EngineCore::setQuitPage(&page);
        EngineCore::enableSystemKeys(1);
        press({kControlHome});
        EXPECT_EQ(frame(), (Log{"quit open 0", "quit key home up", "quit draw 0 0"})) << c.what;
        // Only presses are posted, so the page must act on the press without waiting for a
        // release.
        for (ControlCode k : c.keys) key(k, true);
        const Log log = frame();
        // The log is searched because the key lines before the close differ from case to case.
        EXPECT_NE(std::find(log.begin(), log.end(), c.close), log.end()) << c.what;
        EXPECT_EQ(SystemOverlays::shown(), Kind::None) << c.what;
        EXPECT_EQ(EngineCore::quitRequested(), c.quits) << c.what;
    }
}

TEST_F(SystemOverlaysTest, QuitPageDrawsTheChoiceInBitZero) {
    TestPage page("quit");
    EngineCore::setQuitPage(&page);
    EngineCore::enableSystemKeys(1);
    press({kControlHome, kControlLeft});
    // The overlay is drawn at the end of the frame, so the last entry shows the choice after both
    // keys.
    EXPECT_EQ(frame().back(), "quit draw 1 0");
    press({kControlRight});
    EXPECT_EQ(frame().back(), "quit draw 0 0");
}

TEST_F(SystemOverlaysTest, CardNoticeShowsWhileTheCardIsOut) {
    TestPage card("card"), vol("vol");
    EngineCore::setCardPage(&card);
    EngineCore::setVolumeIndicator(&vol);
    EngineCore::enableSystemKeys(1);
    EngineCore::enableCardNotice(1);
    press({kControlVolume});
    frame();

    // The volume page is closed with confirmed 0, because the notice pushed it aside; its level is
    // still passed as 13.
    const std::int32_t removed[] = {1};
    cardEvent(removed);
    EXPECT_EQ(frame(), (Log{"vol close 0 13", "card open 0", "game event 5", "game render", "card draw 0 0"}))
        << "the notice replaces the volume overlay, and the game hears the event";
    press({kControlVolume, kControlReturn});
    EXPECT_EQ(frame(), (Log{"card key volume down", "card key volume up", "card key return down", "card key return up",
                            "game render", "card draw 0 0"}))
        << "every key goes to the notice; system keys open nothing";

    const std::int32_t inserted[] = {0};
    cardEvent(inserted);
    EXPECT_EQ(frame(), (Log{"card close 1 0", "game event 5", "game render"}));

    cardEvent(nullptr);   // no data counts as removed
    frame();
    EXPECT_EQ(SystemOverlays::shown(), Kind::Card);
}

TEST_F(SystemOverlaysTest, CardNoticeFollowsItsSwitch) {
    TestPage card("card");
    EngineCore::setCardPage(&card);
    const std::int32_t removed[] = {1};
    // The card's state is tracked even while the notice is off. Enabling it later therefore opens
    // the notice in the next frame without a new event, after the game's render.
    cardEvent(removed);
    press({kControlLeft});
    EXPECT_EQ(frame(), (Log{"game event 5", "game down left", "game up left", "game render"})) << "switched off";
    EXPECT_TRUE(SystemOverlays::cardOut());
    EngineCore::enableCardNotice(1);
    EXPECT_EQ(frame(), (Log{"game render", "card open 0", "card draw 0 0"})) << "switched on while the card is out";
}

TEST_F(SystemOverlaysTest, APageReplacedWhileShownIsOpenedAndTheOldOneLeftAlone) {
    TestPage first("a"), second("b"), broken("c", false);
    EngineCore::setVolumeIndicator(&first);
    EngineCore::enableSystemKeys(1);
    key(kControlVolume, true);
    frame();
    // The new page is opened with the current level at the next draw. The old page gets no close,
    // so a page must not count on hearing one when it is replaced.
    EngineCore::setVolumeIndicator(&second);
    EXPECT_EQ(frame(), (Log{"game render", "b open 13", "b draw 13 0"}));
    EngineCore::setVolumeIndicator(&broken);   // failed: the engine's own page from now on
    EXPECT_EQ(frame(), (Log{"game render"}));
    // The overlay is still open on the default page here, so the second volume press closes it
    // instead of opening another.
    key(kControlVolume, false);
    press({kControlVolume});
    EXPECT_EQ(frame(), (Log{"game render"})) << "neither replaced page hears the close";
}

TEST_F(SystemOverlaysTest, FailedPagesAreDrawnByTheEnginesDefault) {
    TestPage broken("vol", false);
    EngineCore::setVolumeIndicator(&broken);
    // A page whose load fails is not kept, and the null pointer selects the engine's default page.
    ASSERT_EQ(EngineCore::volumeIndicator(), nullptr);
    EngineCore::enableSystemKeys(1);

    using K = RecordingGraphics2D::Kind;
    // Returns the whole-pixel widths of the sprites drawn since the last call. scaleX is 16.16
    // fixed point, hence the shift, and clearing the events keeps frames apart.
    const auto spriteWidths = [&] {
        std::vector<std::int32_t> widths;
        for (const auto* e : layer.ofKind(K::Sprite)) widths.push_back(e->scaleX.raw >> 16);
        layer.events.clear();
        return widths;
    };
    press({kControlVolume});   // full volume: level 13
    EXPECT_EQ(frame(), (Log{"game render"})) << "the broken page is never called";
    EXPECT_EQ(spriteWidths(), (std::vector<std::int32_t>{240, 216, 216})) << "panel, track, full bar";
    EXPECT_EQ(device.count(RecordingDevice3D::Kind::Swap), 1);
    // Thirteen steps take the level from 13 to 0. An empty bar is left out altogether instead of
    // being drawn with width 0, so two sprites remain.
    for (int i = 0; i < 13; ++i) press({kControlLeft});
    frame();
    EXPECT_EQ(spriteWidths(), (std::vector<std::int32_t>{240, 216})) << "level 0: an empty bar";

    // The quit default without any page: the chosen answer's button is highlighted.
    press({kControlHome, kControlLeft});
    frame();
    // The sprites are the panel, the left button for yes and the right one for no; after the left
    // key the highlight is on index 1.
    const auto sprites = layer.ofKind(K::Sprite);
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_NE(sprites[1]->colour, sprites[2]->colour);
    // sprites holds pointers, so the colour is copied before the recorded events are cleared.
    const std::uint32_t yesColour = sprites[1]->colour;
    layer.events.clear();
    press({kControlRight});
    frame();
    EXPECT_EQ(layer.ofKind(K::Sprite)[2]->colour, yesColour) << "now the right one";
    EXPECT_TRUE(layer.ofKind(K::Text).empty()) << "no default font: no text";
}

TEST_F(SystemOverlaysTest, DefaultPagesWriteTheirTextWithTheDefaultFont) {
    std::ifstream in("/usr/share/fonts/opentype/unifont/unifont.otf", std::ios::binary);
    if (!in) GTEST_SKIP() << "fonts-unifont is not installed";
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The font is copied into the test's own data folder, from which create then loads it by its
    // bare name.
    ASSERT_TRUE(m_data.write("system.xbf", bytes.str()));
    BitmapFont* font = BitmapFont::create("system", "system.xbf", 0, 255, 0xFFFFFF);
    ASSERT_NE(font, nullptr);
    SystemOverlays::setDefaultFont(font);
    EngineCore::enableCardNotice(1);
    // No card page is set, so the engine's default notice appears and writes the text this test is
    // after.
    cardEvent(nullptr);
    frame();
    const auto texts = layer.ofKind(RecordingGraphics2D::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "Insert the memory card");
    // The text is centred across 320 pixels: one measuring 176 would start at (320 - 176) / 2 =
    // 72. The measured width is fixed point, so the shift keeps whole pixels.
    EXPECT_EQ(texts[0]->textX, (320 - (font->measure("Insert the memory card").raw >> 16)) / 2);
    EngineCore::reset();   // the overlays drop the font before it goes
    delete font;
}

}  // namespace
