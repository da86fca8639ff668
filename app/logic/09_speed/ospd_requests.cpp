// Overspeed test requests and trip enable, the 160 ms speed monitor, the probe override and the
// redundant-trip enables.
//
// The speed chart runs the test in its step A09; this file says when an external test is
// demanded and switches the own overspeed trip off only while such a test runs. The R80 steps
// read R160 values as of the last completed R160 pass, the R160 steps read R80 and faster values
// as copied at this R160 frame's start.
#include <array>

#include "appgen/sheets/BI_MUX.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "appgen/sheets/MPU.h"
#include "appgen/sheets/MPU_OVRD.h"
#include "appgen/sheets/OSPD.h"
#include "appgen/sheets/SD_MASTR.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/SPDSIG1.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app {
namespace {



// An ActionBlock of the given qualifier with its reset inputs.
void action(const blk::ActionBlock& b, int32_t q, bool in,
            std::span<const int32_t> rst, float dt) {
    blk::action(b, q, in ? 1 : 0, rst, 0.0f, dt);
}

blk::LagFilterBlock monitor_lag() {
    return MPU::SPD_MONTOR::blk;
}

}  // namespace

// Early in the R80 pass: the step flags are those the end of the last pass set.
void IFACE_OUT_SPEED::ospd_test_active() { OSPD_TEST_EN::B_NAME.set(SPDC::A09_STEP::SFC_STEP.get()); }

// ---- test requests (R160) ----
void OSPD::ospd_requests() {
    namespace r = rd::R160;
    CONTACT::B_NAME.set(r::BI_MUX::OVSPD_CONT::B_NAME.get());
    action(PLS_ON::blk, blk::Q_P, CONTACT::B_NAME.get(), {}, ::blk::DT_R160);
    NOT_ACTV::NOT.set(!r::IFACE_OUT_SPEED::OSPD_TEST_EN::B_NAME.get());
    action(PLS_OFF::blk, blk::Q_P, NOT_ACTV::NOT.get(), {}, ::blk::DT_R160);   // the test has just ended
    blk::reset_latch(LATCH_DMD::LATCH_R.addr(), PLS_ON::B_ACTION.raw(), PLS_OFF::B_ACTION.raw());
    // A contact test request: contact held, contacts selected, request latched.
    AND_OK::AND.set(CONTACT::B_NAME.get() && r::RMT_LOCAL::SEL_CONT::B_SW.get() && LATCH_DMD::LATCH_R.get());
    NO_OST_CONT::NOT.set(!AND_OK::AND.get());
    action(CONT_PLS_DIS::blk, blk::Q_P, NO_OST_CONT::NOT.get(), {}, ::blk::DT_R160);
    DISABLE_OST::OR.set(r::IFACE_IN_SPEED::DISABLE_OST::B_NAME.get() || CONT_PLS_DIS::B_ACTION.get());
    ENABLE_EXT_OST::B_NAME.set(r::IFACE_IN_SPEED::ENABLE_EXT_OST::B_NAME.get());
}

// ---- external-test demand and trip enable (R80, after the reference check) ----
void OSPD::ospd_trip_enable() {
    namespace r = rd::R80;
    // Below maximum governor minus 1 rpm no external test may be demanded (unless the reduced
    // trip level is in use).
    REF_CHK::AND.set(r::OSPD::NOT_REDUCED::NOT.get() && SPDC::SR_MXGGRRE::A_COMPARE.get());
    IFACE_OUT_VLV::LP_LIM_NOT_MAX::NOT.set(!r::IFACE_OUT_VLV::LP_LMT_AT_MAX::B_NAME.get());
    LP_DSBL::B_SW.set(blk::select2<bool>(r::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.raw(), LP_DSBL::NO.get(),
                                         IFACE_OUT_VLV::LP_LIM_NOT_MAX::NOT.get()));
    EXT_DSBL_OR::OR.set(r::RATIO_ENBL::P_ENABLED::OR.get() || r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.get() ||
                        LP_DSBL::B_SW.get());
    EXT_DISBALE::B_SW.set(r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get() && EXT_DSBL_OR::OR.get());
    OR_DISABLE::OR.set(r::SHUTDOWNS::ANY_SD::B_NAME.get() || r::SPDC::REM_ACT::NOT.get() || REF_CHK::AND.get() ||
                       r::IFACE_IN_SPEED::GEN_BRKR::B_NAME.get() || r::SPDC::SH_OSPDOFF::ONE_SHOT.get() ||
                       r::OSPD::DISABLE_OST::OR.get() || EXT_DISBALE::B_SW.get());
    // Stored: set by a contact request or the interface's enable pulse, cleared while disabled.
    const std::array<int32_t, 1> rst{OR_DISABLE::OR.raw()};
    action(OSPD_DMD_EXT::blk, blk::Q_S,
           r::OSPD::AND_OK::AND.get() || r::OSPD::ENABLE_EXT_OST_OS::ONE_SHOT.get(), rst, ::blk::DT_R80);
    // The own overspeed trip is off only while an external test is demanded and running.
    NAND_TEST::NAND.set(!(IFACE_OUT_SPEED::OSPD_TEST_EN::B_NAME.get() && OSPD_DMD_EXT::B_ACTION.get()));
    IFACE_OUT_SPEED::OSPD_TRIP_EN::B_NAME.set(NAND_TEST::NAND.get());
}

