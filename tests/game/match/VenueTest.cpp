/*
 * Checks the six venues that createVenue makes: the scenes they show, the sounds they start on the
 * engine clock, how the effect volume reaches the sound, and whether their scenes' emitters run. A
 * test makes a venue by index, enters it with the shared game state, drives tick or render, and
 * reads the result from the sound, the recording device or the models. The scenes belong to the
 * asset set in that state, so a test that needs content loads the model before enter.
 */
#include "game/match/Venue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/scene3d/EmitterNode.h"
#include "testing/ImageWriter.h"
#include "testing/NxpWriter.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {

using Kind = RecordingDevice3D::Kind;

// Gives a venue back through heapDelete, where the default deleter of unique_ptr would call plain
// delete.
struct VenueDeleter {
    void operator()(Venue* venue) const { heapDelete(venue); }
};
using VenuePtr = std::unique_ptr<Venue, VenueDeleter>;

class VenueTest : public MatchTest {
protected:
    VenuePtr make(std::int32_t index) { return VenuePtr(createVenue(index)); }

    // Ticks at each time and says which ticks played effect (stopping it after each).
    std::vector<bool> playsAt(Venue& venue, const char* effect, const std::vector<std::uint32_t>& timesMs) {
        std::vector<bool> plays;
        for (const std::uint32_t t : timesMs) {
            setNow(t);
            venue.tick();
            plays.push_back(playing(effect));
            // An effect still sounding from an earlier tick would look like a new start at the
            // next time, so the sound is silenced after each reading.
            m_state->sound.stopAll();
        }
        return plays;
    }
};

TEST_F(VenueTest, CreatesTheSixPlacesAndNothingElse) {
    EXPECT_EQ(createVenue(-1), nullptr);
    EXPECT_EQ(createVenue(6), nullptr);
    // The main model of each venue in the asset set. Models 3 and 6 are missing here because they
    // are the second scenes of venues 2 and 4.
    const std::int32_t mainModel[6] = {0, 1, 2, 4, 5, 7};
    for (std::int32_t index = 0; index < 6; ++index) {
        VenuePtr venue = make(index);
        ASSERT_NE(venue, nullptr) << index;
        EXPECT_EQ(venue->scene(), nullptr) << "no scene before enter";
        venue->enter(m_state);
        EXPECT_EQ(venue->scene(), &m_state->assets.venueModels[mainModel[index]]) << index;
        venue->pause();
        venue->resume();
        venue->leave();
    }
}

TEST_F(VenueTest, AllButTheBeachApplyTheEffectVolumeAtEnter) {
    for (std::int32_t index = 0; index < 6; ++index) {
        // The sound outlives the venue of each pass. Without this reset venue 5, which leaves the
        // volume alone, would show the 0.75 left by venue 4.
        m_state->sound.setEffectVolume(kFixedOne);   // the banks then hold 0.5
        m_state->effectVolume = fx(1.5);
        VenuePtr venue = make(index);
        venue->enter(m_state);
        const Fixed want = index == 5 ? fx(0.5) : fx(0.75);
        EXPECT_EQ(m_state->sound.effects().masterVolume, want) << index;
    }
}

