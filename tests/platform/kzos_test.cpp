// OS services layer: names confined to the CPU's disk, the write cache, log rotation,
// attributes, and the task, semaphore and sleep wrappers on a running CPU.
#include "runtime/platform/kzos.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/platform/chassis.h"
#include "runtime/platform/simdisk.h"

namespace fs = std::filesystem;

namespace {

struct TmpDir {
    std::string path;
    TmpDir() {
        std::string tmpl = (fs::temp_directory_path() / "kzosXXXXXX").string();
        char* p = mkdtemp(tmpl.data());
        path = p != nullptr ? p : "";
    }
    ~TmpDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- pure: the join and the mapping ----

TEST(PathCat, JoinsAndReportsFailureAsOne) {
    char out[KZOS_PATH_MAX];
    EXPECT_EQ(KZOS_pathCat("/HD1/dir", "name.txt", out), 0);
    EXPECT_STREQ(out, "/HD1/dir/name.txt");
    EXPECT_EQ(KZOS_pathCat("/HD1/dir/", "name.txt", out), 0);
    EXPECT_STREQ(out, "/HD1/dir/name.txt");
    EXPECT_EQ(KZOS_pathCat("/HD1/dir", "/RAM/RamLog/x.log", out), 0);   // absolute: unchanged
    EXPECT_STREQ(out, "/RAM/RamLog/x.log");
    EXPECT_EQ(KZOS_pathCat(nullptr, "a", out), 1);
    EXPECT_EQ(KZOS_pathCat("/d", nullptr, out), 1);
    // The result buffer holds 255 characters and the zero byte.
    std::string dir = "/d";
    std::string fits(255 - dir.size() - 1, 'x');
    EXPECT_EQ(KZOS_pathCat(dir.c_str(), fits.c_str(), out), 0);
    EXPECT_EQ(std::strlen(out), 255u);
    std::string too_long = fits + "y";
    EXPECT_EQ(KZOS_pathCat(dir.c_str(), too_long.c_str(), out), 1);
    std::string long_abs = "/" + std::string(300, 'a');
    EXPECT_EQ(KZOS_pathCat(dir.c_str(), long_abs.c_str(), out), 1);
}

TEST(SimDisk, RefusesNamesThatLeaveTheDisk) {
    TmpDir dir;
    fs::create_directories(dir.path + "/HD1/Harvelin/Applications");
    const char* hostile[] = {
        "/..",
        "/../etc/passwd",
        "/HD1/../../x",
        "/HD1/Harvelin/Applications/../../../..",
        "/HD1/a/..",
        "\\..\\etc",
        "/HD1/..\\..\\x",
        "HD1/x",               // not absolute
        "",
        "../x",
    };
    char out[4096];
    for (const char* name : hostile) {
        EXPECT_EQ(sim_disk_map_in(dir.path.c_str(), name, out, sizeof out), -1) << name;
    }
    std::string too_long = "/HD1/" + std::string(260, 'a');
    EXPECT_EQ(sim_disk_map_in(dir.path.c_str(), too_long.c_str(), out, sizeof out), -1);
    char small[16];
    EXPECT_EQ(sim_disk_map_in(dir.path.c_str(), "/HD1/Harvelin", small, sizeof small), -1);

    // Names that stay inside map below the root; "." and empty components drop out.
    const std::pair<const char*, std::string> fine[] = {
        {"/HD1/./new//file.txt", "/HD1/new/file.txt"},
        {"/etc/passwd", "/etc/passwd"},
        {"\\RAM\\RamLog\\a.log", "/RAM/RamLog/a.log"},
        {"/", ""},
        {"/HD1/...", "/HD1/..."},   // an ordinary name
    };
    for (const auto& [name, rel] : fine) {
        ASSERT_EQ(sim_disk_map_in(dir.path.c_str(), name, out, sizeof out), 0) << name;
        EXPECT_EQ(std::string(out), dir.path + rel) << name;
    }
}

TEST(SimDisk, MatchesExistingNamesWithoutRegardToCase) {
    TmpDir dir;
    fs::create_directories(dir.path + "/HD1/Harvelin/Applications");
    std::ofstream(dir.path + "/HD1/Harvelin/Applications/App.EE") << "x";
    char out[4096];
    ASSERT_EQ(sim_disk_map_in(dir.path.c_str(), "/hd1/harvelin/applications/app.ee", out, sizeof out), 0);
    EXPECT_EQ(std::string(out), dir.path + "/HD1/Harvelin/Applications/App.EE");
    // A new file keeps its spelling in the existing folder.
    ASSERT_EQ(sim_disk_map_in(dir.path.c_str(), "/HD1/harvelin/APPLICATIONS/New.txt", out, sizeof out), 0);
    EXPECT_EQ(std::string(out), dir.path + "/HD1/Harvelin/Applications/New.txt");
    // An exact match wins when the host holds two spellings.
    fs::create_directories(dir.path + "/HD1/data");
    fs::create_directories(dir.path + "/HD1/Data");
    ASSERT_EQ(sim_disk_map_in(dir.path.c_str(), "/HD1/Data/x", out, sizeof out), 0);
    EXPECT_EQ(std::string(out), dir.path + "/HD1/Data/x");
    ASSERT_EQ(sim_disk_map_in(dir.path.c_str(), "/HD1/data/x", out, sizeof out), 0);
    EXPECT_EQ(std::string(out), dir.path + "/HD1/data/x");

    EXPECT_EQ(sim_disk_mkdirs_in(dir.path.c_str(), "/ram/RamLog"), 0);
    EXPECT_TRUE(fs::is_directory(dir.path + "/ram/RamLog"));
    EXPECT_EQ(sim_disk_mkdirs_in(dir.path.c_str(), "/RAM/ramlog/deeper"), 0);
    EXPECT_TRUE(fs::is_directory(dir.path + "/ram/RamLog/deeper"));
    EXPECT_EQ(sim_disk_mkdirs_in(dir.path.c_str(), "/RAM/../x"), -1);
}

// ---- files on a running CPU ----

// Test bodies run as the root task of a local CPU; they find the disk here.
std::string g_root;

std::string app_dir() { return g_root + "/HD1/Harvelin/Applications"; }

int names_body(int) {
    // Relative names land in the applications directory, under either spelling of it.
    int fd = KZOS_CreateFileWrite("one.txt");
    EXPECT_GE(fd, 3);
    EXPECT_EQ(KZOS_WriteFile(fd, "abc", 3), 1);
    EXPECT_EQ(KZOS_CloseFile(fd), 1);
    EXPECT_EQ(read_all(app_dir() + "/one.txt"), "abc");
    int rd = KZOS_OpenFileRead("/HD1/harvelin/applications/ONE.TXT");
    EXPECT_GE(rd, 3);
    char buf[8] = {};
    EXPECT_EQ(KZOS_ReadFile(rd, buf, 3), 1);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(KZOS_ReadFileBytes(rd, buf, 8), 0);   // end of file
    EXPECT_EQ(KZOS_CloseFile(rd), 1);

    // Hostile names fail and create nothing outside the disk.
    const char* hostile[] = {"../escape.txt", "../../escape.txt", "/HD1/../../escape.txt",
                             "/../escape.txt", "sub/../../../../escape.txt", "..\\..\\escape.txt"};
    for (const char* name : hostile) {
        EXPECT_EQ(KZOS_CreateFileWrite(name), 0) << name;
        EXPECT_EQ(KZOS_CreateFileRW(name), 0) << name;
        EXPECT_EQ(KZOS_OpenFileRW(name), 0) << name;
        EXPECT_EQ(KZOS_CreateDirectory(name), -1) << name;
        EXPECT_EQ(KZOS_RenameFile("one.txt", name), 0) << name;
        EXPECT_EQ(KZOS_CopyFile("one.txt", name), 0) << name;
        EXPECT_EQ(KZOS_DeleteFile(name), 0) << name;
    }
    EXPECT_FALSE(fs::exists(fs::path(g_root).parent_path() / "escape.txt"));
    // An absolute host path names a place inside the disk.
    EXPECT_EQ(KZOS_OpenFileRead("/etc/passwd"), 0);
    std::string too_long(300, 'n');
    EXPECT_EQ(KZOS_CreateFileWrite(too_long.c_str()), 0);

    // Directory, rename, copy, delete.
    EXPECT_EQ(KZOS_CreateDirectory("RamLog"), 0);
    EXPECT_TRUE(fs::is_directory(app_dir() + "/RamLog"));
    EXPECT_EQ(KZOS_CreateDirectory("RamLog"), -1);
    EXPECT_EQ(KZOS_CopyFile("one.txt", "RamLog/two.txt"), 1);
    EXPECT_EQ(read_all(app_dir() + "/RamLog/two.txt"), "abc");
    EXPECT_EQ(KZOS_RenameFile("ramlog/TWO.txt", "three.txt"), 1);
    EXPECT_EQ(read_all(app_dir() + "/three.txt"), "abc");
    EXPECT_EQ(KZOS_DeleteFile("THREE.TXT"), 1);
    EXPECT_FALSE(fs::exists(app_dir() + "/three.txt"));
    EXPECT_EQ(KZOS_DeleteFile("three.txt"), 0);
    EXPECT_EQ(KZOS_OpenFileRead("missing.txt"), 0);
    EXPECT_EQ(KZOS_CopyFile("missing.txt", "x.txt"), 0);

    // Size and date; the output stays untouched when the descriptor is bad.
    int f = KZOS_OpenFileRead("one.txt");
    int32_t size = -7;
    int32_t date = -7;
    EXPECT_EQ(KZOS_GetFileSize(f, &size), 1);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(KZOS_GetFileDate(f, &date), 1);
    EXPECT_GT(date, 0);
    KZOS_CloseFile(f);
    size = -7;
    date = -7;
    EXPECT_EQ(KZOS_GetFileSize(250, &size), 0);
    EXPECT_EQ(KZOS_GetFileDate(250, &date), 0);
    EXPECT_EQ(size, -7);
    EXPECT_EQ(date, -7);
    return 0;
}

TEST(Files, NamesStayInsideTheDisk) {
    TmpDir dir;
    g_root = dir.path + "/disk";
    fs::create_directories(g_root);
    SimLocalCpu cpu(0, g_root);
    EXPECT_EQ(cpu.run(+names_body), 0);
}

int host_size(const std::string& name) {
    std::error_code ec;
    auto s = fs::file_size(app_dir() + "/" + name, ec);
    return ec ? -1 : static_cast<int>(s);
}

int cache_body(int) {
    EXPECT_EQ(W_cacheFileHandle, 0);
    std::vector<char> a(131072, 'a');
    std::vector<char> b(131072, 'b');

    // The first write-only file created takes the cache; the second does not.
    int owner = KZOS_CreateFileWrite("owner.bin");
    int other = KZOS_CreateFileWrite("other.bin");
    EXPECT_EQ(W_cacheFileHandle, owner);
    EXPECT_EQ(KZOS_WriteFile(other, "xyz", 3), 1);
    EXPECT_EQ(host_size("other.bin"), 3);   // written at once

    // 10 bytes pending, then a write of 131,072 goes straight to the file after them.
    EXPECT_EQ(KZOS_WriteFile(owner, "0123456789", 10), 1);
    EXPECT_EQ(_cacheIndex, 10);
    EXPECT_EQ(host_size("owner.bin"), 0);
    EXPECT_EQ(KZOS_WriteFile(owner, b.data(), 131072), 1);
    EXPECT_EQ(_cacheIndex, 0);
    EXPECT_EQ(host_size("owner.bin"), 10 + 131072);

    // 131,071 bytes are cached; one more fills the cache to exactly 131,072 without a flush.
    EXPECT_EQ(KZOS_WriteFile(owner, a.data(), 131071), 1);
    EXPECT_EQ(_cacheIndex, 131071);
    EXPECT_EQ(KZOS_WriteFile(owner, "c", 1), 1);
    EXPECT_EQ(_cacheIndex, 131072);
    EXPECT_EQ(host_size("owner.bin"), 10 + 131072);
    // The next byte flushes the full cache first.
    EXPECT_EQ(KZOS_WriteFile(owner, "d", 1), 1);
    EXPECT_EQ(_cacheIndex, 1);
    EXPECT_EQ(host_size("owner.bin"), 10 + 131072 + 131072);

    // Closing flushes and frees the cache; the next write-only file takes it.
    EXPECT_EQ(KZOS_CloseFile(owner), 1);
    EXPECT_EQ(W_cacheFileHandle, 0);
    EXPECT_EQ(_cacheIndex, 0);
    std::string expect = "0123456789" + std::string(131072, 'b') + std::string(131071, 'a') + "cd";
    EXPECT_TRUE(read_all(app_dir() + "/owner.bin") == expect);

    // 100,000 pending plus 40,000: the 100,000 go first, the 40,000 stay pending until close.
    int next = KZOS_CreateFileWrite("next.bin");
    EXPECT_EQ(W_cacheFileHandle, next);
    EXPECT_EQ(KZOS_WriteFile(next, a.data(), 100000), 1);
    EXPECT_EQ(KZOS_WriteFile(next, b.data(), 40000), 1);
    EXPECT_EQ(host_size("next.bin"), 100000);
    EXPECT_EQ(_cacheIndex, 40000);
    EXPECT_EQ(KZOS_CloseFile(next), 1);
    EXPECT_EQ(host_size("next.bin"), 140000);
    EXPECT_TRUE(read_all(app_dir() + "/next.bin") == std::string(100000, 'a') + std::string(40000, 'b'));

    // Files opened read/write or created read/write never own the cache.
    int rw = KZOS_OpenFileRW("other.bin");
    int crw = KZOS_CreateFileRW("crw.bin");
    EXPECT_EQ(W_cacheFileHandle, 0);
    EXPECT_EQ(KZOS_WriteFile(crw, "q", 1), 1);
    EXPECT_EQ(host_size("crw.bin"), 1);
    KZOS_CloseFile(rw);
    KZOS_CloseFile(crw);
    EXPECT_EQ(KZOS_CloseFile(other), 1);

    // With no owner nothing is cached, not even for descriptor 0 (the "no owner" value).
    EXPECT_EQ(KZOS_WriteFile(249, "zz", 2), 0);
    int saved_stdin = ::dup(0);
    int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, 0);
    EXPECT_EQ(KZOS_WriteFile(0, "zz", 2), 1);   // straight to the descriptor
    ::dup2(saved_stdin, 0);
    ::close(saved_stdin);
    ::close(null_fd);
    EXPECT_EQ(_cacheIndex, 0);
    EXPECT_EQ(KZOS_CacheWrite("zz", 2), 0);
    EXPECT_EQ(_cacheIndex, 0);
    EXPECT_EQ(KZOS_WriteFile(owner, "zz", -1), 0);

