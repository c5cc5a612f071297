/*
 * Loads the game's scenes, models, animations, particles and sounds one step at a time, with a
 * progress picture after each step. A load method builds its whole step table on every call and
 * hands it to runSteps, which performs the first step still open and returns false, or returns
 * true when nothing is left. Finished steps are remembered by their position in the table, while
 * venues, characters and voices have flags of their own that the loaders share. The unload methods
 * clear those flags so that a later load does the work again. init must run before any loader,
 * since it sets up the resource managers and the percentages.
 */
#include "game/state/AssetSet.h"

#include <cstdio>

#include "game/audio/SoundManager.h"
#include "platform/Device3D.h"

// One step of a loader: what it loads into which member. Tables of them are made per call on
// the stack (a few kilobytes), which keeps every loader's order in one readable list.
struct AssetStep {
    enum class Kind : std::uint8_t {
        InitScene,       // SpriteScene::init with resource manager `number`
        LoadScene,       // batched when `number` is 1
        LoadModel,
        LoadAnimation,
        LoadParticles,
        AddEffect,       // effectName from file
        Venue,           // sub-steps: asked on every call
        Character,
        Voices,          // character `number`, voice set `voiceSet`
    };
    static constexpr std::size_t kFileBytes = 32;   // the longest name is 21 characters

    // Which of the fields below count depends on kind; the rest keep their defaults. The pointers
    // refer to objects that belong to the AssetSet.
    Kind kind = Kind::InitScene;
    SpriteScene* scene = nullptr;
    Scene3D* model = nullptr;
    Animation3D* animation = nullptr;
    ParticleDef* particles = nullptr;
    Fixed scale;
    const char* effectName = nullptr;
    // A copy, not a pointer: loaders format names into buffers that live for one loop pass, and
    // the step is performed after that.
    char file[kFileBytes] = {};
    // A resource slot, a batch flag, a venue or a character, depending on kind.
    std::int32_t number = 0;
    std::uint32_t voiceSet = 0;

    bool isSubStep() const { return kind == Kind::Venue || kind == Kind::Character || kind == Kind::Voices; }
};

