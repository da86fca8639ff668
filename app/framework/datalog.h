// The trend data logger of the block DATALOG_SLOW.TREND_DLOG: the data-log memory and its item
// lists, the configuration file of extra variables, the sampling that follows each rate-group
// pass, the binary data-log file and the task "DATA_LOG_M" that runs collections and prints.
//
// The data-log memory and everything in it belong to this CPU; only the status pins are
// exchanged between the CPUs (UpdateDataLogOutputValues).
#pragma once

#include <cstdint>

#include "app/framework/appdata.h"

// ---- items and requests (laid out in the data-log memory) ----

// One logged variable: 128 bytes. The host's addresses are 64-bit, so `value` holds the
// variable's place as a signed 32-bit offset from the start of the replicated section (every
// loggable variable is a static word of the program; see datalog_item_address).
struct LogConfigItem {
    int32_t value;
    char name[61];    // SHEET.BLOCK.FIELD, at most 60 characters
    char label[61];   // trace label, at most 60 characters
    char pad[2];
};
static_assert(sizeof(LogConfigItem) == 128);

// One variable named by the configuration file, waiting to be sorted into its list: 132 bytes.
struct ValCfgRequest {
    int32_t value;
    char name[61];
    char label[61];
    char type;        // 'A' real, 'I' integer, 'B' boolean
    char pad;
    int32_t group;    // 8 R5, 7 R10, 6 R20, 5 R40, 4 R80, 3 R160
};
static_assert(sizeof(ValCfgRequest) == 132);

constexpr int DLOG_ITEM_BYTES = 128;
constexpr int DLOG_REQUEST_BYTES = 132;
constexpr int DLOG_NAME_MAX = 60;    // characters of a name or label
constexpr int DLOG_GROUPS = 6;       // R5 .. R160
constexpr int DLOG_TYPES = 3;        // reals, integers, booleans

// Address of an item's variable, and the 32-bit form of an address (0 and false when the
// address cannot be held in 32 bits).
void* datalog_item_address(const LogConfigItem& item);
bool datalog_encode_address(const void* address, int32_t* value);

// One item list: first item and count.
struct DlogList {
    LogConfigItem* first;
    int32_t count;
};
// One ring: Begin <= Cur, Middle <= End.
struct DlogRing {
    uint8_t* begin;
    uint8_t* cur;
    uint8_t* middle;
    uint8_t* end;
};

// Lists and rings indexed [group 0..5 = R5..R160][type 0 reals, 1 integers, 2 booleans].
extern DlogList dlog_static[DLOG_GROUPS][DLOG_TYPES];
extern DlogList dlog_dynamic[DLOG_GROUPS][DLOG_TYPES];
extern DlogRing dlog_ring[DLOG_GROUPS][DLOG_TYPES];

// ---- the data-log memory ----
// (DATA_LOG_M_MEMORY_START and DATA_LOG_M_MEMORY_SIZE belong to the start-up, framework_start.h.)
extern int32_t maxItemsInConfiguration;
extern uint8_t* pDynamicCfgStart;
extern uint8_t* pDynamicCfgEnd;
extern uint8_t* pToAddCfgStart;
extern uint8_t* pToAddCfgEnd;
extern int32_t numBytesPerCycle, DataLogMDataSpace, DataLogMConfigureSpace;
extern int32_t DataLog_R5Cycle, DataLog_R10Cycle, DataLog_R20Cycle, DataLog_R40Cycle,
    DataLog_R80Cycle, DataLog_R160Cycle;
extern int32_t datalog_static_unresolved;   // static items this application does not declare

// Where the memory sizes come from (the OS layer; tests replace them).
extern int32_t (*datalog_find_max_chunk)();
extern int (*datalog_mem_avail)(int32_t* free_bytes);

// Size of the data-log memory for the largest free block and the free memory (avail_result
// 0 when `free_bytes` is known): at most 8 MiB, leaving 5 MiB free; 0 for none.
uint32_t DataLogMemorySize(int32_t max_chunk, int avail_result, int32_t free_bytes);

