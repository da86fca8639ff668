// The alarm events of the twelve analog outputs on the real application through the logic
// harness: the section, load and all-failed conditions, their overrides and rate groups. The
// redundancy managers' reports and the kernels' section overrides are held as the inputs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "appgen/sheets/CNFG_AO.h"
#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR10 = 1, kR40 = 3, kR80 = 4, kR160 = 5;
const char kKernel[3] = {'A', 'B', 'C'};

int base(int n) { return 405 + 5 * (n - 1); }
std::string alarm(int e) { return "ALM_MASTR.EVENT" + std::to_string(e) + ".B_ALARM"; }
std::string out(int n) { return "ANA_OUT" + std::to_string(n) + "."; }
std::string cfg(int n, const char* what) {
    char s[40];
    std::snprintf(s, sizeof s, "CNFG_AO.AO_%02d_%s.B_NAME", n, what);
    return s;
}
// The name of output n's shutdown output (a pin of its user block).
std::string ub_sd(int n) {
    static const app::ub::AnalogOutputUserBlock* const k[12] = {
        &app::CNFG_AO::AO_01, &app::CNFG_AO::AO_02, &app::CNFG_AO::AO_03, &app::CNFG_AO::AO_04,
        &app::CNFG_AO::AO_05, &app::CNFG_AO::AO_06, &app::CNFG_AO::AO_07, &app::CNFG_AO::AO_08,
        &app::CNFG_AO::AO_09, &app::CNFG_AO::AO_10, &app::CNFG_AO::AO_11, &app::CNFG_AO::AO_12};
    for (int i = 0; i < appgen_names_count; ++i)
        if (appgen_names[i].address == k[n - 1]->SD.B_NAME.addr()) return appgen_names[i].name;
    ADD_FAILURE() << "no name for the shutdown of output " << n;
    return "";
}

class AoEvents : public ::testing::Test {
protected:
    LogicHarness h;

    // Every output enabled, three good sections, nothing shut down or overridden, past the
    // start-up mask and the module boot, no power-up override.
    void SetUp() override {
        for (int n = 1; n <= 12; ++n) {
            for (int k = 1; k <= 3; ++k) h.hold(out(n) + "AO_RM.AO_" + std::to_string(k) + "_ALM", 0);
            h.hold(out(n) + "AO_RM.NUM_GOOD", 3);
            h.hold(out(n) + "AO_RM.LOAD_FLT", 0);
            h.hold(cfg(n, "ENABL"), 1);
            h.hold(cfg(n, "DISABL"), 0);
            h.hold(ub_sd(n), 0);
            if (n <= 4)
                for (char K : kKernel) h.hold(std::string(1, K) + "1_A03_AIO.CH0UT" + std::to_string(n) + "_OVRD.OR", 0);
            else
                h.hold("A1_A05_AIO.CH0UT" + std::to_string(n) + "_OVRD.OR", 0);
        }
        h.hold("B1_A05_AIO.DIS_KB.OR", 0);
        h.hold("C1_A05_AIO.DIS_KC.OR", 0);
        h.hold("A1_A03_AIO.BOOTDONE.NOT", 1);
        h.hold("RESET.DLYPWRUPR.DELAY", 1);
        h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 0);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR160, 8);
        reset();
        ASSERT_EQ(set_events(), "");
    }
    void reset() {
        h.hold("RESET.RESET.B_NAME", 1);
        h.run_passes(kR80, 2);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR80, 2);
    }
    // Every event of 405..465 that is set, as a list of numbers, leaving out `skip`.
    std::string set_events(int skip = 0) {
        std::string s;
        for (int e = 405; e <= 465; ++e)
            if (e != skip && h.boolean(alarm(e)) == 1) s += std::to_string(e) + " ";
        return s;
    }
    void all_outputs(const char* pin, double v) {
        for (int n = 1; n <= 12; ++n) h.hold(out(n) + pin, v);
    }
};

