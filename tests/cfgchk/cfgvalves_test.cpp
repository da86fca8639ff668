// Valve driver types and the valve assignment checks on the real program's sheets, with the
// chunks in their real order (the actuator configuration of chunk 61 runs between the driver
// types of chunk 60 and the checks of chunks 62 on). Stored settings are taken over under the
// configuration permissive; values of other subsystems (analog output functions, contact
// functions, CAN network C, the single-valve flag) are held.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

// Drives the program logic through LogicHarness and reads named block pins back to establish when
// valve configuration errors appear and clear. The fixture runs start-up passes, then holds the
// permissive, CAN network C, health contacts and output-path flags at 0, so a test raises just the
// conditions it needs. Signals are forced with hold(), values written with set(), and stored
// settings taken over with store(), which pulses the permissive. Expectations read the state left
// by the last pass, and steps inside a test build on the holds and settings made before them, so
// their order matters.
constexpr int kR160 = 5;
// Held at 0 by the fixture and raised for a single pass by store(). While it is 0, a new value on
// a stored setting's input pin has no effect on the logic behind it.
constexpr const char* kPermit = "MASTER.IO_LOCK_OR_PWR.B_NAME";
// Gates the checks on CAN devices: with it at 0 a device marked as used is an error (174), while
// the no-device and no-analog-output checks (158 to 161) stay quiet.
constexpr const char* kCanC = "CAN_CNTRL.ENA_KC_CAN2.B_NAME";

// The latch inputs of these checks.
constexpr const char* kNoHp = "CNFG_CHECK_ACT.NO_HP_CNFG.B_NAME";          // 56
// The trailing numbers are inputs of the latch block: error 56 is read back as
// CNFG_LATCH.ANY.SEL_56 and error 174 as SEL_174.
constexpr const char* kTwoHp = "CNFG_CHECK_ACT.TWO_HP_CNFG.B_NAME";        // 57
constexpr const char* kKwTooHi = "CONF_CHECK.KW_TOO_HI.AND";               // 58
constexpr const char* kNoLp = "CNFG_CHECK_ACT.NO_LP_CNFG.B_NAME";          // 60
constexpr const char* kLp1V = "CNFG_CHECK_ACT.LP_CNFG_1V.B_NAME";          // 61
constexpr const char* kTwoLp = "CNFG_CHECK_ACT.TWO_LP_CNFG.B_NAME";        // 65
constexpr const char* kRmtCasc = "CONF_CHECK.RMT_CASC_NO_AI.AND";          // 74
constexpr const char* kHpHealth = "CNFG_CHECK_ACT.DIGDRV_HP_ERR.B_NAME";   // 156
constexpr const char* kLpHealth = "CNFG_CHECK_ACT.DIGDRV_LP_ERR.B_NAME";   // 157
constexpr const char* kHpNoDev = "CNFG_CHECK_ACT.NO_HP_DIGDRV.B_NAME";     // 158
constexpr const char* kLpNoDev = "CNFG_CHECK_ACT.NO_LP_DIGDRV.B_NAME";     // 159
constexpr const char* kHpNoAo = "CNFG_CHECK_ACT.NO_HP_DIGDRV_AO.B_NAME";   // 160
constexpr const char* kLpNoAo = "CNFG_CHECK_ACT.NO_LP_DIGDRV_AO.B_NAME";   // 161
constexpr const char* kNoCan = "CNFG_CHECK_ACT.DIGDRV_NO_CAN.B_NAME";      // 174

// Contact function k as a pin name, so 48 gives BI_MUX.BI_FUNC_USED.OUT_48. In these tests 47 and
// 48 are the health contacts of servo controllers 11 and 12, 49 that of valve device 1, 81 and 82
// those of the HP side, and 83 and 84 those of the LP side.
std::string contact(int k) { return "BI_MUX.BI_FUNC_USED.OUT_" + std::to_string(k); }

