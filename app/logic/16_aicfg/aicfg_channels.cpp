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

// The comparison of the effective function number with 1, and the channel enable.
void use_flags(const U& u) {
    blk::int_compare(u.AI_USE.EQ.addr(), u.AI_USE.GT.addr(), u.AI_USE.LT.addr(), u.FORCE_NOT_CONFIG.I_SW.get(), 1);
    u.AI_USE_GT_OR.OR.set(u.AI_USE.GT.get() || u.GENERIC_INPUT.B_NAME.get());
    u.CH_ENABL.B_NAME.set(u.AI_USE_GT_OR.OR.get());
}

// A channel that is not generic and carries function 1 is configured as not used.
void disable_flags(const U& u) {
    u.NOT_GENERIC.NOT.set(!u.GENERIC_INPUT.B_NAME.get());
    u.AI_USED.AND.set(u.NOT_GENERIC.NOT.get() && u.AI_USE.EQ.get());
    u.CH_DISAB.B_NAME.set(u.AI_USED.AND.get());
}

// The function number (and for a local channel its enable): permission, sample pulse and the
// working number, then the effective number.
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
    if (!remote) use_flags(u);
}

void unit_text(const U& u) { u.ENG_UNIT.S_NAME.set(u.ENG_UNIT.IN.get()); }

// Loop power and the input type.
void loop_power(const U& u) {
    u.LOOP_PWR.B_NAME.set(u.LOOP_PWR.IN.get());
    u.AI_TYPE_SEL.I_SW.set(u.LOOP_PWR.B_NAME.get() ? 2 : 1);
}

void filter_time(const U& u) { u.CH_FILTR.A_NAME.set(u.CH_FILTR.IN.get()); }

// Control-input check, texts, spike-mask permission, tag and input type.
void texts_and_masks(const U& u) {
    const int32_t f = u.FORCE_NOT_CONFIG.I_SW.get();
    u.CNTRL_AI_CHK.B_OUT_1.set(f == 39 || f <= 22);
    if (!std::isfinite(u.CNTRL_AI_CHK.A_OUT_1.get())) {
        u.CNTRL_AI_CHK.A_OUT_1.set(0.0f);
        u.CNTRL_AI_CHK.ALM.set(true);
    }
    blk::int_to_text(u.FUN_STRG.I_TO_STR.addr()->c, f, kFunctionTexts, kNotConfigured);
    u.USAGE.S_NAME.set(u.USAGE.IN.get());
    u.FUN_STRG_S_SW.S_SW.set(u.GENERIC_INPUT.B_NAME.get() ? u.USAGE.S_NAME.get() : u.FUN_STRG.I_TO_STR.get());
    u.HW_FLTR_MASK.B_NAME.set(u.HW_FLTR_MASK.IN.get());
    u.MASK_ON.OR.set(u.HW_FLTR_MASK.B_NAME.get() || u.CNTRL_AI_CHK.B_OUT_1.get());
    u.TAG.S_NAME.set(u.TAG.IN.get());
    u.TYPE_SEL.I_NAME.set(u.AI_TYPE_SEL.I_SW.get());
}

// The local channels whose unit text is copied early in the pass (before the unit distributor).
bool unit_copied_early(int k) { return k <= 7 || k == 11; }

const U& channel(int k) { return *kAiCfgChannels[static_cast<size_t>(k)]; }

void select_stage(int first, int last) {
    for (int k = first; k <= last; ++k) select_function(channel(k), is_remote(k));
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

void unit_copy(int k) { unit_text(channel(k)); }
void unit_copies(int first, int last) {
    for (int k = first; k <= last; ++k) unit_copy(k);
}

void disable_stage(int first, int last) {
    for (int k = first; k <= last; ++k) disable_flags(channel(k));
}

// The remote channels' late part: loop power with their enable and disable flags, then the
// filter, the texts and the masks.
void remote_late_stage(int first, int last) {
    for (int k = first; k <= last; ++k) {
        const U& u = channel(k);
        loop_power(u);
        use_flags(u);
        disable_flags(u);
        filter_time(u);
        texts_and_masks(u);
    }
}

void local_late_stage(int first, int last) {
    for (int k = first; k <= last; ++k) {
        const U& u = channel(k);
        if (!unit_copied_early(k)) unit_text(u);
        loop_power(u);
        filter_time(u);
        texts_and_masks(u);
    }
}

}  // namespace

