// The isolated PID module through the real program's sheets: the controller's scaling, lag and
// valve-position ramp, the setpoint raise/lower, entered and remote modes, the enable latch
// and limiter sequence, and the valve demand path with its curve and status text. Values other
// sheets produce are held; outside inputs (placeholders) are set.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "appgen/sheets/ISOL_CNTRL.h"
#include "appgen/sheets/ISOL_EXT_LIN.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R80 = 4, R160 = 5;

// Settings of the module that sit in the 160 ms group: two 160 ms passes bring them to the
// 80 ms group's copies.
void settle(LogicHarness& h) { h.run_passes(R160, 2); }

// The module configured; `ext2`: it drives the second extraction valve through the limiter.
void configure(LogicHarness& h, bool ext2) {
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("IFACE_IN_ISOL.ISO_USED.B_NAME", 1);
    h.hold("IFACE_IN_ISOL.USE_EXT2_CTRL.B_NAME", ext2);
    h.hold("IFACE_IN_ISOL.NOT_USED.B_NAME", !ext2);
    h.set_bool("IFACE_IN_EXT.EXT_CTRL_EN.B_NAME", true);
    h.hold("IFACE_IN_VLV.LP_LIM_MAX.A_NAME", 100.0f);
    h.hold("CNFG_SETPT.OST_LIMIT.A_NAME", 5000.0);
    h.hold("CNFG_SETPT.MAX_GOV.A_NAME", 4000.0);
    h.hold("SPDC.A00_STEP.SFC_STEP", 0);
    h.hold("BI_MUX.ISO_EXT2_ENBL.B_NAME", 1);   // the enable contact closed: no disable edge
    settle(h);
}

// Passes of the 80 ms group until `pred` holds (at most n); true when it did.
template <class P>
bool run_until(LogicHarness& h, P pred, int n = 400) {
    for (int k = 0; k < n; ++k) {
        if (pred()) return true;
        h.run_passes(R80, 1);
    }
    return pred();
}

// Takes the module out of use and back: runs to the 80 ms pass of its initialisation pulse.
bool to_init_pulse(LogicHarness& h) {
    h.hold("IFACE_IN_ISOL.ISO_USED.B_NAME", 0);
    settle(h);
    h.hold("IFACE_IN_ISOL.ISO_USED.B_NAME", 1);
    return run_until(h, [&] { return h.boolean("ISOL_SP.PID_INIT_P.B_ACTION") == 1; }, 20);
}

// ---- controller ----

TEST(IsolController, NotConfiguredTheRampWritesZeroAndTheLowSelectGivesTheMinimum) {
    for (float vmin : {0.0f, 5.0f}) {
        SCOPED_TRACE(vmin);
        LogicHarness h;
        h.hold("IFACE_IN_ISOL.VLV_MIN.A_NAME", vmin);
        h.hold("IFACE_IN_ISOL.FORC_TOMAX.B_NAME", true);
        h.hold("ISOL_RSE_LWR.FORC_UP.OR", 1);   // a select that would move a running ramp
        settle(h);
        h.run_passes(R80, 5);
        EXPECT_EQ(h.real("ISOL_CNTRL.PID_VP.RAMP"), 0.0f);
        EXPECT_EQ(h.real("ISOL_CNTRL.PID_VP_LSS_BUS.LSS_BUS"), vmin);
        EXPECT_EQ(h.boolean("ISOL_CNTRL.PID_VP_LSS_BUS.LO_LIM_I"), 1);
    }
}

// The failure-hold lag's time constant: proportional gain x factor, at most 3 s, at least
// 2 x 0.08 / 3.14 s. Measured from two passes on a held input.
TEST(IsolController, FailureHoldLagTimeConstant) {
    struct Case {
        float prop, factor, tau;
    };
    for (const Case c : {Case{0.0f, 1.0f, 0.05095541f}, Case{1.0f, 0.5f, 0.5f}, Case{5.0f, 1.0f, 3.0f}}) {
        SCOPED_TRACE(c.prop);
        LogicHarness h;
        h.hold("IFACE_IN_ISOL.PID_PROP.A_NAME", c.prop);
        h.set_real("ISOL_CNTRL.MLT_LAG.IN_2", c.factor);
        settle(h);
        h.hold("ISOL_CNTRL.ZDMD1.ZMINUS1", 10.0);
        h.run_passes(R80, 1);
        const float l1 = h.real("ISOL_CNTRL.LAGFLT.LAG_2");
        h.run_passes(R80, 1);
        const float l2 = h.real("ISOL_CNTRL.LAGFLT.LAG_2");
        const double k = (l2 - l1) / (20.0 - 2.0 * l1);
        EXPECT_NEAR(k, 0.08 / (2.0 * c.tau + 0.08), 1e-5);
    }
}

