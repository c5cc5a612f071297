// The four device pages the engine's overlays show: what each draws where, the sliding card,
// the ".loc" texts, a load that fails giving everything back, and the volume and backlight
// pages' keys.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "game/screens/BacklightIndicator.h"
#include "game/screens/CardScreen.h"
#include "game/screens/PageParts.h"
#include "game/screens/QuitScreen.h"
#include "game/screens/VolumeIndicator.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/Sprite2D.h"
#include "testing/EngineTest.h"
#include "testing/ImageWriter.h"
#include "testing/RecordingGraphics2D.h"
#include "testing/ScopedDataFolder.h"
#include "testing/WavWriter.h"

// Live bytes of every operator new of this test program, so that a failed load can be seen
// giving back its pictures, font and printer (they are not on the engine heap).
namespace {
// Drives the four device pages through their shared LevelIndicator interface, over files the
// fixture writes, a tick the tests set, and a layer that records each draw for comparison. This
// counter rises by one for each block that new hands out and falls by one for each non-null
// delete, so it counts blocks and not their sizes. The load test reads it before and after a load,
// and equal values mean that each block taken was also given back.
std::atomic<long long> g_liveNews{0};
}  // namespace

// A size of zero still asks malloc for one byte, because malloc(0) may return null and that would
// look like running out of memory. The counter moves only once the block exists, so a throw leaves
// the balance as it was.
void* operator new(std::size_t size) {
    void* p = std::malloc(size > 0 ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    ++g_liveNews;
    return p;
}
// Reports failure by returning null, so the count goes up only for a real block; the matching
// delete of a null pointer leaves it alone too.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size > 0 ? size : 1);
    if (p != nullptr) ++g_liveNews;
    return p;
}
// Both array forms forward to the single-object forms, so a block is counted once whichever form
// took it. Counting here as well would add two for one block.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
// Deleting null is legal and must return before the counter moves, or the count would sink below
// the true number of live blocks. Memory comes from malloc in the operators above, so it has to go
// back through free.
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    --g_liveNews;
    std::free(p);
}
// The size is ignored: this form and the ones below end in the plain delete, which keeps the
// counting in one place.
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace {

using Kind2D = RecordingGraphics2D::Kind;

// Gives an empty string for a file that can't be opened. SetUp relies on that to tell that the
// font isn't installed.
std::string fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string tga(int width, int height, std::uint32_t argb) {
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), argb);
    const std::vector<std::uint8_t> bytes = ImageWriter::tga(width, height, pixels.data(), true);
    return std::string(bytes.begin(), bytes.end());
}

struct Picture {
    const char* file;
    int width, height;
};
// The sizes matter, as the expected positions are worked out from them. The device, 120 wide,
// centres at (320 - 120) / 2 = 100, and b1 and b2 differ in width (56 and 48) so that the quit
// test can tell by width which picture was drawn.
const Picture kPictures[] = {
    {"cardscreen.tga", 320, 240}, {"blank.tga", 320, 240},     {"sdcard.tga", 30, 40},
    {"mvxdevice.tga", 120, 100},  {"b1.tga", 56, 20},          {"b2.tga", 48, 20},
    {"volumeslide.tga", 220, 16}, {"brightslide.tga", 220, 16}, {"arrow.tga", 16, 16},
};

// Each line carries its own index, so a drawn text shows which line of the file it came from:
// ("card", 3) gives "card0", "card1" and "card2", each ended by LF.
std::string numbered(const char* prefix, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(prefix) + std::to_string(i) + "\n";
    return text;
}

