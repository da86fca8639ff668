// The run command's options:
//
//   kzchassis [--run-dir DIR] [--pace real|test] [--seconds N] [--addr-base A.B.C.D]
//             [--svc-port N] [--modbus-tcp-port N] [--modbus-udp-port N]
//             [--start-time YYYY-MM-DDTHH:MM:SS] [--fault ROW]... [--can-log DIR]
//             [--sim] [--input ROW]... [--inputs FILE] [--settings FILE] [--keep-waiting]
//
// The options are parsed by CLI11 (--help describes each); every error names the option and
// the value. --sim runs the chassis as a network simulation (no processor load measured); field
// input rows (field_inputs.h) set the simulated modules' inputs at the start or at their times;
// a settings file (run_settings.h) is written into every CPU's tunables file before the start.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/kzchassis/run_command.h"
#include "runtime/platform/netcfg.h"

namespace run_command {
namespace {

// "YYYY-MM-DDTHH:MM:SS" (UTC) or a number of seconds since 1970, to ns since 1970; 0 if neither.
int64_t parse_start_time(const char* s) {
    tm u{};
    const char* end = strptime(s, "%Y-%m-%dT%H:%M:%S", &u);
    if (end != nullptr && (*end == '\0' || (end[0] == 'Z' && end[1] == '\0'))) {
        const time_t t = timegm(&u);
        return t > 0 ? static_cast<int64_t>(t) * 1'000'000'000 : 0;
    }
    char* e = nullptr;
    const long long v = std::strtoll(s, &e, 10);
    if (e == s || *e != '\0' || v <= 0 || v > 4'000'000'000LL) return 0;
    return static_cast<int64_t>(v) * 1'000'000'000;
}

}  // namespace

int parse_options(int argc, char** argv, RunOptions& o) {
    ChassisConfig& cfg = o.cfg;
    std::string run_dir = "./run", pace = "real", addr_base, start_time, settings_file, inputs_file;
    int svc_port = 0, tcp_port = 0, udp_port = 0;
    std::vector<std::string> fault_rows, input_rows;

    CLI::App app{"The simulated chassis: three CPUs running the controller in lock-step.", "kzchassis"};
    // Each value is checked as given; an option given twice is refused below (the rows repeat).
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--run-dir", run_dir, "folder of the run: one disk per CPU (A/, B/, C/), service_keys, inputs")
        ->type_name("DIR")
        ->capture_default_str();
    app.add_option("--pace", pace, "real: virtual time follows the wall clock; test: as fast as the host allows")
        ->check(CLI::IsMember({"real", "test"}))
        ->capture_default_str();
    app.add_option("--seconds", o.seconds, "stop after N virtual seconds (0: run until interrupted)")
        ->type_name("N")
        ->check(CLI::Range(0L, 1'000'000L));
    app.add_option("--addr-base", addr_base, "host address of CPU A (B and C take the next two) [127.0.1.1]")
        ->type_name("A.B.C.D");
    app.add_option("--svc-port", svc_port, "TCP port of the service protocol [666]")
        ->type_name("N")
        ->check(CLI::Range(1, 65535));
    app.add_option("--modbus-tcp-port", tcp_port, "TCP port of the Modbus listener [502]")
        ->type_name("N")
        ->check(CLI::Range(1, 65535));
    app.add_option("--modbus-udp-port", udp_port, "UDP port of Modbus RTU in UDP [5005]")
        ->type_name("N")
        ->check(CLI::Range(1, 65535));
    app.add_option("--start-time", start_time, "calendar time (UTC) at the start [the host's time]")
        ->type_name("YYYY-MM-DDTHH:MM:SS");
    app.add_option("--fault", fault_rows,
                   "a fault row: \"<time> kill|freeze|restart|skew|tick-status|sync-loss A|B|C [value] [for <time>]\"")
        ->type_name("ROW")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--can-log", o.can_dir, "write each CAN bus's frames to DIR/canN.log")->type_name("DIR");
    app.add_flag("--sim", o.sim,
                 "network simulation: no processor load is measured (total load 0), so the simulators can be entered");
    app.add_option("--input", input_rows,
                   "a field input row: \"[<time>] contact <n> closed|open | analog <n> <mA> | speed <n> <Hz> [A|B|C]\"")
        ->type_name("ROW")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--inputs", inputs_file, "a file of field input rows, one a line ('#' comments)")->type_name("FILE");
    app.add_option("--settings", settings_file,
                   "a file of settings, NAME VALUE a line ('#' comments), written into every CPU's tunables file")
        ->type_name("FILE");
    bool keep_waiting = false;
    app.add_flag("--keep-waiting", keep_waiting,
                 "wait for a CPU process that keeps its turn however long (a debugger holds it) and never end the run "
                 "for a clock that stands; without it a CPU that keeps its turn 5 s of host time is ended as a killed CPU");
    app.footer("Each option is given once, but --fault and --input, which repeat.\n"
               "A file named \"inputs\" in the run folder is read as --inputs too (before it).");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        fprintf(stderr, "kzchassis: %s\n", e.what());
        return 2;
    }
    // A second value of an option would silently replace the first: only the rows repeat.
    for (const CLI::Option* opt : app.get_options()) {
        if (opt->get_multi_option_policy() != CLI::MultiOptionPolicy::TakeAll && opt->count() > 1) {
            fprintf(stderr, "kzchassis: %s given %zu times: give it once (only --fault and --input repeat)\n",
                    opt->get_name().c_str(), opt->count());
            return 2;
        }
    }

