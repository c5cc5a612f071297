#include "framework/scene3d/Scene3D.h"

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "framework/core/ResourceManager.h"
#include "framework/scene3d/EmitterNode.h"
#include "framework/scene3d/MeshNode.h"
#include "framework/texture/Material.h"
#include "testing/NxpWriter.h"
#include "framework/math/FixedMath.h"

namespace {

using Scene3DTest = SceneTest;

NxfData threeLevels() {
    NxfData data;
    data.nodes.push_back(transformNode("root", 0, {1, 3}, 0, 2, 0));
    data.nodes.push_back(transformNode("arm", 0, {2}, 1, 0, 0));
    data.nodes.push_back(transformNode("hand", 1, {}, 0, 0, 3));
    data.nodes.push_back(transformNode("leg", 0, {}, -1, 0, 0));
    return data;
}

TEST_F(Scene3DTest, EmptyFileLoadsWithEmptyListsAndBoundsAtTheOrigin) {
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, NxfData{}));
    EXPECT_TRUE(scene.isLoaded());
    EXPECT_EQ(scene.nodeCount(), 0);
    EXPECT_TRUE(scene.renderList().isEmpty());
    EXPECT_TRUE(scene.collisionList().isEmpty());
    EXPECT_EQ(scene.bounds().min, vec(0, 0, 0));
    EXPECT_EQ(scene.bounds().max, vec(0, 0, 0));
    scene.updateHierarchy(0, nullptr);
    EXPECT_EQ(scene.nodeAt(0), nullptr);
}

TEST_F(Scene3DTest, MissingFileOrDirectoryIsRefused) {
    Scene3D scene;
    EXPECT_FALSE(scene.load("absent.nxf", "", nullptr));
    EXPECT_FALSE(scene.load(nullptr, "", nullptr));
    ASSERT_TRUE(writeData("s.nxf", nxfBytes(threeLevels())));
    EXPECT_FALSE(scene.load("s.nxf", nullptr, nullptr));
    EXPECT_FALSE(scene.isLoaded());
    EXPECT_EQ(scene.nameIndex(), nullptr);
}

TEST_F(Scene3DTest, WorldMatricesCombineDownTheHierarchy) {
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, threeLevels()));
    EXPECT_EQ(transformAt(scene, 2)->worldPosition(), vec(1, 2, 3));
    EXPECT_EQ(transformAt(scene, 3)->worldPosition(), vec(-1, 2, 0));
    EXPECT_EQ(transformAt(scene, 2)->centre, vec(1, 2, 3));

    // Animated poses reach the world matrices only through the walk, under the given placement.
    transformAt(scene, 1)->animated.position = vec(0, 0, 1);
    EXPECT_EQ(transformAt(scene, 2)->worldPosition(), vec(1, 2, 3));
    const Matrix4 place = FixedMath::matrixTranslation(vec(10, 0, 0));
    scene.updateHierarchy(0, &place);
    EXPECT_EQ(transformAt(scene, 2)->worldPosition(), vec(10, 2, 4));
    EXPECT_EQ(transformAt(scene, 0)->worldPosition(), vec(10, 2, 0));

    // The inverse rest world undoes the rest world.
    const TransformNode* hand = transformAt(scene, 2);
    EXPECT_EQ(Matrix4::multiply(hand->restWorld, hand->inverseRestWorld), Matrix4::identity());
    scene.resetPose();
    EXPECT_EQ(transformAt(scene, 2)->world, hand->restWorld);
}

// Within 1/2048: the quarter turns below come from float quaternions, so their matrices are
// a few raw units off the exact 0 and 1.0, and offsets of a few units multiply that.
void expectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x.raw, want.x.raw, 32) << what;
    EXPECT_NEAR(got.y.raw, want.y.raw, 32) << what;
    EXPECT_NEAR(got.z.raw, want.z.raw, 32) << what;
}

