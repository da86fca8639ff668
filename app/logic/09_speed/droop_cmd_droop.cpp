// Droop setpoint (R160): the remote, entered, Modbus and stored sources, the selection latches
// (taken only on a generator set), the validity test of the entered value, the ramp to the
// selected source, the droop scale and the minimum-load speeds.
#include "appgen/sheets/CASC_CTRL.h"
#include "appgen/sheets/CONF_LATCH.h"
#include "appgen/sheets/DROOP.h"
#include "appgen/sheets/DROOP_CMD.h"
#include "appgen/sheets/DROOP_SEL.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/MOD_BW.h"
#include "appgen/sheets/MOD_SPD_SP.h"
#include "appgen/sheets/PWR_UP_MSG.h"
#include "appgen/sheets/SPD_SETPT.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::DROOP_CMD {

namespace {

// At the 160 ms pass this is a step of 160 %, wider than the whole 0..16 % entry range, so one
// pass reaches any target.
constexpr float kPowerUpRate = 1000.0f;      // %/s: the ramp jumps to the entered value at power-up
constexpr float kMinLoadShare_pct = 3.0f;    // the minimum load is the droop of 3 % load

// P-qualified action: the output pulses when the input rises and does not follow it while it stays
// true. The edge memory lives in the block, so a pass that skips the call leaves that memory as it
// was.
void pulse(const blk::ActionBlock& b, int32_t in) {
    ::blk::action(b, ::blk::Q_P, in, {}, 0.0f, ::blk::DT_R160);
}


}  // namespace

