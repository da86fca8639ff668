// Wall clock, calendar and time zone of the controller.
//
// The operating system keeps one real-time clock in UTC. Here it is a per-CPU virtual clock:
// the chassis' virtual time plus an offset that setting the clock changes (the host clock is
// never touched). The controller's local time is UTC plus Global_Time_Zone hours (plus the
// daylight-saving hours when enabled, which this application never does).
//
// Two shared value types live here: the timer value (seconds and microseconds, the layout of
// every timer slot) and the calendar record.
#pragma once

#include <cstdint>
#include <ctime>

// Absolute time (seconds since 1 January 1970, local time) or a duration.
struct TimerValue {
    int32_t seconds;
    int32_t microseconds;   // 0 .. 999999
};
static_assert(sizeof(TimerValue) == 8);

struct CalendarTime {
    int16_t year;           // full year, 1970 .. 2099
    int16_t month;          // 1 .. 12
    int16_t day;            // 1 .. 31
    int16_t hour;           // 0 .. 23
    int16_t minute;         // 0 .. 59
    int16_t second;         // 0 .. 59
    int32_t microseconds;   // sub-second part, as get_time fills it
    int32_t weekday;        // 1 = Sunday .. 7 = Saturday, filled by tohms
};
static_assert(sizeof(CalendarTime) == 20);

// ---- clock configuration and state ----
extern float Global_Time_Zone;      // hours added to UTC
extern uint8_t dst_mode;            // 0: daylight saving off
extern uint8_t dst_hours;
extern uint8_t dst_is_active;
extern uint8_t dst_start_month;
extern int8_t dst_start_week;
extern uint8_t dst_start_day;
extern uint8_t dst_start_hour;
extern uint8_t dst_end_month;
extern int8_t dst_end_week;
extern uint8_t dst_end_day;
extern uint8_t dst_end_hour;
// Last calendar time read by get_time (before any daylight-saving hour).
extern uint8_t current_year;        // year modulo 100
extern uint8_t current_month;
extern uint8_t current_day;
extern uint8_t current_hour;
// Settings of the clock not yet copied into the real-time-clock chip.
extern int32_t I2C_ClockNeedsUpdated;

// ---- reading and setting the local time ----
void get_time(CalendarTime* t);
// Sets the clock to the local time of the record. Every setter checks the record first
// (year 1970..2099, month 1..12, day within the month, hour 0..23, minute and second 0..59)
// and refuses an out-of-range value with -1, leaving the clock alone; 0 when set.
int set_time(const CalendarTime* t);
int setTimeOfDay(uint32_t local_seconds);
int set_time_posix(uint32_t local_seconds);
// Sets the OS clock to local_seconds minus the time zone; returns the clock-set result.
int setTTime(uint32_t local_seconds);
int set_seconds(int32_t value);
int set_minutes(int32_t value);
int set_hours(int32_t value);
int set_days(int32_t value);
int set_months(int32_t value);
int set_years(int32_t value);       // <= 79: 2000 + value, else 1900 + value
int set_all(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
            int32_t second);
void set_zone(float hours);
int set_dow(int32_t value);         // nothing to do: the weekday follows from the date
int init_rtc();                     // nothing to do
void get_time_posix(int32_t* local_seconds);

// ---- conversions and timer arithmetic ----
// Calendar of seconds since 1970 (weekday included); returns the seconds of the day.
// The microseconds of the record are left as they are.
uint32_t tohms(uint32_t seconds, CalendarTime* t);
// Seconds since 1970 of year .. second of the record (the month must be 1..12).
uint32_t tontp(const CalendarTime* t);
TimerValue timer_add(TimerValue a, TimerValue b);   // {0, 0} for inputs it cannot handle
TimerValue timer_sub(TimerValue a, TimerValue b);   // a - b; {0, 0} when a < b or invalid
TimerValue TC(int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds);

// 1 while daylight saving is in force for the rule and the local standard time given
// (year as two digits of 20yy), else 0.
int dst_check(int start_month, int start_week, int start_day, int start_hour, int end_month,
              int end_week, int end_day, int end_hour, int year, int month, int day, int hour,
              int mode);

// Copies the OS clock into the real-time-clock chip (retried once on failure).
void SetI2C_Clock();

// Microsecond count from the OS clock (see kztime.cpp).
extern uint32_t KZ_SystemClockTimer;
extern uint32_t KZ_LastTime;
extern struct timespec timeRes;
uint32_t KZOS_ReadClockTime();

// Console command: sets the OS clock resolution and prints the result.
void setClockResolution(int32_t seconds, int32_t nanoseconds);

// ---- the OS real-time clock of this CPU (UTC, virtual) ----
// These take the place of clock_gettime/clock_settime/clock_getres/clock_setres on the
// realtime clock and of localtime; 0 done, -1 failure (null argument, bad nanoseconds).
int os_clock_gettime(struct timespec* ts);
int os_clock_settime(const struct timespec* ts);
int os_clock_getres(struct timespec* res);
int os_clock_setres(const struct timespec* res);
// The OS has no time zone of its own: its local time is UTC.
struct tm* os_localtime_r(const time_t* seconds, struct tm* out);

// ---- board support: the battery-backed real-time-clock chip ----
// Stores the broken-down time in the chip; 0 done, non-zero failure.
int KZRTCSetTime(const struct tm* time);
// The current local time as text, "YYYY/MM/DD HH:MM:SS" (a per-task buffer, valid until the
// task's next call).
const char* KZGetTime();

// Simulation: stops this CPU's clock at the reading `at` (UTC), as a clock that no longer
// counts (setting it changes nothing it reads); nullptr lets it run on from virtual time
// with its offset as before. 0 done, -1 for bad nanoseconds.
int sim_clock_hold(const struct timespec* at);

// Simulation: what the chip holds (0 when it was never set, else 1 and *out filled), and a
// switch that makes the next `count` chip writes fail.
int sim_rtc_read(struct tm* out);
void sim_rtc_fail_next(int count);
