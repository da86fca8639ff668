// CAN port 2 and module channel fault events 584 to 597 through the logic harness: the actuator
// channel faults of kernels A and B raise their events; the reserved ones never pick up.
#include <gtest/gtest.h>

#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR40 = 3, kR80 = 4;

std::string alarm(int e) { return "ALM_MASTR.EVENT" + std::to_string(e) + ".B_ALARM"; }
std::string set_events(LogicHarness& h) {
    std::string s;
    for (int e = 584; e <= 597; ++e)
        if (h.boolean(alarm(e)) == 1) s += std::to_string(e) + " ";
    return s;
}

TEST(ChannelEvents, SourcesRaiseTheirEventsReservedOnesNever) {
    LogicHarness h;
    const char* const src[5] = {"KC_CAN2_NTW.CAN_FAULT.B_NAME", "IACT1_FLT.ACT1_A_FLT.B_NAME", "IACT2_FLT.ACT2_A_FLT.B_NAME",
                                "IACT1_FLT.ACT1_B_FLT.B_NAME", "IACT2_FLT.ACT2_B_FLT.B_NAME"};
    for (const char* s : src) h.hold(s, 0);
    h.hold("RESET.RESET.B_NAME", 1);
    h.run_passes(kR80, 2);
    h.hold("RESET.RESET.B_NAME", 0);
    h.run_passes(kR80, 2);
    EXPECT_EQ(set_events(h), "");
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT584.OVRD"), 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT585.OVRD"), 0);
    for (const char* s : src) h.hold(s, 1);
    h.run_passes(kR40, 2);
    EXPECT_EQ(set_events(h), "585 588 589 592 593 ");
    EXPECT_EQ(h.boolean("SLOTS_A5_A6.KA_MOD6_CH2_FLT.B_NAME"), 1);
    h.set_bool("ALM_MASTR.EVENT584.OVRD", false);
    h.run_passes(kR40, 2);
    EXPECT_EQ(set_events(h), "585 588 589 592 593 ") << "kernel B's CAN port 2 has no fault source";
}

}  // namespace
