// The built "game_consts.txt", read with the game's own reader: every tuning value the screens
// and the match look up is there with the value the sample data are tuned for.
#include "tests/tools/sampledata/ModelDataTest.h"

#include "framework/core/ConstantsFile.h"

namespace {

using GameConstantsDataTest = SampleDataTest;

TEST_F(GameConstantsDataTest, EveryKeyReadsBackWithItsValue) {
    ConstantsFile constants;
    ASSERT_TRUE(constants.reload());
    struct Case {
        const char* key;
        double value;
    };
    const Case cases[] = {
        // The camera.
        {"fov", 0.75}, {"tgt_x", 0.0}, {"tgt_y", 0.8}, {"tgt_z", 1.0}, {"nc_x_step", 0.05}, {"nc_x_width", 0.5},
        {"nc_y_target", 0.8}, {"nc_y_source", 1.4}, {"CamNearZAbs", 3.0}, {"CamFarZAbs", 3.6}, {"CamZMoveSpeed", 0.3},
        {"nc_up_down_velocity", 3.0},
        // Serving.
        {"ServiceTimeLimit", 150}, {"GameServeSpeed", 1}, {"GameServeRange", 10}, {"ServiceSkyFrame", 10}, {"serve_vel", 4.0},
        // The player.
        {"man_hit_near", -1.2}, {"hit_at", -2.0}, {"hit_range_half", 0.5}, {"table_bound_hei", 0.78}, {"smash_smash_hei", 1.3},
        {"defenseHeight", 1.0}, {"defenseSpeed", 3.5}, {"special_fire_key_limit", 2}, {"DirFrameLen", 4}, {"pos_x", 0.0},
        {"pos_y", 0.0}, {"pos_z", -2.2},
        // Events and animation speeds.
        {"scene_score", 60}, {"scene_lose_score", 60}, {"scene_win", 120}, {"event_frame", 60}, {"ani_default_step", 1.0},
        {"move_ani_upper_limit", 2.0}, {"hit_ani_speed", 1.0},
        // The opponent.
        {"ai_fastest_step", 0.06}, {"ai_hit_near", 1.2}, {"ai_hit_far", 2.8}, {"ai_pos_z", 2.0}, {"com_high_hei", 1.3},
        {"com_serve_wait", 45}, {"ai_level", 1}, {"ai_easy_level", 0}, {"ai_hard_level", 3},
        // Keys the earlier screens read, kept.
        {"game_frame_per_sec", 30}, {"step_time", 0.033333}, {"gravity", -9.8}, {"ScoreHeight", 0.4},
        {"repulsion_const", 0.85}, {"ment1_x", 24}, {"UseTestConfiguration", 0}, {"stage_0", 5}, {"ai_5", 5},
    };
    for (const Case& c : cases) {
        bool found = false;
        const Fixed value = constants.index().lookupValue(c.key, &found);
        EXPECT_TRUE(found) << c.key;
        // The reader truncates toward zero, as fx does.
        EXPECT_EQ(value.raw, fx(c.value).raw) << c.key;
    }
}

}  // namespace
