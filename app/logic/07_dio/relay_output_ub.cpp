// The relay output block's steps: the signal path in the relay's signal group and the
// configuration side in R160 (function numbers, forcing, inversion, texts and feedback).
#include "app/logic/07_dio/relay_output.h"

#include <cmath>

#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::ub {

namespace {

// Function k has its text at index k - 1, in the same numbering as the relay state list. Inserting
// a text in the middle would shift every later number, including 48 (index 47), which the forcing
// logic tests as manual relay control. The table needs at least kRelayFunctions entries, because
// the lookup checks against that constant and not against the array's length.
constexpr const char* RelayFunctionTexts[] = {
    "--- Not Used ---",
    "Summary Shutdown",
    "Summary Shutdown (Trip Relay)",
    "Summary Alarm",
    "All Alarms Clear",
    "Control Status OK",
    "Overspeed Trip",
    "Overspeed Test Enabled",
    "Speed PID in Control",
    "Remote Speed Setpoint Enabled",
    "Remote Speed Setpoint Active",
    "Underspeed Switch",
    "Auto Start Sequence Halted",
    "On-Line Speed PID Dynamics Mode",
    "Local Interface Mode Selected",
    "Frequency Control Armed",
    "Frequency Control",
    "Sync Input Enabled",
    "Sync / Loadshare Input Enabled",
    "Loadshare Mode Active",
    "Cascade Control Enabled",
    "Cascade Control Active",
    "Remote Cascade Setpoint Enabled",
    "Remote Cascade Setpoint Active",
    "Auxiliary Control Enabled",
    "Auxiliary Control Active",
    "Auxiliary PID in Control",
    "Remote Auxiliary Setpoint Enabled",
    "Remote Auxiliary Setpoint Active",
    "Unit Started",
    "Run/Enable QMII ID 1",
    "Run/Enable QMII ID 2",
    "Run/Enable QMI ID 3",
    "Run/Enable QMI ID 4",
    "HP Valve Limiter in Control",
    "Command from Modbus BW addresses",
    "Reset Pulse (2 sec)",
    "Open GEN Breaker Cmd",
    "Feed-Forward Enabled",
    "Feed-Forward Active",
    "Cascade PID in Control",
    "Ready to Start",
    "Run/Enable TAJ Driver ID 11",
    "Run/Enable TAJ Driver ID 12",
    "Unit OK (No SD)",
    "Remote KW SP Enabled",
    "Remote KW Setpoint Active",
    "Manual Relay Control",
    "Isolated Controller in Auto",
    "LP Valve Limiter in Control",
    "Extr/Adm Control Enabled",
    "Extr/Adm Control Active",
    "Extr/Adm PID In Control",
    "Remote Extr/Adm Setpoint Enabled",
    "Remote Extr/Adm Setpoint Active",
    "Inlet Pressure Control Enabled",
    "Inlet Pressure Control Active",
    "Inlet Pressure PID In Control",
    "Remote Inlet Pressure Setpoint Enabled",
    "Remote Inlet Pressure Setpoint Active",
    "Exhaust Pressure Control Enabled",
    "Exhaust Pressure Control Active",
    "Exhaust Pressure PID In Control",
    "Remote Exhaust Pressure SP Enabled",
    "Remote Exhaust Pressure SP Active",
    "Priority Selected",
    "Alternate Mode Enabled",
    "Controlling on Steam Map Limiter",
    "Priority Active",
    "Extr/Adm Input Failed",
    "Inlet Pressure Input Failed",
    "Exhaust Pressure Input Failed",
    "Zero Speed Detected",
    "Select B as Master on HP QM-DX",
    "Select B as Master on LP QM-DX",
    "Run/Enable QMI ID 5",
    "Run/Enable QMI ID 6",
    "Spare_78",
    "Spare_79",
    "Spare_80",
};

// Signal j has its text at index j - 1, in the numbering of the level-switch signal list. The
// numbers in the spare texts help with counting: Spare_29 is at index 28. The length must keep up
// with kLevelSignals.
constexpr const char* LevelSwitchFunctionTexts[] = {
    "--- Not Used ---",
    "Actual Speed",
    "Speed Setpoint",
    "KW Input",
    "Sync/Load Share Input",
    "Cascade Input",
    "Cascade Setpoint",
    "Auxiliary Input",
    "Auxiliary Setpoint",
    "LSS Value",
    "HP Valve Demand",
    "HP2 Valve Demand",
    "HP Valve Limiter Setpoint",
    "LP Valve Demand",
    "LP Valve Limiter Setpoint",
    "Inlet Pressure",
    "Exhaust Pressure",
    "Customer Signal 1 (Monitor)",
    "Customer Signal 2 (Monitor)",
    "Customer Signal 3 (Monitor)",
    "Speed/Load Demand (S Demand)",
    "Extr/Adm Input",
    "Extr/Adm Setpoint",
    "Ext/Adm Demand (P Demand)",
    "Inlet Pressure Setpoint",
    "Inlet Pressure Demand (Q Demand)",
    "Exhaust Pressure Setpoint",
    "Exhaust Pressure Demand (R Demand)",
    "Spare_29",
    "Spare_30",
    "Spare_31",
    "Spare_32",
    "Spare_33",
    "Spare_34",
    "Spare_35",
};

// Number 1 is the "Not Used" entry of both lists, so the lowest number that can be sampled selects
// nothing.
constexpr int32_t kFirstNumber = 1;
// Must stay equal to the position of "Manual Relay Control" in the function texts and in the state
// list.
constexpr int32_t kManualRelayControl = 48;

// Both ends count, so a block split as 1 .. 5 and 6 .. 10 runs each step once; a range with first
// above last runs nothing.
bool in(int step, int first, int last) { return step >= first && step <= last; }

// Lets generated instances of whatever type (RLY_FUNCTION, RLY_LVL_FUNCT, FORCE_PROTECT) be passed
// as the one block type that blk::tunable takes.
template <class T>
blk::TunableIntBlock tunable_of(const T& t) {
    return t.blk;
}

// A sampled number: TUNE takes the offered number, clamped into 1 .. hi, once per sample
// pulse; the limits of the number table apply after the second slow pass.
template <class T>
void sample_number(const T& t, int32_t offered, int32_t pulse, int32_t hi) {
    // With hi = 80 an offered 0 is taken as 1 and an offered 95 as 80. Without a pulse a changed
    // offer has no effect.
    const blk::TunableSample<int32_t> sample{offered, pulse, kFirstNumber, hi};
    blk::tunable(tunable_of(t), blk::TUNE_INT_LO_DEFAULT, blk::TUNE_INT_HI_DEFAULT, 1,
                 AllRgExecutedwMMM, &sample);
}

// For two integers exactly one of the three flags is true. The operand order decides what GT and
// LT mean: compare(c, 48, 30) sets GT, although the number under test is the smaller one.
template <class C>
void compare(const C& c, int32_t a, int32_t b) {
    c.EQ.set(a == b);
    c.GT.set(a > b);
    c.LT.set(a < b);
}

}  // namespace

