// A CANopen port as the network set-up lays it out, small enough for tests: its image, FIFO
// storage, a dictionary with the rows this system's dictionaries hold (13 receive and 11
// transmit PDOs, one SDO server, five SDO clients), PDO buffers, timers, the error-control area
// and a COB-id table filled as the set-up fills it.
#pragma once

#include <cstring>
#include <vector>

#include "runtime/comms/canopen/canopen.h"

namespace cotest {

constexpr int kRxPdos = 13;
constexpr int kTxPdos = 11;
constexpr int kClients = 5;
constexpr int kErrNodes = 5;

struct PortStore {
    CanFrame rx_storage[kCanRxFifoSlots];
    uint8_t* rx_slots[kCanRxFifoSlots];
    std::vector<uint8_t> tx_storage;
    std::vector<uint8_t*> tx_slots;

    uint32_t device_type = 0x00000191;
    uint8_t error_register = 0;
    uint32_t mfr_status = 0;
    uint32_t sync_cob = 0x80;
    uint16_t heartbeat_ms = 0;
    IdentityRecord identity{4, {0x0000ABCD, 0x1111, 0x2222, 0x3333}, {0, 0}};
    SdoParameter server{};
    SdoParameter client[kClients]{};
    uint8_t client_buf[kClients][9]{};
    PdoCommParameter rpdo[kRxPdos]{};
    PdoCommParameter tpdo[kTxPdos]{};
    uint8_t typedefs[3][8] = {{7, 5, 7, 5, 6, 5, 6, 7}, {5, 3, 7, 7, 5, 7}, {6, 4, 7, 7, 7, 7, 7}};
    std::vector<OdEntry> od;

    RxPdoBufferEntry rx_buf[kRxPdos]{};
    RxPdoBufferArray rx_arr{kRxPdos, rx_buf};
    uint8_t tx_buf[kTxPdos][28]{};
    TxPdoTimerEntry tx_timers[8]{};
    TxPdoTimerArray tx_timer_arr{8, tx_timers};
    uint8_t rx_timers[kRxPdos][4]{};
    TimerArray4 rx_timer_arr{kRxPdos, rx_timers};
    TimersStruct timers{0, nullptr, &tx_timer_arr, &rx_timer_arr};
    std::vector<IdTableEntry> idtable;
    NmtErrCntrlSt err[kErrNodes]{};
    NmtErrEntry err_area[kErrNodes + 1]{};

