// The TMR message queue: writes queued on several CPUs in the same cycle are executed on all
// three in the order A, B, C; every command code has its effect on every CPU; malformed
// messages are counted and change nothing; a full queue drops a message and says so; the parts
// of one request go out in one batch; the stop takes every message queued, however long a cycle
// takes, and says what it leaves, also when the application stops during it; a sender learns
// when every CPU holds what it queued, and one that gives up takes its request back, so that it
// is carried out nowhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "app/framework/framework_start.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/section_hash.h"
#include "runtime/tmr/resync.h"
#include "runtime/tmr/tmr_msg.h"
#include "runtime/tmr/vote.h"
#include "tests/platform/three_cpus.h"
#include "tests/tmr/tmr_msg_fixture.h"

// ---- the neighbouring services, observed ----
namespace {
// A sender's answer to its client as the service protocol gives it, through the queue's account
// of the request: 0 once every CPU holds it; 4 once it is lost, or given up (kTmrCarryWaitMs
// passed, or the application stopped) and taken back out of the queue.
constexpr int32_t kTaken = 0, kNotNow = 4;
int32_t answer(const TmrNumbers& n) {
    const uint64_t t0 = sim_now_ns();
    for (;;) {
        const TmrCarry state = tmr_carry_state(n);
        if (state == TmrCarry::kCarried) return kTaken;
        const bool given_up = (sim_now_ns() - t0) / 1'000'000 >= static_cast<uint64_t>(kTmrCarryWaitMs) ||
                              tmr_can_carry() == 0;
        if (state == TmrCarry::kLost || (state == TmrCarry::kQueued && given_up))
            if (tmr_withdraw(&n, 1) == 1) return kNotNow;
        KZOS_SleepMillisec(5);
    }
}
// A write of `value` to mr_i[index], answered.
int32_t answered_write(int32_t index, int32_t value) {
    const TMRMessage w{0, tmrcmd::kWriteInt, index, value, 0};
    TmrNumbers n{};
    return tmr_send_request(&w, 1, &n) == 0 ? answer(n) : -1;
}
}  // namespace

int32_t g_iolock_calls = 0, g_restart_calls = 0, g_special_calls = 0, g_logged = 0;
void* g_special_addr[20] = {};
const char* g_logged_name = nullptr;
int32_t g_logged_type = -1;
void SetIOLock() { ++g_iolock_calls; }
void RestartControl() { ++g_restart_calls; }
void app_tuning_event(void* address, int32_t) {
    if (g_special_calls < 20) g_special_addr[g_special_calls] = address;
    ++g_special_calls;
}
void LogTuneEvent(const char* name, const void*, const void*, int32_t type, const char*) {
    ++g_logged;
    g_logged_name = name;
    g_logged_type = type;
}

int16_t g_regs[4];
int16_t g_regs_rd[4];
int32_t g_coils[3];
int32_t g_coils_rd[3];
int32_t g_link_status = 0;
RedModEntry RedModTables[3] = {
    {5, g_regs, 4, g_regs_rd, g_coils, 3, g_coils_rd, nullptr},
    {9, nullptr, 0, nullptr, nullptr, 0, nullptr, &g_link_status},
    {-1, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr},
};
float g_array[3];
HmiArrayEntry ArrayValuesHMI0[1] = {{g_array, 3}};
int32_t numHMIblocks = 1;

int32_t g_llA_valid = 1, g_llA_switch[2] = {0, 0}, g_llB_valid = 1, g_llB_switch[2] = {0, 0};
LLProgram g_pgmA = {&g_llA_valid, &g_llA_switch[1], &g_llA_switch[0]};
LLProgram g_pgmB = {&g_llB_valid, &g_llB_switch[1], &g_llB_switch[0]};
LLProgram* PgmA = &g_pgmA;
LLProgram* PgmB = &g_pgmB;
LLProgram* CurPgm = &g_pgmA;
alignas(4) uint8_t g_nvA[16];
alignas(4) uint8_t g_nvB[16];
uint8_t* LLNVBaseA = g_nvA;
uint8_t* LLNVBaseB = g_nvB;
int32_t LLNVSize = 16;

