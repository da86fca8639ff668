// Steam-map pieces of the 160 ms group: the texts that report the map checks of the three
// turbine types, the map value S0 in use, the LP limiter's off-map opening, raise pulse and
// tracking rate, the LP manual demand ramp pieces and the manual-enable pieces.
#include <cstdint>

#include "app/framework/appdata.h"
#include "appgen/sheets/LP_LIMTER.h"
#include "appgen/sheets/LP_MAN_RAMP.h"
#include "appgen/sheets/MAN_ENBL.h"
#include "appgen/sheets/MAP_CONV.h"
#include "appgen/sheets/ST_RATLIM.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace {

constexpr float kBig = 1.0e38f;
constexpr const char* kMapOk = "Map OK";

// Map checks of the extraction and extraction-admission maps (the latter has a sixth).
constexpr const char* kErrExtract[] = {
    "MAP: Error Load point C > Load Point A", "MAP: Error Load point C > Load point B",
    "MAP: Flow Point C > Flow Point A",       "MAP: Flow Point C > Flow Point A",
    "MAP: slope (AC) > slope (BC)",           "MAP: Errror Admission flow >YA",
};
constexpr const char* kErrAdmission[] = {
    "MAP: Error Load point C < Load Point A", "MAP: Error Load point C< Load point B",
    "MAP: Flow Point C < Flow Point A",       "MAP: Flow Point C < Flow Point A",
    "MAP: slope (AC) < slope (BC)",
};

}  // namespace

namespace app::MAP_CONV {

void valvedevices_map_texts() {
    namespace R = rd::R160::MAP_CONV;
    const int32_t extr[5] = {R::K_EXTRACT::B_OUT_2.raw(), R::K_EXTRACT::B_OUT_3.raw(), R::K_EXTRACT::B_OUT_4.raw(),
                             R::K_EXTRACT::B_OUT_5.raw(), R::K_EXTRACT::B_OUT_6.raw()};
    blk::bool_to_text(ERR_EXTR::B_TO_STR.addr()->c, ERR_EXTR::MSG_SEL.addr(), extr,
                      std::span(kErrExtract, 5), kMapOk);
    const int32_t ea[6] = {R::K_EXT_ADM::B_OUT_2.raw(), R::K_EXT_ADM::B_OUT_3.raw(), R::K_EXT_ADM::B_OUT_4.raw(),
                           R::K_EXT_ADM::B_OUT_5.raw(), R::K_EXT_ADM::B_OUT_6.raw(), R::K_EXT_ADM::B_OUT_7.raw()};
    blk::bool_to_text(ERR_EA::B_TO_STR.addr()->c, ERR_EA::MSG_SEL.addr(), ea, kErrExtract, kMapOk);
}

// S0 of the configured turbine type in map units; the value in use is taken at the map's
// sample request while ratio control is off, and never exceeds the computed S0's magnitude.
void valvedevices_map_s0() {
    namespace R = rd::R160::MAP_CONV;
    blk::mux(S0_MUX::A_MUX_N_1.addr(), rd::R160::IFACE_IN_RATIO::TURBINE_TYPE::I_NAME.get(),
             {R::K_EXTRACT::A_OUT_7.get(), R::K_ADM::A_OUT_7.get(), R::K_EXT_ADM::A_OUT_7.get()});
    const float s_max = rd::R160::IFACE_IN_RATIO::S_MAX::A_NAME.get();
    S0_CALC::MULTIPLY.set(blk::multiply({s_max, S0_CALC::IN_2.get(), S0_MUX::A_MUX_N_1.get()}));
    ABSOLUTE::ABSOLUTE.set(blk::absolute(S0_CALC::MULTIPLY.get()));
    P0::A_NAME.set(R::K_EXT_ADM::A_OUT_10.get());
    S0_CALC_A_SW::A_SW.set(rd::R160::IFACE_IN_RATIO::USE_DIRECT_MAP::B_NAME.get() ? S0_CALC_A_SW::NO.get()
                                                                                   : S0_CALC::MULTIPLY.get());
    if (rd::R160::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.is1()) {
        const blk::TunableRealBlock& b = S0::blk;
        const blk::TunableSample<float> sample{S0_CALC_A_SW::A_SW.get(), rd::R160::K_VALS::H_RAT_LIM_S::B_SW.raw(),
                                               -kBig, kBig};
        blk::tunable(b, -kBig, ABSOLUTE::ABSOLUTE.get(), 0, AllRgExecutedwMMM, &sample);
    }
    S0_DIVIDE::DIVIDE.set(blk::divide(S0::SAMP_TUNE.get(), s_max));
    S0_DNORM::MULTIPLY.set(blk::multiply({S0_DIVIDE::DIVIDE.get(), S0_DNORM::IN_2.get()}));
}

}  // namespace app::MAP_CONV

