// Modbus master ports: creation, the port task with its command loop, chunking, retries and
// the retry queue, reply checks, and the status and loop-count messages (see modbus_master.h).
#include "runtime/comms/modbus/modbus_master.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "runtime/comms/modbus/modbus_slave.h"
#include "runtime/comms/modbus/modbus_transport.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

// Polls Modbus slaves from one endless task per port. modmstr checks the arguments, registers the
// tables and starts do_modmstr, which walks the command table pass after pass; run_command picks
// the device, splits the work into requests and judges the replies. A failed command is tried once
// more at once, or put in the retry queue so that a silent slave does not hold up the others; over
// TCP the connection is closed instead. Device choice, queue and flags live in a MasterTask that
// belongs to the port's task alone, while results leave through messages and the store functions.
int32_t ModbusLooper[2] = {};

namespace {

constexpr int32_t kRetryDelayMs = 20000;   // a failed command waits this long in the queue
constexpr int32_t kNoDeviceSleepMs = 1000;
constexpr int32_t kTcpCloseWait = 1;       // MOD_ShutdownTCPSocket waits 200 ms

int next_slot(int i) { return (i + 1) % kModbusRetrySlots; }

// A null variable reads as 0, so a port without a port variable has no usable device and one
// without a period variable runs without a pause between passes.
int32_t read_int(const int32_t* p) { return p != nullptr ? *p : 0; }

// Only the pointer value is compared; the end row's unit_var must not be dereferenced.
bool is_end(const ModbusMasterCommand& c) { return c.unit_var == modbus_command_end(); }

void put16(uint8_t* p, int32_t v) {
    p[0] = static_cast<uint8_t>((v >> 8) & 0xFF);
    p[1] = static_cast<uint8_t>(v & 0xFF);
}

// Elements of the read tables that the command table reaches, for the link directory.
void table_sizes(const ModbusMasterCommand* c, int32_t* regs, int32_t* bits) {
    *regs = 0;
    *bits = 0;
    for (; c != nullptr && !is_end(*c); ++c) {
        const int32_t fn = c->function & 0xFF;
        // One past the last element used: start 10 with count 20 needs a table of 30.
        const int32_t end = c->table_start + c->count;
        if ((fn == 3 || fn == 4) && end > *regs) *regs = end;
        if ((fn == 1 || fn == 2) && end > *bits) *bits = end;
    }
}

// State of one port that outlasts a single command. The initial values matter: device -1 forces a
// selection on the first command, and last_pass_answered true makes a failure in the first pass
// wait the full retry delay.
struct MasterTask {
    ModbusMasterPortConfig cfg;
    ModbusRetryQueue queue{};
    int32_t device = -1;
    int32_t port_seen = -1, mode_seen = -1;
    bool tcp = false;
    int32_t reg_limit = 0, bit_limit = 0;
    ModbusReadFn read = nullptr;
    ModbusWriteFn write = nullptr;
    bool multiple_writes = true;
    bool skip = false;              // no loop count at the next command top
    bool link_lost = false;
    bool pass_answered = false;     // this pass had an answered request
    bool last_pass_answered = true;
    bool release_allowed = true;    // one queue release per pass
    ModbusFrameRecord req{};
    ModbusFrameRecord reply{};
};

// A command's own status table takes precedence over the port's; without either the result is
// null, which callers must allow for.
int32_t* status_word(const MasterTask& t, const ModbusMasterCommand& c) {
    int32_t* table = c.status_table != nullptr ? c.status_table : t.cfg.status_table;
    if (table == nullptr) return nullptr;
    return t.cfg.status_selector == 1 ? &table[0] : &table[1];
}

// Step 4: the device and its transport. False when there is no device to use.
bool select_device(MasterTask& t) {
    const int32_t port = read_int(t.cfg.port_var);
    const int32_t mode = read_int(t.cfg.mode_var);
    // Both variables are read again for each command, so a change of port or mode while running
    // leads to a new selection.
    if (t.device >= 0 && port == t.port_seen && mode == t.mode_seen) return true;
    if (t.device >= 0) MOD_ShutdownTCPSocket(t.device, kTcpCloseWait);
    t.device = -1;
    // Device 0 counts as none, so the usable range is 1 to ndevs - 1. The sleep keeps the caller's
    // retry loop from spinning while the variable names no device.
    if (port < 1 || port >= ndevs) {
        KZOS_SleepMillisec(kNoDeviceSleepMs);
        t.link_lost = true;
        t.skip = true;
        return false;
    }
    t.device = port;
    t.port_seen = port;
    t.mode_seen = mode;
    const char kind = devtab[port].kind;
    t.tcp = kind == 'f';
    if (t.tcp) {
        t.read = tcp_client_modread;
        t.write = tcp_client_modwrite;
        // 118 registers and 1888 coils are both 236 data bytes, so the largest write request is 7
        // + 236 = 243 bytes and fits the 256-byte frame, and its byte count fits one byte.
        t.reg_limit = 118;
        t.bit_limit = 1888;
    } else if (kind != '1') {
        t.read = udp_modread;
        t.write = udp_modwrite;
        t.reg_limit = 118;
        t.bit_limit = 1888;
    } else if (mode != 2) {
        KZIO_devControl(port, 16, 0, 0);
        // 50 registers or 800 coils are 100 data bytes; as hex text a read reply of 103 bytes
        // takes 211 characters with ':', LRC and CR LF, below kAsciiLineMax.
        t.reg_limit = 50;
        KZIO_devControl(port, 1, 1, 0);
        KZIO_devControl(port, 15, 1, 0);
        t.bit_limit = 800;
        t.read = asc_modread;
        t.write = asc_modwrite;
    } else {
        KZIO_devControl(port, 16, 0, 0);
        // 100 registers or 1600 coils are 200 data bytes, so a read reply with its CRC is 205
        // bytes, below kRtuReadMax.
        t.reg_limit = 100;
        KZIO_devControl(port, 1, 2, 0);
        KZIO_devControl(port, 15, 2, 0);
        t.bit_limit = 1600;
        t.read = rtu_modread;
        t.write = rtu_modwrite;
    }
    return true;
}

// One request and its reply; the result of ckmoderr (a read reply without a byte count: 10).
int32_t exchange(MasterTask& t) {
    // Both statuses are cleared because the records are reused, and an old value would otherwise
    // pass for the result of this exchange.
    t.reply.status = mbstat::kGood;
    t.req.status = mbstat::kGood;
    t.write(t.device, &t.req);
    // On a CPU that does not own the device there is no reply to wait for, so the read is left
    // out.
    if (t.req.status == mbstat::kOtherCpu) return mbstat::kOtherCpu;
    t.read(t.device, &t.reply);
    return ckmoderr(t.reply, t.req);
}

void after_result(MasterTask& t, int32_t r) {
    // The extra reply overwrites t.reply, but r was settled before, so the command still counts as
    // failed.
    if (r == mbstat::kWrongFunction) t.read(t.device, &t.reply);   // drop one more reply
    if (r == mbstat::kOtherCpu) t.skip = true;
}

// Step 8, reads: chunks of at most the limit, each stored when its reply is good.
int32_t run_read(MasterTask& t, const ModbusMasterCommand& c, int32_t fn, int32_t unit) {
    // e indexes the port's table and m is the address on the slave; they start apart and advance
    // together. A count of 0 sends nothing and returns 0.
    int32_t e = c.table_start, m = c.start_address, left = c.count;
    const int32_t limit = (fn == 1 || fn == 2) ? t.bit_limit : t.reg_limit;
    int32_t r = 0;
    while (left > 0) {
        // 250 registers with a limit of 118 go out as 118, 118 and 14.
        const int32_t n = left < limit ? left : limit;
        t.req.frame[0] = static_cast<uint8_t>(unit);
        t.req.frame[1] = static_cast<uint8_t>(fn);
        put16(t.req.frame + 2, m);
        put16(t.req.frame + 4, n);
        t.req.length = 6;
        // The UDP transport takes the slave's address from the request record. For TCP run_command
        // has filled it in already.
        if (!t.tcp && t.read == udp_modread) ModMstr_SetIp(&c, &t.req);
        left -= n;
        r = exchange(t);
        // A short reply stores what it carries; the elements past it keep their values.
        const int32_t carried = r == 0 ? modbus_read_reply_count(t.reply, fn, n) : 0;
        if (carried < 0) r = mbstat::kBadReply;
        if (r == 0) {
            // Each good chunk advances the loop count too, so the counter keeps moving during a
            // long read.
            if (!t.skip) MOD_SendSysMessage_M_T_CMD(t.cfg.port_index);
            if (fn == 1 || fn == 2) {
                if (t.cfg.coil_read != nullptr)
                    storedig(t.cfg.coil_read + e, carried, t.reply.frame + 3, t.cfg.port_index, e, 0);
            } else if (t.cfg.reg_read != nullptr) {
                storereg(t.cfg.reg_read + e, carried, t.reply.frame + 3, t.cfg.port_index, e, 0);
            }
        }
        after_result(t, r);
        // The step is the quantity asked for, not the one carried, so that after a short reply the
        // next chunk still lands on its own elements.
        e += n;
        m += n;
    }
    return r;
}

// Step 8, writes: multiple writes in chunks while the slave takes them, else one at a time.
int32_t run_write(MasterTask& t, const ModbusMasterCommand& c, int32_t fn, int32_t unit) {
    int32_t e = c.table_start, m = c.start_address, left = c.count;
    const bool coils = fn == 15;
    int32_t r = 0;
    while (left > 0) {
        uint8_t* f = t.req.frame;
        f[0] = static_cast<uint8_t>(unit);
        // A single remaining element takes the other branch, even after chunks: 119 registers with
        // a limit of 118 become one function 16 request and one function 6 request.
        if (t.multiple_writes && left > 1) {
            const int32_t limit = coils ? t.bit_limit : t.reg_limit;
            const int32_t n = left < limit ? left : limit;
            f[1] = static_cast<uint8_t>(fn);
            put16(f + 2, m);
            put16(f + 4, n);
            // Coils are packed eight to a byte, rounded up: 10 coils need 2 bytes, and the last
            // one packs only 10 - 8 = 2 of them.
            const int32_t bytes = coils ? (n + 7) / 8 : 2 * n;
            f[6] = static_cast<uint8_t>(bytes);
            if (coils) {
                for (int32_t j = 0; j < bytes; ++j) {
                    const int32_t k = n - 8 * j < 8 ? n - 8 * j : 8;
                    f[7 + j] = t.cfg.coil_write != nullptr ? packbits(t.cfg.coil_write + e + 8 * j, k) : 0;
                }
            } else {
                for (int32_t j = 0; j < n; ++j)
                    put16(f + 7 + 2 * j, t.cfg.reg_write != nullptr ? t.cfg.reg_write[e + j] : 0);
            }
            t.req.length = 7 + bytes;
            e += n;
            m += n;
            left -= n;
        } else {
            f[1] = static_cast<uint8_t>(coils ? 5 : 6);
            put16(f + 2, m);
            // Only the value 1 switches a coil on; any other value is sent as off.
            if (coils) put16(f + 4, t.cfg.coil_write != nullptr && t.cfg.coil_write[e] == 1 ? 0xFF00 : 0);
            else put16(f + 4, t.cfg.reg_write != nullptr ? t.cfg.reg_write[e] : 0);
            t.req.length = 6;
            e += 1;
            m += 1;
            left -= 1;
        }
        if (!t.tcp && t.read == udp_modread) ModMstr_SetIp(&c, &t.req);
        r = exchange(t);
        // Exception 1 switches multiple writes off for the rest of the task's life, since nothing
        // sets the flag again. Elements still left go out singly as function 5 or 6.
        if (r == 1) t.multiple_writes = false;   // the slave refuses the function
        after_result(t, r);
    }
    return r;
}

// Next moves on to the following command, whether this one succeeded, was skipped or was given up;
// Retry makes do_modmstr call run_command again with the same one.
enum class CommandEnd { Next, Retry };

// Steps 1 .. 10 for one command.
CommandEnd run_command(MasterTask& t, const ModbusMasterCommand& c, bool may_retry) {
    while (ApplicationRunning == 0) KZOS_SleepMillisec(100);
    // The flag suppresses one loop-count message and is then used up, so retries and another CPU's
    // device do not advance the counter here.
    if (t.skip) t.skip = false;
    else MOD_SendSysMessage_M_T_CMD(t.cfg.port_index);
    // After a device error the device stays selected until its fault word is clear or absent.
    // Setting it to -1 then makes select_device go through the whole setup again, including the
    // serial controls.
    if (t.link_lost && t.device >= 0) {
        const int32_t* fault = devtab[t.device].fault;
        if (fault == nullptr || *fault == 0) {
            t.link_lost = false;
            t.device = -1;
        }
    }
    if (!select_device(t)) return CommandEnd::Retry;   // the same command again, from the top
    const int32_t unit = read_int(c.unit_var);
    const int32_t timeout_ms = read_int(c.timeout_var);
    KZIO_devControl(t.device, 20, timeout_ms, 0);
    KZIO_devControl(t.device, 26, unit, 0);
    t.req.frame[0] = static_cast<uint8_t>(unit);
    // The key is the address of the unit variable, not its value, so commands that share the
    // variable also share one queue entry and are held back together.
    const intptr_t key = reinterpret_cast<intptr_t>(c.unit_var);
    if (t.queue.head != t.queue.tail && modqon(&t.queue, key) == 1) {
        // A queued command runs only when it is the oldest entry, its delay has run down to 0 and
        // no other was released in this pass. This limits the time that dead slaves can take from
        // a pass.
        const bool release = t.release_allowed && t.queue.key[t.queue.head] == key &&
                             t.queue.delay[t.queue.head] == 0;
        if (!release) return CommandEnd::Next;   // skipped for this pass
        modqrmv(&t.queue);
        t.release_allowed = false;
        // A released command gets a single attempt; if that fails it goes back to the end of the
        // queue.
        may_retry = false;
    }
    if (t.tcp) {
        ModMstr_SetIp(&c, &t.req);
        const int32_t addr = static_cast<int32_t>(ntohl(t.req.from.sin_addr.s_addr));
        // An open connection still leads to the old slave, so it is closed when the command
        // addresses another one.
        if (addr != PentEthPortIP[t.device]) {
            MOD_ShutdownTCPSocket(t.device, kTcpCloseWait);
            PentEthPortIP[t.device] = addr;
        }
    }
    int32_t* status = status_word(t, c);
    const int32_t fn = c.function & 0xFF;
    int32_t r;
    if (fn >= 1 && fn <= 4) {
        r = run_read(t, c, fn, unit);
    } else if (fn == 15 || fn == 16) {
        r = run_write(t, c, fn, unit);
    } else {
        MOD_SetErrorValue(status, &c, t.device, t.cfg.port_index, mbstat::kUnsupported);
        return CommandEnd::Next;
    }
    if (r == mbstat::kWrongAddress && t.tcp) MOD_ShutdownTCPSocket(t.device, kTcpCloseWait);
    if (r == mbstat::kDeviceError) t.link_lost = true;
    // Results up to 8 include exception replies: the slave is alive even though it refused, so
    // there is no retry.
    if (r <= 8) t.pass_answered = true;
    // Once the word shows a time-out only a success replaces it. With 23 in the word a result of
    // 10 sends nothing here, which keeps the status from flickering while the slave stays bad.
    if (status != nullptr && *status == mbstat::kTimeout) {
        if (r == 0) MOD_SetErrorValue(status, &c, t.device, t.cfg.port_index, 0);
    } else if (r != mbstat::kTimeout) {
        MOD_SetErrorValue(status, &c, t.device, t.cfg.port_index, r);
    }
    if (r <= 8) return CommandEnd::Next;
    // Other failures can return at once, so the command's time-out serves as a pause before the
    // next request; a result of 23 goes on without it.
    if (r != mbstat::kTimeout && timeout_ms > 0) KZOS_SleepMillisec(static_cast<uint32_t>(timeout_ms));
    if (may_retry && !t.tcp) {
        t.skip = true;
        return CommandEnd::Retry;
    }
    // When the attempts are used up the reported status is 23, whatever the last result was.
    MOD_SetErrorValue(status, &c, t.device, t.cfg.port_index, mbstat::kTimeout);
    t.skip = true;
    if (t.tcp) MOD_ShutdownTCPSocket(t.device, kTcpCloseWait);
    else modqput(&t.queue, t.last_pass_answered ? kRetryDelayMs : 0, key);
    return CommandEnd::Next;
}

void end_of_pass(MasterTask& t) {
    const int32_t period = read_int(t.cfg.period_var);
    const int32_t elapsed = read_int(t.cfg.elapsed_var);
    if (period - elapsed > 0) KZOS_SleepMillisec(static_cast<uint32_t>(period - elapsed));
    // Read again because the application advances the variable during the sleep; the queue must
    // age by the whole pass.
    const int32_t pass_ms = read_int(t.cfg.elapsed_var);
    if (t.queue.head != t.queue.tail) {
        int32_t& d = t.queue.delay[t.queue.head];
        // Only the head is aged, as later delays are relative to it: 20000 less a pass of 1500
        // leaves 18500. A pass without any answer clears the delay, and a negative one is raised
        // to 0 here.
        d = t.pass_answered ? (d - pass_ms > 0 ? d - pass_ms : 0) : 0;
    }
    t.last_pass_answered = t.pass_answered;
    t.pass_answered = false;
    if (t.cfg.elapsed_var != nullptr) *t.cfg.elapsed_var = 0;
    t.release_allowed = true;
}

void report(const char* text) { KZIO_SendAppSysError(text); }

}  // namespace

