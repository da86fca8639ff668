// Bus-up of the redundant distributed I/O networks on the real application: the two sub-charts
// from start-up through the boot pairing, a faulted owner CPU, a stuck initialisation, unpaired
// networks, unused distributed I/O; and the slow status and settings (sample pulse, operational
// delay, force-rate limits, copies).
//
// The network supervision flags (nodes alive, port link, NMT state) are set by the test. The
// pieces of the pairing that are computed with network A's port chain (pairing latch, the 5 s
// in-control delay of A, B's initialisation delay and port reset, A's go-operational pulse) are
// not in this application yet: the test computes them before each pass as that chunk would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR80 = 4, kR160 = 5;
constexpr float kDt = 0.08f;

std::string bu(const char* n) { return std::string("JV_CAN_BU.") + n; }

// The pairing pieces that run ahead of the bus-up chunks, from the step flags of the pass.
struct PairingPieces {
    float t = 0.0f;                 // time since start-up
    bool pairing = false;
    float ka_good = 0.0f, kb_init = 0.0f, kb_rst = -1.0f, ka_goto = 0.0f, ka_goop = -1.0f;
    bool ka_lat = false, kb_init_dly_prev = false, ka_goto_dly_prev = false;

    void apply(LogicHarness& h) {
        const bool paired = h.boolean("CAN_CNTRL.KAB_CAN1_PAIRED.B_NAME") == 1;
        if (t < 2.0f && paired) pairing = true;
        if (h.boolean(bu("INIT_DONE_OS.ONE_SHOT")) == 1) pairing = false;
        ka_good = h.boolean(bu("KA_IN_CNTRL.SFC_STEP")) == 1 ? ka_good + kDt : 0.0f;
        kb_init = h.boolean(bu("KB_INIT.SFC_STEP")) == 1 ? kb_init + kDt : 0.0f;
        ka_goto = h.boolean(bu("KA_GOTO_OP.SFC_STEP")) == 1 ? ka_goto + kDt : 0.0f;
        const bool ka_good_dly = ka_good > 5.0f;
        const bool kb_init_dly = kb_init > 2.0f;
        const bool ka_goto_dly = ka_goto > 2.0f;
        if (kb_init_dly && !kb_init_dly_prev) kb_rst = 0.0f;
        if (ka_goto_dly && !ka_goto_dly_prev) ka_goop = 0.0f;
        kb_init_dly_prev = kb_init_dly;
        ka_goto_dly_prev = ka_goto_dly;
        const bool kb_canrst = kb_rst >= 0.0f && kb_rst < 2.0f;
        const bool ka_go_op = ka_goop >= 0.0f && ka_goop < 2.0f;
        if (kb_rst >= 0.0f) kb_rst += kDt;
        if (ka_goop >= 0.0f) ka_goop += kDt;
        if (ka_good_dly && pairing) ka_lat = true;
        else if (kb_canrst) ka_lat = false;
        h.hold(bu("BOOT_KAB_PAIR.LATCH"), pairing);
        h.hold(bu("BOOT_DONE.NOT"), !pairing);
        h.hold(bu("KA_GOOD.DELAY"), ka_good_dly);
        h.hold(bu("KA_LAT.LATCH"), ka_lat);
        h.hold(bu("KB_INIT_PAIR.AND"), kb_init_dly && paired && pairing);
        h.hold(bu("KB_CANRST.ONE_SHOT"), kb_canrst);
        h.hold(bu("KA_GO_OP.ONE_SHOT"), ka_go_op);
        t += kDt;
    }
};

class BusUp : public ::testing::Test {
protected:
    LogicHarness h;
    PairingPieces pieces;
    float now = 0.0f;
    // Nodes come alive after the port reset; the network is operational after its go-op pulse.
    bool a_alive = false, b_alive = false, a_oper = false, b_oper = false;
    bool nodes_follow = true;

