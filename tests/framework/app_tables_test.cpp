// The real program's generated tables as the service tools and the data logger use them: the
// change token's fixed handle, the tunables whose entry enable lifts the step limit of a
// running write, the signal pins a data-log item names, the "%" references of the sheets, the
// pins a parent shows, the runtime's words and link 12's port.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "runtime/appif/appdata_tables.h"
#include "runtime/blocks/tuning_events.h"
#include "tests/comms/svc_fixture.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

void* resolved(const char* name, char type) {
    char t = type;
    void* address = nullptr;
    const char* group = nullptr;
    return get_dbug_address(name, &t, 0, &address, &group) == 1 ? address : nullptr;
}

}  // namespace

TEST(AppTables, ChangeTokenItemAtItsFixedHandle) {
    LogicHarness h;
    EXPECT_EQ(ChangeTokenHandle, 0x81F06B58u);
    EXPECT_STREQ(HmiDataName[0x6B58], "IFACE_MODE.QUORVANE.LOCK_WRITE");
    EXPECT_EQ(HmiDataVals[0x6B58].variable, resolved("IFACE_MODE.QUORVANE.LOCK_WRITE", 'B'));
    // The definition publishes that handle for the item, and the handle finds it.
    EXPECT_EQ(SidHandle[0x6B58], 0x81F06B58u);
    EXPECT_EQ(GetValueIndex(0x81F06B58u), 0x6B58);
}

TEST(AppTables, EveryEntryEnableTunableIsSampled) {
    LogicHarness h;
    ASSERT_EQ(num_samp_tunes, 285);
    EXPECT_EQ(_samp_tunes[1].tunable->live, resolved("AUX_CTRL.D_GAIN.TUNE", 'A'));
    EXPECT_EQ(_samp_tunes[1].enable, resolved("AUX_CTRL.D_GAIN.EN_ENT_OUT", 'B'));
    // The extraction controller's gain, with its own block's entry enable.
    const void* gain = resolved("EXT_CTRL.P_GAIN.TUNE", 'A');
    ASSERT_NE(gain, nullptr);
    const void* enable = nullptr;
    for (int32_t i = 1; i <= num_samp_tunes; ++i)
        if (_samp_tunes[i].tunable->live == gain) enable = _samp_tunes[i].enable;
    EXPECT_EQ(enable, resolved("EXT_CTRL.P_GAIN.EN_ENT_OUT", 'B'));
}

// A running service write of the extraction controller's gain beyond 10 % of its value is taken
// only while its entry enable is set, which the controller's gain-entry flag gives the block;
// within 10 % it is taken either way. Through the real program's passes and its service tables.
int entry_enable_writes(int) {
    constexpr int R160 = 5;
    struct Case {
        bool shift;
        float value;
        uint8_t status;   // 0 taken, 3 beyond the step
    };
    const Case cases[] = {{false, 1.1f, 0}, {false, 5.0f, 3}, {true, 5.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.shift << " value " << c.value);
        LogicHarness h;
        h.set_bool("IFACE_IN_EXT.SHIFT.IN", c.shift);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("EXT_CTRL.P_GAIN.EN_ENT_OUT"), c.shift ? 1 : 0);
        EXPECT_EQ(h.real("EXT_CTRL.P_GAIN.TUNE"), 1.0f);   // its default
        initTMRMessageQueue();
        TMRMessTail = TMRMessHead;
        _SYS_INFO_C_PWD = 0;   // running: the I/O lock clear
        _SYS_INFO_A_STEP_PER = 0;
        ChangeTokenHandle = appgen_change_token_handle;
        QvApiClassicInit(&QuorvaneClassicDescriptor);
        SecurityWriteControlInfo = 0;
        for (QvTcpPort& p : QVTcpPorts) p = QvTcpPort{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}};
        const int32_t item = svc::entry("EXT_CTRL.P_GAIN.TUNE");
        QvTcpPort& s = svc::session(0, static_cast<uint8_t>(HmiDataVals[item].write_level));
        const svc::Bytes reply = svc::request(
            svc::write_req(svc::handle("EXT_CTRL.P_GAIN.TUNE"), QV_REAL, svc::be32(svc::fbits(c.value))), &s);
        EXPECT_EQ(reply, svc::Bytes({c.status}));
        if (c.status != 0) continue;
        svc::execute_queued();
        EXPECT_EQ(h.real("EXT_CTRL.P_GAIN.TUNE"), c.value);
    }
    return 0;
}

