// The trip road on the real application through the logic harness: the power-up trip and its
// event-log lines, the first-out latch with its reset refused during the trip pulse, the trip
// relay and relay 1's command, the shutdown events with the emergency-stop vote and the
// two-channel redundancy, the horn and flasher, and the trip history.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/persist/eventlog.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kztime.h"
#include "tests/alarm/event_log_rows.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR10 = 1, kR20 = 2, kR80 = 4, kR160 = 5;

std::string sel(const char* pin, int k) {
    char b[64];
    std::snprintf(b, sizeof b, "SHUTDOWNS.TRIPSD_LAT.%s_%d", pin, k);
    return b;
}
std::string list(int k) {
    char b[64];
    std::snprintf(b, sizeof b, "SD_MASTR.CORE728KV_SD.LIST_%d", k);
    return b;
}
std::string ev(int k, const char* pin) {
    char b[64];
    std::snprintf(b, sizeof b, "SD_MASTR.EVENT%d.%s", k, pin);
    return b;
}

// Entry texts the latch sends, in order.
std::vector<std::string> g_sent;
latch_ae_entry* capture(latch_ae_entry* e) {
    if (e->text != nullptr && std::string(e->text).rfind("SHUTDOWNS.", 0) == 0) g_sent.emplace_back(e->text);
    return e;
}

class Trip : public ::testing::Test {
protected:
    LogicHarness h;

    // The harness has no I/O modules, speed probes, chassis or speed set points: their faults and the
    // overspeed are held absent, as is the reset.
    void SetUp() override {
        for (const char* n : {"CHASSIS.A_FAULT.B_NAME", "CHASSIS.B_FAULT.B_NAME", "CHASSIS.C_FAULT.B_NAME",
                              "A1_A03_AIO.KA_MOD3_FAULT.B_NAME", "B1_A03_AIO.KB_MOD3_FAULT.B_NAME",
                              "C1_A03_AIO.KC_MOD3_FAULT.B_NAME", "A1_A04_DIO.KA_MOD4_FAULT.B_NAME",
                              "B1_A04_DIO.KB_MOD4_FAULT.B_NAME", "C1_A04_DIO.KC_MOD4_FAULT.B_NAME",
                              "SHUTDOWNS.SD_11.B_ALARM", "MPU_OVRD.ALLMPU_FLD.B_NAME", "RESET.RESET.B_NAME",
                              "RESET.RST.ONE_SHOT"})
            h.hold(n, 0);
        // The emergency stop and the external trip contacts closed (no trip).
        h.hold("SD_MASTR.ESTOP.B_NAME", 0);
        // A valid configuration: the default one latches configuration errors, which trip.
        h.hold("CNFG_LATCH.ANY.LATCH_AE", 0);
        for (int n = 2; n <= 15; ++n) h.hold("BI_MUX.EXT_TRIP_" + std::to_string(n) + ".B_NAME", 1);
        reset(2);   // the start-up reset clears what the first pass raised without inputs
    }
    void TearDown() override { blk::latch_ae_eventlog_send = nullptr; }
    // Without the power-up trip: nothing is latched once the power-up inhibit has ended.
    void no_power_up_trip() {
        h.hold("S_ALARMS.S6.B_NAME", 0);
        to(1.0);
        ASSERT_EQ(b("SHUTDOWNS.TRIPSD_LAT.LATCH_AE"), 0) << latched();
    }
    int32_t b(const std::string& n) const { return h.boolean(n); }
    // Seconds of slot k's time stamp.
    int32_t stamp(int k) const {
        return static_cast<const TimerValue*>(h.address("SHUTDOWNS.TIME_STAMP_SD" + std::to_string(k) + ".T_NAME"))->seconds;
    }
    // The latched entries, for failure messages.
    std::string latched() const {
        std::string s;
        for (int k = 1; k <= 80; ++k)
            if (h.boolean(sel("SEL", k)) != 0) s += std::to_string(k) + ' ';
        return s;
    }
    // Runs R10 passes up to about t seconds after start.
    void to(double t) {
        while (h.passes(kR10) < static_cast<int>(t * 100.0 + 0.5)) h.run_passes(kR10, 1);
    }
    // A global reset pulse of n R80 passes.
    void reset(int n = 13) {
        h.hold("RESET.RESET.B_NAME", 1);
        h.run_passes(kR80, n);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR80, 1);
    }
    // Latches entry k by its list input for a few passes, then lets it go.
    void trip(int k) {
        h.hold(list(k), 1);
        h.run_passes(kR10, 3);
        h.hold(list(k), 0);
    }
    // A trip, then its reset once the trip pulse is over.
    void trip_and_reset(int k) {
        trip(k);
        h.run_passes(kR10, 110);
        reset();
        ASSERT_EQ(b("SHUTDOWNS.TRIPSD_LAT.LATCH_AE"), 0) << k << ": " << latched();
    }
};

