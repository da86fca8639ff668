// The configuration error latch on the real program's sheets: first-out order with time stamps,
// resets that clear only what has gone, the override, the first-out reset, the state counter, a
// damaged list entry, the emergency-stop check of input 68, the power-up release, the
// calibration-mode latch, and the content of latched-event array 23. The latch is fed through
// configuration-error signals that no sheet computes yet (contact inputs 04, 08 and 11: latch
// inputs 5, 9 and 12) and reset through its stored constant reset input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "appgen/sheets/CNFG_LATCH.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/latch_ae_access.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR160 = 5;
constexpr const char* kIn5 = "CNFG_CHECK_BI.DI04CFG_ER.B_NAME";
constexpr const char* kIn9 = "CNFG_CHECK_BI.DI08CFG_ER.B_NAME";
constexpr const char* kIn12 = "CNFG_CHECK_BI.DI11CFG_ER.B_NAME";
constexpr const char* kRst = "CNFG_LATCH.CFG_SAMPL_OK_OR.IN_3";
constexpr const char* kClock = "CHASSIS.RTCLOCK.T_3_RM";

std::string pin(const char* field, int n) { return std::string("CNFG_LATCH.ANY.") + field + "_" + std::to_string(n); }

TimerValue timer(const LogicHarness& h, const std::string& name) {
    return *static_cast<const TimerValue*>(h.address(name));
}

// The first-out list up to its terminating 0.
std::vector<int> list() {
    std::vector<int> out;
    const int16_t* ix = app::CNFG_LATCH::ANY::blk.n_index;
    for (int p = 0; p < 175 && ix[p] != 0; ++p) out.push_back(ix[p]);
    return out;
}

TimerValue reset_stamp() { return app::CNFG_LATCH::ANY::st::EVENT_TM[0].get(); }

int32_t state_cnt(const LogicHarness& h) { return h.integer("CNFG_LATCH.ANY.STATE_CNT"); }

// Past the power-up: its reset pulse is over, the release given, the clock held at a known time.
// The default configuration is incomplete: no start mode, no governor range, a minimum
// governor speed at the probes' failed-speed level and no HP valve driver (inputs 111, 103, 101,
// 87 and 56). They are held off so that the latch starts empty.
void valid_configuration(LogicHarness& h) {
    h.hold("START.STRT_IH.SEL_2", 0);
    h.hold("CNFG_CHECK_ACT.NO_HP_CNFG.B_NAME", 0);
    h.hold("CNFG_CHECK_SPEED.RTD_MAX_ER.OR", 0);
    h.hold("CNFG_CHECK_SPEED.MIN_MAX_ERR.AND", 0);
    h.hold("CNFG_CHECK_SPEED.MIN_SPD_ERROR_OR.OR", 0);
    // The default turbine type has a single valve and no map; its flag is not computed yet.
    h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", 1);
}

// The 80 ms group's power-up completion, held done from the start.
constexpr const char* kComplete = "PWR_UP_MSG.PWR_UP_COMPLETE.DELAY";

struct Latch : ::testing::Test {
    LogicHarness h;
    void SetUp() override {
        valid_configuration(h);
        h.hold(kComplete, 1);
        h.hold(kClock, 1000);
        h.run_passes(kR160, 40);
    }
    void pass(int n = 1) { h.run_passes(kR160, n); }
    // Held: the latch inputs used here have their producers (the channel checks).
    void set(const char* name, bool v) { h.hold(name, v); }
    // One reset pass (a rising edge of RST), then RST back to 0 for one pass.
    void reset_pulse() {
        set(kRst, true);
        pass();
        set(kRst, false);
        pass();
    }
};

TEST_F(Latch, NothingLatchesAfterStartWithTheDefaultConfiguration) {
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LATCH_AE"), 0);
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LOGICAL_OR"), 0);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(h.boolean("PWR_UP_MSG.N_ERR_DLY.DELAY"), 1);
    EXPECT_EQ(h.boolean("START.PWRUP_PERM.NOT"), 0);
    EXPECT_EQ(h.boolean("MOD.OR_INI.OR"), 0);
    // Input 124 is wired to nothing: it stays 0 and its entry has no text.
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.IN_124"), 0);
    EXPECT_EQ(h.boolean(pin("SEL", 124)), 0);
}

