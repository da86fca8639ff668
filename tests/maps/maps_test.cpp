// The main Modbus map (block MOD.MOD1, R160 chunk 78), its register conversion, the Modbus
// scaling, the I/O configuration summary and the analog function range copies, run through the
// real program's sheets. Values other sheets produce are held; the link words of the slave ports
// are written where the ports find them (beside the link's pins), as their TMR messages would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "app/logic/14_maps/modbus_register.h"
#include "appgen/sheets/MOD.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R160 = 5;

std::string link_pin(const char* pin, int n) { return std::string("MOD.MOD1.") + pin + std::to_string(n); }

// The words after ERR_NUM_n: address, errors this pass, transactions this pass, error total,
// message total; after EX_ERR_n: coil and register write enables.
struct Link {
    LogicHarness& h;
    int n;
    int32_t* words() const { return static_cast<int32_t*>(h.address(link_pin("ERR_NUM_", n))); }
    int32_t& addr() const { return words()[1]; }
    int32_t& errs() const { return words()[2]; }
    int32_t& trans() const { return words()[3]; }
    int32_t& err_tot() const { return words()[4]; }
    int32_t& msg_tot() const { return words()[5]; }
    int32_t* enables() const { return static_cast<int32_t*>(h.address(link_pin("EX_ERR_", n))) + 1; }
};

// A harness with the power-up hold of the writes released and short link time-outs.
struct Map {
    LogicHarness h;
    Map() {
        h.hold("PWR_UP_MSG.N_ERR_DLY.DELAY", 1);   // the power-up release given
        h.hold("RESET.RST.ONE_SHOT", 0);   // no reset unless a test gives one
        for (int n = 1; n <= 4; ++n) h.set_real(link_pin("TIME_OUT_", n), 1.0f);
    }
    // One R160 pass in which link n (0: none) handled a request.
    void pass(int answering = 0) {
        if (answering != 0) Link{h, answering}.trans() = 1;
        h.run_passes(R160, 1);
    }
};

TEST(ModbusRegister, ConversionTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value, mult;
        int16_t reg;
    } cases[] = {
        {-2.5f, 1.0f, -3},       {2.5f, 1.0f, 3},          {-0.4f, 1.0f, 0},     {0.4f, 1.0f, 0},
        {32767.6f, 1.0f, -32768},  // 0x8000 on the wire
        {40000.0f, 1.0f, -25536},  // 16-bit wrap, 40000 read unsigned
        {nan, 1.0f, 0},            // INT32_MIN, low half 0
        {400.0f, 0.001f, 0},       // 0.4 to the nearest integer
        {0.0f, 1.0e30f, 0},        {0.0f, inf, 0},           // a constant 0 whatever the multiplier
        {1.0e34f, 1.0f, -1},       // saturated to INT32_MAX: low half 0xFFFF
        {-inf, 1.0f, 0},           // INT32_MIN
        {12.34f, 100.0f, 1234},    {-65536.0f + 1.0f, 1.0f, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maps::modbus_register(c.value, c.mult), c.reg) << c.value << " x " << c.mult;
    EXPECT_EQ(maps::modbus_register(2.5f), 3);   // an entry without multiplier
}

// The slave ports find a link's words by their place beside its pins.
TEST(ModbusMap, LinkWordsLieBesideTheLinkPins) {
    LogicHarness h;
    auto gap = [&](const char* pin, int n) {
        return static_cast<const char*>(h.address(link_pin(pin, n + 1))) -
               static_cast<const char*>(h.address(link_pin(pin, n)));
    };
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(gap("ERR_NUM_", n), 6 * 4) << n;   // last error, address, 2 counts, 2 totals
        EXPECT_EQ(static_cast<const char*>(h.address(link_pin("TIME_OUT_", n + 1))) -
                      static_cast<const char*>(h.address(link_pin("ERR_PCT_", n))),
                  2 * 4)
            << n;   // percentage, silence timer
        EXPECT_EQ(static_cast<const char*>(h.address(link_pin("LNK_ERR_", n + 1))) -
                      static_cast<const char*>(h.address(link_pin("EX_ERR_", n))),
                  3 * 4)
            << n;   // error latch, coil and register write enables
    }
}

