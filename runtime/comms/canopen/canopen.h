// The CANopen stack: port images, FIFOs, object dictionaries and their lookups, the PDO and
// SDO records, and the operations on a port (NMT, SYNC, heartbeat, SDO server, PDOs) with the
// controller driver under them (canopen_driver.h).
//
// The stack owns no port data: the network set-up allocates the images, dictionaries, FIFO
// storage, PDO buffers and tables, fills them, and registers the image array once with
// CanOpenInit. Every other operation takes a port number (the controller id 0..5) and finds
// its image with GetCanOpenImage; a port without an image gives -1 (or does nothing).
//
// Contexts. The receive FIFO is written by the controller's receive interrupt and read by the
// port's rate-group task; the transmit FIFO the other way round. The FIFO lock hook does
// nothing, so every task-level FIFO access runs with interrupts locked
// (CanOpenDriverDisableInterrupts / CanOpenDriverRestoreInterrupts). Everything else of an
// image is written only by the port's rate-group task.
//
// Frames from the bus are outside input: every length, index and COB-id taken from a frame is
// bounded before it selects or copies anything.
#pragma once

#include <cstdint>

#include "runtime/platform/can_image.h"

// ---- frames and FIFOs ----

// A CAN frame of the stack: identifier word with the 11-bit COB-id in bits 31..21, the data
// bytes in bus order and the data length code (0..8).
struct CanFrame {
    uint32_t Id;
    uint8_t Data[8];
    uint16_t Length;
};

using FifoLockFn = void (*)(int32_t mode);   // 1 before, 0 after every access

struct FifoParams {
    uint8_t* Storage;        // Capacity x ElementSize bytes
    uint8_t** Slots;         // Capacity element pointers
    uint16_t Capacity;
    uint16_t ElementSize;
    uint16_t WriteIndex;
    uint16_t ReadIndex;
    uint8_t Open;
    FifoLockFn Lock;
};

void DEFAULT_NO_LOCKING(int32_t mode);
int32_t FifoInit(FifoParams* fifo);
int32_t FifoOpen(FifoParams* fifo);
int32_t FifoWrite(FifoParams* fifo, const void* element);
int32_t FifoRead(FifoParams* fifo, void* element);
int16_t FifoGetCount(FifoParams* fifo);

constexpr uint16_t kCanRxFifoSlots = 50;     // CanFrame elements
constexpr uint16_t kCanTxElementBytes = 28;  // the first 28 bytes of a transmit-buffer image

// ---- object dictionary ----

constexpr uint8_t kOdTypeDef = 6, kOdVar = 7, kOdArray = 8, kOdRecord = 9;
constexpr uint8_t kOdNone = 0, kOdU8 = 5, kOdU16 = 6, kOdU32 = 7, kOdPdoComm = 0x20,
                  kOdPdoMap = 0x21, kOdSdoParam = 0x22, kOdIdentity = 0x23;
constexpr uint8_t kOdRw = 0, kOdWo = 1, kOdRo = 2, kOdConst = 3;

struct OdEntry {
    uint16_t Index;
    uint8_t ObjectCode;
    uint8_t DataType;
    uint8_t Attribute;
    void* Object;
};
// The terminating row of every dictionary.
constexpr uint16_t kOdEndIndex = 0xFFFF;

struct PdoCommParameter {
    uint8_t HighestSub;          // 5
    uint32_t CobId;              // sub 1; bit 31 = PDO not valid
    uint32_t Configured;         // non-zero: InitializePdos keeps the COB-id
    uint8_t TransmissionType;    // sub 2
    uint16_t InhibitTime;        // sub 3
    uint8_t Sub4;                // 0xFF
    uint16_t EventTimer;         // sub 5
    uint8_t Sub255[2];
};

struct SdoParameter {
    uint8_t HighestSub;          // 2 server, 3 client
    uint32_t CobIdClientToServer;
    uint32_t CobIdServerToClient;
    uint8_t NodeId;              // server's node id (client records)
    uint8_t Sub255[2];
    uint8_t* ResponseBuffer;     // client records: 9 bytes {responses received, 8 data bytes}
};

struct IdentityRecord {
    uint8_t HighestSub;          // 4
    uint32_t Entry[4];           // vendor id, product code, revision, serial number
    uint8_t Sub255[2];
};

// A PDO mapping record (no dictionary of this system holds one).
struct PdoMapParameter {
    uint8_t Count;
    uint8_t (*Entries)[4];       // 16-bit index, 8-bit sub-index, 8-bit length
    uint8_t Sub255[2];
};

struct NmtErrCntrlSt {
    uint8_t FramesReceived;      // wraps at 256
    uint8_t BootUpsReceived;
    uint32_t CobId;              // 0x700 + the node's id
};
struct NmtErrEntry {
    uint16_t Ordinal;            // 0xFFFF ends the area
    NmtErrCntrlSt* Entry;
};
constexpr uint16_t kNmtErrEnd = 0xFFFF;

// COB-id table: kind 1 = receive PDO whose communication parameter sits at Position; kind 0 =
// SDO client whose response COB-id this is. Ends with {0xFFFFFFFF, 0xFF, 0xFF}.
struct IdTableEntry {
    uint32_t CobId;
    uint16_t Position;
    uint16_t Kind;
};
constexpr uint16_t kIdKindSdoClient = 0, kIdKindRxPdo = 1;

struct RxPdoBufferEntry {
    uint8_t Received;            // 1 = new data (set by the event callback)
    uint8_t Data[8];
};
static_assert(sizeof(RxPdoBufferEntry) == 9);
struct RxPdoBufferArray {
    uint16_t Count;
    RxPdoBufferEntry* Entries;
};

