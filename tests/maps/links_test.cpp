// Modbus port settings and link alarms (R160), the coil commands MOD_BW.BW_CMD (R80 with an R160
// hold-off), the calibration permissives and the global reset pulse, run through the real
// program's sheets. Values other sheets produce (link errors, coils, latch entries) are held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R80 = 4;
constexpr int R160 = 5;

std::string n(const char* fmt, int k) {
    std::string s(fmt);
    s.replace(s.find('#'), 1, std::to_string(k));
    return s;
}

// Modbus in use with ports 1 .. 3 (and the placeholder of port 4) as given.
void use_ports(LogicHarness& h, bool modbus, int used_mask, int write_mask, bool pair12 = true) {
    h.set_bool("CNFG_COMMS.USE_MODBUS.IN", modbus);
    for (int k = 1; k <= 3; ++k) {
        h.set_bool(n("CNFG_COMMS.PORT#_USED.IN", k), (used_mask >> (k - 1)) & 1);
        h.set_bool(n("CNFG_COMMS.PORT#_WRT_ENBL.IN", k), (write_mask >> (k - 1)) & 1);
    }
    h.set_bool("CNFG_COMMS.PAIR_P1_P2.IN", pair12);
    h.hold("MOD.PORT4_USED.B_NAME", (used_mask >> 3) & 1);
}

void hold_link_errors(LogicHarness& h, int mask) {
    for (int k = 1; k <= 4; ++k) h.hold(n("MOD.MOD1.LNK_ERR_#", k), (mask >> (k - 1)) & 1);
}

TEST(ModbusPorts, UseAndWriteFlagsTable) {
    struct Case {
        bool modbus, pair;
        int used, write;
        int port_used[3], enbl_wrt[3], c2_or;
    } cases[] = {
        // Modbus off: no port in use, nothing may write.
        {false, true, 0b111, 0b111, {0, 0, 0}, {0, 1, 1}, 0},
        // Paired (the default): port 2 follows port 1's use and write permission.
        {true, true, 0b001, 0b001, {1, 1, 0}, {1, 1, 0}, 1},
        {true, true, 0b010, 0b010, {0, 0, 0}, {0, 0, 0}, 0},
        // Separate: each port its own settings.
        {true, false, 0b010, 0b011, {0, 1, 0}, {1, 1, 0}, 1},
        {true, false, 0b100, 0b100, {0, 0, 1}, {0, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        LogicHarness h;
        use_ports(h, c.modbus, c.used, c.write, c.pair);
        hold_link_errors(h, 0);
        h.run_passes(R160, 2);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(h.boolean(n("MOD.PORT#_USED.B_NAME", k)), c.port_used[k - 1]) << k;
            EXPECT_EQ(h.boolean(n("MOD.NO_PORT#.NOT", k)), 1 - c.port_used[k - 1]) << k;
        }
        // Write permission follows the setting whether or not the port is in use.
        const int wrt1 = c.write & 1, wrt2 = c.pair ? wrt1 : (c.write >> 1) & 1, wrt3 = (c.write >> 2) & 1;
        EXPECT_EQ(h.boolean("MOD.PORT1_ENBL_WRT.AND"), wrt1);
        EXPECT_EQ(h.boolean("MOD.PORT2_ENBL_WRT.AND"), wrt2);
        EXPECT_EQ(h.boolean("MOD.PORT3_ENBL_WRT.AND"), wrt3);
        EXPECT_EQ(h.boolean("MOD.C2_OR.OR"), c.c2_or);
        EXPECT_EQ(h.boolean("MOD.USE_MOD.B_NAME"), c.c2_or);
    }
}

TEST(ModbusPorts, PortAlarmFlags) {
    struct Case {
        int used, latch_entry, no_write, alm_used;
    } cases[] = {{1, 0, 0, 0}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    for (const Case& c : cases) {
        LogicHarness h;
        use_ports(h, true, c.used ? 0b001 : 0, c.used ? 0b001 : 0);
        hold_link_errors(h, 0);
        h.hold("ALM_MASTR.ALM_LAT.SEL_2", c.latch_entry);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.boolean("ALARMS.PORT1_NO_WRITE.NOT"), c.no_write) << c.used << c.latch_entry;
        EXPECT_EQ(h.boolean("ALARMS.LINK1_ALM_USED.OR"), c.alm_used) << c.used << c.latch_entry;
    }
}

// A link error stops the port's writes from the next pass and permits them again one pass
// after it clears.
TEST(ModbusPorts, WritesPermittedAgainOnePassAfterTheErrorClears) {
    LogicHarness h;
    use_ports(h, true, 0b001, 0b001);
    hold_link_errors(h, 0);
    h.run_passes(R160, 2);
    const int err[] = {0, 1, 1, 0, 0};
    const int wrt[] = {1, 1, 0, 0, 1};
    for (int p = 0; p < 5; ++p) {
        h.hold("MOD.MOD1.LNK_ERR_1", err[p]);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("MOD.PORT1_ENBL_WRT.AND"), wrt[p]) << p;
        EXPECT_EQ(h.boolean("ALARMS.PORT1_NO_WRITE.NOT"), 1 - wrt[p]) << p;
    }
}

