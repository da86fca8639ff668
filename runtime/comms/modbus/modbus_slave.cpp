// Modbus slave ports: creation, the port task with its reconfiguration and address check, the
// request handler, the write path through TMR messages and the error accounting (see
// modbus_slave.h).
#include "runtime/comms/modbus/modbus_slave.h"

#include <cstdio>
#include <cstring>

#include "runtime/comms/modbus/modbus_transport.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"

RedModEntry RedModTables[kRedModRows + 1] = {{-1, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr}};
int32_t _MODBUS_READ = 0;
int32_t ModbusSlaveReplies[kModbusPortsMax] = {};
int32_t ModbusSlaveLastStatus[kModbusPortsMax] = {};

namespace {

// Function codes served.
enum : uint8_t {
    kReadCoils = 1,
    kReadInputs = 2,
    kReadHolding = 3,
    kReadInputRegs = 4,
    kWriteCoil = 5,
    kWriteRegister = 6,
    kDiagnostics = 8,
    kWriteCoils = 15,
    kWriteRegisters = 16,
};
// Exception codes.
constexpr int32_t kIllegalFunction = 1;
constexpr int32_t kIllegalAddress = 2;
constexpr int32_t kIllegalValue = 3;
constexpr int32_t kDeviceFailure = 4;   // the write's messages could not all be queued

// Limits of bits and registers per request by transport; they keep every read reply within
// the frame buffer (236 data bytes + 3) and an ASCII reply within a 246-character line.
constexpr int32_t kBitLimit = 1888, kRegLimit = 118;
constexpr int32_t kAsciiBitLimit = 944, kAsciiRegLimit = 59;
constexpr int kRtuSettleMs = 500;   // pause before an RTU line takes its frame-end setting
constexpr int kUdpSettingsPollMs = 500;   // longest wait of a datagram port for a request
constexpr int kSerialIdlePollMs = 10;    // pause of an idle serial line between looks at it

int32_t be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

int32_t read_int(const int32_t* p) { return p != nullptr ? *p : 0; }

void report(const char* text) { KZIO_SendAppSysError(text); }

// Request bytes a function needs before its data: address, function and four bytes (one word
// for diagnostics, seven bytes and the byte count for the write-multiples).
int32_t fixed_part(uint8_t function) {
    switch (function) {
    case kDiagnostics: return 4;
    case kWriteCoils:
    case kWriteRegisters: return 7;
    default: return 6;
    }
}

ModbusServed exception(const ModbusSlaveView& port, ModbusFrameRecord* rec, int32_t code) {
    set_error_exception(port.error_count_var, port.last_error_var, code, port.port_id);
    moderror(-1, rec, code, nullptr);
    return ModbusServed::Exception;
}

// The four read functions, one row each: where the table starts and how many elements it
// holds, the most a request may ask for, and how its elements are packed into the reply.
struct ReadTable {
    uint8_t function;
    int32_t ModbusSlaveView::*start;
    int32_t ModbusSlaveView::*count;
    int32_t ModbusSlaveView::*limit;
    int32_t (*fetch)(const ModbusSlaveView& port, int32_t first, int32_t quantity, uint8_t* out,
                     int32_t remaining);
};

constexpr ReadTable kReadTables[] = {
    {kReadCoils, &ModbusSlaveView::coil_start, &ModbusSlaveView::coil_count, &ModbusSlaveView::bit_limit,
     [](const ModbusSlaveView& p, int32_t a, int32_t q, uint8_t* out, int32_t rem) {
         return fetchdig(p.coils + a, q, out, rem);
     }},
    {kReadInputs, &ModbusSlaveView::input_start, &ModbusSlaveView::input_count, &ModbusSlaveView::bit_limit,
     [](const ModbusSlaveView& p, int32_t a, int32_t q, uint8_t* out, int32_t rem) {
         return fetchdig(p.inputs + a, q, out, rem);
     }},
    {kReadHolding, &ModbusSlaveView::hold_reg_start, &ModbusSlaveView::hold_reg_count,
     &ModbusSlaveView::reg_limit,
     [](const ModbusSlaveView& p, int32_t a, int32_t q, uint8_t* out, int32_t rem) {
         return fetchreg(p.hold_regs + a, q, out, rem);
     }},
    {kReadInputRegs, &ModbusSlaveView::in_reg_start, &ModbusSlaveView::in_reg_count,
     &ModbusSlaveView::reg_limit,
     [](const ModbusSlaveView& p, int32_t a, int32_t q, uint8_t* out, int32_t rem) {
         return fetchreg(p.in_regs + a, q, out, rem);
     }},
};

const ReadTable* read_table_of(uint8_t function) {
    for (const ReadTable& r : kReadTables)
        if (r.function == function) return &r;
    return nullptr;
}

// A read (functions 1 to 4) from the table its row names.
ModbusServed read_table(const ModbusSlaveView& port, ModbusFrameRecord* rec, const ReadTable& t) {
    const int32_t count = port.*t.count;
    const int32_t a = be16(rec->frame + 2) - port.*t.start;
    const int32_t q = be16(rec->frame + 4);
    if (a < 0 || a >= count) return exception(port, rec, kIllegalAddress);
    if (q > port.*t.limit) return exception(port, rec, kIllegalValue);
    const int32_t n = t.fetch(port, a, q, rec->frame + 3, count - a);
    rec->frame[2] = static_cast<uint8_t>(n);
    rec->length = n + 3;
    return ModbusServed::Reply;
}

// A write-multiple (functions 15 and 16): the address first, then the quantity, its byte count
// and the bytes the frame really holds, so that no value comes from an earlier frame.
ModbusServed write_multiple(const ModbusSlaveView& port, ModbusFrameRecord* rec, bool coils) {
    const int32_t start = coils ? port.coil_start : port.hold_reg_start;
    const int32_t count = coils ? port.coil_count : port.hold_reg_count;
    const int32_t a = be16(rec->frame + 2) - start;
    const int32_t q = be16(rec->frame + 4);
    if (a < 0 || a + q > count) return exception(port, rec, kIllegalAddress);
    const int32_t limit = coils ? port.bit_limit : port.reg_limit;
    const int32_t bytes = coils ? (q + 7) / 8 : 2 * q;
    if (q < 1 || q > limit || rec->frame[6] != bytes || rec->length < 7 + bytes)
        return exception(port, rec, kIllegalValue);
    const int32_t* enable = coils ? port.coil_write_enable : port.reg_write_enable;
    if (read_int(enable) == 1) {
        const int32_t force = CheckRedundantCpusModbusSlave();
        const int32_t queued =
            coils ? storedig(port.coils + a, q, rec->frame + 7, port.port_id, a, force)
                  : storereg(port.hold_regs + a, q, rec->frame + 7, port.port_id, a, force);
        if (queued == 0) return exception(port, rec, kDeviceFailure);
    }
    rec->length = 6;
    return ModbusServed::Reply;
}

}  // namespace

