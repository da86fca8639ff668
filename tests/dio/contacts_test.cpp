// Contact inputs: the slot-4 contact words of the three kernels, their vote, the contact-input
// user block's signal side and its configuration pass, run on the real application sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/frame/frame.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/blocks/latch_ae_access.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R20 = 2, R40 = 3, R160 = 5;

// The user-block instance name (_ubN) of a parent such as "CNFG_BI.BI_05".
std::string ub(const std::string& parent) {
    const std::string p = user_block_prefix(parent);
    if (p.empty()) ADD_FAILURE() << "no user block " << parent;
    return p.empty() ? "?" : p.substr(0, p.size() - 1);   // without the dot
}

// One kernel's part of a contact word as the input gather leaves it.
struct Part {
    uint16_t input = 0, flags = 0, counter = 0;
    int16_t status = 0;
    uint16_t read_status = 0;
    uint16_t stamps[12] = {};
};

// Clears the input images before the harness makes its start-up passes.
struct ClearImages {
    ClearImages() {
        std::memset(R7_TMRin, 0, sizeof R7_TMRin);
        std::memset(R6_TMRin, 0, sizeof R6_TMRin);
        std::memset(R5_TMRin, 0, sizeof R5_TMRin);
    }
};

class Contacts : public ::testing::Test {
protected:
    Contacts() {
        _SYS_INFO_TS_CLOCK_7 = TimerValue{1000, 0};
        h.hold("DI_TIMES.TS_RST.B_NAME", 0);
        // Three fresh passes bring the start-up stale score back to 0.
        for (int i = 0; i < 3; ++i) r10();
    }
    // Writes kernel A's word 1 (counter advanced by `advance`) and runs one R10 pass.
    void r10(int advance = 1) {
        a.counter = static_cast<uint16_t>(a.counter + advance);
        int16_t* p = R7_TMRioA;
        p[0] = static_cast<int16_t>(a.input);
        p[1] = static_cast<int16_t>(a.flags);
        p[2] = static_cast<int16_t>(a.counter);
        p[3] = a.status;
        p[4] = static_cast<int16_t>(a.read_status);
        for (int k = 0; k < 4; ++k) p[5 + k] = static_cast<int16_t>(a.stamps[k]);
        h.run_passes(R10, 1);
    }
    int32_t di(int n) { return h.boolean("A1_A04_BI1.DI_0" + std::to_string(n) + ".BIO_BI"); }
    int32_t fault() { return h.boolean("A1_A04_DIO.BI01.FAULT"); }
    ClearImages clear_;
    LogicHarness h;
    Part a;
};

constexpr uint16_t kDI01 = 1u << 12, kDI02 = 1u << 13;

// A word is fresh when its counter advanced by 1 to 3 in R10 (also across the wrap), stale
// otherwise: a stale word holds every contact.
TEST_F(Contacts, FreshnessOfTheUpdateCounter) {
    const struct {
        uint16_t from;
        int advance;
        bool fresh;
    } cases[] = {{100, 1, true}, {100, 3, true}, {100, 4, false}, {100, 0, false},
                 {65535, 1, true}, {65535, 2, true}, {65534, 5, false}};
    for (const auto& c : cases) {
        // Counter jumped to from - 3 (stale, score 3), then three fresh passes: score 0, last = from.
        a.input = 0;
        a.counter = static_cast<uint16_t>(c.from - 4);
        for (int i = 0; i < 4; ++i) r10();
        a.input = kDI01;
        r10(c.advance);
        EXPECT_EQ(di(1), c.fresh ? 1 : 0) << c.from << " + " << c.advance;
        EXPECT_EQ(fault(), 0);
    }
}

// From a stale score of 0, three stale passes hold the outputs and the fourth fails the word:
// FAULT and every contact of the word 0; the first fresh pass recovers it.
TEST_F(Contacts, FourStalePassesFailTheWord) {
    a.input = kDI01 | kDI02;
    r10();
    ASSERT_EQ(di(1), 1);
    a.input = 0;
    for (int p = 1; p <= 3; ++p) {
        r10(0);
        EXPECT_EQ(di(1), 1) << "stale pass " << p;
        EXPECT_EQ(fault(), 0);
    }
    a.input = kDI01 | kDI02;
    r10(0);
    EXPECT_EQ(fault(), 1);
    EXPECT_EQ(di(1), 0);
    EXPECT_EQ(di(2), 0);
    EXPECT_EQ(h.boolean("A1_A04_BI1.DI_01.BI_NOT"), 1);
    r10();
    EXPECT_EQ(fault(), 0);
    EXPECT_EQ(di(1), 1);
}

