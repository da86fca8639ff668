// The compatibility record and verdicts, the block-wise memory copy on either side, the
// revision test and the tunable range checks (one simulated CPU whose own memory is also its
// peer window; a helper task plays the other CPU where the protocol needs one).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/platform/bsp.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/redundancy/red_link.h"
#include "tests/ladder/ll_asm.h"
#include "tests/redundancy/red_link_fixture.h"

// The generated application's revision table and check value, as a test application has them.
uint32_t _SysCurRevisionVal[4][2] = {{0, 0}, {9, 1}, {9, 2}, {9, 3}};
// Makes the check value depend on nothing but the revision, so a test can tell which revision was
// asked for: revision 6 gives 1006, which BackupActsOnEachVerdict expects at 0x50.
int32_t GenRedundantCRC(int32_t revision) { return 1000 + revision; }

namespace {

using namespace redlink;

constexpr uint64_t kMs = 1'000'000;
// Only its address is used: registering "KZLogOLCMsg" with a non-null address is what lets the
// on-line change texts reach the event log.
int g_olc_symbol = 0;

// The OS image that logs on-line change texts, and a record for this CPU.
void publish(const char* date = "Tue Dec 15 10:00:00 2026") {
    // Call this before changing the record, the baselines or the slot, because it resets them. It
    // leaves this CPU in slot 1 with VmeState 3, which the tests use for the deciding side; they
    // set VmeState to 0 afterwards to take the backup's side.
    symAdd("KZLogOLCMsg", &g_olc_symbol);
    red_app = RedAppTables{};
    red_app.build_date = date;
    red_app.gen_version = "1.01-2";
    red_app.gen_date = "2026-11-30";
    _SYS_INFO_KZC_OL_EN = 0;
    _SysBaselineVal[0] = _SysBaselineVal[1] = 0;
    _OnLineRevisionCount = 0;
    CpuSlot = 1;
    VmeState = 3;
    // Comes after the red_app fields and the counts are set, since the record is built from them.
    // With a single memory behind both sides, this record also serves as the peer's until a test
    // overwrites words of it.
    LoadCompatableData();
    AppEventMonitorInit();
}

// The logged texts without the prefix that ends at the first colon: "3/2:b" becomes "b". Later
// colons stay, as in "CPU: SysCon". An entry with no colon is kept whole, because npos + 1 wraps
// to 0.
std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const std::string& e : red_events()) out.push_back(e.substr(e.find(':') + 1));
    return out;
}

// Writes `text` into a record field of `bytes` bytes, which must be a multiple of 4 and at most
// 32, the size of the buffer. The rest of the field becomes zero: "1.01-3" over 16 bytes gives
// "1.01", "-3\0\0" and two zero words, so nothing of a longer earlier text survives.
void put_text(uint32_t off, const char* text, int bytes) {
    char buf[32] = {};
    std::strncpy(buf, text, sizeof buf - 1);
    for (int w = 0; w < bytes / 4; ++w) set_mem(off + 4 * w, static_cast<uint32_t>(tmr_text_word(buf + 4 * w)));
}

TEST(RedCompat, RecordHoldsTheTextsCountsAndFootprint) {
    on_link_cpu([](HwImage&) {
        // The pattern distinguishes words that the load clears from words it never touches. The
        // loop includes 0xFA0, the first word after the B ring, which must still hold the pattern
        // at the end.
        for (uint32_t off = 0x200; off <= 0xFA0; off += 4) set_mem(off, 0x5A5A5A5A);
        BlockRgCount[0] = 11;
        BlockRgCount[6] = 17;
        _SysBaselineVal[0] = 5;
        publish();
        // The date is exactly 24 characters and fills six words, so the seventh word, at 0x18 +
        // 24, holds no text.
        EXPECT_EQ(mem(0x18), static_cast<uint32_t>(tmr_text_word("Tue ")));
        EXPECT_EQ(mem(0x18 + 24), 0u);   // the terminator and the rest
        // The block counts lie in consecutive words from 0x34, so count 6 is 24 bytes further on.
        // The same counts are also kept in an area chosen by slot: 0x180 for slot 1 and 0x1A0 for
        // slot 13.
        EXPECT_EQ(mem(0x34), 11u);
        EXPECT_EQ(mem(0x34 + 24), 17u);
        EXPECT_EQ(mem(0x180), 11u);      // slot 1
        EXPECT_EQ(mem(0x1A0), 0u);
        EXPECT_EQ(mem(0xC4), static_cast<uint32_t>(tmr_text_word("1.01")));
        // "2026-11-30" splits into "2026", "-11-" and "30", so the third word carries the last two
        // characters and zeros.
        EXPECT_EQ(mem(0xD4 + 8), static_cast<uint32_t>(tmr_text_word("30\0\0")));
        EXPECT_EQ(mem(0xAC), static_cast<uint32_t>(KZGetFootprintPartNumberInt()));
        EXPECT_EQ(mem(0xB0), static_cast<uint32_t>(KZGetFootprintVersionInt()));
        EXPECT_EQ(mem(0xB4), 0u);        // publish() cleared the baseline again before loading
        EXPECT_EQ(mem(0x98), 0xA033u);
        // The rings are empty and cleared.
        for (uint32_t off : {0x200u, 0x204u, 0x210u, 0x89Cu, 0x900u, 0x904u, 0x910u, 0xF9Cu}) EXPECT_EQ(mem(off), 0u) << off;
        // Changing the slot and reloading just the counts must fill the other slot's area, which
        // was still zero above.
        CpuSlot = 13;
        LoadRgBlockCount();
        EXPECT_EQ(mem(0x1A0 + 24), 17u);
        InvalidateCompatableData();
        EXPECT_EQ(mem(0x18), 0u);
        EXPECT_EQ(mem(0x34), 0u);
        EXPECT_EQ(mem(0x98), 0xA033u);   // beyond the invalidated words
        EXPECT_EQ(mem(0xFA0), 0x5A5A5A5Au);   // the word behind the B ring is not the record's
        // publish() does not reset these counts, so they are put back here for whatever runs next.
        BlockRgCount[0] = BlockRgCount[6] = 0;
    });
}

