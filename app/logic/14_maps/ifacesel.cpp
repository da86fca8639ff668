// The interface input sheets' own logic: feedback and in-control selections, simulated process
// values, operator commands, the display gauge step, Modbus-entry reset pulses and the few
// combinations the controllers read.
#include <cmath>
#include <span>

#include "app/framework/appdata.h"
#include "appgen/sheets/IFACE_IN_ACCEL.h"
#include "appgen/sheets/IFACE_IN_AUX.h"
#include "appgen/sheets/IFACE_IN_CASC.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_IN_INL.h"
#include "appgen/sheets/IFACE_IN_ISOL.h"
#include "appgen/sheets/IFACE_IN_RATIO.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/IFACE_IN_START.h"
#include "appgen/sheets/IFACE_IN_VLV.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::ifacesel {

// Display gauge steps by index 1 .. 6; another index keeps the step shown.
constexpr float kGaugeSteps[] = {0.01f, 0.1f, 1.0f, 10.0f, 100.0f, 1000.0f};

// The step is written through the output's address because the mux leaves it alone for an index it
// has no entry for, so the output itself remembers the last valid step. Indexes count from 1:
// index 3 writes kGaugeSteps[2], which is 1.0, while 0 or 7 changes nothing.
void gauge(Real out, IntIn index) {
    blk::mux(out.addr(), index.get(), std::span<const float>(kGaugeSteps));
}

// One pass of an operator command block: each output follows its command until the hold time
// has run, then both are cleared.
template <std::size_t N>
void commands(const Bool (&out)[N], const Bool (&in)[N], const Real (&tmr)[N], float hold_s, float dt) {
    // Output, command and timer are matched by position, and the shared N makes lists of unequal
    // length fail to compile. Commands go in by address because the block clears them as well as
    // the outputs. The timers must persist between passes, and dt must be the period of the
    // calling group, or the hold time in seconds comes out wrong.
    for (std::size_t k = 0; k < N; ++k) blk::hmi_command(out[k].addr(), in[k].addr(), tmr[k].addr(), hold_s, dt);
}

}  // namespace app::ifacesel

namespace app::IFACE_IN_INL {

// Works out what the inlet controller tracks and whether it is in control. The feedback value and
// its flag hang on the single-valve flag, while the in-control switch hangs on a separate
// two-valve flag, so a change to one choice does not carry over to the other.
void ifacesel_inl_feedback() {
    namespace r = rd::R10;
    // Read once so that the demand and the selected flag below come from the same arrangement
    // within a pass.
    const bool single = r::IFACE_IN_INL::SINGLE_VLV::B_NAME.get();
    // select2 returns its second argument when the selector is true: a single valve feeds back
    // LSS_OUT, otherwise the HP demand from the ratio sheet is used.
    A_PID_FDBK::A_SW.set(blk::select2(single, r::IFACE_OUT_VLV::LSS_OUT::A_NAME.get(), r::IFACE_OUT_RATIO::HP_DMD::A_NAME.get()));
    B_PID_FDBK::B_SW.set(single ? r::IFACE_OUT_VLV::ACT_LSS_SEL_3::B_NAME.get() : r::IFACE_OUT_VLV::HP_LSS_SEL_1::B_NAME.get());
    // With two valves in use the flag comes from the IN_CNTL_PID sheet; otherwise input 3 of the
    // actuator low-signal selector decides.
    INL_CNTL_SW::B_SW.set(r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get() ? r::IN_CNTL_PID::INL_PID_CTRL::B_NAME.get()
                                                                          : r::IFACE_OUT_VLV::ACT_LSS_SEL_3::B_NAME.get());
}

// In simulation the inlet controller sees the simulated inlet pressure.
void ifacesel_inl_process() {
    namespace r = rd::R40;
    SIM_SW::A_SW.set(blk::select2(r::SPEED_SIM::ENA__SIM::B_NAME.get(), r::EXTRACT_SIM::SIM_INL::A_NAME.get(),
                                  r::AI_REDFUNCT::INLET_PV::A_NAME.get()));
    // Three independent commands with a one-second hold, timed with the R40 step because this
    // function belongs to that group; moving it to another group means changing dt too.
    ifacesel::commands({ANLYZ::OUT_1, ANLYZ::OUT_2, ANLYZ::OUT_3}, {ANLYZ::IN_1, ANLYZ::IN_2, ANLYZ::IN_3},
                       {ANLYZ::st::TMR[0], ANLYZ::st::TMR[1], ANLYZ::st::TMR[2]}, 1.0f, blk::DT_R40);
}

void ifacesel_inl_commands() {
    // A raise or lower command left standing is dropped after 60 s, which is 375 passes at 160 ms,
    // so a lost release cannot keep the setpoint moving without end.
    ifacesel::commands({RSE_LWR::OUT_1, RSE_LWR::OUT_2}, {RSE_LWR::IN_1, RSE_LWR::IN_2},
                       {RSE_LWR::st::TMR[0], RSE_LWR::st::TMR[1]}, 60.0f, blk::DT_R160);
    // The fast and slow adjustments get a longer hold of 100 s, or 625 passes at 160 ms, with
    // timers of their own.
    ifacesel::commands({ADJ_FAST_SLOW::OUT_1, ADJ_FAST_SLOW::OUT_2}, {ADJ_FAST_SLOW::IN_1, ADJ_FAST_SLOW::IN_2},
                       {ADJ_FAST_SLOW::st::TMR[0], ADJ_FAST_SLOW::st::TMR[1]}, 100.0f, blk::DT_R160);
    AINL_RST_OR::B_NAME.set(rd::R160::MOD_SCALE::INL_RST_OR::OR.get());
}

void ifacesel_inl_gauge() { ifacesel::gauge(TICK_CONFIG::A_MUX_N_1, GAUGE_TICK_CONFIG::I_NAME); }

}  // namespace app::IFACE_IN_INL

