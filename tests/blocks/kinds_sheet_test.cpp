// The block kinds of the hardware channels, remote nodes, actuator, chassis status, force,
// redundancy managers and custom code, declared in runtime/blocks and instantiated by the
// fixture sheets: their steps call the runtime functions with the declared pins and state words,
// and the results are read back by name.
#include <gtest/gtest.h>

#include <cmath>

#include "appgen/sheets/CFUNC.h"
#include "appgen/sheets/CHAN.h"
#include "appgen/sheets/HWX.h"
#include "appgen/sheets/RED.h"
#include "tests/blocks/fixtures/kinds/kinds_io.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R20 = 2, R40 = 3, R80 = 4, R160 = 5;

// Outside inputs back to rest: master, all CPUs good, modules answering and running.
void reset_io() {
    using namespace kinds_fx;
    vme_master = 1;
    cpusgood = 7;
    flt_identity = blk::kIdSlot3;
    for (auto& w : ss_words) w = 0;
    ss_cfg = {3600.0f, 60.0f, 1.0f, 250.0f};
    for (auto& w : ai5_words) w = 0;
    rai_word = 0;
    node = {0, 1, 1, 0};
    for (auto& w : act_image) w = 0;
    force_live = force_value = 0.0f;
    force_request = 0;
    chassis_word = 0;
    for (int k = 0; k < 3; ++k) {
        vote_in[k] = 0.0f;
        vote_flt[k] = 0;
        clock_in[k] = TimerValue{0, 0};
    }
    log_tune_value = 1;
}

struct KindSheets : ::testing::Test {
    void SetUp() override { reset_io(); }
};

TEST_F(KindSheets, ModuleFaultFollowsTheIdentityOnlyOnTheMaster) {
    LogicHarness h;
    EXPECT_EQ(h.boolean("CHAN.FLT.IO_FLT"), 0);
    kinds_fx::flt_identity = 0x1234;
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("CHAN.FLT.IO_FLT"), 1);
    kinds_fx::flt_identity = blk::kIdSlot3;
    kinds_fx::vme_master = 0;
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("CHAN.FLT.IO_FLT"), 1);   // held off the master
}

// 60 teeth, gear 1, maximum speed 3600 rpm: k = 1, maximum frequency 3600 Hz, module range
// 4000 Hz, so a count of 2^30 reads 2000 rpm; three stale passes hold, the fourth fails.
TEST_F(KindSheets, SpeedSensorConfiguresConvertsAndFailsOnAStaleCounter) {
    kinds_fx::ss_words[0] = 1;   // module not running yet: the block configures itself
    uint16_t counter = 1;        // a first pass is fresh only with a counter of 1 to 3
    kinds_fx::ss_words[2] = counter;
    LogicHarness h;
    EXPECT_EQ(app::CHAN::SS_01::st::MAX_SPEED.get(), 3600.0f);
    EXPECT_EQ(app::CHAN::SS_01::st::MAX_FREQ.get(), 3600.0f);
    EXPECT_EQ(app::CHAN::SS_01::st::RANGE.get(), 4000.0f);
    EXPECT_EQ(h.boolean("CHAN.SS_01.FAULT"), 1);
    EXPECT_EQ(h.real("CHAN.SS_01.AI_SS"), 72.0f);   // maximum speed / 50

    kinds_fx::ss_words[0] = 0;
    kinds_fx::ss_words[3] = 0;
    kinds_fx::ss_words[4] = 0x4000;   // count 2^30
    kinds_fx::ss_words[2] = ++counter;
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("CHAN.SS_01.FAULT"), 0);
    EXPECT_EQ(h.boolean("CHAN.SS_01.MIN_SPEED"), 0);
    EXPECT_FLOAT_EQ(h.real("CHAN.SS_01.AI_SS"), 2000.0f);
    EXPECT_FLOAT_EQ(h.real("CHAN.SS_01.MONITOR"), 2000.0f);

    kinds_fx::ss_words[4] = 0x2000;   // a new count the stale passes must not show
    for (int pass = 1; pass <= 3; ++pass) {
        h.run_passes(R10, 1);
        EXPECT_EQ(app::CHAN::SS_01::st::STALE.get(), 3 * pass);
        EXPECT_FLOAT_EQ(h.real("CHAN.SS_01.AI_SS"), 2000.0f) << pass;
    }
    h.run_passes(R10, 1);
    EXPECT_EQ(app::CHAN::SS_01::st::STALE.get(), 9);
    EXPECT_EQ(h.boolean("CHAN.SS_01.FAULT"), 1);
    EXPECT_EQ(h.real("CHAN.SS_01.AI_SS"), 72.0f);
}

