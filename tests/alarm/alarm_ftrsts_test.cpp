// The fault-tolerant relays' status indications on the real application through the logic
// harness: the fault flags, drives and readbacks are held, the R160 results read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR40 = 3, kR160 = 5;
const char* const kContacts[6] = {"A1", "A2", "B1", "B2", "C1", "C2"};
const char* const kFlags[15] = {"R_FLT_A1B1", "R_FLT_B2C1", "R_FLT_C2A2", "R_FLT_A1",   "R_FLT_A2",
                                "R_FLT_B1",   "R_FLT_B2",   "R_FLT_C1",   "R_FLT_C2",   "OUT_A1_FLT",
                                "OUT_A2_FLT", "OUT_B1_FLT", "OUT_B2_FLT", "OUT_C1_FLT", "OUT_C2_FLT"};

std::string sheet(int relay) {
    char b[16];
    std::snprintf(b, sizeof b, "FTR_A_%02d", relay);
    return b;
}
std::string contact_pin(int relay, int c, const char* kind, int section, const char* pin) {
    char b[64];
    std::snprintf(b, sizeof b, "%c1_A04_%s%d.FTR_A%02d_%s.%s", kContacts[c][0], kind, section, relay, kContacts[c], pin);
    return b;
}
std::string readback_fault(int relay, int c) { return contact_pin(relay, c, "BO", relay <= 8 ? 1 : 2, "RDBACK_FLT"); }
std::string readback_input(int relay, int c) {
    return contact_pin(relay, c, "BI", relay <= 6 ? 1 : (relay <= 10 ? 2 : 3), "BI_NOT");
}

// One relay's status inputs held quiet: no fault flag, no cable fault, no power fault, no test
// selection, no relay fault.
class Bench {
public:
    LogicHarness h;
    int relay;

    explicit Bench(int r) : relay(r) {
        for (const char* f : kFlags) h.hold(pin(std::string(f) + ".AND"), 0);
        for (const char* k : {"A", "B", "C"}) h.hold(pin(std::string("OTCABLE_") + k + ".AND"), 0);
        for (const char* p : {"PWR_FLT.B_NAME", "NO_TEST.B_NAME", "RELAY_RM.FAULT"}) h.hold(pin(p), 0);
        passes(2);
    }
    std::string pin(const std::string& p) const { return sheet(relay) + "." + p; }
    void passes(int n) { h.run_passes(kR160, n); }
    std::string status() const { return h.text(pin("STATUS.B_TO_STR")); }
    int32_t sel() const { return h.integer(pin("STATUS.MSG_SEL")); }
};

// The fault status shows the first true row; relays differ in texts and numbers.
TEST(FtrStatus, FaultStatusRowsAndRelayTexts) {
    struct Case {
        int relay;
        std::vector<std::string> on;   // flags held at 1 (pins of the relay's sheet)
        const char* text;
        int sel;
    };
    const Case cases[] = {
        {2, {}, "Normal", 0},
        {3, {"OTCABLE_A.AND", "PWR_FLT.B_NAME"}, "Cable to Kernel A Fault", 1},
        {4, {"OTCABLE_C.AND", "R_FLT_A1.AND"}, "Cable to Kernel C Fault", 3},
        {4, {"PWR_FLT.B_NAME"}, "Customer Power Flt", 7},
        {2, {"PWR_FLT.B_NAME"}, "Customer Power Fault", 4},
        {1, {"PWR_FLT.B_NAME"}, "Customer Power Fault", 4},
        {4, {"OUT_C2_FLT.AND"}, "'C2' Relay Fault", 22},
        {2, {"OUT_C2_FLT.AND"}, "'C2' Relay Fault", 19},
        {1, {"R_FLT_A1B1.AND"}, "Cable to Kernel A or B Fault", 5},
        {1, {"R_FLT_B2C1.AND"}, "Cable to Kernel C Fault", 6},
        {1, {"R_FLT_C2A2.AND"}, "Rly C2 or A2 Fault", 7},
        {2, {"R_FLT_B2C1.AND", "R_FLT_C2.AND"}, "Rly B2 or C1 Fault", 6},
        {4, {"R_FLT_B1.AND"}, "'B1' Readback Fault", 13},
        {5, {"R_FLT_B1.AND"}, "'B1' Readback Flt", 10},
        {12, {"R_FLT_C2.AND"}, "'C2' Readback Flt", 13},
        {12, {"OUT_A1_FLT.AND"}, "'A1' Relay Fault", 14},
    };
    for (const Case& c : cases) {
        Bench b(c.relay);
        for (const std::string& p : c.on) b.h.hold(b.pin(p), 1);
        b.passes(2);
        EXPECT_EQ(b.status(), c.text) << "relay " << c.relay << " " << (c.on.empty() ? "" : c.on[0]);
        EXPECT_EQ(b.sel(), c.sel) << "relay " << c.relay << " " << (c.on.empty() ? "" : c.on[0]);
    }
}

