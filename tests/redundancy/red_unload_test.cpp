// The receiving side of the block moves (UnloadBlockData, the unload task), the memory tests of
// the local and the peer FPGA memory, and the redundancy CRC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ladder/ll_interp.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/hw_model.h"
#include "runtime/platform/kernel.h"
#include "runtime/redundancy/redundancy.h"
#include "tests/redundancy/red_fixture.h"

using namespace hw;
using namespace redreg;

namespace {

constexpr int kMe = 0;
constexpr int kPeer = 1;
// Filler for destination words. No value from block_word() equals it for the short blocks used
// here, so a word that was wrongly written or wrongly skipped shows up in the comparison.
constexpr uint32_t kUnset = 0xEEEEEEEE;

// Word i carries its own index: word 5 is 0xB0000005. A copy that starts at the wrong word or
// lands in the wrong place therefore fails, not just one of the wrong length.
uint32_t block_word(int i) { return 0xB0000000u + static_cast<uint32_t>(i); }

// A received block of `words` words at `start`, its registers as the peer leaves them.
void put_block(HwImage& hw, int buffer, uint16_t start, int words, uint16_t count,
               uint16_t descriptor, uint16_t first_half = 0xB000) {
    // The FPGA memory is poked in 16-bit halves, high half at the lower address. Only word 0 can
    // get a different high half, because latched-event blocks carry their table index there.
    for (int i = 0; i < words; ++i) {
        const uint32_t a = kMemory + start + 4u * static_cast<uint32_t>(i);
        hw_fpga_poke(hw, kMe, a, i == 0 ? first_half : uint16_t(block_word(i) >> 16));
        hw_fpga_poke(hw, kMe, a + 2, uint16_t(block_word(i)));
    }
    // Buffer 0 uses the registers at kEngine1 and buffer 1 those one kEngineStride further on.
    const uint32_t reg = kEngine1 + static_cast<uint32_t>(buffer) * kEngineStride;
    hw_fpga_poke(hw, kMe, reg + kRxStart, start);
    // Bit 15 is set on top of the word count: 16 words are stored as 0x8010. `count` is separate
    // from `words`, so a case can announce more words than were really written.
    hw_fpga_poke(hw, kMe, reg + kRxCount, uint16_t(0x8000 | count));
    hw_fpga_poke(hw, kMe, reg + kRxDescriptor, descriptor);
    // Zero marks the buffer as not yet released. The tests later look for 0x8000 here, so without
    // this reset a value left by an earlier unload would pass as a fresh release.
    hw_fpga_poke(hw, kMe, reg + kRxRelease, 0);
}

uint16_t released(HwImage& hw, int buffer) {
    return hw_fpga_peek(hw, kMe, kEngine1 + static_cast<uint32_t>(buffer) * kEngineStride + kRxRelease);
}

// What an area should hold: the block's words [0, n) at `at`, the rest untouched.
std::vector<uint32_t> expect_area(size_t size, int at, int n) {
    std::vector<uint32_t> v(size, kUnset);
    // The index is not checked, so at + n must not exceed size. With n = 0 the whole area is
    // expected untouched, whatever `at` is.
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(at + i)] = block_word(i);
    return v;
}

