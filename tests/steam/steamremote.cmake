# Remote process setpoints: remote range, lag and deadband, remote enable, selection and matching,
# the remote inhibit lists and the small mode flags, on the real program's sheets.
kz_logic_test(steamremote_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamremote_test.cpp)
set_property(TEST steamremote_test APPEND PROPERTY LABELS texts)