TEST(IsolController, ProcessTypeAndSelectModeReachThePidClamped) {
    struct Case {
        int proc, lss, proc_seen, lss_seen;
    };
    for (const Case c : {Case{7, -1, 4, 0}, Case{0, 3, 1, 2}, Case{3, 1, 3, 1}}) {
        LogicHarness h;
        h.set_int("ISOL_CNTRL.PID.PROC_TYPE", c.proc);
        h.set_int("ISOL_CNTRL.PID.LSS_HSS", c.lss);
        h.hold("IFACE_IN_ISOL.PID_INT.A_NAME", 100.0f);   // integral gain above its bound
        settle(h);
        h.run_passes(R80, 1);
        EXPECT_EQ(ISOL_CNTRL_PID_11907_vars.proc_type, c.proc_seen);
        EXPECT_EQ(ISOL_CNTRL_PID_11907_vars.lss_hss, c.lss_seen);
        EXPECT_EQ(ISOL_CNTRL_PID_11907_vars.i_gain, 50.0f);
        EXPECT_EQ(h.integer("ISOL_CNTRL.PID.PROC_TYPE"), c.proc);   // the pin keeps its value
    }
}

// The initialisation pulse wins over the fault latch: configured with the process value
// already faulty, the latch sets in the pulse's pass, but the ramp jumps to the initial position.
TEST(IsolController, InitialisationPulseWinsOverTheFaultLatch) {
    LogicHarness h;
    h.hold("IFACE_IN_ISOL.VLV_INIT.A_NAME", 40.0f);
    h.hold("IFACE_IN_ISOL.FORC_TOMAN.B_NAME", false);
    h.hold("IFACE_IN_ISOL.FORC_TOMAX.B_NAME", true);
    configure(h, false);
    h.hold("IFACE_IN_ISOL.ISO_PID_PV_FLT.B_NAME", true);
    ASSERT_TRUE(to_init_pulse(h));
    EXPECT_EQ(h.boolean("ISOL_CNTRL.FLT_TO_MAN.LATCH"), 1);
    EXPECT_EQ(h.integer("ISOL_CNTRL.PID_VP.POS_SEL"), 1);
    EXPECT_EQ(h.real("ISOL_CNTRL.PID_VP.RAMP"), 40.0f);
    // The next pass: the latch's failure position (maximum), at the valve ramp rate.
    h.run_passes(R80, 1);
    EXPECT_EQ(h.integer("ISOL_CNTRL.PID_VP.POS_SEL"), 2);
    EXPECT_NEAR(h.real("ISOL_CNTRL.PID_VP.RAMP"), 40.08f, 1e-4);
}

// A process-value fault in automatic latches the failure position until the fault clears.
TEST(IsolController, ProcessValueFaultInAutomaticGoesToTheFailurePosition) {
    LogicHarness h;
    h.hold("IFACE_IN_ISOL.FORC_TOMAN.B_NAME", false);
    configure(h, false);
    h.run_passes(R80, 10);
    ASSERT_EQ(h.boolean("ISOL_SP.AUTO_DMD_EN.NOT"), 1);
    h.hold("IFACE_IN_ISOL.ISO_PID_PV_FLT.B_NAME", true);
    ASSERT_TRUE(run_until(h, [&] { return h.boolean("ISOL_CNTRL.FLT_TO_MAN.LATCH") == 1; }, 10));
    EXPECT_EQ(h.integer("ISOL_CNTRL.PID_VP.POS_SEL"), 2);
    EXPECT_EQ(h.boolean("ISOL_SP.GO_MAN.B_ACTION"), 1);
    h.hold("IFACE_IN_ISOL.ISO_PID_PV_FLT.B_NAME", false);
    ASSERT_TRUE(run_until(h, [&] { return h.boolean("ISOL_CNTRL.FLT_TO_MAN.LATCH") == 0; }, 10));
}

TEST(IsolController, LowSelectAndReverseAction) {
    LogicHarness h;
    configure(h, false);
    // The default second input 101 never limits a demand inside 0..100 %; the maximum sets
    // the high-limit flag. The initialisation pulse puts the ramp at the initial position.
    for (float init : {50.0f, 100.0f}) {
        h.hold("IFACE_IN_ISOL.VLV_INIT.A_NAME", init);
        ASSERT_TRUE(to_init_pulse(h));
        EXPECT_EQ(h.real("ISOL_CNTRL.PID_VP_LSS_BUS.LSS_BUS"), init);
        EXPECT_EQ(h.boolean("ISOL_CNTRL.PID_VP_LSS_BUS.SEL_1"), 1);
        EXPECT_EQ(h.boolean("ISOL_CNTRL.PID_VP_LSS_BUS.HI_LIM_I"), init == 100.0f ? 1 : 0);
    }

    // Reverse acting: 100 - output for the demand and for the tracking feedback.
    for (bool rev : {false, true}) {
        h.hold("IFACE_IN_ISOL.PID_REV.B_NAME", rev);
        settle(h);
        h.hold("ISOL_EXT_CTRL.DEMAND.A_SW", 30.0);
        h.run_passes(R80, 1);
        const float out = h.real("ISOL_CNTRL.PID.PID_OPTI");
        EXPECT_EQ(h.real("ISOL_CNTRL.INVRT_PROC.A_SW"), rev ? 100.0f - out : out);
        EXPECT_EQ(h.real("ISOL_CNTRL.RMP_FBCK.A_SW"), rev ? 70.0f : 30.0f);
    }
}

