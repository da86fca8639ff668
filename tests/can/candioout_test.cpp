// The remote analog outputs and the output nodes' transmit data on the real application: the
// demand path of the four output blocks, the eight channel blocks with their limits, shutdown,
// I/O lock and readback check, the half selection, and the six transmit slots with their votes
// and sends.
//
// The test holds the output blocks' configuration values, the function signals and the node
// blocks' published pins, and writes the readback words where the R80 frame leaves them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/frame/frame.h"
#include "appgen/sheets/JV1KA1_AIO.h"
#include "appgen/sheets/JV1KB1_AIO.h"
#include "appgen/sheets/JV2KA1_AIO.h"
#include "appgen/sheets/JV2KB1_AIO.h"
#include "appgen/sheets/KB_CAN1_NTW.h"
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_zkent.h"
#include "runtime/platform/bus.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR80 = 4;

struct Vote {
    int id, bytes;
    uint8_t data[8];
};
struct Send {
    int port, pdo, count;
};
std::vector<Vote> g_votes;
std::vector<Send> g_sends;
int g_iolock = 0;
int32_t g_scan[2][3];

}  // namespace

extern "C" int __wrap__Z9x_voteblkPviiiiii(void* buffer, int bytes, int, int id, int, int, int) {
    Vote v{id, bytes, {}};
    std::memcpy(v.data, buffer, static_cast<size_t>(bytes < 8 ? bytes : 8));
    g_votes.push_back(v);
    return 7;
}
extern "C" int32_t __wrap__Z17CanOpenSendPdoNowiii(int32_t port, int32_t pdo, int32_t count) {
    g_sends.push_back({port, pdo, count});
    return 0;
}
extern "C" int __wrap__Z11IsIOLockSetv() { return g_iolock; }

