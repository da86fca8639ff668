// The TMR message queue, the exchange of the three CPUs' batches and the execution of the
// command records, the same on every CPU.
#include "runtime/tmr/tmr_msg.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/appif/appdata_tables.h"
#include "runtime/appif/framework_start.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/tmr_lock.h"
#include "runtime/tmr/dp_diag.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/resync.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/vote.h"

TMRMessage TMRMessQueue[kTmrQueueSlots];
int32_t TMRMessHead = 0;
int32_t TMRMessTail = 0;
TMRMessage TMRMessValIn[kTmrBatchAll];
TMRMessage TMRMessVal[kTmrBatchAll];
int32_t mySize[3] = {};
int32_t syncTimer = 400;
int32_t diagTimer = 0;
int32_t SignalCmdDelay = 0;
int32_t TMRResyncCompleteOK = 0;
int32_t TMR_CaseError[26] = {};
TmrAppTables tmr_app;

namespace {

int next_slot(int32_t i) { return i >= kTmrQueueSlots - 1 ? 0 : i + 1; }

bool in_range(int32_t index, int32_t count) { return index >= 0 && index < count; }

// Counters wrap around as 32-bit words (a value written from outside may stand at the top).
void bump(int32_t& counter) { counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u); }

void count(int word) { bump(TMR_CaseError[word]); }

// Tune-log name of a marked value write; null when the write is not logged. A marked write
// whose name index lies outside the name table is malformed: *bad is set.
const char* tune_name(int32_t extra, int32_t index, bool timer, bool* bad) {
    const uint32_t x = static_cast<uint32_t>(extra);
    if ((x & tmrcmd::kTuneLogMarker) != tmrcmd::kTuneLogMarker) return nullptr;
    // A time write carries the HMI index in the high half of its index word (the extra word
    // holds the microseconds).
    const int32_t n = timer ? static_cast<int32_t>((static_cast<uint32_t>(index) >> 16) & 0xFFFFu)
                            : static_cast<int32_t>(x & 0xFFFFFu);
    if (!in_range(n, tmr_app.num_hmi_names) || tmr_app.hmi_names == nullptr) {
        *bad = true;
        return nullptr;
    }
    return tmr_app.hmi_names[n];
}

constexpr const char* kTuneUnits = "<system>";

bool finite_bits(int32_t bits) {
    float v;
    std::memcpy(&v, &bits, 4);
    return std::isfinite(v);
}

// A real write that carries infinity or not-a-number: refused with an event, so that neither
// the pools nor the tunables file (which loads the default in its place) ever hold one.
// `what` names the target ("S.B.R", "real 12", "array 0[2]").
bool refuse_non_finite(int32_t bits, const char* what) {
    if (finite_bits(bits)) return false;
    char text[96];   // the event keeps the first 79 characters
    std::snprintf(text, sizeof text, "Write of a non-finite value refused: %s", what);
    SendAppEvent(6, text);
    return true;
}

// The real (0x9001) and array (0x9006) writes, judged by what they would store.
bool non_finite_write(int32_t code, int32_t index, int32_t value, int32_t extra) {
    char what[48];
    if (code == tmrcmd::kWriteReal) {
        bool bad = false;
        const char* name = tune_name(extra, index, false, &bad);
        if (name != nullptr) {
            std::snprintf(what, sizeof what, "%s", name);
        } else {
            std::snprintf(what, sizeof what, "real %d", static_cast<int>(index));
        }
        return refuse_non_finite(value, what);
    }
    if (code == tmrcmd::kWriteArray) {
        std::snprintf(what, sizeof what, "array %d[%d]", static_cast<int>(index), static_cast<int>(value));
        return refuse_non_finite(extra, what);
    }
    return false;
}

