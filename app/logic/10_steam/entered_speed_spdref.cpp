// Entered speed and load setpoints and the Modbus speed setpoint (160 ms): an operator or a
// Modbus master sends the speed reference to a typed target.
//
// The load entry is in kW while kW droop is in use, else in percent of full load; on a change
// of the droop type it is re-expressed as the present load setpoint in the new unit. An entry
// outside its limits (for speed also inside an active critical band) is refused and, after the
// tolerated time, replaced by the last accepted value. Each go-to is a reset-wins latch set by
// a short pulse on the go command; a starting load go-to cancels the speed go-to and the
// reverse. The arrival flags run in the 40 ms group where the speed reference ramps.
// Nothing here applies the finite test: every result is stored as computed.
#include <array>

#include "app/framework/appdata.h"
#include "appgen/sheets/ENTR_LOAD_SP.h"
#include "appgen/sheets/ENTR_SETPT.h"
#include "appgen/sheets/MOD_SPD_SP.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app {

namespace spdref_entry {

constexpr float kDt = ::blk::DT_R160;
// Bounds of a re-loaded entry and the open upper limit of the entered values.
constexpr float kEntryLow = -1.0f;
constexpr float kOpen = 1.0e38f;
// Percent droop: the full-load value of the entered load.
constexpr float kFullLoadPct = 100.0f;

// Limits are inclusive: a value equal to either is valid. Returns INVALID_SP's inputs.
struct Validity {
    Bool min_compare, min_equal, max_compare, max_equal, min_not_equal, max_not_equal, below_min, above_max;
};
void check_limits(const Validity& v, float value, float lo, float hi) {
    ::blk::real_compare(v.min_compare.addr(), v.min_equal.addr(), lo, value, 0.0f);
    ::blk::real_compare(v.max_compare.addr(), v.max_equal.addr(), value, hi, 0.0f);
    v.min_not_equal.set(!v.min_equal.get());
    v.max_not_equal.set(!v.max_equal.get());
    v.below_min.set(::blk::and_gate({v.min_not_equal.raw(), v.min_compare.raw()}) != 0);
    v.above_max.set(::blk::and_gate({v.max_not_equal.raw(), v.max_compare.raw()}) != 0);
}

// One pass of a pulse on the rising edge of `in`; while `rst` is 1 its edge memory clears.
void pulse(const ::blk::ActionBlock& b, int32_t in, int32_t rst) {
    const std::array<int32_t, 1> r{rst};
    ::blk::action(b, ::blk::Q_P, in, r, 0.0f, kDt);
}

}  // namespace spdref_entry

