set(RALLUX_DEPS platform framework_audio)
