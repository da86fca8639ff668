// Faults, alarms, events and status texts of the driver-network devices: the servo controllers'
// fault latches and alarm latch, the positioners' alarm latches and status words (40 ms), the
// valve coil and valve fault events, and the servo controllers' status texts (160 ms).
#include <cstdint>

#include "app/framework/appdata.h"
#include "app/logic/15_can/can_drives.h"
#include "appgen/sheets/ACT_MUX.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/DRVR_EVENTS.h"
#include "appgen/sheets/IFACE_TAJ.h"
#include "appgen/sheets/KC_QM2.h"
#include "appgen/sheets/KC_TAJ11.h"
#include "appgen/sheets/KC_TAJ12.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace {

// Combines device signals into latched faults, alarms, numbered events and display texts. Device
// faults go through hold latches to one summary flag per device, which the event functions join
// with valve type and function assignment before evaluating their alarm events. The 160 ms text
// functions feed back into the 40 ms part: NO_DMD_SD gates the servo health fault. Within a
// function, plain sheet names read results just written, while rd:: names read the group's view of
// other values, so the order of statements matters.
constexpr const char* kCalRequest[5] = {"Set Min Position", "Set Max Position", "Verify Calibration",
                                        "Save Calibration", "Manual Stroke"};
constexpr const char* kCalState[5] = {"Waiting for Act at Min Confirm", "Waiting for Act at Max Confirm",
                                      "Calibration may be verified", "Manual Stroke is Enabled",
                                      "Calibration Completed"};
constexpr const char* kMode[4] = {"Configure Mode", "Run Mode", "Field Configure Calibration Mode",
                                  "Factory Config Mode"};

// The texts of one servo controller.
struct ServoTexts {
    // The servo functions fill this struct by position, and many neighbours share a type, so two
    // swapped entries would compile unnoticed. Keep the field order in step with both callers.
    app::Text activedmd;
    const char* can_text;
    const char* analog_text;
    int32_t active_dmd;
    // Both a result and an input: servo_texts writes it, then reads it back to choose the
    // calibration state text.
    app::Int cal_cmplt_sw;
    app::IntIn cal_cmplt_no;
    int32_t cal_cmplt;
    int32_t cal_st;
    int32_t cal_stat_r;
    app::Text cal_seq, cal_state;
    const blk::DelayTimerBlock& summary;
    int32_t taj_al;
    app::Text mode;
    int32_t op_status;
    app::Bool no_dmd_sd;
    int32_t co_sd;
};

void servo_texts(const ServoTexts& t) {
    // Only the value 1 shows the CAN text; every other value shows the analog one.
    t.activedmd.set(t.active_dmd == 1 ? t.can_text : t.analog_text);
    // A completed calibration replaces the state number from the device by the wired one. This has
    // to come before the cal_state text below, which is chosen from this result.
    t.cal_cmplt_sw.set(t.cal_cmplt == 1 ? t.cal_cmplt_no.get() : t.cal_st);
    blk::int_to_text(t.cal_seq.addr()->c, t.cal_stat_r, kCalRequest, "Not in Cal Mode");
    blk::int_to_text(t.cal_state.addr()->c, t.cal_cmplt_sw.get(), kCalState, "Unit has Not been Calibrated");
    // kGroupDt[5] is the step of the 160 ms group, so this helper must be called from that group
    // only; another rate would stretch or shorten the 2 s. At 0.16 s a pass, 2 s is 12.5 passes.
    blk::delay_timer(t.summary, t.taj_al, 2.0f, 0.0f, app::kGroupDt[5]);
    blk::int_to_text(t.mode.addr()->c, t.op_status, kMode, "Power-Up Mode");
    // True for every co_sd other than 1. The 40 ms fault functions need it true before a missing
    // driver status counts as a health fault.
    t.no_dmd_sd.set(t.co_sd != 1);
}

}  // namespace

