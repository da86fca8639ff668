// Load of the tunables at start-up, their save on request, the checksum the CPUs compare,
// and the tuning-change audit line.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/appif/appdata_tables.h"
#include "runtime/appif/framework_start.h"
#include "runtime/persist/ee_file.h"
#include "runtime/persist/ee_save_state.h"
#include "runtime/persist/eventlog.h"
#include "runtime/persist/nvlog.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"

// Keeps each tunable's three copies in step by walking _eeinittab up to its 0xFFFFFFFF end mark.
// At start-up init_eeram reads the file into the saved copies, replaces them with the defaults
// when the build date differs, and copies them to the live variables. On request update_ee goes
// the other way: under the save lock it copies changed live values to the saved copies, sums them
// into EECheckSum and has the file written if needed. A failed write leaves ee_save_pending set,
// which carries the request over to the next save. LogTuneEvent stands apart and formats one audit
// line per changed value.
int32_t EECheckSum = 0;
int32_t new_application_flag = 0;
std::atomic<int32_t> LogTuneValue{1};
// The build stops on a platform where this word would need a lock, since the message task reads it
// while executing a tool's write.
static_assert(std::atomic<int32_t>::is_always_lock_free);
int32_t ee_save_pending = 0;
int32_t ee_saves_open = 0;
int32_t ee_stop_unpaced = 0;
int32_t ee_save_give_up = 0;

namespace {
void (*g_save_hook)(EeSaveStep, uint32_t, uint32_t) = nullptr;
}  // namespace

void ee_set_save_hook(void (*hook)(EeSaveStep step, uint32_t detail, uint32_t values_sum)) { g_save_hook = hook; }

// The hook runs in the caller's task, and for update_ee inside the save lock, so the time it takes
// lengthens the save.
void ee_save_tell(EeSaveStep step, uint32_t detail, uint32_t values_sum) {
    if (g_save_hook != nullptr) g_save_hook(step, detail, values_sum);
}

// The TMR core reaches the NV log only through weak defaults of its own: naming the real
// routines here links them with the tunables, which every application uses.
[[gnu::used]] void* const persist_link_anchor[] = {reinterpret_cast<void*>(&NVLogReadTable),
                                                   reinterpret_cast<void*>(&SendEventlogEntry)};

namespace {

// The type word packs two fields: the low 16 bits are the code and bits 16 to 23 the byte count of
// a structure. For example 0x000C0009 gives code 9 and 12 bytes; a structure can have at most 255
// bytes.
uint32_t code_of(const eeinit_entry& e) { return e.type & 0xFFFFu; }
uint32_t struct_bytes(const eeinit_entry& e) { return (e.type >> 16) & 0xFFu; }

// At most 24 characters are copied into the zeroed 28 bytes, so the last four stay zero and the
// result is always terminated.
void klndate_from_build(char* out) {
    std::memset(out, 0, 28);
    std::memcpy(out, _uvKLNDATE, ::strnlen(_uvKLNDATE, 24));
}

}  // namespace

// Sums wrap modulo 2^32. The caller passes the address of the value, which may be a local copy, so
// that the value summed is the same one it saved.
uint32_t ee_value_sum(const eeinit_entry& e, const void* live) {
    switch (code_of(e)) {
    case KZ_REAL:
    case KZ_INTEGER:
    case KZ_KZBOOLEAN: {
        uint32_t word;
        std::memcpy(&word, live, 4);
        return word;
    }
    // Both words count here although only the seconds are saved: 5 s and 250000 us add 250005.
    case KZ_KZTIMER: {
        TimerValue t;
        std::memcpy(&t, live, sizeof t);
        return static_cast<uint32_t>(t.seconds) + static_cast<uint32_t>(t.microseconds);
    }
    // Text is summed as big-endian words over its full length, including bytes behind the
    // terminator.
    case KZ_STRNG: {
        uint32_t sum = 0;
        for (int k = 0; k < KZ_TEXT_BYTES; k += 4) sum += get_be32(static_cast<const uint8_t*>(live) + k);
        return sum;
    }
    // Bytes are added singly, so the byte order of the members does not affect the result: bytes
    // 1, 2 and 3 add 6.
    case KZ_STRUCTURE: {
        uint32_t sum = 0;
        const uint8_t* b = static_cast<const uint8_t*>(live);
        for (uint32_t k = 0; k < struct_bytes(e); ++k) sum += b[k];
        return sum;
    }
    // The build date and unknown codes add nothing, so two builds with equal values give equal
    // sums.
    default: return 0;
    }
}


