// Inlet pressure control flags (10 ms group). Values of slower groups are their copies of the
// last release; the ratio limiter's inlet mode is this pass's value (computed earlier in R10).
#include <array>

#include "appgen/sheets/BO_MUX.h"
#include "appgen/sheets/IFACE_IN_INL.h"
#include "appgen/sheets/IFACE_OUT_INL.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/INL_ACTIVE.h"
#include "appgen/sheets/IN_CNTL_PID.h"
#include "appgen/sheets/RATIO_LIM_PRIORITY.h"
#include "appgen/sheets/RATIO_MODE.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::IN_CNTL_PID {

void ctrlin_inlet_flags() {
    namespace r = rd::R10;
    namespace act = app::INL_ACTIVE;
    namespace ratio = app::IFACE_OUT_RATIO;

    // In use: a breaker contact drops it only where so configured.
    app::IFACE_IN_INL::UTIL_TIE::B_NAME.set(r::BI_MUX::UTL_BRKR_CONT::B_NAME.get());
    act::TIE_DIS::B_SW.set(
        ::blk::select2<int32_t>(r::INL_ACTIVE::UTIL_DIS::AND.raw(), app::IFACE_IN_INL::UTIL_TIE::B_NAME.raw(), 1));
    app::IFACE_IN_INL::GEN_BRKR::B_NAME.set(r::BI_MUX::GEN_BRKR_CONT::B_NAME.get());
    act::GEN_DIS::B_SW.set(
        ::blk::select2<int32_t>(r::INL_ACTIVE::GENRTR_DIS::AND.raw(), app::IFACE_IN_INL::GEN_BRKR::B_NAME.raw(), 1));
    act::USE_INL::AND.set(::blk::and_gate({r::INL_ACTIVE::INL_PERM::AND.raw(), act::TIE_DIS::B_SW.raw(),
                                           act::GEN_DIS::B_SW.raw(), r::INL_ACTIVE::N_INHIB::NOT.raw()}));
    act::INL_EN_CTL::AND.set(::blk::and_gate({r::IFACE_IN_INL::INL_CTRL_EN::B_NAME.raw(), act::USE_INL::AND.raw()}));
    app::IFACE_OUT_INL::INL_EN_CTL::B_NAME.set(act::INL_EN_CTL::AND.get());
    app::BO_MUX::INL_PRES_CTRL_ACTIVE::B_NAME.set(act::INL_EN_CTL::AND.get());

    // In control: on the ratio limiter when it is in an inlet mode and not map-limited, or has
    // given the inlet priority; off it when the valve limiter does not hold the demand.
    const int32_t on_ratio = r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.raw();
    INL_NOTLMTR::AND.set(
        ::blk::and_gate({r::IFACE_OUT_VLV::ACT_LSS_SEL_3::B_NAME.raw(), r::IN_CNTL_PID::NOT_VLVLMTR::NOT.raw()}));
    ratio::INL_CTRL_MODE::B_NAME.set(app::RATIO_MODE::INL_CTRL_MODE::B_MUX_N_1.get());
    INL_NOT_LIM::AND.set(::blk::and_gate(
        {r::RATIO_LIM::NOT_MAP_LIMITD::NOT.raw(), ratio::INL_CTRL_MODE::B_NAME.raw(), on_ratio}));
    const int32_t mode_sel = r::RATIO_LIM_PRIORITY::MODE_PRIO_SEL::B_MUX_N_1.raw();
    const std::array<int32_t, 9> prio{0, r::RATIO_LIM_PRIORITY::PRIO_FALSE::NOT.raw(), mode_sel, 0, 0, mode_sel, 0, 0, 0};
    ::blk::mux<int32_t>(app::RATIO_LIM_PRIORITY::INL_PRIO::B_MUX_N_1.addr(), r::RATIO_LIM::MODE_MUX_OFFSET::I_ADD.get(),
                        prio);
    ratio::INL_PRIO::B_NAME.set(app::RATIO_LIM_PRIORITY::INL_PRIO::B_MUX_N_1.get());
    INL_PRIO_B_SW::B_SW.set(
        ::blk::select2<int32_t>(r::IN_CNTL_PID::S_MAX::AND.raw(), 1, app::RATIO_LIM_PRIORITY::INL_PRIO::B_MUX_N_1.raw()));
    INL_PRIO::AND.set(::blk::and_gate({ratio::INL_CTRL_MODE::B_NAME.raw(), INL_PRIO_B_SW::B_SW.raw(), on_ratio}));
    INL_NOT_LIM_OR::OR.set(::blk::or_gate({INL_NOT_LIM::AND.raw(), INL_PRIO::AND.raw()}));
    INL_CTL::B_SW.set(::blk::select2(on_ratio, INL_NOT_LIM_OR::OR.raw(), INL_NOTLMTR::AND.raw()));
    ::blk::delay_timer(INL_DLY::blk, INL_CTL::B_SW.raw(), INL_DLY::DLY_TIME.get(), INL_DLY::NEG_DTIME.get(), ::blk::DT_R10);
    INL_PID_CTRL::B_NAME.set(INL_DLY::DELAY.get());
    app::BO_MUX::INL_PRES_PID_IN_CTRL::B_NAME.set(INL_DLY::DELAY.get());

    ratio::MAP_LIMITD::B_NAME.set(r::RATIO_LIM::RATIO_LIM2::MAP_LIMITD.get());
    ratio::PRIORITY_SEL::B_NAME.set(r::RATIO_LIM_PRIORITY::MODE_PRIO_SEL::B_MUX_N_1.get());
}

}  // namespace app::IN_CNTL_PID
