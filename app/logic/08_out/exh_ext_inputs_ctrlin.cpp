// Process-value inputs of the exhaust and extraction controllers (20 ms group). The controller
// receives the setpoint held within its process value's deadband: inside the band the control
// error is 0, outside it is reduced by the band. A failed process value is replaced by the
// configured failed-input setpoint; the extraction fault arrives through its one-pass delay, so
// it takes effect one pass after the exhaust one.
#include "appgen/sheets/EXH_ACTIVE.h"
#include "appgen/sheets/EXH_CTRL.h"
#include "appgen/sheets/EXT_CTRL.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::EXH_CTRL {

void ctrlin_process_inputs() {
    namespace r = rd::R20;
    const int32_t exh_flt = r::IFACE_IN_EXH::EXH_PV_FLT::B_NAME.raw();
    app::EXH_ACTIVE::EXH_N_FLD::NOT.set(blk::not_gate(exh_flt));
    app::IFACE_IN_EXH::SIM_SW::A_SW.set(blk::select2(r::SPEED_SIM::ENA__SIM::B_NAME.raw(),
                                                     r::EXTRACT_SIM::SIM_EXH::A_NAME.get(),
                                                     r::AI_REDFUNCT::EXHAUST_PV::A_NAME.get()));
    app::IFACE_IN_EXH::EXH_INPUT::A_NAME.set(app::IFACE_IN_EXH::SIM_SW::A_SW.get());
    PROC_DB::A_DEADBAND.set(blk::deadband(r::EXH_SETPT::SETPT::RAMP.get(), app::IFACE_IN_EXH::EXH_INPUT::A_NAME.get(),
                                          r::CNFG_EXHAUST::EXH_DB::A_NAME.get()));
    EXH_INPUT::A_SW.set(blk::select2(exh_flt, r::EXH_CTRL::EXH_FLD_SP::A_SW.get(), PROC_DB::A_DEADBAND.get()));

    namespace x = app::EXT_CTRL;
    x::PROC_DB::A_DEADBAND.set(blk::deadband(r::EXT_SETPT::SETPT::RAMP.get(), r::IFACE_IN_EXT::EXT_INPUT::A_NAME.get(),
                                             r::CNFG_EXTRACT::EXT_DB::A_NAME.get()));
    x::EXT_INPUT::A_SW.set(blk::select2(x::PV_FLT::ZMINUS1_B.raw(), r::EXT_CTRL::EXT_FLD_SP::A_SW.get(),
                                        x::PROC_DB::A_DEADBAND.get()));
}

}  // namespace app::EXH_CTRL

