// Load rejection (10 ms group). R160 inputs are the snapshot of the last R160 pass.
#include "appgen/sheets/ACCEL_CTRL.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/LOAD_REJECT.h"
#include "appgen/sheets/SHUTDOWNS.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::LOAD_REJECT {

// Detects a loss of load in two ways and latches FORCE: lasting acceleration above the speed limit
// with the breaker closed, or a breaker opening on a loaded unit. Most flags are read back within
// the same pass, so each must be formed before the gate that uses it.
void loadratio_reject() {
    constexpr float kDt = blk::DT_R10;
    namespace r = rd::R10;
    blk::real_compare(ACCELING::A_COMPARE.addr(), ACCELING::A_EQUAL.addr(), ACCEL_CTRL::ACCEL_PV::A_NAME.get(),
                      ACCELING::IN_2.get(), 0.0f);
    // Acceleration has to last DLY_TIME to count, and with no off-delay a single pass without it
    // clears the flag.
    blk::delay_timer(ACCEL_DUR::blk, ACCELING::A_COMPARE.raw(), ACCEL_DUR::DLY_TIME.get(), 0.0f, kDt);
    // A rated speed of 3000 with IN_2 at 1.01 would give a limit of 3030.
    ONEPCT_HI::MULTIPLY.set(blk::multiply({r::SPDC::RATED_SPD::A_SW.get(), ONEPCT_HI::IN_2.get()}));
    blk::real_compare(OVER_FREQ::A_COMPARE.addr(), OVER_FREQ::A_EQUAL.addr(), r::IFACE_IN_SPEED::SPEED::A_NAME.get(),
                      ONEPCT_HI::MULTIPLY.get(), 0.0f);

    const int32_t gen_set = r::IFACE_IN_SPEED::GEN_SET::B_NAME.raw();
    const int32_t gen_brkr = IFACE_IN_SPEED::GEN_BRKR::B_NAME.raw();
    ACCEL_TRIG::AND.set(blk::and_gate({gen_set, gen_brkr, r::LOAD_REJECT::ACCEL_ENAB::B_NAME.raw(),
                                       ACCEL_DUR::DELAY.raw(), OVER_FREQ::A_COMPARE.raw(), ACCEL_TRIG::IN_6.raw()}));

    const int32_t tie_os = r::IFACE_OUT_LOAD::TIE_OP_OS::B_NAME.raw();
    TIE_OP_LOAD_REJ::AND.set(blk::and_gate({tie_os, r::LOAD_REJECT::REMAINING_LOAD::A_COMPARE.raw()}));
    // With KW_DROOP_RDY set, a tie opening counts only if the REMAINING_LOAD comparison also
    // holds. Otherwise the opening alone is enough.
    KW_USED::B_SW.set(r::IFACE_OUT_SPEED::KW_DROOP_RDY::B_NAME.get() ? TIE_OP_LOAD_REJ::AND.get() : tie_os != 0);
    USE_TIE_OP::B_SW.set(r::CNFG_OPERATE::TIE_OPEN_ACCEL::B_NAME.get() ? KW_USED::B_SW.get() : false);
    B_OPEN::OR.set(blk::or_gate({r::IFACE_OUT_LOAD::GEN_OP_OS::B_NAME.raw(), USE_TIE_OP::B_SW.raw()}));

    // Loaded: 5 s of closed breaker at speed; it stays for the breaker-open pulse time after.
    BRKR_PERM::AND.set(blk::and_gate({gen_brkr, r::LOAD_REJECT::CP_SPEED::A_COMPARE.raw()}));
    // BRKR_PERM drops as soon as the breaker opens. Without the off-delay LOADED could be gone
    // before the opening pulse meets it in BRKR_TRIG.
    blk::delay_timer(LOADED::blk, BRKR_PERM::AND.raw(), LOADED::DLY_TIME.get(),
                     r::BRKR_LOGIC::GEN_OP_OS_T::A_NAME.get(), kDt);
    BRKR_TRIG::AND.set(blk::and_gate({gen_set, B_OPEN::OR.raw(), LOADED::DELAY.raw()}));
    TRIG_FORCE::OR.set(blk::or_gate({ACCEL_TRIG::AND.raw(), BRKR_TRIG::AND.raw()}));

    const int32_t any_sd = SHUTDOWNS::ANY_SD::B_NAME.raw();
    IFACE_IN_SPEED::ANY_SD::B_NAME.set(any_sd != 0);
    NOT_OVRFREQ::NOT.set(blk::not_gate(OVER_FREQ::A_COMPARE.raw()));
    RST_FORCE::OR.set(blk::or_gate({r::IFACE_IN_SPEED::DIS_LD_REJCT::B_NAME.raw(), any_sd, NOT_OVRFREQ::NOT.raw(),
                                    RST_FORCE::IN_4.raw()}));
    // Reset wins, and NOT_OVRFREQ is one of the resets, so a breaker trigger sets FORCE only while
    // OVER_FREQ is 1.
    blk::reset_latch(FORCE::LATCH_R.addr(), TRIG_FORCE::OR.raw(), RST_FORCE::OR.raw());
}

}  // namespace app::LOAD_REJECT
