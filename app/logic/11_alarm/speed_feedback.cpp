// The speed and auxiliary controllers' feedback: the valve demands turned back into the steam
// map's speed coordinate (two valves) or the HP demand (one valve), the inverted auxiliary
// feedback, the auxiliary process type and the auxiliary PID's reset pulse.
#include "app/framework/appdata.h"
#include "appgen/sheets/AUX_CTRL.h"
#include "appgen/sheets/IFACE_IN_AUX.h"
#include "appgen/sheets/IFACE_IN_RATIO.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "appgen/sheets/RATIO_LIM.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/custom_blocks.h"

namespace app::IFACE_IN_SPEED {

void fdbk_speed_feedback() {
    namespace r = rd::R10;
    IFACE_IN_RATIO::HP_LSS_OUT::A_NAME.set(r::IFACE_OUT_VLV::HP_LSS_OUT::A_NAME.get());
    IFACE_OUT_VLV::LP_SD_LSS::A_NAME.set(r::LP_DRIVER::LP_SD::LSS_BUS.get());

    // Map coefficients K1..K6, HP and LP demands, transfer ramp, extraction setpoint; turbine type.
    const auto& c = RATIO_LIM::FDBK_CALC._C_FUNC;
    const float ai[10] = {kMapK[0].get(), kMapK[1].get(), kMapK[2].get(), kMapK[3].get(), kMapK[4].get(), kMapK[5].get(),
                          IFACE_IN_RATIO::HP_LSS_OUT::A_NAME.get(), r::LP_DRIVER::LP_SD::LSS_BUS.get(),
                          r::RATIO_XFER::RATIO_XFER::RAMP.get(), r::IFACE_OUT_EXT_DMD::DMD_SP::A_NAME.get()};
    const int32_t ii[1] = {r::IFACE_IN_RATIO::TURBINE_TYPE::I_NAME.get()};
    float* const ao[2] = {c.A_OUT_1.addr(), c.A_OUT_2.addr()};
    int32_t* const io[1] = {c.I_OUT_1.addr()};
    int32_t* const bo[1] = {c.B_OUT_1.addr()};
    const cfunc_pins pins{ai, ii, nullptr, ao, io, bo};
    _ub193(&RATIO_LIM_FDBK_CALC_vars, &pins);

    IFACE_OUT_RATIO::S_FDBK_XFER::A_NAME.set(c.A_OUT_1.get());
    S_FDBK_CNFG::A_SW.set(r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get() ? c.A_OUT_1.get()
                                                                             : r::IFACE_OUT_VLV::HP_LSS_OUT::A_NAME.get());
    S_FDBK::A_NAME.set(S_FDBK_CNFG::A_SW.get());
    IFACE_IN_AUX::FEEDBACK::A_NAME.set(S_FDBK_CNFG::A_SW.get());

    namespace ax = AUX_CTRL;
    ax::INVRT_FDBK::SUBTRACT.set(100.0f - S_FDBK_CNFG::A_SW.get());
    ax::PROCTYP_SW::I_SW.set(r::IFACE_IN_SPEED::ON_RATIO::B_NAME.get() ? r::AUX_CTRL::ON_RATIO::I_SW.get()
                                                                        : r::AUX_CTRL::SINGLE_VLV::I_SW.get());
    ax::RMP_FBCK::A_SW.set(r::IFACE_IN_AUX::INVERT_AUX::B_NAME.get() ? ax::INVRT_FDBK::SUBTRACT.get()
                                                                     : IFACE_IN_AUX::FEEDBACK::A_NAME.get());
    blk::one_shot(ax::XFER_ONE_SHOT::blk, r::SPD_CTRL::XFER::OR.raw(), ax::XFER_ONE_SHOT::DLY_TIME.get(), 0, kGroupDt[1]);
    ax::RST_PID::OR.set(r::AUX_CTRL::PID_RST_OS::ONE_SHOT.get() || ax::XFER_ONE_SHOT::ONE_SHOT.get());
}

}  // namespace app::IFACE_IN_SPEED
