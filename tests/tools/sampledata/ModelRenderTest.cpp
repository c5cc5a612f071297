// A few sample models drawn headless on the real device, as the game sees them, and kept as
// pictures beside the build's sample data (model_*.png) for people to look at. Each picture is
// then checked for what must show: the table in the middle of the court, every figure standing
// where it was put, the blocks on the table.
#include "tests/tools/sampledata/ModelDataTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/RenderStateCache.h"
#include "framework/scene3d/Animation3D.h"
#include "framework/scene3d/Camera.h"
#include "platform/Device3D.h"
#include "platform/Display.h"
#include "platform/FileSystem.h"
#include "testing/IflWriter.h"
#include "testing/ImageWriter.h"
#include "tests/tools/sampledata/SkeletonFigure.h"

namespace {

Fixed fixed(double v) { return Fixed::fromRaw(static_cast<std::int32_t>(v * 65536.0)); }
Vec3 vec(double x, double y, double z) { return {fixed(x), fixed(y), fixed(z)}; }

constexpr std::uint32_t kBackground = 0xFF000000u;   // what the pictures are cleared to

class ModelRenderTest : public SampleDataTest {
protected:
    void SetUp() override {
        SampleDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DisplayOptions options;
        options.headless = true;
        ASSERT_TRUE(Display::open(options));
        m_open = true;
        device = Device3D::current();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        // The scenes hold device textures: free them while the display is still open.
        m_scenes.clear();
        if (m_open) Display::close();
        SampleDataTest::TearDown();
    }

    Scene3D* load(const char* name) {
        m_scenes.push_back(std::make_unique<Scene3D>());
        EXPECT_TRUE(m_scenes.back()->load(name, "", nullptr)) << name;
        return m_scenes.back().get();
    }

    // Puts a loaded model's node 0 at a place, turned about y and scaled, as the game does.
    static void place(Scene3D& scene, Vec3 at, double yaw = 0.0, double scale = 1.0) {
        auto* root = dynamic_cast<TransformNode*>(scene.nodeAt(0));
        ASSERT_NE(root, nullptr);
        root->animated.position = at;
        root->animated.rotation.x = Fixed{};
        root->animated.rotation.y = fixed(std::sin(yaw * 0.5));
        root->animated.rotation.z = Fixed{};
        root->animated.rotation.w = fixed(std::cos(yaw * 0.5));
        root->animated.scale = vec(scale, scale, scale);
        scene.updateHierarchy(0, nullptr);
    }

    // Draws the scenes in order from eye toward target, writes the picture and reads it back.
    // An empty file name keeps no picture.
    std::vector<std::uint32_t> draw(const std::vector<Scene3D*>& scenes, Vec3 eye, Vec3 target, const std::string& file,
                                    double fieldOfView = 0.9) {
        Camera camera;
        camera.setLookAt(eye, target, vec(0, 1, 0));
        camera.setProjection(fixed(fieldOfView), fixed(0.1), fixed(60.0), Display::kWidth, Display::kHeight);
        RenderStateCache cache;
        device->beginScene();
        device->setRenderState(RenderState::kCulling, 8);
        device->clear(kBackground, kFixedOne, kClearColour | kClearDepth);
        camera.apply(device);
        cache.reset();
        for (Scene3D* s : scenes) s->draw(device, &camera, &cache, nullptr);
        device->endScene();
        if (!file.empty()) {
            const std::string path = (std::filesystem::path(m_folder).parent_path() / file).string();
            EXPECT_TRUE(Display::saveScreenshot(path.c_str())) << path;
        }
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Display::kWidth * Display::kHeight));
        EXPECT_TRUE(Display::readPixels(pixels.data()));
        return pixels;
    }

    static std::uint32_t at(const std::vector<std::uint32_t>& p, int x, int y) {
        return p[static_cast<std::size_t>(y * Display::kWidth + x)];
    }

    Device3D* device = nullptr;

private:
    bool m_open = false;
    std::vector<std::unique_ptr<Scene3D>> m_scenes;
};

int red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

