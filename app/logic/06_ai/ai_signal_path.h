// The analog input signal path at a given group period, for the instances whose own sheets
// step it (the remote inputs, R80).
#pragma once

namespace app::ub {
struct AnalogInputUserBlock;
void aisig_path(const AnalogInputUserBlock& u, float dt);
void aisig_rate_tune(const AnalogInputUserBlock& u, float dt);
}  // namespace app::ub
