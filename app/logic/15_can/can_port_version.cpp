// The CANopen runtime version of each kernel's CAN port, asked once at start-up and kept where
// the service tools read it.
#include "appgen/sheets/KERN_A_CPU.h"
#include "appgen/sheets/KERN_B_CPU.h"
#include "appgen/sheets/KERN_C_CPU.h"
#include "runtime/comms/canopen/canopen_port.h"

namespace app::KERN_A_CPU {
void can_port_version() { CAN_PORT1::VERSION.set(CanVersion()); }
}
namespace app::KERN_B_CPU {
void can_port_version() { CAN_PORT1::VERSION.set(CanVersion()); }
}
namespace app::KERN_C_CPU {
void can_port_version() { CAN_PORT2::VERSION.set(CanVersion()); }
}
