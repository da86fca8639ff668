// Calibration-mode requests (160 ms group): enter requests from the operator command, a test
// entry, a spare and Modbus 38; the permissive needs the unit off and the speed at or below
// the lower of the probe's failed-speed level and the configured maximum. The Modbus pulses
// stay blocked while their stored resets are set.
#include "appgen/sheets/CALMODE.h"
#include "appgen/sheets/MASTER.h"
#include "appgen/sheets/ZZ_TEST.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::CALMODE {

void breakers_calibration() {
    constexpr float kDt = blk::DT_R160;
    ENTER_CAL_PLS::B_NAME.set(MASTER::COMMANDS::OUT_4.get());
    ZZ_TEST::CAL_ON::B_NAME.set(ZZ_TEST::CAL_ON::IN.get());
    blk::one_shot(OS_MODB_ON::blk, rd::R160::MOD_BW::BW_CMD::SEL_38.get(), 1.0f,
                  OS_MODB_ON::RST.get(), kDt);
    CAL_ENABLE::OR.set(blk::or_gate({CAL_ENABLE::IN_1.get(), ENTER_CAL_PLS::B_NAME.get(), ZZ_TEST::CAL_ON::B_NAME.get(),
                                     OS_MODB_ON::ONE_SHOT.get()}));
    MIN_SPEED::A_MIN.set(blk::min_of({rd::R160::CNFG_SPEED::SPD1_LOW_SP::A_NAME.get(), MIN_SPEED::IN_2.get()}));
    // 1 at or below the minimum, 0 above it by more than 5 rpm, held between.
    blk::real_compare(LO_CHECK::A_COMPARE.addr(), LO_CHECK::A_EQUAL.addr(), MIN_SPEED::A_MIN.get(),
                      rd::R160::MPU::TURB_SPD::A_NAME.get(), LO_CHECK::HYSTER.get());
    CAL_PERM::AND.set(blk::and_gate({rd::R160::CALMODE::UNIT_OFF::OR.get(), LO_CHECK::A_COMPARE.get()}));
    ENABL::AND.set(blk::and_gate({CAL_PERM::AND.get(), CAL_ENABLE::OR.get()}));
    EXIT_CAL_PLS::B_NAME.set(MASTER::COMMANDS::OUT_5.get());
    ZZ_TEST::CAL_OFF::B_NAME.set(ZZ_TEST::CAL_OFF::IN.get());
    blk::one_shot(OS_MODB_OFF::blk, rd::R160::MOD_BW::BW_CMD::SEL_39.get(), 1.0f,
                  OS_MODB_OFF::RST.get(), kDt);
    NOT_LOWSPD::NOT.set(blk::not_gate(LO_CHECK::A_COMPARE.get()));
}

}  // namespace app::CALMODE