TEST(ModbusMap, InputRegisterTakesValueTimesItsMultiplierOnePassLate) {
    Map m;
    // Entry 206 carries the analog input 1 selector (chunk 158) with the multiplier LIST_207.
    m.h.hold("_ub14.FORCE_NOT_CONFIG.I_SW", 25);
    m.h.set_real("MOD.AR_MULTS.IN_207", 0.1f);
    m.pass();
    EXPECT_EQ(m.h.real("MOD_IO_CFG.AI_01_LIST_SEL.A_MUX_N_1"), 25.0f);
    EXPECT_EQ(m.h.real("MOD.AR_MULTS.LIST_207"), 0.1f);
    EXPECT_EQ(_AR_MOD_MOD1_13469[206], 0);   // the map ran before chunk 158
    m.pass();
    EXPECT_EQ(_AR_MOD_MOD1_13469[206], 3);   // 2.5 rounds away from zero
    // A spare entry is never written, whatever its multiplier.
    m.h.set_real("MOD.AR_MULTS.IN_199", 1.0e30f);
    m.pass();
    EXPECT_EQ(_AR_MOD_MOD1_13469[198], 0);
}

TEST(ModbusMap, StartTemperatureRegisterUsesItsOwnScale) {
    Map m;
    m.h.hold("AI_MUX.AI_MULT.OUT_41", 10.0);   // the Modbus scale of start temperature 1
    m.h.hold("AI_MUX.START_TEMP_1.A_NAME", 12.5f);
    m.pass();
    EXPECT_EQ(m.h.real("AI_MUX.START_TEMP_1_MODX.A_NAME"), 10.0f);
    EXPECT_EQ(_AR_MOD_MOD1_13469[80], 10);    // the scale itself times LIST_81 (1)
    EXPECT_EQ(_AR_MOD_MOD1_13469[81], 125);   // the temperature times its scale
}

TEST(ModbusMap, AllLinksSilentClearTheWriteTablesUntilOneAnswers) {
    Map m;
    for (int k = 0; k < 3; ++k) m.pass(1);
    _BW_MOD_MOD1_13469[38] = 1;
    _AW_MOD_MOD1_13469[4] = -1234;
    m.pass(1);
    EXPECT_EQ(m.h.boolean("MOD.MOD1.BW_V_39"), 1);
    EXPECT_EQ(m.h.real("MOD.MOD1.AW_V_5"), -1234.0f);
    // Silent: 0.16 s per pass; the error comes once the silence exceeds 1 s (seventh pass).
    for (int k = 1; k <= 6; ++k) {
        m.pass();
        ASSERT_EQ(m.h.boolean("MOD.MOD1.LNK_ERR_1"), 0) << k;
    }
    m.pass();
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(m.h.boolean(link_pin("LNK_ERR_", n)), 1) << n;
    EXPECT_EQ(m.h.boolean("MOD.MOD1.BW_V_39"), 0);
    EXPECT_EQ(m.h.real("MOD.MOD1.AW_V_5"), 0.0f);
    EXPECT_EQ(_BW_MOD_MOD1_13469[38], 0);   // forgotten, not only hidden
    EXPECT_EQ(_AW_MOD_MOD1_13469[4], 0);
    _BW_MOD_MOD1_13469[0] = 1;              // a write while the map is off
    m.pass();
    EXPECT_EQ(_BW_MOD_MOD1_13469[0], 0);
    EXPECT_EQ(m.h.boolean("MOD.MOD1.BW_V_1"), 0);
    // Link 3 answers: the map is on again and takes writes that arrive after that.
    m.pass(3);
    EXPECT_EQ(m.h.boolean("MOD.MOD1.LNK_ERR_3"), 0);
    _BW_MOD_MOD1_13469[142] = 1;
    _AW_MOD_MOD1_13469[9] = 77;
    m.pass(3);
    EXPECT_EQ(m.h.boolean("MOD.MOD1.BW_V_143"), 1);
    EXPECT_EQ(m.h.real("MOD.MOD1.AW_V_10"), 77.0f);
}

