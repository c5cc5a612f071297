// The match's pictures drawn for real, headless through the GL device, posed as the match and
// the versus screens pose them: the score display and the banners batched on one resource
// manager as the match loads them, the versus page alone. Each picture is kept as a PNG beside
// the tests (sampledata_screens/match_*.png) for people to look at; the checks sample where
// each banner, digit and face must show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "tests/tools/sampledata/ScenePictureTest.h"
#include "tools/sampledata/CharacterLooks.h"

namespace {

constexpr std::uint32_t kGrey = 0xFF808080u;   // the tournament's clear, where no venue is drawn

std::uint32_t mid(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= static_cast<std::uint32_t>((ScreenPicture::channel(a, shift) + ScreenPicture::channel(b, shift)) / 2) << shift;
    return out;
}

class MatchPictures : public ScenePictureTest {
protected:
    void TearDown() override {
        m_text.unload();
        m_score.unload();
        m_versus.unload();
        ScenePictureTest::TearDown();
    }

    void loadMatch() {
        load(m_text, "game_text.fls", true);
        load(m_score, "game_score.fls", true);
    }
    void frame(SpriteScene& scene, const char* layer, std::int32_t n) {
        SpriteLayer* l = scene.findLayer(layer);
        ASSERT_NE(l, nullptr) << layer;
        l->state.frame = n;
    }
    // Clears, draws the loaded scenes in the match's order, saves "match_<name>.png".
    void draw(const std::string& name) { drawScenes(kGrey, {&m_versus, &m_score, &m_text}, "match_" + name); }
    // Pixels of the clear grey left in the rectangle.
    int bare(int x0, int y0, int x1, int y1) const { return ScreenPicture::bare(x0, y0, x1, y1, kGrey); }

    SpriteScene m_text, m_score, m_versus;
};

TEST_F(MatchPictures, TheMatchOpensWithItsRoundOverTheScoreBar) {
    loadMatch();
    tick(m_score, 12);
    tick(m_text, 12);
    frame(m_text, "game_con_c_01", 3);
    for (const auto& [layer, n] : {std::pair{"game_ch_face_00", 1}, std::pair{"game_ch_face_01", 4},
                                   std::pair{"option_num_03", 2}, std::pair{"option_num_05", 7},
                                   std::pair{"game_score_01", 5}, std::pair{"game_score_03", 9}})
        frame(m_score, layer, n);
    draw("round");
    // A face's shading may come near the backdrop's grey in a pixel or two.
    EXPECT_LE(bare(0, 0, 320, 20), 4) << "the bar spans the top";
    EXPECT_GT(light(120, 2, 200, 20), 15) << "the clock's digits";
    EXPECT_GT(light(30, 2, 52, 20), 5) << "the player's score";
    EXPECT_GT(light(266, 2, 288, 20), 5) << "the opponent's";
    // The faces: the denim shirt's blue on the left, the Brazilian's yellow on the right.
    const std::uint32_t left = at(14, 19), right = at(306, 19);
    EXPECT_GT(channel(left, 0), channel(left, 16) + 30) << std::hex << left;
    EXPECT_GT(channel(right, 16), channel(right, 0) + 60) << std::hex << right;
    // ROUND 3 in its blue, the digit lit in the banner's right part.
    EXPECT_LE(channelDistance(at(65, 112), mid(0xFF2F6FA8u, 0xFF173A63u)), 24) << std::hex << at(65, 112);
    EXPECT_GT(light(196, 98, 214, 126), 20) << "the round digit";
}

TEST_F(MatchPictures, EachBannerShowsInItsOwnColourWhereItPlays) {
    struct Case {
        const char* animation;
        int steps;
        int y;                       // the banner's top
        std::uint32_t top, bottom;   // its gradient
    };
    const Case cases[] = {
        {"yourserve_in", 20, 96, 0xFF2F9E5Au, 0xFF145A30u}, {"com_in", 20, 96, 0xFFD0602Au, 0xFF7A2A10u},
        {"deuce_in", 12, 44, 0xFF7A4FC0u, 0xFF3A2270u},     {"match_in", 20, 44, 0xFFE8A82Au, 0xFF8A5A10u},
        {"win_in", 20, 96, 0xFFF0C040u, 0xFFB07010u},       {"con_in", 8, 96, 0xFFE85A9Au, 0xFF8A1E50u},
        {"lose_in", 20, 96, 0xFF5C6478u, 0xFF2B2F3Cu},      {"continue_in", 29, 96, 0xFF2A9A9Au, 0xFF105050u},
        {"over_in", 20, 96, 0xFFA02020u, 0xFF400A0Au},
    };
    loadMatch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        m_text.restartAll();
        tick(m_text, 50);   // past the ROUND banner
        ASSERT_TRUE(m_text.play(c.animation, false));
        tick(m_text, c.steps);
        draw(c.animation);
        // Inside the left end, clear of the lettering.
        EXPECT_LE(channelDistance(at(65, c.y + 16), mid(c.top, c.bottom)), 24) << std::hex << at(65, c.y + 16);
        EXPECT_GT(light(66, c.y + 4, 254, c.y + 28), 80) << "its lettering";
    }
    // The countdown digit under CONTINUE?, after its pulse.
    m_text.restartAll();
    tick(m_text, 50);
    m_text.play("continue_in", false);
    tick(m_text, 29);
    m_text.findLayer("game_con_c_02")->play("continue_c_on", true);
    tick(m_text, 19);
    frame(m_text, "game_con_c_02", 8);
    draw("countdown");
    EXPECT_GT(light(140, 132, 180, 200), 40) << "the large digit";
}

