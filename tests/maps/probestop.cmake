# Speed-probe resets and zero speed, exhaust inhibits and permissives, controlled-stop permissives.
kz_logic_test(probestop_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/probestop_test.cpp)