TEST_F(Scene3DTest, TurnedParentsTurnTheirChildrenOffsets) {
    // The root stands at (0, 2, 0) turned a quarter about z (+x toward +y); the arm sits 1 along
    // its parent's x and is itself turned a quarter about x (+y toward +z); the hand sits 3 along
    // the arm's y.
    const float quarter = 0.70710678f;
    NxfData data;
    data.nodes.push_back(transformNode("root", 0, {1}, 0, 2, 0));
    data.nodes[0].rotation[2] = data.nodes[0].rotation[3] = quarter;
    data.nodes.push_back(transformNode("arm", 0, {2}, 1, 0, 0));
    data.nodes[1].rotation[0] = data.nodes[1].rotation[3] = quarter;
    data.nodes.push_back(transformNode("hand", 1, {}, 0, 3, 0));
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    // The arm's x offset turns into the root's y; the hand's y offset turns into the arm's z, which
    // the root's turn about z leaves alone.
    expectNear(transformAt(scene, 1)->worldPosition(), vec(0, 3, 0), "arm at rest");
    expectNear(transformAt(scene, 2)->worldPosition(), vec(0, 3, 3), "hand at rest");

    // Animated: the root turns the other way round and moves; the children follow.
    TransformNode* root = transformAt(scene, 0);
    root->animated.rotation.z = -root->animated.rotation.z;
    root->animated.position = vec(5, 0, 0);
    scene.updateHierarchy(0, nullptr);
    expectNear(transformAt(scene, 1)->worldPosition(), vec(5, -1, 0), "arm moved");
    expectNear(transformAt(scene, 2)->worldPosition(), vec(5, -1, 3), "hand moved");
    // The hand's own x axis went through both turns: the arm's leaves it, the root's takes it to -y.
    const TransformNode* hand = transformAt(scene, 2);
    expectNear({hand->world.m[0], hand->world.m[1], hand->world.m[2]}, vec(0, -1, 0), "hand's x axis");
}

TEST_F(Scene3DTest, HierarchyNodesPassTheirParentsMatrixThrough) {
    NxfData data;
    data.nodes.push_back(transformNode("root", 0, {1}, 0, 5, 0));
    NxfNodeData group;
    group.name = "group";
    group.typeId = NxfId::kHierarchy;
    group.children = {2};
    data.nodes.push_back(group);
    data.nodes.push_back(transformNode("leaf", 1, {}, 1, 0, 0));
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    EXPECT_EQ(transformAt(scene, 2)->worldPosition(), vec(1, 5, 0));
}

TEST_F(Scene3DTest, HostileChildListsCannotLoopOrReachMissingNodes) {
    NxfData data;
    // A child list that names itself, its parent, the count and beyond; node 2 is listed twice
    // and by two parents; node 3 is reached by nobody.
    data.nodes.push_back(transformNode("root", 0, {0, 1, 2, 2, 9, 400}, 0, 1, 0));
    data.nodes.push_back(transformNode("a", 0, {0, 1, 2}, 1, 0, 0));
    data.nodes.push_back(transformNode("b", 0, {1, 0}, 0, 0, 1));
    data.nodes.push_back(transformNode("lost", 7, {}, 4, 4, 4));
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    scene.updateHierarchy(0, nullptr);
    EXPECT_EQ(transformAt(scene, 2)->worldPosition(), vec(0, 1, 1)) << "under root, visited once";
    EXPECT_EQ(transformAt(scene, 3)->worldPosition(), vec(4, 4, 4)) << "unreached: its own rest transform";
    EXPECT_EQ(dynamic_cast<HierarchyNode*>(scene.nodeAt(3))->parent, nullptr) << "parent index past its own";
}

TEST_F(Scene3DTest, AChildListedManyTimesIsVisitedOnceUnderItsFirstParent) {
    // Node 2 is listed 300 times by the root of a three-node scene, then once more by node 1,
    // which the root lists after it: the walk's pending list holds each node once, and node 2
    // stays under the root, where it was reached first.
    NxfData data;
    std::vector<std::uint16_t> rootChildren(300, 2);
    rootChildren.push_back(1);
    data.nodes.push_back(transformNode("root", 0, rootChildren, 0, 1, 0));
    data.nodes.push_back(transformNode("a", 0, {2}, 1, 0, 0));
    data.nodes.push_back(transformNode("b", 0, {}, 0, 0, 1));
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(transformAt(scene, 1)->worldPosition(), vec(1, 1, 0)) << pass;
        EXPECT_EQ(transformAt(scene, 2)->worldPosition(), vec(0, 1, 1)) << pass;
        scene.updateHierarchy(0, nullptr);
    }
}