    void SetUp() override {
        net(true, true);
        h.hold("JV_CAN_BU.KA_FAULT.OR", 0);
        h.hold("JV_CAN_BU.KB_FAULT.OR", 0);
        for (const char* n : {"KA_CAN1_NTW", "KB_CAN1_NTW"}) {
            const std::string s(n);
            h.hold(s + ".NOT_IN_OP.OR", 0);
            h.hold(s + ".CAN_XFER.AND", 0);
            h.hold(s + ".CAN_FLT.AND", 0);
            h.hold(s + ".NONE_ACTIV.NOR", 1);
        }
    }
    void net(bool used, bool paired) {
        h.hold("CAN_CNTRL.USE_VTRX.B_NAME", used);
        h.hold("CAN_CNTRL.ENA_KA_CAN1.B_NAME", used);
        h.hold("CAN_CNTRL.ENA_KB_CAN1.B_NAME", used);
        h.hold("CAN_CNTRL.KAB_CAN1_PAIRED.B_NAME", paired);
    }
    bool on(const std::string& name) const { return h.boolean(name) == 1; }
    bool step(const char* s) const { return on(bu(s) + ".SFC_STEP"); }

    // One R80 pass with the supervision flags following the port resets and go-op pulses.
    void pass() {
        if (nodes_follow) {
            if (on(bu("KA_CANRST.ONE_SHOT"))) a_alive = true;
            if (on(bu("KB_CANRST.ONE_SHOT"))) b_alive = true;
            if (on(bu("KA_GO_OP.ONE_SHOT"))) a_oper = true;
            if (on(bu("KB_GO_OP.ONE_SHOT"))) b_oper = true;
            h.hold("KA_CAN1_NTW.NODES_ALIVE.NAND", a_alive);
            h.hold("KB_CAN1_NTW.NODES_ALIVE.NAND", b_alive);
            h.hold("KA_CAN1_NTW.STAT_5.EQ", a_oper);
            h.hold("KB_CAN1_NTW.STATUS_5.EQ", b_oper);
        }
        pieces.apply(h);
        h.run_passes(kR80, 1);
        now += kDt;
    }
    void run_for(float s) {
        for (float end = now + s; now < end;) pass();
    }
    // Start-up through the boot pairing, ending with B in control and A on standby.
    void boot() {
        run_for(62.0f);
        ASSERT_TRUE(step("KB_IN_CNTRL"));
        ASSERT_TRUE(step("KA_IN_STANDBY"));
    }
};