namespace ENTR_LOAD_SP {

namespace se = ::app::spdref_entry;

void spdref_load_entry() {
    namespace r = rd::R160;
    const bool kw = r::DROOP::KW_DROOP::AND.get();
    MIN_LOAD_SP::A_SW.set(kw ? r::SPDC::LOWER_LOAD::A_SW.get() : r::SPDC::LOWER_LOAD_PCT::A_SW.get());
    MAX_LOAD_SP::A_SW.set(kw ? r::IFACE_IN_SPEED::MAX_LOAD::A_NAME.get() : se::kFullLoadPct);

    // A one-pass pulse on every change of the droop type: the toggle clears itself in the pass
    // after it flipped, taking both inputs as they stand.
    NOT_KW_DROOP::NOT.set(!kw);
    const std::array<int32_t*, 2> mem{DROOP_PARAM_CHANGE::st::MEM[0].addr(), DROOP_PARAM_CHANGE::st::MEM[1].addr()};
    const std::array<int32_t, 2> in{r::DROOP::KW_DROOP::AND.raw(), NOT_KW_DROOP::NOT.raw()};
    ::blk::toggle(DROOP_PARAM_CHANGE::T_FLIPFLOP.addr(), mem, in, RESAMPLE_Z::ZMINUS1_B.raw());
    ::blk::one_shot(DROOP_CHANGE_OS::blk, DROOP_PARAM_CHANGE::T_FLIPFLOP.raw(), 0.32f, 0, se::kDt);

    // The present load setpoint in the unit of this pass.
    const float rated = r::DROOP::RATED_USED::MULTIPLY.get();
    DROOP_BIAS::SUBTRACT.set(::blk::subtract(r::IFACE_OUT_SPEED::SPEED_REF::A_NAME.get(), rated));
    DROOP_PCT::DIVIDE.set(::blk::divide(DROOP_BIAS::SUBTRACT.get(), r::RMT_SETPT::RPM_RANGE::MULTIPLY.get()));
    LOAD_SP::MULTIPLY.set(::blk::multiply({DROOP_PCT::DIVIDE.get(), MAX_LOAD_SP::A_SW.get()}));
    RESAMP_VAL::A_SW.set(DROOP_CHANGE_OS::ONE_SHOT.get() ? LOAD_SP::MULTIPLY.get() : ENTRD_LOAD_Z::ZMINUS1.get());

    const ::blk::TunableSample<float> s{RESAMP_VAL::A_SW.get(), SAMPLE_Z::ZMINUS1_B.raw(), se::kEntryLow, se::kOpen};
    ::blk::tunable(ENTR_LOAD_SP::blk, se::kEntryLow, se::kOpen, ENTR_LOAD_SP::ENBL_ENTER.raw(), AllRgExecutedwMMM, &s);
    se::check_limits({SP_MIN::A_COMPARE, SP_MIN::A_EQUAL, SP_MAX::A_COMPARE, SP_MAX::A_EQUAL, MIN_NOT_EQUAL::NOT,
                  MAX_NOT_EQUAL::NOT, SP_BLW_MIN::AND, SP_ABV_MAX::AND},
                 ENTR_LOAD_SP::SAMP_TUNE.get(), MIN_LOAD_SP::A_SW.get(), MAX_LOAD_SP::A_SW.get());
    INVALID_SP::OR.set(::blk::or_gate({SP_BLW_MIN::AND.raw(), SP_ABV_MAX::AND.raw()}) != 0);
    NOT_LIMITED::NOT.set(!INVALID_SP::OR.get());
    ::blk::delay_timer(LIMITED::blk, INVALID_SP::OR.raw(), LIMITED::DLY_TIME.get(), 0.0f, se::kDt);
}

void spdref_load_goto() {
    namespace r = rd::R160;
    const int32_t command = r::IFACE_IN_SPEED::GOTO_LOAD_SP::B_NAME.raw();
    GOTO_LOAD_SP_AND::AND.set(::blk::and_gate({command, NOT_LIMITED::NOT.raw()}) != 0);
    ::blk::one_shot(H_SER_OK::blk, GOTO_LOAD_SP_AND::AND.raw(), 0.5f, 0, se::kDt);
    if (H_SER_OK::ONE_SHOT.get()) ENTR_KW_LSS_SW::A_SW.set(ENTR_LOAD_SP::SAMP_TUNE.get());

    // The speed the accepted load asks for, within the governor range.
    const float load = ENTR_KW_LSS_SW::A_SW.get();
    const float range = r::RMT_SETPT::RPM_RANGE::MULTIPLY.get();
    LSS_SPD_BIAS::MULTIPLY.set(::blk::multiply({load, ::blk::multiply({range, 0.01f})}));
    KW_DEC::DIVIDE.set(::blk::divide(load, r::IFACE_IN_SPEED::MAX_LOAD::A_NAME.get()));
    KW_SPD_BIAS::MULTIPLY.set(::blk::multiply({KW_DEC::DIVIDE.get(), range}));
    LOAD_TYPE_SEL::A_SW.set(r::DROOP::KW_DROOP::AND.get() ? KW_SPD_BIAS::MULTIPLY.get() : LSS_SPD_BIAS::MULTIPLY.get());
    LOAD_ENTR_SP::ADD.set(::blk::add({LOAD_TYPE_SEL::A_SW.get(), r::IFACE_IN_SPEED::RATED_SPD_USED::A_NAME.get()}));
    A_LIMITER::A_LIMITER.set(::blk::limiter(LOAD_ENTR_SP::ADD.get(), r::IFACE_IN_SPEED::MIN_GOV::A_NAME.get(),
                                            r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get()));
    LD_SP_LIM::A_MIN.set(::blk::min_of({r::LOAD_LIM::LD_SETPOINT::A_SW.get(), LOAD_SP::MULTIPLY.get()}));

    // Cancels; a speed go-to starting is seen as it started in the previous pass (its pulse
    // is computed later in this chunk).
    H_SER_DIS::OR.set(::blk::or_gate({r::ENTR_LOAD_SP::ENTR_MTCHD::AND.raw(), ::app::ENTR_SETPT::IDL_RTD_OS::ONE_SHOT.raw(),
                                      r::SPD_R_L::RSE_LWR::OR.raw(), r::REMOTE::NOT_ENTR::NOT.raw(),
                                      ::app::ENTR_SETPT::AUTO_ST_OS::ONE_SHOT.raw(), r::SPDC::OR_OSPD::OR.raw(),
                                      r::SHUTDOWNS::ANY_SD::B_NAME.raw(), r::SPDC::Z01_STEP::SFC_STEP.raw(),
                                      r::IFACE_IN_SPEED::NOT_DROOP_CTRL::B_NAME.raw(),
                                      ::app::ENTR_SETPT::DIRECT_ENT::B_ACTION.raw(), DROOP_CHANGE_OS::ONE_SHOT.raw()}) != 0);
    ::blk::reset_latch(GOTO_LOAD_SP::LATCH_R.addr(), H_SER_OK::ONE_SHOT.raw(), H_SER_DIS::OR.raw());

    // While the go command is held, arrival does not end the load go-to.
    GO_CMD_OR::OR.set(::blk::or_gate({command, GO_CMD_OR::IN_2.raw()}) != 0);
    NOT::NOT.set(!GO_CMD_OR::OR.get());
    se::pulse(LOAD_ENTRD_PULSE::blk, command, 0);
    SAMPLE::OR.set(::blk::or_gate({DROOP_PARAM_CHANGE::T_FLIPFLOP.raw(), LIMITED::DELAY.raw()}) != 0);
}

void spdref_load_arrived() {
    namespace r = rd::R40;
    ENTR_MTCHD::AND.set(::blk::and_gate({r::ENTR_LOAD_SP::NOT::NOT.raw(), r::SPDC::SPEED_REF::P_LIM_12.raw()}) != 0);
}

}  // namespace ENTR_LOAD_SP