TEST_F(Latch, ResetsOfAnEmptyLatchStampOnlyTheirRisingEdge) {
    h.hold(kClock, 2000);
    const int32_t c0 = state_cnt(h);
    set(kRst, true);
    pass();
    EXPECT_EQ(reset_stamp().seconds, 2000) << "reset time stamp";
    EXPECT_EQ(state_cnt(h), c0 + 1);
    EXPECT_EQ(h.integer("CNFG_LATCH.ANY.FIRST_ALM"), 0);
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LATCH_AE"), 0);
    h.hold(kClock, 2001);
    pass(2);   // RST held: no new edge
    EXPECT_EQ(reset_stamp().seconds, 2000);
    EXPECT_EQ(state_cnt(h), c0 + 1);
    set(kRst, false);
    pass();
    set(kRst, true);
    pass();
    EXPECT_EQ(reset_stamp().seconds, 2001);
    EXPECT_EQ(state_cnt(h), c0 + 2);
}

TEST_F(Latch, InputsOfOnePassLatchWithOneStampInInputOrder) {
    h.hold(kClock, 3000.25);
    const int32_t c0 = state_cnt(h);
    set(kIn9, true);
    set(kIn5, true);
    pass();
    EXPECT_EQ(list(), (std::vector<int>{5, 9}));
    EXPECT_EQ(h.integer(pin("ALM_NO", 5)), 1);
    EXPECT_EQ(h.integer(pin("ALM_NO", 9)), 2);
    EXPECT_EQ(h.integer("CNFG_LATCH.ANY.FIRST_ALM"), 5);
    EXPECT_EQ(state_cnt(h), c0 + 1);
    for (int n : {5, 9}) {
        const TimerValue t = timer(h, pin("EV_TM", n));
        EXPECT_EQ(t.seconds, 3000);
        EXPECT_EQ(t.microseconds, 250000);
        EXPECT_EQ(h.boolean(pin("SEL", n)), 1);
    }
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LATCH_AE"), 1);
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.HORN"), 1);
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LOGICAL_OR"), 1);
    // An input that stays 1 does not latch again.
    pass(3);
    EXPECT_EQ(list(), (std::vector<int>{5, 9}));
    EXPECT_EQ(state_cnt(h), c0 + 1);
}

// A latched entry stays after its input has gone, until a reset; the reset clears only what has
// gone, renumbers the rest, and the reset that empties the latch stamps the all-clear time with 1
// added to the microseconds word and no carry into the seconds.
TEST_F(Latch, ResetClearsWhatHasGoneRenumbersAndStampsTheAllClear) {
    set(kIn5, true);
    set(kIn9, true);
    pass();
    const TimerValue t9 = timer(h, pin("EV_TM", 9));
    set(kIn5, false);
    pass(2);
    EXPECT_EQ(h.boolean(pin("SEL", 5)), 1) << "latched until a reset";
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LATCH_AE"), 1);
    h.hold(kClock, 4000);
    set(kRst, true);
    pass();
    EXPECT_EQ(list(), (std::vector<int>{9}));
    EXPECT_EQ(h.boolean(pin("SEL", 5)), 0);
    EXPECT_EQ(h.integer(pin("ALM_NO", 5)), 0);
    EXPECT_EQ(timer(h, pin("EV_TM", 5)).seconds, 0);
    EXPECT_EQ(h.integer(pin("ALM_NO", 9)), 1) << "renumbered";
    EXPECT_EQ(timer(h, pin("EV_TM", 9)).seconds, t9.seconds) << "keeps its first stamp";
    EXPECT_EQ(h.integer("CNFG_LATCH.ANY.FIRST_ALM"), 0) << "the first entry was cleared";
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LATCH_AE"), 1);
    set(kRst, false);
    pass();

    h.hold(kClock, 5000.999999);
    set(kIn9, false);
    set(kRst, true);
    pass();
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LATCH_AE"), 0);
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.HORN"), 0);
    const TimerValue clear = app::CNFG_LATCH::ANY::st::EVENT_TM[1].get();
    EXPECT_EQ(clear.seconds, 5000);
    EXPECT_EQ(clear.microseconds, 1000000);
}