// Destinations of the test: every rate group's area, the remote read buffer and a latch table.
struct Areas {
    // The sizes match the lengths the constructor publishes, so a copy that ignores the limit
    // would run past the end of the vector.
    std::vector<uint32_t> r160 = std::vector<uint32_t>(600, kUnset);
    std::vector<uint32_t> r80 = std::vector<uint32_t>(64, kUnset);
    std::vector<uint32_t> r40 = std::vector<uint32_t>(32, kUnset);
    std::vector<uint32_t> rmt = std::vector<uint32_t>(20, kUnset);
    std::vector<uint32_t> latch = std::vector<uint32_t>(16, kUnset);
    uint32_t change_counter = 0xFFFFFFFFu;
    // Two entries; a third lies behind them that the table's length does not include.
    LatchAeRedEntry table[3] = {{0, 0, nullptr, 40, nullptr, 0, 0},
                                {-1, -1, nullptr, -1, nullptr, -1, -1},
                                {0, 0, nullptr, 40, nullptr, 0, 0}};
    // Initialised before the constructor body runs, so it still holds the original table pointer
    // when the body replaces it. The destructor depends on that to put it back.
    LatchAeRedEntry* const load_table = LatchAeRedundantTable;
    Areas() {
        vDataR160 = r160.data();
        NumR160Red = 600;
        vDataR80 = r80.data();
        NumR80Red = 64;
        vDataR40 = r40.data();
        NumR40Red = 32;
        vDataR5 = nullptr;
        NumR5Red = 0;
        RmtRdBuffer1 = rmt.data();
        RmtRdBuffer1Words = 20;
        // Entries 0 and 2 share one destination and one counter. If index 2 were wrongly accepted,
        // the latch area or the counter would change and the test would see it.
        table[0].dest = latch.data();
        table[0].counter = &change_counter;
        table[2].dest = latch.data();
        table[2].counter = &change_counter;
        LatchAeRedundantTable = table;
        LatchAeRedundantEntries = 2;
        // Deliberately larger than the two table entries: an index such as 2 is below this count
        // but outside the table, which shows which of the two limits is applied.
        TotalNumLatchAeBlocks = 23;
        // The bookkeeping is global, so it starts from zero here. A test that needs an earlier
        // high-water mark must set it after constructing Areas.
        tNumLongAllowed_R160 = tNumLongAllowed_R80 = tNumLongAllowed_R40 = tNumLongAllowed_R5 = 0;
        _NumLongAllowed_R160 = _NumLongAllowed_R80 = _NumLongAllowed_R40 = _NumLongAllowed_R5 = 0;
    }
    // Back to this configuration's empty areas.
    ~Areas() {
        // The globals point into this object's vectors, which are destroyed right after this body,
        // so they must be cleared first.
        vDataR160 = vDataR80 = vDataR40 = nullptr;
        NumR160Red = NumR80Red = NumR40Red = 0;
        RmtRdBuffer1 = nullptr;
        RmtRdBuffer1Words = 0;
        LatchAeRedundantTable = load_table;
        LatchAeRedundantEntries = 1;
    }
};

}  // namespace

