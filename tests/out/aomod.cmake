kz_logic_test(aomod_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/aomod_test.cpp)
# Three CPU processes of the real program: the analog output words each CPU writes, and a CPU lost.
kz_add_test(aomod_chassis_test LABEL out
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/aomod_chassis_test.cpp
  LIBS kz_app)
