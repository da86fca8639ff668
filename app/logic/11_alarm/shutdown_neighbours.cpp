// Speed, ratio and valve blocks computed beside the shutdown sheets: transfer pulses, the
// optimisers' status, ratio-limiter flags and LP limits, acceptance of auto-tuned speed gains,
// the LP manual ramp, the overspeed-test speed hold, probe-4 failure and slow-speed filtering,
// and the simulator's breaker inputs.
#include "app/framework/appdata.h"
#include "appgen/sheets/MAN_ENBL.h"
#include "appgen/sheets/LP_MAN_RAMP.h"
#include "appgen/sheets/MPU_OVRD.h"
#include "appgen/sheets/OPTI_RATIO.h"
#include "appgen/sheets/OSPD.h"
#include "appgen/sheets/RATIO_CALC.h"
#include "appgen/sheets/RATIO_ENBL.h"
#include "appgen/sheets/RATIO_LIM.h"
#include "appgen/sheets/RATIO_LIM_PRIORITY.h"
#include "appgen/sheets/RATIO_XFER.h"
#include "appgen/sheets/SIM.h"
#include "appgen/sheets/SLOW_SPD.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/SPDSIG1.h"
#include "appgen/sheets/SPDSIG2.h"
#include "appgen/sheets/SPDSIG3.h"
#include "appgen/sheets/SPDSIG4.h"
#include "appgen/sheets/SPD_CTRL.h"
#include "appgen/sheets/SPD_GAINS.h"
#include "appgen/sheets/SPD_REF.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

#include <cmath>

namespace {
// Indices into kGroupDt, the time step handed to the timers, ramp and lag filter below. Functions
// that read rd::R10 pass kR10 and nbr_gain_acceptance, which reads rd::R40, passes kR40; the wrong
// index would scale their delays and rates. Signals without the rd:: prefix are often written a
// few lines earlier in the same function, so statement order matters throughout.
constexpr int kR10 = 1, kR40 = 3;
}

namespace app::SPD_CTRL {

void nbr_speed_transfer() {
    namespace r = rd::R10;
    // Both one-shots run before XFER_OS is formed, so a pulse from either one reaches the OR in
    // the pass that raises it.
    blk::one_shot(OFF_RATIO_OS::blk, r::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw(), OFF_RATIO_OS::DLY_TIME.get(), 0,
                  kGroupDt[kR10]);
    blk::one_shot(ON_RATIO_OS::blk, r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.raw(), ON_RATIO_OS::DLY_TIME.get(), 0,
                  kGroupDt[kR10]);
    XFER_OS::OR.set(OFF_RATIO_OS::ONE_SHOT.get() || ON_RATIO_OS::ONE_SHOT.get());
    // USE_INST_XFER gates only this second flag; XFER_OS itself still pulses when it is clear.
    XFER_OS_AND::AND.set(XFER_OS::OR.get() && r::IFACE_IN_VLV::USE_INST_XFER::B_NAME.get());
    // The optimiser's alarm, fault and status and the process type are converted to float because
    // these outputs are real-valued.
    QPID_ALRM::OUT_1.set(static_cast<float>(SPD_PID::OPTI_ALARM.get()));
    QPID_FAULT::OUT_1.set(static_cast<float>(SPD_PID::OPTI_FAULT.get()));
    QPID_STATE::OUT_1.set(static_cast<float>(SPD_PID::OPTI_STATUS.get()));
    PROC_TYPE::OUT_1.set(static_cast<float>(PROCTYP_SW::I_SW.get()));
    P_CALC::DIVIDE.set(blk::divide(SPD_PID::CALC_P.get(), r::SPD_DYN::P_GAIN_ADJ_A_SW::A_SW.get()));
}

}  // namespace app::SPD_CTRL

