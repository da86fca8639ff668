// Ladder program memory, program files, relocation and the engine start (see ll_memory.h).
#include "runtime/ladder/ll_memory.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "runtime/ladder/ll_interp.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/tmr_lock.h"
#include "runtime/tmr/start.h"

// ---- state shared with the TMR message executor and the resynchronisation ----
LLProgram* CurPgm = nullptr;
// PgmA and PgmB stay null until ll_engine_setup points them at PgmAInfo and PgmBInfo. is_b
// compares with PgmB, so before that a program counts as A.
LLProgram* PgmA = nullptr;
LLProgram* PgmB = nullptr;
// Work marks for the file task, where 1 means pending. The UpdateLLFile pair asks for the image to
// be stored as it is, the VConvertLLFile pair for a downloaded image to be relocated first. A
// failed write sets its mark again.
int32_t UpdateLLFileA = 0, UpdateLLFileB = 0, VConvertLLFileA = 0, VConvertLLFileB = 0;
int32_t LLResyncCurPgm = 0, LLResyncRunning = 0, interrupt_lli = 0, restart_lli = 0;
uint8_t* LLNVBaseA = nullptr;
uint8_t* LLNVBaseB = nullptr;
int32_t LLNVSize = 0;
// Set together with LLBoolMemBytes by ll_bind_pool, so pointer and size stay in step; both are
// zero when the pool is unbound.
uint8_t* ll_b = nullptr;
int32_t LLBoolMemBytes = 0;
// Relocation words that go with a downloaded image, in the layout of current_reloc_words; the
// first kLLRelocWords entries are written to the file.
int32_t LL_MOffsets[30] = {};
// Edit count of the program that ll_engine_setup selected, or 0 when none survived.
int32_t pgm_switch_val = 0;

// ---- engine state ----
LadderApp ll_app;
int32_t LLRamSize = 0;
uint8_t* LLRamBaseA = nullptr;
uint8_t* LLRamBaseB = nullptr;
LadderProgramInfo PgmAInfo, PgmBInfo;
LLProgram* CurLoadPgm = nullptr;
// As-built pool bases and element counts of program A, taken from its file. They describe the
// addresses inside the image as stored, not where the pools are now.
uint32_t A_LLZ_mr_r = 0, A_LLZ_mr_i = 0, A_LLZ_mr_b = 0, A_LLZ_mw_r = 0, A_LLZ_mw_i = 0, A_LLZ_mw_b = 0,
         A_LLZ_ll_r = 0, A_LLZ_ll_i = 0, A_LLZ_ll_b = 0, A_LLZ_ll_t = 0, A_LLZ_ll_c = 0;
int32_t A_LLZ_NUM_mr_r = 0, A_LLZ_NUM_mr_i = 0, A_LLZ_NUM_mr_b = 0, A_LLZ_NUM_mw_real = 0, A_LLZ_NUM_mw_int = 0,
        A_LLZ_NUM_mw_bool = 0, A_LLZ_NUM_ll_real = 0, A_LLZ_NUM_ll_int = 0, A_LLZ_NUM_ll_bool = 0,
        A_LLZ_NUM_ll_t = 0, A_LLZ_NUM_ll_c = 0;
uint32_t LLZRamBaseA = 0;
uint32_t B_LLZ_mr_r = 0, B_LLZ_mr_i = 0, B_LLZ_mr_b = 0, B_LLZ_mw_r = 0, B_LLZ_mw_i = 0, B_LLZ_mw_b = 0,
         B_LLZ_ll_r = 0, B_LLZ_ll_i = 0, B_LLZ_ll_b = 0, B_LLZ_ll_t = 0, B_LLZ_ll_c = 0;
int32_t B_LLZ_NUM_mr_r = 0, B_LLZ_NUM_mr_i = 0, B_LLZ_NUM_mr_b = 0, B_LLZ_NUM_mw_real = 0, B_LLZ_NUM_mw_int = 0,
        B_LLZ_NUM_mw_bool = 0, B_LLZ_NUM_ll_real = 0, B_LLZ_NUM_ll_int = 0, B_LLZ_NUM_ll_bool = 0,
        B_LLZ_NUM_ll_t = 0, B_LLZ_NUM_ll_c = 0;
