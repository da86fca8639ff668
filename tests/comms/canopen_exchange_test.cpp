// The CAN input exchange: packing and unpacking on one CPU, and three CPU processes under the
// chassis in test pace, CPU A owning port 0 with a peer on its bus.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/comms/canopen/canopen_exchange.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/can_node.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "tests/comms/canopen_fixture.h"
#include "tests/platform/three_cpus.h"

namespace {

using cotest::PortStore;

CanOpenImage g_img[1];
PortStore g_s;

void build() {
    cotest::build_port(g_img[0], g_s, 0, 101);
    CanOpenInit(g_img, 1);
}

CanFrame frame(uint16_t cob, uint8_t b0) {
    CanFrame f{};
    f.Id = can_id_word(cob);
    f.Data[0] = b0;
    f.Length = 1;
    return f;
}

// ---- packing (no CPU needed) ----

TEST(CanExchange, LengthIsHeaderPlusFramesRoundedToWholeWords) {
    struct Row {
        int frames, length;
    } rows[] = {{0, 36}, {1, 52}, {2, 64}, {3, 80}, {49, 724}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frames);
        build();
        FifoInit(&g_img[0].FifoParamsRx);
        FifoOpen(&g_img[0].FifoParamsRx);
        // Wrap the ring first so that the frames straddle the end of the slots.
        g_img[0].FifoParamsRx.WriteIndex = g_img[0].FifoParamsRx.ReadIndex = 45;
        for (int i = 0; i < r.frames; ++i) {
            CanFrame f = frame(0x181, uint8_t(i));
            FifoWrite(&g_img[0].FifoParamsRx, &f);
        }
        uint8_t buf[kCanExchangeBufferBytes] = {};
        EXPECT_EQ(can_exchange_pack(g_img[0], 0x14, true, buf), r.length);
        EXPECT_EQ(can_exchange_pack(g_img[0], 0x14, false, buf), 36);

        // Unpacked into a fresh copy: same indices, same frames in the same slots.
        CanOpenImage copy;
        PortStore cs;
        cotest::build_port(copy, cs, 0, 101);
        FifoInit(&copy.FifoParamsRx);
        can_exchange_pack(g_img[0], 0x14, true, buf);
        EXPECT_EQ(can_exchange_unpack(copy, buf, r.length), 0x14);
        EXPECT_EQ(FifoGetCount(&copy.FifoParamsRx), r.frames);
        for (int i = 0; i < r.frames; ++i) {
            CanFrame f{};
            FifoRead(&copy.FifoParamsRx, &f);
            EXPECT_EQ(f.Data[0], i);
            EXPECT_EQ(can_cob_of(f.Id), 0x181u);
            EXPECT_EQ(f.Length, 1);
        }
    }
}

TEST(CanExchange, UnpackBoundsIndicesAndFramesFromTheBuffer) {
    build();
    uint8_t buf[kCanExchangeBufferBytes] = {};
    uint16_t w[18] = {};
    w[CanExchangeHeader::kWriteIndex] = 700;   // outside the 50 slots
    w[CanExchangeHeader::kReadIndex] = 3;
    w[CanExchangeHeader::kFifoOpen] = 1;
    w[CanExchangeHeader::kOpen] = 9;
    std::memcpy(buf, w, sizeof w);
    can_exchange_unpack(g_img[0], buf, 36);
    EXPECT_EQ(g_img[0].FifoParamsRx.WriteIndex, 0);
    EXPECT_EQ(g_img[0].FifoParamsRx.ReadIndex, 0);
    EXPECT_EQ(g_img[0].Open, 1);
    // Indices claim 10 frames, the length carries 2: only those two are installed.
    w[CanExchangeHeader::kWriteIndex] = 13;
    std::memcpy(buf, w, sizeof w);
    FifoInit(&g_img[0].FifoParamsRx);
    can_exchange_unpack(g_img[0], buf, 36 + 28);
    EXPECT_EQ(FifoGetCount(&g_img[0].FifoParamsRx), 2);
    // A length beyond the largest exchange is cut to it.
    can_exchange_unpack(g_img[0], buf, 100000);
    EXPECT_EQ(FifoGetCount(&g_img[0].FifoParamsRx), 10);
}

// ---- three CPUs ----

enum : int { kDone = 0, kOneTime1 = 1, kCount1 = 2, kLatched1 = 3, kProcessed = 4, kLeft = 5,
             kOneTime2 = 6, kNmt = 7, kMirror = 8, kGood = 9, kRxFlags = 10 };

volatile int32_t* mb() { return sim_mailbox().word; }

void boot_barrier() {
    constexpr uint16_t kBooted = 0xB007;
    KZIO_vmeWrUint16(DP_LOC_BROADCAST + dpo::kResyncBlockNo, kBooted);
    while (KZIO_vmeRdUint16(DP_RMT_LEFT + dpo::kResyncBlockNo) != kBooted ||
           KZIO_vmeRdUint16(DP_RMT_RIGHT + dpo::kResyncBlockNo) != kBooted)
        sim_poll();
}

