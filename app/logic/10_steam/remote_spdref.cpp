// Remote speed/load setpoint: the value the speed reference follows in remote and the test
// that it has been reached.
//
// R80: the remote load (a fraction of maximum load) becomes a speed above rated through the
// droop; both remote values are lagged and pass a backlash deadband; the speed reference is
// matched when it lies within a narrow window around the remote value in use. A 1 s pulse on
// selection sets the not-matched latch (the reference moves at the not-matched rate), cleared
// one pass after the match or at once on deselection. R160: the two rates in rpm per second.
#include <cmath>

#include "app/framework/appdata.h"
#include "appgen/sheets/REMOTE.h"
#include "appgen/sheets/RMT_ENBL.h"
#include "appgen/sheets/RMT_SETPT.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::RMT_SETPT {

namespace {

// A lag followed by a backlash: the output is its own previous value kept within +/- width of
// the lagged value, so it stands still while the lagged value moves inside the band and trails
// it by the width beyond.
void lag_backlash(const ::blk::VariableLagFilterBlock& lag, Real out, float in, float tau, float width) {
    ::blk::variable_lag_filter(lag, in, tau, ::blk::DT_R80);
    out.set(::blk::deadband(out.get(), *lag.LAG_2, width));
}

}  // namespace

void spdref_remote_kw_speed() {
    namespace r = rd::R80;
    KW_TO_RPM::MULTIPLY.set(::blk::multiply({r::RMT_SETPT::A_MIN::A_MIN.get(), r::RMT_SETPT::RPM_RANGE::MULTIPLY.get()}));
    A_MAX::A_MAX.set(::blk::max_of({KW_TO_RPM::MULTIPLY.get(), 0.0f}));
    KW_SPD::ADD.set(::blk::add({A_MAX::A_MAX.get(), r::IFACE_IN_SPEED::RATED_SPD_USED::A_NAME.get()}));
    RMT_KW_SP::A_LIMITER.set(::blk::limiter(KW_SPD::ADD.get(), r::RMT_SETPT::MIN_KW_RPM::ADD.get(),
                                            r::RMT_SETPT::MAX_KW_RPM::ADD.get()));
}

void spdref_remote_lags() {
    namespace r = rd::R80;
    namespace in = r::IFACE_IN_SPEED;
    // Each path runs only while its remote setpoint is configured, and otherwise freezes.
    if (in::USE_RMT_SPD_SP::B_NAME.get())
        lag_backlash(LAG::blk, RMT_DEAD::A_DEADBAND, r::RMT_SETPT::A_LIMITER::A_LIMITER.get(),
                     in::RMT_SPD_LAGTAU::A_NAME.get(), in::RMT_SPD_DB::A_NAME.get());
    if (r::RMT_ENBL::RMT_KW_CF::B_NAME.get())
        ::blk::variable_lag_filter(LAG_KW::blk, RMT_KW_SP::A_LIMITER.get(), in::RMT_KW_LAG::A_NAME.get(), ::blk::DT_R80);
    RMT_KW_DB::A_DEADBAND.set(::blk::deadband(RMT_KW_DB::A_DEADBAND.get(), LAG_KW::LAG_2.get(), in::RMT_KW_DB::A_NAME.get()));
}

void spdref_rpm_range() {
    namespace r = rd::R160;
    RPM_RANGE::MULTIPLY.set(::blk::multiply(
        {r::DROOP_SEL::DROOP_SETPOINT::RAMP.get(), ::blk::multiply({r::DROOP::RATED_USED::MULTIPLY.get(), 0.01f})}));
}

}  // namespace app::RMT_SETPT