    // Seeking the owner puts the pending bytes in place first.
    int sk = KZOS_CreateFileWrite("seek.bin");
    EXPECT_EQ(KZOS_WriteFile(sk, "hello", 5), 1);
    EXPECT_EQ(KZOS_seek(sk, 1), 0);
    EXPECT_EQ(KZOS_WriteFile(sk, "J", 1), 1);
    EXPECT_EQ(KZOS_CloseFile(sk), 1);
    EXPECT_EQ(read_all(app_dir() + "/seek.bin"), "Jello");
    return 0;
}

TEST(Files, WriteCacheLimitsOrderAndOwnership) {
    TmpDir dir;
    g_root = dir.path;
    SimLocalCpu cpu(0, g_root);
    EXPECT_EQ(cpu.run(+cache_body), 0);
}

int flush_fail_body(int) {
    int failures = KZOS_CacheFlushFailures;
    int lost = KZOS_CacheBytesLost;
    int owner = KZOS_CreateFileWrite("fails.bin");
    EXPECT_EQ(W_cacheFileHandle, owner);
    EXPECT_EQ(KZOS_WriteFile(owner, "12345", 5), 1);   // cached
    // The owner's descriptor now names a file open for reading only: its writes fail.
    int ro = ::open((app_dir() + "/fails.bin").c_str(), O_RDONLY);
    EXPECT_GE(ro, 0);
    EXPECT_EQ(::dup2(ro, owner), owner);
    ::close(ro);
    // A big write flushes first; the failed flush makes the write report 0.
    std::vector<char> big(131072, 'x');
    EXPECT_EQ(KZOS_WriteFile(owner, big.data(), 131072), 0);
    EXPECT_EQ(KZOS_CacheFlushFailures, failures + 1);
    EXPECT_EQ(KZOS_CacheBytesLost, lost + 5);
    // Pending bytes lost at close: the close reports 0 although the descriptor is closed.
    EXPECT_EQ(KZOS_WriteFile(owner, "678", 3), 1);
    EXPECT_EQ(KZOS_CloseFile(owner), 0);
    EXPECT_EQ(KZOS_CacheFlushFailures, failures + 2);
    EXPECT_EQ(KZOS_CacheBytesLost, lost + 8);
    EXPECT_EQ(W_cacheFileHandle, 0);
    EXPECT_EQ(_cacheIndex, 0);
    EXPECT_EQ(::fcntl(owner, F_GETFD), -1);
    return 0;
}

TEST(Files, FailedFlushIsCountedAndReported) {
    TmpDir dir;
    g_root = dir.path;
    SimLocalCpu cpu(0, g_root);
    EXPECT_EQ(cpu.run(+flush_fail_body), 0);
}

int rotation_body(int) {
    // A file of exactly the limit is rotated; one byte less is kept and appended to.
    std::vector<char> data(2 * 1024, 'L');
    int fd = KZOS_CreateFileWrite("ae_eventlog.csv");
    EXPECT_EQ(KZOS_WriteFile(fd, data.data(), 2 * 1024 - 1), 1);
    EXPECT_EQ(KZOS_CloseFile(fd), 1);
    std::ofstream(app_dir() + "/ae_eventlog.bak") << "old backup";

    fd = KZOS_OpenLogFileForAppending("ae_eventlog.csv", "ae_eventlog.bak", 2);
    EXPECT_GE(fd, 3);
    EXPECT_EQ(W_cacheFileHandle, 0);   // opened read/write: no cache
    EXPECT_EQ(KZOS_WriteFile(fd, "M", 1), 1);
    EXPECT_EQ(KZOS_CloseFile(fd), 1);
    EXPECT_EQ(host_size("ae_eventlog.csv"), 2048);
    EXPECT_EQ(read_all(app_dir() + "/ae_eventlog.bak"), "old backup");

    fd = KZOS_OpenLogFileForAppending("ae_eventlog.csv", "ae_eventlog.bak", 2);
    EXPECT_GE(fd, 3);
    EXPECT_EQ(W_cacheFileHandle, fd);   // created anew: takes the cache
    EXPECT_EQ(host_size("ae_eventlog.csv"), 0);
    EXPECT_EQ(host_size("ae_eventlog.bak"), 2048);
    EXPECT_EQ(read_all(app_dir() + "/ae_eventlog.bak").back(), 'M');
    EXPECT_EQ(KZOS_CloseFile(fd), 1);

    // A missing file is created; a missing backup is no error.
    fs::remove(app_dir() + "/ae_eventlog.bak");
    fd = KZOS_OpenLogFileForAppending("new.csv", "new.bak", 500);
    EXPECT_GE(fd, 3);
    EXPECT_EQ(KZOS_CloseFile(fd), 1);
    EXPECT_TRUE(fs::exists(app_dir() + "/new.csv"));
    return 0;
}

TEST(Files, LogRotationAtExactlyTheLimit) {
    TmpDir dir;
    g_root = dir.path;
    SimLocalCpu cpu(0, g_root);
    EXPECT_EQ(cpu.run(+rotation_body), 0);
}

int close_refusal_body(int) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(KZOS_CloseFile(2), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("KZOS_CloseFile 2.  TaskID 0x", 0), 0u) << out;
    EXPECT_NE(::fcntl(2, F_GETFD), -1);   // still open
    testing::internal::CaptureStdout();
    EXPECT_EQ(KZOS_CloseFile(256), 1);
    EXPECT_EQ(KZOS_CloseSocket(-1), -1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("KZOS_CloseSocket"), std::string::npos);   // -1 is silent
    EXPECT_NE(out.find("KZOS_CloseFile 256."), std::string::npos);
    testing::internal::CaptureStdout();
    EXPECT_EQ(KZOS_CloseSocket(1), -1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("KZOS_CloseSocket 1.  TaskID 0x", 0), 0u) << out;
    EXPECT_NE(::fcntl(1, F_GETFD), -1);
    return 0;
}

