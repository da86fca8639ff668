// Alarm, first-out and event-latch blocks, and the boolean redundancy managers.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "runtime/blocks/catalogue/alarms.h"

using namespace blk;

TEST(CatalogueAlarms, AlarmEventDelayAndResetRules) {
    int32_t alarm = 0, light = 0, horn = 0;
    float t = 0;
    const AlarmEventBlock b{&alarm, &light, &horn, &t};
    for (int pass = 1; pass <= 3; ++pass) {
        alarm_event(b, 1, 0, 0.1f, 0, DT_R40);
        EXPECT_EQ(alarm, 0) << pass;
    }
    alarm_event(b, 1, 0, 0.1f, 0, DT_R40);
    EXPECT_EQ(alarm + light + horn, 3);
    alarm_event(b, 1, 0, 0.1f, 1, DT_R40);   // condition still true: reset ignored
    EXPECT_EQ(alarm, 1);
    alarm_event(b, 0, 0, 0.1f, 0, DT_R40);   // condition gone, no reset: stays
    EXPECT_EQ(alarm, 1);
    alarm_event(b, 0, 0, 0.1f, 1, DT_R40);
    EXPECT_EQ(alarm + light + horn, 0);
    // Override: the condition is ignored and the timer cleared.
    alarm_event(b, 1, 1, 0.0f, 0, DT_R40);
    EXPECT_EQ(alarm, 0);
    // Without a delay the alarm sets on the first pass of the condition.
    alarm_event(b, 1, 0, 0.0f, 0, DT_R40);
    EXPECT_EQ(alarm, 1);
}

namespace {
template <size_t N>
struct FirstOut {
    std::array<int32_t, N> sel{}, no{}, mem{};
    std::array<int32_t*, N> psel{}, pno{}, pmem{};
    int32_t first = 0, horn = 0, latch1 = 0, any = 0, arrivals = 0, newest = 0;
    FirstOutLatchBlock b;
    FirstOut() {
        for (size_t k = 0; k < N; ++k) {
            psel[k] = &sel[k];
            pno[k] = &no[k];
            pmem[k] = &mem[k];
        }
        b = FirstOutLatchBlock{psel, pno, pmem, &first, &horn, &latch1, &any, &arrivals, &newest};
    }
};
}  // namespace

TEST(CatalogueAlarms, FirstOutLatchOrdersArrivals) {
    FirstOut<6> f;
    first_out_latch(f.b, std::array<int32_t, 6>{0, 0, 1, 0, 1, 0}, 0);
    EXPECT_EQ(f.first, 3);
    EXPECT_LT(f.no[2], f.no[4]);
    EXPECT_EQ(f.horn, 1);
    EXPECT_EQ(f.latch1, 1);
    first_out_latch(f.b, std::array<int32_t, 6>{0, 0, 0, 0, 0, 0}, 0);
    EXPECT_EQ(f.horn, 0);   // only in the pass of a new arrival
    EXPECT_EQ(f.first, 0);
    EXPECT_EQ(f.sel[2], 1);   // still latched
    EXPECT_EQ(f.any, 0);
    first_out_latch(f.b, std::array<int32_t, 6>{1, 0, 0, 0, 0, 0}, 0);
    EXPECT_EQ(f.no[0], 3);
    first_out_latch(f.b, std::array<int32_t, 6>{0, 0, 0, 0, 0, 0}, 1);
    EXPECT_EQ(f.sel[0] + f.sel[2] + f.sel[4] + f.latch1, 0);
    // Reset held at 1: each pass shows the currently true inputs and the first of them.
    first_out_latch(f.b, std::array<int32_t, 6>{0, 1, 0, 1, 0, 0}, 1);
    EXPECT_EQ(f.first, 2);
    first_out_latch(f.b, std::array<int32_t, 6>{0, 0, 0, 1, 0, 0}, 1);
    EXPECT_EQ(f.first, 4);
    EXPECT_EQ(f.sel[1], 0);
    EXPECT_EQ(f.no[3], 1);
}

