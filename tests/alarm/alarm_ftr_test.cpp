// The fault-tolerant relays on the real application through the logic harness, with a field
// model in place of the contacts: the managers at their start values, the settle time after a
// command change, the periodic contact tests against a healthy and a faulty field, the readback
// binding, the module supervision and relay reset, the service-tool test controls, and the
// commands of relays 10 to 12.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "appgen/sheets/FTR_A_01.h"
#include "appgen/sheets/FTR_A_02.h"
#include "appgen/sheets/FTR_A_09.h"
#include "appgen/sheets/FTR_A_12.h"
#include "runtime/blocks/tuning_events.h"
#include "tests/alarm/ftr_field.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

using ftr_field::A1;
using ftr_field::A2;
using ftr_field::B1;
using ftr_field::B2;
using ftr_field::C1;
using ftr_field::C2;
using ftr_field::Field;
using ftr_field::kName;

constexpr int kR10 = 1, kR20 = 2, kR80 = 4, kR160 = 5;
constexpr int kFaults = 10;
const char* const kFaultPins[kFaults] = {"FLT_A1", "FLT_A2",   "FLT_B1",   "FLT_B2",   "FLT_C1",
                                         "FLT_C2", "FLT_A1B1", "FLT_B2C1", "FLT_C2A2", "FLT_POWER"};

int group_of(int relay) { return relay == 1 ? kR10 : (relay <= 8 ? kR20 : kR80); }

ftr_relay_vars& record(int relay) {
    switch (relay) {
        case 1: return FTR_A_01_RELAY_RM_8237_vars;
        case 2: return FTR_A_02_RELAY_RM_8299_vars;
        case 9: return FTR_A_09_RELAY_RM_8713_vars;
        default: return FTR_A_12_RELAY_RM_8890_vars;
    }
}

std::string sheet(int relay) {
    char b[16];
    std::snprintf(b, sizeof b, "FTR_A_%02d", relay);
    return b;
}
std::string command(int relay) {
    char b[32];
    if (relay == 1) return "CNFG_BO.RLY1_OUT.B_SW";
    std::snprintf(b, sizeof b, "CNFG_BO.RLY%02d_CMD.B_SW", relay);
    return b;
}
std::string readback_fault(int relay, int c) {
    char b[64];
    std::snprintf(b, sizeof b, "%c1_A04_BO%d.FTR_A%02d_%s.RDBACK_FLT", kName[c][0], relay <= 8 ? 1 : 2, relay, kName[c]);
    return b;
}

// The harness with one relay's field wired in: the field shows the drives after every tick. The
// relay's inputs other than the field are held: no readback fault, kernels up, relay in use, no
// global reset, modules healthy.
class Bench {
public:
    LogicHarness h;
    Field field;
    int relay;
    int g;

    explicit Bench(int r) : relay(r), g(group_of(r)) {
        field.relay = r;
        for (int c = 0; c < 6; ++c) h.hold(readback_fault(r, c), 0);
        for (const char* n : {"CHASSIS.NO_LFDT.B_NAME", "CHASSIS.KERN_DOWN.OR", "RESET.RESET.B_NAME"}) h.hold(n, 0);
        for (const char* n : {"A1_A04_DIO.A4HEALTHY.NOT", "B1_A04_DIO.B4HEALTHY.NOT", "C1_A04_DIO.C4HEALTHY.NOT"})
            h.hold(n, 1);
        if (r > 1) h.hold(pin("NOTUSED.NOT"), 0);
        field.apply(h);
        // Past the start-up: the slow groups' first values and the modules' reset pulses.
        passes_of(kR20, 100);
    }
    std::string pin(const std::string& p) const { return sheet(relay) + "." + p; }
    int32_t rm(const std::string& p) const { return h.boolean(pin("RELAY_RM." + p)); }
    ftr_relay_vars& rec() const { return record(relay); }

