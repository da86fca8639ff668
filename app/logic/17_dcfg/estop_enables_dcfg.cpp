// Contact input 1 (the emergency stop) and the channel enables of contact inputs 2 to 24, in
// the contact configuration chunks of the slow pass.
#include <cstdint>
#include <span>

#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "appgen/sheets/CNFG_DI01.h"
#include "appgen/sheets/CNFG_DI02.h"
#include "appgen/sheets/CNFG_DI03.h"
#include "appgen/sheets/CNFG_DI04.h"
#include "appgen/sheets/CNFG_DI05.h"
#include "appgen/sheets/CNFG_DI06.h"
#include "appgen/sheets/CNFG_DI07.h"
#include "appgen/sheets/CNFG_DI08.h"
#include "appgen/sheets/CNFG_DI09.h"
#include "appgen/sheets/CNFG_DI10.h"
#include "appgen/sheets/CNFG_DI11.h"
#include "appgen/sheets/CNFG_DI12.h"
#include "appgen/sheets/CNFG_DI13.h"
#include "appgen/sheets/CNFG_DI14.h"
#include "appgen/sheets/CNFG_DI15.h"
#include "appgen/sheets/CNFG_DI16.h"
#include "appgen/sheets/CNFG_DI17.h"
#include "appgen/sheets/CNFG_DI19.h"
#include "appgen/sheets/CNFG_DI20.h"
#include "appgen/sheets/CNFG_DI21.h"
#include "appgen/sheets/CNFG_DI22.h"
#include "appgen/sheets/CNFG_DI23.h"
#include "appgen/sheets/CNFG_DI24.h"

namespace app::CNFG_DI01 {

namespace {
// Function 1 shows "Not Used"; every other number is the emergency stop.
constexpr const char* kFunctionTexts[1] = {"Not Used"};
}  // namespace

// The function is sampled only while the I/O lock holds the enable at exactly 1; the inversion
// in force follows the request under the same lock and holds otherwise.
void estop_config() {
    // Read once in raw form, because the same value enables the function's tunable and decides the
    // inversion below; both parts then act on one lock state.
    const int32_t lock = rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.raw();
    BI_FUNCT::I_NAME.set(BI_FUNCT::IN.get());
    // The requested number, the sample pulse and the range 0 .. 1 for the number. The request has
    // to be copied into I_NAME first, or the sample would carry the previous pass's number.
    const blk::TunableSample<int32_t> sample{BI_FUNCT::I_NAME.get(), rd::R160::CALMODE::CFG_SAMPL_OK::B_NAME.raw(), 0,
                                             1};
    // Runs before the text is made, so a newly sampled function shows in this same pass.
    blk::tunable_enabled(BI01_FUNCTION::blk, lock, blk::TUNE_INT_LO_DEFAULT, blk::TUNE_INT_HI_DEFAULT, 0,
                         AllRgExecutedwMMM, &sample);
    // The one-entry list starts at number 1, so 0 falls through to the default text "Emergency
    // Stop".
    blk::int_to_text(BI01_FUN_STRG::I_TO_STR.addr()->c, BI01_FUNCTION::SAMP_ITUNE.get(), kFunctionTexts,
                     "Emergency Stop");
    // Only the request, copied in every pass whatever the lock; the inversion in force is
    // INVERTED::LATCH.
    BI01_INVRT::B_NAME.set(BI01_INVRT::IN.get());
    BI01_TAG::S_NAME.set(BI01_TAG::IN.get());
    BI01_USAGE::S_NAME.set(BI01_USAGE::IN.get());
    // An exact test: a raw value of 2 is nonzero but does not count as locked.
    const bool locked = lock == 1;
    ENA_CNFG_NOT::NOT.set(!locked);
    INV_NOT::NOT.set(!BI01_INVRT::B_NAME.get());
    // Resets the latch only when the request is off and the lock is held. Without the lock term,
    // withdrawing the request would drop the inversion at once.
    ENBL_RST::AND.set(INV_NOT::NOT.get() && locked);
    const int32_t reset[1] = {ENA_CNFG_NOT::NOT.raw()};
    // The action is not stored: it passes the request on while locked, and the missing lock resets
    // it. Request 1 with lock 0 therefore gives no set.
    blk::action(INV_INH::blk, blk::Q_N, BI01_INVRT::B_NAME.raw(), reset, 0.0f, 0.0f);
    int32_t latch = INVERTED::LATCH.raw();
    // Set needs the request on and reset needs it off, so they never meet. Locked with request 1,
    // the latch goes to 1; locked with request 0, it goes to 0; unlocked, both inputs are 0 and it
    // holds.
    blk::set_latch(&latch, INV_INH::B_ACTION.raw(), ENBL_RST::AND.raw());
    INVERTED::LATCH.set(latch != 0);
    // Speed simulation forces this output on without touching the latch, so the configured
    // inversion returns when simulation ends.
    INVRT_OR_SIM::OR.set(INVERTED::LATCH.get() || rd::R160::SPEED_SIM::ENA__SIM::B_NAME.get());
}

}  // namespace app::CNFG_DI01

