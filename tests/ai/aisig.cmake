kz_logic_test(aisig_test LABEL ai SOURCES ${CMAKE_CURRENT_LIST_DIR}/aisig_test.cpp
              ${CMAKE_CURRENT_LIST_DIR}/aisel_test.cpp ${CMAKE_CURRENT_LIST_DIR}/aimux_test.cpp)
