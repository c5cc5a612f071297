// The ranking screen drawn headless on the real device from the build's "ranking.fls", with a
// won tournament just entered. Each picture is kept beside the data folder (screens_ranking_*.png)
// to be looked at; the test samples where the bar, the digits and the names must show.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/screens/RankingScreen.h"
#include "game/state/GameState.h"
#include "platform/AudioMixer.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/FileSystem.h"
#include "testing/HeadlessDisplayTest.h"
#include "testing/ScreenPicture.h"

namespace {

std::string sampleData() {
    const char* data = std::getenv("RALLUX_SAMPLE_DATA");
    return data != nullptr ? data : "";
}

std::string screenshotPath(const std::string& name) {
    return (std::filesystem::path(sampleData()).parent_path() / ("screens_ranking_" + name + ".png")).string();
}

class RankingOnSampleData : public HeadlessDisplayTest, protected ScreenPicture {
protected:
    void SetUp() override {
        HeadlessDisplayTest::SetUp();
        const std::string data = sampleData();
        if (data.empty() || !std::filesystem::exists(data + "/data_320.cfl")) GTEST_SKIP() << "the sample data are not built";
        ASSERT_NE(device, nullptr);
        FileSystem::setDataFolder(data);
        ASSERT_TRUE(EngineCore::mountArchive("data_320.cfl"));
        ASSERT_TRUE(AudioMixer::setFormat(nullptr, AudioMixer::kMaxChannels, 0));
        m_state = heapNew<GameState>();
        ASSERT_NE(m_state, nullptr);
        ASSERT_TRUE(m_state->sound.init(nullptr, m_state->random));
        m_state->assets.init(&m_state->sound);
        m_state->setDefaults();
        m_state->keys[kKeyDown] = kControlDown;
        // As the tournament loads it: a step per call until the loader says it is done.
        int steps = 0;
        while (!m_state->assets.loadRanking() && steps < 10) ++steps;
        EXPECT_EQ(steps, 2);
        ASSERT_TRUE(m_state->assets.rankingScene.isLoaded());
    }
    void TearDown() override {
        if (m_state != nullptr) m_state->assets.unloadRanking();
        heapDelete(m_state);
        HeadlessDisplayTest::TearDown();
    }

    // Draws the screen after INTRO has ended and keeps the picture.
    void draw(RankingScreen& screen, const std::string& name) {
        for (int i = 0; i < 25; ++i) screen.tick();
        screen.render();
        capture(screenshotPath(name));
    }
    // Lettering is the only thing that light on the page.
    int light(int x0, int y0, int x1, int y1) const { return ScreenPicture::light(x0, y0, x1, y1, 180); }

    GameState* m_state = nullptr;
};

}  // namespace

TEST_F(RankingOnSampleData, ANewEntryIsLitAmongFiveLetteredRows) {
    m_state->playerCharacter = 1;
    m_state->tournamentSeconds = 754;   // 12:34
    m_state->ranking[0][0].timeSeconds = 600;
    m_state->ranking[0][0].character = 3;
    RankingScreen screen;
    screen.enter(m_state);
    screen.insertRecord();
    ASSERT_EQ(screen.highlight(), 1);
    draw(screen, "easy_new_entry");

    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        const int y = 74 + 32 * r;
        EXPECT_GT(light(12, y + 3, 32, y + 20), 20) << "the rank";
        EXPECT_GT(light(48, y + 3, 120, y + 20), 40) << "the name";
        EXPECT_GT(light(150, y + 3, 196, y + 20), 50) << "the time";
        EXPECT_GT(light(222, y + 3, 298, y + 20), 40) << "the date";
        // The bar's left end, clear of any lettering.
        const int bar = warm(5, y - 4, 11, y + 24);
        if (r == 1)
            EXPECT_GT(bar, 100) << "the new entry is lit";
        else
            EXPECT_EQ(bar, 0);
    }
    EXPECT_GT(light(191, 11, 255, 35), 40) << "EASY";

    // Scrolled to the last window, the new entry has left it.
    for (int i = 0; i < 5; ++i) screen.controlDown(kControlDown);
    draw(screen, "easy_last_rows");
    EXPECT_EQ(warm(0, 60, 320, 240), 0);
}

TEST_F(RankingOnSampleData, TheHardTableAfterALostTournamentShowsNoBar) {
    m_state->difficulty = 1;
    RankingScreen screen;
    screen.enter(m_state);
    draw(screen, "hard_no_entry");
    EXPECT_EQ(warm(0, 60, 320, 240), 0);
    for (int r = 0; r < 5; ++r) EXPECT_GT(light(150, 77 + 32 * r, 196, 94 + 32 * r), 40) << "59:59 in row " << r;
}