// Both sides hold the same build date here, so the verdict comes without a check request and no
// helper task has to answer.
TEST(RedCompat, SameBuildIsCompatibleWithoutRevisionCheck) {
    on_link_cpu([](HwImage&) {
        publish();
        _OnLineRevisionCount = 4;
        // Virtual time: the bound below proves that the deciding side lets at least two seconds
        // pass before it returns, without the test taking that long.
        const uint64_t t0 = sim_now_ns();
        EXPECT_EQ(IsCompatable(), 0);
        EXPECT_GE(sim_now_ns() - t0, 2000 * kMs);
        EXPECT_EQ(mem(0x14), 0x32322222u);
        EXPECT_EQ(CurrentAppsMatch, 1);
        EXPECT_EQ(LeftCpuRevision, 4);
        EXPECT_EQ(RightCpuRevision, 4);
        // A check request carries its revision index in this word; zero shows that none was made.
        EXPECT_EQ(mem(0xC0), 0u);
        EXPECT_EQ(OLC_SyncAlarm, 0u);
        EXPECT_EQ(texts(), std::vector<std::string>{"CPU: SysCon - Backup Application running - REVISION 4"});
        // The backup reading that verdict.
        VmeState = 0;
        // Cleared so that the 1 expected below can come only from the backup's path, which reads
        // the 0x32322222 still standing at 0x14 from the call above.
        CurrentAppsMatch = 0;
        EXPECT_EQ(IsCompatable(), 0);
        EXPECT_EQ(CurrentAppsMatch, 1);
    });
}

