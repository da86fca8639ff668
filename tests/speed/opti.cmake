# Ratio-mode availability, speed dynamics flags and the ratio optimiser's status flags.
kz_logic_test(opti_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/opti_test.cpp ${CMAKE_CURRENT_LIST_DIR}/opti_status_test.cpp)
