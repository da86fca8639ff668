// The alarm history ring, the first-out alarm number, the alarm lamp's blink and the event
// alarm range check.
#include <cmath>
#include <cstdint>
#include <span>
#include <tuple>

#include "appgen/sheets/AL_HISTORY.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/EVENT_ALM.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::ALM_MASTR {

// R40, after the alarm latch: its first-out number as integer and real, and its horn.
void maps_first_out() {
    FIRST_OUT::I_NAME.set(ALM_LAT::FIRST_ALM.get());
    AL_FRSTOT1::OUT_1.set(static_cast<float>(FIRST_OUT::I_NAME.get()));
    AL_FRSTOUT::A_NAME.set(AL_FRSTOT1::OUT_1.get());
    ALL_CLEAR::NOT.set(blk::not_gate(ALM_OUT::B_NAME.raw()));
    ALM_HORN::B_NAME.set(ALM_LAT::HORN.get());
}

// R40: a new alarm makes the lamp blink, when blinking is in use, until the reset's delay ends
// it; otherwise the lamp is lit while any alarm is latched.
void maps_alarm_blink() {
    namespace r = rd::R40;
    blk::set_latch(BLNK_LTCH::LATCH.addr(), ALM_LAT::HORN.raw(), r::ALM_MASTR::RST_DLY::DELAY.raw());
    USE_BLNK::AND.set(blk::and_gate(
        {BLNK_LTCH::LATCH.raw(), r::ALM_MASTR::ALM_BLINK::B_NAME.raw(), r::RESET::RST_NOT::NOT.raw()}));
    BLINK::B_SW.set(blk::select2(USE_BLNK::AND.raw(), r::ALM_MASTR::EN_BLINK::AND.raw(), ALM_OUT::B_NAME.raw()) != 0);
}

}  // namespace app::ALM_MASTR

namespace app::AL_HISTORY {

namespace {

constexpr int kSlots = 6;
constexpr float kCountLimit = 7.0f;   // one past the last slot: back to slot 1 in the next pass
static_assert(std::tuple_size_v<decltype(kSlotEq)> == kSlots && std::tuple_size_v<decltype(kSlotGe)> == kSlots &&
              std::tuple_size_v<decltype(kSlot)> == kSlots && std::tuple_size_v<decltype(kHold)> == kSlots &&
              std::tuple_size_v<decltype(kLastOut)> == kSlots && std::tuple_size_v<decltype(kNewest)> == kSlots &&
              std::tuple_size_v<decltype(kPrevTrig)> == kSlots);

// Slot of the n-th newest record (n = 1 .. 6) when the newest is in slot c (1 .. 6): counted
// backwards from c, wrapping from slot 1 to slot 6.
int newest_slot(int c, int n) {
    const int m = ((c - n) % kSlots + kSlots) % kSlots;
    return m + 1;
}

}  // namespace

void maps_alarm_history() {
    namespace r = rd::R40;
    const int32_t alarm = r::ALM_MASTR::ALM_OUT::B_NAME.raw();

    // An episode counts once the control has run 10 s.
    INIT_SD::AND.set(blk::and_gate({r::AL_HISTORY::DLYPWRUPR::DELAY.raw(), alarm}));

    // The pointer: a restart loads slot 1; each counted episode takes the next slot; 7 lasts one
    // pass.
    STARTCNT::OR.set(blk::or_gate({STARTCNT::IN_1.raw(), r::ALM_MASTR::COUNTER_CMP_OUT_Z::ZMINUS1_B.raw()}));
    blk::counter(COUNTER::blk, INIT_SD::AND.raw(), STARTCNT::OR.raw(), 1.0f, kCountLimit);
    const float c = COUNTER::COUNTER.get();
    for (int k = 0; k < kSlots; ++k) {
        int32_t ge = kSlotGe[k].raw();
        int32_t eq = 0;
        blk::real_compare(&ge, &eq, c, static_cast<float>(k + 1), 0.0f);
        kSlotGe[k].set(ge != 0);
        kSlotEq[k].set(eq != 0);
    }

    // Capture: the first-out number enters a slot on the rising edge of the slot's gate.
    const float first = r::ALM_MASTR::AL_FRSTOUT::A_NAME.get();
    for (int k = 0; k < kSlots; ++k) {
        kSlot[k].set(blk::and_gate({kSlotEq[k].raw(), alarm}) != 0);
        float* const out[] = {kHold[k].addr()};
        const float in[] = {first};
        blk::sample_hold(std::span<float* const>(out), std::span<const float>(in), kSlot[k].raw(), kPrevTrig[k].addr());
        kLastOut[k].set(blk::real_to_int(kHold[k].get()));
    }

    // Newest first: the highest slot the pointer has reached decides (slot 6 also while the
    // pointer stands at 7); with none reached the outputs hold. B_OUT_1 is not written and
    // stays 0, as do A_OUT_1 and ALM while A_OUT_1 is finite.
    int newest = 0;
    for (int k = 0; k < kSlots; ++k)
        if (kSlotGe[k].get()) newest = k + 1;
    if (newest > 0)
        for (int n = 1; n <= kSlots; ++n) kNewest[n - 1].set(kLastOut[newest_slot(newest, n) - 1].get());
    // The code block's own rule on its real output (written only by a tool).
    if (!std::isfinite(LAST_5_AL::A_OUT_1.get())) {
        LAST_5_AL::A_OUT_1.set(0.0f);
        LAST_5_AL::ALM.set(true);
    }
}

}  // namespace app::AL_HISTORY

namespace app::EVENT_ALM {

// R80: the first-out alarm is a process alarm (1 to 99).
void maps_event_alarm() {
    const int32_t first = rd::R80::ALM_MASTR::FIRST_OUT::I_NAME.get();
    blk::int_compare(ALM_LT24::EQ.addr(), ALM_LT24::GT.addr(), ALM_LT24::LT.addr(), first, ALM_LT24::IN_2.get());
    blk::int_compare(AL_CLEAR::EQ.addr(), AL_CLEAR::GT.addr(), AL_CLEAR::LT.addr(), first, AL_CLEAR::IN_2.get());
    CORE1::AND.set(blk::and_gate({ALM_LT24::LT.raw(), AL_CLEAR::GT.raw()}) != 0);
    CORE_728KV_ALM::B_NAME.set(CORE1::AND.get());
}

}  // namespace app::EVENT_ALM