namespace {

const char* const kNets[2] = {"KA_CAN1_NTW", "KB_CAN1_NTW"};
const char* const kNodes[3] = {"JV_NODE1_AIO", "JV_NODE2_AIO", "JV_NODE5_BO"};
const int kUb[4] = {121, 122, 139, 140};   // node 1 outputs 1, 2; node 2 outputs 1, 2
std::string ub(int n) { return "_ub" + std::to_string(n); }
// Channel block of output m (1, 2) of node n (1, 2) on network net ('A', 'B').
std::string ao(int n, char net, int m) {
    return "JV" + std::to_string(n) + "K" + net + "1_AIO.AO_" + std::to_string(m);
}
// State words of a channel block (not reached by name).
struct AoState {
    app::Int count;
    app::Real tol;
    app::Int low_count;
};
#define KZ_AO_ST(S, B) AoState{app::S::B::st::COUNT, app::S::B::st::TOL, app::S::B::st::LOW_COUNT}
AoState state(int n, char net, int m) {
    const AoState all[2][2][2] = {
        {{KZ_AO_ST(JV1KA1_AIO, AO_1), KZ_AO_ST(JV1KA1_AIO, AO_2)}, {KZ_AO_ST(JV1KB1_AIO, AO_1), KZ_AO_ST(JV1KB1_AIO, AO_2)}},
        {{KZ_AO_ST(JV2KA1_AIO, AO_1), KZ_AO_ST(JV2KA1_AIO, AO_2)}, {KZ_AO_ST(JV2KB1_AIO, AO_1), KZ_AO_ST(JV2KB1_AIO, AO_2)}}};
    return all[n - 1][net == 'A' ? 0 : 1][m - 1];
}
#undef KZ_AO_ST
int32_t count_of(int n, char net, int m) { return state(n, net, m).count.get(); }
RemoteIoNetWords& words(char net) { return net == 'A' ? remote_io_KA_CAN1 : remote_io_KB_CAN1; }
uint16_t mA(float v) { return static_cast<uint16_t>(v * 1024.0f); }

ZKentNodeRecord* const kRecord[2][3] = {
    {&CO_Z_KENT_KA_CAN1_NTW_JV_NODE1_AIO_12177, &CO_Z_KENT_KA_CAN1_NTW_JV_NODE2_AIO_12178,
     &CO_Z_KENT_KA_CAN1_NTW_JV_NODE5_BO_12181},
    {&CO_Z_KENT_KB_CAN1_NTW_JV_NODE1_AIO_12231, &CO_Z_KENT_KB_CAN1_NTW_JV_NODE2_AIO_12232,
     &CO_Z_KENT_KB_CAN1_NTW_JV_NODE5_BO_12235}};

struct ClearWords {
    ClearWords() {
        std::memset(&remote_io_KA_CAN1, 0, sizeof remote_io_KA_CAN1);
        std::memset(&remote_io_KB_CAN1, 0, sizeof remote_io_KB_CAN1);
        VmeMasterController = 1;
        g_iolock = 0;
        g_votes.clear();
        g_sends.clear();
    }
};

// Every output on function 2 (range 0..100) outside the calibration mode, readback check off,
// every node healthy and operational, network A in control.
struct Rig {
    ClearWords clear_;
    LogicHarness h;
    Rig() {
        for (int net = 0; net < 2; ++net)
            for (int k = 0; k < 3; ++k) {
                const std::string b = std::string(kNets[net]) + "." + kNodes[k] + ".";
                h.hold(b + "SDO_FLT", 0);
                h.hold(b + "ACTIVE", 1);
                h.hold(b + "STBY_COPY", 0);
                h.hold(b + "NODE_FLT", 0);
                h.hold(b + "CFG_FAULT", 0);
                h.hold(b + "NODE_RUN", 1);
                g_scan[net][k] = 100;
                kRecord[net][k]->Node_Tx_Msg_Info = &g_scan[net][k];
            }
        h.hold("KA_CAN1_NTW.KA_STANDBY.B_SW", 0);
        h.hold("KB_CAN1_NTW.KB_STANDBY.B_SW", 0);
        h.hold("JV_CAN_CNTRL.KB_ACTIVE.B_NAME", 0);
        for (const char* e : {"JV1_ENA", "JV2_ENA", "JV5_ENA"}) h.hold(std::string("CNFG_VTRX.") + e + ".B_NAME", 1);
        h.hold("IFACE_OUT_ISOL.SD_DRIVER.B_NAME", 0);
        for (int n : kUb) {
            const std::string u = ub(n) + ".";
            h.hold(u + "FUNCTION.SAMP_ITUNE", 2);
            h.hold(u + "MIN_VAL.A_SW", 0);
            h.hold(u + "MAX_VAL.A_SW", 100);
            h.hold(u + "CHAN_LO.A_NAME", 4);
            h.hold(u + "CHAN_HI.A_NAME", 20);
            h.hold(u + "FRC_ENBL.LATCH_R", 0);
            h.hold(u + "FORCE_FINH.B_NAME", 1);
            h.hold(u + "NOT_INH.NOT", 0);
            h.hold(u + "FORCE_SETPT.RAMP", 0);
            h.hold(u + "FORCE_RATE.A_NAME", 1.0);
            h.hold(u + "ENBL_RDBK_FLT_OR.OR", 0);
        }
        for (int k = 1; k <= 60; ++k) signal(k, 0);
        passes(4);
    }
    ~Rig() {
        g_iolock = 0;
        for (int net = 0; net < 2; ++net)
            for (int k = 0; k < 3; ++k) kRecord[net][k]->Node_Tx_Msg_Info = nullptr;
    }
    void signal(int k, double v) { h.hold("AO_MUX.SEL_OUTS.LIST_" + std::to_string(k), v); }
    void passes(int n) { h.run_passes(kR80, n); }
    // Readback words equal to what each channel block commands.
    void echo_readbacks() {
        for (char net : {'A', 'B'})
            for (int n = 1; n <= 2; ++n)
                for (int m = 1; m <= 2; ++m)
                    words(net).aio[n - 1].ao[m - 1] = count_of(n, net, m) & 0xFFFF;
    }
    // Passes with the readbacks following the commands of the pass before.
    void echo_passes(int n) {
        for (int i = 0; i < n; ++i) {
            echo_readbacks();
            passes(1);
        }
    }
};

// ---- demand path ----

TEST(RemoteAoDemand, FunctionShutdownAndScaling) {
    // function 2 at half range: 12 mA on both halves, raw count 12288
    {
        Rig r;
        r.signal(2, 50);
        r.passes(3);
        EXPECT_FLOAT_EQ(r.h.real("_ub121.OUTPUT.CALCULATE"), 12.0f);
        EXPECT_FLOAT_EQ(r.h.real("_ub121.MA_SIGNAL.A_NAME"), 12.0f);
        for (char net : {'A', 'B'})
            for (int n = 1; n <= 2; ++n)
                for (int m = 1; m <= 2; ++m) {
                    SCOPED_TRACE(ao(n, net, m));
                    EXPECT_FLOAT_EQ(r.h.real(ao(n, net, m) + ".DISPLAY"), 12.0f);
                    EXPECT_EQ(count_of(n, net, m), 12288);
                }
    }
    // shutdown sources by function: 1 always, 14 with the isolated driver shutdown
    const struct {
        int function;
        int sd_driver;
        int sd;
        float display;
    } cases[] = {
        {1, 0, 1, 2.0f},     // zero demand, raised to MIN_CUR by the channel blocks
        {14, 1, 1, 2.0f},
        {14, 0, 0, 12.0f},
        {2, 1, 0, 12.0f},    // the HP source is 0 here whatever the driver shutdown
        {7, 1, 0, 12.0f},
        {40, 1, 0, 12.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function * 10 + c.sd_driver);
        Rig r;
        r.signal(c.function, 50);
        r.h.hold("_ub139.FUNCTION.SAMP_ITUNE", c.function);
        r.h.hold("IFACE_OUT_ISOL.SD_DRIVER.B_NAME", c.sd_driver);
        r.passes(4);
        EXPECT_EQ(r.h.boolean("_ub139.SD_SW.B_MUX_N_1"), c.sd);
        EXPECT_FLOAT_EQ(r.h.real("_ub139.DMD_0.A_SW"), c.sd ? 0.0f : 12.0f);
        EXPECT_FLOAT_EQ(r.h.real("JV2KA1_AIO.AO_1.DISPLAY"), c.display);
        EXPECT_FLOAT_EQ(r.h.real("JV2KB1_AIO.AO_1.DISPLAY"), c.display);
        EXPECT_FLOAT_EQ(r.h.real("JV2KA1_AIO.AO_2.DISPLAY"), c.function == 2 ? 12.0f : 4.0f)
            << "the node's other output stays on function 2";
    }
}

// Function numbers outside the tables hold the last selection: 0 and 61 keep both, and 57 (a
// list entry without a shutdown source) takes its signal but keeps function 1's shutdown.
TEST(RemoteAoDemand, FunctionOutsideTablesHoldsSelection) {
    Rig r;
    r.signal(1, 25);
    r.signal(57, 75);
    r.h.hold("_ub122.FUNCTION.SAMP_ITUNE", 1);
    r.passes(4);
    EXPECT_FLOAT_EQ(r.h.real("_ub122.SEL.A_MUX_N_1"), 25.0f);
    EXPECT_EQ(r.h.boolean("_ub122.SD_SW.B_MUX_N_1"), 1);
    for (int f : {0, 61, -5, 1000}) {
        r.h.hold("_ub122.FUNCTION.SAMP_ITUNE", f);
        r.passes(4);
        EXPECT_FLOAT_EQ(r.h.real("_ub122.SEL.A_MUX_N_1"), 25.0f) << f;
        EXPECT_EQ(r.h.boolean("_ub122.SD_SW.B_MUX_N_1"), 1) << f;
    }
    r.h.hold("_ub122.FUNCTION.SAMP_ITUNE", 57);
    r.passes(4);
    EXPECT_FLOAT_EQ(r.h.real("_ub122.SEL.A_MUX_N_1"), 75.0f);
    EXPECT_EQ(r.h.boolean("_ub122.SD_SW.B_MUX_N_1"), 1);
    EXPECT_FLOAT_EQ(r.h.real("_ub122.DMD_0.A_SW"), 0.0f);
    r.h.hold("_ub122.FUNCTION.SAMP_ITUNE", 20);
    r.signal(20, 75);
    r.passes(4);
    EXPECT_FLOAT_EQ(r.h.real("_ub122.DMD_0.A_SW"), 16.0f);
    // equal range ends: the scaling gives 0, limited to CHAN_LO
    r.h.hold("_ub122.MAX_VAL.A_SW", 0);
    r.passes(4);
    EXPECT_FLOAT_EQ(r.h.real("_ub122.OUTPUT.CALCULATE"), 0.0f);
    EXPECT_FLOAT_EQ(r.h.real("_ub122.MA_SIGNAL.A_NAME"), 4.0f);
}

// In the calibration mode an unforced demand moves FORCE_RATE x 0.08 mA per pass; a force jumps
// and its release returns at no more than the rate. Outside it the demand follows at once.
TEST(RemoteAoDemand, CalibrationRateLimitAndForce) {
    Rig r;
    r.h.hold("_ub121.FORCE_FINH.B_NAME", 0);
    r.h.hold("_ub121.NOT_INH.NOT", 1);
    r.passes(4);
    EXPECT_FLOAT_EQ(r.h.real("_ub121.MA_SIGNAL.A_NAME"), 4.0f);
    r.signal(2, 100);
    r.passes(2);   // the step reaches the R80 list at the next release
    float last = r.h.real("_ub121.MA_SIGNAL.A_NAME");
    for (int i = 0; i < 10; ++i) {
        r.passes(1);
        const float now = r.h.real("_ub121.MA_SIGNAL.A_NAME");
        EXPECT_NEAR(now - last, 0.08f, 1e-4) << i;
        last = now;
    }
    EXPECT_LT(last, 5.2f);
    EXPECT_FLOAT_EQ(r.h.real("_ub122.MA_SIGNAL.A_NAME"), 20.0f) << "outside the calibration mode";

    // force to 15 mA: at once; release: back toward the 20 mA demand at the rate
    r.h.hold("_ub121.FORCE_SETPT.RAMP", 15);
    r.h.hold("_ub121.FRC_ENBL.LATCH_R", 1);
    r.passes(3);
    EXPECT_FLOAT_EQ(r.h.real("_ub121.MA_SIGNAL.A_NAME"), 15.0f);
    EXPECT_EQ(r.h.boolean("_ub121.FORCE.FRC"), 1);
    r.h.hold("_ub121.FRC_ENBL.LATCH_R", 0);
    r.passes(3);
    EXPECT_EQ(r.h.boolean("_ub121.FORCE.FRC"), 0);
    const float a = r.h.real("_ub121.MA_SIGNAL.A_NAME");
    EXPECT_GT(a, 15.0f);
    EXPECT_LT(a, 15.0f + 3 * 0.08f + 1e-4f);
    r.passes(1);
    EXPECT_NEAR(r.h.real("_ub121.MA_SIGNAL.A_NAME") - a, 0.08f, 1e-4);
}

// ---- channel blocks ----

TEST(RemoteAoChannel, ShutdownLimitsAndIoLock) {
    Rig r;
    r.signal(2, 50);
    r.h.set_bool(ao(1, 'A', 2) + ".SD", true);
    r.h.set_real(ao(2, 'B', 1) + ".MIN_CUR", 10.0f);
    r.h.set_real(ao(2, 'B', 1) + ".MAX_CUR", 5.0f);
    r.h.set_real(ao(2, 'A', 2) + ".MAX_CUR", 11.0f);
    r.passes(3);
    EXPECT_FLOAT_EQ(r.h.real(ao(1, 'A', 2) + ".DISPLAY"), 0.0f);
    EXPECT_EQ(count_of(1, 'A', 2), 0);
    EXPECT_FLOAT_EQ(r.h.real(ao(1, 'B', 2) + ".DISPLAY"), 12.0f) << "the other half unaffected";
    EXPECT_FLOAT_EQ(r.h.real(ao(2, 'B', 1) + ".DISPLAY"), 0.0f) << "MIN_CUR above MAX_CUR";
    EXPECT_FLOAT_EQ(r.h.real(ao(2, 'A', 1) + ".DISPLAY"), 12.0f);
    EXPECT_FLOAT_EQ(r.h.real(ao(2, 'A', 2) + ".DISPLAY"), 11.0f);
    EXPECT_EQ(count_of(2, 'A', 2), 11264);
    g_iolock = 1;
    r.passes(1);
    for (char net : {'A', 'B'})
        for (int n = 1; n <= 2; ++n)
            for (int m = 1; m <= 2; ++m) {
                EXPECT_FLOAT_EQ(r.h.real(ao(n, net, m) + ".DISPLAY"), 0.0f) << ao(n, net, m);
                EXPECT_EQ(count_of(n, net, m), 0) << ao(n, net, m);
            }
    g_iolock = 0;
    r.passes(1);
    EXPECT_FLOAT_EQ(r.h.real(ao(1, 'B', 1) + ".DISPLAY"), 12.0f);
}

// A step from 40 to 80 percent widens the tolerance to a quarter of 80 for one pass; a readback
// stuck at 0 faults on the sixth pass; a tiny output with readback 0 parks the low count.
TEST(RemoteAoChannel, ReadbackToleranceAndFaults) {
    Rig r;
    r.signal(2, 37.5);   // 10 mA, 40 percent
    r.passes(3);
    r.echo_passes(3);
    const std::string b = ao(1, 'A', 1);
    EXPECT_FLOAT_EQ(state(1, 'A', 1).tol.get(), 5.0f);
    r.signal(2, 100);   // 20 mA
    for (int i = 0; i < 4 && r.h.real(b + ".DISPLAY") < 20.0f; ++i) r.echo_passes(1);
    ASSERT_FLOAT_EQ(r.h.real(b + ".DISPLAY"), 20.0f);
    EXPECT_FLOAT_EQ(state(1, 'A', 1).tol.get(), 5.0f) << "the step itself is not yet the previous output";
    r.echo_passes(1);
    EXPECT_FLOAT_EQ(state(1, 'A', 1).tol.get(), 20.0f);
    r.echo_passes(1);
    EXPECT_FLOAT_EQ(state(1, 'A', 1).tol.get(), 5.0f);
    EXPECT_EQ(r.h.boolean(b + ".FAULT"), 0);
    EXPECT_FLOAT_EQ(r.h.real(b + ".RDBK_MA"), 20.0f);
    EXPECT_FLOAT_EQ(r.h.real("JV1_AIO.AO_CH1_MA.A_SW"), 20.0f);

    // readback lost at 80 percent: the sixth pass faults, on this half only
    r.echo_readbacks();
    words('A').aio[0].ao[0] = 0;
    for (int pass = 1; pass <= 6; ++pass) {
        r.passes(1);
        EXPECT_EQ(r.h.boolean(b + ".FAULT"), pass == 6 ? 1 : 0) << pass;
    }
    EXPECT_EQ(r.h.boolean("JV1_AIO.AO_CH1_FLT.B_SW"), 1);
    EXPECT_EQ(r.h.boolean(ao(1, 'B', 1) + ".FAULT"), 0);
    r.h.hold("JV_CAN_CNTRL.KB_ACTIVE.B_NAME", 1);
    r.passes(1);
    EXPECT_EQ(r.h.boolean("JV1_AIO.AO_CH1_FLT.B_SW"), 0) << "network B's half in control";
    EXPECT_FLOAT_EQ(r.h.real("JV1_AIO.AO_CH1_MA.A_SW"), 20.0f);

    // high readback: also six passes
    const std::string c = ao(2, 'B', 2);
    words('B').aio[1].ao[1] = mA(24.0f);
    for (int pass = 1; pass <= 6; ++pass) {
        r.passes(1);
        EXPECT_EQ(r.h.boolean(c + ".FAULT"), pass == 6 ? 1 : 0) << pass;
    }
    EXPECT_EQ(r.h.boolean("JV2_AIO.AO_CH2_FLT.B_SW"), 1);

    // below 5 percent with readback 0: the low count parks at -32 and nothing faults
    r.h.set_bool(ao(1, 'A', 2) + ".SD", true);
    words('A').aio[0].ao[1] = 0;
    for (int pass = 0; pass < 50; ++pass) r.passes(1);
    EXPECT_EQ(state(1, 'A', 2).low_count.get(), -32);
    EXPECT_EQ(r.h.boolean(ao(1, 'A', 2) + ".FAULT"), 0);
}

// Each output shows its own channel's readback current and fault, from the network in control.
TEST(RemoteAoChannel, EachOutputShowsItsOwnChannelsReadback) {
    Rig r;
    auto value = [](int n, char net, int m) { return static_cast<float>(n * 100 + (net == 'B' ? 10 : 0) + m); };
    for (const int kb : {0, 1}) {
        for (int n = 1; n <= 2; ++n)
            for (const char net : {'A', 'B'})
                for (int m = 1; m <= 2; ++m) {
                    r.h.hold(ao(n, net, m) + ".RDBK_MA", value(n, net, m));
                    r.h.hold(ao(n, net, m) + ".FAULT", m == 2 && (net == 'B') == (kb == 1));
                }
        r.h.hold("JV_CAN_CNTRL.KB_ACTIVE.B_NAME", kb);
        r.passes(2);
        for (int n = 1; n <= 2; ++n)
            for (int m = 1; m <= 2; ++m) {
                const std::string out = "JV" + std::to_string(n) + "_AIO.AO_CH" + std::to_string(m);
                EXPECT_FLOAT_EQ(r.h.real(out + "_MA.A_SW"), value(n, kb ? 'B' : 'A', m)) << out << " kb " << kb;
                EXPECT_EQ(r.h.boolean(out + "_FLT.B_SW"), m == 2 ? 1 : 0) << out << " kb " << kb;
            }
    }
}

// With the readback check enabled, the selected half's readback fault zeroes the output's demand
// from the next pass, and the channel blocks then command their low limit.
TEST(RemoteAoChannel, ReadbackFaultZeroesDemand) {
    Rig r;
    r.h.hold("_ub121.ENBL_RDBK_FLT_OR.OR", 1);
    r.h.hold("_ub121.USED.GT", 1);
    r.signal(2, 50);
    r.passes(3);
    r.echo_passes(3);
    EXPECT_FLOAT_EQ(r.h.real("_ub121.DMD_0.A_SW"), 12.0f);
    words('A').aio[0].ao[0] = 0;
    int pass = 0;
    while (r.h.boolean("JV1_AIO.AO_CH1_FLT.B_SW") == 0 && pass < 10) {
        r.passes(1);
        ++pass;
    }
    ASSERT_EQ(pass, 6);
    EXPECT_FLOAT_EQ(r.h.real("_ub121.DMD_0.A_SW"), 12.0f) << "the fault reaches the demand next pass";
    r.passes(1);
    EXPECT_EQ(r.h.boolean("_ub121.DBK_FLT.B_NAME"), 1);
    EXPECT_FLOAT_EQ(r.h.real("_ub121.DMD_0.A_SW"), 0.0f);
    EXPECT_FLOAT_EQ(r.h.real("JV1KA1_AIO.AO_1.DISPLAY"), 2.0f);
    EXPECT_FLOAT_EQ(r.h.real("JV1KB1_AIO.AO_1.DISPLAY"), 2.0f);
    EXPECT_FLOAT_EQ(r.h.real("JV1KA1_AIO.AO_2.DISPLAY"), 12.0f) << "check off on output 2";
}

// ---- transmit data ----

std::vector<Vote> votes_of(int id) {
    std::vector<Vote> v;
    for (const Vote& x : g_votes)
        if (x.id == id) v.push_back(x);
    return v;
}

TEST(RemoteIoTransmit, AnalogAndRelayBytes) {
    const struct {
        double signal;
        uint8_t lo, hi;
    } cases[] = {{0, 0x00, 0x10}, {50, 0x00, 0x30}, {100, 0x00, 0x50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        Rig r;
        r.signal(2, c.signal);
        r.h.hold("_ub122.FUNCTION.SAMP_ITUNE", 1);   // output 2 of each node: MIN_CUR 2 mA
        r.passes(4);
        g_votes.clear();
        g_sends.clear();
        r.passes(1);
        ASSERT_EQ(g_votes.size(), 6u);
        const int ids[6] = {32, 33, 34, 35, 36, 37}, lengths[6] = {8, 8, 4, 8, 8, 4};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(g_votes[static_cast<size_t>(i)].id, ids[i]);
            EXPECT_EQ(g_votes[static_cast<size_t>(i)].bytes, lengths[i]);
        }
        for (int i : {0, 1, 3, 4}) {
            const Vote& v = g_votes[static_cast<size_t>(i)];
            EXPECT_EQ(v.data[0], c.lo);
            EXPECT_EQ(v.data[1], c.hi);
            const bool node1 = i == 0 || i == 3;
            EXPECT_EQ(v.data[2], 0x00);
            EXPECT_EQ(v.data[3], node1 ? 0x08 : c.hi) << "node 1 output 2 on function 1: 2 mA";
            EXPECT_EQ(v.data[4], g_votes[0].data[4]) << "one watchdog byte in the pass";
            EXPECT_EQ(v.data[5] | v.data[6] | v.data[7], 0);
        }
        EXPECT_EQ(COAFifoTx[0][1], c.hi);
        EXPECT_EQ(COCFifoTx[1][1], c.hi);
        ASSERT_EQ(g_sends.size(), 6u);
        const Send want[6] = {{0, 1, 5}, {0, 2, 5}, {0, 3, 3}, {2, 1, 5}, {2, 2, 5}, {2, 3, 3}};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(g_sends[static_cast<size_t>(i)].port, want[i].port);
            EXPECT_EQ(g_sends[static_cast<size_t>(i)].pdo, want[i].pdo);
            EXPECT_EQ(g_sends[static_cast<size_t>(i)].count, want[i].count);
        }
    }
    // relays 1 and 16 energised: 01 80, watchdog in byte 2, byte 3 0
    Rig r;
    for (int k = 1; k <= 16; ++k) {
        char name[40];
        std::snprintf(name, sizeof name, "JV5KA1_BO.BOUT_%02d.DISPLAY", k);
        r.h.hold(name, k == 1 || k == 16 ? 1 : 0);
    }
    g_votes.clear();
    r.passes(1);
    const std::vector<Vote> v = votes_of(34);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].data[0], 0x01);
    EXPECT_EQ(v[0].data[1], 0x80);
    EXPECT_EQ(v[0].data[2], votes_of(32)[0].data[4]);
    EXPECT_EQ(v[0].data[3], 0x00);
    EXPECT_EQ(TxPdoCommA[2].TransmissionType, 254);
}

