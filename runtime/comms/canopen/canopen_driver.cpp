// The CAN controller driver of the stack over the board support's MSCAN calls.
#include "runtime/comms/canopen/canopen_driver.h"

#include <cstdio>
#include <cstring>

#include "runtime/platform/bsp.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/kernel.h"

MscanControllerParams CANControllerMemory[6];
// The number of frames handed over since the transmitter was last seen empty, also used as the
// priority of the next one.
uint8_t CanMsgPriority[6];
// Set while MSCANMessage holds the result of a FIFO read that has not been used up. A frame that
// has to wait is kept there and not read, or lost, a second time.
uint8_t MsgOnDeck[6];
int16_t FifoStatus[6];
MscanBufferImage MSCANMessage[6];
// Until the stack attaches this function, image_of finds no image, so the handlers and the
// transmit request do nothing.
GetCanOpenImageFn GetCanOpenImageCallBack = nullptr;
uint8_t CanOpenRxFlagShadow[6];

namespace {

// Where the eight data bytes sit in the buffer image: in pairs, with two bytes skipped after each
// pair. Data byte 2, for instance, is at offset 12.
constexpr int kData[8] = {8, 9, 12, 13, 16, 17, 20, 21};
constexpr int kLength = 24;
constexpr int kPriority = 25;
constexpr uint8_t kTxAllEmpty = 7;   // transmitter flags: the three buffers empty
constexpr uint8_t kPriorityMax = 249;

bool valid_id(int32_t c) { return c >= 0 && c < 6; }

CanOpenImage* image_of(int32_t controller) {
    if (GetCanOpenImageCallBack == nullptr || !valid_id(controller)) return nullptr;
    return GetCanOpenImageCallBack(controller);
}

// A controller without a register base reports an empty transmitter, so no access is made through
// a zero address.
uint8_t tx_flags(int32_t c) {
    const uint32_t base = CANControllerMemory[c].register_base;
    if (base == 0) return kTxAllEmpty;   // never opened here: no register to read
    return KZIO_mscanRdUint8(base + hwcan::kRegTxFlags);
}

// The controller number indexes the tables unchecked, so callers must have tested it with
// valid_id.
void enable_interrupts(int32_t c, bool on) {
    static void (*const kOn[6])() = {MSCANAintEnable, MSCANBintEnable, MSCANCintEnable,
                                     MSCANDintEnable, MSCANEintEnable, MSCANFintEnable};
    static void (*const kOff[6])() = {MSCANAintDisable, MSCANBintDisable, MSCANCintDisable,
                                      MSCANDintDisable, MSCANEintDisable, MSCANFintDisable};
    (on ? kOn : kOff)[c]();
}

// The second timing byte is the same for every rate, so this byte alone selects the speed.
uint8_t timing0(uint16_t baud) {
    switch (baud) {
    case 125: return 0xAF;
    case 250: return 0x97;
    case 500: return 0x8B;
    default: return 0x85;   // 1000, and any value not listed
    }
}

}  // namespace

// The identifier goes most significant byte first into bytes 0, 1, 4 and 5, since the image skips
// bytes 2 and 3. An Id of 0x10000000 gives 0x10 in byte 0 and zeros in the others, the pattern by
// which the transmit side knows a SYNC. Clearing the image first leaves the skipped bytes at zero.
void can_frame_to_image(const CanFrame& f, MscanBufferImage* img) {
    std::memset(img->b, 0, sizeof img->b);
    img->b[0] = static_cast<uint8_t>(f.Id >> 24);
    img->b[1] = static_cast<uint8_t>(f.Id >> 16);
    img->b[4] = static_cast<uint8_t>(f.Id >> 8);
    img->b[5] = static_cast<uint8_t>(f.Id);
    for (int i = 0; i < 8; ++i) img->b[kData[i]] = f.Data[i];
    img->b[kLength] = static_cast<uint8_t>(f.Length > 8 ? 8 : f.Length);
}

CanFrame can_image_to_frame(const MscanBufferImage& img) {
    CanFrame f{};
    f.Id = (uint32_t(img.b[0]) << 24) | (uint32_t(img.b[1]) << 16) | (uint32_t(img.b[4]) << 8) |
           img.b[5];
    for (int i = 0; i < 8; ++i) f.Data[i] = img.b[kData[i]];
    // The length is copied as received and may exceed 8; the receive handler limits it before the
    // frame is stored.
    f.Length = img.b[kLength];
    return f;
}

GetCanOpenImageFn CanOpenDriverAttachGetCanOpenImageCallBack(GetCanOpenImageFn fn) {
    GetCanOpenImageCallBack = fn;
    return fn;
}

