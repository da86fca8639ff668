# The operator's control message, the ratio-limiter messages and codes, and the ratio-limiter
# status flags (lost speed control, full decoupling), on the real program's sheets.
kz_logic_test(ctrlmsg_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/ctrlmsg_test.cpp)
