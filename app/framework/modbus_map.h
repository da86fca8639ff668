// The tables of an application's Modbus slave map, handed to the start-up before it opens the
// slave ports (a map block's start-up step, in its group's phase of init_blks). A port whose
// map hands nothing over serves empty tables (every request refused with exception 2).
#pragma once

#include <cstdint>

struct ModbusPortTables {
    int32_t* coils;       // written by TMR messages: inside tmrSection
    int32_t* inputs;      // discrete inputs, rebuilt by the application every pass
    int16_t* in_regs;     // input registers, rebuilt by the application every pass
    int16_t* hold_regs;   // written by TMR messages: inside tmrSection
};

// Port ids 0..199. Out-of-range ids are ignored.
void init_blks_modbus_tables(int32_t port_id, const ModbusPortTables& tables);
