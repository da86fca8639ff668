/*
 * Runs the generated application's rate groups on the calling thread and gives tests access to its
 * variables by name. Each tick first decides which groups are released and raises their move
 * flags, then runs the released passes from the fastest group to the slowest; a pass does its
 * pending transfers, then its chunks, then counts itself. Held values are written again around and
 * inside these steps, so they win over the code that computes them. Counters, flags and
 * application data are process globals, so constructing another harness resets them under an
 * earlier one.
 */
#include "tests/framework/harness/logic_harness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "appgen/tmr_section.h"

// The frame's step-flag phase of the sequence charts (R80, R160), where the library under test
// has the frame (the real program's application library); fixture libraries have none.
void frame_step_flags(int g) __attribute__((weak));

namespace {

int g_rdv_calls = 0;

// Ticks between releases, indexed by group (0 = R5 .. 5 = R160), as are all the six-entry tables
// here.
const int kPeriod[6] = {1, 2, 4, 8, 16, 32};
int32_t* const kCounter[6] = {&TaskCounter_R5, &TaskCounter_R10, &TaskCounter_R20,
                              &TaskCounter_R40, &TaskCounter_R80, &TaskCounter_R160};
int32_t* const kCounterZ[6] = {&TaskCounter_R5Z, &TaskCounter_R10Z, &TaskCounter_R20Z,
                               &TaskCounter_R40Z, &TaskCounter_R80Z, &TaskCounter_R160Z};

int32_t& frame_count(int g) {
    int32_t* f[6] = {&tmrSection._R5_frame_count, &tmrSection._R10_frame_count, &tmrSection._R20_frame_count,
                     &tmrSection._R40_frame_count, &tmrSection._R80_frame_count, &tmrSection._R160_frame_count};
    return *f[g];
}
uint8_t& watchdog(int g) {
    uint8_t* w[6] = {&tmrSection.jv_R5_watchdog, &tmrSection.jv_R10_watchdog, &tmrSection.jv_R20_watchdog,
                     &tmrSection.jv_R40_watchdog, &tmrSection.jv_R80_watchdog, &tmrSection.jv_R160_watchdog};
    return *w[g];
}

// Transfers run by each group at the start of its pass, in order.
struct Move {
    // Raised by sched_tick() when the receiving group is released, cleared by the sending group's
    // pass once fn has run.
    int32_t* flag;
    void (*fn)();
};
const Move kR5[] = {{&sched_move_R5_R10, _R5_R10_move_vals}, {&sched_move_R5_R40, _R5_R40_move_vals}};
const Move kR10[] = {{&sched_move_R10_R20, _R10_R20_move_vals},
                     {&sched_move_R10_R40, _R10_R40_move_vals},
                     {&sched_move_R10_R80, _R10_R80_move_vals},
                     {&sched_move_R10_R160, _R10_R160_move_vals}};
const Move kR20[] = {{&sched_move_R20_R40, _R20_R40_move_vals},
                     {&sched_move_R20_R80, _R20_R80_move_vals},
                     {&sched_move_R20_R160, _R20_R160_move_vals},
                     {&sched_move_R20_RKZSPL, _R20_RKZSPL_move_vals}};
const Move kR40[] = {{&sched_move_R40_R80, _R40_R80_move_vals}, {&sched_move_R40_R160, _R40_R160_move_vals}};
const Move kR80[] = {{&sched_move_R80_R160, _R80_R160_move_vals}, {&sched_move_R80_RKZSPL, _R80_RKZSPL_move_vals}};

// Binary search, so appgen_names must be in ascending strcmp order. An empty table gives hi = -1
// and returns null at once.
const appgen_name_entry* find(const std::string& name) {
    int lo = 0, hi = appgen_names_count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = std::strcmp(appgen_names[mid].name, name.c_str());
        if (c == 0) return &appgen_names[mid];
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return nullptr;
}

}  // namespace

// Stand-in for the chunk rendezvous of runtime/tmr (one CPU has nobody to meet); weak, so that
// a test linking the real one gets the real one.
__attribute__((weak)) void x_rdzvou() { ++g_rdv_calls; }

LogicHarness::LogicHarness() {
    init_blk_ram();
    appdata_load_defaults();
    for (int g = 0; g < 6; ++g) {
        *kCounter[g] = 0;
        *kCounterZ[g] = 0;
    }
    init_blks();
    AllRgExecuted = 0;
    AllRgExecutedwMMM = 0;
    sched_move_R20_RKZSPL = 0;
    sched_move_R80_RKZSPL = 0;
    // The creation pass takes one off each count and releases nothing, as the smallest is 3. R5 is
    // then first released on tick 2, R10 on tick 3 and R160 on tick 33: in general on tick period
    // + 1, so whenever a group is released all faster ones are too.
    for (int g = 0; g < 6; ++g) frame_count(g) = kPeriod[g] + 2;   // as the task creation sets them
    g_rdv_calls = 0;
    sched_tick();                                                    // the scheduler's creation pass
    for (int g = 0; g < 6; ++g) pass(g);                             // the start-up release, R5 first
}

