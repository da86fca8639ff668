#include "app/frame/frame.h"
#include "appgen/sheets/A1_A04_BO1.h"
#include "runtime/platform/bus.h"

namespace app::A1_A04_BO1 {

// Halfword 16 of kernel A's part of the R20 image holds 0x2877 on a sound slot-4 module.
void chassis_slot4_identity() {
    if (VmeMasterController == 1) FLT::IO_FLT.set(R6_TMRin[16] != 0x2877);
}

}  // namespace app::A1_A04_BO1

namespace app::A1_A04_BO1 {

void chassis_slot4_reported() {
    A4MODFLT_AND::AND.set(rd::R20::A1_A03_AIO::BOOTDONE::NOT.get() && rd::R20::A1_A04_DIO::F_A4_FLT::OR.get());
}

}  // namespace app::A1_A04_BO1