TEST(ModbusMap, PowerUpHoldKeepsWritesOut) {
    Map m;
    m.h.hold("PWR_UP_MSG.N_ERR_DLY.DELAY", 0);   // the power-up release withdrawn
    _BW_MOD_MOD1_13469[5] = 1;
    _AW_MOD_MOD1_13469[0] = 5;
    m.pass(1);
    EXPECT_EQ(m.h.boolean("MOD.MOD1.LNK_ERR_1"), 0);
    EXPECT_EQ(m.h.boolean("MOD.MOD1.BW_V_6"), 0);
    EXPECT_EQ(m.h.real("MOD.MOD1.AW_V_1"), 0.0f);
    EXPECT_EQ(_BW_MOD_MOD1_13469[5], 0);
}

TEST(ModbusMap, HoldingRegisterIsSigned16Bit) {
    Map m;
    const struct {
        int16_t reg;
        float value;
    } cases[] = {{-5, -5.0f}, {INT16_MIN, -32768.0f}, {INT16_MAX, 32767.0f}};
    for (const auto& c : cases) {
        _AW_MOD_MOD1_13469[2] = c.reg;
        m.pass(1);
        EXPECT_EQ(m.h.real("MOD.MOD1.AW_V_3"), c.value);
    }
}

TEST(ModbusMap, ErrorLatchAndResetInTheSamePass) {
    Map m;
    Link l{m.h, 2};
    l.errs() = 1;
    m.h.hold("RESET.RST.ONE_SHOT", 1);
    m.pass(2);
    EXPECT_EQ(m.h.boolean("MOD.MOD1.EX_ERR_2"), 0);   // the reset cleared the pass's count first
    m.h.hold("RESET.RST.ONE_SHOT", 0);
    l.errs() = 1;
    m.h.set_int("MOD.MOD1.ERR_NUM_2", 3);
    m.pass(2);
    EXPECT_EQ(m.h.boolean("MOD.MOD1.EX_ERR_2"), 1);
    m.pass(2);
    EXPECT_EQ(m.h.boolean("MOD.MOD1.EX_ERR_2"), 1);    // latched
    EXPECT_EQ(m.h.integer("MOD.MOD1.ERR_NUM_2"), 3);
    m.h.hold("RESET.RST.ONE_SHOT", 1);
    m.pass(2);
    EXPECT_EQ(m.h.boolean("MOD.MOD1.EX_ERR_2"), 0);
    EXPECT_EQ(m.h.integer("MOD.MOD1.ERR_NUM_2"), 0);
    EXPECT_EQ(l.errs(), 0);
    EXPECT_EQ(l.trans(), 0);
}

TEST(ModbusMap, TotalsAreHalvedAfterThePercentage) {
    Map m;
    Link l{m.h, 4};
    l.err_tot() = 99;
    l.msg_tot() = 1020;
    l.errs() = 1;
    l.trans() = 4;   // message total 1025
    m.pass();
    EXPECT_EQ(m.h.real("MOD.MOD1.ERR_PCT_4"), 100.0f / 1025.0f * 100.0f);
    EXPECT_EQ(l.msg_tot(), 512);
    EXPECT_EQ(l.err_tot(), 50);
    // 1024 is not halved; no error total gives 0 per cent.
    Link k{m.h, 1};
    k.err_tot() = 0;
    k.msg_tot() = 1023;
    k.trans() = 1;
    m.pass();
    EXPECT_EQ(k.msg_tot(), 1024);
    EXPECT_EQ(m.h.real("MOD.MOD1.ERR_PCT_1"), 0.0f);
}