namespace {

enum Scenario { kOrder, kCommands, kStop };
Scenario g_scenario = kOrder;

enum : int { kDone = 0, kGood = 1, kHash = 2, kRet0 = 3, kRet1 = 4, kSeqHash = 5, kFirst = 8 };

// Index and value of a record folded into one number, for order checks.
int32_t fold(const TMRMessage& m) { return m.index * 1000 + m.value; }

uint32_t fold_hash(const TMRMessage* m, int n) {
    uint32_t h = kFnvOffsetBasis;
    for (int i = 0; i < n; ++i) h = fnv1a_step(h, static_cast<uint32_t>(fold(m[i])));
    return h;
}

struct Msg {
    int32_t code, index, value, extra;
};

// The batch each CPU queues in the order scenario: A has 25 messages, so its last five go in
// a second pass of the same cycle.
std::vector<Msg> order_batch(int cpu) {
    std::vector<Msg> v;
    if (cpu == 0) {
        v.push_back({0x9000, 2, 10, 0});
        for (int k = 1; k <= 24; ++k) v.push_back({0x9000, 6, k, 0});
    } else if (cpu == 1) {
        v.push_back({0x9000, 2, 20, 0});
    } else {
        v.push_back({0x9000, 2, 30, 0});
        v.push_back({0x9000, 3, 7, 0});
    }
    return v;
}

int32_t be(const char* four) { return tmr_text_word(four); }

// Sent by CPU B: one of each command, and malformed ones.
std::vector<Msg> command_batch() {
    const int32_t marker = static_cast<int32_t>(0xE8000000u);
    return {
        {0x9000, 1, -5, 0},                         // int, not logged
        {0x9001, 2, bits_of(2.5f), marker + 1},     // real, logged as S.B.R
        {0x9002, 3, 5, 0},                          // bool stored as 1
        {0x9005, 4, 77, 0x123},                     // timer: 77 s, second word 0x123
        {0x9006, 0, 2, bits_of(-1.5f)},             // array element
        {0x9007, 0, be("ABCD"), be("EFGH")},        // text parts 0 .. 3 and the last
        {0x9008, 0, be("IJKL"), be("MNOP")},
        {0x9009, 0, be("QRST"), be("UVWX")},
        {0x900A, 0, be("YZab"), be("cdef")},
        {0x900B, 0, be("ghij"), be("kl\x7F\x7F")},
        {0x9007, 1, be("Rev "), be("1.23")},        // a lone first part
        {0x2201, 7, 0, 0},                          // transaction count +1, twice
        {0x2201, 7, 0, 0},
        {0x2208, 5, 0x60000 | 0xBEEF, 1},           // register write
        {0x2208, 5, 0x50000 | 0xFFFF, 2},           // coil write, sign-extended
        {0x2208, 5, 0x70000 | 1, 0},                // neither: only counted
        {0x2208, 5, 0x60000 | 1, 4},                // element outside the table
        {0x2211, 1, 0, 0},                          // loop count
        {0x2221, 9, 0x55, 0},                       // link status
        {0x7710, 0x1211, 0, 0},                     // save
        {0x7710, 0x1212, 0, 0},                     // shutdown
        {0x7710, 0x1213, 0, 0},                     // reset
        {0x7710, 0x1221, 2, 0},                     // special case of mr_r[2]
        {0x7710, 0x1222, 16, 0},                    // outside mr_i
        {0x7710, 0x1223, 3, 0},                     // special case of mr_b[3]
        {0x7710, 0x1224, 8, 0},                     // outside mr_t
        {0x8411, 2, 0, 0},                          // ladder: program B
        {0x8433, 2, 4, 0x11223344},                 // word at offset 4 of B's image
        {0x8433, 2, 14, 1},                         // offset past the image
        {0x8444, 6, 41, 0},                         // B's switch value and the word before
        {0x8455, 4, 3, 77},                         // ladder offset table entry 3
        {0x8455, 4, 30, 1},                         // entry past the table
        {0x8422, 0, 0, 0},                          // ladder resynchronisation stops
        {0x9004, 0, 0, 0},
        {0x1100, 0, 0, 0},                          // unknown code
        {0x9001, 16, 1, 0},                         // index NUM_mr_r
        {0x9000, 0, 9, static_cast<int32_t>(0xE8000000u + 99)},   // name index outside
        {0x900B, 4, 0, 0},                          // text index outside
    };
}

int order_program() {
    for (const Msg& m : order_batch(who_i_am)) SendSysMessage(m.code, m.index, m.value, m.extra);
    mb()[kRet0] = ExecuteTMRMessages(0);
    const int n0 = (mySize[0] + mySize[1] + mySize[2]) / 20;
    mb()[kSeqHash] = static_cast<int32_t>(fold_hash(TMRMessVal, n0));
    mb()[kFirst + 10] = n0;
    for (int i = 0; i < n0 && i < 30; ++i) mb()[kFirst + 12 + i] = TMRMessVal[i].marker == kMsgExecuted;
    mb()[kRet1] = ExecuteTMRMessages(1);
    mb()[kFirst + 0] = g_section.mr_i[2];
    mb()[kFirst + 1] = g_section.mr_i[3];
    mb()[kFirst + 2] = g_section.mr_i[6];
    mb()[kFirst + 3] = TMR_CaseError[tmrerr::kExamined];
    mb()[kFirst + 4] = IsTMRQueueEmpty();
    return 0;
}

int commands_program() {
    if (who_i_am == 1)
        for (const Msg& m : command_batch()) SendSysMessage(m.code, m.index, m.value, m.extra);
    // 38 messages: B's batch fills a pass and the rest follows in the same cycle.
    tmr_message_cycle();
    tmr_message_cycle();
    volatile int32_t* w = mb() + kFirst;
    TestSection& s = g_section;
    w[0] = s.mr_i[1];
    w[1] = bits_of(s.mr_r[2]);
    w[2] = s.mr_b[3];
    w[3] = s.mr_t[4].seconds;
    w[4] = s.mr_t[4].microseconds;
    w[5] = bits_of(g_array[2]);
    w[6] = s.mr_i[7];
    w[7] = g_regs[1];
    w[8] = g_coils[2];
    w[9] = ModbusLooper[1];
    w[10] = g_link_status;
    w[11] = _QVCommandUpdateEE;
    w[12] = g_iolock_calls;
    w[13] = g_restart_calls;
    w[14] = g_special_calls;
    // Every applied write runs the tuning events of its slot, then the two system commands.
    const void* const want[15] = {&s.mr_i[1], &s.mr_r[2], &s.mr_b[3], &s.mr_t[4], &g_array[2],
                                  &s.mr_c[0], &s.mr_c[0], &s.mr_c[0], &s.mr_c[0], &s.mr_c[0],
                                  &s.mr_c[1], &g_regs[1], &g_coils[2], &s.mr_r[2], &s.mr_b[3]};
    w[15] = 1;
    for (int i = 0; i < 15; ++i) w[15] = w[15] && g_special_addr[i] == want[i];
    w[16] = g_logged;
    w[17] = g_logged_type;
    w[18] = g_logged_name != nullptr && std::strcmp(g_logged_name, "S.B.R") == 0;
    w[19] = CurPgm == PgmB;
    w[20] = UpdateLLFileB;
    int32_t word;
    std::memcpy(&word, g_nvB + 4, 4);
    w[21] = word;
    w[22] = LLResyncRunning * 10 + interrupt_lli;
    w[23] = g_llB_switch[1] * 100 + g_llB_switch[0] + 1000 * LL_MOffsets[3];
    std::memcpy(const_cast<char*>(sim_mailbox().text), s.mr_c[0].c, 40);
    for (int i = 0; i < 26; ++i) w[24 + i] = TMR_CaseError[i];
    w[50] = std::memcmp(s.mr_c[1].c, "Rev 1.23", 8) == 0 && s.mr_c[1].c[8] == 0;
    w[51] = s.mr_i[0];
    w[52] = s.mr_c[0].c[39] == 0;
    return 0;
}

// The stop's take and a sender's wait, through the message task as the application runs it.
// Words: the take's virtual ms, what it left (mr_i[5], the save request, the queue empty) for
// three rows, events, the wait's result, and the save hook's calls.
enum : int { kTake1 = kFirst, kTake2 = kFirst + 4, kTakeEvents = kFirst + 8, kWaited = kFirst + 9, kHeld7 = kFirst + 10,
             kGivenUp = kFirst + 11, kNotNowMs = kFirst + 12, kGivenUp9 = kFirst + 13, kOther10 = kFirst + 14,
             kHook = kFirst + 20 };
int32_t g_cycle_hold_ms = 0;   // between two cycles: as long as a cycle that resynchronises a CPU

int stop_message_task(intptr_t) {
    for (;;) {
        tmr_message_cycle();
        if (g_cycle_hold_ms > 0) KZOS_SleepMillisec(g_cycle_hold_ms);
    }
    return 0;
}

// Each call of the save hook: whether the save waits here, and the save request.
void save_told() {
    volatile int32_t* w = mb() + kHook;
    if (w[0] < 4) w[1 + w[0]] = tmr_save_queued() * 10 + _QVCommandUpdateEE;
    w[0] = w[0] + 1;
}

// The stop's take on this CPU (every CPU at the same tick): its virtual ms into word `at`, then
// mr_i[index] and whether the queue is empty.
void take(int at, int index) {
    const uint64_t t0 = sim_now_ns();
    tmr_take_messages_for_stop();
    mb()[at] = static_cast<int32_t>((sim_now_ns() - t0) / 1'000'000);
    mb()[at + 1] = g_section.mr_i[index];
    mb()[at + 2] = IsTMRQueueEmpty();
    mb()[at + 3] = _QVCommandUpdateEE;
}

int stop_program() {
    MajorTick = 0;   // no resynchronisation attempts once A has gone
    tmr_set_save_hook(save_told);
    const int32_t events = HeadEvent;
    taskSpawn("get_tmr_message", 22, VX_FP_TASK, 8192, stop_message_task, 0);
    // B's queue full: more than one cycle takes (160 of each CPU); a save on A.
    if (who_i_am == 1)
        for (int k = 1; k <= 255; ++k) SendSysMessage(tmrcmd::kWriteInt, 5, k, 0);
    if (who_i_am == 0) SendSysMessage(tmrcmd::kSystem, tmrcmd::kSysSave, 0, 0);
    take(kTake1, 5);
    // Cycles 400 ms apart, two writes on C.
    g_cycle_hold_ms = 400;
    if (who_i_am == 2) {
        SendSysMessage(tmrcmd::kWriteInt, 6, 66, 0);
        SendSysMessage(tmrcmd::kWriteInt, 6, 77, 0);
    }
    take(kTake2, 6);
    g_cycle_hold_ms = 0;
    mb()[kTakeEvents] = HeadEvent - events;
    taskDelay(100);   // the cycles 5 ms apart again
    // The CPUs exchange nothing for longer than a sender waits (their cycles 3.5 s apart): A's
    // write is given up and taken back, and never carried out once the cycles come again; a
    // write B queued at the same time is.
    g_cycle_hold_ms = 3500;
    taskDelay(4);
    const uint64_t t0 = sim_now_ns();
    if (who_i_am == 0) {
        mb()[kGivenUp] = answered_write(9, 55);
        mb()[kNotNowMs] = static_cast<int32_t>((sim_now_ns() - t0) / 1'000'000);
    } else {
        if (who_i_am == 1) SendSysMessage(tmrcmd::kWriteInt, 10, 66, 0);
        KZOS_SleepMillisec(kTmrCarryWaitMs);
    }
    g_cycle_hold_ms = 0;
    KZOS_SleepMillisec(1000);
    mb()[kGivenUp9] = g_section.mr_i[9];
    mb()[kOther10] = g_section.mr_i[10];
    // A's sender waits until every CPU holds its write, and A ends at once: B and C carry it out.
    if (who_i_am == 0) {
        mb()[kWaited] = answered_write(7, 99);
        return 0;
    }
    for (int i = 0; i < 200 && g_section.mr_i[7] != 99; ++i) taskDelay(1);
    mb()[kHeld7] = g_section.mr_i[7];
    return 0;
}

int cpu_program(int) {
    GetWhoIam();
    bind_test_section("Dec 14 2026 09:00:00 kz");
    std::memset(&g_section.mr_i, 0, sizeof g_section.mr_i);
    if (systmr_init() != 0 || CpuInSync != 1) return 1;
    ApplicationRunning = 1;
    MajorTick = 1;
    const int r = g_scenario == kOrder ? order_program() : g_scenario == kCommands ? commands_program() : stop_program();
    mb()[kGood] = cpusgood;
    mb()[kHash] = static_cast<int32_t>(section_hash());
    mb()[kDone] = 1;
    return r;
}

// The program set to run scenario `s`: set before the chassis is made, whose processes are
// forked with the setting.
CpuProgram program_for(Scenario s) {
    g_scenario = s;
    return cpu_program;
}

struct MsgRun {
    explicit MsgRun(Scenario s) : cpus(program_for(s)) { chassis->start(); }
    int32_t word(int cpu, int i) { return cpus.w(cpu)[i]; }
    bool done() { return cpus.run_until_each([&](int c) { return word(c, kDone) == 1; }, 60'000'000'000ull); }
    ThreeCpus cpus;
    Chassis* chassis = &cpus.ch;
};

}  // namespace

TEST(TmrMessages, SameCycleWritesRunInOrderABCOnEveryCpu) {
    MsgRun run(kOrder);
    ASSERT_TRUE(run.done());
    // Expected order of the first pass: A's first 20, B's one, C's two.
    std::vector<TMRMessage> expect;
    for (int c = 0; c < 3; ++c) {
        std::vector<Msg> b = order_batch(c);
        for (size_t i = 0; i < b.size() && i < 20; ++i)
            expect.push_back({kMsgExecuted, b[i].code, b[i].index, b[i].value, b[i].extra});
    }
    const int32_t seq = static_cast<int32_t>(fold_hash(expect.data(), static_cast<int>(expect.size())));
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(run.word(c, kGood), 7);
        EXPECT_EQ(run.word(c, kFirst + 10), 23);
        EXPECT_EQ(run.word(c, kSeqHash), seq) << "A's records, then B's, then C's";
        for (int i = 0; i < 23; ++i) EXPECT_EQ(run.word(c, kFirst + 12 + i), 1) << i;
        EXPECT_EQ(run.word(c, kRet0), 1) << "A's batch was full";
        EXPECT_EQ(run.word(c, kRet1), 0);
        EXPECT_EQ(run.word(c, kFirst + 0), 30) << "C's write comes last";
        EXPECT_EQ(run.word(c, kFirst + 1), 7);
        EXPECT_EQ(run.word(c, kFirst + 2), 24) << "A's last five in the second pass";
        EXPECT_EQ(run.word(c, kFirst + 3), 28);
        EXPECT_EQ(run.word(c, kFirst + 4), 1);
        EXPECT_EQ(run.word(c, kHash), run.word(0, kHash)) << "sections hash equal";
    }
}

TEST(TmrMessages, EveryCommandHasItsEffectOnEveryCpu) {
    MsgRun run(kCommands);
    ASSERT_TRUE(run.done());
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        auto w = [&](int i) { return run.word(c, kFirst + i); };
        EXPECT_EQ(w(0), -5);
        EXPECT_EQ(w(1), bits_of(2.5f));
        EXPECT_EQ(w(2), 1) << "booleans are stored as 0 or 1";
        EXPECT_EQ(w(3), 77);
        EXPECT_EQ(w(4), 0x123);
        EXPECT_EQ(w(5), bits_of(-1.5f));
        EXPECT_EQ(w(6), 2);
        EXPECT_EQ(w(7), static_cast<int16_t>(0xBEEF));
        EXPECT_EQ(w(8), -1) << "coil word sign-extended";
        EXPECT_EQ(w(9), 1);
        EXPECT_EQ(w(10), 0x55);
        EXPECT_EQ(w(11), 1) << "save request";
        EXPECT_EQ(w(12), 1);
        EXPECT_EQ(w(13), 1);
        EXPECT_EQ(w(14), 15) << "after each applied write, and system commands only inside the pools";
        EXPECT_EQ(w(15), 1);
        EXPECT_EQ(w(16), 1) << "only the marked write is logged";
        EXPECT_EQ(w(17), 0);
        EXPECT_EQ(w(18), 1);
        EXPECT_EQ(w(19), 1);
        EXPECT_EQ(w(20), 1);
        EXPECT_EQ(w(21), 0x11223344);
        EXPECT_EQ(w(22), 1) << "stopped after it was started";
        EXPECT_EQ(w(23), 600 + 41 + 77000);
        EXPECT_EQ(w(50), 1) << "a lone first part writes 8 bytes";
        EXPECT_EQ(w(51), 0) << "a write with a name index outside the names is ignored";
        EXPECT_EQ(w(52), 1);
        char text[41] = {};
        for (int i = 0; i < 40; ++i) text[i] = run.chassis->mailbox(c).text[i];
        EXPECT_STREQ(text, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkl\x7F") << "39 characters at most";
        // Counters: words 7 .. 20 and 25.
        auto e = [&](int i) { return w(24 + i); };
        EXPECT_EQ(e(7), 2);
        EXPECT_EQ(e(8), 1);
        EXPECT_EQ(e(9), 2);
        EXPECT_EQ(e(10), 1);
        EXPECT_EQ(e(11), 1);
        EXPECT_EQ(e(12), 1);
        EXPECT_EQ(e(13), 7);
        EXPECT_EQ(e(14), 2);
        EXPECT_EQ(e(15), 1);
        EXPECT_EQ(e(16), 1);
        EXPECT_EQ(e(17), 4);
        EXPECT_EQ(e(18), 2);
        EXPECT_EQ(e(19), 1);
        EXPECT_EQ(e(20), 1) << "unknown code";
        EXPECT_EQ(e(25), 7) << "register element, special cases of mr_i and mr_t, two ladder "
                               "offsets, NUM_mr_r, name";
        EXPECT_EQ(e(6), 38);
        EXPECT_EQ(run.word(c, kHash), run.word(0, kHash));
    }
    EXPECT_EQ(run.word(1, kFirst + 24), 38) << "B sent 38 messages";
    EXPECT_EQ(run.word(0, kFirst + 24), 0);
}

TEST(TmrMessages, TheStopTakesEveryMessageAndAnAnswerWaitsUntilEveryCpuHoldsItOrTakesItBack) {
    MsgRun run(kStop);
    ASSERT_TRUE(run.done());
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        auto w = [&](int i) { return run.word(c, i); };
        EXPECT_EQ(w(kTake1 + 1), 255) << "all of B's full queue, in two cycles";
        EXPECT_EQ(w(kTake1 + 2), 1);
        EXPECT_EQ(w(kTake1 + 3), 1) << "A's save";
        EXPECT_EQ(w(kTake2 + 1), 77) << "taken in a cycle that came 400 ms on";
        EXPECT_EQ(w(kTake2 + 2), 1);
        EXPECT_GE(w(kTake2), 395);
        EXPECT_EQ(w(kTakeEvents), 0) << "nothing left to tell";
        // The save hook: as it is queued (only here), and as it is carried out on each CPU.
        const int32_t told[2][3] = {{10, 1}, {1}};
        const int n = c == 0 ? 2 : 1;
        EXPECT_EQ(w(kHook), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(w(kHook + 1 + i), told[c == 0 ? 0 : 1][i]) << i;
    }
    EXPECT_EQ(run.word(0, kGivenUp), kNotNow);
    EXPECT_GE(run.word(0, kNotNowMs), kTmrCarryWaitMs);
    EXPECT_LT(run.word(0, kNotNowMs), 3500) << "answered before the next exchange";
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(run.word(c, kGivenUp9), 0) << "the write answered 4 is carried out nowhere";
        EXPECT_EQ(run.word(c, kOther10), 66);
    }
    EXPECT_EQ(run.word(0, kWaited), kTaken);
    EXPECT_EQ(run.word(1, kHeld7), 99) << "B holds what A answered for, A gone right after";
    EXPECT_EQ(run.word(2, kHeld7), 99);
}