TEST(ModbusLinkAlarms, AlarmFollowsErrorOrLastsOnePassWithCtrl) {
    const int err[] = {0, 1, 1, 1, 0, 1, 1};
    const int plain[] = {0, 1, 1, 1, 0, 1, 1};
    const int once[] = {0, 1, 0, 0, 0, 1, 0};
    for (int ctrl = 0; ctrl <= 1; ++ctrl) {
        LogicHarness h;
        use_ports(h, true, 0b001, 0b001);
        hold_link_errors(h, 0);
        h.set_bool("MOD_LNK_STAT.LINK1_ALM_SW.CTRL", ctrl);
        h.run_passes(R160, 2);
        for (int p = 0; p < 7; ++p) {
            h.hold("MOD.MOD1.LNK_ERR_1", err[p]);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.boolean("MOD_LNK_STAT.LINK1_ALM.B_NAME"), ctrl ? once[p] : plain[p]) << ctrl << " " << p;
        }
    }
}

TEST(ModbusLinkAlarms, AllLinksFailedOnlyWithFourUsedFailedPorts) {
    struct Case {
        bool modbus;
        int used, failed, all;
    } cases[] = {
        {true, 0b1111, 0b1111, 1},  {true, 0b0111, 0b1111, 0}, {true, 0b1111, 0b0111, 0},
        {false, 0b0111, 0b1111, 0},  // Modbus off: no alarm at all
    };
    for (const Case& c : cases) {
        LogicHarness h;
        use_ports(h, c.modbus, c.used, c.used, false);
        hold_link_errors(h, c.failed);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.boolean("MOD_LNK_STAT.ALL_LNK_FAIL.B_NAME"), c.all) << c.used << " " << c.failed;
        if (!c.modbus) {
            for (int k = 1; k <= 3; ++k) EXPECT_EQ(h.boolean(n("MOD_LNK_STAT.LINK#_ALM.B_NAME", k)), 0) << k;
        }
    }
}

// The Modbus shutdown command over 60 R160 passes: coil selection 1 from pass `sel1`, selection
// 2 from pass `sel2` (-1: never); returns the passes in which MOD1_SW was 1.
struct ShutdownRun {
    bool modbus = true, two_step = true, allowed = true;
    int sel1 = 5, sel2 = -1;
    std::vector<int> run() const {
        LogicHarness h;
        use_ports(h, modbus, 0b001, 0b001);
        hold_link_errors(h, 0);
        h.set_bool("MOD.USE_2STEP_SD.IN", two_step);
        h.set_bool("MOD.MOD1_SD.IN", allowed);
        h.hold("MOD_BW.BW_CMD.SEL_1", 0);
        h.hold("MOD_BW.BW_CMD.SEL_2", 0);
        std::vector<int> on;
        for (int p = 0; p < 60; ++p) {
            if (p == sel1) h.hold("MOD_BW.BW_CMD.SEL_1", 1);
            if (p == sel2) h.hold("MOD_BW.BW_CMD.SEL_2", 1);
            h.run_passes(R160, 1);
            if (h.boolean("MOD.MOD1_SW.B_SW")) on.push_back(p);
        }
        return on;
    }
};

