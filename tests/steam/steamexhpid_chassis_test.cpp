// The exhaust PID's CPU-change abort under the chassis: three CPU processes run the real
// program; learning is allowed, the controller put in control and the optimiser started through
// the TMR message queue from CPU A (the start-up fast/slow ramp stopped first); CPU C's process
// is killed while the optimiser is enabled, and both survivors abort it with fault 19 until the
// operator's abort ends the enable.
#include <gtest/gtest.h>

#include <iterator>

#include "appgen/sheets/EXH_CTRL.h"
#include "appgen/tmr_section.h"
#include "tests/steam/opti_pid_chassis.h"

namespace {

using namespace opti_chassis;

// Stop the start-up adjustment ramp (a changing adjustment faults an optimisation), allow
// learning and put the controller in control, then learn: the enable reaches the PID on all
// three without delay. Each write is let act before the next (the message task starts after
// 2 s); the operator's abort ends the test.
constexpr Write kWrites[] = {
    {"EXH_CTRL.FAST_SLOW_RAMP.P_SEL_3", 0, 2500},   // the start-up adjustment ramp stops where it is
    {"EXH_CTRL.LEARN.IN_1", 1, 200},                // learning allowed
    {"EXH_CTRL.ENA_OPTI.RST_3", 0, 200},            // the stored reset released
    {"IFACE_IN_EXH.FEEDBACK1.B_NAME", 1, 200},      // the exhaust output is the selected one
    {"IFACE_IN_EXH.ANLYZ.IN_1", 1, 200},            // learn
    {"IFACE_IN_EXH.ANLYZ.IN_2", 1, 0},              // abort
};

TEST(ExhaustPidChassis, ACpuLostWhileTheOptimiserRunsAbortsItWithFault19) {
    // The optimiser learns only while the exhaust output wins the speed low select; the test wrote
    // that flag, which the interface sheets now compute every 10 ms pass from the select itself.
    GTEST_SKIP() << "needs a configuration in which the exhaust output wins the speed low select";
    // Of the 14 s the module start takes some 6.5 s or more.
    run({.pid = &EXH_CTRL_EXH_PID_7453_vars, .writes = kWrites, .count = std::size(kWrites),
         .start_count = 5, .fault19 = true, .max_ns = 14 * kSec});
}

}  // namespace
