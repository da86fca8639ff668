// The OS services layer (see kzos.h).
#include "runtime/platform/kzos.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "runtime/platform/app_event.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/format.h"
#include "runtime/platform/simdisk.h"
#include "runtime/platform/tmr_lock.h"

// Wraps the simulated kernel's calls and host file I/O in services with their own result codes,
// which differ from call to call. File names pass through host_path and descriptors through
// keep_descriptor, while the I/O itself runs inside host_io. One write-only file at a time owns
// the shared write cache: creation claims it, KZOS_WriteFile fills it, and flush, seek and close
// empty it, so the owner must be closed with KZOS_CloseFile for its last bytes to arrive. Many
// task and memory calls sit between disableTMR and restoreTMR, which hand a key from one to the
// other.
char _writeFileCache[KZOS_CACHE_SIZE];
// Count of bytes waiting in _writeFileCache, and so also the offset where the next cached write
// lands; it stays within 0..KZOS_CACHE_SIZE.
int32_t _cacheIndex = 0;
// Descriptor that owns the cache, 0 for none. Zero can mean "none" because open_file never hands
// out a descriptor below 3.
int32_t W_cacheFileHandle = 0;
// Counts flushes that wrote less than was pending. Nothing here resets it or the byte count below,
// so both run on over the life of the process.
int32_t KZOS_CacheFlushFailures = 0;
int32_t KZOS_CacheBytesLost = 0;

namespace {

constexpr size_t kHostPathMax = 4096;
constexpr int kLowestFd = 3;
constexpr int kHighestFd = 255;

// Free space that KZDriveSpaceAvailable reports instead of the host's figure; a negative value
// means no override.
std::atomic<int64_t> g_drive_space_override{-1};

// Runs host file I/O: host work, which keeps the baton and takes no virtual time.
template <class F>
auto host_io(F f) {
    // Lives until the result of f has been computed; its destructor then ends the host work on
    // every way out of f.
    SimHostBlock released;
    return f();
}

// The backslash counts as a root too, so names in DOS style are not joined to the applications
// directory.
bool is_absolute(const char* name) { return name[0] == '/' || name[0] == '\\'; }

// Host path of a file name: joined to the applications directory unless absolute, then
// mapped into this CPU's disk. False when the join or the mapping refuses the name.
bool host_path(const char* name, char* out) {
    if (name == nullptr) return false;
    char joined[KZOS_PATH_MAX];
    if (KZOS_pathCat(KZOS_APPLICATIONS_DIR, name, joined) != 0) return false;
    return host_io([&] {
        // A relative name lands in the applications directory, which is made first so that
        // creating a file there does not fail for want of its folder.
        if (!is_absolute(name)) sim_disk_mkdirs(KZOS_APPLICATIONS_DIR);
        return sim_disk_map(joined, out, kHostPathMax) == 0;
    });
}

// Keeps this layer's descriptor convention: 0 is failure and a usable descriptor lies in
// 3..255 (the close refuses others), so a host descriptor below 3 moves up and one above 255
// is given back.
int keep_descriptor(int fd) {
    if (fd < 0) return 0;
    if (fd < kLowestFd) {
        // Duplicates to the lowest free number from 3 up: a host descriptor 0 may become 3, for
        // example. The original is closed whether or not the duplication worked, so nothing leaks
        // on failure.
        int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kLowestFd);
        ::close(fd);
        fd = moved;
        if (fd < 0) return 0;
    }
    if (fd > kHighestFd) {
        ::close(fd);
        return 0;
    }
    return fd;
}

// The target's file system refuses to write, re-create or delete a read-only file even for
// a privileged user; read-only is kept as a file without write permission bits.
bool dos_read_only(const struct stat& st) { return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0; }

// A path that cannot be examined, such as a file that does not exist yet, counts as not read-only;
// otherwise open_file could never create one.
bool path_read_only(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && dos_read_only(st);
}

