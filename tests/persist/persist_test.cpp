// Persistence on one local CPU: the EE tunables file (layout, load, save, faults), the NV log
// and the event log, on a small application with one tunable of each saved type.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/framework/appdata.h"
#include "runtime/persist/ee_file.h"
#include "runtime/persist/ee_save_state.h"
#include "runtime/persist/eventlog.h"
#include "runtime/persist/nvlog.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// ---- running on a local CPU ----
std::function<void()>* g_body = nullptr;
// SimLocalCpu::run takes a plain function, which cannot carry captures, so the body travels
// through g_body. Disk::run must set that pointer before the CPU starts, and only one body can be
// under way at a time.
int trampoline(int) {
    (*g_body)();
    return 0;
}

// Every open(2) of this program passes here: the creation mode of the tunables' temporary
// file is recorded, then the call goes to the kernel unchanged.
std::atomic<int> g_created_tmp_ee{0};
std::atomic<unsigned> g_created_tmp_ee_mode{0};

}  // namespace

// Defined with C linkage under the library's own name, so calls to open() in this program link to
// this one. It must not call open() itself, which would recurse without end; the raw system call
// below avoids that.
extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // The third argument exists only when O_CREAT is given. Reading it in the other case would
    // take an argument the caller never passed, so mode stays 0 there.
    if ((flags & O_CREAT) != 0) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
        const size_t n = std::strlen(path);
        // ".ee.tmp" is 7 characters long. The length test comes first, because path + n - 7 would
        // point before the start of a shorter path.
        if (n > 7 && std::strcmp(path + n - 7, ".ee.tmp") == 0) {
            ++g_created_tmp_ee;
            g_created_tmp_ee_mode = mode & 0777;
        }
    }
    // openat with AT_FDCWD resolves a relative path from the current directory, as open does. The
    // syscall wrapper returns -1 and sets errno on failure, so callers see the usual error
    // behaviour.
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

namespace {

// One simulated CPU disk in a temporary directory, removed with the object. The files outlive each
// run(), so a second run() on the same Disk plays a restart. Memory is not cleared in between:
// globals and static variables keep their values until fresh_process() resets them.
struct Disk {
    fs::path root;
    Disk() {
        // mkdtemp writes the chosen name over the X characters, so the template has to be a
        // writable array and not a pointer to a literal.
        char tmpl[] = "/tmp/persist_test_XXXXXX";
        root = ::mkdtemp(tmpl);
    }
    ~Disk() { fs::remove_all(root); }
    fs::path app(const std::string& name) const { return root / "HD1/Harvelin/Applications" / name; }
    // Runs the body on a CPU whose disk is root. The body is executed in this process, so it may
    // capture by reference and its results can be read after the call. g_body points at the
    // parameter, which lives until run() returns, and is cleared before that.
    void run(std::function<void()> body) {
        SimLocalCpu cpu(0, root.string());
        g_body = &body;
        cpu.run(trampoline);
        g_body = nullptr;
    }
};

// Reads the whole file as raw bytes. A file that does not open gives an empty vector, so tests
// check the size before they index into the result.
Bytes read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}
// Creates the parent directories first, since a fresh Disk has none, and replaces whatever the
// file held before.
void write_file(const fs::path& p, const Bytes& b) {
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
// Reads a big-endian word, the byte order of the saved files: bytes 00 00 00 2D give 45. There is
// no range check, so at + 3 must lie inside b.
uint32_t be32(const Bytes& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}
// Inverse of be32: k = 0 stores the top byte (shift 24) and k = 3 the lowest (shift 0). It
// overwrites four existing bytes and never grows b.
void set_be32(Bytes& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}
// The bit pattern of a float, for comparing with words in a file: 1.5f gives 0x3FC00000. Unlike a
// float comparison it also tells NaNs and signed zeros apart.
uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// ---- application events ----
void clear_events() {
    // Equal head and tail mean an empty ring. The old texts stay in their slots, but events()
    // stops before reaching them.
    HeadEvent = 0;
    TailEvent = 0;
}
// Walks the ring from tail to head, wrapping at APP_EVENT_RING, and copies the texts in that
// order. The tail is not moved, so a test can ask several times and sees the same events until
// clear_events().
std::vector<std::string> events() {
    std::vector<std::string> out;
    for (int i = TailEvent; i != HeadEvent; i = (i + 1) % APP_EVENT_RING) out.emplace_back(EventSharedMem[i].text);
    return out;
}
// Matches the complete text of an event. For messages with a varying end use has_event_prefix().
bool has_event(const std::string& text) {
    for (const auto& e : events())
        if (e == text) return true;
    return false;
}
// rfind with start position 0 can match only at the beginning, so a text found later in the event
// does not count.
bool has_event_prefix(const std::string& text) {
    for (const auto& e : events())
        if (e.rfind(text, 0) == 0) return true;
    return false;
}

// ---- the fixture's tunables (table order: COUNT, DELAY, ENABLE, GAIN, NOTE, TRIP) ----
int32_t& count_live() { return *static_cast<int32_t*>(_eeinittab[1].live); }
// These accessors cast by position in _eeinittab, counted from 1 in the order given above. If the
// table's order or a tunable's type changes, the casts must change with it, because nothing here
// checks the entry's type.
TimerValue& delay_live() { return *static_cast<TimerValue*>(_eeinittab[2].live); }
int32_t& enable_live() { return *static_cast<int32_t*>(_eeinittab[3].live); }
float& gain_live() { return *static_cast<float*>(_eeinittab[4].live); }
KzText& note_live() { return *static_cast<KzText*>(_eeinittab[5].live); }
float& trip_live() { return *static_cast<float*>(_eeinittab[6].live); }

// Offsets into the file, each built on the one before. The tests that patch or cut files depend on
// them, so a layout change has to be made here first.
constexpr size_t kModeLen = 38;                  // "EE Tunables Save File (Binary Format)\n"
// The 32 fixed characters are the word Application, the quotes, the blanks, PLENK-generated and
// the line end. With the 10-character name and the 24-character date the line has 66 bytes.
constexpr size_t kAppLen = 32 + 10 + 24;         // PERSIST_FX and the build date
constexpr size_t kHead = kModeLen + kAppLen;     // 104
// The build date field (28 bytes), COUNT, DELAY seconds, ENABLE, GAIN, NOTE (40 bytes) and TRIP:
// 88 bytes in all. From kHead, COUNT is therefore at 28, DELAY at 32, ENABLE at 36, GAIN at 40,
// NOTE at 44 and TRIP at 84.
constexpr size_t kValues = 28 + 4 + 4 + 4 + 4 + 40 + 4;
constexpr size_t kPwd = kHead + kValues;
// The passwords start at 192 and take 36 bytes: three service tasks, six passwords each, two bytes
// per password. The identification therefore starts at 228.
constexpr size_t kIds = kPwd + 36;
// Six identification strings of 32 bytes close the file: 228 + 192 = 420.
constexpr size_t kFileSize = kIds + 192;         // 420

// A freshly started process: pools, saved copies and module state as loaded.
void fresh_process() {
    // Entry 0 is skipped, and the entry with type 0xFFFFFFFF ends the table. The low 16 bits of
    // the type give the size of the live slot: 40 bytes for a text, 8 for a timer with its seconds
    // and microseconds, 4 for the rest.
    for (const eeinit_entry* e = &_eeinittab[1]; e->type != 0xFFFFFFFFu; ++e) {
        std::memset(e->live, 0, (e->type & 0xFFFF) == KZ_STRNG ? 40 : (e->type & 0xFFFF) == KZ_KZTIMER ? 8 : 4);
    }
    // The saved copies have their own sizes: two reals (GAIN and TRIP) and one each of the other
    // types. The timer's copy is cleared as one 4-byte word, in line with the file, which holds
    // its seconds only.
    std::memset(_eeREAL, 0, sizeof(float) * 2);
    std::memset(_eeINTEGER, 0, 4);
    std::memset(_eeKZBOOLEAN, 0, 4);
    std::memset(_eeKZTIMER, 0, 4);
    std::memset(_eeSTRNG, 0, sizeof(KzText));
    std::memset(_eeKLNDATE, 0, 28);
    // The six passwords are numbered 5273 to 5278 in file order and are the same for each task,
    // which lets a test compute the expected value as 5273 + k.
    for (int c = 0; c < NumServTasks; ++c) {
        service_pwds[c] = 5273;
        debug_pwds[c] = 5274;
        config_pwds[c] = 5275;
        fault_pwds[c] = 5276;
        act_corr_pwds[c] = 5277;
        ee_dnld_pwds[c] = 5278;
    }
    // Both the strings and their OLDee_ counterparts are cleared. Clearing one set alone could
    // leave a difference from an earlier run behind.
    for (char* s : {ee_ConfigID, ee_ControlID, ee_Custom1, ee_Custom2, ee_Custom3, ee_Custom4}) std::memset(s, 0, 32);
    for (char* s : {OLDee_ConfigID, OLDee_ControlID, OLDee_Custom1, OLDee_Custom2, OLDee_Custom3, OLDee_Custom4})
        std::memset(s, 0, 32);
    // Flags, hook and simulated drive space are process globals that survive from test to test. A
    // hook or a pending save left by an earlier run would change the number of writes and the
    // events that the next test counts.
    EECheckSum = 0;
    new_application_flag = 0;
    ee_save_pending = 0;
    persist_fault_hook = nullptr;
    sim_drive_space_set(-1);
    clear_events();
}

// Writes a first file with the defaults, then sets the values B and saves them.
void make_saved_file(Disk& d) {
    // init_eeram() writes the defaults because the disk is empty. The new values differ from them
    // in each tunable, so update_ee() has something to save. DELAY also gets 123 microseconds,
    // which the file does not hold.
    d.run([] {
        fresh_process();
        init_eeram();
        gain_live() = 2.25f;
        trip_live() = 4321.0f;
        count_live() = -3;
        enable_live() = 0;
        delay_live() = {45, 123};
        kz_text_store(note_live(), "changed");
        update_ee();
    });
}

// Checks the values make_saved_file() stored. Of DELAY only the seconds are compared, since the
// microseconds do not come back from the file.
void expect_values_b() {
    EXPECT_EQ(gain_live(), 2.25f);
    EXPECT_EQ(trip_live(), 4321.0f);
    EXPECT_EQ(count_live(), -3);
    EXPECT_EQ(enable_live(), 0);
    EXPECT_EQ(delay_live().seconds, 45);
    EXPECT_STREQ(note_live().c, "changed");
}
// The defaults differ from the values B in each tunable, so one wrongly loaded value is enough to
// fail either check.
void expect_defaults() {
    EXPECT_EQ(gain_live(), 1.5f);
    EXPECT_EQ(trip_live(), 5500.0f);
    EXPECT_EQ(count_live(), 7);
    EXPECT_EQ(enable_live(), 1);
    EXPECT_EQ(delay_live().seconds, 30);
    EXPECT_STREQ(note_live().c, "hello");
}

}  // namespace