TEST(Files, CloseRefusesDescriptorsOutsideTheRange) {
    TmpDir dir;
    g_root = dir.path;
    SimLocalCpu cpu(0, g_root);
    EXPECT_EQ(cpu.run(+close_refusal_body), 0);
}

int attributes_body(int) {
    int fd = KZOS_CreateFileWrite("attr.log");
    EXPECT_EQ(KZOS_GetFileAttributes(fd), 0);
    for (int code : {0, 3, 5, 43, 45, 64, -1}) EXPECT_EQ(KZOS_SetFileAttributes(fd, code), 0) << code;
    EXPECT_EQ(KZOS_GetFileAttributes(fd), 0);
    EXPECT_EQ(KZOS_SetFileAttributes(fd, KZOS_ATTR_HIDDEN), 0);
    EXPECT_EQ(KZOS_SetFileAttributes(fd, KZOS_ATTR_ARCHIVE), 0);
    EXPECT_EQ(KZOS_SetFileAttributes(fd, KZOS_ATTR_READ_ONLY), 0);
    EXPECT_EQ(KZOS_GetFileAttributes(fd), KZOS_ATTR_HIDDEN | KZOS_ATTR_ARCHIVE | KZOS_ATTR_READ_ONLY);
    EXPECT_EQ(KZOS_CloseFile(fd), 1);

    // A read-only file can be read but not re-created, opened for writing or deleted.
    EXPECT_EQ(KZOS_CreateFileWrite("attr.log"), 0);
    EXPECT_EQ(KZOS_OpenFileRW("attr.log"), 0);
    EXPECT_EQ(KZOS_DeleteFile("attr.log"), 0);
    fd = KZOS_OpenFileRead("attr.log");
    EXPECT_GE(fd, 3);
    // Code 44 clears read-only and keeps the other bits.
    EXPECT_EQ(KZOS_SetFileAttributes(fd, 44), 0);
    EXPECT_EQ(KZOS_GetFileAttributes(fd), KZOS_ATTR_HIDDEN | KZOS_ATTR_ARCHIVE);
    EXPECT_EQ(KZOS_CloseFile(fd), 1);
    fd = KZOS_CreateFileWrite("attr.log");
    EXPECT_GE(fd, 3);
    EXPECT_EQ(KZOS_GetFileAttributes(fd), 0);   // a new file starts plain
    EXPECT_EQ(KZOS_CloseFile(fd), 1);

    EXPECT_EQ(KZOS_SetFileAttributes(250, 1), -1);   // fstat fails
    EXPECT_EQ(KZOS_SetFileAttributes(250, 3), 0);    // nothing to do
    return 0;
}