// From start-up through the boot pairing: A comes up first and takes control, then B comes up,
// takes control, and A is left on standby.
TEST_F(BusUp, BootPairingBringsAUpThenLeavesBInControlAndAOnStandby) {
    struct Event {
        const char* name;
        int after;         // index of the event it follows (-1: start-up)
        float delay, tol;  // seconds after it
    } events[] = {
        {"JV_CAN_BU.KA_INIT.SFC_STEP", -1, 5.1f, 0.3f},       // 0: the 5 s power-up delay
        {"JV_CAN_BU.KA_CANRST.ONE_SHOT", 0, 2.0f, 0.1f},      // 1: port reset 2 s into INIT
        {"KA_CAN1_NTW.CAN_RST.OR", 1, 0.1f, 0.2f},            // 2: the port chain's reset request
        {"JV_CAN_BU.KA_GOTO_OP.SFC_STEP", 1, 10.0f, 0.2f},    // 3: a node alive for NTW_OK
        {"JV_CAN_BU.KA_IN_CNTRL.SFC_STEP", 3, 7.1f, 0.4f},    // 4: go-op 2 s in, GO_OPERDLY 5 s
        {"JV_CAN_BU.KA_IN_STANDBY.SFC_STEP", 4, 5.1f, 0.2f},  // 5: in control 5 s while pairing
        {"JV_CAN_BU.KB_INIT.SFC_STEP", 4, 5.1f, 0.3f},        // 6: A latched to standby: B may go
        {"JV_CAN_BU.KB_GOTO_OP.SFC_STEP", 6, 12.0f, 0.3f},    // 7: port reset 2 s in, then NTW_OK
        {"JV_CAN_BU.KB_GO_OP.ONE_SHOT", 7, 2.0f, 0.1f},       // 8: go-op pulse 2 s into GOTO_OP
        {"JV_CAN_BU.KB_IN_CNTRL.SFC_STEP", 8, 5.1f, 0.4f},    // 9: GO_OPERDLY
        {"JV_CAN_BU.INIT_DONE_OS.ONE_SHOT", 9, 3.2f, 0.4f},   // 10: A done, B in control, DELAY2
    };
    constexpr int n = sizeof events / sizeof events[0];
    float first[n];
    for (float& f : first) f = -1.0f;
    bool b_standby_seen = false;
    while (now < 62.0f) {
        pass();
        for (int i = 0; i < n; ++i)
            if (first[i] < 0.0f && on(events[i].name)) first[i] = now;
        b_standby_seen = b_standby_seen || step("KB_IN_STANDBY");
    }
    for (int i = 0; i < n; ++i) {
        const Event& e = events[i];
        SCOPED_TRACE(e.name);
        ASSERT_GE(first[i], 0.0f) << "never";
        EXPECT_NEAR(first[i] - (e.after < 0 ? 0.0f : first[e.after]), e.delay, e.tol);
    }
    EXPECT_FALSE(b_standby_seen);
    EXPECT_TRUE(step("KB_IN_CNTRL"));
    EXPECT_TRUE(step("KA_IN_STANDBY"));
    EXPECT_TRUE(on(bu("KAIN_STNDBY.OR")));
    EXPECT_FALSE(on(bu("KBIN_STNDBY.OR")));
    EXPECT_TRUE(on("KA_CAN1_NTW.KA_STANDBY.B_SW"));
    EXPECT_FALSE(on("KB_CAN1_NTW.KB_STANDBY.B_SW"));
    EXPECT_FALSE(on("JV_CAN_CNTRL.KA_ACTIVE.B_NAME"));
    EXPECT_TRUE(on("JV_CAN_CNTRL.KA_CAN1_CHECK.AND")) << "A is a healthy standby";
    EXPECT_TRUE(on("JV_CAN_CNTRL.KAB_READY.B_NAME"));
    EXPECT_FALSE(on("JV_CAN_CNTRL.KA_CAN1_ERRORS.LATCH1"));
    EXPECT_FALSE(on("JV_CAN_CNTRL.KB_CAN1_ERRORS.LATCH1"));
}

// B's owner CPU faults while B controls: B drops to OFF and to standby in the same pass; A's standby
// latch, which reads the previous pass's standby flag, clears one pass later and A takes control.
TEST_F(BusUp, OwnerFaultDropsTheNetworkAndTheOtherTakesOverNextPass) {
    boot();
    h.hold("JV_CAN_BU.KB_FAULT.OR", 1);
    struct Row {
        int kbin, kb_cntrl_tran1, kb_off, a_stby1, kain, ka_cntrl;   // -1: not checked
    } rows[] = {
        {1, 1, 1, 1, 1, 0},    // the faulted pass: B to OFF and to standby, A's latch still set
        {1, 0, 0, 0, 0, 1},    // A's latch follows the previous standby flag: A takes control
    };
    int k = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(k++);
        pass();
        EXPECT_EQ(h.boolean(bu("KBIN_STNDBY.OR")), r.kbin);
        EXPECT_EQ(h.boolean(bu("KB_IN_CNTRL.TRAN_1")), r.kb_cntrl_tran1);
        if (r.kb_off >= 0) {
            EXPECT_EQ(h.boolean(bu("KB_OFF.SFC_STEP")), r.kb_off);
        }
        EXPECT_EQ(h.boolean(bu("A_STANDBY1.LATCH")), r.a_stby1);
        EXPECT_EQ(h.boolean(bu("KAIN_STNDBY.OR")), r.kain);
        EXPECT_EQ(h.boolean(bu("KA_IN_CNTRL.SFC_STEP")), r.ka_cntrl);
    }
    run_for(5.0f);
    EXPECT_TRUE(step("KA_IN_CNTRL"));
    EXPECT_FALSE(step("KB_IN_CNTRL"));
    EXPECT_TRUE(on("JV_CAN_CNTRL.KA_ACTIVE.B_NAME"));
}

