// The analog output function list, the signal side of the analog output block and the
// redundancy manager calls, run through the real program's sheets. Values of other sheets,
// among them the output block's own configuration side, are held by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "appgen/sheets/ANA_OUT1.h"
#include "appgen/sheets/ANA_OUT10.h"
#include "appgen/sheets/ANA_OUT11.h"
#include "appgen/sheets/ANA_OUT12.h"
#include "appgen/sheets/ANA_OUT2.h"
#include "appgen/sheets/ANA_OUT3.h"
#include "appgen/sheets/ANA_OUT4.h"
#include "appgen/sheets/ANA_OUT5.h"
#include "appgen/sheets/ANA_OUT6.h"
#include "appgen/sheets/ANA_OUT7.h"
#include "appgen/sheets/ANA_OUT8.h"
#include "appgen/sheets/ANA_OUT9.h"
#include "appgen/sheets/CNFG_AO.h"
#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// Group numbers as run_passes and released take them. The dt checks further down give outputs 1 to
// 4 a period of 0.01 s and outputs 5 to 12 one of 0.02 s, so a pass count means something only
// together with its group.
constexpr int R10 = 1, R20 = 2, R160 = 5;

// Held values need passes to travel from sheet to sheet, so call this after a change and before
// reading a result. Tests that count passes step the group themselves instead.
void settle(LogicHarness& h) { h.run_passes(R160, 2); }

// The instance name (_ubN) of an output block, found from one of its slots: the numbers follow
// from every user block of the program.
std::string ub_of(const void* slot) {
    // The match is by slot address and not by name, so the tests don't depend on how the blocks
    // are numbered.
    for (int i = 0; i < appgen_names_count; ++i)
        if (appgen_names[i].address == slot) {
            std::string n = appgen_names[i].name;
            // The part before the first dot is the instance, so _ub12.MA_SIGNAL.A_NAME gives
            // _ub12.
            return n.substr(0, n.find('.'));
        }
    // ADD_FAILURE marks the test as failed but lets it run on. The fatal ASSERT macros can't be
    // used here because they need a function that returns void.
    ADD_FAILURE() << "no name for the slot";
    return "";
}
// The number n must lie in 1 to 12, as it indexes the table without a check. One slot that the
// block owns, its MA_SIGNAL, is enough to find the instance name.
std::string ub(int n) {
    static const app::ub::AnalogOutputUserBlock* const k[12] = {
        &app::CNFG_AO::AO_01, &app::CNFG_AO::AO_02, &app::CNFG_AO::AO_03, &app::CNFG_AO::AO_04,
        &app::CNFG_AO::AO_05, &app::CNFG_AO::AO_06, &app::CNFG_AO::AO_07, &app::CNFG_AO::AO_08,
        &app::CNFG_AO::AO_09, &app::CNFG_AO::AO_10, &app::CNFG_AO::AO_11, &app::CNFG_AO::AO_12};
    return ub_of(k[n - 1]->MA_SIGNAL.A_NAME.addr());
}

// Output n on function f over 0..100 %, channel range 4..20 mA, out of calibration mode.
void ao_config(LogicHarness& h, int n, int f) {
    // Later holds on the same names replace these, so a test calls this first and then changes
    // what it needs. The settle at the end covers the configuration alone; a demand held
    // afterwards needs passes of its own.
    const std::string u = ub(n) + ".";
    h.hold(u + "FUNCTION.SAMP_ITUNE", f);
    // With 0..100 % on 4..20 mA, the mA value is 4 + 16 * value / 100: 50 % gives 12 mA and 75 %
    // gives 16 mA. Most expected currents below rest on this line.
    h.hold(u + "MIN_VAL.A_SW", 0.0);
    h.hold(u + "MAX_VAL.A_SW", 100.0);
    h.hold(u + "CHAN_LO.A_NAME", 4.0);
    h.hold(u + "CHAN_HI.A_NAME", 20.0);
    // This is the state with no force running. The force test holds 0 here while it forces and
    // goes back to 1 for the release.
    h.hold(u + "FORCE_FINH.B_NAME", 1);
    h.hold(u + "NOT_INH.NOT", 0);
    h.hold(u + "FORCE_RATE.A_NAME", 1.0);
    // This is worked out from f once and then held, so a test that later changes FUNCTION alone
    // leaves it as it was: set up with 7 and moved to 0, the output still counts as used.
    h.hold(u + "USED.GT", f > 1);
    h.hold("CHAN_ENA.AOUTS.LIST_" + std::to_string(n), 1);
    // The output's module (slot 3 for outputs 1 to 4, slot 5 for the others) enabled in every
    // kernel (the section disable has its own producer, which a bare harness may leave set).
    const std::string slot = n <= 4 ? "_A03_AIO" : "_A05_AIO";
    h.hold("A1" + slot + ".DIS_KA.OR", 0);
    h.hold("B1" + slot + ".DIS_KB.OR", 0);
    h.hold("C1" + slot + ".DIS_KC.OR", 0);
    settle(h);
}

// ---- function list ----

