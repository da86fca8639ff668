// Remote process setpoints through the real program's sheets: the remote range with its bounds,
// I/O lock and re-load, the limiter, lag and deadband path; the remote enable latch, selection,
// not-matched phase and match window of each member; the inhibit-reason lists, the remote
// speed/load flags, the service inhibit, the simulate flag and the shutdown transition of the
// chart step. Values other sheets produce are held; outside inputs are set.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "appgen/sheets/EXT_SETPT.h"
#include "tests/framework/harness/logic_harness.h"

void special_case_tune(void* address, int32_t second);

namespace {

constexpr int R80 = 4, R160 = 5;

// ---- remote range and signal path ----

// The extraction member configured, its setpoint limits and remote span as given, no I/O lock,
// no re-load pulse, the range tunables written.
void range_setup(LogicHarness& h, float sp_lo, float sp_hi, float mn, float mx) {
    h.hold("IFACE_IN_EXT.EXT_RMT.B_NAME", 1);
    h.hold("IFACE_IN_EXT.IN_IOLOCK.B_NAME", 0);
    h.hold("EXT_RATE.H_R_EXT_S.B_SW", 0);
    h.hold("IFACE_IN_EXT.MIN_EXT_SETPT.A_NAME", sp_lo);
    h.hold("IFACE_IN_EXT.MAX_EXT_SETPT.A_NAME", sp_hi);
    h.set_real("REMOTE_EXT.RMT_EXT_MN.TUNE", mn);
    h.set_real("REMOTE_EXT.RMT_EXT_MX.TUNE", mx);
    h.run_passes(R160, 2);
}

void remote_input(LogicHarness& h, double v) { h.hold("IFACE_IN_EXT.RMT_EXT_SP.A_NAME", v); }

// Long enough for the lag (k = 0.44 per pass) to settle to float precision.
void settle(LogicHarness& h) { h.run_passes(R80, 80); }

// A minimum above the maximum: the maximum above it, else the minimum, whatever the signal.
TEST(RemoteRange, MinimumAboveMaximumGivesMaximumAboveItElseMinimum) {
    LogicHarness h;
    range_setup(h, -1000.0f, 1000.0f, 60.0f, 40.0f);
    struct Case {
        float in, out;
    };
    for (const Case c : {Case{50.0f, 40.0f}, Case{100.0f, 40.0f}, Case{30.0f, 60.0f}, Case{-500.0f, 60.0f},
                         Case{40.0f, 60.0f}}) {
        remote_input(h, c.in);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.real("REMOTE_EXT.REMOTE.A_LIMITER"), c.out) << "signal " << c.in;
    }
    // The operator's published copy follows the limited value.
    h.run_passes(R80, 1);
    EXPECT_EQ(h.real("IFACE_OUT_EXT.REMOTE_EXT_SP.A_NAME"), 60.0f);
}

// Deadband 2: a signal wandering within +/-2 of the output leaves it alone; a step 0 -> 5 moves
// the output to the near edge of the band, 3.0.
TEST(RemoteRange, DeadbandHoldsWithinTheBandAndFollowsToItsNearEdge) {
    LogicHarness h;
    range_setup(h, -1000.0f, 1000.0f, -1000.0f, 1000.0f);
    h.set_real("IFACE_IN_EXT.RMT_DB.IN", 2.0f);
    remote_input(h, 0.0);
    settle(h);
    EXPECT_EQ(h.real("IFACE_IN_EXT.RMT_DB.A_NAME"), 2.0f);
    EXPECT_NEAR(h.real("REMOTE_EXT.RMT_EXT_D.A_DEADBAND"), 0.0f, 1e-5);
    for (double v : {1.5, -1.9, 2.0, -2.0, 0.7}) {
        remote_input(h, v);
        settle(h);
        EXPECT_NEAR(h.real("REMOTE_EXT.RMT_EXT_D.A_DEADBAND"), 0.0f, 1e-5) << "wander to " << v;
    }
    remote_input(h, 5.0);
    settle(h);
    EXPECT_NEAR(h.real("REMOTE_EXT.RMT.MULTIPLY"), 5.0f, 1e-4);
    EXPECT_NEAR(h.real("REMOTE_EXT.RMT_EXT_D.A_DEADBAND"), 3.0f, 1e-4);
    // Back down by less than the band: no movement; further down: it follows the upper edge.
    remote_input(h, 4.0);
    settle(h);
    EXPECT_NEAR(h.real("REMOTE_EXT.RMT_EXT_D.A_DEADBAND"), 3.0f, 1e-4);
    remote_input(h, -1.0);
    settle(h);
    EXPECT_NEAR(h.real("REMOTE_EXT.RMT_EXT_D.A_DEADBAND"), 1.0f, 1e-4);
}

// With the default time constant 0 a unit step raises the doubled lag by 0.43978 in the pass it
// arrives, then approaches 1 from below without overshoot.
TEST(RemoteRange, DefaultLagMovesAFixedShareInTheFirstPassWithoutOvershoot) {
    LogicHarness h;
    range_setup(h, -1000.0f, 1000.0f, -1000.0f, 1000.0f);
    EXPECT_EQ(h.real("REMOTE_EXT.RMT_EXT_L.LAG_TAU"), 0.0f);
    remote_input(h, 0.0);
    settle(h);
    remote_input(h, 1.0);
    int k = 0;
    while (h.real("REMOTE_EXT.REMOTE.A_LIMITER") != 1.0f && k++ < 4) h.run_passes(R80, 1);
    ASSERT_EQ(h.real("REMOTE_EXT.REMOTE.A_LIMITER"), 1.0f);
    EXPECT_NEAR(h.real("REMOTE_EXT.RMT.MULTIPLY"), 0.43978f, 2e-5);
    float prev = h.real("REMOTE_EXT.RMT.MULTIPLY");
    for (int n = 0; n < 40; ++n) {
        h.run_passes(R80, 1);
        const float now = h.real("REMOTE_EXT.RMT.MULTIPLY");
        EXPECT_GE(now, prev) << "pass " << n;
        EXPECT_LE(now, 1.0f) << "pass " << n;
        prev = now;
    }
    EXPECT_NEAR(prev, 1.0f, 1e-4);
}

// A written time constant takes effect at once (the tool's write recomputes the coefficient):
// the first-pass share of a unit step is dt / (dt + 2 max(tau, 0.05096)).
TEST(RemoteRange, WrittenLagTimeConstantSetsTheFirstPassShare) {
    struct Case {
        float tau, share;
    };
    for (const Case c : {Case{1.0f, 0.08f / 2.08f}, Case{0.02f, 0.43978f}, Case{10.0f, 0.08f / 20.08f}}) {
        LogicHarness h;
        range_setup(h, -1000.0f, 1000.0f, -1000.0f, 1000.0f);
        h.set_real("REMOTE_EXT.RMT_EXT_L.LAG_TAU", c.tau);
        special_case_tune(h.address("REMOTE_EXT.RMT_EXT_L.LAG_TAU"), 0);
        remote_input(h, 0.0);
        h.run_passes(R80, 4);
        remote_input(h, 1.0);
        int k = 0;
        while (h.real("REMOTE_EXT.REMOTE.A_LIMITER") != 1.0f && k++ < 4) h.run_passes(R80, 1);
        EXPECT_NEAR(h.real("REMOTE_EXT.RMT.MULTIPLY"), c.share, 2e-5) << c.tau;
    }
}

