// The OS services layer: files, memory, sleeping, tasks, semaphores and the OS symbol table,
// each a thin wrapper over the kernel that turns OK/ERROR into this layer's results:
// yes/no functions return 1 for done and 0 for failure, open and create return a descriptor
// or 0, KZOS_WaitSemaphore returns 0 when taken and -1 otherwise, and KZOS_pathCat alone
// returns 1 when the join FAILS.
//
// Files. Every name is taken relative to the applications directory unless it is absolute
// ("/HD1/...", "/RAM/..."); all names live in the CPU's simulated disk (simdisk.h) and never
// reach outside it. Descriptors lie in 3..255.
//
// Write cache. The first file created write-only while no file owns the cache takes it: its
// small writes collect in a 128 KB buffer and go to the file in large writes, in the order
// of the calls. The owner must be written and closed by one task at a time. A flush that
// fails is counted and reported to the caller that flushed (KZOS_WriteFile, KZOS_CloseFile).
#pragma once

#include <cstdint>

#include "runtime/platform/kernel.h"

// The applications directory; relative names are joined to it.
constexpr const char* KZOS_APPLICATIONS_DIR = "/HD1/Harvelin/Applications";
// Path buffer of a join, including the zero byte.
constexpr int KZOS_PATH_MAX = 256;

// ---- write cache ----
constexpr int32_t KZOS_CACHE_SIZE = 131072;
extern char _writeFileCache[KZOS_CACHE_SIZE];
extern int32_t _cacheIndex;           // pending bytes
extern int32_t W_cacheFileHandle;     // descriptor that owns the cache, 0 = none
// Flushes that failed and the pending bytes they lost, since load.
extern int32_t KZOS_CacheFlushFailures;
extern int32_t KZOS_CacheBytesLost;

// ---- files ----
// Joins directory and name into result (KZOS_PATH_MAX bytes); an absolute name is taken
// unchanged. 1 when the join FAILS (null, too long), 0 when it succeeds.
int KZOS_pathCat(const char* directory, const char* name, char* result);
int KZOS_CreateDirectory(const char* name);                 // 0 created, -1 failure
int KZOS_OpenFileRead(const char* name);                    // descriptor or 0
int KZOS_OpenFileRW(const char* name);                      // descriptor or 0
int KZOS_CreateFileWrite(const char* name);                 // descriptor or 0; may take the cache
int KZOS_CreateFilePrivate(const char* name);               // the same, mode 0600 from the start
int KZOS_CreateFileRW(const char* name);                    // descriptor or 0
// Flushes and releases the cache when fd owns it, then closes fd. 1 closed, 0 when the close
// or the cache flush failed; 1 (with a message, nothing closed) for fd outside 3..255.
int KZOS_CloseFile(int fd);
// Lingerless shutdown and close of a socket: the close result (0 or -1); -1 for fd -1
// (silently) and for fd outside 3..255 (with a message).
int KZOS_CloseSocket(int fd);
int KZOS_ReadFile(int fd, void* buffer, int32_t count);      // 1 when exactly count bytes read
int KZOS_ReadFileBytes(int fd, void* buffer, int32_t count); // bytes read, 0 at end, -1 error
int KZOS_WriteFile(int fd, const void* data, int32_t count); // 1 written or cached, else 0
// Writes the pending bytes to the owner; 0 done (or nothing pending), -1 failed (counted).
int KZOS_FlushCache();
int32_t KZOS_CacheWrite(const void* data, int32_t count);   // count appended (0 if no room)
int KZOS_seek(int fd, int to_start);                         // 0
int KZOS_RenameFile(const char* old_name, const char* new_name);   // 1 done, 0 failure
int KZOS_DeleteFile(const char* name);                       // 1 deleted, 0 failure
int KZOS_CopyFile(const char* source, const char* destination);    // 1 copied, 0 failure
// DOS attributes: codes 1, 2, 4, 8, 16, 32 set that bit, 44 clears read-only, other codes do
// nothing. 0 done or nothing to do, -1 failure.
int KZOS_SetFileAttributes(int fd, int code);
int KZOS_GetFileSize(int fd, int32_t* size);                 // 1 read, 0 failure (out untouched)
int KZOS_GetFileDate(int fd, int32_t* seconds);              // 1 read, 0 failure (out untouched)
// The last byte of an open file (0 .. 255), or -1 when it is empty or cannot be read; the
// file position is not moved.
int KZOS_LastByte(int fd);
int KZOS_DriveSpaceAvailable(uint32_t bytes, int ram_drive); // 1 when there is room
// Opens the log file for appending; when it has reached limit_kb KB, it becomes the backup
// and a new one is created. Descriptor positioned at the end, or 0.
int KZOS_OpenLogFileForAppending(const char* name, const char* backup_name, int32_t limit_kb);

