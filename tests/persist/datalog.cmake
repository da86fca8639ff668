# The trend data logger over a fixture application of its own: configuration file, sampling,
# binary data-log file, task passes and status exchange, on one local simulated CPU.
kz_appgen_library(dlog_fx DIRS ${CMAKE_CURRENT_LIST_DIR}/fixtures/dlog)
kz_start_module(dlog_fx)
kz_logic_harness(dlog_fx)
kz_add_test(datalog_collect_test LABEL persist
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datalog_collect_test.cpp
  LIBS dlog_fx_harness kz_platform)
kz_add_test(datalog_config_test LABEL persist
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datalog_config_test.cpp
  LIBS dlog_fx_harness kz_platform)
kz_add_test(datalog_cdf_data_test LABEL persist
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datalog_cdf_data_test.cpp
  LIBS dlog_fx kz_platform)