// A range of no width (or reversed) scales by 1e-9, never divides by 0.
TEST(IsolController, EmptyRangeScalesByTheSmallestSpan) {
    struct Case {
        float mn, mx, span;
    };
    for (const Case c : {Case{50.0f, 50.0f, 1.0e-9f}, Case{80.0f, 20.0f, 1.0e-9f}, Case{0.0f, 200.0f, 200.0f}}) {
        LogicHarness h;
        h.hold("IFACE_IN_ISOL.PV_MN.A_NAME", c.mn);
        h.hold("IFACE_IN_ISOL.PV_MX.A_NAME", c.mx);
        h.hold("IFACE_IN_ISOL.PV.A_NAME", 50.0f);
        settle(h);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.real("ISOL_CNTRL.RNG_LIM.A_MAX"), c.span);
        EXPECT_TRUE(std::isfinite(h.real("ISOL_CNTRL.PID_PV_PCT.MULTIPLY")));
    }
}

// ---- enable latch and sequence ----

const char* const kSteps[] = {"OFF", "RESET", "MANUAL", "AUTO_ENABLE", "AUTO_DISABLE"};

std::string active_step(const LogicHarness& h) {
    std::string s;
    for (const char* st : kSteps) {
        std::string name = "ISOL_EXT_SEQ.";
        name.append(st).append(".SFC_STEP");
        if (h.boolean(name) != 1) continue;
        if (!s.empty()) s.push_back('+');
        s.append(st);
    }
    return s;
}

// Module on the second extraction valve with automatic enable; the operator's enable command.
void enable_by_operator(LogicHarness& h) {
    h.hold("IFACE_IN_ISOL.USE_AUTO_ENABLE.B_NAME", true);
    h.hold("IFACE_IN_ISOL.ISO_EXT_CMD.OUT_1", 1);
    settle(h);
    h.unhold("IFACE_IN_ISOL.ISO_EXT_CMD.OUT_1");
    h.hold("IFACE_IN_ISOL.ISO_EXT_CMD.OUT_1", false);
}

// Open-in-disable: a limiter not at its disable end (fully open) is an enable trigger; the
// chart goes OFF -> AUTO_ENABLE -> MANUAL, and rests there with the latch set.
TEST(IsolSequence, EnableRunsThroughAutoEnableToManualAndStaysThere) {
    LogicHarness h;
    h.hold("IFACE_IN_EXT.EXT_CTRL_EN.B_NAME", 0);   // the extraction control's enable off until configured
    h.hold("IFACE_IN_ISOL.ISO_USED.B_NAME", 1);
    h.hold("SPDC.A00_STEP.SFC_STEP", 0);
    h.hold("BI_MUX.ISO_EXT2_ENBL.B_NAME", 1);
    h.hold("ISOL_EXT_ENBL.BI_OFF.B_ACTION", 0);   // no contact-off pulse while the contact copy arrives
    h.hold("IFACE_IN_ISOL.ANY_SD.B_NAME", 0);      // the unit untripped
    h.hold("IFACE_IN_ISOL.NOT_SD.NOT", 1);
    settle(h);
    EXPECT_EQ(active_step(h), "OFF");
    h.hold("IFACE_IN_ISOL.USE_EXT2_CTRL.B_NAME", true);
    h.hold("IFACE_IN_ISOL.NOT_USED.B_NAME", false);
    h.hold("IFACE_IN_EXT.EXT_CTRL_EN.B_NAME", 1);
    std::vector<std::string> seen;
    for (int k = 0; k < 60; ++k) {
        h.run_passes(R80, 1);
        if (seen.empty() || seen.back() != active_step(h)) seen.push_back(active_step(h));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"OFF", "AUTO_ENABLE", "MANUAL"}));
    EXPECT_EQ(h.boolean("ISOL_EXT_ENBL.ENABLED.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("ISOL_EXT_SEQ.GO_ENABLE.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("IFACE_OUT_ISOL.EXT2_ENABLED.B_NAME"), 1);
}