const char* relay_function_text(int32_t k) {
    // The range is tested before the index is formed, so 0, negative numbers and 81 give the
    // fallback text and 48 reads index 47. The result points to a string literal, which the caller
    // must not free.
    return k >= 1 && k <= kRelayFunctions ? RelayFunctionTexts[k - 1] : "Not Used";
}

const char* level_signal_text(int32_t j) {
    // The same rule with 35 entries: 35 reads index 34, and 36 gives "Not Used".
    return j >= 1 && j <= kLevelSignals ? LevelSwitchFunctionTexts[j - 1] : "Not Used";
}

// The steps hand their results on through the block's fields and not through locals. That is what
// lets a parent split them between two calls, provided they still run in ascending order.
void relay_signal(const RelayOutputUserBlock& u, RelayStates states, LevelSignals signals, int first, int last) {
    if (in(1, first, last)) {
        // A number outside the list holds the last selection.
        const int32_t k = u.rd___ub__RLY_FUNCTION__SAMP_ITUNE.get();
        // List numbers start at 1, so function 48 reads states[47].
        if (k >= 1 && k <= kRelayFunctions) u.RLY_SEL_STAT.B_MUX_N_1.set(states[static_cast<size_t>(k - 1)].get());
    }
    if (in(2, first, last)) {
        const int32_t j = u.rd___ub__RLY_LVL_FUNCT__SAMP_ITUNE.get();
        // As with the function, a number outside the list leaves the last signal value in place,
        // and the level switch goes on working with it.
        if (j >= 1 && j <= kLevelSignals) u.RLY_SEL_LSW.A_MUX_N_1.set(signals[static_cast<size_t>(j - 1)].get());
    }
    if (in(3, first, last)) {
        // Level switch with hysteresis. Both tests run, the drop-out test last, so it wins when
        // both hold; a comparison with a value that is not a number is false (the state holds),
        // and thresholds that are not numbers make the switch reverse acting.
        const auto& c = u.LSW_CALC;
        const float x = u.RLY_SEL_LSW.A_MUX_N_1.get();
        const float on = u.rd___ub__LVL_ON__A_NAME.get();
        const float off = u.rd___ub__LVL_OFF__A_NAME.get();
        // Starting from the previous output gives the hysteresis: between the two thresholds
        // neither test below changes it.
        bool s = c.B_OUT_1.get();
        // With on = 100 and off = 90, the switch closes at 100, stays closed at 95 and opens at
        // 90. With both at 100, exactly 100 opens it and anything above closes it.
        if (on >= off) {
            if (x >= on) s = true;
            if (x <= off) s = false;
            c.B_OUT_2.set(false);
        } else {
            // Reverse acting: with on = 20 and off = 30, the switch closes at 20 or below, holds
            // at 25 and opens at 30 or above. B_OUT_2 tells which of the two modes applies.
            if (x <= on) s = true;
            if (x >= off) s = false;
            c.B_OUT_2.set(true);
        }
        c.B_OUT_1.set(s);
        // A_OUT_1 takes no part in the switching decision above. An infinite or NaN value in it is
        // replaced by 0 and flagged in ALM, which this step sets but does not clear.
        if (!std::isfinite(c.A_OUT_1.get())) {
            c.A_OUT_1.set(0.0f);
            c.ALM.set(true);
        }
    }
    if (in(4, first, last)) {
        // With signal number 1 selected the result is held off, while the hysteresis state in
        // LSW_CALC carries on unaffected.
        u.LSW_CALC_NOT_USED.B_SW.set(!u.rd___ub__LSW_NOT_USED__EQ.get() && u.LSW_CALC.B_OUT_1.get());
    }
    if (in(5, first, last)) {
        // Both sources are worked out in every pass, so changing the option picks up a current
        // value at once.
        u.RLY_OPTIONS.B_SW.set(u.rd___ub__USE_LVL_SW__B_NAME.get() ? u.LSW_CALC_NOT_USED.B_SW.get()
                                                                    : u.RLY_SEL_STAT.B_MUX_N_1.get());
    }
    if (in(6, first, last)) {
        // Unequal booleans act as an exclusive or: with inversion in force, a false option
        // energises the relay and a true one de-energises it.
        u.RLY_INVERT.XOR.set(u.RLY_OPTIONS.B_SW.get() != u.rd___ub__INVERTED__LATCH.get());
    }
    if (in(7, first, last)) {
        // The forced state overrides function, level switch and inversion, and is not inverted.
        u.RLY_OUT.B_SW.set(u.rd___ub__FRC_ENBLD__LATCH_R.get() ? u.rd___ub__FORCE_STATE__EQ.get()
                                                              : u.RLY_INVERT.XOR.get());
    }
    // On the remote node this copy feeds the network-B word, while the network-A word takes
    // RLY_OUT itself.
    if (in(8, first, last)) u.ENERGIZE_CMD.B_NAME.set(u.RLY_OUT.B_SW.get());
}

