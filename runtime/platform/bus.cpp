// VME and FPGA bus access through the CPU module's FPGA: the program writes the VME address,
// the data and a command into FPGA registers, waits for the done bit and reads the result.
#include "runtime/platform/bus.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/platform/bus_internal.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_model.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"

// ---- shared words ----

int32_t VmeMasterController = 1;
// Used as the shadow when KZ_CSRWrite is handed a null pointer; CsrShadow points here at start.
uint16_t CsrShadowValue = 0;
uint16_t* CsrShadow = &CsrShadowValue;
// Block writes run only while this is 0. The failure paths set -1 and report only when they find
// 0, so one outage gives one report until the word returns to 0. It starts at -1, so no block
// write goes out before it has been set to 0.
int32_t BackupCpuStatus = -1;
int32_t BackupCpuBerStatus = 0;
int32_t BackupCPUBuserr = 0;

int32_t KZDB_BackupVmeFail = 0;
int32_t KZDB_BackupVmeData = 0;
// Entries 0 and 1 count the copies refused for block buffers 1 and 2.
int32_t KZDB_BestComError[6] = {};
// Entries 0 and 1 hold the count and last task of late polls in a block write; entries 2 to 4 hold
// the count, task and waited timer counts of its final timeouts.
int32_t KZDB_VmeV6[6] = {};

// Set under the interrupt lock when a block write takes the buffer. A normal return leaves the
// flag at 1, so the buffer stays reserved after the call.
int32_t VmeBlockMoveBuffer1Busy = 0;
int32_t VmeBlockMoveBuffer2Busy = 0;
uint32_t VmeBase = 0;
// Block writes return 0 without sending while this is zero or negative.
int32_t VmeMasterControllerDelay = 0;
int32_t DmaRecoveryCompatible = 0;
KZ_DMA_RETRY pKZDmaRetry = nullptr;
// Recovery budget of the block write: each recovery adds 64, and a normally started piece takes 1
// off while DmaFailSkipCount is 0. Above 127 there is no further recovery: from 0, two timeouts in
// a row give 64 and 128, and the third gives up.
int32_t KZDB_BlockWriteFail = 0;
int32_t DmaFailSkipCount = 0;
int32_t DmaFailUnloadSkipped = 0;

// When set, it receives the pieces of VmePPC5200BlockWrite in place of both real senders.
BusBlockPieceHook bus_block_piece_hook = nullptr;