    void tick() {
        h.tick();
        field.apply(h);
    }
    void passes(int n) { passes_of(g, n); }
    void passes_of(int group, int n) {
        const int end = h.passes(group) + n;
        while (h.passes(group) < end) tick();
    }
    void seconds(double s) { passes(static_cast<int>(std::lround(s / dt()))); }
    double dt() const { return g == kR10 ? 0.01 : (g == kR20 ? 0.02 : 0.08); }

    // Six drives equal to v.
    bool drives_at(int v) const {
        for (int c = 0; c < 6; ++c)
            if (rm(std::string("DO_") + kName[c]) != v) return false;
        return true;
    }
    // The reported fault outputs, as names, for failure messages and comparisons.
    std::string faults() const {
        std::string s;
        for (const char* f : kFaultPins)
            if (rm(f) != 0) s += std::string(f) + ' ';
        return s;
    }
    // Test selection 1 .. 4, with the test interval in hours.
    void select(int s, double hours) {
        h.set_int(sheet(relay) + ".TRIP_TEST.IN", s);
        h.hold("FTR_A_01.TESTFREQ.A_NAME", hours);
    }
    // Runs passes until `done` or `limit` passes; returns the passes run.
    template <class F>
    int until(F done, int limit) {
        for (int n = 1; n <= limit; ++n) {
            passes(1);
            if (done()) return n;
        }
        return -1;
    }
};

// ---- start values ----

// With the saved defaults (no test selected) every manager is stopped: relay 1's drives take the
// trip relay's command in the pass it is computed, no runtime test runs, no fault is reported
// although the harness has no relay modules (every readback and readback fault as it comes).
TEST(FtrRelays, StartUpWithDefaultsTestsNothingAndFollowsTheCommand) {
    LogicHarness h;
    int changes = 0, last = -1;
    for (int n = 0; n < 200; ++n) {
        h.run_passes(kR10, 1);
        const int32_t cmd = h.boolean("CNFG_BO.RLY1_OUT.B_SW");
        for (int c = 0; c < 6; ++c)
            ASSERT_EQ(h.boolean(std::string("FTR_A_01.RELAY_RM.DO_") + kName[c]), cmd) << "pass " << n << " " << kName[c];
        ASSERT_EQ(h.boolean("FTR_A_01.OUT_A1.B_NAME"), cmd) << "pass " << n;
        if (cmd != last) ++changes;
        last = cmd;
    }
    EXPECT_GE(changes, 1);
    h.run_passes(kR80, 20);
    for (int r = 1; r <= 12; ++r) {
        EXPECT_EQ(h.boolean(sheet(r) + ".STOP_TEST.B_SW"), 1) << r;
        EXPECT_EQ(h.boolean(sheet(r) + ".NO_TEST.B_NAME"), 1) << r;
        EXPECT_EQ(h.boolean(sheet(r) + ".RELAY_RM.FAULT"), 0) << r;
        EXPECT_EQ(h.boolean(sheet(r) + ".PWR_FLT.B_NAME"), 0) << r;
    }
    for (int r : {1, 2, 9, 12}) {
        EXPECT_EQ(record(r).interval_timer, 0.0f) << r;
        EXPECT_EQ(record(r).state, 0.0f) << r;
        EXPECT_EQ(record(r).step_time, 0.08f) << r;
    }
    EXPECT_EQ(record(1).group_period, 0.01f);
    EXPECT_EQ(record(2).group_period, 0.02f);
    EXPECT_EQ(record(9).group_period, 0.08f);
}

