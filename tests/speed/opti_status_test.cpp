// The PID optimiser supervision block under the logic harness, run on its real instances:
// the extraction instance (movement side R10, settling side R40), the exhaust instance
// (movement side R80) and the speed instance, whose completion flag reaches the interface.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

enum { R5, R10, R20, R40, R80, R160 };

// A settling time of an odd number of R40 passes between reset pulses (0.2 s: the compare, the
// cleared pass and five counted passes), so that pulses fall in both R40 passes of an R80 frame.
constexpr float kSettling = 0.2f;

// The user-block instance name (_ubN) of a parent such as "EXT_CTRL.OPTI_STATUS".
std::string ub(const std::string& parent) {
    const std::string p = user_block_prefix(parent);
    if (p.empty()) ADD_FAILURE() << "no user block " << parent;
    return p.empty() ? "?" : p.substr(0, p.size() - 1);   // without the dot
}

// One instance's outside inputs and its pins by name.
struct Instance {
    std::string u, state, alarm, fault, reset, process, proc_allow, sp_moving;
    int move_group;
};

const Instance kExt{"EXT_CTRL.OPTI_STATUS",
                    "EXT_CTRL.EXT_PID.OPTI_STATUS",
                    "EXT_CTRL.EXT_PID.OPTI_ALARM",
                    "EXT_CTRL.EXT_PID.OPTI_FAULT",
                    "EXT_CTRL.OPTI_FLT_RST.OR",
                    "IFACE_IN_EXT.EXT_INPUT.A_NAME",
                    "EXT_CTRL.EXT_MV_LMT.MULTIPLY",
                    "EXT_CTRL.SP_MV.OR",
                    R10};
const Instance kExh{"EXH_CTRL.OPTI_STATUS",
                    "EXH_CTRL.EXH_PID.OPTI_STATUS",
                    "EXH_CTRL.EXH_PID.OPTI_ALARM",
                    "EXH_CTRL.EXH_PID.OPTI_FAULT",
                    "EXH_CTRL.OPTI_FLT_RST.OR",
                    "IFACE_IN_EXH.EXH_INPUT.A_NAME",
                    "EXH_CTRL.PRC_MV_LMT.MULTIPLY",
                    "EXH_CTRL.SP_MV.OR",
                    R80};

struct Opti : ::testing::Test {
    LogicHarness h;
    Instance in = kExt;
    std::string p;   // "_ubN."
    void use(const Instance& i) {
        in = i;
        p = ub(i.u) + ".";
    }
    void SetUp() override { use(kExt); }
    std::string n(const std::string& pin) const { return p + pin; }
    int b(const std::string& pin) { return h.boolean(n(pin)); }
    std::string t(const std::string& pin) { return h.text(n(pin)); }
    // Long enough for a value of the movement group to reach R40 and back.
    void settle() { h.run_passes(R80, 2); }
};

