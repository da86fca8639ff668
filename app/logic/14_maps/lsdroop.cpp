// Load-sharing bias and speed-reference pulses (R40 chunk 58), droop values and droop command
// pulses (R160 chunk 108), the remote droop limit and the toggling pulse (R80 chunk 24).
#include <array>

#include "appgen/sheets/AO_MUX.h"
#include "appgen/sheets/CNFG_SETPT.h"
#include "appgen/sheets/DROOP.h"
#include "appgen/sheets/DROOP_CMD.h"
#include "appgen/sheets/DROOP_SEL.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/LOAD_SHARE.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/SPD_REF.h"
#include "appgen/sheets/SPD_SETPT.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace {

constexpr float kIsoPulse = 0.5f;    // s, generator breaker opened
constexpr float kSnapPulse = 0.32f;  // s, isochronous or forward control taken

}  // namespace

namespace app::LOAD_SHARE {

// A 0..100 % sharing input maps linearly to -range..+range percent, scaled to speed units. The
// range is the setting while the generator breaker is open or the sharing is isochronous, else
// 100 %. While no sharing input is in use the gain and the scaled bias hold.
void lsdroop_bias() {
    namespace r = rd::R40;
    LDSHR_SYNC::A_SW.set(blk::select2(r::CNFG_CHECK::USE_SYNC::B_NAME.raw(), r::AI_MUX::SYNC_INPUT_PCT::A_NAME.get(),
                                      r::AI_MUX::SYNC_LD_SHARE_PCT::A_NAME.get()));
    ISOCH_SYNC::AND.set(
        blk::and_gate({r::SYNC::SYNC_ENABLED::B_NAME.raw(), r::LOAD_SHARE::USE_LD_SHR_NOT::NOT.raw()}) != 0);
    GEN_OPEN_OR::OR.set(blk::or_gate({r::BRKR_LOGIC::GEN_OPEN::NOT.raw(), ISOCH_SYNC::AND.raw()}) != 0);
    BIAS_RANGE_SW::A_SW.set(blk::select2(GEN_OPEN_OR::OR.raw(), BIAS_RANGE_SW::NO.get(), BIAS_RANGE_SW::NC.get()));
    const float range = BIAS_RANGE_SW::A_SW.get();
    MIN_MULT::MULTIPLY.set(range * MIN_MULT::IN_2.get());
    if (r::CNFG_CHECK::SYNC_LDSHR::OR.get()) {
        SUB_LS::SUBTRACT.set(range - MIN_MULT::MULTIPLY.get());
        DIV_LS::DIVIDE.set(blk::divide(SUB_LS::SUBTRACT.get(), DIV_LS::IN_2.get()));
        GAIN_LS::MULTIPLY.set(DIV_LS::DIVIDE.get() * LDSHR_SYNC::A_SW.get());
        LD_SHARE::ADD.set(GAIN_LS::MULTIPLY.get() + MIN_MULT::MULTIPLY.get());
        SCALING::MULTIPLY.set(r::LOAD_SHARE::LS_RPM_RANGE::MULTIPLY.get() * LD_SHARE::ADD.get());
    } else {
        LD_SHARE::ADD.set(MIN_MULT::MULTIPLY.get() + GAIN_LS::MULTIPLY.get());
    }
    ::app::AO_MUX::LD_SHARE::A_NAME.set(SCALING::MULTIPLY.get());
}

}  // namespace app::LOAD_SHARE

namespace app::SPDC {

// Zero demand while shut down or in the stopped steps; a pulse when the generator breaker opens
// (not on a mechanical drive); a snap pulse when isochronous or forward control is taken, joined
// with the load-share take and release pulses into the snap request on a generator; the speed
// reference is not held through a snap that no load-share pulse asks for; the speed setpoint of
// the previous pass is sampled and held through the snap.
void lsdroop_pulses() {
    namespace r = rd::R40;
    ZERO_DMD::OR.set(blk::or_gate({r::SHUTDOWNS::ANY_SD::B_NAME.raw(), r::SPDC::Z00_STEP::SFC_STEP.raw(),
                                   r::SPDC::A00_STEP::SFC_STEP.raw()}) != 0);
    blk::one_shot(SH_ISO::blk, r::IFACE_IN_SPEED::GEN_OPN::NOT.raw(), kIsoPulse, r::SYNC::MECHANICAL::NOT.raw(),
                  blk::DT_R40);
    OR_OVERRD::OR.set(
        blk::or_gate({r::IFACE_IN_SPEED::ISOCH_CTRL::B_NAME.raw(), r::FORWARD_EN::ACTIVE::B_ACTION.raw()}) != 0);
    blk::one_shot(SH_LDSH::blk, OR_OVERRD::OR.raw(), kSnapPulse, 0, blk::DT_R40);
    const int32_t ls_pulse =
        blk::or_gate({r::LOAD_SHARE::N_LS_PLS::ONE_SHOT.raw(), r::LOAD_SHARE::LS_PLS::ONE_SHOT.raw()});
    LS_DMD::OR.set(blk::or_gate({SH_LDSH::ONE_SHOT.raw(), ls_pulse}) != 0);
    LS_DMD_AND::AND.set(blk::and_gate({LS_DMD::OR.raw(), r::SPDC::GEN_LS_SNAP::B_SW.raw()}) != 0);
    const int32_t no_hold = blk::and_gate({SH_LDSH::ONE_SHOT.raw(), blk::not_gate(ls_pulse)});
    blk::action(::app::SPD_REF::NO_HOLD::blk, ::blk::Q_N, no_hold, {}, 0.0f, blk::DT_R40);
    if (!LS_DMD_AND::AND.get()) ::app::SPD_SETPT::SAMPL_SPD::A_SW.set(r::SPD_SETPT::Z_SPD::ZMINUS1.get());
}

}  // namespace app::SPDC