// Past the power-up window with the permissive held off, CAN network C off and no contact
// function, analog output function or actuator-module path in use.
struct Valves : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so holds and stored values do not carry over
    // from one test to the next.
    LogicHarness h;
    // The 20 passes come before the holds so that start-up runs on the program's own signals. The
    // closing pass lets the checks see the held values before the test body reads them.
    void SetUp() override {
        h.run_passes(kR160, 20);
        h.hold(kPermit, 0);
        h.hold(kCanC, 0);
        h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", 0);
        for (int k : {47, 48, 49, 50, 81, 82, 83, 84}) h.hold(contact(k), 0);
        for (const char* f : {"HP_USED", "LP_USED", "LP_COILA_USED", "LP_COILB_USED", "LP_ACT_A_USED",
                              "LP_ACT_B_USED", "HP2_USED"})
            h.hold(std::string("ACT_MUX.") + f + ".B_NAME", 0);
        pass();
    }
    void pass(int n = 1) { h.run_passes(kR160, n); }
    // Picks the harness setter from the signal's own type, so tables can carry plain doubles. A
    // nonzero value becomes true for 'B', an 'I' value loses its fraction, and other types are
    // written as float.
    void set(const std::string& name, double v) {
        switch (h.type(name)) {
            case 'B': h.set_bool(name, v != 0); break;
            case 'I': h.set_int(name, static_cast<int32_t>(v)); break;
            default: h.set_real(name, static_cast<float>(v));
        }
    }
    // A stored setting taken over in one pass under the permissive.
    void store(const std::string& name, double v) {
        set(name, v);
        // One pass with the permissive at 1 takes over whatever is waiting on the stored inputs,
        // not just the named one; several tests set() other inputs first and rely on this. The
        // second pass, with the permissive back at 0, shows that the value is kept and lets the
        // checks settle on it.
        h.hold(kPermit, 1);
        pass(1);
        h.hold(kPermit, 0);
        pass();
    }
    int32_t b(const std::string& name) const { return h.boolean(name); }
    // Two-valve (extraction) or single-valve turbine type.
    void two_valves(bool two) {
        // The single-valve flag is held rather than computed here, so it has to be switched
        // together with the stored turbine type. The assertion confirms that the two-valve flag
        // followed the setting.
        h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", !two);
        store("IFACE_IN_RATIO.CONFIG_I.IN_1", two ? 1 : 0);
        ASSERT_EQ(b("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME"), two);
    }
};

// ---- driver types ----

TEST(ValvesDefault, DefaultConfigurationLatchesNoHpValveAndTheGovernorRange) {
    // A plain harness instead of the fixture: the fixture's holds would replace the default
    // configuration this test is about. Holding the power-up delay output at 1 ends the power-up
    // window without running its time.
    LogicHarness h;
    h.hold("PWR_UP_MSG.PWR_UP_COMPLETE.DELAY", 1);
    h.run_passes(kR160, 40);
    EXPECT_EQ(h.boolean(kNoHp), 1);
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.SEL_56"), 1);
    EXPECT_EQ(h.boolean("CNFG_LATCH.ANY.SEL_101"), 1);
    for (const char* clear : {kTwoHp, kKwTooHi, kNoLp, kLp1V, kTwoLp, kRmtCasc, kHpHealth, kLpHealth, kHpNoDev,
                              kLpNoDev, kHpNoAo, kLpNoAo, kNoCan})
        EXPECT_EQ(h.boolean(clear), 0) << clear;
}

TEST_F(Valves, DriverTypeDecodesIntoOneFlagAndNoneOutsideTheTable) {
    struct Case {
        int type;
        int single, dual, redund, digital, four_20;
    };
    // Type 1 sets its decoder output but no driver flag, since it means Not Used. Types 2 and 5
    // also raise the 4-20 mA request. Values 0, 6 and 7 lie outside the table and must leave the
    // five decoder outputs and the flags at 0.
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 1}, {3, 0, 1, 0, 0, 0}, {4, 0, 0, 1, 0, 0},
        {5, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0},
    };
    for (const char* side : {"HP", "LP"}) {
        // HP reads its type from LIST_1 and LP from LIST_2; the remaining pin names differ just by
        // the side's letters.
        const std::string list = std::string("CNFG_DRIVER.CONFIG_I.LIST_") + (side[0] == 'H' ? "1" : "2");
        const std::string demux = std::string("CNFG_DRIVER.") + side + "VLV_TYPE.OUT_";
        const std::string flags = std::string("DRVR_") + side + "_TYPE.";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(side) + " type " + std::to_string(c.type));
            set(list, c.type);   // poked past the tunable's limits for 0, 6 and 7
            // LIST is the value already taken over from the stored input. With the permissive at 0
            // the pass does not reload it, so the poked number reaches the decoder.
            pass(1);
            for (int k = 1; k <= 5; ++k) EXPECT_EQ(b(demux + std::to_string(k)), k == c.type) << "OUT_" << k;
            EXPECT_EQ(b(flags + "SINGL_COIL.B_NAME"), c.single);
            EXPECT_EQ(b(flags + "DUAL_COIL.B_NAME"), c.dual);
            EXPECT_EQ(b(flags + "REDUND_ACT.B_NAME"), c.redund);
            EXPECT_EQ(b(flags + "DIGDRVR.B_NAME"), c.digital);
            EXPECT_EQ(b(std::string("CNFG_DRIVER.") + side + "VLV_4_20REQ.OR"), c.four_20);
        }
    }
    // The single-coil flag, or the stored override, asks for the one-output driver check.
    set("CNFG_DRIVER.CONFIG_I.LIST_1", 2);
    pass(1);
    EXPECT_EQ(b("CNFG_DRIVER.HP_TYPE2_6.OR"), 1);
    set("CNFG_DRIVER.CONFIG_I.LIST_1", 3);
    pass(1);
    EXPECT_EQ(b("CNFG_DRIVER.HP_TYPE2_6.OR"), 0);
    set("CNFG_DRIVER.HP_TYPE2_6.IN_2", 1);
    pass(1);
    // Type 3 is still selected here, so the result comes from the override on IN_2 alone.
    EXPECT_EQ(b("CNFG_DRIVER.HP_TYPE2_6.OR"), 1);
}

