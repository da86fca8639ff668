// STAND-INS for the task and link steps of the block initialisation, for an application
// library built without the module start (a logic test's): nothing to start. Weak, and in the platform
// library, which comes after every application library on the link line, so that a library
// with the module start always links its own (init_blks_steps.cpp).
#include "app/framework/init_blks_steps.h"
#include "app/framework/modbus_map.h"

__attribute__((weak)) void init_blks_group_tasks(int) {}
__attribute__((weak)) void init_blks_step(int) {}
__attribute__((weak)) void init_blks_modbus_tables(int32_t, const ModbusPortTables&) {}
