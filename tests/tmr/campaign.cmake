# Seeded fault campaigns over the three-CPU chassis on the default configuration: a few fixed
# seeds and named scenarios in the suite (run alone: each runs three CPU processes), and the
# campaign benchmark that tries them by the thousand (bench/campaign runs it; built by default, but
# not in the sanitizer build).
kz_add_test(campaign_test LABEL tmr TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/campaign_test.cpp
  LIBS kz_app)
set_tests_properties(campaign_test PROPERTIES RUN_SERIAL TRUE)
if(KZ_SANITIZE)
  set(_kz_campaign_all EXCLUDE_FROM_ALL)
else()
  set(_kz_campaign_all)
endif()
add_executable(kzcampaign ${_kz_campaign_all} ${PROJECT_SOURCE_DIR}/bench/campaign.cpp)
target_link_libraries(kzcampaign PRIVATE kz_app)
set_target_properties(kzcampaign PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
