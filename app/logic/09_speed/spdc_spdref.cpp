// Speed reference levels, idle hold timing and rates.
//
// R80: the reference against the idle levels (before the chart conditions), the three idle hold
// latches and timers, the idle-wait flags and the reference's position in the governor range.
// R160: the lagged speed against the levels, the rate values with their tunables, the minimum
// level and the underspeed flag.
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/RATE_TIME.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/SPD_REF.h"
#include "appgen/sheets/SPD_R_L.h"
#include "appgen/sheets/SPD_SETPT.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app {
namespace {

constexpr float kRateMin = 0.0099f;   // table range of the rate tunables, rpm/s
constexpr float kRateMax = 500.0f;

namespace r = ::app::rd::R80;
namespace s = ::app::rd::R160;

void ref_compare(Bool a_compare, Bool a_equal, float in1, float in2) {
    blk::real_compare(a_compare.addr(), a_equal.addr(), in1, in2, 0.0f);
}

// One idle hold: reached flag, reset-dominant latch, reset flag and the stored-and-delayed
// hold timer. `run` is 0 in passes where the timer keeps all its values.
struct IdleHold {
    Bool reached;
    Bool latch;
    Bool reset;
    Real hold_s;
    blk::ActionBlock tmr;
};
void idle_hold(const IdleHold& h, bool ge_cmp, bool ge_eq, bool sd_or_rst, bool spd_below,
               float hold_s, bool rst_pin, bool run) {
    h.reached.set(ge_cmp || ge_eq);
    blk::reset_latch(h.latch.addr(), h.reached.get(), sd_or_rst);
    h.reset.set(sd_or_rst && spd_below);
    h.hold_s.set(hold_s);
    if (!run) return;
    const int32_t rst[] = {*h.reset.addr(), rst_pin ? 1 : 0};
    blk::action(h.tmr, blk::Q_SD, *h.latch.addr(), rst, hold_s, ::blk::DT_R80);
}

// A real tunable with its limits, sampled on the rising edge of `trigger`.
void tunable(const blk::TunableRealBlock& b, float lo, float hi, float sample, bool trigger, float smin, float smax,
             bool wired_limits) {
    const blk::TunableSample<float> smp{sample, trigger ? 1 : 0, smin, smax};
    blk::tunable<float>(b, lo, hi, 1, AllRgExecutedwMMM, &smp, wired_limits);
}

}  // namespace

