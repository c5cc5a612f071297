#include "tools/sampledata/ScreenData.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "testing/SpriteSceneWriter.h"
#include "testing/ZipWriter.h"
#include "tools/sampledata/Painter.h"

namespace {

std::string& gameFontFile() {
    static std::string s_path = kUnifontPath;
    return s_path;
}

bool readFont(std::string& bytes, std::string& error) {
    std::ifstream in(gameFontFile(), std::ios::binary);
    std::stringstream all;
    if (in) all << in.rdbuf();
    bytes = all.str();
    if (bytes.empty()) {
        error = "cannot read " + gameFontFile() + " (install the Debian packages fonts-unifont and fonttools)";
        return false;
    }
    return true;
}

std::string joinLines(const std::vector<std::string>& lines, const char* end) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// --- The message overlay ---

// Every line fits the screen from where the overlay draws it, at 8 pixels a letter.
const std::vector<std::string> kMessageLines = {
    "A new message has arrived.",           // kind 1
    "Save and quit to read it?",
    "A message is waiting for you.",        // kind 2
    "Save and quit to read it?",
    "The battery is running low.",          // kind 3
    "Press Return to play on.",
    "The battery is almost empty!",         // kind 4
    "Charge it soon. Return plays on.",
    "The device needs the game to close.",  // kind 5
    "Save and quit now?",
};
const std::vector<std::string> kNoSaveLines = {
    "The game cannot save your progress:",
    "the storage can be neither read",
    "nor written to. Settings, unlocks",
    "and records will be lost when the",
    "game ends.",
    "Play on without saving?",
};
const char* const kHomeLine = "Return to the main menu?";

constexpr std::uint32_t kPanelTop = 0xFF27408Bu;
constexpr std::uint32_t kPanelBottom = 0xFF101C40u;
constexpr std::uint32_t kPanelEdge = 0xFFB0C4FFu;
constexpr std::uint32_t kButtonFace = 0xFF2E8B57u;
constexpr std::uint32_t kButtonEdge = 0xFFE0FFE0u;

// The panel spans x 4-316, y 20-212; the buttons sit at y 176, YES left, NO right.
constexpr int kPanelX = 4, kPanelY = 20, kPanelW = 312, kPanelH = 192;
constexpr int kButtonW = 80, kButtonH = 26, kButtonY = 176;
constexpr int kYesX = 60, kNoX = 180;
// The buttons' row in the atlas, below the panel.
constexpr int kAtlasButtonY = 200, kAtlasNoX = 88;

// White with a dark drop, so a label reads on the lit and on the dimmed face alike.
Lettering::Style labelStyle() {
    Lettering::Style style;
    style.shadow = 0xC0000000u;
    style.shadowPixels = 1;
    return style;
}

void drawButton(Canvas& c, const Lettering& font, int x, int y, const std::string& label) {
    c.fillRoundRect(x, y, kButtonW, kButtonH, 4.0f, kButtonFace);
    c.outlineRoundRect(x, y, kButtonW, kButtonH, 4.0f, 2.0f, kButtonEdge);
    font.drawCentred(c, x + kButtonW / 2, y + (kButtonH - font.lineHeight()) / 2, label, labelStyle());
}

// One 512 x 256 atlas: the panel at the top left, the two buttons below it.
std::string messageAtlas(const Lettering& font) {
    Canvas c(512, 256);
    c.gradientRect(0, 0, kPanelW, kPanelH, 6.0f, kPanelTop, kPanelBottom);
    c.outlineRoundRect(0, 0, kPanelW, kPanelH, 6.0f, 3.0f, kPanelEdge);
    drawButton(c, font, 0, kAtlasButtonY, "YES");
    drawButton(c, font, kAtlasNoX, kAtlasButtonY, "NO");
    return tgaFile(c);
}

FlsKey keyAt(float x, float y, float brightness) {
    FlsKey k = FlsKey::at(0, x, y);
    k.red = k.green = k.blue = brightness;
    k.alpha = brightness < 1 ? 0.75f : 1.0f;
    return k;
}

// The lit button is bright, the other dim; "INTRO" shows the first choice, No.
FlsLayer messageLayer(const char* name, const char* sprite, float x, float y, float yesLight, float noLight) {
    FlsLayer layer;
    layer.name = name;
    layer.spriteName = sprite;
    layer.blendMode = 0;
    layer.animations.push_back(FlsAnimation::simple("INTRO", 2, {keyAt(x, y, noLight)}));
    layer.animations.push_back(FlsAnimation::simple("sel_no", 2, {keyAt(x, y, noLight)}));
    layer.animations.push_back(FlsAnimation::simple("sel_yes", 2, {keyAt(x, y, yesLight)}));
    return layer;
}

// --- The device pages ---

constexpr std::uint32_t kPageTop = 0xFF1A2A4Au;
constexpr std::uint32_t kPageBottom = 0xFF05080Fu;
constexpr std::uint32_t kPageRule = 0xFF4A6A9Au;

std::string cardBackground() {
    Canvas c(320, 240);
    c.gradientRect(0, 0, 320, 240, 0.0f, kPageTop, kPageBottom);
    c.outlineRoundRect(6, 6, 308, 228, 6.0f, 2.0f, kPageRule);
    c.fillRect(20, 154, 280, 1, kPageRule);   // a rule above the texts
    return tgaFile(c);
}

std::string blankBackground() {
    Canvas c(320, 240);
    c.gradientRect(0, 0, 320, 240, 0.0f, kPageTop, kPageBottom);
    c.outlineRoundRect(36, 76, 248, 68, 6.0f, 2.0f, kPageRule);   // around the title, the arrow and the slider
    return tgaFile(c);
}

// The handheld, 120 x 88 (its bottom at y 108, just below the climbing card's top end), with
// the card slot in its bottom edge (local x 77-107, which is screen x 177-207 once centred).
std::string deviceImage() {
    Canvas c(120, 88);
    c.fillRoundRect(0, 0, 120, 88, 8.0f, 0xFF8A8F99u);
    c.outlineRoundRect(0, 0, 120, 88, 8.0f, 1.0f, 0xFF5A5F69u);
    c.fillRoundRect(22, 10, 76, 54, 4.0f, 0xFF3A4048u);                   // the screen's bezel
    c.gradientRect(26, 14, 68, 46, 2.0f, 0xFF2C3E56u, 0xFF161E2Au);      // the screen
    c.fillRect(8, 34, 12, 4, 0xFF3A4048u);                                // direction pad
    c.fillRect(12, 30, 4, 12, 0xFF3A4048u);
    c.disc(105.0f, 33.0f, 3.5f, 0xFFB03030u);                             // buttons
    c.disc(111.0f, 41.0f, 3.5f, 0xFF3050B0u);
    c.fillRect(77, 81, 30, 7, 0xFF15181Cu);                               // the slot
    return tgaFile(c);
}

std::string cardImage() {
    Canvas c(30, 40);
    c.polygon({0, 0, 22, 0, 30, 8, 30, 40, 0, 40}, 0xFF2060C0u);          // the cut corner top right
    c.fillRect(4, 30, 22, 8, 0xFFE0E0E0u);                                // label
    for (int i = 0; i < 4; ++i) c.fillRect(5 + 5 * i, 3, 3, 8, 0xFFD4AF37u);   // contacts
    return tgaFile(c);
}

// Quit buttons: 56 x 44 pictures whose face is the lower 24 rows. The page draws a label at
// y 182 + height / 2 whatever the picture holds, so a face starting 20 rows down centres the
// label on it.
std::string quitButton(bool lit) {
    Canvas c(56, 44);
    c.fillRoundRect(0, 20, 56, 24, 5.0f, lit ? 0xFF3CB371u : 0xFF2A3A44u);
    c.outlineRoundRect(0, 20, 56, 24, 5.0f, 2.0f, lit ? 0xFFE8FFE8u : 0xFF56666Eu);
    return tgaFile(c);
}

// Sliders of 220 x 16 with a tick where the arrow's tip points at each level.
std::string slider(int levels, int spacing) {
    Canvas c(220, 16);
    c.fillRoundRect(0, 6, 220, 4, 2.0f, 0xFF6A7A8Au);
    for (int n = 0; n < levels; ++n) c.fillRect(12 + spacing * n - 1, 1, 3, 14, 0xFFE8E8E8u);
    return tgaFile(c);
}

// 16 x 16, pointing down, its tip at the bottom centre.
std::string arrowImage() {
    Canvas c(16, 16);
    c.polygon({0, 0, 16, 0, 8, 16}, 0xFFFFD040u);
    return tgaFile(c);
}

// Language 0 English, then French, German, Spanish and Italian.
const std::vector<std::string> kCardLines = {
    "The memory card is missing.", "Put the card back in", "to go on playing.",
    "La carte m\xC3\xA9moire est absente.", "Remettez la carte", "pour continuer \xC3\xA0 jouer.",
    "Die Speicherkarte fehlt.", "Stecken Sie die Karte ein,", "um weiterzuspielen.",
    "Falta la tarjeta de memoria.", "Vuelva a insertarla", "para seguir jugando.",
    "Manca la scheda di memoria.", "Reinserisci la scheda", "per continuare a giocare.",
};
const std::vector<std::string> kQuitLines = {
    "Quit Rallux?", "Yes", "No",
    "Quitter Rallux ?", "Oui", "Non",
    "Rallux beenden?", "Ja", "Nein",
    "\xC2\xBFSalir de Rallux?", "S\xC3\xAD", "No",
    "Uscire da Rallux?", "S\xC3\xAC", "No",
};
const std::vector<std::string> kVolumeLines = {"Volume", "Volume", "Lautst\xC3\xA4rke", "Volumen", "Volume"};
const std::vector<std::string> kBrightnessLines = {"Brightness", "Luminosit\xC3\xA9", "Helligkeit", "Brillo",
                                                   "Luminosit\xC3\xA0"};

}  // namespace

