// The alarm list on the real application: the display texts of the history and event message
// selectors, and the alarm latch's entries with their event-log texts and levels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "appgen/sheets/ALM_MASTR.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/persist/eventlog.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// Rate numbers handed to run_passes. R160 is used where selector texts must settle, R40 and R80
// for events and resets.
constexpr int kR40 = 3, kR80 = 4, kR160 = 5;

// The order matters: places 0 to 5 belong to I_OUT_1 to I_OUT_6, and
// EachHistoryTextFollowsItsOwnEpisode pairs them by index. The last place is the event message,
// which is driven by the first-out number instead.
const char* const kOutputs[7] = {
    "AL_HISTORY.AL_CURR.S_MUX_N_1",  "AL_HISTORY.AL_BACK1.S_MUX_N_1", "AL_HISTORY.AL_BACK2.S_MUX_N_1",
    "AL_HISTORY.AL_BACK3.S_MUX_N_1", "AL_HISTORY.AL_BACK4.S_MUX_N_1", "AL_HISTORY.AL_BACK5.S_MUX_N_1",
    "EVENT_ALM.ALM_MSG.S_MUX_N_1"};

// Every selector gets index n: the six history numbers, and the first-out alarm number with no
// "all clear".
void select_all(LogicHarness& h, int n) {
    for (int k = 1; k <= 6; ++k) h.hold("AL_HISTORY.LAST_5_AL.I_OUT_" + std::to_string(k), n);
    h.hold("ALM_MASTR.FIRST_OUT.I_NAME", n);
    // Held at 1, this would put 650 in place of n at the event message's index.
    h.hold("EVENT_ALM.AL_CLEAR.EQ", 0);
    h.run_passes(kR160, 2);
}

// Reads the first history selector alone. An n outside 1 to 650 returns the text of the call
// before, because the selectors then keep what they show.
std::string display(LogicHarness& h, int n) {
    select_all(h, n);
    return h.text(kOutputs[0]);
}

// The table counts from 0, so entry n is at n - 1. Entries 651 to 653 are the reset, all-cleared
// and acknowledge messages behind the 650 alarm positions.
const latch_ae_entry* entries() { return ALM_MASTR_ALM_LAT_lPtr; }

TEST(AlarmTexts, SelectorsCopyTextsOneToSixFiftyAndKeepTheirTextOtherwise) {
    LogicHarness h;
    // Sets a known text first, so that a kept text can be told from one that was never written.
    select_all(h, 26);
    for (const char* o : kOutputs) EXPECT_EQ(h.text(o), "TIE Breaker Opened") << o;
    for (const int n : {0, -1, -650, 651, 1000, 0x7FFFFFFF}) {
        select_all(h, n);
        for (const char* o : kOutputs) EXPECT_EQ(h.text(o), "TIE Breaker Opened") << o << " " << n;
    }
    // The last valid index must still change the text, which shows that the refused numbers did
    // not block the selectors.
    select_all(h, 650);
    for (const char* o : kOutputs) EXPECT_EQ(h.text(o), "All Clear") << o;
    for (const int n : {101, 150, 200}) {   // free positions: the text is overwritten empty
        // Goes back to 26 before each free position. Otherwise the empty text could be left over
        // from the position before.
        select_all(h, 26);
        select_all(h, n);
        for (const char* o : kOutputs) EXPECT_EQ(h.text(o), "") << o << " " << n;
    }
}

