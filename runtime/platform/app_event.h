// Application state and event messages for the OS image.
//
// Any task, and the clock interrupt, may queue a message; queueing never blocks. Messages go
// into a ring of 60 records; the task "AppEventMonitor" moves them, in order, into the table
// that the OS image provides (found by name) and signals the OS image.
#pragma once

#include <cstdint>

#include "runtime/platform/kernel.h"

constexpr int APP_EVENT_TEXT = 80;
constexpr int APP_EVENT_RING = 60;
constexpr int APP_EVENT_OS_ENTRIES = 20;

struct AppEventRecord {
    int32_t level;
    int32_t state;
    char text[APP_EVENT_TEXT];   // NUL-terminated, at most 79 characters
};

// The OS image's table "_VxSharedMem".
struct VxSharedMem {
    int32_t count;                                   // entries waiting for the OS image
    AppEventRecord entry[APP_EVENT_OS_ENTRIES];      // text without its terminator when full
    int32_t app_state;                               // current application state
};

extern AppEventRecord EventSharedMem[APP_EVENT_RING];
extern int32_t HeadEvent;
extern int32_t TailEvent;
extern SEM_ID hAppEvent;
extern void* phVxServiceMutex;
extern void* phVxServiceEvent;
extern void* pVxSharedMem;
// Messages refused because the ring already held 59, and records consumed from the ring but
// dropped because the OS image's table was full.
extern int32_t AppEventRingDropped;
extern int32_t AppEventOsTableDropped;

// Queues a state message {level 2, state, text}; the text is cut to 79 characters.
void SendAppState(int32_t state, const char* text);
// Queues an event message {level, state 2, text}; the text is cut to 79 characters.
void SendAppEvent(int32_t level, const char* text);
// 1 when the ring is empty, else 0; with wake 1 and a non-empty ring the monitor looks again.
int AppEventEmpty(int wake);
void AppEventCleanup();
int GetMemorySymbols();
// Prepares the ring and its semaphore before the monitor task is created, so that messages
// queued before the task first runs are kept.
void AppEventMonitorInit();
int AppEventMonitor(intptr_t);