namespace app::SPDC {

// Flags and setpoints are formed in dependency order: ALLOW_SP_SNAP_LS before GEN_LS_SNAP, and
// GENOPN_SP before MIN_REF. Moving a consumer up would make it use the preceding pass's value.
void nbr_speed_reference() {
    namespace r = rd::R10;
    const bool gen_brkr = r::IFACE_IN_SPEED::GEN_BRKR::B_NAME.get();
    ALLOW_SP_SNAP_LS::AND.set(r::IFACE_IN_SPEED::TIE_OPN::NOT.get() && gen_brkr);
    GENOPN_SP::A_SW.set(r::IFACE_OUT_LOAD::GEN_OP_OS::B_NAME.get() ? r::SPDC::SETBACK_SP::A_NAME.get()
                                                                   : r::DROOP::RATED_USED::MULTIPLY.get());
    // Snapping to the load-share setpoint is allowed while the generator is not set, else only
    // when the snap itself is allowed.
    GEN_LS_SNAP::B_SW.set(r::IFACE_IN_SPEED::GEN_SET::B_NAME.get() ? ALLOW_SP_SNAP_LS::AND.get() : true);
    // GENOPN_SP can pull the minimum down but not raise it above MN_REF: with MN_REF at 3600, a
    // GENOPN_SP of 3500 gives 3500 and one of 3700 gives 3600.
    MIN_REF::A_MIN.set(blk::min_of({r::SPDC::MN_REF::ZMINUS1.get(), GENOPN_SP::A_SW.get()}));
    XT_ALT_MODE::B_NAME.set(r::RATIO_MODE::S_CTRL_MODE_NOT::NOT.get() && r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get());
    const float fb = r::SPD_CTRL::SETPT_FB::A_NAME.get();
    ::app::SPD_REF::HOLDMINRPM::NO.set(fb);
    // NO follows the feedback on every pass, but NC is written only while GEN_BRKR is clear. Once
    // the breaker flag sets, NC therefore keeps the last feedback seen before that.
    if (!gen_brkr) ::app::SPD_REF::HOLDMINRPM::NC.set(fb);
}

}  // namespace app::SPDC

namespace app::RATIO_ENBL {

void nbr_ratio_flags() {
    namespace r = rd::R10;
    // First of two delays in series: its output enters NO_EXT_MAN_P, which in turn drives
    // NO_EXT_CTRL_DLY. Keeping the three in this order lets a change pass down the chain within
    // one pass.
    blk::delay_timer(MODE_0_ACTIVE_DELAY::blk, r::RATIO_LIM::MODE_0_ACTIVE::NOT.raw(), MODE_0_ACTIVE_DELAY::DLY_TIME.get(),
                     0.0f, kGroupDt[kR10]);
    NO_EXT_MAN_P::AND.set(r::EXT_ACTIVE::EXT_NOT::NOT.get() && r::EXT_DMD_ACTIVE::DMD_NOT_ACTIVE::NOT.get() &&
                          MODE_0_ACTIVE_DELAY::DELAY.get());
    blk::delay_timer(NO_EXT_CTRL_DLY::blk, NO_EXT_MAN_P::AND.raw(), NO_EXT_CTRL_DLY::DLY_TIME.get(),
                     NO_EXT_CTRL_DLY::NEG_DTIME.get(), kGroupDt[kR10]);

    RATIO_LIM::MODE_ANA::OUT_1.set(static_cast<float>(r::RATIO_LIM::MODE_I::I_SW.get()));
    const bool limited = r::RATIO_LIM::RATIO_LIM2::MAP_LIMITD.get();
    // The priority flags report only while the map limit is active. Nothing here makes them
    // exclusive; both are set if both priorities are.
    RATIO_LIM_PRIORITY::EXT_PRIO_ACTIVE::AND.set(limited && r::RATIO_LIM_PRIORITY::EXT_PRIO::AND.get());
    RATIO_LIM_PRIORITY::SPD_PRIO_ACTIVE::AND.set(limited && r::RATIO_LIM_PRIORITY::SPEED_PRIO::AND.get());
    namespace x = RATIO_XFER;
    blk::delay_timer(x::RATIO_EN_DELAY::blk, r::RATIO_XFER::RATIO_EN::B_ACTION.raw(), x::RATIO_EN_DELAY::DLY_TIME.get(),
                     x::RATIO_EN_DELAY::NEG_DTIME.get(), kGroupDt[kR10]);
    // True only when neither P_LIM_1 nor P_LIM_2 is set.
    MAN_ENBL::NO_RATIO_XFER::NOT.set(!(r::RATIO_XFER::RATIO_XFER::P_LIM_1.get() || r::RATIO_XFER::RATIO_XFER::P_LIM_2.get()));
    MAN_ENBL::RATIO_MODE_0::AND.set(r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get() &&
                                    r::IFACE_OUT_RATIO::ALT_MODE_ENABLED::B_NAME.get());

    // K2/K5 x (LP limit - 100 K4 - K6) + 100 K1 + K3: the speed coordinate at the LP limiter.
    const float k1 = kK[0].get(), k2 = kK[1].get(), k3 = kK[2].get(), k4 = kK[3].get(), k5 = kK[4].get(), k6 = kK[5].get();
    // For example, K1 = 0.5, K2 = 2, K3 = 1, K4 = 0.1, K5 = 4, K6 = 5 and a limit of 95 give 0.5 x
    // (95 - 10 - 5) + (50 + 1) = 91.
    const float lim = (k2 / k5) * (r::LP_DRIVER::A_LIMITER::A_LIMITER.get() - 100.0f * k4 - k6) + (100.0f * k1 + k3);
    // K5 = 0 makes the quotient infinite or not a number, and the result with it; 0 is published
    // then, so no non-finite value leaves this block.
    RATIO_CALC::HP_MAX_S_LIM::CALCULATE.set(std::isfinite(lim) ? lim : 0.0f);
    RATIO_CALC::HP_MAX_S_LIM::ALM.set(false);
}

}  // namespace app::RATIO_ENBL

