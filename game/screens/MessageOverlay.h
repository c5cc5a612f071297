#pragma once

#include <cstdint>

#include "framework/core/ResourceManager.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/app/Screen.h"
#include "game/screens/TextBundle.h"

// Which system message is shown; 0 none.
using MessageKind = std::int32_t;

inline constexpr MessageKind kMessageNone = 0;
inline constexpr MessageKind kMessageArrived = 1;        // device event 7, data 2
inline constexpr MessageKind kMessageArrivedOther = 2;   // device event 7, data 0
inline constexpr MessageKind kMessageLowBattery = 3;
inline constexpr MessageKind kMessageCriticalBattery = 4;
inline constexpr MessageKind kMessageDeviceNotice = 5;   // device event 6
inline constexpr MessageKind kMessageNoSave = 6;         // the save storage is unusable
inline constexpr MessageKind kMessageReturnHome = 7;

// The system messages: while the kind is not 0 the overlay replaces the whole picture and
// takes every key, and the application runs nothing else. The player answers with left or
// right and button 1; the choice (false: No) carries over from one message to the next.
//
// Entered once at start-up, before any message is set; left at shutdown.
class MessageOverlay final : public Screen {
public:
    static constexpr std::int32_t kMessageLines = 10;   // kinds 1-5, two lines each
    static constexpr std::int32_t kNoticeLines = 6;     // kind 6
    static constexpr std::int32_t kHomeLines = 1;       // kind 7
    static constexpr std::int32_t kFontSlot = 2;
    // At most this many bytes of "LanguageString" name the message file.
    static constexpr std::int32_t kLanguageBytes = TextBundle::kLanguageBytes;

    MessageOverlay() = default;
    MessageOverlay(const MessageOverlay&) = delete;
    MessageOverlay& operator=(const MessageOverlay&) = delete;
    ~MessageOverlay() override;

    // Loads "message.fls", the three text files and the font. Missing data leave empty lines
    // or no box; nothing fails.
    void enter(GameState* state) override;
    // Frees the lines and the fonts.
    void leave() override;
    void tick() override;
    // Draws the shown message over black and asks for a present; nothing while none is shown.
    void render() override;
    // Left and right flip the choice (not on the battery notices); button 1 answers.
    void controlDown(ControlCode code) override;
    void controlUp(ControlCode) override {}

    // Stores the kind only; the choice and the box keep their state.
    void setKind(MessageKind kind) { m_kind = kind; }
    MessageKind kind() const { return m_kind; }
    bool choice() const { return m_choice; }
    const SpriteScene& scene() const { return m_scene; }

    // The name of the message file for a "LanguageString" text: "message_<text>.txt" when the
    // text is 1 to 23 letters, digits, '_' or '-', else (also for null) "message_eng.txt".
    // Returns false when the buffer cannot hold it (it is then terminated and empty).
    static bool messageFileName(const char* language, char* buffer, std::int32_t sizeBytes);

private:
    void close();
    void answer();
    void drawText();

    GameState* m_state = nullptr;   // not owned; valid from enter on
    ResourceManager m_resources;
    SpriteScene m_scene;
    bool m_choice = false;   // true: Yes
    MessageKind m_kind = kMessageNone;
    TextBundle m_texts;
    char* m_messageLines[kMessageLines] = {};
    char* m_noticeLines[kNoticeLines] = {};
    char* m_homeLines[kHomeLines] = {};
};
