/*
 * Checks how live particles become drawn output: first the colour, opacity and scale that
 * particleLook works out from a definition and a life value, then the sprites and textured quads
 * that draw sends to a recording layer and device. An emitter is started on a definition,
 * triggered at a place and updated so that a particle is born; until then draw returns false.
 * beginDraw and endDraw go around the drawing and keep the device's states between them. The
 * recorded events are what the expectations read, so earlier ones are cleared where they would be
 * counted too.
 */
#include "framework/particles/ParticleEmitter.h"

#include <gtest/gtest.h>

#include "platform/VertexBuffer.h"
#include "platform/DeviceTexture.h"
#include "framework/math/FixedMath.h"
#include "platform/Sprite2D.h"
#include "platform/Surface.h"
#include "testing/RecordingDevice3D.h"
#include "testing/RecordingGraphics2D.h"
#include "tests/framework/particles/ParticleTestSupport.h"

namespace {

using ParticleDrawTest = ParticleTest;

std::uint8_t newestState(const ParticleEmitter& e) {
    // The slot before nextSlot holds the latest birth. Adding ringSize before the modulo keeps the
    // value from going negative: with 8 slots and nextSlot 0, (0 + 8 - 1) % 8 gives slot 7.
    return e.particle((e.nextSlot() + e.ringSize() - 1) % e.ringSize())->state;
}

// Colour and scale move in a straight line from start to end as life falls, and opacity is life
// itself. At life 0.75 a quarter of the way is done: red is 0.75 x 255 = 191.25, cut to 191, and
// scale x is 1 + 0.25 x 2 = 1.5.
TEST_F(ParticleDrawTest, LookFollowsTheAge) {
    NxpData d;
    d.lifeSteps = 4;
    d.colourStart[0] = 1.0f, d.colourStart[1] = 0.5f, d.colourStart[2] = 0.0f;
    d.colourEnd[0] = 0.0f, d.colourEnd[1] = 0.5f, d.colourEnd[2] = 1.0f;
    d.startScale[0] = 1.0f, d.startScale[1] = 2.0f;
    d.endScale[0] = 3.0f, d.endScale[1] = 0.0f;
    const ParticleDef& def = define(d);
    struct Case { double life; std::uint8_t r, g, b, a; double sx, sy; };
    // Life 1.0 down to 0 over the four steps of a particle's life.
    const Case cases[] = {
        {1.0, 255, 127, 0, 255, 1.0, 2.0},
        {0.75, 191, 127, 63, 191, 1.5, 1.5},
        {0.5, 127, 127, 127, 127, 2.0, 1.0},
        {0.25, 63, 127, 191, 63, 2.5, 0.5},
        {0.0, 0, 127, 255, 0, 3.0, 0.0},
    };
    for (const Case& c : cases) {
        Particle p;
        p.state = 0;
        p.life = fx(c.life);
        const ParticleLook look = particleLook(def, p);
        EXPECT_EQ(look.red, c.r) << c.life;
        EXPECT_EQ(look.green, c.g) << c.life;
        EXPECT_EQ(look.blue, c.b) << c.life;
        EXPECT_EQ(look.alpha, c.a) << c.life;
        EXPECT_EQ(look.scaleX, fx(c.sx)) << c.life;
        EXPECT_EQ(look.scaleY, fx(c.sy)) << c.life;
    }
}

TEST_F(ParticleDrawTest, LookClampsChannelsAndOpacity) {
    NxpData d;
    d.lifeStart = 2.0f;   // opacity above 1.0 at birth
    d.lifeEnd = -1.0f;    // and below 0 at death
    // 300 x 255 is 76500, more than the 32767 a 16.16 number can reach, so the channel has to be
    // limited before that product is formed. The other values only leave the range of a byte.
    d.colourStart[0] = 4.0f, d.colourStart[1] = -0.5f, d.colourStart[2] = 300.0f;
    d.colourEnd[0] = -4.0f, d.colourEnd[1] = 1.5f, d.colourEnd[2] = -300.0f;
    const ParticleDef& def = define(d);
    // Life 2.0 is the start of this definition's range, so the look takes the start colours; at
    // -1.0 it takes the end colours.
    Particle born;
    born.life = fx(2.0);
    const ParticleLook first = particleLook(def, born);
    EXPECT_EQ(first.alpha, 255);
    EXPECT_EQ(first.red, 255);
    EXPECT_EQ(first.green, 0);
    EXPECT_EQ(first.blue, 255) << "no wrap of 300 x 255";
    Particle dying;
    dying.life = fx(-1.0);
    const ParticleLook last = particleLook(def, dying);
    EXPECT_EQ(last.alpha, 0);
    EXPECT_EQ(last.red, 0);
    EXPECT_EQ(last.green, 255);
    EXPECT_EQ(last.blue, 0);
}

// Each value set first differs from the one the state has while drawing, so a state that endDraw
// left alone would show. Culling, for instance, goes from 8 to 16 and back to 8.
TEST_F(ParticleDrawTest, DrawingStatesAreKeptAndPutBack) {
    RecordingDevice3D device;
    device.setRenderState(RenderState::kCulling, 8);
    device.setRenderState(RenderState::kBlending, 0);
    device.setRenderState(RenderState::kSourceBlend, 3);
    device.setRenderState(RenderState::kDestinationBlend, 4);
    device.setRenderState(RenderState::kPerspectiveHint, 1);
    device.setRenderState(0, 7);
    device.setRenderState(RenderState::kLighting, 1);
    device.setRenderState(RenderState::kDepthWrites, 1);
    device.setRenderStateFixed(RenderState::kOpacity, fx(0.5));
    VertexBuffer vb;
    ASSERT_TRUE(vb.allocate(3, kVertexPositions));
    IndexBuffer ib;
    ASSERT_TRUE(ib.allocate(3));
    device.setVertexBuffer(&vb);
    device.setIndexBuffer(&ib);
    // This world matrix moves by 5 along x, so finding the identity later proves that beginDraw
    // replaced it.
    Matrix4 moved = Matrix4::identity();
    moved.at(3, 0) = fx(5);
    device.setMatrix(kMatrixWorld, moved);

    // The call needs no emitter object, so the saved values belong to none, and endDraw finds them
    // again when given just the device.
    ParticleEmitter::beginDraw(&device);
    EXPECT_EQ(device.renderState(RenderState::kCulling), 16);
    EXPECT_EQ(device.renderState(RenderState::kBlending), 1);
    EXPECT_EQ(device.renderState(RenderState::kPerspectiveHint), 0);
    EXPECT_EQ(device.renderState(0), 1);
    EXPECT_EQ(device.renderState(RenderState::kLighting), 0);
    EXPECT_EQ(device.renderState(RenderState::kDepthWrites), 0);
    EXPECT_EQ(device.matrix(kMatrixWorld), Matrix4::identity());
    // What drawing changes in between.
    device.setRenderState(RenderState::kSourceBlend, 5);
    device.setRenderState(RenderState::kDestinationBlend, 2);
    device.setRenderStateFixed(RenderState::kOpacity, kFixedOne);
    device.setVertexBuffer(nullptr);
    device.setIndexBuffer(nullptr);
    // Both blend factors, the opacity and both buffers were changed after beginDraw, so they come
    // back right only from saved values and not from fixed defaults.
    ParticleEmitter::endDraw(&device);

    EXPECT_EQ(device.renderState(RenderState::kCulling), 8);
    EXPECT_EQ(device.renderState(RenderState::kBlending), 0);
    EXPECT_EQ(device.renderState(RenderState::kSourceBlend), 3);
    EXPECT_EQ(device.renderState(RenderState::kDestinationBlend), 4);
    EXPECT_EQ(device.renderState(RenderState::kPerspectiveHint), 1);
    EXPECT_EQ(device.renderState(0), 7);
    EXPECT_EQ(device.renderState(RenderState::kLighting), 1);
    EXPECT_EQ(device.renderState(RenderState::kDepthWrites), 1);
    EXPECT_EQ(device.renderStateFixed(RenderState::kOpacity), fx(0.5));
    EXPECT_EQ(device.vertexBuffer(), &vb);
    EXPECT_EQ(device.indexBuffer(), &ib);
    EXPECT_EQ(device.matrix(kMatrixWorld), Matrix4::identity()) << "the world matrix is not put back";

    // An end without a begin has nothing to put back.
    device.setRenderState(RenderState::kCulling, 16);
    // The earlier endDraw used up the saved values. Were they still held, this second call would
    // turn culling back to 8.
    ParticleEmitter::endDraw(&device);
    EXPECT_EQ(device.renderState(RenderState::kCulling), 16);
    // Both calls must accept a null device and return without touching it.
    ParticleEmitter::beginDraw(nullptr);
    ParticleEmitter::endDraw(nullptr);
}

}  // namespace

