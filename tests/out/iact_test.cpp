// The integrating actuators on the real program's sheets: demand selection and forcing, the
// slot-6 channels with their image words and the owner's direct register writes, the fault
// groups with their event-log lines, and the section shutdowns.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/frame/frame.h"
#include "app/framework/framework_start.h"
#include "app/logic/08_out/iact_channels.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/persist/eventlog.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kztime.h"
#include "runtime/tmr/dualport.h"
#include "tests/alarm/event_log_rows.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R20 = 2, R160 = 5;

// The direct writes of the pass, in order.
std::vector<std::pair<uint32_t, uint16_t>> g_writes;
void record(uint32_t addr, uint16_t value) { g_writes.emplace_back(addr, value); }

// Kernel part and first halfword of each channel in R6_TMRin: KA_A6_ACT.ACT_01, KB_A6_ACT.ACT_01,
// KA_A6_ACT.ACT_02, KB_A6_ACT.ACT_02 (bytes 98, 54, 192, 148 of their parts).
struct Inst {
    const char* name;
    int16_t** part;
    int word;
    int out_byte;   // first byte of its 22 halfwords in R6_TMRo
};
const Inst kInst[4] = {{"KA_A6_ACT.ACT_01", &R6_TMRioA, 49, 32},
                       {"KB_A6_ACT.ACT_01", &R6_TMRioB, 27, 76},
                       {"KA_A6_ACT.ACT_02", &R6_TMRioA, 96, 120},
                       {"KB_A6_ACT.ACT_02", &R6_TMRioB, 74, 164}};

int16_t& in_word(int inst, int byte) { return (*kInst[inst].part)[kInst[inst].word + byte / 2]; }
uint16_t out_word(int inst, int byte) { return static_cast<uint16_t>(R6_TMRo[(kInst[inst].out_byte + byte) / 2]); }

// The recorder in place, CPU A, both slot-6 modules working and reporting healthy from the
// start-up pass on.
struct Start {
    Start() {
        app::iact_register_write = record;
        who_i_am = 0;
        _A6_fail_flag = 0;
        _A12_fail_flag = 0;
        g_writes.clear();
        for (int16_t& w : R6_TMRin) w = 0;
        for (int16_t& w : R6_TMRo) w = 0;
        for (int i = 0; i < 4; ++i) {
            in_word(i, 0) = static_cast<int16_t>(0x8000);
            in_word(i, 2) = 1;
        }
        R6_TMRin[143] = 0x1426;         // kernel A's slot-6 module identity
        R6_TMRin[144 + 143] = 0x1426;   // kernel B's
    }
    ~Start() { app::iact_register_write = KZIO_vmeWrUint16; who_i_am = 0; }
};

struct Rig : Start {
    LogicHarness h;
    bool healthy = true;   // modules report healthy (bit 15) and update every pass
    Rig() {
        h.hold("IFACE_IN_DRVPAK.NOTCALMODE.NOT", 1);
        h.hold("CNFGIACT1.DUAL_PROP.A_SW", 1.0);
        h.hold("CNFGIACT2.DUAL_PROP.A_SW", 1.0);
        h.hold("IACT1_CAL.NOT_IN_CAL.SFC_STEP", 1);
        h.hold("IACT2_CAL.NOT_IN_CAL.SFC_STEP", 1);
        // No configuration sampling unless a test asks for it.
        h.hold("IFACE_IN_DRVPAK.CNFG_SAMPL.B_NAME", 0);
        h.hold("IFACE_IN_DRVPAK.IO_LOCK_OR_PWR.B_NAME", 0);
        // The slot-6 actuator modules are used (else their override acts on both latches).
        h.hold("SLOTS_A5_A6.A6_DRV_PAK.B_NAME", 1);
        h.hold("CNFG_OPERATE.TRIP_ACTS.B_NAME", 0);   // a trip does not force the actuators closed
    }
    // n R20 passes; a healthy module's counter advances by one per pass.
    void passes(int n) {
        for (int k = 0; k < n; ++k) {
            if (healthy) {
                for (int i = 0; i < 4; ++i) {
                    in_word(i, 0) = static_cast<int16_t>(0x8000);
                    in_word(i, 2) = static_cast<int16_t>(in_word(i, 2) + 1);
                }
            }
            h.run_passes(R20, 1);
        }
    }
    // Until the R20 passes see values held on the R160 sheets (their up copies).
    void settle() {
        const int target = h.passes(R160) + 2;
        while (h.passes(R160) < target) passes(1);
        passes(1);
    }
};

}  // namespace