namespace {

using namespace hw;

// Pointers into the program's own words and routines. An entry may be null, so uses test it first
// and fall back or skip.
BusProgramLinks g_links;

// Single-cycle commands and wait codes.
constexpr uint16_t kCmdWrite16 = 0x8000;
constexpr uint16_t kCmdRead16 = 0x8100;
constexpr uint16_t kCmdWrite32 = 0x8800;
constexpr uint16_t kCmdRead32 = 0x8900;
// These numbers only label the stuck-bus message of VmeWaitDone: a hung 16-bit read is logged as
// VV18.
constexpr int32_t kCodeProbe = 17, kCodeRead16 = 18, kCodeRead32 = 19, kCodeWrite16 = 20,
                  kCodeWrite32 = 21;

// The board timer runs at 132 counts per microsecond, so 50 us is 50 * 132 = 6600.
constexpr uint32_t kCycleTimeout = 6600;       // 50 us
constexpr uint32_t kEngineTimeout = 316800;    // 2.4 ms
constexpr uint32_t kPollPause = 13200;         // 100 us
// 8064 bytes are 2016 words, which fits the 0x2000 bytes between the starts of the two block
// buffers.
constexpr int32_t kPieceBytes = 8064;          // largest piece of a block write

// A bus access is a preemption point (not inside the interrupt routine itself).
void preempt() {
    // The interrupt routine runs to its end before a task switch, so it must not offer one here.
    if (!intContext()) sim_preempt_point();
}

// Plain register access of this CPU's FPGA.
uint16_t rd16(uint32_t addr) { return fpga_read16(sim_hw(), sim_cpu_index(), addr); }
void wr16(uint32_t addr, uint16_t v) { fpga_write16(sim_hw(), sim_cpu_index(), addr, v); }
uint32_t rd32(uint32_t addr) { return fpga_read32(sim_hw(), sim_cpu_index(), addr); }
void wr32(uint32_t addr, uint32_t v) { fpga_write32(sim_hw(), sim_cpu_index(), addr, v); }

// The mask keeps the difference right across a wrap of the 24-bit timer: start 0xFFFFF0 and now
// 0x000010 give 0x20. Spans beyond about 127 ms alias to short ones, so waits must poll more often
// than that.
uint32_t elapsed(uint32_t start) { return (KZGetTimer() - start) & 0xFFFFFFu; }

int32_t tick_count() {
    return g_links.sysclock_ticks ? *g_links.sysclock_ticks : static_cast<int32_t>(tickGet());
}

void report_state(int32_t state, const char* text) {
    if (g_links.SendAppState) g_links.SendAppState(state, text);
    else KZLogMsg("%s\n", text);
}

void report_event(int32_t level, const char* text) {
    if (g_links.SendAppEvent) g_links.SendAppEvent(level, text);
    else KZLogMsg("%s\n", text);
}

// Looks at the low four bits only; the rest of the status word plays no part in the verdict.
bool cycle_ok(int32_t status) { return (status & 0xF) == kResultNormal; }

// One single cycle with interrupts locked: address, data, command, wait. Returns the status.
// A read's value, from the data register, goes to `value` when the cycle ended normally.
int32_t single_cycle(uint32_t addr, uint16_t command, int32_t code, uint32_t data,
                     uint32_t* value = nullptr) {
    HwImage& hw = sim_hw();
    const int cpu = sim_cpu_index();
    // Zero for the read commands, which have no data to load before the cycle.
    const int data_bytes = command == kCmdWrite16 ? 2 : command == kCmdWrite32 ? 4 : 0;
    int32_t status = fpga_single_cycle(hw, cpu, addr, command, data, data_bytes);
    // VmeWaitDone's first look would see the same.
    if (!(status & kScDone)) status = VmeWaitDone(code);
    // On a failed cycle the caller's value stays untouched. The read functions preset it to 0, so
    // that is what they return then.
    if (value && cycle_ok(status)) {
        *value = command == kCmdRead32 ? fpga_read32(hw, cpu, kRegScData32) : fpga_read16(hw, cpu, kRegScData16);
    }
    return status;
}

// Failure report of a 32-bit cycle (read: V1, write: V2).
void fail32(uint32_t addr, int32_t status, bool read) {
    // Any failed 32-bit cycle marks the backup CPU as failed, whatever the address. A failed
    // 16-bit cycle does so only for the address spaces picked out in SetModuleBusError.
    if (BackupCpuStatus == 0) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "CPU: SysCon  -   Status: Backup CPU failed  -- %s,fStat=0x%x,Vaddr=0x%x",
                      read ? "V1" : "V2", static_cast<unsigned>(status),
                      static_cast<unsigned>(addr));
        KZDB_BackupVmeFail = read ? 0x12120001 : 0x12120002;
        report_state(3, text);
    }
    // Must see the status before it becomes -1: for spaces 0xA and 0xB it then sends its own V3 or
    // V4 report and replaces the failure code set above.
    SetModuleBusError(addr);
    BackupCpuStatus = -1;
    BackupCpuBerStatus = -1;
}

uint32_t engine_reg(int e) { return e == 0 ? kRegEngine1 : kRegEngine2; }
uint16_t engine_buffer(int e) { return e == 0 ? 0x1000 : 0x3000; }

int32_t wait_engine(int e) {
    // The limit of 2.4 ms starts again whenever the tick count changes. OS ticks are 5 ms apart,
    // so a dead engine still runs into the limit between two of them.
    int32_t tick0 = tick_count();
    uint32_t start = KZGetTimer();
    for (;;) {
        if (rd16(engine_reg(e)) & kEngDone) return 0;
        int32_t t = tick_count();
        if (t != tick0) {
            tick0 = t;
            start = KZGetTimer();
        }
        if (elapsed(start) > kEngineTimeout) {
            report_state(3, e == 0 ? "CPU: SysCon  -   Status: Multiple move 1 failed"
                                   : "CPU: SysCon  -   Status: Multiple move 2 failed");
            return -1;
        }
        sim_poll();
    }
}