// ---------------------------------------------------------------- queue

int32_t modqput(ModbusRetryQueue* q, int32_t delay, intptr_t key) {
    // One slot stays empty, since head equal to tail already means an empty queue.
    if (next_slot(q->tail) == q->head) return -1;
    // With 15000 ms left at the head, a new delay of 20000 is stored as 5000. The difference may
    // be negative; end_of_pass corrects that once the entry is at the head.
    for (int i = q->head; i != q->tail; i = next_slot(i)) delay -= q->delay[i];
    q->delay[q->tail] = delay;
    q->key[q->tail] = key;
    q->tail = next_slot(q->tail);
    return 0;
}

int32_t modqon(const ModbusRetryQueue* q, intptr_t key) {
    for (int i = q->head; i != q->tail; i = next_slot(i))
        if (q->key[i] == key) return 1;
    return 0;
}

// The key is not checked here, so the caller has to make sure that the head is the entry it means.
int32_t modqrmv(ModbusRetryQueue* q) {
    if (q->head == q->tail) return -1;
    q->head = next_slot(q->head);
    return 0;
}

// ---------------------------------------------------------------- checks and messages

int32_t ckmoderr(const ModbusFrameRecord& reply, const ModbusFrameRecord& request) {
    if (reply.status != mbstat::kGood) return reply.status;
    if (reply.length < 2) return mbstat::kBadReply;
    // Tested before the function comparison, because the set top bit would otherwise look like a
    // wrong function. The address of an exception reply is not compared.
    if ((reply.frame[1] & 0x80) != 0) {
        if (reply.length < 3) return mbstat::kBadReply;
        const int32_t code = reply.frame[2];
        // Codes 9 to 15 are returned unchanged and share their numbers with link statuses, so
        // run_command treats them as failures to be retried.
        return code > 15 ? mbstat::kTimeout : code;
    }
    if (reply.frame[0] != request.frame[0]) return mbstat::kWrongAddress;
    if (reply.frame[1] != request.frame[1]) return mbstat::kWrongFunction;
    return mbstat::kGood;
}