// DOS attribute bits.
constexpr int KZOS_ATTR_READ_ONLY = 0x01;
constexpr int KZOS_ATTR_HIDDEN = 0x02;
constexpr int KZOS_ATTR_SYSTEM = 0x04;
constexpr int KZOS_ATTR_VOLUME = 0x08;
constexpr int KZOS_ATTR_DIRECTORY = 0x10;
constexpr int KZOS_ATTR_ARCHIVE = 0x20;
// The DOS attribute byte of an open file; -1 when fstat fails.
int KZOS_GetFileAttributes(int fd);

// ---- memory ----
void* KZOS_GetMem(uint32_t bytes);
int KZOS_FreeMem(void* block);                               // 1
int KZOS_memAvail(int32_t* free_bytes);                      // 0 with the free bytes, -1 failure
int32_t KZOS_FindMaxMemChunk();
void KZOS_InitMem();
void MallocFail();

// ---- sleeping ----
void KZOS_SleepMillisec(uint32_t milliseconds);              // at least one tick
void KZOS_SleepSeconds(uint32_t seconds);
void KZOS_SleepMinutes(uint32_t minutes);
void KZOS_SleepHours(uint32_t hours);

// ---- tasks ----
TASK_ID KZOS_CreateProcess(TASK_ENTRY entry, int stack_bytes, int priority, const char* name,
                           intptr_t argument);               // task id, or 0
int KZOS_KillProcess(TASK_ID tid);
int KZOS_SuspendProcess(TASK_ID tid);    // 1 when it suspended the task now (0 if already)
int KZOS_SuspendProcess1(TASK_ID tid);   // the same under a plain interrupt lock
int KZOS_ResumeProcess(TASK_ID tid);     // 1 only when the task was suspended and is resumed
int KZOS_ResumeProcess1(TASK_ID tid);
int KZOS_GetProcessStatus(TASK_ID tid);  // 1 for a live task
TASK_ID KZOS_GetCurrentProcessid();
int KZOS_SetProcessPriority(TASK_ID tid, int priority);
int KZOS_GetProcessPriority(TASK_ID tid);   // the priority, or -1
int KZOS_TaskLock();
int KZOS_TaskUnlock();

// ---- counting semaphores ----
SEM_ID KZOS_CreateSemaphore(const char* name, int initial_count, int maximum);   // id or 0
int KZOS_WaitSemaphore(SEM_ID sem, int milliseconds);   // -1 = forever; 0 taken, -1 not
int KZOS_SignalSemaphore(SEM_ID sem);
int KZOS_SignalnSemaphore(SEM_ID sem, int n);
int KZOS_FlushSemaphore(SEM_ID sem);
int KZOS_CloseSemaphore(SEM_ID sem);
int KZOS_SemaphoreCount(SEM_ID sem);
// Named semaphores are not supported.
int KZOS_OpenSemaphore(const char* name);                       // 0
int KZOS_OpenAndSignalSemaphore(const char* name);              // -1
int KZOS_OpenAndSignalnSemaphore(const char* name, int n);      // -1
int KZOS_OpenAndWaitSemaphore(const char* name, int milliseconds);   // -1

// ---- symbols ----
void* KZOS_FindSymbol(const char* name);   // address, or null when the OS image lacks it

// ---- board support: disk space ----
// 0 when this CPU's disk has room for `bytes` more bytes, else -1.
int KZDriveSpaceAvailable(uint32_t bytes);
// Simulation: makes the disk report `bytes` free bytes (a negative value: the host's answer).
void sim_drive_space_set(int64_t bytes);
