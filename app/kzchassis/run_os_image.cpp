// The program each CPU process of the run command runs: the one file of the run command that
// runs on the simulated CPUs, so it reads no host clock (virtual time only), as the controller's
// own code. The root task of each CPU plays the OS image: it provides the OS image's state and event table, starts the module (tRGStart), waits
// for the chassis to ask for the stop, stops the module (tRGEnd) and ends. The state and event
// records the module hands over are printed as "CPU A: Application is running".
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/kzchassis/run_command.h"
#include "app/kzchassis/service_keys.h"
#include "appgen/tmr_section.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/appif/framework_start.h"
#include "runtime/comms/service/qv_app.h"
#include "runtime/persist/ee_file.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/console.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/os_image.h"
#include "runtime/platform/section_hash.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

namespace run_command {
namespace {

constexpr int32_t kHashEvery = 200;   // one second of 5 ms ticks: the period of the section hashes

// The tick count the CPUs share, also across a rejoin: the 5 ms and 160 ms groups' pass
// counters lie in the section a rejoining CPU receives.
int32_t shared_tick() { return (jv_R160_watchdog << 8) | jv_R5_watchdog; }

uint32_t section_hash() {
    const auto* p = static_cast<const uint8_t*>(tmr_section_start());
    const auto* end = reinterpret_cast<const uint8_t*>(&tmrSection.mw_i[0] + 1);
    return fnv1a_bytes(p, static_cast<size_t>(end - p));
}

// The service key table every CPU installs at start (read from the run folder; never printed).
QvSecurityKey service_keys[kServiceKeysMax] = {};
int service_key_count = 0;

char cpu_letter() {
    const int c = sim_cpu_index();
    return c >= 0 && c < 3 ? "ABC"[c] : '?';
}

// A copy into this CPU's console ring: the console, paused or gone, never holds the CPU.
void print_line(const char* line) { console_write(STDOUT_FILENO, line); }

// The module's refused stop: it sends this state and prints the same text on the console.
constexpr char kCannotStop[] = "Can not stop. SYS_INFO->STOP_PER field is FALSE.";
constexpr int32_t kIdentityEvent = 11;   // the control identity, announced on each change of it or of the good CPUs
// After a refused stop: how long the housekeeping task may take to write a save asked (its pass
// comes every 400 ms, a save takes some 600 ms), in virtual time.
constexpr int kRefusedSaveWaitMs = 5'000;

// The OS image shows each state record as its text and each event with its level; the control
// identity by that name. A record with nothing to say (the empty identity of the first pass) and
// the refused stop's state, which the console already shows, are not shown.
void print_record(const AppEventRecord& r) {
    char line[160];
    if (r.text[0] == '\0') return;
    if (r.level == 2) {
        if (std::strcmp(r.text, kCannotStop) == 0) return;
        std::snprintf(line, sizeof line, "CPU %c: %s\n", cpu_letter(), r.text);
    } else if (r.level == kIdentityEvent) {
        std::snprintf(line, sizeof line, "CPU %c: control identity: %s\n", cpu_letter(), r.text);
    } else {
        std::snprintf(line, sizeof line, "CPU %c: event %d: %s\n", cpu_letter(),
                      static_cast<int>(r.level), r.text);
    }
    print_line(line);
}

// How far this CPU has come once its start is done: a pickup waits to be taken in until the
// running CPUs have copied it their state and it has joined them (its join sets
// ApplicationRunning), and from then on it runs the control with them.
int32_t start_word() { return IAmAPickupCPU == 1 && ApplicationRunning != 1 ? kBeingTakenIn : kRunsControl; }

// ---- what this CPU's EE file holds of the saves (the words kSaveCarried on: run_command.h) ----

bool start_done = false;   // tRGStart has returned
// The moment whose values the save under way took; time 0: they are this CPU's own, not the
// unit's.
ValuesMark values_taken;

// This CPU runs the control with the others: its start is done and it is no pickup still
// waiting to be taken in (at the stop, the word kStarted keeps what it was as the stop began).
bool runs_control() {
    return start_done && (sim_mailbox().word[kStarted] == kRunsControl || start_word() == kRunsControl);
}

uint64_t now_ns() { return std::max<uint64_t>(sim_now_ns(), 1); }

// The TMR core's save hook: called as a save from outside is queued on this CPU (by the
// sender's task), and as the message task carries out an exchanged one (the client hears
// "save asked" once every CPU has): the moment of the latter is kept.
void save_carried() {
    if (KZOS_GetCurrentProcessid() != GetTMRMessagePid) return;
    put_mark(sim_mailbox().word + kSaveCarried, {now_ns(), ee_values_checksum()});
}

// The EE save's hook (runtime/persist/ee_file.h). A save tells its checksum (EECheckSum) once
// it has gone through the values, before it writes or finds the file unchanged; a new file
// comes with the checksum of the values it holds, which may be later ones.
void save_step(EeSaveStep step, uint32_t detail, uint32_t values_sum) {
    volatile int32_t* mb = sim_mailbox().word;
    const bool unit_values = values_taken.ns != 0;
    switch (step) {
    case EeSaveStep::Taken: values_taken = {runs_control() ? now_ns() : 0, 0}; break;
    case EeSaveStep::Unchanged:
        // The file already holds the values of this moment, or (of its own start) what it held.
        if (unit_values) {
            put_mark(mb + kFileValues, {values_taken.ns, static_cast<uint32_t>(EECheckSum)});
            mb[kSaveFailure] = 0;
        }
        break;
    case EeSaveStep::Replacing:
        values_taken.sum = values_sum;
        mb[kReplacing] = static_cast<int32_t>(values_taken.ns >> 32);
        mb[kReplacing + 1] = static_cast<int32_t>(values_taken.ns & 0xFFFFFFFFu);
        mb[kReplacing + 2] = static_cast<int32_t>(detail);
        mb[kReplacing + 3] = static_cast<int32_t>(values_taken.sum);
        mb[kReplacingSet] = 1;
        break;
    case EeSaveStep::Replaced:
        put_mark(mb + kFileValues, values_taken);
        mb[kReplacingSet] = 0;
        if (unit_values) mb[kSaveFailure] = 0;
        break;
    case EeSaveStep::Failed:
        mb[kReplacingSet] = 0;
        if (unit_values) mb[kSaveFailure] = static_cast<int32_t>(detail);
        break;
    }
}

}  // namespace

int os_image(int) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(print_record);
    tmr_set_save_hook(save_carried);
    ee_set_save_hook(save_step);
    qv_security_set_keys(service_keys, service_key_count);
    char line[96];
    if (tRGStart() != 0) {
        std::snprintf(line, sizeof line, "CPU %c: the module did not start\n", cpu_letter());
        print_line(line);
    }
    start_done = true;
    // Every CPU stops in the tick the chassis named, whenever it joined.
    // The root task runs below every rate group: between its passes the section is still.
    int32_t last = -1;
    while (!os_image_stop_due(mb[kStopRequest])) {
        const int key = intLock();
        if (mb[kStarted] != kRunsControl) mb[kStarted] = start_word();
        mb[kGood] = cpusgood;
        const int32_t t = shared_tick();
        if (t != last && t % kHashEvery == 0 && ApplicationRunning == 1 && CpuInSync == 1) {
            volatile int32_t* slot = mb + kHashSlots + 3 * ((t / kHashEvery) & 1);
            slot[0] = 0;
            slot[1] = static_cast<int32_t>(section_hash());
            slot[2] = static_cast<int32_t>(sim_now_ns() / 1'000'000);
            slot[0] = t + 1;
        }
        last = t;
        intUnlock(key);
        taskDelay(1);
    }
    // How far this CPU has come as it begins its stop (its start done once the stop was due, or
    // taken in just before): the chassis waits for it to stop only if it runs the control.
    if (mb[kStarted] != kRunsControl) mb[kStarted] = start_word();
    const int32_t r = tRGEnd();
    if (r != 0) {
        // The control keeps its stop permissive off while the turbine runs; the process ends
        // anyway, once the housekeeping task has written a save asked before the stop.
        for (int waited = 0; ttytask_save_asked() == 1 && waited < kRefusedSaveWaitMs; waited += 10) taskDelay(2);
        std::snprintf(line, sizeof line, "CPU %c: the control's stop permissive is off (turbine running): the chassis ends it\n",
                      cpu_letter());
        print_line(line);
    }
    taskDelay(sysClkRateGet() / 5);   // the last records reach the console
    mb[kStopped] = 1;
    return r == 0 ? 0 : 1;
}

bool read_run_service_keys(const std::string& run_dir) {
    return read_service_keys((run_dir + "/service_keys").c_str(), service_keys, &service_key_count, stderr);
}

}  // namespace run_command
