// The slow alarm logic around the alarm lamp: Modbus link alarm flags and port 4, the run-hours
// rewrite and the maintenance interval, the enables of the valve position-error alarms (R160
// chunk 37); the position-error, maintenance and valve-limiter alarms, the lamp test, the blink
// generator and the reset delay, and the analog-output section shutdown flags (chunk 38).
#include "appgen/sheets/ALARMS.h"
#include "appgen/sheets/ALM_LOGIC.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/ANA_OUT1.h"
#include "appgen/sheets/ANA_OUT10.h"
#include "appgen/sheets/ANA_OUT11.h"
#include "appgen/sheets/ANA_OUT12.h"
#include "appgen/sheets/CNFG_COMMS.h"
#include "appgen/sheets/COND_MON.h"
#include "appgen/sheets/CONT_MESS.h"
#include "appgen/sheets/JX_ALM_LOGIC.h"
#include "appgen/sheets/MOD.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace {

constexpr float kDt = 0.16f;               // R160 period
constexpr float kLinkPulse = 1.0f;         // pulse when a Modbus link becomes usable
constexpr float kRewriteHold = 1.0f;       // run-time rewrite command
constexpr float kRewriteWindow = 5.0f;     // run time reads the entered value this long
constexpr float kLevelPulse = 1.0f;        // maintenance level reached
constexpr float kServiceResetHold = 1.0f;  // service-only reset command
constexpr float kLampTestHold = 5.0f;      // lamp test command
constexpr float kSecondBand = 100.0f;      // second band of the position-error checks

int32_t b01(bool v) { return v ? 1 : 0; }

}  // namespace

namespace app::ALARMS {

// Links 3 and 4 out of use, failed or not writing; port 4 may follow port 3; "no link usable"
// and its pulse when a link becomes usable again.
void lamp_modbus_flags() {
    namespace r = rd::R160;
    namespace cc = app::CNFG_COMMS;
    namespace mod = app::MOD;
    LINK3_ALM_USED::OR.set(r::MOD::NO_PORT3::NOT.get() || r::ALM_MASTR::ALM_LAT::SEL_4.get() ||
                           r::ALARMS::PORT3_NO_WRITE::NOT.get());
    cc::PAIR_P3_P4::B_NAME.set(cc::PAIR_P3_P4::IN.get());
    cc::PORT4_USED::B_NAME.set(cc::PORT4_USED::IN.get());
    cc::MOD_PORT4_USED::AND.set(cc::PORT4_USED::B_NAME.get() && r::CNFG_COMMS::USE_MODBUS::B_NAME.get());
    const bool paired = cc::PAIR_P3_P4::B_NAME.get();
    cc::P4_USED::B_SW.set(paired ? r::CNFG_COMMS::MOD_PORT3_USED::AND.get() : cc::MOD_PORT4_USED::AND.get());
    mod::PORT4_USED::B_NAME.set(cc::P4_USED::B_SW.get());
    mod::NO_PORT4::NOT.set(!cc::P4_USED::B_SW.get());
    cc::PORT4_WRT_ENBL::B_NAME.set(cc::PORT4_WRT_ENBL::IN.get());
    cc::P4_WRITES::B_SW.set(paired ? r::CNFG_COMMS::PORT3_WRT_ENBL::B_NAME.get() : cc::PORT4_WRT_ENBL::B_NAME.get());
    mod::LNK4_ERR_NOT::NOT.set(!r::MOD::LNK4_ERR_Z::ZMINUS1_B.get());
    mod::PORT4_ENBL_WRT::AND.set(cc::P4_WRITES::B_SW.get() && mod::LNK4_ERR_NOT::NOT.get());
    PORT4_NO_WRITE::NOT.set(!mod::PORT4_ENBL_WRT::AND.get());
    LINK4_ALM_USED::OR.set(mod::NO_PORT4::NOT.get() || r::ALM_MASTR::ALM_LAT::SEL_5.get() || PORT4_NO_WRITE::NOT.get());
    ANY_MOD1_ALM::AND.set(r::ALARMS::LINK1_ALM_USED::OR.get() && r::ALARMS::LINK2_ALM_USED::OR.get() &&
                          LINK3_ALM_USED::OR.get() && LINK4_ALM_USED::OR.get());
    NOT_LNK1_F::NOT.set(!ANY_MOD1_ALM::AND.get());
    blk::one_shot(LK1_NT_PLS::blk, NOT_LNK1_F::NOT.raw(), kLinkPulse, 0, kDt);
}

void lamp_alarm_settings() {
    S1::B_NAME.set(S1::IN.get());
    TUNABLE_ALARM::B_NAME.set(TUNABLE_ALARM::IN.get());
    UNUSED::B_NAME.set(UNUSED::IN.get());
}

}  // namespace app::ALARMS

