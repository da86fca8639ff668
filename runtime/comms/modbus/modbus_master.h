// Modbus master ports. Each port is one task, "do_modmstr" (priority 39, on every CPU), that
// works through a generated command table over one virtual device: it builds the requests,
// checks the replies, and moves what it reads into its tables through TMR messages (0x2208), so
// that the three CPUs hold the same values. It reports the link in a status word (0x2221) and
// advances a loop counter on every poll (0x2211); the application watches both. Only the CPU
// that owns the device talks to the slave; the others get status 14 and send nothing.
#pragma once

#include <cstdint>

#include "runtime/comms/modbus/modbus_frame.h"

// One command of a port's table. A row whose first word is -1 ends the table.
struct ModbusMasterCommand {
    int32_t* unit_var;          // slave's unit id; also the command's key in the retry queue
    int32_t function;           // 1, 2, 3, 4, 15 or 16 in the first byte
    int32_t* status_table;      // the port's status table
    int32_t start_address;      // Modbus address of the first element on the slave
    int32_t table_start;        // first element of the port's table
    int32_t count;              // number of elements
    int32_t* timeout_var;       // reply time-out in ms; also the pause after a failed command
    int32_t** ip_vars[4];       // pointer variables to the four address bytes, first byte first
    int32_t** port_var;         // pointer variable to the slave's UDP port
    int32_t spare;              // carried as the extra word of the status message
};
// The first word of the end row.
inline int32_t* modbus_command_end() { return reinterpret_cast<int32_t*>(intptr_t{-1}); }

// The record `modmstr` fills and hands to the port task.
struct ModbusMasterPortConfig {
    int32_t* port_var;          // virtual device number
    int32_t* mode_var;          // 1 ASCII, 2 RTU for a serial device (anything else: 1)
    int32_t spare2;
    int32_t* coil_write;        // values that function 15 sends
    int32_t* coil_read;         // filled by functions 1 and 2
    int16_t* reg_read;          // filled by functions 3 and 4
    int16_t* reg_write;         // values that function 16 sends
    ModbusMasterCommand* commands;
    int32_t* status_table;      // two status words
    int32_t* elapsed_var;       // ms since the start of the pass, advanced by the application
    int32_t* period_var;        // shortest time of one pass, ms
    int32_t status_selector;    // 1: word 0 of the status table, else word 1
    int32_t port_index;         // 0..199: _modMPid, ModbusLooper and the RedModTables id
    int32_t spare13;
};

// The retry queue of a port: 16 slots, 15 usable; each slot's delay counts from the slot before.
constexpr int kModbusRetrySlots = 16;
struct ModbusRetryQueue {
    int32_t head;               // oldest slot
    int32_t tail;               // next free slot
    int32_t delay[kModbusRetrySlots];
    intptr_t key[kModbusRetrySlots];
};
// Appends the key with the delay less the delays already queued; -1 when full.
int32_t modqput(ModbusRetryQueue* q, int32_t delay, intptr_t key);
// 1 when the key is queued.
int32_t modqon(const ModbusRetryQueue* q, intptr_t key);
// Drops the oldest slot; -1 when empty.
int32_t modqrmv(ModbusRetryQueue* q);

// Loop counters, one per master port index (raised by 0x2211 on every CPU).
extern int32_t ModbusLooper[2];

// Creates one master port; the arguments are the record's fields in order. Does nothing for an
// empty command table. 0 started (or nothing to do), -1 refused.
int32_t modmstr(int32_t* port_var, int32_t* mode_var, int32_t spare2, int32_t* coil_write,
                int32_t* coil_read, int16_t* reg_read, int16_t* reg_write,
                ModbusMasterCommand* commands, int32_t* status_table, int32_t* elapsed_var,
                int32_t* period_var, int32_t status_selector, int32_t port_index, int32_t spare13);
int do_modmstr(intptr_t record);

// A reply checked against its request: the reply's own status when not 0; for an exception
// reply its code (0 too), or 23 for a code above 15; 22 for another address, 21 for another
// function; else 0.
int32_t ckmoderr(const ModbusFrameRecord& reply, const ModbusFrameRecord& request);
// The elements a read reply carries, to be stored: the quantity asked for, or fewer when the
// reply's byte count says fewer, and never more than its frame holds. -1 for a reply without a
// byte count.
int32_t modbus_read_reply_count(const ModbusFrameRecord& reply, int32_t function, int32_t quantity);
// The request's socket address from the command's address and port variables.
void ModMstr_SetIp(const ModbusMasterCommand* cmd, ModbusFrameRecord* rec);
// Sends the status (0x2221) when the device is this CPU's or no CPU's, and for another CPU's
// device only a 0.
void MOD_SetErrorValue(int32_t* status_word, const ModbusMasterCommand* cmd, int32_t device,
                       int32_t port_index, int32_t value);
void MOD_SendSysMessage_M_T_CMD(int32_t port_index);