TEST(AoFunctionList, EntriesCarryTheirFunctionsValues) {
    LogicHarness h;
    // The held values are all different, so an entry wired to the wrong source shows up as a wrong
    // number and not as a lucky match.
    const struct {
        const char* src;
        float v;
    } src[] = {{"ACT_MUX.HP_DEMAND.A_NAME", 21.0f},  {"ACT_MUX.LP_DEMAND.A_NAME", 22.0f},
               {"ACT_MUX.HP2_DEMAND.A_NAME", 23.0f}, {"ACT_MUX.LP2_DEMAND.A_NAME", 24.0f},
               {"AO_MUX.LD_SHARE.A_NAME", 25.0f},    {"HP_DRIVER.HP_LSS.LSS_BUS", 26.0f},
               {"RATIO_LIM.EXH_SW.A_SW", 27.0f},     {"MPU.TURB_SPD.A_NAME", 28.0f}};
    for (auto& s : src) h.hold(s.src, s.v);
    settle(h);
    // Several entries share a source: 2, 5, 6 and 55 all expect the 21 held on the HP demand. The
    // entries expecting 0 must not pick up any of the held values.
    const struct {
        int k;
        float v;
    } rows[] = {{2, 21}, {5, 21}, {6, 21}, {7, 22}, {10, 22}, {11, 22}, {12, 23}, {13, 24}, {55, 21},
                {56, 23}, {57, 22}, {58, 24}, {19, 25}, {20, 25}, {43, 26}, {49, 27}, {16, 28},
                {1, 0},  {15, 0},  {33, 0},  {59, 0},  {60, 0}};
    for (auto& r : rows) {
        SCOPED_TRACE(r.k);
        EXPECT_EQ(h.real("AO_MUX.SEL_OUTS.LIST_" + std::to_string(r.k)), r.v);
    }
    // The value held on EXH_SW also has to reach this second sheet, next to list entry 49.
    EXPECT_EQ(h.real("IFACE_OUT_RATIO.EXH_TERM.A_NAME"), 27.0f);
}

// The functions copied in the 20 ms group: each list entry carries its source's value.
TEST(AoFunctionList, TwentyMillisecondFunctionsCarryTheirSources) {
    LogicHarness h;
    // The list number itself makes the test value: entry 14 expects 114 and entry 21 expects 121,
    // so two swapped rows can't pass.
    const struct {
        int k;
        const char* src;
    } rows[] = {{14, "IFACE_OUT_ISOL.ISOL_VLV_DMD.A_NAME"}, {21, "AI_MUX.KW_PV.A_NAME"},
                {22, "IFACE_IN_CASC.CASC_IN_NAME.A_NAME"},  {25, "AI_MUX.AUX_PV.A_NAME"},
                {28, "AI_MUX.IH_ACT1_FDBK.A_NAME"},         {29, "AI_MUX.IH_ACT2_FDBK.A_NAME"},
                {30, "AI_MUX.ISO_PV.A_NAME"},               {32, "AI_MUX.ISO_RMT_SP.A_NAME"},
                {34, "AI_MUX.INLET_PRES_IN1.A_NAME"},       {35, "AI_MUX.EXHAUST_PRES_IN1.A_NAME"},
                {36, "AI_MUX.EXT_ADM_IN1.A_NAME"},          {40, "AI_MUX.RMT_KW_SP.A_NAME"},
                {44, "AI_MUX.HP_FDBK.A_NAME"},              {45, "AI_MUX.HP2_FDBK.A_NAME"},
                {50, "AI_MUX.SIG_MON_1.A_NAME"},            {51, "AI_MUX.SIG_MON_2.A_NAME"},
                {52, "AI_MUX.SIG_MON_3.A_NAME"},            {53, "AI_MUX.START_TEMP_1.A_NAME"},
                {54, "AI_MUX.START_TEMP_2.A_NAME"}};
    for (auto& r : rows) h.hold(r.src, 100.0 + r.k);
    settle(h);
    for (auto& r : rows) {
        SCOPED_TRACE(r.src);
        // Exact comparison is fine here, because whole numbers of this size have an exact float
        // form.
        EXPECT_EQ(h.real("AO_MUX.SEL_OUTS.LIST_" + std::to_string(r.k)), 100.0f + r.k);
    }
}

