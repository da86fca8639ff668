// The relay output block: the steps of its signal path and of its configuration side, called by
// the parent sheets (CNFG_BO for the local relays, JV5_BO for the relays of the remote node),
// which place them at their chunks and may split a block's steps between two chunks.
#pragma once

#include <cstddef>
#include <span>

#include "appgen/ub/RelayOutputUserBlock.h"

namespace app::ub {

inline constexpr int kRelayFunctions = 80;   // entries of the relay state list
inline constexpr int kLevelSignals = 35;     // entries of the level-switch signal list

// The selection lists as the signal group reads them (its generated value tables).
using RelayStates = std::span<const BoolIn, static_cast<size_t>(kRelayFunctions)>;
using LevelSignals = std::span<const RealIn, static_cast<size_t>(kLevelSignals)>;

// Signal path, steps first .. last of: 1 function state, 2 level-switch signal, 3 level switch,
// 4 level switch in use, 5 option, 6 inversion, 7 forcing, 8 the relay command.
void relay_signal(const RelayOutputUserBlock& u, RelayStates states, LevelSignals signals, int first, int last);

// Function-number pass (R160), steps first .. last of: 1 level-switch option and configuration
// enable, 2 entered and wizard numbers, 3 number offered, 4 sample pulse, 5 relay function,
// 6 level-switch number entered, 7 level-switch signal, 8 number checked, 9 relay in use.
// `wizard` is false for the remote node's relays, which have no configuration wizard and take
// the node configuration enable and its sample pulse in place of the local ones.
void relay_config(const RelayOutputUserBlock& u, bool wizard, int first, int last);

// Forcing, inversion, level values and texts, feedback (R160), steps first .. last of:
// 1 forcing requests, 2 forcing inhibits, 3 forcing latch, 4 drop-out delay, 5 reset pulse,
// 6 forced-state entry, 7 forced state, 8 inversion, 9 level values and texts, 10 feedback.
// `node` is true for the remote node's relays, whose forcing ends with the node's calibration
// flag.
void relay_forcing(const RelayOutputUserBlock& u, bool node, int first, int last);

// The parent's outputs (R160), steps first .. last of: 1 function number, 2 level-switch signal
// number, 3 level-switch option.
void relay_outputs(const RelayOutputUserBlock& u, int first, int last);

// Texts of the relay functions and of the level-switch signals ("Not Used" outside the lists).
const char* relay_function_text(int32_t k);
const char* level_signal_text(int32_t j);

}  // namespace app::ub
