// The alarm master's events on the real application through the logic harness: the pickup
// delay counted in R40 passes, latching, override and global reset, kernel A's unique slot-5
// fault, and the power-up pulse with the power-up reset of the alarm latch.
#include <gtest/gtest.h>

#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR10 = 1, kR40 = 3, kR80 = 4, kR160 = 5;

std::string ev(int n, const char* pin) { return "ALM_MASTR.EVENT" + std::to_string(n) + "." + pin; }

class MasterEvents : public ::testing::Test {
protected:
    LogicHarness h;

    // Event 201 (kernel A CPU fault, an R10 condition) starts clear, its condition held absent.
    void SetUp() override {
        h.hold("CHASSIS.A_FAULT.B_NAME", 0);
        h.hold("RESET.RESET.B_NAME", 0);
        reset();
        ASSERT_EQ(h.boolean(ev(201, "B_ALARM")), 0);
    }
    // A global reset pulse as the R40 group sees it, then its end.
    void reset() {
        h.hold("RESET.RESET.B_NAME", 1);
        h.run_passes(kR80, 2);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR80, 2);
    }
    void cond(bool v) {
        h.hold("CHASSIS.A_FAULT.B_NAME", v ? 1 : 0);
        h.run_passes(kR10, 1);   // the value the next R40 frame copies
    }
    // One R40 pass; the three outputs of the event are always equal.
    int32_t pass(int n = 201) {
        h.run_passes(kR40, 1);
        const int32_t a = h.boolean(ev(n, "B_ALARM"));
        EXPECT_EQ(h.boolean(ev(n, "LIGHT")), a);
        EXPECT_EQ(h.boolean(ev(n, "HORN")), a);
        return a;
    }
    // The first R40 pass (1, 2 ...) with the condition present in which the event is set.
    int pickup_pass(int n = 201, int limit = 10) {
        for (int p = 1; p <= limit; ++p)
            if (pass(n) == 1) return p;
        return 0;
    }
};

TEST_F(MasterEvents, PicksUpAfterTheDelayCountedInPassesAndADropRestartsTheCount) {
    struct Case {
        float dly;
        int pass;
    };
    // The timer is compared before it is advanced by 0.04 s, and accumulates in single precision:
    // five steps of 0.04 s stay just below 0.2 s.
    for (const Case c : {Case{0.0f, 1}, Case{0.08f, 3}, Case{0.1f, 4}, Case{0.2f, 7}}) {
        h.set_real(ev(201, "DLY_TIME"), c.dly);
        cond(false);
        reset();
        cond(true);
        EXPECT_EQ(pickup_pass(), c.pass) << c.dly;
    }
    h.set_real(ev(201, "DLY_TIME"), 0.08f);
    cond(false);
    reset();
    h.hold("CHASSIS.A_FAULT.B_NAME", 1);
    EXPECT_EQ(pass(), 0);
    EXPECT_EQ(pass(), 0);
    h.hold("CHASSIS.A_FAULT.B_NAME", 0);   // one pass without the condition
    EXPECT_EQ(pass(), 0);
    h.hold("CHASSIS.A_FAULT.B_NAME", 1);
    EXPECT_EQ(pickup_pass(), 3);
}

TEST_F(MasterEvents, OnlyAResetWithTheConditionGoneOrOverriddenClearsTheEvent) {
    cond(true);
    EXPECT_EQ(pickup_pass(), 1);
    h.hold("RESET.RESET.B_NAME", 1);   // condition present: stays through the reset pulse
    h.run_passes(kR80, 2);
    EXPECT_EQ(pass(), 1);
    h.hold("RESET.RESET.B_NAME", 0);
    h.run_passes(kR80, 2);
    EXPECT_EQ(pass(), 1);
    cond(false);   // condition gone: stays until a reset
    for (int p = 0; p < 5; ++p) EXPECT_EQ(pass(), 1);
    reset();
    EXPECT_EQ(pass(), 0);

    cond(true);
    EXPECT_EQ(pickup_pass(), 1);
    h.set_bool(ev(201, "OVRD"), true);   // the override alone clears nothing
    for (int p = 0; p < 5; ++p) EXPECT_EQ(pass(), 1);
    reset();   // condition present, overridden: cleared
    EXPECT_EQ(pass(), 0);
    for (int p = 0; p < 5; ++p) EXPECT_EQ(pass(), 0);   // nor picks up again while overridden
    h.set_bool(ev(201, "OVRD"), false);
    EXPECT_EQ(pickup_pass(), 1);
}

// Conditions of events 202 to 211 reach their own event and no other.
TEST_F(MasterEvents, EachConditionRaisesItsOwnEvent) {
    struct Case {
        int event;
        const char* cond;
    };
    const Case cases[] = {
        {202, "CHASSIS.B_FAULT.B_NAME"},       {203, "CHASSIS.C_FAULT.B_NAME"},
        {204, "CHASSIS.TEMP_ALM_A.B_NAME"},    {205, "CHASSIS.TEMP_ALM_B.B_NAME"},
        {206, "CHASSIS.TEMP_ALM_C.B_NAME"},    {207, "CHASSIS.PS_1_FLT.B_NAME"},
        {208, "CHASSIS.PS_2_FLT.B_NAME"},      {209, "CPU_VOTERR.TMR_CHAS.LATCH_AE"},
        {210, "A1_A03_AIO.KA_MOD3_FAULT.B_NAME"}, {211, "A1_A04_DIO.KA_MOD4_FAULT.B_NAME"},
    };
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 0);
    for (const Case& c : cases) h.hold(c.cond, 0);
    reset();
    for (const Case& c : cases) {
        h.hold(c.cond, 1);
        h.run_passes(kR40, 5);
        for (const Case& o : cases)
            EXPECT_EQ(h.boolean(ev(o.event, "B_ALARM")), o.event == c.event ? 1 : 0) << c.cond << " " << o.event;
        h.hold(c.cond, 0);
        reset();
    }
}

