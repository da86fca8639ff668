// Serial and Ethernet port set-up from the application's variables: the COMM_01 settings of
// each CPU sheet applied to its serial port at start (sio_control) and one change at a time
// while running (CheckTTYControlPrams), and the UDP peer addresses of the port blocks
// (InitEthPorts). Also the empty hooks of features this application does not use.
#include "app/framework/ports.h"

#include <cstdio>
#include <string>

#include "app/framework/appdata.h"
#include "app/framework/io_support.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

// The Ethernet rows' own addresses and ports, set here and read by the socket devices.
int32_t PentEthPortIP[31] = {};
int32_t PentEthPortNum[31] = {};

int32_t A1_A02_CPU_COMM_01_2Temps[PORT_CACHE_WORDS];
int32_t B1_A02_CPU_COMM_01_2Temps[PORT_CACHE_WORDS];
int32_t C1_A02_CPU_COMM_01_2Temps[PORT_CACHE_WORDS];
int16_t _FIRST_DBUG_HDR_INDEX = 0;
PortControlFn io_port_control = KZIO_devControl;
int32_t serv_ports_used[5];

namespace {

struct Setting {
    const char* name;
    int32_t code;
    int32_t min, max;     // the tunable's declared range
};
// In the cache order after P_FLUSH (cache word i + 1).
constexpr Setting kSettings[10] = {
    {"BAUD", 0, 1, 10},    {"BITS", 1, 1, 2},   {"STOP", 2, 1, 3},    {"PARITY", 3, 1, 3},
    {"MODE", 4, 1, 2},     {"FLOW", 5, 1, 3},   {"ECHO", 6, 1, 2},    {"ENDLINE", 7, 1, 3},
    {"IGNCR", 8, 1, 2},    {"DRIVER", 14, 1, 3}};
constexpr int32_t kApply = 15;
constexpr int32_t kFlush = 16;

struct Port {
    int device;
    const char* sheet;
    int32_t* cache;
};
const Port kPorts[3] = {{3, "A1_A02_CPU", A1_A02_CPU_COMM_01_2Temps},
                        {14, "B1_A02_CPU", B1_A02_CPU_COMM_01_2Temps},
                        {23, "C1_A02_CPU", C1_A02_CPU_COMM_01_2Temps}};

const Port* port_of(int device) {
    for (const Port& p : kPorts) {
        if (p.device == device) return &p;
    }
    return nullptr;
}

// The COMM_01 words of each port, looked up by name once (the table of names is fixed; the
// running check reads them every pass). A word the application lacks reads as 0.
struct PortWords {
    const int32_t* flush;
    const int32_t* setting[10];
};
PortWords g_port_words[3];
bool g_port_words_bound = false;

const PortWords& words_of(const Port& p) {
    if (!g_port_words_bound) {
        for (int k = 0; k < 3; ++k) {
            const std::string base = std::string(kPorts[k].sheet) + ".COMM_01.";
            g_port_words[k].flush = static_cast<const int32_t*>(io_find_slot((base + "P_FLUSH").c_str(), 'B'));
            for (int i = 0; i < 10; ++i)
                g_port_words[k].setting[i] = io_int_slot((base + kSettings[i].name).c_str());
        }
        g_port_words_bound = true;
    }
    return g_port_words[&p - kPorts];
}

int32_t setting_value(const Port& p, int i) {
    const int32_t* w = words_of(p).setting[i];
    return w != nullptr ? *w : 0;
}

int32_t flush_value(const Port& p) {
    const int32_t* w = words_of(p).flush;
    return w != nullptr ? *w : 0;
}

// The limits of a setting: its entry in the integer tunable table when it has one, else the
// range the port declares.
void limits_of(const Port& p, const Setting& s, int32_t* lo, int32_t* hi) {
    *lo = s.min;
    *hi = s.max;
    const std::string full = std::string(p.sheet) + ".COMM_01." + s.name;
    const int32_t* slot = io_int_slot(full.c_str());
    if (slot == nullptr) return;
    for (int32_t i = 0; i < _numEEITUNES; ++i) {
        if (_int_tune[i].live == slot) {
            *lo = _int_tune[i].min;
            *hi = _int_tune[i].max;
            return;
        }
    }
}

// Applies one setting when its value lies within its limits; a value from outside them (an EE
// file written elsewhere, a damaged file) never reaches the driver.
void apply(const Port& p, const Setting& s, int32_t value) {
    int32_t lo = 0, hi = 0;
    limits_of(p, s, &lo, &hi);
    if (value < lo || value > hi) {
        char text[100];
        std::snprintf(text, sizeof text, "%s.COMM_01.%s = %d outside %d .. %d, not applied",
                      p.sheet, s.name, value, lo, hi);
        SendAppEvent(3, text);
        return;
    }
    io_port_control(p.device, s.code, value, 0);
}

}  // namespace

void sio_control(int32_t device) {
    KZOS_SleepMillisec(100);
    const Port* p = port_of(device);
    if (p == nullptr) return;
    for (int i = 0; i < 10; ++i) apply(*p, kSettings[i], setting_value(*p, i));
    io_port_control(p->device, kApply, 1, 0);
}

