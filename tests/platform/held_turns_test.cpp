// The clock master's verdict on a CPU process that keeps its turn, given its looks one by one:
// what each look saw of the holder (its state in /proc, host work under way) and how much host
// time had passed since the last one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/platform/held_turns.h"

namespace {

using sim::HeldTurns;
using sim::Holding;

constexpr uint64_t kMs = 1'000'000;

// Looks at CPU B, every `step_ms` of host time, `looks` times; the first look of a new turn (or
// of a new process) only notes it. The turn and the process as the master reads them.
struct Looks {
    uint32_t turn;
    int32_t pid;
    int looks;
    uint64_t step_ms;
    char state;
    bool host_work;
};

struct Case {
    const char* name;
    uint64_t hold_ms;        // the bound (0: waited for however long)
    uint64_t stop_hold_ms;   // the stop's bound (0: no stop)
    std::vector<Looks> looks;
    int ended_at;            // the look (from 1) at which B is ended; 0: never
    const char* how;
    const char* what;
    uint64_t held_ms;
};

TEST(HeldTurns, EndsAHolderForWhatItsLooksSaw) {
    const Case cases[] = {
        {"stopped for good: ended at the bound in one turn", 5000, 0, {{5, 9, 51, 100, 'T', false}}, 51, "in one turn",
         "stopped from outside", 5000},
        {"a loop that never yields, in the stop: the stop's bound is for a stopped process only", 5000, 1000,
         {{5, 9, 51, 100, 'R', false}}, 51, "in one turn", "running without giving up its turn", 5000},
        {"stopped from outside in the stop: ended after a second", 5000, 1000, {{5, 9, 51, 100, 'T', false}}, 11,
         "in the stop", "stopped from outside", 1000},
        {"stopped by a debugger in the stop: ended after a second too", 5000, 1000, {{5, 9, 51, 100, 't', false}}, 11,
         "in the stop", "stopped by a debugger", 1000},
        {"stopped by a debugger in host work: charged", 5000, 0, {{5, 9, 51, 100, 't', true}}, 51, "in one turn",
         "stopped by a debugger in host work", 5000},
        {"stopped from outside in host work: charged", 5000, 0, {{5, 9, 51, 100, 'T', true}}, 51, "in one turn",
         "stopped from outside in host work", 5000},
        {"host work as long as it takes: never charged", 5000, 1000, {{5, 9, 200, 100, 'D', true}}, 0, "", "", 0},
        {"waiting in the host outside host work: charged", 5000, 0, {{5, 9, 51, 100, 'S', false}}, 51, "in one turn",
         "not running: frozen, or waiting in the host outside host work", 5000},
        {"no bound: waited for however long", 0, 0, {{5, 9, 200, 100, 'T', false}}, 0, "", "", 0},
        {"a late look (the host stood still) is not charged", 5000, 0,
         {{5, 9, 41, 100, 'R', false}, {5, 9, 1, 1500, 'R', false}, {5, 9, 10, 100, 'R', false}}, 52, "in one turn",
         "running without giving up its turn", 5000},
        // (20 s into the run: the window's slices are its own by then, none of them new)
        {"stopped 4.6 s, let run, stopped again: ended at 5 s within 10 s", 5000, 0,
         {{4, 9, 1, 20000, 'S', false}, {5, 9, 47, 100, 'T', false}, {6, 9, 4, 100, 'R', false},
          {7, 9, 10, 100, 'T', false}}, 57, "in the last 10 s", "stopped from outside", 5000},
        // The second turn's stopped time falls in the window's slices of 10 s before: they keep
        // none of their old time (4.5 s within the last 10 s, not 5.5 s).
        {"a slice of the window used again holds only its new time", 5000, 0,
         {{5, 9, 46, 100, 'T', false}, {6, 9, 1, 5500, 'S', false}, {6, 9, 10, 100, 'T', false}}, 0, "", "", 0},
        // The second turn's slices are not the first's: the first's time is over 10 s old.
        {"stopped time older than 10 s falls out of the window", 5000, 0,
         {{5, 9, 47, 100, 'T', false}, {6, 9, 1, 10100, 'S', false}, {6, 9, 7, 100, 'T', false}}, 0, "", "", 0},
        {"a restarted CPU's window starts afresh", 5000, 0,
         {{5, 9, 47, 100, 'T', false}, {6, 10, 6, 100, 'T', false}}, 0, "", "", 0},
    };
    for (const Case& k : cases) {
        HeldTurns h;
        uint64_t w = 1'000 * kMs;
        int n = 0, ended_at = 0;
        uint64_t held = 0;
        const char* how = "";
        Holding what;
        for (const Looks& l : k.looks) {
            for (int i = 0; i < l.looks && ended_at == 0; ++i) {
                w += l.step_ms * kMs;
                ++n;
                const Holding now = sim::holding_from(l.state, l.host_work);
                // B (holder 1) holds turn sequence `turn`.
                if (h.look_at(l.turn << 2 | 2u, 1, l.pid, w, k.hold_ms * kMs, k.stop_hold_ms * kMs,
                              [&now] { return now; }, held, how, what))
                    ended_at = n;
            }
        }
        EXPECT_EQ(ended_at, k.ended_at) << k.name;
        if (k.ended_at == 0 || ended_at == 0) continue;
        EXPECT_EQ(std::string(how), k.how) << k.name;
        EXPECT_EQ(std::string(what.text()), k.what) << k.name;
        EXPECT_EQ(held, k.held_ms * kMs) << k.name;
    }
}

}  // namespace
