// The set-up of the three CANopen networks: port data, start-up, network resets, the COB-id
// table sort and the receive-PDO callbacks.
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_zkent.h"

#include <cstring>
#include <initializer_list>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/kernel.h"

// ---- port data (static, one copy per CPU) ----

CanOpenImage COImagesApp[3];
RxPdoBufferArray RxPdoBufferArrayA, RxPdoBufferArrayC, RxPdoBufferArrayF;
// build_table writes SYNC, the server, the clients, the used PDOs and an end row. That is 1 + 1 +
// 5 + 13 + 4 + 1 = 25 rows for A and C, and 1 + 1 + 4 + 30 + 26 + 1 = 63 for F.
IdTableEntry IdTableA[37], IdTableC[37], IdTableF[76];
PdoCommParameter RxPdoCommA[13], RxPdoCommC[13], RxPdoCommF[32];
PdoCommParameter TxPdoCommA[11], TxPdoCommC[11], TxPdoCommF[33];
SdoParameter Sdo1A, Sdo1C, Sdo1F;
SdoParameter cSdoA[5], cSdoC[5], cSdoF[4];
// These names are aliases of the array elements, so a write through either form changes the same
// record.
SdoParameter &cSdo1A = cSdoA[0], &cSdo2A = cSdoA[1], &cSdo3A = cSdoA[2], &cSdo4A = cSdoA[3], &cSdo5A = cSdoA[4];
SdoParameter &cSdo1C = cSdoC[0], &cSdo2C = cSdoC[1], &cSdo3C = cSdoC[2], &cSdo4C = cSdoC[3], &cSdo5C = cSdoC[4];
SdoParameter &cSdo1F = cSdoF[0], &cSdo2F = cSdoF[1], &cSdo3F = cSdoF[2], &cSdo4F = cSdoF[3];
uint8_t ResponseDataSdoA[5][9], ResponseDataSdoC[5][9];
uint8_t ResponseDataSdo1F[9], ResponseDataSdo2F[9], ResponseDataSdo3F[9],
    ResponseDataSdo4F[9];
NmtErrCntrlSt NmtErrCntrlStA[5], NmtErrCntrlStC[5], NmtErrCntrlStF[4];
uint16_t ProducerHeartbeatTimeA, ProducerHeartbeatTimeC, ProducerHeartbeatTimeF;
uint32_t SyncCobIdA, SyncCobIdC, SyncCobIdF;
IdentityRecord IdentityA, IdentityC, IdentityF;
uint8_t COAFifoTx[11][28], COCFifoTx[11][28], COFFifoTx[33][28];
CanNetWords can_net_words;

