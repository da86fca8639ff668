// Open and close of a port, its NMT slave state machine, NMT master commands, SYNC, heartbeat,
// error-control counting, TIME, and the receive pass with its dispatch by state and COB-id.
#include <cstring>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/comms/canopen/canopen_port.h"

namespace {

// Runs a CANopen port as an NMT slave that can also issue master commands. CanOpenOpen has to
// succeed first, because every later call by port number except CanOpenClose finds its image
// through open_image, which refuses one whose Open is not 1. Received frames wait in a FIFO read
// with interrupts disabled: latch notes how many are waiting, and CanOpen hands at most that many
// to CanOpenGenRxProcessor. Outgoing frames, heartbeat and SYNC included, go straight to the
// driver's transmit request.
constexpr int32_t kCanOpenVersion = 3;
constexpr uint16_t kTimeObject = 0x1012;
constexpr uint16_t kHeartbeatObject = 0x1017;

CanOpenImage* open_image(int32_t port) {
    CanOpenImage* img = GetCanOpenImage(port);
    return img != nullptr && img->Open == 1 ? img : nullptr;
}

void send(CanOpenImage* img, uint32_t cob, const uint8_t* data, uint16_t length) {
    // Zero-initialised, so a call without data, such as SYNC, still carries a defined payload.
    CanFrame f{};
    f.Id = can_id_word(cob);
    f.Length = length > 8 ? 8 : length;
    if (data != nullptr) std::memcpy(f.Data, data, f.Length);
    CanOpenDriverTxRequest(img->ControllerId, &f);
}

// Node 0 addresses every node on the network, which is how CanOpenGoOperational starts them all
// with one frame.
void send_nmt(int32_t port, uint8_t command, int32_t node) {
    CanOpenImage* img = open_image(port);
    if (img == nullptr) return;
    const uint8_t d[2] = {command, static_cast<uint8_t>(node)};
    send(img, kCobNmt, d, 2);
}

// The count is taken with interrupts disabled so that a frame arriving meanwhile cannot disturb
// it. Frames queued later stay outside the count and wait for a later pass.
void latch(CanOpenImage* img) {
    int key = 0;
    CanOpenDriverDisableInterrupts(&key);
    img->LatchedRxCount = static_cast<uint16_t>(FifoGetCount(&img->FifoParamsRx));
    CanOpenDriverRestoreInterrupts(key);
}

}  // namespace

int32_t CanVersion() { return kCanOpenVersion; }

int32_t CanOpenOpen(int32_t port) {
    CanOpenImage* img = GetCanOpenImage(port);
    if (img == nullptr) return -1;
    // The signed cast rejects 0 and 128..255 in one test: 200 becomes -56 and fails.
    if (static_cast<int8_t>(img->NodeId) <= 0) return -1;   // 1..127 only
    // The start row of each object dictionary range is looked up once here and kept in the image.
    img->SdoServerPos = GetIndex2OdEntry(img->Od, 0x1200, img->OdRows);
    img->SdoClientPos = GetIndex2OdEntry(img->Od, 0x1280, img->OdRows);
    img->RxPdoPos = GetIndex2OdEntry(img->Od, 0x1400, img->OdRows);
    img->RxMapPos = GetIndex2OdEntry(img->Od, 0x1600, img->OdRows);
    img->TxPdoPos = GetIndex2OdEntry(img->Od, 0x1800, img->OdRows);
    img->TxMapPos = GetIndex2OdEntry(img->Od, 0x1A00, img->OdRows);
    // Both FIFOs and the image lookup callback are in place before the driver opens the port. A
    // failure on the way returns before Open is set, so this call does not enable the port.
    if (FifoInit(&img->FifoParamsRx) == -1 || FifoOpen(&img->FifoParamsRx) == -1) return -1;
    if (FifoInit(&img->FifoParamsTx) == -1 || FifoOpen(&img->FifoParamsTx) == -1) return -1;
    CanOpenDriverAttachGetCanOpenImageCallBack(GetCanOpenImage);
    if (CanOpenDriverOpen(img) != port) return -1;
    img->Open = 1;
    HandleNmtStateInitialize(img);
    return 0;
}

int32_t CanOpenClose(int32_t port) {
    CanOpenImage* img = GetCanOpenImage(port);
    if (img == nullptr) return -1;
    // Cleared before the driver closes, so open_image already refuses the port, and it stays
    // refused even if the driver reports a failure.
    img->Open = 0;
    return CanOpenDriverClose(img) == 0 ? 0 : -1;
}

int32_t CanOpenLatchRxMsgCount(int32_t port) {
    CanOpenImage* img = open_image(port);
    if (img == nullptr) return -1;
    latch(img);
    return 0;
}

