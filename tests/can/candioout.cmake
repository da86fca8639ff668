# The remote analog outputs (demand path, channel blocks of both networks, readback check) and the
# output nodes' transmit data on the real application; the vote, the PDO send and the I/O-lock
# query are wrapped at link time and recorded.
kz_logic_test(candioout_test LABEL can SOURCES ${CMAKE_CURRENT_LIST_DIR}/candioout_test.cpp)
target_link_options(candioout_test PRIVATE
  -Wl,--wrap=_Z9x_voteblkPviiiiii
  -Wl,--wrap=_Z17CanOpenSendPdoNowiii
  -Wl,--wrap=_Z11IsIOLockSetv)
