// Condition monitoring (counters, saves to the NV log and re-basing, run-hour totals), the
// trend logger's triggers and the start-temperature estimate, through the real program's
// sheets. The NV-log task is stood in for by a step that serves the bound handshake words
// after every R80 pass, as the task does within its 250 ms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/framework/datalog.h"
#include "runtime/blocks/tuning_events.h"
#include "runtime/persist/nvlog.h"
#include "runtime/tmr/dualport.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R40 = 3, R80 = 4, R160 = 5;

// An operator command written from outside: the value, then the tuning event that opens its
// hold window.
void write_command(LogicHarness& h, const std::string& name) {
    h.set_bool(name, true);
    special_case_tune(h.address(name), 0);
}

// The NV-log task's handshake on the words it is bound to: one write per request.
struct NvTask {
    int writes = 0;
    float written[NVLOG_BLOCK_VALUES] = {};
    int32_t count_written = 0;   // the count the application gave for the last write
    void serve() {
        const NvLogBlockWords& b = nvlog_block;
        if (b.trigger == nullptr) return;
        if (*b.trigger != 1) {
            *b.done = 0;
        } else if (*b.done == 0) {
            for (int k = 0; k < NVLOG_BLOCK_VALUES; ++k) written[k] = b.logged[k];
            count_written = *b.write_count;
            *b.write_result = 1;
            *b.stored_count += 1;
            *b.done = 1;
            ++writes;
        }
    }
};

// The harness with the stand-in task served after every tick.
struct Unit {
    LogicHarness h;
    NvTask task;
    int serve_every = 1;   // R80 passes between two looks of the task
    int r80 = 0;
    void ticks(int n) {
        for (int k = 0; k < n; ++k) {
            h.tick();
            if (h.released(R80) && ++r80 % serve_every == 0) task.serve();
        }
    }
    void r160(int n) {
        const int until = h.passes(R160) + n;
        while (h.passes(R160) < until) ticks(1);
    }
    void seconds(double s) { r160(static_cast<int>(std::lround(s / 0.16))); }
    // Runs R160 passes until the name reads 1 (at most `limit`); the passes taken, or -1.
    int until_set(const std::string& name, int limit) {
        for (int k = 1; k <= limit; ++k) {
            r160(1);
            if (h.boolean(name) == 1) return k;
        }
        return -1;
    }
    // Past the power-up pulse and its reset, speed 0 against idle-1 at 1000, and none of the
    // trips the program latches at power-up.
    void settle() {
        h.hold("IFACE_IN_SPEED.IDLE_1.A_NAME", 1000.0);
        h.hold("MPU.TURB_SPD.A_NAME", 0.0);
        h.hold("SHUTDOWNS.ANY_SD.B_NAME", 0);
        h.hold("SHUTDOWNS.TRIPSD_LAT.SEL_11", 0);
        seconds(11.0);
    }
    float count(const char* counter) { return h.real(std::string("COND_MON.") + counter + ".COUNTER"); }
};

// A trip below idle-1 counts but saves nothing; at idle-1 it saves once it has lasted 1.0 s;
// with both load levels set one trip raises three counters; each save writes once.
TEST(CondMonTrip, CountsAndSaves) {
    struct Case {
        double speed;
        bool lvl1, lvl2;
        bool saves;
    } cases[] = {{999.0, false, false, false}, {1000.0, false, false, true}, {1500.0, true, true, true},
                 {500.0, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Unit u;
        u.settle();
        ASSERT_EQ(u.task.writes, 0);   // nothing saved at power-up
        u.h.hold("MPU.TURB_SPD.A_NAME", c.speed);
        u.h.hold("COND_MON.LOAD_LVL1.B_NAME", c.lvl1);
        u.h.hold("COND_MON.LOAD_LVL2.B_NAME", c.lvl2);
        u.h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);
        // The trip-save wait: 1.0 s of trip at speed (7 passes), then the save pulse.
        const int pulse = u.until_set("COND_MON.TRIGNV.ONE_SHOT", 20);
        if (c.saves) {
            EXPECT_GE(pulse, 7);
            EXPECT_LE(pulse, 9);
        } else {
            EXPECT_EQ(pulse, -1);
        }
        u.seconds(8.0);
        EXPECT_EQ(u.count("SD_CNT"), 1.0f);
        EXPECT_EQ(u.count("SDWLOAD1_CNT"), c.lvl1 ? 1.0f : 0.0f);
        EXPECT_EQ(u.count("SDWLOAD2_CNT"), c.lvl2 ? 1.0f : 0.0f);
        EXPECT_EQ(u.task.writes, c.saves ? 1 : 0);
        if (c.saves) {
            EXPECT_EQ(u.task.written[2], 1.0f);   // slot 3: trips
            EXPECT_EQ(u.task.written[3], c.lvl1 ? 1.0f : 0.0f);
            EXPECT_EQ(u.h.integer("COND_MON.NV_MEM_LOG.COUNT"), 1);
            EXPECT_EQ(u.task.count_written, 1);   // the file carries the count shown
            EXPECT_EQ(u.h.boolean("COND_MON.NV_MEM_LOG.TRIG"), 0);   // cleared after done
        }
    }
}

