#include "appgen/sheets/MASTER.h"

namespace app::MASTER {

// The lock state takes effect at once and is held 2.0 s after the runtime releases it, so
// that modules still settling after the release do not report faults.
void iolock_delay() {
    blk::delay_timer(DLY_OFFDSP::blk, rd::R10::_MASTER::_SYS_INFO::C_PWD.raw(), 0.0f, 2.0f, kGroupDt[1]);
    IO_LOCK::B_NAME.set(DLY_OFFDSP::DELAY.get());
}

}  // namespace app::MASTER
