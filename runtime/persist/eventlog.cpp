#include "runtime/persist/eventlog.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "runtime/persist/persist_io.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/kztime.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"

latch_ae_entry** pLatchAEqueue = nullptr;
int32_t LogEventHead = 0;
int32_t LogEventTail = 0;
int32_t LogEventLostEvents = 0;
TimerValue LogEventTimes[LOG_EVENT_SLOTS];

namespace {

constexpr const char* kLogName = "ae_eventlog.csv";
constexpr const char* kBackupName = "ae_eventlog.bak";
constexpr int32_t kLimitKb = 500;

latch_ae_entry* g_ring[LOG_EVENT_SLOTS];
// 1 once a claimed slot is filled: apart from the pointer, since an empty entry (a null
// pointer) is a filled slot too and must not read as one still being written.
uint8_t g_filled[LOG_EVENT_SLOTS];
// 1 for an event a pickup CPU queued before it joined the running CPUs: its latches saw it in
// the pass of its own start, on its own clock, before the running CPUs' state was copied over.
// Such an event is written once the CPU has joined, stamped with its time source then: the
// time of the rejoin.
uint8_t g_before_join[LOG_EVENT_SLOTS];

bool joined() { return std::atomic_ref<int32_t>(ApplicationRunning).load() == 1; }

int32_t next_slot(int32_t i) { return i + 1 > LOG_EVENT_SLOTS - 1 ? 0 : i + 1; }

void count_lost() { std::atomic_ref<int32_t>(LogEventLostEvents).fetch_add(1); }

}  // namespace

const char* ToMonthString(uint32_t month) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12) return "???";
    return kMonths[month - 1];
}

// Producers of several rate groups (and of several threads) claim a slot by moving the head
// with one atomic exchange; the slot's time and pointer are filled after the claim and the
// slot is marked filled last. The consumer waits for a claimed slot to be filled, so no entry
// is lost or overwritten; an empty entry is taken and writes no line.
latch_ae_entry* SendEventlogEntry(latch_ae_entry* entry) {
    latch_ae_entry** ring = std::atomic_ref<latch_ae_entry**>(pLatchAEqueue).load(std::memory_order_acquire);
    if (ring == nullptr) {
        count_lost();
        return entry;
    }
    std::atomic_ref<int32_t> head(LogEventHead);
    std::atomic_ref<int32_t> tail(LogEventTail);
    int32_t h = head.load(std::memory_order_relaxed);
    for (;;) {
        const int32_t t = tail.load(std::memory_order_acquire);
        if (next_slot(h) == t) {
            count_lost();
            return entry;
        }
        if (head.compare_exchange_weak(h, next_slot(h), std::memory_order_acq_rel)) break;
    }
    TimerValue tm{0, 0};
    if (entry != nullptr && entry->ev_tm != nullptr) tm = *entry->ev_tm;
    LogEventTimes[h] = tm;
    g_before_join[h] = IAmAPickupCPU == 1 && !joined() ? 1 : 0;
    std::atomic_ref<latch_ae_entry*>(ring[h]).store(entry, std::memory_order_relaxed);
    std::atomic_ref<uint8_t>(g_filled[h]).store(1, std::memory_order_release);
    return entry;
}

int eventlog_format_line(char* out, int size, TimerValue time, const char* text) {
    CalendarTime c{};
    tohms(static_cast<uint32_t>(time.seconds), &c);
    return std::snprintf(out, static_cast<size_t>(size), "%d-%s-%02d %02d:%02d:%02d.%03d,%s\n", c.year,
                         ToMonthString(static_cast<uint32_t>(c.month)), c.day, c.hour, c.minute, c.second,
                         static_cast<int>(time.microseconds / 1000), text != nullptr ? text : "");
}

