// Critical-speed dwell times and the overspeed-test trip setpoint (160 ms group), run through the
// real program's sheets with the real scheduler; inputs are held by name at their producers.
#include <gtest/gtest.h>

#include "tests/framework/harness/logic_harness.h"

namespace {

// Group passed to each run_passes call below. Pass counts turn into time at 0.16 s each, so a 10 s
// delay is about 62.5 passes.
constexpr int R160 = 5;
// Magnitude expected when the crossing time is divided by a zero rate. The sign follows the
// numerator: 199.5 / 0 gives +kBig, (0.3 - 0.5) / 0 gives -kBig.
constexpr float kBig = 1.0e34f;

// A stopped-free start: no chart step forcing the stop divisor, no band occupied, bands 1..3 at
// 1000..1200, 2000..2200, 3000..3200 rpm, 100 rpm/s through them, no run command.
struct Crit {
    LogicHarness h;
    Crit() {
        // Zeroed so that a test raises only the condition it is about. Holding a CRIT_PROB output
        // directly marks a band occupied without having to drive a speed into it.
        for (const char* n : {"SPDC.Z01_STEP.SFC_STEP", "SPDC.A11_STEP.SFC_STEP", "SPDC.L_CRIT_FRC.AND",
                              "SPDC.Z00_STEP.SFC_STEP", "SPDC.A00_STEP.SFC_STEP", "START.RUN_CMD.LATCH_R",
                              "CRIT_SPD.CRIT_PROB1.AND", "CRIT_SPD.CRIT_PROB2.AND", "CRIT_SPD.CRIT_PROB3.AND"})
            h.hold(n, 0);
        band(1, 1000, 1200);
        band(2, 2000, 2200);
        band(3, 3000, 3200);
        h.hold("CNFG_SETPT.CRIT_SPD_RATE.A_NAME", 100);
        h.hold("CNFG_SETPT.MIN_GOV.A_NAME", 3500);
        // A setpoint of 0 is far below minimum governor, so the shortened timeout cannot start
        // until a test raises the setpoint as well as the run command.
        h.hold("IFACE_IN_START.Z_SETPOINT.A_NAME", 0);
        settle();
    }
    // Only places the holds; nothing is recomputed until the caller runs passes, usually through
    // settle().
    void band(int k, double low, double high) {
        h.hold("IFACE_IN_START.SET_LOW" + std::to_string(k) + ".A_NAME", low);
        h.hold("IFACE_IN_START.SET_HIGH" + std::to_string(k) + ".A_NAME", high);
    }
    // Three passes also advance running delays by 0.48 s, which matters wherever a test counts
    // time afterwards.
    void settle() { h.run_passes(R160, 3); }
    // Passes until `name` reads `v`, at most `limit`; returns the count or -1.
    int passes_until(const char* name, int v, int limit) {
        // A pass runs before the first look, so an output that already reads `v` returns 1, not 0.
        for (int n = 1; n <= limit; ++n) {
            h.run_passes(R160, 1);
            if (h.boolean(name) == v) return n;
        }
        return -1;
    }
};

TEST(CritSpeed, AllowedTimeIsTheBandCrossingTimesTheDivisorAtLeast15s) {
    struct Case {
        double width, rate;
        float crossing, allowed;   // band 1's computed time and allowed time
    };
    const Case cases[] = {
        {200.0, 100.0, 9.975f, 15.0f},     // (200 - 0.5) x 5 / 100: below the minimum
        {1000.5, 100.0, 50.0f, 50.0f},     // above it
        {200.0, 0.0, kBig, kBig},          // no rate: practically unlimited
        {0.3, 0.0, -kBig, 15.0f},          // narrower than the margin without a rate
    };
    Crit c;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "width " << k.width << " rate " << k.rate);
        // The three bands get the same width, so one expected allowed time serves the chains of
        // all three.
        for (int b = 1; b <= 3; ++b) c.band(b, 1000.0, 1000.0 + k.width);
        c.h.hold("CNFG_SETPT.CRIT_SPD_RATE.A_NAME", k.rate);
        c.settle();
        // The scaled rate for 100 rpm/s is 20, hence 199.5 / 20 = 9.975 s. With a rate of 0 this
        // stage is plainly 0, and the division by zero shows up only in the crossing time.
        EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.CRITRATEX3.DIVIDE"), static_cast<float>(k.rate / 5.0));
        EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MAXTIME1.DIVIDE"), k.crossing);
        EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MINTIME1.A_MAX"), k.allowed);
        EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MAXTIME_1.A_SW"), k.allowed);
        EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MINTIME2.A_MAX"), k.allowed);
        EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MAX_TIME_2.A_SW"), k.allowed);
        EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MINTIME3.A_MAX"), k.allowed);
        EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MAX_TIME_3.A_SW"), k.allowed);
    }
    // A 1 rpm band 3 at 10 rpm/s: 0.25 s computed, 15 s allowed.
    c.band(3, 3000, 3001);
    // 10 / 5 gives a scaled rate of 2, and (1 - 0.5) / 2 gives the 0.25 s.
    c.h.hold("CNFG_SETPT.CRIT_SPD_RATE.A_NAME", 10);
    c.settle();
    EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MAXTIME_3.DIVIDE"), 0.25f);
    EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MAX_TIME_3.A_SW"), 15.0f);
}