void CheckTTYControlPrams() {
    for (const Port& p : kPorts) {
        const int32_t flush = flush_value(p);
        if (flush != p.cache[0]) {
            if (flush == 1) io_port_control(p.device, kFlush, 0, 0);
            p.cache[0] = flush;
            continue;
        }
        for (int i = 0; i < 10; ++i) {
            const int32_t v = setting_value(p, i);
            if (v == p.cache[i + 1]) continue;
            if (i == 0) {
                p.cache[1] = v;
                apply(p, kSettings[0], v);
            } else {
                apply(p, kSettings[i], v);
                p.cache[i + 1] = v;
            }
            break;
        }
    }
}

void InitEthPorts() {
    struct Peer {
        int device;
        const char* block;
    };
    static constexpr Peer kPeers[] = {
        {4, "A1_A02_CPU.PORT_5001"},  {5, "A1_A02_CPU.PORT_5002"},  {6, "A1_A02_CPU.PORT_5003"},
        {15, "B1_A02_CPU.PORT_5001"}, {16, "B1_A02_CPU.PORT_5002"}, {17, "B1_A02_CPU.PORT_5003"},
        {22, "B1_A02_CPU.PORT_SIM"},  {24, "C1_A02_CPU.PORT_5001"}, {25, "C1_A02_CPU.PORT_5002"},
        {26, "C1_A02_CPU.PORT_5003"}, {11, "CHASSIS.PORT_SIM"}};
    static constexpr int kCleared[] = {7, 9, 10, 12, 13, 18, 20, 21, 27, 29, 30};
    for (const Peer& p : kPeers) {
        PentEthPortIP[p.device] = 0;
        PentEthPortNum[p.device] = 0;
        const std::string status = std::string(p.block) + ".P_STATUS";
        const int32_t* s = io_int_slot(status.c_str());
        if (s == nullptr) continue;
        uint32_t ip = 0;
        bool good = true;
        for (int i = 1; i <= 4; ++i) {
            if (s[i] < 0 || s[i] > 255) good = false;
            ip = (ip << 8) | (static_cast<uint32_t>(s[i]) & 0xFFu);
        }
        if (!good) {
            char text[100];
            std::snprintf(text, sizeof text, "%s: address octet outside 0 .. 255, address 0",
                          p.block);
            SendAppEvent(3, text);
            continue;
        }
        PentEthPortIP[p.device] = static_cast<int32_t>(ip);
    }
    for (int d : kCleared) PentEthPortIP[d] = 0;
}

// A device row's status and fault words are its owning CPU's own (its drivers write them on
// that CPU's schedule); the row's pins in the replicated pools take them only through TMR
// messages, which every CPU executes at the same pass. Only the owner sends, and only a value
// it has not sent yet; a message the full queue drops is sent again next time. A CPU that is
// not in lock-step (starting, or waiting to be picked up) sends nothing: the others would apply
// its message while its own section is still to be replaced by theirs.
void MirrorDevicePins() {
    struct Sent {
        bool status_known = false, fault_known = false;
        int32_t status = 0, fault = 0;
    };
    static Sent sent[ndevs];
    if (CpuInSync != 1) return;
    for (int n = 0; n < ndevs; ++n) {
        const DevTabEntry& row = devtab[n];
        if (row.slot == 0 || row.slot != CpuSlot) continue;
        Sent& s = sent[n];
        const int32_t* spin = DevStatusPin[n];
        if (row.status != nullptr && spin != nullptr && spin >= tmr_app.mr_i && spin < tmr_app.mr_i + tmr_app.num_mr_i) {
            const int32_t v = *row.status;
            if ((!s.status_known || v != s.status) &&
                SendSysMessage(tmrcmd::kWriteInt, static_cast<int32_t>(spin - tmr_app.mr_i), v, 0) == 0) {
                s.status = v;
                s.status_known = true;
            }
        }
        const int32_t* fpin = DevFaultPin[n];
        if (row.fault != nullptr && fpin != nullptr && fpin >= tmr_app.mr_b && fpin < tmr_app.mr_b + tmr_app.num_mr_b) {
            const int32_t v = *row.fault != 0 ? 1 : 0;
            if ((!s.fault_known || v != s.fault) &&
                SendSysMessage(tmrcmd::kWriteBool, static_cast<int32_t>(fpin - tmr_app.mr_b), v, 0) == 0) {
                s.fault = v;
                s.fault_known = true;
            }
        }
    }
}

// ---- hooks of features this application does not use ----
int32_t resync_rmts() { return 0; }
void ft_rmt_run() {}
void init_ll_ram() {}
void reinit_rtc() {}
void reset_sio4c() {}
void ActCorrReloadResync() {}
void Plenk_New_App_ee_init() {}
void KillEthernetStatusMonitorProcess() {}
int32_t CheckSIOControlPrams(int32_t v) { return v; }
int32_t StartActCorrectionBlock() { return -1; }
void init_first_dbug_service() { _FIRST_DBUG_HDR_INDEX = 1; }
void set_service_pwds() {
    for (int32_t& w : serv_ports_used) w = 0;
}
