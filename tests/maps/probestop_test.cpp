// Speed-probe resets and zero speed, exhaust-control inhibits and permissives, controlled-stop
// permissives, run through the real program's sheets with the real scheduler.
#include <gtest/gtest.h>

#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

// Holds named signals of the control program at chosen values, lets a rate group run for a few
// passes, and compares the resulting outputs with hand-worked ones. Each test builds its own
// LogicHarness; within a test, a hold stays from one case to the next until it is overwritten. The
// order is to hold the inputs, run passes, then read, because the results are computed by the
// passes. The constants are the group numbers given to run_passes, and the timing tests count an
// R80 pass as 80 ms.
constexpr int R40 = 3;
constexpr int R80 = 4;
constexpr int R160 = 5;

TEST(ZeroSpeed, NeedsTheCheckAFaultedProbeAndEveryProbeAtZero) {
    LogicHarness h;
    h.set_bool("CNFG_SPEED.ENA_ZERO_CHK.IN", true);
    h.hold("CNFG_SPEED.SPD2_USED.B_NAME", 1);
    h.hold("CNFG_SPEED.SPD3_USED.B_NAME", 0);
    struct Case {
        int flt1, flt2, flt3, zero1, zero2;
        int zero;
    };
    // The expected value is 1 when at least one probe is faulted and the probes that are both used
    // and healthy read zero. In the second row probe 1 is faulted, so its flag of 0 is passed
    // over, probe 2 reads 1, and the result is 1. In the fourth row probe 2 is healthy with a flag
    // of 0, which blocks it.
    const Case cases[] = {
        {0, 0, 0, 1, 1, 0},   // no probe faulted: never zero speed
        {1, 0, 0, 0, 1, 1},   // probe 1 faulted takes its setting (zero)
        {0, 0, 1, 1, 1, 1},   // probe 3 faulted and unused
        {0, 0, 1, 1, 0, 0},   // probe 2 healthy and turning
        {0, 1, 1, 1, 0, 1},   // probe 2 faulted: its own flag no longer counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flt1 << c.flt2 << c.flt3 << " zero " << c.zero1 << c.zero2);
        h.hold("ALM_MASTR.EVENT541.B_ALARM", c.flt1);
        h.hold("ALM_MASTR.EVENT545.B_ALARM", c.flt2);
        h.hold("ALM_MASTR.EVENT549.B_ALARM", c.flt3);
        h.hold("CNFG_SPEED.SPEED_ZERO1.B_NAME", c.zero1);
        h.hold("CNFG_SPEED.SPEED_ZERO2.B_NAME", c.zero2);
        h.hold("CNFG_SPEED.SPEED_ZERO3.B_NAME", 0);
        h.run_passes(R40, 3);
        EXPECT_EQ(h.boolean("CNFG_SPEED.ZERO_SPEED.AND"), c.zero);
    }
    // The last row left the output at 1 and its inputs are still held, so the fall to 0 comes from
    // the disabled check.
    h.set_bool("CNFG_SPEED.ENA_ZERO_CHK.IN", false);
    h.run_passes(R40, 2);
    EXPECT_EQ(h.boolean("CNFG_SPEED.ZERO_SPEED.AND"), 0) << "check disabled (the default)";
}