// The network's NMT state leaving operational drops the confirmation delay in the next slow pass;
// the chart stays in control, and a return to operational waits the full delay again.
TEST_F(BusUp, LeavingOperationalDropsTheDelayButKeepsControl) {
    boot();
    const std::string dly = "KB_CAN1_NTW.GO_OPERDLY.DELAY";
    ASSERT_TRUE(on(dly));
    nodes_follow = false;
    h.hold("KB_CAN1_NTW.STATUS_5.EQ", 0);
    const int slow = h.passes(kR160);
    while (h.passes(kR160) < slow + 2) pass();
    EXPECT_FALSE(on(dly));
    run_for(3.0f);
    EXPECT_TRUE(step("KB_IN_CNTRL"));
    h.hold("KB_CAN1_NTW.STATUS_5.EQ", 1);
    float rose = -1.0f, pulse = -1.0f;
    for (const float start = now; now < start + 7.0f;) {
        pass();
        if (rose < 0.0f && on(dly)) rose = now - start;
        if (pulse < 0.0f && on("KB_CAN1_NTW.GO_OPER_RST.ONE_SHOT")) pulse = now - start;
    }
    EXPECT_NEAR(rose, 5.1f, 0.3f);
    EXPECT_NEAR(pulse, rose, 0.2f) << "the port chain reset follows the delay";
    EXPECT_TRUE(step("KB_IN_CNTRL"));
}

// Unpaired networks with nodes that never come alive: both get the go-operational command within
// 2 s, neither standby flag is ever 1 even with both standby latches forced, B initialises at once
// (its CHECK step lasts one pass), and each INIT gives up after NTW_ERR + 1 s with error 3
// latched; B's next attempt gets the full time again, A stays out until its failure is reset.
TEST_F(BusUp, UnpairedStuckInitialisationGivesUpAndRetries) {
    net(true, false);
    nodes_follow = false;
    h.hold("KA_CAN1_NTW.NODES_ALIVE.NAND", 0);
    h.hold("KB_CAN1_NTW.NODES_ALIVE.NAND", 0);
    h.set_bool("JV_CAN_BU.KA_STDBY.IN_2", true);
    h.set_bool("JV_CAN_BU.KB_STDBY.IN_2", true);
    float goop_a = -1.0f, goop_b = -1.0f;
    int standby = 0, kb_check_passes = 0, kb_check_fired = 0, ka_init_entries = 0;
    std::vector<float> kb_init_in, kb_init_out;
    float ka_in = -1.0f, ka_out = -1.0f;
    bool kb_prev = false, ka_prev = false;
    while (now < 52.0f) {
        const bool was_check = step("KB_CHECK");
        pass();
        if (goop_a < 0.0f && on("KA_CAN1_NTW.GO_OPER.OR")) goop_a = now;
        if (goop_b < 0.0f && on("KB_CAN1_NTW.GO_OPER.OR")) goop_b = now;
        standby += h.boolean("KA_CAN1_NTW.KA_STANDBY.B_SW") + h.boolean("KB_CAN1_NTW.KB_STANDBY.B_SW");
        if (was_check) {
            ++kb_check_passes;
            kb_check_fired += h.boolean(bu("KB_CHECK.TRAN_2"));
        }
        const bool kb = step("KB_INIT"), ka = step("KA_INIT");
        if (kb && !kb_prev) kb_init_in.push_back(now);
        if (!kb && kb_prev) kb_init_out.push_back(now);
        if (ka && !ka_prev) {
            ++ka_init_entries;
            ka_in = now;
        }
        if (!ka && ka_prev) ka_out = now;
        kb_prev = kb;
        ka_prev = ka;
    }
    EXPECT_TRUE(on(bu("KAIN_STNDBY.OR")) && on(bu("KBIN_STNDBY.OR"))) << "latches forced";
    EXPECT_EQ(standby, 0);
    EXPECT_GE(goop_a, 0.0f);
    EXPECT_LT(goop_a, 2.0f);
    EXPECT_GE(goop_b, 0.0f);
    EXPECT_LT(goop_b, 2.0f);
    ASSERT_EQ(kb_init_out.size(), 2u);
    ASSERT_GE(kb_init_in.size(), 2u);
    EXPECT_LT(kb_init_in[0], 0.5f) << "B need not wait for A";
    const int entries = static_cast<int>(kb_init_in.size());
    EXPECT_EQ(kb_check_passes, entries) << "CHECK is left in its first pass, never in the pass it was entered";
    EXPECT_EQ(kb_check_fired, entries);
    // 20 s over the limit, 1 s give-up delay, and the slow group's copies both ways.
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(kb_init_out[k] - kb_init_in[k], 21.5f, 0.3f) << k;
    EXPECT_NEAR(kb_init_out[1] - kb_init_in[1], kb_init_out[0] - kb_init_in[0], 0.2f) << "full time again";
    EXPECT_EQ(ka_init_entries, 1);
    EXPECT_NEAR(ka_out - ka_in, 21.5f, 0.3f);
    EXPECT_TRUE(step("KA_CHECK")) << "A's failure latch holds it out";
    for (const char* e : {"JV_CAN_CNTRL.KA_CAN1_ERRORS", "JV_CAN_CNTRL.KB_CAN1_ERRORS"}) {
        const std::string l(e);
        EXPECT_EQ(h.boolean(l + ".LATCH1"), 1) << e;
        EXPECT_EQ(h.boolean(l + ".SEL_1") + h.boolean(l + ".SEL_2"), 0) << e;
        EXPECT_EQ(h.boolean(l + ".SEL_3"), 1) << e << ": error 3, initialisation failed";
    }
    EXPECT_FALSE(on("JV_CAN_CNTRL.KB_CAN1_CHECK.AND"));
}

