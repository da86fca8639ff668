// The network checks on one CPU (A) in test pace, with the set-up's spare words and a
// recording TMR message hook.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/can_sim.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/dualport.h"

namespace {

int32_t g_all_rg = 0, g_resync = 0, g_pickup = 0, g_request[3] = {};
struct Msg {
    int32_t code, index, value;
};
std::vector<Msg> g_msgs;

// Every word gets an "index" (its address bits) so that the messages are recorded; the hook
// then writes the word itself, as the executor would on every CPU.
int32_t fake_index(const void* slot, char) {
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(slot) & 0x7FFFFFFF);
}
std::vector<int32_t*> g_words;
int32_t fake_send(int32_t code, int32_t index, int32_t value, int32_t) {
    g_msgs.push_back({code, index, value});
    for (int32_t* w : g_words)
        if (fake_index(w, 'I') == index) *w = value;
    return 1;
}

// CPU A's controller and the recording hooks over the words bound now.
void set_hooks() {
    MSCANAConnect(MSCANAInterrupt);
    who_i_am = 0;
    g_all_rg = g_resync = g_pickup = 0;
    for (int32_t& r : g_request) r = 0;
    g_msgs.clear();
    CanNetHooks& h = can_net_hooks;
    h = CanNetHooks{};
    h.send_message = fake_send;
    h.pool_index = fake_index;
    h.all_rg_executed_mmm = &g_all_rg;
    h.resync_complete_ok = &g_resync;
    h.pickup_cpu = &g_pickup;
    for (int i = 0; i < 3; ++i) h.reset_request[i] = &g_request[i];
    const CanIoNetWords& a = can_net_words.net[0];
    g_words = {a.state, a.ntw_opened, can_net_words.c_state, can_net_words.c_ntw_opened};
}

void setup() {
    can_net_default_words();
    can_net_setup();
    set_hooks();
    KA_CAN1_NTW_VTRX_NTW_12176_InitForCopenReset();
    KC_CAN2_NTW_DRVRS_NTW_12252_InitForCopenReset();
}

int boot_ups_since(uint32_t from) {
    int n = 0;
    for (uint32_t i = from; i < can_sim_frame_count(sim_hw(), 0); ++i) {
        HwCanFrame f{};
        if (can_sim_frame(sim_hw(), 0, i, &f) && can_cob_of(f.id_word) == 0x700u + 101) ++n;
    }
    return n;
}

int run_cpu(CpuProgram p) {
    SimLocalCpu cpu(0);
    return cpu.run(p);
}

TEST(CanNetCheck, OpensAfterTheSecondPassAndResetsOncePerRequest) {
    run_cpu([](int) {
        setup();
        const CanIoNetWords& a = can_net_words.net[0];
        const uint32_t seq = can_sim_frame_count(sim_hw(), 0);
        g_request[0] = 1;
        for (int i = 0; i < 3; ++i) COpenNtwCheckKA_CAN1_NTW_VTRX_NTW_12176();
        EXPECT_EQ(*a.ntw_opened, 0) << "nothing before the second full pass";
        EXPECT_EQ(*a.rst_latch, 0);
        EXPECT_EQ(COImagesApp[1].Open, 0);
        EXPECT_TRUE(g_msgs.empty());

        g_all_rg = 1;
        COpenNtwCheckKA_CAN1_NTW_VTRX_NTW_12176();
        EXPECT_EQ(COImagesApp[1].Open, 1);
        EXPECT_EQ(*a.nmt_status, 0);
        EXPECT_EQ(*a.ntw_opened, 1);
        EXPECT_EQ(*a.state, 2);
        EXPECT_EQ(boot_ups_since(seq), 1);
        EXPECT_EQ(IdentityA.Entry[0], can_vendor_id);
        EXPECT_EQ(IdentityA.Entry[1], KZGetCanOpenPartNumber());
        EXPECT_EQ(g_msgs.size(), 4u);
        if (g_msgs.size() == 4) {
            EXPECT_EQ(g_msgs[0].code, 0x9000);   // STATE 1
            EXPECT_EQ(g_msgs[1].code, 0x9000);   // NMT_STATUS: the owner's open result, to all CPUs
            EXPECT_EQ(g_msgs[1].value, 0);
            EXPECT_EQ(g_msgs[2].code, 0x9002);   // NTW_OPENED 1
            EXPECT_EQ(g_msgs[3].value, 2);       // STATE 2
        }

        // The request still high: one reset, then nothing until it drops and rises.
        for (int i = 0; i < 4; ++i) COpenNtwCheckKA_CAN1_NTW_VTRX_NTW_12176();
        EXPECT_EQ(boot_ups_since(seq), 2);
        EXPECT_EQ(*a.rst_latch, 1);
        EXPECT_EQ(*a.ntw_opened, 1);
        g_request[0] = 0;
        COpenNtwCheckKA_CAN1_NTW_VTRX_NTW_12176();
        EXPECT_EQ(*a.rst_latch, 0);
        g_request[0] = 1;
        COpenNtwCheckKA_CAN1_NTW_VTRX_NTW_12176();
        COpenNtwCheckKA_CAN1_NTW_VTRX_NTW_12176();
        EXPECT_EQ(boot_ups_since(seq), 3);
        return 0;
    });
}