// A stale word whose slot is marked failed (read status 1) is processed all the same; so is a
// kernel missing from the group's good-CPU mask, and a negative module status only flags.
TEST_F(Contacts, FaultSourcesAndProcessing) {
    a.input = kDI01;
    a.read_status = 1;
    r10(0);
    EXPECT_EQ(di(1), 1);
    EXPECT_EQ(fault(), 1);
    a.read_status = 0;
    r10();
    a.status = -1;
    a.input = kDI02;
    r10();
    EXPECT_EQ(fault(), 1);
    EXPECT_EQ(di(2), 1);
    a.status = 0;
    h.cpusgood = 6;   // kernel A not good
    a.input = 0;
    r10();
    r10();
    EXPECT_EQ(fault(), 1);
    EXPECT_EQ(di(2), 0);
    h.cpusgood = 7;
    r10();
    r10();
    EXPECT_EQ(fault(), 0);
}

// Time stamps: CLK plus counter x 64 us, to the nearest millisecond; one on and one off stamp
// per reset cycle; a flag with the arm bit clear changes nothing.
TEST_F(Contacts, TimeStamps) {
    const struct {
        uint16_t counter;
        int32_t clk_us, sec, us;
    } cases[] = {{65535, 999600, 1005, 194000}, {0, 999500, 1001, 0}, {10, 0, 1000, 1000}};
    for (const auto& c : cases) {
        h.hold("DI_TIMES.TS_RST.B_NAME", 1);
        h.run_passes(R160, 1);
        r10();
        h.hold("DI_TIMES.TS_RST.B_NAME", 0);
        h.run_passes(R160, 1);
        r10();
        a.input = a.input ^ kDI01;
        a.flags = kDI01;
        a.stamps[0] = c.counter;
        _SYS_INFO_TS_CLOCK_7 = TimerValue{1000, c.clk_us};
        r10();
        const bool on = (a.input & kDI01) != 0;
        const std::string f = on ? "HI" : "LO";
        EXPECT_EQ(h.boolean("A1_A04_BI1.DI_01." + f + "_TSEVENT"), 1);
        const auto* t = static_cast<const TimerValue*>(h.address("A1_A04_BI1.DI_01." + f + "_TIME"));
        EXPECT_EQ(t->seconds, c.sec) << c.counter;
        EXPECT_EQ(t->microseconds, c.us) << c.counter;
        // The same direction again in this cycle: disarmed, the stamp stays.
        a.input ^= kDI01;
        r10();
        a.input ^= kDI01;
        a.stamps[0] = 999;
        r10();
        EXPECT_EQ(t->microseconds, c.us);
        a.flags = 0;
    }
}

// The reset held at 1 clears and re-arms every pass; a transition flagged in the same pass
// still stamps. Relay readback bits never stamp, on or off.
TEST_F(Contacts, ResetHeldAndReadbacks) {
    h.hold("DI_TIMES.TS_RST.B_NAME", 1);
    h.run_passes(R160, 1);
    a.input = kDI01;
    a.flags = kDI01;
    r10();
    EXPECT_EQ(h.boolean("A1_A04_BI1.DI_01.HI_TSEVENT"), 1);
    a.flags = 0;
    r10();
    EXPECT_EQ(h.boolean("A1_A04_BI1.DI_01.HI_TSEVENT"), 0);
    h.hold("DI_TIMES.TS_RST.B_NAME", 0);
    h.run_passes(R160, 1);
    a.input = 0x0FFF;   // every relay readback
    a.flags = 0x0FFF;
    r10();
    EXPECT_EQ(h.boolean("A1_A04_BI1.FTR_A01_A1.BIO_BI"), 1);
    EXPECT_EQ(h.boolean("A1_A04_BI1.FTR_A06_A2.BI_NOT"), 0);
    a.input = 0;        // and back: a falling edge flagged on every readback
    r10();
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(h.boolean("A1_A04_BI1.DI_0" + std::to_string(n) + ".HI_TSEVENT"), 0);
        EXPECT_EQ(h.boolean("A1_A04_BI1.DI_0" + std::to_string(n) + ".LO_TSEVENT"), 0);
    }
    // The readbacks carry the kind's time-stamp pins, which no pass writes.
    for (int relay = 1; relay <= 6; ++relay)
        for (int leg = 1; leg <= 2; ++leg) {
            const std::string b = "A1_A04_BI1.FTR_A0" + std::to_string(relay) + "_A" + std::to_string(leg) + ".";
            EXPECT_EQ(h.boolean(b + "HI_TSEVENT"), 0) << b;
            EXPECT_EQ(h.boolean(b + "LO_TSEVENT"), 0) << b;
            for (const char* f : {"HI_TIME", "LO_TIME"}) {
                const auto* t = static_cast<const TimerValue*>(h.address(b + f));
                ASSERT_NE(t, nullptr) << b << f;
                EXPECT_EQ(t->seconds, 0) << b << f;
                EXPECT_EQ(t->microseconds, 0) << b << f;
            }
        }
}

