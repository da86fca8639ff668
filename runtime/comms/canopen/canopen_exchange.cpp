// The CAN input exchange between the CPUs.
#include "runtime/comms/canopen/canopen_exchange.h"

#include <cstring>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/vote.h"

namespace {

using H = CanExchangeHeader;

// The copy works at any alignment and keeps the host's byte order. get16 reverses it exactly, so
// the CPUs on both ends must share one byte order.
void put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }   // a voted 16-bit element
uint16_t get16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// A frame as 14 bytes: identifier word and length most significant byte first.
void put_frame(uint8_t* p, const CanFrame& f) {
    // The shifts run 24, 16, 8, 0, so identifier 0x182 becomes the bytes 00 00 01 82.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(f.Id >> (24 - 8 * i));
    std::memcpy(p + 4, f.Data, 8);
    p[12] = static_cast<uint8_t>(f.Length >> 8);
    p[13] = static_cast<uint8_t>(f.Length);
}
CanFrame get_frame(const uint8_t* p) {
    CanFrame f{};
    f.Id = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    std::memcpy(f.Data, p + 4, 8);
    f.Length = static_cast<uint16_t>((p[12] << 8) | p[13]);
    // Data holds eight bytes, so a larger received length is cut to 8 before later code can use it
    // as a copy count.
    if (f.Length > 8) f.Length = 8;
    return f;
}

// Turns an image pointer into its table position by pointer difference. The result indexes
// COPENDoOneTime, which has three entries, so anything outside 0..2 becomes -1 and the caller
// skips the one-time set-up.
int image_number(const CanOpenImage* img) {
    const long k = img - CanOpenImages;
    return k >= 0 && k < 3 ? static_cast<int>(k) : -1;
}

}  // namespace

// Prepares an image on a CPU that does not own the port. FifoInit fills the slot pointers that
// can_exchange_unpack copies frames through and installs a lock function, which FifoRead calls
// without a null check. The dictionary positions are 0 where a row is absent.
void TempInitCanPortOtherCPUs(CanOpenImage* img) {
    if (img == nullptr) return;
    InitializePdos(img);
    FifoInit(&img->FifoParamsRx);
    img->SdoServerPos = GetIndex2OdEntry(img->Od, 0x1200, img->OdRows);
    img->SdoClientPos = GetIndex2OdEntry(img->Od, 0x1280, img->OdRows);
    img->RxPdoPos = GetIndex2OdEntry(img->Od, 0x1400, img->OdRows);
    img->RxMapPos = GetIndex2OdEntry(img->Od, 0x1600, img->OdRows);
    img->TxPdoPos = GetIndex2OdEntry(img->Od, 0x1800, img->OdRows);
    img->TxMapPos = GetIndex2OdEntry(img->Od, 0x1A00, img->OdRows);
}

