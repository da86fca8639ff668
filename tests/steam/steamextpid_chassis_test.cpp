// The extraction PID's CPU-change abort under the chassis: three CPU processes run the real
// program; the operator's learn and abort commands are written through the TMR message queue
// from CPU A, CPU C's process is killed while the optimiser is enabled, and both survivors abort
// it with fault 19 until it is stopped.
#include <gtest/gtest.h>

#include <iterator>

#include "appgen/tmr_section.h"
#include "tests/steam/opti_pid_chassis.h"

namespace {

using namespace opti_chassis;

// Operator's learn (IN_1) and abort (IN_2) of the extraction PID's optimiser.
constexpr Write kWrites[] = {
    {"IFACE_IN_EXT.ANLYZ.IN_1", 1, 0},
    {"IFACE_IN_EXT.ANLYZ.IN_2", 1, 0},
};

TEST(ExtPidChassis, ACpuLostWhileTheOptimiserRunsAbortsItWithFault19) {
    // Of the 14 s the module start takes some 6.5 s or more.
    run({.pid = &EXT_CTRL_EXT_PID_7736_vars, .writes = kWrites, .count = std::size(kWrites),
         .start_count = 1, .fault19 = true, .max_ns = 14 * kSec});
}

}  // namespace
