// The interface input sheets, the alarm list for the Modbus map, the companion-control tags and
// the actuator kit's tags, run through the real application's sheets. Values other sheets
// produce are held.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/appif/appdata_tables.h"
#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"
#include "tests/maps/settings_check.h"

namespace {

// Scheduler group numbers, used both as the first argument of run_passes and as the index into
// kDt.
constexpr int R10 = 1, R20 = 2, R40 = 3, R80 = 4, R160 = 5;
// Pass period in seconds for each group number, so kDt[R160] is 0.16. The values are single
// precision on purpose: the hold times counted below depend on how a float sum of these periods
// rounds.
constexpr float kDt[6] = {0.005f, 0.01f, 0.02f, 0.04f, 0.08f, 0.16f};

// A command written by a tool: the store, then the tuning hook that restarts or ends its window.
void write_command(LogicHarness& h, const std::string& name, bool v) {
    h.set_bool(name, v);
    // Writes of 0 go through the hook as well as writes of 1. The tests below rely on both: a 0
    // must drop the output in the next pass, and a 1 written over a standing 1 must start the full
    // hold time again, which the stored value alone could not show.
    special_case_tune(h.address(name), 0);
}

// Passes of period dt whose single-precision sum first reaches t.
int passes_to_reach(float t, float dt) {
    // The sum is built up in a float step by step instead of dividing t by dt, because rounding
    // can cost a pass: 60 / 0.16 is 375, but the float sum is still just below 60 after 375 steps
    // and the answer is 376.
    float acc = 0.0f;
    int n = 0;
    // The test comes before the addition, so a t of 0 or less gives 0 passes. The period must be
    // greater than 0 or the loop does not end.
    while (acc < t) {
        acc += dt;
        ++n;
    }
    return n;
}

// ---- settings: names, kinds, defaults, limits and groups ----

struct Setting {
    const char* out;   // the value the logic reads ("" where it is a combination, not a copy)
    const char* in;    // the saved pin
    char kind;         // 'E' saved boolean, 'T' tunable
    // Default and limits are kept as doubles and narrowed to float where a real pin is compared,
    // so 0.1 matches the stored 0.1f. Booleans have no range; their rows carry 0 and 0 as limits
    // even where the default is 1.
    double dflt, lo, hi;
    // Group in which the output is computed. Nearly every row is R160; the exceptions are one R20
    // row, one R10 row and the two R80 combinations at the end of the table.
    int group;
};

// One row for each saved pin, with names written out in full as SHEET.BLOCK.PIN because they are
// looked up as text at run time. A misspelt name therefore still compiles and shows up as a
// failing test. The pin type is not in the table; the test asks the harness for it.
const Setting kSettings[] = {
    {"IFACE_IN_INL.ENA_MIN_PROTECT.B_NAME", "IFACE_IN_INL.ENA_MIN_PROTECT.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_INL.FAST_RATE_DLY.A_NAME", "IFACE_IN_INL.FAST_RATE_DLY.IN", 'T', 3, 0, 100, R160},
    {"IFACE_IN_INL.GAUGE_TICK_CONFIG.I_NAME", "IFACE_IN_INL.GAUGE_TICK_CONFIG.IN", 'T', 3, 1, 6, R160},
    {"IFACE_IN_INL.HOLD_CHANGES.B_NAME", "IFACE_IN_INL.HOLD_CHANGES.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_INL.HOLD_CHANGES_RMT.B_NAME", "IFACE_IN_INL.HOLD_CHANGES_RMT.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_INL.INL_DIS.B_NAME", "IFACE_IN_INL.INL_DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_INL.INL_ENB.B_NAME", "IFACE_IN_INL.INL_ENB.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_INL.INL_TUN_OK.B_NAME", "IFACE_IN_INL.INL_TUN_OK.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_INL.PID_MIN.A_NAME", "IFACE_IN_INL.PID_MIN.IN", 'T', 0, 0, 50, R160},
    {"IFACE_IN_INL.QPID_DRP_MV.A_NAME", "IFACE_IN_INL.QPID_DRP_MV.IN", 'T', 10, 0, 50, R160},
    {"IFACE_IN_INL.QPID_OUT_MV.A_NAME", "IFACE_IN_INL.QPID_OUT_MV.IN", 'T', 10, 0, 100, R160},
    {"IFACE_IN_INL.QPID_PRC_MV.A_NAME", "IFACE_IN_INL.QPID_PRC_MV.IN", 'T', 5, 0, 10, R160},
    {"IFACE_IN_INL.QPID_RESP_TM.A_NAME", "IFACE_IN_INL.QPID_RESP_TM.IN", 'T', 10, 1, 100, R160},
    {"IFACE_IN_INL.RMT_DB.A_NAME", "IFACE_IN_INL.RMT_DB.IN", 'T', 0, 0, 500, R160},
    {"IFACE_IN_INL.RMT_INL_DIS.B_NAME", "IFACE_IN_INL.RMT_INL_DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_INL.RMT_INL_ENBL.B_NAME", "IFACE_IN_INL.RMT_INL_ENBL.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_INL.SHIFT.B_NAME", "IFACE_IN_INL.SHIFT.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_INL.THRESH_CTRL.A_NAME", "IFACE_IN_INL.THRESH_CTRL.IN", 'T', 100, 0, 110, R160},
    {"IFACE_IN_INL.THRESH_LIM.A_NAME", "IFACE_IN_INL.THRESH_LIM.IN", 'T', 10, 0, 110, R160},
    {"IFACE_IN_INL.TREND1_Y_MAX.I_NAME", "IFACE_IN_INL.TREND1_Y_MAX.IN", 'T', 100, -20000, 20000, R160},
    {"IFACE_IN_INL.TREND1_Y_MIN.I_NAME", "IFACE_IN_INL.TREND1_Y_MIN.IN", 'T', 0, -20000, 20000, R160},
    {"IFACE_IN_INL.USE_DROOP.B_NAME", "IFACE_IN_INL.USE_DROOP.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXH.ENA_MIN_PROTECT.B_NAME", "IFACE_IN_EXH.ENA_MIN_PROTECT.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_EXH.EXH_DIS.B_NAME", "IFACE_IN_EXH.EXH_DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXH.FAST_RATE_DLY.A_NAME", "IFACE_IN_EXH.FAST_RATE_DLY.IN", 'T', 3, 0, 100, R160},
    {"IFACE_IN_EXH.GAUGE_TICK_CONFIG.I_NAME", "IFACE_IN_EXH.GAUGE_TICK_CONFIG.IN", 'T', 3, 1, 6, R160},
    {"IFACE_IN_EXH.PID_MIN.A_NAME", "IFACE_IN_EXH.PID_MIN.IN", 'T', 0, 0, 50, R160},
    {"IFACE_IN_EXH.QPID_DRP_MV.A_NAME", "IFACE_IN_EXH.QPID_DRP_MV.IN", 'T', 10, 0, 50, R160},
    {"IFACE_IN_EXH.QPID_OUT_MV.A_NAME", "IFACE_IN_EXH.QPID_OUT_MV.IN", 'T', 10, 0, 100, R160},
    {"IFACE_IN_EXH.QPID_PRC_MV.A_NAME", "IFACE_IN_EXH.QPID_PRC_MV.IN", 'T', 2, 0, 10, R160},
    {"IFACE_IN_EXH.QPID_RESP_TM.A_NAME", "IFACE_IN_EXH.QPID_RESP_TM.IN", 'T', 10, 1, 100, R160},
    {"IFACE_IN_EXH.RMT_DB.A_NAME", "IFACE_IN_EXH.RMT_DB.IN", 'T', 0, 0, 500, R160},
    {"IFACE_IN_EXH.RMT_EXH_DIS.B_NAME", "IFACE_IN_EXH.RMT_EXH_DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXH.RMT_EXH_ENBL.B_NAME", "IFACE_IN_EXH.RMT_EXH_ENBL.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXH.TREND1_Y_MAX.I_NAME", "IFACE_IN_EXH.TREND1_Y_MAX.IN", 'T', 100, -20000, 20000, R160},
    {"IFACE_IN_EXH.TREND1_Y_MIN.I_NAME", "IFACE_IN_EXH.TREND1_Y_MIN.IN", 'T', 0, -20000, 20000, R160},
    {"IFACE_IN_EXT.EXT_DIS.B_NAME", "IFACE_IN_EXT.EXT_DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXT.FAST_RATE_DLY.A_NAME", "IFACE_IN_EXT.FAST_RATE_DLY.IN", 'T', 3, 0, 100, R160},
    {"IFACE_IN_EXT.FEEDBACK1.B_NAME", "IFACE_IN_EXT.FEEDBACK1.IN", 'E', 1, 0, 0, R20},
    {"IFACE_IN_EXT.GAUGE_TICK_CONFIG.I_NAME", "IFACE_IN_EXT.GAUGE_TICK_CONFIG.IN", 'T', 3, 1, 6, R160},
    {"IFACE_IN_EXT.HOLD_CHANGES_RMT.B_NAME", "IFACE_IN_EXT.HOLD_CHANGES_RMT.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_EXT.PID_MIN.A_NAME", "IFACE_IN_EXT.PID_MIN.IN", 'T', 0, 0, 50, R160},
    {"IFACE_IN_EXT.PV_FLD_LP_CLOSE.B_NAME", "IFACE_IN_EXT.PV_FLD_LP_CLOSE.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXT.PV_FLD_LP_OPN.B_NAME", "IFACE_IN_EXT.PV_FLD_LP_OPN.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXT.PV_FLD_MAN_P.B_NAME", "IFACE_IN_EXT.PV_FLD_MAN_P.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_EXT.QPID_DRP_MV.A_NAME", "IFACE_IN_EXT.QPID_DRP_MV.IN", 'T', 10, 0, 50, R160},
    {"IFACE_IN_EXT.QPID_OUT_MV.A_NAME", "IFACE_IN_EXT.QPID_OUT_MV.IN", 'T', 10, 0, 100, R160},
    {"IFACE_IN_EXT.QPID_PRC_MV.A_NAME", "IFACE_IN_EXT.QPID_PRC_MV.IN", 'T', 5, 0, 10, R160},
    {"IFACE_IN_EXT.QPID_PROC_TYPE.I_NAME", "IFACE_IN_EXT.QPID_PROC_TYPE.IN", 'T', 1, 1, 10, R160},
    {"IFACE_IN_EXT.RMT_DB.A_NAME", "IFACE_IN_EXT.RMT_DB.IN", 'T', 0, 0, 500, R160},
    {"IFACE_IN_EXT.RMT_EXT_DIS.B_NAME", "IFACE_IN_EXT.RMT_EXT_DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXT.RMT_EXT_ENBL.B_NAME", "IFACE_IN_EXT.RMT_EXT_ENBL.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXT.TREND1_Y_MAX.I_NAME", "IFACE_IN_EXT.TREND1_Y_MAX.IN", 'T', 100, -20000, 20000, R160},
    {"IFACE_IN_EXT.TREND1_Y_MIN.I_NAME", "IFACE_IN_EXT.TREND1_Y_MIN.IN", 'T', 0, -20000, 20000, R160},
    {"IFACE_IN_EXT_DMD.DIS.B_NAME", "IFACE_IN_EXT_DMD.DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXT_DMD.ENA_FULL_DECUP.B_NAME", "IFACE_IN_EXT_DMD.ENA_FULL_DECUP.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXT_DMD.ENB.B_NAME", "IFACE_IN_EXT_DMD.ENB.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXT_DMD.FAST_RATE_DLY.A_NAME", "IFACE_IN_EXT_DMD.FAST_RATE_DLY.IN", 'T', 3, 0, 100, R160},
    {"IFACE_IN_EXT_DMD.RMT_DB.A_NAME", "IFACE_IN_EXT_DMD.RMT_DB.IN", 'T', 0, 0, 500, R160},
    {"IFACE_IN_EXT_DMD.RMT_DIS.B_NAME", "IFACE_IN_EXT_DMD.RMT_DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXT_DMD.RMT_ENBL.B_NAME", "IFACE_IN_EXT_DMD.RMT_ENBL.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXT_DMD.RMT_EN_DI.B_NAME", "IFACE_IN_EXT_DMD.RMT_EN_DI.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXT_DMD.SHIFT.B_NAME", "IFACE_IN_EXT_DMD.SHIFT.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_EXT_DMD.TREND1_Y_MAX.I_NAME", "IFACE_IN_EXT_DMD.TREND1_Y_MAX.IN", 'T', 100, -20000, 20000, R160},
    {"IFACE_IN_EXT_DMD.TREND1_Y_MIN.I_NAME", "IFACE_IN_EXT_DMD.TREND1_Y_MIN.IN", 'T', 0, -20000, 20000, R160},
    {"IFACE_IN_EXT_DMD.USE_FULL_DECUP.B_NAME", "IFACE_IN_EXT_DMD.USE_FULL_DECUP.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_AUX.AUX_DIS.B_NAME", "IFACE_IN_AUX.AUX_DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_AUX.FAST_RATE_DLY.A_NAME", "IFACE_IN_AUX.FAST_RATE_DLY.IN", 'T', 3, 0, 100, R160},
    {"IFACE_IN_AUX.GAUGE_TICK_CONFIG.I_NAME", "IFACE_IN_AUX.GAUGE_TICK_CONFIG.IN", 'T', 3, 1, 6, R160},
    {"IFACE_IN_AUX.PID_MIN.A_NAME", "IFACE_IN_AUX.PID_MIN.IN", 'T', 0, 0, 50, R160},
    {"IFACE_IN_AUX.QPID_DRP_MV.A_NAME", "IFACE_IN_AUX.QPID_DRP_MV.IN", 'T', 5, 0, 100, R160},
    {"IFACE_IN_AUX.QPID_PRC_MV.A_NAME", "IFACE_IN_AUX.QPID_PRC_MV.IN", 'T', 10, -100, 100, R160},
    {"IFACE_IN_AUX.RMT_AUX_DIS.B_NAME", "IFACE_IN_AUX.RMT_AUX_DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_AUX.RMT_AUX_ENBL.B_NAME", "IFACE_IN_AUX.RMT_AUX_ENBL.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_AUX.RMT_DB.A_NAME", "IFACE_IN_AUX.RMT_DB.IN", 'T', 0, 0, 500, R160},
    {"IFACE_IN_AUX.TREND1_Y_MAX.I_NAME", "IFACE_IN_AUX.TREND1_Y_MAX.IN", 'T', 100, -20000, 20000, R160},
    {"IFACE_IN_AUX.TREND1_Y_MIN.I_NAME", "IFACE_IN_AUX.TREND1_Y_MIN.IN", 'T', 0, -20000, 20000, R160},
    {"IFACE_IN_CASC.CASC_DB.A_NAME", "IFACE_IN_CASC.CASC_DB.IN", 'T', 0.1, 0, 50, R160},
    {"IFACE_IN_CASC.CASC_DIS.B_NAME", "IFACE_IN_CASC.CASC_DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_CASC.CASC_R_L_ONLY.B_NAME", "IFACE_IN_CASC.CASC_R_L_ONLY.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_CASC.FAST_RATE_DLY.A_NAME", "IFACE_IN_CASC.FAST_RATE_DLY.IN", 'T', 3, 0, 100, R160},
    {"IFACE_IN_CASC.GAUGE_TICK_CONFIG.I_NAME", "IFACE_IN_CASC.GAUGE_TICK_CONFIG.IN", 'T', 3, 1, 6, R160},
    {"IFACE_IN_CASC.RMT_CAS_DIS.B_NAME", "IFACE_IN_CASC.RMT_CAS_DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_CASC.RMT_CAS_ENBL.B_NAME", "IFACE_IN_CASC.RMT_CAS_ENBL.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_CASC.RMT_DB.A_NAME", "IFACE_IN_CASC.RMT_DB.IN", 'T', 0, 0, 500, R160},
    {"IFACE_IN_CASC.TREND1_Y_MAX.I_NAME", "IFACE_IN_CASC.TREND1_Y_MAX.IN", 'T', 100, -20000, 20000, R160},
    {"IFACE_IN_CASC.TREND1_Y_MIN.I_NAME", "IFACE_IN_CASC.TREND1_Y_MIN.IN", 'T', 0, -20000, 20000, R160},
    {"IFACE_IN_CASC.USE_MIN_LOAD.B_NAME", "IFACE_IN_CASC.USE_MIN_LOAD.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_ISOL.CONFIG2_B.LIST_1", "IFACE_IN_ISOL.CONFIG2_B.IN_1", 'E', 0, 0, 0, R160},
    {"IFACE_IN_ISOL.CONFIG2_B.LIST_2", "IFACE_IN_ISOL.CONFIG2_B.IN_2", 'E', 0, 0, 0, R160},
    {"IFACE_IN_ISOL.CONFIG2_B.LIST_3", "IFACE_IN_ISOL.CONFIG2_B.IN_3", 'E', 1, 0, 0, R160},
    {"IFACE_IN_ISOL.CONFIG2_B.LIST_4", "IFACE_IN_ISOL.CONFIG2_B.IN_4", 'E', 0, 0, 0, R160},
    {"IFACE_IN_ISOL.CONFIG2_B.LIST_5", "IFACE_IN_ISOL.CONFIG2_B.IN_5", 'E', 0, 0, 0, R160},
    {"IFACE_IN_ISOL.CONFIG2_B.LIST_6", "IFACE_IN_ISOL.CONFIG2_B.IN_6", 'E', 0, 0, 0, R160},
    {"IFACE_IN_ISOL.CONFIG_A.LIST_1", "IFACE_IN_ISOL.CONFIG_A.IN_1", 'T', 100, -100000, 100000, R160},
    {"IFACE_IN_ISOL.CONFIG_A.LIST_2", "IFACE_IN_ISOL.CONFIG_A.IN_2", 'T', 0, -10000, 100000, R160},
    {"IFACE_IN_ISOL.CONFIG_A.LIST_3", "IFACE_IN_ISOL.CONFIG_A.IN_3", 'T', 100, -100000, 100000, R160},
    {"IFACE_IN_ISOL.DLY_4_FAST.A_NAME", "IFACE_IN_ISOL.DLY_4_FAST.IN", 'T', 5, 1, 30, R160},
    {"IFACE_IN_ISOL.GAUGE_TICK_CONFIG.I_NAME", "IFACE_IN_ISOL.GAUGE_TICK_CONFIG.IN", 'T', 3, 1, 6, R160},
    {"IFACE_IN_ISOL.PID_INT.A_NAME", "IFACE_IN_ISOL.PID_INT.IN", 'T', 1, 0, 50, R160},
    {"IFACE_IN_ISOL.PID_PROP.A_NAME", "IFACE_IN_ISOL.PID_PROP.IN", 'T', 3, 0, 100, R160},
    {"IFACE_IN_ISOL.PID_SDR.A_NAME", "IFACE_IN_ISOL.PID_SDR.IN", 'T', 100, 0.01, 100, R160},
    {"IFACE_IN_ISOL.RMT_RATE.A_NAME", "IFACE_IN_ISOL.RMT_RATE.IN", 'T', 5, 0.1, 100000, R160},
    {"IFACE_IN_ISOL.SP_FRATE.A_NAME", "IFACE_IN_ISOL.SP_FRATE.IN", 'T', 3, 0, 100000, R160},
    {"IFACE_IN_ISOL.SP_RATE.A_NAME", "IFACE_IN_ISOL.SP_RATE.IN", 'T', 1, 0, 100000, R160},
    {"IFACE_IN_ISOL.VLV_INIT.A_NAME", "IFACE_IN_ISOL.VLV_INIT.IN", 'T', 0, -10, 110, R160},
    {"IFACE_IN_ISOL.VLV_MAX.A_NAME", "IFACE_IN_ISOL.VLV_MAX.IN", 'T', 100, -10, 110, R160},
    {"IFACE_IN_ISOL.VLV_MIN.A_NAME", "IFACE_IN_ISOL.VLV_MIN.IN", 'T', 0, -10, 110, R160},
    {"IFACE_IN_ISOL.VP_FRATE.A_NAME", "IFACE_IN_ISOL.VP_FRATE.IN", 'T', 3, 0, 1000, R160},
    {"IFACE_IN_ISOL.VP_RATE.A_NAME", "IFACE_IN_ISOL.VP_RATE.IN", 'T', 1, 0, 1000, R160},
    {"IFACE_IN_SPEED.ACCEL_PLANT_LOAD.A_NAME", "IFACE_IN_SPEED.ACCEL_PLANT_LOAD.IN", 'T', 50, 0, 99, R160},
    {"IFACE_IN_SPEED.DISABLE_LP_FRC_ON_LR.B_NAME", "IFACE_IN_SPEED.DISABLE_LP_FRC_ON_LR.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.DISABLE_OST.B_NAME", "IFACE_IN_SPEED.DISABLE_OST.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.DIS_LD_REJCT.B_NAME", "IFACE_IN_SPEED.DIS_LD_REJCT.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.DRPMV_PCT.A_NAME", "IFACE_IN_SPEED.DRPMV_PCT.IN", 'T', 10, 0, 50, R160},
    {"IFACE_IN_SPEED.EM_MINLOAD.A_NAME", "IFACE_IN_SPEED.EM_MINLOAD.IN", 'T', 50, 2, 10000, R160},
    {"IFACE_IN_SPEED.ENABLE_EXT_OST.B_NAME", "IFACE_IN_SPEED.ENABLE_EXT_OST.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.ENABLE_INT_OST.B_NAME", "IFACE_IN_SPEED.ENABLE_INT_OST.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.FREQ_DB.A_NAME", "IFACE_IN_SPEED.FREQ_DB.IN", 'T', 0, 0, 3, R160},
    {"IFACE_IN_SPEED.FREQ_DELTA_TEST.B_NAME", "IFACE_IN_SPEED.FREQ_DELTA_TEST.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.FREQ_TEST_SPD.B_NAME", "IFACE_IN_SPEED.FREQ_TEST_SPD.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.FREQ_TEST_VIS.B_NAME", "IFACE_IN_SPEED.FREQ_TEST_VIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.GAUGE_TICK_CONFIG.I_NAME", "IFACE_IN_SPEED.GAUGE_TICK_CONFIG.IN", 'T', 3, 1, 6, R160},
    {"IFACE_IN_SPEED.GEN_OPEN_RMT_DSBL.B_NAME", "IFACE_IN_SPEED.GEN_OPEN_RMT_DSBL.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.HOLD_CHANGES.B_NAME", "IFACE_IN_SPEED.HOLD_CHANGES.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_SPEED.HOLD_CHANGES_RMT.B_NAME", "IFACE_IN_SPEED.HOLD_CHANGES_RMT.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_SPEED.LP_VLV_PCT_LDREJCT.A_NAME", "IFACE_IN_SPEED.LP_VLV_PCT_LDREJCT.IN", 'T', 0, 0, 20, R160},
    {"IFACE_IN_SPEED.ONLINE_DB.A_NAME", "IFACE_IN_SPEED.ONLINE_DB.IN", 'T', 0, 0, 20, R160},
    {"IFACE_IN_SPEED.ONLIN_EQ_MAP.B_NAME", "IFACE_IN_SPEED.ONLIN_EQ_MAP.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_SPEED.PRCMV_PCT.A_NAME", "IFACE_IN_SPEED.PRCMV_PCT.IN", 'T', 2, 0, 10, R160},
    {"IFACE_IN_SPEED.QPID_RESP_TM.A_NAME", "IFACE_IN_SPEED.QPID_RESP_TM.IN", 'T', 5, 0.1, 100, R160},
    {"IFACE_IN_SPEED.RATED_PRIORITY.B_NAME", "IFACE_IN_SPEED.RATED_PRIORITY.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_SPEED.RESET_SEQ.B_NAME", "IFACE_IN_SPEED.RESET_SEQ.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.REV_PWR_PROT.B_NAME", "IFACE_IN_SPEED.REV_PWR_PROT.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_SPEED.RMT_KW_DB.A_NAME", "IFACE_IN_SPEED.RMT_KW_DB.IN", 'T', 0, 0, 100, R160},
    {"IFACE_IN_SPEED.RMT_KW_HOLD.B_NAME", "IFACE_IN_SPEED.RMT_KW_HOLD.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.RMT_KW_LAG.A_NAME", "IFACE_IN_SPEED.RMT_KW_LAG.IN", 'T', 1, 0, 10, R160},
    {"IFACE_IN_SPEED.RMT_SPD_DB.A_NAME", "IFACE_IN_SPEED.RMT_SPD_DB.IN", 'T', 0, 0, 100, R160},
    {"IFACE_IN_SPEED.RMT_SPD_LAGTAU.A_NAME", "IFACE_IN_SPEED.RMT_SPD_LAGTAU.IN", 'T', 1, 0, 10, R160},
    {"IFACE_IN_SPEED.SP_FAST_RATE_DLY.A_NAME", "IFACE_IN_SPEED.SP_FAST_RATE_DLY.IN", 'T', 3, 0, 100, R160},
    {"IFACE_IN_SPEED.SYNC_RATE.A_NAME", "IFACE_IN_SPEED.SYNC_RATE.IN", 'T', 2, 0.1, 100, R160},
    {"IFACE_IN_SPEED.SYNC_WINDOW.A_NAME", "IFACE_IN_SPEED.SYNC_WINDOW.IN", 'T', 10, 0, 200, R160},
    {"IFACE_IN_SPEED.TIE_OPEN_SPD_RATE.A_NAME", "IFACE_IN_SPEED.TIE_OPEN_SPD_RATE.IN", 'T', 1, 0.099, 20000, R160},
    {"IFACE_IN_SPEED.TREND1_Y_MAX.I_NAME", "IFACE_IN_SPEED.TREND1_Y_MAX.IN", 'T', 100, -20000, 20000, R160},
    {"IFACE_IN_SPEED.TREND1_Y_MIN.I_NAME", "IFACE_IN_SPEED.TREND1_Y_MIN.IN", 'T', 0, -20000, 20000, R160},
    {"IFACE_IN_SPEED.USE_2PT.B_NAME", "IFACE_IN_SPEED.USE_2PT.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.USE_3PT.B_NAME", "IFACE_IN_SPEED.USE_3PT.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.USE_KW_DROOP.B_NAME", "IFACE_IN_SPEED.USE_KW_DROOP.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_SPEED.USE_MIN_LD.B_NAME", "IFACE_IN_SPEED.USE_MIN_LD.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_SPEED.USE_MIN_LOAD.B_NAME", "IFACE_IN_SPEED.USE_MIN_LOAD.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_SPEED.USE_RMT_SP_MIN_LD.B_NAME", "IFACE_IN_SPEED.USE_RMT_SP_MIN_LD.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_SPEED.UTL_OPEN_RMT_DSBL.B_NAME", "IFACE_IN_SPEED.UTL_OPEN_RMT_DSBL.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_SPEED.VLV_PCT_LDREJCT.A_NAME", "IFACE_IN_SPEED.VLV_PCT_LDREJCT.IN", 'T', 0, 0, 20, R160},
    {"IFACE_IN_START.AUTO_DIS.B_NAME", "IFACE_IN_START.AUTO_DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_START.AUTO_EN.B_NAME", "IFACE_IN_START.AUTO_EN.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_START.CNTRL_ST.B_NAME", "IFACE_IN_START.CNTRL_ST.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_START.CSD_ABORT.B_NAME", "IFACE_IN_START.CSD_ABORT.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_START.IR_DIS.B_NAME", "IFACE_IN_START.IR_DIS.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_START.IR_EN.B_NAME", "IFACE_IN_START.IR_EN.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_START.MPU_OVRD_TIME.A_NAME", "IFACE_IN_START.MPU_OVRD_TIME.IN", 'T', 300, 0, 600, R160},
    {"IFACE_IN_START.SELFPWRPCT.A_NAME", "IFACE_IN_START.SELFPWRPCT.IN", 'T', 100, 0, 100, R160},
    {"IFACE_IN_START.SEL_COLD.B_NAME", "IFACE_IN_START.SEL_COLD.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_START.SEL_HOT.B_NAME", "IFACE_IN_START.SEL_HOT.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_START.START_KEY.B_NAME", "IFACE_IN_START.START_KEY.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_START.TEMP1_FLT_OVRD.B_NAME", "IFACE_IN_START.TEMP1_FLT_OVRD.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_START.TEMP2_FLT_OVRD.B_NAME", "IFACE_IN_START.TEMP2_FLT_OVRD.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_START.USE_MPU_OVRD_TIME.B_NAME", "IFACE_IN_START.USE_MPU_OVRD_TIME.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_START.USE_STOP_CMD.B_NAME", "IFACE_IN_START.USE_STOP_CMD.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_VLV.DCPL_EXH.B_NAME", "IFACE_IN_VLV.DCPL_EXH.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_VLV.HOLD_LP_CHANGES.B_NAME", "IFACE_IN_VLV.HOLD_LP_CHANGES.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_VLV.LP_FST_RATE.A_NAME", "IFACE_IN_VLV.LP_FST_RATE.IN", 'T', 10, 0.0099, 500, R160},
    {"IFACE_IN_VLV.LP_SLOW_RATE.A_NAME", "IFACE_IN_VLV.LP_SLOW_RATE.IN", 'T', 1, 0.0099, 100, R160},
    {"IFACE_IN_VLV.LP_TUNED_OK.B_NAME", "IFACE_IN_VLV.LP_TUNED_OK.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_VLV.RATIO_XFER_TIME.A_NAME", "IFACE_IN_VLV.RATIO_XFER_TIME.IN", 'T', 30, 0, 600, R160},
    {"IFACE_IN_VLV.SELFPWR_SPD.A_NAME", "IFACE_IN_VLV.SELFPWR_SPD.IN", 'T', 20, 0, 100, R160},
    {"IFACE_IN_VLV.SELF_PWACT.B_NAME", "IFACE_IN_VLV.SELF_PWACT.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_VLV.SLFPWR_MPUOVR.B_NAME", "IFACE_IN_VLV.SLFPWR_MPUOVR.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_VLV.TUNED_OK.B_NAME", "IFACE_IN_VLV.TUNED_OK.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_VLV.USE_INST_XFER.B_NAME", "IFACE_IN_VLV.USE_INST_XFER.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_RATIO.HP_MAX_LIFT.A_NAME", "IFACE_IN_RATIO.HP_MAX_LIFT.IN", 'T', 100, 0, 100, R160},
    {"IFACE_IN_RATIO.HP_MIN_LIFT.A_NAME", "IFACE_IN_RATIO.HP_MIN_LIFT.IN", 'T', 0, 0, 100, R160},
    {"IFACE_IN_RATIO.LP_MAX_LIFT.A_NAME", "IFACE_IN_RATIO.LP_MAX_LIFT.IN", 'T', 100, 0, 100, R160},
    {"IFACE_IN_RATIO.LP_MIN_LIFT.A_NAME", "IFACE_IN_RATIO.LP_MIN_LIFT.IN", 'T', 0, 0, 100, R160},
    {"IFACE_IN_RATIO.MODE_SEL.I_NAME", "IFACE_IN_RATIO.MODE_SEL.IN", 'T', 1, 1, 5, R160},
    {"IFACE_IN_RATIO.PRIO_MODE_0.B_NAME", "IFACE_IN_RATIO.PRIO_MODE_0.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_RATIO.PRIO_MODE_1.B_NAME", "IFACE_IN_RATIO.PRIO_MODE_1.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_RATIO.PRIO_MODE_2.B_NAME", "IFACE_IN_RATIO.PRIO_MODE_2.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_RATIO.PRIO_MODE_3.B_NAME", "IFACE_IN_RATIO.PRIO_MODE_3.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_RATIO.PRIO_MODE_4.B_NAME", "IFACE_IN_RATIO.PRIO_MODE_4.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_RATIO.PRIO_MODE_5.B_NAME", "IFACE_IN_RATIO.PRIO_MODE_5.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_RATIO.S0.A_NAME", "IFACE_IN_RATIO.S0.IN", 'T', 2000, 0, 1.0e38, R160},
    {"IFACE_IN_RATIO.S100.A_NAME", "IFACE_IN_RATIO.S100.IN", 'T', 8000, 0, 1.0e38, R160},
    {"IFACE_IN_LOAD.HOLD_CHANGES.B_NAME", "IFACE_IN_LOAD.HOLD_CHANGES.IN", 'E', 1, 0, 0, R160},
    {"IFACE_IN_LOAD.LS_BIAS_DB.A_NAME", "IFACE_IN_LOAD.LS_BIAS_DB.IN", 'T', 0, 0, 100, R160},
    {"IFACE_IN_LOAD.TIE_OPEN_RAMP.B_NAME", "IFACE_IN_LOAD.TIE_OPEN_RAMP.IN", 'E', 1, 0, 0, R160},
    // The manual enable logic computes its disable request in its own 10 ms pass.
    {"IFACE_IN_HP_MAN.DISABLE.B_NAME", "IFACE_IN_HP_MAN.DISABLE.IN", 'E', 0, 0, 0, R10},
    {"IFACE_IN_HP_MAN.ENABLE.B_NAME", "IFACE_IN_HP_MAN.ENABLE.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_HP_MAN.NOMOV_DLY.A_NAME", "IFACE_IN_HP_MAN.NOMOV_DLY.IN", 'T', 300, 10, 1200, R160},
    {"IFACE_IN_HP_MAN.USE_MAN_DMD.B_NAME", "IFACE_IN_HP_MAN.USE_MAN_DMD.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_LP_MAN.MAN_RATE.A_NAME", "IFACE_IN_LP_MAN.MAN_RATE.IN", 'T', 0.25, 0.1, 1, R160},
    {"IFACE_IN_ACCEL.ACCEL_USED.B_NAME", "IFACE_IN_ACCEL.ACCEL_USED.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_ACCEL.ISOCH_SP.A_NAME", "IFACE_IN_ACCEL.ISOCH_SP.IN", 'T', 2000, 1, 1.0e38, R160},
    {"IFACE_IN_ACCEL.I_GAIN.A_NAME", "IFACE_IN_ACCEL.I_GAIN.IN", 'T', 0.5, 0.001, 50, R160},
    {"IFACE_IN_ACCEL.ONLINE_SP.A_NAME", "IFACE_IN_ACCEL.ONLINE_SP.IN", 'T', 1800, 1, 1.0e38, R160},
    {"IFACE_IN_ACCEL.P_GAIN.A_NAME", "IFACE_IN_ACCEL.P_GAIN.IN", 'T', 0.5, 0, 100, R160},
    {"IFACE_IN_ACCEL.SDR.A_NAME", "IFACE_IN_ACCEL.SDR.IN", 'T', 5, 0.01, 100, R160},
    {"IFACE_IN_DRVPAK.ACT1A_SD.B_NAME", "IFACE_IN_DRVPAK.ACT1A_SD.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_DRVPAK.ACT1B_SD.B_NAME", "IFACE_IN_DRVPAK.ACT1B_SD.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_DRVPAK.ACT2A_SD.B_NAME", "IFACE_IN_DRVPAK.ACT2A_SD.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_DRVPAK.ACT2B_SD.B_NAME", "IFACE_IN_DRVPAK.ACT2B_SD.IN", 'E', 0, 0, 0, R160},
    {"IFACE_IN_DRVPAK.ACT_RATE.I_NAME", "IFACE_IN_DRVPAK.ACT_RATE.IN", 'T', 10, 1, 1000, R160},
    {"IFACE_728KV.PERCENT_LOAD.A_NAME", "IFACE_728KV.PERCENT_LOAD.IN", 'T', 50, 0, 100, R160},
    {"", "IFACE_IN_ACCEL.START_TO_L1_OVRD.IN_3", 'E', 1, 0, 0, R80},
    {"", "IFACE_IN_ACCEL.START_TO_RTD_OVRD.IN_3", 'E', 1, 0, 0, R80},
};

TEST(IfaceInSettings, DeclaredAsTheTablesGive) {
    LogicHarness h;
    // One pass of the slowest group is enough for the whole table, since the faster groups run on
    // the way to it and the R10 and R20 copies are then up to date as well.
    h.run_passes(R160, 1);
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.in);
        // Kind 'T' marks a tunable, whose limits mean something; for 'E' the flag is false and the
        // pin is expected as a saved boolean.
        expect_saved_setting(h, s.in, s.kind == 'T', s.dflt, s.lo, s.hi, s.group);
        // The type of the saved pin also decides how the output is read further down, so a row
        // must pair two pins of the same type.
        const char t = h.type(s.in);
        // The combinations at the end of the table have no output that simply repeats the pin.
        // Their declaration has been checked above, and there is no value to compare.
        if (s.out[0] == '\0') continue;
        const appgen_name_entry* out = name_entry(s.out);
        // An unknown name gives a null entry. The assertion ends the test here, because the next
        // line reads through the pointer.
        ASSERT_NE(out, nullptr) << s.out;
        // A copy moved to another group would still show the right value after this long a run, so
        // the group is compared by itself. It decides how soon the logic sees a changed setting.
        EXPECT_EQ(out->group, s.group) << s.out;
        // The logic reads the setting as saved.
        if (t == 'A') EXPECT_EQ(h.real(s.out), static_cast<float>(s.dflt)) << s.out;
        else if (t == 'B') EXPECT_EQ(h.boolean(s.out), static_cast<int32_t>(s.dflt)) << s.out;
        else EXPECT_EQ(h.integer(s.out), static_cast<int32_t>(s.dflt)) << s.out;
    }
}

