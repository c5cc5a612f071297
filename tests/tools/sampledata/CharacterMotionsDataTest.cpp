// The characters' motions of the built sample data, played on figures made from the skeleton
// table for all six builds and on the archive's own six, through the game's own animation and
// hierarchy code: every channel finds its node, the serve meets the ball where the game throws
// it, the lunges end where the game moves the figure to, loops close, strokes sweep the racket
// and come home, and nothing goes through the floor.
#include "tests/tools/sampledata/ModelDataTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/math/FixedMath.h"
#include "framework/scene3d/AnimChannel.h"
#include "framework/scene3d/Animation3D.h"
#include "tests/tools/sampledata/SkeletonFigure.h"

namespace {

struct MotionCase {
    std::string file;
    int frames;
    bool loops;
};

std::vector<MotionCase> motionCases() {
    std::vector<MotionCase> cases = {
        {"m_ani00_m.nxa", 1, false}, {"m_ani00_w.nxa", 1, false},      {"m_ani01.nxa", 30, true},
        {"m_ani04.nxa", 40, false},  {"m_ani05.nxa", 20, false},       {"m_ani06.nxa", 20, false},
        {"m_ani16.nxa", 20, false},  {"m_ani12.nxa", 20, false},       {"m_ani14.nxa", 20, false},
        {"m_ani13.nxa", 20, false},  {"m_ani15.nxa", 20, false},       {"m_ani17.nxa", 20, true},
        {"m_ani18.nxa", 20, true},   {"m_ani_sel_loop.nxa", 60, true},
    };
    for (int v = 0; v < 6; ++v) {
        const std::string n = std::to_string(v);
        cases.push_back({"m_ani_gp_" + n + ".nxa", 48, false});
        cases.push_back({"m_ani_lp_" + n + ".nxa", 48, false});
        cases.push_back({"m_ani_wg_" + n + ".nxa", 90, false});
        cases.push_back({"m_ani_lg_" + n + ".nxa", 90, false});
        cases.push_back({"m_ani_sel_sel_" + n + ".nxa", 40, false});
    }
    return cases;
}

double length(Vec3 v) {
    return std::sqrt(toDouble(v.x) * toDouble(v.x) + toDouble(v.y) * toDouble(v.y) + toDouble(v.z) * toDouble(v.z));
}
Vec3 minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Twelve figures: the six builds made here straight from the skeleton table (0-5), loaded from
// the test's own folder, and the archive's six tournament figures (6-11), made from the same
// table, while the built archive stays mounted for the motions.
class CharacterMotionsDataTest : public SampleDataTest {
protected:
    static constexpr int kFigures = 12;

    void SetUp() override {
        SampleDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        FileSystem::setDataFolder(m_data.path().c_str());
        for (int f = 0; f < kFigures; ++f) {
            const std::string name = f < 6 ? "skeleton" + std::to_string(f) + ".nxf" : "ch0" + std::to_string(f - 6) + "_a.nxf";
            if (f < 6) {
                ASSERT_TRUE(m_data.write(name, skeletonFigureBytes(kFigureBuilds[f], false)));
            }
            figures[f] = std::make_unique<Scene3D>();
            ASSERT_TRUE(figures[f]->load(name.c_str(), "", nullptr)) << name;
            for (const FigureNode& n : kFigureNodes) ASSERT_NE(figures[f]->node(n.name), nullptr) << name << " " << n.name;
        }
    }

    // Poses figure f at frame with motion and walks the hierarchy from the model's origin.
    void pose(Animation3D& motion, int f, double frame) {
        ASSERT_TRUE(motion.bind(figures[f].get()));
        ASSERT_TRUE(motion.apply(figures[f].get(), fxNearest(frame), kFixedOne));
        figures[f]->updateHierarchy(0, nullptr);
    }

    TransformNode* node(int f, int n) const { return dynamic_cast<TransformNode*>(figures[f]->node(kFigureNodes[n].name)); }
    Vec3 placeOf(int f, int n) const { return node(f, n)->worldPosition(); }
    static const FigureBuild& buildOf(int f) { return kFigureBuilds[f % 6]; }

