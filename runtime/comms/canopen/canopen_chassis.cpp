// The chassis task of each CPU: resets the three networks, waits for TMR synchronisation,
// then every 20 ms runs the network checks of the networks whose owner is in cpusgood and
// drives the CPU's CAN LED from its own network block; on CPU C, the drive network's owner, sends
// its drive devices' identifier and identity words to their pins; then, on CPUs A and B,
// supervises the own network's I/O modules (canopen_nodes.cpp), and marks the other network's
// nodes released.
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_zkent.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"

int32_t PreviousLEDStateA, PreviousLEDStateC, PreviousLEDStateF;

void can_led_update(int led, int32_t red, int32_t green, int32_t* memory) {
    const int32_t s = red + 2 * green;
    if (s == *memory) return;
    if (red != 0) (led == 1 ? KZCanLed1Red : KZCanLed2Red)();
    else if (green != 0) (led == 1 ? KZCanLed1Green : KZCanLed2Green)();
    else (led == 1 ? KZCanLed1Off : KZCanLed2Off)();
    *memory = s;
}

namespace {

constexpr uint32_t kStartDelay_ms = 200;
constexpr uint32_t kPass_ms = 20;
constexpr uint32_t kBindPoll_ms = 10;

void led_of(int me) {
    const CanNetWords& w = can_net_words;
    if (me == 0) can_led_update(1, *w.net[0].red_led, *w.net[0].grn_led, &PreviousLEDStateA);
    else if (me == 1) can_led_update(1, *w.net[1].red_led, *w.net[1].grn_led, &PreviousLEDStateC);
    else can_led_update(2, *w.c_red_led, *w.c_grn_led, &PreviousLEDStateF);
}

int chassis_task(int me) {
    KZOS_SleepMillisec(kStartDelay_ms);
    // The resets act on the application's words and fill the images the one-time set-up
    // prepares: a start-up slower than the delay (serial ports' line settings) is waited for.
    // A CPU without CAN never runs the set-up, nor the application: the task stays here.
    while (can_net_ready == 0) KZOS_SleepMillisec(kBindPoll_ms);
    *can_net_words.net[1].ntw_opened = 0;
    KB_CAN1_NTW_VTRX_NTW_12230_InitForCopenReset();
    *can_net_words.net[0].ntw_opened = 0;
    KA_CAN1_NTW_VTRX_NTW_12176_InitForCopenReset();
    *can_net_words.c_ntw_opened = 0;
    KC_CAN2_NTW_DRVRS_NTW_12252_InitForCopenReset();
    KZOS_WaitSemaphore(TMRInited, -1);
    for (;;) {
        KZOS_SleepMillisec(kPass_ms);
        // Each network is checked only while its owner is in lock-step; the own LED follows
        // the own network's check.
        if (cpusgood & 2) COpenNtwCheckKB_CAN1_NTW_VTRX_NTW_12230();
        if (me == 1) led_of(me);
        if (cpusgood & 1) COpenNtwCheckKA_CAN1_NTW_VTRX_NTW_12176();
        if (me == 0) led_of(me);
        if (cpusgood & 4) COpenNtwCheckKC_CAN2_NTW_DRVRS_NTW_12252();
        if (me == 2) {
            led_of(me);
            if (CpuInSync == 1) can_drive_mirror_pins();
        }
        can_node_supervise(me);
    }
    return 0;
}

}  // namespace

int M7400ChassisA(intptr_t) { return chassis_task(0); }
int M7400ChassisB(intptr_t) { return chassis_task(1); }
int M7400ChassisC(intptr_t) { return chassis_task(2); }
