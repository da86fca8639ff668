// The chunk map: a step of a numbered subsystem folder runs in a chunk of its subsystem, or its
// line says why; the generator refuses anything else with the place and the chunk's owners.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One input file of a generator run. The number that starts a folder name gives the subsystem of
// the sheets in it: a step of 09_speed/S.sheet is reported with [9].
struct File {
    const char* name;   // may hold a folder: 09_speed/S.sheet
    std::string text;
};

struct GenRun {
    int status;
    std::string out;   // messages and, when it succeeds, the report
};

// Writes the files into a fresh temporary folder, runs the generator on it through the shell,
// waits for the result and removes the folder, so one case cannot see the files of another.
GenRun appgen(const std::vector<File>& files) {
    char tmpl[] = "/tmp/appgen_chunks_XXXXXX";
    // mkdtemp writes the chosen name over the X's, so tmpl has to be a writable array and not a
    // pointer to a literal.
    fs::path dir = mkdtemp(tmpl);
    for (const File& f : files) {
        fs::create_directories((dir / f.name).parent_path());
        // The unnamed stream is closed at the end of this statement, which hands the whole text to
        // the file system before the generator starts.
        std::ofstream(dir / f.name) << f.text;
    }
    // popen passes on standard output alone; 2>&1 adds the refusal messages to it. There is no
    // --quiet here, because the accepted cases look for lines of the report.
    std::string cmd = std::string(APPGEN_EXE) + " --out " + (dir / "out").string() + " " + dir.string() + " 2>&1";
    GenRun r{0, {}};
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.out += buf;
    // The output has been read to its end before this call waits for the process. WEXITSTATUS
    // takes the exit code out of the wait status, so the cases can compare plain 0 and 1.
    r.status = WEXITSTATUS(pclose(p));
    fs::remove_all(dir);
    return r;
}

const char* kKinds = "kind RealName\n  pin A_NAME real\nkind Inner\n  pin A_NAME real\n";
// Subsystem 9 owns R10 chunk 7; subsystem 11 owns R10 chunk 19; chunk 12 belongs to both.
const char* kMap =
    "chunks 9 R10 7 12\n"
    "chunks 11 R10 12 19..20\n"
    "chunks 9 R40 59\n";
// The kind's step names the role G1, not a rate group. The instance line binds the role:
// G1=R40:60:100 puts u_step in R40 chunk 60, and that chunk is what the map is asked about.
const char* kUbKind = "ubkind U\nblock X Inner G1\nstep G1 5 u_step\n";

struct Case {
    const char* what;
    std::vector<File> files;
    int status;
    std::vector<const char*> want;   // every text must appear in the output
};