// ---- vote and signal side ----

class Vote : public ::testing::Test {
protected:
    Vote() {
        for (const char* k : {"A1_A04_DIO.DIS_KA.OR", "B1_A04_DIO.DIS_KB.OR", "C1_A04_DIO.DIS_KC.OR"})
            h.hold(k, 0);
        h.hold("RESET.RESET.B_NAME", 0);
    }
    void inputs(const std::string& word, int n, int va, int vb, int vc) {
        char b[8];
        std::snprintf(b, sizeof b, "%02d", n);
        h.hold("A1_A04_" + word + ".DI_" + b + ".BIO_BI", va);
        h.hold("B1_A04_" + word + ".DI_" + b + ".BIO_BI", vb);
        h.hold("C1_A04_" + word + ".DI_" + b + ".BIO_BI", vc);
    }
    LogicHarness h;
};

TEST_F(Vote, EnableMaskAndInputs) {
    const struct {
        int dis[3], in[3], dflt, out, good;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 0}, 0, 1, 3}, {{0, 0, 0}, {0, 1, 0}, 1, 0, 3}, {{0, 0, 0}, {0, 1, 1}, 0, 1, 3},
        {{1, 1, 0}, {0, 0, 1}, 0, 1, 1},
        {{0, 0, 1}, {1, 0, 1}, 0, 0, 2}, {{0, 0, 1}, {1, 0, 0}, 1, 1, 2},
        {{0, 0, 1}, {1, 1, 0}, 0, 1, 2}, {{1, 0, 1}, {0, 1, 0}, 0, 1, 1},
        {{1, 1, 1}, {1, 1, 1}, 0, 0, 0}, {{1, 1, 1}, {0, 0, 0}, 1, 1, 0},
    };
    const char* dis[3] = {"A1_A04_DIO.DIS_KA.OR", "B1_A04_DIO.DIS_KB.OR", "C1_A04_DIO.DIS_KC.OR"};
    // A contact voted in R20 and one voted in R40: each group reads the disable flags itself.
    const struct {
        int n, group;
    } contacts[] = {{6, R20}, {12, R40}};
    for (const auto& ct : contacts) {
        char s[16];
        std::snprintf(s, sizeof s, "CNFG_DI%02d", ct.n);
        const std::string sh = s;
        for (const auto& c : cases) {
            for (int k = 0; k < 3; ++k) h.hold(dis[k], c.dis[k]);
            inputs("BI2", ct.n, c.in[0], c.in[1], c.in[2]);
            h.set_bool(sh + ".VAL_SEL.DFLT", c.dflt);
            h.run_passes(ct.group, 1);
            EXPECT_EQ(h.boolean(sh + ".VAL_SEL.B_3_RM"), c.out) << sh;
            EXPECT_EQ(h.boolean(sh + ".DI" + (s + 7) + "_VAL.B_NAME"), c.out) << sh;
            EXPECT_EQ(h.integer(sh + ".VAL_SEL.NUM_GOOD"), c.good) << sh;
        }
    }
}

// Every contact votes its own three readings, kernel A's as input 1, B's as 2, C's as 3: a
// reading that alone disagrees faults its own kernel, and no other contact sees it.
TEST_F(Vote, EachContactVotesItsOwnKernelReadings) {
    for (int n = 2; n <= 24; ++n) {
        const std::string word = n <= 4 ? "BI1" : n <= 12 ? "BI2" : "BI3";
        const int group = n <= 11 ? R20 : R40;
        char s[16];
        std::snprintf(s, sizeof s, "CNFG_DI%02d", n);
        const std::string sh = s;
        h.set_real(sh + ".VAL_SEL.DLY_TIME", 0.0f);
        for (int k = 0; k < 3; ++k) {
            inputs(word, n, k == 0, k == 1, k == 2);
            h.run_passes(group, 1);
            for (int f = 0; f < 3; ++f)
                EXPECT_EQ(h.boolean(sh + ".VAL_SEL.FLT_" + std::to_string(f + 1)), f == k ? 1 : 0)
                    << sh << " kernel " << k;
            EXPECT_EQ(h.boolean(sh + ".VAL_SEL.B_3_RM"), 0) << sh;
            const std::string other = n == 6 ? "CNFG_DI07" : "CNFG_DI06";
            EXPECT_EQ(h.boolean(other + ".VAL_SEL.FLT_1") + h.boolean(other + ".VAL_SEL.FLT_2") +
                          h.boolean(other + ".VAL_SEL.FLT_3"),
                      0)
                << sh;
            inputs(word, n, 0, 0, 0);
            h.hold("RESET.RESET.B_NAME", 1);
            h.run_passes(4, 1);
            h.run_passes(group, 1);
            h.hold("RESET.RESET.B_NAME", 0);
        }
    }
}

