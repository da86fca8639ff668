// The event log: latched alarm and event blocks queue descriptors of their events; the task
// "LogEventMonitor" writes one line per event into "ae_eventlog.csv" (backup "ae_eventlog.bak"
// once it has reached 500 KB).
#pragma once

#include <cstdint>

#include "runtime/blocks/latch_ae.h"
#include "runtime/platform/kernel.h"

constexpr int LOG_EVENT_SLOTS = 101;
constexpr int LOG_EVENT_BATCH = 20;
extern latch_ae_entry** pLatchAEqueue;
extern int32_t LogEventHead;
extern int32_t LogEventTail;
extern int32_t LogEventLostEvents;
// Time of each queued event, taken when it was queued.
extern TimerValue LogEventTimes[LOG_EVENT_SLOTS];

latch_ae_entry* SendEventlogEntry(latch_ae_entry* entry);
int LogEventMonitor(intptr_t);
const char* ToMonthString(uint32_t month);

// Formats the line of one event ("2024-Dec-09 13:50:51.123,text\n"); returns its length.
int eventlog_format_line(char* out, int size, TimerValue time, const char* text);
// One pass of the task's loop (open, batch, lost-events line, close); returns the pause
// in milliseconds before the next pass. `error` is the task's error flag.
uint32_t eventlog_pass(int& error);
// The task's own ring, published in pLatchAEqueue (tests publish it without the task).
void eventlog_publish_ring();
