/*
 * Plays a training plan one frame at a time as a state machine over what the screen shows. step
 * condenses the screen into a View, compares it with the previous frame's to spot pages opening,
 * runs starting and results appearing, and then hands the frame to the menu code or to the
 * training's play routine. A run begins when the level menu closes and counts as done when it
 * opens again, which moves m_runIndex on. Menu and toss keys go out as timed presses, aim keys are
 * held, and the bot's keys are sent as it gives them.
 */
#include "tools/autoplay/TrainingAutoplay.h"

#include <sstream>

#include "framework/core/ConstantsIndex.h"
#include "game/state/GameState.h"
#include "game/training/RallyTrainingScreen.h"
#include "game/training/ReceiveTrainingScreen.h"
#include "game/training/ServeTrainingScreen.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/autoplay/ServeAim.h"

namespace {

constexpr std::int32_t kServeScreen = static_cast<std::int32_t>(ScreenId::ServeTraining);
constexpr std::int32_t kReceiveScreen = static_cast<std::int32_t>(ScreenId::ReceiveTraining);
constexpr std::int32_t kRallyScreen = static_cast<std::int32_t>(ScreenId::RallyTraining);

// The how-to page and the level menu are shown this long before their keys go: their entrance
// has ended by then, and the pictures of the replay show them settled.
constexpr std::uint32_t kSettleFrames = 60;
constexpr std::uint32_t kKeyGapFrames = 20;   // between menu keys: each move has been taken
constexpr std::uint32_t kTossGapFrames = 5;   // a toss press is not repeated before it was seen
constexpr std::int32_t kRallyToPass = 10;

// The whole part of the level's constant: a raw value of 10 << 16 gives 10. Without constants, or
// for a level out of range, it is 0.
std::int32_t receiveThreshold(const GameState& state, std::int32_t level) {
    static constexpr const char* kNames[kTrainingLevels] = {"receive_tr_ball_lv1", "receive_tr_ball_lv2",
                                                             "receive_tr_ball_lv3"};
    if (state.constantsIndex == nullptr || level < 0 || level >= kTrainingLevels) return 0;
    return state.constantsIndex->lookupValue(kNames[level]).raw >> 16;
}

}  // namespace

bool parseTrainingName(const std::string& name, TrainingPlan& plan) {
    if (name == "serve") plan.screen = kServeScreen;
    else if (name == "receive") plan.screen = kReceiveScreen;
    else if (name == "rally") plan.screen = kRallyScreen;
    else return false;
    return true;
}

// Each item must be exactly two characters: "2P" becomes level 1 with pass true. The runs gather
// in a local list, so a bad item late in the text leaves the plan as it was. An empty text gives
// no runs, and the level menu is then left by QUIT at once.
bool parseTrainingRuns(const std::string& text, TrainingPlan& plan) {
    std::vector<TrainingRun> runs;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.size() != 2 || item[0] < '1' || item[0] > '3' || (item[1] != 'F' && item[1] != 'P')) return false;
        runs.push_back({item[0] - '1', item[1] == 'P'});
    }
    plan.runs = runs;
    return true;
}

std::int32_t carouselDowns(const TrainingPlan& plan) {
    switch (plan.screen) {
    case kServeScreen: return 1;
    case kReceiveScreen: return 2;
    case kRallyScreen: return 3;
    default: return 0;
    }
}

const char* TrainingAutoplay::trainingName() const {
    return m_plan.screen == kServeScreen ? "serve" : m_plan.screen == kReceiveScreen ? "receive" : "rally";
}

std::int32_t TrainingAutoplay::openLevel(const GameState& state) const {
    const std::int32_t level = m_plan.screen == kServeScreen     ? state.serveTrainingLevel
                               : m_plan.screen == kReceiveScreen ? state.receiveTrainingLevel
                                                                 : kTrainingLevels - 1;
    return heldTrainingLevel(level);
}

// The frame is recorded even when the code has no name and nothing is pressed, so the gap before
// the next try still holds.
void TrainingAutoplay::pressKey(std::uint32_t frame, ControlCode code) {
    if (const char* name = keyNameForCode(code)) m_out.press(frame, name);
    m_lastKeyFrame = frame;
}

