// Transmit data of the distributed I/O output nodes (R80): per network, the two analog nodes'
// output counts and the relay node's commands with the R80 watchdog byte, written into the
// port's transmit slots 1 to 3. Every CPU builds and votes each slot under conditions that read
// only replicated values, so the three reach every vote together; standby stops the send only,
// and only the network owner's port puts the frame on the bus.
#include <array>
#include <cstdint>

#include "appgen/sheets/JV1KA1_AIO.h"
#include "appgen/sheets/JV1KB1_AIO.h"
#include "appgen/sheets/JV2KA1_AIO.h"
#include "appgen/sheets/JV2KB1_AIO.h"
#include "appgen/sheets/KA_CAN1_NTW.h"
#include "appgen/sheets/KB_CAN1_NTW.h"
#include "runtime/comms/canopen/canopen.h"
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/comms/canopen/canopen_zkent.h"
#include "runtime/tmr/vote.h"

uint8_t can_r80_watchdog();

namespace candio_tx {

// Transmission-type records of the ports' third transmit PDO (the relay node's).
PdoCommParameter& TxPdoCommunicationTableA2 = TxPdoCommA[2];
PdoCommParameter& TxPdoCommunicationTableC2 = TxPdoCommC[2];

constexpr int32_t kPassStep = 100;   // added to a transmit period counter every pass

// One output node on one network.
struct TxNode {
    int32_t port;
    int32_t pdo;                 // transmit PDO and slot number 1 .. 3
    int32_t vote_id;
    uint8_t* slot;               // the slot's first byte
    int32_t* period;             // transmit period counter
    int32_t* image;              // output image word
    const ZKentNodeRecord* record;
    app::BoolIn cfg_fault, comm_fault, enable, node_run, standby;
};

int32_t scan_rate(const TxNode& t) {
    return t.record->Node_Tx_Msg_Info != nullptr ? *t.record->Node_Tx_Msg_Info : 0;
}

bool due(const TxNode& t) {
    if (*t.period < scan_rate(t)) return false;
    *t.period = 0;
    return true;
}

void count_pass(const TxNode& t) {
    if (*t.period <= INT32_MAX - kPassStep) *t.period += kPassStep;
}

bool may_send(const TxNode& t) {
    return !t.cfg_fault.get() && !t.comm_fault.get() && t.enable.is1() && t.node_run.is1();
}

// Vote the slot's first `voted` bytes; the owner sends the first `sent` unless on standby.
void vote_and_send(const TxNode& t, int voted, int sent) {
    x_voteblk(t.slot, voted, 0, t.vote_id, 1, 1, 0);
    if (!t.standby.get()) CanOpenSendPdoNow(t.port, t.pdo, sent);
}

// Analog node: the two raw counts' low 16 bits, little-endian, every pass; watchdog, vote and send
// when due and allowed.
void analog_tx(const TxNode& t, int32_t count_1, int32_t count_2) {
    const uint32_t word = (static_cast<uint32_t>(count_2) & 0xFFFFu) << 16 | (static_cast<uint32_t>(count_1) & 0xFFFFu);
    *t.image = static_cast<int32_t>(word);
    for (int i = 0; i < 4; ++i) t.slot[i] = static_cast<uint8_t>(word >> (8 * i));
    t.slot[5] = t.slot[6] = t.slot[7] = 0;
    if (due(t) && may_send(t)) {
        t.slot[4] = can_r80_watchdog();
        vote_and_send(t, 8, 5);
    }
    count_pass(t);
}

// Relay node: the sixteen relay commands (relay n in bit n - 1) as last sent, bits 16 .. 31 kept.
template <class Relays>
void relay_tx(const TxNode& t, const Relays& relays, PdoCommParameter& tpdo3) {
    if (due(t) && may_send(t)) {
        uint32_t bits = 0;
        for (size_t n = 0; n < 16; ++n)
            if ((relays[n].raw() & 1) != 0) bits |= 1u << n;
        *t.image = static_cast<int32_t>((static_cast<uint32_t>(*t.image) & 0xFFFF0000u) | bits);
        tpdo3.TransmissionType = 254;
        t.slot[0] = static_cast<uint8_t>(bits);
        t.slot[1] = static_cast<uint8_t>(bits >> 8);
        t.slot[2] = can_r80_watchdog();
        t.slot[3] = 0;
        vote_and_send(t, 4, 3);
    }
    count_pass(t);
}

}  // namespace candio_tx

