// Modbus relay commands of the local relays (R80). The on and off commands set and reset a
// latch (on wins when both come in one pass); the relay's Modbus command is the direct command,
// its saved input or the latch.
#include "appgen/sheets/MOD_RELAY.h"

namespace app::MOD_RELAY {

namespace {

struct ModbusRelay {
    Bool on, off, latch, out;
    BoolIn cmd_on, cmd_off, cmd_direct;
    BoolIn in_on, in_off, in_direct;
};

void on_off(const ModbusRelay& r) {
    r.on.set(r.cmd_on.get() || r.in_on.get());
    r.off.set(r.cmd_off.get() || r.in_off.get());
}

void latch_and_command(const ModbusRelay& r) {
    if (r.on.get() || r.off.get()) r.latch.set(r.on.get());
    r.out.set(r.cmd_direct.get() || r.in_direct.get() || r.latch.get());
}

const ModbusRelay kRelay2{RLY2_ON::OR, RLY2_OFF::OR, RELAY_2::LATCH, RELAY2_ON::OR,
    rd::R80::MOD_BW::BW_CMD::SEL_114, rd::R80::MOD_BW::BW_CMD::SEL_115, rd::R80::MOD_BW::BW_CMD::SEL_43,
    RLY2_ON::IN_2, RLY2_OFF::IN_2, RELAY2_ON::IN_2};
const ModbusRelay kRelay3{RLY3_ON::OR, RLY3_OFF::OR, RELAY_3::LATCH, RELAY3_ON::OR,
    rd::R80::MOD_BW::BW_CMD::SEL_116, rd::R80::MOD_BW::BW_CMD::SEL_117, rd::R80::MOD_BW::BW_CMD::SEL_44,
    RLY3_ON::IN_2, RLY3_OFF::IN_2, RELAY3_ON::IN_2};
const ModbusRelay kRelay4{RLY4_ON::OR, RLY4_OFF::OR, RELAY_4::LATCH, RELAY4_ON::OR,
    rd::R80::MOD_BW::BW_CMD::SEL_118, rd::R80::MOD_BW::BW_CMD::SEL_119, rd::R80::MOD_BW::BW_CMD::SEL_45,
    RLY4_ON::IN_2, RLY4_OFF::IN_2, RELAY4_ON::IN_2};
const ModbusRelay kRelay5{RLY5_ON::OR, RLY5_OFF::OR, RELAY_5::LATCH, RELAY5_ON::OR,
    rd::R80::MOD_BW::BW_CMD::SEL_120, rd::R80::MOD_BW::BW_CMD::SEL_121, rd::R80::MOD_BW::BW_CMD::SEL_46,
    RLY5_ON::IN_2, RLY5_OFF::IN_2, RELAY5_ON::IN_2};
const ModbusRelay kRelay6{RLY6_ON::OR, RLY6_OFF::OR, RELAY_6::LATCH, RELAY6_ON::OR,
    rd::R80::MOD_BW::BW_CMD::SEL_122, rd::R80::MOD_BW::BW_CMD::SEL_123, rd::R80::MOD_BW::BW_CMD::SEL_47,
    RLY6_ON::IN_2, RLY6_OFF::IN_2, RELAY6_ON::IN_2};
const ModbusRelay kRelay7{RLY7_ON::OR, RLY7_OFF::OR, RELAY_7::LATCH, RELAY7_ON::OR,
    rd::R80::MOD_BW::BW_CMD::SEL_124, rd::R80::MOD_BW::BW_CMD::SEL_125, rd::R80::MOD_BW::BW_CMD::SEL_48,
    RLY7_ON::IN_2, RLY7_OFF::IN_2, RELAY7_ON::IN_2};
const ModbusRelay kRelay8{RLY8_ON::OR, RLY8_OFF::OR, RELAY_8::LATCH, RELAY8_ON::OR,
    rd::R80::MOD_BW::BW_CMD::SEL_126, rd::R80::MOD_BW::BW_CMD::SEL_127, rd::R80::MOD_BW::BW_CMD::SEL_49,
    RLY8_ON::IN_2, RLY8_OFF::IN_2, RELAY8_ON::IN_2};
const ModbusRelay kRelay9{RLY9_ON::OR, RLY9_OFF::OR, RELAY_9::LATCH, RELAY9_ON::OR,
    rd::R80::MOD_BW::BW_CMD::SEL_128, rd::R80::MOD_BW::BW_CMD::SEL_129, rd::R80::MOD_BW::BW_CMD::SEL_50,
    RLY9_ON::IN_2, RLY9_OFF::IN_2, RELAY9_ON::IN_2};
const ModbusRelay kRelay10{RLY10_ON::OR, RLY10_OFF::OR, RELAY_10::LATCH, RELAY10_ON::OR,
    rd::R80::MOD_BW::BW_CMD::SEL_130, rd::R80::MOD_BW::BW_CMD::SEL_131, rd::R80::MOD_BW::BW_CMD::SEL_51,
    RLY10_ON::IN_2, RLY10_OFF::IN_2, RELAY10_ON::IN_2};
const ModbusRelay kRelay11{RLY11_ON::OR, RLY11_OFF::OR, RELAY_11::LATCH, RELAY11_ON::OR,
    rd::R80::MOD_BW::BW_CMD::SEL_132, rd::R80::MOD_BW::BW_CMD::SEL_133, rd::R80::MOD_BW::BW_CMD::SEL_52,
    RLY11_ON::IN_2, RLY11_OFF::IN_2, RELAY11_ON::IN_2};
const ModbusRelay kRelay12{RLY12_ON::OR, RLY12_OFF::OR, RELAY_12::LATCH, RELAY12_ON::OR,
    rd::R80::MOD_BW::BW_CMD::SEL_134, rd::R80::MOD_BW::BW_CMD::SEL_135, rd::R80::MOD_BW::BW_CMD::SEL_53,
    RLY12_ON::IN_2, RLY12_OFF::IN_2, RELAY12_ON::IN_2};

}  // namespace

void relays_modbus_2() {
    on_off(kRelay2);
    latch_and_command(kRelay2);
}
void relays_modbus_3() {
    on_off(kRelay3);
    latch_and_command(kRelay3);
}
void relays_modbus_4_0() { kRelay4.on.set(kRelay4.cmd_on.get() || kRelay4.in_on.get()); }
void relays_modbus_4_1() {
    kRelay4.off.set(kRelay4.cmd_off.get() || kRelay4.in_off.get());
    latch_and_command(kRelay4);
}
void relays_modbus_5() {
    on_off(kRelay5);
    latch_and_command(kRelay5);
}
void relays_modbus_6() {
    on_off(kRelay6);
    latch_and_command(kRelay6);
}
void relays_modbus_7() {
    on_off(kRelay7);
    latch_and_command(kRelay7);
}
void relays_modbus_8() {
    on_off(kRelay8);
    latch_and_command(kRelay8);
}
void relays_modbus_9() {
    on_off(kRelay9);
    latch_and_command(kRelay9);
}
void relays_modbus_10() {
    on_off(kRelay10);
    latch_and_command(kRelay10);
}
void relays_modbus_11() {
    on_off(kRelay11);
    latch_and_command(kRelay11);
}
void relays_modbus_12() {
    on_off(kRelay12);
    latch_and_command(kRelay12);
}

}  // namespace app::MOD_RELAY
