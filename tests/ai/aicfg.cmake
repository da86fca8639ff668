# Configuration side of the 52 analog input channels and the configuration half of the analog
# function multiplexer, on the real program's sheets.
kz_logic_test(aicfg_test LABEL aicfg SOURCES ${CMAKE_CURRENT_LIST_DIR}/aicfg_test.cpp)
