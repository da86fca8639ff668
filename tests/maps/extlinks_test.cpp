// The synchroniser link sheet (stall check, status, fault values, scaling, flags, texts, range
// check, commands) and the session and display mode sheet, on the real program's sheets. The
// master's table, status word and loop counter, and the service session records, are set
// directly as the master and the service tasks would leave them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "appgen/sheets/IFACE_VOLK2.h"
#include "appgen/tmr_section.h"
#include "runtime/blocks/tuning_events.h"
#include "runtime/comms/modbus/modbus_master.h"
#include "runtime/comms/service/qv_tcp.h"
#include "tests/framework/harness/logic_harness.h"

extern int16_t _AR_IFACE_VOLK2_TCP_LINK_9518[76];
extern int32_t _IFACE_VOLK2_TCP_LINK_9518_STAT[2];
extern int32_t _BW_IFACE_VOLK2_TCP_LINK_9518[1];
extern int32_t _IFACE_VOLK2_TCP_LINK_9518_CLOCK;

namespace {

constexpr int R40 = 3;
constexpr int R80 = 4;
constexpr int R160 = 5;

std::string av(int n) { return "IFACE_VOLK2.TCP_LINK.AR_V_1_" + std::to_string(n); }
int16_t& reg(int n) { return _AR_IFACE_VOLK2_TCP_LINK_9518[n - 1]; }

// A healthy link: status 0 and the loop counter moving on every R80 pass.
struct Link {
    LogicHarness h;
    explicit Link(int16_t power_code = 3) {
        std::memset(_AR_IFACE_VOLK2_TCP_LINK_9518, 0, sizeof _AR_IFACE_VOLK2_TCP_LINK_9518);
        _IFACE_VOLK2_TCP_LINK_9518_STAT[0] = 0;
        h.hold("CNFG_COM_VOLK.USE_VOLK2.B_NAME", 1);
        // Power code 3 (x1) unless given, voltage code 0 (x1), current code 0 (x1).
        reg(2) = power_code;
        reg(3) = 0;
        reg(4) = 0;
        healthy(40);
    }
    ~Link() {
        std::memset(_AR_IFACE_VOLK2_TCP_LINK_9518, 0, sizeof _AR_IFACE_VOLK2_TCP_LINK_9518);
        _IFACE_VOLK2_TCP_LINK_9518_STAT[0] = 0;
    }
    void healthy(int passes) {
        for (int k = 0; k < passes; ++k) {
            ++ModbusLooper[0];
            h.run_passes(R80, 1);
        }
    }
    int flt() const { return h.boolean("IFACE_VOLK2.TCP_LINK.L_ERR_1_1"); }
};

TEST(SyncLink, StalledMasterFailsOnThe101stPassAndRecoversAtOnce) {
    Link l;
    EXPECT_EQ(l.flt(), 0);
    int passes = 0;
    while (l.flt() == 0 && passes < 200) {
        l.h.run_passes(R80, 1);
        ++passes;
    }
    EXPECT_EQ(passes, 101);   // 4.04 s of stall time against 2 x 2.0 s, at 0.04 s per pass
    EXPECT_EQ(l.h.boolean("IFACE_VOLK2.COMM_FLT.B_NAME"), 1);
    l.healthy(1);
    EXPECT_EQ(l.flt(), 0);
    EXPECT_EQ(l.h.boolean("IFACE_VOLK2.COMM_FLT.B_NAME"), 0);
}

TEST(SyncLink, LinkDownForOnePassReplacesValuesOnlyInTheNextPass) {
    Link l;
    reg(11) = 5000;   // 50.00 Hz
    l.healthy(1);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.GEN_FREQ.A_NAME"), 50.0f);
    _IFACE_VOLK2_TCP_LINK_9518_STAT[0] = 23;
    l.healthy(1);
    EXPECT_EQ(l.flt(), 1);
    EXPECT_FLOAT_EQ(l.h.real(av(11)), 50.0f);   // still decoded in the failing pass
    _IFACE_VOLK2_TCP_LINK_9518_STAT[0] = 0;
    l.healthy(1);
    EXPECT_EQ(l.flt(), 0);
    EXPECT_FLOAT_EQ(l.h.real(av(11)), 0.0f);    // fault value, one pass late
    EXPECT_EQ(reg(11), 0);                      // and written back into the table
    EXPECT_EQ(l.h.boolean("IFACE_VOLK2.TCP_LINK.E_ERR_1_1"), 0);   // 23 is no latched error
}

TEST(SyncLink, TestModeOfTheLinkShowsFaultValuesWithoutAFault) {
    Link l;
    reg(24) = 4990;
    l.h.set_bool("IFACE_VOLK2.TCP_LINK.I_MOD_1", true);
    l.healthy(2);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.BUS_FREQ.A_NAME"), 0.0f);
    EXPECT_EQ(reg(24), 0);
    EXPECT_EQ(l.flt(), 0);
    EXPECT_EQ(l.h.boolean("IFACE_VOLK2.COMM_FLT.B_NAME"), 0);
}

TEST(SyncLink, FaultValueWriteBackUsesTheScaleAndWritesZeroWhileTheScaleIsZero) {
    struct Case {
        int16_t code;     // power scale code
        int16_t expect;   // register 12 written back for a held 500 kW
    } cases[] = {{3, 500}, {1, -15536}, {0, 0}, {9, 0}};
    // Code 1 (x0.01): 50000 cut to its low 16 bits; no valid code yet: the scale is 0 and 0 is
    // written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Link l(c.code);
        // From start-up without a valid code the power scale was never set.
        if (c.code == 0 || c.code == 9) {
            ASSERT_EQ(l.h.real("IFACE_VOLK2.POWER_SCAL.A_NAME"), 0.0f);
        }
        l.h.hold("IFACE_VOLK2.HOLD12.A_SW", 500.0);
        l.h.set_bool("IFACE_VOLK2.TCP_LINK.I_MOD_1", true);
        l.healthy(1);
        EXPECT_FLOAT_EQ(l.h.real(av(12)), 500.0f);
        EXPECT_EQ(reg(12), c.expect);
    }
}

