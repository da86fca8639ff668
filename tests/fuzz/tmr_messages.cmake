# The TMR message executor, over the tuning tests' application (tunables with tuning events).
if(TARGET tmr_tune_fx_msg)
  kz_fuzz_target(tmr_messages SOURCES ${CMAKE_CURRENT_LIST_DIR}/tmr_messages_fuzz.cpp $<TARGET_OBJECTS:tmr_tune_fx_msg>
    LIBS tmr_tune_fx kz_tmr kz_platform)
endif()
