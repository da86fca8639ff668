// The generator refuses inconsistent declarations with a message that names the places.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One input file. The name takes part in the test: the endings .kinds, .sheet and .place and the
// plain names reads, written and unproduced go with different forms of line, and the messages
// quote the name with a line number.
struct File {
    const char* name;
    std::string text;
};

// Result of one run. A status of 0 means the declarations were accepted and 1 that they were
// refused; err holds standard output and standard error together, in the order they arrived.
struct GenRun {
    int status;
    std::string err;
};

// Runs the generator on the files; `out`, when given, receives the text of every file it wrote.
GenRun appgen(const std::vector<File>& files, std::string* out = nullptr) {
    // mkdtemp fills in the X's in place, so this has to be a writable array. Each run gets a
    // folder of its own, which keeps test programs that run side by side apart.
    char tmpl[] = "/tmp/appgen_err_XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    for (const File& f : files) {
        // Makes the folder for names such as F/reads or a/written. For a plain name the parent is
        // the temporary folder itself, and the call changes nothing.
        fs::create_directories((dir / f.name).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the text is
        // complete on disk before the generator reads it.
        std::ofstream(dir / f.name) << f.text;
    }
    // The output folder lies under the input folder but does not exist yet when the run starts.
    // With --quiet the report is not printed; tests that want it find it among the written files
    // collected in `out`.
    std::string cmd = std::string(APPGEN_EXE) + " --quiet --out " + (dir / "out").string() + " " + dir.string() +
                      " 2>&1";
    GenRun r{0, {}};
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.err += buf;
    // The loop above has read the pipe to its end, so the process is not stopped by a full or
    // closed pipe before pclose waits for it. A message longer than the buffer arrives in pieces
    // that += joins again.
    r.status = WEXITSTATUS(pclose(p));
    // A refused run may leave no output folder, and the directory iterator throws on a missing
    // one. The order in which it visits files is unspecified, so a test may look for a text inside
    // one file but must not rely on the order between files. The texts are appended; `out` is not
    // cleared first.
    if (out != nullptr && fs::exists(dir / "out"))
        for (const auto& e : fs::recursive_directory_iterator(dir / "out"))
            if (e.is_regular_file()) {
                std::ifstream in(e.path());
                *out += std::string(std::istreambuf_iterator<char>(in), {});
            }
    // Removed only after the output has been read back; from here on the caller has nothing but
    // the strings.
    fs::remove_all(dir);
    return r;
}

const char* kKinds = "kind RealName\n  pin A_NAME real\nkind Tune\n  pin TUNE real tunable\n  pin OUT real\n";
// A kind with a runtime struct whose wiring leaves one state word out.
const char* kWired =
    "kind Timed\n  struct blk::T t.h\n  pin OUT bool\n  state real TIMER\n  state real SPARE\n"
    "  wire OUT timer=st.TIMER\n";
// The word open lets a block of the kind declare pins and state words of its own. The latch cases
// need this, as they write IN_1, SEL_1 and the other pins on the block and not in the kind.
const char* kLatch =
    "kind Latch open latch\n  pin FIRST_ALM int\n  state timer EVENT_TM count=3\n";

// One declaration set and what the generator must say about it. The files have to be complete
// apart from the intended mistake, otherwise another message could appear first and hide the one
// under test.
struct Case {
    const char* what;
    std::vector<File> files;
    std::vector<const char*> want;   // every text must appear in the message
};

