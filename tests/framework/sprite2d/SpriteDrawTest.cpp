/*
 * Draws sprite scenes on a recording device and checks the vertices, textures and render states of
 * the draws it noted. A typical test writes an image, loads layers together with a sprite list,
 * clears the recorded events so that loading does not count, draws, and reads the events back.
 * Several tests then change a layer's state directly and draw again without advancing the
 * animation. Drawing happens between begin2D and end2D: the outermost pair saves and restores the
 * device, while an inner begin2D returns false and leaves the mode alone.
 */
#include "SpriteTestSupport.h"

#include "framework/sprite2d/SpriteBatch.h"
#include "framework/texture/Sprite.h"
#include "framework/math/FixedMath.h"

namespace {

using Kind = RecordingDevice3D::Kind;

// With a single key there is nothing to interpolate, so the layer stands at (x, y) as soon as it
// is loaded.
FlsAnimation still(float x, float y) { return FlsAnimation::simple("INTRO", 10, {FlsKey::at(0, x, y)}); }

Vec2 uv(double u, double v) { return {fx(u), fx(v)}; }
Vec3 at(int x, int y) { return {Fixed::fromInt(x), Fixed::fromInt(y), Fixed{}}; }

}  // namespace

TEST_F(SpriteFixture, LayerDrawsOneTexturedFanWhereItsStateSays) {
    writeImage("atlas.tga", 32, 32);
    FlsLayer layer = layerOf("l", "piece", {still(10, 20)});
    loadScene("d", {layer}, SpriteListWriter().sprite("piece", "atlas.tga", 8, 0, 24, 8));
    ASSERT_TRUE(m_scene.isLoaded());
    m_device.clearEvents();
    m_scene.drawAll();
    ASSERT_EQ(m_device.count(Kind::Draw), 1);
    const RecordingDevice3D::Event* d = m_device.last(Kind::Draw);
    EXPECT_EQ(d->primitive, kPrimitiveTriangleFan);
    EXPECT_EQ(d->count, 4);
    EXPECT_FALSE(d->indexed);
    // The sprite covers (8, 0) to (24, 8) of the atlas, so the quad is 16 x 8 with its top-left
    // corner at the layer's (10, 20). Dividing the same rectangle by the 32-pixel atlas gives u
    // from 0.25 to 0.75 and v from 0 to 0.25. Corners run from top-left through top-right, the
    // order the fan needs.
    const std::vector<Vec3> corners = {at(10, 20), at(26, 20), at(26, 28), at(10, 28)};
    EXPECT_EQ(d->positions, corners);
    const std::vector<Vec2> coords = {uv(0.25, 0), uv(0.75, 0), uv(0.75, 0.25), uv(0.25, 0.25)};
    EXPECT_EQ(d->texCoords, coords);
    EXPECT_EQ(d->colours, std::vector<std::uint32_t>(4, 0xFFFFFFFFu));
    ASSERT_NE(d->texture, nullptr);
    EXPECT_EQ(d->texture, dynamic_cast<Sprite*>(m_resources.find("piece"))->texture());
    // Drawn in the 2D mode: pixel projection, no culling, no depth test.
    EXPECT_EQ(d->projection, projection2D());
    EXPECT_EQ(d->states[RenderState::kCulling], 16);
    EXPECT_EQ(d->states[RenderState::kDepthCompare], kCompareAlways);
    EXPECT_EQ(d->states[RenderState::kDepthWrites], 0);
    EXPECT_FALSE(isInside2D());
}

TEST_F(SpriteFixture, BlendModesSetTheirFactors) {
    writeImage("b.tga", 8, 8);
    struct Case {
        std::uint32_t mode;
        std::int32_t source, destination;
    };
    // Modes 3 and 4 share one pair of factors, and 5 and 6 share another. 0 and 7, on either side
    // of that range, both have to give the same ordinary pair.
    const Case cases[] = {{3, 9, 6}, {4, 9, 6}, {5, 5, 2}, {6, 5, 2}, {0, 5, 6}, {7, 5, 6}};
    for (const Case& c : cases) {
        FlsLayer layer = layerOf("l", "s", {still(0, 0)});
        layer.blendMode = c.mode;
        loadScene("bl", {layer}, SpriteListWriter().sprite("s", "b.tga", 0, 0, 8, 8));
        m_device.clearEvents();
        m_scene.drawAll();
        const RecordingDevice3D::Event* d = m_device.last(Kind::Draw);
        ASSERT_NE(d, nullptr) << c.mode;
        EXPECT_EQ(d->states[RenderState::kSourceBlend], c.source) << c.mode;
        EXPECT_EQ(d->states[RenderState::kDestinationBlend], c.destination) << c.mode;
    }
}