// ---- the power-up trip, the refused and the accepted reset, and the event log ----

TEST(TripStartUp, PowerUpTripLatchesRefusesAnEarlyResetAndLogsItsLines) {
    eventlog_publish_ring();   // the ring exists before the first pass
    blk::latch_ae_eventlog_send = SendEventlogEntry;
    {
        LogicHarness h;
        for (const char* n : {"CHASSIS.A_FAULT.B_NAME", "CHASSIS.B_FAULT.B_NAME", "CHASSIS.C_FAULT.B_NAME",
                              "A1_A03_AIO.KA_MOD3_FAULT.B_NAME", "B1_A03_AIO.KB_MOD3_FAULT.B_NAME",
                              "C1_A03_AIO.KC_MOD3_FAULT.B_NAME", "SHUTDOWNS.SD_11.B_ALARM", "RESET.RESET.B_NAME"})
            h.hold(n, 0);
        h.hold("CHASSIS.RTCLOCK.T_3_RM", 1733752251);   // 2024-12-09 13:50:51
        h.hold("RESET.RESET.B_NAME", 1);   // the start-up reset, within the power-up inhibit
        h.run_passes(kR80, 2);
        h.hold("RESET.RESET.B_NAME", 0);
        int latched = 0;
        while (h.passes(kR10) < 100 && latched == 0) {
            h.run_passes(kR10, 1);
            if (h.boolean(sel("SEL", 1)) == 1) latched = h.passes(kR10);
        }
        EXPECT_GE(latched, 51);   // after the 0.5 s inhibit ...
        EXPECT_LE(latched, 81);   // ... within the 0.8 s power-up trip pulse
        EXPECT_EQ(h.integer("SHUTDOWNS.TRIPSD_LAT.FIRST_ALM"), 1);
        EXPECT_EQ(h.boolean("SHUTDOWNS.ANY_SD.B_NAME"), 1) << "in the pass of the latch";
        EXPECT_EQ(h.boolean("SHUTDOWNS.SUM_TRIP.B_NAME"), 0);
        h.run_passes(kR10, 1);
        EXPECT_EQ(h.boolean("SHUTDOWNS.SUM_TRIP.B_NAME"), 1) << "one pass later";
        EXPECT_EQ(h.boolean("SHUTDOWNS.SD_ONESHOT.ONE_SHOT"), 1);

        // A reset at about 1.0 s, after the power-up trip pulse but within the 1 s trip pulse, is
        // refused.
        while (h.passes(kR10) < 100) h.run_passes(kR10, 1);
        h.hold("RESET.RESET.B_NAME", 1);
        h.run_passes(kR80, 2);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR80, 2);
        EXPECT_EQ(h.boolean("SHUTDOWNS.TRIPSD_LAT.LATCH_AE"), 1);
        EXPECT_EQ(h.boolean("SHUTDOWNS.SD_01.B_ALARM"), 0) << "the shutdown itself is cleared";
        // At about 1.6 s the same reset clears the latch.
        while (h.passes(kR10) < 160) h.run_passes(kR10, 1);
        EXPECT_EQ(h.boolean("SHUTDOWNS.SD_ONESHOT.ONE_SHOT"), 0);
        h.hold("RESET.RESET.B_NAME", 1);
        h.run_passes(kR80, 2);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR80, 2);
        EXPECT_EQ(h.boolean("SHUTDOWNS.TRIPSD_LAT.LATCH_AE"), 0);
        EXPECT_EQ(h.integer("SHUTDOWNS.TRIPSD_LAT.FIRST_ALM"), 0);
    }
    blk::latch_ae_eventlog_send = nullptr;
    event_log_rows::Rows ours;
    ASSERT_TRUE(event_log_rows::logged("SHUTDOWNS.", &ours));
    const std::string t = "2024-Dec-09 13:50:51.000";
    const std::vector<std::vector<std::string>> expected = {
        {t, "SHUTDOWNS.TRIPSD_LAT", "Reset command activated", "", "1"},   // the start-up reset
        {t, "SHUTDOWNS.TRIPSD_LAT.SEL_1", "SD_01 Power Up Trip", "", "500"},
        {t, "SHUTDOWNS.TRIPSD_LAT", "Reset command activated", "", "1"},
        {"2024-Dec-09 13:50:51.000", "SHUTDOWNS.TRIPSD_LAT", "All events cleared", "", "1"}};
    EXPECT_EQ(ours, expected);
}

