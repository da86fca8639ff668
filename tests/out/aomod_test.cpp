// The analog output module channels of the three kernels and the outputs' status flags, on the
// real program's sheets. The input and output images are read and written at the byte offsets
// of the module tables, part by part (kernel A's part is laid out differently from B's and C's);
// the values other sheets produce are held by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "app/frame/frame.h"
#include "appgen/sheets/A1_A03_AIO.h"
#include "appgen/sheets/A1_A05_AIO.h"
#include "appgen/sheets/B1_A03_AIO.h"
#include "appgen/sheets/C1_A03_AIO.h"
#include "appgen/sheets/CNFG_AO.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/blocks/channels/channels.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R20 = 2, R40 = 3, R80 = 4, R160 = 5;
const char* const kK = "ABC";

// ---- image layouts (bytes) ----

// Slot 3, R10: parts of 112 bytes; group {status, count, loop readback, return readback} of
// channel j at group + stride * j; count and enable words at out + 4j of R7_TMRo.
struct Layout3 {
    int group, stride, out;
};
constexpr Layout3 kL3[3] = {{62, 10, 24}, {68, 8, 40}, {68, 8, 56}};
int16_t& in3(int kernel, int j, int word) {
    return R7_TMRin[(112 * kernel + kL3[kernel].group + kL3[kernel].stride * j + 2 * word) / 2];
}
int16_t& out3(int kernel, int j, int word) { return R7_TMRo[(kL3[kernel].out + 4 * j + 2 * word) / 2]; }

// Slot 5, R20: parts at bytes 0, 288, 576; group {count, status, readback} of channel k (output
// 5 + k); enable and count words at out + 4k of R6_TMRo.
struct Layout5 {
    int part, group, stride, out;
};
constexpr Layout5 kL5[3] = {{0, 36, 8, 0}, {288, 238, 6, 208}, {576, 50, 6, 240}};
int16_t& in5(int kernel, int k, int word) {
    return R6_TMRin[(kL5[kernel].part + kL5[kernel].group + kL5[kernel].stride * k + 2 * word) / 2];
}
int16_t& out5(int kernel, int k, int word) { return R6_TMRo[(kL5[kernel].out + 4 * k + 2 * word) / 2]; }

std::string ch3(int kernel, int n) { return std::string(1, kK[kernel]) + "1_A03_AIO.AO_0" + std::to_string(n) + "."; }
std::string ch5(int kernel, int n) {
    char b[32];
    std::snprintf(b, sizeof b, "%c1_A05_AIO.AO_%02d.", kK[kernel], n);
    return b;
}
std::string out(int n) { return "ANA_OUT" + std::to_string(n) + "."; }
float ma(uint16_t w) { return float(w & 0x3FFF) / 4095.0f * 25.0f; }

// The instance name (_ubN) of an output block, found from one of its slots.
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

// A harness whose module counters advance by adv3 per R10 pass and adv5 per R20 pass. The
// slot-3 redundancy managers are left out (their outputs are held), the slot-5 channels are
// enabled.
struct Rig {
    LogicHarness h;
    int adv3 = 1, adv5 = 1;

    Rig() {
        std::memset(R7_TMRin, 0, sizeof R7_TMRin);
        std::memset(R6_TMRin, 0, sizeof R6_TMRin);
        for (int n = 1; n <= 12; ++n) {
            h.hold("CHAN_ENA.AOUTS.LIST_" + std::to_string(n), n >= 5);
            h.hold(out(n) + "AO_RM.NUM_GOOD", 1);
        }
        for (int n = 1; n <= 4; ++n)
            for (int x = 1; x <= 3; ++x) {
                h.hold(out(n) + "AO_RM.AO_" + std::to_string(x) + "_OUT", 0.0);
                h.hold(out(n) + "AO_RM.AO_" + std::to_string(x) + "_SD", 0);
            }
        advance();
        run(R160, 2);
        run(R20, 12);   // the stale counters settle
    }
    void advance() {
        for (int k = 0; k < 3; ++k) {
            for (int j = 0; j < 4; ++j) in3(k, j, 1) = int16_t(uint16_t(in3(k, j, 1)) + adv3);
            for (int c = 0; c < 8; ++c) in5(k, c, 0) = int16_t(uint16_t(in5(k, c, 0)) + adv5);
        }
    }
    // Runs group g for n passes, advancing the counters after every pass of R10 (slot 3) and
    // R20 (slot 5) for the next one.
    void run(int g, int n) {
        const int target = h.passes(g) + n;
        while (h.passes(g) < target) {
            const int p10 = h.passes(R10), p20 = h.passes(R20);
            h.tick();
            for (int k = 0; k < 3; ++k) {
                if (h.passes(R10) != p10)
                    for (int j = 0; j < 4; ++j) in3(k, j, 1) = int16_t(uint16_t(in3(k, j, 1)) + adv3);
                if (h.passes(R20) != p20)
                    for (int c = 0; c < 8; ++c) in5(k, c, 0) = int16_t(uint16_t(in5(k, c, 0)) + adv5);
            }
        }
    }
};

}  // namespace

// ---- count words of the block ----

