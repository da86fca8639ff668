// Manual valve demand: the enable latch and its disable causes (10 ms, chunk 9), the gate that
// hands the manual HP demand to the HP low select (10 ms, chunk 14), the entered position and
// the enable pulse with the no-move timeout (160 ms). Also the load-rejection demand of the HP
// low select and the load-sharing settings of the steam chunks.
#include <array>
#include <span>

#include "appgen/sheets/HP_DRIVER.h"
#include "appgen/sheets/HP_MAN_RAMP.h"
#include "appgen/sheets/IFACE_IN_HP_MAN.h"
#include "appgen/sheets/IFACE_OUT_MAN.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "appgen/sheets/GENERAL_MESS.h"
#include "appgen/sheets/GOTO_MIN.h"
#include "appgen/sheets/HP_LIMTER.h"
#include "appgen/sheets/IFACE_OUT_START.h"
#include "appgen/sheets/MPU_OVRD.h"
#include "appgen/sheets/LOAD_LIM.h"
#include "appgen/sheets/LOAD_REJECT.h"
#include "appgen/sheets/S_DROOP.h"
#include "appgen/sheets/LOAD_SHARE.h"
#include "appgen/sheets/MAN_ENBL.h"
#include "appgen/sheets/SPD_REF.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace {
constexpr float kNotSelected = 101.0f;   // above every demand: never wins a low select
}  // namespace