TEST(ModbusMap, TimeOutZeroFailsEveryPassWithoutTransaction) {
    Map m;
    m.h.set_real("MOD.MOD1.TIME_OUT_2", 0.0f);
    for (int k = 0; k < 3; ++k) {
        m.pass(2);
        EXPECT_EQ(m.h.boolean("MOD.MOD1.LNK_ERR_2"), 0) << k;
        m.pass();
        EXPECT_EQ(m.h.boolean("MOD.MOD1.LNK_ERR_2"), 1) << k;
    }
}

TEST(ModbusMap, LinkAddressesAndWriteEnablesEveryPass) {
    Map m;
    m.h.hold("CNFG_COMMS.P2_ADDR.I_SW", 7);
    m.h.hold("CNFG_COMMS.P4_ADDR.I_SW", 247);
    for (int n = 1; n <= 4; ++n) m.h.hold("MOD.PORT" + std::to_string(n) + "_ENBL_WRT.AND", n == 3);
    m.pass();
    const int32_t addr[4] = {1, 7, 2, 247};
    for (int n = 1; n <= 4; ++n) {
        Link l{m.h, n};
        EXPECT_EQ(l.addr(), addr[n - 1]) << n;
        EXPECT_EQ(l.enables()[0], n == 3 ? 1 : 0) << n;
        EXPECT_EQ(l.enables()[1], n == 3 ? 1 : 0) << n;
    }
}

// ---- scaling ----

TEST(ModbusScaling, ScaleChangePulses) {
    // The inlet chain lies wholly in chunk 132; the auxiliary chain's pulses (chunk 46) follow
    // the change detection of chunk 45.
    const struct {
        const char* scale;
        const char* pulse;
    } chains[] = {{"AI_MUX.INLET_PRES1_MODX.A_NAME", "MOD_SCALE.INL_RST_OR.OR"},
                  {"AI_MUX.AUX_IN1_MODX.A_NAME", "MOD_SCALE.AUX_RST_OR.OR"}};
    for (const auto& c : chains) {
        LogicHarness h;
        h.hold("CNFG_AUX.INPUT.I_NAME", 1);   // the auxiliary scale follows the first input's
        // The scales arrive in the first pass (0 to their preset 1.0): let those pulses end.
        h.run_passes(R160, 60);
        EXPECT_EQ(h.boolean(c.pulse), 0) << c.pulse;
        h.hold(c.scale, 10.0);
        for (int pass = 1; pass <= 30; ++pass) {
            h.run_passes(R160, 1);
            const bool on = pass <= 7 || (pass >= 17 && pass <= 23);
            EXPECT_EQ(h.boolean(c.pulse), on ? 1 : 0) << c.pulse << " pass " << pass;
        }
    }
}

TEST(ModbusScaling, DivisionsByZeroAndTheMinuteConstant) {
    LogicHarness h;
    h.hold("MOD_SCALE.AUX_SCALE.A_NAME", 0.0);
    h.hold("MOD.MOD1.AW_V_3", -5.0);
    h.set_real("INL_CTRL.INL_MAX.SUBTRACT", 0.0f);
    h.hold("IFACE_OUT_START.HH_DLY_SEC.A_NAME", 1.0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("MOD_SCALE.AUX_MOD1.DIVIDE"), -1.0e34f);
    EXPECT_EQ(h.real("MOD_SCALE.INL_RANGE.DIVIDE"), 1.0e34f);
    EXPECT_EQ(h.real("MOD_SCALE.INL_PRCT.MULTIPLY"), 0.0f);   // offset 0
    EXPECT_EQ(h.real("MOD_SCALE.HH_DLY_X.MULTIPLY"), 1.66667f);
    h.hold("MOD.MOD1.AW_V_3", 0.0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("MOD_SCALE.AUX_MOD1.DIVIDE"), 1.0e34f);
}

