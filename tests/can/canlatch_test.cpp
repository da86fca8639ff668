// The event-logging latches of the CAN subsystem on the real application through the logic
// harness: the main alarm latch (arrival order, reset, acknowledge, power-up inhibit, first
// alarm, change counter), the distributed I/O fault flags with their summary alarm and summary
// trip latches, and the event-log lines they queue, read back with Python's csv module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/VTRX_ALMS.h"
#include "appgen/tmr_section.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/latch_ae_access.h"
#include "runtime/persist/eventlog.h"
#include "runtime/platform/chassis.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR40 = 3, kR80 = 4, kR160 = 5;

struct Sent {
    std::string text;
    TimerValue time;
};
std::vector<Sent> g_sent;
latch_ae_entry* capture(latch_ae_entry* e) {
    g_sent.push_back({e->text, *e->ev_tm});
    return e;
}
std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const Sent& s : g_sent) out.push_back(s.text);
    return out;
}

std::string ev(int k) {
    if (k <= 100) {
        char b[40];
        std::snprintf(b, sizeof b, "ALARMS.ALM_%03d.B_ALARM", k);
        return b;
    }
    return "ALM_MASTR.EVENT" + std::to_string(k) + ".B_ALARM";
}
std::string lat(const char* pin, int k = 0) {
    return std::string("ALM_MASTR.ALM_LAT.") + pin + (k > 0 ? std::to_string(k) : "");
}
const latch_ae_entry* main_entries() { return app::ALM_MASTR::ALM_LAT::blk.table; }
std::string text_of(int k) { return main_entries()[k - 1].text; }

bool later(TimerValue a, TimerValue b) {
    return a.seconds > b.seconds || (a.seconds == b.seconds && a.microseconds > b.microseconds);
}

const char* kReset = "ALM_MASTR.MASTR_LATDLY_OR.OR";
const char* kAckn = "RESET.ACKN.B_NAME";
const char* kInhibit = "ALM_MASTR.PWRUP1.OR";
const char* kClock = "CHASSIS.RTCLOCK.T_3_RM";
constexpr int32_t kT0 = 1733752251;   // 2024-Dec-09 13:50:51

class MainLatch : public ::testing::Test {
protected:
    LogicHarness h;

    // Every input held absent, the latch emptied by a reset during the inhibit, then released.
    void SetUp() override {
        std::fill(std::begin(ALM_MASTR_ALM_LAT_nIndexT), std::end(ALM_MASTR_ALM_LAT_nIndexT), 0);   // as at power-up
        h.hold(kClock, kT0);
        for (int k = 1; k <= 650; ++k)
            if (k <= 100 || k > 200) h.hold(ev(k), 0);
        h.hold(kAckn, 0);
        h.hold(kInhibit, 1);
        set_slow(kReset, app::ALM_MASTR::rd::R40::ALM_MASTR::MASTR_LATDLY_OR::OR.addr(), true);
        pass();
        set_slow(kReset, app::ALM_MASTR::rd::R40::ALM_MASTR::MASTR_LATDLY_OR::OR.addr(), false);
        h.hold(kInhibit, 0);
        h.run_passes(kR40, 2);
        ASSERT_EQ(h.boolean(lat("LATCH_AE")), 0);
        ASSERT_EQ(h.boolean(lat("LOGICAL_OR")), 0);
        g_sent.clear();
        blk::latch_ae_eventlog_send = capture;
    }
    void TearDown() override { blk::latch_ae_eventlog_send = nullptr; }

    void pass() { h.run_passes(kR40, 1); }
    // A slower group's value as the R40 chunks see it: ticks until their copy has it, which is
    // the tick of the slower group's release; the R40 pass of that tick has seen it.
    void set_slow(const char* name, const int32_t* copy, bool v) {
        h.hold(name, v ? 1 : 0);
        for (int t = 0; t < 64 && *copy != (v ? 1 : 0); ++t) h.tick();
        ASSERT_EQ(*copy, v ? 1 : 0) << name;
    }
    void reset(bool v) { set_slow(kReset, app::ALM_MASTR::rd::R40::ALM_MASTR::MASTR_LATDLY_OR::OR.addr(), v); }
    void ackn(bool v) { set_slow(kAckn, app::ALM_MASTR::rd::R40::RESET::ACKN::B_NAME.addr(), v); }
    void alarm(int k, bool v) { h.hold(ev(k), v ? 1 : 0); }
    int32_t alm_no(int k) { return h.integer(lat("ALM_NO_", k)); }
    int32_t sel(int k) { return h.boolean(lat("SEL_", k)); }
    TimerValue ev_tm(int k) { return *static_cast<TimerValue*>(h.address(lat("EV_TM_", k))); }
    int32_t first() { return h.integer(lat("FIRST_ALM")); }
    std::vector<int16_t> order() {
        std::vector<int16_t> out;
        for (int p = 0; p < 650 && app::ALM_MASTR::ALM_LAT::blk.n_index[p] != 0; ++p)
            out.push_back(app::ALM_MASTR::ALM_LAT::blk.n_index[p]);
        return out;
    }
};