int32_t modbus_read_reply_count(const ModbusFrameRecord& reply, int32_t function, int32_t quantity) {
    if (reply.length < 3) return -1;
    const int32_t bytes = reply.length - 3 < reply.frame[2] ? reply.length - 3 : reply.frame[2];
    // Coil bytes count as eight elements each, so 2 bytes for 10 coils give 16, which the next
    // line cuts to the 10 asked for.
    const int32_t carried = (function == 1 || function == 2) ? 8 * bytes : bytes / 2;
    return carried < quantity ? carried : quantity;
}

void ModMstr_SetIp(const ModbusMasterCommand* cmd, ModbusFrameRecord* rec) {
    uint32_t addr = 0;
    for (int k = 0; k < 4; ++k) {
        // The table holds pointers to pointer variables, so both levels are tested; a null at
        // either one counts as 0.
        int32_t** var = cmd->ip_vars[k];
        const int32_t byte = (var != nullptr && *var != nullptr) ? **var : 0;
        addr = (addr << 8) | static_cast<uint32_t>(byte & 0xFF);
    }
    const int32_t port = (cmd->port_var != nullptr && *cmd->port_var != nullptr) ? **cmd->port_var : 0;
    std::memset(&rec->from, 0, sizeof rec->from);
    rec->from.sin_family = AF_INET;
    rec->from.sin_port = htons(static_cast<uint16_t>(port & 0xFFFF));
    rec->from.sin_addr.s_addr = htonl(addr);
}

