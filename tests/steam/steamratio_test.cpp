// The steam chunks, the ratio limiter stage, the controlled-variable priority and the mode
// tables of the 10 ms group, run through the real application's sheets and the real limiter
// block. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "appgen/sheets/RATIO_MODE_REQ.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R40 = 3, R80 = 4, R160 = 5;

// ---- chunk skeleton ----

struct Chunk {
    int group;
    int number;
    bool rendezvous;
};

// The chunks that carry the steam-process logic; nine of them open with the CPU rendezvous.
const std::vector<Chunk>& steam_chunks() {
    static const std::vector<Chunk> chunks = [] {
        std::vector<Chunk> c;
        for (int k : {8, 9, 12, 13, 14, 23, 31, 32, 36}) c.push_back({R10, k, false});
        c.push_back({R40, 66, true});
        for (int k : {2, 3, 4, 5, 6, 7, 8, 12, 13, 18, 19, 22, 25, 26, 27, 28, 31, 33, 34, 36, 37, 75, 76})
            c.push_back({R80, k, k == 6 || k == 26 || k == 31 || k == 36 || k == 76});
        for (int k : {40, 47, 64, 65, 81, 82, 83, 97, 109, 110, 112, 113, 114, 115, 116, 117, 124, 125, 139, 140,
                      141, 142, 143, 147, 148, 149, 154, 155, 163, 164, 165})
            c.push_back({R160, k, k == 81 || k == 116 || k == 141});
        return c;
    }();
    return chunks;
}

// Rendezvous calls so far, and their count as the first step of a chunk sees it (-1: no step
// ran).
int g_rdv = 0;
int g_rdv_at_first_step = -1;
void record_first_step() {
    if (g_rdv_at_first_step < 0) g_rdv_at_first_step = g_rdv;
}

}  // namespace

// The rendezvous as the chunks call it (the link wraps it): counted, then the real one.
extern "C" void __real__Z8x_rdzvouv();
extern "C" void __wrap__Z8x_rdzvouv() {
    ++g_rdv;
    __real__Z8x_rdzvouv();
}

namespace {

TEST(SteamChunks, RendezvousOpensExactlyTheNineChunks) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    ASSERT_EQ(steam_chunks().size(), 64u);
    int opened = 0;
    for (const Chunk& c : steam_chunks()) {
        SCOPED_TRACE("group " + std::to_string(c.group) + " chunk " + std::to_string(c.number));
        ASSERT_LE(c.number, app_chunk_count[c.group]);
        const int before = g_rdv;
        g_rdv_at_first_step = -1;
        app_step_hook = &record_first_step;
        app_chunk_table[c.group][c.number - 1]();
        app_step_hook = nullptr;
        const int expected = before + (c.rendezvous ? 1 : 0);
        EXPECT_EQ(g_rdv, expected);
        // Before any step of the chunk runs.
        if (g_rdv_at_first_step >= 0) {
            EXPECT_EQ(g_rdv_at_first_step, expected);
        }
        opened += c.rendezvous ? 1 : 0;
    }
    EXPECT_EQ(opened, 9);
}

// The delays read 0 in the first pass: mode 0 is forced at power-up (off ratio), but the
// transfer inhibit that needs mode 0 in the previous pass comes only in the second pass.
TEST(SteamChunks, FirstPassDelaysReadZero) {
    LogicHarness h;   // its start-up release is the first pass of every group
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    ASSERT_EQ(h.passes(R10), 1);
    ASSERT_EQ(h.boolean("RATIO_MODE_REQ.FORCE_MODE_0.B_NAME"), 1);
    EXPECT_EQ(h.integer("RATIO_LIM.MODE_MUX_OFFSET.I_ADD"), 1);
    EXPECT_EQ(h.boolean("RATIO_MODE_REQ.INH_ALT_XFER.AND"), 0);
    EXPECT_EQ(h.boolean("RATIO_MODE_REQ.MODE_XFER_INH_NOT.NOT"), 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("RATIO_MODE_REQ.INH_ALT_XFER.AND"), 1);
}

// ---- ratio limiter stage ----

// A legal steam map: HP = 0.5 S + 0.3 P, LP = 0.4 S - 0.5 P + 20.
void legal_map(LogicHarness& h) {
    const float k[6] = {0.5f, 0.3f, 0.0f, 0.4f, -0.5f, 20.0f};
    for (int i = 0; i < 6; ++i) h.hold("IFACE_OUT_RATIO.K" + std::to_string(i + 1) + "_SEL.A_NAME", k[i]);
}

// Limits that leave the map's interior free.
void open_limits(LogicHarness& h) {
    for (const char* n : {"IFACE_IN_RATIO.HP_MAX_LIFT.A_NAME", "IFACE_OUT_VLV.V1LMTR_VAL.A_NAME",
                          "IFACE_OUT_MAN.HP_MAN_OUT.A_NAME", "IFACE_OUT_SPEED.LD_REJCT_LSS.A_NAME"})
        h.hold(n, 101.0);
    h.hold("RATIO_LIM.LP_MAX.A_LIMITER", 100.0);
    h.hold("IFACE_IN_RATIO.S_MAX.A_NAME", 100.0);
    h.hold("IFACE_IN_RATIO.S100.A_NAME", 100.0);
}

TEST(RatioLimiter, HpMaximumLowSelect) {
    struct Row {
        const char* what;
        float in[4];
        float out;
        int sel;   // 1..4
        int hi, lo;
    } rows[] = {
        {"valve limiter lowest", {100, 80, 101, 101}, 80, 2, 0, 0},
        {"tie keeps the earlier input", {80, 80, 101, 101}, 80, 1, 0, 0},
        {"all open", {101, 101, 101, 101}, 100, 1, 1, 0},
        {"exactly 100", {100, 100.5f, 101, 101}, 100, 1, 1, 0},
        {"below zero", {100, 101, -5, 101}, 0, 3, 0, 1},
        {"load reject lowest", {90, 101, 101, 30}, 30, 4, 0, 0},
    };
    const char* names[4] = {"IFACE_IN_RATIO.HP_MAX_LIFT.A_NAME", "IFACE_OUT_VLV.V1LMTR_VAL.A_NAME",
                            "IFACE_OUT_MAN.HP_MAN_OUT.A_NAME", "IFACE_OUT_SPEED.LD_REJCT_LSS.A_NAME"};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        for (int i = 0; i < 4; ++i) h.hold(names[i], r.in[i]);
        h.run_passes(R160, 2);   // the lift limit arrives through the 160 ms copy
        EXPECT_FLOAT_EQ(h.real("RATIO_LIM.HP_MAX.LSS_BUS"), r.out);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(h.boolean("RATIO_LIM.HP_MAX.SEL_" + std::to_string(i)), i == r.sel ? 1 : 0) << i;
        EXPECT_EQ(h.boolean("RATIO_LIM.HP_MAX.HI_LIM_I"), r.hi);
        EXPECT_EQ(h.boolean("RATIO_LIM.HP_MAX.LO_LIM_I"), r.lo);
    }
}

