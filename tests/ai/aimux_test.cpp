// Analog function multiplexer on the real application: routing by function number (later input
// wins, out-of-range numbers dropped per block), named copies, kW / synchroniser / auxiliary
// selections, simulator overrides and the configurable alarms' process-variable selections.
#include <gtest/gtest.h>

#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR40 = 3, kR80 = 4, kR160 = 5;

std::string ub(const std::string& parent) {
    const std::string p = user_block_prefix(parent);
    if (p.empty()) ADD_FAILURE() << "no user block " << parent;
    return p.empty() ? "?" : p;
}
std::string local(int k) {
    char p[24];
    std::snprintf(p, sizeof p, "CNFG_AI.AI_%02d", k);
    return ub(p);
}

class Mux : public ::testing::Test {
protected:
    LogicHarness h;
    // Local channel k (1..36): its function (R160), value, fault and percent (R40).
    void local_in(int k, int funct, float v, bool f, float pct) {
        const std::string u = local(k);
        h.hold(u + "FORCE_NOT_CONFIG.I_SW", funct);
        h.hold(u + "VALUE.A_NAME", v);
        h.hold(u + "CHNL_FLT.B_NAME", f);
        h.hold(u + "PCT.A_NAME", pct);
    }
    // Remote channel 1 (node 1 channel 1): function in R160, value, fault and percent in R80.
    void remote1(int funct, float v, bool f, float pct) {
        h.hold("VTRX_OUTS.JV_AI_FUNCT.LIST_1", funct);
        h.hold("VTRX_OUTS.JV_AINS.LIST_1", v);
        h.hold(ub("JV1_AIO.CNFG_AI_1") + "CHNL_FLT.B_NAME", f);
        h.hold(ub("JV1_AIO.CNFG_AI_1") + "PCT.A_NAME", pct);
    }
    void cfg(const std::string& name, double v) { h.hold(name, v); }
    // A selector with only candidate 1 configured passes that slot's value and fault through
    // (their producers run in the chunks before the selections).
    void single(const char* used1, int funct, float v, bool f) {
        h.hold(std::string("AI_MUX.") + used1 + ".B_NAME", 1);
        h.hold("AI_MUX.AI_MUX.OUT_" + std::to_string(funct), v);
        h.hold("AI_MUX.AI_FLTS.OUT_" + std::to_string(funct), f);
    }
    // Slower groups' values reach R40 after their next pass.
    void settle() {
        h.run_passes(kR160, 1);
        h.run_passes(kR80, 1);
        h.run_passes(kR40, 1);
    }
    float r(const std::string& n) { return h.real(n); }
    int32_t b(const std::string& n) { return h.boolean(n); }
};

TEST_F(Mux, LaterInputWins) {
    struct Case {
        const char* what;
        int k_a, k_b;      // local channels (0: remote channel 1 as the later one)
        int funct;
        const char* value;
        const char* fault;
    } cases[] = {
        {"remote over local", 3, 0, 5, "AI_MUX.GEN_LOAD1.A_NAME", "AI_MUX.GEN_LOAD1_FLT.B_NAME"},
        {"channel 9 over 4", 4, 9, 14, "AI_MUX.INLET_PRES_IN1.A_NAME", "AI_MUX.INLET_PRES1_FLT.B_NAME"},
    };
    for (const Case& c : cases) {
        local_in(c.k_a, c.funct, 11.0f, false, 1.0f);
        if (c.k_b) local_in(c.k_b, c.funct, 22.0f, true, 2.0f);
        else remote1(c.funct, 22.0f, true, 2.0f);
        settle();
        EXPECT_EQ(r(c.value), 22.0f) << c.what;
        EXPECT_EQ(b(c.fault), 1) << c.what;
        EXPECT_EQ(r("AI_MUX.AI_PERCENT.OUT_" + std::to_string(c.funct)), 2.0f) << c.what;
        // Unassigned again: the slots clear at the next pass.
        local_in(c.k_a, 0, 11.0f, false, 1.0f);
        if (c.k_b) local_in(c.k_b, -1, 22.0f, true, 2.0f);
        else remote1(-1, 22.0f, true, 2.0f);
        settle();
        EXPECT_EQ(r(c.value), 0.0f) << c.what;
        EXPECT_EQ(b(c.fault), 0) << c.what;
    }
}

