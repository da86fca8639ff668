// Program images and files: the file format, start-up selection and checks, relocation and the
// file-update work, on one local CPU with its own disk.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/platform/app_event.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"
#include "tests/ladder/ll_asm.h"

namespace fs = std::filesystem;
using namespace lltest;

namespace {

// Drives the ladder engine through program files on a scratch disk. A test assembles an image,
// writes it as a file or straight into g_nv, starts the engine or calls one of its steps inside
// Disk::run, and then compares images, files, flags and console lines. Each run uses a new
// simulated CPU, but the disk folder and the process globals last from one run to the next, so a
// later run goes on from what an earlier one left. Files::SetUp clears the engine state, not the
// disk, and a test with several cases calls it again for each.
const char* const kDate = "Dec 15 2026 10:00:00";
const char* const kApp = "lltest";

std::vector<std::string> g_console;
void capture(const char* line) { g_console.emplace_back(line); }

std::function<void()>* g_body = nullptr;
int trampoline(int) {
    (*g_body)();
    return 0;
}

// Owns a new folder under /tmp and deletes it with everything inside at the end of the test, so no
// file passes from one test to another.
struct Disk {
    fs::path root;
    Disk() {
        char tmpl[] = "/tmp/ladder_test_XXXXXX";
        root = ::mkdtemp(tmpl);
    }
    ~Disk() { fs::remove_all(root); }
    fs::path app(const std::string& name) const { return root / "HD1/Harvelin/Applications" / name; }
    fs::path file(bool b) const { return app(std::string(kApp) + (b ? ".llb" : ".lla")); }
    // The body runs in this process, so it can capture test variables by reference, and what it
    // stores in globals can be read after the call.
    void run(std::function<void()> body) {
        SimLocalCpu cpu(0, root.string());
        g_body = &body;
        cpu.run(trampoline);
        g_body = nullptr;
    }
};

// The relocation words of a file written at the map's fixed bases.
std::vector<uint32_t> fixed_reloc(bool b) {
    // Zero bases make reloc_words take the map's fixed ones, so the two programs differ only in
    // the RAM address.
    const uint32_t none[11] = {};
    return reloc_words(none, kPoolCount, b ? kLLRamAddrB : kLLRamAddrA);
}

// A small program: a contact and a coil, an on-delay timer with its preset, an add.
Asm program(uint32_t nv, uint32_t ram, const uint32_t (&base)[11], const char* date = kDate) {
    // The operands reach ten of the eleven pools and the RAM area, through contacts, outputs and
    // constants alike, so an address that relocation misses shows up as a differing word. A zero
    // in base selects the fixed base for that pool.
    Asm a{nv, ram, date};
    a.rung({{LL_CONTACT_NO, at(llmap::kMrB, 1, base[llmap::kMrB])}, {LL_BRANCH_NC, at(llmap::kMwB, 0, base[llmap::kMwB])}},
           {{LL_COIL, at(llmap::kLlB, 2, base[llmap::kLlB])},
            {LL_TIMER_ON, at(llmap::kLlT, 1, base[llmap::kLlT])},
            {LL_ADD_INT, at(llmap::kLlI, 0, base[llmap::kLlI])},
            {LL_OPND_INT, at(llmap::kMrI, 2, base[llmap::kMrI])},
            {LL_OPND_REAL, at(llmap::kMrR, 3, base[llmap::kMrR])}});
    a.rung({}, {{LL_COUNT_UP, at(llmap::kLlC, 3, base[llmap::kLlC])}, {LL_MOVE_REAL, ram + 0x200}, {LL_OPND_REAL, at(llmap::kLlR, 1, base[llmap::kLlR])}});
    a.constant({LL_TIMER_PRESET, at(llmap::kLlT, 1, base[llmap::kLlT])});
    a.constant({LL_OPND_INT, at(llmap::kMwI, 0, base[llmap::kMwI])});
    a.constant({LL_COUNTER_PRESET, at(llmap::kLlC, 3, base[llmap::kLlC])});
    a.constant({LL_OPND_INT, at(llmap::kMrI, 7, base[llmap::kMrI])});
    a.finish({11, 22, 33});
    return a;
}
const uint32_t kFixed[11] = {};

struct Files : ::testing::Test {
    Disk disk;
    // bind_engine(false) leaves the RAM areas unbound, for the engine's own setup to provide. The
    // images and the as-built words are zeroed too, which later checks on an untouched program
    // rely on.
    void SetUp() override {
        ll_app.app_name = kApp;
        ll_app.build_date = kDate;
        ll_console_hook = capture;
        g_console.clear();
        bind_engine(false);
        TMRCpusExpected = 1;
        RedundantCpusExpected = 0;
    }
    void TearDown() override { ll_console_hook = nullptr; }
    bool said(const std::string& line) const {
        for (const auto& l : g_console)
            if (l == line) return true;
        return false;
    }
    bool said_prefix(const std::string& text) const {
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        for (const auto& l : g_console)
            if (l.rfind(text, 0) == 0) return true;
        return false;
    }
    // Starts the engine (mode 1) on the files on disk.
    int32_t start(int32_t run_flag) {
        int32_t r = 0;
        disk.run([&] {
            r = ll_engine_setup(1, run_flag);
        });
        return r;
    }
    std::vector<uint32_t> image(bool b) const {
        const auto* w = reinterpret_cast<const uint32_t*>(g_nv[b ? 1 : 0]);
        return std::vector<uint32_t>(w, w + llnv::kWords);
    }
};

TEST_F(Files, AFileReadAndRewrittenIsByteEqual) {
    const Bytes original = program(kLLNVAddrA, kLLRamAddrA, kFixed).file(fixed_reloc(false));
    write_bytes(disk.file(false), original);
    ASSERT_EQ(start(1), 1);
    EXPECT_EQ(image(false), program(kLLNVAddrA, kLLRamAddrA, kFixed).nv) << "equal bases relocate nothing";
    // Rewrites the file from the image in memory; equal bytes show that loading and saving lose
    // nothing, and a leftover .tmp file would mean an unfinished replacement.
    disk.run([] { EXPECT_EQ(UpdateLLFileFromRam(&PgmAInfo, "t"), 0); });
    EXPECT_EQ(read_bytes(disk.file(false)), original);
    EXPECT_FALSE(fs::exists(disk.file(false).string() + ".tmp"));
    // In the other byte order the same four bytes would read as 0x01000000.
    EXPECT_EQ(get_be(original, 0x28), 1u) << "the file is big-endian";
    // 655,360 image bytes plus 23 relocation words of 4 bytes.
    EXPECT_EQ(original.size(), 655452u);
}

// One start-up: what lies on disk for A and B, and what must be selected. pgm_switch is 1 for A, 2
// for B and 0 for neither; switch_val is the edit counter of the program found best, even when the
// run flag keeps it from running.
struct SelectCase {
    const char* what;
    int a, b;               // 0 no file, 1 ready, 2 partly loaded (loaded 0), 3 other build date,
                            // 4 data incomplete
    int32_t edit_a, edit_b;
    int32_t run;
    int32_t pgm_switch, switch_val, interrupt;
    const char* line;       // console line, or null for none
    bool a_kept, b_kept;    // image still holds its file's content
};

TEST_F(Files, StartUpSelectsTheNewerReadyProgramAndDropsTheRest) {
    // A tie goes to B: counters 4 and 4 give program 2. Readiness comes before the counter, so a
    // ready B with 3 wins over a partly loaded A with 9. Without the run flag A's counter 5 is
    // still recorded, but no program starts and interrupt_lli is 1. The two sides are not alike: a
    // partly loaded B is cleared when A is chosen, while a partly loaded A is kept when B is
    // chosen.
    const SelectCase cases[] = {
        {"both ready, equal counters", 1, 1, 4, 4, 1, 2, 4, 0, "LL Pgm B Running", true, true},
        {"both ready, A newer", 1, 1, 5, 4, 1, 1, 5, 0, "LL Pgm A Running", true, true},
        {"both ready, no run flag", 1, 1, 5, 4, 0, 0, 5, 1, nullptr, true, true},
        {"only A ready: B is cleared", 1, 2, 3, 9, 1, 1, 3, 0, "LL Pgm A Running", true, false},
        {"only B ready: A is kept", 2, 1, 9, 3, 1, 2, 3, 0, "LL Pgm B Running", true, true},
        {"A of another build, B absent", 3, 0, 1, 0, 1, 0, 0, 1, nullptr, false, false},
        {"A of another build, B ready", 3, 1, 7, 2, 1, 2, 2, 0, "LL Pgm B Running", true, true},
        {"A incomplete, B absent", 4, 0, 1, 0, 1, 0, 0, 1, nullptr, false, false},
        {"no files", 0, 0, 0, 0, 1, 0, 0, 1, nullptr, false, false},
    };
    for (const SelectCase& c : cases) {
        // The fixture is set up only once per test, so each case clears the engine again and gets
        // an empty disk; otherwise a file from the previous case would count as present.
        SetUp();
        fs::remove_all(disk.root);
        fs::create_directories(disk.root);
        // Each program is built at its own image and RAM address, so loading relocates nothing and
        // the images compare directly with what was written.
        Asm img[2] = {program(kLLNVAddrA, kLLRamAddrA, kFixed), program(kLLNVAddrB, kLLRamAddrB, kFixed)};
        const int kind[2] = {c.a, c.b};
        const int32_t edit[2] = {c.edit_a, c.edit_b};
        for (int p = 0; p < 2; ++p) {
            Asm& m = img[p];
            m.nv[llnv::kEditCount] = static_cast<uint32_t>(edit[p]);
            if (kind[p] == 2) m.nv[llnv::kLoaded] = 0;
            if (kind[p] == 3) ll_date_pack("Jan 01 2020 00:00:00", &m.nv[llnv::kDate]);
            if (kind[p] == 4) m.nv[llnv::kDataComplete] = 0;
            if (kind[p] != 0) write_bytes(disk.file(p == 1), m.file(fixed_reloc(p == 1)));
        }
        ASSERT_EQ(start(c.run), 1) << c.what;
        EXPECT_EQ(pgm_switch, c.pgm_switch) << c.what;
        EXPECT_EQ(pgm_switch_val, c.switch_val) << c.what;
        EXPECT_EQ(interrupt_lli, c.interrupt) << c.what;
        EXPECT_EQ(LLResyncRunning, c.interrupt == 0 ? 1 : 0) << c.what;
        if (c.line != nullptr) {
            EXPECT_EQ(g_console, std::vector<std::string>{c.line}) << c.what;
        } else {
            EXPECT_FALSE(said_prefix("LL Pgm")) << c.what;
        }
        for (int p = 0; p < 2; ++p) {
            const bool kept = p == 0 ? c.a_kept : c.b_kept;
            std::vector<uint32_t> want = img[p].nv;
            // Start-up marks an outdated or incomplete image as not loaded, which is the one word
            // that then differs from its file.
            if (kind[p] == 3 || kind[p] == 4) want[llnv::kLoaded] = 0;   // made absent
            const std::vector<uint32_t> have = image(p == 1);
            if (kept) {
                EXPECT_EQ(have, want) << c.what << " image " << p;
            } else {
                bool zero = true;
                // A program with no file or only partly loaded must be zero throughout; an
                // outdated or incomplete one may keep its file's words, apart from the loaded
                // word, which is already 0 in want.
                for (size_t w = 0; w < have.size(); ++w) zero = zero && (have[w] == 0 || (kind[p] >= 3 && have[w] == want[w]));
                EXPECT_TRUE(zero) << c.what << " image " << p;
                EXPECT_EQ(have[llnv::kLoaded], 0u) << c.what << " image " << p;
            }
        }
    }
}

TEST_F(Files, AShortFileLeavesTheProgramAbsentWithAConsoleLine) {
    const Bytes whole = program(kLLNVAddrA, kLLRamAddrA, kFixed).file(fixed_reloc(false));
    // An empty file, one cut after 12 words and one lacking only its last byte must all count as
    // short.
    for (size_t size : {size_t{0}, size_t{0x30}, whole.size() - 1}) {
        SetUp();
        write_bytes(disk.file(false), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        write_bytes(disk.file(true), program(kLLNVAddrB, kLLRamAddrB, kFixed).file(fixed_reloc(true)));
        ASSERT_EQ(start(1), 1);
        EXPECT_TRUE(said("Error in LLReadFile()  lltest.lla")) << size;
        EXPECT_EQ(image(false)[llnv::kLoaded], 0u) << size;
        EXPECT_EQ(pgm_switch, 2) << size << ": B runs";
    }
}

TEST_F(Files, RelocationMovesEveryOperandToThePoolsOfThisCpu) {
    // Built on a CPU whose pools, image and RAM area lay elsewhere.
    uint32_t old[11];
    // Bases 0x10000 apart keep the old pools from overlapping: element 1 of pool 2 was at
    // 0x02020004 and must come out 4 bytes past that pool's fixed base.
    for (int k = 0; k < 11; ++k) old[k] = 0x02000000u + static_cast<uint32_t>(k) * 0x10000u;
    const uint32_t old_nv = 0x05000000u, old_ram = 0x06000000u;
    Asm built = program(old_nv, old_ram, old);
    // A constant that happens to lie inside an old range, a table section and the block after it.
    const int end = static_cast<int>((built.nv[llnv::kSec2End] - old_nv) / 4);
    built.nv[llnv::kCode + 1] = 1;   // header stays {1, 1}
    built.words_at(end, {at(llmap::kMrB, 5, old[llmap::kMrB]), old_ram + 0x40, at(llmap::kMrB, 5, old[llmap::kMrB]), 7});
    // Word 15 is the start of the last of six table entries of three words (3 * 5) and word 17 its
    // count, so the table covers the first two words written at end, and the next two lie beyond
    // it.
    built.nv[llnv::kTmrTable + 15] = old_nv + 4u * static_cast<uint32_t>(end);
    built.nv[llnv::kTmrTable + 17] = 2;
    built.nv[llnv::kData + 3] = at(llmap::kMrB, 5, old[llmap::kMrB]);
    int32_t counts[11];
    for (int k = 0; k < 11; ++k) counts[k] = kPoolCount[k];
    write_bytes(disk.file(false), built.file(reloc_words(old, counts, old_ram)));
    ASSERT_EQ(start(1), 1);

    Asm here = program(kLLNVAddrA, kLLRamAddrA, kFixed);
    // The first two words lie in the table and move; the third is written as moved here but set
    // back to its old address below.
    here.words_at(end, {at(llmap::kMrB, 5), kLLRamAddrA + 0x40, at(llmap::kMrB, 5), 7});
    here.nv[llnv::kTmrTable + 15] = kLLNVAddrA + 4u * static_cast<uint32_t>(end);
    here.nv[llnv::kTmrTable + 17] = 2;
    here.nv[llnv::kData + 3] = at(llmap::kMrB, 5, old[llmap::kMrB]);   // outside the range: kept
    here.nv[end + 2] = at(llmap::kMrB, 5, old[llmap::kMrB]);            // the reserved block: kept
    const std::vector<uint32_t> have = image(false);
    for (int w = 0; w < llnv::kWords; ++w) ASSERT_EQ(have[w], here.nv[w]) << "word " << w;
    EXPECT_EQ(pgm_switch, 1);
    EXPECT_EQ(interrupt_lli, 0);
}

TEST_F(Files, AFailedWriteKeepsTheOldFileAndMarksItAgain) {
    const Bytes original = program(kLLNVAddrA, kLLRamAddrA, kFixed).file(fixed_reloc(false));
    write_bytes(disk.file(false), original);
    ASSERT_EQ(start(1), 1);
    // The temporary name is taken by a folder: the create fails.
    fs::create_directories(disk.file(false).string() + ".tmp");
    g_pools.ll_b[0] = 1;
    disk.run([] {
        // 42 marks the new content, so the old and the new file can be told apart.
        reinterpret_cast<uint32_t*>(LLNVBaseA)[llnv::kEditCount] = 42;
        UpdateLLFileA = 1;
        CheckForLLFileUpdate();
    });
    EXPECT_TRUE(said("Error opening LL FileName lltest.lla"));
    EXPECT_EQ(UpdateLLFileA, 1) << "retried on the next pass";
    EXPECT_EQ(read_bytes(disk.file(false)), original);
    fs::remove_all(disk.file(false).string() + ".tmp");
    // The mark set before is still standing, so this pass writes the file without a new request.
    disk.run([] { CheckForLLFileUpdate(); });
    EXPECT_EQ(UpdateLLFileA, 0);
    EXPECT_EQ(get_be(read_bytes(disk.file(false)), 4u * llnv::kEditCount), 42u);
    EXPECT_EQ(LLFileUpdating, 0);
}

TEST_F(Files, ADownloadFromAnotherCpuIsConvertedToThisCpusAddresses) {
    // The image arrived word by word from a CPU with other pool bases; LL_MOffsets holds them.
    uint32_t other[11];
    for (int k = 0; k < 11; ++k) other[k] = 0x03000000u + static_cast<uint32_t>(k) * 0x20000u;
    ASSERT_EQ(start(0), 1);
    const Asm sent = program(kLLNVAddrA, 0x07000000u, other);
    load_image(sent);
    int32_t counts[11];
    for (int k = 0; k < 11; ++k) counts[k] = kPoolCount[k];
    const std::vector<uint32_t> words = reloc_words(other, counts, 0x07000000u);
    // The 23 words keep file order: a base and a count for each of 11 pools, then the RAM address.
    for (int k = 0; k < kLLRelocWords; ++k) LL_MOffsets[k] = static_cast<int32_t>(words[k]);
    // Conversion alone is requested, yet the file must be written as well, with this CPU's
    // relocation words and not the sender's.
    VConvertLLFileA = 1;
    disk.run([] { CheckForLLFileUpdate(); });
    EXPECT_EQ(VConvertLLFileA, 0);
    const Asm here = program(kLLNVAddrA, kLLRamAddrA, kFixed);
    EXPECT_EQ(image(false), here.nv);
    EXPECT_EQ(read_bytes(disk.file(false)), here.file(fixed_reloc(false)));
}

TEST_F(Files, TheInterpreterTaskRunsOneSliceForEachTickRelease) {
    bind_engine(true);
    Asm a{kLLNVAddrA, kLLRamAddrA, kDate};
    // Rung k adds mr_i[0], which is 1, to ll_i[k], so each ll_i counts how often its rung ran.
    for (int k = 0; k < 3; ++k)
        a.rung({}, {{LL_ADD_INT, at(llmap::kLlI, k)}, {LL_OPND_INT, at(llmap::kLlI, k)}, {LL_OPND_INT, at(llmap::kMrI, 0)}});
    a.finish();
    load_image(a);
    g_pools.mr_i[0] = 1;
    static int32_t status = 0;
    std::vector<std::vector<int32_t>> seen;
    disk.run([&] {
        TMRCpusExpected = 1;
        TMRInited = KZOS_CreateSemaphore("TMRInited", 0, 1);
        CurPgm = PgmA;
        interrupt_lli = 0;
        auto* start = static_cast<LLStartRecord*>(KZOS_GetMem(sizeof(LLStartRecord)));
        start->running_status = &status;
        start->slice_length = 2;
        const TASK_ID t = KZOS_CreateProcess(run_ll_int, 4096, 24, "run_ll_int", reinterpret_cast<intptr_t>(start));
        KZOS_SignalSemaphore(TMRInited);
        // Gives the task time to reach its first wait; the zeros recorded next show that no rung
        // runs before a tick.
        KZOS_SleepMillisec(10);
        seen.push_back({g_pools.ll_i[0], g_pools.ll_i[1], g_pools.ll_i[2], ll_resched});
        for (int i = 0; i < 3; ++i) {
            ll_tick_release();
            KZOS_SleepMillisec(10);
            seen.push_back({g_pools.ll_i[0], g_pools.ll_i[1], g_pools.ll_i[2], ll_resched});
        }
        // The task is ended first so that nothing takes the semaphore: the first release leaves a
        // count of 1 and clears ll_resched, and the second then gives nothing.
        KZOS_KillProcess(t);
        // With nobody waiting, ticks give once until the interpreter asks again.
        ll_tick_release();
        ll_tick_release();
        seen.push_back({KZOS_SemaphoreCount(LLi_ReleaseSem), ll_resched});
        KZOS_CloseSemaphore(LLi_ReleaseSem);
        LLi_ReleaseSem = 0;
    });
    // With a slice of 2 rungs, the first tick runs rungs 0 and 1, the second only rung 2 because
    // the scan ends there, and the third starts over, giving {2, 2, 1}. The last entry is the
    // semaphore count and ll_resched.
    const std::vector<std::vector<int32_t>> want = {{0, 0, 0, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}, {2, 2, 1, 1}, {1, 0}};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ll_not_ok_to_run, 0);
}

TEST_F(Files, TheEngineStartsItsTasksKeepsItsFilesAndStops) {
    write_bytes(disk.file(false), program(kLLNVAddrA, kLLRamAddrA, kFixed).file(fixed_reloc(false)));
    static int32_t error = 0, status = 0;
    // Filled inside the run and checked after it, because closing the memory clears the task ids
    // and addresses being looked at.
    struct {
        int32_t result = -1;
        bool tasks = false, stopped = false, rewritten = false;
        int32_t error = -1;
    } seen;
    disk.run([&] {
        TMRCpusExpected = 0;
        app_inited = KZOS_CreateSemaphore("app_inited", 0, 1);
        seen.result = ll_task(0, 0, 0, &error, 1, &status, 1, 4, 3);
        seen.error = error;
        seen.tasks = lliTask != 0 && llFileTask != 0 && llComm1 != 0 && ll_created == 1 && LLRamBaseA != nullptr;
        // The file task waits for the start-up, then rewrites a marked file while in sync.
        CpuInSync = 1;
        KZOS_SleepMillisec(10);   // the new tasks reach their waits
        KZOS_FlushSemaphore(app_inited);
        // With the file gone, finding it again proves that the file task wrote it.
        fs::remove(disk.file(false));
        UpdateLLFileA = 1;
        KZOS_SleepMillisec(250);
        seen.rewritten = fs::exists(disk.file(false)) && UpdateLLFileA == 0;
        // Must end the tasks and take the RAM area out of the map, so that its address no longer
        // resolves.
        CloseLLMemory();
        seen.stopped = lliTask == 0 && llFileTask == 0 && llComm1 == 0 && LLRamBaseA == nullptr &&
                       !ll_resolve(kLLRamAddrA, nullptr);
        // SetUp does not reset CpuInSync, so it is put back here for the tests that follow.
        CpuInSync = 0;
        TMRCpusExpected = 1;
    });
    EXPECT_EQ(seen.result, 1);
    EXPECT_EQ(seen.error, 0);
    EXPECT_TRUE(seen.tasks);
    EXPECT_TRUE(seen.rewritten);
    EXPECT_TRUE(seen.stopped);
    EXPECT_EQ(status, 1) << "the interpreter runs program A";
    EXPECT_EQ(ll_port_type, 3);
    EXPECT_TRUE(said("LL Pgm A Running"));
    EXPECT_EQ(read_bytes(disk.file(false)), program(kLLNVAddrA, kLLRamAddrA, kFixed).file(fixed_reloc(false)));
}

TEST_F(Files, AFilesRelocationWordsBecomeItsProgramsAsBuiltWordsInFileOrder) {
    // Every word distinct, so a word kept under the wrong name or program shows.
    std::vector<uint32_t> words(kLLRelocWords);
    for (int k = 0; k < kLLRelocWords; ++k) words[static_cast<size_t>(k)] = 0x04000000u + 0x10000u * static_cast<uint32_t>(k) + 3u;
    Asm empty{kLLNVAddrB, kLLRamAddrB, kDate};
    // Clears the header that the Asm constructor wrote, leaving an image without a program.
    empty.nv.assign(llnv::kWords, 0);
    write_bytes(disk.file(true), empty.file(words));
    disk.run([] {
        ll_engine_setup(2, 0);   // bind without reading
        char name[kLLNameMax];
        ll_file_name(&PgmBInfo, name, sizeof name);
        ASSERT_EQ(UpdateLLRamFromFile(&PgmBInfo, name, LLNVBaseB), 1);
    });
    const struct {
        const char* name;
        uint32_t b, a;
    } kept[kLLRelocWords] = {
        {"mr_r", B_LLZ_mr_r, A_LLZ_mr_r},
        {"NUM_mr_r", static_cast<uint32_t>(B_LLZ_NUM_mr_r), static_cast<uint32_t>(A_LLZ_NUM_mr_r)},
        {"mr_i", B_LLZ_mr_i, A_LLZ_mr_i},
        {"NUM_mr_i", static_cast<uint32_t>(B_LLZ_NUM_mr_i), static_cast<uint32_t>(A_LLZ_NUM_mr_i)},
        {"mr_b", B_LLZ_mr_b, A_LLZ_mr_b},
        {"NUM_mr_b", static_cast<uint32_t>(B_LLZ_NUM_mr_b), static_cast<uint32_t>(A_LLZ_NUM_mr_b)},
        {"mw_r", B_LLZ_mw_r, A_LLZ_mw_r},
        {"NUM_mw_real", static_cast<uint32_t>(B_LLZ_NUM_mw_real), static_cast<uint32_t>(A_LLZ_NUM_mw_real)},
        {"mw_i", B_LLZ_mw_i, A_LLZ_mw_i},
        {"NUM_mw_int", static_cast<uint32_t>(B_LLZ_NUM_mw_int), static_cast<uint32_t>(A_LLZ_NUM_mw_int)},
        {"mw_b", B_LLZ_mw_b, A_LLZ_mw_b},
        {"NUM_mw_bool", static_cast<uint32_t>(B_LLZ_NUM_mw_bool), static_cast<uint32_t>(A_LLZ_NUM_mw_bool)},
        {"ll_r", B_LLZ_ll_r, A_LLZ_ll_r},
        {"NUM_ll_real", static_cast<uint32_t>(B_LLZ_NUM_ll_real), static_cast<uint32_t>(A_LLZ_NUM_ll_real)},
        {"ll_i", B_LLZ_ll_i, A_LLZ_ll_i},
        {"NUM_ll_int", static_cast<uint32_t>(B_LLZ_NUM_ll_int), static_cast<uint32_t>(A_LLZ_NUM_ll_int)},
        {"ll_b", B_LLZ_ll_b, A_LLZ_ll_b},
        {"NUM_ll_bool", static_cast<uint32_t>(B_LLZ_NUM_ll_bool), static_cast<uint32_t>(A_LLZ_NUM_ll_bool)},
        {"ll_t", B_LLZ_ll_t, A_LLZ_ll_t},
        {"NUM_ll_t", static_cast<uint32_t>(B_LLZ_NUM_ll_t), static_cast<uint32_t>(A_LLZ_NUM_ll_t)},
        {"ll_c", B_LLZ_ll_c, A_LLZ_ll_c},
        {"NUM_ll_c", static_cast<uint32_t>(B_LLZ_NUM_ll_c), static_cast<uint32_t>(A_LLZ_NUM_ll_c)},
        {"RamBase", LLZRamBaseB, LLZRamBaseA},
    };
    for (int k = 0; k < kLLRelocWords; ++k) {
        EXPECT_EQ(kept[k].b, words[static_cast<size_t>(k)]) << "program B's " << kept[k].name;
        // Program A's words are 0 because SetUp cleared them and only B's file was read.
        EXPECT_EQ(kept[k].a, 0u) << "program A's " << kept[k].name << " left alone";
    }
    // The range tests read program B's words for any program number but 1.
    EXPECT_EQ(isLlT(B_LLZ_ll_t, 2), 1);
    // Program number 1 uses A's words, which are all 0 here, so B's timer address is not in range.
    EXPECT_EQ(isLlT(B_LLZ_ll_t, 1), 0);
    EXPECT_EQ(isRamBase(LLZRamBaseB + 4, 3), 1);
}

TEST_F(Files, RelocatingAnImageWithoutAProgramTouchesOnlyItsHeader) {
    // A file from a CPU with other bases whose image holds no program, but stray words.
    Asm empty{0x05000000u, 0x06000000u, kDate};
    empty.nv.assign(llnv::kWords, 0);
    // This word and the data word after it lie in the old ranges, 0x10 into pool 0 and 0x40 into
    // the RAM area, so a conversion that ran over an image without a program would change them.
    empty.nv[200] = 0x02000010u;
    empty.nv[llnv::kData] = 0x06000040u;
    uint32_t old[11];
    for (int k = 0; k < 11; ++k) old[k] = 0x02000000u + static_cast<uint32_t>(k) * 0x10000u;
    int32_t counts[11];
    for (int k = 0; k < 11; ++k) counts[k] = kPoolCount[k];
    write_bytes(disk.file(false), empty.file(reloc_words(old, counts, 0x06000000u)));
    disk.run([] {
        ll_engine_setup(2, 0);   // bind without reading
        char name[kLLNameMax];
        ll_file_name(&PgmAInfo, name, sizeof name);
        ASSERT_EQ(UpdateLLRamFromFile(&PgmAInfo, name, LLNVBaseA), 1);
        ConvertRamToVirtual(&PgmAInfo, PgmAInfo.nv_addr);
    });
    const std::vector<uint32_t> have = image(false);
    for (int w = 0; w < llnv::kWords; ++w) {
        // The address fields of the header are recomputed even without a program, so they are left
        // out of the comparison.
        const bool header = (w >= llnv::kCodeStart && w <= llnv::kRungState) || (w >= llnv::kTmrTable && w < llnv::kLayoutEnd);
        if (!header) {
            EXPECT_EQ(have[w], empty.nv[w]) << "word " << w;
        }
    }
    EXPECT_EQ(have[llnv::kLoaded], 0u);
    EXPECT_EQ(have[llnv::kCodeStart], kLLNVAddrA + kLLCodeOffset);
}

}  // namespace
