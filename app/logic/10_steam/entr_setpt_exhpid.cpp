// The entered speed setpoint's critical-band rejection: a setpoint entered inside an enabled
// critical band starts a pulse that cancels the entry, the sampled entered setpoint, and the
// entry enables, withdrawn during overspeed.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "appgen/sheets/ENTR_SETPT.h"
#include "appgen/sheets/MOD_SPD_SP.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::ENTR_SETPT {

void entrsp_bands() {
    namespace r = rd::R160;
    constexpr float dt = ::blk::DT_R160;
    ::blk::one_shot(CRITPLS::blk, CRIT_BND_Z::ZMINUS1_B.raw(), CRITPLS::DLY_TIME.get(), 0, dt);

    // Each band holds both its ends; a setpoint that is not a number leaves the compares as
    // they were.
    const float sp = r::ENTR_SETPT::ENTR_SETPT::SAMP_TUNE.get();
    for (size_t k = 0; k < kBand.size(); ++k) {
        ::blk::real_compare(kHighCmp[k].addr(), kHighEq[k].addr(), kBandHigh[k].get(), sp, 0.0f);
        ::blk::real_compare(kLowCmp[k].addr(), kLowEq[k].addr(), sp, kBandLow[k].get(), 0.0f);
        kBand[k].set(::blk::and_gate({kHighCmp[k].raw(), kBandEnable[k].raw(), kLowCmp[k].raw()}));
    }
    CRIT_BAND::OR.set(::blk::or_gate({CRIT_BND_1::AND.raw(), CRIT_BND_2::AND.raw(), CRIT_BND_3::AND.raw()}));
    ::blk::delay_timer(CRIT_ENTRD::blk, CRITPLS::ONE_SHOT.raw(), CRIT_ENTRD::DLY_TIME.get(), 0.0f, dt);

    namespace m = app::MOD_SPD_SP;
    ::blk::reset_latch(m::GOTO_M1_SP::LATCH_R.addr(), r::MOD_SPD_SP::M1_PLS::ONE_SHOT.raw(),
                       m::RST_M1_Z::ZMINUS1_B.raw());
    ENBL_ENTR::OR.set(::blk::or_gate({m::GOTO_M1_SP::LATCH_R.raw(), r::ENTR_LOAD_SP::GOTO_LOAD_SP::LATCH_R.raw(),
                                      r::ENTR_SETPT::H_SER_LAT::LATCH_R.raw()}));
    if (r::ENTR_SETPT::H_SER_OK::ONE_SHOT.get()) ENTR_SETPT_A_SW::A_SW.set(sp);

    const int32_t ospd = r::SPDC::OR_OSPD::OR.raw();
    H_SER_DIS::OR.set(::blk::or_gate({r::ENTR_SETPT::ENTR_MTCHD::AND.raw(), r::ENTR_SETPT::IDL_RTD_OS::ONE_SHOT.raw(),
                                      r::SPD_R_L::RSE_LWR::OR.raw(), r::REMOTE::NOT_ENTR::NOT.raw(),
                                      r::ENTR_SETPT::AUTO_ST_OS::ONE_SHOT.raw(), ospd, r::SHUTDOWNS::ANY_SD::B_NAME.raw(),
                                      r::SPDC::Z01_STEP::SFC_STEP.raw(), r::ENTR_LOAD_SP::DROOP_CHANGE_OS::ONE_SHOT.raw(),
                                      r::ENTR_LOAD_SP::LOAD_ENTRD_PULSE::B_ACTION.raw(), CRIT_BND_Z::ZMINUS1_B.raw(),
                                      CRIT_ENTRD::DELAY.raw()}));
    IN_OVRSPD::B_SW.set(ospd != 0 ? 0 : ENBL_ENTR::OR.get());

    ::blk::delay_timer(LIMITED::blk, r::ENTR_SETPT::INVALID_SP::OR.raw(), LIMITED::DLY_TIME.get(), 0.0f, dt);
    MOD_DIS::OR.set(::blk::or_gate({m::GOTO_M1_SP::LATCH_R.raw(), MOD_DIS::IN_2.raw(), H_SER_DIS::OR.raw()}));
}

}  // namespace app::ENTR_SETPT
