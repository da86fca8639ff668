// Speed sensing of the real program's sheets, one CPU in the logic harness: the slot-3 speed
// channels fed through the voted R10 image, the section disables, the probe configuration, the
// section and probe votes, the turbine speed and the flags and shutdowns computed from it.
// Values that other sheets produce are held by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/frame/frame.h"
#include "appgen/sheets/A1_A03_AIO.h"
#include "appgen/sheets/B1_A03_AIO.h"
#include "appgen/sheets/SD_LOGIC.h"
#include "appgen/sheets/SHUTDOWNS.h"
#include "appgen/sheets/SPDSIG1.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR10 = 1;
constexpr float k2pow_31 = 4.656612873077393e-10f;
constexpr int kPartWords = 56;   // halfwords per section in the R10 image

// Count of a speed at the default probe configuration (range 5000 rpm at full scale).
int32_t count_for(float rpm, float range = 5000.0f) {
    return static_cast<int32_t>(static_cast<double>(rpm) / range * 2147483648.0);
}

const char* const kSection[3] = {"A1_A03_AIO", "B1_A03_AIO", "C1_A03_AIO"};

std::string ss(int x, int n, const char* pin) {
    return std::string(kSection[x]) + ".SS_0" + std::to_string(n) + "." + pin;
}

// The three slot-3 modules as the voted image shows them, one R10 pass at a time.
class AiSpeed : public ::testing::Test {
protected:
    LogicHarness h;
    uint16_t status[3] = {1, 1, 1};      // 1: module failed
    uint16_t identity[3] = {0x28A7, 0x28A7, 0x28A7};
    uint16_t flags[3][4] = {};
    int32_t count[3][4] = {};
    uint16_t counter[3][4] = {};
    int advance[3][4] = {};              // counter advance per pass

    void SetUp() override {
        for (auto& row : advance)
            for (int& a : row) a = 1;
        // The power-up period keeps every section disabled while the modules come up.
        power_up_pulse(true);
        h.hold("CHASSIS.A3_NOTALLF.NAND", 1);
        // A valid configuration: the default one latches configuration errors, which trip.
        h.hold("CNFG_LATCH.ANY.LATCH_AE", 0);
        // A healthy chassis: no CPU fault, no I/O lock (the harness has no chassis status).
        h.hold("CHASSIS.CPU_B_FLT.OR", 0);
        h.hold("CHASSIS.CPU_C_FLT.OR", 0);
        h.hold("A1_A03_AIO.CPU_OR_MOD3.OR", 0);
        // The harness's start-up pass, which no hold reaches, saw kernel A's CPU faulted (no
        // chassis status): the 2 s hold of section A's disable it started is cleared.
        *app::A1_A03_AIO::FLT_OFFDLY::blk.DELAY = 0;
        *app::A1_A03_AIO::FLT_OFFDLY::blk.prev = 0;
        h.hold("MASTER.IO_LOCK.B_NAME", 0);
        // The harness's unit is tripped, which latches the probe override: held off here.
        h.hold("MPU_OVRD.OVRD_MPU_1.B_SW", 0);
        // The slot-3 analog channels (not fed here) count as healthy in the module fault chains.
        for (const char* sec : kSection)
            for (int n = 1; n <= 12; ++n)
                h.hold(std::string(sec) + ".AI_" + (n < 10 ? "0" : "") + std::to_string(n) + ".FAULT", 0);
        h.hold("CNFG_SS1.DEVIATION.MULTIPLY", 100.0);
        h.hold("MPU.SPD_DLY.A_NAME", 40.0);
        pass(2);   // modules failed: the channels take their configuration
        for (uint16_t& s : status) s = 0;
        all_speeds(3000.0f);
        pass(3);
        power_up_pulse(false);
        // The harness's first passes saw an empty image (not the failed modules of a real
        // start) and latched low speeds: the operator's reset clears them.
        const char* const resets[] = {"CNFG_SPEED.RST1_OR.OR", "CNFG_SPEED.RST2_OR.OR",
                                      "CNFG_SPEED.RST3_OR.OR", "RESET.RESET.B_NAME",
                                      "SPDSIG1.RESET_ALMS.B_NAME"};
        for (const char* r : resets) h.hold(r, 1);
        wait_group(4);
        wait_group(3);
        pass();
        for (const char* r : resets) h.hold(r, 0);
        wait_group(4);
        wait_group(3);
        pass();
    }

    // The power-up pulse (computed in chunk 1, before the speed override that reads it, so a
    // hold could not reach that reader): restarted with a long duration, or ended.
    void power_up_pulse(bool on) {
        if (on) {
            *app::SHUTDOWNS::PWR_UP_OVRD::blk.timer = 0.0f;
            *app::SHUTDOWNS::PWR_UP_OVRD::blk.prev = 0;
        }
        h.set_real("SHUTDOWNS.PWR_UP_OVRD.DLY_TIME", on ? 15.0f : 0.01f);
    }

    void all_speeds(float rpm) {
        for (auto& row : count)
            for (int32_t& c : row) c = count_for(rpm);
    }

