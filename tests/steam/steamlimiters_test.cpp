// The valve limiters and the extraction/admission demand ramp through the real program's
// sheets: the HP limiter's commands, contact latches, entered position and chart, its rates;
// the LP limiter's snap, the step outputs of its chart and the chart's start; the demand ramp's
// targets, tracking and rate reload. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appgen/sheets/EXT_DMD_RAMP.h"
#include "appgen/sheets/HP_LIMTER.h"
#include "appgen/sheets/LP_LIMTER.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R80 = 4, R160 = 5;

// The position ramp step at the given rate in one 80 ms pass.
constexpr float step80(float rate) { return rate * 0.08f; }

// Puts chart `chart` (HPLM or LPLM) in step `step`: the flags the next pass starts from.
void to_step(LogicHarness& h, const std::string& chart, const std::string& step,
             const std::vector<std::string>& steps) {
    for (const std::string& s : steps) h.set_bool(chart + "." + s + "_STEP.SFC_STEP", s == step);
}
const std::vector<std::string> kHpSteps{"A00", "A01", "A02", "A03"};
const std::vector<std::string> kLpSteps{"A00", "A01", "A02", "A02B", "A03", "A04"};

std::string active(LogicHarness& h, const std::string& chart, const std::vector<std::string>& steps) {
    std::string s;
    for (const std::string& k : steps)
        if (h.boolean(chart + "." + k + "_STEP.SFC_STEP") == 1) s += (s.empty() ? "" : "+") + k;
    return s;
}

// Untripped, past power-up, no prewarm, contact commands enabled, the speed chart in none of
// the steps the limiter charts look at; the configured limiter rate 2 %/s.
void quiet(LogicHarness& h) {
    h.hold("IFACE_IN_VLV.ANY_SD.B_NAME", 0);
    h.hold("SHUTDOWNS.ANY_SD.B_NAME", 0);
    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
    h.hold("IFACE_IN_EXT_DMD.PWR_UP_RST.B_NAME", 0);
    h.hold("START.PREWARM_ON.B_NAME", 0);
    h.hold("RMT_LOCAL.DSBL_DI.NOT", 0);
    h.hold("START.PULSE.ONE_SHOT", 0);
    h.hold("START.V1_STRT.ONE_SHOT", 0);
    for (const char* t : {"STRT_SEQ_RST", "STRT_SEQ_TO_IDL1", "STRT_SEQ_AT_IDL1", "STRT_SEQ_CMPL", "STRT_SEQ_OVSPD_RST",
                          "STRT_SEQ_RUN_BK", "SD_SEQ_SD", "SD_SEQ_NORM_SD", "STRT_SEQ_OVSPD"})
        h.hold(std::string("IFACE_IN_VLV.") + t + ".B_NAME", 0);
    h.hold("SPDC.A00_STEP.SFC_STEP", 0);
    h.set_real("CNFG_START.VLV_LIM_RATE.A_NAME", 2.0f);
    h.run_passes(R160, 3);
}

// The 80 ms group sees a 160 ms result from the next 160 ms release on: two 160 ms passes bring
// a chart step set by the test to the limiter ramps.
void settle(LogicHarness& h) { h.run_passes(R160, 2); }

// ---- HP valve limiter ----

// In A00 the limiter is forced closed: raise commands of every source leave it at 0.
TEST(HpLimiter, RaiseInClosedStepLeavesZero) {
    LogicHarness h;
    quiet(h);
    ASSERT_EQ(active(h, "HPLM", kHpSteps), "A00");
    h.hold("BI_MUX.VLV_LMT_OPN_CONT.B_NAME", 1);
    h.hold("MOD_BW.BW_CMD.SEL_7", 1);
    h.run_passes(R80, 10);
    EXPECT_EQ(h.boolean("HP_LIMTER.OPN_LMTR.OR"), 1);
    EXPECT_EQ(h.boolean("HP_LIMTER.RAISE.OR"), 0);
    EXPECT_EQ(h.real("HP_LIMTER.HP_RAMP.RAMP"), 0.0f);
    EXPECT_EQ(active(h, "HPLM", kHpSteps), "A00");
}