TEST(ProbeResets, OpenWireTripPulseAndPerProbeResetRequests) {
    LogicHarness h;
    h.hold("CNFG_SPEED.SPD2_USED.B_NAME", 0);
    h.hold("CNFG_SPEED.SPD1_OWTFLT.B_NAME", 0);
    h.hold("CNFG_SPEED.OPEN_CHK2.B_ACTION", 0);
    h.hold("CNFG_SPEED.OPNCHK2_DIS.A_COMPARE", 0);
    h.hold("RESET.RESET.B_NAME", 0);
    h.run_passes(R80, 3);
    h.hold("CNFG_SPEED.SPD1_OWTFLT.B_NAME", 1);
    int on = 0;
    // Twenty passes are 1.6 s, longer than the pulse, so the count covers its whole length; 1 s /
    // 80 ms = 12.5, which allows 12 or 13 passes.
    for (int i = 0; i < 20; ++i) {
        h.run_passes(R80, 1);
        on += h.boolean("CNFG_SPEED.OWT_TRIP_OS.ONE_SHOT");
    }
    EXPECT_GE(on, 12) << "1 s of 80 ms passes";
    EXPECT_LE(on, 13);

    h.hold("CNFG_SPEED.OPEN_CHK2.B_ACTION", 1);
    // waited keeps the 1-based number of the first pass in which the delay is on. It stays -1 if
    // that never happens, and the lower bound of 12 then fails.
    int rst = 0, waited = -1;
    for (int i = 0; i < 20; ++i) {
        h.run_passes(R80, 1);
        rst += h.boolean("CNFG_SPEED.RST2_OR.OR");
        if (waited < 0 && h.boolean("CNFG_SPEED.WAIT4RST2.DELAY")) waited = i + 1;
    }
    EXPECT_GE(rst, 6) << "the 0.5 s reset pulse";
    EXPECT_LE(rst, 7);
    EXPECT_GE(waited, 12);
    EXPECT_LE(waited, 14);
    // The request is still held and its pulse has run out, so the 1 read here has to come from the
    // disable signal through the same OR.
    h.hold("CNFG_SPEED.OPNCHK2_DIS.A_COMPARE", 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("CNFG_SPEED.RST2_OR.OR"), 1) << "a disabled check asks for the reset";
}

TEST(ExhaustInhibits, FirstOutInInputOrderAndClearedWithTheInputByDefault) {
    LogicHarness h;
    // The array order is the input order of the first-out block: in[k] is expected as number k +
    // 1, so in[2] reports 3 and in[3] reports 4.
    const char* const in[] = {"IFACE_OUT_EXH.NOT_USED.B_NAME", "IFACE_IN_EXH.ANY_SD.B_NAME",
                              "IFACE_IN_EXH.EXH_PV_FLT.B_NAME", "IFACE_IN_EXH.ISOCH.B_NAME",
                              "IFACE_IN_EXH.INITIAL_LOAD_STEP.B_NAME", "IFACE_IN_EXH.STEP_NSD.B_NAME"};
    for (const char* n : in) h.hold(n, 0);
    h.hold("IFACE_IN_EXH.EXH_CTRL_EN.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("IFACE_OUT_EXH.INHIBITED.B_NAME"), 0);
    EXPECT_EQ(h.boolean("EXH_ACTIVE.N_INHIB.NOT"), 1);
    // in[4] is held before in[2], but the next passes see both together. The result is 3, not 5,
    // so the position in the list decides and not the order of the calls.
    h.hold(in[4], 1);
    h.hold(in[2], 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.integer("EXH_ENBL.INHIBITED.FIRST_ALM"), 3) << "the lower input wins";
    EXPECT_EQ(h.boolean("IFACE_OUT_EXH.INHIBITED.B_NAME"), 1);
    EXPECT_EQ(h.boolean("EXH_ACTIVE.N_INHIB.NOT"), 0);
    h.hold(in[2], 0);
    h.hold(in[4], 0);
    h.hold(in[3], 1);   // isochronous with exhaust control enabled: frequency control
    h.run_passes(R80, 2);
    EXPECT_EQ(h.integer("EXH_ENBL.INHIBITED.FIRST_ALM"), 4);
    h.hold(in[3], 0);
    // The inhibit clears with its input (one R80 pass for the input's transfer).
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("IFACE_OUT_EXH.INHIBITED.B_NAME"), 0);
}