namespace app::RATIO_LIM {

// One lagged LP limit serves as the upper limit when ADM_EA_TURB is set and as the lower limit
// otherwise. The unused side gets a value outside the working range, which the limiter pulls back
// to the lift bound, so its margin comes out as 0. The margins then feed the comparisons, which
// must come after them.
void nbr_lp_limits() {
    namespace r = rd::R40;
    const bool adm_ea = r::IFACE_IN_VLV::ADM_EA_TURB::B_NAME.get();
    const float lagged = r::IFACE_OUT_VLV::LP_LMT_LAGGED::A_NAME.get();
    const float max_lift = r::IFACE_IN_RATIO::LP_MAX_LIFT::A_NAME.get();
    const float min_lift = r::IFACE_IN_RATIO::LP_MIN_LIFT::A_NAME.get();
    // With a maximum lift of 100 and a lagged limit of 60, the set case gives LP_MAX 60 and a
    // margin of 40; the clear case cuts 101 to 100 and the margin is 0.
    LP_MAX_ADM_EA::A_SW.set(adm_ea ? lagged : 101.0f);
    LP_MAX::A_LIMITER.set(blk::limiter(LP_MAX_ADM_EA::A_SW.get(), 0.0f, max_lift));
    LP_LMT_BLW_MAX::SUBTRACT.set(max_lift - LP_MAX::A_LIMITER.get());
    // With a minimum lift of 5 and a lagged limit of 20, the clear case gives LP_MIN 20 and a
    // margin of 15; the set case lifts 0 to 5 and the margin is 0.
    LP_MIN_EXT::A_SW.set(adm_ea ? 0.0f : lagged);
    LP_MIN::A_LIMITER.set(blk::limiter(LP_MIN_EXT::A_SW.get(), min_lift, 100.0f));
    LP_LMT_ABV_MIN::SUBTRACT.set(LP_MIN::A_LIMITER.get() - min_lift);
    // Unlike the LP margins, this one is not built from a limited value, so it goes negative when
    // V1LMTR_VAL exceeds the maximum lift.
    HP_LMT_BLW_MAX::SUBTRACT.set(r::IFACE_IN_RATIO::HP_MAX_LIFT::A_NAME.get() - r::IFACE_OUT_VLV::V1LMTR_VAL::A_NAME.get());
    blk::real_compare(ADM_LP_LMTR_ACT::A_COMPARE.addr(), ADM_LP_LMTR_ACT::A_EQUAL.addr(), LP_LMT_BLW_MAX::SUBTRACT.get(),
                      ADM_LP_LMTR_ACT::IN_2.get(), ADM_LP_LMTR_ACT::HYSTER.get());
    blk::real_compare(EXT_LP_LMTR_ACT::A_COMPARE.addr(), EXT_LP_LMTR_ACT::A_EQUAL.addr(), LP_LMT_ABV_MIN::SUBTRACT.get(),
                      EXT_LP_LMTR_ACT::IN_2.get(), EXT_LP_LMTR_ACT::HYSTER.get());
    blk::real_compare(HP_LMTR_ACT::A_COMPARE.addr(), HP_LMTR_ACT::A_EQUAL.addr(), HP_LMT_BLW_MAX::SUBTRACT.get(),
                      HP_LMTR_ACT::IN_2.get(), HP_LMTR_ACT::HYSTER.get());
    // These three invert the equality outputs just written, so each is set while its margin does
    // not count as equal to the comparison's IN_2.
    LIM_NE_MIN::NOT.set(!ADM_LP_LMTR_ACT::A_EQUAL.get());
    LMTR_NE_MIN::NOT.set(!EXT_LP_LMTR_ACT::A_EQUAL.get());
    HP_LIM_NE_MAX::NOT.set(!HP_LMTR_ACT::A_EQUAL.get());
}

}  // namespace app::RATIO_LIM