namespace SPDC {

// The reference against the idle levels, then the idle hold latches and timers.
void spdref_levels_holds() {
    const float ref = r::IFACE_OUT_SPEED::SPD_REF::A_NAME.get();
    const float idle1 = r::IFACE_IN_SPEED::IDLE_1::A_NAME.get();
    const float idle2 = r::IFACE_IN_SPEED::IDLE_2::A_NAME.get();
    const float idle3 = r::IFACE_IN_SPEED::IDLE_3::A_NAME.get();
    ref_compare(GT_L1::A_COMPARE, GT_L1::A_EQUAL, ref, idle1);
    ref_compare(LT_MIN_GOV::A_COMPARE, LT_MIN_GOV::A_EQUAL, r::IFACE_IN_SPEED::MIN_GOV::A_NAME.get(),
            ref);
    ref_compare(LT_L2::A_COMPARE, LT_L2::A_EQUAL, idle2, ref);
    ref_compare(GT_L2::A_COMPARE, GT_L2::A_EQUAL, ref, idle2);
    ref_compare(LT_L3::A_COMPARE, LT_L3::A_EQUAL, idle3, ref);

    const bool sd_or_rst = r::TURB_TIME::SD_OR_RST::OR.get();
    idle_hold({A02_OR::OR, A02_LTCH::LATCH_R, RST_IDLE_1::AND, S3A02_TMR::A_NAME,
               A02_TMR::blk},
              r::SPDC::SR__GE_L1::A_COMPARE.get(), r::SPDC::SR__GE_L1::A_EQUAL.get(), sd_or_rst,
              r::SPDC::SPD_LT_L1::NOT.get(), r::IFACE_OUT_START::LO_DLY_SEC::A_NAME.get(), false,
              ST_ENABLE::NOT.get());
    idle_hold({A04_OR::OR, A04_LTCH::LATCH_R, RST_IDLE_2::AND, S3A04_TMR::A_NAME,
               A04_TMR::blk},
              r::SPDC::SR__GE_L2::A_COMPARE.get(), r::SPDC::SR__GE_L2::A_EQUAL.get(), sd_or_rst,
              r::SPDC::SPD_LT_L2::NOT.get(), r::IFACE_OUT_START::HI_DLY_SEC::A_NAME.get(),
              A04_TMR::RST_1.is1(), true);
    idle_hold({A06_OR::OR, A06_LTCH::LATCH_R, RST_IDLE_3::AND, S3A06_TMR::A_NAME,
               A06_TMR::blk},
              r::SPDC::SR__GE_L3::A_COMPARE.get(), r::SPDC::SR__GE_L3::A_EQUAL.get(), sd_or_rst,
              r::SPDC::SPD_LT_L3::NOT.get(), r::IFACE_OUT_START::HH_DLY_SEC::A_NAME.get(),
              A06_TMR::RST_1.is1(), true);
}

// Position of the reference in the governor range (after the chart).
void spdref_position() {
    const float min_gov = r::CNFG_SETPT::MIN_GOV::A_NAME.get();
    SP_RPM::SUBTRACT.set(r::SPDC::SPEED_REF::RAMP.get() - min_gov);
    RANGE::SUBTRACT.set(r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get() - min_gov);
    RATIO::DIVIDE.set(blk::divide(SP_RPM::SUBTRACT.get(), RANGE::SUBTRACT.get()));
    PCT_RANGE::MULTIPLY.set(100.0f * RATIO::DIVIDE.get());
    ref_compare(SR_MXGGRRE::A_COMPARE, SR_MXGGRRE::A_EQUAL, r::SPDC::SUB_1::SUBTRACT.get(),
            r::IFACE_OUT_SPEED::SPD_REF::A_NAME.get());
}

// R160: levels on the lagged speed, rates, minimum level, underspeed and other values.
void spdref_r160() {
    const float lag = s::SPDC::LAG_SPEED::LAG_2.get();
    const float idle2 = s::IFACE_IN_SPEED::IDLE_2::A_NAME.get();
    const float idle3 = s::IFACE_IN_SPEED::IDLE_3::A_NAME.get();
    const float min_gov_cfg = s::CNFG_SETPT::MIN_GOV::A_NAME.get();
    ref_compare(SPD_GT_L1::A_COMPARE, SPD_GT_L1::A_EQUAL, lag, s::SPDC::NO_LOW_IDL::A_SW.get());
    ref_compare(SPD_GT_L2::A_COMPARE, SPD_GT_L2::A_EQUAL, lag, idle2);
    ref_compare(SPD_GT_L3::A_COMPARE, SPD_GT_L3::A_EQUAL, lag, idle3);
    SPD_LT_L1::NOT.set(!SPD_GT_L1::A_COMPARE.get());
    SPD_LT_L2::NOT.set(!SPD_GT_L2::A_COMPARE.get());
    SPD_LT_L3::NOT.set(!SPD_GT_L3::A_COMPARE.get());
    ref_compare(SR__GE_MNG::A_COMPARE, SR__GE_MNG::A_EQUAL, s::SPDC::MIN_SP_PV::A_MIN.get(),
            s::IFACE_IN_SPEED::MIN_GOV::A_NAME.get());
    SR__LT_MNG::NOT.set(!SR__GE_MNG::A_COMPARE.get());
    SR__LT_RAT::NOT.set(!s::SPDC::SR__GE_RAT::A_COMPARE.get());

    // Rates: the fast rates' presets are three times the slow ones; their low limit is the slow
    // rate except while the I/O is locked.
    const float sl_off = s::SPDC::SL_OFFLINE::A_NAME.get();
    const float sl_on = s::SPDC::SL_ONLINE::A_NAME.get();
    const bool io_lock = s::MASTER::IO_LOCK::B_NAME.get();
    const bool h_spd_set = s::SPDC::H_SPD_SET::B_SW.is1();
    FST_OFLINE::MULTIPLY.set(FST_OFLINE::IN_2.get() * sl_off);
    FST_ONLINE::MULTIPLY.set(FST_ONLINE::IN_2.get() * sl_on);
    SL_OFFLINE_HOLD::A_SW.set(io_lock ? 0.0f : sl_off);
    SL_OFFLINE_A_SW::A_SW.set(io_lock ? 0.0f : sl_off);
    SL_ONLINE_HOLD::A_SW.set(io_lock ? 0.0f : sl_on);
    tunable(FSPD_OFLIN::blk, SL_OFFLINE_HOLD::A_SW.get(), kRateMax, FST_OFLINE::MULTIPLY.get(), h_spd_set, kRateMin,
            kRateMax, true);
    tunable(FSPD_ONLIN::blk, SL_ONLINE_HOLD::A_SW.get(), kRateMax, FST_ONLINE::MULTIPLY.get(), h_spd_set, kRateMin,
            kRateMax, true);
    tunable(OSPD_RTE::blk, SL_OFFLINE_A_SW::A_SW.get(), kRateMax, sl_off, h_spd_set, kRateMin, kRateMax, true);
    FST_OPSD::A_MAX.set(blk::max_of({OSPD_RTE::SAMP_TUNE.get(), FSPD_ONLIN::SAMP_TUNE.get()}));
    OFLINE_FST::A_SW.set(s::SPD_R_L::FST_RT_ENB::AND.get() ? FSPD_OFLIN::SAMP_TUNE.get() : sl_off);
    ONLINE_FST::A_SW.set(s::SPD_R_L::OR_LDINI::OR.get() ? FSPD_ONLIN::SAMP_TUNE.get() : sl_on);
    CF_MINGRTE::A_SW.set(s::CNFG_CHECK::IDLE_RTD::B_NAME.get()
                             ? s::RATE_TIME::RTE_IR_A_SW::A_SW.get()
                             : s::RATE_TIME::NO_IDLE::A_SW.get());
    S3CONFORTE::A_NAME.set(S3CONFORTE::IN.get());
    SETBACK_SP::A_NAME.set(s::SPD_SETPT::BELOW_SYNC::SAMP_TUNE.get());

    // Minimum control speed and the minimum level, preset on the power-up reset.
    MIN_CNTL_SPEED::A_SW.set(s::SPDC::NO_IDLE::AND.get() ? min_gov_cfg
                                                         : s::IFACE_IN_SPEED::IDLE_1::A_NAME.get());
    PWR_UP_RST_B_SW::B_SW.set(PWR_UP_RST_B_SW::CTRL.get() ? PWR_UP_RST_B_SW::NO.get()
                                                          : s::RESET::PWR_UP_RST::ONE_SHOT.get());
    tunable(MIN_LVL::blk, MIN_CNTL_SPEED::A_SW.get(), s::CNFG_SETPT::MAX_GOV::A_NAME.get(),
            MIN_CNTL_SPEED::A_SW.get(), PWR_UP_RST_B_SW::B_SW.is1(), -1.0e38f, 1.0e38f, true);

    // Underspeed: only in the operating range (A08, one R80 frame old).
    UNDR_SPD_M::SUBTRACT.set(min_gov_cfg - UNDR_SPD_M::IN_2.get());
    tunable(UNDERSPEED::blk, 0.0f,
            20000.0f, UNDR_SPD_M::SUBTRACT.get(), h_spd_set, 0.0f, 20000.0f, false);
    ref_compare(SPD_UDRSPD::A_COMPARE, SPD_UDRSPD::A_EQUAL, UNDERSPEED::SAMP_TUNE.get(),
            s::MPU::TURB_SPD::A_NAME.get());
    UNDER_SPD::B_SW.set(s::SPDC::A08_STEP::SFC_STEP.is1() && SPD_UDRSPD::A_COMPARE.get());

    SUB_1::SUBTRACT.set(s::IFACE_IN_SPEED::MAX_GOV::A_NAME.get() - SUB_1::IN_2.get());
    MIN_LOAD_DEC::DIVIDE.set(blk::divide(s::DROOP::F_MIN_LOAD::SAMP_TUNE.get(),
                                         s::RMT_SETPT::RPM_RANGE::MULTIPLY.get()));
    MIN_LOAD_PCT::MULTIPLY.set(MIN_LOAD_PCT::IN_2.get() * MIN_LOAD_DEC::DIVIDE.get());
    ::app::SPD_REF::N_HIGH::NOT.set(!s::SPD_REF::CP_DEV::A_COMPARE.get());
    N_HIGH_OR::OR.set(::app::SPD_REF::N_HIGH::NOT.get() || s::CRIT_SPD::FRC_TOMIN::B_ACTION.get());
    blk::one_shot(SH_OSPDOFF::blk, *s::SPDC::DLY_NOMOV::DELAY.addr(), 1.0f, 0,
                  ::blk::DT_R160);
    blk::one_shot(ENTR_RESET::blk, *s::ENTR_SETPT::IN_OVRSPD::B_SW.addr(),
                  0.2f, 0, ::blk::DT_R160);
}

}  // namespace SPDC

