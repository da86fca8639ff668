// In-process logic harness: runs one CPU's rate groups over a generated application library
// (the transfers, the chunk functions and the start-up), pass by pass, with inputs set and
// outputs read by name.
//
// Until the real scheduler and task bodies exist, the harness releases the groups itself with
// the frame counters and move-flag rules of the scheduler, all in LogicHarness::sched_tick();
// that one function is what the real scheduler replaces. Passes run on the calling thread (the
// test thread, or the root task of a local simulated CPU through run_on_local_cpu): a released
// group runs its whole pass before a slower one starts, as the priorities give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/framework/appdata.h"
#include "runtime/platform/chassis.h"

// "_ubN." of the user-block instance whose parent is PARENT ("CNFG_AO.AO_01"), "" when there is
// none (each instance line of the sheets states its number).
std::string user_block_prefix(const std::string& parent);

// The entry of a served item in HmiDataName / HmiDataVals; -1 when it is not served.
int served_entry(const std::string& name);

class LogicHarness {
public:
    // Clears the pools, loads the compiled defaults, runs init_blks, makes the scheduler's
    // creation pass and the first pass of every group (the start-up release).
    LogicHarness();

    void tick();                     // one 5 ms tick: scheduler, then the released passes
    void run_ticks(int n);
    // Ticks until group g (0 = R5 .. 5 = R160) has completed n more passes.
    void run_passes(int g, int n);
    int ticks() const { return ticks_; }
    int passes(int g) const;         // the group's pass counter
    int released(int g) const { return released_[g]; }   // releases this tick (0 or 1)

    // Names: SHEET.BLOCK.FIELD of any variable or placeholder (home slot).
    void* address(const std::string& name) const;   // aborts the test when unknown
    char type(const std::string& name) const;
    void set_real(const std::string& name, float v);
    void set_int(const std::string& name, int32_t v);
    void set_bool(const std::string& name, bool v);
    void set_text(const std::string& name, const char* s);
    float real(const std::string& name) const;
    int32_t integer(const std::string& name) const;
    int32_t boolean(const std::string& name) const;   // the raw word
    std::string text(const std::string& name) const;

    // Keeps a variable at `value` against its producer: written now, at the start of every pass
    // and again after every step, so each reader sees it, also one that follows its producer in
    // the same chunk. Booleans take 0 or 1, timers the seconds (a fraction gives the microseconds).
    void hold(const std::string& name, double value);
    // The same with the raw 32-bit word, not normalised: a boolean word of 2, for logic that
    // must act on exactly 1.
    void hold_word(const std::string& name, int32_t word);
    void unhold(const std::string& name);

    uint16_t cpusgood = 7;           // recorded in RGcpusgood at each release
    int rendezvous_calls() const;    // x_rdzvou calls so far (stand-in)

    void pass(int g);                // one pass of group g: transfers, chunks, pass counter

private:
    void sched_tick();
    void apply_holds();
    static void after_step();        // the step hook of the generated chunks during a pass
    struct Hold {
        void* address;
        char type;
        double value;
        std::string name;
    };
    // The held words as they are stored, in one compact list: applying the holds after every
    // step is the harness's own hottest loop.
    struct HeldWord {
        int32_t* address;
        int32_t value;
    };
    void rebuild_held_words();
    std::vector<Hold> holds_;
    std::vector<HeldWord> held_words_;
    int ticks_ = 0;
    int released_[6] = {};
    int slip_[6] = {};
};

// Runs `program` as the root task of a simulated CPU in this process (kernel and virtual clock
// running, test pace) and returns its result; the program builds its LogicHarness there and may
// pace the ticks on the OS clock with taskDelay(1).
int run_on_local_cpu(CpuProgram program);