TEST(ModbusShutdown, TwoStepNeedsTheSecondCoilWithinFiveSeconds) {
    // The 5-s pulse on selection 1 lasts 32 R160 passes.
    ShutdownRun arm;
    arm.sel2 = 100;
    ShutdownRun in_time = arm;
    in_time.sel2 = arm.sel1 + 12;   // about 2 s after the arming
    const std::vector<int> on = in_time.run();
    ASSERT_FALSE(on.empty());
    // From the second selection (plus the transfer) to the end of the pulse, without a gap.
    EXPECT_LE(on.front(), in_time.sel2 + 2);
    EXPECT_GE(on.front(), in_time.sel2);
    EXPECT_EQ(on.back() - on.front() + 1, static_cast<int>(on.size()));
    EXPECT_LE(on.back(), arm.sel1 + 33);
    EXPECT_GE(on.back(), arm.sel1 + 30);

    ShutdownRun late = arm;
    late.sel2 = arm.sel1 + 36;   // after the pulse
    EXPECT_TRUE(late.run().empty());
    ShutdownRun alone = arm;
    alone.sel1 = 100;
    alone.sel2 = 5;
    EXPECT_TRUE(alone.run().empty());
}

TEST(ModbusShutdown, OneStepAndTheBlockingSettings) {
    ShutdownRun one;
    one.two_step = false;
    const std::vector<int> on = one.run();
    ASSERT_FALSE(on.empty());
    EXPECT_EQ(on.back(), 59);   // selection 1 alone, for as long as it is held
    for (bool two_step : {false, true}) {
        ShutdownRun blocked;
        blocked.two_step = two_step;
        blocked.allowed = false;
        blocked.sel2 = 10;
        EXPECT_TRUE(blocked.run().empty()) << two_step;
        ShutdownRun off = blocked;
        off.allowed = true;
        off.modbus = false;
        EXPECT_TRUE(off.run().empty()) << two_step;
    }
}

// Coil commands: a port enabled for use, coils held at the map's outputs.
struct Coils {
    LogicHarness h;
    Coils() {
        for (int k = 1; k <= 143; ++k) h.hold(n("MOD.MOD1.BW_V_#", k), 0);
        h.hold("RMT_LOCAL.ANY_MOD_EN.OR", 0);
    }
    void coil(int k, int v) { h.hold(n("MOD.MOD1.BW_V_#", k), v); }
    int sel(int k) const { return h.boolean(n("MOD_BW.BW_CMD.SEL_#", k)); }
};