// Each case spoils one part of the peer's record, or of the on-line change conditions, after
// publish(), and expects a refusal with its own status word, alarm bit and texts. A new case must
// start from a record that would otherwise be accepted, or another check may answer first.
TEST(RedCompat, MasterRefusalsSetTheStatusWordAndAlarmBits) {
    struct Case {
        const char* what;
        // Runs after publish(), which would undo it. A plain function pointer is enough because
        // the lambdas capture nothing.
        void (*change)();
        uint32_t status;
        uint32_t alarm;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"version", [] { put_text(0xC4, "1.01-3", 16); }, 0x54544444, 0x02,
         {"CPU: SysCon - Backup Plenk Version(1.01-3) Not Compatible(1.01-2)"}},
        {"no version", [] { put_text(0xC4, "", 16); }, 0x54544444, 0x02,
         // The event keeps the first 79 characters.
         {"CPU: SysCon - Backup Plenk Version(Version Not Available) Not Compatible(1.01-2"}},
        {"date", [] { put_text(0xD4, "2026-12-01", 16); }, 0x54544444, 0x02,
         {"CPU: SysCon - Backup Plenk Release Date (2026-12-01) Not Compatible 2026-11-30"}},
        {"footprint", [] { set_mem(0xB0, 1); }, 0x54543333, 0x01,
         {"CPU: SysCon  -  Backup Footprint Version Not Compatible!"}},
        {"footprint both", [] { set_mem(0xAC, 1); set_mem(0xB0, 1); }, 0x54543333, 0x01,
         {"CPU: SysCon  -  Backup Footprint PN Not Compatible", "CPU: SysCon  -  Backup Footprint Version Not Compatible!"}},
        {"permissive", [] { put_text(0x18, "other build", 28); }, 0x54541111, 0x08,
         {"CPU: SysCon  -  OLC not allowed, DYX permissive not set"}},
        {"no baseline",
         [] {
             // A different build text leads past the same-build verdict to the on-line change
             // conditions. The permissive is then switched on, so that the missing baseline is
             // what refuses.
             put_text(0x18, "other build", 28);
             _SYS_INFO_KZC_OL_EN = 1;
         },
         0x54545555, 0x10, {"CPU: SysCon  -  OLC not allowed, Baseline not set"}},
        {"other baseline",
         [] {
             put_text(0x18, "other build", 28);
             _SYS_INFO_KZC_OL_EN = 1;
             _SysBaselineVal[0] = 5;
             _SysBaselineVal[1] = 7;
             // The first baseline word agrees (5 and 5) and the second does not (7 and 8), which
             // shows that one matching word is not enough.
             set_mem(0xB4, 5);
             set_mem(0xB8, 8);
         },
         0x54545555, 0x10, {"CPU: SysCon  -  OLC not allowed, Baselines do not match"}},
    };
    for (const Case& c : cases) {
        // A new simulated CPU for each case, so that no status word or text carries over from the
        // one before.
        on_link_cpu([&](HwImage&) {
            publish();
            c.change();
            OLC_SyncAlarm = 0x100;   // only ever ORed
            EXPECT_EQ(IsCompatable(), -1) << c.what;
            EXPECT_EQ(mem(0x14), c.status) << c.what;
            EXPECT_EQ(OLC_SyncAlarm, 0x100 | c.alarm) << c.what;
            EXPECT_EQ(CurrentAppsMatch, 0);
            EXPECT_EQ(texts(), c.log) << c.what;
        });
    }
}

TEST(RedCompat, VersionTextsCompareWithinTheirFields) {
    on_link_cpu([](HwImage&) {
        // A 16-character version is published cut to 15; the following date field does not
        // run into the comparison.
        red_app = RedAppTables{};
        publish();
        // Set after publish(), which rebuilds red_app, and loaded again below. The field runs from
        // 0xC4 to 0xD3, so its last word is "MNO" and a zero, and the 16th character "P" is
        // dropped. The comparison must still accept the pair although red_app holds all 16.
        red_app.gen_version = "ABCDEFGHIJKLMNOP";
        LoadCompatableData();
        EXPECT_EQ(mem(0xC4 + 12), static_cast<uint32_t>(tmr_text_word("MNO\0")));
        EXPECT_EQ(IsCompatable(), 0);
        EXPECT_EQ(mem(0x14), 0x32322222u);
    });
}

// The backup's side of the revision check, played by a helper task: answers a check request
// with the given value (or never, with answer false).
struct CheckAnswer {
    // When false, the helper notes the index and ends without writing a reply, which drives the
    // caller into its timeout.
    bool answer;
    int32_t delta;   // added to the honest value
    // Tests preset it to 99, a value no request here uses, so a request that was never seen shows
    // up.
    uint32_t index_seen;
};
// Shared with the helper task, whose entry function captures nothing. Fill it in before
// start_backup_helper().
CheckAnswer g_answer;

void start_backup_helper() {
    KZOS_CreateProcess([](intptr_t) -> int {
        while (mem(0x14) != 0x32323333) taskDelay(1);
        // The index is read once the request code has appeared at 0x14, and before the reply
        // replaces that code.
        g_answer.index_seen = mem(0xC0);
        if (!g_answer.answer) return 0;
        // The value goes in before the reply code at 0x14: that code announces the answer, and the
        // waiting side could otherwise read an old value.
        set_mem(0x50, static_cast<uint32_t>(GenRedundantCRC(static_cast<int32_t>(mem(0xC0))) + g_answer.delta));
        set_mem(0x14, 0x32321111);
        return 0;
    }, 8192, 30, "backup", 0);
}

// Sets up two different builds that may be compared by revision: permissive on, equal baselines
// (5, 7) and a revision count for either side. publish() has to come first because it clears the
// permissive, the baselines and the own count; 0xB4 to 0xBC are then overwritten as the peer's
// values.
void olc_pair(int32_t own_count, int32_t their_count) {
    publish();
    put_text(0x18, "other build", 28);
    _SYS_INFO_KZC_OL_EN = 1;
    _SysBaselineVal[0] = 5;
    _SysBaselineVal[1] = 7;
    set_mem(0xB4, 5);
    set_mem(0xB8, 7);
    _OnLineRevisionCount = own_count;
    set_mem(0xBC, static_cast<uint32_t>(their_count));
}