uint32_t LLZRamBaseB = 0;
// Index 0 is program A and index 1 program B. The base and count columns follow the order of
// llmap::Region, because the code indexes them with the pool number; a changed order would
// relocate addresses against the wrong pool.
const LLAsBuilt LLZ[2] = {
    {{&A_LLZ_mr_r, &A_LLZ_mr_i, &A_LLZ_mr_b, &A_LLZ_mw_r, &A_LLZ_mw_i, &A_LLZ_mw_b, &A_LLZ_ll_r, &A_LLZ_ll_i,
      &A_LLZ_ll_b, &A_LLZ_ll_t, &A_LLZ_ll_c},
     {&A_LLZ_NUM_mr_r, &A_LLZ_NUM_mr_i, &A_LLZ_NUM_mr_b, &A_LLZ_NUM_mw_real, &A_LLZ_NUM_mw_int, &A_LLZ_NUM_mw_bool,
      &A_LLZ_NUM_ll_real, &A_LLZ_NUM_ll_int, &A_LLZ_NUM_ll_bool, &A_LLZ_NUM_ll_t, &A_LLZ_NUM_ll_c},
     &LLZRamBaseA},
    {{&B_LLZ_mr_r, &B_LLZ_mr_i, &B_LLZ_mr_b, &B_LLZ_mw_r, &B_LLZ_mw_i, &B_LLZ_mw_b, &B_LLZ_ll_r, &B_LLZ_ll_i,
      &B_LLZ_ll_b, &B_LLZ_ll_t, &B_LLZ_ll_c},
     {&B_LLZ_NUM_mr_r, &B_LLZ_NUM_mr_i, &B_LLZ_NUM_mr_b, &B_LLZ_NUM_mw_real, &B_LLZ_NUM_mw_int, &B_LLZ_NUM_mw_bool,
      &B_LLZ_NUM_ll_real, &B_LLZ_NUM_ll_int, &B_LLZ_NUM_ll_bool, &B_LLZ_NUM_ll_t, &B_LLZ_NUM_ll_c},
     &LLZRamBaseB},
};
float* ll_r = nullptr;
int32_t* ll_i = nullptr;
LadderTimer* ll_t = nullptr;
LadderCounter* ll_c = nullptr;
// Program selection: 0 none, 1 program A, 2 program B, matching LadderProgramInfo::number.
int32_t pgm_switch = 0;
// 1 while a program file is being written; CloseLLMemory waits on it before it kills the file
// task.
int32_t LLFileUpdating = 0;
uint32_t ram_nvLLDATE = 0;
int32_t ll_created = 0, ll_port_type = 0;
// A zero id means there is no such task to kill in CloseLLMemory.
TASK_ID llComm1 = 0, llComm2 = 0, lliTask = 0, llFileTask = 0;
// Optional second receiver of each line that ll_say prints; null disables it.
void (*ll_console_hook)(const char* line) = nullptr;

namespace {

bool is_b(const LLProgram* p) { return p != nullptr && p == PgmB; }
int side(const LadderProgramInfo* p) { return is_b(p) ? 1 : 0; }

// Program files hold their words most significant byte first whatever the host's byte order:
// 0x12345678 is stored as 12 34 56 78. get_be is the exact inverse.
void put_be(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
}
uint32_t get_be(const uint8_t* in) {
    return (uint32_t{in[0]} << 24) | (uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) | in[3];
}

void say_name(const char* format, const char* name) {
    char line[kLLNameMax + 64];
    std::snprintf(line, sizeof line, format, name);
    ll_say(line);
}

// The current relocation words of a program: the map's pool bases and counts, then its RAM area.
void current_reloc_words(const LadderProgramInfo* p, int32_t* words) {
    for (int k = 0; k < llmap::kPools; ++k) {
        words[2 * k] = static_cast<int32_t>(ll_pool_base(k));
        // Turns bound bytes back into elements: 320 bytes of timers give 10. An unbound pool gives
        // 0, which in_pool later matches with no address.
        words[2 * k + 1] = static_cast<int32_t>(ll_regions[k].bytes / ll_elem_bytes(k));
    }
    words[22] = static_cast<int32_t>(p->ram_addr);
}

// Writes the image and the 23 words to name + ".tmp", then renames it over the file, so that
// a failed or killed writer leaves the old file whole. 0 done, -1 failed (reported).
int32_t write_program_file(LadderProgramInfo* p, const int32_t* reloc) {
    char name[kLLNameMax];
    char tmp[kLLNameMax + 8];
    ll_file_name(p, name, sizeof name);
    // Without an application name ll_file_name returns an empty name, and the write is refused
    // before anything is created.
    if (name[0] == 0 || p->nv == nullptr) return -1;
    std::snprintf(tmp, sizeof tmp, "%s.tmp", name);
    const int fd = KZOS_CreateFileWrite(tmp);
    if (fd == 0) {
        say_name("Error opening LL FileName %s", name);
        return -1;
    }
    uint8_t chunk[4096];   // on the writer's own stack: the writers are different tasks
    bool ok = true;
    const int words = LLNVSize / 4;
    for (int w = 0; ok && w < words;) {
        int n = 0;
        // Converts at most 1024 words at a time, which is exactly the 4096 bytes of chunk; the
        // last block may be shorter.
        for (; n < 1024 && w < words; ++n, ++w) put_be(chunk + 4 * n, p->nv[w]);
        ok = KZOS_WriteFile(fd, chunk, 4 * n) == 1;
    }
    // The relocation words follow directly after the image, where UpdateLLRamFromFile expects
    // them.
    for (int k = 0; ok && k < kLLRelocWords; ++k) put_be(chunk + 4 * k, static_cast<uint32_t>(reloc[k]));
    if (ok) ok = KZOS_WriteFile(fd, chunk, 4 * kLLRelocWords) == 1;
    // The file is closed even after a failed write, and the result of the close counts too: data
    // that could not be flushed must not replace the old file.
    const bool closed = KZOS_CloseFile(fd) == 1;
    if (ok && !closed) {
        say_name("Error flushing LL file %s", name);
        char event[kLLNameMax + 32];
        std::snprintf(event, sizeof event, "Error flushing file %s", name);
        SendAppEvent(6, event);
    } else if (!ok) {
        say_name("Error writing LL file %s", name);
    }
    if (ok && closed && KZOS_RenameFile(tmp, name) == 1) return 0;
    if (ok && closed) say_name("Error renaming LL file %s", name);
    // Reached only on failure, including a failed rename, so no partial temporary file stays
    // behind.
    KZOS_DeleteFile(tmp);
    return -1;
}

// A write that failed marks its work again, so the next pass of the file-update task retries it.
int32_t write_and_mark(LadderProgramInfo* p, const int32_t* reloc, int32_t& mark) {
    LLFileUpdating = 1;
    const int32_t r = write_program_file(p, reloc);
    if (r != 0) mark = 1;
    LLFileUpdating = 0;
    return r;
}

// The stored date is up to 24 characters without a guaranteed terminator, hence the bounded
// compare. A null build date is compared as empty text.
bool date_matches(const LadderProgramInfo* p) {
    char text[24];
    ll_date_unpack(&nvw(p, llnv::kDate), text);
    const char* want = ll_app.build_date != nullptr ? ll_app.build_date : "";
    return std::strncmp(text, want, 24) == 0;
}

// Both words are needed: kLoaded alone can stand in an image whose data never became complete.
bool ready(const LadderProgramInfo* p) {
    return nvw(p, llnv::kLoaded) == 1 && nvw(p, llnv::kDataComplete) == 1;
}

// As-built range test of pool k: base <= address < base + count * size, signed compare.
int32_t in_pool(uint32_t address, int32_t program, int k) {
    const LLAsBuilt& z = LLZ[program == 1 ? 0 : 1];
    const int64_t base = static_cast<int32_t>(*z.base[k]);
    const int64_t a = static_cast<int32_t>(address);
    return a >= base && a < base + static_cast<int64_t>(*z.count[k]) * ll_elem_bytes(k) ? 1 : 0;
}

}  // namespace

