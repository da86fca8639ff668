// Distributed I/O node channels' slow pieces on the real application: the remote analog inputs'
// percent lag, the remote analog outputs' display, readback-fault enable and shutdown, the RTD
// channels' multiplier and texts, the remote alarms' texts; the two networks' first-out error
// latches, network A's failed-initialisation latch, the bus-up flags and the emergency-stop
// contact's status flags. Values of producers not written yet are held by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R80 = 4, R160 = 5;

std::string ub(const std::string& parent) {
    const std::string p = user_block_prefix(parent);
    if (p.empty()) ADD_FAILURE() << parent << " is no user block";
    return p.empty() ? "?" : p;
}

// The sixteen remote analog inputs, node 1 then node 2.
std::string remote_ai(int k) {
    return ub((k < 8 ? "JV1_AIO.CNFG_AI_" : "JV2_AIO.CNFG_AI_") + std::to_string(k % 8 + 1));
}

// R160 values reach the R80 pass after the next R160 pass.
void settle(LogicHarness& h) {
    h.run_passes(R160, 1);
    h.run_passes(R80, 1);
}

// ---------------------------------------------------------------- remote analog input lags

TEST(RemotePercentLag, StepWithTheDefaultTimeConstantOnEveryChannel) {
    LogicHarness h;
    for (int k = 0; k < 16; ++k) h.hold(remote_ai(k) + "SCALED.A_OUT_3", 0.0);
    // Long enough for the lag to forget the start-up pass (the channels read 0 mA, -25 %, there).
    h.run_passes(R80, 40);
    for (int k = 0; k < 16; ++k) h.hold(remote_ai(k) + "SCALED.A_OUT_3", 100.0);
    h.run_passes(R80, 1);
    // k = 0.08 / (2 x 0.050955411 + 0.08) = 0.43978 with the time constant 0 bounded below.
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(remote_ai(k));
        EXPECT_NEAR(h.real(remote_ai(k) + "PCT.A_NAME"), 43.978f, 0.001f);
        EXPECT_NEAR(h.real(remote_ai(k) + "AI_PCT_LAG.LAG_2"), 43.978f, 0.001f);
        EXPECT_NEAR(h.real(remote_ai(k) + "DERIV.A_NAME"), 549.7f, 0.05f);
        EXPECT_EQ(h.real(remote_ai(k) + "DERIV.A_NAME"), h.real(remote_ai(k) + "AI_PCT_LAG.DERIV"));
    }
}

TEST(RemotePercentLag, TimeConstantFromTheSlowPassAndItsFloor) {
    struct Case {
        double tau_s;
        float k;   // expected first-pass gain of a step 0 -> 100
    } cases[] = {
        {1.0, 0.08f / 2.08f},
        {0.05, 0.08f / (2.0f * 0.16f / 3.14f + 0.08f)},   // below the floor: the floor
        {-3.0, 0.08f / (2.0f * 0.16f / 3.14f + 0.08f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tau_s);
        LogicHarness h;
        const std::string u = remote_ai(12);   // node 2, channel 5
        h.hold(u + "CH_FILTR.A_NAME", c.tau_s);
        h.hold(u + "SCALED.A_OUT_3", 0.0);
        settle(h);
        // Long enough for the slowest lag to forget the start-up pass (0 mA there: -25 %).
        h.run_passes(R80, 200);
        h.hold(u + "SCALED.A_OUT_3", 100.0);
        h.run_passes(R80, 1);
        EXPECT_NEAR(h.real(u + "PCT.A_NAME"), 100.0f * c.k, 0.001f);
    }
}

TEST(RemotePercentLag, NonNumberInputCountsAsZero) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        LogicHarness h;
        const std::string u = remote_ai(3);
        h.hold(u + "SCALED.A_OUT_3", 50.0);
        h.run_passes(R80, 20);
        float prev = h.real(u + "PCT.A_NAME");
        EXPECT_NEAR(prev, 50.0f, 0.01f);
        h.hold(u + "SCALED.A_OUT_3", bad);
        for (int p = 0; p < 10; ++p) {
            h.run_passes(R80, 1);
            const float pct = h.real(u + "PCT.A_NAME");
            ASSERT_TRUE(std::isfinite(pct)) << "pass " << p;
            ASSERT_TRUE(std::isfinite(h.real(u + "DERIV.A_NAME"))) << "pass " << p;
            EXPECT_LT(pct, prev) << "pass " << p;   // decays towards 0
            EXPECT_GE(pct, 0.0f) << "pass " << p;
            prev = pct;
        }
        EXPECT_LT(prev, 1.0f);
    }
}

