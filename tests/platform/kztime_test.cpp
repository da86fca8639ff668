// Calendar, timer arithmetic, time zone and the per-CPU OS clock.
#include "runtime/platform/kztime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"

namespace {

// Runs one second count through tohms and compares each field with the C library's gmtime_r.
// struct tm counts years from 1900, months from 0 and weekdays from 0 for Sunday, so the offsets
// show CalendarTime holding the full year, months from 1 and Sunday as 1.
void expect_matches_gmtime(uint32_t secs) {
    CalendarTime t {};
    // A nonzero marker: if tohms cleared or rewrote the field, the check further down would see
    // it.
    t.microseconds = 1234;
    uint32_t r = tohms(secs, &t);
    time_t tt = static_cast<time_t>(secs);
    struct tm g {};
    gmtime_r(&tt, &g);
    SCOPED_TRACE(secs);
    EXPECT_EQ(t.year, g.tm_year + 1900);
    EXPECT_EQ(t.month, g.tm_mon + 1);
    EXPECT_EQ(t.day, g.tm_mday);
    EXPECT_EQ(t.hour, g.tm_hour);
    EXPECT_EQ(t.minute, g.tm_min);
    EXPECT_EQ(t.second, g.tm_sec);
    EXPECT_EQ(t.weekday, g.tm_wday + 1);
    EXPECT_EQ(t.microseconds, 1234);   // left as it was
    // The return value is the second within the day, for example 86399 for 23:59:59.
    EXPECT_EQ(r, static_cast<uint32_t>(g.tm_hour * 3600 + g.tm_min * 60 + g.tm_sec));
    // The way back: tontp must rebuild the exact input from the fields, also above 2147483647,
    // where a signed 32-bit count would turn negative.
    EXPECT_EQ(tontp(&t), secs);
    EXPECT_EQ(static_cast<int64_t>(timegm(&g)), static_cast<int64_t>(tontp(&t)));
}

TEST(Calendar, AgreesWithGmtimeOnTableOfDates) {
    const uint32_t dates[] = {
        0u,            // 1970-01-01 00:00:00, Thursday
        31535999u,     // 1970-12-31 23:59:59
        31536000u,     // 1971-01-01
        68169599u,     // 1972-02-28 23:59:59
        68169600u,     // 1972-02-29 (first leap day)
        68255999u,     // 1972-02-29 23:59:59
        68256000u,     // 1972-03-01
        94694399u,     // 1972-12-31 23:59:59
        946684799u,    // 1999-12-31 23:59:59
        946684800u,    // 2000-01-01
        951782400u,    // 2000-02-29
        978307199u,    // 2000-12-31 23:59:59
        1709164800u,   // 2024-02-29
        1709251199u,   // 2024-02-29 23:59:59
        2147483647u,   // 2038-01-19 03:14:07
        2147483648u,   // one second past the signed 32-bit limit
        4107542399u,   // 2100-02-28 23:59:59 (still exact)
        4102444799u,   // 2099-12-31 23:59:59
        4044124800u,   // 2098-02-25
        4039372800u,   // 2098-01-01
    };
    for (uint32_t d : dates) expect_matches_gmtime(d);
}

// The loop covers 130 years of 365 days plus 32 leap days, which is 47482. The largest count stays
// below 4102444800, so it fits in uint32_t.
TEST(Calendar, AgreesWithGmtimeOnEveryDayTo2099) {
    // Every day from 1970 through 2099, at a second of the day that moves around.
    for (uint32_t day = 0; day < 47482; ++day) {
        // Stepping by 7919 seconds a day and wrapping at 86400 varies the time: day 1 is tested at
        // 02:11:59, day 11 at 00:11:49.
        uint32_t secs = day * 86400u + (day * 7919u) % 86400u;
        CalendarTime t {};
        tohms(secs, &t);
        time_t tt = static_cast<time_t>(secs);
        struct tm g {};
        gmtime_r(&tt, &g);
        // ASSERT rather than EXPECT stops at the first wrong day, so one calendar error does not
        // print thousands of failures.
        ASSERT_TRUE(t.year == g.tm_year + 1900 && t.month == g.tm_mon + 1 && t.day == g.tm_mday &&
                    t.hour == g.tm_hour && t.minute == g.tm_min && t.second == g.tm_sec &&
                    t.weekday == g.tm_wday + 1)
            << "day " << day;
        ASSERT_EQ(tontp(&t), secs) << "day " << day;
    }
}

TEST(Calendar, KnownValues) {
    CalendarTime t {};
    EXPECT_EQ(tohms(0, &t), 0u);
    EXPECT_EQ(t.weekday, 5);
    tohms(951782400u, &t);
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.weekday, 3);
    // Besides checking the return value, this leaves t holding 1999-12-31, a valid date, so the
    // month is the sole bad field in the two checks that follow.
    EXPECT_EQ(tohms(946684799u, &t), 86399u);
    // A month outside the table gives 0 instead of reading past it.
    t.month = 13;
    EXPECT_EQ(tontp(&t), 0u);
    t.month = 0;
    EXPECT_EQ(tontp(&t), 0u);
}

