// The local relay outputs 2 to 12: their signal paths (R20 for relays 2 to 8, R80 for 9 to 12)
// with the relay command words, and their configuration side in R160, at the chunks that hold
// them (a block may be split between two chunks of the same pass).
#include "app/logic/07_dio/relay_output.h"
#include "appgen/sheets/CNFG_BO.h"

namespace app::CNFG_BO {

namespace {

using app::ub::relay_config;
using app::ub::relay_forcing;
using app::ub::relay_outputs;
using app::ub::relay_signal;

// Step 9: the relay command word.
void command(const app::ub::RelayOutputUserBlock& u, Bool cmd, BoolIn modfrc, BoolIn modbus) {
    // Forcing replaces the relay's own command and does not combine with it: with modfrc 1, modbus
    // 0 and ENERGIZE_CMD 1 the command word is 0. Without forcing, the modbus value has no effect.
    cmd.set(modfrc.is1() ? modbus.get() : u.ENERGIZE_CMD.B_NAME.get());
}

}  // namespace

// The last two arguments are the first and last step to run, both included. The command follows as
// step 9 because it reads ENERGIZE_CMD from the same block.
void relays_signal_02_0() {
    relay_signal(RELAY_02, kStatesR20, kSignalsR20, 1, 8);
    command(RELAY_02, RLY02_CMD::B_SW, rd::R20::CALMODE::ENA_MODFRC::B_NAME, rd::R20::MOD_RELAY::RELAY2_ON::OR);
}
// A relay's configuration has 9 steps, its outputs 3 and its forcing 10. However these are divided
// among functions, each relay's ranges must cover them once, in ascending order.
void relays_config_02_0() { relay_config(RELAY_02, true, 1, 9); }
void relays_outputs_02_0() { relay_outputs(RELAY_02, 1, 3); }
void relays_forcing_02_0() { relay_forcing(RELAY_02, false, 1, 10); }
void relays_signal_03_0() {
    relay_signal(RELAY_03, kStatesR20, kSignalsR20, 1, 8);
    command(RELAY_03, RLY03_CMD::B_SW, rd::R20::CALMODE::ENA_MODFRC::B_NAME, rd::R20::MOD_RELAY::RELAY3_ON::OR);
}
void relays_config_03_0() { relay_config(RELAY_03, true, 1, 9); }
void relays_outputs_03_0() { relay_outputs(RELAY_03, 1, 3); }
// Steps 1 to 5 here and 6 to 10 in relays_forcing_03_1; both have to run, in this order, for one
// complete forcing pass.
void relays_forcing_03_0() { relay_forcing(RELAY_03, false, 1, 5); }
void relays_forcing_03_1() { relay_forcing(RELAY_03, false, 6, 10); }
// The first half of the signal path sets no command word, so RLY04_CMD keeps its previous value
// until relays_signal_04_1 has run.
void relays_signal_04_0() {
    relay_signal(RELAY_04, kStatesR20, kSignalsR20, 1, 4);
}
void relays_signal_04_1() {
    relay_signal(RELAY_04, kStatesR20, kSignalsR20, 5, 8);
    // The command belongs to the part that ends with step 8; issued after step 4 it would act on
    // an unfinished signal path.
    command(RELAY_04, RLY04_CMD::B_SW, rd::R20::CALMODE::ENA_MODFRC::B_NAME, rd::R20::MOD_RELAY::RELAY4_ON::OR);
}
void relays_config_04_0() { relay_config(RELAY_04, true, 1, 9); }
void relays_outputs_04_0() { relay_outputs(RELAY_04, 1, 3); }
void relays_forcing_04_0() { relay_forcing(RELAY_04, false, 1, 5); }
void relays_forcing_04_1() { relay_forcing(RELAY_04, false, 6, 10); }
void relays_signal_05_0() {
    relay_signal(RELAY_05, kStatesR20, kSignalsR20, 1, 8);
    command(RELAY_05, RLY05_CMD::B_SW, rd::R20::CALMODE::ENA_MODFRC::B_NAME, rd::R20::MOD_RELAY::RELAY5_ON::OR);
}
void relays_config_05_0() { relay_config(RELAY_05, true, 1, 9); }
void relays_outputs_05_0() { relay_outputs(RELAY_05, 1, 3); }
void relays_forcing_05_0() { relay_forcing(RELAY_05, false, 1, 5); }
void relays_forcing_05_1() { relay_forcing(RELAY_05, false, 6, 10); }
void relays_signal_06_0() {
    relay_signal(RELAY_06, kStatesR20, kSignalsR20, 1, 8);
    command(RELAY_06, RLY06_CMD::B_SW, rd::R20::CALMODE::ENA_MODFRC::B_NAME, rd::R20::MOD_RELAY::RELAY6_ON::OR);
}
void relays_config_06_0() { relay_config(RELAY_06, true, 1, 9); }
void relays_outputs_06_0() { relay_outputs(RELAY_06, 1, 3); }
void relays_forcing_06_0() { relay_forcing(RELAY_06, false, 1, 5); }
void relays_forcing_06_1() { relay_forcing(RELAY_06, false, 6, 10); }
void relays_signal_07_0() {
    relay_signal(RELAY_07, kStatesR20, kSignalsR20, 1, 8);
    command(RELAY_07, RLY07_CMD::B_SW, rd::R20::CALMODE::ENA_MODFRC::B_NAME, rd::R20::MOD_RELAY::RELAY7_ON::OR);
}
void relays_config_07_0() { relay_config(RELAY_07, true, 1, 9); }
// Split after the first output step; relays_outputs_07_1 does steps 2 and 3.
void relays_outputs_07_0() { relay_outputs(RELAY_07, 1, 1); }
void relays_outputs_07_1() { relay_outputs(RELAY_07, 2, 3); }
void relays_forcing_07_0() { relay_forcing(RELAY_07, false, 1, 10); }
void relays_signal_08_0() {
    relay_signal(RELAY_08, kStatesR20, kSignalsR20, 1, 8);
    command(RELAY_08, RLY08_CMD::B_SW, rd::R20::CALMODE::ENA_MODFRC::B_NAME, rd::R20::MOD_RELAY::RELAY8_ON::OR);
}
// Only configuration step 1 runs here, and steps 2 to 9 follow in relays_config_08_1.
void relays_config_08_0() { relay_config(RELAY_08, true, 1, 1); }
void relays_config_08_1() { relay_config(RELAY_08, true, 2, 9); }
void relays_outputs_08_0() { relay_outputs(RELAY_08, 1, 3); }
void relays_forcing_08_0() { relay_forcing(RELAY_08, false, 1, 5); }
void relays_forcing_08_1() { relay_forcing(RELAY_08, false, 6, 10); }
// From relay 9 on, the state and signal tables and the forcing inputs all come from R80. They have
// to change together when a relay moves, or its command would mix values of two groups. Step 1
// stands alone here, and steps 2 to 8 and the command follow in relays_signal_09_1.
void relays_signal_09_0() {
    relay_signal(RELAY_09, kStatesR80, kSignalsR80, 1, 1);
}
void relays_signal_09_1() {
    relay_signal(RELAY_09, kStatesR80, kSignalsR80, 2, 8);
    command(RELAY_09, RLY09_CMD::B_SW, rd::R80::CALMODE::ENA_MODFRC::B_NAME, rd::R80::MOD_RELAY::RELAY9_ON::OR);
}
void relays_config_09_0() { relay_config(RELAY_09, true, 1, 9); }
void relays_outputs_09_0() { relay_outputs(RELAY_09, 1, 3); }
void relays_forcing_09_0() { relay_forcing(RELAY_09, false, 1, 5); }
void relays_forcing_09_1() { relay_forcing(RELAY_09, false, 6, 10); }
void relays_signal_10_0() {
    relay_signal(RELAY_10, kStatesR80, kSignalsR80, 1, 8);
    command(RELAY_10, RLY10_CMD::B_SW, rd::R80::CALMODE::ENA_MODFRC::B_NAME, rd::R80::MOD_RELAY::RELAY10_ON::OR);
}
void relays_config_10_0() { relay_config(RELAY_10, true, 1, 9); }
void relays_outputs_10_0() { relay_outputs(RELAY_10, 1, 3); }
void relays_forcing_10_0() { relay_forcing(RELAY_10, false, 1, 5); }
void relays_forcing_10_1() { relay_forcing(RELAY_10, false, 6, 10); }
// Split after step 5, not after 4 as for relay 4, so the ranges cannot be copied from one relay to
// another.
void relays_signal_11_0() {
    relay_signal(RELAY_11, kStatesR80, kSignalsR80, 1, 5);
}
void relays_signal_11_1() {
    relay_signal(RELAY_11, kStatesR80, kSignalsR80, 6, 8);
    command(RELAY_11, RLY11_CMD::B_SW, rd::R80::CALMODE::ENA_MODFRC::B_NAME, rd::R80::MOD_RELAY::RELAY11_ON::OR);
}
void relays_config_11_0() { relay_config(RELAY_11, true, 1, 9); }
// Output step 1 alone, as for relay 7.
void relays_outputs_11_0() { relay_outputs(RELAY_11, 1, 1); }
void relays_outputs_11_1() { relay_outputs(RELAY_11, 2, 3); }
void relays_forcing_11_0() { relay_forcing(RELAY_11, false, 1, 5); }
void relays_forcing_11_1() { relay_forcing(RELAY_11, false, 6, 10); }
void relays_signal_12_0() {
    relay_signal(RELAY_12, kStatesR80, kSignalsR80, 1, 8);
    command(RELAY_12, RLY12_CMD::B_SW, rd::R80::CALMODE::ENA_MODFRC::B_NAME, rd::R80::MOD_RELAY::RELAY12_ON::OR);
}
// Steps 1 and 2 here, 3 to 9 in relays_config_12_1. Moving the split means changing the end of one
// range and the start of the other together.
void relays_config_12_0() { relay_config(RELAY_12, true, 1, 2); }
void relays_config_12_1() { relay_config(RELAY_12, true, 3, 9); }
void relays_outputs_12_0() { relay_outputs(RELAY_12, 1, 3); }
// Relays 2, 7 and 12 run their forcing in one piece; the others split it after step 5.
void relays_forcing_12_0() { relay_forcing(RELAY_12, false, 1, 10); }

}  // namespace app::CNFG_BO