TEST(CritSpeed, StoppingOrForcedThroughUsesTheLargerDivisorForTheRemainingBandTime) {
    Crit c;
    EXPECT_EQ(c.h.boolean("CRIT_SPD.SWITCHTIME.DELAY"), 0);
    for (const char* cause : {"SPDC.Z01_STEP.SFC_STEP", "SPDC.A11_STEP.SFC_STEP", "SPDC.L_CRIT_FRC.AND"}) {
        SCOPED_TRACE(cause);
        // One cause at a time, released before the next, which shows that each is enough by itself
        // to select the larger divisor.
        c.h.hold(cause, 1);
        c.settle();
        EXPECT_EQ(c.h.boolean("CRIT_SPD.SWITCHTIME.DELAY"), 1);
        EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.CRITRATEX3.DIVIDE"), 2.0f);    // 100 / 50
        EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MAXTIME1.DIVIDE"), 99.75f);   // 199.5 / 2
        c.h.hold(cause, 0);
        c.settle();   // no band occupied: no remaining time keeps it
        EXPECT_EQ(c.h.boolean("CRIT_SPD.SWITCHTIME.DELAY"), 0);
        EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.CRITRATEX3.DIVIDE"), 20.0f);
    }
    // In band 1 with 15 s allowed, the divisor stays at 50 after the stop ends for about the
    // remaining whole seconds of the band delay.
    c.h.hold("CRIT_SPD.CRIT_PROB1.AND", 1);
    // The band is already held occupied here, so its delay is running when the stop ends. That
    // remaining time is what keeps the divisor, unlike in the loop above, where it fell back at
    // once.
    c.h.hold("SPDC.Z01_STEP.SFC_STEP", 1);
    c.settle();
    c.h.hold("SPDC.Z01_STEP.SFC_STEP", 0);
    c.h.run_passes(R160, 6);   // about 1 s
    EXPECT_EQ(c.h.boolean("CRIT_SPD.SWITCHTIME.DELAY"), 1);
    // Nine passes, about 1.44 s, have run since the band was occupied, so well over 10 s of at
    // least 15 s must remain.
    EXPECT_GT(c.h.real("CRIT_SPD.MAXTIMEZ.ZMINUS1"), 10.0f);
}

TEST(CritSpeed, BandOneTimeoutShortensOnceTheSetpointHasReachedMinimumGovernorWithARunCommand) {
    Crit c;
    c.h.hold("START.RUN_CMD.LATCH_R", 1);
    // Hysteresis 1.0 on (MIN_GOV - 1) against the setpoint: set at or beyond 1, cleared below 0,
    // held between.
    struct Step {
        double setpoint;
        int compare;
    };
    // Order matters, because 3498.5 is expected to read both 1 and 0. Against 3499 the differences
    // are 2 (sets), 0.5 (holds 1), -0.5 (clears), 0.5 (holds 0) and 1 (sets again).
    const Step steps[] = {{3497.0, 1}, {3498.5, 1}, {3499.5, 0}, {3498.5, 0}, {3498.0, 1}};
    for (const Step& s : steps) {
        c.h.hold("IFACE_IN_START.Z_SETPOINT.A_NAME", s.setpoint);
        c.settle();
        SCOPED_TRACE(testing::Message() << "setpoint " << s.setpoint);
        EXPECT_EQ(c.h.boolean("START.SP_MINGOV.A_COMPARE"), s.compare);
        EXPECT_EQ(c.h.boolean("START.SP_MIN_NOT.NOT"), 1 - s.compare);
    }
    EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MAXTIME_1.A_SW"), 15.0f);
    c.h.hold("IFACE_IN_START.Z_SETPOINT.A_NAME", 3500);
    // The last step left the compare at 1, so the 10 s are counted from the setpoint of 3500. If
    // the output never comes, the -1 returned fails the lower bound.
    const int n = c.passes_until("CRIT_SPD.RST_STRT.AND", 1, 80);
    EXPECT_GE(n, 62);   // 10 s at 0.16 s a pass
    EXPECT_LE(n, 65);
    EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MAXTIME_1.A_SW"), 5.0f);
    EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MAX_TIME_2.A_SW"), 5.0f);
    EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MAX_TIME_3.A_SW"), 5.0f);
    // The setpoint stays at 3500, so the return to 15 s can only come from dropping the run
    // command.
    c.h.hold("START.RUN_CMD.LATCH_R", 0);
    c.settle();
    EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.MAXTIME_1.A_SW"), 15.0f) << "no run command, no shortening";
}

