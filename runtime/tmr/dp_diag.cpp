// Dual-port diagnostics and FPGA console functions.
#include "runtime/tmr/dp_diag.h"

#include <cstdio>
#include <cstring>

#include "runtime/platform/app_event.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/tmr_lock.h"
#include "runtime/tmr/dp_access.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/rendezvous.h"
#include "runtime/tmr/vote.h"

// Tests the dual-port memory windows and prints FPGA registers and I/O module data on the console.
// TMRDportDiagnosticTest reads the TMR_VoteFail counters, tests the windows if a CPU has counted
// failures, leaves the outcome in TMR_VoteStatus and zeroes the counters. In TMR_VoteStatus,
// entries 0 to 11 are the test results, four per CPU, and entry 12 is the alarm word. The
// extensive test fills each window's test area with patterns and reports mismatches through
// SendAppEvent.
int32_t TMR_VoteStatus[14] = {};

// Indexed by revision code: 2 is "A", 27 is "Z", 28 is "AA" and 53, the last, is "AZ". rev_text
// checks the range before indexing.
const char IntToRev[54][4] = {
    "xxx", "NEW", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",
    "M",   "N",   "O",  "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",
    "AA",  "AB",  "AC", "AD", "AE", "AF", "AG", "AH", "AI", "AJ", "AK", "AL", "AM", "AN",
    "AO",  "AP",  "AQ", "AR", "AS", "AT", "AU", "AV", "AW", "AX", "AY", "AZ"};

using tmrio::rd;
using tmrio::wr;

// Returns 1 on a match and 0 otherwise. The old content of the word is lost.
int PerformWriteReadTest(uint32_t address, uint16_t value) {
    wr(address, value);
    return rd(address) == value ? 1 : 0;
}

// 0xA5A5 and 0x5A5A are complements, so each bit of the first word is tested as 0 and as 1. The
// offsets 2730 (0xAAA) and 1366 (0x556) drive nearly opposite address lines and are even, as
// 16-bit words need. The results are combined with &=, so all four accesses run even after a
// failure.
int PerformDualportMemTest(uint32_t base) {
    int r = PerformWriteReadTest(base, 0xA5A5);
    r &= PerformWriteReadTest(base, 0x5A5A);
    r &= PerformWriteReadTest(base + 2730, 0x5A5A);
    r &= PerformWriteReadTest(base + 1366, 0x5A5A);
    return r;
}

// Packs both kinds of failure into one word. Bits 0 to 11 are failed memory tests, four per CPU:
// test 2 of CPU 1 is bit 4 + 2 = 6, or 0x40. From bit 12 on, each CPU has a group of four bits, of
// which three are used for vote failures: a mask 6 count of 11 on CPU 1 sets 0x1 << 16. A count of
// exactly 10 sets nothing.
int32_t dp_diag_alarm_word(const int32_t results[12], const int32_t slices[12], int good) {
    int32_t w = 0;
    for (int cpu = 0; cpu < 3; ++cpu) {
        // A CPU that is out of the good mask raises no memory test bits; its vote failure bits
        // below are not filtered.
        if (!(good & (1 << cpu))) continue;
        for (int t = 0; t < 4; ++t)
            if (results[4 * cpu + t] == 0) w |= 1 << (4 * cpu + t);
    }
    // Vote failures counted per CPU with mask 6, 5, 3 (slice words 1..3 hold [3], [5], [6]).
    for (int cpu = 0; cpu < 3; ++cpu) {
        const int32_t* s = slices + 4 * cpu;
        const int shift = 12 + 4 * cpu;
        if (s[3] > 10) w |= 0x1 << shift;   // mask 6
        if (s[2] > 10) w |= 0x2 << shift;   // mask 5
        if (s[1] > 10) w |= 0x4 << shift;   // mask 3
    }
    return w;
}

