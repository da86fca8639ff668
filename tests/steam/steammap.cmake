# The steam map: coefficients of the three turbine types, their sampling into the tunables the
# ratio limiter reads, configuration-mode supervision, on the real program's sheets.
kz_logic_test(steammap_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steammap_test.cpp)