TEST(CanNetCheck, ANonOwnerRebuildsButNeverOpensOrAnnounces) {
    run_cpu([](int) {
        setup();
        g_all_rg = 1;
        *can_net_words.c_node_id = 40;
        COpenNtwCheckKC_CAN2_NTW_DRVRS_NTW_12252();
        EXPECT_EQ(COImagesApp[2].NodeId, 40) << "tables rebuilt";
        EXPECT_EQ(COImagesApp[2].Open, 0);
        EXPECT_EQ(*can_net_words.c_ntw_opened, 0);
        EXPECT_EQ(ProducerHeartbeatTimeF, 1000);
        for (const Msg& m : g_msgs) EXPECT_NE(m.code, 0x9002) << "no NTW_OPENED message";
        // An inactive network is left alone.
        *can_net_words.net[1].ntw_active = 0;
        g_msgs.clear();
        COpenNtwCheckKB_CAN1_NTW_VTRX_NTW_12230();
        EXPECT_TRUE(g_msgs.empty());
        return 0;
    });
}

TEST(CanNetCheck, APickupCpuRebuildsEachNetworkOnceAfterItsResynchronisation) {
    run_cpu([](int) {
        setup();
        for (int i = 0; i < 2; ++i) *can_net_words.net[i].ntw_active = 0;
        *can_net_words.c_ntw_active = 0;
        g_pickup = 1;
        *can_net_words.net[0].node_id = 55;
        // The receive masks as the section this CPU took over holds them: a rebuild that the
        // other CPUs do not make must leave these common words alone.
        *can_net_words.net[0].rcv_mask = 0;
        *can_net_words.c_rcv_mask = 0;
        COpenNtwCheckKA_CAN1_NTW_VTRX_NTW_12176();
        EXPECT_EQ(COImagesApp[1].NodeId, 101) << "not before the resynchronisation completed";
        g_resync = 1;
        COpenNtwCheckKA_CAN1_NTW_VTRX_NTW_12176();
        EXPECT_EQ(COImagesApp[1].NodeId, 55);
        *can_net_words.net[0].node_id = 66;
        COpenNtwCheckKA_CAN1_NTW_VTRX_NTW_12176();
        EXPECT_EQ(COImagesApp[1].NodeId, 55) << "exactly once";
        *can_net_words.c_node_id = 44;
        COpenNtwCheckKC_CAN2_NTW_DRVRS_NTW_12252();
        EXPECT_EQ(COImagesApp[2].NodeId, 44) << "each network has its own one-shot";
        EXPECT_EQ(*can_net_words.net[0].rcv_mask, 0);
        EXPECT_EQ(*can_net_words.c_rcv_mask, 0);
        EXPECT_TRUE(g_msgs.empty());
        EXPECT_EQ(COImagesApp[1].Open, 0);
        return 0;
    });
}

