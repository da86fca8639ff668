// A save of the application's tunables paces itself while the control runs (a short sleep every
// 200 entries, so that the file work never holds the lower tasks for long), and takes no time of
// its own in the stop, when nothing runs that it could hold up and the stop must end soon.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>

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
    // The application's some 8,000 entries: 40 pauses of 10 ms in the values and 40 in the file,
    // and the 200 ms after the save, while running; none in the stop.
    const struct {
        const char* name;
        int32_t unpaced;
        uint64_t min_ns, max_ns;
    } cases[] = {
        {"while the control runs", 0, 800 * kMs, 1'500 * kMs},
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
