// Hardware channel blocks on image words: scaling, freshness and fault substitutes, latches,
// time stamps, output words; the actuator, chassis status and force blocks; the remote node
// channels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/blocks/channels/actuator.h"
#include "runtime/blocks/channels/channels.h"
#include "runtime/blocks/channels/remote.h"

using namespace blk;

namespace {
// The usual pass: on the VME master with a good kernel. The other two cases are built where
// needed: ChanPass{1, false} for a kernel that is not good and ChanPass{0, true} for a CPU off the
// master.
constexpr ChanPass kGood{1, true};

// Storage of one analog input instance.
struct AiFixture {
    // With list1 at 0 and list2 at 1 the expected values below are plain counts times scale, and a
    // faulted channel reads exactly 0.
    float combo = 0, hi_sp = 20, lo_sp = 4, dly = 0, list1 = 0, list2 = 1;
    float scale = kScale25, offset = 0, hi_t = 0, lo_t = 0, rlo = 0, rhi = 0;
    // The last counter and the stale score start at 0, so a first image with counter 1 is an
    // advance of one and counts as fresh.
    int32_t fault = 0, hi = 0, lo = 0, latch_or = 0, conf = 0, stale = 0, last = 0, last_conf = 0;
    // The block owns no values. It points at the members above, so a test can set a pin and read
    // the result directly. A copied fixture would still point into the one it was copied from, so
    // each test uses its own in place.
    AnalogInput b{&combo, &fault, &hi, &lo, &latch_or, &hi_sp, &lo_sp, &dly, &conf, &list1,
                  &list2, &scale, &offset, &hi_t, &lo_t, &stale, &last, &last_conf, &rlo, &rhi};
};
}  // namespace

// Each stale pass adds 3 to the score and each fresh one takes 1 off. The score is held at 9, and
// the pass that would carry it further raises the fault: 3, 6, 9, then 12 is cut to 9 and FAULT is
// 1.
TEST(Channels, RuleAFaultsAfterFourStalePassesAndRecovers) {
    AiFixture f;
    uint16_t w[4] = {0, 10000, 1, 0};   // status, counts, counter, health
    analog_input3_step(f.b, w, kGood, 0, 0);
    EXPECT_EQ(f.fault, 0);
    // 65535 counts are 25 at this scale, so 10000 counts give about 3.81.
    EXPECT_NEAR(f.combo, 10000 * kScale25, 1e-5);
    const float held = f.combo;
    // The counts change although the counter does not. Had a stale pass taken them, the value
    // would double to about 7.63, so the checks against held can tell holding from updating.
    w[1] = 20000;   // counter stays at 1 from now on
    const int scores[4] = {3, 6, 9, 9};
    for (int pass = 0; pass < 4; ++pass) {
        analog_input3_step(f.b, w, kGood, 0, 0);
        EXPECT_EQ(f.stale, scores[pass]) << pass;
        // The fourth pass is left out here because it no longer holds the value: it replaces it,
        // as checked after the loop.
        if (pass < 3) {
            EXPECT_EQ(f.fault, 0) << pass;
            EXPECT_EQ(f.combo, held) << "a stale pass holds the value";
        }
    }
    EXPECT_EQ(f.fault, 1);
    EXPECT_EQ(f.combo, 0.0f) << "counts taken as 0: the list offset";
    w[2] = 2;
    // One fresh pass clears the fault at once, although the score has only come down from 9 to 8.
    // It also leaves little reserve, since the next stale pass would take the score past 9 again.
    analog_input3_step(f.b, w, kGood, 0, 0);
    EXPECT_EQ(f.stale, 8);
    EXPECT_EQ(f.fault, 0);
    // A kernel that is not good faults the channel through the substitutes.
    analog_input3_step(f.b, w, ChanPass{1, false}, 0, 0);
    EXPECT_EQ(f.fault, 1);
    // Off the VME master nothing changes.
    f.fault = 7;
    // The 7 is a marker. The step itself writes 0 or 1 to the fault pin, so a 7 that survives
    // shows that the pin was not written at all.
    analog_input3_step(f.b, w, ChanPass{0, true}, 0, 0);
    EXPECT_EQ(f.fault, 7);
}

