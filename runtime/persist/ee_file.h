// The EE tunables file (the application name followed by ".ee") and the load and save of the
// tunables: the compiled defaults (`_uv` arrays), the saved copies (`_ee` arrays, the image of
// the file) and the live variables are kept in step here.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/appif/framework_start.h"
#include "runtime/persist/persist_io.h"

// ---- service passwords, identification strings, adaptive curves ----
constexpr int NumServTasks = 3;
extern int16_t service_pwds[NumServTasks], debug_pwds[NumServTasks], config_pwds[NumServTasks],
    fault_pwds[NumServTasks], act_corr_pwds[NumServTasks], ee_dnld_pwds[NumServTasks];
// Setting of the controller: the passwords a new file gets, in the order service, debug,
// config, fault, act_corr, ee_dnld.
extern int16_t EEDefaultPasswords[6];
constexpr int EE_ID_BYTES = 32;
extern char OLDee_ConfigID[EE_ID_BYTES], OLDee_ControlID[EE_ID_BYTES], OLDee_Custom1[EE_ID_BYTES],
    OLDee_Custom2[EE_ID_BYTES], OLDee_Custom3[EE_ID_BYTES], OLDee_Custom4[EE_ID_BYTES];

// One adaptive curve: its points and their number (words 1 and 2 are not stored in the file).
struct AdaptCurve {
    float* points;
    int32_t word1;
    int32_t word2;
    int32_t count;
};
extern AdaptCurve* AdaptCurPer;
extern int32_t NumPerAdaptCurve;

// ---- the file ----
constexpr int EE_MODE_BINARY = 2;
int WriteEETable(int mode, int new_file);
void ReadEETable();
int ReadValidateEEFileHeading(int fd);
int WriteEEFileHeading(PersistWriter* w, int mode, int size_only);
int CheckCurves();
int UpdatePersistantCurves(int mode, PersistWriter* w, int fd);
int getCurvesCount();
int CheckQuorVaneVars();
int PgmEEVal(char* destination, const char* source, int length);
// What the last ReadEETable found: a file (usable or not), and passwords and identification
// strings taken from a file (this build's, or the previous build's at a new build).
extern int32_t ee_read_found_file;
extern int32_t ee_read_pwds_loaded;
// Byte count of the whole binary file of this application (heading included).
int32_t ee_file_size();

// ---- load and save ----
// The checksum of the values, which the CPUs compare at start: set by each save (update_ee)
// from the values it took; ee_values_checksum gives it for the live values now, without a save.
extern int32_t EECheckSum;
uint32_t ee_values_checksum();
extern int32_t new_application_flag;
// 1 = tuning changes are logged. Written by the slow pass, read by the message task while it
// executes a tool's write: one lock-free word, relaxed.
extern std::atomic<int32_t> LogTuneValue;
// 1 after a save whose file could not be put in place: the next save writes the file again.
extern int32_t ee_save_pending;
// init_eeram and update_ee: runtime/appif/framework_start.h.

// The saves at the stop, which the housekeeping task asks for: runtime/appif/framework_start.h.

// ---- what a save tells as it goes ----
// Each save, and the start's write of a new file, tells the hook its steps, so that the OS image
// can say what the EE file holds: Taken, the values are taken (the save holds its lock; the file
// it writes holds the live values of that moment or later ones); then Unchanged, the file
// already holds them and is not rewritten; or Replacing, the new file is complete and flushed
// and is about to be renamed over the file (detail: the FNV-1a hash of its bytes, which the file
// has from the rename on, also when the CPU ends before it can tell Replaced; values_sum: the
// checksum of the values it holds, as EECheckSum sums them, which differs from EECheckSum
// where one changed after the save went through them); Replaced, renamed
// and the folder flushed; or Failed (detail: an EeSaveFailure), the file kept as it was.
enum class EeSaveStep { Taken, Unchanged, Replacing, Replaced, Failed };
enum EeSaveFailure : uint32_t { kEeSaveNoRoom = 1, kEeSaveNotWritten = 2, kEeSaveGivenUp = 3 };
void ee_set_save_hook(void (*hook)(EeSaveStep step, uint32_t detail, uint32_t values_sum));
void LogTuneEvent(const char* name, const void* old_value, const void* new_value, int32_t type,
                  const char* origin);