namespace app::KC_TAJ11 {

// Builds the latch inputs step by step: the inverted driver status, then the health fault, then
// the combined fault, then the latch and its summary. Each step reads the one before it, so moving
// one would make it work with an older value.
void candrv_taj11_faults() {
    namespace r = rd::R40;
    namespace c = r::KC_TAJ11::CAN_TAJ11;
    IFACE_TAJ::TAJ11_FLT_DI::NOT.set(!IFACE_TAJ::rd::R40::BI_MUX::TAJ11_DRVR_STAT::B_NAME.get());
    // A driver fault input alone is not enough: while the device reports co_sd as 1, NO_DMD_SD is
    // false and the health fault stays off.
    NO_HEALTH::AND.set(IFACE_TAJ::TAJ11_FLT_DI::NOT.get() && r::KC_TAJ11::NO_DMD_SD::NOT.get());
    FAULT::OR.set(NO_HEALTH::AND.get() || FAULT::IN_2.get());
    // The position in this array is the latch input number, so the order must be kept. FAULT::OR,
    // set just above, is the eighth entry.
    const int32_t in[11] = {r::KC_TAJ11::DRV_OVRCT::ZMINUS1_B.raw(), r::KC_TAJ11::DRV_FLT::ZMINUS1_B.raw(),
                            c::DRV_OPEN.raw(), c::DRV_SHORT.raw(), c::CURR_FLT.raw(), c::INTERN_FLT.raw(),
                            r::KC_TAJ11::DI_CMD_SD::B_NAME.raw(), FAULT::OR.raw(), c::POS_ERR_SD.raw(),
                            c::FB_DIF_SD.raw(), c::FB_FLT_SD.raw()};
    candrv::hold_latch(FAULTS::blk, in, r::KC_TAJ11::OS_FLT_RST::DELAY.is1() ? 1 : 0,
                       r::KC_TAJ11::OVRD_FLT::OR.raw());
    // Copied after the latch has run, since candrv_coil_events reads this summary by its plain
    // name and should see the faults of the same pass.
    FLT_SUM::B_NAME.set(FAULTS::LATCH1.get());
}

void candrv_taj11_texts() {
    namespace c = rd::R160::KC_TAJ11::CAN_TAJ11;
    // Entries follow the field order of ServoTexts: the outputs are sheet handles, the inputs are
    // values read now from the 160 ms view.
    servo_texts({ACTIVEDMD::S_SW, "TAJ11 using CANOpen Demand", "TAJ11 using Analog Demand", c::ACTIVE_DMD.raw(),
                 CAL_CMPLT::I_SW, CAL_CMPLT::NO, c::CAL_CMPLT.raw(), c::TAJ_CAL_ST.get(), c::CAL_STAT_R.get(),
                 CAL_SEQ_RQST::I_TO_STR, CAL_STATE::I_TO_STR, DLY_SUMMARY::blk, c::TAJ_AL.raw(),
                 MODE_STATUS::I_TO_STR, c::OP_STATUS.get(), NO_DMD_SD::NOT, c::CO_SD.raw()});
    // A reset while the device is shut down asks for its identity again.
    RD_ID::AND.set(rd::R160::RESET::RESET::B_NAME.get() && c::TAJ_SD.get());
}

}  // namespace app::KC_TAJ11