// ---- the latch ----

TEST_F(Trip, EntriesOfOnePassTakeTheLowerFirstAndAResetKeepsWhatIsStillPresent) {
    no_power_up_trip();
    blk::latch_ae_eventlog_send = capture;
    g_sent.clear();
    // The list's state item, as a service tool reads it: a pass that changes the list counts once.
    const int entry = served_entry("SHUTDOWNS.TRIPSD_LAT.STATE_CNT");
    ASSERT_GE(entry, 0);
    auto state = [&] { return *static_cast<const int32_t*>(HmiDataVals[entry].variable); };
    const int32_t before = state();
    h.hold(list(5), 1);
    h.hold(list(3), 1);
    h.run_passes(kR10, 1);
    EXPECT_EQ(state(), before + 1);
    EXPECT_EQ(h.integer("SHUTDOWNS.TRIPSD_LAT.FIRST_ALM"), 3);
    EXPECT_EQ(h.integer(sel("ALM_NO", 3)), 1);
    EXPECT_EQ(h.integer(sel("ALM_NO", 5)), 2);
    EXPECT_EQ(b("SHUTDOWNS.SD_HORN.B_NAME"), 1);
    EXPECT_EQ(h.real("SHUTDOWNS.ZSD_FRSTOUT.A_NAME"), 3.0f);

    h.hold(list(3), 0);   // entry 3 goes, entry 5 stays
    h.run_passes(kR10, 110);
    reset();
    EXPECT_EQ(b(sel("SEL", 3)), 0);
    EXPECT_EQ(b(sel("SEL", 5)), 1);
    EXPECT_EQ(h.integer(sel("ALM_NO", 5)), 1) << "renumbered";
    EXPECT_EQ(h.integer(sel("ALM_NO", 3)), 0);
    EXPECT_EQ(h.integer("SHUTDOWNS.TRIPSD_LAT.FIRST_ALM"), 5);
    EXPECT_EQ(b("SHUTDOWNS.TRIPSD_LAT.LATCH_AE"), 1);
    const std::vector<std::string> sent = {"SHUTDOWNS.TRIPSD_LAT.SEL_3,SD_03 Trip Command from Modbus,,500",
                                           "SHUTDOWNS.TRIPSD_LAT.SEL_5,SD_05 Unit in Calibration Mode,,500",
                                           "SHUTDOWNS.TRIPSD_LAT,Reset command activated,,1"};
    EXPECT_EQ(g_sent, sent) << "no \"All events cleared\" while entry 5 is present";
    EXPECT_EQ(state(), before + 2) << "the reset's pass";
}

TEST_F(Trip, ShutdownsDuringThePowerUpOverride) {
    no_power_up_trip();   // at 1 s, within the 8 s power-up override
    h.hold("DRVR_EVENTS.LP_FLT.B_NAME", 1);
    h.hold("DRVR_EVENTS.LP2_FLT_P.B_NAME", 1);
    h.run_passes(kR10, 2);
    EXPECT_EQ(b(sel("SEL", 33)), 1) << "no inhibit";
    EXPECT_EQ(b(sel("SEL", 32)), 0) << "inhibited by the override";
}

