kz_add_test(kernel_test LABEL platform SOURCES ${CMAKE_CURRENT_LIST_DIR}/kernel_test.cpp LIBS kz_platform)
kz_add_test(chassis_test LABEL platform SOURCES ${CMAKE_CURRENT_LIST_DIR}/chassis_test.cpp LIBS kz_platform)
kz_add_test(held_turns_test LABEL platform SOURCES ${CMAKE_CURRENT_LIST_DIR}/held_turns_test.cpp LIBS kz_platform)