TEST(ModbusScaling, SetpointAndProcessPercentOfRange) {
    LogicHarness h;
    // Setpoint range 100 .. 300: half minimum 50, half span 100.
    h.set_real("EXH_CTRL.MINSP_DIV2.DIVIDE", 50.0f);
    h.set_real("EXH_CTRL.EXH_MAX.SUBTRACT", 100.0f);
    h.hold("IFACE_OUT_EXH.EXH_SP.A_NAME", 300.0);   // the setpoint ramp produces it
    h.hold("AI_MUX.EXHAUST_PRES_IN1.A_NAME", 200.0);
    h.hold("MOD_SCALE.EXH_SCALE.A_NAME", 10.0);   // the exhaust scale's own step produces it
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("MOD_SCALE.EXH_PRCT.MULTIPLY"), 10000.0f);
    EXPECT_EQ(h.real("MOD_SCALE.EXH_VL_PRC.MULTIPLY"), 5000.0f);
    EXPECT_EQ(h.real("MOD_SCALE.EXH_SETPT_SCD.MULTIPLY"), 3000.0f);
    EXPECT_EQ(h.real("MOD_SCALE.EXH_SCALED.MULTIPLY"), 2000.0f);
}

// ---- I/O configuration summary ----

TEST(ModbusIoSummary, SwitchBlanksTheSelectedCodes) {
    LogicHarness h;
    for (int k = 0; k < 12; ++k) h.hold("_ub" + std::to_string(14 + k) + ".FORCE_NOT_CONFIG.I_SW", 100 + k);
    for (int k = 0; k < 6; ++k) h.hold("_ub" + std::to_string(50 + k) + ".FUNCT_INT.I_NAME", 200 + k);
    for (int k = 0; k < 23; ++k) h.hold("_ub" + std::to_string(62 + k) + ".FUNCT_INT.I_NAME", 300 + k);
    for (int k = 0; k < 11; ++k) h.hold("_ub" + std::to_string(85 + k) + ".FUNCT_INT.I_NAME", 400 + k);
    h.set_int("CNFG_BO.RLY1_FUNCTION.SAMP_ITUNE", 1);
    h.run_passes(R160, 1);
    struct Case {
        const char* name;
        float code;       // switch 1
        bool blanked;     // switch 2 gives 0
    } cases[] = {
        {"MOD_IO_CFG.AI_01_LIST_SEL.A_MUX_N_1", 100, true},   {"MOD_IO_CFG.AI_08_LIST_SEL.A_MUX_N_1", 107, true},
        {"MOD_IO_CFG.ANIN_CNFIG.OUT_9", 108, false},          {"MOD_IO_CFG.ANIN_CNFIG.OUT_12", 111, false},
        {"MOD_IO_CFG.AO_01_CNFG.A_MUX_N_1", 200, true},       {"MOD_IO_CFG.AO_04_CNFG.A_MUX_N_1", 203, true},
        {"MOD_IO_CFG.BI_02_CNFG.A_MUX_N_1", 300, true},       {"MOD_IO_CFG.BI_20_CNFG.A_MUX_N_1", 318, true},
        {"MOD_IO_CFG.BI_CNFG.OUT_20", 319, false},            {"MOD_IO_CFG.BI_CNFG.OUT_23", 322, false},
        {"MOD_IO_CFG.RELAY_02_CNFG_ENH_SW.A_MUX_N_1", 400, true}, {"MOD_IO_CFG.RELAY_08_SW_SW.A_MUX_N_1", 406, true},
        {"MOD_IO_CFG.RLY_CNFG.OUT_8", 407, false},            {"MOD_IO_CFG.RLY_CNFG.OUT_11", 410, false},
        {"MOD_IO_CFG.RELAY_01_CNFG.A_MUX_N_1", 21, false},
    };
    for (const Case& c : cases) EXPECT_EQ(h.real(c.name), c.code) << c.name;
    h.set_int("MOD_IO_CFG.MOD_LIST.IN", 2);
    h.set_int("CNFG_BO.RLY1_FUNCTION.SAMP_ITUNE", 2);
    h.run_passes(R160, 1);
    for (const Case& c : cases) {
        const float want = std::string(c.name).find("RELAY_01") != std::string::npos ? 22.0f : c.code;
        EXPECT_EQ(h.real(c.name), c.blanked ? 0.0f : want) << c.name;
    }
    // Out of range: every selector keeps its output.
    h.set_int("MOD_IO_CFG.MOD_LIST.IN", 1);
    h.run_passes(R160, 1);
    h.set_int("MOD_IO_CFG.MOD_LIST.IN", 3);
    h.set_int("CNFG_BO.RLY1_FUNCTION.SAMP_ITUNE", 0);
    for (int k = 0; k < 12; ++k) h.hold("_ub" + std::to_string(14 + k) + ".FORCE_NOT_CONFIG.I_SW", 7);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("MOD_IO_CFG.AI_01_LIST_SEL.A_MUX_N_1"), 100.0f);
    EXPECT_EQ(h.real("MOD_IO_CFG.RELAY_02_CNFG_ENH_SW.A_MUX_N_1"), 400.0f);
    EXPECT_EQ(h.real("MOD_IO_CFG.RELAY_01_CNFG.A_MUX_N_1"), 22.0f);
    EXPECT_EQ(h.real("MOD_IO_CFG.ANIN_CNFIG.OUT_1"), 7.0f);
}

