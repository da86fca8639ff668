// Start sequence and run/stop.
//
// R5: the two power-up delays. R40: a run command set while the reference already stands at
// -1 ends after 3 s. R80: start commands and pulses, start inhibits (first-out record), stop
// events, run command, halt/continue of the automatic sequence, controlled stop and the
// generator-breaker-open command. R160: inhibit causes and display, push-button flasher, time
// since start.
//
// A "pulse on X" is an ActionBlock with qualifier P: one pass on the rising edge of X; its edge
// memory follows X even while the pulse is suppressed, so a suppressed pulse is not given later.
#include <array>
#include <cstddef>

#include "appgen/sheets/AL_HISTORY.h"
#include "appgen/sheets/AUTO_SEQ.h"
#include "appgen/sheets/BO_MUX.h"
#include "appgen/sheets/CNTRL_STOP.h"
#include "appgen/sheets/IFACE_IN_START.h"
#include "appgen/sheets/IFACE_OUT_START.h"
#include "appgen/sheets/RESET.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/START.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app {
namespace {

constexpr float kMinutesMax = 32500.0f;
constexpr float kMinutesRate = 1.0f / 60.0f;   // one count per minute

// Pulse on `in`; while `enable` is 0 the output is 0 but the edge memory follows `in`.
void pulse(const blk::ActionBlock& b, bool in, bool enable = true) {
    const int32_t none[1] = {0};
    blk::action(b, blk::Q_P, in ? 1 : 0, std::span<const int32_t>(none, 0), 0.0f, ::blk::DT_R80);
    if (!enable) *b.B_ACTION = 0;
}

// The record of the inputs present (and not blocked): cleared, then every such input in order.
template <std::size_t N>
void record(const blk::FirstOutLatchBlock& b, const std::array<int32_t, N>& in, bool blocked,
            Bool logical_or) {
    std::array<int32_t, N> shown{};
    bool any = false;
    for (std::size_t k = 0; k < N; ++k) {
        shown[k] = in[k] == 1 && !blocked ? 1 : 0;
        any = any || in[k] == 1;
    }
    blk::first_out_latch(b, shown, 1);
    logical_or.set(any);
}

}  // namespace

namespace AL_HISTORY {
void startseq_power_up_delay() {
    blk::delay_timer(DLYPWRUPR::blk, *DLYPWRUPR::TRIGGER.addr(), DLYPWRUPR::DLY_TIME.get(), 0.0f,
                     ::blk::DT_R5);
}
}  // namespace AL_HISTORY

namespace RESET {
void startseq_power_up_delay() {
    blk::delay_timer(DLYPWRUPR::blk, *DLYPWRUPR::TRIGGER.addr(), DLYPWRUPR::DLY_TIME.get(), 0.0f,
                     ::blk::DT_R5);
}
}  // namespace RESET