// An enable trigger and a disable request together: the latch stays reset, in every pass.
TEST(IsolSequence, DisableWinsOverAnEnableTriggerOfTheSamePass) {
    for (bool disable : {false, true}) {
        SCOPED_TRACE(disable);
        LogicHarness h;
        h.hold("IFACE_IN_ISOL.ISO_EXT_CMD.OUT_2", disable ? 1 : 0);
        h.hold("SPDC.A00_STEP.SFC_STEP", 0);
        h.hold("BI_MUX.ISO_EXT2_ENBL.B_NAME", 1);
        h.hold("ISOL_EXT_ENBL.BI_OFF.B_ACTION", 0);   // no contact-off pulse while the contact copy arrives
        h.hold("IFACE_IN_ISOL.ISO_USED.B_NAME", 1);
        h.hold("IFACE_IN_ISOL.USE_EXT2_CTRL.B_NAME", true);
        h.hold("IFACE_IN_ISOL.NOT_USED.B_NAME", false);
        h.set_bool("IFACE_IN_EXT.EXT_CTRL_EN.B_NAME", true);
        int latched = 0, triggers = 0;
        for (int k = 0; k < 40; ++k) {
            h.run_passes(R80, 1);
            latched |= h.boolean("ISOL_EXT_ENBL.ENABLED.LATCH_R");
            triggers += h.boolean("ISOL_EXT_ENBL.PLS_ON.B_ACTION");
        }
        EXPECT_GE(triggers, 1);
        EXPECT_EQ(latched, disable ? 0 : 1);
    }
}

// Without the extraction control's enable the latch and its pulses hold; the enable tag follows
// the extraction's use.
TEST(IsolSequence, ExtractionControlDisabledFreezesTheLatch) {
    LogicHarness h;
    h.hold("ISOL_EXT_ENBL.BI_OFF.B_ACTION", 0);   // no contact-off pulse while the contact copy arrives
    configure(h, true);
    ASSERT_EQ(h.boolean("ISOL_EXT_ENBL.ENABLED.LATCH_R"), 1);
    h.hold("IFACE_IN_EXT.EXT_CTRL_EN.B_NAME", 0);   // held: the extraction controller produces it
    h.hold("IFACE_IN_EXT.USE_EXT.B_NAME", 0);   // held: copied from the extraction configuration
    h.hold("IFACE_IN_ISOL.ISO_EXT_CMD.OUT_2", 1);
    settle(h);
    h.run_passes(R80, 4);
    EXPECT_EQ(h.boolean("ISOL_EXT_ENBL.OR_DISABLE.OR"), 1);
    EXPECT_EQ(h.boolean("ISOL_EXT_ENBL.ENABLED.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("ISOL_EXT_ENBL.EXT_EN.B_SW"), 0);
    h.hold("IFACE_IN_EXT.USE_EXT.B_NAME", 1);
    settle(h);
    EXPECT_EQ(h.boolean("ISOL_EXT_ENBL.EXT_EN.B_SW"), 1);
    // Back on: the pending disable resets the latch.
    h.hold("IFACE_IN_EXT.EXT_CTRL_EN.B_NAME", 1);
    settle(h);
    EXPECT_EQ(h.boolean("ISOL_EXT_ENBL.ENABLED.LATCH_R"), 0);
}

// A shutdown in AUTO_ENABLE: GO_OFF is the first transition, and OFF is active at the end of
// that pass. Close-in-disable: the limiter opens slowly to enable, so AUTO_ENABLE lasts.
TEST(IsolSequence, ShutdownInAutoEnableGoesOffInThePass) {
    LogicHarness h;
    h.hold("IFACE_IN_ISOL.OPEN_IN_DISABLE.B_NAME", false);
    h.hold("IFACE_IN_ISOL.CLOSE_IN_DISABLE.B_NAME", true);
    configure(h, true);
    enable_by_operator(h);
    ASSERT_TRUE(run_until(h, [&] { return active_step(h) == "AUTO_ENABLE"; }, 50));
    h.run_passes(R80, 2);
    ASSERT_EQ(active_step(h), "AUTO_ENABLE");
    h.hold("IFACE_IN_ISOL.ANY_SD.B_NAME", true);
    ASSERT_TRUE(run_until(h, [&] { return h.boolean("ISOL_EXT_SEQ.GO_OFF.OR") == 1; }, 5));
    EXPECT_EQ(h.boolean("ISOL_EXT_SEQ.AUTO_ENABLE.TRAN_1"), 1);
    EXPECT_EQ(h.boolean("ISOL_EXT_SEQ.AUTO_ENABLE.TRAN_2"), 0);
    EXPECT_EQ(active_step(h), "OFF");
}

// The speed chart's A00 takes OFF to RESET (open-in-disable); RESET goes to MANUAL only once
// the limiter is at its maximum, also when close-in-disable is set meanwhile.
TEST(IsolSequence, ResetGoesToManualOnlyAtTheLimiterMaximum) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close);
        LogicHarness h;
        h.set_real("IFACE_IN_ISOL.ISO_LMTR_RATE.IN", 50.0f);   // 4 % per pass
        h.set_bool("ISOL_SP.MAN_DMD_EN.IN_1", true);   // PID not in automatic: no re-enable
        configure(h, true);
        h.hold("IFACE_IN_ISOL.ANY_SD.B_NAME", true);
        ASSERT_TRUE(run_until(h, [&] { return active_step(h) == "OFF"; }, 10));
        h.hold("IFACE_IN_ISOL.ANY_SD.B_NAME", false);
        h.run_passes(R80, 30);
        ASSERT_EQ(active_step(h), "OFF");
        h.hold("SPDC.A00_STEP.SFC_STEP", 1);
        ASSERT_TRUE(run_until(h, [&] { return active_step(h) == "RESET"; }, 10));
        h.hold("IFACE_IN_ISOL.OPEN_IN_DISABLE.B_NAME", !close);
        h.hold("IFACE_IN_ISOL.CLOSE_IN_DISABLE.B_NAME", close);
        int passes = 0;
        while (active_step(h) == "RESET" && passes < 100) {
            h.run_passes(R80, 1);
            ++passes;
        }
        EXPECT_EQ(active_step(h), "MANUAL");
        EXPECT_EQ(h.boolean("ISOL_EXT_LMTR.AT_MAX_Z.ZMINUS1_B"), 1);
        EXPECT_GE(passes, 20);   // 100 % at 4 % per pass
    }
}