// ---------------------------------------------------------------- remote analog outputs

struct Ao {
    const char* parent;
    const char* rdbk_flt;   // the node channel's readback fault
    const char* node_ena;   // the node is configured
    int first_copy;         // list entry copied into A_NAME56 (then on, except output 1 of node 1)
};
const Ao kAo[4] = {
    {"JV1_AIO.CNFG_AO_1", "JV1_AIO.AO_CH1_FLT.B_SW", "CNFG_VTRX.JV1_ENA.B_NAME", 60},
    {"JV1_AIO.CNFG_AO_2", "JV1_AIO.AO_CH2_FLT.B_SW", "CNFG_VTRX.JV1_ENA.B_NAME", 56},
    {"JV2_AIO.CNFG_AO_1", "JV2_AIO.AO_CH1_FLT.B_SW", "CNFG_VTRX.JV2_ENA.B_NAME", 56},
    {"JV2_AIO.CNFG_AO_2", "JV2_AIO.AO_CH2_FLT.B_SW", "CNFG_VTRX.JV2_ENA.B_NAME", 56},
};

// Every output used, checked, not forced, with its own selected value and shutdown.
void outputs_quiet(LogicHarness& h) {
    for (int i = 0; i < 4; ++i) {
        const std::string u = ub(kAo[i].parent);
        h.hold(u + "ENBL_RDBK_FLT_OR.OR", 1);
        h.hold(u + "USED.GT", 1);
        h.hold(u + "FRC_ENBL.LATCH_R", 0);
        h.hold(u + "FORCED_VALUE.CALCULATE", 90.0 + i);
        h.hold(u + "SEL.A_MUX_N_1", 10.0 + i);
        h.hold(u + "SD_SW.B_MUX_N_1", 0);
        h.hold(kAo[i].rdbk_flt, 0);
        h.hold(kAo[i].node_ena, 0);
    }
}

TEST(RemoteOutputs, ReadbackFaultCountsOnlyOnItsOwnUsedCheckedChannelOfAConfiguredNode) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kAo[i].parent);
        LogicHarness h;
        outputs_quiet(h);
        h.hold(kAo[i].rdbk_flt, 1);
        h.hold(kAo[i].node_ena, 1);
        settle(h);
        for (int j = 0; j < 4; ++j) {
            const std::string u = ub(kAo[j].parent);
            const bool own_node = std::strcmp(kAo[j].node_ena, kAo[i].node_ena) == 0;
            EXPECT_EQ(h.boolean(u + "NODE_USED.B_NAME"), own_node ? 1 : 0) << kAo[j].parent;
            EXPECT_EQ(h.boolean(u + "CHN_RDBK_FLT.B_NAME"), j == i ? 1 : 0) << kAo[j].parent;
            EXPECT_EQ(h.boolean(u + "RDBK_FLT_ENBL.AND"), j == i ? 1 : 0) << kAo[j].parent;
        }
        // The channel's readback-fault logic reads it in the next pass through the unit delay,
        // loaded at the end of this one.
        const std::string u = ub(kAo[i].parent);
        EXPECT_EQ(h.boolean(u + "ZMINUS1_B1.ZMINUS1_B"), 1);
        h.hold(kAo[i].rdbk_flt, 0);
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean(u + "RDBK_FLT_ENBL.AND"), 0);
        EXPECT_EQ(h.boolean(u + "ZMINUS1_B1.ZMINUS1_B"), 0);
    }
}