TEST(RatioLimiter, TestSwitchesGiveFixedValues) {
    struct Row {
        const char* sw;
        const char* out;
        float fixed;
    } rows[] = {
        {"RATIO_LIM.SPD_SW", "IFACE_OUT_RATIO.S_TERM.A_NAME", 10.0f},
        {"RATIO_LIM.EXTRACT_SW", "IFACE_OUT_RATIO.P_TERM.A_NAME", 5.0f},
        {"RATIO_LIM.INLET_SW", "RATIO_LIM.INLET_SW.A_SW", 20.0f},
        {"RATIO_LIM.EXH_SW", "RATIO_LIM.EXH_SW.A_SW", 40.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sw);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("RATIO_XFER.RATIO_XFER_P_LIM_2_Z.ZMINUS1_B", 0);
        h.hold("HP_DRIVER.S_LSS.LSS_BUS", 63.0);
        h.hold("IFACE_OUT_EXT_DMD.DMD_SP.A_NAME", 27.0);
        h.hold("INL_CTRL.INL_MINLIM.A_MAX", 44.0);
        h.hold("EXH_CTRL.EXH_MINLIM.A_MAX", 55.0);
        h.run_passes(R10, 1);
        // Switches off: each input is its signal of the same pass.
        EXPECT_FLOAT_EQ(h.real("RATIO_LIM.SPD_SW.A_SW"), 63.0f);
        EXPECT_FLOAT_EQ(h.real("IFACE_OUT_RATIO.S_TERM.A_NAME"), 63.0f);
        EXPECT_FLOAT_EQ(h.real("IFACE_OUT_VLV.LSS_OUT.A_NAME"), 63.0f);
        EXPECT_FLOAT_EQ(h.real("RATIO_LIM.EXTRACT_SW.A_SW"), 27.0f);
        EXPECT_FLOAT_EQ(h.real("IFACE_OUT_RATIO.P_TERM.A_NAME"), 27.0f);
        EXPECT_FLOAT_EQ(h.real("RATIO_LIM.INLET_SW.A_SW"), 44.0f);
        EXPECT_FLOAT_EQ(h.real("IFACE_OUT_INL.INL_PID.A_NAME"), 44.0f);
        EXPECT_FLOAT_EQ(h.real("RATIO_LIM.EXH_SW.A_SW"), 55.0f);
        EXPECT_FLOAT_EQ(h.real("IFACE_OUT_EXH.EXH_PID.A_NAME"), 55.0f);
        h.set_bool(std::string(r.sw) + ".CTRL", true);
        h.run_passes(R10, 1);
        EXPECT_FLOAT_EQ(h.real(r.out), r.fixed);
        EXPECT_FLOAT_EQ(h.real(std::string(r.sw) + ".A_SW"), r.fixed);
    }
}

// The limiter's call: S and P mapped through the coefficients onto HP and LP.
TEST(RatioLimiter, MapsSpeedAndExtractionOntoValveDemands) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    legal_map(h);
    open_limits(h);
    h.hold("RATIO_XFER.RATIO_XFER_P_LIM_2_Z.ZMINUS1_B", 0);
    h.hold("HP_DRIVER.S_LSS.LSS_BUS", 40.0);
    h.hold("IFACE_OUT_EXT_DMD.DMD_SP.A_NAME", 20.0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("RATIO_LIM.RATIO_LIM2.K_ILLEGAL"), 0);
    EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.K_ILLEGAL.B_NAME"), 0);
    EXPECT_EQ(h.integer("RATIO_LIM.RATIO_LIM2.MODE"), 0);
    EXPECT_NEAR(h.real("RATIO_LIM.RATIO_LIM2.HP_DMD"), 0.5f * 40 + 0.3f * 20, 1e-3);
    EXPECT_NEAR(h.real("RATIO_LIM.RATIO_LIM2.LP_DMD"), 0.4f * 40 - 0.5f * 20 + 20, 1e-3);
    // HP demand at S = 100 % for this extraction demand.
    EXPECT_NEAR(h.real("RATIO_CALC.HP_MAX_S_LIM_EA.CALCULATE"), 0.5f * 100 + 0.3f * 20, 1e-3);
    EXPECT_EQ(h.boolean("RATIO_CALC.HP_MAX_S_LIM_EA.ALM"), 0);
}

// LP at P = 0 for the HP feedback, and the S (load) that the map gives for the feedbacks; the
// latter is the S term while the transfer to ratio control holds the map load.
TEST(RatioLimiter, MapLoadFromValveFeedbacks) {
    struct Row {
        const char* what;
        float hpf, lpf;
        int xfer;
        float lp_calc, lp_min, s;
    } rows[] = {
        // LP_CALC = (0.5*20 + 0.4*HPF) / 0.5; S = (0.3*LPm - 6 + 0.5*HPF) / (0.12 + 0.25)
        {"LP feedback lower", 30, 10, 1, 44, 10, (3 - 6 + 15) / 0.37f},
        {"map LP lower", 30, 60, 1, 44, 44, (13.2f - 6 + 15) / 0.37f},
        {"speed side while not transferring", 30, 10, 0, 44, 10, 63},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        legal_map(h);
        h.hold("HP_DRIVER.S_LSS.LSS_BUS", 63.0);
        h.hold("HP_DRIVER.FDBK_TO_RLIM.ZMINUS1", r.hpf);
        h.hold("LP_DRIVER.ADM_TURB.A_SW", r.lpf);   // the LP demand, fed back one pass later
        h.hold("RATIO_XFER.RATIO_XFER_P_LIM_2_Z.ZMINUS1_B", r.xfer);
        h.run_passes(R160, 2);
        EXPECT_NEAR(h.real("RATIO_CALC.LP_CALC.CALCULATE"), r.lp_calc, 1e-3);
        EXPECT_NEAR(h.real("RATIO_CALC.LP_CALC_A_MIN.A_MIN"), r.lp_min, 1e-3);
        EXPECT_NEAR(h.real("RATIO_LIM.S_TERM_XFER.A_SW"), r.s, 1e-3);
        EXPECT_NEAR(h.real("RATIO_LIM.SPD_SW.A_SW"), r.s, 1e-3);
        EXPECT_EQ(h.boolean("RATIO_CALC.LP_CALC.ALM"), 0);
        EXPECT_EQ(h.boolean("RATIO_CALC.MAP_LOAD_CALC.ALM"), 0);
    }
}

