/*
 * Loads small scenes from files built in memory and checks what single nodes hold afterwards: the
 * fields read for each node class, which nodes the hierarchy walk may move, and when a ray counts
 * as hitting a collision box. Each scene test fills an NxfData, passes it through loadScene and
 * casts the nodes it gets back by index. A node's index is its place in data.nodes, so child
 * lists, parent numbers and expectations depend on the order of the push_back calls. The property
 * table is tested by itself, without a scene.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "framework/scene3d/MeshNode.h"
#include "framework/scene3d/SceneNode.h"

namespace {

using NodeClassTest = SceneTest;

// Puts one record of each of seven node classes into a single file. The records are read one after
// another, so a class that took too many or too few bytes would also upset the nodes behind it,
// not just its own fields.
TEST_F(NodeClassTest, EachClassReadsItsRecordAndKeepsItsId) {
    NxfData data;
    NxfNodeData root = transformNode("root", 0, {1, 2, 3, 4, 5, 6});
    root.properties = {{"kind", "venue"}, {"lod", "0"}};
    data.nodes.push_back(root);
    NxfNodeData hierarchy;
    hierarchy.name = "group";
    hierarchy.typeId = NxfId::kHierarchy;
    data.nodes.push_back(hierarchy);
    NxfNodeData camera = transformNode("cam", 0, {});
    camera.typeId = NxfId::kCamera;
    camera.nearZ = 0.0f;   // not above 0: becomes 1.0
    camera.farZ = 50.0f;
    camera.fieldOfView = 0.5f;
    data.nodes.push_back(camera);
    NxfNodeData box = transformNode("bound_table", 0, {});
    box.typeId = NxfId::kCollisionBox;
    // Sizes in the file are full edge lengths, while the loaded box keeps half of each: 2, 4 and 6
    // become the half extents 1, 2 and 3 checked below.
    box.size[0] = 2.0f;
    box.size[1] = 4.0f;
    box.size[2] = 6.0f;
    data.nodes.push_back(box);
    NxfNodeData geometry = transformNode("geo", 0, {});
    geometry.typeId = NxfId::kGeometry;
    geometry.collisionMode = 2;
    geometry.box[0] = geometry.box[1] = geometry.box[2] = -1.0f;
    geometry.box[3] = geometry.box[4] = geometry.box[5] = 1.0f;
    data.nodes.push_back(geometry);
    const float lo[3] = {-1.0f, -1.0f, -1.0f}, hi[3] = {1.0f, 1.0f, 1.0f};
    NxfNodeData mesh = nxfBoxMesh("mesh", lo, hi);
    mesh.blend = 4;
    mesh.shade = 2;
    mesh.opacity = 0.5f;
    mesh.visible = 7;   // anything but 1 is hidden
    data.nodes.push_back(mesh);
    NxfNodeData skinned = nxfBoxMesh("skin", lo, hi);
    skinned.typeId = NxfId::kSkinnedMesh;
    // The root lists node 6 as a child too, yet the parent pointer checked at the end has to lead
    // to node 5, the index given here.
    skinned.parent = 5;
    // Index and weight are paired by position: the second entry is vertex 7 with weight 1.0, and
    // its rest position is expected at the box's high corner (1, 1, 1).
    skinned.skinIndices = {0, 7};
    skinned.skinWeights = {0.25f, 1.0f};
    data.nodes.push_back(skinned);

    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    ASSERT_EQ(scene.nodeCount(), 7);
    // Must stay in the same order as the push_back calls above, since the loop compares entry i
    // with the node in slot i.
    const NodeTypeId ids[] = {NxfId::kTransform, NxfId::kHierarchy,  NxfId::kCamera,     NxfId::kCollisionBox,
                              NxfId::kGeometry,  NxfId::kMesh,       NxfId::kSkinnedMesh};
    for (std::uint16_t i = 0; i < 7; ++i) {
        ASSERT_NE(scene.nodeAt(i), nullptr);
        EXPECT_EQ(scene.nodeAt(i)->typeId(), ids[i]) << i;
        EXPECT_EQ(scene.nodeAt(i)->index(), i);
    }
    EXPECT_EQ(scene.nodeAt(0)->properties.count(), 2);
    EXPECT_STREQ(scene.nodeAt(0)->properties.key(1), "lod");
    EXPECT_STREQ(scene.nodeAt(0)->properties.value(0), "venue");

    auto* cam = dynamic_cast<CameraNode*>(scene.nodeAt(2));
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->camera.nearZ, kFixedOne);
    EXPECT_EQ(cam->camera.farZ, fx(50.0));
    EXPECT_EQ(cam->camera.fieldOfView, Fixed::fromFloatValue(0.5f));
    // Identity at the origin: looks along -Y with +Z up.
    EXPECT_EQ(cam->camera.eye, vec(0, 0, 0));
    EXPECT_EQ(cam->camera.target, vec(0, -1, 0));
    EXPECT_EQ(cam->camera.up, vec(0, 0, 1));

    auto* collision = dynamic_cast<CollisionBoxNode*>(scene.nodeAt(3));
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->worldOrientedBox.halfExtents, vec(1, 2, 3));

    auto* m = dynamic_cast<MeshNode*>(scene.nodeAt(5));
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(m->blendMode(), 4);
    EXPECT_EQ(m->shadeMode(), 2);
    EXPECT_EQ(m->opacity(), fx(0.5));
    EXPECT_EQ(m->vertexCount(), 8);
    // A box has 6 faces of 2 triangles with 3 corners each, which makes 36 indices over 8 shared
    // vertices.
    EXPECT_EQ(m->indexCount(), 36u);
    EXPECT_EQ(m->materialIndex(), RenderableNode::kNoMaterial);

    auto* s = dynamic_cast<SkinnedMeshNode*>(scene.nodeAt(6));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->skinCount(), 2);
    EXPECT_EQ(s->weights()[0], fx(0.25));
    EXPECT_EQ(s->restPositions()[1], vec(1, 1, 1));
    EXPECT_EQ(s->parent, scene.nodeAt(5));
}

// The node's world position comes from loading, (0, 2, 0) plus (1, 0, 0), and a later walk must
// not replace it with the animated pose. resetPose still copies the rest pose into animated, so
// that field returns to the local offset (1, 0, 0), not to the world position.
TEST_F(NodeClassTest, StaticNodesKeepTheirRestWorldWhileResetStillCopies) {
    NxfData data;
    data.nodes.push_back(transformNode("root", 0, {1}, 0, 2, 0));
    NxfNodeData still = transformNode("still", 0, {}, 1, 0, 0);
    still.dynamic = 2;   // only 1 is dynamic
    data.nodes.push_back(still);
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    TransformNode* node = transformAt(scene, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->isDynamic());
    EXPECT_EQ(node->worldPosition(), vec(1, 2, 0));

    node->animated.position = vec(5, 5, 5);
    scene.updateHierarchy(0, nullptr);
    EXPECT_EQ(node->worldPosition(), vec(1, 2, 0));
    scene.resetPose();
    EXPECT_EQ(node->animated.position, vec(1, 0, 0));
}

TEST_F(NodeClassTest, CollisionBoxRayHitsWithinDistanceAndLimit) {
    NxfData data;
    NxfNodeData box = transformNode("box", 0, {});
    box.typeId = NxfId::kCollisionBox;
    box.size[0] = 2.0f;
    box.size[1] = 4.0f;
    box.size[2] = 6.0f;
    data.nodes.push_back(box);
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, data));
    TransformNode* node = transformAt(scene, 0);
    ASSERT_NE(node, nullptr);

    struct Case {
        const char* what;
        double maxDistance, limit;
        bool hit;
    };
    // The box reaches from z = -3 to z = 3, so a ray from z = -10 enters it after 7 units. A
    // maximum of 5 ends short of that, and a limit of exactly 7 refuses the hit because the
    // distance has to be strictly below it. 32767 is the largest whole number in signed 16.16, so
    // there the limit does not decide.
    const Case cases[] = {
        {"inside both", 20.0, 32767.0, true},
        {"beyond the max distance", 5.0, 32767.0, false},
        {"not below the limit", 20.0, 7.0, false},
    };
    for (const Case& c : cases) {
        // Starting values that no hit in these cases produces, so a write made by a refused test
        // would show.
        Vec3 point = vec(9, 9, 9), normal = vec(9, 9, 9);
        Fixed distance = fx(99);
        const bool hit = node->rayTest(vec(0, 0, -10), vec(0, 0, 1), fx(c.maxDistance), point, distance,
                                       fx(c.limit), false, &normal);
        EXPECT_EQ(hit, c.hit) << c.what;
        if (c.hit) {
            EXPECT_EQ(distance, fx(7.0)) << c.what;
            EXPECT_EQ(point, vec(0, 0, -3)) << c.what;
            EXPECT_EQ(normal, vec(0, 0, -1)) << c.what;
        } else {
            EXPECT_EQ(distance, fx(99)) << c.what << ": a refused hit writes nothing";
            EXPECT_EQ(normal, vec(9, 9, 9)) << c.what;
        }
    }
}

// Reserving only makes room. After reserve(3) the count is still 0, and key(0) is null because
// keys are bounded by the entries added, not by the slots reserved.
TEST_F(NodeClassTest, PropertyTableRefusesAnEmptyReserve) {
    NodePropertyTable table;
    EXPECT_FALSE(table.reserve(0));
    EXPECT_TRUE(table.reserve(3));
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.key(0), nullptr);
}

}  // namespace