// Outputs 1 and 5 both run function 2, the HP demand, so the group they run in is what makes them
// differ. The change has to come right after an R20 release; at any other moment the slow output
// could pick it up within the same R10 pass.
TEST(AoFunctionList, AnR20OutputLagsTheR10Demand) {
    LogicHarness h;
    h.hold("DRVR_SCALE.SDDRV_HP.B_NAME", 0);   // no driver shutdown (else the power-up trip)
    ao_config(h, 1, 2);
    ao_config(h, 5, 2);
    const std::string u5 = ub(5) + ".", u1 = ub(1) + ".";
    h.hold("ACT_MUX.HP_DEMAND.A_NAME", 50.0);
    h.run_passes(R20, 2);
    // Change the demand just after an R20 release: the R10 output follows in the next R10 pass,
    // the R20 output only at the next R20 release.
    while (h.released(R20) == 0) h.tick();
    h.hold("ACT_MUX.HP_DEMAND.A_NAME", 75.0);
    // One R10 pass brings 75 to output 1 while output 5 still shows 50, as its group has not been
    // released again yet.
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real(u1 + "SEL.A_MUX_N_1"), 75.0f);
    EXPECT_EQ(h.real(u5 + "SEL.A_MUX_N_1"), 50.0f);
    h.run_passes(R20, 1);
    EXPECT_EQ(h.real(u5 + "SEL.A_MUX_N_1"), 75.0f);
    // 75 % of the 16 mA span on top of 4 mA is 16 mA, so the new demand has gone through scaling
    // in the same R20 pass.
    EXPECT_EQ(h.real(u5 + "MA_SIGNAL.A_NAME"), 16.0f);
}

// ---- signal side ----

TEST(AoSignal, FunctionOneShutsTheOutputDown) {
    LogicHarness h;
    ao_config(h, 1, 1);
    // Shut down means 0 mA, below the 4 mA that a 0 % demand would give, together with a shutdown
    // request to sections A, B and C. The readback fault enable stays off, as an output at 0 mA on
    // purpose must not report a fault.
    EXPECT_EQ(h.boolean(ub(1) + ".SD_SW.B_MUX_N_1"), 1);
    EXPECT_EQ(h.real("CNFG_AO.AO_01_MA.A_NAME"), 0.0f);
    for (const char* s : {"A", "B", "C"}) EXPECT_EQ(h.boolean(std::string("ANA_OUT1.SD_OUT_") + s + ".OR"), 1) << s;
    EXPECT_EQ(h.boolean(ub(1) + ".RDBK_FLT_ENBL.AND"), 0);
}

// The function number chooses which shutdown signal counts: 2 and 12 follow HP, 7 and 13 follow
// LP, 14 follows the isolation driver.
TEST(AoSignal, ShutdownSourceOfTheFunction) {
    struct Case {
        int f, hp, lp, iso, sd;
    };
    // The rows expecting 0 prove that a foreign signal doesn't leak in: function 6 carries the HP
    // demand and ignores LP, 14 ignores HP and LP together, and 16 stays on with all three set.
    const Case cases[] = {{2, 1, 0, 0, 1}, {12, 1, 0, 0, 1}, {6, 0, 1, 0, 0}, {7, 0, 1, 0, 1}, {13, 0, 1, 0, 1},
                          {14, 0, 0, 1, 1}, {14, 1, 1, 0, 0}, {16, 1, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << c.f << " hp " << c.hp << " lp " << c.lp);
        // A fresh harness per case matters because the block can keep an earlier shutdown source,
        // as the next test shows.
        LogicHarness h;
        h.hold("DRVR_SCALE.SDDRV_HP.B_NAME", c.hp);
        h.hold("DRVR_SCALE.SDDRV_LP.B_NAME", c.lp);
        h.hold("IFACE_OUT_ISOL.SD_DRIVER.B_NAME", c.iso);
        ao_config(h, 2, c.f);
        EXPECT_EQ(h.boolean(ub(2) + ".SD.B_NAME"), c.sd);
        EXPECT_EQ(h.boolean("ANA_OUT2.SD_OUT_B.OR"), c.sd);
    }
}

TEST(AoSignal, ReadoutFunctionsKeepTheShutdownSourceAndOutOfRangeNumbersHold) {
    LogicHarness h;
    const std::string u = ub(2) + ".";
    h.hold("DRVR_SCALE.SDDRV_LP.B_NAME", 1);
    h.hold("ACT_MUX.LP_DEMAND.A_NAME", 25.0);
    ao_config(h, 2, 7);
    // The rest of the test is about keeping this 1, so it stops here if the shutdown never came
    // in.
    ASSERT_EQ(h.boolean(u + "SD_SW.B_MUX_N_1"), 1);
    // Function 57 shows the LP demand just as 7 does, but doesn't choose a shutdown source.
    // Dropping the LP shutdown afterwards therefore can't clear the 1 taken over under function 7.
    h.hold(u + "FUNCTION.SAMP_ITUNE", 57);
    settle(h);
    h.hold("DRVR_SCALE.SDDRV_LP.B_NAME", 0);
    settle(h);
    EXPECT_EQ(h.real(u + "SEL.A_MUX_N_1"), 25.0f);   // follows the LP demand
    EXPECT_EQ(h.boolean(u + "SD_SW.B_MUX_N_1"), 1);  // but keeps its old shutdown source
    EXPECT_EQ(h.real("CNFG_AO.AO_02_MA.A_NAME"), 0.0f);
    // These are the numbers just outside the list, which is checked above from 1 to 60.
    for (int f : {0, 61}) {
        SCOPED_TRACE(f);
        // Passing through function 16 first clears the kept shutdown source and loads a known 50.
        // After the move to an outside number the source goes to 80, and the selection must stay
        // at 50, which is 12 mA.
        h.hold(u + "FUNCTION.SAMP_ITUNE", 16);
        h.hold("MPU.TURB_SPD.A_NAME", 50.0);
        settle(h);
        h.hold(u + "FUNCTION.SAMP_ITUNE", f);
        settle(h);
        h.hold("MPU.TURB_SPD.A_NAME", 80.0);
        settle(h);
        EXPECT_EQ(h.real(u + "SEL.A_MUX_N_1"), 50.0f);
        EXPECT_EQ(h.boolean(u + "SD_SW.B_MUX_N_1"), 0);
        EXPECT_EQ(h.real("CNFG_AO.AO_02_MA.A_NAME"), 12.0f);
    }
}

