// VME and FPGA bus access: the only road from the program to the controller hardware.
//
// Every access to an I/O module register, to the dual-port memories and to the FPGA goes
// through the CPU module's FPGA: single 16- and 32-bit VME cycles with a bounded wait, a
// presence probe, multiple-word moves through the two move engines, the block write to a peer
// CPU (dual-redundant configuration only), plain and interrupt-locked FPGA register access,
// and the CSR written through its shadow word. A failed cycle on an I/O module address marks
// that module failed through its entry in the module tables, for "io_retry" to take it up.
//
// Values are host integers; the bus is big-endian: a 32-bit VME word has its high half at the
// lower address. A multiple move carries 32-bit values: element k of the caller's buffer is
// the 32-bit bus word at address + 4k. Callers that lay out 16-bit or byte records encode
// them explicitly.
//
// All waits count board timer counts (132 per microsecond, low 24 bits), never sleep.
#pragma once

#include <cstdint>

#include "runtime/platform/bsp.h"

// ---- shared words ----

extern int32_t VmeMasterController;       // 1: this CPU performs VME cycles (every TMR CPU)
extern uint16_t CsrShadowValue;           // 16-bit shadow of the CSR (0x8080F020)
extern uint16_t* CsrShadow;               // points at CsrShadowValue
extern int32_t BackupCpuStatus;           // 0 backup CPU present and healthy, -1 otherwise
extern int32_t BackupCpuBerStatus;        // -1 after a failed 32-bit cycle or block write
extern int32_t BackupCPUBuserr;           // failures on the backup CPU's address spaces

// Diagnostic words, for inspection only.
extern int32_t KZDB_BackupVmeFail;        // code of the last failure (0x1212000x, 0x12120049)
extern int32_t KZDB_BackupVmeData;        // elapsed counts at the last block-write time-out
extern int32_t KZDB_BestComError[6];      // [0], [1] failed copies into block buffer 1, 2
extern int32_t KZDB_VmeV6[6];             // block-write pauses and time-outs

// Block-write state (dual-redundant configuration).
extern int32_t VmeBlockMoveBuffer1Busy;
extern int32_t VmeBlockMoveBuffer2Busy;
extern uint32_t VmeBase;                  // VME base of the peer's FPGA space
extern int32_t VmeMasterControllerDelay;  // block writes only while above 0
extern int32_t DmaRecoveryCompatible;     // 1 when the OS image offers "KZDmaRetry"
extern KZ_DMA_RETRY pKZDmaRetry;          // its address, or null
extern int32_t KZDB_BlockWriteFail;
extern int32_t DmaFailSkipCount;
extern int32_t DmaFailUnloadSkipped;

// ---- the program's words that the bus layer consults ----

// Entry of the I/O module tables init_mods (CPU A), init_modsB, init_modsC (16 entries each).
struct IoModEntry {
    int32_t* status;                 // module fail flag: 0 good, -1 failed
    int32_t (*init)(int32_t);        // initialisation: takes 1, returns the new status
    int32_t vme_address;             // base address; 0 = empty entry
    int32_t kind;                    // 201 = serial-port module
};
constexpr int IO_MOD_ENTRIES = 16;
constexpr int32_t IO_MOD_KIND_SERIAL = 201;

// Where the bus layer finds the program's state and services. The program binds them once at
// start, before KZIO_vmeOpen; any member left null is treated as absent (no table: nothing is
// marked; no tick counter: the OS tick count is used; no report service: the console).
struct BusProgramLinks {
    const int32_t* CpuInSync = nullptr;   // 1 while this CPU runs in lock-step
    const int16_t* who_i_am = nullptr;    // 0, 1, 2
    const int32_t* CpuSlot = nullptr;     // 1, 7, 13
    IoModEntry* init_mods = nullptr;      // CPU A's table (also the table out of lock-step)
    IoModEntry* init_modsB = nullptr;
    IoModEntry* init_modsC = nullptr;
    // Failed serial-port module: set the status word of the serial device of the device-table
    // row whose hardware address is vme_address (and, when slot >= 0, whose owning CPU slot is
    // slot) to `status`.
    void (*mark_serial_module)(int32_t vme_address, int32_t slot, int32_t status) = nullptr;
    void (*SendAppState)(int32_t state, const char* text) = nullptr;
    void (*SendAppEvent)(int32_t level, const char* text) = nullptr;
    const int32_t* sysclock_ticks = nullptr;   // 5 ms tick counter
    int32_t* _SYS_INFO_C_PWD = nullptr;        // I/O-lock flag
    int32_t* _SYS_INFO_PS1_FLT = nullptr;
    int32_t* _SYS_INFO_PS2_FLT = nullptr;
    int32_t* _SYS_INFO_FAN_FLT = nullptr;
    const int32_t* NumExpectedRTNs = nullptr;  // remote I/O chassis expected (at most 7)
    int32_t (*RmtLockIO)(int32_t rtn) = nullptr;
};
void KZIO_SetProgramLinks(const BusProgramLinks& links);
const BusProgramLinks& KZIO_ProgramLinks();

