// The fault-tolerant relays' fault qualification, fault latches, summary alarms and cable checks
// on the real application through the logic harness: the relay managers' raw faults, the module
// flags, the relay reset and the I/O lock are held, so each case sets exactly what it tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/blocks/latch_ae_access.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR40 = 3;
const char* const kContacts[6] = {"A1", "A2", "B1", "B2", "C1", "C2"};
const char* const kRaw[9] = {"FLT_A1B1", "FLT_B2C1", "FLT_C2A2", "FLT_A1", "FLT_A2",
                             "FLT_B1",   "FLT_B2",   "FLT_C1",   "FLT_C2"};
// The fifteen qualified flags in latch-input order (inputs 2 .. 16).
const char* const kFlags[15] = {"R_FLT_A1B1", "R_FLT_B2C1", "R_FLT_C2A2", "R_FLT_A1",   "R_FLT_A2",
                                "R_FLT_B1",   "R_FLT_B2",   "R_FLT_C1",   "R_FLT_C2",   "OUT_A1_FLT",
                                "OUT_A2_FLT", "OUT_B1_FLT", "OUT_B2_FLT", "OUT_C1_FLT", "OUT_C2_FLT"};

std::string sheet(int relay) {
    char b[16];
    std::snprintf(b, sizeof b, "FTR_A_%02d", relay);
    return b;
}
std::string readback_fault(int relay, int c) {
    char b[64];
    std::snprintf(b, sizeof b, "%c1_A04_BO%d.FTR_A%02d_%s.RDBACK_FLT", kContacts[c][0], relay <= 8 ? 1 : 2, relay,
                  kContacts[c]);
    return b;
}

// Every input of every relay's fault side held quiet: no raw fault, modules healthy, relays in
// use, no reset, no I/O lock, no open test.
class Bench {
public:
    LogicHarness h;

    Bench() {
        // The harness clears the pools but not the arrival lists, which live beside them: start
        // each case from empty lists, as a started program does.
        for (int r = 1; r <= 12; ++r) {
            const latch_ae_block_view& v = latch_ae_blocks[6 + r];
            for (uint32_t k = 0; k < v.n_inputs + 2; ++k) const_cast<int16_t*>(v.n_index)[k] = 0;
        }
        for (int r = 1; r <= 12; ++r) {
            for (const char* f : kRaw) h.hold(sheet(r) + ".RELAY_RM." + f, 0);
            for (int c = 0; c < 6; ++c) h.hold(readback_fault(r, c), 0);
            h.hold(sheet(r) + ".PWR_FLT.B_NAME", 0);
            h.hold(sheet(r) + ".TST_OPEN.B_SW", 0);
            if (r > 1) h.hold("_ub" + std::to_string(83 + r) + ".RLY_USED.GT", 1);
        }
        for (const char* k : {"A", "B", "C"}) h.hold(std::string("FTR_A_01.") + k + "_OK_DLY.B_NAME", 1);
        for (const char* n : {"FTR_A_01.RST_RLYS.B_SW", "A1_A03_AIO.BOOTIN.OR", "RESET.RESET.B_NAME"}) h.hold(n, 0);
        passes(3);
    }
    void passes(int n) { h.run_passes(kR40, n); }
    int32_t pin(int relay, const std::string& p) const { return h.boolean(sheet(relay) + "." + p); }
    int32_t latch(int relay, const std::string& p) const { return h.integer(sheet(relay) + ".RELAY_FLT." + p); }
    int32_t alarm(int relay) const { return h.boolean("ALM_MASTR.EVENT" + std::to_string(556 + relay) + ".B_ALARM"); }
    void raw(int relay, const char* f, int v) { h.hold(sheet(relay) + ".RELAY_RM." + f, v); }
    // One pass of the relay reset.
    void reset() {
        h.hold("FTR_A_01.RST_RLYS.B_SW", 1);
        passes(1);
        h.hold("FTR_A_01.RST_RLYS.B_SW", 0);
    }
    std::vector<int> latched(int relay) const {
        std::vector<int> v;
        for (int k = 1; k <= 16; ++k)
            if (latch(relay, "SEL_" + std::to_string(k)) != 0) v.push_back(k);
        return v;
    }
};

// ---- qualification ----

