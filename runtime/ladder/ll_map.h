// The ladder address map. A ladder program names its variables, rungs, records and tables by
// 32-bit address. On this host those addresses live in a map of fixed regions: the eleven
// ladder pools, the two program images and the two RAM areas, each at a fixed base. An address
// resolves to (region, byte offset, element size) only when it lies inside a bound region;
// anything else fails, so a program can never reach memory outside these regions.
#pragma once

#include <cstdint>

namespace llmap {
// Regions, the eleven pools first in the order of a program file's relocation words.
enum Region : int32_t {
    kMrR = 0, kMrI, kMrB, kMwR, kMwI, kMwB, kLlR, kLlI, kLlB, kLlT, kLlC,
    kNvA, kNvB, kRamA, kRamB,
    kRegions
};
constexpr int kPools = 11;
}  // namespace llmap

// Fixed bases: pool k at 0x10000000 + k * 16 MiB, the images and RAM areas above them.
constexpr uint32_t kLLPoolSpan = 0x01000000u;
constexpr uint32_t ll_pool_base(int pool) { return 0x10000000u + static_cast<uint32_t>(pool) * kLLPoolSpan; }
constexpr uint32_t kLLNVAddrA = 0x20000000u;
constexpr uint32_t kLLNVAddrB = 0x21000000u;
constexpr uint32_t kLLRamAddrA = 0x30000000u;
constexpr uint32_t kLLRamAddrB = 0x31000000u;

// Bytes of one element of a region: 32 for a ladder timer, 20 for a ladder counter, else 4.
constexpr uint32_t ll_elem_bytes(int region) {
    return region == llmap::kLlT ? 32u : region == llmap::kLlC ? 20u : 4u;
}

struct LLRegion {
    uint8_t* host = nullptr;   // host memory of the region, 4-byte aligned; null = unbound
    uint32_t base = 0;         // fixed 32-bit address of its first byte
    uint32_t bytes = 0;        // bound size
};
extern LLRegion ll_regions[llmap::kRegions];

struct LLRef {
    int32_t region = -1;
    uint32_t offset = 0;       // bytes from the region's start
    uint32_t elem = 0;         // element size of the region
};

// Binds a region to host memory of `bytes` bytes (0 or null unbinds it). Pools are bound by
// element count through ll_map_bind_pool.
void ll_map_bind(int region, void* host, uint32_t bytes);
void ll_map_bind_pool(int pool, void* host, int32_t count);
// Unbinds every region.
void ll_map_reset();

// Resolves an address: true with `out` filled when it lies inside a bound region.
bool ll_resolve(uint32_t addr, LLRef* out);
// The whole, 4-byte aligned word at addr inside a bound region, or null.
uint32_t* ll_word(uint32_t addr);
// The record of pool `region` (ll_t or ll_c) that starts exactly at addr, or null.
uint32_t* ll_record(uint32_t addr, int region);
// Whether the `words` words from addr all lie inside one bound region.
bool ll_range_ok(uint32_t addr, int64_t words);
// The word at addr when an instruction may read or write it: an aligned word of a pool of
// 4-byte elements, or of a RAM area (never a program image or a timer or counter record).
uint32_t* ll_data_word(uint32_t addr);
inline bool ll_is_scalar_word(uint32_t addr) { return ll_data_word(addr) != nullptr; }