int exchange_program(int) {
    boot_barrier();
    GetWhoIam();
    if (systmr_init() != 0) return 1;
    const int me = who_i_am;
    build();
    for (auto& p : CANControllerMemory) p = MscanControllerParams{};
    MSCANInit(6, CANControllerMemory);
    if (me == 0) {
        MSCANAConnect(MSCANAInterrupt);
        CanOpenOpen(0);
        can_sim_set_error_state(sim_hw(), 0, 1, 0);   // receiver warning: flags 0x10
        // Five error-control frames of node 1 from a peer.
        const uint8_t hb = 127;
        for (int i = 0; i < 5; ++i) can_sim_inject_cob(sim_hw(), 0, 0x701, &hb, 1);
    }
    taskDelay(2);   // the owner's receive interrupt takes the frames

    // Pass 1: the owner latches 2 of its 5 frames; every CPU processes those two.
    CanOpenLatchRxMsgCount(0);
    if (me == 0) g_img[0].LatchedRxCount = 2;
    CANOpenTMRExchange(CANOpenTMRTempBufA, 0, 0);
    mb()[kOneTime1] = COPENDoOneTime[0];
    mb()[kCount1] = FifoGetCount(&g_img[0].FifoParamsRx);
    mb()[kLatched1] = g_img[0].LatchedRxCount;
    mb()[kNmt] = g_img[0].NmtState;
    mb()[kMirror] = tNumBytes[0];
    CanOpen(0);
    mb()[kProcessed] = g_s.err[0].FramesReceived;
    mb()[kRxFlags] = g_img[0].RxStatusFlags;

    // Pass 2: the rest, and no second one-time set-up.
    CanOpenLatchRxMsgCount(0);
    CANOpenTMRExchange(CANOpenTMRTempBufA, 0, 0);
    CanOpen(0);
    mb()[kLeft] = FifoGetCount(&g_img[0].FifoParamsRx);
    mb()[kOneTime2] = COPENDoOneTime[0];
    mb()[kProcessed] = mb()[kProcessed] * 100 + g_s.err[0].FramesReceived;
    mb()[kGood] = cpusgood;
    mb()[kDone] = 1;
    return 0;
}

TEST(CanExchange, ThreeCpusProcessTheOwnersFramesAlike) {
    ThreeCpus cpus(exchange_program);
    Chassis& chassis = cpus.ch;
    chassis.start();
    ASSERT_TRUE(cpus.run_until_each([&](int c) { return cpus.w(c)[kDone] == 1; }, 60'000'000'000ull));
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const volatile int32_t* w = chassis.mailbox(c).word;
        EXPECT_EQ(w[kGood], 7);
        EXPECT_EQ(w[kOneTime1], c == 0 ? 0 : 1);
        EXPECT_EQ(w[kOneTime2], c == 0 ? 0 : 1);
        EXPECT_EQ(w[kCount1], 5) << "all five frames travel";
        EXPECT_EQ(w[kLatched1], 2);
        EXPECT_EQ(w[kNmt], 127);
        EXPECT_EQ(w[kMirror], 6) << "five bytes received, one sent (the boot-up)";
        EXPECT_EQ(w[kProcessed], 2 * 100 + 5) << "two in the first pass, the rest in the next";
        EXPECT_EQ(w[kLeft], 0);
        EXPECT_EQ(w[kRxFlags], 1) << "every CPU derives the owner's receiver state";
    }
}

// The owner out of cpusgood: a non-owner's copy reads closed and bus-off, its mirrors 0, and
// its one-time set-up is due again.
TEST(CanExchange, OwnerOutLeavesTheCopyClosedAndBusOff) {
    SimLocalCpu cpu(1);
    cpu.run([](int) {
        who_i_am = 1;
        cpusgood = 2 | 4;
        build();
        COPENDoOneTime[0] = 1;
        g_img[0].Open = 1;
        g_img[0].NmtState = 5;
        tNumBytes[0] = 9;
        EXPECT_EQ(CANOpenTMRExchange(CANOpenTMRTempBufA, 0, 0), 0);
        EXPECT_EQ(g_img[0].Open, 0);
        EXPECT_EQ(g_img[0].BusOff, 1);
        EXPECT_EQ(g_img[0].NmtState, 0);
        EXPECT_EQ(tNumBytes[0], 0);
        EXPECT_EQ(COPENDoOneTime[0], 0);
        EXPECT_EQ(CanOpen(0), -1);
        EXPECT_EQ(CANOpenTMRExchange(CANOpenTMRTempBufA, 0, 3), -1);
        cpusgood = 0;
        return 0;
    });
}

}  // namespace