TEST(ExhaustPermissive, BreakerAlarmsWhilePermittedWithTheDropOutDelay) {
    LogicHarness h;
    h.hold("IFACE_IN_EXH.USE_EXH.B_NAME", 1);
    h.hold("EXH_ENBL.EXH_EN.B_SW", 1);
    h.hold("EXH_ACTIVE.EXH_N_FLD.NOT", 1);
    h.hold("EXH_ACTIVE.GENRTR_DIS.AND", 1);
    h.hold("IFACE_IN_EXH.GEN_OP_PLS.B_NAME", 1);
    h.hold("EXH_ACTIVE.USE_EXH.AND", 0);
    h.hold("IFACE_IN_EXH.EXH_CTRL_EN.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("EXH_ACTIVE.GEN_OPN_AL.AND"), 1);
    EXPECT_EQ(h.boolean("EXH_ACTIVE.DSBL_ENTER.AND"), 1);
    h.hold("EXH_ACTIVE.EXH_N_FLD.NOT", 0);   // PV failed: the permissive drops after 0.16 s
    // One pass is 0.08 s, less than the 0.16 s drop-out delay, so the alarm is still expected.
    // After three more, 0.32 s in all, the delay has run out.
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("EXH_ACTIVE.GEN_OPN_AL.AND"), 1);
    h.run_passes(R80, 3);
    EXPECT_EQ(h.boolean("EXH_ACTIVE.GEN_OPN_AL.AND"), 0);
}

TEST(ControlledStop, StopCompleteNeedsTheLimitersClosedTheRequestAndTheTrip) {
    LogicHarness h;
    h.hold("IFACE_OUT_RATIO.ADMISSION_ONLY.B_NAME", 0);
    h.hold("LP_LIMTER.LP_RAMP.P_LIM_1", 0);
    h.hold("LP_LIMTER.LP_RAMP.P_LIM_3", 0);
    struct Case {
        int two_valves, hp_closed, close_req, trip, lp1;
        int complete;
    };
    // The three rows after the first take away HP closed, the request and the trip in turn while
    // leaving the other two, so each term is shown to block completion. The last two rows differ
    // in lp1 alone: 0 gives 0 and 1 gives 1.
    const Case cases[] = {
        {0, 1, 1, 1, 0, 1},   // single valve: the LP term is 1
        {0, 0, 1, 1, 0, 0}, {0, 1, 0, 1, 0, 0}, {0, 1, 1, 0, 0, 0},
        {1, 1, 1, 1, 0, 0},   // two valves: the LP limiter closed too (the trip's stop position)
        {1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.two_valves << c.hp_closed << c.close_req << c.trip << c.lp1);
        h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", c.two_valves);
        h.hold("HP_LIMTER.HP_RAMP.P_LIM_1", c.hp_closed);
        h.hold("CNTRL_STOP.CLS_LMTR.AND", c.close_req);
        h.hold("CNFG_OPERATE.CSD_TRIP.B_NAME", c.trip);
        h.hold("LP_LIMTER.LP_RAMP.P_LIM_1", c.lp1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("CNTRL_STOP.STP_CPLT.AND"), c.complete);
    }
    // Without the trip (nor admission only) the LP stop position is its third one.
    h.hold("CNFG_OPERATE.CSD_TRIP.B_NAME", 0);
    // P_LIM_1 is 1 while P_LIM_3 is 0, so a selection that still looked at the first position
    // would give 1 here instead of 0.
    h.hold("LP_LIMTER.LP_RAMP.P_LIM_1", 1);
    h.hold("LP_LIMTER.LP_RAMP.P_LIM_3", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("CNTRL_STOP.LP_CSD_POS.B_SW"), 0);
    h.hold("LP_LIMTER.LP_RAMP.P_LIM_3", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("CNTRL_STOP.LP_CSD_POS.B_SW"), 1);

    h.hold("SPD_REF.MIN_LOAD.ADD", 3100);
    h.hold("IFACE_IN_START.Z_SETPOINT.A_NAME", 3100);
    h.run_passes(R40, 2);
    EXPECT_EQ(h.boolean("CNTRL_STOP.CP_MNLD.A_COMPARE"), 1) << "at minimum load";
    h.hold("IFACE_IN_START.Z_SETPOINT.A_NAME", 3100.5);
    h.run_passes(R40, 2);
    EXPECT_EQ(h.boolean("CNTRL_STOP.CP_MNLD.A_COMPARE"), 0);
    EXPECT_EQ(h.boolean("CNTRL_STOP.USE_STOP.B_NAME"), 1) << "stop command in use by default";
    EXPECT_EQ(h.boolean("CNTRL_STOP.REV_PWR_PROT.B_NAME"), 1);
}

