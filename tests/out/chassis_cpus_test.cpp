// Chassis status and the real-time clocks under the chassis: three CPU processes run the real
// program. A CPU that leaves shows as a lost kernel on every sheet and, once it is back, the
// lamp-test flag falls 1 s of R10 passes later; each CPU's clock is read by its own CPU and
// seen alike by all three; the set command reaches each CPU's own clock once per rising edge.
// Commands are written on all three CPUs through the TMR message queue, as a service write is.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>

#include "app/framework/io_support.h"
#include "appgen/tmr_section.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kztime.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;
// 2026-03-15 10:00:00 UTC; the controller's local time is 7 hours behind (default zone).
constexpr int64_t kEpoch = 1773568800;
constexpr int32_t kZone = -7 * 3600;

// Mailbox words.
enum : int {
    kStarted = 0,   // 1 + tRGStart's result
    kStop,
    kStopped,
    kWriteSeq,     // CPU A: the test bumps it, the CPU then sends one write
    kWriteWhat,    // kSetAllTime or kPowerUpTime
    kWriteValue,   // the boolean, or the time in ms
    kClockSeq,     // each CPU: the test bumps it, the CPU then acts on its own clock
    kClockMode,    // kShift or kHold
    kClockArg,     // seconds to shift by; the held second (written back by the CPU)
    kClockDone,
    kGood,
    kStatB,        // B1_A01's status pins as a word
    kCpuBFlt,      // CPU_B_FLT of the sheets A1_A01, B1_A01, C1_A01 (bits 0, 1, 2)
    kBFault,
    kKernDown,
    kNoLfdt,
    kKdFall,       // R10 frame count when KERN_DOWN was seen falling
    kLfdtFall,     // ... when NO_LFDT was
    kSetAll,       // SETALLTIME.IN
    kDisables,     // the three kernels' slot-3 disables (bits 0, 1, 2)
    kTod,          // 3 x (seconds, microseconds)
    kT3rm = kTod + 6,
    kFaultC = kT3rm + 2,
    kFields,       // 3 x (years, months, days, hours, minutes)
    kEnd = kFields + 15,
};
static_assert(kEnd <= 64);
enum : int32_t { kShift = 0, kHold = 1 };
enum : int32_t { kSetAllTime = 0, kPowerUpTime = 1 };

const char* const kClocks[3] = {"CHASSIS.RTCLOCK_A.", "CHASSIS.RTCLOCK_B.", "CHASSIS.RTCLOCK_C."};

struct Slots {
    const int32_t* stat_b[8];
    const int32_t* cpu_b_flt[3];
    const int32_t *b_fault, *kern_down, *no_lfdt, *fault_c;
    const TimerValue* tod[3];
    const TimerValue* t3rm;
    const int32_t* fields[3][5];
    int32_t* set_all_time;
    float* power_up_time;
    const int32_t* dis[3];
};

const int32_t* b(const std::string& n) { return static_cast<const int32_t*>(io_find_slot(n.c_str(), 'B')); }
const int32_t* i(const std::string& n) { return static_cast<const int32_t*>(io_find_slot(n.c_str(), 'I')); }
const TimerValue* t(const std::string& n) { return static_cast<const TimerValue*>(io_find_slot(n.c_str(), 'T')); }