    // Tests of --keep-waiting set the clock's watchdog shorter than its minute, so that they show
    // it off without holding a CPU for a minute of wall time.
    if (const char* e = getenv("KZ_TEST_CLOCK_STALL_MS"); e != nullptr && atoi(e) > 0)
        cfg.clock_stall_ms = static_cast<uint32_t>(atoi(e));
    if (keep_waiting) cfg.turn_hold_ms = cfg.clock_stall_ms = 0;
    if (run_dir.empty()) {
        fprintf(stderr, "kzchassis: --run-dir \"\": the run folder needs a name\n");
        return 2;
    }
    cfg.run_dir = run_dir;
    cfg.pace = pace == "test" ? Pace::Test : Pace::Real;
    if (!addr_base.empty()) {
        // CPU A at the address given, B and C at the next two.
        if (!netcfg_set_cpu_addr_text(0, addr_base.c_str()) || (netcfg_cpu_addr(0) & 255) > 253) {
            fprintf(stderr, "kzchassis: --addr-base %s: not an address a.b.c.d whose last byte is below 254\n",
                    addr_base.c_str());
            return 2;
        }
        netcfg_set_cpu_addr(1, netcfg_cpu_addr(0) + 1);
        netcfg_set_cpu_addr(2, netcfg_cpu_addr(0) + 2);
    }
    if (svc_port != 0) netcfg_map_port(kSvcPort, svc_port);
    if (tcp_port != 0) netcfg_map_port(kModbusTcpPort, tcp_port);
    if (udp_port != 0) netcfg_map_port(kModbusUdpPort, udp_port);
    o.port_given[0] = svc_port != 0;
    o.port_given[1] = tcp_port != 0;
    if (!start_time.empty()) {
        cfg.calendar_epoch_ns = parse_start_time(start_time.c_str());
        if (cfg.calendar_epoch_ns == 0) {
            fprintf(stderr, "kzchassis: --start-time %s: not a UTC time YYYY-MM-DDTHH:MM:SS\n", start_time.c_str());
            return 2;
        }
    }
    for (const std::string& row : fault_rows) {
        FaultState f;
        char why[120];
        if (!parse_chassis_fault(row.c_str(), &f.row, why, sizeof why)) {
            fprintf(stderr, "kzchassis: --fault \"%s\": %s\n", row.c_str(), why);
            return 2;
        }
        o.faults.push_back(f);
    }
    // Field inputs: the run folder's file, then --inputs, then the --input rows.
    std::string error;
    const std::string own = run_dir + "/inputs";
    struct stat st{};
    if (stat(own.c_str(), &st) == 0 && !read_field_inputs(own, &o.inputs, &error)) {
        fprintf(stderr, "kzchassis: %s\n", error.c_str());
        return 2;
    }
    if (!inputs_file.empty() && !read_field_inputs(inputs_file, &o.inputs, &error)) {
        fprintf(stderr, "kzchassis: --inputs %s\n", error.c_str());
        return 2;
    }
    for (const std::string& row : input_rows) {
        FieldInputRow r;
        char why[160];
        if (!parse_field_input(row.c_str(), &r, why, sizeof why)) {
            fprintf(stderr, "kzchassis: --input \"%s\": %s\n", row.c_str(), why);
            return 2;
        }
        o.inputs.push_back(r);
    }
    std::stable_sort(o.inputs.begin(), o.inputs.end(), [](const FieldInputRow& a, const FieldInputRow& b) {
        return (a.timed ? a.at_ns : 0) < (b.timed ? b.at_ns : 0);
    });
    if (!settings_file.empty() && !read_run_settings(settings_file, &o.settings, &error)) {
        fprintf(stderr, "kzchassis: --settings %s\n", error.c_str());
        return 2;
    }
    o.settings_file = settings_file;
    if (!o.can_dir.empty() && !can_dir_usable(o.can_dir)) return 2;
    return -1;
}

}  // namespace run_command