// Common path of the open and create calls. Returns a descriptor in 3..255, or 0 for a refused
// name, a read-only target, a host error or a descriptor out of range.
int open_file(const char* name, int flags, mode_t mode = 0644) {
    char path[kHostPathMax];
    if (!host_path(name, path)) return 0;
    int fd = host_io([&] {
        // Tested before the open because O_TRUNC would already have emptied the file, and because
        // a privileged host user is not stopped by missing write permission bits.
        if ((flags & O_ACCMODE) != O_RDONLY && path_read_only(path)) return -1;
        const int d = ::open(path, flags | O_CLOEXEC, mode);
        // A file that already existed keeps its mode through O_TRUNC: narrow it before a byte
        // is written, or refuse the file.
        if (d >= 0 && (mode & 077) == 0 && ::fchmod(d, mode) != 0) {
            ::close(d);
            return -1;
        }
        return d;
    });
    return keep_descriptor(fd);
}

// ---- emulated DOS attributes other than read-only and directory ----

struct AttrEntry {
    // Device and inode together identify the file, so the bits follow it through a rename and are
    // found from any open descriptor.
    dev_t dev;
    ino_t ino;
    uint8_t bits;
    bool used;
};
// Guards g_attrs and g_attr_next. The functions that take it call no kernel service while holding
// it.
std::mutex g_attr_mutex;
std::array<AttrEntry, 64> g_attrs {};
// Slot the next new entry takes. It goes round the 64 slots, so storing bits for many files in
// turn replaces earlier entries.
size_t g_attr_next = 0;

// The caller must hold g_attr_mutex, also for as long as it uses the returned pointer, since the
// slot may be given to another file afterwards.
AttrEntry* attr_find(dev_t dev, ino_t ino) {
    for (auto& e : g_attrs) {
        if (e.used && e.dev == dev && e.ino == ino) return &e;
    }
    return nullptr;
}

uint8_t attr_extra(const struct stat& st) {
    std::lock_guard<std::mutex> lock(g_attr_mutex);
    AttrEntry* e = attr_find(st.st_dev, st.st_ino);
    return e != nullptr ? e->bits : 0;
}

// Replaces the stored bits of a file rather than adding to them. Zero bits release the slot.
void attr_store(const struct stat& st, uint8_t bits) {
    std::lock_guard<std::mutex> lock(g_attr_mutex);
    AttrEntry* e = attr_find(st.st_dev, st.st_ino);
    if (e == nullptr) {
        // A file without an entry already reads as 0, so storing 0 must not use up a slot and push
        // out another file's bits.
        if (bits == 0) return;
        e = &g_attrs[g_attr_next];
        g_attr_next = (g_attr_next + 1) % g_attrs.size();
    }
    *e = AttrEntry {st.st_dev, st.st_ino, bits, bits != 0};
}

// Merges the two sources: read-only and directory come from the host mode, the other bits from the
// table.
int attributes_of(const struct stat& st) {
    int bits = attr_extra(st);
    if (dos_read_only(st)) bits |= KZOS_ATTR_READ_ONLY;
    if (S_ISDIR(st.st_mode)) bits |= KZOS_ATTR_DIRECTORY;
    return bits;
}

// Prints a refused descriptor and sends it as an information event.
void report_refused_descriptor(const char* format, int fd) {
    char text[KZ_FMT_BUFSIZE];
    TASK_ID self = taskIdSelf();
    const char* task = taskName(self);
    // The format must consume an int, an unsigned and a string in this order. An unknown task has
    // a null name, which must not reach the string conversion.
    KZIO_sprintf(text, format, fd, static_cast<unsigned>(self), task != nullptr ? task : "");
    std::fputs(text, stdout);
    std::fflush(stdout);
    SendAppEvent(3, text);
}

bool fd_in_range(int fd) { return fd >= kLowestFd && fd <= kHighestFd; }

// Caps at the largest int32: 4,294,967,296 gives 2,147,483,647, where a plain cast would give 0.
int32_t clamp_int32(uint64_t v) { return v > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(v); }

// The cap also keeps a huge tick count from turning negative, where -1 would read as WAIT_FOREVER.
int ticks_of(uint64_t ticks) { return ticks > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(ticks); }

}  // namespace

// ---- files ----