// Coefficients that cannot be used: the divisions give 0, no alarm, and the limiter says so.
TEST(RatioLimiter, IllegalCoefficientsGiveZero) {
    struct Row {
        const char* what;
        float k[6];
        float lpf;
        float lp_calc, lp_min;
    } rows[] = {
        {"K1 = 0, LP feedback above", {0, 0.3f, 0, 0.4f, -0.5f, 20}, 30, 0, 0},
        {"K1 = 0, LP feedback below", {0, 0.3f, 0, 0.4f, -0.5f, 20}, -5, 0, -5},
        {"all zero (start-up)", {0, 0, 0, 0, 0, 0}, 30, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        for (int i = 0; i < 6; ++i) h.hold("IFACE_OUT_RATIO.K" + std::to_string(i + 1) + "_SEL.A_NAME", r.k[i]);
        h.hold("HP_DRIVER.FDBK_TO_RLIM.ZMINUS1", 30.0);
        h.hold("LP_DRIVER.ADM_TURB.A_SW", r.lpf);   // the LP demand, fed back one pass later
        h.hold("RATIO_XFER.RATIO_XFER_P_LIM_2_Z.ZMINUS1_B", 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("RATIO_CALC.LP_CALC.CALCULATE"), r.lp_calc);
        EXPECT_EQ(h.real("RATIO_CALC.LP_CALC_A_MIN.A_MIN"), r.lp_min);
        EXPECT_TRUE(std::isfinite(h.real("RATIO_CALC.MAP_LOAD_CALC.CALCULATE")));
        EXPECT_TRUE(std::isfinite(h.real("RATIO_LIM.S_TERM_XFER.A_SW")));
        EXPECT_EQ(h.boolean("RATIO_CALC.LP_CALC.ALM"), 0);
        EXPECT_EQ(h.boolean("RATIO_CALC.MAP_LOAD_CALC.ALM"), 0);
        EXPECT_EQ(h.boolean("RATIO_LIM.RATIO_LIM2.K_ILLEGAL"), 1);
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.K_ILLEGAL.B_NAME"), 1);
        for (const char* out : {"HP_DMD", "LP_DMD", "S_FDBK", "P_FDBK"})
            EXPECT_TRUE(std::isfinite(h.real(std::string("RATIO_LIM.RATIO_LIM2.") + out))) << out;
    }
}

TEST(RatioLimiter, PublishedModeInFullDecoupledDemand) {
    struct Row {
        int decoupled, decoup_mode, published;
    } rows[] = {{0, 8, 0}, {1, 7, 7}, {1, 8, 8}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.published);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("IFACE_OUT_EXT_DMD.F_DECUP_MODE.B_NAME", r.decoupled);
        h.hold("RATIO_LIM.DE_COUP_MODE.I_SW", r.decoup_mode);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.integer("RATIO_LIM.RATIO_LIM2.MODE"), 0);
        EXPECT_EQ(h.integer("RATIO_LIM.MODE_I.I_SW"), r.published);
        EXPECT_EQ(h.integer("IFACE_OUT_RATIO.MODE.I_NAME"), r.published);
        // The next pass decodes the published mode.
        EXPECT_EQ(h.integer("RATIO_LIM.MODE_MUX_OFFSET.I_ADD"), r.published + 1);
    }
}

// A requested mode outside 0..5 only inhibits the transfer; the limiter stays in mode 0.
TEST(RatioLimiter, RequestedModeOutOfRangeInhibitsTransfer) {
    for (int sel : {-1, 6, 9}) {
        SCOPED_TRACE(sel);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        legal_map(h);
        open_limits(h);
        h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0);
        h.hold("RATIO_MODE_REQ.MODE_SEL.I_NAME", sel);
        h.hold("RATIO_MODE_REQ.MODE_XFER_REQ.B_NAME", 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("RATIO_MODE_REQ.FORCE_MODE_0.B_NAME"), 0);
        EXPECT_EQ(h.boolean("RATIO_LIM.RATIO_LIM2.MODE_XFER_INH"), 1);
        EXPECT_EQ(h.integer("RATIO_LIM.RATIO_LIM2.MODE"), 0);
        EXPECT_EQ(h.boolean("RATIO_LIM.RATIO_LIM2.ALT_MODE_ACT"), 0);
    }
}

// ---- controlled-variable priority ----

TEST(RatioPriority, ConfiguredModeZeroPriority) {
    for (int speed : {1, 0}) {
        SCOPED_TRACE(speed);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("RATIO_LIM_PRIORITY.PRIO_MODE_0.B_SW", speed);
        h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 1);
        h.run_passes(R10, 2);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.MODE_PRIO_SEL.B_MUX_N_1"), speed);
        for (const char* p : {"LP_MAX", "LP_MIN", "HP_MAX", "HP_MIN", "P_MAX", "P_MIN", "S_MAX"})
            EXPECT_EQ(h.boolean(std::string("RATIO_LIM_PRIORITY.") + p + "_PRIO.B_NAME"), speed) << p;
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.EXT_PRIO.B_NAME"), 1 - speed);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.SPEED_PRIO.AND"), speed);
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.SPD_PRIO.B_NAME"), speed);
    }
}

// While the limiter was map-limited in the previous pass the held list keeps its values, unless
// a forced speed priority, the I/O lock or leaving ratio control allows the change.
TEST(RatioPriority, MapLimitHoldsThePriority) {
    const char* rows[] = {nullptr,   // nothing allows the change
                          "RATIO_LIM.NOT_MAP_LMT_Z.ZMINUS1_B", "RATIO_LIM_PRIORITY.FRC_SPD_OS.ONE_SHOT",
                          "MASTER.IO_LOCK_OR_PWR.B_NAME", "IFACE_OUT_RATIO.OFF_RATIO.B_NAME"};
    for (const char* allow : rows) {
        SCOPED_TRACE(allow ? allow : "map-limited");
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("RATIO_LIM_PRIORITY.PRIO_MODE_0.B_SW", 1);
        h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 1);
        h.run_passes(R160, 1);
        ASSERT_EQ(h.boolean("RATIO_LIM_PRIORITY.MODE_PRIO_SEL.B_MUX_N_1"), 1);
        // On the map limit, nothing allowing a change; then the request for extraction priority.
        h.hold("RATIO_LIM.NOT_MAP_LMT_Z.ZMINUS1_B", 0);
        h.hold("RATIO_LIM_PRIORITY.FRC_SPD_OS.ONE_SHOT", 0);
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
        h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0);
        h.run_passes(R160, 1);
        h.hold("RATIO_LIM_PRIORITY.PRIO_MODE_0.B_SW", 0);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.ALLOW_PRIO_CHG.OR"), 0);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.MAP_LIMIT_HOLD_PRIO.LIST_1"), 1);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.MODE_PRIO_SEL.B_MUX_N_1"), 1);
        if (allow == nullptr) continue;
        h.hold(allow, 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.ALLOW_PRIO_CHG.OR"), 1);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.MAP_LIMIT_HOLD_PRIO.LIST_1"), 0);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.MODE_PRIO_SEL.B_MUX_N_1"), 0);
    }
}

// Each force switch gives its stored value whatever the mode's priority; the LP maximum also
// goes to the second variable when configured so.
TEST(RatioPriority, ForceSwitchesAndLpMaximum) {
    const char* prios[7] = {"LP_MAX", "LP_MIN", "HP_MAX", "HP_MIN", "P_MAX", "P_MIN", "S_MAX"};
    for (int forced = 0; forced < 7; ++forced)
        for (int sel : {0, 1}) {
            SCOPED_TRACE(std::string(prios[forced]) + " against " + std::to_string(sel));
            LogicHarness h;
            h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
            h.hold("RATIO_LIM_PRIORITY.PRIO_MODE_0.B_SW", sel);
            h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 1);
            const std::string sw = std::string("RATIO_LIM_PRIORITY.") + prios[forced] + "_PRIO_FRC";
            EXPECT_EQ(h.boolean(sw + ".NO"), 1);   // stored default
            h.set_bool(sw + ".CTRL", true);
            h.set_bool(sw + ".NO", 1 - sel);
            h.run_passes(R10, 2);
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(h.boolean(std::string("RATIO_LIM_PRIORITY.") + prios[i] + "_PRIO.B_NAME"),
                          i == forced ? 1 - sel : sel)
                    << prios[i];
        }
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("RATIO_LIM_PRIORITY.PRIO_MODE_0.B_SW", 1);
    h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 1);
    h.hold("IFACE_IN_RATIO.LP_MAX_EXT_PRIO.B_NAME", 1);
    h.hold("CNFG_CHECK.N_GEN_SET.NOT", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.LP_MAX_EXT_PRIO_COMP.AND"), 1);
    EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.LP_MAX_PRIO.B_NAME"), 0);
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(h.boolean(std::string("RATIO_LIM_PRIORITY.") + prios[i] + "_PRIO.B_NAME"), 1) << prios[i];
}

