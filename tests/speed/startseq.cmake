# The start sequence's tests run the whole program for thousands of fast passes: under the
# sanitizer build that takes minutes, hence the longer time-out.
kz_logic_test(startseq_test LABEL speed TIMEOUT 900 SOURCES ${CMAKE_CURRENT_LIST_DIR}/startseq_test.cpp)
kz_logic_test(starttiming_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/starttiming_test.cpp)