TEST(RedCompat, OnlineChangesAreComparedAtTheSmallerRevision) {
    on_link_cpu([](HwImage&) {
        olc_pair(3, 5);
        g_answer = {true, 0, 99};
        start_backup_helper();
        EXPECT_EQ(IsCompatable(), 0);
        // The smaller of 3 and 5: the two sides are compared at a revision both of them have.
        EXPECT_EQ(g_answer.index_seen, 3u);
        EXPECT_EQ(mem(0x14), 0x32324444u);
        EXPECT_EQ(LeftCpuRevision, 3);
        EXPECT_EQ(RightCpuRevision, 5);
        EXPECT_EQ(CurrentAppsMatch, 0);
        EXPECT_EQ(texts(), std::vector<std::string>{"CPU: SysCon - Compatible Application running! L_REV=3,R_REV=5"});

        // On the other slot the counts swap sides; a different check value refuses.
        olc_pair(6, 2);
        // Must follow olc_pair(), which puts the slot back to 1. From slot 14 the own count, 6, is
        // reported as the right one and the peer's 2 as the left.
        CpuSlot = 14;
        // The helper returns 1002 + 1 = 1003 for revision 2, while this side computes 1002, so the
        // check fails.
        g_answer = {true, 1, 99};
        start_backup_helper();
        EXPECT_EQ(IsCompatable(), -1);
        EXPECT_EQ(g_answer.index_seen, 2u);
        EXPECT_EQ(LeftCpuRevision, 2);
        EXPECT_EQ(RightCpuRevision, 6);
        EXPECT_EQ(mem(0x14), 0x54546666u);
        EXPECT_EQ(OLC_SyncAlarm, 0x40u);
        EXPECT_EQ(texts(), std::vector<std::string>{"CPU: SysCon  -  REVISION blocks are not compatible"});

        // No answer within about 20 s.
        olc_pair(1, 1);
        g_answer = {false, 0, 99};
        start_backup_helper();
        const uint64_t t0 = sim_now_ns();
        EXPECT_EQ(IsCompatable(), -1);
        EXPECT_GE(sim_now_ns() - t0, 20000 * kMs);
        EXPECT_EQ(texts(), std::vector<std::string>{"CPU: SysCon  -  Backup failed to respond ECode3"});
    });
}

TEST(RedCompat, BackupActsOnEachVerdict) {
    struct Case {
        uint32_t status;
        int32_t result;
        const char* log;   // "" none
    };
    // The verdict already stands at 0x14 when the backup looks. The one code starting with 0x3232
    // accepts and those starting with 0x5454 refuse; even the accepted one leaves CurrentAppsMatch
    // at 0, as the builds are compatible but not the same.
    const Case cases[] = {
        {0x32324444, 0, "CPU: Backup  -  Compatible Application running!"},
        {0x54541111, -1, "CPU: Backup  -  DYX permissive is not enabled"},
        {0x54543333, -1, "CPU: Backup  -  Footprint not compatible"},
        {0x54544444, -1, "CPU: Backup  -  Plenk version not compatible"},
        {0x54545555, -1, "CPU: Backup  -  Baseline is not compatible"},
        {0x54546666, -1, "CPU: Backup  -  REVISION blocks are not compatible"},
    };
    for (const Case& c : cases) {
        on_link_cpu([&](HwImage&) {
            publish();
            VmeState = 0;
            set_mem(0x14, c.status);
            EXPECT_EQ(IsCompatable(), c.result) << std::hex << c.status;
            EXPECT_EQ(CurrentAppsMatch, 0);
            EXPECT_EQ(texts(), std::vector<std::string>{c.log}) << std::hex << c.status;
        });
    }
    on_link_cpu([](HwImage&) {
        publish();
        VmeState = 0;
        // A check request is answered and the wait goes on; no verdict ends it after ~20 s.
        set_mem(0xC0, 6);
        // Written after the index at 0xC0, in the order a request needs. The backup answers with
        // 1000 + 6 = 1006 at 0x50 and changes this word to 0x32321111, then waits for a verdict
        // that never comes.
        set_mem(0x14, 0x32323333);
        const uint64_t t0 = sim_now_ns();
        EXPECT_EQ(IsCompatable(), -1);
        EXPECT_GE(sim_now_ns() - t0, 20000 * kMs);
        EXPECT_EQ(mem(0x50), 1006u);
        EXPECT_EQ(mem(0x14), 0x32321111u);
        EXPECT_TRUE(texts().empty());
    });
}