// Each flag needs its raw fault, the relay in use (relays 2 .. 12) and the modules of every
// kernel it names; the customer-power fault enters the latch unqualified.
TEST(FtrFaults, QualificationByModuleAndRelayUse) {
    struct Case {
        int relay;
        int used;              // relay-used flag (relays 2 .. 12)
        const char* down;      // kernels whose module is not healthy
        const char* expected;  // 15 characters: the flags in latch-input order
    };
    const Case cases[] = {
        {3, 1, "", "111111111111111"},
        {3, 1, "B", "001110011110011"},   // B: leg A1-B1 and B2-C1, contacts B1 B2 out
        {3, 1, "AC", "000001100001100"},  // only B's contacts left
        {3, 0, "", "000000000000000"},    // not in use: nothing
        {12, 0, "", "000000000000000"},
        {1, 0, "", "111111111111111"},    // relay 1 has no relay-used term
        {1, 1, "C", "100111100111100"},
    };
    for (const Case& c : cases) {
        Bench b;
        for (const char* f : kRaw) b.raw(c.relay, f, 1);
        for (int k = 0; k < 6; ++k) b.h.hold(readback_fault(c.relay, k), 1);
        b.h.hold(sheet(c.relay) + ".PWR_FLT.B_NAME", 1);
        if (c.relay > 1) b.h.hold("_ub" + std::to_string(83 + c.relay) + ".RLY_USED.GT", c.used);
        for (const char* k = c.down; *k != '\0'; ++k)
            b.h.hold(std::string("FTR_A_01.") + *k + "_OK_DLY.B_NAME", 0);
        b.passes(2);
        std::string got;
        for (const char* f : kFlags) got += b.pin(c.relay, std::string(f) + ".AND") != 0 ? '1' : '0';
        EXPECT_EQ(got, c.expected) << "relay " << c.relay << " used " << c.used << " down " << c.down;
        // The power fault always latches (input 1), and the latch holds exactly the raised flags.
        std::vector<int> want{1};
        for (int k = 0; k < 15; ++k)
            if (c.expected[k] == '1') want.push_back(k + 2);
        EXPECT_EQ(b.latched(c.relay), want) << "relay " << c.relay;
    }
}

// ---- latch ----

// Two faults in one pass on an empty latch: the lower input is first-out, the list follows the
// input order, the summary alarm picks up in that same pass, and no time is stamped.
TEST(FtrFaults, TwoFaultsInOnePassAndTheSummaryAlarm) {
    Bench b;
    b.raw(3, "FLT_B1", 1);    // input 7
    b.raw(3, "FLT_A1B1", 1);  // input 2
    int n = 0;
    while (b.latch(3, "SEL_2") == 0 && n < 10) {
        b.passes(1);
        ++n;
    }
    ASSERT_LT(n, 10);
    EXPECT_EQ(b.alarm(3), 1) << "the alarm follows its latch in the same pass";
    EXPECT_EQ(b.latch(3, "SEL_7"), 1);
    EXPECT_EQ(b.latch(3, "FIRST_ALM"), 2);
    EXPECT_EQ(b.latch(3, "ALM_NO_2"), 1);
    EXPECT_EQ(b.latch(3, "ALM_NO_7"), 2);
    EXPECT_EQ(b.latch(3, "LATCH_AE"), 1);
    EXPECT_EQ(b.latch(3, "HORN"), 1);
    EXPECT_EQ(b.latch(3, "LOGICAL_OR"), 1);
    for (int k = 1; k <= 16; ++k) {
        const auto* t = static_cast<const int32_t*>(b.h.address("FTR_A_03.RELAY_FLT.EV_TM_" + std::to_string(k)));
        EXPECT_EQ(t[0], 0) << k;
        EXPECT_EQ(t[1], 0) << k;
    }
    // No other relay and no other alarm moved.
    for (int r = 1; r <= 12; ++r) {
        if (r == 3) continue;
        EXPECT_EQ(b.alarm(r), 0) << r;
        EXPECT_EQ(b.latch(r, "LATCH_AE"), 0) << r;
    }
}

