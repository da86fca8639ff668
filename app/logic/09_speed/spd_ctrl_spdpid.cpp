// Speed/load controller steps: the optimising speed PID with its process value, setpoint
// modes, reset pulses and output (R10), its setpoint and optimiser movement limits (R40) and
// its normalisation (R160). Values of slower groups are the snapshot of their last completed
// pass; the R10 dynamics switches are computed here too, before the process value uses them.
#include <cstring>

#include "appgen/sheets/DROOP.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/IFACE_IN_VLV.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/SPD_CLTR.h"
#include "appgen/sheets/SPD_CTRL.h"
#include "appgen/sheets/SPD_DYN.h"
#include "appgen/sheets/SPD_SETPT.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::SPD_CTRL {

namespace {

// The forced-high demand: above the 0..100 % range of every controller's demand, so the valve
// select never takes the speed PID while it is forced.
constexpr float kForcedHigh = 101.0f;

}  // namespace

// Forced-high permission, optimiser test mode and the breaker name the dynamics read.
void spdpid_head() {
    DIS_AUX_TRIG::AND.set(::blk::and_gate({DIS_AUX_TRIG::IN_1.raw(), rd::R10::SPD_CTRL::SPD_SW_DLY::DELAY.raw()}));
    TEST_ENA::OR.set(::blk::or_gate({TEST_ENA::IN_1.raw(), rd::R10::OPTI_RATIO::EN_S_Z::ZMINUS1_B.raw()}));
    ENA_OPTI_TEST::B_NAME.set(TEST_ENA::OR.get());
    app::IFACE_IN_SPEED::BOTH_BRKRS::B_NAME.set(rd::R10::IFACE_OUT_LOAD::BOTH_BRKRS::B_NAME.get());
}

// Online or offline dynamics, and the three gains the PID gets (clamped only in its record).
void spdpid_gains() {
    namespace dyn = app::SPD_DYN;
    ::blk::real_compare(dyn::SPD_GT_MIN::A_COMPARE.addr(), dyn::SPD_GT_MIN::A_EQUAL.addr(),
                        rd::R10::MPU::TURB_SPD::A_NAME.get(), rd::R10::SPD_DYN::CMPR_ONL_LVL::SAMP_TUNE.get(),
                        dyn::SPD_GT_MIN::HYSTER.get());
    dyn::ABOVE_MIN::AND.set(::blk::and_gate({rd::R10::CNFG_CHECK::N_GEN_SET::NOT.raw(), dyn::SPD_GT_MIN::A_COMPARE.raw()}));
    dyn::HI_GAINS::OR.set(::blk::or_gate({app::IFACE_IN_SPEED::BOTH_BRKRS::B_NAME.raw(), dyn::ABOVE_MIN::AND.raw()}));
    dyn::SW_DYN::B_SW.set(::blk::select2<int32_t>(rd::R10::BI_MUX::ONLINE_DYN_USED::B_NAME.raw(),
                                                  rd::R10::BI_MUX::ONLINE_DYN_CONT::B_NAME.raw(), dyn::HI_GAINS::OR.raw()));
    ONLINE_DYN::B_NAME.set(dyn::SW_DYN::B_SW.get());
    const int32_t online = ONLINE_DYN::B_NAME.raw();
    P_SW::A_SW.set(::blk::select2(online, rd::R10::SPD_GAINS::P_CURV::CURVES_2.get(), rd::R10::SPD_DYN::P_OFFLINE::SAMP_TUNE.get()));
    I_SW::A_SW.set(::blk::select2(online, rd::R10::SPD_GAINS::I_CURV::CURVES_2.get(), rd::R10::SPD_DYN::I_OFFLINE::SAMP_TUNE.get()));
    D_SW::A_SW.set(::blk::select2(online, rd::R10::SPD_GAINS::D_CURV::CURVES_2.get(), rd::R10::SPD_DYN::D_OFFLINE::SAMP_TUNE.get()));
    P_COMP::MULTIPLY.set(::blk::multiply({rd::R10::SPD_DYN::P_GAIN_ADJ_A_SW::A_SW.get(), P_SW::A_SW.get()}));
}

