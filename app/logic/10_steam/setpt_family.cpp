// Setpoint family blocks shared by the extraction, exhaust, inlet, auxiliary, demand and cascade
// setpoints (see setpt_family.h).
#include "app/logic/10_steam/setpt_family.h"

#include <span>

#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::setpt {

namespace {
// Runs the raise/lower, step-test, ramp and rate logic on whatever handles a member's table
// supplies, keeping no state of its own. Contact edges feed the latches, the latches feed the
// permitted commands, and these reach the ramp through the caller. The time step is fixed here, so
// the timed functions belong in the 80 ms group.
constexpr float kDt = ::blk::DT_R80;
constexpr float kStepHold = 1.0f;       // an operator step command lasts 1 s
constexpr float kStepMin = -100.0f;     // the step size's own table range
constexpr float kStepMax = 100.0f;

// The span only views the temporary array behind the braces, so it is valid for this call and must
// not be kept.
void act(const blk::ActionBlock& b, int32_t q, int32_t in, std::initializer_list<int32_t> rst, float d_time) {
    blk::action(b, q, in, std::span<const int32_t>(rst.begin(), rst.size()), d_time, kDt);
}

void chain(const ContactChain& c) {
    blk::delay_timer(*c.dly, c.contact.raw(), c.dly_on.get(), c.dly_off.get(), kDt);
    // Runs after the delay so that the pulse marks the closing of the debounced contact, not of
    // the raw one.
    act(*c.pulse, blk::Q_P, c.dly_out.raw(), {}, 0.0f);
}
}  // namespace

void copy_tags(const CommandTags& t) {
    t.lwr.set(t.tool_lwr.get());
    t.lwr_mod.set(t.modbus_lwr.get());
    t.pwr_up.set(t.pwr_up_src.get());
    t.rse_mod.set(t.modbus_rse.get());
    t.rse.set(t.tool_rse.get());
}

// Both chains must finish before either latch runs, because each latch is released by the opposite
// contact's pulse.
void contact_pulses(const RaiseLower& m) {
    chain(m.lower);
    chain(m.raise);
}

void lower_command(const RaiseLower& m, bool gate, bool sel_cont, bool permissive) {
    const CommandTags& t = m.tags;
    // Another source's command, or the raise contact's closing edge, releases the lower latch;
    // the release wins over a closing edge in the same pass.
    if (gate)
        act(*m.lower.latch, blk::Q_S, m.lower.pulse_out.raw(),
            {t.rse_mod.raw(), m.lower.spare_reset.raw(), t.lwr.raw(), m.raise.pulse_out.raw()}, 0.0f);
    // A contact counts only while it is closed and still latched. If a Modbus raise releases the
    // latch, holding the lower contact does nothing until it opens and closes again.
    m.rmt_lcl_l.set(m.lower.dly_out.get() && sel_cont && m.lower.latch_out.get());
    m.lower_or.set(m.rmt_lcl_l.get() || t.lwr.get() || t.lwr_mod.get() || m.lower_spare.get() || t.pwr_up.get());
    // The permissive comes last, so it blocks every source, power-up included.
    m.and_lower.set(m.lower_or.get() && permissive);
}

void raise_command(const RaiseLower& m, bool gate, bool sel_cont, bool permissive) {
    const CommandTags& t = m.tags;
    // If both contacts close in the same pass, each pulse releases the other latch and neither
    // contact gives a command.
    if (gate)
        act(*m.raise.latch, blk::Q_S, m.raise.pulse_out.raw(),
            {t.lwr_mod.raw(), m.raise.spare_reset.raw(), t.rse.raw(), m.lower.pulse_out.raw()}, 0.0f);
    m.rmt_lcl_r.set(m.raise.dly_out.get() && sel_cont && m.raise.latch_out.get());
    m.raise_or.set(m.rmt_lcl_r.get() || t.rse.get() || t.rse_mod.get() || m.raise_spare.get());
    m.and_raise.set(m.raise_or.get() && permissive);
}

void step_test(const StepTest& s, std::initializer_list<int32_t> resets, float inv_limit, float limit,
               float prev_setpoint, float sp_min, float sp_max) {
    for (int k = 0; k < 3; ++k)
        blk::hmi_command(s.go_out[k].addr(), s.go_in[k].addr(), s.go_timer[k].addr(), kStepHold, kDt);
    blk::action(*s.enable, s.act_q.get(), s.go_out[1].raw(), std::span<const int32_t>(resets.begin(), resets.size()),
                0.5f, kDt);
    s.ena_step.set(s.enable_out.get() && s.go_out[0].get());
    // The go command lasts 1 s, but the target is rebuilt from the previous setpoint on each pass.
    // Without the one-shot a step of 5 from 500 would go on to 505, 510 and beyond.
    blk::one_shot(*s.trigger, s.ena_step.raw(), 0.08f, 0, kDt);
    // A new step test starts from a zero step: the enable's rising edge loads 0.
    const blk::TunableSample<float> zero{0.0f, s.enable_out.raw(), kStepMin, kStepMax};
    blk::tunable(*s.step, inv_limit, limit, s.enable_out.raw(), AllRgExecutedwMMM, &zero, true);
    s.add_step.set(prev_setpoint + s.step_value.get());
    // With 500 + 5 and a maximum of 503, the target is 503.
    s.step_target.set(blk::limiter(s.add_step.get(), sp_min, sp_max));
}

void setpoint_ramp(const blk::RampBlock& b, bool gate, const RampTargets& t, const RampRates& r) {
    if (!gate) {
        blk::ramp_skipped(b);
        return;
    }
    // Selects and setpoints pair by index; raise is paired with the maximum setpoint.
    const int32_t sel[6] = {t.track, t.remote, t.enter, t.initial, t.raise, t.step};
    const float sp[6] = {t.track_sp, t.remote_sp, t.enter_sp, t.initial_sp, t.max_sp, t.step_sp};
    const int32_t rsel[6] = {r.jump, r.track, r.enter, r.not_matched, r.remote, r.fast};
    const float rsp[6] = {kJumpRate, r.track_rate, r.enter_rate, r.not_matched_rate, r.remote_rate, r.fast_rate};
    blk::ramp(b, sel, sp, rsel, rsp, r.normal_rate, kDt);
}

void reloaded_rate(const ReloadedRate& r, float sample, int32_t reload) {
    // Between reloads the operator's value stands. With limits 0.01 to 1000, a sample of 1500
    // reloads as 1000.
    const blk::TunableSample<float> s{sample, reload, r.lo, r.hi};
    blk::tunable(*r.tune, r.lo, r.hi, 0, AllRgExecutedwMMM, &s);
}

void rate_shown(Real out, Int number, const RampRates& r) {
    // The last true select wins, so the selects stand lowest priority first.
    const int32_t sel[6] = {r.fast, r.remote, r.not_matched, r.enter, r.track, r.jump};
    // Must mirror the ramp's rate order in reverse. With remote and track both true, track wins
    // and the number is 5.
    const float in[6] = {r.fast_rate, r.remote_rate, r.not_matched_rate, r.enter_rate, r.track_rate, kJumpRate};
    blk::priority_select<float>(out.addr(), number.addr(), sel, in, r.normal_rate);
}

}  // namespace app::setpt
