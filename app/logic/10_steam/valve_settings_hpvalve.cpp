// LP valve demand settings (160 ms group): the LP maximum lift, acting direction, the second
// LP actuator's gain and offset and its linearisation points.
#include "appgen/sheets/LP2_DRIVER.h"
#include "appgen/sheets/LPACT2ADJUST.h"
#include "appgen/sheets/LP_DRIVER.h"
#include "runtime/blocks/catalogue/logic.h"

namespace {
// Picks like a changeover contact: no when ctrl is true, nc when it is false. Both arguments are
// evaluated either way.
float pick(bool ctrl, float no, float nc) { return ctrl ? no : nc; }
}  // namespace

namespace app::LP_DRIVER {
void hpvalve_lp_settings() {
    namespace r = ::app::LP_DRIVER::rd::R160;
    // Caps the lift setting at 100 only from above: 120 becomes 100, 80 stays 80, and a negative
    // setting passes through.
    MAX_VLV::A_MIN.set(blk::min_of({r::IFACE_IN_RATIO::LP_MAX_LIFT::A_NAME.get(), 100.0f}));
    OR_USED::OR.set(r::IFACE_IN_VLV::LP_USED::B_NAME.get());
    // Set before the two picks below, which read it back: true gives gain 1 with set point 100,
    // false gives gain -1 with set point 0.
    REV_ACTING::B_NAME.set(r::IFACE_IN_VLV::INVERT_LP_DMD::B_NAME.get());
    REV_GAIN::A_SW.set(pick(REV_ACTING::B_NAME.get(), 1.0f, -1.0f));
    REV_SP::A_SW.set(pick(REV_ACTING::B_NAME.get(), 100.0f, 0.0f));
}
}  // namespace app::LP_DRIVER

namespace app::LP2_DRIVER {
void hpvalve_lp2_settings() {
    namespace r = ::app::LP2_DRIVER::rd::R160;
    NO_LP2::NOT.set(!r::IFACE_IN_VLV::LP2_USED::B_NAME.get());
    // Without a second LP actuator the offset is forced to 0, so the chain below settles at gain 1
    // and V2B_OFFSET 0 whatever LP2_OFFSET holds.
    SET_OFFSET::A_SW.set(pick(NO_LP2::NOT.get(), 0.0f, r::CNFG_DRIVER::LP2_OFFSET::A_NAME.get()));
    // Each step down to V2B_OFFSET reads the result just written, so the order matters. An offset
    // of 25 gives 125, gain 1.25, then 100 / 1.25 = 80 and V2B_OFFSET 20.
    OFFSET::ADD.set(SET_OFFSET::A_SW.get() + 100.0f);
    GAIN::DIVIDE.set(blk::divide(OFFSET::ADD.get(), 100.0f));
    OFF_CALC::DIVIDE.set(blk::divide(100.0f, GAIN::DIVIDE.get()));
    V2B_OFFSET::SUBTRACT.set(100.0f - OFF_CALC::DIVIDE.get());
    // Takes the same invert flag as LP_DRIVER, so both LP actuators keep the same acting
    // direction.
    REV_ACTING::B_NAME.set(r::IFACE_IN_VLV::INVERT_LP_DMD::B_NAME.get());
    REV_GAIN::A_SW.set(pick(REV_ACTING::B_NAME.get(), 1.0f, -1.0f));
    REV_SP::A_SW.set(pick(REV_ACTING::B_NAME.get(), 100.0f, 0.0f));
}
}  // namespace app::LP2_DRIVER

namespace app::LPACT2ADJUST {
void hpvalve_lp2_points() {
    // Points are paired by index and the bound comes from kPointIn, so kPointOut needs at least as
    // many entries.
    for (size_t k = 0; k < kPointIn.size(); ++k) kPointOut[k].set(kPointIn[k].get());
    S23::A_NAME.set(::app::LPACT2ADJUST::rd::R160::LP2_DRIVER::FORWRD_REV::PROP.get());
}
}  // namespace app::LPACT2ADJUST

#include "appgen/sheets/IFACE_OUT_VLV.h"

namespace app::LP_DRIVER {
// The LP path's state for the tools and the other subsystems (10 ms, end of the pass).
void hpvalve_lp_tags() {
    namespace r = ::app::LP_DRIVER::rd::R10;
    namespace out = ::app::IFACE_OUT_VLV;
    // ADM_EA_TURB selects which of the two stored flags counts; the result is kept on this sheet
    // and then read back for the output tag.
    FULL_DCPL_P_CNTL::B_SW.set(r::IFACE_IN_VLV::ADM_EA_TURB::B_NAME.get() ? ADM_RL_CNTL_Z::ZMINUS1_B.get()
                                                                          : EXT_RL_CNTL_Z::ZMINUS1_B.get());
    out::FULL_DCPL_P_CNTRL::B_NAME.set(FULL_DCPL_P_CNTL::B_SW.get());
    out::LP_LIM_CNTRL::B_NAME.set(r::LP_DRIVER::LP_LIM_CTRL::B_NAME.get());
    out::LP_LIM_SD::B_NAME.set(LP_SD::SEL_2.get());
    out::LP_LINEAR_ALM::B_NAME.set(LINEARIZE::LIMIT_ALM.get());
    out::LP_LSS_DMD::A_NAME.set(LP_DMD::A_SW.get());
    out::LP_SD_DMD::A_NAME.set(SD_RATE::RATE_LIMIT.get());
    out::MAX_LP::B_NAME.set(LP_SD::HI_LIM_I.get());
}
}  // namespace app::LP_DRIVER