TEST(RemoteOutputs, ReadbackFaultEnableTable) {
    struct Case {
        const char* what;
        int enbl, used, node, flt;
        int expected;
    } cases[] = {
        {"all present", 1, 1, 1, 1, 1},
        {"check not wanted", 0, 1, 1, 1, 0},
        {"function not used", 1, 0, 1, 1, 0},
        {"node not configured", 1, 1, 0, 1, 0},
        {"no fault", 1, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicHarness h;
        outputs_quiet(h);
        const std::string u = ub(kAo[3].parent);
        h.hold(u + "ENBL_RDBK_FLT_OR.OR", c.enbl);
        h.hold(u + "USED.GT", c.used);
        h.hold(kAo[3].node_ena, c.node);
        h.hold(kAo[3].rdbk_flt, c.flt);
        settle(h);
        EXPECT_EQ(h.boolean(u + "RDBK_FLT_ENBL.AND"), c.expected);
    }
}

TEST(RemoteOutputs, DisplayedValueShutdownAndFunctionCopies) {
    LogicHarness h;
    outputs_quiet(h);
    for (int e = 56; e <= 60; ++e) h.hold("JV_AO_MUX.SEL_OUTS.LIST_" + std::to_string(e), 100.0 * e);
    settle(h);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kAo[i].parent);
        const std::string u = ub(kAo[i].parent);
        EXPECT_EQ(h.real(u + "FORCE_SW.A_SW"), 10.0f + i);
        EXPECT_EQ(h.real(u + "VAL.A_NAME"), 10.0f + i);
        EXPECT_EQ(h.boolean(u + "SD.B_NAME"), 0);
        for (int n = 56; n <= 60; ++n) {
            const int entry = kAo[i].first_copy == 60 ? 60 : n;
            EXPECT_EQ(h.real(u + "A_NAME" + std::to_string(n) + ".A_NAME"), 100.0f * entry) << n;
        }
    }
    // Forcing enabled (R160): the forced value is shown; the shutdown selection passes through.
    for (int i = 0; i < 4; ++i) {
        const std::string u = ub(kAo[i].parent);
        h.hold(u + "FRC_ENBL.LATCH_R", 1);
        h.hold(u + "SD_SW.B_MUX_N_1", 1);
    }
    settle(h);
    for (int i = 0; i < 4; ++i) {
        const std::string u = ub(kAo[i].parent);
        EXPECT_EQ(h.boolean(u + "SD.B_NAME"), 1) << kAo[i].parent;
        EXPECT_EQ(h.real(u + "FORCE_SW.A_SW"), 90.0f + i) << kAo[i].parent;
        EXPECT_EQ(h.real(u + "VAL.A_NAME"), 90.0f + i) << kAo[i].parent;
    }
}

// ---------------------------------------------------------------- RTD channels

TEST(RtdChannels, FunctionTextAndDisabledFlag) {
    struct Case {
        int fn;
        int not_used;
        const char* text;
    } cases[] = {
        {1, 1, "--- Not Used ---"},
        {4, 0, "Inlet Steam Temperature Input"},
        {5, 0, "Extraction Steam Temperature Input"},
        {18, 0, "Temperature Monitoring #8"},
        {20, 0, "Spare_20"},
        {0, 0, "Not Configured"},
        {21, 0, "Not Configured"},
        {-7, 0, "Not Configured"},
    };
    LogicHarness h;
    for (const Case& c : cases) {
        for (const char* parent : {"JV3_RTD.CNFG_RTD_7", "JV3_RTD.CNFG_RTD_8"}) {
            SCOPED_TRACE(std::string(parent) + " function " + std::to_string(c.fn));
            const std::string u = ub(parent);
            h.hold(u + "FUN_NUM.SAMP_ITUNE", c.fn);
            h.hold(u + "RTD_USED.EQ", c.not_used);
            h.run_passes(R80, 1);
            EXPECT_EQ(h.text(u + "FUN_STRG.I_TO_STR"), c.text);
            EXPECT_EQ(h.boolean(u + "CH_DISAB.B_NAME"), c.not_used);
        }
    }
}

TEST(RtdChannels, ModbusMultiplierKeepsItsLastValidSelection) {
    struct Step {
        int sel;
        float mult;
    } steps[] = {{3, 1.0f}, {4, 10.0f}, {1, 0.01f}, {0, 0.01f}, {5, 100.0f}, {6, 100.0f}, {2, 0.1f}, {-1, 0.1f}};
    LogicHarness h;
    const std::string u = ub("JV3_RTD.CNFG_RTD_8");
    h.run_passes(R80, 1);
    EXPECT_EQ(h.integer(u + "RTD_MOD_X.I_NAME"), 3);   // the stored default
    EXPECT_EQ(h.real(u + "MOD_MULT.A_NAME"), 1.0f);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.sel);
        h.set_int(u + "RTD_MOD_X.IN", s.sel);   // a pool write bypasses the tunable's limits
        h.run_passes(R80, 1);
        EXPECT_EQ(h.integer(u + "RTD_MOD_X.I_NAME"), s.sel);
        EXPECT_EQ(h.real(u + "RTD_MOD_SCALE.A_MUX_N_1"), s.mult);
        EXPECT_EQ(h.real(u + "MOD_MULT.A_NAME"), s.mult);
    }
    // Channel 6 takes the multiplier its earlier configuration piece selected, as it stands.
    const std::string u6 = ub("JV3_RTD.CNFG_RTD_6");
    h.hold(u6 + "RTD_MOD_SCALE.A_MUX_N_1", 0.1);
    h.set_int(u6 + "RTD_MOD_X.IN", 5);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.real(u6 + "MOD_MULT.A_NAME"), 0.1f);
}

