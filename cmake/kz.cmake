# Helpers shared by every area of the tree.
#
# Each area directory includes every *.cmake fragment beside its CMakeLists.txt, so that a
# piece of work adds its sources and tests in a fragment of its own and no central file
# is edited.
macro(kz_include_fragments)
  file(GLOB _kz_frags CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _kz_frags)
  foreach(_f ${_kz_frags})
    include(${_f})
  endforeach()
endmacro()

# kz_add_test(<name> LABEL <label> SOURCES <files...> LIBS <targets...> [TIMEOUT s])
# One GoogleTest binary, registered with CTest as one test carrying the label.
function(kz_add_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/fuzz.cmake)

# kz_logic_test(<name> LABEL <label> SOURCES <files...> [LIBS <targets...>] [TIMEOUT s])
# A test of the real program's sheets: it links the application library itself (every sheet
# under app/logic, its steps compiled once) and the logic harness. A value another sheet
# produces is fed with LogicHarness::hold, so the test holds whether that producer exists yet
# or is still a placeholder.
function(kz_logic_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  set(_to)
  if(T_TIMEOUT)
    set(_to TIMEOUT ${T_TIMEOUT})
  endif()
  kz_add_test(${name} LABEL ${T_LABEL} ${_to}
    SOURCES ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/framework/harness/logic_harness.cpp
    LIBS kz_app kz_platform ${T_LIBS})
endfunction()
