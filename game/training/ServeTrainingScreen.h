#pragma once

#include <cstdint>

#include "game/training/ServeBlocks.h"
#include "game/training/ServePlayer.h"
#include "game/training/ServeRun.h"
#include "game/training/TrainingScreen.h"

class Camera;

// The serve training (screen 5) in Italy: the player serves at blocks standing on the far half
// of the table against the level's time limit; every block down when the result shows clears the
// level and opens the next. How-to page, level menu, play and result follow the shared training
// pattern; the blocks, the run's clock and result and the serving player are parts of their own.
class ServeTrainingScreen final : public TrainingScreen {
public:
    static constexpr std::int32_t kScriptLines = 3;   // the how-to lines only

    ServeTrainingScreen() : TrainingScreen(TrainingKind::Serve) {}
    ~ServeTrainingScreen() override = default;

    // Sets up ball, player, script and venue, shows the how-to page, resets the run and starts
    // the music.
    void enter(GameState* state) override;
    // Gives back what enter made.
    void leave() override;
    void tick() override;
    void render() override;
    void controlDown(ControlCode code) override;
    void controlUp(ControlCode code) override { m_player.controlUp(code); }
    // The blocks come before the table and the net.
    void stepBall() override { m_blocks.stepBall(m_ball, m_venue); }

    // A fresh run with nothing standing, then one tick.
    void resetRun();
    // Level 0..2 from the menu: its blocks stand and its clock starts now.
    void startLevel(std::int32_t level);
    // The menu's settled animation, the result and the way back to the menu, the HUD digits and
    // the menu's cursor bar.
    void updateResults();

    ServePlayer& player() { return m_player; }
    ServeBlocks& blocks() { return m_blocks; }
    ServeRun& run() { return m_run; }
    Ball& ball() { return m_ball; }
    const Camera* camera() const { return m_camera; }
    Venue* venue() { return m_venue; }

protected:
    void restartRun() override { resetRun(); }
    void resultStep() override { updateResults(); }
    void startMenuLevel(std::int32_t level) override { startLevel(level); }
    void levelMenuOpening() override;
    void renderContent(const Camera* camera) override;

private:
    ServeBlocks m_blocks;
    ServePlayer m_player;
    ServeRun m_run;
};
