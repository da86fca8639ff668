// A save of the application's tunables paces itself while the control runs (a short sleep every
// 200 entries, so that the file work never holds the lower tasks for long), and takes no time of
// its own in the stop, when nothing runs that it could hold up and the stop must end soon.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>

#include "runtime/appif/appdata_tables.h"
#include "runtime/persist/ee_file.h"
#include "runtime/persist/ee_save_state.h"
#include "runtime/platform/chassis.h"
#include "tests/framework/harness/logic_harness.h"

namespace fs = std::filesystem;

namespace {

int32_t g_unpaced = 0;
uint64_t g_took_ns = 0;

int save_once(int) {
    LogicHarness h;
    init_eeram();
    h.set_real("SPD_DYN.P_OFFLINE.TUNE", 2.5f);   // a value changed: the file is written
    ee_stop_unpaced = g_unpaced;
    const uint64_t t0 = sim_now_ns();
    update_ee();
    g_took_ns = sim_now_ns() - t0;
    ee_stop_unpaced = 0;
    return 0;
}

}  // namespace

TEST(EeSavePacing, PacedWhileRunningAndUnpacedInTheStop) {
    constexpr uint64_t kMs = 1'000'000;
    // While running, a pause of 10 ms every 200 entries or so of the table in each of its two
    // passes (the values, then the file), and the 200 ms after the save; none in the stop.
    const uint64_t entries = static_cast<uint64_t>(_eeinittab_count);
    const uint64_t fewest_pauses = 2 * (entries / 210);
    const uint64_t most_pauses = 2 * (entries / 190 + 1);
    constexpr uint64_t kPause = 10 * kMs, kAfter = 200 * kMs;
    const struct {
        const char* name;
        int32_t unpaced;
        uint64_t min_ns, max_ns;
    } cases[] = {
        {"while the control runs", 0, kAfter + fewest_pauses * kPause, kAfter + most_pauses * kPause},
        {"in the stop", 1, 0, 5 * kMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char tmpl[] = "/tmp/ee_pacing_XXXXXX";
        const fs::path root = ::mkdtemp(tmpl);
        {
            SimLocalCpu cpu(0, root.string());
            g_unpaced = c.unpaced;
            cpu.run(save_once, 50);
        }
        EXPECT_GE(g_took_ns, c.min_ns);
        EXPECT_LE(g_took_ns, c.max_ns);
        fs::remove_all(root);
    }
}
