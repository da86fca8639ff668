# Small pieces of other features in the CAN subsystem's chunks on the real program's sheets: load-share,
# limiter and start pulses, configuration copies, the exhaust optimiser's texts, the relay words of
# the fault-tolerant relays 9 to 12, the 80 ms unit-delay slots and the actuator status texts.
kz_logic_test(canmisc_test LABEL can SOURCES ${CMAKE_CURRENT_LIST_DIR}/canmisc_test.cpp)