namespace app::KC_TAJ12 {

// Same chain as candrv_taj11_faults, with this controller's own signals, latch and override.
void candrv_taj12_faults() {
    namespace r = rd::R40;
    namespace c = r::KC_TAJ12::CAN_TAJ12;
    IFACE_TAJ::TAJ12_FLT_DI::NOT.set(!IFACE_TAJ::rd::R40::BI_MUX::TAJ12_DRVR_STAT::B_NAME.get());
    NO_HEALTH::AND.set(IFACE_TAJ::TAJ12_FLT_DI::NOT.get() && r::KC_TAJ12::NO_DMD_SD::NOT.get());
    FAULT::OR.set(NO_HEALTH::AND.get() || FAULT::IN_2.get());
    const int32_t in[11] = {r::KC_TAJ12::DRV_OVRCT::ZMINUS1_B.raw(), r::KC_TAJ12::DRV_FLT::ZMINUS1_B.raw(),
                            c::DRV_OPEN.raw(), c::DRV_SHORT.raw(), c::CURR_FLT.raw(), c::INTERN_FLT.raw(),
                            r::KC_TAJ12::DI_CMD_SD::B_NAME.raw(), FAULT::OR.raw(), c::POS_ERR_SD.raw(),
                            c::FB_DIF_SD.raw(), c::FB_FLT_SD.raw()};
    // The reset comes from KC_TAJ11's one-shot here too, so one reset request serves the latches
    // of both controllers.
    candrv::hold_latch(FAULTS::blk, in, r::KC_TAJ11::OS_FLT_RST::DELAY.is1() ? 1 : 0, r::KC_TAJ12::OVRD::OR.raw());
    FLT_SUM::B_NAME.set(FAULTS::LATCH1.get());
}

// The second controller's alarm latch; its summary also goes to the driver events.
void candrv_taj12_alarms() {
    namespace r = rd::R40;
    namespace c = r::KC_TAJ12::CAN_TAJ12;
    // Outputs come first, then the inputs, all by position. The delayed summary among the inputs
    // is the 2 s timer that servo_texts runs in the 160 ms group, so a shorter general alarm does
    // not reach the latch by that entry.
    candrv::servo_alarms({MSG_ERR::OR, STATUS_CHK::EQ, STATUS_CHK::GT, STATUS_CHK::LT, NOT_RUN::OR,
                          NOT_RUN_ENA::AND, ALMS::blk, ALM_SUM::B_NAME, c::MSG_TO1.raw(), c::MSG_TO2.raw(),
                          c::OP_STATUS.get(), r::CNFG_TAJ::TAJ12_USED::B_NAME.raw(), c::AN_DMD_AL.raw(),
                          c::POS_ERR_AL.raw(), c::FB_DIF_ALM.raw(), r::KC_TAJ12::DLY_SUMMARY::DELAY.raw(),
                          ALMS::IN_6.raw(), c::DMD_TRK_AL.raw(), c::CO_DMD_AL.raw(),
                          r::KC_TAJ12::FDBK_FAIL::OR.raw(), r::KC_TAJ11::OS_FLT_RST::DELAY.is1() ? 1 : 0,
                          r::KC_TAJ12::OVRD_ALM::OR.raw()});
    // Read by its plain name after servo_alarms, so the driver events get the summary of this
    // pass.
    DRVR_EVENTS::KC_TAJ12_ALM::B_NAME.set(ALM_SUM::B_NAME.get());
}

// Unlike its TAJ11 counterpart this sets no RD_ID; candrv_taj12_rd_id does that for the second
// controller.
void candrv_taj12_texts() {
    namespace c = rd::R160::KC_TAJ12::CAN_TAJ12;
    servo_texts({ACTIVEDMD::S_SW, "TAJ12 using CANOpen Demand", "TAJ12 using Analog Demand", c::ACTIVE_DMD.raw(),
                 CAL_CMPLT::I_SW, CAL_CMPLT::NO, c::CAL_CMPLT.raw(), c::TAJ_CAL_ST.get(), c::CAL_STAT_R.get(),
                 CAL_SEQ_RQST::I_TO_STR, CAL_STATE::I_TO_STR, DLY_SUMMARY::blk, c::TAJ_AL.raw(),
                 MODE_STATUS::I_TO_STR, c::OP_STATUS.get(), NO_DMD_SD::NOT, c::CO_SD.raw()});
}

}  // namespace app::KC_TAJ12

