# The run command's field input rows (--input, --inputs and the run folder's inputs file).
kz_fuzz_target(field_inputs SOURCES ${CMAKE_CURRENT_LIST_DIR}/field_inputs_fuzz.cpp LIBS kz_chassis_faults kz_platform)
