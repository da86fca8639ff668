// Receive and transmit PDOs: default COB-ids at initialisation, the intake of receive PDOs,
// SYNC-driven transmit PDOs, transmission on demand, and the COB-id change through the own
// SDO server.
#include <cstring>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/comms/canopen/canopen_port.h"

namespace {

// Finds a PDO communication record by its index. Position 0 counts as not found, and the data type
// is checked before the untyped Object pointer is cast, so the caller gets a PdoCommParameter or
// null.
PdoCommParameter* pdo_record(CanOpenImage* img, uint16_t index) {
    const uint16_t pos = GetIndex2OdEntry(img->Od, index, img->OdRows);
    if (pos == 0 || img->Od[pos].DataType != kOdPdoComm) return nullptr;
    return static_cast<PdoCommParameter*>(img->Od[pos].Object);
}

// Clamps count to 0..8, the data field of a CAN frame: a negative count sends an empty frame, and
// 12 sends 8 bytes.
void send_pdo(CanOpenImage* img, uint32_t cob, const uint8_t* data, int count) {
    CanFrame f{};
    f.Id = can_id_word(cob);
    const int n = count < 0 ? 0 : count > 8 ? 8 : count;
    std::memcpy(f.Data, data, static_cast<size_t>(n));
    f.Length = static_cast<uint16_t>(n);
    CanOpenDriverTxRequest(img->ControllerId, &f);
}

}  // namespace

void InitializePdos(CanOpenImage* img) {
    static constexpr uint32_t kRxBase[4] = {0x200, 0x300, 0x400, 0x500};
    static constexpr uint32_t kTxBase[4] = {0x180, 0x280, 0x380, 0x480};
    TimersStruct* t = img->Timers;
    for (uint16_t i = 0; i < img->OdRows; ++i) {
        const OdEntry& e = img->Od[i];
        if (e.Object == nullptr || e.DataType != kOdPdoComm) continue;
        auto* rec = static_cast<PdoCommParameter*>(e.Object);
        if (e.Index >= 0x1400 && e.Index <= 0x15FF) {
            const uint16_t k = static_cast<uint16_t>(e.Index - 0x1400);
            // A record marked as configured keeps its COB-id, as do PDOs past the fourth.
            // Otherwise node 5 at index 0x1402 gives k = 2 and COB-id 0x405; its transmit record
            // 0x1801 gets 0x285.
            if (rec->Configured == 0 && k < 4) rec->CobId = img->NodeId + kRxBase[k];
            if (img->RxPdoBuffers != nullptr && k < img->RxPdoBuffers->Count)
                img->RxPdoBuffers->Entries[k].Received = 0;
            const uint8_t type = rec->TransmissionType;
            if (((type >= 1 && type <= 240) || type == 252) && t != nullptr &&
                t->RxPdoTimers != nullptr && k < t->RxPdoTimers->Count)
                t->RxPdoTimers->Entries[k][0] = type;
        } else if (e.Index >= 0x1800 && e.Index <= 0x19FF) {
            const uint16_t k = static_cast<uint16_t>(e.Index - 0x1800);
            if (rec->Configured == 0 && k < 4) rec->CobId = img->NodeId + kTxBase[k];
            // Loads the SYNC countdown that ProcessSyncTransmitPdos runs down; types above 240 are
            // not counted there.
            if (rec->TransmissionType <= 240 && t != nullptr && t->TxPdoTimers != nullptr &&
                k < t->TxPdoTimers->Count)
                t->TxPdoTimers->Entries[k].SyncCountdown = rec->TransmissionType;
        }
    }
}

