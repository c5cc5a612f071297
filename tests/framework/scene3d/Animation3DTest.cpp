/*
 * Checks how keyframe animations are loaded from files, bound to a scene and applied to its nodes
 * and material layers. A test fills an NxaData, has it written and loaded as a file, loads a small
 * scene, and then calls bind before apply. Binding matches names and stores scene indices in the
 * channels and tracks; applying evaluates the keys at a wrapped time and blends them into the
 * animated poses. The expected numbers depend on the node order and rest values in targetScene.
 * World matrices follow only after a separate hierarchy update.
 */
#include "framework/scene3d/Animation3D.h"

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "framework/scene3d/AnimChannel.h"
#include "testing/NxaWriter.h"

namespace {

// One test changes fakeMaterials.frameCount partway through, so the fixture puts fakeMaterials
// back to its default values before and after each test. Otherwise a frame count left behind could
// change how a later test's material tracks step.
class Animation3DTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        fakeMaterials = {};
    }
    void TearDown() override {
        fakeMaterials = {};
        SceneTest::TearDown();
    }
    // A failed write is recorded here as a test failure, but the result of load goes back to the
    // caller, because some tests want the file refused. Give a second file its own name when both
    // matter in one test.
    bool loadAnimation(Animation3D& animation, const NxaData& data, const char* name = "anim.nxa") {
        EXPECT_TRUE(writeData(name, nxaBytes(data)));
        return animation.load(name);
    }
};

// A channel moving from `from` at frame 0 to `to` at frame step (uniform keys).
NxaChannelData moving(const std::string& name, Vec3 from, Vec3 to) {
    // Only the positions are filled in, as two keys of three floats. The frame of the second key
    // is not set here: it comes from the low byte of the file's flags, so with flags 20 the move
    // ends at frame 20. Rotation and scale keep the NxaChannelData defaults.
    NxaChannelData c;
    c.name = name;
    c.position.values = {from.x.toFloat(), from.y.toFloat(), from.z.toFloat(), to.x.toFloat(), to.y.toFloat(),
                         to.z.toFloat()};
    return c;
}

// Root, a plain transform "arm" at (0, 2, 0), a hierarchy node "group", a mesh "mesh"; one
// material "Skin" (capitals in the file).
NxfData targetScene() {
    // The order of the pushes fixes the indices that the binding tests expect: root 0, arm 1,
    // group 2, mesh 3. Root lists the other three by those numbers, so inserting a node means
    // changing both.
    NxfData data;
    data.materials.push_back({"Skin", 0, {}, {"skin.png"}});
    data.nodes.push_back(transformNode("root", 0, {1, 2, 3}));
    data.nodes.push_back(transformNode("arm", 0, {}, 0, 2, 0));
    NxfNodeData group;
    group.name = "group";
    group.typeId = NxfId::kHierarchy;
    data.nodes.push_back(group);
    const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
    data.nodes.push_back(nxfBoxMesh("mesh", lo, hi));
    return data;
}

TEST_F(Animation3DTest, RefusedFilesLeaveItUnloaded) {
    struct Case {
        const char* what;
        NxaData data;
    };
    NxaData zeroFrames;
    zeroFrames.frameCount = 0;
    NxaData otherKind;
    otherKind.kind = 2;
    const Case cases[] = {{"frame count 0", zeroFrames}, {"kind 2", otherKind}};
    for (const Case& c : cases) {
        Animation3D animation;
        EXPECT_FALSE(loadAnimation(animation, c.data)) << c.what;
        EXPECT_FALSE(animation.isLoaded()) << c.what;
        Scene3D scene;
        // This scene was never loaded, but that is not what makes apply fail:
        // StaleBindingsAreCheckedWhenApplied gets true from a scene that has been unloaded. The
        // false comes from the animation.
        EXPECT_FALSE(animation.apply(&scene, fx(1), kFixedOne)) << c.what;
    }
    Animation3D animation;
    EXPECT_FALSE(animation.load("absent.nxa"));
}

