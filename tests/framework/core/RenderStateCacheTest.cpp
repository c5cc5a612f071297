/*
 * Pins down which writes the render presets and the render state cache send to a 3D device, and
 * which they leave out. A recording device logs what reaches it; a check clears that log, makes
 * its calls and then compares the logged state writes or counts the events. The presets are tested
 * first, since the cache tests expect the same write lists whenever the cache lets a mode through.
 * The cache compares a request with what it last remembered, so its answers depend on the order of
 * calls, and a reset makes it forget without touching the device.
 */
#include "framework/core/RenderStateCache.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/RenderPresets.h"
#include "platform/DeviceTexture.h"
#include "platform/Surface.h"
#include "platform/VertexBuffer.h"
#include "testing/EngineTest.h"
#include "testing/RecordingDevice3D.h"

namespace {

using Kind = RecordingDevice3D::Kind;

// A state write as (kind, id, value): integer states carry value, Fixed states raw.
struct Write {
    Kind kind;
    int id;
    std::int32_t value;
    bool operator==(const Write&) const = default;
};

// Keeps the order of the log and drops events of other kinds, such as texture and buffer bindings.
// Because the result is compared with ==, a missing, extra or swapped write fails a test just as a
// wrong value does.
std::vector<Write> stateWrites(const RecordingDevice3D& device) {
    std::vector<Write> out;
    for (const RecordingDevice3D::Event& e : device.events) {
        if (e.kind == Kind::State) out.push_back({e.kind, e.id, e.value});
        if (e.kind == Kind::FixedState) out.push_back({e.kind, e.id, e.fixedValue.raw});
    }
    return out;
}

// The order of this list is itself part of what is checked. For mode 2 the call blendWrites(1, 5,
// 6, 1, 52428) expects state 4 = 1, 5 = 5, 6 = 6, 15 = 1 and then fixed state 39 with raw value
// 52428, which is about 0.8 when 0x10000 stands for one.
std::vector<Write> blendWrites(std::int32_t blending, std::int32_t source, std::int32_t destination,
                               std::int32_t depthWrites, std::int32_t alphaReference) {
    return {{Kind::State, 4, blending},
            {Kind::State, 5, source},
            {Kind::State, 6, destination},
            {Kind::State, 15, depthWrites},
            {Kind::FixedState, 39, alphaReference}};
}

using RenderPresetsTest = EngineTest;

// The mode must match exactly: 3 is not taken as modes 1 and 2 together, and like 0, -1 and 32 it
// writes nothing, so the device keeps whatever blending it had.
TEST_F(RenderPresetsTest, BlendModesWriteTheirStatesInOrder) {
    struct Case { std::int32_t mode; std::vector<Write> want; };
    const Case cases[] = {
        {1, blendWrites(0, 2, 1, 1, 0)},
        {2, blendWrites(1, 5, 6, 1, 52428)},
        {4, blendWrites(1, 5, 6, 1, 0)},
        {8, blendWrites(1, 9, 6, 0, 0)},
        {16, blendWrites(1, 5, 2, 0, 0)},
        {3, {}},
        {0, {}},
        {-1, {}},
        {32, {}},
    };
    for (const Case& c : cases) {
        // A new device for each case keeps the states of one mode from leaking into the next.
        RecordingDevice3D device;
        // From a state unlike every preset, so that the device's own skip of equal integer
        // states cannot hide a write.
        for (int id : {4, 5, 6, 15}) device.setRenderState(id, 77);
        // The four seeding writes are logged too, so they must be dropped before the preset runs
        // or they would head the compared list.
        device.clearEvents();
        applyBlendMode(&device, c.mode);
        EXPECT_EQ(stateWrites(device), c.want) << "mode " << c.mode;
    }
    applyBlendMode(nullptr, 1);   // ignored
}

// Unlike blend modes, an unknown shade mode still writes: 3, 0, -1 and 16 all end up as value 8 in
// state 2.
TEST_F(RenderPresetsTest, ShadeModesAndTheAlphaReference) {
    struct Case { std::int32_t mode; std::int32_t want; };
    const Case cases[] = {{1, 1}, {2, 2}, {4, 4}, {8, 8}, {3, 8}, {0, 8}, {-1, 8}, {16, 8}};
    for (const Case& c : cases) {
        RecordingDevice3D device;
        device.setRenderState(2, 77);
        device.clearEvents();
        applyShadeMode(&device, c.mode);
        EXPECT_EQ(stateWrites(device), (std::vector<Write>{{Kind::State, 2, c.want}})) << "mode " << c.mode;
    }
    applyShadeMode(nullptr, 1);
    // The same raw value that blend mode 2 writes to fixed state 39 in the test above.
    EXPECT_EQ(getAlphaReference().raw, 52428);
}

TEST_F(RenderPresetsTest, ColourKeyIsOffUntilSetAndKeepsTheLowByteOfItsSwitch) {
    EXPECT_EQ(getColorKey(), 0u);
    EXPECT_EQ(getColorKeyEnabled(), 0u);
    setColorKey(255);
    // Only the low byte survives: 0x101 is kept as 1, and 0x100 below is kept as 0, so a non-zero
    // argument can still switch the key off.
    setColorKeyEnabled(0x101);
    EXPECT_EQ(getColorKey(), 255u);
    EXPECT_EQ(getColorKeyEnabled(), 1u);
    setColorKeyEnabled(0x100);
    EXPECT_EQ(getColorKeyEnabled(), 0u);
}

// Holds one device and one cache per test, so a test starts with a cache that has remembered
// nothing. The calls a test makes afterwards build on each other, and moving one changes what the
// later ones should send.
class RenderStateCacheTest : public EngineTest {
protected:
    // Takes a plain function pointer, which a lambda converts to only when it captures nothing;
    // that is why the cache and device are passed in as arguments. Tests that need local objects
    // call m_cache directly instead.
    std::vector<Write> writesOf(void (*call)(RenderStateCache&, Device3D*)) {
        m_device.clearEvents();
        call(m_cache, &m_device);
        return stateWrites(m_device);
    }
    // Counts events of every kind, not just state writes, so a result of 0 is a stronger statement
    // than an empty list from writesOf.
    int eventsOf(void (*call)(RenderStateCache&, Device3D*)) {
        m_device.clearEvents();
        call(m_cache, &m_device);
        return static_cast<int>(m_device.events.size());
    }

