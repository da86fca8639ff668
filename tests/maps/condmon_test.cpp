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
    void serve() {
        const NvLogBlockWords& b = nvlog_block;
        if (b.trigger == nullptr) return;
        if (*b.trigger != 1) {
            *b.done = 0;
        } else if (*b.done == 0) {
            for (int k = 0; k < NVLOG_BLOCK_VALUES; ++k) written[k] = b.logged[k];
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
    void ticks(int n) {
        for (int k = 0; k < n; ++k) {
            h.tick();
            if (h.released(R80)) task.serve();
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
    u.h.set_int("COND_MON.NV_MEM_LOG_TASK.STORED_CNT", 41);
    u.h.hold("IFACE_IN_SPEED.IDLE_1.A_NAME", 1000.0);
    u.h.hold("MPU.TURB_SPD.A_NAME", 1500.0);
    u.h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);
    u.seconds(9.0);
    EXPECT_EQ(u.h.real("COND_MON.NV_MEM_LOG.OUT_3"), 7.0f);
    EXPECT_EQ(u.h.integer("COND_MON.NV_MEM_LOG.COUNT"), 41);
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
    u.h.cpusgood = 7;
    u.seconds(1.0);
    EXPECT_EQ(u.task.writes, 1);
    EXPECT_GT(u.task.written[5], before);
    const float after = u.h.real("COND_MON.TRUNCALC.CALCULATE");
    EXPECT_LT(after, before + 5.0f / 3600.0f);   // 4 s later, no jump
    EXPECT_EQ(u.h.real("COND_MON.NV_MEM_LOG.OUT_6"), 0.0f);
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

}  // namespace