TEST(Files, Attributes) {
    TmpDir dir;
    g_root = dir.path;
    SimLocalCpu cpu(0, g_root);
    EXPECT_EQ(cpu.run(+attributes_body), 0);
}

uint32_t g_ram_asked = 0;
int ram_space(uint32_t bytes) {
    g_ram_asked = bytes;
    return bytes <= 10 ? 0 : -1;
}

int space_body(int) {
    sim_drive_space_set(1000);
    EXPECT_EQ(KZOS_DriveSpaceAvailable(1000, 0), 1);
    EXPECT_EQ(KZOS_DriveSpaceAvailable(1001, 0), 0);
    EXPECT_EQ(KZDriveSpaceAvailable(999), 0);
    // Without the RAM-drive service the disk answers.
    symRemove("KZRAMDriveSpaceAvailable");
    EXPECT_EQ(KZOS_DriveSpaceAvailable(500, 1), 1);
    symAdd("KZRAMDriveSpaceAvailable", reinterpret_cast<void*>(&ram_space));
    EXPECT_EQ(KZOS_DriveSpaceAvailable(500, 1), 0);
    EXPECT_EQ(g_ram_asked, 500u);
    EXPECT_EQ(KZOS_DriveSpaceAvailable(10, 1), 1);
    symRemove("KZRAMDriveSpaceAvailable");
    sim_drive_space_set(-1);
    EXPECT_EQ(KZOS_DriveSpaceAvailable(1, 0), 1);   // the host disk has a byte to spare
    return 0;
}