namespace app::ST_RATLIM {

void valvedevices_map_text_adm() {
    namespace R = rd::R160::MAP_CONV::K_ADM;
    const int32_t adm[5] = {R::B_OUT_2.raw(), R::B_OUT_3.raw(), R::B_OUT_4.raw(), R::B_OUT_5.raw(), R::B_OUT_6.raw()};
    blk::bool_to_text(ERR_ADM::B_TO_STR.addr()->c, ERR_ADM::MSG_SEL.addr(), adm, kErrAdmission, kMapOk);
}

}  // namespace app::ST_RATLIM

namespace app::LP_LIMTER {

void valvedevices_lp_limiter() {
    namespace R = rd::R160;
    OFF_MAP_OPEN_LP::AND.set(R::LPLM::A02_STEP::SFC_STEP.get() && R::LPLM::A01_C6::B_ACTION.get() &&
                             R::IFACE_OUT_RATIO::EXTRACTION_ONLY::B_NAME.get() &&
                             R::IFACE_OUT_VLV::LP_LIM_NOT_MAX::NOT.get());
    const blk::ActionBlock& p = RSE_PLS::blk;
    blk::action(p, blk::Q_P, R::LP_LIMTER::OPN_LMTR::OR.raw(), {}, 0.0f, ::blk::DT_R160);
    const blk::SelectBusBlock& hs = TRACK_RATE::blk;
    const float in[2] = {R::LP_LIMTER::ENTRD_RATE::SAMP_TUNE.get(), R::LP_LIMTER::FASTER_R::ADD.get()};
    blk::high_select_bus(hs, in, 200.0f, 5.0f);
}

}  // namespace app::LP_LIMTER

namespace app::LP_MAN_RAMP {

void valvedevices_lp_manual() {
    namespace R = rd::R160;
    // Each enabling of manual control restarts the entered demand at the present demand.
    const blk::TunableRealBlock& b = ENTR_SETPT::blk;
    const blk::TunableSample<float> sample{R::LP_MAN_RAMP::MAN_DMD_Z::ZMINUS1.get(),
                                           R::MAN_ENBL::ENABLED::LATCH_R.raw(), 0.0f, 100.0f};
    blk::tunable(b, 0.0f, 100.0f, ENTR_SETPT::ENBL_ENTER.raw(), AllRgExecutedwMMM, &sample);
    if (R::LP_MAN_RAMP::GOTO_OS::ONE_SHOT.is1()) ENTR_SETPT_A_SW::A_SW.set(ENTR_SETPT::SAMP_TUNE.get());
    SOFT_DIS_RATE::MULTIPLY.set(blk::multiply({R::IFACE_IN_LP_MAN::MAN_RATE::A_NAME.get(), SOFT_DIS_RATE::IN_2.get()}));
    STEP_VLV::B_SW.set(STEP_VLV::CTRL.get() && R::LP_MAN_RAMP::GOTO_CMD::B_ACTION.get());
    TRACK_OR::OR.set(R::LP_MAN_RAMP::TRACK::B_NAME.get() || STEP_VLV::B_SW.get());
}

}  // namespace app::LP_MAN_RAMP

namespace app::MAN_ENBL {

void valvedevices_manual_enable() {
    namespace R = rd::R160;
    NOT_USED::NOT.set(!R::IFACE_IN_HP_MAN::USE_MAN_DMD::B_NAME.get());
    blk::delay_timer(JX_STATUS::blk, R::MAN_ENBL::ENABLED::LATCH_R.raw(), 0.0f, JX_STATUS::NEG_DTIME.get(), ::blk::DT_R160);
    blk::one_shot(SH_OFF::blk, R::MAN_ENBL::DLY_NOMOV::DELAY.raw(), 1.0f, SH_OFF::RST.raw(), ::blk::DT_R160);
}

}  // namespace app::MAN_ENBL