// A changed setting reaches the logic in the next pass of its group.
TEST(IfaceInSettings, AChangedSettingIsCopied) {
    // The four changes cover a real, an integer and two booleans, each moved away from its default
    // so that an output which merely kept its start value cannot pass.
    LogicHarness h;
    h.set_real("IFACE_IN_ISOL.CONFIG_A.IN_3", 75.0f);
    h.set_bool("IFACE_IN_ISOL.CONFIG2_B.IN_3", false);
    h.set_int("IFACE_IN_SPEED.TREND1_Y_MIN.IN", -50);
    h.set_bool("IFACE_IN_EXT.FEEDBACK1.IN", false);
    h.run_passes(R160, 1);
    // The setting goes through two steps, first the list output and then SP_MAX. Both must happen
    // in the same pass, so the list has to be computed before its reader; in the opposite order 75
    // would appear one pass late.
    EXPECT_EQ(h.real("IFACE_IN_ISOL.SP_MAX.A_NAME"), 75.0f);            // through the list
    EXPECT_EQ(h.boolean("IFACE_IN_ISOL.OPEN_IN_DISABLE.B_NAME"), 0);
    // The negation must agree with its source within the same pass: 0 above, 1 here.
    EXPECT_EQ(h.boolean("IFACE_IN_ISOL.OPEN_IN_DISABLE_NOT.NOT"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_ISOL.CLOSE_IN_DISABLE.B_NAME"), 1);
    EXPECT_EQ(h.integer("IFACE_IN_SPEED.TREND1_Y_MIN.I_NAME"), -50);
    EXPECT_EQ(h.boolean("IFACE_IN_EXT.FEEDBACK1.B_NAME"), 0);          // the one R20 setting
}

// ---- copies ----

struct Copy {
    const char* source;
    const char* target;
    // This is used for boolean targets only. For real and integer targets the check compares the
    // plain value and ignores the flag, so a numeric row must leave it false.
    bool negated;
};

// One copy or negation per group and sheet kind; each pair is fed two values.
TEST(IfaceInCopies, TargetsFollowTheirSources) {
    // Each row names the pin to hold and the pin expected to follow it. The source must not also
    // be the target of another row, or holding it would hide the copy that is being tested there.
    const Copy kCopies[] = {
        {"SHUTDOWNS.ANY_SD.B_NAME", "IFACE_IN_INL.ANY_SD.B_NAME", false},
        {"SHUTDOWNS.SUM_TRIP.B_NAME", "IFACE_IN_ISOL.NOT_SD.NOT", true},
        {"IFACE_OUT_EXT.EXT_EN_CTL.B_NAME", "IFACE_IN_EXT_DMD.EXT_NOT_ACTIVE.NOT", true},
        {"FREQ.ISOCH_CTRL.OR", "IFACE_IN_EXH.ISOCH_CTRL.B_NAME", false},
        {"AI_MUX.RMT_AUX_SP.A_NAME", "IFACE_IN_AUX.RMT_AUX_SP.A_NAME", false},
        {"MOD_BW.BW_CMD.SEL_57", "IFACE_IN_EXT.MOD_EXT_ENBL.B_NAME", false},
        {"CNFG_INLET.MAX_SP.A_NAME", "IFACE_IN_INL.MAX_INL_SETPT.A_NAME", false},
        {"CNFG_AUX.INPUT.I_NAME", "IFACE_IN_AUX.AUX_INPUT_INT.I_NAME", false},
        {"CNFG_SETPT.USE_RMT_SPD_SP.B_NAME", "IFACE_IN_SPEED.NO_RMT_SPD.NOT", true},
        {"CNFG_START.IDLE2_TEMP_DIFF.A_NAME", "IFACE_IN_START.IDLE2_TEMP_DIFF.A_NAME", false},
        {"SPDC.A07_STEP.SFC_STEP", "IFACE_IN_ACCEL.START_TO_RTD.B_NAME", false},
        {"IFACE_OUT_VLV.HP_LSS_OUT.A_NAME", "IFACE_IN_HP_MAN.LSS_OUT.A_NAME", false},
        {"LP_DRIVER.LP_LIM_CTRL_B_SW.B_SW", "IFACE_IN_EXT.LP_RL_CNTRL.B_NAME", true},
    };
    LogicHarness h;
    // Starting with 1 makes a target that never moves from 0 fail at once, and the 0 after it
    // proves the way back. The 7 is for the numbers: a real or an integer must arrive as 7, not
    // reduced to 0 or 1. For booleans it simply counts as true.
    for (int value : {1, 0, 7}) {
        // All sources are held before any pass runs, so one run serves the whole table, and a
        // target wired to a neighbour's source of another polarity shows up too.
        for (const Copy& c : kCopies) {
            const char t = h.type(c.source);
            if (t == 'B') h.hold(c.source, value != 0);
            else h.hold(c.source, value);
        }
        // The sources belong to different groups. A second pass gives a value that is handed from
        // one group to another time to arrive.
        h.run_passes(R160, 2);
        for (const Copy& c : kCopies) {
            SCOPED_TRACE(c.target);
            const char t = h.type(c.target);
            // The comparison works as an exclusive or. For a negated row, 7 gives true != true, so
            // 0 is expected; 0 gives false != true, so 1 is expected.
            if (t == 'B') EXPECT_EQ(h.boolean(c.target), (value != 0) != c.negated ? 1 : 0);
            else if (t == 'A') EXPECT_EQ(h.real(c.target), static_cast<float>(value));
            else EXPECT_EQ(h.integer(c.target), value);
        }
    }
}

// ---- operator commands ----

struct Command {
    // Sheet and block name without the pin. The tests append .IN_ or .OUT_ and a number from 1 up
    // to the number of outputs.
    const char* block;
    // At most 4, because the hold time test reserves four counters for each block. A block with
    // five outputs would count into its neighbour's cells, or past the end of the vector for the
    // last block.
    int outputs;
    // In seconds. The tests turn it into passes with the period of the block's own group, so the
    // same 1.0 s is 7 passes in R160 but about 25 in R40.
    float hold_s;
    // Group that runs the block. Besides the pass length it tells the tests when the outputs can
    // have changed.
    int group;
};

// The table mixes hold times of 1, 2, 60 and 100 s with two groups, R40 and R160. The hold time
// test takes the run length from the longest, 100 s, and its step from the faster group; a row
// beyond either needs those two adjusted.
const Command kCommands[] = {
    {"IFACE_IN_INL.RSE_LWR", 2, 60.0f, R160},          {"IFACE_IN_EXH.RSE_LWR", 2, 60.0f, R160},
    {"IFACE_IN_EXT.RSE_LWR", 2, 60.0f, R160},          {"IFACE_IN_AUX.RSE_LWR", 2, 60.0f, R160},
    {"IFACE_IN_CASC.RSE_LWR", 2, 60.0f, R160},         {"IFACE_IN_ISOL.ISO_EXT_CMD", 4, 60.0f, R160},
    {"IFACE_IN_INL.ADJ_FAST_SLOW", 2, 100.0f, R160},   {"IFACE_IN_INL.ANLYZ", 3, 1.0f, R40},
    {"IFACE_IN_AUX.ANLYZ", 3, 1.0f, R40},              {"IFACE_IN_SPEED.RSE_LWR", 2, 60.0f, R160},
    {"IFACE_IN_VLV.RSE_LWR", 2, 60.0f, R160},          {"IFACE_IN_VLV.LP_RSE_LWR", 2, 60.0f, R160},
    {"IFACE_IN_SPEED.ADJ_FAST_SLOW", 2, 100.0f, R160}, {"IFACE_IN_RATIO.MODE_0_PRIO_CMD", 2, 1.0f, R160},
    {"IFACE_IN_SPEED.ANLYZ_RQST", 4, 2.0f, R40},       {"IFACE_IN_SPEED.USE_QPID_OUTS", 3, 2.0f, R40},
};

TEST(IfaceInCommands, WorkedHoldTimes) {
    // These two values are worked by hand, so that a mistake in passes_to_reach cannot hide behind
    // a test that uses it for its own expectation. Here the exact quotient is 375 and float
    // rounding adds one pass.
    EXPECT_EQ(passes_to_reach(60.0f, kDt[R160]), 376);
    // Six passes give 0.96 s, which is still short; the seventh gives 1.12 s.
    EXPECT_EQ(passes_to_reach(1.0f, kDt[R160]), 7);
}

// Each command input drives its own output only.
TEST(IfaceInCommands, EachInputDrivesItsOwnOutput) {
    LogicHarness h;
    h.run_passes(R160, 2);
    for (const Command& c : kCommands) {
        const std::string b = c.block;
        for (int k = 1; k <= c.outputs; ++k) {
            SCOPED_TRACE(b + " " + std::to_string(k));
            write_command(h, b + ".IN_" + std::to_string(k), true);
            // A single pass of the block's own group must be enough to bring the command to the
            // output.
            h.run_passes(c.group, 1);
            // The other outputs are read as well, so two crossed inputs or one input that drives
            // two outputs cannot pass.
            for (int j = 1; j <= c.outputs; ++j)
                EXPECT_EQ(h.boolean(b + ".OUT_" + std::to_string(j)), j == k ? 1 : 0) << j;
            // The command is taken back before the next input is tried. Otherwise its output would
            // stay on for up to 100 s, and the next round would find two outputs at 1.
            write_command(h, b + ".IN_" + std::to_string(k), false);
            h.run_passes(c.group, 1);
            EXPECT_EQ(h.boolean(b + ".OUT_" + std::to_string(k)), 0);
        }
    }
}

// Commands left at 1 hold their outputs for the hold time (counted in passes of the block's
// group), then output and command clear.
TEST(IfaceInCommands, HeldForTheHoldTimeThenCleared) {
    LogicHarness h;
    h.run_passes(R160, 2);
    // A flat table of pass counts with four cells for each block: output k of block i is at i * 4
    // + k - 1, so output 3 of the block at index 2 is cell 10. Blocks with fewer outputs leave
    // their last cells unused at 0.
    std::vector<int> on(std::size(kCommands) * 4, 0);
    // All commands are written before any further pass runs, so every hold time starts at the same
    // point and one run of a little over 100 s covers them together.
    for (const Command& c : kCommands)
        for (int k = 1; k <= c.outputs; ++k) {
            EXPECT_EQ(h.boolean(std::string(c.block) + ".OUT_" + std::to_string(k)), 0);   // nothing at start-up
            write_command(h, std::string(c.block) + ".IN_" + std::to_string(k), true);
        }
    int seen[6] = {0, 0, 0, 0, 0, 0};
    // Pass counts of all groups at the moment of the writes. Passes from before must not be
    // counted as part of a hold.
    for (int g = 0; g < 6; ++g) seen[g] = h.passes(g);
    // Long enough for the longest hold in the table. The three extra passes let an output that
    // stays on too long be counted as such, and let the last blocks clear before the final checks.
    const int r160_passes = passes_to_reach(100.0f, kDt[R160]) + 3;
    const int end = h.passes(R160) + r160_passes;
    while (h.passes(R160) < end) {
        // The step is one pass of the fastest group in the table, so no block can run twice
        // between two readings and no pass is missed.
        h.run_passes(R40, 1);
        for (std::size_t i = 0; i < std::size(kCommands); ++i) {
            const Command& c = kCommands[i];
            // An R160 output is unchanged during the R40 passes between its own. Without this test
            // it would be read about four times for each pass, and a 7-pass hold would count as
            // roughly 28.
            if (h.passes(c.group) == seen[c.group]) continue;
            for (int k = 1; k <= c.outputs; ++k)
                on[i * 4 + static_cast<std::size_t>(k - 1)] += h.boolean(std::string(c.block) + ".OUT_" + std::to_string(k));
        }
        // Updated only after all blocks have been looked at. Several blocks share a group, and
        // marking it as seen inside the loop would make every block but the first skip the pass.
        for (int g = 0; g < 6; ++g) seen[g] = h.passes(g);
    }
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        const Command& c = kCommands[i];
        for (int k = 1; k <= c.outputs; ++k) {
            SCOPED_TRACE(std::string(c.block) + " " + std::to_string(k));
            // An exact match in both directions: an output that came a pass late, dropped out in
            // between or stayed on too long gives a different count.
            EXPECT_EQ(on[i * 4 + static_cast<std::size_t>(k - 1)], passes_to_reach(c.hold_s, kDt[c.group]));
            // The block takes back its own input at the end of the hold, so a command that a tool
            // leaves at 1 does not act a second time.
            EXPECT_EQ(h.boolean(std::string(c.block) + ".IN_" + std::to_string(k)), 0);
            EXPECT_EQ(h.boolean(std::string(c.block) + ".OUT_" + std::to_string(k)), 0);
        }
    }
}

// Writing 0 ends the window at once; writing 1 again restarts it from the full hold time.
TEST(IfaceInCommands, WritesRestartOrExpireTheTimer) {
    LogicHarness h;
    // This block has the short hold of 1.0 s in the 160 ms group, which is 7 passes, so each case
    // below needs just a few passes.
    const std::string b = "IFACE_IN_RATIO.MODE_0_PRIO_CMD";
    write_command(h, b + ".IN_1", true);
    // Three of the seven passes are used up here. The output would stay on for four more if the
    // write of 0 below did not end the window.
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean(b + ".OUT_1"), 1);
    write_command(h, b + ".IN_1", false);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean(b + ".OUT_1"), 0);
    write_command(h, b + ".IN_1", true);
    // Five of the seven passes are gone when the second write comes.
    h.run_passes(R160, 5);
    write_command(h, b + ".IN_1", true);   // restarted: seven more passes
    int on = 0;
    // Ten passes are more than a full hold, so the end is seen too. Had the second write been
    // ignored because the pin was already 1, only the two remaining passes would be counted.
    for (int p = 0; p < 10; ++p) {
        h.run_passes(R160, 1);
        on += h.boolean(b + ".OUT_1");
    }
    EXPECT_EQ(on, 7);
}