// Programs the local engine and the peer's mailbox for a block write through buffer b.
void start_block(int b, int32_t bytes, uint16_t tag) {
    // The caller holds the interrupt lock and has reserved buffer b; both the engine registers and
    // the peer's mailbox are shared.
    uint32_t reg = engine_reg(b);
    uint16_t off = engine_buffer(b);
    // The count is in 32-bit words: a full piece of 8064 bytes gives 2016, and up to three odd
    // bytes at the end are not counted.
    uint16_t words = static_cast<uint16_t>(bytes / 4);
    wr16(reg + 8, off);
    // The destination is the upper half of VmeBase joined with the buffer's own offset, so data
    // lands at the same offset on the peer's side.
    wr16(reg + 4, static_cast<uint16_t>(VmeBase >> 16));
    wr16(reg + 6, off);
    wr16(reg + 2, words);
    // The word at mailbox + 2, not written here, is the one peer_buffer_free reads: 0x10F07A + 2 =
    // 0x10F07C.
    uint32_t mailbox = VmeBase + (b == 0 ? 0x10F07Au : 0x10F09Au);
    VmePPC5200WrUint16(mailbox + 0, off);
    VmePPC5200WrUint16(mailbox + 6, tag);
    VmePPC5200WrUint16(mailbox + 4, words);
    // The command goes last, when address, count and mailbox are in place.
    wr16(reg, 0);
}

void copy_block(int b, const void* source, int32_t bytes) {
    int r = b == 0 ? KZFpgaBlock1Copy(source, kBlockBuffer1, bytes)
                   : KZFpgaBlock2Copy(source, kBlockBuffer2, bytes);
    // A refused copy is only counted; the return value of the block write does not show it.
    if (r != 0) KZDB_BestComError[b] += 1;
}

bool peer_buffer_free(int b) {
    // A failed read returns 0 and so counts as not free, which keeps the caller waiting instead of
    // overwriting the peer's buffer.
    return (VmePPC5200RdUint16(VmeBase + (b == 0 ? 0x10F07Cu : 0x10F09Cu)) & 0x8000) != 0;
}

void record_timeout(uint32_t waited) {
    KZDB_VmeV6[2] += 1;
    KZDB_VmeV6[3] = taskIdSelf();
    KZDB_VmeV6[4] = static_cast<int32_t>(waited);
    KZDB_BackupVmeFail = 0x12120006;
    KZDB_BackupVmeData = static_cast<int32_t>(waited);
}

