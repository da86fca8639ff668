// Positioner status-contact faults, the positioners' function blocks (demand selection, forcing
// and the forced-setpoint commands) and the manual HP valve ramp commands, run through the real
// application's sheets. Values other sheets produce are held; operator writes go through the
// tuning-event hook as the TMR message executor applies them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/appif/appdata_tables.h"
#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R20 = 2, R80 = 4, R160 = 5;

// "_ubN." of a positioner's function block, found by its parent's name.
std::string ub_of(const std::string& parent) {
    const std::string p = user_block_prefix(parent);
    if (p.empty()) ADD_FAILURE() << parent << " is no user block";
    return p.empty() ? "?" : p;
}

struct Positioner {
    const char* parent;
    const char* funct;      // configured function number
    const char* sim_mode;   // demand sent
};
const Positioner kZem[2] = {
    {"KC_QM2.ZEM_DEVICE_1", "CNFG_QM2.ZEM1_FUNCT_INT.I_NAME", "KC_QM2.SIM_MODE1.A_SW"},
    {"KC_QM2.ZEM_DEVICE_2", "CNFG_QM2.ZEM2_FUNCT_INT.I_NAME", "KC_QM2.SIM_MODE2.A_SW"},
};

// One positioner in the program, configuration allowed, the valve demands and driver
// shutdowns held at distinct values.
struct Zem {
    LogicHarness h;
    Positioner p;
    std::string u;
    explicit Zem(const Positioner& pos = kZem[0]) : p(pos), u(ub_of(pos.parent)) {
        h.hold("CNFG_TAJ.ALLOW_CNFG.OR", 1);
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
        h.hold("CALMODE.NOTCALMODE.B_NAME", 1);
        h.hold("SPEED_SIM.SIM_MODE_ACTS.B_NAME", 0);
        h.hold("IFACE_OUT_VLV.HP_DMD.A_NAME", 21.0f);
        h.hold("IFACE_OUT_VLV.HP2_DMD.A_NAME", 32.0f);
        h.hold("IFACE_OUT_VLV.LP_DMD.A_NAME", 43.0f);
        h.hold("IFACE_OUT_VLV.LP2_DMD.A_NAME", 54.0f);
        shutdowns(0, 0, 0);
    }
    void shutdowns(int hp, int hp2, int lp) {
        h.hold("DRVR_SCALE.SDDRV_HP.B_NAME", hp);
        h.hold("DRVR_SCALE.N_SD_DRVB.AND", hp2);
        h.hold("DRVR_SCALE.SDDRV_LP.B_NAME", lp);
    }
    // A configured function number, taken at a rising sample pulse.
    void sample(int f) {
        h.hold(p.funct, f);
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
        h.run_passes(R160, 1);
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 1);
        h.run_passes(R160, 2);
    }
    float r(const std::string& n) { return h.real(u + n); }
    int b(const std::string& n) { return h.boolean(u + n); }
    // An operator write: the store, then the hook.
    void write(const std::string& n, int v) {
        h.set_bool(u + n, v != 0);
        special_case_tune(h.address(u + n), 0);
    }
};

TEST(PositionerFunction, SelectsDemandAndShutdown) {
    struct Case {
        int configured, sampled;
        float demand;
        int sd_hp, sd_hp2, sd_lp;   // the shutdown the function follows is the one set
        int sd;
    } cases[] = {
        {1, 1, 0.0f, 0, 0, 0, 1},  {2, 2, 21.0f, 1, 0, 0, 1}, {2, 2, 21.0f, 0, 1, 1, 0},
        {3, 3, 32.0f, 0, 1, 0, 1}, {3, 3, 32.0f, 1, 0, 1, 0}, {4, 4, 43.0f, 0, 0, 1, 1},
        {4, 4, 43.0f, 1, 1, 0, 0}, {5, 5, 54.0f, 0, 0, 1, 1}, {5, 5, 54.0f, 1, 1, 0, 0},
        {7, 5, 54.0f, 0, 0, 1, 1}, {0, 1, 0.0f, 0, 0, 0, 1},
    };
    for (const Positioner& pos : kZem) {
        Zem z(pos);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pos.parent) + " function " + std::to_string(c.configured) + " sd " +
                         std::to_string(c.sd_hp) + std::to_string(c.sd_hp2) + std::to_string(c.sd_lp));
            z.shutdowns(c.sd_hp, c.sd_hp2, c.sd_lp);
            z.sample(c.configured);
            EXPECT_EQ(z.h.integer(z.u + "ACT_FUNCTION.SAMP_ITUNE"), c.sampled);
            EXPECT_EQ(z.h.integer(z.u + "FUNCT_INT.I_NAME"), c.sampled);
            EXPECT_EQ(z.r("DEMAND.A_NAME"), c.demand);
            EXPECT_EQ(z.h.real(pos.sim_mode), c.demand);
            EXPECT_EQ(z.b("SD.B_NAME"), c.sd);
            EXPECT_EQ(z.b("FRC_ENBL.LATCH_R"), 0);
        }
        // Outside the configuration window a new number is not taken; simulation sends 0.
        z.h.hold("CNFG_TAJ.ALLOW_CNFG.OR", 0);
        z.sample(2);
        EXPECT_EQ(z.h.integer(z.u + "ACT_FUNCTION.SAMP_ITUNE"), 1);
        z.h.hold("CNFG_TAJ.ALLOW_CNFG.OR", 1);
        z.sample(4);
        z.h.hold("SPEED_SIM.SIM_MODE_ACTS.B_NAME", 1);
        z.h.run_passes(R80, 2);
        EXPECT_EQ(z.r("DEMAND.A_NAME"), 43.0f);
        EXPECT_EQ(z.h.real(pos.sim_mode), 0.0f);
    }
}