namespace app::COND_MON {

// The rewrite command sets BEGIN until the run-time logic reports the end; a rising BEGIN opens
// the window in which the run time reads the entered value.
void lamp_run_hours() {
    blk::hmi_command(REWRITE_NV_CMD::OUT_1.addr(), REWRITE_NV_CMD::IN_1.addr(), REWRITE_NV_CMD::st::TMR.addr(),
                     kRewriteHold, kDt);
    blk::set_latch(BEGIN::LATCH.addr(), REWRITE_NV_CMD::OUT_1.get(), rd::R160::COND_MON::LAST::ZMINUS1_B.get());
    blk::one_shot(WRITE_OS::blk, BEGIN::LATCH.raw(), kRewriteWindow, 0, kDt);
    TRUNSET::A_NAME.set(TRUNSET::IN.get());
    SEL_TMR_1::A_SW.set(WRITE_OS::ONE_SHOT.get() ? TRUNSET::A_NAME.get()
                                                 : rd::R160::COND_MON::WAIT_TMR_1::ZMINUS1.get());
    RIHOURS::OUT_1.set(blk::real_to_int_sat(SEL_TMR_1::A_SW.get()));
}

}  // namespace app::COND_MON

namespace app::ALM_LOGIC {

// A pulse each time the whole run hours equal 1 to 5 times the service interval.
void lamp_maint_levels() {
    const int32_t s = SERV_INTERVAL::IN.get();
    SERV_INTERVAL::I_NAME.set(s);
    LVL2::I_MULTIPLY.set(blk::int_multiply({s, LVL2::IN_2.get()}));
    LVL3::I_MULTIPLY.set(blk::int_multiply({s, LVL3::IN_2.get()}));
    LVL4::I_MULTIPLY.set(blk::int_multiply({s, LVL4::IN_2.get()}));
    LVL5::I_MULTIPLY.set(blk::int_multiply({s, LVL5::IN_2.get()}));
    const int32_t hours = app::COND_MON::RIHOURS::OUT_1.get();
    struct Level {
        app::Bool eq, gt, lt;
        const blk::OneShotBlock& os;
        int32_t level;
    };
    const Level levels[] = {
        {ALM_LVL1::EQ, ALM_LVL1::GT, ALM_LVL1::LT, ALM_LVL1_OS::blk, SERV_INTERVAL::I_NAME.get()},
        {ALM_LVL2::EQ, ALM_LVL2::GT, ALM_LVL2::LT, ALM_LVL2_OS::blk, LVL2::I_MULTIPLY.get()},
        {ALM_LVL3::EQ, ALM_LVL3::GT, ALM_LVL3::LT, ALM_LVL3_OS::blk, LVL3::I_MULTIPLY.get()},
        {ALM_LVL4::EQ, ALM_LVL4::GT, ALM_LVL4::LT, ALM_LVL4_OS::blk, LVL4::I_MULTIPLY.get()},
        {ALM_LVL5::EQ, ALM_LVL5::GT, ALM_LVL5::LT, ALM_LVL5_OS::blk, LVL5::I_MULTIPLY.get()},
    };
    bool any = false;
    for (const Level& l : levels) {
        blk::int_compare(l.eq.addr(), l.gt.addr(), l.lt.addr(), hours, l.level);
        blk::one_shot(l.os, l.eq.raw(), kLevelPulse, 0, kDt);
        any = any || *l.os.ONE_SHOT != 0;
    }
    ALM_TRIGS::OR.set(any);
}

// The delay, the maintenance alarm's override and the position-error checks in use where the
// valve has a position feedback input.
void lamp_alarm_enables() {
    namespace r = rd::R160;
    DIFF_DLY::A_NAME.set(DIFF_DLY::IN.get());
    ENA_MAINT_ALM::B_NAME.set(ENA_MAINT_ALM::IN.get());
    DISABL::NOT.set(!ENA_MAINT_ALM::B_NAME.get());
    ENA_HP2_DIFF::B_NAME.set(ENA_HP2_DIFF::IN.get());
    ENA_HP2CHK::AND.set(r::AI_MUX::HP2_FDBK_USED::B_NAME.get() && ENA_HP2_DIFF::B_NAME.get());
    ENA_HP_DIFF::B_NAME.set(ENA_HP_DIFF::IN.get());
    ENA_HPCHK::AND.set(r::AI_MUX::HP_FDBK_USED::B_NAME.get() && ENA_HP_DIFF::B_NAME.get());
    ENA_LP_DIFF::B_NAME.set(ENA_LP_DIFF::IN.get());
    ENA_LPCHK::AND.set(ENA_LP_DIFF::B_NAME.get() && r::AI_MUX::LP_FDBK_USED::B_NAME.get());
}

namespace {

struct PositionCheck {
    blk::RaiseLowerOut err;
    app::Bool diff;
    const blk::AlarmEventBlock& alarm;
};

// Demand and feedback apart by more than the band, with a sound feedback, for the delay.
void position_check(const PositionCheck& c, bool enable, float demand, float feedback, bool fault,
                    bool reset) {
    blk::raise_lower_error(c.err, demand, feedback, HPDIFF_AMT::A_NAME.get(), kSecondBand, b01(enable));
    c.diff.set(*c.err.RAISE_VAL != 0 || *c.err.LOWER_VAL != 0);
    blk::alarm_event(c.alarm, b01(c.diff.get() && !fault), 0, DIFF_DLY::A_NAME.get(), b01(reset), kDt);
}

}  // namespace

void lamp_position_errors() {
    namespace r = rd::R160;
    HPDIFF_AMT::A_NAME.set(HPDIFF_AMT::IN.get());
    const bool reset = r::RESET::RESET::B_NAME.get();
    position_check({{HP2_ERR::RAISE_VAL.addr(), HP2_ERR::LOWER_VAL.addr(), HP2_ERR::EXCD_DB_2.addr()},
                    HP2_DIFF::OR, HP2_POS_ERR::blk},
                   ENA_HP2CHK::AND.get(), r::IFACE_OUT_VLV::HP2_DMD::A_NAME.get(), r::AI_MUX::HP2_FDBK::A_NAME.get(),
                   r::AI_MUX::HP2_RDBK_FLT::B_NAME.get(), reset);
    position_check({{HP_CHK::RAISE_VAL.addr(), HP_CHK::LOWER_VAL.addr(), HP_CHK::EXCD_DB_2.addr()}, HP_DIFF::OR,
                    HP_POS_ERR::blk},
                   ENA_HPCHK::AND.get(), r::IFACE_OUT_VLV::HP_DMD::A_NAME.get(), r::AI_MUX::HP_FDBK::A_NAME.get(),
                   r::AI_MUX::HP_RDBK_FLT::B_NAME.get(), reset);
    LP2_POS_ERR::B_NAME.set(false);   // the LP2 valve has no check
    position_check({{LP_ERR::RAISE_VAL.addr(), LP_ERR::LOWER_VAL.addr(), LP_ERR::EXCD_DB_2.addr()}, LP_DIFF::OR,
                    LP_POS_ERR::blk},
                   ENA_LPCHK::AND.get(), r::IFACE_OUT_VLV::LP_DMD::A_NAME.get(), r::AI_MUX::LP_FDBK::A_NAME.get(),
                   r::AI_MUX::LP_FDBK_FLT::B_NAME.get(), reset);
}

// The maintenance alarm picks up on a level pulse while enabled; only the service-only reset
// clears it, the global reset does not.
void lamp_maint_alarm() {
    namespace jx = app::JX_ALM_LOGIC;
    blk::hmi_command(jx::SERVONLY_RSET::OUT_1.addr(), jx::SERVONLY_RSET::IN_1.addr(), jx::SERVONLY_RSET::st::TMR.addr(),
                     kServiceResetHold, kDt);
    blk::alarm_event(LVL1_ALM::blk, b01(ALM_TRIGS::OR.get() && !DISABL::NOT.get()), 0, 0.0f,
                     jx::SERVONLY_RSET::OUT_1.raw(), kDt);
    MAINT_ALARM1::B_NAME.set(LVL1_ALM::B_ALARM.get());
}

// The valve limiter in control outside the first and the shutdown steps of the speed reference,
// with no trip latched.
void lamp_limiter_alarm() {
    namespace r = rd::R160;
    namespace cm = app::CONT_MESS;
    cm::HP_LMTR_CNTL_SW::B_SW.set(r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.get()
                                      ? r::IFACE_OUT_RATIO::HP_LMTR_CTRL::B_NAME.get()
                                      : r::IFACE_OUT_VLV::HP_LSS_SEL_2::B_NAME.get());
    cm::A00_STEP_NOT::NOT.set(!r::SPDC::A00_STEP::SFC_STEP.get());
    cm::HP_VLV_LIM_MESS::AND.set(cm::HP_LMTR_CNTL_SW::B_SW.get() && cm::A00_STEP_NOT::NOT.get());
    // Not in the shutdown step: this pass's value of SD_LOGIC.CTRL_SD_NT, which the trip sheets
    // compute later in the pass.
    const bool ctrl_sd_nt = !r::SPDC::Z01_STEP::SFC_STEP.get();
    VLV_LIM_ALM::AND.set(cm::HP_VLV_LIM_MESS::AND.get() && r::SHUTDOWNS::NO_HARD_SD::NOT.get() && ctrl_sd_nt &&
                         r::ALM_LOGIC::ACT_LSS_HI_LIM_NOT::NOT.get() && VLV_LIM_ALM::IN_5.get());
    ON_LIMITER::B_NAME.set(VLV_LIM_ALM::AND.get());
}

}  // namespace app::ALM_LOGIC