// Process value with its backlash deadband, the reset and transfer pulses, and the setpoint
// chosen by the breaker events.
void spdpid_pv() {
    namespace dr = app::DROOP;
    namespace in = app::IFACE_IN_SPEED;
    const float inv_mx = rd::R10::SPD_CTRL::INV_MX_SPD::DIVIDE.get();

    // The reference is the previous pass's output (backlash), or rated speed on a generator set.
    dr::LIM_FDBK::A_LIMITER.set(::blk::limiter(dr::Z_SPD::ZMINUS1.get(), rd::R10::DROOP::ADD_OFSET::ADD.get(),
                                               rd::R10::DROOP::SUB_RPM2::SUBTRACT.get()));
    dr::SW_REF::A_SW.set(::blk::select2(rd::R10::SYNC::GENSET::B_NAME.raw(), rd::R10::DROOP::RATED_USED::MULTIPLY.get(),
                                        dr::LIM_FDBK::A_LIMITER.get()));
    SW_DB::A_SW.set(::blk::select2(app::SPD_DYN::HI_GAINS::OR.raw(), rd::R10::DROOP::SPD_DB2::A_SW.get(), 0.0f));
    // The reference held within +/- width of the tested speed: max(min(ref, v + w), v - w).
    SPD_DB::A_DEADBAND.set(::blk::deadband(dr::SW_REF::A_SW.get(), rd::R10::SPD_CTRL::FREQ_TEST::A_SW.get(), SW_DB::A_SW.get()));
    // An optimiser test sees the plain speed, without deadband or test bias.
    SPD_TO_PID::A_SW.set(::blk::select2(ENA_OPTI_TEST::B_NAME.raw(), rd::R10::IFACE_IN_SPEED::SPEED::A_NAME.get(),
                                        SPD_DB::A_DEADBAND.get()));
    NORM_SPD::MULTIPLY.set(::blk::multiply({inv_mx, SPD_TO_PID::A_SW.get()}));
    PROC_OPTI::A_NAME.set(NORM_SPD::MULTIPLY.get());

    ::blk::delay_timer(F_DELAY::blk, rd::R10::LOAD_REJECT::FORCE::LATCH_R.raw(), F_DELAY::DLY_TIME.get(),
                       F_DELAY::NEG_DTIME.get(), ::blk::DT_R10);
    UTIL_OPEN::AND.set(::blk::and_gate({rd::R10::IFACE_OUT_LOAD::TIE_OP_OS::B_NAME.raw(), UTIL_OPEN::IN_2.raw(),
                                        HPLIM_CTRL::ZMINUS1_B.raw()}));
    RST_QPID::OR.set(::blk::or_gate({F_DELAY::DELAY.raw(), in::BOTH_BRKRS::B_NAME.raw(), UTIL_OPEN::AND.raw()}));
    ::blk::one_shot(RST_OS::blk, RST_QPID::OR.raw(), RST_OS::DLY_TIME.get(), 0, ::blk::DT_R10);
    ::blk::one_shot(ISO_TO_DROOP::blk, rd::R10::IFACE_OUT_LOAD::ISO_TO_DROOP::B_NAME.raw(), ISO_TO_DROOP::DLY_TIME.get(), 0, ::blk::DT_R10);
    ::blk::one_shot(FREQ_DIS_OS::blk, rd::R10::IFACE_OUT_LOAD::FREQ_DISARMED::B_NAME.raw(), FREQ_DIS_OS::DLY_TIME.get(), 0, ::blk::DT_R10);
    ::blk::one_shot(TIE_OP_OS::blk, rd::R10::IFACE_OUT_LOAD::TIE_OP_OS::B_NAME.raw(), TIE_OP_OS::DLY_TIME.get(), 0, ::blk::DT_R10);
    ::blk::one_shot(FREQ_ARM_OS::blk, rd::R10::IFACE_OUT_LOAD::FREQ_ARMD::B_NAME.raw(), FREQ_ARM_OS::DLY_TIME.get(), 0, ::blk::DT_R10);
    ::blk::one_shot(GEN_OP_OS::blk, rd::R10::IFACE_OUT_LOAD::GEN_OP_OS::B_NAME.raw(), GEN_OP_OS::DLY_TIME.get(), 0, ::blk::DT_R10);

    in::UTIL_TIE::B_NAME.set(rd::R10::BI_MUX::UTL_BRKR_CONT::B_NAME.get());
    in::TIE_OPN::NOT.set(::blk::not_gate(in::UTIL_TIE::B_NAME.raw()) != 0);
    const int32_t gen_brkr = rd::R10::IFACE_IN_SPEED::GEN_BRKR::B_NAME.raw();
    FREQ_DIS_AND::AND.set(::blk::and_gate({FREQ_DIS_OS::ONE_SHOT.raw(), gen_brkr, in::TIE_OPN::NOT.raw()}));
    TIE_CL_FREQ_DIS::OR.set(::blk::or_gate({ISO_TO_DROOP::ONE_SHOT.raw(), FREQ_DIS_AND::AND.raw()}));
    TIE_OP_OS_AND::AND.set(::blk::and_gate({TIE_OP_OS::ONE_SHOT.raw(), rd::R10::IFACE_OUT_LOAD::FREQ_ARMD::B_NAME.raw()}));
    FREQ_ARM_AND::AND.set(::blk::and_gate({FREQ_ARM_OS::ONE_SHOT.raw(), gen_brkr, in::TIE_OPN::NOT.raw()}));
    TIE_OP_OS_AND_OR::OR.set(::blk::or_gate({TIE_OP_OS_AND::AND.raw(), FREQ_ARM_AND::AND.raw()}));

    app::SPD_SETPT::MIN_REF::A_MIN.set(::blk::min_of({rd::R10::SPDC::MN_REF::ZMINUS1.get(),
                                                      rd::R10::SPD_SETPT::BELOW_SYNC::SAMP_TUNE.get()}));
    // Setpoint source, the higher number winning: 1 tie closed or frequency control disarmed,
    // 2 utility tie opened, 3 generator breaker opened; 0 the speed setpoint.
    const int32_t flags[3] = {TIE_CL_FREQ_DIS::OR.raw(), TIE_OP_OS_AND_OR::OR.raw(), GEN_OP_OS::ONE_SHOT.raw()};
    const float sources[3] = {rd::R10::SPD_SETPT::LIM_RSTTR::A_LIMITER.get(), rd::R10::SPD_SETPT::SPD_LAG::LAG_2.get(),
                              app::SPD_SETPT::MIN_REF::A_MIN.get()};
    ::blk::priority_select<float>(SP_MODE_TRANSFER::A_MUX_HSS.addr(), SP_MODE_TRANSFER::INT_SEL.addr(), flags, sources,
                                  rd::R10::SPD_CTRL::SPD_SETPT::A_NAME.get());
    NORM_SETPT::MULTIPLY.set(::blk::multiply({SP_MODE_TRANSFER::A_MUX_HSS.get(), inv_mx}));
    SP_OPTI::A_NAME.set(NORM_SETPT::MULTIPLY.get());
    in::DROOP_CTRL::B_NAME.set(rd::R10::IFACE_OUT_LOAD::DROOP_CTRL::B_NAME.get());
}

