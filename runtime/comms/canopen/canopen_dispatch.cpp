// The receive dispatch of a port: each frame by NMT state and COB-id to the own NMT slave state
// machine, the SDO server, the client-response intake, the PDOs or the error-control counters.
// Kept apart from the port operations so that a program that brings its own receive pass
// still links the dispatch alone.
#include <cstring>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/comms/canopen/canopen_port.h"

namespace {

constexpr uint16_t kTimeObject = 0x1012;

// A null data pointer sends the zero bytes set by the initialiser. A length above 8 is cut to 8
// before the copy, so the copy cannot run past the frame's data. On a CPU that is not the bus
// master the driver's transmit request returns without effect, so callers need no check of their
// own.
void send(CanOpenImage* img, uint32_t cob, const uint8_t* data, uint16_t length) {
    CanFrame f{};
    f.Id = can_id_word(cob);
    f.Length = length > 8 ? 8 : length;
    if (data != nullptr) std::memcpy(f.Data, data, f.Length);
    CanOpenDriverTxRequest(img->ControllerId, &f);
}

// A frame whose COB-id the COB-id table lists as a receive PDO (kind 1) of this port.
void dispatch_rx_pdo(CanOpenImage* img, CanFrame* f, uint32_t cob) {
    // The lookup result is used as a row number of the object dictionary, so it is checked against
    // the row count before the dictionary is read.
    const uint16_t pos = GetIndexFromPdoIdTable(img->IdTable, cob, kIdKindRxPdo, img->IdTableRows);
    if (pos == kIdNotFound || pos >= img->OdRows) return;
    const uint16_t index = img->Od[pos].Index;
    if (index < 0x1400 || index > 0x15FE) return;
    // The subtraction turns the dictionary index into a PDO number counted from 1: 0x1400 gives 1,
    // 0x1401 gives 2 and the last accepted index, 0x15FE, gives 511.
    ProcessReceivedPdo(img, img->RxPdoBuffers, index - 0x13FF, f->Data);
}

}  // namespace

void GoToNmtStateOperational(CanOpenImage* img) { img->NmtState = kNmtOperational; }
void GoToNmtStateStopped(CanOpenImage* img) { img->NmtState = kNmtStopped; }
void GoToNmtStatePreOperational(CanOpenImage* img) { img->NmtState = kNmtPreOperational; }
void GoToNmtStateInitializing(CanOpenImage* img) { img->NmtState = kNmtInitialising; }

// Runs the whole initialisation in one call and leaves the node in pre-operational. The PDOs are
// set up again before the boot-up frame announces the node, and that frame goes out only while the
// port is open.
void HandleNmtStateInitialize(CanOpenImage* img) {
    GoToNmtStateInitializing(img);
    InitializePdos(img);
    if (img->Open == 1) {
        const uint8_t boot = 0;
        send(img, kCobErrCtl + img->NodeId, &boot, 1);
    }
    GoToNmtStatePreOperational(img);
}

// The walk ends at the entry count, the end marker or a null entry, whichever comes first. It does
// not stop at a match, so two rows with the same COB-id both count the frame. A boot-up, whose
// first byte is zero, raises both counters.
void ProcessSlaveNmtErrorContrlMsg(CanOpenImage* img, const uint8_t* data, uint32_t cob) {
    if (img->NmtErrArea == nullptr) return;
    for (uint16_t i = 0; i < img->NmtErrCount; ++i) {
        const NmtErrEntry& e = img->NmtErrArea[i];
        if (e.Ordinal == kNmtErrEnd || e.Entry == nullptr) break;
        if (e.Entry->CobId != cob) continue;
        ++e.Entry->FramesReceived;
        if (data[0] == 0) ++e.Entry->BootUpsReceived;
    }
}

void ProcessSyncReceive(CanOpenImage* img, CanFrame* f) { ProcessSyncTransmitPdos(img, f); }

void ProcessTimeReceive(CanOpenImage* img, const uint8_t* d) {
    const auto* obj = static_cast<const uint32_t*>(
        GetOdEntryObjectByOdIndex(img->Od, kTimeObject, img->OdRows));
    // TIME is taken only if bit 31 of object 0x1012 is set. A dictionary without that object, or
    // an image without a time record, ignores the frame.
    if (obj == nullptr || (*obj & 0x80000000u) == 0 || img->TimeOfDay == nullptr) return;
    TimeOfDayRecord* t = img->TimeOfDay;
    t->Millis = uint32_t(d[0]) | (uint32_t(d[1]) << 8) | (uint32_t(d[2]) << 16) |
                (uint32_t(d[3] >> 4) << 28);
    t->Nibble = static_cast<uint8_t>(d[3] & 0x0F);
    // The day count comes least significant byte first: d[4] = 0x01 and d[5] = 0x02 give 0x0201,
    // or 513.
    t->Days = static_cast<uint16_t>(d[4] | (d[5] << 8));
}

