#pragma once

#include <cstdint>

#include "framework/core/ResourceManager.h"
#include "framework/particles/ParticleDef.h"
#include "framework/scene3d/Animation3D.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/sprite2d/SpriteScene.h"

class SoundManager;
struct AssetStep;

// Every 2D scene, 3D model, animation, particle definition and sound effect the screens use,
// embedded by value so that loading allocates only their content. Screens reach them here and
// only start, tick and draw them.
//
// Loading is cut into steps so that a progress picture shows between them: each loader call
// performs at most one load, marks it in its step flags, draws the picture at that step's
// percentage and returns false; it returns true, drawing nothing, once no step is left. A step
// whose file fails still counts as done and leaves its object empty. Steps that load a venue,
// a character model or a character's voices are asked again on every call and run only while
// that thing is not loaded, so what another loader (or an unloader) did to it shows.
//
// The assets of the start-up, the title, the main menu and the character select stay for the
// run; the versus, the match, the ranking and the trainings have unloaders that also clear
// their loader's flags, so the next visit loads again.
class AssetSet {
public:
    // Loaders, by the index of their step flags and percentages.
    enum Loader : std::int32_t {
        kLoaderLogo = 0,
        kLoaderCommon,            // the title and what every later screen shares
        kLoaderMainMenu,
        kLoaderCharacterSelect,
        kLoaderVersus,
        kLoaderMatch,
        kLoaderRanking,
        kLoaderServeTraining,
        kLoaderReceiveTraining,
        kLoaderRallyTraining,
        kLoadersUsed,
    };
    static constexpr std::int32_t kLoaderBlocks = 15;   // room for loaders the game may add
    static constexpr std::int32_t kStepsPerBlock = 60;
    // Steps of each loader; the percentages run from 0 at the first to 100 at the last.
    static constexpr std::int32_t kStepCounts[kLoadersUsed] = {0, 49, 56, 9, 4, 5, 2, 25, 8, 9};

    static constexpr std::int32_t kResourceManagers = 10;   // one per loader's 2D scenes
    static constexpr std::int32_t kCharacters = 6;
    static constexpr std::int32_t kVenues = 6;
    static constexpr std::int32_t kVenueModels = 8;
    static constexpr std::int32_t kCharacterAnimationKinds = 4;   // rows: wg, lg, gp, lp
    static constexpr std::int32_t kServeBlocks = 16;

    // Resource managers of the 2D scenes' textures, one per loader.
    enum ResourceSlot : std::int32_t {
        kStartUpResources = 0,
        kTitleResources,          // the title and the scenes shared by later screens
        kMainMenuResources,
        kCharacterSelectResources,
        kVersusResources,
        kMatchResources,
        kRankingResources,
        kServeResources,
        kReceiveResources,
        kRallyResources,
    };

    AssetSet() = default;   // nothing loaded, every flag clear
    AssetSet(const AssetSet&) = delete;
    AssetSet& operator=(const AssetSet&) = delete;
    virtual ~AssetSet() = default;   // members go in reverse order: the scenes before their managers

    // Once at start-up: keeps sound (not owned; null registers no effects), readies the
    // resource managers, loads the logo, device logo and warning scenes and the "logo" effect,
    // readies the loading scene, clears every flag and fills the percentages.
    void init(SoundManager* sound);

    // One step each; true when all of the loader's assets are loaded.
    bool loadLogo();
    bool loadCommon();
    bool loadMainMenu();
    bool loadCharacterSelect();
    bool loadVersus(std::int32_t playerCharacter, std::int32_t opponentCharacter);
    bool loadMatch(std::int32_t venue);
    bool loadRanking();
    bool loadServeTraining();
    bool loadReceiveTraining();
    bool loadRallyTraining();
    bool loadOptions();

    // The versus scene only; voices and models stay. The characters are not used.
    void unloadVersus(std::int32_t playerCharacter, std::int32_t opponentCharacter);
    // The match's scenes, the venue and every character's voices.
    void unloadMatch(std::int32_t venue);
    void unloadRanking();
    void unloadServeTraining();
    void unloadReceiveTraining();
    void unloadRallyTraining();

    // Each returns true when it performed a load, false when the thing was loaded already or
    // the index is outside 0..5 (which loads nothing).
    bool loadVenue(std::int32_t venue);
    bool loadCharacter(std::int32_t character);
    // voiceSet: SoundManager's voice-set bits. The first registration of a character decides
    // its categories until the voices are unloaded.
    bool loadCharacterVoices(std::int32_t character, std::uint32_t voiceSet);
    // Nothing for an index outside 0..5.
    void unloadVenue(std::int32_t venue);
    void unloadCharacter(std::int32_t character);

