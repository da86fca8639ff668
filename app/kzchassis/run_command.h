// The run command (kzchassis): a host program, apart from the controller's CPU-side framework. It
// reads options and files, keeps the host clock, takes the signals and forks the chassis; only
// run_os_image.cpp runs on the simulated CPUs. Its phases, each in a file of its own:
//
//   run_options.cpp   the options and the files they name, checked before anything is written
//   run_start.cpp     the run folder, the ports, the service keys and settings, the console's
//                     summary; the chassis made ready and started
//   run_loop.cpp      the run: fault rows and field inputs at their times, the good masks shown,
//                     the CAN capture, the section hashes at the end
//   run_stop.cpp      the stop signals and the stop of the CPUs in order
//   run_saves.cpp     the stop's verdict on each CPU's EE file: whether it holds the last save
//   run_os_image.cpp  the program each CPU process runs: the OS image around the module (the
//                     one file here that runs on the CPUs: it keeps to virtual time)
//   run_can_log.cpp   the CAN capture's files
//
// kzchassis_main.cpp calls the phases in this order. Beside them: the fault rows
// (chassis_faults), the field inputs (field_inputs), the settings (run_settings) and the service
// key file (service_keys).
#pragma once

#include <signal.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/kzchassis/chassis_faults.h"
#include "app/kzchassis/field_inputs.h"
#include "app/kzchassis/run_settings.h"
#include "runtime/platform/can_image.h"
#include "runtime/platform/chassis.h"

namespace run_command {

// Mailbox words between the chassis process and each CPU's OS image: the stop handshake (the
// tick in which to stop, 0: none asked), the CPU's good mask, how far its start has come (a
// StartWord), its section hash at the last two shared ticks that are multiples of the hash
// period (slot by the multiple's parity: tick + 1, hash, virtual ms when taken), and what its EE
// file holds of the tunables saves (below).
enum : int { kStopRequest = 0, kStopped = 1, kGood = 2, kStarted = 3, kHashSlots = 4,   // two slots of three words
             kSaveCarried = 10, kFileValues = 17, kReplacing = 24, kReplacingSet = 28, kSaveFailure = 29 };
// Word kStarted: the start under way (tRGStart has not returned); the control run (the start
// done, or the CPU taken in by the running CPUs since); the start done as a pickup that waits to
// be taken in. A CPU that runs the control stays so for the rest of its life.
enum StartWord : int32_t { kStarting = 0, kRunsControl = 1, kBeingTakenIn = 2 };

// What the EE file holds, for the stop's verdict on each CPU (run_saves.cpp), in words that a
// restart leaves (they tell of the file, which outlives the process). A ValuesMark is a moment
// of the values: its virtual time and the checksum of the values then (EECheckSum's, which the
// CPUs compare at start).
// - kSaveCarried: the moment at which this CPU last carried out a save of the tunables asked
//   from outside (a save is answered once every CPU has carried it out).
// - kFileValues: the moment whose values the file holds, taken while this CPU ran the control
//   with the others (time 0: the file holds none of theirs that this run knows of; a CPU still
//   starting or waiting to be taken in writes its own values).
// - kReplacing (four words: that moment's time, high and low half, the FNV-1a hash of the new
//   file's bytes, the checksum), then kReplacingSet (1): a new file about to be renamed over the
//   file; cleared once the rename has been told. A CPU that ended between the two leaves its
//   outcome to the file's hash.
// - kSaveFailure: the EeSaveFailure of this CPU's last save of the others' values, 0 after one
//   that held.
struct ValuesMark {
    uint64_t ns = 0;
    uint32_t sum = 0;
};
// A mark takes kMarkWords: two slots of three words and the count of stores, whose parity names
// the slot last written, so that a process ended in the middle of a store leaves the mark
// before it.
constexpr int kMarkWords = 7;
inline void put_mark(volatile int32_t* w, ValuesMark m) {
    const uint32_t n = static_cast<uint32_t>(w[0]) + 1u;
    volatile int32_t* slot = w + 1 + 3 * (n & 1u);
    slot[0] = static_cast<int32_t>(m.ns >> 32);
    slot[1] = static_cast<int32_t>(m.ns & 0xFFFFFFFFu);
    slot[2] = static_cast<int32_t>(m.sum);
    w[0] = static_cast<int32_t>(n);
}
inline ValuesMark get_mark(const volatile int32_t* w) {
    const volatile int32_t* slot = w + 1 + 3 * (static_cast<uint32_t>(w[0]) & 1u);
    return {(uint64_t{static_cast<uint32_t>(slot[0])} << 32) | static_cast<uint32_t>(slot[1]),
            static_cast<uint32_t>(slot[2])};
}
static_assert(kSaveCarried + kMarkWords <= kFileValues && kFileValues + kMarkWords <= kReplacing &&
              kReplacing + 4 <= kReplacingSet && kReplacingSet < kSaveFailure);

// The program's fixed port numbers that the options move: the service and Modbus TCP ports
// (kSvcPort, kModbusTcpPort: netcfg.h) and the port of Modbus RTU in UDP.
constexpr int kModbusUdpPort = 5005;
// A user who may not bind the low ports (kSvcPort, kModbusTcpPort) gets each this much higher
// unless an option gave it; the service clients try the same (tools/kzsvc/svc_proto.py).
constexpr int kLowPortFallback = 20000;

// A fault row and how far it has gone: begun at its time, ended after its hold.
struct FaultState {
    ChassisFaultRow row;
    bool begun = false, ended = false;
};

struct RunOptions {
    ChassisConfig cfg;
    long seconds = 0;   // 0 = until interrupted
    bool sim = false;
    std::vector<FaultState> faults;
    std::vector<FieldInputRow> inputs;
    std::vector<RunSetting> settings;
    std::string settings_file;
    std::string can_dir;
    bool port_given[2] = {false, false};   // --svc-port, --modbus-tcp-port
};

// The CAN capture: one file per bus and the next frame to write to it.
struct CanLog {
    FILE* file[hwcan::kBuses] = {};
    uint32_t next[hwcan::kBuses] = {};
};

// What the phases hand on: the stop signals blocked at the start, the CAN capture, the field
// inputs applied so far, the good masks shown so far.
struct RunState {
    sigset_t stop_set{};
    CanLog can_log;
    FieldSpeeds speeds;
    size_t next_input = 0;
    int32_t good_shown[3] = {-1, -1, -1};
};

// SIGINT and SIGTERM, taken by a thread of their own (run_stop.cpp says how they stop the run).
struct StopSignals {
    std::atomic<int> count{0};           // signals taken so far
    std::atomic<bool> keep_waking{false};
    std::atomic<bool> done{false};
    std::thread thread;