TEST(ModbusCoils, SelectionsNumberedInCoilOrderAfterTheHoldOff) {
    Coils c;
    c.h.hold("RMT_LOCAL.ANY_MOD_EN.OR", 1);
    c.coil(9, 1);
    c.coil(5, 1);
    // During the 1-s hold-off the coils are seen but not taken in.
    c.h.run_passes(R160, 3);
    EXPECT_EQ(c.sel(5), 0);
    EXPECT_EQ(c.h.boolean("MOD_BW.BW_CMD.LOGICAL_OR"), 1);
    c.h.run_passes(R160, 8);
    EXPECT_EQ(c.sel(5), 1);
    EXPECT_EQ(c.sel(9), 1);
    EXPECT_EQ(c.sel(6), 0);
    EXPECT_EQ(c.h.integer("MOD_BW.BW_CMD.ALM_NO_5"), 1);
    EXPECT_EQ(c.h.integer("MOD_BW.BW_CMD.ALM_NO_9"), 2);
    EXPECT_EQ(c.h.integer("MOD_BW.BW_CMD.FIRST_ALM"), 5);
    EXPECT_EQ(c.h.boolean("MOD_BW.BW_CMD.HORN"), 1);
    EXPECT_EQ(c.h.boolean("MOD_BW.BW_CMD.LATCH1"), 1);
    // Written 0: every output clears within one R160 frame and the next R80 pass.
    c.coil(5, 0);
    c.coil(9, 0);
    int ticks = 0;
    while (c.sel(5) == 1 && ticks < 200) {
        c.h.tick();
        ++ticks;
    }
    EXPECT_LE(ticks, 2 * 32 + 16);
    EXPECT_EQ(c.sel(9), 0);
    EXPECT_EQ(c.h.integer("MOD_BW.BW_CMD.ALM_NO_5"), 0);
    EXPECT_EQ(c.h.integer("MOD_BW.BW_CMD.FIRST_ALM"), 0);
    EXPECT_EQ(c.h.boolean("MOD_BW.BW_CMD.HORN"), 0);
    EXPECT_EQ(c.h.boolean("MOD_BW.BW_CMD.LOGICAL_OR"), 0);
}

TEST(ModbusCoils, FrozenWithTheEnableOffAndNoPort) {
    Coils c;
    c.h.hold("RMT_LOCAL.ANY_MOD_EN.OR", 1);
    c.coil(6, 1);
    c.h.run_passes(R160, 12);
    ASSERT_EQ(c.sel(6), 1);
    c.h.set_bool("MOD_BW.OR_ENABLE.IN_1", false);
    c.h.hold("RMT_LOCAL.ANY_MOD_EN.OR", 0);
    c.coil(6, 0);
    c.h.run_passes(R160, 10);
    EXPECT_EQ(c.sel(6), 1);
    c.h.hold("RMT_LOCAL.ANY_MOD_EN.OR", 1);
    c.h.run_passes(R160, 3);
    EXPECT_EQ(c.sel(6), 0);
    // With the stored enable at 1 a disabled port blocks the coils through the hold-off.
    c.h.set_bool("MOD_BW.OR_ENABLE.IN_1", true);
    c.h.hold("RMT_LOCAL.ANY_MOD_EN.OR", 0);
    c.coil(6, 1);
    c.h.run_passes(R160, 5);
    EXPECT_EQ(c.sel(6), 0);
    EXPECT_EQ(c.h.boolean("MOD_BW.BW_CMD.LOGICAL_OR"), 1);
}

// Calibration permissives: forcing from Modbus allowed in calibration mode after the request.
struct Cal {
    LogicHarness h;
    Cal() {
        h.hold("CALMODE.NOCALPERM.NOT", 0);
        h.hold("CALMODE.EXIT_INHIB.B_NAME", 0);   // its stored default 1 withdraws forcing
        h.hold("CALMODE.CALMODE.B_NAME", 1);
        h.hold("CALMODE.ENA_MODCAL.B_NAME", 0);
        h.hold("MOD_BW.BW_CMD.SEL_41", 0);
        h.hold("MOD_LNK_STAT.MOD1_ALL_LNK_FLD.AND", 0);
    }
    int after(const char* name, int v, int passes = 2) {
        h.hold(name, v);
        h.run_passes(R160, passes);
        return h.boolean("CALMODE.ENA_MODFRC.B_NAME");
    }
};

TEST(CalibrationPermissives, AllLinksFailedWithdrawsForcingUntilAskedAgain) {
    Cal c;
    EXPECT_EQ(c.after("CALMODE.ENA_MODCAL.B_NAME", 1), 1);
    EXPECT_EQ(c.after("CALMODE.ENA_MODCAL.B_NAME", 0), 1);   // latched
    EXPECT_EQ(c.after("MOD_LNK_STAT.MOD1_ALL_LNK_FLD.AND", 1), 0);
    EXPECT_EQ(c.after("MOD_LNK_STAT.MOD1_ALL_LNK_FLD.AND", 0), 0);
    EXPECT_EQ(c.after("CALMODE.ENA_MODCAL.B_NAME", 1), 1);
    // Coils 40 and 41 together: the reset wins.
    EXPECT_EQ(c.after("MOD_BW.BW_CMD.SEL_41", 1, 4), 0);
    // Out of calibration mode no forcing, whatever the latch.
    EXPECT_EQ(c.after("MOD_BW.BW_CMD.SEL_41", 0, 4), 1);
    EXPECT_EQ(c.after("CALMODE.CALMODE.B_NAME", 0), 0);
}