// ---- one CPU: the queue itself ----

namespace {
int g_local_result[12];
int full_queue_program(int) {
    initTMRMessageQueue();
    TMRMessHead = TMRMessTail = 0;
    std::memset(TMR_CaseError, 0, sizeof TMR_CaseError);
    int ok = 0;
    for (int i = 0; i < 255; ++i) ok += SendSysMessage(0x9000, 0, i, 0) == 0;
    g_local_result[0] = ok;
    g_local_result[1] = IsTMRQueueFull();
    g_local_result[2] = SendSysMessage(0x9000, 0, 999, 0);
    for (int i = 1; i <= 4; ++i) g_local_result[2 + i] = TMR_CaseError[i];
    g_local_result[7] = TMRMessQueue[254].marker == kMsgQueued && TMRMessQueue[254].value == 254 &&
                        TMRMessQueue[255].marker == kMsgFree;
    return 0;
}
}  // namespace

TEST(TmrMessages, FullQueueDropsTheMessageAndSaysSo) {
    SimLocalCpu cpu;
    cpu.run(full_queue_program);
    EXPECT_EQ(g_local_result[0], 255);
    EXPECT_EQ(g_local_result[1], 1);
    EXPECT_EQ(g_local_result[2], -1) << "a dropped message is not reported as queued";
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(g_local_result[2 + i], 1) << "word " << i;
    EXPECT_EQ(g_local_result[7], 1);
}

