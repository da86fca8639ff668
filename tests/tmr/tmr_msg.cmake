# TMR message queue and resynchronisation: three CPU processes under the chassis, in test pace.
kz_add_test(tmr_msg_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tmr_msg_test.cpp
  LIBS kz_tmr kz_platform)
kz_add_test(resync_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/resync_test.cpp
  LIBS kz_tmr kz_platform)
# Resynchronisation depends on how the host orders two CPUs' dual-port accesses that fall at the
# same virtual instant; on an oversubscribed host it can miss. Run alone.
set_tests_properties(resync_test PROPERTIES RUN_SERIAL TRUE)
kz_add_test(rtn_cmd_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rtn_cmd_test.cpp
  LIBS kz_tmr kz_platform)
