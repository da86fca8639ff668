// Signal selectors on the real application: candidates taken from the function slots, the
// redundancy manager over two or three configured candidates, pass-through of candidate 1
// otherwise, the difference alarm, the all-failed latch and the reported signal faults.
#include <gtest/gtest.h>

#include <string>

#include "appgen/sheets/AI_REDFUNCT.h"
#include "appgen/sheets/CNFG_AI01.h"
#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR40 = 3, kR80 = 4, kR160 = 5;

std::string ub(const std::string& parent) {
    const std::string p = user_block_prefix(parent);
    if (p.empty()) ADD_FAILURE() << "no user block " << parent;
    return p.empty() ? "?" : p;
}

struct Inst {
    const char* parent;
    int k0;             // function of candidate 1
    const char* used;   // used flag of candidate n, %d for n
    const char* pv;
    const char* allflt;
};
const Inst kInst[] = {
    {"AI_REDFUNCT.AUX_SIG", 11, "AUX%d_USED", "AUX_PV", "AUX_ALLFLT"},
    {"AI_REDFUNCT.CASC_SIG", 8, "CASC%d_USED", "CASC_PV", "CASC_ALLFLT"},
    {"AI_REDFUNCT.EXHAUST_SIG", 17, "EXH_PRES%d_USED", "EXHAUST_PV", "EXHAUST_ALLFLT"},
    {"AI_REDFUNCT.EXT_ADM_SIG", 20, "EXT_ADM_IN%d_USED", "EXT_ADM_PV", "EXTADM_ALLFLT"},
    {"AI_REDFUNCT.GEN_LOAD_SIG", 5, "GEN_LOAD%d_USED", "GEN_LOAD_PV", "GEN_LOAD_ALLFLT"},
    {"AI_REDFUNCT.INLET_SIG", 14, "INLET_PRES%d_USED", "INLET_PV", "INLET_ALLFLT"},
    {"AI_REDFUNCT.RMTSPD_SIG", 2, "RMT_SPD%d_USED", "REM_SPD_PV", "RMT_SPD_ALLFLT"},
};

class Selector : public ::testing::Test {
protected:
    LogicHarness h;
    const Inst* in = &kInst[4];   // generator load unless a test says otherwise
    std::string u = ub(in->parent);
    // No reset (the power-up one included) unless a test gives one.
    void SetUp() override { h.hold("RESET.RESET.B_NAME", 0); }

    void use(const Inst& i) {
        in = &i;
        u = ub(i.parent);
    }
    // Candidates n = 1..3: the multiplexer's slots of their functions and the used flags
    // (computed in R160, seen by R40 after R160's next pass).
    void value(int n, float v) { h.hold("AI_MUX.AI_MUX.OUT_" + std::to_string(in->k0 + n - 1), v); }
    void fault(int n, bool f) { h.hold("AI_MUX.AI_FLTS.OUT_" + std::to_string(in->k0 + n - 1), f); }
    void used(bool a, bool b, bool c) {
        const bool f[3] = {a, b, c};
        for (int n = 1; n <= 3; ++n) {
            char name[40];
            std::snprintf(name, sizeof name, in->used, n);
            h.hold(std::string("AI_MUX.") + name + ".B_NAME", f[n - 1]);
        }
        h.run_passes(kR160, 1);
    }
    void values(float a, float b, float c) {
        value(1, a);
        value(2, b);
        value(3, c);
    }
    void reset() {
        h.hold("RESET.RESET.B_NAME", 1);
        h.run_passes(kR80, 1);
        h.run_passes(kR40, 1);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR80, 1);
    }
    void pass(int n = 1) { h.run_passes(kR40, n); }
    float pv() { return h.real(u + "VALID_SW.A_SW"); }
    int32_t b(const std::string& f) { return h.boolean(u + f); }
    float sheet_pv() { return h.real(std::string("AI_REDFUNCT.") + in->pv + ".A_NAME"); }
    int32_t sheet_allflt() { return h.boolean(std::string("AI_REDFUNCT.") + in->allflt + ".B_NAME"); }
};

TEST_F(Selector, EveryInstanceTakesItsOwnFunctionsAndPublishes) {
    for (const Inst& i : kInst) {
        use(i);
        used(true, true, true);
        values(float(i.k0), float(i.k0) + 1, float(i.k0) + 2);   // median: candidate 2
        fault(1, false);
        fault(2, false);
        fault(3, false);
        pass(2);
        EXPECT_EQ(b("REDUNDANT.B_NAME"), 1) << i.parent;
        EXPECT_EQ(pv(), float(i.k0) + 1) << i.parent;
        EXPECT_EQ(sheet_pv(), float(i.k0) + 1) << i.parent;
        EXPECT_EQ(sheet_allflt(), 0) << i.parent;
        // One candidate only: candidate 1 passes through, its fault is the all-failed flag.
        used(true, false, false);
        fault(1, true);
        pass(1);
        EXPECT_EQ(sheet_pv(), float(i.k0)) << i.parent;
        EXPECT_EQ(sheet_allflt(), 1) << i.parent;
        EXPECT_EQ(b("SIGFLT1.AND"), 1) << i.parent;
        fault(1, false);
    }
}