    void write_image() {
        for (int x = 0; x < 3; ++x) {
            int16_t* part = R7_TMRin + kPartWords * x;
            part[9] = static_cast<int16_t>(identity[x]);
            for (int n = 0; n < 4; ++n) {
                int16_t* w = part + 10 + 5 * n;
                const bool failed = status[x] != 0;
                w[0] = static_cast<int16_t>(status[x]);
                w[1] = failed ? 0 : static_cast<int16_t>(flags[x][n]);
                w[2] = failed ? 0 : static_cast<int16_t>(counter[x][n]);
                w[3] = failed ? 0 : static_cast<int16_t>(count[x][n] & 0xFFFF);
                w[4] = failed ? 0 : static_cast<int16_t>(static_cast<uint32_t>(count[x][n]) >> 16);
            }
        }
    }

    // n R10 passes; before each the update counters advance.
    void pass(int n = 1) {
        for (int i = 0; i < n; ++i) {
            for (int x = 0; x < 3; ++x)
                for (int c = 0; c < 4; ++c) counter[x][c] = static_cast<uint16_t>(counter[x][c] + advance[x][c]);
            write_image();
            h.run_passes(kR10, 1);
        }
    }

    // R10 passes (counters advancing) until group g has run once more: a value held for a
    // slower group reaches R10's copy at its next release.
    void wait_group(int g) {
        const int p0 = h.passes(g);
        while (h.passes(g) == p0) pass();
    }

    float r(const std::string& name) { return h.real(name); }
    int32_t b(const std::string& name) { return h.boolean(name); }
    int32_t i(const std::string& name) { return h.integer(name); }
    int16_t command(int x, int n) const { return R7_TMRo[3 * (n - 1) + x]; }
};

TEST_F(AiSpeed, SteadyModulesGiveTheTurbineSpeedWithoutFaultsOrLatches) {
    const float want = static_cast<float>(count_for(3000.0f)) * 5000.0f * k2pow_31;
    for (int x = 0; x < 3; ++x)
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(ss(x, n, ""));
            EXPECT_EQ(r(ss(x, n, "AI_SS")), n == 4 ? want / 5.0f : want);
            EXPECT_EQ(b(ss(x, n, "FAULT")), 0);
            EXPECT_EQ(b(ss(x, n, "LATCH_OR")), 0);
            EXPECT_EQ(b(ss(x, n, "MIN_SPEED")), 0);
        }
    EXPECT_EQ(r("SPDSIG1.SPEED.A_NAME"), want);
    EXPECT_EQ(r("SPDSIG4.SPEED.A_NAME"), want / 5.0f) << "probe 4's own maximum speed, 1000 rpm";
    EXPECT_EQ(r("MPU.TURB_SPD.A_NAME"), want);
    EXPECT_EQ(r("IFACE_IN_SPEED.SPEED.A_NAME"), want);
    EXPECT_EQ(i("SPDSIG1.INPUT_RM.NUM_GOOD"), 3);
    EXPECT_EQ(b("SPDSIG1.ALL_FAILED.AND"), 0);
    EXPECT_EQ(b("A1_A03_AIO.DIS_KA.OR"), 0);
    EXPECT_EQ(b("B1_A03_AIO.DIS_KB.OR"), 0);
    EXPECT_EQ(b("C1_A03_AIO.DIS_KC.OR"), 0);
    EXPECT_EQ(b("MPU_OVRD.SPD1_FLD_OR.OR"), 0);
    EXPECT_EQ(b("SHUTDOWNS.SD_01.B_ALARM"), 0);
    EXPECT_EQ(b("SHUTDOWNS.SD_06.B_ALARM"), 0);
    EXPECT_EQ(b("SHUTDOWNS.SD_07.B_ALARM"), 0);
    EXPECT_EQ(b("SHUTDOWNS.SD_11.B_ALARM"), 0);
}

