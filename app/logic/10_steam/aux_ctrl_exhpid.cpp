// The auxiliary controller's slow side: its optimiser cycle (learn, enable, completion, accept),
// the gain tunables that take the optimised gains, its scaling, failed-input value, fast/slow
// adjustment and setpoint limits, and the activity delay that lets its output into the HP
// select. The PID itself runs in the 20 ms group.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "appgen/sheets/AUX_CTRL.h"
#include "appgen/sheets/AUX_RATE.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::AUX_CTRL {

namespace {
constexpr float kAuxHoldOpen = 1.0e38f;

// An accepted optimisation loads the computed gain once per accept edge, within [lo, hi] of
// the load; the block then holds the live value within 0..block_hi.
void aux_gain(const ::blk::TunableRealBlock& b, float block_hi, float calc, float lo, float hi, int32_t accept,
              int32_t enter) {
    const ::blk::TunableSample<float> s{calc, accept, lo, hi};
    ::blk::tunable(b, 0.0f, block_hi, enter, AllRgExecutedwMMM, &s);
}
}  // namespace

// ---- R160 ----
void auxslow_settings() {
    namespace r = rd::R160;
    namespace in = r::IFACE_IN_AUX;
    constexpr float dt = ::blk::DT_R160;
    ::blk::int_compare(OPTI_CMPLT::EQ.addr(), OPTI_CMPLT::GT.addr(), OPTI_CMPLT::LT.addr(),
                       r::AUX_CTRL::AUX_PID::OPTI_STATUS.get(), OPTI_CMPLT::IN_2.get());
    ACPT_OPTI::AND.set(::blk::and_gate({in::ANLYZ::OUT_3.raw(), OPTI_CMPLT::EQ.raw()}));

    const bool used = in::USE_AUX::B_NAME.is1();
    if (used) {
        MAXSP_DIV2::DIVIDE.set(in::AUX_AI_MAX::A_NAME.get() * 0.5f);
        MINSP_DIV2::DIVIDE.set(r::AUX_SETPT::NEG_OFFSET::A_SW.get() * 0.5f);
        AUX_MAX::SUBTRACT.set(::blk::subtract(MAXSP_DIV2::DIVIDE.get(), MINSP_DIV2::DIVIDE.get()));
        NEG_MAX::MULTIPLY.set(AUX_MAX::SUBTRACT.get() * -2.0f);
        POS_MAX::MULTIPLY.set(AUX_MAX::SUBTRACT.get() * 2.0f);
    }
    // Unlike the other process controllers, the failed-input substitute is twice the span half
    // in both senses, so the PID sees +100 % or -100 %.
    const int32_t inv = in::INVERT_AUX::B_NAME.raw();
    AUX_FLD_SP::A_SW.set(::blk::select2(inv, POS_MAX::MULTIPLY.get(), NEG_MAX::MULTIPLY.get()));

    const std::array<int32_t, 3> sel{in::ADJ_FAST_SLOW::OUT_1.raw(), in::ADJ_FAST_SLOW::OUT_2.raw(),
                                     FAST_SLOW_RAMP::P_SEL_3.raw()};
    const std::array<float, 3> sp{0.0f, FAST_SLOW_RAMP::P_SP_2.get(), FAST_SLOW_RAMP::P_SP_3.get()};
    const std::array<int32_t, 1> rsel{1};
    const std::array<float, 1> rsp{FAST_SLOW_RAMP::R_SP_1.get()};
    ::blk::ramp(FAST_SLOW_RAMP::blk, sel, sp, rsel, rsp, 0.0f, dt);
    A_TO_INT::OUT_1.set(::blk::real_to_int_sat(FAST_SLOW_RAMP::RAMP.get()));

    DSBL_TIME::A_SW.set(::blk::select2(in::GEN_SET::B_NAME.raw(), DSBL_TIME::NO.get(), DSBL_TIME::NC.get()));
    const int32_t accept = ACPT_OPTI::AND.raw();
    aux_gain(D_GAIN::blk, 100.0f, r::AUX_CTRL::AUX_PID::CALC_SDR.get(), 0.01f, 100.0f, accept, D_GAIN::ENBL_ENTER.raw());

    LEARN::AND.set(::blk::and_gate({LEARN::IN_1.raw(), in::ANLYZ::OUT_1.raw()}));
    NOT_INCTRL::NOT.set(::blk::not_gate(in::FEEDBACK1::B_NAME.raw()));
    const std::array<int32_t, 3> rst{in::ANLYZ::OUT_2.raw(), NOT_INCTRL::NOT.raw(), ENA_OPTI::RST_3.raw()};
    ::blk::action(ENA_OPTI::blk, ENA_OPTI::ACT_Q.get(), LEARN::AND.raw(), rst, ENA_OPTI::D_TIME.get(), dt);

    INVERT_DRP::A_SW.set(::blk::select2(inv, -0.01f, 0.01f));
    INVRT_THRES::I_SW.set(::blk::select2(inv, INVRT_THRES::NO.get(), INVRT_THRES::NC.get()));
    if (used) INV_MX_AUX::DIVIDE.set(::blk::divide(50.0f, AUX_MAX::SUBTRACT.get()));
    aux_gain(I_GAIN::blk, 50.0f, r::AUX_CTRL::AUX_PID::CALC_I.get(), 0.001f, 50.0f, accept, I_GAIN::ENBL_ENTER.raw());

    const int32_t lock = r::MASTER::IO_LOCK::B_NAME.raw();
    MAX_AUX_HOLD::A_SW.set(::blk::select2(lock, kAuxHoldOpen, r::CNFG_AUX::MAX_SP::A_NAME.get()));
    MIN_AUX_HOLD::A_SW.set(::blk::select2(lock, -kAuxHoldOpen, r::CNFG_AUX::MIN_SP::A_NAME.get()));

    // The auxiliary process types follow the exhaust controller's droop flag.
    namespace exh = app::IFACE_IN_EXH;
    exh::USE_DROOP::B_NAME.set(exh::USE_DROOP::IN.get());
    ON_RATIO::I_SW.set(exh::USE_DROOP::B_NAME.get() ? 4 : 3);
    if (used) PID_PCT::MULTIPLY.set(r::AUX_CTRL::AUX_MINLIM::A_MAX.get());
    aux_gain(P_GAIN::blk, 100.0f, r::AUX_CTRL::AUX_PID::CALC_P.get(), 0.0f, 100.0f, accept, P_GAIN::ENBL_ENTER.raw());

    I_TO_AN::OUT_1.set(::blk::int_to_real(A_TO_INT::OUT_1.get()));
    FAST_SLOW::A_NAME.set(I_TO_AN::OUT_1.get());
    app::AUX_RATE::H_AUX_SET::B_SW.set(in::HOLD_CHANGES::B_NAME.get() ? 0 : in::PWR_UP_RST::B_NAME.get());
}

// ---- R80 ----
void auxslow_activity() {
    namespace r = rd::R80;
    AUX_ACTIV::AND.set(::blk::and_gate({NFLD_DLY::DELAY.raw(), r::IFACE_OUT_AUX::AUX_IN_CONTROL::B_NAME.raw()}));
    ::blk::delay_timer(AUX_DLY::blk, AUX_ACTIV::AND.raw(), AUX_DLY::DLY_TIME.get(), r::AUX_CTRL::DSBL_TIME::A_SW.get(),
                       ::blk::DT_R80);
    OPTI_FLT_RST::OR.set(::blk::or_gate({r::RESET::RESET::B_NAME.raw(), r::AUX_CTRL::ENA_OPTI::B_ACTION.raw()}));
    if (r::IFACE_IN_AUX::USE_AUX::B_NAME.is1())
        SP_MULT::MULTIPLY.set(r::AUX_SETPT::SETPT::RAMP.get() * r::AUX_CTRL::INV_MX_AUX::DIVIDE.get());
    SP_MV::OR.set(::blk::or_gate({r::AUX_SETPT::SETPT::MOVING_UP.raw(), r::AUX_SETPT::SETPT::MOVING_DN.raw()}));
}

}  // namespace app::AUX_CTRL
