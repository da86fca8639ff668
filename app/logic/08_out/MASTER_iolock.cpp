#include "appgen/sheets/MASTER.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::MASTER {

// Configuration may be taken over while the I/O is locked, for 2 s after start, and in
// network simulation (a total load of exactly 0) when ENBL_CNFG allows it.
void iolock_gate() {
    blk::one_shot(PWR_UP_RST_ONE_SHOT::blk, 1, 2.0f, 0, kGroupDt[5]);
    blk::int_compare(NETSIM::EQ.addr(), NETSIM::GT.addr(), NETSIM::LT.addr(),
                     rd::R160::_MASTER::_SYS_INFO::M_TOT_LOAD.get(), 0);
    NETSIM_MODE::B_NAME.set(NETSIM::EQ.get());
    ENBL_CNFG::AND.set(NETSIM::EQ.get() && ENBL_CNFG::IN_2.get());
    IO_LOCK_PWR_UP::OR.set(ENBL_CNFG::AND.get() || rd::R160::MASTER::IO_LOCK::B_NAME.get() ||
                           PWR_UP_RST_ONE_SHOT::ONE_SHOT.get());
    IO_LOCK_OR_PWR::B_NAME.set(IO_LOCK_PWR_UP::OR.get());
}

}  // namespace app::MASTER
