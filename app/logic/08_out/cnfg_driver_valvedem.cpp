// Driver and setpoint configuration of the R160 side (chunk 3): the slot-5 custom flag, the
// turbine type, the valve-driver option list, the setpoint list and the acceleration rates
// derived from it. The lists take their stored inputs only while the I/O lock (or the
// power-up window) is on; otherwise they keep their values, also against a direct write.
#include "appgen/sheets/A1_A05_AIO.h"
#include "appgen/sheets/ACCEL.h"
#include "appgen/sheets/ACCEL_CTRL.h"
#include "appgen/sheets/ACCEL_SETPT.h"
#include "appgen/sheets/CNFG_DRIVER.h"
#include "appgen/sheets/CNFG_SETPT.h"
#include "appgen/sheets/CNFG_START.h"
#include "appgen/sheets/IFACE_IN_ACCEL.h"
#include "appgen/sheets/IFACE_IN_RATIO.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/SLOTS_A5_A6.h"
#include "runtime/blocks/catalogue/common.h"

namespace app::CNFG_DRIVER {

namespace {

namespace R160 = app::rd::R160;
namespace SP = app::CNFG_SETPT;

// DivideBlock: a zero divisor gives 1.0e34.
float divide(float a, float b) { return b == 0.0f ? 1.0e34f : a / b; }

void store(app::Real out, float v) { blk::store_finite(out.addr(), v); }

}  // namespace

// Straight-line order matters here: the turbine type is decoded before the option list is loaded,
// because one option comes from it, and the setpoint list is loaded before the limits and rates
// read from it.
void valvedem_config() {
    namespace RO = app::IFACE_OUT_RATIO;
    namespace AC = app::IFACE_IN_ACCEL;
    namespace AS = app::ACCEL_SETPT;
    // Gates only the three list loads. Everything derived from the lists is recomputed in each
    // pass, from held values when this is false.
    const bool cfg = R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get();

    app::SLOTS_A5_A6::A5_CUSTOM::B_NAME.set(app::SLOTS_A5_A6::A5_CUSTOM::IN.get());
    app::A1_A05_AIO::NOT_CUSTOM::NOT.set(!app::SLOTS_A5_A6::A5_CUSTOM::B_NAME.get());

    namespace IR = app::IFACE_IN_RATIO;
    if (cfg) IR::CONFIG_I::LIST_1.set(IR::CONFIG_I::IN_1.get());
    const int32_t type = IR::CONFIG_I::LIST_1.get();
    IR::TURBINE_TYPE::I_NAME.set(type);

    RO::EXT_INT::EQ.set(type == RO::EXT_INT::IN_2.get());
    RO::EXT_INT::GT.set(type > RO::EXT_INT::IN_2.get());
    RO::EXT_INT::LT.set(type < RO::EXT_INT::IN_2.get());
    RO::EXTRACTION_ONLY::B_NAME.set(RO::EXT_INT::EQ.get());
    // There is no upper bound on the type: with IN_2 at 3, for example, types 4 and 9 both give GT
    // and so set ADMISS_EXTRACT below.
    RO::ADM_INT::EQ.set(type == RO::ADM_INT::IN_2.get());
    RO::ADM_INT::GT.set(type > RO::ADM_INT::IN_2.get());
    RO::ADM_INT::LT.set(type < RO::ADM_INT::IN_2.get());
    RO::ADMISSION_ONLY::B_NAME.set(RO::ADM_INT::EQ.get());
    RO::ADMISS_EXTRACT::B_NAME.set(RO::ADM_INT::GT.get());
    RO::NOT_SINGLE_VALVE::OR.set(RO::EXTRACTION_ONLY::B_NAME.get() || RO::ADMISSION_ONLY::B_NAME.get() ||
                                 RO::ADMISS_EXTRACT::B_NAME.get());
    RO::TWO_VALVES_USED::B_NAME.set(RO::NOT_SINGLE_VALVE::OR.get());

    // Entry 5 is not configurable: it takes the two-valve flag computed just above, and its stored
    // input kOptIn[5] is ignored.
    if (cfg)
        for (int k = 0; k < 18; ++k)
            kOptList[k].set(k == 5 ? RO::TWO_VALVES_USED::B_NAME.get() : kOptIn[k].get());
    // Evaluated outside the window too, so setting the custom flag clears this at once even though
    // the options are held.
    app::A1_A05_AIO::SLOT5AIO::AND.set(CONFIG_B::LIST_9.get() && app::A1_A05_AIO::NOT_CUSTOM::NOT.get());

    app::IFACE_IN_SPEED::RESET_HOLD::B_NAME.set(app::IFACE_IN_SPEED::RESET_HOLD::IN.get());
    app::ACCEL::RST_HOLD::OR.set(app::IFACE_IN_SPEED::RESET_HOLD::B_NAME.get() ||
                                 R160::RESET::PWR_UP_RST::ONE_SHOT.get() || app::ACCEL::RST_HOLD::IN_3.get());

    if (cfg)
        for (int k = 0; k < 12; ++k) kSetList[k].set(kSetIn[k].get());
    SP::OST_LIMIT::A_NAME.set(SP::CONFIG_A::LIST_1.get());
    AC::OST_LIMIT::A_NAME.set(SP::OST_LIMIT::A_NAME.get());
    // A LIST_1 of 0 yields 1.0e34 here instead of a division by zero.
    store(app::ACCEL_CTRL::INV_MX_SPD::DIVIDE,
          divide(app::ACCEL_CTRL::INV_MX_SPD::IN_1.get(), SP::CONFIG_A::LIST_1.get()));

    SP::CRIT_SPD_RATE::A_NAME.set(SP::CONFIG_A::LIST_6.get());
    AC::CRIT_SPD_RATE::A_NAME.set(SP::CRIT_SPD_RATE::A_NAME.get());
    // Reads the margin product back at the maximum below, so it must be stored first.
    store(AS::CRIT_RATE_MARGIN::MULTIPLY, SP::CONFIG_A::LIST_6.get() * AS::CRIT_RATE_MARGIN::IN_2.get());
    app::CNFG_START::RATE_MIN_SPD::A_NAME.set(app::CNFG_START::RATE_MIN_SPD::IN.get());
    AC::RATE_MIN_SPD::A_NAME.set(app::CNFG_START::RATE_MIN_SPD::A_NAME.get());
    const float m = AS::CRIT_RATE_MARGIN::MULTIPLY.get(), r = AC::RATE_MIN_SPD::A_NAME.get();
    // The larger of the two rates wins: LIST_6 = 50 with a margin factor of 1.1 gives 55, which
    // beats a minimum-speed rate of 40. If either is NaN the comparison fails and r is taken.
    AS::MAX_OFF_RATE::A_MAX.set(m > r ? m : r);

    // IN_3 is a percentage: 5 becomes 0.05, so a limit of 4000 gives a ramp rate of 200.
    const float pct = AS::RAMP_RATE::IN_3.get() * 0.01f;
    store(AS::RAMP_RATE::MULTIPLY, AC::OST_LIMIT::A_NAME.get() * pct);
}

}  // namespace app::CNFG_DRIVER