// The scheduler's counting and release rules for one tick (the real MasterClockSched replaces
// this function).
void LogicHarness::sched_tick() {
    for (int g = 0; g < 6; ++g) {
        released_[g] = 0;
        if (--frame_count(g) > 0) continue;
        // The index runs backwards: R5 writes entry 8, R160 entry 3.
        tmrSection.RGcpusgood[8 - g] = static_cast<int16_t>(cpusgood);
        // The flags are named sender first but are raised by the receiver's release. The faster
        // senders run earlier in the same tick, so a released R40 finds the values that R5, R10
        // and R20 have just moved.
        switch (g) {
        case 1: sched_move_R5_R10 = 1; break;
        case 2: sched_move_R10_R20 = 1; break;
        case 3: sched_move_R5_R40 = sched_move_R10_R40 = sched_move_R20_R40 = 1; break;
        case 4:
            sched_move_R20_RKZSPL = sched_move_R80_RKZSPL = 1;
            sched_move_R10_R80 = sched_move_R20_R80 = sched_move_R40_R80 = 1;
            break;
        case 5: sched_move_R10_R160 = sched_move_R20_R160 = sched_move_R40_R160 = sched_move_R80_R160 = 1; break;
        default: break;
        }
        frame_count(g) = kPeriod[g];
        ++watchdog(g);
        // Every pass here ends before the next release: the resume always finds the task suspended.
        ++*kCounterZ[g];
        // The Z counter advances at release and the pass counter at the end of a pass, so they
        // match here if exactly one pass ran since the last release. After start-up they are 0 and
        // 1, and the first release makes both 1. An additional direct pass() makes it 1 against 2:
        // the slip grows by 64, the counters are realigned, and each matching release takes one
        // off again.
        if (*kCounterZ[g] == *kCounter[g]) {
            if (slip_[g] > 0) --slip_[g];
        } else {
            slip_[g] += 64;
            *kCounterZ[g] = *kCounter[g];
        }
        released_[g] = 1;
    }
}

// Dropping an earlier hold first keeps one entry per name, which unhold() relies on when it stops
// at the first match.
void LogicHarness::hold(const std::string& name, double value) {
    unhold(name);
    holds_.push_back({address(name), type(name), value, name});
    rebuild_held_words();
    apply_holds();
}

void LogicHarness::hold_word(const std::string& name, int32_t word) {
    unhold(name);
    // Type 'I' is recorded whatever the variable's own type, which bypasses the 0/1 conversion of
    // booleans. A double represents every int32_t exactly, so the word survives the round trip.
    holds_.push_back({address(name), 'I', static_cast<double>(word), name});
    rebuild_held_words();
    apply_holds();
}

// The variable keeps the held value until something else writes it. A name that is not held is
// ignored.
void LogicHarness::unhold(const std::string& name) {
    for (size_t i = 0; i < holds_.size(); ++i)
        if (holds_[i].name == name) {
            holds_.erase(holds_.begin() + static_cast<long>(i));
            break;
        }
    rebuild_held_words();
}

// Must follow every change to holds_, since apply_holds() reads only this list. A type without a
// case, such as text, yields no word, so holding it has no effect.
void LogicHarness::rebuild_held_words() {
    held_words_.clear();
    for (const Hold& h : holds_) {
        int32_t* w = static_cast<int32_t*>(h.address);
        switch (h.type) {
        case 'A': {
            const float f = static_cast<float>(h.value);
            int32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            held_words_.push_back({w, bits});
            break;
        }
        case 'B': held_words_.push_back({w, h.value != 0.0 ? 1 : 0}); break;
        case 'I':
        case 'U': held_words_.push_back({w, static_cast<int32_t>(h.value)}); break;
        case 'T': {
            // Whole seconds, and the fraction as microseconds (12.999999 holds 12 s 999999 us).
            const double whole = std::floor(h.value);
            // Because of floor, the microseconds are not negative even for a negative value: -0.25
            // becomes -1 s and 750000 us. Rounding recovers a fraction that floating point leaves
            // just below a whole microsecond.
            const TimerValue t{static_cast<int32_t>(whole),
                               static_cast<int32_t>(std::llround((h.value - whole) * 1.0e6))};
            int32_t words[2];
            static_assert(sizeof t == sizeof words);
            std::memcpy(words, &t, sizeof words);
            held_words_.push_back({w, words[0]});
            held_words_.push_back({w + 1, words[1]});
            break;
        }
        default: break;
        }
    }
}

void LogicHarness::apply_holds() {
    // Plain pointers: the iterator calls are not inlined in the sanitizer build.
    const HeldWord* h = held_words_.data();
    for (const HeldWord* const end = h + held_words_.size(); h != end; ++h) *h->address = h->value;
}

