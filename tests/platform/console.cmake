# The chassis's console: its rings of lines and their drainer.
kz_add_test(console_test LABEL platform SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_test.cpp LIBS kz_platform)
