kz_logic_test(alarm_trip_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_trip_test.cpp)
kz_logic_test(alarm_trip_ee_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_trip_ee_test.cpp)