TEST(RedCompat, OnlineChangeTextsNeedTheOsImageSymbol) {
    on_link_cpu([](HwImage&) {
        AppEventMonitorInit();
        // With a null address the symbol counts as absent and "a" is not logged. Once it has a
        // real address "b" is logged, while a second argument of 0 ("c") or a null text still logs
        // nothing.
        symAdd("KZLogOLCMsg", nullptr);
        KZLogOLCEvent("a", 1);
        symAdd("KZLogOLCMsg", &g_olc_symbol);
        KZLogOLCEvent("b", 1);
        KZLogOLCEvent("c", 0);
        KZLogOLCEvent(nullptr, 1);
        EXPECT_EQ(red_events(), std::vector<std::string>{"3/2:b"});
    });
}

// A block is touchable when its pair (a, b) is newer than the reference pair, comparing a first
// and b only on a tie. With 0 at 0xE8 the reference is the baseline (5, 7), so (5, 8) and (6, 0)
// pass, but (4, 0xFFFFFFFF) does not. With 1 it is row 1 of the revision table.
TEST(RedCompat, BlockTouchableAgainstTheMastersRevision) {
    on_link_cpu([](HwImage&) {
        VmeMasterController = 0;
        _OnLineRevisionCount = 2;
        _SysBaselineVal[0] = 5;
        _SysBaselineVal[1] = 7;
        struct Case {
            uint32_t e8, a, b;
            int32_t want;
        };
        const Case cases[] = {
            {0, 5, 8, 1}, {0, 5, 7, 0}, {0, 4, 0xFFFFFFFF, 0}, {0, 6, 0, 1},
            {1, 9, 2, 1}, {1, 9, 1, 0}, {1, 8, 9, 0},              // against revision 1 (9, 1)
            {2, 0xFFFFFFFF, 0xFFFFFFFF, 0}, {0xFFFFFFFF, 99, 0, 0},
        };
        for (const Case& c : cases) {
            set_mem(0xE8, c.e8);
            EXPECT_EQ(IsBlockTouchable(c.a, c.b), c.want) << c.e8 << " " << c.a << "," << c.b;
        }
        set_mem(0xE8, 0);
        // The master refuses even (5, 8), which was touchable a moment ago as the backup.
        VmeMasterController = 1;
        EXPECT_EQ(IsBlockTouchable(5, 8), 0);
        _SysBaselineVal[0] = _SysBaselineVal[1] = 0;
        _OnLineRevisionCount = 0;
    });
}

TEST(RedCompat, TunableRangeChecks) {
    on_link_cpu([](HwImage&) {
        float r[4] = {5.0f, 11.0f, -1.0f, std::nanf("")};
        int32_t i[3] = {0, 100, -100};
        TimerValue t[3] = {{5, 0}, {-1, 0}, {10, 0}};
        const tune_entry_real rt[] = {{&r[0], 0, 10}, {&r[1], 0, 10}, {&r[2], 0, 10}, {&r[3], 0, 10}};
        const tune_entry_int it[] = {{&i[0], -5, 5}, {&i[1], -5, 5}, {&i[2], -5, 5}};
        const tune_entry_timer tt[] = {{&t[0], 0, 10}, {&t[1], 0, 10}, {&t[2], 0, 10}};
        red_app = RedAppTables{};
        symAdd("KZLogOLCMsg", &g_olc_symbol);
        AppEventMonitorInit();
        int out = 7;
        // Only the NaN entry: it passes both tests.
        red_app.an_tune = rt + 3;
        red_app.num_an_tune = 1;
        EXPECT_EQ(VerifyRealTunableRange(&out), 0);
        EXPECT_EQ(out, 7);
        red_app.an_tune = rt;
        // Entries 0 and 1 are checked: 5 is in range and 11 is above 10, which gives 1. With all
        // four, -1 is below 0 and gives -1, and the NaN that follows does not change it.
        red_app.num_an_tune = 2;
        EXPECT_EQ(VerifyRealTunableRange(&out), -1);
        EXPECT_EQ(out, 1);
        red_app.num_an_tune = 4;
        EXPECT_EQ(VerifyRealTunableRange(&out), -1);
        EXPECT_EQ(out, -1);   // the last violation found
        // One violation from the two-entry call and two from the four-entry call, so each
        // violation is logged, not just the last.
        EXPECT_EQ(texts().size(), 3u);
        EXPECT_EQ(texts()[0], "CPU: Backup - Block : Tunable out of range");

        out = 7;
        red_app.int_tune = it;
        red_app.num_int_tune = 1;
        EXPECT_EQ(VerifyIntTunableRange(&out), 0);
        red_app.num_int_tune = 2;
        EXPECT_EQ(VerifyIntTunableRange(&out), -1);
        EXPECT_EQ(out, 1);
        red_app.num_int_tune = 3;
        EXPECT_EQ(VerifyIntTunableRange(&out), -1);
        EXPECT_EQ(out, -1);

        // Timers compare unsigned: -1 seconds is above any maximum.
        out = 7;
        red_app.tmr_tune = tt;
        red_app.num_tmr_tune = 1;
        EXPECT_EQ(VerifyTimerTunableRange(&out), 0);
        EXPECT_EQ(out, 7);
        red_app.num_tmr_tune = 3;
        EXPECT_EQ(VerifyTimerTunableRange(&out), -1);
        // The last entry, 10, equals its maximum and is in range, so the result stays that of the
        // second entry.
        EXPECT_EQ(out, 1);
        // The tables point at arrays local to this lambda, so they must be detached before it
        // returns.
        red_app = RedAppTables{};
    });
}

