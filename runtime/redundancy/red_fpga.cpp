// The FPGA request interrupt: hardware failover (the VME system-controller role moves between
// master and backup), the completion of this CPU's block moves and the arrival of the peer's
// blocks; the role probe, the failover request and the failover and standby diagnostics.
#include <cstdio>

#include "runtime/appif/framework_start.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/redundancy/red_sio.h"
#include "runtime/redundancy/redundancy.h"
#include "runtime/tmr/start.h"

// CPU A's I/O module table (module start).
extern IoModEntry init_mods[IO_MOD_ENTRIES];

namespace {

using namespace redreg;

constexpr int32_t kSysCon = 3;
constexpr int32_t kNotSysCon = 2;
constexpr int32_t kFailoverPasses = 40;
constexpr int32_t kPortOwnerFailed = 67;
constexpr char kDevKindModuleSerial = 2;
// Head and tail words of the two redundancy rings in this CPU's memory.
constexpr uint32_t kRingWords[4] = {kMemory + 0x900, kMemory + 0x904, kMemory + 0x200,
                                    kMemory + 0x204};

// The first-pass flags of the rate groups, set when this CPU takes the controller role.
int32_t* const kFirstPassFlags[12] = {&FirstRedR5,    &FirstRedR10,   &FirstRedR20,   &FirstRedR40,
                                      &FirstRedR80,   &FirstRedR160,  &FirstRtRedR5,  &FirstRtRedR10,
                                      &FirstRtRedR20, &FirstRtRedR40, &FirstRtRedR80, &FirstRtRedR160};

uint32_t engine_register(int engine) { return kEngine1 + static_cast<uint32_t>(engine) * kEngineStride; }

void clear_request_flags() {
    KZIO_fpgaWrUint16(kIrqStatus, 1);
    KZIO_fpgaWrUint16(kIrqStatus, 0);
}

void take_role() {
    VmeMasterController = 1;
    VmeMasterControllerDelay = 0;
    VmeBlockMoveBuffer1Busy = 0;
    VmeBlockMoveBuffer2Busy = 0;
    for (int32_t* f : kFirstPassFlags) *f = 1;
    for (uint32_t w : kRingWords) KZIO_fpgaWrUint32(w, 0);
    if (ApplicationRunning == 1) SendAppEvent(3, "CPU: SysCon -  Status: HW failover Req");
}

void give_up_role() {
    KZFpgaInit(nullptr);
    VmeMasterController = 0;
    VmeMasterControllerDelay = 0;
    KZIO_fpgaWrUint16(kEngine1 + kRxRelease, kBufferFree);
    KZIO_fpgaWrUint16(kEngine1 + kEngineStride + kRxRelease, kBufferFree);
    if (ApplicationRunning == 1) {
        char text[64];
        std::snprintf(text, sizeof text, "CPU: Backup -  Status: HW failover Req -Reason=0x%04x",
                      static_cast<unsigned>(KZIO_fpgaRdUint16(kFailCause)));
        SendAppEvent(3, text);
    }
}

// The serial ports on I/O modules lose their owning CPU: the module is re-initialised by
// "io_retry" and the port reports it.
void mark_module_serial_ports() {
    for (int n = 0; n < ndevs; ++n) {
        const DevTabEntry& row = devtab[n];
        if (row.kind != kDevKindModuleSerial) continue;
        const uint32_t module = (row.hw_address >> 19) & 0x1EF;
        if (module < IO_MOD_ENTRIES && init_mods[module].status != nullptr)
            *init_mods[module].status = -1;
        if (row.port < NumSIODevices) SIODevice[row.port].status = kPortOwnerFailed;
    }
}

void serve_failover(uint16_t flags) {
    ++KZDP_fpgaReq[1];
    VmeFailoverFlag = kFailoverPasses;
    VmeState = TestSysCon();
    if (VmeState == kSysCon && VmeMasterController == 0) take_role();
    else if (VmeState != kSysCon && VmeMasterController == 1) give_up_role();
    key_broadcast(static_cast<uint16_t>(ResyncBcVal));
    _RTN1SignalMFT();
    if (flags & kReqQualifierA) ++KZDP_fpgaReq[2];
    else if (flags & kReqQualifierB) ++KZDP_fpgaReq[3];
    else clear_request_flags();
    mark_module_serial_ports();
}

// A block from the peer waits in a receive buffer: wake the unload task (none in this
// configuration: the give does nothing and the flag waits).
void buffer_full(int32_t& full_flag) {
    full_flag = 1;
    if (RedUnloadSem != 0) semGive(RedUnloadSem);
}

// One 32-bit single cycle on the standby-logic test commands. Returns the status; a read's
// data register goes to `value`.
int32_t standby_cycle(uint32_t addr, uint16_t command, int32_t code, uint32_t data, bool write,
                      uint32_t* value) {
    const int key = intLock();
    KZIO_fpgaWrUint32(kScAddress, addr);
    if (write) KZIO_fpgaWrUint32(kScData, data);
    KZIO_fpgaWrUint16(kScCommand, command);
    const int32_t status = VmeWaitDone(code);
    if (value != nullptr) *value = KZIO_fpgaRdUint32(kScData);
    intUnlock(key);
    return status;
}

// Reads the role up to `reads` times, 20 ms apart, until it reads `want`.
bool wait_role(int32_t want, int reads) {
    for (int i = 0; i < reads; ++i) {
        KZOS_SleepMillisec(20);
        VmeState = TestSysCon();
        if (VmeState == want) return true;
    }
    return false;
}

}  // namespace

void RedFpgaRequestInit() { clear_request_flags(); }

