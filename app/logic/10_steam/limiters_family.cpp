// Shared pieces of the HP and LP valve limiters (see limiters_family.h).
#include "app/logic/10_steam/limiters_family.h"

#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::limiters {

void contact_path(const ContactPath& p, int32_t edge_source, int32_t held, std::initializer_list<int32_t> resets) {
    blk::action(*p.pulse, blk::Q_P, edge_source, {}, 0.0f, blk::DT_R80);
    // The latch is fed by the pulse made on the line above, so the pulse block has to run first or
    // the latch sets one pass late.
    blk::action(*p.latch, blk::Q_S, *p.pulse->B_ACTION, std::span<const int32_t>(resets.begin(), resets.size()), 0.0f,
                blk::DT_R80);
    // The held contact is ANDed in because the latch can stay set after release; the command then
    // still drops in the same pass.
    p.command.set(held != 0 && *p.latch->B_ACTION != 0);
}

void entered_position(const Entered& e, float lo, float hi, int32_t tuned_ok) {
    // An invalid entry kept past its delay is replaced by the last accepted position.
    const blk::TunableSample<float> reload{e.accepted_z.get(), e.sample_z.raw(), -kReloadLimit, kReloadLimit};
    blk::tunable(*e.value, kEnteredLo, kEnteredHi, e.enbl_enter.raw(), AllRgExecutedwMMM, &reload);
    const float v = *e.value->SAMP_TUNE;
    blk::real_compare(e.min_compare.addr(), e.min_equal.addr(), lo, v, 0.0f);
    // Equality is taken out so that an entry exactly at `lo` stays valid: with `lo` 10, an entry
    // of 10 passes and 9 is invalid.
    e.below_min.set(e.min_compare.get() && !e.min_equal.get());
    blk::real_compare(e.max_compare.addr(), e.max_equal.addr(), v, hi, 0.0f);
    e.above_max.set(e.max_compare.get() && !e.max_equal.get());
    e.invalid.set(e.below_min.get() || e.above_max.get());
    e.not_limited.set(!e.invalid.get());
    e.goto_cmd.set(tuned_ok != 0 && e.not_limited.get());
    blk::one_shot(*e.goto_pulse, e.goto_cmd.raw(), e.goto_time, 0, blk::DT_R80);
    blk::reset_latch(e.goto_latch.addr(), *e.goto_pulse->ONE_SHOT, e.goto_end_z.raw());
    // The target is copied only on the pulse, so editing the entry later does not move a go-to
    // already running.
    if (*e.goto_pulse->ONE_SHOT != 0) e.held.set(v);
}

}  // namespace app::limiters