TEST(PositionerFunction, TextsAndTag) {
    Zem z(kZem[1]);
    z.h.run_passes(R160, 2);
    EXPECT_EQ(z.h.text(z.u + "FUNCT_STRG.S_NAME"), "Not Used");
    EXPECT_EQ(z.h.text(z.u + "ACT_TAG.S_NAME"), "ZEM 2");
    z.sample(3);
    EXPECT_EQ(z.h.text(z.u + "ACT_FUNC_SEL_STRG.I_TO_STR"), "HP2 Demand (Split Valve)");
    EXPECT_EQ(z.h.text(z.u + "FUNCT_STRG.S_NAME"), "HP2 Demand (Split Valve)");
    EXPECT_EQ(Zem(kZem[0]).h.text(ub_of(kZem[0].parent) + "ACT_TAG.IN"), "ZEM 1");
}

// Forcing: only in calibration mode; when it ends the output returns to the demand by
// 20 % per 20 ms pass (1000 %/s).
TEST(PositionerForce, ForcedInCalibrationReturnsAt20PerPass) {
    Zem z;
    z.sample(2);                      // HP demand, 21 %
    z.h.set_bool(z.u + "FORCE_EN.IN", true);
    z.h.hold(z.u + "FORCE_SETPT.RAMP", 95.0f);
    z.h.run_passes(R160, 2);
    EXPECT_EQ(z.b("FRC_ENBL.LATCH_R"), 0);   // not in calibration mode: no force
    EXPECT_EQ(z.r("DEMAND.A_NAME"), 21.0f);
    EXPECT_EQ(z.b("NO_FORCE.NOT"), 1);

    z.h.hold("CALMODE.NOTCALMODE.B_NAME", 0);
    z.h.run_passes(R160, 2);
    EXPECT_EQ(z.b("FRC_ENBL.LATCH_R"), 1);
    EXPECT_EQ(z.b("ACT_FORCE.FRC"), 1);
    EXPECT_EQ(z.r("DEMAND.A_NAME"), 95.0f);
    EXPECT_EQ(z.b("FORCE_ACTIVE.B_NAME"), 1);
    EXPECT_EQ(z.b("NO_FORCE.NOT"), 0);
    EXPECT_EQ(z.r("FORCE_SP.A_NAME"), 95.0f);

    z.h.hold("CALMODE.NOTCALMODE.B_NAME", 1);
    std::vector<float> seen;
    for (int k = 0; k < 40 && seen.size() < 5; ++k) {
        z.h.run_passes(R20, 1);
        const float d = z.r("DEMAND.A_NAME");
        if (d != 95.0f && (seen.empty() || d != seen.back() || d == 21.0f)) seen.push_back(d);
    }
    EXPECT_EQ(seen, (std::vector<float>{75.0f, 55.0f, 35.0f, 21.0f, 21.0f}));
    EXPECT_EQ(z.b("ACT_FORCE.FRC"), 0);
    EXPECT_EQ(z.b("FRC_ENBL.LATCH_R"), 0);
    // Forcing stays off after calibration mode returns, until it is requested again.
    z.h.set_bool(z.u + "FORCE_EN.IN", false);
    z.h.hold("CALMODE.NOTCALMODE.B_NAME", 0);
    z.h.run_passes(R160, 2);
    EXPECT_EQ(z.b("FRC_ENBL.LATCH_R"), 0);
    EXPECT_EQ(z.r("DEMAND.A_NAME"), 21.0f);
    // The disable ends a force in calibration mode too.
    z.h.set_bool(z.u + "FORCE_EN.IN", true);
    z.h.run_passes(R160, 1);
    EXPECT_EQ(z.b("FRC_ENBL.LATCH_R"), 1);
    z.h.set_bool(z.u + "FORCE_DIS.IN", true);
    z.h.run_passes(R20, 1);
    EXPECT_EQ(z.b("FRC_ENBL.LATCH_R"), 0);
}

