kz_logic_test(alarm_ftrflt_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_ftrflt_test.cpp)
kz_logic_test(alarm_ftrsts_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_ftrsts_test.cpp)
set_property(TEST alarm_ftrsts_test APPEND PROPERTY LABELS texts)
