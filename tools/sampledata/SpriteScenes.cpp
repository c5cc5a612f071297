#include "tools/sampledata/SpriteScenes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ImageLoader.h"
#include "platform/Surface.h"
#include "testing/TempFolder.h"
#include "testing/ZipWriter.h"
#include "tools/sampledata/MatchArt.h"
#include "tools/sampledata/MenuArt.h"
#include "tools/sampledata/Painter.h"
#include "tools/sampledata/RankingArt.h"
#include "tools/sampledata/StartupArt.h"

std::string SceneBuilder::sprite(const std::string& role, Canvas art) {
    const std::string name = stem + "_" + role;
    if (role.empty() || (role.back() >= '0' && role.back() <= '9') || name.size() > 28 || sheet.has(name)) m_ok = false;
    sheet.add(name, std::move(art));
    return name;
}

std::string SceneBuilder::frames(const std::string& role, std::vector<Canvas> art) {
    const std::string base = sprite(role, art.empty() ? Canvas(1, 1) : std::move(art[0]));
    for (std::size_t n = 1; n < art.size(); ++n) sheet.add(base + std::to_string(n), std::move(art[n]));
    return base;
}

FlsLayer& SceneBuilder::layer(const std::string& name, const std::string& spriteName) {
    FlsLayer l;
    l.name = name;
    l.spriteName = spriteName;
    l.blendMode = 0;
    layers.push_back(std::move(l));
    return layers.back();
}

namespace {

// ---- Placeholders -------------------------------------------------------------------------
// A placeholder shows a panel naming its scene and one small sprite per layer the screen looks
// up, laid out in rows, so that a screen drawn on it shows which layer moved.

enum class Art {
    Tag,       // a label with the layer's name
    Digits,    // frames 0-9
    Names,     // frames 0-5: the characters' names
    Faces,     // frames 0-5: a coloured square per character
    Bar,       // a highlight bar
    Choices,   // frames labelled by PlaceholderLayer::choices ("easy|hard")
};

struct PlaceholderLayer {
    PlaceholderLayer(std::string name, Art art = Art::Tag, std::string animations = "", std::string choices = "")
        : name(std::move(name)), art(art), animations(std::move(animations)), choices(std::move(choices)) {}

    std::string name;
    Art art = Art::Tag;
    // Animations besides INTRO, by blanks: "name" (20 frames), "name:31" (31 frames),
    // "name*" (retrigger), "name>next" (the scene plays next when it stops). An "INTRO..."
    // token replaces the scene's INTRO on this layer.
    std::string animations;
    std::string choices;
    bool awayInIntro = false;   // INTRO keeps it off the screen (a cover shown by another animation)
    std::int32_t frame = 0;     // the frame its keys show
};

struct Placeholder {
    std::string intro = "INTRO";           // the INTRO token of every layer (see animations)
    std::string panelAnimations;           // carried by the panel layer: scene-wide ones
    std::vector<PlaceholderLayer> layers;
};

constexpr const char* kCharacterNames[6] = {"Irish", "Cowgirl", "Foxy", "BunnyGirl", "Brazilian", "Japanese"};
constexpr std::uint32_t kCharacterColours[6] = {0xFF2E9E4Fu, 0xFFC2692Bu, 0xFFD94F8Cu,
                                                0xFFE8E0F0u, 0xFFF2C12Eu, 0xFF3C6FD6u};

struct AnimationToken {
    std::string name;
    std::int32_t length = 20;
    bool retrigger = false;
    std::string followUp;
};

AnimationToken parseToken(const std::string& token, std::int32_t defaultLength) {
    AnimationToken a;
    a.length = defaultLength;
    std::string rest = token;
    const std::size_t arrow = rest.find('>');
    if (arrow != std::string::npos) {
        a.followUp = rest.substr(arrow + 1);
        rest = rest.substr(0, arrow);
    }
    if (!rest.empty() && rest.back() == '*') {
        a.retrigger = true;
        rest.pop_back();
    }
    const std::size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        a.length = std::atoi(rest.c_str() + colon + 1);
        rest = rest.substr(0, colon);
    }
    a.name = rest;
    return a;
}