TEST_F(Valves, StoredSettingsTakeEffectOnlyUnderThePermissive) {
    struct Setting {
        const char* input;
        double value, before;
        const char* output;
    };
    // `before` is the value that brings the output back to 0, for example type 1 for the HP
    // driver, so a row leaves nothing behind for the next one.
    const Setting settings[] = {
        {"CNFG_DRIVER.CONFIG_I.IN_1", 2, 1, "DRVR_HP_TYPE.SINGL_COIL.B_NAME"},
        {"CNFG_DRIVER.CONFIG_I.IN_2", 5, 1, "DRVR_LP_TYPE.DIGDRVR.B_NAME"},
        {"CNFG_COM_VGRT.CNFG_B_VGRT.IN_1", 1, 0, "CNFG_COM_VGRT.USE_VGRT.B_NAME"},
        {"CNFG_DRIVER.CONFIG_B.IN_3", 1, 0, "CNFG_DRIVER.HP2_REQUIRED.B_NAME"},
        {"CNFG_DRIVER.CONFIG_B.IN_8", 1, 0, "CNFG_DRIVER.LP2_REQUIRED.B_NAME"},
        {"CNFG_DRIVER.CONFIG_B.IN_11", 1, 0, "CNFG_DRIVER.ENA_ID34.OR"},
        {"CNFG_DRIVER.CONFIG_B.IN_14", 1, 0, "CNFG_DRIVER.ENA_ID56.OR"},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.input);
        ASSERT_EQ(b(s.output), 0);
        set(s.input, s.value);
        // Three passes rather than one, so that a takeover delayed by a pass or two would show up
        // as well.
        pass(3);
        EXPECT_EQ(b(s.output), 0) << "changed outside the permissive";
        h.hold(kPermit, 1);
        pass(1);
        // Dropping the permissive runs no pass, so the next line reads the result of the single
        // pass made while it was 1.
        h.hold(kPermit, 0);
        EXPECT_EQ(b(s.output), 1);
        store(s.input, s.before);
        EXPECT_EQ(b(s.output), 0);
    }
}

// ---- HP and LP assignment ----

TEST_F(Valves, HpValveNeedsOneOutputPath) {
    // No type has been stored yet, so this is the default type 1, which by itself raises the
    // error.
    EXPECT_EQ(b(kNoHp), 1) << "type Not Used";
    store("CNFG_DRIVER.CONFIG_I.IN_1", 2);
    EXPECT_EQ(b(kNoHp), 1) << "single coil without an output";
    h.hold("ACT_MUX.HP_USED.B_NAME", 1);
    pass();
    EXPECT_EQ(b(kNoHp), 0);
    EXPECT_EQ(b(kTwoHp), 0);
    // The HP demand also on an actuator-module channel with the module in use.
    h.hold("CNFG_CHECK_ACT.HPACT_MOD.AND", 1);
    pass();
    EXPECT_EQ(b(kTwoHp), 1);
    set("CNFG_CHECK_ACT.TWO_HPS.IN_3", 0);
    pass();
    EXPECT_EQ(b(kTwoHp), 0) << "check switched off";
    // Each other path alone counts as an output path.
    h.hold("ACT_MUX.HP_USED.B_NAME", 0);
    // Releasing the hold gives the signal back to the logic, which computes 0 here. With HP_USED
    // at 0 too, the valve has no path left and the loop below starts from the error state.
    h.unhold("CNFG_CHECK_ACT.HPACT_MOD.AND");
    pass();
    ASSERT_EQ(b(kNoHp), 1);
    for (const char* path : {"CNFG_CHECK_ACT.HP_DUALCOIL.AND", "CNFG_CHECK_ACT.HP_REDUND.AND",
                             "SLOTS_A5_A6.HP_CUSTOM.B_NAME", "CNFG_CHECK_ACT.HPACT_MOD.AND"}) {
        h.hold(path, 1);
        pass();
        EXPECT_EQ(b(kNoHp), 0) << path;
        // Unhold instead of hold at 0: the error returning two lines down also shows that the
        // logic itself does not drive this path.
        h.unhold(path);
        pass();
        EXPECT_EQ(b(kNoHp), 1) << path;
    }
    // Type Not Used with an output path is still an error.
    h.hold("ACT_MUX.HP_USED.B_NAME", 1);
    store("CNFG_DRIVER.CONFIG_I.IN_1", 1);
    EXPECT_EQ(b(kNoHp), 1);
}