TEST_F(AiSpeed, FreshnessFollowsTheUpdateCounterAdvance) {
    struct Case {
        const char* what;
        uint16_t from;
        int advance;
        bool fresh;
    };
    const Case cases[] = {{"advance 1", 100, 1, true},  {"advance 3", 100, 3, true},
                          {"advance 4", 100, 4, false}, {"no advance", 100, 0, false},
                          {"wrap 65535 to 0", 65535, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        counter[0][0] = static_cast<uint16_t>(c.from - 4);
        pass(4);   // one jump (stale), then three fresh passes up to `from`
        ASSERT_EQ(counter[0][0], c.from);
        ASSERT_EQ(app::A1_A03_AIO::SS_01::st::STALE.get(), 0);
        const float before = r(ss(0, 1, "AI_SS"));
        count[0][0] = count_for(2000.0f);
        advance[0][0] = c.advance;
        pass();
        EXPECT_EQ(app::A1_A03_AIO::SS_01::st::STALE.get(), c.fresh ? 0 : 3);
        if (c.fresh) EXPECT_NE(r(ss(0, 1, "AI_SS")), before);
        else EXPECT_EQ(r(ss(0, 1, "AI_SS")), before);
        EXPECT_EQ(b(ss(0, 1, "FAULT")), 0);
        advance[0][0] = 1;
        count[0][0] = count_for(3000.0f);
        pass(4);   // stale count back to 0
    }
}

TEST_F(AiSpeed, ThreeStalePassesHoldTheFourthFailsAndOneFreshPassCountsDown) {
    const float held = r(ss(1, 2, "AI_SS"));
    advance[1][1] = 0;
    count[1][1] = count_for(1000.0f);
    for (int k = 1; k <= 3; ++k) {
        pass();
        SCOPED_TRACE(k);
        EXPECT_EQ(app::B1_A03_AIO::SS_02::st::STALE.get(), 3 * k);
        EXPECT_EQ(r(ss(1, 2, "AI_SS")), held);
        EXPECT_EQ(b(ss(1, 2, "FAULT")), 0);
    }
    pass();
    EXPECT_EQ(app::B1_A03_AIO::SS_02::st::STALE.get(), 9);
    EXPECT_EQ(b(ss(1, 2, "FAULT")), 1);
    EXPECT_EQ(b(ss(1, 2, "MIN_SPEED")), 1);
    EXPECT_EQ(r(ss(1, 2, "AI_SS")), 5000.0f / 50.0f);
    EXPECT_EQ(r(ss(1, 2, "MONITOR")), 0.0f);
    EXPECT_EQ(b("SPDSIG2.SIGFLT_B.OR"), 1);
    EXPECT_EQ(r("SPDSIG2.SPDB_SIG.A_SW"), 0.0f) << "the section signal is MONITOR at minimum speed";
    advance[1][1] = 1;
    pass();
    EXPECT_EQ(app::B1_A03_AIO::SS_02::st::STALE.get(), 8);
    EXPECT_EQ(b(ss(1, 2, "FAULT")), 0);
    advance[1][1] = 0;
    pass();
    EXPECT_EQ(b(ss(1, 2, "FAULT")), 1) << "8 + 3 is past 9: failed again at once";
}

TEST_F(AiSpeed, OpenWireTestRunsOncePerRequestEdgeAndOnlyOnItsOwnWord) {
    struct Step {
        uint16_t flags;
        bool request, reset;
        int32_t state, fault;
        int16_t command;
    };
    const Step steps[] = {
        {0x0000, false, false, 0, 0, 0},
        {0x0100, false, false, 1, 0, 0},   // test available
        {0x0100, true, false, 2, 0, 1},    // request edge: test running, command for one pass
        {0x0100, true, false, 2, 0, 0},
        {0x0160, true, false, 3, 1, 0},    // finished, open wire found
        {0x0100, true, false, 3, 1, 0},    // a held request starts no second test
        {0x0100, false, false, 3, 1, 0},
        {0x0100, true, false, 2, 1, 1},    // a new edge from state 3
        {0x0000, true, false, 0, 1, 0},    // test no longer available
        {0x0100, true, true, 0, 0, 0},     // reset
    };
    int k = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(k++);
        flags[1][0] = s.flags;
        h.hold("CNFG_SPEED.WAIT4RST1.DELAY", s.request);
        h.hold("CNFG_SPEED.RST1_OR.OR", s.reset);
        // Requests come from R80: R10 passes until its copy shows them.
        do {
            pass();
        } while (app::rd::R10::CNFG_SPEED::WAIT4RST1::DELAY.get() != s.request ||
                 app::rd::R10::CNFG_SPEED::RST1_OR::OR.get() != s.reset);
        EXPECT_EQ(i(ss(1, 1, "OPENW_ST")), s.state);
        EXPECT_EQ(b(ss(1, 1, "OPENW_FLT")), s.fault);
        EXPECT_EQ(command(1, 1), s.command);
        EXPECT_EQ(command(0, 1), 0) << "section A has no test available";
        EXPECT_EQ(command(2, 1), 0);
    }
}

