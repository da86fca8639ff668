// The three-CPU set-up the chassis tests share: a chassis of three CPU processes running one
// program (in test pace unless told otherwise), each CPU's mailbox, and the waits over all three.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/platform/chassis.h"
#include "tests/platform/own_addresses.h"

class ThreeCpus {
public:
    // What a test may set besides the program; the rest as the chassis has it.
    struct Options {
        std::string run_dir = {};        // empty: a temporary folder
        int64_t calendar_epoch_ns = 0;   // 0: the host's time
        bool cpu_present[3] = {true, true, true};
        uint32_t poll_quantum_ns = ChassisConfig{}.poll_quantum_ns;
        int root_priority = ChassisConfig{}.root_priority;
        Pace pace = Pace::Test;
        // The CPUs on loopback addresses of this test process alone (see own_addresses.h), so
        // that the program's fixed ports meet no other chassis on the machine.
        bool own_addresses = false;
    };

    // Built, not started: a test may set the hardware up first.
    explicit ThreeCpus(CpuProgram program) : ThreeCpus(program, Options{}) {}
    ThreeCpus(CpuProgram program, const Options& opt) : ch(config(program, opt)) {}

    volatile int32_t* w(int c) { return ch.mailbox(c).word; }
    // Every CPU meets `pred(c)`.
    template <class Pred>
    bool each(Pred pred) {
        for (int c = 0; c < 3; ++c) {
            if (!pred(c)) return false;
        }
        return true;
    }
    // Mailbox word `word` holds `v` on every CPU.
    bool all(int word, int32_t v) {
        return each([&](int c) { return w(c)[word] == v; });
    }
    // The least value of mailbox word `word` over the three CPUs.
    int32_t least(int word) {
        int32_t n = w(0)[word];
        for (int c = 1; c < 3; ++c)
            if (w(c)[word] < n) n = w(c)[word];
        return n;
    }
    // Runs the chassis until every CPU meets `pred(c)`; false after `max_ns` of virtual time.
    template <class Pred>
    bool run_until_each(Pred pred, uint64_t max_ns) {
        return ch.run_until([&] { return each(pred); }, max_ns);
    }
    // Runs the chassis until mailbox word `word` is set (not 0) on every CPU.
    bool run_until_set(int word, uint64_t max_ns) {
        return run_until_each([&](int c) { return w(c)[word] != 0; }, max_ns);
    }

    Chassis ch;

private:
    static ChassisConfig config(CpuProgram program, const Options& opt) {
        ChassisConfig cfg;
        cfg.program = program;
        cfg.pace = opt.pace;
        cfg.run_dir = opt.run_dir;
        cfg.calendar_epoch_ns = opt.calendar_epoch_ns;
        for (int c = 0; c < 3; ++c) cfg.cpu_present[c] = opt.cpu_present[c];
        cfg.poll_quantum_ns = opt.poll_quantum_ns;
        cfg.root_priority = opt.root_priority;
        // Before the chassis is made: its processes are forked with the setting.
        if (opt.own_addresses) use_own_cpu_addresses();
        return cfg;
    }
};
