// The CANopen runtime version of each kernel's CAN port, asked once at start-up and kept where
// the service tools read it.
#include "appgen/sheets/KERN_A_CPU.h"
#include "appgen/sheets/KERN_B_CPU.h"
#include "appgen/sheets/KERN_C_CPU.h"
#include "runtime/comms/canopen/canopen_port.h"

namespace app::KERN_A_CPU {
void can_port_versions() {
    const int32_t v = CanVersion();
    CAN_PORT1::VERSION.set(v);
    KERN_B_CPU::CAN_PORT1::VERSION.set(v);
    KERN_C_CPU::CAN_PORT2::VERSION.set(v);
}
}  // namespace app::KERN_A_CPU
