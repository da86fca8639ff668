# The generated tuning-event cases and the service file's name lookup, on the tables fixture.
kz_add_test(tuning_service_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tuning_service_test.cpp
  LIBS appdata_fx_tables kz_blocks kz_platform)
