// Speed simulator and MFT fault test.
//
// R10: the simulated turbine speed follows the HP valve demand of the previous R10 pass through
// two lags and an eight-point curve whose upper speeds are tied to the overspeed settings (their
// R160 values as of the last completed R160 pass); the probe-override display copy; the
// first-out latch over the nine MFT fault flags of the three chassis. R80: the actuator
// simulation flags. R160: the settings the simulator model reads.
#include <array>
#include <cmath>

#include "appgen/sheets/A1_A01.h"
#include "appgen/sheets/B1_A01.h"
#include "appgen/sheets/C1_A01.h"
#include "appgen/sheets/CNFG_AI.h"
#include "appgen/sheets/MPU_OVRD.h"
#include "appgen/sheets/SPEED_SIM.h"
#include "appgen/sheets/S_MPU_OVRD.h"
#include "appgen/sheets/Z_TEST.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app {
namespace {


// The MFT latch's variant of the first-out latch: HORN stays 1 and FIRST_ALM names the first
// input latched until the stored reset clears them.
void mft_latch(std::span<const int32_t> in, int32_t rst) {
    namespace z = Z_TEST::MFT_FLTS;
    const blk::FirstOutLatchBlock& b = z::blk;
    if (rst == 1) {
        z::HORN.set(false);
        z::LATCH1.set(false);
        for (size_t k = 0; k < b.SEL.size(); ++k) {
            *b.SEL[k] = 0;
            *b.ALM_NO[k] = 0;
            z::st::MEM[k].set(false);
        }
        z::FIRST_ALM.set(0);
        z::st::ARRIVALS.set(0);
        z::st::NEWEST.set(0);
    }
    bool any = false;
    for (size_t k = 0; k < b.SEL.size(); ++k) {
        if (in[k] != 1) continue;
        any = true;
        if (z::st::MEM[k].is1()) continue;
        if (z::st::ARRIVALS.get() == 0) z::FIRST_ALM.set(static_cast<int32_t>(k + 1));
        z::HORN.set(true);
        *b.SEL[k] = 1;
        z::LATCH1.set(true);
        z::st::ARRIVALS.set(z::st::ARRIVALS.get() + 1);
        *b.ALM_NO[k] = z::st::ARRIVALS.get();
        z::st::NEWEST.set(z::st::ARRIVALS.get());
        z::st::MEM[k].set(true);
    }
    z::LOGICAL_OR.set(any);
}

}  // namespace

// ---- simulated speed, probe-override display, MFT latch (R10) ----
void SPEED_SIM::ospd_speed_sim() {
    namespace r = rd::R10;
    const float demand = VLV_PERCENT::ZMINUS1.get();
    blk::variable_lag_filter(LAG_2::blk,
                             std::isfinite(demand) ? demand : 0.0f, LAG_2::LAG_TAU.get(), ::blk::DT_R10);
    blk::variable_lag_filter(LAG_2ND::blk,
                             LAG_2::LAG_2.get(), LAG_2ND::LAG_TAU.get(), ::blk::DT_R10);

    const float ost_limit = r::CNFG_SETPT::OST_LIMIT::A_NAME.get();
    MULT_PT25::MULTIPLY.set(ost_limit * 0.25f);
    MULT_PT5::MULTIPLY.set(ost_limit * 0.5f);
    MULT_PT6::MULTIPLY.set(ost_limit * 0.6f);
    MULT_PT75::MULTIPLY.set(ost_limit * 0.75f);

    // Breakpoints in percent of demand, speeds in rpm; above the last breakpoint the speed stays
    // at the overspeed test limit.
    const std::array<float, 8> x{0.0f,
                                 CURVES_2::X_2.get(),
                                 CURVES_2::X_3.get(),
                                 CURVES_2::X_4.get(),
                                 CURVES_2::X_5.get(),
                                 CURVES_2::X_6.get(),
                                 CURVES_2::X_7.get(),
                                 CURVES_2::X_8.get()};
    const std::array<float, 8> y{0.0f,
                                 CURVES_2::Y_2.get(),
                                 MULT_PT25::MULTIPLY.get(),
                                 MULT_PT5::MULTIPLY.get(),
                                 MULT_PT6::MULTIPLY.get(),
                                 MULT_PT75::MULTIPLY.get(),
                                 r::CNFG_SETPT::OSPD_TRIP::A_NAME.get(),
                                 ost_limit};
    blk::curve(CURVES_2::blk, LAG_2ND::LAG_2.get(), x, y, true);

    STEAM_MAP_SW::A_SW.set(r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get() ? r::EXTRACT_SIM::SPEED_SIM::A_NAME.get()
                                                                           : CURVES_2::CURVES_2.get());
    TURB_SPD_A_SW::A_SW.set(r::CALMODE::CALMODE::B_NAME.get() ? 0.0f : STEAM_MAP_SW::A_SW.get());
    ENA_SIMSPD::A_SW.set(r::SPEED_SIM::ENA__SIM::B_NAME.get() ? TURB_SPD_A_SW::A_SW.get() : 0.0f);

    S_MPU_OVRD::S3::B_NAME.set(MPU_OVRD::SPD_OVRD::OR.get());

    const std::array<int32_t, 9> mft{
        A1_A01::FLT_STAT::MFT_A_FLT.raw(), A1_A01::FLT_STAT::MFT_B_FLT.raw(), A1_A01::FLT_STAT::MFT_C_FLT.raw(),
        B1_A01::FLT_STAT::MFT_A_FLT.raw(), B1_A01::FLT_STAT::MFT_B_FLT.raw(), B1_A01::FLT_STAT::MFT_C_FLT.raw(),
        C1_A01::FLT_STAT::MFT_A_FLT.raw(), C1_A01::FLT_STAT::MFT_B_FLT.raw(), C1_A01::FLT_STAT::MFT_C_FLT.raw()};
    mft_latch(mft, Z_TEST::MFT_FLTS::RST.raw());
}

