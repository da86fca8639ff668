// The drive devices' identity read-out and slow messages, on CPU C (port 5, bus 2) in test
// pace, with simulated drive devices on the bus and a task that makes the receive passes as
// the R20 group would.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/platform/can_node.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"

namespace {

// Plays the receive side for the whole test: the loop has no exit, and each round latches the
// receive count before CanOpen handles port 5, the same pair of calls in the same order as the
// network checks use. The read-outs under test run beside it and depend on it for their replies.
int pump(intptr_t) {
    for (;;) {
        taskDelay(4);   // 20 ms
        CanOpenLatchRxMsgCount(5);
        CanOpen(5);
    }
    return 0;
}

int g_servo = -1, g_zem = -1;

// Binds the words first, then lets the reset fill the images, and only then opens port 5. The pump
// starts after the port is open, and the two nodes join bus 2 last, as node 11 (servo) and node 1
// (zem).
void setup() {
    can_node_clear(sim_hw());
    can_net_default_words();
    can_net_setup();
    KC_CAN2_NTW_DRVRS_NTW_12252_InitForCopenReset();
    MSCANFConnect(MSCANFInterrupt);
    CanNetWords& w = can_net_words;
    *w.c_ntw_active = 1;
    *w.c_state = 2;
    // can_drive_slow_pass refuses a drive whose used word is 0, so all are marked used here and a
    // test clears the ones it wants out of the way.
    for (auto& d : w.drive) *d.used = 1;
    CanOpenOpen(5);
    taskSpawn("pump", 30, VX_FP_TASK, 16384, pump, 0);
    HwImage& hw = sim_hw();
    g_servo = can_node_add(hw, 2, 11);
    // Sub-index s answers 0x1100 + s, for example 0x1104 for sub 4, so a value stored in the wrong
    // identity word shows up.
    for (uint8_t s = 1; s <= 4; ++s) can_node_set_u32(hw, g_servo, 0x1018, s, 0x1100u + s);
    g_zem = can_node_add(hw, 2, 1);
    // Sub-index 5 gets no value, which makes the node abort that one read while 1 to 4, 6 and 7
    // succeed.
    for (uint8_t s = 1; s <= 7; ++s)
        if (s != 5) can_node_set_u32(hw, g_zem, 0x1018, s, 0x2200u + s);
}

int run_cpu(CpuProgram p) {
    SimLocalCpu cpu(2);
    return cpu.run(p);
}

TEST(CanDrive, IdentityReadOutResultsPerSubIndex) {
    run_cpu([](int) {
        setup();
        const CanDriveWords& zem = can_net_words.drive[2];
        can_drive_read_identity(2);
        // identity[0] holds one hex digit per sub-index, the first in the highest place: 1 for a
        // value read, 2 for an abort, 3 for no answer. Seven reads with the fifth aborted give 1 1
        // 1 1 2 1 1.
        EXPECT_EQ(*zem.identity[0], 0x1111211) << "sub-index 5 aborted: 2 in bits 8..11";
        EXPECT_EQ(*zem.identity[1], 0x2201);
        EXPECT_EQ(*zem.identity[5], 0) << "VLV_PRODCD";
        EXPECT_EQ(*zem.identity[7], 0x2207);
        EXPECT_EQ(*zem.id_last, 0x2207);

        const CanDriveWords& servo = can_net_words.drive[0];
        can_drive_read_identity(0);
        EXPECT_EQ(*servo.identity[0], 0x1111);
        EXPECT_EQ(*servo.identity[4], 0x1104);
        can_node_set_silent(sim_hw(), g_servo, true);
        // Each of the four reads has to run into its own timeout of at least 2 s, one after the
        // other, so the silent read-out takes 8 s or more. The words still held 0x1101 to 0x1104
        // from the read before, so the zeros show that a failed read clears them.
        const uint64_t t0 = sim_now_ns();
        can_drive_read_identity(0);
        EXPECT_EQ(*servo.identity[0], 0x3333);
        for (int s = 1; s <= 4; ++s) EXPECT_EQ(*servo.identity[s], 0);
        EXPECT_GE(sim_now_ns() - t0, 4 * 2000'000'000ull);
        return 0;
    });
}

// The servo node counts SDO requests, and one read-out costs four of them, one per sub-index. The
// totals 4, 8, 12 and 16 therefore stand for one to four read-outs, and a total that stays put
// means none was started.
TEST(CanDrive, ARequestHeldHighReadsOnceAResetReadsAgain) {
    run_cpu([](int) {
        setup();
        const CanDriveWords& servo = can_net_words.drive[0];
        *can_net_words.drive[1].used = 0;
        *servo.id_req = 0;
        taskSpawn("ident", 39, VX_FP_TASK, 16384, TAJ_Tx_Rcv_Identity5, 0);
        auto requests = [] { return can_node_state(sim_hw(), g_servo).sdo_requests; };
        *servo.id_request = 1;
        KZOS_SleepMillisec(3000);
        EXPECT_EQ(requests(), 4u);
        KZOS_SleepMillisec(2000);
        EXPECT_EQ(requests(), 4u) << "held high: one read-out";
        *servo.id_request = 0;
        // The low level has to last long enough for the identity task to see it, otherwise the
        // next 1 would look like the old request still held.
        KZOS_SleepMillisec(500);
        *servo.id_request = 1;
        KZOS_SleepMillisec(1000);
        EXPECT_EQ(requests(), 8u) << "drop and rise: read again";
        *servo.id_request = 0;
        KZOS_SleepMillisec(500);
        KC_CAN2_NTW_DRVRS_NTW_12252_InitForCopenReset();   // sets ID_REQ
        KZOS_SleepMillisec(1000);
        EXPECT_EQ(requests(), 12u) << "a network reset while the input is 0";
        *servo.id_request = 1;
        KZOS_SleepMillisec(1000);
        EXPECT_EQ(requests(), 16u);
        KC_CAN2_NTW_DRVRS_NTW_12252_InitForCopenReset();
        KZOS_SleepMillisec(1000);
        EXPECT_EQ(requests(), 16u) << "a reset while the served input is still 1";
        *can_net_words.c_state = 1;
        *servo.id_request = 0;
        return 0;
    });
}

// With mode 1 the states advance 0, 1, 2, 3, 4 on nothing, min, max and save in turn. The button
// of the step just done may stay pressed (state 2 with min stays 2), a wrong one falls back to 0
// (state 1 with max), and so does an unknown state such as 9. Stroke with mode 0 gives state 5.
TEST(CanDrive, CalibrationSteps) {
    struct Row {
        int32_t state, mode, stroke, min, max, save;
        int32_t next, flag;
    } rows[] = {
        {0, 1, 0, 0, 0, 0, 1, 1}, {1, 1, 0, 1, 0, 0, 2, 1}, {2, 1, 0, 0, 1, 0, 3, 1},
        {3, 1, 0, 0, 0, 1, 4, 1}, {4, 1, 0, 1, 1, 1, 4, 1}, {2, 1, 0, 0, 0, 1, 0, 1},
        {2, 1, 0, 1, 0, 0, 2, 1}, {1, 1, 0, 0, 0, 0, 1, 1}, {1, 1, 0, 0, 1, 0, 0, 1},
        {3, 1, 0, 1, 0, 0, 0, 1}, {3, 1, 0, 0, 1, 1, 0, 1}, {3, 1, 0, 0, 1, 0, 3, 1},
        {0, 1, 0, 1, 0, 0, 0, 1}, {3, 1, 1, 0, 0, 0, 0, 1}, {2, 0, 1, 0, 0, 0, 5, 1},
        {4, 0, 0, 0, 0, 0, 0, 0}, {4, 2, 0, 0, 0, 0, 0, 0}, {9, 1, 0, 0, 0, 0, 0, 1},
    };
    for (const Row& r : rows) {
        // Starts at -1, which no row expects, so a step that forgets to write the flag fails.
        int32_t flag = -1;
        EXPECT_EQ(can_calibration_step(r.state, r.mode, r.stroke, r.min, r.max, r.save, &flag),
                  r.next)
            << r.state << " " << r.mode << r.stroke << r.min << r.max << r.save;
        EXPECT_EQ(flag, r.flag);
    }
}

TEST(CanDrive, SlowMessagesCarryLittleEndianFloatsAndTheCalibrationState) {
    run_cpu([](int) {
        setup();
        CanDriveWords& servo = can_net_words.drive[0];
        *servo.slow[0] = 1.0f;    // KP
        *servo.slow[6] = -2.5f;   // MANUAL_IN
        *servo.cal[0] = 0;
        *servo.cal[1] = 1;        // stroke test: state 5, flag 1
        EXPECT_TRUE(can_drive_slow_pass(0));
        // 1.0f is 0x3F800000, sent lowest byte first; -2.5f further down is 0xC0200000 and becomes
        // 00 00 20 C0.
        const uint8_t kp[4] = {0x00, 0x00, 0x80, 0x3F};
        EXPECT_EQ(std::memcmp(COFFifoTx[1], kp, 4), 0);
        EXPECT_EQ(COFFifoTx[4][4], 5);
        EXPECT_EQ(COFFifoTx[4][6], 1);
        EXPECT_EQ(*servo.cal[5], 5);
        EXPECT_EQ(can_node_state(sim_hw(), g_servo).pdos_received, 0u) << "pre-operational";
        // 5 is operational in CiA 301. The pass before it filled the transmit buffers but put no
        // PDO on the bus; from here the same call sends four.
        COImagesApp[2].NmtState = 5;
        EXPECT_TRUE(can_drive_slow_pass(0));
        const HwCanNode n = can_node_state(sim_hw(), g_servo);
        EXPECT_EQ(n.pdos_received, 4u);
        EXPECT_EQ(n.last_pdo_cob, 0x260 + 11) << "PDO 5 last";
        const uint8_t manual[4] = {0x00, 0x00, 0x20, 0xC0};
        EXPECT_EQ(std::memcmp(n.last_pdo, manual, 4), 0);
        *servo.used = 0;
        EXPECT_FALSE(can_drive_slow_pass(0));
        return 0;
    });
}

// The calibration state is a replicated pool word: a slow pass that changes it asks for the
// write by TMR message (it reaches every CPU in the same pass) and leaves the word itself alone;
// a pass that keeps it sends nothing.
struct SentWrite {
    int32_t code, index, value;
};
SentWrite g_sent[8];
int g_sent_count = 0;
// Only notes the request and does not write the word, so the test can tell a message from a direct
// write. Entries beyond the eighth are dropped.
int32_t record_message(int32_t code, int32_t index, int32_t value, int32_t) {
    if (g_sent_count < 8) g_sent[g_sent_count++] = {code, index, value};
    return 0;
}
int32_t pool_index_42(const void*, char type) { return type == 'I' ? 42 : -1; }

TEST(CanDrive, TheCalibrationStateChangesByMessage) {
    run_cpu([](int) {
        setup();
        CanDriveWords& servo = can_net_words.drive[1];
        // Installed after setup, so messages sent while the port was being prepared do not enter
        // the count.
        can_net_hooks.send_message = record_message;
        can_net_hooks.pool_index = pool_index_42;
        *servo.cal[0] = 1;   // calibration mode, nothing pressed: 0 goes to 1
        *servo.cal[1] = 0;
        *servo.cal[5] = 0;
        EXPECT_TRUE(can_drive_slow_pass(1));
        EXPECT_EQ(*servo.cal[5], 0) << "not written directly";
        EXPECT_EQ(COFFifoTx[9][4], 1) << "the message carries the new state";
        EXPECT_EQ(g_sent_count, 1);
        EXPECT_EQ(g_sent[0].code, 0x9000);
        EXPECT_EQ(g_sent[0].index, 42);
        EXPECT_EQ(g_sent[0].value, 1);
        *servo.cal[5] = 1;   // the message executed
        EXPECT_TRUE(can_drive_slow_pass(1));
        EXPECT_EQ(g_sent_count, 1) << "unchanged: no message";
        return 0;
    });
}

}  // namespace
