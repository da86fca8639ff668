// Modbus relay commands of the local relays (R80). The on and off commands set and reset a
// latch (on wins when both come in one pass); the relay's Modbus command is the direct command,
// its saved input or the latch.
#include <cstddef>

#include "appgen/sheets/MOD_RELAY.h"

namespace app::MOD_RELAY {

namespace {

// Relay n (2 .. 12) is entry n - 2 of the relay tables.
void on(int n) {
    const auto k = static_cast<std::size_t>(n - 2);
    kOn[k].set(kCoilOn[k].get() || kInOn[k].get());
}

void off(int n) {
    const auto k = static_cast<std::size_t>(n - 2);
    kOff[k].set(kCoilOff[k].get() || kInOff[k].get());
}

void latch_and_command(int n) {
    const auto k = static_cast<std::size_t>(n - 2);
    if (kOn[k].get() || kOff[k].get()) kLatch[k].set(kOn[k].get());
    kCommand[k].set(kCoilDirect[k].get() || kInDirect[k].get() || kLatch[k].get());
}

void relay(int n) {
    on(n);
    off(n);
    latch_and_command(n);
}

}  // namespace

void relays_modbus_2() { relay(2); }
void relays_modbus_3() { relay(3); }
void relays_modbus_4_0() { on(4); }
void relays_modbus_4_1() {
    off(4);
    latch_and_command(4);
}
void relays_modbus_5() { relay(5); }
void relays_modbus_6() { relay(6); }
void relays_modbus_7() { relay(7); }
void relays_modbus_8() { relay(8); }
void relays_modbus_9() { relay(9); }
void relays_modbus_10() { relay(10); }
void relays_modbus_11() { relay(11); }
void relays_modbus_12() { relay(12); }

}  // namespace app::MOD_RELAY