namespace {

// One port's storage beyond what the header names.
struct PortData {
    // F fills this array exactly: 10 fixed rows, 4 clients, 32 receive and 33 transmit PDOs and
    // the end row make 80. One more row on F needs a larger array.
    OdEntry od[80];
    uint32_t device_type;
    uint8_t error_register;
    uint32_t mfr_status;
    CanFrame fifo_rx[kCanRxFifoSlots];
    uint8_t* p_fifo_rx[kCanRxFifoSlots];
    // Sized for the largest network; ports 0 and 2 use the first 11 elements and pointers.
    uint8_t fifo_tx[33 * kCanTxElementBytes];
    uint8_t* p_fifo_tx[33];
    uint8_t rx_timer[32][4];
    TimerArray4 rx_timer_arr;
    TxPdoTimerEntry tx_timer[26];
    TxPdoTimerArray tx_timer_arr;
    uint8_t hb_timer[32][4];
    TimerArray4 hb_timer_arr;
    TimersStruct timers;
    // Five nodes plus the end marker; F has four nodes and leaves the last entry unused.
    NmtErrEntry err_area[6];
};
PortData g_a, g_c, g_f;   // ports 0, 2, 5

uint8_t kTypeDefPdo[8] = {7, 5, 7, 5, 6, 5, 6, 7};
uint8_t kTypeDefSdo[6] = {5, 3, 7, 7, 5, 7};
uint8_t kTypeDefId[7] = {6, 4, 7, 7, 7, 7, 7};

constexpr uint8_t kAsync = 254;

// The network's own view of its storage.
struct Net {
    uint8_t port;
    // Position in COImagesApp, which differs from the port number: port 2 is image 0, port 0 is
    // image 1 and port 5 is image 2.
    int image;
    PortData* d;
    RxPdoBufferArray* rx_arr;
    uint8_t* rx_buf;
    // err_rows counts the end marker too, so it is one more than the number of monitored nodes.
    int rx_pdos, tx_pdos, tx_timers, clients, err_rows, tx_fifo;
    uint32_t pass_us;
    SdoParameter* server;
    SdoParameter* clients_rec;
    NmtErrCntrlSt* err;
    PdoCommParameter* rx;
    PdoCommParameter* tx;
    uint32_t* sync_cob;
    uint16_t* heartbeat;
    IdentityRecord* identity;
    uint8_t (*tx_buf)[28];
    IdTableEntry* table;
    CanOpenEventCallback callback;
    void (*alt)(CanFrame*);
    uint8_t* nmt_buf;
};

// k must stay below the port's client count, which is 5 for ports 0 and 2 and 4 otherwise. There
// is no check here.
uint8_t* client_buffer(uint8_t port, int k) {
    static uint8_t* const kF[4] = {ResponseDataSdo1F, ResponseDataSdo2F,
                                   ResponseDataSdo3F, ResponseDataSdo4F};
    if (port == 0) return ResponseDataSdoA[k];
    if (port == 2) return ResponseDataSdoC[k];
    return kF[k];
}

// Gathers a port's sizes and storage so that set-up and reset code can be shared. The struct is
// returned by value but points at static data, so writes through it last. The initialisers are
// positional and must follow the field order of Net. A port other than 0 or 2 gets the data of
// port 5.
Net net_of(uint8_t port) {
    if (port == 0)
        return {0, 1, &g_a, &RxPdoBufferArrayA, RxPdoBufferA, 13, 11, 8, 5, 6, 11, 80000, &Sdo1A,
                cSdoA, NmtErrCntrlStA, RxPdoCommA, TxPdoCommA, &SyncCobIdA, &ProducerHeartbeatTimeA,
                &IdentityA, COAFifoTx, IdTableA, CallBackAHandler, CallbackAltHandlerRxA,
                NmtCanMessageBufferA};
    if (port == 2)
        return {2, 0, &g_c, &RxPdoBufferArrayC, RxPdoBufferC, 13, 11, 8, 5, 6, 11, 80000, &Sdo1C,
                cSdoC, NmtErrCntrlStC, RxPdoCommC, TxPdoCommC, &SyncCobIdC, &ProducerHeartbeatTimeC,
                &IdentityC, COCFifoTx, IdTableC, CallBackCHandler, CallbackAltHandlerRxC,
                NmtCanMessageBufferC};
    return {5, 2, &g_f, &RxPdoBufferArrayF, RxPdoBufferF, 32, 33, 26, 4, 5, 33, 20000, &Sdo1F,
            cSdoF, NmtErrCntrlStF, RxPdoCommF, TxPdoCommF, &SyncCobIdF, &ProducerHeartbeatTimeF,
            &IdentityF, COFFifoTx, IdTableF, CallBackFHandler, CallbackAltHandlerRxF,
            NmtCanMessageBufferF};
}

// The dictionary: type definitions, the variables, identity, SDO server and clients, the PDO
// communication parameters, the terminating row.
uint16_t build_dictionary(const Net& n) {
    PortData& d = *n.d;
    uint16_t r = 0;
    auto row = [&](uint16_t index, uint8_t code, uint8_t type, uint8_t attr, void* obj) {
        d.od[r++] = OdEntry{index, code, type, attr, obj};
    };
    // Rows must be added in ascending index order, because lookups use a binary search. Their
    // positions matter as well: build_table relies on SYNC being row 6, the server row 9 and the
    // clients starting at row 10.
    row(0x0020, kOdTypeDef, kOdNone, kOdRo, kTypeDefPdo);
    row(0x0022, kOdTypeDef, kOdNone, kOdRo, kTypeDefSdo);
    row(0x0023, kOdTypeDef, kOdNone, kOdRo, kTypeDefId);
    row(0x1000, kOdVar, kOdU32, kOdRo, &d.device_type);
    row(0x1001, kOdVar, kOdU8, kOdRo, &d.error_register);
    row(0x1002, kOdVar, kOdU32, kOdRo, &d.mfr_status);
    row(0x1005, kOdVar, kOdU32, kOdRo, n.sync_cob);
    row(0x1017, kOdVar, kOdU16, kOdRo, n.heartbeat);
    row(0x1018, kOdRecord, kOdIdentity, kOdRo, n.identity);
    row(0x1200, kOdRecord, kOdSdoParam, kOdRw, n.server);
    for (int k = 0; k < n.clients; ++k)
        row(static_cast<uint16_t>(0x1280 + k), kOdRecord, kOdSdoParam, kOdRw, &n.clients_rec[k]);
    for (int k = 0; k < n.rx_pdos; ++k)
        row(static_cast<uint16_t>(0x1400 + k), kOdRecord, kOdPdoComm, kOdRw, &n.rx[k]);
    for (int k = 0; k < n.tx_pdos; ++k)
        row(static_cast<uint16_t>(0x1800 + k), kOdRecord, kOdPdoComm, kOdRw, &n.tx[k]);
    // The end row is included in the returned count.
    row(kOdEndIndex, 0xFF, 0xFF, 0xFF, nullptr);
    return r;
}

// Keeps bits 7..10 of a COB-id and puts the node id in bits 0..6.
uint32_t with_node(uint32_t cob, int32_t node) { return (cob & 0x780u) | (uint32_t(node) & 0x7F); }

// An unassigned PDO gets its transmission type but keeps the COB-id and Configured flag it already
// had.
void set_pdo(PdoCommParameter& p, bool assigned, uint32_t cob) {
    p.TransmissionType = kAsync;
    if (!assigned) return;
    p.CobId = cob;
    p.Configured = 1;
}

// Rebuilds the table from the current records, so it must run after the COB-ids are final. Each
// row maps a COB-id to the dictionary position of its record, with a kind of 0 for SYNC and SDO, 1
// for receive PDOs and 2 for transmit PDOs.
void build_table(const Net& n, int rx_used, int tx_used) {
    int r = 0;
    IdTableEntry* t = n.table;
    t[r++] = {*n.sync_cob, 6, 0};
    t[r++] = {n.server->CobIdClientToServer, 9, 0};
    for (int k = 0; k < n.clients; ++k)
        t[r++] = {n.clients_rec[k].CobIdServerToClient, static_cast<uint16_t>(10 + k), 0};
    const uint16_t rx_pos = static_cast<uint16_t>(10 + n.clients);
    for (int k = 0; k < rx_used; ++k)
        t[r++] = {n.rx[k].CobId, static_cast<uint16_t>(rx_pos + k), 1};
    // The dictionary has rows for all receive PDOs, used or not, so the offset takes rx_pdos
    // rather than rx_used. For F this gives 14 + 32 = 46 although 30 are in use.
    const uint16_t tx_pos = static_cast<uint16_t>(rx_pos + n.rx_pdos);
    for (int k = 0; k < tx_used; ++k)
        t[r++] = {n.tx[k].CobId, static_cast<uint16_t>(tx_pos + k), 2};
    // The largest 32-bit id keeps the end row last after the sort.
    t[r++] = {0xFFFFFFFF, 0xFF, 0xFF};
    can_sort(r, t);
    COImagesApp[n.image].IdTableRows = static_cast<uint16_t>(r);
}

// Returns the identity, state and error fields to their starting values. The dictionary, FIFO and
// timer pointers installed by can_net_setup stay as they are.
void reset_image(const Net& n, uint16_t baud, int32_t node_id) {
    CanOpenImage& img = COImagesApp[n.image];
    img.ControllerId = n.port;
    img.PassPeriod_us = n.pass_us;
    img.BaudRate = baud;
    img.NmtState = 0;
    img.NodeId = static_cast<uint8_t>(node_id);
    img.Errors = 0;
    img.BusOff = 0;
}

// PDOs of one node of a distributed-I/O network: {transmit?, PDO number, base, assigned}.
struct IoPdo {
    bool tx;
    // Numbers start at 1 and run across the whole network, not per node; 0 marks a filler entry.
    int pdo;
    uint32_t base;
    bool assigned;
};
// One row per remote node, in the order of vtrx_node_id. A base plus the node id gives the COB-id,
// so base 0x280 at node 2 is 0x282.
const IoPdo kIoPdos[5][5] = {
    {{true, 1, 0x500, true}, {false, 1, 0, false}, {false, 2, 0x280, true}, {false, 3, 0x380, true}, {false, 4, 0x480, true}},
    {{true, 2, 0x500, true}, {false, 5, 0, false}, {false, 6, 0x280, true}, {false, 7, 0x380, true}, {false, 8, 0x480, true}},
    {{false, 9, 0, false}, {false, 10, 0x280, true}, {false, 11, 0x380, true}, {false, 0, 0, false}, {false, 0, 0, false}},
    {{false, 12, 0x180, true}, {false, 0, 0, false}, {false, 0, 0, false}, {false, 0, 0, false}, {false, 0, 0, false}},
    {{true, 3, 0x200, true}, {false, 13, 0x180, true}, {false, 0, 0, false}, {false, 0, 0, false}, {false, 0, 0, false}},
};

// Gives the network its node ids and rebuilds everything derived from them. The receive mask is 0
// during the rebuild and returns to all ones once the new table is sorted. can_net_setup must have
// filled the records first.
void reset_io_network(uint8_t port, const CanIoNetWords& w) {
    const Net n = net_of(port);
    const int32_t own = *w.node_id;
    // The function bits survive and the old node bits are replaced, so a reset can be repeated:
    // 0x600 with node 101 gives 0x665, and a second pass gives 0x665 again.
    n.server->CobIdClientToServer = with_node(n.server->CobIdClientToServer, own);
    n.server->CobIdServerToClient = with_node(n.server->CobIdServerToClient, own);
    *w.rcv_mask = 0;
    CanOpenImage& img = COImagesApp[n.image];
    // An unknown baud code leaves the image's present rate in force.
    reset_image(n, can_baud_from_code(*can_net_words.vtrx_baud, img.BaudRate), own);
    for (int k = 0; k < 5; ++k) {
        const int32_t id = *can_net_words.vtrx_node_id[k];
        *w.node_id_copy[k] = id;
        SdoParameter& c = n.clients_rec[k];
        c.CobIdClientToServer = with_node(c.CobIdClientToServer, id);
        c.CobIdServerToClient = with_node(c.CobIdServerToClient, id);
        c.NodeId = static_cast<uint8_t>(id);
        // Node 3 is monitored under 0x703.
        n.err[k].CobId = 0x700u + static_cast<uint32_t>(id);
        if (*w.standby == 0) *w.node_flags[k] |= 0x40000000;
        for (const IoPdo& p : kIoPdos[k]) {
            if (p.pdo == 0) continue;
            const uint32_t cob = p.base + static_cast<uint32_t>(id);
            // PDO numbers start at 1 and the arrays at 0.
            PdoCommParameter& rec = p.tx ? n.tx[p.pdo - 1] : n.rx[p.pdo - 1];
            set_pdo(rec, p.assigned, cob);
            if (!p.assigned) continue;
            // Takes effect only on an open port in pre-operational (see the notes): kept.
            const int32_t via = p.tx ? id : (own & 0xFFFF);
            CanOpenChangeCobId(port, via, p.pdo, p.tx ? 1 : 0, cob);
        }
    }
    // All 13 receive PDOs are listed, including unassigned ones, which keep the 0x80000000 from
    // set-up and therefore sort just ahead of the end row.
    build_table(n, 13, 4);
    *w.rcv_mask = -1;
}

// Entry k of these lists belongs to the k-th PDO of a drive. The lengths must agree with the
// counts in the port 5 reset: 7 and 5 for the first two drives, 8 and 8 for the others.
const uint32_t kServoRx[7] = {0x180, 0x280, 0x380, 0x480, 0x1E0, 0x2E0, 0x3E0};
const uint32_t kServoTx[5] = {0x200, 0x300, 0x400, 0x500, 0x260};
const uint32_t kZemRx[8] = {0x180, 0x280, 0x380, 0x480, 0x1E0, 0x2E0, 0x3E0, 0x4E0};
const uint32_t kZemTx[8] = {0x200, 0x300, 0x400, 0x500, 0x260, 0x360, 0x460, 0x560};

// Default storage behind the pointers of can_net_words, so the network code can run before real
// variables are bound. Initialisers give the starting configuration; the rest starts at zero.
struct Spare {
    int32_t io_en[2] = {1, 1}, io_node[2] = {101, 102}, rcv[2] = {}, active[2] = {}, opened[2] = {},
            latch[2] = {}, state[2] = {}, nmt[2] = {}, standby[2] = {1, 1}, copy[2][5] = {},
            flags[2][5] = {}, red[2] = {}, grn[2] = {};
    // Baud code 2 selects 500 in can_baud_from_code.
    int32_t baud = 2, ids[5] = {1, 2, 3, 4, 5}, ena[5] = {};
    int32_t node_pub[2][5][CanNodeWords::kPubs] = {}, node_shadow[2][5][CanNodeWords::kPubs] = {},
            goop[2][5] = {}, oper[2][5] = {};
    int32_t c_en = 1, c_node = 31, c_baud = 1, c_hb = 1000, c_rcv = 0, c_active = 0, c_opened = 0,
            c_latch = 0, c_state = 0, c_nmt = 0, c_red = 0, c_grn = 0;
    int32_t d_node[4] = {11, 12, 1, 2}, d_msg[4][16] = {}, d_id[4][8] = {}, d_req[4] = {};
    int32_t d_used[4] = {}, d_request[4] = {}, d_done[4] = {}, d_last[4] = {}, d_cal[4][6] = {};
    float d_slow[4][7] = {};
};
Spare g_spare;

// vtrx_baud stands for the whole set: code that binds its own words must set that pointer along
// with the others, or the defaults replace all of them here.
void ensure_bound() {
    if (can_net_words.vtrx_baud == nullptr) can_net_default_words();
}

void callback(CanOpenEvent* ev, RxPdoBufferArray& arr, uint8_t* buf) {
    if (ev == nullptr || ev->Code != kCanEventRxPdo) return;
    // The PDO number comes from a table row matched by a bus frame: bounded by the buffer.
    const uint32_t n = ev->PdoNumber;
    if (n < 1 || n > arr.Count) return;
    // An entry is 9 bytes long with its flag first, so PDO 3 sets byte 18. PDO 0 would wrap the
    // unsigned subtraction, which the check above prevents.
    buf[(n - 1) * 9] = 1;
}

}  // namespace