void init_eeram() {
    // A new start of the module: the stop's state of the saves is over.
    ee_saves_open = 0;
    ee_stop_unpaced = 0;
    ee_save_give_up = 0;
    ReadEETable();
    // Decided once before the loop, because the KZ_KLNDATE entry overwrites _eeKLNDATE and a later
    // comparison would no longer see the new build.
    const bool fresh = std::strncmp(_eeKLNDATE, _uvKLNDATE, 28) != 0;
    for (const eeinit_entry* e = _eeinittab; e->type != 0xFFFFFFFFu; ++e) {
        const uint32_t code = code_of(*e);
        switch (code) {
        case KZ_REAL:
        case KZ_INTEGER:
            if (fresh) std::memcpy(e->saved, e->dflt, 4);
            std::memcpy(e->live, e->saved, 4);
            break;
        case KZ_KZBOOLEAN: {
            int32_t v;
            std::memcpy(&v, fresh ? e->dflt : e->saved, 4);
            // The normalised value goes into both copies; if only the live one had it, the next
            // update_ee would see a difference and rewrite the file.
            v = kz_bool_norm(v);
            std::memcpy(e->saved, &v, 4);
            std::memcpy(e->live, &v, 4);
            break;
        }
        case KZ_KZTIMER:   // the seconds word only; the microseconds stay as they are
            if (fresh) std::memcpy(e->saved, e->dflt, 4);
            std::memcpy(e->live, e->saved, 4);
            break;
        case KZ_STRNG: {
            KzText* saved = static_cast<KzText*>(e->saved);
            if (fresh) std::memcpy(saved->c, static_cast<const KzText*>(e->dflt)->c, KZ_TEXT_BYTES);
            // Terminated before the copy to the live variable, so text from the file without an
            // end cannot reach the application unterminated.
            kz_text_terminate(*saved);
            std::memcpy(e->live, saved->c, KZ_TEXT_BYTES);
            break;
        }
        case KZ_KLNDATE: klndate_from_build(_eeKLNDATE); break;
        case KZ_STRUCTURE:
            if (fresh) std::memcpy(e->saved, e->dflt, struct_bytes(*e));
            std::memcpy(e->live, e->saved, struct_bytes(*e));
            break;
        default: break;
        }
    }
    if (fresh) {
        new_application_flag = 1;
        // Passwords and identification strings read from a file are kept; the defaults are
        // applied only when no file gave them, and never silently over a file that existed.
        const int new_file = ee_read_pwds_loaded == 1 ? 0 : 1;
        // A first start with no file at all sets the defaults without this report.
        if (new_file == 1 && ee_read_found_file == 1) {
            persist_report(3, "Service passwords and identification set to their defaults");
        }
        ee_save_tell(EeSaveStep::Taken);
        ee_save_pending = WriteEETable(EE_MODE_BINARY, new_file) == 1 ? 0 : 1;
    } else {
        new_application_flag = 0;
    }
    set_service_pwds();
}

uint32_t ee_values_checksum() {
    uint32_t sum = 0;
    for (const eeinit_entry* e = _eeinittab; e->type != 0xFFFFFFFFu; ++e) sum += ee_value_sum(*e, e->live);
    return sum;
}

void ee_stop_unpaced_saves() { ee_stop_unpaced = 1; }
void ee_stop_give_up_save() { ee_save_give_up = 1; }
// Tested as greater than zero because a save that ends after ee_stop_forget_open_saves takes the
// count to -1, which must read as none open.
int ee_save_open() { return ee_saves_open > 0 ? 1 : 0; }
void ee_stop_forget_open_saves() { ee_saves_open = 0; }

