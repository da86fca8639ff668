// Speed feed-forward: a plant signal (percent) biases the speed setpoint.
//
// R40, end of the input chunk: the signal, the emergency path (a fast rise of the filtered
// signal over its slow lag beyond a threshold adds a rate-limited positive offset) and the
// deadband of the total offset. R80: the enable latch and the inhibits, the rate path (the
// signal less a slow lag of itself, mapped onto the offset range, fading as the lag catches
// up), the direct path (the signal itself mapped onto the range), and the limits that keep
// the speed reference between minimum and maximum governor. Blocks that only matter with the
// feed-forward configured keep their values while it is not.
#include <array>
#include <cmath>

#include "app/framework/appdata.h"
#include "appgen/sheets/FORWARD.h"
#include "appgen/sheets/FORWARD_EN.h"
#include "appgen/sheets/IFACE_IN_LOAD.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::FORWARD {

namespace {

// Slow lag of the emergency path while the emergency feed-forward is not armed, s.
constexpr float kEmergencyIdleLag_s = 0.2f;
// Margin of the deadband indication above the deadband, speed units.
constexpr float kDeadbandIndicationMargin = 2.0f;

// One pass of a pulse: 1 for the pass its input rises while `rst` is not 1.
void pulse(const ::blk::ActionBlock& b, int32_t in, int32_t rst) {
    const std::array<int32_t, 1> r{rst};
    ::blk::action(b, ::blk::Q_P, in, r, 0.0f, ::blk::DT_R80);
}

// The offset limited to [lo, hi]; the upper limit wins when the two cross.
float limit_upper_wins(float in, float lo, float hi) {
    float y = in < lo ? lo : in;
    return y > hi ? hi : y;
}

}  // namespace

void spdref_forward_emergency() {
    namespace r = rd::R40;
    constexpr float dt = ::blk::DT_R40;
    AI_FW::A_NAME.set(r::AI_MUX::SPD_FEED_FWD_PCT::A_NAME.get());
    const bool armed_cfg = r::FORWARD_EN::ENBLE_EMRG::AND.get();
    if (armed_cfg) {
        ::blk::variable_lag_filter(LAG2_FW::blk, AI_FW::A_NAME.get(), LAG2_FW::LAG_TAU.get(), dt);
        ::blk::variable_lag_filter(LAG2_VLVDL::blk, LAG2_FW::LAG_2.get(), r::FORWARD::SW_LAGEM::A_SW.get(), dt);
        SUB2_VLV::SUBTRACT.set(::blk::subtract(LAG2_FW::LAG_2.get(), LAG2_VLVDL::LAG_2.get()));
    }
    SUB_MN::SUBTRACT.set(::blk::subtract(SUB2_VLV::SUBTRACT.get(), r::FORWARD::MIN_RATE::A_NAME.get()));
    if (armed_cfg) {
        DIV_DELTA::DIVIDE.set(::blk::divide(SUB_MN::SUBTRACT.get(), r::FORWARD::DELTA::SUBTRACT.get()));
        LIM_ACTION::A_LIMITER.set(::blk::limiter(DIV_DELTA::DIVIDE.get(), 0.0f, 1.0f));
        MLT_MX::MULTIPLY.set(::blk::multiply({LIM_ACTION::A_LIMITER.get(), r::FORWARD::SPEED_ATMX::A_NAME.get()}));
    }
    SW_ON::A_SW.set(r::FORWARD_EN::EMERGCY_EN::AND.get() ? MLT_MX::MULTIPLY.get() : 0.0f);
    const float rate = r::FORWARD::MX_SPD_RTE::A_NAME.get();
    ::blk::rate_limit(RAT_LIM::blk, SW_ON::A_SW.get(), rate, rate, dt);
    ADD_DMD::ADD.set(::blk::add({RAT_LIM::RATE_LIMIT.get(), r::FORWARD::DIRECT::A_SW.get()}));
    if (r::IFACE_IN_LOAD::FWRD_CF::B_NAME.get()) {
        // No offset inside the band, the offset less the band's width outside it.
        const float x = ADD_DMD::ADD.get();
        DB_RPM::A_DEADBAND.set(x - ::blk::deadband(x, 0.0f, r::FORWARD::FF_SPD_DB::A_NAME.get()));
    }
}