TEST(Actuators, FunctionSelectsTheDemandOnlyInTheConfigurationWindow) {
    struct Case {
        int window, configured;
        int function;
        float ctrl;
    };
    // HP 40 %, HP2 50 %, LP 60 %, LP2 70 %.
    const Case cases[] = {{1, 3, 3, 50.0f}, {1, 0, 1, 0.0f}, {1, 9, 5, 70.0f}, {0, 3, 1, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "window " << c.window << " configured " << c.configured);
        Rig r;
        r.h.hold("ACT_MUX.HP_DEMAND.A_NAME", 40.0);
        r.h.hold("ACT_MUX.HP2_DEMAND.A_NAME", 50.0);
        r.h.hold("ACT_MUX.LP_DEMAND.A_NAME", 60.0);
        r.h.hold("ACT_MUX.LP2_DEMAND.A_NAME", 70.0);
        r.h.hold("IFACE_IN_DRVPAK.IO_LOCK_OR_PWR.B_NAME", c.window);
        r.h.hold("IFACE_IN_DRVPAK.CNFG_SAMPL.B_NAME", 1);
        r.h.hold("CNFGIACT1.A6ACT1.I_NAME", c.configured);
        r.settle();
        r.passes(60);   // past the power-up shutdown
        EXPECT_EQ(r.h.integer("CNFGIACT1.FUNCTION.SAMP_ITUNE"), c.function);
        EXPECT_EQ(r.h.boolean("CNFGIACT1.NOTUSED.EQ"), c.function == 1 ? 1 : 0);
        EXPECT_FLOAT_EQ(r.h.real("KA_A6_ACT.ACT_01.ACT_CTRL"), c.ctrl);
        EXPECT_FLOAT_EQ(r.h.real("KB_A6_ACT.ACT_01.ACT_CTRL"), c.ctrl);
    }
}

TEST(Actuators, DemandClampedAndItsWordInEachSectionsHalfwords) {
    Rig r;
    r.h.hold("ACT_MUX.HP_DEMAND.A_NAME", 120.0);
    r.h.set_int("CNFGIACT1.FUNCTION.SAMP_ITUNE", 2);
    r.h.set_int("CNFGIACT2.FUNCTION.SAMP_ITUNE", 2);
    r.settle();
    r.passes(60);   // past the power-up shutdown
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kInst[i].name);
        EXPECT_FLOAT_EQ(r.h.real(std::string(kInst[i].name) + ".ACT_CTRL"), 110.0f);
        EXPECT_EQ(out_word(i, 22), 18022);   // 110 x 163.84
        EXPECT_EQ(out_word(i, 24), 1);
    }
}

TEST(Actuators, EachInstanceReadsAndWritesItsOwnWords) {
    // Golden offsets: a section shut down by its own spare input clears only its own enable
    // word; its current, record and checksum come from its own input words; the partner words
    // it receives are those the other section's module sends.
    const int partner_sent[4] = {21, 90, 68, 137};   // halfword of the sent words, other part
    const char* const sd[4] = {"KA_A6_ACT.SD_KA_CH1.IN_2", "KB_A6_ACT.SD_KA_CH1.IN_2",
                               "KA_A6_ACT.SD_KA_CH2.IN_2", "KB_A6_ACT.SD_KA_CH2.IN_2"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kInst[i].name);
        Rig r;
        r.passes(60);
        r.h.set_bool(sd[i], true);
        for (int j = 0; j < 4; ++j) {
            in_word(j, 6) = static_cast<int16_t>(64 * (j + 1));   // output current, counts
            in_word(j, 30) = 0;                                    // slot read
        }
        in_word(i, 36) = 0x2CAC;   // record word 1, low half
        in_word(i, 38) = 0x5000;   //                 high half
        in_word(i, 80) = 0x1234;   // checksum
        in_word(i, 28) = -3;       // calibration status, signed
        int16_t* other = i % 2 == 0 ? R6_TMRioB : R6_TMRioA;
        for (int k = 0; k < 6; ++k) other[partner_sent[i] + k] = static_cast<int16_t>(0x100 * i + k + 1);
        r.passes(1);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(out_word(j, 24), j == i ? 0 : 1) << "enable of " << kInst[j].name;
            EXPECT_FLOAT_EQ(r.h.real(std::string(kInst[j].name) + ".MA_OUT"), 64.0f * (j + 1) * 0.0152587890625f);
        }
        const std::string n = kInst[i].name;
        EXPECT_EQ(r.h.integer(n + ".TEMP__1"), 0x50002CAC);
        EXPECT_EQ(static_cast<uint32_t>(r.h.integer(n + ".TEMP__12")), 0x80181234u);
        EXPECT_EQ(r.h.integer(n + ".CAL_STATUS"), -3);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(out_word(i, 28 + 2 * k), 0x100 * i + k + 1) << k;
        EXPECT_EQ(out_word(i, 8), 0);   // lead-lag words
        EXPECT_EQ(out_word(i, 14), 0);
    }
}