// The command side in calibration mode with forcing requested: the forced setpoint follows the
// raise, lower and go-to commands.
struct Commands : Zem {
    float ramp() { return r("FORCE_SETPT.RAMP"); }
    void calibrate(bool forced) {
        h.hold("CALMODE.NOTCALMODE.B_NAME", 0);
        h.set_bool(u + "FORCE_EN.IN", forced);
        h.run_passes(R160, 2);
    }
};

TEST(PositionerCommands, RaiseAtTheForceRateStopsAtExactly100) {
    Commands c;
    c.h.set_real("KC_QM2.QM2_FORCE_RATE.TUNE", 5.0f);
    c.calibrate(true);
    ASSERT_EQ(c.b("NO_FORCE.NOT"), 0);
    EXPECT_EQ(c.ramp(), 0.0f);
    c.write("COMMANDS.IN_3", 1);
    while (c.ramp() == 0.0f) c.h.run_passes(R80, 1);
    const float first = c.ramp();
    c.h.run_passes(R80, 1);
    EXPECT_FLOAT_EQ(c.ramp() - first, 0.4f);
    EXPECT_EQ(c.b("FRC_RSE.B_ACTION"), 1);
    EXPECT_EQ(c.b("FORCE_SETPT.MOVING_UP"), 1);
    c.h.run_passes(R80, 260);
    EXPECT_EQ(c.ramp(), 100.0f);
    EXPECT_EQ(c.b("FORCE_SETPT.P_LIM_2"), 1);
    EXPECT_EQ(c.b("FRC_RSE.B_ACTION"), 0);   // reset by the limit flag come back from the fast side
    EXPECT_EQ(c.b("FORCE_SETPT.MOVING_UP"), 0);
    // Command 4 lowers to 0 at the same rate.
    c.write("COMMANDS.IN_3", 0);
    c.write("COMMANDS.IN_4", 1);
    c.h.run_passes(R80, 3);
    EXPECT_EQ(c.b("FRC_LWR.B_ACTION"), 1);
    EXPECT_EQ(c.b("LWR_RT_ENBL.AND"), 1);
    EXPECT_LT(c.ramp(), 100.0f);
    EXPECT_GT(c.ramp(), 98.0f);
}

TEST(PositionerCommands, UnforcedTargetsAreReachedInOnePass) {
    Commands c;
    c.calibrate(false);
    ASSERT_EQ(c.b("NO_FORCE.NOT"), 1);
    c.write("COMMANDS.IN_3", 1);
    int passes = 0;
    while (c.ramp() == 0.0f && passes < 10) {
        c.h.run_passes(R80, 1);
        ++passes;
    }
    EXPECT_EQ(c.ramp(), 100.0f);
}

TEST(PositionerCommands, GoToCapturesTheClampedEntry) {
    Commands c;
    c.h.set_real("KC_QM2.QM2_FORCE_RATE.TUNE", 25.0f);   // 2 % per pass
    c.calibrate(true);
    c.h.set_real(c.u + "ENTR_SETPT.TUNE", 150.0f);
    c.h.run_passes(R80, 1);
    EXPECT_EQ(c.r("ENTR_SETPT.SAMP_TUNE"), 100.0f);   // start-up is complete: clamped
    EXPECT_EQ(c.b("ENTR_SETPT.LIMITED"), 1);
    c.write("COMMANDS.IN_5", 1);
    c.h.run_passes(R80, 8);
    EXPECT_EQ(c.r("ENTR_SETPT_A_SW.A_SW"), 100.0f);
    EXPECT_EQ(c.b("GOTO_CMD.B_ACTION"), 1);
    EXPECT_EQ(c.h.integer(c.u + "FORCE_SETPT.POS_SEL"), 3);
    c.h.set_real(c.u + "ENTR_SETPT.TUNE", 20.0f);   // a later entry does not move the target
    c.h.run_passes(R80, 60);
    EXPECT_EQ(c.r("ENTR_SETPT_A_SW.A_SW"), 100.0f);
    EXPECT_EQ(c.ramp(), 100.0f);
    EXPECT_EQ(c.b("GOTO_CMD.B_ACTION"), 0);   // ended at the target
}

TEST(PositionerCommands, RisingForceRequestClearsTheEntry) {
    Commands c;
    c.calibrate(false);
    c.h.set_real(c.u + "ENTR_SETPT.TUNE", 40.0f);
    c.h.run_passes(R80, 2);
    EXPECT_EQ(c.r("ENTR_SETPT.SAMP_TUNE"), 40.0f);
    c.h.set_bool(c.u + "FORCE_EN.IN", true);
    c.h.run_passes(R80, 2);
    EXPECT_EQ(c.r("ENTR_SETPT.SAMP_TUNE"), 0.0f);
    c.h.set_real(c.u + "ENTR_SETPT.TUNE", 40.0f);   // only the edge clears it
    c.h.run_passes(R80, 2);
    EXPECT_EQ(c.r("ENTR_SETPT.SAMP_TUNE"), 40.0f);
}