TEST_F(Mux, FunctionBeyondTheValueSlotsReachesOnlyFaultAndPercent) {
    local_in(7, 51, 33.0f, true, 44.0f);
    settle();
    EXPECT_EQ(b("AI_MUX.AI_FLTS.OUT_51"), 1);
    EXPECT_EQ(r("AI_MUX.AI_PERCENT.OUT_51"), 44.0f);
    // Slot 1 collects the unused channels (the remote ones read their 0 mA value there).
    for (int k = 2; k <= 50; ++k) EXPECT_EQ(r("AI_MUX.AI_MUX.OUT_" + std::to_string(k)), 0.0f) << k;
    local_in(7, 53, 33.0f, true, 44.0f);
    settle();
    EXPECT_EQ(b("AI_MUX.AI_FLTS.OUT_53"), 1);
    EXPECT_EQ(r("AI_MUX.AI_PERCENT.OUT_51"), 0.0f);
    // The constant first input takes slot 1 by default; the channels win over it.
    EXPECT_EQ(b("AI_MUX.AI_FLTS.OUT_1"), 0);
    // Every later channel carries function 1 by default and would win over channel 7.
    for (int k = 8; k <= 36; ++k) h.hold(local(k) + "FORCE_NOT_CONFIG.I_SW", 0);
    for (int k = 1; k <= 16; ++k) h.hold("VTRX_OUTS.JV_AI_FUNCT.LIST_" + std::to_string(k), 0);
    local_in(7, 1, 33.0f, true, 44.0f);
    settle();
    EXPECT_EQ(b("AI_MUX.AI_FLTS.OUT_1"), 1);
    EXPECT_EQ(r("AI_MUX.AI_MUX.OUT_1"), 33.0f);
}

TEST_F(Mux, NamedCopiesAndPercents) {
    struct Case {
        int funct;
        const char* value;
        const char* fault;
        const char* pct;   // nullptr: no named percent
    } cases[] = {
        {2, "RMT_SPD_SP1", "RMT_SPD1_FLT", nullptr},
        {7, "GEN_LOAD3", "GEN_LOAD3_FLT", "KW_LOAD3_PCT"},
        {23, "SYNC_INPUT", "SYNC_FLT", "SYNC_PCT"},
        {24, "SYNC_LD_SHARE", "SYNC_LS_FLT", "SYNC_LS_PCT"},
        {30, "RMT_MAN_P_DMD", "RMT_MAN_P_DMD_FLT", "RMT_MAN_P_DMD_PCT"},
        {38, "SPD_FEED_FWD", "SPD_FF_FLT", "SPD_FEED_FWD_PCT"},
        {48, "SPARE10", "SPARE48", nullptr},
        {50, "SPARE", "SPARE50_FLT", nullptr},
    };
    for (const Case& c : cases) {
        local_in(12, c.funct, 5.5f, true, 66.0f);
        settle();
        EXPECT_EQ(r(std::string("AI_MUX.") + c.value + ".A_NAME"), 5.5f) << c.funct;
        EXPECT_EQ(b(std::string("AI_MUX.") + c.fault + ".B_NAME"), 1) << c.funct;
        if (c.pct) {
            EXPECT_EQ(r(std::string("AI_MUX.") + c.pct + ".A_NAME"), 66.0f) << c.funct;
        }
    }
}