    std::vector<CanOpenEvent> events;   // what the event callback saw
};

inline uint16_t pos_of(const PortStore& s, uint16_t index) {
    for (size_t i = 0; i < s.od.size(); ++i)
        if (s.od[i].Index == index) return static_cast<uint16_t>(i);
    return 0;
}

// Fills `img` and `s` for port `port` with node id `node`. Receive PDOs 1..4 and transmit
// PDOs 1..4 are left unconfigured (the stack gives them their default COB-ids); the others
// carry configured COB-ids 0x190 + n (receive) and 0x1A0 + n (transmit). Transmission types:
// 254 everywhere.
inline void build_port(CanOpenImage& img, PortStore& s, uint8_t port, uint8_t node,
                       uint16_t baud = 125, uint16_t tx_slots = 11) {
    std::memset(&img, 0, sizeof img);
    std::memset(s.client_buf, 0, sizeof s.client_buf);
    std::memset(s.rx_buf, 0, sizeof s.rx_buf);
    std::memset(s.tx_buf, 0, sizeof s.tx_buf);
    std::memset(s.tx_timers, 0, sizeof s.tx_timers);
    std::memset(s.rx_timers, 0, sizeof s.rx_timers);
    s.heartbeat_ms = 0;
    s.sync_cob = 0x80;
    s.timers.HeartbeatAccumulator_ms = 0;
    s.tx_storage.assign(size_t(tx_slots) * kCanTxElementBytes, 0);
    s.tx_slots.assign(tx_slots, nullptr);
    s.server = SdoParameter{2, 0x600u + node, 0x580u + node, 0, {0, 0}, nullptr};
    for (int i = 0; i < kClients; ++i)
        s.client[i] = SdoParameter{3, 0x600u + 1 + i, 0x580u + 1 + i, uint8_t(1 + i), {0, 0},
                                   s.client_buf[i]};
    for (int i = 0; i < kRxPdos; ++i) {
        const bool configured = i >= 4;
        s.rpdo[i] = PdoCommParameter{5, configured ? 0x190u + i + 1 : 0x80000000u,
                                     configured ? 1u : 0u, 254, 0, 0xFF, 0, {0, 0}};
    }
    for (int i = 0; i < kTxPdos; ++i) {
        const bool configured = i >= 4;
        s.tpdo[i] = PdoCommParameter{5, configured ? 0x1A0u + i + 1 : 0x80000000u,
                                     configured ? 1u : 0u, 254, 0, 0xFF, 0, {0, 0}};
    }
    s.od.clear();
    s.od.push_back({0x0020, kOdTypeDef, kOdNone, kOdRo, s.typedefs[0]});
    s.od.push_back({0x0022, kOdTypeDef, kOdNone, kOdRo, s.typedefs[1]});
    s.od.push_back({0x0023, kOdTypeDef, kOdNone, kOdRo, s.typedefs[2]});
    s.od.push_back({0x1000, kOdVar, kOdU32, kOdRo, &s.device_type});
    s.od.push_back({0x1001, kOdVar, kOdU8, kOdRo, &s.error_register});
    s.od.push_back({0x1002, kOdVar, kOdU32, kOdRo, &s.mfr_status});
    s.od.push_back({0x1005, kOdVar, kOdU32, kOdRw, &s.sync_cob});
    s.od.push_back({0x1017, kOdVar, kOdU16, kOdRo, &s.heartbeat_ms});
    s.od.push_back({0x1018, kOdRecord, kOdIdentity, kOdRo, &s.identity});
    s.od.push_back({0x1200, kOdRecord, kOdSdoParam, kOdRw, &s.server});
    for (int i = 0; i < kClients; ++i)
        s.od.push_back({uint16_t(0x1280 + i), kOdRecord, kOdSdoParam, kOdRw, &s.client[i]});
    for (int i = 0; i < kRxPdos; ++i)
        s.od.push_back({uint16_t(0x1400 + i), kOdRecord, kOdPdoComm, kOdRw, &s.rpdo[i]});
    for (int i = 0; i < kTxPdos; ++i)
        s.od.push_back({uint16_t(0x1800 + i), kOdRecord, kOdPdoComm, kOdRw, &s.tpdo[i]});
    s.od.push_back({kOdEndIndex, 0xFF, 0xFF, 0xFF, nullptr});

    for (int i = 0; i < kErrNodes; ++i) {
        s.err[i] = NmtErrCntrlSt{0, 0, 0x700u + 1 + i};
        s.err_area[i] = NmtErrEntry{uint16_t(i), &s.err[i]};
    }
    s.err_area[kErrNodes] = NmtErrEntry{kNmtErrEnd, nullptr};

    // COB-id table: the SDO clients' response COB-ids and the configured receive PDOs.
    s.idtable.clear();
    for (int i = 0; i < kClients; ++i)
        s.idtable.push_back({0x580u + 1 + i, pos_of(s, uint16_t(0x1280 + i)), kIdKindSdoClient});
    for (int i = 4; i < kRxPdos; ++i)
        s.idtable.push_back({0x190u + i + 1, pos_of(s, uint16_t(0x1400 + i)), kIdKindRxPdo});
    s.idtable.push_back({0xFFFFFFFF, 0xFF, 0xFF});

    img.ControllerId = port;
    img.PassPeriod_us = 80000;
    img.BaudRate = baud;
    img.NmtState = 0;
    img.NodeId = node;
    img.Timers = &s.timers;
    img.RxPdoBuffers = &s.rx_arr;
    img.TxPdoBuffers = s.tx_buf;
    img.Od = s.od.data();
    img.OdRows = static_cast<uint16_t>(s.od.size());
    img.IdTable = s.idtable.data();
    img.IdTableRows = static_cast<uint16_t>(s.idtable.size() - 1);
    img.FifoParamsRx = FifoParams{reinterpret_cast<uint8_t*>(s.rx_storage), s.rx_slots,
                                  kCanRxFifoSlots, sizeof(CanFrame), 0, 0, 0, nullptr};
    img.FifoParamsTx = FifoParams{s.tx_storage.data(), s.tx_slots.data(), tx_slots,
                                  kCanTxElementBytes, 0, 0, 0, nullptr};
    img.NmtErrArea = s.err_area;
    img.NmtErrCount = kErrNodes + 1;
}

}  // namespace cotest
