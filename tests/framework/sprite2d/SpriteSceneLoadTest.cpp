/*
 * Checks that loading a scene reads its fields correctly and ties its layers to sprites, and that
 * unloading gives the resources back. Loading a scene first takes the sprite list of the same
 * name, which registers images and sprites in the resource manager; the layers then look up their
 * sprites there by name. Layers are kept in file order and also indexed by name, and the tests use
 * both ways in. Some tests call SpriteList directly to check the list without a scene.
 */
#include "SpriteTestSupport.h"

#include "framework/sprite2d/SpriteAnimation.h"
#include "framework/texture/Sprite.h"
#include "framework/texture/TextureResource.h"

namespace {

// Neighbouring fields hold different values, so a reader that swapped two of them would be
// noticed. The fractions are sums of powers of two and convert to 16.16 exactly, which is why the
// test can compare raw values without a tolerance: 0.0625 becomes 0x1000.
FlsKey fullKey() {
    FlsKey k;
    k.time = 0;
    k.x = 1.5f;
    k.y = -2.25f;
    k.pivotX = 3;
    k.pivotY = 4;
    k.scaleX = 0.5f;
    k.scaleY = 2;
    k.pivotRotation = 0.25f;
    k.centreRotation = -0.5f;
    k.frame = 7;
    k.alpha = 0.75f;
    k.red = 0.125f;
    k.green = 0.25f;
    k.blue = 0.375f;
    k.hue = 200;
    k.lightness = 0.5f;
    k.saturation = 0.625f;
    k.trailOn = 1;
    k.trailInterval = 3;
    k.fadeRate = 0.0625f;
    k.trailLength = 9;
    return k;
}

}  // namespace

TEST_F(SpriteFixture, ReadsEveryFieldInBothVersions) {
    for (std::int32_t version : {8, 9}) {
        SCOPED_TRACE(version);
        FlsAnimation intro = FlsAnimation::simple("INTRO", 12, {fullKey()});
        intro.retrigger = 1;
        intro.loop = 1;
        intro.backAndForth = 1;
        intro.reverse = 0;
        intro.followUp = 1;
        intro.followUpName = "show";
        FlsLayer layer = layerOf("title_00", "title", {intro, FlsAnimation::simple("show", 3, {FlsKey::at(0)})});
        layer.blendMode = 6;
        // Extreme values in the unused fields show that the reader steps over them without letting
        // them affect the layer.
        layer.unused[0] = -1;
        layer.unused[2] = 0x7FFFFFFF;
        writeImage("title.tga", 64, 64);
        loadScene("title", {layer}, SpriteListWriter().sprite("title", "title.tga", 4, 8, 36, 24), false, version);

        ASSERT_TRUE(m_scene.isLoaded());
        SpriteLayer* l = m_scene.findLayer("title_00");
        ASSERT_NE(l, nullptr);
        EXPECT_STREQ(l->spriteName(), "title");
        EXPECT_EQ(l->blendMode(), version >= 9 ? 6u : 4u);   // version 8 keeps the default
        // The list gives left, top, right and bottom, so the size is a difference: 36 - 4 is 32
        // and 24 - 8 is 16.
        EXPECT_EQ(l->spriteWidth(), 32);
        EXPECT_EQ(l->spriteHeight(), 16);
        EXPECT_EQ(l->animationCount(), 2u);
        const SpriteAnimation* a = l->findAnimation("INTRO");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->retrigger, 1);
        EXPECT_EQ(a->length, 12);
        EXPECT_EQ(a->loop, 1);
        EXPECT_EQ(a->backAndForth, 1);
        EXPECT_EQ(a->reverse, 0);
        EXPECT_EQ(a->followUp, 1);
        EXPECT_STREQ(a->followUpName, "show");
        ASSERT_EQ(a->keyCount, 1);
        const SpriteKeyframe& k = a->keys[0];
        EXPECT_EQ(k.x.raw, 0x18000);
        // Negative values keep their sign through the conversion: -2.25 times 65536 is -0x24000.
        EXPECT_EQ(k.y.raw, -0x24000);
        EXPECT_EQ(k.pivotX.raw, 3 << 16);
        EXPECT_EQ(k.pivotY.raw, 4 << 16);
        EXPECT_EQ(k.scaleX.raw, 0x8000);
        EXPECT_EQ(k.scaleY.raw, 2 << 16);
        EXPECT_EQ(k.pivotRotation.raw, 0x4000);
        EXPECT_EQ(k.centreRotation.raw, -0x8000);
        EXPECT_EQ(k.frame, 7);
        EXPECT_EQ(k.alpha.raw, 0xC000);
        EXPECT_EQ(k.red.raw, 0x2000);
        EXPECT_EQ(k.green.raw, 0x4000);
        EXPECT_EQ(k.blue.raw, 0x6000);
        EXPECT_EQ(k.hue.raw, 200 << 16);
        EXPECT_EQ(k.lightness.raw, 0x8000);
        EXPECT_EQ(k.saturation.raw, 0xA000);
        EXPECT_EQ(k.trailOn, 1);
        EXPECT_EQ(k.trailInterval, 3);
        EXPECT_EQ(k.fadeRate.raw, 0x1000);
        EXPECT_EQ(k.trailLength, 9);
        // Loading plays "INTRO" forced: its single key at 0 is the state.
        EXPECT_STREQ(m_scene.animationName, "INTRO");
        EXPECT_EQ(l->playing, 1);
        EXPECT_EQ(l->state.x.raw, 0x18000);
        // Empties the scene so that the next version cannot pass on fields left from this one.
        m_scene.unload();
    }
}

