// Below-synchronous speed setpoint (160 ms group). Outside I/O lock it is kept between the
// minimum governor speed and the rated speed in use; under I/O lock any entry stands.
#include "appgen/sheets/CNFG_SETPT.h"
#include "appgen/sheets/DROOP.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/SPD_SETPT.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::SPD_SETPT {

namespace {
// The range a re-sampled setpoint is clamped to (the tunable's table range).
constexpr float kSampleMin = 1.0f;
constexpr float kSampleMax = 20000.0f;
}  // namespace

void breakers_below_sync() {
    RTD_SUB::SUBTRACT.set(blk::subtract(DROOP::RATED_USED::MULTIPLY.get(), RTD_SUB::IN_2.get()));
    CNFG_SETPT::MIN_GOV::A_NAME.set(rd::R160::CNFG_SETPT::CONFIG_A::LIST_5.get());
    const int32_t io_lock = rd::R160::MASTER::IO_LOCK::B_NAME.get();   // R10 value at this frame's start
    MIN_GOV_HOLD::A_SW.set(blk::select2<float>(io_lock, 0.0f, CNFG_SETPT::MIN_GOV::A_NAME.get()));
    RATED_HOLD::A_SW.set(blk::select2<float>(io_lock, 1.0e38f, DROOP::RATED::A_NAME.get()));
    IFACE_IN_SPEED::HOLD_CHANGES_BRKR::B_NAME.set(IFACE_IN_SPEED::HOLD_CHANGES_BRKR::IN.get());
    HOLD_CHG::B_NAME.set(IFACE_IN_SPEED::HOLD_CHANGES_BRKR::B_NAME.get());
    H_BL_SYNC::B_SW.set(HOLD_CHG::B_NAME.get() ? false : rd::R160::RESET::PWR_UP_RST::ONE_SHOT.get());

    const blk::TunableRealBlock& b = BELOW_SYNC::blk;
    const blk::TunableSample<float> sample{RTD_SUB::SUBTRACT.get(), H_BL_SYNC::B_SW.get(), kSampleMin, kSampleMax};
    blk::tunable(b, MIN_GOV_HOLD::A_SW.get(), RATED_HOLD::A_SW.get(), 0, AllRgExecutedwMMM, &sample,
                 /*wired_limits=*/true);
}

}  // namespace app::SPD_SETPT
