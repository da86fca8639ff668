// The exhaust and inlet pressure controllers (HP-select value, reset sources, threshold action,
// gain hand-over, fast/slow adjustment, rated setpoint) and the auxiliary controller's slow side
// (failed-input value, process types, gain hand-over), run through the real application's
// sheets. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <string>

#include "appgen/sheets/IFACE_IN_EXH.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R40 = 3, R80 = 4, R160 = 5;

// The operator's optimiser command k (1 learn, 2 abort, 3 accept) as the service tool writes it.
void exh_command(int k) {
    namespace A = app::IFACE_IN_EXH::ANLYZ;
    (k == 1 ? A::IN_1 : k == 2 ? A::IN_2 : A::IN_3).set(true);
    A::st::TMR[k - 1].set(0.0f);
}

// Exhaust used, input 0..100 (span half 50: percent equals engineering units), process value
// and setpoint as given.
void exh_plant(LogicHarness& h, float input, float setpoint) {
    h.hold("CNFG_EXHAUST.USE_EXH.B_NAME", 1);
    h.hold("EXH_CTRL.EXH_INPUT.A_SW", input);
    h.hold("EXH_SETPT.SETPT.RAMP", setpoint);
    h.run_passes(R160, 3);
}

// The limiter is confirmed active: signal healthy, in control and a single-valve turbine.
void exh_active(LogicHarness& h, int on) {
    h.hold("EXH_ACTIVE.EXH_N_FLD.NOT", on);
    h.hold("IFACE_OUT_EXH.EXH_IN_CONTROL.B_NAME", on);
}

// The HP select sees the exhaust demand only once the limiter is confirmed active (after the
// in-control delay of 2 s); the ratio limiter sees it all the time. Losing the confirmation
// brings back 101 after the drop-out time, longer on a generator set.
TEST(ExhaustController, HpSelectValueFollowsTheConfirmedLimiter) {
    for (int gen : {0, 1}) {
        SCOPED_TRACE(gen);
        LogicHarness h;
        h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", 1);
        h.hold("CNFG_CHECK.GEN_SET.B_NAME", gen);
        h.hold("IFACE_IN_EXH.FEEDBACK1.B_NAME", 1);
        h.hold("IFACE_IN_EXH.PID_MIN.A_NAME", 37.0);
        exh_plant(h, 50.0f, 50.0f);
        exh_active(h, 0);
        h.run_passes(R80, 40);
        EXPECT_EQ(h.boolean("EXH_CTRL.ENA_SPDLSS.OR"), 1);
        EXPECT_EQ(h.boolean("EXH_CTRL.EXH_DLY.DELAY"), 0);
        const float demand = h.real("EXH_CTRL.EXH_MINLIM.A_MAX");
        EXPECT_GE(demand, 37.0f);
        EXPECT_LE(demand, 100.0f);
        EXPECT_EQ(h.real("IFACE_IN_VLV.EXH_USE.A_NAME"), 101.0f);
        EXPECT_EQ(h.real("IFACE_OUT_EXH.EXH_PID_LSS.A_NAME"), 101.0f);
        EXPECT_EQ(h.real("IFACE_IN_RATIO.EXHAUST_PID.A_NAME"), demand);

        exh_active(h, 1);
        int passes = 0;
        while (!h.boolean("EXH_CTRL.EXH_DLY.DELAY") && passes < 100) {
            h.run_passes(R80, 1);
            ++passes;
        }
        EXPECT_EQ(passes, 26);   // the in-control copy, then 2 s in 80 ms passes
        h.run_passes(R80, 1);    // the 10 ms group sees the flag from the next 80 ms release
        h.run_passes(R10, 1);
        EXPECT_EQ(h.real("IFACE_IN_VLV.EXH_USE.A_NAME"), h.real("EXH_CTRL.EXH_MINLIM.A_MAX"));

        exh_active(h, 0);
        passes = 0;
        while (h.boolean("EXH_CTRL.EXH_DLY.DELAY") && passes < 100) {
            h.run_passes(R80, 1);
            ++passes;
        }
        EXPECT_EQ(passes, gen ? 17 : 8);   // the copy, then 1.25 s or 0.5 s in 80 ms passes
        h.run_passes(R80, 1);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.real("IFACE_IN_VLV.EXH_USE.A_NAME"), 101.0f);
    }
}

