// The sheet tails of the first remote-node configuration chunk and the slow tails of the map
// display and of two optimiser supervisions, on the real program's sheets through the logic
// harness. Inputs that other sheets produce are held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appgen/sheets/X_RESET.h"
#include "runtime/appif/appdata_tables.h"
#include "tests/comms/svc_fixture.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR160 = 5;
constexpr const char* kX = "X_RESET.N_BLINK2.NOT";   // the negated pulse, as the R80 group sends it
constexpr const char* kDelay = "X_RESET.BLNK_RST.DELAY";
constexpr const char* kDly = "X_RESET.BLNK_RST.DLY_TIME";
constexpr const char* kPulse = "X_RESET.BLINK_RST2.ONE_SHOT";

// The blink count from rest: the count is reset by one slow pass with the input at 0, then the
// input is held at 1.
void count_from_rest(LogicHarness& h, float dly_time) {
    h.set_real(kDly, dly_time);
    h.hold(kX, 0);
    h.run_passes(kR160, 1);
    ASSERT_EQ(h.boolean(kDelay), 0);
    h.hold(kX, 1);
}

TEST(BlinkReset, DelayPicksUpAfterTheWholeCount) {
    struct Case {
        float dly_time;
        int pass;   // the first pass with DELAY 1
    };
    const Case cases[] = {{1.0f, 8}, {0.01f, 2}, {0.16f, 2}, {0.5f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("DLY_TIME " + std::to_string(c.dly_time));
        LogicHarness h;
        count_from_rest(h, c.dly_time);
        for (int n = 1; n <= c.pass; ++n) {
            SCOPED_TRACE("pass " + std::to_string(n));
            const float ton = app::X_RESET::BLNK_RST::st::TON.get();
            EXPECT_NEAR(ton, 0.16f * static_cast<float>(n - 1), 1e-5f);   // on-timer at the pass start
            h.run_passes(kR160, 1);
            EXPECT_EQ(h.boolean(kDelay), n == c.pass ? 1 : 0);
            EXPECT_EQ(h.integer("X_RESET.BLNK_RST.R_TIME"), 0);
        }
    }
}

TEST(BlinkReset, RemainingTimeInWholeSeconds) {
    LogicHarness h;
    count_from_rest(h, 2.0f);
    h.run_passes(kR160, 1);
    EXPECT_EQ(h.integer("X_RESET.BLNK_RST.R_TIME"), 1);   // 2.0 - 0.16, truncated
    h.run_passes(kR160, 6);
    EXPECT_EQ(h.integer("X_RESET.BLNK_RST.R_TIME"), 0);   // 2.0 - 1.12
}

TEST(BlinkReset, RaisedDelayTimeKeepsAPickedUpDelay) {
    LogicHarness h;
    count_from_rest(h, 0.01f);
    h.run_passes(kR160, 2);
    ASSERT_EQ(h.boolean(kDelay), 1);
    h.set_real(kDly, 5.0f);
    h.run_passes(kR160, 3);
    EXPECT_EQ(h.boolean(kDelay), 1);
    // Back to 0 and counting again from 0 with the new time.
    h.hold(kX, 0);
    h.run_passes(kR160, 1);
    EXPECT_EQ(h.boolean(kDelay), 0);
    EXPECT_EQ(app::X_RESET::BLNK_RST::st::TON.get(), 0.0f);
}

TEST(BlinkReset, HeldTriggerGivesOnePulseOfTwoPasses) {
    LogicHarness h;
    count_from_rest(h, 0.01f);
    std::vector<int> pulse;
    for (int n = 0; n < 12; ++n) {
        h.run_passes(kR160, 1);
        pulse.push_back(h.boolean(kPulse));
        EXPECT_EQ(h.integer("X_RESET.BLINK_RST2.R_TIME"), 0);
    }
    // DELAY is 1 from the second pass on and stays 1.
    const std::vector<int> want = {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(pulse, want);
    EXPECT_EQ(h.boolean(kDelay), 1);
}

// Left to itself, the loop through the 80 ms group repeats: pulses of two slow passes, each
// clearing the acceleration peak memory, at a fixed period of more than the count.
TEST(BlinkReset, LoopThroughTheFasterGroupRepeats) {
    LogicHarness h;
    std::vector<int> starts;
    int prev = 0, len = 0;
    std::vector<int> lengths;
    for (int n = 0; n < 60; ++n) {
        h.run_passes(kR160, 1);
        const int p = h.boolean(kPulse);
        if (p == 1 && prev == 0) starts.push_back(n);
        if (p == 1) ++len;
        if (p == 0 && prev == 1) {
            lengths.push_back(len);
            len = 0;
        }
        prev = p;
    }
    ASSERT_GE(starts.size(), 3u);
    for (int l : lengths) EXPECT_EQ(l, 2);
    const int period = starts[1] - starts[0];
    EXPECT_GT(period, 8);   // the count of DLY_TIME 1.0 (8 passes) plus the pulse and its return
    for (size_t k = 2; k < starts.size(); ++k) EXPECT_EQ(starts[k] - starts[k - 1], period);
}

TEST(TestSwitches, LockRequestOverride) {
    struct Case {
        int ctrl, no, iolock_cmd, lock;
    };
    const Case cases[] = {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 0, 0}, {1, 1, 0, 1},
                          {1, 1, 1, 1}, {1, 0, 1, 0}, {1, 0, 0, 0}};
    LogicHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE("CTRL " + std::to_string(c.ctrl) + " NO " + std::to_string(c.no) + " cmd " +
                     std::to_string(c.iolock_cmd));
        h.set_bool("ZZ_TEST.B_SW1.CTRL", c.ctrl != 0);
        h.set_bool("ZZ_TEST.B_SW1.NO", c.no != 0);
        h.hold("MASTER.IOLOCK_CMD.B_NAME", c.iolock_cmd);
        h.run_passes(kR160, 1);
        EXPECT_EQ(h.boolean("ZZ_TEST.B_SW1.B_SW"), c.lock);   // the scheduler's lock request
    }
}