TEST(AoChannelBlock, CountWordFromDemandOffsetGainAndGoodSections) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float demand, gain, offset;
        int32_t num_good, sd;
        uint16_t count, enable;
    };
    const Case cases[] = {
        {25.0f, 1, 0, 1, 0, 4094, 1},      // 4095 with bit 0 cleared
        {25.0f, 1, 0, 3, 0, 1364, 1},      // 1365, bit 0 cleared
        {25.0f, 1, 0, 0, 0, 4094, 1},      // no good section: no division
        {-5.0f, 1, 0, 1, 0, 0, 1},
        {30.0f, 1, 0, 1, 0, 4094, 1},
        {10.0f, 2, -2, 2, 0, 1474, 1},     // 18 mA over two sections: 1474.2
        {10.0f, 1, 0, 1, 1, 0x8000, 0},    // shut down
        {nan, 1, 0, 1, 0, 0, 1},           // not finite: saturated, NaN counts 0
        {inf, 1, 0, 1, 0, 4094, 1},
        {-inf, 1, 0, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.demand << " mA x " << c.gain << " + " << c.offset << ", good " << c.num_good);
        float disp = 0, rb = 0, ret = 0, ranges[8] = {};
        int32_t aof = 0, raof = 0, fault = 0, stale = 0, last = 0;
        const blk::AnalogOutput b{&disp, &rb, &ret, &aof, &raof, &fault, ranges, &stale, &last};
        const uint16_t w3[4] = {0, 1, 0, 0};
        uint16_t o[2] = {};
        blk::analog_output3_step(b, w3, blk::ChanPass{1, true}, blk::AoDemand{c.demand, c.gain, c.offset, c.num_good, c.sd}, o);
        EXPECT_EQ(o[0], c.count);
        EXPECT_EQ(o[1], c.enable);
        if (c.sd != 0) continue;   // slot 5 has no shutdown
        const uint16_t w5[3] = {1, 0, 0};
        blk::analog_output5_step(b, w5, blk::ChanPass{1, true}, 1, blk::AoDemand{c.demand, c.gain, c.offset, c.num_good, 0}, o);
        EXPECT_EQ(o[0], 1);
        EXPECT_EQ(o[1], c.count);
    }
}

// ---- slot 3 ----

// Each kernel's part: the channel's group is read into its block, and the section's demand
// (manager output AO_x_OUT through OUT_A/B/C) goes to that kernel's count and enable words.
TEST(AoSlot3, ImagePartsOfTheThreeKernels) {
    Rig r;
    const float demand[3] = {10.0f, 5.0f, 2.5f};       // sections A, B, C
    const int good[4] = {1, 2, 3, 0};                    // outputs 1..4
    // 163.8 counts per mA, divided by the good sections (0: not divided), bit 0 cleared.
    const uint16_t count[3][4] = {{1638, 818, 546, 1638}, {818, 408, 272, 818}, {408, 204, 136, 408}};
    for (int n = 1; n <= 4; ++n) {
        r.h.hold(out(n) + "AO_RM.NUM_GOOD", good[n - 1]);
        for (int k = 0; k < 3; ++k) r.h.hold(out(n) + "AO_RM.AO_" + std::to_string(k + 1) + "_OUT", demand[k]);
    }
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j) {
            in3(k, j, 2) = int16_t(100 * (4 * k + j + 1));    // loop readback
            in3(k, j, 3) = int16_t(50 * (4 * k + j + 1));     // return readback
        }
    r.run(R10, 2);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE(testing::Message() << "kernel " << kK[k] << " output " << j + 1);
            const std::string c = ch3(k, j + 1);
            EXPECT_EQ(r.h.real(c + "DISPLAY"), demand[k]);
            EXPECT_EQ(r.h.real(c + "READBACK"), ma(uint16_t(100 * (4 * k + j + 1))));
            EXPECT_EQ(r.h.real(c + "RET_RDBK"), ma(uint16_t(50 * (4 * k + j + 1))));
            EXPECT_EQ(r.h.boolean(c + "FAULT"), 0);
            EXPECT_EQ(uint16_t(out3(k, j, 0)), count[k][j]);
            EXPECT_EQ(out3(k, j, 1), 1);
        }
    EXPECT_EQ(r.h.real(out(2) + "OUT_B.A_NAME"), 5.0f);
    EXPECT_EQ(r.h.real(out(2) + "OUT_C.A_NAME"), 2.5f);
}

