// Step-flag phase of the sequence charts, at the end of the R80 and R160 passes: every step's
// SFC_STEP becomes its stay flag OR any transition flag, of any step of the same chart, that
// leads to it. The operands are only stay and transition flags, which this phase leaves alone,
// so the order of the steps does not matter.
//
// The wiring of the ten charts is fixed here; each chart is bound by name to its steps' pool
// words the first time the phase runs, and skipped while its sheet is not in the application.
// A step's words lie in the boolean pool as SFC_STEP, TRAN_1 .. TRAN_n, then its stay flag.
#include <cstdio>
#include <cstring>

#include "app/frame/frame.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/sfc.h"

namespace {

// One step: its name and the targets of TRAN_1, TRAN_2, ... separated by blanks.
struct StepWiring {
    const char* step;
    // Position gives the transition number: in "Z00_STEP A01_STEP" the second word is the target
    // of TRAN_2. A target may repeat, since several transitions can lead to the same step, and the
    // repeats must stay because they hold the numbering.
    const char* targets;
};
struct ChartWiring {
    int group;   // 4 = R80, 5 = R160
    // First part of the pool names; SPDC appears under both groups, with A and Z steps in R80 and
    // B steps in R160.
    const char* chart;
    const StepWiring* steps;
    int nsteps;
};

// A02ASTEP has the longest row: ten targets for TRAN_1 .. TRAN_10, of which A12_STEP is named
// three times, by TRAN_5, TRAN_6 and TRAN_7.
constexpr StepWiring kSpdcA[] = {
    {"A00ASTEP", "Z00_STEP Z01_STEP A02ASTEP"},
    {"A00_STEP", "Z00_STEP A01_STEP A00ASTEP"},
    {"A01_STEP", "Z00_STEP A02_STEP A02ASTEP Z01_STEP A07_STEP"},
    {"A02ASTEP",
     "Z00_STEP A08_STEP A01_STEP A01_STEP A12_STEP A12_STEP A12_STEP Z01_STEP A11_STEP A11_STEP"},
    {"A02_STEP",
     "Z00_STEP A03_STEP A05_STEP A07_STEP A02ASTEP Z01_STEP A07_STEP A02ASTEP A07_STEP"},
    {"A03_STEP", "Z00_STEP A04_STEP A02ASTEP Z01_STEP A11_STEP"},
    {"A04_STEP", "Z00_STEP A05_STEP A07_STEP A02ASTEP Z01_STEP A11_STEP"},
    {"A05_STEP", "Z00_STEP A06_STEP A02ASTEP Z01_STEP A11_STEP"},
    {"A06_STEP", "Z00_STEP A07_STEP A02ASTEP Z01_STEP A11_STEP"},
    {"A07_STEP", "Z00_STEP Z01_STEP A08_STEP A08_STEP A11_STEP A02ASTEP A02ASTEP A11_STEP"},
    {"A08_STEP", "Z00_STEP A09_STEP Z01_STEP A11_STEP A11_STEP A07_STEP A11_STEP"},
    {"A09_STEP", "Z00_STEP Z00_STEP A10_STEP Z01_STEP"},
    {"A10_STEP", "Z00_STEP A08_STEP Z01_STEP A09_STEP"},
    {"A11_STEP", "Z00_STEP Z01_STEP A02ASTEP A07_STEP A02_STEP A02ASTEP"},
    {"A12_STEP", "Z00_STEP Z01_STEP A02ASTEP A11_STEP A03_STEP A05_STEP A07_STEP"},
    {"Z00_STEP", "A00_STEP"},
    {"Z01_STEP", "Z00_STEP A00_STEP A02ASTEP"},
};
constexpr StepWiring kIsolExtSeq[] = {
    {"AUTO_DISABLE", "OFF AUTO_ENABLE MANUAL MANUAL"},
    {"AUTO_ENABLE", "OFF MANUAL AUTO_DISABLE MANUAL"},
    {"MANUAL", "OFF AUTO_ENABLE AUTO_DISABLE"},
    {"OFF", "AUTO_ENABLE MANUAL RESET"},
    {"RESET", "OFF MANUAL"},
};
// Two independent halves in one chart: no KA_ step leads to a KB_ step or back. KA_OFF and KB_OFF
// list themselves first, so TRAN_1 of each sets its own step flag again.
constexpr StepWiring kJvCanBu[] = {
    {"KA_CHECK", "KA_OFF KA_INIT"},
    {"KA_GOTO_OP", "KA_OFF KA_IN_CNTRL"},
    {"KA_INIT", "KA_OFF KA_OFF KA_GOTO_OP"},
    {"KA_IN_CNTRL", "KA_OFF KA_IN_STANDBY"},
    {"KA_IN_STANDBY", "KA_OFF KA_IN_CNTRL"},
    {"KA_OFF", "KA_OFF KA_CHECK"},
    {"KB_CHECK", "KB_OFF KB_INIT"},
    {"KB_GOTO_OP", "KB_OFF KB_IN_CNTRL"},
    {"KB_INIT", "KB_OFF KB_OFF KB_GOTO_OP"},
    {"KB_IN_CNTRL", "KB_OFF KB_IN_STANDBY"},
    {"KB_IN_STANDBY", "KB_OFF KB_IN_CNTRL"},
    {"KB_OFF", "KB_OFF KB_CHECK"},
};
constexpr StepWiring kUnitDemo1[] = {
    {"DEMO_STEP1", "DEMO_STEP2"},
    {"DEMO_STEP2", "DEMO_STEP3 DEMO_STEP1"},
    {"DEMO_STEP3", "DEMO_STEP4 DEMO_STEP1"},
    {"DEMO_STEP4", "DEMO_STEP5 DEMO_STEP1"},
    {"DEMO_STEP5", "DEMO_STEP1 DEMO_STEP1"},
};
constexpr StepWiring kHplm[] = {
    {"A00_STEP", "A02_STEP A01_STEP"},
    {"A01_STEP", "A00_STEP A03_STEP A00_STEP A02_STEP"},
    {"A02_STEP", "A00_STEP A03_STEP A01_STEP A01_STEP"},
    {"A03_STEP", "A00_STEP A00_STEP A01_STEP"},
};
// Serves both IACT1_CAL and IACT2_CAL, so a change here alters both charts.
constexpr StepWiring kIactCal[] = {
    {"A_GOTO_MAX", "NOT_IN_CAL STROKE_A"},
    {"A_GOTO_MIN", "NOT_IN_CAL A_GOTO_MAX"},
    {"B_GOTO_MAX", "NOT_IN_CAL STROKE_B"},
    {"B_GOTO_MIN", "NOT_IN_CAL B_GOTO_MAX"},
    {"NOT_IN_CAL", "A_GOTO_MIN"},
    {"STROKE_A", "NOT_IN_CAL B_GOTO_MIN"},
    {"STROKE_B", "NOT_IN_CAL NOT_IN_CAL"},
};
constexpr StepWiring kLoad[] = {
    {"A00ASTEP", "A00_STEP A00_STEP A01_STEP A02_STEP A03_STEP A02_STEP"},
    {"A00_STEP", "A00ASTEP A03_STEP A01_STEP A03_STEP A02_STEP"},
    {"A01_STEP", "A00_STEP A00_STEP A03_STEP A02_STEP A02_STEP"},
    {"A02_STEP", "A00_STEP A00_STEP A03_STEP"},
    {"A03_STEP", "A00_STEP A00_STEP A02_STEP A02_STEP A00_STEP"},
};
constexpr StepWiring kLplm[] = {
    {"A00_STEP", "A02_STEP A01_STEP A02B_STEP"},
    {"A01_STEP", "A00_STEP A03_STEP A02_STEP A02_STEP A02B_STEP A02_STEP A04_STEP"},
    {"A02B_STEP", "A00_STEP A03_STEP A01_STEP A01_STEP A01_STEP A04_STEP"},
    {"A02_STEP", "A00_STEP A03_STEP A01_STEP A01_STEP A01_STEP A04_STEP"},
    {"A03_STEP", "A00_STEP A01_STEP A01_STEP"},
    {"A04_STEP", "A00_STEP A03_STEP A01_STEP A01_STEP"},
};
constexpr StepWiring kSpdcB[] = {
    {"B00_STEP", "B01_STEP B02_STEP B04_STEP B06_STEP B08_STEP"},
    {"B01_STEP", "B00_STEP B04_STEP B02_STEP B00_STEP B06_STEP B08_STEP"},
    {"B02_STEP", "B00_STEP B01_STEP B04_STEP B03_STEP B00_STEP B06_STEP B08_STEP"},
    {"B03_STEP", "B00_STEP B01_STEP B04_STEP B00_STEP B02_STEP B06_STEP B08_STEP"},
    {"B04_STEP", "B00_STEP B01_STEP B02_STEP B05_STEP B00_STEP B06_STEP B08_STEP"},
    {"B05_STEP", "B00_STEP B01_STEP B02_STEP B00_STEP B04_STEP B06_STEP B08_STEP"},
    {"B06_STEP", "B00_STEP B01_STEP B02_STEP B07_STEP B00_STEP B04_STEP B08_STEP"},
    {"B07_STEP", "B00_STEP B01_STEP B02_STEP B00_STEP B06_STEP B04_STEP B08_STEP"},
    {"B08_STEP", "B00_STEP B01_STEP B02_STEP B09_STEP B00_STEP B04_STEP B06_STEP"},
    {"B09_STEP", "B00_STEP B01_STEP B02_STEP B00_STEP B00_STEP B04_STEP B06_STEP"},
};

// The step count comes from the array size, so tab must be the array itself and not a pointer to
// it.
#define KZ_CHART(g, name, tab) {g, name, tab, static_cast<int>(sizeof(tab) / sizeof(tab[0]))}
constexpr ChartWiring kCharts[] = {
    KZ_CHART(4, "SPDC", kSpdcA),      KZ_CHART(4, "ISOL_EXT_SEQ", kIsolExtSeq),
    KZ_CHART(4, "JV_CAN_BU", kJvCanBu), KZ_CHART(4, "UNIT_DEMO1", kUnitDemo1),
    KZ_CHART(5, "HPLM", kHplm),       KZ_CHART(5, "IACT1_CAL", kIactCal),
    KZ_CHART(5, "IACT2_CAL", kIactCal), KZ_CHART(5, "LOAD", kLoad),
    KZ_CHART(5, "LPLM", kLplm),       KZ_CHART(5, "SPDC", kSpdcB),
};
#undef KZ_CHART

// Limits for one group. With each chart bound, both groups have 39 steps; R80 has 142 arcs and
// R160 has 159.
constexpr int kMaxSteps = 48;
constexpr int kMaxArcs = 320;
struct GroupFlags {
    blk::SfcFlag steps[kMaxSteps];
    blk::SfcLink arcs[kMaxArcs];
    int nsteps = 0;
    int narcs = 0;
};
GroupFlags g_flags[2];   // R80, R160
bool g_bound = false;

// Looks up chart.step.field, for example HPLM.A00_STEP.TRAN_1, by binary search, which needs
// appgen_names in strcmp order. Null means no such name, a name too long for the buffer, a type
// other than B, or a placeholder entry.
int32_t* pool_bool(const char* chart, const char* step, const char* field) {
    char name[96];
    const int n = std::snprintf(name, sizeof name, "%s.%s.%s", chart, step, field);
    if (n < 0 || n >= static_cast<int>(sizeof name)) return nullptr;
    int lo = 0, hi = appgen_names_count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = std::strcmp(appgen_names[mid].name, name);
        if (c == 0) {
            const appgen_name_entry& e = appgen_names[mid];
            return e.type == 'B' && !e.placeholder ? static_cast<int32_t*>(e.address) : nullptr;
        }
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return nullptr;
}

// Next blank-separated word of `s` into `out`; false at the end.
bool next_word(const char*& s, char (&out)[24]) {
    while (*s == ' ') ++s;
    if (*s == '\0') return false;
    size_t n = 0;
    while (*s != '\0' && *s != ' ') {
        // Keeps at most 23 characters but still consumes the rest, so the next call starts at the
        // following word and the transition count stays right.
        if (n + 1 < sizeof out) out[n++] = *s;
        ++s;
    }
    out[n] = '\0';
    return true;
}

// Binds one chart into the group's lists; false (and nothing added) when its sheet is absent
// or its steps do not lie as the phase expects.
bool bind_chart(const ChartWiring& c) {
    GroupFlags& gf = g_flags[c.group - 4];
    int32_t* flag[kMaxSteps];
    const int32_t* stay[kMaxSteps];
    // Steps of the charts bound earlier count too, since the group shares one list.
    if (c.nsteps > kMaxSteps || gf.nsteps + c.nsteps > kMaxSteps) return false;
    // The first pass only checks and collects pointers; the lists change after the whole chart has
    // passed.
    for (int s = 0; s < c.nsteps; ++s) {
        flag[s] = pool_bool(c.chart, c.steps[s].step, "SFC_STEP");
        if (flag[s] == nullptr) {
            // A missing first step is taken as an absent sheet and stays silent; a later one means
            // the chart is there only in part and is reported.
            if (s > 0) std::printf("step flags: chart %s lacks step %s\n", c.chart, c.steps[s].step);
            return false;
        }
        // TRAN_1 .. TRAN_n follow SFC_STEP; the stay flag follows the last of them.
        const char* t = c.steps[s].targets;
        char word[24];
        int n = 0;
        while (next_word(t, word)) {
            ++n;
            char field[16];
            std::snprintf(field, sizeof field, "TRAN_%d", n);
            // Names are checked against the position because the arcs and the stay flag are
            // addressed by offset. A missing transition returns null and fails the same test.
            if (pool_bool(c.chart, c.steps[s].step, field) != flag[s] + n) {
                std::printf("step flags: chart %s step %s: %s is not where expected\n", c.chart,
                            c.steps[s].step, field);
                return false;
            }
        }
        // One more transition than wired would take the word where the stay flag is expected, so
        // the chart is refused.
        char extra[16];
        std::snprintf(extra, sizeof extra, "TRAN_%d", n + 1);
        if (pool_bool(c.chart, c.steps[s].step, extra) != nullptr) {
            std::printf("step flags: chart %s step %s has more transitions than its wiring\n",
                        c.chart, c.steps[s].step);
            return false;
        }
        // The stay word is taken by position alone, with no lookup by name. For HPLM A00_STEP,
        // with two targets, SFC_STEP is word 0, the transitions are words 1 and 2, and the stay
        // flag is word 3.
        stay[s] = flag[s] + n + 1;
    }
    // Mark for undoing the arcs of this chart if one of its targets cannot be resolved or the list
    // is full.
    const int arcs0 = gf.narcs;
    for (int s = 0; s < c.nsteps; ++s) {
        const char* t = c.steps[s].targets;
        char word[24];
        int k = 0;
        while (next_word(t, word)) {
            ++k;
            int to = -1;
            for (int x = 0; x < c.nsteps; ++x)
                if (std::strcmp(c.steps[x].step, word) == 0) to = x;
            if (to < 0 || gf.narcs >= kMaxArcs) {
                gf.narcs = arcs0;
                return false;
            }
            gf.arcs[gf.narcs++] = {flag[s] + k, flag[to]};
        }
    }
    // Steps go in last, once no failure is possible; room for them was checked at the top.
    for (int s = 0; s < c.nsteps; ++s) gf.steps[gf.nsteps++] = {flag[s], stay[s]};
    return true;
}

void bind() {
    for (const ChartWiring& c : kCharts) bind_chart(c);
    // Set whatever the outcome of each chart, so a skipped chart is not tried again on later
    // passes.
    g_bound = true;
}

}  // namespace

// Groups other than 4 and 5 have no charts here, so the call does nothing for them. The first call
// binds the charts of both groups; later calls only pass the stored lists to sfc_flags.
void frame_step_flags(int g) {
    if (g != 4 && g != 5) return;
    if (!g_bound) bind();
    const GroupFlags& gf = g_flags[g - 4];
    blk::sfc_flags(std::span<const blk::SfcFlag>(gf.steps, static_cast<size_t>(gf.nsteps)),
                   std::span<const blk::SfcLink>(gf.arcs, static_cast<size_t>(gf.narcs)));
}

// Binds on demand, so the count is right even before the first phase has run. Steps of skipped
// charts are not in it.
int frame_step_flag_count(int g) {
    if (g != 4 && g != 5) return 0;
    if (!g_bound) bind();
    return g_flags[g - 4].nsteps;
}