void update_ee() {
    ++ee_saves_open;
    // The handle is read once so that the wait and the signal use the same semaphore; with 0 the
    // save runs without a lock.
    const SEM_ID mutex = update_ee_Mutex;
    if (mutex != 0) KZOS_WaitSemaphore(mutex, -1);
    _SYS_INFO_EE_BUSY = 1;
    ee_save_tell(EeSaveStep::Taken);

    uint32_t sum = 0;
    bool changed = false;
    int counter = 0;
    for (const eeinit_entry* e = _eeinittab; e->type != 0xFFFFFFFFu; ++e) {
        // Pacing: the counter reaches 201 after 201 entries, so the sleep comes at entries 202,
        // 404 and so on. A table of 1000 entries sleeps four times, 40 ms in all, and live values
        // may change meanwhile.
        if (counter > 200) {
            if (ee_stop_unpaced == 0) KZOS_SleepMillisec(10);
            counter = 0;
        } else {
            ++counter;
        }
        const uint32_t code = code_of(*e);
        switch (code) {
        case KZ_REAL: {
            float live, saved;
            std::memcpy(&live, e->live, 4);
            std::memcpy(&saved, e->saved, 4);
            // Compared as floats: a NaN never equals its saved copy and so forces a write at each
            // save, while 0.0 and -0.0 count as equal.
            if (!(live == saved)) {
                std::memcpy(e->saved, &live, 4);
                changed = true;
            }
            sum += ee_value_sum(*e, &live);
            break;
        }
        case KZ_INTEGER:
        case KZ_KZBOOLEAN: {
            uint32_t live;
            // One local copy serves the comparison, the saved value and the sum, so they agree
            // even if the live variable changes in between.
            std::memcpy(&live, e->live, 4);
            if (std::memcmp(e->saved, &live, 4) != 0) {
                std::memcpy(e->saved, &live, 4);
                changed = true;
            }
            sum += ee_value_sum(*e, &live);
            break;
        }
        case KZ_KZTIMER: {
            TimerValue live;
            std::memcpy(&live, e->live, sizeof live);
            // A change in the microseconds alone does not cause a write.
            if (std::memcmp(e->saved, &live.seconds, 4) != 0) {
                std::memcpy(e->saved, &live.seconds, 4);
                changed = true;
            }
            sum += ee_value_sum(*e, &live);
            break;
        }
        case KZ_STRNG: {
            KzText live;
            std::memcpy(live.c, e->live, KZ_TEXT_BYTES);
            if (std::strncmp(live.c, static_cast<KzText*>(e->saved)->c, KZ_TEXT_BYTES) != 0) {
                std::memcpy(e->saved, live.c, KZ_TEXT_BYTES);
                changed = true;
            }
            sum += ee_value_sum(*e, live.c);
            break;
        }
        case KZ_KLNDATE:
            if (std::strncmp(_eeKLNDATE, _uvKLNDATE, 28) != 0) {
                klndate_from_build(_eeKLNDATE);
                changed = true;
            }
            break;
        case KZ_STRUCTURE: {
            const uint32_t n = struct_bytes(*e);
            if (std::memcmp(e->saved, e->live, n) != 0) {
                std::memcpy(e->saved, e->live, n);
                changed = true;
            }
            sum += ee_value_sum(*e, e->live);
            break;
        }
        default: break;
        }
    }
    EECheckSum = static_cast<int32_t>(sum);

    // Both checks are called before the condition, where short-circuit evaluation would skip them
    // once a value had changed.
    const int ids = CheckQuorVaneVars();
    const int curves = CheckCurves();
    // The saved copies are already updated here, so after a failed write the next pass finds no
    // difference; ee_save_pending is then what makes it write again.
    if (changed || ids == 1 || curves != 0 || ee_save_pending == 1) {
        // A save that failed is written again at the next request.
        ee_save_pending = WriteEETable(EE_MODE_BINARY, 0) == 1 ? 0 : 1;
    } else {
        ee_save_tell(EeSaveStep::Unchanged);
    }
    // Sleeps with the lock and the busy flag still held, which keeps successive saves at least 200
    // ms apart until the stop lifts the pacing.
    if (ee_stop_unpaced == 0) KZOS_SleepMillisec(200);
    _SYS_INFO_EE_BUSY = 0;
    if (mutex != 0) KZOS_SignalSemaphore(mutex);
    --ee_saves_open;
}

void LogTuneEvent(const char* name, const void* old_value, const void* new_value, int32_t type,
                  const char* origin) {
    using TuneLog = int (*)(const char*);
    // The lookup is done once and its failure is remembered too: without the service, later calls
    // return at once.
    static bool looked_up = false;
    static TuneLog service = nullptr;
    if (!looked_up) {
        service = reinterpret_cast<TuneLog>(KZOS_FindSymbol("KZLogTuneChangeMsg"));
        looked_up = true;
    }
    // Types outside 0 to 4 are dropped here, so the default case below handles type 4 alone, as
    // text.
    if (service == nullptr || LogTuneValue.load(std::memory_order_relaxed) != 1 || type < 0 ||
        type > 4)
        return;
    char line[256];
    switch (type) {
    case 0: {
        float a, b;
        std::memcpy(&a, old_value, 4);
        std::memcpy(&b, new_value, 4);
        if (a == b) return;
        // A change from 1.5 to 2 gives "name, 1.500000, (new)2.000000, origin"; a line longer than
        // 255 characters is cut.
        std::snprintf(line, sizeof line, "%s, %f, (new)%f, %s\n", name, static_cast<double>(a),
                      static_cast<double>(b), origin);
        break;
    }
    case 1:
    case 2:
    case 3: {
        int32_t a, b;
        std::memcpy(&a, old_value, 4);
        std::memcpy(&b, new_value, 4);
        if (a == b) return;
        std::snprintf(line, sizeof line,
                      type == 3 ? "%s, %d, (new seconds)%d, %s\n" : "%s, %d, (new)%d, %s\n", name,
                      static_cast<int>(a), static_cast<int>(b), origin);
        break;
    }
    default: {
        const char* a = static_cast<const char*>(old_value);
        const char* b = static_cast<const char*>(new_value);
        if (std::strncmp(a, b, KZ_TEXT_BYTES) == 0) return;
        // The precision limits each text to KZ_TEXT_BYTES - 1 characters, so an unterminated value
        // is not read past its end.
        std::snprintf(line, sizeof line, "%s, %.*s, (new)%.*s, %s\n", name, KZ_TEXT_BYTES - 1, a,
                      KZ_TEXT_BYTES - 1, b, origin);
        break;
    }
    }
    service(line);
}