// A channel's calibration record words are kept in the EE file (one save-table entry each,
// compiled default 0) without being tunables: no limit entry, a plain debug entry.
TEST(Actuators, CalibrationWordsAreSavedNotTuned) {
    Rig r;
    for (const Inst& c : kInst)
        for (int k = 1; k <= 13; ++k) {
            const std::string n = std::string(c.name) + ".TEMP__" + std::to_string(k);
            SCOPED_TRACE(n);
            const void* slot = r.h.address(n);
            ASSERT_NE(slot, nullptr);
            int saved = 0;
            for (const eeinit_entry* e = &_eeinittab[1]; e->type != 0xFFFFFFFFu; ++e)
                if (e->live == slot) {
                    ++saved;
                    EXPECT_EQ(*static_cast<const int32_t*>(e->dflt), 0);
                }
            EXPECT_EQ(saved, 1);
            for (int i = 0; i < _numEEITUNES; ++i) EXPECT_NE(_int_tune[i].live, slot);
            int plain = 0;   // a tunable's debug entry points at its limit entry, not the slot
            for (const dbug_var_entry* d = &_dbug_var[1]; d->type != 0; ++d) plain += d->address == slot && d->kind == ' ';
            EXPECT_EQ(plain, 1);
        }
}

// The actuators' retained real constants are tunables: each has its limit entry and one save
// entry with its compiled default. The fault delays are held to 0 .. 5 s, the power-up delay
// to 0 .. 20 s, the own demand to -100 .. 100 % and the forcing rate to 0.25 .. 10000; the
// constants no one gives limits stay open.
TEST(Actuators, RetainedRealConstantsAreTunables) {
    Rig r;
    const struct {
        const char* name;
        float dflt, min, max;
    } cases[] = {
        {"IACT1_FLT.ADRVFLTDLY.DLY_TIME", 0.5f, 0.0f, 5.0f},
        {"IACT1_FLT.FBFAIL_1A.DLY_TIME", 0.5f, 0.0f, 5.0f},
        {"IACT2_FLT.FBOPEN2B.DLY_TIME", 0.5f, 0.0f, 5.0f},
        {"IACT1_SEL.PWRUPDLY.DLY_TIME", 10.0f, 0.0f, 20.0f},
        {"IACT2_SEL.PWRUPDLY.DLY_TIME", 10.0f, 0.0f, 20.0f},
        {"ACT_MUX.LP_HALF_DMD.IN_2", 0.5f, -1.0e38f, 1.0e38f},
        {"LOAD_REJECT.LOAD_THRES_LP_FRC.IN_2", 10.0f, -1.0e38f, 1.0e38f},
        {"DRVR_SCALE.SELF_PWR_R.R_SP_2", 10000.0f, -1.0e38f, 1.0e38f},
        {"CNFGIACT2.A6_ACT2.IN_1", 0.0f, -100.0f, 100.0f},
        {"CNFGIACT1.A6ACT1FORC.RATE", 1000.0f, 0.25f, 10000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const void* slot = r.h.address(c.name);
        int tuned = 0, saved = 0;
        for (int i = 0; i < _numEEATUNE; ++i)
            if (_an_tune[i].live == slot) {
                ++tuned;
                EXPECT_EQ(_an_tune[i].min, c.min);
                EXPECT_EQ(_an_tune[i].max, c.max);
            }
        for (const eeinit_entry* e = &_eeinittab[1]; e->type != 0xFFFFFFFFu; ++e)
            if (e->live == slot) {
                ++saved;
                EXPECT_EQ(*static_cast<const float*>(e->dflt), c.dflt);
            }
        EXPECT_EQ(tuned, 1);
        EXPECT_EQ(saved, 1);
    }
}

// Each channel takes its own actuator's settings: distinct values per actuator, and the null
// current clamped to that actuator's own maximum.
TEST(Actuators, EachChannelTakesItsOwnActuatorsSettings) {
    struct Act {
        double kp, ki, dither, null_i, max_i;
        bool ct;
        uint16_t null_word;
    };
    const Act acts[2] = {{1.0, 25.0, 25.0, 30.0, 20.0, true, 1310}, {2.0, 50.0, 50.0, 10.0, 40.0, false, 655}};
    Rig r;
    for (int a = 0; a < 2; ++a) {
        const std::string cfg = "CNFGIACT" + std::to_string(a + 1) + ".";
        r.h.hold(cfg + "KP.A_NAME", acts[a].kp);
        r.h.hold(cfg + "KI.A_NAME", acts[a].ki);
        r.h.hold(cfg + "DITHER.A_NAME", acts[a].dither);
        r.h.hold(cfg + "CT_ENBL.B_NAME", acts[a].ct);
        r.h.hold(cfg + "MIN_I.A_NAME", -50.0);
        r.h.hold(cfg + "MAX_I.A_NAME", acts[a].max_i);
        r.h.hold("IACT" + std::to_string(a + 1) + "_CAL.NULL_I.A_NAME", acts[a].null_i);
    }
    r.settle();
    r.passes(1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kInst[i].name);
        const Act& a = acts[i / 2];
        EXPECT_EQ(out_word(i, 0), a.null_word);
        EXPECT_EQ(out_word(i, 2), static_cast<uint16_t>(a.dither / 250.0 * 16384.0));
        EXPECT_EQ(out_word(i, 4), static_cast<uint16_t>(a.kp * 256.0));
        EXPECT_EQ(out_word(i, 6), static_cast<uint16_t>(a.ki * 40.96));
        EXPECT_EQ(out_word(i, 16), a.ct ? 1 : 0);
    }
}