// Readback fault bits, the shutdown flag and a lost kernel.
TEST(AoSlot3, FaultBitsShutdownAndKernelNotGood) {
    struct Case {
        const char* name;
        uint16_t status, loop, ret;
        int sd;
        uint16_t cpusgood;
        int fault, ao_fault, ret_flt;
        float readback;
        uint16_t count, enable;
    };
    const Case cases[] = {
        {"sound", 0, 0x0800, 0x0400, 0, 7, 0, 0, 0, ma(0x0800), 818, 1},
        {"loop bit 15", 0, 0x8800, 0, 0, 7, 0, 1, 0, ma(0x0800), 818, 1},
        {"return bit 15", 0, 0, 0x8400, 0, 7, 0, 0, 1, 0.0f, 818, 1},
        {"bit 14", 0, 0x4800, 0, 0, 7, 1, 0, 0, ma(0x0800), 818, 1},
        {"0xC000", 0, 0xC000, 0, 0, 7, 1, 1, 0, 0.0f, 818, 1},
        {"status 1", 1, 0x0800, 0, 0, 7, 1, 0, 0, ma(0x0800), 818, 1},
        {"shut down", 0, 0xC000, 0x8000, 1, 7, 1, 0, 0, 0.0f, 0x8000, 0},
        {"kernel B not good", 0, 0x0800, 0, 0, 5, 1, 1, 1, 0.0f, 818, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.h.hold(out(3) + "AO_RM.AO_2_OUT", 5.0);
        r.h.hold(out(3) + "AO_RM.AO_2_SD", c.sd);
        in3(1, 2, 0) = int16_t(c.status);
        in3(1, 2, 2) = int16_t(c.loop);
        in3(1, 2, 3) = int16_t(c.ret);
        r.h.cpusgood = c.cpusgood;
        r.run(R10, 1);
        const std::string ch = ch3(1, 3);
        EXPECT_EQ(r.h.boolean(ch + "FAULT"), c.fault);
        EXPECT_EQ(r.h.boolean(ch + "AO_FAULT"), c.ao_fault);
        EXPECT_EQ(r.h.boolean(ch + "RET_AO_FLT"), c.ret_flt);
        EXPECT_EQ(r.h.real(ch + "READBACK"), c.readback);
        EXPECT_EQ(uint16_t(out3(1, 2, 0)), c.count);
        EXPECT_EQ(out3(1, 2, 1), c.enable);
        EXPECT_EQ(r.h.boolean(ch3(0, 3) + "FAULT"), 0) << "kernel A's section is not touched";
    }
}

// Counter advancing by 4 each pass: three passes hold the readback outputs, the fourth fails
// the channel (stale counter 12 > 9, held at 9); one fresh pass clears the failure.
TEST(AoSlot3, StaleCounterFailsTheChannelOnTheFourthPass) {
    Rig r;
    r.h.hold(out(1) + "AO_RM.AO_1_OUT", 5.0);
    in3(0, 0, 2) = 0x0800;
    r.run(R10, 1);
    const float held = r.h.real(ch3(0, 1) + "READBACK");
    r.adv3 = 4;
    r.run(R10, 1);   // the advance of 4 is seen from the next pass on
    in3(0, 0, 2) = 0x0400;
    const int stale[4] = {3, 6, 9, 9};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p + 1);
        r.run(R10, 1);
        EXPECT_EQ(app::A1_A03_AIO::AO_01::st::STALE.get(), stale[p]);
        const bool failed = p == 3;
        EXPECT_EQ(r.h.boolean(ch3(0, 1) + "FAULT"), failed ? 1 : 0);
        EXPECT_EQ(r.h.real(ch3(0, 1) + "READBACK"), failed ? 0.0f : held);
        EXPECT_EQ(r.h.boolean(ch3(0, 1) + "AO_FAULT"), failed ? 1 : 0);
        EXPECT_EQ(uint16_t(out3(0, 0, 0)), failed ? 0x8000 : 818);
        EXPECT_EQ(out3(0, 0, 1), failed ? 0 : 1);
    }
    r.adv3 = 1;
    r.run(R10, 2);   // one pass still sees the last jump; the next is fresh
    EXPECT_EQ(app::A1_A03_AIO::AO_01::st::STALE.get(), 8);
    EXPECT_EQ(r.h.boolean(ch3(0, 1) + "FAULT"), 0);
    EXPECT_EQ(r.h.real(ch3(0, 1) + "READBACK"), ma(0x0400));
    EXPECT_EQ(uint16_t(out3(0, 0, 0)), 818);
}

TEST(AoSlot3, CounterWrapIsAnAdvanceOfOne) {
    Rig r;
    for (int k = 0; k < 3; ++k) in3(k, 1, 1) = int16_t(0xFFFE);
    r.run(R10, 4);   // ... 0xFFFF, 0x0000, 0x0001
    EXPECT_EQ(app::A1_A03_AIO::AO_02::st::STALE.get(), 0);
    EXPECT_EQ(app::B1_A03_AIO::AO_02::st::STALE.get(), 0);
    EXPECT_EQ(app::C1_A03_AIO::AO_02::st::STALE.get(), 0);
    EXPECT_EQ(uint16_t(in3(0, 1, 1)), 2);   // the last pass saw 0x0001
}

// ---- slot 5 ----

// With one output enabled at a time, exactly that channel's enable and count words change in
// each kernel's part of the output image, and each kernel's readback lands in its own block.
TEST(AoSlot5, ImagePartsOfTheThreeKernels) {
    for (int c = 0; c < 8; ++c) {
        const int n = 5 + c;
        SCOPED_TRACE(n);
        Rig r;
        for (int m = 5; m <= 12; ++m) r.h.hold("CHAN_ENA.AOUTS.LIST_" + std::to_string(m), m == n);
        r.h.hold(out(n) + "OUT_B.A_NAME", 5.0);
        r.h.hold(out(n) + "OUT_C.A_NAME", 2.5);
        for (int k = 0; k < 3; ++k) in5(k, c, 2) = int16_t(300 * (k + 1) + c);
        r.run(R160, 1);
        for (int i = 0; i < 136; ++i) R6_TMRo[i] = 0x7777;
        r.run(R20, 1);
        int changed = 0;   // halfwords 16 .. 103 are the actuator channels', written every pass
        for (int i = 0; i < 136; ++i) changed += (i < 16 || i > 103) && R6_TMRo[i] != 0x7777;
        EXPECT_EQ(changed, 6);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(kK[k]);
            EXPECT_EQ(out5(k, c, 0), 1) << "enable first";
            EXPECT_EQ(r.h.real(ch5(k, n) + "READBACK"), ma(uint16_t(300 * (k + 1) + c)));
            EXPECT_EQ(r.h.boolean(ch5(k, n) + "FAULT"), 0);
        }
        EXPECT_NE(out5(0, c, 1), 0x7777);
        EXPECT_EQ(out5(1, c, 1), 818);
        EXPECT_EQ(out5(2, c, 1), 408);
    }
}