std::vector<std::string> words(const std::string& text, char separator = ' ') {
    std::vector<std::string> out;
    std::string word;
    for (const char* p = text.c_str();; ++p) {
        if (*p == separator || *p == '\0') {
            if (!word.empty()) out.push_back(word);
            word.clear();
            if (*p == '\0') break;
        } else {
            word += *p;
        }
    }
    return out;
}

// One animation standing still at (x, y) from 0 to its end; anything but INTRO and the
// "off" and "close" ones is tinted gold, so that a highlight can be seen.
FlsAnimation placedAnimation(const AnimationToken& t, float x, float y, bool away, std::int32_t frame = 0) {
    const float shownX = away ? -400.0f : x;
    FlsKey first = FlsKey::at(0, shownX, y), last = FlsKey::at(static_cast<float>(t.length - 1), shownX, y);
    first.frame = last.frame = frame;
    const bool plain = t.name == "INTRO" || t.name.find("off") != std::string::npos || t.name == "close";
    if (!plain) {
        for (FlsKey* k : {&first, &last}) {
            k->blue = 0.35f;
            k->green = 0.85f;
        }
    }
    std::vector<FlsKey> keys{first};
    if (t.length > 1) keys.push_back(last);
    FlsAnimation a = FlsAnimation::simple(t.name, t.length, keys);
    a.retrigger = t.retrigger ? 1 : 0;
    if (!t.followUp.empty()) {
        a.followUp = 1;
        a.followUpName = t.followUp;
    }
    return a;
}

Canvas labelBox(const Lettering& font, const std::string& text, std::uint32_t fill) {
    Lettering::Style ink;
    ink.top = ink.bottom = 0xFFFFFFFFu;
    const std::int32_t w = font.measure(text) + 8;
    Canvas c(w, 18);
    c.fillRoundRect(0, 0, w, 18, 4.0f, fill);
    c.outlineRoundRect(0, 0, w, 18, 4.0f, 1.0f, 0xC0FFFFFFu);
    font.draw(c, 4, 1, text, ink);
    return c;
}

