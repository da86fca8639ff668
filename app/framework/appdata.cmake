# The application's data model: the generator step and the application libraries.
#
# kz_appgen_library(<name> DIRS <folders...> [KINDS <folders...>] [IDENTITY <file.app>]
#                   [LIBS <targets...>] [REPORT])
#   Runs appgen over every *.sheet / *.kinds / *.app under DIRS (and every *.kinds under
#   KINDS, the block catalogue) and builds one static library from the generated sources, the
#   step sources (*.cpp under DIRS) and the framework routines over the tables (those that read
#   the section layout compiled into the library, the others compiled once into
#   kz_appdata_objs and taken whole). Adding a sheet means adding files in a folder:
#   the globs pick them up (CONFIGURE_DEPENDS). The build report lands in
#   <build>/<name>_gen/appgen_report.txt (and on the console with REPORT).
set(KZ_APPDATA_FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/appdata_runtime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/appdata_lookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tuning_service.cpp
  CACHE INTERNAL "framework sources of every generated application library")
kz_split_app_bound(_kz_appdata_bound _kz_appdata_shared ${KZ_APPDATA_FRAMEWORK_SOURCES})
add_library(kz_appdata_objs OBJECT ${_kz_appdata_shared})
target_include_directories(kz_appdata_objs PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kz_appdata_objs PUBLIC kz_blocks kz_platform)
set(KZ_APPDATA_LIBRARY_SOURCES ${_kz_appdata_bound} $<TARGET_OBJECTS:kz_appdata_objs>
  CACHE INTERNAL "framework sources and objects of every generated application library")

# A folder's step files then share one translation unit: their file-local names must differ
# (group periods come from blk::DT_R*, not from a local kDt).
option(KZ_UNITY_STEPS "Compile the step files of each folder as one translation unit" ON)