TEST_F(Valves, SingleValveTurbineTakesNoLpValve) {
    two_valves(false);
    EXPECT_EQ(b(kNoLp), 0);
    EXPECT_EQ(b(kLp1V), 0);
    EXPECT_EQ(b("CNFG_DRIVER.LP_REQUIRED.B_NAME"), 0);
    store("CNFG_DRIVER.CONFIG_I.IN_2", 2);
    // On a single-valve turbine either sign of an LP valve is enough for the error: here the type
    // alone, and further down the analog output alone with the type back at Not Used.
    EXPECT_EQ(b(kLp1V), 1) << "LP type selected";
    store("CNFG_DRIVER.CONFIG_I.IN_2", 1);
    EXPECT_EQ(b(kLp1V), 0);
    h.hold("ACT_MUX.LP_USED.B_NAME", 1);
    pass();
    EXPECT_EQ(b(kLp1V), 1) << "LP analog output";
    EXPECT_EQ(b(kNoLp), 0);
}

TEST_F(Valves, TwoValveTurbineNeedsAnLpValveWithItsOutputs) {
    two_valves(true);
    EXPECT_EQ(b("CNFG_DRIVER.LP_REQUIRED.B_NAME"), 1);
    EXPECT_EQ(b(kNoLp), 1) << "LP type Not Used, no output";
    EXPECT_EQ(b(kLp1V), 0);
    // Type 3 stays stored through the actuator and servo steps below, so those paths satisfy the
    // check although the type names a dual coil. What counts is a complete path: both coils, or
    // both redundant actuators.
    store("CNFG_DRIVER.CONFIG_I.IN_2", 3);
    h.hold("ACT_MUX.LP_COILA_USED.B_NAME", 1);
    pass();
    EXPECT_EQ(b(kNoLp), 1) << "dual coil with coil A only";
    h.hold("ACT_MUX.LP_COILB_USED.B_NAME", 1);
    pass();
    EXPECT_EQ(b(kNoLp), 0);
    h.hold("ACT_MUX.LP_COILA_USED.B_NAME", 0);
    h.hold("ACT_MUX.LP_COILB_USED.B_NAME", 0);
    h.hold("ACT_MUX.LP_ACT_A_USED.B_NAME", 1);
    pass();
    EXPECT_EQ(b(kNoLp), 1) << "redundant actuator A only";
    h.hold("ACT_MUX.LP_ACT_B_USED.B_NAME", 1);
    pass();
    EXPECT_EQ(b(kNoLp), 0);
    // A servo controller on an LP function is an output path in the same pass.
    h.hold("ACT_MUX.LP_ACT_B_USED.B_NAME", 0);
    // With actuator B gone, A alone is no path, and the error is back before the servo step has to
    // clear it.
    pass();
    ASSERT_EQ(b(kNoLp), 1);
    set("CNFG_TAJ.CNFG_FUNC.IN_2", 9);
    // One pass is enough because the servo function is evaluated in chunk 61, before the checks.
    // Function 9 lies in the LP range 8 to 12.
    pass();
    EXPECT_EQ(b(kNoLp), 0);
    set("CNFG_TAJ.CNFG_FUNC.IN_2", 1);
    // Restores the redundant pair, so the next error can come from type Not Used alone and not
    // from a lacking output.
    h.hold("ACT_MUX.LP_ACT_B_USED.B_NAME", 1);
    // An output but type Not Used.
    store("CNFG_DRIVER.CONFIG_I.IN_2", 1);
    EXPECT_EQ(b(kNoLp), 1);
    // LP on an analog output and on the actuator module at once.
    store("CNFG_DRIVER.CONFIG_I.IN_2", 2);
    h.hold("ACT_MUX.LP_USED.B_NAME", 1);
    h.hold("CNFG_CHECK_ACT.LPACT_MOD.AND", 1);
    pass();
    EXPECT_EQ(b(kTwoLp), 1);
    set("CNFG_CHECK_ACT.TWO_LPS.IN_3", 0);
    pass();
    EXPECT_EQ(b(kTwoLp), 0);
}

// ---- kW scale, remote cascade, HP2 path ----

TEST_F(Valves, KwInputRangeMustReachTheMaximumLoad) {
    // The maximum load the input range is compared with. A range equal to it passes, so 1000 gives
    // no error and 999 does.
    store("CNFG_OPERATE.CONFIG_A.IN_1", 1000);
    h.hold("CNFG_OPERATE.USE_KW_DROOP.B_NAME", 1);
    h.hold("CNFG_CHECK.GEN_SET.B_NAME", 1);
    h.hold("AI_MUX.GEN_LOAD1_USED.B_NAME", 1);
    struct Step {
        float range;
        int error;
    };
    // A range that is not a number holds the last decision.
    const Step steps[] = {{1000, 0}, {999, 1}, {NAN, 1}, {1000.5f, 0}, {NAN, 0}, {999.9f, 1}};
    // NAN appears twice on purpose: after 999 it must keep the error at 1, and after 1000.5 it
    // must keep it at 0. The closing 999.9 leaves the error raised, which the loop over the
    // conditions needs as its starting point.
    for (const Step& s : steps) {
        h.hold("AI_MUX.GEN_LOAD1_MAX.A_NAME", s.range);
        pass();
        EXPECT_EQ(b(kKwTooHi), s.error) << "range " << s.range;
    }
    EXPECT_EQ(b("CONF_CHECK.KW_SCL_CHK.A_EQUAL"), 0);
    // Every condition is needed.
    for (const char* cond : {"CNFG_OPERATE.USE_KW_DROOP.B_NAME", "CNFG_CHECK.GEN_SET.B_NAME",
                             "AI_MUX.GEN_LOAD1_USED.B_NAME"}) {
        h.hold(cond, 0);
        pass();
        EXPECT_EQ(b(kKwTooHi), 0) << cond;
        // No pass is needed here: the next round's pass sees this condition back at 1 and its own
        // at 0, so each condition is tested by itself.
        h.hold(cond, 1);
    }
}

