# The process-value inputs of the exhaust and extraction controllers, the inlet control flags
# and the inlet controller's front end, on the real program's sheets.
kz_logic_test(ctrlin_test LABEL dio SOURCES ${CMAKE_CURRENT_LIST_DIR}/ctrlin_test.cpp)
