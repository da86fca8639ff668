/*
 * Combines the slot 4 part faults and publishes module health from the gated result.
 */
#include "appgen/sheets/A1_A04_DIO.h"

namespace app::A1_A04_DIO {

void chassis_slot4() {
    bool fault = false;
    for (const BoolIn& p : kSlotParts) fault = fault || p.get();
    F_A4_FLT::OR.set(fault);
}

void chassis_slot4_health() {
    // Already gated by BOOTDONE, so a fault during the inhibit still reads healthy.
    const bool reported = rd::R20::A1_A04_BO1::A4MODFLT_AND::AND.get();
    A4HEALTHY::NOT.set(!reported);
    KA_MOD4_FAULT::B_NAME.set(reported);
}

}  // namespace app::A1_A04_DIO
