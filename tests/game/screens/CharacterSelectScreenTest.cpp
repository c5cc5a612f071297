// The character select over a small "select.fls", six one-box models and short animations
// written in code: cursor moves over sets of unlocked characters, the confirmation and its
// countdown, the preview times, the costumes, and the order in which a picture is drawn.
#include "game/screens/CharacterSelectScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/texture/Material.h"
#include "testing/NxaWriter.h"
#include "testing/NxfWriter.h"
#include "tests/game/screens/MenuTestSupport.h"

namespace {

using Kind = RecordingDevice3D::Kind;

constexpr std::uint16_t kLoopFrames = 60;
// Unlike the loop's length, so that a time wrapped by the wrong animation shows.
constexpr std::uint16_t kPickFrames = 20;

std::string numbered(const char* format, int n) {
    // Room for the names made here, the longest being select_face_cursor_ and two digits; snprintf
    // would cut a longer one short.
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// Prepares what the screen reads from the asset set: the sprite layers, a camera, six models and
// seven animations. The tests change unlocks or take assets away before they enter the screen,
// then work through keys and ticks.
class CharacterSelectTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        std::vector<FlsLayer> layers = {layer("background", {"INTRO", "show", "sel"})};
        // Face layers are numbered from 6, so character 5 has game_ch_face_11, with sel_05 as its
        // animation when picked.
        for (int c = 0; c < 6; ++c)
            layers.push_back(layer(numbered("game_ch_face_%02d", 6 + c), {"INTRO", numbered("sel_%02d", c)}));
        // Characters 0 and 1 have no cover. Cover k belongs to character k + 1, so covers 1 and 2
        // lie on the row of characters 2 and 3, and covers 3 and 4 on that of 4 and 5.
        for (int k = 1; k <= 4; ++k)
            layers.push_back(layer(numbered("select_ch_gray%02d_00", k), {"INTRO", k <= 2 ? "gray_01" : "gray_02"}));
        for (int k = 0; k < 4; ++k) layers.push_back(layer(numbered("select_face_cursor_%02d", k), {"INTRO", "show"}));
        for (const char* info : {"ch_name_00", "ch_name_01", "name_age_00", "name_age_01", "select_skill_00", "select_skill_01"})
            layers.push_back(layer(info, {"INTRO"}));
        m_layerCount = static_cast<int>(layers.size());
        loadScene(m_state->assets.selectScene, AssetSet::kCharacterSelectResources, "select", layers);

        NxfData camera;
        NxfNodeData eye;
        eye.name = "eye";
        eye.typeId = NxfId::kCamera;
        camera.nodes.push_back(eye);
        ASSERT_TRUE(m_data.write("selection_camera.nxf", nxfBytes(camera)));
        ASSERT_TRUE(m_state->assets.selectionCamera.load("selection_camera.nxf", "", nullptr));

        const float low[3] = {-0.2f, 0.0f, -0.2f};
        const float high[3] = {0.2f, 1.6f, 0.2f};
        NxfData model;
        // The costume test reads the first layer of material 0, so the model needs a material even
        // though the mesh is a plain box.
        model.materials.push_back(NxfMaterialData{"skin", 0, {}, {}});
        NxfNodeData body = nxfBoxMesh("body", low, high);
        body.material = 0;
        model.nodes.push_back(body);
        for (int c = 0; c < 6; ++c) {
            const std::string file = numbered("ch%02d_a.nxf", c);
            ASSERT_TRUE(m_data.write(file, nxfBytes(model)));
            ASSERT_TRUE(m_state->assets.characterModels[c].load(file.c_str(), "", nullptr));
        }
        // Slot 0 is the loop played while choosing, shared by all characters; slot 1 + c is the
        // pick animation of character c.
        loadAnimation(0, kLoopFrames);
        for (int c = 0; c < 6; ++c) loadAnimation(1 + c, kPickFrames);
    }
    void loadAnimation(int slot, std::uint16_t frames) {
        NxaData data;
        data.frameCount = frames;
        const std::string file = numbered("select_%d.nxa", slot);
        ASSERT_TRUE(m_data.write(file, nxaBytes(data)));
        ASSERT_TRUE(m_state->assets.selectAnimations[slot].load(file.c_str()));
    }
    // Clears the flags of 0 and 1 as well, yet the screen still treats those two as open.
    void unlockOnly(const std::vector<int>& characters) {
        for (bool& u : m_state->unlocked) u = false;
        for (int c : characters) m_state->unlocked[c] = true;
    }
    // The cast is unchecked, so it holds just while m_screen was made as a CharacterSelectScreen,
    // as in the tests here.
    CharacterSelectScreen& select() { return *static_cast<CharacterSelectScreen*>(m_screen); }
    SpriteLayer* layerNamed(const std::string& name) { return m_state->assets.selectScene.findLayer(name.c_str()); }

