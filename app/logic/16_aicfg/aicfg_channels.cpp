// Configuration side of the analog input channels (R160). The function number and the range
// at 20 mA and 4 mA are working tunables that take the entered values only while
// configuration is permitted, on the rising edge of the sample pulse; everything else follows
// the entered values in every pass. Channels 0 .. 35 of the channel table are the local inputs,
// 36 .. 51 the remote ones.
#include <cmath>
#include <cstdint>
#include <span>

#include "app/framework/appdata.h"
#include "appgen/sheets/CNFG_AI.h"
#include "appgen/ub/AnalogInputUserBlock.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::CNFG_AI {

namespace {

using U = app::ub::AnalogInputUserBlock;

constexpr int kFirstRemote = 36;
constexpr int32_t kFunctionMin = 1;
constexpr int32_t kFunctionMax = 50;
constexpr float kRangeLimit = 1.0e38f;

// The texts of the function numbers 1 .. 50.
constexpr const char* kFunctionTexts[50] = {
    "--- Not Used ---",
    "Remote Speed Setpoint #1",
    "Remote Speed Setpoint #2",
    "Remote Speed Setpoint #3",
    "Generator Load Input #1",
    "Generator Load Input #2",
    "Generator Load Input #3",
    "Cascade Input #1",
    "Cascade Input #2",
    "Cascade Input #3",
    "Auxiliary Input #1",
    "Auxiliary Input #2",
    "Auxiliary Input #3",
    "Inlet Pressure Input #1",
    "Inlet Pressure Input #2",
    "Inlet Pressure Input #3",
    "Exhaust Pressure Input #1",
    "Exhaust Pressure Input #2",
    "Exhaust Pressure Input #3",
    "Extraction/Admission Input #1",
    "Extraction/Admission Input #2",
    "Extraction/Admission Input #3",
    "Synchronizing Input",
    "Sync / Load Share",
    "Remote Cascade Setpoint",
    "Remote Auxiliary Setpoint",
    "Remote Droop",
    "Remote Load Setpoint",
    "Remote Extr/Adm Setpoint",
    "Remote Manual Extr/Adm (P) Demand",
    "Remote Exhaust Pressure Setpoint",
    "Remote Inlet Pressure Setpoint",
    "HP Valve Feedback Position",
    "HP2 Valve Feedback Position",
    "LP Valve Position Feedback",
    "I/H Actuator 1 Feedback",
    "I/H Actuator 2 Feedback",
    "Speed Feed-Forward",
    "Isolated PID PV",
    "Remote SP for Isolated PV",
    "Start Temperature 1",
    "Start Temperature 2",
    "Customer Signal 1 (Monitor)",
    "Customer Signal 2 (Monitor)",
    "Customer Signal 3 (Monitor)",
    "Customer Signal 4 (Monitor)",
    "Customer Signal 5 (Monitor)",
    "Spare_48",
    "Spare_49",
    "Spare_50",
};
constexpr const char* kNotConfigured = "Not Configured";

// Modbus multipliers for the selector values 1 .. 5.
constexpr float kModbusScale[5] = {0.01f, 0.1f, 1.0f, 10.0f, 100.0f};

bool is_remote(int k) { return k >= kFirstRemote; }

// A working range value: sampled from the entered value while configuration is permitted.
template <class B>
void sampled_range(const U& u, const B& b, float entered) {
    const blk::TunableSample<float> sample{entered, u.SAMPLE_PULSE.B_NAME.get() ? 1 : 0, -kRangeLimit, kRangeLimit};
    blk::tunable_enabled(b.blk, u.CNFG_ENBL.B_NAME.get() ? 1 : 0, -kRangeLimit, kRangeLimit, 0, AllRgExecutedwMMM,
                         &sample);
}

// The function number: permission, sample pulse and the working number, then the effective
// number (blocks 1 to 9 of the function selection).
void select_function(const U& u, bool remote) {
    u.GENERIC_INPUT.B_NAME.set(u.GENERIC_INPUT.IN.get());
    u.CNFG_ENBL.B_NAME.set(remote ? u.rd__CNFG_VTRX__CNFG_VTRX__B_NAME.get()
                                  : u.rd__MASTER__IO_LOCK_OR_PWR__B_NAME.get());
    u.WIZ_ENA.B_NAME.set(remote ? false : u.WIZ_ENA.IN.get());
    u.FUNCT.I_NAME.set(u.FUNCT.IN.get());
    u.WIZ_FUNCT.I_NAME.set(remote ? 1 : u.WIZ_FUNCT.IN.get());
    u.I_SW.I_SW.set(u.WIZ_ENA.B_NAME.get() ? u.WIZ_FUNCT.I_NAME.get() : u.FUNCT.I_NAME.get());
    u.SAMPLE_PULSE.B_NAME.set(remote ? u.rd__CNFG_VTRX__SAMPL_LIVE__AND.get()
                                     : u.rd__CALMODE__CFG_SAMPL_OK__B_NAME.get());
    const blk::TunableSample<int32_t> sample{u.I_SW.I_SW.get(), u.SAMPLE_PULSE.B_NAME.get() ? 1 : 0, kFunctionMin,
                                             kFunctionMax};
    blk::tunable_enabled(u.FUN_NUM.blk, u.CNFG_ENBL.B_NAME.get() ? 1 : 0, blk::TUNE_INT_LO_DEFAULT,
                         blk::TUNE_INT_HI_DEFAULT, 0, AllRgExecutedwMMM, &sample);
    u.FORCE_NOT_CONFIG.I_SW.set(u.GENERIC_INPUT.B_NAME.get() ? 1 : u.FUN_NUM.SAMP_ITUNE.get());
}

// The blocks that follow the function selection, one operation each. A channel's operations
// may be split over two chunks; the sequences below give their order.
enum class Op : uint8_t {
    LoopPower,   // LOOP_PWR
    TypeSelect,  // AI_TYPE_SEL
    Use,         // AI_USE
    NotGeneric,  // NOT_GENERIC
    Used,        // AI_USED
    UseOr,       // AI_USE_GT_OR
    Disable,     // CH_DISAB
    Enable,      // CH_ENABL
    Filter,      // CH_FILTR
    ControlChk,  // CNTRL_AI_CHK
    Units,       // ENG_UNIT
    FunText,     // FUN_STRG
    Usage,       // USAGE
    ShownText,   // FUN_STRG_S_SW
    HwMask,      // HW_FLTR_MASK
    MaskOn,      // MASK_ON
    Tag,         // TAG
    TypeOut,     // TYPE_SEL
};

void run_op(const U& u, Op op) {
    const int32_t f = u.FORCE_NOT_CONFIG.I_SW.get();
    switch (op) {
    case Op::LoopPower: u.LOOP_PWR.B_NAME.set(u.LOOP_PWR.IN.get()); break;
    case Op::TypeSelect: u.AI_TYPE_SEL.I_SW.set(u.LOOP_PWR.B_NAME.is1() ? 2 : 1); break;
    case Op::Use: blk::int_compare(u.AI_USE.EQ.addr(), u.AI_USE.GT.addr(), u.AI_USE.LT.addr(), f, 1); break;
    case Op::NotGeneric: u.NOT_GENERIC.NOT.set(!u.GENERIC_INPUT.B_NAME.get()); break;
    case Op::Used: u.AI_USED.AND.set(u.AI_USE.EQ.get() && u.NOT_GENERIC.NOT.get()); break;
    case Op::UseOr: u.AI_USE_GT_OR.OR.set(u.AI_USE.GT.get() || u.GENERIC_INPUT.B_NAME.get()); break;
    case Op::Disable: u.CH_DISAB.B_NAME.set(u.AI_USED.AND.get()); break;
    case Op::Enable: u.CH_ENABL.B_NAME.set(u.AI_USE_GT_OR.OR.get()); break;
    case Op::Filter: u.CH_FILTR.A_NAME.set(u.CH_FILTR.IN.get()); break;
    case Op::ControlChk:
        u.CNTRL_AI_CHK.B_OUT_1.set(f == 39 || f <= 22);
        if (!std::isfinite(u.CNTRL_AI_CHK.A_OUT_1.get())) {
            u.CNTRL_AI_CHK.A_OUT_1.set(0.0f);
            u.CNTRL_AI_CHK.ALM.set(true);
        }
        break;
    case Op::Units: u.ENG_UNIT.S_NAME.set(u.ENG_UNIT.IN.get()); break;
    case Op::FunText: blk::int_to_text(u.FUN_STRG.I_TO_STR.addr()->c, f, kFunctionTexts, kNotConfigured); break;
    case Op::Usage: u.USAGE.S_NAME.set(u.USAGE.IN.get()); break;
    case Op::ShownText:
        u.FUN_STRG_S_SW.S_SW.set(u.GENERIC_INPUT.B_NAME.is1() ? u.USAGE.S_NAME.get() : u.FUN_STRG.I_TO_STR.get());
        break;
    case Op::HwMask: u.HW_FLTR_MASK.B_NAME.set(u.HW_FLTR_MASK.IN.get()); break;
    case Op::MaskOn: u.MASK_ON.OR.set(u.HW_FLTR_MASK.B_NAME.get() || u.CNTRL_AI_CHK.B_OUT_1.get()); break;
    case Op::Tag: u.TAG.S_NAME.set(u.TAG.IN.get()); break;
    case Op::TypeOut: u.TYPE_SEL.I_NAME.set(u.AI_TYPE_SEL.I_SW.get()); break;
    }
}

// A remote channel's late part (steps 1 .. 17): type, its use, disable and enable flags, then
// the filter, texts and masks.
constexpr Op kRemoteTail[17] = {Op::LoopPower, Op::TypeSelect, Op::Use,        Op::NotGeneric, Op::Used,
                                Op::UseOr,     Op::Disable,    Op::Enable,     Op::Filter,     Op::ControlChk,
                                Op::FunText,   Op::Usage,      Op::ShownText,  Op::HwMask,     Op::MaskOn,
                                Op::Tag,       Op::TypeOut};
// A local channel's late part (steps 1 .. 12); the unit copy (step 5) of some channels runs
// early in the pass instead.
constexpr Op kLocalTail[12] = {Op::LoopPower, Op::TypeSelect, Op::Filter,    Op::ControlChk,
                               Op::Units,     Op::FunText,    Op::Usage,     Op::ShownText,
                               Op::HwMask,    Op::MaskOn,     Op::Tag,       Op::TypeOut};
constexpr int kLocalUnitStep = 5;

// The local channels whose unit text is copied early in the pass (before the unit distributor).
bool unit_copied_early(int k) { return k <= 7 || k == 11; }

const U& channel(int k) { return *kAiCfgChannels[static_cast<size_t>(k)]; }

// Steps `from` .. `to` (1-based) of channel k's late part.
void tail(int k, int from, int to) {
    const U& u = channel(k);
    for (int s = from; s <= to; ++s) {
        if (is_remote(k)) {
            run_op(u, kRemoteTail[s - 1]);
        } else if (s != kLocalUnitStep || !unit_copied_early(k)) {
            run_op(u, kLocalTail[s - 1]);
        }
    }
}
void remote_whole(int k) { tail(k, 1, 17); }
void local_whole(int k) { tail(k, 1, 12); }

// Blocks 10 to 12 of a local channel's function selection: its use flags and enable.
void local_use(int k) {
    const U& u = channel(k);
    run_op(u, Op::Use);
    run_op(u, Op::UseOr);
    run_op(u, Op::Enable);
}

// Blocks 1 to 9 for every channel of the range, blocks 10 to 12 for the local ones.
void select_stage(int first, int last) {
    for (int k = first; k <= last; ++k) {
        select_function(channel(k), is_remote(k));
        if (!is_remote(k)) local_use(k);
    }
}

void range_hi_stage(int first, int last) {
    for (int k = first; k <= last; ++k) {
        const U& u = channel(k);
        u.RANGE_HI.A_NAME.set(u.RANGE_HI.IN.get());
        sampled_range(u, u.MAX, u.RANGE_HI.A_NAME.get());
    }
}

void range_lo_stage(int first, int last) {
    for (int k = first; k <= last; ++k) {
        const U& u = channel(k);
        u.RANGE_LO.A_NAME.set(u.RANGE_LO.IN.get());
        sampled_range(u, u.MIN, u.RANGE_LO.A_NAME.get());
    }
}

// The Modbus multiplier: a selector outside 1 .. 5 keeps the previous one.
void modbus_stage(int first, int last) {
    for (int k = first; k <= last; ++k) {
        const U& u = channel(k);
        u.AI_MOD_X.I_NAME.set(u.AI_MOD_X.IN.get());
        blk::mux(u.AI_MOD_SCALE.A_MUX_N_1.addr(), u.AI_MOD_X.I_NAME.get(), std::span<const float>(kModbusScale));
        u.MOD_MULT.A_NAME.set(u.AI_MOD_SCALE.A_MUX_N_1.get());
    }
}

void decimals_stage(int first, int last) {
    for (int k = first; k <= last; ++k) {
        const U& u = channel(k);
        u.JX_DECIMALS.I_NAME.set(u.JX_DECIMALS.IN.get());
    }
}

void unit_copy(int k) { run_op(channel(k), Op::Units); }
void unit_copies(int first, int last) {
    for (int k = first; k <= last; ++k) unit_copy(k);
}

// Local channel summary: the disabled flag inside the channel, then the channel sheet's copies
// of its disabled flag, enable (channels 1 .. 12 only; the others' are copied earlier) and Modbus
// multiplier.
void disabled_flag(int k) {
    const U& u = channel(k);
    run_op(u, Op::NotGeneric);
    run_op(u, Op::Used);
    run_op(u, Op::Disable);
}
void sheet_disable(int k) { kAiSheetDisab[static_cast<size_t>(k)].set(channel(k).CH_DISAB.B_NAME.get()); }
void sheet_enable(int k) { kAiSheetEnabl[static_cast<size_t>(k)].set(channel(k).CH_ENABL.B_NAME.get()); }
void sheet_modbus(int k) { kAiSheetModb[static_cast<size_t>(k)].set(channel(k).MOD_MULT.A_NAME.get()); }
void summary(int k, bool with_modbus) {
    disabled_flag(k);
    sheet_disable(k);
    if (static_cast<size_t>(k) < kAiSheetEnabl.size()) sheet_enable(k);
    if (with_modbus) sheet_modbus(k);
}
void summary_stage(int first, int last) {
    for (int k = first; k <= last; ++k) summary(k, true);
}

}  // namespace

