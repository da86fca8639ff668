// Extraction/admission demand ramp. The demand tracks the clamped extraction PID output while a
// process PID (or an alternative ratio mode) is in control, so that switching to the demand is
// bumpless; otherwise it moves toward the first selected target: shutdown 0, tracking, remote,
// entered, lower/initial value, raise to the maximum, the inverted PID output under full
// decoupling. Faster groups' values are read as copies of the frame's start.
#include <array>

#include "appgen/sheets/EXT_DMD_RAMP.h"
#include "appgen/sheets/IFACE_IN_EXT_DMD.h"
#include "appgen/sheets/IFACE_IN_LOAD.h"
#include "appgen/sheets/IFACE_OUT_EXT_DMD.h"
#include "appgen/sheets/IFACE_OUT_LOAD.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::EXT_DMD_RAMP {

namespace {
// Rate at power-up: reaches any target within one pass.
constexpr float kPowerUpRate = 32500.0f;
}  // namespace

void limiters_dmd_tracking() {
    namespace r = rd::R10;
    blk::delay_timer(DMD_NOT_ACTIVE_Z::blk, r::EXT_DMD_ACTIVE::DMD_NOT_ACTIVE::NOT.raw(), DMD_NOT_ACTIVE_Z::DLY_TIME.get(),
                     0.0f, blk::DT_R10);
    const int32_t alt_mode = r::RATIO_LIM::ALT_MODE_ACT_Z::ZMINUS1_B.raw();
    EXT_PID_CNTL_OR::OR.set(r::EXT_ACTIVE::EXT_EN_N_FLD::AND.get() || alt_mode != 0);
    TRACK::AND.set(EXT_PID_CNTL_OR::OR.get() && DMD_NOT_ACTIVE_Z::DELAY.get());
    ON_RATIO_B_SW::B_SW.set(blk::select2(r::IFACE_OUT_RATIO::EXTRACTION_ONLY::B_NAME.raw(), 1, ON_RATIO_Z::ZMINUS1_B.raw()));
    RMP_TRACK::AND.set(TRACK::AND.get() && r::IFACE_IN_EXT_DMD::EXT_ADM_NO_FLT::NOT.get() &&
                       r::EXT_DMD_ACTIVE::NOT_F_DECUP::NOT.get() && ON_RATIO_B_SW::B_SW.get());
    ALT_MODE_NOT_EXT::AND.set(r::RATIO_MODE::EXT_CTRL_MODE_NOT::NOT.get() && alt_mode != 0);
    RMP_TRACK_OR::OR.set(RMP_TRACK::AND.get() || ALT_MODE_NOT_EXT::AND.get());
}