// Most cases change one thing about the same small sheet: the step of subsystem 9 is accepted in
// chunk 7, refused in chunk 19 of subsystem 11, and accepted there again once it has a reason or a
// pending line.
TEST(ChunkMap, StepsAndRolesAgainstTheMap) {
    const Case cases[] = {
        {"a step in its subsystem's chunk",
         {{"k.kinds", kKinds}, {"placement/c.place", kMap}, {"09_speed/S.sheet", "sheet S\nblock B RealName R10\nstep R10 7 10 f B\n"}},
         0, {"R10 chunk 7 (subsystem 9):", "10 S::f [9]"}},
        {"a step in another subsystem's chunk",
         {{"k.kinds", kKinds}, {"placement/c.place", kMap}, {"09_speed/S.sheet", "sheet S\nblock B RealName R10\nstep R10 19 10 f B\n"}},
         1, {"09_speed/S.sheet:3", "step f of subsystem 9 runs in R10 chunk 19, a chunk of subsystem 11"}},
        {"a chunk no subsystem has",
         {{"k.kinds", kKinds}, {"placement/c.place", kMap}, {"09_speed/S.sheet", "sheet S\nblock B RealName R10\nstep R10 8 10 f B\n"}},
         1, {"09_speed/S.sheet:3", "R10 chunk 8, a chunk of no subsystem"}},
        {"a chunk of two subsystems takes steps of both",
         {{"k.kinds", kKinds}, {"placement/c.place", kMap},
          {"09_speed/S.sheet", "sheet S\nblock B RealName R10\nstep R10 12 10 f B\n"},
          {"11_trip/T.sheet", "sheet T\nblock B RealName R10\nstep R10 12 20 g B\n"}},
         0, {"R10 chunk 12 (subsystems 9, 11):", "10 S::f [9]", "20 T::g [11]"}},
        {"another subsystem's chunk with a reason",
         {{"k.kinds", kKinds}, {"placement/c.place", kMap},
          {"09_speed/S.sheet", "sheet S\nblock B RealName R10\nstep R10 19 10 f B because \"the trip chunk reads it first\"\n"}},
         0, {"with their reason: 1", "09_speed/S.sheet:3: step f in R10 chunk 19 (subsystem 11), subsystem 9 because "
                                     "\"the trip chunk reads it first\""}},
        {"a reason where none is needed",
         {{"k.kinds", kKinds}, {"placement/c.place", kMap},
          {"09_speed/S.sheet", "sheet S\nblock B RealName R10\nstep R10 7 10 f B because \"x\"\n"}},
         1, {"09_speed/S.sheet:3", "R10 chunk 7 is a chunk of subsystem 9; drop the reason"}},
        {"a reason that cites a document section",
         {{"k.kinds", kKinds}, {"placement/c.place", kMap},
          {"09_speed/S.sheet", "sheet S\nblock B RealName R10\nstep R10 19 10 f B because \"as 11.3 says\"\n"}},
         1, {"09_speed/S.sheet:3", "the reason names a document section"}},
        {"a pending chunk is reported, not refused",
         {{"k.kinds", kKinds}, {"placement/c.place", std::string(kMap) + "pending 9 R10 19\n"},
          {"09_speed/S.sheet", "sheet S\nblock B RealName R10\nstep R10 19 10 f B\n"}},
         0, {"not checked against the map yet: 1", "09_speed/S.sheet:3: step f of subsystem 9 in R10 chunk 19 (subsystem 11)"}},
        {"pending covers only the chunks it names",
         {{"k.kinds", kKinds}, {"placement/c.place", std::string(kMap) + "pending 9 R10 20\n"},
          {"09_speed/S.sheet", "sheet S\nblock B RealName R10\nstep R10 19 10 f B\n"}},
         1, {"09_speed/S.sheet:3", "runs in R10 chunk 19"}},
        {"a user-block role in another subsystem's chunk",
         {{"k.kinds", kKinds}, {"placement/c.place", kMap}, {"09_speed/U.sheet", kUbKind},
          {"09_speed/S.sheet", "sheet S\nub I U _ub1 G1=R40:60:100\n"}},
         1, {"09_speed/S.sheet:2", "user block I role G1 of subsystem 9 runs in R40 chunk 60, a chunk of no subsystem"}},
        {"a user-block role with a reason",
         {{"k.kinds", kKinds}, {"placement/c.place", kMap}, {"09_speed/U.sheet", kUbKind},
          {"09_speed/S.sheet", "sheet S\nub I U _ub1 G1=R40:60:100 because \"its owner's chunk reads it\"\n"}},
         0, {"user block I role G1 in R40 chunk 60 (no subsystem), subsystem 9 because"}},
        {"a user-block role in its subsystem's chunk",
         {{"k.kinds", kKinds}, {"placement/c.place", kMap}, {"09_speed/U.sheet", kUbKind},
          {"09_speed/S.sheet", "sheet S\nub I U _ub1 G1=R40:59:100\n"}},
         0, {"R40 chunk 59 (subsystem 9):"}},
        {"two steps that want one position stay in their chunk and are refused",
         {{"k.kinds", kKinds}, {"placement/c.place", kMap},
          {"09_speed/S.sheet", "sheet S\nblock B RealName R10\nblock C RealName R10\nstep R10 7 10 f B\nstep R10 7 10 g C\n"}},
         1, {"09_speed/S.sheet:5", "takes position R10 chunk 7 order 10, already taken"}},
        {"bad map lines",
         {{"k.kinds", kKinds}, {"placement/c.place", "chunks 9 R11 7\nchunks 9 R10 9..3\npending x R10\n"}},
         1, {"c.place:1: chunks: unknown rate group R11", "c.place:2: chunks: '9..3'", "c.place:3: pending: write"}},
        {"no map: folders are not checked",
         {{"k.kinds", kKinds}, {"09_speed/S.sheet", "sheet S\nblock B RealName R10\nstep R10 19 10 f B\n"}},
         0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GenRun r = appgen(c.files);
        EXPECT_EQ(r.status, c.status) << r.out;
        // The output is printed with each missing text. EXPECT, unlike ASSERT, lets the remaining
        // texts and cases run after a failure.
        for (const char* w : c.want) EXPECT_NE(r.out.find(w), std::string::npos) << "missing: " << w << "\n" << r.out;
    }
}

// The application's build report: every step of subsystems 6 to 9 and 13 is in a chunk of its
// subsystem, carries its reason, or is listed as not checked yet; the load-rejection and ratio
// transfer steps run in the speed chunk before their readers, the start sequence in its own chunks.
TEST(ChunkMap, ApplicationReport) {
    std::ifstream in(APP_REPORT);
    ASSERT_TRUE(in) << APP_REPORT;
    std::string line;
    // rfind with position 0 can match only at the start of the line, so this skips everything up
    // to the heading of the chunk map.
    while (std::getline(in, line) && line.rfind("Chunk map", 0) != 0) {
    }
    ASSERT_FALSE(in.eof()) << "the report has no chunk map";
    // For "R10 chunk 12 (subsystems 9, 11):" the groups are R10, 12 and "9, 11". For a chunk of no
    // subsystem the third group stays unmatched and reads as an empty string.
    const std::regex head(R"(^(R\d+) chunk (\d+) \((?:subsystems? ([\d, ]+)|no subsystem)\):$)");
    const std::regex step(R"(^  (-?\d+) (\w+)::(\w+) \[(\d+)\]$)");
    // Fits both kinds of listed line, "step f in R10 chunk 19 (...)" with its reason and "step f
    // of subsystem 9 in R10 chunk 19 (...)" still unchecked. It captures no sheet name, which is
    // why Key has none either.
    const std::regex listed(R"(: step (\w+) .*in (R\d+) chunk (\d+) )");
    using Key = std::tuple<std::string, std::string, int>;   // function, group, chunk
    std::map<Key, int> outside;                                // steps outside their subsystem's chunks
    std::set<Key> excused;                                     // with a reason or not checked yet
    std::map<std::string, std::pair<std::string, int>> at;     // SHEET::fn -> (group, chunk)
    // g, k and owners describe the latest chunk heading and apply to the step lines below it until
    // the next heading.
    std::string g;
    int k = 0;
    std::set<int> owners;
    std::smatch mm;
    while (std::getline(in, line)) {
        if (std::regex_match(line, mm, head)) {
            g = mm[1];
            k = std::stoi(mm[2]);
            owners.clear();
            std::stringstream ss(mm[3].str());
            // "9, 11" splits into "9" and " 11", and stoi skips the leading blank. An empty list
            // leaves owners empty, so the steps of such a chunk count as outside.
            for (std::string o; std::getline(ss, o, ',');) owners.insert(std::stoi(o));
        } else if (std::regex_match(line, mm, step)) {
            int sub = std::stoi(mm[4]);
            // Filled before the continue below, because the placement checks at the end also need
            // steps that run in a chunk of their own subsystem.
            at[mm[2].str() + "::" + mm[3].str()] = {g, k};
            if (mm[2] == "ub" || owners.count(sub)) continue;
            if (sub == 6 || sub == 7 || sub == 8 || sub == 9 || sub == 13) outside[{mm[3], g, k}] = sub;
        } else if (std::regex_search(line, mm, listed)) {
            excused.insert({mm[1], mm[2], std::stoi(mm[3])});
        }
    }
    // Compared only after the whole report is read, as a step and the line that excuses it stand
    // in different places.
    for (auto& [key, sub] : outside)
        EXPECT_TRUE(excused.count(key)) << "step " << std::get<0>(key) << " of subsystem " << sub << " in "
                                        << std::get<1>(key) << " chunk " << std::get<2>(key);
    const struct {
        const char* call;
        const char* grp;
        int chunk;
    } placed[] = {
        {"ACCEL_CTRL::loadratio_accel", "R10", 7},      {"LOAD_REJECT::loadratio_reject", "R10", 7},
        {"RATIO_XFER::loadratio_ratio", "R10", 7},      {"EXT_ACTIVE::loadratio_ext", "R10", 7},
        {"START::startseq_stop_at_minus_one", "R40", 59}, {"START::startseq_pulse", "R80", 20},
    };
    for (auto& p : placed) {
        SCOPED_TRACE(p.call);
        // The assertion has to come first: operator[] would insert a missing step with an empty
        // group and chunk 0.
        ASSERT_TRUE(at.count(p.call));
        EXPECT_EQ(at[p.call], std::make_pair(std::string(p.grp), p.chunk));
    }
    // The readers of the load-rejection values run later in the same pass.
    EXPECT_LT(at["LOAD_REJECT::loadratio_reject"].second, at["SPD_CTRL::spdpid_pv"].second);
    // Compares chunk numbers. A reader the report does not name would be inserted with chunk 0,
    // and 7 < 0 fails the check as well.
    EXPECT_LT(at["LOAD_REJECT::loadratio_reject"].second, at["LP_DRIVER::valvedem_lp_select"].second);
}

}  // namespace