// The cascade controller's raise and lower reach its 80 ms logic.
TEST(IfaceInCommands, CascadeCommandsCopiedToTheFasterGroup) {
    LogicHarness h;
    write_command(h, "IFACE_IN_CASC.RSE_LWR.IN_2", true);
    // The command block itself runs at 160 ms. The second pass gives its output time to reach the
    // copy in the faster group.
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("IFACE_IN_CASC.CASC_LWR.B_NAME"), 1);
    // Input 2 is the lower command, so raise has to stay 0; this catches the two being crossed.
    EXPECT_EQ(h.boolean("IFACE_IN_CASC.CASC_RSE.B_NAME"), 0);
}

// ---- gauge step ----

TEST(IfaceInGauge, StepByIndexAndOutsideIndexKept) {
    const char* const kSheets[] = {"IFACE_IN_INL",  "IFACE_IN_EXH",  "IFACE_IN_EXT",  "IFACE_IN_AUX",
                                   "IFACE_IN_CASC", "IFACE_IN_ISOL", "IFACE_IN_SPEED"};
    // Step for index k is at kStep[k - 1]: index 1 gives 0.01, the default 3 gives 1 and index 6
    // gives 1000.
    const float kStep[] = {0.01f, 0.1f, 1.0f, 10.0f, 100.0f, 1000.0f};
    LogicHarness h;
    h.run_passes(R160, 1);
    // The sheets share one harness. Each has its own index pin and still stands at its default
    // when its turn comes.
    for (const char* s : kSheets) {
        SCOPED_TRACE(s);
        const std::string sheet = s;
        EXPECT_EQ(h.real(sheet + ".TICK_CONFIG.A_MUX_N_1"), 1.0f);   // default index 3
        // The loop runs through every index within the tunable's limits, one pass each, so the
        // step has to follow in the very next pass.
        for (int k = 1; k <= 6; ++k) {
            h.set_int(sheet + ".GAUGE_TICK_CONFIG.IN", k);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.real(sheet + ".TICK_CONFIG.A_MUX_N_1"), kStep[k - 1]);
        }
        // Index 4 is chosen before the bad values because its step, 10, differs from the default's
        // 1, from the 1000 left by the loop and from 0. A selection that fell back to any of these
        // would be noticed.
        h.set_int(sheet + ".GAUGE_TICK_CONFIG.IN", 4);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real(sheet + ".TICK_CONFIG.A_MUX_N_1"), 10.0f);
        // A tool's 7 lies outside the tunable's limits and is refused; should it reach the
        // selection anyway, the step shown stays.
        void* in = h.address(sheet + ".GAUGE_TICK_CONFIG.IN");
        // Starts as false, so a pin that is not in the integer tunable table at all fails the
        // check just as one with limits too wide does.
        bool refused = false;
        // The table entry is found by the address of the live value, not by name. With limits 1 to
        // 6 the 7 is refused by the upper one.
        for (int32_t i = 0; i < _numEEITUNES; ++i)
            if (_int_tune[i].live == in) refused = 7 < _int_tune[i].min || 7 > _int_tune[i].max;
        EXPECT_TRUE(refused);
        // One value beyond each end of the index range. set_int puts them on the pin without
        // asking the limits, which is how they get as far as the selection here.
        for (int bad : {7, 0}) {
            h.set_int(sheet + ".GAUGE_TICK_CONFIG.IN", bad);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.real(sheet + ".TICK_CONFIG.A_MUX_N_1"), 10.0f);
        }
    }
}

