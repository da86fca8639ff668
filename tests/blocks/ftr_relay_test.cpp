// Fault-tolerant relay: idle monitoring and the twelve-step contact tests of the closed and the
// open state, run against a model of six contacts whose readbacks follow the drives.
#include <gtest/gtest.h>

#include <string>

#include "runtime/blocks/ftr_test.h"

namespace {

enum class Stuck { None, Open, Closed };

// Six contacts in three legs (A1-B1, B2-C1, C2-A2), normally open (drive 1 closes).
struct RelayModel {
    Stuck stuck[FTR_CONTACTS] = {};
    bool power = true;

    bool closed(int k, const int32_t* drive) const {
        if (stuck[k] == Stuck::Open) return false;
        if (stuck[k] == Stuck::Closed) return true;
        return drive[k] == 1;
    }
    // What the readbacks show. Output closed: a leg open at both contacts shows 1 at its first
    // contact (A1, B2, C2), everything else 0. Output open: a contact reads 0 while it is
    // closed, 1 while it is open. Without supply everything reads 0.
    void readbacks(bool output_closed, const int32_t* drive, int32_t* rb) const {
        for (int k = 0; k < FTR_CONTACTS; ++k) rb[k] = 0;
        if (!power) return;
        if (output_closed) {
            const int legs[3][2] = {{FTR_A1, FTR_B1}, {FTR_B2, FTR_C1}, {FTR_C2, FTR_A2}};
            for (const auto& leg : legs) {
                if (!closed(leg[0], drive) && !closed(leg[1], drive)) rb[leg[0]] = 1;
            }
        } else {
            for (int k = 0; k < FTR_CONTACTS; ++k) rb[k] = closed(k, drive) ? 0 : 1;
        }
    }
};

struct Relay {
    RelayModel model;
    int32_t rb[FTR_CONTACTS] = {};
    int32_t drive[FTR_CONTACTS] = {};
    int32_t flt[FTR_CONTACTS] = {};
    int32_t flt_pair[FTR_LEGS] = {};
    int32_t flt_power = 0, fault = 0;
    float settle_open = 0, settle_closed = 0;
    ftr_relay_vars v{};
    relay_redundancy_pins pins{};
    relay_redundancy_inputs in{};
    int max_state = 0;