namespace {

std::vector<std::pair<std::string, TimerValue>> g_sent;
latch_ae_entry* record_send(latch_ae_entry* e) {
    g_sent.push_back({e->text, e->ev_tm != nullptr ? *e->ev_tm : TimerValue{-1, -1}});
    return e;
}

// An event latch of four inputs, as the chassis vote-error latch.
struct LatchAe {
    static constexpr int N = 4;
    std::array<int32_t, N> in{}, mem{}, sel{}, no{};
    std::array<TimerValue, N + 3> tm{};
    TimerValue clock{1000, 999999};
    std::array<latch_ae_entry, N + 3> table{};
    std::array<int16_t, N + 2> index{};
    int32_t red = 0, changed = 0, first = 0, horn = 0, latch = 0, any = 0;
    int32_t count = 0, newest = 0, changes = 0, prev_reset = 0, prev_ackn = 0;
    LatchAeBlock b{};
    std::array<std::string, N + 3> texts;
    LatchAe() {
        for (int k = 0; k < N; ++k) {
            texts[k] = "CPU_VOTERR.TMR_CHAS.SEL_" + std::to_string(k + 1) + ",TMRChas Alarm,,500";
            table[k] = latch_ae_entry{&in[k], &mem[k], &sel[k], &no[k], &tm[k], &clock, texts[k].c_str()};
        }
        texts[N] = "CPU_VOTERR.TMR_CHAS,Reset command activated,,1";
        texts[N + 1] = "CPU_VOTERR.TMR_CHAS,All events cleared,,1";
        texts[N + 2] = "CPU_VOTERR.TMR_CHAS,Acknowledge command activated,,1";
        for (int e = N; e < N + 3; ++e)
            table[e] = latch_ae_entry{nullptr, nullptr, nullptr, nullptr, &tm[e], nullptr, texts[e].c_str()};
        b = LatchAeBlock{table.data(), N, index.data(), &red, &changed, &first, &horn, &latch, &any,
                         &count, &newest, &changes, &prev_reset, &prev_ackn};
    }
    void pass(int32_t reset = 0, int32_t ackn = 0, int32_t fa_rst = 0, int32_t inhibit = 0) {
        latch_ae(b, reset, ackn, fa_rst, inhibit);
    }
};

class CatalogueLatchAe : public ::testing::Test {
protected:
    void SetUp() override {
        g_sent.clear();
        latch_ae_eventlog_send = record_send;
    }
    void TearDown() override { latch_ae_eventlog_send = nullptr; }
};

}  // namespace

TEST_F(CatalogueLatchAe, ArrivalsAreNumberedStampedAndSent) {
    LatchAe l;
    l.in[1] = 1;
    l.pass();
    EXPECT_EQ(l.first, 2);
    EXPECT_EQ(l.horn, 1);
    EXPECT_EQ(l.latch, 1);
    EXPECT_EQ(l.no[1], 1);
    EXPECT_EQ(l.tm[1].seconds, 1000);
    EXPECT_EQ(l.changed, 1);
    EXPECT_EQ(l.changes, 1);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].first, "CPU_VOTERR.TMR_CHAS.SEL_2,TMRChas Alarm,,500");
    l.clock.seconds = 1001;
    l.in[3] = 1;
    l.pass();
    EXPECT_EQ(l.first, 2);   // the first arrival stays the first
    EXPECT_EQ(l.no[3], 2);
    EXPECT_EQ(l.tm[3].seconds, 1001);
    EXPECT_EQ(l.index[0], 2);
    EXPECT_EQ(l.index[1], 4);
    EXPECT_EQ(l.red, 2);
    l.in[0] = 1;
    l.pass();
    EXPECT_EQ(l.red, 2);   // saturates at 2
    l.pass();              // nothing new: no change
    EXPECT_EQ(l.changed, 0);
    EXPECT_EQ(l.changes, 3);
    EXPECT_EQ(l.any, 1);
}

// An instance without block events carries empty entries in their places: a reset, the
// all-cleared and an acknowledge log no line (a line with no name and no text before).
TEST_F(CatalogueLatchAe, AnInstanceWithoutBlockEventsLogsNoneOfThem) {
    LatchAe l;
    for (int e = LatchAe::N; e < LatchAe::N + 3; ++e) l.texts[e].clear();
    l.in[0] = 1;
    l.pass();
    l.in[0] = 0;
    l.pass(1, 1);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].first, "CPU_VOTERR.TMR_CHAS.SEL_1,TMRChas Alarm,,500");
    EXPECT_EQ(l.latch, 0);   // the reset acts all the same
}