TEST(SyncLink, PowerScaleCodeAndMegawatts) {
    Link l;
    reg(12) = 1234;
    l.healthy(8);   // the code reaches R80 through R160
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.REAL_POWER.A_NAME"), 1234.0f);
    l.h.hold("GENERAL_MESS.SEL_MW.B_NAME", 1);
    l.healthy(4);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.REAL_POWER.A_NAME"), 1.234f);
    // Voltage code 2 (x100) and current code -1 (x0.1).
    reg(3) = 2;
    reg(4) = -1;
    reg(15) = 138;
    reg(21) = 4567;
    l.healthy(8);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.VOLTS_L1_L2.A_NAME"), 13800.0f);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.CURRENT_1.A_NAME"), 456.7f);
}

TEST(SyncLink, ConditionFlagsMostSignificantBitFirst) {
    struct Case {
        int32_t word;
        uint16_t bits;   // OUT_1_1 .. OUT_16_1 as bits 15 .. 0
    } cases[] = {{70000, 0xFFFF}, {-40000, 0x0000}, {4096, 0x1000}, {-1, 0xFFFF}, {32768 + 1, 0x8001}};
    Link l;
    l.h.set_bool("IFACE_VOLK2.TEST.CTRL", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        l.h.set_int("IFACE_VOLK2.I_TO_AN.IN_1", c.word);
        l.healthy(1);
        for (int k = 1; k <= 16; ++k)
            EXPECT_EQ(l.h.boolean("IFACE_VOLK2.FLAG_STATUS.OUT_" + std::to_string(k) + "_1"), (c.bits >> (16 - k)) & 1)
                << k;
        EXPECT_EQ(l.h.boolean("IFACE_VOLK2.GEN_BRKR.B_NAME"), (c.bits >> 12) & 1);
    }
    // Without the test word the flags come from register 60.
    l.h.set_bool("IFACE_VOLK2.TEST.CTRL", false);
    reg(60) = 4096;
    l.healthy(1);
    EXPECT_EQ(l.h.boolean("IFACE_VOLK2.GEN_BRKR.B_NAME"), 1);
    EXPECT_EQ(l.h.boolean("IFACE_VOLK2.FLAG_STATUS.OUT_1_1"), 0);
}