// Order matters: the latches come first, then the values they sample, then the source selection,
// the ramp, and last the scale and speeds derived from the ramp. The ZMINUS1 inputs are delayed
// values, which lets the latches test the setpoint before this pass's ramp has run.
void droop_cmd() {
    namespace r = rd::R160;
    namespace sel = app::DROOP_SEL;
    namespace in = app::IFACE_IN_SPEED;
    const int32_t pwr_up = r::PWR_UP_MSG::PWR_UP_RST::ONE_SHOT.raw();
    // The selection blocks keep their outputs and edge memories while this is no generator set.
    const bool gen_set = r::IFACE_IN_SPEED::GEN_SET::B_NAME.is1();

    // Evaluated before the other two latches because its output is a reset term of both, so taking
    // remote droop drops them in the same pass.
    if (gen_set)
        ::blk::reset_latch(SEL_REM::LATCH_R.addr(), r::AI_MUX::RMT_DROOP_USED::B_NAME.raw(), r::DROOP_CMD::OR_RSTREM::OR.raw());
    in::DROOP_CMD_TUNE_OK::B_NAME.set(in::DROOP_CMD_TUNE_OK::IN.get());
    CMD_OK::AND.set(in::DROOP_CMD_TUNE_OK::B_NAME.get());
    if (gen_set) pulse(FR_SH_ON::blk, CMD_OK::AND.raw());
    ::blk::delay_timer(app::PWR_UP_MSG::DLY_EN_SRC::blk, r::PWR_UP_MSG::N_ERR_DLY::DELAY.raw(),
                       app::PWR_UP_MSG::DLY_EN_SRC::DLY_TIME.get(), app::PWR_UP_MSG::DLY_EN_SRC::NEG_DTIME.get(), ::blk::DT_R160);
    // True until the power-up delay has run out; it feeds the resets of both the entered and the
    // Modbus selection.
    BY_PASS::NOT.set(::blk::not_gate(app::PWR_UP_MSG::DLY_EN_SRC::DELAY.raw()) != 0);
    GOTO_M1::OR.set(::blk::or_gate({r::MOD_BW::BW_CMD::SEL_70.raw(), GOTO_M1::IN_2.raw()}));
    if (gen_set) pulse(M1_SH_ON::blk, GOTO_M1::OR.raw());
    GO_CMD_OR::OR.set(::blk::or_gate({FR_SH_ON::B_ACTION.raw(), M1_SH_ON::B_ACTION.raw()}));
    // A new request masks the arrival reset below. Without this, the delayed arrival flag of the
    // old target would reset a selection in the very pass that requests it.
    FR_SH_ON_NOT::NOT.set(::blk::not_gate(GO_CMD_OR::OR.raw()) != 0);
    AT_ENTRD::AND.set(::blk::and_gate({FR_SH_ON_NOT::NOT.raw(), sel::AT_ENTERED_VAL_Z::ZMINUS1_B.raw()}));
    RST_FR::OR.set(::blk::or_gate({AT_ENTRD::AND.raw(), ZFR_OFF::ZMINUS1_B.raw(), SEL_REM::LATCH_R.raw(), BY_PASS::NOT.raw()}));
    if (gen_set) ::blk::reset_latch(SEL_FR::LATCH_R.addr(), FR_SH_ON::B_ACTION.raw(), RST_FR::OR.raw());

    in::MOD_LINK_ALARM::B_NAME.set(r::ALARMS::ANY_MOD1_ALM::AND.get());
    app::MOD_BW::NOT_USED::NOT.set(::blk::not_gate(r::RMT_LOCAL::ANY_MOD_EN::OR.raw()) != 0);
    M1_DROOP::A_NAME.set(r::MOD::MOD1::AW_V_5.get());
    // Modbus carries hundredths of a percent: 450 becomes 4.5 %.
    DIV_DROOP1::DIVIDE.set(::blk::divide(M1_DROOP::A_NAME.get(), 100.0f));
    ::blk::real_compare(AT_MOD_VAL::A_COMPARE.addr(), AT_MOD_VAL::A_EQUAL.addr(), DIV_DROOP1::DIVIDE.get(),
                        sel::DRP_SP_Z::ZMINUS1.get(), 0.0f);
    // Arrival alone is not enough here: the delayed setpoint must also equal the Modbus value
    // exactly, as the comparison has no hysteresis.
    AT_MOD_VAL_RST::AND.set(::blk::and_gate({AT_MOD_VAL::A_EQUAL.raw(), sel::AT_ENTERED_VAL_Z::ZMINUS1_B.raw()}));
    RST_M1::OR.set(::blk::or_gate({AT_MOD_VAL_RST::AND.raw(), ZM1_OFF::ZMINUS1_B.raw(), SEL_REM::LATCH_R.raw(),
                                   in::MOD_LINK_ALARM::B_NAME.raw(), app::MOD_BW::NOT_USED::NOT.raw(), BY_PASS::NOT.raw()}));
    if (gen_set) ::blk::reset_latch(SEL_M1::LATCH_R.addr(), M1_SH_ON::B_ACTION.raw(), RST_M1::OR.raw());
    // One ramp selection serves both latches; power-up joins in so that the stored value is ramped
    // to before either latch is set.
    sel::SEL_FR::OR.set(::blk::or_gate({SEL_FR::LATCH_R.raw(), SEL_M1::LATCH_R.raw(), pwr_up}));

    // The entered value: after 3 s invalid the held value restores it.
    {
        const ::blk::TunableRealBlock& b = ENTR_DROOP_SP::blk;
        // The sample limits are deliberately wide; the narrower 0..16 % range of the block and the
        // validity test further down do the real limiting.
        const ::blk::TunableSample<float> s{ENTR_SP_Z::ZMINUS1.get(), SAMPLE_Z::ZMINUS1_B.raw(), -1.0f, 1.0e38f};
        ::blk::tunable(b, 0.0f, 16.0f, ENTR_DROOP_SP::ENBL_ENTER.raw(), AllRgExecutedwMMM, &s);
    }
    // Fallback for the source selection: the stored entry at power-up, afterwards the delayed
    // setpoint itself, so no foreign target appears when neither latch is set.
    SET_CNFG_VAL::A_SW.set(::blk::select2(pwr_up, ENTR_DROOP_SP::SAMP_TUNE.get(), sel::DRP_SP_Z::ZMINUS1.get()));

    in::DROOP_MIN::A_NAME.set(in::DROOP_MIN::IN.get());
    sel::MIN_DROOP::A_NAME.set(in::DROOP_MIN::A_NAME.get());
    in::DROOP_MAX::A_NAME.set(in::DROOP_MAX::IN.get());
    sel::MAX_DROOP::A_NAME.set(in::DROOP_MAX::A_NAME.get());
    // Keeps the lower limit from exceeding the upper one: with minimum 6 and maximum 4 the range
    // becomes 4..4.
    sel::SEL_MINDR::A_MIN.set(::blk::min_of({sel::MIN_DROOP::A_NAME.get(), sel::MAX_DROOP::A_NAME.get()}));

    // The Modbus value, sampled when its selection latches and kept within minimum..maximum.
    {
        const ::blk::TunableRealBlock& b = DROOP1::blk;
        // Uses this pass's latch as the trigger, so the latch has to be evaluated above.
        const ::blk::TunableSample<float> s{DIV_DROOP1::DIVIDE.get(), SEL_M1::LATCH_R.raw(), 1.0f, 15.0f};
        ::blk::tunable(b, sel::SEL_MINDR::A_MIN.get(), sel::MAX_DROOP::A_NAME.get(), 0, AllRgExecutedwMMM, &s, true);
    }

    const float entered = ENTR_DROOP_SP::SAMP_TUNE.get();
    ::blk::real_compare(SP_MIN::A_COMPARE.addr(), SP_MIN::A_EQUAL.addr(), sel::SEL_MINDR::A_MIN.get(), entered, 0.0f);
    MIN_NOT_EQUAL::NOT.set(::blk::not_gate(SP_MIN::A_EQUAL.raw()) != 0);
    // The comparison is also true on equality, so equality is taken out: with a minimum of 4 %,
    // 4.0 is valid and 3.9 is not.
    SP_BLW_MIN::AND.set(::blk::and_gate({MIN_NOT_EQUAL::NOT.raw(), SP_MIN::A_COMPARE.raw()}));
    ::blk::real_compare(SP_MAX::A_COMPARE.addr(), SP_MAX::A_EQUAL.addr(), entered, sel::MAX_DROOP::A_NAME.get(), 0.0f);
    MAX_NOT_EQUAL::NOT.set(::blk::not_gate(SP_MAX::A_EQUAL.raw()) != 0);
    SP_ABV_MAX::AND.set(::blk::and_gate({MAX_NOT_EQUAL::NOT.raw(), SP_MAX::A_COMPARE.raw()}));
    INVALID_SP::OR.set(::blk::or_gate({SP_BLW_MIN::AND.raw(), SP_ABV_MAX::AND.raw()}));
    NOT_LIMITED::NOT.set(::blk::not_gate(INVALID_SP::OR.raw()) != 0);
    GOTO_CMD::AND.set(::blk::and_gate({NOT_LIMITED::NOT.raw(), in::DROOP_CMD_TUNE_OK::B_NAME.raw()}));
    GOTO_CMD2::OR.set(::blk::or_gate({pwr_up, GOTO_CMD::AND.raw()}));
    // An invalid entry leaves the last accepted value in place. Power-up bypasses the test, so the
    // hold starts from the stored entry.
    if (GOTO_CMD2::OR.get()) ENTR_DROOP_SP_HOLD::A_SW.set(entered);

    // Flags and sources are paired by index; keep both arrays in the same order.
    const int32_t flags[2] = {SEL_M1::LATCH_R.raw(), SEL_FR::LATCH_R.raw()};
    const float sources[2] = {DROOP1::SAMP_TUNE.get(), ENTR_DROOP_SP_HOLD::A_SW.get()};
    ::blk::priority_select<float>(ENTRD_MUX::A_MUX_HSS.addr(), ENTRD_MUX::INT_SEL.addr(), flags, sources, SET_CNFG_VAL::A_SW.get());

    app::CONF_LATCH::COMPLETE_N::NOT.set(::blk::not_gate(r::PWR_UP_MSG::PWR_UP_COMPLETE::DELAY.raw()) != 0);

    // The ramp: remote first, then the entered/Modbus/stored value; held with no selection.
    {
        const float remote = r::DROOP_CMD::REMOTE_DROOP::A_LIMITER.get();
        const ::blk::RampBlock& b = sel::DROOP_SETPOINT::blk;
        const int32_t p_sel[2] = {SEL_REM::LATCH_R.raw(), sel::SEL_FR::OR.raw()};
        const float p_sp[2] = {remote, ENTRD_MUX::A_MUX_HSS.get()};
        // The fast rate applies only until power-up is complete; after that the ramp uses its
        // default rate.
        const int32_t r_sel[1] = {app::CONF_LATCH::COMPLETE_N::NOT.raw()};
        const float r_sp[1] = {kPowerUpRate};
        ::blk::ramp(b, p_sel, p_sp, r_sel, r_sp, sel::DROOP_SETPOINT::DFLT_RATE.get(), ::blk::DT_R160);
    }
    app::DROOP::SPD_DRP::A_NAME.set(sel::DROOP_SETPOINT::RAMP.get());

    // rpm per % load: droop % x rated rpm / 10000.
    const float rated = r::DROOP::RATED::A_NAME.get();
    // Example: 4 % droop at 3600 rpm gives 4 x 36 x 0.01 = 1.44 rpm per % load, or 144 rpm at full
    // load; the minimum load is then 4.32 rpm.
    app::DROOP::DRP_SCALE::MULTIPLY.set(::blk::multiply({sel::DROOP_SETPOINT::RAMP.get(), rated * 0.01f, 0.01f}));
    app::DROOP::MINLOADRPM::MULTIPLY.set(::blk::multiply({kMinLoadShare_pct, app::DROOP::DRP_SCALE::MULTIPLY.get()}));
    {
        namespace d = app::DROOP;
        const ::blk::TunableRealBlock& b = d::F_MIN_LOAD::blk;
        // The minimum-load speeds below use this sampled figure, limited to 0..500 rpm, and not
        // the product above, which moves with the ramp.
        const ::blk::TunableSample<float> s{d::MINLOADRPM::MULTIPLY.get(), r::SPD_SETPT::H_BL_SYNC::B_SW.raw(), 0.0f, 500.0f};
        ::blk::tunable(b, 0.0f, 500.0f, 0, AllRgExecutedwMMM, &s);
    }
    app::MOD_SPD_SP::MIN_LOAD::ADD.set(::blk::add({rated, app::DROOP::F_MIN_LOAD::SAMP_TUNE.get()}));
    // With minimum load enabled the lower cascade limit is rated speed plus the sampled rise,
    // 3604.32 rpm in the example; otherwise it is minimum governor.
    app::CASC_CTRL::MIN_CAS_SP::A_SW.set(::blk::select2(r::CASC_CTRL::EN_MN_LOAD::AND.raw(), app::MOD_SPD_SP::MIN_LOAD::ADD.get(),
                                                        r::CNFG_SETPT::MIN_GOV::A_NAME.get()));
}

// Reads the sampled rise that droop_cmd writes, so it must run after it to use the same pass's
// value.
void droop_rated_min_load() {
    app::SPD_SETPT::RATED_MIN_LOAD::ADD.set(
        ::blk::add({rd::R160::DROOP::RATED::A_NAME.get(), app::DROOP::F_MIN_LOAD::SAMP_TUNE.get()}));
}

}  // namespace app::DROOP_CMD
