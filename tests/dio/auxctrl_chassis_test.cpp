// The auxiliary PID's CPU-set flag under the chassis: three CPU processes run the real
// program; the optimiser is started (learning allowed, in control, learn) through the TMR message
// queue from CPU A, CPU C's process is killed while it is enabled, and both survivors set the
// CPU-set flag of the PID record alike until the operator's abort drops the enable.
#include <gtest/gtest.h>

#include <iterator>

#include "appgen/sheets/AUX_CTRL.h"
#include "appgen/tmr_section.h"
#include "tests/steam/opti_pid_chassis.h"

namespace {

using namespace opti_chassis;

// The writes of the test, each let act before the next (the message task begins executing 2 s
// after its start; R20 reads the enable at the next R160 release).
constexpr Write kWrites[] = {
    {"AUX_CTRL.LEARN.IN_1", 1, 2500},             // learning allowed
    {"AUX_CTRL.ENA_OPTI.RST_3", 0, 200},          // the stored reset released
    {"IFACE_IN_AUX.FEEDBACK1.B_NAME", 1, 200},    // the auxiliary output is the selected one
    {"IFACE_IN_AUX.ANLYZ.IN_1", 1, 200},          // learn (the operator command, held 1 s)
    {"IFACE_IN_AUX.ANLYZ.IN_1", 0, 200},
    {"IFACE_IN_AUX.ANLYZ.IN_2", 1, 200},          // abort
};

TEST(AuxPidChassis, ACpuLostWhileTheOptimiserIsEnabledSetsTheFlagOnBothSurvivors) {
    // The optimiser learns only while the auxiliary demand wins the HP low select; the test wrote
    // that flag, which the interface sheets now compute every 10 ms pass from the select itself.
    GTEST_SKIP() << "needs a configuration in which the auxiliary demand wins the HP low select";
    // Of the 14 s the module start takes some 6.5 s.
    run({.pid = &AUX_CTRL_AUX_PID_2116_vars, .writes = kWrites, .count = std::size(kWrites),
         .start_count = 4, .fault19 = false, .max_ns = 14 * kSec});
}

}  // namespace
