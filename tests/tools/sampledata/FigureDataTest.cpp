// The six tournament figures of the built sample data, read with the game's own scene reader:
// one skeleton for all (so one motion file fits every build), skins that keep the joints
// closed, the builds' heights on the floor, the racket in the right hand, and room for all six
// in the game's heap.
#include "tests/tools/sampledata/ModelDataTest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/scene3d/MeshNode.h"
#include "framework/scene3d/NodeTypeId.h"
#include "framework/texture/Material.h"
#include "framework/texture/TextureList.h"
#include "platform/EngineHeap.h"
#include "platform/VertexBuffer.h"
#include "tools/sampledata/FigureSkeleton.h"

namespace {

std::string figureFile(int character) { return "ch0" + std::to_string(character) + "_a.nxf"; }

struct Point {
    double x, y, z;
};

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// A mesh's vertices as loaded: the rest pose in model space.
std::vector<Point> restVertices(MeshNode& mesh) {
    std::vector<Point> points;
    VertexBuffer* vertices = mesh.vertexBuffer();
    if (vertices == nullptr || !vertices->beginEdit(1)) return points;
    for (std::uint16_t v = 0; v < mesh.vertexCount(); ++v) {
        const Vec3 p = vertices->positions[v];
        points.push_back({toDouble(p.x), toDouble(p.y), toDouble(p.z)});
    }
    vertices->endEdit();
    return points;
}

Point point(Vec3 v) { return {toDouble(v.x), toDouble(v.y), toDouble(v.z)}; }

std::uint32_t expectedType(FigurePart part) {
    switch (part) {
    case FigurePart::Transform: return NodeType::kTransform;
    case FigurePart::Mesh: return NodeType::kMesh;
    case FigurePart::Skinned: return NodeType::kSkinnedMesh;
    }
    return 0;
}

class FigureDataTest : public SampleDataTest {
protected:
    void SetUp() override {
        SampleDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (int c = 0; c < 6; ++c) {
            figures[c] = std::make_unique<Scene3D>();
            ASSERT_TRUE(figures[c]->load(figureFile(c).c_str(), "", nullptr)) << figureFile(c);
            ASSERT_EQ(figures[c]->nodeCount(), kFigNodeCount) << figureFile(c);
        }
    }

    TransformNode& node(int character, int index) { return *dynamic_cast<TransformNode*>(figures[character]->nodeAt(index)); }

    std::unique_ptr<Scene3D> figures[6];
};

TEST_F(FigureDataTest, EveryFigureHasTheSkeletonsNodesInItsRestPose) {
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(figureFile(c));
        for (int i = 0; i < kFigNodeCount; ++i) {
            const FigureNode& want = kFigureNodes[i];
            SCOPED_TRACE(want.name);
            auto* n = dynamic_cast<TransformNode*>(figures[c]->nodeAt(static_cast<std::uint16_t>(i)));
            ASSERT_NE(n, nullptr);
            EXPECT_STREQ(n->name(), want.name);
            EXPECT_EQ(n->typeId(), expectedType(want.part));
            if (i > 0) {
                EXPECT_EQ(n->parentIndex(), want.parent);
            }
            // A skinned node right under node 0 would be drawn unskinned.
            if (want.part == FigurePart::Skinned) {
                EXPECT_NE(want.parent, 0);
                EXPECT_NE(n->parentIndex(), 0);
            }
            // Motions turn each node from the identity at its joint, whatever the build.
            const Transform& rest = n->restTransform;
            const V3 local = figureJointLocal(i, kFigureBuilds[c]);
            EXPECT_NEAR(toDouble(rest.position.x), local.x, 0.001);
            EXPECT_NEAR(toDouble(rest.position.y), local.y, 0.001);
            EXPECT_NEAR(toDouble(rest.position.z), local.z, 0.001);
            EXPECT_EQ(rest.rotation.x.raw, 0);
            EXPECT_EQ(rest.rotation.y.raw, 0);
            EXPECT_EQ(rest.rotation.z.raw, 0);
            EXPECT_EQ(rest.rotation.w.raw, kFixedOne.raw);
            for (const Fixed s : {rest.scale.x, rest.scale.y, rest.scale.z}) EXPECT_EQ(s.raw, kFixedOne.raw);
            EXPECT_TRUE(n->isDynamic());
        }
        // Material 0 is the figure's own, its first layer the costume and the alternate one.
        Material* material = figures[c]->material(0);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(std::string(material->name()), "%Material%ch0" + std::to_string(c));
        ASSERT_NE(material->layer(0), nullptr);
        EXPECT_EQ(material->layer(0)->frameCount(), 2);
        // Every mesh is painted from it, and the figure is light enough to skin every frame.
        std::size_t vertices = 0;
        for (int i = 0; i < kFigNodeCount; ++i)
            if (auto* mesh = dynamic_cast<MeshNode*>(figures[c]->nodeAt(static_cast<std::uint16_t>(i)))) {
                vertices += mesh->vertexCount();
                if (mesh->vertexCount() > 0) {
                    EXPECT_EQ(mesh->materialIndex(), 0) << mesh->name();
                }
            }
        RecordProperty("vertices_" + figureFile(c), std::to_string(vertices));
        EXPECT_GT(vertices, 400u);
        EXPECT_LT(vertices, 1200u);
    }
}