// Every output and section: with two good sections the section alarm raises event
// 405 + 5(n - 1) + k, and only that one, in the first 40 ms pass; a reset clears it once gone.
TEST_F(AoEvents, SectionAlarmRaisesItsOwnEventInTheFirstPass) {
    for (int n = 1; n <= 12; ++n) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("output " + std::to_string(n) + " kernel " + kKernel[k]);
            const std::string rm = out(n) + "AO_RM.AO_" + std::to_string(k + 1) + "_ALM";
            h.hold(out(n) + "AO_RM.NUM_GOOD", 2);
            h.hold(rm, 1);
            h.run_passes(kR40, 1);
            EXPECT_EQ(set_events(), std::to_string(base(n) + k) + " ");
            EXPECT_EQ(h.boolean(out(n) + "SIGFLT_" + kKernel[k] + ".B_NAME"), 1);
            EXPECT_EQ(h.boolean(out(n) + "ENBL_FLTS.AND"), 1);
            EXPECT_EQ(h.boolean("ALM_MASTR.EVENT" + std::to_string(base(n) + k) + ".LIGHT"), 1);
            h.hold(rm, 0);
            h.hold(out(n) + "AO_RM.NUM_GOOD", 3);
            reset();
            EXPECT_EQ(set_events(), "");
        }
    }
}

// A section alarm raises nothing on a disabled channel, one not in use, or under its kernel's
// override; the slot-5 overrides of kernels B and C follow their module and the channel disable.
TEST_F(AoEvents, SectionAlarmSuppressed) {
    struct Case {
        int n, k;
        const char* name;
        const char* check;   // an override that must read 1, or nullptr
    };
    const Case cases[] = {
        {2, 0, "A1_A03_AIO.CH0UT2_OVRD.OR", nullptr},
        {5, 1, "CNFG_AO.AO_05_DISABL.B_NAME", "B1_A05_AIO.CH0UT5_OVRD.OR"},
        {12, 2, "CNFG_AO.AO_12_DISABL.B_NAME", "C1_A05_AIO.CH0UT12_OVRD.OR"},
        {7, 1, "B1_A05_AIO.DIS_KB.OR", "B1_A05_AIO.CH0UT7_OVRD.OR"},
        {10, 2, "C1_A05_AIO.DIS_KC.OR", "C1_A05_AIO.CH0UT10_OVRD.OR"},
        {9, 0, "A1_A05_AIO.CH0UT9_OVRD.OR", nullptr},
        {3, 1, "CNFG_AO.AO_03_ENABL.B_NAME", nullptr},   // held 0 below: not in use
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool enable = std::string(c.name).find("ENABL") != std::string::npos;
        h.hold(c.name, enable ? 0 : 1);
        h.run_passes(kR160, 2);
        const std::string rm = out(c.n) + "AO_RM.AO_" + std::to_string(c.k + 1) + "_ALM";
        h.hold(rm, 1);
        h.run_passes(kR40, 5);
        EXPECT_EQ(set_events(), "");
        if (c.check != nullptr) {
            EXPECT_EQ(h.boolean(c.check), 1);
        }
        if (enable) {
            EXPECT_EQ(h.boolean(out(c.n) + "SIGFLT_" + kKernel[c.k] + ".B_NAME"), 0);
        }
        h.hold(rm, 0);
        h.hold(c.name, enable ? 1 : 0);
        h.run_passes(kR160, 2);
        if (c.check != nullptr) {
            EXPECT_EQ(h.boolean(c.check), 0);
        }
    }
}