// A NaN signal passes the limiter and enters the lag as 0: the remote setpoint decays to 0 and
// stays finite. An infinite one is clamped by the limiter to the range.
TEST(RemoteRange, NonFiniteSignalEntersTheLagAsZero) {
    LogicHarness h;
    range_setup(h, -1000.0f, 1000.0f, -1000.0f, 1000.0f);
    struct Case {
        double in;
        float out;
    };
    for (const Case c : {Case{std::numeric_limits<double>::quiet_NaN(), 0.0f},
                         Case{std::numeric_limits<double>::infinity(), 1000.0f},
                         Case{-std::numeric_limits<double>::infinity(), -1000.0f}}) {
        remote_input(h, 10.0);
        settle(h);
        ASSERT_NEAR(h.real("REMOTE_EXT.RMT_EXT_D.A_DEADBAND"), 10.0f, 1e-4);
        remote_input(h, c.in);
        settle(h);
        EXPECT_NEAR(h.real("REMOTE_EXT.RMT.MULTIPLY"), c.out, 1e-3) << c.in;
        EXPECT_NEAR(h.real("REMOTE_EXT.RMT_EXT_D.A_DEADBAND"), c.out, 1e-3) << c.in;
        EXPECT_TRUE(std::isfinite(h.real("REMOTE_EXT.RMT_EXT_L.DERIV"))) << c.in;
    }
}

// Under the I/O lock the range may lie beyond the setpoint limits; released, it is clamped back.
TEST(RemoteRange, RangeBeyondTheLimitsUnderIoLockIsClampedBackAfterIt) {
    LogicHarness h;
    range_setup(h, 0.0f, 100.0f, 10.0f, 90.0f);
    h.hold("IFACE_IN_EXT.IN_IOLOCK.B_NAME", 1);
    h.set_real("REMOTE_EXT.RMT_EXT_MN.TUNE", -50.0f);
    h.set_real("REMOTE_EXT.RMT_EXT_MX.TUNE", 150.0f);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("REMOTE_EXT.RMT_EXT_MN.SAMP_TUNE"), -50.0f);
    EXPECT_EQ(h.real("REMOTE_EXT.RMT_EXT_MX.SAMP_TUNE"), 150.0f);
    EXPECT_EQ(h.real("REMOTE_EXT.MAX_EXT_HOLD.A_SW"), 1.0e38f);
    EXPECT_EQ(h.real("REMOTE_EXT.MIN_EXT_HOLD.A_SW"), -1.0e38f);
    h.hold("IFACE_IN_EXT.IN_IOLOCK.B_NAME", 0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("REMOTE_EXT.RMT_EXT_MN.TUNE"), 0.0f);
    EXPECT_EQ(h.real("REMOTE_EXT.RMT_EXT_MX.TUNE"), 100.0f);
    EXPECT_EQ(h.boolean("REMOTE_EXT.RMT_EXT_MN.LIMITED"), 1);
    EXPECT_EQ(h.boolean("REMOTE_EXT.RMT_EXT_MX.LIMITED"), 1);
}

// The re-load pulse loads the range from the remote input's span limited to the setpoint limits;
// a range inside the limits is then left as it is.
TEST(RemoteRange, ReloadTakesTheInputSpanWithinTheSetpointLimits) {
    LogicHarness h;
    range_setup(h, 0.0f, 100.0f, 30.0f, 70.0f);
    struct Case {
        float ai_lo, ai_hi, mn, mx;
    };
    for (const Case c : {Case{4.0f, 80.0f, 4.0f, 80.0f}, Case{-20.0f, 250.0f, 0.0f, 100.0f}}) {
        h.hold("IFACE_IN_EXT.RMT_EXT_AI_MIN.A_NAME", c.ai_lo);
        h.hold("IFACE_IN_EXT.RMT_EXT_AI_MAX.A_NAME", c.ai_hi);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("REMOTE_EXT.RMT_EXT_MN.SAMP_TUNE"), 30.0f);   // no pulse, no change
        h.hold("EXT_RATE.H_R_EXT_S.B_SW", 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("REMOTE_EXT.RMT_EXT_MN.SAMP_TUNE"), c.mn);
        EXPECT_EQ(h.real("REMOTE_EXT.RMT_EXT_MX.SAMP_TUNE"), c.mx);
        h.hold("EXT_RATE.H_R_EXT_S.B_SW", 0);
        h.set_real("REMOTE_EXT.RMT_EXT_MN.TUNE", 30.0f);
        h.set_real("REMOTE_EXT.RMT_EXT_MX.TUNE", 70.0f);
        h.run_passes(R160, 2);
    }
}

// Remote configured off: every block of the path holds, so the remote setpoint freezes.
TEST(RemoteRange, RemoteConfiguredOffFreezesTheValue) {
    LogicHarness h;
    range_setup(h, -1000.0f, 1000.0f, -1000.0f, 1000.0f);
    remote_input(h, 10.0);
    settle(h);
    h.hold("IFACE_IN_EXT.EXT_RMT.B_NAME", 0);
    h.run_passes(R160, 2);
    remote_input(h, 50.0);
    h.run_passes(R160, 4);
    EXPECT_NEAR(h.real("REMOTE_EXT.REMOTE.A_LIMITER"), 10.0f, 1e-5);
    EXPECT_NEAR(h.real("REMOTE_EXT.RMT_EXT_D.A_DEADBAND"), 10.0f, 1e-4);
    h.hold("IFACE_IN_EXT.EXT_RMT.B_NAME", 1);
    settle(h);
    EXPECT_NEAR(h.real("REMOTE_EXT.RMT_EXT_D.A_DEADBAND"), 50.0f, 1e-4);
}

// Every member's path: configured, the deadbanded remote setpoint follows its own input.
TEST(RemoteRange, EveryMemberFollowsItsOwnInput) {
    struct Member {
        const char *sheet, *configured, *input, *lo, *hi, *out;
    };
    const Member members[] = {
        {"REMOTE_EXT", "IFACE_IN_EXT.EXT_RMT", "IFACE_IN_EXT.RMT_EXT_SP", "IFACE_IN_EXT.MIN_EXT_SETPT",
         "IFACE_IN_EXT.MAX_EXT_SETPT", "RMT_EXT_D"},
        {"REMOTE_EXH", "IFACE_IN_EXH.EXH_RMT", "IFACE_IN_EXH.RMT_EXH_SP", "IFACE_IN_EXH.MIN_EXH_SETPT",
         "IFACE_IN_EXH.MAX_EXH_SETPT", "RMT_EXH_D"},
        {"REMOTE_INL", "IFACE_IN_INL.INL_RMT", "IFACE_IN_INL.RMT_INL_SP", "IFACE_IN_INL.MIN_INL_SETPT",
         "IFACE_IN_INL.MAX_INL_SETPT", "RMT_INLET_D"},
        {"REMOTE_AUX", "IFACE_IN_AUX.AUX_RMT", "IFACE_IN_AUX.RMT_AUX_SP", "IFACE_IN_AUX.MIN_AUX_SETPT",
         "IFACE_IN_AUX.MAX_AUX_SETPT", "RMT_AUX_D"},
        {"REMOTE_EXT_DMD", "CNFG_EXT_DMD.EXT_RMT", "IFACE_IN_EXT_DMD.RMT_P_DMD", "CNFG_EXT_DMD.MIN_DMD_SETPT",
         "CNFG_EXT_DMD.MAX_DMD_SETPT", "RMT_EXT_D"},
    };
    for (const Member& m : members) {
        LogicHarness h;
        const std::string s = m.sheet;
        const std::string mn = s == "REMOTE_EXH" ? "RMT_EXH" : s == "REMOTE_INL" ? "RMT_INL"
                             : s == "REMOTE_AUX" ? "RMT_AUX" : "RMT_EXT";
        h.hold(std::string(m.configured) + ".B_NAME", 1);
        h.hold(std::string(m.lo) + ".A_NAME", 0.0);
        h.hold(std::string(m.hi) + ".A_NAME", 100.0);
        h.set_real(s + "." + mn + "_MN.TUNE", 20.0f);
        h.set_real(s + "." + mn + "_MX.TUNE", 80.0f);
        h.hold(std::string(m.input) + ".A_NAME", 65.0);
        h.run_passes(R160, 2);
        settle(h);
        EXPECT_NEAR(h.real(s + "." + m.out + ".A_DEADBAND"), 65.0f, 1e-3) << s;
        h.hold(std::string(m.input) + ".A_NAME", 95.0);
        settle(h);
        EXPECT_EQ(h.real(s + ".REMOTE.A_LIMITER"), 80.0f) << s;
        EXPECT_NEAR(h.real(s + "." + m.out + ".A_DEADBAND"), 80.0f, 1e-3) << s;
    }
}

