# The start mode flags and the start-latched flag, on the real program's sheets.
kz_logic_test(startmode_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/startmode_test.cpp)