namespace app::ALM_MASTR {

// Lamp test, lamp output, blink generator and the reset delay that ends blinking.
void lamp_drive() {
    namespace r = rd::R160;
    blk::hmi_command(LED_TEST::OUT_1.addr(), LED_TEST::IN_1.addr(), LED_TEST::st::TMR.addr(), kLampTestHold, kDt);
    TO_LED::OR.set(r::ALM_MASTR::BLINK::B_SW.get() || LED_TEST::OUT_1.get());
    ALARM_LED::B_NAME.set(TO_LED::OR.get());
    ALM_BLINK::B_NAME.set(ALM_BLINK::IN.get());
    // Free-running oscillator closed through the one-pass delay of the dark phase.
    N_BLINK::NOT.set(!Z1::ZMINUS1_B.get());
    blk::delay_timer(BLINK_ON::blk, N_BLINK::NOT.raw(), BLINK_ON::DLY_TIME.get(), 0.0f, kDt);
    blk::one_shot(BLINK_OFF::blk, BLINK_ON::DELAY.raw(), BLINK_OFF::DLY_TIME.get(), 0, kDt);
    DUM_1::I_NAME.set(0);
    EN_BLINK::AND.set(r::ALM_MASTR::ALM_OUT::B_NAME.get() && !BLINK_OFF::ONE_SHOT.get());
    blk::one_shot(RST_B_OS::blk, r::RESET::RST::ONE_SHOT.raw(), 1.0f, 0, kDt);
    blk::delay_timer(RST_DLY::blk, RST_B_OS::ONE_SHOT.raw(), RST_DLY::DLY_TIME.get(), 0.0f, kDt);
    Z_UNUSED::B_NAME.set(false);
}

}  // namespace app::ALM_MASTR

namespace app::ANA_OUT1 {

// Per-section shutdown of analog outputs 1, 10, 11 and 12, after the alarm history texts.
void lamp_ao_shutdown_flags() {
    SD_A::B_NAME.set(SD_A::IN.get());
    SD_B::B_NAME.set(SD_B::IN.get());
    SD_C::B_NAME.set(SD_C::IN.get());
    namespace a10 = app::ANA_OUT10;
    namespace a11 = app::ANA_OUT11;
    namespace a12 = app::ANA_OUT12;
    a10::SD_A::B_NAME.set(a10::SD_A::IN.get());
    a10::SD_B::B_NAME.set(a10::SD_B::IN.get());
    a10::SD_C::B_NAME.set(a10::SD_C::IN.get());
    a11::SD_A::B_NAME.set(a11::SD_A::IN.get());
    a11::SD_B::B_NAME.set(a11::SD_B::IN.get());
    a11::SD_C::B_NAME.set(a11::SD_C::IN.get());
    a12::SD_A::B_NAME.set(a12::SD_A::IN.get());
    a12::SD_B::B_NAME.set(a12::SD_B::IN.get());
    a12::SD_C::B_NAME.set(a12::SD_C::IN.get());
}

}  // namespace app::ANA_OUT1