namespace {

// Particle sizes in the files are in the artists' units; these bring them to the table's.
constexpr Fixed kBallHitParticleScale = Fixed::fromRaw(327);   // 0.005
// Raw values count 65536ths: 0.04 * 65536 is 2621.44, cut to 2621.
constexpr Fixed kShotParticleScale = Fixed::fromRaw(2621);     // 0.04

// The models of each venue in venueModels; -1: none.
constexpr std::int32_t kVenueModelIndex[AssetSet::kVenues][2] = {
    {0, -1}, {1, -1}, {2, 3}, {4, -1}, {5, 6}, {7, -1},
};
// In the order of the indices above: venue 2 has models 2 and 3, so it loads "canada.nxf" and
// "canada_alpha.nxf".
constexpr const char* kVenueModelFiles[AssetSet::kVenueModels] = {
    "west.nxf", "china.nxf", "canada.nxf", "canada_alpha.nxf", "france.nxf", "italy.nxf", "italy_light.nxf", "hawai.nxf",
};
// The position here is the index in motionAnimations, so a change of order changes which animation
// each index gives.
constexpr const char* kMotionAnimationFiles[13] = {
    "m_ani00_m.nxa", "m_ani00_w.nxa", "m_ani01.nxa", "m_ani04.nxa", "m_ani05.nxa", "m_ani06.nxa", "m_ani16.nxa",
    "m_ani12.nxa",   "m_ani14.nxa",   "m_ani13.nxa", "m_ani15.nxa", "m_ani17.nxa", "m_ani18.nxa",
};
// One format per kind, in the order of the rows of characterAnimations; row 1 with character 3
// gives "m_ani_lg_3.nxa".
constexpr const char* kCharacterAnimationFormats[AssetSet::kCharacterAnimationKinds] = {
    "m_ani_wg_%d.nxa", "m_ani_lg_%d.nxa", "m_ani_gp_%d.nxa", "m_ani_lp_%d.nxa",
};
constexpr const char* kCameraAnimationFiles[5] = {"ca00.nxa", "ca24.nxa", "ca25.nxa", "ca26.nxa", "ca27.nxa"};

// The effects every screen after the title plays: name, then file. "win_clap.wav" serves two.
constexpr const char* kEffects[24][2] = {
    {"bound", "hit_nomal.wav"},          {"hit", "hit_drave.wav"},
    {"hit_smash", "hit_smash.wav"},      {"hit_skill00", "hit_skill00.wav"},
    {"hit_skill01", "hit_skill01.wav"},  {"hit_skill02", "hit_skill02.wav"},
    {"hit_skill03", "hit_skill03.wav"},  {"hit_skill04", "hit_skill04.wav"},
    {"hit_skill05", "hit_skill05.wav"},  {"change", "button_move.wav"},
    {"select", "button_select.wav"},     {"cannon", "canon.wav"},
    {"clap", "win_clap.wav"},            {"you_win", "you_win.wav"},
    {"you_lose", "you_lose.wav"},        {"continue", "continue.wav"},
    {"game_over", "game_over.wav"},      {"win_clap", "win_clap.wav"},
    {"score", "score.wav"},              {"boo", "boo.wav"},
    {"block", "block.wav"},              {"fire", "fire.wav"},
    {"water_wave", "water_wave.wav"},    {"vs_bg", "vs.wav"},
};

// The voice sets the loaders register.
constexpr std::uint32_t kAllVoices =
    SoundManager::kPointVoices | SoundManager::kSmashVoices | SoundManager::kSpecialVoices;
// The same without the point voices; loadVersus gives this set to the opponent.
constexpr std::uint32_t kShotVoices = SoundManager::kSmashVoices | SoundManager::kSpecialVoices;

bool inRange(std::int32_t index, std::int32_t count) { return index >= 0 && index < count; }

// A loader's steps in order; add* append one. Room for a whole block.
class StepTable {
public:
    void initScene(SpriteScene& scene, AssetSet::ResourceSlot resources) {
        AssetStep& s = next(AssetStep::Kind::InitScene);
        s.scene = &scene;
        s.number = resources;
    }
    void scene(SpriteScene& scene, const char* file, bool batch = false) {
        AssetStep& s = next(AssetStep::Kind::LoadScene, file);
        s.scene = &scene;
        s.number = batch ? 1 : 0;
    }
    void model(Scene3D& model, const char* file) { next(AssetStep::Kind::LoadModel, file).model = &model; }
    void animation(Animation3D& animation, const char* file) {
        next(AssetStep::Kind::LoadAnimation, file).animation = &animation;
    }
    void particles(ParticleDef& def, const char* file, Fixed scale) {
        AssetStep& s = next(AssetStep::Kind::LoadParticles, file);
        s.particles = &def;
        s.scale = scale;
    }
    void effect(const char* name, const char* file) { next(AssetStep::Kind::AddEffect, file).effectName = name; }
    void venue(std::int32_t venue) { next(AssetStep::Kind::Venue).number = venue; }
    void character(std::int32_t character) { next(AssetStep::Kind::Character).number = character; }
    void voices(std::int32_t character, std::uint32_t voiceSet) {
        AssetStep& s = next(AssetStep::Kind::Voices);
        s.number = character;
        s.voiceSet = voiceSet;
    }

    const AssetStep* steps() const { return m_steps; }
    std::int32_t count() const { return m_count; }

private:
    // The add methods all go through here and then fill in the fields their kind needs. The slot
    // is reset first, so nothing from a reused slot remains, and a name longer than 31 characters
    // would be cut.
    AssetStep& next(AssetStep::Kind kind, const char* file = "") {
        // A table longer than its block would be a slip in this file; the last slot is reused
        // rather than written past, and the loader tests see the wrong count.
        AssetStep& s = m_steps[m_count < AssetSet::kStepsPerBlock ? m_count++ : AssetSet::kStepsPerBlock - 1];
        s = AssetStep{};
        s.kind = kind;
        std::snprintf(s.file, sizeof s.file, "%s", file);
        return s;
    }

    AssetStep m_steps[AssetSet::kStepsPerBlock];
    std::int32_t m_count = 0;
};

// The file name of format with number (as "%d" or "%02d" in it).
void formatName(char (&out)[AssetStep::kFileBytes], const char* format, std::int32_t number) {
    std::snprintf(out, sizeof out, format, static_cast<int>(number));
}

}  // namespace

