// Application state and event messages (see app_event.h).
#include "runtime/platform/app_event.h"

#include <cstdio>
#include <cstring>

#include "runtime/platform/kzos.h"

AppEventRecord EventSharedMem[APP_EVENT_RING];
int32_t HeadEvent = 0;
int32_t TailEvent = 0;
SEM_ID hAppEvent = 0;
void* phVxServiceMutex = nullptr;
void* phVxServiceEvent = nullptr;
void* pVxSharedMem = nullptr;
int32_t AppEventRingDropped = 0;
int32_t AppEventOsTableDropped = 0;

// The application state last reported; the OS image's table carries it.
int32_t CurrentAppState = 7;

namespace {

// Steps round the ring: 58 gives 59, and 59 gives 0.
int next_index(int i) { return i + 1 >= APP_EVENT_RING ? 0 : i + 1; }

// Queues one record. Senders are serialised by the interrupt lock (the clock interrupt cannot
// run inside it, and only one task of the CPU runs at a time). A message that finds 59 waiting
// is refused and counted, so that the ring never appears empty while full.
void queue(int32_t level, int32_t state, const char* text) {
    const int key = intLock();
    const int head = HeadEvent;
    // One slot stays free because equal indices mean empty: with TailEvent at 0 and HeadEvent at
    // 59 the next index is 0, so the message is refused.
    const bool full = next_index(head) == TailEvent;
    if (!full) {
        AppEventRecord& r = EventSharedMem[head];
        r.level = level;
        r.state = state;
        size_t n = 0;
        if (text != nullptr) {
            while (n < APP_EVENT_TEXT - 1 && text[n] != '\0') ++n;
            std::memcpy(r.text, text, n);
        }
        r.text[n] = '\0';
        // Moves on once the record is complete, so the monitor cannot pick up a half-filled slot.
        HeadEvent = next_index(head);
    } else {
        ++AppEventRingDropped;
    }
    intUnlock(key);
    // Signalled after the lock is released. Before the semaphore exists the message just waits in
    // the ring.
    if (!full && hAppEvent != 0) KZOS_SignalSemaphore(hAppEvent);
}

}  // namespace

void SendAppState(int32_t state, const char* text) { queue(2, state, text); }
void SendAppEvent(int32_t level, const char* text) { queue(level, 2, text); }

// Compares the indices without the lock, so the answer can be out of date as soon as a sender
// queues something.
int AppEventEmpty(int wake) {
    if (HeadEvent == TailEvent) return 1;
    if (wake == 1 && hAppEvent != 0) KZOS_SignalSemaphore(hAppEvent);
    return 0;
}

void AppEventCleanup() {
    if (hAppEvent != 0) KZOS_CloseSemaphore(hAppEvent);
    hAppEvent = 0;
}

// Looks up the three symbols in turn and stops at the first one not found; the monitor does not
// run without all three.
int GetMemorySymbols() {
    phVxServiceMutex = KZOS_FindSymbol("_hVxServiceMutex");
    if (phVxServiceMutex != nullptr) phVxServiceEvent = KZOS_FindSymbol("_hVxServiceEvent");
    if (phVxServiceEvent != nullptr) pVxSharedMem = KZOS_FindSymbol("_VxSharedMem");
    if (phVxServiceMutex == nullptr || phVxServiceEvent == nullptr || pVxSharedMem == nullptr) {
        std::printf("Error finding Task Entry point\n");
        return 0;
    }
    return 1;
}

void AppEventMonitorInit() {
    const int key = intLock();
    TailEvent = 0;
    HeadEvent = 0;
    intUnlock(key);
    if (hAppEvent == 0) hAppEvent = KZOS_CreateSemaphore("hAppEvent", 0, 0);
}

int AppEventMonitor(intptr_t) {
    // Prepares the ring here only if that was not done earlier, because it empties the ring and
    // would lose messages already queued.
    if (hAppEvent == 0) AppEventMonitorInit();
    if (GetMemorySymbols() == 0) {
        std::printf("AppEventMonitorProcess - GetMemorySymbols failed\n");
        AppEventCleanup();
        return 0;
    }
    KZOS_SleepMillisec(500);
    const SEM_ID os_mutex = *static_cast<const SEM_ID*>(phVxServiceMutex);
    const SEM_ID os_event = *static_cast<const SEM_ID*>(phVxServiceEvent);
    VxSharedMem* table = static_cast<VxSharedMem*>(pVxSharedMem);
    for (;;) {
        KZOS_WaitSemaphore(hAppEvent, -1);
        while (HeadEvent != TailEvent) {
            // If the mutex cannot be taken, the record stays in the ring and is tried again after
            // the next signal.
            if (semTake(os_mutex, WAIT_FOREVER) != OK) break;
            const AppEventRecord& r = EventSharedMem[TailEvent];
            if (table->count >= 0 && table->count < APP_EVENT_OS_ENTRIES) {
                AppEventRecord& e = table->entry[table->count];
                e.level = r.level;
                e.state = r.state;
                std::memcpy(e.text, r.text, std::strlen(r.text));
                if (std::strlen(r.text) < APP_EVENT_TEXT) e.text[std::strlen(r.text)] = '\0';
                table->app_state = CurrentAppState;
                ++table->count;
            } else {
                ++AppEventOsTableDropped;
            }
            semGive(os_mutex);
            // The slot is given free after the copy, since a sender may reuse it as soon as
            // TailEvent moves. A record that found the table full is consumed too.
            TailEvent = next_index(TailEvent);
            semGive(os_event);
            // queue() signals once per record, and this wait takes one signal per record moved.
            KZOS_WaitSemaphore(hAppEvent, -1);
        }
    }
    return 0;
}