namespace app::IFACE_IN_EXH {

// Follows the pattern of the inlet feedback, but the choice rests on whether the speed low-signal
// selector is enabled instead of on a single-valve flag.
void ifacesel_exh_feedback() {
    namespace r = rd::R10;
    // This one flag steers both the feedback value and its selected flag; they have to switch
    // together, or the controller would track one selector while taking its status from another.
    const bool speed_lss = r::EXH_CTRL::ENA_SPDLSS::OR.get();
    A_PID_FDBK::A_SW.set(blk::select2(speed_lss, r::IFACE_OUT_VLV::LSS_OUT::A_NAME.get(), r::IFACE_OUT_VLV::LP_SD_LSS::A_NAME.get()));
    B_PID_FDBK::B_SW.set(speed_lss ? r::HP_DRIVER::S_LSS::SEL_4.get() : r::HP_DRIVER::HP_LSS::SEL_1.get());
    // Despite its name, on this sheet the switch reports the exhaust controller: EXH_PID_CTRL with
    // two valves, otherwise selector input 4, where the inlet sheet uses input 3.
    INL_CNTL_SW::B_SW.set(r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get() ? r::IN_CNTL_PID::EXH_PID_CTRL::B_NAME.get()
                                                                          : r::IFACE_OUT_VLV::ACT_LSS_SEL_4::B_NAME.get());
}

// In simulation the remote exhaust setpoint's fault is the saved simulated state.
void ifacesel_exh_process() {
    namespace r = rd::R40;
    SIM_FLT_SW::B_SW.set(r::SPEED_SIM::ENA__SIM::B_NAME.get() ? SIM_FLT_SW::NO.get()
                                                           : r::AI_MUX::RMT_EXH_PRES_SP_FLT::B_NAME.get());
    // Copied after the switch is written, so the published fault reflects the choice made in this
    // same pass.
    RMT_EXH_FLT::B_NAME.set(SIM_FLT_SW::B_SW.get());
}

void ifacesel_exh_commands() {
    ifacesel::commands({RSE_LWR::OUT_1, RSE_LWR::OUT_2}, {RSE_LWR::IN_1, RSE_LWR::IN_2},
                       {RSE_LWR::st::TMR[0], RSE_LWR::st::TMR[1]}, 60.0f, blk::DT_R160);
}

void ifacesel_exh_gauge() { ifacesel::gauge(TICK_CONFIG::A_MUX_N_1, GAUGE_TICK_CONFIG::I_NAME); }

}  // namespace app::IFACE_IN_EXH