int KZOS_pathCat(const char* directory, const char* name, char* result) {
    if (directory == nullptr || name == nullptr || result == nullptr) return 1;
    // The bounded scan stops at KZOS_PATH_MAX, so an overlong or unterminated name is refused with
    // 1 instead of being read to its end.
    size_t name_len = ::strnlen(name, KZOS_PATH_MAX);
    if (name_len >= static_cast<size_t>(KZOS_PATH_MAX)) return 1;
    // An absolute name replaces the directory altogether, which is then not even measured.
    if (is_absolute(name)) {
        std::memcpy(result, name, name_len + 1);
        return 0;
    }
    size_t dir_len = ::strnlen(directory, KZOS_PATH_MAX);
    if (dir_len >= static_cast<size_t>(KZOS_PATH_MAX)) return 1;
    // An empty name stands for the directory itself, copied without an added slash.
    if (name_len == 0) {
        std::memcpy(result, directory, dir_len + 1);
        return 0;
    }
    // Exactly one separator joins the parts: "/HD1" and "a.txt" need one added (4 + 1 + 5 = 10
    // characters), "/HD1/" does not. An empty directory gets none, as that would turn a relative
    // name into an absolute one.
    bool slash = dir_len > 0 && directory[dir_len - 1] != '/' && directory[dir_len - 1] != '\\';
    size_t total = dir_len + (slash ? 1 : 0) + name_len;
    // The total excludes the terminator, so a result of exactly KZOS_PATH_MAX characters is
    // refused too.
    if (total >= static_cast<size_t>(KZOS_PATH_MAX)) return 1;
    std::memcpy(result, directory, dir_len);
    if (slash) result[dir_len] = '/';
    std::memcpy(result + dir_len + (slash ? 1 : 0), name, name_len + 1);
    return 0;
}

// Makes the last folder of the path only, and answers 0 or -1, unlike the file calls, where 0 is
// failure. A folder that already exists gives -1.
int KZOS_CreateDirectory(const char* name) {
    char path[kHostPathMax];
    if (!host_path(name, path)) return -1;
    return host_io([&] { return ::mkdir(path, 0755); }) == 0 ? 0 : -1;
}

int KZOS_OpenFileRead(const char* name) { return open_file(name, O_RDONLY); }

int KZOS_OpenFileRW(const char* name) { return open_file(name, O_RDWR); }

namespace {

int create_file_write(const char* name, mode_t mode) {
    int fd = open_file(name, O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd == 0) return 0;
    struct stat st {};
    // The file starts without emulated bits: a truncated file drops its old ones, and a new file
    // may have been given the inode of a deleted one.
    if (::fstat(fd, &st) == 0) attr_store(st, 0);
    // Testing for an owner and claiming the cache must not be split by an interrupt. If another
    // file owns the cache, this one still opens, but its writes go straight to the host.
    int key = intLock();
    if (W_cacheFileHandle == 0) {
        W_cacheFileHandle = fd;
        _cacheIndex = 0;
    }
    intUnlock(key);
    return fd;
}

}  // namespace

int KZOS_CreateFileWrite(const char* name) { return create_file_write(name, 0644); }

// As KZOS_CreateFileWrite, readable and writable by the owner alone from the first byte on.
int KZOS_CreateFilePrivate(const char* name) { return create_file_write(name, 0600); }

// Never claims the write cache, so data written here can be read back through the same descriptor
// at once.
int KZOS_CreateFileRW(const char* name) {
    int fd = open_file(name, O_RDWR | O_CREAT | O_TRUNC);
    if (fd == 0) return 0;
    struct stat st {};
    if (::fstat(fd, &st) == 0) attr_store(st, 0);
    return fd;
}

int KZOS_CloseFile(int fd) {
    int result = 1;
    // The pending bytes must be flushed while the descriptor is still open. Ownership is then
    // given up before the close, because the host may hand the same number to the next file
    // opened.
    if (fd == W_cacheFileHandle && fd != 0) {
        if (KZOS_FlushCache() != 0) result = 0;
        W_cacheFileHandle = 0;
    }
    if (!fd_in_range(fd)) {
        report_refused_descriptor("KZOS_CloseFile %d.  TaskID 0x%x,-%s\n", fd);
        return result;
    }
    if (host_io([&] { return ::close(fd); }) != 0) result = 0;
    return result;
}