struct TxPdoTimerEntry {
    uint16_t Reserved0;
    uint16_t SyncCountdown;
    uint16_t Reserved1;
    uint16_t DataLength;         // bytes
};
struct TimerArray4 {
    uint8_t Count;
    uint8_t (*Entries)[4];
};
struct TxPdoTimerArray {
    uint8_t Count;
    TxPdoTimerEntry* Entries;
};
struct TimersStruct {
    uint16_t HeartbeatAccumulator_ms;
    TimerArray4* ConsumerHeartbeat;
    TxPdoTimerArray* TxPdoTimers;
    TimerArray4* RxPdoTimers;
};

struct TimeOfDayRecord {
    uint32_t Millis;             // data bytes 0..2 as bits 0..23, byte 3's upper nibble 28..31
    uint8_t Nibble;
    uint16_t Days;
};

// Event callback: {3, PDO number} for every receive PDO stored.
struct CanOpenEvent {
    uint32_t Code;
    uint32_t PdoNumber;
};
using CanOpenEventCallback = void (*)(CanOpenEvent* event, RxPdoBufferArray* buffers,
                                      int32_t pdo, uint8_t* data);
constexpr uint32_t kCanEventRxPdo = 3;

struct MscanControllerParams;

// ---- the port image ----

struct CanOpenImage {
    uint8_t ControllerId;                  // port number 0..5, the key of the image
    MscanControllerParams* ControllerBlock;
    uint32_t PassPeriod_us;                // between two CanOpenProcessTimers calls
    uint16_t BaudRate;                     // 125, 250, 500 or 1000 kbit/s
    uint16_t LatchedRxCount;               // frames the next CanOpen pass processes
    uint8_t NmtState;
    uint8_t NodeId;                        // 255 = not configured
    TimersStruct* Timers;
    RxPdoBufferArray* RxPdoBuffers;
    uint8_t (*TxPdoBuffers)[28];           // bytes 0..7 of buffer n-1 are transmit PDO n's data
    OdEntry* Od;
    uint16_t SdoServerPos;                 // dictionary positions (0 = absent)
    uint16_t SdoClientPos;
    uint16_t RxPdoPos;
    uint16_t RxMapPos;
    uint16_t TxPdoPos;
    uint16_t TxMapPos;
    uint16_t OdRows;                       // rows including the terminating row
    TimeOfDayRecord* TimeOfDay;
    IdTableEntry* IdTable;
    uint16_t IdTableRows;
    CanOpenEventCallback EventCallback;
    uint8_t LocalSdoAccess;
    FifoParams FifoParamsRx;
    FifoParams FifoParamsTx;
    uint16_t Errors;
    uint8_t BusOff;
    uint16_t NumIrq;
    uint16_t NumIrqe;
    uint16_t NumBytes;
    uint8_t RxStatusFlags;
    uint8_t TxStatusFlags;
    uint16_t RxOverFlowCounter;
    uint16_t TxOverFlowCounter;
    uint16_t RxFrameCount;                 // frames from the bus (loop-back excluded)
    uint8_t Open;
    uint8_t RemotePort;                    // 1: no local controller (0 in this system)
    NmtErrEntry* NmtErrArea;
    uint16_t NmtErrCount;                  // rows including the terminating row
    uint16_t SyncTimeStamp;
    void (*AltRxHook)(CanFrame* frame);    // installed by the set-up; never called here
    uint8_t SyncLatchMode;                 // 3: a SYNC sent does not latch the receive count
};

// NMT command and state codes.
constexpr uint8_t kNmtStart = 1, kNmtStop = 2, kNmtEnterPreOp = 0x80, kNmtResetNode = 0x81,
                  kNmtResetComm = 0x82;
constexpr uint8_t kNmtInitialising = 0, kNmtStopped = 4, kNmtOperational = 5,
                  kNmtPreOperational = 127;

// Fixed COB-ids.
constexpr uint32_t kCobNmt = 0x000, kCobSync = 0x080, kCobTime = 0x100, kCobSdoTx = 0x580,
                   kCobSdoRx = 0x600, kCobErrCtl = 0x700;

// ---- image table and lookups ----

extern CanOpenImage* CanOpenImages;
extern uint8_t CanOpenNumImages;

CanOpenImage* CanOpenInit(CanOpenImage* images, uint8_t count);
CanOpenImage* GetCanOpenImage(int32_t port);

uint16_t GetIndex2OdEntry(const OdEntry* od, uint16_t index, uint16_t rows);
void* GetOdEntryObjectByOdIndex(const OdEntry* od, uint16_t index, uint16_t rows);
void* GetOdEntryObjectByIndex(const OdEntry* od, uint16_t position);
uint8_t GetOdEntryTypeByOdIndex(const OdEntry* od, uint16_t index, uint16_t rows);
uint8_t GetOdEntryAttributeByOdIndex(const OdEntry* od, uint16_t index, uint16_t rows);
uint8_t GetOdEntryObjectNameByOdIndex(const OdEntry* od, uint16_t index, uint16_t rows);
int32_t DoesOdEntryExist(const OdEntry* od, uint16_t index, uint16_t rows);
uint16_t GetIndexFromPdoIdTable(const IdTableEntry* table, uint32_t cob, uint16_t kind,
                                uint16_t rows);
uint16_t GetSameIndexFromPdoIdTable(uint16_t* start, const IdTableEntry* table, uint32_t cob,
                                    uint16_t kind, uint16_t rows);
constexpr uint16_t kIdNotFound = 0xFFFF;
