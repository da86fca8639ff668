# The floors of the runtime, as its includes show them. No file under runtime/ includes a header
# of the application layer (app/): the runtime reaches the generated tables, the start-up and the
# tuning events through runtime/appif. Between the runtime's own areas, each rule names a folder
# and the headers its files never include (a regular expression).
set(rules
  runtime app/
  # The message executors reach the tuning events through the application.
  runtime/tmr runtime/blocks/
  # The redundancy sits above the ladder engine: the engine includes none of it.
  runtime/ladder runtime/redundancy/
  # The platform sits below the other areas of the runtime.
  runtime/platform "runtime/(appif|blocks|comms|ladder|persist|redundancy|tmr)/")
list(LENGTH rules n)
math(EXPR last "${n} - 1")
set(bad)
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET rules ${i} folder)
  list(GET rules ${j} forbidden)
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]+[\"<]${forbidden}")
    if(lines)
      list(APPEND bad "${f} (${folder} includes no ${forbidden}): ${lines}")
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "files under runtime/ include a floor they may not:\n${bad}")
endif()
