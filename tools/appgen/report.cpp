// The build report: every table's count beside the full application's figure and why they
// differ, the placeholders, the lists of names no sheet produces, the placement and the chunk map.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>

#include "tools/appgen/emit.h"

namespace appgen {

namespace {

struct FigureTable;
struct SavedWords;

// The report's parts, each over the model and the orders the tables were written in.
struct Report {
    const Model& m;

    std::string figures(const DebugOrder& dbg, const std::vector<int>& saved, const ServedOrder& served);
    SavedWords saved_words(const DebugOrder& dbg, const std::vector<int>& saved);
    void sheet_rows(FigureTable& tab, const DebugOrder& dbg);
    void debug_rows(FigureTable& tab, const DebugOrder& dbg, const SavedWords& sw);
    void tune_rows(FigureTable& tab, const DebugOrder& dbg, const SavedWords& sw);
    void save_rows(FigureTable& tab, const DebugOrder& dbg, const SavedWords& sw, const std::vector<int>& saved);
    void served_rows(FigureTable& tab, const ServedOrder& served);
    void user_block_rows(FigureTable& tab);
    void pool_rows(FigureTable& tab, const DebugOrder& dbg);
    void snapshot_rows(FigureTable& tab);
    std::string home_read_text(int fast, int slow, int pool, long& n);
    std::string pair_why(int down, int fast, int slow, int pool, long ours, long full);
    void chunk_rows(FigureTable& tab);
    void delay_rows(FigureTable& tab);
    void tunable_rows(FigureTable& tab, const DebugOrder& dbg);
    std::string text(const DebugOrder& dbg, const std::vector<int>& saved, const ServedOrder& served,
                     const std::string& sid);
};

// ---- the build report's table of figures ----

// One category of a row's figures: ours beside the full application's, and why they differ. The
// reason holds no ';' (it ends a list) and no figure in brackets.
struct Category {
    std::string name;
    long ours, full;
    std::string why = {};   // what the full application counts there that this build keeps elsewhere or otherwise
};

// Differences of figures that are the full application's totals only, each checked against
// every variable, block and read that the diagram names: all of those are here, and none of
// them tells which words make the difference. Each reason holds for the figure written here
// only; any other figure is printed without one, as a change to look into.
struct Untold {
    const char* row;
    const char* cat;
    long delta;
};
constexpr Untold kUntold[] = {
    {"_dbug_var", "B plain", +199},      {"_dbug_var", "B tunable", -12}, {"_dbug_var", "A plain", +332},
    {"_dbug_var", "I plain", +222},      {"_eeinittab", "tunable booleans", -12},
    {"tunable B", "tunable", -12},       {"up_b", "R40/R80", +1},         {"up_b", "R80/R160", +4},
    {"up_r", "R40/R80", -1},             {"up_r", "R40/R160", +2},        {"up_r", "R80/R160", -2},
    {"dn_b", "R10/R80", +2},             {"dn_b", "R10/R160", -1},        {"dn_b", "R20/R40", +3},
    {"dn_b", "R20/R160", +2},            {"dn_b", "R40/R80", +1},         {"dn_r", "R40/R160", +1},
    {"dn_r", "R80/R160", +1}};
std::string untold_why(const char* row, const Category& c) {
    for (const Untold& u : kUntold)
        if (row == std::string(u.row) && c.name == u.cat && c.ours - c.full == u.delta)
            return std::string(c.name.find('/') != std::string::npos
                                   ? "the full application's figure is a count per pair only: every copy here "
                                     "serves a read that the diagram places in that group, and the diagram names "
                                     "none of the words by which the two counts differ"
                                   : "the full application's figure is a total only: every variable the diagram "
                                     "names is here, each block with the pins its kind and the diagram give it, "
                                     "and the diagram names none of the words by which the two totals differ");
    return std::string();
}

// The table: a row per table, our figure beside the full application's. Beside each difference,
// why it is one: a text, or the difference cut into the full application's own categories
// ("NAME OURS of FULL (+D)" for each category whose figures differ; each list after a ":" sums
// to the row's difference, a remainder is printed as not accounted for).
struct FigureTable {
    std::ostringstream out;
    std::string why;                                              // the reason of the next line
    std::vector<std::pair<std::string, std::vector<Category>>> cuts;   // the categories of the next line
    void line(const char* n, long ours, long full);
};

void FigureTable::line(const char* n, long ours, long full) {
    auto sgn = [](long d) { return (d > 0 ? "+" : "") + std::to_string(d); };
    char b[160];
    std::snprintf(b, sizeof b, "%-16s %6ld %6ld", n, ours, full);
    out << b;
    if (ours != full) {
        std::string text = why;
        for (auto& [title, cats] : cuts) {
            long sum = 0;
            std::string list;
            for (const Category& c : cats) {
                if (c.ours == c.full) continue;
                sum += c.ours - c.full;
                const std::string cwhy = c.why.empty() ? untold_why(n, c) : c.why;
                list += (list.empty() ? " " : ", ") + c.name + " " + std::to_string(c.ours) + " of " +
                        std::to_string(c.full) + " (" + sgn(c.ours - c.full) + ")" +
                        (cwhy.empty() ? std::string() : " [" + cwhy + "]");
            }
            if (sum != ours - full)
                list += (list.empty() ? " " : ", ") + std::string("the rest (") + sgn(ours - full - sum) +
                        ") not accounted for";
            text += (text.empty() ? "" : "; ") + title + ":" + list;
        }
        out << "      "
            << (text.empty() ? "not accounted for: the declared blocks are not yet the full application's one "
                               "by one"
                             : text);
    }
    out << "\n";
    why.clear();
    cuts.clear();
}

// The saved words by what they are (the debug table's tunables, the other saved words with a
// debug entry, and those without one). The named saved integers beyond the actuator channels'
// calibration words (TEMP__k) are saved constants here, which the full application, saving no
// other named integer that is not a tunable, keeps as integer tunables: named beside their figure.
struct SavedWords {
    long savedTun[NPOOL] = {}, savedNamed[NPOOL] = {}, savedUnnamed[NPOOL] = {};
    std::string savedConsts;     // the saved integer constants, "A and B"
    long nSavedConsts = 0;
    std::string savedConstsWhy;  // why they are no tunables here
    std::string constsWhy;       // the integer tunables' reason: those constants, and any other difference
};

SavedWords Report::saved_words(const DebugOrder& dbg, const std::vector<int>& saved) {
    SavedWords sw;
    for (int sid : saved) {
        const Var& v = m.vars[sid];
        const bool t = v.a.tunable || v.a.special || (v.a.ee && (v.ty == Ty::Bool || v.ty == Ty::Text));
        const bool unnamed = v.state || v.a.nodebug;
        ++(t ? sw.savedTun : unnamed ? sw.savedUnnamed : sw.savedNamed)[pool_of(v.ty)];
        if (!t && !unnamed && pool_of(v.ty) == PI && v.field.rfind("TEMP__", 0) != 0) {
            sw.savedConsts += (sw.savedConsts.empty() ? "" : " and ") + v.full();
            ++sw.nSavedConsts;
        }
    }
    const auto& counts = dbg.counts;
    sw.savedConstsWhy = "ours saves " + sw.savedConsts + " as constants (`ee`), which the full application, " +
                        "saving no named integer but its tunables and the calibration words, keeps as integer " +
                        "tunables";
    sw.constsWhy =
        sw.nSavedConsts > 0 && counts[2][1] < 1291
            ? sw.savedConstsWhy +
                  (1291 - counts[2][1] > sw.nSavedConsts
                       ? ", and the full application counts " +
                             std::to_string(1291 - counts[2][1] - sw.nSavedConsts) + " more" +
                             // The one checked against every integer tunable the diagram names.
                             (1291 - counts[2][1] - sw.nSavedConsts == 1 ? ", which the diagram does not name" : "")
                       : std::string())
            : std::string();
    return sw;
}

// Words the full application hands over through a pair's slots and this build's start-up code reads
// by name in their home slots, so that no slot holds them here: the CAN set-up's (the
// network's bit rate, the drive nodes' ids, the servo controllers' identity requests, the
// drive network's reset pulse) and the actuator module start-up's register values that no
// R20 step reads (the channels read the others of its register table through their copies).
struct HomeRead {
    int fast, slow, pool;
    const char* name;
    const char* who;
};
constexpr const char* kCanSetUp = "CAN set-up";
constexpr const char* kActuatorStartUp = "actuator module start-up";
constexpr HomeRead kHomeReads[] = {{R80, R160, PI, "CNFG_VTRX.CAN_BAUD.I_NAME", kCanSetUp},
                                   {R20, R160, PI, "CNFG_TAJ.TAJ11_NOD_ID.I_NAME", kCanSetUp},
                                   {R20, R160, PI, "CNFG_TAJ.TAJ12_NOD_ID.I_NAME", kCanSetUp},
                                   {R20, R160, PI, "KC_QM2.ZEM1_NOD_ID.I_NAME", kCanSetUp},
                                   {R20, R160, PI, "KC_QM2.ZEM2_NOD_ID.I_NAME", kCanSetUp},
                                   {R20, R160, PB, "KC_TAJ11.RD_ID.AND", kCanSetUp},
                                   {R20, R160, PB, "KC_TAJ12.RD_ID.AND", kCanSetUp},
                                   {R20, R80, PB, "KC_CAN2_NTW.CAN_RST_OS.ONE_SHOT", kCanSetUp},
                                   {R20, R160, PI, "CNFGIACT1.FB_TYPE.I_NAME", kActuatorStartUp},
                                   {R20, R160, PI, "CNFGIACT2.FB_TYPE.I_NAME", kActuatorStartUp},
                                   {R20, R160, PI, "CNFGIACT1.FB_FAILSEL.I_NAME", kActuatorStartUp},
                                   {R20, R160, PI, "CNFGIACT2.FB_FAILSEL.I_NAME", kActuatorStartUp},
                                   {R20, R160, PI, "CNFGIACT1.FWD_REV.I_NAME", kActuatorStartUp},
                                   {R20, R160, PI, "CNFGIACT2.FWD_REV.I_NAME", kActuatorStartUp},
                                   {R20, R160, PB, "CNFGIACT1.FB_CHK_OPN.B_NAME", kActuatorStartUp},
                                   {R20, R160, PB, "CNFGIACT2.FB_CHK_OPN.B_NAME", kActuatorStartUp},
                                   {R20, R160, PR, "CNFGIACT1.EXC_VOLTS.A_NAME", kActuatorStartUp},
                                   {R20, R160, PR, "CNFGIACT2.EXC_VOLTS.A_NAME", kActuatorStartUp}};

// The words of a pair that the reads in home slots account for, as a text; n counts them.
std::string Report::home_read_text(int fast, int slow, int pool, long& n) {
    std::string text;
    for (const char* who : {kCanSetUp, kActuatorStartUp}) {
        std::string names;
        long k = 0;
        for (const HomeRead& h : kHomeReads) {
            if (h.who != who || h.fast != fast || h.slow != slow || h.pool != pool) continue;
            auto it = m.byName.find(h.name);
            if (it == m.byName.end()) continue;
            const int src = m.vars[it->second].grp;
            if (src != fast && src != slow) continue;
            if (m.snapOf.count({it->second, src == fast ? slow : fast})) continue;
            names += (names.empty() ? "" : ", ") + std::string(h.name);
            ++k;
        }
        if (k == 0) continue;
        text += (text.empty() ? "this build's " : ", and its ") + std::string(who) + " reads " + names +
                " by name in " + (k > 1 ? "their home slots" : "its home slot");
        n += k;
    }
    return text.empty() ? text : text + ", which the full application hands over through this pair";
}

// Single words where this build's hand-over and the full application's differ for an established
// reason: a choice the diagram leaves to the implementer, a mended rule, or a word handed
// to a group whose rules use it nowhere. Each note says by how many words it moves the pair.
struct PairNote {
    int down, fast, slow, pool;
    long delta;
    const char* text;
};
constexpr PairNote kPairNotes[] = {
    {0, R10, R160, PB, -1,
     "the emergency-stop sense, for which this build's 10 ms logic takes from this pair only the latched "
     "inversion CNFG_DI01.INVERTED.LATCH (its mended rule, the simulation term coming from the 80 ms group) "
     "and the full application both CNFG_DI01.BI01_INVRT.B_NAME and CNFG_DI01.INVRT_OR_SIM.OR"},
    {0, R10, R160, PB, +1,
     "ACT_MUX.LP2_FRC_ENBL.B_NAME, the enable this build gives the LP2 stroke switch, a choice left to the "
     "implementer, where the full application hands over only the HP, LP and HP2 enables"},
    {0, R10, R160, PB, -1,
     "HP_MAN_RAMP.RSE_CMD.B_NAME, which the full application hands to the 10 ms manual ramp, whose rules "
     "use no raise request, so this build reads it in no chunk of that group"},
    {0, R10, R160, PR, +1,
     "the force values of the LP, HP2 and LP2 stroke switches, a choice left to the implementer: this build "
     "hands over ACT_MUX.FRC_SEL.OUT_7, OUT_12 and OUT_13, the force setpoints of those functions, where "
     "the full application hands over OUT_3 and OUT_5"},
    {0, R20, R160, PI, -1,
     "CNFG_DI01.BI01_FUNCTION.SAMP_ITUNE, which the full application hands to the 20 ms contact event-time "
     "logic, whose rules use it nowhere, so this build reads it in no chunk of that group"},
    {1, R10, R20, PB, +1,
     "CNFG_DI01.ESD_BI01.XOR, the contact 01 trip condition this build gives entry 1 of the 20 ms event "
     "latch DI_TIMES.TS_DI_ON, whose signal the diagram leaves to the implementer"},
};

// A pair's reason: the start-up reads in home slots (each a word fewer here) and the notes,
// and what they leave untraced.
std::string Report::pair_why(int down, int fast, int slow, int pool, long ours, long full) {
    long home = 0;
    std::string text = down ? std::string() : home_read_text(fast, slow, pool, home);
    long explained = -home;
    for (const PairNote& n : kPairNotes) {
        if (n.down != down || n.fast != fast || n.slow != slow || n.pool != pool) continue;
        text += (text.empty() ? "" : ", and ") + std::string(n.text);
        explained += n.delta;
    }
    const long rest = ours - full - explained;
    if (text.empty() || rest == 0) return text;
    return text + ", the other " + std::to_string(rest < 0 ? -rest : rest) + (rest < 0 ? " fewer" : " more") +
           " not traced yet";
}

// The row of the sheets: by kind, the sheets read under two spellings named.
void Report::sheet_rows(FigureTable& tab, const DebugOrder& dbg) {
    long nDiagram = 0, nInst = 0;
    for (auto& [sn, s] : m.sheets) {
        if (sn[0] != '_') ++nDiagram;
        else if (!s.ubKind.empty()) ++nInst;
    }
    // Sheets read under two spellings: each pair is a sheet here twice, the second spelling
    // holding only the block read under it. Every sheet read by a variable name is one of ours.
    std::string twice;
    {
        const char* spelt[][2] = {{"A1_A04_B11", "A1_A04_BI1"}, {"CONF_LATCH", "CNFG_LATCH"},
                                  {"RCLTR", "RCTRL"},           {"SPD_CLTR", "SPD_CTRL"},
                                  {"SUNCH_SEL", "SYNC_SEL"}};
        int n = 0;
        for (auto& p : spelt) {
            auto a = m.sheets.find(p[0]);
            if (a == m.sheets.end() || !m.sheets.count(p[1])) continue;
            std::string blocks;
            for (auto& [bn, b] : a->second.blocks) blocks += (blocks.empty() ? "" : "/") + bn;
            twice += std::string(n++ ? ", " : "") + p[0] + "." + blocks + " (" + p[1] + ")";
        }
        if (n > 0)
            twice = "ours keeps " + std::to_string(n) + " sheets read under two spellings as two sheets each, the " +
                    "second holding only the block read under it: " + twice +
                    ", and the full application has no sheet that ours lacks";
    }
    tab.cuts.push_back({"by sheet kind",
                        {{"diagram sheets", nDiagram, 473, nDiagram > 473 ? twice : std::string()},
                         {"instance sheets", nInst, 194},
                         {"_MASTER and _GENERIC", static_cast<long>(m.sheets.size()) - nDiagram - nInst, 2},
                         {"pseudo-sheets", 2, 2}}});
    tab.line("sheets", dbg.sheetCount(), 671);
}

// The row of _dbug_var: the debug table by type and kind.
void Report::debug_rows(FigureTable& tab, const DebugOrder& dbg, const SavedWords& sw) {
    // The debug table by type and kind; the pseudo-sheets' identity texts count as plain texts,
    // their program count as a plain integer.
    long pseudoI = 0;
    for (auto& pa : dbg.appVars) pseudoI += pa.second[0] == '&';
    const long pseudoC = static_cast<long>(std::size(kSysVars) + dbg.appVars.size()) - pseudoI;
    const char* tyName[] = {"B", "A", "I", "T", "C", "U"};
    const char* kindName[] = {"plain", "tunable", "special"};
    const long dbgFull[6][3] = {{26287, 2358, 254}, {10332, 3519, 21}, {6338, 1291, 0},
                                 {2299, 1, 0},       {1152, 450, 0},     {8, 0, 0}};
    // The named text blocks: the block library counts 465, and every text output of the other
    // kinds it counts is here as often as it counts them.
    long nTextName = 0;
    for (auto& [sn, s] : m.sheets)
        for (auto& [bn, b] : s.blocks) nTextName += b.kind == "TextNameBlock";
    const std::string textNameWhy =
        nTextName < 465 && dbg.counts[4][0] + pseudoC - 1152 == nTextName - 465
            ? "ours holds the " + std::to_string(nTextName) + " TextNameBlock instances the diagram names, " +
                  "where the block library counts 465"
            : std::string();
    std::vector<Category> cats;
    for (int t = 0; t < 6; ++t)
        for (int k = 0; k < 3; ++k)
            cats.push_back({std::string(tyName[t]) + " " + kindName[k],
                            dbg.counts[t][k] + (k == 0 && t == 4 ? pseudoC : k == 0 && t == 2 ? pseudoI : 0),
                            dbgFull[t][k],
                            t == 2 && k == 1   ? sw.constsWhy
                            : t == 4 && k == 0 ? textNameWhy
                                               : std::string()});
    tab.cuts.push_back({"by type and kind", cats});
    tab.line("_dbug_var", dbg.entries(), 54310);
}

// The rows of the tune tables: _an_tune and its tunables by limits, _int_tune, _tmr_tune,
// _samp_tunes.
void Report::tune_rows(FigureTable& tab, const DebugOrder& dbg, const SavedWords& sw) {
    if (sw.savedNamed[PR] > 0)
        tab.why = std::to_string(sw.savedNamed[PR]) + " named saved reals are saved words here (`ee`), not tunables: the "
                  "full application's save table holds no named real that is not a tunable";
    tab.cuts.push_back({"by kind", {{"real tunables", dbg.counts[1][1], 3519}, {"real special-case", dbg.counts[1][2], 21}}});
    tab.line("_an_tune", static_cast<long>(dbg.anTune.size()), 3540);
    {
        // The real tunables by their limits, in the three classes the full application counts. A
        // tunable whose sheet and kind give no limits is left open (-1.0e38 .. 1.0e38): the sheets
        // write the open limits the diagram gives, so these are the ones it leaves unsaid.
        long open = 0, halfOpen = 0, e30 = 0;
        std::vector<std::string> unsaid;
        for (int id : dbg.anTune) {
            const Var& v = m.vars[id];
            const float lo = v.a.min ? std::strtof(v.a.min->c_str(), nullptr) : -1.0e38f,
                        hi = v.a.max ? std::strtof(v.a.max->c_str(), nullptr) : 1.0e38f;
            if (lo == -1.0e38f && hi == 1.0e38f) {
                ++open;
                if (!v.a.min && !v.a.max) unsaid.push_back(v.full());
            } else if (lo == 0.0f && hi == 1.0e38f)
                ++halfOpen;
            else if (lo == -1.0e30f && hi == 1.0e30f)
                ++e30;
        }
        std::string names;
        for (const std::string& n : unsaid) names += (names.empty() ? "" : ", ") + n;
        const long nUnsaid = static_cast<long>(unsaid.size());
        tab.cuts.push_back({"by what gives the limits",
                            {{"the sheets", open - nUnsaid, 362},
                             {"nothing", nUnsaid, 0,
                              "the diagram gives no limits for " + names + ", which this build leaves open"}}});
        tab.line("open limits", open, 362);
        tab.line("limits 0..1e38", halfOpen, 26);
        tab.line("limits 1e30", e30, 9);
    }
    tab.cuts.push_back({"by type", {{"integer tunables", dbg.counts[2][1], 1291, sw.constsWhy}, {"unsigned tunables", dbg.counts[5][1], 0}}});
    tab.line("_int_tune", static_cast<long>(dbg.intTune.size()), 1291);
    tab.line("_tmr_tune", static_cast<long>(dbg.tmrTune.size()), 1);
    tab.line("_samp_tunes", static_cast<long>(dbg.sampled.size()), 285);
}

// The row of _eeinittab: the saved words by type.
void Report::save_rows(FigureTable& tab, const DebugOrder& dbg, const SavedWords& sw, const std::vector<int>& saved) {
    // Saved words by type: the debug table's tunables, the other saved words that have a
    // debug entry, and those that have none (the full application: the 52 derivative filters' lag
    // constants, the four words after each of the eleven ports' status word; named, the four
    // actuator channels' 13 calibration words).
    const char* tn[] = {"booleans", "reals", "integers", "timers", "texts"};
    const long tunFull[] = {2612, 3540, 1291, 1, 450}, namedFull[] = {0, 0, 52, 0, 0},
               unnamedFull[] = {0, 52, 44, 0, 0};
    std::vector<Category> cats;
    for (int p = 0; p < NPOOL; ++p) {
        cats.push_back({std::string("tunable ") + tn[p], sw.savedTun[p], tunFull[p],
                        p == PI && sw.savedTun[p] == dbg.counts[2][1] ? sw.constsWhy : std::string()});
        cats.push_back({std::string("other named saved ") + tn[p], sw.savedNamed[p], namedFull[p],
                        p == PI && sw.nSavedConsts > 0 && sw.savedNamed[p] - sw.nSavedConsts == namedFull[p]
                            ? sw.savedConstsWhy
                            : std::string()});
        cats.push_back({std::string("unnamed saved ") + tn[p], sw.savedUnnamed[p], unnamedFull[p]});
    }
    tab.cuts.push_back({"by type", cats});
    tab.line("_eeinittab", static_cast<long>(saved.size()) + 2, 8044);
}

// The row of the served entries: by run, the name-order run by item.
void Report::served_rows(FigureTable& tab, const ServedOrder& served) {
    // The name-order run: this build serves there every tunable and every item with levels, the
    // full application only its service interface's items (its other tunables follow in debug
    // order). The end run: this build's are the inputs of every operator-command block, the full
    // application's the input and output pairs of five of them.
    const std::string byName = "ours holds every tunable and every item with levels but the operator-command "
                               "inputs, the full application only its service interface's, its other tunables "
                               "in debug order";
    const std::string inDebug = "the full application lists here the tunables outside its service interface, which "
                                "ours serves in name order";
    const std::string atEnd = "ours ends with the inputs of every operator-command block, the full application with "
                              "the input and output pairs of five of them, the other commands' inputs being among "
                              "the special-case tunables it serves in name order";
    tab.cuts.push_back({"by run",
                        {{"served items in name order", static_cast<long>(served.firstRun.size()), 3016, byName},
                         {"variables in debug order", static_cast<long>(served.debugRun.size()), 51299, inDebug},
                         {"operator-command pins", static_cast<long>(served.endRun.size()), 64, atEnd}}});
    {
        // The first run by what its items are (a special-case item counted as such).
        long fr[6] = {};   // real, boolean, integer, text tunables, special-case, others
        for (int vid : served.firstRun) {
            const Var& v = m.vars[vid];
            fr[v.a.special ? 4 : !v.a.tunable ? 5 : v.ty == Ty::Real ? 0 : v.ty == Ty::Bool ? 1 : v.ty == Ty::Text ? 3
               : v.ty == Ty::Timer ? 5 : 2]++;
        }
        // Booleans and texts: this build puts by name those declared tunable, and the saved ones that
        // have service levels among the other items; its other saved ones follow in debug order.
        auto declared = [](const std::string& what) {
            return "ours counts here the " + what + " declared tunable, the full application those of its service " +
                   "interface: each serves its other saved " + what + " in debug order, ours those with " +
                   "service levels by name among the other items";
        };
        tab.cuts.push_back({"the name-order run by item",
                            {{"real tunables", fr[0], 984, byName},
                             {"boolean tunables", fr[1], 828, declared("booleans")},
                             {"integer tunables", fr[2], 533, byName},
                             {"text tunables", fr[3], 389, declared("texts")},
                             {"special-case tunables", fr[4], 233,
                              "the operator-command inputs, which ours serves at the end"},
                             {"other items", fr[5], 49,
                              "ours puts by name its timer tunable and every item with service levels that is no "
                              "tunable, the full application the plain variables of its service interface, both the "
                              "others in debug order"},
                             {"variables in debug order", static_cast<long>(served.debugRun.size()), 51299, inDebug},
                             {"operator-command pins", static_cast<long>(served.endRun.size()), 64, atEnd}}});
    }
    tab.line("HmiData", static_cast<long>(served.entries.size()), 54379);
}

// The rows of the user-block tables: the instances, the pin aliases and references.
void Report::user_block_rows(FigureTable& tab) {
    long nRefs = 0;
    for (auto& [sn, s] : m.sheets) nRefs += static_cast<long>(s.refs.size());
    const long nUb = static_cast<long>(m.ubParents.size()) -
                     static_cast<long>(std::count(m.ubParents.begin(), m.ubParents.end(), std::string()));
    tab.line("UserBlockNames", nUb, 194);
    {
        // The 11 references known by name: the servo functions in use (CAN_CNTRL), a servo
        // controller's message error (DRVR_EVENTS) and the valve devices' demands (MOD_IO).
        const long nAliases = static_cast<long>(m.outputMaps.size()) - nRefs;
        tab.why = std::to_string(nRefs) + " of the full application's 171 \"%\" references are declared (`ref` " +
                  "lines): the diagram names 11, the other 160 it gives by count only; " + std::to_string(nAliases) +
                  " pin aliases beside the full application's 4150" +
                  (nAliases < 4150 ? ", which hold " + std::to_string(4150 - nAliases) +
                                         " more than the pins the diagram lists for the kinds and instances"
                                   : std::string());
    }
    tab.line("UBOutputMaps", static_cast<long>(m.outputMaps.size()), 4321);
}

// The rows of the home pools mr_*: by band, named slots and unnamed state words.
void Report::pool_rows(FigureTable& tab, const DebugOrder& dbg) {
    const char* pn[] = {"mr_b", "mr_r", "mr_i", "mr_t", "mr_c"};
    const long pp[] = {36317, 19265, 9627, 2451, 1538};
    // The full application's first slot of each band (R5 .. R160, no group) and their named slots.
    const long bandFull[NPOOL][7] = {{0, 6, 2748, 5772, 14355, 21892, 36211},
                                      {0, 7, 1728, 2982, 7640, 11380, 19265},
                                      {0, 8, 529, 1358, 3430, 5394, 9410},
                                      {0, 0, 195, 641, 2090, 2248, 2451},
                                      {0, 0, 23, 39, 66, 283, 1515}};
    const long namedFull[] = {28899, 13872, 7636, 2300, 1536};
    // The data logger's state words by pool: STARTED, RUN_REQ, COLLECT_REQ and five OWN_ flags,
    // no real, five OWN_ counts and SAMPLE_MS, LOG_TIME, OWN_CFG_ID. They count where the
    // application has the logger and does not declare them.
    constexpr long kLoggerOwnWords[NPOOL] = {8, 0, 6, 1, 1};
    bool loggerOwn = false, loggerDeclared = false;
    for (auto& v : m.vars) {
        if (v.full() == "DATALOG_SLOW.TREND_DLOG.B_ENABLE") loggerOwn = true;
        if (v.full() == "DATALOG_SLOW.TREND_DLOG.OWN_COLLECTING") loggerDeclared = true;
    }
    loggerOwn = loggerOwn && !loggerDeclared;
    long named[NPOOL] = {};
    // Named words with a debug entry that this build keeps in each CPU's own memory (`local`),
    // by pool, and their sheets: the full application's named slots are its debug table's words.
    long localNamed[NPOOL] = {};
    std::set<std::string> localSheets[NPOOL];
    for (auto& v : m.vars) {
        if (v.state || v.placeholder || v.a.nodebug || v.field.empty()) continue;
        if (!v.a.local) ++named[pool_of(v.ty)];
        else {
            ++localNamed[pool_of(v.ty)];
            localSheets[pool_of(v.ty)].insert(v.sheet);
        }
    }
    for (int p = 0; p < NPOOL; ++p) {
        // The NV-log task's words (pseudo group RKZSPL) share the band of no group here; where
        // they are all that band holds and the full application's pool has no such band, they are the
        // difference.
        std::vector<std::string> task;
        for (auto& v : m.vars)
            if (v.grp == GRkzspl && pool_of(v.ty) == p && !v.a.local) task.push_back(v.full());
        std::vector<Category> cats;
        for (int g = 0; g <= GNone; ++g) {
            const long ours = (g < GNone ? m.bandStart[p][g + 1] : m.poolCount[p]) - m.bandStart[p][g];
            const long full = (g < GNone ? bandFull[p][g + 1] : pp[p]) - bandFull[p][g];
            std::string why;
            if (g == GNone && full == 0 && !task.empty() && ours == static_cast<long>(task.size()))
                why = "the NV-log task's words " + task.front() + (task.size() > 1 ? " .. " + task.back() : "") +
                      " (pseudo group RKZSPL), which ours bands with the variables of no group: the full " +
                      "application's pool has no band of no group, its task words lie in a rate group's band";
            cats.push_back({g < GNone ? gname(g) : "no group", ours, full, why});
        }
        // Unnamed words: this build keeps the state words the block kinds give, kind by kind; what the
        // full application's pool holds beyond them no block kind accounts for.
        // The trend data logger's state words (its STARTED .. LOG_TIME) are the exception: this
        // build keeps them in each CPU's own memory, where a rejoining CPU's copy of the pools
        // does not reach them.
        const long unnamed = m.poolCount[p] - named[p], unnamedFull = pp[p] - namedFull[p];
        const long logger = loggerOwn ? kLoggerOwnWords[p] : 0;
        std::string why;
        if (unnamed < unnamedFull) {
            why = "ours holds the state words that each block kind gives its blocks";
            if (logger > 0)
                why += " but the data logger DATALOG_SLOW.TREND_DLOG's " + std::to_string(logger) +
                       ", which it keeps in each CPU's own memory outside the pools";
            if (unnamedFull - unnamed > logger)
                why += ", and the full application's pool holds " + std::to_string(unnamedFull - unnamed - logger) +
                       " more, which the diagram gives to no block kind";
        }
        // Named words: the full application's are the words of its debug table (without the pseudo-sheets),
        // so where this build's named and local words are its debug table's, the table's count by
        // type gives the difference.
        // (The debug table's types B, A, I, T, C are in the order of the pools; its unsigned
        // integers lie in the integer pool.)
        const long dbgPool = dbg.counts[p][0] + dbg.counts[p][1] + dbg.counts[p][2] + (p == PI ? dbg.counts[5][0] : 0);
        std::string whyNamed;
        if (named[p] + localNamed[p] == dbgPool) {
            std::string sheets;
            for (auto& sn : localSheets[p]) sheets += (sheets.empty() ? "" : " and ") + sn;
            whyNamed = "the full application's named slots are the words of its debug table" +
                       (localNamed[p] > 0 ? ", and ours keeps " + std::to_string(localNamed[p]) +
                                                " words of its debug table, those of " + sheets +
                                                ", in each CPU's own memory outside the pools"
                                          : std::string()) +
                       ": the debug table's count by type shows the difference in full";
        }
        std::vector<Category> slots;
        slots.push_back({"named", named[p], namedFull[p], whyNamed});
        slots.push_back({"unnamed", unnamed, unnamedFull, why});
        // The bands split the same words by group: where the named and unnamed counts carry their
        // reasons, so do the bands.
        const bool slotsTold = (named[p] == namedFull[p] || !whyNamed.empty()) && (unnamed == unnamedFull || !why.empty());
        for (Category& c : cats)
            if (c.why.empty() && slotsTold) c.why = "the band's words are among the named and unnamed ones counted next";
        tab.cuts.push_back({"by band", cats});
        tab.cuts.push_back({"named slots and unnamed state words", slots});
        tab.line(pn[p], m.poolCount[p], pp[p]);
    }
}

// The rows of the snapshot pools up_* and dn_*: by band, by group pair.
void Report::snapshot_rows(FigureTable& tab) {
    // The full application's snapshot bands: R80/RKZSPL, R20/RKZSPL, then by the faster group R5 .. R80.
    const char* bn[] = {"R80/RKZSPL", "R20/RKZSPL", "R5", "R10", "R20", "R40", "R80"};
    const long upFull[NPOOL][7] = {{1, 4, 0, 672, 484, 510, 753},
                                    {11, 0, 0, 333, 219, 284, 391},
                                    {1, 0, 0, 34, 81, 67, 77},
                                    {0, 0, 0, 4, 72, 0, 0},
                                    {0, 0, 0, 0, 0, 0, 0}};
    const long dnFull[NPOOL][7] = {{1, 16, 2, 943, 766, 754, 432},
                                    {11, 0, 0, 292, 68, 124, 51},
                                    {1, 0, 0, 30, 23, 8, 21},
                                    {0, 0, 0, 22, 3, 0, 0},
                                    {0, 0, 0, 1, 0, 0, 0}};
    long snapBand[2][NPOOL][7] = {};
    for (const Snap& s : m.snaps) {
        const int band = s.slow == GRkzspl ? (s.fast == R80 ? 0 : 1) : 2 + s.fast;
        if (band < 7) ++snapBand[s.down ? 1 : 0][pool_of(m.vars[s.var].ty)][band];
    }
    const long up[] = {2424, 1238, 260, 76, 1}, dn[] = {2914, 546, 83, 25, 1};
    // The full application's slots by group pair (faster/slower), down and up, per pool.
    const long dnPair[kNumPairs][NPOOL] = {{1, 0, 0, 0, 0},     {1, 0, 0, 0, 0},    {155, 76, 3, 22, 0},
                                           {264, 37, 1, 0, 0},  {133, 93, 14, 0, 0}, {391, 86, 12, 0, 1},
                                           {326, 20, 9, 1, 0},  {193, 9, 4, 1, 0},  {247, 39, 10, 1, 0},
                                           {16, 0, 0, 0, 0},    {56, 38, 1, 0, 0},  {698, 86, 7, 0, 0},
                                           {432, 51, 21, 0, 0}, {1, 11, 1, 0, 0}};
    const long upPair[kNumPairs][NPOOL] = {{0, 0, 0, 0, 0},      {0, 0, 0, 0, 0},      {141, 26, 0, 4, 0},
                                           {198, 25, 0, 0, 0},   {84, 18, 3, 0, 0},    {249, 264, 31, 0, 0},
                                           {60, 26, 0, 72, 0},   {109, 42, 16, 0, 0},  {315, 151, 65, 0, 0},
                                           {4, 0, 0, 0, 0},      {198, 59, 0, 0, 0},   {312, 225, 67, 0, 0},
                                           {753, 391, 77, 0, 0}, {1, 11, 1, 0, 0}};
    long snapPair[2][NPOOL][kNumPairs] = {};
    for (const Snap& s : m.snaps)
        for (int k = 0; k < kNumPairs; ++k)
            if (s.fast == kGroupPairs[k][0] && s.slow == kGroupPairs[k][1]) ++snapPair[s.down ? 1 : 0][pool_of(m.vars[s.var].ty)][k];
    for (int d = 0; d < 2; ++d)
        for (int p = 0; p < NPOOL; ++p) {
            std::vector<Category> cats;
            for (int b = 0; b < 7; ++b) {
                // The off-task words this build does not hand over through a slot: the
                // actuator channels' twenty, which no code writes and nothing reads; the
                // NV-log task's acknowledge and count, each CPU's own handshake; the TCP
                // link's unit word, which the Modbus master reads in its home slot.
                std::string why;
                if (b == 1)
                    why = "the actuator channels' off-task words, which no code writes and nothing reads: "
                          "ours hands none of them over";
                else if (b == 0 && d == 0 && (p == PB || p == PI))
                    why = std::string("the NV-log task's ") + (p == PB ? "acknowledge" : "count") +
                          " word, part of each CPU's own handshake with its task: ours keeps it outside the "
                          "pools";
                else if (b == 0 && d == 1 && p == PI)
                    why = "the TCP link's word, which ours reads in its home slot";
                cats.push_back({bn[b], snapBand[d][p][b], (d ? dnFull : upFull)[p][b], why});
            }
            // The full application keeps one up_c slot that no transfer writes and nothing reads; this
            // build allocates only the slots a transfer writes.
            if (d == 0 && p == PC)
                cats.push_back({"unused", 0, 1,
                                "the full application's one text slot that no transfer writes and nothing "
                                "reads: ours "
                                "allocates only the slots a transfer writes"});
            // The same slots by pair: the RKZSPL pairs are the first two bands.
            const std::string row = (d ? "dn_" : "up_") + std::string(pl(Pool(p)));
            std::vector<Category> byPair;
            for (int k = 0; k < kNumPairs; ++k) {
                const int band = kGroupPairs[k][1] == GRkzspl ? (kGroupPairs[k][0] == R80 ? 0 : 1) : -1;
                const long full = (d ? dnPair : upPair)[k][p];
                byPair.push_back({gname(kGroupPairs[k][0]) + std::string("/") + gname(kGroupPairs[k][1]), snapPair[d][p][k], full,
                                  band >= 0 ? cats[band].why
                                            : pair_why(d, kGroupPairs[k][0], kGroupPairs[k][1], p, snapPair[d][p][k], full)});
            }
            if (d == 0 && p == PC) byPair.push_back(cats.back());
            // A band of a faster group holds that group's pairs: where each of them that
            // differs carries its reason, the band refers to them.
            for (int b = 2; b < 7; ++b) {
                bool told = true;
                for (int k = 0; k < kNumPairs; ++k) {
                    const Category& c = byPair[static_cast<size_t>(k)];
                    if (kGroupPairs[k][0] == b - 2 && kGroupPairs[k][1] != GRkzspl && c.ours != c.full && c.why.empty() &&
                        untold_why(row.c_str(), c).empty())
                        told = false;
                }
                if (cats[b].why.empty() && told) cats[b].why = "the band's pairs below give the reasons";
            }
            tab.cuts.push_back({"by band", cats});
            tab.cuts.push_back({"by pair", byPair});
            tab.line(row.c_str(), m.snapCount[d][p], (d ? dn : up)[p]);
        }
}

// The rows of the chunks, one per group.
void Report::chunk_rows(FigureTable& tab) {
    const long ch[] = {1, 38, 33, 79, 90, 238};
    for (int g = 0; g < 6; ++g) {
        // A group's store-phase chunks run at the end of its last stepped chunk.
        if (m.storeChunks[g] == ch[g] && m.numChunks[g] < ch[g])
            tab.why = "chunks " + std::to_string(m.numChunks[g] + 1) + " .. " + std::to_string(ch[g]) +
                      " are the store phase, run at the end of chunk " + std::to_string(m.numChunks[g]);
        tab.line((std::string("chunks ") + gname(g)).c_str(), m.numChunks[g], ch[g]);
    }
}

// The row of the unit delays: by group and kind.
void Report::delay_rows(FigureTable& tab) {
    // The full application's unit delays by group (R10 .. R160) and kind (reals, booleans, integers).
    const long udFull[5][3] = {{39, 30, 1}, {1, 23, 2}, {112, 11, 0}, {71, 41, 0}, {40, 141, 0}};
    const char* kn[] = {"reals", "booleans", "integers"};
    long ud[5][3] = {};
    long elsewhere = 0;
    for (auto& u : m.delays) {
        const int k = u.ty == Ty::Real ? 0 : u.ty == Ty::Bool ? 1 : 2;
        if (u.grp >= R10 && u.grp <= R160) ++ud[u.grp - R10][k];
        else ++elsewhere;
    }
    // A band short of the full application's slot count: every delay a sheet names is declared (a
    // read of an undeclared delay stops the build), so the full application's band holds a slot that no
    // named delay takes.
    const std::string spare = "the full application's slot count for the band, which no delay it names fills: "
                              "every named delay is declared here and a read of an undeclared one stops "
                              "the build";
    std::vector<Category> cats;
    for (int g = 0; g < 5; ++g)
        for (int k = 0; k < 3; ++k)
            cats.push_back({gname(g + R10) + std::string(" ") + kn[k], ud[g][k], udFull[g][k],
                            ud[g][k] < udFull[g][k] ? spare : std::string()});
    cats.push_back({"other groups", elsewhere, 0});
    tab.cuts.push_back({"by group and kind", cats});
    tab.line("unit delays", static_cast<long>(m.delays.size()), 512);
}

// The rows of the tunable booleans and texts, and the debug entries by type and kind.
void Report::tunable_rows(FigureTable& tab, const DebugOrder& dbg) {
    // Saved booleans and texts are tunables of the debug table (kind "*" or "S").
    tab.cuts.push_back({"by kind", {{"tunable", dbg.counts[0][1], 2358}, {"special-case", dbg.counts[0][2], 254}}});
    tab.line("tunable B", dbg.counts[0][1] + dbg.counts[0][2], 2612);
    tab.line("tunable C", dbg.counts[4][1], 450);
    tab.out << "\nDebug entries by type and kind (plain, tunable, special): B " << dbg.counts[0][0] << "/" << dbg.counts[0][1]
        << "/" << dbg.counts[0][2] << ", A " << dbg.counts[1][0] << "/" << dbg.counts[1][1] << "/" << dbg.counts[1][2] << ", I "
        << dbg.counts[2][0] << "/" << dbg.counts[2][1] << ", T " << dbg.counts[3][0] << "/" << dbg.counts[3][1] << ", C "
        << dbg.counts[4][0] << "/" << dbg.counts[4][1] << ", U " << dbg.counts[5][0] << "\n";
}
// The build report's table of figures, row by row.
std::string Report::figures(const DebugOrder& dbg, const std::vector<int>& saved, const ServedOrder& served) {
    FigureTable tab;
    tab.out << "table            ours   full application   why they differ\n";
    const SavedWords sw = saved_words(dbg, saved);
    sheet_rows(tab, dbg);
    debug_rows(tab, dbg, sw);
    tune_rows(tab, dbg, sw);
    save_rows(tab, dbg, sw, saved);
    served_rows(tab, served);
    user_block_rows(tab);
    pool_rows(tab, dbg);
    snapshot_rows(tab);
    chunk_rows(tab);
    delay_rows(tab);
    tunable_rows(tab, dbg);
    return tab.out.str();
}

// The build report: the figures, the service interface definition's (sid), the placeholders,
// the lists, the placement and the chunk map.
std::string Report::text(const DebugOrder& dbg, const std::vector<int>& saved, const ServedOrder& served,
                         const std::string& sid) {
    std::ostringstream o;
    o << "appgen build report\n\n";
    const Identity& id = m.ident;
    if (!id.changetoken.empty() && served.token == 0)
        o << "note: change-token variable " << id.changetoken << " is not served yet; ChangeTokenHandle is 0\n\n";
    o << figures(dbg, saved, served) << sid << "\nPlaceholders (declared reads that no sheet produces yet):\n";
    // With the lists, a placeholder is a value no sheet of the system produces (its reason on
    // the `unproduced` line); without them, any read that no sheet produces.
    int n = 0, nUnproduced = 0;
    std::ostringstream un;
    for (auto& v : m.vars) {
        if (!v.placeholder) continue;
        auto u = m.listed[kUnproduced].find(v.full());
        if (u != m.listed[kUnproduced].end()) {
            ++nUnproduced;
            un << "  " << v.full() << " " << letter(v.ty) << " " << gname(v.grp) << ": " << u->second.reason << "\n";
            continue;
        }
        ++n;
        o << "  " << v.full() << " " << letter(v.ty) << " " << gname(v.grp) << " (first read at " << v.loc.str()
          << ")\n";
    }
    if (n == 0) o << "  none\n";
    o << "placeholders: " << n << "\n";
    if (m.producersChecked) {
        o << "\nRead, and produced by no sheet of the system (the list `unproduced`):\n" << un.str();
        if (nUnproduced == 0) o << "  none\n";
        o << "\nWritten by the runtime (the list `written`):\n";
        for (auto& [name, l] : m.listed[kWritten]) o << "  " << name << " " << l.source << ": " << l.reason << "\n";
        if (m.listed[kWritten].empty()) o << "  none\n";
    }
    // Tables of values (the Modbus lists ...) whose entries still read a placeholder.
    std::ostringstream tp;
    for (auto& [sn, s] : m.sheets)
        for (const InstTable& t : s.tables) {
            if (t.placeholders.empty()) continue;
            tp << "  " << sn << "." << t.name << ": " << t.placeholders.size() << " of " << t.slots.size() << " entries\n";
            for (const std::string& e : t.placeholders) tp << "    " << e << "\n";
        }
    if (!tp.str().empty()) o << "\nTable entries whose source is still a placeholder:\n" << tp.str();
    if (!m.placeReport.empty()) {
        o << "\nPlacement (declared steps beside the blocks each chunk must hold):\n";
        for (auto& l : m.placeReport) o << l << "\n";
    }
    if (!m.chunkReport.empty()) {
        o << "\nChunk map (each chunk's steps in order, with the subsystems it belongs to):\n";
        for (auto& l : m.chunkReport) o << l << "\n";
    }
    return o.str();
}

}  // namespace

std::string build_report(const Model& m, const DebugOrder& dbg, const std::vector<int>& saved,
                         const ServedOrder& served, const std::string& sid) {
    return Report{m}.text(dbg, saved, served, sid);
}

}  // namespace appgen