TEST(PositionerCommands, RaiseAndLowerTogetherMoveNothingLeavingCalibrationLowers) {
    Commands c;
    c.calibrate(false);
    c.h.set_real(c.u + "ENTR_SETPT.TUNE", 50.0f);
    c.write("COMMANDS.IN_5", 1);
    c.h.run_passes(R80, 4);
    ASSERT_EQ(c.ramp(), 50.0f);
    c.write("COMMANDS.IN_5", 0);
    c.h.set_real("KC_QM2.QM2_FORCE_RATE.TUNE", 5.0f);
    c.h.set_bool(c.u + "FORCE_EN.IN", true);
    c.h.run_passes(R160, 2);
    ASSERT_EQ(c.b("NO_FORCE.NOT"), 0);
    c.write("COMMANDS.IN_1", 1);
    c.write("COMMANDS.IN_2", 1);
    c.h.run_passes(R80, 10);
    EXPECT_EQ(c.ramp(), 50.0f);
    EXPECT_EQ(c.b("FRC_RSE.B_ACTION"), 0);
    EXPECT_EQ(c.b("FRC_LWR.B_ACTION"), 0);
    // A held raise moves while held and stops on release.
    c.write("COMMANDS.IN_2", 0);
    c.h.run_passes(R80, 5);
    EXPECT_GT(c.ramp(), 50.0f);
    c.write("COMMANDS.IN_1", 0);
    c.h.run_passes(R80, 2);
    const float held = c.ramp();
    c.h.run_passes(R80, 5);
    EXPECT_EQ(c.ramp(), held);
    // Leaving calibration mode lowers the forced setpoint to 0 and the lower is kept until then.
    c.h.hold("CALMODE.NOTCALMODE.B_NAME", 1);
    int pulse = 0, lowered = 0;
    for (int k = 0; k < 16; ++k) {
        c.h.run_passes(R80, 1);
        pulse += c.b("RST_FRC.ONE_SHOT");
        lowered += c.b("FRC_LWR.B_ACTION");
    }
    EXPECT_EQ(pulse, 7);   // 0.5 s of 80 ms passes
    EXPECT_GT(lowered, 0);
    EXPECT_EQ(c.ramp(), 0.0f);
    EXPECT_EQ(c.b("FORCE_SETPT.P_LIM_1"), 1);
    EXPECT_EQ(c.b("FRC_LWR.B_ACTION"), 0);
}

TEST(PositionerStatusContacts, ClosedIsHealthy) {
    LogicHarness h;
    for (int c1 : {0, 1})
        for (int c2 : {0, 1}) {
            h.hold("BI_MUX.ZEM1_DRVR_STAT.B_NAME", c1);
            h.hold("BI_MUX.ZEM2_DRVR_STAT.B_NAME", c2);
            h.run_passes(R20, 1);
            EXPECT_EQ(h.boolean("CNFG_QM2.ID1_FLT_DI.NOT"), 1 - c1);
            EXPECT_EQ(h.boolean("CNFG_QM2.ID2_FLT_DI.NOT"), 1 - c2);
        }
}

// One R160 pass with the requests of that pass.
struct Requests {
    int raise, lower, go_to;
};
void pass(LogicHarness& h, Requests q) {
    h.hold("IFACE_IN_HP_MAN.RSE_LWR.OUT_1", q.raise);
    h.hold("HP_MAN_RAMP.LWR_CMD.B_NAME", q.lower);
    h.hold("HP_MAN_RAMP.GOTO_OS.ONE_SHOT", q.go_to);
    h.run_passes(R160, 1);
}