void spdref_forward_rate() {
    namespace r = rd::R80;
    namespace en = ::app::FORWARD_EN;
    namespace il = ::app::IFACE_IN_LOAD;
    constexpr float dt = ::blk::DT_R80;
    const bool cf = r::IFACE_IN_LOAD::FWRD_CF::B_NAME.get();
    const int32_t remote = r::REMOTE::REMOTE::B_NAME.raw();

    ABS_DMD::ABSOLUTE.set(::blk::absolute(r::FORWARD::SW_DPC_FW::A_SW.get()));
    if (cf) ::blk::variable_lag_filter(LAG_BOOST::blk, r::FORWARD::AI_FW::A_NAME.get(), LAG_BOOST::LAG_TAU.get(), dt);

    // Enable: the contact closing (ignored in remote mode), Modbus, the operator or a spare.
    en::CONTACT::B_NAME.set(r::BI_MUX::FEED_FWD_ENBL_CONT::B_NAME.get());
    if (cf) pulse(en::BI_ON::blk, en::CONTACT::B_NAME.raw(), remote);
    il::FORWARD_EN::B_NAME.set(il::FORWARD_EN::IN.get());
    en::OR_ENABLE::OR.set(::blk::or_gate({en::BI_ON::B_ACTION.raw(), r::MOD_BW::BW_CMD::SEL_72.raw(),
                                          en::OR_ENABLE::IN_3.raw(), il::FORWARD_EN::B_NAME.raw(),
                                          en::OR_ENABLE::IN_5.raw()}) != 0);
    if (cf) pulse(en::PLS_ON::blk, en::OR_ENABLE::OR.raw(), 0);
    en::CI_NOT::NOT.set(::blk::not_gate(en::CONTACT::B_NAME.raw()) != 0);
    if (cf) pulse(en::BI_OFF::blk, en::CI_NOT::NOT.raw(), remote);

    // Disable: the contact opening, commands, a shutdown, a failed signal, the normal-shutdown
    // or overspeed-test steps, emergency minimum governor.
    il::FORWARD_DIS::B_NAME.set(il::FORWARD_DIS::IN.get());
    en::OR_DISABLE::OR.set(
        ::blk::or_gate({en::BI_OFF::B_ACTION.raw(), r::SHUTDOWNS::SD_ONESHOT::ONE_SHOT.raw(),
                        r::MOD_BW::BW_CMD::SEL_73.raw(), en::OR_DISABLE::IN_4.raw(), il::FORWARD_DIS::B_NAME.raw(),
                        r::FORWARD_EN::AI_FLT::B_NAME.raw(), r::SPDC::Z01_STEP::SFC_STEP.raw(),
                        r::IFACE_OUT_SPEED::OSPD_TEST_EN::B_NAME.raw(), r::SPDC::A10_STEP::SFC_STEP.raw(),
                        r::SPDC::EM_MINGOV::AND.raw()}) != 0);
    if (cf) ::blk::reset_latch(en::ENABLED::LATCH_R.addr(), en::PLS_ON::B_ACTION.raw(), en::OR_DISABLE::OR.raw());

    // Inhibits: cascade-only without cascade, the start sequence outside A07/A08, speed
    // reference below minimum governor, a failed signal, any shutdown.
    en::CAS_ENABLD::B_NAME.set(r::IFACE_OUT_SPEED::CASCADE_ENABLED::B_NAME.get());
    en::NO_CAS::NOT.set(!en::CAS_ENABLD::B_NAME.get());
    en::IH_CAS_DIS::AND.set(::blk::and_gate({en::NO_CAS::NOT.raw(), r::FORWARD_EN::IH_CAS::B_NAME.raw()}) != 0);
    SPD_STEP::NOR.set(::blk::nor_gate({r::SPDC::A07_STEP::SFC_STEP.raw(), r::SPDC::A08_STEP::SFC_STEP.raw()}) != 0);
    en::IH_FW::OR.set(::blk::or_gate({en::IH_CAS_DIS::AND.raw(), SPD_STEP::NOR.raw(), r::SPDC::SR__LT_MNG::NOT.raw(),
                                      r::FORWARD_EN::AI_FLT::B_NAME.raw(), r::SHUTDOWNS::ANY_SD::B_NAME.raw()}) != 0);
    if (cf) {
        const std::array<int32_t, 1> inhibit{en::IH_FW::OR.raw()};
        ::blk::action(en::ACTIVE::blk, ::blk::Q_N, en::ENABLED::LATCH_R.raw(), inhibit, 0.0f, dt);
    }

    // Rate path: while inactive the slow lag follows the signal within a pass or two, so the
    // feed-forward always starts from a zero rate offset.
    SW_LAG2::A_SW.set(en::ACTIVE::B_ACTION.get() ? r::FORWARD::LAG_NORMAL::A_NAME.get() : 0.0f);
    if (cf) {
        ::blk::variable_lag_filter(LAG1_VLVDL::blk, LAG_BOOST::LAG_2.get(), SW_LAG2::A_SW.get(), dt);
        SUB1_VLV::SUBTRACT.set(::blk::subtract(LAG_BOOST::LAG_2.get(), LAG1_VLVDL::LAG_2.get()));
        MIN_MAX::A_LIMITER.set(::blk::limiter(SUB1_VLV::SUBTRACT.get(), r::FORWARD::MIN_RATE_N::A_NAME.get(),
                                              r::FORWARD::MAX_RATE_N::A_NAME.get()));
        MLT_A::MULTIPLY.set(::blk::multiply({MIN_MAX::A_LIMITER.get(), r::FORWARD::A_CV::DIVIDE.get()}));
        ADD_B::ADD.set(::blk::add({r::FORWARD::B_CV::SUBTRACT.get(), MLT_A::MULTIPLY.get()}));
    }
    DIV_100::DIVIDE.set(::blk::divide(LAG_BOOST::LAG_2.get(), 100.0f));
    MLT_DMD::MULTIPLY.set(::blk::multiply({DIV_100::DIVIDE.get(), r::FORWARD::SUB_SPD::SUBTRACT.get()}));
}