// Droop, the zero-error reset, the process type, the PID pass and the output.
void spdpid_pid() {
    const float inv_mx = rd::R10::SPD_CTRL::INV_MX_SPD::DIVIDE.get();
    const int32_t both = app::IFACE_IN_SPEED::BOTH_BRKRS::B_NAME.raw();
    NORM_DROOP::MULTIPLY.set(::blk::multiply({inv_mx, rd::R10::SPD_CTRL::DROOP_VAL::A_SW.get()}));
    DROOP_OPTI::A_NAME.set(NORM_DROOP::MULTIPLY.get());
    PROC_OPTI_ADD::ADD.set(::blk::add({DROOP_OPTI::A_NAME.get(), PROC_OPTI::A_NAME.get()}));
    // During the reset pulse the setpoint is process value plus droop: zero error.
    ERR_ZERO::A_SW.set(::blk::select2(RST_OS::ONE_SHOT.raw(), PROC_OPTI_ADD::ADD.get(), SP_OPTI::A_NAME.get()));
    RST_OS_OR::OR.set(::blk::or_gate({RST_OS::ONE_SHOT.raw(), rd::R10::SPD_CTRL::XFER::OR.raw()}));
    // The droop at the start of an online test.
    float* const samp_out[1] = {SAMP_SPD::OUT_1.addr()};
    const float samp_in[1] = {DROOP_OPTI::A_NAME.get()};
    ::blk::sample_hold<float>(samp_out, samp_in, ENA_OPTI_TEST::B_NAME.raw(), SAMP_SPD::st::PREV_TRIG.addr());
    DRP_REF::A_SW.set(::blk::select2(both, SAMP_SPD::OUT_1.get(), 0.0f));
    SINGLE_VLV::I_SW.set(both == 1 ? SINGLE_VLV::NO.get() : SINGLE_VLV::NC.get());
    EXT_USED::I_SW.set(both == 1 ? EXT_USED::NO.get() : EXT_USED::NC.get());
    PROCTYP_SW::I_SW.set(rd::R10::IFACE_IN_SPEED::ON_RATIO::B_NAME.is1() ? EXT_USED::I_SW.get() : SINGLE_VLV::I_SW.get());

    // The record takes clamped copies; the pins keep the values as computed.
    pid_opti_vars& v = SPD_CTRL_SPD_PID_15751_vars;
    v.pv = PROC_OPTI::A_NAME.get();
    v.sp = ERR_ZERO::A_SW.get();
    v.droop = DROOP_OPTI::A_NAME.get();
    v.i_gain = I_SW::A_SW.get();
    v.p_gain = P_COMP::MULTIPLY.get();
    v.sdr = D_SW::A_SW.get();
    v.thresh = SPD_PID::THRESH.get();
    v.track = rd::R10::IFACE_IN_SPEED::S_FDBK::A_NAME.get();
    v.in_ctrl = rd::R10::IFACE_OUT_VLV::ACT_LSS_SEL_1::B_NAME.raw();
    v.rst = RST_OS_OR::OR.raw();
    v.enable = rd::R10::SPD_CTRL::ENA_OPTI_DELAY::DELAY.raw();
    v.prc_mv_lmt = rd::R10::SPD_CTRL::PRC_MVLMT::A_NAME.get();
    v.out_mv_lmt = rd::R10::OPTI_RATIO::ACT_S_Z::ZMINUS1.get();
    v.drp_mv_lmt = rd::R10::SPD_CTRL::DRP_MVLMT::A_NAME.get();
    v.drp_ref = DRP_REF::A_SW.get();
    v.resp_tm_lmt = rd::R10::OPTI_RATIO::RESP_TM_S_Z::ZMINUS1.get();
    v.pid_type = SPD_PID::P_PI_PID.get();
    v.fast_slow = rd::R10::SPD_CTRL::FAST_SLOW::A_NAME.get();
    v.proc_type = PROCTYP_SW::I_SW.get();
    v.lss_hss = SPD_PID::LSS_HSS.get();
    const float var1 = rd::R10::OPTI_RATIO::VAR1_S_Z::ZMINUS1.get();
    std::memcpy(&v.restart, &var1, sizeof v.restart);   // the word's bit pattern, as it stands
    pid_opti_chunk_limits(&v);
    // The good-CPU mask is a signed 16-bit word; a change while the optimiser is enabled
    // latches the abort until the enable drops.
    pid_opti_track_cpus(&v, static_cast<int16_t>(app::rg_cpusgood(1)));
    pid_opti(&v, 0);

    SPD_PID_SW::A_SW.set(::blk::select2(DIS_AUX_TRIG::AND.raw(), kForcedHigh, SPD_PID::PID_OPTI.get()));
    app::IFACE_OUT_SPEED::SPD_PID_LSS::A_NAME.set(SPD_PID_SW::A_SW.get());
    app::IFACE_IN_VLV::SPD_PID::A_NAME.set(SPD_PID_SW::A_SW.get());
}