namespace {
// The step hook is a static function without an instance, so pass() leaves its harness here.
LogicHarness* g_holding = nullptr;   // the harness whose pass is running
}  // namespace

void LogicHarness::after_step() {
    if (g_holding != nullptr) g_holding->apply_holds();
}

void LogicHarness::pass(int g) {
    // Before the transfers, so that they carry the held values to the slower groups.
    apply_holds();
    g_holding = this;
    app_step_hook = holds_.empty() ? nullptr : &LogicHarness::after_step;
    // Each count in nmoves must match the length of its table; R160 has no slower group to send
    // to.
    const Move* moves[6] = {kR5, kR10, kR20, kR40, kR80, nullptr};
    const int nmoves[6] = {2, 4, 4, 2, 2, 0};
    for (int i = 0; i < nmoves[g]; ++i)
        if (*moves[g][i].flag != 0) {
            moves[g][i].fn();
            *moves[g][i].flag = 0;
        }
    for (int k = 0; k < app_chunk_count[g]; ++k) {
        app_chunk_table[g][k]();
        apply_holds();
    }
    app_step_hook = nullptr;
    g_holding = nullptr;
    // The function is a weak symbol, so its address is null when the library does not define it.
    if ((g == 4 || g == 5) && frame_step_flags != nullptr) frame_step_flags(g);
    // The first completed R160 pass sets AllRgExecuted, the second AllRgExecutedwMMM. The start-up
    // release includes one R160 pass, so the first flag is already 1 when the constructor returns.
    if (g == 5) {
        if (AllRgExecuted == 0) AllRgExecuted = 1;
        else AllRgExecutedwMMM = 1;
    }
    ++*kCounter[g];
}

// All releases are settled before the first pass runs, so every move flag is up before its sender
// starts.
void LogicHarness::tick() {
    ++ticks_;
    sched_tick();
    for (int g = 0; g < 6; ++g)
        if (released_[g]) pass(g);
}

void LogicHarness::run_ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
}

// The other groups run as they fall due. Right after construction, one more R160 pass takes 33
// ticks, and each later one 32. With n of 0 or less, nothing runs.
void LogicHarness::run_passes(int g, int n) {
    int target = *kCounter[g] + n;
    while (*kCounter[g] < target) tick();
}

int LogicHarness::passes(int g) const { return *kCounter[g]; }
int LogicHarness::rendezvous_calls() const { return g_rdv_calls; }

void* LogicHarness::address(const std::string& name) const {
    const appgen_name_entry* e = find(name);
    if (e == nullptr) {
        std::fprintf(stderr, "LogicHarness: no variable named %s\n", name.c_str());
        std::abort();
    }
    return e->address;
}
char LogicHarness::type(const std::string& name) const {
    // Called for its abort on an unknown name, so the lookup below cannot return null.
    address(name);
    return find(name)->type;
}
// These accessors cast without checking the type letter, so the caller must pick the one that fits
// the variable. A value set on a held variable lasts only until the holds are next applied.
void LogicHarness::set_real(const std::string& n, float v) { *static_cast<float*>(address(n)) = v; }
void LogicHarness::set_int(const std::string& n, int32_t v) { *static_cast<int32_t*>(address(n)) = v; }
void LogicHarness::set_bool(const std::string& n, bool v) { *static_cast<int32_t*>(address(n)) = v ? 1 : 0; }
void LogicHarness::set_text(const std::string& n, const char* s) { kz_text_store(*static_cast<KzText*>(address(n)), s); }
float LogicHarness::real(const std::string& n) const { return *static_cast<const float*>(address(n)); }
int32_t LogicHarness::integer(const std::string& n) const { return *static_cast<const int32_t*>(address(n)); }
int32_t LogicHarness::boolean(const std::string& n) const { return *static_cast<const int32_t*>(address(n)); }
std::string LogicHarness::text(const std::string& n) const {
    const KzText* t = static_cast<const KzText*>(address(n));
    // The length is bounded because a text that fills the whole field may have no terminator.
    return std::string(t->c, strnlen(t->c, KZ_TEXT_BYTES));
}

int run_on_local_cpu(CpuProgram program) {
    SimLocalCpu cpu(0);
    return cpu.run(program, 50);
}

// Entries without a name are skipped, and the first match wins.
int served_entry(const std::string& name) {
    for (int i = 0; i < sizeofHMIValueArray; ++i)
        if (HmiDataName[i] != nullptr && name == HmiDataName[i]) return i;
    return -1;
}

std::string user_block_prefix(const std::string& parent) {
    // Instance numbers start at 1, so the entry at index 0 gives "_ub1.". An empty parent skips
    // the search and gives "".
    for (int i = 0; i < numUserBlockNames && !parent.empty(); ++i)
        if (parent == UserBlockNames[i]) return "_ub" + std::to_string(i + 1) + ".";
    return "";
}
