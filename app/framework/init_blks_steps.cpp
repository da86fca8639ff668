// The steps of the block initialisation that start tasks and open the links: the tasks of
// blocks, "get_tmr_message", the port numbers of the port blocks, CAN, "scan_tcp", the Modbus
// slaves and master, "kz_sched" and the service protocol; and the small hooks beside them.
// Port and link words are found by name in the generated name table; a name the application
// does not declare is skipped.
#include "app/framework/init_blks_steps.h"

#include <cstdio>
#include <string>

#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "app/framework/io_support.h"
#include "app/framework/modbus_map.h"
#include "app/framework/ports.h"
#include "appgen/tmr_section.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/persist/eventlog.h"
#include "runtime/persist/nvlog.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/cpu_fail.h"
#include "runtime/tmr/resync.h"
#include "runtime/tmr/rtn_buffers.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

// The synchroniser link's tables and status words: the link's sheet reads and writes them by these
// names (kept here, outside tmrSection, where every fixture with the module start has them).
int16_t _AR_IFACE_VOLK2_TCP_LINK_9518[76];
int16_t _AW_IFACE_VOLK2_TCP_LINK_9518[1];
int32_t _BR_IFACE_VOLK2_TCP_LINK_9518[1];
int32_t _BW_IFACE_VOLK2_TCP_LINK_9518[1];
int32_t _IFACE_VOLK2_TCP_LINK_9518_STAT[2];
ModbusMasterCommand _MOD_TAB_IFACE_VOLK2_TCP_LINK_9518[2];
// The link's millisecond clock, the master's elapsed-time word: the link's R80 pass advances it
// and the master's task clears it at the end of each of its own passes, which end at different
// moments on the three CPUs (only the owning CPU waits for the device). Each CPU's own word,
// outside tmrSection; only the master's pacing reads it.
int32_t _IFACE_VOLK2_TCP_LINK_9518_CLOCK = 0;