TEST(HpManualRamp, RaiseLowerAndGoTo) {
    struct Step {
        const char* what;
        Requests q;
        int raise, lower, go_to;
    } steps[] = {
        {"idle", {0, 0, 0}, 0, 0, 0},
        {"raise", {1, 0, 0}, 1, 0, 0},
        {"raise and lower together: raise wins", {1, 1, 0}, 1, 0, 0},
        {"lower alone", {0, 1, 0}, 0, 1, 0},
        {"released", {0, 0, 0}, 0, 0, 0},
        {"go-to pulse clears both", {0, 0, 1}, 0, 0, 1},
        {"go-to stored", {0, 0, 0}, 0, 0, 1},
        {"a raise ends the go-to", {1, 0, 0}, 1, 0, 0},
        {"go-to again", {0, 0, 1}, 0, 0, 1},
    };
    LogicHarness h;
    h.hold("MAN_ENBL.DISABLED.NOT", 0);   // manual control enabled
    // An entered position the ramp needs a few seconds to reach at the default rate.
    h.hold("HP_MAN_RAMP.ENTR_SETPT_A_SW.A_SW", 1.0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        pass(h, s.q);
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.RAISE.B_ACTION"), s.raise);
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.LOWER.B_ACTION"), s.lower);
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.GOTO_CMD.B_ACTION"), s.go_to);
    }
    // The ramp reaches the entered position (its one-pass delay seen at the next R160 frame):
    // the go-to ends there.
    int passes = 0;
    while (h.boolean("HP_MAN_RAMP.GOTO_CMD.B_ACTION") == 1 && passes < 100) {
        pass(h, {0, 0, 0});
        ++passes;
    }
    EXPECT_GT(passes, 5);
    EXPECT_EQ(h.boolean("HP_MAN_RAMP.GOTO_CMD.B_ACTION"), 0);
    EXPECT_EQ(h.real("HP_MAN_RAMP.MAN_DMD.RAMP"), 1.0f);
}