// ---- selections ----

TEST(IfaceInSelections, SimulationReplacesTheMeasuredPressures) {
    LogicHarness h;
    h.hold("AI_REDFUNCT.INLET_PV.A_NAME", 45.0);
    h.hold("EXTRACT_SIM.SIM_INL.A_NAME", 123.0);
    h.hold("AI_REDFUNCT.EXT_ADM_PV.A_NAME", 12.0);
    h.hold("EXTRACT_SIM.SIM_EXT.A_NAME", 21.0);
    // The remote setpoint fault is held at 1 throughout, so any 0 seen on the sheet comes from the
    // simulation switch and not from the input.
    h.hold("AI_MUX.RMT_EXH_PRES_SP_FLT.B_NAME", 1);
    // The last round returns to the measured values, which shows that the selection is not latched
    // once simulation has been on.
    for (bool sim : {false, true, false}) {
        SCOPED_TRACE(sim);
        h.hold("SPEED_SIM.ENA__SIM.B_NAME", sim);
        h.run_passes(R80, 2);
        // Measured and simulated values are all different, so the number read also names the
        // source: 123 is the simulated inlet pressure and 45 the measured one.
        EXPECT_EQ(h.real("IFACE_IN_INL.INL_INPUT.A_NAME"), sim ? 123.0f : 45.0f);
        EXPECT_EQ(h.real("IFACE_IN_EXT.EXT_INPUT.A_NAME"), sim ? 21.0f : 12.0f);
        // The ratio sheet makes the same choice as the extraction sheet and must agree with it, or
        // the two would work with different pressures.
        EXPECT_EQ(h.real("IFACE_IN_RATIO.EXT_INPUT.A_NAME"), sim ? 21.0f : 12.0f);
        EXPECT_EQ(h.boolean("IFACE_IN_EXH.RMT_EXH_FLT.B_NAME"), sim ? 0 : 1);   // saved state 0
    }
}

