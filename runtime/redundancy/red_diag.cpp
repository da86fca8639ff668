// Memory tests of this CPU's and the peer's FPGA memory (start-up and console), and the CRC of
// the redundancy support.
#include <cstdio>

#include "runtime/platform/bus.h"
#include "runtime/platform/devices.h"
#include "runtime/redundancy/redundancy.h"

namespace {

using namespace redreg;

// Test patterns, in the order every test uses them.
constexpr uint32_t DiagData1[5] = {0x12345678, 0x5A5A5A5A, 0xA5A5A5A5, 0x55555555, 0x00000000};
// Word count for the full-range tests; word k sits at byte offset 4 * k, so the last one touched
// is at kMemoryBytes - 4.
constexpr uint32_t kMemoryWords = kMemoryBytes / 4;

// Prints the address that was read back, so a VME failure shows the bus address under VmeBase and
// not an offset into the peer's memory.
void report(const char* what, uint32_t addr, uint32_t read, uint32_t expected) {
    std::printf("ERROR:  %s Memory Failure\n", what);
    std::printf("        Write Addr = 0x%X, Data=0x%x, Expected=0x%x\n", static_cast<unsigned>(addr),
                static_cast<unsigned>(read), static_cast<unsigned>(expected));
}

// Gate for the two extensive tests, which overwrite the whole memory range. Only the value 1
// counts as running; the refusal is printed here, so callers just return.
bool refused_while_running() {
    if (ApplicationRunning != 1) return false;
    std::printf("ERROR:  Cannot run this test if the application is running\n");
    return true;
}

}  // namespace

// Byte-wise table of the reflected CRC-16 with polynomial 0xA001, which appears as entry 128.
// Entry i is the remainder of byte value i after eight right shifts, so order and values must stay
// exactly as they are.
const uint16_t REDcrctab[256] = {
    0x0000, 0xC0C1, 0xC181, 0x0140, 0xC301, 0x03C0, 0x0280, 0xC241,
    0xC601, 0x06C0, 0x0780, 0xC741, 0x0500, 0xC5C1, 0xC481, 0x0440,
    0xCC01, 0x0CC0, 0x0D80, 0xCD41, 0x0F00, 0xCFC1, 0xCE81, 0x0E40,
    0x0A00, 0xCAC1, 0xCB81, 0x0B40, 0xC901, 0x09C0, 0x0880, 0xC841,
    0xD801, 0x18C0, 0x1980, 0xD941, 0x1B00, 0xDBC1, 0xDA81, 0x1A40,
    0x1E00, 0xDEC1, 0xDF81, 0x1F40, 0xDD01, 0x1DC0, 0x1C80, 0xDC41,
    0x1400, 0xD4C1, 0xD581, 0x1540, 0xD701, 0x17C0, 0x1680, 0xD641,
    0xD201, 0x12C0, 0x1380, 0xD341, 0x1100, 0xD1C1, 0xD081, 0x1040,
    0xF001, 0x30C0, 0x3180, 0xF141, 0x3300, 0xF3C1, 0xF281, 0x3240,
    0x3600, 0xF6C1, 0xF781, 0x3740, 0xF501, 0x35C0, 0x3480, 0xF441,
    0x3C00, 0xFCC1, 0xFD81, 0x3D40, 0xFF01, 0x3FC0, 0x3E80, 0xFE41,
    0xFA01, 0x3AC0, 0x3B80, 0xFB41, 0x3900, 0xF9C1, 0xF881, 0x3840,
    0x2800, 0xE8C1, 0xE981, 0x2940, 0xEB01, 0x2BC0, 0x2A80, 0xEA41,
    0xEE01, 0x2EC0, 0x2F80, 0xEF41, 0x2D00, 0xEDC1, 0xEC81, 0x2C40,
    0xE401, 0x24C0, 0x2580, 0xE541, 0x2700, 0xE7C1, 0xE681, 0x2640,
    0x2200, 0xE2C1, 0xE381, 0x2340, 0xE101, 0x21C0, 0x2080, 0xE041,
    0xA001, 0x60C0, 0x6180, 0xA141, 0x6300, 0xA3C1, 0xA281, 0x6240,
    0x6600, 0xA6C1, 0xA781, 0x6740, 0xA501, 0x65C0, 0x6480, 0xA441,
    0x6C00, 0xACC1, 0xAD81, 0x6D40, 0xAF01, 0x6FC0, 0x6E80, 0xAE41,
    0xAA01, 0x6AC0, 0x6B80, 0xAB41, 0x6900, 0xA9C1, 0xA881, 0x6840,
    0x7800, 0xB8C1, 0xB981, 0x7940, 0xBB01, 0x7BC0, 0x7A80, 0xBA41,
    0xBE01, 0x7EC0, 0x7F80, 0xBF41, 0x7D00, 0xBDC1, 0xBC81, 0x7C40,
    0xB401, 0x74C0, 0x7580, 0xB541, 0x7700, 0xB7C1, 0xB681, 0x7640,
    0x7200, 0xB2C1, 0xB381, 0x7340, 0xB101, 0x71C0, 0x7080, 0xB041,
    0x5000, 0x90C1, 0x9181, 0x5140, 0x9301, 0x53C0, 0x5280, 0x9241,
    0x9601, 0x56C0, 0x5780, 0x9741, 0x5500, 0x95C1, 0x9481, 0x5440,
    0x9C01, 0x5CC0, 0x5D80, 0x9D41, 0x5F00, 0x9FC1, 0x9E81, 0x5E40,
    0x5A00, 0x9AC1, 0x9B81, 0x5B40, 0x9901, 0x59C0, 0x5880, 0x9841,
    0x8801, 0x48C0, 0x4980, 0x8941, 0x4B00, 0x8BC1, 0x8A81, 0x4A40,
    0x4E00, 0x8EC1, 0x8F81, 0x4F40, 0x8D01, 0x4DC0, 0x4C80, 0x8C41,
    0x4400, 0x84C1, 0x8581, 0x4540, 0x8701, 0x47C0, 0x4680, 0x8641,
    0x8201, 0x42C0, 0x4380, 0x8341, 0x4100, 0x81C1, 0x8081, 0x4040,
};