// Writes the header words in enum order, then the waiting frames if asked. Nothing in the image
// changes, so frames stay queued in the FIFO after packing.
int can_exchange_pack(const CanOpenImage& img, uint8_t rx_flags, bool with_frames, uint8_t* buf) {
    uint16_t w[H::kWords] = {};
    const FifoParams& fifo = img.FifoParamsRx;
    w[H::kWriteIndex] = fifo.WriteIndex;
    w[H::kReadIndex] = fifo.ReadIndex;
    w[H::kFifoOpen] = fifo.Open;
    w[H::kOpen] = img.Open;
    w[H::kNmtState] = img.NmtState;
    w[H::kRxFlags] = rx_flags;
    w[H::kTxOverFlow] = img.TxOverFlowCounter;
    w[H::kTxStatus] = img.TxStatusFlags;
    w[H::kRxOverFlow] = img.RxOverFlowCounter;
    w[H::kRxStatus] = img.RxStatusFlags;
    w[H::kNumBytes] = img.NumBytes;
    w[H::kNumIrq] = img.NumIrq;
    w[H::kNumIrqe] = img.NumIrqe;
    w[H::kErrors] = img.Errors;
    w[H::kBusOff] = img.BusOff;
    w[H::kRxFrameCount] = img.RxFrameCount;
    w[H::kLatched] = img.LatchedRxCount;
    w[H::kSyncStamp] = img.SyncTimeStamp;
    for (int i = 0; i < H::kWords; ++i) put16(buf + 2 * i, w[i]);
    if (!with_frames) return kCanExchangeHeaderBytes;

    // The frames from the read index up to the write index as the header carries it.
    int n = 0;
    const uint16_t cap = fifo.Capacity;
    if (fifo.Open == 1 && cap > 0 && fifo.ReadIndex < cap && w[H::kWriteIndex] < cap) {
        // The loop ends at the write index already stored in the header, not at the live one, so a
        // frame arriving meanwhile cannot make the frame count disagree with the header. The limit
        // of 49 keeps the result within kCanExchangeBytesMax.
        for (uint16_t i = fifo.ReadIndex; i != w[H::kWriteIndex] && n < 49;
             i = static_cast<uint16_t>(i + 1 >= cap ? 0 : i + 1)) {
            CanFrame f;
            std::memcpy(&f, fifo.Slots[i], sizeof f);
            put_frame(buf + kCanExchangeHeaderBytes + kCanExchangeFrameBytes * n, f);
            ++n;
        }
    }
    int length = kCanExchangeHeaderBytes + kCanExchangeFrameBytes * n;
    // Header and frames are even in size, so two pad bytes are enough to reach a multiple of four:
    // one frame gives 36 + 14 = 50, sent as 52, while two give 64 and need none.
    if (length % 4 != 0) length += 2;
    return length;
}

uint8_t can_exchange_unpack(CanOpenImage& img, const uint8_t* buf, int length) {
    if (length < kCanExchangeHeaderBytes) length = kCanExchangeHeaderBytes;
    if (length > kCanExchangeBytesMax) length = kCanExchangeBytesMax;
    uint16_t w[H::kWords];
    for (int i = 0; i < H::kWords; ++i) w[i] = get16(buf + 2 * i);
    FifoParams& fifo = img.FifoParamsRx;
    const uint16_t cap = fifo.Capacity;
    // Indices outside this CPU's FIFO would address beyond its slots: such a header leaves
    // the FIFO empty.
    uint16_t wr = w[H::kWriteIndex], rd = w[H::kReadIndex];
    if (cap == 0 || wr >= cap || rd >= cap) wr = rd = 0;
    fifo.WriteIndex = wr;
    fifo.ReadIndex = rd;
    // Flags are reduced to 0 or 1 because the FIFO functions compare Open with exactly 1.
    fifo.Open = w[H::kFifoOpen] != 0 ? 1 : 0;
    img.Open = w[H::kOpen] != 0 ? 1 : 0;
    img.NmtState = static_cast<uint8_t>(w[H::kNmtState]);
    img.TxOverFlowCounter = w[H::kTxOverFlow];
    img.TxStatusFlags = static_cast<uint8_t>(w[H::kTxStatus]);
    img.RxOverFlowCounter = w[H::kRxOverFlow];
    img.RxStatusFlags = static_cast<uint8_t>(w[H::kRxStatus]);
    img.NumBytes = w[H::kNumBytes];
    img.NumIrq = w[H::kNumIrq];
    img.NumIrqe = w[H::kNumIrqe];
    img.Errors = w[H::kErrors];
    img.BusOff = static_cast<uint8_t>(w[H::kBusOff]);
    img.RxFrameCount = w[H::kRxFrameCount];
    img.LatchedRxCount = w[H::kLatched];
    img.SyncTimeStamp = w[H::kSyncStamp];
    if (cap > 0 && fifo.Slots != nullptr) {
        // The division drops the padding: 52 bytes give 16 / 14 = 1 frame.
        const int carried = (length - kCanExchangeHeaderBytes) / kCanExchangeFrameBytes;
        int k = 0;
        // Frames go into the same slots they had on the owner. With capacity 50, read 48 and write
        // 2, four frames are due in slots 48, 49, 0 and 1; if two arrive, the write index is
        // pulled back to 0.
        for (uint16_t i = rd; i != wr && k < carried; i = static_cast<uint16_t>(i + 1 >= cap ? 0 : i + 1)) {
            const CanFrame f = get_frame(buf + kCanExchangeHeaderBytes + kCanExchangeFrameBytes * k);
            std::memcpy(fifo.Slots[i], &f, sizeof f);
            ++k;
        }
        // Fewer frames than the indices say (a torn or cut buffer): keep what arrived.
        if (k < (wr + cap - rd) % cap) fifo.WriteIndex = static_cast<uint16_t>((rd + k) % cap);
    }
    return static_cast<uint8_t>(w[H::kRxFlags]);
}

