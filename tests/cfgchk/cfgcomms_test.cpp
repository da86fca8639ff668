// The Modbus links' settings in force on the real program's sheets: each link's port device
// number, framing and address by its medium and pairing, the serial-port tests, and a medium
// changed at run time.
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "app/framework/init_blks_steps.h"
#include "app/framework/ports.h"
#include "runtime/platform/app_event.h"
#include "tests/framework/harness/logic_harness.h"
#include "tests/platform/devices_test_support.h"

namespace {

constexpr int kR160 = 5;

struct Settings {
    const char* why;
    int32_t medium[4];
    int32_t proto[4];
    int32_t addr[4];
    bool pair12, pair34, use_serial;
};
struct InForce {
    int32_t port[4];   // HMI_MOD1 device numbers of links 1 .. 4
    int32_t p2_proto, p2_addr, p4_type;
    int32_t link3_ka, ka_serial_used, link4_kb;
};

// The CPU sheets' port words and the device numbers start-up gives them.
struct PortWord {
    const char* name;
    int32_t device;
};
constexpr PortWord kPortWords[] = {
    {"A1_A02_CPU.NET_ADDR_1.TCP_P", 7},  {"A1_A02_CPU.PORT_5001.UDP_P", 4},
    {"A1_A02_CPU.NET_ADDR_2.TCP_P", 9},  {"A1_A02_CPU.PORT_5002.UDP_P", 5},
    {"A1_A02_CPU.NET_ADDR_3.TCP_P", 10}, {"A1_A02_CPU.PORT_5003.UDP_P", 6},
    {"B1_A02_CPU.NET_ADDR_1.TCP_P", 18}, {"B1_A02_CPU.PORT_5001.UDP_P", 15},
    {"B1_A02_CPU.NET_ADDR_2.TCP_P", 20}, {"B1_A02_CPU.PORT_5002.UDP_P", 16},
    {"B1_A02_CPU.PORT_SIM.UDP_P", 22},   {"C1_A02_CPU.NET_ADDR_1.TCP_P", 27},
    {"C1_A02_CPU.PORT_5002.UDP_P", 25},  {"A1_A02_CPU.COMM_01.SIO_PORT", 3},
    {"B1_A02_CPU.COMM_01.SIO_PORT", 14}, {"C1_A02_CPU.COMM_01.SIO_PORT", 23}};

// The port words as start-up sets them on a CPU (the harness runs no start-up steps).
void start_up_ports(LogicHarness& h) {
    for (const PortWord& p : kPortWords) h.set_int(p.name, p.device);
}

void apply(LogicHarness& h, const Settings& s) {
    start_up_ports(h);
    for (int k = 0; k < 4; ++k) {
        const std::string port = "CNFG_COMMS.PORT" + std::to_string(k + 1);
        h.set_int(port + "_COMM_TYP.IN", s.medium[k]);
        h.set_int(port + "_PROTO.IN", s.proto[k]);
        h.set_int(port + "_NET_ADDR.IN", s.addr[k]);
    }
    h.set_bool("CNFG_COMMS.PAIR_P1_P2.IN", s.pair12);
    h.set_bool("CNFG_COMMS.PAIR_P3_P4.IN", s.pair34);
    h.set_bool("CNFG_COMMS.USE_SERIAL.IN", s.use_serial);
}

TEST(LinkSettings, PortsFramingAndAddressesInForce) {
    // Port numbers: kernel A TCP 7 / 9, UDP 4 / 5, serial 3; kernel B TCP 18 / 20, UDP 15 / 16,
    // serial 14; kernel C serial 23.
    const struct {
        Settings s;
        InForce want;
    } cases[] = {
        {{"defaults", {1, 1, 2, 2}, {1, 1, 1, 1}, {1, 2, 2, 2}, true, false, false},
         {{7, 18, 5, 16}, 1, 1, 2, 0, 0, 0}},
        {{"paired link 2 takes link 1's framing and address", {1, 2, 2, 2}, {2, 1, 1, 1}, {9, 3, 2, 2}, true, false, false},
         {{7, 18, 5, 16}, 2, 9, 2, 0, 0, 0}},
        {{"link 1 on UDP, paired", {2, 1, 2, 2}, {1, 1, 1, 1}, {1, 2, 2, 2}, true, false, false},
         {{4, 15, 5, 16}, 1, 1, 2, 0, 0, 0}},
        {{"link 2 on its own settings", {1, 2, 1, 1}, {1, 2, 1, 1}, {1, 7, 2, 2}, false, false, false},
         {{7, 15, 9, 20}, 2, 7, 1, 0, 0, 0}},
        {{"links 3 and 4 both on kernel C's serial port", {1, 1, 4, 4}, {1, 1, 2, 2}, {1, 2, 2, 2}, true, false, true},
         {{7, 18, 23, 23}, 1, 1, 4, 0, 0, 0}},
        {{"link 3 on kernel A serial, serial links not in use", {1, 1, 3, 2}, {1, 1, 1, 1}, {1, 2, 2, 2}, true, false, false},
         {{7, 18, 3, 16}, 1, 1, 2, 1, 0, 0}},
        {{"link 3 on kernel A serial, serial links in use", {1, 1, 3, 2}, {1, 1, 1, 1}, {1, 2, 2, 2}, true, false, true},
         {{7, 18, 3, 16}, 1, 1, 2, 1, 1, 0}},
        {{"links 3 and 4 paired on serial", {1, 1, 3, 1}, {1, 1, 1, 1}, {1, 2, 2, 2}, true, true, false},
         {{7, 18, 3, 14}, 1, 1, 3, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s.why);
        LogicHarness h;
        apply(h, c.s);
        h.run_passes(kR160, 2);
        const char* const ports[4] = {"HMI_MOD1.APORT1_SEL.I_MUX_N_1", "HMI_MOD1.BPORT1_SEL.I_MUX_N_1",
                                      "HMI_MOD1.CPORT3_SEL.I_MUX_N_1", "HMI_MOD1.CPORT4_SEL.I_MUX_N_1"};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(h.integer(ports[k]), c.want.port[k]) << "link " << k + 1;
        EXPECT_EQ(h.integer("CNFG_COMMS.PORT1_PROTO.I_NAME"), c.s.proto[0]);
        EXPECT_EQ(h.integer("CNFG_COMMS.PORT1_NET_ADDR.I_NAME"), c.s.addr[0]);
        EXPECT_EQ(h.integer("CNFG_COMMS.P2_PROTO.I_SW"), c.want.p2_proto);
        EXPECT_EQ(h.integer("CNFG_COMMS.P2_ADDR.I_SW"), c.want.p2_addr);
        EXPECT_EQ(h.integer("CNFG_COMMS.P2_TYPE.I_SW"), c.s.pair12 ? c.s.medium[0] : c.s.medium[1]);
        EXPECT_EQ(h.integer("CNFG_COMMS.P4_TYPE.I_SW"), c.want.p4_type);
        EXPECT_EQ(h.integer("CNFG_COMMS.PORT3_PROTO.I_NAME"), c.s.proto[2]);
        EXPECT_EQ(h.integer("CNFG_COMMS.PORT3_NET_ADDR.I_NAME"), c.s.addr[2]);
        EXPECT_EQ(h.boolean("CNFG_COMMS.LINK3_KA.EQ"), c.want.link3_ka);
        EXPECT_EQ(h.boolean("CNFG_COMMS.KA_SERIAL_USED.B_NAME"), c.want.ka_serial_used);
        EXPECT_EQ(h.boolean("CNFG_COMMS.LINK4_KB.EQ"), c.want.link4_kb);
        // Link 4's framing and address in force follow link 3's while paired (next chunk).
        EXPECT_EQ(h.integer("CNFG_COMMS.P4_PROTO.I_SW"), c.s.pair34 ? c.s.proto[2] : c.s.proto[3]);
    }
}

// The CPU sheets' port words as the start-up's port step sets them on a CPU; the links select
// them, and the serial ports, by medium.
TEST(LinkSettings, StartUpPortWordsAndSerialPortsSelectedByMedium) {
    const int r = run_on_local_cpu([](int) {
        LogicHarness h;
        init_blks_step(INIT_BLKS_PORTS);
        for (const PortWord& w : kPortWords) EXPECT_EQ(h.integer(w.name), w.device) << w.name;
        for (const char* port : {"A1_A02_CPU.PORT_5002", "B1_A02_CPU.PORT_5001", "C1_A02_CPU.PORT_5003"})
            EXPECT_EQ(h.integer(std::string(port) + ".P_STATUS"), 1) << port;
        h.run_passes(kR160, 2);
        EXPECT_EQ(h.integer("HMI_MOD1.APORT1_SEL.I_MUX_N_1"), 7);
        EXPECT_EQ(h.integer("HMI_MOD1.BPORT1_SEL.I_MUX_N_1"), 18);
        EXPECT_EQ(h.integer("HMI_MOD1.CPORT3_SEL.I_MUX_N_1"), 5);
        EXPECT_EQ(h.integer("HMI_MOD1.CPORT4_SEL.I_MUX_N_1"), 16);
        // Links 3 and 4 separate: link 3 on kernel A's serial port, link 4 on kernel C's; then
        // link 4 on kernel B's.
        h.set_int("CNFG_COMMS.PORT3_COMM_TYP.IN", 3);
        h.set_int("CNFG_COMMS.PORT4_COMM_TYP.IN", 4);
        h.run_passes(kR160, 2);
        EXPECT_EQ(h.integer("HMI_MOD1.CPORT3_SEL.I_MUX_N_1"), 3);
        EXPECT_EQ(h.integer("HMI_MOD1.CPORT4_SEL.I_MUX_N_1"), 23);
        h.set_int("CNFG_COMMS.PORT4_COMM_TYP.IN", 3);
        h.run_passes(kR160, 1);
        EXPECT_EQ(h.integer("HMI_MOD1.CPORT4_SEL.I_MUX_N_1"), 14);
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(r, 0);
}

TEST(LinkSettings, MediumChangedAtRunTimeMovesTheLinkInTheNextPass) {
    LogicHarness h;
    start_up_ports(h);
    h.run_passes(kR160, 3);
    ASSERT_EQ(h.integer("HMI_MOD1.CPORT3_SEL.I_MUX_N_1"), 5);
    h.set_int("CNFG_COMMS.PORT3_COMM_TYP.IN", 1);
    h.run_passes(kR160, 1);
    EXPECT_EQ(h.integer("HMI_MOD1.CPORT3_SEL.I_MUX_N_1"), 9);
    // A medium code outside the list keeps the port in force.
    h.set_int("CNFG_COMMS.PORT3_COMM_TYP.IN", 7);
    h.run_passes(kR160, 1);
    EXPECT_EQ(h.integer("HMI_MOD1.CPORT3_SEL.I_MUX_N_1"), 9);
    h.set_int("CNFG_COMMS.PORT3_COMM_TYP.IN", 0);
    h.run_passes(kR160, 1);
    EXPECT_EQ(h.integer("HMI_MOD1.CPORT3_SEL.I_MUX_N_1"), 9);
}

TEST(LinkSettings, ModbusWritesHeldUntilThePowerUpRelease) {
    LogicHarness h;
    // A valid configuration (the default one has no start mode, no governor range, a minimum
    // governor speed at the probes' failed-speed level and no HP valve driver).
    h.hold("START.STRT_IH.SEL_2", 0);
    h.hold("CNFG_CHECK_ACT.NO_HP_CNFG.B_NAME", 0);
    h.hold("CNFG_CHECK_SPEED.RTD_MAX_ER.OR", 0);
    h.hold("CNFG_CHECK_SPEED.MIN_MAX_ERR.AND", 0);
    h.hold("CNFG_CHECK_SPEED.MIN_SPD_ERROR_OR.OR", 0);
    h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", 1);   // single-valve default turbine, flag not built yet
    h.hold("PWR_UP_MSG.PWR_UP_COMPLETE.DELAY", 1);   // the 80 ms group's completion, held done
    bool released = false;
    for (int k = 0; k < 60 && !released; ++k) {
        h.run_passes(kR160, 1);
        released = h.boolean("PWR_UP_MSG.N_ERR_DLY.DELAY") == 1;
        EXPECT_EQ(h.boolean("MOD.OR_INI.OR"), released ? 0 : 1) << "pass " << k;
        EXPECT_EQ(h.boolean("MOD.MODMNOT_OK.NOT"), released ? 0 : 1) << "pass " << k;
    }
    ASSERT_TRUE(released);
    h.set_bool("MOD.OR_INI.IN_1", true);
    h.run_passes(kR160, 1);
    EXPECT_EQ(h.boolean("MOD.OR_INI.OR"), 1) << "the stored hold";
}

// What of a serial line its settings can change: the driver's fields and the host tty's options.
struct LineState {
    int baud, protocol, line_mode, echo, line_end, cr_mode, timeout;
    uint32_t hw_options;
    tcflag_t iflag, cflag;
    speed_t speed;
    bool operator==(const LineState&) const = default;
};

LineState line_state(int device) {
    const auto* p = static_cast<const XttyPram*>(*devtab[device].dvram);
    termios t{};
    tcgetattr(p->ctl_fd, &t);
    return {p->baud, p->protocol, p->line_mode, p->echo, p->line_end, p->cr_mode, p->timeout,
            p->hw_options, t.c_iflag, t.c_cflag, cfgetospeed(&t)};
}

// Each CPU's serial port, initialised by its driver and then given the sheet's line settings as
// start-up gives them: the line stays as the driver set it, and no setting is refused.
TEST(SerialPorts, StartSettingsLeaveTheLineAsTheDriverInitialisedIt) {
    const int r = run_on_local_cpu([](int) {
        LogicHarness h;
        const int32_t slot_before = CpuSlot;
        const struct {
            int cpu;
            int32_t slot;
            int device;
        } ports[] = {{0, 1, 3}, {1, 7, 14}, {2, 13, 23}};
        for (const auto& p : ports) {
            SCOPED_TRACE(p.device);
            int master = -1, slave = -1;
            char name[128];
            if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
                ADD_FAILURE() << "openpty";
                break;
            }
            ::close(slave);
            netcfg_set_serial_path(p.cpu, name);
            CpuSlot = p.slot;
            ApplicationRunning = 1;
            AppEventCleanup();
            if (KZIO_devInit(p.device) == 0) {
                const LineState before = line_state(p.device);
                sio_control(p.device);
                EXPECT_TRUE(line_state(p.device) == before);
                for (const AppEventRecord& e : EventSharedMem)
                    EXPECT_EQ(std::strstr(e.text, "not applied"), nullptr) << e.text;
            } else {
                ADD_FAILURE() << "the serial row did not open";
            }
            devtest::release_all_rows();
            ::close(master);
            ApplicationRunning = 0;
        }
        CpuSlot = slot_before;
        netcfg_reset();
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(r, 0);
}

}  // namespace