TEST(CalibrationPermissives, RemoteDroopResetAndStopPermissive) {
    struct Case {
        int used, flt, rstrem;
    } cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 0}, {1, 1, 1}};
    for (const Case& k : cases) {
        LogicHarness h;
        h.hold("AI_MUX.RMT_DROOP_USED.B_NAME", k.used);
        h.hold("AI_MUX.RMT_DROOP_FLT.B_NAME", k.flt);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.boolean("DROOP_CMD.OR_RSTREM.OR"), k.rstrem) << k.used << k.flt;
    }
    LogicHarness h;
    h.hold("CALMODE.CALPERM.B_NAME", 0);
    h.hold("ZZ_TEST.CAL_ON.B_NAME", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("CALMODE.STOP_APPL.OR"), 0);
    h.set_bool("CALMODE.USER_STOP.TRIGGER", true);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("CALMODE.STOP_APPL.OR"), 1);   // the 60-s user stop
    h.set_bool("CALMODE.USER_STOP.TRIGGER", false);
    h.run_passes(R160, 380);   // 60 s: 375 passes
    EXPECT_EQ(h.boolean("CALMODE.STOP_APPL.OR"), 0);
    h.hold("CALMODE.CALPERM.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("CALMODE.STOP_APPL.OR"), 1);
}

TEST(CascadeSettings, DeadbandTakenOnlyWhileCascadeUsed) {
    LogicHarness h;
    h.hold("IFACE_IN_CASC.USE_CASC.B_NAME", 1);
    h.hold("FORWARD_EN.ACTIVE.B_ACTION", 1);
    h.hold("FORWARD.DB_SEL.A_COMPARE", 1);
    h.set_real("CNFG_OPERATE.FF_CASC_DB.IN", 2.5f);
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real("CASC_CTRL.CASC_DB_CALC.MULTIPLY"), 2.5f);   // feed-forward: the larger
    h.hold("FORWARD.DB_SEL.A_COMPARE", 0);
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real("CASC_CTRL.CASC_DB_CALC.MULTIPLY"), 0.1f);
    h.hold("IFACE_IN_CASC.USE_CASC.B_NAME", 0);
    h.hold("FORWARD.DB_SEL.A_COMPARE", 1);
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real("CASC_CTRL.CASC_DB_CALC.MULTIPLY"), 0.1f);   // kept
}

// The global reset: R80 passes in which RESET.RESET is 1.
struct Reset {
    LogicHarness h;
    Reset() { h.hold("SHUTDOWNS.SD_ONESHOT.ONE_SHOT", 0); }
    std::vector<int> watch(int passes, const std::vector<std::pair<int, std::pair<const char*, int>>>& acts = {}) {
        std::vector<int> on;
        for (int p = 0; p < passes; ++p) {
            for (const auto& a : acts)
                if (a.first == p) h.hold(a.second.first, a.second.second);
            h.run_passes(R80, 1);
            if (h.boolean("RESET.RESET.B_NAME")) on.push_back(p);
        }
        return on;
    }
    void settle() { watch(40); }
};

std::vector<int> span(int from, int count) {
    std::vector<int> v;
    for (int k = 0; k < count; ++k) v.push_back(from + k);
    return v;
}