// Each enable follows its contact input's use flag, in the pass the function changes.
void app::CNFG_DI02::dcfg_enable_02() { ENABL_CH::B_NAME.set(rd::R160::_ub62::BI_USED::GT.get()); }
// The use flag's block number is the contact number plus 60, here 3 and _ub63. ENABL_CH is looked
// up in the namespace that qualifies the function's name, so that qualifier alone selects which
// sheet is written.
void app::CNFG_DI03::dcfg_enable_03() { ENABL_CH::B_NAME.set(rd::R160::_ub63::BI_USED::GT.get()); }
void app::CNFG_DI04::dcfg_enable_04() { ENABL_CH::B_NAME.set(rd::R160::_ub64::BI_USED::GT.get()); }
void app::CNFG_DI05::dcfg_enable_05() { ENABL_CH::B_NAME.set(rd::R160::_ub65::BI_USED::GT.get()); }
void app::CNFG_DI06::dcfg_enable_06() { ENABL_CH::B_NAME.set(rd::R160::_ub66::BI_USED::GT.get()); }
void app::CNFG_DI07::dcfg_enable_07() { ENABL_CH::B_NAME.set(rd::R160::_ub67::BI_USED::GT.get()); }
void app::CNFG_DI08::dcfg_enable_08() { ENABL_CH::B_NAME.set(rd::R160::_ub68::BI_USED::GT.get()); }
void app::CNFG_DI09::dcfg_enable_09() { ENABL_CH::B_NAME.set(rd::R160::_ub69::BI_USED::GT.get()); }
void app::CNFG_DI10::dcfg_enable_10() { ENABL_CH::B_NAME.set(rd::R160::_ub70::BI_USED::GT.get()); }
void app::CNFG_DI11::dcfg_enable_11() { ENABL_CH::B_NAME.set(rd::R160::_ub71::BI_USED::GT.get()); }
void app::CNFG_DI12::dcfg_enable_12() { ENABL_CH::B_NAME.set(rd::R160::_ub72::BI_USED::GT.get()); }
void app::CNFG_DI13::dcfg_enable_13() { ENABL_CH::B_NAME.set(rd::R160::_ub73::BI_USED::GT.get()); }
void app::CNFG_DI14::dcfg_enable_14() { ENABL_CH::B_NAME.set(rd::R160::_ub74::BI_USED::GT.get()); }
void app::CNFG_DI15::dcfg_enable_15() { ENABL_CH::B_NAME.set(rd::R160::_ub75::BI_USED::GT.get()); }
void app::CNFG_DI16::dcfg_enable_16() { ENABL_CH::B_NAME.set(rd::R160::_ub76::BI_USED::GT.get()); }
void app::CNFG_DI17::dcfg_enable_17() { ENABL_CH::B_NAME.set(rd::R160::_ub77::BI_USED::GT.get()); }
// The offset of 60 holds across the step from 17 to 19: this one reads _ub79, not _ub78.
void app::CNFG_DI19::dcfg_enable_19() { ENABL_CH::B_NAME.set(rd::R160::_ub79::BI_USED::GT.get()); }
void app::CNFG_DI20::dcfg_enable_20() { ENABL_CH::B_NAME.set(rd::R160::_ub80::BI_USED::GT.get()); }
void app::CNFG_DI21::dcfg_enable_21() { ENABL_CH::B_NAME.set(rd::R160::_ub81::BI_USED::GT.get()); }
void app::CNFG_DI22::dcfg_enable_22() { ENABL_CH::B_NAME.set(rd::R160::_ub82::BI_USED::GT.get()); }
void app::CNFG_DI23::dcfg_enable_23() { ENABL_CH::B_NAME.set(rd::R160::_ub83::BI_USED::GT.get()); }
// Plain copies with no lock or latch, unlike input 1 above.
void app::CNFG_DI24::dcfg_enable_24() { ENABL_CH::B_NAME.set(rd::R160::_ub84::BI_USED::GT.get()); }