namespace START {

void startseq_stop_at_minus_one() {
    namespace r = ::app::rd::R40;
    PB_LTCH::AND.set(r::START::RUN_CMD::LATCH_R.get() && r::START::CP_REFNLUL::A_EQUAL.get());
    blk::delay_timer(DLY_OF::blk, *PB_LTCH::AND.addr(), DLY_OF::DLY_TIME.get(), 0.0f, ::blk::DT_R40);
}

void startseq_commands() {
    namespace r = ::app::rd::R80;
    namespace as = ::app::AUTO_SEQ;
    namespace cs = ::app::CNTRL_STOP;
    namespace sp = ::app::SPDC;
    const bool contacts_off = r::REMOTE::REMOTE::B_NAME.get();
    const bool any_sd = r::IFACE_IN_START::ANY_SD::B_NAME.get();

    // Halt/continue contact: closed = continue, opened = halt.
    as::CONTACT::B_NAME.set(r::BI_MUX::HALT_CNTIN_CONT::B_NAME.get());
    as::CI_NOT::NOT.set(!as::CONTACT::B_NAME.get());
    pulse(as::BI_OFF::blk, as::CI_NOT::NOT.get(), !contacts_off);
    pulse(as::BI_ON::blk, as::CONTACT::B_NAME.get(), !contacts_off);

    // External run contact.
    blk::one_shot(START_OS::blk, *r::BI_MUX::EXT_RUN_CONT::B_NAME.addr(), 0.5f,
                  0, ::blk::DT_R80);
    RUN::AND.set(START_OS::ONE_SHOT.get() && r::RMT_LOCAL::SEL_CONT::B_SW.get());

    // Reference at its stop value -1.
    blk::real_compare(CP_REFNLUL::A_COMPARE.addr(), CP_REFNLUL::A_EQUAL.addr(),
                      r::IFACE_OUT_SPEED::SPEED_REF::A_NAME.get(), CP_REFNLUL::IN_2.get(), 0.0f);
    pulse(PLS_OFF::blk, CP_REFNLUL::A_EQUAL.get());

    // Controlled-stop commands; only the request and the contact's negation while not configured.
    const bool use_stop = r::CNTRL_STOP::USE_STOP::B_NAME.is1();
    cs::CONTACT::B_NAME.set(r::BI_MUX::CONTL_SD_CONT::B_NAME.get());
    if (use_stop) pulse(cs::BI_ON::blk, cs::CONTACT::B_NAME.get(), !contacts_off);
    cs::OR_ENABLE::OR.set(r::IFACE_IN_START::CNTRL_ST::B_NAME.get() || cs::BI_ON::B_ACTION.get() ||
                          r::MOD_BW::BW_CMD::SEL_3.get() || cs::OR_ENABLE::IN_4.get());
    if (use_stop) pulse(cs::PLS_ON::blk, cs::OR_ENABLE::OR.get());
    cs::CI_NOT::NOT.set(!cs::CONTACT::B_NAME.get());
    if (use_stop) pulse(cs::BI_OFF::blk, cs::CI_NOT::NOT.get(), !contacts_off);

    // Controlled-stop latch: every cancel cause wins over the request.
    cs::OR_DISABLE::OR.set(
        cs::BI_OFF::B_ACTION.get() || any_sd || r::MOD_BW::BW_CMD::SEL_4.get() ||
        cs::OR_DISABLE::IN_4.get() || r::CNTRL_STOP::NOT_USED::NOT.get() ||
        r::SPDC::MV_REF::OR.get() || r::IFACE_IN_START::CSD_ABORT::B_NAME.get() ||
        r::CNTRL_STOP::RST_LTCH::DELAY.get() || r::START::NOT_STRTD::NOT.get() ||
        r::CNTRL_STOP::MODE_NSD_PERM::AND.get());
    if (use_stop)
        blk::reset_latch(cs::ENABLED::LATCH_R.addr(), *cs::PLS_ON::B_ACTION.addr(),
                         *cs::OR_DISABLE::OR.addr());
    cs::AT_EA_0::B_SW.set(r::IFACE_OUT_VLV::ANY_ADM_MAP_USED::AND.get()
                              ? r::EXT_DMD_RAMP::DEMAND::P_LIM_5.get()
                              : true);
    cs::NSD_ENABLED::AND.set(cs::ENABLED::LATCH_R.get() && cs::AT_EA_0::B_SW.get());
    cs::DISABLED::NOT.set(!cs::NSD_ENABLED::AND.get());
    IFACE_OUT_START::CSD_DISABLED::B_NAME.set(cs::DISABLED::NOT.get());

    // Run-command preparation.
    pulse(RST_START::blk, sp::A00_STEP::SFC_STEP.is1());
    OR_NOSTRT::OR.set(r::START::NOT_STRTD::NOT.get() || ZPERM::ZMINUS1_B.get());
    IFACE_IN_START::START_PERM1::B_NAME.set(r::BI_MUX::START_PERM1_CONT::B_NAME.get());
    IFACE_IN_START::START_PERM2::B_NAME.set(r::BI_MUX::START_PERM2_CONT::B_NAME.get());
    IFACE_IN_START::START_PERM3::B_NAME.set(r::BI_MUX::START_PERM3_CONT::B_NAME.get());
    NO_BI_PERM::NOT.set(!IFACE_IN_START::START_PERM1::B_NAME.get());
    NO_BI_PERM2::NOT.set(!IFACE_IN_START::START_PERM2::B_NAME.get());
    NO_BI_PERM3::NOT.set(!IFACE_IN_START::START_PERM3::B_NAME.get());

    // Start inhibits: recorded while not started (or while an inhibit is latched); a cause that
    // arises while the turbine runs is not latched. Input 4 has no cause.
    if (OR_NOSTRT::OR.get()) {
        const blk::FirstOutLatchBlock& b = STRT_IH::blk;
        record<7>(b,
                  {*r::START::STRT_PRM_D::DELAY.addr(), *r::START::NO_STR_CF::NOR.addr(),
                   *NO_BI_PERM::NOT.addr(), 0, *r::START::PWRUP_PERM::NOT.addr(),
                   *NO_BI_PERM2::NOT.addr(), *NO_BI_PERM3::NOT.addr()},
                  ZSTRTR::ZMINUS1_B.get(), STRT_IH::LOGICAL_OR);
    }
    IFACE_OUT_START::STRT_INH::B_NAME.set(STRT_IH::LATCH1.get());

    // Stop events.
    OR_SD::OR.set(any_sd || PLS_OFF::B_ACTION.get() || sp::Z01_STEP::TRAN_2.is1() ||
                  RST_START::B_ACTION.get() || r::START::DLY_OF::DELAY.get() ||
                  STRT_IH::LATCH1.get());
    SD_CLEAR::NOT.set(!OR_SD::OR.get());
    IFACE_OUT_START::SD_CLEAR::B_NAME.set(SD_CLEAR::NOT.get());

    // Start commands: a command held on gives one 0.5 s pulse.
    START::OR.set(RUN::AND.get() || r::IFACE_IN_START::START_KEY::B_NAME.get() ||
                  START::IN_3.get() || r::MOD_BW::BW_CMD::SEL_6.get() ||
                  r::UNIT_DEMO1::B_CMDS::LIST_1.get());
    blk::one_shot(V1_STRT::blk, *START::OR.addr(), 0.5f,
                  *RST_START::B_ACTION.addr(), ::blk::DT_R80);

    // Run command: a stop event dominates a start pulse of the same pass.
    blk::reset_latch(RUN_CMD::LATCH_R.addr(), *V1_STRT::ONE_SHOT.addr(), *OR_SD::OR.addr());

    // Automatic sequence: continued by the run command's edge or a continue command, halted by
    // every halt cause and on arrival at an idle when halt at idle is configured.
    pulse(as::START::blk, RUN_CMD::LATCH_R.is1());
    as::OR_ENABLE::OR.set(as::START::B_ACTION.get() || r::MOD_BW::BW_CMD::SEL_14.get() ||
                          as::OR_ENABLE::IN_3.get() || as::BI_ON::B_ACTION.get() ||
                          r::IFACE_IN_START::AUTO_EN::B_NAME.get());
    pulse(as::PLS_ON::blk, as::OR_ENABLE::OR.get());
    as::IDLE_STEPS::OR.set(sp::A02_STEP::SFC_STEP.is1() || sp::A04_STEP::SFC_STEP.is1() ||
                           sp::A06_STEP::SFC_STEP.is1() || sp::A08_STEP::SFC_STEP.is1());
    blk::delay_timer(as::IH_AGAIN::blk, *sp::A02ASTEP::SFC_STEP.addr(), as::IH_AGAIN::DLY_TIME.get(),
                     as::IH_AGAIN::NEG_DTIME.get(), ::blk::DT_R80);
    pulse(as::PLS_SEQ_OF::blk, as::IDLE_STEPS::OR.get(), !as::IH_AGAIN::DELAY.is1());
    as::HALT_IDLE::AND.set(as::PLS_SEQ_OF::B_ACTION.get() && r::AUTO_ENBL::AUTO_HALT::B_NAME.get());
    IFACE_OUT_START::CSD_LATCH_ENABLED::B_NAME.set(cs::ENABLED::LATCH_R.get());
    as::OR_DISABLE::OR.set(
        as::BI_OFF::B_ACTION.get() || r::SHUTDOWNS::SD_ONESHOT::ONE_SHOT.get() ||
        r::MOD_BW::BW_CMD::SEL_13.get() || as::OR_DISABLE::IN_4.get() || r::SPDC::MV_REF::OR.get() ||
        r::CRIT_SPD::FRC_TOMIN::B_ACTION.get() || as::HALT_IDLE::AND.get() ||
        cs::ENABLED::LATCH_R.get() || r::IFACE_IN_START::AUTO_DIS::B_NAME.get() ||
        sp::A08_STEP::SFC_STEP.is1() || sp::A00ASTEP::SFC_STEP.is1() ||
        r::IFACE_IN_START::AUTO_SEQ_NOT::NOT.get());
    blk::reset_latch(as::CONTINUE::LATCH_R.addr(), *as::PLS_ON::B_ACTION.addr(),
                     *as::OR_DISABLE::OR.addr());
    as::HALT_LTCH::NOT.set(!as::CONTINUE::LATCH_R.get());
    as::HALT::AND.set(as::HALT_LTCH::NOT.get() && r::IFACE_IN_START::AUTO_SEQ::B_NAME.get());
}

// Generator breaker open command, start pulse, started and idle flags (later in the R80 chain).
void startseq_pulse() {
    namespace r = ::app::rd::R80;
    namespace cs = ::app::CNTRL_STOP;
    namespace sp = ::app::SPDC;
    cs::OR_EQUAL::OR.set(r::CNTRL_STOP::CP_MNLD::A_COMPARE.get() ||
                         r::CNTRL_STOP::CP_MNLD::A_EQUAL.get());
    cs::OPN_NSD::AND.set(sp::Z01_STEP::SFC_STEP.is1() && cs::OR_EQUAL::OR.get());
    blk::delay_timer(cs::DLY_OPN1::blk, *cs::OPN_NSD::AND.addr(), cs::DLY_OPN1::DLY_TIME.get(),
                     cs::DLY_OPN1::NEG_DTIME.get(), ::blk::DT_R80);
    cs::SUB_OFS::SUBTRACT.set(r::CNFG_SETPT::MIN_GOV::A_NAME.get() - cs::SUB_OFS::IN_2.get());
    blk::real_compare(cs::MINSPD_LV::A_COMPARE.addr(), cs::MINSPD_LV::A_EQUAL.addr(),
                      cs::SUB_OFS::SUBTRACT.get(), r::IFACE_IN_START::Z_SETPOINT::A_NAME.get(),
                      0.0f);
    blk::delay_timer(cs::DLY_OPN2::blk, *cs::MINSPD_LV::A_COMPARE.addr(),
                     cs::DLY_OPN2::DLY_TIME.get(), cs::DLY_OPN2::NEG_DTIME.get(), ::blk::DT_R80);
    cs::OR_OPEN::OR.set(cs::DLY_OPN1::DELAY.get() || cs::DLY_OPN2::DELAY.get());
    BO_MUX::OPN_GEN::B_NAME.set(cs::OR_OPEN::OR.get());

    blk::one_shot(PULSE::blk, *RUN_CMD::LATCH_R.addr(), 1.0f, 0, ::blk::DT_R80);

    OR_STARTED::OR.set(r::START::NO_RUN_PLS::NOT.get() || ZSTRTR::ZMINUS1_B.get());
    AND_H_MIN::AND.set(sp::Z01_STEP::SFC_STEP.is1() && r::SPDC::SR__GE_L1::A_COMPARE.get());
    IDLE::OR.set(sp::A01_STEP::SFC_STEP.is1() || sp::A11_STEP::SFC_STEP.is1() ||
                 AND_H_MIN::AND.get());
    const bool semi = r::START::SEMI_AUTO::AND.get();
    SEMI_START::NO.set(semi && PULSE::ONE_SHOT.get());
    SEMI_START::NC.set(!semi && PULSE::ONE_SHOT.get());
}

void startseq_r160() {
    namespace s = ::app::rd::R160;
    namespace as = ::app::AUTO_SEQ;
    const bool any_sd = s::IFACE_IN_START::ANY_SD::B_NAME.get();

    as::NOR_STEP::NOR.set(!(s::SPDC::A08_STEP::SFC_STEP.get() ||
                            s::IFACE_OUT_SPEED::OSPD_TEST_EN::B_NAME.get() ||
                            s::SPDC::A10_STEP::SFC_STEP.get() || s::SPDC::Z01_STEP::SFC_STEP.get()));
    as::BLINK::AND.set(as::NOR_STEP::NOR.get() && s::START::RUN_CMD::LATCH_R.get() &&
                       !s::AUTO_SEQ::HALT_LTCH::NOT.get());

    // The present inhibits while not started; empty once started.
    {
        const blk::FirstOutLatchBlock& b = ALM_DSPL::blk;
        record<7>(b,
                  {*s::START::STRT_IH::SEL_1.addr(), *s::START::STRT_IH::SEL_2.addr(),
                   *s::START::STRT_IH::SEL_3.addr(), *s::START::STRT_IH::SEL_4.addr(),
                   *s::START::STRT_IH::SEL_5.addr(), *s::START::STRT_IH::SEL_6.addr(),
                   *s::START::STRT_IH::SEL_7.addr()},
                  s::START::OR_STARTED::OR.get(), ALM_DSPL::LOGICAL_OR);
    }

    PULS_TIME::A_NAME.set(PULS_TIME::IN.get());
    FLASH::AND.set(s::START::PSW_ENA::LATCH_R.get() && RETRIG::ZMINUS1_B.get());
    NOT_MAX::NOT.set(!s::LP_LIMTER::DLY_MAX::DELAY.get());
    LP_LIM_PERM::B_SW.set(s::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get() && NOT_MAX::NOT.get());

    // Time since the start pulse, minutes: back to 0 in one pass at a shutdown.
    blk::set_latch(TMR_STRT::LATCH.addr(), *s::START::PULSE::ONE_SHOT.addr(), any_sd ? 1 : 0);
    {
        const int pos = any_sd ? 1 : TMR_STRT::LATCH.is1() ? 2 : 0;
        float v = MINUTES::st::S.get();
        bool up = false, dn = false;
        if (pos != 0) {
            const float target = pos == 1 ? 0.0f : kMinutesMax;
            const float step = (pos == 1 ? kMinutesMax : kMinutesRate) * ::blk::DT_R160;
            if (v < target) {
                v = v + step < target ? v + step : target;
                up = true;
            } else if (v > target) {
                v = v - step > target ? v - step : target;
                dn = true;
            }
        }
        MINUTES::st::S.set(v);
        MINUTES::RAMP.set(v);
        MINUTES::REV_RAMP.set(0.0f);
        MINUTES::POS_SEL.set(pos);
        MINUTES::MOVING_UP.set(up);
        MINUTES::MOVING_DN.set(dn);
        MINUTES::P_LIM_1.set(v == 0.0f);
        MINUTES::P_LIM_2.set(v == kMinutesMax);
    }

    NO_RUN_PLS::NOT.set(!s::START::V1_STRT::ONE_SHOT.get());
    NO_START::NOT.set(!s::START::RUN_CMD::LATCH_R.get());
    NOT_STRTD::NOT.set(!s::START::ZSTRTR::ZMINUS1_B.get());
    NO_STR_CF::NOR.set(!(s::START::MAN_START::B_NAME.get() || s::START::AUTO_START::AND.get() ||
                         s::START::SEMI_AUTO::AND.get()));
    PERMS_NOTMET::OR.set(ALM_DSPL::SEL_3.get() || ALM_DSPL::SEL_6.get() || ALM_DSPL::SEL_7.get());

    blk::one_shot(PSW_OS::blk, *FLASH::AND.addr(), PULS_TIME::A_NAME.get(), 0, ::blk::DT_R160);
    blk::delay_timer(PSW_DLY::blk, *PSW_OS::ONE_SHOT.addr(), 0.0f, PULS_TIME::A_NAME.get(), ::blk::DT_R160);
    PSW_ON_FLASH::B_NAME.set(PSW_OS::ONE_SHOT.get());
    PWRUP_PERM::NOT.set(!s::PWR_UP_MSG::N_ERR_DLY::DELAY.get());
    RUN_HRS::DIVIDE.set(blk::divide(MINUTES::RAMP.get(), RUN_HRS::IN_2.get()));

    blk::delay_timer(STRT_PRM_D::blk, any_sd ? 1 : 0, 0.0f, STRT_PRM_D::NEG_DTIME.get(), ::blk::DT_R160);
    TRIG::NOT.set(!PSW_DLY::DELAY.get());
}

}  // namespace START
}  // namespace app
