// Rate and select flags of the speed reference ramp (R40) and the rate display (R160).
#include <array>

#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/SPD_CTRL.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app {
namespace SPDC {
namespace {

// N is written out at each call because it cannot be deduced from a braced list. It ties flag k to
// value k, so both lists need the same order; a list that is too short still compiles and its tail
// is filled with zeros.
template <std::size_t N>
void select(Real out, Int int_sel, const std::array<int32_t, N>& flag, const std::array<float, N>& value,
            float dflt) {
    blk::priority_select<float>(out.addr(), int_sel.addr(), flag, value, dflt);
}

}  // namespace

// Names under r:: are inputs; the plain names are this sheet's own outputs, and several are read
// back further down, so the order of statements matters. In the step-rate table the constant 0 at
// place 10 keeps A10_STEP at input 11 and the overspeed test at input 12. Inputs 2, 4, 6 and 10
// carry a rate of 0.
void spdref_rate_flags() {
    namespace r = ::app::rd::R40;
    // Step rate: the highest-numbered true select wins; there is no select 10.
    select<12>(RP_PV::A_MUX_HSS, RP_PV::INT_SEL,
               {r::SPDC::A01_STEP::SFC_STEP.is1(), r::SPDC::A02_STEP::SFC_STEP.is1(),
                r::SPDC::A03_STEP::SFC_STEP.is1(), r::SPDC::A04_STEP::SFC_STEP.is1(),
                r::SPDC::A05_STEP::SFC_STEP.is1(), r::SPDC::A06_STEP::SFC_STEP.is1(),
                r::SPDC::A07_STEP::SFC_STEP.is1(), r::SPDC::A11_STEP::SFC_STEP.is1(),
                r::IFACE_OUT_LOAD::RTD_LTCH::B_NAME.get(), 0, r::SPDC::A10_STEP::SFC_STEP.is1(),
                r::IFACE_OUT_SPEED::OSPD_TEST_EN::B_NAME.get()},
               {r::SPDC::RT_TO_MIN::A_NAME.get(), 0.0f, r::S_AUTOSTRT::S2::A_NAME.get(), 0.0f,
                r::S_AUTOSTRT::S4::A_NAME.get(), 0.0f, r::SPDC::CF_MINGRTE::A_SW.get(),
                r::SPDC::CF_MINGRTE::A_SW.get(), r::IFACE_IN_SPEED::TIE_OPEN_SPD_RATE::A_NAME.get(),
                0.0f, r::SPDC::FST_OPSD::A_MAX.get(), r::SPDC::OSPD_RTE::SAMP_TUNE.get()},
               0.0f);
    // Must follow the select, which writes INT_SEL through its address; EQ then tells whether the
    // selected number is 0.
    blk::int_compare(CP_RATE::EQ.addr(), CP_RATE::GT.addr(), CP_RATE::LT.addr(),
                     RP_PV::INT_SEL.get(), 0);
    const bool no_critact = r::SPDC::NO_CRITACT::NOT.get();
    // False only when INT_SEL is 0 and no_critact is true. With INT_SEL 7, EQ is false and the
    // flag is true whatever no_critact says. The flag is input 3 of the display select in
    // spdref_ramp_rate.
    ACTIV_RATE::NAND.set(!(CP_RATE::EQ.get() && no_critact));
    // The rate inside a critical band (SW_RATE) follows after the flags, in the CAN subsystem's
    // chunk before the ramp.

    INSTANT::OR.set(r::SHUTDOWNS::ANY_SD::B_NAME.get() || r::SPDC::Z00_STEP::SFC_STEP.is1() ||
                    r::SPDC::A00_STEP::SFC_STEP.is1() || r::SPDC::A00ASTEP::SFC_STEP.is1() ||
                    r::SPDC::PLS_SPD::ONE_SHOT.get() || r::SPDC::LS_DMD_AND::AND.get() ||
                    SH_DROOP::ONE_SHOT.get() || r::FORWARD_EN::OFF_PLS::AND.get() ||
                    r::SPDC::SH_ISO::ONE_SHOT.get() || r::SPDC::SPDSTEP_OS::ONE_SHOT.get() ||
                    r::CRIT_SPD::FRC_TOMIN::B_ACTION.get());
    TRACK_REM::OR.set(r::REMOTE::REM_SEL_SW::B_SW.get() ||
                      r::IFACE_OUT_SPEED::CASCADE_ENABLED::B_NAME.get() ||
                      r::IFACE_OUT_AUX::AUX_EN_CTL::B_NAME.get() ||
                      r::SPDC::IH_REMOTE::B_ACTION.get() || r::IFACE_OUT_MAN::ENABLED::B_NAME.get());
    // This rate is also the default in spdref_ramp_rate, shown when none of its five flags is
    // true.
    SYNC_WINDO::A_SW.set(r::SPD_SETPT::SYNCH_RATE::OR.get()
                             ? r::IFACE_IN_SPEED::SYNC_RATE::A_NAME.get()
                             : r::SPDC::OFLINE_FST::A_SW.get());

    // The end of isochronous control gives a 0.32 s jump, not while the generator breaker is open.
    NOT_ISO::NOT.set(!r::IFACE_IN_SPEED::ISOCH_CTRL::B_NAME.get());
    OR_RST_DR::OR.set(r::BRKR_LOGIC::GEN_OPEN::NOT.get());
    // NOT_ISO and OR_RST_DR are read here, so both must be set first. INSTANT above has already
    // read SH_DROOP and sees the pulse as the previous call left it, while OR_AUX below sees this
    // pass's value.
    blk::one_shot(SH_DROOP::blk, *NOT_ISO::NOT.addr(), 0.32f,
                  *OR_RST_DR::OR.addr(), ::blk::DT_R40);
    SPD_CTRL::OTHER_EN::AND.set(r::SPD_CTRL::OTHER_EN_CTL::OR.get() &&
                                r::SPD_CTRL::USE_FRC::B_SW.get());
    // Takes OTHER_EN from the line before and advances by the R40 step, so it has to run once in
    // each R40 pass.
    blk::delay_timer(SPD_CTRL::SP_DLY::blk, *SPD_CTRL::OTHER_EN::AND.addr(),
                     SPD_CTRL::SP_DLY::DLY_TIME.get(), SPD_CTRL::SP_DLY::NEG_DTIME.get(), ::blk::DT_R40);
    OR_AUX::OR.set(SH_DROOP::ONE_SHOT.get() || SPD_CTRL::SP_DLY::DELAY.get() ||
                   r::FORWARD_EN::OFF_PLS::AND.get() || r::SPDC::XT_ALT_MODE::B_NAME.get());
    GO_MIN_LD::OR.set(r::LOAD::A01_STEP::SFC_STEP.is1() || r::SPDC::GO_MINLOAD::OR.get());
    NO_CAS_FLT::NOT.set(!r::IFACE_IN_SPEED::CASC_PV_FLT::B_NAME.get());
    NO_FLT_CAS::AND.set(NO_CAS_FLT::NOT.get() && r::IFACE_OUT_SPEED::CASCADE_ENABLED::B_NAME.get());
}

// The rate in use, for display: 5 instant, 4 tracking, 3 step rate, 2 on-line, 1 emergency.
void spdref_ramp_rate() {
    namespace s = ::app::rd::R160;
    // If TRACK_REM and INSTANT are both true, input 5 wins and IN_5 is shown, not the tracking
    // rate. The order of the two lists is therefore the priority, and INT_SEL takes its meaning
    // from it.
    select<5>(RAMP_RATE::A_MUX_HSS, RAMP_RATE::INT_SEL,
              {s::SPDC::EMERG_MIN::OR.get(), s::SPDC::ONLINE::AND.get(),
               s::SPDC::ACTIV_RATE::NAND.get(), s::SPDC::TRACK_REM::OR.get(),
               s::SPDC::INSTANT::OR.get()},
              {s::IFACE_IN_SPEED::EM_MINLOAD::A_NAME.get(), ONLINE_FST::A_SW.get(),
               s::SPDC::SW_RATE::A_SW.get(), s::SPDC::ZRATETRACK::ZMINUS1.get(), RAMP_RATE::IN_5.get()},
              s::SPDC::SYNC_WINDO::A_SW.get());
}

}  // namespace SPDC
}  // namespace app