TEST(IfaceInSelections, FeedbackAndInControlByValveArrangement) {
    struct Case {
        // The two inputs of the choice. Both at false is a case of its own, the third row below,
        // and not the same as two valves.
        bool single, two_valves;
        float inl_fdbk;
        int inl_sel, inl_ctrl;
    };
    // The second and third rows differ in the last column only. With neither arrangement set the
    // sheet reports the inlet controller in control although the PID's own flag is still held at
    // 0.
    const Case kCases[] = {
        {true, false, 11.0f, 1, 1},    // single valve: the LSS output and its selection
        {false, true, 22.0f, 0, 0},    // two valves: the HP demand, the inlet PID's own flag
        {false, false, 22.0f, 0, 1},
    };
    LogicHarness h;
    // The candidates for the feedback are held at 11, 22, 33 and 44 in this test, so each value
    // read names its source.
    h.hold("IFACE_OUT_VLV.LSS_OUT.A_NAME", 11.0);
    h.hold("IFACE_OUT_RATIO.HP_DMD.A_NAME", 22.0);
    // Of the selection flags only this one is held at 1. A selection flag of 1 on the inlet sheet
    // therefore means the single-valve path, and 0 the HP path.
    h.hold("IFACE_OUT_VLV.ACT_LSS_SEL_3.B_NAME", 1);
    h.hold("IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME", 0);
    h.hold("IN_CNTL_PID.INL_PID_CTRL.B_NAME", 0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.inl_fdbk);
        h.hold("IFACE_IN_INL.SINGLE_VLV.B_NAME", c.single);
        h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", c.two_valves);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("IFACE_IN_INL.FEEDBACK.A_NAME"), c.inl_fdbk);
        EXPECT_EQ(h.boolean("IFACE_IN_INL.FEEDBACK1.B_NAME"), c.inl_sel);
        EXPECT_EQ(h.boolean("IFACE_IN_INL.INL_INCTRL.B_NAME"), c.inl_ctrl);
    }
    // Exhaust: the speed LSS choice and full decoupling of the extraction feedback.
    h.hold("IFACE_OUT_VLV.LP_SD_LSS.A_NAME", 33.0);
    // The 33 just above serves two sheets: it is the exhaust feedback while the speed LSS is off,
    // and the extraction feedback while full decoupling is on.
    h.hold("IFACE_OUT_RATIO.P_FDBK.A_NAME", 44.0);
    // Both switches move together, which is enough because they act on different outputs. With
    // both on, exhaust reads 11 and extraction 33; with both off, 33 and 44.
    for (bool on : {true, false}) {
        h.hold("EXH_CTRL.ENA_SPDLSS.OR", on);
        h.hold("IFACE_OUT_EXT_DMD.F_DECUP_MODE.B_NAME", on);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("IFACE_IN_EXH.FEEDBACK.A_NAME"), on ? 11.0f : 33.0f);
        EXPECT_EQ(h.real("IFACE_IN_EXT.FEEDBACK.A_NAME"), on ? 33.0f : 44.0f);
    }
}