TEST_F(Mux, KwSourcesAndTheirFailure) {
    cfg("CNFG_OPERATE.KW_SRC1.I_NAME", 2);
    cfg("CNFG_OPERATE.KW_SRC2.I_NAME", 1);
    single("GEN_LOAD1_USED", 5, 42.0f, false);
    settle();
    EXPECT_EQ(r("AI_MUX.KW_PV.A_NAME"), 42.0f);
    EXPECT_EQ(b("AI_MUX.KW_PRIME_FLT.B_MUX_N_1"), 0);
    EXPECT_EQ(b("AI_MUX.KW_BCKUP_FLT.B_MUX_N_1"), 1);   // a backup numbered 1 counts as failed
    EXPECT_EQ(b("AI_MUX.KWLOAD_PV_FLT.B_NAME"), 0);
    single("GEN_LOAD1_USED", 5, 42.0f, true);
    h.run_passes(kR40, 1);
    EXPECT_EQ(b("AI_REDFUNCT.GEN_LOAD_ALLFLT.B_NAME"), 1);
    EXPECT_EQ(b("AI_MUX.KW_PRIME_FLT.B_MUX_N_1"), 1);
    EXPECT_EQ(b("AI_MUX.ALL_KW_FAIL.AND"), 1);
    EXPECT_EQ(b("AI_MUX.KWLOAD_PV_FLT.B_NAME"), 1);
    EXPECT_EQ(r("AI_MUX.KW_PV.A_NAME"), 0.0f);   // the backup gives 0.0
    // Simulation mode: the simulated kW; simulator enabled: the saved fault override.
    cfg("SIMULATE.SIM_MODE.B_NAME", 1);
    cfg("EXTRACT_SIM.KW_LOAD_SIM.A_NAME", 17.0f);
    cfg("SPEED_SIM.ENA__SIM.B_NAME", 1);
    settle();
    EXPECT_EQ(r("AI_MUX.KW_PV.A_NAME"), 17.0f);
    EXPECT_EQ(b("AI_MUX.KWLOAD_PV_FLT.B_NAME"), 0);
    h.hold("AI_MUX.SIM_KW_FLT_SW.NO", 1);
    h.run_passes(kR40, 1);
    EXPECT_EQ(b("AI_MUX.KWLOAD_PV_FLT.B_NAME"), 1);
}

TEST_F(Mux, SynchroniserSources) {
    cfg("IFACE_VOLK2.SPEED_BIAS.A_NAME", 3.25f);
    cfg("CNFG_OPERATE.SYNC_SRC2.I_NAME", 1);
    struct Case {
        int src1;
        float value;      // while the source is healthy
        int fault_seen;   // the primary's fault while analog input and link have failed
    } cases[] = {{2, 12.5f, 1}, {3, 3.25f, 1}, {4, 0.0f, 0}};
    for (const Case& c : cases) {
        cfg("CNFG_OPERATE.SYNC_SRC1.I_NAME", c.src1);
        local_in(20, 23, 0.0f, false, 12.5f);   // the synchronizing input, in percent
        cfg("IFACE_VOLK2.COMM_FLT.B_NAME", 0);
        settle();
        EXPECT_EQ(r("AI_MUX.SYNC_INPUT_PCT.A_NAME"), c.value) << c.src1;
        EXPECT_EQ(b("AI_MUX.SYNC_PV_FLT.B_NAME"), 0) << c.src1;
        local_in(20, 23, 0.0f, true, 12.5f);
        cfg("IFACE_VOLK2.COMM_FLT.B_NAME", 1);
        settle();
        EXPECT_EQ(b("AI_MUX.SYNC_PRIME_FLT.B_MUX_N_1"), c.fault_seen) << c.src1;
        EXPECT_EQ(b("AI_MUX.SYNC_PV_FLT.B_NAME"), c.fault_seen) << c.src1;   // backup 1 has failed
        if (c.fault_seen) {
            EXPECT_EQ(r("AI_MUX.SYNC_INPUT_PCT.A_NAME"), 0.0f) << c.src1;   // the backup's value
        }
    }
    // Out of range keeps the last selection.
    cfg("IFACE_VOLK2.COMM_FLT.B_NAME", 0);
    cfg("CNFG_OPERATE.SYNC_SRC1.I_NAME", 3);
    settle();
    cfg("CNFG_OPERATE.SYNC_SRC1.I_NAME", 5);
    settle();
    EXPECT_EQ(r("AI_MUX.SYNC_INPUT_PCT.A_NAME"), 3.25f);
}