// A lower contact pulse latches CLS_LTCH_D, but the ramp moves only while the (debounced)
// contact is held; a raise pulse (seen by the 160 ms group) clears the latch.
TEST(HpLimiter, LowerContactLatchesButMovesOnlyWhileHeld) {
    LogicHarness h;
    quiet(h);
    to_step(h, "HPLM", "A01", kHpSteps);
    settle(h);
    app::HP_LIMTER::HP_RAMP::st::S.set(50.0f);
    h.run_passes(R80, 1);
    ASSERT_EQ(active(h, "HPLM", kHpSteps), "A01");
    ASSERT_EQ(h.real("HP_LIMTER.HP_RAMP.RAMP"), 50.0f);

    h.hold("BI_MUX.VLV_LMT_CLS_CONT.B_NAME", 1);
    h.run_passes(R80, 1);   // the 0.08 s debounce
    EXPECT_EQ(h.boolean("HP_LIMTER.CLS_LTCH_D.B_ACTION"), 0);
    EXPECT_EQ(h.real("HP_LIMTER.HP_RAMP.RAMP"), 50.0f);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("HP_LIMTER.CLS_LTCH_D.B_ACTION"), 1);
    EXPECT_EQ(h.boolean("HP_LIMTER.LOWER.OR"), 1);
    EXPECT_FLOAT_EQ(h.real("HP_LIMTER.HP_RAMP.RAMP"), 50.0f - step80(2.0f));
    h.run_passes(R80, 2);
    const float moved = h.real("HP_LIMTER.HP_RAMP.RAMP");
    EXPECT_FLOAT_EQ(moved, 50.0f - 3 * step80(2.0f));

    h.hold("BI_MUX.VLV_LMT_CLS_CONT.B_NAME", 0);
    h.run_passes(R80, 4);   // debounce off, then the latch alone does nothing
    EXPECT_EQ(h.boolean("HP_LIMTER.CLS_LTCH_D.B_ACTION"), 1);
    EXPECT_EQ(h.boolean("HP_LIMTER.VLV_LMT_CL.AND"), 0);
    const float held = h.real("HP_LIMTER.HP_RAMP.RAMP");
    h.run_passes(R80, 4);
    EXPECT_EQ(h.real("HP_LIMTER.HP_RAMP.RAMP"), held);
    EXPECT_LE(held, moved);

    // A raise pulse: the 160 ms group's pulse resets the lower latch.
    // The 160 ms group sees the raise from its next release on and pulses; the 80 ms group sees
    // the pulse from the release after that.
    h.hold("MOD_BW.BW_CMD.SEL_7", 1);
    h.run_passes(R160, 3);
    h.hold("MOD_BW.BW_CMD.SEL_7", 0);
    EXPECT_EQ(h.boolean("HP_LIMTER.CLS_LTCH_D.B_ACTION"), 0);
}

// Any shutdown closes the limiter within one pass, unless prewarm is on (then prewarm raises it).
TEST(HpLimiter, ShutdownClosesAtOnceUnlessPrewarm) {
    struct Case {
        bool prewarm;
        float after;
    };
    for (const Case c : {Case{false, 0.0f}, Case{true, 50.0f + step80(2.0f)}}) {
        SCOPED_TRACE(c.prewarm);
        LogicHarness h;
        quiet(h);
        h.hold("START.PREWARM_ON.B_NAME", c.prewarm);
        to_step(h, "HPLM", "A01", kHpSteps);
        settle(h);
        app::HP_LIMTER::HP_RAMP::st::S.set(50.0f);
        h.hold("IFACE_IN_VLV.ANY_SD.B_NAME", 1);
        h.run_passes(R80, 1);
        EXPECT_FLOAT_EQ(h.real("HP_LIMTER.HP_RAMP.RAMP"), c.after);
        EXPECT_EQ(h.boolean("HP_LIMTER.GOTO_SD.AND"), c.prewarm ? 0 : 1);
    }
}