TEST(AlarmTexts, EachHistoryTextFollowsItsOwnEpisode) {
    LogicHarness h;
    // Six different numbers, so that crossed or shared selectors show up as a wrong text.
    const int nums[6] = {2, 201, 225, 404, 597, 640};
    for (int k = 1; k <= 6; ++k) h.hold("AL_HISTORY.LAST_5_AL.I_OUT_" + std::to_string(k), nums[k - 1]);
    h.run_passes(kR160, 2);
    const char* expected[6] = {"Mod Comm Link #1 Failed", "Kernel A CPU Faulted", "AI #01 Chan Fail Kern A Mod A03",
                               "AI #36 Input Signal Failure", "Kern C Mod6 Chan2 Fault",
                               "Redundant DI External Trip #3 Alarm"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(h.text(kOutputs[k]), expected[k]) << kOutputs[k];
}

TEST(AlarmTexts, EventMessageIsAllClearWithoutAnAlarm) {
    LogicHarness h;
    h.hold("ALM_MASTR.FIRST_OUT.I_NAME", 0);
    h.hold("EVENT_ALM.AL_CLEAR.EQ", 1);
    h.run_passes(kR160, 2);
    // A first-out number of 0 would leave the old text standing, so the clear state replaces it
    // with 650, whose text is "All Clear".
    EXPECT_EQ(h.integer("EVENT_ALM.CLEAR_MSG1.I_SW"), 650);
    EXPECT_EQ(h.text("EVENT_ALM.ALM_MSG.S_MUX_N_1"), "All Clear");
    h.hold("ALM_MASTR.FIRST_OUT.I_NAME", 26);
    h.hold("EVENT_ALM.AL_CLEAR.EQ", 0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.integer("EVENT_ALM.CLEAR_MSG1.I_SW"), 26);
    EXPECT_EQ(h.text("EVENT_ALM.ALM_MSG.S_MUX_N_1"), "TIE Breaker Opened");
}

TEST(AlarmTexts, RuleTextsAndTheLongestTexts) {
    LogicHarness h;
    struct Case {
        int n;
        const char* text;
    };
    // Many cases sit at the edges of the numbered groups. Analog inputs take five numbers each
    // from 225: input 12 ends at 225 + 5 * 11 + 4 = 284 and input 13 starts at 285. Discrete
    // inputs take three each from 466, so input 24 on kernel C is 466 + 3 * 23 + 2 = 537.
    const Case cases[] = {
        {1, "Internal HW Simulation Enabled"}, {94, "spare_94"}, {100, "spare_100"},
        {224, "Redundant DI ESTOP Alarm"}, {225, "AI #01 Chan Fail Kern A Mod A03"},
        {284, "AI #12 Input Signal Failure"}, {285, "AI #13 Chan Fail Kern A Mod A05"},
        {288, "AI #13 Chan Diff between Kernels"}, {405, "AO #1 Chan Fail Kern A"},
        {464, "AO #12 Chan Fail All Kernels"}, {465, "Spare"}, {466, "DI #1 Chan Fail Kern A"},
        {537, "DI #24 Chan Fail Kern C"}, {541, "Speed Signal Input Chan #1 Failed"},
        {553, "Speed Signal Input Chan #4 Failed"}, {554, "Speed Signal #1 Difference ALM"},
        {557, "FT Relay #1 Summary Fault"}, {568, "FT Relay #12 Summary Fault"},
        {569, "External Alarm #1"}, {583, "External Alarm #15"}, {585, "Kernel C CAN Port 2 Fault"},
        {586, "Kern A Mod5 Chan1 Fault"}, {590, "Kern B Mod5 Chan1 Fault"}, {598, "Spare"},
        {599, "Diff ALM on Redun RmtSpd Setpt inputs"}, {614, "Spare"}, {615, "HP Valve - Dual Coil A Fault"},
        {641, "Spare"}, {649, "Spare"},
    };
    for (const Case& c : cases) EXPECT_EQ(display(h, c.n), c.text) << c.n;
    // Compares the length alone, so a text cut short on its way to the display fails here.
    for (const int n : {58, 76, 609, 611}) EXPECT_EQ(display(h, n).size(), 38u) << n;
}

// ---- the alarm latch's entries ----

// The logged line of an entry: the time stamp, a comma and the entry text.
std::string line(const latch_ae_entry& e) {
    // The fixed time gives every line the same stamp. The entry text brings its own commas, empty
    // field and level.
    char b[256];
    eventlog_format_line(b, sizeof b, TimerValue{1733752251, 0}, e.text);
    return b;
}

TEST(AlarmLatchEntries, TextsLevelsAndInputs) {
    LogicHarness h;
    const latch_ae_entry* t = entries();
    struct Case {
        int entry;   // 1 .. 653
        const char* text;
    };
    const Case cases[] = {
        {1, "ALM_MASTR.ALM_LAT.SEL_1,ALM_001 Internal HW Simulation Enabled,,500"},
        {2, "ALM_MASTR.ALM_LAT.SEL_2,ALM_002 Mod Comm Link #1 Failed,,500"},
        {101, ""}, {200, ""},
        {201, "ALM_MASTR.ALM_LAT.SEL_201,ALM_201 Kernel A CPU Faulted,,500"},
        {202, "ALM_MASTR.ALM_LAT.SEL_202,ALM_202 Kernel B CPU Faulted,,100"},
        {225, "ALM_MASTR.ALM_LAT.SEL_225,ALM_225 AI #01 Chan Fail Kern A Mod A03,,50"},
        {559, "ALM_MASTR.ALM_LAT.SEL_559,ALM_559 FT Relay #3 Summary Fault,,50"},
        {560, "ALM_MASTR.ALM_LAT.SEL_560,ALM_560 FT Relay #4 Summary Fault,,100"},
        {582, "ALM_MASTR.ALM_LAT.SEL_582,ALM_582 External Alarm #14,,50"},
        {583, "ALM_MASTR.ALM_LAT.SEL_583,ALM_583 External Alarm #15,,100"},
        {612, "ALM_MASTR.ALM_LAT.SEL_612,ALM_612 Spare,,50"},
        {613, "ALM_MASTR.ALM_LAT.SEL_613,ALM_613 Spare,,500"},
        {650, "ALM_MASTR.ALM_LAT.SEL_650,ALM_650 Spare,,500"},
        {651, "ALM_MASTR.ALM_LAT,Reset command activated,,1"},
        {652, "ALM_MASTR.ALM_LAT,All events cleared,,1"},
        {653, "ALM_MASTR.ALM_LAT,Acknowledge command activated,,1"},
    };
    for (const Case& c : cases) EXPECT_STREQ(t[c.entry - 1].text, c.text) << c.entry;
    // The block counts the 650 alarm positions and leaves out the three command messages that
    // follow them in the table.
    EXPECT_EQ(app::ALM_MASTR::ALM_LAT::blk.n, 650);
    // The event-log text is the display text after "ALM_nnn ", except for 650.
    for (int n = 1; n <= 649; ++n) {
        // Free positions have an empty entry text, so there is no head to match.
        if (n >= 101 && n <= 200) continue;
        const std::string text = t[n - 1].text;
        const std::string head = "ALM_MASTR.ALM_LAT.SEL_" + std::to_string(n) + ",";
        // rfind from position 0 is a prefix test. It asserts because the offsets below mean
        // nothing without this head.
        ASSERT_EQ(text.rfind(head, 0), 0u) << text;
        char num[16];
        std::snprintf(num, sizeof num, "ALM_%03d ", n);
        const size_t msg = head.size() + std::strlen(num);
        ASSERT_EQ(text.substr(head.size(), std::strlen(num)), num);
        // For n = 2 the head has 24 characters and "ALM_002 " has 8, so the message starts at 32
        // and runs 23 characters to the ",," before the level.
        EXPECT_EQ(text.substr(msg, text.find(",,") - msg), display(h, n)) << n;
    }
    // Position 650 is left out of the loop because its log text is "Spare" while its display text
    // serves as the clear message.
    EXPECT_EQ(display(h, 650), "All Clear");
    // Inputs: the process alarms, the free positions' own words, the events (R10 events copied).
    EXPECT_EQ(t[1].input, h.address("ALARMS.ALM_002.B_ALARM"));
    EXPECT_EQ(t[149].input, h.address("ALM_MASTR.ALM_LAT.IN_150"));
    // Addresses are compared, not values: the entry must point at the event's own word.
    EXPECT_EQ(t[200].input, h.address("ALM_MASTR.EVENT201.B_ALARM"));
    EXPECT_EQ(t[404].input, h.address("ALM_MASTR.EVENT405.B_ALARM"));
    EXPECT_NE(t[407].input, h.address("ALM_MASTR.EVENT408.B_ALARM"));   // its R40 copy
    EXPECT_EQ(t[200].sel, h.address("ALM_MASTR.ALM_LAT.SEL_201"));
}

// Python's csv module reads every logged line as five fields with the level last.
TEST(AlarmLatchEntries, EveryLoggedLineIsFiveCsvFields) {
    const char* path = "alarm_latch_lines.csv";
    FILE* f = std::fopen(path, "w");
    ASSERT_NE(f, nullptr);
    // Of the 653 entries the 100 free ones are skipped, which gives the 553 rows the script
    // expects. fputs adds no line end, so the formatted line has to carry it.
    for (int k = 0; k < 653; ++k)
        if (entries()[k].text[0] != '\0') std::fputs(line(entries()[k]).c_str(), f);
    // Closing flushes the buffered lines before the other process reads the file.
    std::fclose(f);
    // The fields are stamp, name, message, an empty one and the level. A comma inside a message
    // would make a sixth field and fail the row.
    const std::string cmd = std::string("python3 -c \"import csv,sys\n"
                                        "rows=list(csv.reader(open('") + path + "')))\n"
                                        "bad=[r for r in rows if len(r)!=5 or r[3]!='' or r[4] not in ('500','100','50','1')]\n"
                                        "sys.exit(1 if bad or len(rows)!=553 else 0)\"";
    // A missing python3 also gives a nonzero status, so the test fails then too.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::remove(path);
}

std::vector<std::string> g_sent;
// Installed as a plain function pointer, which cannot carry state, hence the global list.
latch_ae_entry* capture(latch_ae_entry* e) {
    g_sent.push_back(e->text);
    return e;
}

// With the latch run after the events of the pass, event 201 picking up sends its entry.
TEST(AlarmLatchEntries, EventPickingUpSendsItsEntry) {
    LogicHarness h;
    // Starts event 201 without its cause and resets it, so that the later hold at 1 is a fresh
    // pick-up.
    h.hold("CHASSIS.A_FAULT.B_NAME", 0);
    h.hold("RESET.RESET.B_NAME", 1);
    h.run_passes(kR80, 2);
    h.hold("RESET.RESET.B_NAME", 0);
    h.run_passes(kR80, 2);
    g_sent.clear();
    blk::latch_ae_eventlog_send = capture;
    blk::latch_ae(app::ALM_MASTR::ALM_LAT::blk, 1, 0, 0, 0);   // clear whatever start-up left
    blk::latch_ae(app::ALM_MASTR::ALM_LAT::blk, 0, 0, 0, 0);
    // The reset run sends messages of its own, which would spoil the count of one below.
    g_sent.clear();
    h.hold("CHASSIS.A_FAULT.B_NAME", 1);
    h.run_passes(kR40, 2);
    blk::latch_ae(app::ALM_MASTR::ALM_LAT::blk, 0, 0, 0, 0);
    // Unhooked before the assertion, since a failed ASSERT leaves the test at once and would keep
    // the hook for later tests.
    blk::latch_ae_eventlog_send = nullptr;
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0], "ALM_MASTR.ALM_LAT.SEL_201,ALM_201 Kernel A CPU Faulted,,500");
}

}  // namespace