void RedFpgaRequest() {
    ++KZDP_fpgaReq[0];
    const uint16_t flags = KZIO_fpgaRdUint16(kIrqStatus);
    const uint16_t enable = KZIO_fpgaRdUint16(kRequestEnable);
    if (flags & kReqFailover) serve_failover(flags);
    if (flags & kReqEvent14) ++KZDP_fpgaReq[4];
    if (flags & kReqEvent15) ++KZDP_fpgaReq[5];
    const uint16_t served = flags & enable;
    if (served & kReqBuffer1Full) {
        ++KZDP_fpgaReq[7];
        buffer_full(FPGABlock1Full);
        KZIO_fpgaWrUint16(kIrqStatus, kReqBuffer1Full);
    }
    if (served & kReqMove1Done) {
        ++KZDP_fpgaReq[8];
        LoadBlockData(0);
        KZIO_fpgaWrUint16(kIrqStatus, kReqMove1Done);
    }
    if (served & kReqBuffer2Full) {
        ++KZDP_fpgaReq[9];
        buffer_full(FPGABlock2Full);
        KZIO_fpgaWrUint16(kIrqStatus, kReqBuffer2Full);
    }
    if (served & kReqMove2Done) {
        ++KZDP_fpgaReq[10];
        LoadBlockData(1);
        KZIO_fpgaWrUint16(kIrqStatus, kReqMove2Done);
    }
    if (flags & kReqQualifierB) ++KZDP_fpgaReq[15];
}

int32_t TestSysCon() { return KZIO_fpgaRdUint16(kVmeState) & 3; }

// Completion of an outgoing block move: a move that ended well is marked complete in the
// peer's count register, which makes the peer's FPGA raise its buffer-full request. Without a
// peer (VmeBase 0) the bus is left alone.
void LoadBlockData(int engine) {
    if (engine != 0 && engine != 1) return;
    int32_t& busy = engine == 0 ? VmeBlockMoveBuffer1Busy : VmeBlockMoveBuffer2Busy;
    const uint32_t reg = engine_register(engine);
    if ((KZIO_fpgaRdUint16(reg) & 0x1E) != 0x10 || VmeBase == 0) {
        busy = 0;
        return;
    }
    const uint32_t peer_count = VmeBase + kPeerRegisters + (reg & 0xFFF) + kRxCount;
    const uint16_t count = VmePPC5200RdUint16(peer_count);
    bool report = true;
    if (DmaFailSkipCount != 0) {
        --DmaFailSkipCount;
        DmaFailUnloadSkipped = 1;
        report = DmaFailSkipCount == 0;
    }
    if (report) VmePPC5200WrUint16(peer_count, static_cast<uint16_t>(count | 0x8000));
    busy = 0;
}

int32_t RequestFailover() {
    if (VmeState == kSysCon) {
        KZ_CSRWrite(0x1000, 0xFFFF, CsrShadow);
        KZOS_SleepMillisec(20);
        KZ_CSRWrite(0, 0xEFFF, CsrShadow);
    }
    return kRedDone;
}

int32_t DiagnosticTestFailOver() {
    DiagnosticTest[1] = 1;
    if (CpuSlot == 1) {
        if (DiagnosticTestvmeFPGA() != 1) {
            DiagnosticTest[1] = -1;
            return -1;
        }
        RequestFailover();
        KZOS_SleepMillisec(20);
        VmeState = TestSysCon();
        if (VmeState != kNotSysCon) {
            DiagnosticTest[1] = -2;
            return -1;
        }
        if (!wait_role(kSysCon, 202)) {
            DiagnosticTest[1] = -3;
            return -1;
        }
        return 0;
    }
    if (!wait_role(kSysCon, 102)) {
        DiagnosticTest[1] = -1;
        return -1;
    }
    VmeMasterController = 1;
    const int32_t memory = DiagnosticTestvmeFPGA();
    VmeMasterController = 0;
    KZOS_SleepMillisec(300);
    RequestFailover();
    if (memory != 1) {
        DiagnosticTest[1] = -2;
        return -1;
    }
    VmeState = TestSysCon();
    if (VmeState != kNotSysCon) {
        DiagnosticTest[1] = -3;
        return -1;
    }
    return 0;
}

int32_t StandbyPinTest() {
    bool standby_ok = true;
    KZIO_fpgaWrUint16(kPldControl, 1);
    standby_cycle(VmeBase + 0x555555, 0x8A00, 49, 0x55555555, true, nullptr);
    if ((KZIO_fpgaRdUint16(kDebug0) & 0x30) != 0x10) standby_ok = false;
    KZIO_fpgaWrUint16(kPldControl, 2);
    standby_cycle(VmeBase + 0xAAAAAA, 0x8400, 50, 0xAAAAAAAA, true, nullptr);
    if ((KZIO_fpgaRdUint16(kDebug0) & 0x30) != 0x20) standby_ok = false;
    uint32_t value = 0;
    int32_t status = standby_cycle(VmeBase + 0x555555, 0x8B00, 51, 0, false, &value);
    if ((status & 0xF) != 1 || value != 0x55555555u) return -1;
    status = standby_cycle(VmeBase + 0xAAAAAA, 0x8500, 52, 0, false, &value);
    if ((status & 0xF) != 1 || value != 0xAAAAAAAAu) return -1;
    if (!standby_ok) {
        SendAppState(3, VmeMasterController == 1 ? "CPU: SysCon  -  Status: PLD Diagnostic failed"
                                                 : "CPU: Backup  -  Status: PLD Diagnostic failed");
    }
    return 0;
}

int32_t FailMaster() { return kRedDone; }
int32_t FailBackup() { return kRedDone; }
int32_t ResetToNormalOperation() { return kRedDone; }
