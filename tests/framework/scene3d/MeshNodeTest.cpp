#include "framework/scene3d/MeshNode.h"

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "framework/core/RenderStateCache.h"
#include "framework/scene3d/Camera.h"
#include "platform/DeviceTexture.h"
#include "framework/math/FixedMath.h"
#include "platform/Surface.h"
#include "platform/VertexBuffer.h"
#include "testing/RecordingDevice3D.h"

namespace {

using Kind = RecordingDevice3D::Kind;

class MeshNodeTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Surface* surface = Surface::create(2, 2, 0);
        ASSERT_NE(surface, nullptr);
        texture = device.textureFromSurface(surface, 1);
        delete surface;
        fakeMaterials = {};
        fakeMaterials.textures = {texture};
    }
    void TearDown() override {
        DeviceTexture::destroy(texture);
        fakeMaterials = {};
        SceneTest::TearDown();
    }

    MeshNode* meshAt(Scene3D& scene, std::uint16_t i) { return dynamic_cast<MeshNode*>(scene.nodeAt(i)); }

    RecordingDevice3D device;
    DeviceTexture* texture = nullptr;
};

const float kLo[3] = {-1.0f, -1.0f, -1.0f};
const float kHi[3] = {1.0f, 1.0f, 1.0f};

// A root with a box mesh of material 0 at (0, 0, 5).
NxfData boxScene() {
    NxfData data;
    data.materials.push_back({"Crate", 0, {}, {"crate.png"}});
    data.nodes.push_back(transformNode("root", 0, {1}));
    NxfNodeData box = nxfBoxMesh("box", kLo, kHi);
    box.material = 0;
    box.blend = 4;
    box.shade = 2;
    box.opacity = 0.5f;
    box.position[2] = 5.0f;
    // Vertices are stored in rest-pose world space.
    for (std::size_t i = 2; i < box.positions.size(); i += 3) box.positions[i] += 5.0f;
    data.nodes.push_back(box);
    return data;
}

TEST_F(MeshNodeTest, DrawsWithItsMatrixTextureBlendShadeAndOpacity) {
    Scene3D scene;
    scene.setMaterialTableMaker(FakeMaterialTable::make);
    ASSERT_TRUE(loadScene(scene, boxScene()));
    MeshNode* box = meshAt(scene, 1);
    ASSERT_NE(box, nullptr);

    scene.draw(&device, nullptr, nullptr, nullptr);
    const auto* draw = device.last(Kind::Draw);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->primitive, kPrimitiveTriangleList);
    EXPECT_EQ(draw->count, 36);
    EXPECT_EQ(draw->vertexCount, 8);
    EXPECT_EQ(draw->texture, texture);
    EXPECT_EQ(draw->world, Matrix4::identity()) << "at rest the stored vertices are already in place";
    EXPECT_EQ(draw->fixedStates[RenderState::kOpacity], fx(0.5));
    EXPECT_EQ(draw->states[RenderState::kBlending], 1);
    EXPECT_EQ(draw->states[RenderState::kShading], 2);
    EXPECT_EQ(draw->positions[7], vec(1, 1, 6));

    // Moved by its animation, it draws with inverse rest world x current world.
    box->animated.position = vec(0, 3, 5);
    scene.updateHierarchy(0, nullptr);
    device.clearEvents();
    scene.draw(&device, nullptr, nullptr, nullptr);
    EXPECT_EQ(device.last(Kind::Draw)->world, FixedMath::matrixTranslation(vec(0, 3, 0)));
}

// Within 1/2048: quarter turns from float quaternions are a few raw units off exact.
void expectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x.raw, want.x.raw, 32) << what;
    EXPECT_NEAR(got.y.raw, want.y.raw, 32) << what;
    EXPECT_NEAR(got.z.raw, want.z.raw, 32) << what;
}

// Quarter turns about x (+y toward +z) and about z (+x toward +y), as unit quaternions.
Quaternion quarterTurnAboutX() {
    const Fixed half = Fixed::fromFloatValue(0.70710678f);
    return Quaternion{half, {}, {}, half};
}
Quaternion quarterTurnAboutZ() {
    const Fixed half = Fixed::fromFloatValue(0.70710678f);
    return Quaternion{{}, {}, half, half};
}

