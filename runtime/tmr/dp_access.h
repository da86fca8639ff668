// Small helpers of the TMR core over the bus layer: 16-bit dual-port words, block moves in
// pieces the move engines take, the board timer and sleeps. Internal to runtime/tmr.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/platform/bus.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"

namespace tmrio {

inline uint16_t rd(uint32_t addr) { return KZIO_vmeRdUint16(addr); }
inline void wr(uint32_t addr, uint16_t v) { KZIO_vmeWrUint16(addr, v); }

// Low 24 bits of the board timer (132 counts per microsecond) and elapsed counts modulo 2^24.
inline uint32_t now() { return static_cast<uint32_t>(KZGetTimer()) & 0xFFFFFFu; }
inline uint32_t since(uint32_t start) { return (now() - start) & 0xFFFFFFu; }

// Sleep of the calling task (milliseconds, at least one tick).
inline void tmr_sleep_ms(uint32_t ms) { KZOS_SleepMillisec(ms); }

constexpr int kMoveWords = 50;   // the block voters move at most 50 words at a time

// Moves `bytes` of `src` to VME `addr` as 32-bit words (bytes / 4); a trailing 16-bit element
// goes by a single cycle. The caller's buffer may have any alignment.
inline void put_block(uint32_t addr, const void* src, int bytes) {
    if (bytes <= 0) return;
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint32_t stage[kMoveWords];
    int words = bytes / 4;
    while (words > 0) {
        int n = words < kMoveWords ? words : kMoveWords;
        std::memcpy(stage, s, static_cast<size_t>(n) * 4);
        VmePPC5200MultiMove(addr, stage, n, 0);
        addr += static_cast<uint32_t>(n) * 4;
        s += n * 4;
        words -= n;
    }
    if (bytes & 2) {
        uint16_t v;
        std::memcpy(&v, s, 2);
        wr(addr, v);
    }
}

// The reverse of put_block; a failed move leaves zeros, as an absent neighbour gives.
inline void get_block(uint32_t addr, void* dst, int bytes) {
    if (bytes <= 0) return;
    uint8_t* d = static_cast<uint8_t*>(dst);
    uint32_t stage[kMoveWords];
    int words = bytes / 4;
    while (words > 0) {
        int n = words < kMoveWords ? words : kMoveWords;
        if (VmePPC5200MultiMove(addr, stage, n, 1) != n) std::memset(stage, 0, sizeof stage);
        std::memcpy(d, stage, static_cast<size_t>(n) * 4);
        addr += static_cast<uint32_t>(n) * 4;
        d += n * 4;
        words -= n;
    }
    if (bytes & 2) {
        uint16_t v = rd(addr);
        std::memcpy(d, &v, 2);
    }
}

}  // namespace tmrio