int32_t can_net_ready = 0;

// Points the words at g_spare and restores its starting values, replacing any earlier binding. It
// clears can_net_ready, so can_net_setup has to run afterwards to set it again.
void can_net_default_words() {
    can_net_ready = 0;
    // Assigning in place keeps the addresses the same, so pointers handed out by an earlier call
    // now see the default values.
    g_spare = Spare{};
    CanNetWords& w = can_net_words;
    for (int i = 0; i < 2; ++i) {
        CanIoNetWords& n = w.net[i];
        n.can_ntw_en = &g_spare.io_en[i];
        n.node_id = &g_spare.io_node[i];
        n.rcv_mask = &g_spare.rcv[i];
        n.ntw_active = &g_spare.active[i];
        n.ntw_opened = &g_spare.opened[i];
        n.rst_latch = &g_spare.latch[i];
        n.state = &g_spare.state[i];
        n.nmt_status = &g_spare.nmt[i];
        n.standby = &g_spare.standby[i];
        n.red_led = &g_spare.red[i];
        n.grn_led = &g_spare.grn[i];
        for (int k = 0; k < 5; ++k) {
            n.node_id_copy[k] = &g_spare.copy[i][k];
            n.node_flags[k] = &g_spare.flags[i][k];
            CanNodeWords& nw = n.node[k];
            for (int p = 0; p < CanNodeWords::kPubs; ++p) {
                nw.pub[p] = &g_spare.node_pub[i][k][p];
                nw.shadow[p] = &g_spare.node_shadow[i][k][p];
            }
            nw.goop_sent = &g_spare.goop[i][k];
            nw.node_oper = &g_spare.oper[i][k];
        }
    }
    w.vtrx_baud = &g_spare.baud;
    for (int k = 0; k < 5; ++k) w.vtrx_node_id[k] = &g_spare.ids[k];
    for (int k = 0; k < 5; ++k) w.vtrx_enable[k] = &g_spare.ena[k];
    w.c_can_ntw_en = &g_spare.c_en;
    w.c_node_id = &g_spare.c_node;
    w.c_can_baud = &g_spare.c_baud;
    w.c_hb_pdcr_rt = &g_spare.c_hb;
    w.c_rcv_mask = &g_spare.c_rcv;
    w.c_ntw_active = &g_spare.c_active;
    w.c_ntw_opened = &g_spare.c_opened;
    w.c_rst_latch = &g_spare.c_latch;
    w.c_state = &g_spare.c_state;
    w.c_nmt_status = &g_spare.c_nmt;
    w.c_red_led = &g_spare.c_red;
    w.c_grn_led = &g_spare.c_grn;
    for (int d = 0; d < 4; ++d) {
        w.drive[d].node_id = &g_spare.d_node[d];
        for (int m = 0; m < 16; ++m) w.drive[d].msg_id_out[m] = &g_spare.d_msg[d][m];
        for (int m = 0; m < 8; ++m) w.drive[d].identity[m] = &g_spare.d_id[d][m];
        // Pins have no default variable and stay null, so users must test them before
        // dereferencing.
        for (int32_t*& pin : w.drive[d].msg_id_pin) pin = nullptr;
        for (int32_t*& pin : w.drive[d].identity_pin) pin = nullptr;
        w.drive[d].id_req = &g_spare.d_req[d];
        w.drive[d].used = &g_spare.d_used[d];
        w.drive[d].id_request = &g_spare.d_request[d];
        w.drive[d].id_done = &g_spare.d_done[d];
        w.drive[d].id_last = &g_spare.d_last[d];
        for (int m = 0; m < 7; ++m) w.drive[d].slow[m] = &g_spare.d_slow[d][m];
        for (int m = 0; m < 6; ++m) w.drive[d].cal[m] = &g_spare.d_cal[d][m];
    }
}