TEST_F(MeshNodeTest, TurnedMeshDrawsItsRestVerticesFromTheRestPoseToTheCurrentOne) {
    Scene3D scene;
    scene.setMaterialTableMaker(FakeMaterialTable::make);
    ASSERT_TRUE(loadScene(scene, boxScene()));
    MeshNode* box = meshAt(scene, 1);
    ASSERT_NE(box, nullptr);
    // Rest at (0, 0, 5); now turned a quarter about x and standing at (0, 3, 5). The corner
    // stored at (1, 1, 6) is (1, 1, 1) from the rest centre: turned, (1, -1, 1) from the new one.
    box->animated.rotation = quarterTurnAboutX();
    box->animated.position = vec(0, 3, 5);
    scene.updateHierarchy(0, nullptr);
    scene.draw(&device, nullptr, nullptr, nullptr);
    const auto* draw = device.last(Kind::Draw);
    ASSERT_NE(draw, nullptr);
    expectNear(FixedMath::transformPoint(draw->world, vec(1, 1, 6)), vec(1, 2, 6), "corner");
    expectNear(FixedMath::transformPoint(draw->world, vec(0, 0, 5)), vec(0, 3, 5), "centre");
}

TEST_F(MeshNodeTest, TheRenderStateCacheSkipsRepeatedSettings) {
    NxfData data = boxScene();
    data.nodes[0].children = {1, 2};
    data.nodes.push_back(data.nodes[1]);
    data.nodes[2].name = "box2";
    Scene3D scene;
    scene.setMaterialTableMaker(FakeMaterialTable::make);
    ASSERT_TRUE(loadScene(scene, data));
    RenderStateCache cache;
    scene.draw(&device, nullptr, &cache, nullptr);
    EXPECT_EQ(device.count(Kind::Draw), 2);
    EXPECT_EQ(device.count(Kind::Texture), 1) << "the same texture is bound once";
    EXPECT_EQ(device.count(Kind::FixedState), 1 + 1) << "opacity once, and the blend preset's alpha reference";
    EXPECT_EQ(device.last(Kind::Draw)->texture, texture);
    EXPECT_EQ(cache.blendMode(), 4);
}

TEST_F(MeshNodeTest, FrustumVisibilityAndTheOutputArray) {
    NxfData data = boxScene();
    NxfNodeData hidden = data.nodes[1];
    hidden.name = "hidden";
    hidden.visible = 0;
    data.nodes[0].children = {1, 2};
    data.nodes.push_back(hidden);
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));

    Camera camera;
    camera.setProjection(kPiOver4, kFixedOne, fx(100), 320, 240);
    camera.setLookAt(vec(0, 0, 0), vec(0, 0, 1), vec(0, 1, 0));
    RenderableNode* output[4] = {};
    scene.draw(&device, &camera, nullptr, output);
    EXPECT_EQ(output[0], scene.nodeAt(1));
    EXPECT_EQ(output[1], nullptr);

    camera.setLookAt(vec(0, 0, 0), vec(0, 0, -1), vec(0, 1, 0));   // looking away
    device.clearEvents();
    RenderableNode* none[4] = {};
    scene.draw(&device, &camera, nullptr, none);
    EXPECT_EQ(none[0], nullptr);
    EXPECT_EQ(device.count(Kind::Draw), 0);

    // Shown later, a mesh hidden at load is still not in the render list; hiding a listed one
    // stops its drawing.
    meshAt(scene, 2)->setVisible(true);
    meshAt(scene, 1)->setVisible(false);
    scene.draw(&device, nullptr, nullptr, nullptr);
    EXPECT_EQ(device.count(Kind::Draw), 0);
}

// Root (node 0) -> parent (node 1) -> skinned mesh (node 2), all at the origin. The skinned
// mesh is one triangle with vertices at (0, 0, 0), (1, 0, 0), (0, 1, 0); entries name vertex
// 0 with weight 0.5, vertex 1 with 0 and vertex 2 with 1.0, plus one entry past the vertices.
NxfData skinScene(std::uint16_t meshParent) {
    NxfData data;
    data.nodes.push_back(transformNode("root", 0, {meshParent == 0 ? std::uint16_t{2} : std::uint16_t{1}}));
    data.nodes.push_back(transformNode("bone", 0, {2}));
    NxfNodeData mesh = transformNode("skin", meshParent, {});
    mesh.typeId = NxfId::kSkinnedMesh;
    mesh.vertexFlags = 0x1;
    mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    mesh.indices = {0, 1, 2};
    mesh.skinIndices = {0, 1, 2, 3};
    mesh.skinWeights = {0.5f, 0.0f, 1.0f, 1.0f};
    mesh.box[3] = mesh.box[4] = mesh.box[5] = 1.0f;
    data.nodes.push_back(mesh);
    if (meshParent == 0) data.nodes[1].children.clear();
    return data;
}