int KZOS_CloseSocket(int fd) {
    // -1 is the usual "no socket" value and is turned away without a report, unlike other
    // descriptors out of range.
    if (fd == -1) return -1;
    if (!fd_in_range(fd)) {
        report_refused_descriptor("KZOS_CloseSocket %d.  TaskID 0x%x,-%s\n", fd);
        return -1;
    }
    return host_io([&] {
        // Lingering switched on with a time of zero makes the close return without waiting for
        // unsent data to drain, discarding it on a TCP connection.
        struct linger lg {};
        lg.l_onoff = 1;
        lg.l_linger = 0;
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        ::shutdown(fd, SHUT_RDWR);
        return ::close(fd) == 0 ? 0 : -1;
    });
}

// Answers 1 only when all the bytes asked for arrived. A file that ends early gives 0 although the
// bytes before its end are in the buffer; KZOS_ReadFileBytes tells how many there were.
int KZOS_ReadFile(int fd, void* buffer, int32_t count) {
    if (count < 0 || (buffer == nullptr && count > 0)) return 0;
    ssize_t n = host_io([&] { return ::read(fd, buffer, static_cast<size_t>(count)); });
    return n == count ? 1 : 0;
}

// Returns the number of bytes read, 0 at the end of the file and -1 on an error or a bad argument.
int KZOS_ReadFileBytes(int fd, void* buffer, int32_t count) {
    if (count < 0 || (buffer == nullptr && count > 0)) return -1;
    ssize_t n = host_io([&] { return ::read(fd, buffer, static_cast<size_t>(count)); });
    return n < 0 ? -1 : static_cast<int>(n);
}

// Writes the pending bytes to the owner and empties the cache whatever the outcome. Returns 0 when
// nothing was lost, else -1; ownership does not change.
int KZOS_FlushCache() {
    int32_t pending = _cacheIndex;
    int fd = W_cacheFileHandle;
    if (pending <= 0 || fd == 0) {
        _cacheIndex = 0;
        return 0;
    }
    ssize_t n = host_io([&] { return ::write(fd, _writeFileCache, static_cast<size_t>(pending)); });
    // Cleared after a failure as well, so a later flush does not write the same bytes twice.
    _cacheIndex = 0;
    if (n != pending) {
        // The cached writes already answered 1: the loss is counted and reported to this caller.
        KZOS_CacheFlushFailures += 1;
        // With 100 bytes pending, a write of 60 adds 40 and a write that failed with -1 adds the
        // full 100.
        KZOS_CacheBytesLost += pending - (n > 0 ? static_cast<int32_t>(n) : 0);
        return -1;
    }
    return 0;
}

// Takes all of the data or none of it: returns count, or 0 when there is no owner or too little
// room. It does not flush; KZOS_WriteFile makes the room beforehand.
int32_t KZOS_CacheWrite(const void* data, int32_t count) {
    if (W_cacheFileHandle == 0 || count < 0 || (data == nullptr && count > 0)) return 0;
    if (count > KZOS_CACHE_SIZE - _cacheIndex) return 0;
    if (count > 0) std::memcpy(_writeFileCache + _cacheIndex, data, static_cast<size_t>(count));
    _cacheIndex += count;
    return count;
}

int KZOS_WriteFile(int fd, const void* data, int32_t count) {
    if (count < 0 || (data == nullptr && count > 0)) return 0;
    // Only the owner's writes may enter the cache, since the cache belongs to a single file.
    bool owner = W_cacheFileHandle != 0 && fd == W_cacheFileHandle;
    int result = 1;
    // Data that would fill the whole cache gains nothing from it and is written directly. What
    // remains is at most KZOS_CACHE_SIZE - 1 bytes, which fits after a flush.
    if (count > KZOS_CACHE_SIZE - 1 || !owner) {
        // Straight to the file; the owner's pending bytes go first to keep the file's order.
        if (owner && KZOS_FlushCache() != 0) result = 0;
        ssize_t n = host_io([&] { return ::write(fd, data, static_cast<size_t>(count)); });
        return (n == count) ? result : 0;
    }
    // Flushes only when the new bytes would not fit behind the pending ones. If that flush fails,
    // the answer is 0 on account of the earlier bytes, while the new ones are still cached.
    if (_cacheIndex + count > KZOS_CACHE_SIZE && KZOS_FlushCache() != 0) result = 0;
    KZOS_CacheWrite(data, count);
    return result;
}

