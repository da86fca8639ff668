// The driver network's devices on the real application through the logic harness: the servo
// controllers' and valve positioners' take-in, decoding and age supervision from the receive
// buffer, their fast demand messages (vote and send wrapped at link time and recorded), the
// demand path of the servo demand blocks, the reset commands, the latched faults, alarms and
// texts, the run enables, and the identifier and identity pins taken by message.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/framework/io_support.h"
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/platform/bus.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR20 = 2, kR40 = 3, kR80 = 4, kR160 = 5;

struct Vote {
    int id, bytes;
    uint8_t data[8];
};
std::vector<Vote> g_votes;
struct Send {
    int port, pdo, count;
};
std::vector<Send> g_sends;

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

namespace {

// Receive-buffer entries of message 1 of each device.
constexpr int kTaj11 = 0, kTaj12 = 7, kZem1 = 14, kZem2 = 22;

void put(int entry, const uint8_t (&data)[8]) {
    uint8_t* e = RxPdoBufferF + entry * 9;
    std::memcpy(e + 1, data, 8);
    e[0] = 1;
}
void put_u16s(int entry, uint16_t a, uint16_t b = 0, uint16_t c = 0, uint16_t d = 0) {
    const uint8_t data[8] = {uint8_t(a), uint8_t(a >> 8), uint8_t(b), uint8_t(b >> 8),
                             uint8_t(c), uint8_t(c >> 8), uint8_t(d), uint8_t(d >> 8)};
    put(entry, data);
}
void put_words(int entry, uint32_t a, uint32_t b) {
    const uint8_t data[8] = {uint8_t(a), uint8_t(a >> 8), uint8_t(a >> 16), uint8_t(a >> 24),
                             uint8_t(b), uint8_t(b >> 8), uint8_t(b >> 16), uint8_t(b >> 24)};
    put(entry, data);
}

// The last vote of the given id, or null.
const Send* last_send(int pdo) {
    for (auto it = g_sends.rbegin(); it != g_sends.rend(); ++it)
        if (it->pdo == pdo) return &*it;
    return nullptr;
}
const Vote* last_vote(int id) {
    for (auto it = g_votes.rbegin(); it != g_votes.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}
uint32_t u16_at(const Vote& v, int at) { return v.data[at] | v.data[at + 1] << 8; }

struct Clear {
    Clear() {
        std::memset(RxPdoBufferF, 0, sizeof RxPdoBufferF);
        VmeMasterController = 1;
        g_votes.clear();
        g_sends.clear();
    }
};

// All four devices used on an enabled driver network.
struct Rig {
    Clear clear_;
    LogicHarness h;
    Rig() {
        for (const char* used : {"CNFG_TAJ.TAJ11_USED.B_NAME", "CNFG_TAJ.TAJ12_USED.B_NAME", "CNFG_QM2.ZEM1_USED.B_NAME",
                                 "CNFG_QM2.ZEM2_USED.B_NAME", "CNFG_QM2.KCCAN2_USED.B_NAME"})
            h.hold(used, 1);
        h.hold("RESET.RESET.B_NAME", 0);
        // The power-up override of the controllers' latches ends here at once.
        for (const char* ovrd : {"KC_TAJ11.OVRD_FLT.OR", "KC_TAJ11.OVRD_ALM.OR", "KC_TAJ12.OVRD.OR", "KC_TAJ12.OVRD_ALM.OR"})
            h.hold(ovrd, 0);
        h.run_passes(kR160, 2);
        g_votes.clear();
        g_sends.clear();
    }
    // One R20 pass with the device's message 1 received (or not) beforehand.
    void r20() { h.run_passes(kR20, 1); }
};

// ---- servo controllers ----

TEST(CanDriveServo, DecodesMessagesIntoThePins) {
    Rig r;
    put_u16s(kTaj11, 32768, 32768, 0x1004 | 0x0100, 0x0001 | 0x0008);   // TAJ_AL, POS_ERR_AL, FB_FLT_AL
    put_u16s(kTaj11 + 1, 2048, 4096, 1024, 0);
    put_u16s(kTaj11 + 5, 120, 5, 2, 1);
    put_u16s(kTaj11 + 6, 0x1000 | 0x0001 | 0x0200);   // DRV_OPEN, EXTERN_SD, AN_DMD_AL
    r.r20();
    const std::string b = "KC_TAJ11.CAN_TAJ11.";
    EXPECT_NEAR(r.h.real(b + "POS_RDBK"), 50.0f, 0.01f);
    EXPECT_NEAR(r.h.real(b + "CURENT_DMD"), 0.0f, 0.01f);
    EXPECT_EQ(r.h.boolean(b + "TAJ_AL"), 1);
    EXPECT_EQ(r.h.boolean(b + "POS_ERR_AL"), 1);
    EXPECT_EQ(r.h.boolean(b + "FB_FLT_AL"), 1);
    EXPECT_EQ(r.h.boolean(b + "TAJ_SD"), 0);
    EXPECT_EQ(r.h.boolean(b + "FB_RNG_1"), 1);
    EXPECT_EQ(r.h.boolean(b + "POS_RNG_2"), 1);
    EXPECT_EQ(r.h.boolean(b + "FB_FAIL_1"), 1);
    EXPECT_EQ(r.h.boolean(b + "FB_FAIL_2"), 1);
    EXPECT_FLOAT_EQ(r.h.real(b + "FDBK_V_1A"), 1.0f);
    EXPECT_FLOAT_EQ(r.h.real(b + "FDBK_V_1B"), 2.0f);
    EXPECT_FLOAT_EQ(r.h.real(b + "FDBK_V_2A"), 0.5f);
    EXPECT_EQ(r.h.integer(b + "ACT_OHMS"), 120);
    EXPECT_EQ(r.h.integer(b + "TAJ_CAL_ST"), 5);
    EXPECT_EQ(r.h.boolean(b + "CAL_CMPLT"), 1);
    EXPECT_EQ(r.h.integer(b + "OP_STATUS"), 2);
    EXPECT_EQ(r.h.boolean(b + "ACTIVE_DMD"), 1);
    EXPECT_EQ(r.h.boolean(b + "DRV_OPEN"), 1);
    EXPECT_EQ(r.h.boolean(b + "EXTERN_SD"), 1);
    EXPECT_EQ(r.h.boolean(b + "AN_DMD_AL"), 1);
    EXPECT_EQ(r.h.boolean(b + "CO_SD"), 0);
    EXPECT_EQ(r.h.boolean("KC_TAJ11.DI_CMD_SD.B_NAME"), 1);
    EXPECT_EQ(RxPdoBufferF[kTaj11 * 9], 0);   // the new-data flag is taken
    // Message 3's floats, least significant byte first.
    const float f[2] = {12.5f, -3.0f};
    uint8_t data[8];
    std::memcpy(data, f, 8);
    put(kTaj11 + 2, data);
    r.r20();
    EXPECT_FLOAT_EQ(r.h.real(b + "ANALOG_DMD"), 12.5f);
    EXPECT_FLOAT_EQ(r.h.real(b + "COPEN_DMD"), -3.0f);
}

// Message 1 missing for two passes times out (outputs 0, MSG_TO1); the next reception clears it.
TEST(CanDriveServo, MessageTimeOutAndRecovery) {
    Rig r;
    const std::string b = "KC_TAJ12.CAN_TAJ12.";
    put_u16s(kTaj12, 50000, 0, 0x0004);
    put_u16s(kTaj12 + 1, 2048);
    r.r20();
    EXPECT_EQ(r.h.boolean(b + "TAJ_AL"), 1);
    put_u16s(kTaj12 + 1, 2048);
    r.r20();   // message 1 away once: 20 ms
    EXPECT_EQ(r.h.boolean(b + "MSG_TO1"), 0);
    EXPECT_EQ(r.h.integer(b + "MSG1ODATA"), 20);
    put_u16s(kTaj12 + 1, 2048);
    r.r20();   // twice: 40 ms, the default time-out
    EXPECT_EQ(r.h.boolean(b + "MSG_TO1"), 1);
    EXPECT_EQ(r.h.real(b + "POS_RDBK"), 0.0f);
    EXPECT_EQ(r.h.boolean(b + "TAJ_AL"), 0);
    EXPECT_EQ(r.h.real(b + "FDBK_V_1A"), 1.0f);   // message 2 kept coming
    put_u16s(kTaj12, 50000);
    put_u16s(kTaj12 + 1, 2048);
    r.r20();
    EXPECT_EQ(r.h.boolean(b + "MSG_TO1"), 0);
    EXPECT_EQ(r.h.integer(b + "MSG1ODATA"), 0);
    // Message 2 missing twice times out the same way.
    put_u16s(kTaj12, 50000);
    r.r20();
    put_u16s(kTaj12, 50000);
    r.r20();
    EXPECT_EQ(r.h.boolean(b + "MSG_TO1"), 1);
    EXPECT_EQ(r.h.real(b + "FDBK_V_1A"), 0.0f);
    EXPECT_NEAR(r.h.real(b + "POS_RDBK"), 81.55f, 0.01f);
    // The slow messages (never received here) time out after 1000 ms.
    EXPECT_EQ(r.h.boolean(b + "MSG_TO2"), 0);
    r.h.run_passes(kR20, 60);
    EXPECT_EQ(r.h.boolean(b + "MSG_TO2"), 1);
    EXPECT_EQ(r.h.boolean(b + "MSG_TO1"), 1);
}

TEST(CanDriveServo, FilteredIntervalSettlesAtTheReceptionPeriod) {
    Rig r;
    for (int k = 0; k < 200; ++k) {
        put_u16s(kTaj11, 1);
        if (k % 2 == 0) put_u16s(kTaj11 + 1, 1);
        r.r20();
    }
    EXPECT_NEAR(r.h.real("KC_TAJ11.CAN_TAJ11.MSG1DRATE"), 20.0f, 0.01f);
    EXPECT_NEAR(r.h.real("KC_TAJ11.CAN_TAJ11.MSG2DRATE"), 40.0f, 0.05f);
}

// The demand sent and the feedback weighting in the fast message; the fixed demand switch.
TEST(CanDriveServo, FastMessageEncodesDemandFlagsAndWeighting) {
    Rig r;
    r.h.hold("KC_TAJ11.DMD_TAJ11.CTRL", 1);
    const struct {
        float pct;
        uint32_t raw;
    } cases[] = {{-10.0f, 0}, {-12.0f, 0}, {40.0f, 27306}, {45.0f, 30037}, {110.0f, 65535}, {111.0f, 65535}};
    for (const auto& c : cases) {
        r.h.hold("KC_TAJ11.DMD_TAJ11.NO", c.pct);
        g_votes.clear();
        r.r20();
        const Vote* v = last_vote(18);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->bytes, 8);
        EXPECT_EQ(u16_at(*v, 0), c.raw) << c.pct;
        EXPECT_EQ(u16_at(*v, 3), 32768u);   // weighting 0.5
        EXPECT_EQ(v->data[5] | v->data[6] | v->data[7], 0);
        EXPECT_EQ(r.h.real("KC_TAJ11.CAN_TAJ11.TAJ"), c.pct);
    }
    EXPECT_EQ(r.h.real("KC_TAJ11.CAN_TAJ11.FB_WEIGHT_2"), 0.5f);
    const Send* sent = last_send(1);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->port, 5);
    EXPECT_EQ(sent->count, 5);
    // Command flags: shutdown request, alarm reset and the saved flags, bit by bit.
    r.h.hold("KC_TAJ12.SD_IN.IN_3", 1);
    r.h.hold("KC_TAJ12.CAN_TAJ12.POSERR_OVR", 1);
    r.h.hold("KC_TAJ12.CAN_TAJ12.FB_2_FAIL", 1);
    r.r20();
    const Vote* v = last_vote(19);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->data[2], 0x01 | 0x08 | 0x40);
    ASSERT_NE(last_send(6), nullptr);
    r.h.hold("KC_TAJ12.ALM_RST.IN_2", 1);
    r.r20();
    EXPECT_EQ(last_vote(19)->data[2], 0x01 | 0x02 | 0x08 | 0x40);
}