TEST(SyncLink, StateNumbersDecodeAndName) {
    struct Case {
        int16_t n;
        const char *load, *react, *sync;
    } cases[] = {
        {1, "Droop", "Off", "Check Mode Active"},
        {3, "Load Sharing", "VAR Sharing", "Run Mode Active"},
        {7, "Remote Process Control", "Remote Process Control", "Auto-Off position"},
        {8, "Peak Load Control", "Spare", "No LINK"},
        {11, "Process Slave", "Process Slave", "No LINK"},
        {12, "No LINK", "No LINK", "No LINK"},
        {0, "No LINK", "No LINK", "No LINK"},
    };
    Link l;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        reg(57) = c.n;
        reg(58) = c.n;
        reg(59) = c.n;
        l.healthy(1);
        EXPECT_EQ(l.h.text("IFACE_VOLK2.LOAD_STR.I_TO_STR"), c.load);
        EXPECT_EQ(l.h.text("IFACE_VOLK2.REACTLOAD_STR.I_TO_STR"), c.react);
        EXPECT_EQ(l.h.text("IFACE_VOLK2.SYNC_STR.I_TO_STR"), c.sync);
        for (int k = 1; k <= 11; ++k) {
            EXPECT_EQ(l.h.boolean("IFACE_VOLK2.LOAD_STATUS.OUT_" + std::to_string(k)), k == c.n) << k;
            EXPECT_EQ(l.h.boolean("IFACE_VOLK2.REACTIV_STATUS.OUT_" + std::to_string(k)), k == c.n) << k;
        }
        for (int k = 1; k <= 7; ++k)
            EXPECT_EQ(l.h.boolean("IFACE_VOLK2.SYNC_STATUS.OUT_" + std::to_string(k)), k == c.n) << k;
    }
}

TEST(SyncLink, RangeCheckWithHysteresisAndKwFault) {
    Link l;
    l.h.hold("CNFG_OPERATE.KW_MAX_LOAD.A_NAME", 10000.0);
    l.h.set_bool("IFACE_VOLK2.TESTING.IN", true);
    l.h.set_real("IFACE_VOLK2.TEST_KW.NO", 0.0f);
    l.healthy(4);   // the maximum load reaches R80 through R160
    struct Step {
        float kw;
        int set;
    } steps[] = {{5000, 0}, {10099, 0}, {10100, 1}, {10050, 1}, {10000, 1}, {9999, 0}, {10050, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.kw);
        l.h.set_real("IFACE_VOLK2.TEST_KW.NO", s.kw);
        l.healthy(1);
        EXPECT_EQ(l.h.boolean("IFACE_VOLK2.RANGE_CHK.A_COMPARE"), s.set);
        EXPECT_EQ(l.h.boolean("IFACE_VOLK2.KW_FAULT.OR"), s.set);
    }
}

TEST(SyncLink, PowerAndBiasHeldForTheAlarmDelayThenZero) {
    Link l;
    reg(12) = 1500;
    reg(49) = -250;   // -2.50
    l.healthy(8);
    ASSERT_FLOAT_EQ(l.h.real("IFACE_VOLK2.REAL_POWER.A_NAME"), 1500.0f);
    _IFACE_VOLK2_TCP_LINK_9518_STAT[0] = 23;
    l.healthy(2);
    EXPECT_EQ(l.h.boolean("IFACE_VOLK2.COMM_FLT.B_NAME"), 1);
    l.healthy(58);   // 60 passes, 4.8 s of the 5.0 s delay
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.REAL_POWER.A_NAME"), 1500.0f);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.SPEED_BIAS.A_NAME"), -2.5f);
    EXPECT_EQ(reg(12), 1500);
    l.healthy(6);
    EXPECT_EQ(l.h.boolean("IFACE_VOLK2.LNKFLT_DLY.DELAY"), 1);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.REAL_POWER.A_NAME"), 0.0f);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.SPEED_BIAS.A_NAME"), 0.0f);
    // A link not in use is no communication fault.
    l.h.hold("CNFG_COM_VOLK.USE_VOLK2.B_NAME", 0);
    l.healthy(4);
    EXPECT_EQ(l.h.boolean("IFACE_VOLK2.COMM_FLT.B_NAME"), 0);
}