void LoadStaticDATA_LOG_M_Configuration();
int verifyItemsFit(int32_t n);
int InitConfiguration();
int AddToConfiguration(const ValCfgRequest& request);
int ReportIfDuplicate(const LogConfigItem* first, const LogConfigItem* last, const char* name,
                      int code);
void UpdateStaticDATA_LOG_M_Names();
// Prepares a collection. 1 ready; 0 refused (no memory, or less than one cycle of room), after
// a report.
int configure_Log_Dataspace();
int32_t ActualSampleRate(int32_t period_ms);
int32_t computeNumVariables();
// The sample interval for a requested minimum interval (ms); `previous` when out of range.
int32_t datalog_choose_sample_ms(int32_t min_interval, int32_t previous);

// ---- the block's pins, state words and inputs ----
// Each points at the pool word of that name, or at a spare word of the logger when the
// application does not declare it (then B_ENABLE reads 0 and the logger stays idle).
struct DataLogPins {
    // pins of DATALOG_SLOW.TREND_DLOG
    int32_t* B_ENABLE;
    int32_t* REQ_SEC;
    int32_t* CONTINUING;
    int32_t* collecting[3];   // COLLECTING, B_COLLING, C_COLLING
    int32_t* buf_full[3];
    int32_t* act_mem[3];
    int32_t* max_sec[3];
    int32_t* printing[3];
    int32_t* p_error[3];
    int32_t* cfg_err[3];
    int32_t* ana_cnt[3];
    int32_t* bool_cnt[3];
    int32_t* int_cnt[3];
    KzText* cfg_id[3];
    // state words
    int32_t* STARTED;
    int32_t* RUN_REQ;
    int32_t* COLLECT_REQ;
    int32_t* OWN_COLLECTING;
    int32_t* OWN_BUF_FULL;
    int32_t* OWN_PRINTING;
    int32_t* OWN_P_ERROR;
    int32_t* OWN_CFG_ERR;
    int32_t* OWN_ACT_MEM;
    int32_t* OWN_MAX_SEC;
    int32_t* OWN_ANA_CNT;
    int32_t* OWN_BOOL_CNT;
    int32_t* OWN_INT_CNT;
    int32_t* SAMPLE_MS;
    KzText* OWN_CFG_ID;
    TimerValue* LOG_TIME;
    // inputs wired from the sheet
    const int32_t* start;        // DATALOG_SLOW.EVENT_STRT.OR
    const int32_t* stop;         // DATALOG_SLOW.EVENT_STP.OR
    const int32_t* print;        // DATALOG_SLOW.PRINT.OR
    const int32_t* abort_print;  // DATALOG_SLOW.STOP_PRT.OR
    const int32_t* file_number;  // DATALOG_SLOW.CNTATOI.OUT_1
    const int32_t* contin;       // DATALOG_SLOW.CONTIN.B_SW
    const int32_t* min_intvl;    // DATALOG_SLOW.MININTVL.I_SW
    const TimerValue* rtclock;  // CHASSIS.RTCLOCK.T_3_RM
    bool declared;               // the application declares the block (B_ENABLE found)
};
extern DataLogPins dlog_pins;
void datalog_bind_pins();

// ---- configuration file ----
extern int32_t iLoadedConfigurationDate;
extern int32_t cfgErrorReported;
extern int32_t errorCount;
constexpr int32_t maxErrors = 5;
extern char szReadBuffer[256];
extern int32_t iReadBufferCur, iReadBufferEnd;
extern char szDLMessage[256];
// Every line written to the OS log also goes to this hook when set (tests).
extern void (*datalog_log_hook)(const char* line);

void readDynamicConfiguration();
void ReportCfgFileError(int code, const char* text);
int ExtractDetailAndTag(const char* line, char* tag, char* detail);
int isCommentLine(const char* line);
int isWhiteSpace(int c);
int GetNextFileChar(int fd);
// Reads one line into buffer (`size` bytes). 1 a line, 0 end of file before any character,
// 2 a line longer than size - 1 characters (its start kept, the rest read and dropped).
int ReadLine(int fd, char* buffer, int size = 256);
int AddValCfgToRequestList(const char* detail, const char* tag, char letter, void* address,
                           const char* group);