int KZOS_seek(int fd, int to_start) {
    // Pending bytes belong before the move.
    if (fd != 0 && fd == W_cacheFileHandle) KZOS_FlushCache();
    // Reaches only the two ends of the file: the start for a non-zero to_start, else the end.
    host_io([&] { return ::lseek(fd, 0, to_start != 0 ? SEEK_SET : SEEK_END); });
    return 0;
}

int KZOS_RenameFile(const char* old_name, const char* new_name) {
    char from[kHostPathMax];
    char to[kHostPathMax];
    if (!host_path(old_name, from) || !host_path(new_name, to)) return 0;
    return host_io([&] { return ::rename(from, to); }) == 0 ? 1 : 0;
}

int KZOS_DeleteFile(const char* name) {
    char path[kHostPathMax];
    if (!host_path(name, path)) return 0;
    struct stat st {};
    int result = host_io([&] {
        // The details are taken before the removal because afterwards the path no longer leads to
        // the device and inode that attr_store needs.
        if (::stat(path, &st) != 0 || dos_read_only(st)) return -1;
        return ::remove(path);
    });
    if (result != 0) return 0;
    attr_store(st, 0);   // the emulated bits go with the file
    return 1;
}

int KZOS_CopyFile(const char* source, const char* destination) {
    char from[kHostPathMax];
    char to[kHostPathMax];
    if (!host_path(source, from) || !host_path(destination, to)) return 0;
    // The whole copy is a single piece of host work, so no other task of this CPU sees it half
    // done and it takes no virtual time.
    return host_io([&] {
        int in = ::open(from, O_RDONLY | O_CLOEXEC);
        if (in < 0) return 0;
        if (path_read_only(to)) {
            ::close(in);
            return 0;
        }
        int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) {
            ::close(in);
            return 0;
        }
        bool ok = true;
        char buf[8192];
        for (;;) {
            ssize_t n = ::read(in, buf, sizeof buf);
            if (n == 0) break;
            // A short write counts as a failure, as a full disk can cause one without an error
            // code.
            if (n < 0 || ::write(out, buf, static_cast<size_t>(n)) != n) {
                ok = false;
                break;
            }
        }
        ::close(in);
        // Some file systems report a delayed write error only at the close, so its result decides
        // as well.
        if (::close(out) != 0) ok = false;
        return ok ? 1 : 0;
    });
}

int KZOS_GetFileAttributes(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    return attributes_of(st);
}

int KZOS_SetFileAttributes(int fd, int code) {
    // Each of the six single-bit codes adds its bit to those present; 44 is no sum of bits here
    // but the order to clear read-only. Other codes are ignored with 0.
    bool set = code == 1 || code == 2 || code == 4 || code == 8 || code == 16 || code == 32;
    if (!set && code != 44) return 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    int bits = attributes_of(st);
    bits = set ? (bits | code) : (bits & ~KZOS_ATTR_READ_ONLY);
    if (S_ISREG(st.st_mode)) {
        bool read_only = (bits & KZOS_ATTR_READ_ONLY) != 0;
        // The host mode is changed only when the read-only state really differs.
        if (read_only != dos_read_only(st)) {
            // Read-only strips the write bits of owner, group and others, so 0644 becomes 0444.
            // Clearing it gives back the owner's alone, so 0444 becomes 0644.
            mode_t mode = read_only ? (st.st_mode & 07555) : (st.st_mode | 0200);
            if (::fchmod(fd, mode & 07777) != 0) return -1;
        }
    }
    // Read-only, and directory for a real directory, are left out because attributes_of derives
    // them from the host mode; a stored copy could contradict it.
    attr_store(st, static_cast<uint8_t>(bits & ~(KZOS_ATTR_READ_ONLY | (S_ISDIR(st.st_mode) ? KZOS_ATTR_DIRECTORY : 0))));
    return 0;
}

int KZOS_GetFileSize(int fd, int32_t* size) {
    struct stat st {};
    if (size == nullptr || ::fstat(fd, &st) != 0) return 0;
    *size = static_cast<int32_t>(st.st_size);
    return 1;
}

int KZOS_GetFileDate(int fd, int32_t* seconds) {
    struct stat st {};
    if (seconds == nullptr || ::fstat(fd, &st) != 0) return 0;
    *seconds = static_cast<int32_t>(st.st_mtime);
    return 1;
}

