// Start mode flags (160 ms group): the configured manual start wins, automatic start counts only
// without it, NO_OTHER tells that neither is configured; STARTED holds from the start pulse until
// the speed has passed idle (when a sequence through idle is used) or minimum governor, or a
// shutdown comes.
#include "appgen/sheets/START.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::START {

void startmode_flags() {
    namespace r = rd::R160;
    MAN_START::B_NAME.set(r::CNFG_START::MAN_START::B_NAME.get());
    USE_IDLE::OR.set(blk::or_gate({r::CNFG_CHECK::IDLE_RTD::B_NAME.raw(), r::CNFG_CHECK::AUTO_SEQX::AND.raw()}));
    RST_STRT::AND.set(blk::and_gate({USE_IDLE::OR.raw(), r::MPU::SPD_GT_IDL::A_COMPARE.raw()}));
    STRT_RST::OR.set(blk::or_gate({RST_STRT::AND.raw(), r::MPU::SPD_GT_MIN::A_COMPARE.raw(),
                                   r::IFACE_IN_START::ANY_SD::B_NAME.raw()}));
    blk::set_latch(STARTED::LATCH.addr(), r::START::PULSE::ONE_SHOT.raw(), STRT_RST::OR.raw());
    NOT_MAN::NOT.set(blk::not_gate(MAN_START::B_NAME.raw()));
    AUTO_START::AND.set(blk::and_gate({NOT_MAN::NOT.raw(), r::CNFG_START::AUTO_START::B_NAME.raw()}));
    NO_OTHER::NOR.set(blk::nor_gate({MAN_START::B_NAME.raw(), AUTO_START::AND.raw()}));
}

}  // namespace app::START
