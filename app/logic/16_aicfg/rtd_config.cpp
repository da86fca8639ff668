// RTD channels' text and scaling configuration (R80): channels 1 .. 5 and the head of channel 6
// here, the rest at the end of the node's channel configuration.
#include "app/logic/16_aicfg/rtd_config.h"

#include <cstdint>
#include <span>

#include "app/framework/appdata.h"
#include "appgen/sheets/JV3_RTD.h"
#include "appgen/ub/RtdInputUserBlock.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::rtdcfg {

namespace {

// RTD function texts 1 .. 20; any other number is not configured.
constexpr const char* kRtdFunctionTexts[20] = {"--- Not Used ---",
                                               "Start Temperature 1",
                                               "Start Temperature 2",
                                               "Inlet Steam Temperature Input",
                                               "Extraction Steam Temperature Input",
                                               "Exhaust Steam Temperature Input",
                                               "Lube Oil Temperature",
                                               "Casing Temperature",
                                               "Bearing Temperature 1",
                                               "Bearing Temperature 2",
                                               "Temperature Monitoring #1",
                                               "Temperature Monitoring #2",
                                               "Temperature Monitoring #3",
                                               "Temperature Monitoring #4",
                                               "Temperature Monitoring #5",
                                               "Temperature Monitoring #6",
                                               "Temperature Monitoring #7",
                                               "Temperature Monitoring #8",
                                               "Spare_19",
                                               "Spare_20"};
constexpr const char* kRtdNotConfigured = "Not Configured";

// Modbus multipliers of the selector values 1 .. 5.
constexpr float kRtdModbusScale[5] = {0.01f, 0.1f, 1.0f, 10.0f, 100.0f};

}  // namespace

// Disabled flag and function text of this pass's function number, then the multiplier
// selection: a selector outside 1 .. 5 keeps the previous multiplier.
void channel_head(const ub::RtdInputUserBlock& u) {
    u.CH_DISAB.B_NAME.set(u.RTD_USED.EQ.get());
    blk::int_to_text(u.FUN_STRG.I_TO_STR.addr()->c, u.FUN_NUM.SAMP_ITUNE.get(), kRtdFunctionTexts,
                     kRtdNotConfigured);
    u.RTD_MOD_X.I_NAME.set(u.RTD_MOD_X.IN.get());
    blk::mux(u.RTD_MOD_SCALE.A_MUX_N_1.addr(), u.RTD_MOD_X.I_NAME.get(), std::span<const float>(kRtdModbusScale));
}

void channel_tail(const ub::RtdInputUserBlock& u) {
    u.MOD_MULT.A_NAME.set(u.RTD_MOD_SCALE.A_MUX_N_1.get());
    u.JX_DECIMALS.I_NAME.set(u.JX_DECIMALS.IN.get());
    u.TAG.S_NAME.set(u.TAG.IN.get());
    u.USAGE.S_NAME.set(u.USAGE.IN.get());
}

}  // namespace app::rtdcfg

namespace app::JV3_RTD {

void aicfg_rtd_86() {
    for (const ub::RtdInputUserBlock* u : {&CNFG_RTD_1, &CNFG_RTD_2, &CNFG_RTD_3, &CNFG_RTD_4, &CNFG_RTD_5}) {
        rtdcfg::channel_head(*u);
        rtdcfg::channel_tail(*u);
    }
    rtdcfg::channel_head(CNFG_RTD_6);
}

}  // namespace app::JV3_RTD