TEST_F(Animation3DTest, ChannelsWithoutABodyOrWithoutKeysLeaveEmptySlots) {
    NxaData data;
    NxaChannelData geometry;
    geometry.name = "geo";
    geometry.typeId = 0x1e00000;   // no body in the file
    data.channels.push_back(geometry);
    NxaChannelData noKeys = moving("empty", vec(0, 0, 0), vec(0, 0, 0));
    // Position keys are still there; clearing the rotation keys alone is enough for the channel to
    // be dropped.
    noKeys.rotation.values.clear();
    data.channels.push_back(noKeys);
    data.channels.push_back(moving("arm", vec(0, 0, 0), vec(3, 0, 0)));
    data.channels.back().typeId = 0x1c00200;
    data.flags = 0x0A05;   // key step 5; the high byte is not used
    Animation3D animation;
    ASSERT_TRUE(loadAnimation(animation, data));
    // Dropped channels still take up a slot, so the numbering follows the file and "arm" stays at
    // 2. Code that walks the channels must expect null entries.
    ASSERT_EQ(animation.channelCount(), 3);
    EXPECT_EQ(animation.channel(0), nullptr);
    EXPECT_EQ(animation.channel(1), nullptr);
    ASSERT_NE(animation.channel(2), nullptr);
    EXPECT_EQ(animation.channel(2)->typeId(), NodeType::kTransform) << "every node channel targets transforms";
    EXPECT_EQ(animation.channel(2)->position.step(), 5);
    // With a step of 5 the second key lies at frame 5, so evaluating there gives the end position
    // exactly.
    EXPECT_EQ(animation.channel(2)->position.evaluate(fx(5)), vec(3, 0, 0));
    std::int32_t index = -1;
    EXPECT_TRUE(animation.nameIndex().lookupIndex("arm", index));
    EXPECT_EQ(index, 2);

    // Loading another leaves nothing of the first.
    NxaData other;
    other.materials.push_back({"skin", {}});
    ASSERT_TRUE(loadAnimation(animation, other, "other.nxa"));
    EXPECT_EQ(animation.channelCount(), 0);
    EXPECT_EQ(animation.materialTrackCount(), 1);
    EXPECT_FALSE(animation.nameIndex().lookupIndex("arm", index));
    // Material tracks share the name index with node channels and are told apart by the
    // "%Material%" prefix.
    EXPECT_TRUE(animation.nameIndex().lookupIndex("%Material%skin", index));
}

TEST_F(Animation3DTest, BindingByNameAndType) {
    NxaData data;
    // The scene's material is written "Skin" in its file, yet only the lower-case track finds it.
    // The track's own name is compared as it stands, so the first track stays unbound.
    data.materials.push_back({"Skin", {}});
    data.materials.push_back({"skin", {}});
    for (const char* name : {"arm", "group", "mesh", "nobody"}) data.channels.push_back(moving(name, {}, {}));
    data.channels[0].typeId = 0x1c00200;   // a camera channel binds to a plain transform too
    Animation3D animation;
    ASSERT_TRUE(loadAnimation(animation, data));
    Scene3D scene;
    EXPECT_FALSE(animation.bind(&scene)) << "scene not loaded";
    EXPECT_FALSE(animation.bind(nullptr));
    ASSERT_TRUE(loadScene(scene, targetScene()));
    // Binding succeeds although some names find no target; those channels and tracks are just
    // marked kUnbound. False is for a null or unloaded scene.
    ASSERT_TRUE(animation.bind(&scene));
    EXPECT_EQ(animation.materialTrack(0)->boundIndex, AnimChannel::kUnbound) << "capitals do not bind";
    EXPECT_EQ(animation.materialTrack(1)->boundIndex, 0);
    EXPECT_EQ(animation.channel(0)->boundIndex, 1);
    EXPECT_EQ(animation.channel(1)->boundIndex, AnimChannel::kUnbound) << "a hierarchy node has no pose";
    EXPECT_EQ(animation.channel(2)->boundIndex, 3);
    EXPECT_EQ(animation.channel(3)->boundIndex, AnimChannel::kUnbound);
}

TEST_F(Animation3DTest, AbsoluteKeysSetThePoseAndTimeWrapsByTheFrameCount) {
    NxaData data;
    data.frameCount = 30;
    data.flags = 20;
    NxaChannelData c = moving("arm", vec(0, 0, 0), vec(20, 0, 0));
    // Scale has one value per key, used for all three axes, unlike the three floats of a position
    // key.
    c.scale.values = {1.0f, 3.0f};
    data.channels.push_back(c);
    Animation3D animation;
    ASSERT_TRUE(loadAnimation(animation, data));
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, targetScene()));
    ASSERT_TRUE(animation.bind(&scene));
    TransformNode* arm = transformAt(scene, 1);

    EXPECT_EQ(animation.localTime(fx(45.5)), fx(15.5));
    EXPECT_EQ(animation.localTime(fx(30.0)), fx(0.0));
    ASSERT_TRUE(animation.apply(&scene, fx(40), kFixedOne));   // frame 10 of the loop
    // Time 40 wraps to 40 - 30 = 10, halfway between the keys at 0 and 20: x is 20 * 0.5 = 10 and
    // the scale is 1 + 2 * 0.5 = 2. The rest height of 2 is gone because absolute keys replace the
    // pose at full blend.
    EXPECT_EQ(arm->animated.position, vec(10, 0, 0));
    EXPECT_EQ(arm->animated.scale, vec(2, 2, 2));
    EXPECT_EQ(arm->worldPosition(), vec(0, 2, 0)) << "world matrices wait for the hierarchy walk";
    scene.updateHierarchy(0, nullptr);
    EXPECT_EQ(arm->worldPosition(), vec(10, 0, 0));

    // Blending moves part of the way from the pose there is.
    ASSERT_TRUE(animation.apply(&scene, fx(0), fx(0.5)));
    // The pose was (10, 0, 0) and the key at frame 0 is (0, 0, 0), so half of the way is (5, 0,
    // 0). Blending starts from the last animated pose, not from the rest pose.
    EXPECT_EQ(arm->animated.position, vec(5, 0, 0));
}