// Overwrites four test words with each pattern in turn. The result starts at 1 and any mismatch
// turns it to -1 for good, while the loops carry on so that every bad word is reported.
void DiagnosticTestLocalFPGA() {
    DiagnosticTest[0] = 1;
    for (uint32_t pattern : DiagData1) {
        for (uint32_t k = 0; k < 4; ++k) KZIO_fpgaWrUint32(kTestWords + 4 * k, pattern);
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t addr = kTestWords + 4 * k;
            const uint32_t v = KZIO_fpgaRdUint32(addr);
            if (v == pattern) continue;
            report("FPGA", addr, v, pattern);
            DiagnosticTest[0] = -1;
        }
    }
}

// Same four-word check on the peer's memory through VmeBase, but it ends at the first mismatch.
// Success leaves DiagnosticTest[1] untouched: DiagnosticTestFailOver presets it to 1 and may
// replace the -1 with its own code.
int32_t DiagnosticTestvmeFPGA() {
    for (uint32_t pattern : DiagData1) {
        for (uint32_t k = 0; k < 4; ++k) KZIO_vmeWrUint32(VmeBase + 4 * k, pattern);
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t addr = VmeBase + 4 * k;
            const uint32_t v = KZIO_vmeRdUint32(addr);
            if (v == pattern) continue;
            report("VME", addr, v, pattern);
            DiagnosticTest[1] = -1;
            return -1;
        }
    }
    // Success is 1, not 0; DiagnosticTestFailOver compares against exactly that value.
    return 1;
}

// Destroys the previous contents of the range; since the last pattern is zero, a full run without
// errors leaves it cleared. The result goes to the console only, and success prints nothing.
void ExtensiveFpgaMemoryTest() {
    if (refused_while_running()) return;
    // The opposite of the role check in ExtensiveVmeMemoryTest, so a CPU in a given role can run
    // only one of the two.
    if (VmeMasterController != 0) {
        std::printf("ERROR:  Cannot run this test unless I am not SYSCON\n");
        return;
    }
    for (uint32_t pattern : DiagData1) {
        for (uint32_t k = 0; k < kMemoryWords; ++k) KZIO_fpgaWrUint32(kMemory + 4 * k, pattern);
        for (uint32_t k = 0; k < kMemoryWords; ++k) {
            const uint32_t addr = kMemory + 4 * k;
            const uint32_t v = KZIO_fpgaRdUint32(addr);
            if (v == pattern) continue;
            report("FPGA", addr, v, pattern);
            // A second read of the same word helps tell a passing read error, where the pattern
            // now appears, from a word that really holds the wrong value.
            std::printf("       read it again = 0x%x\n", static_cast<unsigned>(KZIO_fpgaRdUint32(addr)));
            return;
        }
    }
}

// Each pass runs all five patterns over the peer's whole range, and the first mismatch ends the
// remaining passes too. With passes at zero or below, nothing is written.
void ExtensiveVmeMemoryTest(int passes) {
    if (refused_while_running()) return;
    if (VmeMasterController != 1) {
        std::printf("ERROR:  Cannot run this test unless I am SYSCON\n");
        return;
    }
    for (int p = 0; p < passes; ++p) {
        for (uint32_t pattern : DiagData1) {
            for (uint32_t k = 0; k < kMemoryWords; ++k) KZIO_vmeWrUint32(VmeBase + 4 * k, pattern);
            for (uint32_t k = 0; k < kMemoryWords; ++k) {
                const uint32_t addr = VmeBase + 4 * k;
                const uint32_t v = KZIO_vmeRdUint32(addr);
                if (v == pattern) continue;
                report("VME", addr, v, pattern);
                return;
            }
        }
    }
}

// Starts from 0xFFFF and applies no final inversion, so a len of zero or less returns 0xFFFF.
uint16_t CalcRED_CRC(const char* data, int len) {
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < len; ++i) {
        const uint8_t byte = static_cast<uint8_t>(data[i]);
        // The low CRC byte combined with the data byte picks the entry. For a single byte 0x00 the
        // index is 0xFF, and 0x00FF ^ 0x4040 gives 0x40BF.
        crc = static_cast<uint16_t>((crc >> 8) ^ REDcrctab[(crc ^ byte) & 0xFF]);
    }
    return crc;
}

int KZwvEvent(int a) { return a; }
