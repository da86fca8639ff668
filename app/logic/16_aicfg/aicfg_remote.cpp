// The distributed I/O channels in the R80 pass: the signal paths of the sixteen remote current
// inputs, the eight RTD points (sensor texts and adjustments for the node logic, temperature
// in both units, sampled function number, channel fault) and the two-level alarm of every
// channel. Each channel's level 2 follows the channel in the same chunk, so it compares the
// value of this pass; the level-1 halves come later in the pass.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "app/framework/appdata.h"
#include "app/logic/06_ai/ai_signal_path.h"
#include "appgen/sheets/JV1_AIO.h"
#include "appgen/sheets/JV2_AIO.h"
#include "appgen/sheets/JV3_RTD.h"
#include "appgen/sheets/VTRX_ALMS.h"
#include "appgen/ub/AnalogAlarmUserBlock.h"
#include "appgen/ub/AnalogInputUserBlock.h"
#include "appgen/ub/RtdInputUserBlock.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace {

using app::ub::AnalogAlarmUserBlock;
using app::ub::AnalogInputUserBlock;
using app::ub::RtdInputUserBlock;

constexpr float kDt = ::blk::DT_R80;

// ---- remote current inputs ----

// The channel current scaled, spike-masked and filtered, then the channel fault, which counts
// only on a channel in use of an enabled node.
void remote_input(const AnalogInputUserBlock& u, float ma, bool flt, bool node_enabled) {
    u.MA.A_NAME.set(ma);
    app::ub::aisig_path(u, kDt);
    u.CHN_FLT.B_NAME.set(flt);
    u.NODE_USED.B_NAME.set(node_enabled);
    u.AI_FLT.AND.set(u.CHN_FLT.B_NAME.get() && u.rd___ub__CH_ENABL__B_NAME.get() && u.NODE_USED.B_NAME.get());
    u.CHNL_FLT.B_NAME.set(u.AI_FLT.AND.get());
}

// ---- two-level alarms ----

// Comparator inputs: the value against the set point, or the set point against the value for
// a low-acting level.
void action(const app::ub::AnalogAlarmUserBlock& a, app::Real nc, app::Real no, bool invert, float sp) {
    const float pv = a.PV_VAL.A_NAME.get();
    nc.set(invert ? sp : pv);
    no.set(invert ? pv : sp);
}

// The level-2 half: set point and comparison, the speed arming, the health and use of the
// level, the delayed latch and its routing to the alarm or the trip output.
void alarm_level2(const AnalogAlarmUserBlock& a, float pv, bool fault, float speed, bool reset, app::Bool trip_copy) {
    a.TRIP_SP2.B_NAME.set(a.TRIP_SP2.IN.get());
    a.INVERT_LVL2.B_NAME.set(a.INVERT_LVL2.IN.get());
    a.ALM_SP2.A_NAME.set(a.ALM_SP2.IN.get());
    a.PV_VAL.A_NAME.set(pv);
    action(a, a.ALM2_ACTION.NC, a.ALM2_ACTION.NO, a.INVERT_LVL2.B_NAME.get(), a.ALM_SP2.A_NAME.get());
    a.HYSTER.A_NAME.set(a.HYSTER.IN.get());
    blk::real_compare(a.ALM_LVL2.A_COMPARE.addr(), a.ALM_LVL2.A_EQUAL.addr(), a.ALM2_ACTION.NC.get(),
                      a.ALM2_ACTION.NO.get(), a.HYSTER.A_NAME.get());
    // Arming speed: never below 2 rpm, so a low enable speed is not disarmed again by standstill.
    a.TSPEED.A_NAME.set(speed);
    a.DIS_AT_ZERO.A_MAX.set(a.TSPEED.A_NAME.get() > 2.0f ? a.TSPEED.A_NAME.get() : 2.0f);
    a.SPEED_ENA.I_NAME.set(a.SPEED_ENA.IN.get());
    a.I_TO_AN.OUT_1.set(static_cast<float>(a.SPEED_ENA.I_NAME.get()));
    blk::real_compare(a.SPDENA.A_COMPARE.addr(), a.SPDENA.A_EQUAL.addr(), a.DIS_AT_ZERO.A_MAX.get(),
                      a.I_TO_AN.OUT_1.get(), a.SPDENA.HYSTER.get());
    a.PV_SIGFLT.B_NAME.set(fault);
    a.NOT.NOT.set(!a.PV_SIGFLT.B_NAME.get());
    a.USE_SP2.B_NAME.set(a.USE_SP2.IN.get());
    a.OVRD2.NAND.set(!(a.SPDENA.A_COMPARE.get() && a.NOT.NOT.get() && a.USE_SP2.B_NAME.get()));
    a.ALM_DLY.A_NAME.set(a.ALM_DLY.IN.get());
    a.ALMRESET.B_NAME.set(reset);
    blk::alarm_event(a.LVL2_ALM.blk, a.ALM_LVL2.A_COMPARE.get() ? 1 : 0, a.OVRD2.NAND.get() ? 1 : 0,
                     a.ALM_DLY.A_NAME.get(), a.ALMRESET.B_NAME.get() ? 1 : 0, kDt);
    const bool raised = a.LVL2_ALM.B_ALARM.get();
    const bool trip = a.TRIP_SP2.B_NAME.get();
    a.B_SW_REV.NC.set(trip ? false : raised);
    a.B_SW_REV.NO.set(trip ? raised : false);
    a.TRIP_LVL2.B_NAME.set(a.B_SW_REV.NO.get());
    trip_copy.set(a.B_SW_REV.NO.get());
}

