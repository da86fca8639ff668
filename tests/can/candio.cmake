# The distributed I/O input channels (analog, RTD, contacts) and the relay readbacks of both
# networks on the real application, with the node words written by the test.
kz_logic_test(candio_test LABEL can SOURCES ${CMAKE_CURRENT_LIST_DIR}/candio_test.cpp)