TEST_F(AiSpeed, ConversionTakesTheModuleRangeAsASpeedWithLimits) {
    struct Case {
        const char* what;
        int32_t teeth;
        float gear, max_speed, max_freq, range;
    };
    const Case cases[] = {
        {"60 teeth, gear 1", 60, 1.0f, 5000.0f, 5000.0f, 5000.0f},
        {"range above the frequency", 60, 1.0f, 3600.0f, 3600.0f, 4000.0f},
        {"two hertz per rpm", 120, 1.0f, 5000.0f, 10000.0f, 5000.0f},
        {"frequency limited to 25000 Hz", 300, 100.0f, 50000.0f, 25000.0f, 50.0f},
        {"k 0 taken as 1e-6", 0, 1.0f, 5000.0f, 0.005f, 5.0e6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.set_int("CNFG_SPEED.SPD1_TEETH.IN", c.teeth);
        h.set_real("CNFG_SPEED.SPD1_GEAR.IN", c.gear);
        h.set_real("CNFG_SPEED.SPD1_MAXSPD.IN", c.max_speed);
        pass();
        EXPECT_EQ(app::A1_A03_AIO::SS_01::st::RANGE.get(), 5000.0f) << "kept while the module delivers data";
        status[0] = 1;
        pass();
        status[0] = 0;
        count[0][0] = count_for(1.0f, 4.0f);   // a quarter of full scale
        pass(4);   // the counter jump from the failed module's 0 is stale once
        EXPECT_FLOAT_EQ(app::A1_A03_AIO::SS_01::st::MAX_FREQ.get(), c.max_freq);
        EXPECT_FLOAT_EQ(app::A1_A03_AIO::SS_01::st::RANGE.get(), c.range);
        EXPECT_EQ(app::A1_A03_AIO::SS_01::st::MAX_SPEED.get(), c.max_speed);
        EXPECT_EQ(r(ss(0, 1, "AI_SS")),
                  static_cast<float>(count[0][0]) * app::A1_A03_AIO::SS_01::st::RANGE.get() * k2pow_31);
        // Back to the defaults for the next row.
        h.set_int("CNFG_SPEED.SPD1_TEETH.IN", 60);
        h.set_real("CNFG_SPEED.SPD1_GEAR.IN", 1.0f);
        h.set_real("CNFG_SPEED.SPD1_MAXSPD.IN", 5000.0f);
        status[0] = 1;
        pass();
        status[0] = 0;
        count[0][0] = count_for(3000.0f);
        pass(4);
    }
}

TEST_F(AiSpeed, LowLatchCountsTenMillisecondsPerPass) {
    struct Case {
        float delay_ms;
        int latched_on_pass;
    };
    const Case cases[] = {{0.0f, 1}, {25.0f, 4}, {30.0f, 4}, {31.0f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay_ms);
        h.set_real(ss(2, 1, "LATCH_DLY"), c.delay_ms);
        count[2][0] = count_for(100.0f);   // below the low setpoint 250
        int on = 0;
        for (int k = 1; k <= 8 && on == 0; ++k) {
            pass();
            if (b(ss(2, 1, "LO_LATCH")) == 1) on = k;
        }
        EXPECT_EQ(on, c.latched_on_pass);
        EXPECT_EQ(b(ss(2, 1, "LATCH_OR")), 1);
        EXPECT_EQ(b("SPDSIG1.SIGFLT_C.OR"), 1);
        count[2][0] = count_for(3000.0f);
        pass();
        EXPECT_EQ(b(ss(2, 1, "LO_LATCH")), 1) << "latched until the reset";
        h.hold("CNFG_SPEED.RST1_OR.OR", 1);
        wait_group(4);
        pass();
        EXPECT_EQ(b(ss(2, 1, "LO_LATCH")), 0);
        h.hold("CNFG_SPEED.RST1_OR.OR", 0);
        wait_group(4);
    }
}

TEST_F(AiSpeed, ANaNSpeedKeepsTheLatchesAndTheOverspeedLevel) {
    h.hold("MPU.ENA_HWSIM.AND", 1);
    h.hold("OSPD.OSPD_SP.A_SW", 5000.0);
    h.hold("IFACE_728KV.SIM_SPD.A_NAME", 6000.0);
    wait_group(5);
    pass();
    ASSERT_EQ(r("MPU.TURB_SPD.A_NAME"), 6000.0f);
    EXPECT_EQ(b("OSPD.OSPD_LEVEL.A_COMPARE"), 1);
    h.hold("IFACE_728KV.SIM_SPD.A_NAME", std::nan(""));
    wait_group(5);
    pass();
    ASSERT_TRUE(std::isnan(r("MPU.TURB_SPD.A_NAME")));
    EXPECT_EQ(b("OSPD.OSPD_LEVEL.A_COMPARE"), 1);
    EXPECT_EQ(b("OSPD.OSPD_LEVEL.A_EQUAL"), 0);
    h.hold("IFACE_728KV.SIM_SPD.A_NAME", 4000.0);
    wait_group(5);
    pass();
    EXPECT_EQ(b("OSPD.OSPD_LEVEL.A_COMPARE"), 0);
}

TEST_F(AiSpeed, ProbesTwoToFourTakeProbeOneOrTheirOwnConfiguration) {
    h.set_real("CNFG_SPEED.SPD1_MAXSPD.IN", 6000.0f);
    h.set_real("CNFG_SPEED.SPD3_MAXSPD.IN", 2000.0f);
    h.set_bool("CNFG_SPEED.SPD3_SAMEAS1.IN", false);
    h.set_bool("CNFG_SPEED.SPD4_USED.IN", true);
    pass();
    EXPECT_EQ(r("CNFG_SPEED.MAXSPD2_SW.A_SW"), 6000.0f) << "probe 2 same as probe 1 by default";
    EXPECT_EQ(r("CNFG_SPEED.MAXSPD3_SW.A_SW"), 2000.0f);
    EXPECT_EQ(r("CNFG_SPEED.MAXSPD4_SW.A_SW"), 1000.0f) << "probe 4 has its own by default";
    EXPECT_EQ(b("CNFG_SPEED.SPD4_PROX.B_NAME"), 1) << "a used probe 4 is a proximity probe";
    EXPECT_EQ(i("CNFG_SPEED.TYPESPD4_SW.I_SW"), 2);
    EXPECT_EQ(i("CNFG_SPEED.TYPESPD2_SW.I_SW"), 1);
    EXPECT_EQ(b("CNFG_SPEED.NOTUSED4.NOT"), 0);
    EXPECT_EQ(b("CNFG_SPEED.NOTUSED2.NOT"), 1);
    h.set_bool("CNFG_SPEED.SPD4_SAMEAS1.IN", true);
    h.set_real("CNFG_SPEED.SPD1_LOW_SP.IN", 400.0f);
    h.set_int("CNFG_SPEED.SPD1_TEETH.IN", 30);
    h.set_real("CNFG_SPEED.SPD1_GEAR.IN", 2.0f);
    pass();
    EXPECT_EQ(r("CNFG_SPEED.MAXSPD4_SW.A_SW"), 6000.0f);
    EXPECT_EQ(r("CNFG_SPEED.LOWSP4_SW.A_SW"), 400.0f);
    EXPECT_EQ(i("CNFG_SPEED.TEETH4_SW.I_SW"), 30);
    EXPECT_EQ(r("CNFG_SPEED.GEAR4_SW.A_SW"), 2.0f);
    EXPECT_EQ(i("CNFG_SPEED.TYPESPD4_SW.I_SW"), 1) << "probe 1's type (magnetic pickup)";
}

// Probes 2 to 4 with settings of their own, different for each: every probe's blocks show its own.
TEST_F(AiSpeed, EachProbeTakesItsOwnSettings) {
    for (int p = 2; p <= 4; ++p) {
        const std::string s = "CNFG_SPEED.SPD" + std::to_string(p);
        h.set_bool(s + "_SAMEAS1.IN", false);
        h.set_bool(s + "_USED.IN", p != 3);
        if (p != 4) h.set_bool(s + "_PROX.IN", p == 2);
        h.set_int(s + "_TYPE.NO", p - 1);
        h.set_int(s + "_TYPE.NC", (p + 1) % 4);
        h.set_real(s + "_MAXSPD.IN", 1000.0f * p);
        h.set_real(s + "_GEAR.IN", 1.0f * p);
        h.set_int(s + "_TEETH.IN", 10 * p);
        h.set_real(s + "_LOW_SP.IN", 100.0f * p);
    }
    pass();
    for (int p = 2; p <= 4; ++p) {
        SCOPED_TRACE(p);
        const std::string n = std::to_string(p), s = "CNFG_SPEED.SPD" + n;
        const bool used = p != 3, prox = p != 3;   // probe 4: proximity because it is used
        EXPECT_EQ(b(s + "_SAMEAS1.B_NAME"), 0);
        EXPECT_EQ(b(s + "_USED.B_NAME"), used ? 1 : 0);
        EXPECT_EQ(b("CNFG_SPEED.NOTUSED" + n + ".NOT"), used ? 0 : 1);
        EXPECT_EQ(b(s + "_PROX.B_NAME"), prox ? 1 : 0);
        const int type = prox ? p - 1 : (p + 1) % 4;
        EXPECT_EQ(i(s + "_TYPE.I_SW"), type);
        EXPECT_EQ(i("CNFG_SPEED.TYPESPD" + n + "_SW.I_SW"), type);
        EXPECT_EQ(r(s + "_MAXSPD.A_NAME"), 1000.0f * p);
        EXPECT_EQ(r("CNFG_SPEED.MAXSPD" + n + "_SW.A_SW"), 1000.0f * p);
        EXPECT_EQ(r(s + "_GEAR.A_NAME"), 1.0f * p);
        EXPECT_EQ(r("CNFG_SPEED.GEAR" + n + "_SW.A_SW"), 1.0f * p);
        EXPECT_EQ(i(s + "_TEETH.I_NAME"), 10 * p);
        EXPECT_EQ(i("CNFG_SPEED.TEETH" + n + "_SW.I_SW"), 10 * p);
        EXPECT_EQ(r(s + "_LOW_SP.A_NAME"), 100.0f * p);
        EXPECT_EQ(r("CNFG_SPEED.LOWSP" + n + "_SW.A_SW"), 100.0f * p);
    }
}

TEST_F(AiSpeed, HardwareSimulationGivesTheSimulatedSpeed) {
    h.hold("MPU.ENA_HWSIM.AND", 1);
    h.hold("IFACE_728KV.SIM_SPD.A_NAME", 1234.0);
    wait_group(5);
    pass();
    EXPECT_EQ(r("MPU.TURB_SPD.A_NAME"), 1234.0f);
    EXPECT_NE(r("MPU.RM_123.A_3_RM"), 1234.0f);
    h.hold("MPU.ENA_HWSIM.AND", 0);
    wait_group(5);
    pass();
    EXPECT_EQ(r("MPU.TURB_SPD.A_NAME"), r("MPU.RM_123.A_3_RM"));
}

TEST_F(AiSpeed, AllFailedOnlyWhenSectionsFailNotWhenAllAreDisabled) {
    // Every module failed: probe 1 has failed, and its vote keeps that latched.
    for (int x = 0; x < 3; ++x) status[x] = 1;
    pass(3);
    EXPECT_EQ(b("SPDSIG1.INPUT_RM.ALL_FLT"), 1);
    EXPECT_EQ(b("SPDSIG1.ALL_FAILED.AND"), 1);
    EXPECT_EQ(b("MPU_OVRD.SS01_LOST.AND"), 1);
    EXPECT_EQ(b("MPU_OVRD.SPD1_FLD_OR.OR"), 1);
    // Every section disabled by the operator (the chassis flag then false as well): no probe
    // counts as failed in the probe vote, although the section votes' latches still stand.
    for (const char* d : {"A1_A03_AIO.DIS_KA.IN_3", "B1_A03_AIO.DIS_KB.IN_3", "C1_A03_AIO.DIS_KC.IN_3"})
        h.set_bool(d, true);
    h.hold("CHASSIS.A3_NOTALLF.NAND", 0);
    wait_group(3);
    pass(3);
    EXPECT_EQ(b("SPDSIG1.INPUT_RM.ALL_FLT"), 1);
    for (const char* f : {"SPDSIG1.ALL_FAILED.AND", "SPDSIG2.ALL_FAILED.AND", "SPDSIG3.ALL_FAILED.AND",
                          "SPDSIG4.ALL_FAILED.AND"})
        EXPECT_EQ(b(f), 0) << f;
}

// Every channel fault of a kernel's slot-3 module counts in that kernel's module fault only.
TEST_F(AiSpeed, EachChannelFaultCountsInItsOwnKernelsModuleFault) {
    const char* const kernels[3] = {"A1_A03_AIO.", "B1_A03_AIO.", "C1_A03_AIO."};
    for (int k = 0; k < 3; ++k)
        for (int n = 1; n <= 12; ++n) {
            char name[48];
            std::snprintf(name, sizeof name, "%sAI_%02d.FAULT", kernels[k], n);
            SCOPED_TRACE(name);
            h.hold(name, 1);
            wait_group(3);
            pass();
            for (int x = 0; x < 3; ++x) EXPECT_EQ(b(std::string(kernels[x]) + "A3MODFLT.OR"), x == k) << kernels[x];
            h.hold(name, 0);
            wait_group(3);
            pass();
        }
}

TEST_F(AiSpeed, ModuleFaultDisablesItsSectionUntilTwoSecondsAfterItClears) {
    struct Case {
        const char* what;
        const char* name;   // held input, "" for a wrong identity word
        bool boot_done;
        bool disables;
    };
    const Case cases[] = {
        {"wrong module identity", "", true, true},
        {"wrong identity during the boot period", "", false, false},
        {"analog channel fault", "B1_A03_AIO.AI_07.FAULT", true, true},
        {"CPU fault", "CHASSIS.CPU_B_FLT.OR", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.hold("A1_A03_AIO.BOOTDONE.NOT", c.boot_done);
        if (*c.name == 0) identity[1] = 0x1234;
        else h.hold(c.name, 1);
        wait_group(3);
        pass();
        EXPECT_EQ(b("B1_A03_AIO.DIS_KB.OR"), c.disables);
        EXPECT_EQ(b("MPU_OVRD.OVRD1B_OR.OR"), c.disables);
        EXPECT_EQ(b("C1_A03_AIO.DIS_KC.OR"), 0);
        EXPECT_EQ(i("SPDSIG1.INPUT_RM.NUM_GOOD"), c.disables ? 2 : 3);
        identity[1] = 0x28A7;
        if (*c.name != 0) h.hold(c.name, 0);
        int passes_on = 0;
        while (b("B1_A03_AIO.DIS_KB.OR") == 1 && passes_on < 400) {
            pass();
            ++passes_on;
        }
        if (c.disables) {
            EXPECT_GE(passes_on, 200);   // 2 s of R10 passes after the fault clears
            EXPECT_LE(passes_on, 206);   // (an R40 input reaches R10 up to four passes later)
        } else {
            EXPECT_EQ(passes_on, 0);
        }
    }
}

TEST_F(AiSpeed, MinimumSpeedReachedAfterTheDelayUntilTheStartStep) {
    // The speed chart has left its start step (at rest it holds the latch clear).
    h.hold("SPDC.A00_STEP.SFC_STEP", 0);
    h.hold("SPDC.MIN_LVL.SAMP_TUNE", 5000.0);
    wait_group(5);
    pass();
    ASSERT_EQ(b("SPDC.SPD_GT_MIN.A_COMPARE"), 0);
    h.hold("SPDC.MIN_LVL.SAMP_TUNE", 1000.0);
    while (b("SPDC.SPD_GT_MIN.A_COMPARE") == 0) pass();
    int passes = 0;
    while (b("IFACE_OUT_SPEED.MIN_SPD_REACHED.B_NAME") == 0 && passes < 400) {
        pass();
        ++passes;
    }
    EXPECT_GE(passes, 295);
    EXPECT_LE(passes, 305);
    EXPECT_EQ(b("SPDC.MIN_SPEED_REACHED.LATCH_R"), 1);
    all_speeds(500.0f);
    pass(5);
    EXPECT_EQ(b("SPDC.SPD_GT_MIN.A_COMPARE"), 0);
    EXPECT_EQ(b("SPDC.MIN_SPEED_REACHED.LATCH_R"), 1) << "latched";
    h.hold("SPDC.A00_STEP.SFC_STEP", 1);
    wait_group(4);
    pass();
    EXPECT_EQ(b("IFACE_OUT_SPEED.MIN_SPD_REACHED.B_NAME"), 0);
}

TEST_F(AiSpeed, SpeedCompareHysteresisAroundTheMinimumLevel) {
    h.hold("SPDC.MIN_LVL.SAMP_TUNE", 1000.0);
    h.hold("MPU.ENA_HWSIM.AND", 1);
    struct Case {
        float speed;
        int32_t compare, equal;
    };
    // Default hysteresis -100: on at 1000, off below 900.
    const Case cases[] = {{800, 0, 0}, {950, 0, 0}, {1000, 1, 1}, {950, 1, 0}, {900, 1, 0}, {899, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        h.hold("IFACE_728KV.SIM_SPD.A_NAME", c.speed);
        wait_group(5);
        pass();
        EXPECT_EQ(b("SPDC.SPD_GT_MIN.A_COMPARE"), c.compare);
        EXPECT_EQ(b("SPDC.SPD_GT_MIN.A_EQUAL"), c.equal);
    }
}

TEST_F(AiSpeed, ProbeLostFlags) {
    pass();
    EXPECT_EQ(b("MPU_OVRD.SPD1_FLD_OR.OR"), 0);
    EXPECT_EQ(b("MPU_OVRD.MPU2_SD_L.OR"), 1) << "probe 2 not used";
    count[0][0] = count[1][0] = count[2][0] = count_for(250.0f);
    pass();
    EXPECT_EQ(b("MPU_OVRD.SPD1_FLD.A_COMPARE"), 1) << "speed at the low setpoint";
    EXPECT_EQ(b("MPU_OVRD.SPD1_FLD_OR.OR"), 1);
    EXPECT_EQ(b("MPU_OVRD.SS01_LOST.AND"), 0);
    all_speeds(3000.0f);
    flags[0][3] = flags[1][3] = 0x0001;   // below the module's minimum, two sections of probe 4
    h.set_bool("CNFG_SPEED.SPD4_USED.IN", true);
    pass();
    EXPECT_EQ(b("MPU_OVRD.SPD1_FLD_OR.OR"), 0);
    EXPECT_EQ(b("MPU_OVRD.SS04_LOST.AND"), 0);
    EXPECT_EQ(b("MPU_OVRD.MPU4_SD_L.OR"), 0);
    flags[2][3] = 0x0001;
    pass();
    EXPECT_EQ(b("MPU_OVRD.SS04_LOST.AND"), 1);
    EXPECT_EQ(b("MPU_OVRD.MPU4_SD_L.OR"), 1);
}

// ---- probe 1 configuration and the speed override ----

TEST_F(AiSpeed, ProbeOneTypeFollowsTheProximitySettingInTheSamePass) {
    EXPECT_EQ(i("CNFG_SPEED.SPD1_TYPE.I_SW"), 1);
    h.set_bool("CNFG_SPEED.SPD1_PROX.IN", true);
    pass();
    EXPECT_EQ(i("CNFG_SPEED.SPD1_TYPE.I_SW"), 2);
    EXPECT_EQ(b("CNFG_SPEED.SPD1_PROX.B_NAME"), 1);
    EXPECT_EQ(r("CNFG_SPEED.SPD1_MAXSPD.A_NAME"), 5000.0f);
    EXPECT_EQ(i("CNFG_SPEED.SPD1_TEETH.I_NAME"), 60);
    EXPECT_EQ(r("CNFG_SPEED.SPD1_GEAR.A_NAME"), 1.0f);
    EXPECT_EQ(r("CNFG_SPEED.SPD1_LOW_SP.A_NAME"), 250.0f);
}

TEST_F(AiSpeed, SpeedOverrideFromAnyOfItsInputs) {
    const char* const inputs[] = {"MPU_OVRD.OVRD_MPU_1.B_SW", "MPU_OVRD.DLY_CTRL1.DELAY",
                                  "SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", "MPU_OVRD.S_PWRACT_O.ZMINUS1_B"};
    const std::string power_up = "SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT";
    pass();
    EXPECT_EQ(b("MPU_OVRD.SPD_OVRD.OR"), 0);
    for (const char* in : inputs) {
        SCOPED_TRACE(in);
        if (in == power_up) power_up_pulse(true);
        else h.hold(in, 1);
        wait_group(5);
        pass();
        EXPECT_EQ(b("MPU_OVRD.SPD_OVRD.OR"), 1);
        EXPECT_EQ(b("MPU_OVRD.OVRD1A_OR.OR"), 1) << "and with it every section's low-latch override";
        EXPECT_EQ(b("MPU_OVRD.KCMPU3.OR"), 1);
        if (in == power_up) power_up_pulse(false);
        else h.hold(in, 0);
        wait_group(5);
        pass();
        EXPECT_EQ(b("MPU_OVRD.SPD_OVRD.OR"), 0);
    }
}

// ---- power-up shutdowns, overspeed trip, ratio transfer delay ----

// The pulses run from the first R10 pass; a test that changes their length restarts them as
// the start of the pools would.
void restart_power_up_pulses() {
    for (const auto* blk : {&app::SHUTDOWNS::PU_OVRD01::blk, &app::SD_LOGIC::PWR_UP_SD::blk}) {
        *blk->timer = 0.0f;
        *blk->prev = 0;
        *blk->ONE_SHOT = 0;
    }
}

TEST_F(AiSpeed, PowerUpShutdownOnlyBetweenTheTwoPulses) {
    struct Case {
        float dly_time;
        bool s6;
        bool pulse, raised;
    };
    const Case cases[] = {{0.8f, true, true, true},
                          {0.8f, false, true, false},
                          {0.4f, true, true, false},
                          {0.5f, true, true, false},
                          {0.0f, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dly_time);
        h.hold("S_ALARMS.S6.B_NAME", c.s6);
        h.hold("RESET.RESET.B_NAME", 1);
        wait_group(5);
        h.hold("RESET.RESET.B_NAME", 0);
        wait_group(4);
        wait_group(4);
        h.set_real("SD_LOGIC.PWR_UP_SD.DLY_TIME", c.dly_time);
        restart_power_up_pulses();
        bool pulse = false, raised = false, inhibit_first = false;
        for (int k = 0; k < 150; ++k) {
            pass();
            if (k == 0) inhibit_first = b("SHUTDOWNS.PU_OVRD01.ONE_SHOT") == 1;
            pulse = pulse || b("SD_LOGIC.PWR_UP_SD.ONE_SHOT") == 1;
            raised = raised || b("SHUTDOWNS.SD_01.B_ALARM") == 1;
        }
        EXPECT_TRUE(inhibit_first);
        EXPECT_EQ(pulse, c.pulse);
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(b("SHUTDOWNS.SD_01.B_ALARM"), c.raised) << "latched";
        EXPECT_EQ(b("SHUTDOWNS.PU_OVRD01.ONE_SHOT"), 0) << "never repeats";
        EXPECT_EQ(b("SHUTDOWNS.PWRUP1.OR"), 0);
    }
}

TEST_F(AiSpeed, OverspeedTripFollowsTheLevelWhileTheTestGateAllows) {
    h.hold("MPU.ENA_HWSIM.AND", 1);
    h.hold("OSPD.OSPD_SP.A_SW", 5500.0);
    struct Case {
        float speed;
        bool gate;
        int32_t level, equal, trip, sd11;
    };
    const Case cases[] = {{5499.0f, true, 0, 0, 0, 0},
                          {5500.0f, false, 1, 1, 0, 0},   // at the setpoint, no test gate: no trip
                          {5500.0f, true, 1, 1, 1, 1},
                          {5000.0f, true, 0, 0, 0, 1}};    // the shutdown stays latched
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        h.hold("IFACE_728KV.SIM_SPD.A_NAME", c.speed);
        h.hold("OSPD.NAND_TEST.NAND", c.gate);
        wait_group(5);
        pass();
        EXPECT_EQ(b("OSPD.OSPD_LEVEL.A_COMPARE"), c.level);
        EXPECT_EQ(b("OSPD.OSPD_LEVEL.A_EQUAL"), c.equal);
        EXPECT_EQ(b("OSPD.OSPD_TRIP.B_NAME"), c.trip);
        EXPECT_EQ(b("SHUTDOWNS.SD_11.B_ALARM"), c.sd11);
    }
    h.hold("RESET.RESET.B_NAME", 1);
    wait_group(4);
    pass();
    EXPECT_EQ(b("SHUTDOWNS.SD_11.B_ALARM"), 0);
}

TEST_F(AiSpeed, IoLockShutdownFollowsTheLockAndStaysUntilAReset) {
    struct Step {
        bool lock, reset;
        int32_t sd07;
    };
    const Step steps[] = {{true, false, 1}, {false, false, 1}, {true, true, 1}, {false, true, 0}, {false, false, 0}};
    int k = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(k++);
        h.hold("RESET.RESET.B_NAME", s.reset);
        wait_group(4);
        h.hold("MASTER.IO_LOCK.B_NAME", s.lock);   // an R10 value: seen in the next pass
        pass();
        EXPECT_EQ(b("SHUTDOWNS.SD_07.B_ALARM"), s.sd07);
        EXPECT_EQ(b("SHUTDOWNS.SD_07.LIGHT"), s.sd07);
        EXPECT_EQ(b("SHUTDOWNS.SD_07.HORN"), s.sd07);
    }
}

TEST_F(AiSpeed, ConfigurationErrorShutdownInhibitedInThePowerUpPeriod) {
    h.hold("CNFG_LATCH.ANY.LATCH_AE", 1);
    power_up_pulse(true);
    wait_group(5);
    pass();
    EXPECT_EQ(b("SHUTDOWNS.SD_06.B_ALARM"), 0);
    power_up_pulse(false);
    pass(2);
    EXPECT_EQ(b("SHUTDOWNS.SD_06.B_ALARM"), 1);
}

TEST_F(AiSpeed, RatioTransferDelayTakesTheSelectedTime) {
    h.hold("RATIO_ENBL.RATIO_LIM_ACTIVE.AND", 1);
    h.hold("RATIO_XFER.LP_RL_CNTRL_Z.ZMINUS1_B", 1);
    wait_group(4);
    int passes = 0;
    while (b("RATIO_XFER.LP_LIM_ON_DLY.DELAY") == 0 && passes < 100) {
        pass();
        ++passes;
    }
    EXPECT_GE(passes, 16);   // 0.16 s without an admission turbine
    EXPECT_LE(passes, 18);
    EXPECT_EQ(r("RATIO_XFER.LP_CNTL_DLY.A_SW"), 0.16f);
    h.set_real("RATIO_XFER.LP_CNTL_DLY.NC", 10.0f);
    pass(3);
    EXPECT_EQ(b("RATIO_XFER.LP_LIM_ON_DLY.DELAY"), 1) << "a longer delay does not drop the output";
    h.hold("RATIO_XFER.LP_RL_CNTRL_Z.ZMINUS1_B", 0);
    pass();
    EXPECT_EQ(b("RATIO_XFER.LP_LIM_ON_DLY.DELAY"), 0);
    EXPECT_EQ(b("RATIO_XFER.RATIO_REQ.AND"), 0);
}

}  // namespace