int32_t CanOpen(int32_t port) {
    CanOpenImage* img = open_image(port);
    if (img == nullptr) return -1;
    CanOpenDriverUpdateFlags(img);
    uint16_t n = img->LatchedRxCount;
    int key = 0;
    for (;;) {
        CanOpenDriverDisableInterrupts(&key);
        CanFrame f;
        // Leaves the loop with interrupts still disabled; the restore after the loop is the
        // matching one. Inside the loop they are restored before the frame is processed, so
        // dispatch does not hold them off.
        if (n == 0 || FifoRead(&img->FifoParamsRx, &f) != 0) break;
        CanOpenDriverRestoreInterrupts(key);
        CanOpenGenRxProcessor(img, &f);
        --n;
    }
    CanOpenDriverRestoreInterrupts(key);
    // Without a new latch before the next pass, the limit is the whole FIFO, so that pass reads
    // until the FIFO is empty or Capacity frames are done.
    img->LatchedRxCount = img->FifoParamsRx.Capacity;
    return 0;
}

int32_t CanOpenProcessTimers(int32_t port) {
    CanOpenImage* img = open_image(port);
    if (img == nullptr) return -1;
    switch (img->NmtState) {
    // Initialisation is tried again on each call for as long as the state remains initialising.
    case kNmtInitialising: HandleNmtStateInitialize(img); break;
    case kNmtStopped:
    case kNmtOperational:
    case kNmtPreOperational: ProcessNmtErrorControlAsNmtSlave(img); break;
    default: break;
    }
    return 0;
}

int32_t CanOpenSendNmtNow(int32_t port, int32_t cob_id, void* frame, int32_t length) {
    CanOpenImage* img = open_image(port);
    if (img == nullptr || frame == nullptr) return -1;
    // The caller's buffer is plain bytes: copy it in and out rather than alias it.
    CanFrame f;
    std::memcpy(&f, frame, sizeof f);
    f.Id = can_id_word(static_cast<uint32_t>(cob_id));
    f.Length = static_cast<uint16_t>(length < 0 ? 0 : length > 8 ? 8 : length);
    std::memcpy(frame, &f, sizeof f);
    // Latching before the SYNC is sent keeps the answers it provokes out of the count. Mode 3
    // leaves the latch to an explicit CanOpenLatchRxMsgCount call.
    if ((cob_id & 0x7FF) == static_cast<int32_t>(kCobSync) && img->SyncLatchMode != 3) latch(img);
    CanOpenDriverTxRequest(img->ControllerId, &f);
    return 0;
}

void SendCanOpenRtSyncObject(int32_t port) {
    CanOpenImage* img = open_image(port);
    if (img == nullptr) return;
    // Unlike a SYNC sent through CanOpenSendNmtNow, this one does not latch the receive count.
    send(img, kCobSync, nullptr, 0);
}

void CanOpenGoOperational(int32_t port) { send_nmt(port, kNmtStart, 0); }
void CanOpenNodeGoOperational(int32_t port, int32_t node) { send_nmt(port, kNmtStart, node); }
void CanOpenNodeGoPreOperational(int32_t port, int32_t node) {
    send_nmt(port, kNmtEnterPreOp, node);
}

void ProcessNmtErrorControlAsNmtSlave(CanOpenImage* img) {
    const auto* hb = static_cast<const uint16_t*>(
        GetOdEntryObjectByOdIndex(img->Od, kHeartbeatObject, img->OdRows));
    // A heartbeat time of 0 turns the producer off.
    if (hb == nullptr || *hb == 0 || img->Timers == nullptr) return;
    TimersStruct* t = img->Timers;
    t->HeartbeatAccumulator_ms =
        static_cast<uint16_t>(t->HeartbeatAccumulator_ms + img->PassPeriod_us / 1000);
    if (t->HeartbeatAccumulator_ms >= *hb) {
        // The overshoot is dropped, not carried over: with a 10 ms pass and a 25 ms heartbeat
        // time, the frame goes out every 30 ms.
        t->HeartbeatAccumulator_ms = 0;
        const uint8_t state = img->NmtState;
        send(img, kCobErrCtl + img->NodeId, &state, 1);
    }
}

int32_t CanOpenSendTime(int32_t port) {
    CanOpenImage* img = open_image(port);
    if (img == nullptr) return -1;
    const auto* obj = static_cast<const uint32_t*>(
        GetOdEntryObjectByOdIndex(img->Od, kTimeObject, img->OdRows));
    // Bit 30 of the TIME object marks this device as a producer. Not being one, or having no clock
    // record, counts as success with nothing sent.
    if (obj == nullptr || (*obj & 0x40000000u) == 0 || img->TimeOfDay == nullptr) return 0;
    const TimeOfDayRecord* t = img->TimeOfDay;
    const uint8_t d[6] = {static_cast<uint8_t>(t->Millis), static_cast<uint8_t>(t->Millis >> 8),
                          static_cast<uint8_t>(t->Millis >> 16),
                          static_cast<uint8_t>((((t->Millis >> 24) & 0x0F) << 4) | (t->Nibble & 0x0F)),
                          static_cast<uint8_t>(t->Days), static_cast<uint8_t>(t->Days >> 8)};
    send(img, kCobTime, d, 6);
    return 0;
}
