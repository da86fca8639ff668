# The floors of the runtime, as its includes show them.
# - No file under runtime/ includes a header of the application layer (app/): the runtime
#   reaches the generated tables, the start-up and the tuning events through runtime/appif.
# - Between the runtime's own areas, the table below names every pair (area, the areas whose
#   headers its files may include); any other include from one area into another fails, naming
#   the file.
# - Each pair goes down the floor list of docs/architecture.md (its indented runtime/ lines,
#   bottom up, the areas of one floor after commas): the map and the table say the same, and the
#   areas include one another without a loop.
set(allowed
  "appif: platform"
  "tmr: platform appif"
  "blocks: platform tmr"
  "persist: platform appif tmr blocks"
  "ladder: platform tmr"
  "comms: platform appif tmr blocks persist"
  "redundancy: platform appif tmr ladder")

set(bad)

# The map's floors: area -> its floor's number, bottom up.
file(STRINGS ${ROOT}/docs/architecture.md map)
set(in_floors FALSE)
set(floor 0)
foreach(line IN LISTS map)
  if(line MATCHES "^## Floors")
    set(in_floors TRUE)
  elseif(line MATCHES "^## ")
    set(in_floors FALSE)
  elseif(in_floors AND line MATCHES "^    runtime/([a-z]+(, [a-z]+)*)")
    math(EXPR floor "${floor} + 1")
    string(REPLACE ", " ";" areas "${CMAKE_MATCH_1}")
    foreach(a IN LISTS areas)
      set(floor_of_${a} ${floor})
    endforeach()
  endif()
endforeach()

file(GLOB area_dirs LIST_DIRECTORIES true ${ROOT}/runtime/*)
set(areas)
foreach(d IN LISTS area_dirs)
  if(IS_DIRECTORY ${d})
    get_filename_component(a ${d} NAME)
    list(APPEND areas ${a})
    if(NOT DEFINED floor_of_${a})
      list(APPEND bad "docs/architecture.md: runtime/${a} is on no floor of the map")
    endif()
  endif()
endforeach()

foreach(row IN LISTS allowed)
  string(REGEX MATCH "^([a-z]+): (.*)$" _ "${row}")
  set(from ${CMAKE_MATCH_1})
  string(REPLACE " " ";" tos "${CMAKE_MATCH_2}")
  set(may_${from} ${tos})
  foreach(to IN LISTS tos)
    if(DEFINED floor_of_${from} AND DEFINED floor_of_${to} AND NOT floor_of_${to} LESS floor_of_${from})
      list(APPEND bad "the table lets runtime/${from} include runtime/${to}, which the map puts on its floor or above")
    endif()
  endforeach()
endforeach()

foreach(from IN LISTS areas)
  file(GLOB_RECURSE files ${ROOT}/runtime/${from}/*.h ${ROOT}/runtime/${from}/*.cpp)
  foreach(f IN LISTS files)
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]+[\"<](app|runtime)/")
    file(RELATIVE_PATH rel ${ROOT} ${f})
    foreach(l IN LISTS lines)
      if(l MATCHES "[\"<]app/")
        list(APPEND bad "${rel} includes the application layer: ${l}")
      elseif(l MATCHES "[\"<]runtime/([a-z]+)/")
        set(to ${CMAKE_MATCH_1})
        list(FIND may_${from} ${to} ok)
        if(NOT to STREQUAL from AND ok EQUAL -1)
          list(APPEND bad "${rel}: runtime/${from} includes no runtime/${to}: ${l}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "the runtime's floors do not hold:\n${bad}")
endif()