// Inputs 1, 1, 0 from the first pass: FLT_3 in R20 pass 7 (0.1 s), pass 10 (0.16 s, contact
// 07), R40 pass 4; it stays until the global reset.
TEST_F(Vote, FaultFlagTiming) {
    const struct {
        const char* word;
        int contact, group, pass;
        float dly;
    } cases[] = {{"BI2", 5, R20, 7, -1}, {"BI2", 7, R20, 10, -1}, {"BI3", 13, R40, 4, -1},
                 {"BI2", 5, R20, 1, 0.0f}};
    for (const auto& c : cases) {
        char s[16];
        std::snprintf(s, sizeof s, "CNFG_DI%02d", c.contact);
        const std::string sh = s;
        if (c.dly >= 0) h.set_real(sh + ".VAL_SEL.DLY_TIME", c.dly);
        inputs(c.word, c.contact, 1, 1, 0);
        int seen = 0;
        for (int p = 1; p <= 12 && seen == 0; ++p) {
            h.run_passes(c.group, 1);
            if (h.boolean(sh + ".VAL_SEL.FLT_3") == 1) seen = p;
        }
        EXPECT_EQ(seen, c.pass) << sh;
        EXPECT_EQ(h.boolean(sh + ".VAL_SEL.FLT_1") + h.boolean(sh + ".VAL_SEL.FLT_2"), 0);
        inputs(c.word, c.contact, 1, 1, 1);
        h.run_passes(c.group, 3);
        EXPECT_EQ(h.boolean(sh + ".VAL_SEL.FLT_3"), 1);
        h.hold("RESET.RESET.B_NAME", 1);
        h.run_passes(4, 1);
        h.run_passes(c.group, 1);
        EXPECT_EQ(h.boolean(sh + ".VAL_SEL.FLT_3"), 0);
        h.hold("RESET.RESET.B_NAME", 0);
        inputs(c.word, c.contact, 0, 0, 0);
        h.run_passes(c.group, 2);
    }
}

// The inversion in force is plain state that starts at 0: the EE file saves the request
// (INVRT.IN) of every contact block, local and remote, never the latch.
TEST_F(Vote, InversionLatchIsNotSaved) {
    auto saved = [](const void* slot) {
        int n = 0;
        for (const eeinit_entry* e = &_eeinittab[1]; e->type != 0xFFFFFFFFu; ++e) n += e->live == slot;
        return n;
    };
    std::vector<std::string> parents;
    for (int k = 2; k <= 24; ++k) parents.push_back((k < 10 ? "CNFG_BI.BI_0" : "CNFG_BI.BI_") + std::to_string(k));
    for (int k = 1; k <= 16; ++k) parents.push_back("JV4_BI.BI_" + std::to_string(k));
    for (const std::string& p : parents) {
        const std::string u = ub(p);
        EXPECT_EQ(saved(h.address(u + ".INVRT.IN")), 1) << p;
        EXPECT_EQ(saved(h.address(u + ".INVERTED.LATCH")), 0) << p;
    }
}

// The inversion follows INVRT.IN only while configuration is allowed; the signal side reads the
// latch of the last completed R160 pass.
TEST_F(Vote, InversionOnlyInsideTheConfigurationWindow) {
    const std::string u = ub("CNFG_BI.BI_05");
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    inputs("BI2", 5, 1, 1, 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean(u + ".BI_SIGNAL.B_NAME"), 1);
    h.set_bool(u + ".INVRT.IN", true);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean(u + ".INVERTED.LATCH"), 0);
    EXPECT_EQ(h.boolean(u + ".BI_SIGNAL.B_NAME"), 1);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean(u + ".INVERTED.LATCH"), 1);
    EXPECT_EQ(h.boolean(u + ".BI_SIGNAL.B_NAME"), 1);   // R20 sees it from the next R160 release
    h.run_passes(R160, 1);
    h.run_passes(R20, 1);
    EXPECT_EQ(h.boolean(u + ".BI_SIGNAL.B_NAME"), 0);
    EXPECT_EQ(h.boolean(u + ".SIGNAL.B_NAME"), 1);
    // Closed again: clearing INVRT.IN keeps the inversion.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.set_bool(u + ".INVRT.IN", false);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean(u + ".INVERTED.LATCH"), 1);
    // Contact 13: signal side in R40 over two chunks.
    const std::string u13 = ub("CNFG_BI.BI_13");
    inputs("BI3", 13, 1, 1, 1);
    h.run_passes(R40, 2);
    EXPECT_EQ(h.boolean(u13 + ".BI_SIGNAL.B_NAME"), 1);
}

