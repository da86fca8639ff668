// The remote relay node: the relay paths in R80 (chunks 46 to 49), each followed by the relay's
// network-A node word, then the network-B node words; the relays' configuration side in R160.
// While the I/O lock is set every node word commands de-energise; the relays keep computing.
#include "app/frame/frame.h"
#include "app/logic/07_dio/relay_output.h"
#include "appgen/sheets/JV5_BO.h"
#include "appgen/sheets/JV_BO_MUX.h"
#include "runtime/blocks/channels/remote.h"
#include "runtime/comms/service/qv_app.h"
#include "runtime/platform/bus.h"

namespace app::JV5_BO {

namespace {

using app::ub::relay_config;
using app::ub::relay_forcing;
using app::ub::relay_outputs;
using app::ub::relay_signal;

// Node word of relay n (1 .. 16) on one network: the command unless the I/O lock is set, and on
// the VME master the readback (1 when the node reports the channel's bit as 0).
void node_word(Bool display, Bool rdbk, bool command, const RemoteIoNetWords& net, int n) {
    // The lock goes in as a separate argument and the command by value, so RLY_OUT and
    // ENERGIZE_CMD keep the computed state while the lock is set. Relay numbers start at 1 and the
    // node's output words at 0: relay 16 uses bout[15].
    blk::remote_relay_step(display.addr(), rdbk.addr(), VmeMasterController, command ? 1 : 0,
                           IsIOLockSet(), net.bo.bout[n - 1]);
}

// Steps first .. last of relay n's path: 1 to 8 the relay block, 9 and 10 its network-A word.
void relay_path(int n, int first, int last) {
    // n must be 1 .. 16, because it indexes the relay, display and readback tables as n - 1
    // without a check.
    const app::ub::RelayOutputUserBlock& u = *kRelays[n - 1];
    // relay_signal knows steps up to 8 only, so a longer range is cut there: 6 .. 10 runs 6, 7 and
    // 8 here and leaves the rest to the node word.
    if (first <= 8) relay_signal(u, kStates, kSignals, first, last < 8 ? last : 8);
    // Steps 9 and 10 are a single call, made as soon as last reaches 9. A split between 9 and 10
    // would therefore write the word twice. The word takes RLY_OUT from step 7, so it has to
    // follow the block's steps to carry this pass's decision.
    if (last >= 9) node_word(kDisplayA[n - 1], kRdbkA[n - 1], u.RLY_OUT.B_SW.get(), remote_io_KA_CAN1, n);
}

// Sends ENERGIZE_CMD, which step 8 copies from RLY_OUT. The relay's path must have run first in
// the pass, or network B carries the previous command while network A already has the new one.
void network_b(int n) {
    node_word(kDisplayB[n - 1], kRdbkB[n - 1], kRelays[n - 1]->ENERGIZE_CMD.B_NAME.get(), remote_io_KB_CAN1, n);
}

}  // namespace

void relays_path_01_0() { relay_path(1, 1, 10); }
void relays_path_02_0() { relay_path(2, 1, 10); }
void relays_path_03_0() { relay_path(3, 1, 10); }
void relays_path_04_0() { relay_path(4, 1, 10); }
void relays_path_05_0() { relay_path(5, 1, 10); }
void relays_path_06_0() { relay_path(6, 1, 10); }
// Relay 7 stops after the option step. The result waits in RLY_OPTIONS until relays_path_07_1
// applies inversion and forcing and writes the command and node word, so this half must run first.
void relays_path_07_0() { relay_path(7, 1, 5); }
void relays_path_07_1() { relay_path(7, 6, 10); }
void relays_path_08_0() { relay_path(8, 1, 10); }
void relays_path_09_0() { relay_path(9, 1, 10); }
void relays_path_10_0() { relay_path(10, 1, 10); }
void relays_path_11_0() { relay_path(11, 1, 10); }
void relays_path_12_0() { relay_path(12, 1, 10); }
// Only the function state is selected in this half; the level switch and everything after it
// follow in relays_path_13_1.
void relays_path_13_0() { relay_path(13, 1, 1); }
void relays_path_13_1() { relay_path(13, 2, 10); }
void relays_path_14_0() { relay_path(14, 1, 10); }
void relays_path_15_0() { relay_path(15, 1, 10); }
void relays_path_16_0() { relay_path(16, 1, 10); }

// Relay 16 is left out because relays_network_b_16 sends it separately.
void relays_network_b() {
    for (int n = 1; n <= 15; ++n) network_b(n);
}
void relays_network_b_16() { network_b(16); }

// The order matters: relay_config samples the numbers and sets the configuration enable,
// relay_outputs then publishes those numbers, and relay_forcing tests the sampled function and the
// same enable.
void relays_config_01_0() {
    relay_config(RELAY_01, false, 1, 9);
    relay_outputs(RELAY_01, 1, 3);
    relay_forcing(RELAY_01, true, 1, 10);
}
void relays_config_02_0() {
    relay_config(RELAY_02, false, 1, 9);
    relay_outputs(RELAY_02, 1, 3);
    relay_forcing(RELAY_02, true, 1, 10);
}
// Forcing is split after step 5 for this relay: requests, latch, drop-out delay and reset pulse
// are settled here, and the forced state, inversion, texts and feedback follow in
// relays_config_03_1.
void relays_config_03_0() {
    relay_config(RELAY_03, false, 1, 9);
    relay_outputs(RELAY_03, 1, 3);
    relay_forcing(RELAY_03, true, 1, 5);
}
// Must follow relays_config_03_0, since step 6 reads the delay output and the reset pulse left in
// the block by steps 4 and 5.
void relays_config_03_1() {
    relay_forcing(RELAY_03, true, 6, 10);
}
void relays_config_04_0() {
    relay_config(RELAY_04, false, 1, 9);
    relay_outputs(RELAY_04, 1, 3);
    relay_forcing(RELAY_04, true, 1, 5);
}
void relays_config_04_1() {
    relay_forcing(RELAY_04, true, 6, 10);
}
void relays_config_05_0() {
    relay_config(RELAY_05, false, 1, 9);
    relay_outputs(RELAY_05, 1, 3);
    relay_forcing(RELAY_05, true, 1, 5);
}
void relays_config_05_1() {
    relay_forcing(RELAY_05, true, 6, 10);
}
void relays_config_06_0() {
    relay_config(RELAY_06, false, 1, 9);
    relay_outputs(RELAY_06, 1, 3);
    relay_forcing(RELAY_06, true, 1, 5);
}
void relays_config_06_1() {
    relay_forcing(RELAY_06, true, 6, 10);
}
void relays_config_07_0() {
    relay_config(RELAY_07, false, 1, 9);
    relay_outputs(RELAY_07, 1, 3);
    relay_forcing(RELAY_07, true, 1, 5);
}
void relays_config_07_1() {
    relay_forcing(RELAY_07, true, 6, 10);
}
void relays_config_08_0() {
    relay_config(RELAY_08, false, 1, 9);
    relay_outputs(RELAY_08, 1, 3);
    relay_forcing(RELAY_08, true, 1, 5);
}
void relays_config_08_1() {
    relay_forcing(RELAY_08, true, 6, 10);
}
void relays_config_09_0() {
    relay_config(RELAY_09, false, 1, 9);
    relay_outputs(RELAY_09, 1, 3);
    relay_forcing(RELAY_09, true, 1, 5);
}
void relays_config_09_1() {
    relay_forcing(RELAY_09, true, 6, 10);
}
void relays_config_10_0() {
    relay_config(RELAY_10, false, 1, 9);
    relay_outputs(RELAY_10, 1, 3);
    relay_forcing(RELAY_10, true, 1, 5);
}
void relays_config_10_1() {
    relay_forcing(RELAY_10, true, 6, 10);
}
void relays_config_11_0() {
    relay_config(RELAY_11, false, 1, 9);
    relay_outputs(RELAY_11, 1, 3);
    relay_forcing(RELAY_11, true, 1, 5);
}
void relays_config_11_1() {
    relay_forcing(RELAY_11, true, 6, 10);
}
// Relays 12 to 15 run all ten forcing steps in one call, as relays 1 and 2 do.
void relays_config_12_0() {
    relay_config(RELAY_12, false, 1, 9);
    relay_outputs(RELAY_12, 1, 3);
    relay_forcing(RELAY_12, true, 1, 10);
}
void relays_config_13_0() {
    relay_config(RELAY_13, false, 1, 9);
    relay_outputs(RELAY_13, 1, 3);
    relay_forcing(RELAY_13, true, 1, 10);
}
void relays_config_14_0() {
    relay_config(RELAY_14, false, 1, 9);
    relay_outputs(RELAY_14, 1, 3);
    relay_forcing(RELAY_14, true, 1, 10);
}
void relays_config_15_0() {
    relay_config(RELAY_15, false, 1, 9);
    relay_outputs(RELAY_15, 1, 3);
    relay_forcing(RELAY_15, true, 1, 10);
}
// Relay 16 is split after forcing step 5 again, so relays_config_16_1 has to come after it.
void relays_config_16_0() {
    relay_config(RELAY_16, false, 1, 9);
    relay_outputs(RELAY_16, 1, 3);
    relay_forcing(RELAY_16, true, 1, 5);
}
void relays_config_16_1() {
    relay_forcing(RELAY_16, true, 6, 10);
}

}  // namespace app::JV5_BO
