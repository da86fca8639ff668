// Interface output sheets: the published copies of each controller's signals, by rate group,
// and the few combinations beside them (optimiser status decodes and texts, the auxiliary
// fault-shutdown enable, the acceleration setpoint message, the extraction-demand constants).
#include <array>
#include <cstdint>

#include "app/logic/14_maps/ifacein_copy.h"
#include "app/logic/14_maps/ifaceout_opti.h"
#include "appgen/sheets/IFACE_OUT_ACCEL.h"
#include "appgen/sheets/IFACE_OUT_AUX.h"
#include "appgen/sheets/IFACE_OUT_CASC.h"
#include "appgen/sheets/IFACE_OUT_EXH.h"
#include "appgen/sheets/IFACE_OUT_EXT.h"
#include "appgen/sheets/IFACE_OUT_EXT_DMD.h"
#include "appgen/sheets/IFACE_OUT_LOAD.h"
#include "appgen/sheets/IFACE_OUT_MAN.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::IFACE_OUT_AUX {
// Besides the copies, this forms the fault-shutdown enable from three flags that must all be set:
// with a fault of 1 and AI_FLT_SD at 1 but USE_INL at 0, the result is 0.
void ifaceout_aux_r20() {
    ifacein::copy(kOutR20RealSrc, kOutR20RealDst);
    // A failed auxiliary input shuts the unit down only where the inlet configuration asks for it.
    PV_FLT_SD_ENA::AND.set(::blk::and_gate({rd::R20::IFACE_IN_AUX::AUX_PV_FLT::B_NAME.raw(),
                                            rd::R20::CNFG_INLET::AI_FLT_SD::B_NAME.raw(),
                                            rd::R20::IFACE_IN_INL::USE_INL::B_NAME.raw()}));
    // Published straight after the gate, so the output follows the decision in the same pass.
    PV_FLT_SD::B_NAME.set(PV_FLT_SD_ENA::AND.get());
}
// Turns the auxiliary optimiser's three codes into operator texts and compares the fault code with
// 0. The fault is held in a local so that the comparison and its text rest on the same code.
void ifaceout_aux_r40() {
    // The texts are found by position, so their order has to match the alarm codes. Inserting one
    // in the middle would shift every later message; "No Alarms" is the text for a code without an
    // entry.
    static const char* const kAlarms[] = {
        "Rate group not fast enough", "Exceeded overshoot on test step", "Process didn't reach ref on test step",
        "Act Movement was limited",   "High relative deadtime",          "High process movement in Droop"};
    // The order is bound to the fault codes in the same way. The fault flags come from the code
    // itself and not from this table, so a fault still registers if its text is wrong.
    static const char* const kFaults[] = {
        "RESET_PID toggled",      "PRC_MV limit low",        "Hi Response time variant",
        "PRC_MV vs Act wrong",    "PRC_MV > MV_LMT",         "Test Timeout",
        "DRP_MV > MV_LMT",        "RATE_CTRL was True",      "FEEDBACK1 was False",
        "PROC_MV_LMT was changed", "ACT_MV_LMT was changed", "RESP_TO was changed",
        "PID Type was changed",   "FAST_SLOW changed",       "PROC_TYPE changed",
        "SDR crossed 1 in either direction", "SP changed",   "TYPE_VAR_1 changed",
        "SYSCON failed",          "DRP_MV_LMT changed"};
    // The states follow the optimiser's code numbers, not the order of a run: the aborted state
    // stands between calculating the gains and the test with the new ones.
    static const char* const kStates[] = {
        "Ready",              "Settling",                  "Step Up Analysis",
        "Step Down Analysis", "Step Up to Threshold",      "Step Down to Threshold",
        "Calculating Gains",  "Fault - Analysis Aborted",  "Step Test with QPID Gains",
        "Complete - Using New QPID Gains"};
    // The optimiser runs in R20: these are its values as this R40 frame began.
    const int32_t fault = rd::R40::AUX_CTRL::AUX_PID::OPTI_FAULT.get();
    ::blk::int_compare(FLT_FLAG::EQ.addr(), FLT_FLAG::GT.addr(), FLT_FLAG::LT.addr(), fault, 0);
    ::blk::int_to_text(QPID_ALMS::I_TO_STR.addr()->c, rd::R40::AUX_CTRL::AUX_PID::OPTI_ALARM.get(), kAlarms,
                       "No Alarms");
    ::blk::int_to_text(QPID_FLTS::I_TO_STR.addr()->c, fault, kFaults, "None");
    ::blk::int_to_text(QPID_STATUS::I_TO_STR.addr()->c, rd::R40::AUX_CTRL::AUX_PID::OPTI_STATUS.get(), kStates,
                       "OFF");
}
void ifaceout_aux_r80() { ifacein::copy(kOutR80BoolSrc, kOutR80BoolDst); }
// Slow flags and real values are published together, so a reader of this group sees both from the
// same pass.
void ifaceout_aux_r160() {
    ifacein::copy(kOutR160BoolSrc, kOutR160BoolDst);
    ifacein::copy(kOutR160RealSrc, kOutR160RealDst);
}
}  // namespace app::IFACE_OUT_AUX

namespace app::IFACE_OUT_CASC {
// Cascade values are published in two groups, here at 80 ms and the rest at 160 ms. A signal
// belongs in one of them only, or the slower copy would needlessly overwrite the faster.
void ifaceout_casc_r80() {
    ifacein::copy(kOutR80RealSrc, kOutR80RealDst);
    ifacein::copy(kOutR80BoolSrc, kOutR80BoolDst);
}
void ifaceout_casc_r160() {
    ifacein::copy(kOutR160RealSrc, kOutR160RealDst);
    ifacein::copy(kOutR160BoolSrc, kOutR160BoolDst);
}
}  // namespace app::IFACE_OUT_CASC

