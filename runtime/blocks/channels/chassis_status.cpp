// The chassis status block's pass on the TMR machinery: the CPU-good mask read inside the TMR
// bracket, this CPU's status word from its FPGA, and the word of the instance's CPU taken by
// every CPU through the vote.
#include "runtime/blocks/channels/actuator.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/tmr_lock.h"
#include "runtime/tmr/dp_diag.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/vote.h"

namespace blk {

void chassis_status_block(const ChassisStatus& b, int x, int32_t reset) {
    int key = 0;
    disableTMR(&key);
    const uint16_t good = static_cast<uint16_t>(cpusgood);
    restoreTMR(key);
    const uint16_t s = chassis_status_word(KZIO_fpgaRdUint16(0x8080F018u),
                                           KZIO_fpgaRdUint16(0x8080F016u), _RTN_BFail, _RTN_CFail);
    uint16_t v = static_cast<uint16_t>(dx_vote16(s, x, 4 + x));
    if (!(good & (1u << x))) v = 0x9000;
    chassis_status_step(b, reset, TMR_VoteStatus[12], good, v);
}

}  // namespace blk