// The steps, chunk by chunk: indices into the channel table.
void aicfg_select_10() { select_stage(0, 1); }
void aicfg_select_11() { select_stage(2, 5); }
void aicfg_select_12() { select_stage(6, 9); }
void aicfg_select_13() { select_stage(10, 13); }
void aicfg_select_14() { select_stage(14, 18); }
void aicfg_select_15() { select_stage(19, 22); }
void aicfg_select_16() { select_stage(23, 26); }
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
void aicfg_range_hi_23() { range_hi_stage(0, 17); }
void aicfg_range_hi_24() { range_hi_stage(18, 35); }
void aicfg_range_hi_25() { range_hi_stage(36, 51); }
void aicfg_range_lo_25() { range_lo_stage(0, 17); }
void aicfg_range_lo_26() { range_lo_stage(18, 35); }
void aicfg_range_lo_27() { range_lo_stage(36, 51); }
void aicfg_modbus_27() { modbus_stage(0, 12); }
void aicfg_modbus_28() { modbus_stage(13, 25); }
void aicfg_modbus_29() { modbus_stage(26, 38); }
void aicfg_modbus_30() { modbus_stage(39, 51); }
void aicfg_decimals_30() { decimals_stage(0, 25); }
void aicfg_decimals_31() { decimals_stage(26, 51); }
void aicfg_disable_87() { disable_stage(0, 7); }
void aicfg_disable_88() { disable_stage(8, 15); }
void aicfg_disable_89() { disable_stage(16, 23); }
void aicfg_disable_90() { disable_stage(24, 31); }
void aicfg_disable_91() { disable_stage(32, 35); }
void aicfg_remote_175() { remote_late_stage(36, 37); }
void aicfg_remote_176() { remote_late_stage(38, 39); }
void aicfg_remote_177() { remote_late_stage(40, 41); }
void aicfg_remote_178() { remote_late_stage(42, 43); }
void aicfg_remote_179() { remote_late_stage(44, 44); }
void aicfg_remote_180() { remote_late_stage(45, 46); }
void aicfg_remote_181() { remote_late_stage(47, 48); }
void aicfg_remote_182() { remote_late_stage(49, 50); }
void aicfg_remote_183() { remote_late_stage(51, 51); }
void aicfg_local_184() { local_late_stage(0, 1); }
void aicfg_local_185() { local_late_stage(2, 2); }
void aicfg_local_186() { local_late_stage(3, 3); }
void aicfg_local_187() { local_late_stage(4, 4); }
void aicfg_local_188() { local_late_stage(5, 5); }
void aicfg_local_189() { local_late_stage(6, 6); }
void aicfg_local_190() { local_late_stage(7, 7); }
void aicfg_local_191() { local_late_stage(8, 8); }
void aicfg_local_192() { local_late_stage(9, 10); }
void aicfg_local_193() { local_late_stage(11, 11); }
void aicfg_local_194() { local_late_stage(12, 12); }
void aicfg_local_195() { local_late_stage(13, 13); }
void aicfg_local_196() { local_late_stage(14, 14); }
void aicfg_local_197() { local_late_stage(15, 15); }
void aicfg_local_198() { local_late_stage(16, 16); }
void aicfg_local_199() { local_late_stage(17, 17); }
void aicfg_local_200() { local_late_stage(18, 19); }
void aicfg_local_201() { local_late_stage(20, 20); }
void aicfg_local_202() { local_late_stage(21, 21); }
void aicfg_local_203() { local_late_stage(22, 22); }
void aicfg_local_204() { local_late_stage(23, 23); }
void aicfg_local_205() { local_late_stage(24, 24); }
void aicfg_local_206() { local_late_stage(25, 25); }
void aicfg_local_207() { local_late_stage(26, 26); }
void aicfg_local_208() { local_late_stage(27, 28); }
void aicfg_local_209() { local_late_stage(29, 29); }
void aicfg_local_210() { local_late_stage(30, 30); }
void aicfg_local_211() { local_late_stage(31, 31); }
void aicfg_local_212() { local_late_stage(32, 32); }
void aicfg_local_213() { local_late_stage(33, 33); }
void aicfg_local_214() { local_late_stage(34, 34); }
void aicfg_local_215() { local_late_stage(35, 35); }

}  // namespace app::CNFG_AI
