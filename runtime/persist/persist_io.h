// Helpers shared by the EE tunables file, the NV log and the event log: reports, big-endian
// fields, bounded line reads, the two heading lines, and the replace of a file through a
// temporary one (written completely, flushed to disk, then renamed over the old file, so that
// a crash or a failed write leaves either the old or the new complete file).
#pragma once

#include <cstdint>

#include "runtime/platform/section_hash.h"

// ---- reports ----
// A console line (`console`, a line feed added) and an application event (`event`) at `level`.
// Texts are never used as format strings.
void persist_report(int32_t level, const char* event, const char* console);
// The same text on both.
void persist_report(int32_t level, const char* text);

// ---- big-endian fields ----
inline void put_be32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
inline uint32_t get_be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
inline void put_be16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline uint16_t get_be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// ---- lines ----
// Capacity of the line buffers given to hGetLine (the expected lines are about 70 characters).
constexpr int EE_LINE_MAX = 160;
// Reads one line of at most size - 1 characters (carriage returns dropped, leading blanks and
// tabs dropped). 0: ended by a line feed; 1: end of file or a read failure; 2: longer than the
// buffer (the text is cut and terminated; the line counts as invalid).
int hGetLine(int fd, char* line, int size = EE_LINE_MAX);

// The application line without its line feed ("Application \"name\" PLENK-generated date").
void persist_app_line(char* out, int size);

// ---- refused files ----
// Keeps a file that start-up refused as "<name>.bad-YYYYMMDD-HHMMSS" (local time; "-2", "-3"
// ... added when that name exists, so an earlier one is never overwritten), so that the new
// file written in its place does not destroy what it held. `move` renames it (its access mode
// goes with it: a file with passwords stays owner-only), else it is copied and stays in place.
// 1 with the kept name in `kept`, 0 when it could not be kept (`kept` is then empty).
int persist_keep_aside(const char* name, bool move, char* kept, int size);

// ---- file replace ----
// Steps of a replace, for the fault hook of the tests.
enum class PersistStep { Create, Write, Sync, Close, Rename };
// Test hook: consulted before each step. 0 goes on; 1 makes the step fail (as the disk would);
// 2 abandons the writer on the spot, leaving the disk as a killed process would (the cached
// bytes are lost, nothing is closed or deleted by the writer).
extern int (*persist_fault_hook)(PersistStep step);

// One file being replaced: `name` is the file, the new content goes to name + ".tmp"; `hash`
// is the FNV-1a hash of the bytes written to it so far (the file's, once it is in place).
struct PersistWriter {
    char name[64];
    char tmp[70];
    int fd = 0;
    bool abandoned = false;
    uint32_t hash = kFnvOffsetBasis;
};

// Creates the temporary file (owner-only access when `private_file`). 1 done, 0 failed (the
// caller reports it), or 0 with `abandoned` set.
int persist_create(PersistWriter& w, const char* name, bool private_file);
// Writes count bytes; 1 done, 0 failed (or abandoned).
int persist_write(PersistWriter& w, const void* data, int32_t count);
// Flushes the cache and the file to disk and closes it; 1 done, 0 failed (the caller
// reports it; the descriptor is closed either way).
int persist_sync_close(PersistWriter& w);
// Renames the temporary file over the file (atomic) and flushes the folder; 1 done, 0 failed
// (reported with `what` naming the file kind; the temporary file is removed, the old file
// stays as it was).
int persist_commit(PersistWriter& w, const char* what);
// Gives up: closes the temporary file if open and deletes it. The old file stays.
void persist_discard(PersistWriter& w);
// Deletes the temporary file of `name` that a replace cut short left behind (the CPU stopped
// or killed between its creation and its rename): the file itself is whole, the temporary one
// is never read. For the start-up, before any replace of that file can run.
void persist_remove_leftover(const char* name);
