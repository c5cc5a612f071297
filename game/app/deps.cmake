set(RALLUX_DEPS platform framework_core game_state game_screens game_match)