namespace app::IFACE_IN_EXT {

// Full decoupling feeds the extraction controller the LP shutdown-selected demand.
void ifacesel_ext_feedback() {
    namespace r = rd::R10;
    // When decoupling is not full, the ratio sheet's P_FDBK is fed back instead.
    F_DECUP::A_SW.set(blk::select2(r::IFACE_OUT_EXT_DMD::F_DECUP_MODE::B_NAME.get(), r::IFACE_OUT_VLV::LP_SD_LSS::A_NAME.get(),
                                   r::IFACE_OUT_RATIO::P_FDBK::A_NAME.get()));
}

void ifacesel_ext_process() {
    namespace r = rd::R40;
    // The simulation enable that switches the inlet pressure also switches this one, so both
    // controllers move between simulated and measured values on the same flag.
    SIM_SW::A_SW.set(blk::select2(r::SPEED_SIM::ENA__SIM::B_NAME.get(), r::EXTRACT_SIM::SIM_EXT::A_NAME.get(),
                                  r::AI_REDFUNCT::EXT_ADM_PV::A_NAME.get()));
}

void ifacesel_ext_commands() {
    ifacesel::commands({RSE_LWR::OUT_1, RSE_LWR::OUT_2}, {RSE_LWR::IN_1, RSE_LWR::IN_2},
                       {RSE_LWR::st::TMR[0], RSE_LWR::st::TMR[1]}, 60.0f, blk::DT_R160);
    AEXT_RST_OR::B_NAME.set(rd::R160::MOD_SCALE::EXT_RST_OR::OR.get());
    // The gate has a single input here, so its output simply carries IN_1; it must be set before
    // the tag below copies it.
    RATIO_MODE_TRACK::OR.set(RATIO_MODE_TRACK::IN_1.get());
    RATIO_SP_TRACKING::B_NAME.set(RATIO_MODE_TRACK::OR.get());
}

// What the LP valve does on a failed extraction value when manual demand is not chosen.
void ifacesel_ext_late() {
    // Gates both requests below: once manual demand is chosen this is false and neither the
    // maximum nor the minimum request can be set, whatever the open and close settings say.
    const bool not_manual = NOT_PV_FLD_MAN_P::NOT.get();
    PV_FLD_LP_MAX::AND.set(not_manual && PV_FLD_LP_OPN::B_NAME.get());
    PV_FLD_LP_MIN::AND.set(not_manual && PV_FLD_LP_CLOSE::B_NAME.get());
    ifacesel::gauge(TICK_CONFIG::A_MUX_N_1, GAUGE_TICK_CONFIG::I_NAME);
}

}  // namespace app::IFACE_IN_EXT

namespace app::IFACE_IN_AUX {

void ifacesel_aux_process() {
    ifacesel::commands({ANLYZ::OUT_1, ANLYZ::OUT_2, ANLYZ::OUT_3}, {ANLYZ::IN_1, ANLYZ::IN_2, ANLYZ::IN_3},
                       {ANLYZ::st::TMR[0], ANLYZ::st::TMR[1], ANLYZ::st::TMR[2]}, 1.0f, blk::DT_R40);
}

void ifacesel_aux_commands() {
    ifacesel::commands({RSE_LWR::OUT_1, RSE_LWR::OUT_2}, {RSE_LWR::IN_1, RSE_LWR::IN_2},
                       {RSE_LWR::st::TMR[0], RSE_LWR::st::TMR[1]}, 60.0f, blk::DT_R160);
    AUX_RST_OR::B_NAME.set(rd::R160::MOD_SCALE::AUX_RST_OR::OR.get());
    // Rewritten as zero on each call, so a value stored here by other code does not outlast the
    // next pass.
    SW_AUXSET::A_NAME.set(0.0f);
}

void ifacesel_aux_gauge() { ifacesel::gauge(TICK_CONFIG::A_MUX_N_1, GAUGE_TICK_CONFIG::I_NAME); }

}  // namespace app::IFACE_IN_AUX

