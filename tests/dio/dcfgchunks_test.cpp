// Configuration copies of the relay and contact configuration chunks on the real application
// sheets: the auxiliary and cascade controllers' gains and droops, the valve-driver flags and
// offsets, the serial-port use of kernels B and C and the two device links' settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R80 = 4, R160 = 5;
constexpr const char* kLock = "MASTER.IO_LOCK_OR_PWR.B_NAME";

class DcfgChunks : public ::testing::Test {
protected:
    DcfgChunks() { h.run_passes(R160, 8); }   // past the power-up pulse with the defaults loaded
    int32_t b(const std::string& n) const { return h.boolean(n); }
    LogicHarness h;
};

// ---- controller gain copies ----

TEST_F(DcfgChunks, GainCopiesStartAtTheirDefaultsAndTakeAnyStoredValueTheNextPass) {
    struct Row {
        const char* name;   // SHEET.BLOCK
        float dflt, value;
    } rows[] = {
        {"CNFG_AUX.DROOP", 0.0f, 4.5f},   {"CNFG_CASC.DROOP", 0.0f, 6.25f}, {"CNFG_CASC.I", 0.3f, 12.0f},
        {"CNFG_CASC.P", 1.0f, 55.5f},     {"CNFG_CASC.SDR", 100.0f, 0.5f},
    };
    for (const Row& r : rows) EXPECT_EQ(h.real(std::string(r.name) + ".A_NAME"), r.dflt) << r.name;
    // Every value at once, each distinct, so a copy from the wrong input shows.
    for (const Row& r : rows) h.set_real(std::string(r.name) + ".IN", r.value);
    h.run_passes(R160, 1);
    for (const Row& r : rows) EXPECT_EQ(h.real(std::string(r.name) + ".A_NAME"), r.value) << r.name;

    // Plain copies: a value that is not finite, poked past the write checks, is copied as it is.
    const float inf = std::numeric_limits<float>::infinity();
    h.set_real("CNFG_CASC.I.IN", std::numeric_limits<float>::quiet_NaN());
    h.set_real("CNFG_CASC.P.IN", -inf);
    h.set_real("CNFG_AUX.DROOP.IN", 1.0e30f);
    h.run_passes(R160, 1);
    EXPECT_TRUE(std::isnan(h.real("CNFG_CASC.I.A_NAME")));
    EXPECT_EQ(h.real("CNFG_CASC.P.A_NAME"), -inf);
    EXPECT_EQ(h.real("CNFG_AUX.DROOP.A_NAME"), 1.0e30f);
}

// The cascade droop reaches the 80 ms droop term through the transfer: the R80 passes of the
// frame in which the copy is made still see the old value, those after the next release the new.
TEST_F(DcfgChunks, CascadeDroopReachesTheR80DroopTermAfterTheNextRelease) {
    h.hold("CASC_CTRL.INV_SW.A_SW", 1.0);
    h.hold("CASC_CTRL.RTD_SETPT.SAMP_TUNE", 100.0);
    h.hold("CASC_CTRL.Z1.ZMINUS1", 50.0);   // the controller output the lag follows
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("CASC_CTRL.DROOP.MULTIPLY"), 0.0f);
    h.set_real("CNFG_CASC.DROOP.IN", 10.0f);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("CNFG_CASC.DROOP.A_NAME"), 10.0f);
    h.run_passes(R80, 1);   // the R80 pass between the two releases
    EXPECT_EQ(h.real("CASC_CTRL.DROOP.MULTIPLY"), 0.0f);
    h.run_passes(R80, 1);   // released with the next R160 pass
    const float lag = h.real("CASC_CTRL.CASC_LAG.LAG");
    EXPECT_GT(lag, 1.0f);
    EXPECT_NEAR(h.real("CASC_CTRL.DROOP.MULTIPLY"), 100.0f * lag * 0.01f * 10.0f, 1e-3f);
}

