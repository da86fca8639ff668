kz_logic_test(startseq_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/startseq_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/starttiming_test.cpp)