// The relay status: no test selected wins over the relay fault.
TEST(FtrStatus, RelayStatusText) {
    struct Case {
        int no_test, fault;
        const char* text;
        int sel;
    };
    const Case cases[] = {{1, 1, "Not Used", 1}, {0, 1, "Relay Fault", 2}, {0, 0, "Normal", 0}, {1, 0, "Not Used", 1}};
    for (const Case& c : cases) {
        Bench b(9);
        b.h.hold(b.pin("NO_TEST.B_NAME"), c.no_test);
        b.h.hold(b.pin("RELAY_RM.FAULT"), c.fault);
        b.passes(2);
        EXPECT_EQ(b.h.text(b.pin("RLY_STATUS.B_TO_STR")), c.text) << c.no_test << c.fault;
        EXPECT_EQ(b.h.integer(b.pin("RLY_STATUS.MSG_SEL")), c.sel) << c.no_test << c.fault;
    }
}

// Every relay's status rows come in the order of its texts: with the rows from k on raised, the
// status shows row k (relay 4 numbers from the customer-power row on three higher).
TEST(FtrStatus, EachRelaysRowsInOrder) {
    std::vector<std::string> rows = {"OTCABLE_A.AND", "OTCABLE_B.AND", "OTCABLE_C.AND", "PWR_FLT.B_NAME"};
    for (const char* f : kFlags) rows.push_back(std::string(f) + ".AND");
    LogicHarness h;
    for (int relay = 1; relay <= 12; ++relay) {
        for (const std::string& r : rows) h.hold(sheet(relay) + "." + r, 1);
        for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
            h.run_passes(kR160, 1);
            EXPECT_EQ(h.integer(sheet(relay) + ".STATUS.MSG_SEL"), k + 1 + (relay == 4 && k >= 3 ? 3 : 0))
                << relay << " " << rows[k];
            h.hold(sheet(relay) + "." + rows[k], 0);
        }
    }
}

// A contact LED is lit only while the contact is driven, its inverted readback is 1 and its
// channel reports no readback fault.
TEST(FtrStatus, ContactLeds) {
    for (int relay : {1, 8, 11}) {
        Bench b(relay);
        for (int c = 0; c < 6; ++c) {
            b.h.hold(b.pin(std::string("RELAY_RM.DO_") + kContacts[c]), 1);
            b.h.hold(readback_input(relay, c), 1);
            b.h.hold(readback_fault(relay, c), c == 3 ? 1 : 0);
        }
        b.h.hold(readback_input(relay, 4), 0);
        b.h.hold(b.pin("RELAY_RM.DO_A2"), 0);
        b.passes(2);
        const int want[6] = {1, 0, 1, 0, 0, 1};
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(b.h.boolean(b.pin(std::string("OUT_") + kContacts[c] + "_LED.AND")), want[c])
                << relay << " " << kContacts[c];
            EXPECT_EQ(b.h.boolean(b.pin(std::string("NOFLT_") + kContacts[c] + ".NOT")), c == 3 ? 0 : 1)
                << relay << " " << kContacts[c];
        }
    }
}

// Every relay's LEDs take their own contacts' drives, inverted readbacks and readback faults:
// taking one of them away darkens that contact's LED only.
TEST(FtrStatus, EachRelaysLedsTakeTheirOwnContacts) {
    LogicHarness h;
    for (int relay = 1; relay <= 12; ++relay) {
        const auto drive = [&](int c) { return sheet(relay) + ".RELAY_RM.DO_" + kContacts[c]; };
        for (int c = 0; c < 6; ++c) {
            h.hold(drive(c), 1);
            h.hold(readback_input(relay, c), 1);
            h.hold(readback_fault(relay, c), 0);
        }
        for (int c = 0; c < 6; ++c) {
            const std::string in[3] = {drive(c), readback_input(relay, c), readback_fault(relay, c)};
            for (int k = 0; k < 3; ++k) {
                h.hold(in[k], k == 2 ? 1 : 0);
                h.run_passes(kR160, 1);
                std::string got;
                for (int o = 0; o < 6; ++o) got += h.boolean(sheet(relay) + ".OUT_" + kContacts[o] + "_LED.AND") ? '1' : '0';
                std::string want = "111111";
                want[c] = '0';
                EXPECT_EQ(got, want) << relay << " " << in[k];
                EXPECT_EQ(h.boolean(sheet(relay) + ".NOFLT_" + kContacts[c] + ".NOT"), k == 2 ? 0 : 1) << relay << " " << in[k];
                h.hold(in[k], k == 2 ? 0 : 1);
            }
        }
    }
}

