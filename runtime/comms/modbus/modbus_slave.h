// Modbus slave ports. Each port is one task, "do_modbus" (priority 39, on every CPU), that
// serves one virtual device (serial line, UDP socket or Modbus TCP connection) with one set of
// four tables. The task only works with a device of its own CPU's slot and idles (status 14) on
// the others. A port never stores a write where it arrives: every accepted write leaves as a
// TMR message (0x2208) and changes the tables on all three CPUs when "get_tmr_message"
// executes it; transaction and error counts travel the same way (0x2201, 0x9000).
//
// Request handling is written once (modbus_serve_request) over the frame record that every
// transport fills (modbus_frame.h, modbus_transport.h).
#pragma once

#include <cstdint>

#include "runtime/comms/modbus/modbus_frame.h"
#include "runtime/tmr/tmr_msg.h"

constexpr int kModbusPortsMax = 200;

// The TMR message codes of the Modbus runtime, by their names.
constexpr int32_t S_T_CMD = tmrcmd::kModTransCount;   // 0x2201: an mr_i integer + 1
constexpr int32_t S6_CMD = tmrcmd::kModSlaveWrite;    // 0x2208: one element of a port's table
constexpr int32_t M_T_CMD = tmrcmd::kModLoopCount;    // 0x2211: a master's ModbusLooper + 1
constexpr int32_t M_M_CMD = tmrcmd::kModLinkStatus;   // 0x2221: a master's status word   // port ids 0..199 (slave), port indexes (master)

// The record `modbus` fills and hands to the port task, which frees it after taking its copy.
// Field order as the port's creation gives them; pointer fields point at pool variables.
struct ModbusSlavePortConfig {
    int32_t* port_var;        // virtual device number the port serves
    int32_t* address_var;     // this slave's address (unit id)
    int32_t* mode_var;        // serial framing: 1 ASCII, 2 RTU (anything else: 1)
    int32_t spare3;
    int32_t* coils;           // 32-bit booleans, written by functions 5 and 15
    int32_t coil_start, coil_count;
    int32_t* inputs;          // discrete inputs (32-bit booleans), filled by the application
    int32_t input_start, input_count;
    int16_t* in_regs;         // input registers, filled by the application
    int32_t in_reg_start, in_reg_count;
    int16_t* hold_regs;       // holding registers, written by functions 6 and 16
    int32_t hold_reg_start, hold_reg_count;
    int32_t* error_count_var;     // +1 for every exception reply and every link error
    int32_t* trans_count_var;     // +1 for every request addressed to this slave
    int32_t* last_error_var;      // code of the last exception or link error
    int32_t* port_var_copy;       // field 0 again; not used
    int32_t port_id;              // 0..199: _modSPid entry and RedModTables id
    int32_t spare21;
    float* timeout_var;           // receive time-out in seconds (TCP)
    int32_t* coil_write_enable;   // functions 5 and 15 act only while it is 1
    int32_t* reg_write_enable;    // functions 6 and 16 act only while it is 1
};

// Creates one slave port and its task; the arguments are the record's fields 0..18, then the
// port id, field 21, the time-out variable and the two write enables. 0 started, -1 refused
// (port id outside 0..199, no memory, or no task; reported as an application event).
int32_t modbus(int32_t* port_var, int32_t* address_var, int32_t* mode_var, int32_t spare3,
               int32_t* coils, int32_t coil_start, int32_t coil_count, int32_t* inputs,
               int32_t input_start, int32_t input_count, int16_t* in_regs, int32_t in_reg_start,
               int32_t in_reg_count, int16_t* hold_regs, int32_t hold_reg_start,
               int32_t hold_reg_count, int32_t* error_count_var, int32_t* trans_count_var,
               int32_t* last_error_var, int32_t port_id, int32_t spare21, float* timeout_var,
               int32_t* coil_write_enable, int32_t* reg_write_enable);
// The common read hook word that start-up hands to every port as its spare word (unused).
extern int32_t _MODBUS_READ;
// The port task (argument: the ModbusSlavePortConfig record).
int do_modbus(intptr_t record);
// Empty hook called by every Modbus task before it starts.
void ModTaskEnable();