// Value writes 0x9000, 0x9001, 0x9002, 0x9005. Every write applied here, whatever its sender,
// runs the tuning events of the slot it stored (so do the text, array and Modbus table writes).
void write_value(TMRMessage& m) {
    bool bad = false;
    switch (m.code) {
    case tmrcmd::kWriteInt: {
        count(tmrerr::kInt);
        if (!in_range(m.index, tmr_app.num_mr_i)) break;
        const char* name = tune_name(m.extra, m.index, false, &bad);
        if (bad) break;
        int32_t* slot = &tmr_app.mr_i[m.index];
        if (name != nullptr) LogTuneEvent(name, slot, &m.value, 1, kTuneUnits);
        *slot = m.value;
        app_tuning_event(slot, 0);
        return;
    }
    case tmrcmd::kWriteReal: {
        count(tmrerr::kReal);
        if (!in_range(m.index, tmr_app.num_mr_r)) break;
        const char* name = tune_name(m.extra, m.index, false, &bad);
        if (bad) break;
        if (non_finite_write(m.code, m.index, m.value, m.extra)) break;
        float* slot = &tmr_app.mr_r[m.index];
        if (name != nullptr) LogTuneEvent(name, slot, &m.value, 0, kTuneUnits);
        std::memcpy(slot, &m.value, 4);
        app_tuning_event(slot, 0);
        return;
    }
    case tmrcmd::kWriteBool: {
        count(tmrerr::kBool);
        if (!in_range(m.index, tmr_app.num_mr_b)) break;
        const char* name = tune_name(m.extra, m.index, false, &bad);
        if (bad) break;
        int32_t* slot = &tmr_app.mr_b[m.index];
        m.value = kz_bool_norm(m.value);
        if (name != nullptr) LogTuneEvent(name, slot, &m.value, 2, kTuneUnits);
        *slot = m.value;
        app_tuning_event(slot, 0);
        return;
    }
    case tmrcmd::kWriteTimer: {
        count(tmrerr::kTimer);
        // Index word: record number in the low half (HMI index in the high half of a marked
        // write); extra word: the marker and 20-bit microseconds.
        const int32_t record = m.index & 0xFFFF;
        if (!in_range(record, tmr_app.num_mr_t)) break;
        const char* name = tune_name(m.extra, m.index, true, &bad);
        if (bad) break;
        TimerValue* slot = &tmr_app.mr_t[record];
        if (name != nullptr) LogTuneEvent(name, slot, &m.value, 3, kTuneUnits);
        slot->seconds = m.value;
        slot->microseconds = m.extra & 0xFFFFF;
        app_tuning_event(slot, 0);
        return;
    }
    default:
        return;
    }
    count(tmrerr::kBadIndex);
}

// Four text bytes of a big-endian word, in text order.
void put_be(char* dest, uint32_t w, int bytes) {
    for (int i = 0; i < bytes; ++i) dest[i] = static_cast<char>((w >> (24 - 8 * i)) & 0xFF);
}

// A text part for an identifier: bytes 0 .. 31 of the text, the last always the terminator.
void write_identifier(char* id, const TMRMessage& m) {
    const int k = m.code - tmrcmd::kWriteText0;
    if (k < 4) {
        put_be(id + 8 * k, static_cast<uint32_t>(m.value), 4);
        put_be(id + 8 * k + 4, static_cast<uint32_t>(m.extra), 4);
    }
    id[tmrcmd::kIdentifierBytes - 1] = 0;
}

void write_text(const TMRMessage& m) {
    if (m.index == tmrcmd::kTextControlId || m.index == tmrcmd::kTextConfigId) {
        char* id = m.index == tmrcmd::kTextControlId ? tmr_app.control_id : tmr_app.config_id;
        if (id != nullptr) write_identifier(id, m);
        else count(tmrerr::kTextIndex);
        return;
    }
    if (!in_range(m.index, tmr_app.num_mr_c)) {
        count(tmrerr::kTextIndex);
        return;
    }
    KzText& t = tmr_app.mr_c[m.index];
    if (m.code == tmrcmd::kWriteTextLast) {
        put_be(t.c + 32, static_cast<uint32_t>(m.value), 4);
        // Bytes 36 .. 38 carry text; byte 39 is the terminator, so 39 characters survive.
        put_be(t.c + 36, static_cast<uint32_t>(m.extra), 3);
        t.c[39] = 0;
    } else {
        const int k = m.code - tmrcmd::kWriteText0;
        put_be(t.c + 8 * k, static_cast<uint32_t>(m.value), 4);
        put_be(t.c + 8 * k + 4, static_cast<uint32_t>(m.extra), 4);
    }
    kz_text_terminate(t);
    app_tuning_event(&t, 0);
}