// The kW signal's maximum load: 1 none, 2 the input's range, 3 the rated load, else kept.
TEST(IfaceInSelections, MaximumLoadBySource) {
    LogicHarness h;
    h.hold("AI_MUX.GEN_LOAD1_MAX.A_NAME", 500.0);
    h.hold("IFACE_IN_SPEED.MAX_LOAD.A_NAME", 700.0);
    // The rows build on each other and must keep their order. Sources 4 and 0 come after 3 and
    // keep its 700, while 15 comes after 2 and keeps 500. The last row therefore proves that an
    // unknown source holds the previous value and does not fall back to the rated load.
    const struct {
        int source;
        float expected;
    } kCases[] = {{2, 500.0f}, {1, 0.0f}, {3, 700.0f}, {4, 700.0f}, {0, 700.0f}, {2, 500.0f}, {15, 500.0f}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.source);
        h.hold("CNFG_OPERATE.KW_SRC1.I_NAME", c.source);
        // One pass for each row: the new source must take effect at once, and a source without a
        // meaning must leave the value alone.
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real("IFACE_IN_SPEED.SIG_KW_MAX_LD.A_NAME"), c.expected);
    }
}

TEST(IfaceInSelections, StartTemperatures) {
    // The difference is signed, first temperature minus second, and the second result is its size:
    // 395 - 410 gives -15 and then 15. The last two rows raise one fault each; either sets the
    // common fault flag, and the differences are still computed from the values as they stand.
    const struct {
        float t1, t2;
        bool f1, f2;
        float sub, diff;
        int flt;
    } kCases[] = {
        {410.0f, 395.0f, false, false, 15.0f, 15.0f, 0},
        {395.0f, 410.0f, false, false, -15.0f, 15.0f, 0},
        {410.0f, 395.0f, true, false, 15.0f, 15.0f, 1},
        {410.0f, 395.0f, false, true, 15.0f, 15.0f, 1},
    };
    LogicHarness h;
    for (const auto& c : kCases) {
        h.hold("AI_MUX.START_TEMP_1.A_NAME", c.t1);
        h.hold("AI_MUX.START_TEMP_2.A_NAME", c.t2);
        h.hold("AI_MUX.START_TEMP_1_FLT.B_NAME", c.f1);
        h.hold("AI_MUX.START_TEMP_2_FLT.B_NAME", c.f2);
        h.run_passes(R40, 2);
        // Exact comparison is fine here, because whole numbers of this size and their difference
        // have no rounding in single precision.
        EXPECT_EQ(h.real("IFACE_IN_START.TEMP_SUB.SUBTRACT"), c.sub);
        EXPECT_EQ(h.real("IFACE_IN_START.TEMP_DIFF.ABSOLUTE"), c.diff);
        EXPECT_EQ(h.boolean("IFACE_IN_START.TEMP_1_2_FLT.OR"), c.flt);
    }
}