// The start-up pictures are loaded here at once, outside the step tables, so they are there before
// any loader has run.
void AssetSet::init(SoundManager* soundManager) {
    sound = soundManager;
    for (ResourceManager& manager : resources) manager.init();
    ResourceManager* startUp = &resources[kStartUpResources];
    logoScene.init(startUp);
    deviceLogoScene.init(startUp);
    warningScene.init(startUp);
    logoScene.load("logo.fls", false);
    deviceLogoScene.load("logo_morvenix.fls", false);
    warningScene.load("warning.fls", false);
    // The sound manager may be null; the sound steps then count as done without registering
    // anything.
    if (sound != nullptr) sound->addEffect("logo", "logo.wav");
    // Only the resource manager is set here. The file is the first step of loadCommon, so it has
    // been loaded by the time that loader draws its first progress.
    loadingScene.init(startUp);
    for (auto& block : stepDone)
        for (bool& done : block) done = false;
    for (auto& block : percentages)
        for (std::int32_t& percent : block) percent = 0;
    for (std::int32_t i = 0; i < kCharacters; ++i) characterLoaded[i] = false;
    for (std::int32_t i = 0; i < kVenues; ++i) venueLoaded[i] = false;
    buildProgressTables();
}

void AssetSet::buildProgressTables() {
    for (std::int32_t loader = 0; loader < kLoadersUsed; ++loader) {
        const std::int32_t n = kStepCounts[loader];
        // A loader of one step would divide by zero; none has exactly one.
        if (n < 2) continue;
        // The first step shows 0 and the last 100: five steps give 0, 25, 50, 75 and 100. The
        // product comes before the division, as k / (n - 1) alone would be 0 for every step but
        // the last.
        for (std::int32_t k = 0; k < n; ++k) percentages[loader][k] = k * 100 / (n - 1);
    }
}

void AssetSet::drawProgress(std::int32_t percent) {
    Device3D* device = Device3D::current();
    // Without a device only the picture is left out; runSteps has already marked the step as done.
    if (device == nullptr) return;
    device->clear(0xff000000u, kFixedOne, kClearColour | kClearDepth | kClearStencil);
    device->beginScene();
    // The percentage is used as a position in the scene's animation, so the picture for 50 percent
    // is the scene at time 50.
    loadingScene.seekAll(Fixed::fromInt(percent));
    loadingScene.drawAll();
    device->endScene();
    device->requestSwap(nullptr);
}

// At most one step is performed per call. For loadRanking the first call sets up the scene, the
// second loads its file, each returning false, and the third finds both flags set and returns
// true. The tables must therefore have the same order on every call, because a flag stands for a
// position and not for a file.
bool AssetSet::runSteps(Loader loader, const AssetStep* steps, std::int32_t count) {
    for (std::int32_t k = 0; k < count; ++k) {
        const AssetStep& step = steps[k];
        // Sub-steps answer to the thing's own flag, never to the step flag: what another
        // loader loaded or an unloader dropped is seen here.
        if (!step.isSubStep() && stepDone[loader][k]) continue;
        // False means a sub-step had nothing to do, being loaded already or out of range. The
        // search goes on within the same call, so no picture is drawn and no call is spent on it.
        if (!perform(step)) continue;
        // Set for sub-steps as well, though the test above does not ask it for them.
        stepDone[loader][k] = true;
        drawProgress(percentages[loader][k]);
        return false;
    }
    return true;
}

// Returns whether the step did anything. Plain steps answer true even when a file fails, so a
// missing file cannot hold a loader up; sub-steps pass on the answer of their own load method.
bool AssetSet::perform(const AssetStep& step) {
    // Results are not checked: a file that fails leaves its object empty and the step done.
    switch (step.kind) {
    case AssetStep::Kind::InitScene:
        step.scene->init(&resources[step.number]);
        return true;
    case AssetStep::Kind::LoadScene:
        step.scene->load(step.file, step.number != 0);
        return true;
    case AssetStep::Kind::LoadModel:
        step.model->load(step.file, "", nullptr);
        return true;
    case AssetStep::Kind::LoadAnimation:
        step.animation->load(step.file);
        return true;
    case AssetStep::Kind::LoadParticles:
        step.particles->load(step.file, step.scale);
        return true;
    case AssetStep::Kind::AddEffect:
        if (sound != nullptr) sound->addEffect(step.effectName, step.file);
        return true;
    case AssetStep::Kind::Venue:
        return loadVenue(step.number);
    case AssetStep::Kind::Character:
        return loadCharacter(step.number);
    case AssetStep::Kind::Voices:
        return loadCharacterVoices(step.number, step.voiceSet);
    }
    return true;
}

