// The receiving side of the block moves: the unload task waits for the interrupt's wake-up and
// copies each received block from FPGA memory to its destination, then frees the buffer.
//
// Everything a block says about itself (start, word count, descriptor, latch index) is written
// by the peer: the block must lie inside the shared memory, and every copy stays inside its
// destination.
#include "runtime/ladder/ll_interp.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/kzos.h"
#include "runtime/redundancy/redundancy.h"

namespace {

using namespace redreg;

struct GroupArea {
    uint32_t** area;
    int32_t* words;
    int32_t* last_end;
    int32_t* high_water;
};

// Kinds 3 .. 8: the rate groups R160 .. R5.
const GroupArea kGroups[6] = {
    {&vDataR160, &NumR160Red, &tNumLongAllowed_R160, &_NumLongAllowed_R160},
    {&vDataR80, &NumR80Red, &tNumLongAllowed_R80, &_NumLongAllowed_R80},
    {&vDataR40, &NumR40Red, &tNumLongAllowed_R40, &_NumLongAllowed_R40},
    {&vDataR20, &NumR20Red, &tNumLongAllowed_R20, &_NumLongAllowed_R20},
    {&vDataR10, &NumR10Red, &tNumLongAllowed_R10, &_NumLongAllowed_R10},
    {&vDataR5, &NumR5Red, &tNumLongAllowed_R5, &_NumLongAllowed_R5},
};

constexpr int kKindFirstGroup = 3;
constexpr int kKindRemoteRead = 9;
constexpr int kKindLatch = 10;
constexpr int kKindLadderState = 11;

// Copies n 32-bit words, one by one, from FPGA memory at src to dst (n <= 0: nothing).
void copy_words(uint32_t src, uint32_t* dst, int32_t n) {
    if (dst == nullptr) return;
    for (int32_t i = 0; i < n; ++i) dst[i] = KZIO_fpgaRdUint32(src + 4u * static_cast<uint32_t>(i));
}

int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

// The words of an area of `words` words from `offset` on that a block of `count` may fill.
int32_t room(int32_t offset, int32_t count, int32_t words) {
    return offset + count > words ? words - offset : count;
}

void unload_group(const GroupArea& g, uint32_t src, int32_t offset, int32_t count) {
    const int32_t n = room(offset, count, *g.words);
    *g.last_end = offset + n;
    if (*g.last_end > *g.high_water) *g.high_water = *g.last_end;
    if (n > 0 && *g.area != nullptr) copy_words(src, *g.area + offset, n);
}

void unload_latch(uint32_t src, int32_t count) {
    const int32_t index = KZIO_fpgaRdUint16(src);
    if (index >= min32(TotalNumLatchAeBlocks, LatchAeRedundantEntries)) return;
    LatchAeRedEntry& e = LatchAeRedundantTable[index];
    if (e.dest == nullptr || e.counter == nullptr) return;
    if (++*e.counter == 0) *e.counter = 1;
    copy_words(src, e.dest, min32(count, e.size > 0 ? e.size / 4 : 0));
}

}  // namespace

void UnloadBlockData(int buffer) {
    if (buffer != 0 && buffer != 1) return;
    const uint32_t reg = kEngine1 + static_cast<uint32_t>(buffer) * kEngineStride;
    const uint32_t start = KZIO_fpgaRdUint16(reg + kRxStart);
    const int32_t count = KZIO_fpgaRdUint16(reg + kRxCount) & 0x7FFF;
    const uint16_t descriptor = KZIO_fpgaRdUint16(reg + kRxDescriptor);
    const int kind = descriptor & 0xF;
    const int32_t offset = descriptor & 0xFFF0;
    const uint32_t src = kMemory + start;
    // A block that does not lie inside the shared memory is not read at all.
    const bool inside = start + 4u * static_cast<uint32_t>(count) <= kMemoryBytes &&
                        start + 2u <= kMemoryBytes;
    if (inside) {
        if (kind >= kKindFirstGroup && kind < kKindFirstGroup + 6) {
            unload_group(kGroups[kind - kKindFirstGroup], src, offset, count);
        } else if (kind == kKindRemoteRead) {
            const int32_t n = room(offset, count, RmtRdBuffer1Words);
            if (n > 0 && RmtRdBuffer1 != nullptr) copy_words(src, RmtRdBuffer1 + offset, n);
        } else if (kind == kKindLatch) {
            unload_latch(src, count);
        } else if (kind == kKindLadderState) {
            copy_words(src, RedLLStateBuffer, min32(count, kRedLLStateWords));
        }
    }
    KZIO_fpgaWrUint16(reg + kRxRelease, kBufferFree);
}

int RedUnloadTask(intptr_t) {
    RedUnloadSem = KZOS_CreateSemaphore("RedUnloadSem", 0, 0x7FFFFFFF);
    KZIO_fpgaWrUint16(kEngine1 + kRxRelease, kBufferFree);
    KZIO_fpgaWrUint16(kEngine1 + kEngineStride + kRxRelease, kBufferFree);
    for (;;) {
        KZOS_WaitSemaphore(RedUnloadSem, -1);
        if (FPGABlock1Full == 1) {
            FPGABlock1Full = 0;
            UnloadBlockData(0);
        }
        if (FPGABlock2Full == 1) {
            FPGABlock2Full = 0;
            UnloadBlockData(1);
        }
    }
    return 0;
}