// Returns the controller number, or -1 on failure. The error and traffic counters are cleared
// before any check, so a refused open resets them too. A remote port has no controller here and
// succeeds without touching one.
int32_t CanOpenDriverOpen(CanOpenImage* img) {
    img->Errors = 0;
    img->BusOff = 0;
    img->NumIrq = 0;
    img->NumIrqe = 0;
    img->NumBytes = 0;
    img->RxFrameCount = 0;
    img->RxOverFlowCounter = 0;
    img->TxOverFlowCounter = 0;
    if (img->RemotePort != 0) return img->ControllerId;
    const int32_t id = img->ControllerId;
    if (!valid_id(id)) {
        KZLogMsg("CanOpenDriverOpen - ControllerId invalid\n");
        return -1;
    }
    MscanControllerParams& p = CANControllerMemory[id];
    // An open controller is refused, not reopened, so a close has to come first.
    if (p.open_state != 0) return -1;
    // Forgets a frame left on deck from before, so that it is not the first thing sent after
    // reopening.
    CanMsgPriority[id] = 0;
    MsgOnDeck[id] = 0;
    // Controllers 0, 2 and 4 use the first register base, 1, 3 and 5 the second.
    p.register_base = id % 2 == 0 ? hwcan::kRegBase0 : hwcan::kRegBase1;
    p.ctl0 = 0x08;
    p.ctl1 = 0xC0;
    p.btr0 = timing0(img->BaudRate);
    p.btr1 = 0x4F;
    p.rier = 0x69;
    std::memset(p.idar, 0, sizeof p.idar);
    p.idac = 0;
    static constexpr uint8_t kMask[8] = {0xFF, 0xE7, 0xFF, 0xFE, 0xFF, 0xE7, 0xFF, 0xFE};
    std::memcpy(p.idmr, kMask, sizeof kMask);
    // The parameter block, handlers included, is filled before the open call takes the
    // controller's number, and the interrupts are enabled only after that call succeeded. An
    // interrupt therefore finds its handlers in place.
    p.error_handler = CanOpenHandlerError;
    p.rx_handler = CanOpenHandlerRx;
    p.tx_push_handler = CanOpenHandlerTxPush;
    p.tx_pop_handler = CanOpenHandlerTxPop;
    if (MSCANOpenController(id) != id) return -1;
    enable_interrupts(id, true);
    return id;
}

int32_t CanOpenDriverClose(CanOpenImage* img) {
    img->BusOff = 0;
    img->Errors = 0;
    if (img->RemotePort != 0) return 0;
    const int32_t id = img->ControllerId;
    if (!valid_id(id) || CANControllerMemory[id].open_state == 0) return -1;
    // If the close fails, the interrupts stay enabled, because the controller may still be
    // running.
    if (MSCANCloseController(id) == -1) return -1;
    enable_interrupts(id, false);
    return 0;
}

// Returns silently on a CPU that is not the bus master, so all CPUs can run the same sending code.
// A local port passes the image to the controller's transmit call, a remote one puts it in the
// transmit FIFO.
void CanOpenDriverTxRequest(int32_t controller, CanFrame* frame) {
    if (VmeMasterController != 1 || GetCanOpenImageCallBack == nullptr || frame == nullptr) return;
    CanOpenImage* img = image_of(controller);
    if (img == nullptr) return;
    MscanBufferImage image;
    can_frame_to_image(*frame, &image);
    int key = 0;
    // Interrupts are locked because the handlers work on the same FIFOs at interrupt level.
    CanOpenDriverDisableInterrupts(&key);
    if (img->RemotePort == 0) {
        MSCANTxRequest(controller, &image);
    } else {
        img->LatchedRxCount = img->FifoParamsRx.Capacity;
        CanOpenHandlerTxPush(controller, &image);
    }
    CanOpenDriverRestoreInterrupts(key);
    const uint32_t cob = can_cob_of(frame->Id);
    if (cob == kCobSync || cob == kCobNmt) {
        // The port receives its own SYNC and NMT frames; the decrement keeps the received
        // frame count to frames from the bus.
        CanOpenDriverDisableInterrupts(&key);
        --img->RxFrameCount;
        CanOpenHandlerRx(controller, &image);
        CanOpenDriverRestoreInterrupts(key);
    } else if (img->RemotePort == 0) {
        ++img->NumIrq;
        // The byte count is 16 bits wide and wraps: 65530 plus 8 gives 2.
        img->NumBytes = static_cast<uint16_t>(img->NumBytes + image.b[kLength]);
    }
}

uint8_t CanOpenDriverReadRxFlags(const CanOpenImage* img) {
    if (img == nullptr || !valid_id(img->ControllerId)) return 0;
    const uint32_t base = CANControllerMemory[img->ControllerId].register_base;
    // Without a register base the flags come from the shadow byte.
    if (base == 0) return CanOpenRxFlagShadow[img->ControllerId];
    return KZIO_mscanRdUint8(base + hwcan::kRegRxFlags);
}

