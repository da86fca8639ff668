// I/O lock, power-up inhibit, configuration gate and sample pulse, control identity, LED
// flasher, tunable saving and the I/O lock command, on the real program's sheets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/tmr/app_event.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R160 = 5;

// Passes a timer of step dt takes to reach `limit` by repeated single-precision addition.
int passes_to_reach(float limit, float dt) {
    float t = 0.0f;
    int n = 0;
    while (!(t >= limit)) {
        t += dt;
        ++n;
    }
    return n;
}

// Values of `name` over n passes of group g.
std::vector<int> trace(LogicHarness& h, int g, const std::string& name, int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) {
        h.run_passes(g, 1);
        v.push_back(h.boolean(name));
    }
    return v;
}

// A harness past the power-up periods: the R10 inhibit shortened, the R160 gate's 13 passes run.
void past_power_up(LogicHarness& h) {
    h.set_real("SHUTDOWNS.PWR_UP_OVRD.DLY_TIME", 0.01f);
    h.hold("_MASTER._SYS_INFO.M_TOT_LOAD", 35);
    h.run_passes(R160, 14);
}

// Level-11 events queued since the last call.
std::vector<std::string> identity_events() {
    std::vector<std::string> out;
    for (; TailEvent != HeadEvent; TailEvent = (TailEvent + 1) % APP_EVENT_RING)
        if (EventSharedMem[TailEvent].level == 11) out.emplace_back(EventSharedMem[TailEvent].text);
    return out;
}

}  // namespace

TEST(IoLock, LockStateHeldTwoSecondsAfterRelease) {
    LogicHarness h;
    const int drop = passes_to_reach(2.0f, 0.01f);   // R10 passes of the drop-out
    h.hold("_MASTER._SYS_INFO.C_PWD", 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("MASTER.IO_LOCK.B_NAME"), 1);
    h.hold("_MASTER._SYS_INFO.C_PWD", 0);
    int held = 0;
    while (h.boolean("MASTER.IO_LOCK.B_NAME") == 1 && held < 1000) {
        h.run_passes(R10, 1);
        if (h.boolean("MASTER.IO_LOCK.B_NAME") == 1) ++held;
    }
    EXPECT_EQ(held, drop);
    EXPECT_EQ(h.boolean("MASTER.DLY_OFFDSP.DELAY"), 0);

    // Locked again during the drop-out: the drop-out starts again from 0 at the next release.
    h.hold("_MASTER._SYS_INFO.C_PWD", 1);
    h.run_passes(R10, 1);
    h.hold("_MASTER._SYS_INFO.C_PWD", 0);
    h.run_passes(R10, 100);
    h.hold("_MASTER._SYS_INFO.C_PWD", 1);
    h.run_passes(R10, 1);
    h.hold("_MASTER._SYS_INFO.C_PWD", 0);
    h.run_passes(R10, drop);
    EXPECT_EQ(h.boolean("MASTER.IO_LOCK.B_NAME"), 1);
    EXPECT_EQ(h.integer("MASTER.DLY_OFFDSP.R_TIME"), 0);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("MASTER.IO_LOCK.B_NAME"), 0);
}

TEST(IoLock, PowerUpInhibitRunsOnceFromStart) {
    LogicHarness h;
    EXPECT_EQ(h.real("SHUTDOWNS.PWR_UP_OVRD.DLY_TIME"), 8.0f);
    EXPECT_EQ(h.boolean("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT"), 1);   // from the first pass
    EXPECT_EQ(h.integer("SHUTDOWNS.PWR_UP_OVRD.R_TIME"), 7);
    EXPECT_EQ(h.boolean("A1_A03_AIO.BOOTDONE.NOT"), 0);
    int on = 1;
    while (on < 2000) {
        h.run_passes(R10, 1);
        if (h.boolean("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT") != 1) break;
        ++on;
    }
    EXPECT_EQ(on, passes_to_reach(8.0f, 0.01f));
    EXPECT_EQ(h.integer("SHUTDOWNS.PWR_UP_OVRD.R_TIME"), 0);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("A1_A03_AIO.BOOTDONE.NOT"), 1);

    h.set_real("SHUTDOWNS.PWR_UP_OVRD.DLY_TIME", 15.0f);   // tuned after the period: no restart
    h.run_passes(R10, 50);
    EXPECT_EQ(h.boolean("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT"), 0);
}

TEST(IoLock, BootInhibitFollowsLockCommandLockAndPowerUp) {
    struct Case {
        int cmd, lock;
        int bootin;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cmd " << c.cmd << " lock " << c.lock);
        LogicHarness h;
        past_power_up(h);
        h.hold("MASTER.IOLOCK_CMD.B_NAME", c.cmd);
        h.hold("_MASTER._SYS_INFO.C_PWD", c.lock);
        h.run_passes(R160, 1);   // the command reaches R10 through the transfer at R160's release
        h.run_passes(R10, 1);
        EXPECT_EQ(h.boolean("MASTER.IO_LOCK.B_NAME"), c.lock);
        EXPECT_EQ(h.boolean("A1_A03_AIO.BOOTIN.OR"), c.bootin);
        EXPECT_EQ(h.boolean("A1_A03_AIO.BOOTDONE.NOT"), 1 - c.bootin);
    }
}