// Flushes at once so that a line is visible even if the process ends soon after.
void ll_say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
    if (ll_console_hook != nullptr) ll_console_hook(line);
}

// Takes the first character of each word from its top byte, so 0x4A616E20 gives "Jan ". All 24
// bytes are filled and no terminator is added, so callers must bound their reads.
void ll_date_unpack(const uint32_t* words, char out[24]) {
    for (int i = 0; i < 24; ++i) out[i] = static_cast<char>(words[i / 4] >> (24 - 8 * (i % 4)));
}

// Inverse of ll_date_unpack. Short text is padded with zero bytes, so "AB" gives 0x41420000 and
// five zero words; null text gives six zero words, and anything past 24 characters is dropped.
void ll_date_pack(const char* text, uint32_t* words) {
    const size_t n = text != nullptr ? ::strnlen(text, 24) : 0;
    for (int w = 0; w < 6; ++w) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const size_t c = static_cast<size_t>(4 * w + i);
            v |= static_cast<uint32_t>(c < n ? static_cast<uint8_t>(text[c]) : 0) << (24 - 8 * i);
        }
        words[w] = v;
    }
}

// Only records the host pointers. The map regions are bound later by SetupPgmAddr, so this has to
// run before ll_engine_setup, which fails when either image is null.
void ll_nv_attach(uint8_t* image_a, uint8_t* image_b) {
    LLNVBaseA = image_a;
    LLNVBaseB = image_b;
}

void ll_as_built_clear() {
    for (const LLAsBuilt& z : LLZ) {
        for (int k = 0; k < llmap::kPools; ++k) {
            *z.base[k] = 0;
            *z.count[k] = 0;
        }
        *z.ram_base = 0;
    }
}

void ll_bind_pool(int pool, void* host, int32_t count) {
    ll_map_bind_pool(pool, host, count);
    // The pointer is read back from the map instead of taken from host, because the map may have
    // refused the binding. The typed globals are then null, just as the region is unbound.
    uint8_t* const bound = pool >= 0 && pool < llmap::kPools ? ll_regions[pool].host : nullptr;
    switch (pool) {
    case llmap::kLlR: ll_r = reinterpret_cast<float*>(bound); break;
    case llmap::kLlI: ll_i = reinterpret_cast<int32_t*>(bound); break;
    case llmap::kLlT: ll_t = reinterpret_cast<LadderTimer*>(bound); break;
    case llmap::kLlC: ll_c = reinterpret_cast<LadderCounter*>(bound); break;
    case llmap::kLlB:
        ll_b = bound;
        LLBoolMemBytes = static_cast<int32_t>(ll_regions[pool].bytes);
        break;
    default: break;
    }
}

