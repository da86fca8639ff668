# The run command: the simulated chassis with its three CPU processes running the program.
add_executable(kzchassis ${CMAKE_CURRENT_LIST_DIR}/kzchassis_main.cpp ${CMAKE_CURRENT_LIST_DIR}/chassis_faults.cpp)
target_link_libraries(kzchassis PRIVATE kz_app util)
set_target_properties(kzchassis PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