// Every channel of every kernel takes its own output's section demand: one value per output
// and section, so a channel wired to a neighbour's demand shows the neighbour's.
TEST(AoChannels, EachChannelTakesItsOwnOutputsSectionDemand) {
    Rig r;
    auto demand = [](int n, int k) { return float(n) + 0.25f * float(k + 1); };
    for (int n = 1; n <= 4; ++n)
        for (int k = 0; k < 3; ++k) r.h.hold(out(n) + "AO_RM.AO_" + std::to_string(k + 1) + "_OUT", demand(n, k));
    for (int n = 5; n <= 12; ++n)
        for (int k = 0; k < 3; ++k) r.h.hold(out(n) + "OUT_" + std::string(1, kK[k]) + ".A_NAME", demand(n, k));
    r.run(R20, 2);
    for (int k = 0; k < 3; ++k) {
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(r.h.real(ch3(k, n) + "DISPLAY"), demand(n, k)) << kK[k] << " output " << n;
        for (int n = 5; n <= 12; ++n)
            EXPECT_EQ(r.h.real(ch5(k, n) + "DISPLAY"), demand(n, k)) << kK[k] << " output " << n;
    }
}

// FAULT from the counter (unchanged, or more than 9 ahead: stale; the fourth stale pass in a
// row faults), from the status word and from the readback.
TEST(AoSlot5, FaultFromCounterStatusAndReadback) {
    struct Case {
        const char* name;
        int adv;
        uint16_t status, readback;
        int fault[5];   // FAULT after passes 1..5
    };
    const Case cases[] = {
        {"frozen counter", 0, 0, 0x0800, {0, 0, 0, 1, 1}},
        {"counter 10 ahead", 10, 0, 0x0800, {0, 0, 0, 1, 1}},
        {"counter 9 ahead", 9, 0, 0x0800, {0, 0, 0, 0, 0}},
        {"status 1", 1, 1, 0x0800, {1, 1, 1, 1, 1}},
        {"status 0x8000", 1, 0x8000, 0x0800, {1, 1, 1, 1, 1}},
        {"status is the module's identity", 1, 0x1887, 0x0800, {0, 0, 0, 0, 0}},
        {"readback bit 14", 1, 0, 0x4800, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        in5(2, 3, 1) = int16_t(c.status);
        in5(2, 3, 2) = int16_t(c.readback);
        r.adv5 = c.adv;
        r.run(R20, 1);   // the new advance is seen from the next pass on
        for (int p = 0; p < 5; ++p) {
            r.run(R20, 1);
            EXPECT_EQ(r.h.boolean(ch5(2, 8) + "FAULT"), c.fault[p]) << "pass " << p + 1;
        }
        EXPECT_EQ(r.h.real(ch5(2, 8) + "READBACK"), ma(c.readback));
        EXPECT_EQ(out5(2, 3, 0), 1) << "no failure substitution on slot 5";
    }
}

// A stale pass keeps FAULT as it was: a readback fault that clears during stale passes stays
// until the counter moves again.
TEST(AoSlot5, StalePassesKeepFaultUntilTheCounterMoves) {
    Rig r;
    in5(0, 0, 2) = int16_t(0xC000);
    r.adv5 = 0;   // this pass still sees an advance, the next three none
    r.run(R20, 1);
    EXPECT_EQ(r.h.boolean(ch5(0, 5) + "FAULT"), 1);
    EXPECT_EQ(r.h.boolean(ch5(0, 5) + "AO_FAULT"), 1);
    EXPECT_EQ(r.h.real(ch5(0, 5) + "READBACK"), 0.0f);
    in5(0, 0, 2) = 0x0800;
    r.run(R20, 3);
    EXPECT_EQ(r.h.boolean(ch5(0, 5) + "FAULT"), 1);
    r.adv5 = 1;
    r.run(R20, 2);
    EXPECT_EQ(r.h.boolean(ch5(0, 5) + "FAULT"), 0);
}

TEST(AoSlot5, CounterWrapIsFreshAndALostKernelReadsFaulted) {
    Rig r;
    in5(1, 2, 0) = int16_t(0xFFFF);
    r.run(R20, 1);               // a jump: one stale pass
    r.run(R20, 4);               // 0x0000 .. 0x0003
    EXPECT_EQ(r.h.boolean(ch5(1, 7) + "FAULT"), 0);
    r.h.cpusgood = 3;            // kernel C lost: readback 0xC000, count and status still read
    r.run(R20, 1);
    EXPECT_EQ(r.h.boolean(ch5(2, 7) + "FAULT"), 1);
    EXPECT_EQ(r.h.boolean(ch5(2, 7) + "AO_FAULT"), 1);
    EXPECT_EQ(r.h.boolean(ch5(1, 7) + "FAULT"), 0);
}

TEST(AoSlot5, DisabledChannelKeepsItsWords) {
    Rig r;
    r.h.hold("CHAN_ENA.AOUTS.LIST_12", 0);
    r.run(R160, 1);
    for (int k = 0; k < 3; ++k) out5(k, 7, 0) = out5(k, 7, 1) = 0x1234;
    in5(0, 7, 2) = int16_t(0xC000);
    r.run(R20, 2);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(out5(k, 7, 0), 0x1234);
        EXPECT_EQ(out5(k, 7, 1), 0x1234);
    }
    EXPECT_EQ(r.h.boolean(ch5(0, 12) + "FAULT"), 0);
    EXPECT_EQ(out5(0, 6, 0), 1) << "output 11 still runs";
}