namespace app::IFACE_IN_CASC {

void ifacesel_casc_commands() {
    ifacesel::commands({RSE_LWR::OUT_1, RSE_LWR::OUT_2}, {RSE_LWR::IN_1, RSE_LWR::IN_2},
                       {RSE_LWR::st::TMR[0], RSE_LWR::st::TMR[1]}, 60.0f, blk::DT_R160);
}

void ifacesel_casc_gauge() { ifacesel::gauge(TICK_CONFIG::A_MUX_N_1, GAUGE_TICK_CONFIG::I_NAME); }

}  // namespace app::IFACE_IN_CASC

namespace app::IFACE_IN_ISOL {

void ifacesel_isol_commands() {
    // Each of the four commands has its own timer, so starting one does not extend or shorten the
    // hold of another.
    ifacesel::commands({ISO_EXT_CMD::OUT_1, ISO_EXT_CMD::OUT_2, ISO_EXT_CMD::OUT_3, ISO_EXT_CMD::OUT_4},
                       {ISO_EXT_CMD::IN_1, ISO_EXT_CMD::IN_2, ISO_EXT_CMD::IN_3, ISO_EXT_CMD::IN_4},
                       {ISO_EXT_CMD::st::TMR[0], ISO_EXT_CMD::st::TMR[1], ISO_EXT_CMD::st::TMR[2], ISO_EXT_CMD::st::TMR[3]},
                       60.0f, blk::DT_R160);
}

void ifacesel_isol_gauge() { ifacesel::gauge(TICK_CONFIG::A_MUX_N_1, GAUGE_TICK_CONFIG::I_NAME); }

}  // namespace app::IFACE_IN_ISOL

namespace app::IFACE_IN_SPEED {

void ifacesel_speed_process() {
    // Analysis requests are held for 2 s here, against 1 s on the inlet and auxiliary sheets.
    ifacesel::commands({ANLYZ_RQST::OUT_1, ANLYZ_RQST::OUT_2, ANLYZ_RQST::OUT_3, ANLYZ_RQST::OUT_4},
                       {ANLYZ_RQST::IN_1, ANLYZ_RQST::IN_2, ANLYZ_RQST::IN_3, ANLYZ_RQST::IN_4},
                       {ANLYZ_RQST::st::TMR[0], ANLYZ_RQST::st::TMR[1], ANLYZ_RQST::st::TMR[2], ANLYZ_RQST::st::TMR[3]},
                       2.0f, blk::DT_R40);
    ifacesel::commands({USE_QPID_OUTS::OUT_1, USE_QPID_OUTS::OUT_2, USE_QPID_OUTS::OUT_3},
                       {USE_QPID_OUTS::IN_1, USE_QPID_OUTS::IN_2, USE_QPID_OUTS::IN_3},
                       {USE_QPID_OUTS::st::TMR[0], USE_QPID_OUTS::st::TMR[1], USE_QPID_OUTS::st::TMR[2]}, 2.0f, blk::DT_R40);
}

// The kW signal's maximum load by its source: 1 none, 2 the analog input's range, 3 the rated
// load; another source keeps the last value.
void ifacesel_speed_commands() {
    namespace r = rd::R160;
    ifacesel::commands({RSE_LWR::OUT_1, RSE_LWR::OUT_2}, {RSE_LWR::IN_1, RSE_LWR::IN_2},
                       {RSE_LWR::st::TMR[0], RSE_LWR::st::TMR[1]}, 60.0f, blk::DT_R160);
    ifacesel::commands({ADJ_FAST_SLOW::OUT_1, ADJ_FAST_SLOW::OUT_2}, {ADJ_FAST_SLOW::IN_1, ADJ_FAST_SLOW::IN_2},
                       {ADJ_FAST_SLOW::st::TMR[0], ADJ_FAST_SLOW::st::TMR[1]}, 100.0f, blk::DT_R160);
    // The source number counts from 1, so 3 writes MAX_LOAD, and 0 or 4 leaves AI_MAX as it was.
    // Source 1 writes a real 0.0, which differs from keeping the old value.
    blk::mux(AI_MAX::A_MUX_N_1.addr(), r::CNFG_OPERATE::KW_SRC1::I_NAME.get(),
             {0.0f, r::AI_MUX::GEN_LOAD1_MAX::A_NAME.get(), r::IFACE_IN_SPEED::MAX_LOAD::A_NAME.get()});
}

// No remote speed setpoint while the remote kW setpoint is used, else as configured.
void ifacesel_speed_late() {
    // While the kW setpoint is used the result comes from the block's own NO field, not from a
    // literal, so changing that field changes the outcome.
    NO_REMOTE::B_SW.set(USE_RMT_KW_SP::B_NAME.get() ? NO_REMOTE::NO.get() : NO_RMT_SPD::NOT.get());
    ifacesel::gauge(TICK_CONFIG::A_MUX_N_1, GAUGE_TICK_CONFIG::I_NAME);
}

}  // namespace app::IFACE_IN_SPEED