// Distributed I/O not used: both charts stay in OFF.
TEST_F(BusUp, UnusedDistributedIoKeepsBothChartsOff) {
    net(false, true);
    for (int k = 0; k < 150; ++k) {
        pass();
        ASSERT_TRUE(step("KA_OFF") && step("KB_OFF")) << k;
        if (k < 4) continue;   // the first slow pass's values reach the charts
        ASSERT_EQ(h.boolean(bu("KA_OFF.TRAN_1")), 1);
        ASSERT_EQ(h.boolean(bu("KB_OFF.TRAN_1")), 1);
    }
}

// ---------------------------------------------------------------- slow status and settings

// The sample pulse: every second slow pass while configuration is permitted, never otherwise.
TEST(CanSettings, SamplePulseOnlyWhileConfigurationIsPermitted) {
    LogicHarness h;
    struct Case {
        bool live, iolock, permitted;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.live * 2 + c.iolock);
        h.set_bool("CNFG_VTRX.CNFG_LIVE.IN", c.live);
        h.hold("CNFG_VTRX.IOLOCK.B_NAME", c.iolock);
        h.run_passes(kR160, 2);
        std::string pulses, expect;
        int32_t prev = h.boolean("CNFG_VTRX.PULSER.NOT");
        for (int k = 0; k < 4; ++k) {
            h.run_passes(kR160, 1);
            const int32_t p = h.boolean("CNFG_VTRX.PULSER.NOT");
            EXPECT_NE(p, prev);
            prev = p;
            pulses += static_cast<char>('0' + h.boolean("CNFG_VTRX.SAMPL_LIVE.AND"));
            expect += c.permitted ? static_cast<char>('0' + p) : '0';
        }
        EXPECT_EQ(pulses, expect);
        if (c.permitted) {
            EXPECT_TRUE(pulses == "1010" || pulses == "0101") << pulses;
        }
        EXPECT_EQ(h.boolean("CNFG_VTRX.CNFG_VTRX.B_NAME"), c.permitted);
    }
}

