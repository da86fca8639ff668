// The slot-6 integrating actuator channels of kernels A and B as the operator sees them (20 ms,
// kernel A first): calibration and redundancy status texts, the module fault for the alarms,
// the manual-calibration flags for the calibration logic and the channels' shutdown requests.
#include <cstddef>
#include <cstdint>

#include "appgen/sheets/KA_A6_ACT.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::KA_A6_ACT {
namespace {

// Texts by status + 1; any other index (a negative status included) reads "disabled".
const char* const kCalTexts[] = {"Not in Calmode", "Waiting for AT_POS_0 True", "Waiting for AT_POS_100 True",
                                 "Manual (CAL_IN) Mode"};
const char* const kRedunTexts[] = {"Shutdown", "OK - Solo Operation", "OK - Sharing Operation", "Coming On-Line",
                                   "Going Off-Line"};
constexpr const char* kOtherText = "disabled";
constexpr int32_t kManualCal = 3;        // calibration status of manual calibration (CAL_IN)
constexpr size_t kChannelsPerKernel = 2;

// Status + 1 without overflow: the status is the module's word, so any value may arrive.
int32_t plus_one(int32_t status) { return static_cast<int32_t>(static_cast<uint32_t>(status) + 1u); }

}  // namespace

// Channel c of the tables is channel c % 2 + 1 of kernel c / 2 (A, then B).
void canmisc_actuator_texts() {
    const bool used = rd::R20::IFACE_IN_DRVPAK::USE_MOD06::B_NAME.get();
    const bool boot_done_not = rd::R20::A1_A03_AIO::BOOTDONE::NOT.get();
    for (size_t k = 0; k < kEnaFault.size(); ++k) {
        for (size_t c = k * kChannelsPerKernel; c < (k + 1) * kChannelsPerKernel; ++c) {
            kCalAdd[c].set(plus_one(kCalStatus[c].get()));
            blk::int_to_text(kCalText[c].addr()->c, kCalAdd[c].get(), kCalTexts, kOtherText);
            kRedunAdd[c].set(plus_one(kRedunStatus[c].get()));
            blk::int_to_text(kRedunText[c].addr()->c, kRedunAdd[c].get(), kRedunTexts, kOtherText);
        }
        // The module's I/O fault counts only while the module is used and the I/O has booted.
        kEnaFault[k].set(used && boot_done_not && kIoFault[k].get());
        kModuleFault[k].set(kEnaFault[k].get());
        for (size_t c = k * kChannelsPerKernel; c < (k + 1) * kChannelsPerKernel; ++c) {
            blk::int_compare(kManEq[c].addr(), kManGt[c].addr(), kManLt[c].addr(), kCalStatus[c].get(), kManualCal);
            kShutdown[c].set(kShutdownCmd[c].get() || kShutdownSaved[c].get());
        }
    }
}

}  // namespace app::KA_A6_ACT