// An unused controller is frozen: nothing is taken in, voted or sent.
TEST(CanDriveServo, UnusedDeviceIsFrozen) {
    Rig r;
    r.h.hold("CNFG_TAJ.TAJ12_USED.B_NAME", 0);
    r.h.run_passes(kR160, 1);
    put_u16s(kTaj12, 50000);
    g_votes.clear();
    const int32_t age = r.h.integer("KC_TAJ12.CAN_TAJ12.MSG1ODATA");
    r.h.run_passes(kR20, 5);
    EXPECT_EQ(last_vote(19), nullptr);
    EXPECT_EQ(RxPdoBufferF[kTaj12 * 9], 1);
    EXPECT_EQ(r.h.integer("KC_TAJ12.CAN_TAJ12.MSG1ODATA"), age);
    EXPECT_NE(last_vote(18), nullptr);
}

// A released force returns 200 % per pass toward the normal demand, the last step at once.
TEST(CanDriveServo, ReleasedForceReturnsInStepsOf200) {
    for (const auto& c : {std::pair{150.0f, 1}, std::pair{500.0f, 3}}) {
        Rig r;
        r.h.hold("IFACE_TAJ.TAJ11_VLV_DMD.A_MUX_N_1", 0.0f);
        r.h.hold("_ub100.FRC_ENBL.LATCH_R", 1);
        r.h.hold("_ub100.FORCE_FINH.B_NAME", 0);
        r.h.hold("_ub100.DRVR_FRC.A_SW", c.first);
        r.h.run_passes(kR160, 2);
        ASSERT_EQ(r.h.real("_ub100.FORCE.AO_FORCE"), c.first);
        r.h.hold("_ub100.FRC_ENBL.LATCH_R", 0);
        int passes = 0;
        while (r.h.real("_ub100.FORCE.AO_FORCE") == c.first && passes < 20) {
            r.r20();
            ++passes;
        }
        int returning = 1;
        while (r.h.boolean("_ub100.FORCE.FRC") == 1 && returning < 20) {
            EXPECT_FLOAT_EQ(r.h.real("_ub100.FORCE.AO_FORCE"), c.first - 200.0f * returning);
            r.r20();
            ++returning;
        }
        EXPECT_EQ(returning, c.second) << c.first;
        EXPECT_EQ(r.h.real("_ub100.FORCE.AO_FORCE"), 0.0f);
        EXPECT_EQ(r.h.real("KC_TAJ11.DMD_TAJ11.A_SW"), 0.0f);
    }
}

