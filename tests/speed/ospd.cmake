kz_logic_test(ospd_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/ospd_test.cpp)
# The three CPUs of the chassis: the MFT latch sees a chassis status bit on every CPU.
kz_add_test(ospd_chassis_test LABEL speed TIMEOUT 300
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ospd_chassis_test.cpp
  LIBS kz_app)