TEST_F(Valves, RemoteCascadeNeedsItsAnalogInput) {
    h.hold("IFACE_IN_CASC.CAS_RMT.B_NAME", 1);
    h.hold("AI_MUX.RMT_CASC_USED.B_NAME", 0);
    pass();
    EXPECT_EQ(b(kRmtCasc), 1);
    h.hold("AI_MUX.RMT_CASC_USED.B_NAME", 1);
    pass();
    EXPECT_EQ(b(kRmtCasc), 0);
    h.hold("IFACE_IN_CASC.CAS_RMT.B_NAME", 0);
    h.hold("AI_MUX.RMT_CASC_USED.B_NAME", 0);
    pass();
    EXPECT_EQ(b(kRmtCasc), 0);
}

TEST_F(Valves, Hp2HasAnOutputPathOnAnyOfItsThreeOutputs) {
    EXPECT_EQ(b("CNFG_DRIVER.HP2_DEFINED.B_NAME"), 0);
    // Function output 3 of the second actuator channel carries HP2; the three expectations below
    // follow it through the module flags to HP2_DEFINED.
    h.hold("CNFGIACT2.ACT2_FUNCT.OUT_3", 1);
    pass();
    EXPECT_EQ(b("IFACE_OUT_DRVPAK.HP2_ON_ACTMOD.OR"), 1);
    EXPECT_EQ(b("SLOTS_A5_A6.HP2_ON_ACTMOD.B_NAME"), 1);
    EXPECT_EQ(b("CNFG_DRIVER.HP2_DEFINED.B_NAME"), 1);
    h.unhold("CNFGIACT2.ACT2_FUNCT.OUT_3");
    h.hold("ACT_MUX.HP2_USED.B_NAME", 1);
    pass();
    EXPECT_EQ(b("SLOTS_A5_A6.HP2_ON_ACTMOD.B_NAME"), 0);
    EXPECT_EQ(b("CNFG_DRIVER.HP2_CHANNL.OR"), 1);
    h.hold("ACT_MUX.HP2_USED.B_NAME", 0);
    pass();
    EXPECT_EQ(b("CNFG_DRIVER.HP2_DEFINED.B_NAME"), 0);
    // Servo controller 11 with the HP2 function, through the function flags of chunk 61.
    set("CNFG_TAJ.CNFG_FUNC.IN_1", 7);
    // Function 7 is the HP2 function. It sits between the HP range 2 to 6 and the LP range 8 to
    // 12, and counts for neither of those valves.
    pass();
    EXPECT_EQ(b("CNFG_DRIVER.HP2_DEFINED.B_NAME"), 1);
}

// ---- CAN digital drivers ----

TEST_F(Valves, ServoFunctionActsAtOnceAndDeviceSettingsWaitForPermission) {
    set("CNFG_TAJ.CNFG_FUNC.IN_2", 2);
    // The permissive is 0, yet one pass is enough: the servo function number is not a stored
    // setting that waits for permission, unlike the device settings below.
    pass(1);
    EXPECT_EQ(h.integer("CNFG_TAJ.FUNCT_TAJ12.I_NAME"), 2);
    EXPECT_EQ(b("CNFG_CHECK_ACT.HP_ON_DIGDRVR.OR"), 1);
    h.hold(kCanC, 1);
    set("CNFG_QM2.CNFG_I_ZEM2.IN_1", 2);
    set("CNFG_QM2.CNFG_B_ZEM2.IN_1", 1);
    set("CNFG_TAJ.CNFG_USED.IN_1", 1);
    // The device function stays at 1 and the used flag at 0 although their inputs have changed.
    // CAN network C is already on, so the missing permission is what keeps HP_ZEM2 at 0.
    pass(3);
    EXPECT_EQ(h.integer("CNFG_QM2.ZEM2_FUNCT_INT.I_NAME"), 1);
    EXPECT_EQ(b("KC_QM2.HP_ZEM2.AND"), 0);
    EXPECT_EQ(b("CNFG_TAJ.TAJ11_USED.B_NAME"), 0);
    // The stored permission alone allows it.
    set("CNFG_TAJ.ALLOW_CNFG.IN_2", 1);
    // One pass with ALLOW_CNFG.IN_2 at 1 takes over all three pending device settings while the
    // permissive remains 0.
    pass();
    set("CNFG_TAJ.ALLOW_CNFG.IN_2", 0);
    EXPECT_EQ(h.integer("CNFG_QM2.ZEM2_FUNCT_INT.I_NAME"), 2);
    EXPECT_EQ(b("CNFG_QM2.FUNCT_ZEM2.OUT_2"), 1);
    EXPECT_EQ(b("KC_QM2.HP_ZEM2.AND"), 1);
    EXPECT_EQ(b("CNFG_TAJ.TAJ11_USED.B_NAME"), 1);
    // Valve devices drive no valve with CAN network C off.
    h.hold(kCanC, 0);
    // The stored function and used mark are unchanged, so HP_ZEM2 drops because of the network
    // alone.
    pass();
    EXPECT_EQ(b("KC_QM2.HP_ZEM2.AND"), 0);
}

