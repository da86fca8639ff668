# The application frame: task bodies, gather and scatter, intake and step flags on one local
# CPU; the same and the voting on three CPU processes under the chassis.
kz_appgen_library(frame_fx DIRS ${CMAKE_CURRENT_LIST_DIR}/fixture
                  KINDS ${PROJECT_SOURCE_DIR}/runtime/blocks)
kz_start_module(frame_fx)
kz_add_test(frame_local_test LABEL frame
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_local_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/frame_io_test.cpp
  LIBS frame_fx)
# The test records the task bodies' CANopen calls with definitions of its own; the CANopen
# runtime's (pulled in by the chassis task) then give way to them.
target_link_options(frame_local_test PRIVATE -Wl,--allow-multiple-definition)
kz_add_test(frame_three_cpu_test LABEL frame
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_three_cpu_test.cpp
  LIBS frame_fx)