TEST(HpManualRamp, DisabledManualControl) {
    LogicHarness h;
    h.hold("MAN_ENBL.DISABLED.NOT", 1);
    pass(h, {1, 0, 0});
    pass(h, {1, 0, 1});
    EXPECT_EQ(h.boolean("HP_MAN_RAMP.RAISE.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("HP_MAN_RAMP.LOWER.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("HP_MAN_RAMP.GOTO_CMD.B_ACTION"), 0);
}

TEST(HpManualRamp, StepAndRates) {
    for (int step : {0, 1}) {
        SCOPED_TRACE(step);
        LogicHarness h;
        h.hold("MAN_ENBL.DISABLED.NOT", 0);   // manual control enabled
        h.set_bool("HP_MAN_RAMP.STEP_VLV.CTRL", step);
        h.hold("HP_MAN_RAMP.ENTR_SETPT_A_SW.A_SW", 1.0);   // away from the ramp: the go-to stays
        pass(h, {0, 0, 0});
        EXPECT_EQ(h.real("IFACE_IN_HP_MAN.MAN_RATE.A_NAME"), 0.25f);
        EXPECT_EQ(h.real("HP_MAN_RAMP.SOFT_DIS_RATE.MULTIPLY"), 0.125f);
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.TRACK_OR.OR"), 0);
        pass(h, {0, 0, 1});
        pass(h, {0, 0, 0});
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.STEP_VLV.B_SW"), step);
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.TRACK_OR.OR"), step);
        pass(h, {0, 1, 0});   // a lower request ends the go-to and the step
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.TRACK_OR.OR"), 0);
    }
    LogicHarness h;
    h.set_real("IFACE_IN_HP_MAN.MAN_RATE.IN", 0.8f);
    h.hold("HP_MAN_RAMP.TRACK.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real("HP_MAN_RAMP.SOFT_DIS_RATE.MULTIPLY"), 0.4f);
    EXPECT_EQ(h.boolean("HP_MAN_RAMP.TRACK_OR.OR"), 1);
}

}  // namespace

namespace {

TEST(MapTexts, FirstFlagWinsElseMapOk) {
    struct Block {
        const char* text;
        const char* flags;   // map block whose flags B_OUT_2.. feed inputs 1..
        int inputs;
        std::vector<std::string> texts;
    } blocks[] = {
        {"MAP_CONV.ERR_EXTR", "MAP_CONV.K_EXTRACT.B_OUT_", 5,
         {"MAP: Error Load point C > Load Point A", "MAP: Error Load point C > Load point B",
          "MAP: Flow Point C > Flow Point A", "MAP: Flow Point C > Flow Point A", "MAP: slope (AC) > slope (BC)"}},
        {"MAP_CONV.ERR_EA", "MAP_CONV.K_EXT_ADM.B_OUT_", 6,
         {"MAP: Error Load point C > Load Point A", "MAP: Error Load point C > Load point B",
          "MAP: Flow Point C > Flow Point A", "MAP: Flow Point C > Flow Point A", "MAP: slope (AC) > slope (BC)",
          "MAP: Errror Admission flow >YA"}},
        {"ST_RATLIM.ERR_ADM", "MAP_CONV.K_ADM.B_OUT_", 5,
         {"MAP: Error Load point C < Load Point A", "MAP: Error Load point C< Load point B",
          "MAP: Flow Point C < Flow Point A", "MAP: Flow Point C < Flow Point A", "MAP: slope (AC) < slope (BC)"}},
    };
    for (const Block& blk : blocks) {
        SCOPED_TRACE(blk.text);
        LogicHarness h;
        auto flags = [&](int on_mask) {
            for (int k = 1; k <= blk.inputs; ++k)
                h.hold(std::string(blk.flags) + std::to_string(k + 1), (on_mask >> k) & 1);
            h.run_passes(R160, 1);
        };
        const std::string t = std::string(blk.text) + ".B_TO_STR", sel = std::string(blk.text) + ".MSG_SEL";
        flags(0);
        EXPECT_EQ(h.text(t), "Map OK");
        EXPECT_EQ(h.integer(sel), 0);
        for (int k = 1; k <= blk.inputs; ++k) {
            flags(1 << k | (k < blk.inputs ? 1 << blk.inputs : 0));   // a later flag too: the first wins
            EXPECT_EQ(h.text(t), blk.texts[k - 1]) << "input " << k;
            EXPECT_EQ(h.integer(sel), k);
        }
        EXPECT_EQ(h.text(blk.text + std::string(".B_TO_STR")).size() <= 39, true);
    }
    // The extraction text has no sixth input: the admission-flow flag of its map is not read.
    LogicHarness h;
    h.hold("MAP_CONV.K_EXT_ADM.B_OUT_7", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.text("MAP_CONV.ERR_EXTR.B_TO_STR"), "Map OK");
    EXPECT_EQ(h.text("MAP_CONV.ERR_EA.B_TO_STR"), "MAP: Errror Admission flow >YA");
}

struct MapS0 {
    LogicHarness h;
    MapS0() {
        h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 1);
        h.hold("IFACE_IN_RATIO.S_MAX.A_NAME", 200.0f);
        h.hold("MAP_CONV.K_EXTRACT.A_OUT_7", 10.0f);
        h.hold("MAP_CONV.K_ADM.A_OUT_7", -20.0f);
        h.hold("MAP_CONV.K_EXT_ADM.A_OUT_7", 30.0f);
        h.hold("MAP_CONV.K_EXT_ADM.A_OUT_10", 7.5f);
        h.hold("K_VALS.H_RAT_LIM_S.B_SW", 0);
        h.hold("IFACE_IN_RATIO.TURBINE_TYPE.I_NAME", 1);
        h.run_passes(R160, 2);
    }
    // The map's sample request: a rising edge.
    void sample() {
        h.hold("K_VALS.H_RAT_LIM_S.B_SW", 1);
        h.run_passes(R160, 1);
        h.hold("K_VALS.H_RAT_LIM_S.B_SW", 0);
        h.run_passes(R160, 1);
    }
    float s0() { return h.real("MAP_CONV.S0.SAMP_TUNE"); }
};

TEST(MapS0, SelectedByTurbineTypeSampledAndCut) {
    MapS0 m;
    struct Step {
        const char* what;
        int type;
        float mux, calc, s0, dnorm;
    } steps[] = {
        {"extraction", 1, 10.0f, 20.0f, 20.0f, 10.0f},
        {"admission", 2, -20.0f, -40.0f, -40.0f, -20.0f},
        {"type 7 holds the last S0", 7, -20.0f, -40.0f, -40.0f, -20.0f},
        {"type 0 holds it too", 0, -20.0f, -40.0f, -40.0f, -20.0f},
        {"extraction-admission", 3, 30.0f, 60.0f, 60.0f, 30.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        m.h.hold("IFACE_IN_RATIO.TURBINE_TYPE.I_NAME", s.type);
        m.sample();
        EXPECT_EQ(m.h.real("MAP_CONV.S0_MUX.A_MUX_N_1"), s.mux);
        EXPECT_FLOAT_EQ(m.h.real("MAP_CONV.S0_CALC.MULTIPLY"), s.calc);
        EXPECT_FLOAT_EQ(m.h.real("MAP_CONV.ABSOLUTE.ABSOLUTE"), s.calc < 0 ? -s.calc : s.calc);
        EXPECT_FLOAT_EQ(m.s0(), s.s0);
        EXPECT_FLOAT_EQ(m.h.real("MAP_CONV.S0_DNORM.MULTIPLY"), s.dnorm);
    }
    EXPECT_EQ(m.h.real("MAP_CONV.P0.A_NAME"), 7.5f);
    // An entry above the computed magnitude is cut to it; a negative one stands down to -1e38.
    m.h.set_real("MAP_CONV.S0.TUNE", 500.0f);
    m.h.run_passes(R160, 1);
    EXPECT_FLOAT_EQ(m.s0(), 60.0f);
    EXPECT_EQ(m.h.boolean("MAP_CONV.S0.LIMITED"), 1);
    EXPECT_FLOAT_EQ(m.h.real("MAP_CONV.S0.HI_LIM_OUT"), 60.0f);
    m.h.set_real("MAP_CONV.S0.TUNE", -5.0e37f);
    m.h.run_passes(R160, 1);
    EXPECT_EQ(m.s0(), -5.0e37f);
    EXPECT_EQ(m.h.boolean("MAP_CONV.S0.LIMITED"), 0);
    // The directly entered S0 is taken at the sample request, then cut likewise.
    m.h.hold("IFACE_IN_RATIO.USE_DIRECT_MAP.B_NAME", 1);
    m.h.set_real("MAP_CONV.S0_CALC_A_SW.NO", 45.0f);
    m.sample();
    EXPECT_FLOAT_EQ(m.s0(), 45.0f);
    m.h.set_real("MAP_CONV.S0_CALC_A_SW.NO", 1000.0f);
    m.sample();
    EXPECT_FLOAT_EQ(m.s0(), 60.0f);
}

TEST(MapS0, FrozenWhileRatioControlIsOn) {
    MapS0 m;
    m.sample();
    ASSERT_FLOAT_EQ(m.s0(), 20.0f);
    const int limited = m.h.boolean("MAP_CONV.S0.LIMITED");
    m.h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0);
    m.h.hold("IFACE_IN_RATIO.TURBINE_TYPE.I_NAME", 3);
    m.sample();
    m.h.set_real("MAP_CONV.S0.TUNE", 500.0f);   // not cut either while frozen
    m.h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(m.s0(), 20.0f);
    EXPECT_FLOAT_EQ(m.h.real("MAP_CONV.S0.HI_LIM_OUT"), 20.0f);
    EXPECT_EQ(m.h.boolean("MAP_CONV.S0.LIMITED"), limited);
    EXPECT_FLOAT_EQ(m.h.real("MAP_CONV.S0_CALC.MULTIPLY"), 60.0f);   // the computed value moves on
}

TEST(MapS0, ZeroSAxisNormalisesToPlusMinus1e36) {
    // S0 kept while ratio control is on, then the S axis set to 0.
    for (float s0 : {20.0f, -40.0f}) {
        MapS0 m;
        m.h.hold("IFACE_IN_RATIO.TURBINE_TYPE.I_NAME", s0 > 0 ? 1 : 2);
        m.sample();
        m.h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0);
        m.h.hold("IFACE_IN_RATIO.S_MAX.A_NAME", 0.0f);
        m.h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(m.s0(), s0);
        EXPECT_EQ(m.h.real("MAP_CONV.S0_DNORM.MULTIPLY"), s0 > 0 ? 1.0e36f : -1.0e36f);
    }
    // With ratio control off the S0 in use is cut to the computed magnitude, 0: +1.0e36.
    MapS0 m;
    m.sample();
    m.h.hold("IFACE_IN_RATIO.S_MAX.A_NAME", 0.0f);
    m.h.run_passes(R160, 2);
    EXPECT_EQ(m.s0(), 0.0f);
    EXPECT_EQ(m.h.real("MAP_CONV.S0_DNORM.MULTIPLY"), 1.0e36f);
}

