#include "app/frame/frame.h"
#include "appgen/sheets/A1_A03_AIO.h"
#include "runtime/platform/bus.h"

namespace app::A1_A03_AIO {

namespace {

constexpr int16_t kSlot3Identity = 0x28A7;   // halfword 9 of kernel A's part of the R10 image

}  // namespace

void chassis_slot3() {
    if (VmeMasterController == 1) FLT::IO_FLT.set(R7_TMRin[9] != kSlot3Identity);
    bool fault = FLT::IO_FLT.get();
    for (const BoolIn& c : kChannelFault) fault = fault || c.get();
    A3MODFLT::OR.set(fault);
    // Reported only once the start-up and I/O-lock inhibit has ended.
    A3MODFLT_AND::AND.set(BOOTDONE::NOT.get() && fault);
    A3HEALTHY::NOT.set(!A3MODFLT_AND::AND.get());
}

void chassis_slot3_fault() { KA_MOD3_FAULT::B_NAME.set(A3MODFLT_AND::AND.get()); }

void chassis_cpu_or_mod3() {
    CPU_OR_MOD3::OR.set(KA_MOD3_FAULT::B_NAME.get() || rd::R10::CHASSIS::CPU_A_FLT::OR.get());
}

// Healthy for DLY_TIME without a break; one unhealthy pass starts it again.
void chassis_slot3_ok_delay() {
    blk::delay_timer(A3_OKDLY::blk, rd::R40::A1_A03_AIO::A3HEALTHY::NOT.raw(), A3_OKDLY::DLY_TIME.get(), 0.0f,
                     kGroupDt[3]);
}

}  // namespace app::A1_A03_AIO