// The steps, chunk by chunk: indices into the channel table (0 .. 35 local inputs 1 .. 36,
// 36 .. 43 node 1's inputs, 44 .. 51 node 2's).
void aicfg_select_10() { select_stage(0, 1); }
void aicfg_select_11() { select_stage(2, 5); }
void aicfg_select_12() { select_stage(6, 9); }
void aicfg_select_13() { select_stage(10, 13); }
void aicfg_select_14() {
    select_stage(14, 17);
    select_function(channel(18), false);
}
void aicfg_select_15() {
    local_use(18);
    select_stage(19, 21);
    select_function(channel(22), false);
    run_op(channel(22), Op::Use);
    run_op(channel(22), Op::UseOr);
}
void aicfg_select_16() {
    run_op(channel(22), Op::Enable);
    select_stage(23, 26);
}
void aicfg_select_17() { select_stage(27, 30); }
void aicfg_select_18() { select_stage(31, 34); }
void aicfg_select_19() { select_stage(35, 35); }
void aicfg_select_20() { select_stage(36, 39); }
void aicfg_select_21() { select_stage(40, 45); }
void aicfg_select_22() { select_stage(46, 50); }
void aicfg_select_23() { select_stage(51, 51); }
void aicfg_units_19() { unit_copies(0, 5); }
void aicfg_units_20() { unit_copy(6); unit_copy(7); unit_copy(11); }
void aicfg_units_152() { unit_copies(36, 51); }
void aicfg_range_hi_23() { range_hi_stage(0, 21); }
void aicfg_range_hi_24() { range_hi_stage(22, 46); }
void aicfg_range_hi_25() { range_hi_stage(47, 51); }
void aicfg_range_lo_25() { range_lo_stage(0, 18); }
void aicfg_range_lo_26() { range_lo_stage(19, 43); }
void aicfg_range_lo_27() { range_lo_stage(44, 51); }
void aicfg_modbus_27() { modbus_stage(0, 12); }
void aicfg_modbus_28() { modbus_stage(13, 25); }
void aicfg_modbus_29() { modbus_stage(26, 38); }
void aicfg_modbus_30() { modbus_stage(39, 51); }
void aicfg_decimals_30() { decimals_stage(0, 18); }
void aicfg_decimals_31() { decimals_stage(19, 51); }
void aicfg_summary_87() {
    summary_stage(0, 2);
    disabled_flag(3);
}
void aicfg_summary_88() {
    sheet_disable(3);
    sheet_enable(3);
    sheet_modbus(3);
    summary_stage(4, 10);
    summary(11, false);
}
void aicfg_summary_89() {
    sheet_modbus(11);
    summary_stage(12, 20);
    summary(21, false);
}
void aicfg_summary_90() {
    sheet_modbus(21);
    summary_stage(22, 30);
    summary(31, false);
}
void aicfg_summary_91() {
    sheet_modbus(31);
    summary_stage(32, 35);
}
// Remote channels: node 1's in chunks 175 .. 178, node 2's in 180 .. 183; a channel split
// over two chunks runs its first steps at the end of one and the rest at the start of the next.
void aicfg_remote_175() {
    remote_whole(36);
    tail(37, 1, 8);
}
void aicfg_remote_176() {
    tail(37, 9, 17);
    remote_whole(38);
    remote_whole(39);
    tail(40, 1, 7);
}
void aicfg_remote_177() {
    tail(40, 8, 17);
    remote_whole(41);
    remote_whole(42);
    tail(43, 1, 6);
}
void aicfg_remote_178() { tail(43, 7, 17); }
void aicfg_remote_180() {
    remote_whole(44);
    tail(45, 1, 9);
}
void aicfg_remote_181() {
    tail(45, 10, 17);
    remote_whole(46);
    remote_whole(47);
    tail(48, 1, 8);
}
void aicfg_remote_182() {
    tail(48, 9, 17);
    remote_whole(49);
    remote_whole(50);
    tail(51, 1, 7);
}
void aicfg_remote_183() { tail(51, 8, 17); }
// Local channels 1 .. 6 among the node configuration chunks, then 7 .. 36.
void aicfg_local_184() { local_whole(0); }
void aicfg_local_185() { local_whole(1); }
void aicfg_local_187() { local_whole(2); }
void aicfg_local_191() { local_whole(3); }
void aicfg_local_199() { local_whole(4); }
void aicfg_local_207() { local_whole(5); }
void aicfg_local_208() {
    local_whole(6);
    local_whole(7);
    tail(8, 1, 1);
}
void aicfg_local_209() {
    tail(8, 2, 12);
    local_whole(9);
    local_whole(10);
    local_whole(11);
    tail(12, 1, 4);
}
void aicfg_local_210() {
    tail(12, 5, 12);
    for (int k = 13; k <= 15; ++k) local_whole(k);
    tail(16, 1, 6);
}
void aicfg_local_211() {
    tail(16, 7, 12);
    for (int k = 17; k <= 19; ++k) local_whole(k);
    tail(20, 1, 8);
}
void aicfg_local_212() {
    tail(20, 9, 12);
    for (int k = 21; k <= 23; ++k) local_whole(k);
    tail(24, 1, 10);
}
void aicfg_local_213() {
    tail(24, 11, 12);
    for (int k = 25; k <= 28; ++k) local_whole(k);
}
void aicfg_local_214() {
    for (int k = 29; k <= 32; ++k) local_whole(k);
    tail(33, 1, 2);
}
void aicfg_local_215() {
    tail(33, 3, 12);
    local_whole(34);
    local_whole(35);
}

}  // namespace app::CNFG_AI