namespace app::REMOTE {

void spdref_remote_match() {
    namespace r = rd::R80;
    const int32_t selected = r::REMOTE::REM_SEL_SW::B_SW.raw();
    AUX_N_CRTL::NOT.set(!r::IFACE_OUT_AUX::AUX_EN_CTL::B_NAME.get());
    NOT_RMT::NOT.set(selected == 0);
    DISABLE::OR.set(::blk::or_gate({ZSEL::ZMINUS1_B.raw(), NOT_RMT::NOT.raw()}) != 0);
    ENTR_ENBL::AND.set(::blk::and_gate({NOT_RMT::NOT.raw(), r::CASC_RATE::N_CASC_EN::NOT.raw(),
                                        r::START::RUN_CMD::LATCH_R.raw(), r::LOAD_SHARE::N_LS_CTRL::NOT.raw(),
                                        AUX_N_CRTL::NOT.raw(), ENTR_ENBL::IN_7.raw()}) != 0);

    // The window: +/- the remote value times the window fraction; both edges count as matched.
    const float remote = r::SPDC::RMT_SPD_KW_SW::A_SW.get();
    MATCH_WINDOW::MULTIPLY.set(::blk::multiply({remote, MATCH_WINDOW::IN_2.get()}));
    HI_MATCH::ADD.set(::blk::add({MATCH_WINDOW::MULTIPLY.get(), remote}));
    LO_MATCH::SUBTRACT.set(::blk::subtract(remote, MATCH_WINDOW::MULTIPLY.get()));
    const float ref = r::SPDC::SPEED_REF::RAMP.get();
    ::blk::real_compare(MATCH_HI::A_COMPARE.addr(), MATCH_HI::A_EQUAL.addr(), HI_MATCH::ADD.get(), ref, 0.0f);
    ::blk::real_compare(MATCH_LO::A_COMPARE.addr(), MATCH_LO::A_EQUAL.addr(), ref, LO_MATCH::SUBTRACT.get(), 0.0f);
    IN_CNTRL::AND.set(::blk::and_gate({selected, MATCH_HI::A_COMPARE.raw(), MATCH_LO::A_COMPARE.raw()}) != 0);

    ::blk::one_shot(LATCH_RMT::blk, selected, 1.0f, 0, ::blk::DT_R80);
    NOT_ENTR::NOT.set(!ENTR_ENBL::AND.get());
    ::blk::set_latch(N_MTCH_RTE::LATCH.addr(), LATCH_RMT::ONE_SHOT.raw(), DISABLE::OR.raw());
}

void spdref_remote_rates() {
    namespace r = rd::R160;
    const float range = r::RMT_SETPT::RPM_RANGE::MULTIPLY.get();
    const float max_load = r::IFACE_IN_SPEED::MAX_LOAD::A_NAME.get();
    // A load rate of r kW/s is r x RPM_RANGE / MAX_LOAD rpm/s.
    RMT_KW_N_MTCH_RATE::DIVIDE.set(
        ::blk::divide(::blk::multiply({range, r::REMOTE::N_MCH_KW_RATE::SAMP_TUNE.get()}), max_load));
    RMT_KW_RATE::DIVIDE.set(::blk::divide(r::CNFG_SETPT::RMT_KW_SP_MAX_RT::A_NAME.get(), max_load));
    const bool kw = r::IFACE_IN_SPEED::USE_RMT_KW_SP::B_NAME.get();
    RMT_N_MTCH_RATE::A_SW.set(kw ? RMT_KW_N_MTCH_RATE::DIVIDE.get() : r::REMOTE::N_MCH_RATE::SAMP_TUNE.get());
    RMT_RATE::A_NAME.set(r::CNFG_SETPT::RMT_SPD_SP_MAX_RT::A_NAME.get());
    RMT_RATE_RPM::MULTIPLY.set(::blk::multiply({RMT_KW_RATE::DIVIDE.get(), range}));
    RMT_RATE_SW::A_SW.set(kw ? RMT_RATE_RPM::MULTIPLY.get() : RMT_RATE::A_NAME.get());
}

}  // namespace app::REMOTE

namespace app::RMT_ENBL {

// One of the flag's inputs is the constant FALSE: the flag and its drop-out delay stay off.
void spdref_remote_kw_other() {
    KW_FROMOTHER::AND.set(false);
    ::blk::delay_timer(DLY_RMT_KW::blk, KW_FROMOTHER::AND.raw(), 0.0f, DLY_RMT_KW::NEG_DTIME.get(), ::blk::DT_R160);
}

}  // namespace app::RMT_ENBL
