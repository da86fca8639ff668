#include "appgen/sheets/CHASSIS.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/t_3_rm.h"
#include "runtime/platform/kztime.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/vote.h"

namespace app::CHASSIS {

namespace {

// A kernel is faulted when any of the three chassis status blocks sees its CPU out of step.
bool any(BoolIn a, BoolIn b, BoolIn c) { return a.get() || b.get() || c.get(); }

}  // namespace

void chassis_kernel_a() {
    CPU_A_FLT::OR.set(any(rd::R10::A1_A01::FLT_STAT::CPU_A_FLT, rd::R10::B1_A01::FLT_STAT::CPU_A_FLT,
                          rd::R10::C1_A01::FLT_STAT::CPU_A_FLT));
    A_FAULT::B_NAME.set(CPU_A_FLT::OR.get());
}

void chassis_kernels_bc() {
    CPU_B_FLT::OR.set(any(rd::R10::A1_A01::FLT_STAT::CPU_B_FLT, rd::R10::B1_A01::FLT_STAT::CPU_B_FLT,
                          rd::R10::C1_A01::FLT_STAT::CPU_B_FLT));
    B_FAULT::B_NAME.set(CPU_B_FLT::OR.get());
    CPU_C_FLT::OR.set(any(rd::R10::A1_A01::FLT_STAT::CPU_C_FLT, rd::R10::B1_A01::FLT_STAT::CPU_C_FLT,
                          rd::R10::C1_A01::FLT_STAT::CPU_C_FLT));
    C_FAULT::B_NAME.set(CPU_C_FLT::OR.get());
}

// A kernel down (or the forced input) starts the lamp-test delay, held NEG_DTIME after the
// kernels are back; PWRUP_OS is 1 for the first second of R10 passes after start.
void chassis_kernel_down() {
    constexpr float dt = kGroupDt[1];
    KERN_DOWN::OR.set(A_FAULT::B_NAME.get() || B_FAULT::B_NAME.get() || C_FAULT::B_NAME.get() ||
                      KERN_DOWN::IN_4.get());
    DISABL::AND.set(KERN_DOWN::OR.get() && DISABL::IN_2.get());
    blk::delay_timer(LT_DELAY::blk, DISABL::AND.raw(), 0.0f, LT_DELAY::NEG_DTIME.get(), dt);
    NO_LFDT::B_NAME.set(LT_DELAY::DELAY.get());
    blk::one_shot(PWRUP_OS::blk, 1, 1.0f, 0, dt);
    SYS_FLT::B_NAME.set(rd::R10::_MASTER::_SYS_INFO::SYS_FLT.get());
}

// ---- real-time clocks (R20) ----

namespace {

void vote_block(void* buffer, int32_t bytes, int32_t source, int32_t id) { dx_voteblk(buffer, bytes, source, id); }

// The system's clock functions; each CPU sets only its own clock.
const rtclock_services kClockServices{set_zone,    get_time,  tontp,       set_years,
                                      set_months,  set_days,  set_dow,     set_hours,
                                      set_minutes, set_seconds, set_all,   vote_block};

struct Clock {
    rtclock_vars& vars;
    Int years, months, days, dayofweek, hours, minutes, seconds, f_secs;
    Timer tod;
    Bool fault, rst;
    Int dow_in, sec_in;
    const Int* arm;   // 7 set-step flags: year, month, day, weekday, hour, minute, second
    Bool arm_rst;
    Bool date_set, time_set;
};

void run_clock(const Clock& c, int32_t x) {
    const rtclock_pins pins{c.years.addr(),   c.months.addr(),  c.days.addr(),   c.dayofweek.addr(),
                            c.hours.addr(),   c.minutes.addr(), c.seconds.addr(), c.f_secs.addr(),
                            c.tod.addr(),     c.fault.addr()};
    rtclock_inputs in{};
    in.rst = c.rst.raw();
    in.date_set = c.date_set.raw();
    in.time_set = c.time_set.raw();
    in.year = YEAR_IN::I_NAME.get();
    in.month = MONTH_IN::I_NAME.get();
    in.day = DAY_IN::I_NAME.get();
    in.hour = HOUR_IN::I_NAME.get();
    in.minute = MIN_IN::I_NAME.get();
    in.dow_in = c.dow_in.get();
    in.sec_in = c.sec_in.get();
    in.zone = ZONE_TO_AN::OUT_1.get();
    RealTimeClockBlock(&c.vars, &pins, &in, x, who_i_am, rg_cpusgood(2), &kClockServices);
    // The set steps' flags, shown in the pools.
    const rtclock_vars& v = c.vars;
    const int32_t flags[7] = {v.arm_year, v.arm_month, v.arm_day, v.arm_dow, v.arm_hour, v.arm_minute, v.arm_second};
    for (int i = 0; i < 7; ++i) c.arm[i].set(flags[i]);
    c.arm_rst.set(v.arm_rst != 0);
}

}  // namespace

// Set values and commands, the three clocks, the voted time of day and its calendar fields.
void chassis_clocks() {
    YEAR_IN::I_NAME.set(YEAR_IN::IN.get());
    MONTH_IN::I_NAME.set(MONTH_IN::IN.get());
    DAY_IN::I_NAME.set(DAY_IN::IN.get());
    HOUR_IN::I_NAME.set(HOUR_IN::IN.get());
    MIN_IN::I_NAME.set(MIN_IN::IN.get());
    TIMEZONE_IN::I_NAME.set(TIMEZONE_IN::IN.get());
    ZONE_TO_AN::OUT_1.set(static_cast<float>(TIMEZONE_IN::I_NAME.get()));
    SETALLTIME::B_NAME.set(SETALLTIME::IN.get());
    SETTIME_OR::OR.set(SETALLTIME::B_NAME.get());
    SET_A_RTC::OR.set(SETTIME_OR::OR.get() || SET_A_RTC::IN_2.get());
    SET_B_RTC::OR.set(SETTIME_OR::OR.get() || SET_B_RTC::IN_2.get());
    SET_C_RTC::OR.set(SETTIME_OR::OR.get() || SET_C_RTC::IN_2.get());
    SYNCCLK::OR.set(rd::R20::BI_MUX::TIME_SYNC::B_NAME.get() || SYNCCLK::IN_2.get());
    SYNCTIME_A::OR.set(SET_A_RTC::OR.get() || SYNCCLK::OR.get());
    SYNCTIME_B::OR.set(SET_B_RTC::OR.get() || SYNCCLK::OR.get());
    SYNCTIME_C::OR.set(SET_C_RTC::OR.get() || SYNCCLK::OR.get());

    run_clock({CHASSIS_RTCLOCK_A_3311_time, RTCLOCK_A::YEARS, RTCLOCK_A::MONTHS, RTCLOCK_A::DAYS,
               RTCLOCK_A::DAYOFWEEK, RTCLOCK_A::HOURS, RTCLOCK_A::MINUTES, RTCLOCK_A::SECONDS,
               RTCLOCK_A::F_SECS, RTCLOCK_A::TOD, RTCLOCK_A::FAULT, RTCLOCK_A::RST, RTCLOCK_A::DOW_IN,
               RTCLOCK_A::SEC_IN, RTCLOCK_A::st::ARM, RTCLOCK_A::st::ARM_RST, SET_A_RTC::OR, SYNCTIME_A::OR},
              0);
    run_clock({CHASSIS_RTCLOCK_B_3312_time, RTCLOCK_B::YEARS, RTCLOCK_B::MONTHS, RTCLOCK_B::DAYS,
               RTCLOCK_B::DAYOFWEEK, RTCLOCK_B::HOURS, RTCLOCK_B::MINUTES, RTCLOCK_B::SECONDS,
               RTCLOCK_B::F_SECS, RTCLOCK_B::TOD, RTCLOCK_B::FAULT, RTCLOCK_B::RST, RTCLOCK_B::DOW_IN,
               RTCLOCK_B::SEC_IN, RTCLOCK_B::st::ARM, RTCLOCK_B::st::ARM_RST, SET_B_RTC::OR, SYNCTIME_B::OR},
              1);
    run_clock({CHASSIS_RTCLOCK_C_3313_time, RTCLOCK_C::YEARS, RTCLOCK_C::MONTHS, RTCLOCK_C::DAYS,
               RTCLOCK_C::DAYOFWEEK, RTCLOCK_C::HOURS, RTCLOCK_C::MINUTES, RTCLOCK_C::SECONDS,
               RTCLOCK_C::F_SECS, RTCLOCK_C::TOD, RTCLOCK_C::FAULT, RTCLOCK_C::RST, RTCLOCK_C::DOW_IN,
               RTCLOCK_C::SEC_IN, RTCLOCK_C::st::ARM, RTCLOCK_C::st::ARM_RST, SET_C_RTC::OR, SYNCTIME_C::OR},
              2);

    TIME_DIFF::T_NAME.set(TIME_DIFF::IN.get());
    t_3_rm_vars& v = CHASSIS_RTCLOCK_3310_vars;
    v.in1 = RTCLOCK_A::TOD.get();
    v.in2 = RTCLOCK_B::TOD.get();
    v.in3 = RTCLOCK_C::TOD.get();
    v.maxdiff = TIME_DIFF::T_NAME.get();
    v.alm_dly = RTCLOCK::ALM_DLY.get();
    // The value taken when no clock is usable (all three kernels' I/O disabled, as in the first
    // seconds after a start): CPU A's clock, or the first good CPU's while A is not among the
    // good ones. A CPU that started without A never had A's reading: A's pins hold the zero they
    // started with, carried forward until A's clock is faulted, and would stamp that start's
    // events in 1970. The good mask is the same on every CPU, so is the choice.
    const int32_t good = rg_cpusgood(2);
    if ((good & 1) == 0 && (good & 2) != 0) v.dflt = RTCLOCK_B::TOD.get();
    else if ((good & 1) == 0 && (good & 4) != 0) v.dflt = RTCLOCK_C::TOD.get();
    else v.dflt = RTCLOCK_A::TOD.get();
    v.eq_all = RTCLOCK::ALLGOOD_EQ.get();
    v.eq_two_alm = RTCLOCK::MAXDIFF2EQ.get();
    v.eq_all_alm = RTCLOCK::MAXDIFF3EQ.get();
    v.eq_two = RTCLOCK::TWOGOOD_EQ.get();
    v.dis1 = rd::R20::A1_A03_AIO::DIS_KA::OR.raw();
    v.dis2 = rd::R20::B1_A03_AIO::DIS_KB::OR.raw();
    v.dis3 = rd::R20::C1_A03_AIO::DIS_KC::OR.raw();
    v.flt1 = RTCLOCK_A::FAULT.raw();
    v.flt2 = RTCLOCK_B::FAULT.raw();
    v.flt3 = RTCLOCK_C::FAULT.raw();
    v.reset = RTCLOCK::RST.raw();
    t_3_rm(&v);

    blk::time_to_fields(blk::TimeFieldsOut{HMS::YEAR.addr(), HMS::MONTH.addr(), HMS::DAY.addr(), HMS::HOUR.addr(),
                                           HMS::MIN.addr(), HMS::SEC.addr(), HMS::MICROSEC.addr()},
                        *RTCLOCK::T_3_RM.addr());
}

// Temperature and power-supply alarm summaries of the three kernels.
void chassis_summaries() {
    KA_TEMP_ALM::OR.set(rd::R20::A1_A01::FLT_STAT::TEMP_ALARM.get() || KA_TEMP_ALM::IN_2.get());
    KB_TEMP_ALM::OR.set(rd::R20::B1_A01::FLT_STAT::TEMP_ALARM.get() || KB_TEMP_ALM::IN_2.get());
    KC_TEMP_ALM::OR.set(rd::R20::C1_A01::FLT_STAT::TEMP_ALARM.get() || KC_TEMP_ALM::IN_2.get());
    TEMP_ALM_A::B_NAME.set(KA_TEMP_ALM::OR.get());
    TEMP_ALM_B::B_NAME.set(KB_TEMP_ALM::OR.get());
    TEMP_ALM_C::B_NAME.set(KC_TEMP_ALM::OR.get());
    PS_1_FAULT::OR.set(any(rd::R20::A1_A01::FLT_STAT::PS1_FAIL, rd::R20::B1_A01::FLT_STAT::PS1_FAIL,
                           rd::R20::C1_A01::FLT_STAT::PS1_FAIL));
    PS_1_FLT::B_NAME.set(PS_1_FAULT::OR.get());
    PS_2_FAULT::OR.set(any(rd::R20::A1_A01::FLT_STAT::PS2_FAIL, rd::R20::B1_A01::FLT_STAT::PS2_FAIL,
                           rd::R20::C1_A01::FLT_STAT::PS2_FAIL));
    PS_2_FLT::B_NAME.set(PS_2_FAULT::OR.get());
    SYS_ALM::B_NAME.set(rd::R20::_MASTER::_SYS_INFO::SYS_ALM.get());
}

}  // namespace app::CHASSIS
