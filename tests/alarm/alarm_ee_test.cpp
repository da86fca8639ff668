// Settings loaded from the EE tunables file on one local CPU: an alarm event's delay that is not
// a number is refused at the load and the default stays in force, so the event still picks up;
// every saved word comes back at the next start.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/persist/ee_file.h"
#include "runtime/platform/chassis.h"
#include "tests/alarm/ee_not_a_number.h"
#include "tests/framework/harness/logic_harness.h"

namespace fs = std::filesystem;

namespace {

constexpr int kR40 = 3, kR80 = 4;
const char* const kDelay = "ALM_MASTR.EVENT201.DLY_TIME";

float g_loaded = -1.0f;
int32_t g_alarm = -1;

// Loads the tunables, then raises event 201's condition for one R40 pass.
int load_and_raise(int) {
    LogicHarness h;
    h.set_real(kDelay, 5.0f);
    init_eeram();
    g_loaded = h.real(kDelay);
    h.hold("CHASSIS.A_FAULT.B_NAME", 0);
    h.hold("RESET.RESET.B_NAME", 1);
    h.run_passes(kR80, 2);
    h.hold("RESET.RESET.B_NAME", 0);
    h.run_passes(kR80, 2);
    h.hold("CHASSIS.A_FAULT.B_NAME", 1);
    h.run_passes(kR40, 2);   // the R10 copy, then the first pass that sees it
    g_alarm = h.boolean("ALM_MASTR.EVENT201.B_ALARM");
    return 0;
}

TEST(AlarmDelayFromEeFile, NotANumberKeepsTheDefaultAndTheEventPicksUp) {
    char tmpl[] = "/tmp/alarm_ee_test_XXXXXX";
    const fs::path root = ::mkdtemp(tmpl);
    ASSERT_TRUE(ee_not_a_number::save(root, kDelay));
    {
        SimLocalCpu cpu(0, root.string());
        cpu.run(load_and_raise, 50);
    }
    EXPECT_EQ(g_loaded, 0.0f) << "the default delay";
    EXPECT_EQ(g_alarm, 1);
    fs::remove_all(root);
}

// ---- every saved word through a save and the start that follows ----

// The value each saved word is saved with: never its compiled default.
struct SavedWord {
    const eeinit_entry* entry;
    int32_t word;   // a real's bits, a timer's seconds
};
std::vector<SavedWord> g_saved_words;
std::vector<std::string> g_lost;
int32_t g_ext_ctrl = -1;

const char* name_of(const void* address) {
    for (int32_t i = 0; i < appgen_names_count; ++i)
        if (appgen_names[i].address == address) return appgen_names[i].name;
    return "?";
}

void* address_of(const char* name) {
    for (int32_t i = 0; i < appgen_names_count; ++i)
        if (std::strcmp(appgen_names[i].name, name) == 0) return appgen_names[i].address;
    return nullptr;
}

// Saves every boolean, integer, real and timer word of the EE table at a value other than its
// default (a boolean inverted, a number one more).
int save_all_changed(int) {
    LogicHarness h;
    init_eeram();
    g_saved_words.clear();
    for (const eeinit_entry* e = &_eeinittab[1]; e->type != 0xFFFFFFFFu; ++e) {
        int32_t d;
        std::memcpy(&d, e->dflt, 4);
        int32_t w;
        switch (e->type & 0xFFFFu) {
        case KZ_KZBOOLEAN: w = d != 0 ? 0 : 1; break;
        case KZ_INTEGER:
        case KZ_KZTIMER: w = d + 1; break;
        case KZ_REAL: {
            float f;
            std::memcpy(&f, e->dflt, 4);
            f += 1.0f;
            std::memcpy(&w, &f, 4);
            break;
        }
        default: continue;
        }
        std::memcpy(e->live, &w, 4);
        g_saved_words.push_back({e, w});
    }
    update_ee();
    return 0;
}

// A start as the application makes it: pools cleared, the EE file loaded, then the blocks'
// start values and start-up steps; then the words that did not come back.
int start_and_compare(int) {
    init_blk_ram();
    for (const SavedWord& s : g_saved_words) std::memset(s.entry->live, 0, 4);
    init_eeram();
    init_blks();
    g_lost.clear();
    for (const SavedWord& s : g_saved_words) {
        int32_t now;
        std::memcpy(&now, s.entry->live, 4);
        if (now != s.word) g_lost.push_back(name_of(s.entry->live));
    }
    g_ext_ctrl = *static_cast<int32_t*>(address_of("ALM_MASTR.EXT_ALM_01.CTRL"));
    return 0;
}

// A setting saved in the EE file is in force after the next start, whether it is a tunable or
// a word saved without being tunable that has a start value (an external alarm's inverting
// CTRL, an event's override): the start values of the blocks never undo the load.
TEST(SavedSettingsFromEeFile, EverySavedWordComesBackAtTheStart) {
    char tmpl[] = "/tmp/alarm_ee_test_XXXXXX";
    const fs::path root = ::mkdtemp(tmpl);
    {
        SimLocalCpu cpu(0, root.string());
        cpu.run(save_all_changed, 50);
    }
    ASSERT_GT(g_saved_words.size(), 1000u);
    {
        SimLocalCpu cpu(0, root.string());
        cpu.run(start_and_compare, 50);
    }
    std::string lost;
    for (size_t i = 0; i < g_lost.size() && i < 20; ++i) lost += "  " + g_lost[i] + "\n";
    EXPECT_TRUE(g_lost.empty()) << g_lost.size() << " saved words lost at the start, among them:\n" << lost;
    EXPECT_EQ(g_ext_ctrl, 1);
    fs::remove_all(root);
}

}  // namespace