TEST(SyncLink, OtherStatusLatchesItsNumberUntilReset) {
    const char* resets[] = {"IFACE_VOLK2.TCP_LINK.E_RST_1", "IFACE_VOLK2.RSET_LINK.IN",
                            "IFACE_VOLK2.RSET_VOLK2_LINK.IN_1"};
    for (const char* reset : resets) {
        SCOPED_TRACE(reset);
        Link l;
        reg(11) = 6000;
        _IFACE_VOLK2_TCP_LINK_9518_STAT[0] = 2;
        l.healthy(2);
        EXPECT_EQ(l.flt(), 0);
        EXPECT_FLOAT_EQ(l.h.real(av(11)), 60.0f);   // values still decoded
        _IFACE_VOLK2_TCP_LINK_9518_STAT[0] = 0;
        l.healthy(2);
        EXPECT_EQ(l.h.boolean("IFACE_VOLK2.TCP_LINK.E_ERR_1_1"), 1);
        EXPECT_EQ(l.h.integer("IFACE_VOLK2.TCP_LINK.E_NUM_1_1"), 2);
        l.h.set_bool(reset, true);
        special_case_tune(l.h.address(reset), 0);   // a tool's write opens the command's hold
        l.healthy(1);
        EXPECT_EQ(l.h.boolean("IFACE_VOLK2.TCP_LINK.E_ERR_1_1"), 0);
        EXPECT_EQ(l.h.integer("IFACE_VOLK2.TCP_LINK.E_NUM_1_1"), 0);
        EXPECT_EQ(l.h.boolean("IFACE_VOLK2.TCP_LINK.L_ERR_2_1"), 1);
    }
}

TEST(SyncLink, AddressTakenOnlyWhileEnabledAndDeviceCommands) {
    Link l;
    l.h.hold("CNFG_COM_VOLK.SLAV_ADDR.I_NAME", 247);
    l.h.hold("CNFG_COM_VOLK.IP_1.I_NAME", 10);
    l.h.hold("CNFG_COM_VOLK.IP_4.I_NAME", 7);
    l.healthy(4);
    EXPECT_EQ(l.h.integer("IFACE_VOLK2.ADDR_IP.LIST_1"), 247);
    EXPECT_EQ(l.h.integer("IFACE_VOLK2.ADDR_IP.LIST_2"), 10);
    EXPECT_EQ(l.h.integer("IFACE_VOLK2.ADDR_IP.LIST_5"), 7);

    // The words the master's command reads: beside the link's second error number come the
    // period, the unit address and the time-out in ms; its clock is each CPU's own word.
    namespace L = app::IFACE_VOLK2::TCP_LINK;
    const int32_t* e_num = L::E_NUM_2_1.addr();
    EXPECT_EQ(L::st::PERIOD_MS.addr(), e_num + 1);
    EXPECT_EQ(L::st::UNIT_ADDR.addr(), e_num + 2);
    EXPECT_EQ(L::st::TIMEOUT_MS.addr(), e_num + 3);
    EXPECT_EQ(L::st::UNIT_ADDR.get(), 247);
    EXPECT_EQ(L::st::PERIOD_MS.get(), 80);
    EXPECT_EQ(L::st::TIMEOUT_MS.get(), 2000);
    l.h.set_real("IFACE_VOLK2.TCP_LINK.TIMEOUT_1", 0.75f);
    _BW_IFACE_VOLK2_TCP_LINK_9518[0] = 1;
    const int32_t clock = _IFACE_VOLK2_TCP_LINK_9518_CLOCK;
    l.healthy(1);
    EXPECT_EQ(_IFACE_VOLK2_TCP_LINK_9518_CLOCK, clock + 80);
    EXPECT_EQ(L::st::TIMEOUT_MS.get(), 750);
    EXPECT_EQ(_BW_IFACE_VOLK2_TCP_LINK_9518[0], 0);
    l.h.set_bool("IFACE_VOLK2.ADDR_IP.B_ENABLE", false);
    l.h.hold("CNFG_COM_VOLK.SLAV_ADDR.I_NAME", 5);
    l.healthy(4);
    EXPECT_EQ(l.h.integer("IFACE_VOLK2.ADDR_IP.LIST_1"), 247);

    // Permissive mode with writes allowed reaches the command word after its 1.0 s delay.
    l.h.hold("IFACE_VOLK2.PERM_MODE.B_NAME", 1);
    l.h.hold("CNFG_COM_VOLK.VOLK2_WRT_ENBL.B_NAME", 1);
    l.h.hold("IFACE_VOLK2.CHECK_DLY.DELAY", 1);
    l.h.hold("IFACE_VOLK2.ALLOW_DI_CMDS.OUT_1", 3.0);
    l.h.run_passes(R40, 20);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.DI_CMDS.OUT_1"), 1.0f);
    l.h.run_passes(R40, 10);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.DI_CMDS.OUT_1"), 3.0f);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.AW_TO_VOLK2.LIST_11"), 3.0f);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.AW_TO_VOLK2.LIST_12"), 3.0f);
    l.h.set_bool("IFACE_VOLK2.A_SW11.CTRL", true);
    l.h.set_real("IFACE_VOLK2.A_SW11.NO", 42.0f);
    l.h.set_real("IFACE_VOLK2.AW_TO_VOLK2.IN_3", 9.0f);
    l.h.run_passes(R40, 1);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.AW_TO_VOLK2.LIST_11"), 42.0f);
    EXPECT_FLOAT_EQ(l.h.real("IFACE_VOLK2.AW_TO_VOLK2.LIST_3"), 9.0f);
}