namespace app::IFACE_OUT_EXH {
void ifaceout_exh_r80() {
    ifacein::copy(kOutR80BoolSrc, kOutR80BoolDst);
    ifacein::copy(kOutR80RealSrc, kOutR80RealDst);
}
void ifaceout_exh_r160() {
    ifacein::copy(kOutR160RealSrc, kOutR160RealDst);
    ifacein::copy(kOutR160BoolSrc, kOutR160BoolDst);
}
// The status is read through the R160 view, so the call belongs in that group; a status that comes
// and goes between two passes is not decoded.
void ifaceout_exh_opti_decode() {
    ifaceout::opti_decode(kOptiLeds, kOptiPhases, rd::R160::EXH_CTRL::EXH_PID::OPTI_STATUS.get());
}
// This receives the same LED and phase tables as the decode but no status, so what it derives
// about the present status rests on ifaceout_exh_opti_decode having run first.
void ifaceout_exh_opti_flags() { ifaceout::opti_flags(kOptiLeds, kOptiPhases, kOptiFlags); }
}  // namespace app::IFACE_OUT_EXH

namespace app::IFACE_OUT_EXT {
void ifaceout_ext_r160() {
    ifacein::copy(kOutR160RealSrc, kOutR160RealDst);
    ifacein::copy(kOutR160BoolSrc, kOutR160BoolDst);
}
// Shares the decode with the exhaust sheet but passes this namespace's tables and the extraction
// PID's status; the two must be changed together to serve another controller.
void ifaceout_ext_opti_decode() {
    ifaceout::opti_decode(kOptiLeds, kOptiPhases, rd::R160::EXT_CTRL::EXT_PID::OPTI_STATUS.get());
}
void ifaceout_ext_opti_flags() { ifaceout::opti_flags(kOptiLeds, kOptiPhases, kOptiFlags); }
}  // namespace app::IFACE_OUT_EXT

namespace app::IFACE_OUT_EXT_DMD {
// The extraction demand has no PID of its own: its PID outputs are published as 0.
void ifaceout_ext_dmd_r20() {
    // Both zeros are written on every pass, so readers of these outputs find a defined value and
    // anything else written there does not last.
    EXT_PID::A_NAME.set(0.0f);
    EXT_PID_LSS::A_NAME.set(0.0f);
}
void ifaceout_ext_dmd_r160() {
    ifacein::copy(kOutR160RealSrc, kOutR160RealDst);
    ifacein::copy(kOutR160BoolSrc, kOutR160BoolDst);
    // F_DECUP_MODE is read directly from this sheet after the copies, so the inverse matches the
    // flag as it stands at the end of the pass.
    NOT_F_DECUP::NOT.set(!F_DECUP_MODE::B_NAME.get());
}
}  // namespace app::IFACE_OUT_EXT_DMD

namespace app::IFACE_OUT_LOAD {
// The copies come first and the inverse of BOTH_BRKRS last; in the other order a flag refreshed by
// the table would disagree with its inverse for one pass.
void ifaceout_load_r20() {
    ifacein::copy(kOutR20BoolSrc, kOutR20BoolDst);
    NOT_BOTH_BRKRS::NOT.set(!BOTH_BRKRS::B_NAME.get());
}
}  // namespace app::IFACE_OUT_LOAD

namespace app::IFACE_OUT_RATIO {
// ifaceout_ext_enable and ifaceout_lp_limiter_select write EXT_CTRL_EN and LP_LMTR_CTRL on this
// same sheet. Those targets should stay out of the tables, or the later of the two writers would
// win.
void ifaceout_ratio_r10() {
    ifacein::copy(kOutR10RealSrc, kOutR10RealDst);
    ifacein::copy(kOutR10BoolSrc, kOutR10BoolDst);
}
void ifaceout_ratio_r160() { ifacein::copy(kOutR160BoolSrc, kOutR160BoolDst); }
}  // namespace app::IFACE_OUT_RATIO

namespace app::IFACE_OUT_VLV {
// LP_RL_CNTRL on this sheet is set by ifaceout_lp_limiter_select, which holds the decoupling
// logic; a table entry for it would bypass that choice.
void ifaceout_vlv_r10() { ifacein::copy(kOutR10BoolSrc, kOutR10BoolDst); }
}  // namespace app::IFACE_OUT_VLV

namespace app::IFACE_OUT_MAN {
void ifaceout_man_r10() { ifacein::copy(kOutR10BoolSrc, kOutR10BoolDst); }
}  // namespace app::IFACE_OUT_MAN

namespace app::IFACE_OUT_ACCEL {
// The online delay wins over the isochronous one; with neither the offline text stands, number 0.
void ifaceout_accel_r160() {
    static const char* const kTexts[] = {"Offline Setpoint", "Isochronous Setpoint"};
    const std::array<int32_t, 2> in{rd::R160::ACCEL_SETPT::ONLINE_DELAY::DELAY.raw(),
                                    rd::R160::ACCEL_SETPT::ISOCH_DELAY::DELAY.raw()};
    ::blk::bool_to_text(ACCEL_SP_MESS::B_TO_STR.addr()->c, ACCEL_SP_MESS::MSG_SEL.addr(), in, kTexts,
                        "Offline Setpoint");
}
}  // namespace app::IFACE_OUT_ACCEL