// The clock is the engine's: a fire is due at the first tick more than 5 s after the last one
// (or after enter), however long the gap.
TEST_F(VenueTest, FiresCrackleEveryFiveSecondsOnTheClock) {
    struct Case {
        const char* what;
        std::uint32_t enterMs;
        std::vector<std::uint32_t> ticksMs;
        std::vector<bool> fires;
    };
    // This start is 4096 ms before the 32-bit tick wraps, so wrap + 5000 is really 904. The
    // elapsed time still comes out as 5000 and 5001 when the subtraction is unsigned.
    const std::uint32_t wrap = 0xFFFFF000u;
    // In the first row enter at 1000 makes 6000 exactly 5 s, which is not yet more than 5 s, so
    // 6001 fires and the next is due after 11001. In the second row the long gap gives one
    // crackle, not a series, and the wait restarts from 90000.
    const Case cases[] = {
        {"first after 5 s, then every 5 s", 1000, {1033, 6000, 6001, 6034, 11001, 11002}, {false, false, true, false, false, true}},
        {"at once after a long pause", 1000, {6001, 90000, 90033}, {true, true, false}},
        {"across the wrap of the tick", wrap, {wrap + 4000u, wrap + 5000u, wrap + 5001u}, {false, false, true}},
    };
    for (const std::int32_t index : {0, 1}) {
        for (const Case& c : cases) {
            setNow(c.enterMs);
            VenuePtr venue = make(index);
            venue->enter(m_state);
            EXPECT_EQ(playsAt(*venue, "fire", c.ticksMs), c.fires) << index << ": " << c.what;
            EXPECT_FALSE(m_state->sound.isEffectPlaying("water_wave"));
        }
    }
}

TEST_F(VenueTest, TheTempleAppliesTheEffectVolumeJustBeforeEachCrackle) {
    setNow(1000);
    VenuePtr venue = make(1);
    venue->enter(m_state);
    m_state->effectVolume = fx(0.5);
    // One second after enter no crackle is due, so the new effect volume must not have reached the
    // sound yet.
    setNow(2000);
    venue->tick();
    EXPECT_EQ(m_state->sound.effects().masterVolume, fx(0.5)) << "from enter's 1.0";
    setNow(6001);
    venue->tick();
    EXPECT_EQ(m_state->sound.effects().masterVolume, fx(0.25));

    // The ranch does not.
    VenuePtr west = make(0);
    // Entered at 6001 with the effect volume at 0.5, which leaves the sound at 0.25. At 12000 the
    // wait is 5999 ms, so the fire plays, but the 2.0 set in between is not taken up.
    west->enter(m_state);
    m_state->effectVolume = fx(2.0);
    setNow(12000);
    west->tick();
    EXPECT_TRUE(playing("fire"));
    EXPECT_EQ(m_state->sound.effects().masterVolume, fx(0.25));
}

TEST_F(VenueTest, TheBeachHasWavesEveryThreeSecondsAndTheOthersStayQuiet) {
    setNow(1000);
    VenuePtr beach = make(5);
    beach->enter(m_state);
    // The wait must exceed 3000 ms: 4000 is exactly 3 s after enter and stays silent, 4001 plays,
    // and the next is then due after 7001.
    EXPECT_EQ(playsAt(*beach, "water_wave", {4000, 4001, 7001, 7002, 20000}), (std::vector<bool>{false, true, false, true, true}));
    // 7000 is 6 s after enter, so a venue with a fire would have played it by then.
    for (const std::int32_t index : {2, 3, 4}) {
        setNow(1000);
        VenuePtr venue = make(index);
        venue->enter(m_state);
        EXPECT_EQ(playsAt(*venue, "fire", {7000, 20000}), (std::vector<bool>{false, false})) << index;
        EXPECT_FALSE(playing("water_wave"));
    }
}