TEST_F(Mux, AuxiliarySelectionsAndSimulatorOverride) {
    h.hold("AI_REDFUNCT.AUX_PV.A_NAME", 1.0f);
    h.hold("AI_REDFUNCT.GEN_LOAD_PV.A_NAME", 2.0f);
    h.hold("AI_REDFUNCT.INLET_PV.A_NAME", 3.0f);
    h.hold("AI_REDFUNCT.EXHAUST_PV.A_NAME", 4.0f);
    for (int s = 1; s <= 4; ++s) {
        cfg("CNFG_AUX.INPUT.I_NAME", s);
        settle();
        EXPECT_EQ(r("AI_MUX.AUX_PV.A_NAME"), float(s));
    }
    for (int s : {0, 5}) {
        cfg("CNFG_AUX.INPUT.I_NAME", s);
        settle();
        EXPECT_EQ(r("AI_MUX.AUX_PV.A_NAME"), 4.0f) << s;
    }
    // The inlet all-failed, seen by the auxiliary fault selection, is the override while the
    // simulator runs.
    single("INLET_PRES1_USED", 14, 0.0f, true);
    cfg("IFACE_IN_AUX.AUX_INPUT_INT.I_NAME", 3);
    settle();
    EXPECT_EQ(b("AI_MUX.AUX_PV_FLT.B_NAME"), 1);
    cfg("SPEED_SIM.ENA__SIM.B_NAME", 1);
    settle();
    EXPECT_EQ(b("AI_MUX.SIM_INL_FLT_SW.B_SW"), 0);
    EXPECT_EQ(b("AI_MUX.AUX_PV_FLT.B_NAME"), 0);
}

TEST_F(Mux, AlarmProcessVariableSelections) {
    local_in(1, 3, 8.0f, false, 0.0f);
    local_in(2, 23, 0.0f, true, 0.0f);   // the synchronizing input's fault
    local_in(3, 30, 9.0f, true, 0.0f);
    settle();
    EXPECT_EQ(r("AI_EVENT.PV2_VAL.A_MUX_N_1"), 50.0f);   // selector 1: the constant
    EXPECT_EQ(b("AI_EVENT.PV2_FLT.B_MUX_N_1"), 0);
    h.set_int("AI_EVENT.PV2_SEL.IN", 3);
    h.run_passes(kR40, 1);
    EXPECT_EQ(r("AI_EVENT.PV2_VAL.A_MUX_N_1"), 8.0f);
    EXPECT_EQ(b("AI_EVENT.PV2_FLT.B_MUX_N_1"), 1);       // the synchronizing input's fault
    h.set_int("AI_EVENT.PV2_SEL.IN", 30);
    h.run_passes(kR40, 1);
    EXPECT_EQ(r("AI_EVENT.PV2_VAL.A_MUX_N_1"), 9.0f);
    EXPECT_EQ(b("AI_EVENT.PV2_FLT.B_MUX_N_1"), 1);
    for (int s : {0, 31}) {
        h.set_int("AI_EVENT.PV2_SEL.IN", s);
        h.run_passes(kR40, 1);
        EXPECT_EQ(r("AI_EVENT.PV2_VAL.A_MUX_N_1"), 9.0f) << s;
    }
    EXPECT_EQ(r("AI_EVENT.PV1_VAL.A_MUX_N_1"), 50.0f);
    EXPECT_EQ(r("AI_EVENT.PV3_VAL.A_MUX_N_1"), 50.0f);
}

}  // namespace