// A latched section event survives the loss of every section (its condition drops in the same
// pass and the all-failed event takes over) until the next reset.
TEST_F(AoEvents, LatchedSectionEventOutlivesTheLossOfAllSections) {
    h.hold("ANA_OUT4.AO_RM.NUM_GOOD", 2);
    h.hold("ANA_OUT4.AO_RM.AO_2_ALM", 1);
    h.run_passes(kR40, 1);
    EXPECT_EQ(set_events(), "421 ");
    h.hold("ANA_OUT4.AO_RM.NUM_GOOD", 0);
    h.run_passes(kR40, 2);
    EXPECT_EQ(h.boolean("ANA_OUT4.SIGFLT_B.B_NAME"), 0);
    EXPECT_EQ(set_events(), "421 424 ");
    reset();
    EXPECT_EQ(set_events(), "424 ") << "the section event goes, the all-failed event stays";
    h.hold("ANA_OUT4.AO_RM.NUM_GOOD", -1);
    h.run_passes(kR40, 2);
    EXPECT_EQ(h.boolean("ANA_OUT4.ENBL_FLTS.AND"), 0) << "a negative count enables nothing";
}

// A load fault while the output is shut down, or within 1.0 s after, raises nothing; after that
// it raises the load event of the output's group (R10 on the channel, R10 on the 20 ms copy,
// R40).
TEST_F(AoEvents, LoadFaultHeldOffAroundAShutdown) {
    for (int n : {3, 6, 10}) {
        SCOPED_TRACE(n);
        const int e = base(n) + 3;
        h.hold(ub_sd(n), 1);
        h.hold(out(n) + "AO_RM.LOAD_FLT", 1);
        h.run_passes(kR40, 5);
        EXPECT_EQ(h.boolean(alarm(e)), 0);
        h.hold(ub_sd(n), 0);
        h.run_passes(kR10, 90);
        EXPECT_EQ(h.boolean(alarm(e)), 0) << "0.9 s after the shutdown";
        h.run_passes(kR10, 20);
        EXPECT_EQ(set_events(), std::to_string(e) + " ");
        h.hold(out(n) + "AO_RM.LOAD_FLT", 0);
        h.run_passes(kR40, 2);
        reset();
        EXPECT_EQ(set_events(), "");
    }
}

// The power-up override holds off the load faults of outputs 5, 6 and 7 and none of 1, 3, 4;
// those of 8 to 12 follow their own override setting, which never lets them pick up and lets a
// reset clear them while the fault stays. Output 2's event (413) is formed with the output
// status and left out here.
TEST_F(AoEvents, LoadFaultOverrides) {
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 1);
    all_outputs("AO_RM.LOAD_FLT", 1);
    h.run_passes(kR40, 10);
    EXPECT_EQ(set_events(413), "408 418 423 443 448 453 458 463 ");
    h.set_bool("ALM_MASTR.EVENT443.OVRD", true);
    h.set_bool("ALM_MASTR.EVENT458.OVRD", true);
    h.run_passes(kR40, 2);
    EXPECT_EQ(h.boolean(alarm(443)), 1) << "an override alone clears nothing";
    reset();
    EXPECT_EQ(set_events(413), "408 418 423 448 453 463 ");
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 0);
    h.run_passes(kR40, 10);
    EXPECT_EQ(set_events(), "408 413 418 423 428 433 438 448 453 463 ");
}

// No all-failed event before the start-up mask (1.0 s after the power-up delay flag); then every
// output's, except where its override holds it; the spare never.
TEST_F(AoEvents, AllFailedWaitsForTheStartUpMask) {
    h.hold("RESET.DLYPWRUPR.DELAY", 0);
    all_outputs("AO_RM.NUM_GOOD", 0);
    h.run_passes(kR40, 30);
    EXPECT_EQ(set_events(), "");
    h.hold("RESET.DLYPWRUPR.DELAY", 1);
    h.run_passes(kR10, 90);
    EXPECT_EQ(set_events(), "") << "0.9 s into the mask";
    h.set_bool("ALM_MASTR.EVENT454.OVRD", true);
    h.run_passes(kR10, 20);
    EXPECT_EQ(set_events(), "409 414 419 424 429 434 439 444 449 459 464 ");
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 1);
    reset();
    EXPECT_EQ(set_events(), "449 459 464 ") << "outputs 1 to 8 under the power-up override";
}

}  // namespace