void TMRDportDiagnosticTest() {
    int key;
    disableTMR(&key);
    int32_t slices[12] = {};
    int32_t sum = 0;
    for (int i = 0; i < 8; ++i) sum += TMR_VoteFail[i];
    // Each CPU puts its total and its three two-CPU counts in the first four words; the exchange
    // spreads them so that CPU n's group starts at word 4 * n. The sizes of 16 are bytes, four
    // int32_t per CPU.
    slices[0] = sum;
    slices[1] = TMR_VoteFail[3];
    slices[2] = TMR_VoteFail[5];
    slices[3] = TMR_VoteFail[6];
    dx_voteABCblk(slices, 16, 16, 16, 105);

    // The choice rests on the exchanged totals of all three CPUs, not on the local one, so that
    // they take the same branch. A CPU that went in alone would have no partners at the rendezvou
    // calls.
    if (!(slices[0] > 0 || slices[4] > 0 || slices[8] > 0)) {
        // A run without vote failures also clears the results and alarm word of an earlier run.
        std::memset(TMR_VoteStatus, 0, sizeof TMR_VoteStatus);
    } else {
        int32_t results[12] = {};
        int32_t* own = results;   // own four at the start, as the slice exchange wants
        own[0] = PerformDualportMemTest(dp_loc_left);
        rendezvou(112, 0);
        own[1] = PerformDualportMemTest(dp_loc_right);
        rendezvou(113, 0);
        // The window of a neighbour that is not good is left untested and counts as passed, so a
        // removed CPU does not raise a memory alarm on the others.
        own[2] = left_good() ? PerformDualportMemTest(dp_rmt_left) : 1;
        rendezvou(114, 0);
        own[3] = right_good() ? PerformDualportMemTest(dp_rmt_right) : 1;
        dx_voteABCblk(results, 16, 16, 16, 106);
        for (int i = 0; i < 12; ++i) TMR_VoteStatus[i] = results[i];
        TMR_VoteStatus[12] = dp_diag_alarm_word(results, slices, cpusgood);
    }
    // Zeroed on each run, so the limit of 10 in the alarm word applies to failures since the
    // previous run.
    for (int i = 0; i < 8; ++i) TMR_VoteFail[i] = 0;
    restoreTMR(key);
}

// ---- extensive test of the four windows (console) ----

namespace {

constexpr int kWords = 500;

// Index i counts 16-bit words, so i = 3 is address + 6. fmt must take three unsigned values:
// address, value and expected value. The printed value comes from a second read and can differ
// from the compared one if the word is unstable.
int check(uint32_t address, int i, uint16_t expected, const char* fmt) {
    const uint32_t a = address + 2u * static_cast<uint32_t>(i);
    if (rd(a) == expected) return 0;
    std::printf(fmt, static_cast<unsigned>(a), static_cast<unsigned>(rd(a)),
                static_cast<unsigned>(expected));
    return -1;
}

}  // namespace

// Writes all 500 words before reading them back, so two addresses that reach the same cell show up
// as a mismatch: the cell keeps the later value. The rising values, 0x4511 to 0x4704 and then
// 0xE440 to 0xE633, differ for each word of a pass. Stops with -1 at the first mismatch.
int ExtensiveDPTest(uint32_t address) {
    for (int i = 0; i < kWords; ++i) wr(address + 2u * i, static_cast<uint16_t>(0x4511 + i));
    for (int i = 0; i < kWords; ++i)
        if (check(address, i, static_cast<uint16_t>(0x4511 + i),
                  "eAddr1=0x%x,eVal=0x%x,xVal=0x%x\n")) return -1;
    for (int i = 0; i < kWords; ++i) wr(address + 2u * i, static_cast<uint16_t>(0xE440 + i));
    for (int i = 0; i < kWords; ++i)
        if (check(address, i, static_cast<uint16_t>(0xE440 + i),
                  "eAddr2=0x%x,eVal=0x%x,xVal=0x%x\n")) return -1;
    return 0;
}

// Fills neighbouring words with complementary patterns, then swaps them, so that each bit is read
// back as both 0 and 1. Pair i covers words 2i and 2i + 1, at byte offsets 4i and 4i + 2.
int ExtensiveDPTest2(uint32_t address) {
    for (int i = 0; i < kWords / 2; ++i) {
        wr(address + 4u * i, 0xA5A5);
        wr(address + 4u * i + 2, 0x5A5A);
    }
    for (int i = 0; i < kWords / 2; ++i) {
        if (check(address, 2 * i, 0xA5A5, "eAddr3=0x%x,eVal=0x%x,xVal=0x%x\n")) return -1;
        if (check(address, 2 * i + 1, 0x5A5A, "eAddr4=0x%x,eVal=0x%x,xVal=0x%x\n")) return -1;
    }
    for (int i = 0; i < kWords / 2; ++i) {
        wr(address + 4u * i, 0x5A5A);
        wr(address + 4u * i + 2, 0xA5A5);
    }
    for (int i = 0; i < kWords / 2; ++i) {
        if (check(address, 2 * i, 0x5A5A, "eAddr5=0x%x,eVal=0x%x,xVal=0x%x\n")) return -1;
        if (check(address, 2 * i + 1, 0xA5A5, "eAddr6=0x%x,eVal=0x%x,xVal=0x%x\n")) return -1;
    }
    return 0;
}