// ---- setpoint and modes ----

TEST(IsolSetpoint, RaiseAndLowerTogetherLower) {
    LogicHarness h;
    configure(h, false);
    ASSERT_EQ(h.real("ISOL_SP.PID_SP.RAMP"), 100.0f);   // the initial setpoint
    h.hold("BI_MUX.ISO_SP_RSE.B_NAME", 1);
    h.hold("BI_MUX.ISO_SP_LWR.B_NAME", 1);
    h.run_passes(R80, 4);
    EXPECT_EQ(h.boolean("ISOL_RSE_LWR.FORC_UP_OR.OR"), 1);
    EXPECT_EQ(h.boolean("ISOL_RSE_LWR.FORC_DW_OR.OR"), 1);
    EXPECT_EQ(h.integer("ISOL_SP.PID_SP.POS_SEL"), 3);
    EXPECT_LT(h.real("ISOL_SP.PID_SP.RAMP"), 100.0f);
}

// A contact seen in one 80 ms pass is ignored; in two it raises.
TEST(IsolSetpoint, OnePassContactIsIgnored) {
    for (int seen : {1, 2}) {
        SCOPED_TRACE(seen);
        LogicHarness h;
        h.hold("IFACE_IN_ISOL.SP_INIT.A_NAME", 50.0f);
        configure(h, false);
        h.hold("BI_MUX.ISO_SP_RSE.B_NAME", 1);
        int raised = 0;
        for (int k = 0; k < seen; ++k) {
            h.run_passes(R80, 1);
            raised |= h.boolean("ISOL_RSE_LWR.FORC_UP_OR.OR");
        }
        h.hold("BI_MUX.ISO_SP_RSE.B_NAME", 0);
        for (int k = 0; k < 5; ++k) {
            h.run_passes(R80, 1);
            raised |= h.boolean("ISOL_RSE_LWR.FORC_UP_OR.OR");
        }
        EXPECT_EQ(raised, seen == 2 ? 1 : 0);
    }
}

// Held longer than DLY_4_FAST the raise switches to the fast rate; released and pressed
// again it starts at the normal rate.
TEST(IsolSetpoint, FastRateAfterTheHoldTime) {
    LogicHarness h;
    h.hold("IFACE_IN_ISOL.SP_INIT.A_NAME", 0.0f);
    configure(h, false);
    h.hold("BI_MUX.ISO_SP_RSE.B_NAME", 1);
    int passes = 0;
    while (h.real("IFACE_IN_ISOL.PID_SPRT.A_SW") == 1.0f && passes < 200) {
        h.run_passes(R80, 1);
        ++passes;
    }
    EXPECT_EQ(h.real("IFACE_IN_ISOL.PID_SPRT.A_SW"), 3.0f);
    EXPECT_GE(passes, 63);   // 5 s of 80 ms passes, after the contact's pick-up
    EXPECT_LE(passes, 66);
    const float sp = h.real("ISOL_SP.PID_SP.RAMP");
    h.run_passes(R80, 1);
    EXPECT_NEAR(h.real("ISOL_SP.PID_SP.RAMP") - sp, 3.0f * 0.08f, 1e-4);
    h.hold("BI_MUX.ISO_SP_RSE.B_NAME", 0);
    h.run_passes(R80, 3);
    EXPECT_EQ(h.real("IFACE_IN_ISOL.PID_SPRT.A_SW"), 1.0f);
    h.hold("BI_MUX.ISO_SP_RSE.B_NAME", 1);
    h.run_passes(R80, 5);
    EXPECT_EQ(h.boolean("ISOL_RSE_LWR.FORC_UP_OR.OR"), 1);
    EXPECT_EQ(h.real("IFACE_IN_ISOL.PID_SPRT.A_SW"), 1.0f);
}