TEST_F(Valves, ServoAssignmentFollowsTheFunctionNumberAlone) {
    struct Case {
        int function;
        int hp, lp;
    };
    // Functions 2 to 6 drive the HP valve and 8 to 12 the LP valve. The rows sit at and just
    // beyond the ends of these ranges: 1, 7 and 13 must give neither.
    const Case cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {6, 1, 0}, {7, 0, 0},
                          {8, 0, 1}, {12, 0, 1}, {13, 0, 0}, {14, 0, 0}};
    // Neither controller is marked as used.
    for (const char* taj : {"1", "2"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("TAJ1") + taj + " function " + std::to_string(c.function));
            set(std::string("CNFG_TAJ.CNFG_FUNC.IN_") + taj, c.function);
            pass(1);
            EXPECT_EQ(b(std::string("CNFG_CHECK_ACT.HP_ON_TAJ1") + taj + ".AND"), c.hp);
            EXPECT_EQ(b(std::string("CNFG_CHECK_ACT.LP_ON_TAJ1") + taj + ".AND"), c.lp);
            // These outputs combine both servo controllers, so they match the row only while the
            // other controller stays at function 1. That is why the controller is set back to 1
            // after its rows.
            EXPECT_EQ(b("CNFG_CHECK_ACT.HP_ON_DIGDRVR.OR"), c.hp);
            EXPECT_EQ(b("CNFG_CHECK_ACT.LP_ON_DIGDRVR.OR"), c.lp);
            // A health contact is required as soon as the servo drives either valve, so function 7
            // requires none here.
            EXPECT_EQ(b(std::string("CNFG_CHECK_ACT.DI4_TAJ1") + taj + "_RQD.OR"), c.hp || c.lp);
        }
        set(std::string("CNFG_TAJ.CNFG_FUNC.IN_") + taj, 1);
    }
    // Servo 12 on HP dual coil A gives the HP valve its output path.
    store("CNFG_DRIVER.CONFIG_I.IN_1", 3);
    // Type 3 is selected but no coil output is in use, so the servo function set next is the one
    // thing that can clear the error.
    EXPECT_EQ(b(kNoHp), 1);
    set("CNFG_TAJ.CNFG_FUNC.IN_2", 3);
    pass();
    EXPECT_EQ(b(kNoHp), 0);
}

// Each function-range comparator of the servo controllers shows its own result on its own pins.
TEST_F(Valves, EachFunctionComparatorShowsItsOwnResult) {
    // Each pair encloses a function range: above 1 and below 7 is HP, above 7 and below 13 is LP.
    const struct {
        const char* block;
        int limit;
    } comparators[] = {{"HP_TAJ12_CK1", 1}, {"HP_TAJ12_CK2", 7},  {"LP_TAJ11_CK1", 7},
                       {"LP_TAJ11_CK2", 13}, {"LP_TAJ12_CK1", 7}, {"LP_TAJ12_CK2", 13}};
    // The three values are the limits themselves, so each comparator meets equality once. For
    // limit 7 they also give the other two results: 1 is below it and 13 above it.
    for (int f : {1, 7, 13}) {
        set("CNFG_TAJ.CNFG_FUNC.IN_1", f);
        set("CNFG_TAJ.CNFG_FUNC.IN_2", f);
        pass(1);
        for (const auto& c : comparators) {
            const std::string blk = std::string("CNFG_CHECK_ACT.") + c.block;
            SCOPED_TRACE(blk + " function " + std::to_string(f));
            EXPECT_EQ(b(blk + ".EQ"), f == c.limit);
            EXPECT_EQ(b(blk + ".GT"), f > c.limit);
            EXPECT_EQ(b(blk + ".LT"), f < c.limit);
        }
    }
}