TEST(RtdChannels, DecimalsTagAndUsageCopies) {
    LogicHarness h;
    h.run_passes(R80, 1);
    for (int c = 6; c <= 8; ++c) {
        SCOPED_TRACE(c);
        const std::string u = ub("JV3_RTD.CNFG_RTD_" + std::to_string(c));
        EXPECT_EQ(h.integer(u + "JX_DECIMALS.I_NAME"), 1);
        EXPECT_EQ(h.text(u + "TAG.S_NAME"), "RTD_" + std::to_string(c));
        EXPECT_EQ(h.text(u + "USAGE.S_NAME"), "RTD_" + std::to_string(c) + " Description");
    }
    // A changed value shows in the next pass; a full 39-character text is copied whole and a
    // stored text without its terminator is cut to 39 characters.
    const std::string u = ub("JV3_RTD.CNFG_RTD_7");
    const std::string t39(39, 'T');
    h.set_int(u + "JX_DECIMALS.IN", 3);
    h.set_text(u + "TAG.IN", t39.c_str());
    KzText* usage = static_cast<KzText*>(h.address(u + "USAGE.IN"));
    std::memset(usage->c, 'U', sizeof usage->c);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.integer(u + "JX_DECIMALS.I_NAME"), 3);
    EXPECT_EQ(h.text(u + "TAG.S_NAME"), t39);
    EXPECT_EQ(h.text(u + "USAGE.S_NAME"), std::string(39, 'U'));
}

// ---------------------------------------------------------------- remote alarm texts

TEST(RemoteAlarmTexts, DefaultsAndChangesAreCopiedEveryPass) {
    struct Family {
        const char* sheet;
        const char* block;   // parent block before the channel number
        const char* suffix;
        const char* text;    // message text prefix before the channel number
    } families[] = {
        {"JV1_AIO", "AI_", "_EVENT", "JV1_AI_"},
        {"JV2_AIO", "AI_", "_EVENT", "JV2_AI_"},
        {"JV3_RTD", "RTD_", "_EVENT", "JV3_RTD_"},
    };
    LogicHarness h;
    h.run_passes(R80, 1);
    for (const Family& f : families)
        for (int k = 1; k <= 8; ++k) {
            const std::string u = ub(std::string(f.sheet) + "." + f.block + std::to_string(k) + f.suffix);
            SCOPED_TRACE(u);
            const std::string base = f.text + std::to_string(k);
            EXPECT_EQ(h.text(u + "MSG.LIST_1"), base + " Event1 Message");
            EXPECT_EQ(h.text(u + "MSG.LIST_2"), base + " Event2 Message");
        }
    const std::string u = ub("JV2_AIO.AI_8_EVENT");
    h.set_text(u + "MSG.IN_2", "Bearing vibration high");
    h.run_passes(R80, 1);
    EXPECT_EQ(h.text(u + "MSG.LIST_2"), "Bearing vibration high");
    EXPECT_EQ(h.text(u + "MSG.LIST_1"), "JV2_AI_8 Event1 Message");
}

// ---------------------------------------------------------------- network error latches

struct Net {
    const char* latch;
    const char* in[3];
};
const Net kNet[2] = {
    {"JV_CAN_CNTRL.KA_CAN1_ERRORS",
     {"KA_CAN1_NTW.CAN_FLT.AND", "JV_CAN_CNTRL.KA_ERR_2.AND", "JV_CAN_CNTRL.KA_NTW_ERR.A_COMPARE"}},
    {"JV_CAN_CNTRL.KB_CAN1_ERRORS",
     {"KB_CAN1_NTW.CAN_FLT.AND", "JV_CAN_CNTRL.KB_ERR_2.AND", "JV_CAN_CNTRL.KB_NTW_ERR.A_COMPARE"}},
};

// The latch inputs held at their healthy values: the bus-up logic computes them from the
// network flags, which show no operational network in the harness.
void healthy(LogicHarness& h) {
    for (const Net& n : kNet)
        for (const char* in : n.in) h.hold(in, 0);
    h.hold("CNFG_VTRX.RESET.B_NAME", 0);   // no global reset (the power-up reset clears latches)
}