    // The loading picture at percent (0..100, the loading scene seeked to that frame) on black,
    // and the frame's swap asked for. Nothing without a current 3D device.
    void drawProgress(std::int32_t percent);
    // percentages[i][k] := k x 100 / (n - 1) for the n steps of loader i.
    void buildProgressTables();

    ResourceManager resources[kResourceManagers];
    SoundManager* sound = nullptr;   // not owned; set by init

    SpriteScene loadingScene;        // "loading.fls"
    SpriteScene logoScene;           // "logo.fls"
    SpriteScene deviceLogoScene;     // "logo_morvenix.fls"
    SpriteScene warningScene;        // "warning.fls"
    SpriteScene titleScene;          // "title.fls"
    SpriteScene mainMenuScene;       // "main.fls"
    SpriteScene yesNoScene;          // "yes_no.fls"
    SpriteScene versusScene;         // "vs.fls"
    Scene3D characterModels[kCharacters];       // "ch00_a.nxf" ..
    Animation3D selectAnimations[7];            // the selection loop, then each character's pick
    Animation3D motionAnimations[13];
    // Row-major by kind (wg, lg, gp, lp): the animation of kind row for character c is
    // [row * 6 + c].
    Animation3D characterAnimations[kCharacterAnimationKinds * kCharacters];
    SpriteScene gameScoreScene;      // "game_score.fls"
    SpriteScene gameTextScene;       // "game_text.fls"
    Animation3D cameraAnimations[5]; // "ca00.nxa", "ca24.nxa" .. "ca27.nxa"
    SpriteScene selectScene;         // "select.fls"
    Scene3D selectionCamera;         // "selection_camera.nxf"
    SpriteScene optionKeyScene;      // "game_optionkey.fls"
    SpriteScene levelScene;          // "level.fls"
    SpriteScene trainingTotalScene;  // "training_total.fls"
    SpriteScene trainingEndingScene; // "training_ending.fls"
    SpriteScene trainingTextScene;   // "training_text.fls"
    SpriteScene serveTrainingScene;  // "serve_training.fls", batched
    SpriteScene serveHowToScene;     // "howto_serve.fls"
    Scene3D serveBlocks[kServeBlocks];          // "serve_block00.nxf" ..
    Scene3D dummyBlock;              // "serve_block_dummy.nxf"
    Animation3D blockHitAnimation;   // "block_ani_hit.nxa"
    Animation3D blockFallAnimation;  // "block_ani_down.nxa"
    Scene3D aimArrow;                // "mg_arrow.nxf"
    SpriteScene receiveTrainingScene;// "receive_training.fls", batched
    SpriteScene receiveHowToScene;   // "howto_receive.fls"
    Scene3D cannonModel;             // "mg_canon.nxf"
    Animation3D cannonAnimation;     // "mg_canon.nxa"
    SpriteScene rallyTrainingScene;  // "rally_training.fls", batched
    SpriteScene rallyHowToScene;     // "howto_rally.fls"
    Scene3D ballModel;               // "ball.nxf"
    Scene3D ballShadowModel;         // "ball_shadow.nxf"
    Scene3D ballHitModel;            // "fx_ball_hit02.nxf"
    ParticleDef ballHitParticles;    // "fx_ball_hit01.nxp"
    ParticleDef smashParticles;      // "fx_hit_smash.nxp"
    ParticleDef specialShotParticles[6];        // "fx_hit_skill00.nxp" ..
    SpriteScene optionScene;         // "option.fls"
    SpriteScene keyHelperScene;      // "key_helper.fls"
    // west, china, canada, canada_alpha, france, italy, italy_light, hawai: venues 2 and 4
    // have two models each.
    Scene3D venueModels[kVenueModels];
    SpriteScene rankingScene;        // "ranking.fls"

    // Kept by the loaders and unloaders; tests read them.
    bool voicesLoaded[kCharacters] = {};
    bool characterLoaded[kCharacters] = {};
    bool venueLoaded[kVenues] = {};
    bool stepDone[kLoaderBlocks][kStepsPerBlock] = {};
    std::int32_t percentages[kLoaderBlocks][kStepsPerBlock] = {};

private:
    // The loader's step protocol over its table of steps.
    bool runSteps(Loader loader, const AssetStep* steps, std::int32_t count);
    // Performs step (a sub-step reports whether it loaded).
    bool perform(const AssetStep& step);
    void clearSteps(Loader loader);
    void dropVoices();
};
