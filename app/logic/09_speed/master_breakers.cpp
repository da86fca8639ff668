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
    const Bool in[] = {COMMANDS::IN_1, COMMANDS::IN_2, COMMANDS::IN_3, COMMANDS::IN_4, COMMANDS::IN_5, COMMANDS::IN_6};
    const Bool out[] = {COMMANDS::OUT_1, COMMANDS::OUT_2, COMMANDS::OUT_3,
                        COMMANDS::OUT_4, COMMANDS::OUT_5, COMMANDS::OUT_6};
    for (int k = 0; k < 6; ++k)
        blk::hmi_command(out[k].addr(), in[k].addr(), COMMANDS::st::TMR[k].addr(), kHoldS, blk::DT_R160);
}

}  // namespace app::MASTER