TEST_F(MeshNodeTest, SkinningBlendsListedVerticesBetweenParentAndNode) {
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, skinScene(1)));
    auto* skin = dynamic_cast<SkinnedMeshNode*>(scene.nodeAt(2));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->skinCount(), 3) << "the entry past the vertices is dropped";

    // The parent moves by (2, 0, 0); the mesh is put back where it was in world space.
    transformAt(scene, 1)->animated.position = vec(2, 0, 0);
    skin->animated.position = vec(-2, 0, 0);
    scene.updateHierarchy(0, nullptr);
    scene.draw(&device, nullptr, nullptr, nullptr);
    const auto* draw = device.last(Kind::Draw);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->world, Matrix4::identity());
    ASSERT_EQ(draw->positions.size(), 3u);
    EXPECT_EQ(draw->positions[0], vec(1, 0, 0)) << "weight 0.5: halfway";
    EXPECT_EQ(draw->positions[1], vec(3, 0, 0)) << "weight 0: with the parent";
    EXPECT_EQ(draw->positions[2], vec(0, 1, 0)) << "weight 1.0: with the node";
}

TEST_F(MeshNodeTest, SkinningFollowsATurnedParent) {
    // The mesh rests 1 up its bone's y (its vertices stay where they are stored, in rest-pose
    // world space). Then the bone turns a quarter about z and moves to (2, 0, 0), and the mesh
    // moves to 1 along the bone's x. Where each listed vertex must end up, worked out by hand:
    //   (0, 0, 0), weight 0.5: halfway between (2, 0, 0) with the bone and (3, 1, 0) with the mesh
    //   (1, 0, 0), weight 0:   with the bone, (2, 1, 0)
    //   (0, 1, 0), weight 1.0: with the mesh, (2, 1, 0)
    NxfData data = skinScene(1);
    data.nodes[2].position[1] = 1.0f;
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    auto* skin = dynamic_cast<SkinnedMeshNode*>(scene.nodeAt(2));
    ASSERT_NE(skin, nullptr);
    transformAt(scene, 1)->animated.rotation = quarterTurnAboutZ();
    transformAt(scene, 1)->animated.position = vec(2, 0, 0);
    skin->animated.position = vec(1, 0, 0);
    scene.updateHierarchy(0, nullptr);
    scene.draw(&device, nullptr, nullptr, nullptr);
    const auto* draw = device.last(Kind::Draw);
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(draw->positions.size(), 3u);
    const Vec3 want[3] = {vec(2.5, 0.5, 0), vec(2, 1, 0), vec(2, 1, 0)};
    const char* what[3] = {"weight 0.5", "weight 0", "weight 1.0"};
    for (int i = 0; i < 3; ++i) expectNear(FixedMath::transformPoint(draw->world, draw->positions[i]), want[i], what[i]);
}

TEST_F(MeshNodeTest, SkinnedMeshUnderNodeZeroDrawsUnskinned) {
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, skinScene(0)));
    auto* skin = dynamic_cast<SkinnedMeshNode*>(scene.nodeAt(2));
    ASSERT_NE(skin, nullptr);
    transformAt(scene, 0)->animated.position = vec(0, 0, 0);
    skin->animated.position = vec(0, 0, 4);
    scene.updateHierarchy(0, nullptr);
    scene.draw(&device, nullptr, nullptr, nullptr);
    const auto* draw = device.last(Kind::Draw);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->world, FixedMath::matrixTranslation(vec(0, 0, 4)));
    EXPECT_EQ(draw->positions[0], vec(0, 0, 0));
    EXPECT_EQ(draw->positions[1], vec(1, 0, 0));
}

