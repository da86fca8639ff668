# The extraction controller's enable, inhibit first-out and permissives on the real program's
# sheets.
kz_logic_test(steamenable_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamenable_test.cpp)
set_tests_properties(steamenable_test PROPERTIES COST 37)   # long: started first