// ---- sessions and modes ----

struct Sessions {
    LogicHarness h;
    Sessions() { clear(); }
    ~Sessions() { clear(); }
    static void clear() {
        for (QvTcpPort& p : QVTcpPorts) {
            p.in_use = 0;
            p.client_addr = 0;
            p.token_state = 0;
            p.security_level = 0;
            p.last_channel_error = 0;
        }
    }
    static void open(int record, uint32_t addr, uint8_t token, uint8_t level, uint8_t err = 0) {
        QvTcpPort& p = QVTcpPorts[record - 1];
        p.in_use = 1;
        p.client_addr = addr;
        p.token_state = token;
        p.security_level = level;
        p.last_channel_error = err;
    }
    std::string q(const char* pin, int k) const { return std::string("IFACE_MODE.QUORVANE.") + pin + std::to_string(k); }
};

TEST(SessionStatus, NoSessionGivesZerosAndSimulationFromTheNetworkMode) {
    for (int netsim : {0, 1}) {
        Sessions s;
        s.h.hold("MASTER.NETSIM_MODE.B_NAME", netsim);
        s.h.run_passes(R80, 2);
        for (int k = 1; k <= 8; ++k) {
            EXPECT_EQ(s.h.integer(s.q("IP_ADDR_", k)), 0);
            EXPECT_EQ(s.h.integer(s.q("IP_LEV_", k)), 0);
        }
        EXPECT_EQ(s.h.integer("IFACE_MODE.LOCAL_DISP_SOCKET.I_NAME"), 0);
        EXPECT_EQ(s.h.integer("IFACE_MODE.LOCAL_LEVEL.I_MUX_HSS"), 0);
        EXPECT_EQ(s.h.boolean("IFACE_MODE.LOCAL_LVL.LT"), 1);
        EXPECT_EQ(s.h.boolean("IFACE_MODE.SIM_PERM.B_NAME"), netsim);
        EXPECT_EQ(s.h.boolean("IFACE_MODE.SERV_USER.B_NAME"), 0);
    }
}