// ---------------------------------------------------------------- helpers

int32_t Fetch_tCntIValAddress(const int32_t* variable) {
    if (variable == nullptr || tmr_app.mr_i == nullptr) return -1;
    if (variable < tmr_app.mr_i || variable >= tmr_app.mr_i + tmr_app.num_mr_i) return -1;
    return static_cast<int32_t>(variable - tmr_app.mr_i);
}

void KZIO_SendAppSysError(const char* text) { SendAppEvent(6, text); }

void ModTaskEnable() {}

int32_t CheckRedundantCpusModbusSlave() { return 0; }

int32_t MOD_SendSysMessage_S6_CMD(int32_t port_id, int32_t value, int32_t element) {
    return SendSysMessage(S6_CMD, port_id, value, element) == 0 ? 0 : 1;
}

int32_t MOD_SendSysMessage_S_T_CMD(int32_t mr_i_index) {
    return SendSysMessage(S_T_CMD, mr_i_index, 0, 0) == 0 ? 0 : 1;
}

void set_error_exception(int32_t* error_count_var, int32_t* last_error_var, int32_t code, int32_t) {
    // The count travels as an increment, so two errors before the queue runs count two.
    const int32_t count_index = Fetch_tCntIValAddress(error_count_var);
    if (count_index >= 0) MOD_SendSysMessage_S_T_CMD(count_index);
    const int32_t last_index = Fetch_tCntIValAddress(last_error_var);
    if (last_index >= 0) SendSysMessage(tmrcmd::kWriteInt, last_index, code, 0);
}