    int m_layerCount = 0;
};

}  // namespace

TEST_F(CharacterSelectTest, TheCursorMovesOnlyToUnlockedCellsAndJumpsALockedRow) {
    struct Case {
        const char* what;
        std::vector<int> unlocked;   // besides 0 and 1, which the save cannot lock
        std::vector<ControlCode> keys;
        std::vector<std::int32_t> cells;   // after each key
    };
    const ControlCode L = kControlLeft, R = kControlRight, U = kControlUp, D = kControlDown;
    // The grid has two columns and three rows, with cell = 2 x row + column. With 4 and 5 open,
    // Down from 0 finds 2 locked and goes on to 4. With 4 alone open, Down from 1 finds 3 and 5
    // locked and stays, because a move never changes column to find an open cell.
    const Case cases[] = {
        {"only 0 and 1", {}, {D, U, R, R, D, U, L, L}, {0, 0, 1, 1, 1, 1, 0, 0}},
        {"0, 1, 4, 5", {4, 5}, {D, D, R, U, U, D, L}, {4, 4, 5, 1, 1, 5, 4}},
        {"all", {2, 3, 4, 5}, {D, D, D, R, R, U, U, U, L}, {2, 4, 4, 5, 5, 3, 1, 1, 0}},
        {"2 and 3 only", {2, 3}, {D, D, R, U, U}, {2, 2, 3, 1, 1}},
        {"4 alone", {4}, {R, D, U, D, R}, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (m_screen != nullptr) m_screen->leave();
        heapDelete(m_screen);
        unlockOnly(c.unlocked);
        // A save cannot lock the first two: flags false for them change nothing.
        m_state->unlocked[0] = false;
        m_state->unlocked[1] = false;
        enter(heapNew<CharacterSelectScreen>());
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            // Read before soundOf, which presses the key. A key that moves the cursor sounds
            // "change", and one that cannot move it is silent.
            const std::int32_t before = select().cell();
            const std::string sound = soundOf(c.keys[i]);
            EXPECT_EQ(select().cell(), c.cells[i]) << "key " << i;
            EXPECT_EQ(sound, before != c.cells[i] ? "change" : "") << "key " << i;
        }
        // Locked covers play their grey animation; open ones stay as the scene has them.
        for (int ch = 2; ch < 6; ++ch) {
            const bool open = std::find(c.unlocked.begin(), c.unlocked.end(), ch) != c.unlocked.end();
            // Cover numbers run one behind the character: character 4 is under select_ch_gray03_00
            // and shows gray_02 when locked.
            EXPECT_STREQ(layerNamed(numbered("select_ch_gray%02d_00", ch - 1))->animationName(),
                         open ? "INTRO" : (ch <= 3 ? "gray_01" : "gray_02"))
                << ch;
        }
    }
}

TEST_F(CharacterSelectTest, AMoveRestartsThePreviewsAndPlacesTheCursorFrame) {
    unlockOnly({2, 3, 4, 5});
    enter(heapNew<CharacterSelectScreen>());
    // Moves the preview times away from 0, so that the restart by the key presses can be seen.
    tick(10);
    press(kControlDown);
    press(kControlRight);
    EXPECT_EQ(select().cell(), 3);
    EXPECT_EQ(select().leftTime().raw, whole(1).raw) << "0 again, then the move's tick";
    // The frame's keys sit at x 0 at frame 1 of "INTRO"; the offsets are one column and row.
    const SpriteLayer* corner = layerNamed("select_face_cursor_00");
    // Fixed keeps 16 fraction bits, so adding 0x8000 before the shift rounds to the nearest whole.
    // Cell 3 is column 1 of row 1, which adds 54 to x and to y.
    EXPECT_EQ((corner->state.x.raw + 0x8000) >> 16, 1 + 54);
    EXPECT_EQ(corner->state.y.raw >> 16, 54);
    // The left name follows the cursor, and the right one shows the opponent of the ladder's first
    // round.
    EXPECT_EQ(layerNamed("ch_name_00")->state.frame, 3);
    EXPECT_EQ(layerNamed("ch_name_01")->state.frame, m_state->roundOpponent[0]);
}