namespace app::DROOP {

// Actual frequency from the speed, the online deadband and the governor limits it leaves, the kW
// droop in use, the load setpoint that the speed setpoint above rated stands for (never below 0),
// the speed deadband (from the frequency deadband on a generator set), the steam-map flag and the
// droop setpoint in percent.
void lsdroop_values() {
    namespace r = rd::R160;
    DIV_RATED::DIVIDE.set(blk::divide(r::IFACE_IN_SPEED::SPEED::A_NAME.get(), RATED_STD::A_NAME.get()));
    ACTUAL_FRE::MULTIPLY.set(DIV_RATED::DIVIDE.get() * STD_FREQ::A_MUX_N_1.get());
    RPM_DB::A_NAME.set(r::IFACE_IN_SPEED::ONLINE_DB::A_NAME.get());
    ADD_OFSET::ADD.set(RPM_DB::A_NAME.get() + r::CNFG_SETPT::MIN_GOV::A_NAME.get());
    SUB_RPM2::SUBTRACT.set(r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get() - RPM_DB::A_NAME.get());
    KW_DROOP_USED_AND::AND.set(
        blk::and_gate({r::IFACE_IN_SPEED::KW_DROOP_USED::B_NAME.raw(), KW_DROOP_USED_AND::IN_2.raw()}) != 0);
    SP_RTD::SUBTRACT.set(r::SPD_CTRL::SPD_SETPT::A_NAME.get() - RATED::A_NAME.get());
    SCALE::DIVIDE.set(blk::divide(SP_RTD::SUBTRACT.get(), DRP_SCALE::MULTIPLY.get()));
    LOAD_CALC::MULTIPLY.set(r::IFACE_IN_SPEED::MAX_LOAD::A_NAME.get() * LOAD_CALC::IN_2.get() * SCALE::DIVIDE.get());
    LD_SETPT::A_MAX.set(blk::max_of({LOAD_CALC::MULTIPLY.get(), 0.0f}));
    MAX_CAP::A_NAME.set(100.0f);
    MIN_CAP::A_NAME.set(0.0f);
    SPD_DB::MULTIPLY.set(r::IFACE_IN_SPEED::FREQ_DB::A_NAME.get() * DIV_HZ::DIVIDE.get());
    SPD_DB2::A_SW.set(blk::select2(r::SYNC::GENSET::B_NAME.raw(), SPD_DB::MULTIPLY.get(), RPM_DB::A_NAME.get()));
    STEAM_MAP_USED::AND.set(blk::and_gate({r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw(),
                                           blk::not_gate(r::IFACE_OUT_EXT_DMD::F_DECUP_MODE::B_NAME.raw())}) != 0);
    ::app::DROOP_SEL::M4DROOPPV::MULTIPLY.set(r::DROOP_SEL::DROOP_SETPOINT::RAMP.get() * ::app::DROOP_SEL::M4DROOPPV::IN_2.get());
}

// The toggling pulse and the remote droop limited to the droop range.
void lsdroop_r80() {
    namespace r = rd::R80;
    PULSE::NOT.set(blk::not_gate(PULSE::NOT.raw()) != 0);
    ::app::DROOP_CMD::REMOTE_DROOP::A_LIMITER.set(blk::limiter(r::AI_MUX::RMT_DROOP::A_NAME.get(),
                                                        r::DROOP_SEL::SEL_MINDR::A_MIN.get(),
                                                        r::DROOP_SEL::MAX_DROOP::A_NAME.get()));
}

}  // namespace app::DROOP

namespace app::DROOP_CMD {

// On a generator set, one-pass pulses on the rising edge of "frequency droop off" (the first
// droop selected) and of "first droop off" (frequency droop selected or the Modbus command);
// elsewhere they hold. The entered droop is replaced after LIMITED's time when invalid.
void lsdroop_commands() {
    namespace r = rd::R160;
    FR_OFF::OR.set(blk::or_gate({SEL_M1::LATCH_R.raw(), FR_OFF::IN_2.raw()}) != 0);
    OFF_M1::OR.set(blk::or_gate({OFF_M1::IN_1.raw(), SEL_FR::LATCH_R.raw(), r::MOD_BW::BW_CMD::SEL_71.raw()}) != 0);
    if (r::IFACE_IN_SPEED::GEN_SET::B_NAME.get()) {
        blk::action(FR_SH_OFF::blk, blk::Q_P, FR_OFF::OR.raw(), {}, 0.0f, blk::DT_R160);
        blk::action(M1_SH_OFF::blk, blk::Q_P, OFF_M1::OR.raw(), {}, 0.0f, blk::DT_R160);
    }
    blk::delay_timer(LIMITED::blk, INVALID_SP::OR.raw(), LIMITED::DLY_TIME.get(), 0.0f, blk::DT_R160);
}

}  // namespace app::DROOP_CMD