TEST(CritSpeed, ABandTimeoutForcesTheReferenceToMinimumOnceOutsideTheStoppedSteps) {
    struct Case {
        int band;
        const char* stopped;
    };
    const Case cases[] = {{1, ""}, {2, ""}, {3, ""}, {1, "SPDC.Z00_STEP.SFC_STEP"}, {3, "SPDC.A00_STEP.SFC_STEP"}};
    for (const auto& [band, stopped] : cases) {
        {
            SCOPED_TRACE(testing::Message() << "band " << band << " stopped by '" << stopped << "'");
            // A fresh program for each case, so no band delay or pulse carries over from the one
            // before.
            Crit c;
            if (*stopped) c.h.hold(stopped, 1);
            const std::string in = "CRIT_SPD.CRIT_PROB" + std::to_string(band) + ".AND";
            const std::string dly = "CRIT_SPD.CRIT_DLY" + std::to_string(band) + ".DELAY";
            c.h.hold(in, 1);
            c.h.run_passes(R160, 2);
            // Whole seconds are cut off, not rounded: 15 - 2 x 0.16 = 14.68 reads 14. The other
            // bands are unoccupied, so the maximum below equals this band's figure.
            EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.RTIME.OUT_" + std::to_string(band)), 14.0f);   // 14.68 s left
            EXPECT_FLOAT_EQ(c.h.real("CRIT_SPD.R_TIMEMAX.A_MAX"), 14.0f);
            int fired = 0, passes = 0;
            while (c.h.boolean(dly) == 0 && passes < 120) {
                c.h.run_passes(R160, 1);
                ++passes;
            }
            EXPECT_GE(passes, 90);   // 15 s at 0.16 s a pass
            EXPECT_EQ(c.h.boolean("CRIT_SPD.IN_CRIT.OR"), 1);
            for (int i = 0; i < 10; ++i) {
                // Sampled before running the next pass, because the pulse may already be on in the
                // pass that ended the wait loop.
                fired += c.h.boolean("CRIT_SPD.FRC_TOMIN.B_ACTION");
                c.h.run_passes(R160, 1);
            }
            // In a stopped step the timeout itself is still reported by IN_CRIT; only the forcing
            // pulse is held back.
            EXPECT_EQ(fired, *stopped ? 0 : 2) << "a 0.32 s pulse";
            EXPECT_EQ(c.h.boolean("CRIT_SPD.IN_CRIT.OR"), 1) << "stays while the band is occupied";
            c.h.hold(in, 0);
            c.settle();
            EXPECT_EQ(c.h.boolean("CRIT_SPD.IN_CRIT.OR"), 0);
        }
    }
}

// Normal trip 5000 rpm, reduced 4000 rpm asked for by the setting.
struct Ospd {
    LogicHarness h;
    Ospd() {
        h.hold("CNFG_SETPT.OSPD_TRIP.A_NAME", 5000);
        h.hold("CNFG_SETPT.REDUC_OSPD_SP.A_NAME", 4000);
        h.hold("CNFG_SETPT.USE_REDUC_OSPD.B_NAME", 1);
        h.hold("BI_MUX.REDUC_OSPD.B_NAME", 0);
        // 1000 rpm below the reduced setpoint, so the reduction is already in force when a test
        // starts.
        h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3000);
        h.run_passes(R160, 3);
    }
    // The trip setpoint in force, whether normal or reduced.
    float sp() const { return h.real("OSPD.OSPD_SP.A_SW"); }
};