// Kept apart from the reading half so that the caller can fill several windows before checking the
// first. ExtensiveDPTest3R must get the same start value.
void ExtensiveDPTest3W(uint32_t address, uint16_t start) {
    for (int i = 0; i < kWords; ++i) wr(address + 2u * i, static_cast<uint16_t>(start + i));
}

int ExtensiveDPTest3R(uint32_t address, uint16_t start) {
    for (int i = 0; i < kWords; ++i)
        if (check(address, i, static_cast<uint16_t>(start + i),
                  "eAddr7=0x%x,eVal=0x%x,xVal=0x%x\n")) return -1;
    return 0;
}

// The texts name 0x80C00000 right and 0x80C80000 left, as operators and documents know them.
void ExtensiveDualPortTestError(int code) {
    // The codes are the window indexes of ExtensiveDualPortTest, so the two orders must change
    // together. Other codes send no event.
    switch (code) {
    case 1: SendAppEvent(6, "TMR Dual Port test failed Local Right 0x80c00000"); break;
    case 2: SendAppEvent(6, "TMR Dual Port test failed Local Left 0x80c80000"); break;
    case 3: SendAppEvent(6, "TMR Dual Port test failed Remote Right 0x80d80000"); break;
    case 4: SendAppEvent(6, "TMR Dual Port test failed Remote Left 0x80e00000"); break;
    default: break;
    }
}

void ExtensiveDualPortTest() {
    // Entry 0 is a filler so that the loop index doubles as the error code. A failed window does
    // not stop the test of the others and can be reported once in each of the three rounds.
    const uint32_t base[5] = {0, DP_LOC_LEFT, DP_LOC_RIGHT, DP_RMT_RIGHT, DP_RMT_LEFT};
    for (int c = 1; c <= 4; ++c)
        if (ExtensiveDPTest(base[c] + dpo::kTestArea) == -1) ExtensiveDualPortTestError(c);
    for (int c = 1; c <= 4; ++c)
        if (ExtensiveDPTest2(base[c] + dpo::kTestArea) == -1) ExtensiveDualPortTestError(c);
    // The four runs of 500 values do not overlap (0x1111 to 0x1304, 0x2222 to 0x2415, and so on).
    // With all windows filled before the first is read, data that landed in the wrong window
    // cannot pass as correct.
    const uint16_t start[5] = {0, 0x1111, 0x2222, 0x3333, 0xAAAA};
    for (int c = 1; c <= 4; ++c) ExtensiveDPTest3W(base[c] + dpo::kTestArea, start[c]);
    for (int c = 1; c <= 4; ++c)
        if (ExtensiveDPTest3R(base[c] + dpo::kTestArea, start[c]) == -1)
            ExtensiveDualPortTestError(c);
}

// ---- FPGA register dumps (console) ----

namespace {

// Goes through uintptr_t so that the 32-bit address converts cleanly where pointers are wider.
void* P(uint32_t a) { return reinterpret_cast<void*>(static_cast<uintptr_t>(a)); }
unsigned R(uint32_t a) { return KZIO_fpgaRdUint16(a); }
unsigned bit(unsigned v, int b) { return (v >> b) & 1u; }

void reg_line(const char* name, uint32_t a) {
    // Every "=" in the column of the SR_FpgaRevMonthDay line.
    std::printf("  :(%8p) %-20s= 0x%04x\n", P(a), name, R(a));
}

void csr_line(const char* name, uint32_t a) {
    std::printf("  :(%8p) %-26s= 0x%04x\n", P(a), name, R(a));
}

}  // namespace

void health() {
    const uint32_t a = 0x8080F01C;
    // Read once, so the hex value and all the decoded bits below come from the same sample. Bits 9
    // to 11 have no column.
    const unsigned v = R(a);
    std::printf("  :(%8p) SR_HealthFaults        = 0x%04x\n", P(a), v);
    std::printf("WdogTo  WdogFo  Reset  LocPower  FpgaClk\n");
    std::printf("%3d,    %3d,    %3d,    %3d,       %3d\n\n", bit(v, 15), bit(v, 14), bit(v, 13),
                bit(v, 12), bit(v, 8));
    std::printf("ReqStdby  DyxFault  OsFault  Post  Mft  VmeMft  Sysclk  VmeSysclk\n");
    std::printf("%3d,       %3d,      %3d,    %2d,  %2d,  %3d,     %3d,    %4d\n\n", bit(v, 7),
                bit(v, 6), bit(v, 5), bit(v, 4), bit(v, 3), bit(v, 2), bit(v, 1), bit(v, 0));
}