// ---- output status ----

namespace {

// Passes for a timer that adds dt per pass to reach `limit` (single precision, as the blocks).
int additions(float limit, float dt) {
    float t = 0.0f;
    int n = 0;
    while (!(t >= limit)) {
        t += dt;
        ++n;
    }
    return n;
}

// An output enabled, past the start-up mask and the module boot, all sections bad.
void status_inputs(LogicHarness& h, int n) {
    char nn[8];
    std::snprintf(nn, sizeof nn, "%02d", n);
    h.hold(std::string("CNFG_AO.AO_") + nn + "_ENABL.B_NAME", 1);
    h.hold("A1_A03_AIO.BOOTDONE.NOT", 1);
    h.hold("RESET.DLYPWRUPR.DELAY", 1);
    h.hold(ub_sd(n), 0);
    h.hold(out(n) + "AO_RM.NUM_GOOD", 0);
    h.hold(out(n) + "AO_RM.LOAD_FLT", 0);
}

}  // namespace

// After the shutdown clears, DLY_SDRST stays 1 for 1.0 s of passes and NOT_ACT_SD with it.
TEST(AoStatus, ShutdownHeldOneSecondAfterItClears) {
    for (int n : {1, 4, 5, 12}) {
        SCOPED_TRACE(n);
        const int g = n <= 4 ? R10 : R20;
        LogicHarness h;
        status_inputs(h, n);
        h.hold(ub_sd(n), 1);
        h.run_passes(g, 3);
        EXPECT_EQ(h.boolean(out(n) + "DLY_SDRST.DELAY"), 1);
        EXPECT_EQ(h.boolean(out(n) + "NOT_ACT_SD.NOT"), 0);
        h.hold(ub_sd(n), 0);
        const int more = additions(1.0f, app::kGroupDt[g]);   // 101 in R10, 51 in R20
        h.run_passes(g, more);
        EXPECT_EQ(h.boolean(out(n) + "DLY_SDRST.DELAY"), 1);
        h.run_passes(g, 1);
        EXPECT_EQ(h.boolean(out(n) + "DLY_SDRST.DELAY"), 0);
        EXPECT_EQ(h.boolean(out(n) + "NOT_ACT_SD.NOT"), 1);
    }
}

// The all-sections-failed flag and its gates, on an R10 and an R20 output.
TEST(AoStatus, AllSectionsFailedGates) {
    struct Case {
        const char* name;
        int num_good, enabled, boot, sd;
        int eq, gt, lt, all_fld;
    };
    const Case cases[] = {
        {"no good section", 0, 1, 1, 0, 1, 0, 0, 1},    {"one good section", 1, 1, 1, 0, 0, 1, 0, 0},
        {"negative count", -1, 1, 1, 0, 0, 0, 1, 0},    {"output disabled", 0, 0, 1, 0, 1, 0, 0, 0},
        {"modules not booted", 0, 1, 0, 0, 1, 0, 0, 0}, {"shut down", 0, 1, 1, 1, 1, 0, 0, 0},
    };
    for (int n : {2, 9}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "output " << n << ": " << c.name);
            LogicHarness h;
            status_inputs(h, n);
            char nn[8];
            std::snprintf(nn, sizeof nn, "%02d", n);
            h.hold(out(n) + "AO_RM.NUM_GOOD", c.num_good);
            h.hold(std::string("CNFG_AO.AO_") + nn + "_ENABL.B_NAME", c.enabled);
            h.hold("A1_A03_AIO.BOOTDONE.NOT", c.boot);
            h.hold(ub_sd(n), c.sd);
            h.run_passes(R10, 110);   // past the start-up mask (1.0 s)
            EXPECT_EQ(h.boolean(out(n) + "GD_EQ_0.EQ"), c.eq);
            EXPECT_EQ(h.boolean(out(n) + "GD_EQ_0.GT"), c.gt);
            EXPECT_EQ(h.boolean(out(n) + "GD_EQ_0.LT"), c.lt);
            EXPECT_EQ(h.boolean(out(n) + "ALL_FLD.B_NAME"), c.all_fld);
        }
    }
}

