// The ladder engine bound into an application on one local CPU: every pool of the map lies on
// the application's own storage with its element count, the program images lie in the board's
// NV memory (kept when the CPU starts again), and the name, date and ladder-RAM hook are the
// application's.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "app/framework/ports.h"
#include "appgen/tmr_section.h"
#include "runtime/ladder/ll_interp.h"
#include "runtime/platform/chassis.h"

namespace {

// Runs each test body on a simulated local CPU, where ll_bind_app ties the ladder's address map,
// program images and names to the application's own variables. The bodies then go through the map
// by address and look at the application's storage, or the reverse, to show that both are the same
// memory. cpu.run takes a plain function, so on_cpu hands the body and the board image to
// trampoline through two globals, and one body runs at a time.
std::function<void(HwImage&)>* g_body = nullptr;
HwImage* g_hw = nullptr;
int trampoline(int) {
    (*g_body)(*g_hw);
    return 0;
}
// g_body points at the by-value parameter, so it is good only during this call and is cleared at
// the end.
void on_cpu(int c, std::function<void(HwImage&)> body) {
    SimLocalCpu cpu(c);
    g_body = &body;
    g_hw = &cpu.hw();
    cpu.run(trampoline);
    g_body = nullptr;
}

void bound_app() {
    // The map is emptied first and the pools are set up before ll_bind_app, which takes their
    // element counts as they stand at that moment.
    ll_map_reset();
    init_blk_ram();
    ll_bind_app();
}

TEST(LadderBind, EveryPoolLiesOnTheApplicationsStorageWithItsCount) {
    on_cpu(0, [](HwImage&) {
        bound_app();
        struct Case {
            int pool;
            const void* host;      // first element; null for the ladder's own pools
            int32_t count;
        };
        const Case cases[] = {
            {llmap::kMrR, mr_r, NUM_mr_r},      {llmap::kMrI, mr_i, NUM_mr_i},
            {llmap::kMrB, mr_b, NUM_mr_b},      {llmap::kMwR, mw_r, NUM_mw_real},
            {llmap::kMwI, mw_i, NUM_mw_int},    {llmap::kMwB, mw_b, NUM_mw_bool},
            {llmap::kLlR, ll_r, num_ll_r},      {llmap::kLlI, ll_i, num_ll_i},
            {llmap::kLlB, ll_b, num_ll_b},      {llmap::kLlT, ll_t, num_ll_t},
            {llmap::kLlC, ll_c, num_ll_c},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.pool);
            ASSERT_NE(c.host, nullptr);
            const uint32_t base = ll_pool_base(c.pool);
            const uint32_t elem = ll_elem_bytes(c.pool);
            if (c.count == 0) {   // a pool the application leaves empty has no address
                EXPECT_EQ(ll_regions[c.pool].bytes, 0u);
                EXPECT_EQ(ll_word(base), nullptr);
                continue;
            }
            EXPECT_EQ(static_cast<const void*>(ll_regions[c.pool].host), c.host);
            EXPECT_EQ(ll_regions[c.pool].bytes, elem * static_cast<uint32_t>(c.count));
            // With 8 elements of 4 bytes, last is base + 28 and last + 4 is the first address past
            // the pool, where the lookup must give null.
            const uint32_t last = base + elem * static_cast<uint32_t>(c.count - 1);
            // Pools of 4-byte elements are looked up by word; wider elements go through ll_record,
            // which also takes the pool.
            if (elem == 4) {
                EXPECT_EQ(static_cast<const void*>(ll_word(base)), c.host);
                EXPECT_NE(ll_data_word(last), nullptr);
                EXPECT_EQ(ll_word(last + 4), nullptr) << "nothing past the pool";
            } else {
                EXPECT_NE(ll_record(last, c.pool), nullptr);
                EXPECT_EQ(ll_record(last + elem, c.pool), nullptr) << "nothing past the pool";
            }
        }
        EXPECT_EQ(num_ll_b * 4, LLBoolMemBytes) << "the message executor's view of ll_b";
        // A ladder write through the map lands in the application's pool.
        ASSERT_GT(NUM_mr_i, 0);
        *ll_data_word(ll_pool_base(llmap::kMrI) + 4 * static_cast<uint32_t>(NUM_mr_i - 1)) = 4242;
        EXPECT_EQ(mr_i[NUM_mr_i - 1], 4242);
        float f = 2.5f;
        // Copies the bits, so the real pool holds 2.5 itself and not a converted whole number.
        std::memcpy(ll_data_word(ll_pool_base(llmap::kMwR)), &f, 4);
        EXPECT_EQ(mw_r[0], 2.5f);
    });
}

TEST(LadderBind, ALadderPoolCountBeyondItsRoomIsCutToTheRoom) {
    on_cpu(0, [](HwImage&) {
        init_blk_ram();
        // Changed after init_blk_ram and before binding, because binding reads the counts: 50
        // timers are cut to 32 bytes of records, and -3 reals count as none.
        num_ll_t = 50;
        num_ll_r = -3;
        ll_map_reset();
        ll_bind_app();
        EXPECT_EQ(ll_regions[llmap::kLlT].bytes, 32u);
        EXPECT_EQ(ll_record(ll_pool_base(llmap::kLlT) + 32, llmap::kLlT), nullptr);
        EXPECT_EQ(ll_regions[llmap::kLlR].bytes, 0u);
        EXPECT_EQ(ll_word(ll_pool_base(llmap::kLlR)), nullptr);
        init_blk_ram();
    });
}

TEST(LadderBind, TheImagesLieInTheBoardsNvMemoryAndOutliveARestartOfTheCpu) {
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        on_cpu(c, [c](HwImage& hw) {
            bound_app();
            EXPECT_EQ(hw.cpu[c].ladder_nv[0][0], 0) << "empty at power-on";
            EXPECT_EQ(LLNVBaseA, hw.cpu[c].ladder_nv[0]);
            EXPECT_EQ(LLNVBaseB, hw.cpu[c].ladder_nv[1]);
            // The last byte of B and the first of A get different values, so swapped or shortened
            // images would show after the reset.
            LLNVBaseB[kLLNVBytes - 1] = 0x5A;
            LLNVBaseA[0] = 0xA5;
            hw_board_reset(hw, c);
            EXPECT_EQ(hw.cpu[c].ladder_nv[1][kLLNVBytes - 1], 0x5A);
            EXPECT_EQ(hw.cpu[c].ladder_nv[0][0], 0xA5);
        });
    }
}

TEST(LadderBind, TheEngineTakesTheApplicationsNameDateAndLadderRamHook) {
    on_cpu(0, [](HwImage&) {
        bound_app();
        EXPECT_STREQ(ll_app.app_name, uvAppName);
        EXPECT_STREQ(ll_app.build_date, _uvKLNDATE);
        EXPECT_EQ(ll_app.init_ram, &init_ll_ram);
        PgmB = &PgmBInfo;
        char name[kLLNameMax];
        ll_file_name(&PgmBInfo, name, sizeof name);
        EXPECT_EQ(std::string(name), std::string(uvAppName) + ".llb");
    });
}

}  // namespace
