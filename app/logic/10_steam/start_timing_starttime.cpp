// Start timing shown to the operator: the idle delays in seconds, the low-idle delay by time
// since shutdown or by temperature, the remaining idle and hot-reset times as time values, and
// which idle timer the display shows.
#include "appgen/sheets/AUTO_START.h"
#include "appgen/sheets/CNTRL_STOP.h"
#include "appgen/sheets/IFACE_IN_START.h"
#include "appgen/sheets/IFACE_OUT_START.h"
#include "appgen/sheets/IFACE_TAJ.h"
#include "appgen/sheets/RATE_TIME.h"
#include "appgen/sheets/SHUTDOWNS.h"
#include "appgen/sheets/TIMER.h"
#include "appgen/sheets/TURB_TEMP.h"
#include "appgen/sheets/TURB_TIME.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::RATE_TIME {

namespace {
void starttime_store(Real out, float v) { blk::store_finite(out.addr(), v); }
}  // namespace

// Chunk 147, after the idle-2 and idle-3 delays of chunk 146. The delay arithmetic runs only
// while the timing is enabled; otherwise the minute and second values hold.
void starttime_delays() {
    namespace r = rd::R160;
    namespace os = ::app::IFACE_OUT_START;
    namespace tp = ::app::TURB_TEMP;
    const bool enabled = ::app::TIMER::ENABLED::NAND.is1();
    if (enabled) starttime_store(HI_DLY_SEC::MULTIPLY, DLY_HI_A_SW::A_SW.get() * HI_DLY_SEC::IN_2.get());
    os::HI_DLY_SEC::A_NAME.set(HI_DLY_SEC::MULTIPLY.get());
    os::HOT_LESS_1_DAY::I_SUBTRACT.set(blk::int_subtract(os::A_TO_INT::OUT_2.get(), 1));
    os::HOT_DAYS_REM::I_NAME.set(os::HOT_LESS_1_DAY::I_SUBTRACT.get());
    os::HOT_START_SEL::B_NAME.set(r::TURB_TIME::SEL_HOT::LATCH_R.get());
    os::IDLE_TIME_TMR::A_TO_T.set(blk::real_to_time(r::IFACE_OUT_START::IDLE_TIME_REM::A_NAME.get()));

    LODLY_COLD::A_NAME.set(r::IFACE_IN_START::IDLE1_DLY_COLD::A_NAME.get());
    LO_DLY_HOT::A_NAME.set(r::IFACE_IN_START::IDLE1_DLY_HOT::A_NAME.get());
    if (enabled) {
        starttime_store(MLT_L_DLY1::MULTIPLY, LODLY_COLD::A_NAME.get() * r::TURB_TIME::COLD_TIMER::A_MAX.get());
        starttime_store(MLT_L_DLY2::MULTIPLY, LO_DLY_HOT::A_NAME.get() * ::app::TURB_TIME::HOT_TIMER::SUBTRACT.get());
        starttime_store(DLY_LOW::ADD, MLT_L_DLY1::MULTIPLY.get() + MLT_L_DLY2::MULTIPLY.get());
    }
    // A temperature selection outside cold (1), warm (2) and hot (3) keeps the last delay.
    blk::mux(tp::IDLE1_DLY::A_MUX_N_1.addr(), tp::SEL_HOT::I_SW.get(),
             {r::IFACE_IN_START::IDLE1_DLY_COLD::A_NAME.get(), r::IFACE_IN_START::IDLE1_DLY_WARM::A_NAME.get(),
              r::IFACE_IN_START::IDLE1_DLY_HOT::A_NAME.get()});
    tp::DLY_IDLE1::A_NAME.set(tp::IDLE1_DLY::A_MUX_N_1.get());
    DLY_LOW_A_SW::A_SW.set(blk::select2(r::IFACE_IN_START::USE_TURB_TEMP::B_NAME.raw(), tp::DLY_IDLE1::A_NAME.get(),
                                        DLY_LOW::ADD.get()));
    if (enabled) starttime_store(LO_DLY_SEC::MULTIPLY, DLY_LOW_A_SW::A_SW.get() * LO_DLY_SEC::IN_2.get());
    os::LO_DLY_SEC::A_NAME.set(LO_DLY_SEC::MULTIPLY.get());
}

// Chunk 147, after the probe-override time: the hot-reset time left (minutes, seconds and as a
// time value) and the servo stroke rate setting.
void starttime_reset_time() {
    namespace r = rd::R160;
    namespace os = ::app::IFACE_OUT_START;
    namespace tt = ::app::TURB_TIME;
    starttime_store(tt::HOT_RST_REM::MULTIPLY, r::TURB_TIME::WARMSDTMR::RAMP.get() * tt::HOT_RST_REM::IN_2.get() *
                                              r::TURB_TIME::HOT_RST_TIMER::A_NAME.get());
    os::RESET_TIME_REMAINING::A_NAME.set(tt::HOT_RST_REM::MULTIPLY.get());
    starttime_store(os::RST_TO_SEC::MULTIPLY, os::RESET_TIME_REMAINING::A_NAME.get() * os::RST_TO_SEC::IN_2.get());
    os::RST_TMR::A_TO_T.set(blk::real_to_time(os::RST_TO_SEC::MULTIPLY.get()));
    os::RST_TMR_DISP::T_NAME.set(os::RST_TMR::A_TO_T.get());
    ::app::IFACE_TAJ::CAN_STROKE_RATE::A_NAME.set(::app::IFACE_TAJ::CAN_STROKE_RATE::IN.get());
}

