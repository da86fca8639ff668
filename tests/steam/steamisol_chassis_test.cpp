// The isolated PID's CPU-change abort under the chassis: three CPU processes run the real
// program; the operator's optimiser start and stop commands are written through the TMR message
// queue from CPU A, CPU C's process is killed while the optimiser is enabled, and both
// survivors abort it with fault 19 until it is stopped.
#include <gtest/gtest.h>

#include <iterator>

#include "appgen/sheets/ISOL_CNTRL.h"
#include "appgen/tmr_section.h"
#include "tests/steam/opti_pid_chassis.h"

namespace {

using namespace opti_chassis;

// Operator's start (IN_7) and stop (IN_8) of the optimiser.
constexpr Write kWrites[] = {
    {"IFACE_IN_ISOL.DISPL_TOGCMD.IN_7", 1, 0},
    {"IFACE_IN_ISOL.DISPL_TOGCMD.IN_8", 1, 0},
};

TEST(IsolPidChassis, ACpuLostWhileTheOptimiserRunsAbortsItWithFault19) {
    // Of the 14 s the module start takes some 6.5 s or more.
    run({.pid = &ISOL_CNTRL_PID_11907_vars, .writes = kWrites, .count = std::size(kWrites),
         .start_count = 1, .fault19 = true, .max_ns = 14 * kSec});
}

}  // namespace