    StopSignals(const sigset_t& set, Chassis& ch);
    ~StopSignals();
};

// ---- run_options.cpp ----

// Parses and checks every option and the files they name; nothing is written here. Returns -1
// to go on, else the exit code (0 after --help, 2 for malformed input with one line said).
int parse_options(int argc, char** argv, RunOptions& o);

// ---- run_start.cpp ----

// Everything before the chassis is made: the calendar, the run folder, the ports, the service
// keys, the settings, the stop signals blocked, the serial lines, the CAN capture, the summary on
// the console. Returns -1 to go on, else the exit code (one line said).
int prepare_run(RunOptions& o, RunState& state);
// The chassis's I/O modules and the field inputs without a time, before the CPUs start.
void ready_chassis(Chassis& chassis, const RunOptions& o, RunState& state);
// Starts the CPUs and says so.
void start_chassis(Chassis& chassis, const RunOptions& o);
// Reads what the CPUs wrote on their serial lines (nothing listens there).
void drain_serial_lines();

// ---- run_loop.cpp ----

// The field input rows that are due (sorted by time; the rows without one are due at the
// start), each said on the console; the probes' counts follow the range each CPU configured.
void drive_inputs(Chassis& ch, const std::vector<FieldInputRow>& rows, size_t& next, FieldSpeeds& speeds);

// The instant of the next switch of the fault rows (a begin or an end still to come); UINT64_MAX
// when none is left.
uint64_t next_fault_switch_ns(const std::vector<FaultState>& faults);

// Runs until --seconds are over, a stop signal, every CPU ended by itself or the clock stopped.
// Returns -1 to go on to the stop, else the exit code (the clock stopped, said).
int run_loop(Chassis& chassis, RunOptions& o, RunState& state, const StopSignals& stops);

// ---- run_stop.cpp ----

// Stops the CPUs in order, each writing a save asked before the signal; the exit code (1 when a
// CPU was ended for keeping its turn, or the clock stopped, or a CPU's EE file lacks the last
// save carried out).
int stop_run(Chassis& chassis, const RunOptions& o, RunState& state, StopSignals& stops);

// ---- run_saves.cpp ----

// Before CPU c is started again (its process ended): a replace of its EE file that the life
// that ended announced and did not live to confirm is settled by the file's hash.
void settle_ee_replace(Chassis& ch, int c, const std::string& run_dir);
// Once every CPU has ended: a line for each CPU whose EE file does not hold the values of the
// last save of the tunables the CPUs carried out (so answered, or about to be), saying why and
// what the next start will do. True when it named one.
bool tell_saves_lost(Chassis& ch, const std::string& run_dir);

// ---- run_os_image.cpp ----

// The root task of each CPU process.
int os_image(int);
// Reads the run folder's service key file into the table every CPU installs at its start; false
// (with one line) when it is malformed. No file: no key.
bool read_run_service_keys(const std::string& run_dir);

// ---- run_can_log.cpp ----

// Whether the CAN logs can be written in `dir`, looked at without writing anything; one line when not.
bool can_dir_usable(const std::string& dir);
bool open_can_log(CanLog& log, const std::string& dir);
// Writes the frames put on each bus since the last call.
void write_can_log(Chassis& ch, CanLog& log);

}  // namespace run_command