// Each channel's reset and redundant-shutdown words come from its own section's flags.
TEST(Actuators, EachChannelTakesItsOwnSectionsResetAndRedundantShutdown) {
    const char* const reset[4] = {"IACT1_SD.IACTA_RST.B_NAME", "IACT1_SD.IACTB_RST.B_NAME",
                                  "IACT2_SD.IACTA_RST.B_NAME", "IACT2_SD.IACTB_RST.B_NAME"};
    const char* const rsd[4] = {"KA_A6_ACT.RSD_KA_CH1.OR", "KB_A6_ACT.RSD_KA_CH1.OR", "KA_A6_ACT.RSD_KA_CH2.OR",
                                "KB_A6_ACT.RSD_KA_CH2.OR"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kInst[i].name);
        Rig r;
        for (int j = 0; j < 4; ++j) {
            r.h.hold(reset[j], j == i);
            r.h.hold(rsd[j], j == i);
        }
        r.settle();
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(out_word(j, 20), j == i ? 1 : 0) << "reset of " << kInst[j].name;
            EXPECT_EQ(out_word(j, 26), j == i ? 1 : 0) << "redundant shutdown of " << kInst[j].name;
        }
    }
}

// Each channel sends its own actuator's hold selects (halfwords 20 and 21) while both sections
// calibrate; a select reaches the module only when it changes during the calibration.
TEST(Actuators, EachChannelSendsItsOwnActuatorsHoldSelects) {
    for (int a = 0; a < 2; ++a) {
        SCOPED_TRACE("select 1 of actuator " + std::to_string(a + 1));
        Rig r;
        for (const char* cal : {"IACT1_CAL.", "IACT2_CAL."})
            for (const char* w : {"CAL_A.OR", "CAL_B.OR", "CAL_A_ENA.DELAY", "CAL_B_ENA.DELAY"})
                r.h.hold(std::string(cal) + w, 1);
        r.settle();
        for (int b = 0; b < 2; ++b) {
            const std::string cal = "IACT" + std::to_string(b + 1) + "_CAL.HOLDSTATES.";
            r.h.hold(cal + "SEL_1", b == a);
            r.h.hold(cal + "SEL_2", b != a);
        }
        r.settle();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out_word(i, 40), i / 2 == a ? 1 : 0) << "select 1 of " << kInst[i].name;
            EXPECT_EQ(out_word(i, 42), i / 2 != a ? 1 : 0) << "select 2 of " << kInst[i].name;
        }
    }
}

TEST(Actuators, StaleCountAndFault) {
    Rig r;
    r.passes(5);
    ASSERT_EQ(r.h.boolean("KA_A6_ACT.ACT_01.FAULT"), 0);
    r.healthy = false;   // the counter stops
    r.passes(3);
    EXPECT_EQ(r.h.boolean("KA_A6_ACT.ACT_01.FAULT"), 0) << "three stale passes";
    r.passes(1);
    EXPECT_EQ(r.h.boolean("KA_A6_ACT.ACT_01.FAULT"), 1) << "the fourth";
    // Advances of 10 are stale (FAULT stays), of 9 fresh (FAULT clears with bit 15 set).
    struct Step {
        int advance, fault;
    };
    for (const Step& s : {Step{10, 1}, Step{9, 0}, Step{10, 0}, Step{0, 0}, Step{0, 0}, Step{0, 1}}) {
        in_word(0, 2) = static_cast<int16_t>(in_word(0, 2) + s.advance);
        r.passes(1);
        EXPECT_EQ(r.h.boolean("KA_A6_ACT.ACT_01.FAULT"), s.fault) << "advance " << s.advance;
    }
    in_word(0, 0) = 0;   // bit 15 clear: at once
    in_word(0, 2) = static_cast<int16_t>(in_word(0, 2) + 1);
    r.passes(1);
    EXPECT_EQ(r.h.boolean("KA_A6_ACT.ACT_01.FAULT"), 1);
}