// The I/O-lock switches stop the control and hold the outputs: a service write of either needs
// the level of the configuration settings (3); a session below it is refused and nothing changes.
int lock_switch_writes(int) {
    const struct {
        const char* name;
        uint8_t level;
        uint8_t status;
    } cases[] = {{"ZZ_TEST.B_SW1.CTRL", 0, QV_LEVEL}, {"ZZ_TEST.B_SW1.CTRL", 2, QV_LEVEL},
                 {"ZZ_TEST.B_SW1.CTRL", 3, QV_OK},    {"ZZ_TEST.B_SW1.NO", 0, QV_LEVEL},
                 {"ZZ_TEST.B_SW1.NO", 3, QV_OK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at level " + std::to_string(c.level));
        LogicHarness h;
        initTMRMessageQueue();
        TMRMessTail = TMRMessHead;
        _SYS_INFO_C_PWD = 0;
        _SYS_INFO_A_STEP_PER = 0;
        ChangeTokenHandle = appgen_change_token_handle;
        QvApiClassicInit(&QuorvaneClassicDescriptor);
        for (QvTcpPort& p : QVTcpPorts) p = QvTcpPort{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}};
        EXPECT_EQ(HmiDataVals[svc::entry(c.name)].write_level, 3);
        QvTcpPort& s = svc::session(0, c.level);
        EXPECT_EQ(svc::request(svc::write_req(svc::handle(c.name), QV_BOOL, {1}), &s), svc::Bytes({c.status}));
        svc::execute_queued();
        EXPECT_EQ(h.boolean(c.name), c.status == QV_OK ? 1 : 0);
    }
    return 0;
}

TEST(TestSwitches, LockSwitchesNeedTheConfigurationLevel) { EXPECT_EQ(run_on_local_cpu(lock_switch_writes), 0); }

