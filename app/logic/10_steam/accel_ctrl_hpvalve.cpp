// Acceleration controller and critical speed bands (10 ms group). Chunk 12: the use and
// in-control flags, the no-control delay, bands 1 and 2. Chunk 13, before the speed-side low
// select: band 3, the band OR, the soft-disable decision, the PID, the enable ramp (towards
// 101 while soft-disabled, onto the PID output otherwise) and the not-used switch.
#include <array>

#include "appgen/sheets/ACCEL_CTRL.h"
#include "appgen/sheets/CRIT_SPD.h"
#include "appgen/sheets/HP_DRIVER.h"
#include "appgen/sheets/IFACE_IN_ACCEL.h"
#include "appgen/sheets/IFACE_IN_START.h"
#include "appgen/sheets/IFACE_OUT_ACCEL.h"
#include "appgen/sheets/IFACE_OUT_START.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/pid2.h"

namespace app::ACCEL_CTRL {

namespace {
namespace r = ::app::ACCEL_CTRL::rd::R10;
namespace cr = ::app::CRIT_SPD::rd::R10;
namespace cs = ::app::CRIT_SPD;

constexpr float kAccelOff = 101.0f;        // above every demand: never wins the low select
constexpr float kNoCtrlDropOut_s = 20.0f;  // in control this long before a not-used output ramps
constexpr float kFollowRate = 9.0e20f;     // onto the PID output within one pass

// Band n: speed between its lower limit and its upper limit less margin, while running and
// supervised.
void band(app::Bool max_cmp, app::Bool max_eq, app::Bool min_cmp, app::Bool min_eq, app::Bool prob,
          app::BoolIn prob_in4, float speed, float high, float low, bool in_use) {
    blk::real_compare(max_cmp.addr(), max_eq.addr(), high, speed, 0.0f);
    blk::real_compare(min_cmp.addr(), min_eq.addr(), speed, low, 0.0f);
    prob.set(blk::and_gate({max_cmp.raw(), cr::START::RUN_CMD::LATCH_R.raw(), static_cast<int32_t>(in_use),
                            prob_in4.raw(), min_cmp.raw()}));
}

}  // namespace

void hpvalve_accel_init() { ACCEL_EN::st::S.set(kAccelOff); }

void hpvalve_accel_flags() {
    NOT_USED::NOT.set(!r::IFACE_IN_ACCEL::ACCEL_USED::B_NAME.get());
    const bool sel5 = ::app::HP_DRIVER::LSS_SEL_5_Z::ZMINUS1_B.get();
    ::app::IFACE_OUT_VLV::ACT_LSS_SEL_5::B_NAME.set(sel5);
    ::app::IFACE_IN_ACCEL::ACCEL_CTRL::B_NAME.set(sel5);
    ACCEL_CTRL_NOT::NOT.set(!::app::IFACE_IN_ACCEL::ACCEL_CTRL::B_NAME.get());
    blk::delay_timer(NO_CTRL_DELAY::blk, ACCEL_CTRL_NOT::NOT.raw(), 0.0f, kNoCtrlDropOut_s, blk::DT_R10);
    NO_ACCEL::AND.set(blk::and_gate({NOT_USED::NOT.raw(), NO_CTRL_DELAY::DELAY.raw()}));
    const float speed = ::app::rd::R10::MPU::TURB_SPD::A_NAME.get();
    ::app::IFACE_IN_START::TURB_SPEED::A_NAME.set(speed);
    band(cs::SPD_MAX1::A_COMPARE, cs::SPD_MAX1::A_EQUAL, cs::SPD_MIN1::A_COMPARE, cs::SPD_MIN1::A_EQUAL,
         cs::CRIT_PROB1::AND, cs::CRIT_PROB1::IN_4, speed, cr::CRIT_SPD::SET_HIGH1_SUB::SUBTRACT.get(),
         cr::IFACE_IN_START::SET_LOW1::A_NAME.get(), cr::CNFG_CHECK::CRIT_BAND1::B_NAME.get());
    // Band 2's compares here, its flag at the start of the next chunk.
    blk::real_compare(cs::SPD_MAX2::A_COMPARE.addr(), cs::SPD_MAX2::A_EQUAL.addr(),
                      cr::CRIT_SPD::SET_HIGH2_SUB::SUBTRACT.get(), speed, 0.0f);
    blk::real_compare(cs::SPD_MIN2::A_COMPARE.addr(), cs::SPD_MIN2::A_EQUAL.addr(), speed,
                      cr::IFACE_IN_START::SET_LOW2::A_NAME.get(), 0.0f);
}

void hpvalve_accel_control() {
    cs::CRIT_PROB2::AND.set(blk::and_gate({cs::SPD_MAX2::A_COMPARE.raw(), cr::START::RUN_CMD::LATCH_R.raw(),
                                           cr::CNFG_CHECK::CRIT_BAND2::AND.raw(), cs::CRIT_PROB2::IN_4.raw(),
                                           cs::SPD_MIN2::A_COMPARE.raw()}));
    band(cs::SPD_MAX3::A_COMPARE, cs::SPD_MAX3::A_EQUAL, cs::SPD_MIN3::A_COMPARE, cs::SPD_MIN3::A_EQUAL,
         cs::CRIT_PROB3::AND, cs::CRIT_PROB3::IN_4, ::app::IFACE_IN_START::TURB_SPEED::A_NAME.get(),
         cr::CRIT_SPD::SET_HIGH3_SUB::SUBTRACT.get(), cr::IFACE_IN_START::SET_LOW3::A_NAME.get(),
         cr::CNFG_CHECK::CRIT_BAND3::AND.get());
    cs::CRIT::OR.set(blk::or_gate({cs::CRIT_PROB1::AND.raw(), r::CRIT_SPD::CRIT_BAND::OR.raw(),
                                   cs::CRIT_PROB2::AND.raw(), cs::CRIT_PROB3::AND.raw()}));
    ::app::IFACE_OUT_START::IN_CRIT::B_NAME.set(cs::CRIT::OR.get());
    ::app::IFACE_IN_ACCEL::IN_CRIT::B_NAME.set(cs::CRIT::OR.get());
    IN_CRIT_BAND::OR.set(blk::or_gate({cs::CRIT::OR.raw(), r::IFACE_IN_ACCEL::CRIT_BAND::B_NAME.raw()}));
    IN_CRIT_BAND_AND::AND.set(blk::and_gate({IN_CRIT_BAND::OR.raw(), IN_CRIT_BAND_AND::IN_2.raw()}));
    SOFT_DISABLE::OR.set(blk::or_gate({NOT_USED::NOT.raw(), IN_CRIT_BAND_AND::AND.raw(),
                                       r::IFACE_IN_ACCEL::START_COMP::B_NAME.raw(),
                                       r::IFACE_IN_ACCEL::OST_ACTIVE::B_NAME.raw(),
                                       r::IFACE_IN_ACCEL::OST_ABORTED::B_NAME.raw(), r::ACCEL_CTRL::NOR::NOR.raw()}));
    ACCEL_PCT::MULTIPLY.set(ACCEL_PV::A_NAME.get() * r::ACCEL_CTRL::INV_MX_SPD::DIVIDE.get());

    pid2_vars& v = ACCEL_CTRL_ACCEL_PID_304_vars;
    v.pv = ACCEL_PCT::MULTIPLY.get();
    v.sp = r::ACCEL_CTRL::ACCEL_SP_PCT::MULTIPLY.get();
    v.i_gain = r::IFACE_IN_ACCEL::I_GAIN::A_NAME.get();
    v.p_gain = r::IFACE_IN_ACCEL::P_GAIN::A_NAME.get();
    v.sdr = r::IFACE_IN_ACCEL::SDR::A_NAME.get();
    v.thresh = ACCEL_PID::THRESH.get();
    v.track = ::app::HP_DRIVER::S_LSS::LSS_BUS.get();     // the S demand of the previous pass
    v.in_ctrl = ::app::HP_DRIVER::S_LSS::SEL_5.raw();    // selected in the previous pass
    pid2(&v);

    const bool soft = SOFT_DISABLE::OR.get();
    const std::array<int32_t, 2> p_sel{soft ? 1 : 0, soft ? 0 : 1};
    const std::array<float, 2> p_sp{kAccelOff, ACCEL_PID::PID_2.get()};
    const std::array<int32_t, 2> r_sel{soft ? 1 : 0, soft ? 0 : 1};
    const std::array<float, 2> r_sp{ACCEL_EN::R_SP_1.get(), kFollowRate};
    blk::ramp(ACCEL_EN::blk, p_sel, p_sp, r_sel, r_sp, kFollowRate, blk::DT_R10);
    ACCEL_DIS_SW::A_SW.set(NO_ACCEL::AND.get() ? kAccelOff : ACCEL_EN::RAMP.get());
    ::app::IFACE_OUT_ACCEL::ACCEL_PID_LSS::A_NAME.set(ACCEL_DIS_SW::A_SW.get());
}

}  // namespace app::ACCEL_CTRL
