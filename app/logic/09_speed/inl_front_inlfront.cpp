// Inlet pressure controller front end (10 ms group), between the speed PID and the inlet PID.
// Values of slower groups are their copies of the last release. The first lag and the
// normalised process value hold while the inlet control is not in use (exactly 1), so the PID
// sees its last value; the second lag keeps following the held first one.
#include <array>

#include "appgen/sheets/INL_CTRL.h"
#include "appgen/sheets/RATIO_MODE.h"
#include "appgen/sheets/RATIO_MODE_REQ.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::INL_CTRL {

namespace {
// Ratio-limiter modes 2, 3 and 6 are the ones in which the inlet controller acts.
constexpr std::array<int32_t, 9> kInletModes{0, 1, 1, 0, 0, 1, 0, 0, 0};

::blk::LagFilterBlock first_lag() {
    return INL_LAG::blk;
}
}  // namespace

void inlfront_lag_init() { ::blk::lag_filter_tune(first_lag(), INL_LAG::LAG_TAU.get(), ::blk::DT_R10); }

void inlfront() {
    namespace r = rd::R10;
    const bool in_use = r::IFACE_IN_INL::USE_INL::B_NAME.is1();
    const float inv_mx = r::INL_CTRL::INV_MX_INL::DIVIDE.get();

    // Droop: a share of the rated setpoint proportional to the lagged valve demand.
    if (in_use) ::blk::lag_filter(first_lag(), INL_Z::ZMINUS1.get(), ::blk::DT_R10);
    ::blk::variable_lag_filter(INL_LAG_LAG::blk,
                               INL_LAG::LAG.get(), INL_LAG_LAG::LAG_TAU.get(), ::blk::DT_R10);
    INL_DROOP::MULTIPLY.set(r::IFACE_IN_INL::DROOP::A_NAME.get() * r::INL_CTRL::INVERT_DRP::A_SW.get() * 0.01f *
                            INL_LAG_LAG::LAG_2.get() * r::INL_CTRL::RTD_SETPT::SAMP_TUNE.get());
    DROOP_SW::A_SW.set(::blk::select2(r::IFACE_IN_INL::USE_DROOP::B_NAME.raw(), INL_DROOP::MULTIPLY.get(), 0.0f));
    // Droop on the process-value side (CTRL 1) or on the setpoint side (CTRL 0).
    ::blk::swap_switch(INL__DROOP::NC.addr(), INL__DROOP::NO.addr(), INL__DROOP::CTRL.raw(), DROOP_SW::A_SW.get(), 0.0f);
    DROOP_PROC::ADD.set(r::INL_CTRL::INL_INPUT::A_SW.get() + INL__DROOP::NC.get());
    if (in_use) PROC_MULT::MULTIPLY.set(DROOP_PROC::ADD.get() * inv_mx);

    ::blk::one_shot(PID_RST_OS::blk, PID_RST_OS::TRIGGER.raw(), 0.02f, 0, ::blk::DT_R10);

    namespace mode = app::RATIO_MODE;
    ::blk::mux<int32_t>(mode::INL_CTRL_MODE::B_MUX_N_1.addr(), r::RATIO_LIM::MODE_MUX_OFFSET::I_ADD.get(), kInletModes);
    mode::INL_CTRL_MODE_NOT::NOT.set(::blk::not_gate(mode::INL_CTRL_MODE::B_MUX_N_1.raw()));
    namespace req = app::RATIO_MODE_REQ;
    req::INL_MODE_REQ::AND.set(::blk::and_gate({r::RATIO_MODE_REQ::MODE_XFER_INH_NOT::NOT.raw(),
                                                r::RATIO_MODE_REQ::MODE_XFER_REQ::B_NAME.raw(),
                                                r::RATIO_MODE_REQ::INL_CTRL_MODE::B_MUX_N_1.raw(),
                                                mode::INL_CTRL_MODE_NOT::NOT.raw()}));
    ::blk::one_shot(ENBL_OS::blk, req::INL_MODE_REQ::AND.raw(), 0.02f, 0, ::blk::DT_R10);
    ENBL_OS_AND::AND.set(
        ::blk::and_gate({r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw(), ENBL_OS::ONE_SHOT.raw()}));
    PID_RST_OS_OR::OR.set(::blk::or_gate({PID_RST_OS::ONE_SHOT.raw(), ENBL_OS_AND::AND.raw()}));
    PID_RST::AND.set(::blk::and_gate({PID_RST_OS_OR::OR.raw(), PID_RST::IN_2.raw()}));

    // Zero error during a permitted reset: the setpoint is the process value plus the droop.
    DROOP_MULT::MULTIPLY.set(inv_mx * INL__DROOP::NO.get());
    ZERO_ERROR::ADD.set(DROOP_MULT::MULTIPLY.get() + PROC_MULT::MULTIPLY.get());
    SP::A_SW.set(::blk::select2(PID_RST::AND.raw(), ZERO_ERROR::ADD.get(), r::INL_CTRL::SP_MULT::MULTIPLY.get()));
}

}  // namespace app::INL_CTRL
