// Blocks that run beside the relay logic in R40 chunk 67 and at the head of R160 chunk 119: the
// synchroniser device's alarm word, modes and check delay, the speed feed-forward's fast blocks
// and derived settings, the frequency arm/inhibit flags, the HP pressure-compensation
// multiplier and the HP valve limiter's ramp lag.
#include <array>
#include <cmath>
#include <cstdint>

#include "app/framework/appdata.h"
#include "appgen/sheets/FORWARD.h"
#include "appgen/sheets/FORWARD_EN.h"
#include "appgen/sheets/FREQ.h"
#include "appgen/sheets/HP_DRIVER.h"
#include "appgen/sheets/HP_LIMTER.h"
#include "appgen/sheets/IFACE_IN_LOAD.h"
#include "appgen/sheets/IFACE_VOLK2.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::IFACE_VOLK2 {

namespace {

// The device's alarm word as a 16-bit pattern: truncated toward zero, limited to -32768 ..
// 65535 (below gives 0, above 65535), a value that is not a number gives 0; negative values in
// two's complement.
int32_t alarm_word(float v) {
    if (std::isnan(v)) return 0;
    const double t = std::trunc(static_cast<double>(v));
    if (t < -32768.0) return 0;
    if (t > 65534.0) return 65535;
    return static_cast<int32_t>(t) & 0xFFFF;
}

}  // namespace

void sync_device_words() {
    namespace r = rd::R40;
    ALARM_MANG::A_NAME.set(r::IFACE_VOLK2::TCP_LINK::AR_V_1_76.get());
    const int32_t word = alarm_word(ALARM_MANG::A_NAME.get());
    for (size_t k = 0; k < kAlarmBits.size(); ++k) kAlarmBits[k].set(((word >> k) & 1) != 0);

    CHECK_MODE::B_NAME.set(CHECK_MODE::IN.get());
    PERM_MODE::B_NAME.set(PERM_MODE::IN.get());
    RUN_MODE::B_NAME.set(RUN_MODE::IN.get());
    const int32_t sync_en = r::SYNC::SYNC_ENABLED::B_NAME.raw();
    const int32_t wrt_en = r::CNFG_COM_VOLK::VOLK2_WRT_ENBL::B_NAME.raw();
    CHK_ENA::AND.set(::blk::and_gate({CHECK_MODE::B_NAME.raw(), sync_en, wrt_en}) != 0);
    RUN_ENA::AND.set(::blk::and_gate({RUN_MODE::B_NAME.raw(), sync_en, wrt_en}) != 0);

    // Mode word: bit 0 check, bit 1 permissive, bit 2 run.
    const std::array<int32_t, 3> mode{CHK_ENA::AND.raw(), PERM_MODE::B_NAME.raw(), RUN_ENA::AND.raw()};
    ALLOW_DI_CMDS::OUT_1.set(::blk::bit_pack(mode));
    ::blk::delay_timer(CHECK_DLY::blk, CHK_ENA::AND.raw(), CHECK_DLY::DLY_TIME.get(), 0.0f, ::blk::DT_R40);
}

}  // namespace app::IFACE_VOLK2

namespace app::HP_DRIVER {

// The multiplier starts at 1.0 and ramps from there.
void sync_p_comp_init() {
    P_COMP_MULT::st::S.set(1.0f);
    P_COMP_MULT::RAMP.set(1.0f);
}

// Position 1 (1.0) while the compensation is disabled, else position 2 (the curve value).
void sync_p_comp_mult() {
    const int32_t disabled = rd::R40::HP_DRIVER::DISABLE_P_COMP::OR.raw() != 0 ? 1 : 0;
    const std::array<int32_t, 2> sel{disabled, disabled != 0 ? 0 : 1};
    const std::array<float, 2> sp{1.0f, P_COMP_CRV::CURVES_2.get()};
    const std::array<int32_t, 1> rate_sel{1};
    const std::array<float, 1> rate{P_COMP_MULT::R_SP_1.get()};
    ::blk::ramp(P_COMP_MULT::blk, sel, sp, rate_sel, rate, 0.0f, ::blk::DT_R40);
}

}  // namespace app::HP_DRIVER

namespace app::HP_LIMTER {

void sync_ramp_lag_init() { ::blk::lag_filter_tune(RAMP_LAG::blk, RAMP_LAG::LAG_TAU.get(), ::blk::DT_R40); }

void sync_ramp_lag() {
    const float x = rd::R40::HP_LIMTER::HP_RAMP::RAMP.get();
    ::blk::lag_filter(RAMP_LAG::blk, std::isfinite(x) ? x : 0.0f, ::blk::DT_R40);
}

}  // namespace app::HP_LIMTER