namespace app::OPTI_RATIO {

void nbr_ratio_optimiser() {
    namespace r = rd::R10;
    blk::int_compare(NO_ORATIO_FLT::EQ.addr(), NO_ORATIO_FLT::GT.addr(), NO_ORATIO_FLT::LT.addr(),
                     r::_ub192::_C_FUNC::I_OUT_3.get(), 0);
    // Any non-zero code counts as a fault, negative ones included, because only EQ is used.
    ORATIO_FLT::NOT.set(!NO_ORATIO_FLT::EQ.get());
    OPTI_RATIO_STATUS::I_NAME.set(r::_ub192::_C_FUNC::I_OUT_2.get());
}

}  // namespace app::OPTI_RATIO

namespace app::SPD_GAINS {

// Acceptance, initialisation and offline analysis merge step by step into RST_OPTI, which, after a
// delay, forms the optimiser reset. Each stage reads the flag written just above it, so the order
// has to stay.
void nbr_gain_acceptance() {
    namespace r = rd::R40;
    const bool cmplt = r::SPD_GAINS::OPTI_CMPLT::EQ.get();
    ACPT_PT3::AND.set(r::IFACE_IN_SPEED::USE_QPID_OUTS::OUT_3.get() && cmplt);
    ANY_ACCEPT::OR.set(r::SPD_GAINS::USE_ACPT_PT1::AND.get() || r::SPD_GAINS::ACPT_PT2::AND.get() || ACPT_PT3::AND.get());
    // Two requests share one step input, so either can start the action, and it sees no change
    // when the second arrives while the first is still set.
    const int32_t step_in = (r::IFACE_IN_SPEED::ANLYZ_RQST::OUT_4.get() || INIT_ONLINE::IN_2.get()) ? 1 : 0;
    const int32_t rst[2] = {r::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.raw(), INIT_ONLINE::RST_2.raw()};
    blk::action(INIT_ONLINE::blk, INIT_ONLINE::ACT_Q.get(), step_in, rst, INIT_ONLINE::D_TIME.get(), kGroupDt[kR40]);
    ACCEPT_OR_INIT::OR.set(ANY_ACCEPT::OR.get() || INIT_ONLINE::B_ACTION.get());
    ACPT_OFFLINE::AND.set(r::IFACE_IN_SPEED::ANLYZ_RQST::OUT_3.get() && cmplt);
    RST_OPTI::OR.set(ACCEPT_OR_INIT::OR.get() || ACPT_OFFLINE::AND.get());
    blk::delay_timer(OPTI_OFF::blk, RST_OPTI::OR.raw(), OPTI_OFF::DLY_TIME.get(), 0.0f, kGroupDt[kR40]);
    // The ANLYZ_RQST OUT_2 request joins after the OPTI_OFF delay and so resets at once, whereas
    // acceptances and initialisation go through the timer.
    RST_OPTIRATIO::OR.set(OPTI_OFF::DELAY.get() || r::IFACE_IN_SPEED::ANLYZ_RQST::OUT_2.get());

    namespace o = OPTI_RATIO;
    blk::set_latch(o::S_ACCEPT::LATCH.addr(), RST_OPTIRATIO::OR.raw(), r::OPTI_RATIO::DELAY::DELAY.raw());
    const bool both_not = r::OPTI_RATIO::ENBL_BOTH_NOT::NOT.get();
    // Each single-loop flag needs the other loop's NOT flag as well as ENBL_BOTH_NOT, so neither
    // can set while both loops are enabled together.
    o::TUNE_P_ONLY::AND.set(both_not && r::EXT_CTRL::ENA_OPTI::B_ACTION.get() && r::OPTI_RATIO::ENBL_S_NOT::NOT.get());
    o::TUNE_S_ONLY::AND.set(r::OPTI_RATIO::ENBL_P_NOT::NOT.get() && r::SPD_CTRL::ENA_OPTI::B_ACTION.get() && both_not);

    blk::delay_timer(SPD_CTRL::ENA_OPTI_DELAY::blk, r::SPD_CTRL::ENA_OPTI_TEST::B_NAME.raw(),
                     SPD_CTRL::ENA_OPTI_DELAY::DLY_TIME.get(), 0.0f, kGroupDt[kR40]);
    // Follows the delayed test flag, not ENA_OPTI_TEST itself.
    RATIO_ENBL::NOT_OPTI_TEST::NOT.set(!SPD_CTRL::ENA_OPTI_DELAY::DELAY.get());
}

}  // namespace app::SPD_GAINS

