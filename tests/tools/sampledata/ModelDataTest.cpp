// The 3D scenes, animations and particle effects of the built sample data, read with the
// game's own readers: every file the asset set names loads, the nodes the game looks up are
// there, and none of the data that would hang, crash or hide something is.
#include "tests/tools/sampledata/ModelDataTest.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "framework/particles/ParticleDef.h"
#include "framework/scene3d/AnimChannel.h"
#include "framework/scene3d/Animation3D.h"
#include "framework/scene3d/EmitterNode.h"
#include "framework/scene3d/MeshNode.h"
#include "framework/scene3d/NodeTypeId.h"
#include "framework/scene3d/RenderableNode.h"
#include "framework/texture/Material.h"
#include "framework/texture/TextureList.h"
#include "platform/FileStream.h"
#include "platform/VertexBuffer.h"
#include "tools/sampledata/FigureSkeleton.h"

namespace {

std::vector<std::string> characterModels() {
    std::vector<std::string> names;
    for (int c = 0; c < 6; ++c) names.push_back("ch0" + std::to_string(c) + "_a.nxf");
    return names;
}

const std::vector<std::string> kVenues = {"west.nxf", "china.nxf", "canada.nxf", "france.nxf", "italy.nxf", "hawai.nxf"};

std::vector<std::string> allModels() {
    std::vector<std::string> names = characterModels();
    for (const char* n : {"selection_camera.nxf", "ball.nxf", "ball_shadow.nxf", "fx_ball_hit02.nxf", "canada_alpha.nxf",
                          "italy_light.nxf", "serve_block_dummy.nxf", "mg_arrow.nxf", "mg_canon.nxf"})
        names.push_back(n);
    names.insert(names.end(), kVenues.begin(), kVenues.end());
    for (int b = 0; b < 16; ++b) names.push_back((b < 10 ? "serve_block0" : "serve_block") + std::to_string(b) + ".nxf");
    return names;
}

bool fileInData(const char* name) {
    FileStream* s = FileStream::open(name, "rb", 0);
    if (s == nullptr) return false;
    FileStream::close(s);
    return true;
}

// Length of row r of a node's world matrix: the scale along that local axis.
double axisScale(const TransformNode& n, int row) {
    double sum = 0.0;
    for (int c = 0; c < 3; ++c) sum += toDouble(n.world.at(row, c)) * toDouble(n.world.at(row, c));
    return std::sqrt(sum);
}

// Where a camera node looks: its local -y in the world.
Vec3 viewOf(const TransformNode& n) { return {-n.world.at(1, 0), -n.world.at(1, 1), -n.world.at(1, 2)}; }

void expectNear(Vec3 v, double x, double y, double z, double tolerance, const std::string& what) {
    EXPECT_NEAR(toDouble(v.x), x, tolerance) << what;
    EXPECT_NEAR(toDouble(v.y), y, tolerance) << what;
    EXPECT_NEAR(toDouble(v.z), z, tolerance) << what;
}

using ModelDataTest = SampleDataTest;

TEST_F(ModelDataTest, EveryModelLoadsWithOrderedDynamicNodesAndSolidBoxes) {
    const std::vector<std::string> names = allModels();
    ASSERT_EQ(names.size(), 37u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Scene3D scene;
        ASSERT_TRUE(scene.load(name.c_str(), "", nullptr));
        ASSERT_GE(scene.nodeCount(), 1);
        ASSERT_NE(scene.nodeAt(0)->name(), nullptr);
        EXPECT_STREQ(scene.nodeAt(0)->name(), "root");
        bool emitterSeen = false;
        int meshes = 0;
        for (std::uint16_t i = 0; i < scene.nodeCount(); ++i) {
            SceneNode* node = scene.nodeAt(i);
            ASSERT_NE(node, nullptr) << "node " << i << " did not load";
            auto* t = dynamic_cast<TransformNode*>(node);
            ASSERT_NE(t, nullptr) << node->name();
            // Everything may be placed or animated: nothing is static.
            EXPECT_TRUE(t->isDynamic()) << node->name();
            if (i > 0) {
                EXPECT_LT(t->parentIndex(), i) << node->name();
            }
            // An emitter whose effect fails ends the node list, so emitters come last.
            const bool emitter = node->typeId() == NodeType::kEmitter;
            EXPECT_TRUE(emitter || !emitterSeen) << node->name() << " after an emitter";
            emitterSeen = emitterSeen || emitter;
            const BoundingBox& box = t->localBox;
            const Fixed extents[3] = {box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z};
            for (const Fixed e : extents) EXPECT_GE(e.raw, 0) << node->name();
            if (node->typeId() == NodeType::kMesh || node->typeId() == NodeType::kSkinnedMesh) {
                ++meshes;
                // A flat box would make the mesh vanish from the frustum test. (A figure whose
                // costume has nothing to add keeps its "extra" node empty.)
                if (dynamic_cast<MeshNode*>(node)->vertexCount() > 0) {
                    for (const Fixed e : extents) EXPECT_GT(e.raw, 0) << node->name();
                }
                auto* r = dynamic_cast<RenderableNode*>(node);
                ASSERT_NE(r, nullptr);
                EXPECT_LT(r->materialIndex(), scene.materialCount()) << node->name();
                EXPECT_TRUE(r->blendMode() == 1 || r->blendMode() == 4) << node->name();
            }
        }
        if (name != "selection_camera.nxf" && name != "serve_block_dummy.nxf") {
            EXPECT_GT(meshes, 0);
        }
    }
}

TEST_F(ModelDataTest, BallHasThreeLooksAndItsMarksAreSeeThrough) {
    Scene3D ball;
    ASSERT_TRUE(ball.load("ball.nxf", "", nullptr));
    ASSERT_NE(ball.material(0), nullptr);
    ASSERT_NE(ball.material(0)->layer(0), nullptr);
    EXPECT_EQ(ball.material(0)->layer(0)->frameCount(), 3);
    auto* mesh = dynamic_cast<TransformNode*>(ball.nodeAt(1));
    ASSERT_NE(mesh, nullptr);
    EXPECT_NEAR(toDouble(mesh->localBox.max.x), 0.025, 0.002);
    EXPECT_NEAR(toDouble(mesh->localBox.min.y), -0.025, 0.002);
    for (const char* name : {"ball_shadow.nxf", "fx_ball_hit02.nxf"}) {
        SCOPED_TRACE(name);
        Scene3D mark;
        ASSERT_TRUE(mark.load(name, "", nullptr));
        auto* quad = dynamic_cast<RenderableNode*>(mark.nodeAt(1));
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(quad->blendMode(), 4);
    }
    // The shadow is a disc about a ball and a bit across; the ring stands 0.051 over its origin,
    // which the game places 0.05 under the ball, so a ring at a bounce shows above the top.
    struct Mark {
        const char* file;
        double half, y;
    };
    for (const Mark& m : {Mark{"ball_shadow.nxf", 0.025, 0.0}, Mark{"fx_ball_hit02.nxf", 0.04, 0.051}}) {
        SCOPED_TRACE(m.file);
        Scene3D mark;
        ASSERT_TRUE(mark.load(m.file, "", nullptr));
        auto* quad = dynamic_cast<TransformNode*>(mark.nodeAt(1));
        ASSERT_NE(quad, nullptr);
        EXPECT_TRUE(quad->isDynamic());
        EXPECT_NEAR(toDouble(quad->localBox.max.x), m.half, 0.001);
        // Flat meshes get boxes a little thick; the middle is where the quad lies.
        EXPECT_NEAR(0.5 * (toDouble(quad->localBox.min.y) + toDouble(quad->localBox.max.y)), m.y, 0.001);
    }
}

TEST_F(ModelDataTest, VenuesHaveThinUnitBoundsAndFourEventCameras) {
    for (const std::string& name : kVenues) {
        SCOPED_TRACE(name);
        Scene3D scene;
        ASSERT_TRUE(scene.load(name.c_str(), "", nullptr));
        // Only the table and the net: a floor to bounce on would keep the ball alive for ever.
        EXPECT_EQ(scene.collisionList().count(), 2);
        struct Bound {
            const char* name;
            double y, half[3];
        };
        for (const Bound& b : {Bound{"bound_table", 0.75, {1.05, 0.01, 1.37}},
                                  Bound{"bound_net", 0.83625, {1.2, 0.07625, 0.01}}}) {
            auto* box = dynamic_cast<CollisionBoxNode*>(scene.node(b.name));
            ASSERT_NE(box, nullptr) << b.name;
            expectNear(box->worldPosition(), 0.0, b.y, 0.0, 0.001, b.name);
            expectNear(box->localOrientedBox.halfExtents, b.half[0], b.half[1], b.half[2], 0.001, b.name);
            for (int row = 0; row < 3; ++row) EXPECT_NEAR(axisScale(*box, row), 1.0, 0.001) << b.name;
        }
        // The table's top is where the game's serve aims, 0.76.
        auto* table = dynamic_cast<CollisionBoxNode*>(scene.node("bound_table"));
        ASSERT_NE(table, nullptr);
        EXPECT_NEAR(toDouble(table->worldPosition().y) + toDouble(table->localOrientedBox.halfExtents.y), 0.76, 0.001);

        // The coloured top stops 2 cm short of every edge (the white lines); the net spans 2.4 m
        // and stands 15.25 cm over the top, seen through.
        TransformNode* top = transformNamed(scene, "table_top");
        auto* net = dynamic_cast<RenderableNode*>(transformNamed(scene, "net"));
        ASSERT_NE(top, nullptr);
        ASSERT_NE(net, nullptr);
        // (Flat meshes get boxes 5 mm thicker each way across.)
        expectNear(top->localBox.max, 1.03, 0.765, 1.35, 0.001, "coloured top");
        expectNear(top->localBox.min, -1.03, 0.755, -1.35, 0.001, "coloured top");
        expectNear(net->localBox.max, 1.2, 0.9125, 0.005, 0.001, "net");
        expectNear(net->localBox.min, -1.2, 0.76, -0.005, 0.001, "net");
        EXPECT_EQ(net->blendMode(), 4);

        EXPECT_EQ(scene.cameraList().count(), 4);
        for (int c = 24; c <= 27; ++c) {
            const std::string camera = "ca" + std::to_string(c);
            auto* node = dynamic_cast<CameraNode*>(scene.node(camera.c_str()));
            ASSERT_NE(node, nullptr) << camera;
            EXPECT_TRUE(node->isDynamic()) << camera;
            // On the far side of the net, looking further along +z at the opponent's pose.
            EXPECT_GT(toDouble(node->worldPosition().z), 0.3) << camera;
            EXPECT_GT(toDouble(viewOf(*node).z), 0.9) << camera;
        }
        // The first event camera looks from (0, 1.45, 0.35) at (0, 1.3, 2.3).
        auto* ca24 = dynamic_cast<CameraNode*>(scene.node("ca24"));
        ASSERT_NE(ca24, nullptr);
        expectNear(ca24->worldPosition(), 0.0, 1.45, 0.35, 0.001, "ca24 eye");
        expectNear(viewOf(*ca24), 0.0, -0.0767, 0.9971, 0.005, "ca24 view");

        const bool fires = name == "west.nxf" || name == "china.nxf";
        EXPECT_EQ(scene.emitterList().count(), fires ? 2 : 0);
        for (std::uint16_t i = 0; i < scene.nodeCount(); ++i)
            if (auto* e = dynamic_cast<EmitterNode*>(scene.nodeAt(i))) {
                EXPECT_TRUE(e->definition.isLoaded()) << e->name();
            }
    }
}

// The scenery beside two courts keeps out of every camera's way: past the barriers at the sides
// (the follow camera looks down the court, the event cameras along it), on the floor or rising
// from it, and inside the far plane.
TEST_F(ModelDataTest, SceneryStandsBesideTheCourtOutOfTheCamerasWay) {
    struct Piece {
        const char* venue;
        const char* node;
        bool bothSides;
    };
    for (const Piece& p : {Piece{"canada.nxf", "lake", false}, Piece{"canada.nxf", "lake_view", false},
                           Piece{"canada.nxf", "log_wall", false}, Piece{"china.nxf", "misty_peaks", true}}) {
        SCOPED_TRACE(std::string(p.venue) + " " + p.node);
        Scene3D scene;
        ASSERT_TRUE(scene.load(p.venue, "", nullptr));
        TransformNode* n = transformNamed(scene, p.node);
        ASSERT_NE(n, nullptr);
        ASSERT_EQ(n->typeId(), NodeType::kMesh);
        const BoundingBox& box = n->localBox;
        const double minX = toDouble(box.min.x), maxX = toDouble(box.max.x);
        if (p.bothSides) {
            EXPECT_LE(maxX, 6.0);
            EXPECT_GE(minX, -6.0);
            EXPECT_GT(maxX, 5.9);
            EXPECT_LT(minX, -5.9);
        } else {
            EXPECT_TRUE(minX >= 4.0 || maxX <= -4.0) << minX << " .. " << maxX;
        }
        EXPECT_GE(toDouble(box.min.y), -0.01);
        for (const Fixed e : {box.min.z, box.max.z, box.max.y}) EXPECT_LT(std::fabs(toDouble(e)), 50.0);
    }
    // The peaks are two quads, one at each wall, with nothing in the court between them.
    Scene3D china;
    ASSERT_TRUE(china.load("china.nxf", "", nullptr));
    auto* peaks = dynamic_cast<MeshNode*>(transformNamed(china, "misty_peaks"));
    ASSERT_NE(peaks, nullptr);
    EXPECT_EQ(peaks->vertexCount(), 8);
}

TEST_F(ModelDataTest, TrainingBlocksCarryTheirBoxAndTheDummyHoldsSixteenPlaces) {
    for (int b = 0; b < 16; ++b) {
        const std::string name = (b < 10 ? "serve_block0" : "serve_block") + std::to_string(b) + ".nxf";
        SCOPED_TRACE(name);
        Scene3D scene;
        ASSERT_TRUE(scene.load(name.c_str(), "", nullptr));
        TransformNode* block = transformNamed(scene, "block");
        auto* box = dynamic_cast<CollisionBoxNode*>(scene.node("block_col"));
        ASSERT_NE(block, nullptr);
        ASSERT_NE(box, nullptr);
        // The box rides on the mesh, so the drop animation takes it down too.
        EXPECT_EQ(scene.nodeAt(box->parentIndex()), block);
        expectNear(box->worldPosition(), 0.0, 0.075, 0.0, 0.001, "block_col");
        expectNear(box->localOrientedBox.halfExtents, 0.065, 0.075, 0.05, 0.001, "block_col");
        EXPECT_NEAR(toDouble(block->localBox.min.y), 0.0, 0.001);
    }
    Scene3D places;
    ASSERT_TRUE(places.load("serve_block_dummy.nxf", "", nullptr));
    for (int i = 1; i <= 8; ++i) {
        const std::string upperName = "0" + std::to_string(i);
        const std::string lowerName = (i + 8 < 10 ? "0" : "") + std::to_string(i + 8);
        TransformNode* upper = transformNamed(places, upperName.c_str());
        TransformNode* lower = transformNamed(places, lowerName.c_str());
        ASSERT_NE(upper, nullptr) << upperName;
        ASSERT_NE(lower, nullptr) << lowerName;
        EXPECT_EQ(upper->parentIndex(), 0);
        EXPECT_EQ(lower->parentIndex(), 0);
        // Lower blocks stand on the table; each upper one sits right on the one below it.
        EXPECT_NEAR(toDouble(lower->animated.position.y), 0.76, 0.001) << lowerName;
        expectNear(upper->animated.position, toDouble(lower->animated.position.x), 0.91,
                   toDouble(lower->animated.position.z), 0.001, upperName);
        EXPECT_GT(toDouble(lower->animated.position.z), 0.0) << "on the far half";
    }
    Scene3D cannon;
    ASSERT_TRUE(cannon.load("mg_canon.nxf", "", nullptr));
    EXPECT_NE(cannon.node("barrel"), nullptr);
}

TEST_F(ModelDataTest, SelectionCameraLooksAtTheFigures) {
    Scene3D scene;
    ASSERT_TRUE(scene.load("selection_camera.nxf", "", nullptr));
    ASSERT_FALSE(scene.cameraList().isEmpty());
    auto* camera = dynamic_cast<CameraNode*>(scene.cameraList().first()->node);
    ASSERT_NE(camera, nullptr);
    expectNear(camera->worldPosition(), 0.0, 0.9, -2.6, 0.001, "eye");
    expectNear(viewOf(*camera), 0.0, 0.0, 1.0, 0.001, "view");
}

struct AnimationCase {
    std::string file;
    int minFrames, maxFrames;
    std::vector<std::string> models;   // every one must bind every channel
    bool channels = true;
};

// The characters' motions are played on skeleton-built figures in CharacterMotionsDataTest.
std::vector<AnimationCase> animationCases() {
    std::vector<AnimationCase> cases = {
        {"ca00.nxa", 1, 60, {}, false},
        {"block_ani_hit.nxa", 20, 20, {"serve_block00.nxf", "serve_block15.nxf"}},
        {"block_ani_down.nxa", 10, 10, {"serve_block00.nxf", "serve_block15.nxf"}},
        {"mg_canon.nxa", 30, 30, {"mg_canon.nxf"}},
    };
    for (int c = 24; c <= 27; ++c) cases.push_back({"ca" + std::to_string(c) + ".nxa", 60, 60, kVenues});
    return cases;
}

TEST_F(ModelDataTest, EveryAnimationLoadsWithItsLengthAndBindsByNodeName) {
    const std::vector<AnimationCase> cases = animationCases();
    ASSERT_EQ(cases.size(), 8u);
    for (const AnimationCase& c : cases) {
        SCOPED_TRACE(c.file);
        Animation3D animation;
        ASSERT_TRUE(animation.load(c.file.c_str()));
        EXPECT_GE(animation.frameCount(), c.minFrames);
        EXPECT_LE(animation.frameCount(), c.maxFrames);
        EXPECT_EQ(animation.channelCount() > 0, c.channels);
        for (const std::string& model : c.models) {
            Scene3D scene;
            ASSERT_TRUE(scene.load(model.c_str(), "", nullptr)) << model;
            ASSERT_TRUE(animation.bind(&scene));
            for (std::uint16_t i = 0; i < animation.channelCount(); ++i) {
                NodeChannel* channel = animation.channel(i);
                ASSERT_NE(channel, nullptr);
                EXPECT_NE(channel->boundIndex, AnimChannel::kUnbound) << channel->name() << " in " << model;
            }
        }
    }
}

// The device culls the back of every triangle, so each must face out: away from the middle
// of a closed, convex mesh, or the way a flat one is meant to be seen.
TEST_F(ModelDataTest, TrianglesFaceOutward) {
    struct Case {
        const char* file;
        const char* node;
        bool closed;           // convex and closed: every face away from the middle
        double nx, ny, nz;     // otherwise every face along this
    };
    const Case cases[] = {
        {"ball.nxf", "ball", true, 0, 0, 0},          {"serve_block07.nxf", "block", true, 0, 0, 0},
        {"ball_shadow.nxf", "shadow", false, 0, 1, 0}, {"fx_ball_hit02.nxf", "ring", false, 0, 1, 0},
        {"mg_arrow.nxf", "arrow", false, 0, 1, 0},    {"italy.nxf", "floor", false, 0, 1, 0},
        {"hawai.nxf", "table_top", false, 0, 1, 0},   {"china.nxf", "backdrop", false, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.node);
        Scene3D scene;
        ASSERT_TRUE(scene.load(c.file, "", nullptr));
        auto* mesh = dynamic_cast<MeshNode*>(scene.node(c.node));
        ASSERT_NE(mesh, nullptr);
        VertexBuffer* vertices = mesh->vertexBuffer();
        IndexBuffer* indices = mesh->indexBuffer();
        ASSERT_NE(vertices, nullptr);
        ASSERT_NE(indices, nullptr);
        ASSERT_TRUE(vertices->beginEdit(1));
        ASSERT_TRUE(indices->beginEdit(1));
        auto point = [&](std::uint32_t i) {
            const Vec3 p = vertices->positions[indices->indices[i]];
            return std::tuple{toDouble(p.x), toDouble(p.y), toDouble(p.z)};
        };
        const BoundingBox& box = mesh->localBox;
        const double mid[3] = {toDouble(box.min.x + box.max.x) / 2, toDouble(box.min.y + box.max.y) / 2,
                               toDouble(box.min.z + box.max.z) / 2};
        int wrong = 0;
        for (std::uint32_t t = 0; t + 2 < mesh->indexCount(); t += 3) {
            const auto [ax, ay, az] = point(t);
            const auto [bx, by, bz] = point(t + 1);
            const auto [cx, cy, cz] = point(t + 2);
            const double ux = bx - ax, uy = by - ay, uz = bz - az, vx = cx - ax, vy = cy - ay, vz = cz - az;
            const double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
            const double out[3] = {c.closed ? (ax + bx + cx) / 3 - mid[0] : c.nx, c.closed ? (ay + by + cy) / 3 - mid[1] : c.ny,
                                   c.closed ? (az + bz + cz) / 3 - mid[2] : c.nz};
            const double area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (area > 1e-9 && n[0] * out[0] + n[1] * out[1] + n[2] * out[2] <= 0.0) ++wrong;
        }
        indices->endEdit();
        vertices->endEdit();
        EXPECT_GT(mesh->indexCount(), 0u);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ModelDataTest, ParticlesArePointsThatCannotDivideByZero) {
    struct Effect {
        std::string file;
        double scale;
    };
    std::vector<Effect> effects = {{"fx_ball_hit01.nxp", 0.005}, {"fx_hit_smash.nxp", 0.04}, {"fx_fire.nxp", 0.01}};
    for (int s = 0; s < 6; ++s) effects.push_back({"fx_hit_skill0" + std::to_string(s) + ".nxp", 0.04});
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.file);
        ParticleDef def;
        ASSERT_TRUE(def.load(e.file.c_str(), Fixed::fromRaw(static_cast<std::int32_t>(e.scale * 65536.0))));
        EXPECT_EQ(def.shape, kShapePoint);
        EXPECT_GE(def.period, 1u);
        EXPECT_GE(def.lifeSteps, 1u);
        EXPECT_NE(def.lifeStart.raw, def.lifeEnd.raw);
        ASSERT_GE(def.textureCount(), 1);
        for (int t = 0; t < def.textureCount(); ++t) {
            const std::string texture = def.textureName(t) != nullptr ? def.textureName(t) : "";
            EXPECT_EQ(texture.rfind("fx_", 0), 0u) << texture << ": particle pictures are kept apart by name";
            EXPECT_TRUE(fileInData(texture.c_str())) << texture;
        }
    }
}

// Every texture and list a model names is in the archive, and every list's pictures too.
TEST_F(ModelDataTest, EveryModelTextureIsInTheArchive) {
    for (const std::string& name : allModels()) {
        SCOPED_TRACE(name);
        Scene3D scene;
        ASSERT_TRUE(scene.load(name.c_str(), "", nullptr));
        for (std::uint16_t m = 0; m < scene.materialCount(); ++m) {
            ASSERT_NE(scene.material(m), nullptr);
            TextureList* layer = scene.material(m)->layer(0);
            ASSERT_NE(layer, nullptr);
            EXPECT_GE(layer->frameCount(), 1) << "material " << m;
        }
    }
}

}  // namespace
