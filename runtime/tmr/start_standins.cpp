// Formerly the stand-ins of the module start/stop and the clock path; the real definitions are
// in run_state.cpp, clock.cpp and tmr_lock.cpp. Nothing is left here.
