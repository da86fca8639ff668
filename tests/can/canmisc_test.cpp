// Small pieces of other features computed in the CAN subsystem's chunks, on the real application
// through the logic harness: the 80 ms pulses, flags and switches of load sharing, the LP valve
// limiter and the start messages; the configuration copies (160 ms); the exhaust optimiser's
// texts and flags; the relay words of the fault-tolerant relays 9 to 12; the 80 ms unit-delay
// slots; the slot-6 actuator texts and flags (20 ms). Inputs held by name, outputs read after
// the passes the rules give, pass counts in single precision.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "app/frame/frame.h"
#include "tests/framework/harness/logic_harness.h"

// The storage behind the unit delays, declared here by hand without a size. The delay test at the
// end indexes it by slot number, so a wrong slot is not caught by a bound, and the element types
// must match the definitions because the linker does not compare them.
extern float _zblock[];
extern int32_t _zblockb[];

namespace {

// Group numbers as run_passes takes them, each step doubling the period: 2 is 20 ms, 4 is 80 ms, 5
// is 160 ms. A wait given in R160 passes therefore spans twice as many R80 passes.
constexpr int kR20 = 2, kR80 = 4, kR160 = 5;

// Passes of group g until `name` reads 1 (limit `max_passes`; -1 when it never does).
int passes_until_set(LogicHarness& h, int g, const std::string& name, int max_passes) {
    // The pass runs before the read, so the smallest result is 1, even for a flag that was already
    // on. A caller that measures a delay must therefore bring the flag to 0 first.
    for (int n = 1; n <= max_passes; ++n) {
        h.run_passes(g, 1);
        if (h.boolean(name) == 1) return n;
    }
    // No expected pass count is negative, so a flag that stays off fails the caller's comparison
    // instead of looking like a delay of max_passes.
    return -1;
}

// ---- 80 ms pulses, flags and switches ----

struct Pulses : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so each starts with its own harness and the
    // holds of the constructor below.
    LogicHarness h;
    Pulses() {
        // No reset of the extraction-off action, nothing switched off, no limiter command.
        for (const char* n : {"LPLM.ON_RATIO_DLY.DELAY", "IFACE_OUT_EXT.EXT_ENABLED.B_NAME",
                              "IFACE_OUT_EXT_DMD.DMD_ENABLED.B_NAME", "EXT_ENBL.OR_DISABLE.OR",
                              "EXT_DMD_ENBL.OR_DISABLE.OR", "EXT_DMD_RAMP.P_RESETTING_NOT.NOT",
                              "LP_LIMTER.LOWER.OR", "LP_LIMTER.RAISE.OR", "IFACE_IN_VLV.ANY_SD.B_NAME",
                              "IFACE_IN_VLV.CSD_ENABLED.B_NAME", "LP_LIMTER.INVALID_SP.OR"})
            h.hold(n, 0);
        // Six passes are 0.48 s, or three periods of the 160 ms group. That is shorter than the
        // 7-pass and 38-pass pulses tested below, so a test that needs those idle has to wait for
        // them itself.
        h.run_passes(kR80, 6);
    }
};