void limiters_dmd_ramp() {
    namespace r = rd::R10;
    TRK_VALUE::A_SW.set(blk::select2(ALT_MODE_NOT_EXT::AND.raw(), r::IFACE_OUT_RATIO::P_FDBK_Z::ZMINUS1.get(),
                                     r::EXT_CTRL::EXT_MINLIM::A_MAX.get()));
    const float dmd_min = r::CNFG_EXT_DMD::MIN_DMD_SETPT::A_NAME.get();
    const float dmd_max = r::CNFG_EXT_DMD::MAX_DMD_SETPT::A_NAME.get();
    DRP_LMTR::A_LIMITER.set(blk::limiter(TRK_VALUE::A_SW.get(), dmd_min, dmd_max));
    const int32_t full_decup = r::EXT_DMD_ACTIVE::FULL_DECUP_ON::AND.raw();
    FULL_NO_PDMD::AND.set(r::EXT_DMD_ACTIVE::DSBL_ENTER::AND.get() && full_decup != 0);
    TRK_MODE_OR_INIT::OR.set(RMP_TRACK_OR::OR.get() || r::EXT_DMD_RAMP::INST_RST_OS::ONE_SHOT.get() ||
                             FULL_NO_PDMD::AND.get());

    if (!r::CNFG_EXT_DMD::USE_EXT_DMD::B_NAME.get()) {
        // The demand function is not configured: the published demand is 0.
        blk::ramp_skipped(DEMAND::blk);
    } else {
        const int32_t enter = r::EXT_DMD_RAMP::ENTER_SP::OR.raw();
        const int32_t remote = r::IFACE_OUT_EXT_DMD::RMT_DMD_ACTIVE::B_NAME.raw();
        const std::array<int32_t, 7> sel{r::IFACE_IN_EXT_DMD::ANY_SD::B_NAME.raw(), RMP_TRACK_OR::OR.raw(), remote, enter,
                                         r::EXT_DMD_RAMP::LWR_OR_INIT::OR.raw(), r::EXT_DMD_R_L::AND_RAISE::AND.raw(),
                                         full_decup};
        const std::array<float, 7> sp{0.0f,
                                      DRP_LMTR::A_LIMITER.get(),
                                      r::REMOTE_EXT_DMD::RMT_EXT_D::A_DEADBAND.get(),
                                      r::EXT_DMD_ENTRD::ENTRD_MUX::A_MUX_HSS.get(),
                                      r::EXT_DMD_RAMP::EXT_MIN_SW::A_SW.get(),
                                      dmd_max,
                                      r::IFACE_IN_EXT_DMD::PID_INV::A_NAME.get()};
        const std::array<int32_t, 6> rate_sel{r::EXT_DMD_RAMP::PWR_UP_RST_OR::OR.raw(), TRK_MODE_OR_INIT::OR.raw(), enter,
                                              r::RMT_EXT_DMD_EN::N_MTCH_RTE::LATCH.raw(), remote,
                                              r::EXT_DMD_RAMP::FAST::OR.raw()};
        const std::array<float, 6> rate{kPowerUpRate,
                                        r::EXT_DMD_RAMP::TRACK_RATE::A_NAME.get(),
                                        r::EXT_DMD_RAMP::ENTR_RATE::SAMP_TUNE.get(),
                                        r::EXT_DMD_RAMP::N_MTCH_RMT::SAMP_TUNE.get(),
                                        r::EXT_DMD_RAMP::RMT_RATE::A_NAME.get(),
                                        r::EXT_DMD_RAMP::FST_RATE::SAMP_TUNE.get()};
        blk::ramp(DEMAND::blk, sel, sp, rate_sel, rate, r::CNFG_EXT_DMD::DMD_RATE::A_NAME.get(), blk::DT_R10);
    }
    IFACE_OUT_EXT_DMD::DMD_SP::A_NAME.set(DEMAND::RAMP.get());
}

// When the ratio limiter leaves its on-ratio state a pulse latches the initialising target
// until the demand reached it, a command, the on-ratio state or a shutdown clears it.
void limiters_dmd_reset() {
    namespace r = rd::R80;
    const int32_t off_ratio = r::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw();
    OFF_RATIO_B_SW::B_SW.set(blk::select2(r::IFACE_OUT_VLV::NO_ADM_MAP::B_NAME.raw(), 0, off_ratio));
    ADM_INI_OFF_RATIO::B_SW.set(blk::select2(r::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.raw(), OFF_RATIO_B_SW::B_SW.raw(), 0));
    CLR_RST::OR.set(r::EXT_DMD_ENTRD::GOTO_M1_SP::LATCH_R.get() || r::EXT_DMD_ENTRD::H_SER_LAT::LATCH_R.get() ||
                    r::EXT_DMD_R_L::EXT_BOTH::OR.get() || r::EXT_DMD_RAMP::DEMAND::P_LIM_5.get() ||
                    r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.get() || r::SHUTDOWNS::ANY_SD::B_NAME.get());
    const int32_t pwr_up = r::IFACE_IN_EXT_DMD::PWR_UP_RST::B_NAME.raw();
    USE_EXT_MN::B_SW.set(blk::select2(r::CNFG_EXT_DMD::DMD_CTRL_EN::B_NAME.raw(), 0, pwr_up));
    blk::one_shot(P_RST_OS::blk, off_ratio, 0.16f, 0, blk::DT_R80);
    blk::set_latch(P_RESETTING::LATCH.addr(), P_RST_OS::ONE_SHOT.raw(), CLR_RST::OR.raw());
    P_RESETTING_NOT::NOT.set(!P_RESETTING::LATCH.get());
    INST_RST::OR.set(r::SPDC::A00_STEP::SFC_STEP.get() || pwr_up != 0);
    INITIALZ::OR.set(ADM_INI_OFF_RATIO::B_SW.get() || INST_RST::OR.get() || P_RESETTING::LATCH.get());
}