// R40: the setpoint, the droop-free setpoint, the optimiser's movement limits (fixed shares of
// the speed and droop captured when the test was enabled) and the maximum-governor margin.
void spdpid_setpt() {
    const float inv_mx = rd::R40::SPD_CTRL::INV_MX_SPD::DIVIDE.get();
    const float spd_ref = rd::R40::IFACE_OUT_SPEED::SPD_REF::A_NAME.get();
    const float droop = rd::R40::SPD_CTRL::DROOP_VAL::A_SW.get();
    SPD_REF::ADD.set(::blk::add({rd::R40::IFACE_OUT_LOAD::LD_SHR_BIAS::A_NAME.get(), rd::R40::FORWARD::SW_DPC_FW::A_SW.get(), spd_ref}));
    SPD_SETPT::A_NAME.set(SPD_REF::ADD.get());
    DROOPED_SP::SUBTRACT.set(::blk::subtract(SPD_SETPT::A_NAME.get(), droop));

    float* const samp_out[2] = {SPD_SAMP::OUT_1.addr(), SPD_SAMP::OUT_2.addr()};
    const float samp_in[2] = {rd::R40::SPD_CTRL::SPD_TO_PID::A_SW.get(), droop};
    ::blk::sample_hold<float>(samp_out, samp_in, rd::R40::SPD_CTRL::ENA_OPTI_TEST::B_NAME.raw(), SPD_SAMP::st::PREV_TRIG.addr());
    DRP_MV_LMT::MULTIPLY.set(::blk::multiply({SPD_SAMP::OUT_2.get(), 0.01f, rd::R40::IFACE_IN_SPEED::DRPMV_PCT::A_NAME.get()}));
    NORM_DRPMV::MULTIPLY.set(::blk::multiply({DRP_MV_LMT::MULTIPLY.get(), inv_mx}));
    DRP_MVLMT::A_NAME.set(NORM_DRPMV::MULTIPLY.get());
    SPD_MV_LMT::MULTIPLY.set(::blk::multiply({SPD_SAMP::OUT_1.get(), 0.01f, rd::R40::IFACE_IN_SPEED::PRCMV_PCT::A_NAME.get()}));
    NORM_PRCMV::MULTIPLY.set(::blk::multiply({inv_mx, SPD_MV_LMT::MULTIPLY.get()}));
    PRC_MVLMT::A_NAME.set(NORM_PRCMV::MULTIPLY.get());

    MAX_SETPT::SUBTRACT.set(::blk::subtract(rd::R40::IFACE_IN_SPEED::MAX_GOV::A_NAME.get(), spd_ref));
    // Compared with the margin of the previous R40 pass.
    ::blk::real_compare(NEAR_MAXGV::A_COMPARE.addr(), NEAR_MAXGV::A_EQUAL.addr(), app::SPD_CLTR::Z_REFBACK::ZMINUS1.get(),
                        NEAR_MAXGV::IN_2.get(), NEAR_MAXGV::HYSTER.get());
    SP_MV::OR.set(::blk::or_gate({rd::R40::SPDC::SPEED_REF::MOVING_UP.raw(), rd::R40::SPDC::SPEED_REF::MOVING_DN.raw()}));
}

// R160: the normalising factor (percent per rpm) and the ratio optimiser's settings.
void spdpid_norm() {
    FAST_SLOW::A_NAME.set(rd::R160::SPD_CTRL::I_TO_AN::OUT_1.get());
    INV_MX_SPD::DIVIDE.set(::blk::divide(100.0f, rd::R160::IFACE_IN_SPEED::OST_LIMIT::A_NAME.get()));
    OUT_MVLMT::A_SW.set(::blk::select2(rd::R160::SPD_CTRL::ONLINE_DYN::B_NAME.raw(), OUT_MVLMT::NO.get(), OUT_MVLMT::NC.get()));
    RATLIM_SW::A_SW.set(::blk::select2(RATLIM_SW::CTRL.raw(), RATLIM_SW::NO.get(), rd::R160::IFACE_IN_SPEED::QPID_RESP_TM::A_NAME.get()));
}

}  // namespace app::SPD_CTRL
