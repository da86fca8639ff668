// Modbus boolean write commands: the coils of the map become the command signals SEL_k in the
// first R80 chunk; a hold-off in R160 blocks them while no port is enabled and for 1 s after.
#include <array>
#include <cstdint>

#include "appgen/sheets/MOD_BW.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::MOD_BW {

void links_hold_off() {
    blk::delay_timer(DLY_ON::blk, NOT_USED::NOT.raw(), DLY_ON::DLY_TIME.get(), DLY_ON::NEG_DTIME.get(), blk::DT_R160);
}

void links_commands() {
    OR_ENABLE::OR.set(blk::or_gate({OR_ENABLE::IN_1.raw(), rd::R80::RMT_LOCAL::ANY_MOD_EN::OR.raw()}));
    // Disabled: the block keeps every output and state word.
    if (!OR_ENABLE::OR.get()) return;
    // The latch is cleared at the start of every enabled pass, so that SEL_k follows its coil;
    // during the hold-off no coil is taken in, but LOGICAL_OR still shows any coil set.
    const bool hold_off = rd::R80::MOD_BW::DLY_ON::DELAY.get();
    std::array<int32_t, 143> in{};
    int32_t any = 0;
    for (std::size_t k = 0; k < in.size(); ++k) {
        const int32_t c = kCoil[k].raw();
        if (c == 1) any = 1;
        in[k] = hold_off ? 0 : c;
    }
    blk::first_out_latch(BW_CMD::blk, in, 1);
    BW_CMD::LOGICAL_OR.set(any != 0);
}

}  // namespace app::MOD_BW
