// Wall clock, calendar and time zone (see kztime.h).
#include "runtime/platform/kztime.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "runtime/platform/chassis.h"

// Keeps a settable UTC clock as simulated time plus an offset and derives the controller's local
// time from it. Reads go from clock_now_ns through os_clock_gettime, gain the zone offset, and are
// split into calendar fields by tohms. The local setters run the other way: tontp packs a record
// into seconds, and setTTime removes the zone and moves the offset. The clock state is held in
// atomics and the simulated chip is guarded by a mutex, while the zone, daylight-saving and
// current_* variables are plain globals. Timer arithmetic and the daylight-saving rule check work
// on their arguments alone.
float Global_Time_Zone = 0.0f;
uint8_t dst_mode = 0;
uint8_t dst_hours = 0;
uint8_t dst_is_active = 0;
uint8_t dst_start_month = 0;
int8_t dst_start_week = 0;
uint8_t dst_start_day = 0;
uint8_t dst_start_hour = 0;
uint8_t dst_end_month = 0;
int8_t dst_end_week = 0;
uint8_t dst_end_day = 0;
uint8_t dst_end_hour = 0;
uint8_t current_year = 0;
uint8_t current_month = 0;
uint8_t current_day = 0;
uint8_t current_hour = 0;
int32_t I2C_ClockNeedsUpdated = 0;

uint32_t KZ_SystemClockTimer = 0;
uint32_t KZ_LastTime = 0;
struct timespec timeRes = {0, 0};

