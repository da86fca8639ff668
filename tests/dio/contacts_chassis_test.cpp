// Under the chassis with the real program and the simulated slot-4 modules: one kernel's module
// reads a contact differently from the other two. Every CPU votes the same majority from the
// first pass that sees the difference, and flags only the odd kernel, once its disagreement has
// lasted the vote's delay (0.1 s: the seventh R20 pass, the fourth R40 pass).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app/framework/io_bringup.h"
#include "app/framework/io_support.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/io_modules.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

// One contact made different on one kernel. `reads` are the contact states of kernels A, B, C;
// `bank`/`bit` its place in the module's contact state words.
struct Case {
    int contact;
    int bank, bit;
    bool r40;          // voted in R40 (else R20)
    int reads[3];
    int odd;           // the kernel that disagrees
    int voted;
    int flag_after;    // passes from the first pass that sees the difference to the flag
};
constexpr Case kCases[] = {
    {5, 1, 0, false, {1, 1, 0}, 2, 1, 6},    // C reads 0: FLT_3 in the 7th pass (0.12 s >= 0.1 s)
    {6, 1, 1, false, {1, 0, 0}, 0, 0, 6},    // A reads 1: a vote that took A alone would say 1
    {14, 2, 5, true, {1, 0, 1}, 1, 1, 3},    // B reads 0, in R40: FLT_2 in the 4th pass
};
constexpr int kNumCases = sizeof kCases / sizeof kCases[0];

// Mailbox words.
enum : int {
    kStarted = 0,
    kGood,
    kModuleUp,      // this CPU's slot-4 module is started
    kSectionFaults, // the nine sections' FAULT, one bit each
    kCase = 8,      // per case, kPerCase words from here
};
enum : int {
    kInputs = 0,    // the three kernels' contact states as the vote reads them (bits 0, 1, 2)
    kFlags,         // FLT_1 .. FLT_3 (bits 0, 1, 2)
    kVoted,         // DInn_VAL
    kNumGood,
    kDelay,         // DLY_TIME, bits
    kDiffPass,      // group pass counter when the inputs were first seen to differ
    kVotedAtDiff,   // DInn_VAL in that pass
    kFlagPass,      // group pass counter when a flag was first seen
    kPerCase,
};
static_assert(kCase + kNumCases * kPerCase <= 64);

volatile int32_t* mb() { return sim_mailbox().word; }

const int32_t* b(const std::string& n) { return static_cast<const int32_t*>(io_find_slot(n.c_str(), 'B')); }

struct Slots {
    const int32_t* in[3];
    const int32_t* flt[3];
    const int32_t* val;
    const int32_t* num_good;
    const float* dly;
};

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

bool find(const Case& c, Slots& s) {
    const std::string nn = two(c.contact);
    const std::string sheet = "CNFG_DI" + nn + ".";
    const char* const words[3] = {"", "BI2", "BI3"};
    const char* const kernels = "ABC";
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
        s.in[k] = b(std::string(1, kernels[k]) + "1_A04_" + words[c.bank] + ".DI_" + nn + ".BIO_BI");
        s.flt[k] = b(sheet + "VAL_SEL.FLT_" + std::to_string(k + 1));
        ok = ok && s.in[k] && s.flt[k];
    }
    s.val = b(sheet + "DI" + nn + "_VAL.B_NAME");
    s.num_good = static_cast<const int32_t*>(io_find_slot((sheet + "VAL_SEL.NUM_GOOD").c_str(), 'I'));
    s.dly = static_cast<const float*>(io_find_slot((sheet + "VAL_SEL.DLY_TIME").c_str(), 'A'));
    return ok && s.val && s.num_good && s.dly;
}