TEST_F(MainLatch, AlarmsOfOnePassLatchInEntryOrder) {
    alarm(640, true);
    alarm(633, true);
    pass();
    EXPECT_EQ(alm_no(633), 1);
    EXPECT_EQ(alm_no(640), 2);
    EXPECT_EQ(first(), 633);
    EXPECT_EQ(order(), (std::vector<int16_t>{633, 640}));
    EXPECT_EQ(texts(), (std::vector<std::string>{text_of(633), text_of(640)}));
    EXPECT_EQ(text_of(631), "ALM_MASTR.ALM_LAT.SEL_631,ALM_631 TAJ11 Summary Alarm,,500");
    for (const char* pin : {"LATCH_AE", "HORN", "LOGICAL_OR", "SEL_633", "SEL_640"}) EXPECT_EQ(h.boolean(lat(pin)), 1) << pin;
    EXPECT_EQ(h.boolean("ALM_MASTR.ALM_OUT.B_NAME"), 1);
    EXPECT_NE(ev_tm(633).seconds, 0);
    EXPECT_EQ(ev_tm(633).seconds, ev_tm(640).seconds);
    EXPECT_EQ(ev_tm(633).microseconds, ev_tm(640).microseconds);
    // Staying present latches nothing again; going away alone clears nothing.
    pass();
    alarm(640, false);
    pass();
    EXPECT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(sel(640), 1);
    EXPECT_EQ(alm_no(640), 2);
}

