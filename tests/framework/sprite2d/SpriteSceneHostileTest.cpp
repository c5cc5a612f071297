/*
 * Feeds the scene loader cut files, impossible counts, overlong names, missing animations and a
 * heap that runs out, and checks what is left afterwards. SpriteSceneWriter builds the bytes, and
 * load opens them together with the sprite list of the same name. The scene, its layer index, the
 * resource manager and the engine heap's byte count then show whether anything stayed. A failed
 * load has to clean up by itself, since the tests look at these before any unload.
 */
#include "SpriteTestSupport.h"

#include "framework/sprite2d/SpriteAnimation.h"
#include "platform/EngineHeap.h"

namespace {

using SpriteSceneWriter::i32;

// Two layers with two animations each give the file nested counts and records, so cuts and refused
// allocations can fall at any depth.
std::vector<FlsLayer> twoLayers() {
    FlsAnimation intro = FlsAnimation::simple("INTRO", 10, {FlsKey::at(0), FlsKey::at(9, 9, 0)});
    FlsLayer a;
    a.name = "a";
    a.spriteName = "s";
    a.animations = {intro, FlsAnimation::simple("show", 4, {FlsKey::at(0)})};
    FlsLayer b = a;
    b.name = "b";
    return {a, b};
}

}  // namespace

// Every cut of a good file fails to load, and each failure leaves neither layers nor the
// list's texture and sprite behind.
TEST_F(SpriteFixture, EveryTruncationLeavesTheSceneEmpty) {
    writeImage("t.tga", 8, 8);
    write("t.txt", SpriteListWriter().sprite("s", "t.tga", 0, 0, 8, 8).text());
    const std::string whole = SpriteSceneWriter::write(9, twoLayers());
    // Runs from an empty file to one byte short of the whole. The flag alternates with the size,
    // so failures occur with both of its values.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        write("t.fls", whole.substr(0, size));
        m_scene.load("t.fls", size % 2 == 0);
        ASSERT_FALSE(m_scene.isLoaded()) << size;
        ASSERT_EQ(m_scene.layerIndex.count(), 0u) << size;
        ASSERT_EQ(m_resources.find("s"), nullptr) << size;
        ASSERT_EQ(m_resources.find("t.tga"), nullptr) << size;
    }
    // The uncut bytes must load, which shows that the cuts caused the failures and that the scene
    // can still be used after them.
    write("t.fls", whole);
    m_scene.load("t.fls", true);
    EXPECT_TRUE(m_scene.isLoaded());
}

TEST_F(SpriteFixture, CountsBeyondTheFileAreRefusedBeforeAllocating) {
    const std::string layer = SpriteSceneWriter::layerRecord(9, twoLayers()[0]);
    const std::string nameAndSprite = SpriteSceneWriter::nameField("a") + SpriteSceneWriter::nameField("s");
    // These are the bytes between the animation count and the key count. Their sizes must match
    // what the reader consumes, or a bad key count would be read as some other field.
    const std::string animationHead = SpriteSceneWriter::nameField("INTRO") + std::string(24, '\0') +
                                      SpriteSceneWriter::nameField("");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"huge layer count", i32(9) + i32(0x7FFFFFFF) + layer},
        {"negative layer count", i32(9) + i32(-1) + layer},
        {"huge animation count", i32(9) + i32(1) + nameAndSprite + std::string(16, '\0') + i32(0x10000000)},
        {"negative animation count", i32(9) + i32(1) + nameAndSprite + std::string(16, '\0') + i32(-5)},
        {"huge key count", i32(9) + i32(1) + nameAndSprite + std::string(16, '\0') + i32(1) + animationHead +
                               i32(0x7FFFFFFF)},
        {"negative key count", i32(9) + i32(1) + nameAndSprite + std::string(16, '\0') + i32(1) + animationHead + i32(-1)},
    };
    // The loader wants the list of the same name, so without it the load would end before the
    // counts in the scene file were read.
    write("h.txt", "");
    for (const Case& c : cases) {
        write("h.fls", c.bytes);
        const std::size_t before = EngineHeap::currentBytes();
        m_scene.load("h.fls", false);
        EXPECT_FALSE(m_scene.isLoaded()) << c.what;
        // Equal byte counts before and after show that a refused count leaves no engine memory in
        // use.
        EXPECT_EQ(EngineHeap::currentBytes(), before) << c.what;
    }
}