TEST(NetworkErrorLatches, NothingLatchesAtStartUp) {
    LogicHarness h;
    healthy(h);
    h.run_passes(R160, 3);
    for (const Net& n : kNet) {
        EXPECT_EQ(h.boolean(std::string(n.latch) + ".LATCH1"), 0) << n.latch;
        EXPECT_EQ(h.boolean(std::string(n.latch) + ".LOGICAL_OR"), 0) << n.latch;
    }
    EXPECT_EQ(h.boolean("JV_CAN_CNTRL.KA_FAILED_LAT.LATCH"), 0);
    EXPECT_EQ(h.boolean("JV_CAN_CNTRL.KA_FAILED_INIT.NOT"), 1);
    EXPECT_EQ(h.boolean("JV_CAN_BU.PSTAT_OS.ONE_SHOT"), 0);
}

TEST(NetworkErrorLatches, FaultDuringBootLatchesInTheFirstPassAfterIt) {
    for (const Net& n : kNet)
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(n.in[k]));
            LogicHarness h;
            healthy(h);
            const std::string l = n.latch;
            h.hold("JV_CAN_BU.BOOT_KAB_PAIR.LATCH", 1);
            h.hold(n.in[k], 1);
            h.run_passes(R160, 3);
            EXPECT_EQ(h.boolean(l + ".LATCH1"), 0);
            EXPECT_EQ(h.boolean(l + ".SEL_" + std::to_string(k + 1)), 0);
            EXPECT_EQ(h.boolean(l + ".LOGICAL_OR"), 1);
            h.hold("JV_CAN_BU.BOOT_KAB_PAIR.LATCH", 0);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.boolean(l + ".LATCH1"), 1);
            EXPECT_EQ(h.boolean(l + ".SEL_" + std::to_string(k + 1)), 1);
            EXPECT_EQ(h.integer(l + ".FIRST_ALM"), k + 1);
            EXPECT_EQ(h.integer(l + ".ALM_NO_" + std::to_string(k + 1)), 1);
            // Held after the fault goes; FIRST_ALM names only this pass's first arrival.
            h.hold(n.in[k], 0);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.boolean(l + ".LATCH1"), 1);
            EXPECT_EQ(h.integer(l + ".FIRST_ALM"), 0);
            EXPECT_EQ(h.boolean(l + ".LOGICAL_OR"), 0);
            // The global reset clears it.
            h.hold("CNFG_VTRX.RESET.B_NAME", 1);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.boolean(l + ".LATCH1"), 0);
            EXPECT_EQ(h.boolean(l + ".SEL_" + std::to_string(k + 1)), 0);
        }
}

TEST(NetworkErrorLatches, InputsLatchingTogetherNameTheLowest) {
    struct Case {
        int in[3];
        int first;
    } cases[] = {{{1, 1, 1}, 1}, {{0, 1, 1}, 2}, {{1, 0, 1}, 1}, {{0, 0, 1}, 3}};
    for (const Net& n : kNet)
        for (const Case& c : cases) {
            LogicHarness h;
            healthy(h);
            for (int k = 0; k < 3; ++k) h.hold(n.in[k], c.in[k]);
            h.run_passes(R160, 2);
            const std::string l = n.latch;
            EXPECT_EQ(h.integer(l + ".FIRST_ALM"), 0) << "only in the pass they arrive";
            EXPECT_EQ(h.boolean(l + ".LATCH1"), 1);
            // Arrival numbers in input order within the pass.
            int arrival = 0;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(h.integer(l + ".ALM_NO_" + std::to_string(k + 1)), c.in[k] ? ++arrival : 0) << l << " " << k;
        }
    // FIRST_ALM in the arrival pass itself: hold the boot latch, then release it.
    LogicHarness h;
    healthy(h);
    h.hold("JV_CAN_BU.BOOT_KAB_PAIR.LATCH", 1);
    h.hold(kNet[1].in[1], 1);
    h.hold(kNet[1].in[2], 1);
    h.run_passes(R160, 2);
    h.hold("JV_CAN_BU.BOOT_KAB_PAIR.LATCH", 0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer(std::string(kNet[1].latch) + ".FIRST_ALM"), 2);
    EXPECT_EQ(h.boolean(std::string(kNet[0].latch) + ".LATCH1"), 0) << "network A's inputs are its own";
}

