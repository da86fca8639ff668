// The distributed I/O input channels on the real application: raw node words to milliamperes,
// temperatures, resistances and contacts with their faults and latches, the node-loss rules, the
// half of the network in control, the RTD channel set-up and the relay readbacks.
//
// The test writes the node words where the R80 frame leaves them and holds the node blocks'
// published pins; the RTD user blocks' values are placeholders that the test sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "app/frame/frame.h"
#include "app/logic/15_can/can_dio.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/platform/bus.h"
#include "tests/framework/harness/logic_harness.h"

extern int32_t* CO_Z_KENT_KA_CAN1_NTW_JV_NODE3_RTD_8C_12179_Chan_Config_Data[16];
extern int32_t* CO_Z_KENT_KB_CAN1_NTW_JV_NODE3_RTD_8C_12233_Chan_Config_Data[16];

namespace {

constexpr int kR80 = 4, kR160 = 5;
const char* const kNets[2] = {"KA_CAN1_NTW", "KB_CAN1_NTW"};
const char* const kNodes[5] = {"JV_NODE1_AIO", "JV_NODE2_AIO", "JV_NODE3_RTD_8C", "JV_NODE4_BI",
                               "JV_NODE5_BO"};
// Combined contact names: channels 2 and 9 without a leading zero.
const char* const kContactNames[16] = {"CH01_VAL", "CH2_VAL",  "CH03_VAL", "CH04_VAL",
                                       "CH05_VAL", "CH06_VAL", "CH07_VAL", "CH08_VAL",
                                       "CH9_VAL",  "CH10_VAL", "CH11_VAL", "CH12_VAL",
                                       "CH13_VAL", "CH14_VAL", "CH15_VAL", "CH16_VAL"};
// The contact channels' user blocks, channel 1 to 16.
const int kContactUb[16] = {157, 165, 166, 167, 168, 169, 170, 171, 172, 158, 159, 160, 161, 162, 163, 164};

std::string two(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}
std::string ub(int n) { return "_ub" + std::to_string(n); }
std::string ai(int node, char net, int m) {
    return "JV" + std::to_string(node) + "K" + net + "1_AIO.AI_" + std::to_string(m);
}
std::string rtd(char net, int c) { return std::string("JV3K") + net + "1_RTD.RTD_" + std::to_string(c); }
RemoteIoNetWords& words(char net) { return net == 'A' ? remote_io_KA_CAN1 : remote_io_KB_CAN1; }

// Node words cleared and the VME master set before the harness makes its start-up passes.
struct ClearWords {
    ClearWords() {
        std::memset(&remote_io_KA_CAN1, 0, sizeof remote_io_KA_CAN1);
        std::memset(&remote_io_KB_CAN1, 0, sizeof remote_io_KB_CAN1);
        VmeMasterController = 1;
        _SYS_INFO_C_PWD = 0;
    }
};

// The application with every node healthy and network A in control; wide RTD ranges.
struct Rig {
    ClearWords clear_;
    LogicHarness h;
    Rig() {
        for (int net = 0; net < 2; ++net)
            for (int n = 0; n < 5; ++n) node(net, n, 0, 1, 0, 0);
        network_b(false);
        h.hold("CNFG_VTRX.RESET.B_NAME", 0);
        for (int c = 1; c <= 8; ++c) {
            h.hold(ub(140 + c) + ".RANGE_LO.A_NAME", -10000);
            h.hold(ub(140 + c) + ".RANGE_HI.A_NAME", 10000);
        }
        h.run_passes(kR160, 1);
    }
    ~Rig() {
        VmeMasterController = 1;
        _SYS_INFO_C_PWD = 0;
    }
    // Node n (0-based) of network net: published communication fault, ACTIVE, published
    // standby copy, NODE_FLT.
    void node(int net, int n, int comm, int active, int standby, int flt) {
        const std::string b = std::string(kNets[net]) + "." + kNodes[n] + ".";
        h.hold(b + "SDO_FLT", comm);
        h.hold(b + "ACTIVE", active);
        h.hold(b + "STBY_COPY", standby);
        h.hold(b + "NODE_FLT", flt);
    }
    void network_b(bool in_control) { h.hold("KB_CAN1_NTW.KB_STANDBY.B_SW", in_control ? 0 : 1); }
    void passes(int n) { h.run_passes(kR80, n); }
    // One pass with the global reset: clears the latches whose condition is gone (the first
    // passes run before the slow group's values arrive and may latch).
    void reset() {
        h.hold("CNFG_VTRX.RESET.B_NAME", 1);
        passes(1);
        h.hold("CNFG_VTRX.RESET.B_NAME", 0);
    }
    // An RTD channel's texts, then the set-up the node block runs when it initialises the node.
    void rtd_texts(int c, const char* ohm, const char* curve, const char* unit, int net = 0) {
        h.set_text(ub(140 + c) + ".OHM_VAL.S_MUX_N_1", ohm);
        h.set_text(ub(140 + c) + ".CURVE_TYPE.S_MUX_N_1", curve);
        h.set_text(ub(140 + c) + ".ENG_UNIT.S_NAME", unit);
        // The user block rewrites its unit text from the plant's unit in every pass.
        h.hold("CNFG_VTRX.USE_DEG_F.B_NAME", std::string(unit) == "F" || std::string(unit) == "f" ? 1 : 0);
        can_rtd_channel_setup(net);
    }
};

// ---- analog nodes ----

TEST(DioAnalog, RawWordsRemappingAndCalibration) {
    const struct {
        int32_t word;
        float vmin, vmax, gain, offset, value;
        int fault, hi, lo;
    } cases[] = {
        {0x5000, 4, 20, 1, 0, 20.0f, 0, 0, 0},
        {0xD000, 4, 20, 1, 0, 20.0f, 1, 0, 0},        // the node's fault bit
        {0x7FFF, 4, 20, 1, 0, 31.999023f, 0, 1, 0},   // no sign; above HI_SP 22
        {0x1000, 0, 100, 1, 0, 0.0f, 0, 0, 1},        // 4 mA: VAL_MIN, below LO_SP
        {0x3000, 0, 100, 1, 0, 50.0f, 0, 1, 0},       // 12 mA: half way
        {0x2800, 4, 20, 2, -4, 16.0f, 0, 0, 0},       // 10 mA, gain 2, offset -4
        {0x2800, 4, 20, 0.5f, 3, 8.0f, 0, 0, 0},      // the same on node 1
    };
    int i = 0;
    for (const auto& c : cases) {
        // A different node, network and channel per case, each with its own word.
        const int node = 1 + i % 2, m = 1 + (3 * i) % 8;
        const char net = i % 3 == 2 ? 'B' : 'A';
        ++i;
        auto r = std::make_unique<Rig>();
        r->network_b(net == 'B');
        const std::string blk = ai(node, net, m);
        const std::string cal = "JV" + std::to_string(node) + "_AIO.AI_" + std::to_string(m);
        r->h.set_real(blk + ".VAL_MIN", c.vmin);
        r->h.set_real(blk + ".VAL_MAX", c.vmax);
        r->h.set_real(cal + "_GAIN.IN", c.gain);
        r->h.set_real(cal + "_OFFSET.IN", c.offset);
        words(net).aio[node - 1].ai[m - 1] = c.word;
        r->h.hold(ub((node == 1 ? 112 : 130) + m) + ".CH_DISAB.B_NAME", 0);
        r->h.run_passes(kR160, 2);
        r->reset();
        SCOPED_TRACE(blk + " word " + std::to_string(c.word));
        EXPECT_FLOAT_EQ(r->h.real(cal + "_GAIN.A_NAME"), c.gain);
        EXPECT_NEAR(r->h.real(blk + ".JV_AI"), c.value, 1e-4);
        EXPECT_EQ(r->h.boolean(blk + ".FAULT"), c.fault);
        EXPECT_EQ(r->h.boolean(blk + ".HI_LATCH"), c.hi);
        EXPECT_EQ(r->h.boolean(blk + ".LO_LATCH"), c.lo);
        const int any = c.fault | c.hi | c.lo;
        EXPECT_EQ(r->h.boolean(blk + ".LATCH_OR"), any);
        const std::string comb = "JV" + std::to_string(node) + "_AIO.CH" + std::to_string(m);
        EXPECT_NEAR(r->h.real(comb + "_VAL.A_SW"), c.value, 1e-4);
        EXPECT_EQ(r->h.boolean(comb + "_FLT.B_SW"), any);
    }
}

// A published communication fault forces the value to 0 and sets the low latch unless the
// channel is disabled; the latch outlives the fault until the reset.
TEST(DioAnalog, CommunicationFaultAndLowLatch) {
    for (int disabled : {0, 1}) {
        SCOPED_TRACE(disabled);
        Rig r;
        words('A').aio[0].ai[0] = 0x3000;
        r.h.hold("_ub113.CH_DISAB.B_NAME", disabled);
        r.h.run_passes(kR160, 1);
        r.reset();
        EXPECT_EQ(r.h.boolean("JV1KA1_AIO.AI_1.LATCH_OR"), 0);
        r.node(0, 0, 1, 1, 0, 0);
        r.passes(1);
        EXPECT_EQ(r.h.boolean("JV1KA1_AIO.AI_1.FAULT"), 1);
        EXPECT_EQ(r.h.real("JV1KA1_AIO.AI_1.JV_AI"), 0.0f);
        EXPECT_EQ(r.h.boolean("JV1KA1_AIO.AI_1.LO_LATCH"), disabled ? 0 : 1);
        EXPECT_EQ(r.h.boolean("JV1_AIO.CH1_FLT.B_SW"), 1);
        r.node(0, 0, 0, 1, 0, 0);
        r.passes(2);
        EXPECT_EQ(r.h.boolean("JV1KA1_AIO.AI_1.FAULT"), 0);
        EXPECT_FLOAT_EQ(r.h.real("JV1_AIO.CH1_VAL.A_SW"), 12.0f);
        EXPECT_EQ(r.h.boolean("JV1KA1_AIO.AI_1.LO_LATCH"), disabled ? 0 : 1) << "held until the reset";
        r.h.hold("CNFG_VTRX.RESET.B_NAME", 1);
        r.passes(1);
        EXPECT_EQ(r.h.boolean("JV1KA1_AIO.AI_1.LO_LATCH"), 0);
        EXPECT_EQ(r.h.boolean("JV1_AIO.CH1_FLT.B_SW"), 0);
        // NODE_FLT: fault with the decoded value.
        r.node(0, 0, 0, 1, 0, 1);
        r.passes(1);
        EXPECT_EQ(r.h.boolean("JV1KA1_AIO.AI_1.FAULT"), 1);
        EXPECT_FLOAT_EQ(r.h.real("JV1KA1_AIO.AI_1.JV_AI"), 12.0f);
    }
}

// LATCH_DLY 200 ms: the timer reads 0, 80, 160, 240 at the tests of four passes; the fourth sets.
TEST(DioAnalog, LatchDelayCountsPasses) {
    Rig r;
    r.h.set_real("JV2KA1_AIO.AI_5.LATCH_DLY", 200.0f);
    words('A').aio[1].ai[4] = 0x7FFF;
    for (int pass = 1; pass <= 4; ++pass) {
        r.passes(1);
        EXPECT_EQ(r.h.boolean("JV2KA1_AIO.AI_5.HI_LATCH"), pass == 4 ? 1 : 0) << pass;
    }
}

// ---- node loss, all three input kinds ----

// After the network leaves standby a node that is not active is forced from the sixth pass; a
// published communication fault forces at once.
TEST(DioNodes, NotActiveForcedFromTheSixthPassAfterStandby) {
    Rig r;
    r.rtd_texts(1, "100", "A", "C");
    words('A').aio[0].ai[0] = 0x3000;
    words('A').rtd.rtd[0] = 0x8000 | 0x0190;   // with the node's own fault bit: FAULT at once
    words('A').rtd.rtd[1] = 0x0190;
    for (int32_t& w : words('A').bi.bin) w = 0x0002;
    for (int n : {0, 2, 3}) r.node(0, n, 0, 0, 1, 0);
    r.passes(3);
    for (int n : {0, 2, 3}) r.node(0, n, 0, 0, 0, 0);
    for (int pass = 1; pass <= 6; ++pass) {
        r.passes(1);
        const int forced = pass == 6 ? 1 : 0;
        SCOPED_TRACE(pass);
        EXPECT_EQ(r.h.boolean("JV1KA1_AIO.AI_1.FAULT"), forced);
        EXPECT_FLOAT_EQ(r.h.real("JV1KA1_AIO.AI_1.JV_AI"), forced ? 0.0f : 12.0f);
        EXPECT_EQ(r.h.boolean("JV3KA1_RTD.RTD_2.FAULT"), forced);
        EXPECT_EQ(r.h.boolean("JV3KA1_RTD.RTD_1.FAULT"), 1);
        EXPECT_EQ(r.h.boolean("JV4KA1_BI.BIN_02.JV_BIN"), 1 - forced);
    }
    // Back on standby: the counter restarts, nothing is forced.
    for (int n : {0, 2, 3}) r.node(0, n, 0, 0, 1, 0);
    r.passes(1);
    EXPECT_EQ(r.h.boolean("JV1KA1_AIO.AI_1.FAULT"), 0);
    EXPECT_EQ(r.h.boolean("JV4KA1_BI.BIN_02.JV_BIN"), 1);
    // A published communication fault: at once, also on standby.
    for (int n : {0, 2, 3}) r.node(0, n, 1, 0, 1, 0);
    r.passes(1);
    EXPECT_EQ(r.h.boolean("JV1KA1_AIO.AI_1.FAULT"), 1);
    EXPECT_EQ(r.h.boolean("JV3KA1_RTD.RTD_2.FAULT"), 1);
    EXPECT_EQ(r.h.boolean("JV4KA1_BI.BIN_02.JV_BIN"), 0);
}

// ---- network in control ----

// KB_ACTIVE 0 to 1 switches every combined value and fault to half B in the same pass; each half
// keeps its own latches and filters.
TEST(DioNodes, NetworkInControlSwitchesEveryHalfInOnePass) {
    Rig r;
    r.rtd_texts(1, "100", "A", "C", 0);
    r.rtd_texts(1, "100", "A", "C", 1);
    words('A').aio[0].ai[0] = 0x7FFF;   // half A latches high
    words('B').aio[0].ai[0] = 0x3000;
    words('A').rtd.rtd[0] = 0x0190;     // 25.0
    words('B').rtd.rtd[0] = 0x0320;     // 50.0
    for (int32_t& w : words('A').bi.bin) w = 0x0001;
    for (int32_t& w : words('B').bi.bin) w = 0x8000;
    for (int32_t& b : words('A').bo.bout) b = 0;
    for (int32_t& b : words('B').bo.bout) b = 1;
    r.passes(20);
    r.reset();
    auto expect_half = [&](bool b) {
        EXPECT_EQ(r.h.boolean("JV_CAN_CNTRL.KB_ACTIVE.B_NAME"), b ? 1 : 0);
        EXPECT_EQ(r.h.boolean("JV_CAN_BU.KB_GOACTIVE.NOT"), b ? 1 : 0);
        EXPECT_NEAR(r.h.real("JV1_AIO.CH1_VAL.A_SW"), b ? 12.0f : 31.999023f, 1e-4);
        EXPECT_EQ(r.h.boolean("JV1_AIO.CH1_FLT.B_SW"), b ? 0 : 1);
        EXPECT_NEAR(r.h.real("JV3_RTD.CH1_VAL.A_SW"), b ? 50.0f : 25.0f, 1e-3);
        EXPECT_EQ(r.h.boolean("JV4_BI.CH01_VAL.B_SW"), b ? 0 : 1);
        EXPECT_EQ(r.h.boolean("JV4_BI.CH16_VAL.B_SW"), b ? 1 : 0);
        EXPECT_EQ(r.h.boolean("JV5_BO.CH01_RDBK.B_SW"), b ? 0 : 1);
    };
    expect_half(false);
    r.network_b(true);
    r.passes(1);
    expect_half(true);
    r.network_b(false);
    r.passes(1);
    expect_half(false);
    EXPECT_EQ(r.h.boolean("JV1KA1_AIO.AI_1.HI_LATCH"), 1);
    EXPECT_EQ(r.h.boolean("JV1KB1_AIO.AI_1.HI_LATCH"), 0);
}

// Off the VME master the channel blocks keep their outputs; the selections still run.
TEST(DioNodes, NotVmeMasterFreezesTheBlocks) {
    Rig r;
    words('A').aio[1].ai[7] = 0x3000;
    words('A').rtd.rtd[7] = 0x0190;
    for (int32_t& w : words('A').bi.bin) w = 0x0080;
    for (int32_t& b : words('A').bo.bout) b = 0;
    r.passes(20);
    const float rtd_before = r.h.real("JV3KA1_RTD.RTD_8.JV_RTD");
    VmeMasterController = 0;
    words('A').aio[1].ai[7] = 0xFFFF;
    words('A').rtd.rtd[7] = 0x8FFF;
    for (int32_t& w : words('A').bi.bin) w = 0;
    for (int32_t& b : words('A').bo.bout) b = 1;
    r.passes(3);
    EXPECT_FLOAT_EQ(r.h.real("JV2KA1_AIO.AI_8.JV_AI"), 12.0f);
    EXPECT_EQ(r.h.boolean("JV2KA1_AIO.AI_8.FAULT"), 0);
    EXPECT_EQ(r.h.real("JV3KA1_RTD.RTD_8.JV_RTD"), rtd_before);
    EXPECT_EQ(r.h.boolean("JV4KA1_BI.BIN_08.JV_BIN"), 1);
    EXPECT_EQ(r.h.boolean("JV5KA1_BO.BOUT_08.RDBK"), 1);
    r.network_b(true);
    r.passes(1);
    EXPECT_EQ(r.h.real("JV2_AIO.CH8_VAL.A_SW"), 0.0f) << "selection of half B still runs";
    VmeMasterController = 1;
    r.network_b(false);
    r.passes(1);
    EXPECT_EQ(r.h.boolean("JV2KA1_AIO.AI_8.FAULT"), 1);
    EXPECT_EQ(r.h.boolean("JV4KA1_BI.BIN_08.JV_BIN"), 0);
}

// ---- RTD node ----

TEST(DioRtd, DeviceAndUnitsWordsAndDecoding) {
    const struct {
        const char *ohm, *curve, *unit;
        int32_t raw, device, units;
        float value;
        int fault;
    } cases[] = {
        {"100", "A", "C", 0x0190, 0x100, 0x2D0000, 25.0f, 0},
        {"100", "a", "F", 0x0190, 0x100, 0x2D0000, 77.0f, 0},
        {"100", "E", "f", 0x8190, 0x101, 0x2D0000, 77.0f, 1},
        {"200", "A", "C", 0x7FFF, 0x102, 0x2D0000, -0.0625f, 0},
        {"100", "E", "ohms", 0x2000, 0x101, 0x280000, 256.0f, 0},
        {"200", "E", "OHMS", 0x2000, 0x103, 0x280000, 512.0f, 0},
        {"100 ", "A", "Ohms", 0x0190, 0x102, 0x2D0000, 25.0f, 0},   // exact texts only
    };
    Rig r;
    int i = 0;
    for (const auto& c : cases) {
        const int ch = 1 + i % 8;
        const char net = i % 2 ? 'B' : 'A';
        ++i;
        SCOPED_TRACE(std::string(c.ohm) + "/" + c.curve + "/" + c.unit + " channel " + std::to_string(ch) + net);
        r.network_b(net == 'B');
        r.rtd_texts(ch, c.ohm, c.curve, c.unit, net == 'A' ? 0 : 1);
        int32_t* const* tab = net == 'A' ? CO_Z_KENT_KA_CAN1_NTW_JV_NODE3_RTD_8C_12179_Chan_Config_Data
                                         : CO_Z_KENT_KB_CAN1_NTW_JV_NODE3_RTD_8C_12233_Chan_Config_Data;
        EXPECT_EQ(*tab[2 * (ch - 1)], c.device);
        EXPECT_EQ(*tab[2 * (ch - 1) + 1], c.units);
        words(net).rtd.rtd[ch - 1] = c.raw;
        r.passes(15);
        EXPECT_NEAR(r.h.real(rtd(net, ch) + ".JV_RTD"), c.value, 1e-3);
        EXPECT_EQ(r.h.boolean(rtd(net, ch) + ".FAULT"), c.fault);
        EXPECT_EQ(r.h.boolean(rtd(net, ch) + ".LATCH_OR"), c.fault);
        EXPECT_NEAR(r.h.real("JV3_RTD.CH" + std::to_string(ch) + "_VAL.A_SW"), c.value, 1e-3);
        EXPECT_EQ(r.h.boolean("JV3_RTD.CH" + std::to_string(ch) + "_FLT.B_SW"), c.fault);
    }
}

// The device and units words lie in the replicated section: a CPU that rejoins receives them
// with the rest and decodes its RTD channels as the other two do.
TEST(DioRtd, ChannelWordsAreReplicated) {
    const auto* begin = static_cast<const char*>(tmr_section_start());
    const auto* end = begin + tmr_section_length();
    for (int32_t* const* tab : {CO_Z_KENT_KA_CAN1_NTW_JV_NODE3_RTD_8C_12179_Chan_Config_Data,
                                CO_Z_KENT_KB_CAN1_NTW_JV_NODE3_RTD_8C_12233_Chan_Config_Data}) {
        for (int e = 0; e < 16; ++e) {
            const auto* p = reinterpret_cast<const char*>(tab[e]);
            EXPECT_TRUE(p >= begin && p + sizeof(int32_t) <= end) << e;
            for (int f = 0; f < e; ++f) EXPECT_NE(tab[e], tab[f]);
        }
    }
}

// A set-up that runs before any pass has produced the sensor texts (the start-up one) takes
// them from the point's selections, so it writes the words a later set-up writes: a CPU that
// initialises the node again after rejoining decodes as the CPUs that did it at start-up.
TEST(DioRtd, SetUpBeforeTheFirstPassUsesTheSelections) {
    Rig r;
    r.h.set_int(ub(141) + ".OHM_C.IN", 1);
    r.h.set_int(ub(141) + ".CURVE_C.IN", 1);
    r.h.set_int(ub(143) + ".OHM_C.IN", 2);
    r.h.set_int(ub(143) + ".CURVE_C.IN", 2);
    for (int c : {1, 3}) {
        r.h.set_text(ub(140 + c) + ".OHM_VAL.S_MUX_N_1", "");
        r.h.set_text(ub(140 + c) + ".CURVE_TYPE.S_MUX_N_1", "");
    }
    can_rtd_channel_setup(0);
    int32_t* const* tab = CO_Z_KENT_KA_CAN1_NTW_JV_NODE3_RTD_8C_12179_Chan_Config_Data;
    EXPECT_EQ(*tab[0], 0x101);   // 100 ohm, curve E
    EXPECT_EQ(*tab[4], 0x102);   // 200 ohm, curve A
    r.passes(2);
    EXPECT_EQ(r.h.text(ub(141) + ".OHM_VAL.S_MUX_N_1"), "100");
    EXPECT_EQ(r.h.text(ub(143) + ".CURVE_TYPE.S_MUX_N_1"), "A");
    can_rtd_channel_setup(0);
    EXPECT_EQ(*tab[0], 0x101);
    EXPECT_EQ(*tab[4], 0x102);
}

// A lost node drives the filter to the top of the range (in the channel's unit), scaled by the
// user block's gain and offset.
TEST(DioRtd, LostNodeReadsTopOfRange) {
    const struct {
        const char *ohm, *curve, *unit;
        float gain, offset, value;
    } cases[] = {
        {"100", "A", "C", 2.0f, 10.0f, 1710.0f}, {"100", "E", "F", 1.0f, 0.0f, 1562.0f},
        {"200", "A", "C", 1.0f, 0.0f, 550.0f},   {"100", "A", "ohms", 1.0f, 0.0f, 396.3f},
        {"100", "E", "ohms", 1.0f, 0.0f, 390.48f}, {"200", "A", "OHMS", 1.0f, 0.0f, 602.81f},
        {"200", "E", "OHMS", 1.0f, 0.0f, 594.97f},
    };
    // One rig per case: the unit text follows the plant's unit, one for all channels.
    int ch = 0;
    for (const auto& c : cases) {
        ++ch;
        SCOPED_TRACE(ch);
        Rig r;
        r.node(0, 2, 1, 0, 0, 0);
        r.rtd_texts(ch, c.ohm, c.curve, c.unit);
        r.h.hold(ub(140 + ch) + ".GAIN.A_NAME", c.gain);
        r.h.hold(ub(140 + ch) + ".OFFSET.A_NAME", c.offset);
        words('A').rtd.rtd[ch - 1] = 0x0190;
        r.passes(15);
        EXPECT_NEAR(r.h.real(rtd('A', ch) + ".JV_RTD"), c.value, 1e-2);
        EXPECT_EQ(r.h.boolean(rtd('A', ch) + ".FAULT"), 1);
    }
}

// The range latches: LATCH_DLY 0.2 (ms) latches on the second pass, 0 on the first; they hold
// until the reset; OVRD blocks only the low latch.
TEST(DioRtd, RangeLatchesDelayResetAndOverride) {
    Rig r;
    const std::string b = rtd('A', 3);
    r.rtd_texts(3, "100", "A", "C");
    r.h.hold("_ub143.RANGE_HI.A_NAME", 100.0f);
    r.h.hold("_ub143.RANGE_LO.A_NAME", 20.0f);
    words('A').rtd.rtd[2] = 0x0640;   // 100.0
    r.passes(1);
    EXPECT_EQ(r.h.boolean(b + ".HI_LATCH"), 0) << "default delay 0.2: not on the first pass";
    r.passes(1);
    EXPECT_EQ(r.h.boolean(b + ".HI_LATCH"), 1);
    words('A').rtd.rtd[2] = 0x0190;   // 25.0: in range
    r.passes(2);
    EXPECT_EQ(r.h.boolean(b + ".HI_LATCH"), 1) << "held";
    EXPECT_EQ(r.h.boolean("JV3_RTD.CH3_FLT.B_SW"), 1);
    r.h.hold("CNFG_VTRX.RESET.B_NAME", 1);
    r.passes(1);
    r.h.hold("CNFG_VTRX.RESET.B_NAME", 0);
    EXPECT_EQ(r.h.boolean(b + ".HI_LATCH"), 0);
    EXPECT_EQ(r.h.boolean(b + ".LATCH_OR"), 0);
    // Delay 0: the first pass; the override keeps the low latch off, the high one works.
    r.h.set_real(b + ".LATCH_DLY", 0.0f);
    r.h.set_bool(b + ".OVRD", true);
    words('A').rtd.rtd[2] = 0x0010;   // 1.0: below RANGE_LO
    r.passes(3);
    EXPECT_EQ(r.h.boolean(b + ".LO_LATCH"), 0);
    words('A').rtd.rtd[2] = 0x0700;   // 112.0
    r.passes(1);
    EXPECT_EQ(r.h.boolean(b + ".HI_LATCH"), 1);
    r.h.set_bool(b + ".OVRD", false);
    words('A').rtd.rtd[2] = 0x0010;
    r.passes(1);
    EXPECT_EQ(r.h.boolean(b + ".LO_LATCH"), 1);
}

// CH_FILTR at or below the floor uses tau 0.05095541; a value that is not a number restarts the
// filter from 0 in place of holding the channel at NaN.
TEST(DioRtd, FilterTimeConstantAndRestart) {
    Rig r;
    const std::string b = rtd('A', 4);
    r.rtd_texts(4, "100", "A", "C");
    // Long enough for the filter to forget the start-up pass, which ran in degrees F.
    r.passes(60);
    ASSERT_EQ(r.h.real(b + ".JV_RTD"), 0.0f);
    const float k_min = 0.08f / (2.0f * 0.05095541f + 0.08f);
    words('A').rtd.rtd[3] = 0x0190;   // 25.0
    r.passes(1);
    EXPECT_NEAR(r.h.real(b + ".JV_RTD"), 25.0f * k_min, 1e-4);
    const float y1 = r.h.real(b + ".JV_RTD");
    r.h.hold("_ub144.CH_FILTR.A_NAME", 1.0f);
    r.passes(1);
    const float k1 = 0.08f / 2.08f;
    EXPECT_NEAR(r.h.real(b + ".JV_RTD"), y1 + k1 * (25.0f + 25.0f - 2.0f * y1), 1e-4);
    r.h.hold("_ub144.CH_FILTR.A_NAME", 0.0f);
    r.h.hold("_ub144.GAIN.A_NAME", std::numeric_limits<float>::quiet_NaN());
    r.passes(1);
    EXPECT_EQ(r.h.real(b + ".JV_RTD"), 0.0f);
    r.h.hold("_ub144.GAIN.A_NAME", 1.0f);
    r.passes(1);
    EXPECT_NEAR(r.h.real(b + ".JV_RTD"), 25.0f * k_min, 1e-4) << "restarted from 0";
    r.passes(15);
    EXPECT_NEAR(r.h.real(b + ".JV_RTD"), 25.0f, 1e-3);
}

// The displayed temperature follows the plant's unit: the user block's Fahrenheit value while
// degrees F are in use, else its Celsius value.
TEST(DioRtd, DisplayedTemperatureByUnit) {
    Rig r;
    r.h.hold("_ub146.TEMP_C.A_NAME", 40.0f);
    r.h.hold("_ub146.TEMP_F.A_NAME", 104.0f);
    r.passes(1);
    EXPECT_EQ(r.h.real("JV3_RTD.RTD6.A_SW"), 104.0f) << "degrees F by default";
    r.h.hold("CNFG_VTRX.USE_DEG_F.B_NAME", 0);
    r.passes(1);
    EXPECT_EQ(r.h.real("JV3_RTD.RTD6.A_SW"), 40.0f);
}

// ---- contacts and relay readbacks ----

TEST(DioContacts, ContactWordBitsAndInversion) {
    const struct {
        int32_t word;
        uint16_t expect;
    } cases[] = {{0xA005, 0xA005}, {0xFFA005, 0xA005}, {0xFF0000, 0}, {0xFFFF, 0xFFFF}};
    Rig r;
    for (const auto& c : cases) {
        for (int32_t& w : words('A').bi.bin) w = c.word;
        r.passes(1);
        for (int k = 1; k <= 16; ++k) {
            const int bit = (c.expect >> (k - 1)) & 1;
            SCOPED_TRACE("word " + std::to_string(c.word) + " channel " + std::to_string(k));
            EXPECT_EQ(r.h.boolean("JV4KA1_BI.BIN_" + two(k) + ".JV_BIN"), bit);
            EXPECT_EQ(r.h.boolean(std::string("JV4_BI.") + kContactNames[k - 1] + ".B_SW"), bit);
            EXPECT_EQ(r.h.boolean(ub(kContactUb[k - 1]) + ".SIGNAL.B_NAME"), bit);
            EXPECT_EQ(r.h.boolean(ub(kContactUb[k - 1]) + ".BI_SIGNAL.B_NAME"), bit);
        }
    }
    // The channel's inversion latch (R160) flips the signal, not the node value.
    r.h.hold("_ub158.INVERTED.LATCH", 1);
    r.h.run_passes(kR160, 1);
    r.passes(1);
    EXPECT_EQ(r.h.boolean("JV4_BI.CH10_VAL.B_SW"), 1);
    EXPECT_EQ(r.h.boolean("_ub158.BI_ACTIV.XOR"), 0);
    EXPECT_EQ(r.h.boolean("_ub158.BI_SIGNAL.B_NAME"), 0);
    EXPECT_EQ(r.h.boolean("VTRX_OUTS.JV_BINS.LIST_10"), 0) << "the node's output list sees the signal";
    // End to end: the inversion request, latched by the network's configuration enable in a
    // 160 ms pass, reaches the 80 ms signal from the next 160 ms frame.
    r.h.unhold("_ub158.INVERTED.LATCH");
    r.h.hold("CNFG_VTRX.CNFG_VTRX.B_NAME", 0);
    r.h.set_bool("_ub158.INVRT.IN", false);
    r.h.run_passes(kR160, 1);
    r.h.hold("CNFG_VTRX.CNFG_VTRX.B_NAME", 1);
    r.h.run_passes(kR160, 2);
    r.passes(1);
    ASSERT_EQ(r.h.boolean("_ub158.INVERTED.LATCH"), 0);
    EXPECT_EQ(r.h.boolean("_ub158.BI_SIGNAL.B_NAME"), 1);
    r.h.set_bool("_ub158.INVRT.IN", true);
    r.h.run_passes(kR160, 1);
    EXPECT_EQ(r.h.boolean("_ub158.INVERTED.LATCH"), 1);
    r.h.run_passes(kR160, 1);
    r.passes(1);
    EXPECT_EQ(r.h.boolean("_ub158.BI_SIGNAL.B_NAME"), 0);
    // Without the enable a cleared request leaves the inversion in place.
    r.h.hold("CNFG_VTRX.CNFG_VTRX.B_NAME", 0);
    r.h.set_bool("_ub158.INVRT.IN", false);
    r.h.run_passes(kR160, 2);
    r.passes(1);
    EXPECT_EQ(r.h.boolean("_ub158.BI_SIGNAL.B_NAME"), 0);
}

// RDBK is 1 where the node reports the relay's bit as 0: a readback of 0x0003 leaves relays 1
// and 2 at 0; a lost node's word of all ones gives 0 on every relay of that half.
TEST(DioRelays, ReadbackSelection) {
    const struct {
        uint16_t a, b;
        bool kb;
        uint16_t expect;   // bit k-1: readback of relay k
    } cases[] = {{0x0003, 0x0000, false, 0xFFFC}, {0xFFFF, 0x0000, false, 0x0000},
                 {0xFFFF, 0x0003, true, 0xFFFC}, {0x0000, 0xFFFF, true, 0x0000}};
    Rig r;
    for (const auto& c : cases) {
        for (int k = 0; k < 16; ++k) {
            words('A').bo.bout[k] = (c.a >> k) & 1;
            words('B').bo.bout[k] = (c.b >> k) & 1;
        }
        r.network_b(c.kb);
        r.passes(1);
        for (int k = 1; k <= 16; ++k)
            EXPECT_EQ(r.h.boolean("JV5_BO.CH" + two(k) + "_RDBK.B_SW"), (c.expect >> (k - 1)) & 1)
                << "relay " << k << " case " << c.a << "/" << c.b;
    }
}

// The remote relay node's first relay through its user block: a function number outside the
// list keeps the last selection; the level switch with ON above OFF and reversed; the I/O lock
// holds the node's command at 0 while the relay still demands it.
TEST(DioRelays, RemoteRelayPathCases) {
    Rig r;
    const std::string u = ub(173);
    // Not in calibration mode, configuration enabled: a number written is in force next pass.
    r.h.hold("CALMODE.NOTCALMODE.B_NAME", 1);
    r.h.hold("CALMODE.ENA_MODFRC.B_NAME", 0);
    r.h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    r.h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
    // The node's relays take the node's configuration enable, pulse and calibration flag.
    r.h.hold("CNFG_VTRX.NOT_INCAL.NOT", 1);
    r.h.hold("CNFG_VTRX.CNFG_VTRX.B_NAME", 1);
    r.h.hold("CNFG_VTRX.SAMPL_LIVE.AND", 0);
    r.h.run_passes(kR160, 8);
    auto settle = [&] {
        r.h.run_passes(kR160, 1);
        r.passes(2);
    };
    const struct {
        int function, sel;
    } functions[] = {{6, 1}, {81, 1}, {0, 1}, {1, 0}, {81, 0}, {0, 0}, {6, 1}};
    for (const auto& c : functions) {
        r.h.set_int(u + ".RLY_FUNCTION.TUNE", c.function);
        settle();
        EXPECT_EQ(r.h.boolean(u + ".RLY_SEL_STAT.B_MUX_N_1"), c.sel) << "function " << c.function;
        EXPECT_EQ(r.h.boolean(u + ".ENERGIZE_CMD.B_NAME"), c.sel);
        EXPECT_EQ(r.h.boolean("JV5KA1_BO.BOUT_01.DISPLAY"), c.sel);
        EXPECT_EQ(r.h.boolean("JV5KB1_BO.BOUT_01.DISPLAY"), c.sel);
    }
    // Level switch on signal 2.
    r.h.set_bool(u + ".USE_LVL_SW.IN", true);
    r.h.set_int(u + ".RLY_LVL_FUNCT.TUNE", 2);
    const struct {
        float on, off, v;
        int out;
    } levels[] = {{80, 70, 75, 0}, {80, 70, 80, 1}, {80, 70, 70.5f, 1}, {80, 70, 70, 0},
                  {80, 70, 79, 0}, {70, 80, 75, 0}, {70, 80, 70, 1}, {70, 80, 79.5f, 1},
                  {70, 80, 80, 0}};
    for (const auto& c : levels) {
        r.h.set_real(u + ".LVL_ON.IN", c.on);
        r.h.set_real(u + ".LVL_OFF.IN", c.off);
        r.h.hold("AO_MUX.SPEED.A_NAME", c.v);
        settle();
        EXPECT_EQ(r.h.boolean(u + ".LSW_CALC.B_OUT_1"), c.out) << c.on << "/" << c.off << " at " << c.v;
        EXPECT_EQ(r.h.boolean(u + ".LSW_CALC.B_OUT_2"), c.on < c.off ? 1 : 0);
        EXPECT_EQ(r.h.boolean("JV5KA1_BO.BOUT_01.DISPLAY"), c.out);
    }
    // I/O lock: the node word is 0 while the relay demands 1, and follows again in the pass the
    // lock clears.
    r.h.set_bool(u + ".USE_LVL_SW.IN", false);
    r.h.set_int(u + ".RLY_FUNCTION.TUNE", 6);
    settle();
    ASSERT_EQ(r.h.boolean(u + ".ENERGIZE_CMD.B_NAME"), 1);
    _SYS_INFO_C_PWD = 1;
    r.passes(1);
    EXPECT_EQ(r.h.boolean(u + ".ENERGIZE_CMD.B_NAME"), 1);
    EXPECT_EQ(r.h.boolean(u + ".RLY_OUT.B_SW"), 1);
    EXPECT_EQ(r.h.boolean("JV5KA1_BO.BOUT_01.DISPLAY"), 0);
    EXPECT_EQ(r.h.boolean("JV5KB1_BO.BOUT_01.DISPLAY"), 0);
    _SYS_INFO_C_PWD = 0;
    r.passes(1);
    EXPECT_EQ(r.h.boolean("JV5KA1_BO.BOUT_01.DISPLAY"), 1);
    EXPECT_EQ(r.h.boolean("JV5KB1_BO.BOUT_01.DISPLAY"), 1);
}

}  // namespace