namespace {

// A 2D layer that records, a sprite per picture, and a 3D device for the blend states.
class ParticleSpriteTest : public ParticleTest {
protected:
    // Keeps ownership in m_sprites, so a test may use the plain pointer for as long as the fixture
    // lives. The check is EXPECT because ASSERT leaves the function without a value, which does
    // not compile in one that returns a result.
    Sprite2D* makeSprite() {
        Sprite2D* sprite = layer.createSprite(Surface::create(4, 4, 0), 0x2C5A);
        EXPECT_NE(sprite, nullptr);
        m_sprites.emplace_back(sprite);
        return sprite;
    }
    // Gives pointers to the draws recorded up to this call, so ask again after each draw or
    // events.clear().
    std::vector<const RecordingGraphics2D::Event*> spriteDraws() const {
        return layer.ofKind(RecordingGraphics2D::Kind::Sprite);
    }

    RecordingDevice3D device;
    RecordingGraphics2D layer;

private:
    // Declared after the layer and therefore destroyed before it, since members go in reverse
    // order and the layer made these sprites.
    std::vector<std::unique_ptr<Sprite2D>> m_sprites;
};

// Follows one particle through its four steps. The first update both creates and moves it, so
// frame 0 already shows life 0.75 and x = 110. The last frame, at life 0, is still drawn, with
// alpha 0.
TEST_F(ParticleSpriteTest, SpritesTakeTheParticlesTransformColourAndLife) {
    Sprite2D* spark = makeSprite();
    art.sprites = {{"spark.png", spark}};
    NxpData d;
    d.images2D = 1;
    d.lifeSteps = 4;
    d.emissionSteps = 1;
    d.velocity[0] = 10.0f, d.velocity[1] = 5.0f;
    d.spinRate = 0.5f;
    d.colourStart[0] = 1.0f, d.colourStart[1] = 0.0f, d.colourStart[2] = 0.5f;
    d.colourEnd[0] = 1.0f, d.colourEnd[1] = 1.0f, d.colourEnd[2] = 0.5f;
    d.startScale[0] = 2.0f, d.startScale[1] = 1.0f;
    d.endScale[0] = 2.0f, d.endScale[1] = 1.0f;
    d.blendMode = 16;
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    ASSERT_TRUE(e.trigger(Vec3{fx(100), fx(50), fx(0)}));
    const std::int32_t wantAlpha[] = {191, 127, 63, 0};
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(e.update(Vec3{fx(100), fx(50), fx(0)}));
        // Without this the count below would include the sprites of earlier frames.
        layer.events.clear();
        ParticleEmitter::beginDraw(&device);
        // A size scale of 3 would make the sprite 6 by 3 if it were applied; it keeps the
        // definition's own 2 by 1.
        ASSERT_TRUE(e.draw(&device, fx(3)));
        ParticleEmitter::endDraw(&device);
        const auto draws = spriteDraws();
        ASSERT_EQ(draws.size(), 1u) << frame;
        const RecordingGraphics2D::Event& s = *draws[0];
        EXPECT_EQ(s.sprite, spark);
        EXPECT_EQ(s.alpha, wantAlpha[frame]) << frame;
        EXPECT_EQ(s.x, fx(100 + 10 * (frame + 1))) << "moved in its birth update too";
        EXPECT_EQ(s.y, fx(50 + 5 * (frame + 1)));
        EXPECT_EQ(s.angle, fx(0.5 * (frame + 1)));
        EXPECT_EQ(s.scaleX, fx(2)) << "the size scale is not applied to sprites";
        EXPECT_EQ(s.scaleY, fx(1));
        // Integer division cuts as the look does: 63, 127, 191, 255. Red stays at 1.0 and blue at
        // 0.5, which is 0x7F. The top byte stays 0xFF because the fade travels in the event's
        // alpha instead.
        const std::uint32_t green = (frame + 1) * 255 / 4;
        EXPECT_EQ(s.colour, 0xFF000000u | 0xFF0000u | green << 8 | 0x7Fu) << frame;
        EXPECT_EQ(s.blendOp, kSpriteBlendAddAlpha);
    }
    // The particle at life 0 is removed in this fifth update, which still returns true; the draw
    // after it finds the ring empty.
    EXPECT_TRUE(e.update(Vec3{}));
    EXPECT_FALSE(e.draw(&device, kFixedOne)) << "nothing left";
}

