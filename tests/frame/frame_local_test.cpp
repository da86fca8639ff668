// The rate-group task bodies, the receive-PDO intake, the frame-start hooks and the step-flag
// phase on one local CPU. The six real task bodies run as tasks of the local kernel over the
// frame fixture application; this CPU is outside the voting set (cpusgood 0), so the voters
// return at once and no other CPU is needed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/frame/frame.h"
#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "appgen/sheets/UNIT_DEMO1.h"
#include "appgen/sheets/XF.h"
#include "appgen/tmr_section.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "tests/frame/fixture/frame_fx.h"

// ---- recording versions of the CANopen calls (they take the place of the runtime's own) ----
namespace {
struct CanCall {
    char what;        // 'L' latch, 'X' exchange, 'O' CanOpen, 'S' SYNC
    int32_t port;
    int32_t owner;    // exchange: owning CPU; SYNC: COB-id
    const void* buffer;
};
CanCall g_can[64];
int g_ncan = 0;
void can_rec(char w, int32_t port, int32_t owner, const void* buffer) {
    if (g_ncan < 64) g_can[g_ncan] = {w, port, owner, buffer};
    ++g_ncan;
}
}  // namespace

int32_t CanOpenLatchRxMsgCount(int32_t port) {
    can_rec('L', port, 0, nullptr);
    return 0;
}
int32_t CANOpenTMRExchange(void* buffer, int32_t owner, int32_t port) {
    can_rec('X', port, owner, buffer);
    return 0;
}
int32_t CanOpen(int32_t port) {
    can_rec('O', port, 0, nullptr);
    return 0;
}
int32_t CanOpenSendNmtNow(int32_t port, int32_t cob, void* frame, int32_t bytes) {
    can_rec('S', port, cob, frame);
    return bytes;
}