TEST(Files, DriveSpace) {
    TmpDir dir;
    g_root = dir.path;
    SimLocalCpu cpu(0, g_root);
    EXPECT_EQ(cpu.run(+space_body), 0);
}

// ---- memory, symbols, sleeping, tasks and semaphores ----

int misc_body(int) {
    void* block = KZOS_GetMem(1000);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(KZOS_FreeMem(block), 1);
    int32_t avail = 0;
    EXPECT_EQ(KZOS_memAvail(&avail), 0);
    EXPECT_GT(avail, 0);
    EXPECT_GT(KZOS_FindMaxMemChunk(), 0);

    static int marker = 0;
    EXPECT_EQ(KZOS_FindSymbol("kzos_test_no_such_symbol"), nullptr);
    symAdd("kzos_test_marker", &marker);
    EXPECT_EQ(KZOS_FindSymbol("kzos_test_marker"), &marker);
    symRemove("kzos_test_marker");
    return 0;
}

TEST(Services, MemoryAndSymbols) {
    TmpDir dir;
    SimLocalCpu cpu(0, dir.path);
    EXPECT_EQ(cpu.run(+misc_body), 0);
}

int sleep_body(int) {
    EXPECT_EQ(sysClkRateGet(), 200);
    struct Case {
        uint32_t ms;
        uint32_t ticks;
    };
    for (Case c : {Case {0, 1}, Case {1, 1}, Case {5, 1}, Case {12, 2}, Case {1000, 200}}) {
        uint32_t t0 = tickGet();
        KZOS_SleepMillisec(c.ms);
        EXPECT_EQ(tickGet() - t0, c.ticks) << c.ms << " ms";
    }
    uint32_t t0 = tickGet();
    KZOS_SleepSeconds(2);
    EXPECT_EQ(tickGet() - t0, 400u);
    return 0;
}

