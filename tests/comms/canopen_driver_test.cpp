// The port image, FIFOs and lookups, the controller driver and the simulated controllers and
// buses under it. One CPU in test pace (SimLocalCpu, CPU A: controllers 0 and 1).
#include <gtest/gtest.h>

#include <string>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "tests/comms/canopen_fixture.h"

namespace {

using cotest::PortStore;

// Image and store i belong to controller i. They are file-wide because the programs handed to
// run_cpu capture nothing.
CanOpenImage g_img[2];
PortStore g_store[2];

// Opens the port's FIFOs and controller as CanOpenOpen does (without the NMT part).
int open_port(CanOpenImage& img) {
    // The FIFOs open before the controller does, because a closed FIFO refuses every write and a
    // frame arriving straight after the open would be lost.
    FifoInit(&img.FifoParamsRx);
    FifoOpen(&img.FifoParamsRx);
    FifoInit(&img.FifoParamsTx);
    FifoOpen(&img.FifoParamsTx);
    CanOpenDriverAttachGetCanOpenImageCallBack(GetCanOpenImage);
    const int r = CanOpenDriverOpen(&img);
    // Set only when the driver accepted the controller, so a failed open leaves the image marked
    // as it was.
    if (r >= 0) img.Open = 1;
    return r;
}

// Prepares ports 0 and 1 without opening either, so each test picks what to open. Only these two
// images are registered, which is why port 3 serves elsewhere as the port without an image.
void setup(uint16_t baud = 125, uint16_t tx_slots = 11) {
    cotest::build_port(g_img[0], g_store[0], 0, 101, baud, tx_slots);
    cotest::build_port(g_img[1], g_store[1], 1, 102, baud, tx_slots);
    CanOpenInit(g_img, 2);
    // A record whose open_state is 1 makes CanOpenDriverOpen fail, and several tests end with
    // their port still open, so the records are zeroed before each set-up.
    for (auto& p : CANControllerMemory) p = MscanControllerParams{};
    MSCANInit(6, CANControllerMemory);
    MSCANAConnect(MSCANAInterrupt);
    MSCANBConnect(MSCANBInterrupt);
}

// Data must hold no more than the 8 bytes of a CAN frame, as the copy loop does not check. The
// identifier is kept as a shifted word, so tests read it back through can_cob_of.
CanFrame frame(uint16_t cob, std::initializer_list<uint8_t> data) {
    CanFrame f{};
    f.Id = can_id_word(cob);
    int i = 0;
    for (uint8_t b : data) f.Data[i++] = b;
    f.Length = static_cast<uint16_t>(data.size());
    return f;
}

int run_cpu(CpuProgram p) {
    SimLocalCpu cpu(0);
    return cpu.run(p);
}

// ---- FIFO and lookups (no controller needed) ----

TEST(CanOpenFifo, FiftySlotsHoldFortyNineAndTheOverflowIsCounted) {
    run_cpu([](int) {
        setup();
        CanOpenImage& img = g_img[0];
        FifoInit(&img.FifoParamsRx);
        // Not opened: refuses and counts 0.
        CanFrame f = frame(0x181, {1});
        EXPECT_EQ(FifoWrite(&img.FifoParamsRx, &f), -1);
        EXPECT_EQ(FifoRead(&img.FifoParamsRx, &f), -1);
        EXPECT_EQ(FifoGetCount(&img.FifoParamsRx), 0);
        FifoOpen(&img.FifoParamsRx);
        // The receive handler is called directly here with no controller open, so the image lookup
        // that open_port would attach is attached by hand.
        CanOpenDriverAttachGetCanOpenImageCallBack(GetCanOpenImage);
        MscanBufferImage bi;
        for (int i = 0; i < 49; ++i) {
            CanFrame g = frame(0x181, {uint8_t(i)});
            can_frame_to_image(g, &bi);
            EXPECT_EQ(CanOpenHandlerRx(0, &bi), 0);
        }
        // The fill level comes from the difference of the two indexes, so equal indexes have to
        // mean empty and one of the 50 slots stays free. The 50th frame is refused and counted as
        // overflow, yet RxFrameCount still includes it.
        EXPECT_EQ(FifoGetCount(&img.FifoParamsRx), 49);
        EXPECT_EQ(CanOpenHandlerRx(0, &bi), -1);
        EXPECT_EQ(img.RxOverFlowCounter, 1);
        EXPECT_EQ(img.RxFrameCount, 50);
        // Wrap: read 30, write 20 more: write index 19, read index 30.
        for (int i = 0; i < 30; ++i) EXPECT_EQ(FifoRead(&img.FifoParamsRx, &f), 0);
        // The frames carried their number from 0, so the thirtieth one read is number 29: the
        // oldest leaves first.
        EXPECT_EQ(f.Data[0], 29);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(FifoWrite(&img.FifoParamsRx, &f), 0);
        EXPECT_LT(img.FifoParamsRx.WriteIndex, img.FifoParamsRx.ReadIndex);
        // 49 writes plus 20 more put the write index at 69 - 50 = 19, behind the read index 30.
        // The difference of -11 needs the 50 slots added back, giving 39, the same as 49 - 30 +
        // 20.
        EXPECT_EQ(FifoGetCount(&img.FifoParamsRx), 19 - 30 + 50);
        return 0;
    });
}

TEST(CanOpenLookup, DictionaryAndCobIdTable) {
    PortStore s;
    CanOpenImage img;
    cotest::build_port(img, s, 0, 5);
    const OdEntry* od = img.Od;
    const uint16_t rows = img.OdRows;
    struct Row {
        uint16_t index;
        bool found;
    } rows_[] = {{0x0020, false}, {0x0022, true}, {0x1000, true}, {0x1003, false},
                 {0x1017, true},  {0x1019, false}, {0x1404, true}, {0x1500, false},
                 {0x0001, false}, {0xFFFE, false}};
    for (const Row& r : rows_) {
        SCOPED_TRACE(r.index);
        // The result is a row position, with 0 standing for not found, so position 0 cannot be
        // told from a miss.
        const uint16_t p = GetIndex2OdEntry(od, r.index, rows);
        EXPECT_EQ(p != 0, r.found);
        if (r.found) {
            EXPECT_EQ(od[p].Index, r.index);
        }
        // 0x0020 is left out because the 0 it gives above does not settle whether the entry
        // exists.
        if (r.index != 0x0020) {
            EXPECT_EQ(DoesOdEntryExist(od, r.index, rows), r.found ? 1 : 0);
        }
    }
    EXPECT_EQ(GetOdEntryTypeByOdIndex(od, 0x1017, rows), kOdU16);
    // A miss has two forms: an index absent from between the rows gives 0xFF, while one below the
    // first row, or a table of zero rows, gives 0.
    EXPECT_EQ(GetOdEntryTypeByOdIndex(od, 0x1003, rows), 0xFF);
    EXPECT_EQ(GetOdEntryTypeByOdIndex(od, 0x0001, rows), 0);   // below the first row
    EXPECT_EQ(GetOdEntryTypeByOdIndex(od, 0x1017, 0), 0);
    EXPECT_EQ(GetOdEntryAttributeByOdIndex(od, 0x1005, rows), kOdRw);
    EXPECT_EQ(GetOdEntryObjectNameByOdIndex(od, 0x1018, rows), kOdRecord);
    EXPECT_EQ(GetOdEntryObjectByOdIndex(od, 0x1017, rows), &s.heartbeat_ms);
    EXPECT_EQ(GetOdEntryObjectByOdIndex(od, 0x1003, rows), nullptr);

    // Several rows share one COB-id: the scan visits each in turn.
    IdTableEntry t[] = {{0x181, 7, 1}, {0x582, 9, 0}, {0x181, 8, 1}, {0x181, 3, 0},
                        {0xFFFFFFFF, 0xFF, 0xFF}};
    // Both the COB-id and the third column must match, so asking for 2 finds nothing although
    // 0x181 is there three times.
    EXPECT_EQ(GetIndexFromPdoIdTable(t, 0x181, 1, 4), 7);
    EXPECT_EQ(GetIndexFromPdoIdTable(t, 0x181, 2, 4), kIdNotFound);
    uint16_t start = 0;
    // The call moves start to the row after its match, which lets the next call go on from there.
    // The first match is row 0, so start becomes 1; the second is row 2 with index 8; row 3 has 0
    // in its third column and ends the search.
    EXPECT_EQ(GetSameIndexFromPdoIdTable(&start, t, 0x181, 1, 4), 7);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(GetSameIndexFromPdoIdTable(&start, t, 0x181, 1, 4), 8);
    EXPECT_EQ(GetSameIndexFromPdoIdTable(&start, t, 0x181, 1, 4), kIdNotFound);
}

TEST(CanOpenLookup, PortWithoutImageIsRefusedEverywhere) {
    run_cpu([](int) {
        setup();
        EXPECT_EQ(GetCanOpenImage(3), nullptr);
        MscanBufferImage bi{};
        EXPECT_EQ(CanOpenHandlerRx(3, &bi), -1);
        EXPECT_EQ(CanOpenHandlerTxPush(3, &bi), -1);
        EXPECT_EQ(CanOpenHandlerTxPop(3, &bi), 0);
        CanOpenHandlerError(3, 0x3C);
        // A SYNC is used because a driver that mistook the port would loop it back, and the
        // receive FIFO checked below would then hold a frame.
        CanFrame f = frame(0x080, {});
        CanOpenDriverTxRequest(3, &f);
        CanOpenDriverTxRequest(17, &f);
        EXPECT_EQ(g_img[0].Errors + g_img[1].Errors, 0);
        EXPECT_EQ(FifoGetCount(&g_img[0].FifoParamsRx), 0);
        return 0;
    });
}

// ---- the driver ----

TEST(CanOpenDriver, BitTimingFollowsTheBaudRate) {
    // The low six bits of btr0 are the prescaler less one: 48, 24, 12 and 6 for 125, 250, 500 and
    // 1000, halving as the rate doubles. 800 ends up with the same setting as 1000.
    struct Row {
        uint16_t baud;
        uint8_t btr0;
    } rows[] = {{125, 0xAF}, {250, 0x97}, {500, 0x8B}, {1000, 0x85}, {800, 0x85}};
    // Statics carry the rate into the program and the register values out of it, since the lambda
    // captures nothing.
    static uint16_t s_baud;
    static uint8_t s_btr0, s_btr1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.baud);
        s_baud = r.baud;
        run_cpu([](int) {
            setup(s_baud);
            EXPECT_EQ(open_port(g_img[0]), 0);
            s_btr0 = CANControllerMemory[0].btr0;
            s_btr1 = CANControllerMemory[0].btr1;
            EXPECT_EQ(CANControllerMemory[0].register_base, 0xF0000900u);
            return 0;
        });
        EXPECT_EQ(s_btr0, r.btr0);
        EXPECT_EQ(s_btr1, 0x4F);
    }
}