namespace {

// Home slot of an integer variable, or null when the application does not declare it.
int32_t* int_slot(const std::string& name) { return static_cast<int32_t*>(io_find_slot(name.c_str(), 'I')); }
float* real_slot(const std::string& name) { return static_cast<float*>(io_find_slot(name.c_str(), 'A')); }

// The word k places after p in p's home pool, or null when p is not in the pool or the word
// would lie beyond its end.
int32_t* int_after(int32_t* p, int k) {
    int32_t* const first = tmrSection.mr_i;
    if (p == nullptr || p < first || p + k >= first + NUM_mr_i) return nullptr;
    return p + k;
}
float* real_after(float* p, int k) {
    float* const first = tmrSection.mr_r;
    if (p == nullptr || p < first || p + k >= first + NUM_mr_r) return nullptr;
    return p + k;
}

void set_word(int32_t* p, int32_t v) {
    if (p != nullptr) *p = v;
}
void set_real(float* p, float v) {
    if (p != nullptr) *p = v;
}

// Logic tests run the block initialisation outside any simulated CPU: nothing is started then.
bool on_a_cpu() { return KZOS_GetCurrentProcessid() != 0; }

// ---- step 6: port numbers ----

struct CpuPorts {
    const char* sheet;
    int32_t serial;
    int32_t tcp[3];
    int32_t udp[3];
    int32_t sim;   // PORT_SIM, 0 = none
};
constexpr CpuPorts kCpuPorts[3] = {{"A1_A02_CPU", 3, {7, 9, 10}, {4, 5, 6}, 0},
                                   {"B1_A02_CPU", 14, {18, 20, 21}, {15, 16, 17}, 22},
                                   {"C1_A02_CPU", 23, {27, 29, 30}, {24, 25, 26}, 0}};

int32_t* bool_slot(const std::string& name) { return static_cast<int32_t*>(io_find_slot(name.c_str(), 'B')); }

// A UDP port: its number, the port's status 1, and its fault pin, which takes the driver's
// fault of the port (MirrorDevicePins).
void set_udp(const std::string& block, int32_t device) {
    int32_t* p = int_slot(block + ".UDP_P");
    if (p == nullptr) return;
    *p = device;
    set_word(int_slot(block + ".P_STATUS"), 1);
    KZIO_devBindPins(device, nullptr, bool_slot(block + ".FAULT"));
}

void set_ports() {
    for (const CpuPorts& c : kCpuPorts) {
        const std::string sheet = c.sheet;
        if (int32_t* p = int_slot(sheet + ".COMM_01.SIO_PORT")) {
            *p = c.serial;
            set_word(int_slot(sheet + ".COMM_01.P_STATUS"), 1);
            KZIO_devBindPins(c.serial, nullptr, bool_slot(sheet + ".COMM_01.FAULT"));
            sio_control(c.serial);
        }
        for (int k = 0; k < 3; ++k) {
            const std::string block = sheet + ".NET_ADDR_" + std::to_string(k + 1);
            set_word(int_slot(block + ".TCP_P"), c.tcp[k]);
            // The connection state and fault the owning CPU's drivers write (MirrorDevicePins).
            KZIO_devBindPins(c.tcp[k], int_slot(block + ".P_STATUS"), bool_slot(block + ".FAULT"));
        }
        for (int k = 0; k < 3; ++k) {
            set_udp(sheet + ".PORT_500" + std::to_string(k + 1), c.udp[k]);
        }
        if (c.sim != 0) set_udp(sheet + ".PORT_SIM", c.sim);
    }
    set_udp("CHASSIS.PORT_SIM", 11);
    set_word(int_slot("IFACE_VOLK2.TCP_P.TCP_P"), 13);   // synchroniser and load control
    set_word(int_slot("IFACE_VELGR.TCP_P.TCP_P"), 12);   // overspeed protection
    // The link's connection state and fault, as the owning CPU's driver writes them.
    KZIO_devBindPins(12, int_slot("IFACE_VELGR.TCP_P.P_STATUS"), bool_slot("IFACE_VELGR.TCP_P.FAULT"));
}

// ---- step 10: Modbus ----

struct SlavePort {
    int32_t port_id;
    const char* device;
    const char* mode;
    const char* block;     // the link's block: its last-error, time-out and flag pins
    const char* link;      // "1" .. "4": the link's pins of the block
    int32_t counts[4];     // coils, discrete inputs, input registers, holding registers
};
constexpr SlavePort kSlaves[5] = {
    {5, "CHASSIS.PORT_SIM.UDP_P", "SIM.XFER_TO_SIM.ASC_RTU_1", "SIM.XFER_TO_SIM", "1", {2, 7, 62, 1}},
    {1, "HMI_MOD1.APORT1_SEL.I_MUX_N_1", "CNFG_COMMS.PORT1_PROTO.I_NAME", "MOD.MOD1", "1",
     {143, 885, 315, 10}},
    {2, "HMI_MOD1.BPORT1_SEL.I_MUX_N_1", "CNFG_COMMS.P2_PROTO.I_SW", "MOD.MOD1", "2",
     {143, 885, 315, 10}},
    {3, "HMI_MOD1.CPORT3_SEL.I_MUX_N_1", "CNFG_COMMS.PORT3_PROTO.I_NAME", "MOD.MOD1", "3",
     {143, 885, 315, 10}},
    {4, "HMI_MOD1.CPORT4_SEL.I_MUX_N_1", "CNFG_COMMS.P4_PROTO.I_SW", "MOD.MOD1", "4",
     {143, 885, 315, 10}},
};

// The map tables each port id serves, as the application's map handed them over.
ModbusPortTables g_port_tables[kModbusPortsMax] = {};

int32_t* bool_after(int32_t* p, int k) {
    int32_t* const first = tmrSection.mr_b;
    if (p == nullptr || p < first || p + k >= first + NUM_mr_b) return nullptr;
    return p + k;
}

// ---- the synchroniser link's master ----

int32_t g_volk2_unit = 0;         // the link's unit address when the application has none
int32_t g_volk2_timeout_ms = 0;   // the link's time-out in ms
int32_t g_volk2_mode = 0;
int32_t g_volk2_zero = 0;         // an address byte the application does not declare
int32_t* IFACE_VOLK2_TCP_LINK_9518_IP_11 = &g_volk2_zero;
int32_t* IFACE_VOLK2_TCP_LINK_9518_IP_21 = &g_volk2_zero;
int32_t* IFACE_VOLK2_TCP_LINK_9518_IP_31 = &g_volk2_zero;
int32_t* IFACE_VOLK2_TCP_LINK_9518_IP_41 = &g_volk2_zero;
int32_t IFACE_VOLK2_TCP_LINK_9518_S_PORT1 = 0;
int32_t* IFACE_VOLK2_TCP_LINK_9518_S_PORT_1 = &IFACE_VOLK2_TCP_LINK_9518_S_PORT1;

constexpr int16_t kVolk2FaultValue = 0;   // the registers' fault values are 0 at start-up

void start_master() {
    int32_t* device = int_slot("IFACE_VOLK2.TCP_P.TCP_P");
    if (device == nullptr) return;
    // The port block's pins take the device's connection state and fault (MirrorDevicePins).
    int32_t* p_status = int_slot("IFACE_VOLK2.TCP_P.P_STATUS");
    KZIO_devBindPins(*device, p_status, bool_slot("IFACE_VOLK2.TCP_P.FAULT"));
    set_word(p_status, 12);   // no connection yet
    int32_t* e_num = int_slot("IFACE_VOLK2.TCP_LINK.E_NUM_2_1");
    int32_t* elapsed = &_IFACE_VOLK2_TCP_LINK_9518_CLOCK;
    int32_t* period = int_after(e_num, 1);
    int32_t** ip[4] = {&IFACE_VOLK2_TCP_LINK_9518_IP_11, &IFACE_VOLK2_TCP_LINK_9518_IP_21,
                       &IFACE_VOLK2_TCP_LINK_9518_IP_31, &IFACE_VOLK2_TCP_LINK_9518_IP_41};
    for (int k = 0; k < 4; ++k) {
        int32_t* byte = int_slot("IFACE_VOLK2.ADDR_IP.LIST_" + std::to_string(k + 2));
        *ip[k] = byte != nullptr ? byte : &g_volk2_zero;
    }
    // The link block's unit address and time-out in ms follow the clock and the period; the
    // link's R80 pass keeps them (the time-out is set from the tunable before the first pass).
    // An application without the link block (a test fixture) has neither.
    const bool link_block = real_slot("IFACE_VOLK2.TCP_LINK.TIMEOUT_1") != nullptr;
    int32_t* unit = link_block ? int_after(e_num, 2) : nullptr;
    int32_t* timeout_ms = link_block ? int_after(e_num, 3) : nullptr;
    ModbusMasterCommand& c = _MOD_TAB_IFACE_VOLK2_TCP_LINK_9518[0];
    c = {unit != nullptr ? unit : &g_volk2_unit, 4, _IFACE_VOLK2_TCP_LINK_9518_STAT, 50000, 0, 76,
         timeout_ms != nullptr ? timeout_ms : &g_volk2_timeout_ms, {ip[0], ip[1], ip[2], ip[3]},
         &IFACE_VOLK2_TCP_LINK_9518_S_PORT_1, 0};
    _MOD_TAB_IFACE_VOLK2_TCP_LINK_9518[1] = {};
    _MOD_TAB_IFACE_VOLK2_TCP_LINK_9518[1].unit_var = modbus_command_end();
    for (int16_t& r : _AR_IFACE_VOLK2_TCP_LINK_9518) r = kVolk2FaultValue;
    _AW_IFACE_VOLK2_TCP_LINK_9518[0] = 0;
    int32_t* mode = int_slot("IFACE_VOLK2.TCP_LINK.ASCII_RTU");
    // The tables, the status words and the loop counters change only through TMR messages,
    // alike on the three CPUs, but lie outside tmrSection: a pickup takes them with it.
    resync_add_region(ModbusLooper, sizeof ModbusLooper);
    resync_add_region(_IFACE_VOLK2_TCP_LINK_9518_STAT, sizeof _IFACE_VOLK2_TCP_LINK_9518_STAT);
    resync_add_region(_AR_IFACE_VOLK2_TCP_LINK_9518, sizeof _AR_IFACE_VOLK2_TCP_LINK_9518);
    resync_add_region(_AW_IFACE_VOLK2_TCP_LINK_9518, sizeof _AW_IFACE_VOLK2_TCP_LINK_9518);
    resync_add_region(_BR_IFACE_VOLK2_TCP_LINK_9518, sizeof _BR_IFACE_VOLK2_TCP_LINK_9518);
    resync_add_region(_BW_IFACE_VOLK2_TCP_LINK_9518, sizeof _BW_IFACE_VOLK2_TCP_LINK_9518);
    modmstr(device, mode != nullptr ? mode : &g_volk2_mode, _MODBUS_READ, _BW_IFACE_VOLK2_TCP_LINK_9518,
            _BR_IFACE_VOLK2_TCP_LINK_9518, _AR_IFACE_VOLK2_TCP_LINK_9518, _AW_IFACE_VOLK2_TCP_LINK_9518,
            _MOD_TAB_IFACE_VOLK2_TCP_LINK_9518, _IFACE_VOLK2_TCP_LINK_9518_STAT, elapsed, period, 1, 0, 0);
    set_word(period, 80);
    set_word(elapsed, 0);
}

// The slave ports over the application's link words: the three integers after the link's
// last-error pin are its address, error count and transaction count, the two booleans after its
// exception flag its coil and register write enables. The map's four tables come from the
// application's map block (init_blks_modbus_tables); a port whose map handed none over has
// empty tables (every request is refused with exception 2).
void start_modbus() {
    for (const SlavePort& s : kSlaves) {
        int32_t* device = int_slot(s.device);
        if (device == nullptr) continue;   // a link without its port word is not started
        const std::string block = s.block;
        int32_t* last_error = int_slot(block + ".ERR_NUM_" + s.link);
        int32_t* address = int_after(last_error, 1);
        int32_t* errors = int_after(last_error, 2);
        int32_t* transactions = int_after(last_error, 3);
        int32_t* ex_err = bool_slot(block + ".EX_ERR_" + s.link);
        set_word(errors, 0);
        set_word(transactions, 0);
        set_word(last_error, 0);
        const ModbusPortTables& t = g_port_tables[s.port_id];
        modbus(device, address, int_slot(s.mode), _MODBUS_READ, t.coils, 0, s.counts[0], t.inputs,
               0, s.counts[1], t.in_regs, 0, s.counts[2], t.hold_regs, 0, s.counts[3], errors,
               transactions, last_error, s.port_id, 0,
               real_slot(block + ".TIME_OUT_" + s.link), bool_after(ex_err, 1), bool_after(ex_err, 2));
        set_real(real_after(real_slot(block + ".ERR_PCT_" + s.link), 1), 0.0f);
    }
    start_master();
}

}  // namespace