// Exhaust priority and the priority of the active mode, by the previous pass's mode.
TEST(RatioPriority, ExhaustPriorityByMode) {
    // Mode -> exhaust priority with MODE_PRIO_SEL TRUE / FALSE (-1: index out of range, held).
    struct Row {
        int mode;
        int exh_sel, exh_not_sel;
    } rows[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 1}, {4, 1, 0},
                {5, 0, 1}, {6, 0, 0}, {7, 0, 0}, {8, 1, 1}};
    for (const Row& r : rows)
        for (int sel : {1, 0}) {
            SCOPED_TRACE("mode " + std::to_string(r.mode) + " priority " + std::to_string(sel));
            LogicHarness h;
            h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
            h.hold("RATIO_LIM_PRIORITY.PRIO_MODE_0.B_SW", sel);
            h.hold("RATIO_LIM_PRIORITY.PRIO_MODE_1.B_SW", sel);
            h.hold("RATIO_LIM_PRIORITY.PRIO_MODE_3.B_SW", sel);
            for (int m : {2, 4, 5}) h.hold("IFACE_IN_RATIO.PRIO_MODE_" + std::to_string(m) + ".B_NAME", sel);
            for (int m : {7, 8, 9}) h.set_bool("RATIO_LIM_PRIORITY.MODE_PRIO_SEL.IN_" + std::to_string(m), sel);
            h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 1);
            h.hold("RATIO_LIM.MODE_Z.ZMINUS1_I", r.mode);
            h.run_passes(R160, 2);
            EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.MODE_PRIO_SEL.B_MUX_N_1"), sel);
            EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.EXH_PRIO.B_NAME"), sel ? r.exh_sel : r.exh_not_sel);
            const bool ext_mode = r.mode == 0 || r.mode == 2 || r.mode == 4 || r.mode == 7;
            EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.EXT_PRIO.B_NAME"), ext_mode && !sel ? 1 : 0);
        }
}