int KZOS_LastByte(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) return -1;
    // Unsigned, so that a last byte of 0xFF returns 255 and is not mistaken for the -1 of an empty
    // file or an error.
    unsigned char c = 0;
    // Reads at a given offset without moving the file position, so a reader or writer using the
    // descriptor is not disturbed.
    const ssize_t n = host_io([&] { return ::pread(fd, &c, 1, st.st_size - 1); });
    return n == 1 ? c : -1;
}

int KZOS_DriveSpaceAvailable(uint32_t bytes, int ram_drive) {
    using SpaceService = int (*)(uint32_t);
    int answer;
    // The RAM drive's check is looked up by name at each call; when the symbol is absent, the
    // ordinary drive check answers instead.
    void* service = ram_drive != 0 ? KZOS_FindSymbol("KZRAMDriveSpaceAvailable") : nullptr;
    if (service != nullptr) {
        answer = reinterpret_cast<SpaceService>(service)(bytes);
    } else {
        answer = KZDriveSpaceAvailable(bytes);
    }
    // Both checks answer 0 for "enough", which is turned into 1 here.
    return answer == 0 ? 1 : 0;
}

// Answers 0 when at least that many bytes are free, -1 when not or when the space cannot be
// determined.
int KZDriveSpaceAvailable(uint32_t bytes) {
    int64_t free_bytes = g_drive_space_override.load();
    if (free_bytes < 0) {
        char path[kHostPathMax];
        if (sim_disk_map("/HD1", path, sizeof path) != 0) return -1;
        struct statvfs vfs {};
        if (host_io([&] { return ::statvfs(path, &vfs); }) != 0) {
            // No disk folder yet: ask about the folder that holds the disks.
            const std::string& root = sim_disk_root();
            if (root.empty() || host_io([&] { return ::statvfs(root.c_str(), &vfs); }) != 0) return -1;
        }
        // Blocks open to ordinary users times the block unit, multiplied in 64 bits: 2,000,000
        // blocks of 4096 bytes make 8,192,000,000, too much for 32 bits.
        free_bytes = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
    }
    return free_bytes >= static_cast<int64_t>(bytes) ? 0 : -1;
}

void sim_drive_space_set(int64_t bytes) { g_drive_space_override.store(bytes < 0 ? -1 : bytes); }

int KZOS_OpenLogFileForAppending(const char* name, const char* backup_name, int32_t limit_kb) {
    int fd = KZOS_OpenFileRW(name);
    if (fd != 0) {
        off_t end = host_io([&] { return ::lseek(fd, 0, SEEK_END); });
        // With a limit of 100 KB, a log of 102,399 bytes is continued and one of 102,400 is moved
        // to the backup. The seek has already placed the next write at the end. A continued log is
        // written uncached, a fresh one may claim the cache.
        if (end >= 0 && static_cast<int64_t>(end) < static_cast<int64_t>(limit_kb) * 1024) return fd;
        KZOS_CloseFile(fd);
        // The old backup goes first, which also clears its emulated attribute bits; then the full
        // log takes its name.
        KZOS_DeleteFile(backup_name);
        KZOS_RenameFile(name, backup_name);
    }
    return KZOS_CreateFileWrite(name);
}

// ---- memory ----

void* KZOS_GetMem(uint32_t bytes) {
    int key = 0;
    disableTMR(&key);
    void* block = std::malloc(bytes);
    restoreTMR(key);
    return block;
}

int KZOS_FreeMem(void* block) {
    int key = 0;
    disableTMR(&key);
    std::free(block);
    restoreTMR(key);
    return 1;
}

int KZOS_memAvail(int32_t* free_bytes) {
    struct sysinfo si {};
    if (free_bytes == nullptr || ::sysinfo(&si) != 0) return -1;
    *free_bytes = clamp_int32(static_cast<uint64_t>(si.freeram) * si.mem_unit);
    return 0;
}

// Reports the same capped figure as KZOS_memAvail, but with 0 for failure since there is no
// separate status.
int32_t KZOS_FindMaxMemChunk() {
    struct sysinfo si {};
    if (::sysinfo(&si) != 0) return 0;
    return clamp_int32(static_cast<uint64_t>(si.freeram) * si.mem_unit);
}

