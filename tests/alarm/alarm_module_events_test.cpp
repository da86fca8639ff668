// Module-failed events 213 to 224 on the real application through the logic harness: each
// event's source, override and delay; the slot-5 module faults of kernels B and C from their
// status words; custom modules in slots 5 and 6 raise nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app/frame/frame.h"
#include "runtime/platform/bus.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// The slot-5 module counts as in use while its first channel (analog input 13, user block
// _ub26) is enabled.
constexpr const char* kSlot5InUse = "_ub26.CH_ENABL.B_NAME";

constexpr int kR40 = 3, kR80 = 4, kR160 = 5;
constexpr int16_t kSlot5Ok = 0x1887;

std::string alarm(int e) { return "ALM_MASTR.EVENT" + std::to_string(e) + ".B_ALARM"; }

// The event sources held by the fixture; the slot-5 faults come from the image.
const char* const kSources[] = {"KA_A6_ACT.F_A6_FAULT.B_NAME",   "KB_A6_ACT.F_B6_FAULT.B_NAME",
                                "B1_A03_AIO.KB_MOD3_FAULT.B_NAME", "C1_A03_AIO.KC_MOD3_FAULT.B_NAME",
                                "B1_A04_DIO.KB_MOD4_FAULT.B_NAME", "C1_A04_DIO.KC_MOD4_FAULT.B_NAME",
                                "VTRX_OUTS.VTRX_ALM_SUM.B_NAME",   "SD_MASTR.REXTP1_ERR.AND"};
constexpr const char* kPowerUp = "SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT";

class ModuleEvents : public ::testing::Test {
protected:
    LogicHarness h;

    // Every module healthy, slot 5 in use and booted, no custom modules, the power-up pulse over.
    void SetUp() override {
        VmeMasterController = 1;
        status(1, kSlot5Ok);
        status(2, kSlot5Ok);
        for (const char* s : kSources) h.hold(s, 0);
        h.hold(kPowerUp, 0);
        h.hold("A1_A03_AIO.BOOTDONE.NOT", 1);
        h.hold(kSlot5InUse, 1);
        h.hold("SLOTS_A5_A6.A5_CUSTOM.B_NAME", 0);
        h.hold("SLOTS_A5_A6.A6_CUSTOM.B_NAME", 0);
        h.run_passes(kR160, 2);
        reset();
        ASSERT_EQ(set_events(), "");
    }
    void TearDown() override { VmeMasterController = 1; }
    // The slot-5 status word of kernel k (1 = B, 2 = C): the last halfword of its R40 image part.
    static void status(int k, int16_t w) { (k == 1 ? R5_TMRioB : R5_TMRioC)[137] = w; }
    void reset() {
        h.hold("RESET.RESET.B_NAME", 1);
        h.run_passes(kR80, 2);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR80, 2);
    }
    std::string set_events() {
        std::string s;
        for (int e = 213; e <= 224; ++e)
            if (h.boolean(alarm(e)) == 1) s += std::to_string(e) + " ";
        return s;
    }
};

struct Case {
    int event;
    const char* source;
    bool own_override;   // else the power-up pulse holds it off
    int passes;          // pickup pass: 0.08 s delay, 0.0 for 222 .. 224
};
const Case kCases[] = {
    {213, "KA_A6_ACT.F_A6_FAULT.B_NAME", false, 3},     {214, "B1_A03_AIO.KB_MOD3_FAULT.B_NAME", false, 3},
    {215, "B1_A04_DIO.KB_MOD4_FAULT.B_NAME", false, 3}, {217, "KB_A6_ACT.F_B6_FAULT.B_NAME", true, 3},
    {218, "C1_A03_AIO.KC_MOD3_FAULT.B_NAME", true, 3},  {219, "C1_A04_DIO.KC_MOD4_FAULT.B_NAME", false, 3},
    {222, "VTRX_OUTS.VTRX_ALM_SUM.B_NAME", true, 1},    {224, "SD_MASTR.REXTP1_ERR.AND", true, 1},
};

// Each source raises its own event after its delay, held off by its override meanwhile; the
// reserved events 221 and 223 never pick up.
TEST_F(ModuleEvents, EachSourceRaisesItsEventAfterItsOverrideAndDelay) {
    for (const Case& c : kCases) {
        SCOPED_TRACE("event " + std::to_string(c.event));
        const std::string ovrd = "ALM_MASTR.EVENT" + std::to_string(c.event) + ".OVRD";
        if (c.own_override)
            h.set_bool(ovrd, true);
        else
            h.hold(kPowerUp, 1);
        h.hold(c.source, 1);
        h.run_passes(kR40, 5);
        EXPECT_EQ(set_events(), "") << "overridden";
        if (c.own_override)
            h.set_bool(ovrd, false);
        else
            h.hold(kPowerUp, 0);
        h.run_passes(kR40, c.passes - 1);
        EXPECT_EQ(set_events(), "");
        h.run_passes(kR40, 1);
        EXPECT_EQ(set_events(), std::to_string(c.event) + " ");
        h.hold(c.source, 0);
        reset();
        EXPECT_EQ(set_events(), "");
    }
}

