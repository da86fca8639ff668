// The service's reads of a latched-event array whose block counts its passes: a read that a pass
// overlaps is repeated, so each size and each item comes from one pass, and a reader never waits
// on a writer stopped in the middle of its pass.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/blocks/latch_ae_access.h"

namespace {

// A block of two inputs whose list holds one of them, stamped with the pass that latched it; the
// other input's stamp is 0, as a reset leaves it.
struct Block {
    std::vector<int16_t> order_t = std::vector<int16_t>(6, 0);
    latch_ae_entry table[2] = {};
    TimerValue ev_tm[2] = {};
    uint32_t seq = 0;
    latch_ae_block_view view{};
    Block() {
        for (int k = 0; k < 2; ++k) table[k].ev_tm = &ev_tm[k];
        view.n_inputs = 2;
        view.n_index = order_t.data() + 2;
        view.l_ptr = table;
        view.seq = &seq;
    }
    // One pass: the list moves to the other input, stamped `pass`, the old one is cleared.
    void pass(int32_t n) {
        latch_ae_pass_begin(&seq);
        const int in = n % 2;
        ev_tm[1 - in] = {0, 0};
        order_t[2] = static_cast<int16_t>(in + 1);
        ev_tm[in] = {n, n};
        latch_ae_pass_end(&seq);
    }
};

TEST(LatchRead, ReadsBetweenPassesAndNoneDuringOne) {
    Block b;
    b.pass(2);
    int16_t code = -1;
    int32_t t[2] = {-1, -1};
    ASSERT_EQ(latch_ae_size(b.view), 1);
    ASSERT_EQ(latch_ae_item(b.view, 0, &code, t), 1);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(t[0], 2);
    // A writer stopped inside its pass: no item, nothing written, no wait.
    latch_ae_pass_begin(&b.seq);
    code = -1;
    t[0] = t[1] = -1;
    EXPECT_EQ(latch_ae_size(b.view), 0);
    EXPECT_EQ(latch_ae_item(b.view, 0, &code, t), 0);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(t[0], -1);
    latch_ae_pass_end(&b.seq);
    EXPECT_EQ(latch_ae_item(b.view, 0, &code, t), 1);
}

// A writer passing fast beside a reader: every item read names the input the pass latched with
// that pass's stamp, never a cleared one.
TEST(LatchRead, EveryItemComesFromOnePass) {
    Block b;
    b.pass(1);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // A pause after each pass, as the rate group leaves between its passes.
        for (int32_t n = 2; !stop.load(std::memory_order_relaxed); ++n) {
            b.pass(n);
            for (int k = 0; k < 64; ++k) std::this_thread::yield();
        }
    });
    int torn = 0, read = 0;
    for (int k = 0; k < 200000; ++k) {
        int16_t code = 0;
        int32_t t[2] = {0, 0};
        if (latch_ae_item(b.view, 0, &code, t) != 1) continue;
        ++read;
        if (t[0] == 0 || t[0] != t[1] || (t[0] % 2) + 1 != code) ++torn;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(read, 0);
}

}  // namespace
