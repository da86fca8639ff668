// The acceleration and speed reference ramps of the 40 ms group, the on-line and isochronous
// flags with their drop-out delay, and the tracking rate of the speed reference.
#include <array>

#include "appgen/sheets/ACCEL_CTRL.h"
#include "appgen/sheets/ACCEL_SETPT.h"
#include "appgen/sheets/AO_MUX.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/SPD_CTRL.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::ACCEL_SETPT {

// The ramp always runs to the start reference (position 3); positions 1 and 2 only report when
// the ramp stands at the on-line or isochronous setpoint.
void canfast_accel_ref() {
    namespace r = rd::R40;
    // The target is read once and sits in the third place of the setpoint list, matching the
    // constant 1 in the third place of the selects. The first two selects are constant 0, so the
    // ramp is not steered towards the on-line or isochronous setpoint here.
    const float target = r::ACCEL_SETPT::START_REF::A_SW.get();
    const std::array<int32_t, 3> sel{0, 0, 1};
    const std::array<float, 3> sp{r::IFACE_IN_ACCEL::ONLINE_SP::A_NAME.get(), r::IFACE_IN_ACCEL::ISOCH_SP::A_NAME.get(),
                                  target};
    // With R_SEL_1 false no rate position is selected, and the DFLT_RATE passed to the ramp
    // applies instead of the RAMP_RATE product.
    const std::array<int32_t, 1> rsel{ACCEL_REF::R_SEL_1.raw()};
    const std::array<float, 1> rsp{r::ACCEL_SETPT::RAMP_RATE::MULTIPLY.get()};
    // The ramp advances by rate times the 40 ms step, so a rate of 100 per second moves it by 4 in
    // a pass. Both outputs below read RAMP after this call and therefore carry this pass's value.
    blk::ramp(ACCEL_REF::blk, sel, sp, rsel, rsp, ACCEL_REF::DFLT_RATE.get(), blk::DT_R40);
    ACCEL_SETPT::A_NAME.set(ACCEL_REF::RAMP.get());
    ::app::ACCEL_CTRL::ACCEL_SP_PCT::MULTIPLY.set(ACCEL_REF::RAMP.get() * r::ACCEL_CTRL::INV_MX_SPD::DIVIDE.get());
    // The pick-up time is 0 and only the drop-out is delayed: the flag rises at once and falls
    // after the input has been false for NEG_DTIME. At 2 s, for example, an interruption of 1 s
    // does not show.
    blk::delay_timer(ISOCH_DELAY::blk, r::IFACE_IN_ACCEL::ISOCH::B_NAME.raw(), 0.0f, ISOCH_DELAY::NEG_DTIME.get(),
                     blk::DT_R40);
    blk::delay_timer(ONLINE_DELAY::blk, r::IFACE_IN_ACCEL::ONLINE::B_NAME.raw(), 0.0f, ONLINE_DELAY::NEG_DTIME.get(),
                     blk::DT_R40);
}

}  // namespace app::ACCEL_SETPT