// ---- the trip relay and relay 1 ----

TEST_F(Trip, TripRelayByFirstOutAndSetting) {
    struct Case {
        int entry;
        int ext_relay;
        int relay;
    };
    // An external trip first out (55 .. 69) drives the relay only with the setting; 70 always.
    for (const Case c : {Case{55, 0, 0}, Case{69, 0, 0}, Case{70, 0, 1}, Case{54, 0, 1}, Case{55, 1, 1}}) {
        SCOPED_TRACE(c.entry);
        h.hold("CNFG_OPERATE.EXT_TRIPS_RELAY.B_NAME", c.ext_relay);
        h.hold("S_ALARMS.S6.B_NAME", 0);
        to(1.0);
        h.hold(ev(c.entry, "B_ALARM"), 1);
        h.run_passes(kR10, 20);   // an R80 event reaches the latch at the next R80 release
        EXPECT_EQ(h.integer("SHUTDOWNS.TRIPSD_LAT.FIRST_ALM"), c.entry);
        EXPECT_EQ(b("SHUTDOWNS.SUM_TRIP.B_NAME"), 1);
        EXPECT_EQ(b("SHUTDOWNS.TRIP_RELAY.AND"), c.relay);
        EXPECT_EQ(b("SHUTDOWNS.RELY_NOT.NOT"), 1 - c.relay);
        h.unhold(ev(c.entry, "B_ALARM"));
        h.hold(ev(c.entry, "B_ALARM"), 0);
        h.run_passes(kR10, 110);
        reset();
        h.unhold(ev(c.entry, "B_ALARM"));
        ASSERT_EQ(b("SHUTDOWNS.TRIPSD_LAT.LATCH_AE"), 0);
    }
}

TEST_F(Trip, ResetClearsTripHoldsTheRelayUntilTheOperatorReset) {
    no_power_up_trip();
    h.hold("SHUTDOWNS.RST_CLRTRP.B_NAME", 1);
    h.hold("CNFG_OPERATE.EXT_TRIPS_RELAY.B_NAME", 1);
    trip(70 - 40);   // any entry
    h.run_passes(kR10, 110);
    reset();
    EXPECT_EQ(b("SHUTDOWNS.TRIPSD_LAT.LATCH_AE"), 0);
    h.run_passes(kR10, 20);
    EXPECT_EQ(b("SHUTDOWNS.SD_REL_SW.B_SW"), 1) << "held by the release latch";
    EXPECT_EQ(b("SHUTDOWNS.TRIP_RELAY.AND"), 1);
    h.hold("RESET.RST.ONE_SHOT", 1);
    h.run_passes(kR80, 1);
    h.hold("RESET.RST.ONE_SHOT", 0);
    h.run_passes(kR10, 2);
    EXPECT_EQ(b("SHUTDOWNS.SD_REL_SW.B_SW"), 0);
}

TEST_F(Trip, RelayOneCommandByFunctionInversionAndForcing) {
    struct Case {
        int function, inverted, forcing, force_state, tripped, out;
    };
    // Function 1: the latch state; function 2: the trip relay's negation; inversion flips;
    // forcing takes the forced state.
    const Case cases[] = {{1, 0, 0, 0, 1, 1}, {1, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 1, 0}, {2, 0, 0, 0, 0, 1},
                          {1, 1, 0, 0, 1, 0}, {2, 1, 0, 0, 0, 0}, {1, 0, 1, 0, 1, 0}, {2, 0, 1, 1, 1, 1}};
    no_power_up_trip();
    h.hold("CNFG_OPERATE.EXT_TRIPS_RELAY.B_NAME", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.function << c.inverted << c.forcing << c.force_state << c.tripped);
        h.hold("CNFG_BO.RLY1_FUNCTION.SAMP_ITUNE", c.function);
        h.hold("CNFG_BO.INVERTED.LATCH", c.inverted);
        h.hold("CNFG_BO.FORCING_ENBLD.LATCH_R", c.forcing);
        h.hold("CNFG_BO.FORCE_STATE.EQ", c.force_state);
        if (c.tripped) trip(30);
        h.run_passes(kR10, 20);
        EXPECT_EQ(b("CNFG_BO.RLY1_OUT.B_SW"), c.out);
        if (c.tripped) {
            h.run_passes(kR10, 100);
            reset();
            ASSERT_EQ(b("SHUTDOWNS.TRIPSD_LAT.LATCH_AE"), 0) << latched();
        }
    }
    // Another function number keeps the selection.
    h.hold("CNFG_BO.RLY1_FUNCTION.SAMP_ITUNE", 1);
    h.hold("CNFG_BO.INVERTED.LATCH", 0);
    h.hold("CNFG_BO.FORCING_ENBLD.LATCH_R", 0);
    h.run_passes(kR10, 20);   // the settings' R160 copies
    trip(30);
    h.run_passes(kR10, 2);
    ASSERT_EQ(b("CNFG_BO.RLY1_OUT.B_SW"), 1);
    h.hold("CNFG_BO.RLY1_FUNCTION.SAMP_ITUNE", 3);
    h.run_passes(kR10, 110);
    reset();
    EXPECT_EQ(b("SHUTDOWNS.TRIPSD_LAT.LATCH_AE"), 0);
    EXPECT_EQ(b("CNFG_BO.RLY1_OUT.B_SW"), 1);
}


