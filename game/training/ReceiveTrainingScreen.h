#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "game/training/ReceivePlayer.h"
#include "game/training/TrainingScreen.h"

class Camera;

// The receive training (screen 6) on the beach: a cannon at the far end fires twenty balls a
// run, lobs, smashes or both by level, and the player returns them; a return taken far enough
// from the net counts 5 points, and enough of them open the next level. How-to page, level
// menu, play and result follow the shared training pattern.
class ReceiveTrainingScreen final : public TrainingScreen {
public:
    static constexpr std::int32_t kBallsPerRun = 20;
    static constexpr std::int32_t kPointsPerReturn = 5;
    static constexpr std::int32_t kVerdictTick = 100;
    static constexpr std::int32_t kMenuTick = 200;
    // The level menu sits higher here, to leave room for the level descriptions.
    static constexpr std::int32_t kMenuOffset = -20;
    static constexpr std::int32_t kScriptLines = 7;   // three how-to lines, a heading, three levels

    ReceiveTrainingScreen() : TrainingScreen(TrainingKind::Receive) {}
    ~ReceiveTrainingScreen() override = default;

    // Binds the cannon, sets up ball, player, script and venue, shows the how-to page, resets
    // the run, starts the music and lifts the level menu's keys.
    void enter(GameState* state) override;
    // Gives back what enter made and lowers the level menu's keys again.
    void leave() override;
    void tick() override;
    void render() override;
    void controlDown(ControlCode code) override;
    void controlUp(ControlCode code) override { m_player.controlUp(code); }

    void setLevel(std::int32_t level) { m_level = static_cast<std::int8_t>(level); }
    // A fresh run of level 0, then one tick.
    void resetRound();
    // The menu's settled animation, the verdict and the way back to the menu, the HUD digits and
    // the menu's cursor bar.
    void updateResults();
    // Fires the next ball once a cannon cycle has passed and the ball in flight is free.
    void feedBall();
    void renderCannon(const Camera* camera);
    // One more counted return: the score, its digit pops, the clap on the last ball, the praise.
    void addReturn();
    void drawLevelDescriptions();

    bool resultShown() const { return m_resultShown; }
    std::int32_t ballsFired() const { return m_ballsFired; }
    std::int32_t returns() const { return m_returns; }
    std::int32_t score() const { return m_score; }
    std::int32_t resultTicks() const { return m_resultTicks; }
    Fixed cannonTime() const { return m_cannonTime; }
    bool ballReturned() const { return m_ballReturned; }
    ReceivePlayer& player() { return m_player; }
    Ball& ball() { return m_ball; }

protected:
    void restartRun() override { resetRound(); }
    void resultStep() override { updateResults(); }
    void startMenuLevel(std::int32_t level) override { setLevel(level); }
    void renderContent(const Camera* camera) override { renderCannon(camera); }
    void renderMenuExtras() override;

private:
    void shiftMenuKeys(Fixed offset);

    ReceivePlayer m_player;
    std::int32_t m_ballsPerRun = kBallsPerRun;
    std::int32_t m_ballsFired = 0;
    std::int32_t m_returns = 0;
    std::int32_t m_score = 0;
    std::int32_t m_resultTicks = 0;
    Fixed m_cannonTime;
    bool m_ballReturned = false;
    bool m_resultShown = false;
    std::int32_t m_menuOffset = 0;   // applied to the menu's keys while entered
};