void eventlog_publish_ring() {
    for (auto& s : g_ring) s = nullptr;
    for (auto& f : g_filled) f = 0;
    for (auto& f : g_before_join) f = 0;
    std::atomic_ref<latch_ae_entry**>(pLatchAEqueue).store(g_ring, std::memory_order_release);
}

uint32_t eventlog_pass(int& error) {
    std::atomic_ref<int32_t> head(LogEventHead);
    std::atomic_ref<int32_t> tail(LogEventTail);
    latch_ae_entry** ring = pLatchAEqueue;
    if (ring == nullptr || tail.load() == head.load()) return error == 1 ? 2000 : 10;

    int fd = KZOS_OpenLogFileForAppending(kLogName, kBackupName, kLimitKb);
    if (fd == 0) {
        if (error == 0) {
            char text[80];
            std::snprintf(text, sizeof text, "Error opening \"%s\" file!", kLogName);
            persist_report(6, text);
            error = 1;
        }
        return 2000;
    }
    error = 0;
    // A crash can leave the last record without its line feed: the next record starts on a
    // line of its own rather than merging into the torn one.
    const int last = KZOS_LastByte(fd);
    if (last != -1 && last != '\n' && KZOS_WriteFile(fd, "\n", 1) != 1) {
        char text[80];
        std::snprintf(text, sizeof text, "Error writing to \"%s\" file!", kLogName);
        persist_report(6, text);
        error = 1;
    }
    for (int n = 0; n < LOG_EVENT_BATCH && error == 0 && tail.load() != head.load(); ++n) {
        const int32_t t = tail.load();
        // Claimed, not yet filled: taken at the next pass.
        if (std::atomic_ref<uint8_t>(g_filled[t]).load(std::memory_order_acquire) == 0) break;
        latch_ae_entry* e = std::atomic_ref<latch_ae_entry*>(ring[t]).load(std::memory_order_relaxed);
        TimerValue time = LogEventTimes[t];
        if (g_before_join[t] == 1) {
            if (!joined()) break;   // in order: nothing after it is written before it
            if (e != nullptr && e->time_source != nullptr) time = *e->time_source;
        }
        char line[160];
        int len = 0;
        if (e != nullptr) {
            len = eventlog_format_line(line, sizeof line, time, e->text);
            if (len >= static_cast<int>(sizeof line)) len = static_cast<int>(sizeof line) - 1;
        }
        if (len > 0 && KZOS_WriteFile(fd, line, len) != 1) {
            char text[80];
            std::snprintf(text, sizeof text, "Error writing to \"%s\" file!", kLogName);
            persist_report(6, text);
            error = 1;
            break;
        }
        std::atomic_ref<latch_ae_entry*>(ring[t]).store(nullptr, std::memory_order_relaxed);
        g_before_join[t] = 0;
        std::atomic_ref<uint8_t>(g_filled[t]).store(0, std::memory_order_relaxed);
        tail.store(next_slot(t), std::memory_order_release);
    }
    std::atomic_ref<int32_t> lost(LogEventLostEvents);
    const int32_t n_lost = lost.load();
    if (error == 0 && n_lost > 0 && tail.load() == head.load()) {
        char line[128];
        int len = std::snprintf(line, sizeof line, "%d LATCH_AE events were not captured in \"%s\"\n",
                                static_cast<int>(n_lost), kLogName);
        // The count is kept when its line could not be written.
        if (KZOS_WriteFile(fd, line, len) == 1) lost.fetch_sub(n_lost);
    }
    if (KZOS_CloseFile(fd) != 1 && error == 0) {
        char text[80];
        std::snprintf(text, sizeof text, "Error writing to \"%s\" file!", kLogName);
        persist_report(6, text);
        error = 1;
    }
    return error == 1 ? 2000 : 10;
}

int LogEventMonitor(intptr_t) {
    eventlog_publish_ring();
    KZOS_WaitSemaphore(app_inited, -1);
    int error = 0;
    for (;;) KZOS_SleepMillisec(eventlog_pass(error));
    return 0;
}