TEST(ConfigurationFlags, ChecksRatioFlagsDriverFaultsAndCopies) {
    LogicHarness h;
    h.hold("CNFG_OPERATE.KW_SRC1.I_NAME", 5);
    h.hold("IFACE_IN_CASC.USE_CASC.B_NAME", 1);
    h.hold("CNFG_CASC.USE_SP_TRACK.B_NAME", 1);
    h.hold("IFACE_IN_VLV.F_DCLP_EXH.AND", 1);
    h.hold("IFACE_OUT_RATIO.EXTRACTION_ONLY.B_NAME", 1);
    h.hold("IFACE_IN_RATIO.HP_MIN_LIFT.A_NAME", 12);
    // Both driver faults stay held through the two halves. Which flags they raise depends on
    // SINGLDUAL and REDUND_ACT: 0 and 1 give the coil A and B faults, 1 and 0 give
    // HP_REDACT_A_FLT.
    h.hold("IFACE_OUT_DRVPAK.HP_KA_DRVFLT.B_NAME", 1);
    h.hold("IFACE_OUT_DRVPAK.HP_KB_DRVFLT.B_NAME", 1);
    h.hold("DRVR_EVENTS.HP_SINGLDUAL.OR", 0);
    h.hold("DRVR_HP_TYPE.REDUND_ACT.B_NAME", 1);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("CONF_CHECK.VOLK2_AI_BKUP.B_NAME"), 1);
    EXPECT_EQ(h.boolean("CONF_VAL_1.CAS_EN_TRK.AND"), 1);
    EXPECT_EQ(h.boolean("CONF_VAL_1.NO_CASC.NOT"), 0);
    EXPECT_EQ(h.integer("RATIO_LIM.DE_COUP_MODE.I_SW"), 8);
    EXPECT_FLOAT_EQ(h.real("RATIO_LIM.HP_MIN_LIFT.A_SW"), 0.0f);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.HP_COIL_A_FLT.AND"), 1);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.HP_COIL_B_FLT.AND"), 1);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.HP_REDACT_A_FLT.AND"), 0);
    EXPECT_FLOAT_EQ(h.real("CNFG_START.VLV_LIM_RATE.A_NAME"), 2.0f);
    EXPECT_EQ(h.integer("C_DRIVER.C4B.I_NAME"), 5);
    EXPECT_EQ(h.boolean("C_OPERATE.C5B.B_NAME"), 1);

    h.hold("CNFG_OPERATE.KW_SRC1.I_NAME", 4);
    h.hold("IFACE_IN_CASC.USE_CASC.B_NAME", 0);
    h.hold("IFACE_IN_VLV.F_DCLP_EXH.AND", 0);
    h.hold("IFACE_OUT_RATIO.EXTRACTION_ONLY.B_NAME", 0);
    h.hold("DRVR_EVENTS.HP_SINGLDUAL.OR", 1);
    h.hold("DRVR_HP_TYPE.REDUND_ACT.B_NAME", 0);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("CONF_CHECK.VOLK2_AI_BKUP.B_NAME"), 0);
    EXPECT_EQ(h.boolean("CONF_VAL_1.CAS_EN_TRK.AND"), 0);
    EXPECT_EQ(h.boolean("CONF_VAL_1.NO_CASC.NOT"), 1);
    EXPECT_EQ(h.integer("RATIO_LIM.DE_COUP_MODE.I_SW"), 7);
    EXPECT_FLOAT_EQ(h.real("RATIO_LIM.HP_MIN_LIFT.A_SW"), 12.0f);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.HP_COIL_A_FLT.AND"), 0);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.HP_COIL_B_FLT.AND"), 0);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.HP_REDACT_A_FLT.AND"), 1);
}

}  // namespace
