// The generator's steps run more than once in one process (a tool or a fuzz harness that
// builds several applications): nothing of one build may leak into the next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/appgen/appgen.h"

namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::pair<const char*, const char*>>;

// Parses and builds one application from declaration texts; kinds before sheets, as appgen does.
appgen::Model build_model(const Files& files) {
    char tmpl[] = "/tmp/appgen_rebuild_XXXXXX";
    fs::path dir = ::mkdtemp(tmpl);
    appgen::Model m;
    for (const auto& [name, text] : files) std::ofstream(dir / name) << text;
    for (const auto& [name, text] : files)
        if (fs::path(name).extension() != ".sheet") appgen::parse_file(m, (dir / name).string());
    for (const auto& [name, text] : files)
        if (fs::path(name).extension() == ".sheet") appgen::parse_file(m, (dir / name).string());
    if (m.errors.empty()) appgen::build(m);
    fs::remove_all(dir);
    return m;
}

const char* kKinds = "kind RealName\n  pin A_NAME real\n";

TEST(AppgenRebuild, ReadsOfAnEarlierBuildAreForgotten) {
    // The first application has a sheet Q that reads two values; the second has no Q. The
    // second build must not see Q's reads (it would index reads Q does not have).
    appgen::Model first = build_model({{"k.kinds", kKinds},
                                       {"P.sheet", "sheet P\nblock B RealName R10\nblock C RealName R10\n"},
                                       {"Q.sheet", "sheet Q\nread R40 P.B.A_NAME real R10\n"
                                                   "read R40 P.C.A_NAME real R10\n"}});
    ASSERT_TRUE(first.errors.empty()) << first.errors.front();
    appgen::Model second = build_model({{"k.kinds", kKinds}, {"P.sheet", "sheet P\nblock B RealName R10\n"}});
    EXPECT_TRUE(second.errors.empty());
    EXPECT_EQ(second.sheets.count("Q"), 0u);
    EXPECT_TRUE(second.snaps.empty());
}

}  // namespace
