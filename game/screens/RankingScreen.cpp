#include "game/screens/RankingScreen.h"

#include "framework/sprite2d/Draw2D.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"

namespace {

constexpr std::int32_t kMusicScale = 0x1111;   // 15 gives the decoder's full 0xFFFF
constexpr std::int32_t kFirstRowY = 74;        // pixels; the rows are kRowStep apart
constexpr std::int32_t kRowStep = 32;
constexpr std::int32_t kHighlightAbove = 5;    // the bar starts this far above its row
constexpr std::int32_t kDigitDrop = 1;         // digits sit a pixel below the pictures

constexpr const char* kTitleLayer = "easy_00";
constexpr const char* kHighlightLayer = "ranking_title01_01";
constexpr const char* kFaceLayer = "game_ch_face_00";

// The layers of one row, in the order they are drawn. kName takes the character's picture;
// a separator keeps whatever frame it has.
constexpr std::int32_t kName = -1;
constexpr std::int32_t kSeparator = -2;
struct RowLayer {
    const char* name;
    std::int32_t digit;   // index into RankingRowFrames::digits, or kName, kSeparator
};
constexpr RowLayer kRowLayers[] = {
    {"c_01", 1},  {"c_00", 0},  {"ranking_ch_name_00", kName},
    {"c_02", 2},  {"c_03", 3},  {"game_c_line_00", kSeparator},
    {"c_04", 4},  {"c_05", 5},
    {"c_06", 6},  {"c_07", 7},  {"game_c_line01_00", kSeparator},
    {"c_08", 8},  {"c_09", 9},  {"game_c_line01_01", kSeparator},
    {"c_10", 10}, {"c_11", 11},
};
constexpr std::int32_t kRowLayerCount = static_cast<std::int32_t>(sizeof kRowLayers / sizeof kRowLayers[0]);

void setAlpha(SpriteLayer* layer, Fixed alpha) {
    if (layer != nullptr) layer->state.alpha = alpha;
}

}  // namespace

RankingRowFrames rankingRowFrames(const RankingEntry& entry) {
    const std::int32_t t = entry.timeSeconds;
    // Only divisions and remainders by constants: no value from a save can overflow them.
    const RankingRowFrames f = {
        {
            entry.rank % 10, entry.rank / 10,
            t / 600, t / 60 - t / 600 * 10,   // the minutes' tens are not held below 10
            t % 60 / 10, t % 60 % 10,
            entry.day / 10, entry.day % 10,
            entry.month / 10, entry.month % 10,
            entry.year / 10, entry.year % 10,
        },
        entry.character,
    };
    return f;
}

void RankingScreen::enter(GameState* state) {
    m_state = state;
    m_firstRow = 0;
    m_highlight = kNoHighlight;
    m_date = DateStamp::now();
    m_state->assets.rankingScene.restartAll();
    m_state->sound.playMusic(kMusic);
    m_state->sound.setMusicVolume(m_state->musicVolume * kMusicScale);
}

std::int32_t RankingScreen::table() const { return m_state->difficulty == 1 ? 1 : 0; }

void RankingScreen::tick() {
    SpriteScene& scene = m_state->assets.rankingScene;
    scene.updateAll();
    if (SpriteLayer* title = scene.findLayer(kTitleLayer)) title->state.frame = m_state->difficulty;
}

bool RankingScreen::is(ControlCode code, std::int32_t slot) const { return code == m_state->keys[slot]; }

void RankingScreen::controlDown(ControlCode code) {
    if (is(code, kKeyUp) && m_firstRow > 0) --m_firstRow;
    if (is(code, kKeyDown) && m_firstRow < kLastFirstRow) ++m_firstRow;
    if (is(code, kKeyButton1)) m_state->requestScreen(static_cast<std::int32_t>(ScreenId::MainMenu));
}

void RankingScreen::insertRecord() {
    if (m_state == nullptr) return;
    RankingEntry* entries = m_state->ranking[table()];
    const std::int32_t time = m_state->tournamentSeconds;
    std::int32_t at = 0;
    // A new time goes before an equal one.
    while (at < kRankingEntries && entries[at].timeSeconds < time) ++at;
    m_highlight = at;
    if (at == kRankingEntries) return;
    for (std::int32_t k = kRankingEntries - 2; k >= at; --k) {
        // The rank belongs to the place, not to the record.
        const std::int32_t rank = entries[k + 1].rank;
        entries[k + 1] = entries[k];
        entries[k + 1].rank = rank;
    }
    m_date.refresh();
    RankingEntry& entry = entries[at];
    entry.character = m_state->playerCharacter;
    entry.timeSeconds = time;
    entry.year = m_date.year % 100;
    entry.month = m_date.month;
    entry.day = m_date.day;
    const std::int32_t firstOpened = table() == 1 ? 4 : 2;
    m_state->unlocked[firstOpened] = true;
    m_state->unlocked[firstOpened + 1] = true;
}

bool RankingScreen::saveRecords() { return m_state != nullptr && m_state->save(); }

bool RankingScreen::takePendingRecord() {
    if (m_state == nullptr || !m_state->rankingRecordPending) return false;
    insertRecord();
    saveRecords();   // a failed save is not reported: the tables stay as inserted
    m_state->rankingRecordPending = false;
    return true;
}

void RankingScreen::render() {
    Device3D* device = Device3D::current();
    if (device == nullptr) return;
    device->clear(0xff808080u, kFixedOne, kClearColour | kClearDepth | kClearStencil);
    device->beginScene();
    const bool began = begin2D();

    SpriteScene& scene = m_state->assets.rankingScene;
    SpriteLayer* rowLayers[kRowLayerCount];
    for (std::int32_t i = 0; i < kRowLayerCount; ++i) rowLayers[i] = scene.findLayer(kRowLayers[i].name);
    SpriteLayer* highlight = scene.findLayer(kHighlightLayer);
    SpriteLayer* face = scene.findLayer(kFaceLayer);

    // The scene draws the page; the rows and the bar are drawn below, once per row.
    for (SpriteLayer* l : rowLayers) setAlpha(l, Fixed{});
    setAlpha(face, Fixed{});
    setAlpha(highlight, Fixed{});
    scene.drawAll();
    for (SpriteLayer* l : rowLayers) setAlpha(l, kFixedOne);
    setAlpha(face, kFixedOne);
    setAlpha(highlight, kFixedOne);

    if (highlight != nullptr && m_highlight >= m_firstRow && m_highlight < m_firstRow + kVisibleRows) {
        highlight->state.y = Fixed::fromInt(kFirstRowY - kHighlightAbove + kRowStep * (m_highlight - m_firstRow));
        highlight->draw();
    }

    const RankingEntry* entries = m_state->ranking[table()];
    for (std::int32_t r = 0; r < kVisibleRows; ++r) {
        const RankingRowFrames frames = rankingRowFrames(entries[m_firstRow + r]);
        const std::int32_t y = kFirstRowY + kRowStep * r;
        for (std::int32_t i = 0; i < kRowLayerCount; ++i) {
            SpriteLayer* l = rowLayers[i];
            if (l == nullptr) continue;
            const std::int32_t digit = kRowLayers[i].digit;
            if (digit >= 0) {
                l->state.frame = frames.digits[digit];
                l->state.y = Fixed::fromInt(y + kDigitDrop);
            } else {
                if (digit == kName) l->state.frame = frames.name;
                l->state.y = Fixed::fromInt(y);
            }
            l->draw();
        }
    }

    if (began) end2D();
    device->endScene();
    device->requestSwap(nullptr);
}
