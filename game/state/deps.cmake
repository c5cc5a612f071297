set(RALLUX_DEPS platform framework_core game_audio)