namespace app::MAN_ENBL {

namespace {
namespace r10 = ::app::MAN_ENBL::rd::R10;
namespace r160 = ::app::MAN_ENBL::rd::R160;
namespace hm = ::app::IFACE_IN_HP_MAN;
}  // namespace

void hpvalve_manual_enable() {
    hm::ANY_SD::B_NAME.set(::app::rd::R10::SHUTDOWNS::ANY_SD::B_NAME.get());
    hm::TURB_SPD::A_NAME.set(::app::rd::R10::MPU::TURB_SPD::A_NAME.get());
    // The operands are in opposite order in the two comparisons so that A_COMPARE means out of
    // range in both. With governor limits of 3000 and 3780, a speed of 2800 sets LT_MIN_GOV and
    // 3900 sets GT_MAX_GOV.
    blk::real_compare(LT_MIN_GOV::A_COMPARE.addr(), LT_MIN_GOV::A_EQUAL.addr(),
                      r10::IFACE_IN_HP_MAN::MIN_GOV::A_NAME.get(), hm::TURB_SPD::A_NAME.get(),
                      LT_MIN_GOV::HYSTER.get());
    blk::real_compare(GT_MAX_GOV::A_COMPARE.addr(), GT_MAX_GOV::A_EQUAL.addr(), hm::TURB_SPD::A_NAME.get(),
                      r10::IFACE_IN_HP_MAN::MAX_GOV::A_NAME.get(), GT_MAX_GOV::HYSTER.get());
    hm::BOTH_BRKRS::B_NAME.set(r10::IFACE_OUT_LOAD::BOTH_BRKRS::B_NAME.get());
    BOTH_BRKRS_NOT::NOT.set(!hm::BOTH_BRKRS::B_NAME.get());
    // Open breakers disable manual control only on a generator set; with USE_GENSET off this term
    // stays 0.
    BOTH_BRKRS_NOT_AND::AND.set(
        blk::and_gate({BOTH_BRKRS_NOT::NOT.raw(), r10::IFACE_IN_HP_MAN::USE_GENSET::B_NAME.raw()}));
    hm::DISABLE::B_NAME.set(hm::DISABLE::IN.get());
    // Any one of these causes resets the enable latch. Clearing the cause does not bring manual
    // control back: the latch needs a new PLS_ON pulse, which needs a new rising edge of the
    // enable request.
    OR_DISABLE::OR.set(blk::or_gate({hm::DISABLE::B_NAME.raw(), r10::MAN_ENBL::NOT_USED::NOT.raw(),
                                     hm::ANY_SD::B_NAME.raw(), r10::MAN_ENBL::START_COMP_NOT::NOT.raw(),
                                     LT_MIN_GOV::A_COMPARE.raw(), GT_MAX_GOV::A_COMPARE.raw(),
                                     BOTH_BRKRS_NOT_AND::AND.raw(), r10::MAN_ENBL::SH_OFF::ONE_SHOT.raw()}));
    blk::reset_latch(ENABLED::LATCH_R.addr(), r10::MAN_ENBL::PLS_ON::B_ACTION.raw(), OR_DISABLE::OR.raw());
    ::app::IFACE_OUT_MAN::ENABLED::B_NAME.set(ENABLED::LATCH_R.get());
}

// The manual demand stays in the HP low select after a disable for as long as it was in
// control in the previous pass.
void hpvalve_manual_gate() {
    namespace ramp = ::app::HP_MAN_RAMP;
    // Reads the latch that hpvalve_manual_enable writes, so that function has to run earlier in
    // the pass for a disable to be seen at once.
    DISABLED::NOT.set(!ENABLED::LATCH_R.get());
    const bool in_ctrl = ::app::HP_DRIVER::HP_LSS_SEL_3_Z::ZMINUS1_B.get();
    ::app::IFACE_OUT_VLV::HP_LSS_SEL_3::B_NAME.set(in_ctrl);
    hm::MAN_CTRL::B_NAME.set(in_ctrl);
    ramp::MAN_CTRL_NOT::NOT.set(!hm::MAN_CTRL::B_NAME.get());
    ramp::DIS_AND::AND.set(blk::and_gate({DISABLED::NOT.raw(), ramp::MAN_CTRL_NOT::NOT.raw()}));
    // If manual is disabled while holding the valve at 42, MAN_CTRL_NOT is 0, DIS_AND stays 0 and
    // 42 remains in the low select. When another demand falls below 42 and takes over, the next
    // pass sees it, DIS_AND becomes 1 and the output goes to 101. Removing the demand at once
    // would let the valve jump to the next lowest one.
    ramp::MAN_DMD_SW::A_SW.set(ramp::DIS_AND::AND.get() ? kNotSelected : ramp::MAN_DMD_Z::ZMINUS1.get());
    ::app::IFACE_OUT_MAN::HP_MAN_OUT::A_NAME.set(ramp::MAN_DMD_SW::A_SW.get());
}

void hpvalve_manual_timeout() {
    hm::USE_MAN_DMD::B_NAME.set(hm::USE_MAN_DMD::IN.get());
    hm::ENABLE::B_NAME.set(hm::ENABLE::IN.get());
    hm::NOMOV_DLY::A_NAME.set(hm::NOMOV_DLY::IN.get());
    OR_ENABLE::OR.set(hm::ENABLE::B_NAME.get());
    // Either ratio condition blocks the enable pulse. They are gathered into one entry because the
    // action block takes a list of blocking signals.
    const std::array<int32_t, 1> blocked{
        blk::or_gate({r160::MAN_ENBL::RATIO_MODE_0::AND.raw(), r160::MAN_ENBL::NO_RATIO_XFER::NOT.raw()})};
    blk::action(PLS_ON::blk, blk::Q_P, OR_ENABLE::OR.raw(), blocked, 0.0f, blk::DT_R160);
    // The enable pulse counts as a movement, so the no-move time starts afresh when manual is
    // switched on. The LP commands count as well, so working either valve keeps the timeout away.
    MV_REF::OR.set(blk::or_gate({r160::HP_MAN_RAMP::LOWER::B_ACTION.raw(), r160::HP_MAN_RAMP::RAISE::B_ACTION.raw(),
                                 r160::HP_MAN_RAMP::GOTO_CMD::B_ACTION.raw(), PLS_ON::B_ACTION.raw(),
                                 r160::LP_MAN_RAMP::LOWER::B_ACTION.raw(), r160::LP_MAN_RAMP::RAISE::B_ACTION.raw(),
                                 r160::LP_MAN_RAMP::GOTO_CMD::B_ACTION.raw()}));
    NO_MV::NOT.set(!MV_REF::OR.get());
    // The timer runs only while nothing moves, and its remaining time goes to the interface as
    // DIS_TIMEOUT. NOMOV_DLY is copied from its input earlier in this function, so a changed
    // setting applies in the same pass.
    blk::delay_timer(DLY_NOMOV::blk, NO_MV::NOT.raw(), hm::NOMOV_DLY::A_NAME.get(), 0.0f, blk::DT_R160);
    ::app::IFACE_OUT_MAN::DIS_TIMEOUT::I_NAME.set(DLY_NOMOV::R_TIME.get());
}

// The enable request is saved: its edge memory starts at the loaded value, so a saved request
// does not switch manual control on after a restart.
void hpvalve_manual_edge_init() {
    // This has to run before the first hpvalve_manual_timeout. With a saved request of 1 the edge
    // memory starts at 1, no rising edge is seen, and the request must go to 0 and back to 1 to
    // enable manual control.
    PLS_ON::st::M1.set(hm::ENABLE::IN.get());
}

}  // namespace app::MAN_ENBL