    std::unique_ptr<Scene3D> figures[kFigures];
};

TEST_F(CharacterMotionsDataTest, EveryMotionHasItsLengthAndBindsEveryChannelInAllSixBuilds) {
    for (const MotionCase& c : motionCases()) {
        SCOPED_TRACE(c.file);
        Animation3D motion;
        ASSERT_TRUE(motion.load(c.file.c_str()));
        EXPECT_EQ(motion.frameCount(), c.frames);
        ASSERT_GT(motion.channelCount(), 0);
        for (int b = 0; b < kFigures; ++b) {
            ASSERT_TRUE(motion.bind(figures[b].get()));
            for (std::uint16_t i = 0; i < motion.channelCount(); ++i) {
                NodeChannel* channel = motion.channel(i);
                ASSERT_NE(channel, nullptr);
                bool skeletonNode = false;
                for (const FigureNode& n : kFigureNodes)
                    skeletonNode = skeletonNode || std::string(n.name) == channel->name();
                EXPECT_TRUE(skeletonNode) << channel->name();
                EXPECT_NE(channel->boundIndex, AnimChannel::kUnbound) << channel->name() << " in figure " << b;
            }
        }
    }
}

// A loop's last frame is its first, and each motion that hands over to the idle loop (the
// serve, the strokes in place, the side-steps) starts and ends in the pose the idle starts in,
// so nothing jumps from one to the next.
TEST_F(CharacterMotionsDataTest, LoopsCloseAndCourtMotionsMeetTheIdleStance) {
    auto poseAt = [this](const std::string& file, double frame, std::vector<Transform>& out) {
        Animation3D motion;
        ASSERT_TRUE(motion.load(file.c_str()));
        pose(motion, 0, frame < 0 ? motion.frameCount() - 1 : frame);
        out.clear();
        for (int n = 0; n < kFigNodeCount; ++n) out.push_back(node(0, n)->animated);
    };
    auto expectSame = [](const std::vector<Transform>& a, const std::vector<Transform>& b, const std::string& what) {
        for (int n = 0; n < kFigNodeCount; ++n) {
            SCOPED_TRACE(std::string(what) + " " + kFigureNodes[n].name);
            const Quaternion p = a[n].rotation, q = b[n].rotation;
            const double dot = toDouble(p.x) * toDouble(q.x) + toDouble(p.y) * toDouble(q.y) +
                               toDouble(p.z) * toDouble(q.z) + toDouble(p.w) * toDouble(q.w);
            EXPECT_GT(std::fabs(dot), 0.9999);
            EXPECT_LT(length(minus(a[n].position, b[n].position)), 0.002);
        }
    };
    std::vector<Transform> idle, first, last;
    poseAt("m_ani01.nxa", 0, idle);
    for (const MotionCase& c : motionCases()) {
        if (!c.loops) continue;
        poseAt(c.file, 0, first);
        poseAt(c.file, -1, last);
        expectSame(first, last, c.file + " loop");
    }
    for (const char* file : {"m_ani04.nxa", "m_ani05.nxa", "m_ani06.nxa", "m_ani16.nxa", "m_ani12.nxa", "m_ani14.nxa",
                             "m_ani17.nxa", "m_ani18.nxa", "m_ani13.nxa", "m_ani15.nxa"}) {
        poseAt(file, 0, first);
        expectSame(idle, first, std::string(file) + " start");
    }
    for (const char* file :
         {"m_ani04.nxa", "m_ani05.nxa", "m_ani06.nxa", "m_ani16.nxa", "m_ani12.nxa", "m_ani14.nxa"}) {
        poseAt(file, -1, last);
        expectSame(idle, last, std::string(file) + " end");
    }
}

// The computer's serve throws the ball up at the blade at frame 20: 0.8 m in front of the
// figure's feet at 0.9 m, whatever the build.
TEST_F(CharacterMotionsDataTest, ServeBladeMeetsTheThrowPointAtFrameTwentyInEveryBuild) {
    Animation3D serve;
    ASSERT_TRUE(serve.load("m_ani04.nxa"));
    for (int b = 0; b < kFigures; ++b) {
        SCOPED_TRACE(b);
        pose(serve, b, 20.0);
        const Vec3 blade = placeOf(b, kFigSwing);
        EXPECT_LT(length(minus(blade, {fx(0.0), fx(0.9), fx(-0.8)})), 0.15)
            << toDouble(blade.x) << ", " << toDouble(blade.y) << ", " << toDouble(blade.z);
        // Ten frames before, the racket is drawn back behind the shoulder line.
        pose(serve, b, 10.0);
        EXPECT_GT(toDouble(placeOf(b, kFigSwing).z), -0.1);
    }
}

// After a far swing the game moves the figure by the lunge's length, so the root must be there
// by frame 18 and stay there: otherwise the figure jumps when the next motion starts.
TEST_F(CharacterMotionsDataTest, LungesReachTheirNewPlaceByFrameEighteenAndHoldIt) {
    struct Case {
        const char* file;
        double x;
    };
    for (const Case& c : {Case{"m_ani13.nxa", -1.68}, Case{"m_ani15.nxa", 1.46}}) {
        SCOPED_TRACE(c.file);
        Animation3D lunge;
        ASSERT_TRUE(lunge.load(c.file));
        for (int b = 0; b < kFigures; ++b) {
            pose(lunge, b, 0.0);
            EXPECT_NEAR(toDouble(placeOf(b, kFigRoot).x), 0.0, 0.001);
            for (const double frame : {18.0, 18.5, 19.0}) {
                pose(lunge, b, frame);
                const Vec3 root = placeOf(b, kFigRoot);
                EXPECT_NEAR(toDouble(root.x), c.x, 0.01) << "frame " << frame;
                EXPECT_NEAR(toDouble(root.y), 0.0, 0.001);
                EXPECT_NEAR(toDouble(root.z), 0.0, 0.001);
            }
            // On the way the racket reaches out ahead of the body toward the ball.
            pose(lunge, b, 3.0);
            EXPECT_GT((toDouble(placeOf(b, kFigSwing).x) - toDouble(placeOf(b, kFigRoot).x)) * c.x, 0.3);
        }
    }
}

// The opponent's trail follows "swing": each stroke must sweep it along an arc, start on the
// side it is chosen for, and bring it home. The body takes part: the chest turns, the knees bend.
TEST_F(CharacterMotionsDataTest, StrokesSweepTheBladeWithTheWholeBody) {
    struct Case {
        const char* file;
        double side;   // where the blade meets the ball against its start: -1 toward -x, +1 toward +x, 0 up
    };
    const Case cases[] = {{"m_ani05.nxa", 1}, {"m_ani06.nxa", -1}, {"m_ani16.nxa", 0}, {"m_ani12.nxa", -1},
                          {"m_ani14.nxa", 1}, {"m_ani13.nxa", -1}, {"m_ani15.nxa", 1}};
    for (const Case& c : cases) {
        for (int b : {0, 3, 8}) {
            SCOPED_TRACE(std::string(c.file) + " build " + std::to_string(b));
            Animation3D stroke;
            ASSERT_TRUE(stroke.load(c.file));
            pose(stroke, b, 0.0);
            const Vec3 start = minus(placeOf(b, kFigSwing), placeOf(b, kFigRoot));
            pose(stroke, b, 2.0);
            const Vec3 contact = minus(placeOf(b, kFigSwing), placeOf(b, kFigRoot));
            if (c.side != 0) {
                EXPECT_GT(toDouble(contact.x - start.x) * c.side, 0.15);
            } else {
                EXPECT_GT(toDouble(contact.y - start.y), 0.4);
            }
            // The sweep: the blade's path from contact bends away from the straight line to where
            // it ends up furthest from contact.
            std::vector<Vec3> path;
            double chestTurn = 0.0, kneeBend = 0.0;
            for (int frame = 2; frame < stroke.frameCount(); ++frame) {
                pose(stroke, b, frame);
                path.push_back(minus(placeOf(b, kFigSwing), placeOf(b, kFigRoot)));
                const Quaternion chest = node(b, kFigChest)->animated.rotation;
                const Quaternion knee = node(b, kFigShinR)->animated.rotation;
                chestTurn = std::max(chestTurn, 2.0 * std::acos(std::min(1.0, std::fabs(toDouble(chest.w)))));
                kneeBend = std::max(kneeBend, 2.0 * std::acos(std::min(1.0, std::fabs(toDouble(knee.w)))));
            }
            std::size_t far = 0;
            for (std::size_t i = 0; i < path.size(); ++i)
                if (length(minus(path[i], path[0])) > length(minus(path[far], path[0]))) far = i;
            EXPECT_GT(length(minus(path[far], path[0])), 0.4);
            double bulge = 0.0;
            const Vec3 chord = minus(path[far], path[0]);
            const double chordLength = length(chord);
            for (std::size_t i = 1; i < far; ++i) {
                const Vec3 d = minus(path[i], path[0]);
                const double along = (toDouble(d.x) * toDouble(chord.x) + toDouble(d.y) * toDouble(chord.y) +
                                      toDouble(d.z) * toDouble(chord.z)) /
                                     chordLength;
                bulge = std::max(bulge, std::sqrt(std::max(0.0, length(d) * length(d) - along * along)));
            }
            EXPECT_GT(bulge, 0.03) << "a straight line, not an arc";
            EXPECT_GT(chestTurn, 0.25);
            EXPECT_GT(kneeBend, 0.1);
        }
    }
}

// Every frame of every motion on every figure: the soles stay flat on the floor or above it,
// and no joint and no racket goes below it.
TEST_F(CharacterMotionsDataTest, NothingGoesThroughTheFloor) {
    for (const MotionCase& c : motionCases()) {
        SCOPED_TRACE(c.file);
        Animation3D motion;
        ASSERT_TRUE(motion.load(c.file.c_str()));
        for (int b = 0; b < kFigures; ++b) {
            const double ankle = 0.08 * buildOf(b).height / 1.72;
            int worst = -1;
            double lowest = 1.0, tilt = 1.0;
            for (int frame = 0; frame < c.frames; ++frame) {
                pose(motion, b, frame);
                for (const int foot : {kFigFootR, kFigFootL}) {
                    const double above = toDouble(placeOf(b, foot).y) - ankle;
                    if (above < lowest) lowest = above, worst = frame;
                    // The sole's up is the world's up: a tipped foot would push its toes or heel under.
                    tilt = std::min(tilt, toDouble(node(b, foot)->world.at(1, 1)));
                }
                for (int n = 1; n < kFigNodeCount; ++n)
                    EXPECT_GT(toDouble(placeOf(b, n).y), 0.04) << kFigureNodes[n].name << " frame " << frame;
            }
            EXPECT_GT(lowest, -0.005) << "build " << b << " frame " << worst;
            EXPECT_GT(tilt, 0.995) << "build " << b;
        }
    }
}

}   // namespace