void write_array(const TMRMessage& m) {
    if (!in_range(m.index, numHMIblocks) || ArrayValuesHMI0[m.index].values == nullptr ||
        !in_range(m.value, ArrayValuesHMI0[m.index].count)) {
        count(tmrerr::kBadIndex);
        return;
    }
    if (non_finite_write(m.code, m.index, m.value, m.extra)) {
        count(tmrerr::kBadIndex);
        return;
    }
    std::memcpy(&ArrayValuesHMI0[m.index].values[m.value], &m.extra, 4);
    app_tuning_event(&ArrayValuesHMI0[m.index].values[m.value], 0);
}

RedModEntry* find_mod(int32_t id) {
    for (RedModEntry* e = RedModTables; e->id != -1; ++e)
        if (e->id == id) return e;
    return nullptr;
}

void modbus_slave_write(const TMRMessage& m) {
    count(tmrerr::kModWrite);
    const uint32_t kind = static_cast<uint32_t>(m.value) & 0xFFFF0000u;
    const int32_t low = m.value & 0xFFFF;
    if (kind == tmrcmd::kModRegister) {
        count(tmrerr::kModWriteReg);
    } else if (kind == tmrcmd::kModCoil) {
        count(tmrerr::kModWriteCoil);
    } else {
        return;
    }
    RedModEntry* e = find_mod(m.index);
    if (e == nullptr) return;
    if (kind == tmrcmd::kModRegister) {
        if (e->wr_regs == nullptr || !in_range(m.extra, e->wr_regs_count)) {
            count(tmrerr::kBadIndex);
            return;
        }
        e->wr_regs[m.extra] = static_cast<int16_t>(low);
        app_tuning_event(&e->wr_regs[m.extra], 0);
    } else {
        if (e->wr_coils == nullptr || !in_range(m.extra, e->wr_coils_count)) {
            count(tmrerr::kBadIndex);
            return;
        }
        e->wr_coils[m.extra] = static_cast<int16_t>(low);   // sign-extended
        app_tuning_event(&e->wr_coils[m.extra], 0);
    }
}

void system_command(const TMRMessage& m) {
    count(tmrerr::kSystem);
    switch (m.index) {
    case tmrcmd::kSysSave: _QVCommandUpdateEE = 1; break;
    case tmrcmd::kSysShutdown: SetIOLock(); break;
    case tmrcmd::kSysReset: RestartControl(); break;
    case tmrcmd::kSysSpecialReal:
        if (in_range(m.value, tmr_app.num_mr_r)) app_tuning_event(&tmr_app.mr_r[m.value], m.extra);
        else count(tmrerr::kBadIndex);
        break;
    case tmrcmd::kSysSpecialInt:
        if (in_range(m.value, tmr_app.num_mr_i)) app_tuning_event(&tmr_app.mr_i[m.value], m.extra);
        else count(tmrerr::kBadIndex);
        break;
    case tmrcmd::kSysSpecialBool:
        if (in_range(m.value, tmr_app.num_mr_b)) app_tuning_event(&tmr_app.mr_b[m.value], m.extra);
        else count(tmrerr::kBadIndex);
        break;
    case tmrcmd::kSysSpecialTimer:
        if (in_range(m.value, tmr_app.num_mr_t)) app_tuning_event(&tmr_app.mr_t[m.value], m.extra);
        else count(tmrerr::kBadIndex);
        break;
    default:
        break;
    }
}

// A 32-bit word at a byte offset of a ladder image: only a whole, aligned word inside it.
int32_t* ll_word(uint8_t* base, int32_t bytes, int32_t offset) {
    if (base == nullptr || offset < 0 || (offset & 3) != 0 || bytes < 4 || offset > bytes - 4)
        return nullptr;
    return reinterpret_cast<int32_t*>(base + offset);
}

bool ll_store(uint8_t* base, int32_t bytes, int32_t offset, int32_t value) {
    int32_t* w = ll_word(base, bytes, offset);
    if (w == nullptr) {
        count(tmrerr::kBadIndex);
        return false;
    }
    *w = value;
    return true;
}

