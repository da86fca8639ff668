// The on-ratio flag under the name the process controllers' PID stages read, copied before the
// first of them in the pass.
#include "appgen/sheets/IFACE_IN_SPEED.h"

namespace app::IFACE_IN_SPEED {

void exhpid_on_ratio() { ON_RATIO::B_NAME.set(rd::R10::IFACE_OUT_RATIO::ON_RATIO::B_NAME.get()); }

}  // namespace app::IFACE_IN_SPEED
