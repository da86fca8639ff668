// External trip #6's delay loaded from the EE tunables file on one local CPU: a value that is not
// a number is refused at the load and the default 1.0 s stays in force, so the trip still latches.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "runtime/persist/ee_file.h"
#include "runtime/platform/chassis.h"
#include "tests/alarm/ee_not_a_number.h"
#include "tests/framework/harness/logic_harness.h"

namespace fs = std::filesystem;

namespace {

constexpr int kR10 = 1, kR20 = 2;
const char* const kDelay = "SD_MASTR.EVENT60.DLY_TIME";

float g_loaded = -1.0f;
int g_passes = -1;

// Loads the tunables, then opens external trip #6's contact once the power-up override is over
// and counts the R20 passes to its latch.
int load_and_trip(int) {
    LogicHarness h;
    h.set_real(kDelay, 5.0f);
    init_eeram();
    g_loaded = h.real(kDelay);
    for (int n = 2; n <= 15; ++n) h.hold("BI_MUX.EXT_TRIP_" + std::to_string(n) + ".B_NAME", 1);
    h.hold("RESET.RESET.B_NAME", 0);
    while (h.passes(kR10) < 820) h.run_passes(kR10, 1);
    h.hold("BI_MUX.EXT_TRIP_6.B_NAME", 0);
    g_passes = 0;
    while (h.boolean("SD_MASTR.EVENT60.B_ALARM") == 0 && g_passes < 400) {
        h.run_passes(kR20, 1);
        ++g_passes;
    }
    return 0;
}

TEST(TripDelayFromEeFile, NotANumberKeepsTheDefaultAndTheTripLatches) {
    char tmpl[] = "/tmp/alarm_trip_ee_XXXXXX";
    const fs::path root = ::mkdtemp(tmpl);
    ASSERT_TRUE(ee_not_a_number::save(root, kDelay));
    {
        SimLocalCpu cpu(0, root.string());
        cpu.run(load_and_trip, 50);
    }
    EXPECT_EQ(g_loaded, 1.0f) << "the default delay";
    EXPECT_GE(g_passes, 50);
    EXPECT_LE(g_passes, 53);
    fs::remove_all(root);
}

}  // namespace
