// The ladder address map: which addresses resolve, to what, and what each accessor refuses.
#include <gtest/gtest.h>

#include "tests/ladder/ll_asm.h"

using namespace lltest;

namespace {

// Each pool has an engine address and a host pointer, and binding must set both in step. ll_b
// views the word pool as bytes, so its size is four bytes per element.
TEST(LadderMap, BindingAPoolSetsItsHostViewAndUnbindingClearsIt) {
    bind_engine();
    EXPECT_EQ(ll_r, g_pools.ll_r);
    EXPECT_EQ(ll_i, g_pools.ll_i);
    EXPECT_EQ(ll_t, g_pools.ll_t);
    EXPECT_EQ(ll_c, g_pools.ll_c);
    EXPECT_EQ(ll_b, reinterpret_cast<uint8_t*>(g_pools.ll_b));
    EXPECT_EQ(LLBoolMemBytes, 4 * kPoolCount[llmap::kLlB]);
    // Null with a count of 0 unbinds a pool and must leave no stale pointer or size behind.
    for (int k : {llmap::kLlR, llmap::kLlI, llmap::kLlB, llmap::kLlT, llmap::kLlC}) ll_bind_pool(k, nullptr, 0);
    EXPECT_EQ(ll_r, nullptr);
    EXPECT_EQ(ll_i, nullptr);
    EXPECT_EQ(ll_t, nullptr);
    EXPECT_EQ(ll_c, nullptr);
    EXPECT_EQ(ll_b, nullptr);
    EXPECT_EQ(LLBoolMemBytes, 0);
    // The pools are global state, so they are bound again for whatever runs next.
    bind_engine();
}

// Checks both edges of the regions: the last byte inside resolves and the next one does not. With
// 8 words in MrR, offset 31 is accepted and 32 refused; with 4 timers of 32 bytes, 3 * 32 + 31 =
// 127 is the last valid offset.
TEST(LadderMap, AddressesResolveOnlyInsideBoundRegions) {
    bind_engine();
    const uint32_t b = ll_pool_base(llmap::kLlB);
    const uint32_t t = ll_pool_base(llmap::kLlT);
    const struct {
        uint32_t addr;
        int32_t region;   // -1: fails
        // The offset is in bytes from the start of the region; elem is the element size, 4 for
        // words, 32 for timers and 20 for counters.
        uint32_t offset, elem;
    } cases[] = {
        {ll_pool_base(llmap::kMrR), llmap::kMrR, 0, 4},
        {ll_pool_base(llmap::kMrR) + 31, llmap::kMrR, 31, 4},
        {ll_pool_base(llmap::kMrR) + 32, -1, 0, 0},
        {b + 4 * 7, llmap::kLlB, 28, 4},
        {b + 4 * 8, -1, 0, 0},
        {b - 1, -1, 0, 0},
        {t + 3 * 32 + 31, llmap::kLlT, 127, 32},
        {t + 4 * 32, -1, 0, 0},
        {ll_pool_base(llmap::kLlC) + 20, llmap::kLlC, 20, 20},
        {ll_pool_base(llmap::kMwI), llmap::kMwI, 0, 4},
        {ll_pool_base(llmap::kMwI) + 4, -1, 0, 0},
        {kLLNVAddrA, llmap::kNvA, 0, 4},
        {kLLNVAddrA + kLLNVBytes - 1, llmap::kNvA, kLLNVBytes - 1, 4},
        {kLLNVAddrA + kLLNVBytes, -1, 0, 0},
        {kLLNVAddrB + 8, llmap::kNvB, 8, 4},
        {kLLRamAddrB + kLLRamBytes - 4, llmap::kRamB, kLLRamBytes - 4, 4},
        {kLLRamAddrB + kLLRamBytes, -1, 0, 0},
        {0, -1, 0, 0},
        {0xFFFFFFFFu, -1, 0, 0},
        {0x0FFFFFFFu, -1, 0, 0},
    };
    for (const auto& c : cases) {
        LLRef r;
        const bool ok = ll_resolve(c.addr, &r);
        EXPECT_EQ(ok, c.region >= 0) << std::hex << c.addr;
        // On failure there is no result to compare, so r is not read.
        if (!ok || c.region < 0) continue;
        EXPECT_EQ(r.region, c.region) << std::hex << c.addr;
        EXPECT_EQ(r.offset, c.offset) << std::hex << c.addr;
        EXPECT_EQ(r.elem, c.elem) << std::hex << c.addr;
    }
    // An unbound region resolves nothing.
    ll_map_bind(llmap::kRamB, nullptr, 0);
    // The result pointer may be null when only the yes or no matters.
    EXPECT_FALSE(ll_resolve(kLLRamAddrB, nullptr));
}

// The accessors add rules on top of resolving: a word must be aligned, and a record must start on
// a multiple of its size and belong to the requested pool. Counter 3 is at 3 * 20 = 60, while 80
// is already past the four counters.
TEST(LadderMap, AccessorsRefuseMisalignedRecordsAndProgramMemory) {
    bind_engine();
    const uint32_t t = ll_pool_base(llmap::kLlT);
    const uint32_t c = ll_pool_base(llmap::kLlC);
    EXPECT_EQ(ll_word(ll_pool_base(llmap::kMrI) + 4), reinterpret_cast<uint32_t*>(&g_pools.mr_i[1]));
    EXPECT_EQ(ll_word(ll_pool_base(llmap::kMrI) + 2), nullptr) << "misaligned";
    EXPECT_EQ(ll_word(ll_pool_base(llmap::kMrI) + 30), nullptr) << "the word would cross the end";
    EXPECT_EQ(ll_record(t + 32, llmap::kLlT), reinterpret_cast<uint32_t*>(&g_pools.ll_t[1]));
    EXPECT_EQ(ll_record(t + 4, llmap::kLlT), nullptr) << "not a record boundary";
    EXPECT_EQ(ll_record(c + 20, llmap::kLlT), nullptr) << "a counter is not a timer";
    EXPECT_EQ(ll_record(c + 60, llmap::kLlC), reinterpret_cast<uint32_t*>(&g_pools.ll_c[3]));
    EXPECT_EQ(ll_record(c + 80, llmap::kLlC), nullptr);
    // Data words: 4-byte pools and RAM areas only.
    EXPECT_NE(ll_data_word(ll_pool_base(llmap::kLlB)), nullptr);
    EXPECT_NE(ll_data_word(kLLRamAddrA + 0x100), nullptr);
    EXPECT_EQ(ll_data_word(kLLNVAddrA + 0x100), nullptr) << "the program image";
    EXPECT_EQ(ll_data_word(t), nullptr) << "a timer record";
    // The address is aligned and inside the pool, but the elements there are records, so it is
    // refused as a plain data word.
    EXPECT_EQ(ll_data_word(c + 4), nullptr) << "a counter record";
    // The count is in words. The full area passes, one word more fails, and a negative count is
    // refused even from a valid start.
    EXPECT_TRUE(ll_range_ok(kLLRamAddrA, kLLRamBytes / 4));
    EXPECT_FALSE(ll_range_ok(kLLRamAddrA, kLLRamBytes / 4 + 1));
    EXPECT_FALSE(ll_range_ok(kLLRamAddrA + 4, -1));
}

// A refused bind also drops the binding made by bind_engine, so the old pool does not stay
// reachable under a failed request.
TEST(LadderMap, APoolLargerThanItsSpanIsNotBound) {
    bind_engine();
    static uint32_t big[4];
    // One word more than the span holds. The array itself has only four words, but nothing is read
    // through it.
    ll_map_bind_pool(llmap::kMrR, big, static_cast<int32_t>(kLLPoolSpan / 4 + 1));
    EXPECT_FALSE(ll_resolve(ll_pool_base(llmap::kMrR), nullptr));
    ll_map_bind_pool(llmap::kMrR, big, -3);
    EXPECT_FALSE(ll_resolve(ll_pool_base(llmap::kMrR), nullptr));
    ll_map_bind_pool(llmap::kMrR, big, 4);
    // Four words are 16 bytes, so offset 15 is the last one that resolves.
    EXPECT_TRUE(ll_resolve(ll_pool_base(llmap::kMrR) + 15, nullptr));
}

}  // namespace