void relay_config(const RelayOutputUserBlock& u, bool wizard, int first, int last) {
    // ENA_CONFIG gates the two sampling steps below and the inversion step of relay_forcing, so it
    // has to be refreshed before them.
    if (in(1, first, last)) {
        u.USE_LVL_SW.B_NAME.set(u.USE_LVL_SW.IN.get());
        u.ENA_CONFIG.B_NAME.set(wizard ? u.rd__MASTER__IO_LOCK_OR_PWR__B_NAME.get()
                                       : u.rd__CNFG_VTRX__CNFG_VTRX__B_NAME.get());
    }
    if (in(2, first, last)) {
        // Without a wizard this is false whatever the input says, so the next step falls to the
        // directly entered function number.
        u.WIZ_ENA.B_NAME.set(wizard && u.WIZ_ENA.IN.get());
        u.RLY_FUNCT.I_NAME.set(u.RLY_FUNCT.IN.get());
        u.WIZ_FUNCT.I_NAME.set(u.WIZ_FUNCT.IN.get());
    }
    if (in(3, first, last)) {
        u.BI_SW.I_SW.set(u.WIZ_ENA.B_NAME.is1() ? u.WIZ_FUNCT.I_NAME.get() : u.RLY_FUNCT.I_NAME.get());
    }
    // Steps 5 and 7 both pass this pulse on, so it must be set before either; function and
    // level-switch number are then sampled by the same pulse.
    if (in(4, first, last)) {
        u.SAMPLE_PULSE.B_NAME.set(wizard ? u.rd__CALMODE__CFG_SAMPL_OK__B_NAME.get()
                                         : u.rd__CNFG_VTRX__SAMPL_LIVE__AND.get());
    }
    // Outside the configuration window the numbers are frozen, also against a direct write of
    // TUNE: the tunable blocks do not run at all.
    if (in(5, first, last) && u.ENA_CONFIG.B_NAME.is1()) {
        sample_number(u.RLY_FUNCTION, u.BI_SW.I_SW.get(), u.SAMPLE_PULSE.B_NAME.raw(), kRelayFunctions);
    }
    if (in(6, first, last)) u.LVL_SW_FUNCT.I_NAME.set(u.LVL_SW_FUNCT.IN.get());
    // The same window and pulse as the function number, but with 35 as the upper limit: an offered
    // 40 is taken as 35.
    if (in(7, first, last) && u.ENA_CONFIG.B_NAME.is1()) {
        sample_number(u.RLY_LVL_FUNCT, u.LVL_SW_FUNCT.I_NAME.get(), u.SAMPLE_PULSE.B_NAME.raw(),
                      kLevelSignals);
    }
    if (in(8, first, last)) {
        // The number checked is the one that drives the relay: the level-switch number when that
        // option is on, otherwise the function number.
        u.RLY_CHK_USE.I_SW.set(u.USE_LVL_SW.B_NAME.get() ? u.RLY_LVL_FUNCT.SAMP_ITUNE.get()
                                                         : u.RLY_FUNCTION.SAMP_ITUNE.get());
    }
    // Number 1 means not used, so EQ marks an unused relay and GT one in use.
    if (in(9, first, last)) compare(u.RLY_USED, u.RLY_CHK_USE.I_SW.get(), 1);
}