TEST_F(Selector, ConfiguredCandidatesDecideRedundancy) {
    struct Case {
        bool u1, u2, u3;
        float a, b, c;
        int num;
        int redundant;
        float pv;
    } cases[] = {
        {true, true, false, 10, 20, 99, 2, 1, 15},   // average of two (TWOGOOD_EQ 4); 3 disabled
        {false, true, false, 0, 20, 0, 1, 0, 0},     // only 2: candidate 1 (0.0) passes through
        {false, false, false, 7, 20, 30, 0, 0, 7},   // none: candidate 1's slot
        {true, true, true, 10, 11, 30, 3, 1, 11},    // median of three
    };
    for (const Case& c : cases) {
        used(c.u1, c.u2, c.u3);
        values(c.a, c.b, c.c);
        pass(2);
        EXPECT_EQ(h.integer(u + "NUM_SIGS.I_ADD"), c.num) << c.num;
        EXPECT_EQ(b("REDUNDANT.B_NAME"), c.redundant) << c.num;
        EXPECT_EQ(b("MORETHAN1.OR"), c.redundant) << c.num;
        EXPECT_EQ(pv(), c.pv) << c.num << " " << c.a;
        EXPECT_EQ(b("DIS_IN3.OR"), c.u3 ? 0 : 1);
    }
}

TEST_F(Selector, LoneSecondCandidateReportsNoFault) {
    used(false, true, false);
    values(0, 20, 0);
    fault(2, true);
    pass(2);
    EXPECT_EQ(b("SIGFLT2.AND"), 0);
    EXPECT_EQ(b("SIGS_FAILED.B_SW"), 0);
    EXPECT_EQ(pv(), 0.0f);
    // Redundant again: the fault of candidate 2 now counts.
    used(true, true, false);
    pass(1);
    EXPECT_EQ(b("SIGFLT2.AND"), 1);
    EXPECT_EQ(b("SIGFLT1.AND"), 0);
}

TEST_F(Selector, DifferenceAlarmAfterItsDelayThenTheLatchedMode) {
    h.hold(u + "VAL_SEL.MAXDIFF3EQ", 2);   // highest once the alarm is latched
    used(true, true, true);
    values(10, 11, 12);
    pass(5);
    value(3, 30);
    // The first pass compares the previous pass's inputs; then 40 ms per pass until 500 ms.
    for (int p = 1; p <= 14; ++p) {
        pass();
        ASSERT_EQ(b("DF_OVRD.AND"), 0) << p;
        ASSERT_EQ(pv(), 11.0f) << p;
    }
    pass();
    EXPECT_EQ(b("DF_OVRD.AND"), 1);
    EXPECT_EQ(b("VAL_SEL.MAXDIFF_3"), 1);
    EXPECT_EQ(pv(), 30.0f);
    // Latched after the difference has gone, until the reset.
    value(3, 12);
    pass(3);
    EXPECT_EQ(b("DF_OVRD.AND"), 1);
    reset();
    pass();
    EXPECT_EQ(b("DF_OVRD.AND"), 0);
    EXPECT_EQ(pv(), 11.0f);
}

TEST_F(Selector, AllFailedLatchesUntilTheReset) {
    used(true, true, true);
    values(10, 11, 12);
    pass(3);
    for (int n = 1; n <= 3; ++n) fault(n, true);
    pass();
    EXPECT_EQ(b("SIGS_FAILED.B_SW"), 1);
    EXPECT_EQ(sheet_allflt(), 1);
    for (int n = 1; n <= 3; ++n) fault(n, false);
    pass(5);
    EXPECT_EQ(b("SIGS_FAILED.B_SW"), 1);
    EXPECT_EQ(pv(), 0.0f);
    // Redundancy falls while latched: candidate 1's own fault at once; the latch is back with
    // redundancy, since no reset came while the manager ran.
    used(true, false, false);
    pass();
    EXPECT_EQ(b("SIGS_FAILED.B_SW"), 0);
    EXPECT_EQ(pv(), 10.0f);
    // The manager is not run now: its outputs stay, and a reset does not reach its latch.
    value(1, 13.0f);
    reset();
    pass();
    EXPECT_EQ(pv(), 13.0f);
    EXPECT_EQ(h.real(u + "VAL_SEL.A_3_RM"), 0.0f);
    EXPECT_EQ(h.real(u + "VAL_SEL.VALUE_1"), 10.0f);
    used(true, true, true);
    pass();
    EXPECT_EQ(b("SIGS_FAILED.B_SW"), 1);
    reset();
    pass();
    EXPECT_EQ(b("SIGS_FAILED.B_SW"), 0);
    EXPECT_EQ(pv(), 12.0f);   // median of 13, 11, 12
}