void setGameFontFile(const std::string& path) { gameFontFile() = path; }

bool addMessageData(ZipWriter& data, std::string& error) {
    std::string font;
    if (!readFont(font, error)) return false;
    Lettering labels;
    if (!labels.open(16)) {
        error = std::string("cannot draw with ") + kUnifontPath;
        return false;
    }
    data.addMember("unifont.xuf", font);
    data.addMember("message_eng.txt", joinLines(kMessageLines, "\n"));
    data.addMember("nospace_eng.txt", joinLines(kNoSaveLines, "\n"));
    data.addMember("home_eng.txt", std::string(kHomeLine) + "\n");

    const std::vector<FlsLayer> layers = {
        messageLayer("msg_panel", "msg_panel", kPanelX, kPanelY, 1.0f, 1.0f),
        messageLayer("msg_yes", "msg_yes", kYesX, kButtonY, 1.0f, 0.45f),
        messageLayer("msg_no", "msg_no", kNoX, kButtonY, 0.45f, 1.0f),
    };
    data.addMember("message.fls", SpriteSceneWriter::write(9, layers));
    data.addMember("message.txt", SpriteListWriter()
                                      .sprite("msg_panel", "msg_art.tga", 0, 0, kPanelW, kPanelH)
                                      .sprite("msg_yes", "msg_art.tga", 0, kAtlasButtonY, kButtonW,
                                              kAtlasButtonY + kButtonH)
                                      .sprite("msg_no", "msg_art.tga", kAtlasNoX, kAtlasButtonY, kAtlasNoX + kButtonW,
                                              kAtlasButtonY + kButtonH)
                                      .text());
    data.addMember("msg_art.tga", messageAtlas(labels));
    return true;
}

bool addDevicePages(ZipWriter& screens, std::string& error) {
    std::string font;
    if (!readFont(font, error)) return false;
    screens.addMember("font_big.xbf", font);
    screens.addMember("cardscreen.tga", cardBackground());
    screens.addMember("blank.tga", blankBackground());
    screens.addMember("mvxdevice.tga", deviceImage());
    screens.addMember("sdcard.tga", cardImage());
    screens.addMember("b1.tga", quitButton(true));
    screens.addMember("b2.tga", quitButton(false));
    screens.addMember("volumeslide.tga", slider(14, 15));
    screens.addMember("brightslide.tga", slider(4, 65));
    screens.addMember("arrow.tga", arrowImage());
    screens.addMember("sdcard.loc", joinLines(kCardLines, "\n"));
    // Written as a text editor on the device would: a byte-order mark and CR LF ends.
    screens.addMember("quit.loc", "\xEF\xBB\xBF" + joinLines(kQuitLines, "\r\n"));
    screens.addMember("volume.loc", joinLines(kVolumeLines, "\n"));
    screens.addMember("brightness.loc", joinLines(kBrightnessLines, "\n"));
    return true;
}