TEST(TestSwitches, TuningLogSwitchNeedsBothInputs) {
    struct Case {
        int in_1, autorun, on;
    };
    const Case cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    LogicHarness h;
    EXPECT_EQ(h.boolean("ZZ_TEST.INHIB.IN_1"), 0);   // stored default: off
    for (const Case& c : cases) {
        SCOPED_TRACE("IN_1 " + std::to_string(c.in_1) + " autorun " + std::to_string(c.autorun));
        h.set_bool("ZZ_TEST.INHIB.IN_1", c.in_1 != 0);
        h.hold("MASTER.AUTORUN_SW.B_SW", c.autorun);
        h.run_passes(kR160, 1);
        EXPECT_EQ(h.boolean("ZZ_TEST.INHIB.AND"), c.on);
    }
}

TEST(ValveLimitFlags, LpHalf) {
    struct Case {
        int map_lim, not_manual, lp_limiter, lp_ratio;   // inputs
        int map_limit, lim_cntrl, rat_lim_cntrl;         // outputs
    };
    const Case cases[] = {
        {1, 0, 0, 1, 0, 0, 0},   // manual valve mode: no map limit, no ratio limit
        {1, 0, 1, 1, 0, 1, 0},   // manual, LP limiter holds
        {1, 1, 0, 1, 1, 1, 0},   // map holds in automatic
        {0, 1, 0, 1, 0, 0, 1},   // ratio limiter holds
        {0, 1, 1, 0, 0, 1, 0},   // LP limiter holds
        {0, 1, 0, 0, 0, 0, 0},
    };
    LogicHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.map_lim) + std::to_string(c.not_manual) + std::to_string(c.lp_limiter) +
                     std::to_string(c.lp_ratio));
        h.hold("VLV_CNTRL.LP_MAP_LIM.B_SW", c.map_lim);
        h.hold("VLV_CNTRL.NOT_MANUAL.NOT", c.not_manual);
        h.hold("IFACE_OUT_VLV.LP_LIM_CNTRL.B_NAME", c.lp_limiter);
        h.hold("IFACE_OUT_VLV.LP_RL_CNTRL.B_NAME", c.lp_ratio);
        h.run_passes(kR160, 2);   // the 10 ms flags reach the slow pass at its next release
        EXPECT_EQ(h.boolean("VLV_CNTRL.LP_MAP_LIMIT.AND"), c.map_limit);
        EXPECT_EQ(h.boolean("VLV_CNTRL.LP_VLV_LMTR.B_NAME"), c.lp_limiter);
        EXPECT_EQ(h.boolean("VLV_CNTRL.LP_MAP_LIM_OR.OR"), c.lim_cntrl);
        EXPECT_EQ(h.boolean("VLV_CNTRL.LP_LIM_CNTRL.B_NAME"), c.lim_cntrl);
        EXPECT_EQ(h.boolean("VLV_CNTRL.LP_NOT_LIM.NOT"), c.map_lim == 0 ? 1 : 0);
        EXPECT_EQ(h.boolean("VLV_CNTRL.LP_RAT_LIM.B_NAME"), c.lp_ratio);
        EXPECT_EQ(h.boolean("VLV_CNTRL.LP_RL_CNTRL.AND"), c.rat_lim_cntrl);
        EXPECT_EQ(h.boolean("VLV_CNTRL.LP_RAT_LIM_CNTRL.B_NAME"), c.rat_lim_cntrl);
    }
}

TEST(ChunkTexts, OptionTextsAndEmptyCustomCalls) {
    LogicHarness h;
    EXPECT_EQ(h.text("ZZ.ACKN_BUTT.S_NAME"), "Have Reset pulse as ACKN cmd");
    EXPECT_EQ(h.text("ZZ.EVENT_ACTS.S_NAME"), "All events actions can be adjusted");
    EXPECT_EQ(h.text("ZZ.STOP_APP.S_NAME"), "Allow Stop Application w/ Turbine Run");
    EXPECT_EQ(h.text("ZZ.TSTAMP_AIS.S_NAME"), "Enable Time-Stamping on AI's");
    // The custom code calls write nothing: their outputs keep whatever they hold.
    for (int k = 1; k <= 6; ++k) {
        const std::string c = "_GENERIC.C" + std::to_string(k);
        SCOPED_TRACE(c);
        EXPECT_EQ(h.real(c + ".A_OUT_1"), 0.0f);
        EXPECT_EQ(h.integer(c + ".I_OUT_1"), 0);
        EXPECT_EQ(h.boolean(c + ".B_OUT_1"), 0);
        h.set_real(c + ".A_OUT_1", 2.5f);
        h.set_int(c + ".I_OUT_1", 7);
        h.set_bool(c + ".B_OUT_1", true);
    }
    h.run_passes(kR160, 2);
    for (int k = 1; k <= 6; ++k) {
        const std::string c = "_GENERIC.C" + std::to_string(k);
        SCOPED_TRACE(c);
        EXPECT_EQ(h.real(c + ".A_OUT_1"), 2.5f);
        EXPECT_EQ(h.integer(c + ".I_OUT_1"), 7);
        EXPECT_EQ(h.boolean(c + ".B_OUT_1"), 1);
    }
}

