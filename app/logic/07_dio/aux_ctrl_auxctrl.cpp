// Auxiliary controller core.
//
// R160: the rated setpoint of the droop, the PID threshold, the local/remote selection, the
// enable and disable pulses of the contacts and of every enable request, the Modbus port 1
// setpoint (taken once it has differed from the sampled one for the set delay on a healthy
// link, and not while the Modbus scale source has just changed) and the entered setpoint.
// R20: the controller active flags, the lagged feedback and the droop (added to the process
// value, or fed to the PID as droop feedback), the optimising PID on its instance record and the
// treatment of its output. Values of other groups are their copies of the last release.
#include <array>
#include <cstddef>
#include <cstdint>

#include "appgen/sheets/AUX_ACTIVE.h"
#include "appgen/sheets/AUX_CTRL.h"
#include "appgen/sheets/AUX_ENBL.h"
#include "appgen/sheets/AUX_ENTRD.h"
#include "appgen/sheets/CNFG_AUX.h"
#include "appgen/sheets/IFACE_IN_AUX.h"
#include "appgen/sheets/MOD.h"
#include "appgen/sheets/MOD_SCALE.h"
#include "appgen/sheets/REMOTE.h"
#include "appgen/sheets/RMT_AUX_EN.h"
#include "appgen/sheets/RMT_LOCAL.h"
#include "appgen/sheets/S_LCL_RMT.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/pid_opti.h"