TEST(AoSignal, ScalingLimitsAndZeroSpan) {
    struct Case {
        float lo, hi, chan_lo, chan_hi, value, ma;
    };
    // 150 % would be 28 mA and is limited to 20. A reversed range works too: 25 on 100..0 is three
    // quarters of the way, so 16 mA. A zero span gives the low end of the channel, 4 or 0 mA, and
    // no division error. With the limits crossed, a straight line from 10 to 5 would give 12.5 and
    // 7.5, but the results are 10 and 5.
    const Case cases[] = {
        {0, 100, 4, 20, 50, 12},       {0, 100, 4, 20, 150, 20},  {0, 100, 4, 20, -50, 4},
        {100, 0, 4, 20, 25, 16},       {50, 50, 4, 20, 10, 4},    {50, 50, 0, 20, 10, 0},
        {0, 100, 10, 5, -50, 10},      {0, 100, 10, 5, 50, 5},    // crossed limits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " [" << c.chan_lo << "," << c.chan_hi << "] " << c.value);
        LogicHarness h;
        ao_config(h, 3, 16);
        const std::string u = ub(3) + ".";
        h.hold(u + "MIN_VAL.A_SW", c.lo);
        h.hold(u + "MAX_VAL.A_SW", c.hi);
        h.hold(u + "CHAN_LO.A_NAME", c.chan_lo);
        h.hold(u + "CHAN_HI.A_NAME", c.chan_hi);
        h.hold("MPU.TURB_SPD.A_NAME", c.value);
        settle(h);
        EXPECT_EQ(h.real(u + "MA_SIGNAL.A_NAME"), c.ma);
        // Limiting a value, or having a zero span, must not raise the output alarm by itself.
        EXPECT_EQ(h.boolean(u + "OUTPUT.ALM"), 0);
    }
}

TEST(AoSignal, ForceReplacesTheDemandAndItsReleaseEndsInOnePass) {
    for (int n : {1, 5}) {
        SCOPED_TRACE(n);
        // Passes are counted in the output's own group; stepping output 5 by R10 would count
        // passes in which it didn't run.
        const int g = n == 1 ? R10 : R20;
        LogicHarness h;
        ao_config(h, n, 16);
        const std::string u = ub(n) + ".", nn = n == 1 ? "01" : "05";
        h.hold("MPU.TURB_SPD.A_NAME", 50.0);   // live 12 mA
        h.hold(u + "FORCE_SETPT.RAMP", 15.0);
        // This is 15 mA turned back into engineering units: (15 - 4) / 16 * 100 = 68.75. It is
        // held by hand and must match the forced setpoint above.
        h.hold(u + "FORCED_VALUE.CALCULATE", 68.75);
        h.hold(u + "FORCE_FINH.B_NAME", 0);
        h.hold(u + "FRC_ENBL.LATCH_R", 1);
        settle(h);
        EXPECT_EQ(h.boolean(u + "FORCE.FRC"), 1);
        EXPECT_EQ(h.real(u + "MA_SIGNAL.A_NAME"), 15.0f);
        EXPECT_EQ(h.real("CNFG_AO.AO_" + nn + "_DMD.A_NAME"), 68.75f);   // shown in engineering units
        // Release 3 mA from the live value, out of calibration mode: back in one pass, no ramp.
        h.hold(u + "FRC_ENBL.LATCH_R", 0);
        h.hold(u + "FORCE_FINH.B_NAME", 1);
        // The limit of 40 passes turns a force that never ends into a failed check after the loop
        // and not into an endless test.
        for (int p = 0; p < 40 && h.boolean(u + "FORCE.FRC") == 1; ++p) {
            h.run_passes(g, 1);
            // At the rate of 1.0 a ramp would move output 1 by 0.01 mA a pass, so even its first
            // step, 14.99, would fail the check below.
            const float ma = h.real(u + "FORCE.AO_FORCE");
            EXPECT_TRUE(ma == 15.0f || ma == 12.0f) << ma;   // no pass in between
        }
        EXPECT_EQ(h.boolean(u + "FORCE.FRC"), 0);
        EXPECT_EQ(h.real(u + "MA_SIGNAL.A_NAME"), 12.0f);
        EXPECT_EQ(h.real("CNFG_AO.AO_" + nn + "_DMD.A_NAME"), 50.0f);
    }
}

