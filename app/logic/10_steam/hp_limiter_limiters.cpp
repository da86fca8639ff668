// HP valve limiter: commands and position ramp (80 ms), limiter maximum, rates and pulses
// (160 ms), the chart HPLM and its text. The 80 ms steps see the 160 ms results of the
// previous 160 ms pass and vice versa.
#include <array>
#include <initializer_list>

#include "appgen/sheets/AO_MUX.h"
#include "appgen/sheets/HPLM.h"
#include "appgen/sheets/HP_LIMTER.h"
#include "appgen/sheets/IFACE_IN_VLV.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "app/logic/10_steam/limiters_family.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::HP_LIMTER {

namespace {
const limiters::ContactPath kLower{&PLS_LW::blk, &CLS_LTCH_D::blk, VLV_LMT_CL::AND};
const limiters::ContactPath kRaise{&PLS_RW::blk, &OPN_LTCH_D::blk, VLV_LMT_OP::AND};
const limiters::Entered kEntered{&ENTR_HP_LIM_SP::blk, ENTR_HP_LIM_SP::ENBL_ENTER, SAMPLE_Z::ZMINUS1_B,
                                 ENTR_SP_Z::ZMINUS1, SP_MIN::A_COMPARE, SP_MIN::A_EQUAL, SP_BLW_MIN::AND,
                                 SP_MAX::A_COMPARE, SP_MAX::A_EQUAL, SP_ABV_MAX::AND, INVALID_SP::OR,
                                 NOT_LIMITED::NOT, GOTO_CMD::AND, &H_SER_OK::blk, 0.5f,
                                 H_SER_LAT::LATCH_R, H_SER_Z::ZMINUS1_B, ENTR_HP_LIM_SP_A_SW::A_SW};
}  // namespace

// Raise and lower: operator, Modbus and permanent commands act at once; a contact acts while
// held once its pulse has latched it. Raise acts only in step A01 (or prewarm, or A02's
// automatic open); lower in every step.
void limiters_hp_commands() {
    namespace r = rd::R80;
    OR_FRC::OR.set(r::IFACE_IN_VLV::ANY_SD::B_NAME.get() || r::HPLM::A00_STEP::SFC_STEP.get());
    GOTO_SD::AND.set(OR_FRC::OR.get() && r::HP_LIMTER::NOT_IN_PSW::NOT.get());
    IFACE_IN_VLV::VLIM_LWR::B_NAME.set(r::IFACE_IN_VLV::RSE_LWR::OUT_2.get());
    CLOSE::OR.set(r::MOD_BW::BW_CMD::SEL_8.get() || CLOSE::IN_2.get() || IFACE_IN_VLV::VLIM_LWR::B_NAME.get());
    const int32_t cls_contact = r::BI_MUX::VLV_LMT_CLS_CONT::B_NAME.raw();
    blk::delay_timer(DI_LWR_DLY::blk, cls_contact, DI_LWR_DLY::DLY_TIME.get(), DI_LWR_DLY::NEG_DTIME.get(), blk::DT_R80);
    const int32_t dsbl_di = r::RMT_LOCAL::DSBL_DI::NOT.raw();
    limiters::contact_path(kLower, DI_LWR_DLY::DELAY.raw(), DI_LWR_DLY::DELAY.raw(),
                           {r::HP_LIMTER::RSE_PLS::B_ACTION.raw(), dsbl_di});
    CLS_LMTR::OR.set(CLOSE::OR.get() || VLV_LMT_CL::AND.get());
    LOWER::OR.set(GOTO_SD::AND.get() || r::CNTRL_STOP::CLS_LMTR::AND.get() || CLS_LMTR::OR.get());

    IFACE_IN_VLV::VLIM_RSE::B_NAME.set(r::IFACE_IN_VLV::RSE_LWR::OUT_1.get());
    OPEN::OR.set(IFACE_IN_VLV::VLIM_RSE::B_NAME.get() || r::MOD_BW::BW_CMD::SEL_7.get() || OPEN::IN_3.get());
    const int32_t opn_contact = r::BI_MUX::VLV_LMT_OPN_CONT::B_NAME.raw();
    limiters::contact_path(kRaise, opn_contact, opn_contact,
                           {r::HP_LIMTER::LWR_PLS::B_ACTION.raw(), dsbl_di, r::HPLM::A03_STEP::SFC_STEP.raw()});
    OPN_LMTR::OR.set(OPEN::OR.get() || VLV_LMT_OP::AND.get());
    PSW_RAISE::B_NAME.set(r::START::PREWARM_ON::B_NAME.get());
    MANL_RAISE::AND.set(OPN_LMTR::OR.get() && r::HPLM::A01_STEP::SFC_STEP.get());
    RAISE::OR.set(PSW_RAISE::B_NAME.get() || MANL_RAISE::AND.get() || r::HPLM::A02_STEP::SFC_STEP.get());
}