void MOD_SetErrorValue(int32_t*, const ModbusMasterCommand* cmd, int32_t device, int32_t port_index,
                       int32_t value) {
    const bool valid = device >= 0 && device < ndevs;
    const bool mine = !valid || devtab[device].slot == 0 || devtab[device].slot == CpuSlot;
    // The first argument is not used: the status travels as a message. A CPU without the device
    // drops its own 14 and the 23 that follows it here.
    if (!mine && value != 0) return;
    SendSysMessage(M_M_CMD, port_index, value, cmd != nullptr ? cmd->spare : 0);
}

void MOD_SendSysMessage_M_T_CMD(int32_t port_index) {
    SendSysMessage(M_T_CMD, port_index, 0, 0);
}

// ---------------------------------------------------------------- the port

int32_t modmstr(int32_t* port_var, int32_t* mode_var, int32_t spare2, int32_t* coil_write,
                int32_t* coil_read, int16_t* reg_read, int16_t* reg_write,
                ModbusMasterCommand* commands, int32_t* status_table, int32_t* elapsed_var,
                int32_t* period_var, int32_t status_selector, int32_t port_index, int32_t spare13) {
    if (commands == nullptr || is_end(commands[0])) return 0;
    char text[80];
    // The index is used for _modMPid below, so it is checked before anything is allocated or
    // registered.
    if (port_index < 0 || port_index >= kModbusPortsMax) {
        std::snprintf(text, sizeof text, "Modbus Master exceeded %d port instances", kModbusPortsMax);
        report(text);
        return -1;
    }
    // The new task needs the record after this function has returned, so it is allocated rather
    // than local. do_modmstr copies and frees it.
    auto* cfg = static_cast<ModbusMasterPortConfig*>(KZOS_GetMem(sizeof(ModbusMasterPortConfig)));
    if (cfg == nullptr) {
        report("Modbus Master could not allocate memory");
        return -1;
    }
    *cfg = {port_var,  mode_var,     spare2,      coil_write,  coil_read,      reg_read,  reg_write,
            commands,  status_table, elapsed_var, period_var,  status_selector, port_index, spare13};
    int32_t regs = 0, bits = 0;
    table_sizes(commands, &regs, &bits);
    int32_t* status = status_table == nullptr ? nullptr
                                              : (status_selector == 1 ? &status_table[0] : &status_table[1]);
    // A missing read table is registered with size 0, whatever the commands would reach.
    modbus_register_tables({port_index, reg_read, reg_read != nullptr ? regs : 0, reg_write, coil_read,
                            coil_read != nullptr ? bits : 0, coil_write, status});
    const TASK_ID tid = KZOS_CreateProcess(do_modmstr, 8192, 39, "do_modmstr", reinterpret_cast<intptr_t>(cfg));
    if (tid == 0) {
        // Without a task nobody else would free the record, so it is still this function's to
        // release.
        KZOS_FreeMem(cfg);
        report("Modbus Master could not create its task");
        return -1;
    }
    _modMPid[port_index] = tid;
    KZOS_ResumeProcess(tid);
    KZOS_SleepMillisec(20);
    return 0;
}

