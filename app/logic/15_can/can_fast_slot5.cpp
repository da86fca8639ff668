// Flags of the slot-5 analog modules computed in this subsystem's 40 ms chunks.
#include "appgen/sheets/A1_A05_AIO.h"
#include "appgen/sheets/B1_A05_AIO.h"
#include "app/framework/appdata.h"

namespace app::A1_A05_AIO {

// Derives channel override, fault and health flags for the two slot-5 analog modules, one function
// for each. A channel is overridden when its whole module or that channel alone is disabled, and
// the A1 module's fault counts only while the module is configured as used.
void canfast_a5_flags() {
    namespace r = rd::R40;
    const bool off = r::A1_A05_AIO::DIS_KA::OR.get();
    CH0UT6_OVRD::OR.set(off || r::CNFG_AO::AO_06_DISABL::B_NAME.get());
    CH0UT7_OVRD::OR.set(off || r::CNFG_AO::AO_07_DISABL::B_NAME.get());
    CH0UT8_OVRD::OR.set(off || r::CNFG_AO::AO_08_DISABL::B_NAME.get());
    CH0UT9_OVRD::OR.set(off || r::CNFG_AO::AO_09_DISABL::B_NAME.get());
    const bool used = r::CHASSIS::USE_MOD05::B_NAME.get();
    DIS_CHANS::NOT.set(!used);
    ENA_FAULT::AND.set(used && A5MODFLT_AND::AND.get());
    F_A5_FAULT::B_NAME.set(ENA_FAULT::AND.get());
}

}  // namespace app::A1_A05_AIO

namespace app::B1_A05_AIO {

void canfast_b5_flags() {
    namespace r = rd::R40;
    // Health is the plain inverse of the module fault, with no used check.
    B5HEALTHY::NOT.set(!r::B1_A05_AIO::A5MODFLT_AND::AND.get());
    CH0UT11_OVRD::OR.set(r::B1_A05_AIO::DIS_KB::OR.get() || r::CNFG_AO::AO_11_DISABL::B_NAME.get());
}

}  // namespace app::B1_A05_AIO