TEST(LpLimiterPieces, TrackingRateOffMapOpenAndRaisePulse) {
    LogicHarness h;
    struct Case {
        float entered, faster, bus;
        int sel1, sel2, hi, lo;
    } cases[] = {
        {10.0f, 20.0f, 20.0f, 0, 1, 0, 0},   {20.0f, 20.0f, 20.0f, 1, 0, 0, 0},
        {300.0f, 250.0f, 200.0f, 1, 0, 1, 0}, {250.0f, 300.0f, 200.0f, 0, 1, 1, 0},
        {3.0f, 5.0f, 5.0f, 0, 1, 0, 1},      {2.0f, 1.0f, 5.0f, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entered) + " " + std::to_string(c.faster));
        h.hold("LP_LIMTER.ENTRD_RATE.SAMP_TUNE", c.entered);
        h.hold("LP_LIMTER.FASTER_R.ADD", c.faster);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real("LP_LIMTER.TRACK_RATE.HSS_BUS"), c.bus);
        EXPECT_EQ(h.boolean("LP_LIMTER.TRACK_RATE.SEL_1"), c.sel1);
        EXPECT_EQ(h.boolean("LP_LIMTER.TRACK_RATE.SEL_2"), c.sel2);
        EXPECT_EQ(h.boolean("LP_LIMTER.TRACK_RATE.HI_LIM_I"), c.hi);
        EXPECT_EQ(h.boolean("LP_LIMTER.TRACK_RATE.LO_LIM_I"), c.lo);
    }
    const char* terms[4] = {"LPLM.A02_STEP.SFC_STEP", "LPLM.A01_C6.B_ACTION", "IFACE_OUT_RATIO.EXTRACTION_ONLY.B_NAME",
                            "IFACE_OUT_VLV.LP_LIM_NOT_MAX.NOT"};
    for (int off = -1; off < 4; ++off) {
        for (int k = 0; k < 4; ++k) h.hold(terms[k], k != off);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("LP_LIMTER.OFF_MAP_OPEN_LP.AND"), off < 0) << "term " << off << " off";
    }
    h.hold("LP_LIMTER.OPN_LMTR.OR", 1);
    int pulses = 0;
    for (int k = 0; k < 5; ++k) {
        h.run_passes(R160, 1);
        pulses += h.boolean("LP_LIMTER.RSE_PLS.B_ACTION");
    }
    EXPECT_EQ(pulses, 1);
}