// The parts of one request go out in one batch, so that a request is carried out whole or not at
// all: behind 18 messages a text's five parts wait for the next pass, the first batch filled up
// with empty records so that it counts as full and that pass comes in the same cycle.
namespace {
int one_batch_program(int) {
    initTMRMessageQueue();
    TMRMessHead = TMRMessTail = 0;
    ApplicationRunning = 1;
    CpuInSync = 1;   // alone and in step: no resynchronisation is tried
    MajorTick = 0;
    for (int i = 0; i < 18; ++i) SendSysMessage(tmrcmd::kWriteInt, 0, i, 0);
    TMRMessage parts[5];
    for (int k = 0; k < 5; ++k) parts[k] = {0, tmrcmd::kWriteText0 + k, 0, k, k};
    SendTMRMessages(parts, 5);
    g_local_result[0] = ExecuteTMRMessages(0);
    int queued = 0;
    for (const TMRMessage& m : TMRMessValIn) queued += m.marker == kMsgQueued;
    g_local_result[1] = queued;
    g_local_result[2] = TMRMessValIn[18].marker == 0 && TMRMessValIn[19].marker == 0 && mySize[0] == 400;
    g_local_result[3] = (TMRMessHead - TMRMessTail + kTmrQueueSlots) % kTmrQueueSlots;
    g_local_result[4] = ExecuteTMRMessages(1);
    g_local_result[5] = TMRMessValIn[0].code == tmrcmd::kWriteText0 && TMRMessValIn[4].code == tmrcmd::kWriteTextLast &&
                        mySize[0] == 100;
    g_local_result[6] = IsTMRQueueEmpty();
    return 0;
}
}  // namespace

