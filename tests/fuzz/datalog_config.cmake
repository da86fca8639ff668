# The data-log configuration reader, over the data-logger tests' application (variables of every
# group and type, and some that cannot be logged).
kz_fuzz_target(datalog_config SOURCES ${CMAKE_CURRENT_LIST_DIR}/datalog_config_fuzz.cpp LIBS dlog_fx)