// The entered position (valid from 0 to the limiter maximum) and the position ramp: lower to
// 0, raise to the maximum, or go to the entered position.
void limiters_hp_position() {
    namespace r = rd::R80;
    const float max_dmd = r::HP_LIMTER::MAX_DMD::A_SW.get();
    limiters::entered_position(kEntered, 0.0f, max_dmd, r::IFACE_IN_VLV::TUNED_OK::B_NAME.raw());
    const std::array<int32_t, 4> sel{LOWER::OR.raw(), 0, RAISE::OR.raw(), H_SER_LAT::LATCH_R.raw()};
    const std::array<float, 4> sp{0.0f, 0.0f, max_dmd, ENTR_HP_LIM_SP_A_SW::A_SW.get()};
    const std::array<int32_t, 3> rate_sel{GOTO_SD::AND.raw(), r::HPLM::A03_STEP::SFC_STEP.raw(),
                                          H_SER_LAT::LATCH_R.raw()};
    const std::array<float, 3> rate{limiters::kForcedRate, r::HP_LIMTER::TRACK_RATE::HSS_BUS.get(),
                                    r::HP_LIMTER::ENTRD_RATE::SAMP_TUNE.get()};
    blk::ramp(HP_RAMP::blk, sel, sp, rate_sel, rate, r::HP_LIMTER::SLOW_RATE::A_NAME.get(), blk::DT_R80);
    IFACE_OUT_VLV::HPVALVE_LMT::A_NAME.set(HP_RAMP::RAMP.get());
    AO_MUX::HPVALVE_LMT::A_NAME.set(HP_RAMP::RAMP.get());
}

// A go-to ends when the limiter reached the entered position, on any other command, a
// shutdown or a controlled stop (the latch sees it one pass later); an invalid entry is
// replaced after its delay.
void limiters_hp_goto_end() {
    namespace r = rd::R80;
    H_SER_OK_NOT::NOT.set(!H_SER_OK::ONE_SHOT.get());
    AT_ENTERED::AND.set(H_SER_OK_NOT::NOT.get() && HP_RAMP::P_LIM_4.get());
    IFACE_IN_VLV::CSD_ENABLED::B_NAME.set(r::CNTRL_STOP::NSD_ENABLED::AND.get());
    H_SER_DIS::OR.set(r::HPLM::R_L::OR.get() || AT_ENTERED::AND.get() || r::IFACE_IN_VLV::ANY_SD::B_NAME.get() ||
                      IFACE_IN_VLV::CSD_ENABLED::B_NAME.get() || RAISE::OR.get() || LOWER::OR.get());
    blk::delay_timer(LIMITED::blk, INVALID_SP::OR.raw(), LIMITED::DLY_TIME.get(), 0.0f, blk::DT_R80);
}

void limiters_hp_tags() {
    IFACE_OUT_VLV::HP_LIM_AT_MAX::B_NAME.set(HP_RAMP::P_LIM_3.get());
    IFACE_OUT_VLV::INVALID_SP::B_NAME.set(INVALID_SP::OR.get());
}

