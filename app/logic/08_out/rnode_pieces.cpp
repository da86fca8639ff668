// Distributed I/O node channels, pieces of the R80 pass that run beside the output logic: the
// percent lag of the remote analog inputs, the display, readback-fault enable and shutdown of
// the remote analog outputs, the RTD channels' multiplier and texts, and the alarm texts.
// Values marked up are the R160 results of the last completed R160 pass.
#include "appgen/sheets/JV1_AIO.h"
#include "appgen/sheets/JV2_AIO.h"
#include "appgen/sheets/JV3_RTD.h"
#include "app/logic/16_aicfg/rtd_config.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/filters.h"

#include <array>

namespace {

using app::ub::AnalogAlarmUserBlock;
using app::ub::AnalogInputUserBlock;
using app::ub::AnalogOutputUserBlock;


// Percent of range, lagged with the channel's filter time constant (up, bounded below by
// 2 x 0.08 / 3.14 s inside the filter), and its rate in percent per second. A non-finite input
// counts as 0 and a non-finite result is stored as 0.
void pct_lag(const AnalogInputUserBlock& u) {
    blk::variable_lag_filter(u.AI_PCT_LAG.blk,
                             u.SCALED.A_OUT_3.get(), u.rd___ub__CH_FILTR__A_NAME.get(), ::blk::DT_R80);
    u.DERIV.A_NAME.set(u.AI_PCT_LAG.DERIV.get());
    u.PCT.A_NAME.set(u.AI_PCT_LAG.LAG_2.get());
}

// Copies of the remote output function list's entries 56 to 60 (no reader in the program).
void function_copies(const AnalogOutputUserBlock& u, const std::array<app::RealIn, 5>& src) {
    for (size_t k = 0; k < src.size(); ++k) u.kFnCopies[k].set(src[k].get());
}

// First part of an output's piece: function copies, the node channel's readback fault and the
// displayed value's switch (the forced value while forcing is enabled, else the selected one).
void ao_head(const AnalogOutputUserBlock& u, const std::array<app::RealIn, 5>& fn, app::BoolIn rdbk_flt) {
    function_copies(u, fn);
    u.CHN_RDBK_FLT.B_NAME.set(rdbk_flt.get() != 0);
    u.FORCE_SW.A_SW.set(u.rd___ub__FRC_ENBL__LATCH_R.get() != 0 ? u.rd___ub__FORCED_VALUE__CALCULATE.get()
                                                                 : u.SEL.A_MUX_N_1.get());
}

// Rest of it: a readback fault counts only on a used, checked channel of a configured node; the
// channel's readback-fault logic reads it next pass through the R80 unit delay ZMINUS1_B1.
void ao_tail(const AnalogOutputUserBlock& u, app::BoolIn node_enabled) {
    u.NODE_USED.B_NAME.set(node_enabled.get() != 0);
    u.RDBK_FLT_ENBL.AND.set(u.rd___ub__ENBL_RDBK_FLT_OR__OR.is1() && u.CHN_RDBK_FLT.B_NAME.is1() &&
                            u.rd___ub__USED__GT.is1() && u.NODE_USED.B_NAME.is1());
    u.SD.B_NAME.set(u.SD_SW.B_MUX_N_1.get());
    u.VAL.A_NAME.set(u.FORCE_SW.A_SW.get());
}

// Whole 40-byte copy of a stored text, terminated so that it holds at most 39 characters
// whatever the stored bytes are.
void copy_text(app::Text dst, app::TextIn src) {
    *dst.addr() = *src.addr();
    kz_text_terminate(*dst.addr());
}

void alarm_texts(const AnalogAlarmUserBlock* const (&alarms)[8]) {
    for (const AnalogAlarmUserBlock* a : alarms) {
        copy_text(a->MSG.LIST_1, a->MSG.IN_1);
        copy_text(a->MSG.LIST_2, a->MSG.IN_2);
    }
}

}  // namespace