// ---- the memory copy, master side ----

struct Block {
    // One block as the receiver found it: code, count and offset from 0x98, 0x9C and 0xA0, then
    // the first and last data words from the window at 0x1000. Counts and offsets are in 32-bit
    // words, also for timers, which take two each.
    uint32_t code, count, offset, first, last;
};
std::vector<Block> g_blocks;
int g_ack_limit = 1 << 30;   // blocks the helper acknowledges before it falls silent

// Plays the backup: it notes each block, then sets 0x98 back to 0xA033 to acknowledge it. Set
// g_ack_limit and the ready word before starting it.
void start_copy_receiver() {
    g_blocks.clear();
    KZOS_CreateProcess([](intptr_t) -> int {
        for (;;) {
            const uint32_t code = mem(0x98);
            if (code != 0xA033) {
                // Ends without acknowledging or noting the block, so the code stays at 0x98 and
                // the master sees a silent backup.
                if (static_cast<int>(g_blocks.size()) >= g_ack_limit) return 0;
                const uint32_t n = mem(0x9C);
                // Everything is read before the acknowledgement below, after which the master may
                // overwrite the window. An empty block has no last word, and n - 1 would wrap,
                // hence the 0.
                g_blocks.push_back({code, n, mem(0xA0), mem(0x1000), n > 0 ? mem(0x1000 + 4 * (n - 1)) : 0});
                set_mem(0x98, 0xA033);
                if (code == 0x4300) return 0;
            }
            taskDelay(1);
        }
    }, 16384, 30, "receiver", 0);
}

TEST(RedCopyMaster, PoolsGoInBlocksOf400) {
    // 19265 is 48 full blocks of 400 and a rest of 65. Each element holds its own index, so the
    // first word of the rest block must read 19200.
    static float reals[19265];
    for (int k = 0; k < 19265; ++k) reals[k] = static_cast<float>(k);
    on_link_cpu([](HwImage&) {
        tmr_app.mr_r = reals;
        tmr_app.num_mr_r = 19265;
        tmr_app.num_mr_b = 0;            // an empty pool
        g_pools.mr_t[7] = {70, 71};
        ll_expected = 0;
        set_mem(0x98, 0xA033);
        g_ack_limit = 1 << 30;
        start_copy_receiver();
        EXPECT_EQ(RedMemoryUpdateMaster(), 0);
        EXPECT_EQ(DiagnosticTest[2], 1);
        // 49 blocks of reals and one each for the integers, the empty pool, the timers and the
        // end. The empty pool is still announced, by a block of count 0.
        ASSERT_EQ(g_blocks.size(), 49u + 1 + 1 + 1 + 1);
        for (int k = 0; k < 48; ++k) {
            EXPECT_EQ(g_blocks[k].code, 0x4311u);
            EXPECT_EQ(g_blocks[k].count, 400u);
            EXPECT_EQ(g_blocks[k].offset, 400u * k);
        }
        float first;
        const uint32_t w = g_blocks[48].first;
        std::memcpy(&first, &w, 4);
        EXPECT_EQ(g_blocks[48].count, 65u);
        EXPECT_EQ(g_blocks[48].offset, 19200u);
        EXPECT_EQ(first, 19200.0f);
        EXPECT_EQ(g_blocks[49].code, 0x4322u);
        EXPECT_EQ(g_blocks[49].count, 8u);
        EXPECT_EQ(g_blocks[50].code, 0x4333u);
        EXPECT_EQ(g_blocks[50].count, 0u);
        EXPECT_EQ(g_blocks[51].code, 0x4355u);
        EXPECT_EQ(g_blocks[51].count, 16u);
        EXPECT_EQ(g_blocks[51].last, 71u);   // the last timer's second word
        EXPECT_EQ(g_blocks[52].code, 0x4300u);
        EXPECT_EQ(g_blocks[52].count, 0u);
    });
}

