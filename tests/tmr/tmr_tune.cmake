# Tuning events through the message executor, and the unit delays in the resynchronisation
# copy, on a small application of their own.
if(COMMAND kz_appgen_library)
  kz_appgen_library(tmr_tune_fx DIRS ${CMAKE_CURRENT_LIST_DIR}/tune_fixture
    KINDS ${PROJECT_SOURCE_DIR}/runtime/blocks)
  # The message task's binding over this application, compiled once for this test and the
  # message fuzz harness.
  add_library(tmr_tune_fx_msg OBJECT ${KZ_TMR_MSG_APP_SOURCE})
  target_link_libraries(tmr_tune_fx_msg PRIVATE tmr_tune_fx kz_tmr kz_platform)
  kz_add_test(tmr_tune_test LABEL tmr
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tmr_tune_test.cpp $<TARGET_OBJECTS:tmr_tune_fx_msg>
    LIBS tmr_tune_fx kz_tmr kz_platform)
endif()