TEST_F(SpriteFixture, QuadScalesAboutTheCentreAndTurnsAboutCentreThenPivot) {
    writeImage("q.tga", 16, 16);
    FlsKey k = FlsKey::at(0, 10, 10);
    k.scaleX = 2;
    k.scaleY = 0.5f;
    loadScene("q", {layerOf("l", "s", {FlsAnimation::simple("INTRO", 5, {k})})},
              SpriteListWriter().sprite("s", "q.tga", 0, 0, 8, 4));
    SpriteLayer* l = m_scene.findLayer("l");
    Vec3 c[4];
    // Null makes the quad from the layer's own state, here the loaded key. The later calls pass a
    // changed copy, so l->state stays as it was.
    l->buildQuad(nullptr, c);
    // 8 x 4 at (10, 10), centre (14, 12): twice as wide, half as high.
    EXPECT_EQ(c[0], at(6, 11));
    // Half the width, 4, doubles to 8, giving x from 14 - 8 = 6 to 14 + 8 = 22. Half the height,
    // 2, shrinks to 1, giving y from 11 to 13.
    EXPECT_EQ(c[2], at(22, 13));

    SpriteKeyframe turned = l->state;
    turned.scaleX = kFixedOne;
    turned.scaleY = kFixedOne;
    turned.centreRotation = Fixed::fromRaw(102944);   // pi / 2
    l->buildQuad(&turned, c);
    // A quarter turn by -pi/2 about (14, 12): the top-left (10, 10) goes to (12, 16).
    EXPECT_NEAR(c[0].x.raw, 12 << 16, 8);
    // Seen from the centre the corner is at (-4, -2); the turn takes it to (-2, 4), which is (12,
    // 16) on screen. The tolerance of 8 raw units allows for fixed-point sine and cosine.
    EXPECT_NEAR(c[0].y.raw, 16 << 16, 8);
    // Cleared so that only the turn about the pivot acts: half a turn about (0, 0) takes (10, 10)
    // to (-10, -10).
    turned.centreRotation = Fixed{};
    turned.pivotRotation = Fixed::fromRaw(205887);   // pi about the pivot (0, 0)
    l->buildQuad(&turned, c);
    EXPECT_NEAR(c[0].x.raw, -(10 << 16), 8);
    EXPECT_NEAR(c[0].y.raw, -(10 << 16), 8);
}

TEST_F(SpriteFixture, TextureCoordinatesStopAtTheEdgeAndMissingTexturesDrawUntextured) {
    writeImage("e.tga", 16, 16);
    write("broken.pcx", "nothing");
    loadScene("e", {layerOf("past", "p", {still(0, 0)}), layerOf("bare", "b", {still(0, 0)})},
              SpriteListWriter().sprite("p", "e.tga", 8, 8, 24, 40).sprite("b", "broken.tga", 0, 0, 4, 4));
    m_device.clearEvents();
    m_scene.drawAll();
    const auto draws = m_device.ofKind(Kind::Draw);
    ASSERT_EQ(draws.size(), 2u);
    // The rectangle (8, 8) to (24, 40) runs past the 16 x 16 image. Its far edges would be 24 / 16
    // = 1.5 and 40 / 16 = 2.5, and both stop at 1.
    const std::vector<Vec2> clamped = {uv(0.5, 0.5), uv(1, 0.5), uv(1, 1), uv(0.5, 1)};
    EXPECT_EQ(draws[0]->texCoords, clamped);
    // Layers draw in list order, so the second draw is the one without a texture. It still
    // happens, with all its coordinates zero.
    EXPECT_EQ(draws[1]->texture, nullptr);
    EXPECT_EQ(draws[1]->texCoords, std::vector<Vec2>(4, Vec2{}));
}