TEST(AoSignal, ForceAtTheLiveValueChangesNothing) {
    LogicHarness h;
    ao_config(h, 1, 16);
    const std::string u = ub(1) + ".";
    h.hold("MPU.TURB_SPD.A_NAME", 50.0);
    // 12 mA is what the live 50 % gives, so switching the force on or off has no difference to
    // ramp over.
    h.hold(u + "FORCE_SETPT.RAMP", 12.0);
    h.hold(u + "NOT_INH.NOT", 1);   // in calibration mode: the ramp is active when not forced
    h.hold(u + "FORCE_FINH.B_NAME", 0);
    settle(h);
    for (int e : {1, 0, 1, 0}) {
        h.hold(u + "FRC_ENBL.LATCH_R", e);
        for (int p = 0; p < 40; ++p) {
            h.run_passes(R10, 1);
            // The check runs after each pass and not just at the end, to catch a bump that lasts
            // one pass. It is fatal, so the message names the first pass that moved.
            ASSERT_EQ(h.real(u + "MA_SIGNAL.A_NAME"), 12.0f) << e << " " << p;
        }
    }
}

// Soft ramp in calibration mode: the demand moves by at most FORCE_RATE x dt a pass.
TEST(AoSignal, SoftRampStepsPerPass) {
    struct Case {
        int n;
        float rate, from, to;
    };
    const Case cases[] = {{1, 1.0f, 12.0f, 16.0f}, {1, 4.0f, 16.0f, 4.0f}, {5, 1.0f, 12.0f, 16.0f}, {5, 8.0f, 20.0f, 12.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " rate " << c.rate << " " << c.from << "->" << c.to);
        const int g = c.n == 1 ? R10 : R20;
        const float dt = c.n == 1 ? 0.01f : 0.02f;
        LogicHarness h;
        ao_config(h, c.n, 16);
        const std::string u = ub(c.n) + ".";
        // The scaling line turned round: 100 / 16 is 6.25 % per mA, so 12 mA needs (12 - 4) * 6.25
        // = 50 %.
        h.hold("MPU.TURB_SPD.A_NAME", (c.from - 4.0f) * 6.25f);
        // The start value has to be reached before calibration mode goes on. The other way round,
        // the output would still be ramping towards it when the measurement begins.
        settle(h);
        h.hold(u + "NOT_INH.NOT", 1);
        h.hold(u + "FORCE_RATE.A_NAME", c.rate);
        settle(h);
        ASSERT_FLOAT_EQ(h.real(u + "MA_SIGNAL.A_NAME"), c.from);
        h.hold("MPU.TURB_SPD.A_NAME", (c.to - 4.0f) * 6.25f);
        // These passes let the new demand arrive and the ramp start, so that the first measured
        // step is a full one.
        h.run_passes(g, 2);
        float prev = h.real(u + "MA_SIGNAL.A_NAME");
        for (int p = 0; p < 10; ++p) {
            h.run_passes(g, 1);
            const float now = h.real(u + "MA_SIGNAL.A_NAME");
            // Rate 8 in R20 gives 0.16 mA a pass. Even that fastest case covers about 2 of its 8
            // mA in the twelve passes, so the target is never reached while steps are measured.
            // The absolute value serves ramps up and down.
            EXPECT_NEAR(std::fabs(now - prev), c.rate * dt, 1e-4f);
            prev = now;
        }
        // Without the saved switch there is no ramp at all.
        h.set_bool(u + "SOFT_DISABLE.IN_3", false);
        h.run_passes(g, 1);
        EXPECT_FLOAT_EQ(h.real(u + "MA_SIGNAL.A_NAME"), c.to);
    }
}

TEST(AoSignal, ReadbackFaultZeroesTheDemandFromTheNextPassWithoutShuttingTheSectionsDown) {
    LogicHarness h;
    ao_config(h, 1, 16);
    const std::string u = ub(1) + ".";
    h.hold("MPU.TURB_SPD.A_NAME", 50.0);
    h.hold(u + "ENBL_RDBK_FLT_OR.OR", 1);
    settle(h);
    h.hold("ANA_OUT1.LOAD_FLT.B_NAME", 1);
    h.run_passes(R10, 1);   // enable set at the end of this pass
    EXPECT_EQ(h.boolean(u + "RDBK_FLT_ENBL.AND"), 1);
    EXPECT_EQ(h.real("CNFG_AO.AO_01_MA.A_NAME"), 12.0f);
    // The enable set in the previous pass is read now, so the current falls to 0 one pass after
    // the fault was seen.
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean(u + "DBK_FLT.B_NAME"), 1);
    EXPECT_EQ(h.real("CNFG_AO.AO_01_MA.A_NAME"), 0.0f);
    // Here the demand is zeroed but the sections stay on, unlike the shutdown by function 1, which
    // also sets this request.
    EXPECT_EQ(h.boolean("ANA_OUT1.SD_OUT_A.OR"), 0);
    h.unhold("ANA_OUT1.LOAD_FLT.B_NAME");
    h.hold("ANA_OUT1.LOAD_FLT.B_NAME", 0);
    // Clearing takes the same two passes as setting: the enable drops in this one, while the
    // current still uses the old fault.
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real("CNFG_AO.AO_01_MA.A_NAME"), 0.0f);
    h.run_passes(R10, 1);   // one pass later, without a ramp
    EXPECT_EQ(h.real("CNFG_AO.AO_01_MA.A_NAME"), 12.0f);
}

