// What the runtime needs of the generated application: the slot types, the generated tables
// and code, the framework's runtime globals and routines. The generator's output and the
// framework (app/framework) implement these; the runtime (runtime/tmr, runtime/persist ...)
// uses them without depending on the layer above it. Sheets include app/framework/appdata.h,
// which adds the typed handles. See docs/appdata-guide.md.
#pragma once


#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/platform/kztime.h"

// ---- slot types ----

// Time slots are the platform's TimerValue (seconds, then microseconds; see kztime.h).

// Text slot: at most 39 characters and a terminating NUL in 40 bytes.
constexpr int KZ_TEXT_BYTES = 40;
struct KzText {
    char c[KZ_TEXT_BYTES];
};

// Bounded text store: at most 39 characters, always terminated, bytes behind the NUL cleared.
inline void kz_text_store(KzText& t, const char* s) {
    size_t n = 0;
    if (s != nullptr) {
        while (n < KZ_TEXT_BYTES - 1 && s[n] != '\0') ++n;
        std::memcpy(t.c, s, n);
    }
    std::memset(t.c + n, 0, KZ_TEXT_BYTES - n);
}

// Forces the terminator of a text slot written as raw bytes (service, EE file, message).
inline void kz_text_terminate(KzText& t) { t.c[KZ_TEXT_BYTES - 1] = '\0'; }

// Booleans from outside (service, Modbus, EE file) are stored as 0 or 1.
inline int32_t kz_bool_norm(int32_t v) { return v != 0 ? 1 : 0; }

// Value type codes of the save table.
enum KzTypeCode : uint32_t {
    KZ_REAL = 0,
    KZ_INTEGER = 1,
    KZ_KZBOOLEAN = 2,
    KZ_KZTIMER = 3,
    KZ_STRNG = 4,
    KZ_KLNDATE = 5,
    KZ_STRUCTURE = 6,
};


// ---- generated tables ----

struct dbug_hdr_entry {
    int32_t first;
    int32_t last;
    const char* sheet;
};

struct dbug_var_entry {
    char type;          // 'A' 'I' 'U' 'B' 'T' 'C', 0 in the two empty entries
    char kind;          // ' ' plain, '*' tunable, 'S' special-case tunable
    uint8_t flags;      // bit 0: usable where the lookup demands the flag
    void* address;      // slot, tune entry, or identity text / integer
    const char* name;   // BLOCK.FIELD or the pseudo-sheet phrase
    const char* group;  // "_R5" .. "_R160", "_RNone", "" for the pseudo-sheets
};

struct tune_entry_real {
    float* live;
    float min;
    float max;
};
struct tune_entry_int {
    int32_t* live;
    int32_t min;
    int32_t max;
};
struct tune_entry_timer {
    TimerValue* live;
    int32_t min;  // compared with the seconds word
    int32_t max;
};

struct samp_tune_entry {
    char tag;                         // '[' first, ']' last, 'D' data
    const tune_entry_real* tunable;
    int32_t* enable;
};

struct eeinit_entry {
    uint32_t type;   // type code in bits 0..15, structure size in 16..23; 0xFFFFFFFF ends
    const void* dflt;
    void* saved;
    void* live;
};

struct hmi_data_val {
    int16_t read_level;
    int16_t write_level;
    void* variable;
};

extern const dbug_hdr_entry _dbug_hdr[];
extern const dbug_var_entry _dbug_var[];
extern const int32_t _dbug_hdr_count;      // entries including header and trailer
extern const int32_t _dbug_var_count;      // entries including the two empty ones
extern const tune_entry_real _an_tune[];
extern const tune_entry_int _int_tune[];
extern const tune_entry_timer _tmr_tune[];
extern const int32_t _numEEATUNE, _numEEITUNES, _numEETTUNES;
extern const samp_tune_entry _samp_tunes[];
extern const int32_t num_samp_tunes;
extern const eeinit_entry _eeinittab[];
extern const int32_t _eeinittab_count;     // entries including the build date and the end
extern const float _uvREAL[];
extern const int32_t _uvINTEGER[];
extern const int32_t _uvKZBOOLEAN[];
extern const int32_t _uvKZTIMER[];
extern const KzText _uvSTRNG[];
extern const char _uvKLNDATE[25];
extern float _eeREAL[];
extern int32_t _eeINTEGER[];
extern int32_t _eeKZBOOLEAN[];
extern int32_t _eeKZTIMER[];
extern KzText _eeSTRNG[];
extern char _eeKLNDATE[28];
extern const char* const HmiDataName[];
extern const hmi_data_val HmiDataVals[];
extern const int32_t sizeofHMIValueArray;
extern const char* const UserBlockNames[];
extern const int32_t numUserBlockNames;
extern const char* const UserBlockOutputMappings[];
extern const int32_t numUserBlockOutputMappings;