namespace {

int32_t* const kCounter[6] = {&TaskCounter_R5,  &TaskCounter_R10, &TaskCounter_R20,
                              &TaskCounter_R40, &TaskCounter_R80, &TaskCounter_R160};
TASK_ID g_task[6];

// The program's start: pools and start values, then the six tasks waiting on "app_inited",
// released once as the start-up does.
void start_groups() {
    init_blk_ram();
    appdata_load_defaults();
    init_blks();
    std::memset(&frame_fx_log, 0, sizeof frame_fx_log);
    for (int32_t* c : kCounter) *c = 0;
    sched_move_R20_RKZSPL = 0;
    sched_move_R80_RKZSPL = 0;
    std::memset(COisused, 0, sizeof COisused);
    g_ncan = 0;
    who_i_am = 0;
    cpusgood = 0;
    VmeMasterController = 1;
    app_inited = semCCreate(0, 0);
    const TASK_ENTRY entry[6] = {_R5_TASK, _R10_TASK, _R20_TASK, _R40_TASK, _R80_TASK, _R160_TASK};
    const char* names[6] = {"_R5", "_R10", "_R20", "_R40", "_R80", "_R160"};
    for (int g = 0; g < 6; ++g) g_task[g] = taskSpawn(names[g], 11 + g, 0, 32768, entry[g], 0);
    semFlush(app_inited);   // every group runs its first pass at once, fastest first
}

// One more pass of group g, as a release by the scheduler gives it.
void release(int g) { taskResume(g_task[g]); }

void stop_groups() {
    for (TASK_ID t : g_task) taskDelete(t);
    semDelete(app_inited);
}

int run_local(CpuProgram p) {
    SimLocalCpu cpu(0);
    return cpu.run(p, 50);
}

// ---- task bodies ----

int passes_program(int) {
    start_groups();
    const FrameFxLog& l = frame_fx_log;
    for (int g = 0; g < 6; ++g) {
        EXPECT_EQ(*kCounter[g], 1) << g;
        EXPECT_EQ(l.passes[g], 1) << g;
        EXPECT_EQ(l.errors[g], 0) << g;
        EXPECT_TRUE(taskIsSuspended(g_task[g])) << g;
    }
    EXPECT_EQ(l.calls[3], 7);
    EXPECT_EQ(AllRgExecuted, 1);
    EXPECT_EQ(AllRgExecutedwMMM, 0);
    release(5);
    EXPECT_EQ(AllRgExecutedwMMM, 1);
    EXPECT_EQ(l.all_rg[1], 1);       // at the start of the second R160 pass
    EXPECT_EQ(l.all_rg_mmm[1], 0);
    release(5);
    EXPECT_EQ(l.all_rg_mmm[2], 1);
    for (int i = 0; i < 3; ++i) release(3);
    EXPECT_EQ(l.passes[3], 4);
    EXPECT_EQ(l.calls[3], 28);
    EXPECT_EQ(l.errors[3], 0);

    // A CPU identity out of range: no gather, no chunk, no scatter; counted and suspended.
    const int32_t calls = l.calls[1];
    R7_TMRio[0] = 0x1234;
    who_i_am = 3;
    release(1);
    EXPECT_EQ(l.calls[1], calls);
    EXPECT_EQ(R7_TMRio[0], 0x1234);
    EXPECT_EQ(TaskCounter_R10, 2);
    EXPECT_TRUE(taskIsSuspended(g_task[1]));
    who_i_am = 0;
    release(1);
    EXPECT_EQ(l.calls[1], calls + 3);
    EXPECT_NE(R7_TMRio[0], 0x1234);   // gathered again (substitutes of failed modules)
    stop_groups();
    return 0;
}

TEST(FrameTasks, EveryGroupCallsItsChunksInOrderOncePerPassAndSetsTheStartFlags) {
    EXPECT_EQ(run_local(passes_program), 0);
}

int moves_program(int) {
    start_groups();
    const int32_t* dn = app::XF::rd::R40::XF::FAST::I_NAME.addr();
    const int32_t* up = app::XF::rd::R10::XF::SLOW::I_NAME.addr();
    // No flag set before: nothing was copied.
    EXPECT_EQ(*dn, 0);
    EXPECT_EQ(*up, 0);
    EXPECT_EQ(app::XF::FAST::I_NAME.get(), 1);
    EXPECT_EQ(app::XF::SLOW::I_NAME.get(), 1);

    // The release of R40: R10 copies at the start of its next pass, then clears the flag.
    sched_move_R10_R40 = 1;
    release(1);
    EXPECT_EQ(sched_move_R10_R40, 0);
    EXPECT_EQ(*dn, 1);                              // R10's value before this pass
    EXPECT_EQ(app::XF::UP::I_NAME.get(), 1);        // R40's value, read after the copy
    EXPECT_EQ(app::XF::FAST::I_NAME.get(), 2);
    release(3);
    EXPECT_EQ(app::XF::SEEN::I_NAME.get(), 1);      // R40 runs on the snapshot

    // Flag 0: no copy, the slots keep their values whatever the sources do.
    release(1);
    release(3);
    EXPECT_EQ(*dn, 1);
    EXPECT_EQ(*up, 1);
    EXPECT_EQ(app::XF::FAST::I_NAME.get(), 3);
    EXPECT_EQ(app::XF::SLOW::I_NAME.get(), 3);

    // Flags of other pairs are the business of their own faster group.
    sched_move_R5_R10 = 1;
    sched_move_R40_R80 = 1;
    release(1);
    EXPECT_EQ(sched_move_R5_R10, 1);
    EXPECT_EQ(sched_move_R40_R80, 1);
    release(0);
    release(3);
    EXPECT_EQ(sched_move_R5_R10, 0);
    EXPECT_EQ(sched_move_R40_R80, 0);

    // The unit delay of R10 holds, after a pass, the input's value at the end of that pass:
    // stored and loaded after the group's last chunk, so a step of chunk 2 still reads the
    // previous pass's value of an input that chunk 1 computed.
    release(1);
    EXPECT_EQ(app::XF::FZ::ZMINUS1_I.get(), app::XF::FAST::I_NAME.get());
    EXPECT_EQ(app::XF::FZ_SEEN::I_NAME.get(), app::XF::FAST::I_NAME.get() - 1);
    stop_groups();
    return 0;
}

TEST(FrameTasks, AFlaggedTransferRunsOnceAtThePassStartAndItsFlagIsCleared) {
    EXPECT_EQ(run_local(moves_program), 0);
}

uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
float from_bits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

int kinds_program(int) {
    start_groups();
    namespace X = app::XF;
    namespace S = app::XF::rd::R160::XF;
    const KzText* slot = S::XS::S_NAME.addr();
    const uint32_t patterns[3] = {0x7f800001u /* signalling NaN */, 0xff800000u, 0x80000000u};
    for (uint32_t p : patterns) {
        X::XR::A_NAME.set(from_bits(p));
        *X::XB::B_NAME.addr() = 2;
        X::XT::T_NAME.set({12, 999999});
        X::XS::S_NAME.set("abcdefghijklmnopqrstuvwxyz0123456789ABC");   // 39 characters
        sched_move_R10_R160 = 1;
        release(1);
        EXPECT_EQ(bits(S::XR::A_NAME.get()), p);
        EXPECT_EQ(S::XB::B_NAME.raw(), 2);
        EXPECT_EQ(S::XT::T_NAME.get().seconds, 12);
        EXPECT_EQ(S::XT::T_NAME.get().microseconds, 999999);
        EXPECT_EQ(std::memcmp(slot->c, "abcdefghijklmnopqrstuvwxyz0123456789ABC", 40), 0);
    }
    // Two characters: three bytes copied, the rest of the slot as it was.
    std::memcpy(X::XS::S_NAME.addr()->c, "hi\0XXXX", 7);
    sched_move_R10_R160 = 1;
    release(1);
    EXPECT_EQ(std::memcmp(slot->c, "hi\0defghij", 10), 0);
    stop_groups();
    return 0;
}

TEST(FrameTasks, TransfersCopyEveryKindBitForBit) {
    EXPECT_EQ(run_local(kinds_program), 0);
}

int can_program(int) {
    start_groups();
    EXPECT_EQ(g_ncan, 0);   // no port in use
    COisused[5] = 1;
    release(2);
    EXPECT_EQ(g_ncan, 3);
    EXPECT_EQ(g_can[0].what, 'L');
    EXPECT_EQ(g_can[0].port, 5);
    EXPECT_EQ(g_can[1].what, 'X');
    EXPECT_EQ(g_can[1].owner, 2);
    EXPECT_EQ(g_can[1].buffer, CANOpenTMRTempBufF);
    EXPECT_EQ(g_can[2].what, 'O');
    g_ncan = 0;
    COisused[0] = 1;
    COisused[2] = 1;
    COisused[5] = 0;
    release(2);
    EXPECT_EQ(g_ncan, 0);
    release(4);
    EXPECT_EQ(g_ncan, 6);
    EXPECT_EQ(g_can[0].port, 0);
    EXPECT_EQ(g_can[1].owner, 0);
    EXPECT_EQ(g_can[1].buffer, CANOpenTMRTempBufA);
    EXPECT_EQ(g_can[3].port, 2);
    EXPECT_EQ(g_can[4].owner, 1);
    EXPECT_EQ(g_can[4].buffer, CANOpenTMRTempBufC);
    EXPECT_EQ(g_can[5].what, 'O');
    COisused[0] = COisused[2] = 0;

    // SYNC of the frame-start hook: one per R20 frame while the mode is 2, none otherwise.
    g_ncan = 0;
    int32_t* mode = reinterpret_cast<int32_t*>(appgen_names[0].address);
    for (int32_t i = 0; i < appgen_names_count; ++i)
        if (std::strcmp(appgen_names[i].name, "KC_CAN2_NTW.DRVRS_NTW.NMT_MSTR") == 0)
            mode = static_cast<int32_t*>(appgen_names[i].address);
    *mode = 2;
    for (int i = 0; i < 3; ++i) _R20_iogather();
    EXPECT_EQ(g_ncan, 3);
    EXPECT_EQ(g_can[2].what, 'S');
    EXPECT_EQ(g_can[2].port, 5);
    EXPECT_EQ(g_can[2].owner, 0x80);
    EXPECT_EQ(g_can[2].buffer, NmtCanMessageBufferF);
    *mode = 1;
    _R20_iogather();
    *mode = 2;
    VmeMasterController = 0;
    _R20_iogather();
    EXPECT_EQ(g_ncan, 3);
    VmeMasterController = 1;
    _R80_iogather();   // its network is not in this application: its mode reads 0
    EXPECT_EQ(g_ncan, 3);
    stop_groups();
    return 0;
}

TEST(FrameTasks, CanStepsRunOnlyForPortsInUseAndTheR20HookSendsOneSyncPerFrame) {
    EXPECT_EQ(run_local(can_program), 0);
}

// ---- step flags ----

int step_program(int) {
    start_groups();
    namespace U = app::UNIT_DEMO1;
    EXPECT_EQ(frame_step_flag_count(4), 5);
    EXPECT_EQ(frame_step_flag_count(5), 0);
    const app::Bool step[5] = {U::DEMO_STEP1::SFC_STEP, U::DEMO_STEP2::SFC_STEP,
                               U::DEMO_STEP3::SFC_STEP, U::DEMO_STEP4::SFC_STEP,
                               U::DEMO_STEP5::SFC_STEP};
    auto flags = [&] {
        int v = 0;
        for (int i = 0; i < 5; ++i) v |= step[i].raw() << i;
        return v;
    };
    // Step 1 stays active.
    U::DEMO_STEP1::st::STAY.set(true);
    release(4);
    EXPECT_EQ(flags(), 0b00001);
    // Step 1 fires its transition: step 2 is active in the next pass, step 1 no longer.
    U::DEMO_STEP1::st::STAY.set(false);
    U::DEMO_STEP1::TRAN_1.set(true);
    release(4);
    EXPECT_EQ(flags(), 0b00010);
    // Two transitions of different steps into step 1 in one pass: active once.
    U::DEMO_STEP1::TRAN_1.set(false);
    U::DEMO_STEP2::TRAN_2.set(true);
    U::DEMO_STEP5::TRAN_2.set(true);
    U::DEMO_STEP4::st::STAY.set(true);
    release(4);
    EXPECT_EQ(flags(), 0b01001);
    // A flag other than 1 is not a fired transition.
    U::DEMO_STEP2::TRAN_2.set(false);
    U::DEMO_STEP5::TRAN_2.set(false);
    *U::DEMO_STEP3::TRAN_1.addr() = 2;
    frame_step_flags(4);
    EXPECT_EQ(flags(), 0b01000);
    stop_groups();
    return 0;
}

TEST(FrameStepFlags, TheR80PassHandsActivityAlongTheFiredTransitions) {
    EXPECT_EQ(run_local(step_program), 0);
}

// ---- receive-PDO intake ----

void put(uint8_t* buf, int e, uint8_t flag, std::initializer_list<uint8_t> data) {
    uint8_t* p = buf + 9 * e;
    std::memset(p, 0, 9);
    p[0] = flag;
    int i = 1;
    for (uint8_t d : data) p[i++] = d;
}

int intake_program(int) {
    VmeMasterController = 1;
    cpusgood = 7;
    _R80_frame_count = 16;
    std::memset(&remote_io_KB_CAN1, 0, sizeof remote_io_KB_CAN1);
    std::memset(&remote_io_KA_CAN1, 0, sizeof remote_io_KA_CAN1);
    std::memset(RxPdoBufferA, 0, sizeof RxPdoBufferA);
    std::memset(RxPdoBufferC, 0, sizeof RxPdoBufferC);

    RemoteIoNetWords& b = remote_io_KB_CAN1;
    put(RxPdoBufferC, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    put(RxPdoBufferC, 3, 1, {0x11, 0x22, 0x33, 0x44});
    put(RxPdoBufferC, 11, 1, {0x34, 0x12, 0x80});
    put(RxPdoBufferC, 12, 1, {0x01, 0x80});
    put(RxPdoBufferC, 9, 2, {9, 9, 9, 9});   // flag 2: not new data
    put(RxPdoBufferC, 4, 1, {7});             // entries 0, 4, 8 are not read here
    R80_rx_pdo_intake();
    EXPECT_EQ(b.aio[0].word[0], 0x04030201);
    EXPECT_EQ(b.aio[0].ai[0], 513);
    EXPECT_EQ(b.aio[0].ai[1], 1027);
    EXPECT_EQ(b.aio[0].ai[2], 1541);
    EXPECT_EQ(b.aio[0].ai[3], 2055);
    EXPECT_EQ(b.aio[0].received[1], 1);
    EXPECT_EQ(b.aio[0].received[2], 0);
    EXPECT_EQ(b.aio[0].ao[0], 0x2211);
    EXPECT_EQ(b.aio[0].ao[1], 0x4433);
    EXPECT_EQ(RxPdoBufferC[9 * 1], 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b.bi.bin[i], 0x801234) << i;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b.bo.bout[i], i == 0 || i == 15 ? 1 : 0) << i;
    EXPECT_EQ(RxPdoBufferC[9 * 9], 2);
    EXPECT_EQ(b.rtd.word[0], 0);
    EXPECT_EQ(b.rtd.received[0], 0);
    EXPECT_EQ(RxPdoBufferC[9 * 4], 1);
    EXPECT_EQ(remote_io_KA_CAN1.aio[0].ai[0], 0);

    // The high half is taken unsigned.
    put(RxPdoBufferA, 9, 1, {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0x80});
    R80_rx_pdo_intake();
    EXPECT_EQ(remote_io_KA_CAN1.rtd.rtd[0], 65535);
    EXPECT_EQ(remote_io_KA_CAN1.rtd.rtd[1], 65535);
    EXPECT_EQ(remote_io_KA_CAN1.rtd.rtd[3], 0x8000);

    // Outside 1..16 of the R80 frame the split waits; the data stay in the node words.
    _R80_frame_count = 0;
    put(RxPdoBufferC, 2, 1, {0x10, 0, 0x20, 0, 0, 0, 0, 0});
    R80_rx_pdo_intake();
    EXPECT_EQ(b.aio[0].word[2], 0x200010);
    EXPECT_EQ(b.aio[0].ai[4], 0);
    _R80_frame_count = 1;
    R80_rx_pdo_intake();
    EXPECT_EQ(b.aio[0].ai[4], 0x10);
    EXPECT_EQ(b.aio[0].ai[5], 0x20);

    // The owning CPU out of the set: its channels read 0 at the next split, the AO read-backs
    // still follow the status word.
    cpusgood = 5;
    R80_rx_pdo_intake();
    EXPECT_EQ(b.aio[0].ai[0], 0);
    EXPECT_EQ(b.aio[0].word[0], 0);
    EXPECT_EQ(b.bi.bin[0], 0);
    EXPECT_EQ(b.bi.input, 0);
    EXPECT_EQ(b.bo.bout[0], 0);
    EXPECT_EQ(b.aio[0].ao[0], 0x2211);
    EXPECT_EQ(remote_io_KA_CAN1.rtd.rtd[0], 65535);   // network A's owner is still good

    // Not the VME master: no entry is consumed, no word changes.
    cpusgood = 7;
    VmeMasterController = 0;
    put(RxPdoBufferC, 3, 1, {1, 0, 0, 0});
    put(RxPdoBufferA, 12, 1, {0xff, 0xff});
    R80_rx_pdo_intake();
    EXPECT_EQ(RxPdoBufferC[9 * 3], 1);
    EXPECT_EQ(RxPdoBufferA[9 * 12], 1);
    EXPECT_EQ(b.aio[0].status, 0x44332211);
    VmeMasterController = 1;
    return 0;
}

TEST(FrameIntake, ReceivedPdosAreTakenByteByByteAndSplitIntoChannelWords) {
    EXPECT_EQ(run_local(intake_program), 0);
}

}  // namespace