class DevicePagesTest : public EngineTest {
protected:
    // The font is checked before any file is written; a skip here also keeps the test body from
    // running. The tick is fixed at 1000, so nothing moves until a test sets a later one.
    void SetUp() override {
        EngineTest::SetUp();
        font = fileBytes("/usr/share/fonts/opentype/unifont/unifont.otf");
        if (font.empty()) GTEST_SKIP() << "fonts-unifont is not installed";
        EngineCore::setTickMs(1000);
        for (const Picture& p : kPictures) ASSERT_TRUE(data.write(p.file, tga(p.width, p.height, 0xFF336699u)));
        ASSERT_TRUE(data.write("font_big.xbf", font));
        // Fifteen lines are three for each of five languages; the volume and brightness files
        // below need just one line per language.
        ASSERT_TRUE(data.write("sdcard.loc", numbered("card", 15)));
        // The first three lines have CR LF ends behind a byte-order mark and the numbered ones
        // have bare LF, so one file covers both. Together they again make fifteen lines.
        ASSERT_TRUE(data.write("quit.loc", "\xEF\xBB\xBFQuit?\r\nYes\r\nNo\r\n" + numbered("q", 12)));
        ASSERT_TRUE(data.write("volume.loc", numbered("vol", 5)));
        ASSERT_TRUE(data.write("brightness.loc", numbered("light", 5)));
        ASSERT_TRUE(data.write("fx.wav", wavBytes16(std::vector<std::int16_t>(2205, 1000), 1, 22050)));   // 100 ms
    }
    // The sprites and texts of one draw.
    std::vector<RecordingGraphics2D::Event> drawn(LevelIndicator& page, std::int32_t value, std::int32_t language) {
        // Clearing first means that the result holds this draw alone. It is returned as a copy, so
        // a test can keep two draws side by side, as the quit test does with its two answers.
        layer.events.clear();
        page.draw(value, language);
        return layer.events;
    }
    // Keeps the recorded order, which the tests depend on when they pick a sprite or text by
    // index.
    static std::vector<RecordingGraphics2D::Event> only(const std::vector<RecordingGraphics2D::Event>& events,
                                                       Kind2D kind) {
        std::vector<RecordingGraphics2D::Event> out;
        for (const auto& e : events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }

    std::string font;
    // Another name for the base fixture's folder, not a second folder.
    ScopedDataFolder& data = m_data;
    RecordingGraphics2D layer;
};

TEST_F(DevicePagesTest, LevelPagesPutTheArrowAtTheLevel) {
    VolumeIndicator volume;
    BacklightIndicator backlight;
    ASSERT_TRUE(volume.load());
    ASSERT_TRUE(backlight.load());
    struct Case {
        LevelIndicator* page;
        std::int32_t level;
        std::int32_t arrowX;
        const char* text;
    };
    // The arrow runs from x 52 to 247, a span of 195 pixels, shared out over the page's levels.
    // Volume has 13 steps of 15 pixels, so level 6 stands at 52 + 90 = 142; backlight has 3 steps
    // of 65, so level 1 stands at 117.
    const Case cases[] = {
        {&volume, 0, 52, "vol0"},      {&volume, 13, 247, "vol0"},     {&volume, 6, 142, "vol0"},
        {&backlight, 0, 52, "light0"}, {&backlight, 3, 247, "light0"}, {&backlight, 1, 117, "light0"},
    };
    for (const Case& c : cases) {
        const auto events = drawn(*c.page, c.level, 0);
        const auto sprites = only(events, Kind2D::Sprite);
        // The order is background, slide, arrow. This has to be an ASSERT, because the lines below
        // index all three.
        ASSERT_EQ(sprites.size(), 3u);
        EXPECT_EQ(sprites[0].x, Fixed{});
        EXPECT_EQ(sprites[1].x, Fixed::fromInt(48));
        EXPECT_EQ(sprites[1].y, Fixed::fromInt(115));
        EXPECT_EQ(sprites[2].x, Fixed::fromInt(c.arrowX)) << c.level;
        EXPECT_EQ(sprites[2].y, Fixed::fromInt(100));
        for (const auto& s : sprites) EXPECT_TRUE(s.inside);
        const auto texts = only(events, Kind2D::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text);
        EXPECT_EQ(texts[0].textX, 52);
        EXPECT_EQ(texts[0].textY, 88);
    }
}

TEST_F(DevicePagesTest, LanguagesOutsideZeroToFourShowLanguageZero) {
    VolumeIndicator volume;
    CardScreen card;
    ASSERT_TRUE(volume.load());
    ASSERT_TRUE(card.load());
    // Anything below 0 or above 4 falls back to language 0, down to the smallest 32-bit value, so
    // a bad language never picks a line beyond the file's texts.
    const std::pair<std::int32_t, int> cases[] = {{0, 0}, {2, 2}, {4, 4}, {5, 0}, {7, 0}, {-1, 0}, {INT32_MIN, 0}};
    for (const auto& [language, index] : cases) {
        EXPECT_EQ(only(drawn(volume, 3, language), Kind2D::Text)[0].text, "vol" + std::to_string(index)) << language;
        const auto texts = only(drawn(card, 0, language), Kind2D::Text);
        ASSERT_EQ(texts.size(), 3u);
        // A language's three lines lie together: language 2 shows card6 to card8, and language 4
        // ends on card14, the last line of the file.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(texts[i].text, "card" + std::to_string(3 * index + i)) << language;
    }
}

TEST_F(DevicePagesTest, CardPageCentresTheDeviceAndItsLines) {
    CardScreen card;
    ASSERT_TRUE(card.load());
    const auto events = drawn(card, 0, 0);
    const auto sprites = only(events, Kind2D::Sprite);
    ASSERT_EQ(sprites.size(), 3u);
    // Index 1 is the card and index 2 the device, so the card is drawn before the device.
    EXPECT_EQ(sprites[1].x, Fixed::fromInt(177));
    EXPECT_EQ(sprites[2].x, Fixed::fromInt(100));   // (320 - 120) / 2
    EXPECT_EQ(sprites[2].y, Fixed::fromInt(20));
    const auto texts = only(events, Kind2D::Text);
    ASSERT_EQ(texts.size(), 3u);
    const int ys[] = {162, 175, 188};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].textY, ys[i]);
        EXPECT_EQ(texts[i].textX, (320 - 8 * 5) / 2);   // "cardN": five 8-pixel letters
    }
}