// There are no steps here: init has already loaded the logo scenes.
bool AssetSet::loadLogo() { return true; }

// The option scenes are loaded by loadCommon, so nothing is left to do.
bool AssetSet::loadOptions() { return true; }

bool AssetSet::loadCommon() {
    // Rebuilt on each call, although at most one entry is performed. Adding or moving an entry
    // shifts the positions that stepDone and percentages go by, and kStepCounts gives the number
    // of steps the percentages are worked out for.
    StepTable t;
    t.scene(loadingScene, "loading.fls");
    t.initScene(titleScene, kTitleResources);
    t.initScene(optionKeyScene, kTitleResources);
    t.initScene(levelScene, kTitleResources);
    // The three training scenes get only their manager here; loadMainMenu loads their files, so
    // this loader has to be finished before that one.
    t.initScene(trainingTotalScene, kTitleResources);
    t.initScene(trainingEndingScene, kTitleResources);
    t.initScene(trainingTextScene, kTitleResources);
    t.scene(titleScene, "title.fls");
    t.scene(optionKeyScene, "game_optionkey.fls");
    t.scene(levelScene, "level.fls");
    t.initScene(optionScene, kTitleResources);
    t.initScene(keyHelperScene, kTitleResources);
    t.scene(optionScene, "option.fls");
    t.scene(keyHelperScene, "key_helper.fls");
    t.model(ballModel, "ball.nxf");
    t.model(ballShadowModel, "ball_shadow.nxf");
    t.model(ballHitModel, "fx_ball_hit02.nxf");
    t.particles(ballHitParticles, "fx_ball_hit01.nxp", kBallHitParticleScale);
    t.particles(smashParticles, "fx_hit_smash.nxp", kShotParticleScale);
    for (std::int32_t i = 0; i < 6; ++i) {
        char file[AssetStep::kFileBytes];
        // Gives "fx_hit_skill00.nxp" to "fx_hit_skill05.nxp".
        formatName(file, "fx_hit_skill%02d.nxp", i);
        t.particles(specialShotParticles[i], file, kShotParticleScale);
    }
    for (const auto& effect : kEffects) t.effect(effect[0], effect[1]);
    return runSteps(kLoaderCommon, t.steps(), t.count());
}

bool AssetSet::loadMainMenu() {
    StepTable t;
    t.initScene(mainMenuScene, kMainMenuResources);
    t.scene(mainMenuScene, "main.fls");
    for (std::int32_t i = 0; i < 13; ++i) t.animation(motionAnimations[i], kMotionAnimationFiles[i]);
    // Loaded character by character, stored by kind.
    for (std::int32_t c = 0; c < kCharacters; ++c) {
        for (std::int32_t row = 0; row < kCharacterAnimationKinds; ++row) {
            char file[AssetStep::kFileBytes];
            formatName(file, kCharacterAnimationFormats[row], c);
            // Each kind takes kCharacters places in a row, so character 2 of kind 1 is stored at
            // kCharacters + 2.
            t.animation(characterAnimations[row * kCharacters + c], file);
        }
    }
    // Place 0 holds the one loop that does not depend on the character; character c follows at 1 +
    // c.
    t.animation(selectAnimations[0], "m_ani_sel_loop.nxa");
    for (std::int32_t c = 0; c < kCharacters; ++c) {
        char file[AssetStep::kFileBytes];
        formatName(file, "m_ani_sel_sel_%d.nxa", c);
        t.animation(selectAnimations[1 + c], file);
    }
    for (std::int32_t i = 0; i < 5; ++i) t.animation(cameraAnimations[i], kCameraAnimationFiles[i]);
    t.initScene(yesNoScene, kMainMenuResources);
    t.scene(trainingTotalScene, "training_total.fls");
    t.scene(trainingEndingScene, "training_ending.fls");
    t.scene(trainingTextScene, "training_text.fls");
    t.scene(yesNoScene, "yes_no.fls");
    return runSteps(kLoaderMainMenu, t.steps(), t.count());
}

bool AssetSet::loadCharacterSelect() {
    StepTable t;
    t.initScene(selectScene, kCharacterSelectResources);
    t.scene(selectScene, "select.fls");
    t.model(selectionCamera, "selection_camera.nxf");
    // Asked on every call, so characters that unloadRallyTraining dropped are loaded again here,
    // even while the scene's own steps are still marked as done.
    for (std::int32_t c = 0; c < kCharacters; ++c) t.character(c);
    return runSteps(kLoaderCharacterSelect, t.steps(), t.count());
}