TEST(GlobalReset, OnePulseAtPowerUpFromTheThirdPass) {
    LogicHarness h;
    h.hold("SHUTDOWNS.SD_ONESHOT.ONE_SHOT", 0);
    std::vector<int> on;
    while (h.passes(R80) < 40) {
        h.run_passes(R80, 1);
        if (h.boolean("RESET.RESET.B_NAME")) on.push_back(h.passes(R80));
    }
    EXPECT_EQ(on, span(3, 13));
    EXPECT_EQ(h.boolean("RESET.PWR_UP_RST.ONE_SHOT"), 0);
    EXPECT_EQ(h.boolean("RESET.PWR_UP_N.NOT"), 1);
}

TEST(GlobalReset, HeldSourcesGiveOneOneSecondPulse) {
    struct Case {
        const char* name;
        int on;
    } sources[] = {{"RESET.RST_KEYPAD.IN_1", 13}, {"RESET.RST_OPC.IN_1", 13}, {"MOD_BW.BW_CMD.SEL_5", 13},
                   {"RESET.DEBUG_RST.TRIGGER", 13}};
    for (const Case& c : sources) {
        Reset r;
        r.settle();
        EXPECT_EQ(r.watch(60, {{2, {c.name, 1}}}), span(2, c.on)) << c.name;
    }
    // A failed link set blocks the Modbus reset; a stored reset input blocks the keypad's.
    Reset m;
    m.h.hold("MOD_LNK_STAT.ALL_LNK_FAIL.B_NAME", 1);
    m.settle();
    EXPECT_TRUE(m.watch(30, {{2, {"MOD_BW.BW_CMD.SEL_5", 1}}}).empty());
    Reset k;
    k.h.set_bool("RESET.RST_KEYPAD.RST_1", true);
    k.settle();
    EXPECT_TRUE(k.watch(30, {{2, {"RESET.RST_KEYPAD.IN_1", 1}}}).empty());
}

TEST(GlobalReset, SecondSourceDoesNotLengthenAndShutdownEndsThePulse) {
    Reset r;
    r.settle();
    EXPECT_EQ(r.watch(60, {{2, {"RESET.RST_KEYPAD.IN_1", 1}}, {8, {"RESET.RST_OPC.IN_1", 1}}}), span(2, 13));
    Reset s;
    s.settle();
    const std::vector<int> on =
        s.watch(60, {{2, {"RESET.RST_KEYPAD.IN_1", 1}}, {6, {"SHUTDOWNS.SD_ONESHOT.ONE_SHOT", 1}},
                     {7, {"SHUTDOWNS.SD_ONESHOT.ONE_SHOT", 0}}});
    ASSERT_FALSE(on.empty());
    EXPECT_EQ(on.front(), 2);
    EXPECT_LT(on.back(), 9);   // cut short, and not restarted while the keypad stays held
    EXPECT_EQ(on.back() - on.front() + 1, static_cast<int>(on.size()));
}

TEST(GlobalReset, ResetContactWithAndWithoutTheHoldOption) {
    struct Case {
        bool hold_option;
        int press_passes;   // R80 passes the contact is held
        bool reset;
    } cases[] = {{false, 3, true}, {true, 3, false}, {true, 30, true}};
    for (const Case& c : cases) {
        Reset r;
        r.h.hold("RMT_LOCAL.SEL_CONT.B_SW", 1);
        r.h.hold("BI_MUX.RESET_CONT.B_NAME", 0);
        r.h.set_bool("RESET.USE_R_AS_A.IN", c.hold_option);
        r.settle();
        const std::vector<int> on =
            r.watch(80, {{2, {"BI_MUX.RESET_CONT.B_NAME", 1}}, {2 + c.press_passes, {"BI_MUX.RESET_CONT.B_NAME", 0}}});
        EXPECT_EQ(!on.empty(), c.reset) << c.hold_option << " " << c.press_passes;
        if (c.reset) {
            EXPECT_EQ(static_cast<int>(on.size()), 13);
        }
        if (c.hold_option && c.reset) {
            EXPECT_GE(on.front(), 2 + 9);   // after the 1.5-s delay
        }
    }
}

}  // namespace
