// Test host of the serial service-port client test: one local CPU A running the service
// protocol with one serial port (address 5) on its serial line (device 3), which opens the
// pseudo-terminal named on the command line; the test holds the other end.
//
//   svc_serial_host TTY
//
// Prints the handles the client needs ("handle NAME 0x...") and "ready". Accepted writes are
// executed locally, as "get_tmr_message" would on every CPU. Runs until killed.
#include <cstdio>
#include <cstring>

#include "app/framework/appdata.h"
#include "runtime/comms/service/qv_app.h"
#include "runtime/comms/service/qv_serial.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/netcfg.h"
#include "runtime/tmr/tmr_msg.h"

namespace {

int32_t g_gate = 1;                            // the application has run: serve
int32_t g_device = 3;                          // CPU A's serial line
const int16_t g_config[2] = {0, 5};            // second field: the port's address

int program(int) {
    init_blk_ram();
    appdata_load_defaults();
    initTMRMessageQueue();
    TMRMessTail = TMRMessHead;
    tmr_bind_app();
    ApplicationRunning = 1;
    _SYS_INFO_C_PWD = 1;   // stopped: writes are not limited by the step test
    if (KZIO_devInit(g_device) != 0) {
        std::printf("cannot open the serial line\n");
        return 1;
    }
    QuorvaneStart(&QuorvaneClassicDescriptor, &g_gate, 0, 1, 0, 0, 11);
    QuorvaneInitSerialPort(&g_device, g_config);
    for (const char* name : {"SVC.TUNE.COUNT", "SVC.TUNE.GAIN"}) {
        for (int32_t i = 0; i < sizeofHMIValueArray; ++i)
            if (std::strcmp(HmiDataName[i], name) == 0) std::printf("handle %s 0x%08X\n", name, SidHandle[i]);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        taskDelay(1);
        for (; TMRMessTail != TMRMessHead; TMRMessTail = (TMRMessTail + 1) % kTmrQueueSlots)
            ExecuteTMRRecord(TMRMessQueue[TMRMessTail]);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: svc_serial_host TTY\n");
        return 2;
    }
    netcfg_set_serial_path(0, argv[1]);
    SimLocalCpu cpu(0, {}, Pace::Real);
    return cpu.run(program);
}
