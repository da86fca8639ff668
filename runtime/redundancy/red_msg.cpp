// The command-message rings between the master and the backup, and the executors of the
// messages on either side. Each ring has one writer and one reader on different CPUs: the
// writer fills the head slot before it moves the head, the reader clears the code word of the
// tail slot before it moves the tail.
#include <cstdio>
#include <cstring>

#include "runtime/appif/appdata_tables.h"
#include "runtime/appif/framework_start.h"
#include "runtime/ladder/ll_memory.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/redundancy/red_link.h"
#include "runtime/redundancy/red_link_deps.h"
#include "runtime/redundancy/redundancy.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

// Carries four-word commands between the two CPUs and applies them on the receiving side.
// SendRedMessage picks the ring by role: the master fills the M ring across the bus, and the
// backup fills the B ring in its own memory. Both working rings therefore sit in the backup's
// memory, and the master reaches them over VME. The two Check functions empty the opposite ring
// and pass each message to ExecuteRedMessage, which hands it to the executor for its code.
// Executors check indexes against the application's table sizes before they store, so a bad
// message is dropped and, in many cases, logged by number.
uint32_t KZDB_RedHeadTailRangeError = 0;
uint32_t KZDB_RedHeadTailRangeError2 = 0;
uint32_t KZDB_RedQueueOverflow1 = 0;
uint32_t KZDB_RedQueueOverflow2 = 0;
uint32_t KZDB_RedQueueOverflow3 = 0;
// Counts ladder writes that arrive with index 4, which store no word.
uint32_t KZDB_LLRedError = 0;
// Number of the latest rejected message, kept even when LogRedErrorMsg sends no event.
int32_t _LogRedErrorNum = 0;
CalendarTime __BackupTimeValues = {};
// Holds 1 from the arrival of a date part until the next time part, which clears it.
int32_t __BackupTimeHMSReceived = 0;