// ---- shutdown events and their inputs ----

TEST_F(Trip, EventsLatchAfterTheirDelayOnceThePowerUpOverrideHasEnded) {
    no_power_up_trip();
    to(8.2);   // past the 8 s power-up override
    ASSERT_EQ(b("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT"), 0);
    // External trip #2 (event 56, R10, no delay): latched in the first pass the contact is open.
    h.hold("BI_MUX.EXT_TRIP_2.B_NAME", 0);
    for (int p = 0; p < 10 && b("SD_MASTR.EXTP2.B_NAME") == 0; ++p) h.run_passes(kR10, 1);
    ASSERT_EQ(b("SD_MASTR.EXTP2.B_NAME"), 1);
    EXPECT_EQ(b(ev(56, "B_ALARM")), 1);
    // External trip #6 (event 60, R20, 1.0 s): 50 R20 passes with the contact open are not enough.
    h.hold("BI_MUX.EXT_TRIP_6.B_NAME", 0);
    int passes = 0;
    while (b(ev(60, "B_ALARM")) == 0 && passes < 80) {
        h.run_passes(kR20, 1);
        ++passes;
    }
    EXPECT_GE(passes, 50);
    EXPECT_LE(passes, 52);
    // A reset while the contact is open leaves it; once closed the next reset clears it.
    h.run_passes(kR10, 110);
    reset();
    EXPECT_EQ(b(ev(60, "B_ALARM")), 1);
    h.hold("BI_MUX.EXT_TRIP_6.B_NAME", 1);
    h.run_passes(kR20, 2);
    reset();
    EXPECT_EQ(b(ev(60, "B_ALARM")), 0);
    // Slot 5 all failed is gated off by default; the spares never latch.
    for (const char* n : {"SLOTS_A5_A6.KA_MOD5_FLT.B_NAME", "SLOTS_A5_A6.KB_MOD5_FLT.B_NAME", "SLOTS_A5_A6.KC_MOD5_FLT.B_NAME"})
        h.hold(n, 1);
    h.run_passes(kR80, 3);
    EXPECT_EQ(b(ev(54, "B_ALARM")), 0);
    for (int k = 71; k <= 80; ++k) EXPECT_EQ(b(ev(k, "B_ALARM")), 0) << k;
    h.set_bool("SD_MASTR.MOD5_ALL_FAIL.IN_4", true);
    h.run_passes(kR80, 2);
    EXPECT_EQ(b(ev(54, "B_ALARM")), 1);
}