// A skinned node's near ring stays with its parent and its middle ring goes halfway. Where a
// bone goes on from another bone or the hips, that near ring lies on the parent's own corners,
// so both move with the parent and the joint stays closed however far it bends.
TEST_F(FigureDataTest, SkinWeightsSealEveryJoint) {
    struct Joint {
        int child, parent;
    };
    const Joint chained[] = {{kFigSpine, kFigHips},          {kFigChest, kFigSpine},        {kFigForearmR, kFigUpperArmR},
                             {kFigForearmL, kFigUpperArmL}, {kFigShinR, kFigThighR},       {kFigShinL, kFigThighL}};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(figureFile(c));
        for (int i = 0; i < kFigNodeCount; ++i) {
            if (kFigureNodes[i].part != FigurePart::Skinned) continue;
            SCOPED_TRACE(kFigureNodes[i].name);
            auto* skin = dynamic_cast<SkinnedMeshNode*>(figures[c]->nodeAt(static_cast<std::uint16_t>(i)));
            ASSERT_NE(skin, nullptr);
            int held = 0, halfway = 0;
            for (std::uint16_t s = 0; s < skin->skinCount(); ++s) {
                const double w = toDouble(skin->weights()[s]);
                EXPECT_GE(w, 0.0);
                EXPECT_LE(w, 1.0);
                EXPECT_LT(skin->skinIndices()[s], skin->vertexCount());
                held += w == 0.0;
                halfway += w == 0.5;
            }
            EXPECT_GE(held, 8) << "a whole ring stays with the parent";
            EXPECT_GE(halfway, 8) << "a whole ring bends halfway";
        }
        for (const Joint& j : chained) {
            SCOPED_TRACE(std::string(kFigureNodes[j.child].name) + " on " + kFigureNodes[j.parent].name);
            auto* skin = dynamic_cast<SkinnedMeshNode*>(figures[c]->nodeAt(static_cast<std::uint16_t>(j.child)));
            auto* parent = dynamic_cast<MeshNode*>(figures[c]->nodeAt(static_cast<std::uint16_t>(j.parent)));
            ASSERT_NE(skin, nullptr);
            ASSERT_NE(parent, nullptr);
            const std::vector<Point> parentCorners = restVertices(*parent);
            // The parent's corners that stay with the parent: all of a rigid mesh, a bone's own.
            std::vector<Point> ownCorners;
            auto* parentSkin = dynamic_cast<SkinnedMeshNode*>(parent);
            for (std::uint16_t v = 0; v < parentCorners.size(); ++v) {
                bool listed = false;
                for (std::uint16_t s = 0; parentSkin != nullptr && s < parentSkin->skinCount(); ++s)
                    listed = listed || parentSkin->skinIndices()[s] == v;
                if (!listed) ownCorners.push_back(parentCorners[v]);
            }
            int open = 0;
            for (std::uint16_t s = 0; s < skin->skinCount(); ++s) {
                if (skin->weights()[s].raw != 0) continue;
                const Point p = point(skin->restPositions()[s]);
                double nearest = std::numeric_limits<double>::max();
                for (const Point& q : ownCorners) nearest = std::min(nearest, distance(p, q));
                open += nearest > 0.001;
            }
            EXPECT_EQ(open, 0) << "corners of the near ring off the parent's";
        }
    }
}