namespace {

// One ring as this CPU reaches it: over VME in the backup's memory (master), or in the own
// FPGA memory (backup).
struct Ring {
    bool vme;
    uint32_t head;
    uint32_t tail;
    uint32_t slots;
};

// The same offsets serve both views of a ring. Only the access path differs, so a change of layout
// has to reach both CPUs together.
constexpr Ring kMRingMaster{true, redq::kMHead, redq::kMTail, redq::kMSlots};
constexpr Ring kBRingMaster{true, redq::kBHead, redq::kBTail, redq::kBSlots};
constexpr Ring kMRingBackup{false, redq::kMHead, redq::kMTail, redq::kMSlots};
constexpr Ring kBRingBackup{false, redq::kBHead, redq::kBTail, redq::kBSlots};

uint32_t rd(const Ring& r, uint32_t off) {
    return r.vme ? KZIO_vmeRdUint32(VmeBase + off) : KZIO_fpgaRdUint32(redreg::kMemory + off);
}

void wr(const Ring& r, uint32_t off, uint32_t v) {
    if (r.vme) KZIO_vmeWrUint32(VmeBase + off, v);
    else KZIO_fpgaWrUint32(redreg::kMemory + off, v);
}

uint32_t slot(const Ring& r, uint32_t i) { return r.slots + redq::kSlotBytes * i; }
// The compare is >= rather than ==, so an index beyond the ring also returns to 0. With a last
// slot of 9, slot 8 leads to 9 and 9 leads to 0.
uint32_t next(uint32_t i) { return i >= redq::kLastSlot ? 0 : i + 1; }

bool master_role() { return VmeMasterController != 0; }

// ---- sending ----

// Reads head and tail under the lock `key`; out-of-range words are read again after 10 ms
// (the lock released meanwhile): a head still bad counts as 0, a tail still bad as a full ring.
// Returns whether the ring can take a message.
bool read_for_send(const Ring& r, int& key, uint32_t& head) {
    head = rd(r, r.head);
    uint32_t tail = rd(r, r.tail);
    bool tail_bad = false;
    if (head > redq::kLastSlot || tail > redq::kLastSlot) {
        ++KZDB_RedHeadTailRangeError;
        // This gives up the lock the caller took, so another sender may use the ring during the
        // sleep. Both words are read afresh under the new lock, and the new key goes back to the
        // caller through the reference.
        intUnlock(key);
        KZOS_SleepMillisec(10);
        key = intLock();
        head = rd(r, r.head);
        tail = rd(r, r.tail);
        if (head > redq::kLastSlot) {
            ++KZDB_RedHeadTailRangeError2;
            head = 0;
        }
        if (tail > redq::kLastSlot) {
            ++KZDB_RedHeadTailRangeError2;
            tail_bad = true;
        }
    }
    // One slot stays unused so that a full ring differs from an empty one: head 5 with tail 5 is
    // empty, while head 4 with tail 5 is full, because moving the head would make the two equal.
    return !tail_bad && next(head) != tail;
}

// Needs the lock held and a head that read_for_send accepted, since the head is used here as a
// slot number without another check.
void put(const Ring& r, uint32_t head, const RedMessage& m) {
    const uint32_t s = slot(r, head);
    wr(r, s, m.code);
    wr(r, s + 4, m.index);
    wr(r, s + 8, m.value);
    wr(r, s + 12, m.extra);
    wr(r, r.head, next(head));
}

// ---- receiving ----

// Takes the message at the tail; false when the ring is empty or its head is unusable.
bool take(const Ring& r, RedMessage& m) {
    const int key = intLock();
    uint32_t head = rd(r, r.head);
    uint32_t tail = rd(r, r.tail);
    if (head > redq::kLastSlot || tail > redq::kLastSlot) {
        ++KZDB_RedHeadTailRangeError;
        head = rd(r, r.head);
        tail = rd(r, r.tail);
        // The two bad words are treated differently. A bad tail restarts reading at slot 0, while
        // a bad head leaves no known end of the data, so nothing is taken.
        if (tail > redq::kLastSlot) {
            ++KZDB_RedHeadTailRangeError2;
            tail = 0;
        }
        if (head > redq::kLastSlot) {
            ++KZDB_RedHeadTailRangeError2;
            intUnlock(key);
            return false;
        }
    }
    if (head == tail) {
        intUnlock(key);
        return false;
    }
    const uint32_t s = slot(r, tail);
    m.code = rd(r, s);
    wr(r, s, 0);
    m.index = rd(r, s + 4);
    m.value = rd(r, s + 8);
    m.extra = rd(r, s + 12);
    wr(r, r.tail, next(tail));
    intUnlock(key);
    return true;
}

// Runs until take finds nothing more. Each message is executed after take has released the lock,
// so an executor may lock, log or write a file itself.
void drain(const Ring& r, bool master) {
    RedMessage m;
    while (take(r, m)) ExecuteRedMessage(m, master);
}

// ---- executing ----

bool below(uint32_t index, int32_t count) { return count > 0 && index < static_cast<uint32_t>(count); }

constexpr const char* kTuneUser = "<system>";

// Name of a value write that asks for a tune-log entry, else null.
const char* tune_name(uint32_t extra, bool timer) {
    if ((extra & redcmd::kTuneLogMarker) != redcmd::kTuneLogMarker) return nullptr;
    // A timer's extra word shares its low 12 bits with the sub-second part, so its name index
    // starts at bit 12. Leaving the marker bits aside, 0x5007 means name 5 and a sub-second part
    // of 7. Other types use the low 20 bits for the name.
    const uint32_t n = timer ? (extra >> 12) & 0x7FFFu : extra & 0xFFFFFu;
    // A missing table or unknown name only drops the log entry; write_value still stores the
    // value.
    if (tmr_app.hmi_names == nullptr || !below(n, tmr_app.num_hmi_names)) return nullptr;
    return tmr_app.hmi_names[n];
}

// Each case checks the index against its own table first, with a separate error number per table.
// The tune log is called before the store because it is given the slot and the new value, and the
// slot must still hold the old one.
void write_value(const RedMessage& m) {
    const int32_t v = static_cast<int32_t>(m.value);
    switch (m.code) {
    case redcmd::kWriteInt: {
        if (!below(m.index, tmr_app.num_mr_i)) return LogRedErrorMsg(36, m.index);
        int32_t* slot = &tmr_app.mr_i[m.index];
        if (const char* name = tune_name(m.extra, false)) LogTuneEvent(name, slot, &v, 1, kTuneUser);
        *slot = v;
        return;
    }
    case redcmd::kWriteReal: {
        if (!below(m.index, tmr_app.num_mr_r)) return LogRedErrorMsg(37, m.index);
        float* slot = &tmr_app.mr_r[m.index];
        if (const char* name = tune_name(m.extra, false)) LogTuneEvent(name, slot, &v, 0, kTuneUser);
        // Copies the bits and does not convert the number: 0x3F800000 becomes 1.0, where an
        // assignment from v would give 1065353216.0.
        std::memcpy(slot, &v, 4);
        return;
    }
    case redcmd::kWriteBool: {
        if (!below(m.index, tmr_app.num_mr_b)) return LogRedErrorMsg(38, m.index);
        int32_t* slot = &tmr_app.mr_b[m.index];
        if (const char* name = tune_name(m.extra, false)) LogTuneEvent(name, slot, &v, 2, kTuneUser);
        *slot = v;
        return;
    }
    case redcmd::kWriteTimer: {
        if (!below(m.index, tmr_app.num_mr_t)) return LogRedErrorMsg(40, m.index);
        TimerValue* slot = &tmr_app.mr_t[m.index];
        if (const char* name = tune_name(m.extra, true)) LogTuneEvent(name, slot, &v, 3, kTuneUser);
        // The extra word carries the name index above bit 11: only the sub-second part is kept.
        slot->seconds = v;
        slot->microseconds = static_cast<int32_t>(m.extra & 0xFFFu);
        return;
    }
    default: return;
    }
}

// Text bytes travel first byte in the most significant position.
void put_text(char* dest, uint32_t w, int bytes) {
    // The shift falls by 8 for each byte, so 0x41424344 is stored as A, B, C, D whatever the byte
    // order of the CPU.
    for (int i = 0; i < bytes; ++i) dest[i] = static_cast<char>((w >> (24 - 8 * i)) & 0xFFu);
}

// A text of 40 bytes arrives in pieces, and each piece is written on arrival. The message with
// code kText0 + 1 fills bytes 8 to 15. The last one fills bytes 32 to 37 and adds the ending
// zeros, so until then the text may mix old and new characters.
void write_text(const RedMessage& m) {
    if (!below(m.index, tmr_app.num_mr_c)) return LogRedErrorMsg(39, m.index);
    char* t = tmr_app.mr_c[m.index].c;
    if (m.code == redcmd::kTextLast) {
        put_text(t + 32, m.value, 4);
        // Two bytes come from the upper half of the word; the lower half is ignored.
        put_text(t + 36, m.extra, 2);
        t[38] = 0;
        t[39] = 0;
        return;
    }
    // ExecuteRedMessage admits codes from kText0 upwards, so this subtraction cannot wrap below
    // zero.
    const uint32_t k = m.code - redcmd::kText0;
    put_text(t + 8 * k, m.value, 4);
    put_text(t + 8 * k + 4, m.extra, 4);
}

// The index picks the array, the value word picks the element and the extra word holds its four
// raw bytes. A bad array gives error 50; a bad element, or an array without storage, gives 49.
void write_array(const RedMessage& m) {
    if (!below(m.index, numHMIblocks)) return LogRedErrorMsg(50, m.index);
    HmiArrayEntry& a = ArrayValuesHMI0[m.index];
    if (a.values == nullptr || !below(m.value, a.count)) return LogRedErrorMsg(49, m.value);
    std::memcpy(&a.values[m.value], &m.extra, 4);
}

// The scan depends on a closing entry with id -1. Asking for 0xFFFFFFFF gives null, because the
// loop ends at that entry before comparing it.
RedModEntry* find_mod(uint32_t id) {
    for (RedModEntry* e = RedModTables; e->id != -1; ++e)
        if (static_cast<uint32_t>(e->id) == id) return e;
    return nullptr;
}

// The value word packs the kind in its upper half and the data in its lower half: 0x00060064
// writes 100 to a register, and kind 5 writes a coil. The extra word is the element number. The
// master filters bad kinds with a log entry, while on the backup they match neither branch and do
// nothing.
void modbus_write(const RedMessage& m, bool master) {
    const uint32_t kind = m.value >> 16;
    if (master) {
        if (m.extra > 0xFFFEu) return;
        if (kind != 5 && kind != 6) return LogRedErrorMsg(35, m.extra);
    }
    RedModEntry* e = find_mod(m.index);
    if (e == nullptr) return;
    const int16_t data = static_cast<int16_t>(m.value & 0xFFFFu);
    if (kind == 6) {
        // A port without a register table, or an element outside it, is skipped without a log
        // entry.
        if (e->wr_regs != nullptr && below(m.extra, e->wr_regs_count)) e->wr_regs[m.extra] = data;
    } else if (kind == 5) {
        if (e->wr_coils != nullptr && below(m.extra, e->wr_coils_count)) e->wr_coils[m.extra] = data;
    }
}

void system_command(const RedMessage& m) {
    switch (m.index) {
    case redcmd::kSysSave: update_ee(); return;
    case redcmd::kSysIoLock: SetIOLock(); return;
    case redcmd::kSysRestart: RestartControl(); return;
    default: break;
    }
    if (m.index < redcmd::kSysTuneReal || m.index > redcmd::kSysTuneText) return;
    const uint32_t k = m.index - redcmd::kSysTuneReal;
    // The order real, integer, boolean, timer, text must match the consecutive codes from
    // kSysTuneReal to kSysTuneText, because k indexes this table, selects the slot below and forms
    // the error number: 44 for a real up to 48 for a text.
    const int32_t counts[5] = {tmr_app.num_mr_r, tmr_app.num_mr_i, tmr_app.num_mr_b,
                               tmr_app.num_mr_t, tmr_app.num_mr_c};
    if (!below(m.value, counts[k])) return LogRedErrorMsg(44 + static_cast<int32_t>(k), m.value);
    void* slot = nullptr;
    switch (k) {
    case 0: slot = &tmr_app.mr_r[m.value]; break;
    case 1: slot = &tmr_app.mr_i[m.value]; break;
    case 2: slot = &tmr_app.mr_b[m.value]; break;
    case 3: slot = &tmr_app.mr_t[m.value]; break;
    default: slot = &tmr_app.mr_c[m.value]; break;
    }
    // No value is written here; the message only reports that the slot was tuned.
    app_tuning_event(slot, 0);
}

// ---- ladder commands ----

LadderProgramInfo* current_program() { return CurPgm == nullptr ? nullptr : ll_info(CurPgm); }

void set_edit_counter(int32_t value) {
    if (CurPgm != nullptr && CurPgm->switch_val != nullptr) *CurPgm->switch_val = value;
}

void rewrite_current_file() {
    if (LadderProgramInfo* p = current_program()) UpdateLLFileFromRam(p, "R");
}

// A word at a byte offset of an area: only a whole, aligned word inside it.
void store_word(uint8_t* base, int32_t bytes, uint32_t offset, uint32_t value) {
    if (base == nullptr || bytes < 4 || (offset & 3u) != 0 || offset > static_cast<uint32_t>(bytes - 4))
        return;
    std::memcpy(base + offset, &value, 4);
}

// Step 0 or 1 of a program load: the image goes to its file with the master's relocation
// words, is read back and relocated to this CPU's addresses.
void load_program(LadderProgramInfo* p) {
    char name[kLLNameMax];
    ll_file_name(p, name, sizeof name);
    if (p->nv == nullptr || name[0] == 0) return;
    // The file write reports success with 0 and the read-back with 1. If either fails, the
    // addresses are not converted. LL_MOffsets must already hold the master's words, which arrive
    // through load step 4.
    if (UpdateLLFileFromRamRed(p, LL_MOffsets, "R") == 0 &&
        UpdateLLRamFromFile(p, name, reinterpret_cast<uint8_t*>(p->nv)) == 1)
        ConvertRamToVirtual(p, p->nv_addr);
}

void ladder_command(const RedMessage& m) {
    switch (m.code) {
    case redcmd::LL_RUN_CMD: {
        // CurPgm changes first because set_edit_counter writes through it. Index 2 chooses PgmB
        // and every other index PgmA.
        CurPgm = m.index == 2 ? PgmB : PgmA;
        const int key = intLock();
        // Has to be tested before interrupt_lli is cleared below. A ladder that was stopped just
        // resumes, while one that was not stopped is told to restart.
        if (interrupt_lli == 0) restart_lli = 1;
        set_edit_counter(static_cast<int32_t>(m.value));
        interrupt_lli = 0;
        pgm_switch_val = static_cast<int32_t>(m.value);
        intUnlock(key);
        // The file is rewritten after the lock is released, so interrupts are not held off during
        // file access.
        rewrite_current_file();
        return;
    }
    case redcmd::LL_STOP_CMD: {
        const int key = intLock();
        interrupt_lli = 1;
        intUnlock(key);
        return;
    }
    case redcmd::LL_WRITE_CMD:
        switch (m.index) {
        case 1: store_word(LLNVBaseA, LLNVSize, m.value, m.extra); break;
        case 2: store_word(LLNVBaseB, LLNVSize, m.value, m.extra); break;
        case 3: store_word(ll_b, LLBoolMemBytes, m.value, m.extra); break;
        case 4: ++KZDB_LLRedError; break;
        default: break;
        }
        // The count goes up for each write message and is copied into the current program, which
        // keeps the two counters equal before the file is rewritten.
        ++pgm_switch_val;
        set_edit_counter(pgm_switch_val);
        rewrite_current_file();
        return;
    case redcmd::LL_IDENT_CMD: {
        const int key = intLock();
        // Takes over the master's counter from the index word and the value before the switch from
        // the value word, both under one lock so they change together.
        set_edit_counter(static_cast<int32_t>(m.index));
        pgm_switch_val = static_cast<int32_t>(m.index);
        if (CurPgm != nullptr && CurPgm->before_switch != nullptr)
            *CurPgm->before_switch = static_cast<int32_t>(m.value);
        intUnlock(key);
        rewrite_current_file();
        return;
    }
    case redcmd::LL_LOAD_CMD:
        switch (m.index) {
        case 0: load_program(&PgmAInfo); break;
        case 1: load_program(&PgmBInfo); break;
        case 2: store_word(LLNVBaseA, LLNVSize, m.value, m.extra); break;
        case 3: store_word(LLNVBaseB, LLNVSize, m.value, m.extra); break;
        case 4:
            // The bound keeps the message from writing past the relocation words; a higher number
            // is ignored.
            if (m.value < 30) LL_MOffsets[m.value] = static_cast<int32_t>(m.extra);
            break;
        default: break;
        }
        return;
    default: return;
    }
}

// The master's clock reaches the backup in two parts; the second sets the clock only when the
// first came before it.
void clock_part(const RedMessage& m) {
    if (m.code == redcmd::kDate) {
        __BackupTimeValues.year = static_cast<int16_t>(m.index);
        __BackupTimeValues.month = static_cast<int16_t>(m.value);
        __BackupTimeValues.day = static_cast<int16_t>(m.extra);
        __BackupTimeHMSReceived = 1;
        return;
    }
    __BackupTimeValues.hour = static_cast<int16_t>(m.index);
    __BackupTimeValues.minute = static_cast<int16_t>(m.value);
    __BackupTimeValues.second = static_cast<int16_t>(m.extra);
    __BackupTimeValues.microseconds = 0;
    if (__BackupTimeHMSReceived == 1) set_time(&__BackupTimeValues);
    // Cleared whether or not the clock was set, so one date serves a single time part.
    __BackupTimeHMSReceived = 0;
}

}  // namespace

