/*
 * Plays the game by itself from a plan, looking at the game's state before each frame and posting
 * keys as a player would. Screen and sub-screen changes choose what happens: menus get timed key
 * presses, a training or a match gets its bot, and a lost match may be continued. Menu keys wait
 * in a queue that is emptied at the end of the frame's work, while the match bot's keys are posted
 * at once. Alongside, it keeps a log of what was seen and a script of the keys sent, and it asks
 * the engine to quit some frames after a chosen event.
 */
#include "tools/autoplay/Autoplay.h"

#include <algorithm>
#include <cstring>

#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/app/GameApp.h"
#include "game/match/MatchHud.h"
#include "game/match/MatchScreen.h"
#include "game/match/TournamentMode.h"
#include "game/state/GameState.h"
#include "platform/EngineCore.h"
#include "platform/KeyNames.h"

namespace {

// Indexed by the character numbers in the game state, as the venue names below are by venue
// number, so the order of the entries matters.
constexpr const char* kCharacterNames[kCharacterCount] = {"IRISH", "COWGIRL", "FOXY", "BUNNYGIRL", "BRAZILIAN", "JAPANESE"};
constexpr const char* kVenueNames[kVenueCount] = {"west", "china", "canada", "france", "italy", "hawai"};

// How long each menu screen is shown before its keys go: its entrance has ended by then and it
// takes keys.
std::uint32_t settleMs(std::int32_t screen) {
    switch (static_cast<ScreenId>(screen)) {
    case ScreenId::Title: return 7000;
    case ScreenId::MainMenu: return 3000;
    case ScreenId::CharacterSelect: return 3000;
    // Zero tells menus() to press nothing on this screen.
    default: return 0;
    }
}
constexpr std::uint32_t kRankingSettleMs = 4000;
constexpr std::uint32_t kKeyGapFrames = 20;   // between the select's moves: each move has ended
constexpr std::uint32_t kCarouselGapFrames = 40;   // the main menu's carousel turns for longer

// The banners of the match's text scene the log follows, by layer.
struct Banner {
    const char* layer;
    const char* name;
    const char* holds = nullptr;   // the animation that brings it and ends shown, if it ends shown
};
constexpr Banner kBanners[] = {
    {"game_round_00", "ROUND"},          {"game_your_00", "YOUR SERVE"},     {"game_com_00", "OPPONENT SERVES"},
    {"game_text_deuce", "DEUCE", "deuce_in"},        {"game_text_match", "MATCH POINT"}, {"game_text_win", "YOU WIN"},
    {"game_text_congrats", "CONGRATULATIONS"}, {"game_lose_00", "YOU LOSE"}, {"game_continue01_00", "CONTINUE?", "continue_in"},
    {"game_game_00", "GAME OVER"},
};

constexpr std::size_t kBannerCount = sizeof kBanners / sizeof kBanners[0];
// banners() uses a row's index here for its track in m_banners, so the table and the class must
// agree on the count.
static_assert(kBannerCount == Autoplay::kBannerCount);
// A banner must show for this many frames in a row to be logged; a shorter run is dropped without
// a note.
constexpr std::int32_t kBannerMinFrames = 15;

constexpr const char* kKeyNames[] = {"Up", "Down", "Left", "Right", "Return", "Shift", "Ctrl", "Escape"};

// The cast is unchecked, so the running application has to be a GameApp. A null instance stays
// null, which beforeFrame() tests for.
GameApp* currentApp() { return static_cast<GameApp*>(AppBase::instance()); }

}  // namespace

// Goes backwards from code to name by looking up each known name and comparing codes. A key
// outside the list gives null, and send() then drops it.
const char* keyNameForCode(ControlCode code) {
    for (const char* name : kKeyNames) {
        KeyRecord record;
        if (keyRecordForName(name, record) && record.code == code) return name;
    }
    return nullptr;
}

void Autoplay::note(std::uint32_t frame, const std::string& text) { m_notes.push_back({frame, text}); }