TEST_F(DevicePagesTest, TheCardClimbsFrom95To67In980MsFromTheFirstDrawAndStartsAgain) {
    // The second start lies 512 ms before the 32-bit tick wraps, so the wrap falls inside the 1050
    // ms loop. A page that compared ticks directly instead of subtracting them unsigned would go
    // wrong there.
    for (const std::uint32_t startMs : {1000u, 0xFFFFFE00u}) {   // also right across the clock's wrap
        // A new page for each start, since the slide is timed from a page's first draw.
        CardScreen card;
        ASSERT_TRUE(card.load());
        std::vector<int> ys;
        for (std::uint32_t t = 0; t <= 1050; t += 5) {
            EngineCore::setTickMs(startMs + t);
            // The shift drops the 16 fraction bits and leaves the whole pixel. One entry is stored
            // every 5 ms, so index i stands for i * 5 ms.
            ys.push_back(only(drawn(card, 0, 0), Kind2D::Sprite)[1].y.raw >> 16);
        }
        // The card climbs 28 pixels at 35 ms each, which makes 980 ms. At 975 ms it has made 27
        // full steps, 95 - 27 = 68, and at 980 ms it reaches 67.
        EXPECT_EQ(ys[0], 95) << startMs;
        EXPECT_EQ(ys[7], 94) << "35 ms";
        EXPECT_EQ(ys[195], 68) << "975 ms";
        EXPECT_EQ(ys[196], 67) << "980 ms";
        EXPECT_EQ(ys[197], 95) << "then again from the bottom";
        // The second climb is timed from 980 ms and not from the 985 ms draw that first shows it:
        // its first step comes at 980 + 35 = 1015 ms.
        EXPECT_EQ(ys[203], 94) << "1015 ms";
        // Ends at index 196, because the jump back to the bottom at 197 is the one place where y
        // grows.
        for (std::size_t i = 1; i < 197; ++i) EXPECT_LE(ys[i], ys[i - 1]) << i;
    }
}

