// Positioner status-contact faults (20 ms group, after the relay blocks): the contact states
// are this pass's values of the contact function multiplexer.
#include "appgen/sheets/CNFG_QM2.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::CNFG_QM2 {

void valvedevices_status_faults() {
    ID1_FLT_DI::NOT.set(blk::not_gate(rd::R20::BI_MUX::ZEM1_DRVR_STAT::B_NAME.raw()));
    ID2_FLT_DI::NOT.set(blk::not_gate(rd::R20::BI_MUX::ZEM2_DRVR_STAT::B_NAME.raw()));
}

}  // namespace app::CNFG_QM2