// Codes 0 to 3 select 125, 250, 500 and 1000. Any other code, negative ones included, returns the
// current rate.
uint16_t can_baud_from_code(int32_t code, uint16_t current) {
    static constexpr uint16_t kRates[4] = {125, 250, 500, 1000};
    return code >= 0 && code <= 3 ? kRates[code] : current;
}

// Bubble sort by ascending COB-id. A pass moves the largest remaining id to the end, so the range
// shrinks by one, and a pass without swaps ends the work. 0x665, 0x080, 0x581 becomes 0x080,
// 0x581, 0x665 in the first pass, and the second finds nothing to swap. A count of 1 or less
// changes nothing.
void can_sort(int32_t count, IdTableEntry* table) {
    if (table == nullptr) return;
    while (count - 1 > 0) {
        bool swapped = false;
        for (int32_t i = 0; i < count - 1; ++i) {
            // The strict comparison keeps rows with equal ids in the order they were built.
            if (table[i].CobId > table[i + 1].CobId) {
                const IdTableEntry t = table[i];
                table[i] = table[i + 1];
                table[i + 1] = t;
                swapped = true;
            }
        }
        --count;
        if (!swapped) break;
    }
}

// Compares neighbours, so the table must be sorted first: 0x180, 0x281, 0x180 would report no
// duplicate.
int32_t can_duplicates(int32_t count, const IdTableEntry* table) {
    if (table == nullptr || count <= 1) return 0;
    for (int32_t i = 0; i + 1 < count; ++i)
        if (table[i].CobId == table[i + 1].CobId) return 1;
    return 0;
}