// Needs number, nv_size and LLRamSize to be set first, since they choose the side and the bound
// sizes. Binds both regions and points valid, switch_val and before_switch straight into the
// image, so writing through them changes the program itself.
void SetupPgmAddr(LadderProgramInfo* p, uint8_t* nv_base, uint8_t* ram_base) {
    const bool b = p->number == 2;
    p->nv = reinterpret_cast<uint32_t*>(nv_base);
    p->nv_addr = b ? kLLNVAddrB : kLLNVAddrA;
    p->ram = reinterpret_cast<uint32_t*>(ram_base);
    p->ram_addr = b ? kLLRamAddrB : kLLRamAddrA;
    ll_map_bind(b ? llmap::kNvB : llmap::kNvA, nv_base, nv_base != nullptr ? static_cast<uint32_t>(p->nv_size) : 0);
    ll_map_bind(b ? llmap::kRamB : llmap::kRamA, ram_base, ram_base != nullptr ? static_cast<uint32_t>(LLRamSize) : 0);
    p->valid = p->nv != nullptr ? reinterpret_cast<int32_t*>(&p->nv[llnv::kLoaded]) : nullptr;
    p->switch_val = p->nv != nullptr ? reinterpret_cast<int32_t*>(&p->nv[llnv::kEditCount]) : nullptr;
    p->before_switch = p->nv != nullptr ? reinterpret_cast<int32_t*>(&p->nv[llnv::kCurIdent]) : nullptr;
    if (p->ram != nullptr) {
        // The RAM header holds ladder addresses, not host pointers, so these values have to pass
        // through the map to be used.
        p->ram[llram::kCodeStart] = p->nv_addr + kLLCodeOffset;
        p->ram[llram::kCodeSize] = static_cast<uint32_t>(p->nv_size - kLLCodeOffset);
        p->ram[llram::kDataPtr] = p->ram_addr + llram::kDataOffset;
    }
}

// Anything other than PgmB, null included, selects image A. Needs LLNVSize, so nothing is cleared
// before ll_engine_setup has set it.
void ClearNvMemArea(LLProgram* program) {
    uint8_t* image = is_b(program) ? LLNVBaseB : LLNVBaseA;
    if (image != nullptr && LLNVSize > 0) std::memset(image, 0, static_cast<size_t>(LLNVSize));
}

void ll_file_name(const LadderProgramInfo* p, char* out, int size) {
    if (ll_app.app_name == nullptr) {
        out[0] = 0;
        return;
    }
    std::snprintf(out, static_cast<size_t>(size), "%s%s", ll_app.app_name, is_b(p) ? ".llb" : ".lla");
}

// For an image already relocated to this CPU: the current pool bases go with it, so the stored
// words describe the addresses the image really holds.
int32_t UpdateLLFileFromRam(LadderProgramInfo* p, const char*) {
    int32_t words[kLLRelocWords];
    current_reloc_words(p, words);
    return write_and_mark(p, words, is_b(p) ? UpdateLLFileB : UpdateLLFileA);
}

// For an image that still holds foreign addresses: the caller's words are stored with it. A
// failure marks the conversion again rather than the plain store, because the image is not yet
// relocated.
int32_t UpdateLLFileFromRamRed(LadderProgramInfo* p, const int32_t* words, const char*) {
    return write_and_mark(p, words, is_b(p) ? VConvertLLFileB : VConvertLLFileA);
}

// Loads image and as-built words together; the addresses in the image stay as built until
// ConvertRamToVirtual moves them. Returns 1 when loaded, 0 with kLoaded cleared otherwise. The
// static buffer allows only one call at a time.
int32_t UpdateLLRamFromFile(LadderProgramInfo* p, const char* name, uint8_t* image) {
    static LadderProgramFile stored;
    uint8_t* const file = reinterpret_cast<uint8_t*>(&stored);
    uint32_t* nv = reinterpret_cast<uint32_t*>(image);
    const int fd = KZOS_OpenFileRead(name);
    if (fd == 0) {
        if (nv != nullptr) nv[llnv::kLoaded] = 0;
        return 0;
    }
    int32_t got = 0;
    // A read may return fewer bytes than asked, so it continues until the file is complete or
    // nothing more comes.
    while (got < kLLFileBytes) {
        const int n = KZOS_ReadFileBytes(fd, file + got, kLLFileBytes - got);
        if (n <= 0) break;
        got += n;
    }
    KZOS_CloseFile(fd);
    // A file cut short (a lost write, a full disk) is never taken in part.
    if (got < kLLFileBytes || nv == nullptr) {
        say_name("Error in LLReadFile()  %s", name);
        if (nv != nullptr) nv[llnv::kLoaded] = 0;
        return 0;
    }
    // The image is touched only once the whole file is in the buffer, so a short file changes
    // nothing in it but kLoaded.
    for (int w = 0; w < llnv::kWords; ++w) nv[w] = get_be(file + 4 * w);
    const LLAsBuilt& z = LLZ[side(p)];
    const uint8_t* r = stored.reloc;
    for (int k = 0; k < llmap::kPools; ++k) {
        *z.base[k] = get_be(r + 8 * k);
        *z.count[k] = static_cast<int32_t>(get_be(r + 8 * k + 4));
    }
    *z.ram_base = get_be(r + 88);
    return 1;
}