// ---------------------------------------------------------------- EE tunables file

TEST(EeFile, NewBuildWritesDefaultsInTheGivenLayout) {
    Disk d;
    d.run([] {
        fresh_process();
        init_eeram();
        EXPECT_EQ(new_application_flag, 1);
        expect_defaults();
        EXPECT_TRUE(has_event("Initializing EE: No existing save-file: PERSIST_FX.ee"));
        // With no earlier file there was nothing to lose, so the defaults of the passwords are not
        // announced. The message belongs to a refused file, as the truncation test checks.
        EXPECT_FALSE(has_event("Service passwords and identification set to their defaults"));
        EXPECT_EQ(ee_file_size(), static_cast<int32_t>(kFileSize));
    });
    Bytes b = read_file(d.app("PERSIST_FX.ee"));
    ASSERT_EQ(b.size(), kFileSize);
    // kHead is compared as a whole, so a change of one character in the heading fails here before
    // the offsets behind it are used.
    EXPECT_EQ(std::string(b.begin(), b.begin() + kHead),
              "EE Tunables Save File (Binary Format)\n"
              "Application \"PERSIST_FX\" PLENK-generated Mon Dec 09 13:50:51 2024\n");
    // The 24-character date sits in a 28-byte field. Building the string from a pointer stops at
    // the first NUL and so also shows that the date is terminated.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[kHead])), "Mon Dec 09 13:50:51 2024");
    size_t v = kHead + 28;
    EXPECT_EQ(be32(b, v), 7u);                 // COUNT
    EXPECT_EQ(be32(b, v + 4), 30u);            // DELAY seconds
    EXPECT_EQ(be32(b, v + 8), 1u);             // ENABLE
    EXPECT_EQ(be32(b, v + 12), 0x3FC00000u);   // GAIN 1.5
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[v + 16])), "hello");
    // The last byte of the 40-byte text is NUL, so a reader can treat the field as a string.
    EXPECT_EQ(b[v + 16 + 39], 0);
    EXPECT_EQ(be32(b, v + 56), 0x45ABE000u);   // TRIP 5500
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 6; ++k) {
            // Password k of task c is a big-endian 16-bit number at kPwd + 12c + 2k. For c = 1 and
            // k = 2 that is offset 208, which must hold 5275.
            EXPECT_EQ((b[kPwd + 12 * c + 2 * k] << 8) | b[kPwd + 12 * c + 2 * k + 1], 5273 + k);
        }
    }
    const char* ids[6] = {"Dflt Config ID", "Dflt Control ID", "NoVal", "NoVal", "NoVal", "NoVal"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(reinterpret_cast<char*>(&b[kIds + 32 * i]), ids[i]);
    // The file holds the service passwords: its owner alone may read it.
    struct stat st {};
    ASSERT_EQ(::stat(d.app("PERSIST_FX.ee").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The save goes through a temporary file that takes the final name at the end, so none may be
    // left after a save that succeeded.
    EXPECT_FALSE(fs::exists(d.app("PERSIST_FX.ee.tmp")));
}

TEST(EeFile, SavedTunablesComeBackAfterARestart) {
    Disk d;
    make_saved_file(d);
    Bytes b = read_file(d.app("PERSIST_FX.ee"));
    ASSERT_EQ(b.size(), kFileSize);
    EXPECT_EQ(be32(b, kHead + 28), static_cast<uint32_t>(-3));
    EXPECT_EQ(be32(b, kHead + 32), 45u);       // the microseconds never reach the file
    EXPECT_EQ(be32(b, kHead + 40), bits(2.25f));
    d.run([] {
        fresh_process();
        // Set after the clearing and before the load, so the check below can tell a field left
        // alone from one set to 0 by the load.
        delay_live().microseconds = 777;
        init_eeram();
        EXPECT_EQ(new_application_flag, 0);
        expect_values_b();
        EXPECT_EQ(delay_live().microseconds, 777);
        EXPECT_STREQ(ee_ConfigID, "Dflt Config ID");
        // A normal load is silent. An event here would mean that some part of the file was refused
        // or replaced by a default.
        EXPECT_TRUE(events().empty());
    });
}

TEST(EeFile, ChecksumSumsTheLiveValues) {
    Disk d;
    d.run([] {
        fresh_process();
        init_eeram();
        // The microseconds alone do not make a save write the file, yet they count in the
        // checksum. EECheckSum therefore follows the live values even when update_ee() has nothing
        // to write.
        delay_live() = {30, 5};
        update_ee();
        // The sum wraps modulo 2^32. It takes COUNT 7, DELAY 30 seconds and 5 microseconds, ENABLE
        // 1 and the bit patterns of the two reals, not their numeric values.
        uint32_t sum = 7 + 30 + 5 + 1 + bits(1.5f) + bits(5500.0f);
        const char* t = "hello";
        uint8_t text[40] = {};
        std::memcpy(text, t, 5);
        // The text is added as ten big-endian words including its NUL padding, so the full 40
        // bytes matter and not only the visible characters.
        for (int k = 0; k < 40; k += 4)
            sum += (uint32_t{text[k]} << 24) | (uint32_t{text[k + 1]} << 16) | (uint32_t{text[k + 2]} << 8) | text[k + 3];
        EXPECT_EQ(static_cast<uint32_t>(EECheckSum), sum);
    });
}

TEST(EeFile, ANewFileTellsTheChecksumOfTheValuesItHolds) {
    // A value written after the save went through the values, before the file was written:
    // the file holds it (the file is written from the live values), and the checksum told with
    // the new file is that of what the file holds, not EECheckSum.
    Disk d;
    // Static, because the hooks below are lambdas without captures and can reach only variables of
    // static storage. They are reset by hand, since a static keeps its value from an earlier run
    // of the test.
    static uint32_t told;
    static int replacing;
    told = 0;
    replacing = 0;
    d.run([] {
        fresh_process();
        init_eeram();
        // The hook is called at several steps of a save. Only Replacing carries the sum of the new
        // file, and the counter shows that it comes exactly once per written file.
        ee_set_save_hook([](EeSaveStep step, uint32_t, uint32_t values_sum) {
            if (step != EeSaveStep::Replacing) return;
            told = values_sum;
            ++replacing;
        });
        gain_live() = 3.5f;
        // At the Create step update_ee() has already compared and summed the values, while the
        // file is not yet written. Changing GAIN there from 3.5 to 4.5 opens exactly that gap.
        // Returning 0 lets the save go on.
        persist_fault_hook = [](PersistStep s) {
            if (s == PersistStep::Create) gain_live() = 4.5f;
            return 0;
        };
        update_ee();
        persist_fault_hook = nullptr;
        ee_set_save_hook(nullptr);
        EXPECT_EQ(replacing, 1);
        EXPECT_EQ(told, ee_values_checksum());
        // The two sums differ by GAIN alone: 0x40900000 - 0x40600000 = 0x00300000. This proves
        // that EECheckSum still stands for the earlier 3.5.
        EXPECT_EQ(told - static_cast<uint32_t>(EECheckSum), bits(4.5f) - bits(3.5f));
    });
    EXPECT_EQ(be32(read_file(d.app("PERSIST_FX.ee")), kHead + 40), bits(4.5f));
}

TEST(EeFile, PasswordFileIsOwnerOnlyFromItsCreation) {
    // The temporary file is created owner-only (no moment at which another user could open
    // it), and a stale world-readable one from an earlier crash is narrowed before the first
    // byte is written.
    Disk d;
    make_saved_file(d);
    const std::string tmp = d.app("PERSIST_FX.ee.tmp").string();
    std::ofstream(tmp) << "stale";
    // The mode given at creation is subject to the umask, so chmod sets 0644 explicitly to make
    // the stale file readable by others.
    ASSERT_EQ(::chmod(tmp.c_str(), 0644), 0);
    static std::string tmp_path;
    static unsigned mode_at_write;
    tmp_path = tmp;
    mode_at_write = 0;
    d.run([] {
        persist_fault_hook = [](PersistStep s) {
            struct stat st {};
            // Only the first Write step is recorded (mode_at_write is still 0), so narrowing the
            // mode after some bytes are written would be caught.
            if (s == PersistStep::Write && mode_at_write == 0 && ::stat(tmp_path.c_str(), &st) == 0)
                mode_at_write = st.st_mode & 0777;
            return 0;
        };
        // This run does not call fresh_process(): the state left by make_saved_file() is still in
        // memory, so the changed GAIN is the difference that makes update_ee() write.
        gain_live() = 3.5f;
        // Reset right before the save, so that the count covers this save alone and not those of
        // make_saved_file().
        g_created_tmp_ee = 0;
        update_ee();
        persist_fault_hook = nullptr;
    });
    EXPECT_EQ(mode_at_write, 0600u);
    EXPECT_EQ(g_created_tmp_ee, 1);
    // This is the mode passed to open(), where the check on mode_at_write is the mode found on
    // disk. Both are needed: the stale file already existed, so the creation mode alone would not
    // have narrowed it.
    EXPECT_EQ(g_created_tmp_ee_mode, 0600u);
    struct stat st {};
    ASSERT_EQ(::stat(d.app("PERSIST_FX.ee").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(EeFile, SaveWritesOnlyWhenSomethingChanged) {
    Disk d;
    static int creates;
    d.run([] {
        fresh_process();
        init_eeram();
        creates = 0;
        // Create is reached once per file written, so the counter tells whether update_ee()
        // decided to write at all.
        persist_fault_hook = [](PersistStep s) {
            if (s == PersistStep::Create) ++creates;
            return 0;
        };
        update_ee();
        EXPECT_EQ(creates, 0);
        delay_live().microseconds = 99;              // not saved
        update_ee();
        EXPECT_EQ(creates, 0);
        PgmEEVal(ee_Custom2, "site 7", 32);  // an identification string alone
        update_ee();
        EXPECT_EQ(creates, 1);
        gain_live() = NAN;                   // a NaN never equals itself
        update_ee();
        update_ee();
        // One write for the string and one for each of the two saves with the NaN, although
        // nothing changed between those two: 1 + 2 = 3.
        EXPECT_EQ(creates, 3);
        persist_fault_hook = nullptr;
    });
}

// Puts different headings before an unchanged body. Blanks, tabs and carriage returns around the
// lines are accepted; another build, another mode text or an over-long line makes the start-up
// fall back to the defaults.
TEST(EeFile, HeadingRules) {
    struct Case {
        const char* name;
        std::string heading;
        bool loads;
    };
    const std::string app = "Application \"PERSIST_FX\" PLENK-generated Mon Dec 09 13:50:51 2024";
    const std::vector<Case> cases = {
        {"carriage returns and blanks", " \tEE Tunables Save File (Binary Format)\r\n\t" + app + "\r\n", true},
        {"another build", "EE Tunables Save File (Binary Format)\nApplication \"PERSIST_FX\" PLENK-generated "
                          "Tue Dec 10 08:00:00 2024\n", false},
        {"unknown mode", "EE Tunables Save File\n" + app + "\n", false},
        {"over-long line", std::string(400, 'E') + "\n" + app + "\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Disk d;
        make_saved_file(d);
        Bytes b = read_file(d.app("PERSIST_FX.ee"));
        Bytes nb(c.heading.begin(), c.heading.end());
        // The new heading need not be 104 bytes long. The body is copied from kHead of the old
        // file to directly behind it, so the reader must find the body by the line ends and not by
        // a fixed offset.
        nb.insert(nb.end(), b.begin() + kHead, b.end());
        write_file(d.app("PERSIST_FX.ee"), nb);
        const bool loads = c.loads;
        d.run([loads] {
            fresh_process();
            init_eeram();
            EXPECT_EQ(new_application_flag, loads ? 0 : 1);
            if (loads) {
                expect_values_b();
            } else {
                expect_defaults();
                // This wording is for a file that exists but is not loaded. A missing file gives
                // the "No existing save-file" text instead.
                EXPECT_TRUE(has_event("Initializing EE: Creating new save-file: PERSIST_FX.ee"));
            }
        });
    }
}

TEST(EeFile, TextFormatFileLoadsNothing) {
    Disk d;
    std::string h = "EE Tunables Save File (Text Format)\n"
                    "Application \"PERSIST_FX\" PLENK-generated Mon Dec 09 13:50:51 2024\n";
    write_file(d.app("PERSIST_FX.ee"), Bytes(h.begin(), h.end()));
    d.run([] {
        fresh_process();
        // A marker in the saved copy of the build date. If ReadEETable() took anything from behind
        // the heading, the marker would be overwritten.
        std::strcpy(_eeKLNDATE, "kept");
        ReadEETable();
        EXPECT_STREQ(_eeKLNDATE, "kept");
        EXPECT_TRUE(events().empty());
    });
}

// A new build keeps the service passwords and identification of the previous build's file.
TEST(EeFile, NewBuildKeepsThePasswordsOfThePreviousFile) {
    Disk d;
    make_saved_file(d);
    Bytes b = read_file(d.app("PERSIST_FX.ee"));
    // 0x0457 is 1111. Only the first of the six passwords of each task, the service password, is
    // changed; the other five keep their defaults.
    for (int c = 0; c < 3; ++c) b[kPwd + 12 * c] = 0x04, b[kPwd + 12 * c + 1] = 0x57;   // 1111
    // Eight bytes, the terminator included. The rest of the 32-byte field still holds the end of
    // the old string, which the NUL cuts off.
    std::memcpy(&b[kIds], "Plant 4\0", 8);
    std::string other = "Application \"PERSIST_FX\" PLENK-generated Tue Dec 10 08:00:00 2024";
    // The replaced text has the same length as the original line without its line end, so the
    // following offsets stay valid.
    std::memcpy(&b[kModeLen], other.data(), other.size());
    write_file(d.app("PERSIST_FX.ee"), b);
    d.run([] {
        fresh_process();
        init_eeram();
        EXPECT_EQ(new_application_flag, 1);
        expect_defaults();
        for (int c = 0; c < 3; ++c) EXPECT_EQ(service_pwds[c], 1111);
        EXPECT_STREQ(ee_ConfigID, "Plant 4");
        EXPECT_FALSE(has_event("Service passwords and identification set to their defaults"));
    });
    // The file was rewritten for the new build: it carries over the password and the
    // identification, while the tunables go back to their defaults (COUNT is 7 again and not -3).
    Bytes nb = read_file(d.app("PERSIST_FX.ee"));
    ASSERT_EQ(nb.size(), kFileSize);
    EXPECT_EQ((nb[kPwd] << 8) | nb[kPwd + 1], 1111);
    EXPECT_STREQ(reinterpret_cast<char*>(&nb[kIds]), "Plant 4");
    EXPECT_EQ(be32(nb, kHead + 28), 7u);
}

// A file of the wrong length is not used in part. Even the cases where the values or the passwords
// are complete must give the defaults for both, in contrast to a whole file of another build,
// whose passwords are kept.
TEST(EeFile, TruncatedOrCorruptFileIsRefusedAsAWhole) {
    struct Case {
        const char* name;
        size_t keep;       // bytes kept of the saved file (0: keep all and append one)
    };
    const std::vector<Case> cases = {
        {"heading only", kHead},
        {"after the build date", kHead + 28},
        {"inside the values", kHead + 50},
        {"before the identification", kIds},
        {"one byte short", kFileSize - 1},
        {"one byte too many", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Disk d;
        make_saved_file(d);
        Bytes b = read_file(d.app("PERSIST_FX.ee"));
        // The passwords are set to 1111 before the cut, so that taking them from a refused file
        // would show in the check for 5273 below.
        for (int k = 0; k < 3; ++k) b[kPwd + 12 * k] = 0x04, b[kPwd + 12 * k + 1] = 0x57;
        if (c.keep == 0) {
            b.push_back(0);
        } else {
            b.resize(c.keep);
        }
        write_file(d.app("PERSIST_FX.ee"), b);
        d.run([] {
            fresh_process();
            init_eeram();
            EXPECT_EQ(new_application_flag, 1);
            expect_defaults();   // the defaults, not zeros
            EXPECT_TRUE(has_event_prefix("EE file PERSIST_FX.ee refused"));
            EXPECT_TRUE(has_event("Service passwords and identification set to their defaults"));
            EXPECT_EQ(service_pwds[0], 5273);
        });
        // The refused file has been replaced by a complete one, so the next start does not meet
        // the same damage again.
        EXPECT_EQ(read_file(d.app("PERSIST_FX.ee")).size(), kFileSize);
    }
}

TEST(EeFile, ValuesAreCheckedAsTheyAreLoaded) {
    Disk d;
    make_saved_file(d);
    Bytes b = read_file(d.app("PERSIST_FX.ee"));
    // The length and the headings stay right, so the file is accepted and each bad value is
    // handled alone. The neighbouring TRIP must still load as 4321.
    set_be32(b, kHead + 40, 0x7FC00000u);         // GAIN: NaN
    set_be32(b, kHead + 36, 5);                   // ENABLE: not 0 or 1
    std::memset(&b[kHead + 44], 'x', 40);         // NOTE: no terminator
    std::memset(&b[kIds + 32], 'y', 32);          // ControlID: no terminator
    write_file(d.app("PERSIST_FX.ee"), b);
    d.run([] {
        fresh_process();
        init_eeram();
        EXPECT_EQ(new_application_flag, 0);
        EXPECT_EQ(gain_live(), 1.5f);             // the default, not the NaN
        EXPECT_TRUE(has_event("EE value not finite, default kept: TUNES.GAIN.TUNE"));
        EXPECT_EQ(trip_live(), 4321.0f);
        EXPECT_EQ(enable_live(), 1);
        // Forty characters without a terminator load as 39, because the last byte has to become
        // NUL. The same rule makes 31 characters of the 32-byte ControlID.
        EXPECT_EQ(std::strlen(note_live().c), 39u);
        EXPECT_EQ(std::strlen(ee_ControlID), 31u);
    });
}

// A saved boolean word loads as 0 only when it is 0: every other word, whatever its bits, is 1
// in the saved copy as the file is read, and in the live slot; a word other than 0 or 1 is said.
TEST(EeFile, ABooleanWordLoadsAsOneUnlessItIsZero) {
    struct Row {
        uint32_t word;
        int32_t loaded;
    };
    // The words are chosen to catch a wrong test for zero: 0x80000000 equals 0 when compared as a
    // float, and 0x00000100 is 0 when only its lowest byte is looked at.
    const Row rows[] = {{0, 0},           {1, 1},           {2, 1},          {0xFFFFFFFFu, 1},
                        {0x80000000u, 1}, {0x00000100u, 1}, {0x7FC00000u, 1}};
    Disk d;
    make_saved_file(d);
    // Kept apart so that each row starts from the same undamaged bytes and differs in the ENABLE
    // word only.
    const Bytes saved = read_file(d.app("PERSIST_FX.ee"));
    for (const Row& r : rows) {
        Bytes b = saved;
        set_be32(b, kHead + 36, r.word);          // ENABLE
        write_file(d.app("PERSIST_FX.ee"), b);
        d.run([&] {
            fresh_process();
            // ReadEETable() alone fills the saved copy. The second start through init_eeram() then
            // checks that the live slot gets the same value.
            ReadEETable();
            EXPECT_EQ(_eeKZBOOLEAN[0], r.loaded) << "as read, " << std::hex << r.word;
            fresh_process();
            clear_events();
            // Neither 0 nor 1, so a load that leaves the live slot untouched cannot pass for a
            // correct one.
            enable_live() = 7;
            init_eeram();
            EXPECT_EQ(new_application_flag, 0) << std::hex << r.word;
            EXPECT_EQ(enable_live(), r.loaded) << std::hex << r.word;
            EXPECT_EQ(_eeKZBOOLEAN[0], r.loaded) << std::hex << r.word;
            EXPECT_EQ(count_live(), -3) << "the words around it load as saved";
            EXPECT_EQ(gain_live(), 2.25f);
            // A word a save does not write is said, as a value that is not finite is.
            EXPECT_EQ(has_event("EE boolean not 0 or 1, read as 1: TUNES.ENABLE.BTUNE"), r.word > 1)
                << std::hex << r.word;
        });
    }
}

// A save killed at any step, or failing at any step, leaves the old or the new complete file.
TEST(EeFile, KilledOrFailedSaveLeavesAWholeFile) {
    static int calls, die_at, mode;
    // Mode 1 makes the chosen step fail, so the save can report it and stay pending. Mode 2 stands
    // for a kill at that step, after which only the file on disk counts.
    for (mode = 1; mode <= 2; ++mode) {
        // There is no upper bound here: the loop ends at the first step number a save does not
        // reach. With a save of 8 steps, die_at 0 to 7 each hit a step, and at 8 the save runs
        // through and the loop breaks.
        for (die_at = 0;; ++die_at) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " step " << die_at);
            Disk d;
            d.run([] {
                fresh_process();
                init_eeram();   // old file: the defaults
            });
            static bool reached;
            reached = false;
            d.run([] {
                // The run carries on with the memory of the previous one, where the live values
                // are the defaults just written. fresh_process() here would clear that state.
                gain_live() = 2.25f;
                trip_live() = 4321.0f;
                count_live() = -3;
                enable_live() = 0;
                delay_live() = {45, 0};
                kz_text_store(note_live(), "changed");
                calls = 0;
                clear_events();
                // The steps are numbered by counting the calls, and only number die_at gets the
                // fault. The others return 0 and proceed.
                persist_fault_hook = [](PersistStep) { return calls++ == die_at ? mode : 0; };
                update_ee();
                persist_fault_hook = nullptr;
                // If the step was hit, calls is at least die_at + 1. If the save ended earlier,
                // calls is at most die_at and no fault was given.
                reached = calls > die_at;
                if (reached && mode == 1) {
                    EXPECT_EQ(ee_save_pending, 1);
                    EXPECT_FALSE(events().empty());   // reported
                }
            });
            if (!reached) break;
            EXPECT_EQ(read_file(d.app("PERSIST_FX.ee")).size(), kFileSize);
            static bool got_b;
            d.run([] {
                fresh_process();
                init_eeram();
                // The file was loaded and not replaced by defaults. GAIN then tells which of the
                // two files it is, and the remaining values must all belong to the same one, so a
                // mixture fails.
                EXPECT_EQ(new_application_flag, 0);
                got_b = gain_live() == 2.25f;
                if (got_b) {
                    expect_values_b();
                } else {
                    expect_defaults();
                }
            });
            if (mode == 1) {
                // A save that reported a failure must not have put its file in place. After a kill
                // both outcomes are allowed.
                EXPECT_FALSE(got_b);
                // The failed save is written at the next save request, with nothing changed since.
                d.run([] {
                    fresh_process();
                    init_eeram();
                    gain_live() = 2.25f;
                    ee_save_pending = 1;   // what the failed save left in this process
                    // Makes the saved copy equal to the live value, so the comparison finds no
                    // change. Only ee_save_pending can then cause the write; without that flag a
                    // failed save would never be repeated.
                    std::memcpy(_eeREAL, &gain_live(), 4);
                    update_ee();
                    EXPECT_EQ(ee_save_pending, 0);
                });
                EXPECT_EQ(be32(read_file(d.app("PERSIST_FX.ee")), kHead + 40), bits(2.25f));
            }
        }
        // Guards the test itself: if the hook were no longer called, the loop would end at step 0
        // with nothing checked. At least six steps must have been tried.
        EXPECT_GT(die_at, 5);
    }
}

TEST(EeFile, NoRoomLeavesTheOldFile) {
    Disk d;
    make_saved_file(d);
    Bytes before = read_file(d.app("PERSIST_FX.ee"));
    d.run([] {
        fresh_process();
        init_eeram();
        // Leaves 100 bytes, less than the save asks for. The space asked for, 652 bytes, is larger
        // than the 420 bytes of the file.
        sim_drive_space_set(100);
        gain_live() = 9.0f;
        update_ee();
        sim_drive_space_set(-1);
        EXPECT_TRUE(has_event("Insufficient memory space for EE date file"));
        // heading 104 + 4 x 5 + 40 + 28 + 460
        EXPECT_TRUE(has_event("652 bytes are needed"));
        // The change is not lost: the save stays pending, so a later request can write it once
        // there is room.
        EXPECT_EQ(ee_save_pending, 1);
    });
    // Compared byte for byte: the check for room comes before anything that could touch the
    // existing file.
    EXPECT_EQ(read_file(d.app("PERSIST_FX.ee")), before);
    EXPECT_FALSE(fs::exists(d.app("PERSIST_FX.ee.tmp")));
}

TEST(EeFile, CurvesAreSavedAndCompared) {
    Disk d;
    static float pts[3] = {1.0f, 2.0f, 3.0f};
    // The first curve has three points; the second has none and no array, which the save and the
    // comparison have to step over.
    static AdaptCurve curves[2] = {{pts, 0, 0, 3}, {nullptr, 0, 0, 0}};
    d.run([] {
        fresh_process();
        // Set after fresh_process() and before init_eeram(), so that the first file already
        // contains the curves and CheckCurves() has a saved copy to compare with.
        AdaptCurPer = curves;
        NumPerAdaptCurve = 2;
        init_eeram();
        EXPECT_EQ(CheckCurves(), 0);
        pts[1] = 2.5f;
        EXPECT_EQ(CheckCurves(), 1);
        update_ee();
        EXPECT_EQ(CheckCurves(), 0);
    });
    Bytes b = read_file(d.app("PERSIST_FX.ee"));
    // The three points add 12 bytes behind the identification, one word each, so the point changed
    // to 2.5 is found at 420 + 4.
    ASSERT_EQ(b.size(), kFileSize + 12);
    EXPECT_EQ(be32(b, kFileSize + 4), bits(2.5f));
    // The curve table is global, and with it set the files of later tests would be 12 bytes longer
    // than kFileSize.
    AdaptCurPer = nullptr;
    NumPerAdaptCurve = 0;
}

TEST(EeFile, PgmEEValPadsWithNul) {
    char dest[8];
    std::memset(dest, 'z', 8);
    // The count covers the whole destination field: three characters are copied, three bytes
    // become NUL, and the byte behind the field stays as it was.
    PgmEEVal(dest, "abc", 6);
    EXPECT_EQ(std::string(dest, 6), std::string("abc\0\0\0", 6));
    EXPECT_EQ(dest[6], 'z');
}

// ---------------------------------------------------------------- tuning-change lines

namespace {
std::vector<std::string> g_tune_lines;
int tune_sink(const char* line) {
    g_tune_lines.emplace_back(line);
    return 0;
}
}  // namespace

TEST(TuneLog, LinesForChangesOnly) {
    Disk d;
    d.run([] {
        // The logger reaches its output through the symbol table, so registering tune_sink under
        // this name diverts the lines to the test. It is removed at the end, since the table would
        // otherwise keep pointing at it.
        symAdd("KZLogTuneChangeMsg", reinterpret_cast<void*>(&tune_sink));
        g_tune_lines.clear();
        float a = 1.5f, b = 2.0f;
        // The fourth argument selects how the two pointers are read: 0 real, 1 integer, 3 timer, 4
        // text. It has to match the type behind the pointers. Equal values, as in the next call,
        // give no line.
        LogTuneEvent("TUNES.GAIN.TUNE", &a, &b, 0, "<system>");
        LogTuneEvent("TUNES.GAIN.TUNE", &a, &a, 0, "<system>");
        int32_t i = 3, j = -4;
        LogTuneEvent("TUNES.COUNT.ITUNE", &i, &j, 1, "<system>");
        // t1 and t2 differ in microseconds only, which is not a change for the log. t3 differs in
        // seconds and gives a line.
        TimerValue t1{10, 1}, t2{10, 2}, t3{11, 0};
        LogTuneEvent("TUNES.DELAY.DLY", &t1, &t2, 3, "<system>");
        LogTuneEvent("TUNES.DELAY.DLY", &t1, &t3, 3, "<system>");
        KzText s1, s2;
        kz_text_store(s1, "old");
        // The per cent signs must come out unchanged, so the text may not be used as a format
        // string on its way to the sink.
        kz_text_store(s2, "new %s %n");
        LogTuneEvent("TUNES.NOTE.TEXT", &s1, &s2, 4, "<system>");
        // The values differ, but type 5 is none of those with a line, so nothing is logged.
        LogTuneEvent("TUNES.COUNT.ITUNE", &i, &j, 5, "<system>");
        // Switches the logging off for the next call and must be set back, because the variable is
        // global.
        LogTuneValue = 0;
        LogTuneEvent("TUNES.COUNT.ITUNE", &i, &j, 1, "<system>");
        LogTuneValue = 1;
        symRemove("KZLogTuneChangeMsg");
    });
    const std::vector<std::string> want = {
        "TUNES.GAIN.TUNE, 1.500000, (new)2.000000, <system>\n",
        "TUNES.COUNT.ITUNE, 3, (new)-4, <system>\n",
        "TUNES.DELAY.DLY, 10, (new seconds)11, <system>\n",
        "TUNES.NOTE.TEXT, old, (new)new %s %n, <system>\n",
    };
    // Eight calls leave four lines, in the order of the calls.
    EXPECT_EQ(g_tune_lines, want);
}

// ---------------------------------------------------------------- NV log

TEST(NvLog, FlushWritesTheLayoutAndReadsBack) {
    Disk d;
    d.run([] {
        fresh_process();
        _NVnumWrites = 0;
        // With the second argument 0 the value only goes into the buffer and the result is 0. The
        // call with 1 that follows also writes the file, values 0 to 10, and returns 1 on success.
        for (int k = 0; k < 10; ++k) EXPECT_EQ(EElog(k, 0, 0.5f * static_cast<float>(k)), 0);
        EXPECT_EQ(EElog(10, 1, 42.0f), 1);
        EXPECT_EQ(_NVnumWrites, 1);
        // Overwrites the buffer so that the values checked next can only come from the file. The
        // -1 still in element 11 then shows that reading stopped after the eleven stored values.
        for (float& v : _NVlogBuffer) v = -1.0f;
        EXPECT_EQ(NVLogReadTable(), 11);
        EXPECT_EQ(_NVlogBuffer[3], 1.5f);
        EXPECT_EQ(_NVlogBuffer[11], -1.0f);
        _NVnumWrites = 0;
        // Index -1 asks for the write count instead of a value and also restores _NVnumWrites from
        // the file. An index above the stored ones gives 0.0.
        EXPECT_EQ(EEget(-1), 1.0f);
        EXPECT_EQ(_NVnumWrites, 1);
        EXPECT_EQ(EEget(10), 42.0f);
        EXPECT_EQ(EEget(11), 0.0f);
    });
    Bytes b = read_file(d.app("PERSIST_FX.nlg"));
    const std::string head = "NVLog Variables Save File (Binary Format)\n"
                             "Application \"PERSIST_FX\" PLENK-generated Mon Dec 09 13:50:51 2024\n";
    ASSERT_EQ(b.size(), head.size() + 8 + 44);   // 160: one byte less than the 11-character name
    EXPECT_EQ(std::string(b.begin(), b.begin() + static_cast<long>(head.size())), head);
    // The first word is the last index, not the number of values: 10 stands for eleven values. The
    // write count follows it, then the values.
    EXPECT_EQ(be32(b, head.size()), 10u);
    EXPECT_EQ(be32(b, head.size() + 4), 1u);
    EXPECT_EQ(be32(b, head.size() + 8 + 4 * 10), bits(42.0f));
}

TEST(NvLog, FileCountsAreCheckedAgainstTheBuffer) {
    struct Case {
        const char* name;
        int32_t n;
        int values;      // values actually in the file
        int32_t table;   // NVLogReadTable
        int32_t refused;   // NVLogFileRefused: its count takes no part in the start-up vote
    };
    const std::vector<Case> cases = {
        {"n = 5", 5, 6, 6, 0},
        {"n = -1", -1, 0, 0, 0},
        {"n above the buffer", 5000, 6, -1, 1},
        {"n below -1", -7, 0, -1, 1},
        {"values missing", 10, 4, 4, 1},   // refused; the four values read are kept
        {"n at the buffer's last index", NVLOG_MAX_INDEX, NVLOG_VALUES, NVLOG_VALUES, 0},
        {"n one past the buffer's last index", NVLOG_VALUES, NVLOG_VALUES + 1, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Disk d;
        std::string h = "NVLog Variables Save File (Binary Format)\nApplication \"OTHER\" PLENK-generated x\n";
        Bytes b(h.begin(), h.end());
        // The size follows c.values and not n, so a case can claim more values than the file
        // holds.
        b.resize(b.size() + 8 + 4 * static_cast<size_t>(c.values));
        set_be32(b, h.size(), static_cast<uint32_t>(c.n));
        set_be32(b, h.size() + 4, 9);
        // Value k is stored as k + 1, so no stored value equals the -1 in the buffer or the 0.0 of
        // a missing value.
        for (int k = 0; k < c.values; ++k) set_be32(b, h.size() + 8 + 4 * k, bits(static_cast<float>(k + 1)));
        write_file(d.app("PERSIST_FX.nlg"), b);
        const Case cc = c;
        d.run([cc] {
            for (float& v : _NVlogBuffer) v = -1.0f;
            EXPECT_EQ(NVLogReadTable(), cc.table);
            EXPECT_EQ(NVLogFileRefused, cc.refused);
            if (cc.table < 0) {
                EXPECT_EQ(_NVlogBuffer[0], -1.0f);   // refused as a whole
            }
            if (cc.table == 6) {
                // With n = 5 the values 0 to 5 exist: value 2 is 3.0, and index 7 lies past the
                // end and reads as 0.0.
                EXPECT_EQ(EEget(2), 3.0f);
                EXPECT_EQ(EEget(7), 0.0f);
            }
            if (cc.table == 0) {
                EXPECT_EQ(EEget(0), 0.0f);
            }
            if (cc.table == NVLOG_VALUES) {
                // The whole buffer, up to its last element.
                EXPECT_EQ(_NVlogBuffer[0], 1.0f);
                // The file fills the buffer completely, so its last element must hold the last
                // stored value. One more value, as in the last case, is refused before anything is
                // copied.
                EXPECT_EQ(_NVlogBuffer[NVLOG_MAX_INDEX], static_cast<float>(NVLOG_VALUES));
                EXPECT_EQ(EEget(NVLOG_MAX_INDEX), static_cast<float>(NVLOG_VALUES));
            }
            if (cc.values == 4 && cc.n == 10) {
                // Cut short: the values read before the failure are kept, the count too.
                EXPECT_EQ(_NVlogBuffer[3], 4.0f);
                EXPECT_EQ(_NVlogBuffer[4], -1.0f);
                EXPECT_EQ(NVLogFileWrites, 9);
                EXPECT_EQ(NVLogFileRewrite, 1);
                EXPECT_EQ(EEget(0), 1.0f);
                EXPECT_EQ(EEget(3), 4.0f);
                EXPECT_EQ(EEget(4), 0.0f);
                EXPECT_EQ(EEget(-1), 9.0f);
            }
        });
    }
}

TEST(NvLog, TaskCountsEveryLog) {
    // The memory log task loads the stored count from the file (0: no file yet), then adds 1
    // for every rising trigger it logs.
    Disk d;
    d.run([] {
        // Static, because nvlog_block holds their addresses and the log task reads and writes them
        // while this body sleeps.
        static int32_t trigger, done, result, count, write_count;
        static float logged[NVLOG_BLOCK_VALUES], stored[NVLOG_BLOCK_VALUES];
        trigger = done = result = write_count = 0;
        // An impossible count, so that the 0 expected below proves that the task has loaded it and
        // not just left it alone.
        count = -5;
        for (int k = 0; k < NVLOG_BLOCK_VALUES; ++k) logged[k] = static_cast<float>(k);
        nvlog_block = {&trigger, &done, &result, logged, stored, &count, &write_count, nullptr, nullptr};
        _NVnumWrites = 0;
        app_inited = KZOS_CreateSemaphore("app_inited", 1, 1);
        ApplicationRunning = 1;
        const TASK_ID t = KZOS_CreateProcess(COND_MON_NV_MEM_LOG_6496, 65536, 40, "nvlog", 0);
        KZOS_SleepMillisec(1500);
        EXPECT_EQ(count, 0);
        for (int w = 1; w <= 3; ++w) {
            SCOPED_TRACE(w);
            // The task acts on the rising edge: done goes to 1 with the write and back to 0 when
            // the trigger falls. Each level is held for 600 ms so that the task sees it, and
            // without the fall the next write would not start.
            trigger = 1;
            KZOS_SleepMillisec(600);
            EXPECT_EQ(done, 1);
            EXPECT_EQ(result, 1);
            EXPECT_EQ(count, w);
            trigger = 0;
            KZOS_SleepMillisec(600);
            EXPECT_EQ(done, 0);
        }
        EXPECT_EQ(EEget(-1), 3.0f);
        // The file carries the count the application gives for the write.
        write_count = 12;
        trigger = 1;
        KZOS_SleepMillisec(600);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(EEget(-1), 12.0f);
        trigger = 0;
        KZOS_SleepMillisec(600);
        // The task is ended before the block is emptied, since it works through the pointers held
        // there.
        KZOS_KillProcess(t);
        ApplicationRunning = 0;
        nvlog_block = {};
    });
}

TEST(NvLog, IndexOutOfTheBufferIsRefused) {
    Disk d;
    d.run([] {
        clear_events();
        // Both indices lie outside the buffer, one above and one below. Each call returns 0,
        // writes nothing to the file and adds one event.
        EXPECT_EQ(EElog(2001, 1, 1.0f), 0);
        EXPECT_EQ(EElog(-2, 1, 1.0f), 0);
        EXPECT_EQ(events().size(), 2u);
        // Index -1 is a valid flush of an empty table, which reads back as zero values and not as
        // a refusal.
        EXPECT_EQ(EElog(-1, 1, 0.0f), 1);   // no values, n = -1
        EXPECT_EQ(NVLogReadTable(), 0);
    });
}

TEST(NvLog, KilledOrFailedFlushLeavesAWholeFile) {
    static int calls, die_at, mode;
    for (mode = 1; mode <= 2; ++mode) {
        for (die_at = 0;; ++die_at) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " step " << die_at);
            Disk d;
            static bool reached;
            d.run([] {
                // A complete file of 1.0 is written first; then the buffer is filled with 2.0, so
                // value 0 read back tells which of the two files is on the disk.
                for (int k = 0; k < 11; ++k) EElog(k, 0, 1.0f);
                EElog(10, 1, 1.0f);
                for (int k = 0; k < 11; ++k) EElog(k, 0, 2.0f);
                calls = 0;
                persist_fault_hook = [](PersistStep) { return calls++ == die_at ? mode : 0; };
                int32_t r = EElog(10, 1, 2.0f);
                persist_fault_hook = nullptr;
                reached = calls > die_at;
                if (reached) {
                    EXPECT_EQ(r, 0);
                }
                EXPECT_EQ(NVLogReadTable(), 11);
                // Stricter than the same test for the tunables: a fault at any step, a kill
                // included, must leave the old file. The new values are accepted only when no step
                // was hit.
                EXPECT_TRUE(_NVlogBuffer[0] == 1.0f || (!reached && _NVlogBuffer[0] == 2.0f));
            });
            if (!reached) break;
        }
        EXPECT_GT(die_at, 5);
    }
}

// ---------------------------------------------------------------- event log

TEST(EventLog, LineFormat) {
    char line[160];
    // The microseconds are cut to milliseconds and not rounded: 123999 gives .123. The seconds are
    // turned into a date in UTC.
    eventlog_format_line(line, sizeof line, TimerValue{1733752251, 123999},
                         "CPU_VOTERR.TMR_CHAS.SEL_1,TMRChas A Alarm,,500");
    EXPECT_STREQ(line, "2024-Dec-09 13:50:51.123,CPU_VOTERR.TMR_CHAS.SEL_1,TMRChas A Alarm,,500\n");
    EXPECT_STREQ(ToMonthString(0), "???");
    EXPECT_STREQ(ToMonthString(13), "???");
    EXPECT_STREQ(ToMonthString(12), "Dec");
}

namespace {
// Empties the ring, and with publish makes it available to the senders. Without it the queue
// pointer stays null, and an entry sent then is only counted as lost.
void reset_ring(bool publish) {
    pLatchAEqueue = nullptr;
    LogEventHead = LogEventTail = 0;
    LogEventLostEvents = 0;
    if (publish) eventlog_publish_ring();
}
std::vector<std::string> lines_of(const fs::path& p) {
    std::ifstream f(p);
    std::vector<std::string> out;
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
}
}  // namespace

TEST(EventLog, RingBatchesAndLostEvents) {
    Disk d;
    // Static storage, because the ring keeps pointers to the entries, and the entries in turn
    // point to the times and texts.
    static TimerValue tm[50];
    static std::string texts[50];
    static latch_ae_entry entries[50];
    for (int i = 0; i < 50; ++i) {
        tm[i] = {1733752251 + i, 0};
        texts[i] = "S.B.SEL_" + std::to_string(i + 1) + ",msg,,500";
        entries[i] = {nullptr, nullptr, nullptr, nullptr, &tm[i], nullptr, texts[i].c_str()};
    }
    static std::vector<size_t> sizes;
    d.run([] {
        reset_ring(false);
        SendEventlogEntry(&entries[0]);          // before the ring exists
        EXPECT_EQ(LogEventLostEvents, 1);
        reset_ring(true);
        for (int i = 0; i < 45; ++i) SendEventlogEntry(&entries[i]);
        // The entry's time is changed while it waits in the ring. The first line must still show
        // 13:50:51, so the time has to be taken when the entry is queued.
        tm[0].seconds = 1733752251 + 3600;       // latched again later: the line keeps its own time
        LogEventLostEvents = 3;
        int error = 0;
        sizes.clear();
        for (int pass = 0; pass < 3; ++pass) {
            EXPECT_EQ(eventlog_pass(error), 10u);
            sizes.push_back(lines_of(sim_disk_root() + "/HD1/Harvelin/Applications/ae_eventlog.csv").size());
        }
        EXPECT_EQ(LogEventLostEvents, 0);
    });
    // A pass writes at most 20 entries: 20, 40, then the last 5 and the line about the lost
    // events, which makes 46. That line comes after the queued entries, and the counter is then
    // back at 0.
    EXPECT_EQ(sizes, (std::vector<size_t>{20, 40, 46}));
    auto lines = lines_of(d.app("ae_eventlog.csv"));
    EXPECT_EQ(lines[0], "2024-Dec-09 13:50:51.000,S.B.SEL_1,msg,,500");
    EXPECT_EQ(lines[44], "2024-Dec-09 13:51:35.000,S.B.SEL_45,msg,,500");
    EXPECT_EQ(lines[45], "3 LATCH_AE events were not captured in \"ae_eventlog.csv\"");
}

TEST(EventLog, EmptyEntryDoesNotStopTheLog) {
    // An empty entry is taken like any other (it writes no line); the events after it are
    // written, and so is the count of those that found the ring full.
    Disk d;
    static TimerValue tm{1733752251, 0};
    static latch_ae_entry e{nullptr, nullptr, nullptr, nullptr, &tm, nullptr, "S.B.SEL_1,msg,,500"};
    d.run([] {
        reset_ring(true);
        SendEventlogEntry(nullptr);
        // The ring holds 100 entries and the empty one takes a place like any other, so the last
        // of these 100 finds it full.
        for (int i = 0; i < 100; ++i) SendEventlogEntry(&e);   // 99 fit behind the empty one
        EXPECT_EQ(LogEventLostEvents, 1);
        int error = 0;
        // Six passes of up to 20 entries cover the 100 queued ones and leave a pass for the count
        // of the lost event.
        for (int pass = 0; pass < 6; ++pass) eventlog_pass(error);
        EXPECT_EQ(LogEventLostEvents, 0);
        EXPECT_EQ(LogEventTail, LogEventHead);
        reset_ring(false);
    });
    auto lines = lines_of(d.app("ae_eventlog.csv"));
    // 99 records and the line with the lost count; the empty entry has added nothing.
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[0], "2024-Dec-09 13:50:51.000,S.B.SEL_1,msg,,500");
    EXPECT_EQ(lines[99], "1 LATCH_AE events were not captured in \"ae_eventlog.csv\"");
}

TEST(EventLog, FullRingCountsTheRest) {
    static latch_ae_entry e{};
    reset_ring(true);
    for (int i = 0; i < 100; ++i) SendEventlogEntry(&e);
    EXPECT_EQ(LogEventLostEvents, 0);
    SendEventlogEntry(&e);
    EXPECT_EQ(LogEventLostEvents, 1);
    reset_ring(false);
}

// Two producers queuing at once claim distinct slots: nothing is lost or overwritten.
TEST(EventLog, ConcurrentProducersLoseNothing) {
    // The entries stay empty, because only their addresses matter here: the position in this array
    // identifies each one.
    static latch_ae_entry entries[100];
    for (int round = 0; round < 200; ++round) {
        reset_ring(true);
        // Both threads spin on this flag, so that they start sending together and really compete
        // for the slots. Many rounds make a rare overlap likelier to show.
        std::atomic<int> go{0};
        auto producer = [&](int first) {
            while (go.load() == 0) {
            }
            for (int i = first; i < first + 50; ++i) SendEventlogEntry(&entries[i]);
        };
        std::thread a(producer, 0), b(producer, 50);
        go = 1;
        a.join();
        b.join();
        ASSERT_EQ(LogEventLostEvents, 0);
        ASSERT_EQ(LogEventHead, 100);
        std::vector<bool> seen(100, false);
        for (int s = 0; s < 100; ++s) {
            latch_ae_entry* p = pLatchAEqueue[s];
            ASSERT_NE(p, nullptr);
            // The distance from the start of the array gives the entry's number. With 100 filled
            // slots and all 100 numbers seen, no entry was stored twice and none was overwritten.
            seen[static_cast<size_t>(p - entries)] = true;
        }
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(seen[static_cast<size_t>(i)]) << i;
    }
    reset_ring(false);
}

TEST(EventLog, RollOverAndOpenFailure) {
    Disk d;
    // A log of 512000 bytes has reached the limit: the next pass moves it to the .bak name and
    // starts a new file with the queued record.
    write_file(d.app("ae_eventlog.csv"), Bytes(512000, 'a'));
    static TimerValue tm{1733752251, 0};
    static latch_ae_entry e{nullptr, nullptr, nullptr, nullptr, &tm, nullptr, "X.Y,Reset command activated,,1"};
    d.run([] {
        reset_ring(true);
        SendEventlogEntry(&e);
        int error = 0;
        eventlog_pass(error);
    });
    EXPECT_EQ(fs::file_size(d.app("ae_eventlog.bak")), 512000u);
    EXPECT_EQ(lines_of(d.app("ae_eventlog.csv")),
              (std::vector<std::string>{"2024-Dec-09 13:50:51.000,X.Y,Reset command activated,,1"}));

    // A log that cannot be opened is reported once; the entry stays queued.
    fs::remove(d.app("ae_eventlog.csv"));
    // A directory under the log's name cannot be opened for writing. The .bak name is made a
    // directory that is not empty, so the log's name cannot be cleared by moving it there either.
    fs::create_directory(d.app("ae_eventlog.csv"));
    fs::remove(d.app("ae_eventlog.bak"));
    fs::create_directory(d.app("ae_eventlog.bak"));
    fs::create_directory(d.app("ae_eventlog.bak") / "keep");
    d.run([] {
        clear_events();
        SendEventlogEntry(&e);
        // Carried from pass to pass, this variable remembers that the failure was already
        // reported, so the second failing pass adds no event. A failing pass returns 2000 instead
        // of 10.
        int error = 0;
        EXPECT_EQ(eventlog_pass(error), 2000u);
        EXPECT_EQ(eventlog_pass(error), 2000u);
        EXPECT_EQ(events(), (std::vector<std::string>{"Error opening \"ae_eventlog.csv\" file!"}));
        EXPECT_NE(LogEventTail, LogEventHead);
    });
    reset_ring(false);
}

// ---------------------------------------------------------------- refused files kept aside

namespace {

// The files kept aside next to `name` ("<name>.bad-..."), sorted.
std::vector<fs::path> kept_files(const Disk& d, const std::string& name) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(d.app("")))
        if (e.path().filename().string().rfind(name + ".bad-", 0) == 0) out.push_back(e.path());
    // A directory is listed in no particular order. Sorting puts a copy made later in the same
    // second after the first, which the checks by index need.
    std::sort(out.begin(), out.end());
    return out;
}

// Returns the events themselves and not just whether there are any, so a test can require exactly
// one and compare its full text.
std::vector<std::string> events_with_prefix(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& e : events())
        if (e.rfind(text, 0) == 0) out.push_back(e);
    return out;
}

}  // namespace

