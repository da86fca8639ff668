// The data-log configuration file: refusals line by line with their codes and messages, the
// cap of five logged errors, duplicates, too many items, and reloading only when the file
// changed.
#include "tests/persist/datalog_test_util.h"

using namespace dlogtest;

namespace {

std::string config(std::initializer_list<std::string> lines) {
    std::string s = std::string(kHeaderLine) + "\n";
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Starts a collection (which reads the file) and returns the messages it logged.
std::vector<std::string> load(LogicHarness& h) {
    g_log.clear();
    iLoadedConfigurationDate = 0;   // a rewritten file within the same second counts as changed
    h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", true);
    datalog_task_pass();
    h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", false);
    h.set_bool("DATALOG_SLOW.EVENT_STP.OR", true);
    datalog_task_pass();
    h.set_bool("DATALOG_SLOW.EVENT_STP.OR", false);
    return messages();
}

std::vector<std::string> names(int g, int t) {
    std::vector<std::string> out;
    for (int i = 0; i < dlog_dynamic[g][t].count; ++i) out.emplace_back(dlog_dynamic[g][t].first[i].name);
    return out;
}

const std::string kLongLine = "TRENDS.V20.A_NAME " + std::string(300, 'x');
const std::string kLongName = "TRENDS.A_BLOCK_NAME_SO_LONG_THAT_THE_WHOLE_NAME_PASSES_SIXTY.A_NAME";

void refusals() {
    datalog_log_hook = capture;
    use_memory(0x100000);
    LogicHarness h;

    // Five refusals, each with its code's message; then the cap.
    write_file("TREND_DLOG.logConfig",
               config({"// comment", "TRENDS.NOPE.A_NAME lost", "TRENDS.ODD.T_OUT a timer", "TRENDS.V10.A_NAME",
                       kLongLine, kLongName + " too long", "TRENDS.ODD.S_OUT a text", "TRENDS.V20.A_NAME kept"}));
    std::vector<std::string> m = load(h);
    const std::vector<std::string> want = {
        "Loaded new configuration 'TREND_DLOG.logConfig'\n",
        "Configuration error:  Could not find 'TRENDS.NOPE.A_NAME'\n",
        "Configuration error:  Unsupported value type for 'TRENDS.ODD.T_OUT'\n",
        "Configuration error:  Improper line 'TRENDS.V10.A_NAME'\n",
        "Configuration error:  Improper line '" + kLongLine.substr(0, 255).substr(0, 256 - 20 - 39) ,
        "Configuration error:  Could not find '" + kLongName + "'\n",
        "Max error count reached.  Further errors from this file will not be logged...\n"};
    ASSERT_EQ(m.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        if (i == 4) {
            // The over-long line is shown with its start, cut to the message buffer.
            EXPECT_EQ(m[i].rfind("Configuration error:  Improper line 'TRENDS.V20.A_NAME xxx", 0), 0u);
            EXPECT_LE(g_log[i].size(), 255u);
        } else {
            EXPECT_EQ(m[i], want[i]) << i;
        }
    }
    EXPECT_EQ(errorCount, 6);   // the string refusal counted, not logged
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_CFG_ERR"), 1);
    EXPECT_EQ(names(2, 0), std::vector<std::string>({"TRENDS.V20.A_NAME"}));
    EXPECT_EQ(computeNumVariables(), 142);

    // Cut labels, revisions, duplicates and a group that cannot be logged.
    write_file("TREND_DLOG.logConfig",
               config({"[Revision]   Site A  ", "TRENDS.V40.A_NAME " + std::string(70, 'L'),
                       "[Revision] Other", "TRENDS.V40.A_NAME twice", "DATALOG_SLOW.SPEED.A_NAME again",
                       "TRENDS.ODD.U_OUT unsigned"}));
    m = load(h);
    const std::vector<std::string> want2 = {
        "Loaded new configuration 'TREND_DLOG.logConfig'\n",
        "Configuration error:  String truncated to '" + std::string(60, 'L') + "'\n",
        "Configuration error:  Duplicate revision string ignored ('Other')\n",
        "Configuration error:  Unsupported value type for 'TRENDS.ODD.U_OUT'\n",
        "Configuration error:  Duplicate definition (static/dynamic) for 'DATALOG_SLOW.SPEED.A_NAME'\n",
        "Configuration error:  Duplicate definition (dynamic/dynamic) for 'TRENDS.V40.A_NAME'\n",
        "Max error count reached.  Further errors from this file will not be logged...\n"};
    EXPECT_EQ(m, want2);
    EXPECT_EQ(h.text("DATALOG_SLOW.TREND_DLOG.OWN_CFG_ID"), "Site A  ");
    EXPECT_EQ(names(3, 0), std::vector<std::string>({"TRENDS.V40.A_NAME", "TRENDS.V40.A_NAME"}));
    EXPECT_STREQ(dlog_dynamic[3][0].first[0].label, std::string(60, 'L').c_str());
    EXPECT_EQ(names(1, 0), std::vector<std::string>({"DATALOG_SLOW.SPEED.A_NAME"}));

    // A wrong first line: nothing loaded.
    write_file("TREND_DLOG.logConfig", std::string(kHeaderLine) + " \nTRENDS.V20.A_NAME x\n");
    m = load(h);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1], "Configuration error:  First line of file unexpected '" + std::string(kHeaderLine) + " '\n");
    EXPECT_EQ(computeNumVariables(), 141);

