// Readiness of extraction demand control (10 ms group); the permissives are R160 values.
#include "appgen/sheets/EXT_ACTIVE.h"
#include "appgen/sheets/EXT_DMD_ACTIVE.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::EXT_ACTIVE {

// Forms the readiness of extraction demand control as a chain of gates, each reading outputs
// stored just before it, so the statements must keep their order. SYSTEM_RDY feeds USE_DMD, which
// in turn feeds DMD_EN_CTL.
void loadratio_ext() {
    namespace r = rd::R10;
    IFACE_IN_EXT::UTIL_TIE::B_NAME.set(r::BI_MUX::UTL_BRKR_CONT::B_NAME.get());
    // With UTIL_DIS at 0 the tie contact is ignored and this term reads true, so an open tie
    // cannot block readiness.
    TIE_DIS::B_SW.set(r::EXT_ACTIVE::UTIL_DIS::AND.get() ? IFACE_IN_EXT::UTIL_TIE::B_NAME.get() : true);
    IFACE_IN_EXT::GEN_BRKR::B_NAME.set(r::BI_MUX::GEN_BRKR_CONT::B_NAME.get());
    GEN_BRK_NOT_INH::OR.set(blk::or_gate({IFACE_IN_EXT::GEN_BRKR::B_NAME.raw(), r::EXT_ACTIVE::NOT_INH::AND.raw()}));
    SYSTEM_RDY::AND.set(
        blk::and_gate({TIE_DIS::B_SW.raw(), GEN_BRK_NOT_INH::OR.raw(), r::EXT_ACTIVE::LO_SPD_PERM::AND.raw()}));
    EXT_DMD_ACTIVE::USE_DMD::AND.set(blk::and_gate(
        {r::EXT_DMD_ACTIVE::PERM::AND.raw(), SYSTEM_RDY::AND.raw(), r::EXT_DMD_ACTIVE::NOT_INH::NOT.raw()}));
    EXT_DMD_ACTIVE::DMD_EN_CTL::AND.set(
        blk::and_gate({EXT_DMD_ACTIVE::USE_DMD::AND.raw(), r::CNFG_EXT_DMD::DMD_CTRL_EN::B_NAME.raw()}));
}

}  // namespace app::EXT_ACTIVE