// Which controller is in control: through the limiter while it is in control, else through the
// speed-side low select; each after its 0.5 s pick-up delay.
TEST(RatioPriority, ControllerInControl) {
    struct Row {
        const char* what;
        int on_ratio, mode, prio, map_limited, max_s;
        int lss_sel1, lss_sel3, vlv_lim;
        int spd, ext, exh;
    } rows[] = {
        {"mode 0 free of limits", 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0},
        {"mode 0 map-limited, speed priority", 1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0},
        {"mode 0 map-limited, extraction priority", 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0},
        {"mode 0 map-limited at the S maximum", 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0},
        {"mode 4 map-limited, exhaust priority", 1, 4, 1, 1, 0, 0, 0, 0, 0, 0, 1},
        {"off ratio, exhaust holds the low select", 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
        {"off ratio, speed holds the low select", 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0},
        {"off ratio, valve limiter holds the HP demand", 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        // Settle with every member off (limiter not in control, valve limiter holding HP).
        h.hold("IFACE_OUT_RATIO.ON_RATIO.B_NAME", 0);
        h.hold("HP_DRIVER.HP_LSS.SEL_2", 1);
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);   // the priority list follows its inputs
        h.hold("RATIO_LIM_PRIORITY.PRIO_MODE_0.B_SW", r.prio);
        h.hold("IFACE_IN_RATIO.PRIO_MODE_4.B_NAME", r.prio);
        h.hold("RATIO_LIM.MODE_Z.ZMINUS1_I", r.mode);
        h.hold("RATIO_LIM.RATIO_LIM2.MAP_LIMITD", r.map_limited);
        h.hold("RATIO_LIM.RATIO_LIM2.MAX_S_LMT", r.max_s);
        h.hold("IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME", r.lss_sel1);
        h.hold("HP_DRIVER.S_LSS.SEL_3", r.lss_sel3);
        h.run_passes(R160, 2);
        ASSERT_EQ(h.boolean("RATIO_LIM_PRIORITY.MODE_PRIO_SEL.B_MUX_N_1"), r.prio);
        h.hold("IFACE_OUT_RATIO.ON_RATIO.B_NAME", r.on_ratio);
        h.hold("HP_DRIVER.HP_LSS.SEL_2", r.vlv_lim);
        h.run_passes(R10, 50);   // 0.49 s: not yet
        EXPECT_EQ(h.boolean("IN_CNTL_PID.SPD_PID_CTRL.B_NAME"), 0);
        EXPECT_EQ(h.boolean("IN_CNTL_PID.EXT_PID_CTRL.B_NAME"), 0);
        EXPECT_EQ(h.boolean("IN_CNTL_PID.EXH_PID_CTRL.B_NAME"), 0);
        h.run_passes(R10, 2);
        EXPECT_EQ(h.boolean("IN_CNTL_PID.SPD_PID_CTRL.B_NAME"), r.spd);
        EXPECT_EQ(h.boolean("IN_CNTL_PID.EXT_PID_CTRL.B_NAME"), r.ext);
        EXPECT_EQ(h.boolean("IN_CNTL_PID.EXH_PID_CTRL.B_NAME"), r.exh);
        EXPECT_EQ(h.boolean("BO_MUX.EXH_PID_IN_CTRL.B_NAME"), r.exh);
    }
}

// The operator's mode-0 priority: the configured value at power-up, then the latest request;
// the priority contact counts only with extraction control configured and not in remote.
TEST(RatioPriority, ModeZeroPriorityLatch) {
    struct Row {
        const char* what;
        int ext_en, remote;
        int after_open;
    } rows[] = {
        {"contact opens", 1, 0, 0},
        {"contact opens in remote", 1, 1, 1},
        {"contact opens, extraction control not configured", 0, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("IFACE_IN_EXT.EXT_CTRL_EN.B_NAME", r.ext_en);
        h.hold("IFACE_IN_EXT.REMOTE.B_NAME", r.remote);
        h.hold("BI_MUX.PRIORITY_SEL.B_NAME", 1);
        h.hold("RESET.PWR_UP_RST.ONE_SHOT", 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.MODE_0_PRIO.LATCH_R"), 1);   // configured speed priority
        h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.MODE_0_PRIO.LATCH_R"), 1);
        h.hold("BI_MUX.PRIORITY_SEL.B_NAME", 0);
        // Pulses counted as rising edges: while the contact does not count, the pulse block is
        // not run and keeps what the start-up passes left (extraction control is configured
        // there, as the extraction configuration always has it).
        int pulses = 0, was = h.boolean("RATIO_LIM_PRIORITY.BI_OFF.B_ACTION");
        for (int k = 0; k < 4; ++k) {
            h.run_passes(R160, 1);
            const int now = h.boolean("RATIO_LIM_PRIORITY.BI_OFF.B_ACTION");
            pulses += now && !was;
            was = now;
        }
        EXPECT_EQ(pulses, 1 - r.after_open);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.MODE_0_PRIO.LATCH_R"), r.after_open);
    }
    // Operator requests: the latest wins; Modbus requests for both at once give extraction.
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);       // past the power-up reset
    struct Step {
        const char* request;
        int latch;
    } steps[] = {{"IFACE_IN_RATIO.MODE_0_PRIO_CMD.OUT_1", 1},
                 {"IFACE_IN_RATIO.MODE_0_PRIO_CMD.OUT_2", 0},
                 {"IFACE_IN_RATIO.MODE_0_PRIO_CMD.OUT_1", 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.request);
        h.hold(s.request, 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.MODE_0_PRIO.LATCH_R"), s.latch);
        h.hold(s.request, 0);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.MODE_0_PRIO.LATCH_R"), s.latch);
    }
    h.hold("MOD_BW.BW_CMD.SEL_68", 1);
    h.hold("MOD_BW.BW_CMD.SEL_69", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.MODE_0_PRIO.LATCH_R"), 0);
}

// ---- mode tables and the force to mode 0 ----

TEST(RatioModes, TablesOfThePreviousMode) {
    struct Row {
        int mode;
        int s, ext, inl, exh;
    } rows[] = {{0, 1, 1, 0, 0}, {1, 1, 0, 1, 0}, {2, 0, 1, 1, 0}, {3, 1, 0, 0, 1}, {4, 0, 1, 0, 1},
                {5, 0, 0, 1, 1}, {6, 0, 0, 0, 0}, {7, 1, 1, 0, 0}, {8, 1, 0, 0, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("RATIO_LIM.MODE_Z.ZMINUS1_I", r.mode);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.boolean("RATIO_MODE.S_CTRL_MODE.B_MUX_N_1"), r.s);
        EXPECT_EQ(h.boolean("RATIO_MODE.EXT_CTRL_MODE.B_MUX_N_1"), r.ext);
        EXPECT_EQ(h.boolean("RATIO_MODE.INL_CTRL_MODE.B_MUX_N_1"), r.inl);
        EXPECT_EQ(h.boolean("RATIO_MODE.EXH_CTRL_MODE.B_MUX_N_1"), r.exh);
        EXPECT_EQ(h.boolean("RATIO_MODE.S_CTRL_MODE_NOT.NOT"), 1 - r.s);
        EXPECT_EQ(h.boolean("RATIO_MODE.EXH_CTRL_MODE_NOT.NOT"), 1 - r.exh);
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.NO_EXT_CTRL.B_NAME"), 1 - r.ext);
        EXPECT_EQ(h.integer("IFACE_OUT_RATIO.MODE_Z.I_NAME"), r.mode);
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(h.boolean("RATIO_MODE.MODE_" + std::to_string(k) + "_ACT.EQ"), r.mode == k ? 1 : 0) << k;
        // Mode 9 (index 10) keeps the tables as they were.
        h.hold("RATIO_LIM.MODE_Z.ZMINUS1_I", 9);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.integer("RATIO_LIM.MODE_MUX_OFFSET.I_ADD"), 10);
        EXPECT_EQ(h.boolean("RATIO_MODE.S_CTRL_MODE.B_MUX_N_1"), r.s);
        EXPECT_EQ(h.boolean("RATIO_MODE.EXT_CTRL_MODE.B_MUX_N_1"), r.ext);
        EXPECT_EQ(h.boolean("RATIO_MODE.INL_CTRL_MODE.B_MUX_N_1"), r.inl);
        EXPECT_EQ(h.boolean("RATIO_MODE.EXH_CTRL_MODE.B_MUX_N_1"), r.exh);
    }
}

// Each cause forces mode 0 in the pass it is seen; the force inhibits transfers only when mode
// 0 was already active.
TEST(RatioModes, ForceModeZero) {
    struct Row {
        const char* what;
        const char* cause;
        int mode;   // previous mode
        int mode0_before;
        int inh_alt;
    } rows[] = {
        {"exhaust value fault in mode 3", "IFACE_IN_EXH.EXH_PV_FLT.B_NAME", 3, 0, 0},
        {"inlet value fault in mode 1", "IFACE_IN_INL.INL_PV_FLT.B_NAME", 1, 0, 0},
        {"map error of mode 2", "CNFG_CHECK_MAP.MODE2_ERROR_AND.AND", 2, 0, 0},
        {"shutdown in mode 0", "IFACE_IN_VLV.ANY_SD.B_NAME", 0, 1, 1},
        {"both breakers lost in mode 5", "RATIO_LIM_PRIORITY.NOT_BOTH_BRKRS.AND", 5, 0, 0},
        {"off ratio in mode 0", "IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0, 1, 1},
        {"stored switch in mode 0", "RATIO_MODE_REQ.MODE_0.IN_1", 0, 1, 1},
        {"mode-0 command in mode 4", "RATIO_MODE_REQ.ALLOW_MODE0_FORCE.AND", 4, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0);
        h.hold("RATIO_LIM.MODE_Z.ZMINUS1_I", r.mode);
        h.hold("RATIO_LIM.MODE_0_ACT_Z.ZMINUS1_B", r.mode0_before);
        h.run_passes(R10, 2);
        ASSERT_EQ(h.boolean("RATIO_MODE_REQ.FORCE_MODE_0.B_NAME"), 0);
        h.hold(r.cause, 1);
        // The pass that sees the cause forces mode 0 (slower producers arrive through copies).
        int forced_at = -1;
        for (int k = 1; k <= 40 && forced_at < 0; ++k) {
            h.run_passes(R10, 1);
            if (h.boolean("RATIO_MODE_REQ.FORCE_MODE_0.B_NAME") == 1) forced_at = k;
        }
        ASSERT_GT(forced_at, 0);
        EXPECT_EQ(h.boolean("RATIO_MODE_REQ.MODE_0.OR"), 1);
        EXPECT_EQ(h.boolean("RATIO_MODE_REQ.INH_ALT_XFER.AND"), r.inh_alt);
        EXPECT_EQ(h.boolean("RATIO_MODE_REQ.INH_MODE_XFER.B_NAME"), r.inh_alt);
    }
}

// The fault flag and the force appear in the same pass.
TEST(RatioModes, ExhaustFaultForcesInTheSamePass) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0);
    h.hold("RATIO_LIM.MODE_Z.ZMINUS1_I", 3);
    h.hold("RATIO_LIM.MODE_0_ACT_Z.ZMINUS1_B", 0);
    h.run_passes(R10, 2);
    h.hold("IFACE_IN_EXH.EXH_PV_FLT.B_NAME", 1);
    for (int k = 0; k < 10; ++k) {
        h.run_passes(R10, 1);
        EXPECT_EQ(h.boolean("RATIO_MODE.EXH_PV_FLT.AND"), h.boolean("RATIO_MODE_REQ.FORCE_MODE_0.B_NAME")) << k;
    }
    EXPECT_EQ(h.boolean("RATIO_MODE_REQ.FORCE_MODE_0.B_NAME"), 1);
}

}  // namespace

// ---- ratio-control enable ----

namespace {

// An extraction controller in control on a two-valve turbine, the generator-open disable not
// configured; `ext_enabled` selects the 0.42 s settling delay (else none).
void extraction_in_control(LogicHarness& h, int ext_enabled) {
    h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1);
    h.hold("RATIO_ENBL.NOT_GEN_DSBL.NOT", 1);
    h.hold("EXT_ENBL.EXT_EN.B_SW", ext_enabled);
    h.run_passes(R160, 2);   // the configuration arrives through the 160 ms copies
    h.hold("IFACE_OUT_EXT.EXT_EN_CTL.B_NAME", 1);
    h.hold("EXT_ACTIVE.EXT_NOT.NOT", 0);   // the extraction controller is active, as its tag says
}

// Runs R80 passes until `name` is 1 (at most `limit`); returns the passes run, or -1.
int r80_passes_until(LogicHarness& h, const std::string& name, int limit) {
    for (int k = 1; k <= limit; ++k) {
        h.run_passes(R80, 1);
        if (h.boolean(name) == 1) return k;
    }
    return -1;
}

}  // namespace