TEST_F(CharacterSelectTest, ButtonOneConfirmsIgnoresLaterKeysAndAsksForTheTournamentOnStep50) {
    unlockOnly({4, 5});
    // Both values must be replaced: the round by enter, the character by the confirmation.
    m_state->playerCharacter = 3;
    m_state->round = 4;
    enter(heapNew<CharacterSelectScreen>());
    EXPECT_EQ(m_state->round, 0) << "a fresh ladder";
    press(kControlDown);
    press(kControlRight);
    ASSERT_EQ(select().cell(), 5);
    EXPECT_EQ(soundOf(kControlReturn), "select");
    EXPECT_TRUE(select().isConfirmed());
    EXPECT_EQ(m_state->playerCharacter, 5);
    EXPECT_STREQ(layerNamed("game_ch_face_11")->animationName(), "sel_05");
    EXPECT_STREQ(layerNamed("game_ch_face_06")->animationName(), "INTRO");
    EXPECT_STREQ(layerNamed("background")->animationName(), "sel");
    // Ctrl is among these keys. Before a confirmation it asks for the main menu, so this also
    // shows that the way back is closed once a character is picked.
    for (ControlCode key : {kControlLeft, kControlUp, kControlCtrl, kControlReturn}) EXPECT_EQ(soundOf(key), "");
    EXPECT_EQ(select().cell(), 5);
    EXPECT_FALSE(m_state->screenSwitchPending) << "not even back";
    tick(49);
    EXPECT_FALSE(m_state->screenSwitchPending);
    tick();
    EXPECT_TRUE(m_state->screenSwitchPending);
    EXPECT_EQ(m_state->requestedScreenId, 4);
}

TEST_F(CharacterSelectTest, ButtonThreeGoesBackToTheMainMenu) {
    enter(heapNew<CharacterSelectScreen>());
    press(kControlCtrl);
    EXPECT_TRUE(m_state->screenSwitchPending);
    EXPECT_EQ(m_state->requestedScreenId, 2);
}

TEST_F(CharacterSelectTest, PreviewTimesWrapByTheLoopAndHoldOnThePicksLastFrame) {
    enter(heapNew<CharacterSelectScreen>());
    // 40000 steps would leave the Fixed range; wrapped, the loop shows the same frame.
    tick(40000);
    // 40001 is 666 x 60 + 41, so both previews must stand at 41.
    EXPECT_EQ(select().leftTime().raw, whole(40001 % kLoopFrames).raw);
    EXPECT_EQ(select().rightTime().raw, whole(40001 % kLoopFrames).raw);

    press(kControlReturn);
    // Ten ticks past the end of the pick. Its 20 frames are numbered 0 to 19, so the time must
    // stop at 19 and not wrap as the loop does.
    tick(kPickFrames + 10);
    EXPECT_EQ(select().leftTime().raw, whole(kPickFrames - 1).raw) << "held at the last frame";
    EXPECT_EQ(select().rightTime().raw, whole(kPickFrames - 1).raw);

    // Without its pick animation (0 frames) a preview holds at 0, and without a loop it
    // stays at 0 while choosing.
    m_screen->leave();
    // Takes away the loop and the pick of character 0, the one under the cursor, after leaving the
    // screen and before entering it again.
    m_state->assets.selectAnimations[0].unload();
    m_state->assets.selectAnimations[1].unload();
    m_screen->enter(m_state);
    tick(5);
    EXPECT_EQ(select().leftTime().raw, 0);
    press(kControlReturn);
    tick(5);
    // The last frame is the frame count less one, which for a missing animation would be -1, so
    // the hold must stop at 0.
    EXPECT_EQ(select().leftTime().raw, 0) << "not -1.0";
    m_screen->render();
}