// At most one key is down through here: a change releases the old key before it presses the new
// one, and code 0 only releases. Repeating the same code each frame sends nothing.
void TrainingAutoplay::hold(std::uint32_t frame, ControlCode code) {
    if (m_held == code) return;
    if (m_held != 0) m_out.send(frame, m_held, false);
    if (code != 0) m_out.send(frame, code, true);
    m_held = code;
}

void TrainingAutoplay::step(std::uint32_t frame, GameState& state, Screen& screen) {
    // The casts below rely on this test, since the plan's screen id alone decides the type the
    // screen is cast to.
    if (m_finished || state.currentScreenId != m_plan.screen) return;
    View v;
    TrainingScreen& training = static_cast<TrainingScreen&>(screen);
    if (m_plan.screen == kServeScreen) {
        ServeTrainingScreen& s = static_cast<ServeTrainingScreen&>(screen);
        v = {s.howToShown(), s.levelMenuShown(), s.run().resultShown, s.cursor()};
    } else if (m_plan.screen == kReceiveScreen) {
        ReceiveTrainingScreen& s = static_cast<ReceiveTrainingScreen&>(screen);
        v = {s.howToShown(), s.levelMenuShown(), s.resultShown(), s.cursor()};
    } else {
        RallyTrainingScreen& s = static_cast<RallyTrainingScreen&>(screen);
        v = {s.howToShown(), s.levelMenuShown(), s.resultShown(), s.cursor()};
    }
    v.dialogOpen = training.quitDialogOpen();
    v.dialogYes = training.quitDialogYes();

    // The first frame has nothing to compare with: a page already open counts as just opened, but
    // no run start or result is read from it.
    const bool first = !m_seen;
    m_seen = true;
    if (v.howTo && (first || !m_last.howTo)) {
        m_out.note(frame, std::string("howto ") + trainingName());
        m_since = frame;
    }
    if (v.menu && (first || !m_last.menu)) {
        // Only a run that was really played moves the plan on; the menu's first opening, after the
        // how-to page, leaves the index at the first run.
        if (m_playing) ++m_runIndex;
        m_playing = false;
        m_out.note(frame, "levelmenu open " + std::to_string(openLevel(state) + 1));
        m_since = frame;
    }
    const bool play = !v.howTo && !v.menu;
    // A run starts only on the change from menu to play. The index test keeps currentRun() in
    // bounds for as long as m_playing is set.
    if (play && !first && m_last.menu && m_runIndex < static_cast<std::int32_t>(m_plan.runs.size())) {
        m_playing = true;
        m_bot.reset();
        m_aimChosen = false;
        m_lastCount = 0;
        if (m_plan.screen == kServeScreen) {
            const ServeBlocks& blocks = static_cast<ServeTrainingScreen&>(screen).blocks();
            // Starting from the blocks as they stand now keeps differences left from the run
            // before out of the log.
            for (std::int32_t i = 0; i < ServeBlocks::kBlocks; ++i) m_standing[i] = blocks.standing[i];
        }
        m_out.note(frame, std::string("run ") + trainingName() + " level " + std::to_string(training.level() + 1) +
                              (currentRun().pass ? " pass" : " fail"));
    }
    if (v.result && !m_last.result && !first) logResult(frame, state, screen);
    // Stored after all the comparisons above and before the early returns below, so that each
    // change is seen exactly once.
    m_last = v;

    if (!play) {
        // An aim key still held from play would otherwise stay down and move the menu's cursor.
        hold(frame, 0);
        howToAndMenu(frame, state, v);
        return;
    }
    if (!m_playing) return;
    if (m_plan.screen == kServeScreen) playServe(frame, state, static_cast<ServeTrainingScreen&>(screen));
    else if (m_plan.screen == kReceiveScreen) playReceive(frame, state, static_cast<ReceiveTrainingScreen&>(screen));
    else playRally(frame, state, static_cast<RallyTrainingScreen&>(screen));
}

