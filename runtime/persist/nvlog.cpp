#include "runtime/persist/nvlog.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/appif/appdata_tables.h"
#include "runtime/persist/persist_io.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"

float _NVlogBuffer[NVLOG_VALUES] = {};
int32_t _NVnumWrites = 0;
int32_t nvlogExpected = 1;
NvLogBlockWords nvlog_block = {};
int32_t NVLogFileWrites = 0;
int32_t NVLogFileRewrite = 0;
int32_t NVLogFileRefused = 0;
uint8_t NVLogNotFinite[NVLOG_VALUES] = {};

namespace {

constexpr const char* kMode = "NVLog Variables Save File (Binary Format)";
constexpr int kMaxNamedReports = 8;   // values named one by one, then a total

void file_name(char* out, size_t size) { std::snprintf(out, size, "%s.nlg", uvAppName); }

// One read of the file: n, the write count and the values 0..n, checked against the buffer.
struct NvFile {
    int32_t n = -1;
    int32_t count = 0;    // 0 when it could not be read
    int32_t read = 0;     // values 0 .. read-1 were read, also when a later one failed
    int32_t not_finite = 0;   // values read as not finite (taken as 0.0)
    float values[NVLOG_VALUES];
    bool finite[NVLOG_VALUES];   // value i was finite in the file
};
NvFile g_staging;

// A file's faults are said once. The reads before the start-up read leave them to it (it
// refuses a bad file in one line, and the start-up vote replaces what they read); after it a
// file's faults are said by the first read that finds them, until a new file is written.
bool g_startup_read = false;
bool g_said = false;

enum class ReadResult { Ok, NoFile, Invalid };

// Reads the whole file into g_staging; `report` gives the reports of EEget (`say_values` those
// of the values that are not finite), each said only when `report` or `say_values` is true. A
// file that is not valid leaves its reason in `why` (text of the report).
ReadResult read_file(bool report, bool say_values, char* why, size_t why_size) {
    char name[64];
    file_name(name, sizeof name);
    g_staging.n = -1;
    g_staging.count = 0;
    g_staging.read = 0;
    g_staging.not_finite = 0;
    int fd = KZOS_OpenFileRead(name);
    if (fd == 0) return ReadResult::NoFile;
    char line[EE_LINE_MAX];
    ReadResult r = ReadResult::Ok;
    uint8_t b[4];
    // `part` is what could not be read, for the start-up's refusal.
    auto invalid = [&](const char* text, const char* part) {
        r = ReadResult::Invalid;
        std::snprintf(why, why_size, "%s", part);
        if (report) persist_report(6, text);
    };
    // The mode line names the file's kind; the application line is not compared (the values
    // are the plant's, whichever build wrote them).
    const bool mode_ok = hGetLine(fd, line, sizeof line) == 0 && std::strcmp(line, kMode) == 0;
    if (!mode_ok || hGetLine(fd, line, sizeof line) != 0) {
        invalid("Error in ReadNVLogTable(heading)", "heading");
    } else if (KZOS_ReadFile(fd, b, 4) != 1) {
        invalid("Error in ReadNVLogTable(num_values)", "num_values");
    } else {
        g_staging.n = static_cast<int32_t>(get_be32(b));
        if (g_staging.n < -1 || g_staging.n > NVLOG_MAX_INDEX) {
            // A count the buffer cannot hold makes the file invalid.
            invalid("Error in ReadNVLogTable(num_values)", "num_values");
        } else if (KZOS_ReadFile(fd, b, 4) != 1) {
            invalid("Error in ReadNVLogTable(count)", "count");
        } else {
            g_staging.count = static_cast<int32_t>(get_be32(b));
            for (int32_t i = 0; i <= g_staging.n; ++i) {
                if (KZOS_ReadFile(fd, b, 4) != 1) {
                    r = ReadResult::Invalid;
                    std::snprintf(why, why_size, "value%d", static_cast<int>(i));
                    if (report) {
                        char con[64];
                        std::snprintf(con, sizeof con, "Error in ReadNVLogTable(value%d)", static_cast<int>(i));
                        persist_report(6, "Error in ReadNVLogTable(value)", con);
                    }
                    break;
                }
                uint32_t bits = get_be32(b);
                float v;
                std::memcpy(&v, &bits, 4);
                g_staging.finite[i] = std::isfinite(v);
                if (!g_staging.finite[i]) {
                    // A non-finite count or total would be carried on and written back.
                    if (say_values && g_staging.not_finite < kMaxNamedReports) {
                        char ev[64];
                        std::snprintf(ev, sizeof ev, "NV log value %d not finite: another CPU's, else 0.0", static_cast<int>(i));
                        persist_report(6, ev);
                    }
                    ++g_staging.not_finite;
                    v = 0.0f;
                }
                g_staging.values[i] = v;
                g_staging.read = i + 1;
            }
        }
    }
    KZOS_CloseFile(fd);
    if (say_values && g_staging.not_finite > kMaxNamedReports) {
        char ev[80];
        std::snprintf(ev, sizeof ev, "NV log values not finite: another CPU's, else 0.0: %d in all",
                      static_cast<int>(g_staging.not_finite));
        persist_report(6, ev);
    }
    return r;
}

// Takes the values read into the buffer (all of a good file, those before the failure of a
// refused one), and marks those that were not finite for the start-up vote.
void take_staging() {
    for (int32_t i = 0; i < g_staging.read; ++i) {
        _NVlogBuffer[i] = g_staging.values[i];
        NVLogNotFinite[i] = g_staging.finite[i] ? 0 : 1;
    }
}

int32_t flush(int32_t index) {
    char name[64];
    file_name(name, sizeof name);
    PersistWriter w;
    if (persist_create(w, name, false) != 1) {
        if (!w.abandoned) {
            char ev[128];
            std::snprintf(ev, sizeof ev, "Error opening NVlog FileName %s", w.tmp);
            persist_report(6, ev);
        }
        return 0;
    }
    _NVnumWrites += 1;
    const int32_t count = _NVnumWrites;

    char mode[64];
    char app[EE_LINE_MAX];
    std::snprintf(mode, sizeof mode, "%s\n", kMode);
    persist_app_line(app, sizeof app - 1);
    std::strcat(app, "\n");
    const int32_t need = static_cast<int32_t>(std::strlen(kMode) + std::strlen(app)) + 9 +
                         (index >= 0 ? 4 * (index + 1) : 0) + 256;
    if (KZDriveSpaceAvailable(static_cast<uint32_t>(need)) != 0) {
        persist_report(6, "Insufficient memory space for NVLog file", nullptr);
        persist_discard(w);
        return 0;
    }
    if (persist_write(w, mode, static_cast<int32_t>(std::strlen(mode))) != 1 ||
        persist_write(w, app, static_cast<int32_t>(std::strlen(app))) != 1) {
        if (w.abandoned) return 0;
        persist_report(6, "Error in WriteEETable Heading");
        persist_discard(w);
        return 0;
    }
    uint8_t b[4];
    put_be32(b, static_cast<uint32_t>(index));
    const char* failure = nullptr;
    if (persist_write(w, b, 4) != 1) {
        failure = "Error in WriteNVlogTable(num_vars)";
    } else {
        put_be32(b, static_cast<uint32_t>(count));
        if (persist_write(w, b, 4) != 1) {
            failure = "Error in WriteNVlogTable(Count)";
        } else {
            for (int32_t i = 0; i <= index; ++i) {
                uint32_t bits;
                std::memcpy(&bits, &_NVlogBuffer[i], 4);
                put_be32(b, bits);
                if (persist_write(w, b, 4) != 1) {
                    failure = "Error in WriteEETable(REAL)";
                    break;
                }
            }
        }
    }
    if (w.abandoned) return 0;
    if (failure != nullptr) {
        persist_report(6, failure);
        persist_discard(w);
        return 0;
    }
    if (persist_sync_close(w) != 1) {
        if (w.abandoned) return 0;
        char ev[128];
        std::snprintf(ev, sizeof ev, "Error flushing file %s", w.tmp);
        persist_report(6, ev);
        persist_discard(w);
        return 0;
    }
    const int32_t done = persist_commit(w, "NVlog");
    if (done == 1) g_said = false;   // a new file: its faults are its own
    return done;
}

}  // namespace