// One PDO per node and pass with the scan rate 100, the watchdog byte advancing by one and
// wrapping; a scan rate of 250 sends in one pass out of three.
TEST(RemoteIoTransmit, PeriodAndWatchdog) {
    Rig r;
    g_votes.clear();
    bool wrapped = false;
    for (int pass = 0; pass < 270; ++pass) r.passes(1);
    const std::vector<Vote> v = votes_of(35);
    ASSERT_EQ(v.size(), 270u);
    for (size_t i = 1; i < v.size(); ++i) {
        EXPECT_EQ(static_cast<uint8_t>(v[i].data[4] - v[i - 1].data[4]), 1) << i;
        wrapped = wrapped || (v[i - 1].data[4] == 255 && v[i].data[4] == 0);
    }
    EXPECT_TRUE(wrapped);
    g_scan[0][1] = 250;
    g_votes.clear();
    r.passes(9);
    EXPECT_EQ(votes_of(33).size(), 3u);
    EXPECT_EQ(votes_of(32).size(), 9u);
}

// Faults, a disabled or non-operational node stop the vote and the send; standby stops the send
// only. A disabled relay node keeps its image and resumes with the current commands.
TEST(RemoteIoTransmit, ConditionsAndStandby) {
    const struct {
        const char* pin;
        double value;
        int id;
    } cases[] = {
        {"KA_CAN1_NTW.JV_NODE1_AIO.CFG_FAULT", 1, 32}, {"KA_CAN1_NTW.JV_NODE2_AIO.SDO_FLT", 1, 33},
        {"KB_CAN1_NTW.JV_NODE5_BO.NODE_RUN", 0, 37},    {"CNFG_VTRX.JV1_ENA.B_NAME", 0, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pin);
        Rig r;
        r.h.hold(c.pin, c.value);
        r.passes(3);
        g_votes.clear();
        g_sends.clear();
        r.passes(2);
        EXPECT_EQ(votes_of(c.id).size(), 0u);
        EXPECT_EQ(g_votes.size(), c.id == 35 ? 8u : 10u) << "the others go on";
    }
    {
        Rig r;
        r.h.hold("KB_CAN1_NTW.KB_STANDBY.B_SW", 1);
        g_votes.clear();
        g_sends.clear();
        r.passes(2);
        EXPECT_EQ(g_votes.size(), 12u) << "standby still votes";
        ASSERT_EQ(g_sends.size(), 6u);
        for (const Send& s : g_sends) EXPECT_EQ(s.port, 0);
    }
    Rig r;
    r.h.hold("JV5KB1_BO.BOUT_03.DISPLAY", 1);
    r.passes(2);
    EXPECT_EQ(KB_CAN1_NTW_tx_image[2], 0x0004);
    r.h.hold("CNFG_VTRX.JV5_ENA.B_NAME", 0);
    r.passes(3);
    r.h.hold("JV5KB1_BO.BOUT_03.DISPLAY", 0);
    r.h.hold("JV5KB1_BO.BOUT_04.DISPLAY", 1);
    g_votes.clear();
    r.passes(2);
    EXPECT_EQ(votes_of(37).size(), 0u);
    EXPECT_EQ(KB_CAN1_NTW_tx_image[2], 0x0004) << "kept while disabled";
    r.h.hold("CNFG_VTRX.JV5_ENA.B_NAME", 1);
    for (int i = 0; i < 4 && votes_of(37).empty(); ++i) r.passes(1);
    const std::vector<Vote> v = votes_of(37);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0].data[0], 0x08);
    EXPECT_EQ(KB_CAN1_NTW_tx_image[2], 0x0008);
}

}  // namespace