namespace ENTR_SETPT {

namespace se = ::app::spdref_entry;

void spdref_speed_oneshots() {
    namespace r = rd::R160;
    ::blk::one_shot(IDL_RTD_OS::blk, r::IDLE_RTD::IDL_OR_RTD::OR.raw(), 0.2f, 0, se::kDt);
    ::blk::one_shot(AUTO_ST_OS::blk, r::RMT_ENBL::ENBL_AUTO::AND.raw(), 0.2f, 0, se::kDt);
}

void spdref_speed_goto() {
    namespace r = rd::R160;
    NO_IDLE_OR::OR.set(::blk::or_gate({r::SPDC::NO_IDLE::AND.raw(), r::SPDC::A08_STEP::SFC_STEP.raw(),
                                       r::SPDC::A09_STEP::SFC_STEP.raw(), r::SPDC::A10_STEP::SFC_STEP.raw()}) != 0);
    MIN_CNTL_SPEED::A_SW.set(NO_IDLE_OR::OR.get() ? r::SPDC::MIN_GOV_MIN_LOAD::A_SW.get()
                                                  : r::IFACE_IN_SPEED::IDLE_1::A_NAME.get());

    // An invalid entry is re-loaded from the last accepted speed; a value at or below 0 becomes 0.
    const ::blk::TunableSample<float> s{ENTR_SETPT_Z::ZMINUS1.get(), SAMPLE_Z::ZMINUS1_B.raw(), se::kEntryLow, se::kOpen};
    ::blk::tunable(ENTR_SETPT::blk, 0.0f, se::kOpen, ENTR_SETPT::ENBL_ENTER.raw(), AllRgExecutedwMMM, &s);
    se::check_limits({SP_MIN::A_COMPARE, SP_MIN::A_EQUAL, SP_MAX::A_COMPARE, SP_MAX::A_EQUAL, MIN_NOT_EQUAL::NOT,
                  MAX_NOT_EQUAL::NOT, SP_BLW_MIN::AND, SP_ABV_MAX::AND},
                 ENTR_SETPT::SAMP_TUNE.get(), MIN_CNTL_SPEED::A_SW.get(), r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get());
    // An entry that lay in a critical band in the previous pass is invalid too.
    INVALID_SP::OR.set(::blk::or_gate({SP_BLW_MIN::AND.raw(), SP_ABV_MAX::AND.raw(), CRIT_BND_Z::ZMINUS1_B.raw()}) != 0);
    NOT_LIMITED::NOT.set(!INVALID_SP::OR.get());

    GOTO_CMD::AND.set(::blk::and_gate({r::IFACE_IN_SPEED::GOTO_ENTR_SP::B_NAME.raw(), NOT_LIMITED::NOT.raw()}) != 0);
    ::blk::one_shot(H_SER_OK::blk, GOTO_CMD::AND.raw(), 0.5f, 0, se::kDt);
    RST_SRVLAT::OR.set(::blk::or_gate({r::SPDC::EMERG_MIN::OR.raw(), SER_DIS_Z::ZMINUS1_B.raw()}) != 0);
    ::blk::reset_latch(H_SER_LAT::LATCH_R.addr(), H_SER_OK::ONE_SHOT.raw(), RST_SRVLAT::OR.raw());
    se::pulse(DIRECT_ENT::blk, H_SER_LAT::LATCH_R.raw(), RST_SRVLAT::OR.raw());
}

void spdref_speed_arrived() {
    namespace r = rd::R40;
    ENTR_MTCHD::AND.set(
        ::blk::and_gate({r::ENTR_SETPT::B_H_SER_OK_NOT::NOT.raw(), r::SPDC::SPEED_REF::P_LIM_12.raw()}) != 0);
}

}  // namespace ENTR_SETPT