TEST(SessionStatus, LocalDisplayIsTheLastSessionFrom127001) {
    struct Case {
        int lev2, tok5, lev5;
        int write, sim, serv;
    } cases[] = {
        {3, 3, 11, 1, 1, 1},   // record 5 holds the token at service-user level
        {11, 2, 3, 0, 1, 0},   // record 5's level 3 is sufficient; record 2's 11 does not count
        {3, 1, 2, 0, 0, 0},
        {0, 3, 12, 1, 1, 1},
    };
    for (const Case& c : cases) {
        Sessions s;
        Sessions::open(2, 0x7F000001, 1, static_cast<uint8_t>(c.lev2));
        Sessions::open(3, 0xC0A80002, 3, 15, 0xC0);   // 192.168.0.2: compares negative
        Sessions::open(5, 0x7F000001, static_cast<uint8_t>(c.tok5), static_cast<uint8_t>(c.lev5));
        s.h.run_passes(R80, 1);
        EXPECT_EQ(s.h.integer("IFACE_MODE.LOCAL_DISP_SOCKET.I_NAME"), 5);
        EXPECT_EQ(s.h.integer("IFACE_MODE.LOCAL_STATUS.I_MUX_HSS"), c.tok5);
        EXPECT_EQ(s.h.integer("IFACE_MODE.LOCAL_LEVEL.I_MUX_HSS"), c.lev5);
        EXPECT_EQ(s.h.boolean("IFACE_MODE.LOCAL_DISP_WRITE.B_NAME"), c.write);
        EXPECT_EQ(s.h.boolean("IFACE_MODE.SIM_PERM.B_NAME"), c.sim);
        EXPECT_EQ(s.h.boolean("IFACE_MODE.SERV_USER.B_NAME"), c.serv);
        EXPECT_EQ(static_cast<uint32_t>(s.h.integer(s.q("IP_ADDR_", 3))), 0xC0A80002u);
        EXPECT_EQ(s.h.integer(s.q("IP_STS_", 3)), 3);
        EXPECT_EQ(s.h.integer(s.q("IP_ERR_", 3)), 0xC0);
        EXPECT_EQ(s.h.boolean("IFACE_MODE.LOCATE_DISPLY_3.LT"), 1);
        EXPECT_EQ(s.h.boolean("IFACE_MODE.LOCATE_DISPLY_2.EQ"), 1);
        // A closed session shows zeros in the next pass.
        QVTcpPorts[4].in_use = 0;
        s.h.run_passes(R80, 1);
        EXPECT_EQ(s.h.integer(s.q("IP_ADDR_", 5)), 0);
        EXPECT_EQ(s.h.integer("IFACE_MODE.LOCAL_DISP_SOCKET.I_NAME"), 2);
    }
}

TEST(DisplayMode, ServiceToggleIsForcedOffByConfigurationAndNeedsANewEdge) {
    Sessions s;
    s.h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    s.h.set_bool("IFACE_MODE.ENTER_SERVICE.IN", true);
    s.h.run_passes(R160, 3);
    EXPECT_EQ(s.h.boolean("IFACE_MODE.CONFIGURE.B_NAME"), 1);
    EXPECT_EQ(s.h.boolean("IFACE_MODE.SERVICE.B_NAME"), 0);
    s.h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    s.h.run_passes(R160, 3);
    EXPECT_EQ(s.h.boolean("IFACE_MODE.SERVICE.B_NAME"), 0);   // held request: no edge
    s.h.set_bool("IFACE_MODE.ENTER_SERVICE.IN", false);
    s.h.run_passes(R160, 1);
    s.h.set_bool("IFACE_MODE.ENTER_SERVICE.IN", true);
    s.h.run_passes(R160, 1);
    EXPECT_EQ(s.h.boolean("IFACE_MODE.SERVICE.B_NAME"), 1);
    EXPECT_EQ(s.h.boolean("IFACE_MODE.NO_OTHER.NOR"), 0);
    // The second request input toggles it off again; calibration outside configuration forces it.
    s.h.set_bool("IFACE_MODE.T_FLIPFLOP.IN_2", true);
    s.h.run_passes(R160, 1);
    EXPECT_EQ(s.h.boolean("IFACE_MODE.SERVICE.B_NAME"), 0);
    s.h.hold("CALMODE.CALMODE.B_NAME", 1);
    s.h.run_passes(R160, 1);
    EXPECT_EQ(s.h.boolean("IFACE_MODE.CALIBRATION.B_NAME"), 1);
    EXPECT_EQ(s.h.boolean("IFACE_MODE.NO_OTHER.NOR"), 0);
    s.h.hold("CALMODE.CALMODE.B_NAME", 0);
    s.h.run_passes(R160, 1);
    EXPECT_EQ(s.h.boolean("IFACE_MODE.NO_OTHER.NOR"), 1);
    s.h.run_passes(R80, 40);   // past the power-up reset pulse
    EXPECT_EQ(s.h.boolean("IFACE_MODE.OPERATE.B_NAME"), 1);
}