TEST_F(Valves, DrivingDeviceNeedsItsHealthContact) {
    // Servo 12 on the HP valve.
    set("CNFG_TAJ.CNFG_FUNC.IN_2", 2);
    // Function 2 puts servo 12 on the HP valve, so contact 48 must be present; without it the HP
    // health error is raised.
    pass();
    EXPECT_EQ(b(kHpHealth), 1);
    h.hold(contact(48), 1);
    pass();
    EXPECT_EQ(b(kHpHealth), 0);
    h.hold(contact(48), 0);
    set("CNFG_TAJ.CNFG_FUNC.IN_2", 7);
    pass();
    EXPECT_EQ(b(kHpHealth), 0) << "HP2 function needs no contact here";
    // Servo 11 on the LP valve, then valve device 1 on the LP valve with CAN network C.
    set("CNFG_TAJ.CNFG_FUNC.IN_1", 8);
    pass();
    EXPECT_EQ(b(kLpHealth), 1);
    // Servo 12 is still on function 7, so the error belongs to the LP side alone.
    EXPECT_EQ(b(kHpHealth), 0);
    h.hold(contact(47), 1);
    pass();
    EXPECT_EQ(b(kLpHealth), 0);
    set("CNFG_TAJ.CNFG_FUNC.IN_1", 1);
    h.hold(kCanC, 1);
    set("CNFG_QM2.CNFG_B_ZEM1.IN_1", 1);
    // This also takes over the used mark set just above. Contact 47 is still held at 1 but belongs
    // to servo 11, so the error returns until contact 49 is present.
    store("CNFG_QM2.CNFG_I_ZEM1.IN_1", 4);
    EXPECT_EQ(b("KC_QM2.LP_ZEM1.AND"), 1);
    EXPECT_EQ(b(kLpHealth), 1);
    h.hold(contact(49), 1);
    pass();
    EXPECT_EQ(b(kLpHealth), 0);
    // A health contact without its driving device is no error for these devices.
    h.hold(contact(50), 1);
    pass();
    EXPECT_EQ(b(kHpHealth), 0);
    EXPECT_EQ(b(kLpHealth), 0);
}