TEST(NetworkErrorLatches, FailedInitialisationLatchIsSetDominant) {
    struct Step {
        const char* what;
        int fail, no_op, manual;
        int latch;
    } steps[] = {
        {"failure sets", 1, 0, 0, 1},
        {"held", 0, 0, 0, 1},
        {"no reset while the failure is present (not operational)", 1, 1, 0, 1},
        {"nor by the stored reset", 1, 0, 1, 1},
        {"stored reset", 0, 0, 1, 0},
        {"set again", 1, 0, 0, 1},
        {"network A not operational", 0, 1, 0, 0},
    };
    LogicHarness h;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        h.hold("JV_CAN_CNTRL.KA_FAIL_INIT.DELAY", s.fail);
        h.hold("JV_CAN_BU.KA_NO_OP.AND", s.no_op);
        h.set_bool("JV_CAN_CNTRL.RST_KA_FLT.IN_2", s.manual);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("JV_CAN_CNTRL.RST_KA_FLT.OR"), s.no_op || s.manual ? 1 : 0);
        EXPECT_EQ(h.boolean("JV_CAN_CNTRL.KA_FAILED_LAT.LATCH"), s.latch);
        EXPECT_EQ(h.boolean("JV_CAN_CNTRL.KA_FAILED_INIT.NOT"), 1 - s.latch);
    }
}

// ---------------------------------------------------------------- bus-up flags

TEST(BusUpFlags, OwnershipOfNetworkA) {
    const int cases[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};   // good, B standby, owns
    for (const auto& c : cases) {
        LogicHarness h;
        h.hold("JV_CAN_BU.KA_GOOD.DELAY", c[0]);
        h.hold("JV_CAN_BU.KBIN_STNDBY.OR", c[1]);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("JV_CAN_BU.KA_OWNS.AND"), c[2]) << c[0] << c[1];
    }
}

TEST(BusUpFlags, PowerUpDelayRisesInThe33rdPass) {
    LogicHarness h;
    ASSERT_EQ(h.passes(R160), 1);
    EXPECT_EQ(h.boolean("JV_CAN_BU.PU_DELAY.TRIGGER"), 1);   // the stored default
    while (h.passes(R160) < 32) {
        h.run_passes(R160, 1);
        ASSERT_EQ(h.boolean("JV_CAN_BU.PU_DELAY.DELAY"), 0) << "pass " << h.passes(R160);
    }
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("JV_CAN_BU.PU_DELAY.DELAY"), 1);
    h.run_passes(R160, 50);
    EXPECT_EQ(h.boolean("JV_CAN_BU.PU_DELAY.DELAY"), 1);
    // A stored trigger of 0 drops it at once (no drop-out delay).
    h.set_bool("JV_CAN_BU.PU_DELAY.TRIGGER", false);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("JV_CAN_BU.PU_DELAY.DELAY"), 0);
}

TEST(BusUpFlags, StatusPulseRunsSevenPassesOnARisingEdge) {
    LogicHarness h;
    h.hold("JV_CAN_BU.KB_OK_OR_NOT.OR", 0);
    h.run_passes(R160, 2);
    h.hold("JV_CAN_BU.KB_OK_OR_NOT.OR", 1);
    int ones = 0;
    for (int p = 0; p < 12; ++p) {
        h.run_passes(R160, 1);
        ones += h.boolean("JV_CAN_BU.PSTAT_OS.ONE_SHOT");
        if (p == 4) h.hold("JV_CAN_BU.KB_OK_OR_NOT.OR", 0);   // the pulse runs to its end
    }
    EXPECT_EQ(ones, 7);
}

// ---------------------------------------------------------------- emergency-stop contact flags

TEST(EmergencyStopFlags, FollowTheContactOneVote) {
    const int cases[][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 1}};
    LogicHarness h;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c[0] << c[1] << c[2] << c[3]);
        h.hold("CNFG_DI01.DI01_VAL.B_NAME", c[0]);
        h.hold("CNFG_DI01.VAL_SEL.FLT_1", c[1]);
        h.hold("CNFG_DI01.VAL_SEL.FLT_2", c[2]);
        h.hold("CNFG_DI01.VAL_SEL.FLT_3", c[3]);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.boolean("CNFG_DI01.DI01_VAL_INVERT.NOT"), 1 - c[0]);
        EXPECT_EQ(h.boolean("CNFG_DI01.SIGFLT_A.B_NAME"), c[1]);
        EXPECT_EQ(h.boolean("CNFG_DI01.SIGFLT_B.B_NAME"), c[2]);
        EXPECT_EQ(h.boolean("CNFG_DI01.SIGFLT_C.B_NAME"), c[3]);
    }
}

}  // namespace