    explicit Relay(float period = 0.01f) {
        for (int k = 0; k < FTR_CONTACTS; ++k) {
            v.readback[k] = &rb[k];
            v.drive[k] = &drive[k];
            pins.flt[k] = &flt[k];
        }
        for (int l = 0; l < FTR_LEGS; ++l) pins.flt_pair[l] = &flt_pair[l];
        pins.flt_power = &flt_power;
        pins.settle_open = &settle_open;
        pins.settle_closed = &settle_closed;
        v.fault = &fault;
        v.group_period = period;
        v.step_time = 0.08f;
        in.normally_open = 1;
        in.command = 1;   // closed
        in.open_test_enable = 1;
        in.closed_test_enable = 1;
        in.test_interval_h = 0.0f;
    }
    bool output_closed() const { return in.command == in.normally_open; }
    void pass() {
        model.readbacks(output_closed(), drive, rb);
        RelayRedundancyBlock(&v, &pins, &in);
        if (static_cast<int>(v.state) > max_state) max_state = static_cast<int>(v.state);
    }
    // Runs until a fault is published or `passes` have run; returns the state at which it
    // aborted (the highest state reached), 0 when no fault was found.
    int run_until_fault(int passes) {
        for (int k = 0; k < passes; ++k) {
            const int before = static_cast<int>(v.state);
            pass();
            if (fault == 1) return before;
        }
        return 0;
    }
    std::string faults() const {
        static const char* names[] = {"A1", "A2", "B1", "B2", "C1", "C2"};
        static const char* legs[] = {"A1B1", "B2C1", "C2A2"};
        std::string s;
        for (int k = 0; k < FTR_CONTACTS; ++k) {
            if (flt[k]) s += std::string(s.empty() ? "" : ",") + names[k];
        }
        for (int l = 0; l < FTR_LEGS; ++l) {
            if (flt_pair[l]) s += std::string(s.empty() ? "" : ",") + legs[l];
        }
        if (flt_power) s += std::string(s.empty() ? "" : ",") + "POWER";
        return s;
    }
    bool all_drives(int32_t value) const {
        for (int k = 0; k < FTR_CONTACTS; ++k) {
            if (drive[k] != value) return false;
        }
        return true;
    }
};

TEST(FaultTolerantRelay, HealthyClosedTestRunsTwelveStepsAndCompletes) {
    Relay r;
    int completed_at = -1;
    for (int k = 0; k < 400 && completed_at < 0; ++k) {
        r.pass();
        if (r.max_state == 12 && r.v.state == 0.0f) completed_at = k;
    }
    ASSERT_GT(completed_at, 0);
    EXPECT_EQ(r.fault, 0);
    EXPECT_EQ(r.faults(), "");
    EXPECT_TRUE(r.all_drives(1));
    // 12 steps of at least 80 ms after the settling delay.
    EXPECT_GE(completed_at * 0.01f, 0.96f);
}

TEST(FaultTolerantRelay, ClosedTestFindsStuckContactsLegsAndSupply) {
    struct Case {
        int contact;   // -1: supply missing
        Stuck how;
        const char* faults;
        int step;      // the step that holds the fault
    };
    const Case cases[] = {
        {FTR_B1, Stuck::Open, "B1", 1},       {FTR_A1, Stuck::Open, "A1", 3},
        {FTR_C1, Stuck::Open, "C1", 5},       {FTR_B2, Stuck::Open, "B2", 7},
        {FTR_A2, Stuck::Open, "A2", 9},       {FTR_C2, Stuck::Open, "C2", 11},
        {FTR_A1, Stuck::Closed, "A1B1", 6},   {FTR_B1, Stuck::Closed, "A1B1", 6},
        {FTR_B2, Stuck::Closed, "B2C1", 6},   {FTR_C1, Stuck::Closed, "B2C1", 6},
        {FTR_C2, Stuck::Closed, "C2A2", 10},  {FTR_A2, Stuck::Closed, "C2A2", 10},
        {-1, Stuck::None, "POWER", 10},
    };
    for (const Case& c : cases) {
        Relay r;
        // Settle and start healthy: the fault appears when the test switches the contact.
        if (c.contact >= 0) r.model.stuck[c.contact] = c.how;
        if (c.contact < 0) r.model.power = false;
        const int step = r.run_until_fault(400);
        EXPECT_EQ(step, c.step) << c.faults;
        EXPECT_EQ(r.faults(), c.faults);
        EXPECT_TRUE(r.all_drives(1)) << c.faults;
        EXPECT_EQ(r.v.state, 0.0f);
        // With FAULT set no new periodic test starts.
        r.max_state = 0;
        for (int k = 0; k < 50; ++k) r.pass();
        EXPECT_EQ(r.max_state, 0) << c.faults;
        EXPECT_EQ(r.fault, 1);
    }
}

TEST(FaultTolerantRelay, OpenTestFindsStuckContacts) {
    const int contacts[] = {FTR_A1, FTR_B1, FTR_B2, FTR_C1, FTR_C2, FTR_A2};
    const char* names[] = {"A1", "B1", "B2", "C1", "C2", "A2"};
    for (int k = 0; k < 6; ++k) {
        // Stuck open: found when the open test closes it (step 2k + 1).
        Relay r(0.02f);
        r.in.command = 0;   // output open
        r.model.stuck[contacts[k]] = Stuck::Open;
        EXPECT_EQ(r.run_until_fault(400), 2 * k + 1) << names[k];
        EXPECT_EQ(r.faults(), names[k]);
        EXPECT_TRUE(r.all_drives(0));

        // Stuck closed: its readback is unhealthy while idle, found after four samples.
        Relay s(0.08f);
        s.in.command = 0;
        s.model.stuck[contacts[k]] = Stuck::Closed;
        EXPECT_EQ(s.run_until_fault(400), 0) << names[k];
        EXPECT_EQ(s.faults(), names[k]);
        EXPECT_EQ(s.max_state, 0);
    }
    Relay healthy(0.08f);
    healthy.in.command = 0;
    for (int k = 0; k < 40; ++k) healthy.pass();
    EXPECT_EQ(healthy.max_state, 12);
    EXPECT_EQ(healthy.fault, 0);
}

TEST(FaultTolerantRelay, R80TestTakesTwoCallsPerStep) {
    Relay r(0.08f);
    int first = -1, done = -1;
    for (int k = 0; k < 100 && done < 0; ++k) {
        r.pass();
        if (first < 0 && r.v.state == 1.0f) first = k;
        if (first >= 0 && r.max_state == 12 && r.v.state == 0.0f) done = k;
    }
    ASSERT_GE(first, 0);
    // Steps 4, 8 and 12 of the closed test wait until the step time is exceeded.
    EXPECT_EQ(done - first, 12 * 2 + 3);
}

TEST(FaultTolerantRelay, OpenStateWithoutSupplyIsAPowerFault) {
    Relay r(0.08f);
    r.in.command = 0;
    r.in.test_interval_h = 24.0f;   // no test while we watch
    for (int k = 0; k < 5; ++k) r.pass();
    r.model.power = false;          // every readback 0
    int passes = 0;
    while (r.fault == 0 && passes < 20) {
        r.pass();
        ++passes;
    }
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(r.faults(), "POWER");
}

TEST(FaultTolerantRelay, ThreeDeviatingSamplesAreForgivenFourAreNot) {
    Relay r(0.08f);
    r.in.test_interval_h = 24.0f;
    for (int k = 0; k < 5; ++k) r.pass();
    r.model.stuck[FTR_C2] = Stuck::Open;
    r.model.stuck[FTR_A2] = Stuck::Open;   // the leg C2-A2 reads 1 while closed
    for (int k = 0; k < 3; ++k) r.pass();
    r.model.stuck[FTR_A2] = Stuck::None;
    r.pass();
    EXPECT_EQ(r.fault, 0);
    EXPECT_EQ(r.v.mismatch[FTR_C2], 0);
    r.model.stuck[FTR_A2] = Stuck::Open;
    for (int k = 0; k < 3; ++k) r.pass();
    EXPECT_EQ(r.fault, 0);
    r.pass();
    EXPECT_EQ(r.fault, 1);
    EXPECT_EQ(r.faults(), "C2");
}

TEST(FaultTolerantRelay, StopTestAndReadbackFaults) {
    Relay r;
    r.model.stuck[FTR_B1] = Stuck::Open;
    r.run_until_fault(400);
    ASSERT_EQ(r.fault, 1);
    // Stop test: drives follow the command and nothing is published.
    r.in.stop_test = 1;
    r.in.command = 0;
    r.pass();
    EXPECT_TRUE(r.all_drives(0));
    EXPECT_EQ(r.fault, 1);
    EXPECT_EQ(r.faults(), "B1");
    // With reset at the same time every fault output is cleared.
    r.in.reset = 1;
    r.pass();
    EXPECT_EQ(r.fault, 0);
    EXPECT_EQ(r.faults(), "");
    // A readback-fault input forces FAULT while it lasts and stops testing.
    r.in.stop_test = 0;
    r.in.reset = 0;
    r.in.readback_fault[FTR_C1] = 1;
    r.pass();
    EXPECT_EQ(r.fault, 1);
    EXPECT_EQ(r.v.state, 0.0f);
}

TEST(FaultTolerantRelay, ResetEdgeRetestsAfterAFault) {
    Relay r;
    r.model.stuck[FTR_B1] = Stuck::Open;
    r.run_until_fault(400);
    ASSERT_EQ(r.faults(), "B1");
    r.model.stuck[FTR_B1] = Stuck::None;   // repaired
    for (int k = 0; k < 5; ++k) r.pass();
    r.in.reset = 1;                         // edge: a test starts and completes
    for (int k = 0; k < 300; ++k) r.pass();
    EXPECT_EQ(r.fault, 0);
    EXPECT_EQ(r.faults(), "");
}

TEST(FaultTolerantRelay, DisabledTestRunsOnceEnabledAgain) {
    Relay r;
    r.in.closed_test_enable = 0;
    r.in.test_interval_h = 24.0f;
    for (int k = 0; k < 50; ++k) r.pass();
    EXPECT_EQ(r.max_state, 0);
    EXPECT_EQ(r.v.closed_test_request, 1);
    r.in.closed_test_enable = 1;
    r.pass();
    EXPECT_EQ(r.v.state, 1.0f);
    EXPECT_EQ(r.drive[FTR_A1], 0);
}

TEST(FaultTolerantRelay, IntervalCountsIdlePasses) {
    Relay r(0.08f);
    r.in.test_interval_h = 0.001f;   // 3.6 s
    // The first test runs after settling; count the idle passes after it.
    for (int k = 0; k < 100 && !(r.max_state == 12 && r.v.state == 0.0f); ++k) r.pass();
    ASSERT_EQ(r.max_state, 12);
    int idle = 0;
    while (r.v.state == 0.0f && idle < 1000) {
        r.pass();
        ++idle;
    }
    // 3.6 s of idle passes (single-precision sums of 0.08), then the pass that starts the test.
    EXPECT_NEAR(idle * 0.08f, 3.6f + 0.08f, 0.1f);
}

}  // namespace