void buildPlaceholder(SceneBuilder& b, const Placeholder& placeholder) {
    const Lettering& font = *b.fonts.small;
    const std::string file = b.stem + ".fls";

    Canvas panel(220, 40);
    panel.gradientRect(0, 0, 220, 40, 8.0f, 0xF0324A78u, 0xF01B2947u);
    panel.outlineRoundRect(0, 0, 220, 40, 8.0f, 2.0f, 0xFFB9D2FFu);
    Lettering::Style white;
    white.top = white.bottom = 0xFFFFFFFFu;
    Lettering::Style pale;
    pale.top = pale.bottom = 0xFFB9D2FFu;
    font.drawCentred(panel, 110, 3, file, white);
    font.drawCentred(panel, 110, 20, "placeholder", pale);

    std::vector<Canvas> digitArt, nameArt, faceArt;
    for (char d = '0'; d <= '9'; ++d) {
        Canvas c(12, 18);
        c.fillRoundRect(0, 0, 12, 18, 3.0f, 0xFF2B3A55u);
        font.draw(c, 2, 1, std::string(1, d), white);
        digitArt.push_back(c);
    }
    for (int k = 0; k < 6; ++k) {
        nameArt.push_back(labelBox(font, kCharacterNames[k], 0xFF5A3E8Cu));
        Canvas face(24, 24);
        face.fillRoundRect(0, 0, 24, 24, 5.0f, kCharacterColours[k]);
        face.outlineRoundRect(0, 0, 24, 24, 5.0f, 1.5f, 0xFF10162Eu);
        Lettering::Style dark;
        dark.top = dark.bottom = 0xFF10162Eu;
        font.drawCentred(face, 12, 4, std::string(1, kCharacterNames[k][0]), dark);
        faceArt.push_back(face);
    }
    // The shared frame sets are made only when some layer shows them.
    std::string digits, names, faces;

    const AnimationToken intro = parseToken(placeholder.intro, 20);
    // Everything stands still: some screens seek INTRO to a pose, and a placeholder has none.
    FlsLayer& panelLayer = b.layer("placeholder_panel", b.sprite("panel", panel));
    panelLayer.animations.push_back(placedAnimation(intro, 50, 6, false));
    for (const std::string& token : words(placeholder.panelAnimations))
        panelLayer.animations.push_back(placedAnimation(parseToken(token, 20), 50, 6, false));

    std::int32_t x = 6, y = 52, rowHeight = 0;
    for (std::size_t i = 0; i < placeholder.layers.size(); ++i) {
        const PlaceholderLayer& l = placeholder.layers[i];
        std::string sprite;
        std::int32_t w = 0, h = 0;
        switch (l.art) {
            case Art::Digits:
                if (digits.empty()) digits = b.frames("digit", digitArt);
                sprite = digits;
                break;
            case Art::Names:
                if (names.empty()) names = b.frames("name", nameArt);
                sprite = names;
                break;
            case Art::Faces:
                if (faces.empty()) faces = b.frames("face", faceArt);
                sprite = faces;
                break;
            case Art::Bar: {
                const std::int32_t barWidth = std::max(140, font.measure(l.name) + 8);
                Canvas bar(barWidth, 18);
                bar.fillRoundRect(0, 0, barWidth, 18, 4.0f, 0x66FFFFFFu);
                bar.outlineRoundRect(0, 0, barWidth, 18, 4.0f, 1.0f, 0xFFFFFFFFu);
                font.draw(bar, 4, 0, l.name, white);
                sprite = b.sprite("bar_" + std::string(1, static_cast<char>('a' + i % 26)) + (i >= 26 ? "z" : ""), bar);
                break;
            }
            case Art::Choices: {
                std::vector<Canvas> art;
                for (const std::string& label : words(l.choices, '|')) art.push_back(labelBox(font, label, 0xFF7A4A1Eu));
                sprite = b.frames("choice_" + std::string(1, static_cast<char>('a' + i % 26)), art);
                break;
            }
            case Art::Tag:
                sprite = b.sprite("tag_" + std::string(1, static_cast<char>('a' + i % 26)) + (i >= 26 ? "z" : ""),
                                  labelBox(font, l.name, 0xFF3E5C3Au));
                break;
        }
        w = b.sheet.width(sprite);
        h = b.sheet.height(sprite);
        float fx = 56.0f, fy = 28.0f;   // a cover shows over the panel and takes no room in the rows
        if (!l.awayInIntro) {
            if (x + w > 314) {
                x = 6;
                y += rowHeight + 3;
                rowHeight = 0;
            }
            fx = static_cast<float>(x);
            fy = static_cast<float>(y);
            x += w + 3;
            rowHeight = std::max(rowHeight, h);
        }

        FlsLayer& layer = b.layer(l.name, sprite);
        bool ownIntro = false;
        std::vector<FlsAnimation> extra;
        for (const std::string& token : words(l.animations)) {
            const AnimationToken t = parseToken(token, 20);
            if (t.name == "INTRO") ownIntro = true;
            extra.push_back(placedAnimation(t, fx, fy, t.name == "INTRO" && l.awayInIntro, l.frame));
        }
        if (!ownIntro) layer.animations.push_back(placedAnimation(intro, fx, fy, l.awayInIntro, l.frame));
        for (FlsAnimation& a : extra) layer.animations.push_back(std::move(a));
    }
}

// "prefix00", "prefix01", ... for count layers from first, all alike.
std::vector<PlaceholderLayer> numbered(const std::string& prefix, int first, int count, Art art,
                                       const std::string& animations = "") {
    std::vector<PlaceholderLayer> out;
    for (int k = first; k < first + count; ++k) {
        const std::string number = std::to_string(k);
        out.push_back(PlaceholderLayer{prefix + (k < 10 ? "0" : "") + number, art, animations});
    }
    return out;
}