// Slot-5 input: the instance's own state words hold the configuration; 65535 counts read 20 mA
// with CONF 0 and 25 mA from the pass after CONF becomes 1.
TEST_F(KindSheets, SlotFiveAnalogInputFollowsItsConfiguration) {
    kinds_fx::ai5_words[0] = 65535;
    LogicHarness h;
    uint16_t counter = 0;
    auto pass = [&] {
        kinds_fx::ai5_words[1] = ++counter;
        h.run_passes(R40, 1);
    };
    h.set_int("CHAN.AI_13.CONF", 0);
    pass();
    EXPECT_EQ(h.boolean("CHAN.AI_13.FAULT"), 0);
    EXPECT_NEAR(h.real("CHAN.AI_13.AI_COMBO"), 20.0f, 1e-4f);
    h.set_int("CHAN.AI_13.CONF", 1);
    pass();
    EXPECT_NEAR(h.real("CHAN.AI_13.AI_COMBO"), 25.0f, 1e-4f);
    EXPECT_EQ(app::CHAN::AI_13::st::LAST_CONF.get(), 1);
    EXPECT_EQ(app::CHAN::AI_13::st::RANGE[0].get(), 4.0f);
    EXPECT_EQ(app::CHAN::AI_13::st::RANGE[1].get(), 20.0f);
    EXPECT_EQ(h.boolean("CHAN.AI_13.HI_LATCH"), 1);   // 25 mA >= the default 22 mA set point
}

TEST_F(KindSheets, RemoteAnalogInputRemapsByItsRangeTunables) {
    struct Case {
        float val_min, val_max;
        int32_t word;
        float expect;
    };
    const Case cases[] = {
        {4.0f, 20.0f, 12288, 12.0f},   // 12 mA, identity mapping
        {0.0f, 25.0f, 20480, 25.0f},   // 20 mA onto 0 .. 25
        {0.0f, 25.0f, 4096, 0.0f},     // 4 mA
    };
    LogicHarness h;
    for (const Case& c : cases) {
        h.set_real("NODE.AI_1.VAL_MIN", c.val_min);
        h.set_real("NODE.AI_1.VAL_MAX", c.val_max);
        kinds_fx::rai_word = c.word;
        h.run_passes(R80, 1);
        EXPECT_NEAR(h.real("NODE.AI_1.JV_AI"), c.expect, 1e-4f) << c.word;
        EXPECT_EQ(h.boolean("NODE.AI_1.FAULT"), 0);
    }
    kinds_fx::node.failed = 1;
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("NODE.AI_1.FAULT"), 1);
    EXPECT_EQ(h.real("NODE.AI_1.JV_AI"), 0.0f);
}

TEST_F(KindSheets, ChassisStatusOfACpuThatIsNotGood) {
    kinds_fx::chassis_word = 0x2040;   // power supply 1 and temperature
    LogicHarness h;
    EXPECT_EQ(h.boolean("HWX.FLT_STAT.PS1_FAIL"), 1);
    EXPECT_EQ(h.boolean("HWX.FLT_STAT.TEMP_ALARM"), 1);
    EXPECT_EQ(h.boolean("HWX.FLT_STAT.CPU_A_FLT"), 0);
    kinds_fx::cpusgood = 6;
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("HWX.FLT_STAT.CPU_A_FLT"), 1);
    EXPECT_EQ(h.boolean("HWX.FLT_STAT.CPU_B_FLT"), 0);
    EXPECT_EQ(h.boolean("HWX.FLT_STAT.RTN_NW_FLTA"), 1);
    EXPECT_EQ(h.boolean("HWX.FLT_STAT.RTN_NW_FLTB"), 1);
    EXPECT_EQ(h.boolean("HWX.FLT_STAT.PS1_FAIL"), 0);
    EXPECT_EQ(h.boolean("HWX.FLT_STAT.TEMP_ALARM"), 0);
}

