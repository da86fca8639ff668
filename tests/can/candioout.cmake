# The remote analog outputs (demand path, channel blocks of both networks, readback check) and the
# output nodes' transmit data on the real application; the vote, the PDO send and the I/O-lock
# query are wrapped at link time and recorded.
kz_logic_test(candioout_test LABEL can SOURCES ${CMAKE_CURRENT_LIST_DIR}/candioout_test.cpp)
target_link_options(candioout_test PRIVATE
  -Wl,--wrap=_Z9x_voteblkPviiiiii
  -Wl,--wrap=_Z17CanOpenSendPdoNowiii
  -Wl,--wrap=_Z11IsIOLockSetv)
# The six output slots under the chassis: voted in one order on the three CPUs, a differing
# copy outvoted, only the owner's controller sending; the block voter is wrapped and recorded.
kz_add_test(candioout_chassis_test LABEL can TIMEOUT 120
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/candioout_chassis_test.cpp
  LIBS kz_app kz_platform)
target_link_options(candioout_chassis_test PRIVATE -Wl,--wrap=_Z9x_voteblkPviiiiii)