TEST(TmrMessages, ThePartsOfOneRequestGoOutInOneBatch) {
    SimLocalCpu cpu;
    cpu.run(one_batch_program);
    EXPECT_EQ(g_local_result[0], 1) << "the first batch counts as full";
    EXPECT_EQ(g_local_result[1], 18);
    EXPECT_EQ(g_local_result[2], 1) << "filled up with empty records";
    EXPECT_EQ(g_local_result[3], 5) << "the five parts wait together";
    EXPECT_EQ(g_local_result[4], 0);
    EXPECT_EQ(g_local_result[5], 1) << "and go out together in the next pass";
    EXPECT_EQ(g_local_result[6], 1);
}

// A real or array write carrying infinity or not-a-number never reaches a slot: refused by
// the executor (whoever queued it) and by the sender, with an event naming the target.
void non_finite_writes() {
        bind_test_section("Dec 14 2026 09:00:00 kz");
        initTMRMessageQueue();
        TMRMessHead = TMRMessTail = 0;
        const int32_t nan = bits_of(std::numeric_limits<float>::quiet_NaN());
        const int32_t inf = bits_of(std::numeric_limits<float>::infinity());
        const int32_t ninf = bits_of(-std::numeric_limits<float>::infinity());
        const int32_t marker = static_cast<int32_t>(0xE8000000u);
        struct Case {
            Msg m;
            float* slot;
            const char* event;
        };
        const Case cases[] = {
            {{0x9001, 2, nan, marker + 1}, &g_section.mr_r[2], "Write of a non-finite value refused: S.B.R"},
            {{0x9001, 5, inf, 0}, &g_section.mr_r[5], "Write of a non-finite value refused: real 5"},
            {{0x9006, 0, 1, ninf}, &g_array[1], "Write of a non-finite value refused: array 0[1]"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.event);
            *c.slot = 1.5f;
            TMRMessage m{kMsgQueued, c.m.code, c.m.index, c.m.value, c.m.extra};
            const int32_t head = HeadEvent;
            ExecuteTMRRecord(m);
            EXPECT_EQ(*c.slot, 1.5f);
            ASSERT_NE(HeadEvent, head);
            EXPECT_STREQ(EventSharedMem[head].text, c.event);
            EXPECT_EQ(EventSharedMem[head].level, 6);
            EXPECT_EQ(SendSysMessage(c.m.code, c.m.index, c.m.value, c.m.extra), -1);
            EXPECT_EQ(IsTMRQueueEmpty(), 1);
        }
        // Finite values still pass.
        TMRMessage ok{kMsgQueued, 0x9001, 5, bits_of(-2.0f), 0};
        ExecuteTMRRecord(ok);
        EXPECT_EQ(g_section.mr_r[5], -2.0f);
        EXPECT_EQ(SendSysMessage(0x9006, 0, 1, bits_of(3.0f)), 0);
}

