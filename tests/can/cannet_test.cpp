// Supervision of the CAN networks on the real application: the port watchdogs, the network
// blocks (traffic, load, LEDs, NMT commands), the driver network's reset chain and the node
// blocks of the distributed I/O (message supervision, start-up hand-overs, resets, standby,
// I/O lock). The runtime's NMT calls are recorded through link wraps; the port images, the node
// records and the publication of the pending words are set by the test as the CAN runtime and
// the owner's chassis task would.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/frame/frame.h"
#include "app/logic/15_can/can_dio.h"
#include "appgen/sheets/KA_CAN1_NTW.h"
#include "appgen/sheets/KB_CAN1_NTW.h"
#include "runtime/blocks/can_blocks.h"
#include "runtime/comms/canopen/canopen_exchange.h"
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_zkent.h"
#include "runtime/comms/service/qv_app.h"
#include "runtime/platform/bus.h"
#include "tests/framework/harness/logic_harness.h"

void init_can_protocols();

namespace {

constexpr int R20 = 2, R80 = 4;

struct NmtCall {
    int32_t kind;    // 'A' all nodes start, 'S' one node start, 'P' one node pre-operational
    int32_t port;
    int32_t node;
    bool operator==(const NmtCall&) const = default;
};
std::vector<NmtCall> g_calls;
int g_iolock = 0;

}  // namespace

// The runtime's NMT operations and the I/O-lock query as the CAN steps call them (link wraps).
extern "C" void __wrap__Z20CanOpenGoOperationali(int32_t port) { g_calls.push_back({'A', port, 0}); }
extern "C" void __wrap__Z24CanOpenNodeGoOperationalii(int32_t port, int32_t node) {
    g_calls.push_back({'S', port, node});
}
extern "C" void __wrap__Z27CanOpenNodeGoPreOperationalii(int32_t port, int32_t node) {
    g_calls.push_back({'P', port, node});
}
extern "C" int32_t __wrap__Z20CanOpenProcessTimersi(int32_t) { return 0; }
extern "C" int __wrap__Z11IsIOLockSetv() { return g_iolock; }