TEST(Actuators, ConfigurationWritesGoOutFromTheOwnerOnly) {
    struct Case {
        int cpu, fail_a, fail_b;
        bool writes;
    };
    // Channel 1's position tolerance changes: CPU A writes section A's register, CPU B
    // section B's, CPU C nothing; a failed module gets nothing.
    const Case cases[] = {{0, 0, 0, true}, {1, 0, 0, true}, {2, 0, 0, false}, {0, -1, 0, false}, {1, 0, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "CPU " << c.cpu << " flags " << c.fail_a << c.fail_b);
        Rig r;
        who_i_am = static_cast<int16_t>(c.cpu);
        _A6_fail_flag = c.fail_a;
        _A12_fail_flag = c.fail_b;
        r.settle();   // the stored parameters reach the channel first
        r.passes(2);
        g_writes.clear();
        r.h.hold("CNFGIACT1.FB_POS_TOL.A_NAME", 2.0);
        r.h.hold("CNFGIACT1.MA_AT_0.A_NAME", 20.0);   // outside calibration: not written
        r.settle();
        r.passes(2);
        std::vector<std::pair<uint32_t, uint16_t>> expected;
        if (c.writes) expected = {{0x80180120u, 327}};
        EXPECT_EQ(g_writes, expected);
    }
}

TEST(Actuators, EnteringCalibrationWritesCurrentsMarkerAndCommandInOrder) {
    struct Case {
        int act;
        const char* section;
        int cpu, fail;
        uint32_t base, marker;
    };
    const Case cases[] = {{1, "A", 0, 0, 0x80180000u, 0x801800B0u},
                          {1, "B", 1, 0, 0x80180000u, 0x801800B0u},
                          {2, "A", 0, 0, 0x80180180u, 0x801800B2u},
                          {1, "A", 1, 0, 0, 0},    // not the owner: nothing
                          {1, "A", 0, -1, 0, 0}};  // its module failed: nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "actuator " << c.act << c.section << " CPU " << c.cpu << " flag "
                                          << c.fail);
        Rig r;
        who_i_am = static_cast<int16_t>(c.cpu);
        _A6_fail_flag = c.fail;
        const std::string cfg = "CNFGIACT" + std::to_string(c.act) + ".";
        const std::string cal = "IACT" + std::to_string(c.act) + "_CAL.";
        r.h.hold(cfg + "MA_AT_0.A_NAME", 20.0);
        r.h.hold(cfg + "MA_AT_100.A_NAME", 300.0);   // outside +-250: taken as 0
        r.settle();
        r.passes(2);
        g_writes.clear();
        r.h.hold(cal + "CAL_" + c.section + ".OR", 1);
        r.h.hold(cal + "CAL_" + c.section + "_ENA.DELAY", 1);
        r.settle();
        std::vector<std::pair<uint32_t, uint16_t>> expected;
        if (c.base != 0) expected = {{c.base + 0x118, 0}, {c.base + 0x116, 1310}, {c.marker, 0x8018}, {c.base + 0x100, 2}};
        EXPECT_EQ(g_writes, expected);
    }
}

TEST(Actuators, CalibrationModeWithoutItsSectionHoldsTheChannelOff) {
    Rig r;
    r.h.hold("ACT_MUX.HP_DEMAND.A_NAME", 50.0);
    r.h.set_int("CNFGIACT1.FUNCTION.SAMP_ITUNE", 2);
    r.passes(60);
    r.h.hold("IACT1_CAL.CAL_A.OR", 1);
    r.h.hold("IACT1_CAL.CAL_A_ENA.DELAY", 1);
    r.settle();
    EXPECT_FLOAT_EQ(r.h.real("KA_A6_ACT.ACT_01.ACT_CTRL"), 50.0f);
    EXPECT_EQ(r.h.boolean("KA_A6_ACT.ACT_01.CAL_ALM"), 0);
    r.h.hold("IACT1_CAL.CAL_A.OR", 0);   // the enable stays: the flag stays set
    r.settle();
    EXPECT_FLOAT_EQ(r.h.real("KA_A6_ACT.ACT_01.ACT_CTRL"), 0.0f);
    EXPECT_EQ(out_word(0, 22), 0);
    EXPECT_EQ(out_word(0, 24), 0);
    EXPECT_EQ(r.h.boolean("KA_A6_ACT.ACT_01.CAL_ALM"), 1);
    // Leaving: the flag clears, a ready record is captured and the channel returns to command 1.
    in_word(0, 34) = 1;
    in_word(0, 36) = 0x0042;
    in_word(0, 30) = 1;   // slot not read: only the capture fills the record
    g_writes.clear();
    r.h.hold("IACT1_CAL.CAL_A_ENA.DELAY", 0);
    r.settle();
    const std::vector<std::pair<uint32_t, uint16_t>> expected = {{0x80180176u, 0}, {0x80180100u, 1}};
    EXPECT_EQ(g_writes, expected);
    EXPECT_EQ(r.h.integer("KA_A6_ACT.ACT_01.TEMP__1"), 0x42);
    EXPECT_EQ(r.h.boolean("KA_A6_ACT.ACT_01.CAL_ALM"), 0);
}