// The entered position: 0 and the maximum are valid and start a go-to that runs at the entered
// rate to the position and ends there; outside them INVALID_SP is set, no go-to starts, and the
// entry is replaced by the last accepted position after LIMITED.DLY_TIME (3 s).
TEST(HpLimiter, EnteredPositionValidityGoToAndReplacement) {
    struct Case {
        float entered;
        bool valid;
    };
    for (const Case c : {Case{10.0f, true}, Case{0.0f, true}, Case{10.01f, false}, Case{-0.01f, false}}) {
        SCOPED_TRACE(c.entered);
        LogicHarness h;
        quiet(h);
        h.set_real("IFACE_IN_VLV.VLV_LIM_MAX.IN", 10.0f);
        h.hold("IFACE_IN_VLV.TUNED_OK.B_NAME", 0);
        to_step(h, "HPLM", "A01", kHpSteps);
        settle(h);
        app::HP_LIMTER::HP_RAMP::st::S.set(4.0f);
        ASSERT_EQ(h.real("HP_LIMTER.MAX_DMD.A_SW"), 10.0f);
        h.set_real("HP_LIMTER.ENTR_HP_LIM_SP.TUNE", c.entered);
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean("HP_LIMTER.INVALID_SP.OR"), c.valid ? 0 : 1);
        h.hold("IFACE_IN_VLV.TUNED_OK.B_NAME", 1);   // entering permitted: reaches the 80 ms group
        int to_latch = 0;
        while (h.boolean("HP_LIMTER.H_SER_LAT.LATCH_R") == 0 && to_latch < 6) {
            h.run_passes(R80, 1);
            ++to_latch;
        }
        EXPECT_EQ(h.boolean("HP_LIMTER.H_SER_LAT.LATCH_R"), c.valid ? 1 : 0);
        if (c.valid) {
            // 6 % at 2 %/s: 0.16 per pass, 38 passes; the latch drops one pass after arrival.
            int passes = 0;
            while (h.boolean("HP_LIMTER.H_SER_LAT.LATCH_R") == 1 && passes < 100) {
                h.run_passes(R80, 1);
                ++passes;
            }
            EXPECT_EQ(h.real("HP_LIMTER.HP_RAMP.RAMP"), c.entered);
            EXPECT_EQ(h.boolean("HP_LIMTER.HP_RAMP.P_LIM_4"), 1);
            EXPECT_GE(passes, 23);
            EXPECT_LE(passes, 40);
        } else {
            EXPECT_EQ(h.boolean("IFACE_OUT_VLV.INVALID_SP.B_NAME"), 1);
            h.run_passes(R80, 30);   // 37 passes since the entry
            EXPECT_EQ(h.boolean("HP_LIMTER.INVALID_SP.OR"), 1);
            h.run_passes(R80, 6);
            EXPECT_EQ(h.boolean("HP_LIMTER.INVALID_SP.OR"), 0);
            // No go-to has been accepted yet: the last accepted position is the start value 0.
            EXPECT_EQ(h.real("HP_LIMTER.ENTR_HP_LIM_SP.TUNE"), 0.0f);
            EXPECT_EQ(h.real("HP_LIMTER.ENTR_HP_LIM_SP_A_SW.A_SW"), 0.0f);
        }
    }
}

// The track rate is the larger of the entered rate and the configured rate + 1, within 5 .. 200.
TEST(HpLimiter, TrackRate) {
    struct Case {
        float entered, slow, track;
    };
    for (const Case c : {Case{2.0f, 10.0f, 11.0f}, Case{0.099f, 2.0f, 5.0f}, Case{50.0f, 2.0f, 50.0f}}) {
        SCOPED_TRACE(c.entered);
        LogicHarness h;
        quiet(h);
        h.set_real("HP_LIMTER.ENTRD_RATE.TUNE", c.entered);
        h.hold("CNFG_START.VLV_LIM_RATE.A_NAME", c.slow);   // the configuration copy would restore 2
        h.run_passes(R160, 1);
        EXPECT_FLOAT_EQ(h.real("HP_LIMTER.TRACK_RATE.HSS_BUS"), c.track);
    }
}