// ---- configuration pass ----

class Config : public Vote {
protected:
    // One R160 pass with the configuration window held open or closed; the sample pulse is the
    // calibration sheet's own (1 in every second pass while the window is open).
    void cfg_pass(bool open) {
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", open);
        h.run_passes(R160, 1);
    }
};

TEST_F(Config, FunctionNumberSampledInsideTheWindow) {
    const std::string u = ub("CNFG_BI.BI_06");
    h.set_int(u + ".FUNCT.IN", 33);
    cfg_pass(true);
    cfg_pass(true);
    EXPECT_EQ(h.integer(u + ".BI_FUNCTION.SAMP_ITUNE"), 33);
    EXPECT_EQ(h.integer(u + ".FUNCT_INT.I_NAME"), 33);
    // The wizard's number replaces the entered one.
    h.set_bool(u + ".WIZ_ENA.IN", true);
    h.set_int(u + ".WIZ_FUNCT.IN", 12);
    cfg_pass(true);
    cfg_pass(true);
    EXPECT_EQ(h.integer(u + ".FUNCT_INT.I_NAME"), 12);
    // Limited to 1 .. 110 when sampled.
    const struct {
        int32_t entered, sampled;
    } cases[] = {{0, 1}, {-5, 1}, {111, 110}, {110, 110}};
    for (const auto& c : cases) {
        h.set_int(u + ".WIZ_FUNCT.IN", c.entered);
        cfg_pass(true);
        cfg_pass(true);
        EXPECT_EQ(h.integer(u + ".FUNCT_INT.I_NAME"), c.sampled) << c.entered;
    }
    // Window closed: neither an entered number nor a written live value takes effect.
    h.set_int(u + ".WIZ_FUNCT.IN", 40);
    h.set_int(u + ".BI_FUNCTION.TUNE", 0);
    for (int i = 0; i < 4; ++i) cfg_pass(false);
    EXPECT_EQ(h.integer(u + ".FUNCT_INT.I_NAME"), 110);
    EXPECT_EQ(h.integer(u + ".BI_FUNCTION.SAMP_ITUNE"), 110);
}

// The defaults: contacts 02 to 04 carry functions 2 to 4, the others 1; tags BI02 .. BI24.
TEST_F(Config, InstanceDefaults) {
    for (int i = 0; i < 4; ++i) cfg_pass(true);
    const struct {
        const char* parent;
        int32_t function;
        const char* tag;
        const char* usage;
    } cases[] = {{"CNFG_BI.BI_02", 2, "BI02", "Reset Command"}, {"CNFG_BI.BI_04", 4, "BI04", "Lower Speed"},
                 {"CNFG_BI.BI_05", 1, "BI05", "Not Used"}, {"CNFG_BI.BI_24", 1, "BI24", "Not Used"}};
    for (const auto& c : cases) {
        const std::string u = ub(c.parent);
        EXPECT_EQ(h.integer(u + ".FUNCT_INT.I_NAME"), c.function) << c.parent;
        EXPECT_EQ(h.text(u + ".TAG.S_NAME"), c.tag);
        EXPECT_EQ(h.text(u + ".USAGE.S_NAME"), c.usage);
        EXPECT_EQ(h.boolean(u + ".BI_USED.GT"), c.function > 1 ? 1 : 0);
    }
}

// The generic clamp of the live value acts only once every group has run with the message
// mechanism (AllRgExecutedwMMM).
TEST_F(Config, NoClampBeforeAllGroupsRan) {
    const std::string u = ub("CNFG_BI.BI_08");
    h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.set_int(u + ".BI_FUNCTION.TUNE", 20000000);
    AllRgExecuted = 0;
    AllRgExecutedwMMM = 0;
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer(u + ".BI_FUNCTION.SAMP_ITUNE"), 20000000);
    EXPECT_EQ(h.boolean(u + ".BI_FUNCTION.LIMITED"), 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.integer(u + ".BI_FUNCTION.SAMP_ITUNE"), 10000000);
    EXPECT_EQ(h.boolean(u + ".BI_FUNCTION.LIMITED"), 1);
}

// ---- function multiplexers ----