TEST(CanOpenDriver, OpenTwiceFailsCloseOfAClosedControllerFailsButClearsTheErrors) {
    run_cpu([](int) {
        setup();
        CanOpenImage& img = g_img[0];
        EXPECT_EQ(open_port(img), 0);
        EXPECT_EQ(CANControllerMemory[0].open_state, 1);
        EXPECT_EQ(CanOpenDriverOpen(&img), -1);
        EXPECT_EQ(CanOpenDriverClose(&img), 0);
        EXPECT_EQ(CANControllerMemory[0].open_state, 0);
        // Set by hand so that the refused close can be seen to clear them: the -1 concerns the
        // controller, not the image's error fields.
        img.Errors = 4;
        img.BusOff = 1;
        EXPECT_EQ(CanOpenDriverClose(&img), -1);
        EXPECT_EQ(img.Errors, 0);
        EXPECT_EQ(img.BusOff, 0);
        // Another CPU's controller cannot be opened here.
        CanOpenImage other = img;
        // Copying an image that is valid here and changing just the controller number leaves
        // ownership as the reason for the refusal; CPU A has controllers 0 and 1.
        other.ControllerId = 4;
        EXPECT_EQ(CanOpenDriverOpen(&other), -1);
        return 0;
    });
}

TEST(CanOpenDriver, SyncLoopsBackOnceAndLeavesTheReceivedCountAlone) {
    run_cpu([](int) {
        setup();
        CanOpenImage& img = g_img[0];
        open_port(img);
        // Frames on the bus are counted from this value, so whatever was sent before does not
        // matter.
        const uint32_t before = can_sim_frame_count(sim_hw(), 0);
        CanFrame f = frame(0x080, {});
        CanOpenDriverTxRequest(0, &f);
        // The copy is in the receive FIFO as soon as the request returns, without waiting for an
        // interrupt. It does not pass through CanOpenHandlerRx, so RxFrameCount stays 0.
        EXPECT_EQ(FifoGetCount(&img.FifoParamsRx), 1);
        EXPECT_EQ(img.RxFrameCount, 0);
        CanFrame got{};
        EXPECT_EQ(FifoRead(&img.FifoParamsRx, &got), 0);
        EXPECT_EQ(can_cob_of(got.Id), 0x080u);
        EXPECT_EQ(got.Length, 0);
        // On the bus as a CiA 301 SYNC: identifier 0x080, no data.
        HwCanFrame w{};
        EXPECT_EQ(can_sim_frame_count(sim_hw(), 0), before + 1);
        EXPECT_TRUE(can_sim_frame(sim_hw(), 0, before, &w));
        EXPECT_EQ(w.id_word, 0x080u << 21);
        EXPECT_EQ(w.length, 0);
        // A plain frame counts as transmitted and is not looped back.
        CanFrame p = frame(0x181, {1, 2, 3});
        CanOpenDriverTxRequest(0, &p);
        EXPECT_EQ(FifoGetCount(&img.FifoParamsRx), 0);
        // The SYNC added no bytes, so the count is that of the plain frame alone.
        EXPECT_EQ(img.NumBytes, 3);
        // Not the VME master: nothing at all.
        VmeMasterController = 0;
        CanOpenDriverTxRequest(0, &f);
        // Restored before the checks because the flag is global and with 0 the driver drops every
        // request. The total of two frames is the SYNC and the plain one.
        VmeMasterController = 1;
        EXPECT_EQ(FifoGetCount(&img.FifoParamsRx), 0);
        EXPECT_EQ(can_sim_frame_count(sim_hw(), 0), before + 2);
        return 0;
    });
}

