// One CANopen port on one CPU (SimLocalCpu, CPU A, port 0 on bus 0) with a simulated node or a
// raw peer on the bus. Frames on the bus are checked against hand-written CiA 301 vectors.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/platform/can_node.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "tests/comms/canopen_fixture.h"

namespace {

using cotest::PortStore;

// Node id of the port in most cases below. COB-ids written out by hand in the vectors depend on
// it: the SDO server row expects E5 05, which is 0x580 + 0x65 = 0x5E5, so a new id means new table
// bytes.
constexpr uint8_t kOwn = 101;   // 0x65
CanOpenImage g_img[1];
// The programs given to run_cpu capture nothing, so the port image, its backing store and the node
// id live at file scope. setup() refreshes them for each case.
PortStore g_s;
// Read by setup() through build_port. A case that changes it puts kOwn back before it ends, since
// the next case to call setup() would otherwise build its port with the wrong id.
uint8_t g_node = kOwn;

// Copies the event, so the checks can read it after the pass. PDO numbers start at 1: PDO 7 marks
// Entries[6]. The null and range tests keep an event without a receive buffer from writing outside
// the array.
void on_event(CanOpenEvent* ev, RxPdoBufferArray* bufs, int32_t pdo, uint8_t*) {
    g_s.events.push_back(*ev);
    if (bufs != nullptr && pdo >= 1 && pdo <= bufs->Count) bufs->Entries[pdo - 1].Received = 1;
}

// Builds and initialises the port but leaves it closed, so a case can still edit g_s (heartbeat
// time, transmission types, COB-ids) before it calls CanOpenOpen. Call it inside a run_cpu
// program.
void setup() {
    g_s.events.clear();
    cotest::build_port(g_img[0], g_s, 0, g_node);
    g_img[0].EventCallback = on_event;
    CanOpenInit(g_img, 1);
    // The controller parameters are global too and would carry over from the previous case; they
    // are cleared before MSCANInit receives them.
    for (auto& p : CANControllerMemory) p = MscanControllerParams{};
    MSCANInit(6, CANControllerMemory);
    MSCANAConnect(MSCANAInterrupt);
    can_node_clear(sim_hw());
}

// Lets the receive interrupt run, then one receive pass as the rate-group task makes it.
void pump() {
    // The order matters: the delay lets frames reach the receive FIFO, the latch then fixes how
    // many the pass may take, and CanOpen handles that many. A latch taken before the delay would
    // miss the frames just sent.
    taskDelay(1);
    CanOpenLatchRxMsgCount(0);
    CanOpen(0);
}

// Returns the frames logged on bus 0 from sequence number `from` up to now. Take `from` with
// bus_seq() before the action under test. The log holds injected frames as well as those the port
// sends, so expected counts must include both.
std::vector<HwCanFrame> frames_since(uint32_t from) {
    std::vector<HwCanFrame> v;
    const uint32_t to = can_sim_frame_count(sim_hw(), 0);
    for (uint32_t i = from; i < to; ++i) {
        HwCanFrame f{};
        if (can_sim_frame(sim_hw(), 0, i, &f)) v.push_back(f);
    }
    return v;
}
uint32_t bus_seq() { return can_sim_frame_count(sim_hw(), 0); }

void inject(uint16_t c, std::vector<uint8_t> d) {
    can_sim_inject_cob(sim_hw(), 0, c, d.data(), static_cast<int>(d.size()));
}

// Each call runs its program on a fresh simulated CPU 0.
int run_cpu(CpuProgram p) {
    SimLocalCpu cpu(0);
    return cpu.run(p);
}

// ---- open, NMT, heartbeat ----

TEST(CanOpenPort, OpenNeedsANodeIdAndAnnouncesItselfWithOneBootUp) {
    run_cpu([](int) {
        // With node id 255 the open is refused, and a receive pass on the closed port fails as
        // well.
        g_node = 255;
        setup();
        EXPECT_EQ(CanOpenOpen(0), -1);
        EXPECT_EQ(CanOpenOpen(3), -1);     // no image
        EXPECT_EQ(CanOpen(0), -1);         // not open
        // 127 is both the node id here and the NMT code for pre-operational, so the NmtState check
        // below is about the state, not the id. The boot-up COB-id is 0x700 + 127 = 0x77F, held in
        // the top 11 bits of the id word.
        g_node = 127;
        setup();
        const uint32_t seq = bus_seq();
        EXPECT_EQ(CanOpenOpen(0), 0);
        EXPECT_EQ(g_img[0].NmtState, 127);
        const auto f = frames_since(seq);
        EXPECT_EQ(f.size(), 1u);
        // ASSERT_ macros return void and cannot be used in a program that returns int, so an
        // EXPECT on the size is followed by a guard before the first frame is read.
        if (!f.empty()) {
            EXPECT_EQ(f[0].id_word, 0x77Fu << 21);
            EXPECT_EQ(f[0].length, 1);
            EXPECT_EQ(f[0].data[0], 0);
        }
        EXPECT_EQ(g_img[0].SdoServerPos, cotest::pos_of(g_s, 0x1200));
        EXPECT_EQ(g_img[0].RxMapPos, 0);
        EXPECT_EQ(CanOpenClose(0), 0);
        // Closing is not idempotent: the second call reports an error because the port is no
        // longer open.
        EXPECT_EQ(CanOpenClose(0), -1);
        EXPECT_EQ(g_img[0].Open, 0);
        g_node = kOwn;
        return 0;
    });
}

TEST(CanOpenPort, NmtCommandsFromThePeerFollowTheStateTable) {
    struct Row {
        uint8_t from, cmd, target, to;
    };
    // States are 127 pre-operational, 5 operational, 4 stopped and 0 initialising. Target 0
    // addresses every node, kOwn this port, and 5 or 7 some other node, which must leave the state
    // alone. Command 0x81 takes the port to 0 from states 5 and 4, but from 127 it stays at 127.
    static const Row rows[] = {
        {127, 1, 5, 127},      {127, 1, 0, 5},        {127, 1, kOwn, 5},    {127, 2, kOwn, 4},
        {127, 0x80, 0, 127},   {127, 0x81, 0, 127},   {5, 1, 0, 5},         {5, 2, 0, 4},
        {5, 0x80, kOwn, 127},  {5, 0x81, 0, 0},       {5, 0x82, 0, 127},    {5, 0x80, 7, 5},
        {4, 1, 0, 5},          {4, 0x80, 0, 127},     {4, 0x81, 0, 0},      {4, 0x82, 0, 127},
        {4, 2, 0, 4},
    };
    run_cpu([](int) {
        setup();
        CanOpenOpen(0);
        for (const Row& r : rows) {
            // Forcing the state makes the rows independent, so a row that ends in 0 does not
            // affect the next one.
            g_img[0].NmtState = r.from;
            inject(0x000, {r.cmd, r.target});
            pump();
            EXPECT_EQ(g_img[0].NmtState, r.to) << "from " << int(r.from) << " cmd " << int(r.cmd)
                                               << " to node " << int(r.target);
        }
        return 0;
    });
}

TEST(CanOpenPort, StartAllStartsTheSenderTooAStartForAnotherNodeDoesNot) {
    run_cpu([](int) {
        setup();
        const int node = can_node_add(sim_hw(), 0, 5);
        CanOpenOpen(0);
        uint32_t seq = bus_seq();
        // The start names node 5, so the frame is {1, 5} on COB-id 0. The node obeys it while the
        // port, which sees its own frame too, stays pre-operational.
        CanOpenNodeGoOperational(0, 5);
        pump();
        EXPECT_EQ(g_img[0].NmtState, 127);
        EXPECT_EQ(can_node_state(sim_hw(), node).nmt_state, 5);
        auto f = frames_since(seq);
        EXPECT_EQ(f.size(), 1u);
        if (!f.empty()) {
            EXPECT_EQ(can_cob_of(f[0].id_word), 0u);
            EXPECT_EQ(f[0].length, 2);
            EXPECT_EQ(f[0].data[0], 1);
            EXPECT_EQ(f[0].data[1], 5);
        }
        CanOpenNodeGoPreOperational(0, 5);
        pump();
        EXPECT_EQ(can_node_state(sim_hw(), node).nmt_state, 127);
        // This start goes to all nodes, the sender included, so after the pass both the port and
        // node 5 are operational.
        CanOpenGoOperational(0);
        pump();
        EXPECT_EQ(g_img[0].NmtState, 5);
        EXPECT_EQ(can_node_state(sim_hw(), node).nmt_state, 5);
        // Loop-back frames are not counted as received from the bus.
        EXPECT_EQ(g_img[0].RxFrameCount, 0);
        return 0;
    });
}

TEST(CanOpenPort, HeartbeatRunsInWholePasses) {
    struct Row {
        uint16_t hb_ms;
        std::vector<int> passes;   // passes (1-based) that send one
    };
    // The expected passes fit a pass of 80 ms with the time rounded up to whole passes: 200 ms
    // gives 3 passes, 80 ms gives 1, and 81 ms already gives 2. A time of 0 turns the heartbeat
    // off.
    static const Row rows[] = {{0, {}}, {200, {3, 6, 9}}, {80, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                               {81, {2, 4, 6, 8}}};
    for (const Row& r : rows) {
        // The program cannot capture the loop variable, so the row is passed through a static
        // pointer, set anew on each turn.
        static const Row* s_row;
        s_row = &r;
        SCOPED_TRACE(r.hb_ms);
        run_cpu([](int) {
            setup();
            g_s.heartbeat_ms = s_row->hb_ms;
            CanOpenOpen(0);
            std::vector<int> sent;
            for (int pass = 1; pass <= 9; ++pass) {
                // Taken anew in each pass, so a frame is credited to the pass that sent it and the
                // boot-up from CanOpenOpen is left out. Two heartbeats in one pass would show up
                // as a repeated number in `sent`.
                const uint32_t seq = bus_seq();
                CanOpenProcessTimers(0);
                for (const HwCanFrame& f : frames_since(seq)) {
                    EXPECT_EQ(can_cob_of(f.id_word), 0x700u + kOwn);
                    EXPECT_EQ(f.length, 1);
                    EXPECT_EQ(f.data[0], 127);
                    sent.push_back(pass);
                }
            }
            EXPECT_EQ(sent, s_row->passes);
            return 0;
        });
    }
}

TEST(CanOpenPort, LatchedCountBoundsThePassAndErrorControlFramesAreCounted) {
    run_cpu([](int) {
        setup();
        CanOpenOpen(0);
        const int node = can_node_add(sim_hw(), 0, 3);
        CanOpenLatchRxMsgCount(0);            // nothing queued: latched 0
        EXPECT_EQ(g_img[0].LatchedRxCount, 0);
        const uint8_t hb = 5;
        // A heartbeat with state 5, followed by a boot-up with state 0. Both raise FramesReceived,
        // but just the second raises BootUpsReceived. Counters are indexed by node id minus 1, so
        // node 3 uses err[2].
        can_node_send(sim_hw(), node, 0x703, &hb, 1);
        can_node_boot(sim_hw(), node);        // boot-up {0x703, 0}
        taskDelay(1);
        // The latch was taken while the FIFO was empty, so both frames stay queued. The pass then
        // puts the limit back to 50, and the next latch replaces that with the 2 frames waiting.
        CanOpen(0);                           // takes none
        EXPECT_EQ(FifoGetCount(&g_img[0].FifoParamsRx), 2);
        EXPECT_EQ(g_img[0].LatchedRxCount, 50);
        EXPECT_EQ(g_s.err[2].FramesReceived, 0);
        CanOpenLatchRxMsgCount(0);
        CanOpen(0);
        EXPECT_EQ(g_s.err[2].FramesReceived, 2);
        EXPECT_EQ(g_s.err[2].BootUpsReceived, 1);
        EXPECT_EQ(g_s.err[0].FramesReceived, 0);
        // The port's own COB-id 0x700 + own is never counted as a remote node's.
        return 0;
    });
}

// ---- SDO server ----

struct SdoRow {
    const char* what;
    // NMT state forced on the port before the request, because PDO parameters can be written in
    // pre-operational but not in operational.
    uint8_t state;
    // Eight bytes in SDO layout: command, index low byte, index high byte, subindex, then four
    // data bytes, low byte first. In an abort (0x80) the data is the code: 11 00 09 06 reads as
    // 0x06090011.
    std::vector<uint8_t> request;
    std::vector<uint8_t> response;
};

TEST(CanOpenSdo, ServerAnswersEveryRequestWithOneFrame) {
    // The rows share one open port and their order matters. "PDO COB-id upload" reads what "same
    // with bit 31" wrote, and "U32 read back" reads the row before it. A COB-id for a PDO in use
    // is refused with 0x08000022, while the same id with bit 31 set, meaning not valid, is
    // accepted.
    static const std::vector<SdoRow> rows = {
        {"heartbeat time", 127, {0x40, 0x17, 0x10, 0, 0, 0, 0, 0}, {0x4B, 0x17, 0x10, 0, 0x34, 0x12, 0, 0}},
        {"heartbeat sub 1", 127, {0x40, 0x17, 0x10, 1, 0, 0, 0, 0}, {0x80, 0x17, 0x10, 1, 0x11, 0x00, 0x09, 0x06}},
        {"write read-only 0x2B", 127, {0x2B, 0x17, 0x10, 0, 1, 0, 0, 0}, {0x80, 0x17, 0x10, 0, 0x02, 0x00, 0x01, 0x06}},
        {"write read-only 0x23", 127, {0x23, 0x17, 0x10, 0, 1, 0, 0, 0}, {0x80, 0x17, 0x10, 0, 0x02, 0x00, 0x01, 0x06}},
        {"rx PDO sub 2 as 2 bytes", 127, {0x2B, 0x0C, 0x14, 2, 1, 0, 0, 0}, {0x80, 0x0C, 0x14, 2, 0x10, 0x00, 0x07, 0x06}},
        {"type definition 0x0020", 127, {0x40, 0x20, 0x00, 0, 0, 0, 0, 0}, {0x80, 0x20, 0x00, 0, 0x00, 0x00, 0x02, 0x06}},
        {"type definition 0x0022", 127, {0x40, 0x22, 0x00, 0, 0, 0, 0, 0}, {0x80, 0x22, 0x00, 0, 0x00, 0x00, 0x02, 0x06}},
        {"type definition 0x0023", 127, {0x40, 0x23, 0x00, 0, 0, 0, 0, 0}, {0x80, 0x23, 0x00, 0, 0x00, 0x00, 0x02, 0x06}},
        {"absent index", 127, {0x40, 0x03, 0x10, 0, 0, 0, 0, 0}, {0x80, 0x03, 0x10, 0, 0x00, 0x00, 0x02, 0x06}},
        {"valid tx PDO COB-id", 127, {0x23, 0x04, 0x18, 1, 0xB0, 0x01, 0, 0}, {0x80, 0x04, 0x18, 1, 0x22, 0x00, 0x00, 0x08}},
        {"same with bit 31", 127, {0x23, 0x04, 0x18, 1, 0xB0, 0x01, 0, 0x80}, {0x60, 0x04, 0x18, 1, 0, 0, 0, 0}},
        {"inhibit time", 127, {0x2B, 0x04, 0x18, 3, 0x10, 0x27, 0, 0}, {0x60, 0x04, 0x18, 3, 0, 0, 0, 0}},
        {"PDO sub 4", 127, {0x2F, 0x04, 0x18, 4, 1, 0, 0, 0}, {0x80, 0x04, 0x18, 4, 0x11, 0x00, 0x09, 0x06}},
        {"PDO sub 0", 127, {0x2F, 0x04, 0x18, 0, 1, 0, 0, 0}, {0x80, 0x04, 0x18, 0, 0x02, 0x00, 0x01, 0x06}},
        {"PDO written in operational", 5, {0x2B, 0x04, 0x18, 3, 1, 0, 0, 0x80}, {0x80, 0x04, 0x18, 3, 0x22, 0x00, 0x00, 0x08}},
        {"PDO COB-id upload", 5, {0x40, 0x04, 0x18, 1, 0, 0, 0, 0}, {0x43, 0x04, 0x18, 1, 0xB0, 0x01, 0, 0x80}},
        {"PDO type upload", 5, {0x40, 0x04, 0x18, 2, 0, 0, 0, 0}, {0x4F, 0x04, 0x18, 2, 254, 0, 0, 0}},
        {"command 0x60", 127, {0x60, 0x17, 0x10, 0, 0, 0, 0, 0}, {0x80, 0x17, 0x10, 0, 0x01, 0x00, 0x04, 0x05}},
        {"command 0x80", 127, {0x80, 0x17, 0x10, 0, 0, 0, 0, 0}, {0x80, 0x17, 0x10, 0, 0x01, 0x00, 0x04, 0x05}},
        {"identity vendor", 127, {0x40, 0x18, 0x10, 1, 0, 0, 0, 0}, {0x43, 0x18, 0x10, 1, 0xCD, 0xAB, 0, 0}},
        {"identity sub 5", 127, {0x40, 0x18, 0x10, 5, 0, 0, 0, 0}, {0x80, 0x18, 0x10, 5, 0x11, 0x00, 0x09, 0x06}},
        {"identity write", 127, {0x23, 0x18, 0x10, 1, 0, 0, 0, 0}, {0x80, 0x18, 0x10, 1, 0x02, 0x00, 0x01, 0x06}},
        {"SDO server COB-id", 127, {0x40, 0x00, 0x12, 2, 0, 0, 0, 0}, {0x43, 0x00, 0x12, 2, 0xE5, 0x05, 0, 0}},
        {"SDO parameter write", 127, {0x2F, 0x00, 0x12, 3, 0, 0, 0, 0}, {0x80, 0x00, 0x12, 3, 0x02, 0x00, 0x01, 0x06}},
        {"U32 as one byte", 127, {0x2F, 0x05, 0x10, 0, 0x81, 0, 0, 0}, {0x80, 0x05, 0x10, 0, 0x13, 0x00, 0x07, 0x06}},
        {"U32 write", 127, {0x23, 0x05, 0x10, 0, 0x81, 0, 0, 0x40}, {0x60, 0x05, 0x10, 0, 0, 0, 0, 0}},
        {"U32 read back", 127, {0x40, 0x05, 0x10, 0, 0, 0, 0, 0}, {0x43, 0x05, 0x10, 0, 0x81, 0, 0, 0x40}},
        {"U8 read-only", 127, {0x2F, 0x01, 0x10, 0, 1, 0, 0, 0}, {0x80, 0x01, 0x10, 0, 0x02, 0x00, 0x01, 0x06}},
        {"U8 upload", 127, {0x40, 0x01, 0x10, 0, 0, 0, 0, 0}, {0x4F, 0x01, 0x10, 0, 0, 0, 0, 0}},
    };
    run_cpu([](int) {
        setup();
        g_s.heartbeat_ms = 0x1234;
        // The row that writes index 0x140C addresses this PDO, since 0x1400 + 12 = 0x140C. The
        // answer expected there is the length abort 0x06070010.
        g_s.rpdo[12].CobId |= 0x80000000u;   // receive PDO 13 not valid
        CanOpenOpen(0);
        for (const SdoRow& r : rows) {
            g_img[0].NmtState = r.state;
            const uint32_t seq = bus_seq();
            inject(0x600 + kOwn, r.request);
            pump();
            // The injected request is itself the frame at `seq`, so a count of 1 from `seq + 1`
            // means exactly one response.
            const auto f = frames_since(seq + 1);   // after the request itself
            EXPECT_EQ(f.size(), 1u) << r.what;
            if (f.empty()) continue;
            EXPECT_EQ(can_cob_of(f[0].id_word), 0x580u + kOwn) << r.what;
            EXPECT_EQ(f[0].length, 8) << r.what;
            EXPECT_EQ(std::vector<uint8_t>(f[0].data, f[0].data + 8), r.response) << r.what;
        }
        // The accepted writes must have reached the store: bytes 10 27 are 0x2710 = 10000. The
        // later write of 1 to the same subindex in operational was refused, so 10000 must still
        // stand.
        EXPECT_EQ(g_s.tpdo[4].CobId, 0x800001B0u);
        EXPECT_EQ(g_s.tpdo[4].InhibitTime, 10000);
        EXPECT_EQ(g_s.sync_cob, 0x40000081u);
        // Requests for another node's server are not this port's.
        const uint32_t seq = bus_seq();
        inject(0x600 + 5, {0x40, 0x17, 0x10, 0, 0, 0, 0, 0});
        pump();
        // The one frame is the injected request; a second would mean the port had answered for
        // node 5.
        EXPECT_EQ(frames_since(seq).size(), 1u);
        return 0;
    });
}

TEST(CanOpenSdo, ClientResponsesLandInTheirBufferAndRaiseItsCounter) {
    run_cpu([](int) {
        setup();
        CanOpenOpen(0);
        inject(0x582, {0x4B, 0x00, 0x20, 0, 0x34, 0x12, 0, 0});
        inject(0x582, {0x60, 0x00, 0x20, 1, 0, 0, 0, 0});
        inject(0x5F0, {0x60, 0, 0, 0, 0, 0, 0, 0});   // no client of this port
        pump();
        // Byte 0 of a client buffer counts responses and bytes 1 to 8 hold the latest frame. Both
        // responses arrive in one pass, so the count is 2 and the second frame has replaced the
        // first; buf[4] is its subindex, 1.
        EXPECT_EQ(g_s.client_buf[1][0], 2);
        EXPECT_EQ(g_s.client_buf[1][1], 0x60);
        EXPECT_EQ(g_s.client_buf[1][4], 1);
        EXPECT_EQ(g_s.client_buf[0][0], 0);
        return 0;
    });
}

TEST(CanOpenSdo, ChangeCobIdWorksOnlyInPreOperationalForTheOwnNode) {
    run_cpu([](int) {
        setup();
        CanOpenOpen(0);
        const uint32_t seq = bus_seq();
        // PDO numbers start at 1, so PDO 5 is tpdo[4]. The change goes through the port's own SDO
        // server, and its responses appear on the bus.
        CanOpenChangeCobId(0, kOwn, 5, 1, 0x2C0);
        EXPECT_EQ(g_s.tpdo[4].CobId, 0x2C0u);
        EXPECT_EQ(frames_since(seq).size(), 2u);   // the two SDO responses
        CanOpenChangeCobId(0, 3, 5, 1, 0x2C1);      // not the own node: nothing
        g_img[0].NmtState = 5;
        CanOpenChangeCobId(0, kOwn, 5, 1, 0x2C2);   // operational: refused
        EXPECT_EQ(g_s.tpdo[4].CobId, 0x2C0u);
        // The local access flag must be clear again after the refused change as well as after the
        // successful one.
        EXPECT_EQ(g_img[0].LocalSdoAccess, 0);
        return 0;
    });
}

// ---- PDOs ----

TEST(CanOpenPdo, DefaultCobIdsFollowTheNodeIdConfiguredOnesStay) {
    run_cpu([](int) {
        // With node id 5 the first four PDOs each way take their base plus the id, for example
        // 0x200 + 5 and 0x480 + 5. From the fifth PDO on, the configured COB-ids stay as they are.
        g_node = 5;
        setup();
        CanOpenOpen(0);
        EXPECT_EQ(g_s.rpdo[0].CobId, 0x205u);
        EXPECT_EQ(g_s.rpdo[3].CobId, 0x505u);
        EXPECT_EQ(g_s.tpdo[0].CobId, 0x185u);
        EXPECT_EQ(g_s.tpdo[3].CobId, 0x485u);
        EXPECT_EQ(g_s.rpdo[4].CobId, 0x195u);
        EXPECT_EQ(g_s.tpdo[4].CobId, 0x1A5u);
        g_node = kOwn;
        return 0;
    });
}

TEST(CanOpenPdo, ReceivePdosOnlyInOperationalAndOnlyAsynchronous) {
    run_cpu([](int) {
        setup();
        g_s.rpdo[5].TransmissionType = 1;           // receive PDO 6: synchronous
        CanOpenOpen(0);
        // The filler differs from zero, so any write to the buffer shows, even one that just
        // clears it.
        std::memset(g_s.rx_buf[6].Data, 0xEE, 8);
        inject(0x197, {1, 2});                      // receive PDO 7 in pre-operational
        pump();
        EXPECT_EQ(g_s.rx_buf[6].Received, 0);
        EXPECT_EQ(g_s.rx_buf[6].Data[0], 0xEE);
        g_img[0].NmtState = 5;
        // In operational, 0x197 belongs to PDO 7 and 0x196 to the synchronous PDO 6. Both frames
        // are taken in the same pass, but PDO 7 alone may store data and raise an event.
        inject(0x197, {1, 2});
        inject(0x196, {3, 3, 3});
        pump();
        EXPECT_EQ(g_s.rx_buf[6].Received, 1);
        // The frame carries 2 bytes, yet the other six must change from 0xEE to 0, so a short
        // frame leaves no old data behind.
        const uint8_t want[8] = {1, 2, 0, 0, 0, 0, 0, 0};   // all 8 bytes overwritten
        EXPECT_EQ(std::memcmp(g_s.rx_buf[6].Data, want, 8), 0);
        EXPECT_EQ(g_s.rx_buf[5].Received, 0);
        EXPECT_EQ(g_s.rx_buf[5].Data[0], 0);
        EXPECT_EQ(g_s.events.size(), 1u);
        if (!g_s.events.empty()) {
            EXPECT_EQ(g_s.events[0].Code, 3u);
            EXPECT_EQ(g_s.events[0].PdoNumber, 7u);
        }
        return 0;
    });
}

TEST(CanOpenPdo, TransmitOnDemandOnlyInOperationalAndType3OnEveryThirdSync) {
    run_cpu([](int) {
        setup();
        // Type 3 means one transmission for every third SYNC. The length for these comes from
        // tx_timers, whereas CanOpenSendPdoNow gets its length as an argument.
        g_s.tpdo[0].TransmissionType = 3;
        g_s.tx_timers[0].DataLength = 2;
        CanOpenOpen(0);
        const int node = can_node_add(sim_hw(), 0, 9);
        g_s.tx_buf[1][0] = 0x11;
        g_s.tx_buf[1][1] = 0x22;
        uint32_t seq = bus_seq();
        // A result of 0 does not prove that a frame went out: in pre-operational the call succeeds
        // and sends nothing. Port 4 has no image and gives -1.
        EXPECT_EQ(CanOpenSendPdoNow(0, 2, 2), 0);   // pre-operational: nothing
        EXPECT_EQ(frames_since(seq).size(), 0u);
        EXPECT_EQ(CanOpenSendPdoNow(4, 2, 2), -1);
        g_img[0].NmtState = 5;
        EXPECT_EQ(CanOpenSendPdoNow(0, 2, 2), 0);
        // `seq` still dates from before the pre-operational call, so the single frame covers all
        // three calls.
        auto f = frames_since(seq);
        EXPECT_EQ(f.size(), 1u);
        if (!f.empty()) {
            EXPECT_EQ(can_cob_of(f[0].id_word), 0x280u + kOwn);
            EXPECT_EQ(f[0].length, 2);
        }
        EXPECT_EQ(can_node_state(sim_hw(), node).last_pdo_cob, 0x280 + kOwn);
        EXPECT_EQ(can_node_state(sim_hw(), node).last_pdo[1], 0x22);

        g_s.tx_buf[0][0] = 0xA5;
        std::vector<int> sent;
        uint8_t buf[20] = {};
        for (int sync = 1; sync <= 9; ++sync) {
            seq = bus_seq();
            // The SYNC latches the count before its own loop-back lands: the next latch
            // takes it, as the rate-group task's next pass would.
            CanOpenSendNmtNow(0, 0x80, buf, 0);
            CanOpenLatchRxMsgCount(0);
            CanOpen(0);
            // The SYNC is in this list as well, so the frames are filtered by the COB-id of PDO 1
            // before the number is recorded.
            for (const HwCanFrame& g : frames_since(seq))
                if (can_cob_of(g.id_word) == 0x180u + kOwn) {
                    EXPECT_EQ(g.length, 2);
                    EXPECT_EQ(g.data[0], 0xA5);
                    sent.push_back(sync);
                }
        }
        EXPECT_EQ(sent, (std::vector<int>{3, 6, 9}));
        return 0;
    });
}

// ---- the simulated node ----

TEST(CanSimNode, ServesExpeditedAndSegmentedTransfersAndFallsSilent) {
    run_cpu([](int) {
        setup();
        CanOpenOpen(0);
        HwImage& hw = sim_hw();
        const int node = can_node_add(hw, 0, 2);
        can_node_set_u32(hw, node, 0x1000, 0, 0x12345678);
        const char name[] = "NODE-NAME-SEVENTEEN";   // 19 characters: 7 + 7 + 5
        can_node_set_object(hw, node, 0x1008, 0, name, 19, false);
        uint8_t req[20] = {};
        // Sends one SDO request to node 2 and runs a pass to collect the answer. The payload must
        // sit at the Data offset of a CanFrame, not at the start of the buffer, so it is placed
        // through a CanFrame copy. `bytes` must hold 8 values.
        auto sdo = [&](std::vector<uint8_t> bytes) {
            std::memcpy(req, bytes.data(), 8);
            CanFrame f{};
            std::memcpy(&f, req, sizeof f);
            std::memcpy(f.Data, bytes.data(), 8);
            std::memcpy(req, &f, sizeof f);
            CanOpenSendNmtNow(0, 0x602, req, 8);
            pump();
        };
        uint8_t* buf = g_s.client_buf[1];
        sdo({0x40, 0x00, 0x10, 0, 0, 0, 0, 0});
        EXPECT_EQ(buf[0], 1);
        EXPECT_EQ(buf[1], 0x43);
        // The counter in buf[0] shifts the frame by one, so its data bytes 4 to 7 are buf[5] to
        // buf[8]. The top byte is widened to unsigned before the shift to keep it out of the sign
        // bit of an int.
        EXPECT_EQ(buf[5] | (buf[6] << 8) | (buf[7] << 16) | (uint32_t(buf[8]) << 24), 0x12345678u);
        sdo({0x40, 0x08, 0x10, 0, 0, 0, 0, 0});
        // 0x41 announces a segmented upload with its size, since 19 bytes do not fit in the four
        // data bytes of an expedited answer.
        EXPECT_EQ(buf[1], 0x41);
        EXPECT_EQ(buf[5], 19);
        std::string got;
        for (int seg = 0; seg < 3; ++seg) {
            // The toggle bit 0x10 must alternate from 0, giving requests 0x60, 0x70, 0x60, and the
            // node echoes it. Bits 1 to 3 of the answer give the unused bytes: the last segment
            // has 2, so n = 7 - 2 = 5. Bit 0 marks that last segment.
            sdo({uint8_t(0x60 | (seg % 2 ? 0x10 : 0)), 0, 0, 0, 0, 0, 0, 0});
            const int n = 7 - ((buf[1] >> 1) & 7);
            EXPECT_EQ(buf[1] & 0x10, seg % 2 ? 0x10 : 0);
            got.append(reinterpret_cast<const char*>(buf + 2), static_cast<size_t>(n));
            EXPECT_EQ(buf[1] & 1, seg == 2 ? 1 : 0);
        }
        EXPECT_EQ(got, name);
        sdo({0x23, 0x08, 0x10, 0, 1, 2, 3, 4});      // read-only
        EXPECT_EQ(buf[1], 0x80);
        // A 2-byte download replaces the whole value: the object reads back as 0x1234, with
        // nothing left of the upper half of 0x12345678.
        sdo({0x2B, 0x00, 0x10, 0, 0x34, 0x12, 0, 0});
        EXPECT_EQ(buf[1], 0x60);
        EXPECT_EQ(can_node_get_u32(hw, node, 0x1000, 0), 0x1234u);
        sdo({0x40, 0x00, 0x10, 7, 0, 0, 0, 0});
        EXPECT_EQ(buf[5] | (buf[6] << 8) | (buf[7] << 16) | (uint32_t(buf[8]) << 24), 0x06090011u);
        // A silent node leaves the last response in the buffer, so an unchanged counter, not the
        // data, shows that no answer came.
        const uint8_t count = buf[0];
        can_node_set_silent(hw, node, true);
        sdo({0x40, 0x00, 0x10, 0, 0, 0, 0, 0});
        EXPECT_EQ(buf[0], count);
        // An NMT reset makes a node boot again; the port counts the boot-up.
        can_node_set_silent(hw, node, false);
        uint8_t nmt[20] = {};
        CanFrame f{};
        f.Data[0] = 0x81;
        f.Data[1] = 2;
        std::memcpy(nmt, &f, sizeof f);
        CanOpenSendNmtNow(0, 0, nmt, 2);
        pump();
        EXPECT_EQ(g_s.err[1].BootUpsReceived, 1);
        // With a 20 ms heartbeat, 100 ms has room for five. The check is a lower bound because the
        // boot-up above also counts as a frame and pump() waits one tick more.
        can_node_set_heartbeat(hw, node, 20, sim_now_ns());
        taskDelay(20);   // 100 ms
        pump();
        EXPECT_GE(g_s.err[1].FramesReceived, 5);
        return 0;
    });
}

}  // namespace