TEST_F(SpriteFixture, AFrameSpriteNameOverThirtyOneCharactersIsNoSprite) {
    // A 30-character base: frame 1 makes 31 characters, the most a name may have; frame 12 makes
    // 32, which cut to 31 would be frame 1's sprite.
    const std::string base = "abcdefghijklmnopqrstuvwxyz0123";
    writeImage("g.tga", 16, 8);
    FlsKey k = FlsKey::at(0, 0, 0);
    loadScene("g", {layerOf("l", base, {FlsAnimation::simple("INTRO", 5, {k})})},
              SpriteListWriter().sprite(base, "g.tga", 0, 0, 8, 8).sprite(base + "1", "g.tga", 8, 0, 16, 8));
    SpriteLayer* l = m_scene.findLayer("l");
    ASSERT_NE(l, nullptr);
    struct Case { std::int32_t frame; bool drawn; };
    // Frame 0 uses the base name with no number. Frames 10 and 123 would also match frame 1's
    // sprite if their names were cut to 31 characters. Drawable frames stand between the refused
    // ones, so a miss must not stick to the layer.
    const Case cases[] = {{1, true}, {12, false}, {0, true}, {10, false}, {123, false}};
    for (const Case& c : cases) {
        l->state.frame = c.frame;
        m_device.clearEvents();
        m_scene.drawAll();
        EXPECT_EQ(m_device.count(Kind::Draw), c.drawn ? 1 : 0) << "frame " << c.frame;
        EXPECT_EQ(l->selectSprite(c.frame) != nullptr, c.drawn) << "frame " << c.frame;
    }
}

TEST_F(SpriteFixture, FramesPickNumberedSpritesAndTrailsDrawBeforeTheState) {
    writeImage("f.tga", 32, 8);
    FlsKey k = FlsKey::at(0, 0, 0);
    loadScene("f", {layerOf("l", "digit", {FlsAnimation::simple("INTRO", 5, {k})})},
              SpriteListWriter().sprite("digit", "f.tga", 0, 0, 8, 8).sprite("digit3", "f.tga", 24, 0, 32, 8));
    SpriteLayer* l = m_scene.findLayer("l");
    // The frame number is appended to the base name, giving digit3. Its rectangle starts at x = 24
    // of 32, hence the u of 0.75 below.
    l->state.frame = 3;
    m_device.clearEvents();
    m_scene.drawAll();
    ASSERT_EQ(m_device.count(Kind::Draw), 1);
    EXPECT_EQ(m_device.last(Kind::Draw)->texCoords[0], uv(0.75, 0));
    EXPECT_EQ(l->spriteFrame, 3);
    l->state.frame = 4;   // no such sprite: nothing drawn
    m_device.clearEvents();
    m_scene.drawAll();
    EXPECT_EQ(m_device.count(Kind::Draw), 0);

    // Has to name an existing sprite again before the state is copied into the trail.
    l->state.frame = 0;
    // Only this trail slot is filled. The single draw that follows also shows that slots left at
    // their defaults draw nothing.
    l->trails[2] = l->state;
    l->trails[2].x = Fixed::fromInt(50);
    l->visible = 0;   // trails still draw while the layer is hidden
    m_device.clearEvents();
    m_scene.drawAll();
    ASSERT_EQ(m_device.count(Kind::Draw), 1);
    EXPECT_EQ(m_device.last(Kind::Draw)->positions[0], at(50, 0));
    l->visible = 1;
    m_device.clearEvents();
    m_scene.drawAll();
    const auto draws = m_device.ofKind(Kind::Draw);
    ASSERT_EQ(draws.size(), 2u);
    // The trail comes first: with no depth test, whatever is drawn later covers what is already
    // there, so the current state ends up on top.
    EXPECT_EQ(draws[0]->positions[0], at(50, 0));
    EXPECT_EQ(draws[1]->positions[0], at(0, 0));
}