TEST(CondMonTrip, OverspeedCountsOnceWhileLatched) {
    Unit u;
    u.settle();
    u.h.hold("SHUTDOWNS.TRIPSD_LAT.SEL_11", 1);
    u.seconds(30.0);
    EXPECT_EQ(u.count("OSPD_CNT"), 1.0f);
    EXPECT_EQ(u.h.real("COND_MON.OSPD_NUM.A_NAME"), 1.0f);
    u.h.hold("SHUTDOWNS.TRIPSD_LAT.SEL_11", 0);
    u.seconds(1.0);
    u.h.hold("SHUTDOWNS.TRIPSD_LAT.SEL_11", 1);
    u.seconds(2.0);
    EXPECT_EQ(u.count("OSPD_CNT"), 2.0f);
}

// Starts and hot starts: the start counts; it counts as hot only while the coldness is 0.
TEST(CondMonStart, StartsAndHotStarts) {
    Unit u;
    u.settle();
    u.h.hold("TURB_TIME.COLD_TIMER.A_MAX", 0.0);
    u.h.hold("SPDC.MIN_SPEED_REACHED.LATCH_R", 1);
    u.h.hold("START.RUN_CMD.LATCH_R", 1);
    u.seconds(2.0);
    u.h.hold("START.RUN_CMD.LATCH_R", 0);
    u.h.hold("TURB_TIME.COLD_TIMER.A_MAX", 0.5);
    u.seconds(2.0);
    u.h.hold("START.RUN_CMD.LATCH_R", 1);
    u.seconds(2.0);
    EXPECT_EQ(u.count("START_TURB"), 2.0f);
    EXPECT_EQ(u.count("STARTS_HOT"), 1.0f);
    EXPECT_EQ(u.h.real("COND_MON.STRT_TURB.A_NAME"), 2.0f);
    EXPECT_EQ(u.h.real("COND_MON.STRTS_HOT.A_NAME"), 1.0f);
    EXPECT_EQ(u.h.boolean("DATALOG_SLOW.TURB_START.B_NAME"), 1);
}

// Power-up: the saved values come back through the power-up reset; no save pulse in the
// first 10 s, even when asked for.
TEST(CondMonPowerUp, LoadedValuesAndNoEarlySave) {
    Unit u;
    u.h.set_real("COND_MON.NV_MEM_LOG_TASK.STORED_3", 7.0f);
    u.h.set_real("COND_MON.NV_MEM_LOG_TASK.STORED_6", 100.0f);
    u.h.set_int("COND_MON.NV_MEM_LOG.COUNT", 41);
    u.h.hold("IFACE_IN_SPEED.IDLE_1.A_NAME", 1000.0);
    u.h.hold("MPU.TURB_SPD.A_NAME", 1500.0);
    u.h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);
    u.seconds(9.0);
    EXPECT_EQ(u.h.real("COND_MON.NV_MEM_LOG.OUT_3"), 7.0f);
    EXPECT_EQ(u.h.integer("COND_MON.NV_MEM_LOG.COUNT"), 41);   // no save yet
    EXPECT_EQ(u.count("SD_CNT"), 7.0f);   // the trip at start falls before the power-up reset
    EXPECT_FLOAT_EQ(u.h.real("COND_MON.TRUNCALC.CALCULATE"), 100.0f);
    u.seconds(20.0);
    EXPECT_EQ(u.task.writes, 0);   // the trip save fell in the power-up time
}

// The save cycle: capture, write, outputs show the captured values, and about 5 s after the
// pulse the reset re-bases the counters and totals on them without a jump.
TEST(CondMonSave, ReBasesOnTheCapturedValues) {
    Unit u;
    u.settle();
    u.h.hold("DATALOG_SLOW.SPEED.A_NAME", 5000.0);
    u.h.hold("DATALOG_SLOW.MIN_GOV.A_NAME", 3000.0);
    u.h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);
    u.h.hold("IFACE_IN_SPEED.IDLE_1.A_NAME", 9000.0);   // no trip save
    u.seconds(3.6);
    u.h.hold("SHUTDOWNS.ANY_SD.B_NAME", 0);
    const float hours_before = u.h.real("COND_MON.TRUNCALC.CALCULATE");
    ASSERT_GT(hours_before, 0.0f);
    u.h.set_bool("COND_MON.SAVE.IN_4", true);
    u.r160(1);
    u.h.set_bool("COND_MON.SAVE.IN_4", false);
    u.seconds(1.0);
    ASSERT_EQ(u.task.writes, 1);
    EXPECT_EQ(u.task.written[2], 1.0f);
    EXPECT_NEAR(u.task.written[5], hours_before, 2e-4f);
    EXPECT_EQ(u.h.real("COND_MON.NV_MEM_LOG.OUT_3"), 1.0f);
    // The reset: rises 5.0 s after the pulse began, for about 0.2 s.
    const int reset_at = u.until_set("COND_MON.RESET.B_NAME", 40);
    ASSERT_GT(reset_at, 0);
    EXPECT_EQ(u.h.real("COND_MON.TRUNACCUM.OUT_1"), 0.0f);
    u.seconds(2.0);
    EXPECT_EQ(u.h.boolean("COND_MON.RESET.B_NAME"), 0);
    EXPECT_EQ(u.count("SD_CNT"), 1.0f);
    const float after = u.h.real("COND_MON.TRUNCALC.CALCULATE");
    EXPECT_GT(after, u.task.written[5]);
    EXPECT_LT(after, u.task.written[5] + 0.01f);   // continues from the captured total
    EXPECT_EQ(u.task.writes, 1);
}

