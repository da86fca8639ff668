// External alarms 1 to 15 on the real application through the logic harness: the contact
// function, or its negation under the alarm's CTRL setting, raises event 568 + n.
#include <gtest/gtest.h>

#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR40 = 3, kR80 = 4, kR160 = 5;

std::string alarm(int e) { return "ALM_MASTR.EVENT" + std::to_string(e) + ".B_ALARM"; }
std::string contact(int n) { return "BI_MUX.EXT_ALM_" + std::to_string(n) + ".B_NAME"; }
std::string ctrl(int n) { return std::string("ALM_MASTR.EXT_ALM_") + (n < 10 ? "0" : "") + std::to_string(n) + ".CTRL"; }

class ExternalEvents : public ::testing::Test {
protected:
    LogicHarness h;
    void SetUp() override {
        for (int n = 1; n <= 15; ++n) h.hold(contact(n), 0);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR160, 1);
        reset();
        ASSERT_EQ(set_events(), "");
    }
    void reset() {
        h.hold("RESET.RESET.B_NAME", 1);
        h.run_passes(kR80, 2);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR80, 2);
    }
    std::string set_events() {
        std::string s;
        for (int e = 569; e <= 583; ++e)
            if (h.boolean(alarm(e)) == 1) s += std::to_string(e) + " ";
        return s;
    }
};

// Every alarm: its contact true for one pass raises 568 + n in that pass, and no other.
TEST_F(ExternalEvents, ContactRaisesItsEventInThePass) {
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        h.hold(contact(n), 1);
        h.run_passes(kR40, 1);
        EXPECT_EQ(set_events(), std::to_string(568 + n) + " ");
        h.hold(contact(n), 0);
        h.run_passes(kR40, 1);
        EXPECT_EQ(h.boolean(alarm(568 + n)), 1) << "latched";
        reset();
        EXPECT_EQ(set_events(), "");
    }
}

// CTRL 1 inverts from the first pass of a fresh start; the own override holds the event and lets
// a reset clear it.
TEST(ExternalEventsStart, InvertedAlarmFromTheFirstPass) {
    LogicHarness h;
    for (int n = 1; n <= 15; ++n) h.hold(contact(n), 0);
    h.set_bool(ctrl(3), true);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.boolean(alarm(571)), 1);
    EXPECT_EQ(h.boolean("SD_LOGIC.NOT_ALM_03.NOT"), 1);
    EXPECT_EQ(h.boolean(alarm(570)), 0);
    EXPECT_EQ(h.boolean(alarm(572)), 0);
    h.hold(contact(3), 1);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.EXT_ALM_03.B_SW"), 0);
    h.hold(contact(3), 0);
    h.set_bool("ALM_MASTR.EVENT571.OVRD", true);
    h.hold("RESET.RESET.B_NAME", 1);
    h.run_passes(kR80, 2);
    h.hold("RESET.RESET.B_NAME", 0);
    h.run_passes(kR80, 2);
    EXPECT_EQ(h.boolean(alarm(571)), 0) << "the override lets the reset clear it";
}

}  // namespace
