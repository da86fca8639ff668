// I/O lock, power-up inhibit, configuration gate and sample pulse, control identity, LED
// flasher, tunable saving and the I/O lock command, on the real program's sheets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "appgen/tmr_section.h"
#include "runtime/platform/app_event.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// Each test builds a LogicHarness, which already runs the sheets' first passes, then forces
// signals by name, runs a chosen number of passes of one rate group and compares the named
// outputs. The constants are the group numbers that run_passes takes. Timing is checked pass by
// pass, so the expected counts come from the timers' own step: 0.01 s for R10 and 0.16 s for R160.
// Besides block outputs, the tests read global program state directly: the event ring, the stored
// control identity and the arrays behind the one-pass delays.
constexpr int R10 = 1, R160 = 5;

// Passes a timer of step dt takes to reach `limit` by repeated single-precision addition.
int passes_to_reach(float limit, float dt) {
    // The sum is kept in float on purpose, because its rounding decides the pass count. A hundred
    // additions of 0.01f end just below 1, for instance, so a plain division could be one pass
    // off.
    float t = 0.0f;
    int n = 0;
    // The step must be positive and the limit an ordinary number, since a NaN limit would never
    // end the loop. A limit of 0 or less gives 0 passes.
    while (!(t >= limit)) {
        t += dt;
        ++n;
    }
    return n;
}

// Values of `name` over n passes of group g.
std::vector<int> trace(LogicHarness& h, int g, const std::string& name, int n) {
    // Each value is read after its pass, so the first entry belongs to the first new pass and not
    // to the state at the call.
    std::vector<int> v;
    for (int i = 0; i < n; ++i) {
        h.run_passes(g, 1);
        v.push_back(h.boolean(name));
    }
    return v;
}

// A harness past the power-up periods: the R10 inhibit shortened, the R160 gate's 13 passes run.
void past_power_up(LogicHarness& h) {
    // This has to be shortened: 14 passes of 0.16 s cover only about 2.24 s, while the inhibit's
    // default is 8 s, so it would still be on when the tests begin.
    h.set_real("SHUTDOWNS.PWR_UP_OVRD.DLY_TIME", 0.01f);
    // With a load of 0 the program reports network simulation, which can open the configuration
    // gate by itself. A load of 35 keeps that path out.
    h.hold("_MASTER._SYS_INFO.M_TOT_LOAD", 35);
    h.run_passes(R160, 14);
}

// Level-11 events queued since the last call.
std::vector<std::string> identity_events() {
    std::vector<std::string> out;
    // The ring is drained completely: events of other levels are dropped, not left queued. A call
    // whose result is ignored therefore serves to clear what happened before the step under test.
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
    // The limit of 1000 passes turns a lock state that never falls into a failed comparison
    // instead of an endless test.
    while (h.boolean("MASTER.IO_LOCK.B_NAME") == 1 && held < 1000) {
        h.run_passes(R10, 1);
        // Only passes that still end with the state at 1 are counted, so the state falls in pass
        // drop + 1 after the release.
        if (h.boolean("MASTER.IO_LOCK.B_NAME") == 1) ++held;
    }
    EXPECT_EQ(held, drop);
    EXPECT_EQ(h.boolean("MASTER.DLY_OFFDSP.DELAY"), 0);

    // Locked again during the drop-out: the drop-out starts again from 0 at the next release.
    h.hold("_MASTER._SYS_INFO.C_PWD", 1);
    h.run_passes(R10, 1);
    h.hold("_MASTER._SYS_INFO.C_PWD", 0);
    // These 100 passes are about 1 s, half the drop-out. If the second lock did not restart the
    // timer, the state would fall about 100 passes too early and the check after the next `drop`
    // passes would fail.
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
    // R_TIME reads 7 right after the start of an 8 s period and 0 at its end, as a count of whole
    // seconds left would.
    EXPECT_EQ(h.integer("SHUTDOWNS.PWR_UP_OVRD.R_TIME"), 7);
    EXPECT_EQ(h.boolean("A1_A03_AIO.BOOTDONE.NOT"), 0);
    // The count starts at 1 because the harness's start-up has already run one pass with the
    // one-shot on.
    int on = 1;
    while (on < 2000) {
        h.run_passes(R10, 1);
        if (h.boolean("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT") != 1) break;
        ++on;
    }
    EXPECT_EQ(on, passes_to_reach(8.0f, 0.01f));
    EXPECT_EQ(h.integer("SHUTDOWNS.PWR_UP_OVRD.R_TIME"), 0);
    // BOOTDONE is checked one R10 pass after the one-shot has fallen.
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("A1_A03_AIO.BOOTDONE.NOT"), 1);

    // The roughly 8 s already elapsed are less than the new 15 s, so a block that merely compared
    // the two would switch on again here.
    h.set_real("SHUTDOWNS.PWR_UP_OVRD.DLY_TIME", 15.0f);   // tuned after the period: no restart
    h.run_passes(R10, 50);
    EXPECT_EQ(h.boolean("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT"), 0);
}

