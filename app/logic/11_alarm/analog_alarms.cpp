// The five R40 two-level analog alarms: inlet steam pressure, exhaust steam pressure and the
// three selectable process values. A pass is split around the process alarms that take the
// levels: level 1 (with the settings, arming and fault override both levels share), its alarm,
// level 2, its alarm. The level-2 trips are copied out later in the pass, just before the
// shutdowns that take them, and the texts last.
#include "app/framework/appdata.h"
#include "appgen/sheets/AI_EVENT.h"
#include "appgen/sheets/ALARMS.h"
#include "appgen/ub/AnalogAlarmUserBlock.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::AI_EVENT {

namespace {

using app::ub::AnalogAlarmUserBlock;

constexpr float kDt = kGroupDt[3];
// The speed term of the arming comparison never falls below this, so an arming speed below it
// (0, -1) is never disarmed by standstill.
constexpr float kStandstillSpeed = 2.0f;

// Comparator inputs of one level: the value against the set point, or the set point against
// the value for a low alarm.
void action(app::Real nc, app::Real no, bool invert, float pv, float sp) {
    nc.set(invert ? sp : pv);
    no.set(invert ? pv : sp);
}

// Settings and wired inputs to their named signals, the arming comparison and the health of
// the watched value; then level 1 up to ALARM_LVL1. Speed is the R10 value at this frame's
// start and the reset the last completed R80 pass's.
void level1(const AnalogAlarmUserBlock& a, float pv, bool failed) {
    a.INVERT_LVL1.B_NAME.set(a.INVERT_LVL1.IN.get());
    a.INVERT_LVL2.B_NAME.set(a.INVERT_LVL2.IN.get());
    a.USE_SP1.B_NAME.set(a.USE_SP1.IN.get());
    a.USE_SP2.B_NAME.set(a.USE_SP2.IN.get());
    a.TRIP_SP2.B_NAME.set(a.TRIP_SP2.IN.get());
    a.ALM_SP1.A_NAME.set(a.ALM_SP1.IN.get());
    a.ALM_SP2.A_NAME.set(a.ALM_SP2.IN.get());
    a.HYSTER.A_NAME.set(a.HYSTER.IN.get());
    a.ALM_DLY.A_NAME.set(a.ALM_DLY.IN.get());
    a.SPEED_ENA.I_NAME.set(a.SPEED_ENA.IN.get());
    a.PV_VAL.A_NAME.set(pv);
    a.PV_SIGFLT.B_NAME.set(failed);
    a.TSPEED.A_NAME.set(rd::R40::MPU::TURB_SPD::A_NAME.get());
    a.ALMRESET.B_NAME.set(rd::R40::RESET::RESET::B_NAME.get());

    // A speed that is not a number counts as standstill.
    const float spd = a.TSPEED.A_NAME.get();
    a.DIS_AT_ZERO.A_MAX.set(spd > kStandstillSpeed ? spd : kStandstillSpeed);
    a.I_TO_AN.OUT_1.set(static_cast<float>(a.SPEED_ENA.I_NAME.get()));
    blk::real_compare(a.SPDENA.A_COMPARE.addr(), a.SPDENA.A_EQUAL.addr(), a.DIS_AT_ZERO.A_MAX.get(),
                      a.I_TO_AN.OUT_1.get(), a.SPDENA.HYSTER.get());
    a.NOT.NOT.set(!a.PV_SIGFLT.B_NAME.get());

    action(a.ALM1_ACTION.NC, a.ALM1_ACTION.NO, a.INVERT_LVL1.B_NAME.get(), a.PV_VAL.A_NAME.get(), a.ALM_SP1.A_NAME.get());
    blk::real_compare(a.ALM_LVL1.A_COMPARE.addr(), a.ALM_LVL1.A_EQUAL.addr(), a.ALM1_ACTION.NC.get(),
                      a.ALM1_ACTION.NO.get(), a.HYSTER.A_NAME.get());
    a.OVRD1.NAND.set(!(a.SPDENA.A_COMPARE.get() && a.NOT.NOT.get() && a.USE_SP1.B_NAME.get()));
    blk::alarm_event(a.LVL1_ALM.blk, a.ALM_LVL1.A_COMPARE.get() ? 1 : 0, a.OVRD1.NAND.get() ? 1 : 0,
                     a.ALM_DLY.A_NAME.get(), a.ALMRESET.B_NAME.get() ? 1 : 0, kDt);
    a.ALARM_LVL1.B_NAME.set(a.LVL1_ALM.B_ALARM.get());
}

// Level 2 on the signals level 1 set up, routed to the alarm or (TRIP_SP2) the trip side.
void level2(const AnalogAlarmUserBlock& a) {
    action(a.ALM2_ACTION.NC, a.ALM2_ACTION.NO, a.INVERT_LVL2.B_NAME.get(), a.PV_VAL.A_NAME.get(), a.ALM_SP2.A_NAME.get());
    blk::real_compare(a.ALM_LVL2.A_COMPARE.addr(), a.ALM_LVL2.A_EQUAL.addr(), a.ALM2_ACTION.NC.get(),
                      a.ALM2_ACTION.NO.get(), a.HYSTER.A_NAME.get());
    a.OVRD2.NAND.set(!(a.SPDENA.A_COMPARE.get() && a.NOT.NOT.get() && a.USE_SP2.B_NAME.get()));
    blk::alarm_event(a.LVL2_ALM.blk, a.ALM_LVL2.A_COMPARE.get() ? 1 : 0, a.OVRD2.NAND.get() ? 1 : 0,
                     a.ALM_DLY.A_NAME.get(), a.ALMRESET.B_NAME.get() ? 1 : 0, kDt);
    const bool raised = a.LVL2_ALM.B_ALARM.get();
    const bool trip = a.TRIP_SP2.B_NAME.get();
    a.B_SW_REV.NC.set(trip ? false : raised);
    a.B_SW_REV.NO.set(trip ? raised : false);
    a.ALARM_LVL2.B_NAME.set(a.B_SW_REV.NC.get());
}

void alarm(const blk::AlarmEventBlock& b) { blk::alarm_event_wired(b); }

void inlet_lvl1() { level1(INLET_PRESS, rd::R40::AI_MUX::AI_MUX::OUT_12.get(), rd::R40::AI_MUX::AI_FLTS::OUT_12.get()); }
void exhaust_lvl1() { level1(EXH_PRESS, rd::R40::AI_MUX::AI_MUX::OUT_18.get(), rd::R40::AI_MUX::AI_FLTS::OUT_18.get()); }
void pv1_lvl1() { level1(PV1, PV1_VAL::A_MUX_N_1.get(), PV1_FLT::B_MUX_N_1.get()); }
void pv2_lvl1() { level1(PV2, PV2_VAL::A_MUX_N_1.get(), PV2_FLT::B_MUX_N_1.get()); }
void pv3_lvl1() { level1(PV3, PV3_VAL::A_MUX_N_1.get(), PV3_FLT::B_MUX_N_1.get()); }

void texts(const AnalogAlarmUserBlock& a) {
    a.MSG.LIST_1.set(a.MSG.IN_1.get());
    a.MSG.LIST_2.set(a.MSG.IN_2.get());
}

}  // namespace