// Rule A calls a counter fresh when it has moved on by at least 1 and by less than the window of
// its rate group, counted modulo 65536. For R10 an advance of 3 passes and 4 does not; 65535 to 1
// is an advance of 2 across the wrap.
TEST(Channels, RuleAWindowsPerRateGroup) {
    struct Case { int window; uint16_t last, now; int fresh; };
    const Case cases[] = {
        {kRuleA_R10, 5, 6, 1},     {kRuleA_R10, 5, 8, 1},     {kRuleA_R10, 5, 9, 0},
        {kRuleA_R10, 5, 5, 0},     {kRuleA_R10, 65535, 1, 1}, {kRuleA_R40, 0, 15, 1},
        {kRuleA_R40, 0, 16, 0},    {kRuleA_R80, 0, 31, 1},    {kRuleA_R20, 0, 8, 0},
    };
    for (const Case& c : cases) {
        // Each row gets its own last counter and score, so no row inherits staleness from the one
        // before.
        int32_t last = c.last, score = 0;
        EXPECT_EQ(rule_a(c.now, &last, &score, c.window), c.fresh) << c.last << "->" << c.now;
        // The counter is stored even when the verdict is stale. The next pass is therefore
        // measured from this reading and not from the last fresh one.
        EXPECT_EQ(last, c.now);
    }
    // Rule B: a counter that goes back (a wrap) is fresh; 0 or more than L is stale.
    struct CaseB { uint16_t last, now; bool stale; };
    // For kRuleB_R40 the largest fresh advance is 17: 10 to 27 passes and 10 to 28 does not. The
    // last row goes from 65530 back to 3 and is fresh without its distance being worked out.
    const CaseB bcases[] = {{10, 11, false}, {10, 27, false}, {10, 28, true}, {10, 10, true},
                            {65530, 3, false}};
    for (const CaseB& c : bcases) {
        int32_t last = c.last, count = 0;
        // Note the opposite sense of the results: rule_b returns true for a stale counter, while
        // rule_a returns 1 for a fresh one.
        EXPECT_EQ(rule_b(c.now, &last, &count, kRuleB_R40), c.stale) << c.last << "->" << c.now;
    }
}