// The lower bound is tested first, so the unsigned subtraction cannot wrap for an address below
// the base.
int32_t isBase(uint32_t address, int32_t, uint32_t base) {
    return address >= base && address - base < static_cast<uint32_t>(kLLNVBytes) ? 1 : 0;
}
int32_t isRamBase(uint32_t address, int32_t program) {
    const uint32_t base = program == 1 ? LLZRamBaseA : LLZRamBaseB;
    return address >= base && address - base < static_cast<uint32_t>(kLLNVBytes) ? 1 : 0;
}
// These wrappers give in_pool one signature per pool, so that ConvertRamToVirtual can hold them in
// a table.
int32_t isMrR(uint32_t a, int32_t p) { return in_pool(a, p, llmap::kMrR); }
int32_t isMrI(uint32_t a, int32_t p) { return in_pool(a, p, llmap::kMrI); }
int32_t isMrB(uint32_t a, int32_t p) { return in_pool(a, p, llmap::kMrB); }
int32_t isMwR(uint32_t a, int32_t p) { return in_pool(a, p, llmap::kMwR); }
int32_t isMwI(uint32_t a, int32_t p) { return in_pool(a, p, llmap::kMwI); }
int32_t isMwB(uint32_t a, int32_t p) { return in_pool(a, p, llmap::kMwB); }
int32_t isLlR(uint32_t a, int32_t p) { return in_pool(a, p, llmap::kLlR); }
int32_t isLlI(uint32_t a, int32_t p) { return in_pool(a, p, llmap::kLlI); }
int32_t isLlB(uint32_t a, int32_t p) { return in_pool(a, p, llmap::kLlB); }
int32_t isLlT(uint32_t a, int32_t p) { return in_pool(a, p, llmap::kLlT); }
int32_t isLlC(uint32_t a, int32_t p) { return in_pool(a, p, llmap::kLlC); }

// A misaligned address, or one outside the bound regions, is ignored without a report.
void ReProgLLVal(int32_t value, uint32_t address) {
    uint32_t* w = ll_word(address);
    if (w != nullptr) *w = static_cast<uint32_t>(value);
}