// The limiter maximum: during the start sequence (below minimum governor, or the limiter in
// control at idle) the smaller of the maximum and the start maximum. A limiter held at its
// maximum for 1 s during an automatic start requests a shutdown where configured.
void limiters_hp_limits() {
    namespace r = rd::R160;
    const bool below_min = r::IFACE_OUT_SPEED::BELOW_MIN::B_NAME.get();
    const int32_t seq_rst = r::IFACE_IN_VLV::STRT_SEQ_RST::B_NAME.raw();
    const int32_t sd_seq = r::IFACE_IN_VLV::SD_SEQ_SD::B_NAME.raw();
    SEQ_LIM::OR.set(seq_rst != 0 || sd_seq != 0 || r::IFACE_IN_VLV::STRT_SEQ_TO_IDL1::B_NAME.get() ||
                    r::IFACE_IN_VLV::STRT_SEQ_AT_IDL1::B_NAME.get() || below_min);
    OR_IDLE::OR.set(below_min || r::IFACE_OUT_VLV::HP_LSS_SEL_2::B_NAME.get());
    const int32_t no_idle = r::SPDC::NO_IDLE::AND.raw();
    if (no_idle != 0) {
        const std::array<int32_t, 3> done{r::IFACE_IN_VLV::STRT_SEQ_CMPL::B_NAME.raw(),
                                          r::IFACE_IN_VLV::STRT_SEQ_OVSPD::B_NAME.raw(),
                                          r::IFACE_IN_VLV::STRT_SEQ_OVSPD_RST::B_NAME.raw()};
        blk::action(HP_CTRL::blk, blk::Q_N, blk::or_gate({OR_IDLE::OR.raw(), sd_seq, seq_rst}), done, 0.0f,
                    blk::DT_R160);
    }
    SW_NO_IDLE::B_SW.set(blk::select2(no_idle, HP_CTRL::B_ACTION.raw(), SEQ_LIM::OR.raw()));
    IFACE_IN_VLV::VLV_LIM_MAX::A_NAME.set(IFACE_IN_VLV::VLV_LIM_MAX::IN.get());
    IFACE_IN_VLV::LIM_MAX_AT_START::A_NAME.set(IFACE_IN_VLV::LIM_MAX_AT_START::IN.get());
    const float lim_max = IFACE_IN_VLV::VLV_LIM_MAX::A_NAME.get();
    MN_DMD::A_MIN.set(blk::min_of({lim_max, IFACE_IN_VLV::LIM_MAX_AT_START::A_NAME.get()}));
    MAX_DMD::A_SW.set(blk::select2(SW_NO_IDLE::B_SW.raw(), MN_DMD::A_MIN.get(), lim_max));

    blk::real_compare(CP_MX_STR::A_COMPARE.addr(), CP_MX_STR::A_EQUAL.addr(), r::HP_LIMTER::HP_RAMP::RAMP.get(),
                      MAX_DMD::A_SW.get(), 0.0f);
    OR_HH::OR.set(CP_MX_STR::A_COMPARE.get() || CP_MX_STR::A_EQUAL.get());
    IFACE_IN_VLV::SD_AT_MAX::B_NAME.set(IFACE_IN_VLV::SD_AT_MAX::IN.get());
    AND_USE_SD::AND.set(OR_HH::OR.get() && IFACE_IN_VLV::SD_AT_MAX::B_NAME.get() && r::START::NOT_MAN::NOT.get() &&
                        r::IFACE_OUT_START::STARTED::B_NAME.get());
    blk::delay_timer(DLY_SDMAX::blk, AND_USE_SD::AND.raw(), DLY_SDMAX::DLY_TIME.get(), 0.0f, blk::DT_R160);
    blk::real_compare(CP_MAX::A_COMPARE.addr(), CP_MAX::A_EQUAL.addr(), r::HP_LIMTER::RAMP_LAG::LAG.get(), lim_max,
                      0.0f);
    AT_MAX::OR.set(CP_MAX::A_COMPARE.get() || CP_MAX::A_EQUAL.get());
}