// The map display's line switches and HP ramp value, and the settling times of the inlet and
// auxiliary optimiser supervisions: defaults, and a written value from the next pass.
TEST(SlowTails, DefaultsAndWrittenValues) {
    struct Case {
        const char* out;
        const char* in;
        float dflt;
        float written;
    };
    const Case cases[] = {
        {"_ub190.DIPS_HP_RAMP_.B_NAME", "_ub190.DIPS_HP_RAMP_.IN", 0, 1},
        {"_ub190.DIPS_LP_RAMP_.B_NAME", "_ub190.DIPS_LP_RAMP_.IN", 0, 1},
        {"_ub190.DIPS_MIN_LOAD_.B_NAME", "_ub190.DIPS_MIN_LOAD_.IN", 1, 0},
        {"_ub190.DIPS_P_MAX_.B_NAME", "_ub190.DIPS_P_MAX_.IN", 0, 1},
        {"_ub190.DIPS_S_MAX_.B_NAME", "_ub190.DIPS_S_MAX_.IN", 0, 1},
        {"_ub190.HP_RAMP.A_NAME", "_ub190.HP_RAMP.IN", 0, -1000},
        {"_ub102.SETTLING_TIME.A_NAME", "_ub102.SETTLING_TIME.IN", 30, 0},
        {"_ub13.SETTLING_TIME.A_NAME", "_ub13.SETTLING_TIME.IN", 30, 0},
        {"_ub102.SETTLING_TIME.A_NAME", "_ub102.SETTLING_TIME.IN", 30, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        LogicHarness h;
        const bool real = h.type(c.out) == 'A';
        auto value = [&] { return real ? h.real(c.out) : static_cast<float>(h.boolean(c.out)); };
        EXPECT_EQ(value(), c.dflt);
        if (real) h.set_real(c.in, c.written);
        else h.set_bool(c.in, c.written != 0);
        EXPECT_EQ(value(), c.dflt);
        h.run_passes(kR160, 1);
        EXPECT_EQ(value(), c.written);
    }
}

TEST(SlowTails, InstancePinNamesReachTheInnerValues) {
    LogicHarness h;
    struct Case {
        const char* pin;
        const char* inner;
    };
    const Case cases[] = {
        {"MAP.MAP_DISPLAY_POINTS.DIPS_HP_RAMP", "_ub190.DIPS_HP_RAMP_.B_NAME"},
        {"MAP.MAP_DISPLAY_POINTS.DIPS_LP_RAMP", "_ub190.DIPS_LP_RAMP_.B_NAME"},
        {"MAP.MAP_DISPLAY_POINTS.DIPS_MIN_LOAD", "_ub190.DIPS_MIN_LOAD_.B_NAME"},
        {"MAP.MAP_DISPLAY_POINTS.DIPS_P_MAX", "_ub190.DIPS_P_MAX_.B_NAME"},
        {"MAP.MAP_DISPLAY_POINTS.DIPS_S_MAX", "_ub190.DIPS_S_MAX_.B_NAME"},
        {"MAP.MAP_DISPLAY_POINTS.HP_RAMP_IN", "_ub190.HP_RAMP.IN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin);
        char type = 0;
        void* by_parent = nullptr;
        const char* group = nullptr;
        ASSERT_EQ(get_dbug_address(c.pin, &type, 0, &by_parent, &group), 1);
        EXPECT_EQ(by_parent, h.address(c.inner));
    }
}

}  // namespace