// ---- sampling ----
extern int32_t RequestDatalogPrintOnMFT, DatalogPrintRequested, ContinuousDatalogCollectSection,
    ContinuousDatalogPrintSection;
int populate_R5Data_Log_Values();
int populate_R10Data_Log_Values();
int populate_R20Data_Log_Values();
int populate_R40Data_Log_Values();
int populate_R80Data_Log_Values();
int populate_R160Data_Log_Values();
void IncRealTime(TimerValue* t, int32_t ms);
void TriggerDataLogRefresh();

// ---- binary data-log file ----
constexpr int DLOG_INFO_MAX = 4096;   // the system-information text, NUL included
int32_t sizeofSystemInfoBlob(const char* cfg_name, int32_t interval);
// Builds the system-information text into out (DLOG_INFO_MAX bytes); its length S.
int32_t buildSystemInfoBlob(char* out, const char* cfg_name, int32_t interval);

// A file being written: its descriptor, the 512-byte batch and the write result so far.
struct DlogFile {
    int fd = -1;              // host descriptor of the ".tmp" file
    bool ok = true;           // every write so far succeeded
    bool abandoned = false;   // the test hook dropped the print as a crash would
};
int dlog_write(DlogFile& f, const void* data, int32_t count);   // 1 written, else 0
int writeSystemInfoBlob(DlogFile& f, const char* cfg_name, int32_t interval);
int WriteCDFVarHeader(DlogFile& f, const char* label, const char* name, const char* type,
                      int32_t interval, int32_t samples, int32_t dynamic);
int AddBooleanBit(DlogFile& f, uint32_t* word, int32_t* bits, int sample);
int FinishBooleanWord(DlogFile& f, uint32_t* word, int32_t* bits, int final);
// One item's samples from a ring of 32-bit words: `total_rows` rows of `row_words` words, the
// item's word at `item` in each row, the oldest row at `cur_row`; every `row_step`-th row is
// taken, oldest first, once around the ring, and the output is padded to `count` samples by
// repeating the last sample written. Analog values go out big-endian in batches of 128; a
// boolean word is true when not 0, packed as the "b" records (first sample in bit 31, 128 words
// a write). 1 when every write succeeded; 0 after a failed write, or at once (nothing written,
// f.ok cleared) when an argument lies outside the ring: row_words, total_rows or row_step < 1,
// row_step > total_rows, item or cur_row out of range, count < 0, base null.
int WriteCDFAnalogData(DlogFile& f, const uint32_t* base, int32_t row_words, int32_t item,
                       int32_t cur_row, int32_t total_rows, int32_t count, int32_t row_step);
int WriteCDFBooleanData(DlogFile& f, const uint32_t* base, int32_t row_words, int32_t item,
                        int32_t cur_row, int32_t total_rows, int32_t count, int32_t row_step);

// Test hook consulted before each step of a print's file handling: 0 goes on, 1 makes the
// step fail as the disk would, 2 abandons the print on the spot as a killed process would
// (nothing closed, renamed or deleted).
enum class DlogStep { Create, Write, Sync, Rename };
extern int (*datalog_fault_hook)(DlogStep step);

// ---- the task ----
extern int32_t printDone;
int DATA_LOG_M(intptr_t);
// One pass of the task's loop (without its sleep), and the print.
void datalog_task_pass();
int datalog_print();
int percentDatalogBufferToPrint();
void UpdateDataLogOutputValues();
void UpdateEventEE();
// Encodes this CPU's 80-byte status record (big-endian) and decodes one into the pins of CPU
// `cpu` (0 A, 1 B, 2 C).
void datalog_encode_status(uint8_t* record);
void datalog_show_status(const uint8_t* record, int cpu);
// Allocation, static items and the task "DATA_LOG_M"; what init_blks does for the logger.
// Nothing when the application does not declare the block. Tests that drive the task's passes
// themselves clear datalog_create_task.
void datalog_start();
extern bool datalog_create_task;