// Each relay's summary alarm is its own, raised in the pass its latch catches a fault.
TEST(FtrFaults, EachRelaysSummaryAlarmFollowsItsLatch) {
    Bench b;
    for (int r = 1; r <= 12; ++r) {
        b.raw(r, "FLT_A1", 1);
        int n = 0;
        while (b.latch(r, "LATCH_AE") == 0 && n < 10) {
            b.passes(1);
            ++n;
        }
        ASSERT_LT(n, 10) << r;
        EXPECT_EQ(b.alarm(r), 1) << r;
        for (int o = r + 1; o <= 12; ++o) EXPECT_EQ(b.alarm(o), 0) << r << " " << o;
    }
}

// A reset with one of two faults present clears the other and moves the rest up; FIRST_ALM in
// that pass is the head of the list before the move: 0 when the head was cleared.
TEST(FtrFaults, ResetClearsOnlyTheFaultsGone) {
    struct Case {
        const char* gone;
        int first_alm;     // after the reset
        int kept;          // the input still latched
    };
    const Case cases[] = {{"FLT_A1B1", 0, 7}, {"FLT_B1", 2, 2}};
    for (const Case& c : cases) {
        Bench b;
        b.raw(3, "FLT_A1B1", 1);
        b.passes(3);
        b.raw(3, "FLT_B1", 1);
        b.passes(3);
        ASSERT_EQ(b.latch(3, "ALM_NO_2"), 1);
        ASSERT_EQ(b.latch(3, "ALM_NO_7"), 2);
        b.raw(3, c.gone, 0);
        b.passes(2);
        EXPECT_EQ(b.latched(3), (std::vector<int>{2, 7})) << "still latched without a reset";
        b.reset();
        b.passes(2);
        EXPECT_EQ(b.latched(3), std::vector<int>{c.kept}) << c.gone;
        EXPECT_EQ(b.latch(3, "ALM_NO_" + std::to_string(c.kept)), 1) << c.gone;
        EXPECT_EQ(b.latch(3, "ALM_NO_" + std::to_string(c.kept == 2 ? 7 : 2)), 0) << c.gone;
        EXPECT_EQ(b.latch(3, "FIRST_ALM"), c.first_alm) << c.gone;
        EXPECT_EQ(b.latch(3, "LATCH_AE"), 1) << c.gone;
        EXPECT_EQ(b.latch(3, "HORN"), 1) << c.gone;
        EXPECT_EQ(b.alarm(3), 1) << c.gone;
        // Both gone: the next reset empties the latch; the alarm then clears on the global reset.
        b.raw(3, "FLT_A1B1", 0);
        b.raw(3, "FLT_B1", 0);
        b.passes(1);
        b.reset();
        b.passes(1);
        EXPECT_TRUE(b.latched(3).empty());
        EXPECT_EQ(b.latch(3, "LATCH_AE"), 0);
        EXPECT_EQ(b.latch(3, "HORN"), 0);
        EXPECT_EQ(b.alarm(3), 1) << "the alarm waits for the global reset";
        b.h.hold("RESET.RESET.B_NAME", 1);
        b.passes(2);
        b.h.hold("RESET.RESET.B_NAME", 0);
        b.passes(1);
        EXPECT_EQ(b.alarm(3), 0);
    }
}

// A fault that comes and goes stays latched once: it neither drops nor latches again.
TEST(FtrFaults, FaultThatComesAndGoesStaysLatchedOnce) {
    Bench b;
    b.raw(5, "FLT_C2", 1);   // input 10
    b.passes(2);
    b.raw(5, "FLT_A1", 1);   // input 5
    b.passes(2);
    for (int round = 0; round < 3; ++round) {
        b.raw(5, "FLT_C2", 0);
        b.passes(2);
        EXPECT_EQ(b.latch(5, "LOGICAL_OR"), 1);
        b.raw(5, "FLT_A1", 0);
        b.passes(2);
        EXPECT_EQ(b.latch(5, "LOGICAL_OR"), 0);
        b.raw(5, "FLT_C2", 1);
        b.raw(5, "FLT_A1", 1);
        b.passes(2);
        EXPECT_EQ(b.latched(5), (std::vector<int>{5, 10})) << round;
        EXPECT_EQ(b.latch(5, "ALM_NO_10"), 1) << round;
        EXPECT_EQ(b.latch(5, "ALM_NO_5"), 2) << round;
        EXPECT_EQ(b.latch(5, "FIRST_ALM"), 10) << round;
    }
    EXPECT_EQ(GetLatchAESize(12), 2);
}