// Moves the addresses in an image from their as-built places to the current ones: first the
// header, then the words from the code start on. Needs the as-built words of the same file in LLZ.
// The header must be moved first, because the range of the second step is read from it.
void ConvertRamToVirtual(LadderProgramInfo* p, uint32_t nv_addr) {
    if (p->nv == nullptr) return;
    const int prog = p->number == 2 ? 2 : 1;
    const LLAsBuilt& z = LLZ[prog == 1 ? 0 : 1];
    uint32_t* nv = p->nv;
    // The image's build-time base, and how far it and the RAM area have moved since.
    const uint32_t OldBase = nv[llnv::kCodeStart] - static_cast<uint32_t>(kLLCodeOffset);
    // Offsets are old minus new in unsigned arithmetic, so upward moves wrap correctly: from
    // 0x20000000 to 0x21000000 the offset is 0xFF000000, and subtracting it adds 0x01000000.
    const uint32_t LLNVOffset = OldBase - nv_addr;
    const uint32_t LLRamOffset = *z.ram_base - p->ram_addr;

    nv[llnv::kCodeStart] -= LLNVOffset;
    nv[llnv::kSec1End] -= LLNVOffset;
    // Six entries of three words: an image address, a RAM address and a third word that must not
    // move. In the last entry that third word serves below as a word count.
    for (int e = 0; e < 6; ++e) {
        nv[llnv::kTmrTable + 3 * e] -= LLNVOffset;
        nv[llnv::kTmrTable + 3 * e + 1] -= LLRamOffset;
    }
    for (int w = llnv::kSec2End; w <= llnv::kSec2End + 4; ++w) nv[w] -= LLNVOffset;
    nv[llnv::kRungState] -= LLRamOffset;
    // Moved under the same condition as its use below, where it gives the end of the range.
    if (RedundantCpusExpected != 0) nv[llnv::kRedTable] -= LLNVOffset;

    // How far each pool has moved: as-built base minus current base.
    auto moved = [&z](int k) { return *z.base[k] - ll_pool_base(k); };
    const uint32_t MRR_Offset = moved(llmap::kMrR), MRI_Offset = moved(llmap::kMrI), MRB_Offset = moved(llmap::kMrB);
    const uint32_t MWR_Offset = moved(llmap::kMwR), MWI_Offset = moved(llmap::kMwI), MWB_Offset = moved(llmap::kMwB);
    const uint32_t LLR_Offset = moved(llmap::kLlR), LLI_Offset = moved(llmap::kLlI), LLB_Offset = moved(llmap::kLlB);
    const uint32_t LLT_Offset = moved(llmap::kLlT), LLC_Offset = moved(llmap::kLlC);
    const uint32_t pool_off[llmap::kPools] = {MRR_Offset, MRI_Offset, MRB_Offset, MWR_Offset, MWI_Offset, MWB_Offset,
                                              LLR_Offset, LLI_Offset, LLB_Offset, LLT_Offset, LLC_Offset};

    // The range: from the code start to the end of the last table section of the build,
    // never past the end of the image.
    const uint32_t start = nv[llnv::kCodeStart];
    // Signed 64 bits keep a large or negative count from wrapping the end. On a cleared image the
    // header shift gives start and end the same address, nv_addr + kLLCodeOffset, so the function
    // returns before the loop.
    int64_t end;
    if (RedundantCpusExpected != 0) {
        end = static_cast<int64_t>(nv[llnv::kRedTable]) + 12 * static_cast<int64_t>(static_cast<int32_t>(nv[llnv::kRedCount]));
    } else if (TMRCpusExpected == 1) {
        end = static_cast<int64_t>(nv[llnv::kTmrTable + 15]) + 4 * static_cast<int64_t>(static_cast<int32_t>(nv[llnv::kTmrTable + 17]));
    } else {
        end = nv[llnv::kSec2End];
    }
    const int64_t image_end = static_cast<int64_t>(nv_addr) + LLNVSize;
    if (end > image_end) end = image_end;
    // Byte offset of the code start in the image. It must lie inside before it can index nv; an
    // empty range ends here with only the header moved.
    const int64_t first = static_cast<int64_t>(start) - nv_addr;
    if (first < 0 || first >= LLNVSize || end <= static_cast<int64_t>(start)) return;
    const int64_t count = (end - start) / 4;

    using RangeTest = int32_t (*)(uint32_t, int32_t);
    static constexpr RangeTest kPoolTests[llmap::kPools] = {isMrR, isMrI, isMrB, isMwR, isMwI, isMwB,
                                                           isLlR, isLlI, isLlB, isLlT, isLlC};
    for (int64_t i = 0; i < count; ++i) {
        uint32_t& w = nv[first / 4 + i];
        // Each word is moved at most once: image first, then the pools in order, RAM last. Without
        // the early exit a moved word could fall into another as-built range and move again. A
        // word in no range stays as it is.
        if (isBase(w, 0, OldBase)) {
            w -= LLNVOffset;
            continue;
        }
        bool done = false;
        for (int k = 0; k < llmap::kPools && !done; ++k) {
            if (kPoolTests[k](w, prog)) {
                // For example, with kMrI built at 0x00450000 and now at 0x11000000, the offset is
                // 0xEF450000, and the word 0x00450010 becomes 0x11000010.
                w -= pool_off[k];
                done = true;
            }
        }
        if (!done && isRamBase(w, prog)) w -= LLRamOffset;
    }
}

// Sums the words from first up to but not including last, wrapping at 32 bits. A part word at the
// end counts whole: 10 bytes take 3 words. The range is checked beforehand, so ll_word cannot
// return null in the loop; an empty, misaligned or unbound range gives 0.
int32_t cal_nv_checksum(uint32_t first, uint32_t last) {
    if (first >= last || !ll_range_ok(first, (static_cast<int64_t>(last) - first + 3) / 4)) return 0;
    uint32_t sum = 0;
    for (uint32_t a = first; a < last; a += 4) sum += *ll_word(a);
    return static_cast<int32_t>(sum);
}

int32_t verify_nv_checksum(uint32_t first, uint32_t last, int32_t value) {
    return cal_nv_checksum(first, last) == value ? 1 : 0;
}

// Clears both images before loading, so a missing or short file leaves an empty program. That is
// no failure here; only missing RAM makes the result 0. PgmA, PgmB, LLNVSize and LLRamSize must
// already be set.
int32_t OpenLLMemory() {
    char name[kLLNameMax];
    ClearNvMemArea(PgmA);
    ClearNvMemArea(PgmB);
    ll_file_name(&PgmAInfo, name, sizeof name);
    UpdateLLRamFromFile(&PgmAInfo, name, LLNVBaseA);
    ll_file_name(&PgmBInfo, name, sizeof name);
    UpdateLLRamFromFile(&PgmBInfo, name, LLNVBaseB);
    LLRamBaseA = static_cast<uint8_t*>(KZOS_GetMem(static_cast<uint32_t>(LLRamSize)));
    LLRamBaseB = static_cast<uint8_t*>(KZOS_GetMem(static_cast<uint32_t>(LLRamSize)));
    return LLRamBaseA != nullptr && LLRamBaseB != nullptr ? 1 : 0;
}