// Chart moves, each seen after one 160 ms pass.
TEST(HpLimiterChart, Transitions) {
    struct Case {
        const char* name;
        const char* from;
        std::vector<std::pair<std::string, double>> in;
        const char* to;
        int passes = 1;   // 160 ms passes until the move
    };
    const std::vector<Case> cases{
        {"start pulse, not semi-automatic", "A00", {{"START.PULSE.ONE_SHOT", 1}}, "A02"},
        {"start pulse, semi-automatic", "A00", {{"START.PULSE.ONE_SHOT", 1}, {"START.SEMI_AUTO.AND", 1}}, "A01"},
        {"shutdown in operator control", "A01", {{"IFACE_IN_VLV.ANY_SD.B_NAME", 1}}, "A00"},
        {"normal shutdown", "A01", {{"IFACE_IN_VLV.SD_SEQ_NORM_SD.B_NAME", 1}}, "A03"},
        {"raise in automatic open", "A02", {{"MOD_BW.BW_CMD.SEL_7", 1}}, "A01"},
        {"at the maximum (seen one pass late)", "A02", {{"HP_LIMTER.RAMP_LAG.LAG", 101}}, "A01", 2},
        {"at the maximum, held", "A02", {{"HP_LIMTER.RAMP_LAG.LAG", 101}, {"HPLM.A02_C5.RST_1", 1}}, "A02", 4},
        {"speed chart reset in shutdown", "A03",
         {{"IFACE_IN_VLV.STRT_SEQ_RST.B_NAME", 1}, {"IFACE_IN_VLV.SD_SEQ_NORM_SD.B_NAME", 1}}, "A00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogicHarness h;
        quiet(h);
        h.hold("IFACE_IN_VLV.SD_SEQ_NORM_SD.B_NAME", std::string(c.from) == "A03");   // A03 stays
        to_step(h, "HPLM", c.from, kHpSteps);
        h.run_passes(R160, 2);
        ASSERT_EQ(active(h, "HPLM", kHpSteps), c.from);
        for (const auto& [n, v] : c.in) h.hold(n, v);
        if (c.passes > 1) {
            h.run_passes(R160, c.passes - 1);
            EXPECT_EQ(active(h, "HPLM", kHpSteps), c.from);
        }
        h.run_passes(R160, 1);
        EXPECT_EQ(active(h, "HPLM", kHpSteps), c.to);
    }
}

// The sequence text follows the step.
TEST(HpLimiterChart, SequenceText) {
    LogicHarness h;
    quiet(h);
    h.hold("IFACE_IN_VLV.SD_SEQ_NORM_SD.B_NAME", 1);
    for (const auto& [step, text] : std::vector<std::pair<std::string, std::string>>{
             {"A00", "OFF"}, {"A01", "Manual Stroke"}, {"A03", "Normal SD"}}) {
        to_step(h, "HPLM", step, kHpSteps);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.text("IFACE_OUT_VLV.V1_LIMITER_SEQ.B_TO_STR"), text) << step;
    }
}

// ---- LP valve limiter ----

// The snap position: the LP shutdown demand less the 2 % margin, not below the LP minimum.
TEST(LpLimiter, SnapPosition) {
    struct Case {
        float sd_lss, lim_min, snap;
    };
    for (const Case c : {Case{30.0f, 5.0f, 28.0f}, Case{4.0f, 5.0f, 5.0f}}) {
        SCOPED_TRACE(c.sd_lss);
        LogicHarness h;
        h.hold("IFACE_OUT_VLV.LP_SD_LSS.A_NAME", c.sd_lss);
        h.hold("IFACE_IN_VLV.LP_LIM_MIN.A_NAME", c.lim_min);
        h.run_passes(R160, 2);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.real("LP_LIMTER.LP_SNAP_POS_LIM.A_MAX"), c.snap);
    }
}