TEST_F(ModelRenderTest, MatchViewShowsTheCourtTheOpponentAndTheBall) {
    Scene3D* venue = load("west.nxf");
    Scene3D* opponent = load("ch01_a.nxf");
    Scene3D* ball = load("ball.nxf");
    Scene3D* shadow = load("ball_shadow.nxf");
    place(*venue, vec(0, 0, 0));
    for (int step = 0; step < 40; ++step) venue->updateEmitters();   // the fires get going
    place(*opponent, vec(0.2, 0, 2.0));
    place(*ball, vec(-0.2, 1.05, 0.4), 0.0, 0.8);
    place(*shadow, vec(-0.2, 0.78, 0.4));
    const std::vector<std::uint32_t> p =
        draw({venue, opponent, shadow, ball}, vec(0, 1.55, -3.3), vec(0, 0.85, 1.0), "model_match_west.png");
    // The blue table top fills the lower middle of the picture.
    const std::uint32_t table = at(p, 130, 160);
    EXPECT_GT(blue(table), red(table) + 40) << std::hex << table;
    // Nothing is left at the clear colour: floor, walls and backdrop close the view.
    int cleared = 0;
    for (const std::uint32_t c : p) cleared += (c & 0xFFFFFFu) == (kBackground & 0xFFFFFFu);
    EXPECT_EQ(cleared, 0);
}

TEST_F(ModelRenderTest, AllSixFiguresStandInARow) {
    Scene3D* venue = load("france.nxf");
    place(*venue, vec(0, 0, 0));
    std::vector<Scene3D*> scenes = {venue};
    for (int c = 0; c < 6; ++c) {
        const std::string name = "ch0" + std::to_string(c) + "_a.nxf";
        Scene3D* figure = load(name.c_str());
        place(*figure, vec(-1.75 + 0.7 * c, 0, 1.8), 0.25);
        scenes.push_back(figure);
    }
    const std::vector<std::uint32_t> empty = draw({venue}, vec(0, 1.2, -1.4), vec(0, 1.0, 1.8), "model_empty_france.png");
    const std::vector<std::uint32_t> p = draw(scenes, vec(0, 1.2, -1.4), vec(0, 1.0, 1.8), "model_figures_france.png");
    // At chest height each figure covers the venue behind it in its own column.
    const int y = Display::kHeight / 2;
    for (int c = 0; c < 6; ++c) {
        int covered = 0;
        const int centre = Display::kWidth / 2 - static_cast<int>((-1.75 + 0.7 * c) * 75.0);
        for (int x = centre - 6; x <= centre + 6; ++x) covered += at(p, x, y) != at(empty, x, y);
        EXPECT_GT(covered, 6) << "figure " << c << " near x " << centre;
    }
    // Close up, as the character select shows them: the heads fill the upper middle.
    const std::vector<std::uint32_t> close =
        draw(scenes, vec(-0.35, 1.45, 0.2), vec(-0.35, 1.25, 1.8), "model_figures_close.png");
    const std::vector<std::uint32_t> closeEmpty =
        draw({venue}, vec(-0.35, 1.45, 0.2), vec(-0.35, 1.25, 1.8), "model_empty_close.png");
    int heads = 0;
    for (int x = 0; x < Display::kWidth; ++x) heads += at(close, x, 80) != at(closeEmpty, x, 80);
    EXPECT_GT(heads, 60);
}