TEST_F(Opti, StateGivesFlagsAndStatusText) {
    struct Case {
        int state;
        const char* text;
        int ready, active, dyn_used, complete, not_aborted;
    };
    const Case cases[] = {
        {0, "OFF", 0, 0, 0, 0, 1},
        {1, "Ready", 1, 0, 0, 0, 1},
        {2, "Enabled / Settling", 0, 1, 0, 0, 1},
        {8, "Using QPID Gains at Setpoint", 0, 1, 0, 0, 1},
        {9, "Step Test 1 with QPID Gains", 0, 1, 1, 0, 1},
        {11, "Fault - Analysis Aborted", 0, 1, 0, 0, 0},
        {12, "Using QPID Gains at Setpoint", 0, 1, 1, 0, 1},
        {15, "System Settling", 0, 1, 1, 0, 1},
        {16, "Complete - Using New QPID Gains", 0, 0, 1, 1, 1},
        {17, "OFF", 0, 0, 1, 0, 1},
        {-3, "OFF", 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        h.hold(in.state, c.state);
        h.run_passes(R10, 1);
        EXPECT_EQ(t("QPID_STATUS.I_TO_STR"), c.text);
        EXPECT_EQ(b("OPTI_READY.B_NAME"), c.ready);
        EXPECT_EQ(b("OPTI_ACTIVE.AND"), c.active);
        EXPECT_EQ(b("OPTIDYN_IN_USE.AND"), c.dyn_used);
        EXPECT_EQ(b("OPTI_CMPLT.EQ"), c.complete);
        EXPECT_EQ(b("NOT_FLT.NOT"), c.not_aborted);
    }
    // The thresholds are tunable: completion at 12 makes 12 complete and 16 no longer active.
    h.set_int(n("OPTI_CMPLT.IN_2"), 12);
    h.hold(in.state, 12);
    h.run_passes(R10, 1);
    EXPECT_EQ(b("OPTI_CMPLT.EQ"), 1);
    EXPECT_EQ(b("OPTI_ACTIVE.AND"), 0);
}

TEST_F(Opti, AlarmBitsGiveTheirText) {
    const std::pair<int, const char*> cases[] = {
        {0, "None"},
        {1, "Rate group not fast enough"},
        {3, "1, 2"},
        {12, "4, 8"},
        {14, "2, 4, 8"},
        {32, "High process movement in Droop"},
        {40, "8, 32"},
        {48, "16, 32"},
        {63, "1, 2, 4, 8, 16, 32"},
        {64, "RESP_TM_LMT too short for response"},
        {65, "None"},
        {-1, "None"},
    };
    for (auto [alarm, text] : cases) {
        SCOPED_TRACE(alarm);
        h.hold(in.alarm, alarm);
        h.run_passes(R10, 1);
        EXPECT_EQ(t("QPID_ALMS.I_TO_STR"), text);
    }
}

// A reset pulse of the fault reset input, long enough for the 0.5 s sample pulse to end.
void reset_pulse(Opti& o) {
    o.h.hold(o.in.reset, 1);
    o.h.run_passes(R80, 2);
    o.h.hold(o.in.reset, 0);
    o.h.run_passes(R80, 10);
}

TEST_F(Opti, FaultIsLatchedAndItsNumberHeldUntilReset) {
    EXPECT_EQ(t("QPID_FLTS.I_TO_STR"), "None");
    EXPECT_EQ(b("OPTI_FLT.LATCH"), 0);

    h.hold(in.fault, 25);   // above the list: held as 20
    h.run_passes(R10, 1);
    EXPECT_EQ(b("OPTI_FLT.LATCH"), 1);
    EXPECT_EQ(h.integer(n("HOLD_FLT.SAMP_ITUNE")), 20);
    EXPECT_EQ(t("QPID_FLTS.I_TO_STR"), "DRP_MV_LMT changed");
    EXPECT_EQ(b("HOLD_FLT.LIMITED"), 0);

    h.hold(in.fault, 7);    // the latch stays set: only its rising edge sampled
    h.run_passes(R10, 3);
    EXPECT_EQ(h.integer(n("HOLD_FLT.TUNE")), 20);

    h.hold(in.fault, 0);    // the code returns to 0: the latch holds until a reset
    h.run_passes(R10, 3);
    EXPECT_EQ(b("OPTI_FLT.LATCH"), 1);
    reset_pulse(*this);     // clears the latch; its sample pulse keeps the held number
    EXPECT_EQ(b("OPTI_FLT.LATCH"), 0);
    EXPECT_EQ(t("QPID_FLTS.I_TO_STR"), "DRP_MV_LMT changed");
    reset_pulse(*this);     // a reset with no fault latched takes the code, 0
    EXPECT_EQ(h.integer(n("HOLD_FLT.SAMP_ITUNE")), 0);
    EXPECT_EQ(t("QPID_FLTS.I_TO_STR"), "None");

    h.set_int(n("HOLD_FLT.TUNE"), 12);
    h.hold(in.fault, -5);   // a negative code never latches; a reset holds it as 0
    h.run_passes(R10, 3);
    EXPECT_EQ(b("OPTI_FLT.LATCH"), 0);
    reset_pulse(*this);
    EXPECT_EQ(h.integer(n("HOLD_FLT.TUNE")), 0);
    EXPECT_EQ(t("QPID_FLTS.I_TO_STR"), "None");
}

TEST_F(Opti, HeldFaultTextAfterRestartIsTheSavedOnes) {
    h.set_int(n("HOLD_FLT.TUNE"), 12);   // as the tunables file restores it
    init_blks();
    EXPECT_EQ(h.integer(n("HOLD_FLT.SAMP_ITUNE")), 12);
    h.run_passes(R10, 1);
    EXPECT_EQ(t("QPID_FLTS.I_TO_STR"), "RESP_TO was changed");
    EXPECT_EQ(b("OPTI_FLT.LATCH"), 0);
}

// The optimiser becomes ready with the setpoint still: one reset pulse samples the process value.
void become_ready(Opti& o) {
    o.h.hold(o.in.state, 1);
    o.settle();
}

TEST_F(Opti, ProcessLimitIsSampledAtTheResetPulseAndNoiseComparedWithIt) {
    h.hold(in.process, 3000.0);
    h.hold(in.proc_allow, 2.0);
    become_ready(*this);
    EXPECT_FLOAT_EQ(h.real(n("SPD_SAMP.OUT_1")), 3000.0f);
    EXPECT_FLOAT_EQ(h.real(n("PROC_MV_LMT_MULTIPLY.MULTIPLY")), 6.0f);   // 3000 x 0.01 x 2 x 0.1
    EXPECT_FLOAT_EQ(h.real(n("NOISE_MAX.SUBTRACT")), 0.0f);
    EXPECT_EQ(b("HI_SPD_MV.A_COMPARE"), 0);
    h.hold(in.process, 3005.5);   // an R40 value: R10 sees it from the next R40 release
    h.run_passes(R40, 1);
    EXPECT_EQ(b("HI_SPD_MV.A_COMPARE"), 0);
    h.hold(in.process, 3006.0);   // peak to peak 6: the limit itself counts as high
    h.run_passes(R40, 1);
    EXPECT_FLOAT_EQ(h.real(n("NOISE_MAX.SUBTRACT")), 6.0f);
    EXPECT_EQ(b("HI_SPD_MV.A_COMPARE"), 1);
    // The new value won the high hold (its second input); the low hold kept its previous value.
    EXPECT_EQ(b("HOLD_HI_SPD.SEL_1") * 10 + b("HOLD_HI_SPD.SEL_2"), 1);
    EXPECT_EQ(b("HOLD_LO_SPD.SEL_1") * 10 + b("HOLD_LO_SPD.SEL_2"), 10);

    // Not a number is never taken by a running hold: the peaks stay.
    const float hi = h.real(n("HOLD_HI_SPD.HSS_BUS")), lo = h.real(n("HOLD_LO_SPD.LSS_BUS"));
    h.hold(in.process, std::numeric_limits<double>::quiet_NaN());
    h.run_passes(R40, 2);
    EXPECT_EQ(h.real(n("HOLD_HI_SPD.HSS_BUS")), hi);
    EXPECT_EQ(h.real(n("HOLD_LO_SPD.LSS_BUS")), lo);
    EXPECT_EQ(b("HOLD_HI_SPD.SEL_1") * 10 + b("HOLD_HI_SPD.SEL_2"), 10);
    EXPECT_EQ(b("HI_SPD_MV.A_COMPARE"), 1);
}

// Swings an input between two values, one per R40 pass.
void wobble(Opti& o, const std::string& name, double a, double b, int passes) {
    for (int k = 0; k < passes; ++k) {
        o.h.hold(name, k % 2 == 0 ? b : a);
        o.h.run_passes(R40, 1);
    }
}

TEST_F(Opti, DroopNoiseCountsOnlyWithDroopInUse) {
    h.set_real(n("SETTLING_TIME.IN"), 1.0f);
    h.hold("EXT_CTRL.DROOP.A_SW", 50.0);
    h.hold("EXT_CTRL.DRP_MV_LMT.MULTIPLY", 10.0);   // limit 50 x 0.01 x 10 x 0.1 = 0.5
    h.hold(in.process, 100.0);
    h.hold(in.proc_allow, 100.0);                    // process limit 10: quiet
    become_ready(*this);
    h.run_passes(R40, 60);                           // steady and past the settling window
    wobble(*this, "EXT_CTRL.DROOP.A_SW", 50.0, 51.0, 40);
    EXPECT_EQ(b("HI_DROOP_MV.A_COMPARE"), 1);
    EXPECT_EQ(b("DROOP_N_RDY.AND"), 0);
    EXPECT_EQ(b("NOISE_HIGH.B_NAME"), 0);
    h.hold("IFACE_IN_EXT.USE_DROOP.B_NAME", 1);
    wobble(*this, "EXT_CTRL.DROOP.A_SW", 50.0, 51.0, 40);
    EXPECT_EQ(b("DROOP_N_RDY.AND"), 1);
    EXPECT_EQ(b("NOISE_HIGH.B_NAME"), 1);
    EXPECT_EQ(b("OPTI_CAUTION.B_NAME"), 1);
    EXPECT_EQ(b("HI_SPD_MV.A_COMPARE"), 0);
}

// Runs R40 passes until `pin` reads `v`; returns the passes taken (or -1 after `limit`).
int passes_until(Opti& o, const std::string& pin, int v, int limit) {
    for (int k = 1; k <= limit; ++k) {
        o.h.run_passes(R40, 1);
        if (o.b(pin) == v) return k;
    }
    return -1;
}

TEST_F(Opti, SettlingWindowAfterReadyAndAfterASetpointMove) {
    use(kExh);
    h.hold(in.state, 0);   // the exhaust optimiser off until the test makes it ready
    h.set_real(n("SETTLING_TIME.IN"), 2.0f);
    h.run_passes(R160, 2);
    // The setpoint is still from the start: steady after 2 s in 0.04 s steps, then counted.
    EXPECT_GT(passes_until(*this, "SP_STEADY.DELAY", 1, 100), 0);
    h.run_passes(R40, 5);
    EXPECT_GT(h.real(n("ACCUM.OUT_1")), 0.0f);

    h.hold(in.state, 1);
    EXPECT_EQ(passes_until(*this, "SETTLING.B_NAME", 1, 10) > 0, true);
    const int window = passes_until(*this, "SETTLING.B_NAME", 0, 100);
    EXPECT_GE(window, 49);   // the 2 s pulse of the settling time
    EXPECT_LE(window, 51);

    h.hold(in.sp_moving, 1);   // a setpoint move sets it again until still for 2 s
    EXPECT_GT(passes_until(*this, "SETTLING.B_NAME", 1, 10), 0);
    h.hold(in.sp_moving, 0);
    h.run_passes(R40, 4);
    EXPECT_EQ(b("SETTLING.B_NAME"), 1);
    const int again = passes_until(*this, "SETTLING.B_NAME", 0, 100);
    EXPECT_GE(again, 40);
    EXPECT_LE(again, 52);
}

TEST_F(Opti, StatePulseRunsOncePerRiseOfReady) {
    use(kExh);
    h.set_real(n("SETTLING_TIME.IN"), 2.0f);
    h.run_passes(R160, 2);
    h.hold(in.state, 1);
    EXPECT_GT(passes_until(*this, "OPTI_STAT_RDY.ONE_SHOT", 1, 10), 0);
    h.hold(in.state, 2);   // ready drops and returns while the pulse runs
    h.run_passes(R80, 1);
    h.hold(in.state, 1);
    const int end = passes_until(*this, "OPTI_STAT_RDY.ONE_SHOT", 0, 100);
    EXPECT_GT(end, 30);    // the first pulse runs on to its end
    h.run_passes(R40, 20);
    EXPECT_EQ(b("OPTI_STAT_RDY.ONE_SHOT"), 0);   // no second pulse while ready stays 1
}

TEST_F(Opti, NoiseStaysHighAcrossNoisyWindowsAndDropsAtAQuietWindowEnd) {
    h.set_real(n("SETTLING_TIME.IN"), 1.0f);
    h.hold(in.process, 1000.0);
    h.hold(in.proc_allow, 1.0);   // limit 1
    become_ready(*this);
    h.run_passes(R40, 60);        // steady and past the settling window
    // Noisy: the process swings by 2, several windows long.
    int pulses_seen = 0, low_passes = 0;
    for (int k = 0; k < 150; ++k) {
        h.hold(in.process, k % 2 == 0 ? 1002.0 : 1000.0);
        h.run_passes(R40, 1);
        pulses_seen += b("RST_PULSE.B_ACTION");
        if (k >= 10) low_passes += b("NOISE_HIGH.B_NAME") == 0;
    }
    EXPECT_GE(pulses_seen, 3);
    EXPECT_EQ(low_passes, 0);
    pulses_seen = 0;
    // Quiet again: the flag drops in the pass of the next window end, not before.
    h.hold(in.process, 1000.0);
    int dropped = -1;
    for (int k = 1; k <= 80 && dropped < 0; ++k) {
        h.run_passes(R40, 1);
        if (b("RST_PULSE.B_ACTION") == 1) ++pulses_seen;
        if (b("NOISE_HIGH.B_NAME") == 0) {
            dropped = k;
            EXPECT_EQ(b("RST_PULSE.B_ACTION"), 1);
        }
    }
    EXPECT_GT(dropped, 0);
    EXPECT_GE(pulses_seen, 1);   // the window still holding the noise ends without a drop
    EXPECT_LE(pulses_seen, 2);
}

TEST_F(Opti, SettlingTimeZeroGivesOneResetPulseOnly) {
    h.set_real(n("SETTLING_TIME.IN"), 0.0f);
    h.hold(in.process, 500.0);
    h.run_passes(R160, 2);
    become_ready(*this);
    int pulses = 0;
    for (int k = 0; k < 60; ++k) {
        h.run_passes(R40, 1);
        pulses += b("RST_PULSE.B_ACTION");
    }
    EXPECT_EQ(pulses, 0);
    EXPECT_EQ(b("RST.A_COMPARE"), 1);
    // The sample taken stays while the process moves on.
    const float sampled = h.real(n("SPD_SAMP.OUT_1"));
    h.hold(in.process, 600.0);
    h.run_passes(R40, 20);
    EXPECT_EQ(h.real(n("SPD_SAMP.OUT_1")), sampled);
}

// A one-pass reset pulse reaches an R10 instance for the four R10 passes of the next R40
// frame, and an R80 instance only when it falls in the R40 pass just before its release.
TEST(OptiReset, PulseAsTheMovementGroupSeesIt) {
    LogicHarness h;
    const std::string ext = ub(kExt.u) + ".", exh = ub(kExh.u) + ".";
    for (const std::string& u : {ext, exh}) h.set_real(u + "SETTLING_TIME.IN", kSettling);
    h.hold(kExt.process, 100.0);
    h.hold(kExh.process, 100.0);
    h.run_passes(R160, 2);
    h.run_passes(R40, 10);
    const int first = h.ticks();
    std::vector<int> r10_expected, r10_seen;
    int ext_pulses = 0, exh_pulses = 0, r80_seen = 0, r80_expected = 0;
    for (int k = 0; k < 1600; ++k) {
        const bool exh_pulse_left = h.boolean(exh + "RST_PULSE.B_ACTION") == 1;
        h.tick();
        const int t = h.ticks();
        if (h.released(R10) && t >= first + 16 && h.real(ext + "HOLD_RST_HI_SPD.A_SW") == 0.0f) r10_seen.push_back(t);
        if (h.released(R80)) {
            r80_expected += exh_pulse_left;
            r80_seen += h.real(exh + "HOLD_RST_HI_SPD.A_SW") == 0.0f;
        }
        if (h.released(R40)) {
            exh_pulses += h.boolean(exh + "RST_PULSE.B_ACTION");
            if (h.boolean(ext + "RST_PULSE.B_ACTION") == 1 && t >= first + 8)
                for (int d : {8, 10, 12, 14}) r10_expected.push_back(t + d);
        }
    }
    while (!r10_expected.empty() && r10_expected.back() > h.ticks()) r10_expected.pop_back();
    ext_pulses = static_cast<int>(r10_expected.size()) / 4;
    EXPECT_GE(ext_pulses, 5);
    EXPECT_EQ(r10_seen, r10_expected);
    EXPECT_GE(exh_pulses, 5);
    EXPECT_EQ(r80_seen, r80_expected);
    EXPECT_GT(r80_seen, 0);
    EXPECT_LT(r80_seen, exh_pulses);   // the pulses of the other R40 pass are missed
}

TEST(OptiWiring, EveryInstanceFollowsItsController) {
    struct Case {
        const char* parent;
        const char* state;
    };
    const Case cases[] = {
        {"SPD_CTRL.OPTI_STATUS", "SPD_CTRL.SPD_PID.OPTI_STATUS"},
        {"EXT_CTRL.OPTI_STATUS", "EXT_CTRL.EXT_PID.OPTI_STATUS"},
        {"EXH_CTRL.OPTI_STATUS", "EXH_CTRL.EXH_PID.OPTI_STATUS"},
        {"INL_CTRL.OPTI_STATUS", "INL_CTRL.INL_PID.OPTI_STATUS"},
        {"AUX_CTRL.OPTI_INFO", "AUX_CTRL.AUX_PID.OPTI_STATUS"},
    };
    LogicHarness h;
    for (const Case& c : cases) h.hold(c.state, 16);
    h.run_passes(R160, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent);
        const std::string u = ub(c.parent) + ".";
        EXPECT_EQ(h.boolean(u + "OPTI_CMPLT.EQ"), 1);
        EXPECT_EQ(h.text(u + "QPID_STATUS.I_TO_STR"), "Complete - Using New QPID Gains");
        EXPECT_FLOAT_EQ(h.real(u + "SETTLING_TIME.A_NAME"), 30.0f);
    }
    // The speed instance's gains-in-use flag reaches the interface (R80).
    EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.USING_OPTIDYN.B_NAME"), 1);
    h.hold("SPD_CTRL.SPD_PID.OPTI_STATUS", 11);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.USING_OPTIDYN.B_NAME"), 0);
}

