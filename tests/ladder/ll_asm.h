// A small ladder assembler for the tests: it lays out a program image the way a download
// leaves it (header words, rungs, constant list, table sections) at a given image and RAM
// address, and writes program files as big-endian bytes. It shares no code with the engine.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/ladder/ll_interp.h"
#include "runtime/tmr/resync.h"

namespace lltest {

using Bytes = std::vector<uint8_t>;

struct El {
    int32_t code;
    uint32_t opnd;
};

// Map address of element i of a pool (at the fixed base) or of a pool at another base.
inline uint32_t at(int pool, int i, uint32_t base = 0) {
    return (base != 0 ? base : ll_pool_base(pool)) + static_cast<uint32_t>(i) * ll_elem_bytes(pool);
}

inline void put_be(Bytes& b, size_t off, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[off + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}
inline uint32_t get_be(const Bytes& b, size_t off) {
    return (uint32_t{b[off]} << 24) | (uint32_t{b[off + 1]} << 16) | (uint32_t{b[off + 2]} << 8) | b[off + 3];
}

class Asm {
public:
    std::vector<uint32_t> nv = std::vector<uint32_t>(llnv::kWords, 0);
    uint32_t nv_addr, ram_addr;
    std::vector<uint32_t> rung_addrs;

    Asm(uint32_t nv_base, uint32_t ram_base, const char* date) : nv_addr(nv_base), ram_addr(ram_base) {
        cur_ = llnv::kCode;
        emit({1, 1});
        ll_date_pack(date, &nv[llnv::kDate]);
    }
    uint32_t addr_of_word(int w) const { return nv_addr + 4u * static_cast<uint32_t>(w); }
    // The state word of rung i (in the rung-state area of the RAM area).
    uint32_t state_addr(int i) const { return ram_addr + 0x100u + 4u * static_cast<uint32_t>(i); }

    // A rung: contacts, then outputs (each an instruction with its operand elements).
    uint32_t rung(const std::vector<El>& contacts, const std::vector<El>& outputs, int32_t link = 0) {
        const int start = cur_;
        const uint32_t a = addr_of_word(start);
        if (!rung_addrs.empty()) nv[rung_next_] = a;   // previous rung points here
        rung_next_ = start + 1;
        const int n = static_cast<int>(rung_addrs.size());
        emit({0, 0});                                  // next rung, patched later
        const int out_word = cur_ + 1;
        emit({0, 0});                                  // output list, patched below
        emit({0, state_addr(n)});
        emit({0, static_cast<uint32_t>(link)});
        for (const El& e : contacts) emit(e);
        nv[out_word] = addr_of_word(cur_);
        for (const El& e : outputs) emit(e);
        emit({2, 0});
        rung_addrs.push_back(a);
        return a;
    }
    void constant(El e) { consts_.push_back(e); }
    // Closes the rung circle and writes the constant list and the header; `data` fills the data
    // block, `states` overrides the rung-state count.
    void finish(std::vector<uint32_t> data = {}, int32_t states = -1) {
        if (!rung_addrs.empty()) nv[rung_next_] = rung_addrs.front();
        nv[llnv::kSec1End] = addr_of_word(cur_);
        emit({1, 1});
        for (const El& e : consts_) emit(e);
        emit({0, 0});
        const uint32_t end = addr_of_word(cur_);
        for (int w = llnv::kSec2End; w <= llnv::kSec2End + 4; ++w) nv[w] = end;
        // Six empty table sections at the end of the code.
        for (int e = 0; e < 6; ++e) {
            nv[llnv::kTmrTable + 3 * e] = end;
            nv[llnv::kTmrTable + 3 * e + 1] = ram_addr + llram::kDataOffset;
            nv[llnv::kTmrTable + 3 * e + 2] = 0;
        }
        nv[llnv::kCodeSize] = kLLNVBytes - kLLCodeOffset;
        nv[llnv::kCodeStart] = nv_addr + kLLCodeOffset;
        nv[llnv::kRungState] = ram_addr + 0x100u;
        nv[llnv::kRungCount] = states >= 0 ? static_cast<uint32_t>(states) : static_cast<uint32_t>(rung_addrs.size());
        nv[llnv::kLoaded] = 1;
        nv[llnv::kDataCount] = static_cast<uint32_t>(data.size());
        for (size_t i = 0; i < data.size(); ++i) nv[llnv::kData + i] = data[i];
        nv[llnv::kDataComplete] = 1;
    }
    // Writes the words at word index w onward (a table or any raw words).
    void words_at(int w, std::initializer_list<uint32_t> ws) {
        for (uint32_t v : ws) nv[w++] = v;
    }
    // The program file: the image big-endian, then the 23 relocation words.
    Bytes file(const std::vector<uint32_t>& reloc) const {
        Bytes b(static_cast<size_t>(kLLFileBytes));
        for (int w = 0; w < llnv::kWords; ++w) put_be(b, 4u * w, nv[w]);
        for (int k = 0; k < kLLRelocWords; ++k) put_be(b, kLLNVBytes + 4u * k, reloc[k]);
        return b;
    }

private:
    int cur_ = 0;
    int rung_next_ = 0;
    std::vector<El> consts_;
    void emit(El e) {
        nv[cur_++] = static_cast<uint32_t>(e.code);
        nv[cur_++] = e.opnd;
    }
};

// Relocation words for pools at the given bases (0: the map's fixed base) with counts.
inline std::vector<uint32_t> reloc_words(const uint32_t (&bases)[11], const int32_t (&counts)[11], uint32_t ram) {
    std::vector<uint32_t> r(kLLRelocWords);
    for (int k = 0; k < 11; ++k) {
        r[2 * k] = bases[k] != 0 ? bases[k] : ll_pool_base(k);
        r[2 * k + 1] = static_cast<uint32_t>(counts[k]);
    }
    r[22] = ram;
    return r;
}

inline Bytes read_bytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}
inline void write_bytes(const std::filesystem::path& p, const Bytes& b) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// ---- the engine bound to test pools, images and RAM areas ----
constexpr int kPoolCount[11] = {8, 8, 8, 1, 1, 1, 4, 4, 8, 4, 4};
struct Pools {
    float mr_r[8];
    int32_t mr_i[8];
    int32_t mr_b[8];
    float mw_r[1];
    int32_t mw_i[1];
    int32_t mw_b[1];
    float ll_r[4];
    int32_t ll_i[4];
    uint32_t ll_b[8];
    LadderTimer ll_t[4];
    LadderCounter ll_c[4];
};
inline Pools g_pools;
alignas(8) inline uint8_t g_nv[2][kLLNVBytes];
alignas(8) inline uint32_t g_ram[2][kLLRamBytes / 4];

// Binds everything at the fixed bases, images zeroed, program A current. With `ram` false the
// RAM areas are left for OpenLLMemory.
inline void bind_engine(bool ram = true) {
    std::memset(&g_pools, 0, sizeof g_pools);
    std::memset(g_nv, 0, sizeof g_nv);
    std::memset(g_ram, 0, sizeof g_ram);
    ll_map_reset();
    void* hosts[11] = {g_pools.mr_r, g_pools.mr_i, g_pools.mr_b, g_pools.mw_r, g_pools.mw_i, g_pools.mw_b,
                       g_pools.ll_r, g_pools.ll_i, g_pools.ll_b, g_pools.ll_t, g_pools.ll_c};
    for (int k = 0; k < 11; ++k) ll_bind_pool(k, hosts[k], kPoolCount[k]);
    ll_nv_attach(g_nv[0], g_nv[1]);
    LLNVSize = kLLNVBytes;
    LLRamSize = kLLRamBytes;
    PgmAInfo = LadderProgramInfo{};
    PgmBInfo = LadderProgramInfo{};
    PgmAInfo.number = 1;
    PgmBInfo.number = 2;
    PgmAInfo.nv_size = PgmBInfo.nv_size = kLLNVBytes;
    PgmA = &PgmAInfo;
    PgmB = &PgmBInfo;
    LLRamBaseA = ram ? reinterpret_cast<uint8_t*>(g_ram[0]) : nullptr;
    LLRamBaseB = ram ? reinterpret_cast<uint8_t*>(g_ram[1]) : nullptr;
    SetupPgmAddr(&PgmAInfo, g_nv[0], LLRamBaseA);
    SetupPgmAddr(&PgmBInfo, g_nv[1], LLRamBaseB);
    CurPgm = PgmA;
    interrupt_lli = restart_lli = 0;
    LLResyncRunning = LLResyncVal = 0;
    UpdateLLFileA = UpdateLLFileB = VConvertLLFileA = VConvertLLFileB = 0;
    bFirstPass = 0;
    current_time = 0;
    ll_as_built_clear();
}

// Copies an assembled image into program A's or B's image.
inline void load_image(const Asm& a, bool b = false) {
    std::memcpy(g_nv[b ? 1 : 0], a.nv.data(), kLLNVBytes);
}

}  // namespace lltest