// The cascade's remote range: bounded by the cascade setpoint limits, wide open under the lock.
TEST(RemoteRange, CascadeRangeIsBoundedByTheCascadeLimits) {
    LogicHarness h;
    h.hold("MASTER.IO_LOCK.B_NAME", 0);
    h.hold("CASC_RATE.H_R_CAS_S.B_SW", 0);
    h.hold("CASC_SETPT.MIN_SETPT.A_NAME", 10.0);
    h.hold("CASC_SETPT.MAX_SETPT.A_NAME", 60.0);
    h.set_real("RMT_CAS.RMT_CAS_MN.TUNE", 0.0f);
    h.set_real("RMT_CAS.RMT_CAS_MX.TUNE", 90.0f);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("RMT_CAS.RMT_CAS_MN.SAMP_TUNE"), 10.0f);
    EXPECT_EQ(h.real("RMT_CAS.RMT_CAS_MX.SAMP_TUNE"), 60.0f);
    EXPECT_EQ(h.real("RMT_CAS.MAX_SETPT_HOLD.A_SW"), 60.0f);
    h.hold("MASTER.IO_LOCK.B_NAME", 1);
    h.set_real("RMT_CAS.RMT_CAS_MX.TUNE", 90.0f);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("RMT_CAS.RMT_CAS_MX.SAMP_TUNE"), 90.0f);
}

// ---- enable, selection and matching ----

struct Member {
    std::string sheet, configured, ctrl_en, in_control, remote, setpoint, active, sd_pulse;
};

const std::vector<Member>& members() {
    static const std::vector<Member> m = {
        {"RMT_EXT_EN", "IFACE_IN_EXT.EXT_RMT.B_NAME", "IFACE_IN_EXT.EXT_CTRL_EN.B_NAME",
         "IFACE_OUT_EXT.EXT_IN_CONTROL.B_NAME", "REMOTE_EXT.RMT_EXT_D.A_DEADBAND", "EXT_SETPT.SETPT_Z.ZMINUS1",
         "IFACE_OUT_EXT.RMT_EXT_ACTIVE.B_NAME", "IFACE_IN_EXT.SD_PULSE.B_NAME"},
        {"RMT_EXH_EN", "IFACE_IN_EXH.EXH_RMT.B_NAME", "IFACE_IN_EXH.EXH_CTRL_EN.B_NAME",
         "IFACE_OUT_EXH.EXH_IN_CONTROL.B_NAME", "REMOTE_EXH.RMT_EXH_D.A_DEADBAND", "EXH_SETPT.SETPT_Z.ZMINUS1",
         "IFACE_OUT_EXH.RMT_EXH_ACTIVE.B_NAME", "IFACE_IN_EXH.SD_PULSE.B_NAME"},
        {"RMT_INL_EN", "IFACE_IN_INL.INL_RMT.B_NAME", "IFACE_IN_INL.INL_CTRL_EN.B_NAME",
         "IFACE_OUT_INL.INL_IN_CONTROL.B_NAME", "REMOTE_INL.RMT_INLET_D.A_DEADBAND", "INL_SETPT.SETPT_Z.ZMINUS1",
         "IFACE_OUT_INL.RMT_INL_ACTIVE.B_NAME", "IFACE_IN_INL.SD_PULSE.B_NAME"},
        {"RMT_AUX_EN", "IFACE_IN_AUX.AUX_RMT.B_NAME", "IFACE_IN_AUX.AUX_CTRL_EN.B_NAME",
         "IFACE_OUT_AUX.AUX_IN_CONTROL.B_NAME", "REMOTE_AUX.RMT_AUX_D.A_DEADBAND", "AUX_SETPT.SETPT_Z.ZMINUS1",
         "IFACE_OUT_AUX.RMT_AUX_ACTIVE.B_NAME", "IFACE_IN_AUX.SD_PULSE.B_NAME"},
        {"RMT_EXT_DMD_EN", "CNFG_EXT_DMD.EXT_RMT.B_NAME", "CNFG_EXT_DMD.DMD_CTRL_EN.B_NAME",
         "IFACE_OUT_EXT_DMD.DMD_IN_CONTROL.B_NAME", "REMOTE_EXT_DMD.RMT_EXT_D.A_DEADBAND",
         "EXT_DMD_RAMP.SETPT_Z.ZMINUS1", "IFACE_OUT_EXT_DMD.RMT_DMD_ACTIVE.B_NAME",
         "IFACE_IN_EXT_DMD.SD_PULSE.B_NAME"},
    };
    return m;
}

// Configured, controller enabled and in control, no disable cause, remote and setpoint as given.
void enable_setup(LogicHarness& h, const Member& m, float remote, float setpoint) {
    h.hold(m.configured, 1);
    h.hold(m.ctrl_en, 1);
    h.hold(m.in_control, 1);
    h.hold(m.sd_pulse, 0);
    h.hold(m.sheet + ".PLS_ON.B_ACTION", 0);
    h.hold(m.sheet + ".BI_OFF.B_ACTION", 0);
    h.hold(m.remote, remote);
    h.hold(m.setpoint, setpoint);
    if (m.sheet == "RMT_EXT_DMD_EN") {
        h.hold("RMT_EXT_DMD_EN.EXT_RMT_N.NOT", 0);
        h.hold("EXT_DMD_ENBL.RL_DIS.OR", 0);   // nothing disabling the demand controller
    }
    if (m.sheet == "RMT_EXT_EN") h.hold("RMT_EXT_EN.EXT_RMT_N.NOT", 0);
    if (m.sheet == "RMT_EXH_EN") h.hold("RMT_EXH_EN.EXH_RMT_N.NOT", 0);
    if (m.sheet == "RMT_INL_EN") h.hold("RMT_INL_EN.INL_RMT_N.NOT", 0);
    if (m.sheet == "RMT_AUX_EN") h.hold("RMT_AUX_EN.AUX_RMT_N.NOT", 0);
    h.run_passes(R160, 2);
}