// Returns 0 when the message is queued, 1 when no backup is expected or in service, and -1 when
// the ring stayed full or the role changed. It can sleep, both here and inside read_for_send, so
// it must run where sleeping is allowed.
int32_t SendRedMessage(uint32_t code, uint32_t index, uint32_t value, uint32_t extra) {
    if (RedundantCpusExpected == 0 || BackupCpuStatus != 0) return 1;
    // The ring is chosen once from the role at entry. After each wait the role is compared with
    // this copy, because a failover during the sleep would leave r pointing at the wrong ring.
    const int32_t role = VmeMasterController;
    const Ring& r = master_role() ? kMRingMaster : kBRingBackup;
    const RedMessage m{code, index, value, extra};
    int key = intLock();
    uint32_t head = 0;
    if (read_for_send(r, key, head)) {
        put(r, head, m);
        intUnlock(key);
        return 0;
    }
    for (int wait = 0; wait < redq::kFullWaits; ++wait) {
        intUnlock(key);
        KZOS_SleepMillisec(10);
        // The lock is already released at this point, so returning directly leaves nothing held.
        if (VmeMasterController != role) return -1;
        key = intLock();
        ++KZDB_RedQueueOverflow1;
        if (read_for_send(r, key, head)) {
            put(r, head, m);
            intUnlock(key);
            return 0;
        }
        ++KZDB_RedQueueOverflow2;
    }
    ++KZDB_RedQueueOverflow3;
    intUnlock(key);
    return -1;
}