namespace app::HP_MAN_RAMP {

// On the switch-on edge the entered position starts at the valve position.
void hpvalve_manual_entry() {
    namespace r160 = ::app::HP_MAN_RAMP::rd::R160;
    // The sample is MAN_DMD_Z, the same value the gate passes to the low select, so the entry
    // begins where the demand already stands and a first go-to does not start from an old setting.
    const blk::TunableSample<float> sample{r160::HP_MAN_RAMP::MAN_DMD_Z::ZMINUS1.get(),
                                           r160::MAN_ENBL::ENABLED::LATCH_R.raw(), 0.0f, 100.0f};
    blk::tunable(ENTR_SETPT::blk, 0.0f, 100.0f, ENTR_SETPT::ENBL_ENTER.raw(), AllRgExecutedwMMM, &sample);
}

}  // namespace app::HP_MAN_RAMP

namespace app::LOAD_REJECT {

void hpvalve_load_reject() {
    namespace r10 = ::app::LOAD_REJECT::rd::R10;
    // Without a forced rejection the demand is 101, above the 0 to 100 range, so it takes no part
    // in the low select.
    LD_REJECT::A_SW.set(r10::LOAD_REJECT::FORCE::LATCH_R.get() ? r10::IFACE_IN_SPEED::VLV_PCT_LDREJCT::A_NAME.get()
                                                                : kNotSelected);
    ::app::IFACE_OUT_SPEED::LD_REJCT_LSS::A_NAME.set(LD_REJECT::A_SW.get());
}

}  // namespace app::LOAD_REJECT

namespace app::LOAD_SHARE {

void hpvalve_load_share() {
    namespace r = ::app::LOAD_SHARE::rd::R160;
    namespace lr = ::app::LOAD_REJECT::rd::R160;
    blk::real_compare(::app::LOAD_REJECT::CP_SPEED::A_COMPARE.addr(), ::app::LOAD_REJECT::CP_SPEED::A_EQUAL.addr(),
                      lr::IFACE_IN_SPEED::SPEED::A_NAME.get(), lr::CNFG_SETPT::MIN_GOV::A_NAME.get() - 50.0f, 0.0f);
    // The droop is never taken below 3: a setting of 0 or 2 gives 3, and 5 stays 5. This keeps the
    // sharing gain loaded from it above zero.
    DROOP_PCT::A_MAX.set(blk::max_of({r::DROOP::SPD_DRP::A_NAME.get(), 3.0f}));
    // Both limits are offsets from rated speed, not speeds. With a rated speed of 3600 and
    // governor limits of 3780 and 3420 they are +180 and -180.
    HIGH_LIMIT::SUBTRACT.set(r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get() - r::DROOP::RATED::A_NAME.get());
    LOW_LIMIT::SUBTRACT.set(lr::CNFG_SETPT::MIN_GOV::A_NAME.get() - r::DROOP::RATED::A_NAME.get());
    // The sharing gain restarts at the droop on the power-up pulse unless changes are held.
    H_LDSHR_S::B_SW.set(r::IFACE_IN_LOAD::HOLD_CHANGES::B_NAME.get() ? false : r::RESET::PWR_UP_RST::ONE_SHOT.get());
    const blk::TunableSample<float> sample{DROOP_PCT::A_MAX.get(), H_LDSHR_S::B_SW.raw(), 0.0f, 100.0f};
    blk::tunable(LS_GAIN::blk, 0.0f, 100.0f, LS_GAIN::ENBL_ENTER.raw(), AllRgExecutedwMMM, &sample);
    // The two factors divide by 10000 in all. A rated speed of 3600 gives 0.36, and a gain of 5
    // then gives a range of 1.8, one hundredth of 5 % of rated speed.
    RATED_DIV::MULTIPLY.set(r::DROOP::RATED::A_NAME.get() * 0.01f * 0.01f);
    LS_RPM_RANGE::MULTIPLY.set(RATED_DIV::MULTIPLY.get() * LS_GAIN::SAMP_TUNE.get());
    USE_LD_SHR_NOT::NOT.set(!r::CNFG_CHECK::USE_LD_SHR::B_NAME.get());
}

void hpvalve_speed_dev() {
    namespace lr = ::app::LOAD_SHARE::rd::R160;
    DSPLY_SP::A_SW.set(lr::LOAD_SHARE::LS_CTRL::AND.get() ? lr::IFACE_OUT_SPEED::SPD_REF::A_NAME.get()
                                                          : lr::SPD_CTRL::SPD_SETPT::A_NAME.get());
    namespace gm = ::app::GOTO_MIN;
    namespace gr = ::app::GOTO_MIN::rd::R160;
    gm::PERMISIV::NOT.set(!gr::BI_MUX::IDLE_RATED_PERM::B_NAME.get());
    gm::PERMUSED::AND.set(blk::and_gate({gr::BI_MUX::IDLE_PERM_USED::B_NAME.raw(), gm::PERMISIV::NOT.raw(),
                                         gr::IDLE_RATE::RATE_LACT::NOT.raw()}));
    namespace r = ::app::SPD_REF::rd::R160;
    namespace sr = ::app::SPD_REF;
    // The sign matters: only a speed below the reference gives a positive difference. A reference
    // of 3600 and a speed of 3300 give 300 and set CP_DEV, whereas a speed of 3900 gives -300 and
    // does not.
    sr::SUB_REF::SUBTRACT.set(r::IFACE_OUT_SPEED::SPD_REF::A_NAME.get() - r::IFACE_IN_SPEED::SPEED::A_NAME.get());
    blk::real_compare(sr::CP_DEV::A_COMPARE.addr(), sr::CP_DEV::A_EQUAL.addr(), sr::SUB_REF::SUBTRACT.get(), 200.0f,
                      sr::CP_DEV::HYSTER.get());
}

}  // namespace app::LOAD_SHARE