// The force rate is clamped into 0.1 .. 100, with LIMITED, only from the second full slow pass on.
TEST(CanSettings, ForceRateClampsOnlyOnceEveryGroupHasRunTwice) {
    struct Case {
        float entered, after;
        int limited;
    } cases[] = {{0.05f, 0.1f, 1}, {150.0f, 100.0f, 1}, {2.5f, 2.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        LogicHarness h;
        AllRgExecuted = 0;
        AllRgExecutedwMMM = 0;
        h.set_real("CNFG_VTRX.AO_FORCE_RATE.TUNE", c.entered);
        for (int k = 0; k < 2; ++k) {
            h.run_passes(kR160, 1);
            EXPECT_FLOAT_EQ(h.real("CNFG_VTRX.AO_FORCE_RATE.SAMP_TUNE"), c.entered) << k;
            EXPECT_EQ(h.boolean("CNFG_VTRX.AO_FORCE_RATE.LIMITED"), 0) << k;
        }
        h.run_passes(kR160, 1);
        EXPECT_FLOAT_EQ(h.real("CNFG_VTRX.AO_FORCE_RATE.SAMP_TUNE"), c.after);
        EXPECT_EQ(h.boolean("CNFG_VTRX.AO_FORCE_RATE.LIMITED"), c.limited);
        EXPECT_FLOAT_EQ(h.real("CNFG_VTRX.AO_FORCE_RATE.LO_LIM_OUT"), 0.1f);
        EXPECT_FLOAT_EQ(h.real("CNFG_VTRX.AO_FORCE_RATE.HI_LIM_OUT"), 100.0f);
    }
}

// Settings and status words are copied every slow pass from their sources.
TEST(CanSettings, SettingsAndStatusCopies) {
    LogicHarness h;
    h.run_passes(kR160, 1);
    struct Copy {
        const char* from;
        const char* to;
        int32_t dflt, value;
    } copies[] = {
        {"CNFG_VTRX.CAN_BAUD.IN", "CNFG_VTRX.CAN_BAUD.I_NAME", 2, 3},
        {"CNFG_VTRX.CAN_P_ATO.IN", "CNFG_VTRX.CAN_P_ATO.I_NAME", 200, 1000},
        {"CNFG_VTRX.CAN_P_ETO.IN", "CNFG_VTRX.CAN_P_ETO.I_NAME", 300, 2000},
        {"CNFG_VTRX.NODE_ID1.IN", "CNFG_VTRX.NODE_ID1.I_NAME", 1, 21},
        {"CNFG_VTRX.NODE_ID5.IN", "CNFG_VTRX.NODE_ID5.I_NAME", 5, 25},
        {"KA_CAN1_NTW.VTRX_NTW.NMT_STATUS", "KA_CAN1_NTW.NMT_STATUS.I_NAME", -1, 127},
        {"KB_CAN1_NTW.VTRX_NTW.STATE", "KB_CAN1_NTW.STATE.I_NAME", -1, 7},
    };
    for (const Copy& c : copies) {
        if (c.dflt >= 0) {
            EXPECT_EQ(h.integer(c.to), c.dflt) << c.to;
        }
    }
    for (const Copy& c : copies) h.hold(c.from, c.value);
    h.run_passes(kR160, 2);
    for (const Copy& c : copies) EXPECT_EQ(h.integer(c.to), c.value) << c.to;
    // Network enables and the network-B-unused flag.
    h.hold("CAN_CNTRL.ENA_KA_CAN1.B_NAME", 0);
    h.hold("CAN_CNTRL.ENA_KB_CAN1.B_NAME", 0);
    h.set_bool("KA_CAN1_NTW.ENA_JV.IN_2", true);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("KA_CAN1_NTW.ENA_JV.OR"), 1);
    EXPECT_EQ(h.boolean("KB_CAN1_NTW.ENA_JV.OR"), 0);
    EXPECT_EQ(h.boolean("KB_CAN1_NTW.KB_NOT_USED.NOT"), 1);
}

