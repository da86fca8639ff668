// Speed dynamics, slow side (R160): the online compare level bounded by the governor range,
// the proportional-gain factor from the steam map, and the offline and online gain tunables
// that an acceptance of the optimiser's result rewrites.
#include "appgen/sheets/SPD_DYN.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::SPD_DYN {

namespace {

// A gain tunable sampled on the rising edge of `trigger`; its sample, block and table ranges
// are the same.
void gain_tunable(const ::blk::TunableRealBlock& b, BoolIn enbl_enter, float value, BoolIn trigger, float lo,
                  float hi) {
    const ::blk::TunableSample<float> s{value, trigger.raw(), lo, hi};
    ::blk::tunable(b, lo, hi, enbl_enter.raw(), AllRgExecutedwMMM, &s);
}


}  // namespace

void spdpid_dyn_slow() {
    namespace r = rd::R160;
    // The compare level: sampled from the minimum governor speed at the power-up pulse, kept
    // within the configured governor range (the minimum wins when the two cross), and never
    // enterable.
    {
        const ::blk::TunableRealBlock& b = CMPR_ONL_LVL::blk;
        const float min_gov = r::CNFG_SETPT::MIN_GOV::A_NAME.get();
        const ::blk::TunableSample<float> s{min_gov, r::SPDC::H_SPD_SET::B_SW.raw(), -1.0e38f, 1.0e38f};
        ::blk::tunable(b, min_gov, r::CNFG_SETPT::MAX_GOV::A_NAME.get(), 0, AllRgExecutedwMMM, &s, true);
    }

    const float k5 = r::IFACE_OUT_RATIO::K5_SEL::A_NAME.get();
    TERM1::MULTIPLY.set(::blk::multiply({r::IFACE_OUT_RATIO::K1_SEL::A_NAME.get(), k5}));
    TERM2::MULTIPLY.set(::blk::multiply({r::IFACE_OUT_RATIO::K2_SEL::A_NAME.get(), r::IFACE_OUT_RATIO::K4_SEL::A_NAME.get()}));
    DEN_TERM::SUBTRACT.set(::blk::subtract(TERM1::MULTIPLY.get(), TERM2::MULTIPLY.get()));
    P_GAIN_ADJ::DIVIDE.set(::blk::divide(k5, DEN_TERM::SUBTRACT.get()));
    FORCE_GFACTOR::A_SW.set(::blk::select2(FORCE_GFACTOR::CTRL.raw(), FORCE_GFACTOR::NO.get(), P_GAIN_ADJ::DIVIDE.get()));
    MODE0_ERROR_NOT::NOT.set(::blk::not_gate(r::CNFG_CHECK_MAP::MODE0_ERROR::OR.raw()) != 0);
    OFF_RATIO_AND::AND.set(::blk::and_gate({r::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw(), r::IFACE_OUT_EXT_DMD::NOT_F_DECUP::NOT.raw(),
                                            r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw(), MODE0_ERROR_NOT::NOT.raw()}));
    P_GAIN_ADJ_A_SW::A_SW.set(::blk::select2(OFF_RATIO_AND::AND.raw(), FORCE_GFACTOR::A_SW.get(), 1.0f));

    const float calc_p = r::SPD_CTRL::P_CALC::DIVIDE.get();
    const float calc_i = r::SPD_CTRL::SPD_PID::CALC_I.get();
    const float calc_sdr = r::SPD_CTRL::SPD_PID::CALC_SDR.get();
    gain_tunable(P_OFFLINE::blk, P_OFFLINE::ENBL_ENTER, calc_p, r::SPD_GAINS::ACPT_OFFLINE::AND, 0.0f, 100.0f);
    gain_tunable(P_ONLINE::blk, P_ONLINE::ENBL_ENTER, calc_p, r::SPD_GAINS::INIT_1::OR, 0.0f, 100.0f);
    gain_tunable(I_OFFLINE::blk, I_OFFLINE::ENBL_ENTER, calc_i, r::SPD_GAINS::ACPT_OFFLINE::AND, 0.0099f, 50.0f);
    gain_tunable(I_ONLINE::blk, I_ONLINE::ENBL_ENTER, calc_i, r::SPD_GAINS::INIT_1::OR, 0.0099f, 50.0f);
    gain_tunable(D_OFFLINE::blk, D_OFFLINE::ENBL_ENTER, calc_sdr, r::SPD_GAINS::ACPT_OFFLINE::AND, 0.0099f, 100.0f);
    gain_tunable(D_ONLINE::blk, D_ONLINE::ENBL_ENTER, calc_sdr, r::SPD_GAINS::INIT_1::OR, 0.0099f, 100.0f);
}

}  // namespace app::SPD_DYN
