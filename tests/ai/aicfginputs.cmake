# Analog input and RTD channel configuration in the slow passes: chunk placement, use and summary
# flags, sampled ranges, texts and the RTD channels, on the real program's sheets.
kz_logic_test(aicfginputs_test LABEL aicfg SOURCES ${CMAKE_CURRENT_LIST_DIR}/aicfginputs_test.cpp)
