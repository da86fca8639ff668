// Acceleration input and interface copies (10 ms group). The derivatives come from the R160
// snapshot; a failed probe contributes 0 and a non-finite value is filtered as 0.
#include "appgen/sheets/ACCEL_CTRL.h"
#include "appgen/sheets/IFACE_IN_ACCEL.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/SHUTDOWNS.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::ACCEL_CTRL {

// Inputs are read through rd::R10, while the interface copies are written and read back within the
// same pass, so each copy must be set before the select that uses it.
void loadratio_accel() {
    SHUTDOWNS::ANY_SD::B_NAME.set(rd::R10::SHUTDOWNS::TRIPSD_LAT::LATCH_AE.get());
    IFACE_IN_SPEED::GEN_BRKR::B_NAME.set(rd::R10::BI_MUX::GEN_BRKR_CONT::B_NAME.get());

    IFACE_IN_ACCEL::SS1_FLD::B_NAME.set(rd::R10::MPU_OVRD::SPD1_FLD::A_COMPARE.get());
    IFACE_IN_ACCEL::SS1_DERIV::A_NAME.set(rd::R10::SPDSIG1::SPD1_DERIV::DERIV.get());
    // A set flag picks the 0, so the failed probe's derivative never reaches the maximum.
    SS1_DERIV_USED::A_SW.set(
        blk::select2(IFACE_IN_ACCEL::SS1_FLD::B_NAME.raw(), 0.0f, IFACE_IN_ACCEL::SS1_DERIV::A_NAME.get()));
    IFACE_IN_ACCEL::MPU2_SD_L::B_NAME.set(rd::R10::MPU_OVRD::MPU2_SD_L::OR.get());
    IFACE_IN_ACCEL::SS2_DERIV::A_NAME.set(rd::R10::SPDSIG1::SPD2_DERIV::DERIV.get());
    SS2_DERIV_USED::A_SW.set(
        blk::select2(IFACE_IN_ACCEL::MPU2_SD_L::B_NAME.raw(), 0.0f, IFACE_IN_ACCEL::SS2_DERIV::A_NAME.get()));
    // The maximum is signed: with one probe failed, 40 from the other passes as 40, but -40 gives
    // 0.
    SS_DERIV_MAX::A_MAX.set(blk::max_of({SS1_DERIV_USED::A_SW.get(), SS2_DERIV_USED::A_SW.get()}));

    const blk::VariableLagFilterBlock& f = SS_DERIV_FILT::blk;
    // The time step must match this group's 10 ms period, or the effective lag time would change.
    blk::variable_lag_filter(f, SS_DERIV_MAX::A_MAX.get(), SS_DERIV_FILT::LAG_TAU.get(), blk::DT_R10);
    ACCEL_PV::A_NAME.set(SS_DERIV_FILT::LAG_2.get());
}

}  // namespace app::ACCEL_CTRL