TEST(Services, SleepsInTicks) {
    TmpDir dir;
    SimLocalCpu cpu(0, dir.path);
    EXPECT_EQ(cpu.run(+sleep_body), 0);
}

SEM_ID g_sem = 0;
int g_giver_ran = 0;

int giver(intptr_t) {
    g_giver_ran = 1;
    KZOS_SignalSemaphore(g_sem);
    return 0;
}

int sem_body(int) {
    g_sem = KZOS_CreateSemaphore("test", 0, 10);
    EXPECT_NE(g_sem, 0);
    // 0 ms and a time-out below one tick do not wait.
    uint32_t t0 = tickGet();
    EXPECT_EQ(KZOS_WaitSemaphore(g_sem, 0), -1);
    EXPECT_EQ(KZOS_WaitSemaphore(g_sem, 4), -1);
    EXPECT_EQ(tickGet(), t0);
    // A time-out of 10 ms waits two ticks.
    EXPECT_EQ(KZOS_WaitSemaphore(g_sem, 10), -1);
    EXPECT_EQ(tickGet() - t0, 2u);

    // -1 waits until a lower-priority task gives it.
    g_giver_ran = 0;
    TASK_ID tid = KZOS_CreateProcess(giver, 8192, 60, "giver", 0);
    EXPECT_NE(tid, 0);
    EXPECT_EQ(g_giver_ran, 0);
    EXPECT_EQ(KZOS_WaitSemaphore(g_sem, -1), 0);
    EXPECT_EQ(g_giver_ran, 1);

    EXPECT_EQ(KZOS_SignalnSemaphore(g_sem, 3), 1);
    EXPECT_EQ(KZOS_SignalnSemaphore(g_sem, 0), 1);
    EXPECT_EQ(KZOS_SemaphoreCount(g_sem), 3);
    EXPECT_EQ(KZOS_WaitSemaphore(g_sem, 0), 0);
    EXPECT_EQ(KZOS_SemaphoreCount(g_sem), 2);
    EXPECT_EQ(KZOS_FlushSemaphore(g_sem), 1);
    EXPECT_EQ(KZOS_CloseSemaphore(g_sem), 1);
    EXPECT_EQ(KZOS_SignalSemaphore(g_sem), 0);   // deleted

    EXPECT_EQ(KZOS_OpenSemaphore("x"), 0);
    EXPECT_EQ(KZOS_OpenAndSignalSemaphore("x"), -1);
    EXPECT_EQ(KZOS_OpenAndSignalnSemaphore("x", 2), -1);
    EXPECT_EQ(KZOS_OpenAndWaitSemaphore("x", 5), -1);
    return 0;
}

