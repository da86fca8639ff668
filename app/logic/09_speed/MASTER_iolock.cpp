#include "appgen/sheets/MASTER.h"
#include "runtime/blocks/catalogue/logic.h"

#include "runtime/blocks/catalogue/sfc.h"

namespace app::MASTER {

// Save requests last at least seven passes (1.12 s), longer than the 400 ms in which the
// runtime looks at the flag, so none is missed.
void iolock_save_and_lock() {
    constexpr float dt = kGroupDt[5];
    AUTORUN_SW::B_SW.set(rd::R160::COND_MON::TURB_RUN::AND.get() ? true : AUTORUN_SW::NC.get());

    // One pulse at the first pass of minute 0 of each hour; a NaN minute holds A_COMPARE and
    // gives no pulse.
    const float minute = rd::R160::CHASSIS::HMS::MIN.get();
    blk::real_compare(SAV_0::A_COMPARE.addr(), SAV_0::A_EQUAL.addr(), minute, 0.0f, 0.0f);
    EACH_HOUR::AND.set(SAV_0::A_EQUAL.get() && EACH_HOUR::IN_2.get());
    blk::one_shot(AUTOSAVTUN::blk, EACH_HOUR::AND.raw(), 1.0f, 0, dt);

    // The operator's save command, qualifier N: follows the command while it is held.
    const blk::ActionBlock& save = IH_SAVE_PB::blk;
    const int32_t cmd = rd::R160::MASTER::COMMANDS::OUT_1.get() || IH_SAVE_PB::IN_2.get() ? 1 : 0;
    const int32_t rst[] = {IH_SAVE_PB::RST_1.raw()};
    blk::action(save, blk::Q_N, cmd, rst, 0.0f, dt);

    SAVETUNES::OR.set(AUTOSAVTUN::ONE_SHOT.get() || IH_SAVE_PB::B_ACTION.get() ||
                      rd::R160::MASTER::OS_ON_EXIT::ONE_SHOT.get());
    EE_UPDATE::B_NAME.set(SAVETUNES::OR.get());

    blk::delay_timer(FULL_CNFG::blk, rd::R160::MASTER::LOCK_IO::LATCH.raw(), FULL_CNFG::DLY_TIME.get(),
                     FULL_CNFG::NEG_DTIME.get(), dt);
    IOLOCK_CMD::B_NAME.set(FULL_CNFG::DELAY.get());
}

}  // namespace app::MASTER