// Each case is a small set with one kind of inconsistency. Where two declarations contradict each
// other, the wanted texts usually include both places, so that a message naming just one of them
// fails the case.
TEST(AppgenErrors, RefusedDeclarations) {
    // The numbers after the file names count the lines of the text from 1. In "sheet S\nblock B
    // Tune R40\n  pin TUEN min=0\n" the misspelt pin is on the third line, hence S.sheet:3.
    // Inserting a line into a case's text shifts the numbers it expects.
    const Case cases[] = {
        {"misspelt pin of a kind",
         {{"k.kinds", kKinds}, {"S.sheet", "sheet S\nblock B Tune R40\n  pin TUEN min=0\n"}},
         {"S.sheet:3", "kind Tune has no pin TUEN", "k.kinds:3"}},
        {"a momentary function's name on a pin that is no operator-command input",
         {{"k.kinds", "kind Cmd\n  pin IN_1 bool hmiend\n  pin OUT_1 bool\n"},
          {"S.sheet", "sheet S\nblock C Cmd R40\n  pin IN_1 \"moment=Test 1\"\n  pin OUT_1 \"moment=Lost\"\n"}},
         {"S.sheet:4", "S.C.OUT_1: moment= names the function of an operator-command input"}},
        {"unknown kind",
         {{"k.kinds", kKinds}, {"S.sheet", "sheet S\nblock B RealNam R40\n"}},
         {"S.sheet:2", "unknown block kind RealNam"}},
        {"a fixed value on a pin named only as a tunable",
         {{"k.kinds", "kind Pulse\n  pin OUT bool\n  pin LEN real opt tunedonly\n"},
          {"S.sheet", "sheet S\nblock P Pulse R40\n  pin LEN const=0.5\nblock T Pulse R40\n  pin LEN tunable default=1\n"}},
         {"S.sheet:3", "pin S.P.LEN of kind Pulse is named only as a tunable"}},
        {"read with another type than the producer's",
         {{"k.kinds", kKinds},
          {"P.sheet", "sheet P\nblock B RealName R10\n"},
          {"Q.sheet", "sheet Q\nread R40 P.B.A_NAME int R10\n"}},
         {"Q.sheet:2", "P.sheet:2", "reads P.B.A_NAME as int of R10 but it is declared real of R10"}},
        {"read with another group than the producer's",
         {{"k.kinds", kKinds},
          {"P.sheet", "sheet P\nblock B RealName R10\n"},
          {"Q.sheet", "sheet Q\nread R40 P.B.A_NAME real R20\n"}},
         {"Q.sheet:2", "P.sheet:2", "real of R20"}},
        {"a read of an unknown reader group",
         {{"Q.sheet", "sheet Q\nread R7 IO.X.Y real R10\n"}},
         {"Q.sheet:2: unknown reader group R7"}},
        {"a read of an unknown source group",
         {{"Q.sheet", "sheet Q\nread R10 IO.X.Y real R7\n"}},
         {"Q.sheet:2: unknown source group R7"}},
        {"two files give one variable two types",
         {{"k.kinds", "kind Free open\n"},
          {"a.sheet", "sheet S\nblock B Free R10\n  pin X real\n"},
          {"b.sheet", "sheet S\nblock B Free R10\n  pin X int\n"}},
         {"a.sheet:3", "b.sheet:3", "variable S.B.X declared"}},
        {"two files give one block two groups",
         {{"k.kinds", kKinds},
          {"a.sheet", "sheet S\nblock B RealName R10\n"},
          {"b.sheet", "sheet S\nblock B RealName R20\n"}},
         {"a.sheet:2", "b.sheet:2", "block S.B declared"}},
        {"two reads of one placeholder disagree",
         {{"a.sheet", "sheet A\nread R40 IO.X.Y real R10\n"}, {"b.sheet", "sheet B\nread R80 IO.X.Y bool R10\n"}},
         {"a.sheet:2", "b.sheet:2", "read as real"}},
        {"a group pair without transfer",
         {{"k.kinds", kKinds},
          {"P.sheet", "sheet P\nblock B RealName R5\n"},
          {"Q.sheet", "sheet Q\nread R20 P.B.A_NAME real R5\n"}},
         {"Q.sheet:2", "no transfer between R5 and R20"}},
        {"two steps at one position",
         {{"a.sheet", "sheet A\nstep R40 3 10 one\n"}, {"b.sheet", "sheet B\nstep R40 3 10 two\n"}},
         {"a.sheet:2", "b.sheet:2", "chunk 3 order 10"}},
        {"steps outside the rate groups",
         {{"S.sheet", "sheet S\nstep None 1 10 f\nstep R7 1 10 g\n"}},
         {"S.sheet:2: step f: steps run in R5 .. R160, not None", "S.sheet:3: step g: steps run in R5 .. R160, not R7"}},
        {"storechunks below the group's last stepped chunk",
         {{"S.sheet", "sheet S\nstep R10 2 10 f\n"}, {"store.place", "storechunks R10 1\n"}},
         {"store.place:1: storechunks: R10 has steps in chunk 2, past 1"}},
        {"a read of a pin its block lacks",
         {{"k.kinds", kKinds},
          {"P.sheet", "sheet P\nblock B RealName R10\n"},
          {"Q.sheet", "sheet Q\nread R10 P.B.A_NAM real R10\n"}},
         {"Q.sheet:2", "has no pin A_NAM"}},
        {"a user block without a group for its role",
         {{"k.kinds", kKinds},
          {"U.sheet", "ubkind UK\nblock IN RealName G1\n"},
          {"P.sheet", "sheet P\nub X UK _ub1 G2=R40\n"}},
         {"P.sheet:2", "binds no group to role G1"}},
        {"an alias to a name the kind does not declare",
         {{"k.kinds", kKinds},
          {"U.sheet", "ubkind U\nblock V RealName G\nalias V_OUT V.A_NAM\n"},
          {"P.sheet", "sheet P\nub X U _ub1 G=R10\n"}},
         {"U.sheet:", "alias V_OUT of user-block kind U names V.A_NAM, which the kind does not declare"}},
        {"labels of an unknown enumeration",
         {{"k.kinds", kKinds}, {"S.sheet", "sheet S\nblock B Tune R40\n  pin TUNE enum=NONE\n"}},
         {"S.sheet:3", "no enumeration NONE"}},
        {"labels of a real",
         {{"k.kinds", kKinds},
          {"S.sheet", "enumeration E 1=one\nsheet S\nblock B Tune R40\n  pin TUNE enum=E\n"}},
         {"S.sheet:4", "labels integers and booleans, not real"}},
        {"a sample of another type",
         {{"k.kinds", "kind Free open\n"}, {"S.sheet", "sheet S\nblock B Free R40\n  pin X real\n  pin Y int sample=X\n"}},
         {"S.sheet:4: pin S.B.Y samples X, which is no pin of its block and type"}},
        {"one value labelled twice",
         {{"S.sheet", "enumeration E 1=one 2=two\nenumeration E 1=uno\n"}},
         {"S.sheet:2", "value 1 named twice"}},
        {"a label for a value that is no number",
         {{"S.sheet", "enumeration E x=one\n"}},
         {"S.sheet:1", "'x' is not a whole number"}},
        {"an instance limit other than min and max",
         {{"k.kinds", kKinds},
          {"U.sheet", "ubkind U\nblock B Tune G1\n  pin TUNE min=0 max=10\n"},
          {"P.sheet", "sheet P\nub X U _ub1 G1=R160 B.TUNE:step=5\n"}},
         {"P.sheet:2", "'B.TUNE:step'"}},
        {"an unknown statement",
         {{"a.sheet", "sheet A\nblok B X R10\n"}},
         {"a.sheet:2", "unknown statement 'blok'"}},
        {"a line short of its statement's words",
         {{"a.sheet", "sheet A\ninitstep R10 1\n"}},
         {"a.sheet:2", "'initstep' needs: initstep GROUP|late ORDER FUNCTION"}},
        {"a sheet's statement inside a kind",
         {{"k.kinds", "kind K\n  step R10 1 10 f\n"}},
         {"k.kinds:2", "'step' is not a kind statement"}},
        {"a record type's line that is no wire",
         {{"k.kinds", "rectype foo_t foo.h local\n  pin X real\n"}},
         {"k.kinds:2", "'pin' is not a record-type statement (wire)"}},
        {"a sheet's statement before any sheet",
         {{"a.sheet", "step R10 1 10 f\n"}},
         {"a.sheet:1", "'step' outside a sheet"}},
        {"a block's line before any block",
         {{"a.sheet", "sheet A\n  pin X real\n"}},
         {"a.sheet:2", "'pin' outside a block"}},
        {"a reads file's line that is no read",
         {{"F/reads", "read R10 IO.X.Y real R10\nstep R10 1 10 f\n"}},
         {"reads:2", "a reads file holds only read lines, not 'step'"}},
        {"ranges of one line with different lengths",
         {{"k.kinds", kKinds}, {"S.sheet", "sheet S\nread R10 IO.X_{1..3}.Y_{1..2} real R10\n"}},
         {"S.sheet:2", "two ranges"}},
        {"ranges in two words with different lengths",
         {{"k.kinds", kLatch}, {"S.sheet", "sheet S\nblock L Latch R10\n  msg {1..3} \"T_{1..2}\"\n"}},
         {"S.sheet:3", "same length"}},
        {"a record of a type whose placement nobody says",
         {{"k.kinds", kKinds}, {"S.sheet", "sheet S\nblock B RealName R10\n  record B_vars foo_t\n"}},
         {"S.sheet:3", "record B_vars of type foo_t: say where it lives"}},
        {"a record placed against its type",
         {{"k.kinds", std::string(kKinds) + "rectype foo_t foo.h local\n"},
          {"S.sheet", "sheet S\nblock B RealName R10\n  record B_vars foo_t tmr\n"}},
         {"S.sheet:3", "declared tmr but records of type foo_t live outside tmrSection", "k.kinds:6"}},
        {"a state word the runtime struct does not take",
         {{"k.kinds", kWired}, {"S.sheet", "sheet S\nblock B Timed R10\n"}},
         {"k.kinds:1", "block S.B (kind Timed): state word st.SPARE is wired to no field"}},
        {"a wire source the block does not have",
         {{"k.kinds", kWired}, {"S.sheet", "sheet S\nblock B Timed R10\n  wire spare=st.SPARE out=OUTT\n"}},
         {"S.sheet:3", "wire source 'OUTT' names no pin"}},
        {"a record wire item of a record the block does not have",
         {{"k.kinds", kKinds}, {"S.sheet", "sheet S\nblock B RealName R10\n  wire _vars.out=A_NAME\n"}},
         {"S.sheet:3", "wire _vars.out names no record _vars"}},
        {"a step in another chunk than its placement",
         {{"k.kinds", kKinds},
          {"S.sheet", "sheet S\nblock B RealName R10\nstep R10 3 10 run B\n"},
          {"R10.place", "place R10 2 S.B\n"}},
         {"S.sheet:3", "computes S.B in R10 chunk 3", "R10.place:1", "R10 chunk 2"}},
        {"a step before a block its chunk computes first",
         {{"k.kinds", kKinds},
          {"S.sheet", "sheet S\nblock B RealName R10\nblock C RealName R10\nstep R10 1 20 b B\nstep R10 1 10 c C\n"},
          {"R10.place", "place R10 1 first S.B\n"}},
         {"S.sheet:5", "runs before S.B in R10 chunk 1", "R10.place:1"}},
        {"an event latch with an input lacking its pins",
         {{"k.kinds", kLatch},
          {"S.sheet", "sheet S\nblock L Latch R10\n  pin IN_1 bool\n  pin SEL_{1..2} bool\n  pin ALM_NO_1 int\n"
                      "  pin EV_TM_1 timer\n  state bool MEM count=2\n"}},
         {"S.sheet:2", "has SEL_1 .. SEL_2 but no pin IN_2"}},
        {"two delays given one fixed slot",
         {{"d.place", "delayslot R10 bool 3 S.D1\ndelayslot R10 bool 3 S.D2\n"}},
         {"d.place:2", "slot 3 is already S.D1's", "d.place:1"}},
        {"a fixed slot of another type than its delay",
         {{"d.place", "delayslot R10 real 0 S.D\n"},
          {"S.sheet", "sheet S\nread R10 IO.X.B bool R10\ndelay D bool R10 IO.X.B\n"}},
         {"d.place:1", "S.D is a bool delay of R10, not real of R10"}},
        {"one delay given two fixed slots",
         {{"d.place", "delayslot R10 bool 3 S.D\ndelayslot R10 bool 4 S.D\n"}},
         {"d.place:2: delayslot: S.D already has a slot at", "d.place:1"}},
        {"a unit delay's input missing",
         {{"S.sheet", "sheet S\ndelay D bool R10 X.B\n"}},
         {"S.sheet:2: unit delay S.D: input S.X.B is neither a pin of this sheet nor a declared read"}},
        {"a unit delay's input of another type",
         {{"S.sheet", "sheet S\nread R10 IO.X.B bool R10\ndelay D real R10 IO.X.B\n"}},
         {"S.sheet:3: unit delay S.D: input IO.X.B is not real"}},
        {"an instance default of a pin that is not saved",
         {{"k.kinds", kKinds},
          {"U.sheet", "ubkind U\nblock B Tune G1\n  pin TUNE min=0 max=10\n"},
          {"P.sheet", "sheet P\nub X U _ub1 G1=R40 B.OUT=3\n"}},
         {"P.sheet:2", "user block P.X: B.OUT is no saved pin of kind U"}},
        {"a self read of a pin the kind lacks",
         {{"k.kinds", kKinds},
          {"U.sheet", "ubkind U\nblock B Tune G1\nread G2 _ub.B.NOPE real G1\n"},
          {"P.sheet", "sheet P\nub X U _ub1 G1=R160 G2=R20\n"}},
         {"has no pin NOPE"}},
        {"two user blocks with one number",
         {{"k.kinds", kKinds},
          {"U.sheet", "ubkind U\nblock B RealName G1\n"},
          {"P.sheet", "sheet P\nub X U _ub7 G1=R40\n"},
          {"Q.sheet", "sheet Q\n\nub Y U _ub7 G1=R40\n"}},
         {"Q.sheet:3", "P.sheet:2", "P.X and Q.Y are both _ub7"}},
        {"a user block without a number",
         {{"k.kinds", kKinds}, {"U.sheet", "ubkind U\nblock B RealName G1\n"}, {"P.sheet", "sheet P\nub X U G1=R40\n"}},
         {"P.sheet:2", "user block P.X has no number", "not 'G1=R40'"}},
        {"a user block with nothing after its kind",
         {{"k.kinds", kKinds}, {"U.sheet", "ubkind U\nblock B RealName G1\n"}, {"P.sheet", "sheet P\nub X U\n"}},
         {"P.sheet:2", "user block P.X has no number"}},
        {"a user-block number written with a leading zero",
         {{"k.kinds", kKinds},
          {"U.sheet", "ubkind U\nblock B RealName G1\n"},
          {"P.sheet", "sheet P\nub X U _ub07 G1=R40\n"}},
         {"P.sheet:2", "user block P.X has no number", "not '_ub07'"}},
        {"two reads of a placeholder with different start values",
         {{"a.sheet", "sheet A\nread R40 IO.X.Y real R40 init=1\n"}, {"b.sheet", "sheet B\nread R40 IO.X.Y real R40 init=2\n"}},
         {"b.sheet:2", "a.sheet:2", "start value 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GenRun r = appgen(c.files);
        EXPECT_EQ(r.status, 1);
        // Looks for each text on its own, so neither the order of the texts nor the words between
        // them matter. The full message is printed on a failure, as the wanted text alone does not
        // show what was said instead.
        for (const char* w : c.want) EXPECT_NE(r.err.find(w), std::string::npos) << "missing '" << w << "' in:\n" << r.err;
    }
}

// The block still wires SPARE nowhere. The one word added in the kind turns the verdict from
// refused to accepted, which shows that the check is lifted for that word and the wiring need not
// change.
TEST(AppgenErrors, StateWordHandedOverByCopyNeedsNoField) {
    // The kind of kWired with its spare word marked `copy`: accepted; the word left unmarked is
    // refused (see RefusedDeclarations).
    const char* kCopy = "kind Timed\n  struct blk::T t.h\n  pin OUT bool\n  state real TIMER\n  state real SPARE copy\n"
                        "  wire OUT timer=st.TIMER\n";
    GenRun r = appgen({{"k.kinds", kCopy}, {"S.sheet", "sheet S\nblock B Timed R40\n"}});
    EXPECT_EQ(r.status, 0) << r.err;
}

// a.sheet gives the limits 0 to 10 and b.sheet the default 5 for the same pin. Neither repeats or
// contradicts the other, and kind and group agree, so the two blocks become one. The read in
// c.sheet then has to find that merged block with its type and group.
TEST(AppgenErrors, AgreeingDeclarationsMerge) {
    // The same block described by two files (signal side and configuration side) merges.
    GenRun r = appgen({{"k.kinds", kKinds},
                    {"a.sheet", "sheet S\nblock B Tune R40\n  pin TUNE min=0 max=10\n"},
                    {"b.sheet", "sheet S\nblock B Tune R40\n  pin TUNE default=5\n"},
                    {"c.sheet", "sheet C\nread R10 S.B.OUT real R40\n"}});
    EXPECT_EQ(r.status, 0) << r.err;
}

// The kind uses two roles that each instance binds separately. `_ub` stands for the instance
// itself, so X reads its own B from R160 into R20 and Y its own from R160 into R40. X also sets a
// default of 5, which is allowed because TUNE is a tunable and lies within 0 to 10.
TEST(AppgenErrors, UserBlockSelfReadsAndInstanceDefaults) {
    GenRun r = appgen({{"k.kinds", kKinds},
                       {"U.sheet", "ubkind U\nblock B Tune G1\n  pin TUNE min=0 max=10\nblock C RealName G2\n"
                                   "read G2 _ub.B.OUT real G1\n"},
                       {"P.sheet", "sheet P\nub X U _ub1 G1=R160 G2=R20 B.TUNE=5\nub Y U _ub2 G1=R160 G2=R40\n"}});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(AppgenErrors, InstanceLimitsReachTheTunableTable) {
    // One instance narrows the kind's limits of a tunable; the other keeps them.
    std::string out;
    // X says nothing about limits and keeps 1 to 110 from the kind. Y overrides only the maximum,
    // so its entry must be 1 to 99, with the minimum still taken from the kind.
    GenRun r = appgen({{"k.kinds", "kind Tune\n  pin TUNE int tunable\n"},
                       {"U.sheet", "ubkind U\nblock B Tune G1\n  pin TUNE min=1 max=110 default=1\n"},
                       {"P.sheet", "sheet P\nub X U _ub1 G1=R160\nub Y U _ub2 G1=R160 B.TUNE:max=99\n"}},
                      &out);
    // ASSERT stops the test here on a refused set, since searching output that was never written
    // would only add misleading failures.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(out.find("1, 110}"), std::string::npos) << out;
    EXPECT_NE(out.find("1, 99}"), std::string::npos);
}

// The table is indexed by the written number less one, so its length follows the highest number
// and not the count of instances.
TEST(AppgenErrors, UserBlockNumbersAsWrittenWithGaps) {
    // Instances keep their written numbers whatever the order of their parents; a number no
    // instance has is an empty name, so every later entry keeps its place.
    std::string out;
    // A is written first but has number 5, and B, written second, has number 2. The five entries
    // are therefore empty, P.B, empty, empty, P.A, and the count is 5 for two instances.
    GenRun r = appgen({{"k.kinds", kKinds},
                       {"U.sheet", "ubkind U\nblock B RealName G1\n"},
                       {"P.sheet", "sheet P\nub A U _ub5 G1=R40\nub B U _ub2 G1=R40\n"}},
                      &out);
    ASSERT_EQ(r.status, 0) << r.err;
    // The wanted text spans several lines of output, so it checks order, the empty names and the
    // closing null pointer in one go. Splitting it into single searches would lose the check of
    // the positions.
    EXPECT_NE(out.find("UserBlockNames[] = {\n    \"\",\n    \"P.B\",\n    \"\",\n    \"\",\n    \"P.A\",\n"
                       "    nullptr};\nconst int32_t numUserBlockNames = 5;"),
              std::string::npos)
        << out;
    // The parent sheet's names must refer to the instance with the written number, not to the
    // first and second one in the table.
    EXPECT_NE(out.find("& A = app::ub::inst::_ub5;"), std::string::npos);
    EXPECT_NE(out.find("& B = app::ub::inst::_ub2;"), std::string::npos);
    // Searching for the bare prefix works because neither instance here has a number that starts
    // with 1.
    EXPECT_EQ(out.find("_ub1"), std::string::npos);   // no filler instance
}

TEST(AppgenErrors, UserBlockRoleWithoutItsKindSteps) {
    // ROLE=GROUP:- gives the role's blocks their group and runs none of the kind's steps of that
    // role for the instance (its own sheets step it); a role with steps needs a chunk otherwise.
    const File kind{"U.sheet", "ubkind U\nblock B RealName G1\nstep G1 5 u_step\n"};
    // Both accepted forms stand side by side: X declines the steps with ":-", and Y gives a chunk
    // and an order after its group.
    GenRun r = appgen({{"k.kinds", kKinds}, kind, {"P.sheet", "sheet P\nub X U _ub1 G1=R80:-\nub Y U _ub2 G1=R40:3:100\n"}});
    EXPECT_EQ(r.status, 0) << r.err;
    // The same X without ":-" has a group but no chunk for u_step. That is refused rather than
    // read as "run no steps", so leaving out a chunk by mistake is noticed.
    r = appgen({{"k.kinds", kKinds}, kind, {"P.sheet", "sheet P\nub X U _ub1 G1=R80\n"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("needs a chunk"), std::string::npos) << r.err;
}

TEST(AppgenErrors, HeaderNewToTheBuildAsksForAnotherBuild) {
    // The build lists the headers it knows; a sheet it does not know yet must not be compiled
    // against a missing or stale header: appgen fails and marks the build files out of date.
    char tmpl[] = "/tmp/appgen_known_XXXXXX";
    // This test runs the generator twice on one folder that changes in between. The helper above
    // cannot do that, because it deletes its folder after each run.
    fs::path dir = mkdtemp(tmpl);
    // The sheets get a subfolder, so that the list of known headers, the marker and the output lie
    // outside what the generator is given as input.
    fs::create_directory(dir / "in");
    // The list holds the full path the header will have under the output folder. It names the
    // header of sheet A alone and stays as it is for both runs.
    std::ofstream(dir / "known.txt") << (dir / "out/appgen/sheets/A.h").string() << "\n";
    // Creates the marker with no content. Its size serves as the signal: 0 means the build files
    // are still current, anything above 0 means the generator wrote to it.
    std::ofstream(dir / "marker") << "";
    std::ofstream(dir / "in/a.sheet") << "sheet A\n";
    std::string cmd = std::string(APPGEN_EXE) + " --quiet --out " + (dir / "out").string() + " --known " +
                      (dir / "known.txt").string() + " --reconfigure " + (dir / "marker").string() + " " +
                      (dir / "in").string() + " 2>&1";
    // Appends the output to err and returns the exit code. The caller has to clear err between
    // runs, or the second check could be met by text from the first.
    auto run = [&](std::string& err) {
        FILE* p = popen(cmd.c_str(), "r");
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) err += buf;
        return WEXITSTATUS(pclose(p));
    };
    std::string err;
    EXPECT_EQ(run(err), 0) << err;
    // A run that meets only known headers must leave the marker alone; otherwise each build would
    // ask for another one.
    EXPECT_EQ(fs::file_size(dir / "marker"), 0u);
    // Sheet B appears after the list was written, as happens when a sheet is added between two
    // builds.
    std::ofstream(dir / "in/b.sheet") << "sheet B\n";
    err.clear();
    EXPECT_EQ(run(err), 1);
    EXPECT_NE(err.find("appgen/sheets/B.h is new to the build"), std::string::npos) << err;
    // Failing is not enough: the marker must have been written too, because that is what marks the
    // build files as out of date.
    EXPECT_GT(fs::file_size(dir / "marker"), 0u);
    fs::remove_all(dir);
}

}  // namespace

// Instance tables: every entry must be an instance (or block) of the table's kind, once.
TEST(AppgenErrors, InstanceTableRefusesEntriesOfAnotherKind) {
    // Timed names a runtime struct and RealName does not. The difference matters for a table of
    // whole blocks, which is accepted for Timed and refused for RealName.
    const File kinds{"k.kinds", std::string(kKinds) + "kind Timed\n  struct blk::T t.h\n  pin OUT bool\n  wire OUT\n"};
    const File ubk{"U.sheet", "ubkind U\nblock B RealName G1\nubkind V\nblock B RealName G1\n"};
    // The two ranges on one line advance together: X_1 is _ub1, X_2 is _ub2 and X_3 is _ub3. W, of
    // the other user-block kind, takes the next free number, 4.
    const File parent{"P.sheet", "sheet P\nub X_{1..3} U _ub{1..3} G1=R40\nub W V _ub4 G1=R40\nblock R_{1..2} RealName R40\n"
                                 "block T Timed R40\n"};
    // Three forms of table are tried: instances of a user-block kind (U), one pin of each block of
    // a kind (RealName.A_NAME) and whole blocks of a kind (Timed). The first case runs one past
    // the declared instances, as P.X_{1..4} expands to X_4 while X ends at 3.
    const Case cases[] = {
        {"an entry that is no instance at all",
         {kinds, ubk, parent, {"S.sheet", "sheet S\ntable kIn U P.X_{1..4}\n"}},
         {"S.sheet:2", "table kIn: P.X_4 is not an instance of U"}},
        {"an instance of another user-block kind",
         {kinds, ubk, parent, {"S.sheet", "sheet S\ntable kIn U P.X_1 P.W\n"}},
         {"S.sheet:2", "P.W is an instance of V, not of U"}},
        {"a block of another kind in a pin table",
         {kinds, ubk, parent, {"S.sheet", "sheet S\ntable kOut RealName.A_NAME P.R_1 P.T\n"}},
         {"S.sheet:2", "P.T is a Timed, not a RealName"}},
        {"a pin the kind's block does not have",
         {kinds, ubk, parent, {"S.sheet", "sheet S\ntable kOut RealName.A_NAM P.R_{1..2}\n"}},
         {"S.sheet:2", "block P.R_1 has no pin A_NAM"}},
        {"a block table of a kind without a runtime struct",
         {kinds, ubk, parent, {"S.sheet", "sheet S\ntable kOut RealName P.R_1\n"}},
         {"S.sheet:2", "kind RealName has no runtime struct"}},
        {"one entry twice",
         {kinds, ubk, parent, {"S.sheet", "sheet S\ntable kIn U P.X_1 P.X_2 P.X_1\n"}},
         {"S.sheet:2", "table kIn names P.X_1 twice"}},
        {"an unknown kind",
         {kinds, ubk, parent, {"S.sheet", "sheet S\ntable kIn UU P.X_1\n"}},
         {"S.sheet:2", "UU is no kind or user-block kind"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GenRun r = appgen(c.files);
        EXPECT_EQ(r.status, 1);
        for (const char* w : c.want) EXPECT_NE(r.err.find(w), std::string::npos) << "missing '" << w << "' in:\n" << r.err;
    }
    // The same set with every entry right is accepted.
    GenRun r = appgen({kinds, ubk, parent,
                       {"S.sheet", "sheet S\ntable kIn U P.X_{1..3}\ntable kOut RealName.A_NAME P.R_{1..2}\n"
                                   "table kT Timed P.T\n"}});
    EXPECT_EQ(r.status, 0) << r.err;
}

// Tables of values: each entry is a pin of the table's group or a read that group declares, of
// the table's type; a written table holds only pins its group computes, each once (a table read
// may hold one value twice: two inputs wired to one source).
TEST(AppgenErrors, ValueTableRefusesWhatItsGroupCannotReadOrWrite) {
    const File kinds{"k.kinds", kKinds};
    // Two pins of the same type in different groups, F in R10 and S in R40. A table of R10 may
    // take F directly but needs a declared read for S.
    const File src{"P.sheet", "sheet P\nblock F RealName R10\nblock S RealName R40\n"};
    // A table of values belongs to one rate group, and its entries are judged from there. A read
    // helps only if it is declared for that same group: a read of S by R80 does not let a table of
    // R10 use it. A written table is stricter, since a read, a repeated pin or an empty entry is
    // refused there.
    const Case cases[] = {
        {"a value of another group not declared as a read",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn real R10 P.F.A_NAME P.S.A_NAME\n"}},
         {"S.sheet:2", "table kIn: P.S.A_NAME is computed in R40, not in R10", "declare `read R10 P.S.A_NAME real R40`"}},
        {"a read declared for another group",
         {kinds, src, {"S.sheet", "sheet S\nread R80 P.S.A_NAME real R40\ntable kIn real R10 P.S.A_NAME\n"}},
         {"S.sheet:3", "P.S.A_NAME is computed in R40, not in R10"}},
        {"an entry of another type",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn bool R10 P.F.A_NAME\n"}},
         {"S.sheet:2", "table kIn: P.F.A_NAME is real, not bool"}},
        {"a name nothing declares",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn real R10 P.F.A_NAM\n"}},
         {"S.sheet:2", "P.F.A_NAM is no pin of R10 and no read of R10"}},
        {"a read in a written table",
         {kinds, src, {"S.sheet", "sheet S\nread R10 P.S.A_NAME real R40\ntable kOut out real R10 P.S.A_NAME\n"}},
         {"S.sheet:3", "table kOut: P.S.A_NAME is computed in R40, not in R10"}},
        {"a written table without a type",
         {kinds, src, {"S.sheet", "sheet S\ntable kOut out RealName.A_NAME P.F\n"}},
         {"S.sheet:2", "a written table is a table of values"}},
        {"one pin twice in a written table",
         {kinds, src, {"S.sheet", "sheet S\ntable kOut out real R10 P.F.A_NAME P.F.A_NAME\n"}},
         {"S.sheet:2", "table kOut names P.F.A_NAME twice"}},
        {"an empty entry in a written table",
         {kinds, src, {"S.sheet", "sheet S\ntable kOut out real R10 P.F.A_NAME -\n"}},
         {"S.sheet:2", "table kOut: a written table has no empty entry (-)"}},
        {"a table of values without a rate group",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn real None P.F.A_NAME\n"}},
         {"S.sheet:2", "table NAME [out] TYPE GROUP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GenRun r = appgen(c.files);
        EXPECT_EQ(r.status, 1);
        for (const char* w : c.want) EXPECT_NE(r.err.find(w), std::string::npos) << "missing '" << w << "' in:\n" << r.err;
    }
    // The read-only table holds P.F.A_NAME at both ends, which is allowed because reading a value
    // twice does no harm. The written table names it once. The read line makes the R40 value
    // available to R10.
    GenRun r = appgen({kinds, src,
                       {"S.sheet", "sheet S\nread R10 P.S.A_NAME real R40\ntable kIn real R10 P.F.A_NAME P.S.A_NAME P.F.A_NAME\n"
                                   "table kOut out real R10 P.F.A_NAME\n"}});
    EXPECT_EQ(r.status, 0) << r.err;
}

// Entry lines: one entry of a table of values each, numbered from 0 without a gap or a repeat, in
// any order and any file of the sheet; a number is a constant of a read-only table.
TEST(AppgenErrors, TableEntryLinesNumberTheEntries) {
    const File kinds{"k.kinds", kKinds};
    const File src{"P.sheet", "sheet P\nblock F RealName R10\nblock S RealName R40\n"};
    // Positions count from 0. In the first case entries 0 and 2 are written, so the complaint is
    // about the missing entry 1 and is placed at the line of entry 2. A dash is an empty entry: it
    // fills a position, but it cannot stand beside a source on one line.
    const Case cases[] = {
        {"a missing entry",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn real R10\nentry kIn 0 P.F.A_NAME\nentry kIn 2 -\n"}},
         {"S.sheet:4", "entry kIn 2: entry 1 is missing"}},
        {"an entry written twice",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn real R10\nentry kIn {0..1} -\nentry kIn 1 P.F.A_NAME\n"}},
         {"entry kIn 1 is also written at", "S.sheet:3"}},
        {"an entry of no table",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn real R10 -\nentry kIx 1 P.F.A_NAME\n"}},
         {"S.sheet:3", "sheet S declares no table of values kIx"}},
        {"a table without entries",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn real R10\n"}},
         {"S.sheet:2", "table kIn has no entry"}},
        {"two sources on one entry line",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn real R10\nentry kIn 0 P.F.A_NAME -\n"}},
         {"S.sheet:3", "one source per entry"}},
        {"a source that is no pin of the group",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn real R10\nentry kIn 0 P.S.A_NAME\n"}},
         {"table kIn: P.S.A_NAME is computed in R40, not in R10"}},
        {"a constant in a written table",
         {kinds, src, {"S.sheet", "sheet S\ntable kOut out real R10\nentry kOut 0 100\n"}},
         {"the constant 100 is no read-only real value"}},
        {"a boolean constant other than 0 or 1",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn bool R10\nentry kIn 0 2\n"}},
         {"the constant 2 is no read-only bool value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GenRun r = appgen(c.files);
        EXPECT_EQ(r.status, 1);
        for (const char* w : c.want) EXPECT_NE(r.err.find(w), std::string::npos) << "missing '" << w << "' in:\n" << r.err;
    }
    std::string out;
    // The table is put together from two files of sheet S. The table line gives entry 0, the range
    // gives the empty entries 3 and 4, and the second file adds 2 and then 1, which makes five
    // without a gap. The order of the lines plays no part.
    GenRun r = appgen({kinds, src, {"S.sheet", "sheet S\ntable kIn real R10 P.F.A_NAME\nentry kIn {3..4} -\n"},
                       {"S.rows.sheet", "sheet S\nread R10 P.X.A_NAME real R40\nentry kIn 2 P.X.A_NAME\n"
                                        "entry kIn 1 100\ntable kB bool R10\nentry kB 0 0\n"}},
                      &out);
    EXPECT_EQ(r.status, 0) << r.err;
    // The length 5 counts the empty entries as well, so the positions in the array are the written
    // numbers. The element type is the read-only view, as the table is not marked `out`.
    EXPECT_NE(out.find("std::array<app::RealIn, 5> kIn;"), std::string::npos) << out;
    // A constant has no pin to point at, so it gets a named word of its own. The suffix numbers
    // the constants of the table and not its entries: the 100 is entry 1 but becomes kIn_lit_0.
    EXPECT_NE(out.find("static constexpr float kIn_lit_0 = 100.0f;"), std::string::npos);
    EXPECT_NE(out.find("app::RealIn{&kIn_lit_0}"), std::string::npos);
    // A boolean constant is stored as a 32-bit integer, unlike the float used for the real table.
    EXPECT_NE(out.find("static constexpr int32_t kB_lit_0 = 0;"), std::string::npos);
    // The report names the entries whose source no sheet produces yet.
    EXPECT_NE(out.find("S.kIn: 1 of 5 entries\n    P.X.A_NAME\n"), std::string::npos);
}

// Every case is refused, its message holding each wanted text.
template <size_t N>
void expect_refused(const Case (&cases)[N]) {
    // Taking the array by reference lets the compiler work out N, so the loop covers the cases
    // without a count that would have to be kept in step. A set that is accepted by mistake fails
    // on the status and on each wanted text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GenRun r = appgen(c.files);
        EXPECT_EQ(r.status, 1);
        for (const char* w : c.want) EXPECT_NE(r.err.find(w), std::string::npos) << "missing '" << w << "' in:\n" << r.err;
    }
}

// State words in tables of values (SHEET.BLOCK.st.NAME, st.NAME[K] of a counted one) pass the
// checks of pins; a table of the task that runs in no rate group (RKZSPL) holds that task's words.
TEST(AppgenErrors, ValueTableStateWordsAndTheOffTaskGroup) {
    // PREV is a single state word and W a counted one with the indexes 0 and 1. Between them they
    // cover a name without an index, a missing index and one past the end.
    const File kinds{"k.kinds", std::string(kKinds) + "kind Hold\n  pin OUT bool\n  state bool PREV\n  state real W count=2\n"};
    // The blocks differ in where they are computed: H and F in R10, S in R40, L in R80 and T in
    // the off-task group RKZSPL. The cases pick the pair of groups they need from here.
    const File src{"P.sheet", "sheet P\nblock H Hold R10\nblock S Hold R40\nblock T RealName RKZSPL\nblock F RealName R10\n"
                                 "block L RealName R80\n"};
    // State words go through the same checks of name, type, group and repetition as pins, plus the
    // index. With count=2, W[2] is the first index that does not exist, and W without an index is
    // refused rather than taken as W[0]. RKZSPL is treated like any other group: crossing its
    // border needs a read, and writing across it is refused.
    const Case cases[] = {
        {"a state word the block does not have",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn bool R10 P.H.st.PREV P.H.st.PERV\n"}},
         {"S.sheet:2", "table kIn: P.H.st.PERV is no state word of P.H"}},
        {"a counted state word without its index",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn real R10 P.H.st.W\n"}},
         {"S.sheet:2", "P.H.st.W is a counted state word: name one, st.W[K]"}},
        {"an index past the counted word",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn real R10 P.H.st.W[2]\n"}},
         {"S.sheet:2", "P.H.st.W[2] is no state word of P.H"}},
        {"a state word of another type",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn real R10 P.H.st.PREV\n"}},
         {"S.sheet:2", "table kIn: P.H.st.PREV is bool, not real"}},
        {"a state word of another group",
         {kinds, src, {"S.sheet", "sheet S\ntable kOut out bool R10 P.S.st.PREV\n"}},
         {"S.sheet:2", "table kOut: P.S.st.PREV is computed in R40, not in R10"}},
        {"one state word twice in a written table",
         {kinds, src, {"S.sheet", "sheet S\ntable kOut out real R10 P.H.st.W[1] P.H.st.W[1]\n"}},
         {"S.sheet:2", "table kOut names P.H.st.W[1] twice"}},
        {"a value of a rate group in the off-task table without its read",
         {kinds, src, {"S.sheet", "sheet S\ntable kIn real RKZSPL P.L.A_NAME\n"}},
         {"S.sheet:2", "P.L.A_NAME is computed in R80, not in RKZSPL", "declare `read RKZSPL P.L.A_NAME real R80`"}},
        {"an off-task word written by a rate group's table",
         {kinds, src, {"S.sheet", "sheet S\ntable kOut out real R10 P.T.A_NAME\n"}},
         {"S.sheet:2", "P.T.A_NAME is computed in RKZSPL, not in R10"}},
    };
    expect_refused(cases);
    // W[1] and W[0] are different words, so one written table may hold both and in either order.
    // The read declared for RKZSPL lets its table kTIn use the R80 value that the matching case
    // above is refused.
    GenRun r = appgen({kinds, src,
                       {"S.sheet", "sheet S\nread RKZSPL P.L.A_NAME real R80\ntable kOut out real R10 P.H.st.W[1] P.H.st.W[0]\n"
                                   "table kT out real RKZSPL P.T.A_NAME\ntable kTIn real RKZSPL P.L.A_NAME\n"}});
    EXPECT_EQ(r.status, 0) << r.err;
}

// A step FUNCTION(ARG) or SHEET.FUNCTION(ARG) calls one function shared by several sheets' steps
// with a whole number, or with the place of the step's sheet in a table of the function's sheet.
TEST(AppgenErrors, StepWithAnIndexArgument) {
    const File kinds{"k.kinds", kKinds};
    // In kAll, sheet A has the entry at position 0 and sheet P the one at position 1. A step that
    // passes the table's name gets the position of its own sheet's entry.
    const File fn{"P.sheet", "sheet P\nblock F RealName R10\ntable kAll out real R10 A.B.A_NAME P.F.A_NAME\n"};
    // A.B has to exist in the refused cases too, because kAll names it; without this file the
    // table itself would be the mistake.
    const File a{"A.sheet", "sheet A\nblock B RealName R10\n"};
    // The argument is looked up in the sheet that holds the function, not in the sheet that holds
    // the step. Sheet S has no entry in kAll, so there is no position to pass, and the generator
    // refuses it instead of choosing a number.
    const Case cases[] = {
        {"an argument that is no whole number",
         {kinds, fn, a, {"S.sheet", "sheet S\nstep R10 1 10 P.f(1.5)\n"}},
         {"S.sheet:2", "step f(1.5): 1.5 is no whole number and no table of sheet P"}},
        {"a table the function's sheet does not have",
         {kinds, fn, a, {"S.sheet", "sheet S\nstep R10 1 10 P.f(kAl)\n"}},
         {"S.sheet:2", "kAl is no whole number and no table of sheet P"}},
        {"a table without an entry of the step's sheet",
         {kinds, fn, a, {"S.sheet", "sheet S\nstep R10 1 10 P.f(kAll)\n"}},
         {"S.sheet:2", "table P.kAll has 0 entries of sheet S"}},
        {"a function of no sheet",
         {kinds, fn, a, {"S.sheet", "sheet S\nstep R10 1 10 Q.f(1)\n"}},
         {"S.sheet:2", "step f(1): no sheet Q"}},
        {"an argument list not closed",
         {kinds, fn, a, {"S.sheet", "sheet S\nstep R10 1 10 P.f(1\n"}},
         {"S.sheet:2", "FUNCTION(ARG) or SHEET.FUNCTION(ARG)"}},
        {"an empty argument",
         {kinds, fn, a, {"S.sheet", "sheet S\nstep R10 1 10 f()\n"}},
         {"S.sheet:2", "FUNCTION(ARG) or SHEET.FUNCTION(ARG)"}},
    };
    expect_refused(cases);
    std::string out;
    // A's step passes kAll and gets 0, the place of A.B.A_NAME. S passes 7, a plain number that
    // does not have to be a place in any table, and g without a sheet name means S's own function.
    GenRun r = appgen({kinds, fn, {"A.sheet", "sheet A\nblock B RealName R10\nstep R10 1 10 P.f(kAll) B\n"},
                       {"S.sheet", "sheet S\nstep R10 1 20 P.f(7)\nstep R10 1 30 g(2)\n"}, {"c.place", "chunks 1 R10 1\n"}},
                      &out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(out.find("app::P::f(0);"), std::string::npos);
    EXPECT_NE(out.find("app::P::f(7);"), std::string::npos);
    EXPECT_NE(out.find("app::S::g(2);"), std::string::npos);
    // The steps of A and S share this one declaration; the index is what tells the calls apart.
    EXPECT_NE(out.find("void f(std::size_t k);"), std::string::npos);
    // The report is one of the written files, so the run can be quiet and the text is still found
    // in `out`.
    EXPECT_NE(out.find("  10 P::f(0)\n"), std::string::npos) << "the report shows the index";
}

// A record name on an instance line must name a record of the kind's block.
TEST(AppgenErrors, UserBlockRecordNameNeedsTheKindsRecord) {
    // The record type says where its records live (local), so the record line in the kind below
    // needs no word about placement.
    const File kinds{"k.kinds", std::string(kKinds) + "rectype rec_t r.h local\n"};
    const File ubk{"U.sheet", "ubkind U\nblock B RealName G1\n  record _vars rec_t\n"};
    // The record is called _vars and the instance writes _var. The assignment has the same form as
    // a default for a pin, which is why the message speaks of a saved pin and not of a record.
    GenRun bad = appgen({kinds, ubk, {"P.sheet", "sheet P\nub X U _ub1 G1=R40 B._var=P_X_vars\n"}});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("P.sheet:2"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("B._var is no saved pin of kind U"), std::string::npos) << bad.err;
    std::string out;
    // X gives its record a name of its own, and Y leaves it out and gets one made from its number,
    // block and record: _ub2_B_vars. Both must come from the same kind in one run.
    GenRun good = appgen({kinds, ubk, {"P.sheet", "sheet P\nub X U _ub1 G1=R40 B._vars=P_X_vars\nub Y U _ub2 G1=R40\n"}}, &out);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_NE(out.find("extern rec_t P_X_vars;"), std::string::npos);
    EXPECT_NE(out.find("extern rec_t _ub2_B_vars;"), std::string::npos);
    // The instance structure holds a pointer to the record, so the name chosen for the record does
    // not change the member through which it is reached.
    EXPECT_NE(out.find("::rec_t* _vars;"), std::string::npos);
}

// A row table's fields give one source per row each.
TEST(AppgenErrors, RowTableFieldsOfOneLength) {
    const File kinds{"k.kinds", kKinds};
    // The table has one row per source, so its fields must agree in length. In the first case
    // st.W[*] stands for all words of W, two with count=2, while the field a lists one source; the
    // message gives both counts.
    const Case cases[] = {
        {"fields of different lengths",
         {kinds, {"S.sheet", "sheet S\nblock B RealName R10\n  state real W count=2\n  rows S_tab Row r.h w=[st.W[*]] a=[A_NAME]\n"}},
         {"S.sheet:4", "rows S_tab: field a has 1 sources, field w 2"}},
        {"a field that is no list",
         {kinds, {"S.sheet", "sheet S\nblock B RealName R10\n  rows S_tab Row r.h a=A_NAME\n"}},
         {"S.sheet:3", "rows S_tab: field a needs a list [SOURCE ...], one per row"}},
        {"a source that is no pin, state word or read",
         {kinds, {"S.sheet", "sheet S\nblock B RealName R10\n  rows S_tab Row r.h a=[A_NAME P.Q.R]\n"}},
         {"S.sheet:3", "wire source 'P.Q.R' is not a read"}},
    };
    // These cases need the line numbers to be right as well: the added state line in the first
    // case moves its rows line from 3 to 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GenRun r = appgen(c.files);
        EXPECT_EQ(r.status, 1);
        for (const char* w : c.want) EXPECT_NE(r.err.find(w), std::string::npos) << "missing '" << w << "' in:\n" << r.err;
    }
}

// A block name may hold the diagrams' ':' and '!'; two names of a sheet that give one C++
// identifier, or other punctuation, are refused. The tables carry the name as written.
TEST(AppgenErrors, PunctuatedBlockNames) {
    const File kinds{"k.kinds", kKinds};
    GenRun clash = appgen({kinds, {"S.sheet", "sheet S\nblock OK:IN_3! RealName R10\nblock OK_IN_3 RealName R10\n"}});
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(clash.err.find("S.sheet:3"), std::string::npos) << clash.err;
    EXPECT_NE(clash.err.find("both give the identifier OK_IN_3"), std::string::npos) << clash.err;
    // '-' is not among the accepted characters, so the name is refused as it stands, even though
    // no other block could clash with it.
    GenRun bad = appgen({kinds, {"S.sheet", "sheet S\nblock OK-IN RealName R10\n"}});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("S.sheet:2: bad block name 'OK-IN'"), std::string::npos) << bad.err;
    std::string out;
    GenRun good = appgen({kinds, {"S.sheet", "sheet S\nblock OK:IN_3! RealName R10\n"}}, &out);
    EXPECT_EQ(good.status, 0) << good.err;
    // Code and tables go separate ways here: the name table keeps ':' and '!', while the namespace
    // in the check below uses the converted name.
    EXPECT_NE(out.find("\"S.OK:IN_3!.A_NAME\""), std::string::npos);
    EXPECT_NE(out.find("namespace OK_IN_3 {"), std::string::npos);
}

// A section block whose kind names no runtime struct names one of its own and wires it from its
// channels' pins (@SHEET.BLOCK.FIELD, an absent optional pin giving a null field); a channel of
// another group, an unknown block, a second struct and a state word left out are refused.
TEST(AppgenErrors, BlockStructWiredFromOtherBlocks) {
    // Chan and Sec name no struct, and Timed does. The section in the cases is a Sec that brings
    // its own struct, and Timed serves the case where a second one is refused.
    const File kinds{"k.kinds",
                     "kind Chan\n  pin V bool\n  pin TS bool opt\n  state int ARM\n"
                     "kind Sec\n  pin FAULT bool\n  state int LAST\n"
                     "kind Timed\n  struct blk::T t.h\n  pin OUT bool\n  wire OUT\n"};
    // C1 declares the optional pin TS, C2 leaves it out, and C3 is in another group. Those three
    // states are what the wiring cases tell apart.
    const File chans{"C.sheet", "sheet C\nblock C1 Chan R10\n  pin TS\nblock C2 Chan R10\nblock C3 Chan R20\n"};
    // Three lines shared by the cases, so the wire line that each case adds is D.sheet:4.
    const char* head = "sheet D\nblock SEC Sec R10\n  struct blk::Sec s.h\n";
    // The channel's pins are reached by address from the section's struct, so a channel of another
    // group is refused instead of being wired to its copy. The section's own state word LAST must
    // still be wired, as for a kind that names its struct itself.
    const Case cases[] = {
        {"a channel of another group",
         {kinds, chans, {"D.sheet", std::string(head) + "  wire FAULT v={@C.C1.V @C.C3.V} last=st.LAST\n"}},
         {"D.sheet:4", "wire source '@C.C3.V': block C.C3 is of R20, the block of R10"}},
        {"an unknown block",
         {kinds, chans, {"D.sheet", std::string(head) + "  wire FAULT v={@C.C9.V} last=st.LAST\n"}},
         {"D.sheet:4", "no block C.C9"}},
        {"a pin the channel's kind lacks",
         {kinds, chans, {"D.sheet", std::string(head) + "  wire FAULT v={@C.C1.W} last=st.LAST\n"}},
         {"D.sheet:4", "block C.C1: wire source 'W' names no pin"}},
        {"a state word of the section left out",
         {kinds, chans, {"D.sheet", std::string(head) + "  wire FAULT v={@C.C1.V}\n"}},
         {"state word st.LAST is wired to no field"}},
        {"a second struct for a kind that names one",
         {kinds, {"D.sheet", "sheet D\nblock T Timed R10\n  struct blk::U u.h\n"}},
         {"D.sheet:3", "kind Timed names its runtime struct blk::T; a block of it names no other"}},
    };
    expect_refused(cases);
    std::string out;
    // The order of v is C2 before C1 on purpose. TS is asked of both channels although C2 has
    // none, and arm holds a nullptr written by hand, so both ways to a null entry are covered.
    GenRun good = appgen({kinds, chans,
                          {"D.sheet", std::string(head) +
                                          "  wire FAULT v={@C.C2.V @C.C1.V} ts={@C.C1.TS @C.C2.TS} "
                                          "arm={@C.C1.st.ARM nullptr} last=st.LAST\n"}},
                         &out);
    ASSERT_EQ(good.status, 0) << good.err;
    EXPECT_NE(out.find("#include \"s.h\""), std::string::npos);
    EXPECT_NE(out.find("extern const ::blk::Sec blk;"), std::string::npos);
    // Entries in the written order; C2 has no TS pin.
    const auto at = out.find("extern constinit const ::blk::Sec blk{.FAULT = &");
    // Needed before the substr below, which throws on npos.
    ASSERT_NE(at, std::string::npos) << out;
    // The generated definition stands on one line, so cutting at the newline keeps the searches
    // inside this one object and away from other blocks that use the same words.
    const std::string def = out.substr(at, out.find('\n', at) - at);
    // The first ts entry is C1's pin in the boolean array. The next check wants nullptr directly
    // after it and before .arm, which is the entry of C2.
    EXPECT_NE(def.find(".ts = {&tmrSection.mr_b["), std::string::npos) << def;
    EXPECT_NE(def.find("], nullptr}, .arm = {&tmrSection.mr_i["), std::string::npos) << def;
    // Also shows that the hand-written nullptr closes arm and that LAST, an int state word, is
    // taken from the integer array.
    EXPECT_NE(def.find("], nullptr}, .last = &tmrSection.mr_i["), std::string::npos) << def;
}

// A user-block kind's table lists each instance's own pins in the written order; an entry that is
// no pin of the kind's blocks, one of another type and one named twice are refused.
TEST(AppgenErrors, UserBlockKindTablesOfOwnPins) {
    const File kinds{"k.kinds", std::string(kKinds) + "kind Flag\n  pin B_NAME bool\n"};
    const std::string ubk = "ubkind U\nblock IN_{1..3} RealName G1\nblock F Flag G1\n";
    const File parent{"P.sheet", "sheet P\nub X U _ub1 G1=R40\nub Y U _ub2 G1=R40\n"};
    // The table line gives no type; the first entry sets it. That is why F.B_NAME, a valid pin, is
    // refused after IN_1.A_NAME, and why the message names both.
    const Case cases[] = {
        {"an entry that is no pin", {kinds, parent, {"U.sheet", ubk + "table kIn IN_{1..3}.A_NAM\n"}},
         {"U.sheet:4", "table kIn: IN_1.A_NAM is no pin of the kind's blocks"}},
        {"entries of two types", {kinds, parent, {"U.sheet", ubk + "table kIn IN_1.A_NAME F.B_NAME\n"}},
         {"U.sheet:4", "table kIn: F.B_NAME is bool, IN_1.A_NAME real"}},
        {"an entry named twice", {kinds, parent, {"U.sheet", ubk + "table kIn IN_1.A_NAME IN_1.A_NAME\n"}},
         {"U.sheet:4", "table kIn: IN_1.A_NAME is named twice"}},
    };
    expect_refused(cases);
    std::string out;
    // The pins are listed as 3, 1, 2, an order that neither sorting nor the order of declaration
    // would give, so the checks below can see that the written order is kept.
    GenRun good = appgen({kinds, parent, {"U.sheet", ubk + "table kIn IN_3.A_NAME IN_1.A_NAME IN_2.A_NAME\n"}}, &out);
    ASSERT_EQ(good.status, 0) << good.err;
    // Real and not RealIn: a table of the instance's own pins alone can be written through.
    EXPECT_NE(out.find("std::array<app::Real, 3> kIn;"), std::string::npos) << out;
    // Each instance's entries are its own IN_3, IN_1, IN_2, in that order.
    for (const char* inst : {"_ub1{", "_ub2{"}) {
        // Each instance's table is checked by itself, since the entries have to point at that
        // instance's own pins.
        const auto at = out.find(std::string("extern constinit const app::ub::U ") + inst);
        ASSERT_NE(at, std::string::npos) << out;
        const std::string def = out.substr(at, out.find('\n', at) - at);
        const auto tab = def.rfind("{{{&");   // the table is the last member
        ASSERT_NE(tab, std::string::npos) << def;
        std::vector<long> slots;
        // Reads the number after each '[' from the start of the table, at most three; strtol stops
        // at the closing bracket.
        for (auto p = def.find('[', tab); p != std::string::npos && slots.size() < 3; p = def.find('[', p + 1))
            slots.push_back(std::strtol(def.c_str() + p + 1, nullptr, 10));
        ASSERT_EQ(slots.size(), 3u) << def;
        // slots holds the places of IN_3, IN_1 and IN_2 in that order, and the blocks take rising
        // places as declared. With the places 0, 1 and 2 for IN_1 to IN_3 the list is 2, 0, 1, so
        // the first exceeds the third and the third exceeds the second.
        EXPECT_GT(slots[0], slots[2]) << def;
        EXPECT_GT(slots[2], slots[1]) << def;
    }
}

// A user-block kind's table may also list reads of the kind: each instance's entry is the slot its
// own group reads (a copy where the producer is of another group), and the table holds read-only
// views. A read the kind does not declare is refused.
TEST(AppgenErrors, UserBlockKindTablesOfReads) {
    const File kinds{"k.kinds", kKinds};
    // No file here declares sheet S. As the set has no `written` or `unproduced` list, the read is
    // taken as an outside input and is not refused.
    const std::string ubk = "ubkind U\nblock IN_{1..2} RealName G1\nread G1 S.B.A_NAME real R10\n";
    // The same kind is bound to two groups. R40 differs from the group of the value and R10 is
    // that group, so one run covers both ways of reading it.
    const File parent{"P.sheet", "sheet P\nub X U _ub1 G1=R40\nub Y U _ub2 G1=R10\n"};
    const Case cases[] = {
        {"a read the kind does not declare", {kinds, parent, {"U.sheet", ubk + "table kIn S.C.A_NAME IN_1.A_NAME\n"}},
         {"U.sheet:4", "table kIn: S.C.A_NAME is no pin of the kind's blocks (BLOCK.FIELD) nor a read of the kind"}},
    };
    expect_refused(cases);
    std::string out;
    GenRun good = appgen({kinds, parent, {"U.sheet", ubk + "table kIn IN_2.A_NAME S.B.A_NAME\n"}}, &out);
    ASSERT_EQ(good.status, 0) << good.err;
    // One read among the entries is enough to make the whole table read-only, even though IN_2 is
    // a pin of the instance itself.
    EXPECT_NE(out.find("std::array<app::RealIn, 2> kIn;"), std::string::npos) << out;
    // X (R40) reads the R10 value through its copy, Y (R10) the value itself; both tables end
    // with the entry of the read, after the instance's own IN_2.
    std::string tabs[2];
    for (int i = 0; i < 2; ++i) {
        const auto at = out.find(std::string("extern constinit const app::ub::U ") + (i == 0 ? "_ub1{" : "_ub2{"));
        ASSERT_NE(at, std::string::npos) << out;
        const std::string def = out.substr(at, out.find('\n', at) - at);
        const auto tab = def.rfind("{{{&");
        ASSERT_NE(tab, std::string::npos) << def;
        // Keeps the text from the table onwards, because the member for the read itself may hold
        // the same array name earlier in the definition.
        tabs[i] = def.substr(tab);
    }
    // Looks for the copy array that R40 reads from. Y must not mention it, since a copy would give
    // R10 an indirect view of a value of its own group.
    EXPECT_NE(tabs[0].find("dn_r["), std::string::npos) << tabs[0];
    EXPECT_EQ(tabs[1].find("dn_r["), std::string::npos) << tabs[1];
    // Compares from the second entry on. The first entries are each instance's own IN_2 and differ
    // anyway, so comparing the whole tables would prove nothing about the read.
    EXPECT_NE(tabs[0].substr(tabs[0].find(", {&")), tabs[1].substr(tabs[1].find(", {&"))) << tabs[0] << tabs[1];
}

// With the lists of a sheet set (`written`, `unproduced`), every read has a producer:
// a sheet, the runtime (a `written` line, which declares the word), or a list line with its
// reason. The lists stay true.
TEST(AppgenErrors, ReadsWithoutProducer) {
    const File kinds{"k.kinds", kKinds};
    const File producer{"P.sheet", "sheet P\nblock B RealName R40\n"};
    // A list that holds only a comment still counts as a list. It switches the check on without
    // excusing any read, which is what the refused reads below need.
    const File noLists{"unproduced", "# nothing unproduced\n"};
    const Case cases[] = {
        {"a read that no sheet produces",
         {kinds, producer, noLists, {"Q.sheet", "sheet Q\nblock C RealName R40\nread R40 X.Y.A_NAME real R40\n"}},
         {"Q.sheet:3", "read of X.Y.A_NAME: no sheet produces it"}},
        {"every read of it is named",
         {kinds, noLists, {"Q.sheet", "sheet Q\nread R40 X.Y.A_NAME real R40\nread R10 X.Y.A_NAME real R40\n"}},
         {"Q.sheet:2", "Q.sheet:3"}},
        {"a unit delay's output without its delay line",
         {kinds, producer, noLists, {"Q.sheet", "sheet Q\nread R40 P.Z.ZMINUS1_B bool R40\n"}},
         {"Q.sheet:2", "sheet P declares no unit delay Z", "`delay Z bool R40 INPUT`"}},
        {"... which no list excuses",
         {kinds, producer, {"unproduced", "P.Z.ZMINUS1 \"held\"\n"}, {"Q.sheet", "sheet Q\nread R40 P.Z.ZMINUS1 real R40\n"}},
         {"Q.sheet:2", "`delay Z real R40 INPUT`", "take it off the list at"}},
        {"an integer unit delay's output without its delay line",
         {kinds, producer, noLists, {"Q.sheet", "sheet Q\nread R10 P.Z.ZMINUS1_I int R10\n"}},
         {"Q.sheet:2", "sheet P declares no unit delay Z", "`delay Z int R10 INPUT`"}},
        {"... listed in unproduced",
         {kinds, producer, {"unproduced", "# held\nP.Z.ZMINUS1_I \"held\"\n"},
          {"Q.sheet", "sheet Q\nread R40 P.Z.ZMINUS1_I int R40\n"}},
         {"Q.sheet:2", "`delay Z int R40 INPUT`", "take it off the list at", "unproduced:2"}},
        {"a name listed twice in unproduced",
         {kinds, {"unproduced", "X.Y.A_NAME \"a constant\"\n# again\nX.Y.A_NAME \"the same constant\"\n"},
          {"Q.sheet", "sheet Q\nread R40 X.Y.A_NAME real R40\n"}},
         {"unproduced:3", "X.Y.A_NAME is listed twice (also at", "unproduced:1)", "keep one of the two lines"}},
        {"a name listed twice in written",
         {kinds, noLists,
          {"written", "_M._SYS.FLT bool sched.cpp \"the fault flag\"\n_M._SYS.FLT bool ee.cpp \"the same flag\"\n"},
          {"Q.sheet", "sheet Q\nread R10 _M._SYS.FLT bool None\n"}},
         {"written:2", "_M._SYS.FLT is listed twice (also at", "written:1)", "keep one of the two lines"}},
        {"a name listed in both lists",
         {kinds, {"unproduced", "_M._SYS.FLT \"a constant\"\n"},
          {"written", "# the runtime's\n_M._SYS.FLT bool sched.cpp \"the fault flag\"\n"},
          {"Q.sheet", "sheet Q\nread R10 _M._SYS.FLT bool None\n"}},
         {"written:2", "_M._SYS.FLT is listed twice (also at", "keep its line in `written`",
          "take it off `unproduced` at", "unproduced:1"}},
        {"... with the `written` line read first (its folder sorts before)",
         {kinds, {"a/written", "_M._SYS.FLT bool sched.cpp \"the fault flag\"\n"},
          {"unproduced", "# held\n_M._SYS.FLT \"a constant\"\n"}, {"Q.sheet", "sheet Q\nread R10 _M._SYS.FLT bool None\n"}},
         {"unproduced:2: _M._SYS.FLT is listed twice (also at", "a/written:1)", "take it off `unproduced` at",
          "unproduced:2\n"}},
        {"a listed value that a sheet produces",
         {kinds, producer, {"unproduced", "P.B.A_NAME \"a constant\"\n"}, {"Q.sheet", "sheet Q\nread R40 P.B.A_NAME real R40\n"}},
         {"unproduced:1", "P.B.A_NAME is produced by sheet P (", "take it off the list"}},
        {"a listed value that no sheet reads",
         {kinds, producer, {"unproduced", "X.Y.A_NAME \"a constant\"\n"}},
         {"unproduced:1", "X.Y.A_NAME is read by no sheet: take it off the list"}},
        {"a word the runtime writes that a sheet declares too",
         {kinds, {"written", "_M._SYS.FLT bool sched.cpp \"the fault flag\"\n"},
          {"M.sheet", "sheet _M\nblock _SYS RealName R40\n"}},
         {"written:1", "block _M._SYS is computed by a sheet (", "M.sheet:2)"}},
        {"a list line of another form",
         {kinds, {"unproduced", "X.Y.A_NAME\n"}},
         {"unproduced:1", "a line of unproduced is NAME \"why\""}},
    };
    // The lists are checked in both directions: a read needs a producer or an entry, and an entry
    // that a sheet produces or that nobody reads is refused, so old entries cannot pile up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GenRun r = appgen(c.files);
        EXPECT_EQ(r.status, 1);
        for (const char* w : c.want) EXPECT_NE(r.err.find(w), std::string::npos) << "missing '" << w << "' in:\n" << r.err;
    }
}

TEST(AppgenErrors, ListedReadsBuild) {
    const File kinds{"k.kinds", kKinds};
    // One read is excused with a reason and starts at 7; the other is a word of the runtime, in no
    // rate group. The set is accepted only because the lists name both of them.
    const File reader{"Q.sheet",
                      "sheet Q\nread R40 X.Y.A_NAME real R40 init=7\nread R10 _M._SYS.FLT bool None\n"};
    std::string out;
    // The two `written` lines differ in the word local. BUSY is read by no sheet and is accepted
    // all the same, in contrast to an unread name in `unproduced`.
    GenRun r = appgen({kinds, reader, {"unproduced", "X.Y.A_NAME \"a constant 7: the device has no such input\"\n"},
                       {"written", "_M._SYS.FLT bool sched.cpp \"every tick, the runtime's fault flag\"\n"
                                   "_M._SYS.BUSY bool ee.cpp local \"this CPU's save\"\n"}},
                      &out);
    ASSERT_EQ(r.status, 0) << r.err;
    // The reason from the list has to arrive in the report, next to the group that reads the
    // value.
    EXPECT_NE(out.find("X.Y.A_NAME A R40: a constant 7: the device has no such input"), std::string::npos);
    // The runtime's word is a served pin of its own sheet, not a placeholder.
    EXPECT_NE(out.find("_M._SYS.FLT sched.cpp: every tick, the runtime's fault flag"), std::string::npos);
    // The name in quotes is its entry in a table of names, which shows that the word is served
    // like a pin of a sheet. The next check makes sure it is not also counted as a placeholder.
    EXPECT_NE(out.find("\"_M._SYS.FLT\""), std::string::npos);
    EXPECT_EQ(out.find("_M._SYS.FLT B None (first read"), std::string::npos);
    // A word each CPU's runtime writes for itself lies outside the replicated section.
    EXPECT_NE(out.find("{\"_M._SYS.BUSY\", 'B', 6, 0, &lc_b["), std::string::npos);
    // A sheet set without lists (a test's fixture) keeps its placeholders as outside inputs.
    EXPECT_EQ(appgen({kinds, reader}).status, 0);
}

// A ref gives a value computed on another sheet a name of the using sheet: "%SHEET.NAME" or
// "%SHEET.BLOCK.PIN" in the user-block output mappings, after every pin alias. A name that a
// lookup cannot split that way, a second ref of one name, or a variable that no other sheet
// computes is refused.
TEST(AppgenErrors, RefsNameAValueOfAnotherSheet) {
    const File kinds{"k.kinds", kKinds};
    // B is computed here, while IO.X.A_NAME is merely read. The second case depends on that: a
    // read makes a value usable but does not make this sheet its producer.
    const File src{"P.sheet", "sheet P\nblock B RealName R10\nread R10 IO.X.A_NAME real R40\n"};
    const File ubk{"U.sheet", "ubkind U\nblock V RealName G\nalias V_OUT V.A_NAME\n"};
    // The name after `ref` may have one or two parts, which is what keeps %SHEET.NAME and
    // %SHEET.BLOCK.PIN distinguishable. A.B.C has too many parts, and "A." has two of which one is
    // empty. The same name in a second file of the sheet is refused even though it names the same
    // variable.
    const Case cases[] = {
        {"a variable no sheet declares", {kinds, src, {"S.sheet", "sheet S\nref X P.B.A_NMAE\n"}},
         {"S.sheet:2", "ref X names P.B.A_NMAE, which no sheet declares"}},
        {"a value no sheet produces", {kinds, src, {"S.sheet", "sheet S\nref X IO.X.A_NAME\n"}},
         {"S.sheet:2", "ref X names IO.X.A_NAME, which no sheet declares"}},
        {"a variable of the sheet itself",
         {kinds, src, {"S.sheet", "sheet S\nblock C RealName R10\nref X S.C.A_NAME\n"}},
         {"S.sheet:3", "a variable of sheet S itself"}},
        {"the name written with its '%'", {kinds, src, {"S.sheet", "sheet S\nref %S.X P.B.A_NAME\n"}},
         {"S.sheet:2", "ref %S.X: write the name without '%' and the sheet; the entry is %S.NAME"}},
        {"a name of three parts", {kinds, src, {"S.sheet", "sheet S\nref A.B.C P.B.A_NAME\n"}},
         {"S.sheet:2", "ref A.B.C: the name is NAME or BLOCK.PIN"}},
        {"a name with an empty part", {kinds, src, {"S.sheet", "sheet S\nref A. P.B.A_NAME\n"}},
         {"S.sheet:2", "the name is NAME or BLOCK.PIN"}},
        {"one name twice",
         {kinds, src, {"S.sheet", "sheet S\nref X P.B.A_NAME\n"}, {"S.more.sheet", "sheet S\nref X P.B.A_NAME\n"}},
         {"S.sheet:2", "sheet S has two refs X"}},
        {"two variables", {kinds, src, {"S.sheet", "sheet S\nref X P.B.A_NAME P.B.A_NAME\n"}},
         {"S.sheet:2", "ref X: one variable per ref"}},
        {"a ref inside a user-block kind", {kinds, src, {"U.sheet", "ubkind U\nblock V RealName G\nref X P.B.A_NAME\n"}},
         {"U.sheet:3", "a ref belongs to a diagram sheet"}},
    };
    expect_refused(cases);
    std::string out;
    // X is a name of one part and Q.OR one of two. The second ref points at a block of the
    // user-block instance _ub1, so the pins of instances count as computed values too.
    GenRun r = appgen({kinds, src, ubk,
                       {"S.sheet", "sheet S\nub I U _ub1 G=R10\nref X P.B.A_NAME\nref Q.OR _ub1.V.A_NAME\n"}},
                      &out);
    ASSERT_EQ(r.status, 0) << r.err;
    // One search covers the alias, both refs and the closing null pointer without anything between
    // them. That fixes the order, with the pin alias first and the refs after it as written.
    const size_t alias = out.find("\"S.I.V_OUT _ub1.V.A_NAME\",\n    \"%S.X P.B.A_NAME\",\n"
                                  "    \"%S.Q.OR _ub1.V.A_NAME\",\n    nullptr};");
    EXPECT_NE(alias, std::string::npos) << out.substr(out.find("UserBlockOutputMappings"), 300);
    // The 3 counts the one alias and the two refs; the null pointer at the end is not an entry.
    EXPECT_NE(out.find("UBOutputMaps          3   4321      2 of the full application's 171"), std::string::npos);
}

// An instance without some pins of its kind: `noalias INSTANCE PIN ...` on the sheet that holds
// it leaves those pins out of its parent's aliases and keeps them for the kind's other instances.
TEST(AppgenErrors, InstanceWithoutSomePinsOfItsKind) {
    const File kinds{"k.kinds", kKinds};
    // Two aliases are needed to show that leaving out one pin keeps the other.
    const File ubk{"U.sheet", "ubkind U\nblock V RealName G\nblock W RealName G\nalias V_OUT V.A_NAME\n"
                              "alias W_OUT W.A_NAME\n"};
    const File inst{"S.sheet", "sheet S\nub I U _ub1 G=R10\nub J U _ub2 G=R10\n"};
    // The pin is named by its alias, as the parent sees it. V.A_NAME is the variable behind V_OUT
    // and is refused, because the kind publishes no pin under that name.
    const Case cases[] = {
        {"an instance the sheet does not hold", {kinds, ubk, inst, {"S.more.sheet", "sheet S\nnoalias K V_OUT\n"}},
         {"S.more.sheet:2", "noalias K: sheet S has no user block K"}},
        {"a pin the kind does not publish", {kinds, ubk, inst, {"S.more.sheet", "sheet S\nnoalias I V.A_NAME\n"}},
         {"S.more.sheet:2", "noalias I: user-block kind U has no pin V.A_NAME"}},
        {"a pin named twice", {kinds, ubk, inst, {"S.more.sheet", "sheet S\nnoalias I V_OUT V_OUT\n"}},
         {"S.more.sheet:2", "noalias I: pin V_OUT named twice"}},
        {"inside a user-block kind", {kinds, inst, {"U.sheet", "ubkind U\nblock V RealName G\nnoalias I V_OUT\n"}},
         {"U.sheet:3", "'noalias' belongs to the sheet that holds the instance"}},
    };
    expect_refused(cases);
    std::string out;
    // J gives up V_OUT and keeps W_OUT. With I's two aliases that leaves three lines.
    GenRun r = appgen({kinds, ubk, inst, {"S.more.sheet", "sheet S\nnoalias J V_OUT\n"}}, &out);
    ASSERT_EQ(r.status, 0) << r.err;
    // The lines must follow each other directly, so a leftover entry for J's V_OUT, or an empty
    // line in its place, would break the match.
    EXPECT_NE(out.find("\"S.I.V_OUT _ub1.V.A_NAME\",\n    \"S.I.W_OUT _ub1.W.A_NAME\",\n"
                       "    \"S.J.W_OUT _ub2.W.A_NAME\",\n    nullptr};"),
              std::string::npos)
        << out.substr(out.find("UserBlockOutputMappings"), 300);
}
