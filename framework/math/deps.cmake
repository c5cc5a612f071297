# The ground floor: the value types and their arithmetic depend on nothing.
set(RALLUX_DEPS)