// The array and buffer arguments are ignored; the handler marks the entry in its own port's
// buffer.
void CallBackAHandler(CanOpenEvent* ev, RxPdoBufferArray*, int32_t, uint8_t*) {
    callback(ev, RxPdoBufferArrayA, RxPdoBufferA);
}
void CallBackCHandler(CanOpenEvent* ev, RxPdoBufferArray*, int32_t, uint8_t*) {
    callback(ev, RxPdoBufferArrayC, RxPdoBufferC);
}
void CallBackFHandler(CanOpenEvent* ev, RxPdoBufferArray*, int32_t, uint8_t*) {
    callback(ev, RxPdoBufferArrayF, RxPdoBufferF);
}
void CallbackAltHandlerRxA(CanFrame*) {}
void CallbackAltHandlerRxC(CanFrame*) {}
void CallbackAltHandlerRxF(CanFrame*) {}

// Builds all three ports from nothing. The first loop prepares buffers and timers, the second
// clears and fills the images, and the table is published last. Node ids and COB-id tables are
// still missing afterwards: the three InitForCopenReset functions supply them.
void can_net_setup() {
    ensure_bound();
    can_node_records_bind();
    for (uint8_t port : {uint8_t(2), uint8_t(0), uint8_t(5)}) {
        const Net n = net_of(port);
        PortData& d = *n.d;
        COisused[port] = 0;
        *n.sync_cob = 0x080;
        *n.rx_arr = RxPdoBufferArray{static_cast<uint16_t>(n.rx_pdos),
                                     reinterpret_cast<RxPdoBufferEntry*>(n.rx_buf)};
        d.rx_timer_arr = TimerArray4{static_cast<uint8_t>(n.rx_pdos), d.rx_timer};
        d.tx_timer_arr = TxPdoTimerArray{static_cast<uint8_t>(n.tx_timers), d.tx_timer};
        d.hb_timer_arr = TimerArray4{static_cast<uint8_t>(n.rx_pdos), d.hb_timer};
        d.timers = TimersStruct{0, &d.hb_timer_arr, &d.tx_timer_arr, &d.rx_timer_arr};
    }
    MSCANShutdown();
    MSCANInit(6, CANControllerMemory);
    KZCanLed1Off();
    KZCanLed2Off();
    struct Row {
        uint8_t port;
        int32_t* enable;
        int32_t* active;
        int32_t* baud_code;
    };
    // net[1] belongs to port 2 and net[0] to port 0, as in the reset functions. Both take the same
    // baud code, while port 5 has its own.
    const Row rows[3] = {
        {2, can_net_words.net[1].can_ntw_en, can_net_words.net[1].ntw_active, can_net_words.vtrx_baud},
        {0, can_net_words.net[0].can_ntw_en, can_net_words.net[0].ntw_active, can_net_words.vtrx_baud},
        {5, can_net_words.c_can_ntw_en, can_net_words.c_ntw_active, can_net_words.c_can_baud}};
    for (const Row& row : rows) {
        const Net n = net_of(row.port);
        PortData& d = *n.d;
        CanOpenImage& img = COImagesApp[n.image];
        // Must come before the assignments below, which rely on the remaining fields being zero,
        // such as the open flag and the counters.
        std::memset(&img, 0, sizeof img);
        // Server and client records start as 0x600 / 0x580: the resets fill in the node ids.
        *n.server = SdoParameter{2, 0x600, 0x580, 0, {0, 0}, nullptr};
        for (int k = 0; k < n.clients; ++k)
            n.clients_rec[k] = SdoParameter{3, 0x600, 0x580, 0, {0, 0}, client_buffer(row.port, k)};
        // Bit 31 marks a PDO as not in use in CANopen. No 11-bit identifier from the bus can equal
        // such an id, so these records match nothing until a reset assigns them.
        for (int k = 0; k < n.rx_pdos; ++k)
            n.rx[k] = PdoCommParameter{5, 0x80000000u, 0, kAsync, 0, 0xFF, 0, {0, 0}};
        for (int k = 0; k < n.tx_pdos; ++k)
            n.tx[k] = PdoCommParameter{5, 0x80000000u, 0, kAsync, 0, 0xFF, 0, {0, 0}};
        *n.identity = IdentityRecord{4, {0, 0, 0, 0}, {0, 0}};
        for (int k = 0; k < n.err_rows - 1; ++k) {
            n.err[k] = NmtErrCntrlSt{0, 0, 0};
            d.err_area[k] = NmtErrEntry{static_cast<uint16_t>(k), &n.err[k]};
        }
        // The last row carries the end marker and a null record, so a walk over the area must stop
        // there before following the pointer.
        d.err_area[n.err_rows - 1] = NmtErrEntry{kNmtErrEnd, nullptr};
        img.ControllerId = row.port;
        // Placeholder until the reset function stores the real node id.
        img.NodeId = 0xFF;
        COisused[row.port] = 1;
        // The word is set here but not cleared when the network is disabled.
        if (*row.enable == 1) *row.active = 1;
        img.ControllerBlock = &CANControllerMemory[row.port];
        img.PassPeriod_us = n.pass_us;
        img.Timers = &d.timers;
        img.RxPdoBuffers = n.rx_arr;
        img.TxPdoBuffers = n.tx_buf;
        img.Od = d.od;
        // Rows hold the addresses of the records, not copies, so later COB-id changes by the
        // resets show up in the dictionary without a rebuild.
        img.OdRows = build_dictionary(n);
        img.NmtErrArea = d.err_area;
        img.NmtErrCount = static_cast<uint16_t>(n.err_rows);
        img.IdTable = n.table;
        img.EventCallback = n.callback;
        img.RemotePort = 0;
        // Both FIFOs start closed with a null lock. Reads and writes test Open first and return -1
        // before reaching the lock, so FifoInit must install one before FifoOpen is called.
        img.FifoParamsRx = FifoParams{reinterpret_cast<uint8_t*>(d.fifo_rx), d.p_fifo_rx,
                                      kCanRxFifoSlots, sizeof(CanFrame), 0, 0, 0, nullptr};
        // With one slot always empty, a capacity of 11 queues 10 elements and 33 queues 32.
        img.FifoParamsTx = FifoParams{d.fifo_tx, d.p_fifo_tx, static_cast<uint16_t>(n.tx_fifo),
                                      kCanTxElementBytes, 0, 0, 0, nullptr};
        // The image was just cleared and has no rate to fall back on, so an unknown code gives
        // 1000.
        img.BaudRate = can_baud_from_code(*row.baud_code, 1000);
        img.AltRxHook = n.alt;
    }
    // Registered after all three images are complete, so a lookup by port does not return a
    // half-filled one from a first set-up.
    CanOpenInit(COImagesApp, 3);
    can_net_ready = 1;
}

