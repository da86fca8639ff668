kz_logic_test(aichan_test LABEL ai SOURCES ${CMAKE_CURRENT_LIST_DIR}/aichan_test.cpp)
# The three CPUs with their simulated modules, one slot-5 module absent.
kz_add_test(aichan_chassis_test LABEL ai
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/aichan_chassis_test.cpp
  LIBS kz_app kz_platform)