TEST(TimerValues, AddAndSubtract) {
    struct Case {
        TimerValue a, b, sum;
    };
    // Microseconds carry into seconds: 600000 + 500000 = 1100000 gives one extra second and 100000
    // left over. Negative input, or a sum that overflows, gives {0, 0} instead of a partial
    // result.
    const Case adds[] = {
        {{1, 600000}, {2, 500000}, {4, 100000}},
        {{1, 999999}, {1, 999999}, {3, 999998}},
        {{-1, 0}, {5, 0}, {0, 0}},
        {{5, 0}, {-1, 0}, {0, 0}},
        {{2147483647, 0}, {1, 0}, {0, 0}},          // overflow of the seconds
        {{1, 1000000}, {1, 999999}, {0, 0}},        // microseconds above 1999998
        {{1, -5}, {1, 2}, {0, 0}},                  // negative microseconds
        {{0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : adds) {
        TimerValue r = timer_add(c.a, c.b);
        EXPECT_EQ(r.seconds, c.sum.seconds) << c.a.seconds << "+" << c.b.seconds;
        EXPECT_EQ(r.microseconds, c.sum.microseconds) << c.a.seconds << "+" << c.b.seconds;
    }
    // Subtraction borrows a second: 200 - 500 becomes 999700 with 10 - 3 - 1 = 6 seconds. When the
    // seconds are equal, the borrow may reach -1, but a first operand with fewer seconds, as in 3
    // - 4, gives {0, 0}.
    const Case subs[] = {
        {{10, 200}, {3, 500}, {6, 999700}},
        {{3, 0}, {4, 0}, {0, 0}},
        {{5, 100}, {5, 200}, {-1, 999900}},
        {{5, 1000000}, {1, 0}, {0, 0}},
        {{5, 0}, {1, -1}, {0, 0}},
        {{2147483647, 0}, {-2, 0}, {0, 0}},         // difference does not fit the seconds
        {{7, 5}, {7, 5}, {0, 0}},
    };
    for (const Case& c : subs) {
        TimerValue r = timer_sub(c.a, c.b);
        EXPECT_EQ(r.seconds, c.sum.seconds) << c.a.seconds << "-" << c.b.seconds;
        EXPECT_EQ(r.microseconds, c.sum.microseconds) << c.a.seconds << "-" << c.b.seconds;
    }
    // 1 hour, 2 minutes and 3 seconds make 3600 + 120 + 3 = 3723; the last argument is in
    // milliseconds, so 4 becomes 4000 microseconds.
    TimerValue tc = TC(1, 2, 3, 4);
    EXPECT_EQ(tc.seconds, 3723);
    EXPECT_EQ(tc.microseconds, 4000);
}

TEST(DaylightSaving, LastSundayRules) {
    // Start: last Sunday of March at 2; end: last Sunday of October at 3 (2024: 31 March, 27 Oct).
    auto eu = [](int month, int day, int hour, int mode = 1, int year = 24) {
        // Each half of the rule is month, week, weekday and hour. Week -1 picks the last such
        // weekday of the month, and weekday 1 is Sunday, as in CalendarTime.
        return dst_check(3, -1, 1, 2, 10, -1, 1, 3, year, month, day, hour, mode);
    };
    // The start hour belongs to the period and the end hour does not: 2:00 on 31 March is in, 3:00
    // on 27 October is out.
    EXPECT_EQ(eu(3, 31, 2), 1);
    EXPECT_EQ(eu(3, 31, 1), 0);
    EXPECT_EQ(eu(10, 27, 2), 1);
    EXPECT_EQ(eu(10, 27, 3), 0);
    EXPECT_EQ(eu(7, 1, 0), 1);
    EXPECT_EQ(eu(1, 15, 12), 0);
    EXPECT_EQ(eu(7, 1, 0, 0), 0);          // mode 0: never
    EXPECT_EQ(eu(7, 1, 0, 1, 100), 0);     // year beyond 20yy
    // 2025: last Sunday of March is the 30th.
    EXPECT_EQ(eu(3, 30, 2, 1, 25), 1);
    EXPECT_EQ(eu(3, 29, 23, 1, 25), 0);

    // Southern rule: first Sunday of October to first Sunday of April (2024: 6 Oct, 7 Apr).
    auto south = [](int month, int day, int hour) {
        // The start month is later than the end month, so the period runs across New Year: January
        // is inside it and July outside.
        return dst_check(10, 1, 1, 2, 4, 1, 1, 3, 24, month, day, hour, 1);
    };
    EXPECT_EQ(south(1, 10, 0), 1);
    EXPECT_EQ(south(4, 7, 2), 1);
    EXPECT_EQ(south(4, 7, 3), 0);
    EXPECT_EQ(south(7, 1, 0), 0);
    EXPECT_EQ(south(10, 6, 1), 0);
    EXPECT_EQ(south(10, 6, 2), 1);
    // Second Sunday of March 2024 is the 10th.
    EXPECT_EQ(dst_check(3, 2, 1, 2, 11, 1, 1, 2, 24, 3, 10, 2, 1), 1);
    // The day before the start stays out although its hour, 12, is past the starting hour 2, so
    // the date has to be decided before the hour.
    EXPECT_EQ(dst_check(3, 2, 1, 2, 11, 1, 1, 2, 24, 3, 9, 12, 1), 0);
    // A rule whose start equals its end is never in force.
    EXPECT_EQ(dst_check(3, -1, 1, 2, 3, -1, 1, 2, 24, 3, 31, 2, 1), 0);
}

// ---- the clock of a running CPU ----

struct TmpDir {
    // The directory belongs to this object from construction to destruction. The clock tests
    // declare it before the CPU that uses it, so it is removed after the CPU is gone.
    std::string path;
    TmpDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kztimeXXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, which is why it needs a writable
        // buffer. It returns null on failure, and a std::string must not be built from null.
        char* p = mkdtemp(tmpl.data());
        path = p != nullptr ? p : "";
    }
    ~TmpDir() {
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // matters inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The nanoseconds are dropped, so comparisons made with this value are exact to the whole second.
int64_t os_seconds() {
    struct timespec ts {};
    os_clock_gettime(&ts);
    return static_cast<int64_t>(ts.tv_sec);
}

// The nanoseconds are set to zero, so the clock starts at the beginning of second s.
void set_os_seconds(int64_t s) {
    struct timespec ts {};
    ts.tv_sec = static_cast<time_t>(s);
    os_clock_settime(&ts);
}

// 2024-06-15 12:00:00 UTC.
constexpr int64_t kNoonUtc = 1718452800;

int zone_body(int) {
    Global_Time_Zone = 0.0f;
    set_os_seconds(kNoonUtc);
    // -5.5 hours is -19800 seconds, so 12:00 UTC reads as 06:30 local time. The half hour checks
    // that the zone is not cut to whole hours.
    set_zone(-5.5f);
    CalendarTime t {};
    get_time(&t);
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 6);
    EXPECT_EQ(t.day, 15);
    EXPECT_EQ(t.hour, 6);
    EXPECT_EQ(t.minute, 30);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(current_year, 24);
    EXPECT_EQ(current_hour, 6);

    // Setting a local 06:30:00 puts the OS clock at 12:00:00 UTC and asks for a chip update.
    set_os_seconds(kNoonUtc - 5000);
    int32_t updates = I2C_ClockNeedsUpdated;
    CalendarTime s = t;
    EXPECT_EQ(set_time(&s), 0);
    EXPECT_EQ(os_seconds(), kNoonUtc);
    EXPECT_EQ(I2C_ClockNeedsUpdated, updates + 1);

    int32_t posix = 0;
    get_time_posix(&posix);
    // The zone is still -5.5 here, so get_time_posix is expected to give local seconds, 19800
    // behind UTC.
    EXPECT_EQ(posix, static_cast<int32_t>(kNoonUtc - 19800));

    // Positive zones and daylight saving: the hour is added only while dst_mode is on.
    set_zone(2.0f);
    // The hours and the active flag are both set before the first read, which leaves dst_mode as
    // the one thing that differs between the two reads: 12 + 2 = 14, then 15.
    dst_hours = 1;
    dst_is_active = 1;
    dst_mode = 0;
    get_time(&t);
    EXPECT_EQ(t.hour, 14);
    dst_mode = 1;
    get_time(&t);
    EXPECT_EQ(t.hour, 15);
    EXPECT_EQ(current_hour, 14);   // kept before the daylight-saving hour
    dst_mode = 0;
    dst_is_active = 0;
    dst_hours = 0;
    set_zone(0.0f);
    return 0;
}

int setters_body(int) {
    set_zone(0.0f);
    set_os_seconds(kNoonUtc);   // 2024-06-15 12:00:00, a Saturday
    CalendarTime t {};

    struct Year {
        int32_t arg;
        int16_t year;
    };
    // The two-digit years cover both centuries: 79 gives 2079, while 85 gives 1985. The month and
    // day must survive each change.
    for (Year y : {Year {24, 2024}, Year {85, 1985}, Year {79, 2079}, Year {0, 2000}, Year {99, 1999}}) {
        EXPECT_EQ(set_years(y.arg), 0) << y.arg;
        get_time(&t);
        EXPECT_EQ(t.year, y.year) << y.arg;
        EXPECT_EQ(t.month, 6);
        EXPECT_EQ(t.day, 15);
    }
    // Back to 2024, with June still the month, which the day-31 refusal below depends on.
    EXPECT_EQ(set_years(24), 0);

    // Out-of-range values are refused and leave the clock alone.
    int64_t before = os_seconds();
    int32_t updates = I2C_ClockNeedsUpdated;
    EXPECT_EQ(set_seconds(60), -1);
    EXPECT_EQ(set_seconds(-1), -1);
    EXPECT_EQ(set_minutes(60), -1);
    EXPECT_EQ(set_hours(24), -1);
    EXPECT_EQ(set_hours(-1), -1);
    EXPECT_EQ(set_days(0), -1);
    EXPECT_EQ(set_days(32), -1);
    EXPECT_EQ(set_days(31), -1);      // June has 30 days
    EXPECT_EQ(set_months(0), -1);
    EXPECT_EQ(set_months(13), -1);
    // Outside two digits the argument counts from 1900: 1900 + 200 = 2100 and 1900 - 31 = 1969.
    EXPECT_EQ(set_years(200), -1);    // 2100: beyond the calendar's range
    EXPECT_EQ(set_years(-31), -1);    // 1969
    EXPECT_EQ(set_all(23, 2, 29, 0, 0, 0), -1);   // 2023 is no leap year
    EXPECT_EQ(set_all(24, 13, 1, 0, 0, 0), -1);
    EXPECT_EQ(set_all(24, 1, 1, 0, 60, 0), -1);
    // Day 31 lies within 1 to 31 but April has 30 days, so the check has to use the length of the
    // month.
    CalendarTime bad {2024, 4, 31, 0, 0, 0, 0, 0};
    EXPECT_EQ(set_time(&bad), -1);
    EXPECT_EQ(set_time(nullptr), -1);
    EXPECT_EQ(os_seconds(), before);
    EXPECT_EQ(I2C_ClockNeedsUpdated, updates);

    // In-range values replace one field each.
    EXPECT_EQ(set_seconds(59), 0);
    EXPECT_EQ(set_minutes(7), 0);
    EXPECT_EQ(set_hours(23), 0);
    EXPECT_EQ(set_days(30), 0);
    EXPECT_EQ(set_months(9), 0);
    get_time(&t);
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 9);
    EXPECT_EQ(t.day, 30);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 7);
    EXPECT_EQ(t.second, 59);
    EXPECT_EQ(t.weekday, 2);   // Monday

    EXPECT_EQ(set_all(24, 2, 29, 1, 2, 3), 0);
    get_time(&t);
    // 1709164800 is midnight on 2024-02-29; adding 01:02:03, or 3723 seconds, gives this value.
    EXPECT_EQ(tontp(&t), 1709168523u);
    EXPECT_EQ(t.microseconds, 0);
    return 0;
}