// One enable pulse as the R80 pass sees it (a whole R160 pass).
void enable_pulse(LogicHarness& h, const Member& m) {
    h.hold(m.sheet + ".PLS_ON.B_ACTION", 1);
    h.run_passes(R160, 1);
    h.hold(m.sheet + ".PLS_ON.B_ACTION", 0);
}

// Passes from the selection for which the not-matched latch stays set with the setpoint matched.
int not_matched_passes(LogicHarness& h, const Member& m) {
    int n = 0;
    for (int k = 0; k < 40; ++k) {
        h.run_passes(R80, 1);
        if (h.boolean(m.sheet + ".N_MTCH_RTE.LATCH") == 1) ++n;
    }
    return n;
}

// The whole road of every member: nothing latched after start-up; an enable pulse enables and
// selects remote and publishes it; the not-matched phase lasts the 13 passes of the 1 s pulse
// even with the setpoint already matched, then ends; a shutdown pulse disables.
TEST(RemoteEnable, EveryMemberEnablesSelectsMatchesAndDisables) {
    for (const Member& m : members()) {
        LogicHarness h;
        h.run_passes(R160, 3);
        EXPECT_EQ(h.boolean(m.sheet + ".ENABLED.LATCH_R"), 0) << m.sheet;
        EXPECT_EQ(h.boolean(m.sheet + ".REM_SEL.AND"), 0) << m.sheet;
        EXPECT_EQ(h.boolean(m.sheet + ".N_MTCH_RTE.LATCH"), 0) << m.sheet;
        EXPECT_EQ(h.boolean(m.sheet + ".DISABLED.NOT"), 1) << m.sheet;

        enable_setup(h, m, 50.0f, 50.0f);
        h.hold(m.sheet + ".PLS_ON.B_ACTION", 1);
        int n = 0;
        for (int k = 0; k < 40; ++k) {
            h.run_passes(R80, 1);
            if (k == 2) h.hold(m.sheet + ".PLS_ON.B_ACTION", 0);
            if (h.boolean(m.sheet + ".N_MTCH_RTE.LATCH") == 1) ++n;
        }
        EXPECT_EQ(n, 13) << m.sheet;
        EXPECT_EQ(h.boolean(m.sheet + ".ENABLED.LATCH_R"), 1) << m.sheet;
        EXPECT_EQ(h.boolean(m.sheet + ".REM_SEL.AND"), 1) << m.sheet;
        EXPECT_EQ(h.boolean(m.active), 1) << m.sheet;
        EXPECT_EQ(h.boolean(m.sheet + ".IN_RMTCNTRL.AND"), 1) << m.sheet;
        EXPECT_EQ(h.boolean(m.sheet + ".N_MTCH_RTE.LATCH"), 0) << m.sheet;
        EXPECT_EQ(h.boolean(m.sheet + ".DISABLED.NOT"), 0) << m.sheet;

        h.hold(m.sd_pulse, 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean(m.sheet + ".ENABLED.LATCH_R"), 0) << m.sheet;
        EXPECT_EQ(h.boolean(m.active), 0) << m.sheet;
        EXPECT_EQ(h.boolean(m.sheet + ".NOT_RMT.NOT"), 1) << m.sheet;
    }
}

// An enable pulse and a disable cause in one pass leave the latch 0, whether it was 0 or 1.
TEST(RemoteEnable, DisableWinsOverEnableInTheSamePass) {
    const Member& m = members()[0];
    LogicHarness h;
    enable_setup(h, m, 50.0f, 50.0f);
    for (int before : {0, 1}) {
        if (before == 1) enable_pulse(h, m);
        h.run_passes(R160, 1);
        ASSERT_EQ(h.boolean("RMT_EXT_EN.ENABLED.LATCH_R"), before);
        h.hold("RMT_EXT_EN.PLS_ON.B_ACTION", 1);
        h.hold("IFACE_IN_EXT.RMT_EXT_DIS.B_NAME", 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("RMT_EXT_EN.ENABLED.LATCH_R"), 0) << "before " << before;
        EXPECT_EQ(h.boolean("RMT_EXT_EN.OR_DISABLE.OR"), 1);
        h.hold("IFACE_IN_EXT.RMT_EXT_DIS.B_NAME", 0);
        h.hold("RMT_EXT_EN.PLS_ON.B_ACTION", 0);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("RMT_EXT_EN.ENABLED.LATCH_R"), 0) << "before " << before;
    }
}

// Every disable cause of the extraction member drops an enabled remote on its own.
TEST(RemoteEnable, EachDisableCauseDropsRemote) {
    const Member& m = members()[0];
    const char* causes[] = {"RMT_EXT_EN.BI_OFF.B_ACTION",       "IFACE_IN_EXT.SD_PULSE.B_NAME",
                            "IFACE_IN_EXT.RMT_EXT_FLT.B_NAME",   "IFACE_IN_EXT.EXT_ADM_PV_FLT.B_NAME",
                            "MOD_BW.BW_CMD.SEL_62",              "IFACE_IN_EXT.RMT_EXT_DIS.B_NAME",
                            "RMT_EXT_EN.EXT_RMT_N.NOT",          "RMT_EXT_EN.OR_DISABLE.IN_8"};
    for (const char* c : causes) {
        LogicHarness h;
        h.hold("IFACE_IN_EXT.RMT_EXT_FLT.B_NAME", 0);
        h.hold("IFACE_IN_EXT.EXT_ADM_PV_FLT.B_NAME", 0);
        h.hold("MOD_BW.BW_CMD.SEL_62", 0);
        enable_setup(h, m, 50.0f, 50.0f);
        enable_pulse(h, m);
        h.run_passes(R160, 1);
        ASSERT_EQ(h.boolean("RMT_EXT_EN.ENABLED.LATCH_R"), 1) << c;
        h.hold(c, 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("RMT_EXT_EN.ENABLED.LATCH_R"), 0) << c;
    }
}

// The window is |remote| x 0.0005 either side, bounds included: 100 matches 99.95..100.05, 0
// only itself, -50 matches -50.025..-49.975 (a signed half-width would never match below 0).
TEST(RemoteEnable, MatchWindowAroundTheRemoteSetpoint) {
    struct Case {
        float remote, setpoint;
        int matched;
    };
    const Case cases[] = {
        {100.0f, 100.0f, 1},     {100.0f, 99.95f, 1},     {100.0f, 100.05f, 1},   {100.0f, 99.94f, 0},
        {100.0f, 100.06f, 0},    {0.0f, 0.0f, 1},         {0.0f, 1.0e-6f, 0},     {0.0f, -1.0e-6f, 0},
        {-50.0f, -50.0f, 1},     {-50.0f, -50.025f, 1},   {-50.0f, -49.975f, 1},  {-50.0f, -50.03f, 0},
        {-50.0f, -49.97f, 0},
    };
    const Member& m = members()[0];
    for (const Case& c : cases) {
        LogicHarness h;
        enable_setup(h, m, c.remote, c.setpoint);
        enable_pulse(h, m);
        h.run_passes(R80, 20);   // past the 1 s pulse
        EXPECT_EQ(h.boolean("RMT_EXT_EN.IN_RMTCNTRL.AND"), c.matched) << c.remote << " vs " << c.setpoint;
        EXPECT_EQ(h.boolean("RMT_EXT_EN.N_MTCH_RTE.LATCH"), 1 - c.matched) << c.remote << " vs " << c.setpoint;
    }
}