// A held trigger gives one pulse of the rule's length; the next needs a fall and a rise.
TEST_F(Pulses, OneShotsGiveOnePulsePerRisingEdge) {
    struct Case {
        const char *trigger, *out;
        int on_level;   // the trigger level that starts the pulse (0: on its fall)
        int passes;     // 0.25 s and 0.32 s: 4 passes of 0.08 s; 0.48 s: 7; 3 s: 38
    };
    // Pass counts come from rounding up to whole passes: 0.25 s takes 4 because three give only
    // 0.24 s, and 3 s takes 38 because 37 give only 2.96 s. The load-share and ratio triggers each
    // appear twice, once for the pulse on the rise and once for the pulse on the fall. The three
    // LPLM.EXT_OFF_OS rows reach one output from different triggers.
    const Case cases[] = {
        {"LOAD_SHARE.LS_CTRL.AND", "LOAD_SHARE.LS_PLS.ONE_SHOT", 1, 4},
        {"LOAD_SHARE.LS_CTRL.AND", "LOAD_SHARE.N_LS_PLS.ONE_SHOT", 0, 4},
        {"RATIO_ENBL.ENBL_RATIO.AND", "LPLM.ON_RATIO.ONE_SHOT", 1, 4},
        {"RATIO_ENBL.ENBL_RATIO.AND", "LPLM.DIS_ADM_FULLD.ONE_SHOT", 0, 4},
        {"EXT_ENBL.OR_DISABLE.OR", "LPLM.EXT_OFF_OS.ONE_SHOT", 1, 7},
        {"EXT_DMD_ENBL.OR_DISABLE.OR", "LPLM.EXT_OFF_OS.ONE_SHOT", 1, 7},
        {"EXT_DMD_RAMP.P_RESETTING_NOT.NOT", "LPLM.P_RST_OS.ONE_SHOT", 1, 7},
        {"IDLE_RATE.IDLE_PLS.OR", "MESSAGE_START.SH_OFFCMD.ONE_SHOT", 1, 38},
        {"IDLE_RATE.RATED_PLS.OR", "MESSAGE_START.SH_ONCMD.ONE_SHOT", 1, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        // The resting level is the opposite of the starting one: a row with on_level 0 rests at 1,
        // and its pulse begins when the trigger drops.
        h.hold(c.trigger, 1 - c.on_level);
        // 50 passes are 4 s, longer than the longest pulse here (38 passes), so a pulse set off by
        // taking up the resting level has ended before the count begins.
        h.run_passes(kR80, 50);
        ASSERT_EQ(h.boolean(c.out), 0);
        // The second round shows that the return to the resting level has armed the trigger again.
        for (int edge = 0; edge < 2; ++edge) {
            h.hold(c.trigger, c.on_level);
            int on = 0, runs = 0, prev = 0;
            // The window runs ten passes beyond the pulse with the trigger still held, 14 for a
            // 4-pass pulse, so a pulse that restarted by itself would be counted.
            for (int n = 0; n < c.passes + 10; ++n) {
                h.run_passes(kR80, 1);
                const int v = h.boolean(c.out);
                on += v;
                // Counts the starts. A pulse broken by a gap could still add up to the right
                // number of passes, but it would give two runs.
                if (v == 1 && prev == 0) ++runs;
                prev = v;
            }
            EXPECT_EQ(on, c.passes);
            EXPECT_EQ(runs, 1);
            h.hold(c.trigger, 1 - c.on_level);
            h.run_passes(kR80, 1);
        }
        // This changes something only for the rows that start on a fall, since they rest at 1. It
        // lets the next row begin with the trigger low; a pulse this drop starts ends within that
        // row's 50 settling passes.
        h.hold(c.trigger, 0);
    }
    // An idle start-message pulse shows its whole time left.
    EXPECT_EQ(h.integer("MESSAGE_START.SH_OFFCMD.R_TIME"), 3);
    EXPECT_EQ(h.integer("MESSAGE_START.SH_ONCMD.R_TIME"), 3);
}

// Stored on the extraction-off pulse, on for 7 passes (seven single-precision sums of 0.08 reach
// 0.48 only at the 7th), cleared at once by a reset input.
TEST_F(Pulses, ExtractionOffActionIsStoredAndTimeLimited) {
    const char* reset[] = {"LPLM.ON_RATIO_DLY.DELAY", "IFACE_OUT_EXT.EXT_ENABLED.B_NAME",
                           "IFACE_OUT_EXT_DMD.DMD_ENABLED.B_NAME"};
    // Held reset for longer than a pulse: nothing stored afterwards (the power-up pulse of the
    // disabled extraction has stored it).
    auto clear_with = [&](const char* r) {
        // Ten passes outlast the 7-pass trigger pulse, so no pulse is left to store the action
        // again once the reset goes. No pass runs after the release: the caller's next pass is the
        // first without the reset, and a trigger raised in between is seen in that same pass.
        h.hold(r, 1);
        h.run_passes(kR80, 10);
        h.hold(r, 0);
    };
    clear_with(reset[0]);
    h.run_passes(kR80, 1);
    EXPECT_EQ(h.boolean("LPLM.EXT_OFF_B_ACTION.B_ACTION"), 0);
    h.hold("EXT_ENBL.OR_DISABLE.OR", 1);
    int on = 0;
    for (int n = 0; n < 15; ++n) {
        h.run_passes(kR80, 1);
        if (h.boolean("LPLM.EXT_OFF_B_ACTION.B_ACTION") == 1) {
            // on counts the earlier passes with the action set and n counts all earlier passes, so
            // they agree only if the action came on in the first pass (0 and 0) and has had no gap
            // since.
            EXPECT_EQ(on, n) << "one run of passes";
            ++on;
        }
    }
    EXPECT_EQ(on, 7);
    EXPECT_EQ(h.integer("LPLM.EXT_OFF_B_ACTION.ACT_OUT"), 8);
    EXPECT_FLOAT_EQ(h.real("LPLM.EXT_OFF_B_ACTION.R_TIME"), 0.0f);
    // Timed out and still stored: a new pulse gives nothing until a reset.
    h.hold("EXT_ENBL.OR_DISABLE.OR", 0);
    // One pass with both triggers low, so that raising the other trigger next is a new edge and
    // not a continuation of the first.
    h.run_passes(kR80, 1);
    h.hold("EXT_DMD_RAMP.P_RESETTING_NOT.NOT", 1);
    h.run_passes(kR80, 2);
    EXPECT_EQ(h.boolean("LPLM.EXT_OFF_B_ACTION.B_ACTION"), 0);
    // Dropped before the loop so that the ten passes in clear_with see the trigger low; raising it
    // again in each round is then a fresh edge.
    h.hold("EXT_DMD_RAMP.P_RESETTING_NOT.NOT", 0);
    for (const char* r : reset) {
        SCOPED_TRACE(r);
        clear_with(r);
        h.hold("EXT_DMD_RAMP.P_RESETTING_NOT.NOT", 1);   // the other trigger
        // Two passes of 0.08 s give the 0.16 s of elapsed time expected below and leave the action
        // well inside its seven passes.
        h.run_passes(kR80, 2);
        ASSERT_EQ(h.boolean("LPLM.EXT_OFF_B_ACTION.B_ACTION"), 1);
        EXPECT_FLOAT_EQ(h.real("LPLM.EXT_OFF_B_ACTION.E_TIME"), 0.16f);
        h.hold(r, 1);
        // This is the third pass of a 7-pass action, so running out of time cannot explain the 0.
        // The reset input alone ends it, and the elapsed time goes back to 0 with it.
        h.run_passes(kR80, 1);
        EXPECT_EQ(h.boolean("LPLM.EXT_OFF_B_ACTION.B_ACTION"), 0);
        EXPECT_FLOAT_EQ(h.real("LPLM.EXT_OFF_B_ACTION.E_TIME"), 0.0f);
        h.hold("EXT_DMD_RAMP.P_RESETTING_NOT.NOT", 0);
        h.hold(r, 0);
    }
}

TEST_F(Pulses, AdmissionMapSwitchesAndRatioLimiterCommand) {
    struct Case {
        int any_adm, no_adm, adm_used, p_lim_1, p_lim_3, ratio_lim_active;
        int p_lim_sw, ratio_lim_off_and;
    };
    // The limit switch passes p_lim_1 while any_adm is 0 and p_lim_3 while it is 1: rows 1 and 2
    // differ only in any_adm and give 1 and 0. The last two rows show that ratio_lim_off_and needs
    // adm_used on and ratio_lim_active off. no_adm stays 0 in the table; its effect is tested with
    // the command below.
    const Case cases[] = {
        {0, 0, 0, 1, 0, 0, 1, 0}, {1, 0, 0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 1, 0},
        {0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        h.hold("IFACE_OUT_VLV.ANY_ADM_MAP_USED.AND", c.any_adm);
        h.hold("IFACE_OUT_VLV.NO_ADM_MAP.B_NAME", c.no_adm);
        h.hold("IFACE_OUT_VLV.ADM_MAP_USED.NOT", c.adm_used);
        h.hold("LP_LIMTER.LP_RAMP.P_LIM_1", c.p_lim_1);
        h.hold("LP_LIMTER.LP_RAMP.P_LIM_3", c.p_lim_3);
        h.hold("IFACE_IN_VLV.RATIO_LIM_ACTIVE.B_NAME", c.ratio_lim_active);
        h.run_passes(kR160, 2);   // the map flags are 160 ms values
        EXPECT_EQ(h.boolean("LPLM.LP_RAMP_P_LIM_SW.B_SW"), c.p_lim_sw);
        EXPECT_EQ(h.boolean("LPLM.RATIO_LIM_OFF_AND.AND"), c.ratio_lim_off_and);
    }
    // The command: the ratio-on pulse with the ratio limiter active and mode 0 enabled, or, with
    // no admission map, the ratio-off pulse.
    h.hold("IFACE_IN_VLV.RATIO_LIM_ACTIVE.B_NAME", 1);
    h.hold("LPLM.MODE_0_ENABLED.DELAY", 1);
    h.hold("RATIO_ENBL.ENBL_RATIO.AND", 0);
    h.hold("IFACE_OUT_VLV.NO_ADM_MAP.B_NAME", 0);
    // The ratio trigger is low and the slower copies have settled before the rise, so the command
    // seen next can come only from the ratio-on pulse.
    h.run_passes(kR160, 2);
    h.hold("RATIO_ENBL.ENBL_RATIO.AND", 1);
    h.run_passes(kR80, 1);
    EXPECT_EQ(h.boolean("LPLM.RATIO_LIM_ACT_CMD.B_SW"), 1);
    h.run_passes(kR80, 4);
    EXPECT_EQ(h.boolean("LPLM.RATIO_LIM_ACT_CMD.B_SW"), 0);   // the pulse is over
    h.hold("RATIO_ENBL.ENBL_RATIO.AND", 0);
    h.run_passes(kR80, 1);
    // With mode 0 off the same rise still starts the ratio-on pulse, but the command must stay 0.
    // The fall just before it also starts the ratio-off pulse, which does not count while
    // NO_ADM_MAP is 0.
    h.hold("LPLM.MODE_0_ENABLED.DELAY", 0);
    h.hold("RATIO_ENBL.ENBL_RATIO.AND", 1);
    h.run_passes(kR80, 1);
    EXPECT_EQ(h.boolean("LPLM.RATIO_LIM_ACT_CMD.B_SW"), 0);
    // Lets the 4-pass ratio-on pulse run out before the other branch is chosen, so that it cannot
    // be taken for the ratio-off pulse.
    h.run_passes(kR80, 5);
    h.hold("IFACE_OUT_VLV.NO_ADM_MAP.B_NAME", 1);
    h.run_passes(kR160, 2);
    // Mode 0 is still off here, so the command that follows also shows that the branch without an
    // admission map does not depend on it.
    h.hold("RATIO_ENBL.ENBL_RATIO.AND", 0);
    h.run_passes(kR80, 1);
    EXPECT_EQ(h.boolean("LPLM.RATIO_LIM_ACT_CMD.B_SW"), 1);
    h.run_passes(kR80, 4);
    EXPECT_EQ(h.boolean("LPLM.RATIO_LIM_ACT_CMD.B_SW"), 0);
}

TEST_F(Pulses, EnteredPositionDisabledByAnyCause) {
    const char* causes[] = {"LPLM.R_L.OR",        "IFACE_IN_VLV.ANY_SD.B_NAME", "IFACE_IN_VLV.CSD_ENABLED.B_NAME",
                            "LP_LIMTER.EXT_ADM_PV_FLD.B_NAME", "LP_LIMTER.LOWER.OR", "LP_LIMTER.RAISE.OR"};
    h.hold("LP_LIMTER.LP_RAMP.P_LIM_4", 0);   // away from the entered position
    h.run_passes(kR80, 2);   // the 10 and 160 ms copies
    EXPECT_EQ(h.boolean("LP_LIMTER.H_SER_DIS.OR"), 0);
    for (const char* c : causes) {
        SCOPED_TRACE(c);
        // One cause at a time: each must disable the entry alone, and the check after its release
        // shows that nothing is stored. The R160 pass spans two R80 periods, enough for causes
        // that arrive through a slower copy.
        h.hold(c, 1);
        h.run_passes(kR160, 1);
        EXPECT_EQ(h.boolean("LP_LIMTER.H_SER_DIS.OR"), 1);
        h.hold(c, 0);
        h.run_passes(kR160, 1);
        EXPECT_EQ(h.boolean("LP_LIMTER.H_SER_DIS.OR"), 0);
    }
    // At the entered position once the go-to pulse has ended.
    h.hold("LP_LIMTER.LP_RAMP.P_LIM_4", 1);
    // With P_LIM_4 on, the go-to pulse decides: pulse 1 keeps AT_ENTERED and the disable off,
    // pulse 0 turns both on. Without this guard, an entry made at the entered position would be
    // disabled during its own go-to pulse.
    h.hold("LP_LIMTER.H_SER_OK.ONE_SHOT", 1);
    h.run_passes(kR80, 1);
    EXPECT_EQ(h.boolean("LP_LIMTER.H_SER_DIS.OR"), 0);
    h.hold("LP_LIMTER.H_SER_OK.ONE_SHOT", 0);
    h.run_passes(kR80, 1);
    EXPECT_EQ(h.boolean("LP_LIMTER.AT_ENTERED.AND"), 1);
    EXPECT_EQ(h.boolean("LP_LIMTER.H_SER_DIS.OR"), 1);
    // The manual-valve enable's inverted start flag.
    h.hold("IFACE_IN_HP_MAN.START_COMP.B_NAME", 1);
    h.run_passes(kR80, 1);
    EXPECT_EQ(h.boolean("MAN_ENBL.START_COMP_NOT.NOT"), 0);
}

// Relays 2 and 3: on and off in one pass leave the latch on; off alone clears it.
TEST_F(Pulses, ModbusRelayOnWinsOverOff) {
    const struct {
        const char *on, *off, *latch, *relay;
    } relays[] = {
        {"MOD_BW.BW_CMD.SEL_114", "MOD_BW.BW_CMD.SEL_115", "MOD_RELAY.RELAY_2.LATCH", "MOD_RELAY.RELAY2_ON.OR"},
        {"MOD_BW.BW_CMD.SEL_116", "MOD_BW.BW_CMD.SEL_117", "MOD_RELAY.RELAY_3.LATCH", "MOD_RELAY.RELAY3_ON.OR"},
    };
    // The order matters, because the two steps with both inputs at 0 show only what the step
    // before them left: 1 after the joint command, 0 after the off command. The first step sets
    // the latch, so the sequence does not depend on the state it starts from.
    const struct {
        int on, off, latch;
    } steps[] = {{1, 1, 1}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}, {1, 0, 1}};
    for (const auto& r : relays) {
        SCOPED_TRACE(r.latch);
        for (const auto& st : steps) {
            h.hold(r.on, st.on);
            h.hold(r.off, st.off);
            h.run_passes(kR80, 1);
            EXPECT_EQ(h.boolean(r.latch), st.latch);
            EXPECT_EQ(h.boolean(r.relay), st.latch);
        }
    }
}

// 3.0 s of 0.08 s passes: 38 sums reach 3.0, the delay shows at the 39th pass. One pass without an
// invalid position starts it again.
TEST_F(Pulses, LimitedNeedsAnInvalidPositionForTheWholeDelay) {
    h.hold("LP_LIMTER.INVALID_SP.OR", 1);
    EXPECT_EQ(passes_until_set(h, kR80, "LP_LIMTER.LIMITED.DELAY", 60), 39);
    h.hold("LP_LIMTER.INVALID_SP.OR", 0);
    h.run_passes(kR80, 1);
    EXPECT_EQ(h.boolean("LP_LIMTER.LIMITED.DELAY"), 0);
    h.hold("LP_LIMTER.INVALID_SP.OR", 1);
    // 38 passes are one short of the 39 the delay needs. If the pass without the input only paused
    // the timer, the count below would end far sooner than 39.
    h.run_passes(kR80, 38);
    h.hold("LP_LIMTER.INVALID_SP.OR", 0);
    h.run_passes(kR80, 1);
    h.hold("LP_LIMTER.INVALID_SP.OR", 1);
    EXPECT_EQ(passes_until_set(h, kR80, "LP_LIMTER.LIMITED.DELAY", 60), 39);
}

// ---- configuration copies (160 ms) ----

TEST(CanMiscConfig, OptionsAndSettingsFollowTheirSources) {
    LogicHarness h;
    const struct {
        const char *list, *out;
    } options[] = {
        {"CNFG_OPERATE.CONFIG_B.LIST_13", "CNFG_OPERATE.CSD_TRIP.B_NAME"},
        {"CNFG_OPERATE.CONFIG_B.LIST_10", "CNFG_OPERATE.DIRECT_FEED_FWD.B_NAME"},
        {"CNFG_OPERATE.CONFIG_B.LIST_14", "CNFG_OPERATE.EXT_TRIPS_RELAY.B_NAME"},
        {"CNFG_OPERATE.CONFIG_B.LIST_2", "CNFG_OPERATE.GEN_BRKR_OPN_TRIP.B_NAME"},
        {"CNFG_OPERATE.CONFIG_B.LIST_15", "CNFG_OPERATE.RST_CLRS_TRIP.B_NAME"},
        {"CNFG_OPERATE.CONFIG_B.LIST_3", "CNFG_OPERATE.TIE_BRKR_OPN_TRIP.B_NAME"},
        {"CNFG_OPERATE.CONFIG_B.LIST_18", "CNFG_OPERATE.TRIP_ACTS.B_NAME"},
        {"CNFG_OPERATE.TIE_OPEN_ACCEL.IN", "CNFG_OPERATE.TIE_OPEN_ACCEL.B_NAME"},
        {"CNFG_INLET.CONFIG_B.LIST_2", "CNFG_INLET.AI_FLT_SD.B_NAME"},
        {"CNFG_INLET.CONFIG_B.LIST_6", "CNFG_INLET.GEN_OPEN_INL_DIS.B_NAME"},
        {"CNFG_INLET.CONFIG_B.LIST_3", "CNFG_INLET.INV.B_NAME"},
        {"CNFG_INLET.CONFIG_B.LIST_5", "CNFG_INLET.TIE_OPEN_INL_DIS.B_NAME"},
        {"IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", "CNFG_INLET.INL_CTRL_EN.B_NAME"},
        {"CNFG_EXT_DMD.CONFIG_B.LIST_5", "CNFG_EXT_DMD.TIE_OPEN_DIS.B_NAME"},
        {"IFACE_IN_ISOL.DISPL_TOGCMD.OUT_4", "ISOL_SP.DISABLE_MAN.AND"},
    };
    EXPECT_EQ(h.boolean("CNFG_OPERATE.TIE_OPEN_ACCEL.B_NAME"), 1);   // saved default 1
    // Held for the whole loop on account of the last row, whose output is an AND of its source
    // with this flag; with the flag at 0 that row could never read 1.
    h.hold("IFACE_IN_ISOL.ISO_PID_PV_FLT_NOT.NOT", 1);
    for (const auto& o : options) {
        SCOPED_TRACE(o.out);
        // Going 1, 0, 1 makes the output move both ways whatever its saved default is, so a copy
        // stuck at either value fails.
        for (int v : {1, 0, 1}) {
            h.hold(o.list, v);
            h.run_passes(kR160, 1);
            EXPECT_EQ(h.boolean(o.out), v);
        }
        // Released so that later rows do not run with this row's source still forced.
        h.unhold(o.list);
    }
    // A failed process value keeps manual isolated entry enabled.
    h.hold("IFACE_IN_ISOL.DISPL_TOGCMD.OUT_4", 1);
    h.hold("IFACE_IN_ISOL.ISO_PID_PV_FLT_NOT.NOT", 0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("ISOL_SP.DISABLE_MAN.AND"), 0);

    // start is the value expected before the row writes its own, so the order of the rows counts.
    // CNFG_EXT_DMD.RMT_MAX_RATE.IN feeds two outputs: its first row takes it from 5 to 9, and the
    // second row therefore starts at 9 and ends at 11. That works because this loop does not
    // release its holds.
    const struct {
        const char *in, *out;
        float start, v;
    } settings[] = {
        {"CNFG_OPERATE.EFF_DLY.IN", "CNFG_OPERATE.EFF_DLY.A_NAME", 10.0f, 2.0f},
        {"CNFG_OPERATE.EFF_MAX_RATE.IN", "CNFG_OPERATE.EFF_MAX_RATE.A_NAME", 100.0f, 7.0f},
        {"CNFG_OPERATE.EFF_MAX_SPD_RATE.IN", "CNFG_OPERATE.EFF_MAX_SPD_RATE.A_NAME", 500.0f, 2000.0f},
        {"CNFG_OPERATE.EFF_MX_SPD_OFFSET.IN", "CNFG_OPERATE.EFF_MX_SPD_OFFSET.A_NAME", 300.0f, 0.0f},
        {"CNFG_OPERATE.EFF_RATE_TO_ACT.IN", "CNFG_OPERATE.EFF_RATE_TO_ACT.A_NAME", 10.0f, 55.0f},
        {"CNFG_OPERATE.FEED_FWD_DLY.IN", "CNFG_OPERATE.FEED_FWD_DLY.A_NAME", 180.0f, 1000.0f},
        {"CNFG_OPERATE.FEED_FWD_MAX_RATE.IN", "CNFG_OPERATE.FEED_FWD_MAX_RATE.A_NAME", 100.0f, 1.0f},
        {"CNFG_OPERATE.FEED_FWD_MIN_RATE.IN", "CNFG_OPERATE.FEED_FWD_MIN_RATE.A_NAME", -100.0f, -1.0f},
        {"CNFG_OPERATE.FF_OFFSET_AT_MAX.IN", "CNFG_OPERATE.FF_OFFSET_AT_MAX.A_NAME", 100.0f, 2000.0f},
        {"CNFG_OPERATE.FF_OFFSET_AT_MIN.IN", "CNFG_OPERATE.FF_OFFSET_AT_MIN.A_NAME", -100.0f, -1000.0f},
        {"CNFG_OPERATE.FF_SPD_DB.IN", "CNFG_OPERATE.FF_SPD_DB.A_NAME", 0.1f, 100.0f},
        {"CNFG_INLET.DROOP.IN", "CNFG_INLET.DROOP.A_NAME", 0.0f, 4.0f},
        {"CNFG_INLET.INL_DB.IN", "CNFG_INLET.INL_DB.A_NAME", 0.0f, 50.0f},
        {"CNFG_INLET.RMT_MAX_RATE.IN", "CNFG_INLET.RMT_MAX_RATE.A_NAME", 5.0f, 0.01f},
        {"CNFG_INLET.SP_RATE.IN", "CNFG_INLET.SP_RATE.A_NAME", 5.0f, 1000.0f},
        {"CNFG_EXT_DMD.RMT_MAX_RATE.IN", "CNFG_EXT_DMD.RMT_MAX_RATE.A_NAME", 5.0f, 9.0f},
        {"CNFG_EXT_DMD.RMT_MAX_RATE.IN", "CNFG_EXT_DMD.RMT_P_MAX_RATE.A_NAME", 9.0f, 11.0f},
        {"CNFG_EXT_DMD.CONFIG_A.LIST_3", "CNFG_EXT_DMD.SP_INI.A_NAME", 0.0f, 42.0f},
    };
    for (const auto& s : settings) {
        SCOPED_TRACE(s.out);
        EXPECT_FLOAT_EQ(h.real(s.out), s.start);
        h.hold(s.in, s.v);
        h.run_passes(kR160, 1);
        EXPECT_FLOAT_EQ(h.real(s.out), s.v);
    }
}

// The first configuration error's number as a real, 0 while none is latched.
TEST(CanMiscConfig, FirstConfigurationErrorAsReal) {
    LogicHarness h;
    // The 0 between two error numbers shows that the copy also returns to 0 and does not keep the
    // last error. Whole numbers this small are exact in single precision, so the comparison can be
    // exact.
    for (int first : {12, 0, 255}) {
        h.hold("CNFG_LATCH.ANY.FIRST_ALM", first);
        h.run_passes(kR160, 1);
        EXPECT_EQ(h.real("CNFG_LATCH.CNFG_FRSTOUT.A_NAME"), static_cast<float>(first));
        EXPECT_EQ(h.real("CNFG_LATCH.AL_FRSTOT1.OUT_1"), static_cast<float>(first));
    }
}

// The range, initial setpoint and integer choice wait for the I/O lock; the rest follows at once.
TEST(CanMiscConfig, InletRangeTakenOnlyUnderTheIoLock) {
    LogicHarness h;
    h.run_passes(kR160, 1);
    EXPECT_EQ(h.real("CNFG_INLET.MAX_SP.A_NAME"), 100.0f);   // taken in the power-up window
    // The lock goes off before the new values are written; in the other order a pass with the lock
    // still on could take them. The droop is changed along with them to show that the passes did
    // run: it moves to 6 while the range stays 0 to 100.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.set_real("CNFG_INLET.CONFIG_A.IN_1", 11.0f);
    h.set_real("CNFG_INLET.CONFIG_A.IN_2", 88.0f);
    h.set_real("CNFG_INLET.CONFIG_A.IN_3", 22.0f);
    h.set_int("CNFG_INLET.CONFIG_I.IN_1", 3);
    h.set_real("CNFG_INLET.DROOP.IN", 6.0f);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.real("CNFG_INLET.MIN_SP.A_NAME"), 0.0f);
    EXPECT_EQ(h.real("CNFG_INLET.MAX_SP.A_NAME"), 100.0f);
    EXPECT_EQ(h.real("CNFG_INLET.SP_INI.A_NAME"), 0.0f);
    EXPECT_EQ(h.integer("CNFG_INLET.CONFIG_I.LIST_1"), 1);
    EXPECT_EQ(h.real("CNFG_INLET.DROOP.A_NAME"), 6.0f);
    // Nothing is written again here. The values entered while the lock was off are still waiting
    // and are all taken in the first pass under the lock.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.run_passes(kR160, 1);
    EXPECT_EQ(h.real("CNFG_INLET.MIN_SP.A_NAME"), 11.0f);
    EXPECT_EQ(h.real("CNFG_INLET.MAX_SP.A_NAME"), 88.0f);
    EXPECT_EQ(h.real("CNFG_INLET.SP_INI.A_NAME"), 22.0f);
    EXPECT_EQ(h.integer("CNFG_INLET.CONFIG_I.LIST_1"), 3);
}

