kz_logic_test(alarm_texts_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_texts_test.cpp)
set_property(TEST alarm_texts_test APPEND PROPERTY LABELS texts)