bool AssetSet::loadVersus(std::int32_t playerCharacter, std::int32_t opponentCharacter) {
    StepTable t;
    t.initScene(versusScene, kVersusResources);
    t.scene(versusScene, "vs.fls");
    // The player comes first on purpose of order: when both sides are the same character, the
    // second step finds the voices loaded and is skipped, which leaves the player's fuller set in
    // place.
    t.voices(playerCharacter, kAllVoices);
    t.voices(opponentCharacter, kShotVoices);
    return runSteps(kLoaderVersus, t.steps(), t.count());
}

bool AssetSet::loadMatch(std::int32_t venue) {
    StepTable t;
    t.initScene(gameTextScene, kMatchResources);
    t.initScene(gameScoreScene, kMatchResources);
    t.scene(gameTextScene, "game_text.fls", true);
    t.scene(gameScoreScene, "game_score.fls", true);
    // The venue can differ from one match to the next. unloadMatch has to be given the same
    // number, or this venue's models stay loaded.
    t.venue(venue);
    return runSteps(kLoaderMatch, t.steps(), t.count());
}

bool AssetSet::loadRanking() {
    StepTable t;
    t.initScene(rankingScene, kRankingResources);
    t.scene(rankingScene, "ranking.fls");
    return runSteps(kLoaderRanking, t.steps(), t.count());
}

bool AssetSet::loadServeTraining() {
    StepTable t;
    t.initScene(serveTrainingScene, kServeResources);
    t.initScene(serveHowToScene, kServeResources);
    t.scene(serveTrainingScene, "serve_training.fls", true);
    t.scene(serveHowToScene, "howto_serve.fls");
    t.model(aimArrow, "mg_arrow.nxf");
    for (std::int32_t i = 0; i < kServeBlocks; ++i) {
        char file[AssetStep::kFileBytes];
        formatName(file, "serve_block%02d.nxf", i);
        t.model(serveBlocks[i], file);
    }
    t.model(dummyBlock, "serve_block_dummy.nxf");
    t.animation(blockHitAnimation, "block_ani_hit.nxa");
    t.animation(blockFallAnimation, "block_ani_down.nxa");
    // Venue 4 brings "italy.nxf" and "italy_light.nxf"; unloadServeTraining drops the same number,
    // so the two must be changed together.
    t.venue(4);
    return runSteps(kLoaderServeTraining, t.steps(), t.count());
}

bool AssetSet::loadReceiveTraining() {
    StepTable t;
    t.initScene(receiveTrainingScene, kReceiveResources);
    t.initScene(receiveHowToScene, kReceiveResources);
    t.scene(receiveTrainingScene, "receive_training.fls", true);
    t.scene(receiveHowToScene, "howto_receive.fls");
    t.model(cannonModel, "mg_canon.nxf");
    t.animation(cannonAnimation, "mg_canon.nxa");
    t.venue(5);
    // Only the smash voices of character 0 are registered. The flag is kept per character and not
    // per set, so a fuller set for character 0 is taken only after dropVoices.
    t.voices(0, SoundManager::kSmashVoices);
    return runSteps(kLoaderReceiveTraining, t.steps(), t.count());
}

bool AssetSet::loadRallyTraining() {
    StepTable t;
    t.initScene(rallyTrainingScene, kRallyResources);
    t.initScene(rallyHowToScene, kRallyResources);
    t.scene(rallyTrainingScene, "rally_training.fls", true);
    t.scene(rallyHowToScene, "howto_rally.fls");
    t.venue(2);
    // Characters 0 to 2 are not asked for here, and unloadRallyTraining leaves them alone; both
    // loops must start at the same number.
    for (std::int32_t c = 3; c < kCharacters; ++c) t.character(c);
    t.voices(0, SoundManager::kSmashVoices);
    return runSteps(kLoaderRallyTraining, t.steps(), t.count());
}

// False for a number out of range as well as for a venue already loaded, so runSteps passes over
// both alike.
bool AssetSet::loadVenue(std::int32_t venue) {
    if (!inRange(venue, kVenues) || venueLoaded[venue]) return false;
    // A venue has one or two models; -1 marks the unused second place.
    for (const std::int32_t model : kVenueModelIndex[venue])
        if (model >= 0) venueModels[model].load(kVenueModelFiles[model], "", nullptr);
    venueLoaded[venue] = true;
    return true;
}