int32_t EElog(int32_t index, int32_t flush_flag, float value) {
    if (index < -1 || index > NVLOG_MAX_INDEX) {
        char ev[64];
        std::snprintf(ev, sizeof ev, "EElog index %d out of range", static_cast<int>(index));
        persist_report(6, ev);
        return 0;
    }
    if (index >= 0) _NVlogBuffer[index] = value;
    if (flush_flag == 0) return 0;
    return flush(index);
}

float EEget(int32_t index) {
    char why[64];
    const bool say = (g_startup_read || nvlogExpected == 0) && !g_said;
    const ReadResult r = read_file(say, say, why, sizeof why);
    if (say && (r == ReadResult::Invalid || g_staging.not_finite > 0)) g_said = true;
    if (r == ReadResult::NoFile) return 0.0f;
    // A file that fails part-way still gives the values read before the failure (and a count
    // of 0 when the count itself was not read); the values after it read as 0.0.
    for (int32_t i = 0; i < g_staging.read; ++i) _NVlogBuffer[i] = g_staging.values[i];
    if (index == -1) {
        _NVnumWrites = g_staging.count;
        return static_cast<float>(g_staging.count);
    }
    if (index < 0 || index >= g_staging.read) return 0.0f;
    return _NVlogBuffer[index];
}