class Mux : public ::testing::Test {
protected:
    Mux() {
        for (int n = 2; n <= 24; ++n) contact(n, 0, 0);
        for (int k = 1; k <= 16; ++k) {
            h.hold("VTRX_OUTS.JV_BINS.LIST_" + std::to_string(k), 0);
            h.hold("VTRX_OUTS.JV_BINS_FUN.LIST_" + std::to_string(k), 0);
        }
        h.hold("CNFG_DI01.DI01_VAL.B_NAME", 0);
    }
    // Local contact n: its final signal and its function number (held against their producers,
    // so the tests use contacts whose producers run in other chunks than the multiplexers).
    void contact(int n, int signal, int function) {
        char p[16];
        std::snprintf(p, sizeof p, "CNFG_BI.BI_%02d", n);
        const std::string u = ub(p);
        h.hold(u + ".BI_SIGNAL.B_NAME", signal);
        h.hold(u + ".FUNCT_INT.I_NAME", function);
    }
    // Through R160 (use flags) to the next release, then R20 and R40.
    void settle() {
        h.run_passes(R160, 2);
        h.run_passes(R40, 2);
    }
    int32_t b(const std::string& name) { return h.boolean("BI_MUX." + name + ".B_NAME"); }
    LogicHarness h;
};

TEST_F(Mux, DefaultsWhenNoContactCarriesAFunction) {
    settle();
    const struct {
        const char* signal;
        int32_t value;
    } cases[] = {{"EXT_TRIP_2", 1}, {"EXT_TRIP_15", 1}, {"START_PERM1_CONT", 1}, {"START_PERM3_CONT", 1},
                 {"TAJ11_DRVR_STAT", 1}, {"ZEM6_DRVR_STAT", 1}, {"IDLE_RATED_CONT", 0}, {"RESET_CONT", 0},
                 {"EXT_TRIP_2_USED", 0}, {"RESET_USED", 0}, {"EXT_ALM_1", 0}};
    for (const auto& c : cases) EXPECT_EQ(b(c.signal), c.value) << c.signal;
}

