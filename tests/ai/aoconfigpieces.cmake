# The local analog outputs' configuration sequence split over two chunks, the forcing-ramp delays
# and the not-in-calibration flags, on the real program.
kz_logic_test(aoconfigpieces_test LABEL aicfg SOURCES ${CMAKE_CURRENT_LIST_DIR}/aoconfigpieces_test.cpp)