    RecordingDevice3D m_device;
    RenderStateCache m_cache;
};

// The optional third argument forces a resend only when it equals 1. The values 2 and 255 behave
// like no force at all, so it must not be treated as a general true or false.
TEST_F(RenderStateCacheTest, BlendModeIsSentWhenItDiffersOrIsForcedByExactlyOne) {
    const std::vector<Write> opaque = blendWrites(0, 2, 1, 1, 0);
    // -1 means that no mode is known. It differs from mode 1, so the first request goes through.
    EXPECT_EQ(m_cache.blendMode(), -1);
    EXPECT_EQ(writesOf([](RenderStateCache& c, Device3D* d) { c.setBlendMode(d, 1); }), opaque);
    EXPECT_EQ(eventsOf([](RenderStateCache& c, Device3D* d) { c.setBlendMode(d, 1); }), 0);
    EXPECT_EQ(writesOf([](RenderStateCache& c, Device3D* d) { c.setBlendMode(d, 1, 1); }), opaque);
    EXPECT_EQ(eventsOf([](RenderStateCache& c, Device3D* d) { c.setBlendMode(d, 1, 2); }), 0);
    EXPECT_EQ(eventsOf([](RenderStateCache& c, Device3D* d) { c.setBlendMode(d, 1, 255); }), 0);
    EXPECT_EQ(writesOf([](RenderStateCache& c, Device3D* d) { c.setBlendMode(d, 16); }),
              blendWrites(1, 5, 2, 0, 0));
    // An unknown mode is remembered but changes nothing on the device.
    EXPECT_EQ(eventsOf([](RenderStateCache& c, Device3D* d) { c.setBlendMode(d, 3); }), 0);
    EXPECT_EQ(m_cache.blendMode(), 3);

    // The device still holds the states of mode 16, but the cache last remembered 3, so 16 counts
    // as a change and the full list goes out again.
    EXPECT_EQ(writesOf([](RenderStateCache& c, Device3D* d) { c.setBlendMode(d, 16); }),
              blendWrites(1, 5, 2, 0, 0));

    // After a reset the same mode is sent again: the device may have been changed meanwhile.
    m_device.clearEvents();
    // The reset is given no device and must log nothing; it only returns both modes to -1, which
    // makes the next request differ.
    m_cache.reset();
    EXPECT_TRUE(m_device.events.empty());
    EXPECT_EQ(m_cache.blendMode(), -1);
    EXPECT_EQ(m_cache.shadeMode(), -1);
    EXPECT_EQ(writesOf([](RenderStateCache& c, Device3D* d) { c.setBlendMode(d, 16); }),
              blendWrites(1, 5, 2, 0, 0));
}

TEST_F(RenderStateCacheTest, ShadeModeAndStateTwelve) {
    EXPECT_EQ(writesOf([](RenderStateCache& c, Device3D* d) { c.setShadeMode(d, 8); }),
              (std::vector<Write>{{Kind::State, 2, 8}}));
    EXPECT_EQ(eventsOf([](RenderStateCache& c, Device3D* d) { c.setShadeMode(d, 8); }), 0);
    // The cache compares the requested mode, not the value it leads to: 3 differs from 8, so state
    // 2 is written again although both modes give 8.
    EXPECT_EQ(writesOf([](RenderStateCache& c, Device3D* d) { c.setShadeMode(d, 3); }),
              (std::vector<Write>{{Kind::State, 2, 8}}));

    // State 12 reads as 0 at first, but what the device holds is not known: a first 0 is sent.
    EXPECT_EQ(m_cache.fixedState12(), Fixed{});
    // The remembered value alone cannot decide this, since 0 equals 0. The cache has to track
    // separately whether the state was ever sent.
    EXPECT_EQ(writesOf([](RenderStateCache& c, Device3D* d) { c.setFixedState12(d, Fixed{}); }),
              (std::vector<Write>{{Kind::FixedState, 12, 0}}));
    EXPECT_EQ(eventsOf([](RenderStateCache& c, Device3D* d) { c.setFixedState12(d, Fixed{}); }), 0);
    EXPECT_EQ(writesOf([](RenderStateCache& c, Device3D* d) { c.setFixedState12(d, kFixedOne); }),
              (std::vector<Write>{{Kind::FixedState, 12, 0x10000}}));
    EXPECT_EQ(eventsOf([](RenderStateCache& c, Device3D* d) { c.setFixedState12(d, kFixedOne); }), 0);
    EXPECT_EQ(writesOf([](RenderStateCache& c, Device3D* d) { c.setFixedState12(d, kFixedOne, 1); }),
              (std::vector<Write>{{Kind::FixedState, 12, 0x10000}}));
    // One raw step above 0x10000 is enough to count as a change; the comparison is exact, with no
    // tolerance.
    EXPECT_EQ(writesOf([](RenderStateCache& c, Device3D* d) { c.setFixedState12(d, Fixed::fromRaw(0x10001)); }),
              (std::vector<Write>{{Kind::FixedState, 12, 0x10001}}));
}

// Runs a whole material through the cache four times over: first, repeated, partly changed, and
// after a reset. The device is read back as well as counted, so a write that was logged but bound
// the wrong object would also show.
TEST_F(RenderStateCacheTest, BindingsAreSentOncePerChangeAndASecondEqualMaterialCostsNothing) {
    std::unique_ptr<Surface> surface(Surface::create(1, 1, kPixelFormatArgb8888));
    ASSERT_NE(surface, nullptr);
    DeviceTexture* texture = m_device.textureFromSurface(surface.get(), 0);
    ASSERT_NE(texture, nullptr);
    VertexBuffer vertices;
    IndexBuffer indices;

    // One mesh's settings, in the order a mesh makes them.
    const auto material = [&](Fixed opacity) {
        m_cache.setShadeMode(&m_device, 4);
        m_cache.setBlendMode(&m_device, 2);
        m_cache.setFixedState12(&m_device, opacity);
        m_cache.setTexture(&m_device, texture);
        m_cache.setVertexBuffer(&m_device, &vertices);
        m_cache.setIndexBuffer(&m_device, &indices);
    };
    // Drops whatever was logged while the texture was being made, so that the counts below cover
    // the material alone.
    m_device.clearEvents();
    material(Fixed::fromRaw(0x8000));
    EXPECT_EQ(m_device.count(Kind::State), 5);        // shading, then four of the blend mode
    EXPECT_EQ(m_device.count(Kind::FixedState), 2);   // alpha reference, opacity
    EXPECT_EQ(m_device.texture(), texture);
    EXPECT_EQ(m_device.vertexBuffer(), &vertices);
    EXPECT_EQ(m_device.indexBuffer(), &indices);
    // Together with the next check this ties the named states to the numbers used earlier: the
    // alpha reference is fixed state 39, and the opacity is fixed state 12. Raw 0x8000 is one
    // half.
    EXPECT_EQ(m_device.renderStateFixed(RenderState::kAlphaReference).raw, 52428);
    EXPECT_EQ(m_device.renderStateFixed(RenderState::kOpacity).raw, 0x8000);
    // The measured size of a full send, used as the yardstick for the resend after the reset.
    const std::size_t firstMesh = m_device.events.size();

    m_device.clearEvents();
    material(Fixed::fromRaw(0x8000));
    EXPECT_TRUE(m_device.events.empty());

    // Clearing the bindings goes through as well, and forcing resends an equal one.
    m_device.clearEvents();
    m_cache.setTexture(&m_device, nullptr);
    // The same buffer again, but forced with 1, so it is sent once more. The index buffer on the
    // next line passes 2, which does not force, and therefore logs nothing.
    m_cache.setVertexBuffer(&m_device, &vertices, 1);
    m_cache.setIndexBuffer(&m_device, &indices, 2);
    EXPECT_EQ(m_device.texture(), nullptr);
    EXPECT_EQ(m_device.count(Kind::Texture), 1);
    EXPECT_EQ(m_device.count(Kind::VertexBuffer), 1);
    EXPECT_EQ(m_device.count(Kind::IndexBuffer), 0);

    // A reset forgets the bindings, so the whole material is sent again.
    m_cache.reset();
    // The getters read as null and 0 after a reset although the device still has its buffers
    // bound. They report what the cache remembers, not what the device holds.
    EXPECT_EQ(m_cache.texture(), nullptr);
    EXPECT_EQ(m_cache.vertexBuffer(), nullptr);
    EXPECT_EQ(m_cache.indexBuffer(), nullptr);
    EXPECT_EQ(m_cache.fixedState12(), Fixed{});
    m_device.clearEvents();
    material(Fixed::fromRaw(0x8000));
    EXPECT_EQ(m_device.events.size(), firstMesh);

    DeviceTexture::destroy(texture);
}

TEST_F(RenderStateCacheTest, AfterAResetTheFirstSettingOfEachEntryReachesTheDevice) {
    // 2D drawing or particles leave their own states on the device, then the cache is reset.
    // The scene's next settings equal what the cache held before, and what a reset used to
    // take for granted (no texture, no buffers, state 12 at 0): each must still reach the device.
    std::unique_ptr<Surface> surface(Surface::create(1, 1, kPixelFormatArgb8888));
    ASSERT_NE(surface, nullptr);
    DeviceTexture* particleTexture = m_device.textureFromSurface(surface.get(), 0);
    ASSERT_NE(particleTexture, nullptr);
    VertexBuffer particleQuad;
    IndexBuffer particleIndices;
    // Teaches the cache the very modes that are requested again after the reset. Without the reset
    // those later calls would look like repeats and be held back.
    m_cache.setShadeMode(&m_device, 4);
    m_cache.setBlendMode(&m_device, 2);

    // These calls go straight to the device, so the cache does not notice them. The reset has to
    // come after them and before the next cached setting.
    m_device.setTexture(particleTexture);
    m_device.setVertexBuffer(&particleQuad);
    m_device.setIndexBuffer(&particleIndices);
    m_device.setRenderStateFixed(RenderState::kOpacity, Fixed::fromRaw(0x4000));
    m_device.setRenderState(RenderState::kShading, 1);
    m_device.setRenderState(RenderState::kBlending, 0);
    m_cache.reset();
    m_cache.setTexture(&m_device, nullptr);
    m_cache.setVertexBuffer(&m_device, nullptr);
    m_cache.setIndexBuffer(&m_device, nullptr);
    m_cache.setFixedState12(&m_device, Fixed{});
    m_cache.setShadeMode(&m_device, 4);
    m_cache.setBlendMode(&m_device, 2);
    EXPECT_EQ(m_device.texture(), nullptr) << "an untextured mesh would draw with the particle's texture";
    EXPECT_EQ(m_device.vertexBuffer(), nullptr);
    EXPECT_EQ(m_device.indexBuffer(), nullptr);
    EXPECT_EQ(m_device.renderStateFixed(RenderState::kOpacity), Fixed{});
    EXPECT_EQ(m_device.renderState(RenderState::kShading), 4);
    // Blend mode 2 turns blending on, so 1 here shows that it overwrote the 0 written directly
    // above.
    EXPECT_EQ(m_device.renderState(RenderState::kBlending), 1);

    // Known again: the same settings cost nothing.
    EXPECT_EQ(eventsOf([](RenderStateCache& c, Device3D* d) {
                  c.setTexture(d, nullptr);
                  c.setVertexBuffer(d, nullptr);
                  c.setIndexBuffer(d, nullptr);
                  c.setFixedState12(d, Fixed{});
                  c.setShadeMode(d, 4);
                  c.setBlendMode(d, 2);
              }),
              0);
    DeviceTexture::destroy(particleTexture);
}

// A call without a device must not be remembered either. Had the cache kept mode 1, the last check
// with a real device would look like a repeat and nothing would be sent.
TEST_F(RenderStateCacheTest, NullDeviceSendsAndRemembersNothing) {
    m_cache.setBlendMode(nullptr, 1);
    m_cache.setFixedState12(nullptr, kFixedOne);
    EXPECT_EQ(m_cache.blendMode(), -1);
    EXPECT_EQ(m_cache.fixedState12(), Fixed{});
    EXPECT_EQ(writesOf([](RenderStateCache& c, Device3D* d) { c.setBlendMode(d, 1); }), blendWrites(0, 2, 1, 1, 0));
}

}  // namespace
