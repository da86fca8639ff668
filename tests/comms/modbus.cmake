# Modbus: framing and the request handler on their own, then the ports under the chassis
# against independent peers (mbpoll, pymodbus, libmodbus, socat).
kz_add_test(modbus_frame_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/modbus_frame_test.cpp
  LIBS kz_modbus)
kz_add_test(modbus_slave_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/modbus_slave_test.cpp
  LIBS kz_modbus)

# The libmodbus client, an independent peer (built when libmodbus-dev is installed).
find_path(KZ_LIBMODBUS_INCLUDE modbus.h PATH_SUFFIXES modbus)
find_library(KZ_LIBMODBUS_LIB modbus)
set(_kz_libmodbus_client "")
if(KZ_LIBMODBUS_INCLUDE AND KZ_LIBMODBUS_LIB)
  add_executable(modbus_libmodbus_client ${CMAKE_CURRENT_LIST_DIR}/peers/libmodbus_client.c)
  target_include_directories(modbus_libmodbus_client PRIVATE ${KZ_LIBMODBUS_INCLUDE})
  target_link_libraries(modbus_libmodbus_client PRIVATE ${KZ_LIBMODBUS_LIB})
  set(_kz_libmodbus_client $<TARGET_FILE:modbus_libmodbus_client>)
endif()
kz_add_test(modbus_ports_test LABEL comms TIMEOUT 600
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/modbus_ports_test.cpp
  LIBS kz_modbus)
target_compile_definitions(modbus_ports_test PRIVATE
  KZ_MODBUS_PEER="${CMAKE_CURRENT_LIST_DIR}/peers/modbus_peer.py"
  KZ_LIBMODBUS_CLIENT="${_kz_libmodbus_client}")
if(TARGET modbus_libmodbus_client)
  add_dependencies(modbus_ports_test modbus_libmodbus_client)
endif()
kz_add_test(modbus_master_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/modbus_master_test.cpp
  LIBS kz_modbus)
kz_add_test(modbus_master_peer_test LABEL comms TIMEOUT 600
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/modbus_master_peer_test.cpp
  LIBS kz_modbus)
target_compile_definitions(modbus_master_peer_test PRIVATE
  KZ_MODBUS_SERVER="${CMAKE_CURRENT_LIST_DIR}/peers/modbus_server.py")

# Link 1 of the run command as an outside master meets it (real pace): an mbpoll HMI started
# with the chassis, and the README's coil helper for one-shot writes.
find_package(Python3 COMPONENTS Interpreter)
add_test(NAME modbus_hmi_start
  COMMAND ${KZ_NETNS} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/modbus_hmi_start_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(modbus_hmi_start PROPERTIES LABELS comms TIMEOUT 300 SKIP_RETURN_CODE 77)

# Two mbpoll HMIs (links 1 and 2) through a 2 s stop of either link's CPU and through a CPU
# held and ended (real pace): each reads values again within a few polls.
add_test(NAME modbus_hmi_stall
  COMMAND ${KZ_NETNS} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/modbus_hmi_stall_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(modbus_hmi_stall PROPERTIES LABELS comms TIMEOUT 300 SKIP_RETURN_CODE 77)

# The README's HMI recipe, as it types it, through a loss and a rejoin of CPU A (real pace):
# values again soon after A rejoins and at every poll after, but one that the unit held standing
# still (the controller's clock sampled on CPU B), no banner in the log.
add_test(NAME modbus_hmi_rejoin
  COMMAND ${KZ_NETNS} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/modbus_hmi_rejoin_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(modbus_hmi_rejoin PROPERTIES LABELS comms TIMEOUT 300 SKIP_RETURN_CODE 77)

# mbhold, the README's hold of a coil, before a listener of its own: 1s, then two 0s at any of
# the signals that end it; a 0 it could not write or a coil refused told, exit 1.
add_test(NAME mbhold
  COMMAND ${KZ_NETNS} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/mbhold_test.py)
set_tests_properties(mbhold PROPERTIES LABELS comms TIMEOUT 120)

# The README's operator recipes for link 1 (the coil helper, the raise and the lower held by
# mbhold, the HMI) typed into an interactive bash on a pseudo-terminal and ended by Ctrl-C as the
# terminal sends it (real pace, the turbine configuration).
add_test(NAME modbus_recipes
  COMMAND ${KZ_NETNS} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/modbus_recipes_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(modbus_recipes PROPERTIES LABELS comms TIMEOUT 300 SKIP_RETURN_CODE 77)
