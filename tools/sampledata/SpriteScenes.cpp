/*
 * Builds a set of sprite scenes and stores each in an archive as three members: the layer file, a
 * text list of the sheet's sprites and the packed sheet as a PNG. A table pairs each scene's file
 * name with the function that draws it. That function gets a fresh SceneBuilder, through which it
 * adds art to the sheet and layers that refer to the art by name. Naming errors don't stop a
 * builder; they clear a flag that is tested once the scene is drawn, before packing.
 */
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
#include "tools/sampledata/TrainingArt.h"

// A role may not end in a digit because frames() appends numbers to the name: a role "ball1" would
// clash with the second frame of "ball". A bad or repeated name still gets added and returned, so
// the caller can carry on, but ok() then fails the whole scene.
std::string SceneBuilder::sprite(const std::string& role, Canvas art) {
    const std::string name = stem + "_" + role;
    if (role.empty() || (role.back() >= '0' && role.back() <= '9') || name.size() > 28 || sheet.has(name)) m_ok = false;
    sheet.add(name, std::move(art));
    return name;
}

// The first frame keeps the bare name and later ones count from 1, so three canvases for "spark"
// in "title" become title_spark, title_spark1 and title_spark2. An empty list still yields a
// sprite, one pixel in size.
std::string SceneBuilder::frames(const std::string& role, std::vector<Canvas> art) {
    const std::string base = sprite(role, art.empty() ? Canvas(1, 1) : std::move(art[0]));
    for (std::size_t n = 1; n < art.size(); ++n) sheet.add(base + std::to_string(n), std::move(art[n]));
    return base;
}

// Returns the stored layer itself, not a copy, so the caller can go on setting its fields in
// place.
FlsLayer& SceneBuilder::layer(const std::string& name, const std::string& spriteName) {
    FlsLayer l;
    l.name = name;
    l.spriteName = spriteName;
    l.blendMode = 0;
    layers.push_back(std::move(l));
    return layers.back();
}

namespace {

// The PNG takes a detour through a scratch file because savePng writes to a path; each call
// overwrites the last one's file.
bool encodePng(const Canvas& canvas, const TempFolder& folder, std::string& out) {
    Surface* surface = Surface::create(canvas.width(), canvas.height(), kPixelFormatArgb8888);
    if (surface == nullptr) return false;
    // One block copy, which relies on both sides holding 32-bit pixels in rows without padding.
    std::memcpy(surface->pixels(), canvas.pixels().data(), canvas.pixels().size() * sizeof(std::uint32_t));
    const std::string path = folder.file("art.png");
    const bool saved = ImageLoader::savePng(surface, path.c_str());
    // Freed before the result is tested, so a failed save releases it too.
    heapDelete(surface);
    if (!saved) return false;
    out = folder.read("art.png");
    return !out.empty();
}

}  // namespace

// Built on the first call and kept, so the reference stays valid. Each name needs its
// four-character ending, which addSpriteScenes cuts off to get the stem.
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
        {"training_total.fls", buildTrainingTotal},
        {"training_ending.fls", buildTrainingEnding},
        {"training_text.fls", buildTrainingText},
        {"yes_no.fls", buildYesNo},
        {"select.fls", buildCharacterSelect},
        {"vs.fls", buildVersus},
        {"game_text.fls", buildMatchText},
        {"game_score.fls", buildMatchScore},
        {"ranking.fls", buildRanking},
        {"serve_training.fls", buildServeHud},
        {"howto_serve.fls", buildServeHowTo},
        {"receive_training.fls", buildReceiveHud},
        {"howto_receive.fls", buildReceiveHowTo},
        {"rally_training.fls", buildRallyHud},
        {"howto_rally.fls", buildRallyHowTo},
    };
    return table;
}

// Stops at the first scene that fails, leaving the members of earlier scenes in the archive.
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
        // "title.fls" has 9 characters, so the first 5 give the stem "title".
        SceneBuilder b(file.substr(0, file.size() - 4), fonts);
        entry.build(b);
        std::string png;
        // The order matters: names are checked first, then the sheet is packed, and only then is
        // its image read.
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