// A change of the CPU-good mask takes a capture; only a CPU missing from the previous mask
// asks for a write when all three are good again. The saved copies stay as they are, so the
// totals do not count the hours since the last save twice.
TEST(CondMonMask, RejoinWritesOwnFileWithoutDoubleCount) {
    Unit u;
    u.settle();
    u.h.hold("DATALOG_SLOW.SPEED.A_NAME", 5000.0);
    u.h.hold("DATALOG_SLOW.MIN_GOV.A_NAME", 3000.0);
    u.seconds(20.0);
    const float before = u.h.real("COND_MON.TRUNCALC.CALCULATE");
    u.h.cpusgood = 3;   // C lost: capture, no write
    u.seconds(1.0);
    EXPECT_EQ(u.task.writes, 0);
    u.h.cpusgood = 7;   // C back: A was in the mask, so A writes nothing
    u.seconds(1.0);
    EXPECT_EQ(u.task.writes, 0);
    u.h.cpusgood = 6;   // A (this CPU) lost and back: A writes its own file
    u.seconds(1.0);
    u.h.set_int("COND_MON.NV_MEM_LOG.COUNT", 12);   // as the section received says
    u.h.cpusgood = 7;
    u.seconds(1.0);
    EXPECT_EQ(u.task.writes, 1);
    EXPECT_EQ(u.h.integer("COND_MON.NV_MEM_LOG.COUNT"), 12);   // this CPU's own write is not counted
    EXPECT_EQ(u.task.count_written, 12);   // its file is written with the count the others hold
    EXPECT_EQ(u.h.boolean("COND_MON.NV_MEM_LOG.TRIG"), 0);
    EXPECT_GT(u.task.written[5], before);
    const float after = u.h.real("COND_MON.TRUNCALC.CALCULATE");
    EXPECT_LT(after, before + 5.0f / 3600.0f);   // 4 s later, no jump
    EXPECT_EQ(u.h.real("COND_MON.NV_MEM_LOG.OUT_6"), 0.0f);
}

// The shared words of the capture follow the mask, the save pulse and the shared state alone:
// a CPU whose task answers late (or that has just rejoined and writes its own file) takes the
// same captures, counts and triggers, pass by pass, as one whose task answers at once.
TEST(CondMonMask, SharedWordsDoNotWaitForTheTask) {
    auto trace = [](int serve_every) {
        Unit u;
        u.serve_every = serve_every;
        u.settle();
        u.h.hold("DATALOG_SLOW.SPEED.A_NAME", 5000.0);
        u.h.hold("DATALOG_SLOW.MIN_GOV.A_NAME", 3000.0);
        u.seconds(2.0);
        std::vector<std::vector<double>> passes;
        auto record = [&](int n) {
            for (int k = 0; k < n; ++k) {
                u.r160(1);
                std::vector<double> w = {static_cast<double>(u.h.boolean("COND_MON.NV_MEM_LOG.TRIG")),
                                         static_cast<double>(u.h.integer("COND_MON.NV_MEM_LOG.COUNT"))};
                for (int s = 1; s <= 11; ++s) {
                    w.push_back(u.h.real("COND_MON.NV_MEM_LOG.LOG_" + std::to_string(s)));
                    w.push_back(u.h.real("COND_MON.NV_MEM_LOG.OUT_" + std::to_string(s)));
                }
                passes.push_back(w);
            }
        };
        u.h.hold("OSPD.SPEED_HOLD.HSS_BUS", 100.0);   // the peak speed, one of the values
        u.h.cpusgood = 6;   // this CPU out, and back: it writes its own file
        record(6);
        u.h.cpusgood = 7;
        record(1);
        u.h.hold("OSPD.SPEED_HOLD.HSS_BUS", 200.0);
        record(3);
        u.h.cpusgood = 5;   // 640 ms later another CPU drops out: a capture on every CPU
        record(6);
        u.h.set_bool("COND_MON.SAVE.IN_4", true);   // a save while that write may still run
        record(1);
        u.h.set_bool("COND_MON.SAVE.IN_4", false);
        record(20);
        return std::make_pair(passes, u.task.writes);
    };
    const auto prompt = trace(1);
    const auto late = trace(1000);   // a task stalled on its disk for the whole trace
    EXPECT_EQ(prompt.second, 2);   // the rejoin's own write and the save
    EXPECT_EQ(late.second, 0);
    ASSERT_EQ(prompt.first.size(), late.first.size());
    for (size_t p = 0; p < prompt.first.size(); ++p) EXPECT_EQ(prompt.first[p], late.first[p]) << "pass " << p;
    EXPECT_EQ(prompt.first.back()[1], prompt.first.front()[1] + 1);   // the save counted once
}