TEST(RedCopyMaster, LadderImagesAndMapsFollowWhenALadderProgramIsConfigured) {
    on_link_cpu([](HwImage&) {
        lltest::bind_engine();
        int32_t valid_a = 1, valid_b = 0;
        PgmAInfo.valid = &valid_a;
        PgmBInfo.valid = &valid_b;
        CurPgm = PgmB;
        pgm_switch_val = 33;
        interrupt_lli = 1;
        // Makes the images and maps of both programs follow the pools; set back to 0 after the
        // copy so that it does not affect later tests.
        ll_expected = 1;
        set_mem(0x98, 0xA033);
        g_ack_limit = 1 << 30;
        start_copy_receiver();
        EXPECT_EQ(RedMemoryUpdateMaster(), 0);
        ll_expected = 0;
        std::vector<uint32_t> codes;
        // Folds runs of the same code into one entry, so the order can be checked whatever the
        // number of blocks per part.
        for (const Block& b : g_blocks)
            if (codes.empty() || codes.back() != b.code) codes.push_back(b.code);
        EXPECT_EQ(codes, (std::vector<uint32_t>{0x4311, 0x4322, 0x4333, 0x4355, 0x4366, 0x4367, 0x4377, 0x4378, 0x4300}));
        int image_a = 0;
        for (const Block& b : g_blocks)
            if (b.code == 0x4366) ++image_a;
        // 0x28000 is 163840 words, and (163840 + 399) / 400 rounds up to 410 blocks.
        EXPECT_EQ(image_a, (0x28000 + 399) / 400);   // the last block holds 320 words
        // Counted from the end: the end block is last, the map of B is before it, and B's single
        // image block is before that.
        const Block& image_b = g_blocks[g_blocks.size() - 3];
        EXPECT_EQ(image_b.code, 0x4377u);
        EXPECT_EQ(image_b.count, 200u);   // program B absent
        const Block& map_b = g_blocks[g_blocks.size() - 2];
        EXPECT_EQ(map_b.count, 26u);
        EXPECT_EQ(map_b.offset, 0u);
        EXPECT_EQ(map_b.last, 1u);        // B is the current program
        EXPECT_EQ(LL_MOffsets[23], 33);
        EXPECT_EQ(LL_MOffsets[24], 1);
        EXPECT_EQ(LL_MOffsets[22], static_cast<int32_t>(PgmBInfo.ram_addr));
    });
}

TEST(RedCopyMaster, BackupNotReadyOrSilentFailsTheCopy) {
    on_link_cpu([](HwImage&) {
        // Anything but 0xA033 here means the backup is not ready, and the copy fails although no
        // receiver runs.
        set_mem(0x98, 0);
        EXPECT_EQ(RedMemoryUpdateMaster(), kRedCopyFailed);

        // The backup acknowledges two blocks and then falls silent.
        static float reals[2000];
        tmr_app.mr_r = reals;
        // Five blocks' worth, so a limit of two stops the copy in the middle of the pool.
        tmr_app.num_mr_r = 2000;
        set_mem(0x98, 0xA033);
        g_ack_limit = 2;
        start_copy_receiver();
        const uint64_t t0 = sim_now_ns();
        EXPECT_EQ(RedMemoryUpdateMaster(), kRedCopyFailed);
        const uint64_t waited = sim_now_ns() - t0;
        EXPECT_GE(waited, 5000 * kMs);
        EXPECT_LT(waited, 7000 * kMs);
        EXPECT_EQ(g_blocks.size(), 2u);
        g_ack_limit = 1 << 30;
    });
}

// ---- the memory copy, backup side ----

struct Sent {
    uint32_t code, count, offset, base;   // words base, base + 1, ... in the window
};
// Read by the sender task while it runs, so replace it only after the copy has returned.
std::vector<Sent> g_send;
size_t g_sent = 0;

// Plays the master: for each entry it waits until 0x98 shows 0xA033, fills the window and hands
// the block over. g_send must be filled before this is called.
void start_copy_sender() {
    g_sent = 0;
    KZOS_CreateProcess([](intptr_t) -> int {
        for (const Sent& s : g_send) {
            while (mem(0x98) != 0xA033) taskDelay(1);
            for (uint32_t i = 0; i < s.count && i < 400; ++i) set_mem(0x1000 + 4 * i, s.base + i);
            set_mem(0x9C, s.count);
            set_mem(0xA0, s.offset);
            // The code goes in last because it hands the block over; written earlier, the backup
            // could take it with old data, count or offset.
            set_mem(0x98, s.code);
            ++g_sent;
        }
        return 0;
    }, 16384, 30, "sender", 0);
}