void CanOpenGenRxProcessor(CanOpenImage* img, CanFrame* f) {
    if (img == nullptr || f == nullptr || img->Open != 1) return;
    const uint32_t cob = can_cob_of(f->Id);
    const uint32_t own = img->NodeId;
    const bool nmt = cob == kCobNmt;
    // The second byte of an NMT command names the node and 0 addresses all nodes, so a command for
    // another node is dropped before the state is looked at.
    if (nmt && f->Data[1] != 0 && f->Data[1] != own) return;
    const uint8_t cmd = f->Data[0];
    // The node's own error-control COB-id is left out, so its own frames are not counted as those
    // of a monitored node.
    const bool errctl = cob >= 0x700 && cob <= 0x7FF && cob != kCobErrCtl + own;
    const bool sdo_request = cob == kCobSdoRx + own;
    const bool sdo_response = cob >= 0x580 && cob <= 0x5FF;

    switch (img->NmtState) {
    case kNmtInitialising:
        // The frame that arrives here serves just as the trigger to finish initialising; its
        // content is not handled. A node reset taken in the stopped or operational state sets this
        // state and is completed by the next frame that gets this far.
        HandleNmtStateInitialize(img);
        break;
    case kNmtStopped:
        // A stopped node still follows NMT commands and counts the error-control frames of others;
        // SDO, PDO, SYNC and TIME frames are ignored.
        if (nmt) {
            if (cmd == kNmtStart) GoToNmtStateOperational(img);
            else if (cmd == kNmtEnterPreOp) GoToNmtStatePreOperational(img);
            else if (cmd == kNmtResetNode) GoToNmtStateInitializing(img);
            else if (cmd == kNmtResetComm) HandleNmtStateInitialize(img);
        } else if (errctl) {
            ProcessSlaveNmtErrorContrlMsg(img, f->Data, cob);
        }
        break;
    case kNmtPreOperational:
        if (cob == kCobSync) {
            // SYNC acts only in operational.
        } else if (cob == kCobTime) {
            ProcessTimeReceive(img, f->Data);
        } else if (nmt) {
            // Both kinds of reset initialise at once from this state, without waiting for another
            // frame.
            if (cmd == kNmtStart) GoToNmtStateOperational(img);
            else if (cmd == kNmtStop) GoToNmtStateStopped(img);
            else if (cmd == kNmtResetNode || cmd == kNmtResetComm) HandleNmtStateInitialize(img);
        } else if (sdo_request) {
            ProcessDefaultSdo(img, f->Data);
        } else if (sdo_response) {
            ProcessServerResponseSdo(img, f->Data, cob);
        } else if (errctl) {
            ProcessSlaveNmtErrorContrlMsg(img, f->Data, cob);
        }
        break;
    case kNmtOperational:
        if (cob == kCobSync) {
            ProcessSyncReceive(img, f);
        } else if (cob == kCobTime) {
            ProcessTimeReceive(img, f->Data);
        } else if (nmt) {
            if (cmd == kNmtStop) GoToNmtStateStopped(img);
            else if (cmd == kNmtEnterPreOp) GoToNmtStatePreOperational(img);
            else if (cmd == kNmtResetNode) GoToNmtStateInitializing(img);
            else if (cmd == kNmtResetComm) HandleNmtStateInitialize(img);
        } else if (sdo_request) {
            ProcessDefaultSdo(img, f->Data);
        } else if (sdo_response) {
            ProcessServerResponseSdo(img, f->Data, cob);
        } else if (cob < 0x700 || cob == kCobErrCtl + own || cob == 0x7E4) {
            // This test must come after the SDO tests, whose COB-ids are also below 0x700, and
            // before the error-control test, which would otherwise take 0x7E4. A COB-id that the
            // table does not list as a receive PDO is dropped in the lookup.
            dispatch_rx_pdo(img, f, cob);
        } else if (errctl) {
            ProcessSlaveNmtErrorContrlMsg(img, f->Data, cob);
        }
        break;
    default:
        break;
    }
}