// A mode-transfer request resets the PID only on a two-valve turbine; the manual trigger on
// any turbine.
TEST(ExhaustController, ResetSources) {
    struct Case {
        int two_valves, manual, reset;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{0, 1, 1}, Case{1, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << "two valves " << c.two_valves << " manual " << c.manual);
        LogicHarness h;
        h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", c.two_valves);
        h.hold("RATIO_MODE_REQ.EXH_MODE_REQ.AND", 0);
        h.run_passes(R160, 2);
        if (c.manual) h.set_bool("EXH_CTRL.PID_RST_OS.TRIGGER", true);
        else h.hold("RATIO_MODE_REQ.EXH_MODE_REQ.AND", 1);
        int reset = 0;
        for (int k = 0; k < 5; ++k) {
            h.run_passes(R10, 1);
            reset += h.boolean("EXH_CTRL.RST_DLY.DELAY");
        }
        EXPECT_EQ(reset, c.reset ? 2 : 0);   // a 0.02 s pulse
    }
}

// While the exhaust output is not the selected one and its error is beyond the threshold, the
// published demand is 101 in both senses: direct action hands select mode 1 (output 101),
// inverted action mode 2 (output -1, inverted to 101).
TEST(ExhaustController, InvertedActionHandsSelectMode2AndPublishes101) {
    struct Case {
        int inverted;
        float input, setpoint;
        int mode;
        float pid;
    };
    for (const Case c : {Case{0, 0.0f, 50.0f, 1, 101.0f}, Case{1, 100.0f, 50.0f, 2, -1.0f}}) {
        SCOPED_TRACE(c.inverted);
        LogicHarness h;
        h.hold("CNFG_EXHAUST.INV.B_NAME", c.inverted);
        h.hold("IFACE_IN_EXH.FEEDBACK1.B_NAME", 0);
        exh_plant(h, c.input, c.setpoint);
        h.run_passes(R10, 20);
        EXPECT_EQ(h.integer("EXH_CTRL.INVRT_THRES.I_SW"), c.mode);
        EXPECT_EQ(h.real("EXH_CTRL.THRESH_SW.A_SW"), 10.0f);   // exhaust control not configured
        EXPECT_EQ(h.real("EXH_CTRL.EXH_PID.PID_OPTI"), c.pid);
        EXPECT_EQ(h.real("EXH_CTRL.EXH_MINLIM.A_MAX"), 101.0f);
        EXPECT_EQ(h.real("IFACE_IN_RATIO.EXHAUST_PID.A_NAME"), 101.0f);
        // In control, the same error gives an ordinary demand.
        h.hold("IFACE_IN_EXH.FEEDBACK1.B_NAME", 1);
        h.run_passes(R10, 20);
        EXPECT_LE(h.real("EXH_CTRL.EXH_MINLIM.A_MAX"), 100.0f);
    }
}