void mark_current_ll_file() {
    if (CurPgm != nullptr && CurPgm == PgmB) UpdateLLFileB = 1;
    else UpdateLLFileA = 1;
}

void ladder_command(const TMRMessage& m) {
    switch (m.code) {
    case tmrcmd::LL_RUN_CMD:
        if (m.index == 2) {
            CurPgm = PgmB;
            UpdateLLFileB = 1;
            LLResyncCurPgm = 2;
        } else {
            CurPgm = PgmA;
            UpdateLLFileA = 1;
            LLResyncCurPgm = 1;
        }
        if (interrupt_lli == 0) restart_lli = 1;
        interrupt_lli = 0;
        LLResyncRunning = 1;
        break;
    case tmrcmd::LL_STOP_CMD:
        LLResyncRunning = 0;
        interrupt_lli = 1;
        pgm_switch = 0;   // on every CPU, not only where the tool is connected
        break;
    case tmrcmd::LL_WRITE_CMD:
        switch (m.index) {
        case 1: ll_store(LLNVBaseA, LLNVSize, m.value, m.extra); break;
        case 2: ll_store(LLNVBaseB, LLNVSize, m.value, m.extra); break;
        case 3: ll_store(ll_b, LLBoolMemBytes, m.value, m.extra); break;
        case 4:
            if (CurPgm != nullptr && CurPgm->switch_val != nullptr) *CurPgm->switch_val = m.value;
            break;
        default: break;
        }
        mark_current_ll_file();
        break;
    case tmrcmd::LL_IDENT_CMD:
        if (CurPgm != nullptr) {
            if (CurPgm->switch_val != nullptr) *CurPgm->switch_val = m.index;
            if (CurPgm->before_switch != nullptr) *CurPgm->before_switch = m.value;
        }
        mark_current_ll_file();
        break;
    case tmrcmd::LL_LOAD_CMD:
        switch (m.index) {
        case 0: VConvertLLFileA = 1; break;
        case 1: VConvertLLFileB = 1; break;
        case 2: ll_store(LLNVBaseA, LLNVSize, m.value, m.extra); break;
        case 3: ll_store(LLNVBaseB, LLNVSize, m.value, m.extra); break;
        case 4:
            if (in_range(m.value, 30)) LL_MOffsets[m.value] = m.extra;
            else count(tmrerr::kBadIndex);
            break;
        case 5: ClearNvMemArea(PgmA); break;   // a download starts on an empty image everywhere
        case 6: ClearNvMemArea(PgmB); break;
        default: break;
        }
        break;
    default:
        break;
    }
}

}  // namespace

int IsTMRQueueFull() { return next_slot(TMRMessHead) == TMRMessTail ? 1 : 0; }

int IsTMRQueueEmpty() { return TMRMessHead == TMRMessTail ? 1 : 0; }