TEST_F(Selector, OperatorDisableExcludesWithoutChangingRedundancy) {
    used(true, true, true);
    values(10, 50, 12);
    h.hold(u + "DIS_IN2.IN_2", 1);
    pass(3);
    EXPECT_EQ(b("REDUNDANT.B_NAME"), 1);
    EXPECT_EQ(h.integer(u + "NUM_SIGS.I_ADD"), 3);
    EXPECT_EQ(h.integer(u + "VAL_SEL.NUM_GOOD"), 2);
    EXPECT_EQ(pv(), 11.0f);   // average of candidates 1 and 3
    // Disabled candidates do not fail the selection.
    fault(1, true);
    fault(3, true);
    pass();
    EXPECT_EQ(b("SIGS_FAILED.B_SW"), 1);
}

TEST_F(Selector, SignalFaultFlags) {
    // Exhaust and extraction selectors as well as the generator load one.
    struct Case {
        int inst;
        bool u1, u2, u3, f1, f2, f3;
        int s1, s2, s3;
    } cases[] = {
        {2, true, false, false, true, false, false, 1, 0, 0},   // only 1, faulted
        {3, true, false, false, false, true, false, 0, 0, 0},   // 2 faulted, not used
        {3, false, true, false, false, true, true, 0, 0, 0},    // 2 used and faulted, not redundant
        {4, true, true, true, true, true, true, 1, 1, 1},
        {4, true, true, false, false, true, true, 0, 1, 0},
    };
    for (const Case& c : cases) {
        use(kInst[c.inst]);
        used(c.u1, c.u2, c.u3);
        fault(1, c.f1);
        fault(2, c.f2);
        fault(3, c.f3);
        pass();
        EXPECT_EQ(b("SIGFLT1.AND"), c.s1) << in->parent;
        EXPECT_EQ(b("SIGFLT2.AND"), c.s2) << in->parent;
        EXPECT_EQ(b("SIGFLT3.AND"), c.s3) << in->parent;
        reset();
    }
}

// The parent pins other sheets and the service tools use name the inner variables.
TEST_F(Selector, ParentPinsNameTheInnerVariables) {
    const struct {
        const char* pin;
        const char* inner;
    } pins[] = {{"MAXDIFF_IN", "MAXDIFF.IN"},          {"TWOGOOD_EQ_IN", "TWOGOOD_EQ.IN"},
                {"VALID_PV", "VALID_SW.A_SW"},         {"SIG1_FAULT", "SIGFLT1.AND"},
                {"SIG2_FAULT", "SIGFLT2.AND"},         {"SIG3_FAULT", "SIGFLT3.AND"},
                {"DIFF_ALM", "DF_OVRD.AND"},           {"ALL_SIGS_FAILED", "SIGS_FAILED.B_SW"},
                {"REDUNDANT_SNSRS", "REDUNDANT.B_NAME"}};
    int32_t mark = 1000;
    for (const Inst& i : kInst) {
        use(i);
        for (const auto& p : pins) {
            const std::string name = std::string(i.parent) + "." + p.pin;
            char type = 0;
            void* addr = nullptr;
            const char* group = nullptr;
            ASSERT_EQ(get_dbug_address(name.c_str(), &type, 0, &addr, &group), 1) << name;
            // Same word: a mark written through the alias is seen under the inner name.
            *static_cast<int32_t*>(addr) = ++mark;
            EXPECT_EQ(h.integer(u + p.inner), mark) << name;
        }
    }
}

TEST_F(Selector, QuietStart) {
    pass(10);
    for (const Inst& i : kInst) {
        use(i);
        EXPECT_EQ(b("REDUNDANT.B_NAME"), 0) << i.parent;
        EXPECT_EQ(b("DF_OVRD.AND"), 0) << i.parent;
        EXPECT_EQ(sheet_allflt(), 0) << i.parent;
        EXPECT_EQ(h.real(u + "MAXDIFF.A_NAME"), 10.0f);
        EXPECT_EQ(h.integer(u + "TWOGOOD_EQ.I_NAME"), 4);
        EXPECT_EQ(h.real(u + "VAL_SEL.ALM_DLY"), 500.0f);
    }
}

}  // namespace

// The selectors' redundancy-manager records keep the previous pass's good-input mask: they lie in
// the section a rejoining CPU receives, as the analog inputs' records of the same type do.
TEST(SignalSelect, RecordsLieInTheResynchronisedSection) {
    const auto* lo = static_cast<const char*>(tmr_section_start());
    const auto* hi = lo + tmr_section_length();
    const a_3_rm_vars* recs[] = {&_ub6_VAL_SEL_25007_vars,  &_ub7_VAL_SEL_25466_vars,  &_ub8_VAL_SEL_25779_vars,
                                 &_ub9_VAL_SEL_26267_vars,  &_ub10_VAL_SEL_16428_vars, &_ub11_VAL_SEL_16965_vars,
                                 &_ub12_VAL_SEL_17588_vars, &CNFG_AI01_VAL_SEL_3459_vars};
    for (const a_3_rm_vars* r : recs) {
        const auto* p = reinterpret_cast<const char*>(r);
        EXPECT_TRUE(p >= lo && p + sizeof *r <= hi) << static_cast<const void*>(p);
    }
}