// Stopped (selection 1): the drives follow a command change in the same pass, a readback fault
// does not set FAULT, and the relay reset clears faults reported earlier.
TEST(FtrRelays, StoppedManagerFollowsTheCommandAndOnlyTheResetClears) {
    for (int r : {1, 2, 9}) {
        SCOPED_TRACE("relay " + std::to_string(r));
        Bench b(r);
        for (int v : {1, 0, 1}) {
            b.h.hold(command(r), v);
            b.passes(1);
            EXPECT_TRUE(b.drives_at(v));
        }
        b.h.hold(readback_fault(r, B2), 1);
        b.passes(10);
        EXPECT_EQ(b.rm("FAULT"), 0);
        EXPECT_TRUE(b.drives_at(1));
        b.h.set_bool(b.pin("RELAY_RM.FLT_C2A2"), true);
        b.h.set_bool(b.pin("RELAY_RM.FAULT"), true);
        b.passes(5);
        EXPECT_EQ(b.rm("FAULT"), 1);
        b.h.hold("RESET.RESET.B_NAME", 1);
        b.passes_of(kR80, 2);
        b.passes(1);
        EXPECT_EQ(b.rm("FAULT"), 0);
        EXPECT_EQ(b.faults(), "");
        EXPECT_EQ(b.rec().interval_timer, 0.0f);
        EXPECT_EQ(b.rec().state, 0.0f);
    }
}

// ---- settle time ----

// A command change during a closed-state test moves all six drives in that pass and ends the
// test; the first runtime call on the new path comes after the settle time has been exceeded:
// in the 10th pass for relay 1, the 6th for relays 2 to 8 and the 3rd for relays 9 to 12, the
// pass of the change counted as the first.
TEST(FtrRelays, CommandChangeEndsTheTestAndSettlesBeforeTheNextCall) {
    struct Case {
        int relay;
        int first_call;
    };
    for (const Case& c : {Case{1, 10}, Case{2, 6}, Case{9, 3}}) {
        SCOPED_TRACE("relay " + std::to_string(c.relay));
        Bench b(c.relay);
        b.select(4, 0.0);   // a test is due at every idle call
        b.h.hold(command(c.relay), 1);
        ASSERT_GT(b.until([&] { return b.rec().state >= 3.0f; }, 400), 0);
        b.h.hold(command(c.relay), 0);
        b.passes(1);
        EXPECT_TRUE(b.drives_at(0));
        EXPECT_EQ(b.rec().state, 0.0f);
        for (int n = 2; n < c.first_call; ++n) {
            b.passes(1);
            ASSERT_EQ(b.rec().state, 0.0f) << "pass " << n;
            ASSERT_TRUE(b.drives_at(0)) << "pass " << n;
        }
        b.passes(1);
        EXPECT_EQ(b.rec().state, 1.0f);   // the open-state test started at once
    }
}

// ---- contact tests ----

// Watches a relay through whole test sequences: the highest test state seen and whether FAULT
// came up.
struct Watch {
    float highest = 0.0f;
    int completed = 0;   // sequences that went through state 12 and back to idle without a fault
    bool fault = false;
    float last = 0.0f;
    void see(const Bench& b) {
        const float s = b.rec().state;
        if (s > highest) highest = s;
        if (last == 12.0f && s < 12.0f && b.rm("FAULT") == 0) ++completed;
        if (b.rm("FAULT") != 0) fault = true;
        last = s;
    }
};

// A healthy field passes the closed-state and the open-state test; a passed test clears the
// faults an earlier failed test reported. The reset restarts the test after the fault is gone.
TEST(FtrRelays, HealthyFieldPassesBothTestsAndClearsEarlierFaults) {
    for (int r : {1, 9}) {
        SCOPED_TRACE("relay " + std::to_string(r));
        Bench b(r);
        b.select(4, 0.0);
        b.h.hold(command(r), 1);
        b.field.stuck[A1] = 0;
        ASSERT_GT(b.until([&] { return b.rm("FAULT") == 1; }, 600), 0);
        EXPECT_EQ(b.faults(), "FLT_A1 ");
        b.field.stuck[A1] = -1;
        b.passes(20);
        EXPECT_EQ(b.rm("FAULT"), 1);   // no new test while FAULT stands
        b.h.hold("RESET.RESET.B_NAME", 1);
        b.passes_of(kR80, 2);
        b.h.hold("RESET.RESET.B_NAME", 0);
        Watch w;
        ASSERT_GT(b.until([&] { w.see(b); return w.completed >= 1; }, 600), 0);
        EXPECT_EQ(w.highest, 12.0f);
        EXPECT_EQ(b.rm("FAULT"), 0);
        EXPECT_EQ(b.faults(), "");
        // The open state.
        b.h.hold(command(r), 0);
        Watch o;
        ASSERT_GT(b.until([&] { o.see(b); return o.completed >= 2; }, 1200), 0);
        EXPECT_FALSE(o.fault);
        EXPECT_EQ(b.rm("FAULT"), 0);
    }
}