TEST_F(DevicePagesTest, QuitPageSwapsTheButtonPicturesAndKeepsTheLabels) {
    QuitScreen quit;
    ASSERT_TRUE(quit.load());
    // The value is the answer that is lit: 1 lights the left button, 0 the right. Both draws
    // happen at the same tick, so the card stands still between them.
    const auto yes = drawn(quit, 1, 0);
    const auto no = drawn(quit, 0, 0);
    const auto yesSprites = only(yes, Kind2D::Sprite);
    const auto noSprites = only(no, Kind2D::Sprite);
    ASSERT_EQ(yesSprites.size(), 5u);
    ASSERT_EQ(noSprites.size(), 5u);
    // Lit (56 wide) left of plain (48 wide), then the other way round.
    EXPECT_EQ(yesSprites[3].sprite->width(), 56);
    EXPECT_EQ(yesSprites[3].x, Fixed::fromInt(100));
    // The right button is held by its right edge at 220, so its x depends on the picture's width:
    // 172 for the plain one and 164 for the lit one. The left button keeps its left edge at 100.
    EXPECT_EQ(yesSprites[4].x, Fixed::fromInt(220 - 48));
    EXPECT_EQ(noSprites[3].sprite->width(), 48);
    EXPECT_EQ(noSprites[3].x, Fixed::fromInt(100));
    EXPECT_EQ(noSprites[4].sprite->width(), 56);
    EXPECT_EQ(noSprites[4].x, Fixed::fromInt(220 - 56));
    for (const auto& s : yesSprites) {
        // Picks out the card (30 wide) and the two buttons (56 and 48) and passes over the
        // background and the device. The card is at 95 because this is the first draw of its
        // slide.
        if (s.sprite->width() < 60) {
            EXPECT_EQ(s.y, Fixed::fromInt(s.sprite->width() == 30 ? 95 : 180));
        }
    }

    const auto yesTexts = only(yes, Kind2D::Text);
    const auto noTexts = only(no, Kind2D::Text);
    ASSERT_EQ(yesTexts.size(), 3u);
    ASSERT_EQ(noTexts.size(), 3u);
    EXPECT_EQ(yesTexts[0].text, "Quit?");   // the byte-order mark and the CRs are gone
    EXPECT_EQ(yesTexts[1].text, "Yes");
    EXPECT_EQ(yesTexts[2].text, "No");
    EXPECT_EQ(yesTexts[0].textX, (320 - 40) / 2);
    EXPECT_EQ(yesTexts[0].textY, 162);
    EXPECT_EQ(yesTexts[1].textX, 100 + (56 - 24) / 2);
    // The right label starts from the plain picture's edge, 172, but is centred over the lit
    // width, 56, giving 172 + 20 = 192. This mix doesn't depend on the answer, which is why the
    // labels stay put when the pictures swap.
    EXPECT_EQ(yesTexts[2].textX, 220 - 48 + (56 - 16) / 2);
    for (int i = 1; i < 3; ++i) EXPECT_EQ(yesTexts[i].textY, 182 + 20 / 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(noTexts[i].textX, yesTexts[i].textX) << i;
        EXPECT_EQ(noTexts[i].textY, yesTexts[i].textY) << i;
    }
}

// Every page over every file whose absence must fail its load.
TEST_F(DevicePagesTest, AMissingPictureOrFontFailsTheLoadAndGivesEverythingBack) {
    struct Case {
        const char* what;
        // A factory and not a page, so that every missing file is tried on a page that has never
        // loaded anything.
        std::function<std::unique_ptr<LevelIndicator>()> make;
        std::vector<const char*> needed;
    };
    const Case cases[] = {
        {"card", [] { return std::make_unique<CardScreen>(); },
         {"cardscreen.tga", "sdcard.tga", "mvxdevice.tga", "font_big.xbf"}},
        {"quit", [] { return std::make_unique<QuitScreen>(); },
         {"cardscreen.tga", "sdcard.tga", "mvxdevice.tga", "b1.tga", "b2.tga", "font_big.xbf"}},
        {"volume", [] { return std::make_unique<VolumeIndicator>(); },
         {"blank.tga", "volumeslide.tga", "arrow.tga", "font_big.xbf"}},
        {"backlight", [] { return std::make_unique<BacklightIndicator>(); },
         {"blank.tga", "brightslide.tga", "arrow.tga", "font_big.xbf"}},
    };
    for (const Case& c : cases) {
        for (const char* file : c.needed) {
            // The bytes are put back at the end of the round, so each load lacks exactly one file
            // and its failure can be pinned on that file.
            const std::string kept = data.read(file);
            ASSERT_EQ(std::remove(data.file(file).c_str()), 0);
            // Made before the two balances are read, so the page's own block is part of the
            // starting value.
            std::unique_ptr<LevelIndicator> page = c.make();
            const std::size_t heapBefore = EngineHeap::currentBytes();
            const long long newsBefore = g_liveNews.load();
            EXPECT_FALSE(page->load()) << c.what << " without " << file;
            EXPECT_EQ(EngineHeap::currentBytes(), heapBefore) << c.what << " without " << file;
            EXPECT_EQ(g_liveNews.load(), newsBefore) << c.what << " without " << file;
            page->draw(1, 0);   // an unloaded page draws nothing
            // The layer needs no clearing here, as no page in this test is drawn while loaded; a
            // single event would mean that a failed load left something drawable behind.
            EXPECT_TRUE(layer.events.empty());
            ASSERT_TRUE(data.write(file, kept));
        }
        std::unique_ptr<LevelIndicator> page = c.make();
        const std::size_t heapBefore = EngineHeap::currentBytes();
        const long long newsBefore = g_liveNews.load();
        EXPECT_TRUE(page->load()) << c.what;
        // Loading twice must not lose the first set of resources, and the second unload must not
        // free anything again. Either mistake would upset the balances checked below.
        EXPECT_TRUE(page->load()) << c.what << ": again";
        page->unload();
        page->unload();
        EXPECT_EQ(EngineHeap::currentBytes(), heapBefore) << c.what;
        EXPECT_EQ(g_liveNews.load(), newsBefore) << c.what;
    }
}

