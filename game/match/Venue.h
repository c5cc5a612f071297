#pragma once

#include <cstdint>

class Camera;
class GameState;
class Scene3D;

// A place where a match or a training is played: one or two scenes of the asset set (the
// table, the net, the surroundings, the collision nodes "bound_table" and "bound_net" and the
// event cameras), drawn each frame, and in three venues a little life (fires that crackle
// every five seconds, or waves every three). The play screen creates its venue at enter and
// deletes it after leave; the asset set loads and unloads the scenes, which must be loaded
// before enter.
//
// Venue indices: 0 west, 1 china, 2 canada, 3 france, 4 italy, 5 hawai. Ambience clocks are
// milliseconds of EngineCore::tickMs, compared as unsigned 32-bit differences (right across
// the wrap).
class Venue {
public:
    // Owners delete a venue through this base.
    virtual ~Venue() = default;
    // The main scene: collisions, event cameras and the hierarchy update. Null before enter.
    virtual Scene3D* scene() = 0;
    // Keeps state (not owned; it outlives the venue).
    virtual void enter(GameState* state) = 0;
    // Once per logic step while play runs.
    virtual void tick() = 0;
    // Each scene in order (main first), the render-state cache reset before each.
    virtual void render(const Camera* camera) = 0;
    virtual void leave() = 0;
    // The play screens' pause hooks; no venue needs them.
    virtual void pause() {}
    virtual void resume() {}
};

// The venue of index (0-5), constructed and not yet entered, or null for any other index or
// when the engine heap has no room. Free it with heapDelete.
Venue* createVenue(std::int32_t index);

// An ambience sound's clock: due once more than its interval has passed since the last time.
struct AmbienceClock {
    std::uint32_t lastMs = 0;

    void start();
    // True, and the clock restarted at now, when now - last > intervalMs.
    bool isDue(std::uint32_t intervalMs);
};

// What every venue does with its scenes: keeps the game state from enter and draws its models of
// the asset set, main model first. The venues differ only in what their enter and tick add.
class SceneVenue : public Venue {
public:
    Scene3D* scene() override;
    // Keeps state and applies the effect volume.
    void enter(GameState* state) override;
    void tick() override {}
    // Each model in order, the render-state cache reset before each.
    void render(const Camera* camera) override;
    void leave() override {}

protected:
    // Indices of the asset set's venue models; -1 for none.
    SceneVenue(std::int32_t mainModel, std::int32_t secondModel) : m_models{mainModel, secondModel} {}

    GameState* m_state = nullptr;   // not owned; valid from enter to leave

private:
    std::int32_t m_models[2];
};

// Ranch yard: its fires burn, and crackle every 5 s.
class WestVenue final : public SceneVenue {
public:
    static constexpr std::uint32_t kFireIntervalMs = 5000;
    WestVenue() : SceneVenue(0, -1) {}
    void enter(GameState* state) override;   // effect volume; the clock starts
    void tick() override;

private:
    AmbienceClock m_ambience;
};

// Temple court: fires like the west's, with the effect volume applied again just before each
// crackle.
class ChinaVenue final : public SceneVenue {
public:
    static constexpr std::uint32_t kFireIntervalMs = 5000;
    ChinaVenue() : SceneVenue(1, -1) {}
    void enter(GameState* state) override;   // effect volume; the clock starts
    void tick() override;

private:
    AmbienceClock m_ambience;
};

// Lakeside lodge: the lodge, then its alpha-cut branches and snow.
class CanadaVenue final : public SceneVenue {
public:
    CanadaVenue() : SceneVenue(2, 3) {}
};

// Cafe terrace.
class FranceVenue final : public SceneVenue {
public:
    FranceVenue() : SceneVenue(4, -1) {}
};

// Villa hall: the hall, then its translucent light shafts.
class ItalyVenue final : public SceneVenue {
public:
    ItalyVenue() : SceneVenue(5, 6) {}
};

// Beach: surf every 3 s. The effect volume is not applied at enter.
class HawaiVenue final : public SceneVenue {
public:
    static constexpr std::uint32_t kWaveIntervalMs = 3000;
    HawaiVenue() : SceneVenue(7, -1) {}
    void enter(GameState* state) override;   // the clock starts
    void tick() override;

private:
    AmbienceClock m_ambience;
};
