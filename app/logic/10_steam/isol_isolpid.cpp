// The isolated PID module: its controller, setpoint and modes, the enable latch and sequence of
// the second extraction valve's limiter, and the valve demand path with its status text.
// Values of other groups are read through the transfer copies of the reading group; a block
// inside the module's conditionally executed group runs only while the controller is
// configured and otherwise keeps its outputs and state.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "appgen/sheets/IFACE_IN_ISOL.h"
#include "appgen/sheets/IFACE_OUT_ISOL.h"
#include "appgen/sheets/ISOL_CNTRL.h"
#include "appgen/sheets/ISOL_ENTERED.h"
#include "appgen/sheets/ISOL_EXT_CTRL.h"
#include "appgen/sheets/ISOL_EXT_ENBL.h"
#include "appgen/sheets/ISOL_EXT_LIN.h"
#include "appgen/sheets/ISOL_EXT_LMTR.h"
#include "appgen/sheets/ISOL_EXT_SEQ.h"
#include "appgen/sheets/ISOL_RSE_LWR.h"
#include "appgen/sheets/ISOL_SP.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/pid2.h"
#include "runtime/blocks/pid_opti.h"

namespace app {
namespace {

constexpr float kIsolDt80 = ::blk::DT_R80;
constexpr float kIsolDt160 = ::blk::DT_R160;
constexpr float kIsolJumpRate = 9.0e20f;   // a ramp that takes its target in one pass
constexpr float kIsolMinSpan = 1.0e-9f;    // a range of no width scales by this, never by 0
constexpr float kIsolMaxLagTau = 3.0f;     // the failure-hold lag's time constant is at most this
constexpr float kIsolNotInForce = 101.0f;  // a shutdown-ramp input that never limits
// Being below 0, this wins the ISO_SD low select even against a demand of 0. That select has a
// lower limit of -100, so the value gets through uncut.
constexpr float kIsolSdLevel = -1.0f;      // the shutdown-ramp input during a shutdown
constexpr float kIsolEntryLimit = 1.0e38f; // limits of the entered setpoint's tunable
constexpr float kIsolEntryLoad = 1.0e30f;  // range of the value an invalid entry is replaced by
constexpr int kIsolR80 = 4;                // group index of the 80 ms group

// An action block of the module: its qualifier, input, reset terms (OR) and time.
void isol_action(const blk::ActionBlock& b, int32_t qualifier, bool in, std::initializer_list<int32_t> rst,
                 float d_time, float dt) {
    // The span points into the caller's braced list, which lives only until the end of the calling
    // statement, so it must not be kept. An empty list means the action has no reset term.
    blk::action(b, qualifier, in ? 1 : 0, std::span<const int32_t>(rst.begin(), rst.size()), d_time, dt);
}
int32_t isol_b(bool v) { return v ? 1 : 0; }

// The module is configured: the gated blocks run.
bool isol_used_r80() { return rd::R80::IFACE_IN_ISOL::ISO_USED::B_NAME.is1(); }

}  // namespace

// ---------------------------------------------------------------- input tags
namespace IFACE_IN_ISOL {

// isolpid_demand_path uses this rate for the limiter ramp and for the climb of the shutdown ramp.
void isolpid_limiter_rate() { ISO_LMTR_RATE::A_NAME.set(ISO_LMTR_RATE::IN.get()); }

void isolpid_enable_contact() {
    ISO_EXT_CTRL_ENBL_DI::B_NAME.set(rd::R80::BI_MUX::ISO_EXT2_ENBL::B_NAME.get());
}

// Momentary operator commands: each output follows its input until its hold time has run out.
void isolpid_commands() {
    constexpr float kToggleHold = 1.0f;
    constexpr float kRaiseLowerHold = 60.0f;
    // Each command has its own timer, and one index picks output, input and timer, so the three
    // tables must keep the same order. A toggle is held for at most 1, a raise or lower for at
    // most 60, so a command left standing still ends.
    for (size_t k = 0; k < kToggleOut.size(); ++k)
        blk::hmi_command(kToggleOut[k].addr(), kToggleIn[k].addr(), DISPL_TOGCMD::st::TMR[k].addr(), kToggleHold,
                         kIsolDt160);
    for (size_t k = 0; k < kRaiseLowerOut.size(); ++k)
        blk::hmi_command(kRaiseLowerOut[k].addr(), kRaiseLowerIn[k].addr(), RSE_LWR::st::TMR[k].addr(),
                         kRaiseLowerHold, kIsolDt160);
}

}  // namespace IFACE_IN_ISOL

// ---------------------------------------------------------------- setpoint raise and lower
namespace ISOL_RSE_LWR {

// Contacts held for a second pass latch the raise or lower; the operator's and Modbus commands
// act directly; the opposite command, remote setpoint or the contact's release end a latch.
void isolpid_setpt_raise_lower() {
    namespace r = ::app::rd::R80;
    // These are the operator's setpoint raise and lower. Each acts directly in its own direction
    // and also resets the latch of the other.
    const auto& cmd = r::IFACE_IN_ISOL::RSE_LWR::OUT_3;
    const auto& cmd_lwr = r::IFACE_IN_ISOL::RSE_LWR::OUT_4;
    const int32_t remote = ::app::ISOL_SP::REMOT_SP::B_ACTION.raw();

    blk::delay_timer(DI_RSE_DLY::blk, r::BI_MUX::ISO_SP_RSE::B_NAME.raw(), DI_RSE_DLY::DLY_TIME.get(),
                     DI_RSE_DLY::NEG_DTIME.get(), kIsolDt80);
    blk::one_shot(RSE_OS::blk, DI_RSE_DLY::DELAY.raw(), 0.1f, 0, kIsolDt80);
    N_DI_RSE::NOT.set(!DI_RSE_DLY::DELAY.get());
    NON_DI_FRC_UP::OR.set(cmd.get() || r::MOD_BW::BW_CMD::SEL_90.get() || NON_DI_FRC_UP::IN_3.get());
    // The lower result is formed further down in this method, so the raise half has to use its
    // value from the previous pass. The lower half does the same with the raise result, which
    // keeps the two halves symmetric.
    blk::one_shot(ANY_LWR_OS::blk, FORC_DW_OR_Z::ZMINUS1_B.raw(), 0.2f, 0, kIsolDt80);
    // Only with FORC_TOMIN set does the start of a lower end a latched raise by this route.
    // FORC_TOMAX gives a raise the same power over a latched lower further down.
    LWR_PRIORITY::AND.set(r::IFACE_IN_ISOL::FORC_TOMIN::B_NAME.get() && ANY_LWR_OS::ONE_SHOT.get());
    // A direct raise command resets the contact's latch too, but the raise does not drop out,
    // because FORC_UP_OR takes the direct command in alongside the latch.
    R_LTCH_DIS::OR.set(LWR_PRIORITY::AND.get() || N_DI_RSE::NOT.get() || remote != 0 || NON_DI_FRC_UP::OR.get() ||
                       cmd_lwr.get());
    blk::set_latch(RSE_LTCH::LATCH.addr(), RSE_OS::ONE_SHOT.raw(), R_LTCH_DIS::OR.raw());
    FORC_UP_OR::OR.set(RSE_LTCH::LATCH.get() || NON_DI_FRC_UP::OR.get());

    blk::delay_timer(DI_LWR_DLY::blk, r::BI_MUX::ISO_SP_LWR::B_NAME.raw(), DI_LWR_DLY::DLY_TIME.get(),
                     DI_LWR_DLY::NEG_DTIME.get(), kIsolDt80);
    blk::one_shot(LWR_OS::blk, DI_LWR_DLY::DELAY.raw(), 0.1f, 0, kIsolDt80);
    N_DI_LWR::NOT.set(!DI_LWR_DLY::DELAY.get());
    // From here the lower half mirrors the raise half, with the Modbus command SEL_91 in place of
    // SEL_90. Keep changes to either half matched in the other.
    NON_DI_FRC_DW::OR.set(cmd_lwr.get() || r::MOD_BW::BW_CMD::SEL_91.get() || NON_DI_FRC_DW::IN_3.get());
    blk::one_shot(ANY_RSE_OS::blk, FORC_UP_OR_Z::ZMINUS1_B.raw(), 0.2f, 0, kIsolDt80);
    RSE_PRIORITY::AND.set(r::IFACE_IN_ISOL::FORC_TOMAX::B_NAME.get() && ANY_RSE_OS::ONE_SHOT.get());
    L_LTCH_DIS::OR.set(RSE_PRIORITY::AND.get() || N_DI_LWR::NOT.get() || remote != 0 || NON_DI_FRC_DW::OR.get() ||
                       cmd.get());
    blk::set_latch(LWR_LTCH::LATCH.addr(), LWR_OS::ONE_SHOT.raw(), L_LTCH_DIS::OR.raw());
    FORC_DW_OR::OR.set(LWR_LTCH::LATCH.get() || NON_DI_FRC_DW::OR.get());
}

// Held raise or lower switches the setpoint to its fast rate.
void isolpid_setpt_rate() {
    namespace r = ::app::rd::R80;
    // Besides the rate, this flag ends setpoint tracking in isolpid_modes and cancels a running
    // entered setpoint in isolpid_entered.
    OR_RLSP::OR.set(FORC_UP_OR::OR.get() || FORC_DW_OR::OR.get());
    // While the module is not configured the timer stands still and keeps its last output; the
    // rate below it is still chosen in every pass.
    if (isol_used_r80())
        blk::delay_timer(DLY_FSTSP::blk, OR_RLSP::OR.raw(), r::IFACE_IN_ISOL::DLY_4_FAST::A_NAME.get(), 0.0f, kIsolDt80);
    ::app::IFACE_IN_ISOL::PID_SPRT::A_SW.set(DLY_FSTSP::DELAY.get() ? r::IFACE_IN_ISOL::SP_FRATE::A_NAME.get()
                                                                    : r::IFACE_IN_ISOL::SP_RATE::A_NAME.get());
}

// Raise and lower of the manual valve demand, with its fast rate after a hold time.
void isolpid_manual_demand() {
    namespace r = ::app::rd::R80;
    const bool use_man = r::IFACE_IN_ISOL::USE_MANUL::B_NAME.get();
    RSE_LWR_OUT_1_OR::OR.set(r::IFACE_IN_ISOL::RSE_LWR::OUT_1.get() || r::MOD_BW::BW_CMD::SEL_142.get());
    // Operator and Modbus commands count only when USE_MANUL is set. The second input of FORC_UP
    // joins behind that condition and is not subject to it.
    MDMD_RAZ::AND.set(use_man && RSE_LWR_OUT_1_OR::OR.get());
    FORC_UP::OR.set(MDMD_RAZ::AND.get() || FORC_UP::IN_2.get());
    RSE_LWR_OUT_2_OR::OR.set(r::IFACE_IN_ISOL::RSE_LWR::OUT_2.get() || r::MOD_BW::BW_CMD::SEL_143.get());
    MDMD_LWR::AND.set(use_man && RSE_LWR_OUT_2_OR::OR.get());
    FORC_DW::OR.set(MDMD_LWR::AND.get() || FORC_DW::IN_2.get());
    // A movement of the manual demand also releases the latched failure position in
    // isolpid_controller, so the operator can take the valve over during a fault.
    OR_RLDM::OR.set(FORC_UP::OR.get() || FORC_DW::OR.get());
    if (isol_used_r80())
        blk::delay_timer(DLY_FSTDM::blk, OR_RLDM::OR.raw(), DLY_FSTDM::DLY_TIME.get(), 0.0f, kIsolDt80);
    ::app::IFACE_IN_ISOL::VLV_RAMP_RT::A_SW.set(DLY_FSTDM::DELAY.get() ? r::IFACE_IN_ISOL::VP_FRATE::A_NAME.get()
                                                                       : r::IFACE_IN_ISOL::VP_RATE::A_NAME.get());
}

}  // namespace ISOL_RSE_LWR

// ---------------------------------------------------------------- modes
namespace ISOL_SP {

// Remote setpoint selection from the contact's edges and the operator; reset wins.
void isolpid_remote() {
    namespace r = ::app::rd::R80;
    namespace in = ::app::rd::R80::IFACE_IN_ISOL;
    // The contact acts by its edges: closing gives the REMSP_ON pulse and opening gives REMSP_OFF.
    // Because a closed contact is not a standing request, the operator can switch remote off while
    // it stays closed.
    ENA_RMTSP::B_NAME.set(r::BI_MUX::ISO_PID_RMT_ENBL::B_NAME.get());
    isol_action(REMSP_ON::blk, blk::Q_P, ENA_RMTSP::B_NAME.is1(), {}, 0.0f, kIsolDt80);
    NOT::NOT.set(!ENA_RMTSP::B_NAME.get());
    isol_action(REMSP_OFF::blk, blk::Q_P, NOT::NOT.is1(), {}, 0.0f, kIsolDt80);
    // Manual mode is decided later, in isolpid_modes, so its value from the previous pass is used
    // here. Going to manual therefore ends remote one pass later.
    isol_action(MANUAL_ON::blk, blk::Q_P, GO_MAN_Z::ZMINUS1_B.is1(), {}, 0.0f, kIsolDt80);
    // Remote ends on any one of the contact opening, the operator's off command, a remote setpoint
    // fault, a disable passed on through B_SW1, a process-value fault or the change to manual.
    isol_action(REMOT_SP::blk, REMOT_SP::ACT_Q.get(), REMSP_ON::B_ACTION.is1() || in::DISPL_TOGCMD::OUT_5.is1(),
                {REMSP_OFF::B_ACTION.raw(), in::DISPL_TOGCMD::OUT_6.raw(), in::REMOTE_SP_FLT::B_NAME.raw(),
                 B_SW1::B_SW.raw(), in::ISO_PID_PV_FLT::B_NAME.raw(), MANUAL_ON::B_ACTION.raw()},
                0.0f, kIsolDt80);
}

// The initialisation pulse when the controller becomes configured, and the fault flags.
void isolpid_init() {
    namespace in = ::app::rd::R80::IFACE_IN_ISOL;
    GO_INIT::OR.set(in::ISO_USED::B_NAME.get() || GO_INIT::IN_2.get());
    // For the length of this pulse MAN_DMD_EN blocks the automatic demand, and the valve ramp goes
    // to VLV_INIT as its first choice.
    isol_action(PID_INIT_P::blk, blk::Q_P, GO_INIT::OR.is1(), {PID_INIT_P::RST_1.raw()}, 0.0f, kIsolDt80);
    // A failed process value counts only while the module is configured, so an unused input raises
    // no fault here.
    PV_FLT::AND.set(in::ISO_USED::B_NAME.get() && in::ISO_PID_PV_FLT::B_NAME.get());
    NO_FLT::NOT.set(!PV_FLT::AND.get());
    // This resets manual mode when there is no fault and NO_MANUAL is set, so a fault can still
    // hold the controller in manual where manual is otherwise not offered.
    NO_FLT_AND::AND.set(NO_FLT::NOT.get() && in::NO_MANUAL::NOT.get());
}

// Manual mode, the automatic-demand flag and setpoint tracking.
void isolpid_modes() {
    namespace r = ::app::rd::R80;
    namespace in = ::app::rd::R80::IFACE_IN_ISOL;
    namespace en = ::app::ISOL_EXT_ENBL;
    const bool used = isol_used_r80();
    // The disable pulse comes from isolpid_enable_latch and can send the controller to manual,
    // provided the second input allows it.
    PLS_DSBL_AND::AND.set(en::PLS_DSBL::B_ACTION.get() && PLS_DSBL_AND::IN_2.get());
    isol_action(REMOTE_ON::blk, blk::Q_P, REMOT_SP::B_ACTION.is1(), {}, 0.0f, kIsolDt80);
    if (used)
        isol_action(GO_MAN::blk, GO_MAN::ACT_Q.get(),
                    in::DISPL_TOGCMD::OUT_3.get() || PV_FLT::AND.get() || GO_MAN::IN_3.get() ||
                        PLS_DSBL_AND::AND.get() || r::MOD_BW::BW_CMD::SEL_140.get(),
                    {r::ISOL_SP::DISABLE_MAN::AND.raw(), NO_FLT_AND::AND.raw(), GO_MAN::RST_3.raw(),
                     REMOTE_ON::B_ACTION.raw(), en::PLS_ENABL::B_ACTION.raw(), r::MOD_BW::BW_CMD::SEL_141.raw()},
                    0.0f, kIsolDt80);
    // Only a manual mode without a fault starts setpoint tracking by this route; in a fault the
    // setpoint is left alone.
    MAN_DMD_CMD::AND.set(in::USE_MANUL::B_NAME.get() && GO_MAN::B_ACTION.get() && NO_FLT::NOT.get());
    // Automatic is defined as the inverse of this flag, so anything added here takes the valve
    // ramp off the PID.
    MAN_DMD_EN::OR.set(MAN_DMD_EN::IN_1.get() || GO_MAN::B_ACTION.get() || PID_INIT_P::B_ACTION.get());
    AUTO_DMD_EN::NOT.set(!MAN_DMD_EN::OR.get());
    // The pulse at the change to automatic resets PID_SPTK below, so the setpoint stops following
    // just as the PID begins to act on it.
    blk::one_shot(AUTO_DMD_EN_ONE_SHOT::blk, AUTO_DMD_EN::NOT.raw(), 0.5f, 0, kIsolDt80);

    INIT_TRK::B_NAME.set(INIT_TRK::IN.get());
    isol_action(PID_TK_I::blk, blk::Q_P, INIT_TRK::B_NAME.is1(), {}, 0.0f, kIsolDt80);
    // Tracking can also begin while the extraction control is disabled. Only the change to this
    // state is used, through TRACK_OS, so a raise or lower afterwards can end tracking although
    // the state persists.
    TRACK::AND.set(in::USE_SP_TRACKING::B_NAME.get() && en::DISABLED::NOT.get() && in::USE_EXT2_CTRL::B_NAME.get());
    blk::one_shot(TRACK_OS::blk, TRACK::AND.raw(), 0.5f, 0, kIsolDt80);
    if (used) {
        // PID_SPTK needs the start of a raise or lower as a pulse; a held command would otherwise
        // keep resetting it.
        isol_action(RAZLOW_CMD::blk, blk::Q_P, ::app::ISOL_RSE_LWR::OR_RLSP::OR.is1(), {}, 0.0f, kIsolDt80);
        isol_action(PID_SPTK::blk, blk::Q_S,
                    in::DISPL_TOGCMD::OUT_1.get() || MAN_DMD_CMD::AND.get() || PID_TK_I::B_ACTION.get() ||
                        TRACK_OS::ONE_SHOT.get(),
                    {in::DISPL_TOGCMD::OUT_2.raw(), RAZLOW_CMD::B_ACTION.raw(), AUTO_DMD_EN_ONE_SHOT::ONE_SHOT.raw(),
                     en::PLS_ENABL::B_ACTION.raw()},
                    0.0f, kIsolDt80);
    }
    SP_TRACK::B_NAME.set(PID_SPTK::B_ACTION.get());
    USE_MAN_SP::NOT.set(!REMOT_SP::B_ACTION.get());
    // Tracking acts only with a local setpoint. In remote mode the tracking request may stay set
    // without effect here.
    PID_SP_TRK::AND.set(USE_MAN_SP::NOT.get() && SP_TRACK::B_NAME.get());
}

}  // namespace ISOL_SP

// ---------------------------------------------------------------- entered setpoint
namespace ISOL_ENTERED {

void isolpid_entered() {
    namespace r = ::app::rd::R160;
    // Both limits apply to the entered value further down; the tunable itself is given practically
    // open limits, so an out-of-range entry is seen and reported and not silently cut.
    const float sp_min = r::IFACE_IN_ISOL::SP_MIN::A_NAME.get();
    const float sp_max = r::IFACE_IN_ISOL::SP_MAX::A_NAME.get();
    // An invalid value left standing is replaced by the last accepted one.
    const blk::TunableSample<float> sample{ENTR_SP_Z::ZMINUS1.get(), SAMPLE_Z::ZMINUS1_B.raw(), -kIsolEntryLoad,
                                           kIsolEntryLoad};
    blk::tunable(ENTR_ISO_SP::blk, -kIsolEntryLimit, kIsolEntryLimit, ENTR_ISO_SP::ENBL_ENTER.raw(), AllRgExecutedwMMM,
                 &sample);
    const float entered = ENTR_ISO_SP::SAMP_TUNE.get();
    blk::real_compare(SP_MIN::A_COMPARE.addr(), SP_MIN::A_EQUAL.addr(), sp_min, entered, 0.0f);
    // A value exactly on the limit must count as valid, so equality is taken out of the
    // comparison. With limits of 0 and 500, an entry of 500 is accepted and 501 is invalid; the
    // lower limit works the same way.
    MIN_NOT_EQUAL::NOT.set(!SP_MIN::A_EQUAL.get());
    SP_BLW_MIN::AND.set(SP_MIN::A_COMPARE.get() && MIN_NOT_EQUAL::NOT.get());
    blk::real_compare(SP_MAX::A_COMPARE.addr(), SP_MAX::A_EQUAL.addr(), entered, sp_max, 0.0f);
    MAX_NOT_EQUAL::NOT.set(!SP_MAX::A_EQUAL.get());
    SP_ABV_MAX::AND.set(SP_MAX::A_COMPARE.get() && MAX_NOT_EQUAL::NOT.get());
    INVALID_SP::OR.set(SP_BLW_MIN::AND.get() || SP_ABV_MAX::AND.get());
    NOT_LIMITED::NOT.set(!INVALID_SP::OR.get());

    // The command passes only with a valid entry, so an entry outside the limits cannot become the
    // accepted setpoint whatever the operator presses.
    GOTO_CMD::AND.set(r::IFACE_IN_ISOL::RSE_LWR::OUT_5.get() && NOT_LIMITED::NOT.get());
    blk::one_shot(H_SER_OK::blk, GOTO_CMD::AND.raw(), 0.5f, 0, kIsolDt160);
    H_SER_OK_NOT::NOT.set(!H_SER_OK::ONE_SHOT.get());
    // The entry is taken over only during the acceptance pulse. Otherwise the last accepted value
    // is carried along from ENTR_SP_Z, so typing a new number has no effect on the setpoint by
    // itself.
    if (H_SER_OK::ONE_SHOT.get()) ENTR_ISO_SP_A_SW::A_SW.set(entered);
    else ENTR_ISO_SP_A_SW::A_SW.set(ENTR_SP_Z::ZMINUS1.get());
    // The reset is worked out at the end of this method, so the latch sees it one pass late. The
    // acceptance pulse sets the latch, which in turn lets the accepted value through the
    // multiplexer.
    blk::reset_latch(H_SER_LAT::LATCH_R.addr(), H_SER_OK::ONE_SHOT.raw(), RST_ENTR_Z::ZMINUS1_B.raw());
    // The first flag belongs to the accepted entry. With neither flag set the output follows the
    // present setpoint ramp, so the multiplexer does not hold an old target when no entry is
    // active.
    const std::array<int32_t, 2> flags{H_SER_LAT::LATCH_R.raw(), ENTRD_MUX::SEL_2.raw()};
    const std::array<float, 2> values{ENTR_ISO_SP_A_SW::A_SW.get(), 0.0f};
    blk::priority_select<float>(ENTRD_MUX::A_MUX_HSS.addr(), ENTRD_MUX::INT_SEL.addr(), flags, values,
                                r::ISOL_SP::PID_SP::RAMP.get());
    blk::delay_timer(LIMITED::blk, INVALID_SP::OR.raw(), LIMITED::DLY_TIME.get(), 0.0f, kIsolDt160);
    // An accepted entry is given up on a shutdown, on remote, on arrival at the target, on a raise
    // or lower, or on a change to manual.
    RST_ENTER::OR.set(r::SHUTDOWNS::SD_ONESHOT::ONE_SHOT.get() || r::ISOL_SP::REMOT_SP::B_ACTION.get() ||
                      r::ISOL_ENTERED::AT_ENTRED::AND.get() || r::ISOL_RSE_LWR::OR_RLSP::OR.get() ||
                      r::ISOL_SP::GO_MAN::B_ACTION.get());
    RST_ENTR::OR.set(RST_ENTER::OR.get() || RST_ENTR::IN_2.get());
}

void isolpid_at_entered() {
    // Arrival is not reported while the acceptance pulse is on. Otherwise the limit flag of the
    // ramp, still standing from the previous target, could cancel a fresh entry before the ramp
    // starts towards it.
    AT_ENTRED::AND.set(rd::R80::ISOL_ENTERED::H_SER_OK_NOT::NOT.get() && ::app::ISOL_SP::PID_SP::P_LIM_4.get());
}

}  // namespace ISOL_ENTERED

// ---------------------------------------------------------------- controller
namespace ISOL_CNTRL {

// 160 ms: the span of the process variable and the optimiser's start/stop action.
void isolpid_span() {
    namespace r = ::app::rd::R160;
    // isolpid_controller divides by this span, so the floor of 1e-9 on the next line matters when
    // both ends of the range are equal. The division then gives a very large number instead of one
    // by zero.
    RANGE::SUBTRACT.set(blk::subtract(r::IFACE_IN_ISOL::PV_MX::A_NAME.get(), r::IFACE_IN_ISOL::PV_MN::A_NAME.get()));
    RNG_LIM::A_MAX.set(blk::max_of({RANGE::SUBTRACT.get(), kIsolMinSpan}));
    isol_action(ENA_OPTI::blk, ENA_OPTI::ACT_Q.get(), r::IFACE_IN_ISOL::DISPL_TOGCMD::OUT_7.is1(),
                {r::IFACE_IN_ISOL::DISPL_TOGCMD::OUT_8.raw()}, ENA_OPTI::D_TIME.get(), kIsolDt160);
}

// A process-value fault's pulse and the automatic demand held a while after it ends.
void isolpid_fault_pulse() {
    // Only the start of a fault is of interest; a fault that merely persists must not latch the
    // failure position again after the operator has moved the demand.
    isol_action(PLS_FLT::blk, blk::Q_P, ::app::ISOL_SP::PV_FLT::AND.is1(), {}, 0.0f, kIsolDt80);
    // The fault itself switches the controller to manual, so the automatic flag can be gone by the
    // time the pulse is examined. Holding the flag on for a while lets PLS_FLT_AUTO still
    // recognise a fault that arose in automatic.
    blk::delay_timer(AUTO_DMD_EN_DELAY::blk, ::app::ISOL_SP::AUTO_DMD_EN::NOT.raw(), 0.0f,
                     AUTO_DMD_EN_DELAY::NEG_DTIME.get(), kIsolDt80);
}

// Scaling, fault-to-manual, the PID and the valve-position ramp with its low select.
void isolpid_controller() {
    namespace in = ::app::rd::R80::IFACE_IN_ISOL;
    namespace sp = ::app::ISOL_SP;
    const float sp_min = in::SP_MIN::A_NAME.get();
    const float span = rd::R80::ISOL_CNTRL::RNG_LIM::A_MAX.get();
    // The process value and the setpoint go through the same subtraction and the same divisor, so
    // the PID compares two percentages on one scale. With a minimum of 0 and a span of 800, a
    // value of 600 becomes 75.
    LIM_PV_SUB::SUBTRACT.set(blk::subtract(LIM_PV::A_LIMITER.get(), sp_min));
    LIM_PV_PCT::DIVIDE.set(blk::divide(LIM_PV_SUB::SUBTRACT.get(), span));
    PID_PV_PCT::MULTIPLY.set(blk::multiply({LIM_PV_PCT::DIVIDE.get(), 100.0f}));
    PID_SP_SUB::SUBTRACT.set(blk::subtract(sp::PID_SP::RAMP.get(), sp_min));
    PID_SP_PCT::DIVIDE.set(blk::divide(PID_SP_SUB::SUBTRACT.get(), span));
    PID_SP_PCT2::MULTIPLY.set(blk::multiply({PID_SP_PCT::DIVIDE.get(), 100.0f}));

    // A fault arising in automatic (or just after it) latches the failure position until the
    // fault clears or the operator moves the manual demand.
    PLS_FLT_AUTO::AND.set(PLS_FLT::B_ACTION.get() && AUTO_DMD_EN_DELAY::DELAY.get());
    NO_FLT_MAN_RL::OR.set(sp::NO_FLT::NOT.get() || ::app::ISOL_RSE_LWR::OR_RLDM::OR.get());
    blk::set_latch(FLT_TO_MAN::LATCH.addr(), PLS_FLT_AUTO::AND.raw(), NO_FLT_MAN_RL::OR.raw());
    // The fixed failure position is one end of the valve's range. It is used when FORC_TOMAN is
    // clear; otherwise the lagged demand further down is used.
    FRC_MAX_MIN::A_SW.set(in::FORC_TOMAX::B_NAME.get() ? in::VLV_MAX::A_NAME.get() : in::VLV_MIN::A_NAME.get());
    // The lag follows the proportional gain, so it changes when the PID is retuned. A product of
    // 4.5 is cut to 3 by the limit on the next line.
    MLT_LAG::MULTIPLY.set(blk::multiply({in::PID_PROP::A_NAME.get(), MLT_LAG::IN_2.get()}));
    MNILAG::A_MIN.set(blk::min_of({MLT_LAG::MULTIPLY.get(), kIsolMaxLagTau}));
    // The filter runs in every pass, fault or not, so a smoothed demand from before the fault is
    // ready at the moment the failure position is needed.
    blk::variable_lag_filter(LAGFLT::blk, ZDMD1::ZMINUS1.get(), MNILAG::A_MIN.get(), kIsolDt80);
    FLT_MODE::A_SW.set(in::FORC_TOMAN::B_NAME.get() ? LAGFLT::LAG_2.get() : FRC_MAX_MIN::A_SW.get());

    // The PID gets a reset pulse on the change to automatic.
    blk::one_shot(RST::blk, sp::AUTO_DMD_EN::NOT.raw(), RST::DLY_TIME.get(), 0, kIsolDt80);
    // These variables carry the PID's state from pass to pass, so the inputs are written into the
    // same object each time. pid_opti has to come last, after the limits and the CPU tracking.
    pid_opti_vars& v = ISOL_CNTRL_PID_11907_vars;
    v.pv = PID_PV_PCT::MULTIPLY.get();
    v.sp = PID_SP_PCT2::MULTIPLY.get();
    v.droop = 0.0f;
    v.i_gain = in::PID_INT::A_NAME.get();
    v.p_gain = in::PID_PROP::A_NAME.get();
    v.sdr = in::PID_SDR::A_NAME.get();
    v.thresh = 0.0f;   // the controller has no threshold setting
    // isolpid_feedback prepared this value and the in-control flag in the previous pass, already
    // mirrored for a reversed controller.
    v.track = RMP_FBCK::A_SW.get();
    v.in_ctrl = PID_IN_CTRL_B_SW::B_SW.raw();
    v.rst = RST::ONE_SHOT.raw();
    v.enable = rd::R80::ISOL_CNTRL::ENA_OPTI::B_ACTION.raw();
    v.prc_mv_lmt = PID::PRC_MV_LMT.get();
    v.out_mv_lmt = PID::OUT_MV_LMT.get();
    v.drp_mv_lmt = PID::DRP_MV_LMT.get();
    v.drp_ref = 0.0f;
    v.resp_tm_lmt = PID::RESP_TM_LMT.get();
    v.pid_type = PID::P_PI_PID.get();
    v.fast_slow = PID::FAST_SLOW.get();
    v.proc_type = PID::PROC_TYPE.get();
    v.lss_hss = PID::LSS_HSS.get();
    v.restart = 0.0f;
    pid_opti_chunk_limits(&v);
    pid_opti_track_cpus(&v, static_cast<int16_t>(app::rg_cpusgood(kIsolR80)));
    pid_opti(&v, 0);
    SUB_INVRT::SUBTRACT.set(blk::subtract(100.0f, PID::PID_OPTI.get()));
    // With PID_REV set the output is mirrored, so 30 becomes 70. The feedback is mirrored by the
    // same flag; the two must agree or the PID would track the wrong position.
    INVRT_PROC::A_SW.set(in::PID_REV::B_NAME.get() ? SUB_INVRT::SUBTRACT.get() : PID::PID_OPTI.get());

    const blk::RampBlock& b = PID_VP::blk;
    // A ramp that is not run is still told so through ramp_skipped. The low select below works in
    // either case, on whatever value the ramp holds.
    if (!isol_used_r80()) {
        blk::ramp_skipped(b);
    } else {
        const bool init = sp::PID_INIT_P::B_ACTION.get();
        const bool autod = sp::AUTO_DMD_EN::NOT.get();
        // The first set entry wins, and each selector goes with the position at the same index:
        // initialisation, the latched failure position, the PID, lower, then raise. In automatic a
        // raise or lower of the manual demand therefore has no effect.
        const std::array<int32_t, 5> sel{sp::PID_INIT_P::B_ACTION.raw(), FLT_TO_MAN::LATCH.raw(),
                                         sp::AUTO_DMD_EN::NOT.raw(), ::app::ISOL_RSE_LWR::FORC_DW::OR.raw(),
                                         ::app::ISOL_RSE_LWR::FORC_UP::OR.raw()};
        const std::array<float, 5> pos{in::VLV_INIT::A_NAME.get(), FLT_MODE::A_SW.get(), INVRT_PROC::A_SW.get(),
                                       in::VLV_MIN::A_NAME.get(), in::VLV_MAX::A_NAME.get()};
        // Initialisation and automatic reach their target in one pass, so the ramp adds no delay
        // to the PID. The failure position and the manual moves travel at VLV_RAMP_RT.
        const std::array<int32_t, 1> rate_sel{isol_b(init || autod)};
        const std::array<float, 1> rate{kIsolJumpRate};
        blk::ramp(b, sel, pos, rate_sel, rate, ::app::IFACE_IN_ISOL::VLV_RAMP_RT::A_SW.get(), kIsolDt80);
    }
    // isolpid_feedback reads SEL_1 of this select as the PID's in-control flag when the extraction
    // path is not used, so the ramp has to stay the first input.
    const std::array<float, 2> lss_in{PID_VP::RAMP.get(), PID_VP_LSS_BUS::IN_2.get()};
    blk::low_select_bus(PID_VP_LSS_BUS::blk, lss_in, in::VLV_MAX::A_NAME.get(), in::VLV_MIN::A_NAME.get());
}

// The PID's tracking input and in-control flag for the next pass.
void isolpid_feedback() {
    namespace in = ::app::rd::R80::IFACE_IN_ISOL;
    namespace xc = ::app::ISOL_EXT_CTRL;
    const bool not_used = in::NOT_USED::B_NAME.get();
    // The PID follows what really drives the valve: the final demand when the extraction path is
    // not used, else the output of the last low select. A PID that lost the selection can thus
    // take over from the present position.
    FEEDBACK::A_SW.set(not_used ? xc::DEMAND::A_SW.get() : xc::ISO_SD::LSS_BUS.get());
    INVRT_FDBK::SUBTRACT.set(blk::subtract(100.0f, FEEDBACK::A_SW.get()));
    RMP_FBCK::A_SW.set(in::PID_REV::B_NAME.get() ? INVRT_FDBK::SUBTRACT.get() : FEEDBACK::A_SW.get());
    PID_IN_CTRL_B_SW::B_SW.set(not_used ? PID_VP_LSS_BUS::SEL_1.get() : xc::PID_IN_CTRL::AND.get());
}

}  // namespace ISOL_CNTRL

// ---------------------------------------------------------------- enable latch
namespace ISOL_EXT_ENBL {

// Disable requests: shutdown, not in use, the limiter arrived at its disable end after a limiter
// command while the LP valve was in manual stroke, and the operator's, contact's and Modbus
// disable commands.
void isolpid_disable_requests() {
    namespace r = ::app::rd::R80;
    namespace lm = ::app::ISOL_EXT_LMTR;
    RAISE_OR::OR.set(lm::RAISE::OR.get() || lm::LOWER_AUTO::OR.get());
    // The command is remembered for a time after it ends, because the limiter may reach its end
    // only after the button is released.
    blk::delay_timer(LP_LIM_RAISE::blk, RAISE_OR::OR.raw(), 0.0f, LP_LIM_RAISE::NEG_DTIME.get(), kIsolDt80);
    // The end that counts as disabled depends on the configuration: minimum with CLOSE_IN_DISABLE,
    // else maximum. The end flags come from the previous pass, as the limiter ramp runs later.
    AT_DISABLE_SW::B_SW.set(r::IFACE_IN_ISOL::CLOSE_IN_DISABLE::B_NAME.get() ? lm::AT_MIN_Z::ZMINUS1_B.get()
                                                                             : lm::AT_MAX_Z::ZMINUS1_B.get());
    blk::one_shot(LP_LMT_DISABLE::blk, AT_DISABLE_SW::B_SW.raw(), 1.0f, 0, kIsolDt80);
    // All four are needed: the LP valve in manual stroke long enough, a recent limiter command,
    // arrival at the disabled end, and the control still enabled. Arrival alone does not disable
    // the control.
    LMTR_AT_MAX::AND.set(r::ISOL_EXT_ENBL::LP_IN_MANUAL::DELAY.get() && LP_LIM_RAISE::DELAY.get() &&
                         LP_LMT_DISABLE::ONE_SHOT.get() && ZENABLED::ZMINUS1_B.get());
    AUTO_DISBL_OR::OR.set(r::ISOL_EXT_ENBL::BI_OFF::B_ACTION.get() || r::MOD_BW::BW_CMD::SEL_137.get() ||
                          r::IFACE_IN_ISOL::ISO_EXT_CMD::OUT_2.get());
    const bool not_used = r::IFACE_IN_ISOL::NOT_USED::B_NAME.get();
    // The result also reaches remote setpoint selection through B_SW1, but NOT_USED is kept out of
    // that path. It holds this flag on permanently and would otherwise block remote for a plain
    // PID without the extraction valve.
    OR_DISABLE::OR.set(r::IFACE_IN_ISOL::ANY_SD::B_NAME.get() || not_used || OR_DISABLE::IN_3.get() ||
                       LMTR_AT_MAX::AND.get() || AUTO_DISBL_OR::OR.get());
    ::app::ISOL_SP::B_SW1::B_SW.set(not_used ? false : OR_DISABLE::OR.get());
}

// Enable triggers and the latch (reset dominant); frozen while the extraction control's
// enable is off.
void isolpid_enable_latch() {
    namespace r = ::app::rd::R80;
    VLV_LMT_N_DISABLE::NOT.set(!AT_DISABLE_SW::B_SW.get());
    // This pulse marks the limiter leaving its disabled end.
    blk::one_shot(PLS1::blk, VLV_LMT_N_DISABLE::NOT.raw(), 1.0f, 0, kIsolDt80);
    // The other trigger is the PID holding control for a set time. The delay keeps a brief
    // selection from enabling the control.
    blk::delay_timer(PID_CNTRL_DELAY::blk, PID_IN_CTRL_Z::ZMINUS1_B.raw(), PID_CNTRL_DELAY::DLY_TIME.get(), 0.0f,
                     kIsolDt80);
    blk::one_shot(PLS3::blk, PID_CNTRL_DELAY::DELAY.raw(), 1.0f, 0, kIsolDt80);
    ENBL_TRIGGER::OR.set(PLS1::ONE_SHOT.get() || PLS3::ONE_SHOT.get());
    // The trigger works only away from the disabled end, without a shutdown, and outside the
    // automatic disable step, so the limiter's own travel in that step cannot enable the control
    // again.
    MAN_ENBL::AND.set(VLV_LMT_N_DISABLE::NOT.get() && r::IFACE_IN_ISOL::NOT_SD::NOT.get() && ENBL_TRIGGER::OR.get() &&
                      r::ISOL_EXT_ENBL::NOT_LP_AUTO_OPEN::NOT.get());
    ENBL_OR::OR.set(MAN_ENBL::AND.get() || r::ISOL_EXT_ENBL::AUTO_ENBL_PLS::B_SW.get());
    const bool gate = r::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.is1();
    if (gate) {
        // A process-value fault resets this pulse, so the control cannot be enabled while the
        // fault stands, whichever source asked for it.
        isol_action(PLS_ON::blk, blk::Q_P, ENBL_OR::OR.is1(), {r::IFACE_IN_ISOL::ISO_PID_PV_FLT::B_NAME.raw()}, 0.0f,
                    kIsolDt80);
        blk::reset_latch(ENABLED::LATCH_R.addr(), PLS_ON::B_ACTION.raw(), OR_DISABLE::OR.raw());
    }
    // Evaluated even while the latch is frozen, so the inverse always agrees with the latch value
    // it reads.
    DISABLED::NOT.set(!ENABLED::LATCH_R.get());
    if (gate) {
        isol_action(PLS_DSBL::blk, blk::Q_P, DISABLED::NOT.is1(), {}, 0.0f, kIsolDt80);
        // The enable pulse is taken from the delayed copy of the latch, whereas the disable pulse
        // uses the value just formed. isolpid_modes uses both, one to leave manual and one to
        // enter it.
        isol_action(PLS_ENABL::blk, blk::Q_P, ZENABLED::ZMINUS1_B.is1(), {}, 0.0f, kIsolDt80);
    }
}

void isolpid_ext_enable() {
    namespace r = ::app::rd::R80;
    // With no extraction control enable, the general USE_EXT setting stands in for the latch.
    EXT_EN::B_SW.set(r::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.get() ? ENABLED::LATCH_R.get()
                                                                : r::IFACE_IN_EXT::USE_EXT::B_NAME.get());
}

// 160 ms: the contact's enable and disable edges, the automatic enable pulse and the LP
// manual-stroke delay.
void isolpid_enable_requests() {
    namespace r = ::app::rd::R160;
    USE_AUTO_ENABLE_NOT::NOT.set(!r::IFACE_IN_ISOL::USE_AUTO_ENABLE::B_NAME.get());
    // The contact enables on closing and disables on opening. While REMOTE is set both pulses are
    // held reset, so the contact has no say.
    const bool contact = r::IFACE_IN_ISOL::ISO_EXT_CTRL_ENBL_DI::B_NAME.get();
    CI_NOT::NOT.set(!contact);
    if (r::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.is1()) {
        const int32_t remote = r::IFACE_IN_EXT::REMOTE::B_NAME.raw();
        isol_action(BI_ON::blk, blk::Q_P, contact, {remote}, 0.0f, kIsolDt160);
        isol_action(BI_OFF::blk, blk::Q_P, CI_NOT::NOT.is1(), {remote}, 0.0f, kIsolDt160);
    }
    // Several sources can ask for an enable, among them the change to a remote setpoint, not only
    // the dedicated commands. The line after this removes them all when automatic enabling is not
    // configured.
    OR_ENABLE::OR.set(BI_ON::B_ACTION.get() || r::ISOL_SP::REMOT_SP::B_ACTION.get() ||
                      r::MOD_BW::BW_CMD::SEL_136.get() || OR_ENABLE::IN_4.get() ||
                      r::IFACE_IN_ISOL::ISO_EXT_CMD::OUT_1.get());
    AUTO_ENBL_PLS::B_SW.set(USE_AUTO_ENABLE_NOT::NOT.get() ? false : OR_ENABLE::OR.get());
    // The flag must persist for the delay time before isolpid_disable_requests accepts the LP
    // valve as being in manual stroke.
    blk::delay_timer(LP_IN_MANUAL::blk, r::IFACE_OUT_VLV::LP_MANUAL_STROKE::B_NAME.raw(), LP_IN_MANUAL::DLY_TIME.get(),
                     0.0f, kIsolDt160);
    // False during the automatic disable step, which blocks the manual enable in
    // isolpid_enable_latch.
    NOT_LP_AUTO_OPEN::NOT.set(!r::ISOL_EXT_SEQ::AUTO_DISABLE::SFC_STEP.get());
}

}  // namespace ISOL_EXT_ENBL

// ---------------------------------------------------------------- sequence
namespace ISOL_EXT_SEQ {

// The limiter's direction in the automatic steps: with close-in-disable it opens to enable.
void isolpid_chart_switches() {
    const bool close = rd::R80::IFACE_IN_ISOL::CLOSE_IN_DISABLE::B_NAME.get();
    const bool en = AUTO_ENABLE::SFC_STEP.get();
    const bool dis = AUTO_DISABLE::SFC_STEP.get();
    // The outputs marked NO belong to close-in-disable and the NC ones to the opposite setting.
    // ENABLE_SW::NO and DISABLE_SW::NC raise the limiter, the other two lower it; with both steps
    // inactive all four are false.
    ENABLE_SW::NO.set(close && en);
    ENABLE_SW::NC.set(!close && en);
    DISABLE_SW::NO.set(close && dis);
    DISABLE_SW::NC.set(!close && dis);
}

// Actions, then the transitions of the active step (the first true one fires).
void isolpid_chart() {
    namespace r = ::app::rd::R80;
    namespace lm = ::app::ISOL_EXT_LMTR;
    namespace en = ::app::ISOL_EXT_ENBL;
    const int32_t sd = r::IFACE_IN_ISOL::ANY_SD::B_NAME.raw();
    const bool open = r::IFACE_IN_ISOL::OPEN_IN_DISABLE::B_NAME.get();
    const bool at_max = lm::AT_MAX_Z::ZMINUS1_B.get();
    const bool at_min = lm::AT_MIN_Z::ZMINUS1_B.get();
    // NC becomes the disabled end and NO the enabled end. With OPEN_IN_DISABLE set and the limiter
    // at maximum, NC is true and NO is false.
    LIM_POS_SW::NC.set(open ? at_max : at_min);
    LIM_POS_SW::NO.set(open ? at_min : at_max);

    // A shutdown is a transition of its own and also resets each of the go actions below, so no
    // old request is left over when the shutdown ends.
    GO_OFF::OR.set(sd != 0);
    isol_action(GO_ENABLE::blk, blk::Q_P, en::ENABLED::LATCH_R.is1(), {GO_ENABLE::RST_2.raw(), sd}, 0.0f, kIsolDt80);
    // This action follows its input, so the request lasts as long as a raise or lower is held; the
    // enable and disable requests are pulses on a change.
    isol_action(GO_MANUAL::blk, blk::Q_N, lm::LOWER::OR.is1() || lm::RAISE::OR.is1(), {GO_MANUAL::RST_3.raw(), sd},
                0.0f, kIsolDt80);
    isol_action(GO_MANUAL_DISABLED::blk, GO_MANUAL_DISABLED::ACT_Q.get(), LIM_POS_SW::NC.is1(),
                {GO_MANUAL_DISABLED::RST_2.raw(), sd}, GO_MANUAL_DISABLED::D_TIME.get(), kIsolDt80);
    // When the limiter has just arrived at its disabled end by a command, the request is
    // suppressed, since the automatic travel it would start is already done.
    isol_action(GO_DISABLE::blk, blk::Q_P, en::DISABLED::NOT.is1(), {en::LMTR_AT_MAX::AND.raw(), sd}, 0.0f,
                kIsolDt80);
    isol_action(GO_MANUAL_ENABLED::blk, GO_MANUAL_ENABLED::ACT_Q.get(), LIM_POS_SW::NO.is1(),
                {GO_MANUAL_ENABLED::RST_3.raw(), sd}, GO_MANUAL_ENABLED::D_TIME.get(), kIsolDt80);
    // The reset step is requested by the start sequence's step A00, but not for an unused path or
    // one that closes in disable.
    isol_action(RESET_OPEN::blk, blk::Q_P, r::SPDC::A00_STEP::SFC_STEP.is1(),
                {r::IFACE_IN_ISOL::NOT_USED::B_NAME.raw(), r::IFACE_IN_ISOL::CLOSE_IN_DISABLE::B_NAME.raw()}, 0.0f,
                kIsolDt80);

    const int32_t go_off = GO_OFF::OR.raw();
    const int32_t go_en = GO_ENABLE::B_ACTION.raw();
    const int32_t go_man = GO_MANUAL::B_ACTION.raw();
    const int32_t go_dis = GO_DISABLE::B_ACTION.raw();
    // The position in each list is the priority and has to match the step's own transitions. Where
    // the shutdown request appears it stands first, so it is taken ahead of an enable or manual
    // request in the same pass.
    const std::array<int32_t, 3> off{go_en, go_man, RESET_OPEN::B_ACTION.raw()};
    const std::array<int32_t, 2> reset{go_off, lm::AT_MAX_Z::ZMINUS1_B.raw()};
    const std::array<int32_t, 3> manual{go_off, go_en, go_dis};
    const std::array<int32_t, 4> auto_en{go_off, go_man, go_dis, GO_MANUAL_ENABLED::B_ACTION.raw()};
    const std::array<int32_t, 4> auto_dis{go_off, go_en, go_man, GO_MANUAL_DISABLED::B_ACTION.raw()};
    blk::sfc_step(OFF::blk, off, kIsolDt80);
    blk::sfc_step(RESET::blk, reset, kIsolDt80);
    blk::sfc_step(MANUAL::blk, manual, kIsolDt80);
    blk::sfc_step(AUTO_ENABLE::blk, auto_en, kIsolDt80);
    blk::sfc_step(AUTO_DISABLE::blk, auto_dis, kIsolDt80);
}

}  // namespace ISOL_EXT_SEQ

// ---------------------------------------------------------------- valve limiter
namespace ISOL_EXT_LMTR {

// Raise and lower commands of the limiter, and the step pulse on entering the automatic
// disable while the limiter is not in control.
void isolpid_limiter_commands() {
    namespace r = ::app::rd::R80;
    namespace sq = ::app::ISOL_EXT_SEQ;
    const bool sel138 = r::MOD_BW::BW_CMD::SEL_138.get();
    const bool sel139 = r::MOD_BW::BW_CMD::SEL_139.get();
    RAISE::OR.set(sel138 || r::IFACE_IN_ISOL::ISO_EXT_CMD::OUT_3.get());
    LOWER::OR.set(sel139 || r::IFACE_IN_ISOL::ISO_EXT_CMD::OUT_4.get());
    namespace xc = ::app::ISOL_EXT_CTRL;
    xc::LMRT_CTRL_Z_NOT::NOT.set(!xc::LMRT_CTRL_Z::ZMINUS1_B.get());
    // The step is made only when the limiter is not in control. If it already holds the valve, it
    // starts its disabling travel from where it is and needs no jump.
    AUTO_DISABLE_AND::AND.set(sq::AUTO_DISABLE::SFC_STEP.get() && xc::LMRT_CTRL_Z_NOT::NOT.get());
    blk::one_shot(STEP_UP_OS::blk, AUTO_DISABLE_AND::AND.raw(), STEP_UP_OS::DLY_TIME.get(), 0, kIsolDt80);
    // Lowering gathers the commands, the automatic steps, the off step and a shutdown. The step
    // pulse belongs here because it selects the ramp's first position, whose value
    // isolpid_demand_path changes for the duration of the pulse.
    LOWER_AUTO::OR.set(LOWER::OR.get() || sq::ENABLE_SW::NC.get() || sq::OFF::SFC_STEP.get() ||
                       r::IFACE_IN_ISOL::ANY_SD::B_NAME.get() || sq::DISABLE_SW::NO.get() || sel139 ||
                       STEP_UP_OS::ONE_SHOT.get());
}

void isolpid_limiter_ends() {
    // The limit flags follow the positions of the ramp: the first is the lowering target and the
    // second the raising target. Their delayed copies feed the enable logic and the chart.
    AT_MAX::B_NAME.set(ISO_LIMITER::P_LIM_2.get());
    AT_MIN::B_NAME.set(ISO_LIMITER::P_LIM_1.get());
    ::app::ISOL_EXT_CTRL::CAL_DRVRS::NOT.set(!rd::R80::CALMODE::CALMODE::B_NAME.get());
}

}  // namespace ISOL_EXT_LMTR

// ---------------------------------------------------------------- demand path
namespace ISOL_EXT_CTRL {

// Limiter ramp and selects, shutdown ramp, speed limiter, linearisation and the final demand.
void isolpid_demand_path() {
    namespace r = ::app::rd::R80;
    namespace in = ::app::rd::R80::IFACE_IN_ISOL;
    namespace lm = ::app::ISOL_EXT_LMTR;
    namespace sq = ::app::ISOL_EXT_SEQ;
    namespace out = ::app::IFACE_OUT_ISOL;
    const bool close = in::CLOSE_IN_DISABLE::B_NAME.get();
    const bool any_sd = in::ANY_SD::B_NAME.get();
    const float lmtr_rate = ::app::IFACE_IN_ISOL::ISO_LMTR_RATE::A_NAME.get();
    const float pid_dmd = ::app::ISOL_CNTRL::PID_VP_LSS_BUS::LSS_BUS.get();

    // The offset decides on which side of the present demand the limiter lands, so it depends on
    // the direction in which the valve is disabled.
    lm::OFFSET_SW::A_SW.set(in::OPEN_IN_DISABLE::B_NAME.get() ? lm::OFFSET_SW::NO.get() : lm::OFFSET_SW::NC.get());
    lm::DEMAND_SUBTRACT::ADD.set(blk::add({DEMAND_Z::ZMINUS1.get(), lm::OFFSET_SW::A_SW.get()}));
    // During the step pulse the lowering target is the last demand plus the offset, not the normal
    // low end. A demand of 40 and an offset of 5 put the limiter at 45 at once; from there it
    // travels at its own rate, without first crossing a range where it has no effect.
    lm::LOW_SP::A_SW.set(lm::STEP_UP_OS::ONE_SHOT.get() ? lm::DEMAND_SUBTRACT::ADD.get() : lm::LOW_SP::NC.get());
    lm::RAISE_AUTO::OR.set(lm::RAISE::OR.get() || sq::DISABLE_SW::NC.get() || sq::RESET::SFC_STEP.get() ||
                           sq::ENABLE_SW::NO.get() || r::MOD_BW::BW_CMD::SEL_138.get());
    // Both the step and a shutdown must take their position in one pass; other movements use the
    // limiter rate.
    lm::INST_RATE::OR.set(lm::STEP_UP_OS::ONE_SHOT.get() || any_sd);
    // Lowering is the first position, so it wins over raising.
    const std::array<int32_t, 2> sel{lm::LOWER_AUTO::OR.raw(), lm::RAISE_AUTO::OR.raw()};
    const std::array<float, 2> pos{lm::LOW_SP::A_SW.get(), lm::ISO_LIMITER::P_SP_2.get()};
    const std::array<int32_t, 1> rate_sel{lm::INST_RATE::OR.raw()};
    const std::array<float, 1> rate{kIsolJumpRate};
    blk::ramp(lm::ISO_LIMITER::blk, sel, pos, rate_sel, rate, lmtr_rate, kIsolDt80);

    // Both selects share this order, so SEL_1 means the PID and SEL_2 the limiter in either one.
    const std::array<float, 2> sel_in{pid_dmd, lm::ISO_LIMITER::RAMP.get()};
    blk::high_select_bus(ISO_HSS::blk, sel_in, in::VLV_MAX::A_NAME.get(), in::VLV_MIN::A_NAME.get());
    blk::low_select_bus(ISO_LSS::blk, sel_in, 100.0f, -100.0f);
    // When the valve closes in disable, the limiter must be able to hold the demand down, so the
    // lower value counts; otherwise it holds the demand up and the higher value counts. With a PID
    // demand of 60 and a limiter at 20, the results are 20 and 60.
    ADM_TURB::A_SW.set(close ? ISO_LSS::LSS_BUS.get() : ISO_HSS::HSS_BUS.get());
    LMRT_CTRL::B_SW.set(close ? ISO_LSS::SEL_2.get() : ISO_HSS::SEL_2.get());
    PID_CTRL::B_SW.set(close ? ISO_LSS::SEL_1.get() : ISO_HSS::SEL_1.get());
    out::EXT2_LIMITER_CONTROL::B_NAME.set(LMRT_CTRL::B_SW.get());

    // A shutdown drops the ramp's input at once; afterwards it climbs at the limiter rate.
    SD::A_SW.set(any_sd ? kIsolSdLevel : kIsolNotInForce);
    // Only the way up is limited. With a rate of 10 per second, the climb from -1 to 101 after a
    // shutdown takes 10.2 seconds, so the valve is released gradually and not by a jump.
    blk::rate_limit(SD_RATE::blk, SD::A_SW.get(), lmtr_rate, blk::RATE_OPEN, kIsolDt80, SD_RATE::ENBL.raw());

    const float ost = r::CNFG_SETPT::OST_LIMIT::A_NAME.get();
    // Speed and its setpoint are both turned into percent of OST_LIMIT, which lets the speed
    // limiter compare them directly. At 3600 with a limit of 4000 the speed is 90 percent.
    NORM_MULTR::MULTIPLY.set(blk::multiply({r::MPU::TURB_SPD::A_NAME.get(), 100.0f}));
    SPEED::DIVIDE.set(blk::divide(NORM_MULTR::MULTIPLY.get(), ost));
    MAX_GOV_ADD::ADD.set(blk::add({r::CNFG_SETPT::MAX_GOV::A_NAME.get(), MAX_GOV_ADD::IN_2.get()}));
    NORM_MULTS::MULTIPLY.set(blk::multiply({MAX_GOV_ADD::ADD.get(), 100.0f}));
    SPEED_SP::DIVIDE.set(blk::divide(NORM_MULTS::MULTIPLY.get(), ost));

    // The limiter sees the select's output and its own selection of the previous pass.
    pid2_vars& v = ISOL_EXT_CTRL_SPEED_LIMITER_11968_vars;
    v.pv = SPEED::DIVIDE.get();
    v.sp = SPEED_SP::DIVIDE.get();
    v.i_gain = SPEED_LIMITER::INT_GN.get();
    v.p_gain = SPEED_LIMITER::PROP_GN.get();
    v.sdr = SPEED_LIMITER::S_D_R.get();
    v.thresh = SPEED_LIMITER::THRESH.get();
    // The last select runs after this PID and depends on its output, so the tracking value and the
    // selection are one pass old. SEL_3 is the speed limiter's own place in that select.
    v.track = ISO_SD::LSS_BUS.get();
    v.in_ctrl = ISO_SD::SEL_3.raw();
    pid2(&v);

    // The order is read elsewhere: SEL_1 tells whether the valve demand won and SEL_3 whether the
    // speed limiter did. The lower limit is -100 and not 0 so that the shutdown level of -1 can
    // pass.
    const std::array<float, 3> sd_in{ADM_TURB::A_SW.get(), SD_RATE::RATE_LIMIT.get(), SPEED_LIMITER::PID_2.get()};
    blk::low_select_bus(ISO_SD::blk, sd_in, r::IFACE_IN_VLV::LP_LIM_MAX::A_NAME.get(), -100.0f);
    // The PID is in control only if it wins both selects in turn and the controller is in
    // automatic; a manual demand winning the same way does not count.
    PID_IN_CTRL::AND.set(PID_CTRL::B_SW.get() && ISO_SD::SEL_1.get() && ::app::ISOL_SP::AUTO_DMD_EN::NOT.get());
    out::EXT2_PID_CONTROL::B_NAME.set(PID_IN_CTRL::AND.get());

    namespace ln = ::app::rd::R80::ISOL_EXT_LIN;
    const std::array<float, 11> x{ln::S1::A_NAME.get(),  ln::S3::A_NAME.get(),  ln::S5::A_NAME.get(),
                                  ln::S7::A_NAME.get(),  ln::S9::A_NAME.get(),  ln::S11::A_NAME.get(),
                                  ln::S13::A_NAME.get(), ln::S15::A_NAME.get(), ln::S17::A_NAME.get(),
                                  ln::S19::A_NAME.get(), ln::S21::A_NAME.get()};
    std::array<float, 11> y{};
    // Y values are read through the table's pointers in every pass, so an adjusted point acts at
    // once. Entry k must belong to the same curve point as entry k of the X list above.
    for (size_t k = 0; k < y.size(); ++k) y[k] = *ISOL_EXT_LIN_LINEARIZE_12000_tab[k].y;
    blk::curve(::app::ISOL_EXT_LIN::LINEARIZE::blk, ISO_SD::LSS_BUS.get(), x, y);

    // With the extraction path not used, the PID demand goes straight to the output, without the
    // limiter, the shutdown ramp, the speed limiter or the curve.
    DEMAND::A_SW.set(in::NOT_USED::B_NAME.get() ? pid_dmd : ::app::ISOL_EXT_LIN::LINEARIZE::CURVES_2.get());
    out::ISOL_VLV_DMD::A_NAME.set(DEMAND::A_SW.get());
    out::LIMITER::A_NAME.set(lm::ISO_LIMITER::RAMP.get());
    out::MAN_ENBLED::B_NAME.set(::app::ISOL_SP::GO_MAN::B_ACTION.get());
    // The published PID output is the value after inversion but before the valve ramp, so in
    // manual it can differ from the demand.
    out::PID_OUT::A_NAME.set(::app::ISOL_CNTRL::INVRT_PROC::A_SW.get());
    out::RMT_SP_ENBLED::B_NAME.set(::app::ISOL_SP::REMOT_SP::B_ACTION.get());
}

}  // namespace ISOL_EXT_CTRL

// ---------------------------------------------------------------- output tags and status
namespace IFACE_OUT_ISOL {

void isolpid_out_tags() {
    // The status logic takes this tag as its PID flag when the second extraction valve is not
    // used.
    AUTO_ENBLED::B_NAME.set(::app::ISOL_SP::AUTO_DMD_EN::NOT.get());
    EXT2_ENABLED::B_NAME.set(::app::ISOL_EXT_ENBL::ENABLED::LATCH_R.get());
}

// 160 ms: which part of the module holds the valve.
void isolpid_status_flags() {
    namespace r = ::app::rd::R160;
    const bool ext2 = r::IFACE_IN_ISOL::USE_EXT2_CTRL::B_NAME.get();
    AUTO_DISABLE_AND::AND.set(r::ISOL_EXT_SEQ::AUTO_DISABLE::SFC_STEP.get() && ext2);
    // Without the second extraction valve there is no enable latch to ask, so the module counts as
    // enabled and the manual and PID flags depend on their own conditions alone.
    ENABLED::B_SW.set(ext2 ? r::IFACE_OUT_ISOL::EXT2_ENABLED::B_NAME.get() : true);
    LIMITER_CTRL::AND.set(r::ISOL_EXT_CTRL::LMRT_CTRL::B_SW.get() && ext2 && ENABLED::B_SW.get());
    // This flag is set only together with LIMITER_CTRL, so its text has to be examined first;
    // otherwise the ramping message could not appear.
    ENBLE_RAMP::AND.set(LIMITER_CTRL::AND.get() && r::ISOL_EXT_SEQ::AUTO_ENABLE::SFC_STEP.get());
    MAN_CTRL::AND.set(r::IFACE_OUT_ISOL::MAN_ENBLED::B_NAME.get() && ENABLED::B_SW.get());
    // A plain PID module has no valve selects to consult, so being in automatic is taken as being
    // in control.
    PID_IN_CTRL_SW::B_SW.set(ext2 ? r::ISOL_EXT_CTRL::PID_IN_CTRL::AND.get()
                                  : r::IFACE_OUT_ISOL::AUTO_ENBLED::B_NAME.get());
    PID_CTRL::AND.set(ENABLED::B_SW.get() && PID_IN_CTRL_SW::B_SW.get());
}

// The status text: the first delayed flag that is set, else "Disabled".
void isolpid_status_text() {
    const float chg = rd::R160::GENERAL_MESS::CHANG_DLY::A_NAME.get();
    std::array<int32_t, kStatusDelays.size()> delayed{};
    for (size_t k = 0; k < kStatusDelays.size(); ++k) {
        // The same time delays both the setting and the clearing of a flag, so a short change of
        // control does not make the text flicker. Each flag needs its own timer state.
        blk::delay_timer(*kStatusDelays[k], kStatusFlags[k].raw(), chg, chg, kIsolDt160);
        delayed[k] = kStatusDelayed[k].raw();
    }
    // The order is the priority and must match kStatusFlags. With the second and third flags set
    // together the ramping text is shown, not the text for the limiter in control.
    static constexpr std::array<const char*, 5> kTexts{"Disabled - Valve Limiter Ramping",
                                                       "Enabled - Valve Limiter Ramping", "Valve Limiter In Control",
                                                       "Manual Demand In Control", "PID is in Control"};
    blk::bool_to_text(F_ISO::B_TO_STR.addr()->c, F_ISO::MSG_SEL.addr(), delayed, kTexts, "Disabled");
}

}  // namespace IFACE_OUT_ISOL

}  // namespace app