// The level-1 half, on the value, hysteresis, arming, delay and reset of the level-2 half.
void alarm_level1(const AnalogAlarmUserBlock& a) {
    a.INVERT_LVL1.B_NAME.set(a.INVERT_LVL1.IN.get());
    a.ALM_SP1.A_NAME.set(a.ALM_SP1.IN.get());
    action(a, a.ALM1_ACTION.NC, a.ALM1_ACTION.NO, a.INVERT_LVL1.B_NAME.get(), a.ALM_SP1.A_NAME.get());
    blk::real_compare(a.ALM_LVL1.A_COMPARE.addr(), a.ALM_LVL1.A_EQUAL.addr(), a.ALM1_ACTION.NC.get(),
                      a.ALM1_ACTION.NO.get(), a.HYSTER.A_NAME.get());
    a.USE_SP1.B_NAME.set(a.USE_SP1.IN.get());
    a.OVRD1.NAND.set(!(a.SPDENA.A_COMPARE.get() && a.NOT.NOT.get() && a.USE_SP1.B_NAME.get()));
    blk::alarm_event(a.LVL1_ALM.blk, a.ALM_LVL1.A_COMPARE.get() ? 1 : 0, a.OVRD1.NAND.get() ? 1 : 0,
                     a.ALM_DLY.A_NAME.get(), a.ALMRESET.B_NAME.get() ? 1 : 0, kDt);
    a.ALARM_LVL1.B_NAME.set(a.LVL1_ALM.B_ALARM.get());
    a.ALARM_LVL2.B_NAME.set(a.B_SW_REV.NC.get());
}

// ---- RTD points ----

// Sensor curve, nominal resistance and unit texts, then the reading adjustments. A selection
// outside 1 .. 2 keeps the previous text.
void rtd_sensor_texts(const RtdInputUserBlock& u) {
    u.CURVE_C.I_NAME.set(u.CURVE_C.IN.get());
    if (u.CURVE_C.I_NAME.get() == 1) u.CURVE_TYPE.S_MUX_N_1.set("E");
    if (u.CURVE_C.I_NAME.get() == 2) u.CURVE_TYPE.S_MUX_N_1.set("A");
    u.OHM_C.I_NAME.set(u.OHM_C.IN.get());
    if (u.OHM_C.I_NAME.get() == 1) u.OHM_VAL.S_MUX_N_1.set("100");
    if (u.OHM_C.I_NAME.get() == 2) u.OHM_VAL.S_MUX_N_1.set("200");
}

void rtd_sensor(const RtdInputUserBlock& u, bool deg_f) {
    rtd_sensor_texts(u);
    u.SEL_DEG_F.B_NAME.set(deg_f);
    u.S_DEG_SW.S_SW.set(u.SEL_DEG_F.B_NAME.is1() ? "F" : "C");
    u.ENG_UNIT.S_NAME.set(u.S_DEG_SW.S_SW.get());
    u.OFFSET.A_NAME.set(u.OFFSET.IN.get());
    u.GAIN.A_NAME.set(u.GAIN.IN.get());
    u.RANGE_LO.A_NAME.set(u.RANGE_LO.IN.get());
    u.RANGE_HI.A_NAME.set(u.RANGE_HI.IN.get());
    u.CH_FILTR.A_NAME.set(u.CH_FILTR.IN.get());
}

bool unit_is_fahrenheit(const char* unit) { return std::strcmp(unit, "F") == 0 || std::strcmp(unit, "f") == 0; }

// The point's temperature in both units. With the unit text "F" the node logic has already
// converted the reading to degrees Fahrenheit, so it is converted once, not twice: the
// Fahrenheit value is the reading and the Celsius value is converted back.
void rtd_temperature(const RtdInputUserBlock& u, float reading) {
    u.TEMP_IN.A_NAME.set(reading);
    const float t = u.TEMP_IN.A_NAME.get();
    const bool in_f = unit_is_fahrenheit(u.ENG_UNIT.S_NAME.get());
    float c = in_f ? (t - 32.0f) / 1.8f : t;
    float f = in_f ? t : t * 1.8f + 32.0f;
    if (!std::isfinite(f)) {
        f = 0.0f;
        u.C_TO_F.ALM.set(true);
    }
    if (!std::isfinite(c)) c = 0.0f;
    u.TEMP_C.A_NAME.set(c);
    u.C_TO_F.OUT_1.set(f);
    u.TEMP_F.A_NAME.set(u.C_TO_F.OUT_1.get());
}