TEST_F(CatalogueLatchAe, ResetClearsGoneEntriesAndRenumbers) {
    // Inputs 2 (first) and 4 latched; input 2 returns to 0 before the reset.
    LatchAe l;
    l.in[1] = 1;
    l.pass();
    l.in[3] = 1;
    l.pass();
    l.in[1] = 0;
    g_sent.clear();
    l.pass(1);
    EXPECT_EQ(l.sel[1], 0);
    EXPECT_EQ(l.no[1], 0);
    EXPECT_EQ(l.tm[1].seconds, 0);
    EXPECT_EQ(l.sel[3], 1);
    EXPECT_EQ(l.no[3], 1);   // renumbered
    EXPECT_EQ(l.first, 0);   // the first arrival was cleared
    EXPECT_EQ(l.index[0], 4);
    EXPECT_EQ(l.index[1], 0);
    EXPECT_EQ(l.latch, 1);
    ASSERT_EQ(g_sent.size(), 1u);   // the reset entry only, no all-clear
    EXPECT_EQ(g_sent[0].first, "CPU_VOTERR.TMR_CHAS,Reset command activated,,1");

    // The same with input 4 gone instead: entry 2 stays first with number 1.
    LatchAe m;
    m.in[1] = 1;
    m.pass();
    m.in[3] = 1;
    m.pass();
    m.in[3] = 0;
    m.pass(1);
    EXPECT_EQ(m.sel[1], 1);
    EXPECT_EQ(m.no[1], 1);
    EXPECT_EQ(m.first, 2);
    EXPECT_EQ(m.sel[3], 0);
}

TEST_F(CatalogueLatchAe, ResetWithEverythingGoneSendsResetThenAllClear) {
    LatchAe l;
    l.in[0] = 1;
    l.pass();
    l.in[0] = 0;
    l.pass();
    EXPECT_EQ(l.sel[0], 1);   // stays latched after the input fell
    g_sent.clear();
    l.pass(1);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[0].first, "CPU_VOTERR.TMR_CHAS,Reset command activated,,1");
    EXPECT_EQ(g_sent[1].first, "CPU_VOTERR.TMR_CHAS,All events cleared,,1");
    EXPECT_EQ(g_sent[0].second.seconds, 1000);
    EXPECT_EQ(g_sent[0].second.microseconds, 999999);
    EXPECT_EQ(g_sent[1].second.seconds, 1001);   // one microsecond later, carried
    EXPECT_EQ(g_sent[1].second.microseconds, 0);
    EXPECT_EQ(l.latch, 0);
    EXPECT_EQ(l.horn, 0);
    EXPECT_EQ(l.count, 0);
    // The reset held: no second reset entry; a new arrival is first again.
    g_sent.clear();
    l.in[2] = 1;
    l.pass(1);
    EXPECT_EQ(l.first, 3);
    EXPECT_EQ(l.sel[2], 1);
    ASSERT_EQ(g_sent.size(), 1u);
}

TEST_F(CatalogueLatchAe, InhibitAcknowledgeAndFirstAlarmReset) {
    LatchAe l;
    l.in[0] = 1;
    l.pass(0, 0, 0, 1);   // rises while inhibited: not latched
    EXPECT_EQ(l.sel[0], 0);
    EXPECT_EQ(l.latch, 0);
    l.pass();             // inhibit released, input still 1: latched now
    EXPECT_EQ(l.sel[0], 1);
    g_sent.clear();
    l.pass(0, 1);
    EXPECT_EQ(l.horn, 0);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].first, "CPU_VOTERR.TMR_CHAS,Acknowledge command activated,,1");
    l.pass(0, 1);   // held: sent once
    EXPECT_EQ(g_sent.size(), 1u);
    l.pass(0, 0, 1);
    EXPECT_EQ(l.first, 0);
    l.in[2] = 1;
    l.pass();
    EXPECT_EQ(l.first, 3);   // first arrival since the first-alarm reset
    // Reset while inhibited clears every latched entry, inputs still 1 or not.
    l.pass(1, 0, 0, 1);
    EXPECT_EQ(l.sel[0] + l.sel[2], 0);
    EXPECT_EQ(l.latch, 0);
}

TEST_F(CatalogueLatchAe, ChangeCounterSkipsZeroAndNothingIsSentWithoutASink) {
    LatchAe l;
    l.changes = -1;
    l.in[0] = 1;
    l.pass();
    EXPECT_EQ(l.changes, 1);
    latch_ae_eventlog_send = nullptr;
    l.in[1] = 1;
    l.pass();
    EXPECT_EQ(l.sel[1], 1);   // the block runs all the same
    EXPECT_EQ(g_sent.size(), 1u);
}

