// Chassis fault status, kernel fault and kernel-down flags, and the slow log counter, on the
// real program's sheets. In this single-CPU harness no CPU is in step (the runtime's good mask
// is 0), so every kernel's status reads 0x9000, as for a lost CPU.
#include <cstdio>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "app/frame/frame.h"
#include "appgen/sheets/CPU_VOTERR.h"
#include "appgen/tmr_section.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/channels/actuator.h"
#include "runtime/persist/eventlog.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kztime.h"
#include "runtime/tmr/dp_diag.h"
#include "tests/alarm/event_log_rows.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R20 = 2;

int passes_to_reach(float limit, float dt) {
    float t = 0.0f;
    int n = 0;
    while (!(t >= limit)) {
        t += dt;
        ++n;
    }
    return n;
}

const char* const kKernels[] = {"A1_A01", "B1_A01", "C1_A01"};

}  // namespace

TEST(ChassisStatus, StatusWordOfTheFpgaRegisters) {
    // 0x8080F018 = 0x0740, 0x8080F016 = 0x0300, no network failure: word 0x6740.
    EXPECT_EQ(blk::chassis_status_word(0x0740, 0x0300, 0, 0), 0x6740);
    int32_t alm = 0, alm_no = 0, cpu[3] = {}, mft[3] = {}, ps1 = 0, ps2 = 0, temp = 0, nwa = 0, nwb = 0;
    const blk::ChassisStatus b{&alm, &alm_no, {&cpu[0], &cpu[1], &cpu[2]}, {&mft[0], &mft[1], &mft[2]},
                               &ps1, &ps2, &temp, &nwa, &nwb};
    blk::chassis_status_step(b, 0, 0, 7, 0x6740);
    EXPECT_EQ((std::vector<int32_t>{ps1, ps2, temp, mft[0], mft[1], mft[2], nwa, nwb, cpu[0], cpu[1], cpu[2]}),
              (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
}

TEST(ChassisStatus, KernelsOutOfStepReadNetworkFaultsOnly) {
    LogicHarness h;
    h.run_passes(R10, 2);
    for (const char* k : kKernels) {
        SCOPED_TRACE(k);
        const std::string s = std::string(k) + ".FLT_STAT.";
        EXPECT_EQ(h.boolean(s + "RTN_NW_FLTA"), 1);
        EXPECT_EQ(h.boolean(s + "RTN_NW_FLTB"), 1);
        for (const char* pin : {"PS1_FAIL", "PS2_FAIL", "TEMP_ALARM", "MFT_A_FLT", "MFT_B_FLT", "MFT_C_FLT"})
            EXPECT_EQ(h.boolean(s + pin), 0) << pin;
        for (const char* pin : {"CPU_A_FLT", "CPU_B_FLT", "CPU_C_FLT"}) EXPECT_EQ(h.boolean(s + pin), 1) << pin;
    }
    for (const char* f : {"CHASSIS.CPU_A_FLT.OR", "CHASSIS.A_FAULT.B_NAME", "CHASSIS.B_FAULT.B_NAME",
                          "CHASSIS.C_FAULT.B_NAME", "CHASSIS.KERN_DOWN.OR", "CHASSIS.DISABL.AND",
                          "CHASSIS.NO_LFDT.B_NAME"})
        EXPECT_EQ(h.boolean(f), 1) << f;
}

TEST(ChassisStatus, AlarmBitsAccumulateUntilReset) {
    LogicHarness h;
    TMR_VoteStatus[12] = 0x21;
    h.run_passes(R10, 1);
    TMR_VoteStatus[12] = 0x100;
    h.run_passes(R10, 1);
    TMR_VoteStatus[12] = 0;
    h.run_passes(R10, 1);
    for (const char* k : kKernels) {
        EXPECT_EQ(h.integer(std::string(k) + ".FLT_STAT.ALM_NO"), 0x121) << k;
        EXPECT_EQ(h.boolean(std::string(k) + ".FLT_STAT.ALM"), 1) << k;
    }
    h.hold("RESET.RESET.B_NAME", 1);   // R80: reaches R10 through the transfer
    h.run_passes(4, 2);
    for (const char* k : kKernels) {
        EXPECT_EQ(h.integer(std::string(k) + ".FLT_STAT.ALM_NO"), 0) << k;
        EXPECT_EQ(h.boolean(std::string(k) + ".FLT_STAT.ALM"), 0) << k;
    }
}

TEST(KernelDown, LampTestHeldAfterTheKernelsReturn) {
    struct Case {
        int force, disabl_in;
        int kern_down, lamp;
    };
    // Kernels back (their fault flags held 0): the forced input, and the lamp-test enable.
    const Case cases[] = {{0, 1, 0, 0}, {1, 1, 1, 1}, {1, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "IN_4 " << c.force << " DISABL.IN_2 " << c.disabl_in);
        LogicHarness h;
        h.run_passes(R10, 3);
        ASSERT_EQ(h.boolean("CHASSIS.NO_LFDT.B_NAME"), 1);
        h.set_bool("CHASSIS.KERN_DOWN.IN_4", c.force != 0);
        h.set_bool("CHASSIS.DISABL.IN_2", c.disabl_in != 0);
        for (const char* f : {"CHASSIS.A_FAULT.B_NAME", "CHASSIS.B_FAULT.B_NAME", "CHASSIS.C_FAULT.B_NAME"})
            h.hold(f, 0);
        const int drop = passes_to_reach(1.0f, 0.01f);
        int held = 0;
        for (int k = 1; k <= drop + 5; ++k) {
            h.run_passes(R10, 1);
            if (k == 1) {
                EXPECT_EQ(h.boolean("CHASSIS.KERN_DOWN.OR"), c.kern_down);
            }
            if (h.boolean("CHASSIS.NO_LFDT.B_NAME") == 1) held = k;
        }
        if (c.lamp) {
            EXPECT_EQ(h.boolean("CHASSIS.NO_LFDT.B_NAME"), 1);
        } else if (c.disabl_in) {
            EXPECT_EQ(held, 101);   // falls on the 102nd pass (NEG_DTIME 1 s)
        } else {
            EXPECT_EQ(held, drop);
        }
    }
}

TEST(KernelDown, PowerUpPulseOfOneHundredAndOnePasses) {
    LogicHarness h;   // the start-up release is the first pass
    int on = h.boolean("CHASSIS.PWRUP_OS.ONE_SHOT");
    for (int k = 0; k < 120; ++k) {
        h.run_passes(R10, 1);
        on += h.boolean("CHASSIS.PWRUP_OS.ONE_SHOT");
    }
    EXPECT_EQ(on, 101);
}

TEST(SlowLogCounter, SaturatingConversion) {
    struct Case {
        float in;
        int32_t out;
    };
    const Case cases[] = {{12.9f, 12}, {-3.5f, -3}, {3.0e9f, 2147483647}, {-3.0e9f, INT32_MIN},
                          {NAN, 0}, {-2147483648.0f, INT32_MIN}};
    LogicHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        h.hold("DATALOG_SLOW.COUNTER.COUNTER", c.in);
        h.run_passes(R20, 2);
        EXPECT_EQ(h.integer("DATALOG_SLOW.CNTATOI.OUT_1"), c.out);
    }
}

// The clock held at a reading of the test's own (a harness outside a chassis would otherwise
// read the host's time of day once): a frozen clock. A first reading at .000 s is a reading like
// any other, not the start value of the frozen-clock check.
TEST(RealTimeClock, FrozenClockIsCarriedFor401PassesThenFaulted) {
    const struct {
        const char* name;
        long nanoseconds;
    } cases[] = {{"first reading at .123456 s", 123'456'000}, {"first reading at .000 s", 0},
                 {"first reading at .99999 s: carried into the next second", 999'990'000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const struct timespec at{1'700'000'000, c.nanoseconds};
        ASSERT_EQ(sim_clock_hold(&at), 0);
        // The clock records and the good-CPU masks lie in the TMR section, which a harness does
        // not clear: start as a fresh program does.
        CHASSIS_RTCLOCK_A_3311_time = rtclock_vars{};
        for (auto& m : tmrSection.RGcpusgood) m = 0;
        LogicHarness h;   // the start-up release runs with no good CPU recorded: outputs held
        h.run_passes(R20, 1);   // the first published reading
        const auto tod = [&] { return *static_cast<TimerValue*>(h.address("CHASSIS.RTCLOCK_A.TOD")); };
        const TimerValue first = tod();
        const int64_t first_us = int64_t{first.seconds} * 1000000 + first.microseconds;
        EXPECT_EQ(first.microseconds, c.nanoseconds / 1000);
        int fault_pass = 0;   // counted among the passes that find the clock unchanged
        for (int n = 1; n <= 410 && fault_pass == 0; ++n) {
            h.run_passes(R20, 1);
            if (h.boolean("CHASSIS.RTCLOCK_A.FAULT") == 1) {
                fault_pass = n;
            } else {
                const TimerValue t = tod();
                ASSERT_EQ(int64_t{t.seconds} * 1000000 + t.microseconds, first_us + 20000) << "pass " << n;
                ASSERT_LE(t.microseconds, 999999);
            }
        }
        EXPECT_EQ(fault_pass, 402);
        const TimerValue t = tod();
        EXPECT_EQ(int64_t{t.seconds} * 1000000 + t.microseconds, first_us);   // no longer advanced
        for (const char* k : {"CHASSIS.RTCLOCK_A", "CHASSIS.RTCLOCK_B", "CHASSIS.RTCLOCK_C"}) {
            const int ms = h.integer(std::string(k) + ".F_SECS"), dow = h.integer(std::string(k) + ".DAYOFWEEK");
            EXPECT_TRUE(ms >= 0 && ms <= 999) << k;
            EXPECT_TRUE(dow >= 1 && dow <= 7) << k;
        }
    }
    sim_clock_hold(nullptr);
}

// The time vote as the start-up binds it from its record type: every result pointer at the
// pin of its name, the deviation timers counting the R20 period in ms.
TEST(RealTimeClock, VoteRecordIsBoundToItsBlock) {
    LogicHarness h;
    const t_3_rm_vars& v = CHASSIS_RTCLOCK_3310_vars;
    const struct {
        const void* field;
        const char* pin;
    } ptrs[] = {{v.t_3_rm, "T_3_RM"},         {v.value_1, "VALUE_1"},       {v.value_2, "VALUE_2"},
                {v.value_3, "VALUE_3"},       {v.spread, "SPREAD"},         {v.num_good, "NUM_GOOD"},
                {v.maxdiff_al, "MAXDIFF_AL"}, {v.all_flt, "ALL_FLT"},       {v.maxdiff_1, "MAXDIFF_1"},
                {v.maxdiff_2, "MAXDIFF_2"},   {v.maxdiff_3, "MAXDIFF_3"}};
    for (const auto& f : ptrs) EXPECT_EQ(f.field, h.address(std::string("CHASSIS.RTCLOCK.") + f.pin)) << f.pin;
    // The three timers are the block's three real state words, in order, after its pins.
    EXPECT_EQ(v.timer_2, v.timer_1 + 1);
    EXPECT_EQ(v.timer_3, v.timer_1 + 2);
    EXPECT_EQ(v.dly_step, 20.0f);
}

TEST(RealTimeClock, CalendarFieldsAgreeWithGmtime) {
    LogicHarness h;
    h.run_passes(R20, 2);
    const TimerValue t = *static_cast<TimerValue*>(h.address("CHASSIS.RTCLOCK.T_3_RM"));
    ASSERT_GT(t.seconds, 0);
    const auto check = [](uint32_t secs, float year, float month, float day, float hour, float min, float sec) {
        const std::time_t tt = static_cast<std::time_t>(secs);
        std::tm g{};
        gmtime_r(&tt, &g);
        EXPECT_EQ(year, static_cast<float>(g.tm_year + 1900)) << secs;
        EXPECT_EQ(month, static_cast<float>(g.tm_mon + 1)) << secs;
        EXPECT_EQ(day, static_cast<float>(g.tm_mday)) << secs;
        EXPECT_EQ(hour, static_cast<float>(g.tm_hour)) << secs;
        EXPECT_EQ(min, static_cast<float>(g.tm_min)) << secs;
        EXPECT_EQ(sec, static_cast<float>(g.tm_sec)) << secs;
    };
    check(static_cast<uint32_t>(t.seconds), h.real("CHASSIS.HMS.YEAR"), h.real("CHASSIS.HMS.MONTH"),
          h.real("CHASSIS.HMS.DAY"), h.real("CHASSIS.HMS.HOUR"), h.real("CHASSIS.HMS.MIN"), h.real("CHASSIS.HMS.SEC"));
    EXPECT_EQ(h.real("CHASSIS.HMS.MICROSEC"), static_cast<float>(t.microseconds));
    // The conversion HMS uses, on a table of times: epoch, leap days, year ends, 2038.
    for (uint32_t secs : {0u, 951782400u, 951868799u, 1078012800u, 1230767999u, 1704067199u, 2147483647u,
                          2147483648u, 4102444799u}) {
        CalendarTime c{};
        tohms(secs, &c);
        check(secs, c.year, c.month, c.day, c.hour, c.minute, c.second);
    }
}

TEST(ChassisSummaries, PowerSupplyAndTemperatureAlarms) {
    struct Case {
        const char* input;
        const char* output;
    };
    const Case cases[] = {{"B1_A01.FLT_STAT.PS1_FAIL", "CHASSIS.PS_1_FLT.B_NAME"},
                          {"C1_A01.FLT_STAT.PS2_FAIL", "CHASSIS.PS_2_FLT.B_NAME"},
                          {"A1_A01.FLT_STAT.TEMP_ALARM", "CHASSIS.TEMP_ALM_A.B_NAME"},
                          {"CHASSIS.KC_TEMP_ALM.IN_2", "CHASSIS.TEMP_ALM_C.B_NAME"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        LogicHarness h;
        h.run_passes(R20, 2);
        EXPECT_EQ(h.boolean(c.output), 0);
        h.hold(c.input, 1);
        h.run_passes(R20, 2);
        EXPECT_EQ(h.boolean(c.output), 1);
    }
}

// ---- kernel A's module health ----

namespace {

// Past the boot inhibit, with sound identity words in the images.
void modules_booted(LogicHarness& h) {
    R7_TMRin[9] = 0x28A7;
    for (int hw = 13; hw <= 16; ++hw) R6_TMRin[hw] = 0x2877;
    R5_TMRin[65] = 0x1887;
    h.set_real("SHUTDOWNS.PWR_UP_OVRD.DLY_TIME", 0.01f);
    h.run_passes(3, 2);
}

}  // namespace

TEST(ModuleHealth, Slot3IdentityAndChannelFaults) {
    struct Case {
        int16_t identity;
        const char* channel;   // a channel fault held 1, or null
        int io_flt, modflt, fault;
    };
    const Case cases[] = {{0x28A7, nullptr, 0, 0, 0},
                          {0x28A7, "A1_A03_AIO.AI_05.FAULT", 0, 1, 1},
                          {0x28A7, "A1_A03_AIO.AI_12.FAULT", 0, 1, 1},
                          {0, nullptr, 1, 1, 1},   // slot marked failed: the gather writes 0
                          {0x28A8, nullptr, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.identity << " " << (c.channel ? c.channel : "-"));
        LogicHarness h;
        modules_booted(h);
        R7_TMRin[9] = c.identity;
        // The channel faults come from the analog channel side, which reports some of them
        // faulted in this harness: all held sound, then the case's one held faulted.
        for (int k = 1; k <= 12; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "A1_A03_AIO.AI_%02d.FAULT", k);
            h.hold(name, 0);
        }
        if (c.channel) h.hold(c.channel, 1);
        h.run_passes(3, 2);   // the R40 channel faults reach R10 through the transfer
        EXPECT_EQ(h.boolean("A1_A03_AIO.FLT.IO_FLT"), c.io_flt);
        EXPECT_EQ(h.boolean("A1_A03_AIO.A3MODFLT.OR"), c.modflt);
        EXPECT_EQ(h.boolean("A1_A03_AIO.KA_MOD3_FAULT.B_NAME"), c.fault);
        EXPECT_EQ(h.boolean("A1_A03_AIO.A3HEALTHY.NOT"), 1 - c.fault);
    }
}

TEST(ModuleHealth, FaultsNotReportedDuringTheBootInhibit) {
    LogicHarness h;   // power-up inhibit of 8 s running
    R7_TMRin[9] = 0;
    R6_TMRin[15] = 0;
    h.run_passes(3, 3);
    EXPECT_EQ(h.boolean("A1_A03_AIO.A3MODFLT.OR"), 1);
    EXPECT_EQ(h.boolean("A1_A03_AIO.KA_MOD3_FAULT.B_NAME"), 0);
    EXPECT_EQ(h.boolean("A1_A03_AIO.A3HEALTHY.NOT"), 1);
    EXPECT_EQ(h.boolean("A1_A04_DIO.F_A4_FLT.OR"), 1);
    EXPECT_EQ(h.boolean("A1_A04_DIO.KA_MOD4_FAULT.B_NAME"), 0);
    EXPECT_EQ(h.boolean("A1_A04_DIO.A4HEALTHY.NOT"), 1);
}

TEST(ModuleHealth, CpuAFaultWithAHealthyModule) {
    LogicHarness h;
    modules_booted(h);
    h.run_passes(R10, 2);   // CPU A out of step in this harness
    EXPECT_EQ(h.boolean("CHASSIS.CPU_A_FLT.OR"), 1);
    EXPECT_EQ(h.boolean("A1_A03_AIO.KA_MOD3_FAULT.B_NAME"), 0);
    EXPECT_EQ(h.boolean("A1_A03_AIO.CPU_OR_MOD3.OR"), 1);
}

// The slot-4 module fault takes each of its parts alone (parts of the 10 to 80 ms groups).
TEST(ModuleHealth, Slot4FaultTakesEachOfItsParts) {
    const char* const parts[] = {"A1_A04_BO2.FLT.IO_FLT", "A1_A04_BO1.FLT.IO_FLT", "A1_A04_B11.FLT.IO_FLT",
                                 "A1_A04_BI2.FLT.IO_FLT", "A1_A04_BI3.FLT.IO_FLT", "A1_A04_DIO.BI01.FAULT",
                                 "A1_A04_DIO.BI02.FAULT", "A1_A04_DIO.BI03.FAULT", "A1_A04_DIO.BO01.FAULT",
                                 "A1_A04_DIO.BO02.FAULT"};
    for (int faulty = -1; faulty < 10; ++faulty) {
        LogicHarness h;
        modules_booted(h);
        for (int k = 0; k < 10; ++k) h.hold(parts[k], k == faulty);
        h.run_passes(4, 2);   // two passes of the 80 ms group: every part has reached the 20 ms group
        EXPECT_EQ(h.boolean("A1_A04_DIO.F_A4_FLT.OR"), faulty >= 0 ? 1 : 0) << (faulty >= 0 ? parts[faulty] : "none");
    }
}

TEST(ModuleHealth, Slot4OneWrongIdentityCopy) {
    const char* const flags[] = {"A1_A04_BI2.FLT.IO_FLT", "A1_A04_BI3.FLT.IO_FLT", "A1_A04_BO2.FLT.IO_FLT",
                                 "A1_A04_BO1.FLT.IO_FLT"};
    for (int wrong = 0; wrong < 4; ++wrong) {
        SCOPED_TRACE(flags[wrong]);
        LogicHarness h;
        modules_booted(h);
        R6_TMRin[13 + wrong] = 0x2876;
        h.run_passes(R20, 2);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(h.boolean(flags[k]), k == wrong ? 1 : 0) << flags[k];
        EXPECT_EQ(h.boolean("A1_A04_DIO.F_A4_FLT.OR"), 1);
        EXPECT_EQ(h.boolean("A1_A04_DIO.KA_MOD4_FAULT.B_NAME"), 1);
        EXPECT_EQ(h.boolean("A1_A05_AIO.FLT.IO_FLT"), 0);
    }
    LogicHarness h;   // a channel-group fault of R40 alone
    modules_booted(h);
    h.hold("A1_A04_DIO.BO02.FAULT", 1);
    h.run_passes(3, 2);
    EXPECT_EQ(h.boolean("A1_A04_DIO.F_A4_FLT.OR"), 1);
    R5_TMRin[65] = 0;
    h.run_passes(3, 1);
    EXPECT_EQ(h.boolean("A1_A05_AIO.FLT.IO_FLT"), 1);
}

TEST(ModuleHealth, Slot3HealthyDelayRestartsAfterOneUnhealthyPass) {
    LogicHarness h;
    modules_booted(h);
    const int need = passes_to_reach(0.8f, 0.04f) + 1;   // R40 passes until DELAY
    h.hold("A1_A03_AIO.A3HEALTHY.NOT", 0);
    h.run_passes(3, 2);
    EXPECT_EQ(h.boolean("A1_A03_AIO.A3_OKDLY.DELAY"), 0);
    for (int round = 0; round < 2; ++round) {
        h.hold("A1_A03_AIO.A3HEALTHY.NOT", 1);
        int k = 0;
        while (h.boolean("A1_A03_AIO.A3_OKDLY.DELAY") == 0 && k < 100) {
            h.run_passes(3, 1);
            ++k;
        }
        EXPECT_EQ(k, need) << "round " << round;
        h.hold("A1_A03_AIO.A3HEALTHY.NOT", 0);   // one unhealthy R40 pass
        h.run_passes(3, 1);
        EXPECT_EQ(h.boolean("A1_A03_AIO.A3_OKDLY.DELAY"), 0);
    }
}

// ---- CPU vote-error values, flags and the chassis alarm latch ----

TEST(VoteErrors, WordsSplitIntoTwelveBitValuesAndFlags) {
    struct Case {
        const char* kernel;   // CPU_VOTERR pin letter and chassis sheet
        const char* sheet;
        int32_t alm_no;
        float value1, value2;
    };
    // Kernel A: bits 0, 1, 5, 8, 14, 20; kernel B: the same with bits 24..31, which no flag shows;
    // kernel C: all 24 bits. Held together, so that crossed kernels show.
    const Case cases[] = {{"A", "A1_A01", 0x00104123, 291.0f, 260.0f},
                          {"B", "B1_A01", static_cast<int32_t>(0xFF104123u), 291.0f, 260.0f},
                          {"C", "C1_A01", 0x00FFFFFF, 4095.0f, 4095.0f}};
    LogicHarness h;
    for (const Case& c : cases) h.hold(std::string(c.sheet) + ".FLT_STAT.ALM_NO", c.alm_no);
    h.run_passes(R20, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kernel);
        const std::string k = c.kernel;
        EXPECT_EQ(h.integer("CPU_VOTERR.FROM_" + k + ".I_NAME"), c.alm_no);
        EXPECT_EQ(h.real("CPU_VOTERR." + k + "_VALUE1.A_OUT_1"), c.value1);
        EXPECT_EQ(h.real("CPU_VOTERR." + k + "_VALUE2.A_OUT_1"), c.value2);
        EXPECT_EQ(h.boolean("CPU_VOTERR." + k + "_VALUE1.ALM"), 0);
        const uint32_t values[2] = {static_cast<uint32_t>(c.value1), static_cast<uint32_t>(c.value2)};
        for (int w = 0; w < 2; ++w)
            for (int bit = 1; bit <= 16; ++bit) {
                const std::string pin =
                    "CPU_VOTERR.CPU_" + k + "_ALM" + std::to_string(w + 1) + ".OUT_" + std::to_string(bit) + "_1";
                EXPECT_EQ(h.boolean(pin), static_cast<int32_t>((values[w] >> (bit - 1)) & 1u)) << pin;
            }
    }
    // The flags the bits 0, 1, 5, 8, 14 and 20 give, spelt out.
    std::vector<std::string> on;
    for (int w = 1; w <= 2; ++w)
        for (int bit = 1; bit <= 16; ++bit) {
            const std::string pin = "CPU_A_ALM" + std::to_string(w) + ".OUT_" + std::to_string(bit) + "_1";
            if (h.boolean("CPU_VOTERR." + pin) == 1) on.push_back(pin);
        }
    EXPECT_EQ(on, (std::vector<std::string>{"CPU_A_ALM1.OUT_1_1", "CPU_A_ALM1.OUT_2_1", "CPU_A_ALM1.OUT_6_1",
                                            "CPU_A_ALM1.OUT_9_1", "CPU_A_ALM2.OUT_3_1", "CPU_A_ALM2.OUT_9_1"}));
}

TEST(VoteErrors, ChassisAlarmLatchesAndLogsFirstOut) {
    const std::string L = "CPU_VOTERR.TMR_CHAS.";
    eventlog_publish_ring();
    blk::latch_ae_eventlog_send = SendEventlogEntry;
    LogicHarness h;
    // 2024-12-09 13:50:51 (the controller's local time); no kernel down.
    h.hold("CHASSIS.RTCLOCK.T_3_RM", 1733752251);
    h.hold("CHASSIS.KERN_DOWN.OR", 0);
    for (const char* k : kKernels) h.hold(std::string(k) + ".FLT_STAT.ALM", 0);
    h.hold("RESET.RESET.B_NAME", 0);
    h.run_passes(R20, 2);
    EXPECT_EQ(h.boolean(L + "LATCH_AE"), 0);

    // Kernel B's chassis alarm: entry 2, first out, horn.
    h.hold("B1_A01.FLT_STAT.ALM", 1);
    h.run_passes(R20, 3);
    EXPECT_EQ(h.integer(L + "FIRST_ALM"), 2);
    EXPECT_EQ(h.boolean(L + "HORN"), 1);
    EXPECT_EQ(h.boolean(L + "LATCH_AE"), 1);
    EXPECT_EQ(h.boolean(L + "LOGICAL_OR"), 1);
    EXPECT_EQ(h.boolean(L + "SEL_2"), 1);
    EXPECT_EQ(h.integer(L + "ALM_NO_2"), 1);
    const TimerValue ev2 = *static_cast<TimerValue*>(h.address(L + "EV_TM_2"));
    EXPECT_EQ(ev2.seconds, 1733752251);
    EXPECT_EQ(ev2.microseconds, 0);
    for (const char* p : {"SEL_1", "SEL_3", "SEL_4"}) EXPECT_EQ(h.boolean(L + p), 0) << p;

    // Acknowledge silences the horn; one line per rising edge.
    h.hold("CHASSIS.RTCLOCK.T_3_RM", 1733752252);
    h.set_bool(L + "ACKN", true);
    h.run_passes(R20, 3);
    EXPECT_EQ(h.boolean(L + "HORN"), 0);
    h.set_bool(L + "ACKN", false);
    h.run_passes(R20, 1);
    h.hold("CHASSIS.RTCLOCK.T_3_RM", 1733752253);
    h.set_bool(L + "ACKN", true);
    h.run_passes(R20, 1);
    h.set_bool(L + "ACKN", false);

    // Reset while the alarm is still there and no kernel is down: the entry stays.
    h.hold("CHASSIS.RTCLOCK.T_3_RM", 1733752254);
    h.hold("RESET.RESET.B_NAME", 1);
    h.run_passes(4, 2);
    EXPECT_EQ(h.boolean(L + "SEL_2"), 1);
    EXPECT_EQ(h.boolean(L + "LATCH_AE"), 1);
    EXPECT_EQ(h.integer(L + "FIRST_ALM"), 2);
    h.hold("RESET.RESET.B_NAME", 0);
    h.run_passes(4, 2);

    // A kernel down: no new entry latches, and a reset clears all of them.
    h.hold("CHASSIS.KERN_DOWN.OR", 1);
    h.hold("A1_A01.FLT_STAT.ALM", 1);
    h.run_passes(R20, 2);
    EXPECT_EQ(h.boolean(L + "SEL_1"), 0);
    h.hold("CHASSIS.RTCLOCK.T_3_RM", 1733752255);
    h.hold("RESET.RESET.B_NAME", 1);
    h.run_passes(4, 2);
    EXPECT_EQ(h.boolean(L + "SEL_2"), 0);
    EXPECT_EQ(h.integer(L + "ALM_NO_2"), 0);
    EXPECT_EQ(h.boolean(L + "LATCH_AE"), 0);
    EXPECT_EQ(h.boolean(L + "HORN"), 0);
    EXPECT_EQ(h.integer(L + "FIRST_ALM"), 0);
    // The all-cleared stamp is the reset's time plus 1 microsecond.
    const TimerValue cleared = app::CPU_VOTERR::TMR_CHAS::st::EVENT_TM[1].get();
    EXPECT_EQ(cleared.seconds, 1733752255);
    EXPECT_EQ(cleared.microseconds, 1);
    blk::latch_ae_eventlog_send = nullptr;

    event_log_rows::Rows ours;
    ASSERT_TRUE(event_log_rows::logged("CPU_VOTERR.TMR_CHAS", &ours));
    const std::vector<std::vector<std::string>> expected = {
        {"2024-Dec-09 13:50:51.000", "CPU_VOTERR.TMR_CHAS.SEL_2", "TMRChas B Alarm", "", "500"},
        {"2024-Dec-09 13:50:52.000", "CPU_VOTERR.TMR_CHAS", "Acknowledge command activated", "", "1"},
        {"2024-Dec-09 13:50:53.000", "CPU_VOTERR.TMR_CHAS", "Acknowledge command activated", "", "1"},
        {"2024-Dec-09 13:50:54.000", "CPU_VOTERR.TMR_CHAS", "Reset command activated", "", "1"},
        {"2024-Dec-09 13:50:55.000", "CPU_VOTERR.TMR_CHAS", "Reset command activated", "", "1"},
        {"2024-Dec-09 13:50:55.000", "CPU_VOTERR.TMR_CHAS", "All events cleared", "", "1"},
    };
    EXPECT_EQ(ours, expected);
}