// RST held over several passes: an entry is cleared in the first pass in which its input is 0;
// that alone does not count as a change, emptying the latch does.
TEST_F(Latch, ResetHeldClearsEachEntryWhenItsInputDrops) {
    set(kIn5, true);
    set(kIn9, true);
    pass();
    set(kRst, true);
    pass();
    const int32_t c0 = state_cnt(h);
    EXPECT_EQ(list(), (std::vector<int>{5, 9}));
    set(kIn9, false);
    pass();
    EXPECT_EQ(list(), (std::vector<int>{5}));
    EXPECT_EQ(state_cnt(h), c0);
    set(kIn5, false);
    pass();
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(state_cnt(h), c0 + 1);
}

TEST_F(Latch, OverrideStopsLatchingAndLetsAResetEmptyTheLatch) {
    set(kIn5, true);
    pass();
    set("ZZ_TEST.OVRD_CNFLAT.IN", true);
    set(kIn9, true);
    pass(2);
    EXPECT_EQ(list(), (std::vector<int>{5})) << "no new latch under the override";
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LOGICAL_OR"), 1);
    reset_pulse();
    EXPECT_TRUE(list().empty()) << "the reset clears entries whose inputs are still 1";
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LATCH_AE"), 0);
    h.hold(kClock, 6000);
    set("ZZ_TEST.OVRD_CNFLAT.IN", false);
    pass();
    EXPECT_EQ(list(), (std::vector<int>{5, 9}));
    EXPECT_EQ(timer(h, pin("EV_TM", 5)).seconds, 6000);
}

TEST_F(Latch, OverrideInNetworkSimulationOnlyWithItsPermissive) {
    h.hold("MASTER.NETSIM_MODE.B_NAME", 1);
    set(kIn5, true);
    pass();
    EXPECT_EQ(list(), (std::vector<int>{5})) << "simulation alone does not override";
    set(kIn5, false);
    reset_pulse();
    set("CNFG_LATCH.OVRD_PERM.IN_1", true);
    set(kIn9, true);
    pass();
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(h.boolean("CNFG_LATCH.OVRD_PERM_OR.OR"), 1);
}

// The first-out reset held: FIRST_ALM is 0 in every pass but the one in which an input latches.
TEST_F(Latch, FirstOutResetHeld) {
    set(kIn5, true);
    pass();
    set("CNFG_LATCH.ANY.FA_RST", true);
    pass();
    EXPECT_EQ(h.integer("CNFG_LATCH.ANY.FIRST_ALM"), 0);
    set(kIn12, true);
    pass();
    EXPECT_EQ(h.integer("CNFG_LATCH.ANY.FIRST_ALM"), 12);
    pass();
    EXPECT_EQ(h.integer("CNFG_LATCH.ANY.FIRST_ALM"), 0);
    EXPECT_EQ(list(), (std::vector<int>{5, 12}));
}

TEST_F(Latch, StateCounterSkipsZeroWhenItWraps) {
    h.set_int("CNFG_LATCH.ANY.STATE_CNT", -1);
    set(kIn5, true);
    pass();
    EXPECT_EQ(state_cnt(h), 1);
    pass();
    EXPECT_EQ(state_cnt(h), 1) << "no change, no count";
}

// An entry that names no input is neither cleared nor renumbered by a reset: it stays in the list
// and keeps the latch set.
TEST_F(Latch, DamagedListEntrySurvivesResets) {
    set(kIn5, true);
    set(kIn9, true);
    set(kIn12, true);
    pass();
    app::CNFG_LATCH::ANY::blk.n_index[1] = 200;   // in place of input 9
    set(kIn5, false);
    reset_pulse();
    EXPECT_EQ(list(), (std::vector<int>{200, 12}));
    EXPECT_EQ(h.integer(pin("ALM_NO", 12)), 2);
    set(kIn12, false);
    reset_pulse();
    EXPECT_EQ(list(), (std::vector<int>{200}));
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LATCH_AE"), 1);
}

