// Breaker flags and breaker-open pulses (20 ms group).
//
// The R160 inputs (fault and tie latches, setpoint comparisons, the pulse time and the
// isochronous load-sharing step) are read through the up-copies of the frame's start, so they
// are one R160 pass old.
#include "appgen/sheets/BRKR_LOGIC.h"
#include "appgen/sheets/IFACE_IN_LOAD.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::BRKR_LOGIC {

namespace {
}

// End of chunk 12: contact functions to breaker flags (1 = breaker closed).
void breakers_flags() {
    const int32_t gen = rd::R20::BI_MUX::GEN_BRKR_CONT::B_NAME.get();
    const int32_t tie = rd::R20::BI_MUX::UTL_BRKR_CONT::B_NAME.get();
    GEN_BRKR::B_NAME.set(gen);
    IFACE_IN_LOAD::GEN_BRKR::B_NAME.set(gen);
    UTIL_TIE::B_NAME.set(tie);
    IFACE_IN_LOAD::UTIL_TIE::B_NAME.set(tie);
    BOTH_BRKRS::AND.set(blk::and_gate({gen, tie}));
    GEN_OPEN::NOT.set(blk::not_gate(gen));
    TIE_OPEN::NOT.set(blk::not_gate(tie));
    BOTH_OPEN::AND.set(blk::and_gate({GEN_OPEN::NOT.get(), TIE_OPEN::NOT.get()}));
    GEN_OP_PLS::AND.set(blk::and_gate({GEN_OPEN::NOT.get(), rd::R20::BRKR_LOGIC::GEN_BRKFLT::LATCH.get(),
                                       rd::R20::BRKR_LOGIC::SP_BLWSYNC::A_COMPARE.get(),
                                       GEN_OP_PLS::IN_4.get()}));
}

// Start of chunk 13: the open pulses and the isochronous-to-droop request.
void breakers_pulses() {
    blk::one_shot(GEN_OP_OS::blk, GEN_OP_PLS::AND.get(), rd::R20::BRKR_LOGIC::GEN_OP_OS_T::A_NAME.get(), 0,
                  ::blk::DT_R20);
    ISO_TO_DROOP::AND.set(blk::and_gate({UTIL_TIE::B_NAME.get(), rd::R20::BRKR_LOGIC::ISO_LDSH_STEP::DELAY.get()}));
    TIE_OP_PLS::AND.set(blk::and_gate({rd::R20::BRKR_LOGIC::TIE_LTCH::LATCH.get(), TIE_OPEN::NOT.get(),
                                       rd::R20::BRKR_LOGIC::SPD_FREQ::A_COMPARE.get()}));
    blk::one_shot(UTIL_OP_OS::blk, TIE_OP_PLS::AND.get(), UTIL_OP_OS::DLY_TIME.get(), 0, ::blk::DT_R20);
}

}  // namespace app::BRKR_LOGIC