TEST(RatioEnable, LatchesAfterTheSettlingDelay) {
    struct Row {
        int ext_enabled;
        int pass;   // of the enable, counted from the first pass that sees the request
    } rows[] = {{1, 7}, {0, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ext_enabled);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("RATIO_ENBL.NOT_ENBLED.NOT"), 1);
        extraction_in_control(h, r.ext_enabled);
        const int seen = r80_passes_until(h, "RATIO_ENBL.P_ENABLED.OR", 3);
        ASSERT_GT(seen, 0);
        int pulses = h.boolean("RATIO_ENBL.PLS_ON.B_ACTION");
        int at = h.boolean("RATIO_ENBL.ENABLED.LATCH_R") == 1 ? 1 : -1;
        for (int k = 2; k <= 12; ++k) {
            h.run_passes(R80, 1);
            pulses += h.boolean("RATIO_ENBL.PLS_ON.B_ACTION");
            if (at < 0 && h.boolean("RATIO_ENBL.ENABLED.LATCH_R") == 1) {
                at = k;
                EXPECT_EQ(h.boolean("RATIO_ENBL.PLS_ON.B_ACTION"), 1);
                EXPECT_EQ(h.boolean("RATIO_ENBL.P_ENABLED_DELAY.DELAY"), 1);
                EXPECT_EQ(h.boolean("RATIO_ENBL.RATIO_LIM_ACTIVE.AND"), 1);
                EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.RATIO_LIM_ACTIVE.B_NAME"), 1);
                EXPECT_EQ(h.boolean("IFACE_IN_VLV.RATIO_LIM_ACTIVE.B_NAME"), 1);
            }
        }
        EXPECT_EQ(at, r.pass);
        EXPECT_EQ(pulses, 1);
        EXPECT_EQ(h.boolean("RATIO_ENBL.NOT_ENBLED.NOT"), 0);
    }
}

// The not-enabled flag is the latch inverted in every R80 pass, the passes where the latch sets
// and clears included.
TEST(RatioEnable, NotEnabledFlagInTheVeryPassTheLatchChanges) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.run_passes(R80, 2);
    extraction_in_control(h, 0);
    int changes = 0, latch = h.boolean("RATIO_ENBL.ENABLED.LATCH_R");
    auto watch = [&](int passes) {
        for (int k = 0; k < passes; ++k) {
            h.run_passes(R80, 1);
            const int now = h.boolean("RATIO_ENBL.ENABLED.LATCH_R");
            changes += now != latch;
            latch = now;
            EXPECT_EQ(h.boolean("RATIO_ENBL.NOT_ENBLED.NOT"), 1 - now) << "latch " << now;
        }
    };
    ASSERT_EQ(latch, 0);
    watch(6);
    ASSERT_EQ(latch, 1);
    h.hold("IFACE_IN_RATIO.SD_PULSE.B_NAME", 1);
    watch(2);
    h.hold("IFACE_IN_RATIO.SD_PULSE.B_NAME", 0);
    watch(2);
    EXPECT_EQ(latch, 0);
    EXPECT_EQ(changes, 2);
}

// A 0.8 s dip of the request changes nothing (1 s drop-out); a single-valve turbine never
// becomes active.
TEST(RatioEnable, ShortDipAndSingleValve) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    extraction_in_control(h, 1);
    h.run_passes(R80, 12);
    ASSERT_EQ(h.boolean("RATIO_ENBL.ENABLED.LATCH_R"), 1);
    h.hold("IFACE_OUT_EXT.EXT_EN_CTL.B_NAME", 0);
    for (int k = 0; k < 10; ++k) {   // 0.8 s
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean("RATIO_ENBL.P_ENABLED_DELAY.DELAY"), 1) << k;
    }
    h.hold("IFACE_OUT_EXT.EXT_EN_CTL.B_NAME", 1);
    for (int k = 0; k < 12; ++k) {
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean("RATIO_ENBL.PLS_ON.B_ACTION"), 0) << k;
        EXPECT_EQ(h.boolean("RATIO_ENBL.ENABLED.LATCH_R"), 1) << k;
    }
    h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("RATIO_ENBL.ENABLED.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("RATIO_ENBL.RATIO_LIM_ACTIVE.AND"), 0);
}

