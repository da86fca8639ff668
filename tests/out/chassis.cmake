kz_logic_test(chassis_status_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/chassis_test.cpp)