TEST_F(SpriteFixture, NegativeAlphaReadsAsZeroAndConstructedKeysAreDefined) {
    FlsKey k = FlsKey::at(0);
    // Alpha has a floor of 0 on reading, while other fields, such as y and the rotations, may be
    // negative.
    k.alpha = -0.5f;
    loadScene("a", {layerOf("l", "s", {FlsAnimation::simple("INTRO", 5, {k})})}, SpriteListWriter());
    ASSERT_TRUE(m_scene.isLoaded());
    EXPECT_EQ(m_scene.findLayer("l")->findAnimation("INTRO")->keys[0].alpha.raw, 0);

    // A new keyframe is invisible but has scale 1, so raising its alpha alone is enough to give it
    // a normal size.
    const SpriteKeyframe fresh;
    EXPECT_EQ(fresh.alpha.raw, 0);
    EXPECT_EQ(fresh.scaleX, kFixedOne);
    EXPECT_EQ(fresh.scaleY, kFixedOne);
    EXPECT_EQ(fresh.x.raw, 0);
    EXPECT_EQ(fresh.frame, 0);
    EXPECT_EQ(fresh.trailLength, 0);
}

TEST_F(SpriteFixture, SceneTakesItsSpritesFromTheListOfTheSameName) {
    writeImage("logo.tga", 16, 16);
    loadScene("logo", {layerOf("logo_00", "logo", {FlsAnimation::simple("INTRO", 5, {FlsKey::at(0)})})},
              SpriteListWriter().sprite("logo", "logo.tga", 0, 0, 16, 16));
    ASSERT_TRUE(m_scene.isLoaded());
    EXPECT_STREQ(m_scene.listName(), "logo.txt");
    // The sprite is registered under its own name and the image under its file name. The cast
    // gives null for an absent resource as well as for one of another type, so a single check
    // covers both.
    EXPECT_NE(dynamic_cast<Sprite*>(m_resources.find("logo")), nullptr);
    EXPECT_NE(dynamic_cast<TextureResource*>(m_resources.find("logo.tga")), nullptr);
    EXPECT_EQ(m_scene.findLayer("nothing"), nullptr);
    m_scene.unload();
    EXPECT_EQ(m_resources.find("logo"), nullptr);
    EXPECT_EQ(m_resources.find("logo.tga"), nullptr);
    m_scene.unload();   // safe to repeat
}