// A reset keeps what is still present and renumbers it; the first alarm, read before the
// compaction, shows 0 in the pass that removed the oldest and the new oldest in the next.
TEST_F(MainLatch, ResetKeepsPresentAlarmsAndQueuesItsEntryOnTheEdgeOnly) {
    alarm(640, true);
    pass();
    alarm(631, true);
    pass();
    alarm(633, true);
    pass();
    ASSERT_EQ(order(), (std::vector<int16_t>{640, 631, 633}));
    alarm(640, false);
    alarm(633, false);
    g_sent.clear();
    reset(true);   // first pass of the reset
    EXPECT_EQ(first(), 0);
    EXPECT_EQ(order(), (std::vector<int16_t>{631}));
    EXPECT_EQ(alm_no(631), 1);
    EXPECT_EQ(sel(640) + sel(633) + alm_no(640) + alm_no(633), 0);
    EXPECT_EQ(ev_tm(640).seconds, 0);
    pass();        // second pass of the same reset
    EXPECT_EQ(first(), 631);
    reset(false);
    pass();
    EXPECT_EQ(texts(), (std::vector<std::string>{"ALM_MASTR.ALM_LAT,Reset command activated,,1"}));
    EXPECT_EQ(h.boolean(lat("LATCH_AE")), 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.ALM_OUT.B_NAME"), 1);
}

TEST_F(MainLatch, ResetWithEverythingGoneClearsTheLatchAndQueuesBothEntries) {
    alarm(201, true);
    alarm(633, true);
    pass();
    alarm(201, false);
    alarm(633, false);
    pass();
    g_sent.clear();
    reset(true);
    EXPECT_EQ(h.boolean(lat("LATCH_AE")), 0);
    EXPECT_EQ(h.boolean(lat("HORN")), 0);
    EXPECT_EQ(h.boolean("ALM_MASTR.ALM_OUT.B_NAME"), 0);
    EXPECT_TRUE(order().empty());
    ASSERT_EQ(texts(), (std::vector<std::string>{"ALM_MASTR.ALM_LAT,Reset command activated,,1",
                                                 "ALM_MASTR.ALM_LAT,All events cleared,,1"}));
    EXPECT_EQ(g_sent[1].time.seconds, g_sent[0].time.seconds);   // no carry into the seconds
    EXPECT_EQ(g_sent[1].time.microseconds, g_sent[0].time.microseconds + 1);
    pass();
    reset(false);
    pass();
    EXPECT_EQ(g_sent.size(), 2u);

    g_sent.clear();   // nothing latched: the reset entry only
    reset(true);
    pass();
    reset(false);
    EXPECT_EQ(texts(), (std::vector<std::string>{"ALM_MASTR.ALM_LAT,Reset command activated,,1"}));
}

TEST_F(MainLatch, AcknowledgeSilencesTheHornOncePerEdge) {
    alarm(633, true);
    pass();
    g_sent.clear();
    ackn(true);
    for (int p = 0; p < 5; ++p) pass();
    EXPECT_EQ(h.boolean(lat("HORN")), 0);
    EXPECT_EQ(h.boolean(lat("LATCH_AE")), 1);
    EXPECT_EQ(order(), (std::vector<int16_t>{633}));
    ackn(false);
    pass();
    EXPECT_EQ(texts(), (std::vector<std::string>{"ALM_MASTR.ALM_LAT,Acknowledge command activated,,1"}));
    alarm(640, true);   // a new alarm sounds the horn again
    pass();
    EXPECT_EQ(h.boolean(lat("HORN")), 1);
}

TEST_F(MainLatch, AlarmBackAfterAResetLatchesWithANewTimeAndTheNextNumber) {
    alarm(633, true);
    pass();
    alarm(640, true);
    pass();
    const TimerValue t0 = ev_tm(633);
    alarm(633, false);
    reset(true);
    pass();
    reset(false);
    EXPECT_EQ(alm_no(640), 1);
    EXPECT_EQ(sel(633), 0);
    h.hold(kClock, kT0 + 60);   // a minute later
    h.run_passes(kR40, 2);
    alarm(633, true);
    pass();
    EXPECT_EQ(alm_no(633), 2);
    EXPECT_EQ(order(), (std::vector<int16_t>{640, 633}));
    EXPECT_TRUE(later(ev_tm(633), t0));
    EXPECT_EQ(ev_tm(633).seconds, kT0 + 60);
    EXPECT_EQ(first(), 640);
}

TEST_F(MainLatch, NothingLatchesDuringThePowerUpInhibitAndAResetThenClearsAll) {
    alarm(633, true);
    pass();
    h.hold(kInhibit, 1);
    alarm(640, true);
    alarm(1, true);   // through the R80 copy
    h.run_passes(kR80, 2);
    EXPECT_EQ(sel(640), 0);
    EXPECT_EQ(sel(1), 0);
    EXPECT_EQ(h.boolean(lat("LOGICAL_OR")), 1);
    EXPECT_EQ(order(), (std::vector<int16_t>{633}));
    reset(true);   // 633 still present, cleared all the same
    pass();
    reset(false);
    EXPECT_TRUE(order().empty());
    EXPECT_EQ(h.boolean(lat("LATCH_AE")), 0);
    h.hold(kInhibit, 0);
    h.run_passes(kR80, 2);
    EXPECT_EQ(order(), (std::vector<int16_t>{1, 633, 640}));
}

TEST_F(MainLatch, ChangeCounterSkipsZeroAndTheFirstAlarmResetClearsTheFirstAlarm) {
    *app::ALM_MASTR::ALM_LAT::st::CHANGES.addr() = -1;
    alarm(633, true);
    pass();
    EXPECT_EQ(app::ALM_MASTR::ALM_LAT::st::CHANGES.get(), 1);
    EXPECT_EQ(ALM_MASTR_ALM_LAT_changed, 1);
    pass();
    EXPECT_EQ(ALM_MASTR_ALM_LAT_changed, 0);
    EXPECT_EQ(app::ALM_MASTR::ALM_LAT::st::CHANGES.get(), 1);
    h.set_bool(lat("FA_RST"), true);
    pass();
    EXPECT_EQ(first(), 0);
    h.set_bool(lat("FA_RST"), false);
    alarm(640, true);   // the next arrival is first again
    pass();
    EXPECT_EQ(first(), 640);
    EXPECT_EQ(alm_no(640), 2);
}

// The list lies in the resynchronisation section, and the service readers serve it as type 20.
TEST_F(MainLatch, ListIsReplicatedAndServedAsType20) {
    const char* lo = static_cast<const char*>(tmr_section_start());
    const char* list = reinterpret_cast<const char*>(app::ALM_MASTR::ALM_LAT::blk.n_index);
    EXPECT_GE(list, lo);
    EXPECT_LT(list + 652 * sizeof(int16_t), lo + tmr_section_length());
    alarm(640, true);
    alarm(633, true);
    pass();
    EXPECT_EQ(latch_ae_blocks[19].l_ptr, main_entries());
    // The set-up's reset (with nothing latched) left the reset time: one header item, then the list.
    EXPECT_EQ(GetLatchAESize(20), 3);
    int16_t code = 0;
    int32_t tm[2] = {0, 0};
    std::vector<int16_t> codes;
    for (uint32_t i = 0; GetNextLatchAEInfo(20, i, &code, tm) == 1; ++i) codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<int16_t>{651, 633, 640}));
}

}  // namespace
