// STAND-INS for the communication services that the block initialisation starts: CAN
// protocols and device tasks (Modbus and the service protocol are built: runtime/comms). The
// communications runtime replaces this file: until then each entry point keeps its arguments,
// and the CAN device tasks only sleep.
#include "app/framework/init_blks_steps.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/app_event.h"
#include "runtime/tmr/start.h"

namespace {

// The CAN device tasks act first 2 s after their creation.
int can_device_task(intptr_t) {
    KZOS_SleepMillisec(2000);
    for (;;) KZOS_SleepMillisec(1000);
    return 0;
}

}  // namespace

void init_can_protocols() {}

int CANOPEN_ZEMSlowMsg5(intptr_t arg) { return can_device_task(arg); }
int ZEM_Tx_Rcv_Identity5(intptr_t arg) { return can_device_task(arg); }
int CANOPEN_TAJSlowMsg5(intptr_t arg) { return can_device_task(arg); }
int TAJ_Tx_Rcv_Identity5(intptr_t arg) { return can_device_task(arg); }