TEST_F(Trip, EmergencyStopVoteOverTheEnabledKernels) {
    h.unhold("SD_MASTR.ESTOP.B_NAME");
    h.set_real("CNFG_DI01.VAL_SEL.DLY_TIME", 0.05f);
    struct Case {
        int a, b, c;       // contact in trip sense per kernel
        int dis_c;         // kernel C's slot-4 module failed
        int vote, good;
    };
    // Three: the majority; two that differ: the default 0; two that agree: their value.
    const Case cases[] = {{1, 1, 0, 0, 1, 3}, {0, 0, 1, 0, 0, 3}, {1, 0, 1, 1, 0, 2}, {1, 1, 0, 1, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << c.b << c.c << c.dis_c);
        h.hold("A1_A04_BI1.DI_01.BI_NOT", c.a);
        h.hold("B1_A04_BI1.DI_01.BI_NOT", c.b);
        h.hold("C1_A04_BI1.DI_01.BI_NOT", c.c);
        h.hold("C1_A04_DIO.KC_MOD4_FAULT.B_NAME", c.dis_c);
        h.run_passes(kR20, 2);
        h.run_passes(kR10, 1);
        EXPECT_EQ(b("CNFG_DI01.DI01_VAL.B_NAME"), c.vote);
        EXPECT_EQ(h.integer("CNFG_DI01.VAL_SEL.NUM_GOOD"), c.good);
        EXPECT_EQ(b("CNFG_DI01.ESD_BI01.XOR"), c.vote);
    }
    // The dissenter of three is flagged after the delay and stays flagged until a reset.
    h.hold("C1_A04_DIO.KC_MOD4_FAULT.B_NAME", 0);
    h.hold("A1_A04_BI1.DI_01.BI_NOT", 0);
    h.hold("B1_A04_BI1.DI_01.BI_NOT", 0);
    h.hold("C1_A04_BI1.DI_01.BI_NOT", 0);
    reset();
    h.hold("B1_A04_BI1.DI_01.BI_NOT", 1);
    h.run_passes(kR10, 4);
    EXPECT_EQ(b("CNFG_DI01.VAL_SEL.FLT_2"), 0);
    h.run_passes(kR10, 4);
    EXPECT_EQ(b("CNFG_DI01.VAL_SEL.FLT_2"), 1);
    EXPECT_EQ(b("CNFG_DI01.VAL_SEL.FLT_1") + b("CNFG_DI01.VAL_SEL.FLT_3"), 0);
    h.hold("B1_A04_BI1.DI_01.BI_NOT", 0);
    h.run_passes(kR10, 4);
    EXPECT_EQ(b("CNFG_DI01.VAL_SEL.FLT_2"), 1);
    reset();
    EXPECT_EQ(b("CNFG_DI01.VAL_SEL.FLT_2"), 0);
}

// The emergency-stop sense over contact x requested inversion x I/O lock: the inversion in force
// is the one latched under the lock, applied once; a running write of the request changes
// nothing until the lock comes.
TEST_F(Trip, EmergencyStopSenseTakesTheInversionOnlyUnderTheLock) {
    h.unhold("SD_MASTR.ESTOP.B_NAME");
    h.hold("SPEED_SIM.ENA__SIM.B_NAME", 0);
    const char* const kLockWord = "_MASTER._SYS_INFO.C_PWD";   // the runtime's I/O lock
    const struct Row {
        int closed, inv, lock;
    } rows[] = {{1, 0, 1}, {1, 1, 1}, {0, 0, 1}, {0, 1, 1}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 1, 0}};
    auto trip = [&] { return b("CNFG_DI01.ESD_BI01.XOR"); };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "closed " << r.closed << " inversion " << r.inv << " lock " << r.lock);
        // Not inverted, configured under the lock; then the lock as the row has it (released, it
        // holds 2 s and the power-up window ends).
        h.hold(kLockWord, 1);
        h.set_bool("CNFG_DI01.BI01_INVRT.IN", false);
        h.run_passes(kR160, 2);
        h.hold(kLockWord, r.lock);
        h.run_passes(kR160, 20);
        for (const char* k : {"A1_A04_BI1", "B1_A04_BI1", "C1_A04_BI1"}) {
            h.hold(std::string(k) + ".DI_01.BIO_BI", r.closed);
            h.hold(std::string(k) + ".DI_01.BI_NOT", 1 - r.closed);
        }
        h.set_bool("CNFG_DI01.BI01_INVRT.IN", r.inv != 0);   // a running write of the request
        h.run_passes(kR160, 2);
        const int in_force = r.inv && r.lock;
        EXPECT_EQ(b("CNFG_DI01.INVERTED.LATCH"), in_force);
        EXPECT_EQ(trip(), (1 - r.closed) ^ in_force);
        if (r.inv && !r.lock) {
            h.hold(kLockWord, 1);   // the lock takes the written inversion over
            h.run_passes(kR160, 2);
            EXPECT_EQ(trip(), r.closed);
        }
    }
}

