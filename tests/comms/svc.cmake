# The service protocol on a fixture application of its own (one item of every served kind).
# Tests with an outside client (Python over TCP and a pty) run the chassis in real pace.
find_package(Python3 COMPONENTS Interpreter)
kz_appgen_library(svc_fx DIRS ${CMAKE_CURRENT_LIST_DIR}/fixtures/svc KINDS ${PROJECT_SOURCE_DIR}/runtime/blocks)
kz_start_module(svc_fx)

find_package(ZLIB REQUIRED)
kz_add_test(svc_core_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/svc_core_test.cpp
  LIBS svc_fx ZLIB::ZLIB)
set_tests_properties(svc_core_test PROPERTIES FIXTURES_SETUP svc_sid_file)
# The definition that svc_core_test paged out, checked with gzip, xmllint and Python.
add_test(NAME svc_sid_check
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_sid.py
          ${CMAKE_CURRENT_BINARY_DIR}/sid_read.gz ${CMAKE_CURRENT_BINARY_DIR}/sid_read.count)
set_tests_properties(svc_sid_check PROPERTIES LABELS comms FIXTURES_REQUIRED svc_sid_file TIMEOUT 60)
kz_add_test(svc_write_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/svc_write_test.cpp
  LIBS svc_fx)

# Real-pace chassis on the fixture application, driven by a Python client written from the
# protocol's byte layouts (TCP on each CPU's own address, a test port for 666).
add_executable(svc_chassis ${CMAKE_CURRENT_LIST_DIR}/svc_chassis.cpp)
target_link_libraries(svc_chassis PRIVATE svc_fx)
# The system's Python where there is one: Debian's python3-pymodbus checks the serial CRC.
find_program(KZ_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KZ_SYSTEM_PYTHON3)
  set(KZ_SYSTEM_PYTHON3 ${Python3_EXECUTABLE})
endif()
add_test(NAME svc_tcp_client
  COMMAND ${KZ_NETNS} ${KZ_SYSTEM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/svc_tcp_client.py $<TARGET_FILE:svc_chassis>)
# Its checks read the controller's own clock, not the host's: it runs beside other tests, where
# its chassis mostly waits for the wall clock (the chassis of test-pace runs yield to it). Started
# early (ctest orders by cost), so that its wall-clock time overlaps the others'.
set_tests_properties(svc_tcp_client PROPERTIES LABELS comms TIMEOUT 600 COST 40)

# The serial service port over a pseudo-terminal: one local CPU in real pace, a Python client.
add_executable(svc_serial_host ${CMAKE_CURRENT_LIST_DIR}/svc_serial_host.cpp)
target_link_libraries(svc_serial_host PRIVATE svc_fx)
add_test(NAME svc_serial_client
  COMMAND ${KZ_NETNS} ${KZ_SYSTEM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/svc_serial_client.py $<TARGET_FILE:svc_serial_host>)
set_tests_properties(svc_serial_client PROPERTIES LABELS comms TIMEOUT 60)

kz_add_test(svc_wire_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/svc_wire_test.cpp
  LIBS svc_fx)

# The service client command's refusals of bad input (no controller needed).
add_test(NAME kzsvc_bad_input
  COMMAND ${KZ_NETNS} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/kzsvc_bad_input_test.py)
set_tests_properties(kzsvc_bad_input PROPERTIES LABELS comms TIMEOUT 120)

# kzsvc's cache of definitions: damaged files never used, the four used last kept (no controller).
add_test(NAME kzsvc_cache
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/kzsvc_cache_test.py)
set_tests_properties(kzsvc_cache PROPERTIES LABELS comms TIMEOUT 60)

# kzdemo waits for every power-up flag before it writes, against a stand-in controller.
add_test(NAME kzdemo_powerup
  COMMAND ${KZ_NETNS} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/kzdemo_powerup_test.py)
set_tests_properties(kzdemo_powerup PROPERTIES LABELS comms TIMEOUT 120)

# The service client command against running controllers: the turbine application in test pace
# (read, write with refused pairs, list, save, a watch across an expired session) and the fixture
# application beside it (one kept definition per build).
add_test(NAME kzsvc_chassis
  COMMAND ${KZ_NETNS} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/kzsvc_chassis_test.py
          $<TARGET_FILE:kzchassis> $<TARGET_FILE:svc_chassis>)
set_tests_properties(kzsvc_chassis PROPERTIES LABELS comms TIMEOUT 1200)

# A watch and mbpoll started with a real-pace chassis: both wait for the controller, then get values.
add_test(NAME kzsvc_first_second
  COMMAND ${KZ_NETNS} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/kzsvc_first_second_test.py
          $<TARGET_FILE:kzchassis>)
set_tests_properties(kzsvc_first_second PROPERTIES LABELS comms TIMEOUT 300 SKIP_RETURN_CODE 77)

# The unit demonstration started by kzdemo while a Modbus master holds and polls link 1.
add_test(NAME kzdemo_hmi
  COMMAND ${KZ_NETNS} ${KZ_SYSTEM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/kzdemo_hmi_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(kzdemo_hmi PROPERTIES LABELS comms TIMEOUT 600 SKIP_RETURN_CODE 77)