constexpr int32_t kRtdFunctionMin = 1;
constexpr int32_t kRtdFunctionMax = 20;

// Function number (sampled only while configuration is permitted, on the pulse's rising edge)
// and the channel fault, which counts only for a point in use on an enabled node.
void rtd_function_and_fault(const RtdInputUserBlock& u, bool flt, bool node_enabled) {
    u.CHN_FLT.B_NAME.set(flt);
    u.CNFG_ENBL.B_NAME.set(u.rd__CNFG_VTRX__CNFG_VTRX__B_NAME.get());
    u.WIZ_ENA.B_NAME.set(u.WIZ_ENA.IN.get());
    u.FUNCT.I_NAME.set(u.FUNCT.IN.get());
    u.WIZ_FUNCT.I_NAME.set(u.WIZ_FUNCT.IN.get());
    u.I_SW.I_SW.set(u.WIZ_ENA.B_NAME.is1() ? u.WIZ_FUNCT.I_NAME.get() : u.FUNCT.I_NAME.get());
    u.SAMPLE_PULSE.B_NAME.set(u.rd__CNFG_VTRX__SAMPL_LIVE__AND.get());
    const blk::TunableSample<int32_t> sample{u.I_SW.I_SW.get(), u.SAMPLE_PULSE.B_NAME.is1() ? 1 : 0, kRtdFunctionMin,
                                             kRtdFunctionMax};
    blk::tunable_enabled(u.FUN_NUM.blk, u.CNFG_ENBL.B_NAME.is1() ? 1 : 0, blk::TUNE_INT_LO_DEFAULT,
                         blk::TUNE_INT_HI_DEFAULT, 0, AllRgExecutedwMMM, &sample);
    blk::int_compare(u.RTD_USED.EQ.addr(), u.RTD_USED.GT.addr(), u.RTD_USED.LT.addr(), u.FUN_NUM.SAMP_ITUNE.get(), 1);
    u.CH_ENABL.B_NAME.set(u.RTD_USED.GT.get());
    u.NODE_USED.B_NAME.set(node_enabled);
    u.RTD_FLT.AND.set(u.CHN_FLT.B_NAME.get() && u.CH_ENABL.B_NAME.get() && u.NODE_USED.B_NAME.get());
    u.CHNL_FLT.B_NAME.set(u.RTD_FLT.AND.get());
}

}  // namespace

// ---- analog node 1 ----
namespace app::JV1_AIO {
namespace {
// Channel c (1-based).
void input(int c) {
    const int i = c - 1;
    remote_input(*kIn[i], kVal[i].get(), kFlt[i].get(), rd::R80::CNFG_VTRX::JV1_ENA::B_NAME.get());
}
void level2(int c) {
    const int i = c - 1;
    alarm_level2(*kAlm[i], kIn[i]->VALUE.A_NAME.get(), kIn[i]->CHNL_FLT.B_NAME.get(),
                 rd::R80::CNFG_VTRX::TURB_SPD::A_NAME.get(), rd::R80::CNFG_VTRX::RESET::B_NAME.get(), kTrip[i]);
}
void level1(int first, int last) {
    for (int c = first; c <= last; ++c) alarm_level1(*kAlm[c - 1]);
}
}  // namespace

void aicfgremote_rate_tune() {
    for (const AnalogInputUserBlock* u : kIn) ub::aisig_rate_tune(*u, kDt);
}
void aicfgremote_input1() { input(1); }
void aicfgremote_input2() { input(2); }
void aicfgremote_input3() { input(3); }
void aicfgremote_input4() { input(4); }
void aicfgremote_input5() { input(5); }
void aicfgremote_input6() { input(6); }
void aicfgremote_input7() { input(7); }
void aicfgremote_input8() { input(8); }
void aicfgremote_level2_1() { level2(1); }
void aicfgremote_level2_2() { level2(2); }
void aicfgremote_level2_3() { level2(3); }
void aicfgremote_level2_4() { level2(4); }
void aicfgremote_level2_5() { level2(5); }
void aicfgremote_level2_6() { level2(6); }
void aicfgremote_level2_7() { level2(7); }
void aicfgremote_level2_8() { level2(8); }
void aicfgremote_lvl1_68() { level1(1, 5); }
void aicfgremote_lvl1_69() { level1(6, 8); }
}  // namespace app::JV1_AIO