namespace app::LOAD_LIM {

// The load limit in kW, or in MW when the load is shown in MW; no limit while not enabled.
void hpvalve_load_limit() {
    namespace r = ::app::LOAD_LIM::rd::R160;
    GEN_WITH_KW::AND.set(blk::and_gate({r::CNFG_CHECK::USE_GEN::B_NAME.raw(), r::CNFG_CHECK::KW1_SIG_USED::B_NAME.raw()}));
    AVAILABLE::B_NAME.set(GEN_WITH_KW::AND.get());
    LOADLIM_ENA::B_NAME.set(LOADLIM_ENA::IN.get());
    // All five signals must be on together; losing the breaker or the kW signal drops the limit in
    // the same pass, without a delay.
    ENABL::AND.set(blk::and_gate({GEN_WITH_KW::AND.raw(), r::IFACE_IN_LOAD::GEN_BRKR::B_NAME.raw(),
                                  r::DROOP::KW_OK::AND.raw(), LOADLIM_ENA::B_NAME.raw(), ENABL::IN_5.raw()}));
    ::app::S_DROOP::S5::B_NAME.set(::app::S_DROOP::S5::IN.get());
    ::app::GENERAL_MESS::SEL_MW::B_NAME.set(::app::S_DROOP::S5::B_NAME.get());
    LOADLIM_SP::I_NAME.set(LOADLIM_SP::IN.get());
    KW_LIM::OUT_1.set(blk::int_to_real_block(LOADLIM_SP::I_NAME.get()));
    // The division runs in both display modes and the next line picks the result. With a divisor
    // of 1000, an entry of 5000 is used as 5 in MW and as 5000 in kW.
    KW_TO_MW::DIVIDE.set(blk::divide(KW_LIM::OUT_1.get(), KW_TO_MW::IN_2.get()));
    MW_SEL::A_SW.set(::app::S_DROOP::S5::B_NAME.get() ? KW_TO_MW::DIVIDE.get() : KW_LIM::OUT_1.get());
    LD_SETPOINT::A_SW.set(ENABL::AND.get() ? MW_SEL::A_SW.get() : LD_SETPOINT::NC.get());
}

}  // namespace app::LOAD_LIM

namespace app::MPU_OVRD {

void hpvalve_probe_override() {
    namespace r = ::app::MPU_OVRD::rd::R160;
    MIN_LVL_1::ADD.set(r::CNFG_SPEED::SPD1_LOW_SP::A_NAME.get() + MIN_LVL_1::IN_2.get());
    // OVERR_ON is the inverse of this comparison, so it is on while the speed is below the low
    // setpoint plus the margin IN_2. With 250 and 50 it is on at 200 and off at 350.
    blk::real_compare(OVRD_OFF_1::A_COMPARE.addr(), OVRD_OFF_1::A_EQUAL.addr(), r::MPU::TURB_SPD::A_NAME.get(),
                      MIN_LVL_1::ADD.get(), 0.0f);
    ::app::HP_LIMTER::OVERR_ON::NOT.set(!OVRD_OFF_1::A_COMPARE.get());
}

void hpvalve_probe_override_time() {
    namespace r = ::app::MPU_OVRD::rd::R160;
    // The timer follows the run command, and its remaining time is what the start interface shows.
    // The drop-out time of 0 makes the output fall as soon as the command goes.
    blk::delay_timer(STRT_DLY::blk, r::IFACE_728KV::RUN_CMD::B_NAME.raw(), r::IFACE_IN_START::MPU_OVRD_TIME::A_NAME.get(),
                     0.0f, blk::DT_R160);
    ::app::IFACE_OUT_START::MPU_OVRD_TIME_REM::I_NAME.set(STRT_DLY::R_TIME.get());
}

}  // namespace app::MPU_OVRD