TEST(Channels, Slot5AnalogInputScaleFollowsConfAndLatchWaitsItsDelay) {
    AiFixture f;
    // Filled with 9 so that the zeros expected after the first step prove that both output words
    // were written.
    uint16_t out[2] = {9, 9};
    // The slot 5 image starts with the counts, followed by the counter and the health word. It has
    // no status word in front, so its indexes are one lower than in the slot 3 image above.
    uint16_t w[3] = {65535, 1, 0};
    analog_input5_step(f.b, w, kGood, 1, 0, 0, out);
    // With CONF at 0 the full count of 65535 stands for 20.
    EXPECT_NEAR(f.combo, 20.0f, 1e-3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    f.conf = 1;
    // The counter has to move with every new image. Left at 1, the pass would be stale and the old
    // 20 would be held instead of being converted with the new scale.
    w[1] = 2;
    analog_input5_step(f.b, w, kGood, 1, 0, 0, out);
    EXPECT_NEAR(f.combo, 25.0f, 1e-3);
    // The factor is kept in the instance and follows CONF there, so a change of CONF takes effect
    // on the next fresh pass.
    EXPECT_EQ(f.scale, kScale25);

    AiFixture g;
    // 40000 counts at the 20 scale are about 12.2, which is above the set point of 10 on every
    // pass, so only the delay holds the latch back.
    g.dly = 100;
    g.hi_sp = 10;
    uint16_t v[3] = {40000, 0, 0};
    // The timer gains 40 a pass and stops once it is past the delay of 100. The latch looks at the
    // timer as the previous pass left it, so the third pass reaches 120 but only the fourth one
    // sets HI.
    const float timers[4] = {40, 80, 120, 120};
    for (int pass = 0; pass < 4; ++pass) {
        // Starts at 1 because the stored counter is 0; an image with counter 0 would be stale.
        v[1] = static_cast<uint16_t>(pass + 1);
        analog_input5_step(g.b, v, kGood, 1, 0, 0, out);
        EXPECT_EQ(g.hi_t, timers[pass]) << pass;
        EXPECT_EQ(g.hi, pass == 3 ? 1 : 0) << pass;
    }
    // Health bit 15 faults at once; the disabled channel does nothing.
    v[2] = 0x8000;
    analog_input5_step(g.b, v, kGood, 1, 0, 0, out);
    EXPECT_EQ(g.fault, 1);
    EXPECT_EQ(g.latch_or, 1);
    g.fault = 5;
    // The fourth argument is the channel's enable. With 0 the marker 5 stays in place even though
    // the health word still reports a fault.
    analog_input5_step(g.b, v, kGood, 0, 0, 0, out);
    EXPECT_EQ(g.fault, 5);
}

namespace {
// Storage of one contact section of 16 bits. The constructor takes the mask of the bits that carry
// time stamps, and the section sees everything else through pointers, so the fixture must stay
// where it was built.
struct ContactFixture {
    int32_t fault = 0, bi[16] = {}, bnot[16] = {}, lo_ev[16] = {}, hi_ev[16] = {}, arm[16] = {};
    TimerValue lo_t[16] = {}, hi_t[16] = {};
    int32_t last = 0, score = 0, scratch[16] = {};
    ContactSection b{};
    ContactFixture(uint16_t stamped) {
        b.FAULT = &fault;
        b.stamped = stamped;
        // All 16 bits are wired, including those outside the stamped mask, because plain inputs
        // use the same pin arrays for their state.
        for (int k = 0; k < 16; ++k) {
            b.BIO_BI[k] = &bi[k];
            b.BI_NOT[k] = &bnot[k];
            b.LO_TSEVENT[k] = &lo_ev[k];
            b.HI_TSEVENT[k] = &hi_ev[k];
            b.LO_TIME[k] = &lo_t[k];
            b.HI_TIME[k] = &hi_t[k];
            b.arm[k] = &arm[k];
        }
        // The freshness state of the section: last counter and stale score, both 0 at the start,
        // so the first image needs a counter other than 0.
        b.last_counter = &last;
        b.score = &score;
        b.ts_scratch = scratch;
    }
};
}  // namespace

TEST(Channels, ContactTimeStampRoundsToTheMillisecondAndReportsOnce) {
    ContactFixture f(0xF000);   // section 1: DI_01 .. DI_04 on bits 12 .. 15
    uint16_t w[9] = {0, 0, 1, 0, 0, 0, 0, 0, 0};
    // Chosen 300 microseconds before the end of a second, so that adding the stamp has to carry
    // into the seconds.
    const TimerValue clock{12, 999700};
    contact_section_step(f.b, w, kGood, kRuleA_R10, clock, 1);   // reset arms the events
    // Both directions are armed. The closure and the opening below are each reported once without
    // another reset in between.
    EXPECT_EQ(f.arm[12], 3);
    w[0] = 0x1001;   // DI_01 closes (bit 12) and the relay feedback bit 0
    w[1] = 0x1000;
    w[2] = 2;
    // One count of the stamp is 64 microseconds: 100 counts are 6400. Added to 12 s 999700 this
    // gives 13 s 6100, which rounds to 13 s 6000.
    w[5] = 100;
    contact_section_step(f.b, w, kGood, kRuleA_R10, clock, 0);
    EXPECT_EQ(f.bi[12], 1);
    EXPECT_EQ(f.bnot[12], 0);
    // Bit 0 is outside the mask 0xF000. Its state is still passed on, but no event goes with it.
    EXPECT_EQ(f.bi[0], 1);
    EXPECT_EQ(f.hi_ev[12], 1);
    EXPECT_EQ(f.hi_t[12].seconds, 13);
    EXPECT_EQ(f.hi_t[12].microseconds, 6000);
    // The scratch word keeps the offset in microseconds before it is added to the clock and
    // rounded.
    EXPECT_EQ(f.scratch[12], 6400);
    // A second closure before the reset changes nothing.
    w[2] = 3;
    w[5] = 500;
    // Had this pass been recorded, the stamp would read 20 s 32000 from 500 counts of 64. The
    // first stamp has to survive until a reset arms the event again.
    contact_section_step(f.b, w, kGood, kRuleA_R10, TimerValue{20, 0}, 0);
    EXPECT_EQ(f.hi_t[12].seconds, 13);
    EXPECT_EQ(f.hi_ev[12], 1);
    // Opening: the falling event.
    w[0] = 0;
    w[2] = 4;
    w[5] = 0;
    // A stamp of 0 counts leaves the clock as it is, so 20 s 1000 is already a whole millisecond
    // and comes back unchanged.
    contact_section_step(f.b, w, kGood, kRuleA_R10, TimerValue{20, 1000}, 0);
    EXPECT_EQ(f.lo_ev[12], 1);
    EXPECT_EQ(f.lo_t[12].seconds, 20);
    EXPECT_EQ(f.lo_t[12].microseconds, 1000);
    // Health negative or status 1 fault the section.
    w[2] = 5;
    // Read as a signed word this is negative. The counter moves to 5 in the same image, so the
    // fault comes from the health word and not from staleness, and it needs no repeated passes.
    w[3] = 0x8000;
    contact_section_step(f.b, w, kGood, kRuleA_R10, clock, 0);
    EXPECT_EQ(f.fault, 1);
}

TEST(Channels, RelaySectionReadbackAndCommandWord) {
    int32_t fault = 0, rd[16] = {}, disp[16] = {}, last = 0, score = 0;
    RelaySection b{16, &fault, {}, {}, &last, &score};
    // The pin arrays start out empty in the initialiser above, so every pointer has to be set
    // before the first step.
    for (int k = 0; k < 16; ++k) {
        b.RDBACK_FLT[k] = &rd[k];
        b.DISPLAY[k] = &disp[k];
    }
    int32_t cmd[16] = {};
    // Relay k is bit k of the command word: relays 0 and 3 give 1 + 8 = 9.
    cmd[0] = cmd[3] = 1;
    uint16_t out = 0;
    // Readback bits, counter, then the status word. Bit 2 of the readback is the one expected in
    // rd[2].
    uint16_t w[4] = {0x0004, 1, 0, 0};
    relay_section_step(b, w, kGood, kRuleA_R10, cmd, &out);
    EXPECT_EQ(out, 0x0009);
    EXPECT_EQ(rd[2], 1);
    EXPECT_EQ(disp[3], 1);
    EXPECT_EQ(fault, 0);
    // Bit 14 of the status faults the section. The counter is moved as well, so this fault is not
    // one of staleness.
    w[2] = 0x4000;
    w[1] = 2;
    relay_section_step(b, w, kGood, kRuleA_R10, cmd, &out);
    EXPECT_EQ(fault, 1);
    // The counter now stays at 2, which brings the score to 3, 6 and 9 and overflows it on the
    // fourth pass. Fewer repeats would not yet drop the relays.
    for (int pass = 0; pass < 4; ++pass) relay_section_step(b, w, kGood, kRuleA_R10, cmd, &out);
    EXPECT_EQ(out, 0) << "stale overflow: all relays disabled";
    for (int k = 0; k < 16; ++k) EXPECT_EQ(rd[k], 1);
    // Unlike an analog input, a relay section does act off the master: the command word is 0 and
    // the readback pins are cleared instead of held.
    relay_section_step(b, w, ChanPass{0, true}, kRuleA_R10, cmd, &out);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(rd[0], 0);
}

TEST(Channels, SpeedSensorScaleAndFaultSubstitutes) {
    float ai = 0, mon = 0, dly = 0, maxs = 0, maxf = 0, range = 0, hit = 0, lot = 0;
    int32_t mins = 0, hi = 0, lo = 0, lor = 0, owf = 0, tooth = 0, fault = 0, owst = 0,
            score = 0, last = 0, last_test = 0;
    SpeedSensor b{&ai,    &mon,   &mins,  &hi,    &lo,  &lor, &owf,   &tooth, &fault,
                  &owst,  &dly,   &maxs,  &maxf,  &range, &hit, &lot, &score,
                  &last,  &last_test};
    // 3600 rpm with 60 teeth and gear 1 is 3600 x 60 / 60 = 3600 Hz, so speed and frequency have
    // the same number throughout this test.
    const SpeedConfig cfg{3600.0f, 60.0f, 1.0f, 100.0f};
    // Starts at 9 so that the 0 expected after the second step shows the word was written.
    uint16_t cmd = 9;
    uint16_t w[5] = {1, 0, 1, 0, 0};   // not yet running: configuration follows
    speed_sensor_step(b, w, kGood, cfg, 0, 0, 0, &cmd);
    EXPECT_EQ(maxf, 3600.0f);
    // The range lies above the maximum of 3600 Hz and is the value that a full count stands for.
    EXPECT_EQ(range, 4000.0f);   // 4000 Hz at 1 Hz per rpm
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(mins, 1);
    // The substitute for a faulted sensor is 2 % of the maximum speed, 3600 x 0.02 = 72, and not
    // 0. MINS is raised with it.
    EXPECT_EQ(ai, 72.0f);
    w[0] = 0;
    w[2] = 2;
    w[3] = 0;
    // The count comes low half first, so 0x4000 in the second word is 2^30. Full scale is 2^31:
    // 2^30 / 2^31 x 4000 = 2000.
    w[4] = 0x4000;   // 2^30
    speed_sensor_step(b, w, kGood, cfg, 0, 0, 0, &cmd);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(mins, 0);
    EXPECT_FLOAT_EQ(ai, 2000.0f);
    EXPECT_FLOAT_EQ(mon, 2000.0f);
    EXPECT_EQ(cmd, 0);
    // Open-wire test: flag 0x100 gives state 1; a rising request commands the test.
    w[1] = 0x100;
    w[2] = 3;
    // The request was 0 on the passes before, so this is its rising edge: the state goes to 2 and
    // the command word to 1.
    speed_sensor_step(b, w, kGood, cfg, 0, 0, 1, &cmd);
    EXPECT_EQ(owst, 2);
    EXPECT_EQ(cmd, 1);
    w[1] = 0x160;
    w[2] = 4;
    // The request is still 1, yet the command drops to 0. The test is started by the edge and not
    // by the level, so holding the request does not repeat it.
    speed_sensor_step(b, w, kGood, cfg, 0, 0, 1, &cmd);
    EXPECT_EQ(owst, 3);
    EXPECT_EQ(owf, 1);
    EXPECT_EQ(cmd, 0);
    // A kernel that is not good: fault, minimum speed.
    speed_sensor_step(b, w, ChanPass{1, false}, cfg, 0, 0, 0, &cmd);
    EXPECT_EQ(fault, 1);
    // The counter or the count no longer matters here: the sensor falls back to the same 72 as
    // before it was running.
    EXPECT_EQ(ai, 72.0f);
}

TEST(Channels, AnalogOutputWords) {
    // At 163.8 counts per mA a demand of 10 is 1638. With num_good at 2 the word is about half of
    // that, with 0 it is the whole. 30 would be 4914 and is held at 4094, and a negative demand
    // becomes 0. With sd set the value is 0x8000 and the enable word 0.
    struct Case { float demand; int32_t num_good, sd; uint16_t value, enable; };
    const Case cases[] = {{10.0f, 2, 0, 818, 1}, {10.0f, 0, 0, 1638, 1}, {30.0f, 0, 0, 4094, 1},
                          {-5.0f, 0, 0, 0, 1},    {10.0f, 0, 1, 0x8000, 0}};
    for (const Case& c : cases) {
        float disp = 0, rb = 0, ret = 0, ranges[8] = {};
        int32_t aof = 0, raof = 0, fault = 0, stale = 0, last = 0;
        AnalogOutput b{&disp, &rb, &ret, &aof, &raof, &fault, ranges, &stale, &last};
        // The readback carries a flag in bit 15 above its 12-bit count. Only the count may enter
        // the value, so 2048 is expected to read as about 12.5 mA.
        uint16_t w[4] = {0, 1, 0x8000 | 2048, 4095};
        uint16_t out[2] = {};
        analog_output3_step(b, w, kGood, AoDemand{c.demand, 1.0f, 0.0f, c.num_good, c.sd}, out);
        EXPECT_EQ(out[0], c.value) << c.demand;
        EXPECT_EQ(out[1], c.enable);
        // The display keeps the demand as asked for, even where the output word was limited or
        // shut down.
        EXPECT_EQ(disp, c.demand);
        EXPECT_EQ(aof, c.sd == 0 ? 1 : 0);
        EXPECT_NEAR(rb, 2048 / 4095.0f * 25, 1e-4);
        // 4095 counts over 25 mA.
        EXPECT_EQ(ranges[6], 163.8f);
        uint16_t out5[2] = {};
        uint16_t w5[3] = {1, 0, 0x4000};
        // This call passes sd as 0 whatever the row says, so its output is expected to be on even
        // in the row that shuts the slot 3 output down.
        analog_output5_step(b, w5, kGood, 1, AoDemand{c.demand, 1.0f, 0.0f, c.num_good, 0}, out5);
        EXPECT_EQ(out5[0], 1);
        EXPECT_EQ(fault, 1) << "bit 14 of the readback";
    }
}

TEST(Channels, ModuleFault) {
    int32_t flt = 5;
    // The fault pin is 0 when the two identities agree and 1 when they differ. It starts at 5, so
    // the first check shows that a match writes the pin.
    module_fault_step(1, kIdSlot3, kIdSlot3, &flt);
    EXPECT_EQ(flt, 0);
    module_fault_step(1, 0, kIdActuator, &flt);
    EXPECT_EQ(flt, 1);
    module_fault_step(0, kIdSlot5, kIdSlot5, &flt);
    EXPECT_EQ(flt, 1) << "off the master the pin holds";
}

namespace {
// Storage of one actuator channel. last_cfg starts at zero, so on the first step every parameter
// other than 0 counts as changed.
struct ActFixture {
    float ctrl = 0, p1 = 0, p2 = 0, avg = 0, v[4] = {}, ohms = 0, ma = 0, last_cfg[CFG_COUNT] = {};
    int32_t st[12] = {}, cal_alm = 0, fault = 0, cal_status = 0, redun = 0, temp[12] = {};
    int32_t cal_mode = 0, ctrl_type = 0, stale = 0, last = 0, last_en = 0, s1 = 0, s2 = 0;
    ActuatorChannel b{};
    ActFixture() {
        b = ActuatorChannel{&ctrl, &p1, &p2, &avg, {&v[0], &v[1], &v[2], &v[3]}, &ohms, &ma,
                            {}, &cal_alm, &fault, &cal_status, &redun, {}, last_cfg, &cal_mode,
                            &ctrl_type, &stale, &last, &last_en, &s1, &s2};
        // The two pin arrays are left empty by the initialiser above and are filled here; the step
        // writes through all twelve of each.
        for (int i = 0; i < 12; ++i) {
            b.status_pin[i] = &st[i];
            b.TEMP[i] = &temp[i];
        }
    }
};
// The owner takes a plain function for its register writes, which cannot carry state of its own,
// so the writes are collected in this global list. It has to be cleared before each step whose
// writes are counted.
std::vector<std::pair<uint32_t, uint16_t>> g_writes;
void record(uint32_t a, uint16_t v) { g_writes.emplace_back(a, v); }
}  // namespace

TEST(Channels, ActuatorStatusDemandAndConfigurationFollowUp) {
    ActFixture f;
    uint16_t img[ACT_IMAGE_WORDS] = {};
    // Bits 15, 11 and 0. Bits 0 and 11 appear on status pins 0 and 11, the pins between stay 0,
    // and bit 15 is the one whose absence faults the channel further down.
    img[ACT_W_STATUS] = 0x8801;
    img[ACT_W_COUNTER] = 1;
    img[ACT_W_RECORD_STATUS] = 1;
    img[ACT_W_POS1] = 0x0000;
    img[ACT_W_POS1 + 1] = 0x0100;   // 2^24 / 167772.16 = 100 %
    img[ACT_W_CURRENT] = 0xFF00;    // -256 x 2^-6 mA
    ActuatorInputs in{};
    in.forced_demand = 120.0f;
    in.cfg[CFG_FB_POS_TOL] = 1.0f;
    uint16_t out[ACT_OUT_WORDS] = {};
    g_writes.clear();
    ActuatorOwner own{true, 0, 0x80180000u, record};
    actuator_channel_step(f.b, img, 1, in, own, out);
    EXPECT_EQ(f.fault, 0);
    EXPECT_EQ(f.st[0], 1);
    EXPECT_EQ(f.st[11], 1);
    for (int k = 1; k < 11; ++k) EXPECT_EQ(f.st[k], 0) << k;
    // The forced demand of 120 is limited to 110 %. On the output word 100 % is 16384, so 110 x
    // 163.84 = 18022.4 is sent as 18022.
    EXPECT_EQ(f.ctrl, 110.0f);
    EXPECT_EQ(out[11], 18022);
    EXPECT_EQ(out[12], 1);
    EXPECT_FLOAT_EQ(f.p1, 100.0f);
    EXPECT_FLOAT_EQ(f.ma, -3.90625f);
    // FB_POS_TOL 1.0 -> 2.0: the owner writes 327 to 0x120; others only store.
    g_writes.clear();
    in.cfg[CFG_FB_POS_TOL] = 2.0f;
    img[ACT_W_COUNTER] = 2;
    // Only the tolerance differs from what the first step stored, so exactly one register is
    // written: 2.0 x 163.84 = 327.68, cut to 327.
    actuator_channel_step(f.b, img, 1, in, own, out);
    ASSERT_EQ(g_writes.size(), 1u);
    EXPECT_EQ(g_writes[0].first, 0x80180120u);
    EXPECT_EQ(g_writes[0].second, 327);
    ActFixture other;
    g_writes.clear();
    ActuatorOwner not_owner{false, 0, 0x80180000u, record};
    actuator_channel_step(other.b, img, 1, in, not_owner, out);
    EXPECT_TRUE(g_writes.empty());
    // A channel that is not the owner still stores the new value, so it will not take the same
    // setting for a change on its next pass.
    EXPECT_EQ(other.last_cfg[CFG_FB_POS_TOL], 2.0f);
    // Shutdown: no demand; bit 15 clear: fault at once.
    in.shutdown = 1;
    img[ACT_W_STATUS] = 0;
    img[ACT_W_COUNTER] = 3;
    // The forced demand of 120 is still set in the inputs, so this also shows that shutdown takes
    // precedence over it.
    actuator_channel_step(f.b, img, 1, in, own, out);
    EXPECT_EQ(f.ctrl, 0.0f);
    EXPECT_EQ(out[11], 0);
    EXPECT_EQ(out[12], 0);
    EXPECT_EQ(f.fault, 1);
    // Record status 0: the record is mirrored into TEMP__1 .. TEMP__12.
    img[ACT_W_RECORD_STATUS] = 0;
    img[ACT_W_RECORD] = 0x2CAC;
    img[ACT_W_RECORD + 1] = 0x5000;
    img[ACT_W_CHECK] = 0x1234;
    actuator_channel_step(f.b, img, 1, in, own, out);
    // Record words arrive low half first: 0x2CAC then 0x5000 make 0x50002CAC. In the twelfth value
    // the step itself supplies the upper half 0x8018 and only the lower half is the check word.
    EXPECT_EQ(f.temp[0], 0x50002CAC);
    EXPECT_EQ(static_cast<uint32_t>(f.temp[11]), 0x80181234u);
}

// The lead-lag word pairs (high half first) by control type; a pair a type leaves unwritten
// keeps what the output image held.
TEST(Channels, ActuatorLeadLagWordsByControlType) {
    struct Case {
        int32_t type;
        float lag, lead;
        uint32_t first, second;
    };
    const uint32_t kept = 0xA5A5A5A5u;
    const Case cases[] = {
        {5, 2.0f, 100.0f, 419430u, 33554432u},     // 2 / 100 x 20971520, 2 x 16777216
        {5, 40.0f, 10.0f, 8388608u, 335544320u},   // lag limited to 20, lead to 50
        {1, 4.0f, 100.0f, kept, 5242880u},         // 20971520 / 4
        {4, 1.0f, 100.0f, kept, 8388608u},         // lag limited to 2.5
        {2, 4.0f, 100.0f, kept, kept},
        {3, 4.0f, 100.0f, kept, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ActFixture f;
        f.ctrl_type = c.type;
        uint16_t img[ACT_IMAGE_WORDS] = {};
        ActuatorInputs in{};
        in.lag_ratio = c.lag;
        in.t_lead = c.lead;
        uint16_t out[ACT_OUT_WORDS] = {};
        // The marker goes into all four words before the step, so a pair the step leaves alone
        // still reads 0xA5A5A5A5.
        for (int i = 4; i < 8; ++i) out[i] = 0xA5A5;
        ActuatorOwner own{false, 0, 0x80180000u, record};
        actuator_channel_step(f.b, img, 1, in, own, out);
        // The cast comes before the shift because 0xA5A5 moved up 16 places does not fit a signed
        // int.
        EXPECT_EQ((uint32_t(out[4]) << 16) | out[5], c.first);
        EXPECT_EQ((uint32_t(out[6]) << 16) | out[7], c.second);
    }
}

TEST(Channels, ChassisStatusOfACpuThatIsNotGood) {
    int32_t alm = 0, no = 0, cpu[3] = {}, mft[3] = {}, ps1 = 0, ps2 = 0, temp = 0, a = 0, bb = 0;
    ChassisStatus b{&alm, &no, {&cpu[0], &cpu[1], &cpu[2]}, {&mft[0], &mft[1], &mft[2]},
                    &ps1, &ps2, &temp, &a, &bb};
    // Mask 5 is binary 101: the middle CPU is missing, so only its pin is raised. The status word
    // 0x9000 raises the last two pins and must leave the supply, temperature and module pins
    // alone.
    chassis_status_step(b, 0, 0, 0x5, 0x9000);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(bb, 1);
    EXPECT_EQ(ps1 + ps2 + temp + mft[0] + mft[1] + mft[2], 0);
    EXPECT_EQ(cpu[1], 1);
    EXPECT_EQ(cpu[0], 0);
    // The first word keeps its bits and the four top bits are added to it, 0xF740 in all.
    EXPECT_EQ(chassis_status_word(0x0740, 0x0300, 1, 1), 0x0740 | 0x1000 | 0x8000 | 0x6000);
    // Mask 7 means that all three CPUs are good. The alarm comes up all the same, and the 4 passed
    // in appears on NO with it.
    chassis_status_step(b, 0, 4, 7, chassis_status_word(0x0140, 0x0200, 0, 0));
    EXPECT_EQ(ps1, 1);
    EXPECT_EQ(ps2, 0);
    EXPECT_EQ(temp, 1);
    EXPECT_EQ(mft[0], 1);
    EXPECT_EQ(alm, 1);
    EXPECT_EQ(no, 4);
    // With the first argument at 1 both the alarm and its number are cleared.
    chassis_status_step(b, 1, 0, 7, 0);
    EXPECT_EQ(alm, 0);
    EXPECT_EQ(no, 0);
}

TEST(Channels, ForceRampsBackAtItsRate) {
    float out = 0, ramp = 0, rate = 10.0f;
    int32_t frc = 0, dir = 0, last = 0;
    ForceBlock b{&out, &frc, &rate, &ramp, &dir, &last};
    // While the request is on, the output jumps straight to the forced value; the rate applies to
    // the way back.
    force_step(b, 5.0f, 1, 6.0f, 0, 0.02f);
    EXPECT_EQ(out, 6.0f);
    EXPECT_EQ(frc, 1);
    // Each pass moves one step of |RATE x dt| toward the live value, until the remaining
    // distance is at most one step: then FRC drops and the output is the live value.
    const float step = 10.0f * 0.02f;
    int passes = 0;
    while (frc == 1 && passes < 10) {
        // Taken before the step because the step overwrites the output that the distance is
        // measured from.
        const float before = out;
        force_step(b, 5.0f, 0, 6.0f, 0, 0.02f);
        ++passes;
        if (before - 5.0f <= step) {
            EXPECT_EQ(frc, 0) << passes;
        } else {
            EXPECT_EQ(frc, 1) << passes;
            EXPECT_EQ(out, before - step) << passes;
        }
    }
    // The way back is 1.0 in steps of 0.2, so five passes in exact arithmetic. The rounding
    // gathered in a float may leave slightly more than one step at the end, which costs a sixth.
    EXPECT_GE(passes, 5);
    EXPECT_LE(passes, 6);
    EXPECT_EQ(out, 5.0f);
    // Without a rate the live value is taken at once; an inhibit overrides the request.
    ForceBlock n{&out, &frc, nullptr, &ramp, &dir, &last};
    force_step(n, 5.0f, 1, 9.0f, 0, 0.02f);
    force_step(n, 5.0f, 0, 9.0f, 0, 0.02f);
    EXPECT_EQ(out, 5.0f);
    EXPECT_EQ(frc, 0);
    // The request is on but so is the inhibit, so the output stays at the live 5 and does not go
    // to 9.
    force_step(n, 5.0f, 1, 9.0f, 1, 0.02f);
    EXPECT_EQ(out, 5.0f);
}

TEST(Channels, RemoteAnalogInputScaling) {
    struct Case { float vmin, vmax; int32_t word; float value; };
    // A count is 1/1024 mA, and 4 to 20 mA is spread over the configured range. 12288 is 12 mA,
    // half way, which gives 12 for 4 to 20; 20 mA gives the top of 0 to 25 and 4 mA its bottom.
    const Case cases[] = {{4, 20, 12288, 12.0f}, {0, 25, 20 * 1024, 25.0f}, {0, 25, 4 * 1024, 0.0f}};
    for (const Case& c : cases) {
        // The stored limits start at -1, which matches no configured limit in the rows.
        float v = 0, lsp = 0, hsp = 25, dly = 0, lmin = -1, lmax = -1, k = 0, bb = 0, ht = 0, lt = 0;
        int32_t fault = 0, hi = 0, lo = 0, lor = 0, stale = 0;
        RemoteAnalogInput b{&v, &fault, &hi, &lo, &lor, &c.vmin, &c.vmax, &dly, &lsp, &hsp,
                            &lmin, &lmax, &k, &bb, &ht, &lt, &stale};
        remote_analog_input_step(b, 1, c.word, NodeState{0, 1, 1, 0}, 1.0f, 0.0f, 0, 0);
        EXPECT_FLOAT_EQ(v, c.value);
        EXPECT_EQ(fault, 0);
        // A node that is not active outside standby: forced on the sixth pass (the count, 0 .. 4
        // before the increment, is tested first), value 0.
        for (int pass = 1; pass <= 6; ++pass) {
            remote_analog_input_step(b, 1, c.word, NodeState{0, 0, 0, 0}, 1.0f, 0.0f, 0, 0);
            EXPECT_EQ(fault, pass == 6 ? 1 : 0) << pass;
        }
        EXPECT_EQ(v, 0.0f);
    }
}

TEST(Channels, RemoteRtdUpscaleAndOutputs) {
    float v = 0, dly = 0, prev = 0, filt = 0, ht = 0, lt = 0;
    int32_t fault = 0, hi = 0, lo = 0, lor = 0, ovrd = 0, stale = 0;
    RemoteRtdInput b{&v, &fault, &hi, &lo, &lor, &ovrd, &dly, &prev, &filt, &ht, &lt, &stale};
    RtdConfig cfg{rtd_device_code(true, "A"), rtd_units_code("F"), true, 1.0f, 0.0f, 0.0f,
                  2000.0f, -100.0f};
    EXPECT_EQ(cfg.device, 0x100);
    EXPECT_EQ(cfg.units, 0x2D0000);
    EXPECT_EQ(rtd_units_code("OHMS"), 0x280000);
    EXPECT_EQ(rtd_device_code(false, "b"), 0x103);
    // The first field of the node state is 1 here and the fault comes on the first pass, without
    // the count of passes seen for the analog input above.
    remote_rtd_input_step(b, 1, 0, NodeState{1, 0, 0, 0}, cfg, 0);
    EXPECT_EQ(fault, 1);
    EXPECT_FLOAT_EQ(prev, 1562.0f);

    float disp = 0, rdbk = 0, mn = 4, mx = 20, ranges[4] = {}, llo = 0, lhi = 0, lmin = -1,
          lmax = -1, p = 0, q = 0, tol = 0;
    int32_t sd = 1, aof = 0, lc = 0, hc = 0, lf = 0, hf = 0, comp = 0, st = 0;
    RemoteAnalogOutput o{&disp, &sd, &aof, &rdbk, &mn, &mx, ranges, &llo, &lhi, &lmin, &lmax,
                         &p, &q, &tol, &lc, &hc, &lf, &hf, &comp, &st};
    // With sd set the word sent is 0 and so is the display, although the demand is 12.
    EXPECT_EQ(remote_analog_output_step(o, 1, 12.0f, 1.0f, 0.0f, 0, 0, NodeState{0, 1, 1, 0}), 0);
    EXPECT_EQ(disp, 0.0f);
    sd = 0;
    // The returned word is 1024 counts per mA. The readback passed in is the same word, so no
    // alarm is expected.
    EXPECT_EQ(remote_analog_output_step(o, 1, 12.0f, 1.0f, 0.0f, 0, 12 * 1024,
                                        NodeState{0, 1, 1, 0}),
              12 * 1024);
    EXPECT_EQ(aof, 0);
    // Demand below 1.25 mA with the readback at 0: the low count restarts at -32, so a low
    // mismatch afterwards needs 38 passes.
    mn = 0;
    remote_analog_output_step(o, 1, 1.0f, 1.0f, 0.0f, 0, 0, NodeState{0, 1, 1, 0});
    EXPECT_EQ(lc, -31) << "restarted at -32, then this pass's mismatch against the last demand";
    int passes = 0;
    // The limit of 100 only ends the loop if the low flag never comes; the check after it then
    // fails.
    while (lf == 0 && passes < 100) {
        remote_analog_output_step(o, 1, 12.0f, 1.0f, 0.0f, 0, 0, NodeState{0, 1, 1, 0});
        ++passes;
    }
    EXPECT_EQ(passes, 38) << "38 counts from -32 in all";
    EXPECT_EQ(aof, 1);

    int32_t bin = 0, rst = 0, dsp = 0, rb = 0;
    // Contacts are numbered from 1, so contact 3 is bit 2, the 0x0004 of the word.
    remote_contact_step(&bin, 1, 0x0004, 3, NodeState{0, 1, 1, 0}, &rst);
    EXPECT_EQ(bin, 1);
    // The input bit is still set, but a node state that starts with 1 forces the contact to 0.
    remote_contact_step(&bin, 1, 0x0004, 3, NodeState{1, 1, 1, 0}, &rst);
    EXPECT_EQ(bin, 0);
    remote_relay_step(&dsp, &rb, 1, 1, 1, 0);
    EXPECT_EQ(dsp, 0);
    EXPECT_EQ(rb, 1);
}
