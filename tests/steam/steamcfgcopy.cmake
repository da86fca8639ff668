# Configuration copies of the auxiliary and cascade controllers, idle/rated requests and the
# synchroniser fault selection on the real program's sheets.
kz_logic_test(steamcfgcopy_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamcfgcopy_test.cpp)
# The extraction optimiser's CPU-change abort under the chassis (three CPU processes, the real
# program).
kz_add_test(steamextpid_chassis_test LABEL steam
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamextpid_chassis_test.cpp
  LIBS kz_app)