// ---- single cycles ----

void VmePPC5200WrUint16(uint32_t addr, uint16_t value);
uint16_t VmePPC5200RdUint16(uint32_t addr);          // 0 on failure
void VmePPC5200WrUint32(uint32_t addr, uint32_t value);
uint32_t VmePPC5200RdUint32(uint32_t addr);          // 0 on failure
int32_t VmePPC5200ReadCheck(uint32_t addr);          // 0 answered, -1 not; marks nothing
int32_t VmePPC5200Read(uint32_t addr, void* dest, int32_t bytes);   // bytes / 4 reads; bytes

void KZIO_vmeWrUint16(uint32_t addr, uint16_t value);
uint16_t KZIO_vmeRdUint16(uint32_t addr);
void vmeWR(uint32_t addr, uint16_t value);
uint16_t vmeRD(uint32_t addr);
void KZIO_vmeWrUint32(uint32_t addr, uint32_t value);
uint32_t KZIO_vmeRdUint32(uint32_t addr);
int32_t vmeReadCheck(uint32_t addr);
int32_t KZIO_vmeBusErrorCheck(uint32_t addr);         // one 16-bit read; 0
int32_t KZIO_vmeRead(uint32_t addr, void* dest, int32_t bytes);

// Waits for the single cycle (code 17 probe, 18 read16, 19 read32, 20 write16, 21 write32) and
// returns its status; 15 after 50 us without the done bit.
int32_t VmeWaitDone(int32_t code);

// Marks the owner of a failed cycle's address.
void SetModuleBusError(uint32_t addr);

// ---- multiple move through the move engines ----

// n 32-bit words between VME `addr` and `buffer`; direction non-zero reads from VME. Returns n,
// or -1 on failure. n is bounded by the 8 KB block buffer: 0 moves nothing and returns 0; a
// negative n or one above VME_MULTIMOVE_MAX_WORDS returns -1 without touching the engines.
constexpr int32_t VME_MULTIMOVE_MAX_WORDS = 2048;
int32_t VmePPC5200MultiMove(uint32_t addr, uint32_t* buffer, int32_t n, int32_t direction);
int32_t VmeWaitMultDone1();   // 0 done, -1 time-out (2.4 ms within one tick)
int32_t VmeWaitMultDone2();

// ---- block write to the peer CPU (dual-redundant configuration) ----

int32_t VmePPC5200BlockWrite(uint32_t peer, const void* source, int32_t bytes, uint16_t tag);
int32_t VmePPC5200BlockWrite2(uint32_t peer, const void* source, int32_t bytes, uint16_t tag);
int32_t VmePPC5200BlockWrite2WithRecovery(uint32_t peer, const void* source, int32_t bytes,
                                          uint16_t tag);
int32_t KZIO_vmeWrite(uint32_t peer, const void* source, int32_t bytes, uint16_t tag);

// ---- open and close ----

int32_t VmePPC5200Open();
void VmePPC5200Close();
int32_t KZIO_vmeOpen();
void KZIO_vmeClose();

// ---- FPGA registers and memory ----

void KZIO_fpgaWrUint16(uint32_t addr, uint16_t value);    // plain, no lock
uint16_t KZIO_fpgaRdUint16(uint32_t addr);
void KZIO_fpgaWrUint32(uint32_t addr, uint32_t value);    // with interrupts locked
uint32_t KZIO_fpgaRdUint32(uint32_t addr);
int32_t KZIO_fpgaWrite(uint32_t dest, const uint32_t* source, int32_t count);   // 0
int32_t KZIO_fpgaRead(uint32_t source, uint32_t* dest, int32_t count);          // 0

// ---- CSR, I/O lock and reset, power supply and fan ----

// With interrupts locked: *shadow = (*shadow | set) & mask; then the shadow goes to the CSR.
void KZ_CSRWrite(uint32_t set, uint32_t mask, uint16_t* shadow);
void KZIO_AssertIOLock();
void KZIO_AssertIOReset();
void KZIO_SetFan_PS_Status();

uint32_t CalcChecksum(const uint32_t* words, int32_t count);

// ---- stubs kept for the interface of the platform layer ----

float KZIO_vmeRdReal(uint32_t addr);            // 0.0
int32_t KZIO_vmeRdReal1616(uint32_t addr);      // 0
void KZIO_vmeWrReal(uint32_t addr, float value);
void KZIO_vmeWrReal1616(uint32_t addr, int32_t value);
void SortOutModuleBuser();
void KZIO_vmeWrUint8(uint32_t addr, uint8_t value);   // prints "not implemented"
uint8_t KZIO_vmeRdUint8(uint32_t addr);               // prints "not implemented"; 0