bool find(Slots& s) {
    // Status pins by their bit in the word.
    const char* const pins[8] = {"TEMP_ALARM", "MFT_A_FLT", "MFT_B_FLT", "MFT_C_FLT",
                                 "RTN_NW_FLTA", "PS1_FAIL", "PS2_FAIL", "RTN_NW_FLTB"};
    for (int k = 0; k < 8; ++k) s.stat_b[k] = b(std::string("B1_A01.FLT_STAT.") + pins[k]);
    const char* const sheets[3] = {"A1_A01", "B1_A01", "C1_A01"};
    for (int k = 0; k < 3; ++k) s.cpu_b_flt[k] = b(std::string(sheets[k]) + ".FLT_STAT.CPU_B_FLT");
    s.b_fault = b("CHASSIS.B_FAULT.B_NAME");
    s.kern_down = b("CHASSIS.KERN_DOWN.OR");
    s.no_lfdt = b("CHASSIS.NO_LFDT.B_NAME");
    s.fault_c = b("CHASSIS.RTCLOCK_C.FAULT");
    s.t3rm = t("CHASSIS.RTCLOCK.T_3_RM");
    const char* const f[5] = {"YEARS", "MONTHS", "DAYS", "HOURS", "MINUTES"};
    for (int x = 0; x < 3; ++x) {
        s.tod[x] = t(std::string(kClocks[x]) + "TOD");
        for (int k = 0; k < 5; ++k) s.fields[x][k] = i(std::string(kClocks[x]) + f[k]);
    }
    s.set_all_time = const_cast<int32_t*>(b("CHASSIS.SETALLTIME.IN"));
    s.power_up_time = static_cast<float*>(io_find_slot("SHUTDOWNS.PWR_UP_OVRD.DLY_TIME", 'A'));
    s.dis[0] = b("A1_A03_AIO.DIS_KA.OR");
    s.dis[1] = b("B1_A03_AIO.DIS_KB.OR");
    s.dis[2] = b("C1_A03_AIO.DIS_KC.OR");
    bool ok = s.b_fault && s.kern_down && s.no_lfdt && s.fault_c && s.t3rm && s.set_all_time && s.power_up_time &&
              s.dis[0] && s.dis[1] && s.dis[2];
    for (int k = 0; k < 8; ++k) ok = ok && s.stat_b[k];
    for (int k = 0; k < 3; ++k) ok = ok && s.cpu_b_flt[k] && s.tod[k];
    for (int x = 0; x < 3; ++x)
        for (int k = 0; k < 5; ++k) ok = ok && s.fields[x][k];
    return ok;
}

void act_on_clock(volatile int32_t* mb) {
    struct timespec now {};
    os_clock_gettime(&now);
    if (mb[kClockMode] == kShift) {
        now.tv_sec += mb[kClockArg];
        os_clock_settime(&now);
    } else {
        const struct timespec at{now.tv_sec + 1, 999'990'000};
        sim_clock_hold(&at);
        mb[kClockArg] = static_cast<int32_t>(at.tv_sec);
    }
}

// The root task runs below every rate group: it reads between passes, the clock interrupt held
// off.
void publish(volatile int32_t* mb, const Slots& s, int32_t& prev_kd, int32_t& prev_lfdt) {
    const int key = intLock();
    mb[kGood] = cpusgood;
    const int bits[8] = {6, 8, 9, 10, 12, 13, 14, 15};
    int32_t w = 0;
    for (int k = 0; k < 8; ++k) w |= (*s.stat_b[k] != 0 ? 1 : 0) << bits[k];
    mb[kStatB] = w;
    mb[kCpuBFlt] = (*s.cpu_b_flt[0] != 0) | (*s.cpu_b_flt[1] != 0) << 1 | (*s.cpu_b_flt[2] != 0) << 2;
    mb[kBFault] = *s.b_fault;
    mb[kKernDown] = *s.kern_down;
    mb[kNoLfdt] = *s.no_lfdt;
    if (prev_kd == 1 && *s.kern_down == 0) mb[kKdFall] = TaskCounter_R10;
    if (prev_lfdt == 1 && *s.no_lfdt == 0) mb[kLfdtFall] = TaskCounter_R10;
    prev_kd = *s.kern_down;
    prev_lfdt = *s.no_lfdt;
    for (int x = 0; x < 3; ++x) {
        mb[kTod + 2 * x] = s.tod[x]->seconds;
        mb[kTod + 2 * x + 1] = s.tod[x]->microseconds;
        for (int k = 0; k < 5; ++k) mb[kFields + 5 * x + k] = *s.fields[x][k];
    }
    mb[kT3rm] = s.t3rm->seconds;
    mb[kT3rm + 1] = s.t3rm->microseconds;
    mb[kFaultC] = *s.fault_c;
    mb[kSetAll] = *s.set_all_time;
    mb[kDisables] = (*s.dis[0] != 0) | (*s.dis[1] != 0) << 1 | (*s.dis[2] != 0) << 2;
    intUnlock(key);
}