TEST(Actuators, ForceReturnsTwentyPercentPerPass) {
    Rig r;
    r.h.hold("CNFGIACT1.RL_TUNE.RATE_LIMIT", 30.0);
    r.h.hold("CNFGIACT1.FRC_ENBL.LATCH_R", 1);
    r.h.hold("IFACE_IN_DRVPAK.NOTCALMODE.NOT", 0);
    r.settle();
    ASSERT_FLOAT_EQ(r.h.real("CNFGIACT1.A6ACT1FORC.AO_FORCE"), 30.0f);
    r.h.hold("CNFGIACT1.FRC_ENBL.LATCH_R", 0);
    std::vector<float> seen;
    for (int k = 0; k < 80; ++k) {
        r.passes(1);
        const float v = r.h.real("CNFGIACT1.A6ACT1FORC.AO_FORCE");
        if (seen.empty() || seen.back() != v) seen.push_back(v);
    }
    EXPECT_EQ(seen, (std::vector<float>{30.0f, 10.0f, 0.0f}));
    EXPECT_EQ(r.h.boolean("CNFGIACT1.A6ACT1FORC.FRC"), 0);
}

TEST(Actuators, ManualStrokeRampsToTheTargetAndBackAtOnce) {
    Rig r;
    r.h.hold("IFACE_IN_DRVPAK.MANUL_RAT.OUT_1", 0.5);   // %/s: 0.01 % per pass
    r.h.hold("IACT1_CAL.TARGET_ANA.OUT_1", 1.0);
    r.h.hold("IACT1_CAL.GO_LAT.LATCH", 1);
    r.h.hold("IACT1_CAL.STROKE_A.SFC_STEP", 1);   // a stroke runs
    r.settle();
    const float first = r.h.real("IACT1_CAL.MAN_STROKE.RAMP");
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.0f);
    EXPECT_EQ(r.h.boolean("IACT1_CAL.MAN_STROKE.MOVING_UP"), 1);
    r.passes(100);
    EXPECT_FLOAT_EQ(r.h.real("IACT1_CAL.MAN_STROKE.RAMP"), 1.0f);
    EXPECT_EQ(r.h.boolean("IACT1_CAL.MAN_STROKE.P_LIM_1"), 1);
    EXPECT_EQ(out_word(0, 18), 163);   // 1 % x 163.84
    r.h.hold("IACT1_CAL.GO_LAT.LATCH", 0);
    r.h.hold("IACT1_CAL.STROKE_A.SFC_STEP", 0);   // no stroke: back to 0 in one pass
    r.settle();
    EXPECT_EQ(r.h.boolean("IACT1_CAL.NO_STROKE.NOR"), 1);
    EXPECT_FLOAT_EQ(r.h.real("IACT1_CAL.MAN_STROKE.RAMP"), 0.0f);
}

// ---- supervision ----

TEST(ActuatorFaults, StartUpShutsEverySectionDownForOneSecondAndLatchesNothing) {
    Rig r;
    r.passes(2);
    for (const char* sw : {"IACT1_SD.SD_SW_A.B_SW", "IACT1_SD.SD_SW_B.B_SW", "IACT2_SD.SD_SW_ACTA.B_SW",
                           "IACT2_SD.SD_SW_ACTB.B_SW"})
        EXPECT_EQ(r.h.boolean(sw), 1) << sw;
    EXPECT_EQ(out_word(0, 24), 0) << "the shutdown reaches the channel";
    r.passes(150);
    for (const char* sw : {"IACT1_SD.SD_SW_A.B_SW", "IACT1_SD.SD_SW_B.B_SW", "IACT2_SD.SD_SW_ACTA.B_SW",
                           "IACT2_SD.SD_SW_ACTB.B_SW", "IACT1_SEL.ACT1A_DLY.AND", "IACT2_SEL.QMVB_DLY.AND"})
        EXPECT_EQ(r.h.boolean(sw), 0) << sw;
    for (const char* l : {"IACT1_FLT.A_FAULT", "IACT1_FLT.B_FAULT", "IACT2_FLT.A_FAULT", "IACT2_FLT.B_FAULT"})
        EXPECT_EQ(r.h.boolean(std::string(l) + ".LATCH_AE"), 0) << l;
    EXPECT_EQ(out_word(0, 24), 1);
}

