#include "app/frame/frame.h"
#include "appgen/sheets/A1_A04_BI2.h"
#include "runtime/platform/bus.h"

namespace app::A1_A04_BI2 {

// Halfword 13 of kernel A's part of the R20 image holds 0x2877 on a sound slot-4 module.
void chassis_slot4_identity() {
    if (VmeMasterController == 1) FLT::IO_FLT.set(R6_TMRin[13] != 0x2877);
}

}  // namespace app::A1_A04_BI2