// Accepted gains load once after completion, P at most 100, I at most 50, D at most 100.
TEST(ExhaustController, AcceptLoadsGainsWithinTheExhaustLimits) {
    struct Case {
        float p, i, d;
        float want_p, want_i, want_d;
    };
    for (const Case c : {Case{150.0f, 80.0f, 250.0f, 100.0f, 50.0f, 100.0f},
                         Case{-5.0f, 0.0001f, 0.001f, 0.0f, 0.001f, 0.01f},
                         Case{42.0f, 7.5f, 33.0f, 42.0f, 7.5f, 33.0f}}) {
        SCOPED_TRACE(c.p);
        LogicHarness h;
        h.run_passes(R160, 2);
        h.hold("_ub97.OPTI_CMPLT.EQ", 1);
        h.hold("EXH_CTRL.EXH_PID.CALC_P", c.p);
        h.hold("EXH_CTRL.EXH_PID.CALC_I", c.i);
        h.hold("EXH_CTRL.EXH_PID.CALC_SDR", c.d);
        exh_command(3);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.boolean("EXH_CTRL.ACPT_OPTI.AND"), 1);
        EXPECT_FLOAT_EQ(h.real("EXH_CTRL.P_GAIN.TUNE"), c.want_p);
        EXPECT_FLOAT_EQ(h.real("EXH_CTRL.I_GAIN.TUNE"), c.want_i);
        EXPECT_FLOAT_EQ(h.real("EXH_CTRL.D_GAIN.TUNE"), c.want_d);
        // Loaded once: values entered while the accept still stands are kept.
        h.set_real("EXH_CTRL.P_GAIN.TUNE", 7.0f);
        h.set_real("EXH_CTRL.D_GAIN.TUNE", 9.0f);
        h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(h.real("EXH_CTRL.P_GAIN.TUNE"), 7.0f);
        EXPECT_FLOAT_EQ(h.real("EXH_CTRL.D_GAIN.TUNE"), 9.0f);
        // Accept only after completion: after the command's second, no new load.
    }
    LogicHarness h;
    h.run_passes(R160, 2);
    h.hold("_ub97.OPTI_CMPLT.EQ", 0);
    h.hold("EXH_CTRL.EXH_PID.CALC_P", 42.0);
    exh_command(3);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("EXH_CTRL.ACPT_OPTI.AND"), 0);
    EXPECT_FLOAT_EQ(h.real("EXH_CTRL.P_GAIN.TUNE"), 1.0f);
}

// With the default stored constants the exhaust optimiser cannot start; with learning allowed
// and the reset constant cleared, learn enables the PID without delay, and the global reset
// while the supervision fault is latched ends it.
TEST(ExhaustController, LearnEnableAndFaultReset) {
    for (int allowed : {0, 1}) {
        SCOPED_TRACE(allowed);
        LogicHarness h;
        h.hold("IFACE_IN_EXH.FEEDBACK1.B_NAME", 1);
        if (allowed) {
            h.set_bool("EXH_CTRL.LEARN.IN_1", true);
            h.set_bool("EXH_CTRL.ENA_OPTI.RST_3", false);
        }
        h.run_passes(R80, 30);   // past the power-up second of the remaining-time reset
        exh_command(1);
        h.run_passes(R40, 2);
        EXPECT_EQ(h.boolean("EXH_CTRL.ENA_OPTI.B_ACTION"), allowed);
        EXPECT_EQ(h.boolean("EXH_CTRL.ENA_OPTI_DELAY.DELAY"), allowed);
        if (!allowed) continue;
        h.run_passes(R40, 30);
        EXPECT_EQ(h.boolean("EXH_CTRL.ENA_OPTI.B_ACTION"), 1);   // stored after the command
        h.hold("_ub97.OPTI_FLT.LATCH", 1);
        h.hold("RESET.RESET.B_NAME", 1);
        h.run_passes(R80, 2);
        h.run_passes(R40, 2);
        EXPECT_EQ(h.boolean("EXH_CTRL.OPTI_FLT.AND"), 1);
        EXPECT_EQ(h.boolean("EXH_CTRL.ENA_OPTI.B_ACTION"), 0);
    }
}

// A running exhaust optimisation ends by itself: after an accepted completion (0.1 s accept
// delay, then the 1 s reset pulse) or after its longest run time.
TEST(ExhaustController, OptimisationEndsAfterAcceptOrItsTime) {
    for (int accept : {1, 0}) {
        SCOPED_TRACE(accept);
        LogicHarness h;
        h.hold("IFACE_IN_EXH.FEEDBACK1.B_NAME", 1);
        h.set_bool("EXH_CTRL.LEARN.IN_1", true);
        h.set_bool("EXH_CTRL.ENA_OPTI.RST_3", false);
        h.set_real("EXH_CTRL.ENA_OPTI.D_TIME", 10.0f);
        h.run_passes(R80, 30);
        exh_command(1);
        h.run_passes(R40, 30);
        ASSERT_EQ(h.boolean("EXH_CTRL.ENA_OPTI.B_ACTION"), 1);
        if (accept) {
            h.hold("_ub97.OPTI_CMPLT.EQ", 1);
            exh_command(3);
            int passes = 0;
            while (h.boolean("EXH_CTRL.ENA_OPTI.B_ACTION") && passes < 100) {
                h.run_passes(R40, 1);
                ++passes;
            }
            EXPECT_LT(passes, 15);   // accept, 0.1 s delay, the time-out flag and the pulse
            EXPECT_EQ(h.boolean("EXH_CTRL.AUTO_RST.OR"), 1);
        } else {
            int passes = 0;
            while (h.boolean("EXH_CTRL.ENA_OPTI.B_ACTION") && passes < 1000) {
                h.run_passes(R40, 1);
                ++passes;
            }
            EXPECT_NEAR((passes + 30) * 0.04, 10.0, 0.2);   // 10 s from the learn command
            EXPECT_EQ(h.boolean("EXH_CTRL.ENA_TO.A_EQUAL"), 1);
        }
        // Once ended, the stored action stays off.
        h.run_passes(R40, 50);
        EXPECT_EQ(h.boolean("EXH_CTRL.ENA_OPTI.B_ACTION"), 0);
    }
}

