// The start mode flags (160 ms group) and the start-latched flag, run through the real program's
// sheets with the real scheduler; inputs are held by name at their producers and reach the group
// through the transfers.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R160 = 5;

const char* const kPulse = "START.PULSE.ONE_SHOT";
const char* const kStarted = "START.STARTED.LATCH";

// A harness with no start mode configured, no start pulse, no reset cause.
struct StartMode {
    LogicHarness h;
    StartMode() {
        for (const char* n : {"CNFG_START.MAN_START.B_NAME", "CNFG_START.AUTO_START.B_NAME", kPulse,
                              "CNFG_CHECK.IDLE_RTD.B_NAME", "CNFG_CHECK.AUTO_SEQX.AND",
                              "MPU.SPD_GT_IDL.A_COMPARE", "MPU.SPD_GT_MIN.A_COMPARE",
                              "IFACE_IN_START.ANY_SD.B_NAME"})
            h.hold(n, 0);
        settle();
    }
    void settle() { h.run_passes(R160, 3); }
    void start_pulse() {
        h.hold(kPulse, 1);
        settle();
        h.hold(kPulse, 0);
        settle();
    }
};

TEST(StartMode, ManualWinsAutomaticOnlyWithoutItNoOtherWhenNeither) {
    struct Case {
        int manual, automatic;      // configured
        int man, not_man, aut, no_other;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0, 1},
        {1, 0, 1, 0, 0, 0},
        {0, 1, 0, 1, 1, 0},
        {1, 1, 1, 0, 0, 0},
    };
    StartMode s;
    for (const Case& c : cases) {
        s.h.hold("CNFG_START.MAN_START.B_NAME", c.manual);
        s.h.hold("CNFG_START.AUTO_START.B_NAME", c.automatic);
        s.settle();
        SCOPED_TRACE(testing::Message() << "manual " << c.manual << " automatic " << c.automatic);
        EXPECT_EQ(s.h.boolean("START.MAN_START.B_NAME"), c.man);
        EXPECT_EQ(s.h.boolean("START.NOT_MAN.NOT"), c.not_man);
        EXPECT_EQ(s.h.boolean("START.AUTO_START.AND"), c.aut);
        EXPECT_EQ(s.h.boolean("START.NO_OTHER.NOR"), c.no_other);
    }
}

TEST(StartMode, StartedHoldsFromThePulseUntilAResetCause) {
    StartMode s;
    EXPECT_EQ(s.h.boolean(kStarted), 0);
    s.start_pulse();
    EXPECT_EQ(s.h.boolean(kStarted), 1) << "held after the pulse has gone";

    // Above idle resets only where the start runs through idle (idle/rated or the automatic
    // sequence); above minimum governor or a shutdown always does.
    using Inputs = std::vector<std::pair<const char*, int>>;
    struct Case {
        Inputs on;
        int resets;
    };
    const Case cases[] = {
        {{{"MPU.SPD_GT_IDL.A_COMPARE", 1}}, 0},
        {{{"CNFG_CHECK.IDLE_RTD.B_NAME", 1}}, 0},
        {{{"MPU.SPD_GT_IDL.A_COMPARE", 1}, {"CNFG_CHECK.IDLE_RTD.B_NAME", 1}}, 1},
        {{{"MPU.SPD_GT_IDL.A_COMPARE", 1}, {"CNFG_CHECK.AUTO_SEQX.AND", 1}}, 1},
        {{{"MPU.SPD_GT_MIN.A_COMPARE", 1}}, 1},
        {{{"IFACE_IN_START.ANY_SD.B_NAME", 1}}, 1},
    };
    for (const Case& c : cases) {
        s.start_pulse();
        ASSERT_EQ(s.h.boolean(kStarted), 1);
        for (const auto& [name, v] : c.on) s.h.hold(name, v);
        s.settle();
        SCOPED_TRACE(testing::Message() << "first input " << c.on.front().first);
        EXPECT_EQ(s.h.boolean("START.STRT_RST.OR"), c.resets);
        EXPECT_EQ(s.h.boolean(kStarted), c.resets ? 0 : 1);
        for (const auto& [name, v] : c.on) s.h.hold(name, 0);
        s.settle();
        EXPECT_EQ(s.h.boolean(kStarted), c.resets ? 0 : 1) << "a cleared reset cause does not set it";
    }
}

TEST(StartMode, ThePulseWinsOverAPresentResetCause) {
    StartMode s;
    s.h.hold("IFACE_IN_START.ANY_SD.B_NAME", 1);
    s.h.hold(kPulse, 1);
    s.settle();
    EXPECT_EQ(s.h.boolean(kStarted), 1);
    s.h.hold(kPulse, 0);
    s.settle();
    EXPECT_EQ(s.h.boolean(kStarted), 0);
}

}  // namespace