// Periodic saves: the timer restarts at 1.0 h above a 1.0 h threshold and at 0 at or below it,
// so the saves keep coming.
TEST(CondMonPeriodic, RestartValueByThreshold) {
    struct Case {
        float threshold;
        float restart;
    } cases[] = {{24.0f, 1.0f}, {1.5f, 1.0f}, {1.0f, 0.0f}, {0.25f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        Unit u;
        u.settle();
        u.h.set_real("COND_MON.RSTNVTRIG.IN_2", c.threshold);
        for (int save = 1; save <= 2; ++save) {
            u.h.set_real("COND_MON.NV_TRIG.OUT_1", c.threshold - 0.0001f);
            u.seconds(1.5);
            EXPECT_EQ(u.task.writes, save);
            EXPECT_NEAR(u.h.real("COND_MON.NV_TRIG.OUT_1"), c.restart, 0.001f);
            EXPECT_EQ(u.h.boolean("COND_MON.SAVE.OR"), 0);
            u.seconds(6.0);
        }
    }
}

// Rewrite: the entered counts and hours show for the 5 s window, are saved, and the counters
// continue from them after the reset; the peaks restart from 0.
TEST(CondMonRewrite, EnteredValuesShownSavedAndReBased) {
    Unit u;
    u.settle();
    u.h.hold("OSPD.SPEED_HOLD.HSS_BUS", 3700.0);
    u.h.set_int("COND_MON.PRIORCNT3.IN_1", 25);
    u.h.set_int("COND_MON.PRIORCNT11.IN_1", 4);
    u.h.set_real("COND_MON.TRUNSET.IN", 500.5f);
    u.h.set_real("COND_MON.TRUNLDSET.IN", 20.0f);
    u.r160(2);
    EXPECT_EQ(u.h.real("COND_MON.PEAK_SPD.A_SW"), 3700.0f);
    write_command(u.h, "COND_MON.REWRITE_NV_CMD.IN_1");
    u.r160(2);
    EXPECT_EQ(u.h.real("COND_MON.SD_NUM.A_NAME"), 25.0f);
    EXPECT_EQ(u.h.real("COND_MON.OSPD_NUM.A_NAME"), 4.0f);
    EXPECT_EQ(u.h.real("COND_MON.TRUNHRS.A_NAME"), 500.0f);
    EXPECT_EQ(u.h.real("COND_MON.TRUNLDHRS.A_NAME"), 20.0f);
    EXPECT_EQ(u.h.real("COND_MON.PEAK_SPD.A_SW"), 0.0f);
    u.seconds(8.0);
    ASSERT_EQ(u.task.writes, 1);
    EXPECT_EQ(u.task.written[2], 25.0f);
    EXPECT_EQ(u.task.written[10], 4.0f);
    EXPECT_FLOAT_EQ(u.task.written[5], 500.5f);
    EXPECT_EQ(u.count("SD_CNT"), 25.0f);
    EXPECT_EQ(u.count("OSPD_CNT"), 4.0f);
    EXPECT_FLOAT_EQ(u.h.real("COND_MON.TRUNCALC.CALCULATE"), 500.5f);
    EXPECT_EQ(u.h.boolean("COND_MON.BEGIN.LATCH"), 0);
    EXPECT_EQ(u.h.real("COND_MON.PEAK_SPD.A_SW"), 3700.0f);
}

// Run hours: nothing grows below minimum governor, all grow at it; TURB_RUN.IN_2 0 stops only
// the overall total; hours and minutes displays.
TEST(CondMonHours, GrowthAndDisplays) {
    Unit u;
    u.settle();
    u.h.hold("DATALOG_SLOW.MIN_GOV.A_NAME", 3000.0);
    u.h.hold("COND_MON.LOAD_LVL1.B_NAME", 1);
    u.h.hold("COND_MON.LOAD_LVL2.B_NAME", 1);
    const char* totals[] = {"COND_MON.TRUNCALC.CALCULATE", "COND_MON.TRUNLDCALC.CALCULATE",
                            "COND_MON.TRUNLD2CALC.CALCULATE"};
    struct Case {
        double speed;
        bool run_enable;
        bool grows[3];
    } cases[] = {{2999.0, true, {false, false, false}},
                 {3000.0, true, {true, true, true}},
                 {3000.0, false, {false, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        u.h.hold("DATALOG_SLOW.SPEED.A_NAME", c.speed);
        u.h.set_bool("COND_MON.TURB_RUN.IN_2", c.run_enable);
        u.r160(1);
        float before[3];
        for (int k = 0; k < 3; ++k) before[k] = u.h.real(totals[k]);
        u.seconds(10.0);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(u.h.real(totals[k]) > before[k], c.grows[k]) << totals[k];
    }
}

// Each R160 pass running adds its 0.16 s: 625 passes are 100 s, in the hour output of every
// accumulator and in every total; a pass below minimum governor adds nothing.
TEST(CondMonHours, EachPassRunningAddsItsOwnPeriod) {
    const char* accums[] = {"COND_MON.TRUNACCUM.OUT_1", "COND_MON.TRUNLDACCUM.OUT_1", "COND_MON.TRUNLD2ACCUM.OUT_1"};
    const char* totals[] = {"COND_MON.TRUNCALC.CALCULATE", "COND_MON.TRUNLDCALC.CALCULATE",
                            "COND_MON.TRUNLD2CALC.CALCULATE"};
    constexpr int kPasses = 625;
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running);
        Unit u;
        u.settle();
        u.h.hold("DATALOG_SLOW.MIN_GOV.A_NAME", 3000.0);
        u.h.hold("COND_MON.LOAD_LVL1.B_NAME", 1);
        u.h.hold("COND_MON.LOAD_LVL2.B_NAME", 1);
        u.h.hold("DATALOG_SLOW.SPEED.A_NAME", running ? 3000.0 : 2999.0);
        u.r160(2);
        float acc0[3], total0[3];
        for (int k = 0; k < 3; ++k) {
            acc0[k] = u.h.real(accums[k]);
            total0[k] = u.h.real(totals[k]);
        }
        u.r160(kPasses);
        const double hours = running ? kPasses * 0.16 / 3600.0 : 0.0;
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(accums[k]);
            // A float sum of 625 equal steps: within a few units in the last place per step.
            EXPECT_NEAR(u.h.real(accums[k]) - acc0[k], hours, kPasses * 4e-9);
            // The total counts whole seconds of its time value: 100 s, less at most one step.
            EXPECT_NEAR(u.h.real(totals[k]) - total0[k], hours, running ? 1.0 / 3600.0 : 0.0);
        }
    }
}