// Once a network is open, its own SDO server answers uploads of the identity object with the
// board's numbers: sub 4 is the serial number, distinct from the other three.
TEST(CanNetCheck, TheOpenedPortUploadsTheBoardIdentityBySubIndex) {
    run_cpu([](int) {
        bsp_set_identity(0x00A1B2C3u, 0x00000207u, 0x5E12A1C4u);
        setup();
        g_all_rg = 1;
        COpenNtwCheckKA_CAN1_NTW_VTRX_NTW_12176();
        const int port = COImagesApp[1].ControllerId;
        EXPECT_EQ(COImagesApp[1].Open, 1);
        struct Row {
            uint8_t sub;
            uint32_t value;
        };
        const Row rows[] = {{1, can_vendor_id}, {2, 0x00A1B2C3u}, {3, 0x00000207u}, {4, 0x5E12A1C4u}};
        for (const Row& r : rows) {
            const uint8_t request[8] = {0x40, 0x18, 0x10, r.sub, 0, 0, 0, 0};
            const uint32_t seq = can_sim_frame_count(sim_hw(), 0);
            can_sim_inject_cob(sim_hw(), 0, 0x600 + 101, request, 8);
            taskDelay(1);
            CanOpenLatchRxMsgCount(port);
            CanOpen(port);
            HwCanFrame reply{};
            bool found = false;
            for (uint32_t i = seq; i < can_sim_frame_count(sim_hw(), 0) && !found; ++i)
                found = can_sim_frame(sim_hw(), 0, i, &reply) && can_cob_of(reply.id_word) == 0x580u + 101;
            EXPECT_TRUE(found) << "sub " << int(r.sub);
            if (!found) continue;
            const uint8_t want[8] = {0x43, 0x18, 0x10, r.sub, uint8_t(r.value), uint8_t(r.value >> 8),
                                     uint8_t(r.value >> 16), uint8_t(r.value >> 24)};
            for (int b = 0; b < 8; ++b) EXPECT_EQ(reply.data[b], want[b]) << "sub " << int(r.sub) << " byte " << b;
        }
        bsp_reset_settings();
        return 0;
    });
}

}  // namespace

namespace {

// The chassis task's start-up resets come after its 200 ms delay; a start-up that binds the
// application's words and sets up the images later than that is waited for, so the resets
// write the bound words and fill the images the set-up prepared.
TEST(CanChassis, TheStartUpResetsWaitForTheBoundWords) {
    run_cpu([](int) {
        can_net_default_words();
        set_hooks();
        const TASK_ID task = KZOS_CreateProcess(M7400ChassisA, 8192, 39, "_M7400ChassisA", 0);
        KZOS_SleepMillisec(300);
        static int32_t mask[3];
        mask[0] = mask[1] = mask[2] = 0;
        can_net_words.net[0].rcv_mask = &mask[0];
        can_net_words.net[1].rcv_mask = &mask[1];
        can_net_words.c_rcv_mask = &mask[2];
        *can_net_words.c_node_id = 44;
        can_net_setup();
        KZOS_SleepMillisec(50);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(mask[k], -1) << "network " << k;
        EXPECT_EQ(COImagesApp[2].NodeId, 44) << "the reset filled the image the set-up prepared";
        KZOS_KillProcess(task);
        can_net_default_words();
        return 0;
    });
}

TEST(CanChassis, LedCallsOnlyOnAChange) {
    run_cpu([](int) {
        struct Row {
            int32_t red, green;
            int32_t led;   // what the board then shows: 0 off, 1 green, 2 red
        } rows[] = {{1, 0, 2}, {1, 1, 2}, {0, 1, 1}, {0, 1, 1}, {0, 0, 0}};
        int32_t memory = 0;
        HwImage& hw = sim_hw();
        hw.cpu[0].can_led[0].store(7);   // marks "no call since"
        can_led_update(1, 0, 0, &memory);
        EXPECT_EQ(hw.cpu[0].can_led[0].load(), 7) << "unchanged: no call";
        for (const Row& r : rows) {
            hw.cpu[0].can_led[0].store(7);
            const int32_t before = memory;
            can_led_update(1, r.red, r.green, &memory);
            const bool changed = before != r.red + 2 * r.green;
            EXPECT_EQ(hw.cpu[0].can_led[0].load(), changed ? r.led : 7) << r.red << r.green;
            EXPECT_EQ(memory, r.red + 2 * r.green);
        }
        return 0;
    });
}

}  // namespace
