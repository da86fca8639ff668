// The load-rejection trigger, its reset, the force latch and the ratio-transfer ramp are computed
// in an R10 chunk before the chunks that read them: the speed controller's force delay and the LP
// force and extraction transfer path see the value of the pass that set it, not the one before.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R160 = 5;

// A loaded generator set at speed (breaker closed, above minimum governor, rated 3600), LP valve
// in use and the LP force armed whatever the load; the trigger then waits for the open pulse.
void loaded_unit(LogicHarness& h) {
    h.hold("MPU_OVRD.SPD1_FLD.A_COMPARE", 0);
    h.hold("MPU_OVRD.MPU2_SD_L.OR", 0);
    h.hold("IFACE_IN_SPEED.GEN_SET.B_NAME", 1);
    h.hold("LOAD_REJECT.CP_SPEED.A_COMPARE", 1);
    h.hold("SPDC.RATED_SPD.A_SW", 3600.0);
    h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", 1);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3700.0);
    h.hold("IFACE_IN_VLV.LP_USED.B_NAME", 1);
    h.hold("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", 1);
    h.hold("SPD_CTRL.F_DELAY.DLY_TIME", 0.0);   // the force delay passes its input straight on
    h.run_passes(R10, 600);
}

struct Row {
    const char* what;
    std::function<void(LogicHarness&)> setup;   // leaves the source about to change
    const char* source;                           // the moved value
    std::function<bool(LogicHarness&)> changed;   // the source has its new value
    std::function<void(LogicHarness&)> check;     // its reader has seen it, in the same pass
};

TEST(LoadRejectionPass, ReadersSeeTheMovedValuesInTheSamePass) {
    const Row rows[] = {
        {"trigger -> LP force trigger",
         [](LogicHarness& h) {
             loaded_unit(h);
             h.hold("IFACE_OUT_LOAD.GEN_OP_OS.B_NAME", 1);
         },
         "LOAD_REJECT.TRIG_FORCE.OR", [](LogicHarness& h) { return h.boolean("LOAD_REJECT.TRIG_FORCE.OR") == 1; },
         [](LogicHarness& h) {
             EXPECT_EQ(h.boolean("LOAD_REJECT.TRIG_LP.AND"), 1);
             EXPECT_EQ(h.boolean("LOAD_REJECT.FORCE_LP.LATCH_R"), 1);
         }},
        {"force latch -> speed controller's force delay",
         [](LogicHarness& h) {
             loaded_unit(h);
             h.hold("IFACE_OUT_LOAD.GEN_OP_OS.B_NAME", 1);
         },
         "LOAD_REJECT.FORCE.LATCH_R", [](LogicHarness& h) { return h.boolean("LOAD_REJECT.FORCE.LATCH_R") == 1; },
         [](LogicHarness& h) {
             EXPECT_EQ(h.boolean("SPD_CTRL.F_DELAY.DELAY"), 1);
             EXPECT_EQ(h.boolean("SPD_CTRL.RST_QPID.OR"), 1);
         }},
        {"reset -> LP force reset",
         [](LogicHarness& h) {
             loaded_unit(h);
             h.hold("LOAD_REJECT.RST_FORCE.IN_4", 1);   // the manual reset
         },
         "LOAD_REJECT.RST_FORCE.OR", [](LogicHarness& h) { return h.boolean("LOAD_REJECT.RST_FORCE.OR") == 1; },
         [](LogicHarness& h) { EXPECT_EQ(h.boolean("LOAD_REJECT.RST_LP.OR"), 1); }},
        {"transfer ramp -> extraction-to-LP transfer",
         [](LogicHarness& h) {
             h.hold("IFACE_IN_VLV.LP_USED.B_NAME", 1);
             h.hold("_ub192._C_FUNC.A_OUT_2", 60.0);   // ratio limiter LP demand
             h.hold("RATIO_XFER.INST_XFER.A_SW", 5.0);
             h.hold("RATIO_XFER.NSD_ABORT.AND", 1);
             h.hold("RATIO_XFER.RATIO_OFF.NOT", 0);        // ratio control enabled
             h.hold("RATIO_ENBL.NOT_ENBLED.NOT", 0);
             h.hold("IFACE_IN_VLV.NO_STEAM_MAP.NOT", 0);   // a two-valve turbine
             h.run_passes(R160, 2);
             h.hold("RATIO_XFER.LP_LIM_ON_DLY.DELAY", 1);
         },
         "RATIO_XFER.RATIO_XFER.RAMP", [](LogicHarness& h) { return h.real("RATIO_XFER.RATIO_XFER.RAMP") > 0.0f; },
         [](LogicHarness& h) {
             ASSERT_NE(h.real("LP_DRIVER.XT_LP_DIFF.SUBTRACT"), 0.0f);
             EXPECT_FLOAT_EQ(h.real("LP_DRIVER.XT_LP_XFER.MULTIPLY"),
                             h.real("LP_DRIVER.XT_LP_DIFF.SUBTRACT") * h.real("RATIO_XFER.RATIO_XFER.RAMP"));
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        r.setup(h);
        ASSERT_FALSE(r.changed(h)) << r.source << " changed before the pass under test";
        int pass = 0;
        while (!r.changed(h) && pass < 100) {
            h.run_passes(R10, 1);
            ++pass;
        }
        ASSERT_TRUE(r.changed(h)) << r.source << " never changed";
        r.check(h);
    }
}

}  // namespace