void CloseLLMemory() {
    // Gives a file write in progress up to 5 seconds (100 times 50 ms) to finish before its task
    // is killed.
    for (int i = 0; i < 100 && LLFileUpdating != 0; ++i) KZOS_SleepMillisec(50);
    if (lliTask != 0) KZOS_KillProcess(lliTask);
    if (llFileTask != 0) KZOS_KillProcess(llFileTask);
    lliTask = llFileTask = 0;
    if (LLi_ReleaseSem != 0) KZOS_CloseSemaphore(LLi_ReleaseSem);
    LLi_ReleaseSem = 0;
    if (llComm1 != 0) KZOS_KillProcess(llComm1);
    if (llComm2 != 0) KZOS_KillProcess(llComm2);
    llComm1 = llComm2 = 0;
    // The RAM regions are unbound before their memory is freed, so that a later lookup fails
    // instead of reaching freed memory.
    ll_map_bind(llmap::kRamA, nullptr, 0);
    ll_map_bind(llmap::kRamB, nullptr, 0);
    if (LLRamBaseA != nullptr) KZOS_FreeMem(LLRamBaseA);
    if (LLRamBaseB != nullptr) KZOS_FreeMem(LLRamBaseB);
    LLRamBaseA = LLRamBaseB = nullptr;
}

// Mode 1 also loads the files and relocates the images; other modes work on the images and RAM
// already in place. Returns 0 only for missing memory: having no usable program, or a cleared
// run_flag, still returns 1 with the engine halted.
int32_t ll_engine_setup(int32_t mode, int32_t run_flag) {
    LLRamSize = kLLRamBytes;
    LLNVSize = kLLNVBytes;
    PgmAInfo.nv_size = PgmBInfo.nv_size = kLLNVBytes;
    // Set ahead of OpenLLMemory, which uses these pointers to tell the two file names and images
    // apart.
    PgmA = &PgmAInfo;
    PgmB = &PgmBInfo;
    if (mode == 1 && OpenLLMemory() == 0) return 0;
    ram_nvLLDATE = kLLRamAddrA;
    PgmAInfo.number = 1;
    SetupPgmAddr(&PgmAInfo, LLNVBaseA, LLRamBaseA);
    if (mode == 1) ConvertRamToVirtual(&PgmAInfo, PgmAInfo.nv_addr);
    PgmBInfo.number = 2;
    SetupPgmAddr(&PgmBInfo, LLNVBaseB, LLRamBaseB);
    if (mode == 1) ConvertRamToVirtual(&PgmBInfo, PgmBInfo.nv_addr);
    if (LLNVBaseA == nullptr || LLNVBaseB == nullptr) return 0;

    // Selection of the active program.
    const LadderProgramInfo* a = &PgmAInfo;
    const LadderProgramInfo* b = &PgmBInfo;
    const bool ra = ready(a), rb = ready(b);
    // Both counts are kept in locals because the clearing below would wipe them from the image.
    const int32_t ea = static_cast<int32_t>(nvw(a, llnv::kEditCount));
    const int32_t eb = static_cast<int32_t>(nvw(b, llnv::kEditCount));
    if (ra && rb) {
        // The higher edit count wins and a tie goes to B: counts 8 and 7 select A, 7 and 7 select
        // B.
        pgm_switch = ea > eb ? 1 : 2;
        pgm_switch_val = ea > eb ? ea : eb;
    } else if (ra) {
        ClearNvMemArea(PgmB);
        pgm_switch = 1;
        pgm_switch_val = ea;
    } else if (rb) {
        pgm_switch = 2;
        pgm_switch_val = eb;
    } else {
        pgm_switch = 0;
        pgm_switch_val = 0;
        ClearNvMemArea(PgmA);
        ClearNvMemArea(PgmB);
    }

    // Checks: a program of another build, or left incomplete, becomes absent.
    interrupt_lli = 1;
    LLResyncRunning = 0;
    for (LadderProgramInfo* p : {&PgmAInfo, &PgmBInfo}) {
        if (nvw(p, llnv::kLoaded) == 1 && (!date_matches(p) || nvw(p, llnv::kDataComplete) != 1)) {
            nvw(p, llnv::kLoaded) = 0;
            // A zero here sends the choice to the fallback below instead of leaving a rejected
            // program selected.
            if (pgm_switch == p->number) pgm_switch = 0;
        }
    }
    // Without a surviving program the engine stays halted and announces nothing. When the
    // selected program failed, the one that survived its checks takes its place.
    const bool sa = ready(a), sb = ready(b);
    if (!sa && !sb) {
        pgm_switch = 0;
        pgm_switch_val = 0;
        return 1;
    }
    // For example, with counts 9 and 4 program A is selected first; if its date does not match, B
    // takes over and pgm_switch_val becomes 4.
    if (pgm_switch == 0) {
        pgm_switch = sb ? 2 : 1;
        pgm_switch_val = sb ? eb : ea;
    }
    if (run_flag != 0 && pgm_switch != 0) {
        // CurPgm is set before interrupt_lli drops to 0, so the engine is never released without a
        // program.
        CurPgm = pgm_switch == 2 ? PgmB : PgmA;
        LLResyncCurPgm = pgm_switch;
        if (mode == 1) ll_say(pgm_switch == 1 ? "LL Pgm A Running" : "LL Pgm B Running");
        LLResyncRunning = 1;
        interrupt_lli = 0;
    } else {
        pgm_switch = 0;
    }
    return 1;
}