namespace {

void (*g_save_hook)() = nullptr;

bool is_save(const TMRMessage& m) { return m.code == tmrcmd::kSystem && m.index == tmrcmd::kSysSave; }

// a is b or a later number (the numbers wrap around).
bool reached(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }

// The way of this CPU's messages to the exchange, for the senders that answer a client and for
// the stop. Every message queued here gets the next number (kept beside its slot, with the parts
// of its request still to come from that slot on); the numbers of the last message staged into a
// batch and of the last one carried out through an exchange tell a sender when every CPU holds
// what it queued, and the numbers of the last messages lost when they were not.
//
// All of it is this CPU's own and lies outside tmrSection, so a rejoin copies none of it. On the
// CPUs that take a CPU in, it goes on untouched: the cycle that copies their section to it
// exchanges nothing, so an answer that waits for its exchange waits through the copy (given up as
// any other once kTmrCarryWaitMs have passed). On the CPU taken in, it starts from nothing with
// its process, and the queue its senders filled while it was taken in is emptied as it joins: those
// requests are lost (their answers say they were not carried out), and the numbering goes on.
uint32_t g_slot_seq[kTmrQueueSlots];
uint8_t g_slot_parts[kTmrQueueSlots];   // 1: a lone message or a request's last part
uint32_t g_queued_seq = 0;
uint32_t g_staged_seq = 0;
uint32_t g_carried_seq = 0;
// Messages numbered above g_lost_after and up to g_lost_upto were never exchanged: dropped with
// a batch staged once the application had stopped (no later batch is carried out then), or
// emptied with the queue of the CPU taken in (which had carried out none before). Only the last
// such loss is kept: a sender looks at its request every few milliseconds, far more often.
uint32_t g_lost_after = 0;
uint32_t g_lost_upto = 0;
// The batch being exchanged: how many of TMRMessValIn it holds (0 once carried out or dropped),
// and how many of them are saves.
int g_in_flight = 0;
int g_in_flight_saves = 0;

// The message task's progress, for the senders and the stop: whether it takes this CPU's
// messages (the module has started it, or it has run a cycle that takes them), the cycles it has
// begun and ended, the last cycle (by its number) whose last exchange found every CPU's queue
// empty, and whether a stop ended its first wait.
bool g_task_seen = false;
uint32_t g_cycles_begun = 0;
uint32_t g_cycles_done = 0;
uint32_t g_drained_cycle = 0;
uint32_t g_exchanges = 0;
int32_t g_stop_asked = 0;

bool lost(uint32_t n) { return !reached(g_lost_after, n) && reached(g_lost_upto, n); }

void put_queued(const TMRMessage& m, int parts_left) {
    const int32_t slot = TMRMessHead;
    TMRMessage& s = TMRMessQueue[slot];
    TMRMessHead = next_slot(TMRMessHead);
    g_slot_seq[slot] = ++g_queued_seq;
    g_slot_parts[slot] = static_cast<uint8_t>(parts_left < 255 ? parts_left : 255);
    s.extra = m.extra;
    s.code = m.code;
    s.index = m.index;
    s.value = m.value;
    s.marker = kMsgQueued;
    if (is_save(s) && g_save_hook != nullptr) g_save_hook();
}

int free_slots() {
    const int used = (TMRMessHead - TMRMessTail + kTmrQueueSlots) % kTmrQueueSlots;
    return kTmrQueueSlots - 1 - used;
}

// Queues n messages as one request, all or none: the full queue is tested up to four times, 20 ms
// apart, and the request dropped after the fourth (counted in words 1 .. 4).
int32_t queue_request(const TMRMessage* msgs, int n, TmrNumbers* numbers) {
    int key = intLock();
    for (int test = 0; free_slots() < n; ++test) {
        if (test == 3) {
            count(tmrerr::kDropped);
            intUnlock(key);
            return -1;
        }
        count(tmrerr::kFull1 + test);
        intUnlock(key);
        KZOS_SleepMillisec(20);
        key = intLock();
    }
    if (numbers != nullptr) *numbers = {g_queued_seq + 1, g_queued_seq + static_cast<uint32_t>(n)};
    for (int i = 0; i < n; ++i) put_queued(msgs[i], n - i);
    intUnlock(key);
    return 0;
}

}  // namespace

void initTMRMessageQueue() {
    for (TMRMessage& s : TMRMessQueue) s.marker = kMsgFree;
    // The message task is started after this, with the module, and says so itself: a task of an
    // earlier run in this process (a test's) no longer takes the messages.
    g_task_seen = false;
}

void tmr_set_save_hook(void (*hook)()) { g_save_hook = hook; }

int tmr_save_queued() {
    if (g_in_flight_saves > 0) return 1;
    for (int32_t i = TMRMessTail; i != TMRMessHead; i = next_slot(i))
        if (is_save(TMRMessQueue[i])) return 1;
    return 0;
}

int32_t SendTMRMessage(int32_t code, int32_t index, int32_t value, int32_t extra) {
    count(tmrerr::kSends);
    // Refused at the sender too, so that a service write can answer with an error.
    if (non_finite_write(code, index, value, extra)) return -1;
    const TMRMessage m{kMsgQueued, code, index, value, extra};
    return queue_request(&m, 1, nullptr);
}

