/*
 * Times a serve training run and leads from its end to the verdict and back to the menu. tickTime
 * ends the run through the blocks' runEnded, the same flag the blocks raise when all are hit, and
 * updateResult starts counting once it is set. reset has to come before each run, as the result
 * count is cleared nowhere else.
 */
#include "game/training/ServeRun.h"

#include "framework/core/ConstantsIndex.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/state/GameState.h"
#include "game/training/ServeBlocks.h"
#include "game/training/TrainingScreen.h"

namespace {

constexpr const char* kLimitNames[kTrainingLevels] = {"serve_tr_time_lv1", "serve_tr_time_lv2", "serve_tr_time_lv3"};
constexpr const char* kScoreLayers[3] = {"training_num_00", "training_num_01", "training_num_02"};
constexpr const char* kTimeLayers[2] = {"training_num_03", "training_num_04"};
constexpr std::int32_t kLastLevel = kTrainingLevels - 1;

}  // namespace

void ServeRun::reset(std::uint32_t nowMs) {
    runStartMs = nowMs;
    timeLeft = 0;
    timeLimit = 0;
    resultTicks = 0;
    resultShown = false;
}

void ServeRun::startLevel(const GameState* state, std::int32_t level, std::uint32_t nowMs) {
    runStartMs = nowMs;
    // Stays 0 when the level or the constants are unusable, and the next tickTime then ends the
    // run at once.
    timeLimit = 0;
    if (state == nullptr || state->constantsIndex == nullptr || level < 0 || level > kLastLevel) return;
    // The shift drops the fraction, so a limit of 60.5 counts as 60 whole seconds.
    timeLimit = state->constantsIndex->lookupValue(kLimitNames[level]).raw >> 16;
}

void ServeRun::tickTime(std::uint32_t nowMs, std::int32_t pauseSumMs, ServeBlocks& blocks) {
    if (blocks.runEnded) return;
    // The clock difference is unsigned (right across the wrap); the rest in 64 bits, so a pause
    // longer than the run cannot overflow.
    const std::int64_t playedMs = std::int64_t{nowMs - runStartMs} - pauseSumMs;
    // Whole seconds played are taken off: with a limit of 60, 12,999 ms leaves 48, and the run
    // ends at 60,000 ms.
    const std::int64_t left = std::int64_t{timeLimit} - playedMs / 1000;
    if (left <= 0) {
        timeLeft = 0;
        blocks.runEnded = true;
        return;
    }
    timeLeft = static_cast<std::int32_t>(left);
}

ServeRun::Step ServeRun::updateResult(GameState* state, const ServeBlocks& blocks, std::int32_t level) {
    if (!blocks.runEnded || state == nullptr) return Step::None;
    ++resultTicks;
    AssetSet& assets = state->assets;
    showDigits(assets.trainingTotalScene, kScoreLayers, 3, blocks.score);
    // Compared for equality, so the verdict, the save and the way back each come up once although
    // the count goes on.
    if (resultTicks == kResultShowTicks) {
        resultShown = true;
        assets.trainingTotalScene.play("INTRO", true);
        // Asked now rather than when the run ended, so a last block still toppling at that moment
        // can count if it is down by this tick.
        const bool cleared = blocks.allDown();
        // Only ever raises the level: clearing level 0 opens 1, but leaves a stored 2 alone.
        if (cleared && level < kLastLevel && state->serveTrainingLevel < level + 1) {
            state->serveTrainingLevel = level + 1;
            state->save();   // a failed write keeps the level open for this run of the game
        }
        assets.trainingTotalScene.play(cleared ? "clear" : "fail", false);
        return Step::ResultShown;
    }
    if (resultTicks == kResultEndTicks) return Step::BackToMenu;
    return Step::None;
}

void ServeRun::showHud(const SpriteScene& hud, std::int32_t score) const {
    showDigits(hud, kTimeLayers, 2, timeLeft);
    showDigits(hud, kScoreLayers, 3, score);
}
