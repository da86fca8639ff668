// kzchassis: the run command. Starts the simulated chassis with its three CPU processes and runs
// until interrupted (Ctrl-C, SIGTERM), then stops the CPUs in order and ends the chassis.
// run_command.h lists the files of its phases: the options, the start, the run and the stop.
#include "app/kzchassis/run_command.h"
#include "runtime/platform/console.h"

using namespace run_command;

int main(int argc, char** argv) {
    RunOptions o;
    o.cfg.program = os_image;
    if (const int rc = parse_options(argc, argv, o); rc >= 0) return rc;
    // From the start every line of this process goes through a ring of the console, as the CPUs'
    // do: a console that takes nothing holds no start, fault row, count or stop, and a pipe
    // nobody reads any more ends nothing. The chassis's console goes on with the start's lines;
    // at the end it waits a few seconds at most for the console.
    console_take_stdio();
    RunState state;
    if (const int rc = prepare_run(o, state); rc >= 0) return rc;
    Chassis chassis(o.cfg);
    ready_chassis(chassis, o, state);
    StopSignals stops(state.stop_set, chassis);   // after the fork of the chassis's spawner
    start_chassis(chassis, o);
    if (const int rc = run_loop(chassis, o, state, stops); rc >= 0) return rc;
    return stop_run(chassis, o, state, stops);
}