// One mode sets two things, the sprite operation and the device's destination factor, and they do
// not map one to one: modes 4 and 8 share the factor but differ in the operation.
TEST_F(ParticleSpriteTest, BlendModesPickTheSpriteOperationAndTheDeviceStates) {
    art.sprites = {{"spark.png", makeSprite()}};
    struct Case { std::uint32_t mode; std::int32_t op; std::int32_t destination; };
    const Case cases[] = {
        {1, kSpriteBlendCopy, kBlendZero}, {4, kSpriteBlendAlpha, kBlendInverseSourceAlpha},
        {16, kSpriteBlendAddAlpha, kBlendOne}, {8, kSpriteBlendAdd, kBlendInverseSourceAlpha},
    };
    for (const Case& c : cases) {
        NxpData d;
        d.images2D = 1;
        d.blendMode = c.mode;
        ParticleEmitter e;
        ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
        ASSERT_TRUE(e.trigger(Vec3{}));
        e.update(Vec3{});
        layer.events.clear();
        // There is no beginDraw here, because draw sets the factor itself. Resetting it keeps the
        // result of one case from passing for that of the next.
        device.setRenderState(RenderState::kDestinationBlend, 0);
        ASSERT_TRUE(e.draw(&device, kFixedOne));
        ASSERT_EQ(spriteDraws().size(), 1u);
        EXPECT_EQ(spriteDraws()[0]->blendOp, c.op) << "mode " << c.mode;
        EXPECT_EQ(device.renderState(RenderState::kDestinationBlend), c.destination) << "mode " << c.mode;
    }
}