// The block write of one piece, with or without the recovery of the OS image.
int32_t block_write_piece(const void* source, int32_t bytes, uint16_t tag, bool recovery) {
    if (VmeMasterController == 0 || VmeMasterControllerDelay <= 0) return 0;
    // An empty piece is accepted, even with a null source, and still programs the engine with a
    // count of 0.
    if (bytes < 0 || bytes > kPieceBytes || (bytes > 0 && source == nullptr)) return -1;
    int32_t tick0 = tick_count();
    uint32_t start = KZGetTimer();
    uint32_t last_poll = start;
    for (;;) {
        // Checked on each pass because the lock is dropped between passes, and the polls of the
        // peer's mailbox can themselves mark the peer as failed.
        if (BackupCpuStatus != 0 || VmeMasterController == 0) return -1;
        int key = intLock();
        // After a recovery the peer's free bit is not asked for as long as both words say so; the
        // local busy flags still count.
        bool skip = recovery && DmaFailSkipCount != 0 && DmaFailUnloadSkipped == 1;
        int b = -1;
        // Buffer 1 is preferred. The busy flag is tested first, which saves a VME read for a
        // buffer that is already taken locally.
        if (!VmeBlockMoveBuffer1Busy && (skip || peer_buffer_free(0))) b = 0;
        else if (!VmeBlockMoveBuffer2Busy && (skip || peer_buffer_free(1))) b = 1;
        if (b >= 0) {
            (b == 0 ? VmeBlockMoveBuffer1Busy : VmeBlockMoveBuffer2Busy) = 1;
            if (recovery) {
                // Clearing DmaFailUnloadSkipped limits the skip to one piece: the next one asks
                // the peer again unless the word has been set back to 1.
                if (KZDB_BlockWriteFail != 0 && DmaFailSkipCount == 0) KZDB_BlockWriteFail -= 1;
                else if (DmaFailSkipCount > 1) DmaFailUnloadSkipped = 0;
            }
            start_block(b, bytes, tag);
            if (recovery) {
                copy_block(b, source, bytes);   // the lock stays until the copy is done
                intUnlock(key);
            } else {
                // Interrupts are open during this copy; the busy flag set above keeps other tasks
                // out of the buffer.
                intUnlock(key);
                copy_block(b, source, bytes);
            }
            // Reports whole words only: 10 bytes return 8.
            return bytes & ~3;
        }
        uint32_t now = KZGetTimer();
        int32_t t = tick_count();
        if (t != tick0) {
            tick0 = t;
            start = now;
        }
        // A gap of over 100 us between two polls means this task was held up, so the time limit
        // starts again and the delay is not taken for a peer failure.
        if (((now - last_poll) & 0xFFFFFFu) > kPollPause) {
            start = now;
            KZDB_VmeV6[0] += 1;
            KZDB_VmeV6[1] = taskIdSelf();
        }
        last_poll = now;
        intUnlock(key);
        uint32_t waited = elapsed(start);
        if (waited > kEngineTimeout) {
            // Recovery resets the DMA support through the OS image's routine and sends the piece
            // again through buffer 1 without asking the peer whether it is free.
            if (recovery && KZDB_BlockWriteFail <= 127) {
                KZDB_BlockWriteFail += 64;
                if (pKZDmaRetry) pKZDmaRetry();
                DmaFailSkipCount = 6;
                // Buffer 1 is reserved for the piece sent again below, and buffer 2 is released
                // for the next caller.
                VmeBlockMoveBuffer1Busy = 1;
                VmeBlockMoveBuffer2Busy = 0;
                DmaFailUnloadSkipped = 0;
                key = intLock();
                start_block(0, bytes, tag);
                intUnlock(key);
                copy_block(0, source, bytes);
                return bytes & ~3;
            }
            if (BackupCpuStatus == 0) {
                report_state(3, recovery ? "CPU: SysCon  -   Status: Backup CPU failed  -- V6+"
                                         : "CPU: SysCon  -   Status: Backup CPU failed  -- V6");
                record_timeout(waited);
            }
            BackupCpuBerStatus = -1;
            BackupCpuStatus = -1;
            // The budget is cleared on giving up, so once the peer is back, block writes again
            // have their full number of recoveries.
            if (recovery) {
                if (pKZDmaRetry) pKZDmaRetry();
                KZDB_BlockWriteFail = 0;
                DmaFailSkipCount = 0;
            }
            return -1;
        }
        sim_poll();
    }
}

}  // namespace

// Copies the struct, not what it points to, so the linked words must stay alive as long as the bus
// is used.
void KZIO_SetProgramLinks(const BusProgramLinks& links) { g_links = links; }
const BusProgramLinks& KZIO_ProgramLinks() { return g_links; }

// ---- single cycles ----

int32_t VmeWaitDone(int32_t code) {
    // A cycle of the model ends at once unless a fault holds it; no board time passes before
    // the first look, so the start time is taken only when the first look finds it running.
    uint16_t status = rd16(kRegScCommand);
    if (status & kScDone) return status;
    uint32_t start = KZGetTimer();
    for (;;) {
        status = rd16(kRegScCommand);
        if (status & kScDone) return status;
        // On a stuck cycle the event is reported whatever the backup state, but the CSR bit 0x0100
        // is set only if the backup CPU was still good.
        if (elapsed(start) > kCycleTimeout) {
            char text[64];
            std::snprintf(text, sizeof text, "CPU: SysCon  -  Status:  VME Stuck -- VV%d",
                          static_cast<int>(code));
            report_event(6, text);
            KZDB_BackupVmeFail = 0x12120049;
            if (BackupCpuStatus == 0) KZ_CSRWrite(0x0100, 0xFFFF, CsrShadow);
            // Stands in for a register status; cycle_ok judges its low four bits, 15, like those
            // of a real one.
            return 15;
        }
        sim_poll();
    }
}

// A CPU that is not master drops the write silently.
void VmePPC5200WrUint16(uint32_t addr, uint16_t value) {
    preempt();
    if (VmeMasterController == 0) return;
    int key = intLock();
    int32_t status = single_cycle(addr, kCmdWrite16, kCodeWrite16, value);
    if (!cycle_ok(status)) SetModuleBusError(addr);
    intUnlock(key);
}