TEST(ModbusIoSummary, SignalsTimes100) {
    LogicHarness h;
    h.hold("_ub14.PCT.A_NAME", 12.5);
    h.hold("_ub25.MA.A_NAME", 4.0);
    h.hold("_ub50.MA_SIGNAL.A_NAME", 20.0);
    h.set_int("C_DRIVER.C4B.IN", 3);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("MOD_IO.IN1_100.MULTIPLY"), 1250.0f);
    EXPECT_EQ(h.real("MOD_IO.IN12_100.MULTIPLY"), 400.0f);
    EXPECT_EQ(h.real("MOD_IO.OUT1_100.MULTIPLY"), 2000.0f);
    EXPECT_EQ(h.real("MOD_MSG.UNITS.OUT_3"), 3.0f);
    EXPECT_EQ(h.real("MOD_MSG.UNITS.OUT_1"), 13.0f);   // the auxiliary units code's default
}

// ---- analog function range copies ----

TEST(ModbusRangeCopies, FiveFunctionsUnderTheirNames) {
    LogicHarness h;
    const struct {
        const char* src;
        const char* copy;
    } cases[] = {
        {"AI_MUX.AI_MAX.OUT_38", "AI_MUX.SPD_FEED_FWD_MAX.A_NAME"},  {"AI_MUX.AI_MIN.OUT_41", "AI_MUX.START_TEMP_1_MIN.A_NAME"},
        {"AI_MUX.AI_MULT.OUT_42", "AI_MUX.START_TEMP_2_MODX.A_NAME"}, {"AI_MUX.AI_MAX.OUT_23", "AI_MUX.SYNC_INPUT_MAX.A_NAME"},
        {"AI_MUX.AI_MULT.OUT_24", "AI_MUX.SYNC_LD_SHARE_MODX.A_NAME"},
    };
    float v = 1.5f;
    // The distributors write their outputs every pass: hold them against it.
    for (const auto& c : cases) h.hold(c.src, v += 1.0f);
    h.hold("AI_MUX.AI_FUNC_USED.OUT_24", 1);
    h.run_passes(R160, 1);
    v = 1.5f;
    for (const auto& c : cases) EXPECT_EQ(h.real(c.copy), v += 1.0f) << c.copy;
    EXPECT_EQ(h.boolean("AI_MUX.SYNC_LS_USED.B_NAME"), 1);
    EXPECT_EQ(h.boolean("AI_MUX.SPD_FF_USED.B_NAME"), 0);
}

}  // namespace
