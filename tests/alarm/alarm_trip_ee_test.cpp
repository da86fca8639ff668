// External trip #6's delay loaded from the EE tunables file on one local CPU: a value that is not
// a number is refused at the load and the default 1.0 s stays in force, so the trip still latches.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/persist/ee_file.h"
#include "runtime/platform/chassis.h"
#include "tests/framework/harness/logic_harness.h"

namespace fs = std::filesystem;

namespace {

constexpr int kR10 = 1, kR20 = 2;
const char* const kDelay = "SD_MASTR.EVENT60.DLY_TIME";
constexpr uint8_t kMarker[4] = {0x40, 0xE4, 0x00, 0x00};   // 7.125f, big-endian

float g_loaded = -1.0f;
int g_passes = -1;

int save_marker(int) {
    LogicHarness h;
    init_eeram();
    h.set_real(kDelay, 7.125f);
    update_ee();
    return 0;
}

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
    {
        SimLocalCpu cpu(0, root.string());
        cpu.run(save_marker, 50);
    }
    fs::path file;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().extension() == ".ee") file = e.path();
    ASSERT_FALSE(file.empty());
    std::vector<uint8_t> b;
    {
        std::ifstream f(file, std::ios::binary);
        b.assign(std::istreambuf_iterator<char>(f), {});
    }
    size_t at = 0;
    int found = 0;
    for (size_t k = 0; k + 4 <= b.size(); ++k)
        if (std::memcmp(&b[k], kMarker, 4) == 0) at = k, ++found;
    ASSERT_EQ(found, 1) << "the saved delay is found once";
    const uint8_t nan[4] = {0x7F, 0xC0, 0x00, 0x00};
    std::memcpy(&b[at], nan, 4);
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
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
