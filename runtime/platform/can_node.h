// Simulated CANopen nodes on the simulated CAN buses, for tests: an NMT slave with boot-up and
// heartbeat, an SDO server (expedited upload and download, segmented upload) over a small
// object table, and PDO send and capture. A node's state lives in the chassis segment; it
// reacts to each frame within the call that puts the frame on its bus, whichever process that
// is, so its answers wait in the receiving controllers' queues at once.
#pragma once

#include <cstdint>

#include "runtime/platform/can_sim.h"

// Adds a node with `node_id` on `bus` (state 127, no objects). Returns its slot, or -1 when
// every slot is taken.
int can_node_add(HwImage& hw, int bus, uint8_t node_id);
// Removes every node.
void can_node_clear(HwImage& hw);
// Sets (or adds) an object; `length` 1..4 answers expedited, longer values segmented
// (kNodeObjectBytes at most). Returns false when the table is full or the value too long.
bool can_node_set_object(HwImage& hw, int n, uint16_t index, uint8_t sub, const void* value,
                         int length, bool writable = true);
bool can_node_set_u32(HwImage& hw, int n, uint16_t index, uint8_t sub, uint32_t value,
                      int length = 4, bool writable = true);
// An object's value (little-endian, up to 4 bytes); 0 when absent.
uint32_t can_node_get_u32(HwImage& hw, int n, uint16_t index, uint8_t sub);
// A copy of a node's record (counters, state, captures).
HwCanNode can_node_state(HwImage& hw, int n);
// Switches: a silent node answers nothing; heartbeat period in ms (0 off).
void can_node_set_silent(HwImage& hw, int n, bool silent);
void can_node_set_heartbeat(HwImage& hw, int n, uint16_t period_ms, uint64_t now_ns);
// Adds a CAN I/O module of the distributed-I/O networks on `bus` with `node_id`: module
// function `function` (0x6001 analog I/O, 0x5001 contact input, 0x4001 relay output, 0x1001
// RTD, 0x2001 thermocouple) at object 0x2000, its channels' objects (0x2268 readings; RTD and
// thermocouple 0x2269 and 0x6430, thermocouple 0x2266), identity 0x1018 sub 1..4 (serial
// `serial`), error register 0x1001, SYNC period 0x1006, name 0x1008, software version 0x100A,
// store 0x1010, heartbeat 0x1017, temperature 0x2212, port select and port 0x2264, and the
// PDO event timers 0x1400..0x1403 and 0x1800..0x1803 sub 5. It boots on an NMT reset. While
// operational it sends its four transmit PDOs (0x180 .. 0x480 + node id, zero data) at the
// shortest of those event times that is set, every 100 ms while none is.
int can_node_add_io_module(HwImage& hw, int bus, uint8_t node_id, uint32_t function,
                           const char* name, const char* sw_version, uint32_t serial);
// The node sends a frame (a PDO, a boot-up ...) on its bus.
int can_node_send(HwImage& hw, int n, uint16_t cob, const uint8_t* data, int length);
// The node reboots: NMT state 0, then a boot-up frame and state 127.
void can_node_boot(HwImage& hw, int n);
// Adds a drive of the driver network on `bus` with `node_id`: a servo position controller
// (kind hwcan::kDriveServo) or a valve positioner (hwcan::kDrivePositioner), with identity
// 0x1018 (serial `serial`). It boots on an NMT reset and, while operational, takes its demand
// message (0x200 + node id) and sends its transmit messages: the position feedback (0x180 +
// node id, the servo's voltages 0x280 + node id too) every 20 ms, the rest every 200 ms (servo
// 0x380, 0x480, 0x1E0, 0x2E0, 0x3E0; positioner 0x280, 0x380, 0x480, 0x1E0 .. 0x4E0, + node id).
// The position it reports is the last demand's raw value; it reports no fault.
int can_node_add_drive(HwImage& hw, int bus, uint8_t node_id, uint8_t kind, uint32_t serial);
