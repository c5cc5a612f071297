#pragma once

#include <string>
#include <vector>

#include "testing/SpriteSceneWriter.h"
#include "tools/sampledata/SpriteSheet.h"

class Lettering;
class ZipWriter;

// The sample data's 2D sprite scenes: for every ".fls" the asset set loads, the scene file,
// its sprite list ("<scene>.txt") and its one picture ("<scene>_art.png"), each drawn in full
// with the layers and animations its screen looks up.

// The fonts the art is lettered with: Unifont at 16, 32 and 64 pixels.
struct SceneFonts {
    const Lettering* small = nullptr;
    const Lettering* medium = nullptr;
    const Lettering* large = nullptr;
};

// What one scene is made of while it is built. Every sprite of the scene is "<stem>_<role>",
// and frame n of a sprite base is that name followed by n, so a role never ends in a digit.
class SceneBuilder {
public:
    SceneBuilder(std::string stem, const SceneFonts& fonts)
        : stem(std::move(stem)), fonts(fonts), sheet(this->stem + "_art.png") {}

    // Adds the art under "<stem>_<role>" and returns that name. ok() turns false for a role
    // ending in a digit (frame names would collide with it), a name used twice, or one too long
    // to take a two-digit frame number within the 31 characters a frame name may have.
    std::string sprite(const std::string& role, Canvas art);
    // Frame 0 is "<stem>_<role>", frame n "<stem>_<role><n>". Returns the base name.
    std::string frames(const std::string& role, std::vector<Canvas> art);
    // A new layer drawn with plain alpha blending (the file format's default multiplies).
    FlsLayer& layer(const std::string& name, const std::string& spriteName);

    bool ok() const { return m_ok; }

    const std::string stem;
    const SceneFonts fonts;
    SpriteSheet sheet;
    std::vector<FlsLayer> layers;

private:
    bool m_ok = true;
};

using SceneBuild = void (*)(SceneBuilder&);

struct SpriteSceneEntry {
    const char* file;        // "logo.fls"
    SceneBuild build;
};

// One entry per scene file, in the asset set's order of loading.
const std::vector<SpriteSceneEntry>& spriteSceneTable();

// Builds every scene of the table into the archive. Returns false, with a line on stderr,
// when the font cannot be read or a scene cannot be made.
bool addSpriteScenes(ZipWriter& archive);
