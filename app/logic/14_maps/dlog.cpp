// The trend data logger's triggers: print follow-up and file counter (R10 chunk 27), start,
// stop and print events (R40 chunk 58), operator commands (R80 chunk 24), and trip and start,
// commissioning mode, settings, displays and load levels (R160 chunk 100).
#include "appgen/sheets/COND_MON.h"
#include "appgen/sheets/DATALOG_SLOW.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace {

constexpr float kDlDt10 = 0.01f;
constexpr float kDlDt40 = 0.04f;
constexpr float kDlDt80 = 0.08f;
constexpr float kDlDt160 = 0.16f;
constexpr float kDlPrintedPulse = 4.0f;   // a print began
constexpr float kDlRestartDelay = 3.5f;   // collecting restarts this long after a print began
constexpr float kDlStopPulse = 2.0f;
constexpr float kDlWritePulse = 5.0f;     // a stop asks for a file ...
constexpr float kDlWriteDelay = 3.0f;     // ... this long after it
constexpr float kDlWriteDropOut = 1.0f;
constexpr float kDlCommandHold = 1.0f;    // operator commands pass this long
constexpr float kDlOnePulse = 1.0f;

}  // namespace

namespace app::DATALOG_SLOW {

// Signals the logger samples; restart 3.5 s after a print began; the file counter counts the
// prints and returns to 1 the pass after it reaches its wrap value.
void dlog_print_follow_up() {
    namespace r = rd::R10;
    SPEED::A_NAME.set(r::MPU::TURB_SPD::A_NAME.get());
    TURB_TRIP::B_NAME.set(r::SHUTDOWNS::ANY_SD::B_NAME.get());
    const int32_t printing = TREND_DLOG::PRINTING.raw();
    blk::one_shot(PRINTED::blk, printing, kDlPrintedPulse, PRINTED::RST.raw(), kDlDt10);
    blk::delay_timer(AUTO::blk, PRINTED::ONE_SHOT.raw(), kDlRestartDelay, 0.0f, kDlDt10);
    blk::one_shot(PRT_OS::blk, printing, PRT_OS::DLY_TIME.get(), 0, kDlDt10);
    PRT_DISPLY_FB::B_NAME.set(PRT_OS::ONE_SHOT.get());
    blk::counter(COUNTER::blk, printing, COUNTER::CMP_OUT.raw(), 1.0f, COUNTER::IN_1.get());
}

// Stop on a trip (after STP_DLY), on breaker closure when enabled, by command or when
// commissioning mode changes; a stop asks for a file 3 s later; start on the unit's start, by
// command or after a print.
void dlog_events() {
    namespace r = rd::R40;
    BRKR_SEL::B_SW.set(BRKR_SEL::CTRL.get() ? r::BI_MUX::UTL_BRKR_CONT::B_NAME.get()
                                            : r::BI_MUX::GEN_BRKR_CONT::B_NAME.get());
    blk::delay_timer(BRK_D::blk, BRKR_SEL::B_SW.raw(), BRK_D::DLY_TIME.get(), 0.0f, kDlDt40);
    BRKR_STOP::AND.set(BRK_D::DELAY.get() && BRKR_STOP::IN_2.get());
    SD_OR_OPTI::OR.set(SD_OR_OPTI::IN_1.get() || BRKR_STOP::AND.get() || r::DATALOG_SLOW::STP_DLY::DELAY.get());
    blk::one_shot(SD_OS::blk, SD_OR_OPTI::OR.raw(), kDlStopPulse, SD_OS::RST.raw(), kDlDt40);
    AUTO_STOP::AND.set(SD_OS::ONE_SHOT.get() && r::DATALOG_SLOW::CONTIN_NOT::NOT.get() && AUTO_STOP::IN_3.get());
    EVENT_STP::OR.set(AUTO_STOP::AND.get() || r::DATALOG_SLOW::DLOG_CMDS::OUT_2.get() || EVENT_STP::IN_3.get() ||
                      r::DATALOG_SLOW::RST_DLOG_ONE_SHOT::ONE_SHOT.get());
    EVENT_STRT::OR.set(r::DATALOG_SLOW::DLOG_CMDS::OUT_1.get() || r::DATALOG_SLOW::STRT_ONE::ONE_SHOT.get() ||
                       EVENT_STRT::IN_3.get() || r::DATALOG_SLOW::AUTO::DELAY.get());
    USE_FILE::AND.set(EVENT_STP::OR.get() && USE_FILE::IN_2.get());
    blk::one_shot(WRITE_OS::blk, USE_FILE::AND.raw(), kDlWritePulse, 0, kDlDt40);
    blk::delay_timer(WRITE_DLY::blk, WRITE_OS::ONE_SHOT.raw(), kDlWriteDelay, kDlWriteDropOut, kDlDt40);
    PRINT::OR.set(r::DATALOG_SLOW::DLOG_CMDS::OUT_3.get() || WRITE_DLY::DELAY.get() || PRINT::IN_3.get());
}

void dlog_commands() {
    for (size_t k = 0; k < kCmdOut.size(); ++k)
        blk::hmi_command(kCmdOut[k].addr(), kCmdIn[k].addr(), DLOG_CMDS::st::TMR[k].addr(), kDlCommandHold, kDlDt80);
}

void dlog_settings() {
    namespace r = rd::R160;
    blk::delay_timer(STP_DLY::blk, r::DATALOG_SLOW::TURB_TRIP::B_NAME.raw(), STP_DLY::DLY_TIME.get(), 0.0f, kDlDt160);
    TURB_START::B_NAME.set(r::START::RUN_CMD::LATCH_R.get() && r::SPDC::MIN_SPEED_REACHED::LATCH_R.get());
    blk::one_shot(STRT_ONE::blk, TURB_START::B_NAME.raw(), kDlOnePulse, STRT_ONE::RST.raw(), kDlDt160);

    // Commissioning mode: entered and left by command, left by itself after RST_COMMISH.IN_2
    // hours; every change stops collecting (the logger reconfigures) and restarts the timer.
    DISBLE_COMMISH::OR.set(r::DATALOG_SLOW::DLOG_CMDS::OUT_6.get() || RST_COMMISH::A_COMPARE.get());
    blk::set_latch(COMMISH_MODE::LATCH.addr(), r::DATALOG_SLOW::DLOG_CMDS::OUT_5.raw(), DISBLE_COMMISH::OR.raw());
    COMMISH_MODE_NOT::NOT.set(!COMMISH_MODE::LATCH.get());
    RST_COMMISH_Z_OR::OR.set(RST_DLOG_ONE_SHOT_Z::ZMINUS1_B.get() || RST_COMMISH_Z::ZMINUS1_B.get());
    blk::elapsed_time(DIS_COMMISH_TMR::blk, DIS_COMMISH_TMR::ENBL.raw(), RST_COMMISH_Z_OR::OR.raw(), kDlDt160,
                      kDlDt160 / 3600.0f);
    blk::real_compare(RST_COMMISH::A_COMPARE.addr(), RST_COMMISH::A_EQUAL.addr(), DIS_COMMISH_TMR::OUT_1.get(),
                      RST_COMMISH::IN_2.get(), 0.0f);
    blk::toggle_self_clearing(RST_DLOG::T_FLIPFLOP.addr(), RST_DLOG::st::MEM[0].addr(), RST_DLOG::st::MEM[1].addr(),
                              COMMISH_MODE::LATCH.raw(), COMMISH_MODE_NOT::NOT.raw());
    blk::one_shot(RST_DLOG_ONE_SHOT::blk, RST_DLOG::T_FLIPFLOP.raw(), kDlOnePulse, 0, kDlDt160);
    FULL_TIME::B_NAME.set(FULL_TIME::IN.get());
    const bool commish = COMMISH_MODE::LATCH.get();
    CONTIN::B_SW.set(commish ? CONTIN::NO.get() : FULL_TIME::B_NAME.get());
    CONTIN_NOT::NOT.set(!CONTIN::B_SW.get());
    MININTVL::I_SW.set(commish ? MININTVL::NO.get() : MININTVL::NC.get());

    // Logger status for the operator.
    DATASEC::OUT_1.set(blk::int_to_real_block(TREND_DLOG::MAX_SEC.get()));
    DATATIME::A_NAME.set(DATASEC::OUT_1.get());
    D_BUFFFULL::B_NAME.set(TREND_DLOG::BUF_FULL.get());
    BUFF_OVRTE::AND.set(TREND_DLOG::COLLECTING.get() && TREND_DLOG::BUF_FULL.get());
    D_BUFFOVRT::B_NAME.set(BUFF_OVRTE::AND.get());
    D_COLLECT::B_NAME.set(TREND_DLOG::COLLECTING.get());
    D_TRANSFER::B_NAME.set(TREND_DLOG::PRINTING.get());
    blk::delay_timer(REMAINDLY::blk, TREND_DLOG::COLLECTING.raw(), DATASEC::OUT_1.get(), 0.0f, kDlDt160);
    REMAINA::OUT_1.set(blk::int_to_real_block(REMAINDLY::R_TIME.get()));
    REMAINTIME::A_NAME.set(REMAINA::OUT_1.get());
    STOP_PRT::OR.set(STOP_PRT::IN_1.get() || r::DATALOG_SLOW::DLOG_CMDS::OUT_4.get());
    NEXT_INDEX::I_ADD.set(static_cast<int32_t>(static_cast<uint32_t>(r::DATALOG_SLOW::CNTATOI::OUT_1.get()) + 1u));
    NEXT_INDEX_DISP::I_NAME.set(NEXT_INDEX::I_ADD.get());

    // Load levels: generator load (kW or load percent) or the valve demand.
    const bool use_gen = r::CNFG_OPERATE::USE_GEN::B_NAME.get();
    KW_LOAD_USED::AND.set(r::AI_MUX::GEN_LOAD1_USED::B_NAME.get() && use_gen &&
                          r::CNFG_OPERATE::USE_KW_DROOP::B_NAME.get());
    GEN_LOAD::A_SW.set(KW_LOAD_USED::AND.get() ? r::IFACE_OUT_SPEED::UNIT_KW_PCT::A_NAME.get()
                                               : r::IFACE_OUT_SPEED::LSS_LOAD_PCT::A_NAME.get());
    DRIVE_TYPE::A_SW.set(use_gen ? GEN_LOAD::A_SW.get() : r::IFACE_OUT_VLV::LSS_OUT::A_NAME.get());
    const float load = DRIVE_TYPE::A_SW.get();
    blk::real_compare(LOAD_50::A_COMPARE.addr(), LOAD_50::A_EQUAL.addr(), load, LOAD_50::IN_2.get(),
                      LOAD_50::HYSTER.get());
    blk::real_compare(LOAD_75::A_COMPARE.addr(), LOAD_75::A_EQUAL.addr(), load, LOAD_75::IN_2.get(),
                      LOAD_75::HYSTER.get());
    LD_50_GTE::OR.set(LOAD_50::A_COMPARE.get() || LOAD_50::A_EQUAL.get());
    LD_75_GTE::OR.set(LOAD_75::A_COMPARE.get() || LOAD_75::A_EQUAL.get());
    LOAD_LEVEL1::B_NAME.set(LD_50_GTE::OR.get());
    LOAD_LEVEL2::B_NAME.set(LD_75_GTE::OR.get());
    app::COND_MON::LOAD_LVL1::B_NAME.set(LOAD_LEVEL1::B_NAME.get());
    app::COND_MON::LOAD_LVL2::B_NAME.set(LOAD_LEVEL2::B_NAME.get());
    LEVEL1_SP::A_NAME.set(r::IFACE_IN_SPEED::IDLE_1::A_NAME.get());
    MIN_GOV::A_NAME.set(r::CNFG_SETPT::MIN_GOV::A_NAME.get());
}

}  // namespace app::DATALOG_SLOW