// A save is told to the chassis as it is queued, before the sender answers its client (a CPU
// stopped from outside right after its answer is still named); no other message is.
namespace {
int g_saves_told;
int save_told_program(int) {
    initTMRMessageQueue();
    TMRMessHead = TMRMessTail = 0;
    g_saves_told = 0;
    tmr_set_save_hook(+[] { ++g_saves_told; });
    g_local_result[0] = SendSysMessage(0x9000, 0, 7, 0);
    g_local_result[1] = g_saves_told;
    g_local_result[2] = SendSysMessage(tmrcmd::kSystem, tmrcmd::kSysSave, 0, 0);
    g_local_result[3] = g_saves_told;
    g_local_result[4] = tmr_save_queued();
    tmr_set_save_hook(nullptr);
    return 0;
}
}  // namespace

TEST(TmrMessages, ASaveIsToldAsItIsQueued) {
    SimLocalCpu cpu;
    cpu.run(save_told_program);
    EXPECT_EQ(g_local_result[0], 0);
    EXPECT_EQ(g_local_result[1], 0) << "a write is not a save";
    EXPECT_EQ(g_local_result[2], 0);
    EXPECT_EQ(g_local_result[3], 1);
    EXPECT_EQ(g_local_result[4], 1);
}

// Taking a request back takes its own parts only: the messages of other senders queued before
// and after it stay, in their order, and go out with the next batch; a save taken back is told.
namespace {
int withdraw_program(int) {
    initTMRMessageQueue();
    TMRMessHead = TMRMessTail = 0;
    ApplicationRunning = 1;
    CpuInSync = 1;   // alone and in step: no resynchronisation is tried
    MajorTick = 0;
    g_saves_told = 0;
    tmr_set_save_hook(+[] { ++g_saves_told; });
    SendSysMessage(tmrcmd::kWriteInt, 0, 1, 0);
    const TMRMessage request[2] = {{0, tmrcmd::kWriteInt, 0, 2, 0}, {0, tmrcmd::kSystem, tmrcmd::kSysSave, 0, 0}};
    TmrNumbers n{};
    tmr_send_request(request, 2, &n);
    SendSysMessage(tmrcmd::kWriteInt, 0, 3, 0);
    const int told = g_saves_told;
    g_local_result[0] = tmr_withdraw(&n, 1);
    g_local_result[1] = g_saves_told - told;
    g_local_result[2] = (TMRMessHead - TMRMessTail + kTmrQueueSlots) % kTmrQueueSlots;
    g_local_result[3] = tmr_save_queued();
    ExecuteTMRMessages(0);
    g_local_result[4] = TMRMessValIn[0].value == 1 && TMRMessValIn[1].value == 3 && mySize[0] == 2 * kMsgBytes;
    tmr_set_save_hook(nullptr);
    return 0;
}
}  // namespace

