// The generator refuses inconsistent declarations with a message that names the places.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct File {
    const char* name;
    const char* text;
};

struct GenRun {
    int status;
    std::string err;
};

GenRun appgen(const std::vector<File>& files) {
    char tmpl[] = "/tmp/appgen_err_XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    for (const File& f : files) std::ofstream(dir / f.name) << f.text;
    std::string cmd = std::string(APPGEN_EXE) + " --quiet --out " + (dir / "out").string() + " " + dir.string() +
                      " 2>&1";
    GenRun r{0, {}};
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.err += buf;
    r.status = WEXITSTATUS(pclose(p));
    fs::remove_all(dir);
    return r;
}

const char* kKinds = "kind RealName\n  pin A_NAME real\nkind Tune\n  pin TUNE real tunable\n  pin OUT real\n";

struct Case {
    const char* what;
    std::vector<File> files;
    std::vector<const char*> want;   // every text must appear in the message
};

TEST(AppgenErrors, RefusedDeclarations) {
    const Case cases[] = {
        {"misspelt pin of a kind",
         {{"k.kinds", kKinds}, {"S.sheet", "sheet S\nblock B Tune R40\n  pin TUEN min=0\n"}},
         {"S.sheet:3", "kind Tune has no pin TUEN", "k.kinds:3"}},
        {"unknown kind",
         {{"k.kinds", kKinds}, {"S.sheet", "sheet S\nblock B RealNam R40\n"}},
         {"S.sheet:2", "unknown block kind RealNam"}},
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
        {"a read of a pin its block lacks",
         {{"k.kinds", kKinds},
          {"P.sheet", "sheet P\nblock B RealName R10\n"},
          {"Q.sheet", "sheet Q\nread R10 P.B.A_NAM real R10\n"}},
         {"Q.sheet:2", "has no pin A_NAM"}},
        {"a user block without a group for its role",
         {{"k.kinds", kKinds},
          {"U.sheet", "ubkind UK\nblock IN RealName G1\n"},
          {"P.sheet", "sheet P\nub X UK G2=R40\n"}},
         {"P.sheet:2", "binds no group to role G1"}},
        {"an unknown statement",
         {{"a.sheet", "sheet A\nblok B X R10\n"}},
         {"a.sheet:2", "unknown statement 'blok'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GenRun r = appgen(c.files);
        EXPECT_EQ(r.status, 1);
        for (const char* w : c.want) EXPECT_NE(r.err.find(w), std::string::npos) << "missing '" << w << "' in:\n" << r.err;
    }
}

TEST(AppgenErrors, AgreeingDeclarationsMerge) {
    // The same block described by two files (signal side and configuration side) merges.
    GenRun r = appgen({{"k.kinds", kKinds},
                    {"a.sheet", "sheet S\nblock B Tune R40\n  pin TUNE min=0 max=10\n"},
                    {"b.sheet", "sheet S\nblock B Tune R40\n  pin TUNE default=5\n"},
                    {"c.sheet", "sheet C\nread R10 S.B.OUT real R40\n"}});
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