// Function 1 and 14 always request the shutdown, 2..7 follow the HP driver shutdown, 8..13 the
// LP one; 0 and numbers above 14 hold the last request.
TEST(CanDriveServo, ShutdownFollowsTheFunction) {
    Rig r;
    r.h.hold("DRVR_SCALE.SDDRV_HP.B_NAME", 1);
    r.h.hold("DRVR_SCALE.SDDRV_LP.B_NAME", 0);
    const struct {
        int function;
        int sd;
    } cases[] = {{1, 1}, {0, 1}, {8, 0}, {15, 0}, {2, 1}, {13, 0}, {14, 1}, {99, 1}};
    for (const auto& c : cases) {
        r.h.hold("CNFG_TAJ.FUNCT_TAJ11.I_NAME", c.function);
        r.h.run_passes(kR160, 1);
        EXPECT_EQ(r.h.boolean("_ub100.SD.B_NAME"), c.sd) << c.function;
        EXPECT_EQ(r.h.boolean("KC_TAJ11.SD_IN.OR"), c.sd) << c.function;
    }
}

// ---- valve positioners ----

TEST(CanDrivePositioner, DecodesWordsAndStatusWords) {
    Rig r;
    put_words(kZem1, 32500u * 65536u + 62500u, 0x08 | 0x10);
    const float temp = 41.5f;
    uint32_t bits;
    std::memcpy(&bits, &temp, 4);
    put_words(kZem1 + 1, bits, 0);
    put_words(kZem1 + 5, 0x00020001u, 0x0004000Cu);
    put_words(kZem1 + 7, 0x00090008u, 0xFFFF000Au);
    r.r20();
    const std::string b = "KC_QM2.ZEM1.";
    EXPECT_FLOAT_EQ(r.h.real(b + "POS_FDBK"), 100.0f);
    EXPECT_FLOAT_EQ(r.h.real(b + "CUR_FDBK"), 0.0f);
    EXPECT_EQ(r.h.boolean(b + "ZEM_SD_INT"), 1);
    EXPECT_EQ(r.h.boolean(b + "ZEM_AL"), 1);
    EXPECT_EQ(r.h.boolean(b + "ZEM_SD"), 0);
    EXPECT_FLOAT_EQ(r.h.real(b + "DRVR_TEMP"), 41.5f);
    EXPECT_EQ(r.h.integer(b + "STERR0"), 1);
    EXPECT_EQ(r.h.integer(b + "STERR1"), 2);
    EXPECT_EQ(r.h.integer(b + "STERR2"), 12);
    EXPECT_EQ(r.h.integer(b + "STERR3"), 4);
    EXPECT_EQ(r.h.integer(b + "STERR8"), 8);
    EXPECT_EQ(r.h.integer(b + "STERR9"), 9);
    EXPECT_EQ(r.h.integer(b + "STERR10"), 10);
    // The status words reach the 40 ms flags: bits 2 and 3 of word 2 are the analog input faults.
    r.h.run_passes(kR40, 2);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM1_STATUS_FLAG2.OUT_3_1"), 1);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM1_STATUS_FLAG2.OUT_2_1"), 0);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM1_AI_FLT.OR"), 1);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM1_STATUS_FLAG0.OUT_1_1"), 1);
}

