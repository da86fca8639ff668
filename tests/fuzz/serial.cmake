# The serial line driver's readers.
kz_fuzz_target(serial SOURCES ${CMAKE_CURRENT_LIST_DIR}/serial_fuzz.cpp LIBS kz_platform)