namespace {

constexpr uint8_t kDaysCommon[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr uint8_t kDaysLeap[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days before each month in a common year. tontp adds the leap day separately, so this table needs
// no leap variant.
constexpr uint16_t kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

constexpr int64_t kNsPerSec = 1'000'000'000;

// ---- the OS real-time clock: virtual time plus an offset ----

// The clock starts at the chassis's calendar time (the same on every CPU), or outside a
// chassis at the host's calendar time when it is first read, then runs on virtual time;
// setting it only moves the offset.
std::atomic<bool> g_clock_started{false};
// Differs from g_clock_started, which only says that an offset exists, possibly one taken from the
// host. Only an explicit setting raises this flag and detaches the clock from the chassis
// calendar.
std::atomic<bool> g_clock_set{false};   // set by os_clock_settime in this process
std::atomic<int64_t> g_clock_offset_ns{0};
std::atomic<int64_t> g_clock_res_ns{5'000'000};   // one OS tick
std::atomic<bool> g_clock_held{false};   // a stopped clock (simulation switch)
std::atomic<int64_t> g_clock_held_ns{0};

// Picks the time source in order of priority: a held reading, then the chassis calendar while the
// clock is unset, then virtual time plus the stored offset.
int64_t clock_now_ns() {
    if (g_clock_held.load()) return g_clock_held_ns.load();
    int64_t now = static_cast<int64_t>(sim_now_ns());
    // Until the clock is set, a chassis's clock follows the chassis's calendar, whatever this
    // process inherited from the one that forked it.
    const int64_t epoch = sim_calendar_epoch_ns();
    if (epoch != 0 && !g_clock_set.load()) return now + epoch;
    if (!g_clock_started.load()) {
        struct timespec host {};
        ::clock_gettime(CLOCK_REALTIME, &host);
        // Subtracting the virtual time makes this first reading equal the host's time; later
        // readings advance with virtual time only, because the host is not asked again.
        g_clock_offset_ns.store(static_cast<int64_t>(host.tv_sec) * kNsPerSec + host.tv_nsec - now);
        g_clock_started.store(true);
    }
    return now + g_clock_offset_ns.load();
}

// trunc(Global_Time_Zone x 3600) in single precision; a zone that is no number or far out of
// range counts as 0 rather than overflowing the conversion.
int32_t zone_offset_seconds() {
    float p = Global_Time_Zone * 3600.0f;
    // Written as a negated range test so that a NaN, which fails both comparisons, also ends up
    // here. The bounds are the largest floats that fit an int32_t. A zone of 5.5 gives 19800
    // seconds, and -5 gives -18000.
    if (!(p > -2147483520.0f && p < 2147483520.0f)) return 0;
    return static_cast<int32_t>(p);
}

// rule_day also passes two-digit years, which works because 2000 is itself a leap year and
// divisible by 4.
bool is_leap(int year) { return year % 4 == 0; }   // exact for 1970..2099

int days_in_month(int year, int month) {
    return is_leap(year) ? kDaysLeap[month - 1] : kDaysCommon[month - 1];
}

bool calendar_valid(const CalendarTime& t) {
    if (t.year < 1970 || t.year > 2099) return false;
    if (t.month < 1 || t.month > 12) return false;
    // The month must have passed its check first, since days_in_month uses it as a table index.
    if (t.day < 1 || t.day > days_in_month(t.year, t.month)) return false;
    if (t.hour < 0 || t.hour > 23) return false;
    if (t.minute < 0 || t.minute > 59) return false;
    if (t.second < 0 || t.second > 59) return false;
    return true;
}

// The C++ remainder takes the sign of the dividend, so -5 % 7 is -5; adding 7 and reducing again
// gives 2, keeping the result in 0..6.
int mod7(int x) { return ((x % 7) + 7) % 7; }

// Year of set_years and set_all: two digits, 0..79 meaning 20yy.
int64_t full_year(int32_t y) { return y <= 79 ? 2000 + static_cast<int64_t>(y) : 1900 + static_cast<int64_t>(y); }

// RTC chip of this CPU.
std::mutex g_rtc_mutex;
struct tm g_rtc_time {};
bool g_rtc_set = false;
int g_rtc_fail_count = 0;

}  // namespace

// ---- OS clock ----

int sim_clock_hold(const struct timespec* at) {
    if (at == nullptr) {
        g_clock_held.store(false);
        return 0;
    }
    if (at->tv_nsec < 0 || at->tv_nsec >= kNsPerSec) return -1;
    // The reading is stored before the flag is raised, so a task that sees the clock held also
    // sees the new reading.
    g_clock_held_ns.store(static_cast<int64_t>(at->tv_sec) * kNsPerSec + at->tv_nsec);
    g_clock_held.store(true);
    return 0;
}

int os_clock_gettime(struct timespec* ts) {
    if (ts == nullptr) return -1;
    int64_t ns = clock_now_ns();
    int64_t sec = ns / kNsPerSec;
    int64_t rem = ns % kNsPerSec;
    // Division truncates toward zero, so a time before 1970 needs a borrow to keep tv_nsec in
    // 0..999999999. For -1 ns, the result is second -1 with 999999999 ns.
    if (rem < 0) {
        rem += kNsPerSec;
        sec -= 1;
    }
    ts->tv_sec = static_cast<time_t>(sec);
    ts->tv_nsec = static_cast<long>(rem);
    return 0;
}

int os_clock_settime(const struct timespec* ts) {
    if (ts == nullptr || ts->tv_nsec < 0 || ts->tv_nsec >= kNsPerSec) return -1;
    int64_t now = static_cast<int64_t>(sim_now_ns());
    // The offset is stored before the two flags, so a reader that sees the clock as set does not
    // combine that with the old offset. While the clock is held the new offset is kept but not
    // visible until the hold ends.
    g_clock_offset_ns.store(static_cast<int64_t>(ts->tv_sec) * kNsPerSec + ts->tv_nsec - now);
    g_clock_started.store(true);
    g_clock_set.store(true);
    return 0;
}

int os_clock_getres(struct timespec* res) {
    if (res == nullptr) return -1;
    int64_t ns = g_clock_res_ns.load();
    res->tv_sec = static_cast<time_t>(ns / kNsPerSec);
    res->tv_nsec = static_cast<long>(ns % kNsPerSec);
    return 0;
}

// The resolution must be above zero. It is only a stored value that os_clock_getres reports;
// clock_now_ns does not round to it.
int os_clock_setres(const struct timespec* res) {
    if (res == nullptr || res->tv_sec < 0 || res->tv_nsec < 0 || res->tv_nsec >= kNsPerSec) return -1;
    int64_t ns = static_cast<int64_t>(res->tv_sec) * kNsPerSec + res->tv_nsec;
    if (ns <= 0) return -1;
    g_clock_res_ns.store(ns);
    return 0;
}

struct tm* os_localtime_r(const time_t* seconds, struct tm* out) {
    if (seconds == nullptr || out == nullptr) return nullptr;
    return ::gmtime_r(seconds, out);
}

// ---- calendar conversions ----

uint32_t tohms(uint32_t secs, CalendarTime* t) {
    uint32_t days = secs / 86400;
    uint32_t r = secs - days * 86400;
    const uint8_t* table = kDaysCommon;
    uint32_t n;
    uint32_t year;
    if (days <= 364) {
        year = 1970;
        n = days + 1;
    } else {
        // Cycles of 1461 days from 1 January 1969: three common years, then a leap year.
        uint32_t cycles = (days + 365) / 1461;
        uint32_t p = (days + 365) % 1461;
        uint32_t y;
        if (p <= 1095) {
            y = p / 365;
        } else {
            // The leap year has 366 days, so without the -1 its last day would count as a fifth
            // year. For 31 December 1972, days is 1095 and p is 1460: y becomes 3, the year 1972,
            // and n 366.
            y = (p - 1) / 365;
            table = kDaysLeap;
        }
        year = 1969 + 4 * cycles + y;
        n = p - 365 * y + 1;
    }
    int month = 1;
    // n starts as the 1-based day of the year and loses one month's length per pass, ending as the
    // day of the month. Stopping at month 12 keeps the index inside the table.
    while (month < 12 && n > table[month - 1]) {
        n -= table[month - 1];
        month += 1;
    }
    if (t != nullptr) {
        t->year = static_cast<int16_t>(year);
        t->month = static_cast<int16_t>(month);
        t->day = static_cast<int16_t>(n);
        t->hour = static_cast<int16_t>(r / 3600);
        t->minute = static_cast<int16_t>((r % 3600) / 60);
        t->second = static_cast<int16_t>(r % 60);
        // Day 0, 1 January 1970, was a Thursday, which gives 5 when Sunday is 1.
        t->weekday = static_cast<int32_t>((days + 4) % 7 + 1);
    }
    return r;
}

uint32_t tontp(const CalendarTime* t) {
    // The month indexes a table: a month outside 1..12 gives 0 instead of reading past it.
    if (t == nullptr || t->month < 1 || t->month > 12) return 0;
    int64_t year = t->year;
    // 719050 is 365 x 1970, so day 0 falls on 1 January 1970. The (year - 1968) / 4 term counts
    // leap days including the one of the current year. For 1 March 1972 the sum is 59 + 0 + 730 +
    // 1 = 790.
    int64_t days = kDaysBefore[t->month - 1] + (t->day - 1) + 365 * year + (year - 1968) / 4 - 719050;
    // In January and February of a leap year that year's own leap day has not come yet, so it is
    // taken out again.
    if (year % 4 == 0 && t->month <= 2) days -= 1;
    int64_t secs = days * 86400 + t->hour * 3600 + t->minute * 60 + t->second;
    return static_cast<uint32_t>(secs);
}

// ---- reading and setting ----

void get_time(CalendarTime* t) {
    if (t == nullptr) return;
    struct timespec ts {};
    os_clock_gettime(&ts);
    uint32_t local = static_cast<uint32_t>(static_cast<int64_t>(ts.tv_sec) + zone_offset_seconds());
    tohms(local, t);
    t->microseconds = static_cast<int32_t>(ts.tv_nsec / 1000);
    // The current_* globals are filled from standard time, before the daylight-saving hours are
    // added below, so they can differ from the record returned to the caller.
    current_year = static_cast<uint8_t>(t->year % 100);
    current_month = static_cast<uint8_t>(t->month);
    current_day = static_cast<uint8_t>(t->day);
    current_hour = static_cast<uint8_t>(t->hour);
    if (dst_mode != 0 && dst_is_active != 0) {
        // The hours are added to the seconds and the calendar is split again, so that a carry past
        // midnight also moves the day, month and year.
        local += static_cast<uint32_t>(dst_hours) * 3600u;
        tohms(local, t);
        t->microseconds = static_cast<int32_t>(ts.tv_nsec / 1000);
    }
}

// Gives the same local time as get_time in seconds, but leaves the current_* globals alone.
void get_time_posix(int32_t* local_seconds) {
    if (local_seconds == nullptr) return;
    struct timespec ts {};
    os_clock_gettime(&ts);
    int64_t local = static_cast<int64_t>(ts.tv_sec) + zone_offset_seconds();
    if (dst_mode != 0 && dst_is_active != 0) local += static_cast<int64_t>(dst_hours) * 3600;
    *local_seconds = static_cast<int32_t>(static_cast<uint32_t>(local));
}

int setTTime(uint32_t local_seconds) {
    struct timespec ts {};
    ts.tv_sec = static_cast<time_t>(static_cast<int64_t>(local_seconds) - zone_offset_seconds());
    // Every setting through here starts on a whole second, which drops the old sub-second part.
    ts.tv_nsec = 0;
    int result = os_clock_settime(&ts);
    // Counts each call, whatever the clock-set result, as a change that the real-time-clock chip
    // has yet to receive.
    I2C_ClockNeedsUpdated += 1;
    return result;
}

int setTimeOfDay(uint32_t local_seconds) {
    setTTime(local_seconds);
    return 0;
}

int set_time_posix(uint32_t local_seconds) { return setTTime(local_seconds); }

int set_time(const CalendarTime* t) {
    // The check comes before tontp, which would turn a date such as 31 April into 1 May without
    // complaint.
    if (t == nullptr || !calendar_valid(*t)) return -1;
    return setTimeOfDay(tontp(t));
}

namespace {

// Reads the local time, replaces one field when the value lies in [lo, hi], and sets it.
int set_one(int16_t CalendarTime::*field, int32_t value, int32_t lo, int32_t hi) {
    if (value < lo || value > hi) return -1;
    CalendarTime t {};
    get_time(&t);
    t.*field = static_cast<int16_t>(value);
    // set_time checks the whole record, so a value within its own range can still be refused:
    // set_months(2) on the 31st returns -1 and leaves the clock alone.
    return set_time(&t);
}

}  // namespace

int set_seconds(int32_t value) { return set_one(&CalendarTime::second, value, 0, 59); }
int set_minutes(int32_t value) { return set_one(&CalendarTime::minute, value, 0, 59); }
int set_hours(int32_t value) { return set_one(&CalendarTime::hour, value, 0, 23); }
int set_days(int32_t value) { return set_one(&CalendarTime::day, value, 1, 31); }
int set_months(int32_t value) { return set_one(&CalendarTime::month, value, 1, 12); }

int set_years(int32_t value) {
    int64_t year = full_year(value);
    // Checked here as well, while the year is still 64 bits wide, so the narrowing cast below
    // cannot turn a huge value into a valid year.
    if (year < 1970 || year > 2099) return -1;
    return set_one(&CalendarTime::year, static_cast<int32_t>(year), 1970, 2099);
}

// Replaces the date and time in one step, so no intermediate date has to be valid, as it must with
// the single-field setters. The range test allows day 31 in any month; set_time then refuses one
// the month lacks, such as 29 February 2023.
int set_all(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
    int64_t full = full_year(year);
    if (full < 1970 || full > 2099 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return -1;
    }
    CalendarTime t {};
    get_time(&t);
    t.year = static_cast<int16_t>(full);
    t.month = static_cast<int16_t>(month);
    t.day = static_cast<int16_t>(day);
    t.hour = static_cast<int16_t>(hour);
    t.minute = static_cast<int16_t>(minute);
    t.second = static_cast<int16_t>(second);
    t.microseconds = 0;
    return set_time(&t);
}

void set_zone(float hours) { Global_Time_Zone = hours; }

int set_dow(int32_t) { return 0; }
int init_rtc() { return 0; }

// ---- timer values ----

TimerValue timer_add(TimerValue a, TimerValue b) {
    // The seconds add as 32-bit words; a sum below either operand (an overflow, or a negative
    // operand) cannot be handled.
    int32_t seconds = static_cast<int32_t>(static_cast<uint32_t>(a.seconds) + static_cast<uint32_t>(b.seconds));
    // For example, 2147483647 + 1 wraps to a negative number, and 5 + -1 gives 4, which is below
    // 5; both return {0, 0}.
    if (seconds < a.seconds || seconds < b.seconds) return {0, 0};
    int64_t micro = static_cast<int64_t>(a.microseconds) + b.microseconds;
    // 1999998 is twice 999999, the largest sum of two valid microsecond parts, so one carry is
    // enough below: {1, 600000} + {2, 700000} gives {4, 300000}.
    if (micro > 1999998 || micro < 0) return {0, 0};
    if (micro > 999999) return {seconds + 1, static_cast<int32_t>(micro - 1000000)};
    return {seconds, static_cast<int32_t>(micro)};
}

TimerValue timer_sub(TimerValue a, TimerValue b) {
    if (a.seconds < b.seconds) return {0, 0};
    if (a.microseconds < 0 || a.microseconds > 999999 || b.microseconds < 0 || b.microseconds > 999999) {
        return {0, 0};
    }
    int64_t seconds = static_cast<int64_t>(a.seconds) - b.seconds;
    int32_t micro = a.microseconds - b.microseconds;
    // Borrows one second when the microseconds go negative: {5, 200000} - {3, 700000} gives {1,
    // 500000}.
    if (micro < 0) {
        micro += 1000000;
        seconds -= 1;
    }
    if (seconds > INT32_MAX) return {0, 0};   // difference too large for the seconds word
    return {static_cast<int32_t>(seconds), micro};
}

// Milliseconds are not carried into the seconds: TC(0, 1, 5, 1500) gives {65, 1500000}. Keep them
// in 0..999 where the result goes to timer_sub, which refuses microseconds above 999999.
TimerValue TC(int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds) {
    int64_t s = static_cast<int64_t>(hours) * 3600 + static_cast<int64_t>(minutes) * 60 + seconds;
    int64_t us = static_cast<int64_t>(milliseconds) * 1000;
    return {static_cast<int32_t>(static_cast<uint32_t>(s)), static_cast<int32_t>(static_cast<uint32_t>(us))};
}

// ---- daylight saving ----

namespace {

// Day of the month of a rule: the w-th given weekday (w >= 1) or counted back from the
// month's end (w <= 0: -1 the last, -2 the one before, 0 past the end). Weekday numbers are
// days since 1 January 2000 modulo 7 (0 Saturday, 1 Sunday .. 6 Friday).
int rule_day(int year, int month, int week, int weekday) {
    const uint8_t* table = is_leap(year) ? kDaysLeap : kDaysCommon;
    // Counts days from 1 January 2000; (year + 3) / 4 is the number of leap years before 20yy,
    // 2000 included.
    int first = 365 * year + (year + 3) / 4;   // 1 January of 20yy
    for (int m = 1; m < month; ++m) first += table[m - 1];
    int last_day = table[month - 1];
    if (week >= 1) {
        // Steps from the 1st to the first wanted weekday, then adds whole weeks. For the second
        // Sunday of March 2024, the 1st is a Friday (6), so the result is 1 + 2 + 7 = 10.
        return 1 + mod7(weekday - mod7(first)) + 7 * (week - 1);
    }
    int last_wd = mod7(first + last_day - 1);
    // Steps back from the last day to the wanted weekday. For the last Sunday of October 2024, the
    // 31st is a Thursday (5), so the result is 31 - 4 + 0 = 27.
    return last_day - mod7(last_wd - weekday) + 7 * (week + 1);
}

// Lexicographic compare of (month, day, hour).
int mdh_compare(int m1, int d1, int h1, int m2, int d2, int h2) {
    if (m1 != m2) return m1 < m2 ? -1 : 1;
    if (d1 != d2) return d1 < d2 ? -1 : 1;
    if (h1 != h2) return h1 < h2 ? -1 : 1;
    return 0;
}

}  // namespace

// Places both ends of the rule in the given year, then tests the moment against them. The start
// hour is included and the end hour excluded: with a 10 March 2:00 start, hour 2 that day gives 1.
int dst_check(int start_month, int start_week, int start_day, int start_hour, int end_month,
              int end_week, int end_day, int end_hour, int year, int month, int day, int hour,
              int mode) {
    if (mode == 0 || year > 99 || year < 0) return 0;
    // A rule month outside the year cannot be placed.
    if (start_month < 1 || start_month > 12 || end_month < 1 || end_month > 12) return 0;
    // A computed day may lie past the month's end. The comparison looks at the month first, so
    // such a limit takes effect as the next month begins.
    int sday = rule_day(year, start_month, start_week, start_day);
    int eday = rule_day(year, end_month, end_week, end_day);
    int kind = mdh_compare(start_month, sday, start_hour, end_month, eday, end_hour);
    // Start and end at the same moment leave no period in force.
    if (kind == 0) return 0;
    bool after_start = mdh_compare(month, day, hour, start_month, sday, start_hour) >= 0;
    bool before_end = mdh_compare(month, day, hour, end_month, eday, end_hour) < 0;
    if (kind < 0) return (after_start && before_end) ? 1 : 0;   // northern
    // The period runs over the new year, so either condition is enough. With a start in October
    // and an end in April, January is before the end and gives 1.
    return (after_start || before_end) ? 1 : 0;                 // southern
}

// ---- real-time-clock chip ----

int KZRTCSetTime(const struct tm* time) {
    if (time == nullptr) return -1;
    std::lock_guard<std::mutex> lock(g_rtc_mutex);
    // Each simulated failure uses up one count and leaves the stored time as it was.
    if (g_rtc_fail_count > 0) {
        g_rtc_fail_count -= 1;
        return -1;
    }
    g_rtc_time = *time;
    g_rtc_set = true;
    return 0;
}

int sim_rtc_read(struct tm* out) {
    std::lock_guard<std::mutex> lock(g_rtc_mutex);
    if (!g_rtc_set) return 0;
    if (out != nullptr) *out = g_rtc_time;
    return 1;
}

// Replaces the remaining count rather than adding to it; a negative count clears it. With 1, the
// retry in SetI2C_Clock succeeds; with 2, both of its attempts fail.
void sim_rtc_fail_next(int count) {
    std::lock_guard<std::mutex> lock(g_rtc_mutex);
    g_rtc_fail_count = count < 0 ? 0 : count;
}

void SetI2C_Clock() {
    struct timespec ts {};
    os_clock_gettime(&ts);
    time_t seconds = ts.tv_sec;
    struct tm broken {};
    // No zone is applied on this path, so the chip receives UTC rather than the controller's local
    // time.
    if (os_localtime_r(&seconds, &broken) == nullptr) return;
    if (KZRTCSetTime(&broken) != 0) KZRTCSetTime(&broken);
}

const char* KZGetTime() {
    thread_local char text[48];
    struct timespec ts {};
    os_clock_gettime(&ts);
    CalendarTime t {};
    // Applies the zone but not the daylight-saving hours, so the text can differ from get_time
    // when those are active. The current_* globals stay untouched.
    tohms(static_cast<uint32_t>(static_cast<int64_t>(ts.tv_sec) + zone_offset_seconds()), &t);
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

// ---- microsecond count and clock resolution ----

uint32_t KZOS_ReadClockTime() {
    struct timespec ts {};
    os_clock_gettime(&ts);
    // Refreshes the global timeRes as a side effect of each reading.
    os_clock_getres(&timeRes);
    uint32_t u = static_cast<uint32_t>(ts.tv_nsec / 1000);
    // Adds the change in the sub-second microseconds since the previous call. Going from 250000 to
    // 400000 within one second adds 150000.
    KZ_SystemClockTimer += (u - KZ_LastTime) & 0xFFFFFu;
    KZ_LastTime = u;
    return KZ_SystemClockTimer;
}

void setClockResolution(int32_t seconds, int32_t nanoseconds) {
    struct timespec res {};
    res.tv_sec = seconds;
    res.tv_nsec = nanoseconds;
    int set_result = os_clock_setres(&res);
    struct timespec back {};
    // Reads the resolution back after the attempt: a refused value leaves the earlier one in force
    // and shows as -1 in the third printed number.
    int get_result = os_clock_getres(&back);
    std::printf("The new resolution is %d, %d, %d, %d\n", static_cast<int>(back.tv_sec), nanoseconds,
                set_result, get_result);
}