void KA_CAN1_NTW_VTRX_NTW_12176_InitForCopenReset() {
    ensure_bound();
    reset_io_network(0, can_net_words.net[0]);
}

void KB_CAN1_NTW_VTRX_NTW_12230_InitForCopenReset() {
    ensure_bound();
    reset_io_network(2, can_net_words.net[1]);
}

// Does for port 5 what reset_io_network does for the other two, with PDOs laid out by drive type
// rather than by a table. It also publishes the COB-ids through msg_id_out and raises id_req for
// each drive.
void KC_CAN2_NTW_DRVRS_NTW_12252_InitForCopenReset() {
    ensure_bound();
    const Net n = net_of(5);
    const CanNetWords& w = can_net_words;
    const int32_t own = *w.c_node_id;
    n.server->CobIdClientToServer = with_node(n.server->CobIdClientToServer, own);
    n.server->CobIdServerToClient = with_node(n.server->CobIdServerToClient, own);
    *w.c_rcv_mask = 0;
    CanOpenImage& img = COImagesApp[n.image];
    reset_image(n, can_baud_from_code(*w.c_can_baud, img.BaudRate), own);
    // The PDO numbers run on from drive to drive: receive 1-7, 8-14, 15-22 and 23-30, transmit
    // 1-5, 6-10, 11-18 and 19-26. Changing one drive's count therefore renumbers those after it.
    int rx_next = 1, tx_next = 1;
    for (int d = 0; d < 4; ++d) {
        const CanDriveWords& dev = w.drive[d];
        const bool servo = d < 2;
        const int32_t id = *dev.node_id;
        SdoParameter& c = n.clients_rec[d];
        c.CobIdClientToServer = with_node(c.CobIdClientToServer, id);
        c.CobIdServerToClient = with_node(c.CobIdServerToClient, id);
        c.NodeId = static_cast<uint8_t>(id);
        // Clears the identity words in use, 5 for the first two drives and 8 for the others,
        // before id_req is raised, so old values do not remain while new ones are awaited.
        for (int m = 0; m < (servo ? 5 : 8); ++m) *dev.identity[m] = 0;
        *dev.id_req = 1;
        const int nrx = servo ? 7 : 8, ntx = servo ? 5 : 8;
        const uint32_t* rx = servo ? kServoRx : kZemRx;
        const uint32_t* tx = servo ? kServoTx : kZemTx;
        // Receive ids come first and transmit ids follow without a gap. The first two drives fill
        // 7 + 5 = 12 of the 16 words, the others all 16.
        int msg = 0;
        for (int k = 0; k < nrx; ++k, ++rx_next) {
            // At node 11 the first receive PDO of a servo is 0x180 + 11 = 0x18B.
            const uint32_t cob = rx[k] + static_cast<uint32_t>(id);
            *dev.msg_id_out[msg++] = static_cast<int32_t>(cob);
            set_pdo(n.rx[rx_next - 1], true, cob);
            CanOpenChangeCobId(5, own & 0xFFFF, rx_next, 0, cob);
        }
        for (int k = 0; k < ntx; ++k, ++tx_next) {
            const uint32_t cob = tx[k] + static_cast<uint32_t>(id);
            *dev.msg_id_out[msg++] = static_cast<int32_t>(cob);
            set_pdo(n.tx[tx_next - 1], true, cob);
            // Both directions pass the port's own node id here, whereas reset_io_network passes
            // the remote node's id for transmit PDOs.
            CanOpenChangeCobId(5, own & 0xFFFF, tx_next, 1, cob);
        }
    }
    // The counts are the sums over the drives, 7 + 7 + 8 + 8 = 30 and 5 + 5 + 8 + 8 = 26, and must
    // change together with the per-drive counts above. The remaining 2 receive and 7 transmit
    // records stay out of the table.
    build_table(n, 30, 26);
    *w.c_rcv_mask = -1;
}