TEST(Services, SemaphoreTimeOuts) {
    TmpDir dir;
    SimLocalCpu cpu(0, dir.path);
    EXPECT_EQ(cpu.run(+sem_body), 0);
}

int g_spins = 0;
int spinner(intptr_t) {
    for (;;) {
        g_spins += 1;
        taskDelay(1);
    }
    return 0;
}

int task_body(int) {
    TASK_ID self = KZOS_GetCurrentProcessid();
    EXPECT_NE(self, 0);
    EXPECT_EQ(KZOS_GetProcessStatus(self), 1);
    EXPECT_EQ(KZOS_GetProcessPriority(self), 39);

    TASK_ID tid = KZOS_CreateProcess(spinner, 4096, 50, "spinner", 0);
    EXPECT_NE(tid, 0);
    EXPECT_EQ(KZOS_GetProcessPriority(tid), 50);
    EXPECT_EQ(KZOS_SetProcessPriority(tid, 45), 1);
    EXPECT_EQ(KZOS_GetProcessPriority(tid), 45);

    // Resuming a task that is not suspended answers 0.
    EXPECT_EQ(KZOS_ResumeProcess(tid), 0);
    EXPECT_EQ(KZOS_SuspendProcess(tid), 1);
    EXPECT_EQ(KZOS_SuspendProcess(tid), 0);    // already suspended: nothing done
    EXPECT_EQ(KZOS_SuspendProcess1(tid), 0);
    taskDelay(3);
    int spins = g_spins;
    taskDelay(3);
    EXPECT_EQ(g_spins, spins);                 // it stays suspended
    EXPECT_EQ(KZOS_ResumeProcess(tid), 1);
    EXPECT_EQ(KZOS_ResumeProcess(tid), 0);
    taskDelay(3);
    EXPECT_GT(g_spins, spins);
    EXPECT_EQ(KZOS_SuspendProcess1(tid), 1);
    EXPECT_EQ(KZOS_ResumeProcess1(tid), 1);
    EXPECT_EQ(KZOS_ResumeProcess1(tid), 0);

    EXPECT_EQ(KZOS_TaskLock(), 1);
    EXPECT_EQ(KZOS_TaskUnlock(), 1);

    testing::internal::CaptureStdout();
    EXPECT_EQ(KZOS_CreateProcess(nullptr, 4096, 50, "nobody", 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR Detecteed in CreateThread().\n     Could not Create Thread nobody.\n");

    EXPECT_EQ(KZOS_KillProcess(tid), 1);
    EXPECT_EQ(KZOS_GetProcessStatus(tid), 0);
    EXPECT_EQ(KZOS_KillProcess(tid), 0);
    EXPECT_EQ(KZOS_GetProcessPriority(tid), -1);
    EXPECT_EQ(KZOS_SuspendProcess(tid), 0);
    EXPECT_EQ(KZOS_ResumeProcess(tid), 0);
    return 0;
}

TEST(Services, TasksSuspendAndResume) {
    TmpDir dir;
    SimLocalCpu cpu(0, dir.path);
    EXPECT_EQ(cpu.run(+task_body), 0);
}

}  // namespace