TEST(AppTables, RunningWriteBeyondTheStepNeedsTheEntryEnable) { EXPECT_EQ(run_on_local_cpu(entry_enable_writes), 0); }

TEST(AppTables, SignalPinAliasesResolveForTheDataLog) {
    LogicHarness h;
    const struct {
        const char* alias;
        const char* inner;
    } cases[] = {
        {"CNFG_AI.AI_01.VALUE_OUT", "_ub14.VALUE.A_NAME"},
        {"CNFG_AI.AI_12.VALUE_OUT", "_ub25.VALUE.A_NAME"},
        {"CNFG_AI.AI_01.MA_A_OUT", "_ub14.MA.A_NAME"},
        {"CNFG_AI.AI_01.PCT_OUT", "_ub14.PCT.A_NAME"},
        {"JV1_AIO.CNFG_AI_1.VALUE_OUT", "_ub113.VALUE.A_NAME"},
        {"JV1_AIO.CNFG_AI_1.DERIV_OUT", "_ub113.DERIV.A_NAME"},
        // A custom-function instance's coordinates, static items of the data log.
        {"RATIO_LIM.FDBK_CALC.S_FDBK", "_ub193._C_FUNC.A_OUT_1"},
        {"RATIO_LIM.FDBK_CALC.P_FDBK", "_ub193._C_FUNC.A_OUT_2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias);
        void* inner = resolved(c.inner, 'A');
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(resolved(c.alias, 'A'), inner);
    }
}

// A "%SHEET.NAME" or "%SHEET.BLOCK.PIN" name is the value another sheet computes (an instance's
// inner variable for the valve devices' demands); the references follow the pin aliases.
TEST(AppTables, ReferencesResolveToTheVariableThatSuppliesThem) {
    LogicHarness h;
    const struct {
        const char* name;
        const char* sheet;
        const char* rest;
        char type;
    } cases[] = {
        {"%CAN_CNTRL.HP_SINGLCOIL_TAJ", "CNFG_TAJ", "FUNC_USED.OUT_2", 'B'},
        {"%DRVR_EVENTS.KC_TAJ11.MSG_ERR", "KC_TAJ11", "MSG_ERR.OR", 'B'},
        {"%MOD_IO.KC_ZEM1_DMD", "_ub103", "DEMAND.A_NAME", 'A'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char sheet[KZ_SHEET_BUF] = {}, rest[KZ_REMAINDER_BUF] = {};
        ASSERT_EQ(parseCatBlkFld(c.name, sheet, rest), 1);
        EXPECT_STREQ(sheet, c.sheet);
        EXPECT_STREQ(rest, c.rest);
        void* supplier = resolved((std::string(c.sheet) + "." + c.rest).c_str(), c.type);
        ASSERT_NE(supplier, nullptr);
        EXPECT_EQ(resolved(c.name, c.type), supplier);
    }
    int32_t first = 0;
    while (first < numUserBlockOutputMappings && UserBlockOutputMappings[first][0] != '%') ++first;
    for (int32_t i = first; i < numUserBlockOutputMappings; ++i) EXPECT_EQ(UserBlockOutputMappings[i][0], '%') << i;
    EXPECT_LT(first, numUserBlockOutputMappings);
}

// A parent shows only the pins its instance has: the remote channels have no wizard, and only
// the auxiliary controller's tuning status shows its stored droop pin.
TEST(AppTables, ParentsShowOnlyThePinsTheirInstanceHas) {
    LogicHarness h;
    const struct {
        const char* pin;
        bool shown;
    } cases[] = {
        {"CNFG_AI.AI_01.WIZ_ENA_IN", true},           {"JV1_AIO.CNFG_AI_1.WIZ_ENA_IN", false},
        {"JV2_AIO.CNFG_AI_8.WIZ_FUNCT_C", false},     {"CNFG_BI.BI_02.WIZ_FUNCT_C", true},
        {"JV4_BI.BI_16.WIZ_FUNCT_C", false},          {"CNFG_BO.RELAY_02.WIZ_ENA_IN", true},
        {"JV5_BO.RELAY_16.WIZ_ENA_IN", false},        {"AUX_CTRL.OPTI_INFO.DROOP_ACTIVE", true},
        {"SPD_CTRL.OPTI_STATUS.DROOP_ACTIVE", false},
    };
    for (const auto& c : cases) EXPECT_EQ(resolved(c.pin, 0) != nullptr, c.shown) << c.pin;
    // The auxiliary instance stores its droop flag; the others take it by wire and save none.
    const struct {
        const char* pin;
        bool saved;
    } droop[] = {{"_ub13.DROOP_N_RDY.IN_1", true},  {"_ub194.DROOP_N_RDY.IN_1", false},
                 {"_ub99.DROOP_N_RDY.IN_1", false}, {"_ub97.DROOP_N_RDY.IN_1", false},
                 {"_ub102.DROOP_N_RDY.IN_1", false}};
    for (const auto& c : droop) {
        const void* live = resolved(c.pin, 'B');
        ASSERT_NE(live, nullptr) << c.pin;
        bool saved = false;
        for (int32_t i = 1; i + 1 < _eeinittab_count; ++i) saved = saved || _eeinittab[i].live == live;
        EXPECT_EQ(saved, c.saved) << c.pin;
    }
}

// The value pin of an operator-command block is a boolean in the debug table (the lookup
// refuses another type letter).
TEST(AppTables, CommandBlockValuePinIsBoolean) {
    LogicHarness h;
    for (const char* name : {"_ub100.COMMANDS.HMI_VAL", "MASTER.COMMANDS.HMI_VAL"})
        EXPECT_NE(resolved(name, 'B'), nullptr) << name;
}

TEST(AppTables, RuntimeWordsAndLinkPortsAreServed) {
    LogicHarness h;
    for (const char* name : {"_MASTER._SYS_INFO.C_PWD", "_MASTER._SYS_INFO.SYS_FLT", "_MASTER._SYS_INFO.EE_BUSY"}) {
        SCOPED_TRACE(name);
        const int i = served_entry(name);
        ASSERT_GE(i, 0);
        EXPECT_EQ(HmiDataVals[i].variable, resolved(name, 'B'));
    }
    const int load = served_entry("_MASTER._SYS_INFO.M_TOT_LOAD");
    ASSERT_GE(load, 0);
    EXPECT_EQ(HmiDataVals[load].variable, resolved("_MASTER._SYS_INFO.M_TOT_LOAD", 'I'));
    // Link 12's port block (its binding to the device: init_blks_test).
    EXPECT_GE(served_entry("IFACE_VELGR.TCP_P.P_STATUS"), 0);
    EXPECT_GE(served_entry("IFACE_VELGR.TCP_P.FAULT"), 0);
}

// The write hook's cases: 21 lags, by their group period 3 of R10, 1 of R20, 3 of R40, 8 of R80
// and 6 of R160, and the 254 operator commands. A saved time constant of a lag that is no case
// (the load-reject lag) is a plain tunable the lookup finds; a lag case's it does not.
TEST(AppTables, SpecialCasesByKindAndPeriod) {
    std::map<int, int> lags;   // dt in ms -> cases
    int commands = 0;
    for (int32_t i = 0; i < appgen_special_case_count; ++i) {
        const TuneCase& c = appgen_special_cases[i];
        if (c.kind == TuneCaseKind::lag) ++lags[static_cast<int>(c.param * 1000.0f + 0.5f)];
        else if (c.kind == TuneCaseKind::command) ++commands;
    }
    EXPECT_EQ(lags, (std::map<int, int>{{10, 3}, {20, 1}, {40, 3}, {80, 8}, {160, 6}}));
    EXPECT_EQ(commands, 254);
    EXPECT_NE(resolved("DROOP.LOAD_PCT_LAG.LAG_TAU", 'A'), nullptr);
    EXPECT_EQ(resolved("EXT_CTRL.EXT_LAG.LAG_TAU", 'A'), nullptr);
}