TEST_F(Trip, EmergencyStopRedundancyComparesTheVoteBeforeTheInversion) {
    h.unhold("SD_MASTR.ESTOP.B_NAME");
    h.hold("SD_MASTR.ENA_REDUND.AND", 1);
    for (const char* n : {"A1_A04_BI1.DI_01.BI_NOT", "B1_A04_BI1.DI_01.BI_NOT", "C1_A04_BI1.DI_01.BI_NOT"}) h.hold(n, 1);
    h.hold("BI_MUX.RED_ESTOP_1.B_NAME", 0);   // second channel: trip too
    h.hold("SPEED_SIM.ENA__SIM.B_NAME", 1);   // the simulation flips only the direct value
    h.run_passes(kR20, 20);
    EXPECT_EQ(b("CNFG_DI01.ESD_BI01.XOR"), 0);
    EXPECT_EQ(b("SD_MASTR.ESTOP_RDNT.B_2_RM"), 1);
    EXPECT_EQ(b("SD_MASTR.ESTOP.B_NAME"), 1);
    EXPECT_EQ(b("SD_MASTR.ESTOP_RDNT.ALM"), 0);
    // Disagreement: the default at once, the alarm after 2.0 s.
    h.hold("BI_MUX.RED_ESTOP_1.B_NAME", 1);
    h.run_passes(kR20, 2);
    EXPECT_EQ(b("SD_MASTR.ESTOP.B_NAME"), 0);
    h.run_passes(kR10, 190);
    EXPECT_EQ(b("SD_MASTR.ESTOP_RDNT.ALM"), 0);
    h.run_passes(kR10, 20);
    EXPECT_EQ(b("SD_MASTR.ESTOP_RDNT.ALM"), 1);
    h.hold("SD_MASTR.RED_TRIP1USED.B_NAME", 1);
    h.run_passes(kR20, 10);   // the setting's R160 copy
    EXPECT_EQ(b("SD_MASTR.REXTP1_ERR.AND"), 1);
    // Disabled, the block holds its outputs although the channels agree again.
    h.set_bool("SD_MASTR.ESTOP_RDNT.B_ENABLE", false);
    h.hold("BI_MUX.RED_ESTOP_1.B_NAME", 0);
    h.run_passes(kR20, 3);
    EXPECT_EQ(b("SD_MASTR.ESTOP_RDNT.B_2_RM"), 0);
    EXPECT_EQ(b("SD_MASTR.ESTOP_RDNT.ALM"), 1);
    h.set_bool("SD_MASTR.ESTOP_RDNT.B_ENABLE", true);
    h.run_passes(kR20, 2);
    EXPECT_EQ(b("SD_MASTR.ESTOP_RDNT.B_2_RM"), 1);
    EXPECT_EQ(b("SD_MASTR.ESTOP_RDNT.ALM"), 0);
}

// ---- trip history ----