TEST(OptiStartUp, NothingLatchesWithQuietInputs) {
    LogicHarness h;
    h.hold("SPD_CTRL.SPD_PID.OPTI_STATUS", 0);   // the speed optimiser off
    h.hold("AUX_CTRL.AUX_PID.OPTI_STATUS", 0);   // and the auxiliary one
    h.hold("EXT_CTRL.EXT_PID.OPTI_STATUS", 0);   // and the extraction one
    h.hold("EXH_CTRL.EXH_PID.OPTI_STATUS", 0);   // and the exhaust and inlet ones
    h.hold("INL_CTRL.INL_PID.OPTI_STATUS", 0);
    h.run_passes(R160, 3);
    for (const char* parent : {"SPD_CTRL.OPTI_STATUS", "EXT_CTRL.OPTI_STATUS", "EXH_CTRL.OPTI_STATUS",
                               "INL_CTRL.OPTI_STATUS", "AUX_CTRL.OPTI_INFO"}) {
        SCOPED_TRACE(parent);
        const std::string u = ub(parent) + ".";
        EXPECT_EQ(h.boolean(u + "OPTI_FLT.LATCH"), 0);
        EXPECT_EQ(h.boolean(u + "NOISE_HIGH.B_NAME"), 0);
        EXPECT_EQ(h.boolean(u + "SETTLING.B_NAME"), 0);
        EXPECT_EQ(h.text(u + "QPID_STATUS.I_TO_STR"), "OFF");
        EXPECT_EQ(h.text(u + "QPID_ALMS.I_TO_STR"), "None");
        EXPECT_EQ(h.text(u + "QPID_FLTS.I_TO_STR"), "None");
    }
}

}  // namespace