TEST_F(SpriteFixture, Begin2DSavesAndEnd2DRestoresTheDevice) {
    // None of the three matrices equals the one the 2D mode sets, so a matrix that is not put back
    // would be noticed.
    const Matrix4 world = FixedMath::matrixTranslation({Fixed::fromInt(1), Fixed::fromInt(2), Fixed::fromInt(3)});
    const Matrix4 view = FixedMath::matrixScaling({Fixed::fromInt(2), Fixed::fromInt(2), Fixed::fromInt(2)});
    const Matrix4 projection = FixedMath::perspective(Fixed::fromInt(240), Fixed::fromInt(320), kPiOver4, kFixedOne,
                                                      Fixed::fromInt(100));
    m_device.setMatrix(kMatrixWorld, world);
    m_device.setMatrix(kMatrixView, view);
    m_device.setMatrix(kMatrixProjection, projection);
    const int ids[] = {3, 4, 5, 6, 15, 13, 9};
    // Each value differs from its counterpart in inside below. A state that begin2D fails to set,
    // or end2D fails to restore, therefore cannot pass by chance.
    const std::int32_t values[] = {8, 0, 2, 1, 1, 4, 7};
    for (int i = 0; i < 7; ++i) m_device.setRenderState(ids[i], values[i]);
    // The alpha reference goes through the fixed-point setter, so it is checked apart from the
    // seven integer states: 0x8000 is 0.5, against 0 inside the 2D mode.
    m_device.setRenderStateFixed(RenderState::kAlphaReference, Fixed::fromRaw(0x8000));

    ASSERT_TRUE(begin2D());
    EXPECT_TRUE(isInside2D());
    const std::int32_t inside[] = {16, 1, 5, 6, 0, 0, 1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(m_device.renderState(ids[i]), inside[i]) << ids[i];
    EXPECT_EQ(m_device.renderStateFixed(RenderState::kAlphaReference).raw, 0);
    EXPECT_EQ(m_device.matrix(kMatrixWorld), Matrix4::identity());
    EXPECT_EQ(m_device.matrix(kMatrixView), Matrix4::identity());
    EXPECT_EQ(m_device.matrix(kMatrixProjection), projection2D());

    // An inner bracket leaves the mode to its owner.
    EXPECT_FALSE(begin2D());
    m_scene.drawAll();
    EXPECT_TRUE(isInside2D());

    end2D();
    EXPECT_FALSE(isInside2D());
    for (int i = 0; i < 7; ++i) EXPECT_EQ(m_device.renderState(ids[i]), values[i]) << ids[i];
    EXPECT_EQ(m_device.renderStateFixed(RenderState::kAlphaReference).raw, 0x8000);
    EXPECT_EQ(m_device.matrix(kMatrixWorld), world);
    EXPECT_EQ(m_device.matrix(kMatrixView), view);
    EXPECT_EQ(m_device.matrix(kMatrixProjection), projection);
    m_device.clearEvents();
    end2D();   // outside: nothing
    EXPECT_TRUE(m_device.events.empty());

    // begin2D also returns false when there is no current device, so false alone does not mean
    // that the 2D mode is on; isInside2D tells the two cases apart.
    Device3D::setCurrent(nullptr);
    EXPECT_FALSE(begin2D());
}

TEST_F(SpriteFixture, ProjectionMapsScreenPixels) {
    const Matrix4 p = projection2D();
    const Vec4 topLeft = FixedMath::transformVec4(p, {Fixed{}, Fixed{}, Fixed{}, kFixedOne});
    const Vec4 bottomRight = FixedMath::transformVec4(p, {Fixed::fromInt(320), Fixed::fromInt(240), Fixed{}, kFixedOne});
    // 2 / 320 has little precision in 16.16: the far edges are within a fraction of a pixel.
    EXPECT_NEAR(topLeft.x.raw, -0x10000, 256);
    // Screen y grows downwards while clip-space y grows upwards, so the top edge maps to +1 and
    // the bottom edge to -1.
    EXPECT_NEAR(topLeft.y.raw, 0x10000, 256);
    // 2 / 320 is 409.6 raw units. Kept as 409 it adds up to 130880 across 320 pixels instead of
    // 131072, 192 units short and within the 256 allowed.
    EXPECT_NEAR(bottomRight.x.raw, 0x10000, 256);
    EXPECT_NEAR(bottomRight.y.raw, -0x10000, 256);
}

TEST_F(SpriteFixture, DrawUpToDrawsEveryLayerOncePerFrame) {
    writeImage("u.tga", 8, 8);
    loadScene("u", {layerOf("a", "s", {still(0, 0)}), layerOf("b", "s", {still(1, 0)}), layerOf("c", "s", {still(2, 0)})},
              SpriteListWriter().sprite("s", "u.tga", 0, 0, 8, 8));
    // Each layer stands at its own x, so the whole part of the first corner tells which layer was
    // drawn. Clearing the events makes every call report only the draws since the last one.
    auto drawnXs = [this] {
        std::vector<int> xs;
        for (const auto* d : m_device.ofKind(Kind::Draw)) xs.push_back(d->positions[0].x.raw >> 16);
        m_device.clearEvents();
        return xs;
    };
    m_device.clearEvents();
    // Drawing up to "b" includes b and remembers the place; null draws what is left and ends the
    // frame. The second pass shows that the next frame starts again from the first layer.
    for (int frame = 0; frame < 2; ++frame) {
        m_scene.drawUpTo("b");
        EXPECT_EQ(drawnXs(), (std::vector<int>{0, 1})) << frame;
        m_scene.drawUpTo(nullptr);
        EXPECT_EQ(drawnXs(), (std::vector<int>{2})) << frame;
    }
    // A name that matches no layer never stops the drawing, so all three layers appear.
    m_scene.drawUpTo("unknown");
    EXPECT_EQ(drawnXs(), (std::vector<int>{0, 1, 2}));
}

TEST_F(SpriteFixture, BatchesGroupRunsAndDrawIndexedQuads) {
    writeImage("one.tga", 16, 16);
    writeImage("two.tga", 16, 16);
    FlsLayer additive = layerOf("d", "p", {still(30, 0)});
    additive.blendMode = 5;
    loadScene("bt",
              {layerOf("a", "p", {still(0, 0)}), layerOf("b", "q", {still(10, 0)}), layerOf("c", "r", {still(20, 0)}),
               additive},
              SpriteListWriter().sprite("p", "one.tga", 0, 0, 8, 8).sprite("q", "one.tga", 8, 0, 16, 8).sprite("r", "two.tga", 0, 0, 4, 4),
              true);
    ASSERT_TRUE(m_scene.isLoaded());
    ASSERT_EQ(m_scene.batchCount(), 3);   // a-b on one.tga, c on two.tga, d by its blend mode
    // A batch is a run of neighbouring layers, and endLayer is one past its last: 0 and 2 mean
    // layers a and b. d uses one.tga as well, but drawing it with them would put it ahead of c.
    EXPECT_EQ(m_scene.batchAt(0)->firstLayer, 0);
    EXPECT_EQ(m_scene.batchAt(0)->endLayer, 2);
    EXPECT_EQ(m_scene.batchAt(2)->blendMode, 5u);

    m_device.clearEvents();
    m_scene.drawAll();
    const auto draws = m_device.ofKind(Kind::Draw);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0]->primitive, kPrimitiveTriangleList);
    // Two quads of two triangles each make 12 indices over 8 vertices. The second quad's indices
    // start at 4.
    EXPECT_EQ(draws[0]->count, 12);
    EXPECT_EQ(draws[0]->indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    ASSERT_EQ(draws[0]->positions.size(), 8u);
    EXPECT_EQ(draws[0]->positions[4], at(10, 0));
    // Vertex 4 is the top-left corner of b, whose sprite starts at x = 8 of 16.
    EXPECT_EQ(draws[0]->texCoords[4], uv(0.5, 0));
    EXPECT_EQ(draws[2]->states[RenderState::kDestinationBlend], kBlendOne);

    // A hidden layer of a drawn batch goes transparent; batches with nothing showing are skipped.
    m_scene.findLayer("b")->visible = 0;
    // Zero alpha counts as not showing just as a cleared visible flag does, so c's batch is
    // skipped although c itself is not hidden.
    m_scene.findLayer("c")->state.alpha = Fixed{};
    m_scene.findLayer("d")->visible = 0;
    m_device.clearEvents();
    m_scene.drawAll();
    ASSERT_EQ(m_device.count(Kind::Draw), 1);
    // Alpha is the top byte. b keeps its place in the batch as vertices 4 to 7, now with alpha 0,
    // while a's vertices stay opaque.
    EXPECT_EQ(m_device.last(Kind::Draw)->colours[4] >> 24, 0u);
    EXPECT_EQ(m_device.last(Kind::Draw)->colours[0] >> 24, 0xFFu);
    // With both of its layers hidden the first batch has nothing left to show and is skipped too.
    m_scene.findLayer("a")->visible = 0;
    m_device.clearEvents();
    m_scene.drawAll();
    EXPECT_EQ(m_device.count(Kind::Draw), 0);
}

TEST_F(SpriteFixture, ALayerWithoutBuffersNeverDraws) {
    writeImage("n.tga", 8, 8);
    loadScene("n", {layerOf("l", "s", {still(0, 0)})}, SpriteListWriter().sprite("s", "n.tga", 0, 0, 8, 8));
    SpriteLayer* l = m_scene.findLayer("l");
    // Releasing the buffer after loading leaves the sprite and the state usable, so the missing
    // buffer alone must stop the draw.
    l->vertexBuffer().release();
    m_device.clearEvents();
    m_scene.drawAll();
    EXPECT_EQ(m_device.count(Kind::Draw), 0);
    // The 2D mode has to be closed again even when no layer was drawn.
    EXPECT_FALSE(isInside2D());
}