// Loss of speed control with extraction only: the limiter is at the snap position after one
// 80 ms pass and the snap value is held for the cause plus one pass (0.08 s).
TEST(LpLimiter, SpeedLostSnapsWithinOnePassAndHoldsCausePlusOnePass) {
    LogicHarness h;
    quiet(h);
    h.hold("IFACE_OUT_VLV.LP_SD_LSS.A_NAME", 30.0);
    h.hold("IFACE_IN_VLV.LP_LIM_MIN.A_NAME", 5.0);
    h.hold("IFACE_IN_VLV.LP_LIM_MAX.A_NAME", 100.0);
    to_step(h, "LPLM", "A01", kLpSteps);
    h.run_passes(R160, 2);
    app::LP_LIMTER::LP_RAMP::st::S.set(80.0f);
    h.run_passes(R80, 1);
    ASSERT_EQ(h.real("LP_LIMTER.LP_RAMP.RAMP"), 80.0f);

    h.hold("LP_LIMTER.SPD_LOST.AND", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.real("LP_LIMTER.LP_RAMP.RAMP"), 28.0f);
    EXPECT_EQ(h.real("LP_LIMTER.MIN_POS.A_SW"), 28.0f);
    h.run_passes(R80, 3);
    EXPECT_EQ(h.real("LP_LIMTER.LP_RAMP.RAMP"), 28.0f);
    h.hold("LP_LIMTER.SPD_LOST.AND", 0);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("LP_LIMTER.HOLD_SNAP_VAL.DELAY"), 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("LP_LIMTER.HOLD_SNAP_VAL.DELAY"), 0);
    EXPECT_EQ(h.real("LP_LIMTER.LP_RAMP.RAMP"), 28.0f);
}

// What the steps A02B and A03 ask of the limiter: A02B raises with an admission map in use and
// lowers without; A03 lowers without an admission map (full decoupling on an admission
// turbine) and raises otherwise.
TEST(LpLimiter, EnableStrokeAndShutdownDirectionFollowTheAdmissionMap) {
    struct Case {
        const char* step;
        bool adm_turb, f_decup;
        int raise, lower;
    };
    for (const Case c : {Case{"A02B", true, false, 1, 0}, Case{"A02B", false, false, 0, 1}, Case{"A03", true, true, 0, 1},
                         Case{"A03", true, false, 1, 0}}) {
        SCOPED_TRACE(std::string(c.step) + (c.adm_turb ? " adm" : "") + (c.f_decup ? " decup" : ""));
        LogicHarness h;
        quiet(h);
        h.hold("IFACE_IN_VLV.SD_SEQ_NORM_SD.B_NAME", std::string(c.step) == "A03");
        h.hold("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", c.adm_turb);
        h.hold("IFACE_OUT_EXT_DMD.F_DECUP_MODE.B_NAME", c.f_decup);
        // The enable stroke not yet ended: the ramp short of the end it moves to and the ratio
        // limiter still on (either ends step A02B).
        h.hold("LPLM.LP_RAMP_P_LIM_SW.B_SW", 0);
        h.hold("LPLM.RATIO_LIM_OFF_AND.AND", 0);
        to_step(h, "LPLM", c.step, kLpSteps);
        h.run_passes(R160, 1);
        h.run_passes(R80, 2);
        ASSERT_EQ(active(h, "LPLM", kLpSteps), c.step);
        EXPECT_EQ(h.boolean("IFACE_OUT_VLV.NO_ADM_MAP.B_NAME"), c.adm_turb && c.f_decup);
        EXPECT_EQ(h.boolean("LP_LIMTER.RAISE.OR"), c.raise);
        EXPECT_EQ(h.boolean("LP_LIMTER.LOWER.OR"), c.lower);
    }
}

