// Speed signal alarm events 538 to 556: each kernel's channel fault of the four speed signals,
// each signal failed on all kernels, and the differences of speed signals 1 to 3.
#include "app/framework/appdata.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "runtime/blocks/catalogue/alarms.h"

namespace app::ALM_MASTR {

// Signal by signal, kernel by kernel (entries 3s + k of the per-kernel tables), each signal's
// four events after its conditions; then the three difference events.
void alarm_speed_events() {
    for (size_t s = 0; s < 4; ++s) {
        for (size_t k = 0; k < 3; ++k) {
            const size_t i = 3 * s + k;
            kSpdOutOfTol[i].set(kSpdLoLatch[i].get() || kSpdMaxDiff[i].get());
            kSpdChanFlt[i].set(kSpdOutOfTol[i].get() && kSpdNotAllFailed[s].get() && kSpdModuleOk[k].get());
        }
        kSpdAllName[s].set(kSpdAllFailed[s].get());
        for (size_t j = 0; j < 4; ++j) blk::alarm_event_wired(*kSpdEvents[4 * s + j]);
    }
    const bool dev = rd::R40::MPU::RM_123::MAXDIFF_AL.get() && rd::R40::MPU_OVRD::OVRD_OFF_1::A_COMPARE.get();
    for (size_t k = 0; k < 3; ++k) {
        kMpuDev[k].set(dev && kMpuMaxDiff[k].get());
        blk::alarm_event_wired(*kSpdEvents[16 + k]);
    }
}

}  // namespace app::ALM_MASTR