// The three controllers' fast/slow adjustments ramp to 25 % at 2 %/s after start-up and hand
// the PID whole percent.
TEST(FastSlowAdjustment, RampsToPosition3AtTheDefaultRate) {
    for (const std::string s : {"EXH_CTRL", "INL_CTRL", "AUX_CTRL"}) {
        SCOPED_TRACE(s);
        LogicHarness h;
        int arrived = 0;
        for (int k = 0; k < 200 && !arrived; ++k) {
            h.run_passes(R160, 1);
            const float ramp = h.real(s + ".FAST_SLOW_RAMP.RAMP");
            EXPECT_EQ(h.real(s + ".FAST_SLOW.A_NAME"), static_cast<float>(static_cast<int>(ramp)));
            if (ramp == 25.0f) arrived = h.passes(R160);
            else EXPECT_EQ(h.boolean(s + ".FAST_SLOW_RAMP.MOVING_UP"), 1);
        }
        EXPECT_EQ(arrived, 79);
        EXPECT_EQ(h.boolean(s + ".FAST_SLOW_RAMP.P_LIM_3"), 1);
        EXPECT_EQ(h.integer(s + ".FAST_SLOW_RAMP.POS_SEL"), 3);
        h.run_passes(R160, 5);
        EXPECT_EQ(h.real(s + ".FAST_SLOW.A_NAME"), 25.0f);
        EXPECT_EQ(h.boolean(s + ".FAST_SLOW_RAMP.MOVING_UP"), 0);
    }
}

// The inlet rated setpoint loads the configured maximum only on the rising edge of the rate
// block's hold-setpoint flag.
TEST(InletController, RatedSetpointLoadsOnTheHoldFlagEdge) {
    LogicHarness h;
    h.hold("IFACE_IN_INL.MIN_INL_SETPT.A_NAME", 0.0);
    h.hold("IFACE_IN_INL.MAX_INL_SETPT.A_NAME", 500.0);
    h.hold("INL_RATE.H_INL_SET.B_SW", 0);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.real("INL_CTRL.RTD_SETPT.TUNE"), 0.0f);
    h.hold("INL_RATE.H_INL_SET.B_SW", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("INL_CTRL.RTD_SETPT.TUNE"), 500.0f);
    h.hold("IFACE_IN_INL.MAX_INL_SETPT.A_NAME", 600.0);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.real("INL_CTRL.RTD_SETPT.TUNE"), 500.0f);   // flag held: no new load
    h.hold("INL_RATE.H_INL_SET.B_SW", 0);
    h.run_passes(R160, 1);
    h.hold("INL_RATE.H_INL_SET.B_SW", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("INL_CTRL.RTD_SETPT.TUNE"), 600.0f);
}

