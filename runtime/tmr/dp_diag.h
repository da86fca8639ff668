// Dual-port diagnostics (the periodic test of the three CPUs together) and console functions
// for the FPGA registers and the I/O module identity block.
#pragma once

#include <cstdint>

extern int32_t TMR_VoteStatus[14];   // [0..11] window tests per CPU, [12] alarm word
extern const char IntToRev[54][4];

void TMRDportDiagnosticTest();
int PerformDualportMemTest(uint32_t base);
int PerformWriteReadTest(uint32_t address, uint16_t value);

void ExtensiveDualPortTest();
int ExtensiveDPTest(uint32_t address);
int ExtensiveDPTest2(uint32_t address);
void ExtensiveDPTest3W(uint32_t address, uint16_t start);
int ExtensiveDPTest3R(uint32_t address, uint16_t start);
void ExtensiveDualPortTestError(int code);

void health();
void resetHealth();
void debugFPGA();
void srRD();
void pldRD();
void csrRD();
void ReadIoMod(int slot);
void DisplayValues(uint32_t base);
int TornadoKZVMECheckSlot(int slot);
uint32_t TornadoKZGetVMEBaseAddress(int slot);

// The alarm word of a diagnostic run from the twelve window results (CPU A's four, B's, C's),
// the three CPUs' vote-failure slices {sum, [3], [5], [6]} and cpusgood.
int32_t dp_diag_alarm_word(const int32_t results[12], const int32_t slices[12], int good);
