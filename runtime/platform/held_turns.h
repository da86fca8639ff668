// How the clock master judges a CPU process that keeps its turn (host time throughout). It looks
// every kLookNs while a CPU holds the same turn, and charges the time since its last look to that
// CPU, except where the time was not the CPU's doing:
// - the CPU is in host work (a file write, an fsync a busy disk holds): it does what it must,
//   however long; only a process stopped from outside in its host work is charged;
// - the look itself came far late (kLateLookNs): the whole host, the master with it, stood still.
// A CPU is ended once it has held one turn for the bound so (a process stopped for good, a loop
// that never yields), or has been stopped from outside in its turns for the bound within the last
// 10 s (a process stopped again and again), or, during a stop, has been stopped from outside in
// one turn for the stop's bound.
//
// The master (chassis.cpp) reads the segment and /proc; what it makes of them is here, apart, so
// that a test can give it the looks.
#pragma once

#include <cstdint>

#include "runtime/platform/sim_segment.h"

namespace sim {

constexpr uint64_t kLookNs = 100'000'000;
constexpr uint64_t kLateLookNs = 1'000'000'000;
constexpr int kSlices = 100;   // the window of the stopped time: 100 slices of kLookNs, 10 s
constexpr uint64_t kStopHoldNs = 1'000'000'000;

// The time one CPU was stopped from outside while it held the turn, per slice of the window.
struct StoppedWindow {
    uint64_t held[kSlices] = {};
    uint64_t slice[kSlices] = {};   // which slice (host time / kLookNs) each entry holds
    void add(uint64_t w, uint64_t ns) {
        const uint64_t s = w / kLookNs;
        const int i = static_cast<int>(s % kSlices);
        if (slice[i] != s) {
            slice[i] = s;
            held[i] = 0;
        }
        held[i] += ns;
    }
    uint64_t sum(uint64_t w) const {
        const uint64_t s = w / kLookNs;
        uint64_t total = 0;
        for (int i = 0; i < kSlices; ++i) {
            if (slice[i] <= s && slice[i] + kSlices > s) total += held[i];
        }
        return total;
    }
};

// What a CPU that keeps its turn is doing, as its line says it.
struct Holding {
    bool stopped = false;     // stopped from outside (a stop signal, a debugger)
    bool host_work = false;   // in host work (file I/O)
    char state = '?';
    const char* text() const {
        if (stopped && state == 't') return host_work ? "stopped by a debugger in host work" : "stopped by a debugger";
        if (stopped) return host_work ? "stopped from outside in host work" : "stopped from outside";
        if (host_work) return "in host work";
        if (state == 'R') return "running without giving up its turn";
        return "not running: frozen, or waiting in the host outside host work";
    }
};

// A process's state letter in /proc (R running, S sleeping, D disk wait, T stopped, t stopped by
// a debugger; '?' unknown) and whether it is in host work: what it is doing.
inline Holding holding_from(char state, bool host_work) {
    Holding h;
    h.state = state;
    h.stopped = state == 'T' || state == 't';
    h.host_work = host_work;
    return h;
}

// The master's record of the turn it sees held, and of each CPU's stopped time.
struct HeldTurns {
    uint32_t turn = 0;        // the turn last seen held
    uint64_t since = 0;       // host time it was first seen held
    uint64_t look = 0;        // host time of the last look at it
    uint64_t charged = 0;     // held in it outside host work, the late looks left out
    uint64_t stopped = 0;     // held in it stopped from outside
    StoppedWindow window[kCpus];
    int32_t pid[kCpus] = {};  // the process each window belongs to (a restarted CPU starts afresh)

    // Looks at `holder` (process `pid`) holding turn `t` at host time `w`, under the bound `hold`
    // (0: none) and the stop's bound `stop_hold` (0: no stop); `what_now()` says what the holder
    // is doing, asked only when the time is to be charged. True when it is to be ended (then
    // `held`, `how` and `what` say why).
    template <class WhatNow>
    bool look_at(uint32_t t, int holder, int32_t process, uint64_t w, uint64_t hold, uint64_t stop_hold,
                 WhatNow what_now, uint64_t& held, const char*& how, Holding& what) {
        if (pid[holder] != process) {
            pid[holder] = process;
            window[holder] = StoppedWindow{};
        }
        if (t != turn) {
            turn = t;
            since = look = w;
            charged = stopped = 0;
            return false;
        }
        const uint64_t dt = w - look;
        look = w;
        if (hold == 0 || dt >= kLateLookNs) return false;
        what = what_now();
        if (what.host_work && !what.stopped) return false;
        charged += dt;
        if (what.stopped) {
            stopped += dt;
            window[holder].add(w, dt);
        }
        if (stop_hold != 0 && stopped >= stop_hold) {
            held = stopped;
            how = "in the stop";
        } else if (charged >= hold) {
            held = charged;
            how = "in one turn";
        } else if (window[holder].sum(w) >= hold) {
            held = window[holder].sum(w);
            how = "in the last 10 s";
        } else {
            return false;
        }
        return true;
    }
};

}  // namespace sim