// The I/O lock: nothing latches; a reset clears every entry, present or not; a fault still
// present latches in the first pass after the lock.
TEST(FtrFaults, IoLockBlocksLatchingAndResetClearsAll) {
    Bench b;
    b.raw(9, "FLT_A2", 1);   // input 6
    b.h.hold(readback_fault(9, 3), 1);   // input 14
    b.passes(4);
    ASSERT_EQ(b.latched(9), (std::vector<int>{6, 14}));
    b.h.hold("A1_A03_AIO.BOOTIN.OR", 1);
    b.raw(9, "FLT_C1", 1);   // input 9, new under the lock
    b.passes(2);
    EXPECT_EQ(b.latched(9), (std::vector<int>{6, 14}));
    b.reset();
    b.passes(1);
    EXPECT_TRUE(b.latched(9).empty());
    EXPECT_EQ(b.latch(9, "LATCH_AE"), 0);
    EXPECT_EQ(b.latch(9, "ALM_NO_6"), 0);
    b.passes(3);
    EXPECT_TRUE(b.latched(9).empty()) << "nothing latches while the lock lasts";
    b.h.hold("A1_A03_AIO.BOOTIN.OR", 0);
    // The lock is an R10 value: the first R40 pass that sees it off latches all three.
    int n = 0;
    while (b.h.integer("FTR_A_09.RELAY_FLT.LATCH_AE") == 0 && n < 5) {
        b.passes(1);
        ++n;
    }
    EXPECT_EQ(n, 1);
    EXPECT_EQ(b.latched(9), (std::vector<int>{6, 9, 14}));
    EXPECT_EQ(b.latch(9, "FIRST_ALM"), 6);
}

// ---- cable checks ----

// A cable flag needs the open test and all three contact faults of its kernel's cable.
TEST(FtrFaults, CableFlagsOnlyDuringTheOpenTest) {
    struct Case {
        std::vector<const char*> raw;
        int open;
        const char* expected;   // OTCABLE_A, _B, _C
    };
    const Case cases[] = {
        {{"FLT_A1", "FLT_A2", "FLT_B1", "FLT_B2", "FLT_C1", "FLT_C2"}, 0, "000"},
        {{"FLT_A1", "FLT_A2", "FLT_B1", "FLT_B2", "FLT_C1", "FLT_C2"}, 1, "111"},
        {{"FLT_A1", "FLT_A2", "FLT_B1"}, 1, "100"},
        {{"FLT_B1", "FLT_B2", "FLT_C1"}, 1, "010"},
        {{"FLT_C1", "FLT_C2", "FLT_A2"}, 1, "001"},
        {{"FLT_A1", "FLT_A2"}, 1, "000"},
    };
    for (const Case& c : cases) {
        Bench b;
        for (const char* f : c.raw) b.raw(7, f, 1);
        b.h.hold("FTR_A_07.TST_OPEN.B_SW", c.open);
        b.passes(2);
        std::string got;
        for (const char* k : {"A", "B", "C"}) got += b.pin(7, std::string("OTCABLE_") + k + ".AND") != 0 ? '1' : '0';
        EXPECT_EQ(got, c.expected) << c.raw.size() << " faults, open " << c.open;
    }
    // A cable check counts qualified faults only: kernel A's module down keeps OTCABLE_A at 0.
    Bench b;
    for (const char* f : {"FLT_A1", "FLT_A2", "FLT_B1"}) b.raw(7, f, 1);
    b.h.hold("FTR_A_07.TST_OPEN.B_SW", 1);
    b.h.hold("FTR_A_01.A_OK_DLY.B_NAME", 0);
    b.passes(2);
    EXPECT_EQ(b.pin(7, "OTCABLE_A.AND"), 0);
}