// Message 1 missing two passes: outputs 0, MSG_TO1, and the communication fault flag; the next
// reception clears both.
TEST(CanDrivePositioner, MessageOneTimeOutSetsTheCommunicationFault) {
    Rig r;
    put_words(kZem2, 32500u * 65536u + 32500u, 0x01);
    r.r20();
    EXPECT_FLOAT_EQ(r.h.real("KC_QM2.ZEM2.POS_FDBK"), 50.0f);
    r.h.run_passes(kR20, 2);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM2.MSG_TO1"), 1);
    EXPECT_EQ(r.h.real("KC_QM2.ZEM2.POS_FDBK"), 0.0f);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM2.ZEM_SD"), 0);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM2_COMMFLT.AND"), 1);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM1_COMMFLT.AND"), 1);
    put_words(kZem2, 32500u * 65536u + 32500u, 0);
    r.r20();
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM2.MSG_TO1"), 0);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM2_COMMFLT.AND"), 0);
}

TEST(CanDrivePositioner, DemandEncoding) {
    Rig r;
    const struct {
        float pct;
        uint32_t raw;
    } cases[] = {{0.0f, 2500},   {50.0f, 32500}, {100.0f, 62500}, {105.0f, 65500},
                 {-4.16f, 3},    {105.01f, 65535}, {-4.17f, 0}};
    for (const auto& c : cases) {
        r.h.hold("KC_QM2.SIM_MODE1.A_SW", c.pct);
        g_votes.clear();
        r.r20();
        const Vote* v = last_vote(16);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->bytes, 4);
        EXPECT_EQ(u16_at(*v, 0), c.raw) << c.pct;
    }
    ASSERT_NE(last_send(11), nullptr);
    EXPECT_EQ(last_send(11)->count, 4);
    ASSERT_NE(last_send(19), nullptr);
    r.h.hold("KC_QM2.ZEM2.RES_ER_MD", 2);
    r.h.hold("KC_QM2.ZEM2.AUTODET_RQ", 1);
    r.r20();
    EXPECT_EQ(COFFifoTx[22][0], 2);
    EXPECT_EQ(last_vote(17)->data[3], 1);
}

// The second positioner's function, taken at a rising configuration sample pulse.
void zem2_function(Rig& r, int f) {
    r.h.hold("CNFG_TAJ.ALLOW_CNFG.OR", 1);
    r.h.hold("CNFG_QM2.ZEM2_FUNCT_INT.I_NAME", f);
    r.h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
    r.h.run_passes(kR160, 1);
    r.h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 1);
    r.h.run_passes(kR160, 2);
}

// Function 5 (the LP2 valve) takes the LP driver shutdown to the positioner's shutdown bit.
TEST(CanDrivePositioner, LpTwoFunctionTakesTheLpShutdown) {
    Rig r;
    zem2_function(r, 5);
    r.h.hold("DRVR_SCALE.SDDRV_LP.B_NAME", 0);
    r.h.hold("DRVR_SCALE.SDDRV_HP.B_NAME", 1);
    r.h.run_passes(kR80, 2);
    EXPECT_EQ(r.h.integer("_ub104.ACT_FUNCTION.SAMP_ITUNE"), 5);
    EXPECT_EQ(r.h.boolean("KC_QM2.SD_POS2.AND"), 0);
    EXPECT_EQ(last_vote(17)->data[2] & 0x01, 0);
    r.h.hold("DRVR_SCALE.SDDRV_LP.B_NAME", 1);
    r.h.run_passes(kR80, 1);
    EXPECT_EQ(r.h.boolean("KC_QM2.SD_POS2.AND"), 1);
    EXPECT_EQ(last_vote(17)->data[2] & 0x01, 1);
    r.h.hold("KC_QM2.SD_POS2.IN_2", 0);   // the saved gate removes the request
    r.r20();
    EXPECT_EQ(last_vote(17)->data[2] & 0x01, 0);
}