// A disable in the pass of the enable pulse loses the pulse: ratio control stays off although
// the request stays; the stored spare disable holds it off for good.
TEST(RatioEnable, DisablesWinOverTheEnablePulse) {
    struct Row {
        const char* what;
        const char* disable;
        bool pulse_only;   // the disable lasts one R80 pass
    } rows[] = {
        {"shutdown pulse in the pulse pass", "IFACE_IN_RATIO.SD_PULSE.B_NAME", true},
        {"no process control in mode 0", "RATIO_ENBL.NO_EXT_CTRL_DLY.DELAY", true},
        {"stored spare disable", "RATIO_ENBL.OR_DISABLE.IN_2", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.run_passes(R80, 2);
        if (r.pulse_only) {
            h.hold(r.disable, 1);
        } else {
            h.set_bool(r.disable, true);
        }
        extraction_in_control(h, 0);   // the pulse comes in the first pass that sees the request
        ASSERT_GT(r80_passes_until(h, "RATIO_ENBL.PLS_ON.B_ACTION", 3), 0);
        EXPECT_EQ(h.boolean("RATIO_ENBL.OR_DISABLE.OR"), 1);
        if (r.pulse_only) h.hold(r.disable, 0);
        for (int k = 0; k < 20; ++k) {
            h.run_passes(R80, 1);
            EXPECT_EQ(h.boolean("RATIO_ENBL.ENBL_RATIO.AND"), 1) << k;
            EXPECT_EQ(h.boolean("RATIO_ENBL.ENABLED.LATCH_R"), 0) << k;
        }
    }
}

// A controlled stop resets ratio control and blocks the request; when it clears, a new pulse
// enables again.
TEST(RatioEnable, ControlledStop) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    extraction_in_control(h, 0);
    h.run_passes(R80, 4);
    ASSERT_EQ(h.boolean("RATIO_ENBL.ENABLED.LATCH_R"), 1);
    h.hold("IFACE_OUT_START.CSD_ENABLED.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("RATIO_ENBL.ENABLED.LATCH_R"), 0);
    EXPECT_EQ(h.boolean("RATIO_ENBL.ENBL_RATIO.AND"), 0);
    EXPECT_EQ(h.boolean("RATIO_ENBL.NOT_NSD.NOT"), 0);
    h.hold("IFACE_OUT_START.CSD_ENABLED.B_NAME", 0);
    const int k = r80_passes_until(h, "RATIO_ENBL.ENABLED.LATCH_R", 6);
    EXPECT_GT(k, 0);
    EXPECT_EQ(h.boolean("RATIO_ENBL.PLS_ON.B_ACTION"), 1);
}

// A coupled disable of the process side: only while mode 0 was active (as it stood when an
// auto-disable began) and, on admission turbines, once the demand is at its initial value.
TEST(RatioEnable, CoupledDisable) {
    struct Row {
        const char* what;
        int admission, at_initial, mode0, test_coupled;
        int disabled;
    } rows[] = {
        {"extraction only, mode 0", 0, 0, 1, 0, 1},
        {"admission, demand not at its initial value", 1, 0, 1, 0, 0},
        {"admission, demand at its initial value", 1, 1, 1, 0, 1},
        {"alternate mode", 0, 0, 0, 0, 0},
        {"alternate mode, counted as coupled", 0, 0, 0, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        extraction_in_control(h, 0);
        h.hold("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", r.admission);
        h.hold("EXT_DMD_RAMP.DEMAND.P_LIM_5", r.at_initial);
        h.hold("RATIO_LIM.MODE_0_ACT_Z.ZMINUS1_B", r.mode0);
        h.set_bool("RATIO_ENBL.TEST_XFER_NOT_COUP.IN_2", r.test_coupled);
        h.run_passes(R160, 2);
        ASSERT_EQ(h.boolean("RATIO_ENBL.ENABLED.LATCH_R"), 1);
        h.hold("EXT_ENBL.AUTO_DISBL_OR.OR", 1);
        // Mode 0 returns during the auto-disable: the state of its start still counts.
        h.hold("RATIO_LIM.MODE_0_ACT_Z.ZMINUS1_B", 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("RATIO_ENBL.COUPLED_DIS.AND"), r.disabled);
        EXPECT_EQ(h.boolean("RATIO_ENBL.ENABLED.LATCH_R"), 1 - r.disabled);
    }
}

// Speed control lost disables ratio control only where configured, and pulses once for 0.32 s
// while a process controller is enabled.
TEST(RatioEnable, SpeedControlLost) {
    for (int configured : {0, 1}) {
        SCOPED_TRACE(configured);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        extraction_in_control(h, 0);
        h.hold("RATIO_XFER.ON_RATIO.NOT", 1);
        h.hold("IFACE_OUT_RATIO.EXTRACTION_ONLY.B_NAME", 1);
        h.set_bool("RATIO_ENBL.EXT_DIS_PERM.IN_2", configured);
        h.run_passes(R160, 2);
        ASSERT_EQ(h.boolean("RATIO_ENBL.ENABLED.LATCH_R"), 1);
        h.hold("RATIO_ENBL.LOST_SPD_DLY.DELAY", 1);
        int on = 0;
        for (int k = 0; k < 60; ++k) {
            h.run_passes(R10, 1);
            on += h.boolean("RATIO_ENBL.SPD_CNTL_LOST_OS.ONE_SHOT");
            EXPECT_EQ(h.boolean("LP_LIMTER.SPD_LOST.AND"), h.boolean("RATIO_ENBL.SPD_CNTL_LOST_OS.ONE_SHOT"));
        }
        EXPECT_EQ(on > 30 && on < 36, configured == 1) << on;   // 0.32 s of 10 ms passes
        EXPECT_EQ(h.boolean("RATIO_ENBL.ENABLED.LATCH_R"), 1 - configured);
    }
}

// ---- mode requests (80 ms group) and transfer settings ----

namespace {

// Counts the passes of ALT_MODE_CMD over `passes` R80 passes.
int alt_mode_pulses(LogicHarness& h, int passes) {
    int n = 0;
    for (int k = 0; k < passes; ++k) {
        h.run_passes(R80, 1);
        n += h.boolean("RATIO_MODE_REQ.ALT_MODE_CMD.B_ACTION");
    }
    return n;
}

}  // namespace

// The alternate-mode command pulses once per rising request, and not while the selected mode is
// unavailable; an unavailable mode inhibits transfers at the limiter.
TEST(RatioModeRequests, AlternateModeCommand) {
    struct Row {
        const char* what;
        int available;
        int pulses;
    } rows[] = {{"available", 1, 1}, {"unavailable", 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0);   // nothing forces mode 0
        h.hold("RATIO_LIM.RATIO_LIM2.ALT_MODE_ACT", 0);  // the limiter stays in mode 0
        h.hold("RATIO_XFER.XFER_NOT_COMPLETE.NOT", 0);   // no transfer under way
        h.hold("IFACE_IN_RATIO.MODE_SEL.I_NAME", 3);
        h.hold("RATIO_MODE_REQ.S_EXH_AVAIL.AND", r.available);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.integer("RATIO_MODE_REQ.MODE_SEL.I_NAME"), 3);
        EXPECT_EQ(h.integer("RATIO_MODE_REQ.MODE_SEL_I_ADD.I_ADD"), 4);
        EXPECT_EQ(h.boolean("RATIO_MODE_REQ.MODE_UNAVAIL.B_NAME"), 1 - r.available);
        EXPECT_EQ(h.boolean("RATIO_MODE_REQ.INH_MODE_XFER.B_NAME"), 1 - r.available);
        // Requested mode 3: speed and exhaust.
        EXPECT_EQ(h.boolean("RATIO_MODE_REQ.S_CTRL_MODE.B_MUX_N_1"), 1);
        EXPECT_EQ(h.boolean("RATIO_MODE_REQ.EXT_CTRL_MODE.B_MUX_N_1"), 0);
        EXPECT_EQ(h.boolean("RATIO_MODE_REQ.INL_CTRL_MODE.B_MUX_N_1"), 0);
        EXPECT_EQ(h.boolean("RATIO_MODE_REQ.EXH_CTRL_MODE.B_MUX_N_1"), 1);
        h.set_bool("IFACE_IN_RATIO.ALT_MODE_REQ.IN", true);   // held
        EXPECT_EQ(alt_mode_pulses(h, 10), r.pulses);
        h.set_bool("IFACE_IN_RATIO.ALT_MODE_REQ.IN", false);
        EXPECT_EQ(alt_mode_pulses(h, 2), 0);
        h.set_bool("IFACE_IN_RATIO.ALT_MODE_REQ.IN", true);   // a second rise
        EXPECT_EQ(alt_mode_pulses(h, 3), r.pulses);
    }
}

// While an alternate mode is active the request goes back to mode 0; the mode-0 command pulses
// unless mode 0 is already enabled.
TEST(RatioModeRequests, ModeZeroCommandAndTransferRequest) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("IFACE_IN_RATIO.MODE_SEL.I_NAME", 2);
    h.hold("RATIO_LIM.RATIO_LIM2.ALT_MODE_ACT", 1);
    h.hold("IFACE_OUT_RATIO.MODE_0_ENABLED.B_NAME", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.integer("RATIO_MODE_REQ.MODE_SEL.I_NAME"), 0);
    EXPECT_EQ(h.boolean("RATIO_MODE_REQ.SEL_MODE_AVAIL.B_MUX_N_1"), 1);
    int pulses = 0, requests = 0, forced = 0;
    h.hold("MOD_BW.BW_CMD.SEL_105", 1);
    for (int k = 0; k < 6; ++k) {
        h.run_passes(R80, 1);
        pulses += h.boolean("RATIO_MODE_REQ.MODE_0_CMD.B_ACTION");
        requests += h.boolean("RATIO_MODE_REQ.MODE_XFER_REQ.B_NAME");
        forced += h.boolean("RATIO_MODE_REQ.ALLOW_MODE0_FORCE.AND");
    }
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(forced, 1);
    // Mode 0 already enabled: no command.
    h.hold("MOD_BW.BW_CMD.SEL_105", 0);
    h.hold("IFACE_OUT_RATIO.MODE_0_ENABLED.B_NAME", 1);
    h.run_passes(R80, 2);
    h.hold("MOD_BW.BW_CMD.SEL_105", 1);
    pulses = 0;
    for (int k = 0; k < 6; ++k) {
        h.run_passes(R80, 1);
        pulses += h.boolean("RATIO_MODE_REQ.MODE_0_CMD.B_ACTION");
    }
    EXPECT_EQ(pulses, 0);
}

