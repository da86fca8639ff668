/*
 * While any lock input or the power-up pulse is true, BOOTDONE is false, which masks slot fault
 * reports.
 */
#include "appgen/sheets/A1_A03_AIO.h"

namespace app::A1_A03_AIO {

void iolock_boot() {
    const bool in = rd::R10::MASTER::IOLOCK_CMD::B_NAME.get() || rd::R10::MASTER::IO_LOCK::B_NAME.get() ||
                    rd::R10::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.get();
    BOOTIN::OR.set(in);
    BOOTDONE::NOT.set(!in);
}

}  // namespace app::A1_A03_AIO