// The inlet PID stage: scaling, tracking value, inversion with its select mode, and the
// HP-select value gated by the inlet delay.
TEST(InletController, ScalingInversionAndHpSelectValue) {
    for (int inverted : {0, 1}) {
        SCOPED_TRACE(inverted);
        LogicHarness h;
        h.hold("IFACE_IN_INL.USE_INL.B_NAME", 1);
        h.hold("IFACE_IN_INL.INL_AI_MAX.A_NAME", 200.0);
        h.hold("INL_SETPT.NEG_OFFSET.A_SW", -50.0);
        h.hold("IFACE_IN_INL.INVERT_INL.B_NAME", inverted);
        h.hold("IFACE_IN_INL.FEEDBACK.A_NAME", 30.0);
        h.hold("IFACE_IN_INL.FEEDBACK1.B_NAME", 1);
        h.run_passes(R160, 3);
        h.run_passes(R10, 4);
        EXPECT_FLOAT_EQ(h.real("INL_CTRL.INL_MAX.SUBTRACT"), 125.0f);
        EXPECT_FLOAT_EQ(h.real("INL_CTRL.INV_MX_INL.DIVIDE"), 0.4f);
        EXPECT_EQ(h.real("INL_CTRL.INL_FLD_SP.A_SW"), inverted ? 125.0f : -250.0f);
        EXPECT_EQ(h.integer("INL_CTRL.INVRT_THRES.I_SW"), inverted ? 2 : 1);
        EXPECT_EQ(h.real("INL_CTRL.RMP_FBCK.A_SW"), inverted ? 70.0f : 30.0f);
        const float pid = h.real("INL_CTRL.INL_PID.PID_OPTI");
        EXPECT_FLOAT_EQ(h.real("INL_CTRL.INL_MINLIM.A_MAX"), inverted ? 100.0f - pid : pid);
        EXPECT_EQ(h.real("IFACE_IN_VLV.INL_USE.A_NAME"), 101.0f);
        h.hold("INL_CTRL.INL_DLY.DELAY", 1);
        h.run_passes(R80, 1);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.real("IFACE_IN_VLV.INL_USE.A_NAME"), h.real("INL_CTRL.INL_MINLIM.A_MAX"));
        EXPECT_EQ(h.real("IFACE_OUT_INL.INL_PID_LSS.A_NAME"), h.real("INL_CTRL.INL_MINLIM.A_MAX"));
    }
}

// The process type: on ratio the on-ratio number, otherwise the single-valve number, each
// with or without droop.
TEST(InletController, ProcessTypeFollowsTheRatioLimiterAndDroop) {
    struct Case {
        int on_ratio, droop, type;
    };
    for (const Case c : {Case{0, 0, 1}, Case{0, 1, 2}, Case{1, 0, 3}, Case{1, 1, 4}}) {
        SCOPED_TRACE(testing::Message() << "on ratio " << c.on_ratio << " droop " << c.droop);
        LogicHarness h;
        h.hold("IFACE_OUT_RATIO.ON_RATIO.B_NAME", c.on_ratio);
        h.hold("IFACE_IN_INL.USE_DROOP.B_NAME", c.droop);
        h.set_bool("IFACE_IN_EXH.USE_DROOP.IN", c.droop);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.boolean("IFACE_IN_SPEED.ON_RATIO.B_NAME"), c.on_ratio);
        EXPECT_EQ(h.integer("INL_CTRL.PROCTYP_SW.I_SW"), c.type);
        EXPECT_EQ(h.integer("EXH_CTRL.PROCTYP_SW.I_SW"), c.type);
    }
}

// The auxiliary failed-input substitute is twice the span half, positive when inverted; the
// auxiliary process types follow the exhaust droop flag.
TEST(AuxiliaryController, FailedInputValueAndProcessTypes) {
    for (int inverted : {0, 1}) {
        for (int droop : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "inverted " << inverted << " droop " << droop);
            LogicHarness h;
            h.hold("IFACE_IN_AUX.USE_AUX.B_NAME", 1);
            h.hold("IFACE_IN_AUX.AUX_AI_MAX.A_NAME", 100.0);
            h.hold("AUX_SETPT.NEG_OFFSET.A_SW", 0.0);
            h.hold("IFACE_IN_AUX.INVERT_AUX.B_NAME", inverted);
            h.set_bool("IFACE_IN_EXH.USE_DROOP.IN", droop);
            h.run_passes(R160, 3);
            EXPECT_EQ(h.real("AUX_CTRL.AUX_MAX.SUBTRACT"), 50.0f);
            EXPECT_EQ(h.real("AUX_CTRL.AUX_FLD_SP.A_SW"), inverted ? 100.0f : -100.0f);
            EXPECT_EQ(h.real("AUX_CTRL.INV_MX_AUX.DIVIDE"), 1.0f);   // the substitute is +/-100 %
            EXPECT_EQ(h.integer("AUX_CTRL.INVRT_THRES.I_SW"), inverted ? 2 : 1);
            EXPECT_EQ(h.boolean("IFACE_IN_EXH.USE_DROOP.B_NAME"), droop);
            EXPECT_EQ(h.integer("AUX_CTRL.ON_RATIO.I_SW"), droop ? 4 : 3);
            EXPECT_EQ(h.integer("EXH_CTRL.ON_RATIO.I_SW"), droop ? 4 : 3);
            EXPECT_EQ(h.integer("EXH_CTRL.SINGLE_VLV.I_SW"), droop ? 2 : 1);
        }
    }
}