// Rate-group blocks: shortened to the area, bookkept as last end and high-water end.
TEST(UnloadBlockData, RateGroupBlocksStayInsideTheirArea) {
    // In `descriptor` the low four bits select the kind and the bits above them give the offset in
    // units of 16 words. 0x0024 is kind 4 (R80) at 2 * 16 = 32, so of 100 words only 32 fit into
    // the 64-word area and the end becomes 64. 0x0203 is kind 3 (R160) at 32 * 16 = 512, and 16
    // words end at 528.
    struct Case {
        const char* name;
        int buffer;
        uint16_t start, count, descriptor;
        int32_t high_before;
        int copied_at, copied;          // in the group's area
        int32_t last_end, high_water;   // of the group
    };
    // The last three rows probe the 16000-byte limit of the block memory. From 15872, 32 words end
    // exactly at 16000 and are copied; 33 words would end at 16004, so nothing is copied and the
    // last end stays 0, rather than the block being shortened. An offset beyond the area, by
    // contrast, still records the area's size as the end: 32 for R40.
    const Case cases[] = {
        {"R80 shortened", 0, 0x1000, 100, 0x0024, 0, 32, 32, 64, 64},
        {"R80 through buffer 2", 1, 0x3000, 100, 0x0024, 0, 32, 32, 64, 64},
        {"R160 below the high water", 0, 0x1000, 10, 0x0003, 500, 0, 10, 10, 500},
        {"R160 whole", 0, 0x1000, 16, 0x0203, 0, 512, 16, 528, 528},
        {"R40 offset beyond the area", 0, 0x1000, 4, 0x0305, 0, 0, 0, 32, 32},
        {"R5 empty area", 0, 0x1000, 5, 0x0108, 0, 0, 0, 0, 0},
        {"block ends at the memory's end", 0, 15872, 32, 0x0003, 0, 0, 32, 32, 32},
        {"block beyond the memory", 0, 15872, 33, 0x0003, 0, 0, 0, 0, 0},
        {"start beyond the memory", 0, 0xFFFE, 0, 0x0003, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        red_on_cpu(kMe, [&](HwImage& hw) {
            Areas a;
            const int kind = c.descriptor & 0xF;
            // R5 has no vector in Areas, so its case falls through to the R40 area, which must
            // stay untouched.
            std::vector<uint32_t>& area = kind == 3 ? a.r160 : kind == 4 ? a.r80 : a.r40;
            int32_t& last = kind == 3 ? tNumLongAllowed_R160 : kind == 4 ? tNumLongAllowed_R80
                          : kind == 5 ? tNumLongAllowed_R40 : tNumLongAllowed_R5;
            int32_t& high = kind == 3 ? _NumLongAllowed_R160 : kind == 4 ? _NumLongAllowed_R80
                          : kind == 5 ? _NumLongAllowed_R40 : _NumLongAllowed_R5;
            // Set after Areas has zeroed it. With 500 here, a block ending at 10 must lower the
            // last end but leave the high-water mark at 500.
            high = c.high_before;
            // The other buffer is marked unreleased as well, so the last check proves that
            // unloading one buffer does not free its neighbour.
            hw_fpga_poke(hw, kMe, kEngine1 + static_cast<uint32_t>(1 - c.buffer) * kEngineStride + kRxRelease, 0);
            // Limits what the test itself pokes to the words that exist: (16000 - 15872) / 4 = 32.
            // The 33-word case thus writes 32 words but still announces 33 in the count register.
            const int in_memory = c.start >= 16000 ? 0 : (16000 - c.start) / 4;
            put_block(hw, c.buffer, c.start, c.count < in_memory ? c.count : in_memory, c.count,
                      c.descriptor, uint16_t(block_word(0) >> 16));
            UnloadBlockData(c.buffer);
            SCOPED_TRACE(c.name);
            EXPECT_EQ(area, expect_area(area.size(), c.copied_at, c.copied));
            EXPECT_EQ(last, c.last_end);
            EXPECT_EQ(high, c.high_water);
            // Expected for rejected blocks too. A buffer that stayed held after a bad block could
            // not take the next one.
            EXPECT_EQ(released(hw, c.buffer), 0x8000);
            EXPECT_EQ(released(hw, 1 - c.buffer), 0);
        });
    }
}

// Latched-event blocks: the index from the block's first half-word, checked against the
// table's real length; the change counter never holds 0.
TEST(UnloadBlockData, LatchBlocksByTheirIndex) {
    struct Case {
        const char* name;
        uint16_t index;
        uint32_t counter_before;
        int copied;
        uint32_t counter_after;
    };
    // Size 40 is in bytes, so 10 of the 16 received words are copied. The counter steps from
    // 0xFFFFFFFF to 1, skipping 0, and a block that is not taken leaves it alone.
    const Case cases[] = {
        {"entry 0, size 40", 0, 0xFFFFFFFFu, 10, 1},
        {"counter counts", 0, 5, 10, 6},
        {"entry that takes no part", 1, 5, 0, 5},
        {"beyond the table, below the block count", 2, 5, 0, 5},
        {"the block count", 23, 5, 0, 5},
        {"far out", 0xFFFF, 5, 0, 5},
    };
    for (const Case& c : cases) {
        red_on_cpu(kMe, [&](HwImage& hw) {
            Areas a;
            a.change_counter = c.counter_before;
            put_block(hw, 0, 0x1000, 16, 16, 0x0A, c.index);
            UnloadBlockData(0);
            SCOPED_TRACE(c.name);
            std::vector<uint32_t> want = expect_area(16, 0, c.copied);
            // The index half-word is copied along with the data, so word 0 holds the index in its
            // high half instead of 0xB000.
            if (c.copied > 0) want[0] = (uint32_t(c.index) << 16) | uint16_t(block_word(0));
            EXPECT_EQ(a.latch, want);
            EXPECT_EQ(a.change_counter, c.counter_after);
            EXPECT_EQ(released(hw, 0), 0x8000);
        });
    }
}

TEST(UnloadBlockData, OtherKindsAndArguments) {
    red_on_cpu(kMe, [](HwImage& hw) {
        Areas a;
        // The remote read buffer, from the offset to its end.
        put_block(hw, 0, 0x1000, 8, 8, 0x0019);
        // Descriptor 0x0019 is kind 9 at offset 16. The buffer has 20 words, so only 4 of the 8
        // received are taken.
        UnloadBlockData(0);
        EXPECT_EQ(a.rmt, expect_area(20, 16, 4));
        // The ladder state image from its start.
        for (int i = 0; i < 12; ++i) RedLLStateBuffer[i] = kUnset;
        // Kind 11 ignores the offset bits: 0xFF would otherwise place the block at word 4080, yet
        // the ten words are expected from word 0.
        put_block(hw, 1, 0x1000, 10, 10, 0xFF0B, uint16_t(block_word(0) >> 16));
        UnloadBlockData(1);
        EXPECT_EQ(std::vector<uint32_t>(RedLLStateBuffer, RedLLStateBuffer + 12), expect_area(12, 0, 10));
        EXPECT_EQ(released(hw, 1), 0x8000);
        // Kinds without a destination copy nothing and free the buffer.
        for (uint16_t kind : {0, 1, 2, 12, 13, 15}) {
            put_block(hw, 0, 0x1000, 16, 16, uint16_t(0x0010 | kind));
            UnloadBlockData(0);
            EXPECT_EQ(released(hw, 0), 0x8000) << kind;
        }
        EXPECT_EQ(a.r160, expect_area(600, 0, 0));
        EXPECT_EQ(a.rmt, expect_area(20, 16, 4));
        // Another argument does nothing at all.
        put_block(hw, 0, 0x1000, 16, 16, 0x0003);
        put_block(hw, 1, 0x1000, 16, 16, 0x0003);
        // Only 0 and 1 name a buffer. Both are loaded with valid R160 blocks first, so a wrapped
        // or clamped index would show as a copy or a release.
        UnloadBlockData(2);
        UnloadBlockData(-1);
        EXPECT_EQ(released(hw, 0), 0);
        EXPECT_EQ(released(hw, 1), 0);
        EXPECT_EQ(a.r160, expect_area(600, 0, 0));
    });
}

// Areas is left out on purpose, so the unload runs against the tables as they are at load.
TEST(UnloadBlockData, EmptyAreasOfThisConfigurationTakeNothing) {
    red_on_cpu(kMe, [](HwImage& hw) {
        // The load values: no area, one entry that takes no part.
        ASSERT_EQ(NumR80Red, 0);
        ASSERT_EQ(LatchAeRedundantEntries, 1);
        put_block(hw, 0, 0x1000, 16, 16, 0x0004);
        UnloadBlockData(0);
        EXPECT_EQ(tNumLongAllowed_R80, 0);
        put_block(hw, 0, 0x1000, 16, 16, 0x000A, 0);
        UnloadBlockData(0);
        put_block(hw, 0, 0x1000, 16, 16, 0x0009);
        UnloadBlockData(0);
        EXPECT_EQ(released(hw, 0), 0x8000);
    });
}

// The interrupt wakes the unload task, which frees the buffer it unloaded.
TEST(RedUnloadTask, UnloadsWhatTheInterruptAnnounces) {
    red_on_cpu(kMe, [](HwImage& hw) {
        Areas a;
        hw_fpga_poke(hw, kMe, kRequestEnable, 0xFFFF);
        taskSpawn("RedUnload", 10, 0, 8192, RedUnloadTask, 0);
        // Gives the task time to create its semaphore and reach its wait. Raising the interrupt
        // before that would leave nothing to wake.
        taskDelay(1);
        ASSERT_NE(RedUnloadSem, 0);
        EXPECT_EQ(released(hw, 0), 0x8000);
        EXPECT_EQ(released(hw, 1), 0x8000);
        // The block and its registers must be in place before the flag is raised, since the task
        // reads them once woken. This also zeroes the release register, so the later 0x8000 comes
        // from this unload and not from the task's start.
        put_block(hw, 1, 0x3000, 8, 8, 0x0024);
        hw_set_request_flags(hw, kMe, 0x0040);
        RedFpgaRequest();
        taskDelay(1);
        EXPECT_EQ(a.r80, expect_area(64, 32, 8));
        EXPECT_EQ(FPGABlock2Full, 0);
        EXPECT_EQ(released(hw, 1), 0x8000);
        // Flag 0x0040 is counted in element 9, its bit position when 0x8000 is taken as bit 0.
        EXPECT_EQ(KZDP_fpgaReq[9], 1u);
    });
}

// ---- memory tests ----

namespace {
// Google Test allows one stdout capture at a time, so each capture() needs its captured() before
// the next one.
void capture() { ::testing::internal::CaptureStdout(); }
std::string captured() { return ::testing::internal::GetCapturedStdout(); }
int occurrences(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}
}  // namespace

TEST(RedMemoryTests, LocalTestWordsFindAStuckBit) {
    red_on_cpu(kMe, [](HwImage& hw) {
        capture();
        DiagnosticTestLocalFPGA();
        EXPECT_EQ(captured(), "");
        EXPECT_EQ(DiagnosticTest[0], 1);
        // Forces bit 0 to one in the low half of the word at 0x8080F004, so 0x12345678 reads back
        // as 0x12345679. Patterns that already have the bit set cannot reveal it.
        hw_set_fpga_stuck_bits(hw, kMe, 0x8080F006, 0x0001, 0);
        capture();
        DiagnosticTestLocalFPGA();
        const std::string out = captured();
        hw_set_fpga_stuck_bits(hw, kMe, 0, 0, 0);
        EXPECT_EQ(DiagnosticTest[0], -1);
        // Every pattern is tested: three of the five have that bit clear.
        EXPECT_EQ(occurrences(out, "ERROR:  FPGA Memory Failure\n"), 3);
        EXPECT_NE(out.find("        Write Addr = 0x8080F004, Data=0x12345679, Expected=0x12345678\n"),
                  std::string::npos);
    });
}

TEST(RedMemoryTests, ExtensiveLocalTestFindsAStuckBitAndRefusesWhenItMust) {
    red_on_cpu(kMe, [](HwImage& hw) {
        VmeMasterController = 0;
        capture();
        ExtensiveFpgaMemoryTest();
        EXPECT_EQ(captured(), "");
        // The last argument holds bits stuck at zero. Losing the top bit of the high half turns
        // 0xa5a5a5a5 into 0x25a5a5a5.
        hw_set_fpga_stuck_bits(hw, kMe, 0x80802000, 0, 0x8000);
        capture();
        ExtensiveFpgaMemoryTest();
        EXPECT_EQ(captured(),
                  "ERROR:  FPGA Memory Failure\n"
                  "        Write Addr = 0x80802000, Data=0x25a5a5a5, Expected=0xa5a5a5a5\n"
                  "       read it again = 0x25a5a5a5\n");
        // The stuck bit is still in place, so a test that ran despite the refusal would add a
        // failure report to the expected text. Each refusal is provoked alone: ApplicationRunning
        // goes back to 0 before VmeMasterController becomes 1.
        capture();
        ApplicationRunning = 1;
        ExtensiveFpgaMemoryTest();
        ApplicationRunning = 0;
        VmeMasterController = 1;
        ExtensiveFpgaMemoryTest();
        EXPECT_EQ(captured(), "ERROR:  Cannot run this test if the application is running\n"
                              "ERROR:  Cannot run this test unless I am not SYSCON\n");
    });
}

TEST(RedMemoryTests, PeerTestsFindAStuckBitOverVme) {
    red_on_cpu(kMe, [](HwImage& hw) {
        VmeBase = kPeerWindowB;
        EXPECT_EQ(DiagnosticTestvmeFPGA(), 1);
        EXPECT_EQ(DiagnosticTest[1], -1);   // untouched on a pass
        // A pass leaves the result as it was, so it is set to 1 here to make the -1 written by the
        // failing run visible.
        DiagnosticTest[1] = 1;
        capture();
        ExtensiveVmeMemoryTest(1);
        EXPECT_EQ(captured(), "");
        // The fault is set at the peer's own address and reported at the address in this CPU's
        // window: 0x80800008 appears as 0x8B000008. Bit 0x0100 of the high half turns 0x1234 into
        // 0x1334.
        hw_set_fpga_stuck_bits(hw, kPeer, 0x80800008, 0x0100, 0);
        capture();
        EXPECT_EQ(DiagnosticTestvmeFPGA(), -1);
        EXPECT_EQ(captured(), "ERROR:  VME Memory Failure\n"
                              "        Write Addr = 0x8B000008, Data=0x13345678, Expected=0x12345678\n");
        EXPECT_EQ(DiagnosticTest[1], -1);
        // This is the low half of the last word below the 16000-byte limit: 0x3E7C is 15996.
        // Finding it shows that the test reaches the end of the memory.
        hw_set_fpga_stuck_bits(hw, kPeer, 0x80803E7E, 0x0002, 0);
        capture();
        ExtensiveVmeMemoryTest(2);
        EXPECT_EQ(captured(), "ERROR:  VME Memory Failure\n"
                              "        Write Addr = 0x8B003E7C, Data=0x1234567a, Expected=0x12345678\n");
        // An argument of 0 must not touch the bus at all, which the unchanged cycle count proves
        // better than missing output would.
        const int32_t cycles = hw.cpu[kMe].vme_cycles.load();
        ExtensiveVmeMemoryTest(0);
        EXPECT_EQ(hw.cpu[kMe].vme_cycles.load(), cycles);
        capture();
        VmeMasterController = 0;
        ExtensiveVmeMemoryTest(1);
        EXPECT_EQ(captured(), "ERROR:  Cannot run this test unless I am SYSCON\n");
    });
}

// ---- CRC ----

namespace {
// Buffers from a fixed generator; their CRCs from python3-crcmod's predefined "modbus".
std::string lcg_bytes(int n, uint32_t x) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        // The arithmetic wraps modulo 2^32, and bits 16 to 23 give the byte. Seed 1 steps to
        // 0x41C67EA6, so its first byte is 0xC6.
        x = x * 1103515245u + 12345u;
        s.push_back(static_cast<char>((x >> 16) & 0xFF));
    }
    return s;
}
}  // namespace

