// The worked example of docs/appdata-guide.md run through the logic harness: cross-group
// snapshot timing, tunables, unit delays, chunk rendezvous and a runtime-backed record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "appgen/sheets/ACCEL_CTRL.h"
#include "appgen/tmr_section.h"
#include "appgen/sheets/OVERSPD.h"
#include "runtime/platform/kernel.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R40 = 3, R80 = 4;

// Ticks until the next tick releases group g.
void run_to_before_release(LogicHarness& h, int g) {
    const int period[6] = {1, 2, 4, 8, 16, 32};
    while ((h.ticks() + 1 - 1) % period[g] != 0 || h.ticks() + 1 < period[g] + 1) h.tick();
}

TEST(AppdataExample, StartupReleasePattern) {
    LogicHarness h;
    // One start-up pass each, then the first releases on ticks 2, 3, 5, 9, 17 and 33.
    for (int g = 0; g < 6; ++g) EXPECT_EQ(h.passes(g), 1);
    int first[6] = {0, 0, 0, 0, 0, 0};
    for (int t = 1; t <= 33; ++t) {
        h.tick();
        for (int g = 0; g < 6; ++g)
            if (h.released(g) && first[g] == 0) first[g] = t;
    }
    EXPECT_EQ(first[0], 2);
    EXPECT_EQ(first[1], 3);
    EXPECT_EQ(first[2], 5);
    EXPECT_EQ(first[3], 9);
    EXPECT_EQ(first[4], 17);
    EXPECT_EQ(first[5], 33);
    EXPECT_EQ(AllRgExecuted, 1);
    EXPECT_EQ(AllRgExecutedwMMM, 1);   // start-up pass and the pass of tick 33
    EXPECT_EQ(RGcpusgood[0] | RGcpusgood[1] | RGcpusgood[2], 0);
    for (int slot = 3; slot <= 8; ++slot) EXPECT_EQ(RGcpusgood[slot], 7);
}

TEST(AppdataExample, SlowerGroupSeesFasterValueFromItsFrameStart) {
    LogicHarness h;
    run_to_before_release(h, R40);
    int t40 = h.ticks() + 1;
    h.set_real("IO_IN.SPD_RAW.A_NAME", 6000.0f);
    h.tick();   // R10 copies its last value down, then computes 6000; R40 runs on the copy
    ASSERT_EQ(h.released(R40), 1);
    EXPECT_EQ(h.real("MPU.TURB_SPD.A_NAME"), 6000.0f);
    EXPECT_EQ(h.real("OVERSPD.SPD_SEEN.A_NAME"), 0.0f);
    while (h.ticks() < t40 + 7) {
        h.tick();
        EXPECT_EQ(h.real("OVERSPD.SPD_SEEN.A_NAME"), 0.0f) << "tick " << h.ticks();
    }
    h.tick();   // next R40 frame
    ASSERT_EQ(h.released(R40), 1);
    EXPECT_EQ(h.real("OVERSPD.SPD_SEEN.A_NAME"), 6000.0f);
    EXPECT_EQ(h.real("OVERSPD.DELTA.A_NAME"), 6000.0f);   // unit delay still held the last frame's 0
    EXPECT_EQ(h.boolean("OVERSPD.TRIP.GT"), 1);              // above the default trip level 5500
    h.run_passes(R40, 1);
    EXPECT_EQ(h.real("OVERSPD.DELTA.A_NAME"), 0.0f);
    EXPECT_EQ(h.real("OVERSPD.SPD_Z.ZMINUS1"), 6000.0f);
}

TEST(AppdataExample, FasterGroupSeesSlowerValueOfItsLastRelease) {
    LogicHarness h;
    h.set_real("IO_IN.SPD_RAW.A_NAME", 6000.0f);
    run_to_before_release(h, R80);
    h.set_bool("IO_IN.RESET_PB.B_NAME", true);
    int trips = h.integer("OVERSPD.TRIPS.I_NAME");
    h.tick();   // R40 runs first and copies RESET as R80's previous pass left it (0)
    ASSERT_EQ(h.released(R80), 1);
    EXPECT_EQ(h.boolean("RESET.RESET.B_NAME"), 1);
    EXPECT_GT(h.integer("OVERSPD.TRIPS.I_NAME"), trips);
    trips = h.integer("OVERSPD.TRIPS.I_NAME");
    h.run_passes(R40, 1);   // mid R80 frame: the up copy is not refreshed
    EXPECT_EQ(h.released(R80), 0);
    EXPECT_EQ(h.integer("OVERSPD.TRIPS.I_NAME"), trips + 1);
    h.run_passes(R80, 1);   // the next R80 release carries the reset up
    EXPECT_EQ(h.integer("OVERSPD.TRIPS.I_NAME"), 0);
}

TEST(AppdataExample, UnitDelayLoadsZeroForANonFiniteValue) {
    LogicHarness h;
    h.set_real("IO_IN.SPD_RAW.A_NAME", std::numeric_limits<float>::infinity());
    h.run_passes(R40, 2);
    EXPECT_TRUE(std::isinf(h.real("OVERSPD.SPD_SEEN.A_NAME")));
    EXPECT_EQ(h.real("OVERSPD.SPD_Z.ZMINUS1"), 0.0f);
    h.set_real("IO_IN.SPD_RAW.A_NAME", 100.0f);
    h.run_passes(R40, 2);
    EXPECT_EQ(h.real("OVERSPD.SPD_Z.ZMINUS1"), 100.0f);
}