TEST_F(MasterEvents, ModuleEventsWaitForThePowerUpOverride) {
    h.hold("A1_A03_AIO.KA_MOD3_FAULT.B_NAME", 1);
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 1);
    reset();
    h.run_passes(kR40, 10);
    EXPECT_EQ(h.boolean(ev(210, "B_ALARM")), 0);
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 0);
    h.run_passes(kR10, 1);
    EXPECT_EQ(pickup_pass(210), 3);   // default delay 0.08 s
}

TEST_F(MasterEvents, Slot5FaultOfKernelANeverRaisedWithAUserModuleInSlot5) {
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 0);
    h.hold("A1_A05_AIO.F_A5_FAULT.B_NAME", 1);
    h.hold("SLOTS_A5_A6.A5_CUSTOM.B_NAME", 1);
    h.run_passes(kR160, 2);
    reset();
    for (int p = 0; p < 20; ++p) {
        EXPECT_EQ(pass(212), 0);
        EXPECT_EQ(h.boolean("SLOTS_A5_A6.KA5_UNIQ.B_SW"), 0);
    }
    h.hold("SLOTS_A5_A6.A5_CUSTOM.B_NAME", 0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("SLOTS_A5_A6.KA5_UNIQ.B_SW"), 1);
    EXPECT_EQ(h.boolean("SLOTS_A5_A6.KA_MOD5_FLT.B_NAME"), 1);
    h.run_passes(kR40, 3);   // default delay 0.08 s
    EXPECT_EQ(h.boolean(ev(212, "B_ALARM")), 1);

    // The unique fault is formed ahead of its event in the pass.
    h.hold("A1_A05_AIO.F_A5_FAULT.B_NAME", 0);
    h.run_passes(kR40, 1);
    reset();
    ASSERT_EQ(h.boolean(ev(212, "B_ALARM")), 0);
    h.set_real(ev(212, "DLY_TIME"), 0.0f);
    h.hold("A1_A05_AIO.F_A5_FAULT.B_NAME", 1);
    EXPECT_EQ(pass(212), 1);
}

// The power-up pulse: 201 R10 passes from the first R10 pass after the power-up delay has
// expired, once per rise of the delay; the alarm latch reset follows it only when enabled.
TEST(PowerUpPulse, OnePulsePerStartAndTheLatchResetOnlyWhenEnabled) {
    for (const bool enabled : {false, true}) {
        LogicHarness h;
        h.set_bool("ALM_MASTR.R_PWRUP.IN", enabled);
        EXPECT_EQ(h.integer("RESET.PWRUPTMP.R_TIME"), 2);   // armed
        int rise_tick = -1, first_pulse_tick = -1, r10_between = 0, pulse = 0, rst = 0;
        for (int t = 0; t < 14 * 200; ++t) {   // 14 s of 5 ms ticks
            h.tick();
            if (rise_tick < 0 && h.boolean("RESET.DLYPWRUPR.DELAY") == 1) rise_tick = t;
            if (h.released(kR10) == 0) continue;
            const int32_t on = h.boolean("RESET.PWRUPTMP.ONE_SHOT");
            if (on == 1 && first_pulse_tick < 0) first_pulse_tick = t;
            if (rise_tick >= 0 && first_pulse_tick < 0 && t > rise_tick) ++r10_between;
            pulse += on;
            rst += h.boolean("ALM_MASTR.PWRUP_RST.B_SW");
            EXPECT_EQ(h.boolean("RESET.PWR_UP.B_NAME"), on);
            EXPECT_EQ(h.boolean("ALM_MASTR.PWRUP_RST.B_SW"), enabled ? on : 0);
        }
        EXPECT_GT(rise_tick, 0);
        EXPECT_GE(first_pulse_tick, rise_tick);
        EXPECT_EQ(r10_between, 0) << "the pulse begins at the first R10 pass after the delay";
        EXPECT_EQ(pulse, 201) << enabled;
        EXPECT_EQ(rst, enabled ? 201 : 0);
        EXPECT_EQ(h.integer("RESET.PWRUPTMP.R_TIME"), 0);

        // A second pulse only after the trigger has been 0.
        h.hold("RESET.DLYPWRUPR.DELAY", 0);
        h.run_passes(kR10, 3);
        EXPECT_EQ(h.integer("RESET.PWRUPTMP.R_TIME"), 2);
        h.hold("RESET.DLYPWRUPR.DELAY", 1);
        pulse = 0;
        for (int p = 0; p < 400; ++p) {
            h.run_passes(kR10, 1);
            pulse += h.boolean("RESET.PWRUPTMP.ONE_SHOT");
        }
        EXPECT_EQ(pulse, 201);
    }
}

// The alarm latch inhibit: the first half second's power-up override or the setting.
TEST(PowerUpInhibit, PowerUpOverrideOrSetting) {
    LogicHarness h;
    const struct {
        int pu, in2, out;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    for (const auto& c : cases) {
        h.hold("SHUTDOWNS.PU_OVRD01.ONE_SHOT", c.pu);
        h.set_bool("ALM_MASTR.PWRUP1.IN_2", c.in2 != 0);
        h.run_passes(kR10, 1);
        EXPECT_EQ(h.boolean("ALM_MASTR.PWRUP1.OR"), c.out) << c.pu << c.in2;
    }
}

}  // namespace