TEST_F(MatchPictures, ThePointPanelShowsTheNewScoreInLargeDigits) {
    loadMatch();
    tick(m_score, 12);
    ASSERT_TRUE(m_score.play("score_in", false));
    tick(m_score, 10);
    for (const auto& [layer, n] : {std::pair{"game_score_04", 1}, std::pair{"game_score_05", 0},
                                   std::pair{"game_score_06", 0}, std::pair{"game_score_07", 7}})
        frame(m_score, layer, n);
    draw("point");
    EXPECT_EQ(bare(90, 80, 230, 144), 0) << "the panel";
    EXPECT_GT(light(100, 100, 140, 142), 40) << "the player's new score";
    EXPECT_GT(light(180, 100, 220, 142), 40) << "the opponent's";
    tick(m_score, 10);
    draw("point_gone");
    EXPECT_GT(bare(90, 80, 230, 144), 8000) << "gone when score_in ends";
}

TEST_F(MatchPictures, TheVersusPageShowsBothPlayersAndTheRound) {
    // Each character's shirt, in the game's order: the busts' frames must follow it.
    std::uint32_t shirts[6];
    for (int c = 0; c < 6; ++c) shirts[c] = kCharacterLooks[c].costume[0].shirt;
    load(m_versus, "vs.fls", false);
    struct Pair {
        std::int32_t player, opponent;
    };
    for (const Pair& p : {Pair{1, 5}, Pair{0, 2}, Pair{3, 4}}) {
        SCOPED_TRACE(std::to_string(p.player) + " v " + std::to_string(p.opponent));
        const std::string name = "versus_" + std::to_string(p.player) + std::to_string(p.opponent);
        m_versus.restartAll();
        for (int step = 0; step <= 80; ++step) {
            m_versus.updateAll();
            for (const auto& [layer, n] : {std::pair{"vs_ch_00", p.player}, std::pair{"vs_name_00", p.player},
                                           std::pair{"vs_ch_01", p.opponent}, std::pair{"vs_name_01", p.opponent},
                                           std::pair{"vs_round_c_00", 0}, std::pair{"vs_round_c_01", 3}})
                frame(m_versus, layer, n);
            if (p.player == 1 && (step == 10 || step == 30)) draw(name + "_" + std::to_string(step));
        }
        EXPECT_FALSE(m_versus.isAnimating()) << "in place by frame 80";
        draw(name);
        EXPECT_LT(bare(0, 0, 320, 240), 100) << "the backdrop covers the screen, but for a few of its own greys";
        EXPECT_GT(light(20, 182, 120, 200), 12) << "the player's name";
        EXPECT_GT(light(200, 182, 300, 200), 12) << "the opponent's";
        EXPECT_GT(light(100, 12, 226, 46), 150) << "ROUND 03";
        EXPECT_LE(channelDistance(at(70, 168), shirts[p.player]), 24) << std::hex << at(70, 168);
        EXPECT_LE(channelDistance(at(250, 168), shirts[p.opponent]), 24) << std::hex << at(250, 168);
    }
}

}  // namespace