// Takes the 1-based PDO number n, so n = 1 is record 0x1400. The copy takes 8 bytes whatever the
// frame's length, so data must have 8 readable bytes.
void ProcessReceivedPdo(CanOpenImage* img, RxPdoBufferArray* bufs, int32_t n, uint8_t* data) {
    if (n < 1 || n > 0x200) return;
    const PdoCommParameter* rec = pdo_record(img, static_cast<uint16_t>(0x1400 + n - 1));
    // Only asynchronous receive PDOs (types 253, 254, 255) are taken.
    if (rec == nullptr || rec->TransmissionType <= 252) return;
    if (bufs != nullptr && bufs->Count >= n) std::memcpy(bufs->Entries[n - 1].Data, data, 8);
    // Runs after the copy, so the callback finds the new bytes in the buffer. It is also called
    // when there is no buffer for this PDO.
    if (img->EventCallback != nullptr) {
        CanOpenEvent ev{kCanEventRxPdo, static_cast<uint32_t>(n)};
        img->EventCallback(&ev, bufs, n, data);
    }
}

void ProcessSyncTransmitPdos(CanOpenImage* img, CanFrame*) {
    TimersStruct* t = img->Timers;
    if (t == nullptr || t->TxPdoTimers == nullptr || img->TxPdoBuffers == nullptr) return;
    TxPdoTimerArray* a = t->TxPdoTimers;
    for (uint16_t i = 0; i < a->Count; ++i) {
        const PdoCommParameter* rec = pdo_record(img, static_cast<uint16_t>(0x1800 + i));
        if (rec == nullptr || (rec->CobId & 0x80000000u) != 0) continue;
        TxPdoTimerEntry& e = a->Entries[i];
        const uint8_t type = rec->TransmissionType;
        // Takes over a transmission type that was lowered meanwhile: with 8 SYNCs left and a new
        // type of 3, the count drops to 3 and the PDO goes out on the third SYNC from here.
        if (e.SyncCountdown > type) e.SyncCountdown = type;
        if (type == 0 || type > 240) continue;
        if (--e.SyncCountdown == 0) {
            e.SyncCountdown = type;
            send_pdo(img, rec->CobId, img->TxPdoBuffers[i], e.DataLength);
        }
    }
}

// Returns -1 for a port that is not open, but 0 both after sending and when nothing is sent
// because the PDO is unknown, disabled by bit 31, or the port is not operational.
int32_t CanOpenSendPdoNow(int32_t port, int32_t n, int32_t count) {
    CanOpenImage* img = GetCanOpenImage(port);
    if (img == nullptr || img->Open != 1) return -1;
    if (n < 1 || n > 0x200 || img->TxPdoBuffers == nullptr) return 0;
    const PdoCommParameter* rec = pdo_record(img, static_cast<uint16_t>(0x1800 + n - 1));
    if (rec == nullptr || (rec->CobId & 0x80000000u) != 0 || img->NmtState != kNmtOperational)
        return 0;
    send_pdo(img, rec->CobId, img->TxPdoBuffers[n - 1], count);
    return 0;
}

void CanOpenChangeCobId(int32_t port, int32_t node, int32_t n, int32_t transmit, uint32_t cob) {
    CanOpenImage* img = GetCanOpenImage(port);
    if (img == nullptr) return;
    const uint16_t index = static_cast<uint16_t>((transmit != 0 ? 0x1800 : 0x1400) + n - 1);
    // The SDO server refuses to change a valid PDO, so the COB-id is first written with bit 31
    // set, then again with it cleared. For 0x181 the data bytes are 81 01 00 80, then 81 01 00 00.
    // ProcessDownloadRequest accepts either write only in the pre-operational state.
    const uint32_t invalid = cob | 0x80000000u;
    CanFrame f{};
    f.Id = can_id_word(0x600u + static_cast<uint32_t>(node));
    f.Length = 8;
    f.Data[0] = 0x23;
    f.Data[1] = static_cast<uint8_t>(index);
    f.Data[2] = static_cast<uint8_t>(index >> 8);
    f.Data[3] = 1;
    for (int i = 0; i < 4; ++i) f.Data[4 + i] = static_cast<uint8_t>(invalid >> (8 * i));
    img->LocalSdoAccess = 1;
    CanOpenGenRxProcessor(img, &f);
    f.Data[7] &= 0x7F;
    CanOpenGenRxProcessor(img, &f);
    img->LocalSdoAccess = 0;
}
