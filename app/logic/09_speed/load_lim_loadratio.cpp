// kW load limiter flags and scaling, and the acceleration-detection enable (160 ms group).
#include "appgen/sheets/LOAD_LIM.h"
#include "appgen/sheets/LOAD_REJECT.h"
#include "appgen/sheets/CNFG_OPERATE.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::LOAD_LIM {

// Reports the kW limiter as enabled at once and as active after a delay, then scales its limit.
// The limit is read once, so the band and the normalised value rest on the same number.
void loadratio_limiter() {
    namespace r = rd::R160;
    LIM_ACTIV::AND.set(blk::and_gate({r::LOAD_LIM::ENABL::AND.raw(), r::HP_DRIVER::S_LSS::SEL_6.raw()}));
    // DLY_TIME holds back the rise of ACTIVE and NEG_DTIME its fall.
    blk::delay_timer(LIM_ACTIV_DLY::blk, LIM_ACTIV::AND.raw(), LIM_ACTIV_DLY::DLY_TIME.get(),
                     LIM_ACTIV_DLY::NEG_DTIME.get(), blk::DT_R160);
    ACTIVE::B_NAME.set(LIM_ACTIV_DLY::DELAY.get());
    ENABLED::B_NAME.set(r::LOAD_LIM::ENABL::AND.get());
    const float kw_limit = r::LOAD_LIM::MW_SEL::A_SW.get();
    // A negative band below the limit.
    HYS_PCT::MULTIPLY.set(blk::multiply({-HYS_PCT::IN_3.get(), kw_limit}));
    // With IN_1 at 1 and MAX_LOAD at 10000 the factor is 0.0001, and a limit of 8000 becomes 0.8.
    INVRT_MAX::DIVIDE.set(blk::divide(INVRT_MAX::IN_1.get(), r::IFACE_IN_SPEED::MAX_LOAD::A_NAME.get()));
    NORM_KW_LIM::MULTIPLY.set(blk::multiply({kw_limit, INVRT_MAX::DIVIDE.get()}));
    LOAD_REJECT::ACCEL_ENAB::B_NAME.set(CNFG_OPERATE::USE_ACCEL_DETECT::B_NAME.get());
}

}  // namespace app::LOAD_LIM