TEST(OverspeedTest, ReducedSetpointOnlyWellBelowItAnd2sAfterTheSpeedComesCloser) {
    Ospd o;
    EXPECT_EQ(o.h.boolean("OSPD.ENA_REDUCTEST.AND"), 1);
    EXPECT_FLOAT_EQ(o.sp(), 4000.0f);
    o.h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3990);   // inside the hysteresis: holds
    o.h.run_passes(R160, 3);
    EXPECT_FLOAT_EQ(o.sp(), 4000.0f);
    o.h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 4010);   // above: compare clears, 2 s drop-out
    o.h.run_passes(R160, 1);
    EXPECT_EQ(o.h.boolean("OSPD.SPDBELOTRIP.A_COMPARE"), 0);
    // Starts at 1 because the pass that cleared the compare already counts towards the 2 s, which
    // are 12.5 passes.
    int n = 1;
    while (o.sp() == 4000.0f && n < 30) {
        o.h.run_passes(R160, 1);
        ++n;
    }
    EXPECT_GE(n, 12);   // 2 s at 0.16 s a pass
    EXPECT_LE(n, 15);
    EXPECT_FLOAT_EQ(o.sp(), 5000.0f);
}

TEST(OverspeedTest, TheReducedSetpointNeverRaisesTheTripAndNeedsARequest) {
    struct Case {
        double reduced;
        int use, contact;
        float sp;
        int not_reduced;
    };
    // Either the setting or the contact is enough as a request. In the last case NOT_REDUCED stays
    // 0 although 5000 is in force: it follows the request, not which setpoint wins.
    const Case cases[] = {
        {4000, 1, 0, 4000.0f, 0}, {4000, 0, 1, 4000.0f, 0}, {4000, 0, 0, 5000.0f, 1},
        {6000, 1, 0, 5000.0f, 0},   // above the normal trip: the normal one stays
    };
    Ospd o;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reduced " << c.reduced << " use " << c.use << " contact " << c.contact);
        o.h.hold("CNFG_SETPT.REDUC_OSPD_SP.A_NAME", c.reduced);
        o.h.hold("CNFG_SETPT.USE_REDUC_OSPD.B_NAME", c.use);
        o.h.hold("BI_MUX.REDUC_OSPD.B_NAME", c.contact);
        // Three passes are only 0.48 s, so withdrawing the request must restore 5000 without the 2
        // s drop-out that applies to speed.
        o.h.run_passes(R160, 3);
        EXPECT_FLOAT_EQ(o.sp(), c.sp);
        EXPECT_EQ(o.h.boolean("OSPD.NOT_REDUCED.NOT"), c.not_reduced);
    }
}

TEST(OverspeedTest, EnablePulsesAndSpeedHoldReset) {
    Ospd o;
    for (const char* in : {"OSPD.ENABLE_EXT_OST.B_NAME", "IFACE_IN_SPEED.ENABLE_INT_OST.B_NAME"}) {
        SCOPED_TRACE(in);
        const std::string out = std::string(in).find("EXT") != std::string::npos ? "OSPD.ENABLE_EXT_OST_OS.ONE_SHOT"
                                                                                   : "OSPD.ENABLE_INT_OST_OS.ONE_SHOT";
        o.h.hold(in, 1);
        int on = 0;
        // The input stays on for all 1.6 s, so a count of 4 shows a pulse of fixed length that
        // does not follow its input: 0.5 / 0.16 = 3.1, completed in the fourth pass.
        for (int i = 0; i < 10; ++i) {
            o.h.run_passes(R160, 1);
            on += o.h.boolean(out);
        }
        EXPECT_EQ(on, 4) << "0.5 s at 0.16 s a pass";
        o.h.hold(in, 0);
        o.h.run_passes(R160, 2);
    }
    EXPECT_EQ(o.h.boolean("OSPD.RST_HOLD.OR"), 0);
    o.h.hold("IFACE_IN_SPEED.RESET_HOLD.B_NAME", 1);
    o.h.run_passes(R160, 2);
    EXPECT_EQ(o.h.boolean("OSPD.RST_HOLD.OR"), 1);
    o.h.hold("IFACE_IN_SPEED.RESET_HOLD.B_NAME", 0);
    // RESET_HOLD is back at 0 before the passes run, so the power-up reset alone has to keep the
    // output on.
    o.h.hold("RESET.PWR_UP_RST.ONE_SHOT", 1);
    o.h.run_passes(R160, 2);
    EXPECT_EQ(o.h.boolean("OSPD.RST_HOLD.OR"), 1);
}

}  // namespace