int32_t tmr_send_request(const TMRMessage* msgs, int n, TmrNumbers* numbers) {
    if (n <= 0 || n > kTmrQueueSlots - 1) return -1;
    count(tmrerr::kSends);
    for (int i = 0; i < n; ++i)
        if (non_finite_write(msgs[i].code, msgs[i].index, msgs[i].value, msgs[i].extra)) return -1;
    return queue_request(msgs, n, numbers);
}

int32_t SendTMRMessages(const TMRMessage* msgs, int n) { return tmr_send_request(msgs, n, nullptr); }

int32_t SendSysMessage(int32_t code, int32_t index, int32_t value, int32_t extra) {
    // A dropped message is reported to the sender, which must not claim the change was taken.
    return SendTMRMessage(code, index, value, extra);
}

TmrCarry tmr_carry_state(const TmrNumbers& n) {
    if (!g_task_seen) return TmrCarry::kCarried;
    const int key = intLock();
    TmrCarry state;
    if (lost(n.first) || lost(n.last)) {
        state = TmrCarry::kLost;
    } else if (reached(g_carried_seq, n.last)) {
        state = TmrCarry::kCarried;
    } else if (reached(g_staged_seq, n.first)) {
        // Staged and not yet carried out: in the batch being exchanged (one that was dropped
        // counts as lost above), or the rest of a request longer than a batch still to follow.
        state = TmrCarry::kWaiting;
    } else {
        state = TmrCarry::kQueued;
    }
    intUnlock(key);
    return state;
}

int tmr_withdraw(const TmrNumbers* requests, int n) {
    const int key = intLock();
    // A part in the batch being exchanged: its outcome is the exchange's.
    for (int r = 0; r < n && g_in_flight > 0; ++r) {
        if (reached(g_staged_seq, requests[r].first) && !reached(g_carried_seq, requests[r].last)) {
            intUnlock(key);
            return 0;
        }
    }
    // The messages queued after the ones taken out move up into their slots.
    int32_t to = TMRMessTail;
    bool saves = false;
    for (int32_t i = TMRMessTail; i != TMRMessHead; i = next_slot(i)) {
        const uint32_t seq = g_slot_seq[i];
        bool out = false;
        for (int r = 0; r < n && !out; ++r) out = reached(seq, requests[r].first) && reached(requests[r].last, seq);
        if (out) {
            saves = saves || is_save(TMRMessQueue[i]);
        } else {
            if (to != i) {
                TMRMessQueue[to] = TMRMessQueue[i];
                g_slot_seq[to] = seq;
                g_slot_parts[to] = g_slot_parts[i];
            }
            to = next_slot(to);
        }
    }
    for (int32_t i = to; i != TMRMessHead; i = next_slot(i)) TMRMessQueue[i].marker = kMsgFree;
    TMRMessHead = to;
    if (saves && g_save_hook != nullptr) g_save_hook();
    intUnlock(key);
    return 1;
}

int tmr_can_carry() { return !g_task_seen || ApplicationRunning == 1 ? 1 : 0; }

void tmr_empty_queue_at_join() {
    const int key = intLock();
    if (TMRMessHead != TMRMessTail) {
        g_lost_after = g_carried_seq;
        g_lost_upto = g_queued_seq;
    }
    TMRMessHead = 0;
    TMRMessTail = 0;
    intUnlock(key);
}