// Every output list carries its sources in channel order.
TEST(CanLists, EveryListCarriesItsSourcesInChannelOrder) {
    LogicHarness h;
    std::vector<std::string> ai, rtd, bi;
    for (int u : {113, 114, 115, 116, 117, 118, 119, 120, 131, 132, 133, 134, 135, 136, 137, 138})
        ai.push_back("_ub" + std::to_string(u) + ".");
    for (int u = 141; u <= 148; ++u) rtd.push_back("_ub" + std::to_string(u) + ".");
    for (int u : {157, 165, 166, 167, 168, 169, 170, 171, 172, 158, 159, 160, 161, 162, 163, 164})
        bi.push_back("_ub" + std::to_string(u) + ".");
    std::vector<std::string> rtd_val;
    for (int n = 1; n <= 8; ++n) rtd_val.push_back("JV3_RTD.RTD" + std::to_string(n) + ".");
    struct List {
        const char* list;
        const std::vector<std::string>* src;
        const char* field;
        char type;   // r real, i integer, b boolean, t text
    } lists[] = {
        {"JV_AINS", &ai, "VALUE.A_NAME", 'r'},          {"JV_AI_FLTS", &ai, "CHNL_FLT.B_NAME", 'b'},
        {"JV_AI_FUNCT", &ai, "FORCE_NOT_CONFIG.I_SW", 'i'}, {"JV_AI_MAXS", &ai, "MAX.SAMP_TUNE", 'r'},
        {"JV_AI_MINS", &ai, "MIN.SAMP_TUNE", 'r'},      {"JV_AI_MODMULT", &ai, "MOD_MULT.A_NAME", 'r'},
        {"JV_AI_DECIM", &ai, "JX_DECIMALS.I_NAME", 'i'}, {"JV_AI_UNITS", &ai, "ENG_UNIT.S_NAME", 't'},
        {"JV_RTDS", &rtd_val, "A_SW", 'r'},             {"JV_RTD_FLTS", &rtd, "CHNL_FLT.B_NAME", 'b'},
        {"JV_RTD_FUNCT", &rtd, "FUN_NUM.SAMP_ITUNE", 'i'}, {"JV_BINS", &bi, "BI_SIGNAL.B_NAME", 'b'},
        {"JV_BINS_FUN", &bi, "FUNCT_INT.I_NAME", 'i'},
    };
    auto settle = [&h] {
        h.run_passes(kR160, 2);
        h.run_passes(kR80, 2);
    };
    for (const List& l : lists) {
        SCOPED_TRACE(l.list);
        const std::vector<std::string>& src = *l.src;
        const std::string out = std::string("VTRX_OUTS.") + l.list + ".LIST_";
        if (l.type == 'b') {
            // One channel at a time, so a swapped pair shows.
            for (size_t k = 0; k < src.size(); ++k) {
                for (size_t j = 0; j < src.size(); ++j) h.hold(src[j] + l.field, j == k);
                settle();
                for (size_t j = 0; j < src.size(); ++j)
                    ASSERT_EQ(h.boolean(out + std::to_string(j + 1)), j == k ? 1 : 0) << k << " " << j;
            }
            continue;
        }
        for (size_t k = 0; k < src.size(); ++k) {
            // A channel's unit text is the copy of its saved text, made every R160 pass.
            if (l.type == 't') h.set_text(src[k] + "ENG_UNIT.IN", ("u" + std::to_string(k + 1)).c_str());
            else h.hold(src[k] + l.field, 10.0 * static_cast<double>(k + 1) + 0.5 * (l.type == 'r'));
        }
        settle();
        for (size_t k = 0; k < src.size(); ++k) {
            const std::string o = out + std::to_string(k + 1);
            if (l.type == 'r') {
                EXPECT_FLOAT_EQ(h.real(o), 10.0f * static_cast<float>(k + 1) + 0.5f) << o;
            } else if (l.type == 'i') {
                EXPECT_EQ(h.integer(o), 10 * static_cast<int>(k + 1)) << o;
            } else {
                EXPECT_EQ(h.text(o), "u" + std::to_string(k + 1)) << o;
            }
        }
    }
    h.hold("VTRX_ALMS.SUMMARY.FIRST_ALM", 17);
    h.hold("VTRX_ALMS.TRIP_SUM.FIRST_ALM", 42);
    settle();
    EXPECT_FLOAT_EQ(h.real("VTRX_OUTS.TO_MOD1.OUT_1"), 17.0f);
    EXPECT_FLOAT_EQ(h.real("VTRX_OUTS.TO_MOD1.OUT_2"), 42.0f);
}

}  // namespace