// A negative window fraction is a setting: the bounds swap and nothing matches.
TEST(RemoteEnable, NegativeWindowFractionKeepsTheNotMatchedRate) {
    const Member& m = members()[0];
    LogicHarness h;
    h.set_real("RMT_EXT_EN.MATCH_WINDOW.IN_2", -0.01f);
    enable_setup(h, m, 100.0f, 100.0f);
    enable_pulse(h, m);
    h.run_passes(R80, 20);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.IN_RMTCNTRL.AND"), 0);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.N_MTCH_RTE.LATCH"), 1);
}

// Not in control: enabled but not selected; selected as soon as the controller takes control,
// and the not-matched phase starts then. Without an enable of its own it is always allowed.
TEST(RemoteEnable, SelectedOnlyWhileTheControllerIsInControl) {
    const Member& m = members()[0];
    LogicHarness h;
    enable_setup(h, m, 50.0f, 50.0f);
    h.hold(m.in_control, 0);
    enable_pulse(h, m);
    h.run_passes(R80, 20);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.ENABLED.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.REM_SEL.AND"), 0);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.N_MTCH_RTE.LATCH"), 0);
    h.hold(m.in_control, 1);
    EXPECT_EQ(not_matched_passes(h, m), 13);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.REM_SEL.AND"), 1);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.RMTEXT_CTL.AND"), 1);
    h.hold(m.in_control, 0);
    h.hold(m.ctrl_en, 0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.ALLOW_RMT.B_SW"), 1);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.REM_SEL.AND"), 1);
}

// While remote is not configured the latch holds, whatever the causes.
TEST(RemoteEnable, LatchHoldsWhileRemoteIsNotConfigured) {
    const Member& m = members()[0];
    LogicHarness h;
    enable_setup(h, m, 50.0f, 50.0f);
    enable_pulse(h, m);
    h.run_passes(R160, 1);
    ASSERT_EQ(h.boolean("RMT_EXT_EN.ENABLED.LATCH_R"), 1);
    h.hold(m.configured, 0);
    h.hold("IFACE_IN_EXT.RMT_EXT_DIS.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.OR_DISABLE.OR"), 1);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.ENABLED.LATCH_R"), 1);
}

// Enabling remote speed or cascade control drops remote of an enabled exhaust, inlet or auxiliary
// controller, and only of an enabled one.
TEST(RemoteEnable, RemoteSpeedOrCascadeEnableDropsAnEnabledController) {
    struct Case {
        int member;
        const char *pulse, *enabled;
    };
    const Case cases[] = {
        {1, "IFACE_IN_EXH.RMT_SPD_PLS_ENABL.B_NAME", "EXH_ENBL.ENABLED.LATCH_R"},
        {1, "IFACE_IN_EXH.CASC_PLS_ENABL.B_NAME", "EXH_ENBL.ENABLED.LATCH_R"},
        {2, "IFACE_IN_INL.RMT_SPD_PLS_ENABL.B_NAME", "INL_ENBL.ENABLED.LATCH_R"},
        {2, "IFACE_IN_INL.CASC_PLS_ENABL.B_NAME", "INL_ENBL.ENABLED.LATCH_R"},
        {3, "IFACE_IN_AUX.RMT_SPD_PLS_ENABL.B_NAME", "AUX_ENBL.ENABLED.LATCH_R"},
        {3, "IFACE_IN_AUX.CASC_PLS_ENABL.B_NAME", "AUX_ENBL.ENABLED.LATCH_R"},
    };
    for (const Case& c : cases) {
        for (int ctl_enabled : {0, 1}) {
            const Member& m = members()[static_cast<size_t>(c.member)];
            LogicHarness h;
            h.hold(c.enabled, ctl_enabled);
            enable_setup(h, m, 50.0f, 50.0f);
            enable_pulse(h, m);
            h.run_passes(R160, 1);
            ASSERT_EQ(h.boolean(m.sheet + ".ENABLED.LATCH_R"), 1) << c.pulse;
            h.hold(c.pulse, 1);
            h.run_passes(R80, 1);
            h.hold(c.pulse, 0);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.boolean(m.sheet + ".ENABLED.LATCH_R"), 1 - ctl_enabled) << c.pulse << " " << ctl_enabled;
        }
    }
}

// The Modbus disable command reaches the disable list through its tag.
TEST(RemoteEnable, ModbusDisableCommandsAreTagged) {
    struct Case {
        const char *sel, *tag;
    };
    for (const Case c : {Case{"MOD_BW.BW_CMD.SEL_62", "IFACE_IN_EXT.BW_RMT_EXT_DIS.B_NAME"},
                         Case{"MOD_BW.BW_CMD.SEL_102", "IFACE_IN_EXH.BW_RMT_EXH_DIS.B_NAME"},
                         Case{"MOD_BW.BW_CMD.SEL_86", "IFACE_IN_INL.BW_RMT_INL_DIS.B_NAME"},
                         Case{"MOD_BW.BW_CMD.SEL_36", "IFACE_IN_AUX.BW_RMT_AUX_DIS.B_NAME"}}) {
        LogicHarness h;
        h.hold(c.sel, 1);
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean(c.tag), 1) << c.tag;
        h.hold(c.sel, 0);
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean(c.tag), 0) << c.tag;
    }
}

// The whole road of the extraction setpoint: the remote input through the range, lag and
// deadband; an enable selects remote; the setpoint ramps from 50 toward the remote 60 at the
// not-matched rate (2.5/s, 0.2 per pass) until it lies in the window, then the latch drops and
// the setpoint rests on the remote value.
TEST(RemoteEnable, ExtractionSetpointRampsToTheRemoteValueAtTheNotMatchedRate) {
    const Member& m = members()[0];
    LogicHarness h;
    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
    h.hold("IFACE_IN_EXT.USE_EXT.B_NAME", 1);
    h.hold("IFACE_IN_EXT.EXT_INCTRL.B_NAME", 1);
    h.hold("EXT_RATE.N_MTCH_RMT.SAMP_TUNE", 2.5);
    h.hold("EXT_RATE.RMT_RATE.A_NAME", 0.5);
    range_setup(h, 0.0f, 100.0f, 0.0f, 100.0f);
    remote_input(h, 60.0);
    for (const std::string& n : {m.configured, m.ctrl_en, m.in_control}) h.hold(n, 1);
    h.hold(m.sd_pulse, 0);
    h.hold("RMT_EXT_EN.EXT_RMT_N.NOT", 0);
    h.hold("RMT_EXT_EN.PLS_ON.B_ACTION", 0);
    h.hold("RMT_EXT_EN.BI_OFF.B_ACTION", 0);
    settle(h);
    ASSERT_NEAR(h.real("REMOTE_EXT.RMT_EXT_D.A_DEADBAND"), 60.0f, 1e-3);
    app::EXT_SETPT::SETPT::st::S.set(50.0f);
    h.run_passes(R80, 1);
    ASSERT_NEAR(h.real("EXT_SETPT.SETPT.RAMP"), 50.0f, 1e-4);
    enable_pulse(h, m);
    ASSERT_EQ(h.boolean("IFACE_OUT_EXT.RMT_EXT_ACTIVE.B_NAME"), 1);
    float prev = h.real("EXT_SETPT.SETPT.RAMP");
    int matched_at = -1;
    for (int k = 0; k < 80 && matched_at < 0; ++k) {
        h.run_passes(R80, 1);
        const float now = h.real("EXT_SETPT.SETPT.RAMP");
        if (h.boolean("RMT_EXT_EN.N_MTCH_RTE.LATCH") == 0) {
            matched_at = k;
        } else if (now < 59.8f) {
            EXPECT_NEAR(now - prev, 0.2f, 1e-3) << "pass " << k;
        }
        prev = now;
    }
    EXPECT_GE(matched_at, 45);
    EXPECT_NEAR(h.real("EXT_SETPT.SETPT.RAMP"), 60.0f, 0.03f);
    h.run_passes(R80, 5);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.N_MTCH_RTE.LATCH"), 0);
    EXPECT_NEAR(h.real("EXT_SETPT.SETPT.RAMP"), 60.0f, 1e-3);
}

