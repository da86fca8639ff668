# No file under runtime/ includes a header of the application layer (app/): the runtime reaches
# the generated tables and the start-up through runtime/appif.
file(GLOB_RECURSE files ${ROOT}/runtime/*.h ${ROOT}/runtime/*.cpp)
set(bad)
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]+[\"<]app/")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "files under runtime/ include the application layer:\n${bad}")
endif()
