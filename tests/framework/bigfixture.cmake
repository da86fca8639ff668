# Full-size build measurement (opt-in, not in CI): about 1,000 generated sheets in one
# application library. Configure with -DKZ_BIG_FIXTURE=ON (KZ_BIG_FIXTURE_STYLE old|new), then
# time `cmake --build <dir> -t appdata_fx_big`.
option(KZ_BIG_FIXTURE "Generate and build the full-size sheet fixture" OFF)
set(KZ_BIG_FIXTURE_STYLE new CACHE STRING "Declaration forms of the full-size fixture: old or new")
if(KZ_BIG_FIXTURE)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(_big ${CMAKE_CURRENT_BINARY_DIR}/bigfixture)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/bench/sheetfixture.py big ${_big}
                          --style ${KZ_BIG_FIXTURE_STYLE}
                  COMMAND_ERROR_IS_FATAL ANY)
  kz_appgen_library(appdata_fx_big DIRS ${_big} LIBS kz_blocks)
endif()
