# The HP and LP valve limiters with their charts and the extraction/admission demand ramp, on
# the real program's sheets.
kz_logic_test(steamlimiters_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamlimiters_test.cpp)
