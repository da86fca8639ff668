// The run command's fault rows: what a row means, and one reason for each malformed row.
#include <gtest/gtest.h>

#include <cstring>

#include "app/kzchassis/chassis_faults.h"

namespace {

// Checks parse_chassis_fault against two tables: rows it must read and rows it must refuse. Each
// good text is parsed into a fresh ChassisFaultRow and compared with its expected fields, while
// each bad text must give one reason and leave the caller's row as it was. Times are held in
// nanoseconds and kMs is one millisecond, so 1'500 * kMs is the 1.5 s of the freeze row.
constexpr uint64_t kMs = 1'000'000;

// Expected fields for one text: the CPU letters A, B and C stand for 0, 1 and 2, and value and
// hold_ns are 0 where the text gives none.
struct Good {
    const char* text;
    uint64_t at_ns;
    int cpu;
    ChassisFault fault;
    int64_t value;
    uint64_t hold_ns;
};

TEST(ChassisFaults, RowsRead) {
    const Good rows[] = {
        {"10s kill B", 10'000 * kMs, 1, ChassisFault::Kill, 0, 0},
        {"  1.5s   freeze A for 250ms ", 1'500 * kMs, 0, ChassisFault::Freeze, 0, 250 * kMs},
        {"15s restart B", 15'000 * kMs, 1, ChassisFault::Restart, 0, 0},
        {"2s skew C -200000 for 3s", 2'000 * kMs, 2, ChassisFault::Skew, -200000, 3'000 * kMs},
        {"500ms tick-status A 3", 500 * kMs, 0, ChassisFault::TickStatus, 3, 0},
        {"0s sync-loss C for 0.1s", 0, 2, ChassisFault::SyncLoss, 0, 100 * kMs},
        {"4s kill A for 2s", 4'000 * kMs, 0, ChassisFault::Kill, 0, 2'000 * kMs},
    };
    for (const Good& g : rows) {
        ChassisFaultRow r;
        char why[120] = "";
        // Stops at the first text that fails to parse, since comparing the fields of an unfilled
        // row would say nothing.
        ASSERT_TRUE(parse_chassis_fault(g.text, &r, why, sizeof why)) << g.text << ": " << why;
        EXPECT_EQ(r.at_ns, g.at_ns) << g.text;
        EXPECT_EQ(r.cpu, g.cpu) << g.text;
        EXPECT_EQ(r.fault, g.fault) << g.text;
        EXPECT_EQ(r.value, g.value) << g.text;
        EXPECT_EQ(r.hold_ns, g.hold_ns) << g.text;
    }
}

TEST(ChassisFaults, MalformedRowsGiveOneReasonAndChangeNothing) {
    struct Bad {
        const char* text;
        const char* reason_part;
    };
    const Bad rows[] = {
        {"", "at least"},
        {"10s kill", "at least"},
        {"10 kill B", "time"},
        {"10x kill B", "time"},
        {"-1s kill B", "time"},
        {"10s kil B", "none of"},
        {"10s kill D", "CPU"},
        {"10s kill b", "CPU"},
        {"10s skew A", "whole number"},
        {"10s skew A 0", "nonzero"},
        {"10s tick-status A 4", "1, 2 or 3"},
        {"10s restart A for 1s", "no value"},
        {"10s kill A 5", "for <time>"},
        {"10s kill A for", "for <time>"},
        {"10s kill A for 0s", "hold"},
        {"10s kill A for 1s extra", "for <time>"},
    };
    for (const Bad& b : rows) {
        ChassisFaultRow r;
        // No malformed row names CPU C or a time of 7 ns, so a parser that filled the row before
        // finding the mistake would change these two values.
        r.cpu = 2;
        r.at_ns = 7;
        char why[120] = "";
        EXPECT_FALSE(parse_chassis_fault(b.text, &r, why, sizeof why)) << b.text;
        EXPECT_NE(std::strstr(why, b.reason_part), nullptr) << b.text << ": " << why;
        EXPECT_EQ(std::strchr(why, '\n'), nullptr) << b.text;
        EXPECT_EQ(r.cpu, 2) << b.text;
        EXPECT_EQ(r.at_ns, 7u) << b.text;
    }
}

}  // namespace