TEST_F(ModelRenderTest, ServeTrainingBlocksStandOnTheTableBeforeTheCannon) {
    Scene3D* venue = load("italy.nxf");
    Scene3D* light = load("italy_light.nxf");
    Scene3D* places = load("serve_block_dummy.nxf");
    Scene3D* cannon = load("mg_canon.nxf");
    Scene3D* arrow = load("mg_arrow.nxf");
    place(*venue, vec(0, 0, 0));
    place(*light, vec(0, 0, 0));
    place(*cannon, vec(0, 1.0, 2.0), 0.0, 0.5);
    place(*arrow, vec(0, 0.76, -1.2), 0.3, 2.0);
    std::vector<Scene3D*> scenes = {venue, cannon, arrow};
    for (int b = 0; b < 16; ++b) {
        const std::string name = (b < 10 ? "serve_block0" : "serve_block") + std::to_string(b) + ".nxf";
        Scene3D* block = load(name.c_str());
        const std::string slot = (b + 1 < 10 ? "0" : "") + std::to_string(b + 1);
        TransformNode* where = transformNamed(*places, slot.c_str());
        ASSERT_NE(where, nullptr) << slot;
        place(*block, where->animated.position);
        scenes.push_back(block);
    }
    scenes.push_back(light);
    const std::vector<std::uint32_t> without = draw({venue, light}, vec(0, 1.45, -2.6), vec(0, 0.8, 0.9), "model_serve_empty.png");
    const std::vector<std::uint32_t> with = draw(scenes, vec(0, 1.45, -2.6), vec(0, 0.8, 0.9), "model_serve_italy.png");
    // The blocks stand over the far half of the table, in the middle of the picture.
    int changed = 0;
    for (int y = 90; y < 135; ++y)
        for (int x = 110; x < 210; ++x) changed += at(with, x, y) != at(without, x, y);
    EXPECT_GT(changed, 1500);
}

// Level 1 of the serve training through the player's own view while serving (from 1.4 m up,
// 3 m behind the net, toward the net's foot, 0.75 rad high): blocks 0-7 on the lower places, as
// the level puts them, and the aim arrow. Each block is drawn alone to learn its size on the
// screen, then left out of the whole picture: what changes is what shows of it, and most of
// every block must show, not hidden by the net or by another block.
TEST_F(ModelRenderTest, EveryBlockOfTheFirstServeLevelShowsFromThePlayersView) {
    Scene3D* venue = load("italy.nxf");
    Scene3D* light = load("italy_light.nxf");
    Scene3D* places = load("serve_block_dummy.nxf");
    Scene3D* arrow = load("mg_arrow.nxf");
    place(*venue, vec(0, 0, 0));
    place(*light, vec(0, 0, 0));
    place(*arrow, vec(0, 0.76, -1.2), 0.0, 2.0);
    std::vector<Scene3D*> blocks;
    for (int b = 0; b < 8; ++b) {
        Scene3D* block = load(("serve_block0" + std::to_string(b) + ".nxf").c_str());
        const std::string slot = (b + 9 < 10 ? "0" : "") + std::to_string(b + 9);
        TransformNode* where = transformNamed(*places, slot.c_str());
        ASSERT_NE(where, nullptr) << slot;
        place(*block, where->animated.position);
        blocks.push_back(block);
    }
    const Vec3 eye = vec(0, 1.4, -3.0), target = vec(0, 0.8, 0);
    constexpr double kFieldOfView = 0.75;
    const auto scene = [&](int without) {
        std::vector<Scene3D*> s = {venue};
        for (int b = 0; b < 8; ++b)
            if (b != without) s.push_back(blocks[static_cast<std::size_t>(b)]);
        s.push_back(arrow);
        s.push_back(light);
        return s;
    };
    const std::vector<std::uint32_t> whole = draw(scene(-1), eye, target, "model_serve_level1.png", kFieldOfView);
    for (int b = 0; b < 8; ++b) {
        SCOPED_TRACE(testing::Message() << "block " << b);
        const std::vector<std::uint32_t> alone = draw({blocks[static_cast<std::size_t>(b)]}, eye, target, "", kFieldOfView);
        const std::vector<std::uint32_t> left = draw(scene(b), eye, target, "", kFieldOfView);
        int size = 0, shown = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            size += alone[i] != kBackground;
            shown += whole[i] != left[i];
        }
        EXPECT_GT(size, 80) << "too small to see";
        EXPECT_GE(shown, size * 2 / 3) << shown << " of " << size << " pixels show";
    }
}