// The initial value (the configured initial demand when demand control is not configured,
// else the minimum, or while initialising the initial share), and the instant move 0.5 s after
// a reset.
void limiters_dmd_initial() {
    namespace r = rd::R80;
    P_RESETTING_B_SW::B_SW.set(
        blk::select2(r::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.raw(), INITIALZ::OR.raw(), P_RESETTING::LATCH.raw()));
    MIN_DMD_SETPT_A_SW::A_SW.set(blk::select2(P_RESETTING_B_SW::B_SW.raw(), r::EXT_DMD_RAMP::INIT_SP::A_SW.get(),
                                              r::CNFG_EXT_DMD::MIN_DMD_SETPT::A_NAME.get()));
    EXT_MIN_SW::A_SW.set(
        blk::select2(USE_EXT_MN::B_SW.raw(), r::CNFG_EXT_DMD::SP_INI::A_NAME.get(), MIN_DMD_SETPT_A_SW::A_SW.get()));
    blk::delay_timer(INST_RST_DLY::blk, INST_RST::OR.raw(), INST_RST_DLY::DLY_TIME.get(), 0.0f, blk::DT_R80);
    blk::one_shot(INST_RST_OS::blk, INST_RST_DLY::DELAY.raw(), 0.16f, 0, blk::DT_R80);
    LWR_OR_INIT::OR.set(INITIALZ::OR.get() || r::EXT_DMD_R_L::AND_LOWER::AND.get());
    PWR_UP_RST_OR::OR.set(r::IFACE_IN_EXT_DMD::PWR_UP_RST::B_NAME.get() || PWR_UP_RST_OR::IN_2.get());
}