namespace {

// The report's table of our figures beside the full application's: every row whose figures differ
// says why, and where the reason cuts the difference into categories ("NAME OURS of FULL (+D)"), the
// categories of each list add up to the whole difference. A category's reason follows its
// figure in brackets, beside every category.
TEST(ReportTable, EveryDifferenceHasItsReason) {
    std::ifstream in(APP_REPORT);
    ASSERT_TRUE(in) << APP_REPORT;
    std::string line;
    while (std::getline(in, line) && line.rfind("table ", 0) != 0) {
    }
    ASSERT_FALSE(in.eof()) << "the report has no table of figures";
    // A row is a name of one or two words ("sheets", "unit delays"), our figure, the full
    // application's figure and an optional reason.
    const std::regex row(R"(^(\S+(?: \S+)?) +(\d+) +(\d+)(?: +(.*))?$)");
    // The closing bracket is optional in the pattern so that an unclosed reason still matches and
    // can be reported as such below.
    const std::regex figure(R"(\(([+-]\d+)\)( \[([^\]]*)\]?)?)");
    std::set<std::string> seen;
    while (std::getline(in, line) && !line.empty()) {
        std::smatch mm;
        ASSERT_TRUE(std::regex_match(line, mm, row)) << line;
        const std::string name = mm[1];
        seen.insert(name);
        // Ours minus full, the same sign as the figures in the reason: 10 against 12 gives -2, so
        // the categories must add up to -2, for example (-3) and (+1).
        const long diff = std::stol(mm[2]) - std::stol(mm[3]);
        const std::string why = mm[4];
        if (diff == 0) {
            EXPECT_TRUE(why.empty()) << line;
            continue;
        }
        EXPECT_FALSE(why.empty()) << "no reason: " << line;
        EXPECT_EQ(why.find("not accounted for"), std::string::npos) << line;
        std::stringstream lists(why);
        // Each part between semicolons is a complete breakdown by itself. A semicolon inside a
        // bracketed reason would cut it in two and show up as an unclosed reason.
        for (std::string list; std::getline(lists, list, ';');) {
            long sum = 0;
            bool cut = false;
            for (auto it = std::sregex_iterator(list.begin(), list.end(), figure); it != std::sregex_iterator(); ++it) {
                sum += std::stol((*it)[1]);
                cut = true;
                if ((*it)[2].matched) {
                    EXPECT_EQ((*it)[2].str().back(), ']') << name << ": an unclosed reason in: " << list;
                    EXPECT_FALSE((*it)[3].str().empty()) << name << ": an empty reason in: " << list;
                } else {
                    ADD_FAILURE() << name << ": no reason beside " << (*it)[0] << " in: " << list;
                }
            }
            // A list without any figure is a plain sentence and has no sum to check.
            if (cut) {
                EXPECT_EQ(sum, diff) << name << ":" << list;
            }
        }
    }
    // Without these names a table that lost its rows would pass, since the loop above checks only
    // the rows it finds.
    for (const char* n : {"sheets", "_dbug_var", "_eeinittab", "HmiData", "mr_b", "up_c", "dn_i", "unit delays",
                          "tunable B"})
        EXPECT_TRUE(seen.count(n)) << "no row " << n;
}

}  // namespace
