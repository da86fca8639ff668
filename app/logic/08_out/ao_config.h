// Configuration side of the analog output block (R160), block by block, for the twelve local
// outputs and the four outputs of the distributed I/O analog nodes. Both run the same blocks
// with the same constants; they differ in the order of the blocks, in the sources of the
// configuration enable, sample pulse and force inhibit, and in the forced value's arithmetic
// (one fused multiply-add on the remote outputs). Called from the R160 steps of the sheets that
// own the instances.
#pragma once

#include <span>

#include "appgen/ub/AnalogOutputUserBlock.h"

namespace app::ub {

// The shared inputs of one instance's configuration, as the R160 pass has them.
struct AoConfigSources {
    bool enable;    // configuration window open: functions and ranges may be sampled
    bool pulse;     // the sample pulse
    bool inhibit;   // forcing inhibited: not in calibration mode
    bool fused;     // forced value as one fused multiply-add
};

// One block each; ForceLatch is FORCE_EN .. FRC_ENBL.
enum class AoBlock {
    ChanHi, ChanLo, ChanMaxMa, ChanMinMa, CnfgEnbl, AsDriver, Used, Disabl, DriverUsed, Enabl,
    EnblRdbkFlt, EnblRdbkFltOr, EngUnits, Fdbk, RangeLo, SamplePulse, Min, MinVal, RangeHi, Max,
    MaxVal, ForcedValue, ForceDis, ForceLatch, FunctInt, FunctStrg, NoDriver, RangeHigh, RangeLow, Tag,
};

void ao_config_block(const AnalogOutputUserBlock& u, const AoConfigSources& s, AoBlock b);
inline void ao_config_blocks(const AnalogOutputUserBlock& u, const AoConfigSources& s,
                             std::span<const AoBlock> blocks) {
    for (AoBlock b : blocks) ao_config_block(u, s, b);
}

// WIZ_ENA, FUNCT, WIZ_FUNCT, then AO_SW and the sampled FUNCTION.
void ao_select_names(const AnalogOutputUserBlock& u);
void ao_select_function(const AnalogOutputUserBlock& u, const AoConfigSources& s);

}  // namespace app::ub