TEST_F(Animation3DTest, BlendingMovesTheGivenShareFromThePoseTowardTheKeys) {
    NxaData data;
    data.frameCount = 30;
    data.flags = 20;
    NxaChannelData c = moving("arm", vec(0, 0, 0), vec(20, 0, 0));
    c.scale.values = {1.0f, 3.0f};
    data.channels.push_back(c);
    Animation3D animation;
    ASSERT_TRUE(loadAnimation(animation, data));
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, targetScene()));
    ASSERT_TRUE(animation.bind(&scene));
    TransformNode* arm = transformAt(scene, 1);

    // From the rest pose, (0, 2, 0) at scale 1, toward frame 10's keys, (10, 0, 0) at scale 2.
    struct Case { double blend; Vec3 position; Fixed scale; };
    // At blend 0.25, x is 10 * 0.25 = 2.5, y is 2 - 2 * 0.25 = 1.5 and the scale is 1 + 1 * 0.25 =
    // 1.25. A blend of 0 leaves the pose alone.
    const Case cases[] = {
        {0.25, vec(2.5, 1.5, 0), fx(1.25)},
        {0.75, vec(7.5, 0.5, 0), fx(1.75)},
        {0.0, vec(0, 2, 0), kFixedOne},
    };
    for (const Case& k : cases) {
        // Each apply blends from the current pose, so without this reset the second case would
        // start at the first one's result, (2.5, 1.5, 0).
        scene.resetPose();
        ASSERT_TRUE(animation.apply(&scene, fx(10), fx(k.blend)));
        EXPECT_EQ(arm->animated.position, k.position) << k.blend;
        EXPECT_EQ(arm->animated.scale, (Vec3{k.scale, k.scale, k.scale})) << k.blend;
    }
}

TEST_F(Animation3DTest, RelativeKeysCombineWithTheRestPose) {
    struct Case {
        const char* what;
        float fileRest[3];
        float scaleKey;
        Vec3 wantPosition;
        Fixed wantScale;
    };
    // The scene's arm rests at height 2 with an x scale of 0.5, and the key is 1 along y. In the
    // first case the key counts in rest distances: 2 + 1 * 2 = 4. In the second it is added as it
    // is: 2 + 1 = 3. Scale keys multiply the scene's rest scale: 2 * 0.5 = 1 and 1 * 0.5 = 0.5.
    const Case cases[] = {
        {"position in units of the rest distance", {0, 2, 0}, 2.0f, vec(0, 4, 0), fx(1.0)},
        {"a zero rest position in the file adds the key", {0, 0, 0}, 1.0f, vec(0, 3, 0), fx(0.5)},
    };
    for (const Case& c : cases) {
        NxaData data;
        // Kind 1 marks the keys as relative to the rest pose; the tests above leave the kind at
        // its default and get absolute keys.
        data.kind = 1;
        NxaChannelData ch;
        ch.name = "arm";
        for (int i = 0; i < 3; ++i) ch.restPosition[i] = c.fileRest[i];
        ch.position.values = {0, 1, 0};
        ch.scale.values = {c.scaleKey};
        data.channels.push_back(ch);
        Animation3D animation;
        ASSERT_TRUE(loadAnimation(animation, data)) << c.what;
        NxfData sceneData = targetScene();
        sceneData.nodes[1].scale[0] = 0.5f;
        Scene3D scene;
        ASSERT_TRUE(loadScene(scene, sceneData)) << c.what;
        ASSERT_TRUE(animation.bind(&scene)) << c.what;
        ASSERT_TRUE(animation.apply(&scene, fx(0), kFixedOne)) << c.what;
        const TransformNode* arm = transformAt(scene, 1);
        EXPECT_EQ(arm->animated.position, c.wantPosition) << c.what;
        EXPECT_EQ(arm->animated.scale.x, c.wantScale) << c.what;
        EXPECT_EQ(arm->animated.rotation, Quaternion{}) << c.what;
    }
}