namespace app::LP_MAN_RAMP {

// Builds the select flags, their setpoints and one rate, then hands them to the ramp block, which
// moves MAN_DMD. SOFT_DIS needs everything TRACK needs plus MAN_CTRL, so TRACK is set whenever
// SOFT_DIS is.
void nbr_lp_manual_ramp() {
    namespace r = rd::R10;
    SOFT_DIS_AND::AND.set(r::MAN_ENBL::DISABLED::NOT.get() && r::IFACE_IN_LP_MAN::MAN_CTRL::B_NAME.get());
    SOFT_DIS::B_NAME.set(SOFT_DIS_AND::AND.get());
    TRACK::B_NAME.set(r::MAN_ENBL::DISABLED::NOT.get());
    // Entries pair with sp by index: soft disable 101, track LSS_OUT, lower 0, raise 100, go-to
    // the entered setpoint. Reordering one array means reordering the other.
    const int32_t sel[5] = {SOFT_DIS::B_NAME.raw(), TRACK::B_NAME.raw(), r::LP_MAN_RAMP::LOWER::B_ACTION.raw(),
                            r::LP_MAN_RAMP::RAISE::B_ACTION.raw(), r::LP_MAN_RAMP::GOTO_CMD::B_ACTION.raw()};
    const float sp[5] = {101.0f, r::IFACE_IN_LP_MAN::LSS_OUT::A_NAME.get(), 0.0f, 100.0f,
                         r::LP_MAN_RAMP::ENTR_SETPT_A_SW::A_SW.get()};
    // A soft disable at its own rate; tracking steps at once; otherwise the manual rate.
    const float rate = SOFT_DIS::B_NAME.get()             ? r::LP_MAN_RAMP::SOFT_DIS_RATE::MULTIPLY.get()
                       : r::LP_MAN_RAMP::TRACK_OR::OR.get() ? blk::RATE_OPEN
                                                            : r::IFACE_IN_LP_MAN::MAN_RATE::A_NAME.get();
    blk::ramp(MAN_DMD::blk, sel, sp, {}, {}, rate, kGroupDt[kR10]);
}

}  // namespace app::LP_MAN_RAMP