// Rates. At power-up the entered and fast rates are reloaded from the configured demand rate
// (the fast one times its factor), and the rate while the remote demand is unmatched likewise,
// unless the hold-changes settings keep the saved values.
void limiters_dmd_rates() {
    namespace r = rd::R160;
    ENTER_SP::OR.set(r::EXT_DMD_ENTRD::GOTO_M1_SP::LATCH_R.get() || ENTER_SP::IN_2.get() ||
                     r::EXT_DMD_ENTRD::H_SER_LAT::LATCH_R.get());
    IFACE_IN_EXT_DMD::HOLD_CHANGES::B_NAME.set(IFACE_IN_EXT_DMD::HOLD_CHANGES::IN.get());
    IFACE_IN_EXT_DMD::HOLD_CHANGES_RMT::B_NAME.set(IFACE_IN_EXT_DMD::HOLD_CHANGES_RMT::IN.get());
    const int32_t pwr_up = r::IFACE_IN_EXT_DMD::PWR_UP_RST::B_NAME.raw();
    H_EXT_SET::B_SW.set(blk::select2(IFACE_IN_EXT_DMD::HOLD_CHANGES::B_NAME.raw(), 0, pwr_up));
    H_R_EXT_S::B_SW.set(blk::select2(IFACE_IN_EXT_DMD::HOLD_CHANGES_RMT::B_NAME.raw(), 0, pwr_up));
    const float dmd_rate = r::CNFG_EXT_DMD::DMD_RATE::A_NAME.get();
    const blk::TunableSample<float> entr{dmd_rate, H_EXT_SET::B_SW.raw(), 0.01f, 1000.0f};
    blk::tunable(ENTR_RATE::blk, 0.01f, 1000.0f, 0, AllRgExecutedwMMM, &entr);
    FAST_RATE::MULTIPLY.set(FAST_RATE::IN_1.get() * dmd_rate);
    const blk::TunableSample<float> fast{FAST_RATE::MULTIPLY.get(), H_EXT_SET::B_SW.raw(), 0.01f, 5000.0f};
    blk::tunable(FST_RATE::blk, 0.01f, 5000.0f, 0, AllRgExecutedwMMM, &fast);
    const blk::TunableSample<float> rmt{dmd_rate, H_R_EXT_S::B_SW.raw(), 0.01f, 1000.0f};
    blk::tunable(N_MTCH_RMT::blk, 0.01f, 1000.0f, 0, AllRgExecutedwMMM, &rmt);
    FAST::OR.set(r::EXT_DMD_R_L::DI_EXT_LDL::DELAY.get() || r::EXT_DMD_R_L::PNL_MD_RDL::DELAY.get());
    INIT_SP::A_SW.set(
        blk::select2(r::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.raw(), r::K_VALS::EA_0_ADJ::SAMP_TUNE.get(), INIT_SP::NC.get()));
    RMT_RATE::A_NAME.set(r::CNFG_EXT_DMD::RMT_P_MAX_RATE::A_NAME.get());
    TRACK_RATE::A_NAME.set(1.0e38f);
}

// Interface tags of the demand module and the load module written in the steam chunks.
void limiters_dmd_tags_10() {
    IFACE_OUT_EXT_DMD::DMD_IN_CONTROL::B_NAME.set(rd::R10::EXT_DMD_ACTIVE::USE_DMD::AND.get());
}

void limiters_dmd_tags_80() {
    namespace r = rd::R80;
    IFACE_IN_EXT_DMD::MOD_EXT_DIS::B_NAME.set(r::MOD_BW::BW_CMD::SEL_107.get());
    IFACE_IN_EXT_DMD::BW_RMT_DIS::B_NAME.set(r::MOD_BW::BW_CMD::SEL_112.get());
    IFACE_OUT_EXT_DMD::DMD_ENABLED::B_NAME.set(r::EXT_DMD_ENBL::EXT_EN::B_SW.get());
    IFACE_OUT_EXT_DMD::INHIBITED::B_NAME.set(r::EXT_DMD_ENBL::INHIBITED::LATCH1.get());
    IFACE_OUT_EXT_DMD::RMT_DMD_ENABLED::B_NAME.set(r::RMT_EXT_DMD_EN::ENABLED::LATCH_R.get());
    IFACE_OUT_EXT_DMD::RMT_DMD_IN_CONTROL::B_NAME.set(r::RMT_EXT_DMD_EN::RMTEXT_CTL::AND.get());
    IFACE_IN_LOAD::FORWARD_EN::B_NAME.set(IFACE_IN_LOAD::FORWARD_EN::IN.get());
    IFACE_IN_LOAD::FORWARD_DIS::B_NAME.set(IFACE_IN_LOAD::FORWARD_DIS::IN.get());
    IFACE_OUT_LOAD::FREQ_ARMD::B_NAME.set(r::FREQ::FREQ_ARMD::B_SW.get());
    IFACE_OUT_LOAD::RTD_LTCH::B_NAME.set(r::BRKR_LOGIC::RTD_LTCH::LATCH.get());
}

void limiters_dmd_tags_160() { IFACE_IN_EXT_DMD::REMOTE::B_NAME.set(rd::R160::REMOTE::REMOTE::B_NAME.get()); }

}  // namespace app::EXT_DMD_RAMP