TEST_F(KindSheets, ActuatorStatusBitsReachTheirPins) {
    LogicHarness h;
    uint16_t counter = 0;
    kinds_fx::act_image[blk::ACT_W_STATUS] = 0x8801;   // running, bits 0 and 11
    for (int pass = 0; pass < 2; ++pass) {
        kinds_fx::act_image[blk::ACT_W_COUNTER] = ++counter;
        h.run_passes(R20, 1);
    }
    EXPECT_EQ(h.boolean("HWX.ACT_01.FAULT"), 0);
    EXPECT_EQ(h.boolean("HWX.ACT_01.EXC_FLT"), 1);
    EXPECT_EQ(h.boolean("HWX.ACT_01.FB_MAX_DIF"), 1);
    EXPECT_EQ(h.boolean("HWX.ACT_01.DRIVER_FLT"), 0);
    EXPECT_EQ(h.boolean("HWX.ACT_01.POS_RNG_1"), 0);
    EXPECT_EQ(h.real("HWX.ACT_01.ACT_CTRL"), 50.0f);
    EXPECT_EQ(app::HWX::ACT_01::st::LAST_CFG[0].get(), 1.0f);   // FB_POS_TOL followed
}

// RATE 10 in R20 released 1.0 above a constant live value: 0.2 per pass back to the live value;
// the instance without RATE takes the live value at once.
TEST_F(KindSheets, ForceRampsBackAtItsRate) {
    kinds_fx::force_live = 5.0f;
    kinds_fx::force_value = 6.0f;
    LogicHarness h;
    kinds_fx::force_request = 1;
    h.run_passes(R20, 1);
    EXPECT_EQ(h.real("HWX.FORCE.AO_FORCE"), 6.0f);
    EXPECT_EQ(h.boolean("HWX.FORCE.FRC"), 1);
    kinds_fx::force_request = 0;
    h.run_passes(R20, 1);
    EXPECT_EQ(h.real("HWX.HOLD.AO_FORCE"), 5.0f);
    EXPECT_EQ(h.boolean("HWX.HOLD.FRC"), 0);
    float last = 6.0f;
    int passes = 1;
    while (h.boolean("HWX.FORCE.FRC") == 1 && passes < 10) {
        EXPECT_NEAR(last - h.real("HWX.FORCE.AO_FORCE"), 0.2f, 1e-5f) << passes;
        last = h.real("HWX.FORCE.AO_FORCE");
        h.run_passes(R20, 1);
        ++passes;
    }
    // Five steps of 0.2 in decimal; the single-precision steps (0.19999999) leave 0.0000010 after
    // the fifth, so the live value is taken on the sixth pass.
    EXPECT_EQ(h.real("HWX.FORCE.AO_FORCE"), 5.0f);
    EXPECT_EQ(passes, 6);
    EXPECT_EQ(app::HWX::FORCE::st::DIR.get(), 1);   // released downwards
}

// Three good inputs, one jumping away: its deviation is seen a pass late, and with ALM_DLY 100
// and 40 ms per pass it alarms on the fourth exceeding pass. The deviation timers are the three
// real words after VALUE_3.
TEST_F(KindSheets, AnalogVoteTimersFollowValue3) {
    namespace V = app::RED::VAL_SEL;
    EXPECT_EQ(V::st::r[0].addr(), V::VALUE_3.addr() + 1);
    kinds_fx::vote_in[0] = 10.0f;
    kinds_fx::vote_in[1] = 10.5f;
    kinds_fx::vote_in[2] = 11.0f;
    LogicHarness h;
    EXPECT_EQ(h.real("RED.VAL_SEL.A_3_RM"), 10.5f);
    EXPECT_EQ(h.integer("RED.VAL_SEL.NUM_GOOD"), 3);
    kinds_fx::vote_in[2] = 20.0f;
    h.run_passes(R40, 1);
    EXPECT_EQ(V::st::r[2].get(), 0.0f);   // deviation not yet seen
    for (float t : {40.0f, 80.0f, 120.0f}) {
        h.run_passes(R40, 1);
        EXPECT_EQ(V::st::r[2].get(), t);
        EXPECT_EQ(h.boolean("RED.VAL_SEL.MAXDIFF_AL"), 0);
    }
    h.run_passes(R40, 1);
    EXPECT_EQ(h.boolean("RED.VAL_SEL.MAXDIFF_AL"), 1);
    EXPECT_EQ(h.boolean("RED.VAL_SEL.MAXDIFF_3"), 1);
    EXPECT_EQ(h.boolean("RED.VAL_SEL.MAXDIFF_1"), 0);
    EXPECT_EQ(h.real("RED.VAL_SEL.A_3_RM"), 10.5f);
    EXPECT_EQ(h.real("RED.VAL_SEL.SPREAD"), 10.0f);
}