void CanOpenDriverUpdateFlags(CanOpenImage* img) {
    if (img->RemotePort != 0 || !valid_id(img->ControllerId)) return;
    const uint8_t flags = CanOpenDriverReadRxFlags(img);
    // Bits 2 and 3 hold the transmitter status, bits 4 and 5 the receiver status. Flags of 0x34
    // give 1 for the transmitter and 3 for the receiver.
    img->TxStatusFlags = static_cast<uint8_t>((flags >> 2) & 3);
    img->RxStatusFlags = static_cast<uint8_t>((flags >> 4) & 3);
}

// The key is returned and, if a pointer is given, stored as well. It must go back to
// CanOpenDriverRestoreInterrupts on every path out, as it carries the earlier lock state.
int CanOpenDriverDisableInterrupts(int* key) {
    const int k = intLock();
    if (key != nullptr) *key = k;
    return k;
}

void CanOpenDriverRestoreInterrupts(int key) { intUnlock(key); }

int32_t CanOpenDriverGetCanControllerStatus(CanOpenImage* img) {
    if (!valid_id(img->ControllerId)) return -1;
    return CANControllerMemory[img->ControllerId].open_state != 0 ? 0 : -1;
}

void CanOpenDriverRxRequest() {}

uint32_t KZGetCanOpenRevision() { return KZGetIdentityRevision(); }
uint32_t KZGetCanOpenSerialNumber() { return KZGetIdentitySerialNumber(); }
uint32_t KZGetCanOpenPartNumber() { return KZGetIdentityPartNumber(); }

// The port is matched against each image's controller number, not used as a position in the table;
// the position found is printed first.
void CanOpenImageDump(int32_t port) {
    int idx = -1;
    for (int i = 0; i < CanOpenNumImages; ++i)
        if (CanOpenImages[i].ControllerId == port) {
            idx = i;
            break;
        }
    if (idx < 0) {
        std::printf("ControllerId not found\n");
        return;
    }
    CanOpenImage* im = &CanOpenImages[idx];
    std::printf("ImageIdx - %d\n", idx);
    std::printf("CanOpenImage->RemotePort - %d\n", im->RemotePort);
    std::printf("CanOpenImage->Open - %d\n", im->Open);
    std::printf("CanOpenImage->ControllerId - %d\n", im->ControllerId);
    std::printf("CanOpenImage->BaudRate - %d\n", im->BaudRate);
    std::printf("CanOpenImage->NmtState - %d\n", im->NmtState);
    std::printf("CanOpenImage->Errors - %d\n", im->Errors);
    std::printf("CanOpenImage->BusOff - %d\n", im->BusOff);
    std::printf("CanOpenImage->NumIrq - %d\n", im->NumIrq);
    std::printf("CanOpenImage->NumIrqe - %d\n", im->NumIrqe);
    std::printf("CanOpenImage->NumBytes - %d\n", im->NumBytes);
    std::printf("CanOpenImage->RxOverFlowCounter - %d\n", im->RxOverFlowCounter);
    std::printf("CanOpenImage->TxOverFlowCounter - %d\n", im->TxOverFlowCounter);
    std::printf("CanOpenImage->RxStatusFlags - %d\n", im->RxStatusFlags);
    std::printf("CanOpenImage->TxStatusFlags - %d\n", im->TxStatusFlags);
    std::printf("CanOpenImage->FifoParamsRx Count - %d\n", FifoGetCount(&im->FifoParamsRx));
    std::printf("CanOpenImage->FifoParamsTx Count - %d\n", FifoGetCount(&im->FifoParamsTx));
    std::fflush(stdout);
}

// ---- handlers (interrupt level) ----

int32_t CanOpenHandlerRx(int32_t controller, MscanBufferImage* image) {
    // Runs at interrupt level and also from the transmit request, which calls it with interrupts
    // locked to loop back SYNC and NMT frames. The traffic counters are raised before the FIFO
    // write, so a frame that no longer fits is counted there and as an overflow.
    CanOpenImage* img = image_of(controller);
    if (img == nullptr || image == nullptr) return -1;
    CanFrame f = can_image_to_frame(*image);
    // A data length code above 8 still carries 8 bytes at most.
    if (f.Length > 8) f.Length = 8;
    // Bit 3 of the second identifier byte marks an extended identifier in MSCAN, so extended and
    // standard frames are counted apart.
    if (image->b[1] & 0x08) ++img->NumIrqe;
    else ++img->NumIrq;
    img->NumBytes = static_cast<uint16_t>(img->NumBytes + (image->b[kLength] & 0x0F));
    ++img->RxFrameCount;
    const int32_t r = FifoWrite(&img->FifoParamsRx, &f);
    if (r != 0) ++img->RxOverFlowCounter;
    return r;
}