TEST(IfaceInSelections, CombinationsAndConstants) {
    LogicHarness h;
    h.run_passes(R160, 2);
    // Nothing has been held or changed yet, so these three values are what the sheets give from
    // their defaults.
    EXPECT_EQ(h.boolean("IFACE_IN_EXT.RATIO_MODE_TRACK.OR"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_EXT.RATIO_SP_TRACKING.B_NAME"), 1);
    EXPECT_EQ(h.real("IFACE_IN_AUX.SW_AUXSET.A_NAME"), 0.0f);
    // Extraction value failed, manual demand chosen by default: the LP valve is not driven.
    h.set_bool("IFACE_IN_EXT.PV_FLD_LP_OPN.IN", true);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("IFACE_IN_EXT.PV_FLD_LP_MAX.AND"), 0);
    h.set_bool("IFACE_IN_EXT.PV_FLD_MAN_P.IN", false);
    h.run_passes(R160, 1);
    // With manual demand deselected, the opening request set earlier now gets through. The closing
    // request was never set, so the minimum on the next line has to stay 0.
    EXPECT_EQ(h.boolean("IFACE_IN_EXT.PV_FLD_LP_MAX.AND"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_EXT.PV_FLD_LP_MIN.AND"), 0);
    // No remote speed setpoint while the remote kW setpoint is used.
    h.hold("CNFG_SETPT.USE_RMT_SPD_SP.B_NAME", 0);
    // The remote speed setpoint is configured off in both rounds. The flag still goes to 0 in the
    // second, because a remote kW setpoint alone counts as a remote.
    for (bool kw : {false, true}) {
        h.hold("CNFG_SETPT.USE_RMT_KW_SP.B_NAME", kw);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("IFACE_IN_SPEED.NO_REMOTE.B_SW"), kw ? 0 : 1);
    }
    // Minimum flow: enabled by the ratio list, not on an extraction-only turbine.
    h.set_bool("IFACE_IN_RATIO.CONFIG_B.IN_1", true);
    // The enable from the ratio list stays set in both rounds, so the change from 1 to 0 is due to
    // the turbine type.
    for (bool extraction_only : {false, true}) {
        h.hold("IFACE_OUT_RATIO.EXTRACTION_ONLY.B_NAME", extraction_only);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("IFACE_IN_RATIO.MINFLOW_ENBLED.AND"), extraction_only ? 0 : 1);
    }
}

// ---- alarm list ----

TEST(IfaceEvents, AlarmReachesTheListAfterTheTransfer) {
    LogicHarness h;
    // Brings the list to its normal state first, so that the 0 on the next line is a computed
    // value and the 1 found later is a real change.
    h.run_passes(R40, 2);
    EXPECT_EQ(h.boolean("IFACE_EVENTS.CORE_ALM.LIST_37"), 0);
    // Taken before the alarm is raised. As long as the count is unchanged, the alarm's own 40 ms
    // group has not run with the new value.
    const int start = h.passes(R40);
    h.hold("ALARMS.ALM_037.B_ALARM", 1);
    int r10 = 0;
    // The bound of 20 passes ends the loop if the alarm never arrives, which is why the value is
    // checked again after it.
    while (h.boolean("IFACE_EVENTS.CORE_ALM.LIST_37") == 0 && r10 < 20) {
        h.run_passes(R10, 1);
        ++r10;
        // Not before a pass of the alarm's own group has handed it down.
        if (h.passes(R40) == start) {
            EXPECT_EQ(h.boolean("IFACE_EVENTS.CORE_ALM.LIST_37"), 0);
        }
    }
    EXPECT_EQ(h.boolean("IFACE_EVENTS.CORE_ALM.LIST_37"), 1);
    // The worst case is an alarm raised just after a 40 ms pass: four 10 ms passes until the next
    // one, plus one for the list itself.
    EXPECT_LE(r10, 5);   // at most one 40 ms period plus one 10 ms pass
    int others = 0;
    // The other 99 entries are summed so that an alarm which lands in a wrong or in a second place
    // is found as well.
    for (int k = 1; k <= 100; ++k)
        if (k != 37) others += h.boolean("IFACE_EVENTS.CORE_ALM.LIST_" + std::to_string(k));
    EXPECT_EQ(others, 0);
    // A null entry means that the name does not exist: the list ends at 100.
    EXPECT_EQ(name_entry("IFACE_EVENTS.CORE_ALM.LIST_101"), nullptr);
    // Alarm 1 comes from the 80 ms group.
    h.hold("ALARMS.ALM_001.B_ALARM", 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("IFACE_EVENTS.CORE_ALM.LIST_1"), 1);
}

// ---- companion-control tags ----

TEST(Iface728, NotStartedPulseIsTwoPasses) {
    LogicHarness h;
    // The input starts at 0 and has been seen at 0 for two passes, so the later 1 is a rising
    // edge.
    h.hold("START.NOT_STRTD.NOT", 0);
    h.run_passes(R160, 2);
    // The second round shows that the pulse comes again with each new edge and not just once after
    // start-up.
    for (int round = 0; round < 2; ++round) {
        h.hold("START.NOT_STRTD.NOT", 1);
        int on = 0;
        // The input stays at 1 for eight passes, far longer than the pulse, so a pulse that merely
        // followed its input would count 8 and not 2.
        for (int p = 0; p < 8; ++p) {
            h.run_passes(R160, 1);
            on += h.boolean("IFACE_728KV.NSTR_SH.ONE_SHOT");
        }
        EXPECT_EQ(on, 2);
        h.hold("START.NOT_STRTD.NOT", 0);
        // A single pass at 0 must be enough to make the one-shot ready for the next round.
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("IFACE_728KV.NSTR_SH.ONE_SHOT"), 0);
    }
}

TEST(Iface728, SelfPoweredCompareHasAFiveUnitBand) {
    // The rows are a sequence, since the result inside the band depends on what came before.
    // Against the held speed of 95 the output sets at 95 + 5 = 100 and resets below 95: 97 gives 0
    // on the way up and 1 after 100 has been reached. After the reset at 94.9, 99.9 is not enough
    // to set it again.
    const struct {
        float pct;
        int expected;
    } kSteps[] = {{97.0f, 0}, {100.0f, 1}, {97.0f, 1}, {95.0f, 1}, {94.9f, 0}, {99.9f, 0}, {105.0f, 1}};
    LogicHarness h;
    h.hold("MPU.TURB_SPD.A_NAME", 95.0);
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.pct);
        h.hold("DRVR_SCALE.SLF_PWR_PCT.MULTIPLY", s.pct);
        // One pass for each step, so that each result is carried over as the starting state of the
        // next.
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("IFACE_728KV.MPU_COMP.A_COMPARE"), s.expected);
    }
}