// ---- contact commands ----

// The remote-enable contact's closing pulses once and, without an enable contact of the
// controller, enables the controller too; in unit remote mode a contact change is ignored.
TEST(RemoteCommands, ContactClosingPulsesOnceUnlessTheUnitIsInRemote) {
    struct Member {
        const char *sheet, *configured, *contact, *remote, *no_cf, *en;
    };
    const Member members[] = {
        {"RMT_EXT_EN", "IFACE_IN_EXT.EXT_RMT", "IFACE_IN_EXT.RMT_EXT_EN_DI", "IFACE_IN_EXT.REMOTE",
         "EXT_ENBL.NO_CF.NOT", "EXT_EN"},
        {"RMT_EXH_EN", "IFACE_IN_EXH.EXH_RMT", "IFACE_IN_EXH.RMT_EXH_EN_DI", "IFACE_IN_EXH.REMOTE",
         "EXH_ENBL.NO_CF.NOT", "EXT_EN"},
        {"RMT_INL_EN", "IFACE_IN_INL.INL_RMT", "IFACE_IN_INL.RMT_INL_EN_DI", "IFACE_IN_INL.REMOTE",
         "INL_ENBL.NO_CF.NOT", "INL_EN"},
        {"RMT_CAS_EN", "IFACE_IN_CASC.CAS_RMT", "BI_MUX.RMT_CASC_ENBL_CONT", "REMOTE.REMOTE", "CASC_ENBL.NO_BI_CF.NOT",
         "CAS_EN"},
    };
    for (const Member& m : members) {
        for (int unit_remote : {0, 1}) {
            LogicHarness h;
            const std::string s = m.sheet;
            h.hold(std::string(m.configured) + ".B_NAME", 1);
            h.hold(std::string(m.remote) + ".B_NAME", unit_remote);
            h.hold(m.no_cf, 1);
            h.hold(std::string(m.contact) + ".B_NAME", 0);
            h.run_passes(R160, 2);
            h.hold(std::string(m.contact) + ".B_NAME", 1);
            int pulses = 0, enables = 0;
            for (int k = 0; k < 6; ++k) {
                h.run_passes(R160, 1);
                pulses += h.boolean(s + ".BI_ON.B_ACTION");
                enables += h.boolean(s + "." + m.en + ".AND");
            }
            EXPECT_EQ(pulses, 1 - unit_remote) << s << " remote " << unit_remote;
            EXPECT_EQ(enables, 1 - unit_remote) << s << " remote " << unit_remote;
        }
    }
}

// The extraction contact enables its controller only with the dual override (default 1), and
// never while the controller has an enable contact of its own.
TEST(RemoteCommands, ExtractionContactEnableNeedsDualOverrideAndNoOwnContact) {
    struct Case {
        int ovrd, no_cf, en;
    };
    for (const Case c : {Case{1, 1, 1}, Case{0, 1, 0}, Case{1, 0, 0}}) {
        LogicHarness h;
        EXPECT_EQ(h.boolean("RMT_EXT_EN.OVRD_DUAL.B_NAME"), 1);
        h.set_bool("RMT_EXT_EN.OVRD_DUAL.IN", c.ovrd);
        h.hold("IFACE_IN_EXT.EXT_RMT.B_NAME", 1);
        h.hold("IFACE_IN_EXT.REMOTE.B_NAME", 0);
        h.hold("EXT_ENBL.NO_CF.NOT", c.no_cf);
        h.hold("IFACE_IN_EXT.RMT_EXT_EN_DI.B_NAME", 0);
        h.run_passes(R160, 2);
        h.hold("IFACE_IN_EXT.RMT_EXT_EN_DI.B_NAME", 1);
        int en = 0;
        for (int k = 0; k < 4; ++k) {
            h.run_passes(R160, 1);
            en += h.boolean("RMT_EXT_EN.EXT_EN.AND");
        }
        EXPECT_EQ(en, c.en) << c.ovrd << c.no_cf;
    }
}

// The auxiliary contact's opening disables (counted for the controller only without its own
// contact); any enable request's rising edge pulses once; nothing while remote is not configured.
TEST(RemoteCommands, AuxiliaryPulses) {
    for (int configured : {1, 0}) {
        LogicHarness h;
        h.hold("IFACE_IN_AUX.AUX_RMT.B_NAME", configured);
        h.hold("IFACE_IN_AUX.REMOTE.B_NAME", 0);
        h.hold("AUX_ENBL.NO_CF.NOT", 1);
        h.hold("IFACE_IN_AUX.RMT_AUX_EN_DI.B_NAME", 1);
        h.hold("IFACE_IN_AUX.RMT_AUX_ENBL.B_NAME", 0);
        h.run_passes(R160, 3);
        h.hold("IFACE_IN_AUX.RMT_AUX_EN_DI.B_NAME", 0);
        h.hold("IFACE_IN_AUX.RMT_AUX_ENBL.B_NAME", 1);
        int off = 0, dis = 0, on = 0;
        for (int k = 0; k < 5; ++k) {
            h.run_passes(R160, 1);
            off += h.boolean("RMT_AUX_EN.BI_OFF.B_ACTION");
            dis += h.boolean("RMT_AUX_EN.AUX_DIS.AND");
            on += h.boolean("RMT_AUX_EN.PLS_ON.B_ACTION");
        }
        EXPECT_EQ(h.boolean("RMT_AUX_EN.CI_NOT.NOT"), 1);
        EXPECT_EQ(off, configured) << configured;
        EXPECT_EQ(dis, configured) << configured;
        EXPECT_EQ(on, configured) << configured;
    }
}

// The exhaust and inlet flags for the texts: not configured, and inhibited by a remote input
// fault, by remote not configured or by the controller's inhibit.
TEST(RemoteCommands, InhibitedFlags) {
    struct Member {
        const char *cfg, *fault, *inhibit, *not_cfg, *inhibited;
    };
    const Member members[] = {
        {"IFACE_IN_EXH.EXH_RMT.B_NAME", "IFACE_IN_EXH.RMT_EXH_FLT.B_NAME", "IFACE_OUT_EXH.INHIBIT.B_NAME",
         "RMT_EXH_EN.EXH_RMT_N.NOT", "RMT_EXH_EN.INHIBITED.OR"},
        {"IFACE_IN_INL.INL_RMT.B_NAME", "IFACE_IN_INL.RMT_INL_FLT.B_NAME", "IFACE_OUT_INL.INHIBIT.B_NAME",
         "RMT_INL_EN.INL_RMT_N.NOT", "RMT_INL_EN.INHIBITED.OR"},
    };
    struct Case {
        int cfg, fault, inhibit, not_cfg, inhibited;
    };
    const Case cases[] = {{1, 0, 0, 0, 0}, {0, 0, 0, 1, 1}, {1, 1, 0, 0, 1}, {1, 0, 1, 0, 1}};
    for (const Member& m : members) {
        LogicHarness h;
        for (const Case& c : cases) {
            h.hold(m.cfg, c.cfg);
            h.hold(m.fault, c.fault);
            h.hold(m.inhibit, c.inhibit);
            h.run_passes(R160, 2);
            EXPECT_EQ(h.boolean(m.not_cfg), c.not_cfg) << m.not_cfg;
            EXPECT_EQ(h.boolean(m.inhibited), c.inhibited) << m.inhibited << c.cfg << c.fault << c.inhibit;
        }
    }
}

