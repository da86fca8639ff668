// Frequency test: for at most DLY_TIME seconds the speed PID sees the measured speed (or a
// test speed near rated) plus an operator's bias, both kept within a window around rated
// speed (R160). A speed above the window's upper edge ends the test at once.
#include "appgen/sheets/SPD_CTRL.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::SPD_CTRL {

void droop_freq_test() {
    namespace r = rd::R10;
    const float speed = r::IFACE_IN_SPEED::SPEED::A_NAME.get();
    // 1 while the speed does not exceed the window's upper edge.
    ::blk::real_compare(SPD_CHK::A_COMPARE.addr(), SPD_CHK::A_EQUAL.addr(), r::SPD_CTRL::RATED_UP_WND::ADD.get(), speed, 0.0f);
    ABORT::NOT.set(::blk::not_gate(SPD_CHK::A_COMPARE.raw()) != 0);
    NO_TEST::OR.set(::blk::or_gate({r::SPD_CTRL::ENA_OFF::NOT.raw(), ABORT::NOT.raw(), r::RESET::PWR_UP_RST::ONE_SHOT.raw()}));
    ::blk::one_shot(ENA_FREQ_TEST::blk, r::IFACE_IN_SPEED::FREQ_DELTA_TEST::B_NAME.raw(), ENA_FREQ_TEST::DLY_TIME.get(),
                    NO_TEST::OR.raw(), app::kGroupDt[1]);
    USE_TESTSPD::AND.set(::blk::and_gate({ENA_FREQ_TEST::ONE_SHOT.raw(), r::IFACE_IN_SPEED::FREQ_TEST_SPD::B_NAME.raw(),
                                          SPD_CHK::A_COMPARE.raw()}));
    ACT_TEST_SW::A_SW.set(::blk::select2(USE_TESTSPD::AND.raw(), r::SPD_CTRL::TEST_FREQ::SAMP_TUNE.get(), speed));
    FREQ_DELTA::ADD.set(::blk::add({ACT_TEST_SW::A_SW.get(), r::SPD_CTRL::FREQ_BIAS::SAMP_TUNE.get()}));
    FREQ_TEST::A_SW.set(::blk::select2(ENA_FREQ_TEST::ONE_SHOT.raw(), FREQ_DELTA::ADD.get(), speed));
}

// R160: the rated window, and the bias and test speed reset at each test start and kept in it.
void droop_freq_window() {
    namespace r = rd::R160;
    const float rated = r::CNFG_SETPT::RATED::A_NAME.get();
    RATED_WND::MULTIPLY.set(::blk::multiply({rated, RATED_WND::IN_2.get()}));
    RATED_NEG_WND::NEGATE.set(::blk::negate(RATED_WND::MULTIPLY.get()));
    RATED_DW_WND::ADD.set(::blk::add({rated, RATED_NEG_WND::NEGATE.get()}));
    RATED_UP_WND::ADD.set(::blk::add({rated, RATED_WND::MULTIPLY.get()}));
    const int32_t start = r::SPD_CTRL::ENA_FREQ_TEST::ONE_SHOT.raw();
    {
        const ::blk::TunableRealBlock& b = FREQ_BIAS::blk;
        const ::blk::TunableSample<float> s{0.0f, start, -100.0f, 100.0f};
        ::blk::tunable(b, RATED_NEG_WND::NEGATE.get(), RATED_WND::MULTIPLY.get(), FREQ_BIAS::ENBL_ENTER.raw(), AllRgExecutedwMMM,
                       &s, true);
    }
    {
        const ::blk::TunableRealBlock& b = TEST_FREQ::blk;
        const ::blk::TunableSample<float> s{rated, start, 1.0f, 20000.0f};
        ::blk::tunable(b, RATED_DW_WND::ADD.get(), RATED_UP_WND::ADD.get(), TEST_FREQ::ENBL_ENTER.raw(), AllRgExecutedwMMM, &s, true);
    }
}

}  // namespace app::SPD_CTRL