int program(int cpu) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(nullptr);
    Slots s{};
    if (!find(s)) return 2;
    mb[kStarted] = 1 + tRGStart();
    int32_t write_seen = mb[kWriteSeq], clock_seen = mb[kClockSeq];
    int32_t prev_kd = -1, prev_lfdt = -1;
    while (mb[kStop] == 0) {
        if (cpu == 0 && mb[kWriteSeq] != write_seen) {
            write_seen = mb[kWriteSeq];
            if (mb[kWriteWhat] == kSetAllTime) {
                SendSysMessage(tmrcmd::kWriteBool, static_cast<int32_t>(s.set_all_time - mr_b), mb[kWriteValue], 0);
            } else {
                const float v = static_cast<float>(mb[kWriteValue]) / 1000.0f;
                int32_t bits;
                std::memcpy(&bits, &v, 4);
                SendSysMessage(tmrcmd::kWriteReal, static_cast<int32_t>(s.power_up_time - mr_r), bits, 0);
            }
        }
        if (mb[kClockSeq] != clock_seen) {
            clock_seen = mb[kClockSeq];
            act_on_clock(mb);
            mb[kClockDone] = clock_seen;
        }
        publish(mb, s, prev_kd, prev_lfdt);
        taskDelay(1);
    }
    tRGEnd();
    mb[kStopped] = 1;
    return 0;
}

class ChassisCpus : public ::testing::Test {
protected:
    std::unique_ptr<Chassis> ch;
    uint64_t t0 = 0;

    volatile int32_t* w(int c) { return ch->mailbox(c).word; }
    bool all(int word, int32_t v) { return w(0)[word] == v && w(1)[word] == v && w(2)[word] == v; }
    int64_t us(int c, int word) { return int64_t{w(c)[word]} * 1'000'000 + w(c)[word + 1]; }
    // A value written on all three CPUs through the message queue (the message task executes
    // from 2 s after its start).
    void write(int32_t what, int32_t v) {
        w(0)[kWriteWhat] = what;
        w(0)[kWriteValue] = v;
        w(0)[kWriteSeq] = w(0)[kWriteSeq] + 1;
    }
    void set_all_time(int32_t v) {
        write(kSetAllTime, v);
        ASSERT_TRUE(ch->run_until([&] { return all(kSetAll, v); }, 4 * kSec));
        ch->run_for_ns(50 * kMs);   // past an R20 pass
    }
    void clock(int c, int32_t mode, int32_t arg) {
        w(c)[kClockMode] = mode;
        w(c)[kClockArg] = arg;
        const int32_t seq = w(c)[kClockSeq] + 1;
        w(c)[kClockSeq] = seq;
        ASSERT_TRUE(ch->run_until([&] { return w(c)[kClockDone] == seq; }, 100 * kMs));
    }
    // Every CPU sees clock x at the date and time given (local time).
    bool clock_reads(int x, int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi) {
        const int32_t f[5] = {y, mo, d, h, mi};
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 5; ++k)
                if (w(c)[kFields + 5 * x + k] != f[k]) return false;
        return true;
    }

    void SetUp() override {
        ChassisConfig cfg;
        cfg.program = program;
        cfg.pace = Pace::Test;
        cfg.calendar_epoch_ns = kEpoch * 1'000'000'000;
        ch = std::make_unique<Chassis>(cfg);
        ch->start();
        t0 = ch->now_ns();
        ASSERT_TRUE(ch->run_until([&] { return w(0)[kStarted] && w(1)[kStarted] && w(2)[kStarted]; }, 30 * kSec));
        ASSERT_TRUE(all(kStarted, 1)) << "tRGStart failed or a pool name was not found";
        ASSERT_TRUE(ch->run_until([&] { return all(kGood, 7) && all(kKernDown, 0); }, 2 * kSec));
    }
    void TearDown() override {
        RecordProperty("virtual_ms", static_cast<int>((ch->now_ns() - t0) / kMs));   // in the XML report
        for (int c = 0; c < 3; ++c) w(c)[kStop] = 1;
        EXPECT_TRUE(ch->run_until(
            [&] {
                for (int c = 0; c < 3; ++c)
                    if (ch->cpu_alive(c) && w(c)[kStopped] == 0) return false;
                return true;
            },
            30 * kSec));
    }
};