// A field fault ends the test with its own fault output, FAULT 1 and the six drives back at the
// command in the same pass.
TEST(FtrRelays, FieldFaultEndsTheTestWithItsFault) {
    enum Kind { StuckOpen, StuckClosed, Bridged, NoSupply };
    struct Case {
        int relay;
        int cmd;   // 1 closed state, 0 open state
        Kind kind;
        int where;
        const char* expect;
    };
    const Case cases[] = {
        {1, 1, StuckOpen, A1, "FLT_A1 "},      {1, 1, StuckOpen, B1, "FLT_B1 "},
        {1, 1, StuckOpen, C1, "FLT_C1 "},      {1, 1, StuckOpen, A2, "FLT_A2 "},
        {1, 1, StuckClosed, A1, "FLT_A1B1 "},  {1, 1, Bridged, 1, "FLT_B2C1 "},
        {1, 1, Bridged, 2, "FLT_C2A2 "},       {1, 0, StuckOpen, B2, "FLT_B2 "},
        {1, 0, StuckOpen, C2, "FLT_C2 "},      {1, 0, StuckOpen, C1, "FLT_C1 "},
        {1, 1, NoSupply, 0, "FLT_POWER "},     {1, 0, NoSupply, 0, "FLT_POWER "},
        {2, 1, StuckOpen, C1, "FLT_C1 "},      {2, 0, NoSupply, 0, "FLT_POWER "},
        {9, 1, NoSupply, 0, "FLT_POWER "},     {12, 0, StuckOpen, A2, "FLT_A2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("relay " + std::to_string(c.relay) + " command " + std::to_string(c.cmd) + " expect " +
                     c.expect);
        Bench b(c.relay);
        b.h.hold(command(c.relay), c.cmd);
        b.passes(20);
        switch (c.kind) {
            case StuckOpen: b.field.stuck[c.where] = 0; break;
            case StuckClosed: b.field.stuck[c.where] = 1; break;
            case Bridged: b.field.bridged[c.where] = true; break;
            case NoSupply: b.field.supply = false; break;
        }
        b.select(4, 0.0);
        ASSERT_GT(b.until([&] { return b.rm("FAULT") == 1; }, 1200), 0);
        EXPECT_EQ(b.faults(), c.expect);
        EXPECT_TRUE(b.drives_at(c.cmd));
        EXPECT_EQ(b.rec().state, 0.0f);
        EXPECT_EQ(b.h.boolean(b.pin("PWR_FLT.B_NAME")), b.rm("FLT_POWER"));
    }
}

// Idle supervision reports a readback input that contradicts the rest state on the contact the
// input is bound to: the inputs of B1 and B2, and of C1 and C2, are bound crosswise.
TEST(FtrRelays, ReadbackInputsAreBoundCrosswise) {
    struct Case {
        int input;
        const char* expect;
    };
    for (const Case& c : {Case{A1, "FLT_A1 "}, Case{A2, "FLT_A2 "}, Case{B2, "FLT_B1 "}, Case{B1, "FLT_B2 "},
                          Case{C2, "FLT_C1 "}, Case{C1, "FLT_C2 "}}) {
        SCOPED_TRACE(std::string("input ") + kName[c.input]);
        Bench b(1);
        b.select(3, 48.0);   // closed-state supervision, no test due
        b.h.hold(command(1), 1);
        b.passes(30);
        ASSERT_EQ(b.rm("FAULT"), 0);
        b.field.input_stuck[c.input] = 1;
        // Four unhealthy samples 80 ms apart.
        const int n = b.until([&] { return b.rm("FAULT") == 1; }, 100);
        EXPECT_GE(n, 24);
        EXPECT_LE(n, 40);
        EXPECT_EQ(b.faults(), c.expect);
    }
}

}  // namespace