// The speed chart entering its first step starts the automatic start stroke one 160 ms pass
// later, unless the limiter is held at 0 at reset.
TEST(LpLimiterChart, SpeedChartResetStartsTheStartStroke) {
    for (const bool held_at_0 : {false, true}) {
        SCOPED_TRACE(held_at_0);
        LogicHarness h;
        quiet(h);
        h.hold("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", held_at_0);
        h.hold("IFACE_OUT_EXT_DMD.F_DECUP_MODE.B_NAME", held_at_0);
        h.hold("IFACE_OUT_EXT_DMD.NOT_F_DECUP.NOT", 1);   // no enable stroke from A00
        h.run_passes(R160, 2);
        ASSERT_EQ(active(h, "LPLM", kLpSteps), "A00");
        h.hold("SPDC.A00_STEP.SFC_STEP", 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(active(h, "LPLM", kLpSteps), held_at_0 ? "A00" : "A02");
        EXPECT_EQ(h.text("IFACE_OUT_VLV.V2_LIMITER_SEQ.B_TO_STR"), "OFF");
        h.run_passes(R160, 1);
        EXPECT_EQ(h.text("IFACE_OUT_VLV.V2_LIMITER_SEQ.B_TO_STR"), held_at_0 ? "OFF" : "Automatic Start Stroke");
    }
}

// The on-ratio flag as the chart signals see it drops 0.5 s after the ratio limiter leaves its
// on-ratio state, at once when a load rejection is forced.
TEST(LpLimiterChart, ForcedLoadRejectionDropsOnRatioAtOnce) {
    struct Case {
        bool forced;
        int passes_on;   // 10 ms passes the flag stays after the drop
    };
    for (const Case c : {Case{true, 0}, Case{false, 50}}) {
        SCOPED_TRACE(c.forced);
        LogicHarness h;
        h.hold("IFACE_OUT_RATIO.ON_RATIO.B_NAME", 1);
        h.hold("LOAD_REJECT.FORCE.LATCH_R", c.forced);
        h.run_passes(R10, 5);
        ASSERT_EQ(h.boolean("LPLM.ON_RATIO_DLY.DELAY"), 1);
        h.hold("IFACE_OUT_RATIO.ON_RATIO.B_NAME", 0);
        int on = 0;
        for (int k = 0; k < 80; ++k) {
            h.run_passes(R10, 1);
            if (h.boolean("LPLM.ON_RATIO_DLY.DELAY") == 0) break;
            ++on;
        }
        if (c.forced) EXPECT_EQ(on, 0);
        else EXPECT_NEAR(on, c.passes_on, 1);
    }
}

// ---- extraction/admission demand ramp ----

// The demand function configured, limits 0 .. 100, rate 5 %/s, nothing selected.
void demand_setup(LogicHarness& h) {
    quiet(h);
    h.hold("CNFG_EXT_DMD.USE_EXT_DMD.B_NAME", 1);
    h.hold("CNFG_EXT_DMD.MIN_DMD_SETPT.A_NAME", 0.0);
    h.hold("CNFG_EXT_DMD.MAX_DMD_SETPT.A_NAME", 100.0);
    h.hold("CNFG_EXT_DMD.DMD_RATE.A_NAME", 5.0);
    h.hold("IFACE_IN_EXT_DMD.ANY_SD.B_NAME", 0);
    h.hold("EXT_ACTIVE.EXT_EN_N_FLD.AND", 0);
    h.hold("RATIO_LIM.ALT_MODE_ACT_Z.ZMINUS1_B", 0);
    h.hold("EXT_DMD_ACTIVE.FULL_DECUP_ON.AND", 0);
    h.hold("IFACE_OUT_EXT_DMD.RMT_DMD_ACTIVE.B_NAME", 0);
    h.hold("EXT_DMD_ENTRD.GOTO_M1_SP.LATCH_R", 0);
    h.hold("EXT_DMD_ENTRD.H_SER_LAT.LATCH_R", 0);
    h.hold("EXT_DMD_R_L.AND_RAISE.AND", 0);
    h.hold("EXT_DMD_R_L.AND_LOWER.AND", 0);
    h.hold("EXT_DMD_R_L.DI_EXT_LDL.DELAY", 0);
    h.hold("EXT_DMD_R_L.PNL_MD_RDL.DELAY", 0);
    h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0);
    h.hold("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", 0);
    h.run_passes(R160, 2);
    app::EXT_DMD_RAMP::DEMAND::st::S.set(50.0f);
    h.run_passes(R10, 1);
}