namespace app::SPDC {

// Inside a critical speed band the reference moves at least at the critical-speed rate.
void canfast_speed_rate() {
    // This maximum must be set before the switch below reads it. With a selected rate of 5 and a
    // critical-speed rate of 40, the switch gives 40 inside a band and 5 outside; a selected rate
    // of 60 stays 60 in both cases.
    MX_RATE::A_MAX.set(blk::max_of({RP_PV::A_MUX_HSS.get(), rd::R40::CNFG_SETPT::CRIT_SPD_RATE::A_NAME.get()}));
    SW_RATE::A_SW.set(blk::select2(rd::R40::CRIT_SPD::CRIT_BAND::OR.raw(), MX_RATE::A_MAX.get(), RP_PV::A_MUX_HSS.get()));
}

// Rate used while an instant move is asked for: 1300 rpm within one 40 ms pass.
constexpr float kInstantRate = 32500.0f;

// Uses the rate left in SW_RATE by canfast_speed_rate, so that method has to run earlier in the
// pass for a critical band to act without a pass of delay.
void canfast_speed_ref() {
    namespace r = rd::R40;
    // Position 2 has no select; its preset 0 only reports a reference standing at 0.
    const std::array<int32_t, 14> sel{
        r::SPDC::ZERO_DMD::OR.raw(),       0,
        r::SPDC::OR_TRCK_SP::OR.raw(),     r::SPDC::SH_ISO::ONE_SHOT.raw(),
        r::SPDC::LS_DMD_AND::AND.raw(),    OR_AUX::OR.raw(),
        r::SPDC::STRT_SEQ::OR.raw(),       ORFRC_LOW::OR.raw(),
        ORFRC_RAIS::OR.raw(),              GO_MIN_LD::OR.raw(),
        r::REMOTE::REM_SEL_SW::B_SW.raw(), r::ENTR_SETPT::IN_OVRSPD::B_SW.raw(),
        NO_FLT_CAS::AND.raw(),             SPDSTEP_OS::ONE_SHOT.raw()};
    // Setpoints pair with the selects by place: sp[7], LOWER_SP, belongs to sel[7], ORFRC_LOW,
    // which is position 8. Inserting or moving an entry in one list alone would send the reference
    // to the wrong setpoint.
    const std::array<float, 14> sp{SPEED_REF::P_SP_1.get(),
                                   0.0f,
                                   r::SPDC::RESTART::A_NAME.get(),
                                   r::SPDC::MIN_REF::A_MIN.get(),
                                   r::SPD_SETPT::ISOCH_LS_SETBCK_LIM::A_LIMITER.get(),
                                   r::SPD_SETPT::LIM_RSTTR::A_LIMITER.get(),
                                   r::SPDC::SEL_SP::A_MUX_HSS.get(),
                                   r::SPDC::LOWER_SP::A_SW.get(),
                                   r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get(),
                                   r::SPD_REF::MIN_LOAD::ADD.get(),
                                   r::SPDC::RMT_SPD_KW_SW::A_SW.get(),
                                   r::MOD_SPD_SP::ENTRD_MUX::A_MUX_HSS.get(),
                                   r::CASC_CTRL::CAS_TO_SPD::ADD.get(),
                                   r::MOD_SPD_SP::STEP_SP_LMT::A_LIMITER.get()};
    // These rate selects pair by place with the rates below. SYNC_WINDO is the default rate when
    // none of the five is true.
    const std::array<int32_t, 5> rsel{INSTANT::OR.raw(), TRACK_REM::OR.raw(), ACTIV_RATE::NAND.raw(),
                                      r::SPDC::ONLINE::AND.raw(), r::SPDC::EMERG_MIN::OR.raw()};
    const std::array<float, 5> rsp{kInstantRate, ZRATETRACK::ZMINUS1.get(), SW_RATE::A_SW.get(),
                                   r::SPDC::ONLINE_FST::A_SW.get(), r::IFACE_IN_SPEED::EM_MINLOAD::A_NAME.get()};
    blk::ramp(SPEED_REF::blk, sel, sp, rsel, rsp, SYNC_WINDO::A_SW.get(), blk::DT_R40);
    ::app::IFACE_OUT_SPEED::SPEED_REF::A_NAME.set(SPEED_REF::RAMP.get());
    ::app::AO_MUX::SPD_SETPT::A_NAME.set(SPEED_REF::RAMP.get());
}

// The highest-numbered true select gives the tracking rate (0 when none).
void canfast_track_rate() {
    namespace r = rd::R40;
    // Order is priority here. If the remote select (2) and N_MTCH_RTE (3) are both true,
    // RMT_N_MTCH_RATE wins; an enabled cascade (4) outranks both, and manual (8) outranks all the
    // others.
    const std::array<int32_t, 8> sel{r::ENTR_SETPT::IN_OVRSPD::B_SW.raw(),     r::REMOTE::REM_SEL_SW::B_SW.raw(),
                                     r::REMOTE::N_MTCH_RTE::LATCH.raw(),       r::IFACE_OUT_SPEED::CASCADE_ENABLED::B_NAME.raw(),
                                     r::CASC_RATE::N_MATCHED::LATCH.raw(),     r::IFACE_OUT_AUX::AUX_EN_CTL::B_NAME.raw(),
                                     TRACK_RATE::SEL_7.raw(),                  r::IFACE_OUT_MAN::ENABLED::B_NAME.raw()};
    const std::array<float, 8> in{r::SPDC::SW_ENTRD_O::A_SW.get(),       r::REMOTE::RMT_RATE_SW::A_SW.get(),
                                   r::REMOTE::RMT_N_MTCH_RATE::A_SW.get(), r::CNFG_CASC::SPD_MAX_RATE::A_NAME.get(),
                                   r::CASC_RATE::N_MTCHD::SAMP_TUNE.get(), TRACK_RATE::IN_6.get(),
                                   TRACK_RATE::IN_7.get(),                 TRACK_RATE::IN_8.get()};
    blk::priority_select<float>(TRACK_RATE::A_MUX_HSS.addr(), TRACK_RATE::INT_SEL.addr(), sel, in, 0.0f);
    // Read back after the selection, so both comparisons judge the source chosen in this pass.
    const int32_t k = TRACK_RATE::INT_SEL.get();
    blk::int_compare(RMT_MAX_RATE_SEL::EQ.addr(), RMT_MAX_RATE_SEL::GT.addr(), RMT_MAX_RATE_SEL::LT.addr(), k,
                     RMT_MAX_RATE_SEL::IN_2.get());
    // Both comparisons use the same k, so the two exported flags can be true together only if
    // their IN_2 values are equal.
    blk::int_compare(RMT_N_MTCH_RATE_SEL::EQ.addr(), RMT_N_MTCH_RATE_SEL::GT.addr(), RMT_N_MTCH_RATE_SEL::LT.addr(), k,
                     RMT_N_MTCH_RATE_SEL::IN_2.get());
    ::app::IFACE_OUT_SPEED::RMT_MAX_RATE_SEL::B_NAME.set(RMT_MAX_RATE_SEL::EQ.get());
    ::app::IFACE_OUT_SPEED::RMT_N_MTCH_RATE_SEL::B_NAME.set(RMT_N_MTCH_RATE_SEL::EQ.get());
}

// While the generator breaker has just opened the reference leaving the subsystem is the
// minimum reference.
void canfast_speed_ref_out() {
    namespace r = rd::R40;
    namespace o = ::app::IFACE_OUT_SPEED;
    // P_LIM_8 belongs to position 8 of the ramp, the LOWER_SP setpoint, and is current only after
    // canfast_speed_ref has run in this pass.
    o::REF_LOW_LMT::B_NAME.set(SPEED_REF::P_LIM_8.get());
    // Only the outgoing value is replaced; the ramp keeps its own. With RAMP at 3605 and the
    // minimum at 3595, SPD_REF gives 3595 while the flag is true and returns to RAMP afterwards.
    // IFACE_OUT_SPEED::SPEED_REF still shows the ramp.
    SPD_REF::A_SW.set(r::IFACE_OUT_LOAD::GEN_OP_OS::B_NAME.get() ? r::SPDC::MIN_REF::A_MIN.get()
                                                                 : SPEED_REF::RAMP.get());
    // The interface output and the controller's setpoint feedback both take the switched value, so
    // they agree even while the minimum replaces the ramp.
    o::SPD_REF::A_NAME.set(SPD_REF::A_SW.get());
    ::app::SPD_CTRL::SETPT_FB::A_NAME.set(SPD_REF::A_SW.get());
    o::SPEED_HOLD::A_NAME.set(r::OSPD::SPEED_HOLD::HSS_BUS.get());
}

}  // namespace app::SPDC