// Returns 0 both for a failed cycle and on a CPU that is not master. Use VmePPC5200ReadCheck to
// tell these from a real 0.
uint16_t VmePPC5200RdUint16(uint32_t addr) {
    preempt();
    if (VmeMasterController == 0) return 0;
    int key = intLock();
    uint32_t value = 0;
    int32_t status = single_cycle(addr, kCmdRead16, kCodeRead16, 0, &value);
    if (!cycle_ok(status)) SetModuleBusError(addr);
    intUnlock(key);
    return static_cast<uint16_t>(value);
}

void VmePPC5200WrUint32(uint32_t addr, uint32_t value) {
    preempt();
    if (VmeMasterController == 0) return;
    int key = intLock();
    int32_t status = single_cycle(addr, kCmdWrite32, kCodeWrite32, value);
    if (!cycle_ok(status)) fail32(addr, status, false);
    intUnlock(key);
}

uint32_t VmePPC5200RdUint32(uint32_t addr) {
    preempt();
    if (VmeMasterController == 0) return 0;
    int key = intLock();
    uint32_t value = 0;
    int32_t status = single_cycle(addr, kCmdRead32, kCodeRead32, 0, &value);
    if (!cycle_ok(status)) fail32(addr, status, true);
    intUnlock(key);
    return value;
}

// Probes an address without marking a module or the backup CPU as failed, so it suits addresses
// that may be empty. A stuck cycle is still reported by VmeWaitDone.
int32_t VmePPC5200ReadCheck(uint32_t addr) {
    preempt();
    if (VmeMasterController == 0) return -1;
    int key = intLock();
    int32_t status = single_cycle(addr, kCmdRead16, kCodeProbe, 0);
    intUnlock(key);
    return cycle_ok(status) ? 0 : -1;
}

// Reads whole words only but returns the byte count it was given: 10 bytes read two words and
// return 10. Each word is a cycle and lock of its own, so the data can change between words, and a
// failed word is stored as 0.
int32_t VmePPC5200Read(uint32_t addr, void* dest, int32_t bytes) {
    auto* d = static_cast<uint8_t*>(dest);
    for (int32_t i = 0; d != nullptr && i < bytes / 4; ++i) {
        uint32_t v = VmePPC5200RdUint32(addr + 4u * static_cast<uint32_t>(i));
        std::memcpy(d + 4 * i, &v, 4);
    }
    return bytes;
}

void KZIO_vmeWrUint16(uint32_t addr, uint16_t value) { VmePPC5200WrUint16(addr, value); }
uint16_t KZIO_vmeRdUint16(uint32_t addr) { return VmePPC5200RdUint16(addr); }
void vmeWR(uint32_t addr, uint16_t value) { VmePPC5200WrUint16(addr, value); }
uint16_t vmeRD(uint32_t addr) { return VmePPC5200RdUint16(addr); }
void KZIO_vmeWrUint32(uint32_t addr, uint32_t value) { VmePPC5200WrUint32(addr, value); }
uint32_t KZIO_vmeRdUint32(uint32_t addr) { return VmePPC5200RdUint32(addr); }
int32_t vmeReadCheck(uint32_t addr) { return VmePPC5200ReadCheck(addr); }
int32_t KZIO_vmeRead(uint32_t addr, void* dest, int32_t bytes) {
    return VmePPC5200Read(addr, dest, bytes);
}

// The result is 0 in every case; a bus error shows only in the marks the read leaves through
// SetModuleBusError.
int32_t KZIO_vmeBusErrorCheck(uint32_t addr) {
    VmePPC5200RdUint16(addr);
    return 0;
}

