// Configuration pieces of an RTD channel of the distributed I/O network (R80), shared by the
// chunks that compute them: the head (disabled flag, function text, multiplier selection) and
// the tail (multiplier, decimals, tag and usage copies).
#pragma once

namespace app::ub {
struct RtdInputUserBlock;
}

namespace app::rtdcfg {

void channel_head(const ub::RtdInputUserBlock& u);
void channel_tail(const ub::RtdInputUserBlock& u);

}  // namespace app::rtdcfg