// The go-to command accepts an entry inside SP_MIN..SP_MAX, the ends included.
TEST(IsolSetpoint, EnteredValueAtTheRangeEndsIsAccepted) {
    struct Case {
        float value;
        bool accepted;
    };
    for (const Case c : {Case{100.0f, true}, Case{100.5f, false}, Case{0.0f, true}, Case{-0.5f, false}}) {
        SCOPED_TRACE(c.value);
        LogicHarness h;
        h.hold("IFACE_IN_ISOL.SP_INIT.A_NAME", 50.0f);
        configure(h, false);
        h.set_real("ISOL_ENTERED.ENTR_ISO_SP.TUNE", c.value);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("ISOL_ENTERED.INVALID_SP.OR"), c.accepted ? 0 : 1);
        h.hold("IFACE_IN_ISOL.RSE_LWR.OUT_5", 1);
        int latched = 0;
        for (int k = 0; k < 8 && latched == 0; ++k) {
            h.run_passes(R160, 1);
            latched = h.boolean("ISOL_ENTERED.H_SER_LAT.LATCH_R");
        }
        EXPECT_EQ(latched, c.accepted ? 1 : 0);
        h.run_passes(R80, 3);
        if (c.accepted) {
            EXPECT_EQ(h.integer("ISOL_SP.PID_SP.POS_SEL"), 4);
            EXPECT_EQ(h.real("ISOL_ENTERED.ENTRD_MUX.A_MUX_HSS"), c.value);
        } else {
            EXPECT_EQ(h.integer("ISOL_SP.PID_SP.POS_SEL"), 0);
        }
    }
}

// An invalid entry is replaced by the last accepted value after the delay (3 s).
TEST(IsolSetpoint, InvalidEntryIsReplacedByTheLastAccepted) {
    LogicHarness h;
    h.hold("IFACE_IN_ISOL.SP_INIT.A_NAME", 50.0f);
    configure(h, false);
    h.set_real("ISOL_ENTERED.ENTR_ISO_SP.TUNE", 60.0f);
    h.run_passes(R160, 2);
    h.hold("IFACE_IN_ISOL.RSE_LWR.OUT_5", 1);
    h.run_passes(R160, 8);
    h.unhold("IFACE_IN_ISOL.RSE_LWR.OUT_5");
    ASSERT_EQ(h.real("ISOL_ENTERED.ENTR_ISO_SP_A_SW.A_SW"), 60.0f);
    h.set_real("ISOL_ENTERED.ENTR_ISO_SP.TUNE", 150.0f);
    int passes = 0;
    while (h.real("ISOL_ENTERED.ENTR_ISO_SP.TUNE") == 150.0f && passes < 40) {
        h.run_passes(R160, 1);
        ++passes;
    }
    EXPECT_EQ(h.real("ISOL_ENTERED.ENTR_ISO_SP.TUNE"), 60.0f);
    EXPECT_GE(passes, 19);   // 3 s of 160 ms passes
    EXPECT_LE(passes, 22);
}

// Tracking is off while the remote setpoint is selected: the remote target applies.
TEST(IsolSetpoint, RemoteSetpointOverridesTracking) {
    for (bool remote : {false, true}) {
        SCOPED_TRACE(remote);
        LogicHarness h;
        h.hold("IFACE_IN_ISOL.RMT_SP.A_NAME", 42.0f);
        h.hold("IFACE_IN_ISOL.PV.A_NAME", 30.0f);
        h.hold("IFACE_IN_ISOL.PV_MX.A_NAME", 100.0f);
        configure(h, false);
        h.hold("IFACE_IN_ISOL.DISPL_TOGCMD.OUT_1", 1);
        if (remote) h.hold("IFACE_IN_ISOL.DISPL_TOGCMD.OUT_5", 1);
        settle(h);
        EXPECT_EQ(h.boolean("ISOL_SP.SP_TRACK.B_NAME"), 1);
        EXPECT_EQ(h.boolean("ISOL_SP.REMOT_SP.B_ACTION"), remote ? 1 : 0);
        EXPECT_EQ(h.boolean("ISOL_SP.PID_SP_TRK.AND"), remote ? 0 : 1);
        EXPECT_EQ(h.integer("ISOL_SP.PID_SP.POS_SEL"), remote ? 6 : 2);
        if (!remote) {
            EXPECT_EQ(h.real("ISOL_SP.PID_SP.RAMP"), 30.0f);   // tracks at once
        }
    }
}

