# The trend data logger over a fixture application of its own: configuration file, sampling,
# binary data-log file, task passes and status exchange, on one local simulated CPU.
kz_appgen_library(dlog_fx DIRS ${CMAKE_CURRENT_LIST_DIR}/fixtures/dlog)
kz_start_module(dlog_fx)
set(_dlog_harness ${PROJECT_SOURCE_DIR}/tests/framework/harness/logic_harness.cpp)
kz_add_test(datalog_collect_test LABEL persist
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datalog_collect_test.cpp ${_dlog_harness}
  LIBS dlog_fx kz_platform)
kz_add_test(datalog_config_test LABEL persist
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datalog_config_test.cpp ${_dlog_harness}
  LIBS dlog_fx kz_platform)
kz_add_test(datalog_cdf_data_test LABEL persist
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datalog_cdf_data_test.cpp
  LIBS dlog_fx kz_platform)