namespace {

// The test interval is summed from relay 1's 10 ms steps; a sum past 2^18 s (about 73 h, within
// the 1000 h the interval may be set to) must keep growing, or the periodic test never comes.
TEST(FtrRelays, LongTestIntervalStillComesDue) {
    for (float start : {1000.0f, 262143.0f, 3599000.0f}) {
        SCOPED_TRACE(start);
        Bench b(1);
        b.h.hold(command(1), 1);
        b.select(3, (start + 2.0) / 3600.0);   // due 2 s after the start value
        b.passes(20);
        b.rec().interval_timer = start;
        const int n = b.until([&] { return b.rec().state != 0.0f; }, 1000);
        EXPECT_GE(n, 170);   // within the float resolution of the interval itself
        EXPECT_LE(n, 230);
    }
}

}  // namespace

namespace {

// ---- module supervision and relay reset ----

class Modules : public ::testing::Test {
protected:
    LogicHarness h;
    const char* const health[3] = {"A1_A04_DIO.A4HEALTHY.NOT", "B1_A04_DIO.B4HEALTHY.NOT", "C1_A04_DIO.C4HEALTHY.NOT"};
    Modules() {
        h.hold("RESET.RESET.B_NAME", 0);
        for (const char* n : health) h.hold(n, 0);
        h.run_passes(kR20, 100);
    }
    int32_t b(const std::string& n) const { return h.boolean(n); }
};

// A module is reported OK from the 5th pass it is healthy and not OK in the pass it is not; it
// gives a reset pulse of 51 passes from its 12th healthy pass, which runs to its end even when the
// module drops again. A shorter healthy period gives no pulse.
TEST_F(Modules, OkFlagAndResetPulseOfAModule) {
    struct Case {
        int healthy;      // passes the module is healthy
        int ok_from;      // first healthy pass with A_OK_DLY 1 (0: never)
        int pulse_from;   // first pass with the reset pulse (0: none)
    };
    for (const Case& c : {Case{4, 0, 0}, Case{6, 5, 0}, Case{11, 5, 0}, Case{12, 5, 12}, Case{80, 5, 12}}) {
        SCOPED_TRACE("healthy for " + std::to_string(c.healthy));
        h.hold(health[0], 1);
        int first_ok = 0, first_pulse = 0, pulse = 0;
        for (int n = 1; n <= 120; ++n) {
            if (n == c.healthy + 1) h.hold(health[0], 0);
            h.run_passes(kR20, 1);
            const bool up = n <= c.healthy;
            if (b("FTR_A_01.A_OK_DLY.B_NAME") != 0) {
                if (first_ok == 0) first_ok = n;
                ASSERT_TRUE(up) << "pass " << n;   // not OK in the pass the module drops
            }
            ASSERT_EQ(b("FTR_A_01.A_MOD_OK.AND"), b("FTR_A_01.A_OK_DLY.B_NAME"));
            if (b("FTR_A_01.AOK_PLS.ONE_SHOT") != 0) {
                if (first_pulse == 0) first_pulse = n;
                ++pulse;
                ASSERT_EQ(b("FTR_A_01.RST_RLYS.B_SW"), 1) << "pass " << n;
            }
        }
        EXPECT_EQ(first_ok, c.ok_from);
        EXPECT_EQ(first_pulse, c.pulse_from);
        EXPECT_EQ(pulse, c.pulse_from != 0 ? 51 : 0);
        EXPECT_EQ(b("FTR_A_01.RST_RLYS.B_SW"), 0);
    }
}

// Two modules becoming healthy 0.5 s apart: their pulses overlap into one reset of about 1.5 s.
TEST_F(Modules, TwoModulesHalfASecondApartHoldTheResetAboutOneAndAHalfSeconds) {
    int on = 0, first = 0, last = 0;
    for (int n = 1; n <= 200; ++n) {
        if (n == 1) h.hold(health[0], 1);
        if (n == 26) h.hold(health[2], 1);
        h.run_passes(kR20, 1);
        if (b("FTR_A_01.RST_RLYS.B_SW") != 0) {
            ++on;
            if (first == 0) first = n;
            last = n;
        }
    }
    EXPECT_EQ(first, 12);
    EXPECT_EQ(last, 25 + 12 + 50);
    EXPECT_EQ(on, last - first + 1);   // one unbroken reset
    EXPECT_EQ(on, 76);                 // 1.52 s
}

// The relay reset is the global reset or a module pulse; with the reset not always enabled, the
// power-up override replaces it by the saved value.
TEST_F(Modules, ResetBlockedDuringThePowerUpOverride) {
    struct Case {
        int ctrl, override_on, reset, no, expect;
    };
    for (const Case& c : {Case{1, 1, 1, 0, 1}, Case{1, 0, 0, 1, 0}, Case{0, 0, 1, 0, 1}, Case{0, 1, 1, 0, 0},
                          Case{0, 1, 0, 1, 1}}) {
        h.set_bool("FTR_A_01.ENBL_RST.CTRL", c.ctrl != 0);
        h.set_bool("FTR_A_01.RST_RLYS.NO", c.no != 0);
        h.hold("RESET.PWRUP_OVRD.ONE_SHOT", c.override_on);
        h.hold("RESET.RESET.B_NAME", c.reset);
        h.run_passes(kR80, 2);
        EXPECT_EQ(b("FTR_A_01.RST_RLYS.B_SW"), c.expect)
            << c.ctrl << " " << c.override_on << " " << c.reset << " " << c.no;
    }
}

// ---- service-tool controls ----

void write_command(LogicHarness& h, int k, bool v) {
    const std::string n = "FTR_QLSET.LATENTPULS.IN_" + std::to_string(k);
    h.set_bool(n, v);
    special_case_tune(h.address(n), 0);
}

// A manual test command shows for 13 R80 passes and clears itself; written again while it shows,
// it starts its hold again.
TEST(FtrService, ManualTestCommandIsHeldOneSecond) {
    LogicHarness h;
    h.run_passes(kR80, 4);
    write_command(h, 3, true);
    int shown = 0;
    for (int n = 1; n <= 40; ++n) {
        if (n == 9) write_command(h, 3, true);
        h.run_passes(kR80, 1);
        shown += h.boolean("FTR_QLSET.LATENTPULS.OUT_3");
        EXPECT_EQ(h.boolean("FTR_QLSET.LATENTPULS.OUT_4"), 0);
    }
    EXPECT_EQ(shown, 8 + 13);
    EXPECT_EQ(h.boolean("FTR_QLSET.LATENTPULS.IN_3"), 0);
}

// The service tool's switch: without it a manual test command moves no relay; with it the command
// withholds the test enables, the manager requests a test, and the test starts when the command
// ends, long before the interval. With no test selected the switch lets the manager request one.
TEST(FtrService, ManualTestStartsATestOnlyWithTheSwitch) {
    for (int enabled : {0, 1}) {
        SCOPED_TRACE(enabled);
        Bench b(1);
        b.select(3, 48.0);
        b.h.hold(command(1), 1);
        b.h.set_bool("FTR_QLSET.ENA_TEST.IN", enabled != 0);
        b.passes(30);
        write_command(b.h, 1, true);
        bool pulse = false, requested = false;
        for (int n = 0; n < 300 && b.rec().state == 0.0f; ++n) {
            b.passes(1);
            pulse = pulse || b.h.boolean("FTR_A_01.QSET_TST.AND") != 0;
            requested = requested || b.rec().closed_test_request != 0;
            ASSERT_TRUE(b.rec().state != 0.0f || b.drives_at(1));
        }
        EXPECT_EQ(pulse, enabled != 0);
        EXPECT_EQ(requested, enabled != 0);
        EXPECT_EQ(b.rec().state != 0.0f, enabled != 0);
    }
    Bench b(2);
    b.h.hold(command(2), 0);
    b.h.set_bool("FTR_QLSET.ENA_TEST.IN", true);
    b.passes_of(kR80, 6);
    EXPECT_EQ(b.h.boolean("FTR_A_02.STOP_TEST.B_SW"), 0);
    EXPECT_EQ(b.rec().open_test_request, 1);
    EXPECT_EQ(b.rec().state, 0.0f);
    EXPECT_TRUE(b.drives_at(0));
}

// The four selections: none, open state, closed state, both; the same on every relay, whichever
// group and chunks its selection runs in.
TEST(FtrService, Selections) {
    struct Case {
        int selection, no_test, open, closed, use_test;
    };
    LogicHarness h;
    for (const Case& c : {Case{1, 1, 0, 0, 0}, Case{2, 0, 1, 0, 0}, Case{3, 0, 0, 1, 1}, Case{4, 0, 1, 1, 1}}) {
        for (int r : {1, 2, 5, 7, 9, 10, 12}) h.set_int(sheet(r) + ".TRIP_TEST.IN", c.selection);
        h.run_passes(kR80, 3);
        for (int r : {1, 2, 5, 7, 9, 10, 12}) {
            SCOPED_TRACE("relay " + std::to_string(r) + " selection " + std::to_string(c.selection));
            EXPECT_EQ(h.boolean(sheet(r) + ".NO_TEST.B_NAME"), c.no_test);
            EXPECT_EQ(h.boolean(sheet(r) + ".TST_OPEN.B_SW"), c.open);
            EXPECT_EQ(h.boolean(sheet(r) + ".TST_CLSD.B_SW"), c.closed);
            EXPECT_EQ(h.boolean(sheet(r) + ".USE_TEST.B_NAME"), c.use_test);
        }
    }
}

// A kernel down or a relay not in use stops testing unless calibration mode or the switch forces it.
TEST(FtrService, StopInputs) {
    struct Case {
        int selection, kern_down, notused, calmode, stop_no, expect;
    };
    Bench b(4);
    for (const Case& c : {Case{3, 0, 0, 0, 0, 0}, Case{3, 1, 0, 0, 0, 1}, Case{3, 0, 1, 0, 0, 1}, Case{1, 0, 0, 0, 0, 1},
                          Case{1, 1, 1, 1, 0, 0}, Case{3, 0, 0, 1, 1, 1}}) {
        b.h.set_int("FTR_A_04.TRIP_TEST.IN", c.selection);
        b.h.hold("CHASSIS.KERN_DOWN.OR", c.kern_down);
        b.h.hold("FTR_A_04.NOTUSED.NOT", c.notused);
        b.h.hold("CALMODE.CALMODE.B_NAME", c.calmode);
        b.h.set_bool("FTR_A_04.STOP_TEST.NO", c.stop_no != 0);
        b.passes_of(kR160, 2);
        EXPECT_EQ(b.h.boolean("FTR_A_04.STOP_TEST.B_SW"), c.expect)
            << c.selection << c.kern_down << c.notused << c.calmode << c.stop_no;
    }
}

// ---- relays 10 to 12 ----

// In the Modbus forcing mode the relays follow the Modbus commands (latch-on wins over latch-off in
// one pass; no command gives 0), otherwise their level switch; the manager's drives take the
// command in the pass it is computed.
TEST(FtrCommands, ModbusAndLevelSwitchCommandsOfRelays10To12) {
    struct Relay {
        int n;
        int on, off;
    };
    for (const Relay& r : {Relay{10, 130, 131}, Relay{11, 132, 133}, Relay{12, 134, 135}}) {
        SCOPED_TRACE("relay " + std::to_string(r.n));
        LogicHarness h;
        const std::string u = user_block_prefix("CNFG_BO.RELAY_" + std::to_string(r.n));
        ASSERT_FALSE(u.empty());
        const std::string cmd = command(r.n), drive = sheet(r.n) + ".RELAY_RM.DO_C2";
        const std::string on = "MOD_BW.BW_CMD.SEL_" + std::to_string(r.on), off = "MOD_BW.BW_CMD.SEL_" + std::to_string(r.off);
        h.hold("CALMODE.NOTCALMODE.B_NAME", 1);
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
        h.hold("CALMODE.ENA_MODFRC.B_NAME", 1);
        h.hold(on, 0);
        h.hold(off, 0);
        h.run_passes(kR160, 8);
        EXPECT_EQ(h.boolean(cmd), 0);
        h.hold(on, 1);
        h.hold(off, 1);
        h.run_passes(kR80, 1);
        EXPECT_EQ(h.boolean("MOD_RELAY.RELAY_" + std::to_string(r.n) + ".LATCH"), 1);
        EXPECT_EQ(h.boolean(cmd), 1);
        EXPECT_EQ(h.boolean(drive), 1);
        h.hold(on, 0);
        h.run_passes(kR80, 1);
        EXPECT_EQ(h.boolean(cmd), 0);
        EXPECT_EQ(h.boolean(drive), 0);
        // The level switch on analog 2, worked values rising (on 80, off 20) and falling.
        h.hold(off, 0);
        h.hold("CALMODE.ENA_MODFRC.B_NAME", 0);
        h.set_bool(u + "USE_LVL_SW.IN", true);
        h.set_int(u + "RLY_LVL_FUNCT.TUNE", 2);
        h.set_int(u + "RLY_FUNCTION.TUNE", 6);
        struct Step {
            float on, off, x;
            int out;
        };
        for (const Step& s : {Step{80, 20, 90, 1}, Step{80, 20, 50, 1}, Step{80, 20, 20, 0}, Step{80, 20, 50, 0},
                              Step{20, 80, 10, 1}, Step{20, 80, 50, 1}, Step{20, 80, 80, 0}}) {
            h.set_real(u + "LVL_ON.IN", s.on);
            h.set_real(u + "LVL_OFF.IN", s.off);
            h.hold("AO_MUX.SPEED.A_NAME", s.x);
            h.run_passes(kR160, 1);
            h.run_passes(kR80, 2);
            EXPECT_EQ(h.boolean(cmd), s.out) << s.on << " " << s.off << " " << s.x;
            EXPECT_EQ(h.boolean(drive), s.out);
        }
    }
}

}  // namespace