TEST_F(SpriteFixture, SpriteListSharesImagesAndSkipsShortLines) {
    writeImage("menu.tga", 32, 32);
    // Spaces, commas and an equals sign all separate fields, and quotes keep a name with a space
    // together. The "short" line has three numbers where four are needed, so it makes no sprite.
    const SpriteListWriter list = SpriteListWriter()
                                      .line("; a comment line")
                                      .sprite("a", "menu.tga", 0, 0, 8, 8)
                                      .sprite("b", "menu.tga", 8, 0, 16, 8)
                                      .line("short menu.tga 0 0 8")
                                      .line("\"quoted name\",menu.tga=1,2,3,4");
    write("menu.txt", list.text());
    ASSERT_TRUE(SpriteList::load("menu.txt", &m_resources));
    auto* texture = dynamic_cast<TextureResource*>(m_resources.find("menu.tga"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->refCount(), 1);   // one resource for both lines
    EXPECT_NE(texture->texture(), nullptr);
    auto* b = dynamic_cast<Sprite*>(m_resources.find("b"));
    ASSERT_NE(b, nullptr);
    // Both sprites point at the one shared texture and differ only in their rectangles.
    EXPECT_EQ(b->texture(), texture->texture());
    EXPECT_EQ(b->rect().x, 8);
    // The third number is the right edge and not a width: 16 - 8 gives 8.
    EXPECT_EQ(b->rect().width, 8);
    EXPECT_EQ(m_resources.find("short"), nullptr);
    auto* quoted = dynamic_cast<Sprite*>(m_resources.find("quoted name"));
    ASSERT_NE(quoted, nullptr);
    // The quoted line reads 1, 2, 3, 4 as edges, so its height is 4 - 2.
    EXPECT_EQ(quoted->rect().height, 2);

    // Unloading releases the image at its first line and finds nothing at the others.
    SpriteList::unload("menu.txt", &m_resources);
    EXPECT_EQ(m_resources.find("menu.tga"), nullptr);
    EXPECT_EQ(m_resources.find("a"), nullptr);
    EXPECT_EQ(m_resources.find("quoted name"), nullptr);
    // A missing list file and a null manager are both reported as false.
    EXPECT_FALSE(SpriteList::load("absent.txt", &m_resources));
    EXPECT_FALSE(SpriteList::load("menu.txt", nullptr));
}

TEST_F(SpriteFixture, ImageThatFailsToLoadStillGivesUntexturedSprites) {
    write("broken.pcx", "not a picture");
    write("l.txt", SpriteListWriter().sprite("s", "BROKEN.TGA", 0, 0, 4, 4).text());
    // A bad image does not make the list fail. Its resource is still registered, under the name as
    // the list spells it, and holds no texture.
    ASSERT_TRUE(SpriteList::load("l.txt", &m_resources));
    auto* texture = dynamic_cast<TextureResource*>(m_resources.find("BROKEN.TGA"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->texture(), nullptr);
    auto* s = dynamic_cast<Sprite*>(m_resources.find("s"));
    ASSERT_NE(s, nullptr);
    // The sprite exists but has no texture, so code that draws it must allow for null.
    EXPECT_EQ(s->texture(), nullptr);
    SpriteList::unload("l.txt", &m_resources);
}

TEST_F(SpriteFixture, ASpriteNameThatNamesAnImageIsNoSprite) {
    // The second line's sprite name is the first line's image: that resource is a texture,
    // and a layer asking for it as a sprite must not take it for one.
    writeImage("pic.tga", 8, 8);
    FlsLayer layer = layerOf("l", "pic.tga", {FlsAnimation::simple("INTRO", 5, {FlsKey::at(0)})});
    // The first line registers "pic.tga" as a texture, and the second line's sprite of that name
    // does not replace it.
    loadScene("k", {layer}, SpriteListWriter().sprite("a", "pic.tga", 0, 0, 8, 8).sprite("pic.tga", "pic.tga", 0, 0, 4, 4));
    ASSERT_TRUE(m_scene.isLoaded());
    SpriteLayer* l = m_scene.findLayer("l");
    EXPECT_EQ(l->sprite(), nullptr);
    EXPECT_EQ(l->spriteWidth(), 0);
    // Clears what was recorded while loading, so that the count covers drawAll alone.
    m_device.clearEvents();
    m_scene.drawAll();
    EXPECT_EQ(m_device.count(RecordingDevice3D::Kind::Draw), 0);
}

TEST_F(SpriteFixture, LayerWithoutItsSpriteHasSizeZeroAndIsNeverDrawn) {
    // The scene still loads when a layer's sprite is not in the list; the layer merely has no
    // sprite, and its size is then 0 by 0.
    loadScene("m", {layerOf("l", "missing", {FlsAnimation::simple("INTRO", 5, {FlsKey::at(0)})})}, SpriteListWriter());
    ASSERT_TRUE(m_scene.isLoaded());
    SpriteLayer* l = m_scene.findLayer("l");
    EXPECT_EQ(l->sprite(), nullptr);
    EXPECT_EQ(l->spriteWidth(), 0);
    EXPECT_EQ(l->spriteHeight(), 0);
    m_device.clearEvents();
    m_scene.drawAll();
    EXPECT_EQ(m_device.count(RecordingDevice3D::Kind::Draw), 0);
}

TEST_F(SpriteFixture, MissingFilesLeaveTheSceneEmptyAndTheManagerClean) {
    // The image has to exist, so that the list below registers a real texture for the failed load
    // to remove.
    writeImage("x.tga", 8, 8);
    // No list: nothing is loaded.
    write("nolist.fls", SpriteSceneWriter::write(9, {layerOf("l", "x", {})}));
    m_scene.load("nolist.fls", false);
    EXPECT_FALSE(m_scene.isLoaded());
    // A list without its scene file: the list's resources go again.
    write("nofls.txt", SpriteListWriter().sprite("x", "x.tga", 0, 0, 8, 8).text());
    // The list is read before the scene file, so by the time the scene file turns out to be absent
    // there are already resources to take back.
    m_scene.load("nofls.fls", false);
    EXPECT_FALSE(m_scene.isLoaded());
    EXPECT_EQ(m_resources.find("x"), nullptr);
    EXPECT_EQ(m_resources.find("x.tga"), nullptr);
    // A scene without a resource manager loads nothing.
    SpriteScene bare;
    bare.load("nofls.fls", false);
    EXPECT_FALSE(bare.isLoaded());
}

TEST_F(SpriteFixture, DuplicateLayerNamesKeepEveryLayerAndFindTheFirst) {
    // Each layer gets its own x, 1, 2 or 3, so the state tells which of the layers a lookup
    // returned.
    FlsKey a = FlsKey::at(0, 1, 0), b = FlsKey::at(0, 2, 0), c = FlsKey::at(0, 3, 0);
    loadScene("d",
              {layerOf("same", "s", {FlsAnimation::simple("INTRO", 5, {a})}),
               layerOf("other", "s", {FlsAnimation::simple("INTRO", 5, {b})}),
               layerOf("same", "s", {FlsAnimation::simple("INTRO", 5, {c}), FlsAnimation::simple("INTRO", 9, {c})})},
              SpriteListWriter());
    ASSERT_TRUE(m_scene.isLoaded());
    EXPECT_EQ(m_scene.layerCount(), 3);
    // The index has one entry for each name, so three layers under two names give a count of 2.
    EXPECT_EQ(m_scene.layerIndex.count(), 2u);
    EXPECT_EQ(m_scene.findLayer("same")->state.x.raw, 1 << 16);
    // Every layer is walked: the third one also took its key.
    EXPECT_EQ(m_scene.layerAt(2)->state.x.raw, 3 << 16);
    // A repeated animation name keeps the first.
    EXPECT_EQ(m_scene.layerAt(2)->animationCount(), 1u);
    // The two animations named "INTRO" have lengths 5 and 9, so a length of 5 shows that the first
    // was kept.
    EXPECT_EQ(m_scene.layerAt(2)->findAnimation("INTRO")->length, 5);
    // A lookup by name cannot reach the third layer, but seekAll goes through the layers
    // themselves and moves it too.
    m_scene.seekAll(Fixed::fromInt(1));
    EXPECT_EQ(m_scene.layerAt(2)->state.time.raw, 1 << 16);
}

TEST_F(SpriteFixture, ReloadingReplacesTheLayersOfThePreviousFile) {
    loadScene("one", {layerOf("first", "s", {FlsAnimation::simple("INTRO", 5, {FlsKey::at(0)})})}, SpriteListWriter());
    // There is no unload between the two loads: the second load must drop the first scene's layers
    // itself, or "first" would still be found.
    loadScene("two", {layerOf("second", "s", {FlsAnimation::simple("INTRO", 5, {FlsKey::at(0)})})}, SpriteListWriter());
    EXPECT_EQ(m_scene.findLayer("first"), nullptr);
    EXPECT_NE(m_scene.findLayer("second"), nullptr);
    EXPECT_STREQ(m_scene.listName(), "two.txt");
}
