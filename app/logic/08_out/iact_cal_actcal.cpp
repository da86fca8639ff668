// Calibration charts of the two integrating actuators (160 ms group, after the actuator
// configuration). Both sheets hold the same blocks, so the chart body is written once
// (iact_cal_chart.inc) and compiled into each sheet's namespace; what differs per actuator is
// passed in: the module status inputs of its channel, its configured null current, and whether
// channel B's stroke steps wait for a mark.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "appgen/sheets/IACT1_CAL.h"
#include "appgen/sheets/IACT2_CAL.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::actcal {

// An operator command of the chart is active for 1.0 s of passes (seven at 0.16 s).
constexpr float kCmdHoldS = 1.0f;

constexpr const char* kStepTexts[7] = {
    "Calibration Disabled",
    "Kernel A - Stroke To Minimum Position",
    "Kernel A - Stroke To Maximum Position",
    "Kernel A - Manual Stroke",
    "Kernel B - Stroke To Minimum Position",
    "Kernel B - Stroke To Maximum Position",
    "Kernel B - Manual Stroke",
};

// What one actuator's chart reads this pass.
struct ChartIn {
    bool calmode;          // the controller is in calibration mode
    bool notcalmode;
    float cfg_null_ma;     // configured null current
    bool status3_a;        // module A / B reports calibration status 3 (20 ms value)
    bool status3_b;
    bool at_target;        // the manual-stroke ramp stands at its target (20 ms value)
    bool b_marks_needed;   // channel B's stroke steps need an end-position mark
};

inline void step(const blk::SfcStepBlock& b, std::initializer_list<int32_t> cond) {
    blk::sfc_step(b, std::span<const int32_t>(cond.begin(), cond.size()), blk::DT_R160);
}

// An action with the fixed pulse qualifier: one pass on the input's rising edge.
inline void pulse(const blk::ActionBlock& b, int32_t in) {
    blk::action(b, blk::Q_P, in, {}, 0.0f, blk::DT_R160);
}

inline int32_t b01(bool v) { return v ? 1 : 0; }

}  // namespace app::actcal

namespace app::IACT1_CAL {
using namespace app::actcal;
#include "iact_cal_chart.inc"

void actcal_chart() {
    namespace r = rd::R160;
    chart({r::IFACE_IN_DRVPAK::CALMODE::B_NAME.get(), r::IFACE_IN_DRVPAK::NOTCALMODE::NOT.get(),
           r::CNFGIACT1::NULL_I::A_NAME.get(), r::KA_A6_ACT::MANIN_CH1::EQ.get(),
           r::KB_A6_ACT::MANIN_CH1::EQ.get(), r::IACT1_CAL::MAN_STROKE::P_LIM_1.get(), true});
}
}  // namespace app::IACT1_CAL

namespace app::IACT2_CAL {
using namespace app::actcal;
#include "iact_cal_chart.inc"

void actcal_chart() {
    namespace r = rd::R160;
    chart({r::IFACE_IN_DRVPAK::CALMODE::B_NAME.get(), r::IFACE_IN_DRVPAK::NOTCALMODE::NOT.get(),
           r::CNFGIACT2::NULL_I::A_NAME.get(), r::KA_A6_ACT::MANIN_CH2::EQ.get(),
           r::KB_A6_ACT::MANIN_CH2::EQ.get(), r::IACT2_CAL::MAN_STROKE::P_LIM_1.get(), false});
    // Actuator 2 forms its no-stroke flag here (actuator 1's on the fast side).
    NO_STROKE::NOR.set(!(STROKE_A::SFC_STEP.get() || STROKE_B::SFC_STEP.get() || r::IACT2_CAL::CALST_3::EQ.get()));
}
}  // namespace app::IACT2_CAL

