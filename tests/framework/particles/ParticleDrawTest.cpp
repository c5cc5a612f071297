#include "framework/particles/ParticleEmitter.h"

#include <gtest/gtest.h>

#include "platform/VertexBuffer.h"
#include "testing/RecordingDevice3D.h"
#include "tests/framework/particles/ParticleTestSupport.h"

namespace {

using ParticleDrawTest = ParticleTest;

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
    d.colourStart[0] = 4.0f, d.colourStart[1] = -0.5f, d.colourStart[2] = 300.0f;
    d.colourEnd[0] = -4.0f, d.colourEnd[1] = 1.5f, d.colourEnd[2] = -300.0f;
    const ParticleDef& def = define(d);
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
    Matrix4 moved = Matrix4::identity();
    moved.at(3, 0) = fx(5);
    device.setMatrix(kMatrixWorld, moved);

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
    ParticleEmitter::endDraw(&device);
    EXPECT_EQ(device.renderState(RenderState::kCulling), 16);
    ParticleEmitter::beginDraw(nullptr);
    ParticleEmitter::endDraw(nullptr);
}

}  // namespace