// A particle's state is the index of its picture, here 0 for good.png and 1 for bad.png. A
// particle whose picture has no sprite stays alive and keeps its slot; it is just not drawn.
TEST_F(ParticleSpriteTest, ImagesWithoutSpritesAreSkipped) {
    Sprite2D* good = makeSprite();
    art.sprites = {{"good.png", good}};   // "bad.png" gets a picture without a sprite
    NxpData d;
    d.images2D = 1;
    d.period = 1;
    d.textureNames = {"good.png", "bad.png"};
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    EXPECT_EQ(art.madeAs2D, (std::vector<bool>{true, true}));
    ASSERT_TRUE(e.trigger(Vec3{}));
    int withGood = 0;
    for (int i = 0; i < 20; ++i) {
        e.update(Vec3{});
        if (newestState(e) == 0) ++withGood;
    }
    ASSERT_GT(withGood, 0);
    ASSERT_LT(withGood, 20) << "both pictures were drawn from";
    layer.events.clear();
    ASSERT_TRUE(e.draw(&device, kFixedOne));
    const auto draws = spriteDraws();
    int liveWithGood = 0;
    // The live range runs from oldestSlot up to but not including nextSlot and wraps at the end of
    // the ring; equal slots mean an empty ring.
    for (std::int32_t slot = e.oldestSlot(); slot != e.nextSlot(); slot = (slot + 1) % e.ringSize())
        if (e.particle(slot)->state == 0) ++liveWithGood;
    EXPECT_EQ(static_cast<int>(draws.size()), liveWithGood);
    for (const auto* s : draws) EXPECT_EQ(s->sprite, good);
}