// A 25-pass driver-network reset pulse gives the reset command in its 14th to 25th passes.
TEST(CanDrivePositioner, ResetPulseCommandsTheResetLate) {
    Rig r;
    std::vector<int> on;
    for (int pass = 1; pass <= 30; ++pass) {
        r.h.hold("KC_CAN2_NTW.CAN_RST_OS.ONE_SHOT", pass <= 25 ? 1 : 0);
        r.h.run_passes(kR80, 1);
        if (r.h.boolean("KC_QM2.ZEM1_RST.OR") == 1) on.push_back(pass);
        EXPECT_EQ(r.h.boolean("KC_QM2.ZEM2_RST.OR"), r.h.boolean("KC_QM2.ZEM1_RST.OR"));
        if (pass == 20) {
            r.r20();
            EXPECT_EQ(last_vote(16)->data[2] & 0x04, 0x04);
        }
    }
    ASSERT_EQ(on.size(), 12u);
    EXPECT_EQ(on.front(), 14);
    EXPECT_EQ(on.back(), 25);
}

// The communication fault latch: an internal shutdown latches input 3, the override keeps it
// out, the global reset clears it.
TEST(CanDrivePositioner, CommunicationFaultLatch) {
    Rig r;
    r.h.hold("KC_QM2.ZEM1_CANFLT.NO", 0);
    r.h.hold("RESET.RESET.B_NAME", 1);
    r.h.run_passes(kR80, 1);
    r.h.hold("RESET.RESET.B_NAME", 0);
    r.h.run_passes(kR80, 1);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM1_CAN_FLT.LATCH1"), 0);
    r.h.hold("KC_QM2.OVRD1.OR", 1);
    r.h.run_passes(kR160, 2);
    put_words(kZem1, 0, 0x08);
    r.r20();
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM1_CAN_FLT.LOGICAL_OR"), 1);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM1_CAN_FLT.LATCH1"), 0);
    r.h.hold("KC_QM2.OVRD1.OR", 0);
    r.h.run_passes(kR160, 2);
    put_words(kZem1, 0, 0x08);
    r.r20();
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM1_CAN_FLT.SEL_3"), 1);
    EXPECT_EQ(r.h.integer("KC_QM2.ZEM1_CAN_FLT.FIRST_ALM"), 3);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM1_FLT.B_NAME"), 1);
    EXPECT_EQ(r.h.boolean("DRVR_EVENTS.CAN1_OK.NOT"), 0);
    put_words(kZem1, 0, 0);
    r.h.run_passes(kR20, 3);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM1_CAN_FLT.LATCH1"), 1);   // holds
    r.h.hold("RESET.RESET.B_NAME", 1);
    r.h.run_passes(kR80, 1);
    r.h.hold("RESET.RESET.B_NAME", 0);
    put_words(kZem1, 0, 0);
    r.h.run_passes(kR80, 1);
    EXPECT_EQ(r.h.boolean("KC_QM2.ZEM1_CAN_FLT.LATCH1"), 0);
}

// ---- alarms and texts ----

// The second controller reporting run mode with its messages in time, its latches reset by the
// shared fault reset.
void quiet_taj12(Rig& r) {
    r.h.hold("KC_TAJ12.CAN_TAJ12.OP_STATUS", 2);
    r.h.hold("KC_TAJ12.CAN_TAJ12.MSG_TO1", 0);
    r.h.hold("KC_TAJ12.CAN_TAJ12.MSG_TO2", 0);
    r.h.hold("RESET.RESET.B_NAME", 1);
    r.h.run_passes(kR80, 6);
    r.h.hold("RESET.RESET.B_NAME", 0);
    r.h.run_passes(kR80, 1);
    ASSERT_EQ(r.h.boolean("KC_TAJ12.ALMS.LATCH1"), 0);
    ASSERT_EQ(r.h.boolean("ALM_MASTR.EVENT632.B_ALARM"), 0);
}

TEST(CanDriveAlarms, ServoTwelveNotInRunModeAlarmsOnlyWhenUsed) {
    for (int used : {1, 0}) {
        Rig r;
        r.h.hold("CNFG_TAJ.TAJ12_USED.B_NAME", used);
        quiet_taj12(r);
        r.h.hold("KC_TAJ12.CAN_TAJ12.OP_STATUS", 1);
        r.h.run_passes(kR160, 2);
        EXPECT_EQ(r.h.boolean("KC_TAJ12.ALMS.SEL_10"), used);
        EXPECT_EQ(r.h.boolean("KC_TAJ12.ALM_SUM.B_NAME"), used);
        EXPECT_EQ(r.h.boolean("ALM_MASTR.EVENT632.B_ALARM"), used);
        EXPECT_EQ(r.h.boolean("KC_TAJ12.ALMS.LATCH1"), used);
    }
}

TEST(CanDriveAlarms, OverrideKeepsNewAlarmsOut) {
    Rig r;
    quiet_taj12(r);
    r.h.hold("KC_TAJ12.OVRD_ALM.OR", 1);
    r.h.hold("KC_TAJ12.CAN_TAJ12.POS_ERR_AL", 1);
    r.h.run_passes(kR40, 3);
    EXPECT_EQ(r.h.boolean("KC_TAJ12.ALMS.LOGICAL_OR"), 1);
    EXPECT_EQ(r.h.boolean("KC_TAJ12.ALMS.SEL_3"), 0);
    EXPECT_EQ(r.h.boolean("KC_TAJ12.ALMS.LATCH1"), 0);
}