// The start-up mask: 1.0 s after the power-up delay flag, at once off when it falls.
TEST(AoStatus, StartUpMaskOfTheAllFailedFlags) {
    LogicHarness h;
    status_inputs(h, 1);
    status_inputs(h, 5);
    h.hold("RESET.DLYPWRUPR.DELAY", 0);
    h.run_passes(R20, 3);
    h.hold("RESET.DLYPWRUPR.DELAY", 1);
    h.run_passes(R10, 1);   // the down-copy of the R5 flag
    const int set = additions(1.0f, 0.01f) + 1;   // the pass that finds the timer at 1.0
    int p = 1;
    while (h.boolean("ANA_OUT1.MASK_INIT.DELAY") == 0 && p < 200) {
        EXPECT_EQ(h.boolean("ANA_OUT1.ALL_FLD.B_NAME"), 0);
        h.run_passes(R10, 1);
        ++p;
    }
    EXPECT_EQ(p, set);
    EXPECT_EQ(h.boolean("ANA_OUT1.ALL_FLD.B_NAME"), 1);
    h.run_passes(R20, 2);
    EXPECT_EQ(h.boolean("ANA_OUT5.ALL_FLD.B_NAME"), 1) << "outputs 5..12 through the down-copy";
    h.hold("RESET.DLYPWRUPR.DELAY", 0);
    h.run_passes(R10, 2);
    EXPECT_EQ(h.boolean("ANA_OUT1.MASK_INIT.DELAY"), 0);
    EXPECT_EQ(h.boolean("ANA_OUT1.ALL_FLD.B_NAME"), 0);
}

// Load fault: masked while the output is shut down and 1.0 s after; outputs 9 to 12 in R40.
TEST(AoStatus, LoadFaultMaskedAroundAShutdown) {
    for (int n : {3, 6, 10}) {
        SCOPED_TRACE(n);
        const int g = n <= 4 ? R10 : R20;
        LogicHarness h;
        status_inputs(h, n);
        h.hold(out(n) + "AO_RM.NUM_GOOD", 3);
        h.hold(out(n) + "AO_RM.LOAD_FLT", 1);
        h.hold(ub_sd(n), 1);
        h.run_passes(R40, 3);
        EXPECT_EQ(h.boolean(out(n) + "LOAD_FLT.B_NAME"), 0);
        h.hold(ub_sd(n), 0);
        h.run_passes(g, additions(1.0f, app::kGroupDt[g]) - 4);
        EXPECT_EQ(h.boolean(out(n) + "LOAD_FLT.B_NAME"), 0) << "within 1.0 s of the shutdown";
        h.run_passes(R40, 4);
        EXPECT_EQ(h.boolean(out(n) + "LOADFLT.AND"), 1);
        EXPECT_EQ(h.boolean(out(n) + "LOAD_FLT.B_NAME"), 1);
        char nn[8];
        std::snprintf(nn, sizeof nn, "%02d", n);
        h.hold(std::string("CNFG_AO.AO_") + nn + "_ENABL.B_NAME", 0);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean(out(n) + "LOAD_FLT.B_NAME"), 0) << "output disabled";
    }
}

// The load-fault event of output 1 with a 0.5 s delay: set on the 52nd pass of the fault, a
// fault that drops earlier restarts the delay; a reset clears it only once the fault is gone.
TEST(AoStatus, LoadFaultEventDelayAndReset) {
    LogicHarness h;
    status_inputs(h, 1);
    h.hold("ANA_OUT1.AO_RM.NUM_GOOD", 3);
    h.hold("RESET.RESET.B_NAME", 0);
    h.set_real("ALM_MASTR.EVENT408.DLY_TIME", 0.5f);
    h.run_passes(R160, 2);
    h.hold("ANA_OUT1.AO_RM.LOAD_FLT", 1);
    h.run_passes(R10, 30);
    h.hold("ANA_OUT1.AO_RM.LOAD_FLT", 0);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT408.B_ALARM"), 0);
    h.hold("ANA_OUT1.AO_RM.LOAD_FLT", 1);
    const int set = additions(0.5f, 0.01f) + 1;   // 52
    h.run_passes(R10, set - 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT408.B_ALARM"), 0);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT408.B_ALARM"), 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT408.HORN"), 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT413.B_ALARM"), 0) << "output 2's event";
    h.hold("RESET.RESET.B_NAME", 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT408.B_ALARM"), 1) << "the fault is still there";
    h.hold("ANA_OUT1.AO_RM.LOAD_FLT", 0);
    h.run_passes(R10, 2);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT408.B_ALARM"), 0);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT408.LIGHT"), 0);
}

// The all-failed events of outputs 1 and 2 wait for the power-up override to end.
TEST(AoStatus, AllFailedEventsUnderThePowerUpOverride) {
    LogicHarness h;
    status_inputs(h, 1);
    status_inputs(h, 2);
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 1);
    h.run_passes(R10, 110);   // past the start-up mask
    EXPECT_EQ(h.boolean("ANA_OUT2.ALL_FLD.B_NAME"), 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT409.B_ALARM"), 0);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT414.B_ALARM"), 0);
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 0);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT409.B_ALARM"), 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT414.B_ALARM"), 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.EVENT408.B_ALARM"), 0);
}

// Nothing latches in the first passes with the defaults.
TEST(AoStatus, StartUpWithDefaultsRaisesNothing) {
    LogicHarness h;
    h.run_passes(R160, 3);
    for (const char* e : {"EVENT408", "EVENT409", "EVENT413", "EVENT414"})
        EXPECT_EQ(h.boolean(std::string("ALM_MASTR.") + e + ".B_ALARM"), 0) << e;
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(h.boolean(out(n) + "ALL_FLD.B_NAME"), 0) << n;
        EXPECT_EQ(h.boolean(out(n) + "LOAD_FLT.B_NAME"), 0) << n;
    }
}

// ---- flags beside the channels ----