void init_blks_modbus_tables(int32_t port_id, const ModbusPortTables& tables) {
    if (port_id >= 0 && port_id < kModbusPortsMax) g_port_tables[port_id] = tables;
}

TASK_ID init_blks_start_task(TASK_ENTRY entry, int stack, int priority, const char* name) {
    const TASK_ID tid = KZOS_CreateProcess(entry, stack, priority, name, 0);
    if (tid == 0) {
        char text[80];
        std::snprintf(text, sizeof text, "ERROR: could not create the task %s", name);
        SendAppEvent(6, text);
        ++RgStartFailures;
        return 0;
    }
    KZOS_ResumeProcess(tid);
    return tid;
}

void init_blks_group_tasks(int g) {
    if (!on_a_cpu()) return;
    switch (g) {
    case 1:   // R10: the event log, and the latches' way into it
        blk::latch_ae_eventlog_send = SendEventlogEntry;
        LogEventMonitorPID = init_blks_start_task(LogEventMonitor, 8192, 40, "LogEventMonitor");
        break;
    case 2:   // R20: the CAN devices on port 5
        _CANOPEN_ZEMSlowMsgPid5 =
            init_blks_start_task(CANOPEN_ZEMSlowMsg5, 8192, 39, "_CANOPEN_ZEMSlowMsg");
        _ZEM_Tx_Rcv_IdentityPid5 =
            init_blks_start_task(ZEM_Tx_Rcv_Identity5, 8192, 39, "_ZEM_Tx_Rcv_Identity");
        _CANOPEN_TAJSlowMsgPid5 =
            init_blks_start_task(CANOPEN_TAJSlowMsg5, 8192, 39, "_CANOPEN_RQBSlowMsg");
        _TAJ_Tx_Rcv_IdentityPid5 =
            init_blks_start_task(TAJ_Tx_Rcv_Identity5, 8192, 39, "_TAJ_Tx_Rcv_Identity");
        break;
    case 4:   // R80
        _COND_MON_NV_MEM_LOG_6496pid = init_blks_start_task(COND_MON_NV_MEM_LOG_6496, 8192, 40,
                                                            "COND_MON_NV_MEM_LOG_6496");
        break;
    default:
        break;
    }
}

