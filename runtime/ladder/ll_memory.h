// Ladder program memory: the two program images (A and B) with their RAM areas, the record
// that binds a program to them, the program files that mirror the images, the relocation of an
// image built against other addresses, and the start and stop of the ladder engine.
//
// An image is held as host-order 32-bit words; its program file stores every word big-endian,
// followed by the 23 relocation words. Text in an image (the build date) is packed four
// characters to a word, the first in the most significant byte, so that it reads the same in
// the file. Every address inside an image is an address of the ladder map (ll_map.h).
#pragma once

#include <cstdint>

#include "runtime/ladder/ll_map.h"
#include "runtime/platform/kernel.h"
#include "runtime/tmr/tmr_msg.h"

// ---- sizes and layout ----
constexpr int32_t kLLNVBytes = 0xA0000;          // one program image
constexpr int32_t kLLRamBytes = 0x8000;          // one RAM area
constexpr int32_t kLLCodeOffset = 0xA4;          // byte offset of the first code element
constexpr int kLLRelocWords = 23;
constexpr int kLLNameMax = 128;                 // program file names, terminator included
constexpr int32_t kLLFileBytes = kLLNVBytes + 4 * kLLRelocWords;   // 655,452

// Word indexes of an image.
namespace llnv {
constexpr int kChecksum = 0;
constexpr int kCodeSize = 1;
constexpr int kIdent = 2;
constexpr int kDate = 4;          // 6 words, 24 characters
constexpr int kLoaded = 10;
constexpr int kCodeStart = 11;
constexpr int kSec1End = 12;
constexpr int kSec2End = 13;      // .. 17: ends of sections 2 to 6
constexpr int kRungState = 18;
constexpr int kRungCount = 19;
constexpr int kRedTable = 20;
constexpr int kRedCount = 21;
constexpr int kTmrTable = 22;     // six entries {NV start, RAM start, word count}
constexpr int kLayoutEnd = 40;
constexpr int kCode = 41;
constexpr int kDataCount = 0x20000;
constexpr int kCurIdent = 0x20001;
constexpr int kEditCount = 0x20002;
constexpr int kDataComplete = 0x20003;
constexpr int kData = 0x20004;
constexpr int kWords = kLLNVBytes / 4;
}  // namespace llnv

// Word indexes of a RAM area's header; the RAM data follow it.
namespace llram {
constexpr int kDate = 0;          // 6 words
constexpr int kChecksum = 6;
constexpr int kCodeStart = 7;
constexpr int kCodeSize = 8;
constexpr int kSpare = 9;
constexpr int kDataPtr = 10;
constexpr int32_t kDataOffset = 44;
}  // namespace llram

// One program. The base part is what the TMR message executor and the resynchronisation use
// (loaded flag, edit counter, current ident).
struct LadderProgramInfo : LLProgram {
    int32_t number = 0;          // 1 A, 2 B
    uint32_t* nv = nullptr;      // image words (host)
    uint32_t nv_addr = 0;        // map address of the image
    uint32_t* ram = nullptr;     // RAM area words (host)
    uint32_t ram_addr = 0;       // map address of the RAM area
    int32_t nv_size = 0;         // bytes of the image
    int32_t spare = 0;
};
inline uint32_t& nvw(const LadderProgramInfo* p, int word) { return p->nv[word]; }
inline LadderProgramInfo* ll_info(LLProgram* p) { return static_cast<LadderProgramInfo*>(p); }

// A program file as stored: the image, then the relocation words (for each pool in map order
// its base and its element count, then the program's RAM area base), every word big-endian.
struct LadderProgramFile {
    uint8_t image[kLLNVBytes];
    uint8_t reloc[4 * kLLRelocWords];
};
static_assert(sizeof(LadderProgramFile) == kLLFileBytes);

// As-built bases and counts of programs A and B (prefixes A_LLZ_ and B_LLZ_), kept from their
// files' relocation words.
extern uint32_t A_LLZ_mr_r, A_LLZ_mr_i, A_LLZ_mr_b, A_LLZ_mw_r, A_LLZ_mw_i, A_LLZ_mw_b, A_LLZ_ll_r,
    A_LLZ_ll_i, A_LLZ_ll_b, A_LLZ_ll_t, A_LLZ_ll_c;
extern int32_t A_LLZ_NUM_mr_r, A_LLZ_NUM_mr_i, A_LLZ_NUM_mr_b, A_LLZ_NUM_mw_real, A_LLZ_NUM_mw_int,
    A_LLZ_NUM_mw_bool, A_LLZ_NUM_ll_real, A_LLZ_NUM_ll_int, A_LLZ_NUM_ll_bool, A_LLZ_NUM_ll_t, A_LLZ_NUM_ll_c;
extern uint32_t LLZRamBaseA;
extern uint32_t B_LLZ_mr_r, B_LLZ_mr_i, B_LLZ_mr_b, B_LLZ_mw_r, B_LLZ_mw_i, B_LLZ_mw_b, B_LLZ_ll_r,
    B_LLZ_ll_i, B_LLZ_ll_b, B_LLZ_ll_t, B_LLZ_ll_c;