namespace RATE_TIME {

// Which idle hold time is running, for the start-sequence display.
void spdref_waiting() {
    namespace sp = ::app::SPDC;
    ref_compare(GT_L3::A_COMPARE, GT_L3::A_EQUAL, r::IFACE_OUT_SPEED::SPD_REF::A_NAME.get(),
            r::IFACE_IN_SPEED::IDLE_3::A_NAME.get());
    const bool a12 = sp::A12_STEP::SFC_STEP.is1();
    const bool lt_mg = sp::LT_MIN_GOV::A_COMPARE.get();
    LT_L2_SW::B_SW.set(r::CNFG_START::IDLE_2_ASEQ::AND.get() ? sp::LT_L2::A_COMPARE.get() : lt_mg);
    WAITING_IDLE_1::AND.set(sp::GT_L1::A_COMPARE.get() && LT_L2_SW::B_SW.get() && a12);
    A02_STEP_OR::OR.set(sp::A02_STEP::SFC_STEP.is1() || WAITING_IDLE_1::AND.get());
    LT_L3_SW::B_SW.set(r::CNFG_START::IDLE_2_3::AND.get() ? sp::LT_L3::A_COMPARE.get() : lt_mg);
    WAITING_IDLE_2::AND.set(sp::GT_L2::A_COMPARE.get() && LT_L3_SW::B_SW.get() && a12);
    A04_STEP_OR::OR.set(sp::A04_STEP::SFC_STEP.is1() || WAITING_IDLE_2::AND.get());
    WAITING_IDLE_3::AND.set(GT_L3::A_COMPARE.get() && lt_mg && a12);
    A06_STEP_OR::OR.set(sp::A06_STEP::SFC_STEP.is1() || WAITING_IDLE_3::AND.get());
}

}  // namespace RATE_TIME

