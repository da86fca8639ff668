# Probe checks, remote-network settings, start timing, the power-up completion and the other
# small signals of the steam chunks, on the real program's sheets.
kz_logic_test(steammisc_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steammisc_test.cpp)
# The same under the chassis (three CPU processes, the real program): words equal on the CPUs.
kz_add_test(steammisc_chassis_test LABEL steam
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/steammisc_chassis_test.cpp
  LIBS kz_app)