// Outputs 5 to 12 sit on the slot-5 modules: their readback fault rises only while that module is
// in use, which its first analog channel (input 13) being enabled gives.
TEST(AoSignal, SlotFiveReadbackFaultsNeedTheModuleInUse) {
    for (const int present : {1, 0}) {
        SCOPED_TRACE(present ? "module in use" : "module not in use");
        LogicHarness h;
        // The channel enable is held and the module-in-use flag is left to the program, so the
        // path between the two is tested as well.
        h.hold(user_block_prefix("CNFG_AI.AI_13") + "CH_ENABL.B_NAME", present);
        for (int n = 5; n <= 12; ++n) {
            ao_config(h, n, 16);
            h.hold(ub(n) + ".ENBL_RDBK_FLT_OR.OR", 1);
        }
        h.hold("MPU.TURB_SPD.A_NAME", 50.0);
        settle(h);
        // If the flag doesn't follow the channel enable, the results below would say nothing about
        // it, so the test stops.
        ASSERT_EQ(h.boolean("CHASSIS.USE_MOD05.B_NAME"), present);
        for (int n = 5; n <= 12; ++n) h.hold("ANA_OUT" + std::to_string(n) + ".LOAD_FLT.B_NAME", 1);
        h.run_passes(R20, 3);   // the enable, its one-pass delay, the copy
        for (int n = 5; n <= 12; ++n) {
            SCOPED_TRACE(n);
            // Room for two digits and the terminator, enough up to 12; output 5 becomes 05, as the
            // sheet's names have it.
            char nn[3];
            std::snprintf(nn, sizeof nn, "%02d", n);
            EXPECT_EQ(h.boolean(ub(n) + ".RDBK_FLT_ENBL.AND"), present);
            EXPECT_EQ(h.boolean(std::string("CNFG_AO.AO_") + nn + "_RDBK_FLT.B_NAME"), present);
        }
    }
}

TEST(AoSignal, SectionRequestsPerSection) {
    LogicHarness h;
    ao_config(h, 6, 16);
    // This replaces the 0 that ao_config held for section B. Output 6 sits in slot 5, hence A05.
    // Section C is requested by another input, and A must stay clear of both.
    h.hold("B1_A05_AIO.DIS_KB.OR", 1);
    h.hold("ANA_OUT6.SD_C.B_NAME", 1);
    settle(h);
    EXPECT_EQ(h.boolean("ANA_OUT6.SD_OUT_A.OR"), 0);
    EXPECT_EQ(h.boolean("ANA_OUT6.SD_OUT_B.OR"), 1);
    EXPECT_EQ(h.boolean("ANA_OUT6.SD_OUT_C.OR"), 1);
    // The channel's own disable isn't tied to a section, so it now reaches A, which had no request
    // before.
    h.hold("CNFG_AO.AO_06_DISABL.B_NAME", 1);
    settle(h);
    EXPECT_EQ(h.boolean("ANA_OUT6.SD_OUT_A.OR"), 1);
}

TEST(AoSignal, R20OutputSeesADriverShutdownUpToOneFrameLater) {
    LogicHarness h;
    h.hold("DRVR_SCALE.SDDRV_HP.B_NAME", 0);   // no driver shutdown (else the power-up trip)
    ao_config(h, 2, 2);
    ao_config(h, 5, 2);
    while (h.released(R20) == 0) h.tick();
    // Set right after an R20 release, the worst moment for output 5: output 2 requests its
    // shutdown in the next R10 pass, output 5 must wait for its next release.
    h.hold("DRVR_SCALE.SDDRV_HP.B_NAME", 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("ANA_OUT2.SD_OUT_A.OR"), 1);
    EXPECT_EQ(h.boolean("ANA_OUT5.SD_OUT_A.OR"), 0);
    h.run_passes(R20, 1);
    EXPECT_EQ(h.boolean("ANA_OUT5.SD_OUT_A.OR"), 1);
}

// ---- redundancy manager calls ----