void moderror(int32_t device, ModbusFrameRecord* rec, int32_t code, ModbusSendFn send) {
    rec->frame[1] = static_cast<uint8_t>(rec->frame[1] | 0x80);
    rec->frame[2] = static_cast<uint8_t>(code);
    rec->length = 3;
    if (send != nullptr) send(device, rec);
}

int32_t fetchreg(const int16_t* from, int32_t quantity, uint8_t* out, int32_t remaining) {
    for (int32_t i = 0; i < quantity; ++i) {
        const uint16_t v = i < remaining ? static_cast<uint16_t>(from[i]) : 0;
        out[2 * i] = static_cast<uint8_t>(v >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(v & 0xFF);
    }
    return 2 * quantity;
}

uint8_t packbits(const int32_t* elements, int32_t n) {
    uint8_t b = 0;
    for (int32_t k = 0; k < n && k < 8; ++k)
        if (elements[k] == 1) b = static_cast<uint8_t>(b | (1u << k));
    return b;
}

int32_t fetchdig(const int32_t* from, int32_t quantity, uint8_t* out, int32_t remaining) {
    const int32_t bytes = (quantity + 7) / 8;
    for (int32_t j = 0; j < bytes; ++j) {
        int32_t n = quantity - 8 * j;                 // bits wanted in this byte
        if (n > 8) n = 8;
        int32_t have = remaining - 8 * j;             // elements left in the table
        if (have < 0) have = 0;
        out[j] = packbits(from + 8 * j, n < have ? n : have);
    }
    return bytes;
}

int32_t storedig(const int32_t* table, int32_t quantity, const uint8_t* data, int32_t port_id,
                 int32_t first, int32_t force) {
    int32_t queued = 1;
    for (int32_t i = 0; i < quantity; ++i) {
        const int32_t bit = (data[i / 8] >> (i % 8)) & 1;
        const bool change = bit == 1 ? table[i] != 1 : table[i] != 0;
        if (!change && force != 1) continue;
        if (MOD_SendSysMessage_S6_CMD(port_id, static_cast<int32_t>(tmrcmd::kModCoil) + bit, first + i) != 0)
            queued = 0;
    }
    return queued;
}

int32_t storereg(const int16_t* table, int32_t quantity, const uint8_t* data, int32_t port_id,
                 int32_t first, int32_t force) {
    int32_t queued = 1;
    for (int32_t i = 0; i < quantity; ++i) {
        const uint16_t v = static_cast<uint16_t>(be16(data + 2 * i));
        if (v == static_cast<uint16_t>(table[i]) && force != 1) continue;
        if (MOD_SendSysMessage_S6_CMD(port_id, static_cast<int32_t>(tmrcmd::kModRegister) + v, first + i) != 0)
            queued = 0;
    }
    return queued;
}

bool modbus_register_tables(const RedModEntry& row) {
    int i = 0;
    for (; RedModTables[i].id != -1; ++i) {
        if (RedModTables[i].id == row.id) {
            RedModTables[i] = row;
            return true;
        }
    }
    if (i >= kRedModRows) return false;
    RedModTables[i] = row;
    RedModTables[i + 1] = {-1, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr};
    return true;
}

// ---------------------------------------------------------------- the request handler

ModbusServed modbus_serve_request(const ModbusSlaveView& port, ModbusFrameRecord* rec) {
    const uint8_t function = rec->frame[1];
    const bool served = function == kReadCoils || function == kReadInputs ||
                        function == kReadHolding || function == kReadInputRegs ||
                        function == kWriteCoil || function == kWriteRegister ||
                        function == kDiagnostics || function == kWriteCoils ||
                        function == kWriteRegisters;
    if (!served) return exception(port, rec, kIllegalFunction);
    if (rec->length < fixed_part(function)) return exception(port, rec, kIllegalValue);
    if (const ReadTable* read = read_table_of(function)) return read_table(port, rec, *read);
    switch (function) {
    case kWriteCoil: {
        if (read_int(port.coil_write_enable) != 1) return ModbusServed::Reply;   // echo only
        const int32_t a = be16(rec->frame + 2) - port.coil_start;
        if (a < 0 || a >= port.coil_count) return exception(port, rec, kIllegalAddress);
        const int32_t value = be16(rec->frame + 4);
        if (value != 0xFF00 && value != 0x0000) return exception(port, rec, kIllegalValue);
        const int32_t bit = value == 0xFF00 ? 1 : 0;
        if (MOD_SendSysMessage_S6_CMD(port.port_id, static_cast<int32_t>(tmrcmd::kModCoil) + bit, a) != 0)
            return exception(port, rec, kDeviceFailure);
        return ModbusServed::Reply;
    }
    case kWriteRegister: {
        if (read_int(port.reg_write_enable) != 1) return ModbusServed::Reply;   // echo only
        const int32_t a = be16(rec->frame + 2) - port.hold_reg_start;
        if (a < 0 || a >= port.hold_reg_count) return exception(port, rec, kIllegalAddress);
        const uint16_t value = static_cast<uint16_t>(be16(rec->frame + 4));
        if (value != static_cast<uint16_t>(port.hold_regs[a]) &&
            MOD_SendSysMessage_S6_CMD(port.port_id, static_cast<int32_t>(tmrcmd::kModRegister) + value, a) != 0)
            return exception(port, rec, kDeviceFailure);
        return ModbusServed::Reply;
    }
    case kDiagnostics:
        if (be16(rec->frame + 2) != 0) return exception(port, rec, kIllegalFunction);
        return ModbusServed::Reply;
    case kWriteCoils:
        return write_multiple(port, rec, true);
    default:
        return write_multiple(port, rec, false);
    }
}

// ---------------------------------------------------------------- the port

int32_t modbus(int32_t* port_var, int32_t* address_var, int32_t* mode_var, int32_t spare3,
               int32_t* coils, int32_t coil_start, int32_t coil_count, int32_t* inputs,
               int32_t input_start, int32_t input_count, int16_t* in_regs, int32_t in_reg_start,
               int32_t in_reg_count, int16_t* hold_regs, int32_t hold_reg_start,
               int32_t hold_reg_count, int32_t* error_count_var, int32_t* trans_count_var,
               int32_t* last_error_var, int32_t port_id, int32_t spare21, float* timeout_var,
               int32_t* coil_write_enable, int32_t* reg_write_enable) {
    char text[80];
    if (port_id < 0 || port_id >= kModbusPortsMax) {
        std::snprintf(text, sizeof text, "Modbus Slave exceeded %d port instances", kModbusPortsMax);
        report(text);
        return -1;
    }
    auto* cfg = static_cast<ModbusSlavePortConfig*>(KZOS_GetMem(sizeof(ModbusSlavePortConfig)));
    if (cfg == nullptr) {
        report("Modbus Slave could not allocate memory");
        return -1;
    }
    // A table that is not there has no elements.
    if (coils == nullptr) coil_count = 0;
    if (inputs == nullptr) input_count = 0;
    if (in_regs == nullptr) in_reg_count = 0;
    if (hold_regs == nullptr) hold_reg_count = 0;
    *cfg = {port_var,       address_var,    mode_var,      spare3,          coils,
            coil_start,     coil_count,     inputs,        input_start,     input_count,
            in_regs,        in_reg_start,   in_reg_count,  hold_regs,       hold_reg_start,
            hold_reg_count, error_count_var, trans_count_var, last_error_var, port_var,
            port_id,        spare21,        timeout_var,   coil_write_enable, reg_write_enable};
    modbus_register_tables(
        {port_id, hold_regs, hold_reg_count, in_regs, coils, coil_count, inputs, nullptr});
    modbus_register_tcp_unit(port_var, address_var);
    const TASK_ID tid = KZOS_CreateProcess(do_modbus, 4096, 39, "do_modbus", reinterpret_cast<intptr_t>(cfg));
    if (tid == 0) {
        KZOS_FreeMem(cfg);
        report("Modbus Slave could not create its task");
        return -1;
    }
    _modSPid[port_id] = tid;
    KZOS_ResumeProcess(tid);
    KZOS_SleepMillisec(20);
    return 0;
}

int32_t modbus_slave_device(int32_t port_var) {
    return (port_var >= 0 && port_var < ndevs) ? port_var : 0;
}

namespace {

// The task's state between requests.
struct SlaveTask {
    ModbusSlavePortConfig cfg;
    ModbusSlaveView view;
    int32_t trans_index;
    int32_t device = -1;
    int32_t port_seen = -1;       // the port variable's value when the device was chosen
    int32_t mode_seen = -1;       // the mode variable's value then
    float timeout_seen = 0.0f;
    int32_t wrong_address = 0;
    bool link_lost = false;
    ModbusReadFn read = nullptr;
    ModbusWriteFn write = nullptr;
    ModbusFrameRecord rec{};
};

bool is_tcp(int32_t device) { return devtab[device].kind == 'f'; }
bool is_udp(int32_t device) { return devtab[device].kind == 'c'; }

// An idle serial line of this CPU: nothing waits on it, neither in the OS nor left over from the
// last text read. The line's read waits for ever (a read time-out would cut a frame that
// straddles it), so the task reads only once a request has begun to arrive and meanwhile keeps
// looking at its settings. Another CPU's line (no record here) and a line that could not be
// opened are read as before, so that they report their error.
bool serial_idle(int32_t device) {
    const DevTabEntry& row = devtab[device];
    if (row.kind != '1' || row.dvram == nullptr) return false;
    const auto* line = static_cast<const XttyPram*>(*row.dvram);
    if (line == nullptr || line->ctl_fd < 0 || line->pending > 0) return false;
    int32_t waiting = 0;
    if (KZIO_devControl(device, 23, reinterpret_cast<intptr_t>(&waiting), 0) != 0) return false;
    return waiting <= 0;
}

void reconfigure(SlaveTask& t) {
    const int32_t port_var = read_int(t.cfg.port_var);
    const int32_t mode_var = read_int(t.cfg.mode_var);
    const float timeout = t.cfg.timeout_var != nullptr ? *t.cfg.timeout_var : 0.0f;
    if (t.device >= 0) {
        KZIO_devControl(t.device, 15, 1, 0);
        if (port_var != t.device) MOD_ShutdownTCPSocket(t.device, 0);
    }
    t.device = modbus_slave_device(port_var);
    t.port_seen = port_var;
    t.mode_seen = mode_var;
    t.timeout_seen = timeout;
    const int32_t mode = mode_var == 2 ? 2 : 1;
    const int32_t d = t.device;
    if (is_tcp(d)) {
        t.view.bit_limit = kBitLimit;
        t.view.reg_limit = kRegLimit;
        KZIO_devControl(d, 20, static_cast<intptr_t>(timeout * 1000.0f), 0);
        t.read = tcp_server_modread;
        t.write = tcp_server_modwrite;
    } else if (devtab[d].kind != '1') {
        t.view.bit_limit = kBitLimit;
        t.view.reg_limit = kRegLimit;
        // A datagram port waits at most this long, so that an idle link still follows a
        // change of its port or framing.
        KZIO_devControl(d, 20, kUdpSettingsPollMs, 0);
        t.read = udp_modread;
        t.write = udp_modwrite;
    } else if (mode == 1) {
        t.view.bit_limit = kAsciiBitLimit;
        t.view.reg_limit = kAsciiRegLimit;
        KZIO_devControl(d, 1, 1, 0);
        KZIO_devControl(d, 16, 0, 0);
        KZIO_devControl(d, 15, 1, 0);
        KZIO_devControl(d, 20, 0, 0);
        t.read = asc_modread;
        t.write = asc_modwrite;
    } else {
        t.view.bit_limit = kBitLimit;
        t.view.reg_limit = kRegLimit;
        KZIO_devControl(d, 1, 2, 0);
        KZIO_devControl(d, 16, 0, 0);
        KZOS_SleepMillisec(kRtuSettleMs);
        KZIO_devControl(d, 15, 2, 0);
        KZIO_devControl(d, 20, 0, 0);
        t.read = rtu_modread;
        t.write = rtu_modwrite;
    }
}

bool needs_reconfigure(const SlaveTask& t) {
    const float timeout = t.cfg.timeout_var != nullptr ? *t.cfg.timeout_var : 0.0f;
    return t.device < 0 || read_int(t.cfg.port_var) != t.port_seen ||
           read_int(t.cfg.mode_var) != t.mode_seen || timeout != t.timeout_seen;
}

// One pass of the loop: device upkeep, one receive and, for this slave, one reply.
void serve_once(SlaveTask& t) {
    while (ApplicationRunning == 0) KZOS_SleepMillisec(100);
    if (t.link_lost && t.device >= 0) {
        const int32_t* fault = devtab[t.device].fault;
        if (fault == nullptr || *fault == 0) {
            t.link_lost = false;
            t.device = -1;
        }
    }
    if (needs_reconfigure(t)) reconfigure(t);
    ModbusFrameRecord& rec = t.rec;
    if (t.link_lost) {
        KZOS_SleepMillisec(200);   // the previous status stands
    } else {
        if (serial_idle(t.device)) {
            KZOS_SleepMillisec(kSerialIdlePollMs);
            return;
        }
        rec.status = mbstat::kGood;
        t.read(t.device, &rec);
        // No datagram within the poll time is no fault of the link: look at the settings again.
        if (rec.status == mbstat::kTimeout && is_udp(t.device)) return;
        if (rec.status == mbstat::kOtherCpu) {
            ModbusSlaveLastStatus[t.cfg.port_id] = rec.status;
            KZOS_SleepMillisec(1000);
            return;
        }
    }
    const int32_t address = read_int(t.cfg.address_var);
    KZIO_devControl(t.device, 26, address, 0);
    ModbusSlaveLastStatus[t.cfg.port_id] = rec.status;
    if (rec.status == mbstat::kTimeout) {
        set_error_exception(t.cfg.error_count_var, t.cfg.last_error_var, rec.status, t.cfg.port_id);
        t.link_lost = true;
    } else if (rec.status == mbstat::kDeviceError) {
        t.link_lost = true;
    } else if (rec.status != mbstat::kGood) {
        set_error_exception(t.cfg.error_count_var, t.cfg.last_error_var, rec.status, t.cfg.port_id);
    }
    if (rec.status != mbstat::kGood) KZOS_SleepMillisec(100);
    // No broadcast: a request is for this slave only when it names its address.
    const bool mine = rec.frame[0] == address;
    t.wrong_address = mine ? 0 : t.wrong_address + 1;
    // A time-out has shut what timed out already (the listener may have handed the link a new
    // connection since, while the port paused, which is kept); ten foreign unit ids in a row shut
    // the connection they came on.
    if (is_tcp(t.device) && t.wrong_address > 9)
        modbus_tcp_shut_current(t.device, "ten requests in a row for another unit id");
    if (rec.status != mbstat::kGood || !mine) return;
    if (t.trans_index >= 0) MOD_SendSysMessage_S_T_CMD(t.trans_index);
    uint8_t head[6];
    std::memcpy(head, rec.frame, sizeof head);
    modbus_serve_request(t.view, &rec);
    // Served in any case (a write is taken), answered only while its master waits for it.
    if (!modbus_reply_awaited(t.device, head)) return;
    t.write(t.device, &rec);
    ++ModbusSlaveReplies[t.cfg.port_id];
}

}  // namespace

int do_modbus(intptr_t record) {
    auto* cfg = reinterpret_cast<ModbusSlavePortConfig*>(record);
    static_assert(sizeof(SlaveTask) < 2048, "the task's state lives on its 4 KB stack");
    SlaveTask t;
    t.cfg = *cfg;
    KZOS_FreeMem(cfg);
    const ModbusSlavePortConfig& c = t.cfg;
    t.view = {c.coils,       c.coil_start,     c.coil_count,     c.inputs,
              c.input_start, c.input_count,    c.in_regs,        c.in_reg_start,
              c.in_reg_count, c.hold_regs,     c.hold_reg_start, c.hold_reg_count,
              c.error_count_var, c.last_error_var, c.port_id,    c.coil_write_enable,
              c.reg_write_enable, 0, 0};
    KZOS_WaitSemaphore(app_inited, -1);
    t.trans_index = Fetch_tCntIValAddress(c.trans_count_var);
    ModTaskEnable();
    KZOS_SleepMillisec(2000);
    for (;;) serve_once(t);
    return 0;
}