TEST_F(ChassisCpus, LostCpuShowsOnEverySheetAndTheLampTestEndsOneSecondAfterItsReturn) {
    // CPU B's chassis: temperature alarm and both power supplies failed; its real-time network
    // flags are set after the 25th tick in this configuration.
    hw_fpga_poke(ch->hw(), 1, 0x8080F018u, 0x0040);
    hw_fpga_poke(ch->hw(), 1, 0x8080F016u, 0x0300);
    ASSERT_TRUE(ch->run_until([&] { return all(kStatB, 0xF040); }, 200 * kMs)) << "B's word on every CPU";
    EXPECT_TRUE(all(kCpuBFlt, 0));
    ch->kill_cpu_process(1);
    const auto survivors = [&](int word, int32_t v) { return w(0)[word] == v && w(2)[word] == v; };
    ASSERT_TRUE(ch->run_until([&] { return survivors(kGood, 5); }, 2 * kSec));
    ASSERT_TRUE(ch->run_until([&] { return survivors(kKernDown, 1); }, 200 * kMs));
    ch->run_for_ns(50 * kMs);
    for (int c : {0, 2}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(w(c)[kStatB], 0x9000) << "both network faults, nothing else";
        EXPECT_EQ(w(c)[kCpuBFlt], 7) << "CPU_B_FLT on all three sheets";
        EXPECT_EQ(w(c)[kBFault], 1);
        EXPECT_EQ(w(c)[kNoLfdt], 1);
        w(c)[kKdFall] = 0;
        w(c)[kLfdtFall] = 0;
    }

    // B starts again and rejoins; the lamp-test flag falls on the 102nd R10 pass counted from
    // the one in which the kernel-down flag fell.
    w(1)[kStarted] = 0;
    ch->restart_cpu(1);
    ASSERT_TRUE(ch->run_until([&] { return all(kGood, 7) && w(1)[kStarted] == 1; }, 30 * kSec));
    ASSERT_TRUE(ch->run_until([&] { return w(0)[kLfdtFall] != 0 && w(2)[kLfdtFall] != 0; }, 3 * kSec));
    for (int c : {0, 2}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(w(c)[kLfdtFall] - w(c)[kKdFall], 101);
        EXPECT_EQ(w(c)[kStatB], 0xF040);
        EXPECT_EQ(w(c)[kCpuBFlt], 0);
    }
}

TEST_F(ChassisCpus, EachCpuReadsItsOwnClockAndAllSeeTheSameThree) {
    // A short power-up inhibit, so that no kernel's clock is disabled.
    write(kPowerUpTime, 500);
    ASSERT_TRUE(ch->run_until([&] { return all(kDisables, 0); }, 5 * kSec));
    // B 30 s ahead of A, C 60 s: the middle one is B's.
    clock(1, kShift, 30);
    clock(2, kShift, 60);
    ch->run_for_ns(100 * kMs);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        for (int word : {int{kTod}, kTod + 2, kTod + 4, int{kT3rm}}) EXPECT_EQ(us(c, word), us(0, word)) << word;
        EXPECT_NEAR(static_cast<double>(us(c, kTod + 2) - us(c, kTod)), 30e6, 25e3);
        EXPECT_NEAR(static_cast<double>(us(c, kTod + 4) - us(c, kTod)), 60e6, 25e3);
        EXPECT_EQ(us(c, kT3rm), us(c, kTod + 2)) << "the middle time of the three";
        const int64_t local_a = us(c, kTod) / 1'000'000 - kZone;   // back to UTC
        EXPECT_NEAR(static_cast<double>(local_a), static_cast<double>(kEpoch + int64_t(ch->now_ns() / kSec)), 1.0);
    }

    // C's clock stops at .999990: from its second frozen reading on, its time shows the reading
    // plus 20,000 us, carried into the next second, on every CPU.
    clock(2, kHold, 0);
    const int64_t held_local = w(2)[kClockArg] + kZone;
    ch->run_for_ns(200 * kMs);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(w(c)[kTod + 4], held_local + 1);
        EXPECT_EQ(w(c)[kTod + 5], 19'990);
        EXPECT_EQ(w(c)[kFaultC], 0) << "faulted only after 401 frozen passes";
    }
}

TEST_F(ChassisCpus, SetAllTimeSetsEachCpusClockOncePerRisingEdge) {
    // Defaults: year 10, month 6, day 1, 12:00.
    set_all_time(1);
    for (int x = 0; x < 3; ++x)
        ASSERT_TRUE(ch->run_until([&] { return clock_reads(x, 2010, 6, 1, 12, 0); }, 200 * kMs)) << x;
    // Held at 1, a command does not repeat: each CPU moves its own clock a day on, and there it
    // stays.
    for (int c = 0; c < 3; ++c) clock(c, kShift, 86400);
    ch->run_for_ns(200 * kMs);
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(clock_reads(x, 2010, 6, 2, 12, 0)) << x;
    // 0, then 1 again: set once more.
    set_all_time(0);
    set_all_time(1);
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(ch->run_until([&] { return clock_reads(x, 2010, 6, 1, 12, 0); }, 200 * kMs)) << x;
    EXPECT_LT(ch->now_ns() - t0, 12 * kSec);   // module start included, which grows with the application
}

}  // namespace