void KZOS_InitMem() {}

void MallocFail() {}

// ---- sleeping ----

void KZOS_SleepMillisec(uint32_t milliseconds) {
    // At 200 ticks per second a tick is 5 ms, and the division rounds down: 12 ms gives 2 ticks.
    uint64_t ticks = static_cast<uint64_t>(milliseconds) * static_cast<uint64_t>(sysClkRateGet()) / 1000;
    // Sleeps of 0 to 4 ms come out as 0 ticks, which would only yield to tasks of equal priority;
    // one tick makes the task really wait.
    if (ticks < 1) ticks = 1;
    taskDelay(ticks_of(ticks));
}

void KZOS_SleepSeconds(uint32_t seconds) {
    // Long sleeps go in slices of 2,000,000 seconds, each as many ticks as that lasts.
    const uint64_t rate = static_cast<uint64_t>(sysClkRateGet());
    constexpr uint32_t kSlice = 2'000'000;
    while (seconds > kSlice) {
        // 2,000,000 seconds at 200 ticks are 400,000,000 ticks, well within an int.
        taskDelay(ticks_of(kSlice * rate));
        seconds -= kSlice;
    }
    // Zero seconds gives taskDelay(0), a mere yield, unlike KZOS_SleepMillisec, which waits at
    // least one tick.
    taskDelay(ticks_of(seconds * rate));
}

void KZOS_SleepMinutes(uint32_t minutes) {
    // 30,000,000 minutes are 1,800,000,000 seconds, which still fits 32 bits; longer sleeps
    // multiplied in one go could wrap round to a short one. KZOS_SleepHours slices for the same
    // reason.
    constexpr uint32_t kSlice = 30'000'000;
    while (minutes > kSlice) {
        KZOS_SleepSeconds(kSlice * 60u);
        minutes -= kSlice;
    }
    KZOS_SleepSeconds(minutes * 60u);
}

void KZOS_SleepHours(uint32_t hours) {
    constexpr uint32_t kSlice = 30'000'000;
    while (hours > kSlice) {
        KZOS_SleepMinutes(kSlice * 60u);
        hours -= kSlice;
    }
    KZOS_SleepMinutes(hours * 60u);
}

// ---- tasks ----

TASK_ID KZOS_CreateProcess(TASK_ENTRY entry, int stack_bytes, int priority, const char* name,
                           intptr_t argument) {
    int key = 0;
    disableTMR(&key);
    TASK_ID tid = taskSpawn(name, priority, VX_FP_TASK, stack_bytes, entry, argument);
    restoreTMR(key);
    // No task was made; the failure is printed and 0, the "none" id, goes back to the caller.
    if (tid == 0) {
        std::printf("ERROR Detecteed in CreateThread().\n");
        std::printf("     Could not Create Thread %s.\n", name != nullptr ? name : "");
        std::fflush(stdout);
        return 0;
    }
    return tid;
}

int KZOS_KillProcess(TASK_ID tid) {
    int key = 0;
    disableTMR(&key);
    STATUS s = taskDelete(tid);
    restoreTMR(key);
    return s == OK ? 1 : 0;
}

namespace {

// Suspends the task unless its status already begins with "SUSPEND".
int suspend_unless_suspended(TASK_ID tid) {
    char status[32] = {};
    taskStatusString(tid, status);
    // Comparing seven characters also catches combined states such as "SUSPEND+DELAY". The 0 tells
    // the caller that this call did not suspend the task, so it need not resume it.
    if (std::strncmp(status, "SUSPEND", 7) == 0) return 0;
    return taskSuspend(tid) == OK ? 1 : 0;
}

int resume_if_suspended(TASK_ID tid) {
    // Asked first because taskResume answers OK for a task that was not suspended as well; 1 must
    // mean that this call ended a suspension.
    if (!taskIsSuspended(tid)) return 0;
    return taskResume(tid) == OK ? 1 : 0;
}

}  // namespace

int KZOS_SuspendProcess(TASK_ID tid) {
    int key = 0;
    disableTMR(&key);
    int result = suspend_unless_suspended(tid);
    restoreTMR(key);
    return result;
}