void TrainingAutoplay::howToAndMenu(std::uint32_t frame, GameState& state, const View& v) {
    // Both waits must be over: with the menu open since frame 100 and a key sent at 150, the next
    // may go at 170, as 160 satisfies only the first.
    if (frame - m_since < kSettleFrames || frame - m_lastKeyFrame < kKeyGapFrames) return;
    const ControlCode select = state.keys[kKeyButton1];
    if (v.howTo) {
        pressKey(frame, select);
        return;
    }
    bool runsLeft = m_runIndex < static_cast<std::int32_t>(m_plan.runs.size());
    // A plan's "3F" is level 2; with openLevel at 1 it is out of reach, and the remaining runs are
    // dropped by moving the index to the end.
    if (runsLeft && currentRun().level > openLevel(state)) {
        // The cursor cannot reach a locked level: the plan cannot go on, and the run ends.
        m_out.note(frame, "level " + std::to_string(currentRun().level + 1) + " locked");
        m_runIndex = static_cast<std::int32_t>(m_plan.runs.size());
        runsLeft = false;
    }
    const std::int32_t goal = runsLeft ? currentRun().level : kQuitEntry;
    if (v.dialogOpen) {
        // Left is pressed until the dialog itself reports YES, and only then is it confirmed.
        // m_finished makes step ignore later frames.
        if (!v.dialogYes) {
            pressKey(frame, state.keys[kKeyLeft]);
        } else {
            pressKey(frame, select);
            m_out.note(frame, "quit");
            m_finished = true;
        }
    } else if (v.cursor != goal) {
        // One move per key gap, and the cursor is read again before the next, so a lost press is
        // simply repeated.
        pressKey(frame, state.keys[goal == kQuitEntry ? kKeyUp : kKeyDown]);
    } else {
        pressKey(frame, select);
    }
}

void TrainingAutoplay::playServe(std::uint32_t frame, GameState& state, ServeTrainingScreen& screen) {
    const ServeBlocks& blocks = screen.blocks();
    std::int32_t standing = 0;
    for (const bool up : blocks.standing) standing += up ? 1 : 0;
    for (std::int32_t i = 0; i < ServeBlocks::kBlocks; ++i) {
        // The count was taken before this loop, so blocks that fall in the same frame share it:
        // two falling out of six both log 4.
        if (m_standing[i] && !blocks.standing[i])
            m_out.note(frame, "block down " + std::to_string(i) + " standing " + std::to_string(standing));
        m_standing[i] = blocks.standing[i];
    }
    const ServePlayer& player = screen.player();
    if (blocks.runEnded || screen.run().timeLeft <= 0 || player.served || player.tossCount != 0 || blocks.hitRunning ||
        blocks.dropRunning) {
        // The aim of the next serve is chosen when the blocks have settled.
        hold(frame, 0);
        // Only a toss or a serve makes the aim stale. While blocks merely move or the time is up,
        // the flag stays as it is.
        if (player.served || player.tossCount != 0) m_aimChosen = false;
        return;
    }
    if (!m_aimChosen) {
        ServeCourt court;
        court.state = &state;
        court.player = &player;
        court.blocks = &blocks;
        court.venue = screen.venue();
        court.stepTime = screen.ball().stepTime;
        ServeChoice choice;
        // A run meant to fail spares the last block. When no aim is found, choice.aim is the
        // player's own, so the serve still goes out from where the player aims now.
        const bool found = chooseServeAim(court, player.aim, !currentRun().pass, choice);
        m_aimGoal = choice.aim;
        m_aimChosen = true;
        m_out.note(frame, "aim " + std::to_string(choice.aim) +
                              (!found ? " none found" : choice.block < 0 ? " misses" : " block " + std::to_string(choice.block)));
    }
    if (player.aim != m_aimGoal) {
        hold(frame, state.keys[player.aim < m_aimGoal ? kKeyRight : kKeyLeft]);
        return;
    }
    // The aim key goes up in a frame of its own; the aim is then compared again before the toss,
    // so a move during the release is still corrected.
    if (m_held != 0) {
        hold(frame, 0);
        return;
    }
    if (player.stepCount > ServePlayer::kTossSettleSteps && frame - m_lastKeyFrame >= kTossGapFrames)
        pressKey(frame, state.keys[kKeyButton1]);
}