void spdref_forward_limits() {
    namespace r = rd::R80;
    namespace en = ::app::FORWARD_EN;
    constexpr float dt = ::blk::DT_R80;
    const bool cf = r::IFACE_IN_LOAD::FWRD_CF::B_NAME.get();
    const float mn_spd = r::FORWARD::MN_SPD::A_NAME.get();
    const float mx_spd = r::FORWARD::MX_SPD::A_NAME.get();

    // Direct path: 0 % maps to the lowest offset, 100 % to the highest.
    ADD_MIN::ADD.set(::blk::add({MLT_DMD::MULTIPLY.get(), mn_spd}));
    ADD_OFSET::ADD.set(::blk::add({r::FORWARD::FF_SPD_DB::A_NAME.get(), kDeadbandIndicationMargin}));
    ::blk::real_compare(DB_SEL::A_COMPARE.addr(), DB_SEL::A_EQUAL.addr(), ABS_DMD::ABSOLUTE.get(), ADD_OFSET::ADD.get(),
                        0.0f);
    if (cf) LIM_AI::A_LIMITER.set(::blk::limiter(ADD_MIN::ADD.get(), mn_spd, mx_spd));
    DIRECT::A_SW.set(r::FORWARD::DIRECT_SEL::B_NAME.get() ? LIM_AI::A_LIMITER.get() : ADD_B::ADD.get());

    // Limits of the total offset: the speed reference stays between minimum and maximum governor.
    const float spd_ref = r::IFACE_OUT_SPEED::SPD_REF::A_NAME.get();
    if (cf) {
        SUB_MNLM::SUBTRACT.set(::blk::subtract(r::CNFG_SETPT::MIN_GOV::A_NAME.get(), spd_ref));
        MN::A_MIN.set(::blk::min_of({SUB_MNLM::SUBTRACT.get(), 0.0f}));
        MN_SEL::A_MAX.set(::blk::max_of({mn_spd, MN::A_MIN.get()}));
    }
    MX_MXLM::A_MAX.set(::blk::max_of({r::FORWARD::SPEED_ATMX::A_NAME.get(), mx_spd}));
    if (cf) {
        SUB_MAX::SUBTRACT.set(::blk::subtract(r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get(), spd_ref));
        MX::A_MAX.set(::blk::max_of({SUB_MAX::SUBTRACT.get(), 0.0f}));
        MN_MAX::A_MIN.set(::blk::min_of({MX_MXLM::A_MAX.get(), MX::A_MAX.get()}));
        LIM_DCPL::A_LIMITER.set(
            limit_upper_wins(r::FORWARD::DB_RPM::A_DEADBAND.get(), MN_SEL::A_MAX.get(), MN_MAX::A_MIN.get()));
    }
    NOT_ACT::NOT.set(!en::ACTIVE::B_ACTION.get());

    const int32_t a08 = r::SPDC::A08_STEP::SFC_STEP.raw();
    en::EMERGCY_EN::AND.set(
        ::blk::and_gate({r::FORWARD_EN::ENBLE_EMRG::AND.raw(), a08, en::ENABLED::LATCH_R.raw()}) != 0);
    SW_LAGEM::A_SW.set(en::EMERGCY_EN::AND.get() ? r::FORWARD::LAG_EMER::A_NAME.get() : kEmergencyIdleLag_s);
    // A pulse when the feed-forward stops being active while the start sequence is complete.
    ::blk::one_shot(en::SH_RST::blk, NOT_ACT::NOT.raw(), 1.0f, 0, dt);
    en::OFF_PLS::AND.set(::blk::and_gate({en::SH_RST::ONE_SHOT.raw(), a08}) != 0);
}

}  // namespace app::FORWARD