// Two faults in one pass: numbers 1 and 2 in input order, the lower input first; the shared
// fault reset clears them in its 4th 80 ms pass.
TEST(CanDriveAlarms, TwoFaultsInOnePassAndTheSharedReset) {
    Rig r;
    r.h.hold("KC_TAJ11.CAN_TAJ11.CURR_FLT", 1);
    r.h.hold("KC_TAJ11.CAN_TAJ11.DRV_OPEN", 1);
    r.h.run_passes(kR40, 3);
    EXPECT_EQ(r.h.integer("KC_TAJ11.FAULTS.ALM_NO_3"), 1);
    EXPECT_EQ(r.h.integer("KC_TAJ11.FAULTS.ALM_NO_5"), 2);
    EXPECT_EQ(r.h.integer("KC_TAJ11.FAULTS.FIRST_ALM"), 3);
    EXPECT_EQ(r.h.boolean("KC_TAJ11.FLT_SUM.B_NAME"), 1);
    r.h.unhold("KC_TAJ11.CAN_TAJ11.CURR_FLT");
    r.h.unhold("KC_TAJ11.CAN_TAJ11.DRV_OPEN");
    r.h.set_bool("KC_TAJ11.CAN_TAJ11.CURR_FLT", false);
    r.h.set_bool("KC_TAJ11.CAN_TAJ11.DRV_OPEN", false);
    r.h.hold("KC_TAJ11.RST_OR.IN_3", 1);
    int delay_pass = 0;
    for (int pass = 1; pass <= 6 && delay_pass == 0; ++pass) {
        r.h.run_passes(kR80, 1);
        if (r.h.boolean("KC_TAJ11.OS_FLT_RST.DELAY") == 1) delay_pass = pass;
    }
    EXPECT_EQ(delay_pass, 4);
    r.h.run_passes(kR40, 2);
    EXPECT_EQ(r.h.boolean("KC_TAJ11.FAULTS.LATCH1"), 0);
    EXPECT_EQ(r.h.integer("KC_TAJ11.FAULTS.ALM_NO_3"), 0);
}

TEST(CanDriveAlarms, StatusTexts) {
    Rig r;
    const struct {
        int op_status;
        const char* text;
    } modes[] = {{0, "Power-Up Mode"}, {1, "Configure Mode"}, {2, "Run Mode"}, {7, "Power-Up Mode"}};
    for (const auto& m : modes) {
        r.h.hold("KC_TAJ11.CAN_TAJ11.OP_STATUS", m.op_status);
        r.h.run_passes(kR160, 2);
        EXPECT_EQ(r.h.text("KC_TAJ11.MODE_STATUS.I_TO_STR"), m.text);
    }
    r.h.hold("KC_TAJ11.CAN_TAJ11.TAJ_CAL_ST", 2);
    r.h.hold("KC_TAJ11.CAN_TAJ11.CAL_CMPLT", 0);
    r.h.run_passes(kR160, 2);
    EXPECT_EQ(r.h.text("KC_TAJ11.CAL_STATE.I_TO_STR"), "Waiting for Act at Max Confirm");
    r.h.hold("KC_TAJ11.CAN_TAJ11.CAL_CMPLT", 1);
    r.h.run_passes(kR160, 2);
    EXPECT_EQ(r.h.text("KC_TAJ11.CAL_STATE.I_TO_STR"), "Calibration Completed");
    r.h.hold("KC_TAJ12.CAN_TAJ12.ACTIVE_DMD", 1);
    r.h.hold("KC_TAJ12.CAN_TAJ12.CAL_STAT_R", 9);
    r.h.run_passes(kR160, 2);
    EXPECT_EQ(r.h.text("KC_TAJ12.ACTIVEDMD.S_SW"), "TAJ12 using CANOpen Demand");
    EXPECT_EQ(r.h.text("KC_TAJ12.CAL_SEQ_RQST.I_TO_STR"), "Not in Cal Mode");
}

// The summary alarm must last 2.0 s: shorter pulses never set the delay.
TEST(CanDriveAlarms, SummaryAlarmDelay) {
    Rig r;
    for (int k = 0; k < 3; ++k) {
        r.h.hold("KC_TAJ12.CAN_TAJ12.TAJ_AL", 1);
        for (int p = 0; p < 12; ++p) {
            r.h.run_passes(kR160, 1);
            EXPECT_EQ(r.h.boolean("KC_TAJ12.DLY_SUMMARY.DELAY"), 0);
        }
        r.h.hold("KC_TAJ12.CAN_TAJ12.TAJ_AL", 0);
        r.h.run_passes(kR160, 2);
    }
    r.h.hold("KC_TAJ12.CAN_TAJ12.TAJ_AL", 1);
    r.h.run_passes(kR160, 16);
    EXPECT_EQ(r.h.boolean("KC_TAJ12.DLY_SUMMARY.DELAY"), 1);
}

// ---- run enables ----

// Held reset request: one 2.0 s pulse; a pulse of one pass: a full 2.0 s pulse.
TEST(CanDriveEnables, ServoResetPulse) {
    for (int held_r80 : {125, 1}) {
        Rig r;
        r.h.hold("KC_TAJ11.RST_OR.IN_3", 1);
        int on = 0, edges = 0, prev = 0;
        for (int pass = 0; pass < 300; ++pass) {
            if (pass == 2 * held_r80) r.h.hold("KC_TAJ11.RST_OR.IN_3", 0);
            r.h.run_passes(kR40, 1);
            const int os = r.h.boolean("KC_TAJ12.RST_OS.ONE_SHOT");
            EXPECT_EQ(os, r.h.boolean("KC_TAJ11.RST_OS.ONE_SHOT"));
            on += os;
            if (os == 1 && prev == 0) ++edges;
            prev = os;
        }
        EXPECT_EQ(edges, 1) << held_r80;
        EXPECT_NEAR(on, 50, 1) << held_r80;
    }
}