bool AssetSet::loadCharacter(std::int32_t character) {
    if (!inRange(character, kCharacters) || characterLoaded[character]) return false;
    char file[AssetStep::kFileBytes];
    // Two digits with a leading zero: character 3 gives "ch03_a.nxf".
    formatName(file, "ch%02d_a.nxf", character);
    characterModels[character].load(file, "", nullptr);
    characterLoaded[character] = true;
    return true;
}

bool AssetSet::loadCharacterVoices(std::int32_t character, std::uint32_t voiceSet) {
    // A loaded character is refused whatever voiceSet asks for, so the first set registered stays
    // until dropVoices.
    if (!inRange(character, kCharacters) || voicesLoaded[character]) return false;
    if (sound != nullptr) sound->addCharacterVoices(character, voiceSet);
    voicesLoaded[character] = true;
    return true;
}

void AssetSet::unloadVenue(std::int32_t venue) {
    if (!inRange(venue, kVenues)) return;
    for (const std::int32_t model : kVenueModelIndex[venue])
        if (model >= 0) venueModels[model].unload();
    // With the flag cleared, the next loader that names this venue loads it again, whichever
    // loader brought it in before.
    venueLoaded[venue] = false;
}

void AssetSet::unloadCharacter(std::int32_t character) {
    if (!inRange(character, kCharacters)) return;
    characterModels[character].unload();
    characterLoaded[character] = false;
}

// Makes the loader start again from its first step. Sub-steps still follow their own flags, so a
// venue or character that stays loaded is not loaded twice.
void AssetSet::clearSteps(Loader loader) {
    for (bool& done : stepDone[loader]) done = false;
}

// The sound manager gives up all voices in one call, so the flag of every character is cleared and
// not just those of one pair.
void AssetSet::dropVoices() {
    if (sound != nullptr) sound->unloadVoices();
    for (bool& loaded : voicesLoaded) loaded = false;
}

// The voices registered by loadVersus stay, because unloadMatch is what drops them. Until then
// their flags keep a repeated loadVersus from registering them again.
void AssetSet::unloadVersus(std::int32_t /*playerCharacter*/, std::int32_t /*opponentCharacter*/) {
    versusScene.unload();
    clearSteps(kLoaderVersus);
}

void AssetSet::unloadMatch(std::int32_t venue) {
    gameTextScene.unload();
    gameScoreScene.unload();
    unloadVenue(venue);
    clearSteps(kLoaderMatch);
    // The next versus registers both characters' voices again.
    stepDone[kLoaderVersus][2] = false;
    // Places 2 and 3 are the two voice steps in loadVersus's table; a change of order there has to
    // be followed here.
    stepDone[kLoaderVersus][3] = false;
    // This is what lets the voice steps run again, since they go by voicesLoaded and not by the
    // step flags.
    dropVoices();
}

void AssetSet::unloadRanking() {
    rankingScene.unload();
    clearSteps(kLoaderRanking);
}

void AssetSet::unloadServeTraining() {
    serveTrainingScene.unload();
    serveHowToScene.unload();
    aimArrow.unload();
    for (Scene3D& block : serveBlocks) block.unload();
    dummyBlock.unload();
    blockHitAnimation.unload();
    blockFallAnimation.unload();
    // Frees the venue even if another loader had brought it in; that loader's venue step sees the
    // cleared flag and loads it again.
    unloadVenue(4);
    clearSteps(kLoaderServeTraining);
}

void AssetSet::unloadReceiveTraining() {
    receiveTrainingScene.unload();
    receiveHowToScene.unload();
    cannonModel.unload();
    cannonAnimation.unload();
    unloadVenue(5);
    // Also drops voices that another loader registered, not only those of character 0.
    dropVoices();
    clearSteps(kLoaderReceiveTraining);
}

void AssetSet::unloadRallyTraining() {
    rallyTrainingScene.unload();
    rallyHowToScene.unload();
    unloadVenue(2);
    // loadCharacterSelect asks for these characters too, and loads them again when it is next
    // called.
    for (std::int32_t c = 3; c < kCharacters; ++c) unloadCharacter(c);
    dropVoices();
    clearSteps(kLoaderRallyTraining);
}
