// Resynchronisation with three CPU processes under the chassis, in test pace, with the clock
// path running: a CPU process killed and started again is recognised as a pickup, receives the
// copy, joins, and then runs in lock-step (its section hashes equal the others' at every cycle);
// a pickup with another build refuses and stays out while the other two run on. Also the
// start-up comparison by majority and the small rules of the handover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "app/framework/framework_start.h"
#include "runtime/platform/bsp_clock.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/section_hash.h"
#include "runtime/platform/tmr_lock.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/resync.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_core_standins.h"
#include "runtime/tmr/tmr_msg.h"
#include "runtime/tmr/vote.h"
#include "tests/platform/three_cpus.h"
#include "tests/tmr/tmr_msg_fixture.h"

// ---- the ladder programs and the NV log, observed ----
int32_t g_eelog_calls = 0, g_eelog_index = -1, g_clear_calls = 0;
int32_t EElog(int32_t index, int32_t, float) {
    ++g_eelog_calls;
    g_eelog_index = index;
    return 0;
}
int32_t g_validA = 1, g_wordsA[2] = {0, 0}, g_validB = 1, g_wordsB[2] = {0, 0};
LLProgram g_pgmA = {&g_validA, &g_wordsA[1], &g_wordsA[0]};
LLProgram g_pgmB = {&g_validB, &g_wordsB[1], &g_wordsB[0]};
LLProgram* PgmA = &g_pgmA;
LLProgram* PgmB = &g_pgmB;
LLProgram* CurPgm = &g_pgmA;
alignas(4) uint8_t g_imageA[16];
alignas(4) uint8_t g_imageB[16];
uint8_t* LLNVBaseA = g_imageA;
uint8_t* LLNVBaseB = g_imageB;
int32_t LLNVSize = 16;
void ClearNvMemArea(LLProgram*) { ++g_clear_calls; }

