# OS services layer, simulated disk namespace, wall clock and calendar.
kz_add_test(kzos_test LABEL platform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kzos_test.cpp
  LIBS kz_platform)
kz_add_test(kztime_test LABEL platform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kztime_test.cpp
  LIBS kz_platform)
