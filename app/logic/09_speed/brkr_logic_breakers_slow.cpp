// Breaker memories, pulse time and setpoint comparisons for the 20 ms breaker logic (160 ms
// group). The breaker flags are the R20 values of this frame's start; the speed setpoint is
// the R40 value of this frame's start.
#include "appgen/sheets/BRKR_LOGIC.h"
#include "appgen/sheets/DROOP.h"
#include "appgen/sheets/SPD_SETPT.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::BRKR_LOGIC {

void breakers_memories() {
    // Set wins: closed breaker sets the memory, an open breaker clears it.
    blk::set_latch(GEN_BRKFLT::LATCH.addr(), rd::R160::BRKR_LOGIC::GEN_BRKR::B_NAME.get(),
                   rd::R160::BRKR_LOGIC::GEN_OPEN::NOT.get());
    GEN_OP_OS_T::A_NAME.set(GEN_OP_OS_T::IN.get());
    blk::delay_timer(ISO_LDSH_STEP::blk, rd::R160::LOAD::A03_STEP::SFC_STEP.get(), ISO_LDSH_STEP::DLY_TIME.get(),
                     ISO_LDSH_STEP::NEG_DTIME.get(), blk::DT_R160);
    blk::real_compare(SPD_FREQ::A_COMPARE.addr(), SPD_FREQ::A_EQUAL.addr(), rd::R160::SPD_CTRL::SPD_SETPT::A_NAME.get(),
                      DROOP::RATED::A_NAME.get(), SPD_FREQ::HYSTER.get());
}

// After the below-sync setpoint of this pass.
void breakers_below_sync_compare() {
    blk::real_compare(SP_BLWSYNC::A_COMPARE.addr(), SP_BLWSYNC::A_EQUAL.addr(),
                      rd::R160::SPD_CTRL::SPD_SETPT::A_NAME.get(), SPD_SETPT::BELOW_SYNC::SAMP_TUNE.get(),
                      SP_BLWSYNC::HYSTER.get());
}

void breakers_tie_latch() {
    blk::set_latch(TIE_LTCH::LATCH.addr(), rd::R160::BRKR_LOGIC::UTIL_TIE::B_NAME.get(),
                   rd::R160::BRKR_LOGIC::TIE_OPEN::NOT.get());
}

}  // namespace app::BRKR_LOGIC