TEST(CanOpenDriver, PopHandsOutPriorities1To250ThenWaitsForAnEmptyTransmitter) {
    run_cpu([](int) {
        // The 260 frames that have to wait need a transmit FIFO of more than 260 slots; the
        // default of 11 would overflow.
        setup(125, 300);
        CanOpenImage& img = g_img[0];
        open_port(img);
        can_sim_set_hold(sim_hw(), 0, true);
        // Three requests fill the hardware buffers; the rest go to the transmit FIFO.
        for (int i = 0; i < 3 + 260; ++i) {
            CanFrame f = frame(0x181, {uint8_t(i)});
            CanOpenDriverTxRequest(0, &f);
        }
        EXPECT_EQ(FifoGetCount(&img.FifoParamsTx), 260);
        // The register at offset 12 has one bit per transmit buffer, set while that buffer is
        // empty: 0 means all three are taken, and 7 after the release means all are free.
        EXPECT_EQ(KZIO_mscanRdUint8(0xF0000900 + 12), 0);
        MscanBufferImage out;
        // With interrupts locked the transmit interrupt cannot pop frames between the calls, so
        // the priorities are seen without a gap.
        int key = intLock();
        for (int i = 1; i <= 250; ++i) {
            if (CanOpenHandlerTxPop(0, &out) != 1) {
                ADD_FAILURE() << "no message at pop " << i;
                break;
            }
            // Byte 25 is the local priority, and the controller sends its lowest number first.
            // Numbers that rise with each pop keep the frames in the order they were queued.
            EXPECT_EQ(out.b[25], i);
        }
        // Ten frames are still waiting, but the numbers are used up. Starting again at 1 while a
        // higher number sits in a buffer would let the new frame overtake the old one, so the pop
        // gives nothing until the transmitter is empty.
        EXPECT_EQ(CanOpenHandlerTxPop(0, &out), 0);
        intUnlock(key);
        can_sim_set_hold(sim_hw(), 0, false);
        EXPECT_EQ(KZIO_mscanRdUint8(0xF0000900 + 12), 7);
        key = intLock();
        EXPECT_EQ(CanOpenHandlerTxPop(0, &out), 1);
        EXPECT_EQ(out.b[25], 1);
        intUnlock(key);
        return 0;
    });
}