TEST(CanMiscConfig, IsolatedCurveBreakpointsReachTheCurve) {
    LogicHarness h;
    h.run_passes(kR160, 1);
    // The division is done in integers before the multiplication, so the defaults come in pairs:
    // S3 and S4 are 10, S5 and S6 are 20, S21 and S22 are 100, while S2 is 0. Multiplying first
    // would give 15 for S4.
    for (int k = 2; k <= 22; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(h.real("ISOL_EXT_LIN.S" + std::to_string(k) + ".A_NAME"), static_cast<float>((k - 1) / 2 * 10));
    }
    // An inner point and the last one are changed, from 30 to 33 and from 100 to 110. S6, next to
    // the first, must keep its 20, which would show a value landing one place too low.
    h.set_real("ISOL_EXT_LIN.S7.IN", 33.0f);
    h.set_real("ISOL_EXT_LIN.S22.IN", 110.0f);
    h.run_passes(kR160, 1);
    EXPECT_EQ(h.real("ISOL_EXT_LIN.S7.A_NAME"), 33.0f);
    EXPECT_EQ(h.real("ISOL_EXT_LIN.S22.A_NAME"), 110.0f);
    EXPECT_EQ(h.real("ISOL_EXT_LIN.S6.A_NAME"), 20.0f);
}

