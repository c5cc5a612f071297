set(RALLUX_DEPS platform framework_sprite2d game_state game_audio)