TEST_F(KindSheets, TimeVoteTakesTheMiddleClock) {
    namespace T = app::RED::RTCLOCK;
    EXPECT_EQ(T::st::r[0].addr(), T::ALM_DLY.addr() + 1);
    kinds_fx::clock_in[0] = TimerValue{1000, 0};
    kinds_fx::clock_in[1] = TimerValue{1000, 500000};
    kinds_fx::clock_in[2] = TimerValue{1001, 0};
    LogicHarness h;
    h.run_passes(R20, 1);
    EXPECT_EQ(T::T_3_RM.get().seconds, 1000);
    EXPECT_EQ(T::T_3_RM.get().microseconds, 500000);
    EXPECT_EQ(T::VALUE_3.get().seconds, 1001);
    EXPECT_EQ(h.integer("RED.RTCLOCK.NUM_GOOD"), 3);
    EXPECT_EQ(h.boolean("RED.RTCLOCK.RST"), 1);   // the stored reset starts at 1
}

// 4 .. 20 mA range, demand 12 mA: the first pass is the start-up restore window (every channel
// at 0.375 mA); then the three channels share with the 3-channel spread.
TEST_F(KindSheets, AnalogOutputRedundancyDistributesAfterTheRestoreWindow) {
    LogicHarness h;
    EXPECT_EQ(h.real("RED.AO_RM.AO_1_OUT"), 0.375f);
    EXPECT_EQ(h.real("RED.AO_RM.AO_3_OUT"), 0.375f);
    h.run_passes(R10, 10);
    EXPECT_EQ(h.real("RED.AO_RM.AO_1_OUT"), 12.0f);
    EXPECT_FLOAT_EQ(h.real("RED.AO_RM.AO_2_OUT"), 12.0f + 0.02442002f);
    EXPECT_FLOAT_EQ(h.real("RED.AO_RM.AO_3_OUT"), 12.0f - 0.02442002f);
    EXPECT_EQ(h.integer("RED.AO_RM.NUM_GOOD"), 3);
    EXPECT_EQ(h.real("RED.AO_RM.RDBK_MA"), 12.0f);
    EXPECT_EQ(app::RED::AO_RM::st::GAIN.get(), 1.0f);
    EXPECT_EQ(app::RED::AO_RM::st::C20.get(), 20.0f);
}

TEST_F(KindSheets, CustomFunctionWritesItsOutputPinsAndTheCompanionNothing) {
    LogicHarness h;
    h.set_bool("IO.LOG_ON.B_NAME", false);
    h.run_passes(R160, 1);
    EXPECT_EQ(kinds_fx::log_tune_value.load(), 0);
    EXPECT_EQ(h.boolean("CFUNC._C_FUNC.B_OUT_1"), 1);
    EXPECT_EQ(h.boolean("CFUNC._C_FUNC.B_OUT_2"), 0);
    h.set_bool("IO.LOG_ON.B_NAME", true);
    h.run_passes(R160, 1);
    EXPECT_EQ(kinds_fx::log_tune_value.load(), 1);
    EXPECT_EQ(h.boolean("CFUNC._C_FUNC.B_OUT_2"), 1);
    EXPECT_EQ(h.boolean("CFUNC.C5.B_OUT_1"), 0);
    EXPECT_EQ(h.integer("CFUNC.C5.I_OUT_1"), 0);
}

}  // namespace