// Two planes at heights 1.5 and -1.5 (crossed at 2.5 and 5.5 by a ray down from y = 4) under
// one root, tested by triangles.
NxfData planes(std::uint32_t mode) {
    NxfData data;
    data.nodes.push_back(transformNode("root", 0, {1, 2}));
    for (float h : {-1.5f, 1.5f}) {
        NxfNodeData p = nxfPlaneMesh(h > 0 ? "upper" : "lower", 2.0f, h);
        p.collisionMode = mode;
        data.nodes.push_back(p);
    }
    return data;
}

TEST_F(MeshNodeTest, TriangleRayTestsTakeTheNearestFrontFace) {
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, planes(6)));   // 6: the bit 4 makes it a triangle test
    Vec3 point, normal;
    Fixed distance;
    SceneNode* hit = scene.rayPick(vec(0.5, 4, 0.5), vec(0.5, -10, 0.5), point, distance, Scene3D::kPickLimit,
                                   false, &normal);
    ASSERT_NE(hit, nullptr);
    EXPECT_STREQ(hit->name(), "upper");
    EXPECT_EQ(distance, fx(2.5));
    EXPECT_EQ(point, vec(0.5, 1.5, 0.5));
    EXPECT_EQ(normal, vec(0, 1, 0));

    // From below the faces look away: nothing is hit.
    EXPECT_EQ(scene.rayPick(vec(0.5, -4, 0.5), vec(0.5, 10, 0.5), point, distance, Scene3D::kPickLimit, false,
                            nullptr),
              nullptr);

    // One mesh with two crossed triangles: the nearer unless the first in index order is asked for.
    auto* upper = meshAt(scene, 2);
    auto* lower = meshAt(scene, 1);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    Fixed d;
    ASSERT_TRUE(upper->rayTest(vec(0.5, 4, 0.5), vec(0, -1, 0), fx(20), point, d, Scene3D::kPickLimit, true, nullptr));
    EXPECT_EQ(d, fx(2.5));
}

TEST_F(MeshNodeTest, RayPickFindsAMovedAndTurnedMesh) {
    // A square facing +y at height 1.5 of its own, resting at (1, 0, 0) (its vertices are stored
    // in rest-pose world space), then turned a quarter about z and moved to (5, 0, 0): it now
    // stands at x = 3.5, facing -x, spanning y and z from -2 to 2.
    NxfData data;
    data.nodes.push_back(transformNode("root", 0, {1}));
    NxfNodeData square = nxfPlaneMesh("square", 2.0f, 1.5f);
    square.collisionMode = 4;
    square.position[0] = 1.0f;
    for (std::size_t i = 0; i < square.positions.size(); i += 3) square.positions[i] += 1.0f;
    data.nodes.push_back(square);
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    MeshNode* mesh = meshAt(scene, 1);
    ASSERT_NE(mesh, nullptr);
    mesh->animated.rotation = quarterTurnAboutZ();
    mesh->animated.position = vec(5, 0, 0);
    scene.updateHierarchy(0, nullptr);

    Vec3 point, normal;
    Fixed distance;
    SceneNode* hit = scene.rayPick(vec(0, 0.5, -1.25), vec(10, 0.5, -1.25), point, distance, Scene3D::kPickLimit,
                                   false, &normal);
    ASSERT_EQ(hit, mesh);
    expectNear(point, vec(3.5, 0.5, -1.25), "hit point");
    EXPECT_NEAR(distance.raw, fx(3.5).raw, 32);
    expectNear(normal, vec(-1, 0, 0), "normal");
    // Where the square stood at rest there is nothing now, and from behind it looks away.
    EXPECT_EQ(scene.rayPick(vec(0.5, 4, 0.5), vec(0.5, -10, 0.5), point, distance, Scene3D::kPickLimit, false,
                            nullptr),
              nullptr);
    EXPECT_EQ(scene.rayPick(vec(8, 0.5, 0), vec(-10, 0.5, 0), point, distance, Scene3D::kPickLimit, false, nullptr),
              nullptr);
}