void resetHealth() {
    // The dump that follows shows what the register reads after the write of 0, so earlier fault
    // bits must be noted before this call.
    KZIO_fpgaWrUint16(0x8080F01C, 0);
    health();
}

// Not a plain dump: it writes the health register through resetHealth.
void debugFPGA() { resetHealth(); }

void srRD() {
    std::printf("SR Registers: \n");
    const uint32_t a = 0x8080F010;
    const unsigned v = R(a);
    std::printf("  :(%8p) SR_VmeState         = 0x%04x\n", P(a), v);
    std::printf("IOLOCK  IORESET  WDOGTO  SysconRB  HealthOkL  HealthOkR  Syscon Status (3=SC)\n");
    // The last column prints the low two bits as one number: 0x8003 shows IOLOCK 1 and status 3.
    std::printf("%3d,     %3d,    %3d,     %3d,       %3d,       %3d,     %7d\n\n", bit(v, 15),
                bit(v, 14), bit(v, 13), bit(v, 11), bit(v, 5), bit(v, 4), v & 3u);
    reg_line("SR_IrqStatus", 0x8080F012);
    reg_line("SR_SlotAddress", 0x8080F014);
    reg_line("SR_PowerFail", 0x8080F016);
    reg_line("SR_MftFanFail", 0x8080F018);
    reg_line("SR_HealthFaults", 0x8080F01C);
    reg_line("SR_FailCause", 0x8080F030);
    reg_line("SR_FpgaRevision", 0x8080F040);
    reg_line("SR_FpgaRevMonthDay", 0x8080F042);
    reg_line("SR_FpgaRevYear", 0x8080F044);
    reg_line("SR_Debug0", 0x8080F060);
    reg_line("SR_Debug1", 0x8080F062);
    reg_line("SR_Debug2", 0x8080F064);
    reg_line("SR_Debug3", 0x8080F066);
    reg_line("SR_Debug4", 0x8080F068);
    reg_line("SR_Debug5", 0x8080F06A);
    std::printf("\n");
}

void pldRD() {
    // Joins four registers, highest address first: 0x12, 0x3456, 0x789A and 0xBCDE print as
    // 0x12_0x3456_789a_bcde. They are separate reads in no fixed order, so a changing value can
    // appear mixed.
    std::printf("  pldData = 0x%02x_0x%04x_%04x_%04x\n\n", R(0x8080F066), R(0x8080F064),
                R(0x8080F062), R(0x8080F060));
}

void csrRD() {
    std::printf("CSR Registers: \n");
    const uint32_t a = 0x8080F020;
    // One sample feeds both tables: bits 15 to 8 in the first, bits 3 and 2 in the second.
    const unsigned v = R(a);
    std::printf("  :(%8p) CSR_VmeSystemConfig       = 0x%04x\n", P(a), v);
    std::printf("IOLOCK  IORESET  WDOGEN  REQSTDBY  WDSTROBE  POST  APPCOMPAT  DYXFAULT\n");
    std::printf("%3d,     %3d,    %3d,     %3d,       %3d,     %3d,     %3d,       %3d\n\n",
                bit(v, 15), bit(v, 14), bit(v, 13), bit(v, 12), bit(v, 11), bit(v, 10),
                bit(v, 9), bit(v, 8));
    std::printf("RMTMFTEN  MFTSYNCCMD\n");
    std::printf("%3d,       %3d\n\n", bit(v, 3), bit(v, 2));
    csr_line("CSR_VmeRwConfig", 0x8080F022);
    csr_line("CSR_VmeRwAddrHigh", 0x8080F024);
    csr_line("CSR_VmeRwAddrLow", 0x8080F026);
    csr_line("CSR_VmeRwDataHigh", 0x8080F028);
    csr_line("CSR_VmeRwDataLow", 0x8080F02A);
    csr_line("CSR_PldControl", 0x8080F01E);
    csr_line("CSR_MftSyncBias", 0x8080F02C);
    std::printf("  :(%8p) CSR_MftSyncBias          = 0x%04x\n", P(0x8080F032), R(0x8080F032));
    srRD();
    pldRD();
}

// ---- I/O module identity block (console) ----

int TornadoKZVMECheckSlot(int slot) { return (slot >= 2 && slot <= 17) ? 0 : -1; }

