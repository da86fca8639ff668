// Latched-event service access: the event-latch blocks seen as arrays of items.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/blocks/latch_ae_access.h"

namespace {

// One event-latch block: latch order, descriptor table and event times.
struct LatchBlock {
    uint32_t n;
    std::vector<int16_t> order_t;          // `_nIndexT`: N + 4 entries
    std::vector<latch_ae_entry> table;     // `_lPtr`
    std::vector<TimerValue> ev_tm;         // EV_TM_n pins
    TimerValue reset{}, cleared{}, ack{};

    LatchBlock(uint32_t inputs, bool header)
        : n(inputs), order_t(inputs + 4, 0), table(inputs), ev_tm(inputs) {
        for (uint32_t k = 0; k < n; ++k) {
            ev_tm[k] = {static_cast<int32_t>(1000 + k), static_cast<int32_t>(k)};
            table[k].ev_tm = &ev_tm[k];
        }
        view.n_inputs = n;
        view.n_index = order_t.data() + 2;
        view.l_ptr = table.data();
        if (header) {
            view.event_time[0] = &reset;
            view.event_time[1] = &cleared;
            view.event_time[2] = &ack;
        }
    }
    void latch(std::initializer_list<int16_t> inputs) {
        int k = 0;
        for (int16_t in : inputs) order_t[2 + k++] = in;
    }
    latch_ae_block_view view{};
};

struct Item {
    int16_t code;
    int32_t sec;
};

std::vector<Item> items(uint32_t type) {
    std::vector<Item> out;
    const int32_t size = GetLatchAESize(type);
    for (int32_t k = 0; k < size; ++k) {
        int16_t code = -1;
        int32_t t[2] = {-1, -1};
        if (GetNextLatchAEInfo(type, static_cast<uint32_t>(k), &code, t) != 1) break;
        out.push_back({code, t[0]});
    }
    return out;
}

class LatchAeAccess : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto& b : latch_ae_blocks) b = latch_ae_block_view{};
    }
};

TEST_F(LatchAeAccess, TripLatchWithHeaderItems) {
    LatchBlock trip(80, true);
    latch_ae_blocks[0] = trip.view;
    EXPECT_EQ(GetLatchAESize(1), 0);
    int16_t code = 5;
    int32_t t[2] = {9, 9};
    EXPECT_EQ(GetNextLatchAEInfo(1, 0, &code, t), 0);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(t[0], 9);

    // After a reset, inputs 7 then 3 latched, no acknowledge yet.
    trip.reset = {500, 1};
    trip.latch({7, 3});
    latch_ae_blocks[0] = trip.view;
    const std::vector<Item> got = items(1);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].code, 81);
    EXPECT_EQ(got[0].sec, 500);
    EXPECT_EQ(got[1].code, 7);
    EXPECT_EQ(got[1].sec, 1006);
    EXPECT_EQ(got[2].code, 3);

    // Reset absent, the two others present: codes N + 2 and N + 3 in that order.
    trip.reset = {0, 0};
    trip.cleared = {600, 0};
    trip.ack = {700, 0};
    const std::vector<Item> hdr = items(1 | 0x100);   // only the low 8 bits select
    ASSERT_EQ(hdr.size(), 4u);
    EXPECT_EQ(hdr[0].code, 82);
    EXPECT_EQ(hdr[1].code, 83);
    EXPECT_EQ(hdr[1].sec, 700);
}

TEST_F(LatchAeAccess, FullLatchAndTypesOutOfRange) {
    LatchBlock relay(16, false);
    for (int k = 0; k < 16; ++k) relay.order_t[2 + k] = static_cast<int16_t>(16 - k);
    latch_ae_blocks[7] = relay.view;   // type 8: the first relay
    EXPECT_EQ(GetLatchAESize(8), 16);
    const std::vector<Item> got = items(8);
    ASSERT_EQ(got.size(), 16u);
    EXPECT_EQ(got[0].code, 16);
    EXPECT_EQ(got[15].code, 1);
    int16_t code;
    int32_t t[2];
    EXPECT_EQ(GetNextLatchAEInfo(8, 16, &code, t), 0);
    for (uint32_t type : {0u, 24u, 255u}) {
        EXPECT_EQ(GetLatchAESize(type), 0);
        EXPECT_EQ(GetNextLatchAEInfo(type, 0, &code, t), 0);
    }
}

TEST_F(LatchAeAccess, LatchOrderEntryOutsideTheTableIsNoItem) {
    // The latch order comes from the replicated pools: an entry beyond N (or negative) must not
    // reach past the descriptor table.
    LatchBlock cpu(4, true);
    cpu.latch({2, 5, -1});
    latch_ae_blocks[1] = cpu.view;
    EXPECT_EQ(GetLatchAESize(2), 3);
    int16_t code = 0;
    int32_t t[2] = {0, 0};
    EXPECT_EQ(GetNextLatchAEInfo(2, 0, &code, t), 1);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(GetNextLatchAEInfo(2, 1, &code, t), 0);
    EXPECT_EQ(GetNextLatchAEInfo(2, 2, &code, t), 0);
    EXPECT_EQ(code, 2);
}

}  // namespace