// Sorts a failed address by its bits 24 to 27: 0xA and 0xB blame the backup CPU, other addresses
// are traced to an I/O module entry whose status becomes -1.
void SetModuleBusError(uint32_t addr) {
    uint32_t space = (addr >> 24) & 0xFu;
    if (space == 0xA || space == 0xB) {
        if (BackupCpuStatus == 0) {
            KZDB_BackupVmeFail = space == 0xA ? 0x12120003 : 0x12120004;
            report_state(3, space == 0xA ? "CPU: SysCon  -   Status: Backup CPU failed  -- V3"
                                         : "CPU: SysCon  -   Status: Backup CPU failed  -- V4");
        }
        BackupCpuStatus = -1;
        BackupCPUBuserr += 1;
        return;
    }
    // These ranges have no module entry. Without the test, 0x80C00000 would come out as index 8
    // and mark a module that did not fail.
    uint32_t upper = addr >> 16;
    if (upper == 0x80C0 || upper == 0x80C8 || upper == 0x80D0 || upper == 0x80D8 ||
        upper == 0x80E0 || (addr >> 28) != 0x8)
        return;
    // Modules lie 0x80000 apart, and the mask drops address bit 23: 0x80080000 and 0x80880000 both
    // give index 1. 0x81000000 gives 32 and is ignored below.
    uint32_t index = (addr >> 19) & 0x1EFu;
    if (index >= IO_MOD_ENTRIES) return;   // the tables have 16 entries
    bool in_sync = g_links.CpuInSync && *g_links.CpuInSync == 1;
    IoModEntry* table = g_links.init_mods;
    // Tables B and C apply only in sync, for who_i_am 1 and 2; otherwise the first table is used.
    if (in_sync && g_links.who_i_am) {
        if (*g_links.who_i_am == 1) table = g_links.init_modsB;
        else if (*g_links.who_i_am == 2) table = g_links.init_modsC;
    }
    if (table == nullptr) return;
    IoModEntry& entry = table[index];
    if (entry.kind == IO_MOD_KIND_SERIAL && g_links.mark_serial_module) {
        int32_t slot = in_sync && g_links.CpuSlot ? *g_links.CpuSlot : -1;
        g_links.mark_serial_module(entry.vme_address, slot, 67);
    }
    if (entry.status) *entry.status = -1;
}

// ---- multiple move ----

int32_t VmeWaitMultDone1() { return wait_engine(0); }
int32_t VmeWaitMultDone2() { return wait_engine(1); }

// Moves n 32-bit words through whichever engine is idle; a non-zero direction reads from VME into
// buffer, zero writes. Returns n, or -1 on bad arguments, a timeout or an engine error.
int32_t VmePPC5200MultiMove(uint32_t addr, uint32_t* buffer, int32_t n, int32_t direction) {
    preempt();
    if (n < 0 || n > VME_MULTIMOVE_MAX_WORDS || (n > 0 && buffer == nullptr)) return -1;
    if (n == 0) return 0;
    int32_t tick0 = tick_count();
    uint32_t start = KZGetTimer();
    for (;;) {
        // The lock is held from the choice of the engine to the end of the move, so no other task
        // can take the same engine or its buffer.
        int key = intLock();
        int e = -1;
        if (!(rd16(kRegEngine1) & kEngBusy)) e = 0;
        else if (!(rd16(kRegEngine2) & kEngBusy)) e = 1;
        if (e >= 0) {
            uint32_t reg = engine_reg(e);
            uint32_t buf = kFpgaBase + engine_buffer(e);
            wr16(reg + 8, engine_buffer(e));
            wr16(reg + 4, static_cast<uint16_t>(addr >> 16));
            wr16(reg + 6, static_cast<uint16_t>(addr));
            // The engine counts 16-bit units here: 5 words give 10.
            wr16(reg + 2, static_cast<uint16_t>((2 * n) & 0xFFFE));
            bool ok;
            if (direction != 0) {
                wr16(reg, 0x8900);
                ok = wait_engine(e) == 0 && (rd16(reg) & 0x000E) == 0;
                // The buffer holds the data only after the engine is done, so a read copies last;
                // a write fills the buffer before it waits.
                if (ok) fpga_read_block(sim_hw(), sim_cpu_index(), buf, buffer, uint32_t(n));
            } else {
                wr16(reg, 0x0800);
                fpga_write_block(sim_hw(), sim_cpu_index(), buf, buffer, uint32_t(n));
                ok = wait_engine(e) == 0 && (rd16(reg) & 0x000E) == 0;
            }
            intUnlock(key);
            return ok ? n : -1;
        }
        int32_t t = tick_count();
        if (t != tick0) {
            tick0 = t;
            start = KZGetTimer();
        }
        // The lock opens between attempts, so interrupts and other tasks can run while both
        // engines are busy.
        intUnlock(key);
        if (elapsed(start) > kEngineTimeout) {
            report_state(3, "CPU: SysCon  -   Status: Multiple move failed");
            return -1;
        }
        sim_poll();
    }
}

// ---- block write to the peer CPU ----

int32_t VmePPC5200BlockWrite2(uint32_t /*peer*/, const void* source, int32_t bytes,
                              uint16_t tag) {
    preempt();
    return block_write_piece(source, bytes, tag, false);
}