TEST(ConfigGate, OpenForThirteenPassesWithSamplesInOddPasses) {
    LogicHarness h;   // its start-up release is the first R160 pass
    h.hold("_MASTER._SYS_INFO.M_TOT_LOAD", 35);
    std::vector<int> gate{h.boolean("MASTER.IO_LOCK_OR_PWR.B_NAME")};
    std::vector<int> sample{h.boolean("CALMODE.CFG_SAMPL_OK.B_NAME")};
    for (int i = 2; i <= 16; ++i) {
        h.run_passes(R160, 1);
        gate.push_back(h.boolean("MASTER.IO_LOCK_OR_PWR.B_NAME"));
        sample.push_back(h.boolean("CALMODE.CFG_SAMPL_OK.B_NAME"));
    }
    EXPECT_EQ(gate, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(sample, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(h.boolean("MASTER.PWR_UP_RST_ONE_SHOT.ONE_SHOT"), 0);

    // During the I/O lock the pulse alternates every pass.
    h.hold("_MASTER._SYS_INFO.C_PWD", 1);
    h.run_passes(R160, 1);
    const std::vector<int> locked = trace(h, R160, "CALMODE.CFG_SAMPL_OK.B_NAME", 6);
    EXPECT_TRUE(locked == (std::vector<int>{1, 0, 1, 0, 1, 0}) || locked == (std::vector<int>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(h.boolean("MASTER.IO_LOCK_OR_PWR.B_NAME"), 1);
}

TEST(ConfigGate, NetworkSimulationOpensTheGateOnlyWhenAllowed) {
    struct Case {
        int load, allow;
        int netsim, gate;
    };
    const Case cases[] = {{0, 0, 1, 0}, {0, 1, 1, 1}, {35, 1, 0, 0}, {35, 0, 0, 0}, {-1, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "load " << c.load << " allow " << c.allow);
        LogicHarness h;
        past_power_up(h);
        h.hold("_MASTER._SYS_INFO.M_TOT_LOAD", c.load);
        h.set_bool("MASTER.ENBL_CNFG.IN_2", c.allow != 0);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("MASTER.NETSIM_MODE.B_NAME"), c.netsim);
        EXPECT_EQ(h.boolean("MASTER.ENBL_CNFG.AND"), c.gate);
        EXPECT_EQ(h.boolean("MASTER.IO_LOCK_OR_PWR.B_NAME"), c.gate);
    }
}

TEST(ControlIdentity, StoredFromTheSecondPassAndNeverEmpty) {
    std::strcpy(ee_ControlID, "KEEP");
    LogicHarness h;
    EXPECT_STREQ(ee_ControlID, "KEEP");   // the first pass sees the empty copy: nothing stored
    h.run_passes(R160, 1);
    EXPECT_STREQ(ee_ControlID, "6341KV_U1");
    EXPECT_EQ(h.text("CHASSIS.APP_STRING.S_NAME"), "6341KV_U1");
}

TEST(ControlIdentity, NewTextAnnouncedOnceInTheSecondPass) {
    LogicHarness h;
    h.run_passes(R160, 3);
    identity_events();
    h.set_text("CHASSIS.APP_STRING.IN", "TURBINE 7");
    h.run_passes(R160, 1);   // copies the text
    EXPECT_TRUE(identity_events().empty());
    h.run_passes(R160, 1);   // sees the change
    EXPECT_EQ(identity_events(), std::vector<std::string>{"TURBINE 7"});
    EXPECT_STREQ(ee_ControlID, "TURBINE 7");
    h.run_passes(R160, 5);
    EXPECT_TRUE(identity_events().empty());

    // A CPU lost: the same text announced again, once.
    h.cpusgood = 6;
    h.run_passes(R160, 3);
    EXPECT_EQ(identity_events(), std::vector<std::string>{"TURBINE 7"});
}

TEST(ControlIdentity, LongTextCutToTheStoredField) {
    LogicHarness h;
    const std::string id39 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abc";
    ASSERT_EQ(id39.size(), 39u);
    h.run_passes(R160, 3);
    std::memset(ee_ControlID, 'x', sizeof ee_ControlID);
    identity_events();
    h.set_text("CHASSIS.APP_STRING.IN", id39.c_str());
    h.run_passes(R160, 2);
    EXPECT_EQ(identity_events(), std::vector<std::string>{id39});
    EXPECT_EQ(std::string(ee_ControlID), id39.substr(0, 31));
    EXPECT_EQ(ee_ControlID[31], '\0');
}

TEST(DisplayLed, FlashesWhileAKernelIsDown) {
    LogicHarness h;
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("CHASSIS.OCUDSP_LED.B_SW"), 1);
    EXPECT_EQ(h.boolean("CHASSIS.TWOCPU_FLASH.B_NAME"), 0);
    EXPECT_EQ(h.real("START.PULS_TIME.A_NAME"), 1.5f);

    h.hold("CHASSIS.KERN_DOWN.OR", 1);
    const std::vector<int> led = trace(h, R160, "CHASSIS.OCUDSP_LED.B_SW", 80);
    // Lengths of the runs after the first full off run.
    std::vector<int> runs;
    size_t i = 0;
    while (i < led.size() && led[i] == 1) ++i;   // up to the first off run
    while (i < led.size()) {
        size_t j = i;
        while (j < led.size() && led[j] == led[i]) ++j;
        if (j < led.size()) runs.push_back(static_cast<int>(j - i));
        i = j;
    }
    ASSERT_GE(runs.size(), 4u);
    for (size_t k = 1; k < runs.size(); ++k) EXPECT_EQ(runs[k], k % 2 == 1 ? 10 : 11) << "run " << k;

    h.unhold("CHASSIS.KERN_DOWN.OR");
    h.set_bool("CHASSIS.KERN_DOWN.OR", false);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("CHASSIS.OCUDSP_LED.B_SW"), 1);
}

TEST(TunableSaving, HourlyPulseOncePerMinuteZero) {
    struct Case {
        int each_hour;
        int pulses;
    };
    for (const Case c : {Case{1, 2}, Case{0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "hourly " << c.each_hour);
        LogicHarness h;
        h.set_bool("MASTER.EACH_HOUR.IN_2", c.each_hour != 0);
        h.hold("CHASSIS.HMS.MIN", 59);   // past the pulse of a start in minute 0
        h.run_passes(R160, 10);
        std::vector<int> save;
        auto run = [&](float minute, int n) {
            h.hold("CHASSIS.HMS.MIN", minute);
            for (int k = 0; k < n; ++k) {
                h.run_passes(R160, 1);
                save.push_back(h.boolean("MASTER.EE_UPDATE.B_NAME"));
            }
        };
        run(0.0f, 30);   // the whole minute 0 (shortened): one pulse of seven passes
        run(1.0f, 2);    // a clock jump out of minute 0 and back: a new pulse
        run(0.0f, 10);
        run(NAN, 3);
        int rises = 0, ones = 0;
        for (size_t k = 0; k < save.size(); ++k) {
            ones += save[k];
            if (save[k] == 1 && (k == 0 || save[k - 1] == 0)) ++rises;
        }
        EXPECT_EQ(rises, c.pulses);
        EXPECT_EQ(ones, 7 * c.pulses);
        if (c.pulses) {
            EXPECT_EQ(save[0], 1);   // at the first pass of minute 0
        }
        EXPECT_EQ(h.boolean("MASTER.SAV_0.A_EQUAL"), 0);
        EXPECT_EQ(h.boolean("MASTER.SAV_0.A_COMPARE"), 1);   // held through the NaN minute
    }
}

TEST(TunableSaving, CommandAndLeavingConfigurationRequestASave) {
    struct Case {
        const char* input;
        int rst;
        int saves;
    };
    const Case cases[] = {{"MASTER.COMMANDS.OUT_1", 0, 1},       {"MASTER.COMMANDS.OUT_1", 1, 0},
                          {"MASTER.IH_SAVE_PB.IN_2", 0, 1},      {"MASTER.IH_SAVE_PB.IN_2", 1, 0},
                          {"MASTER.OS_ON_EXIT.ONE_SHOT", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.input << " reset " << c.rst);
        LogicHarness h;
        h.hold("CHASSIS.HMS.MIN", 30);
        h.set_bool("MASTER.IH_SAVE_PB.RST_1", c.rst != 0);
        h.run_passes(R160, 10);
        EXPECT_EQ(h.boolean("MASTER.EE_UPDATE.B_NAME"), 0);
        if (std::string(c.input) == "MASTER.IH_SAVE_PB.IN_2") h.set_bool(c.input, true);
        else h.hold(c.input, 1);
        const std::vector<int> held = trace(h, R160, "MASTER.EE_UPDATE.B_NAME", 7);
        EXPECT_EQ(held, std::vector<int>(7, c.saves));
        EXPECT_EQ(h.integer("MASTER.IH_SAVE_PB.ACT_OUT"), 1);   // qualifier N
    }
}

TEST(IoLockCommand, PickUpFromTheFourteenthPassAndDropOutAfterNegDtime) {
    const int drop = passes_to_reach(7.0f, 0.16f);
    for (int len : {13, 14, 20}) {
        SCOPED_TRACE(::testing::Message() << "request of " << len << " passes");
        LogicHarness h;
        h.hold("MASTER.LOCK_IO.LATCH", 1);
        const std::vector<int> cmd = trace(h, R160, "MASTER.IOLOCK_CMD.B_NAME", len);
        for (int k = 0; k < len; ++k) EXPECT_EQ(cmd[k], k + 1 >= 14 ? 1 : 0) << "pass " << k + 1;
        h.hold("MASTER.LOCK_IO.LATCH", 0);
        const std::vector<int> after = trace(h, R160, "MASTER.IOLOCK_CMD.B_NAME", drop + 2);
        for (int k = 0; k < drop + 2; ++k)
            EXPECT_EQ(after[k], len >= 14 && k < drop ? 1 : 0) << "pass " << k + 1 << " after the request";
    }
}