int chip_body(int) {
    set_os_seconds(kNoonUtc + 61);
    // Clears pending simulated failures so that the first copy to the chip goes through.
    sim_rtc_fail_next(0);
    SetI2C_Clock();
    struct tm chip {};
    EXPECT_EQ(sim_rtc_read(&chip), 1);
    EXPECT_EQ(timegm(&chip), kNoonUtc + 61);

    // One failure is retried; two are dropped.
    set_os_seconds(kNoonUtc + 3600);
    sim_rtc_fail_next(1);
    SetI2C_Clock();
    sim_rtc_read(&chip);
    EXPECT_EQ(timegm(&chip), kNoonUtc + 3600);
    set_os_seconds(kNoonUtc + 7200);
    sim_rtc_fail_next(2);
    SetI2C_Clock();
    sim_rtc_read(&chip);
    // Both tries failed, so the chip keeps the time from the previous copy, +3600, although the OS
    // clock has moved to +7200.
    EXPECT_EQ(timegm(&chip), kNoonUtc + 3600);
    sim_rtc_fail_next(0);

    set_zone(1.0f);
    // The OS clock stands at 14:00 UTC after the +7200 setting, and the zone adds one hour.
    EXPECT_STREQ(KZGetTime(), "2024/06/15 15:00:00");
    set_zone(0.0f);

    // setClockResolution prints its result, so stdout is captured around the call to compare the
    // text.
    testing::internal::CaptureStdout();
    setClockResolution(0, 1000000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The new resolution is 0, 1000000, 0, 0\n");
    struct timespec res {};
    os_clock_getres(&res);
    EXPECT_EQ(res.tv_nsec, 1000000);
    setClockResolution(0, 5000000);
    return 0;
}

// A held clock reads one value however time moves, also across a setting; released, it runs
// on from virtual time.
int hold_body(int) {
    set_zone(0.0f);
    // 10 microseconds short of the next second, so even a small movement of the held clock would
    // change the seconds as well.
    const struct timespec at{kNoonUtc, 999'990'000};
    EXPECT_EQ(sim_clock_hold(&at), 0);
    CalendarTime t{};
    for (int i = 0; i < 3; ++i) {
        get_time(&t);
        EXPECT_EQ(tontp(&t), static_cast<uint32_t>(kNoonUtc));
        EXPECT_EQ(t.microseconds, 999990);
        // The setting made in the first pass must not show in the second or third, while taskDelay
        // lets time go by.
        set_os_seconds(kNoonUtc + 3600);
        taskDelay(1);
    }
    // Nanoseconds must stay below 1000000000, so this value is refused; passing null then releases
    // the clock.
    const struct timespec bad{kNoonUtc, 1'000'000'000};
    EXPECT_EQ(sim_clock_hold(&bad), -1);
    EXPECT_EQ(sim_clock_hold(nullptr), 0);
    get_time(&t);
    // Milliseconds since 1970 exceed 32 bits, so the product wraps. At noon + 3600 it wraps to
    // 469481600, leaving weeks before the next wrap, so the later reading still compares as
    // greater.
    const uint32_t first = tontp(&t) * 1000u + static_cast<uint32_t>(t.microseconds / 1000);
    // The setting made during the hold was kept and takes effect on release.
    EXPECT_GE(tontp(&t), static_cast<uint32_t>(kNoonUtc + 3600));
    taskDelay(2);
    get_time(&t);
    EXPECT_GT(tontp(&t) * 1000u + static_cast<uint32_t>(t.microseconds / 1000), first);
    return 0;
}

TEST(Clock, HeldClockReadsOneValue) {
    TmpDir dir;
    SimLocalCpu cpu(0, dir.path);
    // The body runs on the simulated CPU, whose clock it uses. The unary plus turns the function
    // name into a plain function pointer, and 0 is what the body returns at its end.
    EXPECT_EQ(cpu.run(+hold_body), 0);
}

TEST(Clock, TimeZoneGetAndSet) {
    TmpDir dir;
    SimLocalCpu cpu(0, dir.path);
    EXPECT_EQ(cpu.run(+zone_body), 0);
}

TEST(Clock, SettersCheckTheirValues) {
    TmpDir dir;
    SimLocalCpu cpu(0, dir.path);
    EXPECT_EQ(cpu.run(+setters_body), 0);
}

// Like the other clock tests, this one builds its own directory and CPU rather than sharing them.
TEST(Clock, ChipCopyAndResolution) {
    TmpDir dir;
    SimLocalCpu cpu(0, dir.path);
    EXPECT_EQ(cpu.run(+chip_body), 0);
}

}  // namespace