void ExecuteTMRRecord(TMRMessage& m) {
    switch (m.code) {
    case tmrcmd::kWriteInt:
    case tmrcmd::kWriteReal:
    case tmrcmd::kWriteBool:
    case tmrcmd::kWriteTimer:
        write_value(m);
        break;
    case tmrcmd::kNothing:
        count(tmrerr::kNothing);
        break;
    case tmrcmd::kWriteArray:
        write_array(m);
        break;
    case tmrcmd::kWriteText0:
    case tmrcmd::kWriteText0 + 1:
    case tmrcmd::kWriteText0 + 2:
    case tmrcmd::kWriteText3:
    case tmrcmd::kWriteTextLast:
        write_text(m);
        break;
    case tmrcmd::kModTransCount:
        count(tmrerr::kModTrans);
        if (in_range(m.index, tmr_app.num_mr_i)) bump(tmr_app.mr_i[m.index]);
        else count(tmrerr::kBadIndex);
        break;
    case tmrcmd::kModSlaveWrite:
        modbus_slave_write(m);
        break;
    case tmrcmd::kModLoopCount:
        count(tmrerr::kModLoop);
        if (in_range(m.index, 2)) bump(ModbusLooper[m.index]);
        else count(tmrerr::kBadIndex);
        break;
    case tmrcmd::kModLinkStatus: {
        count(tmrerr::kModStatus);
        RedModEntry* e = find_mod(m.index);
        if (e != nullptr && e->status != nullptr) *e->status = m.value;
        break;
    }
    case tmrcmd::kSystem:
        system_command(m);
        break;
    case tmrcmd::LL_RUN_CMD:
    case tmrcmd::LL_STOP_CMD:
    case tmrcmd::LL_WRITE_CMD:
    case tmrcmd::LL_IDENT_CMD:
    case tmrcmd::LL_LOAD_CMD:
        ladder_command(m);
        break;
    default:
        count(tmrerr::kUnknownCode);
        break;
    }
}

int32_t ExecuteTMRMessages(int32_t pass) {
    int key;
    disableTMR(&key);
    const int16_t good = cpusgood;
    const int32_t major = MajorTick;
    if (good == 7 || pass != 0) {
        ++diagTimer;
    } else {
        ++syncTimer;
        ++diagTimer;
    }
    restoreTMR(key);

    if (pass == 0 && good != 7 && syncTimer > 333 && (major == 1 || CpuInSync == 0)) {
        const int32_t r = CPUResync();
        syncTimer = 0;
        if (r == 0) {
            diagTimer = 0;
            TMRResyncCompleteOK = 1;
            TimeOutTimer = 0;
            SignalCmdDelay = 0;
            return 0;
        }
    }

    if (diagTimer > 333) {
        diagTimer = 0;
        TMRDportDiagnosticTest();
    }

    // Staging. The parts of one request go out in one batch: one that no longer fits waits for
    // the next pass, and the batch is filled up with empty records (skipped by the execution) so
    // that it counts as full and that pass comes at once. A batch that is not full thus always
    // means that this CPU's queue was emptied into it.
    key = intLock();
    int staged = 0;
    bool cut = false;
    g_in_flight_saves = 0;
    while (IsTMRQueueEmpty() == 0 && staged < kTmrBatch) {
        const int parts = g_slot_parts[TMRMessTail];
        if (parts <= kTmrBatch && staged + parts > kTmrBatch) {
            cut = true;
            break;
        }
        TMRMessage& s = TMRMessQueue[TMRMessTail];
        g_staged_seq = g_slot_seq[TMRMessTail];
        TMRMessTail = next_slot(TMRMessTail);
        if (is_save(s)) ++g_in_flight_saves;
        TMRMessValIn[staged++] = s;
        s.marker = kMsgFree;
    }
    g_in_flight = staged;
    for (int i = staged; cut && i < kTmrBatch; ++i) TMRMessValIn[i] = TMRMessage{};
    mySize[0] = (cut ? kTmrBatch : staged) * kMsgBytes;
    intUnlock(key);

    if (ApplicationRunning != 1) {
        // No exchange: what was staged is dropped, and no later batch is carried out here.
        if (g_in_flight > 0) {
            g_lost_after = g_carried_seq;
            g_lost_upto = g_staged_seq;
        }
        g_in_flight = g_in_flight_saves = 0;
        return 0;
    }

    dx_voteABCblk(mySize, 4, 4, 4, 101);
    int32_t result = 0;
    int32_t counts[3];
    for (int c = 0; c < 3; ++c) {
        int32_t n = mySize[c];
        if (n == kTmrBatch * kMsgBytes) result = 1;
        // A count that is not a whole number of records, or negative, carries nothing usable.
        if (n > kTmrBatch * kMsgBytes) n = kTmrBatch * kMsgBytes;
        if (n < 0) n = 0;
        counts[c] = n - n % kMsgBytes;
    }
    dx_voteABCblkMult(TMRMessValIn, TMRMessVal, counts[0], counts[1], counts[2], 102, 0);

    const int n = (counts[0] + counts[1] + counts[2]) / kMsgBytes;
    disableTMR(&key);
    bool save = false;
    for (int i = 0; i < n; ++i) {
        TMRMessage& m = TMRMessVal[i];
        count(tmrerr::kExamined);
        if (m.marker == 0) continue;
        m.marker = kMsgExecuted;
        save = save || is_save(m);
        ExecuteTMRRecord(m);
    }
    // Every good CPU has passed this exchange: what this CPU staged is held by each of them.
    g_carried_seq = g_staged_seq;
    g_in_flight = g_in_flight_saves = 0;
    ++g_exchanges;
    if (save && g_save_hook != nullptr) g_save_hook();
    restoreTMR(key);
    return result;
}

