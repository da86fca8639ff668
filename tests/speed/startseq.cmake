kz_logic_test(startseq_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/startseq_test.cpp)
kz_logic_test(starttiming_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/starttiming_test.cpp)
