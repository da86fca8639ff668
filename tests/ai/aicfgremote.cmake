# The distributed I/O channels in the 80 ms pass: remote inputs, RTD points and their alarms.
kz_logic_test(aicfgremote_test LABEL aicfg SOURCES ${CMAKE_CURRENT_LIST_DIR}/aicfgremote_test.cpp)
