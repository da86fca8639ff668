// The entered-setpoint family: the blocks every member repeats (see entrd_family.h).
#include "app/logic/10_steam/entrd_family.h"

#include <array>

#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::entrd {

namespace {
// Every timer and pulse below is advanced by the R160 step, so these functions keep true time only
// when called once per pass of that group.
constexpr float kDt = ::blk::DT_R160;
// The held Modbus value is loaded within the range of its tunable.
constexpr float kModbusBound = 20000.0f;
// The entered value is reloaded within the range of its tunable; its own limits are open.
constexpr float kEnteredBound = 1.0e30f;
// Wide open so that an out-of-range entry is kept and flagged by operator_goto, not cut back to a
// limit.
constexpr float kOpenLimit = 1.0e38f;
constexpr float kModbusPulse = 1.0f;     // s
constexpr float kOperatorPulse = 0.5f;   // s: four passes of 0.16 s
}  // namespace

// Run this before modbus_goto, which reads the equality flag set here to tell a new Modbus value
// from the held one.
void modbus_value(const Member& m, float modbus, Limits lim) {
    m.sp_lmt.set(::blk::limiter(modbus, lim.min, lim.max));
    const ::blk::TunableSample<float> s{m.sp_lmt.get(), m.sample_m1_z.raw(), -kModbusBound, kModbusBound};
    ::blk::tunable(*m.m1_tun, lim.min, lim.max, 0, AllRgExecutedwMMM, &s, true);
    ::blk::real_compare(m.eq_compare.addr(), m.eq_equal.addr(), m.sp_lmt.get(), *m.m1_tun->SAMP_TUNE, 0.0f);
}

void modbus_goto(const Member& m, int32_t link_alarm, int32_t scale_change, float write_delay, int32_t goto_command,
                 int32_t modbus_enabled) {
    // True only with the link healthy, the values different and no scale change, so a rescaled but
    // otherwise unchanged number does not count as a new command.
    m.changed.set(::blk::nor_gate({link_alarm, m.eq_equal.raw(), scale_change}));
    ::blk::delay_timer(*m.m1_delay, m.changed.raw(), write_delay, 0.0f, kDt);
    // The command joins after the delay, so it acts at once, while a changed value must first
    // outlast write_delay.
    m.goto_or.set(::blk::or_gate({goto_command, *m.m1_delay->DELAY}));
    m.use_and.set(::blk::and_gate({modbus_enabled, m.goto_or.raw()}));
    ::blk::one_shot(*m.m1_pls, m.use_and.raw(), kModbusPulse, scale_change, kDt);
    ::blk::reset_latch(m.m1_goto.addr(), *m.m1_pls->ONE_SHOT, m.rst_m1_z.raw());
}

void operator_goto(const Member& m, Limits lim, int32_t command) {
    const ::blk::TunableSample<float> s{m.entered_z.get(), m.sample_z.raw(), -kEnteredBound, kEnteredBound};
    ::blk::tunable(*m.entered, -kOpenLimit, kOpenLimit, m.enbl_enter.raw(), AllRgExecutedwMMM, &s);
    const float value = *m.entered->SAMP_TUNE;
    // Limits are inclusive: a value equal to either is valid.
    ::blk::real_compare(m.min_compare.addr(), m.min_equal.addr(), lim.min, value, 0.0f);
    ::blk::real_compare(m.max_compare.addr(), m.max_equal.addr(), value, lim.max, 0.0f);
    m.min_not_equal.set(::blk::not_gate(m.min_equal.raw()));
    m.max_not_equal.set(::blk::not_gate(m.max_equal.raw()));
    // The not-equal term makes the limit itself valid: with a minimum of 50, an entry of 50 sets
    // min_equal, which forces below_min to 0.
    m.below_min.set(::blk::and_gate({m.min_not_equal.raw(), m.min_compare.raw()}));
    m.above_max.set(::blk::and_gate({m.max_not_equal.raw(), m.max_compare.raw()}));
    m.invalid.set(::blk::or_gate({m.below_min.raw(), m.above_max.raw()}));
    m.not_limited.set(::blk::not_gate(m.invalid.raw()));
    m.goto_cmd.set(::blk::and_gate({command, m.not_limited.raw()}));
    ::blk::one_shot(*m.h_ser_ok, m.goto_cmd.raw(), kOperatorPulse, 0, kDt);
    const int32_t pulse = *m.h_ser_ok->ONE_SHOT;
    // Copied on each pass of the pulse and held afterwards, so later edits of the entry do not
    // move the accepted value.
    if (pulse != 0) m.accepted.set(value);
    ::blk::reset_latch(m.op_goto.addr(), pulse, m.rst_entr_z.raw());
}