void relay_forcing(const RelayOutputUserBlock& u, bool node, int first, int last) {
    // The timers of steps 4 and 5 advance by this period on each call, so those steps must run
    // once per pass at the rate it stands for, or their times come out wrong.
    const float dt = kGroupDt[5];
    if (in(1, first, last)) {
        u.ENA_FORCING.B_NAME.set(u.ENA_FORCING.IN.get());
        // 48 is the first operand: GT means a function below 48.
        compare(u.MANUAL_CONTROL, kManualRelayControl, u.RLY_FUNCTION.SAMP_ITUNE.get());
        // Function 48 acts as a standing forcing request, with no separate enable needed.
        u.ENA_FORCING_OR.OR.set(u.ENA_FORCING.B_NAME.get() || u.MANUAL_CONTROL.EQ.get());
        u.NOT_MANUAL.NOT.set(!u.MANUAL_CONTROL.EQ.get());
    }
    if (in(2, first, last)) {
        u.DIS_FORCING.B_NAME.set(u.DIS_FORCING.IN.get());
        u.FORCE_INH.B_NAME.set(node ? u.rd__CNFG_VTRX__NOT_INCAL__NOT.get() : u.rd__CALMODE__NOTCALMODE__B_NAME.get());
        u.DIS_FRC.OR.set(u.DIS_FORCING.B_NAME.get() || u.FORCE_INH.B_NAME.get());
        // With function 48, NOT_MANUAL is false and holds the disable off, so forcing survives the
        // end of calibration. If the function then changes to 30 outside calibration, NOT_MANUAL
        // turns true and the latch is reset in the same pass.
        u.DIS_FRC_AND.AND.set(u.NOT_MANUAL.NOT.get() && u.DIS_FRC.OR.get());
    }
    if (in(3, first, last)) {
        // Reset wins: forcing ends outside calibration mode or on request, unless the relay's
        // function is manual relay control.
        int32_t latch = u.FRC_ENBLD.LATCH_R.raw();
        // The latch block works on an integer through a pointer, so the stored state is copied
        // out, updated and written back.
        blk::reset_latch(&latch, u.ENA_FORCING_OR.OR.raw(), u.DIS_FRC_AND.AND.raw());
        u.FRC_ENBLD.LATCH_R.set(latch != 0);
    }
    if (in(4, first, last)) {
        const auto& d = u.DISBL_DLY;
        const blk::DelayTimerBlock& b = d.blk;
        // The zero delay makes DELAY follow the latch without waiting when forcing starts;
        // NEG_DTIME keeps it on for a while after forcing ends.
        blk::delay_timer(b, u.FRC_ENBLD.LATCH_R.raw(), 0.0f, d.NEG_DTIME.get(), dt);
    }
    if (in(5, first, last)) {
        // The pulse starts when the latch drops out. It has to arrive while DELAY is still on,
        // because step 6 is skipped otherwise and the forced state would keep its old value.
        u.NOT_ENBLED.NOT.set(!u.FRC_ENBLD.LATCH_R.get());
        const auto& r = u.RESET_STATE;
        const blk::OneShotBlock& b = r.blk;
        blk::one_shot(b, u.NOT_ENBLED.NOT.raw(), r.DLY_TIME.get(), 0, dt);
    }
    if (in(6, first, last) && u.DISBL_DLY.DELAY.is1()) {
        // The forced state is entered while forcing is enabled (and within the drop-out window
        // after it); the reset pulse that follows a disable sets it back to 0.
        const blk::TunableSample<int32_t> reset{0, u.RESET_STATE.ONE_SHOT.raw(), 0, 1};
        // The limits allow only 0 and 1, and the sample offers a constant 0, so the pulse can
        // clear the forced state but never set it.
        blk::tunable(tunable_of(u.FORCE_PROTECT), 0, 1, 0, AllRgExecutedwMMM, &reset);
    }
    // EQ is the state the signal path applies under forcing: an entered 1 energises the relay, 0
    // de-energises it.
    if (in(7, first, last)) compare(u.FORCE_STATE, u.FORCE_PROTECT.SAMP_ITUNE.get(), 1);
    if (in(8, first, last)) {
        // The inversion in force changes only while configuration is enabled.
        const bool ena = u.ENA_CONFIG.B_NAME.get();
        u.ENA_CNFG_NOT.NOT.set(!ena);
        u.INVERT.B_NAME.set(u.INVERT.IN.get());
        u.INV_NOT.NOT.set(!u.INVERT.B_NAME.get());
        // Set needs INVERT on and reset needs it off, both with configuration enabled, so the two
        // never meet. With configuration disabled both are false and the latch keeps the inversion
        // last accepted, even if the input changes.
        u.ENBL_RST.AND.set(u.INV_NOT.NOT.get() && ena);
        const bool act = u.INVERT.B_NAME.get() && ena;
        u.INV_INH.B_ACTION.set(act);
        u.INV_INH.ACT_OUT.set(1);
        int32_t latch = u.INVERTED.LATCH.raw();
        blk::set_latch(&latch, u.INV_INH.B_ACTION.raw(), u.ENBL_RST.AND.raw());
        u.INVERTED.LATCH.set(latch != 0);
    }
    if (in(9, first, last)) {
        // The thresholds are copied without the configuration enable, unlike the sampled numbers
        // and the inversion, so a changed level reaches the level switch outside the configuration
        // window too.
        u.LVL_OFF.A_NAME.set(u.LVL_OFF.IN.get());
        u.LVL_ON.A_NAME.set(u.LVL_ON.IN.get());
        const int32_t j = u.RLY_LVL_FUNCT.SAMP_ITUNE.get();
        compare(u.LSW_NOT_USED, 1, j);   // 1 is the first operand: GT means a number below 1
        u.BO_RO_FUNC_STRING.I_TO_STR.set(level_signal_text(j));
        u.LVL_FUNCT_STRNG.S_NAME.set(u.BO_RO_FUNC_STRING.I_TO_STR.get());
        u.RLY_FUN_STRG1.I_TO_STR.set(relay_function_text(u.RLY_FUNCTION.SAMP_ITUNE.get()));
        u.FUNCT_STRNG.S_NAME.set(u.RLY_FUN_STRG1.I_TO_STR.get());
        u.RLY_TAG.S_NAME.set(u.RLY_TAG.IN.get());
    }
    if (in(10, first, last)) {
        // The block's decision, not the contacts' readback.
        const bool on = u.rd___ub__RLY_OUT__B_SW.get();
        // For a remote relay the I/O lock acts only on the node word, so this text can read
        // Energized while the node is commanded to de-energise. A forced relay shows its forced
        // state.
        u.FDBK.B_TO_STR.set(on ? " Energized " : " De-energized ");
        u.FDBK.MSG_SEL.set(on ? 1 : 0);
        u.STATUS_STRNG.S_NAME.set(u.FDBK.B_TO_STR.get());
    }
}

// Publishes the numbers as sampled and limited, not as entered, so a new entry appears here only
// after a sample pulse. It has to follow relay_config to show this pass's values.
void relay_outputs(const RelayOutputUserBlock& u, int first, int last) {
    if (in(1, first, last)) u.FUNCT_INT.I_NAME.set(u.RLY_FUNCTION.SAMP_ITUNE.get());
    if (in(2, first, last)) u.OUT_LVL_SW_FUNCT.I_NAME.set(u.RLY_LVL_FUNCT.SAMP_ITUNE.get());
    // The option is not sampled: it follows its input in every pass.
    if (in(3, first, last)) u.OUT_USE_LVL_SW.B_NAME.set(u.USE_LVL_SW.B_NAME.get());
}

}  // namespace app::ub