namespace app::FORWARD {

void sync_feed_forward_fast() {
    namespace r = rd::R40;
    ::blk::real_compare(HOLD_EMEG::A_COMPARE.addr(), HOLD_EMEG::A_EQUAL.addr(), r::FORWARD::RAT_LIM::RATE_LIMIT.get(),
                        0.1f, 0.0f);
    SW_DPC_FW::A_SW.set(
        ::blk::select2(r::FORWARD_EN::ACTIVE::B_ACTION.raw(), r::FORWARD::LIM_DCPL::A_LIMITER.get(), 0.0f));
    ::app::FORWARD_EN::AI_FLT::B_NAME.set(r::AI_MUX::SPD_FF_FLT::B_NAME.get());
}

void sync_feed_forward_settings() {
    namespace r = rd::R160;
    namespace il = ::app::IFACE_IN_LOAD;
    namespace en = ::app::FORWARD_EN;
    il::EMERGENCY::B_NAME.set(r::CNFG_OPERATE::USE_EMERGENCY_FF::B_NAME.get());
    il::FWRD_CF::B_NAME.set(r::CNFG_OPERATE::FF_AND_MECH::AND.get());
    DIRECT_SEL::B_NAME.set(r::CNFG_OPERATE::DIRECT_FEED_FWD::B_NAME.get());
    NO_DIRECT::NOT.set(!DIRECT_SEL::B_NAME.get());
    en::ENBLE_EMRG::AND.set(
        ::blk::and_gate({il::EMERGENCY::B_NAME.raw(), il::FWRD_CF::B_NAME.raw(), NO_DIRECT::NOT.raw()}) != 0);
    const bool emergency = en::ENBLE_EMRG::AND.get();

    MIN_RATE::A_NAME.set(r::CNFG_OPERATE::EFF_RATE_TO_ACT::A_NAME.get());
    if (emergency) ADD_5::ADD.set(::blk::add({MIN_RATE::A_NAME.get(), 5.0f}));

    MX_SPD::A_NAME.set(r::CNFG_OPERATE::FF_OFFSET_AT_MAX::A_NAME.get());
    MN_SPD::A_NAME.set(r::CNFG_OPERATE::FF_OFFSET_AT_MIN::A_NAME.get());
    MAX_RATE_N::A_NAME.set(r::CNFG_OPERATE::FEED_FWD_MAX_RATE::A_NAME.get());
    MIN_RATE_N::A_NAME.set(r::CNFG_OPERATE::FEED_FWD_MIN_RATE::A_NAME.get());
    // The offset line through (min rate, offset at min) and (max rate, offset at max).
    if (il::FWRD_CF::B_NAME.get()) {
        SUB_SPD::SUBTRACT.set(::blk::subtract(MX_SPD::A_NAME.get(), MN_SPD::A_NAME.get()));
        SUB_RTE::SUBTRACT.set(::blk::subtract(MAX_RATE_N::A_NAME.get(), MIN_RATE_N::A_NAME.get()));
        A_CV::DIVIDE.set(::blk::divide(SUB_SPD::SUBTRACT.get(), SUB_RTE::SUBTRACT.get()));
        MLT_NM::MULTIPLY.set(::blk::multiply({A_CV::DIVIDE.get(), MIN_RATE_N::A_NAME.get()}));
        B_CV::SUBTRACT.set(::blk::subtract(MN_SPD::A_NAME.get(), MLT_NM::MULTIPLY.get()));
    }

    LAG_EMER::A_NAME.set(r::CNFG_OPERATE::EFF_DLY::A_NAME.get());
    BOOST_LAG::MULTIPLY.set(::blk::multiply({LAG_EMER::A_NAME.get(), BOOST_LAG::IN_2.get()}));

    ::blk::real_compare(DB_MSG::A_COMPARE.addr(), DB_MSG::A_EQUAL.addr(), r::FORWARD::ABS_DMD::ABSOLUTE.get(), 0.0f,
                        0.0f);
    DB_MSG_ACTIVE::NOT.set(!DB_MSG::A_EQUAL.get());

    MAX_RATE::A_NAME.set(r::CNFG_OPERATE::EFF_MAX_RATE::A_NAME.get());
    MX_MX::A_MAX.set(::blk::max_of({MAX_RATE::A_NAME.get(), ADD_5::ADD.get()}));
    if (emergency) DELTA::SUBTRACT.set(::blk::subtract(MX_MX::A_MAX.get(), MIN_RATE::A_NAME.get()));

    FF_SPD_DB::A_NAME.set(r::CNFG_OPERATE::FF_SPD_DB::A_NAME.get());
    LAG_NORMAL::A_NAME.set(r::CNFG_OPERATE::FEED_FWD_DLY::A_NAME.get());
    MX_SPD_RTE::A_NAME.set(r::CNFG_OPERATE::EFF_MAX_SPD_RATE::A_NAME.get());
    SPEED_ATMX::A_NAME.set(r::CNFG_OPERATE::EFF_MX_SPD_OFFSET::A_NAME.get());
    en::IH_CAS::B_NAME.set(r::CNFG_OPERATE::FF_CASCADE_ONLY::B_NAME.get());

    namespace fq = ::app::FREQ;
    fq::ARM_CF::B_NAME.set(r::CNFG_CHECK::ARM_DISARM::AND.get());
    il::GEN_SET::B_NAME.set(r::CNFG_CHECK::GEN_SET::B_NAME.get());
    fq::INHIB::AND.set(il::GEN_SET::B_NAME.get());
    fq::INHIB_NOT::NOT.set(!fq::INHIB::AND.get());
    fq::NO_ARM::NOT.set(!fq::ARM_CF::B_NAME.get());
}

}  // namespace app::FORWARD