void process_inlet_lvl1() {
    inlet_lvl1();
    alarm(ALARMS::ALM_059::blk);
}

void process_inlet_lvl2_exhaust_pv1_lvl1() {
    level2(INLET_PRESS);
    alarm(ALARMS::ALM_060::blk);
    exhaust_lvl1();
    alarm(ALARMS::ALM_061::blk);
    level2(EXH_PRESS);
    alarm(ALARMS::ALM_062::blk);
    pv1_lvl1();
    alarm(ALARMS::ALM_063::blk);
}

void process_pv1_lvl2_pv2_lvl1() {
    level2(PV1);
    alarm(ALARMS::ALM_064::blk);
    pv2_lvl1();
    alarm(ALARMS::ALM_065::blk);
}

void process_pv2_lvl2_pv3() {
    level2(PV2);
    alarm(ALARMS::ALM_066::blk);
    pv3_lvl1();
    alarm(ALARMS::ALM_067::blk);
    level2(PV3);
    alarm(ALARMS::ALM_068::blk);
}

// The level-2 trips, in the shutdowns' order (23 .. 27).
void process_level2_trips() {
    for (const AnalogAlarmUserBlock* a : {&INLET_PRESS, &EXH_PRESS, &PV1, &PV2, &PV3})
        a->TRIP_LVL2.B_NAME.set(a->B_SW_REV.NO.get());
}

// The exhaust alarm's texts are copied with the droop sheet's steps.
void process_alarm_texts() {
    for (const AnalogAlarmUserBlock* a : {&INLET_PRESS, &PV1, &PV2, &PV3}) texts(*a);
}

}  // namespace app::AI_EVENT