// Targets by the first true select: a shutdown wins (0 at the demand rate); raise and lower
// together lower (select 5, the minimum); raise alone goes to the maximum.
TEST(DemandRamp, TargetSelection) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, double>> in;
        int pos;
        float after;   // after one 10 ms pass from 50
    };
    const std::vector<Case> cases{
        {"nothing", {}, 0, 50.0f},
        {"shutdown", {{"IFACE_IN_EXT_DMD.ANY_SD.B_NAME", 1}, {"EXT_DMD_R_L.AND_RAISE.AND", 1}}, 1, 49.95f},
        {"raise and lower", {{"EXT_DMD_R_L.AND_RAISE.AND", 1}, {"EXT_DMD_R_L.AND_LOWER.AND", 1}}, 5, 49.95f},
        {"raise", {{"EXT_DMD_R_L.AND_RAISE.AND", 1}}, 6, 50.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogicHarness h;
        demand_setup(h);
        for (const auto& [n, v] : c.in) h.hold(n, v);
        h.run_passes(R80, 2);   // the lower/initial select: formed in the 80 ms group, seen a pass later
        app::EXT_DMD_RAMP::DEMAND::st::S.set(50.0f);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.integer("EXT_DMD_RAMP.DEMAND.POS_SEL"), c.pos);
        EXPECT_NEAR(h.real("EXT_DMD_RAMP.DEMAND.RAMP"), c.after, 1e-4);
        EXPECT_EQ(h.real("IFACE_OUT_EXT_DMD.DMD_SP.A_NAME"), h.real("EXT_DMD_RAMP.DEMAND.RAMP"));
    }
}

// While the extraction PID is in control and the demand out of control, the demand equals the
// PID output clamped to the demand limits one pass after it changed.
TEST(DemandRamp, TracksTheClampedPidOutputInOnePass) {
    LogicHarness h;
    demand_setup(h);
    h.hold("CNFG_EXT_DMD.MAX_DMD_SETPT.A_NAME", 60.0);
    h.hold("EXT_ACTIVE.EXT_EN_N_FLD.AND", 1);
    h.hold("EXT_DMD_ACTIVE.DMD_NOT_ACTIVE.NOT", 1);
    h.hold("IFACE_IN_EXT_DMD.EXT_ADM_NO_FLT.NOT", 1);
    h.hold("EXT_DMD_ACTIVE.NOT_F_DECUP.NOT", 1);
    h.hold("IFACE_OUT_RATIO.EXTRACTION_ONLY.B_NAME", 1);
    h.hold("EXT_CTRL.EXT_MINLIM.A_MAX", 30.0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("EXT_DMD_RAMP.RMP_TRACK_OR.OR"), 1);
    for (const auto& [pid, dmd] : std::vector<std::pair<float, float>>{{70.0f, 60.0f}, {12.5f, 12.5f}, {-3.0f, 0.0f}}) {
        h.hold("EXT_CTRL.EXT_MINLIM.A_MAX", pid);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.real("EXT_DMD_RAMP.DEMAND.RAMP"), dmd) << pid;
        EXPECT_EQ(h.integer("EXT_DMD_RAMP.DEMAND.POS_SEL"), 2);
    }
}

// At power-up the entered and fast rates are reloaded from the demand rate (the fast one times
// its factor, at most 5000) unless HOLD_CHANGES keeps the saved values.
TEST(DemandRamp, RatesReloadAtPowerUpUnlessHeld) {
    struct Case {
        bool hold;
        float dmd_rate, entr, fst;
    };
    for (const Case c : {Case{true, 4.0f, 2.5f, 10.0f}, Case{false, 4.0f, 4.0f, 12.0f}, Case{false, 2000.0f, 1000.0f, 5000.0f}}) {
        SCOPED_TRACE(c.dmd_rate);
        LogicHarness h;
        demand_setup(h);
        h.set_bool("IFACE_IN_EXT_DMD.HOLD_CHANGES.IN", c.hold);
        h.hold("CNFG_EXT_DMD.DMD_RATE.A_NAME", c.dmd_rate);
        h.run_passes(R160, 2);
        h.hold("IFACE_IN_EXT_DMD.PWR_UP_RST.B_NAME", 1);
        h.run_passes(R160, 1);
        h.hold("IFACE_IN_EXT_DMD.PWR_UP_RST.B_NAME", 0);
        h.run_passes(R160, 1);
        EXPECT_FLOAT_EQ(h.real("EXT_DMD_RAMP.ENTR_RATE.SAMP_TUNE"), c.entr);
        EXPECT_FLOAT_EQ(h.real("EXT_DMD_RAMP.FST_RATE.SAMP_TUNE"), c.fst);
    }
}

}  // namespace
