# Condition monitoring, run-hour totals, the trend logger's triggers and the start-temperature
# estimate, on the real program's sheets.
kz_logic_test(condmon_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/condmon_test.cpp)