// ---- actuator simulation (R80) ----
void SPEED_SIM::ospd_sim_actuators() {
    DIS_ACT_MA::AND.set(rd::R80::SPEED_SIM::ENA_SIM::B_ACTION.get() && DIS_ACT_MA::IN_2.get());
    SIM_MODE_ACTS::B_NAME.set(DIS_ACT_MA::AND.get());
    OVRD_ACT_FLT::AND.set(DIS_ACT_MA::AND.get() && OVRD_ACT_FLT::IN_1.get());
}

// ---- settings of the simulator model (R160) ----
void SPEED_SIM::ospd_sim_settings() {
    namespace r = rd::R160;
    // The range maximum of analog input channel 3, kW or MW as the load unit says.
    const float ai_max = CNFG_AI::AI_03.MAX.SAMP_TUNE.get();
    const bool in_mw = r::GENERAL_MESS::SEL_MW::B_NAME.get();
    AI_KW_TO_MW::DIVIDE.set(blk::divide(ai_max, 1000.0f));
    AI_LOAD_MW::A_SW.set(in_mw ? ai_max : AI_KW_TO_MW::DIVIDE.get());
    FLOW_MULT_SEL::I_NAME.set(FLOW_MULT_SEL::IN.get());
    PWR_MULT_SEL::I_NAME.set(PWR_MULT_SEL::IN.get());
    I_TO_AN::OUT_1.set(static_cast<float>(PWR_MULT_SEL::I_NAME.get()));
    I_TO_AN::OUT_2.set(static_cast<float>(FLOW_MULT_SEL::I_NAME.get()));
    const float kw_max = r::CNFG_OPERATE::KW_MAX_LOAD::A_NAME.get();
    KW_TO_MW::DIVIDE.set(blk::divide(kw_max, 1000.0f));
    MD_PWR::A_NAME.set(MD_PWR::IN.get());
    MW_SEL::A_SW.set(in_mw ? kw_max : KW_TO_MW::DIVIDE.get());
    LOAD_MW::A_SW.set(r::SIM::GEN_UNIT::B_NAME.get() ? MW_SEL::A_SW.get() : MD_PWR::A_NAME.get());
    // Selector 1 .. 5 gives 0.01 .. 100; any other value keeps the last multiplier.
    constexpr std::array<float, 5> kMult{0.01f, 0.1f, 1.0f, 10.0f, 100.0f};
    blk::mux<float>(MAX_FLOW_MULT::A_MUX_N_1.addr(), FLOW_MULT_SEL::I_NAME.get(), kMult);
    blk::mux<float>(MAX_POWER_MULT::A_MUX_N_1.addr(), PWR_MULT_SEL::I_NAME.get(), kMult);
    NOTSIM::NOT.set(!r::MASTER::NETSIM_MODE::B_NAME.get());
    TT_CLOSE_RATE::A_NAME.set(TT_CLOSE_RATE::IN.get());
    TT_OPEN_RATE::A_NAME.set(TT_OPEN_RATE::IN.get());
    TURBINE_TYPE::OUT_1.set(static_cast<float>(r::IFACE_IN_RATIO::TURBINE_TYPE::I_NAME.get()));
}

}  // namespace app