// Start routine of one link. Mode 1 starts the link, interpreter and file tasks; any other mode
// adds only the second link. A failure sets error_word, if given, and returns 0.
int32_t ll_task(int32_t device, int32_t, int32_t, int32_t* error_word, int32_t run_flag,
                int32_t* running_status, int32_t mode, int32_t slice_length, int32_t port_kind) {
    KZOS_SleepMillisec(2000);
    ll_port_type = port_kind;
    if (ll_engine_setup(mode, run_flag) == 0) {
        if (error_word != nullptr) *error_word = 1;
        return 0;
    }
    // This block is handed to the llcomm task and must outlive this call, so it is not freed here
    // on success. The order of its four entries is the contract with that task.
    auto* link = static_cast<intptr_t*>(KZOS_GetMem(4 * sizeof(intptr_t)));
    if (link == nullptr) {
        if (error_word != nullptr) *error_word = 1;
        return 0;
    }
    link[0] = device;
    link[1] = reinterpret_cast<intptr_t>(running_status);
    link[2] = reinterpret_cast<intptr_t>(error_word);
    link[3] = port_kind;
    if (mode == 1) {
        llComm1 = KZOS_CreateProcess(llcomm, 4096, 40, "llcomm", reinterpret_cast<intptr_t>(link));
        auto* start = static_cast<LLStartRecord*>(KZOS_GetMem(sizeof(LLStartRecord)));
        if (start == nullptr) {
            if (error_word != nullptr) *error_word = 1;
            return 0;
        }
        start->running_status = running_status;
        start->slice_length = slice_length;
        lliTask = KZOS_CreateProcess(run_ll_int, 4096, 24, "run_ll_int", reinterpret_cast<intptr_t>(start));
        llFileTask = KZOS_CreateProcess(TMR_LLFile, 4096, 40, "TMR_LLFile", 0);
    } else {
        llComm2 = KZOS_CreateProcess(llcomm, 4096, 40, "llcomm", reinterpret_cast<intptr_t>(link));
    }
    ll_created = 1;
    return 1;
}

// Runs one pass over the four marks. Each is cleared before its work starts, so a request raised
// during the write is not lost but served in the next pass.
void CheckForLLFileUpdate() {
    char name[kLLNameMax];
    if (UpdateLLFileA == 1) {
        UpdateLLFileA = 0;
        UpdateLLFileFromRam(&PgmAInfo, "A");
    }
    if (UpdateLLFileB == 1) {
        UpdateLLFileB = 0;
        UpdateLLFileFromRam(&PgmBInfo, "B");
    }
    // A downloaded image holds the downloading CPU's addresses: written with its relocation
    // words and read back, it relocates to this CPU's addresses and is stored again. A failed
    // first write leaves the mark set for the next pass.
    for (LadderProgramInfo* p : {&PgmAInfo, &PgmBInfo}) {
        int32_t& mark = p == &PgmBInfo ? VConvertLLFileB : VConvertLLFileA;
        if (mark != 1) continue;
        mark = 0;
        ll_file_name(p, name, sizeof name);
        if (UpdateLLFileFromRamRed(p, LL_MOffsets, "V") == 0 &&
            UpdateLLRamFromFile(p, name, reinterpret_cast<uint8_t*>(p->nv)) == 1) {
            ConvertRamToVirtual(p, p->nv_addr);
            // If this last store fails, it raises the plain update mark, so the retry stores the
            // converted image and does not relocate it twice.
            UpdateLLFileFromRam(p, "V");
        }
    }
}

// Waits for app_inited, then polls every 100 ms. While CpuInSync is 0 the pass is skipped and the
// marks stay pending.
int TMR_LLFile(intptr_t) {
    KZOS_WaitSemaphore(app_inited, -1);
    for (;;) {
        KZOS_SleepMillisec(100);
        if (CpuInSync != 0) CheckForLLFileUpdate();
    }
}
