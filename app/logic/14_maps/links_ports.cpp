// Modbus port settings and the per-port flags of the map and the port alarms (R160 chunk 36),
// and link 4's pairing switches (chunk 78, before the map takes the addresses).
#include "appgen/sheets/ALARMS.h"
#include "appgen/sheets/CNFG_COMMS.h"
#include "appgen/sheets/MOD.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::CNFG_COMMS {

void links_ports() {
    namespace m = app::MOD;
    namespace al = app::ALARMS;
    USE_MODBUS::B_NAME.set(USE_MODBUS::IN.get());
    PORT1_USED::B_NAME.set(PORT1_USED::IN.get());
    PORT2_USED::B_NAME.set(PORT2_USED::IN.get());
    PORT3_USED::B_NAME.set(PORT3_USED::IN.get());
    PORT1_WRT_ENBL::B_NAME.set(PORT1_WRT_ENBL::IN.get());
    PORT2_WRT_ENBL::B_NAME.set(PORT2_WRT_ENBL::IN.get());
    PORT3_WRT_ENBL::B_NAME.set(PORT3_WRT_ENBL::IN.get());
    PAIR_P1_P2::B_NAME.set(PAIR_P1_P2::IN.get());
    const int32_t use = USE_MODBUS::B_NAME.raw();
    MOD_PORT1_USED::AND.set(blk::and_gate({PORT1_USED::B_NAME.raw(), use}));
    MOD_PORT2_USED::AND.set(blk::and_gate({PORT2_USED::B_NAME.raw(), use}));
    MOD_PORT3_USED::AND.set(blk::and_gate({PORT3_USED::B_NAME.raw(), use}));
    // A paired link 2 follows link 1's use and write settings.
    const bool paired = PAIR_P1_P2::B_NAME.get();
    P2_USED::B_SW.set(paired ? MOD_PORT1_USED::AND.get() : MOD_PORT2_USED::AND.get());
    P2_WRITES::B_SW.set(paired ? PORT1_WRT_ENBL::B_NAME.get() : PORT2_WRT_ENBL::B_NAME.get());

    // Per port: in use, and writes permitted only one pass after the link's error has cleared.
    const bool used[3] = {MOD_PORT1_USED::AND.get(), P2_USED::B_SW.get(), MOD_PORT3_USED::AND.get()};
    const bool wrt[3] = {PORT1_WRT_ENBL::B_NAME.get(), P2_WRITES::B_SW.get(), PORT3_WRT_ENBL::B_NAME.get()};
    for (size_t k = 0; k < kMapPortUsed.size(); ++k) {
        kMapPortUsed[k].set(used[k]);
        kMapNoPort[k].set(blk::not_gate(kMapPortUsed[k].raw()));
        kMapErrNot[k].set(blk::not_gate(kMapErrZ[k].raw()));
        kMapEnableWrite[k].set(blk::and_gate({kMapErrNot[k].raw(), static_cast<int32_t>(wrt[k])}));
        kPortNoWrite[k].set(blk::not_gate(kMapEnableWrite[k].raw()));
    }
    // Link alarm conditions of ports 1 and 2: out of use, latched alarm entry, or not writing.
    al::LINK1_ALM_USED::OR.set(blk::or_gate(
        {m::NO_PORT1::NOT.raw(), rd::R160::ALM_MASTR::ALM_LAT::SEL_2.raw(), al::PORT1_NO_WRITE::NOT.raw()}));
    al::LINK2_ALM_USED::OR.set(blk::or_gate(
        {m::NO_PORT2::NOT.raw(), rd::R160::ALM_MASTR::ALM_LAT::SEL_3.raw(), al::PORT2_NO_WRITE::NOT.raw()}));
}

void links_port4_pairing() {
    PORT4_NET_ADDR::I_NAME.set(PORT4_NET_ADDR::IN.get());
    const bool paired = rd::R160::CNFG_COMMS::PAIR_P3_P4::B_NAME.get();
    P4_ADDR::I_SW.set(paired ? rd::R160::CNFG_COMMS::PORT3_NET_ADDR::I_NAME.get() : PORT4_NET_ADDR::I_NAME.get());
    P4_PROTO::I_SW.set(paired ? rd::R160::CNFG_COMMS::PORT3_PROTO::I_NAME.get()
                              : rd::R160::CNFG_COMMS::PORT4_PROTO::I_NAME.get());
}

}  // namespace app::CNFG_COMMS