int do_modmstr(intptr_t record) {
    auto* cfg = reinterpret_cast<ModbusMasterPortConfig*>(record);
    auto* t = static_cast<MasterTask*>(KZOS_GetMem(sizeof(MasterTask)));
    if (t == nullptr) {
        KZOS_FreeMem(cfg);
        report("Modbus Master could not allocate memory");
        return 0;
    }
    // The memory comes raw from KZOS_GetMem, so the object is constructed in place; without this
    // the non-zero defaults such as device = -1 would be missing.
    new (t) MasterTask{};
    t->cfg = *cfg;
    KZOS_FreeMem(cfg);
    KZOS_WaitSemaphore(app_inited, -1);
    ModTaskEnable();
    KZOS_SleepMillisec(2000);
    // Cleared after the start-up waits, so that they do not count towards the first pass.
    if (t->cfg.elapsed_var != nullptr) *t->cfg.elapsed_var = 0;
    for (;;) {
        for (const ModbusMasterCommand* c = t->cfg.commands; !is_end(*c); ++c) {
            CheckRedundantCpusModbusSlave();
            bool may_retry = true;
            while (run_command(*t, *c, may_retry) == CommandEnd::Retry) {
                // A Retry without a device does not use up the attempt: the same command repeats
                // until a device is selected, and still has its one real retry then.
                if (t->device >= 0) may_retry = false;   // a retry after a failure is the last
            }
        }
        end_of_pass(*t);
    }
    return 0;
}
