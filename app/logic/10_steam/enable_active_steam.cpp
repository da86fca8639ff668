// Activity levels of the exhaust controller and the extraction demand, and the auxiliary
// controller's breaker configuration gates.
#include <cstdint>

#include "appgen/sheets/AUX_ACTIVE.h"
#include "appgen/sheets/EXH_ACTIVE.h"
#include "appgen/sheets/EXT_DMD_ACTIVE.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::EXH_ACTIVE {

// A gate is 1 (satisfied) unless its breaker's opening disables the controller and the breaker
// is open.
void enable_exh_active() {
    namespace r = rd::R10;
    TIE_DIS::B_SW.set(::blk::select2(r::EXH_ACTIVE::UTIL_DIS::AND.raw(), r::BI_MUX::UTL_BRKR_CONT::B_NAME.raw(), 1));
    GEN_DIS::B_SW.set(::blk::select2(r::EXH_ACTIVE::GENRTR_DIS::AND.raw(), r::BI_MUX::GEN_BRKR_CONT::B_NAME.raw(), 1));
    USE_EXH::AND.set(::blk::and_gate({r::EXH_ACTIVE::EXH_PERM::AND.raw(), TIE_DIS::B_SW.raw(), GEN_DIS::B_SW.raw(),
                                      r::EXH_ACTIVE::N_INHIB::NOT.raw()}));
    EXH_EN_CTL::AND.set(::blk::and_gate({USE_EXH::AND.raw(), r::IFACE_IN_EXH::EXH_CTRL_EN::B_NAME.raw()}));
}

}  // namespace app::EXH_ACTIVE

namespace app::AUX_ACTIVE {

void enable_aux_gates() {
    namespace r = rd::R160;
    const int32_t gen_app = r::IFACE_IN_AUX::GEN_SET::B_NAME.raw();
    GENRTR_DIS::AND.set(::blk::and_gate({r::IFACE_IN_AUX::GEN_OPEN_AUX_DIS::B_NAME.raw(), gen_app}));
    UTIL_DIS::AND.set(::blk::and_gate({r::CNFG_AUX::TIE_OPEN_AUX_DIS::B_NAME.raw(), gen_app}));
}

}  // namespace app::AUX_ACTIVE

namespace app::EXT_DMD_ACTIVE {

void enable_dmd_not_active() { DMD_NOT_ACTIVE::NOT.set(::blk::not_gate(DMD_EN_CTL::AND.raw())); }

void enable_dmd_entry() {
    namespace r = rd::R80;
    EXT_NOT::NOT.set(::blk::not_gate(r::EXT_DMD_ACTIVE::USE_DMD::AND.raw()));
    DSBL_ENTER::AND.set(::blk::and_gate({EXT_NOT::NOT.raw(), r::CNFG_EXT_DMD::DMD_CTRL_EN::B_NAME.raw()}));
}

void enable_dmd_decoupling() { NOT_F_DECUP::NOT.set(::blk::not_gate(FULL_DECUP_ON::AND.raw())); }

}  // namespace app::EXT_DMD_ACTIVE