TEST(CanOpenDriver, SyncOnDeckWaitsForAnEmptyTransmitterAnd0x200CarriesItsStampPlus408) {
    run_cpu([](int) {
        setup(125, 11);
        CanOpenImage& img = g_img[0];
        open_port(img);
        can_sim_set_hold(sim_hw(), 0, true);
        // Three plain frames occupy the three hardware buffers, which forces the SYNC and the
        // 0x200 frame after them to wait in the FIFO in that order.
        for (int i = 0; i < 3; ++i) {
            CanFrame f = frame(0x181, {uint8_t(i)});
            CanOpenDriverTxRequest(0, &f);
        }
        CanFrame sync = frame(0x080, {});
        CanOpenDriverTxRequest(0, &sync);            // buffers busy: into the FIFO
        CanFrame t = frame(0x200, {0xAA, 0xBB, 0xCC, 0xDD, 5});
        CanOpenDriverTxRequest(0, &t);
        MscanBufferImage out;
        int key = intLock();
        EXPECT_EQ(CanOpenHandlerTxPop(0, &out), 0);   // SYNC held on deck
        EXPECT_EQ(MsgOnDeck[0], 1);
        intUnlock(key);
        taskDelay(3);                                 // the stamp clock moves on
        can_sim_set_hold(sim_hw(), 0, false);
        key = intLock();
        EXPECT_EQ(CanOpenHandlerTxPop(0, &out), 1);
        EXPECT_EQ(out.b[0], 0x10);
        // The stamp is in microseconds cut to 16 bits: 1,000,000 ns / 500 = 2000, shifted right
        // once gives 1000. Time has moved on since the request, so a match shows the stamp was
        // taken at the pop that hands the SYNC out.
        EXPECT_EQ(img.SyncTimeStamp, static_cast<uint16_t>((sim_now_ns() / 500) >> 1));
        EXPECT_EQ(CanOpenHandlerTxPop(0, &out), 1);
        // Data bytes 0 and 1 sit at offsets 8 and 9, 2 and 3 at 12 and 13, and 4 at 16. The stamp
        // replaces AA BB, low byte first, zeros replace CC DD, and the 5 stays. The sum wraps at
        // 16 bits, so a stamp of 65400 would be carried as 272.
        const uint16_t carried = static_cast<uint16_t>(out.b[8] | (out.b[9] << 8));
        EXPECT_EQ(carried, static_cast<uint16_t>(img.SyncTimeStamp + 408));
        EXPECT_EQ(out.b[12], 0);
        EXPECT_EQ(out.b[13], 0);
        EXPECT_EQ(out.b[16], 5);
        intUnlock(key);
        return 0;
    });
}