TEST(ActuatorFaults, DriverFaultLatchesAfterHalfASecondAndShutsTheSectionDownUntilReset) {
    struct Case {
        int passes;
        int latched;
    };
    // 0.4 s (20 passes) latches nothing; 0.6 s (30 passes) latches SEL_2.
    for (const Case& c : {Case{20, 0}, Case{30, 1}}) {
        SCOPED_TRACE(c.passes);
        eventlog_publish_ring();
        blk::latch_ae_eventlog_send = SendEventlogEntry;
        Rig r;
        r.h.hold("CNFGIACT1.NOTUSED.EQ", 0);   // actuator 1 in use: its latches are not overridden
        r.h.hold("CHASSIS.RTCLOCK.T_3_RM", 1733752251);   // 2024-12-09 13:50:51
        r.passes(60);
        const std::string L = "IACT1_FLT.A_FAULT.";
        r.h.hold("KA_A6_ACT.ACT_01.DRIVER_FLT", 1);
        r.passes(c.passes);
        r.h.unhold("KA_A6_ACT.ACT_01.DRIVER_FLT");
        r.passes(3);
        EXPECT_EQ(r.h.boolean(L + "SEL_2"), c.latched);
        EXPECT_EQ(r.h.boolean(L + "LATCH_AE"), c.latched);
        EXPECT_EQ(r.h.boolean("IACT1_FLT.A_DR_FLT.B_NAME"), c.latched);
        EXPECT_EQ(r.h.boolean("IACT1_SD.SD_SW_A.B_SW"), c.latched) << "held after the fault went";
        EXPECT_EQ(out_word(0, 24), c.latched ? 0 : 1);
        EXPECT_EQ(r.h.boolean("IACT1_SD.SD_SW_B.B_SW"), 0);
        for (const char* p : {"SEL_1", "SEL_3", "SEL_4", "SEL_5", "SEL_6", "SEL_7", "SEL_8", "SEL_9", "SEL_10"})
            EXPECT_EQ(r.h.boolean(L + p), 0) << p;
        r.h.hold("IACT1_SD.IACTA_RST.B_NAME", 1);
        r.settle();
        r.passes(1);
        EXPECT_EQ(r.h.boolean(L + "SEL_2"), 0);
        EXPECT_EQ(r.h.boolean("IACT1_SD.SD_SW_A.B_SW"), 0);
        blk::latch_ae_eventlog_send = nullptr;
        event_log_rows::Rows ours;
        ASSERT_TRUE(event_log_rows::logged("IACT", &ours));
        std::vector<std::vector<std::string>> expected;
        if (c.latched)
            expected = {{"2024-Dec-09 13:50:51.000", "IACT1_FLT.A_FAULT.SEL_2", "IACT1 A Drvr - mA output or coil Fault", "", "500"}};
        EXPECT_EQ(ours, expected);
    }
}

TEST(ActuatorFaults, FeedbackAlarmShutsDownOnlyAboveProportionalControl) {
    struct Case {
        int ctrl_type, shut;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 1}}) {
        SCOPED_TRACE(c.ctrl_type);
        Rig r;
        r.h.hold("CNFGIACT1.NOTUSED.EQ", 0);   // actuator 1 in use: its latches are not overridden
        r.h.hold("CNFGIACT1.CTRL_TYPE.I_NAME", c.ctrl_type);
        r.settle();
        r.passes(60);
        r.h.hold("KA_A6_ACT.ACT_01.POS_ERROR", 1);   // position error: SEL_8, a feedback alarm
        r.passes(2);
        EXPECT_EQ(r.h.boolean("IACT1_FLT.A_FAULT.SEL_8"), 1);
        EXPECT_EQ(r.h.boolean("IACT1_FLT.A_FB_ALM.B_NAME"), 1);
        EXPECT_EQ(r.h.boolean("IACT1_FLT.A_DR_FLT.B_NAME"), 0);
        EXPECT_EQ(r.h.boolean("IACT1_SD.SD_SW_A.B_SW"), c.shut);
    }
}