// Hook of the master/backup redundancy: 1 forces every write element to be sent. Inactive in
// this configuration (no redundant CPUs expected), so it answers 0.
int32_t CheckRedundantCpusModbusSlave();

// The device a port variable selects: a number outside 0..30 selects device 0.
int32_t modbus_slave_device(int32_t port_var);

// ---- the request handler ----

// One port's working view, taken from its record by the task.
struct ModbusSlaveView {
    int32_t* coils;
    int32_t coil_start, coil_count;
    int32_t* inputs;
    int32_t input_start, input_count;
    int16_t* in_regs;
    int32_t in_reg_start, in_reg_count;
    int16_t* hold_regs;
    int32_t hold_reg_start, hold_reg_count;
    int32_t* error_count_var;
    int32_t* last_error_var;
    int32_t port_id;
    int32_t* coil_write_enable;
    int32_t* reg_write_enable;
    int32_t bit_limit;        // 1888; ASCII 944
    int32_t reg_limit;        // 118; ASCII 59
};

// What became of one request addressed to this slave.
enum class ModbusServed {
    Reply,       // the record holds the reply (data or echo)
    Exception,   // the record holds an exception reply; one error counted
};

// Serves one request whose address matched: turns the record into the reply and queues the TMR
// messages of a write first. A write whose messages cannot all be queued is answered with
// exception 4, so that no write is acknowledged and lost.
ModbusServed modbus_serve_request(const ModbusSlaveView& port, ModbusFrameRecord* rec);

// Turns the record into an exception reply (function | 0x80, the code, length 3) and sends it
// with `send` (none: only the record is changed).
using ModbusSendFn = void (*)(int32_t device, ModbusFrameRecord* rec);
void moderror(int32_t device, ModbusFrameRecord* rec, int32_t code, ModbusSendFn send);

// Quantity registers from table position `from`, high byte first; those at or past `remaining`
// are 0. Returns 2 x quantity.
int32_t fetchreg(const int16_t* from, int32_t quantity, uint8_t* out, int32_t remaining);
// ceil(quantity / 8) bytes of booleans, element k of a group of eight in bit k; elements at or
// past `remaining` and bits past the quantity are 0. Returns the bytes written.
int32_t fetchdig(const int32_t* from, int32_t quantity, uint8_t* out, int32_t remaining);
// One byte of up to eight elements: a bit is 1 only when its element is exactly 1.
uint8_t packbits(const int32_t* elements, int32_t n);
// The write path: one 0x2208 message per element whose value differs from the table (every
// element when force is 1). 1 when every message was queued, 0 when one was dropped.
int32_t storedig(const int32_t* table, int32_t quantity, const uint8_t* data, int32_t port_id,
                 int32_t first, int32_t force);
int32_t storereg(const int16_t* table, int32_t quantity, const uint8_t* data, int32_t port_id,
                 int32_t first, int32_t force);
// Counts one error (0x2201 on the error count) and records its code (0x9000 on the last error).
void set_error_exception(int32_t* error_count_var, int32_t* last_error_var, int32_t code,
                         int32_t port_id);

// Message senders. They answer 1 when the message was dropped (the queue stayed full), else 0.
int32_t MOD_SendSysMessage_S6_CMD(int32_t port_id, int32_t value, int32_t element);
int32_t MOD_SendSysMessage_S_T_CMD(int32_t mr_i_index);
// The text as an application event of level 6.
void KZIO_SendAppSysError(const char* text);
// Index of an integer in mr_i, or -1 when it lies outside the pool.
int32_t Fetch_tCntIValAddress(const int32_t* variable);

// ---- the link directory ----
// RedModTables lists the write tables of every port (tmr_msg.h); `modbus` and `modmstr` enter
// their port's row when they create it. One row per id; at most this many rows.
constexpr int kRedModRows = 16;
// Enters or replaces the row of `row.id`; false when the directory is full.
bool modbus_register_tables(const RedModEntry& row);

// Replies sent and link statuses per slave port id on this CPU (diagnosis; per CPU on purpose,
// they say which CPU served what).
extern int32_t ModbusSlaveReplies[kModbusPortsMax];
extern int32_t ModbusSlaveLastStatus[kModbusPortsMax];