// With both latches set, a Modbus value of 40 and an accepted entry of 55 give 55; select3
// overrides both with 0.
void target(const Member& m, int32_t select3, float present) {
    const std::array<int32_t, 3> flags{m.m1_goto.raw(), m.op_goto.raw(), select3};
    const std::array<float, 3> values{*m.m1_tun->SAMP_TUNE, m.accepted.get(), 0.0f};
    ::blk::priority_select<float>(m.target.addr(), m.int_sel.addr(), flags, values, present);
    m.go_cmd_or.set(::blk::or_gate({*m.h_ser_ok->ONE_SHOT, *m.m1_pls->ONE_SHOT}));
    // Despite its name this covers the Modbus pulse as well: it is 1 only when neither go-to pulse
    // is running.
    m.h_ser_ok_not.set(::blk::not_gate(m.go_cmd_or.raw()));
    ::blk::delay_timer(*m.limited, m.invalid.raw(), m.limited_time.get(), 0.0f, kDt);
}

void operator_resets(const Member& m, std::initializer_list<int32_t> causes) {
    // Call this before modbus_reset, which reads rst_enter, so that one list of cancel causes
    // clears both latches.
    m.rst_enter.set(::blk::or_gate(causes));
    m.rst_entr.set(::blk::or_gate({m.rst_enter.raw(), m.m1_goto.raw(), m.rst_entr_const.raw()}));
}

void modbus_reset(const Member& m, int32_t link_alarm, std::initializer_list<int32_t> extra) {
    // The extra causes come as a list of the member's own length, so they are gated separately and
    // joined here.
    m.rst_m1.set(::blk::or_gate({link_alarm, m.op_goto.raw(), m.rst_enter.raw(), m.rst_m1_const.raw()}) != 0 ||
                 ::blk::or_gate(extra) != 0);
}

void modbus_sample(const Member& m, std::initializer_list<int32_t> samples) { m.smpl_m1.set(::blk::or_gate(samples)); }

void scale_change(const Scale& s, float multiplier) {
    // Set before the compare, so this pass's scale is checked against the last one.
    s.scale.set(multiplier);
    ::blk::real_compare(s.chgd_compare.addr(), s.chgd_equal.addr(), s.last.get(), s.scale.get(), 0.0f);
    s.changed.set(::blk::not_gate(s.chgd_equal.raw()));
    ::blk::one_shot(*s.chg_os, s.changed.raw(), s.chg_os_time.get(), 0, kDt);
}

void resample(const Resample& r, int32_t changed, int32_t change_pulse) {
    ::blk::one_shot(*r.rst, changed, kModbusPulse, 0, kDt);
    ::blk::delay_timer(*r.dly, change_pulse, r.dly_time.get(), 0.0f, kDt);
    ::blk::one_shot(*r.rst2, *r.dly->DELAY, kModbusPulse, 0, kDt);
    // The second pulse repeats the re-sample once change_pulse has lasted for the delay.
    r.out.set(::blk::or_gate({*r.rst->ONE_SHOT, *r.rst2->ONE_SHOT}));
}

}  // namespace app::entrd