TEST_F(MeshNodeTest, FirstHitOnlyTakesTheFirstTriangleInIndexOrder) {
    // One mesh holding a low square (crossed at 5.5) before a high one (at 2.5).
    NxfData data;
    data.nodes.push_back(transformNode("root", 0, {1}));
    NxfNodeData low = nxfPlaneMesh("both", 2.0f, -1.5f);
    NxfNodeData high = nxfPlaneMesh("x", 2.0f, 1.5f);
    low.positions.insert(low.positions.end(), high.positions.begin(), high.positions.end());
    low.texCoords.insert(low.texCoords.end(), high.texCoords.begin(), high.texCoords.end());
    for (std::uint16_t i : high.indices) low.indices.push_back(static_cast<std::uint16_t>(i + 4));
    low.box[4] = 1.5f;
    low.collisionMode = 4;
    data.nodes.push_back(low);
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    MeshNode* mesh = meshAt(scene, 1);
    ASSERT_NE(mesh, nullptr);
    Vec3 point;
    Fixed d;
    ASSERT_TRUE(mesh->rayTest(vec(0.5, 4, 0.5), vec(0, -1, 0), fx(20), point, d, Scene3D::kPickLimit, false, nullptr));
    EXPECT_EQ(d, fx(2.5));
    ASSERT_TRUE(mesh->rayTest(vec(0.5, 4, 0.5), vec(0, -1, 0), fx(20), point, d, Scene3D::kPickLimit, true, nullptr));
    EXPECT_EQ(d, fx(5.5));
}

TEST_F(MeshNodeTest, BoxModeRefusalsLeaveTheOutputsAlone) {
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, planes(2)));
    MeshNode* upper = meshAt(scene, 2);
    Vec3 point = vec(7, 7, 7), normal = vec(7, 7, 7);
    Fixed d = fx(7);
    ASSERT_TRUE(upper->rayTest(vec(0, 4, 0), vec(0, -1, 0), fx(20), point, d, Scene3D::kPickLimit, false, &normal));
    EXPECT_EQ(d, fx(2.5));
    EXPECT_EQ(normal, vec(0, 1, 0));
    normal = vec(7, 7, 7);
    EXPECT_FALSE(upper->rayTest(vec(0, 4, 0), vec(0, -1, 0), fx(2), point, d, Scene3D::kPickLimit, false, &normal));
    EXPECT_FALSE(upper->rayTest(vec(0, 4, 0), vec(0, -1, 0), fx(20), point, d, fx(2.5), false, &normal));
    EXPECT_EQ(normal, vec(7, 7, 7));
    EXPECT_EQ(d, fx(2.5));
}

TEST_F(MeshNodeTest, UnsafeGeometryIsDroppedAndLongerThanTheFileEndsTheNodes) {
    struct Case {
        const char* what;
        void (*change)(NxfNodeData&);
        bool nodeKept;   // the node loop went on past the mesh
    };
    const Case cases[] = {
        {"index count not a multiple of 3", [](NxfNodeData& n) { n.indices.pop_back(); }, true},
        {"index at the vertex count", [](NxfNodeData& n) { n.indices[4] = 8; }, true},
        {"no positions", [](NxfNodeData& n) { n.vertexFlags = 0x20; }, true},
        {"vertex count past the file", [](NxfNodeData& n) { n.vertexCount = 60000; }, false},
        {"index count past the file", [](NxfNodeData& n) { n.indexCount = 0x40000000u; }, false},
    };
    for (const Case& c : cases) {
        NxfData data = boxScene();
        data.nodes[1].collisionMode = 4;
        c.change(data.nodes[1]);
        data.nodes[0].children.push_back(2);
        data.nodes.push_back(transformNode("after", 0, {}));
        Scene3D scene;
        ASSERT_TRUE(loadScene(scene, data)) << c.what;
        MeshNode* mesh = meshAt(scene, 1);
        ASSERT_NE(mesh, nullptr) << c.what;
        EXPECT_EQ(mesh->vertexBuffer(), nullptr) << c.what;
        EXPECT_EQ(mesh->indexBuffer(), nullptr) << c.what;
        EXPECT_EQ(scene.node("after") != nullptr, c.nodeKept) << c.what;
        device.clearEvents();
        scene.draw(&device, nullptr, nullptr, nullptr);
        EXPECT_EQ(device.count(Kind::Draw), 0) << c.what;
        Vec3 point;
        Fixed d;
        EXPECT_EQ(scene.rayPick(vec(0, 0, 0), vec(0, 0, 10), point, d, Scene3D::kPickLimit, false, nullptr), nullptr)
            << c.what;
    }
}

}  // namespace