namespace {

constexpr int kFirstWaitMs = 2000;
constexpr int kFirstWaitStepMs = 100;

// The stop's line: what is left on this CPU, in the queue and in a batch not carried out.
void tell_left_for_stop() {
    int saves = 0, writes = 0;
    auto add = [&](const TMRMessage& m) { ++(is_save(m) ? saves : writes); };
    for (int i = 0; i < g_in_flight; ++i) add(TMRMessValIn[i]);
    for (int32_t i = TMRMessTail; i != TMRMessHead; i = next_slot(i)) add(TMRMessQueue[i]);
    if (saves + writes == 0) return;
    char text[96];
    std::snprintf(text, sizeof text, "Stop: %d write%s and %d save%s sent to this CPU not carried out", writes,
                  writes == 1 ? "" : "s", saves, saves == 1 ? "" : "s");
    SendAppEvent(6, text);
}

}  // namespace

void tmr_message_cycle() {
    const uint32_t cycle = ++g_cycles_begun;
    bool drained = false;
    if (ApplicationRunning == 1 || IAmAPickupCPU == 1) {
        g_task_seen = true;
        for (int pass = 0; pass < kTmrPassesPerCycle; ++pass) {
            const uint32_t before = g_exchanges;
            if (ExecuteTMRMessages(pass) == 0) {
                // A pass that exchanged, with no CPU's batch full: every CPU's queue was emptied
                // into it. One that returned before its exchange (the one that resynchronises a
                // CPU taken in, or one after the application stopped) found nothing out.
                drained = g_exchanges != before;
                break;
            }
        }
    }
    if (drained) g_drained_cycle = cycle;
    ++g_cycles_done;
    int key;
    disableTMR(&key);
    KZOS_SleepMillisec(5);
    const int32_t before = SignalCmdDelay++;
    if (before > 400) {
        SignalCmdDelay = 0;
        SignalIOPflags();
    }
    restoreTMR(key);
}

int tmr_message_task() {
    g_stop_asked = 0;
    if (KZOS_WaitSemaphore(TMRInited, -1) == 0) g_task_seen = true;
    // A stop asked in the first seconds ends this wait, so that the writes and the save queued
    // meanwhile are taken before the stop ends this task.
    for (int waited = 0; waited < kFirstWaitMs && g_stop_asked == 0; waited += kFirstWaitStepMs)
        KZOS_SleepMillisec(kFirstWaitStepMs);
    for (;;) tmr_message_cycle();
    return 0;
}

void tmr_take_messages_for_stop() {
    // Every CPU in lock-step waits for the same cycle, found by the exchanged batch sizes (a
    // rejoined CPU too, which stays marked a pickup); one still being picked up takes no part.
    // A cycle may take long (one that resynchronises a CPU): only one that does not end stops
    // the wait, or this CPU's application stopping meanwhile (a slip, a clock-sync error), after
    // which its message task exchanges nothing more.
    if (!g_task_seen || ApplicationRunning != 1) return;
    g_stop_asked = 1;
    const uint32_t after = g_cycles_begun;
    uint32_t done = g_cycles_done;
    constexpr int kStepMs = 5;
    for (int still = 0; !reached(g_drained_cycle, after + 1); still += kStepMs) {
        if (g_cycles_done != done) {
            done = g_cycles_done;
            still = 0;
        }
        if (still >= kTmrStopStillMs || ApplicationRunning != 1) {
            tell_left_for_stop();
            return;
        }
        KZOS_SleepMillisec(kStepMs);
    }
}