// Rates: the configured limiter rate; the entered rate, reloaded from it at power-up unless
// changes are held; the track rate of step A03.
void limiters_hp_rates() {
    namespace r = rd::R160;
    SLOW_RATE::A_NAME.set(r::CNFG_START::VLV_LIM_RATE::A_NAME.get());
    IFACE_IN_VLV::HOLD_CHANGES::B_NAME.set(IFACE_IN_VLV::HOLD_CHANGES::IN.get());
    H_V1_ENT_S::B_SW.set(blk::select2(IFACE_IN_VLV::HOLD_CHANGES::B_NAME.raw(), 0, r::RESET::PWR_UP_RST::ONE_SHOT.raw()));
    const blk::TunableSample<float> reload{SLOW_RATE::A_NAME.get(), H_V1_ENT_S::B_SW.raw(), limiters::kEnteredRateLo,
                                           limiters::kEnteredRateHi};
    blk::tunable(ENTRD_RATE::blk, limiters::kEnteredRateLo, limiters::kEnteredRateHi, 0, AllRgExecutedwMMM, &reload);
    FASTER_R::ADD.set(SLOW_RATE::A_NAME.get() + 1.0f);
    const std::array<float, 2> in{ENTRD_RATE::SAMP_TUNE.get(), FASTER_R::ADD.get()};
    blk::high_select_bus(TRACK_RATE::blk, in, limiters::kTrackRateHi, limiters::kTrackRateLo);
    blk::action(LWR_PLS::blk, blk::Q_P, r::HP_LIMTER::CLS_LMTR::OR.raw(), {}, 0.0f, blk::DT_R160);
    blk::action(RSE_PLS::blk, blk::Q_P, r::HP_LIMTER::OPN_LMTR::OR.raw(), {}, 0.0f, blk::DT_R160);
    NOT_IN_PSW::NOT.set(!r::START::PREWARM_ON::B_NAME.get());
}

void limiters_hp_text() {
    IFACE_OUT_VLV::ENTRD_RATE::A_NAME.set(ENTRD_RATE::SAMP_TUNE.get());
    static constexpr const char* kTexts[] = {"Manual Stroke", "Automatic Open Stroke", "Normal SD"};
    const std::array<int32_t, 3> in{HPLM::A01_STEP::SFC_STEP.raw(), HPLM::A02_STEP::SFC_STEP.raw(),
                                    HPLM::A03_STEP::SFC_STEP.raw()};
    blk::bool_to_text(IFACE_OUT_VLV::V1_LIMITER_SEQ::B_TO_STR.addr()->c, IFACE_OUT_VLV::V1_LIMITER_SEQ::MSG_SEL.addr(),
                      in, kTexts, "OFF");
}

}  // namespace app::HP_LIMTER