// Input 68: the redundant emergency-stop trip configured without a contact input for it.
TEST_F(Latch, RedundantEmergencyStopNeedsItsContactInput) {
    struct Case {
        bool trip_used, contact;
        int32_t error;
    };
    const Case cases[] = {{false, false, 0}, {false, true, 0}, {true, false, 1}, {true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "trip used " << c.trip_used << ", contact " << c.contact);
        set("SD_MASTR.RED_TRIP1USED.IN", c.trip_used);
        h.hold("BI_MUX.RED_ESTOP_1_USED.B_NAME", c.contact);
        reset_pulse();   // clears the entry of the case before, if it has gone
        EXPECT_EQ(h.boolean("CNFG_LATCH.ESTOP_OK.NOT"), c.error);
        EXPECT_EQ(h.boolean(pin("SEL", 68)), c.error);
    }
}

TEST_F(Latch, ALatchedErrorDropsThePowerUpReleaseAtOnce) {
    set(kIn5, true);
    pass();
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LATCH_AE"), 1);
    EXPECT_EQ(h.boolean("PWR_UP_MSG.N_ERR_DLY.DELAY"), 0) << "in the pass that latched";
    EXPECT_EQ(h.boolean("MOD.OR_INI.OR"), 1);
    set(kIn5, false);
    reset_pulse();
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LATCH_AE"), 0);
    pass(13);   // 15 passes error-free: 2.4 s
    EXPECT_EQ(h.boolean("PWR_UP_MSG.N_ERR_DLY.DELAY"), 0);
    pass(2);
    EXPECT_EQ(h.boolean("PWR_UP_MSG.N_ERR_DLY.DELAY"), 1);
    EXPECT_EQ(h.boolean("MOD.OR_INI.OR"), 0);
}

// An error latched in operation trips the turbine (SD_06, 10 ms group) one 160 ms frame later:
// the 10 ms group reads the latch through the transfer taken when the next frame starts.
TEST_F(Latch, ALatchedErrorTripsTheTurbineOneFrameLater) {
    pass(20);   // past the power-up override of the shutdowns
    ASSERT_EQ(h.boolean("SHUTDOWNS.SD_06.B_ALARM"), 0);
    set(kIn5, true);
    pass();
    ASSERT_EQ(h.boolean("CNFG_LATCH.ANY.LATCH_AE"), 1);
    const int latched = h.passes(kR160);
    int ticks = 0;
    while (h.boolean("SHUTDOWNS.SD_06.B_ALARM") == 0 && ticks < 100) {
        h.tick();
        ++ticks;
    }
    EXPECT_EQ(h.boolean("SHUTDOWNS.SD_06.B_ALARM"), 1);
    EXPECT_EQ(ticks, 32) << "one 160 ms frame of 5 ms ticks";
    EXPECT_EQ(h.passes(kR160), latched + 1);
}

// An error present from start that the power-up reset pulse cannot clear holds the release off
// until it is corrected and reset; the release then follows 2.5 s later.
TEST(LatchPowerUp, ErrorAtStartHoldsTheReleaseUntilCorrectedAndReset) {
    LogicHarness h;
    valid_configuration(h);
    h.hold(kClock, 1000);
    h.hold(kIn5, 1);
    bool config_err_seen = false;
    for (int k = 0; k < 60; ++k) {
        if (k == 7) h.hold(kComplete, 1);
        h.run_passes(kR160, 1);
        ASSERT_EQ(h.boolean("PWR_UP_MSG.N_ERR_DLY.DELAY"), 0) << "pass " << k;
        ASSERT_EQ(h.boolean("MOD.OR_INI.OR"), 1) << "pass " << k;
        if (h.boolean("PWR_UP_MSG.COMPLT_DLY.DELAY")) {
            config_err_seen = config_err_seen || h.boolean("PWR_UP_MSG.CONFIG_ERR.AND") == 1;
            EXPECT_EQ(h.boolean("PWR_UP_MSG.ENBL_STRT.AND"), 0);
        }
    }
    EXPECT_TRUE(config_err_seen);
    EXPECT_EQ(h.boolean("START.PWRUP_PERM.NOT"), 1) << "start inhibited";
    h.hold(kIn5, 0);
    h.run_passes(kR160, 3);
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LATCH_AE"), 1) << "corrected but not reset";
    h.set_bool(kRst, true);
    h.run_passes(kR160, 1);
    h.set_bool(kRst, false);
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.LATCH_AE"), 0);
    EXPECT_EQ(h.boolean("PWR_UP_MSG.ENBL_STRT.AND"), 1);
    h.run_passes(kR160, 15);
    EXPECT_EQ(h.boolean("PWR_UP_MSG.N_ERR_DLY.DELAY"), 0);
    h.run_passes(kR160, 1);
    EXPECT_EQ(h.boolean("PWR_UP_MSG.N_ERR_DLY.DELAY"), 1);
}

