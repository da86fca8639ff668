kz_logic_test(valvedevices_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/valvedevices_test.cpp)
