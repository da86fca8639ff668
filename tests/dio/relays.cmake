kz_logic_test(relays_test LABEL dio SOURCES ${CMAKE_CURRENT_LIST_DIR}/relays_test.cpp)
# Three CPU processes of the real program: the slot-4 relay word each CPU writes, and a kernel
# whose module counter stops.
kz_add_test(relays_chassis_test LABEL dio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/relays_chassis_test.cpp
  LIBS kz_app)
