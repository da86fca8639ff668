// The speed PID's CPU-change abort under the chassis: three CPU processes run the real
// program; the optimiser enable is written through the TMR message queue from CPU A, CPU C's
// process is killed while it is 1, and both survivors latch the abort field of the PID record
// until the enable drops.
#include <gtest/gtest.h>

#include <iterator>

#include "appgen/sheets/SPD_CTRL.h"
#include "appgen/tmr_section.h"
#include "tests/steam/opti_pid_chassis.h"

namespace {

using namespace opti_chassis;

// The optimiser test command, set and then cleared; the enable follows it through its 0.1 s
// pick-up delay.
constexpr Write kWrites[] = {
    {"SPD_CTRL.TEST_ENA.IN_1", 1, 0},
    {"SPD_CTRL.TEST_ENA.IN_1", 0, 0},
};

TEST(SpeedPidChassis, ACpuLostWhileTheOptimiserIsEnabledLatchesTheAbortOnBothSurvivors) {
    // Of the 13.3 s the module start takes some 6.8 s (with the 3 x 100 ms of the serial ports
    // set-up).
    run({.pid = &SPD_CTRL_SPD_PID_15751_vars, .writes = kWrites, .count = std::size(kWrites),
         .start_count = 1, .fault19 = false, .max_ns = 13 * kSec + 300 * kMs});
}

}  // namespace