// Every scene draws after a reset of the cache: a cache that remembered the blend of the
// scene before would send it no more.
TEST_F(VenueTest, TwoSceneVenuesDrawTheSecondSceneAfterTheFirstWithTheCacheReset) {
    struct Case {
        std::int32_t index;
        std::int32_t first, second;   // asset set models
    };
    const Case cases[] = {{2, 2, 3}, {4, 5, 6}};
    for (const Case& c : cases) {
        loadModel(m_state->assets.venueModels[c.first], "first.nxf", markerModel(1.0f));
        loadModel(m_state->assets.venueModels[c.second], "second.nxf", markerModel(2.0f));
        VenuePtr venue = make(c.index);
        venue->enter(m_state);
        // What drew before left the cache holding the scenes' own blend mode.
        m_state->renderStates.setBlendMode(&m_device, 1, 0);
        m_device.clearEvents();
        venue->render(nullptr);

        std::vector<double> drawn;
        // For each draw, the number of blending writes since the draw before it. A cache that was
        // not reset would give 0.
        std::vector<int> blendWritesBefore;
        int blendWrites = 0;
        for (const RecordingDevice3D::Event& e : m_device.events) {
            if (e.kind == Kind::State && e.id == RenderState::kBlending) ++blendWrites;
            if (e.kind == Kind::Draw) {
                // The first vertex tells which marker model was drawn, 1.0 or 2.0 from the origin;
                // the sign does not matter.
                drawn.push_back(toDouble(e.positions.at(0).x) < 0 ? -toDouble(e.positions.at(0).x) : toDouble(e.positions.at(0).x));
                blendWritesBefore.push_back(blendWrites);
                blendWrites = 0;
            }
        }
        EXPECT_EQ(drawn, (std::vector<double>{1.0, 2.0})) << c.index;
        ASSERT_EQ(blendWritesBefore.size(), 2u);
        EXPECT_EQ(blendWritesBefore[0], 1) << c.index;
        EXPECT_EQ(blendWritesBefore[1], 1) << c.index;
        m_state->assets.venueModels[c.first].unload();
        m_state->assets.venueModels[c.second].unload();
    }
}

// A scene whose last node is a looping fire, the way the ranch and the temple have theirs.
TEST_F(VenueTest, OnlyTheRanchAndTheTempleRunTheirScenesEmitters) {
    NxpData fire;
    fire.loop = 1;
    fire.period = 1;
    // A life longer than the five ticks below, so that a particle once born is still there when
    // liveCount is read.
    fire.lifeSteps = 30;
    fire.textureNames = {"fire.tga"};
    ASSERT_TRUE(m_data.write("fx_fire.nxp", nxpBytes(fire)));
    const std::vector<std::uint32_t> pixels(16, 0xFFFF8000u);
    const std::vector<std::uint8_t> tga = ImageWriter::tga(4, 4, pixels.data(), true);
    ASSERT_TRUE(m_data.write("fire.tga", std::string(tga.begin(), tga.end())));
    NxfData scene;
    scene.nodes.push_back(rootNode({1}));
    NxfNodeData emitter;
    emitter.name = "brazier";
    emitter.typeId = NxfId::kEmitter;
    emitter.effect = "fx_fire.nxp";
    scene.nodes.push_back(emitter);

    struct Case {
        std::int32_t index;
        std::int32_t model;
        bool runs;
    };
    // These are venues with a single scene, and their models follow the main model table above:
    // venue 3 has model 4 and venue 5 has model 7.
    const Case cases[] = {{0, 0, true}, {1, 1, true}, {3, 4, false}, {5, 7, false}};
    for (const Case& c : cases) {
        loadModel(m_state->assets.venueModels[c.model], "venue.nxf", scene);
        auto* node = dynamic_cast<EmitterNode*>(m_state->assets.venueModels[c.model].node("brazier"));
        ASSERT_NE(node, nullptr);
        VenuePtr venue = make(c.index);
        venue->enter(m_state);
        for (int step = 0; step < 5; ++step) venue->tick();
        EXPECT_EQ(node->emitter.liveCount() > 0, c.runs) << c.index;
        m_state->assets.venueModels[c.model].unload();
    }
}

TEST_F(VenueTest, AVenueWhoseScenesAreNotLoadedTicksAndDrawsNothing) {
    for (std::int32_t index = 0; index < 6; ++index) {
        VenuePtr venue = make(index);
        // Before enter a venue has neither a scene nor the game state, and both calls must cope
        // with that.
        venue->tick();   // before enter
        venue->render(nullptr);
        venue->enter(m_state);
        setNow(99000);
        venue->tick();
        venue->render(nullptr);
        EXPECT_EQ(m_device.count(Kind::Draw), 0) << index;
    }
}

}  // namespace