// Identity of the application (pseudo-sheets _SYS_VARS and _APP_VARS).
extern const char sys_control_name[];
extern char OSReleaseDate[40];
extern char OSVersionNumber[40];
extern const char uvAppName[];
extern const char _PlkDate[];
extern char ee_ConfigID[32], ee_ControlID[32], ee_Custom1[32], ee_Custom2[32], ee_Custom3[32],
    ee_Custom4[32];
extern int32_t num_dyx_files;
extern const int32_t appgen_num_dyx_files;   // program files listed in the identity

// Every name the generated program knows, placeholders included (for tools and test harnesses;
// the service and lookup tables do not list placeholders).
struct appgen_name_entry {
    const char* name;     // SHEET.BLOCK.FIELD
    char type;            // debug letter
    int8_t group;         // 0..5 R5..R160, 6 none, 7 RKZSPL
    uint8_t placeholder;  // 1: declared read that nothing produces yet
    void* address;        // home slot
};
extern const appgen_name_entry appgen_names[];
// First slot of each band of each home pool (mr_b, mr_r, mr_i, mr_t, mr_c by R5 .. R160, no
// group), and the pool's size in the last column.
extern const int32_t appgen_band_start[5][8];
extern const int32_t appgen_names_count;

// Tuning-event cases (runtime/blocks/tuning_events.h), one per special-case debug entry;
// registered by init_blks.
struct TuneCase;
extern const TuneCase appgen_special_cases[];
extern const int32_t appgen_special_case_count;
// The tuning events of a slot written from outside the rate groups, called right after the
// store by the message executors (TMR and master/backup): recomputes what the registered cases
// derive from the slot at `address` (special_case_tune); a slot without a case changes nothing.
void app_tuning_event(void* address, int32_t second);

// ---- generated code ----

using AppChunkFn = void (*)();
constexpr int APP_NUM_GROUPS = 6;                  // R5 .. R160
extern const int32_t app_chunk_count[APP_NUM_GROUPS];
extern const AppChunkFn* const app_chunk_table[APP_NUM_GROUPS];
// Called after every step of a chunk when set (null in the program): the logic harness keeps
// its held values there, so that a held value stands against a producer of the same chunk.
extern AppChunkFn app_step_hook;

void _R5_R10_move_vals();
void _R5_R40_move_vals();
void _R10_R20_move_vals();
void _R10_R40_move_vals();
void _R10_R80_move_vals();
void _R10_R160_move_vals();
void _R20_R40_move_vals();
void _R20_R80_move_vals();
void _R20_R160_move_vals();
void _R20_RKZSPL_move_vals();
void _R40_R80_move_vals();
void _R40_R160_move_vals();
void _R80_R160_move_vals();
void _R80_RKZSPL_move_vals();

// Chunk rendezvous at the head of chunks 6, 11, 16 ... of R40, R80 and R160 (runtime/tmr).
void x_rdzvou();

// Generated parts of the start-up (called by init_blks and RTinit_blks).
void appgen_init_sampled_tunables();
void appgen_init_group(int g);        // initial states of group g (0..5), in execution order
void appgen_init_late();              // registered late start-up steps
void appgen_bind_records();           // runtime block records, in binding order

// ---- runtime globals of the framework (outside tmrSection) ----

extern int32_t sched_move_R5_R10, sched_move_R5_R40, sched_move_R10_R20, sched_move_R10_R40,
    sched_move_R10_R80, sched_move_R10_R160, sched_move_R20_R40, sched_move_R20_R80,
    sched_move_R20_R160, sched_move_R20_RKZSPL, sched_move_R40_R80, sched_move_R40_R160,
    sched_move_R80_R160, sched_move_R80_RKZSPL;
extern int32_t TaskCounter_R5, TaskCounter_R10, TaskCounter_R20, TaskCounter_R40,
    TaskCounter_R80, TaskCounter_R160;
extern int32_t TaskCounter_R5Z, TaskCounter_R10Z, TaskCounter_R20Z, TaskCounter_R40Z,
    TaskCounter_R80Z, TaskCounter_R160Z;
