# The run command: the simulated chassis with its three CPU processes running the program.
add_library(kz_chassis_faults STATIC ${CMAKE_CURRENT_LIST_DIR}/chassis_faults.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/field_inputs.cpp)
target_include_directories(kz_chassis_faults PUBLIC ${PROJECT_SOURCE_DIR})
# The field inputs set the simulated I/O modules' images.
target_link_libraries(kz_chassis_faults PUBLIC kz_platform)
# Its phases in files of their own (run_command.h lists them).
add_executable(kzchassis ${CMAKE_CURRENT_LIST_DIR}/kzchassis_main.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/run_options.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/run_start.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/run_loop.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/run_stop.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/run_saves.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/run_os_image.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/run_can_log.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/run_settings.cpp)
target_link_libraries(kzchassis PRIVATE kz_app kz_chassis_faults util)
set_target_properties(kzchassis PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# The service key file of the run folder.
add_library(kz_service_keys STATIC ${CMAKE_CURRENT_LIST_DIR}/service_keys.cpp)
target_include_directories(kz_service_keys PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kzchassis PRIVATE kz_service_keys)