namespace app::DRVR_EVENTS {

// Valve coil and servo controller faults of the HP and LP valves, and the dual-coil faults.
void candrv_coil_events() {
    namespace r = rd::R40;
    namespace ev = app::ALM_MASTR;
    const bool hp_dig = r::DRVR_HP_TYPE::DIGDRVR::B_NAME.get(), lp_dig = r::DRVR_LP_TYPE::DIGDRVR::B_NAME.get();
    // A controller fault is charged to a valve only if the valve has a digital driver and the
    // controller is assigned to it: OUT_2 stands for HP, OUT_8 for LP. With only OUT_2 of
    // TAJ11_FUNC set, a TAJ11 fault can raise the HP flag but not the LP one.
    HP_TAJ11_FLT::AND.set(hp_dig && r::CNFG_TAJ::TAJ11_FUNC::OUT_2.get() && KC_TAJ11::FLT_SUM::B_NAME.get());
    HP_TAJ12_FLT::AND.set(hp_dig && r::CNFG_TAJ::TAJ12_FUNC::OUT_2.get() && KC_TAJ12::FLT_SUM::B_NAME.get());
    LP_TAJ12_FLT::AND.set(lp_dig && r::CNFG_TAJ::TAJ12_FUNC::OUT_8.get() && KC_TAJ12::FLT_SUM::B_NAME.get());
    LP_TAJ11_FLT::AND.set(lp_dig && r::CNFG_TAJ::TAJ11_FUNC::OUT_8.get() && KC_TAJ11::FLT_SUM::B_NAME.get());
    // These eight events must be evaluated before the coil flags below, which read their B_ALARM
    // results. Each coil flag joins two events, for example 615 and 619 for HP coil A.
    blk::alarm_event_wired(ev::EVENT615::blk);
    blk::alarm_event_wired(ev::EVENT619::blk);
    blk::alarm_event_wired(ev::EVENT616::blk);
    blk::alarm_event_wired(ev::EVENT621::blk);
    blk::alarm_event_wired(ev::EVENT623::blk);
    blk::alarm_event_wired(ev::EVENT627::blk);
    blk::alarm_event_wired(ev::EVENT624::blk);
    blk::alarm_event_wired(ev::EVENT629::blk);
    ACT_MUX::HP_COIL_A_FLT::OR.set(ev::EVENT615::B_ALARM.get() || ev::EVENT619::B_ALARM.get());
    ACT_MUX::HP_COIL_B_FLT::OR.set(ev::EVENT616::B_ALARM.get() || ev::EVENT621::B_ALARM.get());
    ACT_MUX::LP_COIL_A_FLT::OR.set(ev::EVENT623::B_ALARM.get() || ev::EVENT627::B_ALARM.get());
    ACT_MUX::LP_COIL_A_OK::NOT.set(!ACT_MUX::LP_COIL_A_FLT::OR.get());
    ACT_MUX::LP_COIL_B_FLT::OR.set(ev::EVENT624::B_ALARM.get() || ev::EVENT629::B_ALARM.get());
    ACT_MUX::LP_COIL_B_OK::NOT.set(!ACT_MUX::LP_COIL_B_FLT::OR.get());
}

void candrv_taj11_summary() {
    KC_TAJ11_ALM::B_NAME.set(rd::R40::KC_TAJ11::ALM_SUM::B_NAME.get());
    blk::alarm_event_wired(app::ALM_MASTR::EVENT631::blk);
}

// Event 632 after the second controller's latch; the positioners' events after their latches;
// then the valve fault events and the spare events.
void candrv_valve_fault_events() {
    namespace r = rd::R40;
    namespace ev = app::ALM_MASTR;
    blk::alarm_event_wired(ev::EVENT632::blk);
    blk::alarm_event_wired(ev::EVENT633::blk);
    blk::alarm_event_wired(ev::EVENT634::blk);
    // One fault from the actuator side or from either driver channel, KA or KB, is enough.
    HP2_CH_FLT::OR.set(r::ACT_MUX::HP2_FLT::B_NAME.get() || r::IFACE_OUT_DRVPAK::HP2_KA_DRVFLT::B_NAME.get() ||
                       r::IFACE_OUT_DRVPAK::HP2_KB_DRVFLT::B_NAME.get());
    // Set ahead of event 635. The blocks below keep the same pattern: condition, alarm flag, then
    // event.
    HP2_FLT_ALM::B_NAME.set(HP2_CH_FLT::OR.get());
    blk::alarm_event_wired(ev::EVENT635::blk);
    // The collected LP faults count only while NOT_LPSD is true; HPFLT below has the same gate
    // with NOT_HPSD.
    LPFLT::AND.set(r::DRVR_EVENTS::LP_FLT_OR::OR.get() && r::DRVR_EVENTS::NOT_LPSD::NOT.get());
    LP_FLT_ALM::B_NAME.set(LPFLT::AND.get());
    blk::alarm_event_wired(ev::EVENT636::blk);
    LP2_CH_FLT::OR.set(r::ACT_MUX::LP2_FLT::B_NAME.get() || r::IFACE_OUT_DRVPAK::LP2_KA_DRVFLT::B_NAME.get() ||
                       r::IFACE_OUT_DRVPAK::LP2_KB_DRVFLT::B_NAME.get());
    LP2_FLT_ALM::B_NAME.set(LP2_CH_FLT::OR.get());
    blk::alarm_event_wired(ev::EVENT637::blk);
    HPFLT::AND.set(r::DRVR_EVENTS::HP_FLT_OR::OR.get() && r::DRVR_EVENTS::NOT_HPSD::NOT.get());
    HP_FLT_ALM::B_NAME.set(HPFLT::AND.get());
    blk::alarm_event_wired(ev::EVENT638::blk);
    blk::alarm_event_wired(ev::EVENT639::blk);
    blk::alarm_event_wired(ev::EVENT640::blk);
    // The pointers are dereferenced without a check, so kSpareEvents must not hold a null entry.
    for (const blk::AlarmEventBlock* e : ev::kSpareEvents) blk::alarm_event_wired(*e);
}

}  // namespace app::DRVR_EVENTS