int KZOS_SuspendProcess1(TASK_ID tid) {
    // Keeps the clock interrupt out between the status check and the suspension. The lock belongs
    // to the task, so one that suspends itself still holds it when resumed, and only then unlocks.
    int key = intLock();
    int result = suspend_unless_suspended(tid);
    intUnlock(key);
    return result;
}

int KZOS_ResumeProcess(TASK_ID tid) {
    int key = 0;
    disableTMR(&key);
    int result = resume_if_suspended(tid);
    restoreTMR(key);
    return result;
}

int KZOS_ResumeProcess1(TASK_ID tid) {
    int key = intLock();
    int result = resume_if_suspended(tid);
    intUnlock(key);
    return result;
}

int KZOS_GetProcessStatus(TASK_ID tid) {
    int key = 0;
    disableTMR(&key);
    STATUS s = taskIdVerify(tid);
    restoreTMR(key);
    return s == OK ? 1 : 0;
}

TASK_ID KZOS_GetCurrentProcessid() {
    int key = 0;
    disableTMR(&key);
    TASK_ID tid = taskIdSelf();
    restoreTMR(key);
    return tid;
}

int KZOS_SetProcessPriority(TASK_ID tid, int priority) { return taskPrioritySet(tid, priority) == OK ? 1 : 0; }

// -1 stands for failure; valid priorities start at 0, the highest.
int KZOS_GetProcessPriority(TASK_ID tid) {
    int key = 0;
    disableTMR(&key);
    int priority = -1;
    STATUS s = taskPriorityGet(tid, &priority);
    restoreTMR(key);
    return s == OK ? priority : -1;
}

int KZOS_TaskLock() {
    int key = 0;
    disableTMR(&key);
    STATUS s = taskLock();
    restoreTMR(key);
    return s == OK ? 1 : 0;
}

int KZOS_TaskUnlock() {
    int key = 0;
    disableTMR(&key);
    STATUS s = taskUnlock();
    restoreTMR(key);
    return s == OK ? 1 : 0;
}

// ---- semaphores ----

SEM_ID KZOS_CreateSemaphore(const char*, int initial_count, int) {
    // Waiters queue by task priority. The name and the last argument are not used.
    return semCCreate(SEM_Q_PRIORITY, initial_count);
}

int KZOS_WaitSemaphore(SEM_ID sem, int milliseconds) {
    int ticks = WAIT_FOREVER;
    if (milliseconds != -1) {
        // Truncated toward zero: a time-out shorter than one tick does not wait at all.
        int64_t t = static_cast<int64_t>(milliseconds) * sysClkRateGet() / 1000;
        // Negative times other than -1 do not wait. Passed on as they are, -5 ms would come out as
        // -1 tick and wait for ever.
        ticks = t < 0 ? NO_WAIT : ticks_of(static_cast<uint64_t>(t));
    }
    return semTake(sem, ticks) == OK ? 0 : -1;
}

int KZOS_SignalSemaphore(SEM_ID sem) { return semGive(sem) == OK ? 1 : 0; }

int KZOS_SignalnSemaphore(SEM_ID sem, int n) {
    for (int i = 0; i < n; ++i) {
        // Each give is a preemption point, so a waiter of higher priority may run before the next
        // one. A failure stops the loop, but the gives already made stand.
        if (semGive(sem) != OK) return 0;
    }
    return 1;
}

int KZOS_FlushSemaphore(SEM_ID sem) { return semFlush(sem) == OK ? 1 : 0; }

int KZOS_CloseSemaphore(SEM_ID sem) {
    semDelete(sem);
    return 1;
}

int KZOS_SemaphoreCount(SEM_ID sem) { return semInfoCount(sem); }

// KZOS_CreateSemaphore records no names, so opening by name finds nothing: 0 is the "none" id
// here, and the three combined calls below answer -1 without signalling or waiting.
int KZOS_OpenSemaphore(const char*) { return 0; }
int KZOS_OpenAndSignalSemaphore(const char*) { return -1; }
int KZOS_OpenAndSignalnSemaphore(const char*, int) { return -1; }
int KZOS_OpenAndWaitSemaphore(const char*, int) { return -1; }

// ---- symbols ----

void* KZOS_FindSymbol(const char* name) {
    if (name == nullptr) return nullptr;
    return symFindByName(name);
}