namespace app::OSPD {

// The held value against the speed, bounded to [0, 35000]; the held value wins a tie.
void nbr_speed_hold() {
    // The held value has to stay in the first slot, since that position decides the tie.
    const float in[2] = {LP_BRKR::ZMINUS1.get(), rd::R10::IFACE_IN_SPEED::SPEED::A_NAME.get()};
    blk::high_select_bus(SPEED_HOLD::blk, in, 35000.0f, 0.0f);
    // A reset forces only this output to 0; the selector above still runs. Without a reset, a held
    // 12000 against a speed of 11800 gives 12000, and a speed of 36000 gives 35000.
    HOLD_RST::A_SW.set(rd::R10::OSPD::RST_HOLD::OR.get() ? 0.0f : SPEED_HOLD::HSS_BUS.get());
}

}  // namespace app::OSPD

namespace app::MPU_OVRD {

void nbr_probe_override_flags() {
    namespace r = rd::R10;
    OR_NOTSTRP::OR.set(r::IFACE_728KV::NSTR_SH::ONE_SHOT.get() || r::SHUTDOWNS::ANY_SD::B_NAME.get());
    // Needs both the self-powered override and the MPU comparison; either one alone leaves it
    // clear.
    SELFPWRED::B_SW.set(r::IFACE_728KV::SLFPWR_MPUOVR::AND.get() && r::IFACE_728KV::MPU_COMP::A_COMPARE.get());
}

}  // namespace app::MPU_OVRD

namespace app::SPDSIG4 {

void nbr_probe4_failed() {
    // Probe 4's failure passes through a timer before N_ALL_FLD drops, while the flags of probes 1
    // to 3 below are inverted directly.
    blk::delay_timer(PROX_DLY::blk, ALL_FAILED::AND.raw(), PROX_DLY::DLY_TIME.get(), 0.0f, kGroupDt[kR10]);
    N_ALL_FLD::NOT.set(!PROX_DLY::DELAY.get());
    SPDSIG1::N_ALL_FLD::NOT.set(!SPDSIG1::ALL_FAILED::AND.get());
    SPDSIG2::N_ALL_FLD::NOT.set(!SPDSIG2::ALL_FAILED::AND.get());
    SPDSIG3::N_ALL_FLD::NOT.set(!SPDSIG3::ALL_FAILED::AND.get());
    // A non-finite speed counts as 0; the time constant is bounded below.
    const float spd = SPEED::A_NAME.get();
    const float tau = SLOW_SPD::PROX_FLTR::LAG_TAU.get();
    // A lag filter carries its output from pass to pass, so one infinite or not-a-number sample
    // could linger in it; hence the substitution by 0. A time constant of 0.002 is raised to
    // 0.0063694, while 0.5 is used unchanged.
    blk::variable_lag_filter(SLOW_SPD::PROX_FLTR::blk, std::isfinite(spd) ? spd : 0.0f, tau < 0.0063694f ? 0.0063694f : tau,
                             kGroupDt[kR10]);
}

}  // namespace app::SPDSIG4

namespace app::SLOW_SPD {

void nbr_slow_speed_ok() { SIG_OK::NOT.set(!rd::R40::SPDSIG4::F_SP04_FLT::B_NAME.get()); }

}  // namespace app::SLOW_SPD

namespace app::SIM {

// IN_2 of each OR can report a breaker as closed without its contact input. CLOSE_GEN and
// CLOSE_UTIL copy the ORs after they are formed, so they carry this pass's state.
void nbr_simulator_inputs() {
    namespace r = rd::R10;
    GEN::OR.set(r::BI_MUX::GEN_BRKR_CONT::B_NAME.get() || GEN::IN_2.get());
    CLOSE_GEN::B_NAME.set(GEN::OR.get());
    UTIL::OR.set(r::BI_MUX::UTL_BRKR_CONT::B_NAME.get() || UTIL::IN_2.get());
    CLOSE_UTIL::B_NAME.set(UTIL::OR.get());
    TRIP_ACT::B_NAME.set(r::SHUTDOWNS::ANY_SD::B_NAME.get());
}

}  // namespace app::SIM