TEST(CanOpenDriver, InterruptMovesFramesBothWaysAndErrorStatesReachTheImage) {
    run_cpu([](int) {
        setup(125, 11);
        CanOpenImage& img = g_img[0];
        open_port(img);
        HwImage& hw = sim_hw();
        // Frames queued in the transmit FIFO while the bus was held leave once it frees,
        // through the pop handler that the transmit interrupt calls.
        can_sim_set_hold(hw, 0, true);
        const uint32_t before = can_sim_frame_count(hw, 0);
        for (int i = 0; i < 6; ++i) {
            CanFrame f = frame(0x181, {uint8_t(i)});
            CanOpenDriverTxRequest(0, &f);
        }
        can_sim_set_hold(hw, 0, false);
        // Gives the bus and the transmit interrupt time to run: three frames leave from the
        // hardware buffers and three more have to be fetched from the FIFO.
        taskDelay(2);
        EXPECT_EQ(can_sim_frame_count(hw, 0), before + 6);
        for (uint32_t i = 0; i < 6; ++i) {
            HwCanFrame w{};
            can_sim_frame(hw, 0, before + i, &w);
            EXPECT_EQ(w.data[0], i) << "frames leave in the order they were requested";
        }
        EXPECT_EQ(FifoGetCount(&img.FifoParamsTx), 0);

        // Bus-off reported by the controller's error interrupt.
        can_sim_set_error_state(hw, 0, 3, 3);
        taskDelay(2);
        EXPECT_EQ(img.BusOff, 1);
        EXPECT_EQ(img.Errors, 1);
        // BusOff and Errors were set by the interrupt; the two status fields are checked only
        // after this call, which brings them up to date from the controller.
        CanOpenDriverUpdateFlags(&img);
        EXPECT_EQ(img.RxStatusFlags, 3);
        EXPECT_EQ(img.TxStatusFlags, 3);
        // Different values for the two directions, so that receive and transmit status cannot be
        // swapped unnoticed. The change of state raises Errors to 2.
        can_sim_set_error_state(hw, 0, 1, 2);   // warning / passive
        taskDelay(2);
        CanOpenDriverUpdateFlags(&img);
        EXPECT_EQ(img.RxStatusFlags, 1);
        EXPECT_EQ(img.TxStatusFlags, 2);
        EXPECT_EQ(img.Errors, 2);

        // Lost frames: the controller's switch drops two.
        can_sim_lose_frames(hw, 0, 2);
        const uint8_t d[2] = {1, 2};
        // Three frames go in and the first two are dropped, so one is left in the FIFO and the
        // loss shows only in the controller's own counter.
        for (int i = 0; i < 3; ++i) can_sim_inject_cob(hw, 0, 0x181, d, 2);
        taskDelay(2);
        EXPECT_EQ(FifoGetCount(&img.FifoParamsRx), 1);
        EXPECT_EQ(can_sim_controller(hw, 0).frames_lost, 2u);
        return 0;
    });
}