TEST(ActuatorFaults, SectionBFollowsItsFaultTwoPassesLater) {
    Rig r;
    r.passes(60);
    r.h.hold("DRVR_SCALE.SDDRV_HP.B_NAME", 1);   // valve driver shutdown: both sections
    r.passes(2);
    ASSERT_EQ(r.h.boolean("IACT1_SD.SD_SW_A.B_SW"), 1);
    ASSERT_EQ(r.h.boolean("IACT1_SD.SD_SW_B.B_SW"), 1);
    r.h.hold("DRVR_SCALE.SDDRV_HP.B_NAME", 0);
    std::vector<int> a, b;
    for (int k = 0; k < 5; ++k) {
        r.passes(1);
        a.push_back(r.h.boolean("IACT2_SD.SD_SW_ACTA.B_SW"));
        b.push_back(r.h.boolean("IACT2_SD.SD_SW_ACTB.B_SW"));
    }
    EXPECT_EQ(a, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(b, (std::vector<int>{1, 1, 0, 0, 0}));
}

TEST(ActuatorFaults, InCalibrationTheOtherSectionIsShutDown) {
    struct Case {
        const char* cal;
        int sw_a, sw_b;
    };
    for (const Case& c : {Case{"CAL_A", 0, 1}, Case{"CAL_B", 1, 0}}) {
        SCOPED_TRACE(c.cal);
        Rig r;
        r.passes(60);
        r.h.hold("IFACE_IN_DRVPAK.CALMODE.B_NAME", 1);
        r.h.hold("IACT2_CAL.NOT_IN_CAL.SFC_STEP", 0);
        r.h.hold(std::string("IACT2_CAL.") + c.cal + ".OR", 1);
        r.settle();
        EXPECT_EQ(r.h.boolean("IACT2_SD.SD_SW_ACTA.B_SW"), c.sw_a);
        EXPECT_EQ(r.h.boolean("IACT2_SD.SD_SW_ACTB.B_SW"), c.sw_b);
    }
}

// The power-up window of each actuator: its own delay, its own sections' driver faults, and
// the total of its own two channels' currents.
TEST(ActuatorFaults, PowerUpWindowAndTotalCurrentOfEachActuator) {
    const char* const dly_a[2] = {"IACT1_SEL.ACT1A_DLY.AND", "IACT2_SEL.QMVA_DLY.AND"};
    const char* const dly_b[2] = {"IACT1_SEL.ACT1B_DLY.AND", "IACT2_SEL.QMVB_DLY.AND"};
    const char* const total[2] = {"IACT1_SEL.ACT1MAADD.ADD", "IACT2_SEL.ACT2MAADD.ADD"};
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n + 1);
        Rig r;
        // Only actuator n's delay is shorter than the 1 s pulse; every section's driver is faulted.
        r.h.hold("IACT" + std::to_string(n + 1) + "_SEL.PWRUPDLY.DLY_TIME", 0.1);
        for (const char* f : {"IACT1_FLT.A_DR_FLT.B_NAME", "IACT1_FLT.B_DR_FLT.B_NAME", "IACT2_FLT.A_DR_FLT.B_NAME",
                              "IACT2_FLT.B_DR_FLT.B_NAME"})
            r.h.hold(f, 1);
        for (int j = 0; j < 4; ++j) in_word(j, 6) = static_cast<int16_t>(64 * (j + 1));
        r.passes(20);
        for (int a = 0; a < 2; ++a) {
            EXPECT_EQ(r.h.boolean(dly_a[a]), a == n ? 1 : 0) << dly_a[a];
            EXPECT_EQ(r.h.boolean(dly_b[a]), a == n ? 1 : 0) << dly_b[a];
            EXPECT_FLOAT_EQ(r.h.real(total[a]), 64.0f * (4 * a + 3) * 0.0152587890625f) << total[a];
        }
    }
}

TEST(ActuatorFaults, ActuatorTwoNotUsedOverridesBothLatches) {
    Rig r;
    r.passes(60);
    r.h.set_int("CNFGIACT2.FUNCTION.SAMP_ITUNE", 2);   // in use: its faults latch
    r.h.hold("KA_A6_ACT.ACT_02.DRIVER_FLT", 1);
    r.h.hold("KB_A6_ACT.ACT_02.DRIVER_FLT", 1);
    r.passes(30);
    ASSERT_EQ(r.h.boolean("IACT2_FLT.A_FAULT.SEL_2"), 1);
    ASSERT_EQ(r.h.boolean("IACT2_FLT.B_FAULT.SEL_2"), 1);
    r.h.set_int("CNFGIACT2.FUNCTION.SAMP_ITUNE", 1);   // not used: a reset clears all, source or not
    r.h.hold("IACT2_SD.IACTA_RST.B_NAME", 1);
    r.h.hold("IACT2_SD.IACTB_RST.B_NAME", 1);
    r.settle();
    EXPECT_EQ(r.h.boolean("IACT2_FLT.OVRDFLT_A.OR"), 1);
    for (const char* l : {"IACT2_FLT.A_FAULT.", "IACT2_FLT.B_FAULT."}) {
        EXPECT_EQ(r.h.boolean(std::string(l) + "SEL_2"), 0) << l;
        EXPECT_EQ(r.h.boolean(std::string(l) + "LATCH_AE"), 0) << l;
    }
    // Nothing new latches while overridden.
    r.h.hold("IACT2_SD.IACTA_RST.B_NAME", 0);
    r.h.hold("IACT2_SD.IACTB_RST.B_NAME", 0);
    r.h.hold("KA_A6_ACT.ACT_02.POS_ERROR", 1);
    r.settle();
    r.passes(30);
    EXPECT_EQ(r.h.boolean("IACT2_FLT.A_FAULT.LATCH_AE"), 0);
    EXPECT_EQ(r.h.boolean("IACT2_FLT.A_FAULT.LOGICAL_OR"), 1);
}
