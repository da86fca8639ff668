# The message codes for plant systems, the start temperature class, the power-up pulse and the
# unit texts, on the real program's sheets.
kz_logic_test(msgconv_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/msgconv_test.cpp)