TEST(CanDriveEnables, PositionerAndRelayEnables) {
    Rig r;
    zem2_function(r, 2);   // HP valve, no HP driver shutdown
    r.h.hold("DRVR_SCALE.SDDRV_HP.B_NAME", 0);
    r.h.hold("CNFG_QM2.ZEM1_USED.B_NAME", 0);
    r.h.hold("RESET.SD_RESET.B_NAME", 0);
    r.h.run_passes(kR160, 2);
    EXPECT_EQ(r.h.boolean("KC_QM2.RUN_ENA1.B_NAME"), 0);
    EXPECT_EQ(r.h.boolean("KC_QM2.RUN_ENA2.B_NAME"), 1);
    EXPECT_EQ(r.h.boolean("BO_MUX.RUN_ZEM2.B_SW"), 1);
    r.h.hold("RESET.SD_RESET.B_NAME", 1);
    r.h.run_passes(kR80, 2);
    EXPECT_EQ(r.h.boolean("KC_QM2.RUN_ENA1.B_NAME"), 1);
    r.h.hold("BO_MUX.RUN_ZEM1.CTRL", 1);
    r.h.run_passes(kR40, 1);
    EXPECT_EQ(r.h.boolean("BO_MUX.RUN_ZEM1.B_SW"), 0);
    EXPECT_EQ(r.h.boolean("BO_MUX.RUN_ZEM3.B_SW"), 0);
    EXPECT_EQ(r.h.boolean("KC_QM1.RUN_ENA3.B_NAME"), 0);
}

// A positioner's driver status off shows as that positioner's own shutdown event only.
TEST(CanDriveEnables, EachPositionersStatusGivesItsOwnShutdownEvent) {
    for (int off = 1; off <= 6; ++off) {
        LogicHarness h;
        for (int k = 1; k <= 6; ++k) h.hold("BI_MUX.ZEM" + std::to_string(k) + "_DRVR_STAT.B_NAME", k != off);
        h.run_passes(kR20, 2);
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(h.boolean("DRVR_EVENTS.CAN_ID" + std::to_string(k) + "_SD.NOT"), k == off ? 1 : 0)
                << "positioner " << off << " off, event " << k;
    }
}

TEST(CanDriveEnables, ServoEnableLostWhenShutDownUsedAndSilent) {
    Rig r;
    r.h.hold("KC_TAJ11.SD_IN.IN_3", 1);
    r.h.hold("KC_TAJ11.MSG_ERR.OR", 1);
    r.h.hold("KC_TAJ12.MSG_ERR.OR", 0);   // the other controller talks
    r.h.run_passes(kR160, 2);
    EXPECT_EQ(r.h.boolean("KC_TAJ11.RUN_ENA.B_NAME"), 0);
    EXPECT_EQ(r.h.boolean("BO_MUX.RUN_TAJ11.B_SW"), 0);
    EXPECT_EQ(r.h.boolean("KC_TAJ12.RUN_ENA.B_NAME"), 1);
    r.h.hold("KC_TAJ11.MSG_ERR.OR", 0);
    r.h.run_passes(kR40, 2);
    EXPECT_EQ(r.h.boolean("BO_MUX.RUN_TAJ11.B_SW"), 1);
}

// The positioners' forcing rate is held inside 0.1 .. 100 % per second.
TEST(CanDriveEnables, ForceRateIsHeldInsideItsLimits) {
    Rig r;
    const struct {
        float tune, rate;
        int limited;
    } cases[] = {{150.0f, 100.0f, 1}, {0.05f, 0.1f, 1}, {50.0f, 50.0f, 0}};
    for (const auto& c : cases) {
        r.h.set_real("KC_QM2.QM2_FORCE_RATE.TUNE", c.tune);
        r.h.run_passes(kR160, 1);
        EXPECT_FLOAT_EQ(r.h.real("KC_QM2.QM2_FORCE_RATE.SAMP_TUNE"), c.rate) << c.tune;
        EXPECT_EQ(r.h.boolean("KC_QM2.QM2_FORCE_RATE.LIMITED"), c.limited) << c.tune;
    }
}

// ---- identifiers and identity ----

// The TMR messages the runtime asks for, in order; a message refused by a full queue when
// g_refuse is set.
struct Written {
    int32_t code, index, value;
};
std::vector<Written> g_written;
bool g_refuse = false;
int32_t record_write(int32_t code, int32_t index, int32_t value, int32_t) {
    if (g_refuse) return -1;
    g_written.push_back({code, index, value});
    return 0;
}