TEST_F(SpriteFixture, NamesFillingTheirFieldAreCutAtThirtyTwoCharacters) {
    const std::string longName(40, 'n');
    FlsAnimation intro = FlsAnimation::simple("INTRO", 5, {FlsKey::at(0)});
    intro.followUp = 1;
    // Thirty-three is one character over the limit, so a cut in the wrong place by one would show.
    intro.followUpName = std::string(33, 'f');
    FlsLayer layer;
    layer.name = longName;
    layer.spriteName = std::string(33, 's');
    layer.animations = {intro};
    loadScene("n", {layer}, SpriteListWriter());
    ASSERT_TRUE(m_scene.isLoaded());
    const SpriteLayer* l = m_scene.layerAt(0);
    EXPECT_EQ(std::string(l->name()), std::string(32, 'n'));
    EXPECT_EQ(std::string(l->spriteName()), std::string(32, 's'));
    EXPECT_EQ(std::string(l->findAnimation("INTRO")->followUpName), std::string(32, 'f'));
    // The index holds the cut name, so a lookup needs the 32 characters that were kept.
    EXPECT_EQ(m_scene.findLayer(std::string(32, 'n').c_str()), l);
}

TEST_F(SpriteFixture, LayersWithoutIntroOrKeysStopPlaying) {
    FlsAnimation empty = FlsAnimation::simple("INTRO", 10, {});
    loadScene("e", {layerOf("nointro", "s", {FlsAnimation::simple("show", 5, {FlsKey::at(0)})}),
                    layerOf("nokeys", "s", {empty}), layerOf("none", "s", {})},
              SpriteListWriter());
    // A missing "INTRO", missing keys or a layer with no animations is not a load error; such
    // layers just have nothing to play.
    ASSERT_TRUE(m_scene.isLoaded());
    m_scene.updateAll();
    EXPECT_FALSE(m_scene.isAnimating());
    SpriteLayer* noKeys = m_scene.findLayer("nokeys");
    noKeys->seek(Fixed::fromInt(3));
    EXPECT_EQ(noKeys->currentKeyframe(), nullptr);
    // Reverse and unforced plays of a missing animation change nothing.
    EXPECT_FALSE(m_scene.play("INTRO", false));
    // One layer that has "show" is enough for the scene's play to succeed, though the other two
    // lack it.
    EXPECT_TRUE(m_scene.play("show", false));
    EXPECT_TRUE(m_scene.isAnimating());
}

// With the heap cut short at every step of a load, the scene is either whole or empty and
// gives back everything it took.
TEST_F(SpriteFixture, RefusedAllocationsLeaveNothingHalfBuilt) {
    writeImage("r.tga", 8, 8);
    write("r.txt", SpriteListWriter().sprite("s", "r.tga", 0, 0, 8, 8).text());
    write("r.fls", SpriteSceneWriter::write(9, twoLayers()));
    const std::size_t oldBudget = EngineHeap::budget();
    bool loadedOnce = false;
    // The room grows by 256 bytes a pass until a load succeeds, so the refusal moves further into
    // the load each time.
    for (std::size_t room = 0; room < 64 * 1024 && !loadedOnce; room += 256) {
        const std::size_t before = EngineHeap::currentBytes();
        // The budget is a total, so the room is added to what is already in use.
        EngineHeap::setBudget(before + room);
        m_scene.load("r.fls", true);
        loadedOnce = m_scene.isLoaded();
        if (!loadedOnce) {
            EXPECT_EQ(m_resources.find("s"), nullptr) << room;
            EXPECT_EQ(m_scene.layerIndex.count(), 0u) << room;
            EXPECT_EQ(EngineHeap::currentBytes(), before) << room;
        }
        // Unloading gives back the pass that succeeded, and the old budget returns after every
        // pass so that the limit does not outlast the loop.
        m_scene.unload();
        EngineHeap::setBudget(oldBudget);
    }
    EXPECT_TRUE(loadedOnce);
}