namespace app::AUX_CTRL {

namespace {
constexpr float kDt160 = ::blk::DT_R160;
constexpr float kDt20 = ::blk::DT_R20;
constexpr float kTuneBound = 1.0e38f;
constexpr float kM1Bound = 20000.0f;
constexpr float kEnteredBound = 1.0e30f;
// The controller's demand while it is not in use: above any valve limit.
constexpr float kNotInUse = 101.0f;

// One-pass pulse on a rising input (action qualifier 5), blocked while `rst` is 1.
void pulse(const blk::ActionBlock& b, int32_t in, int32_t rst) {
    const std::array<int32_t, 1> r{rst};
    ::blk::action(b, ::blk::Q_P, in, r, 0.0f, kDt160);
}

// A record clamp: a NaN passes unchanged.
template <class T>
T clamp_rec(T v, T lo, T hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

::blk::LagFilterBlock feedback_lag() {
    return AUX_LAG::blk;
}
}  // namespace

// ---- R160, before the contact configuration ----
void auxctrl_settings() {
    namespace r = rd::R160;
    namespace en = app::AUX_ENBL;
    namespace in = app::IFACE_IN_AUX;
    namespace rl = app::RMT_LOCAL;
    {
        const ::blk::TunableRealBlock& b = RTD_SETPT::blk;
        const ::blk::TunableSample<float> s{r::IFACE_IN_AUX::MAX_AUX_SETPT::A_NAME.get(),
                                            r::AUX_RATE::H_AUX_SET::B_SW.raw(), -kTuneBound, kTuneBound};
        ::blk::tunable(b, r::AUX_CTRL::MIN_AUX_HOLD::A_SW.get(), r::AUX_CTRL::MAX_AUX_HOLD::A_SW.get(), 0,
                       AllRgExecutedwMMM, &s, true);
    }
    SINGLE_VLV::I_SW.set(::blk::select2(r::IFACE_IN_EXH::USE_DROOP::B_NAME.raw(), SINGLE_VLV::NO.get(), SINGLE_VLV::NC.get()));
    app::CNFG_AUX::AUX_CTRL_EN::B_NAME.set(r::CNFG_AUX::CONFIG_B::LIST_4.get());
    in::AUX_CTRL_EN::B_NAME.set(app::CNFG_AUX::AUX_CTRL_EN::B_NAME.get());
    const int32_t ctrl_en = in::AUX_CTRL_EN::B_NAME.raw();
    in::THRESH_LIM::A_NAME.set(in::THRESH_LIM::IN.get());
    in::THRESH_CTRL::A_NAME.set(in::THRESH_CTRL::IN.get());
    THRESH_SW::A_SW.set(::blk::select2(ctrl_en, in::THRESH_CTRL::A_NAME.get(), in::THRESH_LIM::A_NAME.get()));

    const int32_t enbl_di = r::IFACE_IN_AUX::AUX_ENBL_DI::B_NAME.raw();
    en::CI_NOT::NOT.set(::blk::not_gate(enbl_di));
    app::S_LCL_RMT::S2::B_NAME.set(app::S_LCL_RMT::S2::IN.get());
    rl::SEL_CONT::B_SW.set(
        ::blk::select2<int32_t>(app::S_LCL_RMT::S2::B_NAME.raw(), 1, r::RMT_LOCAL::RMT_SEL_Z::ZMINUS1_B.raw()));
    rl::DSBL_DI::NOT.set(::blk::not_gate(rl::SEL_CONT::B_SW.raw()));
    app::REMOTE::REMOTE::B_NAME.set(rl::DSBL_DI::NOT.get());
    in::REMOTE::B_NAME.set(rl::DSBL_DI::NOT.get());
    const int32_t remote = in::REMOTE::B_NAME.raw();

    // The contact disables on opening while contacts are selected, enables on closing while
    // not remote.
    if (ctrl_en == 1) {
        pulse(en::BI_OFF::blk, en::CI_NOT::NOT.raw(), ::blk::not_gate(rl::SEL_CONT::B_SW.raw()));
        pulse(en::BI_ON::blk, enbl_di, remote);
    }
    const int32_t inhibited = r::AUX_ENBL::INHIBITED::LATCH1.raw();
    en::SEL_INHIB::OR.set(::blk::or_gate(
        {r::IFACE_IN_AUX::ISOCH_CTRL::B_NAME.raw(), r::IFACE_IN_AUX::STEP_NSD::B_NAME.raw(), inhibited}));
    en::INHIBIT::B_SW.set(::blk::select2(ctrl_en, en::SEL_INHIB::OR.raw(), inhibited));
    en::NO_AUX::NOT.set(::blk::not_gate(r::IFACE_IN_AUX::USE_AUX::B_NAME.raw()));
    en::NO_AUX_CTR::NOT.set(::blk::not_gate(ctrl_en));
}

// ---- R160, after the contact use multiplexer: enable requests ----
void auxctrl_enables() {
    namespace r = rd::R160;
    namespace en = app::AUX_ENBL;
    namespace in = app::IFACE_IN_AUX;
    namespace cf = app::CNFG_AUX;
    namespace ra = app::RMT_AUX_EN;
    const int32_t ctrl_en = in::AUX_CTRL_EN::B_NAME.raw();
    en::NO_CF::NOT.set(::blk::not_gate(in::ENBL_CONT_USED::B_NAME.raw()));
    cf::USE_RMT_SP::B_NAME.set(r::CNFG_AUX::CONFIG_B::LIST_7.get());
    if (r::CNFG_AUX::USE_AUX::B_NAME.raw() != 0) {
        cf::RMT_SP_USED::B_SW.set(cf::USE_RMT_SP::B_NAME.get());
        in::AUX_RMT::B_NAME.set(cf::USE_RMT_SP::B_NAME.get());
        if (cf::USE_RMT_SP::B_NAME.raw() != 0)
            pulse(ra::BI_ON::blk, r::IFACE_IN_AUX::RMT_AUX_EN_DI::B_NAME.raw(),
                  in::REMOTE::B_NAME.raw());
    } else {
        cf::RMT_SP_USED::B_SW.set(false);
        in::AUX_RMT::B_NAME.set(false);
    }
    ra::AUX_EN::AND.set(::blk::and_gate({en::NO_CF::NOT.raw(), ra::BI_ON::B_ACTION.raw()}));
    in::AUX_ENB::B_NAME.set(in::AUX_ENB::IN.get());
    en::OR_ENABLE::OR.set(::blk::or_gate({en::BI_ON::B_ACTION.raw(), ra::AUX_EN::AND.raw(),
                                          r::IFACE_IN_AUX::MOD_AUX_ENBL::B_NAME.raw(), en::OR_ENABLE::IN_5.raw(),
                                          in::AUX_ENB::B_NAME.raw()}));
    if (ctrl_en == 1)
        pulse(en::PLS_ON::blk, en::OR_ENABLE::OR.raw(), 0);
}

// ---- R160, after the contact use multiplexer: Modbus and entered setpoints ----
void auxctrl_modbus() {
    namespace r = rd::R160;
    namespace in = app::IFACE_IN_AUX;
    namespace et = app::AUX_ENTRD;
    namespace rl = app::RMT_LOCAL;
    namespace ms = app::MOD_SCALE;
    const float sp_min = r::IFACE_IN_AUX::MIN_AUX_SETPT::A_NAME.get();
    const float sp_max = r::IFACE_IN_AUX::MAX_AUX_SETPT::A_NAME.get();

    et::M1_SP_LMT::A_LIMITER.set(::blk::limiter(r::AUX_ENTRD::M1_AW2_Z::ZMINUS1.get(), sp_min, sp_max));
    {
        const ::blk::TunableRealBlock& b = et::M1_SMP_TUN::blk;
        const ::blk::TunableSample<float> s{et::M1_SP_LMT::A_LIMITER.get(), r::AUX_ENTRD::SAMPLEMOD1::ZMINUS1_B.raw(),
                                            -kM1Bound, kM1Bound};
        ::blk::tunable(b, sp_min, sp_max, 0, AllRgExecutedwMMM, &s, true);
    }

    // A port is a setpoint source when it is configured and forced or remote is selected.
    const int32_t rmt_sel = r::RMT_LOCAL::RMT_SEL_Z::ZMINUS1_B.raw();
    for (std::size_t k = 0; k < kPortEnable.size(); ++k) {
        kPortEnable[k].set(kPortEnableIn[k].get());
        kPortSelect[k].set(::blk::select2<int32_t>(kPortEnable[k].raw(), 1, rmt_sel));
        kPortUsed[k].set(::blk::and_gate({kPortConfigured[k].raw(), kPortSelect[k].raw()}));
    }
    rl::ANY_MOD_EN::OR.set(
        ::blk::or_gate({rl::MOD1_EN_USED::AND.raw(), rl::MOD2_EN_USED::AND.raw(), rl::MOD3_EN_USED::AND.raw()}));
    in::USE_MOD1::B_NAME.set(rl::ANY_MOD_EN::OR.get());
    in::MOD_LINK_ALARM::B_NAME.set(r::ALARMS::ANY_MOD1_ALM::AND.get());
    ::blk::real_compare(et::M1_EQUAL::A_COMPARE.addr(), et::M1_EQUAL::A_EQUAL.addr(), et::M1_SP_LMT::A_LIMITER.get(),
                        et::M1_SMP_TUN::SAMP_TUNE.get(), 0.0f);

    // A change of the scale source rescales the Modbus value: hold the go-to off for a while.
    const std::array<float, 4> scales{r::AI_MUX::AUX_IN1_MODX::A_NAME.get(), r::AI_MUX::GEN_LOAD1_MODX::A_NAME.get(),
                                      r::AI_MUX::INLET_PRES1_MODX::A_NAME.get(),
                                      r::AI_MUX::EXHAUST_PRES1_MODX::A_NAME.get()};
    ::blk::mux<float>(ms::AUX_SCALE_MUX::A_MUX_N_1.addr(), r::CNFG_AUX::INPUT::I_NAME.get(), scales);
    ms::AUX_SCALE::A_NAME.set(ms::AUX_SCALE_MUX::A_MUX_N_1.get());
    ::blk::real_compare(ms::AUX_CHGD::A_COMPARE.addr(), ms::AUX_CHGD::A_EQUAL.addr(), ms::LAST_AUX::ZMINUS1.get(),
                        ms::AUX_SCALE::A_NAME.get(), 0.0f);
    ms::AUXCHGD::NOT.set(::blk::not_gate(ms::AUX_CHGD::A_EQUAL.raw()));
    ::blk::one_shot(ms::AUX_CHG_OS::blk, ms::AUXCHGD::NOT.raw(), ms::AUX_CHG_OS::DLY_TIME.get(), 0, kDt160);
    in::AUX_CHG_OS::B_NAME.set(ms::AUX_CHG_OS::ONE_SHOT.get());
    const int32_t chg_os = in::AUX_CHG_OS::B_NAME.raw();

    et::M1_CHANGED::NOR.set(::blk::nor_gate({in::MOD_LINK_ALARM::B_NAME.raw(), et::M1_EQUAL::A_EQUAL.raw(), chg_os}));
    app::MOD::AW_DLY::A_NAME.set(app::MOD::AW_DLY::IN.get());
    in::AUX_ENTRD_AW_DLY::A_NAME.set(app::MOD::AW_DLY::A_NAME.get());
    ::blk::delay_timer(et::M1_DELAY::blk, et::M1_CHANGED::NOR.raw(), app::MOD::AW_DLY::A_NAME.get(), 0.0f, kDt160);
    et::MOD1_GO_TO::OR.set(
        ::blk::or_gate({r::IFACE_IN_AUX::MOD_AUX_ENTRD_GO_TO::B_NAME.raw(), et::M1_DELAY::DELAY.raw()}));
    et::USE_MOD1::AND.set(::blk::and_gate({in::USE_MOD1::B_NAME.raw(), et::MOD1_GO_TO::OR.raw()}));
    ::blk::one_shot(et::M1_PLS::blk, et::USE_MOD1::AND.raw(), 1.0f, chg_os, kDt160);
    ::blk::reset_latch(et::GOTO_M1_SP::LATCH_R.addr(), et::M1_PLS::ONE_SHOT.raw(), r::AUX_ENTRD::RST_M1_Z::ZMINUS1_B.raw());
    in::AUX_TUN_OK::B_NAME.set(in::AUX_TUN_OK::IN.get());

    {
        const ::blk::TunableRealBlock& b = et::ENTR_AUX_SP::blk;
        const ::blk::TunableSample<float> s{r::AUX_ENTRD::ENTR_SP_Z::ZMINUS1.get(), r::AUX_ENTRD::SAMPLE_Z::ZMINUS1_B.raw(),
                                            -kEnteredBound, kEnteredBound};
        ::blk::tunable(b, -kTuneBound, kTuneBound, et::ENTR_AUX_SP::ENBL_ENTER.raw(), AllRgExecutedwMMM, &s);
    }
    const float entered = et::ENTR_AUX_SP::SAMP_TUNE.get();
    ::blk::real_compare(et::SP_MIN::A_COMPARE.addr(), et::SP_MIN::A_EQUAL.addr(), sp_min, entered, 0.0f);
    et::MIN_NOT_EQUAL::NOT.set(::blk::not_gate(et::SP_MIN::A_EQUAL.raw()));
    et::SP_BLW_MIN::AND.set(::blk::and_gate({et::MIN_NOT_EQUAL::NOT.raw(), et::SP_MIN::A_COMPARE.raw()}));
    ::blk::real_compare(et::SP_MAX::A_COMPARE.addr(), et::SP_MAX::A_EQUAL.addr(), entered, sp_max, 0.0f);
}

// ---- R20 ----
void auxctrl_lag_init() { ::blk::lag_filter_tune(feedback_lag(), AUX_LAG::LAG_TAU.get(), kDt20); }

void auxctrl_core() {
    namespace r = rd::R20;
    namespace act = app::AUX_ACTIVE;
    // A breaker contact drops the controller when it opens, only where so configured.
    act::TIE_DIS::B_SW.set(
        ::blk::select2<int32_t>(r::AUX_ACTIVE::UTIL_DIS::AND.raw(), r::BI_MUX::UTL_BRKR_CONT::B_NAME.raw(), 1));
    act::GEN_DIS::B_SW.set(
        ::blk::select2<int32_t>(r::AUX_ACTIVE::GENRTR_DIS::AND.raw(), r::BI_MUX::GEN_BRKR_CONT::B_NAME.raw(), 1));
    act::USE_AUX::AND.set(::blk::and_gate({r::AUX_ACTIVE::AUX_PERM::AND.raw(), act::TIE_DIS::B_SW.raw(),
                                           act::GEN_DIS::B_SW.raw(), r::AUX_ACTIVE::N_INHIB::NOT.raw()}));
    act::AUX_EN_CTL::AND.set(::blk::and_gate({r::IFACE_IN_AUX::AUX_CTRL_EN::B_NAME.raw(), act::USE_AUX::AND.raw()}));
    const int32_t pv_flt = r::IFACE_IN_AUX::AUX_PV_FLT::B_NAME.raw();
    act::AUX_N_FLD::NOT.set(::blk::not_gate(pv_flt));
    act::AUX_EN_N_FLD::AND.set(::blk::and_gate({act::AUX_EN_CTL::AND.raw(), act::AUX_N_FLD::NOT.raw()}));

    // Process value with droop.
    const bool in_use = r::IFACE_IN_AUX::USE_AUX::B_NAME.is1();
    const float inv_mx = r::AUX_CTRL::INV_MX_AUX::DIVIDE.get();
    if (in_use) ::blk::lag_filter(feedback_lag(), AUX_Z::ZMINUS1.get(), kDt20);
    AUX_DROOP::MULTIPLY.set(r::AUX_CTRL::RTD_SETPT::SAMP_TUNE.get() * r::IFACE_IN_AUX::DROOP::A_NAME.get() *
                            r::AUX_CTRL::INVERT_DRP::A_SW.get() * 0.01f * AUX_LAG::LAG.get());
    AUX_INPUT::A_SW.set(::blk::select2(pv_flt, r::AUX_CTRL::AUX_FLD_SP::A_SW.get(), r::IFACE_IN_AUX::AUX_INPUT::A_NAME.get()));
    ::blk::swap_switch(EXT_DROOP::NC.addr(), EXT_DROOP::NO.addr(), EXT_DROOP::CTRL.raw(), AUX_DROOP::MULTIPLY.get(), 0.0f);
    DROOP_PROC::ADD.set(AUX_INPUT::A_SW.get() + EXT_DROOP::NC.get());
    if (in_use) PROC_MULT::MULTIPLY.set(DROOP_PROC::ADD.get() * inv_mx);
    DROOP_MULT::MULTIPLY.set(inv_mx * EXT_DROOP::NO.get());
    const int32_t ena_opti = r::AUX_CTRL::ENA_OPTI::B_ACTION.raw();
    float* const samp_out[1] = {SAMP_DROOP::OUT_1.addr()};
    const float samp_in[1] = {DROOP_MULT::MULTIPLY.get()};
    ::blk::sample_hold<float>(samp_out, samp_in, ena_opti, SAMP_DROOP::st::PREV_TRIG.addr());

    // The record takes clamped copies; the pins keep the values as computed.
    pid_opti_vars& v = AUX_CTRL_AUX_PID_2116_vars;
    v.pv = PROC_MULT::MULTIPLY.get();
    v.sp = r::AUX_CTRL::SP_MULT::MULTIPLY.get();
    v.i_gain = clamp_rec(r::AUX_CTRL::I_GAIN::SAMP_TUNE.get(), 1.0e-5f, 50.0f);
    v.p_gain = clamp_rec(r::AUX_CTRL::P_GAIN::SAMP_TUNE.get(), 0.0f, 9.0e20f);
    v.sdr = clamp_rec(r::AUX_CTRL::D_GAIN::SAMP_TUNE.get(), 0.01f, 100.0f);
    v.droop = DROOP_MULT::MULTIPLY.get();
    v.thresh = clamp_rec(r::AUX_CTRL::THRESH_SW::A_SW.get(), 0.0f, 9.0e20f);
    v.track = r::AUX_CTRL::RMP_FBCK::A_SW.get();
    v.in_ctrl = r::IFACE_IN_AUX::FEEDBACK1::B_NAME.raw();
    v.rst = r::AUX_CTRL::RST_PID::OR.raw();
    v.enable = ena_opti;
    v.prc_mv_lmt = r::AUX_CTRL::PRC_MV_LMT::MULTIPLY.get();
    v.out_mv_lmt = AUX_PID::OUT_MV_LMT.get();
    v.drp_mv_lmt = r::AUX_CTRL::DRP_MV_LMT::MULTIPLY.get();
    v.resp_tm_lmt = AUX_PID::RESP_TM_LMT.get();
    v.pid_type = AUX_PID::P_PI_PID.get();
    v.fast_slow = clamp_rec(r::AUX_CTRL::FAST_SLOW::A_NAME.get(), 0.0f, 200.0f);
    v.proc_type = clamp_rec(AUX_PID::PROC_TYPE.get(), 1, 4);
    v.lss_hss = clamp_rec(r::AUX_CTRL::INVRT_THRES::I_SW.get(), 0, 2);
    v.drp_ref = SAMP_DROOP::OUT_1.get();
    // The good-CPU mask is a signed 16-bit word; a change while the optimiser is enabled
    // latches the CPU-set flag until the enable drops.
    pid_opti_track_cpus(&v, static_cast<int16_t>(app::rg_cpusgood(2)));
    pid_opti(&v, 0);

    SUB_INVRT::SUBTRACT.set(::blk::subtract(100.0f, AUX_PID::PID_OPTI.get()));
    INVRT_PROC::A_SW.set(
        ::blk::select2(r::IFACE_IN_AUX::INVERT_AUX::B_NAME.raw(), SUB_INVRT::SUBTRACT.get(), AUX_PID::PID_OPTI.get()));
    AUX_MINLIM::A_MAX.set(::blk::max_of({INVRT_PROC::A_SW.get(), r::IFACE_IN_AUX::PID_MIN::A_NAME.get()}));
    AUX_USE_IT::A_SW.set(::blk::select2(r::AUX_CTRL::AUX_DLY::DELAY.raw(), AUX_MINLIM::A_MAX.get(), kNotInUse));
    ::blk::one_shot(PID_RST_OS::blk, PID_RST_OS::TRIGGER.raw(), 0.04f, 0, kDt20);
}

}  // namespace app::AUX_CTRL
