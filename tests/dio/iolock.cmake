kz_logic_test(iolock_test LABEL dio SOURCES ${CMAKE_CURRENT_LIST_DIR}/iolock_test.cpp)