// The image is queued in the controller's own layout, which is what CanOpenHandlerTxPop reads
// back, so no conversion is needed on the way out.
int32_t CanOpenHandlerTxPush(int32_t controller, MscanBufferImage* image) {
    CanOpenImage* img = image_of(controller);
    if (img == nullptr || image == nullptr) return -1;
    const int32_t r = FifoWrite(&img->FifoParamsTx, image->b);
    if (r != 0) ++img->TxOverFlowCounter;
    return r;
}

// Fills out with the next frame to send and returns 1, or returns 0 if nothing may go now. A frame
// moves from the FIFO to the deck and from there to out; it leaves the deck only when it has been
// copied.
int32_t CanOpenHandlerTxPop(int32_t c, MscanBufferImage* out) {
    CanOpenImage* img = image_of(c);
    if (img == nullptr || out == nullptr) return 0;
    const uint8_t flags = tx_flags(c);
    // MSCAN sends the buffer with the lowest priority value first, so rising numbers keep the
    // frames in FIFO order. The count restarts at 0 when all three buffers are empty. Once it has
    // reached 250, nothing more is handed over until they are, which keeps the byte from wrapping
    // and a new frame from overtaking older ones.
    if (flags == kTxAllEmpty) CanMsgPriority[c] = 0;
    else if (CanMsgPriority[c] > kPriorityMax) return 0;
    MscanBufferImage& deck = MSCANMessage[c];
    if (!MsgOnDeck[c]) {
        std::memset(deck.b, 0, sizeof deck.b);
        // The read result is kept beside the frame, because a frame held back is judged again on a
        // later call without a new read.
        FifoStatus[c] = static_cast<int16_t>(FifoRead(&img->FifoParamsTx, deck.b));
        MsgOnDeck[c] = 1;
    }
    img->BusOff = 0;
    int key = 0;
    CanOpenDriverDisableInterrupts(&key);
    if (FifoStatus[c] != 0) {
        // The FIFO was empty: the deck is released so that the next call reads again.
        MsgOnDeck[c] = 0;
        out->b[0] = 0;
        CanOpenDriverRestoreInterrupts(key);
        return 0;
    }
    const bool sync = deck.b[0] == 0x10 && deck.b[1] == 0 && deck.b[4] == 0 && deck.b[5] == 0;
    if (sync) {
        // A SYNC goes only into an empty transmitter, so that it leaves next.
        if (flags != kTxAllEmpty) {
            CanOpenDriverRestoreInterrupts(key);
            return 0;
        }
        // Taken at the moment the SYNC is handed over; the frame stamped below builds its time on
        // it.
        img->SyncTimeStamp = static_cast<uint16_t>(KZIO_fpgaRdUint16(hw::kRegCanTimeStamp) >> 1);
    }
    if (deck.b[0] == 0x40 && deck.b[1] == 0 && deck.b[4] == 0 && deck.b[5] == 0) {
        // A rate of 0 counts as 1000, which also avoids a division by zero. The offset grows as
        // the bus gets slower: 51 at 1000, 102 at 500 and 408 at 125. The sum is cut to 16 bits
        // and overwrites the first four data bytes, low byte first, with the upper two zero.
        const uint16_t baud = img->BaudRate == 0 ? 1000 : img->BaudRate;
        const uint16_t t = static_cast<uint16_t>(img->SyncTimeStamp + (1000 / baud) * 51);
        deck.b[kData[0]] = static_cast<uint8_t>(t);
        deck.b[kData[1]] = static_cast<uint8_t>(t >> 8);
        deck.b[kData[2]] = 0;
        deck.b[kData[3]] = 0;
    }
    // Raised just before the hand-over, so the first frame into an empty transmitter gets priority
    // 1.
    ++CanMsgPriority[c];
    deck.b[kPriority] = CanMsgPriority[c];
    *out = deck;
    MsgOnDeck[c] = 0;
    CanOpenDriverRestoreInterrupts(key);
    return 1;
}

void CanOpenHandlerError(int32_t controller, uint8_t status) {
    CanOpenImage* img = image_of(controller);
    if (img == nullptr) return;
    // Bus-off is noted when both bits of either status pair are set; any other status just raises
    // the error count. The mark is cleared on open, on close and by the next transmit pop that
    // passes the priority check.
    if ((status & 0x30) == 0x30 || (status & 0x0C) == 0x0C) img->BusOff = 1;
    ++img->Errors;
}
