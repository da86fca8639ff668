// The pre-operational command to every distributed-I/O node (nothing in this system calls it).
#include <initializer_list>

#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/platform/kernel.h"

void AllRtCanNtwGoPreOperational() {
    if (can_net_words.vtrx_baud == nullptr) can_net_default_words();
    for (uint8_t port : {uint8_t(2), uint8_t(0)})
        for (int k = 0; k < 5; ++k)
            CanOpenNodeGoPreOperational(port, *can_net_words.vtrx_node_id[k] & 0xFF);
    taskDelay(sysClkRateGet() / 10);
}
