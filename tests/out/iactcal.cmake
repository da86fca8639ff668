kz_logic_test(iactcal_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/iactcal_test.cpp)