int program(int) {
    os_image_install(nullptr);
    tRGStart();
    Slots s[kNumCases];
    bool ok = true;
    for (int j = 0; j < kNumCases; ++j) ok = ok && find(kCases[j], s[j]);
    const char* const sections[9] = {"A1_A04_DIO.BI01.FAULT", "A1_A04_DIO.BI02.FAULT", "A1_A04_DIO.BI03.FAULT",
                                     "B1_A04_DIO.BI01.FAULT", "B1_A04_DIO.BI02.FAULT", "B1_A04_DIO.BI03.FAULT",
                                     "C1_A04_DIO.BI01.FAULT", "C1_A04_DIO.BI02.FAULT", "C1_A04_DIO.BI03.FAULT"};
    const int32_t* fault[9];
    for (int k = 0; k < 9; ++k) ok = ok && (fault[k] = b(sections[k])) != nullptr;
    mb()[kStarted] = ok ? 1 : -1;
    if (!ok) return 0;
    const int32_t* const up[3] = {&_A4_fail_flag, &_A10_fail_flag, &_A16_fail_flag};
    for (;;) {
        // The root task runs below every rate group: it reads between passes.
        const int key = intLock();
        mb()[kGood] = cpusgood;
        mb()[kModuleUp] = who_i_am >= 0 && who_i_am <= 2 && *up[who_i_am] == 0;
        int32_t f = 0;
        for (int k = 0; k < 9; ++k) f |= (*fault[k] != 0) << k;
        mb()[kSectionFaults] = f;
        for (int j = 0; j < kNumCases; ++j) {
            volatile int32_t* w = mb() + kCase + kPerCase * j;
            const int32_t pass = kCases[j].r40 ? TaskCounter_R40 : TaskCounter_R20;
            int32_t in = 0, flt = 0;
            for (int k = 0; k < 3; ++k) {
                in |= (*s[j].in[k] != 0) << k;
                flt |= (*s[j].flt[k] != 0) << k;
            }
            w[kInputs] = in;
            w[kFlags] = flt;
            w[kVoted] = *s[j].val;
            w[kNumGood] = *s[j].num_good;
            int32_t bits;
            std::memcpy(&bits, s[j].dly, 4);
            w[kDelay] = bits;
            if (w[kDiffPass] == 0 && in != 0 && in != 7) {
                w[kDiffPass] = pass;
                w[kVotedAtDiff] = *s[j].val;
            }
            if (w[kFlagPass] == 0 && flt != 0) w[kFlagPass] = pass;
        }
        intUnlock(key);
        taskDelay(1);
    }
    return 0;
}

TEST(ContactVoteChassis, OneKernelReadingDifferentlyIsOutvotedAndFlaggedAfterTheDelay) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    auto cw = [&](int c, int j) { return ch.mailbox(c).word + kCase + kPerCase * j; };
    ASSERT_TRUE(cpus.run_until_each(
        [&](int c) { return w(c)[kStarted] != 0 && w(c)[kGood] == 7 && w(c)[kModuleUp] == 1; },
        12 * kSec));   // the I/O bring-up ends some 9.5 s after the start
    ch.run_for_ns(300 * kMs);
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(w(c)[kStarted], 1) << "a name is not declared";
        EXPECT_EQ(w(c)[kSectionFaults], 0) << c;
        for (int j = 0; j < kNumCases; ++j) {
            EXPECT_EQ(cw(c, j)[kInputs], 0) << c << " " << j;
            EXPECT_EQ(cw(c, j)[kFlagPass], 0) << "flag before the change " << c << " " << j;
        }
    }

    // Each CPU's own module is its kernel's: set the contacts as the cases read them.
    for (int c = 0; c < 3; ++c) {
        uint16_t bank[3] = {};
        for (const Case& k : kCases)
            if (k.reads[c]) bank[k.bank] |= uint16_t(1u << k.bit);
        for (int n = 1; n < 3; ++n)
            hw_io_poke16(ch.hw(), c, hw::io_module_base(hw::kModDiscrete) + hw::iomod::contact_states(n), bank[n]);
    }
    ASSERT_TRUE(ch.run_until(
        [&] {
            for (int c = 0; c < 3; ++c)
                for (int j = 0; j < kNumCases; ++j)
                    if (cw(c, j)[kFlagPass] == 0) return false;
            return true;
        },
        1 * kSec));
    ch.run_for_ns(200 * kMs);

    for (int j = 0; j < kNumCases; ++j) {
        const Case& k = kCases[j];
        const int32_t reads = k.reads[0] | k.reads[1] << 1 | k.reads[2] << 2;
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "contact " << k.contact << ", CPU " << c);
            const volatile int32_t* v = cw(c, j);
            EXPECT_EQ(v[kInputs], reads);
            EXPECT_EQ(v[kNumGood], 3);
            float dly;
            const int32_t bits = v[kDelay];
            std::memcpy(&dly, &bits, 4);
            EXPECT_EQ(dly, 0.1f);
            EXPECT_EQ(v[kVotedAtDiff], k.voted) << "the vote waits for nothing";
            EXPECT_EQ(v[kVoted], k.voted);
            EXPECT_EQ(v[kFlags], 1 << k.odd) << "only the odd kernel's flag";
            EXPECT_EQ(v[kFlagPass] - v[kDiffPass], k.flag_after);
        }
    }
}

}  // namespace
