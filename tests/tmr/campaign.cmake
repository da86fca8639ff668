# Seeded fault campaigns over the three-CPU chassis on the default configuration: a few fixed
# seeds and named scenarios in the suite, and the campaign benchmark that tries them by the
# thousand (bench/campaign runs it; built by default, but not in the sanitizer build).
# The runs are shared out over three tests that ctest runs side by side (each run's three CPU
# processes take their turns on about one processor; each test has its own network namespace).
# campaign_test keeps every case the other two do not name.
set(_kz_campaign_long Campaign.ALoadVoteDueDuringAResyncCopyWaitsForTheJoin)
set(_kz_campaign_wide Campaign.ASkewedCpuIsNotRepairedForTheMaskOfACpuStillRejoining:Campaign.ABusLoadAfterARejoinKeepsTheSectionsAlike:Campaign.ThePairThatRemovesALateCpuLeavesTheRendezvousWithOneMask:Campaign.AMidSizeTickSkewNeverRemovesAHealthyCpu)
kz_add_test(campaign_test LABEL tmr TIMEOUT 900 TEST_PACE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/campaign_test.cpp
  LIBS kz_app
  ARGS --gtest_filter=-${_kz_campaign_long}:${_kz_campaign_wide})
foreach(_part long wide)
  add_test(NAME campaign_${_part}_test
           COMMAND ${KZ_NETNS_TEST_PACE} $<TARGET_FILE:campaign_test> --gtest_brief=1 --gtest_filter=${_kz_campaign_${_part}})
  set_tests_properties(campaign_${_part}_test PROPERTIES LABELS tmr TIMEOUT 900)
endforeach()
if(KZ_SANITIZE)
  set(_kz_campaign_all EXCLUDE_FROM_ALL)
else()
  set(_kz_campaign_all)
endif()
add_executable(kzcampaign ${_kz_campaign_all} ${PROJECT_SOURCE_DIR}/bench/campaign.cpp)
target_link_libraries(kzcampaign PRIVATE kz_app)
set_target_properties(kzcampaign PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# The longest tests start first (ctest orders by cost), so none of them is left running alone
# at the end of a run on a machine of few processors.
set_tests_properties(campaign_test PROPERTIES COST 180)
set_tests_properties(campaign_wide_test PROPERTIES COST 60)
set_tests_properties(campaign_long_test PROPERTIES COST 40)
