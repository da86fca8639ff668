// The trip history: the first-out shutdown of each of the last six trips in a ring of six slots,
// each slot with the time of its trip, and the six records newest first.
#include "appgen/sheets/SHUTDOWNS.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::SHUTDOWNS {

namespace {

constexpr int kSlots = 6;
constexpr float kCountLimit = 7.0f;   // one past the last slot: back to slot 1 in the next pass

// Slot of the n-th newest record (n = 1 .. 6) when the newest is in slot c (1 .. 6): counted
// backwards from c, wrapping from slot 1 to slot 6.
int newest_slot(int c, int n) {
    const int m = ((c - n) % kSlots + kSlots) % kSlots;   // non-negative for every c, n
    return m + 1;
}

}  // namespace

void trip_history() {
    namespace r = rd::R10;
    const bool any_sd = r::SHUTDOWNS::ANY_SD::B_NAME.get();

    // A trip counts once the control has run 10 s.
    blk::delay_timer(DLYPWRUPR::blk, DLYPWRUPR::TRIGGER.raw(), DLYPWRUPR::DLY_TIME.get(), 0.0f, kGroupDt[1]);
    INIT_SD::AND.set(DLYPWRUPR::DELAY.get() && any_sd);

    // The counter: a restart loads slot 1; each counted trip takes the next slot; 7 lasts one pass.
    STARTCNT::OR.set(STARTCNT::IN_1.get() || COUNTER_CMP_OUT_Z::ZMINUS1_B.get());
    blk::counter(COUNTER::blk, INIT_SD::AND.raw(), STARTCNT::OR.raw(), 1.0f, kCountLimit);
    const float c = COUNTER::COUNTER.get();
    for (int k = 0; k < kSlots; ++k) {
        kSlotEq[k].set(c == static_cast<float>(k + 1));
        kSlotGe[k].set(c >= static_cast<float>(k + 1));
    }

    // Records: the first-out number enters a slot on the rising edge of its trip.
    const int32_t first = TRIPSD_LAT::FIRST_ALM.get();
    ZSD_FRSTOT1::OUT_1.set(static_cast<float>(first));
    const TimerValue now = r::CHASSIS::RTCLOCK::T_3_RM.get();
    for (int k = 0; k < kSlots; ++k) {
        kSlot[k].set(any_sd && kSlotEq[k].get());
        const blk::ActionBlock& edge = *kSlotRst[k];
        blk::action(edge, blk::Q_P, kSlot[k].raw(), {}, 0.0f, kGroupDt[1]);
        *edge.ACT_OUT = blk::Q_P;
        if (*edge.B_ACTION == 1) kHold[k].set(static_cast<float>(first));
        kLastOut[k].set(static_cast<int32_t>(kHold[k].get()));
        // The slot's time follows the clock until the slot's first trip, then holds that trip's
        // first pass.
        blk::reset_latch(kSlotLch[k].addr(), kSlot[k].raw(), *edge.B_ACTION);
        if (!kSlotLch[k].get()) kSlotTime[k].set(now);
    }
    for (int k = 0; k < kSlots; ++k) kStamp[k].set(kSlotTime[k].get());

    // Newest first: the highest slot number the counter has reached decides (slot 6 also while
    // the counter stands at 7); below 1 the outputs keep their values.
    int newest = 0;
    for (int k = 0; k < kSlots; ++k)
        if (kSlotGe[k].get()) newest = k + 1;
    if (newest > 0)
        for (int n = 1; n <= kSlots; ++n) kNewest[n - 1].set(kLastOut[newest_slot(newest, n) - 1].get());
}

}  // namespace app::SHUTDOWNS