TEST(CanOpenDriver, InjectedFrameReachesEveryOpenControllerOfItsBusAndNoOther) {
    run_cpu([](int) {
        setup();
        HwImage& hw = sim_hw();
        can_sim_attach(hw, 1, 0);          // controller B on bus 0 beside A
        open_port(g_img[0]);
        open_port(g_img[1]);
        const uint8_t d[5] = {9, 8, 7, 6, 5};
        // The result is the number of controllers that accepted the frame: A and B share bus 0
        // here, so 2.
        EXPECT_EQ(can_sim_inject_cob(hw, 0, 0x285, d, 5), 2);
        EXPECT_EQ(can_sim_inject_cob(hw, 1, 0x286, d, 5), 0);   // nobody on bus 1 is open
        // An extended frame (identifier extension bit) does not pass the filter.
        EXPECT_EQ(can_sim_inject(hw, 0, (0x285u << 21) | 0x00080000u, d, 5), 0);
        taskDelay(2);
        for (CanOpenImage* img : {&g_img[0], &g_img[1]}) {
            EXPECT_EQ(FifoGetCount(&img->FifoParamsRx), 1);
            EXPECT_EQ(img->NumIrq, 1);
            EXPECT_EQ(img->NumIrqe, 0);
            EXPECT_EQ(img->NumBytes, 5);
            EXPECT_EQ(img->RxFrameCount, 1);
            CanFrame got{};
            // Reading the frame out empties both FIFOs, which the counts at the end of the test
            // rely on.
            FifoRead(&img->FifoParamsRx, &got);
            EXPECT_EQ(can_cob_of(got.Id), 0x285u);
            EXPECT_EQ(got.Length, 5);
            EXPECT_EQ(got.Data[4], 5);
        }
        // Detached: B no longer hears bus 0.
        can_sim_attach(hw, 1, -1);
        EXPECT_EQ(can_sim_inject_cob(hw, 0, 0x285, d, 5), 1);
        // A frame one controller sends reaches the other, not itself.
        can_sim_attach(hw, 1, 0);
        CanFrame f = frame(0x181, {4});
        CanOpenDriverTxRequest(0, &f);
        taskDelay(2);
        // B was detached during the second injection, so its single frame must be the one A sent.
        // A also holds one, taken from that injection.
        EXPECT_EQ(FifoGetCount(&g_img[1].FifoParamsRx), 1);
        EXPECT_EQ(FifoGetCount(&g_img[0].FifoParamsRx), 1);   // only the injected one
        return 0;
    });
}

TEST(CanOpenDriver, ImageDumpPrintsTheImage) {
    static std::string s_out;
    run_cpu([](int) {
        setup();
        open_port(g_img[0]);
        g_img[0].NmtState = 127;
        // Capturing starts after the port is open, so only the two dumps land in the text that is
        // compared as a whole.
        testing::internal::CaptureStdout();
        CanOpenImageDump(0);
        // No image is registered under 4, so this call adds just the closing line of the expected
        // text.
        CanOpenImageDump(4);
        s_out = testing::internal::GetCapturedStdout();
        return 0;
    });
    EXPECT_EQ(s_out,
              "ImageIdx - 0\n"
              "CanOpenImage->RemotePort - 0\n"
              "CanOpenImage->Open - 1\n"
              "CanOpenImage->ControllerId - 0\n"
              "CanOpenImage->BaudRate - 125\n"
              "CanOpenImage->NmtState - 127\n"
              "CanOpenImage->Errors - 0\n"
              "CanOpenImage->BusOff - 0\n"
              "CanOpenImage->NumIrq - 0\n"
              "CanOpenImage->NumIrqe - 0\n"
              "CanOpenImage->NumBytes - 0\n"
              "CanOpenImage->RxOverFlowCounter - 0\n"
              "CanOpenImage->TxOverFlowCounter - 0\n"
              "CanOpenImage->RxStatusFlags - 0\n"
              "CanOpenImage->TxStatusFlags - 0\n"
              "CanOpenImage->FifoParamsRx Count - 0\n"
              "CanOpenImage->FifoParamsTx Count - 0\n"
              "ControllerId not found\n");
}

}  // namespace