TEST(AoManager, CalibrationResetEnableAndForcedCalibrationPoints) {
    LogicHarness h;
    ao_config(h, 1, 16);
    const std::string u = ub(1) + ".";
    // A reference and not a copy, so the later checks read the record as the passes change it.
    aormdvr_vars& v = ANA_OUT1_AO_RM_1674_vars;
    EXPECT_EQ(v.config, 1);
    EXPECT_EQ(v.dt, 0.01f);
    h.hold("MPU.TURB_SPD.A_NAME", 50.0);
    settle(h);
    EXPECT_EQ(app::ANA_OUT1::AO_RM::st::GAIN.get(), 1.0f);
    EXPECT_EQ(app::ANA_OUT1::AO_RM::st::OFFSET.get(), 0.0f);
    EXPECT_EQ(v.demand, 12.0f);   // defaults: gain 1, offset 0
    struct Case {
        float ma_min, ma_max, signal_pct, demand;
    };
    // The calibrated demand is MA_MIN + (mA - 4) / 16 * (MA_MAX - MA_MIN). For 12 mA that is 3.9 +
    // 0.5 * 16.3 = 12.05, and for 0 mA it is 3.9 - 4.075 = -0.175, so the demand may go below
    // zero. Equal points give a gain of 0 and always 5.
    const Case cases[] = {{3.9f, 20.2f, 50.0f, 12.05f}, {3.9f, 20.2f, -100.0f, -0.175f}, {5.0f, 5.0f, 80.0f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ma_min << " " << c.ma_max << " " << c.signal_pct);
        h.set_real("ANA_OUT1.AO_RM.MA_MIN", c.ma_min);
        h.set_real("ANA_OUT1.AO_RM.MA_MAX", c.ma_max);
        // A negative signal_pct is just a mark for the 0 mA case: the channel then starts at 0,
        // and a speed of 0 lies under the minimum of 25, so the signal is limited to 0 mA. The
        // other cases get the normal values back.
        h.hold(u + "CHAN_LO.A_NAME", c.signal_pct < 0 ? 0.0 : 4.0);
        h.hold("MPU.TURB_SPD.A_NAME", c.signal_pct < 0 ? 0.0 : c.signal_pct);
        h.hold(u + "MIN_VAL.A_SW", c.signal_pct < 0 ? 25.0 : 0.0);
        settle(h);
        EXPECT_NEAR(v.demand, c.demand, 1e-5f);
    }
    // The common reset held: one pulse.
    h.hold("ANA_OUT1.RST_AO.B_NAME", 1);
    settle(h);
    // The settle above has already used up the pulse, so this count proves that a held reset
    // doesn't repeat it. The last test counts the pulse itself.
    int pulses = 0;
    for (int p = 0; p < 20; ++p) {
        h.run_passes(R10, 1);
        pulses += v.reset;
    }
    EXPECT_EQ(pulses, 0);   // already given in the first pass that saw it
    // Forced: CALIB_MIN wins over CALIB_MAX.
    h.set_real("ANA_OUT1.AO_RM.MA_MIN", 4.0f);
    h.set_real("ANA_OUT1.AO_RM.MA_MAX", 20.0f);
    h.hold(u + "FORCE_ACTIVE.B_NAME", 1);
    h.hold("ANA_OUT1.CALIB_MIN.AND", 1);
    h.hold("ANA_OUT1.CALIB_MAX.AND", 1);
    settle(h);
    EXPECT_EQ(v.demand, 4.0f);
    h.hold("ANA_OUT1.CALIB_MIN.AND", 0);
    settle(h);
    EXPECT_EQ(v.demand, 20.0f);
    // Not enabled: the record, the call and every output freeze.
    h.hold("CHAN_ENA.AOUTS.LIST_1", 0);
    // The disable must have taken effect before the snapshot, or a last update would look like a
    // failed freeze.
    settle(h);
    const aormdvr_vars before = v;
    const float rdbk = h.real("ANA_OUT1.AO_RM.RDBK_MA");
    const float out_a = h.real("ANA_OUT1.OUT_A.A_NAME");
    // Readback, calibration point and section shutdown all change now, so that a manager still
    // running would alter the record or one of the outputs.
    h.hold("A1_A03_AIO.AO_01.READBACK", 7.0);
    h.hold("ANA_OUT1.CALIB_MAX.AND", 0);
    h.hold("ANA_OUT1.SD_A.B_NAME", 1);
    settle(h);
    EXPECT_EQ(h.real("ANA_OUT1.OUT_A.A_NAME"), out_a);
    EXPECT_EQ(std::memcmp(&before, &v, sizeof v), 0);
    EXPECT_EQ(h.real("ANA_OUT1.AO_RM.RDBK_MA"), rdbk);
}

TEST(AoManager, RecordsLieInTheTmrSectionAndPointAtTheBlocksPins) {
    const char* lo = static_cast<const char*>(tmr_section_start());
    for (const void* r : {static_cast<const void*>(&ANA_OUT1_AO_RM_1674_vars), static_cast<const void*>(&ANA_OUT2_AO_RM_1792_vars),
                          static_cast<const void*>(&ANA_OUT12_AO_RM_1763_vars)}) {
        const char* c = static_cast<const char*>(r);
        // The end may equal the section's end, as that is one past its last byte. The whole record
        // must fit, not just its start.
        EXPECT_TRUE(c >= lo && c + sizeof(aormdvr_vars) <= lo + tmr_section_length());
    }
    LogicHarness h;
    EXPECT_EQ(ANA_OUT12_AO_RM_1763_vars_ptr.num_good, h.address("ANA_OUT12.AO_RM.NUM_GOOD"));
    EXPECT_EQ(ANA_OUT12_AO_RM_1763_vars_ptr.ao_1_out, h.address("ANA_OUT12.AO_RM.AO_1_OUT"));
    EXPECT_EQ(ANA_OUT12_AO_RM_1763_vars.dt, 0.02f);
}