// Slots are 512 KB (1 << 19) apart. Slot 2 gives 0x100000 + 0x7FF00000 = 0x80000000 and slot 17
// gives 0x80780000. The slot is not checked here.
uint32_t TornadoKZGetVMEBaseAddress(int slot) {
    return (static_cast<uint32_t>(slot) << 19) + 0x7FF00000u;
}

using CheckSlotFn = int (*)(int);
using BaseAddressFn = uint32_t (*)(int);
// Looked up again on each ReadIoMod call; null when the symbol is not found.
static CheckSlotFn pKZVMECheckSlot = nullptr;
static BaseAddressFn pKZGetVMEBaseAddress = nullptr;

namespace {

const char* rev_text(uint32_t code) { return code < 54 ? IntToRev[code] : "???"; }

// Copies the raw bits, so the word is taken as a float and not converted from an integer:
// 0x3FC00000 gives 1.5.
float rd_float(uint32_t a) {
    const uint32_t bits = KZIO_vmeRdUint32(a);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The last four decimal digits form the second group: 1234567 prints as 123-4567.
void part_line(const char* label, uint32_t n) {
    std::printf("%s%4d-%4d\n", label, static_cast<int>(n / 10000), static_cast<int>(n % 10000));
}

}  // namespace

void DisplayValues(uint32_t base) {
    // Identity fields are 32-bit integers at fixed offsets from the module's base; the
    // measurements from 0x1300 on are floats and go through rd_float.
    auto u = [&](uint32_t off) { return KZIO_vmeRdUint32(base + off); };
    std::printf("\n");
    part_line("HW Part Number    = ", u(0x1010));
    std::printf("HW Revision       = %s\n", rev_text(u(0x1018)));
    std::printf("HW Serial Number  = %8d\n", static_cast<int>(u(0x1020)));
    std::printf("\n");
    part_line("SW Part Number    = ", u(0x1030));
    std::printf("SW Revision       = %s\n", rev_text(u(0x1038)));
    std::printf("\n");
    part_line("FPGA Part Number  = ", u(0x1040));
    std::printf("FPGA Revision     = %s\n", rev_text(u(0x1048)));
    std::printf("FPGA Dev Revision = %d\n", static_cast<int>(u(0x104C)));
    std::printf("\n");
    part_line("App Part Number   = ", u(0x1050));
    std::printf("App Revision      = %s\n", rev_text(u(0x1058)));
    std::printf("App Dev Revision  = %d\n", static_cast<int>(u(0x105C)));
    std::printf("\n");
    std::printf("Temperature       = %1.2f C\n", static_cast<double>(rd_float(base + 0x1300)));
    std::printf("\n");
    // The print order is not the address order: 1.2V is at 0x1318 and 5V at 0x131C, after the
    // other readings.
    std::printf("Module 1.2V       = %1.3f\n", static_cast<double>(rd_float(base + 0x1318)));
    std::printf("Module 1.5V       = %1.3f\n", static_cast<double>(rd_float(base + 0x1304)));
    std::printf("Module 3.3V       = %1.3f\n", static_cast<double>(rd_float(base + 0x1308)));
    std::printf("Module 5V         = %1.3f\n", static_cast<double>(rd_float(base + 0x131C)));
    std::printf("VME Bus 5V        = %1.3f\n", static_cast<double>(rd_float(base + 0x130C)));
    std::printf("VME Bus 24V       = %1.3f\n", static_cast<double>(rd_float(base + 0x1310)));
    std::printf("Board ID Voltage  = %1.3f\n", static_cast<double>(rd_float(base + 0x1314)));
    std::printf("\n\n\n");
}

void ReadIoMod(int slot) {
    // The cast is not checked against the symbol, so the functions found must have exactly these
    // signatures.
    pKZVMECheckSlot = reinterpret_cast<CheckSlotFn>(KZOS_FindSymbol("KZVMECheckSlot"));
    pKZGetVMEBaseAddress = reinterpret_cast<BaseAddressFn>(KZOS_FindSymbol("KZGetVMEBaseAddress"));
    // Both functions must be found, or the built-in pair is used, so that the slot check and the
    // base address come from the same source.
    const bool os = pKZVMECheckSlot != nullptr && pKZGetVMEBaseAddress != nullptr;
    const int ok = os ? pKZVMECheckSlot(slot) : TornadoKZVMECheckSlot(slot);
    uint32_t base = 0;
    if (ok == 0) base = os ? pKZGetVMEBaseAddress(slot) : TornadoKZGetVMEBaseAddress(slot);
    DisplayValues(base);
}