TEST(IoLock, BootInhibitFollowsLockCommandLockAndPowerUp) {
    struct Case {
        int cmd, lock;
        int bootin;
    };
    // With the power-up period over, the inhibit is simply command OR lock, and BOOTDONE is its
    // inverse.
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
    // The start-up pass supplies the first entry, so entry i belongs to pass i + 1 and the loop
    // adds passes 2 to 16.
    std::vector<int> gate{h.boolean("MASTER.IO_LOCK_OR_PWR.B_NAME")};
    std::vector<int> sample{h.boolean("CALMODE.CFG_SAMPL_OK.B_NAME")};
    for (int i = 2; i <= 16; ++i) {
        h.run_passes(R160, 1);
        gate.push_back(h.boolean("MASTER.IO_LOCK_OR_PWR.B_NAME"));
        sample.push_back(h.boolean("CALMODE.CFG_SAMPL_OK.B_NAME"));
    }
    EXPECT_EQ(gate, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
    // The seven samples fall in passes 1, 3, up to 13, so the last pass with the gate open still
    // takes a sample.
    EXPECT_EQ(sample, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(h.boolean("MASTER.PWR_UP_RST_ONE_SHOT.ONE_SHOT"), 0);

    // During the I/O lock the pulse alternates every pass.
    h.hold("_MASTER._SYS_INFO.C_PWD", 1);
    h.run_passes(R160, 1);
    const std::vector<int> locked = trace(h, R160, "CALMODE.CFG_SAMPL_OK.B_NAME", 6);
    // Either phase is accepted, since only the alternation matters here and not which pass it
    // starts on.
    EXPECT_TRUE(locked == (std::vector<int>{1, 0, 1, 0, 1, 0}) || locked == (std::vector<int>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(h.boolean("MASTER.IO_LOCK_OR_PWR.B_NAME"), 1);
}

TEST(ConfigGate, NetworkSimulationOpensTheGateOnlyWhenAllowed) {
    struct Case {
        int load, allow;
        int netsim, gate;
    };
    // Simulation is reported for a load of exactly 0: the row with -1 shows that a negative load
    // does not count. The gate then needs the permission as well.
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
    // The text is planted before the harness exists because the constructor already runs the first
    // pass, which must leave it alone.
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
    // Clears the announcement of the default identity made during start-up, so that later calls
    // see only new events.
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
    // Filling the whole field leaves it without a terminator, so the closing zero found below must
    // come from the store itself.
    std::memset(ee_ControlID, 'x', sizeof ee_ControlID);
    identity_events();
    h.set_text("CHASSIS.APP_STRING.IN", id39.c_str());
    h.run_passes(R160, 2);
    EXPECT_EQ(identity_events(), std::vector<std::string>{id39});
    // The event carries all 39 characters, but the stored copy keeps 31 plus the terminator: the
    // 26 letters and the digits 0 to 4.
    EXPECT_EQ(std::string(ee_ControlID), id39.substr(0, 31));
    EXPECT_EQ(ee_ControlID[31], '\0');
}

TEST(DisplayLed, FlashesWhileAKernelIsDown) {
    LogicHarness h;
    h.hold("CHASSIS.KERN_DOWN.OR", 0);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("CHASSIS.OCUDSP_LED.B_SW"), 1);
    EXPECT_EQ(h.boolean("CHASSIS.TWOCPU_FLASH.B_NAME"), 0);
    EXPECT_EQ(h.real("START.PULS_TIME.A_NAME"), 1.5f);

    h.hold("CHASSIS.KERN_DOWN.OR", 1);
    // One full on and off cycle takes 21 passes, so 80 passes hold more than the four complete
    // runs required below.
    const std::vector<int> led = trace(h, R160, "CHASSIS.OCUDSP_LED.B_SW", 80);
    // Lengths of the runs after the first full off run.
    std::vector<int> runs;
    size_t i = 0;
    while (i < led.size() && led[i] == 1) ++i;   // up to the first off run
    while (i < led.size()) {
        size_t j = i;
        while (j < led.size() && led[j] == led[i]) ++j;
        // A run cut off by the end of the trace is left out, because its real length is unknown.
        if (j < led.size()) runs.push_back(static_cast<int>(j - i));
        i = j;
    }
    ASSERT_GE(runs.size(), 4u);
    // Entry 0 is the first off run and is not checked. Odd entries are on runs of 10 passes,
    // matching 1.5 s at 0.16 s a pass (9 give 1.44 s, 10 give 1.60 s), and even entries are off
    // runs of 11.
    for (size_t k = 1; k < runs.size(); ++k) EXPECT_EQ(runs[k], k % 2 == 1 ? 10 : 11) << "run " << k;

    h.hold("CHASSIS.KERN_DOWN.OR", 0);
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
        // The recording continues across calls, so a pulse that spans a change of minute is still
        // seen as one.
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
            // The first entry counts as a rise if it is 1, since the passes before it ran in
            // minute 59.
            if (save[k] == 1 && (k == 0 || save[k - 1] == 0)) ++rises;
        }
        EXPECT_EQ(rises, c.pulses);
        // Two pulses give 14 passes at 1, which shows that neither is cut short and that the NaN
        // minute starts no third one.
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
    // The reset blocks both save commands, but not the request made on leaving configuration.
    const Case cases[] = {{"MASTER.COMMANDS.OUT_1", 0, 1},       {"MASTER.COMMANDS.OUT_1", 1, 0},
                          {"MASTER.IH_SAVE_PB.IN_2", 0, 1},      {"MASTER.IH_SAVE_PB.IN_2", 1, 0},
                          {"MASTER.OS_ON_EXIT.ONE_SHOT", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.input << " reset " << c.rst);
        LogicHarness h;
        // Minute 30 keeps the hourly pulse out of the result.
        h.hold("CHASSIS.HMS.MIN", 30);
        h.set_bool("MASTER.IH_SAVE_PB.RST_1", c.rst != 0);
        h.run_passes(R160, 10);
        EXPECT_EQ(h.boolean("MASTER.EE_UPDATE.B_NAME"), 0);
        // IN_2 is an input that can simply be set, while the other two are block outputs and must
        // be held against the program's own writing.
        if (std::string(c.input) == "MASTER.IH_SAVE_PB.IN_2") h.set_bool(c.input, true);
        else h.hold(c.input, 1);
        const std::vector<int> held = trace(h, R160, "MASTER.EE_UPDATE.B_NAME", 7);
        EXPECT_EQ(held, std::vector<int>(7, c.saves));
        EXPECT_EQ(h.integer("MASTER.IH_SAVE_PB.ACT_OUT"), 1);   // qualifier N
    }
}

TEST(IoLockCommand, PickUpFromTheFourteenthPassAndDropOutAfterNegDtime) {
    // This gives 44 passes: 43 cover 6.88 s and 44 cover 7.04 s.
    const int drop = passes_to_reach(7.0f, 0.16f);
    // 13 passes just miss the pick-up, 14 give the command for a single pass before the release,
    // and 20 give it for seven. The missed request must not start the drop-out either.
    for (int len : {13, 14, 20}) {
        SCOPED_TRACE(::testing::Message() << "request of " << len << " passes");
        LogicHarness h;
        h.hold("MASTER.LOCK_IO.LATCH", 1);
        const std::vector<int> cmd = trace(h, R160, "MASTER.IOLOCK_CMD.B_NAME", len);
        for (int k = 0; k < len; ++k) EXPECT_EQ(cmd[k], k + 1 >= 14 ? 1 : 0) << "pass " << k + 1;
        h.hold("MASTER.LOCK_IO.LATCH", 0);
        // Two passes beyond the drop-out show that the command falls on time and stays off.
        const std::vector<int> after = trace(h, R160, "MASTER.IOLOCK_CMD.B_NAME", drop + 2);
        for (int k = 0; k < drop + 2; ++k)
            EXPECT_EQ(after[k], len >= 14 && k < drop ? 1 : 0) << "pass " << k + 1 << " after the request";
    }
}

// ---- one-pass delays of the R10 and R20 groups ----

namespace {

// One row describes one delay. The type letter picks both the slot array and the way the output is
// read, so type and slot belong together: slot 0 exists once for each type.
struct DelayCase {
    int group;
    char type;            // 'B', 'A', 'I'
    int slot;             // in _zblockb, _zblock or _zblocki
    const char* input;
    const char* output;
};

// Slots A 39 and B 42 have their own test below, because their inputs come from other groups
// through copies.
const DelayCase kDelays[] = {
    {R10, 'B', 0, "SHUTDOWNS.SD_REL_SW.B_SW", "DRVR_SCALE.SD_DVR_BRK.ZMINUS1_B"},
    {R10, 'B', 1, "SHUTDOWNS.TRIPSD_LAT.LATCH_AE", "SHUTDOWNS.SD_Z.ZMINUS1_B"},
    {R10, 'B', 3, "MPU_OVRD.SELFPWRED.B_SW", "MPU_OVRD.S_PWRACT_O.ZMINUS1_B"},
    {R10, 'B', 4, "IFACE_OUT_VLV.LP_RL_CNTRL.B_NAME", "RATIO_XFER.LP_RL_CNTRL_Z.ZMINUS1_B"},
    {R10, 'B', 8, "HP_DRIVER.HP_LSS.HI_LIM_I", "HP_DRIVER.HP_HI_LIM_Z.ZMINUS1_B"},
    {R10, 'B', 9, "RATIO_XFER.RATIO_XFER.P_LIM_2", "RATIO_XFER.RATIO_XFER_P_LIM_2_Z.ZMINUS1_B"},
    {R10, 'B', 10, "RATIO_ENBL.LOST_SPD_DLY.DELAY", "RATIO_ENBL.LOST_SPD_DLY_Z.ZMINUS1_B"},
    {R10, 'A', 0, "RATIO_LIM.RATIO_LIM2.P_FDBK", "RATIO_XFER.RATIO_LIM2_P_FDBK_Z.ZMINUS1"},
    {R10, 'A', 1, "RATIO_CALC.HP_MAX_S_LIM.CALCULATE", "RATIO_LIM.HP_MAX_S_LIM_Z.ZMINUS1"},
    {R10, 'B', 11, "RATIO_LIM.RATIO_LIM2.ALT_MODE_ACT", "RATIO_LIM.ALT_MODE_ACT_Z.ZMINUS1_B"},
    {R10, 'B', 12, "IFACE_OUT_RATIO.ON_RATIO.B_NAME", "EXT_DMD_RAMP.ON_RATIO_Z.ZMINUS1_B"},
    {R10, 'I', 0, "RATIO_LIM.MODE_I.I_SW", "RATIO_LIM.MODE_Z.ZMINUS1_I"},
    {R10, 'A', 2, "IFACE_IN_EXT.FEEDBACK.A_NAME", "EXT_CTRL.EXT_Z.ZMINUS1"},
    {R10, 'B', 13, "RATIO_LIM.NOT_MAP_LIMITD.NOT", "RATIO_LIM.NOT_MAP_LMT_Z.ZMINUS1_B"},
    {R10, 'B', 14, "RATIO_LIM.RATIO_LIM2.MODE_XFER_INH", "RATIO_LIM.MODE_XFER_INH_Z.ZMINUS1_B"},
    {R10, 'B', 15, "SPD_CTRL.XFER_OS_AND.AND", "SPD_CTRL.XFER_OS_AND_Z.ZMINUS1_B"},
    {R10, 'A', 3, "_ub192._C_FUNC.A_OUT_6", "OPTI_RATIO.ACT_P_Z.ZMINUS1"},
    {R10, 'B', 16, "_ub192._C_FUNC.B_OUT_3", "OPTI_RATIO.EN_P_Z.ZMINUS1_B"},
    {R10, 'A', 4, "_ub192._C_FUNC.A_OUT_7", "OPTI_RATIO.RESP_TM_P_Z.ZMINUS1"},
    {R10, 'A', 5, "_ub192._C_FUNC.A_OUT_8", "OPTI_RATIO.VAR1_P_Z.ZMINUS1"},
    {R10, 'A', 6, "IFACE_OUT_RATIO.P_FDBK.A_NAME", "IFACE_OUT_RATIO.P_FDBK_Z.ZMINUS1"},
    {R10, 'B', 17, "_ub192._C_FUNC.B_OUT_2", "OPTI_RATIO.EN_S_Z.ZMINUS1_B"},
    {R10, 'A', 7, "SPD_CTRL.SPD_DB.A_DEADBAND", "DROOP.Z_SPD.ZMINUS1"},
    {2, 'I', 1, "KA_A6_ACT.ACT_01.CAL_STATUS", "IACT1_CAL.STATUS_FB.ZMINUS1_I"},
    {2, 'B', 38, "IACT1_SD.SD_SW_A.B_SW", "IACT1_SD.LQLOOPBRKA.ZMINUS1_B"},
    {2, 'B', 39, "IACT1_SD.SD_SW_B.B_SW", "IACT1_SD.LQLOOPBRKB.ZMINUS1_B"},
    {2, 'B', 40, "IACT2_SD.SD_SW_ACTA.B_SW", "IACT2_SD.BRKLOOP_A.ZMINUS1_B"},
    {2, 'B', 41, "IACT2_SD.SD_SW_ACTB.B_SW", "IACT2_SD.BRKLOOP_B.ZMINUS1_B"},
    {2, 'I', 2, "KA_A6_ACT.ACT_02.CAL_STATUS", "IACT2_CAL.STATUS_FB.ZMINUS1_I"},
    {2, 'B', 43, "KC_TAJ11.CAN_TAJ11.DRV_FLT", "KC_TAJ11.DRV_FLT.ZMINUS1_B"},
    {2, 'B', 44, "KC_TAJ11.CAN_TAJ11.DRV_OVRCT", "KC_TAJ11.DRV_OVRCT.ZMINUS1_B"},
    {2, 'B', 45, "KC_TAJ12.CAN_TAJ12.DRV_FLT", "KC_TAJ12.DRV_FLT.ZMINUS1_B"},
    {2, 'B', 46, "KC_TAJ12.CAN_TAJ12.DRV_OVRCT", "KC_TAJ12.DRV_OVRCT.ZMINUS1_B"},
};

// Going through double loses nothing: the test values 2.5, 5 and 1 are exact in every type used,
// so the comparisons can be exact.
double out_value(LogicHarness& h, const DelayCase& c) {
    return c.type == 'A' ? h.real(c.output) : c.type == 'I' ? h.integer(c.output) : h.boolean(c.output);
}
double slot_value(const DelayCase& c) {
    return c.type == 'A' ? _zblock[c.slot] : c.type == 'I' ? _zblocki[c.slot] : _zblockb[c.slot];
}

}  // namespace

TEST(UnitDelays, EachInputReachesItsOutputAtTheEndOfThePass) {
    LogicHarness h;
    for (const DelayCase& c : kDelays) {
        SCOPED_TRACE(c.output);
        const double v = c.type == 'A' ? 2.5 : c.type == 'I' ? 5 : 1;
        // Start from 0 whatever the input's producer gives at rest (a ramp at its 0 end, ...).
        h.hold(c.input, 0);
        // This pass brings both slot and output to 0, so the value seen later can only come from
        // the held input.
        h.run_passes(c.group, 1);
        h.hold(c.input, v);
        // Nothing of this pass's input is seen before the pass ends: every chunk reads the
        // previous pass's value.
        EXPECT_EQ(out_value(h, c), 0.0);
        h.run_passes(c.group, 1);
        EXPECT_EQ(slot_value(c), v);
        EXPECT_EQ(out_value(h, c), v);
        // Going back to 0 shows that the delay follows its input and does not latch it.
        h.hold(c.input, 0);
        h.run_passes(c.group, 1);
        EXPECT_EQ(slot_value(c), 0.0);
        EXPECT_EQ(out_value(h, c), 0.0);
        // Gives the signal back to the program before the next row, so that rows do not influence
        // each other.
        h.unhold(c.input);
    }
}

TEST(UnitDelays, SlowerAndFasterInputsThroughTheirCopies) {
    LogicHarness h;
    // The auxiliary feedback (R10) and the extraction fault (R40) are saved in R20 from their
    // copies; a NaN feedback gives 0 at the output while the slot keeps the NaN.
    h.hold("IFACE_IN_AUX.FEEDBACK.A_NAME", 3.25);
    h.hold("IFACE_IN_EXT.EXT_ADM_PV_FLT.B_NAME", 1);
    h.run_passes(3, 2);   // two R40 frames: both copies taken and saved
    EXPECT_EQ(h.real("AUX_CTRL.AUX_Z.ZMINUS1"), 3.25f);
    EXPECT_EQ(_zblock[39], 3.25f);
    EXPECT_EQ(h.boolean("EXT_CTRL.PV_FLT.ZMINUS1_B"), 1);
    EXPECT_EQ(_zblockb[42], 1);
    h.hold("IFACE_IN_AUX.FEEDBACK.A_NAME", NAN);
    h.run_passes(2, 2);
    EXPECT_EQ(h.real("AUX_CTRL.AUX_Z.ZMINUS1"), 0.0f);
    // NaN is unequal even to itself, so it needs isnan instead of an equality check.
    EXPECT_TRUE(std::isnan(_zblock[39]));
}