    // The file unchanged at the next start: nothing read again. Removed: static items only.
    write_file("TREND_DLOG.logConfig", config({"TRENDS.V20.A_NAME x"}));
    load(h);
    EXPECT_EQ(computeNumVariables(), 142);
    g_log.clear();
    h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", true);
    datalog_task_pass();
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(computeNumVariables(), 142);
    h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", false);
    h.set_bool("DATALOG_SLOW.EVENT_STP.OR", true);
    datalog_task_pass();
    h.set_bool("DATALOG_SLOW.EVENT_STP.OR", false);
    KZOS_DeleteFile("TREND_DLOG.logConfig");
    h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", true);
    datalog_task_pass();
    EXPECT_EQ(computeNumVariables(), 141);
    EXPECT_EQ(h.text("DATALOG_SLOW.TREND_DLOG.OWN_CFG_ID"), "<static configuration only>");

    // A rate group outside the six (the lookup never gives one; the check still holds).
    g_log.clear();
    errorCount = 0;
    EXPECT_EQ(AddValCfgToRequestList("x", "TRENDS.V40.A_NAME", 'A', h.address("TRENDS.V40.A_NAME"), "_R7"), -4);
    EXPECT_EQ(messages(), std::vector<std::string>(
                              {"Configuration error:  Unsupported rate group for 'TRENDS.V40.A_NAME'\n"}));
    datalog_log_hook = nullptr;
}

TEST(DatalogConfig, BadLinesAreRefusedOneByOne) { on_cpu(refusals); }

void too_many_items() {
    datalog_log_hook = capture;
    {
        // 146 x 256 bytes hold 146 items in their lower half: 141 static, so 5 from the file.
        use_memory(146 * 256);
        LogicHarness h;
        write_file("TREND_DLOG.logConfig",
                   config({"TRENDS.V40.I_NAME a", "TRENDS.V40.A_NAME b", "TRENDS.V20.B_NAME c", "TRENDS.V20.A_NAME d",
                           "TRENDS.V10.B_NAME e", "TRENDS.V10.I_NAME f", "TRENDS.V10.A_NAME g", "TRENDS.V5.B_NAME h",
                           "TRENDS.V5.I_NAME i", "TRENDS.V5.A_NAME j"}));
        const std::vector<std::string> m = load(h);
        EXPECT_EQ(m, std::vector<std::string>({"Loaded new configuration 'TREND_DLOG.logConfig'\n",
                                               "Configuration error:  Configuration overflow truncated at "
                                               "('TRENDS.V10.B_NAME')\n"}));
        EXPECT_EQ(computeNumVariables(), 146);
        EXPECT_EQ(names(1, 1), std::vector<std::string>({"TRENDS.V10.I_NAME"}));
        EXPECT_EQ(dlog_dynamic[1][2].count, 0);
        EXPECT_EQ(pDynamicCfgEnd, static_cast<uint8_t*>(DATA_LOG_M_MEMORY_START) + 146 * 128);
    }
    {
        // 40000 bytes: the request list (upper half) ends 200 bytes before the end, after 151
        // requests; then 15 items fit.
        use_memory(40000);
        LogicHarness h;
        std::string cfg = std::string(kHeaderLine) + "\n";
        for (int i = 0; i < 200; ++i) cfg += "TRENDS.V" + std::string(i % 2 ? "5" : "10") + ".I_NAME n\n";
        write_file("TREND_DLOG.logConfig", cfg);
        const std::vector<std::string> m = load(h);
        ASSERT_GE(m.size(), 2u);
        EXPECT_EQ(m[1], "Configuration error:  Configuration overflow truncated at ('TRENDS.V10.I_NAME')\n");
        EXPECT_EQ(pToAddCfgEnd - pToAddCfgStart, 151 * 132);
        EXPECT_EQ(computeNumVariables(), 156);
        EXPECT_EQ(dlog_dynamic[0][1].count, 15);
    }
    datalog_log_hook = nullptr;
}

TEST(DatalogConfig, TooManyItemsStopAtTheMemory) { on_cpu(too_many_items); }

void parts() {
    char tag[256], detail[256];
    EXPECT_EQ(ExtractDetailAndTag(" \t[Revision]   Site A  ", tag, detail), 1);
    EXPECT_STREQ(tag, "[Revision]");
    EXPECT_STREQ(detail, "Site A  ");
    EXPECT_EQ(ExtractDetailAndTag("TAG_ONLY \t", tag, detail), 0);
    EXPECT_EQ(isCommentLine(" \t// x"), 1);
    EXPECT_EQ(isCommentLine(" \t "), 1);
    EXPECT_EQ(isCommentLine(" a/"), 0);
}

TEST(DatalogConfig, LineParts) { parts(); }

}  // namespace