void init_blks_step(int step) {
    if (!on_a_cpu()) return;
    switch (step) {
    case INIT_BLKS_TMR_MESSAGE:
        GetTMRMessagePid = init_blks_start_task(get_tmr_message, 4096, 22, "get_tmr_message");
        break;
    case INIT_BLKS_PORTS:
        set_ports();
        break;
    case INIT_BLKS_CAN:
        if (_CpuHWType == 0) {
            SendAppEvent(6, "CAN is not supported on this CPU hardware");
        } else {
            init_can_protocols();
        }
        break;
    case INIT_BLKS_SCAN_TCP:
        _scan_tcpPid = init_blks_start_task(scan_tcp, 8192, 40, "scan_tcp");
        break;
    case INIT_BLKS_MODBUS:
        start_modbus();
        break;
    case INIT_BLKS_KZ_SCHED:
        kz_sched_ = init_blks_start_task(kz_sched, 8192, 40, "kz_sched");
        break;
    case INIT_BLKS_SERVICE:
        // TCP transport, no serial service port, read and write levels 0, user level 11.
        InitializeQuorvane(1, 0, 0, 0, 11);
        break;
    default:
        break;
    }
}

int kz_sched(intptr_t) {
    KZOS_WaitSemaphore(app_inited, -1);
    for (;;) kzsplTmr_fr();
    return 0;
}

// ---- hooks ----

const char* Return_CPU_STRING() { return "CPU_MC7400"; }
int32_t Return_CPU_TYPE() { return 2; }
int32_t special_case_touch() { return 0; }
// The application adds no CRC to the master/backup compatibility check.
int32_t GenRedundantCRC() { return 0; }
// Nothing to do when every expansion chassis has delivered its message.
void AllRTNMessagesReceivedCallback() {}
