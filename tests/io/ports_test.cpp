// Serial port settings applied at start and one change at a time while running, checked
// against their tunable limits; UDP peer addresses from the port blocks; the device rows'
// status and fault words into the port blocks' pins.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/framework/appdata.h"
#include "app/framework/ports.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/devices.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

int32_t AllRgExecutedwMMM = 0;

namespace {
// A1_A02_CPU.COMM_01: BAUD .. DRIVER, then P_FLUSH; C1_A02_CPU.COMM_01.BAUD only.
int32_t g_a[10], g_flush_a, g_c_baud;
int32_t g_port[5];   // PORT_5001: P_STATUS and its four octets
}  // namespace

#define N(name, type, addr) {name, type, 0, 0, addr}
const appgen_name_entry appgen_names[] = {
    // sorted by name, as the generated table is
    N("A1_A02_CPU.COMM_01.BAUD", 'I', &g_a[0]),
    N("A1_A02_CPU.COMM_01.BITS", 'I', &g_a[1]),
    N("A1_A02_CPU.COMM_01.DRIVER", 'I', &g_a[9]),
    N("A1_A02_CPU.COMM_01.ECHO", 'I', &g_a[6]),
    N("A1_A02_CPU.COMM_01.ENDLINE", 'I', &g_a[7]),
    N("A1_A02_CPU.COMM_01.FLOW", 'I', &g_a[5]),
    N("A1_A02_CPU.COMM_01.IGNCR", 'I', &g_a[8]),
    N("A1_A02_CPU.COMM_01.MODE", 'I', &g_a[4]),
    N("A1_A02_CPU.COMM_01.PARITY", 'I', &g_a[3]),
    N("A1_A02_CPU.COMM_01.P_FLUSH", 'B', &g_flush_a),
    N("A1_A02_CPU.COMM_01.STOP", 'I', &g_a[2]),
    N("A1_A02_CPU.PORT_5001.P_STATUS", 'I', &g_port[0]),
    N("C1_A02_CPU.COMM_01.BAUD", 'I', &g_c_baud),
};
#undef N
const int32_t appgen_names_count = sizeof appgen_names / sizeof appgen_names[0];
// BAUD is a tunable of 1 .. 8 in this application; the others take the declared ranges.
const tune_entry_int _int_tune[] = {{&g_a[0], 1, 8}};
const int32_t _numEEITUNES = 1;

namespace {

std::vector<std::string> g_calls;
int32_t record(int device, int32_t code, intptr_t value, intptr_t) {
    g_calls.push_back(std::to_string(device) + ":" + std::to_string(code) + "=" +
                      std::to_string(static_cast<long>(value)));
    return 0;
}

std::string calls() {
    std::string s;
    for (const std::string& c : g_calls) s += c + " ";
    g_calls.clear();
    return s;
}

bool event_seen(const char* part) {
    for (const AppEventRecord& r : EventSharedMem) {
        if (std::strstr(r.text, part) != nullptr) return true;
    }
    return false;
}

}  // namespace

TEST(Ports, StartAppliesEverySettingWithinItsLimits) {
    SimLocalCpu local(0);
    local.run([](int) {
        io_port_control = record;
        AppEventCleanup();
        const int32_t values[10] = {5, 2, 1, 3, 1, 2, 1, 3, 2, 1};
        std::memcpy(g_a, values, sizeof g_a);
        sio_control(3);
        EXPECT_EQ(calls(), "3:0=5 3:1=2 3:2=1 3:3=3 3:4=1 3:5=2 3:6=1 3:7=3 3:8=2 3:14=1 3:15=1 ");
        sio_control(5);
        EXPECT_EQ(calls(), "") << "device 5 is no serial port of this set-up";
        // Values loaded from an EE file beyond the limits never reach the driver.
        g_a[0] = 9;    // above the tunable's 8
        g_a[3] = 0;    // below PARITY's 1
        sio_control(3);
        EXPECT_EQ(calls(), "3:1=2 3:2=1 3:4=1 3:5=2 3:6=1 3:7=3 3:8=2 3:14=1 3:15=1 ");
        EXPECT_TRUE(event_seen("A1_A02_CPU.COMM_01.BAUD = 9 outside 1 .. 8, not applied"));
        EXPECT_TRUE(event_seen("A1_A02_CPU.COMM_01.PARITY = 0 outside 1 .. 3"));
        return 0;
    });
}

