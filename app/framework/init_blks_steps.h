// The parts of the block initialisation that start tasks and open the links. init_blks (in
// every application library) calls them at their places; the module start compiles the real
// ones into the program's library (init_blks_steps.cpp), and a library without the module
// start (a logic test's) gets the empty ones of the platform library.
#pragma once

#include <cstdint>

#include "runtime/comms/modbus/modbus_master.h"
#include "runtime/comms/modbus/modbus_slave.h"
#include "runtime/comms/modbus/modbus_transport.h"
#include "runtime/platform/kernel.h"

// Tasks that belong to blocks of group g (0..5, R5..R160), created after the group's initial
// states: "LogEventMonitor" with R10, the four CAN device tasks with R20,
// "COND_MON_NV_MEM_LOG_6496" with R80.
void init_blks_group_tasks(int g);

// The steps of init_blks that start tasks and links, by their place in the start-up.
enum InitBlksStep : int {
    INIT_BLKS_TMR_MESSAGE = 5,   // "get_tmr_message"
    INIT_BLKS_PORTS = 6,         // port numbers into the port blocks, serial ports opened
    INIT_BLKS_CAN = 7,           // CAN protocols, or the event that there is no CAN
    INIT_BLKS_SCAN_TCP = 9,      // "scan_tcp"
    INIT_BLKS_MODBUS = 10,       // the five Modbus slaves and the master
    INIT_BLKS_KZ_SCHED = 11,     // "kz_sched"
    INIT_BLKS_SERVICE = 12,      // the service protocol
};
void init_blks_step(int step);

// Creates a task of the start-up and resumes it; 0 (with a message) when it cannot be created.
TASK_ID init_blks_start_task(TASK_ENTRY entry, int stack, int priority, const char* name);

// Task "kz_sched": waits on "app_inited", then sleeps 100 ms in a loop; the pseudo group it
// stands for is served by the transfer functions.
int kz_sched(intptr_t);

// Hooks exported for the OS image and the expansion-chassis wait.
const char* Return_CPU_STRING();
int32_t Return_CPU_TYPE();
int32_t special_case_touch();
int32_t GenRedundantCRC();

// ---- communications services (Modbus comes from runtime/comms; the rest are stand-ins in
// comms_standins.cpp) ----

// The synchroniser link's master tables, status words, address pointer variables and its one
// command (function 4, address 50000, 76 registers). They belong to the link's sheet; until an
// application declares them there they live here, outside tmrSection.
extern int16_t _AR_IFACE_VOLK2_TCP_LINK_9518[76];
extern int16_t _AW_IFACE_VOLK2_TCP_LINK_9518[1];
extern int32_t _BR_IFACE_VOLK2_TCP_LINK_9518[1];
extern int32_t _BW_IFACE_VOLK2_TCP_LINK_9518[1];
extern int32_t _IFACE_VOLK2_TCP_LINK_9518_STAT[2];
extern ModbusMasterCommand _MOD_TAB_IFACE_VOLK2_TCP_LINK_9518[2];

// CAN protocols of the CAN networks (only on CPUs with CAN hardware).
void init_can_protocols();
// The service protocol: tasks "QV_SLAVE" and "TCP_LISTENER".
void InitializeQuorvane(int32_t tcp_enabled, int32_t serial_ports, int32_t read_level,
                        int32_t write_level, int32_t user_level);
// Bodies of the CAN device tasks.
int CANOPEN_ZEMSlowMsg5(intptr_t);
int ZEM_Tx_Rcv_Identity5(intptr_t);
int CANOPEN_TAJSlowMsg5(intptr_t);
int TAJ_Tx_Rcv_Identity5(intptr_t);