namespace MOD_SPD_SP {

namespace se = ::app::spdref_entry;

void spdref_modbus_speed() {
    namespace r = rd::R160;
    // The held value is re-taken from the master's write of the previous pass; the change test
    // compares that raw write, not the clamped value, with the held one.
    const float raw = M1_AW2_Z::ZMINUS1.get();
    const ::blk::TunableSample<float> s{raw, SAMPLEMOD1::ZMINUS1_B.raw(), -10.0f, 20000.0f};
    ::blk::tunable(M1_SMP_TUN::blk, -10.0f, 20000.0f, 0, AllRgExecutedwMMM, &s, true);
    ::blk::real_compare(M1_EQUAL::A_COMPARE.addr(), M1_EQUAL::A_EQUAL.addr(), raw, M1_SMP_TUN::SAMP_TUNE.get(), 0.0f);
    M1_CHANGED::NOR.set(
        ::blk::nor_gate({r::IFACE_IN_SPEED::MOD_LINK_ALARM::B_NAME.raw(), M1_EQUAL::A_EQUAL.raw()}) != 0);
    ::blk::delay_timer(M1_DELAY::blk, M1_CHANGED::NOR.raw(), r::MOD::AW_DLY::A_NAME.get(), 0.0f, se::kDt);
    MOD1_GO_TO::OR.set(::blk::or_gate({r::MOD_BW::BW_CMD::SEL_17.raw(), M1_DELAY::DELAY.raw()}) != 0);
    USE_MOD1::AND.set(::blk::and_gate({r::RMT_LOCAL::ANY_MOD_EN::OR.raw(), MOD1_GO_TO::OR.raw()}) != 0);
    ::blk::one_shot(M1_PLS::blk, USE_MOD1::AND.raw(), 1.0f, 0, se::kDt);

    // A go command of either source this pass: the speed reference is not yet on the target.
    namespace es = ::app::ENTR_SETPT;
    es::GO_CMD_OR::OR.set(::blk::or_gate({es::H_SER_OK::ONE_SHOT.raw(), M1_PLS::ONE_SHOT.raw()}) != 0);
    es::B_H_SER_OK_NOT::NOT.set(!es::GO_CMD_OR::OR.get());
}

}  // namespace MOD_SPD_SP

}  // namespace app
