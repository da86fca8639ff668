// The OS image's side of the module interface on a simulated CPU: the objects the module finds
// by name ("_VxSharedMem" with its mutex "_hVxServiceMutex" and event "_hVxServiceEvent", and
// the word "ApplicationShutdownPermissive"), and a reader task that takes the state and event
// records out of the table, keeps them in a log and hands each to a sink (the run command
// prints them). The root task of a CPU process plays the OS image: it installs these objects,
// then calls tRGStart and, at the end, tRGEnd.
#pragma once

#include <cstdint>

#include "runtime/platform/app_event.h"

using OsImageSink = void (*)(const AppEventRecord& record);

// Creates the table, its mutex and event, the permissive word, registers them by name and
// starts the reader task (priority `reader_priority`). Call once per CPU process.
void os_image_install(OsImageSink sink, int reader_priority = 45);
// Records the reader has taken out so far (the newest kept when more than the log holds).
int os_image_log_count();
const AppEventRecord& os_image_log(int i);     // 0 = the oldest kept
constexpr int OS_IMAGE_LOG_SIZE = 256;
// The OS image's stop permissive word (written by the module's housekeeping task).
int32_t os_image_shutdown_permissive();
// The stop at one agreed point: the chassis names a tick of its clock some ticks ahead
// (os_image_stop_tick) and every CPU's OS image, looking at each tick, calls tRGEnd in that same
// tick (os_image_stop_due). Each OS image runs on the phase of its own start, which a rejoined
// CPU does not share with the others: were each to stop at its own next look, the clock vote of
// the CPUs still running would find the first one gone and record it as failed.
constexpr int OS_IMAGE_STOP_LEAD_TICKS = 40;   // 200 ms: more than an OS image takes to look
int32_t os_image_stop_tick(uint64_t now_ns, uint64_t tick_ns);
// True once `stop_tick` (0: no stop asked) has come on this CPU's clock.
bool os_image_stop_due(int32_t stop_tick);
// The CPU type the OS image's "KZGetCPUType" service answers (2, the TMR CPU, by default).
void os_image_set_cpu_type(int32_t type);
// The application state last carried by the table.
int32_t os_image_app_state();