// ---- exhaust optimiser texts and flags (80 ms) ----

TEST(CanMiscOpti, ExhaustOptimiserStatusAndFaultTexts) {
    LogicHarness h;
    const std::string u = user_block_prefix("EXH_CTRL.OPTI_STATUS");
    // The names below are built from this prefix, so the test stops here if the sheet has another
    // block number.
    ASSERT_EQ(u, "_ub97.");
    struct Case {
        int in_2, status;
        const char* text;
        int cmplt_eq, active, on_lt, ready;
    };
    // The flags compare the status with 1 and with in_2: below 1 is on_lt, equal to 1 is ready,
    // between 1 and in_2 is active, equal to in_2 is cmplt_eq, and above in_2 sets none. The text
    // depends on the status alone, so with in_2 at 20 a status of 16 still reads as complete while
    // the active flag is on, and 19 reads OFF although active.
    const Case cases[] = {
        {16, 16, "Complete - Using New QPID Gains", 1, 0, 0, 0},
        {16, 15, "System Settling", 0, 1, 0, 0},
        {16, 1, "Ready", 0, 0, 0, 1},
        {16, 0, "OFF", 0, 0, 1, 0},
        {16, -4, "OFF", 0, 0, 1, 0},
        {16, 17, "OFF", 0, 0, 0, 0},
        {20, 16, "Complete - Using New QPID Gains", 0, 1, 0, 0},
        {20, 19, "OFF", 0, 1, 0, 0},
        {20, 20, "OFF", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        h.set_int(u + "OPTI_CMPLT.IN_2", c.in_2);
        h.hold("EXH_CTRL.EXH_PID.OPTI_STATUS", c.status);
        h.run_passes(kR80, 1);
        EXPECT_EQ(h.text(u + "QPID_STATUS.I_TO_STR"), c.text);
        EXPECT_EQ(h.boolean(u + "OPTI_CMPLT.EQ"), c.cmplt_eq);
        EXPECT_EQ(h.boolean(u + "OPTI_ACTIVE.AND"), c.active);
        EXPECT_EQ(h.boolean(u + "OPTI_ON.LT"), c.on_lt);
        EXPECT_EQ(h.boolean(u + "OPTI_ON.EQ"), c.ready);
        EXPECT_EQ(h.boolean(u + "OPTI_READY.B_NAME"), c.ready);
    }
    const struct {
        int code;
        const char* text;
    } faults[] = {{1, "CLR_STATE toggled"}, {20, "DRP_MV_LMT changed"}, {21, "None"}, {0, "None"}, {-1, "None"}};
    // Codes 0 and 21 lie just outside the two that have texts here, and -1 checks a negative code;
    // all three must fall back to None.
    for (const auto& f : faults) {
        h.hold(u + "HOLD_FLT.SAMP_ITUNE", f.code);
        h.run_passes(kR80, 1);
        EXPECT_EQ(h.text(u + "QPID_FLTS.I_TO_STR"), f.text) << f.code;
    }
}

// ---- relay words of the fault-tolerant relays 9 to 12 (80 ms) ----

struct Relays912 : ::testing::Test {
    LogicHarness h;
    // The update counters of kernels A, B and C, kept between passes because freshness is judged
    // from the change since the pass before.
    uint16_t counter[3] = {};
    Relays912() {
        // Commands all six contacts of each of the four relays on, so a healthy kernel's word
        // reads 0x00FF in the tests below. The zero is added for relay 9 only, whose name is
        // written 09.
        for (int n = 9; n <= 12; ++n)
            for (const char* c : {"A1", "A2", "B1", "B2", "C1", "C2"})
                h.hold("FTR_A_" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".OUT_" + c + ".B_NAME", 1);
    }
    // One R80 pass with kernel A's counter at `a` (B and C advance by 1), the other words 0.
    void pass(uint16_t a, uint16_t fail_a = 0, uint16_t status_a = 0) {
        int16_t* parts[3] = {R4_TMRioA, R4_TMRioB, R4_TMRioC};
        // Kernel A takes exactly the value asked for, while B and C step by 1 and so stay fresh. A
        // fault seen in a test then belongs to A alone. The 16-bit counters wrap from 65535 to 0,
        // which counts as a step of 1.
        counter[0] = a;
        for (int k = 1; k < 3; ++k) ++counter[k];
        for (int k = 0; k < 3; ++k) {
            // The part words must be in place before the pass that reads them: word 1 is the
            // counter, word 2 the module status and word 3 the slot failure. Fault values go to
            // kernel A only and last for one call, because the next call writes them again with
            // its defaults of 0.
            parts[k][0] = 0;
            parts[k][1] = static_cast<int16_t>(counter[k]);
            parts[k][2] = static_cast<int16_t>(k == 0 ? status_a : 0);
            parts[k][3] = static_cast<int16_t>(k == 0 ? fail_a : 0);
        }
        h.run_passes(kR80, 1);
    }
    // Kernel A fresh ending at `c` with the stale count 0, then three still passes (count 9).
    void prime_at(uint16_t c) {
        // Eleven calls, from c - 10 up to c. The first may be a jump from whatever the counter was
        // before, and the ten steps of 1 after it work that off. For c = 100 the calls run from 90
        // to 100; the cast keeps the values within 16 bits for a small c.
        for (int i = 10; i >= 0; --i) pass(static_cast<uint16_t>(c - i));
        for (int i = 0; i < 3; ++i) pass(c);
    }
    uint16_t word(int k) const { return static_cast<uint16_t>(R4_TMRo[k]); }
    int fault_a() { return h.boolean("A1_A04_DIO.BO02.FAULT"); }
};

// After three still passes one more decides: fresh keeps the word, still makes the module stale.
TEST_F(Relays912, FreshnessOfTheUpdateCounter) {
    // The step is taken modulo 65536, and 1 to 31 counts as fresh. 100 to 131 is 31 and fresh, 100
    // to 132 is 32 and stale, 65535 to 0 is 1 and fresh. Going back from 100 to 99 is a step of
    // 65535, so it is stale, as is no step at all.
    struct Case {
        uint16_t from, to;
        bool fresh;
    } cases[] = {
        {100, 101, true}, {100, 131, true}, {65535, 0, true}, {100, 132, false}, {100, 99, false}, {100, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        prime_at(c.from);
        // Three still passes alone must not trip anything yet. Otherwise the single pass below
        // would not be what decides.
        ASSERT_EQ(word(0), 0x00FF);
        ASSERT_EQ(fault_a(), 0);
        pass(c.to);
        EXPECT_EQ(word(0), c.fresh ? 0x00FF : 0x0000);
        EXPECT_EQ(fault_a(), c.fresh ? 0 : 1);
        EXPECT_EQ(h.boolean("A1_A04_BO2.FTR_A12_A2.RDBACK_FLT"), c.fresh ? 0 : 1);
        EXPECT_EQ(h.boolean("A1_A04_BO2.FTR_A09_A1.DISPLAY"), 1);   // follows the command while stale
        EXPECT_EQ(word(1), 0x00FF);
        EXPECT_EQ(word(2), 0x00FF);
    }
}

TEST_F(Relays912, FailedSlotOrModuleFaultFaultsAtOnce) {
    prime_at(500);
    // Ten fresh passes take the stale count back down, so the faults that follow cannot come from
    // the still passes in prime_at.
    for (int i = 0; i < 10; ++i) pass(static_cast<uint16_t>(501 + i));
    ASSERT_EQ(fault_a(), 0);
    pass(600, 1);   // slot failed (the jump alone would take four passes)
    EXPECT_EQ(fault_a(), 1);
    pass(601);
    // The slot is good again and only the status bit is set, so the fault comes from the module
    // status. The output word keeps its 0x00FF, unlike in the stale case, where it goes to 0.
    pass(602, 0, 0x4000);
    EXPECT_EQ(fault_a(), 1);
    EXPECT_EQ(word(0), 0x00FF);
    pass(603);
    EXPECT_EQ(fault_a(), 0);
    // 6 is binary 110: the bit of kernel A is off and those of B and C stay on, so B's module must
    // show no fault.
    h.cpusgood = 6;   // kernel A's CPU not good
    pass(604);
    EXPECT_EQ(fault_a(), 1);
    EXPECT_EQ(h.boolean("B1_A04_DIO.BO02.FAULT"), 0);
}

// ---- unit-delay slots of chunk 88 (80 ms) ----

TEST(CanMiscDelays, EachInputStoredInItsSlot) {
    LogicHarness h;
    const struct {
        int slot;
        const char *in, *out;
    } bools[] = {
        {64, "RMT_ENBL.RMT_SPD_KW_SW.B_SW", "RMT_ENBL.ZENABLED.ZMINUS1_B"},
        {65, "RMT_CAS_EN.N_MTCH_RTE.LATCH", "RMT_CAS_EN.Z_LOOP.ZMINUS1_B"},
        {66, "CASC_ENBL.ENABLED.LATCH_R", "CASC_ENBL.ZENABLED.ZMINUS1_B"},
        {72, "RESET.RST_TRP_CI.ONE_SHOT", "RESET.RST_Z.ZMINUS1_B"},
        {73, "BRKR_LOGIC.TIE_OP_PLS.AND", "ALM_LOGIC.ZALARM19.ZMINUS1_B"},
        {74, "BRKR_LOGIC.GEN_OP_PLS.AND", "ALM_LOGIC.ZALARM20.ZMINUS1_B"},
        {75, "ISOL_EXT_CTRL.LMRT_CTRL.B_SW", "ISOL_EXT_CTRL.LMRT_CTRL_Z.ZMINUS1_B"},
        {76, "ISOL_EXT_LMTR.AT_MAX.B_NAME", "ISOL_EXT_LMTR.AT_MAX_Z.ZMINUS1_B"},
        {77, "ISOL_EXT_LMTR.AT_MIN.B_NAME", "ISOL_EXT_LMTR.AT_MIN_Z.ZMINUS1_B"},
        {78, "ISOL_EXT_ENBL.ENABLED.LATCH_R", "ISOL_EXT_ENBL.ZENABLED.ZMINUS1_B"},
        {79, "ISOL_SP.GO_MAN.B_ACTION", "ISOL_SP.GO_MAN_Z.ZMINUS1_B"},
        {80, "ISOL_RSE_LWR.FORC_DW_OR.OR", "ISOL_RSE_LWR.FORC_DW_OR_Z.ZMINUS1_B"},
        {81, "ISOL_RSE_LWR.FORC_UP_OR.OR", "ISOL_RSE_LWR.FORC_UP_OR_Z.ZMINUS1_B"},
        {82, "ISOL_EXT_CTRL.PID_IN_CTRL.AND", "ISOL_EXT_ENBL.PID_IN_CTRL_Z.ZMINUS1_B"},
        {83, "CNTRL_STOP.HP_LP_LIM_CLSD.AND", "CNTRL_STOP.Z_HPRPLIM.ZMINUS1_B"},
        {84, "AUX_ENBL.ENABLED.LATCH_R", "AUX_ENBL.ZENABLED.ZMINUS1_B"},
        {85, "START.STRT_IH.LATCH1", "START.ZPERM.ZMINUS1_B"},
        {86, "START.RUN_CMD.LATCH_R", "START.ZSTRTR.ZMINUS1_B"},
        {87, "INL_ENBL.ENABLED.LATCH_R", "INL_ENBL.ZENABLED.ZMINUS1_B"},
        {88, "EXT_DMD_ENBL.ENABLED.LATCH_R", "EXT_DMD_ENBL.ZENABLED.ZMINUS1_B"},
        {89, "EXT_ACTIVE.SPD_FALL_DSBL.ONE_SHOT", "EXT_ACTIVE.SPD_FALL_DSBL_Z.ZMINUS1_B"},
        {90, "EXT_ENBL.ENABLED.LATCH_R", "EXT_ENBL.ZENABLED.ZMINUS1_B"},
        {91, "EXH_ENBL.ENABLED.LATCH_R", "EXH_ENBL.ZENABLED.ZMINUS1_B"},
    };
    for (const auto& b : bools) {
        SCOPED_TRACE(b.in);
        for (int v : {1, 0}) {
            h.hold(b.in, v);
            h.run_passes(kR80, 2);
            // Both the raw slot and the named output are read: the first fails if the input is
            // stored in the wrong place, the second if the delay loads from another slot.
            EXPECT_EQ(_zblockb[b.slot], v);
            EXPECT_EQ(h.boolean(b.out), v);
        }
        h.unhold(b.in);
    }
    const struct {
        int slot;
        const char *in, *out;
    } reals[] = {
        {152, "AUX_SETPT.SETPT.RAMP", "AUX_SETPT.SETPT_Z.ZMINUS1"},
        {155, "EXT_SETPT.SETPT.RAMP", "EXT_SETPT.SETPT_Z.ZMINUS1"},
        {156, "INL_SETPT.SETPT.RAMP", "INL_SETPT.SETPT_Z.ZMINUS1"},
        {157, "EXH_SETPT.SETPT.RAMP", "EXH_SETPT.SETPT_Z.ZMINUS1"},
        {158, "CASC_CTRL.PID_PCT.MULTIPLY", "CASC_CTRL.Z1.ZMINUS1"},
    };
    for (const auto& r : reals) {
        SCOPED_TRACE(r.in);
        h.hold(r.in, 12.5);
        h.run_passes(kR80, 1);
        // 12.5 has an exact single-precision value, so neither the store nor the load may alter it
        // and the comparison can be exact.
        EXPECT_EQ(_zblock[r.slot], 12.5f);
        EXPECT_EQ(h.real(r.out), 12.5f);
        // Stored as it is; the load makes it 0 for the next pass.
        h.hold(r.in, std::numeric_limits<double>::quiet_NaN());
        h.run_passes(kR80, 1);
        // A NaN is unequal even to itself, so it has to be tested with isnan. The slot keeps the
        // bad value, and only the load turns it into 0, so code that reads the slot directly must
        // expect a value that is not finite.
        EXPECT_TRUE(std::isnan(_zblock[r.slot]));
        EXPECT_EQ(h.real(r.out), 0.0f);
        h.hold(r.in, -std::numeric_limits<double>::infinity());
        h.run_passes(kR80, 1);
        EXPECT_TRUE(std::isinf(_zblock[r.slot]));
        EXPECT_EQ(h.real(r.out), 0.0f);
        // Released so that the infinity does not stay forced on this input while the later rows
        // run.
        h.unhold(r.in);
    }
}

// ---- slot-6 actuator texts and flags (20 ms) ----

TEST(CanMiscActuator, StatusTextsAndManualCalibrationFlags) {
    LogicHarness h;
    struct Case {
        int32_t cal_status;
        const char* cal;
        int32_t redun_status;
        const char* redun;
        int eq, gt, lt;
    };
    // The three flags compare the calibration status with 3: 2 gives lt, 3 gives eq, 4 gives gt.
    // The extreme values check that this is a true comparison, since INT32_MIN - 3 would wrap to a
    // positive number and give gt. A status without a text of its own reads as disabled, on either
    // side of the range. The two statuses of a row are independent and share it only to save
    // passes.
    const Case cases[] = {
        {-1, "disabled", 4, "Going Off-Line", 0, 0, 1},
        {0, "Not in Calmode", 5, "disabled", 0, 0, 1},
        {1, "Waiting for AT_POS_0 True", 0, "Shutdown", 0, 0, 1},
        {2, "Waiting for AT_POS_100 True", 1, "OK - Solo Operation", 0, 0, 1},
        {3, "Manual (CAL_IN) Mode", 2, "OK - Sharing Operation", 1, 0, 0},
        {4, "disabled", 3, "Coming On-Line", 0, 1, 0},
        {5, "disabled", -1, "disabled", 0, 1, 0},
        {INT32_MAX, "disabled", INT32_MIN, "disabled", 0, 1, 0},
        {INT32_MIN, "disabled", INT32_MAX, "disabled", 0, 0, 1},
    };
    for (const char* sheet : {"KA_A6_ACT", "KB_A6_ACT"})
        for (int ch = 1; ch <= 2; ++ch) {
            // Sheet and channel go into the names, so the nine rows run for each of the four
            // actuator blocks and a text or flag wired to the wrong channel is found.
            const std::string s = sheet, c = std::to_string(ch), act = s + ".ACT_0" + c;
            for (const Case& k : cases) {
                SCOPED_TRACE(act + " " + std::to_string(k.cal_status));
                h.hold(act + ".CAL_STATUS", k.cal_status);
                h.hold(act + ".REDUN_STS", k.redun_status);
                h.run_passes(kR20, 1);
                EXPECT_EQ(h.text(s + ".CH" + c + "_CALSTS.I_TO_STR"), k.cal);
                EXPECT_EQ(h.text(s + ".CH" + c + "_RDNSTS.I_TO_STR"), k.redun);
                EXPECT_EQ(h.boolean(s + ".MANIN_CH" + c + ".EQ"), k.eq);
                EXPECT_EQ(h.boolean(s + ".MANIN_CH" + c + ".GT"), k.gt);
                EXPECT_EQ(h.boolean(s + ".MANIN_CH" + c + ".LT"), k.lt);
            }
            h.unhold(act + ".CAL_STATUS");
            h.unhold(act + ".REDUN_STS");
        }
}

TEST(CanMiscActuator, ModuleFaultOnlyWhileUsedAndShutdownRequests) {
    LogicHarness h;
    struct Case {
        int used, boot_not, io_flt, fault;
    };
    // The fault needs all three inputs: only the second row has them all at 1, and the others each
    // lack a different one. The third row also shows the fault dropping again after the second has
    // set it.
    const Case cases[] = {{0, 1, 1, 0}, {1, 1, 1, 1}, {1, 0, 1, 0}, {1, 1, 0, 0}};
    for (const Case& c : cases) {
        h.hold("IFACE_IN_DRVPAK.USE_MOD06.B_NAME", c.used);
        h.hold("A1_A03_AIO.BOOTDONE.NOT", c.boot_not);
        h.hold("KA_A6_ACT.FLT.IO_FLT", c.io_flt);
        h.hold("KB_A6_ACT.FLT.IO_FLT", c.io_flt);
        h.run_passes(kR20, 2);
        EXPECT_EQ(h.boolean("KA_A6_ACT.F_A6_FAULT.B_NAME"), c.fault);
        EXPECT_EQ(h.boolean("KB_A6_ACT.F_B6_FAULT.B_NAME"), c.fault);
    }
    // Each kernel's channel takes its own kernel's shutdown flag, or its saved input.
    const struct {
        const char *sd, *out, *other;
    } sds[] = {
        {"IACT1_SD.A_SD.B_NAME", "KA_A6_ACT.RSD_KA_CH1.OR", "KB_A6_ACT.RSD_KA_CH1.OR"},
        {"IACT2_SD.A_SD.B_NAME", "KA_A6_ACT.RSD_KA_CH2.OR", "KA_A6_ACT.RSD_KA_CH1.OR"},
        {"IACT1_SD.B_SD.B_NAME", "KB_A6_ACT.RSD_KA_CH1.OR", "KA_A6_ACT.RSD_KA_CH1.OR"},
        {"IACT2_SD.B_SD.B_NAME", "KB_A6_ACT.RSD_KA_CH2.OR", "KB_A6_ACT.RSD_KA_CH1.OR"},
        {"KB_A6_ACT.RSD_KA_CH2.IN_2", "KB_A6_ACT.RSD_KA_CH2.OR", "KA_A6_ACT.RSD_KA_CH2.OR"},
    };
    // All sources go to 0 before the first row, not one by one, because a source of a later row
    // left on would turn on an output that an earlier row expects off.
    for (const auto& s : sds) h.hold(s.sd, 0);
    for (const auto& s : sds) {
        SCOPED_TRACE(s.sd);
        h.hold(s.sd, 1);
        h.run_passes(kR20, 1);
        EXPECT_EQ(h.boolean(s.out), 1);
        EXPECT_EQ(h.boolean(s.other), 0);
        h.hold(s.sd, 0);
        h.run_passes(kR20, 1);
        EXPECT_EQ(h.boolean(s.out), 0);
    }
}

}  // namespace