// Every output's manager, as the start-up binds it from its record types: each of the 16
// pointers at the pin of its name, the group period, arrangement 1, no shutdown latched.
TEST(AoManager, EveryManagerIsBoundToItsOwnBlock) {
    LogicHarness h;
    // The pairs are written out because the number in a record's name doesn't follow n: output 10
    // has 1705, between output 1 with 1674 and output 2 with 1792.
    const struct {
        int n;
        const aormdvr_vars* v;
        const aormdvr_vars_ptr* p;
        float dt;
    } outs[] = {
        {1, &ANA_OUT1_AO_RM_1674_vars, &ANA_OUT1_AO_RM_1674_vars_ptr, 0.01f},
        {2, &ANA_OUT2_AO_RM_1792_vars, &ANA_OUT2_AO_RM_1792_vars_ptr, 0.01f},
        {3, &ANA_OUT3_AO_RM_1819_vars, &ANA_OUT3_AO_RM_1819_vars_ptr, 0.01f},
        {4, &ANA_OUT4_AO_RM_1846_vars, &ANA_OUT4_AO_RM_1846_vars_ptr, 0.01f},
        {5, &ANA_OUT5_AO_RM_1873_vars, &ANA_OUT5_AO_RM_1873_vars_ptr, 0.02f},
        {6, &ANA_OUT6_AO_RM_1902_vars, &ANA_OUT6_AO_RM_1902_vars_ptr, 0.02f},
        {7, &ANA_OUT7_AO_RM_1931_vars, &ANA_OUT7_AO_RM_1931_vars_ptr, 0.02f},
        {8, &ANA_OUT8_AO_RM_1960_vars, &ANA_OUT8_AO_RM_1960_vars_ptr, 0.02f},
        {9, &ANA_OUT9_AO_RM_1989_vars, &ANA_OUT9_AO_RM_1989_vars_ptr, 0.02f},
        {10, &ANA_OUT10_AO_RM_1705_vars, &ANA_OUT10_AO_RM_1705_vars_ptr, 0.02f},
        {11, &ANA_OUT11_AO_RM_1734_vars, &ANA_OUT11_AO_RM_1734_vars_ptr, 0.02f},
        {12, &ANA_OUT12_AO_RM_1763_vars, &ANA_OUT12_AO_RM_1763_vars_ptr, 0.02f},
    };
    for (const auto& o : outs) {
        SCOPED_TRACE(o.n);
        const std::string b = "ANA_OUT" + std::to_string(o.n) + ".AO_RM.";
        const aormdvr_vars_ptr& p = *o.p;
        // Comparing bare addresses against the pin names catches two pointers of one type bound
        // the wrong way round, which a check for null would miss.
        const struct {
            const void* field;
            const char* pin;
        } ptrs[] = {{p.ao_1_out, "AO_1_OUT"},   {p.ao_2_out, "AO_2_OUT"},     {p.ao_3_out, "AO_3_OUT"},
                    {p.dither_1, "DITHER_1"},   {p.dither_2, "DITHER_2"},     {p.dither_3, "DITHER_3"},
                    {p.ao_1_sd, "AO_1_SD"},     {p.ao_2_sd, "AO_2_SD"},       {p.ao_3_sd, "AO_3_SD"},
                    {p.ao_1_alm, "AO_1_ALM"},   {p.ao_2_alm, "AO_2_ALM"},     {p.ao_3_alm, "AO_3_ALM"},
                    {p.load_flt, "LOAD_FLT"},   {p.load12_flt, "LOAD12_FLT"}, {p.load3_flt, "LOAD3_FLT"},
                    {p.num_good, "NUM_GOOD"}};
        for (const auto& f : ptrs) EXPECT_EQ(f.field, h.address(b + f.pin)) << f.pin;
        EXPECT_EQ(o.v->dt, o.dt);
        EXPECT_EQ(o.v->config, 1);
        // One sum covers the three latches: a single one set to 1 would make it 1.
        EXPECT_EQ(o.v->sd_latch1 + o.v->sd_latch2 + o.v->sd_latch3, 0);
    }
}

TEST(AoManager, ResetGivesOnePulseOnItsRisingEdge) {
    LogicHarness h;
    ao_config(h, 2, 16);
    settle(h);
    // The reset is held on the first output's sheet but counted in the second output's record, so
    // this also proves that the signal is common to them.
    h.hold("ANA_OUT1.RST_AO.B_NAME", 1);
    int pulses = 0;
    // The input stays on for 100 passes. A manager that followed the level would count up to 100;
    // following the rising edge gives 1.
    for (int p = 0; p < 100; ++p) {
        h.run_passes(R10, 1);
        pulses += ANA_OUT2_AO_RM_1792_vars.reset;
    }
    EXPECT_EQ(pulses, 1);
}

}  // namespace