namespace {

enum Scenario { kRejoin, kOtherBuild, kVerify, kVerifyStored };
Scenario g_scenario = kRejoin;
uint64_t kPollQuantumNs = 100'000;

// Mailbox words.
enum : int {
    kLife = 0,       // lives of this CPU process (kept across a restart)
    kPickup = 1,     // IAmAPickupCPU after the start-up
    kGood = 2,
    kCounter = 3,
    kDone = 4,
    kTarget = 5,     // written by the test: the counter at which every CPU stops
    kRefused = 6,
    kInSync = 7,
    kAnswer = 8,
    kResyncOK = 9,
    kRunning = 10,
    kVerifyFirst = 12,
    kSlot15 = 11,
    kTakeArm = 20,   // written by the test: take for the stop before the next resynchronisation
    kTakeDone = 21,  // the take has returned: then the resync state before and after it, and
    kTakeResync = 22,   // whether A's write queued before it was carried out (mr_b[3])
    kTakeWrite = 23,
    kSaveRequest = 30,   // the housekeeping task's save request (_QVCommandUpdateEE)
    kRing = 32,      // 16 pairs (counter, section hash)
};

constexpr const char* kDate = "Dec 14 2026 09:00:00 kz";
constexpr const char* kOtherDate = "Dec 15 2026 10:00:00 kz";

// Behaviour state kept outside the section that must still be the same on every CPU.
int32_t g_outside[4];

void evolve() {
    TestSection& s = g_section;
    ++s.counter;
    s.bulk[(s.counter * 7) % 2400] = static_cast<uint8_t>(s.bulk[(s.counter * 13) % 2400] + s.counter);
    g_outside[s.counter & 3] += s.counter;
    // Writes from outside arrive on A (and on C once it runs in step).
    if (who_i_am == 0 && s.counter % 10 == 0) SendSysMessage(0x9000, s.counter % 16, s.counter, 0);
    if (who_i_am == 2 && s.counter % 7 == 0) SendSysMessage(0x9001, s.counter % 16, s.counter, 0);
}

uint32_t full_hash() {
    uint32_t h = section_hash();
    for (int32_t v : g_outside) h = fnv1a_step(h, static_cast<uint32_t>(v));
    return h;
}

// Publishes this CPU's state for the test; the watcher also runs while a refused pickup sleeps.
void publish() {
    mb()[kGood] = cpusgood;
    mb()[kCounter] = g_section.counter;
    mb()[kRefused] = ResyncRefused;
    mb()[kInSync] = CpuInSync;
    mb()[kAnswer] = ResyncAnswer;
    mb()[kResyncOK] = TMRResyncCompleteOK;
    mb()[kRunning] = ApplicationRunning;
    mb()[kSlot15] = g_section.mr_i[15];
    mb()[kSaveRequest] = _QVCommandUpdateEE;
}

// The stop's take, started in the cycle before the one that resynchronises the CPU taken in: that
// cycle exchanges nothing, so the take may end only after the next, which carries A's write.
int take_for_stop(intptr_t) {
    const int32_t resync_before = TMRResyncCompleteOK;
    tmr_take_messages_for_stop();
    mb()[kTakeResync] = resync_before * 10 + TMRResyncCompleteOK;
    mb()[kTakeWrite] = g_section.mr_b[3];
    mb()[kTakeDone] = 1;
    return 0;
}

int watcher(intptr_t) {
    for (;;) {
        publish();
        taskDelay(2);
    }
    return 0;
}

int run_program() {
    const bool pickup = IAmAPickupCPU == 1;
    mb()[kPickup] = IAmAPickupCPU;
    tmr_clock_bind();
    taskSwitchHookAdd(RgSchedHook);
    if (pickup) {
        KZClkConnect(RgSchedDoNotRun, 0);
    } else {
        KZClkConnect(RgSchedDoRun, 0);
        ApplicationRunning = 1;
    }
    KZOS_CreateProcess(watcher, 8192, 60, "watcher", 0);
    // Queued before the pickup joins: never executed anywhere.
    if (pickup) SendSysMessage(0x9000, 15, 0x5555, 0);
    for (;;) {
        tmr_message_cycle();
        if (CpuInSync == 1 && ApplicationRunning == 1) {
            evolve();
            const int slot = g_section.counter % 16;
            mb()[kRing + 2 * slot] = g_section.counter;
            mb()[kRing + 2 * slot + 1] = static_cast<int32_t>(full_hash());
        }
        publish();
        // The next cycle's first pass tries a resynchronisation.
        if (!pickup && mb()[kTakeArm] == 1 && syncTimer == 333) {
            mb()[kTakeArm] = 2;
            if (who_i_am == 0) SendSysMessage(tmrcmd::kWriteBool, 3, 1, 0);
            KZOS_CreateProcess(take_for_stop, 8192, 20, "take", 0);   // runs at once, above this task
        }
        const int32_t target = mb()[kTarget];
        if (target > 0 && g_section.counter >= target) break;
    }
    KZClkConnect(RgSchedDoNotRun, 0);
    mb()[kDone] = 1;
    return 0;
}

// verify_cpu_mem called by the three CPUs together, each with the build date of its case.
const char* const kVerifyCases[3][3] = {
    {kDate, kDate, kDate},
    {kDate, kOtherDate, kDate},   // A and C equal, B different: B is blamed
    {kDate, kDate, kOtherDate},
};
int g_verify_case = 0;

int verify_program() {
    tmr_app.build_date = kVerifyCases[g_verify_case][who_i_am];
    mb()[kVerifyFirst] = verify_cpu_mem();
    mb()[kVerifyFirst + 1] = cpusgood;
    mb()[kDone] = 1;
    return 0;
}

// The ladder and NV-log comparisons, three cases in lock-step.
int verify_stored_program() {
    volatile int32_t* w = mb() + kVerifyFirst;
    // NV log without values: two zeros, rewritten on every CPU.
    nvlogExpected = 1;
    NVLogCountValue = -1;
    _NVlogBuffer[0] = 5.0f;
    w[0] = VerifyNVLog();
    w[1] = g_eelog_calls * 100 + g_eelog_index;
    w[2] = _NVlogBuffer[0] == 0.0f && _NVlogBuffer[1] == 0.0f;
    // Three values, C's third differs: C takes the voted one, and every CPU rewrites its file.
    NVLogCountValue = 3;
    for (int i = 0; i < 3; ++i) _NVlogBuffer[i] = static_cast<float>(i + 1);
    if (who_i_am == 2) _NVlogBuffer[2] = 9.0f;
    VerifyNVLog();
    w[3] = g_eelog_calls * 100 + g_eelog_index;
    w[4] = _NVlogBuffer[2] == 3.0f;
    // The values agree; the write counts are 5, 3, 5: B alone rewrites its file, with 5.
    for (int i = 0; i < 3; ++i) _NVlogBuffer[i] = static_cast<float>(i + 1);
    NVLogFileWrites = who_i_am == 1 ? 3 : 5;
    _NVnumWrites = 0;
    VerifyNVLog();
    w[10] = g_eelog_calls * 100 + g_eelog_index;
    w[11] = _NVnumWrites;
    // Values and counts agree, but C's file was refused: C alone rewrites it.
    NVLogFileWrites = 5;
    NVLogFileRewrite = who_i_am == 2 ? 1 : 0;
    VerifyNVLog();
    w[12] = g_eelog_calls * 100 + g_eelog_index;
    // Counts 0, 7, 4 (no two agree): the median is taken; A's and B's files take it.
    NVLogFileRewrite = 0;
    NVLogFileWrites = who_i_am == 0 ? 0 : who_i_am == 1 ? 7 : 4;
    _NVnumWrites = -100;
    VerifyNVLog();
    w[13] = _NVnumWrites;
    // Value counts 2, 3, 4 (no two agree): the middle one, so the values two files hold are kept;
    // A's file, short of the third value, disagrees, and every CPU rewrites its file with three.
    NVLogFileWrites = 5;
    NVLogCountValue = who_i_am + 2;
    for (int i = 0; i < 4; ++i) _NVlogBuffer[i] = i < who_i_am + 2 ? static_cast<float>(i + 1) : 0.0f;
    const int32_t calls = g_eelog_calls;
    VerifyNVLog();
    w[14] = (g_eelog_calls - calls) * 100 + g_eelog_index;
    w[15] = _NVlogBuffer[0] == 1.0f && _NVlogBuffer[1] == 2.0f && _NVlogBuffer[2] == 3.0f;
    // Ladder programs: B's program A differs; C runs program B; switch values differ.
    ll_expected = 1;
    g_imageA[0] = who_i_am == 1 ? 9 : 1;
    if (who_i_am == 2) CurPgm = PgmB;
    pgm_switch_val = 10 * (who_i_am + 1);
    w[5] = VerifyLLMem();
    w[6] = CurPgm == PgmA;
    w[7] = pgm_switch_val;
    // All three differ in program B: its data are wiped everywhere.
    g_imageB[8] = static_cast<uint8_t>(who_i_am + 1);
    g_imageA[0] = 1;
    w[8] = VerifyLLMem();
    w[9] = g_clear_calls;
    ll_expected = 0;
    nvlogExpected = 0;
    mb()[kDone] = 1;
    return 0;
}

int cpu_program(int) {
    GetWhoIam();
    const int life = mb()[kLife];
    mb()[kLife] = life + 1;
    const bool other_build = g_scenario == kOtherBuild && who_i_am == 2 && life > 0;
    bind_test_section(other_build ? kOtherDate : kDate);
    resync_clear_regions();
    resync_add_region(g_outside, sizeof g_outside);
    MajorTick = 1;
    if (systmr_init() != 0) return 1;
    if (g_scenario == kVerify) return verify_program();
    if (g_scenario == kVerifyStored) return verify_stored_program();
    return run_program();
}

// The program set to run scenario `s`: set before the chassis is made, whose processes are
// forked with the setting.
CpuProgram program_for(Scenario s) {
    g_scenario = s;
    return cpu_program;
}

struct ResyncRun {
    // The pickup polls for up to two seconds before the running CPUs probe: a coarser poll
    // step keeps that short (every time-out here is many steps long).
    explicit ResyncRun(Scenario s)
        : three(program_for(s), {.poll_quantum_ns = static_cast<uint32_t>(kPollQuantumNs)}) {
        chassis->start();
    }
    int32_t word(int cpu, int i) { return chassis->mailbox(cpu).word[i]; }
    bool until(bool (*pred)(ResyncRun&), uint64_t ns) {
        return chassis->run_until([&] { return pred(*this); }, ns);
    }
    // Kills C after it has run in step, and starts it again once A and B have removed it.
    void kill_and_restart_c() {
        ASSERT_TRUE(until([](ResyncRun& r) { return r.word(2, kCounter) >= 20; }, 60'000'000'000ull));
        chassis->kill_cpu_process(2);
        ASSERT_TRUE(until([](ResyncRun& r) { return r.word(0, kGood) == 3 && r.word(1, kGood) == 3; },
                          10'000'000'000ull));
        chassis->restart_cpu(2);
    }
    // Lets every live CPU run `more` further cycles in lock-step and stop at the same count.
    void finish(int more, std::initializer_list<int> cpus) {
        int32_t top = 0;
        for (int c : cpus) top = std::max(top, word(c, kCounter));
        for (int c : cpus) chassis->mailbox(c).word[kTarget] = top + more;
        ASSERT_TRUE(chassis->run_until(
            [&] {
                for (int c : cpus)
                    if (word(c, kDone) != 1) return false;
                return true;
            },
            60'000'000'000ull));
    }
    // What each CPU last published, for a failure message.
    std::string state() {
        std::string s;
        for (int c = 0; c < 3; ++c) {
            s += "CPU " + std::string(1, static_cast<char>('A' + c)) + ": good " +
                 std::to_string(word(c, kGood)) + ", pickup " + std::to_string(word(c, kPickup)) +
                 ", in sync " + std::to_string(word(c, kInSync)) + ", answer " +
                 std::to_string(word(c, kAnswer)) + ", counter " + std::to_string(word(c, kCounter)) +
                 "; ";
        }
        return s;
    }
    ThreeCpus three;
    Chassis* chassis = &three.ch;
};

}  // namespace

TEST(Resync, RestartedCpuIsPickedUpAndThenRunsInStep) {
    ResyncRun run(kRejoin);
    run.kill_and_restart_c();
    // Once C waits to be picked up, A and B take the messages for a stop just before the cycle
    // that resynchronises it.
    ASSERT_TRUE(run.until([](ResyncRun& r) { return r.word(2, kLife) == 2 && r.word(2, kPickup) == 1; },
                          10'000'000'000ull));
    for (int c = 0; c < 2; ++c) run.chassis->mailbox(c).word[kTakeArm] = 1;
    ASSERT_TRUE(run.until(
        [](ResyncRun& r) {
            return r.word(0, kGood) == 7 && r.word(1, kGood) == 7 && r.word(2, kGood) == 7 &&
                   r.word(2, kCounter) > 0;
        },
        60'000'000'000ull))
        << run.state();
    EXPECT_EQ(run.word(2, kLife), 2);
    EXPECT_EQ(run.word(2, kPickup), 1) << "recognised as a pickup";
    run.finish(60, {0, 1, 2});
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(run.word(c, kGood), 7);
        EXPECT_EQ(run.word(c, kInSync), 1);
        EXPECT_EQ(run.word(c, kResyncOK), 1);
        EXPECT_EQ(run.word(c, kCounter), run.word(0, kCounter));
        EXPECT_EQ(run.word(c, kSlot15), 0) << "the pickup's queue is emptied when it joins";
        // Every CPU, the running ones too, rewrites its tunables file after the resync.
        EXPECT_EQ(run.word(c, kSaveRequest), 1);
    }
    EXPECT_EQ(run.word(0, kAnswer), kResyncGo);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(run.word(c, kTakeDone), 1);
        EXPECT_EQ(run.word(c, kTakeResync), 1) << "C was resynchronised during the take";
        EXPECT_EQ(run.word(c, kTakeWrite), 1) << "the take ended only once A's write was carried out";
    }
    // The last 16 cycles, all after the join: equal hashes at every count.
    std::map<int32_t, int32_t> hash_a;
    for (int i = 0; i < 16; ++i) hash_a[run.word(0, kRing + 2 * i)] = run.word(0, kRing + 2 * i + 1);
    int compared = 0;
    for (int c = 1; c < 3; ++c)
        for (int i = 0; i < 16; ++i) {
            const int32_t n = run.word(c, kRing + 2 * i);
            ASSERT_TRUE(hash_a.count(n)) << "cycle " << n << " of CPU " << c;
            EXPECT_EQ(run.word(c, kRing + 2 * i + 1), hash_a[n]) << "cycle " << n << " of CPU " << c;
            ++compared;
        }
    EXPECT_EQ(compared, 32);
}

TEST(Resync, PickupWithAnotherBuildRefusesAndStaysOut) {
    ResyncRun run(kOtherBuild);
    run.kill_and_restart_c();
    ASSERT_TRUE(run.until([](ResyncRun& r) { return r.word(2, kRefused) == 1; }, 60'000'000'000ull));
    ASSERT_TRUE(run.until([](ResyncRun& r) { return r.word(0, kAnswer) == kResyncOtherBuild; },
                          10'000'000'000ull));
    // A and B go on as two; a later attempt finds no pickup waiting.
    const int32_t before = run.word(0, kCounter);
    run.chassis->run_for_ns(2'000'000'000ull);
    EXPECT_GT(run.word(0, kCounter), before + 100);
    run.finish(20, {0, 1});
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(run.word(c, kGood), 3);
        EXPECT_EQ(run.word(c, kResyncOK), 0);
    }
    EXPECT_EQ(run.word(0, kRing + 1), run.word(1, kRing + 1));
    EXPECT_EQ(run.word(2, kRefused), 1);
    EXPECT_EQ(run.word(2, kGood), 0) << "the refused pickup stays out";
    EXPECT_EQ(run.word(2, kCounter), 0) << "and never ran a cycle in step";
}

TEST(Resync, StartUpComparisonBlamesTheOddCpuByMajority) {
    // Result and cpusgood per case and CPU.
    const int32_t expect[3][3][2] = {
        {{0, 7}, {0, 7}, {0, 7}},   // all equal: nobody is blamed
        {{0, 5}, {2, 7}, {0, 5}},   // B is the odd one
        {{0, 3}, {0, 3}, {2, 7}},   // C is the odd one
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        g_verify_case = k;
        ResyncRun run(kVerify);
        ASSERT_TRUE(run.until(
            [](ResyncRun& r) { return r.word(0, kDone) && r.word(1, kDone) && r.word(2, kDone); },
            60'000'000'000ull));
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(run.word(c, kVerifyFirst), expect[k][c][0]) << "CPU " << c;
            EXPECT_EQ(run.word(c, kVerifyFirst + 1), expect[k][c][1]) << "CPU " << c;
        }
    }
}

TEST(Resync, StartUpComparisonOfNvLogAndLadderPrograms) {
    ResyncRun run(kVerifyStored);
    ASSERT_TRUE(run.until(
        [](ResyncRun& r) { return r.word(0, kDone) && r.word(1, kDone) && r.word(2, kDone); },
        60'000'000'000ull));
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        auto w = [&](int i) { return run.word(c, kVerifyFirst + i); };
        EXPECT_EQ(w(0), 0);
        EXPECT_EQ(w(1), 101) << "rewritten with two values";
        EXPECT_EQ(w(2), 1);
        EXPECT_EQ(w(3), 202) << "disagreement: every CPU rewrites three values";
        EXPECT_EQ(w(4), 1) << "the voted value";
        EXPECT_EQ(w(5), c == 1 ? -1 : 0) << "B's program A is the odd one";
        EXPECT_EQ(w(6), 1) << "the majority's current program";
        EXPECT_EQ(w(7), 30) << "the largest switch value";
        EXPECT_EQ(w(8), 0);
        EXPECT_EQ(w(9), 1) << "program B wiped where all three differ";
        EXPECT_EQ(w(10), c == 1 ? 302 : 202) << "only the odd write count's file is rewritten";
        if (c == 1) {
            EXPECT_EQ(w(11), 4) << "its flush writes the count of the others";
        }
        EXPECT_EQ(w(12), c == 1 ? 302 : c == 2 ? 302 : 202) << "a refused file is rewritten";
        EXPECT_EQ(w(13), c == 2 ? -100 : 3) << "no two counts agree: the median";
        EXPECT_EQ(w(14), 102) << "no two value counts agree: three values voted, the file rewritten";
        EXPECT_EQ(w(15), 1) << "the values two files hold";
    }
}

// The NV-log write count taken at start from the three files' counts (0: no file, or its count
// unreadable), with all three CPUs good or one of them out.
TEST(Resync, NvLogWriteCountVote) {
    constexpr int32_t kHuge = 0x7FFFFFFF;
    const struct {
        int32_t a, b, c;
        int good;
        int32_t voted;
    } rows[] = {
        {5, 5, 5, 7, 5},         // all equal
        {5, 3, 5, 7, 5},         // two equal
        {3, 5, 5, 7, 5},
        {5, 5, 9, 7, 5},
        {7, 5, 3, 7, 5},         // all different: the middle one
        {3, 7, 5, 7, 5},
        {0, 7, 4, 7, 4},         // one missing file, the other two differ
        {0, 5, 5, 7, 5},         // one missing file, the other two agree
        {5, 0, 0, 7, 1},         // two missing files: no flush writes 0
        {0, 0, 0, 7, 1},         // no file anywhere: the first file's count
        {5, kHuge, 4, 7, 5},     // one count out of all reason decides nothing
        {-3, 6, 6, 7, 6},
        {-3, -5, 6, 7, 1},
        {9, 5, 5, 3, 5},         // C out: A and B
        {9, 5, 7, 3, 5},         // C out, A and B differ: as in the values' vote C counts 0
        {kHuge, 5, 6, 6, 5},     // A out: its count is not looked at
    };
    for (const auto& r : rows) {
        const int32_t counts[3] = {r.a, r.b, r.c};
        EXPECT_EQ(nvlog_writes_vote(counts, r.good), r.voted) << r.a << ", " << r.b << ", " << r.c << " good " << r.good;
    }
}

// The number of NV-log values taken at start from the three files' value counts (-1: no file)
// and refusals (1: refused, also cut short), where the chassis cases do not reach: only a good
// CPU's whole file takes part; none whole, the longest refused one.
TEST(Resync, NvLogValueCountVote) {
    struct Row {
        int32_t a, b, c;
        int32_t refused[3];
        int good;
        int32_t voted;
    } rows[] = {
        {11, 11, 11, {0, 0, 0}, 7, 11},
        {-1, -1, 11, {0, 0, 0}, 7, 11},   // two without a file do not outvote the whole one
        {5, 5, 11, {1, 1, 0}, 7, 11},     // nor two cut at the same value
        {-1, 8, 11, {0, 1, 0}, 7, 11},
        {9, 11, 11, {0, 0, 0}, 7, 11},    // two whole files agree
        {11, 9, 11, {0, 0, 0}, 7, 11},
        {2, 4, 3, {0, 0, 0}, 7, 3},       // three whole files differ: the middle
        {11, 9, -1, {0, 0, 0}, 7, 9},     // two whole files differ: the length both reach
        {0, -1, -1, {0, 0, 0}, 7, 0},     // a whole file without values
        {5, 8, -1, {1, 1, 0}, 7, 8},      // none whole: every value read is voted
        {-1, -1, -1, {0, 0, 0}, 7, -1},   // no value anywhere
        {11, 5, 5, {0, 1, 1}, 6, 5},      // A out: its whole file takes no part
        {11, 8, 8, {0, 0, 0}, 3, 8},      // C out: A and B differ, the smaller
    };
    for (const auto& r : rows) {
        const int32_t counts[3] = {r.a, r.b, r.c};
        EXPECT_EQ(nvlog_count_vote(counts, r.refused, r.good), r.voted)
            << r.a << ", " << r.b << ", " << r.c << " refused " << r.refused[0] << r.refused[1] << r.refused[2]
            << " good " << r.good;
    }
}

TEST(Resync, SequenceHandoverAndLadderChecksumsWithoutLadder) {
    EXPECT_EQ(resync_handover_seq(static_cast<uint8_t>(249 + 6)), 255);
    EXPECT_EQ(resync_handover_seq(static_cast<uint8_t>(250 + 6)), 2);
    EXPECT_EQ(resync_handover_seq(static_cast<uint8_t>(255 + 6)), 7);
    ll_expected = 0;
    EXPECT_EQ(ll_program_checksum(false), 0x45451239u);
    EXPECT_EQ(ll_program_checksum(true), 0x99998765u);
}