namespace IFACE_OUT_SPEED {

// Remaining and elapsed idle hold times, and the reference position.
void spdref_publish() {
    namespace sp = ::app::SPDC;
    A02_TMR::A_NAME.set(sp::A02_TMR::R_TIME.get());
    A04_TMR::A_NAME.set(sp::A04_TMR::R_TIME.get());
    A06_TMR::A_NAME.set(sp::A06_TMR::R_TIME.get());
    LO_DLY_ELP::A_NAME.set(sp::A02_TMR::E_TIME.get());
    HI_DLY_ELP::A_NAME.set(sp::A04_TMR::E_TIME.get());
    HH_DLY_ELP::A_NAME.set(sp::A06_TMR::E_TIME.get());
    MDRIVE_LOAD::A_NAME.set(sp::PCT_RANGE::MULTIPLY.get());
}

}  // namespace IFACE_OUT_SPEED
}  // namespace app

namespace app {
namespace SPDC {
namespace {
namespace r = ::app::rd::R80;
}  // namespace

// Emergency minimum (early in the pass: the chart's target selector reads it).
void spdref_emergency() {
    const bool a08 = A08_STEP::SFC_STEP.is1();
    EXT_MIN::B_NAME.set(r::BI_MUX::INST_MIN_CONT::B_NAME.get());
    EM_MINGOV::AND.set(EXT_MIN::B_NAME.get() && r::SYNC::MECHANICAL::NOT.get() && a08);
    EM_MINLOAD::AND.set(EXT_MIN::B_NAME.get() && r::SYNC::GENSET::B_NAME.get() && a08 &&
                        r::IFACE_IN_SPEED::GEN_BRKR::B_NAME.get());
    EMERG_MIN::OR.set(EM_MINGOV::AND.get() || EM_MINLOAD::AND.get());
}

// After the chart's step A12: commands, minimum load, lower limit, on-line flag and the snap
// of the reference to the speed at the start of a ramp back to idle.
void spdref_limits() {
    const bool a08 = A08_STEP::SFC_STEP.is1();
    const bool z01 = Z01_STEP::SFC_STEP.is1();
    const bool ospd_test = r::IFACE_OUT_SPEED::OSPD_TEST_EN::B_NAME.get();
    const bool gen_set = r::IFACE_IN_SPEED::GEN_SET::B_NAME.get();
    const bool rev_pwr = r::CNTRL_STOP::REV_PWR_PROT::B_NAME.get();
    const bool crit_band = r::CRIT_SPD::CRIT_BAND::OR.get();

    RAISE::B_NAME.set(r::SPD_R_L::SPD_RSE::AND.get());
    AND_OSPD::AND.set(ospd_test && RAISE::B_NAME.get());
    NO_REV::AND.set(z01 && r::IFACE_IN_SPEED::GEN_BRKR::B_NAME.get() && rev_pwr &&
                    r::SYNC::GENSET::B_NAME.get());
    GO_MINLOAD::OR.set(EM_MINLOAD::AND.get() || NO_REV::AND.get());
    IH_REMOTE::B_ACTION.set(r::ENTR_SETPT::IN_OVRSPD::B_SW.get() && !crit_band);
    IH_REMOTE::ACT_OUT.set(1);
    SPD_R_L::SPD_LWR::B_NAME.set(r::SPD_R_L::LWR::AND.get());
    LOWER::B_NAME.set(SPD_R_L::SPD_LWR::B_NAME.get());

    LOW_SP_MIN_LOAD::AND.set(LOW_SP_MIN_LOAD::IN_1.get() && gen_set && rev_pwr &&
                             r::IFACE_IN_SPEED::DROOP_CTRL::B_NAME.get());
    const bool min_load = LOW_SP_MIN_LOAD::AND.get();
    LOWER_LOAD::A_SW.set(min_load ? r::RMT_SETPT::MIN_LOAD::MULTIPLY.get() : 0.0f);
    LOWER_LOAD_PCT::A_SW.set(min_load ? r::SPDC::MIN_LOAD_PCT::MULTIPLY.get() : 0.0f);

    const float min_gov = r::CNFG_SETPT::MIN_GOV::A_NAME.get();
    OR_MINSEL::OR.set(a08 || ospd_test || A10_STEP::SFC_STEP.is1());
    MIN_GOV_MIN_LOAD::A_SW.set(min_load ? r::SPD_SETPT::RATED_MIN_LOAD::ADD.get() : min_gov);
    LOWER_SP::A_SW.set(OR_MINSEL::OR.get() ? MIN_GOV_MIN_LOAD::A_SW.get()
                                           : r::IFACE_IN_SPEED::IDLE_1::A_NAME.get());

    NOT_OSPD::NOT.set(!r::SPDC::OR_OSPD::OR.get());
    NO_CRITACT::NOT.set(!crit_band);
    NO_EMERG::NOT.set(!EMERG_MIN::OR.get());

    // Snap: a 0.3 s pulse when A11 starts, ended or blocked while the reference is not far
    // from the speed or the critical-speed logic forces it to minimum (R160 value).
    blk::one_shot(PLS_SPD::blk, *A11_STEP::SFC_STEP.addr(), 0.3f,
                  *r::SPDC::N_HIGH_OR::OR.addr(), ::blk::DT_R80);
    OR_TRCK_SP::OR.set(A00ASTEP::SFC_STEP.is1() || PLS_SPD::ONE_SHOT.get());
    JX_LOW::A_SW.set(OR_MINSEL::OR.get() ? min_gov : JX_LOW::NC.get());
}

// On-line flag, after the synchronising rate.
void spdref_online() {
    NO_SYNC::NOT.set(!SPD_SETPT::SYNCH_RATE::OR.get());
    Z01_STEP_NOT::NOT.set(!Z01_STEP::SFC_STEP.is1());
    ONLINE::AND.set(r::SPD_DYN::SW_DYN::B_SW.get() && NO_SYNC::NOT.get() && NO_EMERG::NOT.get() &&
                    Z01_STEP_NOT::NOT.get());
}

}  // namespace SPDC

namespace SPD_SETPT {
namespace {
namespace r = ::app::rd::R80;
}  // namespace

// Synchronising window and rate: the speed against rated, only for a generator set.
void spdref_sync() {
    const bool gen_set = r::IFACE_IN_SPEED::GEN_SET::B_NAME.get();
    const float window = r::IFACE_IN_SPEED::SYNC_WINDOW::A_NAME.get();
    blk::raise_lower_error({SYNC_DB::RAISE_VAL.addr(), SYNC_DB::LOWER_VAL.addr(),
                            SYNC_DB::EXCD_DB_2.addr()},
                           r::DROOP::RATED::A_NAME.get(), r::IFACE_IN_SPEED::SPEED::A_NAME.get(),
                           window, 100.0f, gen_set ? 1 : 0);
    IN_WINDOW::NOR.set(!SYNC_DB::RAISE_VAL.get() && !SYNC_DB::LOWER_VAL.get());
    SYNC_RATE::AND.set(IN_WINDOW::NOR.get() && r::BRKR_LOGIC::GEN_OPEN::NOT.get() &&
                       SYNC_RATE::IN_3.get() && gen_set);
    SYNCH_RATE::OR.set(SYNC_RATE::AND.get() || r::IFACE_IN_SPEED::ISOCH_CTRL::B_NAME.get());
}

}  // namespace SPD_SETPT
}  // namespace app