// The auxiliary shutdown option is list entry 2 as sampled under the permissive, in the same pass;
// the stored input alone, without the permissive, changes nothing.
TEST_F(DcfgChunks, AuxiliaryShutdownOptionFollowsTheSampledListEntry) {
    struct Row {
        int lock, in2, flag;
    } rows[] = {{1, 1, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const Row& r : rows) {
        h.hold(kLock, r.lock);
        h.set_bool("CNFG_AUX.CONFIG_B.IN_2", r.in2);
        h.run_passes(R160, 1);
        EXPECT_EQ(b("CNFG_AUX.AI_FLT_SD.B_NAME"), r.flag) << r.lock << r.in2;
    }
}

// ---- valve-driver flags and offsets ----

// Each list entry reaches its own flag and no other; the defaults give USE_HP1_FLT_SD only.
TEST_F(DcfgChunks, DriverFlagsCopyTheirOwnListEntry) {
    struct Row {
        const char* source;
        const char* flag;
        int dflt;
    } rows[] = {
        {"CNFG_DRIVER.CONFIG_B.LIST_1", "CNFG_DRIVER.INVERT.B_NAME", 0},
        {"CNFG_DRIVER.CONFIG_B.LIST_2", "CNFG_DRIVER.USE_HP1_FLT_SD.B_NAME", 1},
        {"CNFG_DRIVER.CONFIG_B.LIST_4", "CNFG_DRIVER.USE_HP2_FLT_SD.B_NAME", 0},
        {"CNFG_DRIVER.CONFIG_B.LIST_7", "CNFG_DRIVER.USE_LP_FLT_SD.B_NAME", 0},
        {"CNFG_DRIVER.CONFIG_B.LIST_10", "CNFG_DRIVER.INVERT_LP.B_NAME", 0},
        {"CNFG_DRIVER.CONFIG_B.LIST_15", "CNFG_DRIVER.USE_CAN_QM_ID3.B_NAME", 0},
        {"CNFG_DRIVER.CONFIG_B.LIST_16", "CNFG_DRIVER.USE_CAN_QM_ID4.B_NAME", 0},
        {"CNFG_DRIVER.CONFIG_B.LIST_17", "CNFG_DRIVER.USE_CAN_QM_ID5.B_NAME", 0},
        {"CNFG_DRIVER.CONFIG_B.LIST_18", "CNFG_DRIVER.USE_CAN_QM_ID6.B_NAME", 0},
        {"CNFG_EXHAUST.CONFIG_B.LIST_2", "CNFG_EXHAUST.AI_FLT_SD.B_NAME", 0},
    };
    for (const Row& r : rows) EXPECT_EQ(b(r.flag), r.dflt) << r.flag;
    for (const Row& flipped : rows) {
        h.hold(flipped.source, !flipped.dflt);
        h.run_passes(R160, 1);
        for (const Row& r : rows)
            EXPECT_EQ(b(r.flag), &r == &flipped ? !r.dflt : r.dflt) << flipped.source << " -> " << r.flag;
        h.hold(flipped.source, flipped.dflt);   // a list output keeps a value between samples
    }
}

TEST_F(DcfgChunks, DefaultOffsetsUnitsAndDerivedFlags) {
    struct Row {
        const char* name;
        double value;
    } rows[] = {
        {"CNFG_DRIVER.HP2_OFFSET.A_NAME", 0.0}, {"CNFG_DRIVER.LP2_OFFSET.A_NAME", 0.0},
        {"CNFG_DRIVER.IHB_UNITS.I_NAME", 5},    {"CNFG_DRIVER.GUI_SERVPAGE.OR", 0},
        {"CNFG_DRIVER.HP5_OK.NAND", 1},         {"CNFG_DRIVER.LP5_OK.NAND", 1},
        {"CNFG_DRIVER.NO_HPDX.NOT", 1},         {"CNFG_DRIVER.NO_LPDX.NOT", 1},
        {"CNFG_DRIVER.LP2_CHANNL.OR", 0},       {"CNFG_DRIVER.LP2_DEFINED.B_NAME", 0},
        {"IFACE_OUT_DRVPAK.LP2_ON_ACTMOD.OR", 0}, {"SLOTS_A5_A6.LP2_ON_ACTMOD.B_NAME", 0},
    };
    for (const Row& r : rows) {
        const char t = h.type(r.name);
        const double v = t == 'A' ? h.real(r.name) : t == 'I' ? h.integer(r.name) : h.boolean(r.name);
        EXPECT_EQ(v, r.value) << r.name;
    }
}

// The service page is offered for a digital driver (type 5) on either valve or any edition of the
// CAN electro-hydraulic actuator, set through the stored settings under the permissive.
TEST_F(DcfgChunks, ServicePageForDigitalDriversAndCanActuators) {
    struct Row {
        const char* setting;
        int value, page;
    } rows[] = {
        {nullptr, 0, 0},
        {"CNFG_DRIVER.CONFIG_I.IN_1", 5, 1},   {"CNFG_DRIVER.CONFIG_I.IN_2", 5, 1},
        {"CNFG_DRIVER.CONFIG_I.IN_1", 4, 0},   {"CNFG_DRIVER.CONFIG_I.IN_2", 2, 0},
        {"CNFG_DRIVER.CONFIG_B.IN_11", 1, 1},  {"CNFG_DRIVER.CONFIG_B.IN_12", 1, 1},
        {"CNFG_DRIVER.CONFIG_B.IN_13", 1, 1},  {"CNFG_DRIVER.CONFIG_B.IN_14", 1, 1},
    };
    h.hold(kLock, 1);
    for (const Row& r : rows) {
        if (r.setting != nullptr) h.set_int(r.setting, r.value);
        h.run_passes(R160, 1);
        EXPECT_EQ(b("CNFG_DRIVER.GUI_SERVPAGE.OR"), r.page) << (r.setting ? r.setting : "defaults") << "=" << r.value;
        if (r.setting == nullptr) continue;
        // Back to the default: driver type 1, no actuator edition.
        h.set_int(r.setting, std::string(r.setting).find("CONFIG_I") != std::string::npos ? 1 : 0);
        h.run_passes(R160, 1);
        EXPECT_EQ(b("CNFG_DRIVER.GUI_SERVPAGE.OR"), 0) << r.setting;
    }
}

// A demand given both to an analog output and to a servo position controller: HP is function 2
// in both lists, LP is analog-output function 7 but servo function 8.
TEST_F(DcfgChunks, DemandOnBothOutputKindsIsRefusedPerValve) {
    struct Row {
        int ao, servo;   // the function each one has, 0 none
        int hp_ok, lp_ok;
    } rows[] = {
        {2, 2, 0, 1}, {7, 8, 1, 0}, {8, 8, 1, 1}, {2, 0, 1, 1}, {0, 2, 1, 1},
        {7, 0, 1, 1}, {0, 8, 1, 1}, {7, 2, 1, 1}, {2, 8, 1, 1}, {7, 7, 1, 1},
    };
    const int ao_funcs[] = {2, 7, 8}, servo_funcs[] = {2, 7, 8};
    for (const Row& r : rows) {
        for (int f : ao_funcs) h.hold("AO_MUX.AO_FUNC_USED.OUT_" + std::to_string(f), f == r.ao);
        for (int f : servo_funcs) h.hold("CNFG_TAJ.FUNC_USED.OUT_" + std::to_string(f), f == r.servo);
        h.run_passes(R160, 1);
        EXPECT_EQ(b("CNFG_DRIVER.HP5_OK.NAND"), r.hp_ok) << "AO " << r.ao << " servo " << r.servo;
        EXPECT_EQ(b("CNFG_DRIVER.LP5_OK.NAND"), r.lp_ok) << "AO " << r.ao << " servo " << r.servo;
    }
}

TEST_F(DcfgChunks, Lp2PathFromAnyOutputKind) {
    const char* const src[] = {"CNFGIACT1.ACT1_FUNCT.OUT_5", "CNFGIACT2.ACT2_FUNCT.OUT_5", "ACT_MUX.LP2_USED.B_NAME",
                               "CNFG_TAJ.FUNC_USED.OUT_13"};
    struct Row {
        int in[4];
        int actmod, channel;
    } rows[] = {
        {{0, 0, 0, 0}, 0, 0}, {{0, 1, 0, 0}, 1, 1}, {{1, 0, 0, 0}, 1, 1},
        {{0, 0, 1, 0}, 0, 1}, {{0, 0, 0, 1}, 0, 1}, {{1, 1, 1, 1}, 1, 1},
    };
    for (const Row& r : rows) {
        for (int k = 0; k < 4; ++k) h.hold(src[k], r.in[k]);
        h.run_passes(R160, 1);
        std::string row;
        for (int v : r.in) row += std::to_string(v);
        EXPECT_EQ(b("IFACE_OUT_DRVPAK.LP2_ON_ACTMOD.OR"), r.actmod) << row;
        EXPECT_EQ(b("SLOTS_A5_A6.LP2_ON_ACTMOD.B_NAME"), r.actmod) << row;
        EXPECT_EQ(b("CNFG_DRIVER.LP2_CHANNL.OR"), r.channel) << row;
        EXPECT_EQ(b("CNFG_DRIVER.LP2_DEFINED.B_NAME"), r.channel) << row;
    }
}

TEST_F(DcfgChunks, NotQmDxFlagsPerValve) {
    struct Row {
        int hp, lp;
    } rows[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const Row& r : rows) {
        h.hold("CNFG_DRIVER.HP_IS_QMDX.B_NAME", r.hp);
        h.hold("CNFG_DRIVER.LP_IS_QMDX.B_NAME", r.lp);
        h.run_passes(R160, 1);
        EXPECT_EQ(b("CNFG_DRIVER.NO_HPDX.NOT"), !r.hp) << r.hp << r.lp;
        EXPECT_EQ(b("CNFG_DRIVER.NO_LPDX.NOT"), !r.lp) << r.hp << r.lp;
    }
}

// The offsets are taken only in a pass whose lock word is exactly 1 and then held; the units code
// follows every pass, locked or not.
TEST_F(DcfgChunks, OffsetsWaitForTheLockUnitsDoNot) {
    struct Step {
        int lock;              // lock word of the pass (2: not a boolean 1)
        float hp2_in, lp2_in;  // stored offsets written before the pass
        int units_in;
        float hp2, lp2;        // offsets in force after it
    } steps[] = {
        {0, 12.5f, 7.5f, 3, 0.0f, 0.0f},
        {2, 12.5f, 7.5f, 2, 0.0f, 0.0f},
        {1, 12.5f, 7.5f, 1, 12.5f, 7.5f},
        {0, 30.0f, 40.0f, 4, 12.5f, 7.5f},
        {1, 30.0f, 40.0f, 5, 30.0f, 40.0f},
    };
    for (const Step& s : steps) {
        h.hold_word(kLock, s.lock);
        h.set_real("CNFG_DRIVER.CONFIG_A.IN_1", s.hp2_in);
        h.set_real("CNFG_DRIVER.CONFIG_A.IN_2", s.lp2_in);
        h.set_int("CNFG_DRIVER.IHB_UNITS.IN", s.units_in);
        h.run_passes(R160, 1);
        SCOPED_TRACE("lock " + std::to_string(s.lock) + " in " + std::to_string(s.hp2_in));
        EXPECT_EQ(h.real("CNFG_DRIVER.HP2_OFFSET.A_NAME"), s.hp2);
        EXPECT_EQ(h.real("CNFG_DRIVER.LP2_OFFSET.A_NAME"), s.lp2);
        EXPECT_EQ(h.real("CNFG_DRIVER.CONFIG_A.LIST_1"), s.hp2);
        EXPECT_EQ(h.integer("CNFG_DRIVER.IHB_UNITS.I_NAME"), s.units_in);
    }
}

// ---- serial-port use and device links ----

TEST_F(DcfgChunks, SerialPortUseOfKernelsBAndC) {
    struct Row {
        int serial, p3, p4, paired;
        int ka, kb, l3kc, l4kc, kc;
        int l4_eq, l4_gt, l4_lt;   // port 4's effective type against 4
    } rows[] = {
        {0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1},   // serial use off: nothing, whatever the types
        {0, 4, 4, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {1, 1, 3, 0, 0, 1, 0, 0, 0, 0, 0, 1},   // port 4 type 3: kernel B only
        {1, 1, 4, 0, 0, 0, 0, 1, 1, 1, 0, 0},   // port 4 type 4: kernel C only
        {1, 3, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1},   // paired with port 3 of type 3: kernels A and B
        {1, 4, 2, 0, 0, 0, 1, 0, 1, 0, 0, 1},   // port 3 type 4: kernel C whatever port 4
        {1, 4, 3, 0, 0, 1, 1, 0, 1, 0, 0, 1},
        {1, 4, 3, 1, 0, 0, 1, 1, 1, 1, 0, 0},   // paired: both kernel C flags
        {1, 5, 5, 0, 0, 0, 0, 0, 0, 0, 1, 0},   // outside the table: no serial port
    };
    for (const Row& r : rows) {
        h.set_bool("CNFG_COMMS.USE_SERIAL.IN", r.serial);
        h.set_int("CNFG_COMMS.PORT3_COMM_TYP.IN", r.p3);
        h.set_int("CNFG_COMMS.PORT4_COMM_TYP.IN", r.p4);
        h.hold("CNFG_COMMS.PAIR_P3_P4.B_NAME", r.paired);
        h.run_passes(R160, 1);
        SCOPED_TRACE("serial " + std::to_string(r.serial) + " p3 " + std::to_string(r.p3) + " p4 " +
                     std::to_string(r.p4) + " paired " + std::to_string(r.paired));
        EXPECT_EQ(b("CNFG_COMMS.KA_SERIAL_USED.B_NAME"), r.ka);
        EXPECT_EQ(b("CNFG_COMMS.LINK4_KB_SER_USED.AND"), r.kb);
        EXPECT_EQ(b("CNFG_COMMS.KB_SERIAL_USED.B_NAME"), r.kb);
        EXPECT_EQ(b("CNFG_COMMS.LINK3_KC_SER_USED.AND"), r.l3kc);
        EXPECT_EQ(b("CNFG_COMMS.LINK4_KC_SER_USED.AND"), r.l4kc);
        EXPECT_EQ(b("CNFG_COMMS.KC_USE.OR"), r.kc);
        EXPECT_EQ(b("CNFG_COMMS.KC_SERIAL_USED.B_NAME"), r.kc);
        EXPECT_EQ(b("CNFG_COMMS.LINK4_KC.EQ"), r.l4_eq);
        EXPECT_EQ(b("CNFG_COMMS.LINK4_KC.GT"), r.l4_gt);
        EXPECT_EQ(b("CNFG_COMMS.LINK4_KC.LT"), r.l4_lt);
        EXPECT_EQ(b("CNFG_COMMS.LINK3_KC.EQ"), r.p3 == 4);
        EXPECT_EQ(b("CNFG_COMMS.LINK3_KC.GT"), r.p3 > 4);
        EXPECT_EQ(b("CNFG_COMMS.LINK3_KC.LT"), r.p3 < 4);
    }
}

// The synchroniser link takes its slave address (entry 1) and octets (entries 2 to 5) only in a
// pass with the lock word exactly 1; the overspeed-protection link follows its values each pass.
TEST_F(DcfgChunks, DeviceLinkSettingsLockedAndUnlocked) {
    const std::vector<std::string> volk = {"CNFG_COM_VOLK.SLAV_ADDR.I_NAME", "CNFG_COM_VOLK.IP_1.I_NAME",
                                           "CNFG_COM_VOLK.IP_2.I_NAME", "CNFG_COM_VOLK.IP_3.I_NAME",
                                           "CNFG_COM_VOLK.IP_4.I_NAME"};
    const std::vector<std::string> vgrt = {"CNFG_COM_VGRT.SLAV_ADDR.I_NAME", "CNFG_COM_VGRT.IP_1.I_NAME",
                                           "CNFG_COM_VGRT.IP_2.I_NAME", "CNFG_COM_VGRT.IP_3.I_NAME",
                                           "CNFG_COM_VGRT.IP_4.I_NAME"};
    const std::vector<std::string> vgrt_in = {"CNFG_COM_VGRT.SLAV_ADDR.IN", "CNFG_COM_VGRT.IP_1.IN",
                                              "CNFG_COM_VGRT.IP_2.IN", "CNFG_COM_VGRT.IP_3.IN",
                                              "CNFG_COM_VGRT.IP_4.IN"};
    auto expect = [&](const std::vector<std::string>& names, const std::vector<int32_t>& want, const char* when) {
        for (size_t k = 0; k < names.size(); ++k) EXPECT_EQ(h.integer(names[k]), want[k]) << names[k] << " " << when;
    };
    // Defaults: slave address 247, address 0.0.0.0 (unconfigured), writes disabled.
    expect(volk, {247, 0, 0, 0, 0}, "default");
    expect(vgrt, {247, 0, 0, 0, 0}, "default");
    EXPECT_EQ(b("CNFG_COM_VOLK.VOLK2_WRT_ENBL.B_NAME"), 0);
    EXPECT_EQ(b("CNFG_COM_VGRT.VGRT_WRT_ENBL.B_NAME"), 0);

    const std::vector<int32_t> wanted = {17, 10, 20, 30, 40};
    h.hold(kLock, 0);
    for (size_t k = 0; k < wanted.size(); ++k) {
        h.set_int("CNFG_COM_VOLK.CONFIG_I.IN_" + std::to_string(k + 1), wanted[k]);
        h.set_int(vgrt_in[k], wanted[k] + 1);
    }
    h.set_bool("CNFG_COM_VGRT.VGRT_WRT_ENBL.IN", true);
    h.run_passes(R160, 1);
    expect(volk, {247, 0, 0, 0, 0}, "unlocked");
    expect(vgrt, {18, 11, 21, 31, 41}, "unlocked");
    EXPECT_EQ(b("CNFG_COM_VGRT.VGRT_WRT_ENBL.B_NAME"), 1);
    h.hold_word(kLock, 2);
    h.run_passes(R160, 1);
    expect(volk, {247, 0, 0, 0, 0}, "lock word 2");
    h.hold(kLock, 1);
    h.run_passes(R160, 1);
    expect(volk, wanted, "locked");
    h.hold(kLock, 0);
    h.set_int("CNFG_COM_VOLK.CONFIG_I.IN_3", 99);
    h.set_int("CNFG_COM_VGRT.IP_2.IN", 99);
    h.run_passes(R160, 1);
    expect(volk, wanted, "held after the lock");
    EXPECT_EQ(h.integer("CNFG_COM_VGRT.IP_2.I_NAME"), 99);

    // The link's write enable is list entry 2 as sampled, in the same pass.
    for (int v : {1, 0}) {
        h.hold("CNFG_COM_VOLK.CONFIG_B.LIST_2", v);
        h.run_passes(R160, 1);
        EXPECT_EQ(b("CNFG_COM_VOLK.VOLK2_WRT_ENBL.B_NAME"), v);
    }
}

}  // namespace