TEST(TmrMessages, ARequestTakenBackLeavesTheOtherSendersMessages) {
    SimLocalCpu cpu;
    cpu.run(withdraw_program);
    EXPECT_EQ(g_local_result[0], 1);
    EXPECT_EQ(g_local_result[1], 1) << "the save taken back is told";
    EXPECT_EQ(g_local_result[2], 2) << "the messages before and after it stay";
    EXPECT_EQ(g_local_result[3], 0) << "no save is asked any more";
    EXPECT_EQ(g_local_result[4], 1) << "and they go out in their order";
}

// The stop's take and a sender's wait when the message task makes no progress: the take gives
// up once no cycle has ended for kTmrStopStillMs and tells what it leaves; the sender gives up
// after kTmrCarryWaitMs, and at once where the application has stopped, and takes its request
// back out of the queue; it waits for nothing where no message task runs.
namespace {
int32_t ms_since(uint64_t t0) { return static_cast<int32_t>((sim_now_ns() - t0) / 1'000'000); }
char g_left_event[APP_EVENT_TEXT];
int message_task_body(intptr_t) { return tmr_message_task(); }
// A write's answer, and whether the queue is empty after it.
int32_t answer_write(int32_t value, int32_t* empty_after) {
    const int32_t r = answered_write(0, value);
    *empty_after = IsTMRQueueEmpty();
    return r;
}
int still_task_program(int) {
    initTMRMessageQueue();
    TMRMessHead = TMRMessTail = 0;
    ApplicationRunning = 1;
    int32_t empty = 0;
    g_local_result[0] = answer_write(1, &empty);   // no message task: it is not waited for
    g_local_result[8] = empty;
    TMRMessTail = TMRMessHead;
    // The message task, started with the module and gone before its first cycle.
    TMRInited = KZOS_CreateSemaphore("TMRInited", 0, 0);
    const TASK_ID task = taskSpawn("get_tmr_message", 22, VX_FP_TASK, 8192, message_task_body, 0);
    taskDelay(1);
    KZOS_FlushSemaphore(TMRInited);
    taskDelay(1);
    taskDelete(task);
    int32_t head = HeadEvent;
    tmr_take_messages_for_stop();
    g_local_result[7] = HeadEvent - head;
    SendSysMessage(tmrcmd::kWriteInt, 0, 1, 0);
    SendSysMessage(tmrcmd::kWriteInt, 0, 2, 0);
    SendSysMessage(tmrcmd::kSystem, tmrcmd::kSysSave, 0, 0);
    head = HeadEvent;
    uint64_t t0 = sim_now_ns();
    tmr_take_messages_for_stop();
    g_local_result[1] = ms_since(t0);
    g_local_result[2] = HeadEvent - head;
    std::memcpy(g_left_event, EventSharedMem[head].text, sizeof g_left_event);
    TMRMessTail = TMRMessHead;
    t0 = sim_now_ns();
    g_local_result[3] = answer_write(3, &empty);
    g_local_result[4] = ms_since(t0);
    g_local_result[9] = empty;
    ApplicationRunning = 0;
    t0 = sim_now_ns();
    g_local_result[5] = answer_write(4, &empty);
    g_local_result[6] = ms_since(t0);
    g_local_result[10] = empty;
    return 0;
}
}  // namespace

