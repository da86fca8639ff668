#include "app/frame/frame.h"
#include "appgen/sheets/A1_A05_AIO.h"
#include "runtime/platform/bus.h"

namespace app::A1_A05_AIO {

// Halfword 65 of kernel A's part of the R40 image holds 0x1887 on a sound slot-5 module.
void chassis_slot5_identity() {
    if (VmeMasterController == 1) FLT::IO_FLT.set(R5_TMRin[65] != 0x1887);
}

}  // namespace app::A1_A05_AIO