std::string Autoplay::log() const {
    // A banner is noted once it has lasted, at the frame it came: the lines go by frame.
    std::vector<Note> notes = m_notes;
    // A banner first seen at frame 100 is noted at frame 114 with the number 100, after a score
    // noted at 110, and the sort puts it first. Being stable, it keeps notes of one frame in the
    // order they were made.
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.frame < b.frame; });
    std::string text;
    for (const Note& n : notes) text += std::to_string(n.frame) + " " + n.text + "\n";
    return text;
}

// Posts the key and writes the matching script line together, for example "120 key Return down",
// so the script holds just the keys that were posted.
void Autoplay::send(std::uint32_t frame, ControlCode code, bool down) {
    const char* name = keyNameForCode(code);
    KeyRecord record;
    if (name == nullptr || !keyRecordForName(name, record)) return;
    EngineCore::postKey(record, down);
    m_script += std::to_string(frame) + " key " + name + (down ? " down\n" : " up\n");
}

// Queues the key down for the given frame and up for the next one. Nothing goes out until the end
// of beforeFrame().
void Autoplay::press(std::uint32_t frame, const char* name) {
    KeyRecord record;
    if (!keyRecordForName(name, record)) return;
    m_pending.push_back({frame, record.code, true});
    m_pending.push_back({frame + 1, record.code, false});
}

// Sets the stop frame once, as a stop frame other than 0 ends the counting. With stopAt "versus",
// stopCount 2 and a delay of 100, a second versus at frame 500 stops the run at 600.
void Autoplay::countEvent(std::uint32_t frame, const char* event) {
    if (m_stopFrame != 0 || m_plan.stopAt != event) return;
    if (++m_stopSeen == m_plan.stopCount) m_stopFrame = frame + static_cast<std::uint32_t>(m_plan.stopDelayFrames);
}

