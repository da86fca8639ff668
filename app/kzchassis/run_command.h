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
// period (slot by the multiple's parity: tick + 1, hash, virtual ms when taken), and whether a
// save of the tunables is asked and not yet written on it (kSaveHeld, or kSaveHereOnly).
enum : int { kStopRequest = 0, kStopped = 1, kGood = 2, kStarted = 3, kHashSlots = 4,   // two slots of three words
             kSaveAsked = 10 };
// Word kStarted: the start under way (tRGStart has not returned); the control run (the start
// done, or the CPU taken in by the running CPUs since); the start done as a pickup that waits to
// be taken in. A CPU that runs the control stays so for the rest of its life.
enum StartWord : int32_t { kStarting = 0, kRunsControl = 1, kBeingTakenIn = 2 };
// Word kSaveAsked: no save asked; one asked and held by every CPU (each writes it); one sent to
// this CPU and not yet passed on to the others (should this CPU end now, none of them writes it).
enum : int32_t { kSaveNone = 0, kSaveHeld = 1, kSaveHereOnly = 2 };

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
// CPU was ended for keeping its turn, or before it wrote a save asked, or the clock stopped).
int stop_run(Chassis& chassis, const RunOptions& o, RunState& state, StopSignals& stops);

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
