# The driver network's servo controllers and valve positioners on the real application: take-in,
# decoding, time-outs, fast demand messages, demand path, resets, faults, texts and run enables;
# the vote and the PDO send are wrapped at link time and recorded.
kz_logic_test(candrives_test LABEL can SOURCES ${CMAKE_CURRENT_LIST_DIR}/candrives_test.cpp)
target_link_options(candrives_test PRIVATE
  -Wl,--wrap=_Z9x_voteblkPviiiiii
  -Wl,--wrap=_Z17CanOpenSendPdoNowiii)
# The four drives under the chassis, simulated on the driver bus: the demand votes alike on the
# three CPUs, only CPU C's controller sending, a stopped drive timed out everywhere; the block
# voter is wrapped and recorded.
kz_add_test(candrives_chassis_test LABEL can TIMEOUT 120 TEST_PACE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/candrives_chassis_test.cpp
  LIBS kz_app kz_platform)
target_link_options(candrives_chassis_test PRIVATE -Wl,--wrap=_Z9x_voteblkPviiiiii)
