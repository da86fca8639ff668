// STAND-INS for the communication services that the block initialisation starts: "scan_tcp"
// and the Modbus slaves and master (the service protocol is built: runtime/comms/service; the
// CAN protocols and device tasks: runtime/comms/canopen). The communications runtime replaces
// this file: until then each entry point keeps its arguments and creates its tasks with their
// names, stacks and priorities, and every task
// waits for the end of the start and then only sleeps (no link is served).
#include <cstdio>

#include "app/framework/init_blks_steps.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/app_event.h"
#include "runtime/tmr/start.h"

namespace {

constexpr int kMaxModbusInstances = 200;

// Body of every stand-in task: held back until the start ends, then idle.
int idle_after_start(intptr_t) {
    KZOS_WaitSemaphore(app_inited, -1);
    for (;;) KZOS_SleepMillisec(1000);
    return 0;
}

}  // namespace

int32_t _MODBUS_READ(int32_t, int32_t) { return 0; }

int32_t modbus(const int32_t*, int32_t*, const int32_t*, ModbusReadFn, void*, int32_t, int32_t,
               void*, int32_t, int32_t, void*, int32_t, int32_t, void*, int32_t, int32_t,
               int32_t*, int32_t*, int32_t*, int32_t instance, int32_t, float*, int32_t*,
               int32_t*) {
    if (instance < 0 || instance >= kMaxModbusInstances) {
        char text[80];
        std::snprintf(text, sizeof text, "Modbus slave instance %d outside 0 .. 199", instance);
        SendAppEvent(6, text);
        return -1;
    }
    _modSPid[instance] = init_blks_start_task(idle_after_start, 4096, 39, "do_modbus");
    return 0;
}

int32_t modmstr(const int32_t*, const int32_t*, ModbusReadFn, void*, void*, void*, void*, void*,
                void*, int32_t*, int32_t*, int32_t instance, int32_t, int32_t) {
    if (instance < 0 || instance >= kMaxModbusInstances) {
        char text[80];
        std::snprintf(text, sizeof text, "Modbus master instance %d outside 0 .. 199", instance);
        SendAppEvent(6, text);
        return -1;
    }
    _modMPid[instance] = init_blks_start_task(idle_after_start, 8192, 39, "do_modmstr");
    return 0;
}

int scan_tcp(intptr_t arg) { return idle_after_start(arg); }