namespace app::HPLM {

namespace {
void cond(const blk::ActionBlock& b, bool in, std::initializer_list<int32_t> blocking) {
    blk::action(b, blk::Q_N, in ? 1 : 0, std::span<const int32_t>(blocking.begin(), blocking.size()), 0.0f,
                blk::DT_R160);
}
void step(const blk::SfcStepBlock& b, std::initializer_list<int32_t> conds) {
    blk::sfc_step(b, std::span<const int32_t>(conds.begin(), conds.size()), blk::DT_R160);
}
}  // namespace

// The chart's conditions, each formed before its step, then the steps' transitions in test
// order (the first true one fires).
void limiters_hp_chart() {
    namespace r = rd::R160;
    const int32_t any_sd = r::IFACE_IN_VLV::ANY_SD::B_NAME.raw();
    const int32_t norm_sd = r::IFACE_IN_VLV::SD_SEQ_NORM_SD::B_NAME.raw();
    const int32_t seq_rst = r::IFACE_IN_VLV::STRT_SEQ_RST::B_NAME.raw();
    const int32_t cmpl = r::IFACE_IN_VLV::STRT_SEQ_CMPL::B_NAME.raw();
    const int32_t ovspd = r::IFACE_IN_VLV::STRT_SEQ_OVSPD::B_NAME.raw();
    const int32_t ovspd_rst = r::IFACE_IN_VLV::STRT_SEQ_OVSPD_RST::B_NAME.raw();
    const int32_t semi = r::START::SEMI_AUTO::AND.raw();
    const int32_t man = r::START::MAN_START::B_NAME.raw();
    const int32_t pulse = r::START::PULSE::ONE_SHOT.raw();

    R_L::OR.set(r::HP_LIMTER::CLS_LMTR::OR.get() || r::HP_LIMTER::OPN_LMTR::OR.get());
    blk::delay_timer(DLY::blk, A00_STEP::SFC_STEP.raw(), DLY::DLY_TIME.get(), DLY::NEG_DTIME.get(), blk::DT_R160);
    NOT_NSD::NOT.set(norm_sd == 0);
    blk::delay_timer(DLY_OFF::blk, NOT_NSD::NOT.raw(), DLY_OFF::DLY_TIME.get(), 0.0f, blk::DT_R160);

    // A00 limiter closed.
    cond(A00_C2::blk, pulse == 1, {semi});
    cond(A00_C3::blk, pulse == 1, {man, r::START::AUTO_START::AND.raw()});
    step(A00_STEP::blk, {A00_C2::B_ACTION.raw(), A00_C3::B_ACTION.raw()});
    // A01 operator control.
    cond(A01_C4::blk, seq_rst == 1, {DLY::DELAY.raw()});
    cond(A01_C5::blk, r::START::V1_STRT::ONE_SHOT.get(),
         {cmpl, ovspd, ovspd_rst, r::IFACE_IN_VLV::STRT_SEQ_RUN_BK::B_NAME.raw(), semi, man, A02_STEP::SFC_STEP.raw(),
          r::SPD_REF::CP_DEV::A_COMPARE.raw()});
    step(A01_STEP::blk, {any_sd, norm_sd, A01_C4::B_ACTION.raw(), A01_C5::B_ACTION.raw()});
    // A02 automatic open to the maximum.
    cond(A02_C4::blk, R_L::OR.get() || r::HP_LIMTER::H_SER_OK::ONE_SHOT.get(), {A01_STEP::SFC_STEP.raw()});
    cond(A02_C5::blk, ZATMAX::ZMINUS1_B.get(), {A02_C5::RST_1.raw()});
    step(A02_STEP::blk, {any_sd, norm_sd, A02_C4::B_ACTION.raw(), A02_C5::B_ACTION.raw()});
    // A03 normal shutdown.
    cond(A03_C3::blk, seq_rst != 0 || r::IFACE_IN_VLV::SD_SEQ_SD::B_NAME.get(), {});
    cond(A03_C4::blk,
         r::SPDC::A02ASTEP::SFC_STEP.get() || r::IFACE_IN_VLV::STRT_SEQ_TO_IDL1::B_NAME.get() ||
             r::IFACE_IN_VLV::STRT_SEQ_AT_IDL1::B_NAME.get() || DLY_OFF::DELAY.get(),
         {norm_sd, seq_rst});
    step(A03_STEP::blk, {any_sd, A03_C3::B_ACTION.raw(), A03_C4::B_ACTION.raw()});
}

}  // namespace app::HPLM

namespace app::IFACE_IN_VLV {

// The speed-chart steps and the overspeed test as the limiter charts read them.
void limiters_chart_tags() {
    namespace r = rd::R80;
    STRT_SEQ_RST::B_NAME.set(r::SPDC::A00_STEP::SFC_STEP.get());
    STRT_SEQ_TO_IDL1::B_NAME.set(r::SPDC::A01_STEP::SFC_STEP.get());
    STRT_SEQ_AT_IDL1::B_NAME.set(r::SPDC::A02_STEP::SFC_STEP.get());
    STRT_SEQ_CMPL::B_NAME.set(r::SPDC::A08_STEP::SFC_STEP.get());
    STRT_SEQ_OVSPD_RST::B_NAME.set(r::SPDC::A10_STEP::SFC_STEP.get());
    STRT_SEQ_RUN_BK::B_NAME.set(r::SPDC::A11_STEP::SFC_STEP.get());
    SD_SEQ_SD::B_NAME.set(r::SPDC::Z00_STEP::SFC_STEP.get());
    SD_SEQ_NORM_SD::B_NAME.set(r::SPDC::Z01_STEP::SFC_STEP.get());
    STRT_SEQ_OVSPD::B_NAME.set(r::IFACE_OUT_SPEED::OSPD_TEST_EN::B_NAME.get());
}

}  // namespace app::IFACE_IN_VLV