// The cascade contact's opening disables cascade control without a contact of its own; the
// enable requests are ORed for the R80 enable pulse.
TEST(RemoteCommands, CascadeOpeningAndRequests) {
    LogicHarness h;
    h.hold("IFACE_IN_CASC.CAS_RMT.B_NAME", 1);
    h.hold("REMOTE.REMOTE.B_NAME", 0);
    h.hold("CASC_ENBL.NO_BI_CF.NOT", 1);
    h.hold("BI_MUX.RMT_CASC_ENBL_CONT.B_NAME", 1);
    h.run_passes(R160, 3);
    h.hold("BI_MUX.RMT_CASC_ENBL_CONT.B_NAME", 0);
    int dis = 0;
    for (int k = 0; k < 4; ++k) {
        h.run_passes(R160, 1);
        dis += h.boolean("RMT_CAS_EN.CAS_DIS.AND");
    }
    EXPECT_EQ(dis, 1);
    for (const char* req : {"MOD_BW.BW_CMD.SEL_27", "IFACE_IN_CASC.RMT_CAS_ENBL.B_NAME", "RMT_CAS_EN.OR_ENABLE.IN_4"}) {
        h.hold(req, 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("RMT_CAS_EN.OR_ENABLE.OR"), 1) << req;
        h.hold(req, 0);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("RMT_CAS_EN.OR_ENABLE.OR"), 0) << req;
    }
}

// The cascade matches against this pass's cascade setpoint; the not-matched latch ends once it
// lies inside the window. The delayed copy for the rates, as stored at the end of the pass,
// follows it.
TEST(RemoteEnable, CascadeMatchEndsTheNotMatchedPhase) {
    LogicHarness h;
    h.hold("RMT_CAS_EN.ENABLED.LATCH_R", 1);
    h.hold("RMT_CAS.RMT_CASC_D.A_DEADBAND", 100.0);
    h.hold("CASC_SETPT.SETPT.RAMP", 90.0);
    h.hold("RMT_CAS_EN.REM_SEL.AND", 0);
    h.run_passes(R80, 3);
    EXPECT_EQ(h.boolean("RMT_CAS_EN.NOT_RMT.NOT"), 1);
    h.hold("RMT_CAS_EN.REM_SEL.AND", 1);
    h.run_passes(R80, 30);
    EXPECT_EQ(h.boolean("RMT_CAS_EN.NOT_RMT.NOT"), 0);
    EXPECT_EQ(h.boolean("RMT_CAS_EN.IN_RMTCNTRL.AND"), 0);
    EXPECT_EQ(h.boolean("RMT_CAS_EN.N_MTCH_RTE.LATCH"), 1);
    EXPECT_EQ(h.boolean("RMT_CAS_EN.Z_LOOP.ZMINUS1_B"), 1);
    h.hold("CASC_SETPT.SETPT.RAMP", 99.95);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("RMT_CAS_EN.IN_RMTCNTRL.AND"), 1);
    EXPECT_EQ(h.boolean("RMT_CAS_EN.N_MTCH_RTE.LATCH"), 0);
    EXPECT_EQ(h.boolean("RMT_CAS_EN.Z_LOOP.ZMINUS1_B"), 0);
}

// ---- inhibit lists and mode flags ----

// No reasons present on any list but those given.
void quiet_lists(LogicHarness& h) {
    for (const char* n : {"SHUTDOWNS.ANY_SD.B_NAME", "IFACE_IN_EXT.ANY_SD.B_NAME", "IFACE_IN_EXH.ANY_SD.B_NAME",
                          "IFACE_IN_INL.ANY_SD.B_NAME", "IFACE_IN_EXT.STEP_NSD.B_NAME",
                          "IFACE_IN_EXT.RMT_EXT_FLT.B_NAME", "IFACE_OUT_EXT.INHIBITED.B_NAME",
                          "RMT_EXT_EN.EXT_RMT_N.NOT"})
        h.hold(n, 0);
}

// RST 0: a reason stays latched after it clears, the OR follows the inputs, until RST is set.
TEST(RemoteInhibits, ReasonStaysLatchedUntilReset) {
    LogicHarness h;
    quiet_lists(h);
    h.set_bool("RMT_EXT_EN.REXT_IH.RST", false);
    h.hold("IFACE_IN_EXT.STEP_NSD.B_NAME", 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.REXT_IH.SEL_2"), 1);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.REXT_IH.LOGICAL_OR"), 1);
    h.hold("IFACE_IN_EXT.STEP_NSD.B_NAME", 0);
    h.run_passes(R80, 3);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.REXT_IH.SEL_2"), 1);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.REXT_IH.LATCH1"), 1);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.REXT_IH.LOGICAL_OR"), 0);
    h.set_bool("RMT_EXT_EN.REXT_IH.RST", true);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.REXT_IH.SEL_2"), 0);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.REXT_IH.LATCH1"), 0);
    EXPECT_EQ(h.integer("RMT_EXT_EN.REXT_IH.FIRST_ALM"), 0);
}

