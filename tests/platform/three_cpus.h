// The three-CPU set-up the chassis tests share: a chassis of three CPU processes running one
// program in test pace, each CPU's mailbox, and the waits over all three.
#pragma once

#include <cstdint>

#include "runtime/platform/chassis.h"

class ThreeCpus {
public:
    // Built, not started: a test may set the hardware up first.
    explicit ThreeCpus(CpuProgram program) : ch(config(program)) {}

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
    static ChassisConfig config(CpuProgram program) {
        ChassisConfig cfg;
        cfg.program = program;
        cfg.pace = Pace::Test;
        return cfg;
    }
};
