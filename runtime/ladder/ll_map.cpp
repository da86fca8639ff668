// The ladder address map (see ll_map.h).
#include "runtime/ladder/ll_map.h"

// Turns 32-bit ladder addresses into host pointers, or refuses them. Binding fills the ll_regions
// table with host memory and sizes; ll_resolve scans that table, and the word, record, range and
// data lookups build on it with their own alignment and size tests. An unbound region refuses its
// addresses, so binding has to come first.
LLRegion ll_regions[llmap::kRegions];

namespace {
uint32_t fixed_base(int region) {
    if (region < llmap::kPools) return ll_pool_base(region);
    switch (region) {
    case llmap::kNvA: return kLLNVAddrA;
    case llmap::kNvB: return kLLNVAddrB;
    case llmap::kRamA: return kLLRamAddrA;
    default: return kLLRamAddrB;
    }
}
}  // namespace

// An empty, null or oversized request leaves the region unbound rather than shortened, though its
// fixed base is still set.
void ll_map_bind(int region, void* host, uint32_t bytes) {
    if (region < 0 || region >= llmap::kRegions) return;
    LLRegion& r = ll_regions[region];
    r.base = fixed_base(region);
    // A region never spills into the next base.
    if (host == nullptr || bytes > kLLPoolSpan) bytes = 0;
    r.host = bytes == 0 ? nullptr : static_cast<uint8_t*>(host);
    r.bytes = bytes;
}

// The product is taken in 64 bits so a large count cannot wrap: 600000 timers of 32 bytes need
// 19200000 bytes, more than the 16777216 of a pool, and leave it unbound.
void ll_map_bind_pool(int pool, void* host, int32_t count) {
    if (pool < 0 || pool >= llmap::kPools) return;
    const uint64_t bytes = count > 0 ? static_cast<uint64_t>(count) * ll_elem_bytes(pool) : 0;
    ll_map_bind(pool, host, bytes > kLLPoolSpan ? 0 : static_cast<uint32_t>(bytes));
}

void ll_map_reset() {
    for (int r = 0; r < llmap::kRegions; ++r) ll_map_bind(r, nullptr, 0);
}

bool ll_resolve(uint32_t addr, LLRef* out) {
    for (int r = 0; r < llmap::kRegions; ++r) {
        const LLRegion& g = ll_regions[r];
        if (g.host == nullptr || addr < g.base || addr - g.base >= g.bytes) continue;
        if (out != nullptr) {
            out->region = r;
            out->offset = addr - g.base;
            out->elem = ll_elem_bytes(r);
        }
        return true;
    }
    return false;
}

uint32_t* ll_word(uint32_t addr) {
    LLRef ref;
    if ((addr & 3u) != 0 || !ll_resolve(addr, &ref)) return nullptr;
    const LLRegion& g = ll_regions[ref.region];
    // Refuses a cut-off last word: in a region of 10 bytes, offset 8 would need 12.
    if (ref.offset + 4u > g.bytes) return nullptr;
    return reinterpret_cast<uint32_t*>(g.host + ref.offset);
}

uint32_t* ll_record(uint32_t addr, int region) {
    LLRef ref;
    // Only an exact record start passes: for timers offset 64 is record 2, while 48 is refused.
    if (!ll_resolve(addr, &ref) || ref.region != region || ref.offset % ref.elem != 0) return nullptr;
    if (ref.offset + ref.elem > ll_regions[region].bytes) return nullptr;
    return reinterpret_cast<uint32_t*>(ll_regions[region].host + ref.offset);
}

bool ll_range_ok(uint32_t addr, int64_t words) {
    LLRef ref;
    if (words < 0 || (addr & 3u) != 0 || !ll_resolve(addr, &ref)) return false;
    return static_cast<int64_t>(ref.offset) + 4 * words <= static_cast<int64_t>(ll_regions[ref.region].bytes);
}

uint32_t* ll_data_word(uint32_t addr) {
    LLRef ref;
    uint32_t* w = ll_word(addr);
    if (w == nullptr || !ll_resolve(addr, &ref)) return nullptr;
    const bool data = (ref.region < llmap::kPools && ref.elem == 4) || ref.region == llmap::kRamA ||
                      ref.region == llmap::kRamB;
    return data ? w : nullptr;
}
