set(RALLUX_DEPS platform)