// The peer argument is ignored, as in the plain variant: the destination comes from VmeBase.
int32_t VmePPC5200BlockWrite2WithRecovery(uint32_t /*peer*/, const void* source, int32_t bytes,
                                          uint16_t tag) {
    preempt();
    return block_write_piece(source, bytes, tag, true);
}

// Splits a block into pieces and returns 0 whatever became of them; a failed piece shows only in
// BackupCpuStatus and the counters.
int32_t VmePPC5200BlockWrite(uint32_t peer, const void* source, int32_t bytes, uint16_t tag) {
    const auto* s = static_cast<const uint8_t*>(source);
    auto piece = [&](int32_t offset, int32_t len) {
        // The tag advances by 16 for every 64 bytes, one per 32-bit word: the piece at offset 8064
        // gets tag + 126 * 16 = tag + 2016.
        uint16_t t = static_cast<uint16_t>(tag + (offset / 64) * 16);
        if (bus_block_piece_hook) bus_block_piece_hook(peer, s + offset, len, t);
        else if (DmaRecoveryCompatible == 1)
            VmePPC5200BlockWrite2WithRecovery(peer, s + offset, len, t);
        else VmePPC5200BlockWrite2(peer, s + offset, len, t);
    };
    if (s == nullptr || bytes <= 0) return 0;
    int32_t offset = 0;
    int32_t left = bytes;
    while (left > 2 * kPieceBytes - 1) {   // more than 16127 bytes
        piece(offset, kPieceBytes);
        offset += kPieceBytes;
        left -= kPieceBytes;
    }
    // The last two pieces go out in reverse order, the tail before the full piece. 20000 bytes are
    // sent as 8064 at offset 0, 3872 at 16128, then 8064 at 8064.
    if (left > kPieceBytes) {
        piece(offset + kPieceBytes, left - kPieceBytes);
        piece(offset, kPieceBytes);
    } else {
        piece(offset, left);
    }
    return 0;
}

int32_t KZIO_vmeWrite(uint32_t peer, const void* source, int32_t bytes, uint16_t tag) {
    return VmePPC5200BlockWrite(peer, source, bytes, tag);
}

// ---- open and close ----

int32_t VmePPC5200Open() {
    // An OS image without this symbol gives null, which selects the plain block write with no
    // recovery.
    pKZDmaRetry = reinterpret_cast<KZ_DMA_RETRY>(KZOS_FindSymbol("KZDmaRetry"));
    DmaRecoveryCompatible = pKZDmaRetry != nullptr ? 1 : 0;
    KZFpgaInit(pKZDmaRetry);
    return 0;
}

void VmePPC5200Close() {}
int32_t KZIO_vmeOpen() { return VmePPC5200Open(); }
void KZIO_vmeClose() { VmePPC5200Close(); }

// ---- FPGA registers and memory ----

void KZIO_fpgaWrUint16(uint32_t addr, uint16_t value) {
    preempt();
    wr16(addr, value);
}

uint16_t KZIO_fpgaRdUint16(uint32_t addr) {
    preempt();
    return rd16(addr);
}

void KZIO_fpgaWrUint32(uint32_t addr, uint32_t value) {
    preempt();
    int key = intLock();
    wr32(addr, value);
    intUnlock(key);
}

uint32_t KZIO_fpgaRdUint32(uint32_t addr) {
    preempt();
    int key = intLock();
    uint32_t v = rd32(addr);
    intUnlock(key);
    return v;
}

// The lock opens briefly after words 5, 11, 17 and so on to let waiting interrupts in, so a long
// block is not written as one unit. A null source or a count below 1 also returns 0.
int32_t KZIO_fpgaWrite(uint32_t dest, const uint32_t* source, int32_t count) {
    preempt();
    if (source == nullptr || count < 1) return 0;
    int key = intLock();
    for (int32_t i = 0; i < count; ++i) {
        wr32(dest + 4u * uint32_t(i), source[i]);
        if (i + 1 == 5 || (i + 1 > 5 && (i + 1 - 5) % 6 == 0)) {   // after the 5th, then every 6
            intUnlock(key);
            key = intLock();
        }
    }
    intUnlock(key);
    return 0;
}