namespace app::KC_QM2 {

namespace {

// Writes bit k of the word to out[k], lowest bit first. The word 12 is binary 1100, so it sets
// out[2] and out[3] and clears the others; flags do not stay set from an earlier word. The table
// may have at most 32 entries, because a larger shift is undefined. The cast to unsigned keeps the
// shift free of sign extension.
template <class Table>
void unpack(const Table& out, int32_t word) {
    for (size_t k = 0; k < out.size(); ++k) out[k].set(((static_cast<uint32_t>(word) >> k) & 1u) != 0);
}

}  // namespace

// Runs the same steps for both positioners, choosing the sheet handles by number. A step added for
// one therefore has to name the matching signal of the other.
void candrv_zem_alarms() {
    namespace r = rd::R40;
    const bool reset = r::RESET::RESET::B_NAME.is1();
    for (int m = 1; m <= 2; ++m) {
        const bool one = m == 1;
        const bool backup = (one ? r::KC_QM2::ZEM1_AI_BKUP::OR : r::KC_QM2::ZEM2_AI_BKUP::OR).get();
        const bool comm = (one ? r::KC_QM2::ZEM1_COMMFLT::AND : r::KC_QM2::ZEM2_COMMFLT::AND).get();
        const app::Bool nc = one ? ZEM1_CANFLT::NC : ZEM2_CANFLT::NC, no = one ? ZEM1_CANFLT::NO : ZEM2_CANFLT::NO;
        // A communication fault sets exactly one of the two flags: nc with the analog backup, no
        // without it. Only nc is an input of the latch below.
        nc.set(backup && comm);
        no.set(!backup && comm);
        const int32_t w = (one ? r::KC_QM2::ZEM1::STERR2 : r::KC_QM2::ZEM2::STERR2).get();
        const auto& flags = one ? kZem1Flag2 : kZem2Flag2;
        // Has to come before the analog fault, which reads flags 2 and 3 of this table. The word 4
        // sets flag 2 and so the analog fault.
        unpack(flags, w);
        const app::Bool ai = one ? ZEM1_AI_FLT::OR : ZEM2_AI_FLT::OR;
        ai.set(flags[2].get() || flags[3].get());
        const app::Bool ena = one ? ZEM1_AIFLT_ENA::AND : ZEM2_AIFLT_ENA::AND;
        // An analog input fault matters only where the analog signal is in use, so without backup
        // it does not enter the latch.
        ena.set(ai.get() && backup);
        const int32_t in[4] = {nc.raw(), (one ? r::KC_QM2::ZEM1::ZEM_AL : r::KC_QM2::ZEM2::ZEM_AL).raw(), ena.raw(),
                               (one ? ZEM1_ALM_LAT::IN_4 : ZEM2_ALM_LAT::IN_4).raw()};
        const blk::FirstOutLatchBlock& latch = one ? ZEM1_ALM_LAT::blk : ZEM2_ALM_LAT::blk;
        // The positioner's not-used flag is the override argument, and the reset is shared by both
        // latches.
        candrv::hold_latch(latch, in, reset ? 1 : 0,
                           (one ? r::CNFG_QM2::ZEM1_NOT_USED::NOT : r::CNFG_QM2::ZEM2_NOT_USED::NOT).raw());
        (one ? ZEM1_ALM::B_NAME : ZEM2_ALM::B_NAME).set(*latch.LATCH1 == 1);
    }
}

void candrv_zem_status() {
    namespace r = rd::R40;
    // A fault of the whole network clears both COM_OK flags, even if neither device has timed out.
    const bool net_fault = r::KC_CAN2_NTW::CAN_FAULT::B_NAME.get();
    ZEM1_COM_OK::NOR.set(!(net_fault || r::KC_QM2::ZEM1::MSG_TO1.get()));
    ZEM2_COM_OK::NOR.set(!(net_fault || r::KC_QM2::ZEM2::MSG_TO1.get()));
    unpack(kZem1Flag0, r::KC_QM2::ZEM1::STERR0.get());
    unpack(kZem2Flag0, r::KC_QM2::ZEM2::STERR0.get());
}

}  // namespace app::KC_QM2