// The receive training's cannon as the game places it (half size at (0, 1.0, 2.0)), seen from
// the player's end: it stands beyond the table on the floor, and a ball at its muzzle, where
// every cannon ball starts, sits in the dark of the barrel's mouth.
TEST_F(ModelRenderTest, ReceiveCannonStandsBeyondTheTableWithTheBallAtItsMuzzle) {
    Scene3D* venue = load("hawai.nxf");
    Scene3D* cannon = load("mg_canon.nxf");
    Scene3D* ball = load("ball.nxf");
    place(*venue, vec(0, 0, 0));
    place(*cannon, vec(0, 1.0, 2.0), 0.0, 0.5);
    place(*ball, vec(0, 1.0, 1.5));
    const Vec3 eye = vec(0, 1.3, -0.6), target = vec(0, 0.9, 1.8);
    const std::vector<std::uint32_t> without = draw({venue}, eye, target, "model_cannon_empty.png");
    const std::vector<std::uint32_t> with = draw({venue, cannon, ball}, eye, target, "model_cannon_hawai.png");
    // The cannon stands in the middle of the view, from the barrel down to the table's far edge,
    // which hides the rest of the stand.
    int changed = 0, lowest = 0;
    for (int y = 0; y < Display::kHeight; ++y)
        for (int x = 100; x < 220; ++x)
            if (at(with, x, y) != at(without, x, y)) {
                ++changed;
                lowest = y;
            }
    EXPECT_GT(changed, 1000);
    EXPECT_GT(lowest, 140) << "the stand reaches down behind the table";
}

// Every venue from the player's end: floor, walls and backdrop close the view, and the table
// shows in the middle in its own colour, not the floor's.
TEST_F(ModelRenderTest, EveryVenueClosesTheViewAroundItsTable) {
    for (const char* name : {"west", "china", "canada", "france", "italy", "hawai"}) {
        SCOPED_TRACE(name);
        Scene3D* venue = load((std::string(name) + ".nxf").c_str());
        place(*venue, vec(0, 0, 0));
        const std::vector<std::uint32_t> p =
            draw({venue}, vec(0, 1.55, -3.3), vec(0, 0.85, 1.0), "model_venue_" + std::string(name) + ".png");
        int cleared = 0;
        for (const std::uint32_t c : p) cleared += (c & 0xFFFFFFu) == (kBackground & 0xFFFFFFu);
        EXPECT_EQ(cleared, 0);
        const std::uint32_t table = at(p, 130, 160), floor = at(p, 20, 230);
        EXPECT_NE(table, floor);
        EXPECT_GT(std::abs(red(table) - red(floor)) + std::abs(blue(table) - blue(floor)), 60)
            << std::hex << table << " on " << floor;
    }
}

// An event camera as the game uses it: mirrored onto the player's side, it looks at the player
// standing turned toward it, so the figure fills the middle of the picture.
TEST_F(ModelRenderTest, MirroredEventCameraFramesThePlayer) {
    Scene3D* venue = load("hawai.nxf");
    Scene3D* player = load("ch04_a.nxf");
    place(*venue, vec(0, 0, 0));
    place(*player, vec(0, 0.1, -2.2), 3.14159265);
    auto* camera = dynamic_cast<CameraNode*>(venue->node("ca24"));
    ASSERT_NE(camera, nullptr);
    const Vec3 eye = camera->worldPosition();
    const Vec3 view = {-camera->world.at(1, 0), -camera->world.at(1, 1), -camera->world.at(1, 2)};
    const Vec3 mirroredEye = {-eye.x, eye.y, -eye.z};
    const Vec3 mirroredTarget = {mirroredEye.x - view.x, mirroredEye.y + view.y, mirroredEye.z - view.z};
    const std::vector<std::uint32_t> empty = draw({venue}, mirroredEye, mirroredTarget, "model_event_empty.png");
    const std::vector<std::uint32_t> p = draw({venue, player}, mirroredEye, mirroredTarget, "model_event_hawai.png");
    int covered = 0;
    for (int y = 40; y < 200; ++y) covered += at(p, Display::kWidth / 2, y) != at(empty, Display::kWidth / 2, y);
    EXPECT_GT(covered, 100);
}

