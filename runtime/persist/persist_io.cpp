/*
 * Replaces files through a temporary one, and holds the helpers for reading lines, reporting and
 * keeping refused files. A replace carries one PersistWriter through persist_create, the
 * persist_write calls, persist_sync_close and persist_commit, in that order; after a failure
 * before the commit, persist_discard clears up. These steps ask fault() first, which can turn the
 * writer into an abandoned one that later calls leave alone. Output may still sit in the cache
 * that W_cacheFileHandle names, so the sync step empties that before it flushes the file.
 */
#include "runtime/persist/persist_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "runtime/appif/appdata_tables.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/kztime.h"
#include "runtime/platform/simdisk.h"

int (*persist_fault_hook)(PersistStep step) = nullptr;

void persist_report(int32_t level, const char* event, const char* console) {
    if (console != nullptr) KZLogMsg("%s\n", console);
    SendAppEvent(level, event);
}

void persist_report(int32_t level, const char* text) { persist_report(level, text, text); }

// Reads byte by byte, so after a complete line the descriptor stands just behind the line feed and
// the next call starts on the next line. A last line without a line feed still comes back in the
// buffer, with result 1. With size 160, 159 characters fit; one more gives 2 and the rest of that
// line stays unread.
int hGetLine(int fd, char* line, int size) {
    int n = 0;
    bool too_long = false;
    for (;;) {
        char c = 0;
        if (KZOS_ReadFile(fd, &c, 1) != 1) {
            line[n] = '\0';
            return 1;
        }
        if (c == '\n') break;
        if (c == '\r') continue;
        if ((c == ' ' || c == '\t') && n == 0) continue;
        if (n >= size - 1) {
            too_long = true;
            break;
        }
        line[n++] = c;
    }
    line[n] = '\0';
    return too_long ? 2 : 0;
}

void persist_app_line(char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "Application \"%s\" PLENK-generated %s", uvAppName,
                  _uvKLNDATE);
}

namespace {

int fault(PersistWriter& w, PersistStep step) {
    int f = persist_fault_hook != nullptr ? persist_fault_hook(step) : 0;
    if (f == 2) {
        // What a killed process leaves: the cached bytes are gone, the descriptor is closed by
        // the host, nothing is deleted.
        if (w.fd != 0 && w.fd == W_cacheFileHandle) {
            // The cache is dropped before the descriptor is closed: the host may hand out the same
            // number again, and bytes left here could then reach another file.
            _cacheIndex = 0;
            W_cacheFileHandle = 0;
        }
        if (w.fd != 0) ::close(w.fd);
        w.fd = 0;
        w.abandoned = true;
    }
    return f;
}

void copy_name(char* dest, size_t size, const char* a, const char* b) {
    std::snprintf(dest, size, "%s%s", a, b);
}

// Flushes the applications folder so that a rename survives a power loss.
void sync_folder() {
    char host[4096];
    if (sim_disk_map(KZOS_APPLICATIONS_DIR, host, sizeof host) != 0) return;
    SimHostBlock released;
    int dfd = ::open(host, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    sim_fsync(dfd);
    ::close(dfd);
}

}  // namespace

// Tries the plain stem first, then "-2" up to "-99". A failed rename or copy ends the search at
// once with 0, and `kept` stays empty until the new name really exists.
int persist_keep_aside(const char* name, bool move, char* kept, int size) {
    kept[0] = '\0';
    CalendarTime t{};
    get_time(&t);
    char stem[96];
    std::snprintf(stem, sizeof stem, "%s.bad-%04d%02d%02d-%02d%02d%02d", name, t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    char candidate[104];
    for (int k = 1; k <= 99; ++k) {
        if (k == 1) std::snprintf(candidate, sizeof candidate, "%s", stem);
        else std::snprintf(candidate, sizeof candidate, "%s-%d", stem, k);
        const int fd = KZOS_OpenFileRead(candidate);
        if (fd != 0) {   // taken by an earlier refusal: never overwritten
            KZOS_CloseFile(fd);
            continue;
        }
        if ((move ? KZOS_RenameFile(name, candidate) : KZOS_CopyFile(name, candidate)) != 1) return 0;
        sync_folder();
        std::snprintf(kept, static_cast<size_t>(size), "%s", candidate);
        return 1;
    }
    return 0;
}

int persist_create(PersistWriter& w, const char* name, bool private_file) {
    copy_name(w.name, sizeof w.name, name, "");
    // A name of 63 characters still fits: with ".tmp" and the terminator it takes 68 of the 70
    // bytes.
    copy_name(w.tmp, sizeof w.tmp, name, ".tmp");
    w.fd = 0;
    w.abandoned = false;
    w.hash = kFnvOffsetBasis;
    int f = fault(w, PersistStep::Create);
    if (f == 2) return 0;
    if (f == 1) return 0;
    // A private file (passwords) is owner-only from its creation: a file whose mode cannot be
    // narrowed is not opened, and the save fails.
    w.fd = private_file ? KZOS_CreateFilePrivate(w.tmp) : KZOS_CreateFileWrite(w.tmp);
    return w.fd != 0 ? 1 : 0;
}

int persist_write(PersistWriter& w, const void* data, int32_t count) {
    if (w.abandoned || w.fd == 0) return 0;
    if (fault(w, PersistStep::Write) != 0) return 0;
    // The hash takes in the bytes before the write's result is known, so it matches the file only
    // when every write succeeded.
    if (count > 0) w.hash = fnv1a_bytes(data, static_cast<size_t>(count), w.hash);
    return KZOS_WriteFile(w.fd, data, count);
}

int persist_sync_close(PersistWriter& w) {
    if (w.abandoned || w.fd == 0) return 0;
    int f = fault(w, PersistStep::Sync);
    if (f == 2) return 0;
    int ok = f == 0 ? 1 : 0;
    // The cache goes first, since syncing the descriptor cannot reach bytes still held in the
    // program.
    if (ok == 1 && w.fd == W_cacheFileHandle && KZOS_FlushCache() != 0) ok = 0;
    if (ok == 1 && sim_fsync(w.fd) != 0) ok = 0;
    f = fault(w, PersistStep::Close);
    if (f == 2) return 0;
    if (KZOS_CloseFile(w.fd) != 1 || f == 1) ok = 0;
    w.fd = 0;
    return ok;
}

// Call it only after persist_sync_close gave 1; this function does not check that itself.
int persist_commit(PersistWriter& w, const char* what) {
    if (w.abandoned) return 0;
    int f = fault(w, PersistStep::Rename);
    if (f == 2) return 0;
    if (f == 0 && KZOS_RenameFile(w.tmp, w.name) == 1) {
        sync_folder();
        return 1;
    }
    char text[128];
    std::snprintf(text, sizeof text, "Error renaming %s file %s", what, w.tmp);
    persist_report(6, text);
    KZOS_DeleteFile(w.tmp);
    return 0;
}

void persist_discard(PersistWriter& w) {
    // An abandoned writer leaves its temporary file on disk, as a kill would.
    if (w.abandoned) return;
    if (w.fd != 0) KZOS_CloseFile(w.fd);
    w.fd = 0;
    KZOS_DeleteFile(w.tmp);
}

void persist_remove_leftover(const char* name) {
    char tmp[70];
    copy_name(tmp, sizeof tmp, name, ".tmp");
    const int fd = KZOS_OpenFileRead(tmp);
    if (fd == 0) return;
    KZOS_CloseFile(fd);
    KZOS_DeleteFile(tmp);
}