TEST(CatalogueAlarms, BoolRedundancyThreeInputs) {
    int32_t out = 0, ng = 0, f1 = 0, f2 = 0, f3 = 0;
    float t1 = 0, t2 = 0, t3 = 0;
    const BoolRm3Block b{&out, &ng, {&f1, &f2, &f3}, {&t1, &t2, &t3}};
    struct Case {
        std::array<int32_t, 3> in, dis;
        int32_t out, ng;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 0, 2},   // B disabled, A and C disagree: DFLT
        {{1, 0, 1}, {0, 1, 0}, 1, 2},
        {{1, 1, 0}, {0, 0, 0}, 1, 3},
        {{0, 1, 0}, {0, 0, 0}, 0, 3},
        {{1, 1, 1}, {1, 1, 0}, 1, 1},
        {{1, 1, 1}, {1, 1, 1}, 0, 0},
    };
    for (const auto& c : cases) {
        bool_rm3(b, c.in.data(), c.dis.data(), 0, 10.0f, 0, DT_R10);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(ng, c.ng);
    }
    // A persistent minority raises its fault after the delay; it is latched until reset.
    t1 = t2 = t3 = 0;
    const int32_t in[3] = {0, 1, 1}, dis[3] = {0, 0, 0};
    for (int i = 0; i < 10; ++i) bool_rm3(b, in, dis, 0, 0.1f, 0, DT_R40);
    EXPECT_EQ(f1, 1);
    EXPECT_EQ(f2 + f3, 0);
    const int32_t agree[3] = {1, 1, 1};
    bool_rm3(b, agree, dis, 0, 0.1f, 0, DT_R40);
    EXPECT_EQ(f1, 1);
    bool_rm3(b, agree, dis, 0, 0.1f, 1, DT_R40);
    EXPECT_EQ(f1, 0);
}

// The disagreement timer is tested before it is stepped: with 0.1 s the flag rises in the
// seventh R20 pass (five steps of 0.02 give 0.099999994), with 0.16 s in the tenth, in the
// fourth R40 pass, and with 0 in the first.
TEST(CatalogueAlarms, BoolRedundancyFaultPass) {
    const struct {
        float dly, dt;
        int pass;
    } cases[] = {{0.1f, 0.02f, 7}, {0.16f, 0.02f, 10}, {0.1f, 0.04f, 4}, {0.0f, 0.02f, 1}};
    for (const auto& c : cases) {
        int32_t out = 0, ng = 0, f[3] = {};
        float t[3] = {};
        const BoolRm3Block b{&out, &ng, {&f[0], &f[1], &f[2]}, {&t[0], &t[1], &t[2]}};
        const int32_t in[3] = {1, 1, 0}, dis[3] = {0, 0, 0};
        int seen = 0;
        for (int p = 1; p <= 12 && seen == 0; ++p) {
            bool_rm3(b, in, dis, 0, c.dly, 0, c.dt);
            if (f[2] == 1) seen = p;
        }
        EXPECT_EQ(seen, c.pass) << c.dly << " s at " << c.dt;
        EXPECT_EQ(out, 1);
        EXPECT_EQ(f[0] + f[1], 0);
    }
}

TEST(CatalogueAlarms, BoolRedundancyTwoInputs) {
    int32_t out = 0, alm = 0;
    float t = 0;
    const BoolRm2Block b{&out, &alm, &t};
    bool_rm2(b, 1, 1, 1, 0, DT_R160);
    EXPECT_EQ(out, 1);
    int passes = 0;
    while (alm == 0 && passes < 100) {
        bool_rm2(b, 1, 0, 1, 0, DT_R160);
        ++passes;
    }
    EXPECT_EQ(out, 0);
    EXPECT_EQ(passes, 14);   // 13 additions of 0.16 reach 2.0
    bool_rm2(b, 1, 1, 0, 0, DT_R160);   // not enabled: both hold
    EXPECT_EQ(alm, 1);
    EXPECT_EQ(out, 0);
}

// The configuration latch's form: served only (no event-log entries), all-clear stamp with the
// microseconds word plus 1 and no carry.
TEST_F(CatalogueLatchAe, ServedOnlyFormWritesNoEntries) {
    LatchAe l;
    l.b.log_events = false;
    l.b.all_clear_carry = false;
    l.changes = -1;
    l.in[0] = 1;
    l.in[2] = 1;
    l.pass();
    EXPECT_EQ(l.no[0], 1);
    EXPECT_EQ(l.no[2], 2);
    EXPECT_EQ(l.first, 1);
    EXPECT_EQ(l.tm[0].seconds, l.tm[2].seconds);
    EXPECT_EQ(l.changes, 1);   // advanced once, skipping 0
    l.in[0] = l.in[2] = 0;
    l.pass(1);
    EXPECT_EQ(l.tm[LatchAe::N + 1].seconds, 1000);
    EXPECT_EQ(l.tm[LatchAe::N + 1].microseconds, 1000000);
    EXPECT_EQ(l.changes, 2);
    l.pass(1);   // reset held, nothing latched: FIRST_ALM 0, no change
    EXPECT_EQ(l.first, 0);
    EXPECT_EQ(l.changes, 2);
    EXPECT_TRUE(g_sent.empty());
}