void CheckRedMessagePrimary() { drain(kBRingMaster, true); }

// Reads this CPU's own memory whatever its role, which lets RedResyncPass also use it just after a
// failover to finish commands the former master left behind.
void CheckRedMessageBackup() { drain(kMRingBackup, false); }

// The flag says which side is executing: clock parts, for example, are applied on the backup
// alone. Unknown codes fall through to the default case and are ignored.
void ExecuteRedMessage(const RedMessage& m, bool master) {
    switch (m.code) {
    case redcmd::kCsrReset: KZ_CSRWrite(0, 0xFEFF, CsrShadow); return;
    case redcmd::kModTrans:
        if (!below(m.index, tmr_app.num_mr_i)) return LogRedErrorMsg(33, m.index);
        ++tmr_app.mr_i[m.index];
        return;
    case redcmd::kModWrite: return modbus_write(m, master);
    case redcmd::kModLoop:
        // The master logs an index above 399, while the backup relies on the silent array bound on
        // the next line.
        if (master && m.index > 399) return LogRedErrorMsg(34, m.index);
        if (m.index < sizeof ModbusLooper / sizeof ModbusLooper[0]) ++ModbusLooper[m.index];
        return;
    case redcmd::kModStatus: {
        // Each port has one status element.
        RedModEntry* e = find_mod(m.index);
        if (e != nullptr && e->status != nullptr && m.extra == 0)
            *e->status = static_cast<int32_t>(m.value);
        return;
    }
    case redcmd::kWriteValue:
        WriteValueRed(m.index, static_cast<uint8_t>(m.value), m.extra);
        return;
    case redcmd::kSystem: return system_command(m);
    case redcmd::LL_RUN_CMD:
    case redcmd::LL_STOP_CMD:
    case redcmd::LL_WRITE_CMD:
    case redcmd::LL_IDENT_CMD:
    case redcmd::LL_LOAD_CMD: return ladder_command(m);
    case redcmd::kDate:
    case redcmd::kTime:
        if (!master) clock_part(m);
        return;
    case redcmd::kWriteInt:
    case redcmd::kWriteReal:
    case redcmd::kWriteBool:
    case redcmd::kWriteTimer: return write_value(m);
    // This application has no actuator correction tables: the backup has nothing to write.
    case redcmd::kActCorr:
        if (master) LogRedErrorMsg(41, m.index);
        return;
    case redcmd::kWriteArray: return write_array(m);
    default:
        if (m.code >= redcmd::kText0 && m.code <= redcmd::kTextLast) write_text(m);
        return;
    }
}

