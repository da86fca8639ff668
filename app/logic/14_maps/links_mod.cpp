// Global flags of the Modbus map and the Modbus shutdown command (R160 chunk 157).
#include "appgen/sheets/MOD.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::MOD {

void links_shutdown_cmd() {
    C2_OR::OR.set(blk::or_gate({PORT1_USED::B_NAME.raw(), PORT2_USED::B_NAME.raw(), PORT3_USED::B_NAME.raw(),
                                rd::R160::MOD::PORT4_USED::B_NAME.raw()}));
    USE_MOD::B_NAME.set(C2_OR::OR.get());
    LOCAL_TRIP::B_NAME.set(LOCAL_TRIP::IN.get());
    MOD1_SD::B_NAME.set(MOD1_SD::IN.get());
    // Coil 1 arms (or alone commands) the shutdown; coil 2 confirms it within the 5-s pulse.
    MOD1_B_V_1::AND.set(blk::and_gate({MOD1_SD::B_NAME.raw(), rd::R160::MOD_BW::BW_CMD::SEL_1.raw(), C2_OR::OR.raw()}));
    M1_BW_2::AND.set(blk::and_gate({C2_OR::OR.raw(), rd::R160::MOD_BW::BW_CMD::SEL_2.raw()}));
    blk::one_shot(MOD1_OS::blk, MOD1_B_V_1::AND.raw(), 5.0f, 0, blk::DT_R160);
    MOD1_ESD::AND.set(blk::and_gate({MOD1_OS::ONE_SHOT.raw(), M1_BW_2::AND.raw()}));
    USE_2STEP_SD::B_NAME.set(USE_2STEP_SD::IN.get());
    USE_ESD1::B_NAME.set(USE_2STEP_SD::IN.get());
    MOD1_SW::B_SW.set(USE_2STEP_SD::B_NAME.get() ? MOD1_ESD::AND.get() : MOD1_B_V_1::AND.get());
    // The user lists of the map have no inputs: they read 0.
    for (const Real& r : kUserReals) r.set(0.0f);
    for (const Bool& b : kUserBools) b.set(false);
}

}  // namespace app::MOD
