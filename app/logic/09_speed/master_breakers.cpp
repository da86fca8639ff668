// Momentary operator commands (160 ms group): each output follows its input for the hold time
// after a service write, which restarts the command's timer.
#include "appgen/sheets/MASTER.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::MASTER {

namespace {
constexpr float kHoldS = 1.0f;
}

void breakers_commands() {
    for (size_t k = 0; k < kCommandIn.size(); ++k)
        blk::hmi_command(kCommandOut[k].addr(), kCommandIn[k].addr(), COMMANDS::st::TMR[k].addr(), kHoldS,
                         blk::DT_R160);
}

}  // namespace app::MASTER
