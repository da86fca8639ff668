// An alarm event's delay loaded from the EE tunables file on one local CPU: a value that is
// not a number is refused at the load and the default stays in force, so the event still picks up.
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

constexpr int kR40 = 3, kR80 = 4;
const char* const kDelay = "ALM_MASTR.EVENT201.DLY_TIME";
constexpr uint8_t kMarker[4] = {0x40, 0xE4, 0x00, 0x00};   // 7.125f, big-endian

float g_loaded = -1.0f;
int32_t g_alarm = -1;

// Saves the tunables with event 201's delay at the marker value.
int save_marker(int) {
    LogicHarness h;
    init_eeram();
    h.set_real(kDelay, 7.125f);
    update_ee();
    return 0;
}

// Loads the tunables, then raises event 201's condition for one R40 pass.
int load_and_raise(int) {
    LogicHarness h;
    h.set_real(kDelay, 5.0f);
    init_eeram();
    g_loaded = h.real(kDelay);
    h.hold("CHASSIS.A_FAULT.B_NAME", 0);
    h.hold("RESET.RESET.B_NAME", 1);
    h.run_passes(kR80, 2);
    h.hold("RESET.RESET.B_NAME", 0);
    h.run_passes(kR80, 2);
    h.hold("CHASSIS.A_FAULT.B_NAME", 1);
    h.run_passes(kR40, 2);   // the R10 copy, then the first pass that sees it
    g_alarm = h.boolean("ALM_MASTR.EVENT201.B_ALARM");
    return 0;
}

TEST(AlarmDelayFromEeFile, NotANumberKeepsTheDefaultAndTheEventPicksUp) {
    char tmpl[] = "/tmp/alarm_ee_test_XXXXXX";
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
        cpu.run(load_and_raise, 50);
    }
    EXPECT_EQ(g_loaded, 0.0f) << "the default delay";
    EXPECT_EQ(g_alarm, 1);
    fs::remove_all(root);
}

}  // namespace