void Autoplay::beforeFrame(std::uint32_t frame) {
    // Tested before everything else, so keys still queued are not sent once the stop is due.
    if (m_stopFrame != 0 && frame >= m_stopFrame) {
        note(frame, "end");
        EngineCore::requestQuit();
        return;
    }
    GameApp* app = currentApp();
    if (app == nullptr) return;
    GameState& state = app->state();

    if (state.currentScreenId != m_screen) {
        m_screen = state.currentScreenId;
        m_screenSince = EngineCore::tickMs();
        m_screenHandled = false;
        // Forgets the last sub-screen, so that coming back to the tournament treats even the same
        // one as new and restarts its timing.
        m_subScreen = -2;
        // Indexed by screen number. These words go into the log and are also what the plan's
        // stopAt is compared with.
        static constexpr const char* kScreenNames[kScreenCount] = {
            "logo", "title", "mainmenu", "select", "tournament", "servetraining", "receivetraining", "rallytraining", "options"};
        if (m_screen >= 0 && m_screen < kScreenCount) {
            note(frame, std::string("screen ") + kScreenNames[m_screen]);
            countEvent(frame, kScreenNames[m_screen]);
        }
    }
    menus(frame, state);
    if (m_plan.training.screen >= 0 && m_screen == m_plan.training.screen && app->currentScreen() != nullptr &&
        !state.screenSwitchPending)
        m_training.step(frame, state, *app->currentScreen());
    // Each match's time goes into the tournament's as the match is left.
    if (state.tournamentSeconds != m_tournamentSeconds) {
        // The total only gives a match's time as a difference: from 40 to 95 notes 55 s. A total
        // that has dropped is taken over without a note.
        if (state.tournamentSeconds > m_tournamentSeconds)
            note(frame, "match time " + std::to_string(state.tournamentSeconds - m_tournamentSeconds) + " s");
        m_tournamentSeconds = state.tournamentSeconds;
    }

    if (m_screen == static_cast<std::int32_t>(ScreenId::Tournament) && app->currentScreen() != nullptr &&
        !state.screenSwitchPending) {
        TournamentMode& tournament = *static_cast<TournamentMode*>(app->currentScreen());
        Screen* sub = tournament.subScreen();
        // While a sub-screen switch is pending this is kNoScreen, so none of the branches below
        // work on a screen that is about to go.
        const std::int32_t subId = sub != nullptr && !state.subScreenSwitchPending ? state.currentSubScreenId : kNoScreen;
        if (subId != m_subScreen) {
            m_subScreen = subId;
            m_screenSince = EngineCore::tickMs();
            m_screenHandled = false;
            const std::int32_t round = currentRound(state);
            if (subId == kSubScreenVersus) {
                const std::int32_t next = round;
                note(frame, "versus ROUND " + std::to_string(next + 1) + " " + kCharacterNames[state.playerCharacter] +
                                " v " + kCharacterNames[state.roundOpponent[next]] + " at " +
                                kVenueNames[state.roundVenue[next]]);
                countEvent(frame, "versus");
            } else if (subId == kSubScreenMatch) {
                ++m_matchIndex;
                // Values no score can have, so the opening 0:0 is noted as a change too. The
                // countdown's -100 below serves the same purpose.
                m_lastPlayer = m_lastOpponent = -1;
                m_resultLogged = false;
                m_lastCountdown = -100;
                m_continuePressed = false;
                for (BannerTrack& t : m_banners) t = BannerTrack{};
                m_bot.reset();
                note(frame, "match ROUND " + std::to_string(round + 1));
            } else if (subId == kSubScreenRanking) {
                note(frame, "ranking total " + std::to_string(state.tournamentSeconds) + " s");
                countEvent(frame, "ranking");
            }
        }
        if (subId == kSubScreenMatch) match(frame, state, *static_cast<MatchScreen*>(sub));
        if (subId == kSubScreenRanking && !m_screenHandled && EngineCore::tickMs() - m_screenSince >= kRankingSettleMs) {
            m_screenHandled = true;
            press(frame, "Return");
        }
    }

    // The menu keys due now, in the order they were queued.
    for (std::size_t i = 0; i < m_pending.size();) {
        if (m_pending[i].frame <= frame) {
            send(frame, m_pending[i].code, m_pending[i].down);
            m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void Autoplay::menus(std::uint32_t frame, const GameState& state) {
    if (m_screenHandled || state.screenSwitchPending) return;
    const std::uint32_t settle = settleMs(m_screen);
    if (settle == 0 || EngineCore::tickMs() - m_screenSince < settle) return;
    // Set before any key is queued, so a screen gets its keys once however long it stays up.
    m_screenHandled = true;
    std::uint32_t at = frame;
    if (m_screen == static_cast<std::int32_t>(ScreenId::CharacterSelect)) {
        // Moves at is spread out in frames and leaves it free for the Return: with two rights from
        // frame 100, Right goes at 100 and 120 and Return at 140.
        for (std::int32_t i = 0; i < m_plan.selectRights; ++i, at += kKeyGapFrames) press(at, "Right");
    }
    if (m_screen == static_cast<std::int32_t>(ScreenId::MainMenu) && m_plan.training.screen >= 0) {
        // Back from the training the run is over: the menu waits for the stop.
        if (m_training.finished()) return;
        for (std::int32_t i = 0; i < carouselDowns(m_plan.training); ++i, at += kCarouselGapFrames) press(at, "Down");
    }
    press(at, "Return");
}

void Autoplay::banners(std::uint32_t frame, const GameState& state) {
    const SpriteScene& text = state.assets.gameTextScene;
    for (std::size_t i = 0; i < kBannerCount; ++i) {
        // A scene-wide animation starting shows every layer for a few frames before the layers'
        // own keys hide them again: only a banner showing for longer than that counts.
        // DEUCE stays up, shown but still, for as long as the score is level.
        const SpriteLayer* layer = text.findLayer(kBanners[i].layer);
        // A banner with a holding animation counts while its layer is visible and that animation
        // is still its current one, even if it stands still. The others go by isLayerShowing().
        const bool showing = kBanners[i].holds != nullptr
                                 ? layer != nullptr && layer->visible != 0 &&
                                       std::strcmp(layer->animationName(), kBanners[i].holds) == 0
                                 : isLayerShowing(text, kBanners[i].layer);
        BannerTrack& t = m_banners[i];
        if (showing) {
            if (t.run == 0) t.since = frame;
            ++t.run;
            // Equality makes the note at the moment the run is long enough, dated back to the
            // frame the run began.
            if (t.run == kBannerMinFrames && !t.logged) {
                t.logged = true;
                note(t.since, std::string("banner ") + kBanners[i].name);
            }
        } else {
            // The end is noted only for a banner whose start was, and the cleared track lets the
            // same banner be logged again later.
            if (t.logged) note(frame, std::string("banner-end ") + kBanners[i].name);
            t = BannerTrack{};
        }
    }
}

void Autoplay::match(std::uint32_t frame, GameState& state, MatchScreen& screen) {
    banners(frame, state);
    const std::int32_t player = screen.playerScore(), opponent = screen.opponentScore();
    if (player != m_lastPlayer || opponent != m_lastOpponent) {
        // Each point is a new ball for the bot; a continue starts again at 0 : 0, and with it
        // the point plan.
        note(frame, "score " + std::to_string(player) + ":" + std::to_string(opponent));
        m_lastPlayer = player;
        m_lastOpponent = opponent;
        m_bot.reset();
    }
    bool playerLost = false;
    const bool decided = screen.isDecided(playerLost);
    if (decided && !m_resultLogged) {
        m_resultLogged = true;
        note(frame, playerLost ? "result LOSE" : "result WIN");
        if (playerLost) ++m_lostMatches;
    }
    if (!decided) {
        // An undecided match with a result already logged has begun again, so the result and
        // countdown marks are cleared for the next decision.
        if (m_resultLogged) {
            // Played again after a continue.
            note(frame, "restart");
            m_resultLogged = false;
            m_continuePressed = false;
            m_lastCountdown = -100;
        }
        // The sum of the scores is the number of the point being played: 2:1 is index 3. With
        // points "WWL" that is past the end, so the last letter, L, goes on applying; an empty
        // plan means W throughout.
        const std::size_t point = static_cast<std::size_t>(player + opponent);
        const char want = m_plan.points.empty() ? 'W'
                          : point < m_plan.points.size() ? m_plan.points[point] : m_plan.points.back();
        ShotBot::Options options;
        // On a point not marked W the bot neither follows the ball nor plays a shot by the plan's
        // policy.
        options.policy = want == 'W' ? m_plan.policy : ShotBot::Policy::Never;
        options.followBall = want == 'W';
        options.atApex = m_plan.atApex;
        m_bot.setOptions(options);
        ShotBot::Key keys[ShotBot::kMaxKeys];
        const std::int32_t n = m_bot.step(state, screen.ball(), screen.player(), keys);
        for (std::int32_t i = 0; i < n; ++i) send(frame, keys[i].code, keys[i].down);
        return;
    }
    m_bot.reset();
    const std::int32_t count = screen.countdown();
    if (count != m_lastCountdown) {
        m_lastCountdown = count;
        if (count >= 0 && count <= 10) note(frame, "countdown " + std::to_string(count));
        else if (count == MatchScreen::kCountdownOver) note(frame, "countdown over");
    }
    // Losses count from 1, so the first one reads continues[0]: with "YN" the first is continued
    // and the second is not. With no loss yet, -1 becomes the largest size_t and fails the range
    // test, so a win presses nothing.
    const std::size_t lost = static_cast<std::size_t>(m_lostMatches - 1);
    const bool goOn = lost < m_plan.continues.size() && m_plan.continues[lost] == 'Y';
    // The countdown can show the same number for many frames; m_continuePressed keeps that to one
    // Return.
    if (goOn && !m_continuePressed && count == m_plan.continueAt) {
        m_continuePressed = true;
        note(frame, "continue");
        press(frame, "Return");
    }
}