TEST_F(FigureDataTest, FiguresStandOnTheFloorAtTheirBuildsHeights) {
    double heights[6] = {};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(figureFile(c));
        double lowest = std::numeric_limits<double>::max();
        for (int i = 0; i < kFigNodeCount; ++i)
            if (auto* mesh = dynamic_cast<MeshNode*>(figures[c]->nodeAt(static_cast<std::uint16_t>(i))))
                for (const Point& p : restVertices(*mesh)) lowest = std::min(lowest, p.y);
        EXPECT_NEAR(lowest, 0.0, 0.01);
        // The height is the head's top; hair, hats and ears may rise over it.
        auto* head = dynamic_cast<MeshNode*>(figures[c]->nodeAt(kFigHead));
        ASSERT_NE(head, nullptr);
        double top = 0.0;
        for (const Point& p : restVertices(*head)) top = std::max(top, p.y);
        EXPECT_NEAR(top, kFigureBuilds[c].height, 0.01);
        EXPECT_GE(top, 1.55 - 0.01);
        EXPECT_LE(top, 1.86 + 0.01);
        heights[c] = top;
    }
    // Told apart by their heights too.
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) EXPECT_GE(std::fabs(heights[a] - heights[b]), 0.04) << a << " and " << b;
}

// The figure faces -z and holds the racket in its right hand, at -x: the blade's centre (the
// opponent's trail point) in front of the body, at the hand, within the right arm's reach.
TEST_F(FigureDataTest, TheRacketIsHeldInTheRightHand) {
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(figureFile(c));
        const Point blade = point(node(c, kFigSwing).worldPosition());
        const Point shoulder = point(node(c, kFigUpperArmR).worldPosition());
        const Point hand = point(node(c, kFigHandR).worldPosition());
        const double k = kFigureBuilds[c].height / 1.72;
        EXPECT_LT(blade.x, -0.1);
        EXPECT_LT(blade.z, -0.2);
        EXPECT_LT(distance(blade, hand), 0.25);
        EXPECT_LT(distance(blade, shoulder), 0.75 * k);
        EXPECT_GT(blade.y, 0.9);
        EXPECT_LT(blade.y, 1.4);
        // The racket hangs from the trail point and has its blade round it.
        TransformNode& racket = node(c, kFigRacket);
        EXPECT_EQ(racket.parentIndex(), kFigSwing);
        const BoundingBox& box = racket.worldBox;
        EXPECT_LT(toDouble(box.min.x), blade.x);
        EXPECT_GT(toDouble(box.max.x), blade.x);
        EXPECT_LT(toDouble(box.min.y), blade.y);
        EXPECT_GT(toDouble(box.max.y), blade.y);
    }
}

// All six at once, as the asset set holds them, inside the game's heap with plenty to spare
// for the venue, the motions and the sounds.
using FigureHeapTest = SampleDataTest;

TEST_F(FigureHeapTest, AllSixLoadWithinTheGamesHeap) {
    constexpr std::size_t kGameHeapBytes = 0xA00000;
    EngineHeap::setBudget(EngineHeap::currentBytes() + kGameHeapBytes);
    std::size_t total = 0;
    {
        Scene3D figures[6];
        for (int c = 0; c < 6; ++c) {
            const std::size_t before = EngineHeap::currentBytes();
            EXPECT_TRUE(figures[c].load(figureFile(c).c_str(), "", nullptr)) << figureFile(c);
            const std::size_t bytes = EngineHeap::currentBytes() - before;
            RecordProperty("heap_bytes_" + figureFile(c), std::to_string(bytes));
            total += bytes;
        }
    }
    RecordProperty("heap_bytes_all_six", std::to_string(total));
    EXPECT_LT(total, kGameHeapBytes / 8);
}

}  // namespace
