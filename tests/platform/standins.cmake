# The stand-in check (standin_check.sh): runs once every target of the tree is defined, so
# that it sees every library of runtime/ and app/ and every application library, also those
# added later by other areas.
function(kz_collect_static_libs dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found ${${out}})
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(excluded ${t} EXCLUDE_FROM_ALL)
    if(type STREQUAL "STATIC_LIBRARY" AND NOT excluded)
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s ${subdirs})
    kz_collect_static_libs(${s} found)
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(kz_add_standin_check script)
  set(tree)
  kz_collect_static_libs(${PROJECT_SOURCE_DIR}/runtime tree)
  kz_collect_static_libs(${PROJECT_SOURCE_DIR}/app tree)
  get_property(apps GLOBAL PROPERTY KZ_APP_LIBRARIES)
  set(args)
  foreach(t ${tree})
    list(APPEND args $<TARGET_FILE:${t}>)
  endforeach()
  list(APPEND args --apps)
  foreach(t ${apps})
    get_target_property(excluded ${t} EXCLUDE_FROM_ALL)
    if(NOT excluded)   # a library built only to fail its compilation
      list(APPEND args $<TARGET_FILE:${t}>)
    endif()
  endforeach()
  add_test(NAME standin_check
           COMMAND bash ${script} ${CMAKE_NM} ${CMAKE_READELF} $<TARGET_FILE:kzchassis> --tree ${args})
  set_tests_properties(standin_check PROPERTIES LABELS platform TIMEOUT 120)
endfunction()

cmake_language(EVAL CODE
  "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL kz_add_standin_check [[${CMAKE_CURRENT_LIST_DIR}/standin_check.sh]])")