TEST_F(Scene3DTest, NameIndexHoldsNodesAndLowerCasedMaterials) {
    NxfData data;
    data.materials.push_back({"Wood", 0, {}, {"wood.png"}});
    data.materials.push_back({"Net", 0, {}, {}});
    data.nodes.push_back(transformNode("swing", 0, {1, 2, 3}));
    data.nodes.push_back(transformNode("01", 0, {}));
    data.nodes.push_back(transformNode("", 0, {}));        // nameless: not registered
    data.nodes.push_back(transformNode("swing", 0, {}));   // a later node of the same name wins
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    std::uint16_t index = 99;
    EXPECT_TRUE(scene.nodeIndex("swing", index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(scene.node("01"), scene.nodeAt(1));
    EXPECT_EQ(scene.node("absent"), nullptr);
    EXPECT_FALSE(scene.nodeIndex("", index));
    EXPECT_TRUE(scene.nodeIndex("%Material%wood", index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(scene.nodeIndex("%Material%net", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(scene.nodeIndex("%Material%Wood", index));
    EXPECT_EQ(scene.materialCount(), 2);
    ASSERT_NE(scene.material(1), nullptr);
    EXPECT_STREQ(scene.material(1)->name(), "%Material%net");
    EXPECT_NE(scene.material(1)->layer(0), nullptr);
    EXPECT_EQ(scene.material(2), nullptr);

    // A material name's index is no node index: node() checks it against the nodes there are.
    NxfData fewNodes;
    for (int i = 0; i < 6; ++i) fewNodes.materials.push_back({"m" + std::to_string(i), 0, {}, {}});
    fewNodes.nodes.push_back(transformNode("only", 0, {}));
    Scene3D other;
    ASSERT_TRUE(loadScene(other, fewNodes, "few.nxf"));
    EXPECT_EQ(other.node("%Material%m5"), nullptr);

    scene.unload();
    EXPECT_FALSE(scene.nodeIndex("swing", index));
    EXPECT_EQ(scene.node("swing"), nullptr);
}

TEST_F(Scene3DTest, RenderListOrderAndMembershipOfTheLists) {
    NxfData data;
    NxfNodeData root = transformNode("root", 0, {1, 2, 3, 4, 5, 6, 7});
    data.nodes.push_back(root);
    for (int i = 0; i < 6; ++i) data.materials.push_back({"m" + std::to_string(i), 0, {}, {}});
    const std::pair<int, int> settings[] = {{1, 5}, {2, 3}, {1, 2}, {1, 255}};
    for (const auto& [blend, material] : settings) {
        NxfNodeData mesh = nxfPlaneMesh("mesh" + std::to_string(blend) + "_" + std::to_string(material), 1.0f, 0.0f);
        mesh.blend = static_cast<std::uint8_t>(blend);
        mesh.material = static_cast<std::uint8_t>(material);
        data.nodes.push_back(mesh);
    }
    NxfNodeData hidden = nxfPlaneMesh("hidden", 1.0f, 0.0f);
    hidden.visible = 0;
    hidden.collisionMode = 4;
    data.nodes.push_back(hidden);
    NxfNodeData cam = transformNode("ca24", 0, {});
    cam.typeId = NxfId::kCamera;
    data.nodes.push_back(cam);
    NxfNodeData geometry = transformNode("geo", 0, {});
    geometry.typeId = NxfId::kGeometry;
    geometry.collisionMode = 2;
    data.nodes.push_back(geometry);

    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    std::vector<std::pair<int, int>> order;
    for (auto* e = scene.renderList().first(); e != nullptr; e = e->next) {
        auto* r = static_cast<RenderableNode*>(e->node);
        order.emplace_back(r->blendMode(), r->materialIndex());
    }
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 2}, {1, 255}, {2, 3}, {1, 5}}));
    EXPECT_TRUE(dynamic_cast<RenderableNode*>(scene.nodeAt(3))->hasMaterial());
    EXPECT_FALSE(dynamic_cast<RenderableNode*>(scene.nodeAt(4))->hasMaterial()) << "255: none";

    ASSERT_EQ(scene.collisionList().count(), 2);
    EXPECT_EQ(scene.collisionList().first()->node, scene.nodeAt(5));
    EXPECT_EQ(scene.collisionList().last()->node, scene.nodeAt(7));
    ASSERT_EQ(scene.cameraList().count(), 1);
    EXPECT_EQ(scene.cameraList().first()->node, scene.nodeAt(6));

    // A plain geometry node in the collision list is never hit.
    Vec3 point, normal;
    Fixed distance;
    EXPECT_EQ(scene.rayPick(vec(0, 0, -10), vec(0, 0, 10), point, distance, Scene3D::kPickLimit, false, nullptr),
              nullptr);
}

TEST_F(Scene3DTest, BoundsHoldTheOriginAndEveryWorldBox) {
    NxfData data;
    NxfNodeData n = transformNode("box", 0, {});
    const float box[6] = {1, 1, 1, 2, 2, 2};
    for (int i = 0; i < 6; ++i) n.box[i] = box[i];
    data.nodes.push_back(n);
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    EXPECT_EQ(scene.bounds().min, vec(0, 0, 0));
    EXPECT_EQ(scene.bounds().max, vec(2, 2, 2));
}

TEST_F(Scene3DTest, EarlyEndsKeepTheNodesBefore) {
    const NxfData full = threeLevels();
    const std::string bytes = nxfBytes(full);
    const std::string withUnknown = [&] {
        NxfData d = full;
        d.nodes[2].typeId = 0x1e80000;   // renderable: never made from a file
        return nxfBytes(d);
    }();
    struct Case {
        const char* what;
        std::string bytes;
        std::uint16_t made;   // nodes in their slots
        bool lastNamed;       // the last made node's name is registered
    };
    const std::size_t twoNodes = 4 + nxfNodeBytes(full.nodes[0]).size() + nxfNodeBytes(full.nodes[1]).size();
    const Case cases[] = {
        {"ends after node 2's name and id", bytes.substr(0, twoNodes + 10), 3, false},
        {"ends before node 2", bytes.substr(0, twoNodes), 2, true},
        {"unknown class id", withUnknown, 2, true},
        {"node count past the file", [&] {
             NxfData d = full;
             d.nodeCount = 60000;
             return nxfBytes(d);
         }(), 4, true},
    };
    for (const Case& c : cases) {
        Scene3D scene;
        ASSERT_TRUE(loadBytes(scene, c.bytes)) << c.what;
        EXPECT_EQ(scene.nodeCount(), c.made) << c.what;
        EXPECT_EQ(scene.node("arm"), scene.nodeAt(1)) << c.what;
        std::uint16_t index;
        EXPECT_EQ(scene.nodeIndex(c.made == 4 ? "leg" : c.made == 3 ? "hand" : "arm", index), c.lastNamed) << c.what;
        EXPECT_EQ(transformAt(scene, 1)->worldPosition(), vec(1, 2, 0)) << c.what;
        scene.updateHierarchy(0, nullptr);
        scene.resetPose();
        scene.computeBounds();
    }
    // A truncated material table: a material count far past the file.
    Scene3D scene;
    std::string materials = "\xff\xff";
    EXPECT_TRUE(loadBytes(scene, materials, "m.nxf"));
    EXPECT_EQ(scene.nodeCount(), 0);
}

TEST_F(Scene3DTest, EmitterNodesRunTheirEffectAndAMissingEffectEndsTheNodes) {
    ASSERT_TRUE(writeData("sparks.nxp", nxpBytes(NxpData{})));
    NxfData data;
    data.nodes.push_back(transformNode("root", 0, {1, 2, 3}));
    NxfNodeData emitter = transformNode("fx", 0, {}, 0, 3, 0);
    emitter.typeId = NxfId::kEmitter;
    emitter.effect = "sparks.nxp";
    data.nodes.push_back(emitter);
    emitter.name = "broken";
    emitter.effect = "absent.nxp";
    data.nodes.push_back(emitter);
    data.nodes.push_back(transformNode("after", 0, {}));
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    EXPECT_EQ(scene.nodeCount(), 3);
    EXPECT_EQ(scene.node("after"), nullptr);
    auto* running = dynamic_cast<EmitterNode*>(scene.nodeAt(1));
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(running->definition.isLoaded());
    EXPECT_EQ(running->scale, kFixedOne);
    auto* broken = dynamic_cast<EmitterNode*>(scene.nodeAt(2));
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->definition.isLoaded());
    EXPECT_EQ(broken->effectName.text(), nullptr);
    ASSERT_EQ(scene.emitterList().count(), 2);
    scene.updateEmitters();
    scene.draw(nullptr, nullptr, nullptr, nullptr);
}

TEST_F(Scene3DTest, RayPickReturnsTheNearestCollisionNode) {
    NxfData data;
    data.nodes.push_back(transformNode("root", 0, {1, 2}));
    for (float z : {5.0f, 3.0f}) {
        NxfNodeData box = transformNode(z == 5.0f ? "far" : "near", 0, {}, 0, 0, z + 1.0f);
        box.typeId = NxfId::kCollisionBox;
        box.size[0] = box.size[1] = box.size[2] = 2.0f;
        data.nodes.push_back(box);
    }
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    Vec3 point, normal;
    Fixed distance;
    SceneNode* hit = scene.rayPick(vec(0, 0, 0), vec(0, 0, 20), point, distance, Scene3D::kPickLimit, false, &normal);
    ASSERT_NE(hit, nullptr);
    EXPECT_STREQ(hit->name(), "near");
    EXPECT_EQ(distance, fx(3.0));
    EXPECT_EQ(point, vec(0, 0, 3));
    EXPECT_EQ(normal, vec(0, 0, -1));
    EXPECT_EQ(scene.rayPick(vec(0, 0, 0), vec(0, 0, 20), point, distance, fx(2.0), false, nullptr), nullptr);
    EXPECT_EQ(scene.rayPick(vec(0, 0, 0), vec(0, 0, 2), point, distance, Scene3D::kPickLimit, false, nullptr), nullptr)
        << "the segment ends before the boxes";
}

}  // namespace
