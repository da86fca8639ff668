# Tuning events through the message executor, and the unit delays in the resynchronisation
# copy, on a small application of their own.
if(COMMAND kz_appgen_library)
  kz_appgen_library(tmr_tune_fx DIRS ${CMAKE_CURRENT_LIST_DIR}/tune_fixture
    KINDS ${PROJECT_SOURCE_DIR}/runtime/blocks)
  kz_add_test(tmr_tune_test LABEL tmr
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tmr_tune_test.cpp ${KZ_TMR_MSG_APP_SOURCE}
    LIBS tmr_tune_fx kz_tmr kz_platform)
endif()