namespace app::KA_CAN1_NTW {

using namespace ::candio_tx;
namespace {
namespace vtrx = rd::R80::CNFG_VTRX;
TxNode tx_node(int k) {
    static ZKentNodeRecord* const kRecord[3] = {&CO_Z_KENT_KA_CAN1_NTW_JV_NODE1_AIO_12177,
                                                &CO_Z_KENT_KA_CAN1_NTW_JV_NODE2_AIO_12178,
                                                &CO_Z_KENT_KA_CAN1_NTW_JV_NODE5_BO_12181};
    if (k == 0)
        return {0, 1, 32, COAFifoTx[0], &KA_CAN1_NTW_tx_period[0], &KA_CAN1_NTW_tx_image[0], kRecord[0],
                JV_NODE1_AIO::CFG_FAULT, JV_NODE1_AIO::SDO_FLT, vtrx::JV1_ENA::B_NAME, JV_NODE1_AIO::NODE_RUN,
                KA_STANDBY::B_SW};
    if (k == 1)
        return {0, 2, 33, COAFifoTx[1], &KA_CAN1_NTW_tx_period[1], &KA_CAN1_NTW_tx_image[1], kRecord[1],
                JV_NODE2_AIO::CFG_FAULT, JV_NODE2_AIO::SDO_FLT, vtrx::JV2_ENA::B_NAME, JV_NODE2_AIO::NODE_RUN,
                KA_STANDBY::B_SW};
    return {0, 3, 34, COAFifoTx[2], &KA_CAN1_NTW_tx_period[2], &KA_CAN1_NTW_tx_image[2], kRecord[2],
            JV_NODE5_BO::CFG_FAULT, JV_NODE5_BO::SDO_FLT, vtrx::JV5_ENA::B_NAME, JV_NODE5_BO::NODE_RUN,
            KA_STANDBY::B_SW};
}
}  // namespace

void ka_tx_node1() { analog_tx(tx_node(0), JV1KA1_AIO::AO_1::st::COUNT.get(), JV1KA1_AIO::AO_2::st::COUNT.get()); }
void ka_tx_node2() { analog_tx(tx_node(1), JV2KA1_AIO::AO_1::st::COUNT.get(), JV2KA1_AIO::AO_2::st::COUNT.get()); }
void ka_tx_node5() { relay_tx(tx_node(2), kRelays, TxPdoCommunicationTableA2); }

}  // namespace app::KA_CAN1_NTW

namespace app::KB_CAN1_NTW {

using namespace ::candio_tx;
namespace {
namespace vtrx = rd::R80::CNFG_VTRX;
TxNode tx_node(int k) {
    static ZKentNodeRecord* const kRecord[3] = {&CO_Z_KENT_KB_CAN1_NTW_JV_NODE1_AIO_12231,
                                                &CO_Z_KENT_KB_CAN1_NTW_JV_NODE2_AIO_12232,
                                                &CO_Z_KENT_KB_CAN1_NTW_JV_NODE5_BO_12235};
    if (k == 0)
        return {2, 1, 35, COCFifoTx[0], &KB_CAN1_NTW_tx_period[0], &KB_CAN1_NTW_tx_image[0], kRecord[0],
                JV_NODE1_AIO::CFG_FAULT, JV_NODE1_AIO::SDO_FLT, vtrx::JV1_ENA::B_NAME, JV_NODE1_AIO::NODE_RUN,
                KB_STANDBY::B_SW};
    if (k == 1)
        return {2, 2, 36, COCFifoTx[1], &KB_CAN1_NTW_tx_period[1], &KB_CAN1_NTW_tx_image[1], kRecord[1],
                JV_NODE2_AIO::CFG_FAULT, JV_NODE2_AIO::SDO_FLT, vtrx::JV2_ENA::B_NAME, JV_NODE2_AIO::NODE_RUN,
                KB_STANDBY::B_SW};
    return {2, 3, 37, COCFifoTx[2], &KB_CAN1_NTW_tx_period[2], &KB_CAN1_NTW_tx_image[2], kRecord[2],
            JV_NODE5_BO::CFG_FAULT, JV_NODE5_BO::SDO_FLT, vtrx::JV5_ENA::B_NAME, JV_NODE5_BO::NODE_RUN,
            KB_STANDBY::B_SW};
}
}  // namespace

void kb_tx_node1() { analog_tx(tx_node(0), JV1KB1_AIO::AO_1::st::COUNT.get(), JV1KB1_AIO::AO_2::st::COUNT.get()); }
void kb_tx_node2() { analog_tx(tx_node(1), JV2KB1_AIO::AO_1::st::COUNT.get(), JV2KB1_AIO::AO_2::st::COUNT.get()); }
void kb_tx_node5() { relay_tx(tx_node(2), kRelays, TxPdoCommunicationTableC2); }

}  // namespace app::KB_CAN1_NTW
