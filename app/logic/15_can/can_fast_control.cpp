// Pieces of the turbine control in the driver-network chunks of the 20 ms group: the inlet
// controller's input, the remaining-load compare of the load rejection, the LP limiter's
// extraction flag and the forcing of the ratio limiter's speed priority.
#include "appgen/sheets/INL_CTRL.h"
#include "appgen/sheets/LOAD_REJECT.h"
#include "appgen/sheets/LPLM.h"
#include "appgen/sheets/RATIO_LIM_PRIORITY.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::INL_CTRL {

// Within the deadband of the process value the controller sees its own setpoint (no error);
// outside it, the process value moved by the deadband toward the setpoint.
void canfast_inlet_input() {
    namespace r = rd::R20;
    PROC_DB::A_DEADBAND.set(blk::deadband(r::INL_SETPT::SETPT::RAMP.get(), r::IFACE_IN_INL::INL_INPUT::A_NAME.get(),
                                          r::CNFG_INLET::INL_DB::A_NAME.get()));
    INL_INPUT::A_SW.set(r::IFACE_IN_INL::INL_PV_FLT::B_NAME.get() ? r::INL_CTRL::INL_FLD_SP::A_SW.get()
                                                                   : PROC_DB::A_DEADBAND.get());
}

}  // namespace app::INL_CTRL

namespace app::LOAD_REJECT {

void canfast_remaining_load() {
    blk::real_compare(REMAINING_LOAD::A_COMPARE.addr(), REMAINING_LOAD::A_EQUAL.addr(), REMAINING_LOAD::IN_1.get(),
                      rd::R20::DROOP::MIN_DROOP::A_MAX.get(), 0.0f);
}

}  // namespace app::LOAD_REJECT

namespace app::LPLM {

void canfast_ext_pv_good() { EXT_ADM_PV_FLT_NOT::NOT.set(!rd::R20::IFACE_IN_EXT::EXT_ADM_PV_FLT::B_NAME.get()); }

}  // namespace app::LPLM

namespace app::RATIO_LIM_PRIORITY {

void canfast_speed_priority() {
    namespace r = rd::R20;
    if (r::CNFG_CHECK::N_GEN_SET::NOT.get()) {
        FORCE_SPD_MODE_0::OR.set(true);
        FORCE_SPD_MODE_1::OR.set(true);
        FORCE_SPD_MODE_3::OR.set(true);
    } else {
        const bool brk = r::RATIO_LIM_PRIORITY::NOT_BOTH_BRKRS::AND.get();
        FORCE_SPD_MODE_0::OR.set(r::IFACE_OUT_EXT_DMD::DMD_ENABLED::B_NAME.get() ||
                                 r::IFACE_IN_EXT::EXT_ADM_PV_FLT::B_NAME.get() || brk);
        FORCE_SPD_MODE_1::OR.set(r::IFACE_IN_INL::INL_PV_FLT::B_NAME.get() || brk);
        FORCE_SPD_MODE_3::OR.set(r::IFACE_IN_EXH::EXH_PV_FLT::B_NAME.get() || brk);
    }
    SPD_FRC_ANY_MODE::OR.set(FORCE_SPD_MODE_0::OR.get() || FORCE_SPD_MODE_1::OR.get() || FORCE_SPD_MODE_3::OR.get());
    blk::one_shot(FRC_SPD_OS::blk, SPD_FRC_ANY_MODE::OR.raw(), 0.04f, 0, kGroupDt[2]);
    PRIO_MODE_0::B_SW.set(FORCE_SPD_MODE_0::OR.get() || r::RATIO_LIM_PRIORITY::MODE_0_PRIO::LATCH_R.get());
    PRIO_MODE_1::B_SW.set(FORCE_SPD_MODE_1::OR.get() || r::IFACE_IN_RATIO::PRIO_MODE_1::B_NAME.get());
    PRIO_MODE_3::B_SW.set(FORCE_SPD_MODE_3::OR.get() || r::IFACE_IN_RATIO::PRIO_MODE_3::B_NAME.get());
}

}  // namespace app::RATIO_LIM_PRIORITY