TEST_F(Valves, QmiContactsAndSelectionsMustAgree) {
    struct Case {
        const char* side;
        int qm1, qmdx;      // stored selections
        int c_one, c_two;   // health contacts: 81 / 82 for HP, 83 / 84 for LP
        int error;
    };
    // The rows follow one rule: the first contact must be present exactly when QMI or QM-DX is
    // selected, and the second exactly when QM-DX is. So QM-DX with the first contact alone is an
    // error, and so is a contact with nothing selected.
    const Case cases[] = {
        {"HP", 0, 0, 1, 0, 1}, {"HP", 1, 0, 0, 0, 1}, {"HP", 1, 0, 1, 0, 0}, {"HP", 0, 1, 1, 0, 1},
        {"HP", 0, 1, 1, 1, 0}, {"HP", 0, 0, 0, 1, 1}, {"LP", 0, 0, 1, 0, 1}, {"LP", 1, 0, 1, 0, 0},
        {"LP", 0, 1, 1, 0, 1}, {"LP", 0, 1, 1, 1, 0}, {"LP", 0, 1, 0, 1, 1}, {"LP", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const bool hp = c.side[0] == 'H';
        SCOPED_TRACE(std::string(c.side) + " QMI " + std::to_string(c.qm1) + " QM-DX " + std::to_string(c.qmdx) +
                     " contacts " + std::to_string(c.c_one) + std::to_string(c.c_two));
        set(hp ? "CNFG_DRIVER.CONFIG_B.IN_11" : "CNFG_DRIVER.CONFIG_B.IN_13", c.qm1);
        set(hp ? "CNFG_DRIVER.CONFIG_B.IN_12" : "CNFG_DRIVER.CONFIG_B.IN_14", c.qmdx);
        h.hold(contact(hp ? 81 : 83), c.c_one);
        h.hold(contact(hp ? 82 : 84), c.c_two);
        // Used for its permissive pulse: it takes over the selections written above, after the
        // contacts are in place.
        store("CNFG_DRIVER.CONFIG_B.IN_1", 0);
        EXPECT_EQ(b(hp ? kHpHealth : kLpHealth), c.error);
        // The other side has neither selections nor contacts, so its error must stay clear.
        EXPECT_EQ(b(hp ? kLpHealth : kHpHealth), 0);
        set(hp ? "CNFG_DRIVER.CONFIG_B.IN_11" : "CNFG_DRIVER.CONFIG_B.IN_13", 0);
        set(hp ? "CNFG_DRIVER.CONFIG_B.IN_12" : "CNFG_DRIVER.CONFIG_B.IN_14", 0);
        // The contacts clear with the next pass, while the selections set back to 0 above are
        // taken over by the next row's store(). This matters at the change from HP to LP rows.
        h.hold(contact(hp ? 81 : 83), 0);
        h.hold(contact(hp ? 82 : 84), 0);
    }
}

TEST_F(Valves, DigitalDriverTypeNeedsACanDevice) {
    two_valves(true);
    store("CNFG_DRIVER.CONFIG_I.IN_1", 5);
    store("CNFG_DRIVER.CONFIG_I.IN_2", 5);
    EXPECT_EQ(b(kHpNoDev), 0) << "CAN network C off";
    EXPECT_EQ(b(kLpNoDev), 0);
    // Both types are already 5 and no device drives either valve, so switching the network on is
    // enough to raise both errors.
    h.hold(kCanC, 1);
    pass();
    EXPECT_EQ(b(kHpNoDev), 1);
    EXPECT_EQ(b(kLpNoDev), 1);
    set("CNFG_TAJ.CNFG_FUNC.IN_1", 4);
    set("CNFG_TAJ.CNFG_FUNC.IN_2", 11);
    // Function 4 gives HP its device and function 11 gives LP its own. Neither servo is marked as
    // used, so the function number alone satisfies this check.
    pass();
    EXPECT_EQ(b(kHpNoDev), 0);
    EXPECT_EQ(b(kLpNoDev), 0);
    // The LP check only on a two-valve turbine.
    set("CNFG_TAJ.CNFG_FUNC.IN_2", 1);
    // Servo 12 no longer drives LP and type 5 is still stored, so the turbine type is what keeps
    // the LP error at 0.
    two_valves(false);
    EXPECT_EQ(b(kLpNoDev), 0);
}

TEST_F(Valves, DigitalDriverWithAnalogBackupNeedsTheValveOnAnAnalogOutput) {
    two_valves(true);
    h.hold(kCanC, 1);
    store("CNFG_DRIVER.CONFIG_I.IN_2", 5);
    // Valve device 1 used on the LP demand, analog backup kept (stored default).
    set("CNFG_QM2.CNFG_B_ZEM1.IN_1", 1);
    // Takes over the used mark and function 4 (LP) together. LP_USED is held at 0, so the backup
    // has no analog output and the error follows.
    store("CNFG_QM2.CNFG_I_ZEM1.IN_1", 4);
    EXPECT_EQ(b("CNFG_QM2.ZEM1_USE_ABKUP.B_NAME"), 1);
    EXPECT_EQ(b(kLpNoAo), 1);
    h.hold("ACT_MUX.LP_USED.B_NAME", 1);
    pass();
    EXPECT_EQ(b(kLpNoAo), 0);
    h.hold("ACT_MUX.LP_USED.B_NAME", 0);
    store("CNFG_QM2.CNFG_B_ZEM1.IN_2", 0);
    EXPECT_EQ(b(kLpNoAo), 0) << "no analog backup";
    h.hold(kCanC, 0);
    // The backup is restored and LP_USED is still 0, so the error would be back if CAN network C
    // were not off.
    store("CNFG_QM2.CNFG_B_ZEM1.IN_2", 1);
    EXPECT_EQ(b(kLpNoAo), 0) << "CAN network C off";
    // Servo 11 used on the HP demand with its backup (stored default).
    h.hold(kCanC, 1);
    store("CNFG_DRIVER.CONFIG_I.IN_1", 5);
    set("CNFG_TAJ.CNFG_FUNC.IN_1", 2);
    store("CNFG_TAJ.CNFG_USED.IN_1", 1);
    EXPECT_EQ(b(kHpNoAo), 1);
    h.hold("ACT_MUX.HP_USED.B_NAME", 1);
    pass();
    EXPECT_EQ(b(kHpNoAo), 0);
    h.hold("ACT_MUX.HP_USED.B_NAME", 0);
    // Function 2 and the backup remain, so this error depends on the used mark, unlike the health
    // contact and no-device checks.
    store("CNFG_TAJ.CNFG_USED.IN_1", 0);
    EXPECT_EQ(b(kHpNoAo), 0) << "not marked as used";
}

TEST_F(Valves, UsedCanDeviceNeedsCanNetworkC) {
    // The latch, later in the same chunk, takes the error in the pass that raises it.
    set("CNFG_TAJ.CNFG_USED.IN_1", 1);
    // The permissive is held directly instead of through store(), whose second pass would hide an
    // error or latch arriving one pass late.
    h.hold(kPermit, 1);
    pass();
    EXPECT_EQ(b(kNoCan), 1);
    EXPECT_EQ(b("CNFG_LATCH.ANY.SEL_174"), 1);
    h.hold(kPermit, 0);
    store("CNFG_TAJ.CNFG_USED.IN_1", 0);
    for (const char* used : {"CNFG_TAJ.CNFG_USED.IN_1", "CNFG_TAJ.CNFG_USED.IN_2", "CNFG_QM2.CNFG_B_ZEM1.IN_1",
                             "CNFG_QM2.CNFG_B_ZEM2.IN_1"}) {
        SCOPED_TRACE(used);
        store(used, 1);
        EXPECT_EQ(b(kNoCan), 1);
        h.hold(kCanC, 1);
        pass();
        EXPECT_EQ(b(kNoCan), 0);
        h.hold(kCanC, 0);
        set("CNFG_CHECK_ACT.CAN_ON_CHK.IN_2", 0);
        // The network is off again and the device still used, so the switch on IN_2 alone keeps
        // the error at 0.
        pass();
        EXPECT_EQ(b(kNoCan), 0) << "check switched off";
        set("CNFG_CHECK_ACT.CAN_ON_CHK.IN_2", 1);
        // Clears the device before the next round, so the error seen there comes from that round's
        // device alone.
        store(used, 0);
        EXPECT_EQ(b(kNoCan), 0);
    }
}

}  // namespace