namespace {

CanOpenImage& image(int port) {
    for (CanOpenImage& img : COImagesApp)
        if (img.ControllerId == port) return img;
    ADD_FAILURE() << "no image of port " << port;
    return COImagesApp[0];
}

// The application with the CAN words bound by name, this CPU driving the bus, the three
// ports open; publication by TMR message is replaced by direct writes (no message task here).
struct Can : ::testing::Test {
    LogicHarness h;
    void SetUp() override {
        g_calls.clear();
        g_iolock = 0;
        VmeMasterController = 1;
        init_can_protocols();
        can_net_hooks.send_message = nullptr;
        for (int port : {0, 2, 5}) {
            CanOpenImage& img = image(port);
            img.BaudRate = 250;
            img.NmtState = 5;
            img.BusOff = 0;
            img.TxStatusFlags = img.RxStatusFlags = 0;
            tNumBytes[port] = tNumIrq[port] = tNumIrqe[port] = 0;
        }
        for (const char* n : {"KA_CAN1_NTW.VTRX_NTW", "KB_CAN1_NTW.VTRX_NTW", "KC_CAN2_NTW.DRVRS_NTW"})
            h.set_bool(std::string(n) + ".NTW_OPENED", true);
        // The configured rates agree with the images': 250 kbit/s.
        h.hold("CNFG_VTRX.CAN_BAUD.I_NAME", 1);
        h.hold("KC_CAN2_NTW.DRVRS_NTW.CAN_BAUD", 1);
        // Kernel A's port-1 network on its own, unless a test pairs it with kernel B's.
        h.hold("CAN_CNTRL.KAB_CAN1_PAIRED.B_NAME", 0);
    }
    void TearDown() override { VmeMasterController = 1; }
};

// ---------------------------------------------------------------- binding

TEST_F(Can, RuntimeWordsAreTheBlocksOwn) {
    const CanNetWords& w = can_net_words;
    EXPECT_EQ(w.net[0].ntw_opened, h.address("KA_CAN1_NTW.VTRX_NTW.NTW_OPENED"));
    EXPECT_EQ(w.net[1].ntw_active, h.address("KB_CAN1_NTW.VTRX_NTW.NTW_ACTIVE"));
    EXPECT_EQ(w.c_ntw_opened, h.address("KC_CAN2_NTW.DRVRS_NTW.NTW_OPENED"));
    EXPECT_EQ(w.net[0].node[3].pub[CanNodeWords::kNodeRun], h.address("KA_CAN1_NTW.JV_NODE4_BI.NODE_RUN"));
    EXPECT_EQ(w.net[1].node[2].pub[CanNodeWords::kSdoFlt], h.address("KB_CAN1_NTW.JV_NODE3_RTD_8C.SDO_FLT"));
    EXPECT_EQ(w.net[1].node[4].pub[CanNodeWords::kStbyCopy], h.address("KB_CAN1_NTW.JV_NODE5_BO.STBY_COPY"));
    EXPECT_EQ(can_net_hooks.load_counters[0][0], h.address("KA_CAN1_NTW.VTRX_NTW.PREV_BYTES"));
    EXPECT_EQ(can_net_hooks.load_counters[2][2], h.address("KC_CAN2_NTW.DRVRS_NTW.PREV_IRQE"));
    EXPECT_EQ(can_net_hooks.reset_request[2], h.address("KC_CAN2_NTW.CAN_RST_OS.ONE_SHOT"));
}

// Each kernel's CAN port keeps the CANopen runtime's version from the start, read by the
// service tools through the published handle of its name.
TEST_F(Can, EachKernelsPortKeepsTheRuntimeVersionFromTheStart) {
    for (const char* name : {"KERN_A_CPU.CAN_PORT1.VERSION", "KERN_B_CPU.CAN_PORT1.VERSION",
                             "KERN_C_CPU.CAN_PORT2.VERSION"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(h.integer(name), 3);
        const int entry = served_entry(name);
        ASSERT_GE(entry, 0);
        QvValue v;
        ASSERT_EQ(ReadValForHandle(SidHandle[entry], &v), QV_OK);
        EXPECT_EQ(v.type, QV_INT);
        EXPECT_EQ(static_cast<int32_t>(v.w[0]), 3);
    }
}

// ---------------------------------------------------------------- network blocks

TEST_F(Can, TrafficCountersWrapAndTheLoadFollows) {
    struct Case {
        int32_t before, after, diff;
    } cases[] = {{65530, 4, 10}, {100, 100, 0}, {100, 99, 65535}, {0, 65535, 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        tNumBytes[0] = static_cast<uint16_t>(c.before);
        tNumIrq[0] = static_cast<uint16_t>(c.before);
        h.run_passes(R80, 1);
        const float load0 = h.real("KA_CAN1_NTW.VTRX_NTW.CAN_LOAD");
        tNumBytes[0] = static_cast<uint16_t>(c.after);
        tNumIrq[0] = static_cast<uint16_t>(c.after);
        h.run_passes(R80, 1);
        const float pass = (8.0f * c.diff + 51.0f * c.diff) / (250.0f * 1000.0f) / 0.08f * 100.0f;
        EXPECT_FLOAT_EQ(h.real("KA_CAN1_NTW.VTRX_NTW.CAN_LOAD"), 0.1f * pass + 0.9f * load0);
        EXPECT_EQ(h.integer("KA_CAN1_NTW.VTRX_NTW.PREV_BYTES"), c.after);
    }
    // Ten bytes and ten frames in one 80 ms pass at 250 kbit/s: 590 bits, 2.95 %.
    EXPECT_NEAR(blk::can_load_filter(0.0f, 10, 10, 0, 250, 0.08f), 0.295f, 1e-6f);
    EXPECT_EQ(blk::can_load_filter(0.0f, 10, 0, 0, 0, 0.08f), 0.0f) << "no bit rate: not finite, 0";
}

// The load's bit rate is the network's configured baud code, alike on all CPUs, not this CPU's
// image: a CPU that rejoined rebuilt its image with the configured rate while the running CPUs'
// images kept the rate of their start, and a load from the image's rate parted the CPUs' sections.
// A code outside 0..3 leaves the image's rate, as a reset does.
TEST_F(Can, TheLoadTakesTheConfiguredRateNotTheImagesOwn) {
    struct Case {
        const char* net;
        const char* code_pin;
        int port, group;
        float pass_s;
        int32_t code;
        float kbit;
    } cases[] = {
        {"KA_CAN1_NTW.VTRX_NTW", "CNFG_VTRX.CAN_BAUD.I_NAME", 0, R80, 0.08f, 0, 125.0f},
        {"KA_CAN1_NTW.VTRX_NTW", "CNFG_VTRX.CAN_BAUD.I_NAME", 0, R80, 0.08f, 2, 500.0f},
        {"KB_CAN1_NTW.VTRX_NTW", "CNFG_VTRX.CAN_BAUD.I_NAME", 2, R80, 0.08f, 3, 1000.0f},
        {"KC_CAN2_NTW.DRVRS_NTW", "KC_CAN2_NTW.DRVRS_NTW.CAN_BAUD", 5, R20, 0.02f, 2, 500.0f},
        {"KA_CAN1_NTW.VTRX_NTW", "CNFG_VTRX.CAN_BAUD.I_NAME", 0, R80, 0.08f, 7, 250.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.net) + " code " + std::to_string(c.code));
        h.hold(c.code_pin, c.code);
        tNumBytes[c.port] = tNumIrq[c.port] = 0;
        h.run_passes(c.group, 1);
        const float load0 = h.real(std::string(c.net) + ".CAN_LOAD");
        tNumBytes[c.port] = tNumIrq[c.port] = 10;
        h.run_passes(c.group, 1);
        EXPECT_FLOAT_EQ(h.real(std::string(c.net) + ".CAN_LOAD"),
                        blk::can_load_filter(load0, 10, 10, 0, static_cast<int32_t>(c.kbit), c.pass_s));
        EXPECT_EQ(image(c.port).BaudRate, 250) << "the image keeps its own rate";
        h.hold(c.code_pin, 1);
    }
}

// LED pins over one cycle, pass by pass, for each NMT state; '1' green, 'r' red, '0' off.
std::string led_cycle(LogicHarness& h, const std::string& net, int group, int passes) {
    std::string s;
    for (int i = 0; i < passes; ++i) {
        h.run_passes(group, 1);
        const bool red = h.boolean(net + ".RED_LED") != 0, grn = h.boolean(net + ".GRN_LED") != 0;
        s += red ? (grn ? 'b' : 'r') : (grn ? '1' : '0');
    }
    return s;
}

TEST_F(Can, LedPatternsByNmtState) {
    struct Case {
        uint8_t nmt;
        uint8_t bus_off;
        uint8_t tx_flags;
        const char* cycle;   // fifteen R80 passes, from the cycle start
    } cases[] = {
        {4, 0, 0, "111000000000000"},     // stopped: one 240 ms flash
        {127, 0, 0, "111001110011100"},   // pre-operational: blinking
        {5, 0, 0, "111111111111111"},     // operational: steady
        {5, 0, 1, "1111111111111bb"},     // warning: red flash at the cycle end
        {5, 1, 0, "rrrrrrrrrrrrrrr"},     // bus off: red steady, green off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        LogicHarness fresh;
        for (const char* n : {"KA_CAN1_NTW.VTRX_NTW"}) fresh.set_bool(std::string(n) + ".NTW_OPENED", true);
        CanOpenImage& img = image(0);
        img.NmtState = c.nmt;
        img.BusOff = c.bus_off;
        img.TxStatusFlags = c.tx_flags;
        EXPECT_EQ(led_cycle(fresh, "KA_CAN1_NTW.VTRX_NTW", R80, 30), std::string(c.cycle) + c.cycle)
            << "a cycle of fifteen passes";
        EXPECT_EQ(fresh.boolean("KA_CAN1_NTW.VTRX_NTW.BUS_OFF"), c.bus_off);
        EXPECT_EQ(fresh.boolean("KA_CAN1_NTW.VTRX_NTW.TX_WARN"), c.tx_flags != 0);
    }
}

TEST_F(Can, DriverNetworkLedsInPreOperational) {
    image(5).NmtState = 127;
    std::string expect;
    for (int c = 0; c < 60; ++c) expect += (c / 10) % 2 == 0 ? '1' : '0';   // on 0..9, 20..29, 40..49
    EXPECT_EQ(led_cycle(h, "KC_CAN2_NTW.DRVRS_NTW", R20, 60), expect);
}

TEST_F(Can, DisabledOrClosedPortShowsTheDisabledOutputs) {
    h.set_bool("KB_CAN1_NTW.VTRX_NTW.NTW_OPENED", false);
    h.set_bool("KA_CAN1_NTW.VTRX_NTW.CAN_NTW_EN", false);
    h.run_passes(R80, 1);
    for (const char* n : {"KA_CAN1_NTW.VTRX_NTW", "KB_CAN1_NTW.VTRX_NTW"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(h.integer(std::string(n) + ".NMT_STATUS"), -1);
        EXPECT_EQ(h.integer(std::string(n) + ".STATE"), -1);
        EXPECT_EQ(h.boolean(std::string(n) + ".BUS_OFF"), 1);
    }
    EXPECT_EQ(h.boolean("KA_CAN1_NTW.VTRX_NTW.NTW_ACTIVE"), 0);
    EXPECT_EQ(h.boolean("KB_CAN1_NTW.VTRX_NTW.NTW_ACTIVE"), 1) << "enabled, only not open";
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Can, AutomaticGoOperationalEveryTwelveOrFiftyPasses) {
    h.set_bool("KA_CAN1_NTW.VTRX_NTW.AUTOGO2OP", true);   // the driver network's is 1 by default
    std::vector<int> a, c;
    for (int i = 1; i <= 36; ++i) {
        g_calls.clear();
        h.run_passes(R80, 1);
        for (const NmtCall& k : g_calls)
            if (k.kind == 'A' && k.port == 0) a.push_back(i);
    }
    EXPECT_EQ(a, (std::vector<int>{12, 24, 36}));
    LogicHarness fresh;
    fresh.set_bool("KC_CAN2_NTW.DRVRS_NTW.NTW_OPENED", true);
    for (int i = 1; i <= 150; ++i) {
        g_calls.clear();
        fresh.run_passes(R20, 1);
        for (const NmtCall& k : g_calls)
            if (k.kind == 'A' && k.port == 5) c.push_back(i);
    }
    EXPECT_EQ(c, (std::vector<int>{50, 100, 150}));
}

TEST_F(Can, HeldGoOperationalRequestSendsOneCommandToTheOwnNode) {
    h.set_bool("KC_CAN2_NTW.DRVRS_NTW.AUTOGO2OP", false);
    auto sent = [&](int passes) {
        g_calls.clear();
        h.run_passes(R20, passes);
        std::vector<NmtCall> port5;
        for (const NmtCall& c : g_calls)
            if (c.port == 5) port5.push_back(c);
        return port5;
    };
    h.set_bool("KC_CAN2_NTW.DRVRS_NTW.NODE_OP", true);
    EXPECT_EQ(sent(10), (std::vector<NmtCall>{{'S', 5, 31}}));
    h.set_bool("KC_CAN2_NTW.DRVRS_NTW.NODE_OP", false);
    EXPECT_TRUE(sent(1).empty());
    h.set_bool("KC_CAN2_NTW.DRVRS_NTW.NODE_OP", true);
    EXPECT_EQ(sent(1).size(), 1u) << "a new rising edge";
    // An own node id outside 1..127 (from the file, before the clamp) addresses nobody; each
    // refused command is counted.
    for (int32_t id : {0, 128, 287}) {
        h.set_bool("KC_CAN2_NTW.DRVRS_NTW.NODE_OP", false);
        h.set_int("KC_CAN2_NTW.DRVRS_NTW.NODE_ID", id);
        sent(1);
        const int32_t refused = CanRefusedNodeIds;
        h.set_bool("KC_CAN2_NTW.DRVRS_NTW.NODE_OP", true);
        EXPECT_TRUE(sent(3).empty()) << id;
        EXPECT_EQ(CanRefusedNodeIds, refused + 1) << id;
    }
}

TEST_F(Can, PowerUpGoOperationalOnBothNetworksWhenNotPaired) {
    // Not paired (the placeholder's start value): the 2 s power-up pulse is both networks' request.
    std::vector<NmtCall> calls;
    h.run_passes(R80, 30);
    for (const NmtCall& k : g_calls)
        if (k.kind == 'S') calls.push_back(k);
    EXPECT_EQ(calls, (std::vector<NmtCall>{{'S', 0, 101}, {'S', 2, 102}}));
}

// ---------------------------------------------------------------- port watchdogs

TEST_F(Can, LinkAlarmAndErrorAfterTheirSilentPasses) {
    struct Case {
        const char* block;
        const char* reset;
        int group;
        int port;
        int32_t alarm_ms, error_ms;   // 0: the default time-outs
        int alarm_pass, error_pass;
    } cases[] = {
        {"KC_CAN2_NTW.P_STAT", "KC_CAN2_NTW.CAN_RST.OR", R20, 5, 0, 0, 2, 5},        // 39 and 81 ms, 20 ms passes
        {"KC_CAN2_NTW.P_STAT", "KC_CAN2_NTW.CAN_RST.OR", R20, 5, 40, 100, 2, 5},     // reached exactly
        {"KB_CAN1_NTW.CAN_P_STAT", "KB_CAN1_NTW.CAN_P_RST.IN_5", R80, 2, 0, 0, 3, 4},   // 200 and 300 ms, 80 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.block << " " << c.alarm_ms);
        LogicHarness fresh;
        if (c.alarm_ms != 0) {
            fresh.set_int("KC_CAN2_NTW.P_STAT.A_TIMEOUT", c.alarm_ms);
            fresh.set_int("KC_CAN2_NTW.P_STAT.E_TIMEOUT", c.error_ms);
        }
        // The port was silent since start-up: its flags are latched until the chain's reset,
        // given here while frames arrive.
        fresh.hold(c.reset, 1);
        for (int i = 0; i < 4; ++i) {
            ++image(c.port).RxFrameCount;
            fresh.run_passes(R80, 1);
        }
        fresh.unhold(c.reset);
        fresh.hold(c.reset, 0);
        ++image(c.port).RxFrameCount;
        fresh.run_passes(c.group, 1);
        const std::string b = c.block;
        for (int pass = 1; pass <= 6; ++pass) {
            fresh.run_passes(c.group, 1);
            EXPECT_EQ(fresh.boolean(b + ".LNK_ALM"), pass >= c.alarm_pass) << pass;
            EXPECT_EQ(fresh.boolean(b + ".LNK_ERR"), pass >= c.error_pass) << pass;
            EXPECT_EQ(fresh.boolean(b + ".BKUP_ERR"), 1);
        }
        ++image(c.port).RxFrameCount;
        fresh.run_passes(c.group, 3);
        EXPECT_EQ(fresh.boolean(b + ".LNK_ERR"), 1) << "latched until the reset";
    }
}

TEST_F(Can, ResetClearsTheLatchedLinkFlags) {
    image(5).RxFrameCount = 100;
    h.run_passes(R20, 6);
    ASSERT_EQ(h.boolean("KC_CAN2_NTW.P_STAT.LNK_ERR"), 1);
    h.hold("KC_CAN2_NTW.CAN_RST.OR", 1);
    h.run_passes(R80, 1);
    h.unhold("KC_CAN2_NTW.CAN_RST.OR");
    h.hold("RESET.RESET.B_NAME", 0);
    for (int i = 0; i < 8; ++i) {
        ++image(5).RxFrameCount;
        h.run_passes(R20, 1);
    }
    EXPECT_EQ(h.boolean("KC_CAN2_NTW.P_STAT.LNK_ALM"), 0);
    EXPECT_EQ(h.boolean("KC_CAN2_NTW.P_STAT.LNK_ERR"), 0);
}

TEST_F(Can, GlobalResetDuringADriverNetworkFaultGivesTheResetPulse) {
    struct Case {
        bool fault, rst;
        int pulse_passes;
    } cases[] = {{true, false, 25}, {true, true, 0}, {false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fault << c.rst);
        LogicHarness fresh;
        fresh.hold("KC_CAN2_NTW.CAN_FLT.AND", c.fault);
        fresh.set_bool("KC_CAN2_NTW.CAN_RST_OS.RST", c.rst);
        fresh.hold("RESET.RESET.B_NAME", 1);
        int pulse = 0;
        for (int i = 0; i < 40; ++i) {
            fresh.run_passes(R80, 1);
            const int32_t one_shot = fresh.boolean("KC_CAN2_NTW.CAN_RST_OS.ONE_SHOT");
            pulse += one_shot;
            // The reset itself also resets the port status block, fault or not.
            EXPECT_EQ(fresh.boolean("KC_CAN2_NTW.CAN_RST.OR"), i <= 3 || one_shot == 1) << i;
            if (i == 3) fresh.hold("RESET.RESET.B_NAME", 0);   // the pulse outlasts a short reset
        }
        EXPECT_EQ(pulse, c.pulse_passes);
    }
}

// ---------------------------------------------------------------- node blocks

// One node of network A as its block, record and pending words.
struct Node {
    LogicHarness& h;
    int k;   // 0 .. 4
    std::string b;
    int net = 0;   // 0 network A, 1 network B
    ZKentNodeRecord& rec() const { return *can_node_record(net, k); }
    CanNodeWords& words() const { return can_net_words.net[net].node[k]; }
    int32_t& pending(int p) const { return *words().shadow[p]; }
    uint8_t& sdo() const { return *rec().Current_SDO; }
    uint32_t flags() const { return static_cast<uint32_t>(*rec().flags); }
    int32_t& received(int m) const {
        RemoteIoNetWords& w = net == 0 ? remote_io_KA_CAN1 : remote_io_KB_CAN1;
        return k == 2 ? w.rtd.received[m] : k == 3 ? w.bi.received : k == 4 ? w.bo.received : w.aio[k].received[m];
    }
    // What the owner's chassis task does every 20 ms: pending words into the pins, for the five
    // nodes of the network.
    void publish() const {
        for (CanNodeWords& w : can_net_words.net[net].node)
            for (int p = 0; p < CanNodeWords::kPubs; ++p)
                if (p != CanNodeWords::kStbyCopy) *w.pub[p] = *w.shadow[p];
    }
    void pass(int n = 1) const {
        for (int i = 0; i < n; ++i) {
            h.run_passes(R80, 1);
            publish();
        }
    }
    // A port start-up initialises the node.
    void start_up() const {
        *rec().flags |= static_cast<int32_t>(zkent::kStandbyReset);
        pass();
    }
    // The node in service: sequence finished, configured, operational.
    void in_service() const {
        start_up();
        *rec().flags |= static_cast<int32_t>(zkent::kReleased);
        sdo() = 0;
        pending(CanNodeWords::kCfgFault) = 0;
        pending(CanNodeWords::kNodeRun) = 1;
        publish();
    }
};

const char* const kNodeBlocks[5] = {"KA_CAN1_NTW.JV_NODE1_AIO.", "KA_CAN1_NTW.JV_NODE2_AIO.",
                                    "KA_CAN1_NTW.JV_NODE3_RTD_8C.", "KA_CAN1_NTW.JV_NODE4_BI.",
                                    "KA_CAN1_NTW.JV_NODE5_BO."};

TEST_F(Can, InitialisationStartsTheSequenceWithTheConfigurationFaultPending) {
    Node n{h, 3, kNodeBlocks[3]};
    h.set_int("CNFG_VTRX.NODE_ID4.IN", 44);
    h.run_passes(R80, 5);   // the setting is copied in the slow group and reaches R80 after it
    n.start_up();
    EXPECT_EQ(n.flags() & (zkent::kReleased | zkent::kStandbyReset | zkent::kStartRequest), zkent::kStartRequest);
    EXPECT_EQ(n.sdo(), 0);
    EXPECT_EQ(*n.rec().NODE_ID, 44) << "taken over at a port start-up";
    EXPECT_EQ(*n.rec().Node_Msg_Info[0], 100);
    EXPECT_EQ(h.boolean(n.b + "CFG_FAULT"), 1);
    EXPECT_EQ(h.integer(n.b + "LAST_MSG_1"), blk::kCanAgeNever);
    EXPECT_EQ(h.boolean(n.b + "ACTIVE"), 0);
    // An init request re-initialises once per request, without taking the node id again.
    h.set_int("CNFG_VTRX.NODE_ID4.IN", 45);
    *n.rec().flags |= static_cast<int32_t>(zkent::kReleased);
    h.hold("CNFG_VTRX.INIT_NODES.OUT_4", 1);
    n.pass();
    EXPECT_EQ(n.flags() & zkent::kReleased, 0u);
    *n.rec().flags |= static_cast<int32_t>(zkent::kReleased);
    n.pass(3);
    EXPECT_NE(n.flags() & zkent::kReleased, 0u) << "one initialisation per request";
    EXPECT_EQ(*n.rec().NODE_ID, 44);
}

// Each node block takes its own node's configured id at a port start-up and its own node's
// initialisation request, on both networks.
TEST_F(Can, EachNodeTakesItsOwnIdAndInitialisationRequest) {
    for (int k = 1; k <= 5; ++k) h.set_int("CNFG_VTRX.NODE_ID" + std::to_string(k) + ".IN", 40 + k);
    h.run_passes(R80, 5);
    for (int net = 0; net < 2; ++net)
        for (int k = 0; k < 5; ++k) {
            Node n{h, k, ""};
            n.net = net;
            n.start_up();
            EXPECT_EQ(*n.rec().NODE_ID, 41 + k) << "network " << net << " node " << k + 1;
        }
    for (int k = 1; k <= 5; ++k) {
        for (int j = 1; j <= 5; ++j) h.hold("CNFG_VTRX.INIT_NODES.OUT_" + std::to_string(j), j == k);
        h.run_passes(R80, 1);
        for (const char* net : {"KA_CAN1_NTW.", "KB_CAN1_NTW."})
            for (int j = 1; j <= 5; ++j)
                EXPECT_EQ(h.boolean(std::string(net) + "JV" + std::to_string(j) + "_INIT.OR"), j == k ? 1 : 0)
                    << net << " request " << k << " node " << j;
    }
}

// The relay node's initialisation clears its whole output image word, the bits above the 16
// relay commands too.
TEST_F(Can, RelayNodeInitialisationClearsItsOutputImage) {
    for (int net : {0, 1}) {
        SCOPED_TRACE(net);
        Node n{h, 4, net == 0 ? "KA_CAN1_NTW.JV_NODE5_BO." : "KB_CAN1_NTW.JV_NODE5_BO.", net};
        int32_t* image = net == 0 ? KA_CAN1_NTW_tx_image : KB_CAN1_NTW_tx_image;
        image[2] = static_cast<int32_t>(0xABCD8001u);
        n.start_up();
        EXPECT_EQ(image[2], 0);
    }
}

TEST_F(Can, ErrorRegisterAndTemperatureAreReadAboutOnceASecond) {
    struct Case {
        int net;
        const char* block;
        bool temperature;   // NODE_T_EN: 1 on network B's contact node, absent on network A's
    } cases[] = {{0, "KA_CAN1_NTW.JV_NODE4_BI.", false}, {1, "KB_CAN1_NTW.JV_NODE4_BI.", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        LogicHarness fresh;
        init_can_protocols();
        can_net_hooks.send_message = nullptr;
        fresh.hold("CAN_CNTRL.KAB_CAN1_PAIRED.B_NAME", 0);   // kernel A's network on its own
        Node n{fresh, 3, c.block, c.net};
        n.in_service();
        std::string requests;
        for (int pass = 1; pass <= 30; ++pass) {
            n.received(0) = 1;   // the node keeps sending
            n.pass();
            if (n.sdo() == 1) {   // the engine reads the error register: faults and alarm bits set
                requests += 'E';
                *n.rec().Node_Diag = 0x09;
                n.sdo() = 2;
            } else if (n.sdo() == 5) {
                requests += 'T';
                *n.rec().Node_Temp = 75;
                n.sdo() = 6;
            } else {
                requests += '.';
            }
        }
        // 13 passes (1040 ms > 999) to the first read, then 13 more; the temperature timer runs
        // beside it and waits while the error register is being read.
        const std::string errors = "............E............E....";
        const std::string both = "............ET...........E.T..";
        EXPECT_EQ(requests, c.temperature ? both : errors);
        EXPECT_EQ(fresh.boolean(n.b + "NODE_FLT"), 1);
        EXPECT_EQ(fresh.boolean(n.b + "NODE_T_ALM"), 1);
        EXPECT_EQ(fresh.integer(n.b + "NODE_TEMP"), c.temperature ? 35 : 0);
    }
}

TEST_F(Can, NeverReceivedMessageKeepsItsAgeAndTheNodeInactive) {
    Node n{h, 3, kNodeBlocks[3]};
    n.in_service();
    n.pass(20);
    EXPECT_EQ(h.integer(n.b + "LAST_MSG_1"), blk::kCanAgeNever);
    EXPECT_EQ(h.boolean(n.b + "ACTIVE"), 0);
    n.pending(CanNodeWords::kSdoFlt) = 0;   // the silence raised it meanwhile
    n.publish();
    n.received(0) = 1;
    n.pass();
    EXPECT_EQ(h.integer(n.b + "LAST_MSG_1"), 0);
    EXPECT_EQ(h.boolean(n.b + "ACTIVE"), 1);
    EXPECT_EQ(h.boolean(n.b + "NEW_MSG_1"), 1);
    EXPECT_EQ(n.received(0), 0) << "the block takes the flag";
}

TEST_F(Can, SilentNodesSlipAndReachTheCommunicationFaultAtTheThirdSlip) {
    struct Case {
        int k;
        int passes_per_slip;
    } cases[] = {{3, 2}, {2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(kNodeBlocks[c.k]);
        LogicHarness fresh;
        init_can_protocols();
        can_net_hooks.send_message = nullptr;
        Node n{fresh, c.k, kNodeBlocks[c.k]};
        n.in_service();
        for (int m = 0; m < (c.k == 2 ? 2 : 1); ++m) n.received(m) = 1;
        n.pass();
        std::vector<int> slips;
        for (int i = 0; i < 3 * c.passes_per_slip; ++i) {
            n.pass();
            slips.push_back(fresh.integer(n.b + "DBS_M1_P1"));
            if (i + 1 < 3 * c.passes_per_slip) {
                EXPECT_EQ(fresh.boolean(n.b + "SDO_FLT"), 0) << i;
            }
        }
        std::vector<int> expect;
        for (int i = 1; i <= 3 * c.passes_per_slip; ++i) expect.push_back(64 * (i / c.passes_per_slip));
        EXPECT_EQ(slips, expect);
        EXPECT_EQ(fresh.boolean(n.b + "SDO_FLT"), 1) << "192 > 128";
        n.pass();
        EXPECT_EQ(fresh.boolean(n.b + "ACTIVE"), 0);
        EXPECT_EQ(fresh.real(n.b + "MSG_1_RATE"), 1.0e38f);
    }
}

TEST_F(Can, PeriodsAreClampedForSlipsButNotForActive) {
    struct Case {
        int32_t period;
        int first_slip_pass;     // silent passes to the first slip (clamped period)
        int last_active_pass;    // last silent pass with ACTIVE 1 (age < 3 x period)
    } cases[] = {{2000, 13, 74}, {50, 2, 1}, {100, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        LogicHarness fresh;
        init_can_protocols();
        can_net_hooks.send_message = nullptr;
        Node n{fresh, 3, kNodeBlocks[3]};
        n.in_service();
        *n.rec().Node_Msg_Info[0] = c.period;
        n.received(0) = 1;
        n.pass();
        int first_slip = 0, last_active = 0;
        for (int i = 1; i <= 80; ++i) {
            n.pass();
            n.pending(CanNodeWords::kSdoFlt) = 0;   // keep supervising past the fault
            n.publish();
            if (first_slip == 0 && fresh.integer(n.b + "DBS_M1_P1") > 0) first_slip = i;
            if (fresh.boolean(n.b + "ACTIVE")) last_active = i;
        }
        EXPECT_EQ(first_slip, c.first_slip_pass);
        EXPECT_EQ(last_active, c.last_active_pass);
    }
}

TEST_F(Can, ScriptedStartUpSequenceToService) {
    Node n{h, 3, kNodeBlocks[3]};
    n.start_up();
    // {what the engine leaves before the pass, what the block makes of it}
    struct Step {
        uint8_t engine;
        uint8_t after;
    } steps[] = {{14, 14}, {15, 12}, {13, 16}, {17, 18}, {18, 18}, {25, 25}, {37, 37}, {38, 0}};
    n.rec().error_control->BootUpsReceived = 1;
    *n.rec().This_Port = 1;
    n.rec().client->ResponseBuffer[0] = 1;
    std::vector<int> seen;
    for (const Step& s : steps) {
        n.sdo() = s.engine;
        n.pass();
        seen.push_back(n.sdo());
        EXPECT_EQ(n.sdo(), s.after) << int(s.engine);
    }
    EXPECT_NE(n.flags() & zkent::kReleased, 0u);
    EXPECT_EQ(static_cast<uint32_t>(*n.rec().identity_results) >> 28, 8u);
    EXPECT_EQ(*n.rec().This_Port, 0x11);
    EXPECT_EQ(h.boolean(n.b + "ID_FAULT"), 0);
    EXPECT_EQ(h.boolean(n.b + "SDO_FLT"), 0);
}

TEST_F(Can, BootUpEvaluationAfterANodeReset) {
    struct Case {
        const char* name;
        std::vector<int> counts;   // boot-ups seen at each evaluation (the engine resets to 15)
        uint8_t sdo;
        bool given_up, id_fault, comm_fault;
    } cases[] = {
        {"no boot-up", {0}, 0, true, true, true},
        {"one boot-up", {1}, 12, false, false, false},
        {"two, then one", {2, 1}, 12, false, false, false},
        {"two, then two: duplicate id", {2, 2}, 0, true, true, false},
        {"two, then none", {2, 0}, 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogicHarness fresh;
        init_can_protocols();
        can_net_hooks.send_message = nullptr;
        fresh.hold("CAN_CNTRL.KAB_CAN1_PAIRED.B_NAME", 0);   // kernel A's network on its own
        Node n{fresh, 3, kNodeBlocks[3]};
        n.start_up();
        for (size_t i = 0; i < c.counts.size(); ++i) {
            n.sdo() = 15;
            n.rec().error_control->BootUpsReceived = static_cast<uint8_t>(c.counts[i]);
            n.pass();
            if (i + 1 < c.counts.size()) {
                EXPECT_EQ(n.sdo(), 14) << "reset once more";
            }
            EXPECT_EQ(n.rec().error_control->BootUpsReceived, 0);
        }
        EXPECT_EQ(n.sdo(), c.sdo);
        EXPECT_EQ((n.flags() & zkent::kReleased) != 0, c.given_up);
        EXPECT_EQ(n.pending(CanNodeWords::kIdFault), c.id_fault);
        EXPECT_EQ(n.pending(CanNodeWords::kSdoFlt), c.comm_fault);
    }
}

TEST_F(Can, SeveralIdentityResponsesGiveUpTheNode) {
    Node n{h, 3, kNodeBlocks[3]};
    n.start_up();
    n.rec().client->ResponseBuffer[0] = 2;
    n.sdo() = 13;
    n.pass();
    EXPECT_EQ(n.sdo(), 0) << "given up, not handed on to the port assignment";
    EXPECT_NE(n.flags() & zkent::kReleased, 0u);
    EXPECT_EQ(h.boolean(n.b + "ID_FAULT"), 1);
}

TEST_F(Can, StandbyParksTheNodeAndLeavingItResumesOperation) {
    Node n{h, 3, kNodeBlocks[3]};
    n.start_up();
    h.hold("CNFG_VTRX.JV4_ENA.B_NAME", 1);
    h.hold("CAN_CNTRL.KAB_CAN1_PAIRED.B_NAME", 1);
    h.hold("JV_CAN_BU.KAIN_STNDBY.OR", 1);
    n.sdo() = 20;
    n.pass();
    EXPECT_EQ(n.sdo(), 2);
    EXPECT_EQ(n.flags() & (zkent::kReleased | zkent::kStartRequest), zkent::kReleased);
    n.pass();
    EXPECT_EQ(n.sdo(), 0) << "the service step takes 2 to 0";
    h.hold("JV_CAN_BU.KAIN_STNDBY.OR", 0);
    n.pass();
    EXPECT_EQ(h.boolean(n.b + "NODE_RUN"), 1) << "an enabled node resumes as operational";
}

TEST_F(Can, StandbyEnteredWhenAnErrorRegisterReadIsDueKeepsItsHandOver) {
    Node n{h, 3, kNodeBlocks[3]};
    n.in_service();
    for (int i = 0; i < 12; ++i) {   // 960 ms of the one-second read timer
        n.received(0) = 1;
        n.pass();
    }
    ASSERT_EQ(n.sdo(), 0);
    h.hold("CAN_CNTRL.KAB_CAN1_PAIRED.B_NAME", 1);
    h.hold("JV_CAN_BU.KAIN_STNDBY.OR", 1);
    n.received(0) = 1;
    n.pass();
    EXPECT_EQ(n.sdo(), 2) << "no read request over the standby hand-over";
    n.pass();
    EXPECT_EQ(n.sdo(), 0);
}

TEST_F(Can, PortResetClearsTheFaultsOfIdleNodesOnly) {
    h.hold("RESET.RESET.B_NAME", 0);   // the power-up reset is over
    Node idle{h, 3, kNodeBlocks[3]}, busy{h, 2, kNodeBlocks[2]};
    idle.in_service();
    busy.start_up();
    for (const Node* n : {&idle, &busy}) {
        n->pending(CanNodeWords::kSdoFlt) = 1;
        n->pending(CanNodeWords::kCommFlt1) = 1;
        n->publish();
    }
    h.set_bool("KA_CAN1_NTW.JV_RST.IN_2", true);
    idle.pass();
    EXPECT_EQ(h.boolean(idle.b + "SDO_FLT"), 0);
    EXPECT_EQ(h.boolean(idle.b + "COMM_FLT_1"), 0);
    EXPECT_EQ(h.boolean(busy.b + "SDO_FLT"), 1);
    EXPECT_EQ(h.boolean(busy.b + "COMM_FLT_1"), 1);
}

TEST_F(Can, IoLockSendsOnePreOperationalCommandPerOperationalNode) {
    h.set_int("CNFG_VTRX.NODE_ID3.IN", 33);
    h.set_int("CNFG_VTRX.NODE_ID4.IN", 44);
    h.run_passes(R80, 5);
    Node n3{h, 2, kNodeBlocks[2]}, n4{h, 3, kNodeBlocks[3]}, n5{h, 4, kNodeBlocks[4]};
    n3.in_service();
    n4.in_service();
    n5.start_up();   // not operational
    g_calls.clear();
    g_iolock = 1;
    n4.pass(4);
    std::vector<NmtCall> pre;
    for (const NmtCall& c : g_calls)
        if (c.kind == 'P') pre.push_back(c);
    EXPECT_EQ(pre, (std::vector<NmtCall>{{'P', 0, 33}, {'P', 0, 44}}));
}

TEST(CanNodeLoss, CounterTestedBeforeItIsRaisedAndSaturated) {
    struct Case {
        int32_t before;
        bool standby;
        bool lost;
        int32_t after;
    } cases[] = {{0, false, false, 1}, {4, false, false, 5}, {5, false, true, 6},
                 {999, false, true, 1000}, {1000, false, true, 1000}, {700, true, true, 0}};
    for (const Case& c : cases) {
        int32_t counter = c.before;
        EXPECT_EQ(blk::can_node_loss_pass(&counter, c.standby), c.lost) << c.before;
        EXPECT_EQ(counter, c.after) << c.before;
    }
}

TEST_F(Can, LostRelayNodeReadsAllReadbacksSet) {
    Node n{h, 4, kNodeBlocks[4]};
    n.in_service();
    h.set_bool(n.b + "STBY_COPY", true);   // on standby the counter restarts
    n.pass();
    h.set_bool(n.b + "STBY_COPY", false);
    remote_io_KA_CAN1.bo.readback = 0x0003;
    n.pass(5);
    EXPECT_EQ(remote_io_KA_CAN1.bo.readback, 0x0003) << "counter not yet above 4";
    n.pass();
    EXPECT_EQ(remote_io_KA_CAN1.bo.readback, 0xFFFF);
}

}  // namespace