function(kz_appgen_library name)
  cmake_parse_arguments(A "REPORT" "IDENTITY" "DIRS;KINDS;LIBS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_gen)
  set(decls)
  set(steps)
  foreach(d ${A_DIRS})
    file(GLOB_RECURSE _d CONFIGURE_DEPENDS ${d}/*.sheet ${d}/*.kinds ${d}/*.app ${d}/*.place ${d}/*reads
         ${d}/*written ${d}/*unproduced)
    file(GLOB_RECURSE _s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND decls ${_d})
    list(APPEND steps ${_s})
  endforeach()
  set(inputs ${A_DIRS})
  foreach(d ${A_KINDS})
    file(GLOB_RECURSE _k CONFIGURE_DEPENDS ${d}/*.kinds)
    list(APPEND decls ${_k})
    list(APPEND inputs ${_k})
  endforeach()
  if(A_IDENTITY)
    list(APPEND inputs ${A_IDENTITY})
    list(APPEND decls ${A_IDENTITY})
  endif()
  set(quiet --quiet)
  if(A_REPORT)
    set(quiet)
  endif()
  set(_handles)
  foreach(i RANGE 7)
    list(APPEND _handles ${out}/app_gen_handles_${i}.cpp)
  endforeach()
  # Every header the generator writes is an output of its step, so that a step file including
  # one waits for it and is rebuilt by the same build when it changes. The names come from the
  # declarations; a name the build does not know yet makes appgen fail and ask for one more
  # build, which reconfigures first (the marker is a configure dependency).
  set(_headers)
  foreach(f ${decls})
    get_filename_component(_fn ${f} NAME)
    if(_fn STREQUAL "reads")
      get_filename_component(_dir ${f} DIRECTORY)
      get_filename_component(_folder ${_dir} NAME)
      list(APPEND _headers ${out}/appgen/reads/${_folder}.h)
      continue()
    endif()
    if(_fn STREQUAL "unproduced")
      continue()
    endif()
    if(_fn STREQUAL "written")
      # Each line declares a word of the sheet its name begins with.
      file(STRINGS ${f} _lines REGEX "^[A-Za-z_0-9]+\\.")
      foreach(l ${_lines})
        string(REGEX REPLACE "^([A-Za-z_0-9]+)\\..*" "\\1" _name "${l}")
        list(APPEND _headers ${out}/appgen/sheets/${_name}.h)
      endforeach()
      continue()
    endif()
    file(STRINGS ${f} _lines REGEX "^[ \t]*(sheet|ubkind)[ \t]+[A-Za-z_0-9]+")
    foreach(l ${_lines})
      string(REGEX REPLACE "^[ \t]*(sheet|ubkind)[ \t]+([A-Za-z_0-9]+).*" "\\1;\\2" _m "${l}")
      list(GET _m 0 _what)
      list(GET _m 1 _name)
      if(_what STREQUAL "sheet")
        list(APPEND _headers ${out}/appgen/sheets/${_name}.h)
      else()
        list(APPEND _headers ${out}/appgen/ub/${_name}.h)
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _headers)
  set(_known ${out}/appgen_headers.txt)
  string(REPLACE ";" "\n" _known_text "${_headers}")
  file(CONFIGURE OUTPUT ${_known} CONTENT "${_known_text}\n" @ONLY)
  set(_marker ${out}/appgen_reconfigure.stamp)
  if(NOT EXISTS ${_marker})
    file(WRITE ${_marker} "")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_marker})
  add_custom_command(
    OUTPUT ${out}/appgen.stamp
    BYPRODUCTS ${out}/app_gen.cpp ${out}/app_gen_ee.cpp ${out}/app_gen_hmi.cpp ${out}/app_gen_names.cpp
               ${out}/app_gen_code.cpp ${_handles} ${out}/app_gen_sid.cpp ${out}/sid.xml.gz
               ${out}/appgen/tmr_section.h ${out}/appgen_report.txt
               ${_headers}
    COMMAND appgen --out ${out} ${quiet} --known ${_known} --reconfigure ${_marker} ${inputs}
    COMMAND ${CMAKE_COMMAND} -E touch ${out}/appgen.stamp
    DEPENDS appgen ${decls}
    COMMENT "appgen: generating ${name}"
    VERBATIM)
  add_library(${name} STATIC ${out}/appgen.stamp ${out}/app_gen.cpp ${out}/app_gen_ee.cpp ${out}/app_gen_hmi.cpp
              ${out}/app_gen_names.cpp ${out}/app_gen_code.cpp ${out}/app_gen_sid.cpp ${_handles} ${steps}
              ${KZ_APPDATA_LIBRARY_SOURCES})
  target_include_directories(${name} PUBLIC ${out} ${PROJECT_SOURCE_DIR})
  if(KZ_UNITY_STEPS)
    # One translation unit per folder of step files (a step file's own helpers must then have
    # names of their own within its folder).
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    foreach(s ${steps})
      get_filename_component(_sd ${s} DIRECTORY)
      file(RELATIVE_PATH _sd ${PROJECT_SOURCE_DIR} ${_sd})
      string(MAKE_C_IDENTIFIER "steps_${_sd}" _group)
      set_source_files_properties(${s} PROPERTIES UNITY_GROUP ${_group})
    endforeach()
  endif()
  # Every application library is looked at by the stand-in check (tests/platform).
  set_property(GLOBAL APPEND PROPERTY KZ_APP_LIBRARIES ${name})
  # Tuning events and the platform services of the framework routines.
  target_link_libraries(${name} PUBLIC kz_blocks kz_platform)
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
endfunction()

# The real program's application: every sheet under app/logic.
set(_kz_app_libs)
if(TARGET kz_blocks)
  set(_kz_app_libs kz_blocks)
endif()
kz_appgen_library(kz_app
  DIRS ${PROJECT_SOURCE_DIR}/app/logic
  KINDS ${PROJECT_SOURCE_DIR}/runtime/blocks
  IDENTITY ${CMAKE_CURRENT_LIST_DIR}/identity.app
  LIBS ${_kz_app_libs}
  REPORT)
kz_no_fuzz_coverage(kz_app)