TEST_F(Animation3DTest, MaterialTracksStepTheTextureFrames) {
    NxaData data;
    data.frameCount = 100;
    // An entry holds a layer, a rate in texture frames per unit of time, and a starting frame.
    data.materials.push_back({"skin", {{0, 0.5f, 3}, {1, 1.0f, 0}, {2, 9.0f, 9}}});
    Animation3D animation;
    ASSERT_TRUE(loadAnimation(animation, data));
    EXPECT_EQ(animation.materialTrack(0)->entries[1].rate, kFixedOne);
    Scene3D scene;
    scene.setMaterialTableMaker(FakeMaterialTable::make);
    ASSERT_TRUE(loadScene(scene, targetScene()));
    fakeMaterials.frameCount = 4;
    ASSERT_TRUE(animation.bind(&scene));
    // Layer 0 starts at frame 3 and gains half a frame per unit of time, wrapped by the 4 frames:
    // at 2.0 it is 3 + 1 = 4, which wraps to 0, and at 4.0 it is 3 + 2 = 5, which wraps to 1.
    const std::pair<double, int> layer0[] = {{0.0, 3}, {2.0, 0}, {4.0, 1}};
    for (const auto& [t, frame] : layer0) {
        ASSERT_TRUE(animation.apply(&scene, fx(t), kFixedOne));
        EXPECT_EQ(scene.materials()->frame(0, 0), frame) << t;
    }
    EXPECT_EQ(scene.materials()->frame(0, 1), 0) << "layer 1 at rate 1.0 from 0, at t = 4";

    fakeMaterials.frameCount = 0;   // a layer without frames is skipped
    // With no frames there is nothing to wrap by. The 7 is a marker that would be overwritten if
    // the layer were still stepped.
    scene.materials()->setFrame(0, 0, 7);
    ASSERT_TRUE(animation.apply(&scene, fx(2), kFixedOne));
    EXPECT_EQ(scene.materials()->frame(0, 0), 7);
}

TEST_F(Animation3DTest, RestDistanceComesOnlyFromNodesWithARestPose) {
    NxaData data;
    data.kind = 1;
    for (const char* name : {"group", "arm"}) {
        NxaChannelData ch;
        ch.name = name;
        data.channels.push_back(ch);
    }
    Animation3D animation;
    ASSERT_TRUE(loadAnimation(animation, data));
    Scene3D scene;
    ASSERT_TRUE(loadScene(scene, targetScene()));
    ASSERT_TRUE(animation.bind(&scene));
    // Group is a hierarchy node without a pose, so its distance stays zero. Arm rests at (0, 2,
    // 0), whose length is 2.
    EXPECT_EQ(static_cast<PosedNodeChannel*>(animation.channel(0))->restDistance, Fixed{});
    EXPECT_EQ(static_cast<PosedNodeChannel*>(animation.channel(1))->restDistance, fx(2.0));
}

TEST_F(Animation3DTest, StaleBindingsAreCheckedWhenApplied) {
    NxaData data;
    data.materials.push_back({"skin", {{0, 1.0f, 0}}});
    data.channels.push_back(moving("mesh", vec(0, 0, 0), vec(1, 1, 1)));
    Animation3D animation;
    ASSERT_TRUE(loadAnimation(animation, data));
    Scene3D big;
    ASSERT_TRUE(loadScene(big, targetScene()));
    ASSERT_TRUE(animation.bind(&big));
    // Index 3 lies past the single node of the smaller scene below, so applying there without
    // binding again exercises the range check in apply.
    ASSERT_EQ(animation.channel(0)->boundIndex, 3);

    // The same names in a smaller scene with no materials: the old indices name nothing there.
    NxfData smallData;
    smallData.nodes.push_back(transformNode("root", 0, {}));
    Scene3D small;
    ASSERT_TRUE(loadScene(small, smallData, "small.nxf"));
    EXPECT_TRUE(animation.apply(&small, fx(1), kFixedOne));
    EXPECT_EQ(transformAt(small, 0)->animated.position, vec(0, 0, 0));

    // A "%Material%" name in the index that belongs to a material is not a node.
    ASSERT_TRUE(big.unload());
    EXPECT_TRUE(animation.apply(&big, fx(1), kFixedOne));
}

}  // namespace
