// The OS image's side of the module interface (see os_image.h).
#include "runtime/platform/os_image.h"

#include <cstring>

#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"

namespace {

VxSharedMem g_table;
SEM_ID g_mutex_id = 0;
SEM_ID g_event_id = 0;
int32_t g_permissive = 0;
OsImageSink g_sink = nullptr;
AppEventRecord g_log[OS_IMAGE_LOG_SIZE];
// Counts the records taken and is not wrapped; its remainder by the log size gives the slot, so a
// full log overwrites its oldest record.
int g_log_total = 0;
int32_t g_app_state = 0;
int32_t g_cpu_type = 2;

// The OS image's CPU-type service: the type of this board for the product text asked about.
int32_t get_cpu_type(const char*) { return g_cpu_type; }

int reader(intptr_t) {
    for (;;) {
        semTake(g_event_id, WAIT_FOREVER);
        AppEventRecord taken[APP_EVENT_OS_ENTRIES];
        int n = 0;
        if (semTake(g_mutex_id, WAIT_FOREVER) != OK) continue;
        n = g_table.count;
        // The count comes from a table that other code can write, so it is held to
        // 0..APP_EVENT_OS_ENTRIES before the copy loop uses it.
        if (n < 0) n = 0;
        if (n > APP_EVENT_OS_ENTRIES) n = APP_EVENT_OS_ENTRIES;
        for (int i = 0; i < n; ++i) {
            taken[i] = g_table.entry[i];
            taken[i].text[APP_EVENT_TEXT - 1] = '\0';
        }
        // Emptied before the mutex is given, so the next event does not deliver the same records
        // again.
        g_table.count = 0;
        g_app_state = g_table.app_state;
        semGive(g_mutex_id);
        // Works on the private copy with the mutex already given, so a slow sink does not hold up
        // whoever fills the table.
        for (int i = 0; i < n; ++i) {
            g_log[g_log_total % OS_IMAGE_LOG_SIZE] = taken[i];
            ++g_log_total;
            if (g_sink != nullptr) g_sink(taken[i]);
        }
    }
    return 0;
}

}  // namespace

void os_image_install(OsImageSink sink, int reader_priority) {
    g_sink = sink;
    std::memset(&g_table, 0, sizeof g_table);
    // Count 1 leaves this one free at the start, as a lock; the event below starts at 0, so the
    // reader blocks until it is given.
    g_mutex_id = semCCreate(SEM_Q_PRIORITY, 1);
    g_event_id = semCCreate(SEM_Q_PRIORITY, 0);
    g_permissive = 0;
    symAdd("_hVxServiceMutex", &g_mutex_id);
    symAdd("_hVxServiceEvent", &g_event_id);
    symAdd("_VxSharedMem", &g_table);
    symAdd("ApplicationShutdownPermissive", &g_permissive);
    symAdd("KZGetCPUType", reinterpret_cast<void*>(&get_cpu_type));
    taskSpawn("tOsAppEvent", reader_priority, VX_FP_TASK, 16384, reader, 0);
}

int os_image_log_count() {
    return g_log_total < OS_IMAGE_LOG_SIZE ? g_log_total : OS_IMAGE_LOG_SIZE;
}

const AppEventRecord& os_image_log(int i) {
    // With 300 records taken, first is 44: index 0 reads slot 44 and index 255 reads slot 43, the
    // newest.
    const int first = g_log_total < OS_IMAGE_LOG_SIZE ? 0 : g_log_total - OS_IMAGE_LOG_SIZE;
    return g_log[(first + i) % OS_IMAGE_LOG_SIZE];
}

int32_t os_image_shutdown_permissive() { return g_permissive; }
int32_t os_image_app_state() { return g_app_state; }

void os_image_set_cpu_type(int32_t type) { g_cpu_type = type; }

int32_t os_image_stop_tick(uint64_t now_ns, uint64_t tick_ns) {
    // With 5 ms ticks, 1002 ms falls in tick 200, so the stop is tick 240.
    return static_cast<int32_t>(now_ns / tick_ns + OS_IMAGE_STOP_LEAD_TICKS);
}

bool os_image_stop_due(int32_t stop_tick) {
    if (stop_tick <= 0) return false;
    const uint64_t tick_ns = 1'000'000'000ull / static_cast<uint64_t>(sysClkRateGet());
    // The test is at or past the tick, so a late look still finds the stop due.
    return sim_now_ns() / tick_ns >= static_cast<uint64_t>(stop_tick);
}