TEST_F(DevicePagesTest, MissingTextsAndTestSoundStillLoad) {
    for (const char* file : {"sdcard.loc", "quit.loc", "volume.loc", "brightness.loc", "fx.wav"})
        ASSERT_EQ(std::remove(data.file(file).c_str()), 0);
    CardScreen card;
    QuitScreen quit;
    VolumeIndicator volume;
    BacklightIndicator backlight;
    EXPECT_TRUE(card.load());
    EXPECT_TRUE(quit.load());
    EXPECT_TRUE(volume.load());
    EXPECT_TRUE(backlight.load());
    EXPECT_FALSE(volume.hasTestSound());
    for (LevelIndicator* page : std::initializer_list<LevelIndicator*>{&card, &quit, &volume, &backlight}) {
        // The texts are still drawn, as empty strings, so a missing ".loc" file changes neither
        // the load nor the number of steps a draw goes through.
        const auto texts = only(drawn(*page, 1, 0), Kind2D::Text);
        ASSERT_FALSE(texts.empty());
        for (const auto& t : texts) EXPECT_EQ(t.text, "");
    }
    volume.onKey(kControlRight, true);   // no sound, nothing to play
    // Channel 0 stands for no sound started.
    EXPECT_EQ(volume.testChannel(), 0);
}