// A stored command loaded as set at start-up is no new request; one set later is.
TEST(RatioModeRequests, StoredCommandsDoNotFireAtStartUp) {
    for (int primed : {1, 0}) {
        SCOPED_TRACE(primed);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("IFACE_IN_RATIO.MODE_SEL.I_NAME", 1);
        h.hold("RATIO_MODE_REQ.S_INL_AVAIL.AND", 1);
        h.hold("IFACE_OUT_RATIO.MODE_0_ENABLED.B_NAME", 0);
        h.hold("RATIO_XFER.XFER_NOT_COMPLETE.NOT", 0);   // no transfer under way
        h.run_passes(R160, 2);
        // As the start-up finds them in the stored file.
        h.set_bool("IFACE_IN_RATIO.ALT_MODE_REQ.IN", true);
        h.set_bool("IFACE_IN_RATIO.MODE_0_REQ.IN", true);
        if (primed) app::RATIO_MODE_REQ::mode_commands_start();
        int alt = 0, zero = 0;
        for (int k = 0; k < 4; ++k) {
            h.run_passes(R80, 1);
            alt += h.boolean("RATIO_MODE_REQ.ALT_MODE_CMD.B_ACTION");
            zero += h.boolean("RATIO_MODE_REQ.MODE_0_CMD.B_ACTION");
        }
        EXPECT_EQ(alt, 1 - primed);
        EXPECT_EQ(zero, 1 - primed);
    }
}

TEST(RatioTransfer, RateFromTransferTime) {
    struct Row {
        float time;
        int instant;
        float rate;
    } rows[] = {{0, 0, 1.0e34f}, {4, 0, 0.25f}, {4, 1, 1.0e38f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.time);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("IFACE_IN_VLV.RATIO_XFER_TIME.A_NAME", r.time);
        h.hold("IFACE_IN_VLV.USE_INST_XFER.B_NAME", r.instant);
        h.run_passes(R160, 1);
        EXPECT_FLOAT_EQ(h.real("RATIO_XFER.INST_XFER.A_SW"), r.rate);
        // The default reset keeps the offline enable off.
        EXPECT_EQ(h.boolean("RATIO_XFER.OFFLINE_ENA.B_ACTION"), 0);
    }
}

// The offline enable, once its stored reset is cleared: set by speed at the transfer speed,
// reset by a shutdown, held off when not configured or when K3 is at least 1.
TEST(RatioTransfer, OfflineEnable) {
    struct Row {
        const char* what;
        int use_offline;
        float k3;
        int shutdown;
        int enabled;
    } rows[] = {
        {"configured", 1, 0.5f, 0, 1},
        {"not configured", 0, 0.5f, 0, 0},
        {"K3 at 1", 1, 1.0f, 0, 0},
        {"shutdown", 1, 0.5f, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.set_bool("RATIO_XFER.OFFLINE_ENA.RST_4", false);
        h.set_bool("RATIO_XFER.USE_OFFLINE.IN", r.use_offline);
        h.hold("IFACE_OUT_RATIO.K3_SEL.A_NAME", r.k3);
        h.hold("SHUTDOWNS.ANY_SD.B_NAME", r.shutdown);
        h.hold("IFACE_IN_SPEED.IDLE_1.A_NAME", 1000.0);
        h.hold("IFACE_IN_SPEED.MAX_GOV.A_NAME", 8000.0);
        h.hold("SPDC.SPEED_REF.RAMP", 3000.0);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.boolean("RATIO_XFER.OFFLINE_ENA.B_ACTION"), 0);   // below 3500
        h.hold("SPDC.SPEED_REF.RAMP", 3600.0);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.boolean("RATIO_XFER.SPD_THRES.A_COMPARE"), 1);
        EXPECT_EQ(h.boolean("RATIO_XFER.OFFLINE_ENA.B_ACTION"), r.enabled);
    }
}

// Pulses of 0.32 s as the controllers enter and leave the active pair (mode 0 to mode 3).
TEST(RatioModes, EdgePulsesOfTheTables) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("RATIO_LIM.MODE_Z.ZMINUS1_I", 0);
    h.run_passes(R10, 40);
    h.hold("RATIO_LIM.MODE_Z.ZMINUS1_I", 3);
    int exh_en = 0, ext_dis = 0, s_dis = 0, s_en = 0;
    for (int k = 0; k < 60; ++k) {
        h.run_passes(R10, 1);
        exh_en += h.boolean("IFACE_OUT_RATIO.EXH_CTRL_EN.B_NAME");
        ext_dis += h.boolean("IFACE_OUT_RATIO.EXT_CTRL_DIS.B_NAME");
        s_dis += h.boolean("IFACE_OUT_RATIO.S_CRLT_DIS.B_NAME");
        s_en += h.boolean("IFACE_OUT_RATIO.S_CRLT_EN.B_NAME");
    }
    EXPECT_GE(exh_en, 32);
    EXPECT_LE(exh_en, 34);
    EXPECT_EQ(ext_dis, exh_en);
    EXPECT_EQ(s_dis, 0);
    EXPECT_EQ(s_en, 0);
}