// Records the number first and sends an event only while CurrentAppsMatch is 1. The argument is
// printed as signed, so 0xFFFFFFFF appears as -1.
void LogRedErrorMsg(int32_t number, uint32_t argument) {
    _LogRedErrorNum = number;
    if (CurrentAppsMatch != 1) return;
    char text[80];
    std::snprintf(text, sizeof text, "Invalid Message in RedundantMsg(),%d,%d", static_cast<int>(number),
                  static_cast<int>(argument));
    SendAppEvent(3, text);
}

namespace {
// Treats each device whose slot differs from CpuSlot as the peer's, so CpuSlot must be decoded
// before this is used.
void mark_peer_ports(int32_t value) {
    for (int i = 0; i < ndevs; ++i) {
        DevTabEntry& d = devtab[i];
        if (static_cast<int32_t>(d.slot) != CpuSlot && d.fault != nullptr) *d.fault = value;
    }
}
}  // namespace

void SetRedPortFaults() { mark_peer_ports(1); }

void ClearRedPortFaults() { mark_peer_ports(0); }

void UpdateSIOPortFaults() {
    for (int i = 0; i < ndevs; ++i) {
        const DevTabEntry& d = devtab[i];
        if (d.kind != 2 || d.fault == nullptr || tmr_app.mr_b == nullptr) continue;
        const int32_t* first = tmr_app.mr_b;
        // A flag outside mr_b has no index that a message could carry, so it is skipped. For one
        // inside, the pointer difference is the index: a flag at first + 7 is sent as boolean 7.
        if (d.fault < first || d.fault >= first + tmr_app.num_mr_b) continue;
        SendSysMessage(redcmd::kWriteBool, static_cast<int32_t>(d.fault - first), *d.fault, 0);
    }
}