TEST(RedCopyBackup, BlocksLandInThePoolsWithinBounds) {
    static TimerValue timers[400];
    on_link_cpu([](HwImage&) {
        std::memset(timers, 0, sizeof timers);
        tmr_app.mr_t = timers;
        tmr_app.num_mr_t = 400;
        // Offsets and counts are in words, so word 400 of the timers is timer 200, and of the four
        // words from 798 only two fit. 0x40400000 is the bit pattern of 3.0f.
        g_send = {
            {0x4322, 3, 2, 100},       // integers 2..4
            {0x4322, 400, 6, 200},     // cut at the end of the pool: 6, 7
            {0x4322, 5, 9, 300},       // beyond the pool: dropped
            {0x4311, 2, 0, 0x40400000},
            {0x4355, 400, 400, 1000},  // timers 200..399
            {0x4355, 4, 798, 5000},    // the last timer only
            {0x4999, 1, 0, 7},         // unknown: nothing
            {0x4300, 0, 0, 0},
        };
        set_mem(0x98, 0xA033);
        start_copy_sender();
        EXPECT_EQ(RedMemoryUpdateNew(), 0);
        EXPECT_EQ(g_sent, g_send.size());
        EXPECT_EQ(mem(0x98), 0xA033u);
        EXPECT_EQ(std::vector<int32_t>(g_pools.mr_i, g_pools.mr_i + 8),
                  (std::vector<int32_t>{0, 0, 100, 101, 102, 0, 200, 201}));
        EXPECT_EQ(g_pools.mr_r[0], 3.0f);
        EXPECT_EQ(timers[199].seconds, 0);
        EXPECT_EQ(timers[200].seconds, 1000);
        EXPECT_EQ(timers[200].microseconds, 1001);
        // Timer 398 is word 396 of its block, hence 1000 + 396. Timer 399 got 1398 from the same
        // block and was then overwritten by the next one.
        EXPECT_EQ(timers[398].seconds, 1396);
        EXPECT_EQ(timers[399].seconds, 5000);
        EXPECT_EQ(timers[399].microseconds, 5001);
    });
}

TEST(RedCopyBackup, MapBlockSelectsTheProgramAndItsControlWords) {
    on_link_cpu([](HwImage&) {
        lltest::bind_engine();
        ll_app.app_name = "redcopy";
        // Map of program B, not current on the master (word 25 = 25): the edit counter is word
        // 23 and the stop word is word 24 once the file is written.
        CurPgm = PgmA;
        // With base 0, map word n holds n, so the assertions show which word each variable came
        // from. Word 25 is therefore 25, not the 1 that marks a current program, and CurPgm stays
        // at A.
        g_send = {{0x4377, 2, 0x27FFF, 0x11}, {0x4378, 26, 0, 0}, {0x4300, 0, 0, 0}};
        set_mem(0x98, 0xA033);
        start_copy_sender();
        EXPECT_EQ(RedMemoryUpdateNew(), 0);
        // Image B: one word at its last word, the second beyond the image is dropped.
        EXPECT_EQ(reinterpret_cast<uint32_t*>(lltest::g_nv[1])[0x27FFF], 0x11u);
        EXPECT_EQ(LL_MOffsets[0], 0);
        EXPECT_EQ(LL_MOffsets[25], 25);
        EXPECT_EQ(CurPgm, PgmA);
        EXPECT_EQ(pgm_switch_val, 23);
        EXPECT_EQ(interrupt_lli, 24);
        EXPECT_EQ(LLNVSize, kLLNVBytes);
        EXPECT_EQ(VConvertLLFileB, 0);   // written at once, not left for the file task

        // Map of program A, current on the master (word 25 = 1 from base 0xFFFFFFE8).
        g_send = {{0x4367, 26, 0, 0xFFFFFFE8}, {0x4300, 0, 0, 0}};
        // Starts on the other program so that the switch to A shows. The words wrap around:
        // 0xFFFFFFE8 + 23 is 0xFFFFFFFF, read as -1, and 0xFFFFFFE8 + 25 is 1, the mark of the
        // current program.
        CurPgm = PgmB;
        start_copy_sender();
        EXPECT_EQ(RedMemoryUpdateNew(), 0);
        EXPECT_EQ(CurPgm, PgmA);
        EXPECT_EQ(LL_MOffsets[23], static_cast<int32_t>(0xFFFFFFFF));
        EXPECT_EQ(pgm_switch_val, -1);
    });
}

TEST(RedCopyBackup, NoBlockFor20SecondsFails) {
    on_link_cpu([](HwImage&) {
        // The word shows ready and no sender is started, so the backup sees no block at all and
        // has to give up by itself.
        set_mem(0x98, 0xA033);
        const uint64_t t0 = sim_now_ns();
        EXPECT_EQ(RedMemoryUpdateNew(), kRedCopyFailed);
        EXPECT_GE(sim_now_ns() - t0, 19900 * kMs);
    });
}

}  // namespace