// Accepting auxiliary gains: D within 0.01..100, I within 0.001..50, P within 0..100, each once
// per rising edge of the accept flag, and only at the completion status.
TEST(AuxiliaryController, AcceptLoadsGainsOncePerEdge) {
    struct Case {
        int status;
        float p, i, d;
        float want_p, want_i, want_d;
    };
    for (const Case c : {Case{10, 150.0f, 80.0f, 250.0f, 100.0f, 50.0f, 100.0f},
                         Case{10, -5.0f, 0.0001f, 0.001f, 0.0f, 0.001f, 0.01f},
                         Case{9, 42.0f, 7.0f, 33.0f, 1.0f, 0.3f, 100.0f}}) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " p " << c.p);
        LogicHarness h;
        h.run_passes(R160, 2);
        h.hold("AUX_CTRL.AUX_PID.OPTI_STATUS", c.status);
        h.hold("AUX_CTRL.AUX_PID.CALC_P", c.p);
        h.hold("AUX_CTRL.AUX_PID.CALC_I", c.i);
        h.hold("AUX_CTRL.AUX_PID.CALC_SDR", c.d);
        h.hold("IFACE_IN_AUX.ANLYZ.OUT_3", 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("AUX_CTRL.ACPT_OPTI.AND"), c.status == 10 ? 1 : 0);
        EXPECT_FLOAT_EQ(h.real("AUX_CTRL.P_GAIN.TUNE"), c.want_p);
        EXPECT_FLOAT_EQ(h.real("AUX_CTRL.I_GAIN.TUNE"), c.want_i);
        EXPECT_FLOAT_EQ(h.real("AUX_CTRL.D_GAIN.TUNE"), c.want_d);
        h.set_real("AUX_CTRL.I_GAIN.TUNE", 2.0f);
        h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(h.real("AUX_CTRL.I_GAIN.TUNE"), 2.0f);   // a held accept reloads nothing
        h.hold("IFACE_IN_AUX.ANLYZ.OUT_3", 0);
        h.run_passes(R160, 1);
        h.hold("IFACE_IN_AUX.ANLYZ.OUT_3", 1);
        h.run_passes(R160, 1);
        EXPECT_FLOAT_EQ(h.real("AUX_CTRL.I_GAIN.TUNE"), c.status == 10 ? c.want_i : 2.0f);
        // The gain-entry enables are the stored pins.
        EXPECT_EQ(h.boolean("AUX_CTRL.P_GAIN.EN_ENT_OUT"), 0);
        h.set_bool("AUX_CTRL.P_GAIN.ENBL_ENTER", true);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("AUX_CTRL.P_GAIN.EN_ENT_OUT"), 1);
    }
}

// The auxiliary activity delay lets the output into the HP select after healthy-and-in-control,
// and drops out after the drop-out time.
TEST(AuxiliaryController, ActivityDelay) {
    LogicHarness h;
    h.hold("AUX_CTRL.NFLD_DLY.DELAY", 1);
    h.hold("IFACE_OUT_AUX.AUX_IN_CONTROL.B_NAME", 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("AUX_CTRL.AUX_DLY.DELAY"), 1);
    h.hold("IFACE_OUT_AUX.AUX_IN_CONTROL.B_NAME", 0);
    int passes = 0;
    while (h.boolean("AUX_CTRL.AUX_DLY.DELAY") && passes < 100) {
        h.run_passes(R80, 1);
        ++passes;
    }
    EXPECT_EQ(passes, 8);   // the copy, then 0.5 s in 80 ms passes
}

}  // namespace