TEST(CondMonHours, WholeHoursAndMinutes) {
    struct Case {
        float hours;
        float whole, minutes, year;
    } cases[] = {{12345.6f, 12345.0f, 36.0f, 1971.0f}, {0.0f, 0.0f, 0.0f, 1970.0f}, {1.25f, 1.0f, 15.0f, 1970.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        Unit u;
        u.h.set_real("COND_MON.NV_MEM_LOG_TASK.STORED_6", c.hours);
        u.seconds(2.0);
        EXPECT_EQ(u.h.real("COND_MON.TRUNHRS.A_NAME"), c.whole);
        EXPECT_EQ(u.h.real("COND_MON.TRUNMINS.A_NAME"), c.minutes);
        EXPECT_EQ(u.h.real("COND_MON.TRUN_HMS.YEAR"), c.year);
    }
}

// ---- trend logger ----

// The file counter with wrap value 3: prints go to files 1 and 2; it shows 3 for one R10 pass.
TEST(TrendLog, FileCounterWraps) {
    Unit u;
    std::vector<float> seen;
    auto print = [&] {
        u.h.set_bool("DATALOG_SLOW.TREND_DLOG.PRINTING", true);
        for (int k = 0; k < 3; ++k) {
            u.h.run_passes(R10, 1);
            seen.push_back(u.h.real("DATALOG_SLOW.COUNTER.COUNTER"));
        }
        u.h.set_bool("DATALOG_SLOW.TREND_DLOG.PRINTING", false);
        u.h.run_passes(R10, 1);
    };
    EXPECT_EQ(u.h.real("DATALOG_SLOW.COUNTER.COUNTER"), 1.0f);
    print();
    print();
    print();
    EXPECT_EQ(seen, (std::vector<float>{2, 2, 2, 3, 1, 1, 2, 2, 2}));
    u.h.run_passes(R80, 1);
    EXPECT_EQ(u.h.integer("DATALOG_SLOW.CNTATOI.OUT_1"), 2);
    u.h.run_passes(R160, 1);
    EXPECT_EQ(u.h.integer("DATALOG_SLOW.NEXT_INDEX_DISP.I_NAME"), 3);
}

// Stop after a trip that lasts STP_DLY (not after a shorter one), and a file 3 s after the
// stop only while USE_FILE.IN_2 is 1; a print command always prints.
TEST(TrendLog, StopOnTripAndPrint) {
    struct Case {
        bool use_file;
        double trip_s;
        bool stops;
    } cases[] = {{true, 19.0, false}, {true, 21.0, true}, {false, 21.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trip_s);
        Unit u;
        u.settle();
        u.h.set_bool("DATALOG_SLOW.USE_FILE.IN_2", c.use_file);
        u.h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);
        int stop_tick = -1, print_tick = -1;
        const int trip_ticks = static_cast<int>(c.trip_s / 0.005);
        for (int t = 0; t < trip_ticks + 3000; ++t) {
            if (t == trip_ticks) u.h.hold("SHUTDOWNS.ANY_SD.B_NAME", 0);
            u.ticks(1);
            if (stop_tick < 0 && u.h.boolean("DATALOG_SLOW.EVENT_STP.OR") == 1) stop_tick = t;
            if (print_tick < 0 && u.h.boolean("DATALOG_SLOW.PRINT.OR") == 1) print_tick = t;
        }
        EXPECT_EQ(stop_tick >= 0, c.stops);
        if (c.stops) {
            EXPECT_NEAR(stop_tick * 0.005, 20.3, 0.3);   // 20 s in R160 passes, and the transfers
        }
        EXPECT_EQ(print_tick >= 0, c.stops && c.use_file);
        if (print_tick >= 0) {
            EXPECT_NEAR((print_tick - stop_tick) * 0.005, 3.0, 0.1);
        }
        u.h.run_passes(R40, 100);
        ASSERT_EQ(u.h.boolean("DATALOG_SLOW.PRINT.OR"), 0);
        write_command(u.h, "DATALOG_SLOW.DLOG_CMDS.IN_3");
        int printing = 0;
        for (int k = 0; k < 40; ++k) {
            u.h.run_passes(R40, 1);
            printing += u.h.boolean("DATALOG_SLOW.PRINT.OR");
        }
        EXPECT_EQ(printing, 26);   // the command's 13 R80 passes
    }
}

// Load levels from the valve demand or the generator load; at exactly the level with no
// hysteresis the flag is set.
TEST(TrendLog, LoadLevels) {
    struct Case {
        bool use_gen, kw_used;
        double kw, load_pct, valve;
        bool lvl1, lvl2;
    } cases[] = {{false, false, 0, 0, 50.0, true, false},   {false, false, 0, 0, 49.99, false, false},
                 {false, false, 90, 90, 75.0, true, true},  {true, true, 75.0, 10, 10, true, true},
                 {true, false, 75.0, 60.0, 10, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valve);
        Unit u;
        u.h.hold("CNFG_OPERATE.USE_GEN.B_NAME", c.use_gen);
        u.h.hold("CNFG_OPERATE.USE_KW_DROOP.B_NAME", c.kw_used);
        u.h.hold("AI_MUX.GEN_LOAD1_USED.B_NAME", 1);
        u.h.hold("IFACE_OUT_SPEED.UNIT_KW_PCT.A_NAME", c.kw);
        u.h.hold("IFACE_OUT_SPEED.LSS_LOAD_PCT.A_NAME", c.load_pct);
        u.h.hold("IFACE_OUT_VLV.LSS_OUT.A_NAME", c.valve);
        u.r160(2);
        EXPECT_EQ(u.h.boolean("DATALOG_SLOW.LOAD_LEVEL1.B_NAME"), c.lvl1);
        EXPECT_EQ(u.h.boolean("DATALOG_SLOW.LOAD_LEVEL2.B_NAME"), c.lvl2);
        EXPECT_EQ(u.h.boolean("COND_MON.LOAD_LVL1.B_NAME"), c.lvl1);
        EXPECT_EQ(u.h.boolean("COND_MON.LOAD_LVL2.B_NAME"), c.lvl2);
    }
}