TEST(DisplayMode, TextsLanguagesAndBootOneShot) {
    Sessions s;
    s.h.run_passes(R160, 2);
    EXPECT_EQ(s.h.text("IFACE_MODE.OPERATOR_PASSWORD.S_NAME"), "mq7394");
    EXPECT_EQ(s.h.text("IFACE_MODE.MODEL.S_NAME"), "9073-2285");
    EXPECT_EQ(s.h.text("IFACE_MODE.DYX_REV.S_NAME"), "C");
    EXPECT_EQ(s.h.text("IFACE_MODE.HW_PLATFORM.S_NAME"), "Trln TMR");
    EXPECT_EQ(s.h.text("IFACE_MODE.LANGUAGE_SEL.S_MUX_N_1"), "English");
    EXPECT_EQ(s.h.boolean("IFACE_MODE.PWRUP_OS.ONE_SHOT"), 1);
    EXPECT_EQ(s.h.boolean("IFACE_MODE.BOOT_CMPLT.NOT"), 0);
    struct Lang {
        int sel;
        const char* text;
    } langs[] = {{2, "Chinese"}, {6, "Russian"}, {7, "Spare"}, {10, "Spare"}, {11, "Spare"}};
    for (const Lang& l : langs) {
        s.h.set_int("IFACE_MODE.LANGUAGE_SEL.SEL", l.sel);
        s.h.run_passes(R160, 1);
        EXPECT_EQ(s.h.text("IFACE_MODE.LANGUAGE_SEL.S_MUX_N_1"), l.text) << l.sel;   // 11 keeps the last
    }
    s.h.set_text("IFACE_MODE.OPERATOR_PASSWORD.IN", "zz1234");
    s.h.run_passes(R160, 130);   // 20 s of the boot one-shot
    EXPECT_EQ(s.h.text("IFACE_MODE.OPERATOR_PASSWORD.S_NAME"), "zz1234");
    EXPECT_EQ(s.h.boolean("IFACE_MODE.PWRUP_OS.ONE_SHOT"), 0);
    EXPECT_EQ(s.h.boolean("IFACE_MODE.BOOT_CMPLT.NOT"), 1);
}

}  // namespace

// The session words describe this CPU's own sessions: a session raised on one CPU only must
// leave the replicated section as the other CPUs, without it, hold it. Two runs without a
// session mark the words a fresh harness does not repeat exactly; those are left out.
TEST(SessionStatus, OneCpusSessionsLeaveTheReplicatedSectionAlike) {
    const auto* begin = reinterpret_cast<const unsigned char*>(&tmrSection.tmrSectionStart);
    const size_t bytes = reinterpret_cast<const unsigned char*>(&tmrSection.tmrSectionEnd) - begin;
    std::vector<unsigned char> run[2];
    for (auto& r : run) {
        Sessions s;
        s.h.run_passes(R80, 2);
        r.assign(begin, begin + bytes);
    }
    Sessions s;
    Sessions::open(1, 0x7F000001, 3, 12);   // the local display, raised, holding the token
    Sessions::open(4, 0xC0A80002, 1, 2, 0xC0);
    s.h.run_passes(R80, 2);
    ASSERT_EQ(s.h.integer("IFACE_MODE.QUORVANE.IP_LEV_1"), 12);   // the pass did see the sessions
    // Word by word: a word a fresh harness does not repeat is left out whole.
    int changed = 0;
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        if (std::memcmp(&run[0][i], &run[1][i], 4) != 0 || std::memcmp(begin + i, &run[0][i], 4) == 0) continue;
        if (changed++ == 0) ADD_FAILURE() << "the sessions changed byte " << i << " of the replicated section";
    }
    EXPECT_EQ(changed, 0);
}