// Packs, votes and unpacks one port. The CPUs must all call it with the same owner and port,
// because both votes are rendezvous.
int32_t CANOpenTMRExchange(void* buffer, int32_t owner, int32_t port) {
    CanOpenImage* img = GetCanOpenImage(port);
    if (img == nullptr || buffer == nullptr || owner < 0 || owner > 2 || port < 0 || port > 5)
        return -1;
    auto* buf = static_cast<uint8_t*>(buffer);
    const int me = who_i_am;
    const int owner_bit = 1 << owner;
    const bool owner_good = (cpusgood & owner_bit) != 0;
    const int k = image_number(img);
    if (me != owner && k >= 0) {
        // The set-up runs once while the owner stays good. Losing the owner clears the mark, so
        // the set-up is repeated when the owner returns.
        if (owner_good && COPENDoOneTime[k] == 0) {
            TempInitCanPortOtherCPUs(img);
            ++COPENDoOneTime[k];
        } else if (!owner_good) {
            COPENDoOneTime[k] = 0;
        }
    }
    const uint8_t flags = me == owner ? CanOpenDriverReadRxFlags(img) : CanOpenRxFlagShadow[port];
    // A non-owner packs its header alone; the vote or the clearing below replaces those bytes
    // before they are unpacked.
    int length = can_exchange_pack(*img, flags, me == owner, buf);
    tNumBytes[port] = img->NumBytes;
    tNumIrq[port] = img->NumIrq;
    tNumIrqe[port] = img->NumIrqe;
    if (owner_good) {
        // The length goes first, since a non-owner cannot know how many frames the owner packed
        // and the block vote needs a common length.
        length = dx_vote16(length, owner, kCanExchangeLengthRdv);
        if (length < kCanExchangeHeaderBytes) length = kCanExchangeHeaderBytes;
        if (length > kCanExchangeBytesMax) length = kCanExchangeBytesMax;
        // The block is made of 16-bit elements, so an odd length is rounded down.
        length &= ~1;
        dx_voteblk(buf, length, owner, kCanExchangeBlockRdv);
    } else {
        tNumBytes[port] = tNumIrq[port] = tNumIrqe[port] = 0;
        // Without a good owner the zeroed header unpacks as a closed port with a closed, empty
        // FIFO, and the word set next reports bus-off.
        std::memset(buf, 0, static_cast<size_t>(length));
        put16(buf + 2 * H::kBusOff, 1);
    }
    // The owner keeps its live image; unpacking there would put back older FIFO indices over those
    // its interrupt handlers move.
    if (me == owner) return 0;
    CanOpenRxFlagShadow[port] = can_exchange_unpack(*img, buf, length);
    // The mirrors are written again because the earlier values came from this CPU's copy before
    // the unpack.
    tNumBytes[port] = img->NumBytes;
    tNumIrq[port] = img->NumIrq;
    tNumIrqe[port] = img->NumIrqe;
    return 0;
}
