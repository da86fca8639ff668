# The chassis's pace on the default configuration: host work takes no virtual time, outside
# peers in test pace, and the counted cost of a tick.
kz_add_test(pace_test LABEL platform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pace_test.cpp
  LIBS kz_app)
target_compile_definitions(pace_test PRIVATE PEER_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/outside_peer.py")
# Hand-overs are counted with the spinning off: each is then a sleep and a wake-up.
set_tests_properties(pace_test PROPERTIES ENVIRONMENT "KZ_SPIN=0")