TEST_F(DevicePagesTest, LocFilesEndLinesAtLfCrOrZeroAndDropBadUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> want;   // "<null>" for a line the file lacks
    };
    // The zero-byte case gives its length, 5, because a plain literal would end at the zero. The
    // byte-order mark is a literal of its own, since the hex escape would otherwise swallow the
    // "caf" after it. A CR LF or LF CR pair ends one line, while two LFs end two, and an end at
    // the very end of the file starts no further line.
    const Case cases[] = {
        {"LF", "a\nb\nc", {"a", "b", "c", "<null>"}},
        {"CR LF and LF CR are one end", "a\r\nb\n\rc\r", {"a", "b", "c", "<null>"}},
        {"CR alone and zero bytes", std::string("a\rb\0c", 5), {"a", "b", "c", "<null>"}},
        {"byte-order mark and bad UTF-8", "\xEF\xBB\xBF" "caf\xC3\xA9\xFF!\n\x80\xC0\xAFx", {"caf\xC3\xA9!", "x", "<null>", "<null>"}},
        {"a long line is cut", std::string(300, 'y') + "\nz", {std::string(127, 'y'), "z", "<null>", "<null>"}},
        {"empty lines", "\n\n", {"", "", "<null>", "<null>"}},
        {"empty file", "", {"<null>", "<null>", "<null>", "<null>"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(data.write("t.loc", c.bytes));
        // Starts as all nulls, so an entry that stays null means a line the file lacks, as
        // distinct from an empty line, which is a real empty string.
        char* lines[4] = {};
        // An empty file still counts as read; only a file that is not there gives false, as
        // checked after the loop.
        EXPECT_TRUE(readLocFile("t.loc", lines, 4)) << c.what;
        std::vector<std::string> got;
        for (char* line : lines) got.push_back(line != nullptr ? line : "<null>");
        EXPECT_EQ(got, c.want) << c.what;
        // Takes null entries as well and sets every pointer back to null, so the array can't be
        // freed twice by accident.
        freePageTexts(lines, 4);
        for (char* line : lines) EXPECT_EQ(line, nullptr);
    }
    char* lines[2] = {};
    EXPECT_FALSE(readLocFile("missing.loc", lines, 2));
    EXPECT_EQ(lines[0], nullptr);
}

TEST_F(DevicePagesTest, AHeldKeyPlaysTheTestSoundOnceUntilItEnds) {
    VolumeIndicator volume;
    ASSERT_TRUE(volume.load());
    ASSERT_TRUE(volume.hasTestSound());
    volume.onKey(kControlUp, true);        // not a level key
    volume.onKey(kControlRight, false);    // a key going up
    EXPECT_EQ(volume.testChannel(), 0);
    volume.onKey(kControlRight, true);
    const std::int32_t first = volume.testChannel();
    EXPECT_NE(first, 0);
    EXPECT_TRUE(AudioMixer::isPlaying(first));
    // 50 ms into the 100 ms sound that started at tick 1000, so it must still be playing; at 1200
    // it is long over.
    EngineCore::setTickMs(1050);
    for (const ControlCode code : {kControlRight, kControlLeft, kControlReturn, kControlSpace})
        volume.onKey(code, true);
    EXPECT_EQ(volume.testChannel(), first) << "still playing: not stacked";
    EngineCore::setTickMs(1200);
    EXPECT_FALSE(AudioMixer::isPlaying(first));
    volume.onKey(kControlShift, true);
    // A new play gets a new channel value, which is how the test tells a restart from the old
    // sound.
    EXPECT_NE(volume.testChannel(), first);
    EXPECT_TRUE(AudioMixer::isPlaying(volume.testChannel()));

    // Closing stops it; opening sets the output up again and leaves the device volume alone.
    volume.close(true, 5);
    EXPECT_FALSE(AudioMixer::isPlaying(volume.testChannel()));
    Platform::setWaveVolume(0x1234);
    // Four channels make the setup by open visible, as the count has to come back as 16. The
    // device volume was given an odd value first, so that writing level 5 to it would show.
    AudioMixer::setFormat(nullptr, 4, 0);
    volume.open(5);
    EXPECT_EQ(AudioMixer::channelCount(), 16);
    EXPECT_EQ(Platform::waveVolume(), 0x1234u);
}

TEST_F(DevicePagesTest, EveryBacklightKeyDownOrUpCopiesTheLevelToDimLevel) {
    BacklightIndicator backlight;
    ASSERT_TRUE(backlight.load());
    const std::uint32_t key = Platform::openKey("ControlPanel\\Backlight");
    ASSERT_NE(key, 0u);
    // 99 is none of the levels expected below, so a read that left dim untouched couldn't pass for
    // a copied level.
    std::uint32_t dim = 99;
    EXPECT_FALSE(Platform::readValue(key, "DimLevel", dim));

    backlight.onKey(kControlLeft, true);
    ASSERT_TRUE(Platform::readValue(key, "DimLevel", dim));
    EXPECT_EQ(dim, 3u) << "never written: the brightest level";
    // The count adds up over the whole test, so each copy must raise the event exactly once: 1,
    // then 2, then 3.
    EXPECT_EQ(Platform::namedEventCount("BackLightChangeEvent"), 1u);

    ASSERT_TRUE(Platform::writeValue(key, "OnLevel", 1));
    backlight.onKey(kControlLeft, false);
    ASSERT_TRUE(Platform::readValue(key, "DimLevel", dim));
    EXPECT_EQ(dim, 1u) << "a key going up copies too";
    EXPECT_EQ(Platform::namedEventCount("BackLightChangeEvent"), 2u);

    ASSERT_TRUE(Platform::writeValue(key, "OnLevel", 2));
    copyBacklightLevel();   // what the application does at start-up
    ASSERT_TRUE(Platform::readValue(key, "DimLevel", dim));
    EXPECT_EQ(dim, 2u);
    EXPECT_EQ(Platform::namedEventCount("BackLightChangeEvent"), 3u);
    Platform::closeKey(key);
}

TEST_F(DevicePagesTest, APageGoneIsNoLongerTheEnginesPage) {
    {
        // The pages live only in this block. Its end runs their destructors, which must clear the
        // engine's pointers; otherwise the engine would keep addresses of dead objects.
        CardScreen card;
        QuitScreen quit;
        VolumeIndicator volume;
        BacklightIndicator backlight;
        EngineCore::setCardPage(&card);
        EngineCore::setQuitPage(&quit);
        EngineCore::setVolumeIndicator(&volume);
        EngineCore::setBacklightIndicator(&backlight);
        EXPECT_EQ(EngineCore::cardPage(), &card);
        EXPECT_EQ(EngineCore::quitPage(), &quit);
        EXPECT_EQ(EngineCore::volumeIndicator(), &volume);
        EXPECT_EQ(EngineCore::backlightIndicator(), &backlight);
    }
    EXPECT_EQ(EngineCore::cardPage(), nullptr);
    EXPECT_EQ(EngineCore::quitPage(), nullptr);
    EXPECT_EQ(EngineCore::volumeIndicator(), nullptr);
    EXPECT_EQ(EngineCore::backlightIndicator(), nullptr);
}

}  // namespace