TEST_F(CharacterSelectTest, TheCostumeFlagPicksFrameOneOfEveryModelsFirstMaterial) {
    m_state->assets.characterModels[4].unload();   // a missing model is skipped
    // The models stay loaded between the passes, so the second one shows that enter also sets the
    // frame back to 0, not just forward to 1.
    for (const bool alternate : {true, false}) {
        SCOPED_TRACE(alternate);
        m_state->alternateCostume = alternate;
        if (m_screen != nullptr) m_screen->leave();
        heapDelete(m_screen);
        enter(heapNew<CharacterSelectScreen>());
        for (int c = 0; c < 6; ++c) {
            if (c == 4) continue;
            EXPECT_EQ(m_state->assets.characterModels[c].material(0)->layer(0)->currentFrame(), alternate ? 1 : 0) << c;
        }
        m_screen->render();
    }
}

TEST_F(CharacterSelectTest, APictureDrawsTheGridThePreviewsInTheirViewportsThenTheRest) {
    enter(heapNew<CharacterSelectScreen>());
    ASSERT_NE(select().previewCamera(), nullptr);
    // Set before the picture so that the check further down can tell that drawing leaves this
    // state as it found it.
    m_device.setRenderState(RenderState::kDepthCompare, 5);
    const Viewport before = m_device.viewport();
    m_device.clearEvents();
    m_screen->render();

    // The draws between the viewport changes are the previews; the others are the layers.
    const std::vector<RecordingDevice3D::Event>& events = m_device.events;
    // Part 0 collects the draws before the first viewport change, and each change opens another
    // part.
    std::vector<int> drawsPerPart(1, 0);
    std::vector<Viewport> viewports;
    for (const RecordingDevice3D::Event& e : events) {
        if (e.kind == Kind::Viewport) {
            viewports.push_back(e.viewport);
            drawsPerPart.push_back(0);
        }
        if (e.kind == Kind::Draw) ++drawsPerPart.back();
    }
    // The changes are left preview, right preview and back to the viewport from before, which
    // makes four parts. The assertion also guards the indexing below.
    ASSERT_EQ(viewports.size(), 3u);
    EXPECT_EQ(viewports[0].x, 4);
    EXPECT_EQ(viewports[0].y, 42);
    EXPECT_EQ(viewports[0].width, 92);
    EXPECT_EQ(viewports[0].height, 188);
    EXPECT_EQ(viewports[1].x, 224);
    EXPECT_EQ(viewports[2].x, before.x);
    EXPECT_EQ(viewports[2].width, before.width);
    EXPECT_EQ(viewports[2].height, before.height);
    // Background, six faces and four covers under the previews; the cursor and texts over.
    EXPECT_EQ(drawsPerPart[0], 11);
    EXPECT_GT(drawsPerPart[1], 0);
    EXPECT_GT(drawsPerPart[2], 0);
    // The scene has 21 layers: 11 are drawn below the previews, and the four cursor pieces and six
    // texts make up the 10 above them.
    EXPECT_EQ(drawsPerPart[0] + drawsPerPart[3], m_layerCount) << "each layer once";
    EXPECT_EQ(m_device.renderState(RenderState::kDepthCompare), 5);
    EXPECT_EQ(m_device.renderState(RenderState::kCulling), 8);
    EXPECT_EQ(m_device.count(Kind::Swap), 1);
    EXPECT_EQ(m_device.count(Kind::BeginScene), 1);
    EXPECT_EQ(m_device.count(Kind::EndScene), 1);
}

TEST_F(CharacterSelectTest, MissingModelsAnimationsAndLayersDrawNothingOfThemAndNeverCrash) {
    for (Scene3D& model : m_state->assets.characterModels) model.unload();
    for (Animation3D& animation : m_state->assets.selectAnimations) animation.unload();
    m_state->assets.selectionCamera.unload();
    m_state->assets.selectScene.unload();
    m_state->unlocked[3] = true;
    enter(heapNew<CharacterSelectScreen>());
    // Set after enter, because entering makes a new ladder and would overwrite it.
    m_state->roundOpponent[0] = 77;   // nothing the ladder makes, but nothing may index by it
    EXPECT_EQ(select().previewCamera(), nullptr);
    press(kControlDown);
    press(kControlRight);
    press(kControlReturn);
    tick(3);
    m_device.clearEvents();
    m_screen->render();
    EXPECT_EQ(m_device.count(Kind::Draw), 0);
    // An empty picture is still presented, so the screen keeps its frame going with no assets at
    // all.
    EXPECT_EQ(m_device.count(Kind::Swap), 1);
}