namespace app::IFACE_IN_START {

void ifacesel_start_temperatures() {
    // The fault does not gate the difference computed below, which is updated either way; code
    // using TEMP_DIFF has to look at this flag as well.
    TEMP_1_2_FLT::OR.set(TEMP1_FLT::B_NAME.get() || TEMP2_FLT::B_NAME.get());
    TEMP_SUB::SUBTRACT.set(TEMP1::A_NAME.get() - TEMP2::A_NAME.get());
    // The sign is dropped so that it does not matter which sensor reads higher: 95 and 110 give
    // -15 in TEMP_SUB and 15 here.
    TEMP_DIFF::ABSOLUTE.set(std::fabs(TEMP_SUB::SUBTRACT.get()));
}

}  // namespace app::IFACE_IN_START

namespace app::IFACE_IN_VLV {

void ifacesel_vlv_commands() {
    ifacesel::commands({RSE_LWR::OUT_1, RSE_LWR::OUT_2}, {RSE_LWR::IN_1, RSE_LWR::IN_2},
                       {RSE_LWR::st::TMR[0], RSE_LWR::st::TMR[1]}, 60.0f, blk::DT_R160);
    // The LP valve has separate commands and timers, so its 60 s hold runs independently of the
    // pair above.
    ifacesel::commands({LP_RSE_LWR::OUT_1, LP_RSE_LWR::OUT_2}, {LP_RSE_LWR::IN_1, LP_RSE_LWR::IN_2},
                       {LP_RSE_LWR::st::TMR[0], LP_RSE_LWR::st::TMR[1]}, 60.0f, blk::DT_R160);
}

}  // namespace app::IFACE_IN_VLV

namespace app::IFACE_IN_RATIO {

void ifacesel_ratio_commands() {
    // Priority commands act as short pulses of about one second, a little over six passes at 160
    // ms, unlike the 60 s raise and lower holds.
    ifacesel::commands({MODE_0_PRIO_CMD::OUT_1, MODE_0_PRIO_CMD::OUT_2}, {MODE_0_PRIO_CMD::IN_1, MODE_0_PRIO_CMD::IN_2},
                       {MODE_0_PRIO_CMD::st::TMR[0], MODE_0_PRIO_CMD::st::TMR[1]}, 1.0f, blk::DT_R160);
}

// Minimum-flow protection applies on every turbine but the extraction-only one.
void ifacesel_ratio_minflow() {
    MINFLOW_ENBLED::AND.set(ENABLE_MINFLOW::B_NAME.get() && !rd::R160::IFACE_OUT_RATIO::EXTRACTION_ONLY::B_NAME.get());
}

}  // namespace app::IFACE_IN_RATIO

namespace app::IFACE_IN_ACCEL {

// The start-sequence overrides act only with the automatic sequence and their saved enables.
void ifacesel_accel_overrides() {
    // Shared by both overrides, so losing the automatic sequence clears the two together in the
    // same pass; beyond that, each depends on its own start command and enable.
    const bool auto_seq = rd::R80::IFACE_IN_ACCEL::IR_AUTO_SEQ::NOT.get();
    START_TO_L1_OVRD::AND.set(auto_seq && START_TO_L1::B_NAME.get() && START_TO_L1_OVRD::IN_3.get());
    START_TO_RTD_OVRD::AND.set(auto_seq && START_TO_RTD::B_NAME.get() && START_TO_RTD_OVRD::IN_3.get());
}

}  // namespace app::IFACE_IN_ACCEL
