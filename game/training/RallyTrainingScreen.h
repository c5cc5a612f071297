#pragma once

#include <cstdint>

#include "game/training/RallyPartner.h"
#include "game/training/RallyPlayerController.h"
#include "game/training/RallyTally.h"
#include "game/training/TrainingScreen.h"

class Camera;

// The rally training (screen 7) in Canada: a computer partner feeds one ball a run and returns
// every ball it can reach; the run lasts as long as the rally, and the longest rally of each
// level is kept in the save file. All three levels are open; the level picks the partner and
// how hard it returns. How-to page, level menu, play and result follow the training pattern.
class RallyTrainingScreen final : public TrainingScreen {
public:
    static constexpr std::int32_t kBallsPerRun = 2;   // the feed, then the rally's ball
    static constexpr std::int32_t kPanelTick = 50;
    static constexpr std::int32_t kMenuTick = 150;
    static constexpr std::int32_t kScriptLines = 3;

    RallyTrainingScreen() : TrainingScreen(TrainingKind::Rally) {}
    ~RallyTrainingScreen() override;

    // Sets up ball, player, script and venue, shows the how-to page, resets the run, starts the
    // music and dresses the partners in the chosen costume.
    void enter(GameState* state) override;
    // Gives back what enter made, the partner before the sounds stop.
    void leave() override;
    void tick() override;
    void render() override;
    void controlDown(ControlCode code) override;
    void controlUp(ControlCode code) override { m_player.controlUp(code); }

    // Starts a run of level (0-2) with its partner.
    void setLevel(std::int32_t level);
    // A fresh run: nothing counted, the ball dead, the partner waiting; then one tick.
    void reset();
    // The menu's settled animation, the rally count and best with their pop-ups, the save and
    // the result panel at the run's end, the way back to the menu, the digits and the cursor bar.
    void updateHud();

    bool resultShown() const { return m_resultShown; }
    std::int32_t resultTicks() const { return m_resultTicks; }
    std::int32_t ballsLeft() const { return m_ballsLeft; }
    std::int32_t rallyShown() const { return m_tally.rallyShown; }
    std::int32_t runBest() const { return m_tally.runBest; }
    RallyPlayerController& player() { return m_player; }
    RallyPartner& partner() { return m_partner; }
    Ball& ball() { return m_ball; }

protected:
    void restartRun() override { reset(); }
    void resultStep() override { updateHud(); }
    void startMenuLevel(std::int32_t level) override { setLevel(level); }
    void renderContent(const Camera* camera) override;

private:
    void playTick();
    std::int32_t& levelBest();

    RallyPlayerController m_player;
    std::int32_t m_resultTicks = 0;
    std::int8_t m_ballsLeft = -1;   // -1 between runs; the run ends at 0
    bool m_resultShown = false;
    RallyTally m_tally;             // rally shown and the run's best
    RallyPartner m_partner;
};