// Section-A offset of outputs 1 to 4: the lower minimum NO (-2 mA) while the output has two
// sound coils and is not forced, else NC (0 mA); the gain IN_2.
TEST(AoFlags, SectionAOffsetOfTheSlot3Outputs) {
    struct Case {
        int n;
        const char* coil;   // HP for outputs 1, 2; LP for 3, 4
        const char* incal;
        int dual, a_ok, b_ok, not_forced, enable;
        float offset;
    };
    const Case cases[] = {
        {1, "HP", "NOT_INCAL1", 1, 1, 1, 1, 1, -2.0f}, {2, "HP", "NOT_INCAL1", 1, 1, 1, 1, 1, -2.0f},
        {1, "HP", "NOT_INCAL1", 0, 1, 1, 1, 1, 0.0f},  {1, "HP", "NOT_INCAL1", 1, 0, 1, 1, 1, 0.0f},
        {2, "HP", "NOT_INCAL1", 1, 1, 0, 1, 1, 0.0f},  {2, "HP", "NOT_INCAL1", 1, 1, 1, 0, 1, 0.0f},
        {3, "LP", "NOT_INCAL3", 1, 1, 1, 1, 1, -2.0f}, {3, "LP", "NOT_INCAL3", 1, 1, 1, 0, 1, 0.0f},
        {4, "LP", "NOT_INCAL4", 1, 1, 1, 1, 1, -2.0f}, {4, "LP", "NOT_INCAL4", 1, 1, 1, 1, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "output " << c.n << " dual " << c.dual << " A " << c.a_ok << " B "
                                        << c.b_ok << " not forced " << c.not_forced << " IN_5 " << c.enable);
        LogicHarness h;
        const std::string a3 = "A1_A03_AIO.", n = std::to_string(c.n);
        h.hold("ACT_MUX.AO_0" + n + "_DUALCOIL.OR", c.dual);
        h.hold(std::string("ACT_MUX.") + c.coil + "_COIL_A_OK.NOT", c.a_ok);
        h.hold(std::string("ACT_MUX.") + c.coil + "_COIL_B_OK.NOT", c.b_ok);
        h.hold(std::string("CNFG_AO.") + c.incal + ".NOT", c.not_forced);
        h.set_bool(a3 + "BOTH_OK_" + n + ".IN_5", c.enable);
        h.set_real(a3 + "AO_0" + n + "_OFFGN.IN_2", 1.25f);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real(a3 + "AO_" + n + "_MIN.A_SW"), c.offset);
        EXPECT_EQ(h.real(a3 + "AO_0" + n + "_OFFGN.LIST_1"), c.offset);
        EXPECT_EQ(h.real(a3 + "AO_0" + n + "_OFFGN.LIST_2"), 1.25f);
    }
}

// Channel overrides: the kernel's slot disable or the channel's own disable.
TEST(AoFlags, ChannelOverrides) {
    struct Case {
        const char* ovrd;
        const char* section;   // the kernel's disable
        const char* channel;   // the channel's disable
        int group;
    };
    const Case cases[] = {
        {"A1_A03_AIO.CH02_OVRD.OR", "A1_A03_AIO.DIS_KA.OR", "CNFG_AI02.DISAB_CH.B_NAME", R10},
        {"B1_A03_AIO.CH05_OVRD.OR", "B1_A03_AIO.DIS_KB.OR", "CNFG_AI05.DISAB_CH.B_NAME", R10},
        {"B1_A03_AIO.CH0UT2_OVRD.OR", "B1_A03_AIO.DIS_KB.OR", "CNFG_AO.AO_02_DISABL.B_NAME", R10},
        {"B1_A03_AIO.CH0UT4_OVRD.OR", "B1_A03_AIO.DIS_KB.OR", "CNFG_AO.AO_04_DISABL.B_NAME", R10},
        {"C1_A03_AIO.CH0UT4_OVRD.OR", "C1_A03_AIO.DIS_KC.OR", "CNFG_AO.AO_04_DISABL.B_NAME", R10},
        {"C1_A03_AIO.CH12_OVRD.OR", "C1_A03_AIO.DIS_KC.OR", "CNFG_AI12.DISAB_CH.B_NAME", R10},
        {"A1_A05_AIO.CH01_OVRD.OR", "A1_A05_AIO.DIS_KA.OR", "CNFG_AI13.DISAB_CH.B_NAME", R20},
        {"B1_A05_AIO.CH07_OVRD.OR", "B1_A05_AIO.DIS_KB.OR", "CNFG_AI19.DISAB_CH.B_NAME", R20},
        {"C1_A05_AIO.CH24_OVRD.OR", "C1_A05_AIO.DIS_KC.OR", "CNFG_AI36.DISAB_CH.B_NAME", R20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ovrd);
        for (int s = 0; s < 2; ++s)
            for (int ch = 0; ch < 2; ++ch) {
                LogicHarness h;
                h.hold(c.section, s);
                h.hold(c.channel, ch);
                h.run_passes(R160, 2);
                EXPECT_EQ(h.boolean(c.ovrd), s | ch) << "section " << s << " channel " << ch;
            }
    }
}

