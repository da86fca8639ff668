kz_logic_test(valvedem_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/valvedem_test.cpp)