// Each event camera's motion, mirrored onto the player as the match does it, keeps the
// player's figure in the middle of the picture at its start, half way and at its end.
TEST_F(ModelRenderTest, EventCameraMotionsKeepThePlayerInTheMiddle) {
    Scene3D* venue = load("hawai.nxf");
    Scene3D* player = load("ch01_a.nxf");
    place(*venue, vec(0, 0, 0));
    struct Case {
        const char* camera;
        double poseZ;   // conceding, the figure stands a little nearer the table
    };
    for (const Case& c : {Case{"ca24", -2.2}, Case{"ca25", -2.5}, Case{"ca26", -2.5}, Case{"ca27", -2.5}}) {
        SCOPED_TRACE(c.camera);
        Animation3D motion;
        ASSERT_TRUE(motion.load((std::string(c.camera) + ".nxa").c_str()));
        ASSERT_TRUE(motion.bind(venue));
        auto* camera = dynamic_cast<CameraNode*>(venue->node(c.camera));
        ASSERT_NE(camera, nullptr);
        place(*player, vec(0, 0.1, c.poseZ), 3.14159265);
        for (const int frame : {0, 30, 59}) {
            SCOPED_TRACE(frame);
            ASSERT_TRUE(motion.apply(venue, Fixed::fromInt(frame), kFixedOne));
            venue->updateHierarchy(0, nullptr);
            const Vec3 eye = {-camera->camera.eye.x, camera->camera.eye.y, -camera->camera.eye.z};
            const Vec3 target = {-camera->camera.target.x, camera->camera.target.y, -camera->camera.target.z};
            const std::string name = "model_event_" + std::string(c.camera) + "_" + std::to_string(frame);
            const std::vector<std::uint32_t> empty = draw({venue}, eye, target, name + "_empty.png");
            const std::vector<std::uint32_t> p = draw({venue, player}, eye, target, name + ".png");
            // The figure covers much of the middle third of the picture.
            int covered = 0;
            for (int y = 60; y < 200; ++y)
                for (int x = 107; x < 213; ++x) covered += at(p, x, y) != at(empty, x, y);
            EXPECT_GT(covered, 106 * 140 / 5);
        }
    }
}

// The character select's preview: the selection camera's pose and view angle show each figure
// whole, hat or ears to shoes, turned a little as the select screen turns them.
TEST_F(ModelRenderTest, SelectionCameraShowsEveryFigureWhole) {
    Scene3D* cameraScene = load("selection_camera.nxf");
    ASSERT_FALSE(cameraScene->cameraList().isEmpty());
    auto* node = dynamic_cast<CameraNode*>(cameraScene->cameraList().first()->node);
    ASSERT_NE(node, nullptr);
    const Vec3 eye = node->worldPosition();
    const Vec3 target = {eye.x - node->world.at(1, 0), eye.y - node->world.at(1, 1), eye.z - node->world.at(1, 2)};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        Scene3D* figure = load(("ch0" + std::to_string(c) + "_a.nxf").c_str());
        place(*figure, vec(0, 0, 0), c % 2 ? 0.35 : -0.35);
        const std::vector<std::uint32_t> p = draw({figure}, eye, target, "model_select_" + std::to_string(c) + ".png");
        int top = Display::kHeight, bottom = -1;
        for (int y = 0; y < Display::kHeight; ++y)
            for (int x = 0; x < Display::kWidth; ++x)
                if ((at(p, x, y) & 0xFFFFFFu) != (kBackground & 0xFFFFFFu)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GT(top, 5) << "the head is cut off";
        EXPECT_LT(bottom, Display::kHeight - 5) << "the feet are cut off";
        EXPECT_GT(bottom - top, Display::kHeight / 2) << "the figure fills the preview's height";
    }
}

// A forehand through its backswing, contact and follow-through: the racket leaves its rest
// place and is back there at the end, and the figure stays on its feet throughout.
TEST_F(ModelRenderTest, ForehandSwingsTheRacketAndComesHome) {
    Scene3D* figure = load("ch05_a.nxf");
    Animation3D stroke;
    ASSERT_TRUE(stroke.load("m_ani05.nxa"));
    ASSERT_TRUE(stroke.bind(figure));
    const Vec3 eye = vec(1.2, 1.5, -2.4), target = vec(0.1, 0.95, 0);
    std::vector<std::vector<std::uint32_t>> frames;
    for (const int frame : {0, 6, 11, 16, 19}) {
        stroke.apply(figure, Fixed::fromInt(frame), kFixedOne);
        place(*figure, vec(0, 0, 0));
        frames.push_back(draw({figure}, eye, target, "model_forehand_" + std::to_string(frame) + ".png"));
    }
    auto differs = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    };
    EXPECT_GT(differs(frames[0], frames[1]), 500);
    EXPECT_GT(differs(frames[0], frames[2]), 500);
    EXPECT_LT(differs(frames[0], frames[4]), 50);
}