TEST(EeFile, RefusedFileIsKeptAsideBeforeTheNewSave) {
    Disk d;
    make_saved_file(d);
    Bytes b = read_file(d.app("PERSIST_FX.ee"));
    b.pop_back();   // one byte short: refused
    write_file(d.app("PERSIST_FX.ee"), b);
    d.run([] {
        fresh_process();
        init_eeram();
        expect_defaults();
        // A further save must not report the refusal again or make a second copy, which the two
        // checks below count.
        update_ee();   // the start-up's save of the defaults
        EXPECT_EQ(events_with_prefix("EE file PERSIST_FX.ee refused: "),
                  (std::vector<std::string>{"EE file PERSIST_FX.ee refused: 315 bytes of values, 316 expected"}));
        EXPECT_EQ(events_with_prefix("EE file kept as PERSIST_FX.ee.bad-").size(), 1u);
    });
    const auto kept = kept_files(d, "PERSIST_FX.ee");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read_file(kept[0]), b);   // the tuned values and passwords are all still there
    // The copy holds the service passwords as the original does, so it must be readable by its
    // owner only.
    EXPECT_EQ(fs::status(kept[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read_file(d.app("PERSIST_FX.ee")).size(), kFileSize);

    // A second refusal in the same second keeps the first copy and adds one.
    write_file(d.app("PERSIST_FX.ee"), Bytes(10, 'x'));
    d.run([] {
        fresh_process();
        init_eeram();
        EXPECT_TRUE(has_event("EE file PERSIST_FX.ee refused: unreadable heading"));
    });
    const auto kept2 = kept_files(d, "PERSIST_FX.ee");
    ASSERT_EQ(kept2.size(), 2u);
    EXPECT_EQ(read_file(kept2[0]), b);
    EXPECT_EQ(read_file(kept2[1]), Bytes(10, 'x'));
}

// A file of another build, by its heading or by the build date inside, loads the defaults and
// is replaced by the next save: what it held is kept aside first, as for every refusal.
TEST(EeFile, FileOfAnotherBuildIsKeptAside) {
    struct Case {
        const char* name;
        // Each case alters a valid file in place without changing its length. The first changes
        // the heading; the second leaves the heading right and flips one bit of the build date
        // behind it, so both comparisons are tested.
        std::function<void(Bytes&)> change;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"heading of another build",
         [](Bytes& b) {
             const std::string other = "Application \"PERSIST_FX\" PLENK-generated Tue Dec 10 08:00:00 2024";
             std::memcpy(&b[kModeLen], other.data(), other.size());
         },
         "EE file PERSIST_FX.ee refused: another application or build"},
        {"build date inside flipped", [](Bytes& b) { b[kHead + 4] ^= 0x01; },
         "EE file PERSIST_FX.ee refused: build date differs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Disk d;
        make_saved_file(d);
        Bytes b = read_file(d.app("PERSIST_FX.ee"));
        c.change(b);
        write_file(d.app("PERSIST_FX.ee"), b);
        const std::string said = c.said;
        d.run([said] {
            fresh_process();
            clear_events();
            init_eeram();
            expect_defaults();
            update_ee();
            // The whole list is compared, so start-up and save together may report the refusal
            // once only.
            EXPECT_EQ(events_with_prefix("EE file PERSIST_FX.ee refused: "), (std::vector<std::string>{said}));
        });
        const auto kept = kept_files(d, "PERSIST_FX.ee");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(read_file(kept[0]), b);
        EXPECT_NE(read_file(d.app("PERSIST_FX.ee")), b);
    }
}

TEST(NvLog, DamagedFileIsReportedOnceAndKeptAside) {
    // A valid log: n = 10, write count 42, values 1.5 .. 11.5; then damaged as a disk would.
    const std::string h = "NVLog Variables Save File (Binary Format)\nApplication \"OTHER\" PLENK-generated x\n";
    Bytes good(h.begin(), h.end());
    // Room for the last index, the write count and eleven values: 8 + 44 bytes behind the heading.
    good.resize(good.size() + 8 + 4 * 11);
    set_be32(good, h.size(), 10);
    set_be32(good, h.size() + 4, 42);
    for (int k = 0; k <= 10; ++k) set_be32(good, h.size() + 8 + 4 * k, bits(1.5f + static_cast<float>(k)));
    struct Case {
        const char* name;
        // Each damage stops the reader at another field, named in the event. Cutting 2 bytes
        // leaves ten whole values, and cutting 42 of the 44 value bytes leaves half of value 0 and
        // so none. For n = 0x7fffffff the number of values, n + 1, would not fit in 32 signed
        // bits.
        std::function<Bytes()> damage;
        const char* reason;
        int32_t table;   // NVLogReadTable: the values read before the failure, -1 for none
    };
    const std::vector<Case> cases = {
        {"last 2 bytes cut", [&] { return Bytes(good.begin(), good.end() - 2); }, "value10", 10},
        {"cut in value 0", [&] { return Bytes(good.begin(), good.end() - 42); }, "value0", -1},
        {"n = 5000", [&] { Bytes b = good; set_be32(b, h.size(), 5000); return b; }, "num_values", -1},
        {"n = -7", [&] { Bytes b = good; set_be32(b, h.size(), static_cast<uint32_t>(-7)); return b; },
         "num_values", -1},
        {"n = 0x7fffffff", [&] { Bytes b = good; set_be32(b, h.size(), 0x7fffffffu); return b; },
         "num_values", -1},
        {"empty", [] { return Bytes{}; }, "heading", -1},
        {"flipped heading", [&] { Bytes b = good; b[0] ^= 0x20; return b; },
         "heading", -1},
        {"2 MB of junk", [] { return Bytes(2 << 20, 0xA5); }, "heading", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Disk d;
        const Bytes bad = c.damage();
        write_file(d.app("PERSIST_FX.nlg"), bad);
        const std::string reason = c.reason;
        const int32_t table = c.table;
        std::string line;   // the event that says the refusal
        d.run([reason, table, &line] {
            clear_events();
            for (float& v : _NVlogBuffer) v = -1.0f;
            EXPECT_EQ(NVLogReadTable(), table);
            EXPECT_EQ(NVLogFileRewrite, 1);
            // What was read before the failure is there for the vote, and nothing after it.
            for (int k = 0; k < table; ++k) EXPECT_EQ(_NVlogBuffer[k], 1.5f + static_cast<float>(k)) << k;
            EXPECT_EQ(_NVlogBuffer[table < 0 ? 0 : table], -1.0f);
            // The application's reads of the same file (eleven values and the count) say
            // nothing more: one line for the refused file.
            for (int k = -1; k <= 10; ++k) EEget(k);
            const auto said = events();
            ASSERT_EQ(said.size(), 1u);
            const std::string head = "NV log refused (" + reason + "), kept as PERSIST_FX.nlg.bad-";
            EXPECT_EQ(said[0].substr(0, head.size()), head) << said[0];
            line = said[0];
            // Replaces the damaged file, so the comparison after the run shows that the copy kept
            // aside is independent of it.
            EElog(1, 1, 0.0f);   // what the start-up vote writes when every CPU refused its file
        });
        const auto kept = kept_files(d, "PERSIST_FX.nlg");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(read_file(kept[0]), bad);
        EXPECT_NE(read_file(d.app("PERSIST_FX.nlg")), bad);
        // The event names the kept file whole (an event holds 79 characters).
        EXPECT_EQ(line.substr(line.find("kept as ") + 8), kept[0].filename().string()) << line;
    }

    // A missing file is the normal first start: nothing said, nothing kept.
    Disk d;
    d.run([] {
        clear_events();
        EXPECT_EQ(NVLogReadTable(), -1);
        EXPECT_TRUE(events().empty());
    });
    EXPECT_TRUE(kept_files(d, "PERSIST_FX.nlg").empty());
}

// A replace cut short (the CPU killed between creating the temporary file and renaming it)
// leaves "<name>.tmp" beside the whole file: the start-up removes it and keeps the file.
TEST(Persist, LeftoverTemporaryFilesAreRemovedAtStart) {
    Disk d;
    d.run([] { EElog(10, 1, 4.5f); });
    const Bytes nlg = read_file(d.app("PERSIST_FX.nlg"));
    ASSERT_FALSE(nlg.empty());
    // The two leftovers differ, one empty and one with bytes in it. Each is removed by the reader
    // of its own file: ReadEETable() for the tunables, NVLogReadTable() for the log.
    write_file(d.app("PERSIST_FX.nlg.tmp"), {});
    write_file(d.app("PERSIST_FX.ee.tmp"), Bytes(100, 0x5A));
    d.run([] {
        ReadEETable();
        EXPECT_EQ(NVLogReadTable(), 11);
        EXPECT_EQ(_NVlogBuffer[10], 4.5f);
    });
    EXPECT_FALSE(fs::exists(d.app("PERSIST_FX.nlg.tmp")));
    EXPECT_FALSE(fs::exists(d.app("PERSIST_FX.ee.tmp")));
    EXPECT_EQ(read_file(d.app("PERSIST_FX.nlg")), nlg);

    // A save the stop could not wait for is given up: no temporary file is left, and the file
    // stays as it was. A stop as such does not give a save up.
    d.run([] { EXPECT_EQ(WriteEETable(EE_MODE_BINARY, 1), 1); });
    const Bytes ee = read_file(d.app("PERSIST_FX.ee"));
    ASSERT_FALSE(ee.empty());
    d.run([] {
        // The state of a stop under way. The first write must still succeed in it; only
        // ee_save_give_up makes WriteEETable() return 0.
        tRGEndLocation = 9;
        ee_stop_unpaced = 1;
        EXPECT_EQ(WriteEETable(EE_MODE_BINARY, 1), 1);
        ee_save_give_up = 1;
        EXPECT_EQ(WriteEETable(EE_MODE_BINARY, 1), 0);
        // These are process globals, and left set they would make the saves of later tests give up
        // or run as in a stop.
        ee_save_give_up = 0;
        ee_stop_unpaced = 0;
        tRGEndLocation = 0;
    });
    EXPECT_FALSE(fs::exists(d.app("PERSIST_FX.ee.tmp")));
    // The successful second write stored the same values, so the bytes are equal, and the save
    // that was given up has changed nothing.
    EXPECT_EQ(read_file(d.app("PERSIST_FX.ee")), ee);
}

// A value that is not finite is said, as the EE reader says its own, and read as 0.0 (the
// start vote takes another CPU's value for it); the file is marked to be written again at start.
TEST(NvLog, NonFiniteValuesAreReportedAndReadAsZero) {
    struct Case {
        const char* name;
        uint32_t word4;   // value 4
        uint32_t word6;   // value 6
        std::vector<std::string> said;
    };
    const std::vector<Case> cases = {
        {"finite", bits(5.5f), bits(7.5f), {}},
        {"NaN and +inf", 0x7FC00000u, 0x7F800000u,
         {"NV log value 4 not finite: another CPU's, else 0.0", "NV log value 6 not finite: another CPU's, else 0.0"}},
        {"-inf", bits(5.5f), 0xFF800000u, {"NV log value 6 not finite: another CPU's, else 0.0"}},
    };
    const std::string h = "NVLog Variables Save File (Binary Format)\nApplication \"OTHER\" PLENK-generated x\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b(h.begin(), h.end());
        b.resize(b.size() + 8 + 4 * 11);
        set_be32(b, h.size(), 10);
        set_be32(b, h.size() + 4, 3);
        for (int k = 0; k <= 10; ++k) set_be32(b, h.size() + 8 + 4 * k, bits(static_cast<float>(k) + 0.5f));
        // Value k is at 8 + 4k behind the heading, so value 4 is at 16 and value 6 at 24 after the
        // two counts.
        set_be32(b, h.size() + 8 + 16, c.word4);
        set_be32(b, h.size() + 8 + 24, c.word6);
        Disk d;
        write_file(d.app("PERSIST_FX.nlg"), b);
        const Case cc = c;
        d.run([cc] {
            clear_events();
            // The file is not refused for such a value: all eleven are read, and those behind the
            // bad one keep their places.
            EXPECT_EQ(NVLogReadTable(), 11);
            EXPECT_EQ(events(), cc.said);
            // The flag is raised only if a value was replaced, so a clean file is not written
            // again at each start.
            EXPECT_EQ(NVLogFileRewrite, cc.said.empty() ? 0 : 1);
            for (int k = 0; k <= 10; ++k) EXPECT_TRUE(std::isfinite(_NVlogBuffer[k])) << k;
            EXPECT_EQ(_NVlogBuffer[4], cc.word4 == bits(5.5f) ? 5.5f : 0.0f);
            EXPECT_EQ(EEget(6), cc.word6 == bits(7.5f) ? 7.5f : 0.0f);
            EXPECT_EQ(_NVlogBuffer[10], 10.5f);
        });
    }
}

TEST(EventLog, RecordAfterATornLastLineStartsOnANewLine) {
    struct Case {
        const char* name;
        std::string tail;
    };
    // Neither text ends with a line end. The junk contains a NUL, so its length is given
    // explicitly; without it the string would stop there.
    const std::vector<Case> cases = {
        {"cut inside a record", "2024-Dec-09 13:50:51.000,A.B,first,,1\n2024-Dec-09 13:5"},
        {"binary junk", std::string("2024-Dec-09 13:50:51.000,A.B,first,,1\n\x01\xff\x00junk", 46)},
    };
    static TimerValue tm{1733752251, 0};
    static latch_ae_entry e{nullptr, nullptr, nullptr, nullptr, &tm, nullptr, "X.Y,Reset command activated,,1"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Disk d;
        write_file(d.app("ae_eventlog.csv"), Bytes(c.tail.begin(), c.tail.end()));
        d.run([] {
            reset_ring(true);
            SendEventlogEntry(&e);
            int error = 0;
            EXPECT_EQ(eventlog_pass(error), 10u);
            SendEventlogEntry(&e);
            EXPECT_EQ(eventlog_pass(error), 10u);   // a whole last line: nothing added before it
        });
        const auto lines = lines_of(d.app("ae_eventlog.csv"));
        // The old record, the torn rest closed by a line end, and the two new records. An
        // unconditional line end before each record would give a fifth, empty line.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], "2024-Dec-09 13:50:51.000,A.B,first,,1");
        EXPECT_EQ(lines[2], "2024-Dec-09 13:50:51.000,X.Y,Reset command activated,,1");
        EXPECT_EQ(lines[3], "2024-Dec-09 13:50:51.000,X.Y,Reset command activated,,1");
    }
    reset_ring(false);
}
