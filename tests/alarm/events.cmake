kz_logic_test(alarm_events_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_events_test.cpp)
kz_logic_test(alarm_ai_events_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_ai_events_test.cpp)
kz_logic_test(alarm_ee_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_ee_test.cpp)
