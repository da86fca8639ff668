# The auxiliary and extraction/admission state texts and their change delay, on the real
# program's sheets.
kz_logic_test(statusmsg_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/statusmsg_test.cpp)