// The characters' motions on a stick figure made from the skeleton table (right side red, left
// side blue, the rest grey), from the far end of the table as the player sees the opponent:
// the serve through its toss, strike and follow-through, a forehand, and a point won. Each
// picture differs from the ready stance, and a stroke's last frame is its first again.
TEST_F(ModelRenderTest, MotionsPoseTheSkeletonFigure) {
    FileSystem::setDataFolder(m_data.path().c_str());
    const std::string materials[3] = {"stick_r", "stick_l", "stick_c"};
    const std::uint32_t colours[3] = {0xFFD03020u, 0xFF3050D0u, 0xFFB0B0B0u};
    for (int m = 0; m < 3; ++m) {
        const std::vector<std::uint32_t> pixels(16 * 16, colours[m]);
        const std::vector<std::uint8_t> image = ImageWriter::tga(16, 16, pixels.data(), false);
        ASSERT_TRUE(m_data.write(materials[m] + ".tga", std::string(image.begin(), image.end())));
        ASSERT_TRUE(m_data.write(materials[m] + ".ifl", IflWriter().frame(materials[m] + ".tga").text()));
    }
    ASSERT_TRUE(m_data.write("stick.nxf", skeletonFigureBytes(kFigureBuilds[1], true, materials)));
    Scene3D* figure = load("stick.nxf");
    const Vec3 eye = vec(1.1, 1.4, -3.0), target = vec(0.0, 0.9, -0.2);
    struct Shot {
        const char* file;
        int frame;
    };
    const Shot shots[] = {{"m_ani01.nxa", 0},  {"m_ani04.nxa", 0},  {"m_ani04.nxa", 10}, {"m_ani04.nxa", 20},
                          {"m_ani04.nxa", 30}, {"m_ani06.nxa", 2},  {"m_ani06.nxa", 8},  {"m_ani06.nxa", 19},
                          {"m_ani_gp_0.nxa", 8}, {"m_ani_wg_1.nxa", 89}, {"m_ani13.nxa", 3}};
    std::vector<std::vector<std::uint32_t>> pictures;
    for (const Shot& shot : shots) {
        Animation3D motion;
        ASSERT_TRUE(motion.load(shot.file)) << shot.file;
        ASSERT_TRUE(motion.bind(figure));
        motion.apply(figure, Fixed::fromInt(shot.frame), kFixedOne);
        figure->updateHierarchy(0, nullptr);
        const std::string stem = std::string(shot.file).substr(0, std::string(shot.file).size() - 4);
        const std::string name = stem + "_" + std::to_string(shot.frame) + ".png";
        pictures.push_back(draw({figure}, eye, target, "motion_" + name));
        // From the side too, where reaches forward and back show.
        draw({figure}, vec(3.2, 1.0, -0.4), vec(0.0, 0.9, -0.4), "motion_side_" + name);
    }
    auto differs = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    };
    int drawn = 0;
    for (const std::uint32_t c : pictures[0]) drawn += (c & 0xFFFFFFu) != (kBackground & 0xFFFFFFu);
    EXPECT_GT(drawn, 1000) << "the figure is in the picture";
    for (std::size_t i = 2; i < pictures.size(); ++i) {
        if (i == 7) continue;
        EXPECT_GT(differs(pictures[0], pictures[i]), 300) << shots[i].file << " " << shots[i].frame;
    }
    EXPECT_LT(differs(pictures[0], pictures[1]), 50) << "the serve starts in the ready stance";
    EXPECT_LT(differs(pictures[0], pictures[7]), 50) << "the forehand ends in it";
}

}  // namespace
