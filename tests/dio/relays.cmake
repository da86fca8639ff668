kz_logic_test(relays_test LABEL dio SOURCES ${CMAKE_CURRENT_LIST_DIR}/relays_test.cpp)