TEST_F(Trip, HistoryTakesTheNextSlotPerTripAndShowsTheNewestFirst) {
    no_power_up_trip();
    to(10.2);   // trips count from 10 s
    const int entries[] = {21, 22, 23, 24, 25};   // slots 2 .. 6
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const int slot = k + 2;
        h.hold("CHASSIS.RTCLOCK.T_3_RM", 1000 + k);
        h.run_passes(kR20, 2);
        EXPECT_EQ(stamp(6), 1000 + k) << "an unused slot follows the clock";
        trip_and_reset(entries[k]);
        h.hold("CHASSIS.RTCLOCK.T_3_RM", 5000);
        h.run_passes(kR20, 2);
        EXPECT_EQ(h.real("SHUTDOWNS.COUNTER.COUNTER"), static_cast<float>(slot));
        EXPECT_EQ(h.real("SHUTDOWNS.HOLD_SD" + std::to_string(slot) + ".OUT_1"), static_cast<float>(entries[k]));
        EXPECT_EQ(stamp(slot), 1000 + k) << "held at the trip";
        EXPECT_EQ(h.integer("SHUTDOWNS.LAST_5_SD.I_OUT_1"), entries[k]);
    }
    // The sixth trip makes the counter 7 for one pass and lands in slot 1 in the next.
    h.hold(list(26), 1);
    while (b("SHUTDOWNS.ANY_SD.B_NAME") == 0) h.run_passes(kR10, 1);
    EXPECT_EQ(h.real("SHUTDOWNS.COUNTER.COUNTER"), 7.0f);
    EXPECT_EQ(h.real("SHUTDOWNS.HOLD_SD1.OUT_1"), 0.0f);
    h.run_passes(kR10, 1);
    EXPECT_EQ(h.real("SHUTDOWNS.COUNTER.COUNTER"), 1.0f);
    EXPECT_EQ(h.real("SHUTDOWNS.HOLD_SD1.OUT_1"), 26.0f);
    const int newest[] = {26, 25, 24, 23, 22, 21};   // slots 1, 6, 5, 4, 3, 2
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(h.integer("SHUTDOWNS.LAST_5_SD.I_OUT_" + std::to_string(n)), newest[n - 1]) << n;
    // The records stay after the reset.
    h.hold(list(26), 0);
    h.run_passes(kR10, 110);
    reset();
    EXPECT_EQ(h.real("SHUTDOWNS.HOLD_SD1.OUT_1"), 26.0f);
    EXPECT_EQ(h.integer("SHUTDOWNS.LAST_5_SD.I_OUT_1"), 26);
}

TEST_F(Trip, PowerUpTripStillLatchedAtTenSecondsIsRecordedAgain) {
    to(9.9);
    ASSERT_EQ(b(sel("SEL", 1)), 1);
    EXPECT_EQ(h.real("SHUTDOWNS.COUNTER.COUNTER"), 1.0f);
    EXPECT_EQ(h.real("SHUTDOWNS.HOLD_SD1.OUT_1"), 1.0f);
    EXPECT_EQ(h.real("SHUTDOWNS.HOLD_SD2.OUT_1"), 0.0f);
    to(10.2);
    EXPECT_EQ(h.real("SHUTDOWNS.COUNTER.COUNTER"), 2.0f);
    EXPECT_EQ(h.real("SHUTDOWNS.HOLD_SD2.OUT_1"), 1.0f);
}

// ---- horn and flasher ----

TEST_F(Trip, FlasherAlternatesWhileTheHornSoundsAndStaysWhenItStops) {
    no_power_up_trip();
    trip(30);
    int changes = 0;
    int last = b("SHUTDOWNS.FLASHING.B_SW");
    for (int p = 0; p < 60; ++p) {   // 4.8 s
        h.run_passes(kR80, 1);
        if (b("SHUTDOWNS.FLASHING.B_SW") != last) ++changes;
        last = b("SHUTDOWNS.FLASHING.B_SW");
    }
    EXPECT_GE(changes, 3);
    EXPECT_LE(changes, 5);
    h.hold("RESET.ACKN.B_NAME", 1);   // acknowledged: the horn stops
    h.run_passes(kR80, 5);
    EXPECT_EQ(b("SHUTDOWNS.SD_HORN.B_NAME"), 0);
    EXPECT_EQ(b("SHUTDOWNS.NO_HORN.NOT"), 1);
    last = b("SHUTDOWNS.FLASHING.B_SW");
    h.run_passes(kR80, 40);
    EXPECT_EQ(b("SHUTDOWNS.FLASHING.B_SW"), last);
    // The alarm horn sounds through the selection only where the setting joins it.
    h.hold("ALM_MASTR.ALM_HORN.B_NAME", 1);
    h.run_passes(kR80, 2);
    EXPECT_EQ(b("SHUTDOWNS.HORN_SEL.B_SW"), 0);
    h.set_bool("SHUTDOWNS.HORN_SEL.CTRL", true);
    h.run_passes(kR80, 2);
    EXPECT_EQ(b("SHUTDOWNS.HORN_SEL.B_SW"), 1);
}

}  // namespace