// The device pins with the values the owner's words must bring them to: the bus identifiers of
// node ids 21, 22 (servo controllers), 5 and 6 (positioners) and a read identity.
struct PinCase {
    std::string name;
    int32_t value;
};
std::vector<PinCase> identity_cases() {
    std::vector<PinCase> c;
    const char* const servo[2] = {"KC_TAJ11.CAN_TAJ11.", "KC_TAJ12.CAN_TAJ12."};
    const uint32_t servo_cob[12] = {0x180, 0x280, 0x380, 0x480, 0x1E0, 0x2E0, 0x3E0,
                                    0x200, 0x300, 0x400, 0x500, 0x260};
    const char* const zem[2] = {"KC_QM2.ZEM1.", "KC_QM2.ZEM2."};
    const uint32_t zem_cob[16] = {0x180, 0x280, 0x380, 0x480, 0x1E0, 0x2E0, 0x3E0, 0x4E0,
                                  0x200, 0x300, 0x400, 0x500, 0x260, 0x360, 0x460, 0x560};
    for (int d = 0; d < 2; ++d) {
        for (int m = 0; m < 12; ++m)
            c.push_back({servo[d] + ("MSG" + std::to_string(m + 1)) + "IDOUT", int32_t(servo_cob[m] + 21 + d)});
        for (int m = 0; m < 16; ++m)
            c.push_back({zem[d] + ("MSG" + std::to_string(m + 1)) + "IDOUT", int32_t(zem_cob[m] + 5 + d)});
    }
    const char* const servo_id[5] = {"RD_ID_STAT", "VENDOR_ID", "PRODUCT_ID", "REV_NUM", "SER_NUM"};
    const char* const zem_id[8] = {"RD_ID_STAT", "VENDOR_ID", "ZEM_PRODCD", "ZEM_REV",
                                   "ZEM_SER",    "VLV_PRODCD", "VLV_REV",   "VLV_SER"};
    c.push_back({std::string(servo[1]) + servo_id[0], 0x1113});
    for (int s = 1; s < 5; ++s) c.push_back({std::string(servo[1]) + servo_id[s], 100 + s});
    c.push_back({std::string(zem[0]) + zem_id[0], 0x1111111});
    for (int s = 1; s < 8; ++s) c.push_back({std::string(zem[0]) + zem_id[s], 200 + s});
    return c;
}

// The runtime's start-up and identity read-out write each CPU's own words; the device pins in
// the replicated pools change only by the owner's TMR messages (a batch at a time, one message
// per changed word, none while a sent value is on its way, again after a refused send), so the
// three CPUs apply them in the same pass.
TEST(CanDriveIdentity, PinsTakeTheOwnersWordsByMessageOnly) {
    Rig r;
    init_can_protocols();
    can_net_hooks.send_message = record_write;
    g_written.clear();
    g_refuse = false;
    CanNetWords& w = can_net_words;
    const int32_t ids[4] = {21, 22, 5, 6};
    for (int d = 0; d < 4; ++d) *w.drive[d].node_id = ids[d];
    KC_CAN2_NTW_DRVRS_NTW_12252_InitForCopenReset();
    const CanDriveWords& taj12 = w.drive[1];
    const CanDriveWords& zem1 = w.drive[2];
    *taj12.identity[0] = 0x1113;   // the serial number was not answered
    for (int s = 1; s < 5; ++s) *taj12.identity[s] = 100 + s;
    *zem1.identity[0] = 0x1111111;
    for (int s = 1; s < 8; ++s) *zem1.identity[s] = 200 + s;

    const std::vector<PinCase> cases = identity_cases();
    std::vector<int32_t> index(cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        index[k] = io_pool_index(r.h.address(cases[k].name), 'I');
        ASSERT_GE(index[k], 0) << cases[k].name << " is a pool word";
        EXPECT_EQ(r.h.integer(cases[k].name), 0) << cases[k].name << " is not written in place";
    }
    EXPECT_EQ(*zem1.msg_id_out[15], 0x560 + 5) << "the runtime's own word";

    // Executes the recorded messages as every CPU would; each must address one of the pins.
    auto execute = [&] {
        for (const Written& m : g_written) {
            EXPECT_EQ(m.code, 0x9000);
            size_t k = 0;
            while (k < cases.size() && index[k] != m.index) ++k;
            ASSERT_LT(k, cases.size()) << "a message for pool word " << m.index;
            r.h.set_int(cases[k].name, m.value);
        }
        g_written.clear();
    };
    int calls = 0, messages = 0;
    for (; calls < 20; ++calls) {
        can_drive_mirror_pins();
        ASSERT_LE(g_written.size(), size_t(kMirrorBatch));
        if (g_written.empty()) break;
        messages += int(g_written.size());
        execute();
    }
    EXPECT_EQ(messages, int(cases.size())) << "one message per differing word";
    for (const PinCase& c : cases) EXPECT_EQ(r.h.integer(c.name), c.value) << c.name;

    // A value on its way is not sent again; a refused one is.
    *zem1.identity[1] = 999;
    can_drive_mirror_pins();
    ASSERT_EQ(g_written.size(), 1u);
    const std::vector<Written> first = g_written;
    g_written.clear();
    can_drive_mirror_pins();
    EXPECT_TRUE(g_written.empty()) << "in flight";
    for (int i = 0; i < 60 && g_written.empty(); ++i) can_drive_mirror_pins();
    EXPECT_EQ(g_written.size(), 1u) << "a message lost on the way is sent again";
    g_written = first;
    execute();
    EXPECT_EQ(r.h.integer("KC_QM2.ZEM1.VENDOR_ID"), 999);
    *zem1.identity[1] = 998;
    g_refuse = true;
    can_drive_mirror_pins();
    g_refuse = false;
    can_drive_mirror_pins();
    ASSERT_EQ(g_written.size(), 1u) << "sent again after the refusal";
    EXPECT_EQ(g_written[0].value, 998);
    execute();
    can_drive_mirror_pins();
    EXPECT_TRUE(g_written.empty());
    can_net_hooks.send_message = nullptr;
}

}  // namespace