// Calibration mode: requested and permitted sets it (the set wins over any exit), any exit signal
// alone ends it, and neither keeps it as it was.
TEST_F(Latch, CalibrationModeLatch) {
    const char* const kExits[] = {"CALMODE.EXIT_CAL_PLS.B_NAME", "ZZ_TEST.CAL_OFF.B_NAME", "CALMODE.OS_MODB_OFF.ONE_SHOT",
                                  "CALMODE.NOT_LOWSPD.NOT"};
    for (const char* e : kExits) h.hold(e, 0);
    h.hold("CALMODE.ENABL.AND", 0);
    pass();
    EXPECT_EQ(h.boolean("CALMODE.ENABLE.LATCH"), 0);
    for (const char* e : kExits) {
        SCOPED_TRACE(e);
        h.hold("CALMODE.ENABL.AND", 1);
        h.hold(e, 1);
        pass();
        EXPECT_EQ(h.boolean("CALMODE.ENABLE.LATCH"), 1) << "the set wins";
        EXPECT_EQ(h.boolean("CALMODE.CALMODE.B_NAME"), 1);
        h.hold("CALMODE.ENABL.AND", 0);
        h.hold(e, 0);
        pass();
        EXPECT_EQ(h.boolean("CALMODE.ENABLE.LATCH"), 1) << "kept";
        h.hold(e, 1);
        pass();
        EXPECT_EQ(h.boolean("CALMODE.ENABLE.LATCH"), 0) << "the exit alone ends it";
        EXPECT_EQ(h.boolean("CALMODE.CNFG_ACTS.AND"), 0);
        h.hold(e, 0);
    }
    // The stored exit input alone ends it too; the configuration-action copy follows its gate.
    h.hold("CALMODE.ENABL.AND", 1);
    pass();
    h.hold("CALMODE.ENABL.AND", 0);
    pass();
    EXPECT_EQ(h.boolean("CALMODE.CNFG_ACTS.AND"), 1);
    h.set_bool("CALMODE.CNFG_ACTS.IN_2", false);
    pass();
    EXPECT_EQ(h.boolean("CALMODE.CNFG_ACTS.AND"), 0);
    h.set_bool("CALMODE.EXIT_CAL.IN_3", true);
    pass();
    EXPECT_EQ(h.boolean("CALMODE.ENABLE.LATCH"), 0);
}

TEST_F(Latch, CalibrationPermissiveCopies) {
    for (int perm : {1, 0}) {
        SCOPED_TRACE(perm);
        h.hold("CALMODE.CAL_PERM.AND", perm);
        h.hold("MOD_BW.BW_CMD.SEL_40", 1 - perm);
        pass();
        EXPECT_EQ(h.boolean("CALMODE.CALPERM.B_NAME"), perm);
        EXPECT_EQ(h.boolean("CALMODE.NOCALPERM.NOT"), 1 - perm);
        EXPECT_EQ(h.boolean("CALMODE.ENA_MODCAL.B_NAME"), 1 - perm);
    }
    EXPECT_EQ(h.boolean("CALMODE.EXIT_INHIB.B_NAME"), 1);
}

