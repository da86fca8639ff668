// Acceleration peak holds and the acceleration setpoint's start reference (10 ms group). The
// held values feed back through unit delays, so a reset clears the hold from the next pass.
#include <array>

#include "appgen/sheets/ACCEL.h"
#include "appgen/sheets/ACCEL_SETPT.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::ACCEL {

namespace {
constexpr float kRateMax = 50000.0f;   // display range of the held rate
}

void loadratio_peaks() {
    // Read here: this sheet's folder is not the acceleration value's producer's.
    const float pv = rd::R10::ACCEL_CTRL::ACCEL_PV::A_NAME.get();
    const blk::SelectBusBlock& hold = ACCEL_HOLD::blk;
    const std::array<float, 2> in{LP_BRKR::ZMINUS1.get(), pv};
    blk::high_select_bus(hold, in, kRateMax, 0.0f);
    A_MAX::A_MAX.set(blk::max_of({pv, MEM::ZMINUS1.get()}));
    HOLD_RST::A_SW.set(blk::select2(rd::R10::ACCEL::RST_HOLD::OR.raw(), 0.0f, ACCEL_HOLD::HSS_BUS.get()));
    MAX_RATE::A_NAME.set(ACCEL_HOLD::HSS_BUS.get());
    PEAK::A_NAME.set(A_MAX::A_MAX.get());
    RESET::A_SW.set(blk::select2(rd::R10::X_RESET::BLINK_RST2::ONE_SHOT.raw(), 0.0f, A_MAX::A_MAX.get()));
    ACCEL_SETPT::START_REF::A_SW.set(blk::select2(rd::R10::ACCEL_CTRL::IN_CRIT_BAND::OR.raw(),
                                                  rd::R10::ACCEL_SETPT::MAX_OFF_RATE::A_MAX.get(),
                                                  rd::R10::IFACE_IN_ACCEL::RATE_MIN_SPD::A_NAME.get()));
}

}  // namespace app::ACCEL