TEST(TmrMessages, WithoutProgressTheStopTellsWhatItLeavesAndASenderGivesUp) {
    SimLocalCpu cpu;
    cpu.run(still_task_program);
    EXPECT_EQ(g_local_result[0], kTaken) << "no message task: nothing to wait for";
    EXPECT_EQ(g_local_result[8], 0) << "and nothing taken back";
    EXPECT_EQ(g_local_result[7], 0) << "an empty queue is not told";
    EXPECT_GE(g_local_result[1], kTmrStopStillMs);
    EXPECT_LT(g_local_result[1], kTmrStopStillMs + 100);
    EXPECT_EQ(g_local_result[2], 1) << "one event";
    EXPECT_STREQ(g_left_event, "Stop: 2 writes and 1 save sent to this CPU not carried out");
    EXPECT_EQ(g_local_result[3], kNotNow);
    EXPECT_GE(g_local_result[4], kTmrCarryWaitMs);
    EXPECT_LT(g_local_result[4], kTmrCarryWaitMs + 100);
    EXPECT_EQ(g_local_result[9], 1) << "taken back out of the queue";
    EXPECT_EQ(g_local_result[5], kNotNow) << "the application stopped";
    EXPECT_EQ(g_local_result[6], 0);
    EXPECT_EQ(g_local_result[10], 1);
}

// The stop's take on a CPU whose application stops during it (a slip, a clock-sync error): its
// message task goes on ending cycles but exchanges nothing more, so the take ends at once and
// tells what it leaves; with the application running it ends with the next cycle, which takes
// the write.
namespace {
int32_t g_stop_after_ms = 0;   // -1: the application keeps running
int held_cycles(intptr_t) {
    for (;;) {
        tmr_message_cycle();
        KZOS_SleepMillisec(200);
    }
    return 0;
}
int stopper(intptr_t) {
    KZOS_SleepMillisec(g_stop_after_ms);
    ApplicationRunning = 0;
    return 0;
}
int taker(intptr_t) {
    const uint64_t t0 = sim_now_ns();
    tmr_take_messages_for_stop();
    g_local_result[1] = ms_since(t0);
    g_local_result[0] = 1;
    return 0;
}
int stopped_during_take_program(int) {
    initTMRMessageQueue();
    TMRMessHead = TMRMessTail = 0;
    ApplicationRunning = 1;
    CpuInSync = 1;   // alone and in step: no resynchronisation is tried, every cycle exchanges
    MajorTick = 0;
    g_local_result[0] = 0;
    const TASK_ID task = taskSpawn("get_tmr_message", 22, VX_FP_TASK, 8192, held_cycles, 0);
    taskDelay(1);   // a cycle has run: the task takes this CPU's messages; the next is 200 ms on
    SendSysMessage(tmrcmd::kWriteInt, 0, 1, 0);
    const int32_t head = HeadEvent;
    if (g_stop_after_ms >= 0) taskSpawn("stopper", 30, VX_FP_TASK, 8192, stopper, 0);
    taskSpawn("taker", 30, VX_FP_TASK, 8192, taker, 0);
    for (int i = 0; i < 400 && g_local_result[0] == 0; ++i) taskDelay(1);   // 2 s at most
    taskDelete(task);
    g_local_result[2] = HeadEvent - head;
    g_local_result[3] = IsTMRQueueEmpty();
    std::snprintf(g_left_event, sizeof g_left_event, "%s", head != HeadEvent ? EventSharedMem[head].text : "");
    return 0;
}
}  // namespace

TEST(TmrMessages, TheStopEndsWhenTheApplicationStopsDuringIt) {
    const struct {
        const char* what;
        int32_t stop_after_ms;
        int32_t ends_after_ms;
        const char* event;
    } cases[] = {
        {"the application stops 50 ms into the take", 50, 50, "Stop: 1 write and 0 saves sent to this CPU not carried out"},
        {"the application runs on", -1, 195, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_stop_after_ms = c.stop_after_ms;
        SimLocalCpu cpu;
        cpu.run(stopped_during_take_program);
        ASSERT_EQ(g_local_result[0], 1) << "the take returned";
        EXPECT_GE(g_local_result[1], c.ends_after_ms);
        EXPECT_LT(g_local_result[1], c.ends_after_ms + 20);
        EXPECT_STREQ(g_left_event, c.event);
        EXPECT_EQ(g_local_result[3], c.stop_after_ms < 0 ? 1 : 0) << "the write taken";
    }
}

TEST(TmrMessages, NonFiniteRealWritesAreRefusedWithAnEvent) {
    SimLocalCpu cpu(0);
    cpu.run(+[](int) {
        non_finite_writes();
        return 0;
    });
}