// The device is required even though sprites go to the 2D layer, so a live particle with a null
// device draws nothing.
TEST_F(ParticleSpriteTest, NothingToDrawWithoutDeviceOrWhenIdle) {
    art.sprites = {{"spark.png", makeSprite()}};
    NxpData d;
    d.images2D = 1;
    ParticleEmitter e;
    EXPECT_FALSE(e.draw(&device, kFixedOne)) << "not started";
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    EXPECT_FALSE(e.draw(&device, kFixedOne)) << "idle";
    ASSERT_TRUE(e.trigger(Vec3{}));
    e.update(Vec3{});
    EXPECT_FALSE(e.draw(nullptr, kFixedOne));
    EXPECT_TRUE(spriteDraws().empty());
}

}  // namespace

namespace {

// 3D particles on the recording device, with device textures made from plain surfaces.
class ParticleQuadTest : public ParticleTest {
protected:
    // The surface is needed only while the texture is made from it, so it is deleted here. The
    // texture stays with the fixture until TearDown.
    DeviceTexture* makeTexture(int width, int height) {
        Surface* surface = Surface::create(width, height, 0);
        DeviceTexture* texture = device.textureFromSurface(surface, 0);
        delete surface;
        EXPECT_NE(texture, nullptr);
        m_textures.push_back(texture);
        return texture;
    }
    // Runs after the test body's own emitters are gone and while the device member still exists,
    // so the textures outlive their users but not their device.
    void TearDown() override {
        for (DeviceTexture* t : m_textures) DeviceTexture::destroy(t);
        ParticleTest::TearDown();
    }
    std::vector<const RecordingDevice3D::Event*> draws() const { return device.ofKind(RecordingDevice3D::Kind::Draw); }