// Not configured: manual and tracking hold their state, the setpoint ramp writes 0.
TEST(IsolSetpoint, NotConfiguredFreezesTheModes) {
    LogicHarness h;
    configure(h, false);
    h.hold("IFACE_IN_ISOL.DISPL_TOGCMD.OUT_3", 1);
    settle(h);
    h.unhold("IFACE_IN_ISOL.DISPL_TOGCMD.OUT_3");
    h.set_bool("IFACE_IN_ISOL.DISPL_TOGCMD.OUT_3", false);
    ASSERT_EQ(h.boolean("ISOL_SP.GO_MAN.B_ACTION"), 1);
    h.hold("IFACE_IN_ISOL.ISO_USED.B_NAME", 0);
    settle(h);
    h.hold("MOD_BW.BW_CMD.SEL_141", 1);   // manual off
    h.run_passes(R80, 4);
    EXPECT_EQ(h.boolean("ISOL_SP.GO_MAN.B_ACTION"), 1);
    EXPECT_EQ(h.real("ISOL_SP.PID_SP.RAMP"), 0.0f);
    EXPECT_EQ(h.real("ISOL_CNTRL.PID_VP.RAMP"), 0.0f);
    h.hold("IFACE_IN_ISOL.ISO_USED.B_NAME", 1);
    settle(h);
    EXPECT_EQ(h.boolean("ISOL_SP.GO_MAN.B_ACTION"), 0);
}

// ---- valve demand path ----

// The second extraction path with the limiter raised by Modbus to P_SP_2 at 100 %/s, the PID
// held in manual at 0 %, the speed limiter pushing out of the select (threshold 10 % below its
// error) and LP_LIM_MAX as given.
void limiter_raised(LogicHarness& h, float p_sp_2, float lp_lim_max) {
    h.set_bool("ISOL_SP.MAN_DMD_EN.IN_1", true);
    h.set_real("IFACE_IN_ISOL.ISO_LMTR_RATE.IN", 100.0f);
    h.hold("IFACE_IN_ISOL.VLV_MAX.A_NAME", 120.0f);
    h.set_real("ISOL_EXT_LMTR.ISO_LIMITER.P_SP_2", p_sp_2);
    h.set_real("ISOL_EXT_CTRL.SPEED_LIMITER.THRESH", 10.0f);
    configure(h, true);
    h.hold("IFACE_IN_VLV.LP_LIM_MAX.A_NAME", lp_lim_max);
    h.hold("MOD_BW.BW_CMD.SEL_138", 1);
    settle(h);
    h.run_passes(R80, 20);
    h.hold("MOD_BW.BW_CMD.SEL_138", 0);
    h.run_passes(R80, 1);
}

TEST(IsolDemand, NotUsedPassesThePidDemandExactly) {
    LogicHarness h;
    h.hold("IFACE_IN_ISOL.VLV_INIT.A_NAME", 37.3f);
    h.hold("MPU.TURB_SPD.A_NAME", 6000.0);   // far above the speed limit
    h.hold("IFACE_IN_ISOL.ANY_SD.B_NAME", true);
    configure(h, false);
    for (int k = 0; k < 20; ++k) {
        h.run_passes(R80, 1);
        const float pid = h.real("ISOL_CNTRL.PID_VP_LSS_BUS.LSS_BUS");
        EXPECT_EQ(h.real("ISOL_EXT_CTRL.DEMAND.A_SW"), pid);
        EXPECT_EQ(h.real("IFACE_OUT_ISOL.ISOL_VLV_DMD.A_NAME"), pid);
    }
}

// Points out of order are pulled 0.001 below their successor and flagged.
TEST(IsolDemand, CurvePointsAreRepairedFromTheTop) {
    struct Case {
        float s19, s21, x10;
        int alarm, first;
    };
    for (const Case c : {Case{90.0f, 100.0f, 90.0f, 0, 0}, Case{100.0f, 100.0f, 99.999f, 1, 10}}) {
        SCOPED_TRACE(c.s19);
        LogicHarness h;
        h.set_real("ISOL_EXT_LIN.S19.IN", c.s19);
        h.set_real("ISOL_EXT_LIN.S21.IN", c.s21);
        settle(h);
        h.run_passes(R80, 1);
        EXPECT_EQ(app::ISOL_EXT_LIN::LINEARIZE::st::WX[9].get(), c.x10);
        EXPECT_EQ(h.boolean("ISOL_EXT_LIN.LINEARIZE.LIMIT_ALM"), c.alarm);
        EXPECT_EQ(h.integer("ISOL_EXT_LIN.LINEARIZE.FIRST_X_A"), c.first);
    }
}

// Above the last point the last segment is extended (the limiter at 110 %, the shutdown ramp
// and the speed limiter at 101 %).
TEST(IsolDemand, CurveExtendsAboveTheTable) {
    LogicHarness h;
    limiter_raised(h, 110.0f, 200.0f);
    EXPECT_EQ(h.real("ISOL_EXT_LMTR.ISO_LIMITER.RAMP"), 110.0f);
    EXPECT_EQ(h.real("ISOL_EXT_CTRL.ISO_SD.LSS_BUS"), 101.0f);
    EXPECT_EQ(h.real("ISOL_EXT_LIN.LINEARIZE.CURVES_2"), 101.0f);
    EXPECT_EQ(h.real("IFACE_OUT_ISOL.ISOL_VLV_DMD.A_NAME"), 101.0f);
}

