set(RALLUX_DEPS platform framework_math framework_core)