    RecordingDevice3D device;

private:
    std::vector<DeviceTexture*> m_textures;
};

// Needs exactly four corners, since the sum is divided by 4. The corners lie evenly around the
// particle, so their mean is its position.
Vec3 centreOf(const RecordingDevice3D::Event& draw) {
    Vec3 sum;
    for (const Vec3& p : draw.positions) sum = sum + p;
    return Vec3{sum.x.divInt(4), sum.y.divInt(4), sum.z.divInt(4)};
}

TEST_F(ParticleQuadTest, QuadsFaceTheCameraAtTheTexturesSizeTimesScale) {
    art.textures = {{"spark.png", makeTexture(8, 4)}};
    NxpData d = ParticleTest::still();
    d.emissionSteps = 1;
    d.startScale[0] = d.endScale[0] = 1.5f;
    d.startScale[1] = d.endScale[1] = 0.5f;
    d.colourStart[0] = d.colourEnd[0] = 1.0f;
    d.colourStart[1] = d.colourEnd[1] = 0.5f;
    d.colourStart[2] = d.colourEnd[2] = 0.0f;
    d.lifeSteps = 4;
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    const Vec3 at{fx(1), fx(2), fx(3)};
    ASSERT_TRUE(e.trigger(at));
    ASSERT_TRUE(e.update(at));

    // A camera turned about y: the quad spans its right and up axes, whatever they are.
    const Matrix4 view = FixedMath::matrixRotationY(fx(0.7));
    device.setMatrix(kMatrixView, view);
    // The first two columns of the view rotation are the camera's right and up axes in world
    // space, and draw must read the same matrix from the device.
    const Vec3 right{view.m[0], view.m[4], view.m[8]};
    const Vec3 up{view.m[1], view.m[5], view.m[9]};
    ParticleEmitter::beginDraw(&device);
    ASSERT_TRUE(e.draw(&device, fx(2)));
    ParticleEmitter::endDraw(&device);

    const auto quads = draws();
    ASSERT_EQ(quads.size(), 1u);
    const RecordingDevice3D::Event& q = *quads[0];
    ASSERT_EQ(q.positions.size(), 4u);
    EXPECT_TRUE(near3(centreOf(q), 1, 2, 3, 0.001));
    // 8 x 1.5 x 2 = 24 wide, 4 x 0.5 x 2 = 4 high: the top left corner is 12 left, 2 up.
    const Vec3 corner = q.positions[0] - centreOf(q);
    const Vec3 want = right.scale(fx(-12)) + up.scale(fx(2));
    EXPECT_TRUE(near3(corner, dbl(want.x), dbl(want.y), dbl(want.z), 0.01));
    EXPECT_EQ(q.colours[0], 0xBFFF7F00u) << "alpha 191 after the birth update, then red, green, blue";
    EXPECT_EQ(q.texCoords[0], Vec2{});
    EXPECT_EQ(q.texCoords[2], (Vec2{kFixedOne, kFixedOne}));
    // Read from the states stored with the draw event, because endDraw has already put the
    // device's own culling back.
    EXPECT_EQ(q.states[RenderState::kCulling], 16);
}

// A half turn ends in the same place whichever way it goes, so the expected corner does not depend
// on the direction of spin.
TEST_F(ParticleQuadTest, SpinTurnsTheQuadInItsPlane) {
    art.textures = {{"spark.png", makeTexture(4, 4)}};
    NxpData d = ParticleTest::still();
    d.emissionSteps = 1;
    d.spinRate = 3.14159265f;   // half a turn in the birth update
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    ASSERT_TRUE(e.trigger(Vec3{}));
    e.update(Vec3{});
    ASSERT_TRUE(e.draw(&device, kFixedOne));
    const auto quads = draws();
    ASSERT_EQ(quads.size(), 1u);
    // Unturned, the top left corner is at (-2, 2); half a turn puts it at (2, -2).
    EXPECT_TRUE(near3(quads[0]->positions[0], 2, -2, 0, 0.01));
}

TEST_F(ParticleQuadTest, TextureIsSetOnlyWhenItChangesAndMissingOnesAreSkipped) {
    DeviceTexture* a = makeTexture(2, 2);
    DeviceTexture* b = makeTexture(4, 4);
    art.textures = {{"a.png", a}, {"b.png", b}};   // "none.png" has no device texture
    NxpData d = ParticleTest::still();
    d.period = 1;
    d.textureNames = {"a.png", "b.png", "none.png"};
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    EXPECT_EQ(art.madeAs2D, (std::vector<bool>{false, false, false}));
    ASSERT_TRUE(e.trigger(Vec3{}));
    for (int i = 0; i < 30; ++i) e.update(Vec3{});

    // Drops the texture calls and draws recorded so far, so that just this draw is compared.
    device.clearEvents();
    ASSERT_TRUE(e.draw(&device, kFixedOne));
    std::vector<const DeviceTexture*> wantSet;
    std::vector<const DeviceTexture*> wantDrawn;
    // No state is negative, so the first particle counts as a change of texture.
    std::int32_t last = -1;
    for (std::int32_t slot = e.oldestSlot(); slot != e.nextSlot(); slot = (slot + 1) % e.ringSize()) {
        const std::uint8_t state = e.particle(slot)->state;
        const DeviceTexture* t = state == 0 ? a : state == 1 ? b : nullptr;
        // A skipped picture still ends a run of equal ones. For states 0, 0, 2, 0, 1 the textures
        // set are a, a, b, while the quads drawn use a, a, a, b.
        if (state != last && t != nullptr) wantSet.push_back(t);
        last = state;
        if (t != nullptr) wantDrawn.push_back(t);
    }
    std::vector<const DeviceTexture*> set;
    for (const auto* ev : device.ofKind(RecordingDevice3D::Kind::Texture)) set.push_back(static_cast<const DeviceTexture*>(ev->object));
    std::vector<const DeviceTexture*> drawn;
    for (const auto* ev : draws()) drawn.push_back(ev->texture);
    EXPECT_EQ(set, wantSet);
    EXPECT_EQ(drawn, wantDrawn);
    EXPECT_LT(drawn.size(), static_cast<std::size_t>(e.liveCount())) << "some particles had no texture";
}

}  // namespace