// ---- analog node 2 ----
namespace app::JV2_AIO {
namespace {
void input(int c) {
    const int i = c - 1;
    remote_input(*kIn[i], kVal[i].get(), kFlt[i].get(), rd::R80::CNFG_VTRX::JV2_ENA::B_NAME.get());
}
void level2(int c) {
    const int i = c - 1;
    alarm_level2(*kAlm[i], kIn[i]->VALUE.A_NAME.get(), kIn[i]->CHNL_FLT.B_NAME.get(),
                 rd::R80::CNFG_VTRX::TURB_SPD::A_NAME.get(), rd::R80::CNFG_VTRX::RESET::B_NAME.get(), kTrip[i]);
}
void level1(int first, int last) {
    for (int c = first; c <= last; ++c) alarm_level1(*kAlm[c - 1]);
}
}  // namespace

void aicfgremote_rate_tune() {
    for (const AnalogInputUserBlock* u : kIn) ub::aisig_rate_tune(*u, kDt);
}
void aicfgremote_input1() { input(1); }
void aicfgremote_input2() { input(2); }
void aicfgremote_input3() { input(3); }
void aicfgremote_input4() { input(4); }
void aicfgremote_input5() { input(5); }
void aicfgremote_input6() { input(6); }
void aicfgremote_input7() { input(7); }
void aicfgremote_input8() { input(8); }
void aicfgremote_level2_1() { level2(1); }
void aicfgremote_level2_2() { level2(2); }
void aicfgremote_level2_3() { level2(3); }
void aicfgremote_level2_4() { level2(4); }
void aicfgremote_level2_5() { level2(5); }
void aicfgremote_level2_6() { level2(6); }
void aicfgremote_level2_7() { level2(7); }
void aicfgremote_level2_8() { level2(8); }
void aicfgremote_lvl1_69() { level1(1, 3); }
void aicfgremote_lvl1_70() { level1(4, 8); }
}  // namespace app::JV2_AIO

// ---- RTD node ----
namespace app::JV3_RTD {
namespace {
void sensors(int first, int last) {
    for (int p = first; p <= last; ++p) rtd_sensor(*kPt[p - 1], rd::R80::CNFG_VTRX::USE_DEG_F::B_NAME.get());
}
void point(int p) {
    const int i = p - 1;
    rtd_function_and_fault(*kPt[i], kFlt[i].get(), rd::R80::CNFG_VTRX::JV3_ENA::B_NAME.get());
}
// The point's alarm watches the displayed temperature.
void level2(int p) {
    const int i = p - 1;
    alarm_level2(*kAlm[i], kShown[i].get(), kPt[i]->CHNL_FLT.B_NAME.get(), rd::R80::CNFG_VTRX::TURB_SPD::A_NAME.get(),
                 rd::R80::CNFG_VTRX::RESET::B_NAME.get(), kTrip[i]);
}
void level1(int first, int last) {
    for (int p = first; p <= last; ++p) alarm_level1(*kAlm[p - 1]);
}
}  // namespace

// The node set-up at start-up can run before the first pass has produced the sensor texts:
// a point whose curve or resistance text is still empty takes it from its selections now, so
// every CPU configures and decodes the node from the same texts, whenever it initialises it.
void rtd_sensor_texts_before_setup() {
    for (const RtdInputUserBlock* u : kPt) {
        if (u->CURVE_TYPE.S_MUX_N_1.get()[0] == '\0' || u->OHM_VAL.S_MUX_N_1.get()[0] == '\0') rtd_sensor_texts(*u);
    }
}

void aicfgremote_sensor42() { sensors(1, 2); }
void aicfgremote_sensor43() { sensors(3, 6); }
void aicfgremote_sensor44() { sensors(7, 8); }
void aicfgremote_temperatures() {
    for (int i = 0; i < 8; ++i) rtd_temperature(*kPt[i], kVal[i].get());
}
void aicfgremote_point1() { point(1); }
void aicfgremote_point2() { point(2); }
void aicfgremote_point3() { point(3); }
void aicfgremote_point4() { point(4); }
void aicfgremote_point5() { point(5); }
void aicfgremote_point6() { point(6); }
void aicfgremote_point7() { point(7); }
void aicfgremote_point8() { point(8); }
void aicfgremote_level2_1() { level2(1); }
void aicfgremote_level2_2() { level2(2); }
void aicfgremote_level2_3() { level2(3); }
void aicfgremote_level2_4() { level2(4); }
void aicfgremote_level2_5() { level2(5); }
void aicfgremote_level2_6() { level2(6); }
void aicfgremote_level2_7() { level2(7); }
void aicfgremote_level2_8() { level2(8); }
void aicfgremote_lvl1_70() { level1(1, 1); }
void aicfgremote_lvl1_71() { level1(2, 6); }
void aicfgremote_lvl1_72() { level1(7, 8); }
}  // namespace app::JV3_RTD
