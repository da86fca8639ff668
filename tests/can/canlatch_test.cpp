// The event-logging latches of the CAN subsystem on the real application through the logic
// harness: the main alarm latch (arrival order, reset, acknowledge, power-up inhibit, first
// alarm, change counter), the distributed I/O fault flags with their summary alarm and summary
// trip latches, and the event-log lines they queue, read back with Python's csv module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <stdlib.h>
#include <filesystem>
#include <functional>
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
// The entries of the latches under test only: other latches of the program (the trip latch's power-up
// trip, the entries a power-up reset queues) are left out.
latch_ae_entry* capture(latch_ae_entry* e) {
    const std::string text = e->text;
    if (text.rfind("ALM_MASTR.", 0) == 0 || text.rfind("VTRX_", 0) == 0) g_sent.push_back({e->text, *e->ev_tm});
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

// ---------------------------------------------------------------- distributed I/O latches

const char* const kNodes[5] = {"JV_NODE1_AIO", "JV_NODE2_AIO", "JV_NODE3_RTD_8C", "JV_NODE4_BI", "JV_NODE5_BO"};
std::string node(const char* net, int n, const char* pin) {
    return std::string(net) + "_CAN1_NTW." + kNodes[n - 1] + "." + pin;
}
std::string sum(const char* pin, int k = 0) {
    return std::string("VTRX_ALMS.SUMMARY.") + pin + (k > 0 ? std::to_string(k) : "");
}
std::string trip(const char* pin, int k = 0) {
    return std::string("VTRX_ALMS.TRIP_SUM.") + pin + (k > 0 ? std::to_string(k) : "");
}

// What the two latches queued (the main latch queues the harness's own alarms meanwhile).
std::vector<Sent> vsent_all() {
    std::vector<Sent> out;
    for (const Sent& e : g_sent)
        if (e.text.rfind("VTRX_ALMS", 0) == 0) out.push_back(e);
    return out;
}
Sent vsent(size_t i) { return vsent_all().at(i); }
std::vector<std::string> vtexts() {
    std::vector<std::string> out;
    for (const Sent& e : vsent_all()) out.push_back(e.text);
    return out;
}

// The distributed I/O used, the networks paired, network A in control, every node enabled and
// healthy; the latches empty.
struct Dio {
    LogicHarness h;
    Dio() {
        std::fill(std::begin(VTRX_ALMS_SUMMARY_nIndexT), std::end(VTRX_ALMS_SUMMARY_nIndexT), 0);
        std::fill(std::begin(VTRX_ALMS_TRIP_SUM_nIndexT), std::end(VTRX_ALMS_TRIP_SUM_nIndexT), 0);
        h.hold("CNFG_VTRX.TOD.T_NAME", kT0);
        h.hold("RESET.RESET.B_NAME", 0);   // the power-up reset is over
        h.hold("CAN_CNTRL.USE_VTRX.B_NAME", 1);
        h.hold("CAN_CNTRL.KAB_CAN1_PAIRED.B_NAME", 1);
        h.hold("JV_CAN_CNTRL.KB_ACTIVE.B_NAME", 0);
        for (int n = 1; n <= 5; ++n) h.hold("CNFG_VTRX.JV" + std::to_string(n) + "_ENA.B_NAME", 1);
        h.run_passes(kR160, 2);
        g_sent.clear();
        blk::latch_ae_eventlog_send = capture;
    }
    ~Dio() { blk::latch_ae_eventlog_send = nullptr; }
    void pass(int n = 1) { h.run_passes(kR80, n); }
    int32_t b(const std::string& name) { return h.boolean(name); }
};

TEST(DioLatch, PortSideFaultOfTheNetworkInControlLatchesWhilePairedAndEnabled) {
    struct Case {
        bool paired, enabled, b_in_control, fault_on_b;
        bool latches;
    };
    const Case cases[] = {
        {true, true, false, false, true},  {true, true, true, true, true},
        {false, true, false, false, false}, {true, false, false, false, false},
        {true, true, true, false, false},  {true, true, false, true, false},
    };
    for (const Case& c : cases) {
        Dio d;
        d.h.hold("CAN_CNTRL.KAB_CAN1_PAIRED.B_NAME", c.paired);
        d.h.hold("CNFG_VTRX.JV3_ENA.B_NAME", c.enabled);
        d.h.hold("JV_CAN_CNTRL.KB_ACTIVE.B_NAME", c.b_in_control);
        d.pass();
        ASSERT_EQ(d.b(sum("LATCH_AE")), 0);
        d.h.hold(node(c.fault_on_b ? "KB" : "KA", 3, "COMM_FLT_1"), 1);
        d.pass();   // latched in the pass that sees the fault
        const int32_t want = c.latches ? 1 : 0;
        EXPECT_EQ(d.b(sum("SEL_", 3)), want) << c.paired << c.enabled << c.b_in_control << c.fault_on_b;
        EXPECT_EQ(d.b(sum("LATCH_AE")), want);
        EXPECT_EQ(d.b(sum("HORN")), want);
        EXPECT_EQ(d.b("VTRX_OUTS.VTRX_ALM_SUM.B_NAME"), want);
        EXPECT_EQ(d.h.integer("VTRX_OUTS.VTRX_ALM_FO.I_NAME"), c.latches ? 3 : 0);
        EXPECT_EQ(d.h.integer(sum("FIRST_ALM")), c.latches ? 3 : 0);
        EXPECT_EQ(d.b(sum("SEL_", 8)), 0);   // no failure entry from a port-side fault
        if (c.latches) {
            EXPECT_EQ(vtexts(), (std::vector<std::string>{"VTRX_ALMS.SUMMARY.SEL_3,Vantrix Node 3 Comm Fault,,500"}));
            EXPECT_EQ(vsent(0).time.seconds, kT0);
        }
    }
}

// Network B's node faults count once the preference has passed through the slow group.
TEST(DioLatch, NodeFailureOfNetworkBCountsOnlyWhenPreferred) {
    Dio d;
    d.h.hold(node("KB", 2, "CFG_FAULT"), 1);
    d.h.run_passes(kR160, 3);
    EXPECT_EQ(d.b(sum("SEL_", 7)), 0);
    EXPECT_EQ(d.b("VTRX_ALMS.KB_JV2_FLT.OR"), 1);
    EXPECT_EQ(d.b("VTRX_ALMS.KA_JV2_FLT.OR"), 0);
    d.h.set_bool("VTRX_ALMS.USE_KB.IN_1", true);
    d.pass();
    EXPECT_EQ(d.b(sum("SEL_", 7)), 0);   // the R160 pass has not run yet
    d.h.run_passes(kR160, 2);
    EXPECT_EQ(d.b(sum("SEL_", 7)), 1);
    EXPECT_EQ(vtexts(), (std::vector<std::string>{"VTRX_ALMS.SUMMARY.SEL_7,Vantrix Node 2 Failed,,500"}));
    // Each of the three faults of network A fails its node.
    for (const char* f : {"NODE_FLT", "CFG_FAULT", "ID_FAULT"}) {
        Dio e;
        e.h.hold(node("KA", 5, f), 1);
        e.pass();
        EXPECT_EQ(e.b(sum("SEL_", 10)), 1) << f;
    }
}

TEST(DioLatch, MessageErrorsOnBothNetworksLatchInTheTwentySixthPass) {
    Dio d;
    d.h.hold("KA_CAN1_NTW.COPEN_ERRS.OR", 1);
    d.h.hold("KB_CAN1_NTW.COPEN_ERRS.OR", 1);
    int latched = 0;
    for (int p = 1; p <= 30 && latched == 0; ++p) {
        d.pass();
        EXPECT_EQ(d.b("VTRX_ALMS.COPEN_FAULT.B_NAME"), d.b(sum("SEL_", 88)));
        if (d.b(sum("SEL_", 88)) == 1) latched = p;
    }
    EXPECT_EQ(latched, 26);
    d.h.hold("KB_CAN1_NTW.COPEN_ERRS.OR", 0);   // one network recovers: the flag drops at once
    d.pass();
    EXPECT_EQ(d.b("VTRX_ALMS.COPEN_FAULT.B_NAME"), 0);
    EXPECT_EQ(d.b(sum("SEL_", 88)), 1);
    // Both networks lost, and each network's failure, have entries of their own.
    d.h.hold("KA_CAN1_NTW.CAN_FLT.AND", 1);
    d.h.hold("KB_CAN1_NTW.CAN_FLT.AND", 1);
    d.pass();
    EXPECT_EQ(d.h.integer(sum("ALM_NO_", 87)), 2);
    EXPECT_EQ(d.h.integer(sum("ALM_NO_", 89)), 3);
    EXPECT_EQ(d.h.integer(sum("ALM_NO_", 90)), 4);
}

TEST(DioLatch, TripOverrideHoldsALevel2TripOffUntilCleared) {
    Dio d;
    d.h.set_bool("VTRX_ALMS.OVRD_SDS.IN_1", true);
    d.h.hold("VTRX_ALMS.SD_JV1_AI1_LVL2.B_NAME", 1);
    d.pass(3);
    EXPECT_EQ(d.b(trip("SEL_", 2)), 0);
    EXPECT_EQ(d.b(trip("LOGICAL_OR")), 1);
    EXPECT_EQ(d.b("VTRX_OUTS.VTRX_TRIP_SUM.B_NAME"), 0);
    d.h.set_bool("VTRX_ALMS.OVRD_SDS.IN_1", false);
    d.pass();
    EXPECT_EQ(d.b(trip("SEL_", 2)), 1);
    EXPECT_EQ(d.b("VTRX_OUTS.VTRX_TRIP_SUM.B_NAME"), 1);
    EXPECT_EQ(d.h.integer("VTRX_OUTS.VTRX_TRIP_FO.I_NAME"), 2);
    EXPECT_EQ(vtexts(), (std::vector<std::string>{"VTRX_ALMS.TRIP_SUM.SEL_2,Node 1 AI_1 Level 2 Trip,,500"}));
    EXPECT_EQ(d.b("VTRX_OUTS.VTRX_ALM_SUM.B_NAME"), 0);   // the summary alarm is another latch
}

TEST(DioLatch, ResetKeepsWhatIsStillPresentAndQueuesOneEntryPerLatch) {
    Dio d;
    d.h.hold(node("KA", 3, "COMM_FLT_1"), 1);
    d.pass();
    d.h.hold(node("KA", 4, "COMM_FLT_1"), 1);
    d.pass();
    d.h.hold(node("KA", 3, "COMM_FLT_1"), 0);
    g_sent.clear();
    d.h.hold("KA_CAN1_NTW.JV_RST.OR", 1);
    d.pass(3);
    d.h.hold("KA_CAN1_NTW.JV_RST.OR", 0);
    d.pass();
    EXPECT_EQ(d.b(sum("SEL_", 3)), 0);
    EXPECT_EQ(d.h.integer(sum("ALM_NO_", 4)), 1);
    EXPECT_EQ(d.h.integer(sum("FIRST_ALM")), 4);
    EXPECT_EQ(vtexts(), (std::vector<std::string>{"VTRX_ALMS.SUMMARY,Reset command activated,,1",
                                                 "VTRX_ALMS.TRIP_SUM,Reset command activated,,1"}));
    EXPECT_EQ(GetLatchAESize(21), 2);   // the reset time, then entry 4
    EXPECT_EQ(GetLatchAESize(22), 1);
}

// Each latch has its own acknowledge setting: it silences that latch's horn, once per edge.
TEST(DioLatch, EachLatchIsAcknowledgedByItsOwnSetting) {
    Dio d;
    d.h.hold(node("KA", 1, "COMM_FLT_1"), 1);
    d.h.hold("VTRX_ALMS.SD_JV2_AI1_LVL2.B_NAME", 1);
    d.pass();
    ASSERT_EQ(d.b(sum("HORN")) + d.b(trip("HORN")), 2);
    g_sent.clear();
    d.h.set_bool(sum("ACKN"), true);
    d.pass(3);
    EXPECT_EQ(d.b(sum("HORN")), 0);
    EXPECT_EQ(d.b(sum("LATCH_AE")), 1);
    EXPECT_EQ(d.b(trip("HORN")), 1);
    d.h.set_bool(trip("ACKN"), true);
    d.pass();
    EXPECT_EQ(d.b(trip("HORN")), 0);
    EXPECT_EQ(vtexts(), (std::vector<std::string>{"VTRX_ALMS.SUMMARY,Acknowledge command activated,,1",
                                                  "VTRX_ALMS.TRIP_SUM,Acknowledge command activated,,1"}));
}

// Not used: both overrides set, nothing latches and a reset empties both latches.
TEST(DioLatch, UnusedNetworkLatchesNothingAndAResetEmptiesBoth) {
    Dio d;
    d.h.hold(node("KA", 1, "COMM_FLT_1"), 1);
    d.h.hold("VTRX_ALMS.SD_JV3_RTD8_LVL2.B_NAME", 1);
    d.pass();
    ASSERT_EQ(d.b(sum("SEL_", 1)), 1);
    ASSERT_EQ(d.b(trip("SEL_", 25)), 1);
    d.h.hold("CAN_CNTRL.USE_VTRX.B_NAME", 0);
    d.h.hold(node("KA", 2, "COMM_FLT_1"), 1);
    d.pass(2);
    EXPECT_EQ(d.b("VTRX_ALMS.OVRD_ALMS.OR"), 1);
    EXPECT_EQ(d.b("VTRX_ALMS.OVRD_SDS.OR"), 1);
    EXPECT_EQ(d.b(sum("SEL_", 2)), 0);
    d.h.hold("KA_CAN1_NTW.JV_RST.OR", 1);
    d.pass();
    EXPECT_EQ(d.b(sum("LATCH_AE")), 0);
    EXPECT_EQ(d.b(trip("LATCH_AE")), 0);
    EXPECT_EQ(d.b("VTRX_OUTS.VTRX_TRIP_SUM.B_NAME"), 0);
}

// The test input and the spares latch with their texts; trip entries 31 to 35 have no input.
TEST(DioLatch, TripEntriesAndTexts) {
    Dio d;
    d.h.set_bool(trip("IN_", 1), true);
    for (int k = 26; k <= 30; ++k) d.h.set_bool(trip("IN_", k), true);
    d.pass();
    const latch_ae_entry* t = app::VTRX_ALMS::TRIP_SUM::blk.table;
    EXPECT_EQ(app::VTRX_ALMS::TRIP_SUM::blk.n, 35);
    EXPECT_EQ(vtexts().front(), "VTRX_ALMS.TRIP_SUM.SEL_1,Test Tunable -Trip,,500");
    EXPECT_EQ(vtexts().back(), "VTRX_ALMS.TRIP_SUM.SEL_30,Spare30,,500");
    EXPECT_EQ(vtexts().size(), 6u);
    for (int k = 31; k <= 35; ++k) {
        EXPECT_EQ(d.b(trip("SEL_", k)), 0) << k;
        EXPECT_STREQ(t[k - 1].text, "") << k;
        EXPECT_EQ(d.b(trip("IN_", k)), 0) << k;
    }
    struct Case {
        const latch_ae_entry* table;
        int entry;
        const char* text;
    };
    const latch_ae_entry* s = app::VTRX_ALMS::SUMMARY::blk.table;
    const Case cases[] = {
        {s, 1, "VTRX_ALMS.SUMMARY.SEL_1,Vantrix Node 1 Comm Fault,,500"},
        {s, 10, "VTRX_ALMS.SUMMARY.SEL_10,Vantrix Node 5 Failed,,500"},
        {s, 11, "VTRX_ALMS.SUMMARY.SEL_11,Node 1 AI_1 Fault,,500"},
        {s, 20, "VTRX_ALMS.SUMMARY.SEL_20,Node 1 AO_2 Fault,,500"},
        {s, 29, "VTRX_ALMS.SUMMARY.SEL_29,Node 2 AO_1 Fault,,500"},
        {s, 38, "VTRX_ALMS.SUMMARY.SEL_38,Node 3 RTD_8 Fault,,500"},
        {s, 39, "VTRX_ALMS.SUMMARY.SEL_39,Node 1 AI 1 Alarm Level 1,,500"},
        {s, 40, "VTRX_ALMS.SUMMARY.SEL_40,Node 1 AI 1 Alarm Level 2,,500"},
        {s, 54, "VTRX_ALMS.SUMMARY.SEL_54,Node 1 AI 8 Alarm Level 2,,500"},
        {s, 55, "VTRX_ALMS.SUMMARY.SEL_55,Node 2 AI 1 Alarm Level 1,,500"},
        {s, 71, "VTRX_ALMS.SUMMARY.SEL_71,Node 3 RTD 1 Alarm Level 1,,500"},
        {s, 86, "VTRX_ALMS.SUMMARY.SEL_86,Node 3 RTD 8 Alarm Level 2,,500"},
        {s, 87, "VTRX_ALMS.SUMMARY.SEL_87,CAN2 Communication Link Error,,500"},
        {s, 88, "VTRX_ALMS.SUMMARY.SEL_88,Errors on TX/RX messages,,500"},
        {s, 90, "VTRX_ALMS.SUMMARY.SEL_90,KB CAN 1 Errors on TX/RX messages,,500"},
        {s, 91, "VTRX_ALMS.SUMMARY,Reset command activated,,1"},
        {s, 92, "VTRX_ALMS.SUMMARY,All events cleared,,1"},
        {s, 93, "VTRX_ALMS.SUMMARY,Acknowledge command activated,,1"},
        {t, 9, "VTRX_ALMS.TRIP_SUM.SEL_9,Node 1 AI_8 Level 2 Trip,,500"},
        {t, 10, "VTRX_ALMS.TRIP_SUM.SEL_10,Node 2 AI_1 Level 2 Trip,,500"},
        {t, 25, "VTRX_ALMS.TRIP_SUM.SEL_25,Node 3 RTD_8 Level 2 Trip,,500"},
        {t, 36, "VTRX_ALMS.TRIP_SUM,Reset command activated,,1"},
        {t, 38, "VTRX_ALMS.TRIP_SUM,Acknowledge command activated,,1"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.table[c.entry - 1].text, c.text) << c.entry;
    // The channel entries read the user blocks' flags: level 1 and 2 of one alarm block in turn.
    EXPECT_EQ(s[38].input, d.h.address("_ub105.ALARM_LVL1.B_NAME"));
    EXPECT_EQ(s[39].input, d.h.address("_ub105.ALARM_LVL2.B_NAME"));
    EXPECT_EQ(s[85].input, d.h.address("_ub156.ALARM_LVL2.B_NAME"));
    EXPECT_EQ(s[18].input, d.h.address("_ub121.DBK_FLT.B_NAME"));
    EXPECT_EQ(s[30].input, d.h.address("_ub141.CHNL_FLT.B_NAME"));
    EXPECT_EQ(t[24].input, d.h.address("VTRX_ALMS.SD_JV3_RTD8_LVL2.B_NAME"));
}

// All three latches stamp "All events cleared" one microsecond after the reset without carrying
// into the seconds, and take their entries' times from their own clock copy.
TEST(LatchInstances, AllClearedStampAddsOneMicrosecondWithoutCarry) {
    LogicHarness h;
    const blk::LatchAeBlock* blocks[] = {&app::ALM_MASTR::ALM_LAT::blk, &app::VTRX_ALMS::SUMMARY::blk,
                                         &app::VTRX_ALMS::TRIP_SUM::blk};
    EXPECT_EQ(blocks[0]->table[0].time_source, app::ALM_MASTR::rd::R40::CHASSIS::RTCLOCK::T_3_RM.addr());
    EXPECT_EQ(blocks[1]->table[0].time_source, h.address("CNFG_VTRX.TOD.T_NAME"));
    for (const blk::LatchAeBlock* b : blocks) {
        std::fill(b->n_index, b->n_index + b->n + 2, 0);
        *b->count = 0;
        TimerValue* clock = const_cast<TimerValue*>(b->table[0].time_source);
        *clock = TimerValue{kT0, 999999};
        int32_t* in = const_cast<int32_t*>(b->table[1].input);
        *in = 1;
        blk::latch_ae(*b, 0, 0, 0, 0);
        *in = 0;
        g_sent.clear();
        blk::latch_ae_eventlog_send = capture;
        blk::latch_ae(*b, 1, 0, 0, 0);
        blk::latch_ae_eventlog_send = nullptr;
        ASSERT_EQ(g_sent.size(), 2u);
        EXPECT_EQ(g_sent[1].time.seconds, kT0) << g_sent[1].text;
        EXPECT_EQ(g_sent[1].time.microseconds, 1000000) << g_sent[1].text;
    }
}

// ---------------------------------------------------------------- event-log lines

std::function<void()>* g_body = nullptr;
int trampoline(int) {
    (*g_body)();
    return 0;
}

// The lines the event log writes for the latch's entries, split by Python's csv module: each
// has its own time and text, even an entry a reset cleared before its line was written.
TEST_F(MainLatch, EventLogLinesReadBackAsCsv) {
    pLatchAEqueue = nullptr;
    LogEventHead = LogEventTail = 0;
    LogEventLostEvents = 0;
    eventlog_publish_ring();
    blk::latch_ae_eventlog_send = SendEventlogEntry;
    alarm(631, true);
    pass();
    h.hold(kClock, kT0 + 1);
    h.run_passes(kR40, 2);
    alarm(633, true);
    pass();
    alarm(631, false);
    alarm(633, false);
    h.hold(kClock, kT0 + 2);
    h.run_passes(kR40, 2);
    reset(true);   // both cleared before any line is written
    pass();
    reset(false);
    blk::latch_ae_eventlog_send = nullptr;
    ASSERT_EQ(ev_tm(631).seconds, 0);

    char tmpl[] = "/tmp/canlatch_test_XXXXXX";
    const std::filesystem::path root = ::mkdtemp(tmpl);
    std::function<void()> body = [] {
        int error = 0;
        for (int n = 0; n < 3; ++n) eventlog_pass(error);
    };
    {
        SimLocalCpu cpu(0, root.string());
        g_body = &body;
        cpu.run(trampoline);
        g_body = nullptr;
    }
    pLatchAEqueue = nullptr;
    LogEventHead = LogEventTail = 0;
    const std::filesystem::path csv = root / "HD1/Harvelin/Applications/ae_eventlog.csv";
    const std::filesystem::path rows = root / "rows.txt";
    const std::string cmd = "python3 -c \"import csv,sys\n"
                            "out=open(sys.argv[2],'w')\n"
                            "for r in csv.reader(open(sys.argv[1], newline='')): out.write('|'.join(r)+'\\\\n')\n\" " +
                            csv.string() + " " + rows.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<std::string> got;
    std::ifstream f(rows);
    for (std::string l; std::getline(f, l);)
        if (l.find("|SHUTDOWNS.") == std::string::npos) got.push_back(l);   // the trip latch's own lines
    EXPECT_EQ(got, (std::vector<std::string>{
                       "2024-Dec-09 13:50:51.000|ALM_MASTR.ALM_LAT.SEL_631|ALM_631 TAJ11 Summary Alarm||500",
                       "2024-Dec-09 13:50:52.000|ALM_MASTR.ALM_LAT.SEL_633|" +
                           text_of(633).substr(26, text_of(633).size() - 26 - 5) + "||500",
                       "2024-Dec-09 13:50:53.000|ALM_MASTR.ALM_LAT|Reset command activated||1",
                       "2024-Dec-09 13:50:53.000|ALM_MASTR.ALM_LAT|All events cleared||1",
                   }));
    std::filesystem::remove_all(root);
}

}  // namespace