// ---- speed monitor (R160) ----
void MPU::ospd_monitor_init() { blk::lag_filter_tune(monitor_lag(), SPD_MONTOR::LAG_TAU.get(), ::blk::DT_R160); }

void MPU::ospd_monitor() {
    namespace r = rd::R160;
    // Half the speed through the lag, doubled again: filtered speed (rpm) and acceleration (rpm/s).
    SPDDIV2::MULTIPLY.set(r::MPU::TURB_SPD::A_NAME.get() * 0.5f);
    blk::lag_filter(monitor_lag(), SPDDIV2::MULTIPLY.get(), ::blk::DT_R160);
    SPEED::MULTIPLY.set(2.0f * SPD_MONTOR::LAG.get());
    SPD_DRV::MULTIPLY.set(2.0f * SPD_MONTOR::DERIV.get());
    SPD_DLY::A_NAME.set(SPD_DLY::IN.get());
    TWOGOODEQN::I_NAME.set(TWOGOODEQN::IN.get());
    ENA_HWSIM::AND.set(r::SIMULATE::SIM_MODE::B_NAME.get() && ENA_HWSIM::IN_2.get());
    IDLE_MIN::AND.set(r::CNFG_CHECK::OTHR_STRT::OR.get() && r::MPU::SPD_LT_MIN::A_COMPARE.get() &&
                      r::MPU::SETPT_MIN::A_COMPARE.get());
    const std::array<int32_t, 2> sel{IDLE_MIN::AND.raw(), r::SPD_REF::USE_MIN_LD::AND.raw()};
    const std::array<float, 2> in{r::IFACE_IN_SPEED::IDLE_1::A_NAME.get(), r::SPD_REF::MIN_LOAD::ADD.get()};
    blk::priority_select<float>(MIN_ENTR::A_MUX_HSS.addr(), MIN_ENTR::INT_SEL.addr(), sel, in,
                                r::CNFG_SETPT::MIN_GOV::A_NAME.get());
}

// ---- probe override (R160) ----
void MPU_OVRD::ospd_probe_override() {
    namespace r = rd::R160;
    blk::delay_timer(DLY_CTRL1::blk, r::IFACE_728KV::CSTOPOVRD1::AND.raw(), DLY_CTRL1::DLY_TIME.get(),
                     DLY_CTRL1::NEG_DTIME.get(), ::blk::DT_R160);
    const bool contact = r::BI_MUX::OVRD_MPU_CONT::B_NAME.get();
    RST_OVRD1::OR.set(contact || r::MPU_OVRD::OVRD_OFF_1::A_COMPARE.get());
    OVRD_OFF_P::AND.set(RST_OVRD1::OR.get() && r::IFACE_728KV::RUN_CMD::B_NAME.get());
    // Set wins: the override stays on while the unit has not started or is shut down.
    blk::set_latch(OVRD_1::LATCH.addr(), r::MPU_OVRD::OR_NOTSTRP::OR.raw(), OVRD_OFF_P::AND.raw());
    OVRD_ON_1::OR.set(contact || OVRD_1::LATCH.get());
    N_TIME_1::NOT.set(!r::MPU_OVRD::STRT_DLY::DELAY.get());
    EN_OVRD_1::AND.set(OVRD_ON_1::OR.get() && N_TIME_1::NOT.get());
    USE_TMR::OR.set(r::IFACE_IN_START::USE_MPU_OVRD_TIME::B_NAME.get() || contact);
    OVRD_MPU_1::B_SW.set(USE_TMR::OR.get() ? EN_OVRD_1::AND.get() : OVRD_ON_1::OR.get());
}

// ---- redundant-trip enables (R160) ----
void SD_MASTR::ospd_redundant_trips() {
    for (const Bool& s : kSpareTrips) s.set(false);
    ENA_REDUND::AND.set(BI_MUX::RED_ESTOP_1_USED::B_NAME.get() && rd::R160::SD_MASTR::RED_TRIP1USED::B_NAME.get() &&
                        ENA_REDUND::IN_3.get());
    RED_TRIP2USED::B_NAME.set(RED_TRIP2USED::IN.get());
    ENA_REDUND_EXTP2::AND.set(BI_MUX::RED_EXTP_2_USED::B_NAME.get() && RED_TRIP2USED::B_NAME.get() &&
                              ENA_REDUND_EXTP2::IN_3.get());
    RED_TRIP3USED::B_NAME.set(RED_TRIP3USED::IN.get());
    ENA_REDUND_EXTP3::AND.set(BI_MUX::RED_EXTP_3_USED::B_NAME.get() && RED_TRIP3USED::B_NAME.get() &&
                              ENA_REDUND_EXTP3::IN_3.get());
}

// ---- all-good equation of the speed votes (R80) ----
void SPDSIG1::ospd_allgood() {
    ALLGOODEQN::I_SW.set(blk::select2<int32_t>(rd::R80::SPDSIG1::OVRD_ON::B_NAME.raw(), ALLGOODEQN::NO.get(),
                                               ALLGOODEQN::NC.get()));
}

}  // namespace app