namespace app::JV1_AIO {

namespace {
std::array<RealIn, 5> function_list() {
    namespace m = rd::R80::JV_AO_MUX::SEL_OUTS;
    return {m::LIST_56, m::LIST_57, m::LIST_58, m::LIST_59, m::LIST_60};
}
}  // namespace

void rnode_pct_lags() {
    for (const ub::AnalogInputUserBlock* u :
         {&CNFG_AI_1, &CNFG_AI_2, &CNFG_AI_3, &CNFG_AI_4, &CNFG_AI_5, &CNFG_AI_6, &CNFG_AI_7, &CNFG_AI_8})
        pct_lag(*u);
}

// Output 1's five function copies all take entry 60, as the node's diagram wires them.
void rnode_ao1_head() {
    const RealIn e60 = rd::R80::JV_AO_MUX::SEL_OUTS::LIST_60;
    ao_head(CNFG_AO_1, {e60, e60, e60, e60, e60}, rd::R80::JV1_AIO::AO_CH1_FLT::B_SW);
}
void rnode_ao1_tail() { ao_tail(CNFG_AO_1, rd::R80::CNFG_VTRX::JV1_ENA::B_NAME); }
void rnode_ao2() {
    ao_head(CNFG_AO_2, function_list(), rd::R80::JV1_AIO::AO_CH2_FLT::B_SW);
    ao_tail(CNFG_AO_2, rd::R80::CNFG_VTRX::JV1_ENA::B_NAME);
}

void rnode_alarm_texts() {
    alarm_texts({&AI_1_EVENT, &AI_2_EVENT, &AI_3_EVENT, &AI_4_EVENT, &AI_5_EVENT, &AI_6_EVENT, &AI_7_EVENT, &AI_8_EVENT});
}

}  // namespace app::JV1_AIO

namespace app::JV2_AIO {

namespace {
std::array<RealIn, 5> function_list() {
    namespace m = rd::R80::JV_AO_MUX::SEL_OUTS;
    return {m::LIST_56, m::LIST_57, m::LIST_58, m::LIST_59, m::LIST_60};
}
}  // namespace

void rnode_pct_lags() {
    for (const ub::AnalogInputUserBlock* u :
         {&CNFG_AI_1, &CNFG_AI_2, &CNFG_AI_3, &CNFG_AI_4, &CNFG_AI_5, &CNFG_AI_6, &CNFG_AI_7, &CNFG_AI_8})
        pct_lag(*u);
}

void rnode_ao1() {
    ao_head(CNFG_AO_1, function_list(), rd::R80::JV2_AIO::AO_CH1_FLT::B_SW);
    ao_tail(CNFG_AO_1, rd::R80::CNFG_VTRX::JV2_ENA::B_NAME);
}
void rnode_ao2() {
    ao_head(CNFG_AO_2, function_list(), rd::R80::JV2_AIO::AO_CH2_FLT::B_SW);
    ao_tail(CNFG_AO_2, rd::R80::CNFG_VTRX::JV2_ENA::B_NAME);
}

void rnode_alarm_texts() {
    alarm_texts({&AI_1_EVENT, &AI_2_EVENT, &AI_3_EVENT, &AI_4_EVENT, &AI_5_EVENT, &AI_6_EVENT, &AI_7_EVENT, &AI_8_EVENT});
}

}  // namespace app::JV2_AIO

namespace app::JV3_RTD {

// Channel 6's multiplier selection runs earlier in the pass with channels 1 to 5; it is taken
// here as it stands. Channels 7 and 8 run whole.
void rnode_rtd() {
    rtdcfg::channel_tail(CNFG_RTD_6);
    for (const ub::RtdInputUserBlock* u : {&CNFG_RTD_7, &CNFG_RTD_8}) {
        rtdcfg::channel_head(*u);
        rtdcfg::channel_tail(*u);
    }
}

void rnode_alarm_texts() {
    alarm_texts({&RTD_1_EVENT, &RTD_2_EVENT, &RTD_3_EVENT, &RTD_4_EVENT, &RTD_5_EVENT, &RTD_6_EVENT, &RTD_7_EVENT,
                 &RTD_8_EVENT});
}

}  // namespace app::JV3_RTD