// Chunk 36 (80 ms): an idle timer is shown from the pulse of the step that starts it until the
// step that ends it or any step where no idle timer runs.
void starttime_idle_displays() {
    namespace r = rd::R80;
    namespace os = ::app::IFACE_OUT_START;
    blk::one_shot(A02_STEP_ONE_SHOT::blk, r::RATE_TIME::A02_STEP_OR::OR.raw(), 0.16f, 0,
                  blk::DT_R80);
    blk::one_shot(A04_STEP_ONE_SHOT::blk, r::RATE_TIME::A04_STEP_OR::OR.raw(), 0.16f, 0,
                  blk::DT_R80);
    blk::one_shot(A06_STEP_ONE_SHOT::blk, r::RATE_TIME::A06_STEP_OR::OR.raw(), 0.16f, 0,
                  blk::DT_R80);
    HIDE_ANY_TIMER::OR.set(blk::or_gate({r::SPDC::MV_REF::OR.raw(), r::SPDC::A07_STEP::SFC_STEP.raw(),
                                         r::SPDC::A08_STEP::SFC_STEP.raw(), r::SPDC::Z00_STEP::SFC_STEP.raw(),
                                         r::SPDC::Z01_STEP::SFC_STEP.raw(), r::SPDC::A00ASTEP::SFC_STEP.raw()}) != 0);
    HIDE_IDLE1_TIMER::OR.set(blk::or_gate({r::SPDC::A03_STEP::SFC_STEP.raw(), HIDE_ANY_TIMER::OR.raw()}) != 0);
    blk::reset_latch(DISPLAY_IDLE1_TIMER::LATCH_R.addr(), A02_STEP_ONE_SHOT::ONE_SHOT.raw(),
                     HIDE_IDLE1_TIMER::OR.raw());
    os::DISPLAY_IDLE1_TMR::B_NAME.set(DISPLAY_IDLE1_TIMER::LATCH_R.get());
    HIDE_IDLE2_TIMER::OR.set(blk::or_gate({r::SPDC::A05_STEP::SFC_STEP.raw(), HIDE_ANY_TIMER::OR.raw()}) != 0);
    blk::reset_latch(DISPLAY_IDLE2_TIMER::LATCH_R.addr(), A04_STEP_ONE_SHOT::ONE_SHOT.raw(),
                     HIDE_IDLE2_TIMER::OR.raw());
    os::DISPLAY_IDLE2_TMR::B_NAME.set(DISPLAY_IDLE2_TIMER::LATCH_R.get());
    blk::reset_latch(DISPLAY_IDLE3_TIMER::LATCH_R.addr(), A06_STEP_ONE_SHOT::ONE_SHOT.raw(), HIDE_ANY_TIMER::OR.raw());
    os::DISPLAY_IDLE3_TMR::B_NAME.set(DISPLAY_IDLE3_TIMER::LATCH_R.get());

    os::IDLE_TIME_REM::A_NAME.set(::app::AUTO_START::MUX_T_LEFT::A_MUX_HSS.get());
    os::NOT_INHIB::NOT.set(blk::not_gate(os::STRT_INH::B_NAME.raw()) != 0);
    os::READY_TO_START::AND.set(blk::and_gate({os::NOT_INHIB::NOT.raw(), r::START::NO_START::NOT.raw()}) != 0);
    os::CSD_SEQ_ENABLED::B_NAME.set(r::CNTRL_STOP::CSD_SEQ::AND.get());
}

}  // namespace app::RATE_TIME

namespace app::IFACE_IN_START {

void starttime_shutdown_tags() {
    ANY_SD::B_NAME.set(::app::SHUTDOWNS::SUM_TRIP::B_NAME.get());
    NOT_SD::B_NAME.set(::app::SHUTDOWNS::NO_HARD_SD::NOT.get());
    SEL_HOT_CONT::B_NAME.set(rd::R10::BI_MUX::SEL_HOT_CONT::B_NAME.get());
}

void starttime_start_perms() {
    STARTPERMS_MET::AND.set(
        blk::and_gate({START_PERM1::B_NAME.raw(), START_PERM2::B_NAME.raw(), START_PERM3::B_NAME.raw()}) != 0);
}

}  // namespace app::IFACE_IN_START

namespace app::IFACE_OUT_START {

void starttime_controlled_stop() { CSD_ENABLED::B_NAME.set(::app::CNTRL_STOP::NSD_ENABLED::AND.get()); }

}  // namespace app::IFACE_OUT_START