TEST(Iface728, StopOverrideNeedsTwoSecondsBelowTheOverrideSpeed) {
    LogicHarness h;
    h.hold("SPDC.CP_MINCTRL.A_COMPARE", 1);
    h.hold("SPDC.Z01_STEP.SFC_STEP", 1);
    // The other two conditions are already met, so this flag at 1 is what keeps the override off.
    // Its change to 0 below starts the two seconds.
    h.hold("MPU_OVRD.OVRD_OFF_1.A_COMPARE", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("IFACE_728KV.CSTOPOVRD1.AND"), 0);
    h.hold("MPU_OVRD.OVRD_OFF_1.A_COMPARE", 0);
    // Thirteen passes: twelve make 1.92 s and the thirteenth 2.08 s.
    const int need = passes_to_reach(2.0f, kDt[R160]);
    // The value -1 stands for not seen yet. It ends the loop at the first pass with the output on,
    // and it makes the comparison fail if the output never comes.
    int first = -1;
    for (int p = 1; p <= need + 3 && first < 0; ++p) {
        h.run_passes(R160, 1);
        if (h.boolean("IFACE_728KV.CSTOPOVRD1.AND") == 1) first = p;
    }
    // The output is expected in pass 14, one pass after the sum of the periods has reached two
    // seconds. An exact number also catches an override that comes too early.
    EXPECT_EQ(first, need + 1);
    // The delay applies to switching on only; when the step is left, the output must drop in the
    // next pass.
    h.hold("SPDC.Z01_STEP.SFC_STEP", 0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("IFACE_728KV.CSTOPOVRD1.AND"), 0);
}

// ---- actuator kit ----

TEST(IfaceDrvpak, FaultFlagsByFunction) {
    // The position in this list plus 1 is the function number used in the cases, and plus 2 the
    // number of the function output.
    const char* const kFn[] = {"HP", "HP2", "LP", "LP2"};   // function outputs 2 .. 5
    // Flag names without the function in front. Each of the four functions has all twelve, so
    // every case checks 48 flags.
    const char* const kFlag[] = {"BOTH_CH1.AND", "BOTH_CH2.AND", "BOTH.OR",      "DRVR_FLT.B_NAME",
                                 "KACH1_FLT.AND", "KACH2_FLT.AND", "FLTA.OR",    "KA_DRVFLT.B_NAME",
                                 "KBCH1_FLT.AND", "KBCH2_FLT.AND", "FLTB.OR",    "KB_DRVFLT.B_NAME"};
    struct Case {
        // Function given to actuator channel 1 and to channel 2. Both may have the same one, as in
        // the first and last case, and then the faults of both channels meet in one function's
        // flags.
        int fn1, fn2;   // 0 none, 1 HP .. 4 LP2
        // For each channel: the driver fault as a whole, then coil A and coil B.
        bool both1, a1, b1, both2, a2, b2;
        // The flags expected at 1, written as function and flag name. Each flag not listed is
        // expected at 0, so a row must be complete.
        std::vector<std::string> raised;
    };
    // The second row raises every fault with no function configured and expects no flag at all.
    // The third crosses the channels, channel 1 on HP2 and channel 2 on HP, so a flag that took
    // the channel number for the valve would be found.
    const Case kCases[] = {
        {3, 3, false, false, false, false, true, false, {"LP_KACH2_FLT.AND", "LP_FLTA.OR", "LP_KA_DRVFLT.B_NAME"}},
        {0, 0, true, true, true, true, true, true, {}},
        {2, 1, true, false, false, true, false, false,
         {"HP2_BOTH_CH1.AND", "HP2_BOTH.OR", "HP2_DRVR_FLT.B_NAME", "HP_BOTH_CH2.AND", "HP_BOTH.OR", "HP_DRVR_FLT.B_NAME"}},
        {4, 0, false, false, true, true, true, true, {"LP2_KBCH1_FLT.AND", "LP2_FLTB.OR", "LP2_KB_DRVFLT.B_NAME"}},
        {1, 1, false, true, false, false, false, true,
         {"HP_KACH1_FLT.AND", "HP_FLTA.OR", "HP_KA_DRVFLT.B_NAME", "HP_KBCH2_FLT.AND", "HP_FLTB.OR", "HP_KB_DRVFLT.B_NAME"}},
    };
    LogicHarness h;
    for (const Case& c : kCases) {
        // Sets one output for each channel and clears the other three, so nothing is left from the
        // case before. Function 0 matches no k and clears all four.
        for (int k = 1; k <= 4; ++k) {
            // The function outputs are numbered one higher than the functions here: HP is 1 in the
            // cases and OUT_2 on the sheet.
            h.hold("CNFGIACT1.ACT1_FUNCT.OUT_" + std::to_string(k + 1), c.fn1 == k);
            h.hold("CNFGIACT2.ACT2_FUNCT.OUT_" + std::to_string(k + 1), c.fn2 == k);
        }
        h.hold("IACT1_FLT.ACT1DRVFLT.B_NAME", c.both1);
        h.hold("IACT1_FLT.ACT1_A_FLT.B_NAME", c.a1);
        h.hold("IACT1_FLT.ACT1_B_FLT.B_NAME", c.b1);
        h.hold("IACT2_FLT.ACT2DRVFLT.B_NAME", c.both2);
        h.hold("IACT2_FLT.ACT2_A_FLT.B_NAME", c.a2);
        h.hold("IACT2_FLT.ACT2_B_FLT.B_NAME", c.b2);
        h.run_passes(R160, 2);
        for (const char* fn : kFn)
            for (const char* flag : kFlag) {
                const std::string short_name = std::string(fn) + "_" + flag;
                bool want = false;
                // A plain search through the short list of raised flags; want stays true once a
                // match has been found.
                for (const std::string& r : c.raised) want = want || r == short_name;
                // The two function numbers are printed side by side, so case 21 means channel 1 on
                // function 2 and channel 2 on function 1.
                EXPECT_EQ(h.boolean("IFACE_OUT_DRVPAK." + short_name), want ? 1 : 0) << short_name << " case " << c.fn1 << c.fn2;
            }
    }
}

TEST(IfaceDrvpak, SettingsAndRate) {
    LogicHarness h;
    h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 1);
    h.set_int("IFACE_IN_DRVPAK.ACT_RATE.IN", 250);
    h.set_bool("IFACE_IN_DRVPAK.ACT2B_SD.IN", true);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer("IFACE_IN_DRVPAK.ACT_RATE.I_NAME"), 250);
    // The integer setting is also given to the logic as a real number, and both have to change in
    // the same pass.
    EXPECT_EQ(h.real("IFACE_IN_DRVPAK.MANUL_RAT.OUT_1"), 250.0f);
    EXPECT_EQ(h.boolean("IFACE_IN_DRVPAK.ACT2B_SD.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_DRVPAK.CNFG_SAMPL.B_NAME"), 1);
}

TEST(IfaceTaj, DemandByConfiguredFunction) {
    LogicHarness h;
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("IFACE_TAJ.TAJ11_VLV_DMD.A_MUX_N_1"), 0.0f);   // nothing at start-up
    // The held demands spell out their source: the tens stand for HP, HP2, LP and LP2, and a last
    // digit of 1 or 2 for coil A or coil B. Any mix-up can be read from the wrong number.
    h.hold("ACT_MUX.HP_DEMAND.A_NAME", 10.0);
    h.hold("ACT_MUX.HP_DMD_COIL_A.A_NAME", 11.0);
    h.hold("ACT_MUX.HP_DMD_COIL_B.A_NAME", 12.0);
    h.hold("ACT_MUX.HP2_DEMAND.A_NAME", 20.0);
    h.hold("ACT_MUX.LP_DEMAND.A_NAME", 30.0);
    h.hold("ACT_MUX.LP_DMD_COIL_A.A_NAME", 31.0);
    h.hold("ACT_MUX.LP_DMD_COIL_B.A_NAME", 32.0);
    h.hold("ACT_MUX.LP2_DEMAND.A_NAME", 40.0);
    // Function 0 or 15 keeps the last demand (0 after start-up).
    h.hold("CNFG_TAJ.FUNCT_TAJ11.I_NAME", 0);
    h.hold("CNFG_TAJ.FUNCT_TAJ12.I_NAME", 15);
    // The demands are non-zero by now, so the zeros that follow show that an invalid function
    // selects nothing and keeps the start value.
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("IFACE_TAJ.TAJ11_VLV_DMD.A_MUX_N_1"), 0.0f);
    EXPECT_EQ(h.real("IFACE_TAJ.TAJ12_VLV_DMD.A_MUX_N_1"), 0.0f);
    // The entry for function f is at index f - 1. Functions 1 and 14 give 0, several functions
    // share the whole HP or LP demand, and function 13 gives LP2's 40.
    const float kByFunction[] = {0, 10, 11, 12, 10, 10, 20, 30, 31, 32, 30, 30, 40, 0};
    for (int f = 1; f <= 14; ++f) {
        SCOPED_TRACE(f);
        h.hold("CNFG_TAJ.FUNCT_TAJ11.I_NAME", f);
        // The second output runs through the functions backwards. f and 15 - f are never equal, so
        // each output has to follow its own setting.
        h.hold("CNFG_TAJ.FUNCT_TAJ12.I_NAME", 15 - f);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("IFACE_TAJ.TAJ11_VLV_DMD.A_MUX_N_1"), kByFunction[f - 1]);
        // The index is the function number less one, as above: (15 - f) - 1 is 14 - f.
        EXPECT_EQ(h.real("IFACE_TAJ.TAJ12_VLV_DMD.A_MUX_N_1"), kByFunction[14 - f]);
    }
    // The loop ended with function 14, whose demand is 0, and a kept 0 would look the same as a
    // cleared output. Function 13 gives 40, which does not.
    h.hold("CNFG_TAJ.FUNCT_TAJ11.I_NAME", 13);
    h.run_passes(R160, 2);
    // One value below the range, one above it and a negative one. None is followed by a valid
    // function, so the 40 has to survive all three in a row.
    for (int bad : {0, 15, -3}) {
        h.hold("CNFG_TAJ.FUNCT_TAJ11.I_NAME", bad);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("IFACE_TAJ.TAJ11_VLV_DMD.A_MUX_N_1"), 40.0f);
    }
}

}  // namespace