// Each relay's use flag, open test and cable checks are its own: A1, A2 and B1 faulty during
// the open test cut cable A only, and a relay out of use qualifies none of its faults.
TEST(FtrFaults, EachRelaysOwnUseOpenTestAndCables) {
    Bench b;
    const char* const faulty[3] = {"FLT_A1", "FLT_A2", "FLT_B1"};
    for (int r = 1; r <= 12; ++r) {
        for (const char* f : faulty) b.raw(r, f, 1);
        b.h.hold(sheet(r) + ".TST_OPEN.B_SW", 1);
        b.passes(2);
        for (int o = 1; o <= 12; ++o) {
            std::string got;
            for (const char* k : {"A", "B", "C"}) got += b.pin(o, std::string("OTCABLE_") + k + ".AND") != 0 ? '1' : '0';
            EXPECT_EQ(got, o == r ? "100" : "000") << r << " " << o;
        }
        if (r > 1) {
            const std::string used = "_ub" + std::to_string(83 + r) + ".RLY_USED.GT";
            b.h.hold(used, 0);
            b.passes(2);
            EXPECT_EQ(b.pin(r, "R_FLT_A1.AND"), 0) << r;
            EXPECT_EQ(b.pin(r, "OTCABLE_A.AND"), 0) << r;
            b.h.hold(used, 1);
        }
        for (const char* f : faulty) b.raw(r, f, 0);
        b.h.hold(sheet(r) + ".TST_OPEN.B_SW", 0);
    }
}

// ---- service reads ----

// Relay n's latch is served as type 7 + n: its entries in arrival order, each with time 0;
// an item past the list and an unknown type are refused.
TEST(FtrFaults, ServiceReadsTheLatchInArrivalOrder) {
    Bench b;
    b.raw(3, "FLT_C2", 1);   // input 10
    b.passes(2);
    b.h.hold("FTR_A_03.PWR_FLT.B_NAME", 1);   // input 1
    b.passes(2);
    b.raw(3, "FLT_B2C1", 1);   // input 3
    b.passes(2);
    ASSERT_EQ(GetLatchAESize(10), 3);
    std::vector<int> codes;
    for (uint32_t i = 0; i < 3; ++i) {
        int16_t code = -1;
        int32_t t[2] = {-1, -1};
        ASSERT_EQ(GetNextLatchAEInfo(10, i, &code, t), 1) << i;
        codes.push_back(code);
        EXPECT_EQ(t[0], 0);
        EXPECT_EQ(t[1], 0);
    }
    EXPECT_EQ(codes, (std::vector<int>{10, 1, 3}));
    int16_t code = 0;
    int32_t t[2] = {};
    EXPECT_EQ(GetNextLatchAEInfo(10, 3, &code, t), 0);
    EXPECT_EQ(GetNextLatchAEInfo(10, 500, &code, t), 0);
    EXPECT_EQ(GetLatchAESize(0), 0);
    EXPECT_EQ(GetLatchAESize(24), 0);
    EXPECT_EQ(GetNextLatchAEInfo(24, 0, &code, t), 0);
    // Every relay's latch is at its own type; the others are empty.
    for (int r = 1; r <= 12; ++r) {
        if (r == 3) continue;
        EXPECT_EQ(GetLatchAESize(7 + r), 0) << r;
    }
    // The descriptor texts name the relay, its terminal module and the input.
    EXPECT_STREQ(latch_ae_blocks[9].l_ptr[0].text,
                 "FTR_A_03.RELAY_FLT.SEL_1,FT Relay #03 - TBK270-1A Customer Power Flt,,500");
    EXPECT_STREQ(latch_ae_blocks[10].l_ptr[15].text,
                 "FTR_A_04.RELAY_FLT.SEL_16,FT Relay #04 - TBK270-1A 'C2' Relay Fault,,500");
    EXPECT_STREQ(latch_ae_blocks[10].l_ptr[14].text,
                 "FTR_A_04.RELAY_FLT.SEL_15,FT Relay #04 - TBK270-1B 'C1' Relay Fault,,500");
    EXPECT_STREQ(latch_ae_blocks[17].l_ptr[12].text,
                 "FTR_A_11.RELAY_FLT.SEL_13,FT Relay #11 - TBK270-2BA 'B1' Relay Fault,,500");
    EXPECT_STREQ(latch_ae_blocks[18].l_ptr[1].text,
                 "FTR_A_12.RELAY_FLT.SEL_2,FT Relay #12 - TBK270-2B Relay A1 or B1 Fault,,500");
}

}  // namespace
