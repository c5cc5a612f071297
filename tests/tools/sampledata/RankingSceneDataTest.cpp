// The built "ranking.fls", read with the game's own readers: every layer and animation the
// ranking screen looks up is there with the frames it picks, every frame is cut from the
// scene's one picture, and the row layers wait where the screen expects them, left to right
// in the order it draws them without overlapping.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "framework/sprite2d/SpriteAnimation.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "framework/texture/Sprite.h"
#include "platform/DeviceTexture.h"
#include "tests/tools/sampledata/SceneDataTest.h"

namespace {

class RankingScene : public SceneDataTest {
protected:
    void SetUp() override {
        SceneDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_scene.init(&m_resources);
        m_scene.load("ranking.fls", false);
        ASSERT_TRUE(m_scene.isLoaded());
    }
    void TearDown() override {
        m_scene.unload();
        SceneDataTest::TearDown();
    }

    SpriteScene m_scene;
};

std::int32_t xOf(const SpriteAnimation* intro) { return intro->keys[0].x.raw >> 16; }

}  // namespace

TEST_F(RankingScene, EveryLayerTheScreenNamesHasItsFramesInTheScenesPicture) {
    struct Need {
        const char* layer;
        std::int32_t frames;
    };
    const Need needs[] = {
        {"easy_00", 2},           {"ranking_title01_01", 1}, {"c_00", 10}, {"c_01", 10}, {"c_02", 10},
        {"c_03", 10},             {"c_04", 10},              {"c_05", 10}, {"c_06", 10}, {"c_07", 10},
        {"c_08", 10},             {"c_09", 10},              {"c_10", 10}, {"c_11", 10},
        {"ranking_ch_name_00", 6}, {"game_c_line_00", 1},     {"game_c_line01_00", 1},
        {"game_c_line01_01", 1},   {"game_ch_face_00", 6},
    };
    // Every sprite of the scene is cut from one power-of-two picture.
    const DeviceTexture* picture = nullptr;
    for (const Need& n : needs) {
        SCOPED_TRACE(n.layer);
        SpriteLayer* layer = m_scene.findLayer(n.layer);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->blendMode(), 0u);
        const SpriteAnimation* intro = layer->findAnimation("INTRO");
        ASSERT_NE(intro, nullptr);
        ASSERT_GT(intro->keyCount, 0);
        EXPECT_EQ(intro->loop, 0);
        EXPECT_EQ(intro->followUp, 0);
        EXPECT_EQ(intro->backAndForth, 0);
        for (std::int32_t f = 0; f < n.frames; ++f) {
            SCOPED_TRACE(f);
            const Sprite* sprite = layer->selectSprite(f);
            ASSERT_NE(sprite, nullptr);
            ASSERT_NE(sprite->texture(), nullptr);
            if (picture == nullptr) picture = sprite->texture();
            EXPECT_EQ(sprite->texture(), picture);
            std::int32_t w = 0, h = 0;
            DeviceTexture::info(sprite->texture(), w, h);
            EXPECT_TRUE(std::has_single_bit(static_cast<std::uint32_t>(w)) && std::has_single_bit(static_cast<std::uint32_t>(h)))
                << w << " x " << h;
            const ScreenRect& r = sprite->rect();
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_GT(r.width, 0);
            EXPECT_GT(r.height, 0);
            EXPECT_LE(r.x + r.width, w);
            EXPECT_LE(r.y + r.height, h);
        }
        // One frame past the last has no picture: a value the screen writes there draws nothing.
        EXPECT_EQ(layer->selectSprite(n.frames), nullptr);
    }
    const SpriteLayer* bar = m_scene.findLayer("ranking_title01_01");
    EXPECT_EQ(bar->spriteWidth(), 312);
    EXPECT_EQ(bar->spriteHeight(), 30);
    EXPECT_EQ(xOf(bar->findAnimation("INTRO")) + bar->spriteWidth() / 2, 160) << "centred";
    // The page comes first in the file, so the scene draws it under everything.
    EXPECT_EQ(m_scene.layerAt(0)->spriteWidth(), 320);
    EXPECT_EQ(m_scene.layerAt(0)->spriteHeight(), 240);
}

TEST_F(RankingScene, RowLayersWaitLeftToRightInDrawingOrderWithinTheScreenAndTheRowsHeight) {
    // The order the screen draws a row in, which is also the order across it.
    const char* const row[] = {"c_01", "c_00", "ranking_ch_name_00", "c_02", "c_03", "game_c_line_00",
                               "c_04", "c_05", "c_06", "c_07", "game_c_line01_00", "c_08", "c_09",
                               "game_c_line01_01", "c_10", "c_11"};
    struct Start {
        const char* layer;
        std::int32_t x;
    };
    for (const Start& s : {Start{"c_01", 12}, Start{"ranking_ch_name_00", 48}, Start{"c_02", 150}, Start{"c_06", 222}}) {
        SCOPED_TRACE(s.layer);
        EXPECT_EQ(xOf(m_scene.findLayer(s.layer)->findAnimation("INTRO")), s.x);
    }
    std::int32_t end = 0;
    for (const char* name : row) {
        SCOPED_TRACE(name);
        const SpriteLayer* layer = m_scene.findLayer(name);
        ASSERT_NE(layer, nullptr);
        const SpriteAnimation* intro = layer->findAnimation("INTRO");
        // Every key of INTRO stands at the same x: the screen draws wherever INTRO left it.
        for (std::int32_t k = 0; k < intro->keyCount; ++k) EXPECT_EQ(intro->keys[k].x.raw, intro->keys[0].x.raw);
        const std::int32_t x = xOf(intro);
        EXPECT_GE(x, end) << "after the layer before it";
        end = x + layer->spriteWidth();
        // A digit is drawn a pixel below the row's top, the rest at it; the bar around the row
        // starts 5 above and is 30 high.
        const bool digit = std::string(name).rfind("c_", 0) == 0;
        EXPECT_LE((digit ? 1 : 0) + layer->spriteHeight(), 25) << "inside the bar";
    }
    EXPECT_LE(end, 316) << "inside the bar's right edge";
}
