// The Modbus links' settings in force and port device numbers, the hold of the Modbus write
// values (R160 chunk 77), and the first serial-port tests (end of chunk 94).
#include <initializer_list>

#include "appgen/sheets/CNFG_COMMS.h"
#include "appgen/sheets/HMI_MOD1.h"
#include "appgen/sheets/MOD.h"
#include "appgen/sheets/PWR_UP_MSG.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::CNFG_COMMS {

namespace {

// The port of a medium code (1-based) among a link's ports; another code keeps the last port.
void select_port(const Int& out, int32_t medium, std::initializer_list<int32_t> ports) {
    blk::mux(out.addr(), medium, ports);
}

}  // namespace

void cfgcomms_settings() {
    namespace r = rd::R160;
    namespace h = app::HMI_MOD1;
    namespace m = app::MOD;
    // Writes from the Modbus master are held at 0 until the power-up release.
    m::MODMNOT_OK::NOT.set(blk::not_gate(app::PWR_UP_MSG::N_ERR_DLY::DELAY.raw()));
    m::OR_INI::OR.set(blk::or_gate({m::OR_INI::IN_1.raw(), m::MODMNOT_OK::NOT.raw()}));

    // Link 1: kernel A's Ethernet TCP (network 1) or UDP port 5001.
    PORT1_COMM_TYP::I_NAME.set(PORT1_COMM_TYP::IN.get());
    select_port(h::APORT1_SEL::I_MUX_N_1, PORT1_COMM_TYP::I_NAME.get(),
                {r::A1_A02_CPU::NET_ADDR_1::TCP_P.get(), r::A1_A02_CPU::PORT_5001::UDP_P.get()});
    PORT1_PROTO::I_NAME.set(PORT1_PROTO::IN.get());
    PORT1_NET_ADDR::I_NAME.set(PORT1_NET_ADDR::IN.get());

    // Link 2 on kernel B: link 1's settings while the two are paired.
    const int32_t pair12 = r::CNFG_COMMS::PAIR_P1_P2::B_NAME.raw();
    PORT2_COMM_TYP::I_NAME.set(PORT2_COMM_TYP::IN.get());
    P2_TYPE::I_SW.set(blk::select2(pair12, PORT1_COMM_TYP::I_NAME.get(), PORT2_COMM_TYP::I_NAME.get()));
    select_port(h::BPORT1_SEL::I_MUX_N_1, P2_TYPE::I_SW.get(),
                {r::B1_A02_CPU::NET_ADDR_1::TCP_P.get(), r::B1_A02_CPU::PORT_5001::UDP_P.get()});
    PORT2_PROTO::I_NAME.set(PORT2_PROTO::IN.get());
    P2_PROTO::I_SW.set(blk::select2(pair12, PORT1_PROTO::I_NAME.get(), PORT2_PROTO::I_NAME.get()));
    PORT2_NET_ADDR::I_NAME.set(PORT2_NET_ADDR::IN.get());
    P2_ADDR::I_SW.set(blk::select2(pair12, PORT1_NET_ADDR::I_NAME.get(), PORT2_NET_ADDR::I_NAME.get()));

    // Link 3: kernel A's Ethernet TCP (network 2), UDP port 5002, kernel A's or kernel C's
    // serial port.
    PORT3_COMM_TYP::I_NAME.set(PORT3_COMM_TYP::IN.get());
    select_port(h::CPORT3_SEL::I_MUX_N_1, PORT3_COMM_TYP::I_NAME.get(),
                {r::A1_A02_CPU::NET_ADDR_2::TCP_P.get(), r::A1_A02_CPU::PORT_5002::UDP_P.get(),
                 r::A1_A02_CPU::COMM_01::SIO_PORT.get(), r::C1_A02_CPU::COMM_01::SIO_PORT.get()});
    PORT3_PROTO::I_NAME.set(PORT3_PROTO::IN.get());
    PORT3_NET_ADDR::I_NAME.set(PORT3_NET_ADDR::IN.get());

    // Link 4 on kernel B (or C's serial port): link 3's medium while the two are paired.
    PORT4_COMM_TYP::I_NAME.set(PORT4_COMM_TYP::IN.get());
    P4_TYPE::I_SW.set(blk::select2(r::CNFG_COMMS::PAIR_P3_P4::B_NAME.raw(), PORT3_COMM_TYP::I_NAME.get(),
                                   PORT4_COMM_TYP::I_NAME.get()));
    select_port(h::CPORT4_SEL::I_MUX_N_1, P4_TYPE::I_SW.get(),
                {r::B1_A02_CPU::NET_ADDR_2::TCP_P.get(), r::B1_A02_CPU::PORT_5002::UDP_P.get(),
                 r::B1_A02_CPU::COMM_01::SIO_PORT.get(), r::C1_A02_CPU::COMM_01::SIO_PORT.get()});
    PORT4_PROTO::I_NAME.set(PORT4_PROTO::IN.get());
}

// End of chunk 94: link 3 on kernel A's serial port (medium 3), and whether kernel A's serial port
// carries a link; link 4 on kernel B's serial port (its medium in force 3).
void cfgcomms_serial() {
    constexpr int32_t kOwnKernelSerial = 3;
    blk::int_compare(LINK3_KA::EQ.addr(), LINK3_KA::GT.addr(), LINK3_KA::LT.addr(), PORT3_COMM_TYP::I_NAME.get(),
                     kOwnKernelSerial);
    USE_SERIAL::B_NAME.set(USE_SERIAL::IN.get());
    LINK3_KA_SER_USED::AND.set(blk::and_gate({LINK3_KA::EQ.raw(), USE_SERIAL::B_NAME.raw()}));
    KA_SERIAL_USED::B_NAME.set(LINK3_KA_SER_USED::AND.get());
    blk::int_compare(LINK4_KB::EQ.addr(), LINK4_KB::GT.addr(), LINK4_KB::LT.addr(), P4_TYPE::I_SW.get(),
                     kOwnKernelSerial);
}

}  // namespace app::CNFG_COMMS