// Two contacts on function 2: the later source (contact 07) decides; a node contact comes after
// every local one.
TEST_F(Mux, LaterSourceWins) {
    contact(3, 1, 2);
    contact(7, 0, 2);
    settle();
    EXPECT_EQ(b("RESET_CONT"), 0);
    EXPECT_EQ(b("RESET_USED"), 1);
    contact(3, 0, 2);
    contact(7, 1, 2);
    settle();
    EXPECT_EQ(b("RESET_CONT"), 1);
    h.hold("VTRX_OUTS.JV_BINS_FUN.LIST_1", 2);
    settle();
    EXPECT_EQ(b("RESET_CONT"), 0);
    // Function 85 reaches its R40 copy.
    contact(6, 1, 85);
    settle();
    EXPECT_EQ(b("EXT_ALM_1"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_AUX.ENBL_CONT_USED.B_NAME"), 0);
}

// Each node contact routes its own value under its own function number, in R20 and in the
// R160 use flags.
TEST_F(Mux, EachNodeContactRoutesItsOwnValueAndFunction) {
    settle();
    ASSERT_EQ(b("IDLE_RATED_USED"), 0);
    for (int k = 1; k <= 16; ++k) {
        const std::string n = std::to_string(k);
        h.hold("VTRX_OUTS.JV_BINS.LIST_" + n, 1);
        h.hold("VTRX_OUTS.JV_BINS_FUN.LIST_" + n, 9);
        settle();
        EXPECT_EQ(b("IDLE_RATED_CONT"), 1) << k;
        EXPECT_EQ(b("IDLE_RATED_USED"), 1) << k;
        h.hold("VTRX_OUTS.JV_BINS.LIST_" + n, 0);
        h.hold("VTRX_OUTS.JV_BINS_FUN.LIST_" + n, 0);
    }
}

// Function numbers outside 1 .. 110 route and mark nothing; function 1 writes OUT_1 only.
TEST_F(Mux, OutOfRangeFunctionsRouteNothing) {
    for (int f : {0, 111, -3}) {
        contact(5, 0, f);   // a trip input opened on an invalid number
        settle();
        for (int k = 2; k <= 110; ++k)
            EXPECT_EQ(h.boolean("BI_MUX.BI_FUNC_USED.OUT_" + std::to_string(k)), 0) << f;
        EXPECT_EQ(b("EXT_TRIP_2"), 1);
    }
    contact(5, 1, 1);
    settle();
    EXPECT_EQ(h.boolean("BI_MUX.CONT_MUX.OUT_1"), 1);
    EXPECT_EQ(h.boolean("BI_MUX.BI_FUNC_USED.OUT_1"), 1);
    contact(20, 1, 24);
    contact(4, 1, 5);
    settle();
    EXPECT_EQ(b("AUX_ENBL_CONT"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_AUX.ENBL_CONT_USED.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_AUX.GEN_BRKR.B_NAME"), 1);
}

// ---- time records ----

class Times : public Mux {
protected:
    // The latch-order list lies in a record that a program start finds zeroed; the harness
    // clears only the pools, so a test starts the list afresh.
    Times() { std::fill_n(const_cast<int16_t*>(latch_ae_blocks[2].n_index), 24 + 2, int16_t{0}); }
    TimerValue& stamp(const std::string& name) { return *static_cast<TimerValue*>(h.address(name)); }
    TimerValue rec(const std::string& name) { return stamp("DI_TIMES." + name); }
};

bool same(TimerValue a, TimerValue b) { return a.seconds == b.seconds && a.microseconds == b.microseconds; }

// The latest kernel stamp per contact, filed under the contact's function number; of two
// contacts with one function the later contact's, whatever its time; nothing above 99.
TEST_F(Times, RecordsByFunctionNumber) {
    stamp("A1_A04_BI2.DI_05.HI_TIME") = {100, 2000};
    stamp("B1_A04_BI2.DI_05.HI_TIME") = {100, 1000};
    stamp("C1_A04_BI2.DI_05.HI_TIME") = {100, 1000};
    stamp("B1_A04_BI1.DI_03.HI_TIME") = {300, 0};
    stamp("C1_A04_BI2.DI_07.HI_TIME") = {200, 0};
    stamp("A1_A04_BI2.DI_07.LO_TIME") = {-5, 0};   // seconds compare signed
    stamp("B1_A04_BI2.DI_07.LO_TIME") = {-6, 999000};
    contact(5, 0, 26);
    contact(3, 0, 2);
    contact(7, 0, 2);
    contact(6, 0, 104);
    stamp("A1_A04_BI2.DI_06.HI_TIME") = {400, 0};
    settle();
    EXPECT_TRUE(same(rec("DI05_ON.T_MAX"), {100, 2000}));
    EXPECT_TRUE(same(rec("HI_TIME.OUT_26"), {100, 2000}));
    EXPECT_TRUE(same(rec("HI_TIME.OUT_2"), {200, 0}));   // contact 07, not the later 300 s of 03
    EXPECT_TRUE(same(rec("LO_TIME.OUT_2"), {0, 0}));     // max of {-5, 0}, {-6, ..} and {0, 0}
    for (int f = 1; f <= 99; ++f) {
        if (f == 2 || f == 26) continue;
        EXPECT_TRUE(same(rec("HI_TIME.OUT_" + std::to_string(f)), {0, 0})) << f;
    }
}

// Every function number has its own on and off record: five rounds give the 23 contacts the
// functions 1 .. 99, each contact's stamps carrying its function number as seconds.
TEST_F(Times, EachFunctionHasItsOwnRecords) {
    for (int round = 0; round < 5; ++round) {
        for (int n = 2; n <= 24; ++n) {
            const int f = round * 23 + n - 1;
            char d[16];
            std::snprintf(d, sizeof d, "%s.DI_%02d.", n <= 4 ? "BI1" : n <= 12 ? "BI2" : "BI3", n);
            stamp(std::string("A1_A04_") + d + "HI_TIME") = {f, 0};
            stamp(std::string("A1_A04_") + d + "LO_TIME") = {f, 500};
            contact(n, 0, f);
        }
        settle();
        for (int f = round * 23 + 1; f <= std::min(99, round * 23 + 23); ++f) {
            EXPECT_TRUE(same(rec("HI_TIME.OUT_" + std::to_string(f)), {f, 0})) << f;
            EXPECT_TRUE(same(rec("LO_TIME.OUT_" + std::to_string(f)), {f, 500})) << f;
        }
    }
}

// Every contact's on and off time is the latest of its three kernels' stamps, whichever kernel
// holds it: three rounds give each of the 23 contacts each kernel as the latest once, for the on
// and the off stamp apart. The latest wins on the microseconds at equal seconds, and over a
// stamp with more microseconds but fewer seconds.
TEST_F(Times, EachContactTakesTheLatestStampOfItsThreeKernels) {
    static const char* const kKernels[3] = {"A1_A04_", "B1_A04_", "C1_A04_"};
    auto channel = [](int k, int n) {
        char name[32];
        std::snprintf(name, sizeof name, "%sBI%d.DI_%02d.", kKernels[k], n <= 4 ? 1 : n <= 12 ? 2 : 3, n);
        return std::string(name);
    };
    // The stamps of kernel k when kernel `latest` holds the latest one.
    auto stamp_of = [](int n, int k, int latest) {
        if (k == latest) return TimerValue{1000 + n, 5};
        if (k == (latest + 1) % 3) return TimerValue{1000 + n, 4};
        return TimerValue{999 + n, 999999};
    };
    for (int round = 0; round < 3; ++round) {
        for (int n = 2; n <= 24; ++n) {
            for (int k = 0; k < 3; ++k) {
                stamp(channel(k, n) + "HI_TIME") = stamp_of(n, k, (n + round) % 3);
                stamp(channel(k, n) + "LO_TIME") = stamp_of(n, k, (n + round + 1) % 3);
            }
        }
        settle();
        for (int n = 2; n <= 24; ++n) {
            char on[16], off[16];
            std::snprintf(on, sizeof on, "DI%02d_ON.T_MAX", n);
            std::snprintf(off, sizeof off, "DI%02d_OFF.T_MAX", n);
            EXPECT_TRUE(same(rec(on), TimerValue{1000 + n, 5}))
                << "contact " << n << " on, latest in kernel " << "ABC"[(n + round) % 3];
            EXPECT_TRUE(same(rec(off), TimerValue{1000 + n, 5}))
                << "contact " << n << " off, latest in kernel " << "ABC"[(n + round + 1) % 3];
        }
    }
}

// The trip time goes under LO_TIME.SEL_1 when it is 1 .. 99: neither 0 (the default) nor 100.
TEST_F(Times, TripTimeSelector) {
    stamp("B1_A04_BI1.DI_01.LO_TIME") = {50, 5000};
    const struct {
        int32_t sel;
        int filed;
    } cases[] = {{0, 0}, {100, 0}, {7, 7}, {99, 99}};
    for (const auto& c : cases) {
        h.set_int("DI_TIMES.LO_TIME.SEL_1", c.sel);
        settle();
        EXPECT_TRUE(same(rec("TRIP_TIME.T_MAX"), {50, 5000}));
        for (int f = 1; f <= 99; ++f) {
            const TimerValue want = f == c.filed ? TimerValue{50, 5000} : TimerValue{0, 0};
            EXPECT_TRUE(same(rec("LO_TIME.OUT_" + std::to_string(f)), want)) << c.sel << " " << f;
        }
    }
}

// Contacts 03 and 07 active in one pass: both latch, 03 first; a time-stamp reset while 03 is
// still active keeps it and renumbers. The table is served as latch type 3.
TEST_F(Times, FirstOutListOfActiveContacts) {
    h.hold("RESET.TS_RSET.B_NAME", 0);
    for (int n = 3; n <= 11; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "CNFG_DI%02d.DI%02d_VAL.B_NAME", n, n);
        h.hold(name, 0);
    }
    stamp("A1_A04_BI2.DI_07.HI_TIME") = {70, 7000};
    settle();
    h.hold("CNFG_DI03.DI03_VAL.B_NAME", 1);
    h.hold("CNFG_DI07.DI07_VAL.B_NAME", 1);
    h.run_passes(R20, 1);
    EXPECT_EQ(h.integer("DI_TIMES.TS_DI_ON.ALM_NO_3"), 1);
    EXPECT_EQ(h.integer("DI_TIMES.TS_DI_ON.ALM_NO_7"), 2);
    EXPECT_EQ(h.integer("DI_TIMES.TS_DI_ON.FIRST_ALM"), 3);
    EXPECT_TRUE(same(rec("TS_DI_ON.EV_TM_7"), {70, 7000}));
    EXPECT_EQ(GetLatchAESize(3), 2);
    h.hold("CNFG_DI07.DI07_VAL.B_NAME", 0);
    h.hold("RESET.TS_RSET.B_NAME", 1);
    h.run_passes(R160, 2);
    h.run_passes(R20, 2);
    EXPECT_EQ(h.boolean("DI_TIMES.TS_DI_ON.SEL_3"), 1);
    EXPECT_EQ(h.integer("DI_TIMES.TS_DI_ON.ALM_NO_3"), 1);
    EXPECT_EQ(h.boolean("DI_TIMES.TS_DI_ON.SEL_7"), 0);
    EXPECT_EQ(h.integer("DI_TIMES.TS_DI_ON.ALM_NO_7"), 0);
    EXPECT_EQ(GetLatchAESize(3), 1);
}

// Contact 02 enters the list by its signal after the inversion, the inner word of its contact
// block, read in the pass it changes.
TEST_F(Times, ContactTwoEntersTheFirstOutList) {
    h.hold("RESET.TS_RSET.B_NAME", 0);
    h.hold("_ub62.BI_SIGNAL.B_NAME", 0);
    settle();
    EXPECT_EQ(h.boolean("DI_TIMES.TS_DI_ON.SEL_2"), 0);
    h.hold("_ub62.BI_SIGNAL.B_NAME", 1);
    h.run_passes(R20, 1);
    EXPECT_EQ(h.boolean("DI_TIMES.TS_DI_ON.SEL_2"), 1);
    EXPECT_EQ(h.integer("DI_TIMES.TS_DI_ON.FIRST_ALM"), 2);
}

}  // namespace