extern int32_t AllRgExecuted, AllRgExecutedwMMM;
extern int32_t num_ll_i, num_ll_b, num_ll_r, num_ll_t, num_ll_c;
extern int32_t conf_enable, ServPort0Sel, debug_tunable_enable, using_quick_serv,
    using_quick_conf, ll_expected, FieldBusUsed, HasEgdBlock, _UseKeyPad, num_of_act_corrs,
    TotalNumEGDConsumers, TotalNumEGDProducers, rtc_defined, num_chassis;
extern int16_t _FIRST_SERV_HDR_INDEX, _FIRST_CONF_HDR_INDEX;
extern uint32_t ChangeTokenHandle;
extern const uint32_t appgen_change_token_handle;

// Runtime system-information words.
extern int32_t _SYS_INFO_S_PWD, _SYS_INFO_C_PWD, _SYS_INFO_FAULT, _SYS_INFO_ALM_RST,
    _SYS_INFO_STOP_PER, _SYS_INFO_LOCK_PER, _SYS_INFO_A_FAULT, _SYS_INFO_B_FAULT,
    _SYS_INFO_C_FAULT, _SYS_INFO_ALARM, _SYS_INFO_UPDATE_EE, _SYS_INFO_EE_BUSY,
    _SYS_INFO_RG_SLIP, _SYS_INFO_LOCK_IO, _SYS_INFO_A_STEP_PER;
extern TimerValue _SYS_INFO_TS_CLOCK, _SYS_INFO_TS_CLOCK_3, _SYS_INFO_TS_CLOCK_4,
    _SYS_INFO_TS_CLOCK_5, _SYS_INFO_TS_CLOCK_6, _SYS_INFO_TS_CLOCK_7, _SYS_INFO_TS_CLOCK_8;

// Calls into other areas made by the start-up; each is skipped while null (the areas that
// own them set them before init_application runs).
struct AppInitHooks {
    void (*create_all_rg_tasks)();                 // rate-group tasks (scheduler)
    void (*init_task_times)(int records, int affinity);
    void (*after_groups)();                        // tasks and links started after step 4
};
extern AppInitHooks app_init_hooks;

// ---- generated service file (tuning_service.cpp) ----

extern int32_t tunable_print;
// Full name SHEET.BLOCK.FIELD of the debug entry whose address field is `address` (for a
// tunable: its tune-table entry). The buffer holds KZ_BLOCK_NAME_BUF bytes; the name is cut to
// fit and always terminated. 0 when found; -1 (empty name) for an address no entry has.
constexpr size_t KZ_BLOCK_NAME_BUF = 212;
int32_t get_block_name(const void* address, char* buffer);
// The same into a buffer of the size given.
int32_t get_block_name_n(const void* address, char* buffer, size_t size);
void _check_service_print();
void reinit_act();
void get_real_time1();
void resync_ftios();
void resync_control();
void _load_conf_values();
void init_service(int32_t);
void gotoxy(int32_t device, int32_t x, int32_t y);
void clear_screen(int32_t device);
void clear_line(int32_t device, int32_t line);

// Terminal display record of do_update_values: a word set to 909, the device number it
// follows, and a gate semaphore (the loop pauses while another task holds it).
struct TermDisplayRecord {
    int32_t state;
    const int32_t* device;
    int32_t gate;   // SEM_ID
};
void do_update_values(TermDisplayRecord* record);

// ---- framework routines ----

void zero_mem(void* buf, int len);
void init_REAL_mem(float* arr, int count, float value);
void init_blk_ram();
void init_blks();
void RTinit_blks();
int parseCatBlkFld(const char* name, char* sheet, char* remainder);
int get_dbug_address(const char* name, char* type, int flag, void** address, const char** group);

// Buffer sizes of parseCatBlkFld (sheet part, remainder).
constexpr int KZ_SHEET_BUF = 64;
constexpr int KZ_REMAINDER_BUF = 148;

// The contiguous replicated section: start address and length in bytes.
void* tmr_section_start();
size_t tmr_section_length();

// The service identity text APP_ID: the application name ("<Name Too Long>" when it exceeds
// 19 characters), one blank and the generation date, at most 39 characters.
void appdata_app_id(KzText& out, const char* name, const char* plkdate);

// Loads the compiled defaults of every saved value into its live slot (what an absent EE
// file leaves); used by test harnesses and by the EE loader's fallback.
void appdata_load_defaults();
