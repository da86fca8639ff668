// Simulation: the extraction turbine model that answers the control's valve demands (10 ms),
// the switch into simulation and its alarm, the demonstration's commands (80 ms) and step
// timers, and the training setpoint (160 ms).
#include <array>
#include <cstdint>

#include "app/framework/appdata.h"
#include "appgen/sheets/ALARMS.h"
#include "appgen/sheets/EXTRACT_SIM.h"
#include "appgen/sheets/SPEED_SIM.h"
#include "appgen/sheets/TUTORIAL.h"
#include "appgen/sheets/UNIT_DEMO1.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/custom_blocks.h"

namespace app {
namespace {

constexpr float kSimR10Dt = kGroupDt[1];
constexpr float kSimR80Dt = kGroupDt[4];
constexpr float kSimR160Dt = kGroupDt[5];

// Operator commands of the simulation switch: withdrawn 1 s after they were written.
constexpr float kSimCommandHoldS = 1.0f;
// Range of the speed signals' high select (rpm).
constexpr float kSimSpeedBusLow = 0.0f;
constexpr float kSimSpeedBusHigh = 30000.0f;
// Breakpoint of the curves at full valve or full speed/load demand (%).
constexpr float kSimFullScale = 100.0f;

int32_t sim_bit(bool v) { return v ? 1 : 0; }

// Every value the model computes is stored as 0 when it is not finite.
void sim_set(Real out, float v) { blk::store_finite(out.addr(), v); }

}  // namespace

// ---- the plant model (R10) ----
namespace EXTRACT_SIM {

// Before the first pass the top breakpoints of both curves stand at full scale.
void sim_curves_start() {
    OFFLINE_SPEED::st::WX[2].set(kSimFullScale);
    GEN_LOAD::st::WX[1].set(kSimFullScale);
}

void sim_plant_model() {
    namespace r = rd::R10;

    // Reverse steam map: speed/load demand S and extraction demand P from the HP and LP demands.
    const float hp = r::SPEED_SIM::VLV_PERCENT::ZMINUS1.get();
    const auto& c = REV_MAP_SIM._C_FUNC;
    const float ai[8] = {r::IFACE_OUT_RATIO::K1_SEL::A_NAME.get(), r::IFACE_OUT_RATIO::K2_SEL::A_NAME.get(),
                         r::IFACE_OUT_RATIO::K3_SEL::A_NAME.get(), r::IFACE_OUT_RATIO::K4_SEL::A_NAME.get(),
                         r::IFACE_OUT_RATIO::K5_SEL::A_NAME.get(), r::IFACE_OUT_RATIO::K6_SEL::A_NAME.get(),
                         hp, r::RATIO_CALC::LP_CALC_A_MIN::A_MIN.get()};
    const int32_t ii[1] = {r::IFACE_IN_RATIO::TURBINE_TYPE::I_NAME.get()};
    float* const ao[4] = {c.A_OUT_1.addr(), c.A_OUT_2.addr(), c.A_OUT_3.addr(), c.A_OUT_4.addr()};
    int32_t* const io[1] = {c.I_OUT_1.addr()};
    int32_t* const bo[1] = {c.B_OUT_1.addr()};
    const cfunc_pins pins{ai, ii, nullptr, ao, io, bo};
    _ub98(&EXTRACT_SIM_REV_MAP_SIM_vars, &pins);

    // Speed from the map, scaled to the full-scale speed.
    blk::variable_lag_filter(SPD_LAG::blk, c.A_OUT_1.get(), SPD_LAG::LAG_TAU.get(), kSimR10Dt);
    blk::variable_lag_filter(SPD_LAG_LAG_2::blk, SPD_LAG::LAG_2.get(), SPD_LAG_LAG_2::LAG_TAU.get(), kSimR10Dt);
    const float s = SPD_LAG_LAG_2::LAG_2.get();
    sim_set(SPD_SCALE::MULTIPLY, blk::multiply({s, 0.01f, r::EXTRACT_SIM::MAX_SPD::A_SW.get()}));

    const bool on_line = r::BI_MUX::GEN_BRKR_CONT::B_NAME.get() && r::BI_MUX::UTL_BRKR_CONT::B_NAME.get();
    CTRL_52R_AND::AND.set(on_line);

    // Off-line speed: rated at the zero-stroke valve position, the overspeed-test limit at full
    // valve; the curve block moves a breakpoint apart where they meet.
    const float rated = r::CNFG_SETPT::RATED::A_NAME.get();
    const std::array<float, 3> ox{0.0f, r::EXTRACT_SIM::ZERO_S_VAL::A_NAME.get(), kSimFullScale};
    const std::array<float, 3> oy{0.0f, rated, r::CNFG_SETPT::OST_LIMIT::A_NAME.get()};
    blk::curve(OFFLINE_SPEED::blk, hp, ox, oy, true);
    sim_set(OFFLINE_SPEED::CURVES_2, OFFLINE_SPEED::CURVES_2.get());
    blk::variable_lag_filter(OFFLINE_SPEED_LAG::blk, OFFLINE_SPEED::CURVES_2.get(),
                             OFFLINE_SPEED_LAG::LAG_TAU.get(), kSimR10Dt);
    blk::variable_lag_filter(OFFLINE_SPEED_LAG_2::blk, OFFLINE_SPEED_LAG::LAG_2.get(),
                             OFFLINE_SPEED_LAG_2::LAG_TAU.get(), kSimR10Dt);
    GEN_SPD::A_SW.set(on_line ? rated : OFFLINE_SPEED_LAG_2::LAG_2.get());
    SPD::A_SW.set(r::CNFG_OPERATE::USE_GEN::B_NAME.get() ? GEN_SPD::A_SW.get() : SPD_SCALE::MULTIPLY.get());

    // Below the low-speed threshold the simulated speed reads 0.
    blk::real_compare(LOW_SPD::A_COMPARE.addr(), LOW_SPD::A_EQUAL.addr(), LOW_SPD::IN_1.get(), SPD::A_SW.get(), 0.0f);
    A_SW_A_MAX::A_SW.set(LOW_SPD::A_COMPARE.get() ? 0.0f : SPD::A_SW.get());

    // Exhaust pressure from the LP demand, extraction pressure from P, over their setpoint spans.
    blk::variable_lag_filter(EXH_LAG::blk, c.A_OUT_3.get(), EXH_LAG::LAG_TAU.get(), kSimR10Dt);
    blk::variable_lag_filter(EXH_LAG_LAG_2::blk, EXH_LAG::LAG_2.get(), EXH_LAG_LAG_2::LAG_TAU.get(), kSimR10Dt);
    sim_set(EXH_SCALE::MULTIPLY, blk::multiply({EXH_LAG_LAG_2::LAG_2.get(), 0.01f, r::EXTRACT_SIM::EXH_RANGE::SUBTRACT.get()}));
    sim_set(EXH::ADD, blk::add({EXH_SCALE::MULTIPLY.get(), r::CNFG_EXHAUST::MIN_SP::A_NAME.get()}));

    blk::variable_lag_filter(EXT_LAG::blk, c.A_OUT_2.get(), EXT_LAG::LAG_TAU.get(), kSimR10Dt);
    blk::variable_lag_filter(EXT_LAG_LAG_2::blk, EXT_LAG::LAG_2.get(), EXT_LAG_LAG_2::LAG_TAU.get(), kSimR10Dt);
    sim_set(EXT_SCALE::MULTIPLY, blk::multiply({EXT_LAG_LAG_2::LAG_2.get(), 0.01f, r::EXTRACT_SIM::EXT_RANGE::SUBTRACT.get()}));
    sim_set(EXT::ADD, blk::add({EXT_SCALE::MULTIPLY.get(), r::CNFG_EXTRACT::MIN_SP::A_NAME.get()}));

    // Load: from 0 at the S held when both breakers closed to the maximum load at full S.
    float* const held[1] = {SAMP_HOLD::OUT_1.addr()};
    const float lagged_s[1] = {s};
    blk::sample_hold<float>(held, lagged_s, CTRL_52R_AND::AND.raw(), SAMP_HOLD::st::PREV_TRIG.addr());
    const std::array<float, 2> lx{SAMP_HOLD::OUT_1.get(), kSimFullScale};
    const std::array<float, 2> ly{0.0f, r::IFACE_IN_SPEED::MAX_LOAD::A_NAME.get()};
    blk::curve(GEN_LOAD::blk, s, lx, ly, true);
    sim_set(GEN_LOAD::CURVES_2, GEN_LOAD::CURVES_2.get());
    GEN_LOAD_A_SW::A_SW.set(on_line ? GEN_LOAD::CURVES_2.get() : GEN_LOAD_A_SW::NC.get());

    // Inlet pressure from the HP complement.
    blk::variable_lag_filter(INL_LAG::blk, c.A_OUT_4.get(), INL_LAG::LAG_TAU.get(), kSimR10Dt);
    blk::variable_lag_filter(INL_LAG_LAG_2::blk, INL_LAG::LAG_2.get(), INL_LAG_LAG_2::LAG_TAU.get(), kSimR10Dt);
    sim_set(INL_SCALE::MULTIPLY, blk::multiply({INL_SCALE::IN_4.get(), 0.01f, INL_LAG_LAG_2::LAG_2.get(),
                                           r::EXTRACT_SIM::INL_RANGE::SUBTRACT.get()}));
    sim_set(INL::ADD, blk::add({INL_SCALE::MULTIPLY.get(), r::CNFG_INLET::MIN_SP::A_NAME.get()}));

    KW_LOAD_SIM::A_NAME.set(GEN_LOAD_A_SW::A_SW.get());
}

void sim_plant_outputs() {
    SIM_EXH::A_NAME.set(EXH::ADD.get());
    SIM_EXT::A_NAME.set(EXT::ADD.get());
    SIM_INL::A_NAME.set(INL::ADD.get());
    SPEED_SIM::A_NAME.set(A_SW_A_MAX::A_SW.get());
}

}  // namespace EXTRACT_SIM

// ---- the switch into simulation (R80) ----
namespace SPEED_SIM {

void sim_enable() {
    namespace r = rd::R80;
    for (std::size_t k = 0; k < kCmdOut.size(); ++k)
        blk::hmi_command(kCmdOut[k].addr(), kCmdIn[k].addr(), INTERNAL_SIM::st::TMR[k].addr(), kSimCommandHoldS, kSimR80Dt);

    ENA_SW_SIM::AND.set(r::SHUTDOWNS::ANY_SD::B_NAME.get() && r::MASTER::NETSIM_MODE::B_NAME.get() &&
                        INTERNAL_SIM::OUT_1.get());

    std::array<float, kSpeeds.size()> speeds{};
    for (std::size_t k = 0; k < speeds.size(); ++k) speeds[k] = kSpeeds[k].get();
    blk::high_select_bus(SPD_INPUTS::blk, speeds, kSimSpeedBusHigh, kSimSpeedBusLow);
    // Any real speed signal at or above 10 rpm ends simulation.
    blk::real_compare(SPD_GT_10::A_COMPARE.addr(), SPD_GT_10::A_EQUAL.addr(), SPD_INPUTS::HSS_BUS.get(),
                      SPD_GT_10::IN_2.get(), 0.0f);

    const std::array<int32_t, 4> rst{INTERNAL_SIM::OUT_2.raw(), ENA_SIM::RST_2.raw(),
                                     r::SPEED_SIM::NOTSIM::NOT.raw(), SPD_GT_10::A_COMPARE.raw()};
    blk::action(ENA_SIM::blk, blk::Q_S, ENA_SW_SIM::AND.raw(), rst, 0.0f, kSimR80Dt);
    ENA__SIM::B_NAME.set(ENA_SIM::B_ACTION.get());
}

}  // namespace SPEED_SIM

namespace ALARMS {

void sim_alarm() { blk::alarm_event_wired(ALM_001::blk); }

}  // namespace ALARMS

// ---- the demonstration (R80 commands, R160 step timers) ----
namespace UNIT_DEMO1 {

void sim_demo_commands() {
    namespace r = rd::R80;
    const bool sim = r::SPEED_SIM::ENA__SIM::B_NAME.get();
    NOT_IN_SIM::NOT.set(!r::SPEED_SIM::ENA_SIM::B_ACTION.get());
    const std::array<int32_t, 3> rst{r::SPEED_SIM::INTERNAL_SIM::OUT_4.raw(), ENA_DEMO::RST_2.raw(),
                                     NOT_IN_SIM::NOT.raw()};
    const bool ask = r::SPEED_SIM::INTERNAL_SIM::OUT_3.get() || ENA_DEMO::IN_2.get();
    blk::action(ENA_DEMO::blk, blk::Q_S, sim_bit(ask), rst, 0.0f, kSimR80Dt);
    DEMO_MODE::B_NAME.set(ENA_DEMO::B_ACTION.get());
    const bool demo = DEMO_MODE::B_NAME.get();

    READY::AND.set(demo && r::SPDC::A00_STEP::SFC_STEP.get() && r::UNIT_DEMO1::DELAY::DELAY.get() && sim);
    blk::one_shot(DEMO_START::blk, READY::AND.raw(), 1.0f, 0, kSimR80Dt);

    ENA_TRIP::AND.set(r::SPDC::SPEED_REF::P_LIM_9.get() && demo && sim);
    blk::delay_timer(AT_MAXGOV::blk, ENA_TRIP::AND.raw(), AT_MAXGOV::DLY_TIME.get(), 0.0f, kSimR80Dt);
    blk::one_shot(DEMO_TRIP::blk, AT_MAXGOV::DELAY.raw(), 1.0f, 0, kSimR80Dt);

    blk::one_shot(DEMO_RESET::blk, r::UNIT_DEMO1::DELAY4::DELAY.raw(), 1.0f, 0, kSimR80Dt);
    DEMO_RAZ::AND.set(sim && demo && r::UNIT_DEMO1::DELAY3::DELAY.get());

    B_CMDS::LIST_1.set(DEMO_START::ONE_SHOT.get());
    B_CMDS::LIST_2.set(DEMO_TRIP::ONE_SHOT.get());
    B_CMDS::LIST_3.set(DEMO_RESET::ONE_SHOT.get());
    B_CMDS::LIST_4.set(DEMO_RAZ::AND.get());
}

void sim_demo_timers() {
    namespace r = rd::R160;
    blk::delay_timer(DELAY::blk, r::UNIT_DEMO1::DEMO_STEP1::SFC_STEP.raw(), DELAY::DLY_TIME.get(), 0.0f, kSimR160Dt);
    blk::delay_timer(DELAY3::blk, r::UNIT_DEMO1::DEMO_STEP3::SFC_STEP.raw(), DELAY3::DLY_TIME.get(), 0.0f, kSimR160Dt);
    blk::delay_timer(DELAY4::blk, r::UNIT_DEMO1::DEMO_STEP4::SFC_STEP.raw(), DELAY4::DLY_TIME.get(), 0.0f, kSimR160Dt);
    blk::delay_timer(DELAY5::blk, r::UNIT_DEMO1::DEMO_STEP5::SFC_STEP.raw(), DELAY5::DLY_TIME.get(), 0.0f, kSimR160Dt);
    ESTOP::B_NAME.set(ESTOP::IN.get());
    ESTOP_CMD::OR.set(ESTOP::B_NAME.get() || r::SD_MASTR::CORE728KV_SD::LIST_2.get());
}

}  // namespace UNIT_DEMO1

// ---- the training setpoint (R160) ----
namespace TUTORIAL {

void sim_tutorial() {
    // Entry valid within 0 .. 100, both ends included.
    blk::real_compare(SP_MAX::A_COMPARE.addr(), SP_MAX::A_EQUAL.addr(), ENTR_TUT_SETPT::SAMP_TUNE.get(),
                      SP_MAX::IN_2.get(), 0.0f);
    MAX_NOT_EQUAL::NOT.set(!SP_MAX::A_EQUAL.get());
    SP_ABV_MAX::AND.set(MAX_NOT_EQUAL::NOT.get() && SP_MAX::A_COMPARE.get());
    SP_BLW_MIN::AND.set(SP_MIN::A_COMPARE.get() && MIN_NOT_EQUAL::NOT.get());
    INVALID_SP::OR.set(SP_ABV_MAX::AND.get() || SP_BLW_MIN::AND.get());
    NOT_LIMITED::NOT.set(!INVALID_SP::OR.get());
    INVALID_SETPOINT::B_NAME.set(INVALID_SP::OR.get());
    blk::delay_timer(LIMITED::blk, INVALID_SP::OR.raw(), LIMITED::DLY_TIME.get(), 0.0f, kSimR160Dt);

    // Go-to: a valid entry is taken as the target while the go-to pulse lasts.
    const bool go_to = SP_TUT_COMMANDS::OUT_1.get();
    const bool raise = SP_TUT_COMMANDS::OUT_2.get();
    const bool lower = SP_TUT_COMMANDS::OUT_3.get();
    GOTO_CMD::AND.set(go_to && NOT_LIMITED::NOT.get());
    blk::one_shot(GOTO_VAL_SAMP::blk, GOTO_CMD::AND.raw(), GOTO_VAL_SAMP::DLY_TIME.get(), 0, kSimR160Dt);
    if (GOTO_VAL_SAMP::ONE_SHOT.get()) ENTR_SETPT_HOLD::A_SW.set(ENTR_TUT_SETPT::SAMP_TUNE.get());

    // Raise and lower end when their command is released.
    NO_MOM_LWR::NOT.set(!lower);
    blk::one_shot(NO_MOM_LWR_RST::blk, NO_MOM_LWR::NOT.raw(), NO_MOM_LWR_RST::DLY_TIME.get(), 0, kSimR160Dt);
    NO_MOM_RSE::NOT.set(!raise);
    blk::one_shot(NO_MOM_RST::blk, NO_MOM_RSE::NOT.raw(), NO_MOM_RST::DLY_TIME.get(), 0, kSimR160Dt);

    const std::array<int32_t, 3> goto_rst{P_LIM_3::ZMINUS1_B.raw(), sim_bit(raise), sim_bit(lower)};
    blk::action(GOTO_TUT_SP::blk, GOTO_TUT_SP::ACT_Q.get(), GOTO_VAL_SAMP::ONE_SHOT.raw(), goto_rst, 0.0f, kSimR160Dt);
    const std::array<int32_t, 4> lwr_rst{NO_MOM_LWR_RST::ONE_SHOT.raw(), P_LIM_1::ZMINUS1_B.raw(),
                                         GOTO_CMD_Z::ZMINUS1_B.raw(), sim_bit(raise)};
    blk::action(LWR::blk, LWR::ACT_Q.get(), sim_bit(lower), lwr_rst, 0.0f, kSimR160Dt);
    const std::array<int32_t, 4> rse_rst{NO_MOM_RST::ONE_SHOT.raw(), P_LIM_2::ZMINUS1_B.raw(),
                                         GOTO_CMD_Z::ZMINUS1_B.raw(), sim_bit(lower)};
    blk::action(RSE::blk, RSE::ACT_Q.get(), sim_bit(raise), rse_rst, 0.0f, kSimR160Dt);

    // The ramp: lower to 0, raise to 100, or go to the held value; the first selected wins.
    const std::array<int32_t, 3> sel{LWR::B_ACTION.raw(), RSE::B_ACTION.raw(), GOTO_TUT_SP::B_ACTION.raw()};
    const std::array<float, 3> sp{SP_TUTORIAL_RAMP::P_SP_1.get(), SP_TUTORIAL_RAMP::P_SP_2.get(),
                                  ENTR_SETPT_HOLD::A_SW.get()};
    const std::array<int32_t, 1> rsel{SP_TUTORIAL_RAMP::R_SEL_1.raw()};
    const std::array<float, 1> rsp{SP_TUTORIAL_RAMP::R_SP_1.get()};
    blk::ramp(SP_TUTORIAL_RAMP::blk, sel, sp, rsel, rsp, SP_TUTORIAL_RAMP::DFLT_RATE.get(), kSimR160Dt);

    I_DROPDOWN::I_NAME.set(I_DROPDOWN::IN.get());
    I_TUNABLE::I_NAME.set(I_TUNABLE::IN.get());
    blk::text_name(S_TUNABLE::S_NAME.addr()->c, S_TUNABLE::IN.get());
}

}  // namespace TUTORIAL
}  // namespace app