// Slot-5 channel disables (R10), and the slot-3 health of kernels B and C.
TEST(AoFlags, Slot5DisablesAndSlot3Health) {
    const char* const kernels[] = {"A", "B", "C"};
    for (const char* k : kernels) {
        SCOPED_TRACE(k);
        const std::string s = std::string(k) + "1_A05_AIO.", dis = s + "DIS_K" + k + ".OR";
        const std::string in[] = {s + "F_" + k + "5_FAULT.B_NAME", std::string("CHASSIS.") + k + "_FAULT.B_NAME",
                                  "A1_A05_AIO.DIS_CHANS.NOT"};
        LogicHarness h;
        for (const std::string& i : in) h.hold(i, 0);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean(dis), 0);
        for (const std::string& i : in) {
            h.hold(i, 1);
            h.run_passes(R40, 2);
            EXPECT_EQ(h.boolean(dis), 1) << i;
            h.hold(i, 0);
            h.run_passes(R40, 2);
            EXPECT_EQ(h.boolean(dis), 0) << i;
        }
        h.set_bool(s + "DIS_K" + k + ".IN_4", true);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.boolean(dis), 1) << "tunable";
    }
    for (const char* k : {"B", "C"}) {
        LogicHarness h;
        const std::string s = std::string(k) + "1_A03_AIO.";
        for (int f = 0; f < 2; ++f) {
            h.hold(s + "A3MODFLT_AND.AND", f);
            h.run_passes(R10, 1);
            EXPECT_EQ(h.boolean(s + k + "3HEALTHY.NOT"), 1 - f) << k;
        }
    }
}

// Kernel B's and C's slot-4 identity copies at their image bytes, and the module health.
TEST(AoFlags, Slot4IdentityAndHealthOfKernelsBAndC) {
    struct Copy {
        const char* flag;
        int16_t* word;
        int group;
    };
    const Copy copies[] = {
        {"B1_A04_BI1.FLT.IO_FLT", &R7_TMRin[(112 + 100) / 2], R10},
        {"B1_A04_BI2.FLT.IO_FLT", &R6_TMRin[(288 + 230) / 2], R20},
        {"B1_A04_BI3.FLT.IO_FLT", &R6_TMRin[(288 + 232) / 2], R20},
        {"B1_A04_BO2.FLT.IO_FLT", &R6_TMRin[(288 + 234) / 2], R20},
        {"B1_A04_BO1.FLT.IO_FLT", &R6_TMRin[(288 + 236) / 2], R20},
        {"C1_A04_BI1.FLT.IO_FLT", &R7_TMRin[(224 + 100) / 2], R10},
        {"C1_A04_BI2.FLT.IO_FLT", &R6_TMRin[(576 + 42) / 2], R20},
        {"C1_A04_BI3.FLT.IO_FLT", &R6_TMRin[(576 + 44) / 2], R20},
        {"C1_A04_BO2.FLT.IO_FLT", &R6_TMRin[(576 + 46) / 2], R20},
        {"C1_A04_BO1.FLT.IO_FLT", &R6_TMRin[(576 + 48) / 2], R20},
    };
    for (const Copy& wrong : copies) {
        SCOPED_TRACE(wrong.flag);
        LogicHarness h;
        for (const Copy& c : copies) *c.word = 0x2877;
        *wrong.word = 0x2876;
        h.hold("A1_A03_AIO.BOOTDONE.NOT", 1);
        for (const char* k : {"B", "C"})
            for (const char* g : {"BI01", "BI02", "BI03", "BO01", "BO02"})
                h.hold(std::string(k) + "1_A04_DIO." + g + ".FAULT", 0);
        h.run_passes(R40, 2);
        for (const Copy& c : copies) EXPECT_EQ(h.boolean(c.flag), &c == &wrong ? 1 : 0) << c.flag;
        const bool b = wrong.flag[0] == 'B';
        EXPECT_EQ(h.boolean("B1_A04_DIO.F_B4_FLT.OR"), b ? 1 : 0);
        EXPECT_EQ(h.boolean("B1_A04_DIO.KB_MOD4_FAULT.B_NAME"), b ? 1 : 0);
        EXPECT_EQ(h.boolean("B1_A04_DIO.B4HEALTHY.NOT"), b ? 0 : 1);
        EXPECT_EQ(h.boolean("C1_A04_DIO.F_C4_FLT.OR"), b ? 0 : 1);
        EXPECT_EQ(h.boolean("C1_A04_DIO.KC_MOD4_FAULT.B_NAME"), b ? 0 : 1);
        EXPECT_EQ(h.boolean("C1_A04_DIO.C4HEALTHY.NOT"), b ? 1 : 0);
        // Before the boot the fault is not reported.
        h.hold("A1_A03_AIO.BOOTDONE.NOT", 0);
        h.run_passes(R20, 2);
        EXPECT_EQ(h.boolean(b ? "B1_A04_DIO.KB_MOD4_FAULT.B_NAME" : "C1_A04_DIO.KC_MOD4_FAULT.B_NAME"), 0);
    }
    LogicHarness h;   // a word-group fault alone
    for (const Copy& c : copies) *c.word = 0x2877;
    h.hold("A1_A03_AIO.BOOTDONE.NOT", 1);
    for (const char* k : {"B", "C"})
        for (const char* g : {"BI01", "BI02", "BI03", "BO01", "BO02"})
            h.hold(std::string(k) + "1_A04_DIO." + g + ".FAULT", 0);
    h.hold("C1_A04_DIO.BO02.FAULT", 1);
    h.run_passes(R40, 2);
    EXPECT_EQ(h.boolean("C1_A04_DIO.F_C4_FLT.OR"), 1);
    EXPECT_EQ(h.boolean("B1_A04_DIO.F_B4_FLT.OR"), 0);
}