// Opens the lock after words 4, 9, 14 and so on, so a long read can mix values from before and
// after an interrupt.
int32_t KZIO_fpgaRead(uint32_t source, uint32_t* dest, int32_t count) {
    preempt();
    if (dest == nullptr || count < 1) return 0;
    int key = intLock();
    for (int32_t i = 0; i < count; ++i) {
        dest[i] = rd32(source + 4u * uint32_t(i));
        if (i + 1 == 4 || (i + 1 > 4 && (i + 1 - 4) % 5 == 0)) {   // after the 4th, then every 5
            intUnlock(key);
            key = intLock();
        }
    }
    intUnlock(key);
    return 0;
}

// ---- CSR ----

void KZ_CSRWrite(uint32_t set, uint32_t mask, uint16_t* shadow) {
    preempt();
    if (shadow == nullptr) shadow = &CsrShadowValue;
    // The bits of set go in before the mask is applied, so the mask wins: shadow 0x4003 with set
    // 0x0100 and mask 0xBFFF gives 0x0103. Shadow and register change under one lock and so stay
    // equal.
    int key = intLock();
    *shadow = static_cast<uint16_t>((*shadow | set) & mask);
    wr16(kRegCsr, *shadow);
    intUnlock(key);
}

// The clock interrupt changes and writes the same shadow, so every change of it here is made
// under the interrupt lock (through KZ_CSRWrite), never as a plain read-modify-write.
void KZIO_AssertIOLock() {
    if (g_links._SYS_INFO_C_PWD) *g_links._SYS_INFO_C_PWD = 1;
    int key = intLock();
    *CsrShadow = static_cast<uint16_t>(*CsrShadow & ~0x8000u);
    intUnlock(key);
    int32_t rtns = g_links.NumExpectedRTNs ? *g_links.NumExpectedRTNs : 0;
    // Remote racks are numbered from 1, and at most 7 are locked.
    if (rtns > 7) rtns = 7;
    for (int32_t rtn = 1; rtn <= rtns; ++rtn)
        if (g_links.RmtLockIO) g_links.RmtLockIO(rtn);
    // With nothing set and a full mask the shadow keeps its value; this call carries the bit
    // cleared above to the register, after the remote racks have been told.
    KZ_CSRWrite(0, 0xFFFF, CsrShadow);
}

// Clears only bit 0x4000; the I/O lock bit 0x8000 keeps its state.
void KZIO_AssertIOReset() { KZ_CSRWrite(0, 0xFFFF & ~0x4000u, CsrShadow); }

void KZIO_SetFan_PS_Status() {
    uint16_t ps = KZIO_fpgaRdUint16(kRegPowerFail);
    uint16_t fan = KZIO_fpgaRdUint16(kRegMftFanFail);
    if (g_links._SYS_INFO_PS1_FLT) *g_links._SYS_INFO_PS1_FLT = (ps & 0x0200) ? 1 : 0;
    if (g_links._SYS_INFO_PS2_FLT) *g_links._SYS_INFO_PS2_FLT = (ps & 0x0100) ? 1 : 0;
    if (g_links._SYS_INFO_FAN_FLT) *g_links._SYS_INFO_FAN_FLT = (fan & 0x0040) ? 1 : 0;
}

// The sum wraps at 32 bits: 0xFFFFFFFF and 2 give 1. A null pointer gives 0.
uint32_t CalcChecksum(const uint32_t* words, int32_t count) {
    uint32_t sum = 0;
    for (int32_t i = 0; words != nullptr && i < count; ++i) sum += words[i];
    return sum;
}

// ---- stubs ----

float KZIO_vmeRdReal(uint32_t) { return 0.0f; }
// The real-number calls do not touch the bus: reads give 0 and writes are dropped.
int32_t KZIO_vmeRdReal1616(uint32_t) { return 0; }
void KZIO_vmeWrReal(uint32_t, float) {}
void KZIO_vmeWrReal1616(uint32_t, int32_t) {}
void SortOutModuleBuser() {}

// Bus cycles here are 16 or 32 bits wide; the byte calls only print a notice, and the read returns
// 0.
void KZIO_vmeWrUint8(uint32_t, uint8_t) {
    std::printf("KZIO_vmeWrUint8() not implemented for Trellane Pentium CPU\n");
}

uint8_t KZIO_vmeRdUint8(uint32_t) {
    std::printf("KZIO_vmeRdUint8() not implemented for Trellane Pentium CPU\n");
    return 0;
}