TEST(AppdataExample, TunableStartsAtDefaultAndSamples) {
    LogicHarness h;
    EXPECT_EQ(h.real("OVERSPD.TRIP_LVL.TUNE"), 5500.0f);
    EXPECT_EQ(h.real("OVERSPD.TRIP_LVL.SAMP_TUNE"), 5500.0f);
    EXPECT_EQ(h.real("OVERSPD.TRIP.HYSTER"), 10.0f);   // pin constant written by init_blks
    char type = 0;
    void* addr = nullptr;
    const char* group = nullptr;
    ASSERT_EQ(get_dbug_address("OVERSPD.TRIP_LVL.TUNE", &type, 0, &addr, &group), 1);
    EXPECT_EQ(addr, app::OVERSPD::TRIP_LVL::TUNE.addr());
    EXPECT_EQ(type, 'A');
    EXPECT_STREQ(group, "_R40");
    // A lower trip level written through the live slot acts at the next R40 pass.
    h.set_real("IO_IN.SPD_RAW.A_NAME", 3000.0f);
    h.run_passes(R40, 2);
    EXPECT_EQ(h.boolean("OVERSPD.TRIP.GT"), 0);
    *static_cast<float*>(addr) = 2500.0f;
    h.run_passes(R40, 1);
    EXPECT_EQ(h.boolean("OVERSPD.TRIP.GT"), 1);
}

TEST(AppdataExample, ChunkRendezvousAtEveryFifthChunkFromTheSixth) {
    LogicHarness h;
    EXPECT_EQ(app_chunk_count[R40], 6);
    h.run_ticks(40);
    EXPECT_EQ(h.rendezvous_calls(), h.passes(R40));   // R40 chunk 6 only; R10 and R80 have none
}

TEST(AppdataExample, RuntimeRecordBoundToItsGroupAndSlots) {
    LogicHarness h;
    const pid2_vars& v = ACCEL_CTRL_ACCEL_PID_304_vars;
    const char* lo = static_cast<const char*>(tmr_section_start());
    const char* hi = lo + tmr_section_length();
    const float* ptrs[] = {v.prev_err, v.lead, v.integ, v.prev_track, v.out};
    for (const float* p : ptrs) {
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(reinterpret_cast<const char*>(p) >= lo && reinterpret_cast<const char*>(p) < hi);
    }
    // The four state words follow the tunable THRESH in the real pool.
    EXPECT_EQ(v.prev_err, app::ACCEL_CTRL::ACCEL_PID::THRESH.addr() + 1);
    EXPECT_EQ(v.prev_track, app::ACCEL_CTRL::ACCEL_PID::THRESH.addr() + 4);
    EXPECT_EQ(v.out, static_cast<float*>(h.address("ACCEL_CTRL.ACCEL_PID.PID_2")));
    EXPECT_EQ(v.dt, 0.01f);   // R10
    h.set_real("IO_IN.SPD_RAW.A_NAME", 1000.0f);
    h.run_passes(R10, 5);
    EXPECT_GT(h.real("ACCEL_CTRL.ACCEL_PID.PID_2"), 0.0f);
}

TEST(AppdataExample, ResyncSectionIsOneContiguousRegion) {
    LogicHarness h;
    const char* lo = static_cast<const char*>(tmr_section_start());
    EXPECT_EQ(lo, reinterpret_cast<const char*>(&tmrSection.tmrSectionStart));
    EXPECT_EQ(lo + tmr_section_length(),
              reinterpret_cast<const char*>(&tmrSection.tmrSectionEnd) + sizeof(int32_t));
    // Copying the section whole carries every pool value.
    h.set_real("IO_IN.SPD_RAW.A_NAME", 1234.0f);
    h.run_passes(R10, 1);
    std::vector<char> copy(lo, lo + tmr_section_length());
    init_blk_ram();
    EXPECT_EQ(h.real("MPU.TURB_SPD.A_NAME"), 0.0f);
    std::memcpy(tmr_section_start(), copy.data(), copy.size());
    EXPECT_EQ(h.real("MPU.TURB_SPD.A_NAME"), 1234.0f);
}

TEST(AppdataExample, RunsAsRootTaskOfALocalCpu) {
    // The same snapshot timing with one harness tick per OS clock tick of a simulated CPU.
    int r = run_on_local_cpu([](int) {
        LogicHarness h;
        uint32_t t0 = tickGet();
        h.set_real("IO_IN.SPD_RAW.A_NAME", 4000.0f);
        while (h.ticks() < 17) {
            taskDelay(1);
            h.tick();
        }
        if (tickGet() - t0 < 17) return 1;
        // Tick 17 releases R40 again; the value has been in R40's copy since the frame of tick 9.
        return h.real("OVERSPD.SPD_SEEN.A_NAME") == 4000.0f && h.released(R40) == 1 ? 0 : 2;
    });
    EXPECT_EQ(r, 0);
}

}  // namespace