TEST(IsolDemand, LpLimiterMaximumBelowTheSelectionWins) {
    LogicHarness h;
    limiter_raised(h, 100.0f, 30.0f);
    EXPECT_EQ(h.real("ISOL_EXT_CTRL.ADM_TURB.A_SW"), 100.0f);
    EXPECT_EQ(h.real("ISOL_EXT_CTRL.ISO_SD.LSS_BUS"), 30.0f);
    EXPECT_EQ(h.boolean("ISOL_EXT_CTRL.ISO_SD.HI_LIM_I"), 1);
    EXPECT_EQ(h.real("IFACE_OUT_ISOL.ISOL_VLV_DMD.A_NAME"), 30.0f);
}

TEST(IsolDemand, RaiseAndLowerTogetherLowerTheLimiter) {
    LogicHarness h;
    limiter_raised(h, 100.0f, 100.0f);
    h.set_real("IFACE_IN_ISOL.ISO_LMTR_RATE.IN", 1.0f);
    h.hold("MOD_BW.BW_CMD.SEL_138", 1);
    h.hold("MOD_BW.BW_CMD.SEL_139", 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("ISOL_EXT_LMTR.LOWER_AUTO.OR"), 1);
    EXPECT_EQ(h.boolean("ISOL_EXT_LMTR.RAISE_AUTO.OR"), 1);
    EXPECT_EQ(h.integer("ISOL_EXT_LMTR.ISO_LIMITER.POS_SEL"), 1);
    EXPECT_EQ(h.boolean("ISOL_EXT_LMTR.ISO_LIMITER.MOVING_DN"), 1);
}

// A shutdown lowers the limiter at once and drops the curve input to -1 in the same pass.
TEST(IsolDemand, ShutdownDropsTheDemandInThePass) {
    LogicHarness h;
    limiter_raised(h, 100.0f, 100.0f);
    ASSERT_EQ(h.real("ISOL_EXT_LMTR.ISO_LIMITER.RAMP"), 100.0f);
    h.hold("IFACE_IN_ISOL.ANY_SD.B_NAME", true);
    ASSERT_TRUE(run_until(h, [&] { return h.real("ISOL_EXT_CTRL.SD.A_SW") == -1.0f; }, 5));
    EXPECT_EQ(h.real("ISOL_EXT_LMTR.ISO_LIMITER.RAMP"), 0.0f);
    EXPECT_EQ(h.real("ISOL_EXT_CTRL.SD_RATE.RATE_LIMIT"), -1.0f);
    EXPECT_EQ(h.real("ISOL_EXT_CTRL.ISO_SD.LSS_BUS"), -1.0f);
    EXPECT_EQ(h.real("IFACE_OUT_ISOL.ISOL_VLV_DMD.A_NAME"), -1.0f);
}

// After a shutdown the ramp's input climbs at the limiter rate, or returns at once when the
// ramp is not enabled.
TEST(IsolDemand, ShutdownRampReturn) {
    for (bool enbl : {true, false}) {
        SCOPED_TRACE(enbl);
        LogicHarness h;
        h.set_bool("ISOL_EXT_CTRL.SD_RATE.ENBL", enbl);
        configure(h, true);
        h.hold("IFACE_IN_ISOL.ANY_SD.B_NAME", true);
        ASSERT_TRUE(run_until(h, [&] { return h.real("ISOL_EXT_CTRL.SD.A_SW") == -1.0f; }, 5));
        h.hold("IFACE_IN_ISOL.ANY_SD.B_NAME", false);
        ASSERT_TRUE(run_until(h, [&] { return h.real("ISOL_EXT_CTRL.SD.A_SW") == 101.0f; }, 5));
        EXPECT_NEAR(h.real("ISOL_EXT_CTRL.SD_RATE.RATE_LIMIT"), enbl ? -0.92f : 101.0f, 1e-5);
    }
}

// Status without the second extraction path: only manual and PID control show.
TEST(IsolDemand, StatusTextWithoutTheSecondExtraction) {
    struct Case {
        const char* what;
        int msg;
        const char* text;
    };
    for (const Case c : {Case{"manual", 4, "Manual Demand In Control"}, Case{"auto", 5, "PID is in Control"},
                         Case{"neither", 0, "Disabled"}}) {
        SCOPED_TRACE(c.what);
        LogicHarness h;
        configure(h, false);
        if (std::string(c.what) == "manual") h.hold("IFACE_IN_ISOL.DISPL_TOGCMD.OUT_3", 1);
        if (std::string(c.what) == "neither") h.set_bool("ISOL_SP.MAN_DMD_EN.IN_1", true);
        h.run_passes(R160, 10);
        EXPECT_EQ(h.boolean("IFACE_OUT_ISOL.ENABLED.B_SW"), 1);
        EXPECT_EQ(h.integer("IFACE_OUT_ISOL.F_ISO.MSG_SEL"), c.msg);
        EXPECT_EQ(h.text("IFACE_OUT_ISOL.F_ISO.B_TO_STR"), c.text);
    }
}

}  // namespace
