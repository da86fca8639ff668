// Analog output redundancy: the block's range and demand, the load-fault tests of the three
// modes, and the output stage (supervision, restore window, distribution, ramp-in).
#include <gtest/gtest.h>

#include "runtime/blocks/ao_stage.h"
#include "runtime/blocks/aormdvr.h"

namespace {

constexpr float kOff3 = 0.02442002f;
constexpr float kOff2 = 0.030525f;

// One instance: record, pins, block state words and inputs, bound as at start-up.
struct Ao {
    aormdvr_vars v{};
    aormdvr_vars_ptr p{};
    float out[3] = {}, dither[3] = {};
    int32_t sd[3] = {}, alm[3] = {}, load = 0, load12 = 0, load3 = 0, num_good = 0;
    ao_redundancy_state st{};
    ao_redundancy_inputs in{};
    float rdbk = 0, out_a = 0;
    ao_redundancy_outputs o{&rdbk, &out_a};

    explicit Ao(float dt = 0.01f, float restore_time = 0.045f) {
        p = {&out[0], &out[1], &out[2], &dither[0], &dither[1], &dither[2], &sd[0], &sd[1],
             &sd[2],  &alm[0], &alm[1], &alm[2],    &load,      &load12,    &load3, &num_good};
        v.config = 1;
        v.dt = dt;
        v.restore_time = restore_time;
        v.restore1 = v.restore2 = v.restore3 = 1;
        in.enable = 1;
        in.ma_min = 4.0f;
        in.ma_max = 20.0f;
        in.cnfg_ma = 12.0f;
        in.ma_signal = 12.0f;
    }
    void pass() { AnalogOutputRedundancyBlock(&v, &p, &st, &in, &o); }
    // Runs past the start-up restore window.
    void settle() {
        for (int k = 0; k < 10; ++k) pass();
    }
    void err(int n, bool on) { in.status[n] = on ? 0x8000 : 0; }
};

TEST(AnalogOutputBlock, RangeAndDemand) {
    struct Case {
        float ma_min, ma_max, signal;
        int32_t force, calib_min, calib_max;
        float demand;
    };
    const Case cases[] = {
        {4.0f, 20.0f, 12.5f, 0, 0, 0, 12.5f},    // gain 1, offset 0
        {0.0f, 25.0f, 4.0f, 0, 0, 0, 0.0f},      // gain 1.5625, offset -6.25
        {0.0f, 25.0f, 20.0f, 0, 0, 0, 25.0f},
        {2.0f, 18.0f, 9.0f, 1, 1, 1, 2.0f},      // forced: CALIB_MIN before CALIB_MAX
        {2.0f, 18.0f, 9.0f, 1, 0, 1, 18.0f},
        {4.0f, 20.0f, 9.0f, 1, 0, 0, 9.0f},      // forced without calibration: the signal
    };
    for (const Case& c : cases) {
        Ao ao;
        ao.in.ma_min = c.ma_min;
        ao.in.ma_max = c.ma_max;
        ao.in.cnfg_ma = c.signal;
        ao.in.ma_signal = c.signal;
        ao.in.force_active = c.force;
        ao.in.calib_min = c.calib_min;
        ao.in.calib_max = c.calib_max;
        ao.pass();
        EXPECT_EQ(ao.v.demand, c.demand) << c.ma_min << " " << c.ma_max << " " << c.signal;
        EXPECT_EQ(ao.v.low_ma, 0.375f);
        EXPECT_EQ(ao.v.offset3, kOff3);
    }
}

TEST(AnalogOutputBlock, StartUpWindowThenDistribution) {
    Ao ao;
    ao.in.readback[0] = 1.0f;
    ao.in.readback[1] = 2.0f;
    ao.in.readback[2] = 4.0f;
    ao.pass();
    // Restore window: every channel in service at low_ma, no NUM_GOOD yet.
    EXPECT_EQ(ao.out[0], 0.375f);
    EXPECT_EQ(ao.out[2], 0.375f);
    EXPECT_EQ(ao.num_good, 0);
    EXPECT_EQ(ao.rdbk, 7.0f);
    ao.settle();
    EXPECT_EQ(ao.out[0], 12.0f);
    EXPECT_EQ(ao.out[1], 12.0f + kOff3);
    EXPECT_EQ(ao.out[2], 12.0f - kOff3);
    EXPECT_EQ(ao.num_good, 3);
    EXPECT_EQ(ao.v.restore1 + ao.v.restore2 + ao.v.restore3, 0);
    EXPECT_EQ(ao.out_a, ao.out[0]);
    EXPECT_EQ(ao.dither[0], 0.0f);
}

TEST(AnalogOutputBlock, LoadFaultTestOfModeOne) {
    struct Case {
        bool e[3];
        int shut;        // channel shut down by request before the pass (-1: none)
        int restoring;   // channel restoring (-1: none)
        int32_t load;
        bool sd_after[3];
    };
    const Case cases[] = {
        // All healthy and all erring: the load, not the channels.
        {{true, true, true}, -1, -1, 1, {false, false, false}},
        // A pair of errors among three healthy channels: the channels.
        {{true, true, false}, -1, -1, 0, {true, true, false}},
        // Two healthy (channel 2 shut down or restoring), both erring: the load.
        {{true, false, true}, 1, -1, 1, {false, true, false}},
        {{true, false, true}, -1, 1, 1, {false, false, false}},
        // One healthy channel's error is never a load fault.
        {{true, false, false}, 1, 2, 0, {true, true, false}},
    };
    for (const Case& c : cases) {
        Ao ao;
        ao.settle();
        if (c.shut >= 0) ao.in.sd_out[c.shut] = 1;
        ao.pass();
        if (c.restoring >= 0) {
            (c.restoring == 1 ? ao.v.restore2 : ao.v.restore3) = 1;
            ao.v.restore_timer = 1.0f;   // window closed
        }
        for (int n = 0; n < 3; ++n) ao.err(n, c.e[n]);
        ao.pass();
        EXPECT_EQ(ao.load, c.load) << c.e[0] << c.e[1] << c.e[2] << " " << c.shut;
        EXPECT_EQ(ao.load12, 0);
        EXPECT_EQ(ao.load3, 0);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(ao.sd[n] != 0, c.sd_after[n]) << n;
    }
}

TEST(AnalogOutputBlock, LoadFaultLatchesUntilAResetPassWithoutIt) {
    Ao ao;
    ao.settle();
    for (int n = 0; n < 3; ++n) ao.err(n, true);
    ao.pass();
    ASSERT_EQ(ao.load, 1);
    ao.in.reset = 1;   // errors persist: the reset pass finds the fault again
    ao.pass();
    EXPECT_EQ(ao.v.reset, 1);
    EXPECT_EQ(ao.load, 1);
    for (int n = 0; n < 3; ++n) ao.err(n, false);
    ao.pass();   // reset held: no new pulse
    EXPECT_EQ(ao.v.reset, 0);
    EXPECT_EQ(ao.load, 1);
    ao.in.reset = 0;
    ao.pass();
    ao.in.reset = 1;
    ao.pass();
    EXPECT_EQ(ao.load, 0);
}

TEST(AnalogOutputBlock, DisabledInstanceFreezes) {
    Ao ao;
    ao.settle();
    ao.in.enable = 0;
    ao.in.cnfg_ma = 18.0f;
    ao.err(0, true);
    ao.pass();
    EXPECT_EQ(ao.v.demand, 12.0f);
    EXPECT_EQ(ao.sd[0], 0);
    EXPECT_EQ(ao.out_a, 12.0f);
}

TEST(AnalogOutputStage, ChannelSupervision) {
    Ao ao;
    ao.settle();
    ao.err(0, true);
    ao.pass();
    EXPECT_EQ(ao.sd[0], 1);   // shut down at once
    EXPECT_EQ(ao.alm[0], 0);
    EXPECT_EQ(ao.out[0], 0.0f);            // channels 2 and 3 share: demand ± offset2
    EXPECT_EQ(ao.out[1], 12.0f + kOff2);
    EXPECT_EQ(ao.out[2], 12.0f - kOff2);
    ao.pass();
    EXPECT_EQ(ao.alm[0], 0);
    ao.pass();
    EXPECT_EQ(ao.alm[0], 1);   // alarm on the third faulted pass
    ao.err(0, false);
    ao.pass();                 // fault gone: still shut down, unrequested shutdown alarmed
    EXPECT_EQ(ao.sd[0], 1);
    EXPECT_EQ(ao.alm[0], 1);
    EXPECT_EQ(ao.num_good, 2);
    // A reset with no request re-admits it through a restore window.
    ao.in.reset = 1;
    ao.pass();
    EXPECT_EQ(ao.sd[0], 0);
    EXPECT_EQ(ao.v.restore1, 1);
    EXPECT_EQ(ao.out[0], 0.75f);   // one of three restoring: mid_ma
    EXPECT_EQ(ao.out[1], 12.0f);
    EXPECT_EQ(ao.num_good, 2);     // kept through the window
    EXPECT_EQ(ao.alm[0], 1);
    ao.in.reset = 0;
    ao.settle();
    EXPECT_EQ(ao.alm[0], 0);
    EXPECT_EQ(ao.v.alm_cnt1, 0);
    EXPECT_EQ(ao.num_good, 3);
}

TEST(AnalogOutputStage, RequestsAndLoadFaultPins) {
    Ao ao;
    ao.settle();
    // A request present during a reset pass keeps the channel out, with no restore flag.
    ao.in.sd_out[1] = 1;
    ao.in.reset = 1;
    ao.pass();
    EXPECT_EQ(ao.sd[1], 1);
    EXPECT_EQ(ao.v.restore2, 0);
    EXPECT_EQ(ao.alm[1], 0);
    ao.in.reset = 0;
    ao.settle();
    EXPECT_EQ(ao.out[0], 12.0f + kOff2);
    EXPECT_EQ(ao.out[1], 0.0f);
    EXPECT_EQ(ao.out[2], 12.0f - kOff2);

    // With the channel's load-fault pin set a faulted channel is shut down without alarm.
    Ao lf;
    lf.settle();
    lf.load12 = 1;
    lf.v.err1 = 1;
    for (int k = 0; k < 5; ++k) {
        lf.v.err1 = 1;
        lf.load12 = 1;
        set_outputs(&lf.v, &lf.p);
    }
    EXPECT_EQ(lf.sd[0], 1);
    EXPECT_EQ(lf.alm[0], 0);
    EXPECT_EQ(lf.v.alm_cnt1, 0);

    // No channel in service: all off, NUM_GOOD 0, no alarm cleared.
    Ao none;
    none.settle();
    none.alm[0] = 1;
    none.in.sd_out[0] = none.in.sd_out[1] = none.in.sd_out[2] = 1;
    none.pass();
    EXPECT_EQ(none.out[0] + none.out[1] + none.out[2], 0.0f);
    EXPECT_EQ(none.num_good, 0);
    EXPECT_EQ(none.alm[0], 1);
}

TEST(AnalogOutputStage, ArrangementsWithLoadFaultReduction) {
    // Arrangement 2 and the dual routine: with all three in service and only LOAD12_FLT set,
    // channel 3 alone carries the demand.
    for (int config : {2, 3}) {
        Ao ao;
        ao.v.config = config;
        ao.v.demand = 10.0f;
        ao.v.offset2 = kOff2;
        ao.v.restore1 = ao.v.restore2 = ao.v.restore3 = 0;
        ao.load12 = 1;
        auto stage = [&] {
            if (config == 3) {
                dual_redundant_set_outputs(&ao.v, &ao.p);
            } else {
                set_outputs(&ao.v, &ao.p);
            }
        };
        stage();
        EXPECT_EQ(ao.out[0], 0.0f) << config;
        EXPECT_EQ(ao.out[1], 0.0f);
        EXPECT_EQ(ao.out[2], 10.0f);
        EXPECT_EQ(ao.num_good, 1);
        // Channel 3 shut down: no reduction, channels 1 and 2 stay in service.
        ao.v.sd_req3 = 1;
        stage();
        EXPECT_EQ(ao.num_good, 2);
        EXPECT_EQ(ao.out[0], 10.0f + kOff2);
        EXPECT_EQ(ao.out[1], 10.0f - kOff2);
        EXPECT_EQ(ao.out[2], 0.0f);
    }
    // Arrangement 1 ignores the load-fault pins for the service set.
    Ao one;
    one.v.demand = 10.0f;
    one.v.offset3 = kOff3;
    one.v.restore1 = one.v.restore2 = one.v.restore3 = 0;
    one.load12 = 1;
    set_outputs(&one.v, &one.p);
    EXPECT_EQ(one.num_good, 3);
}

TEST(AnalogOutputStage, DualRoutineRampsARestoredChannelIn) {
    Ao ao(0.02f, 0.055f);
    ao.v.config = 3;
    ao.v.demand = 8.0f;
    ao.v.offset2 = kOff2;
    ao.v.restore1 = ao.v.restore2 = ao.v.restore3 = 0;
    ao.sd[1] = 1;
    ao.v.sd_latch2 = 1;
    ao.v.sd_req2 = 1;
    ao.v.restore1 = 1;          // channel 1 restored while its partner 2 is out
    ao.v.restore_timer = 0.06f; // window just closed
    dual_redundant_set_outputs(&ao.v, &ao.p);
    // S = {1, 3}: 2 x d1 and 2 x d3, d1 ramping.
    const float t = 0.06f + 0.02f;
    EXPECT_EQ(ao.out[0], 2.0f * (8.0f * t / 10.0f));
    EXPECT_EQ(ao.out[2], 16.0f);
    for (int k = 0; k < 600; ++k) dual_redundant_set_outputs(&ao.v, &ao.p);
    EXPECT_EQ(ao.v.restore1, 0);
    EXPECT_EQ(ao.out[0], 16.0f);
}

TEST(AnalogOutputRedundancy, ModesTwoAndThreeAndOthers) {
    auto fresh = [] {
        Ao ao;
        ao.v.restore1 = ao.v.restore2 = ao.v.restore3 = 0;
        ao.v.demand = 10.0f;
        return ao;
    };
    {
        Ao ao = fresh();
        ao.v.err1 = ao.v.err2 = ao.v.err3 = 1;
        aormdvr(&ao.v, &ao.p, 2);
        EXPECT_EQ(ao.load, 1);
        EXPECT_EQ(ao.v.err1 + ao.v.err2 + ao.v.err3, 0);
    }
    {
        Ao ao = fresh();
        ao.v.err1 = ao.v.err2 = ao.v.err3 = 1;
        ao.v.err2b = 1;
        aormdvr(&ao.v, &ao.p, 2);
        EXPECT_EQ(ao.load, 1);
        EXPECT_EQ(ao.v.n_errb, 1);
        EXPECT_EQ(ao.v.err1 + ao.v.err2 + ao.v.err3, 3);
    }
    {
        Ao ao = fresh();
        ao.v.err2b = ao.v.err3b = 1;
        aormdvr(&ao.v, &ao.p, 2);
        EXPECT_EQ(ao.v.err2, 1);
        EXPECT_EQ(ao.v.err3, 0);
    }
    {
        Ao ao = fresh();
        ao.sd[2] = 1;
        ao.v.sd_req3 = 1;
        ao.v.err1b = ao.v.err2b = 1;
        ao.load = 1;
        aormdvr(&ao.v, &ao.p, 3);
        EXPECT_EQ(ao.load12, 1);
        EXPECT_EQ(ao.v.err1, 1);
        EXPECT_EQ(ao.v.err2, 1);
        EXPECT_EQ(ao.load, 1);   // untouched by mode 3
    }
    {
        Ao ao = fresh();
        ao.load = ao.load12 = ao.load3 = 1;
        aormdvr(&ao.v, &ao.p, 7);
        EXPECT_EQ(ao.load + ao.load12 + ao.load3, 3);
    }
}

}  // namespace