// Commissioning mode: continuous mode and the short interval; entering stops collecting and
// restarts the timer; it ends by itself after RST_COMMISH.IN_2 hours, or by command.
TEST(TrendLog, CommissioningMode) {
    Unit u;
    u.settle();
    EXPECT_EQ(u.h.integer("DATALOG_SLOW.MININTVL.I_SW"), 1000);
    EXPECT_EQ(u.h.boolean("DATALOG_SLOW.CONTIN.B_SW"), 0);
    u.h.set_real("DATALOG_SLOW.DIS_COMMISH_TMR.OUT_1", 7.99f);
    write_command(u.h, "DATALOG_SLOW.DLOG_CMDS.IN_5");
    bool stopped = false;
    for (int k = 0; k < 40; ++k) {
        u.h.run_passes(R40, 1);
        stopped = stopped || u.h.boolean("DATALOG_SLOW.EVENT_STP.OR") == 1;
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(u.h.boolean("DATALOG_SLOW.COMMISH_MODE.LATCH"), 1);
    EXPECT_EQ(u.h.integer("DATALOG_SLOW.MININTVL.I_SW"), 10);
    EXPECT_EQ(u.h.boolean("DATALOG_SLOW.CONTIN.B_SW"), 1);
    EXPECT_LT(u.h.real("DATALOG_SLOW.DIS_COMMISH_TMR.OUT_1"), 0.01f);   // restarted on entry
    u.h.set_real("DATALOG_SLOW.DIS_COMMISH_TMR.OUT_1", 7.9999f);
    u.seconds(2.0);
    EXPECT_EQ(u.h.boolean("DATALOG_SLOW.COMMISH_MODE.LATCH"), 0);
    EXPECT_EQ(u.h.integer("DATALOG_SLOW.MININTVL.I_SW"), 1000);
    write_command(u.h, "DATALOG_SLOW.DLOG_CMDS.IN_5");
    u.seconds(2.0);
    ASSERT_EQ(u.h.boolean("DATALOG_SLOW.COMMISH_MODE.LATCH"), 1);
    write_command(u.h, "DATALOG_SLOW.DLOG_CMDS.IN_6");
    u.seconds(2.0);
    EXPECT_EQ(u.h.boolean("DATALOG_SLOW.COMMISH_MODE.LATCH"), 0);
}

// The logger finds its block, its inputs and its status pins in the program.
TEST(TrendLog, LoggerWordsAreTheSheetsWords) {
    LogicHarness h;
    ASSERT_TRUE(dlog_pins.declared);
    EXPECT_EQ(static_cast<const void*>(dlog_pins.start), h.address("DATALOG_SLOW.EVENT_STRT.OR"));
    EXPECT_EQ(static_cast<const void*>(dlog_pins.stop), h.address("DATALOG_SLOW.EVENT_STP.OR"));
    EXPECT_EQ(static_cast<const void*>(dlog_pins.print), h.address("DATALOG_SLOW.PRINT.OR"));
    EXPECT_EQ(static_cast<const void*>(dlog_pins.abort_print), h.address("DATALOG_SLOW.STOP_PRT.OR"));
    EXPECT_EQ(static_cast<const void*>(dlog_pins.file_number), h.address("DATALOG_SLOW.CNTATOI.OUT_1"));
    EXPECT_EQ(static_cast<const void*>(dlog_pins.contin), h.address("DATALOG_SLOW.CONTIN.B_SW"));
    EXPECT_EQ(static_cast<const void*>(dlog_pins.min_intvl), h.address("DATALOG_SLOW.MININTVL.I_SW"));
    EXPECT_EQ(static_cast<const void*>(dlog_pins.printing[0]), h.address("DATALOG_SLOW.TREND_DLOG.PRINTING"));
    EXPECT_EQ(static_cast<const void*>(dlog_pins.max_sec[0]), h.address("DATALOG_SLOW.TREND_DLOG.MAX_SEC"));
    EXPECT_EQ(*dlog_pins.B_ENABLE, 1);
    // Its status reaches the displays.
    h.set_bool("DATALOG_SLOW.TREND_DLOG.COLLECTING", true);
    h.set_bool("DATALOG_SLOW.TREND_DLOG.BUF_FULL", true);
    h.set_int("DATALOG_SLOW.TREND_DLOG.MAX_SEC", 600);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.D_BUFFOVRT.B_NAME"), 1);
    EXPECT_EQ(h.real("DATALOG_SLOW.DATATIME.A_NAME"), 600.0f);
    EXPECT_NEAR(h.real("DATALOG_SLOW.REMAINTIME.A_NAME"), 600.0f, 1.0f);
}

// ---- start temperature ----

struct StartTemp : Unit {
    StartTemp() {
        h.hold("TIMER.ENABLED.NAND", 1);
        h.hold("CNFG_START.HOT_START_HOURS.A_NAME", 2.0);
        h.hold("CNFG_START.COLD_START_HOURS.A_NAME", 10.0);
        h.hold("CNFG_START.HOT_RST_TIMER.A_NAME", 30.0);
        h.hold("CNFG_START.AUTO_SEQ.B_NAME", 1);   // the time estimate in use
    }
};

TEST(StartTemperature, CoolingTimeNeverZero) {
    struct Case {
        double hot, cold;
        float ms_dv;
    } cases[] = {{2.0, 10.0, 8.0f}, {5.0, 5.0, 0.001f}, {6.0, 4.0, 0.001f}};
    for (const Case& c : cases) {
        StartTemp u;
        u.h.hold("CNFG_START.HOT_START_HOURS.A_NAME", c.hot);
        u.h.hold("CNFG_START.COLD_START_HOURS.A_NAME", c.cold);
        u.r160(1);
        EXPECT_FLOAT_EQ(u.h.real("TURB_TIME.MS_DV.A_MAX"), c.ms_dv);
        EXPECT_FLOAT_EQ(u.h.real("TURB_TIME.COLD_TIME.DIVIDE"), 0.027777f / c.ms_dv);
    }
}

// Heating: running at the hot-reset level for RST_COUNT.DLY_TIME starts the ramp toward hot;
// a HOT_RST_TIMER of 0 gets there in one pass.
TEST(StartTemperature, HeatingRamp) {
    struct Case {
        double minutes;
        int passes_to_hot;
    } cases[] = {{0.0, 1}, {1.0, 375}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        StartTemp u;
        u.h.hold("CNFG_START.HOT_RST_TIMER.A_NAME", c.minutes);
        u.h.hold("MPU.TURB_SPD.A_NAME", 3000.0);
        u.h.hold("CNFG_SETPT.MIN_GOV.A_NAME", 2000.0);
        u.h.hold("IFACE_OUT_SPEED.SPEED_REF.A_NAME", 3000.0);
        u.h.hold("CNFG_START.HOT_RST_LEVEL.A_NAME", 2500.0);
        u.h.set_bool("TURB_TIME.RESET_COLD.IN_2", true);
        EXPECT_EQ(u.h.real("TURB_TIME.WARMSDTMR.RAMP"), 100.0f);
        const int rise = u.until_set("TURB_TIME.RST_COUNT.DELAY", 40);
        EXPECT_GE(rise, 31);   // 5.0 s
        EXPECT_LE(rise, 33);
        int k = 0;
        while (u.h.real("TURB_TIME.WARMSDTMR.RAMP") > 0.0f && k < 1000) {
            u.r160(1);
            ++k;
        }
        EXPECT_NEAR(k, c.passes_to_hot, 2);
        EXPECT_EQ(u.h.boolean("TURB_TIME.WARMSDTMR.P_LIM_1"), 1);
        EXPECT_EQ(u.h.real("TURB_TIME.COLD_TIMER.A_MAX"), 0.0f);
        EXPECT_EQ(u.h.boolean("MESSAGE_START.HOT_MESS.A_EQUAL"), 1);
    }
}

// Cooling after a shutdown: a fully hot turbine stays hot for the hot-start hours, then ramps
// to cold; the remaining times count down.
TEST(StartTemperature, CoolingAfterShutdown) {
    StartTemp u;
    u.h.hold("CNFG_START.HOT_START_HOURS.A_NAME", 0.001);    // 3.6 s hot
    u.h.hold("CNFG_START.COLD_START_HOURS.A_NAME", 0.002);   // then 3.6 s to cold
    u.h.hold("CNFG_START.HOT_RST_TIMER.A_NAME", 0.0);
    u.h.hold("TURB_TIME.RST_COUNT.DELAY", 1);
    u.h.hold("MPU.SPD_LT_IDL.NOT", 0);   // running while it heats: no cooling count yet
    u.r160(3);
    ASSERT_EQ(u.h.real("TURB_TIME.WARMSDTMR.RAMP"), 0.0f);
    u.h.hold("TURB_TIME.RST_COUNT.DELAY", 0);
    u.h.hold("MPU.SPD_LT_IDL.NOT", 1);
    u.h.hold("IFACE_IN_START.ANY_SD.B_NAME", 1);
    u.r160(2);
    EXPECT_EQ(u.h.boolean("TURB_TIME.COUNT_UP.AND"), 1);
    EXPECT_NEAR(u.h.real("IFACE_OUT_START.HOT_TIME_REMAINING.A_NAME"), 3.0f, 1.0f);
    // 7.2 s less the hot-hold time gone, counted in whole seconds left.
    EXPECT_NEAR(u.h.real("IFACE_OUT_START.COLD_TIME_REMAINING.A_NAME"), 6.9f, 0.35f);
    u.seconds(3.0);
    EXPECT_EQ(u.h.real("TURB_TIME.WARMSDTMR.RAMP"), 0.0f);   // still hot
    u.seconds(2.4);
    const float ramp = u.h.real("TURB_TIME.WARMSDTMR.RAMP");
    EXPECT_GT(ramp, 20.0f);
    EXPECT_LT(ramp, 80.0f);
    EXPECT_NEAR(u.h.real("IFACE_OUT_START.COLD_TIME_REMAINING.A_NAME"), (100.0f - ramp) * 0.036f, 0.2f);
    u.seconds(3.0);
    EXPECT_EQ(u.h.real("TURB_TIME.WARMSDTMR.RAMP"), 100.0f);
    EXPECT_EQ(u.h.real("TURB_TIME.COLD_TIMER.A_MAX"), 1.0f);
    EXPECT_NEAR(u.h.real("IFACE_OUT_START.COLD_TIME_REMAINING.A_NAME"), 0.0f, 0.01f);
}

// Hot by contact, command or Modbus: a one-pass pulse each; a cold pulse in the same pass wins.
// With the manual selection in use the coldness is 0 or 1 from it, whatever the estimate.
TEST(StartTemperature, ManualHotCold) {
    const char* hot[] = {"IFACE_IN_START.SEL_HOT_CONT.B_NAME", "IFACE_IN_START.SEL_HOT.B_NAME",
                         "MOD_BW.BW_CMD.SEL_92"};
    for (const char* src : hot) {
        SCOPED_TRACE(src);
        StartTemp u;
        const bool contact = std::string(src) == hot[0];
        // Start cold: with the contact closed (not the source under test), by a cold command.
        u.h.hold("IFACE_IN_START.SEL_HOT_CONT.B_NAME", contact ? 0 : 1);
        u.h.hold("BI_MUX.SEL_HOT_USED.B_NAME", 1);
        u.r160(3);
        u.h.hold("IFACE_IN_START.SEL_COLD.B_NAME", 1);
        u.r160(1);
        u.h.hold("IFACE_IN_START.SEL_COLD.B_NAME", 0);
        u.r160(1);
        ASSERT_EQ(u.h.boolean("TURB_TIME.SEL_HOT.LATCH_R"), 0);
        EXPECT_EQ(u.h.real("TURB_TIME.COLD_TIMER.A_MAX"), 1.0f);
        u.h.hold(src, 1);
        int pulses = 0;
        for (int k = 0; k < 10; ++k) {
            u.r160(1);
            pulses += u.h.boolean("TURB_TIME.OR_HOT.OR");
        }
        EXPECT_EQ(pulses, 1);
        EXPECT_EQ(u.h.boolean("TURB_TIME.SEL_HOT.LATCH_R"), 1);
        EXPECT_EQ(u.h.real("TURB_TIME.WARMSDTMR.RAMP"), 100.0f);   // the estimate says cold
        EXPECT_EQ(u.h.real("TURB_TIME.COLD_TIMER.A_MAX"), 0.0f);
        // Hot and cold rise together: cold. (Opening the contact is itself the cold pulse.)
        u.h.hold(src, 0);
        u.r160(1);
        if (contact) {
            EXPECT_EQ(u.h.boolean("TURB_TIME.SEL_HOT.LATCH_R"), 0);
            continue;
        }
        u.h.hold(src, 1);
        u.h.hold("IFACE_IN_START.SEL_COLD.B_NAME", 1);
        u.r160(1);
        EXPECT_EQ(u.h.boolean("TURB_TIME.OR_HOT.OR"), 1);
        EXPECT_EQ(u.h.boolean("TURB_TIME.SEL_HOT.LATCH_R"), 0);
        EXPECT_EQ(u.h.real("TURB_TIME.COLD_TIMER.A_MAX"), 1.0f);
    }
}

// Start rates: blended by the coldness while the timing runs (held when it stops), or the
// measured temperature's rate (held for a selection outside 1..3).
TEST(StartTemperature, StartRates) {
    StartTemp u;
    u.h.hold("IFACE_IN_START.RATE_RATED_COLD.A_NAME", 40.0);
    u.h.hold("IFACE_IN_START.RATE_RATED_WARM.A_NAME", 20.0);
    u.h.hold("IFACE_IN_START.RATE_RATED_HOT.A_NAME", 8.0);
    u.h.hold("IFACE_IN_START.RATE_IDLE2_COLD.A_NAME", 4.0);
    u.h.hold("IFACE_IN_START.RATE_IDLE2_HOT.A_NAME", 2.0);
    u.h.hold("TURB_TIME.COLD_TIMER.A_MAX", 0.25);
    u.h.hold("IFACE_IN_START.USE_TURB_TEMP.B_NAME", 0);
    u.h.hold("SPDC.NO_IDLE.AND", 0);
    u.r160(2);
    EXPECT_FLOAT_EQ(u.h.real("RATE_TIME.RTE_HH_A_SW.A_SW"), 16.0f);   // 40 x 0.25 + 8 x 0.75
    EXPECT_FLOAT_EQ(u.h.real("RATE_TIME.RTE_LOW_A_SW.A_SW"), 2.5f);
    EXPECT_FLOAT_EQ(u.h.real("RATE_TIME.NO_IDLE.A_SW"), 16.0f);
    u.h.hold("TIMER.ENABLED.NAND", 0);
    u.h.hold("TURB_TIME.COLD_TIMER.A_MAX", 1.0);
    u.r160(2);
    EXPECT_FLOAT_EQ(u.h.real("RATE_TIME.RTE_HH_A_SW.A_SW"), 16.0f);   // held
    u.h.hold("IFACE_IN_START.USE_TURB_TEMP.B_NAME", 1);
    struct Case {
        int sel;
        float rated;
    } cases[] = {{1, 40.0f}, {2, 20.0f}, {3, 8.0f}, {0, 8.0f}, {4, 8.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sel);
        u.h.hold("TURB_TEMP.SEL_HOT.I_SW", c.sel);
        u.r160(2);
        EXPECT_EQ(u.h.real("RATE_TIME.RTE_HH_A_SW.A_SW"), c.rated);
    }
    u.h.hold("SPDC.NO_IDLE.AND", 1);
    u.h.hold("CNFG_START.RATE_MIN_SPD.A_NAME", 99.0);
    u.r160(1);
    EXPECT_EQ(u.h.real("RATE_TIME.NO_IDLE.A_SW"), 99.0f);
}

}  // namespace