// Kernel B's and C's slot-5 module: a status word other than 0x1887 (0x8000 when the gather marks
// it failed) raises 216 / 220 once booted, with slot 5 in use and no custom module declared.
TEST_F(ModuleEvents, Slot5StatusWordRaisesTheKernelsModuleEvent) {
    struct Kernel {
        int k;
        const char* sheet;
        const char* flag;
        int event;
    };
    const Kernel kernels[2] = {{1, "B1_A05_AIO.", "F_B5_FAULT", 216}, {2, "C1_A05_AIO.", "F_C5_FAULT", 220}};
    for (const Kernel& x : kernels) {
        SCOPED_TRACE(x.sheet);
        const std::string s = x.sheet, ev = std::to_string(x.event) + " ";
        status(x.k, static_cast<int16_t>(0x8000));
        h.hold("A1_A03_AIO.BOOTDONE.NOT", 0);
        h.run_passes(kR40, 4);
        EXPECT_EQ(h.boolean(s + "FLT.IO_FLT"), 1);
        EXPECT_EQ(h.boolean(s + "A5MODFLT.OR"), 1);
        EXPECT_EQ(h.boolean(s + "A5MODFLT_AND.AND"), 0) << "not before the boot is done";
        EXPECT_EQ(set_events(), "");
        h.hold(kSlot5InUse, 0);
        h.run_passes(kR160, 2);
        h.hold("A1_A03_AIO.BOOTDONE.NOT", 1);
        h.run_passes(kR40, 4);
        EXPECT_EQ(h.boolean(s + "ENA_FAULT.AND"), 0) << "slot 5 not in use";
        EXPECT_EQ(set_events(), "");
        h.hold("SLOTS_A5_A6.A5_CUSTOM.B_NAME", 1);
        h.run_passes(kR160, 2);
        h.hold(kSlot5InUse, 1);
        h.run_passes(kR160, 2);
        EXPECT_EQ(h.boolean(s + x.flag + ".B_NAME"), 1);
        EXPECT_EQ(set_events(), "") << "custom module in slot 5";
        h.hold("SLOTS_A5_A6.A5_CUSTOM.B_NAME", 0);
        int p = 0;
        while (set_events().empty() && p < 12) {
            h.run_passes(kR40, 1);
            ++p;
        }
        EXPECT_EQ(set_events(), ev);
        EXPECT_EQ(p, 4 + 2) << "the custom flag's 160 ms copy, then the 0.08 s delay";
        // Not the VME master: the flag keeps its value whatever the word says.
        VmeMasterController = 0;
        status(x.k, kSlot5Ok);
        h.run_passes(kR40, 2);
        EXPECT_EQ(h.boolean(s + "FLT.IO_FLT"), 1);
        VmeMasterController = 1;
        h.run_passes(kR40, 1);
        EXPECT_EQ(h.boolean(s + "FLT.IO_FLT"), 0);
        EXPECT_EQ(h.boolean(s + x.flag + ".B_NAME"), 0);
        reset();
        EXPECT_EQ(set_events(), "");
    }
}

// A custom module declared in slot 6 masks the actuator module events of kernels A and B.
TEST_F(ModuleEvents, CustomSlot6ModuleRaisesNothing) {
    h.hold("SLOTS_A5_A6.A6_CUSTOM.B_NAME", 1);
    h.run_passes(kR160, 2);
    h.hold("KA_A6_ACT.F_A6_FAULT.B_NAME", 1);
    h.hold("KB_A6_ACT.F_B6_FAULT.B_NAME", 1);
    h.run_passes(kR40, 5);
    EXPECT_EQ(set_events(), "");
    EXPECT_EQ(h.boolean("SLOTS_A5_A6.KC6_UNIQ.B_SW"), 0);
    h.hold("SLOTS_A5_A6.A6_CUSTOM.B_NAME", 0);
    h.run_passes(kR160, 3);
    EXPECT_EQ(set_events(), "213 217 ");
    EXPECT_EQ(h.boolean("SLOTS_A5_A6.KA_MOD6_FLT.B_NAME"), 1);
    EXPECT_EQ(h.boolean("SLOTS_A5_A6.KB_MOD6_FLT.B_NAME"), 1);
    EXPECT_EQ(h.boolean("SLOTS_A5_A6.KC_MOD6_FLT.B_NAME"), 0);
}

}  // namespace
