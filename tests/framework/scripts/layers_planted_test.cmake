# The floors test against planted includes: each case is a tree of one file per runtime area
# (the real map, docs/architecture.md) with one include planted; the floors test must fail on
# it and name the planted file, and pass on the tree without it. Cases that change the map
# move an area's floor instead.
set(areas platform appif tmr blocks persist ladder comms redundancy)
set(cases
  "tmr/x.cpp:runtime/comms/y.h"
  "tmr/x.cpp:runtime/persist/y.h"
  "tmr/x.cpp:runtime/redundancy/y.h"
  "tmr/x.cpp:runtime/ladder/y.h"
  "tmr/x.h:runtime/blocks/y.h"
  "blocks/x.cpp:runtime/comms/y.h"
  "blocks/x.cpp:runtime/persist/y.h"
  "persist/x.cpp:runtime/comms/y.h"
  "persist/x.cpp:runtime/ladder/y.h"
  "appif/x.h:runtime/tmr/y.h"
  "appif/x.h:runtime/comms/y.h"
  "appif/x.h:runtime/redundancy/y.h"
  "platform/x.cpp:runtime/appif/y.h"
  "ladder/x.cpp:runtime/redundancy/y.h"
  "comms/x.cpp:app/framework/y.h")
set(work ${CMAKE_CURRENT_BINARY_DIR}/layers_planted)
set(failures)

function(make_tree dir)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir}/docs)
  configure_file(${ROOT}/docs/architecture.md ${dir}/docs/architecture.md COPYONLY)
  foreach(a IN LISTS areas)
    file(WRITE ${dir}/runtime/${a}/x.cpp "#include \"runtime/platform/kernel.h\"\n")
  endforeach()
endfunction()

function(run_floors dir out_rc out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${dir} -P ${CMAKE_CURRENT_LIST_DIR}/layers_test.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${o}${e}" PARENT_SCOPE)
endfunction()

make_tree(${work})
run_floors(${work} rc text)
if(NOT rc EQUAL 0)
  list(APPEND failures "the tree without a planted include fails:\n${text}")
endif()

foreach(c IN LISTS cases)
  string(REPLACE ":" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 header)
  make_tree(${work})
  file(APPEND ${work}/runtime/${file} "#include \"${header}\"\n")
  run_floors(${work} rc text)
  if(rc EQUAL 0 OR NOT text MATCHES "runtime/${file}")
    list(APPEND failures "runtime/${file} including ${header} passes, or is not named:\n${text}")
  endif()
endforeach()

# The map moved: blocks below the TMR core, which its files include.
make_tree(${work})
file(READ ${work}/docs/architecture.md m)
string(REPLACE "    runtime/tmr " "    runtime/TMRLINE " m "${m}")
string(REPLACE "    runtime/blocks " "    runtime/tmr " m "${m}")
string(REPLACE "    runtime/TMRLINE " "    runtime/blocks " m "${m}")
file(WRITE ${work}/docs/architecture.md "${m}")
run_floors(${work} rc text)
if(rc EQUAL 0 OR NOT text MATCHES "runtime/blocks include runtime/tmr")
  list(APPEND failures "a map with blocks below tmr passes:\n${text}")
endif()

file(REMOVE_RECURSE ${work})
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
