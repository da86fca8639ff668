# The turbine-control pieces of the CAN subsystem's fast chunks on the real program's sheets:
# external trips and their events, the inlet input and speed-priority forcing, the speed and
# acceleration references, the kW limiter and idle average, the optimiser supervision.
kz_logic_test(canfast_test LABEL can SOURCES ${CMAKE_CURRENT_LIST_DIR}/canfast_test.cpp)
# Analog input 1: the channel blocks of kernels B and C from their input image, vote and flags.
kz_logic_test(canfast_ai1_test LABEL can SOURCES ${CMAKE_CURRENT_LIST_DIR}/canfast_ai1_test.cpp)