int32_t NVLogReadTable() {
    char why[64];
    NVLogFileWrites = 0;
    NVLogFileRewrite = 0;
    NVLogFileRefused = 0;
    std::memset(NVLogNotFinite, 0, sizeof NVLogNotFinite);
    g_startup_read = true;
    char name[64];
    file_name(name, sizeof name);
    persist_remove_leftover(name);
    const ReadResult r = read_file(false, true, why, sizeof why);
    g_said = r == ReadResult::Invalid || g_staging.not_finite > 0;
    if (r == ReadResult::NoFile) return -1;
    NVLogFileWrites = g_staging.count;
    if (g_staging.not_finite > 0) NVLogFileRewrite = 1;
    if (r == ReadResult::Invalid) {
        // Refused at start-up: said in one line (short enough for an event, the kept name
        // naming the file), and the file is kept before the vote or the next log writes a new
        // one over it (its values and write count are not lost with it).
        char kept[112];
        char ev[224];
        if (persist_keep_aside(name, false, kept, sizeof kept) == 1) {
            std::snprintf(ev, sizeof ev, "NV log refused (%s), kept as %s", why, kept);
        } else {
            std::snprintf(ev, sizeof ev, "NV log file %s refused (%s), not kept aside", name, why);
        }
        persist_report(3, ev);
        // The values read before the failure are voted like a good file's; the file is written
        // again at start-up, with what the vote gives.
        NVLogFileRewrite = 1;
        NVLogFileRefused = 1;
        if (g_staging.read == 0) return -1;
        take_staging();
        return g_staging.read;
    }
    take_staging();
    return g_staging.n + 1;
}

void NVLogTakeVoted(int32_t values, int32_t writes) {
    const NvLogBlockWords& b = nvlog_block;
    if (b.voted_values == nullptr || b.voted_count == nullptr) return;
    for (int k = 0; k < NVLOG_BLOCK_VALUES; ++k) b.voted_values[k] = k < values ? _NVlogBuffer[k] : 0.0f;
    *b.voted_count = writes;
}

int COND_MON_NV_MEM_LOG_6496(intptr_t) {
    KZOS_WaitSemaphore(app_inited, -1);
    while (nvlog_block.trigger == nullptr) KZOS_SleepMillisec(1000);
    const NvLogBlockWords& b = nvlog_block;
    for (int k = 0; k < NVLOG_BLOCK_VALUES; ++k) b.stored[k] = EEget(k);
    *b.stored_count = static_cast<int32_t>(EEget(-1));
    KZOS_SleepMillisec(1000);
    for (;;) {
        if (ApplicationRunning == 0) {
            KZOS_SleepMillisec(100);
            continue;
        }
        if (*b.trigger != 1) {
            *b.done = 0;
        } else if (*b.done == 0) {
            _SYS_INFO_EE_BUSY = 1;
            for (int k = 0; k < NVLOG_BLOCK_VALUES - 1; ++k) EElog(k, 0, b.logged[k]);
            // The file carries the count the application gives for this write, so the files
            // of the three CPUs keep the count they show alike.
            if (b.write_count != nullptr && *b.write_count >= 1) _NVnumWrites = *b.write_count - 1;
            *b.write_result = EElog(NVLOG_BLOCK_VALUES - 1, 1, b.logged[NVLOG_BLOCK_VALUES - 1]);
            *b.stored_count += 1;
            *b.done = 1;
        }
        KZOS_SleepMillisec(250);
        _SYS_INFO_EE_BUSY = 0;
    }
    return 0;
}