TEST(LpManualPieces, EntryRestartsAtThePresentDemand) {
    LogicHarness h;
    struct Enable {
        float present, entered;
    } enables[] = {{37.5f, 37.5f}, {130.0f, 100.0f}, {-4.0f, 0.0f}};
    for (const Enable& e : enables) {
        SCOPED_TRACE(e.present);
        h.hold("LP_MAN_RAMP.MAN_DMD_Z.ZMINUS1", e.present);
        h.hold("MAN_ENBL.ENABLED.LATCH_R", 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("LP_MAN_RAMP.ENTR_SETPT.SAMP_TUNE"), e.entered);
        h.set_real("LP_MAN_RAMP.ENTR_SETPT.TUNE", 60.0f);   // the operator's entry stands while enabled
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("LP_MAN_RAMP.ENTR_SETPT.SAMP_TUNE"), 60.0f);
        h.hold("MAN_ENBL.ENABLED.LATCH_R", 0);
        h.run_passes(R160, 2);
    }
    // The go-to target is taken at the go-to pulse only.
    h.hold("LP_MAN_RAMP.GOTO_OS.ONE_SHOT", 1);
    h.run_passes(R160, 1);
    h.hold("LP_MAN_RAMP.GOTO_OS.ONE_SHOT", 0);
    h.set_real("LP_MAN_RAMP.ENTR_SETPT.TUNE", 20.0f);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("LP_MAN_RAMP.ENTR_SETPT_A_SW.A_SW"), 60.0f);
    EXPECT_EQ(h.real("LP_MAN_RAMP.SOFT_DIS_RATE.MULTIPLY"), 0.125f);   // half the default 0.25 %/s
    // The go-to steps the valve (tracking) only when so set.
    h.hold("LP_MAN_RAMP.TRACK.B_NAME", 0);   // manual enabled: no tracking of its own
    for (int step : {0, 1}) {
        h.set_bool("LP_MAN_RAMP.STEP_VLV.CTRL", step);
        h.hold("LP_MAN_RAMP.GOTO_CMD.B_ACTION", 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("LP_MAN_RAMP.TRACK_OR.OR"), step);
        h.hold("LP_MAN_RAMP.GOTO_CMD.B_ACTION", 0);
        h.hold("LP_MAN_RAMP.TRACK.B_NAME", 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("LP_MAN_RAMP.TRACK_OR.OR"), 1);
        h.hold("LP_MAN_RAMP.TRACK.B_NAME", 0);
    }
}

TEST(ManualEnablePieces, StatusDropOutAndSwitchOffPulse) {
    LogicHarness h;
    h.hold("IFACE_IN_HP_MAN.USE_MAN_DMD.B_NAME", 0);
    h.hold("MAN_ENBL.ENABLED.LATCH_R", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("MAN_ENBL.NOT_USED.NOT"), 1);
    EXPECT_EQ(h.boolean("MAN_ENBL.JX_STATUS.DELAY"), 1);
    h.hold("MAN_ENBL.ENABLED.LATCH_R", 0);
    int held = 0;
    for (int k = 0; k < 30; ++k) {
        h.run_passes(R160, 1);
        held += h.boolean("MAN_ENBL.JX_STATUS.DELAY");
    }
    EXPECT_EQ(held, 19);   // 3 s of 160 ms passes after the fall (the first seen one pass late)
    h.hold("MAN_ENBL.DLY_NOMOV.DELAY", 1);
    int pulse = 0;
    for (int k = 0; k < 12; ++k) {
        h.run_passes(R160, 1);
        pulse += h.boolean("MAN_ENBL.SH_OFF.ONE_SHOT");
    }
    EXPECT_EQ(pulse, 7);
    h.hold("MAN_ENBL.DLY_NOMOV.DELAY", 0);
    h.run_passes(R160, 1);
    h.hold("MAN_ENBL.DLY_NOMOV.DELAY", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("MAN_ENBL.SH_OFF.ONE_SHOT"), 1);
    h.set_bool("MAN_ENBL.SH_OFF.RST", true);   // the reset ends it at once
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("MAN_ENBL.SH_OFF.ONE_SHOT"), 0);
}

}  // namespace