void TrainingAutoplay::playReceive(std::uint32_t frame, GameState& state, ReceiveTrainingScreen& screen) {
    const std::int32_t returns = screen.returns();
    if (returns != m_lastCount) m_out.note(frame, "return " + std::to_string(returns));
    m_lastCount = returns;
    const std::int32_t threshold = receiveThreshold(state, screen.level());
    // With a threshold of 10 a pass stops at 10 and a fail at 9; a fail never asks for less than
    // 0.
    const std::int32_t want = currentRun().pass ? threshold : (threshold > 0 ? threshold - 1 : 0);
    // Taken deep, a return counts; near the net it would only be hit back.
    const bool more = returns < want && screen.ballsFired() > 0;
    botStep(frame, state, screen.ball(), screen.player(), more ? ShotBot::Policy::Attack : ShotBot::Policy::Never);
}

void TrainingAutoplay::playRally(std::uint32_t frame, GameState& state, RallyTrainingScreen& screen) {
    const std::int32_t rally = screen.rallyShown();
    // The change is stored even when it is not logged, so a drop of the count after the last ball
    // adds no line.
    if (rally != m_lastCount && screen.ballsLeft() > 0) m_out.note(frame, "rally " + std::to_string(rally));
    m_lastCount = rally;
    // The partner's smashes come too fast to be met at the bounce's top: taken at depth.
    const bool more = currentRun().pass && rally < kRallyToPass;
    botStep(frame, state, screen.ball(), screen.player(),
            more ? ShotBot::Policy::DefendSmashesAndSpecials : ShotBot::Policy::Never);
}

void TrainingAutoplay::botStep(std::uint32_t frame, const GameState& state, const Ball& ball, const CharacterBase& player,
                               ShotBot::Policy policy) {
    ShotBot::Options options;
    options.policy = policy;
    options.followBall = policy != ShotBot::Policy::Never;
    options.atApex = false;
    // Set each frame because the policy can change in the middle of a run, as when the wanted
    // count is reached.
    m_bot.setOptions(options);
    ShotBot::Key keys[ShotBot::kMaxKeys];
    const std::int32_t n = m_bot.step(state, ball, player, keys);
    // These go out directly and leave m_held and m_lastKeyFrame alone, as the bot gives the downs
    // and ups itself.
    for (std::int32_t i = 0; i < n; ++i) m_out.send(frame, keys[i].code, keys[i].down);
}

void TrainingAutoplay::logResult(std::uint32_t frame, GameState& state, Screen& screen) {
    if (m_plan.screen == kServeScreen) {
        ServeTrainingScreen& s = static_cast<ServeTrainingScreen&>(screen);
        m_out.note(frame, std::string("result ") + (s.blocks().allDown() ? "CLEAR" : "TRY AGAIN") + " score " +
                              std::to_string(s.blocks().score) + " time " + std::to_string(s.run().timeLeft));
    } else if (m_plan.screen == kReceiveScreen) {
        ReceiveTrainingScreen& s = static_cast<ReceiveTrainingScreen&>(screen);
        // Worked out again from the count and the level's threshold, not read from the screen's
        // own verdict.
        const bool clear = s.returns() >= receiveThreshold(state, s.level());
        m_out.note(frame, std::string("result ") + (clear ? "CLEAR" : "TRY AGAIN") + " returns " +
                              std::to_string(s.returns()) + " score " + std::to_string(s.score()));
    } else {
        RallyTrainingScreen& s = static_cast<RallyTrainingScreen&>(screen);
        const std::int32_t level = s.level();
        // The level is checked before it indexes the stored bests; outside the range, 0 is logged.
        // The rally logs no CLEAR or TRY AGAIN, only its numbers.
        const std::int32_t best = level >= 0 && level < kTrainingLevels ? state.rallyBests[level] : 0;
        m_out.note(frame, "result RALLY " + std::to_string(s.runBest()) + " best " + std::to_string(best));
    }
}
