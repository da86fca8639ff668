# Joint tuning of the speed and extraction PIDs through the ratio optimiser, and the extraction,
# exhaust and extraction-demand configuration copies, on the real program's sheets with the real
# optimiser block.
kz_logic_test(steamextpid_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamextpid_test.cpp)