// Array 23: the reset stamp as event 175 once it has seconds, the all-clear stamp as 176, then the
// list in order with each entry's time.
TEST(LatchServed, ArrayHoldsTheStampsOnceStampedThenTheList) {
    LogicHarness h;
    valid_configuration(h);
    h.hold(kComplete, 1);
    h.hold(kClock, 0);   // the power-up resets stamp a time without seconds: not served
    h.run_passes(kR160, 40);
    struct Item {
        int16_t code;
        int32_t seconds;
    };
    auto items = [] {
        std::vector<Item> out;
        const int32_t n = GetLatchAESize(23);
        for (int32_t k = 0; k < n; ++k) {
            int16_t code = 0;
            int32_t t[2] = {0, 0};
            if (GetNextLatchAEInfo(23, static_cast<uint32_t>(k), &code, t) == 1) out.push_back({code, t[0]});
        }
        return out;
    };
    EXPECT_TRUE(items().empty());

    h.hold(kClock, 7000);
    h.hold(kIn9, 1);
    h.hold(kIn12, 1);
    h.run_passes(kR160, 1);
    h.hold(kClock, 7100);
    h.hold(kIn5, 1);
    h.run_passes(kR160, 1);
    std::vector<Item> got = items();
    ASSERT_EQ(got.size(), 3u);
    const Item want[] = {{9, 7000}, {12, 7000}, {5, 7100}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(got[k].code, want[k].code) << k;
        EXPECT_EQ(got[k].seconds, want[k].seconds) << k;
    }
    h.hold(kClock, 7200);
    h.hold(kIn5, 0);
    h.set_bool(kRst, true);
    h.run_passes(kR160, 1);
    got = items();
    ASSERT_EQ(got.size(), 3u);
    const Item after[] = {{175, 7200}, {9, 7000}, {12, 7000}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(got[k].code, after[k].code) << k;
        EXPECT_EQ(got[k].seconds, after[k].seconds) << k;
    }
    h.set_bool(kRst, false);
    h.run_passes(kR160, 1);
    h.hold(kClock, 7300);
    h.hold(kIn9, 0);
    h.hold(kIn12, 0);
    h.set_bool(kRst, true);
    h.run_passes(kR160, 1);
    got = items();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, 175);
    EXPECT_EQ(got[0].seconds, 7300);
    EXPECT_EQ(got[1].code, 176);
    EXPECT_EQ(got[1].seconds, 7300);
}

TEST(LatchTexts, EntriesCarryTheirMessagesVerbatim) {
    const latch_ae_entry* t = app::CNFG_LATCH::ANY::blk.table;
    ASSERT_EQ(app::CNFG_LATCH::ANY::blk.n, 174);
    struct Text {
        int n;
        const char* text;
    };
    const Text texts[] = {
        {1, "CNFG_LATCH.ANY.SEL_1,Duplicate Contact Input Channel,,500"},
        {55, "CNFG_LATCH.ANY.SEL_55,Driver Type / Chan Func Mismatch,,500"},
        {68, "CNFG_LATCH.ANY.SEL_68,Redundant ESTOP DI Required,,500"},
        {73, "CNFG_LATCH.ANY.SEL_73,KW CASC Configured,CASC AI Configured,,500"},
        {76, "CNFG_LATCH.ANY.SEL_76,Exhst Pres CASC Config, CASC AI Config,,500"},
        {86, "CNFG_LATCH.ANY.SEL_86,Idle 3 in Critrical Band,,500"},
        {111, "CNFG_LATCH.ANY.SEL_111,No Start Mode Configured,,500"},
        {124, ""},
        {126, "CNFG_LATCH.ANY.SEL_126,Generator Load Casc Input. Not Genset.,,500"},
        {174, "CNFG_LATCH.ANY.SEL_174,Digital Driver used - CAN not enabled,,500"},
    };
    for (const Text& x : texts) EXPECT_STREQ(t[x.n - 1].text, x.text) << x.n;
    // Every input but 124 has a text of the form "CNFG_LATCH.ANY.SEL_n,<message>,,500".
    for (int n = 1; n <= 174; ++n) {
        if (n == 124) continue;
        const std::string s = t[n - 1].text;
        const std::string head = "CNFG_LATCH.ANY.SEL_" + std::to_string(n) + ",";
        EXPECT_EQ(s.rfind(head, 0), 0u) << n;
        EXPECT_GT(s.size(), head.size() + 5) << n;
        EXPECT_EQ(s.substr(s.size() - 5), ",,500") << n;
        EXPECT_NE(t[n - 1].time_source, nullptr) << n;
    }
    // No acknowledge event.
    EXPECT_STREQ(t[176].text, "");
    EXPECT_FALSE(app::CNFG_LATCH::ANY::blk.log_events);
}

}  // namespace
