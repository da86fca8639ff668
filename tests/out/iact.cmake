kz_logic_test(iact_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/iact_test.cpp)
