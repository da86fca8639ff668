# TMR message queue and resynchronisation: three CPU processes under the chassis, in test pace.
kz_add_test(tmr_msg_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tmr_msg_test.cpp
  LIBS kz_tmr kz_platform)
kz_add_test(resync_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/resync_test.cpp
  LIBS kz_tmr kz_platform)
kz_add_test(rtn_cmd_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rtn_cmd_test.cpp
  LIBS kz_tmr kz_platform)