// End to end: a contact stuck open found by the closed-state test reaches the relay's fault latch,
// the summary alarm of its relay (event 556 + relay) and the relay's status text.
TEST(FtrRelays, StuckContactEndsInTheSummaryAlarmAndStatus) {
    Bench b(3);
    b.h.hold("_ub86.RLY_USED.GT", 1);   // relay 3 has a function: in use
    // No relay reset and no I/O lock: what is found stays latched.
    for (const char* n : {"FTR_A_01.RST_RLYS.B_SW", "A1_A03_AIO.BOOTIN.OR"}) b.h.hold(n, 0);
    b.h.hold(command(3), 1);
    b.passes(20);
    b.field.stuck[C1] = 0;
    b.select(4, 0.0);
    ASSERT_GT(b.until([&] { return b.rm("FAULT") == 1; }, 1200), 0);
    EXPECT_EQ(b.faults(), "FLT_C1 ");
    b.passes_of(kR160, 3);
    EXPECT_EQ(b.h.boolean("FTR_A_03.R_FLT_C1.AND"), 1);
    EXPECT_EQ(b.h.boolean("FTR_A_03.RELAY_FLT.LATCH_AE"), 1);
    EXPECT_EQ(b.h.boolean("ALM_MASTR.EVENT559.B_ALARM"), 1);
    EXPECT_EQ(b.h.text("FTR_A_03.STATUS.B_TO_STR"), "'C1' Readback Fault");
}