// Every relay's relay text and not-used flag take its own inputs.
TEST(FtrStatus, EachRelaysTextAndUse) {
    LogicHarness h;
    for (int relay = 1; relay <= 12; ++relay) {
        const std::string s = sheet(relay);
        for (const char* p : {".NO_TEST.B_NAME", ".RELAY_RM.FAULT"}) h.hold(s + p, 0);
        if (relay > 1) h.hold("_ub" + std::to_string(83 + relay) + ".RLY_USED.GT", 1);
    }
    for (int relay = 1; relay <= 12; ++relay) {
        const std::string s = sheet(relay);
        h.hold(s + ".NO_TEST.B_NAME", 1);
        h.run_passes(kR160, 1);
        EXPECT_EQ(h.integer(s + ".RLY_STATUS.MSG_SEL"), 1) << relay;
        h.hold(s + ".NO_TEST.B_NAME", 0);
        h.hold(s + ".RELAY_RM.FAULT", 1);
        if (relay > 1) h.hold("_ub" + std::to_string(83 + relay) + ".RLY_USED.GT", 0);
        h.run_passes(kR160, 1);
        EXPECT_EQ(h.integer(s + ".RLY_STATUS.MSG_SEL"), 2) << relay;
        for (int o = 2; o <= 12; ++o) EXPECT_EQ(h.boolean(sheet(o) + ".NOTUSED.NOT"), o == relay ? 1 : 0) << relay << " " << o;
        h.hold(s + ".RELAY_RM.FAULT", 0);
        if (relay > 1) h.hold("_ub" + std::to_string(83 + relay) + ".RLY_USED.GT", 1);
    }
}

// Trip configurations 1 .. 3 are normally open, 4 .. 6 are not; the relay-used flag gives NOTUSED.
TEST(FtrStatus, TripConfigurationAndUse) {
    Bench b(6);
    for (int conf = 1; conf <= 6; ++conf) {
        b.h.set_int(b.pin("TRIP_CONF.IN"), conf);
        b.passes(1);
        EXPECT_EQ(b.h.integer(b.pin("TRIP_CONF.I_NAME")), conf);
        EXPECT_EQ(b.h.boolean(b.pin("NORM_OPEN.B_NAME")), conf < 4 ? 1 : 0) << conf;
        EXPECT_EQ(b.h.boolean(b.pin("OPN_RELAY.EQ")), conf == 4 ? 1 : 0) << conf;
        EXPECT_EQ(b.h.boolean(b.pin("OPN_RELAY.GT")), conf > 4 ? 1 : 0) << conf;
        EXPECT_EQ(b.h.boolean(b.pin("OPN_RELAY.LT")), conf < 4 ? 1 : 0) << conf;
    }
    for (int used : {1, 0}) {
        b.h.hold("_ub89.RLY_USED.GT", used);
        b.passes(1);
        EXPECT_EQ(b.h.boolean(b.pin("NOTUSED.NOT")), 1 - used);
    }
}

// With the saved defaults every relay is normally open (configuration 1) and the test interval is
// 48 hours; the interval follows its setting.
TEST(FtrStatus, DefaultsAndTestInterval) {
    Bench b(1);
    for (int r = 1; r <= 12; ++r) {
        EXPECT_EQ(b.h.integer(sheet(r) + ".TRIP_CONF.IN"), 1) << r;
        EXPECT_EQ(b.h.boolean(sheet(r) + ".NORM_OPEN.B_NAME"), 1) << r;
    }
    EXPECT_EQ(b.h.integer("FTR_A_01.CCT_HRS.IN_1"), 48);
    EXPECT_FLOAT_EQ(b.h.real("FTR_A_01.TESTFREQ.A_NAME"), 48.0f);
    b.h.set_int("FTR_A_01.CCT_HRS.IN_1", 1000);
    b.passes(1);
    EXPECT_FLOAT_EQ(b.h.real("FTR_A_01.CCT_HRS.OUT_1"), 1000.0f);
    EXPECT_FLOAT_EQ(b.h.real("FTR_A_01.TESTFREQ.A_NAME"), 1000.0f);
}

// The status follows the present condition, not the latch: a fault that has gone shows "Normal"
// while its latch entry and the summary alarm stay.
TEST(FtrStatus, StatusFollowsTheFlagsNotTheLatch) {
    LogicHarness h;
    for (const char* n : {"FTR_A_01.RST_RLYS.B_SW", "A1_A03_AIO.BOOTIN.OR", "RESET.RESET.B_NAME",
                          "FTR_A_02.PWR_FLT.B_NAME", "FTR_A_02.NO_TEST.B_NAME", "FTR_A_02.RELAY_RM.FAULT"})
        h.hold(n, 0);
    h.hold("FTR_A_02.RELAY_RM.FLT_B2", 1);
    for (int c = 0; c < 6; ++c) h.hold(readback_fault(2, c), 0);
    for (const char* k : {"A", "B", "C"}) h.hold(std::string("FTR_A_01.") + k + "_OK_DLY.B_NAME", 1);
    h.hold("_ub85.RLY_USED.GT", 1);
    h.run_passes(kR160, 3);
    EXPECT_EQ(h.text("FTR_A_02.STATUS.B_TO_STR"), "'B2' Readback Fault");
    EXPECT_EQ(h.integer("FTR_A_02.STATUS.MSG_SEL"), 11);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT558.B_ALARM"), 1);
    h.hold("FTR_A_02.RELAY_RM.FLT_B2", 0);
    h.run_passes(kR40, 2);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.text("FTR_A_02.STATUS.B_TO_STR"), "Normal");
    EXPECT_EQ(h.integer("FTR_A_02.STATUS.MSG_SEL"), 0);
    EXPECT_EQ(h.integer("FTR_A_02.RELAY_FLT.SEL_8"), 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT558.B_ALARM"), 1);
}

}  // namespace