// Reasons arriving in one pass: FIRST_ALM the lowest number, ALM_NO in input order.
TEST(RemoteInhibits, ReasonsOfOnePassNumberedInInputOrder) {
    LogicHarness h;
    quiet_lists(h);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.REXT_IH.LOGICAL_OR"), 0);
    h.hold("IFACE_IN_EXT.RMT_EXT_FLT.B_NAME", 1);
    h.hold("IFACE_OUT_EXT.INHIBITED.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer("RMT_EXT_EN.REXT_IH.FIRST_ALM"), 4);
    EXPECT_EQ(h.integer("RMT_EXT_EN.REXT_IH.ALM_NO_4"), 1);
    EXPECT_EQ(h.integer("RMT_EXT_EN.REXT_IH.ALM_NO_5"), 2);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.REXT_IH.SEL_3"), 0);
    EXPECT_EQ(h.boolean("RMT_EXT_EN.REXT_IH.LOGICAL_OR"), 1);
}

// A trip puts reason 1 on every list that has it and fires the chart step's shutdown
// transition whatever its actions say.
TEST(RemoteInhibits, TripIsReasonOneEverywhereAndLeavesTheChartStep) {
    LogicHarness h;
    quiet_lists(h);
    for (const char* n : {"SHUTDOWNS.ANY_SD.B_NAME", "IFACE_IN_EXT.ANY_SD.B_NAME", "IFACE_IN_EXH.ANY_SD.B_NAME",
                          "IFACE_IN_INL.ANY_SD.B_NAME"})
        h.hold(n, 1);
    h.hold("SPDC.A00ASTEP.SFC_STEP", 1);
    h.hold("SPDC.A00AC2.B_ACTION", 1);
    h.run_passes(R160, 2);
    for (const char* l : {"RMT_CAS_EN.RCASC_IH", "RMT_EXT_EN.REXT_IH", "RMT_EXH_EN.REXH_IH", "RMT_INL_EN.RINL_IH"}) {
        EXPECT_EQ(h.boolean(std::string(l) + ".SEL_1"), 1) << l;
        EXPECT_EQ(h.integer(std::string(l) + ".FIRST_ALM"), 1) << l;
    }
    EXPECT_EQ(h.boolean("SPDC.A00ASD.B_NAME"), 1);
    EXPECT_EQ(h.boolean("SPDC.A00ASTEP.TRAN_1"), 1);
    EXPECT_EQ(h.boolean("SPDC.A00ASTEP.TRAN_2"), 0);
}

// The speed/load list's reasons, each alone.
TEST(RemoteInhibits, SpeedLoadListReasons) {
    const char* reasons[] = {"SPD_DYN.NOT_ONLINE.NOT", "AI_MUX.RMT_SPD1_FLT.B_NAME", "AI_MUX.RMT_KW_FLT.B_NAME",
                             "SPDC.Z01_STEP.SFC_STEP", "IFACE_IN_SPEED.NO_REMOTE.B_SW", "LOAD.A01_STEP.SFC_STEP"};
    for (int k = 0; k < 6; ++k) {
        LogicHarness h;
        for (const char* r : reasons) h.hold(r, 0);
        h.hold(reasons[k], 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.integer("RMT_ENBL.RMT_SP_INH.FIRST_ALM"), k + 1) << reasons[k];
        EXPECT_EQ(h.boolean("RMT_ENBL.RMT_SP_INH.SEL_" + std::to_string(k + 1)), 1) << reasons[k];
        EXPECT_EQ(h.boolean("RMT_ENBL.RMT_SP_INH.LOGICAL_OR"), 1) << reasons[k];
    }
}

// The remote cascade list's reasons, each alone: its number is the first, its pin the only one
// set, and the list's OR and latch show it.
TEST(RemoteInhibits, RemoteCascadeListReasons) {
    const char* reasons[] = {"SHUTDOWNS.ANY_SD.B_NAME", "CASC_ENBL.INHIBITED.LATCH1", "IFACE_IN_CASC.RMT_CASC_FLT.B_NAME",
                             "IFACE_IN_CASC.CASC_RMT_N.NOT"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(reasons[k]);
        LogicHarness h;
        for (const char* r : reasons) h.hold(r, 0);
        h.run_passes(R160, 2);
        ASSERT_EQ(h.boolean("RMT_CAS_EN.RCASC_IH.LOGICAL_OR"), 0);
        h.hold(reasons[k], 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.integer("RMT_CAS_EN.RCASC_IH.FIRST_ALM"), k + 1);
        for (int j = 1; j <= 4; ++j)
            EXPECT_EQ(h.boolean("RMT_CAS_EN.RCASC_IH.SEL_" + std::to_string(j)), j == k + 1 ? 1 : 0) << "SEL_" << j;
        EXPECT_EQ(h.boolean("RMT_CAS_EN.RCASC_IH.LOGICAL_OR"), 1);
        EXPECT_EQ(h.boolean("RMT_CAS_EN.RCASC_IH.LATCH1"), 1);
    }
}

// The cascade's not-matched pulse and latch: set for the 13 passes of the pulse on selection,
// then reset by its disable input.
TEST(RemoteInhibits, CascadeNotMatchedLatch) {
    LogicHarness h;
    h.hold("RMT_CAS_EN.REM_SEL.AND", 0);
    h.hold("RMT_CAS_EN.DISABLE.OR", 1);
    h.run_passes(R80, 3);
    EXPECT_EQ(h.boolean("RMT_CAS_EN.N_MTCH_RTE.LATCH"), 0);
    h.hold("RMT_CAS_EN.REM_SEL.AND", 1);
    int n = 0, pulse = 0;
    for (int k = 0; k < 30; ++k) {
        h.run_passes(R80, 1);
        n += h.boolean("RMT_CAS_EN.N_MTCH_RTE.LATCH");
        pulse += h.boolean("RMT_CAS_EN.LATCH_RMT.ONE_SHOT");
    }
    EXPECT_EQ(pulse, 13);
    EXPECT_EQ(n, 13);
    // Without the disable input the latch holds after the pulse.
    h.hold("RMT_CAS_EN.REM_SEL.AND", 0);
    h.hold("RMT_CAS_EN.DISABLE.OR", 0);
    h.run_passes(R80, 2);
    h.hold("RMT_CAS_EN.REM_SEL.AND", 1);
    h.run_passes(R80, 30);
    EXPECT_EQ(h.boolean("RMT_CAS_EN.N_MTCH_RTE.LATCH"), 1);
}

// Remote speed/load flags, the remote-enable off flags, the service inhibit and the simulate flag.
TEST(RemoteInhibits, ModeFlags) {
    struct Case {
        int use_kw, kw_enabled, spd_enabled, gen_pls, sw;
    };
    for (const Case c : {Case{0, 1, 0, 1, 0}, Case{0, 0, 1, 1, 1}, Case{1, 1, 0, 1, 1}, Case{1, 0, 1, 0, 0}}) {
        LogicHarness h;
        h.hold("IFACE_IN_SPEED.USE_RMT_KW_SP.B_NAME", c.use_kw);
        h.hold("IFACE_OUT_SPEED.RMT_KW_ENABLED.B_NAME", c.kw_enabled);
        h.hold("RMT_ENBL.ENABLED.LATCH_R", c.spd_enabled);
        h.hold("IFACE_OUT_LOAD.GEN_OP_PLS.B_NAME", c.gen_pls);
        h.hold("IFACE_OUT_LOAD.TIE_OP_PLS.B_NAME", 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("RMT_ENBL.RMT_SPD_KW_SW.B_SW"), c.sw);
        EXPECT_EQ(h.boolean("RMT_ENBL.DISABLED.NOT"), 1 - c.sw);
        EXPECT_EQ(h.boolean("RMT_ENBL.GEN_OPN_AL.AND"), c.sw && c.gen_pls);
        EXPECT_EQ(h.boolean("RMT_ENBL.TIE_OPN_AL.AND"), c.sw);
    }
    LogicHarness h;
    for (int v : {1, 0}) {
        h.hold("START.RUN_CMD.LATCH_R", v);
        h.hold("AUTO_SEQ.CONTINUE.LATCH_R", 1);
        h.hold("SIMULATE.SIM_MODES.AND", v);
        for (const char* s : {"RMT_EXT_EN", "RMT_EXH_EN", "RMT_INL_EN", "RMT_EXT_DMD_EN"})
            h.hold(std::string(s) + ".ENABLED.LATCH_R", v);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("SERVICE.IH_ENTER.B_ACTION"), v);
        EXPECT_EQ(h.integer("SERVICE.IH_ENTER.ACT_OUT"), 1);
        EXPECT_EQ(h.boolean("RMT_ENBL.ENBL_AUTO.AND"), v);
        EXPECT_EQ(h.boolean("SIMULATE.SIM_MODE.B_NAME"), v);
        for (const char* s : {"RMT_EXT_EN", "RMT_EXH_EN", "RMT_INL_EN", "RMT_EXT_DMD_EN"})
            EXPECT_EQ(h.boolean(std::string(s) + ".DISABLED.NOT"), 1 - v) << s;
    }
}

}  // namespace