namespace {
void show_ring(const char* name, const Ring& r) {
    // Read once, so the tail printed and the slot shown below belong together even if the reader
    // moves on meanwhile.
    const uint32_t tail = rd(r, r.tail);
    std::printf("%s Start = 0x%X\n", name, static_cast<unsigned>(r.vme ? VmeBase + r.slots : redreg::kMemory + r.slots));
    std::printf("%s Head  = 0x%X\n", name, static_cast<unsigned>(rd(r, r.head)));
    std::printf("%s Tail  = 0x%X\n", name, static_cast<unsigned>(tail));
    if (tail > redq::kLastSlot) return;
    for (uint32_t w = 0; w < 4; ++w)
        std::printf("Data%u = 0x%X\n", static_cast<unsigned>(w + 1), static_cast<unsigned>(rd(r, slot(r, tail) + 4 * w)));
}

void show_slot(const char* prefix, const Ring& r, uint32_t i) {
    for (uint32_t w = 0; w < 4; ++w)
        std::printf("%sData%u = 0x%X\n", prefix, static_cast<unsigned>(w + 1), static_cast<unsigned>(rd(r, slot(r, i) + 4 * w)));
}
}  // namespace

// Only reads, and takes no lock, so words may change between two printed lines. The master shows
// the working rings across the bus and then the pair in its own memory, which it would use as
// backup.
void KZDisplayRedQueue(int32_t line) {
    const bool master = master_role();
    std::printf(master ? "I am the Master\n" : "I am the Backup\n");
    const Ring& b = master ? kBRingMaster : kBRingBackup;
    const Ring& mq = master ? kMRingMaster : kMRingBackup;
    show_ring("B-Queue", b);
    show_ring("M-Queue", mq);
    // A slot number from the console: only the ring's own slots.
    if (line > 0 && static_cast<uint32_t>(line) <= redq::kLastSlot) {
        std::printf("Special Request for line %d\n", static_cast<int>(line));
        if (master) {
            show_slot("", b, static_cast<uint32_t>(line));
        } else {
            show_slot("   B-", b, static_cast<uint32_t>(line));
            show_slot("   M-", mq, static_cast<uint32_t>(line));
        }
    }
    if (master) {
        std::printf("Backup Queue\n");
        show_ring("B-Queue", kBRingBackup);
        show_ring("M-Queue", kMRingBackup);
    }
}
