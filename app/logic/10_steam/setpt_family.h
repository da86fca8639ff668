// The blocks that every process setpoint repeats under its own sheet names: the raise/lower
// contact chains and permitted commands, the step test, the six-target setpoint ramp and the
// reloadable operator rates. A member fills a table of its own handles once; the step of its
// sheet hands the table to these functions in the order its chunk runs them.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::setpt {

// The five command tags of a member and where each is copied from.
struct CommandTags {
    Bool lwr, lwr_mod, pwr_up, rse_mod, rse;
    BoolIn tool_lwr, modbus_lwr, pwr_up_src, modbus_rse, tool_rse;
};

// One contact direction: the debounce delay, its closing pulse and the contact latch.
struct ContactChain {
    BoolIn contact;
    const blk::DelayTimerBlock* dly;
    Bool dly_out;
    Real dly_on, dly_off;
    const blk::ActionBlock* pulse;
    Bool pulse_out;
    const blk::ActionBlock* latch;
    Bool latch_out;
    BoolIn spare_reset;
};

// The contact chains and the command combination of a member.
struct RaiseLower {
    CommandTags tags;
    ContactChain lower, raise;
    Bool rmt_lcl_l, rmt_lcl_r;
    Bool lower_or, raise_or;
    BoolIn lower_spare, raise_spare;
    Bool and_lower, and_raise;
};

void copy_tags(const CommandTags& t);
// The debounce delays and closing pulses of both contacts (the gated part before the latches).
void contact_pulses(const RaiseLower& m);
// Lower latch, local contact command, lower request and the permitted lower command.
void lower_command(const RaiseLower& m, bool gate, bool sel_cont, bool permissive);
// Raise latch, local contact command, raise request and the permitted raise command.
void raise_command(const RaiseLower& m, bool gate, bool sel_cont, bool permissive);

// The step test of a member.
struct StepTest {
    Bool go_out[3], go_in[3];
    Real go_timer[3];
    const blk::ActionBlock* enable;
    Bool enable_out;
    Int act_q;
    Bool ena_step;
    const blk::OneShotBlock* trigger;
    Bool trigger_out;
    const blk::TunableRealBlock* step;
    Real step_value;
    Real add_step;
    Real step_target;
};
// Operator step commands, the enable (reset by `resets`), trigger, zeroed-on-enable step size
// within [inv_limit, limit], and the stepped target: previous setpoint + step within [min, max].
void step_test(const StepTest& s, std::initializer_list<int32_t> resets, float inv_limit, float limit,
               float prev_setpoint, float sp_min, float sp_max);

// Rates of a member's ramp, highest priority first, and the normal rate.
struct RampRates {
    int32_t jump, track, enter, not_matched, remote, fast;
    float track_rate, enter_rate, not_matched_rate, remote_rate, fast_rate, normal_rate;
};
// Targets of the ramp in position order (tracking, remote, entered, minimum/initial, maximum,
// step target) and their selects.
struct RampTargets {
    int32_t track, remote, enter, initial, raise, step;
    float track_sp, remote_sp, enter_sp, initial_sp, max_sp, step_sp;
};
inline constexpr float kJumpRate = 32500.0f;
// The setpoint ramp of one 80 ms pass; a gate other than 1 writes only RAMP = 0.
void setpoint_ramp(const blk::RampBlock& b, bool gate, const RampTargets& t, const RampRates& r);

// Operator rates reloaded from the configured normal rate by the reload pulse.
struct ReloadedRate {
    const blk::TunableRealBlock* tune;
    float lo, hi;   // block limits, also the clamp of the reload value
};
void reloaded_rate(const ReloadedRate& r, float sample, int32_t reload);

// The rate shown for a member: the rate numbers 6 (jump) .. 1 (fast), 0 the normal rate.
void rate_shown(Real out, Int number, const RampRates& r);

}  // namespace app::setpt