extern int32_t B_LLZ_NUM_mr_r, B_LLZ_NUM_mr_i, B_LLZ_NUM_mr_b, B_LLZ_NUM_mw_real, B_LLZ_NUM_mw_int,
    B_LLZ_NUM_mw_bool, B_LLZ_NUM_ll_real, B_LLZ_NUM_ll_int, B_LLZ_NUM_ll_bool, B_LLZ_NUM_ll_t, B_LLZ_NUM_ll_c;
extern uint32_t LLZRamBaseB;

// The as-built words of one program by pool index (map order), pointing at the words above.
struct LLAsBuilt {
    uint32_t* base[llmap::kPools];
    int32_t* count[llmap::kPools];
    uint32_t* ram_base;
};
extern const LLAsBuilt LLZ[2];      // [0] program A, [1] program B
// Zeroes the as-built words of both programs.
void ll_as_built_clear();

// What the engine takes from the application: its name (file names) and build date.
struct LadderApp {
    const char* app_name = nullptr;     // uvAppName
    const char* build_date = nullptr;   // _uvKLNDATE
    void (*init_ram)() = nullptr;       // init_ll_ram: the application's ladder-RAM hook
};
extern LadderApp ll_app;

// ---- engine state ----
extern int32_t LLRamSize;
extern uint8_t* LLRamBaseA;
extern uint8_t* LLRamBaseB;
extern LadderProgramInfo PgmAInfo, PgmBInfo;
extern LLProgram* CurLoadPgm;
extern int32_t pgm_switch;
extern int32_t LLFileUpdating;
extern uint32_t ram_nvLLDATE;
extern int32_t ll_created, ll_port_type;
extern TASK_ID llComm1, llComm2, lliTask, llFileTask;

// Console lines of the engine also go here when set (tests).
extern void (*ll_console_hook)(const char* line);
void ll_say(const char* line);

// ---- storage of the images ----
// Points LLNVBaseA and LLNVBaseB at two image blocks that outlive a restart of the engine.
void ll_nv_attach(uint8_t* image_a, uint8_t* image_b);
// Host views of the ladder pools, set when a pool is bound (null while it is not).
struct LadderTimer;
struct LadderCounter;
extern float* ll_r;
extern int32_t* ll_i;
extern LadderTimer* ll_t;
extern LadderCounter* ll_c;
// Binds the eleven pools of the map; sets the views above, and ll_b and LLBoolMemBytes for the
// message executor.
void ll_bind_pool(int pool, void* host, int32_t count);

// ---- engine start and stop ----
// Body of a tool-link task (its start record is {device, running-status word, error word, port kind}).
int llcomm(intptr_t start_record);
int32_t ll_task(int32_t device, int32_t, int32_t, int32_t* error_word, int32_t run_flag,
                int32_t* running_status, int32_t mode, int32_t slice_length, int32_t port_kind);
// Steps 2 to 6 of the start (binding, relocation, selection and checks), without the sleep
// and the tasks: 1 done, 0 when the RAM areas could not be obtained.
int32_t ll_engine_setup(int32_t mode, int32_t run_flag);
void SetupPgmAddr(LadderProgramInfo* p, uint8_t* nv_base, uint8_t* ram_base);
int32_t OpenLLMemory();
void CloseLLMemory();
void ClearNvMemArea(LLProgram* program);

// ---- program files ----
// 0 written; -1 failed (reported, and the file marked again for the next pass).
int32_t UpdateLLFileFromRam(LadderProgramInfo* p, const char* tag);
int32_t UpdateLLFileFromRamRed(LadderProgramInfo* p, const int32_t* words, const char* tag);
// 1 read whole; 0 when the program is left absent.
int32_t UpdateLLRamFromFile(LadderProgramInfo* p, const char* name, uint8_t* image);
void ll_file_name(const LadderProgramInfo* p, char* out, int size);
void CheckForLLFileUpdate();
int TMR_LLFile(intptr_t);

// ---- relocation ----
void ConvertRamToVirtual(LadderProgramInfo* p, uint32_t nv_addr);
int32_t isBase(uint32_t address, int32_t, uint32_t base);
int32_t isRamBase(uint32_t address, int32_t program);
int32_t isMrR(uint32_t address, int32_t program);
int32_t isMrI(uint32_t address, int32_t program);
int32_t isMrB(uint32_t address, int32_t program);
int32_t isMwR(uint32_t address, int32_t program);
int32_t isMwI(uint32_t address, int32_t program);
int32_t isMwB(uint32_t address, int32_t program);
int32_t isLlR(uint32_t address, int32_t program);
int32_t isLlI(uint32_t address, int32_t program);
int32_t isLlB(uint32_t address, int32_t program);
int32_t isLlT(uint32_t address, int32_t program);
int32_t isLlC(uint32_t address, int32_t program);
void ReProgLLVal(int32_t value, uint32_t address);

// ---- checksums over map addresses ----
int32_t cal_nv_checksum(uint32_t first, uint32_t last);
int32_t verify_nv_checksum(uint32_t first, uint32_t last, int32_t value);

// The build-date text of an image (24 characters, unpacked) and its packing.
void ll_date_unpack(const uint32_t* words, char out[24]);
void ll_date_pack(const char* text, uint32_t* words);
