# The map display's entered values, the tuning-log switch and the settling times of the slow
# pass's analog configuration chunks, on the real program's sheets.
kz_logic_test(logtune_test LABEL aicfg SOURCES ${CMAKE_CURRENT_LIST_DIR}/logtune_test.cpp)