TEST(CalcRED_CRC, MatchesTheModbusCrc) {
    EXPECT_EQ(CalcRED_CRC("123456789", 9), 0x4B37);
    EXPECT_EQ(CalcRED_CRC("abc", 3), 0x5749);
    // With no input the start value 0xFFFF comes back unchanged, and a null pointer is accepted
    // because a length of 0 reads nothing.
    EXPECT_EQ(CalcRED_CRC("", 0), 0xFFFF);
    EXPECT_EQ(CalcRED_CRC(nullptr, 0), 0xFFFF);
    struct Case {
        int n;
        uint32_t seed;
        uint16_t crc;
    };
    const Case cases[] = {{1, 1u, 0x123F},      {2, 77u, 0x737B},   {7, 5u, 0x19C1},
                          {64, 99u, 0x575E},    {255, 1234u, 0x3DE6}, {1000, 42u, 0x5B1A},
                          {4096, 7u, 0x7A56}};
    for (const Case& c : cases) {
        const std::string b = lcg_bytes(c.n, c.seed);
        EXPECT_EQ(CalcRED_CRC(b.data(), c.n), c.crc) << c.n;
    }
    EXPECT_EQ(REDcrctab[1], 0xC0C1);
    EXPECT_EQ(REDcrctab[255], 0x4040);
    EXPECT_EQ(KZwvEvent(17), 17);
}