TEST(Ports, ChangesAreAppliedOneAtATimePerPort) {
    io_port_control = record;
    std::memset(A1_A02_CPU_COMM_01_2Temps, 0, sizeof A1_A02_CPU_COMM_01_2Temps);
    std::memset(C1_A02_CPU_COMM_01_2Temps, 0, sizeof C1_A02_CPU_COMM_01_2Temps);
    const int32_t values[10] = {5, 2, 1, 3, 1, 2, 1, 3, 2, 1};
    std::memcpy(g_a, values, sizeof g_a);
    g_flush_a = 0;
    g_c_baud = 4;
    // The caches start at 0: the settings are re-applied one per call.
    CheckTTYControlPrams();
    EXPECT_EQ(calls(), "3:0=5 23:0=4 ");
    for (int i = 1; i < 10; ++i) CheckTTYControlPrams();
    EXPECT_EQ(calls(), "3:1=2 3:2=1 3:3=3 3:4=1 3:5=2 3:6=1 3:7=3 3:8=2 3:14=1 ");
    CheckTTYControlPrams();
    EXPECT_EQ(calls(), "");
    // BAUD and PARITY changed at once: BAUD in this call, PARITY in the next.
    g_a[0] = 6;
    g_a[3] = 2;
    CheckTTYControlPrams();
    EXPECT_EQ(calls(), "3:0=6 ");
    CheckTTYControlPrams();
    EXPECT_EQ(calls(), "3:3=2 ");
    // P_FLUSH 0 -> 1 flushes; 1 -> 0 only updates the cache.
    g_flush_a = 1;
    CheckTTYControlPrams();
    EXPECT_EQ(calls(), "3:16=0 ");
    g_flush_a = 0;
    CheckTTYControlPrams();
    EXPECT_EQ(calls(), "");
    // An out-of-range change is not applied, and not tried again until it changes.
    g_a[5] = 7;
    CheckTTYControlPrams();
    CheckTTYControlPrams();
    EXPECT_EQ(calls(), "");
    g_a[5] = 3;
    CheckTTYControlPrams();
    EXPECT_EQ(calls(), "3:5=3 ");
}

TEST(Ports, PeerAddressesFromThePortBlocks) {
    const int32_t port[5] = {1, 10, 0, 1, 42};
    std::memcpy(g_port, port, sizeof g_port);
    PentEthPortIP[7] = 99;
    PentEthPortNum[4] = 5001;
    InitEthPorts();
    EXPECT_EQ(static_cast<uint32_t>(PentEthPortIP[4]), 0x0A00012Au);
    EXPECT_EQ(PentEthPortNum[4], 0);
    EXPECT_EQ(PentEthPortIP[5], 0) << "a port block the application does not declare";
    EXPECT_EQ(PentEthPortIP[7], 0);
    g_port[2] = 256;
    InitEthPorts();
    EXPECT_EQ(PentEthPortIP[4], 0) << "an octet beyond 255 gives no address";
}

// The owning CPU's status and fault words of a device row reach the row's pins only through
// TMR messages, once per change; another CPU's row sends nothing.
TEST(Ports, DeviceRowWordsReachTheirPinsByMessageFromTheOwnerOnly) {
    int32_t pool_i[4] = {}, pool_b[4] = {};
    tmr_app.mr_i = pool_i;
    tmr_app.num_mr_i = 4;
    tmr_app.mr_b = pool_b;
    tmr_app.num_mr_b = 4;
    initTMRMessageQueue();
    auto queued = [] {
        std::vector<TMRMessage> v;
        for (int i = TMRMessTail; i != TMRMessHead; i = (i + 1) % kTmrQueueSlots) v.push_back(TMRMessQueue[i]);
        TMRMessTail = TMRMessHead;
        return v;
    };
    ASSERT_TRUE(KZIO_devBindPins(13, &pool_i[2], &pool_b[3]));
    CpuSlot = 1;
    DevStatusSlot[13] = 10;
    DevFaultSlot[13] = 0;
    CpuInSync = 0;
    MirrorDevicePins();
    EXPECT_TRUE(queued().empty()) << "a CPU not in lock-step sends nothing";
    CpuInSync = 1;
    MirrorDevicePins();
    std::vector<TMRMessage> m = queued();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].code, tmrcmd::kWriteInt);
    EXPECT_EQ(m[0].index, 2);
    EXPECT_EQ(m[0].value, 10);
    EXPECT_EQ(m[1].code, tmrcmd::kWriteBool);
    EXPECT_EQ(m[1].index, 3);
    EXPECT_EQ(m[1].value, 0);
    EXPECT_EQ(pool_i[2], 0) << "the pin is never written in place";
    EXPECT_EQ(devtab[13].status, &DevStatusSlot[13]) << "the driver keeps its own word";

    MirrorDevicePins();
    EXPECT_TRUE(queued().empty()) << "an unchanged word is not sent again";
    DevFaultSlot[13] = 1;
    MirrorDevicePins();
    m = queued();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, tmrcmd::kWriteBool);
    EXPECT_EQ(m[0].value, 1);

    CpuSlot = 7;   // CPU B: row 13 is CPU A's
    DevStatusSlot[13] = 8;
    MirrorDevicePins();
    EXPECT_TRUE(queued().empty());
    CpuSlot = 1;
    DevStatusPin[13] = nullptr;
    DevFaultPin[13] = nullptr;
    tmr_app = {};
}
