# The steam chunks, the ratio limiter stage, its priorities and mode tables, on the real
# program's sheets with the real limiter block.
kz_logic_test(steamratio_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamratio_test.cpp)
# The test counts the rendezvous calls of the chunks through a wrapper of the rendezvous.
target_link_options(steamratio_test PRIVATE -Wl,--wrap=_Z8x_rdzvouv)