std::vector<PlaceholderLayer> joined(std::initializer_list<std::vector<PlaceholderLayer>> parts) {
    std::vector<PlaceholderLayer> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The training result digits with their score rolls: "point_01" on the first, and so on.
std::vector<PlaceholderLayer> trainingDigits(int count) {
    std::vector<PlaceholderLayer> out = numbered("training_num_", 0, count, Art::Digits);
    for (int k = 0; k < 3 && k < count; ++k)
        out[static_cast<std::size_t>(k)].animations = "point_0" + std::to_string(k + 1);
    return out;
}

void introOnly(SceneBuilder& b) { buildPlaceholder(b, Placeholder{}); }

void trainingTotal(SceneBuilder& b) {
    // Played again while current, INTRO must restart to animate the panel in.
    buildPlaceholder(b, {"INTRO*", "clear fail", trainingDigits(3)});
}

void trainingEnding(SceneBuilder& b) {
    // "level" comes once nothing animates, so INTRO and "show" end on every layer.
    buildPlaceholder(b, {"INTRO", "show info level",
                         {{"white_00", Art::Bar, "show"},
                          {"white_01", Art::Bar, "info"},
                          {"ending_level_two", Art::Tag, "level_off00"},
                          {"ending_level_three", Art::Tag, "level_off01"}}});
}

void trainingText(SceneBuilder& b) { buildPlaceholder(b, {"INTRO", "nice", {}}); }

void serveTraining(SceneBuilder& b) { buildPlaceholder(b, {"INTRO", "", trainingDigits(5)}); }
void receiveTraining(SceneBuilder& b) { buildPlaceholder(b, {"INTRO", "", trainingDigits(7)}); }
void rallyTraining(SceneBuilder& b) {
    buildPlaceholder(b, {"INTRO", "", joined({trainingDigits(3), numbered("game_rally_c_", 0, 3, Art::Digits)})});
}

bool encodePng(const Canvas& canvas, const TempFolder& folder, std::string& out) {
    Surface* surface = Surface::create(canvas.width(), canvas.height(), kPixelFormatArgb8888);
    if (surface == nullptr) return false;
    std::memcpy(surface->pixels(), canvas.pixels().data(), canvas.pixels().size() * sizeof(std::uint32_t));
    const std::string path = folder.file("art.png");
    const bool saved = ImageLoader::savePng(surface, path.c_str());
    heapDelete(surface);
    if (!saved) return false;
    out = folder.read("art.png");
    return !out.empty();
}

}  // namespace

const std::vector<SpriteSceneEntry>& spriteSceneTable() {
    // The message overlay's scene is made with the device messages.
    static const std::vector<SpriteSceneEntry> table = {
        {"logo.fls", buildGameLogo},
        {"logo_morvenix.fls", buildDeviceLogo},
        {"warning.fls", buildWarning},
        {"loading.fls", buildLoading},
        {"title.fls", buildTitle},
        {"game_optionkey.fls", buildPauseMenu},
        {"level.fls", buildLevelBadge},
        {"option.fls", buildOptions},
        {"key_helper.fls", buildKeyHelper},
        {"main.fls", buildMainMenu},
        {"training_total.fls", trainingTotal},
        {"training_ending.fls", trainingEnding},
        {"training_text.fls", trainingText},
        {"yes_no.fls", buildYesNo},
        {"select.fls", buildCharacterSelect},
        {"vs.fls", buildVersus},
        {"game_text.fls", buildMatchText},
        {"game_score.fls", buildMatchScore},
        {"ranking.fls", buildRanking},
        {"serve_training.fls", serveTraining},
        {"howto_serve.fls", introOnly},
        {"receive_training.fls", receiveTraining},
        {"howto_receive.fls", introOnly},
        {"rally_training.fls", rallyTraining},
        {"howto_rally.fls", introOnly},
    };
    return table;
}

bool addSpriteScenes(ZipWriter& archive) {
    Lettering small, medium, large;
    if (!small.open(16) || !medium.open(32) || !large.open(64)) {
        std::fprintf(stderr, "rallux-sampledata: cannot read %s/unifont.otf (package fonts-unifont)\n",
                     Lettering::kUnifontFolder);
        return false;
    }
    const SceneFonts fonts{&small, &medium, &large};
    TempFolder scratch;
    if (scratch.path().empty()) return false;
    for (const SpriteSceneEntry& entry : spriteSceneTable()) {
        const std::string file = entry.file;
        SceneBuilder b(file.substr(0, file.size() - 4), fonts);
        entry.build(b);
        std::string png;
        if (!b.ok() || !b.sheet.pack() || !encodePng(b.sheet.image(), scratch, png)) {
            std::fprintf(stderr, "rallux-sampledata: cannot make %s\n", entry.file);
            return false;
        }
        // Version 9: every layer carries its blend mode.
        archive.addMember(file, SpriteSceneWriter::write(9, b.layers));
        archive.addMember(b.stem + ".txt", b.sheet.listText());
        // Already compressed: deflating it again gains nothing.
        archive.addMember(b.sheet.imageName(), png.data(), png.size(), ZipWriter::Method::Store);
    }
    return true;
}
