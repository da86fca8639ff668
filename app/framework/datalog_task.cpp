// The task "DATA_LOG_M": turns the start, stop and print inputs of DATALOG_SLOW.TREND_DLOG into
// collections and binary data-log files, and shows the three CPUs' status on the block's pins.
//
// A print writes a fresh ".tmp" file (any old one removed first, never followed through a
// link), flushes it to disk and renames it over the ".log" file, so that a failure or a crash
// at any point leaves the previous ".log" file whole; every failure is reported.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/framework/datalog.h"
#include "app/framework/framework_start.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/simdisk.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/vote.h"

// A background task polls the block's pins every 100 ms and drives collecting and printing. On a
// start it has the data space configured and raises COLLECT_REQ; the R5 sampling function takes
// that over at a frame start, and the rate-group functions fill the rings. A print reads the rings
// back item by item and writes one record per item. Separately, this CPU's status is packed into
// an 80-byte record, exchanged by vote and unpacked onto the pins. printDone stays 1 until the
// print input drops, so a held input prints once.
int32_t printDone = 0;

namespace {

constexpr int kHostPath = 4096;
constexpr int32_t kStatusBytes = 80;

void put_be32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
uint32_t get_be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Without a hook installed the answer is 0 and the step runs. A non-zero answer makes the caller
// fail that step.
int hook(DlogStep step) { return datalog_fault_hook != nullptr ? datalog_fault_hook(step) : 0; }

// Host path of a name relative to the applications directory; false when refused.
bool host_path(const char* name, char* out) {
    char joined[KZOS_PATH_MAX];
    if (KZOS_pathCat(KZOS_APPLICATIONS_DIR, name, joined) != 0) return false;
    SimHostBlock released;
    sim_disk_mkdirs(KZOS_APPLICATIONS_DIR);
    return sim_disk_map(joined, out, kHostPath) == 0;
}

// Removes any old temporary file (a link is removed, not followed), then creates it anew.
int create_fresh(DlogFile& f, const char* name) {
    f = DlogFile {};
    const int h = hook(DlogStep::Create);
    // An abandoned file makes datalog_print return at once, with OWN_PRINTING still 1 and nothing
    // reported, the state a task killed in mid-print leaves behind.
    if (h == 2) f.abandoned = true;
    if (h != 0) return 0;
    char path[kHostPath];
    if (!host_path(name, path)) return 0;
    SimHostBlock released;
    if (::unlink(path) != 0 && errno != ENOENT) return 0;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    f.fd = fd;
    return 1;
}

// Flushes the file to disk and closes it; 1 done.
int sync_close(DlogFile& f) {
    // A write error recorded earlier skips the flush, yet the file is still closed, so the
    // descriptor is not leaked on the failure path.
    int ok = f.ok ? 1 : 0;
    const int h = hook(DlogStep::Sync);
    if (h != 0) ok = 0;
    {
        SimHostBlock released;
        if (ok == 1 && sim_fsync(f.fd) != 0) ok = 0;
        if (::close(f.fd) != 0) ok = 0;
    }
    f.fd = -1;
    return ok;
}

void close_quietly(DlogFile& f) {
    if (f.fd < 0) return;
    SimHostBlock released;
    ::close(f.fd);
    f.fd = -1;
}

// Renames the finished file over the old one and flushes its folder; 1 done.
int commit(const char* tmp, const char* log) {
    if (hook(DlogStep::Rename) != 0) return 0;
    if (KZOS_RenameFile(tmp, log) != 1) return 0;
    char path[kHostPath];
    if (host_path(log, path)) {
        char* slash = std::strrchr(path, '/');
        if (slash != nullptr) *slash = '\0';
        SimHostBlock released;
        const int dfd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            sim_fsync(dfd);
            ::close(dfd);
        }
    }
    return 1;
}

const int32_t kPeriod[DLOG_GROUPS] = {5, 10, 20, 40, 80, 160};
const char* const kTypeName[DLOG_TYPES] = {"A4", "I4", "b"};
const char* const kListError[DLOG_TYPES][2] = {
    {"ERROR:  Error writing DATA_LOG_M statically configured analog values",
     "ERROR:  Error writing DATA_LOG_M dynamically configured analog values"},
    {"ERROR:  Error writing DATA_LOG_M statically configured integer values",
     "ERROR:  Error writing DATA_LOG_M dynamically configured integer values"},
    {"ERROR:  Error writing DATA_LOG_M statically configured boolean values",
     "ERROR:  Error writing DATA_LOG_M dynamically configured boolean values"},
};

// The rows of a ring that a print writes: up to two spans, oldest first.
struct Span {
    const uint8_t* from;
    const uint8_t* to;
};
// Returns the number of whole rows in the spans. A full ring is read from cur, the oldest row, to
// the end and then from the start: with 12-byte rows, 96 bytes and cur at byte 24, the spans hold
// 72 and 24 bytes, so 8 rows.
int32_t print_spans(int g, int t, Span spans[2]) {
    const DlogRing& r = dlog_ring[g][t];
    const int32_t items = dlog_static[g][t].count + dlog_dynamic[g][t].count;
    const int32_t row = items * (t == 2 ? 1 : 4);
    spans[0] = spans[1] = {r.begin, r.begin};
    if (row == 0 || r.begin == nullptr) return 0;
    if (*dlog_pins.CONTINUING != 0) {
        // In continuous mode the completed half is printed while sampling goes on in the other
        // one; frame_start swaps the two sections.
        if (ContinuousDatalogPrintSection == 1) spans[0] = {r.begin, r.middle};
        else if (ContinuousDatalogPrintSection == 2) spans[0] = {r.middle, r.end};
    } else if (*dlog_pins.OWN_BUF_FULL != 0) {
        spans[0] = {r.cur, r.end};
        spans[1] = {r.begin, r.cur};
    } else {
        spans[0] = {r.begin, r.cur};
    }
    return static_cast<int32_t>(((spans[0].to - spans[0].from) + (spans[1].to - spans[1].from)) / row);
}

// One record's samples: 4-byte values in batches of 128, booleans packed 32 to a word.
int write_samples(DlogFile& f, int g, int t, int32_t index, int32_t n, const Span spans[2]) {
    const int32_t items = dlog_static[g][t].count + dlog_dynamic[g][t].count;
    const int32_t w = t == 2 ? 1 : 4;
    const int32_t row = items * w;
    int ok = 1;
    int32_t left = n;
    if (t == 2) {
        // The word and its bit count live across both spans, so the packing runs on over the
        // ring's wrap without a gap.
        uint32_t word = 0;
        int32_t bits = 0;
        for (int s = 0; s < 2; ++s) {
            if (spans[s].from == nullptr) continue;   // an empty ring: no samples
            for (const uint8_t* at = spans[s].from; at + row <= spans[s].to && left > 0; at += row, --left)
                ok &= AddBooleanBit(f, &word, &bits, at[index]);
        }
        ok &= FinishBooleanWord(f, &word, &bits, 1);
        return ok;
    }
    // Room for 128 values of 4 bytes. A run of 300 rows goes out as two full batches and a last
    // one of 44 values, 176 bytes.
    uint8_t batch[512];
    int32_t count = 0;
    for (int s = 0; s < 2; ++s) {
        if (spans[s].from == nullptr) continue;   // an empty ring: no samples
        for (const uint8_t* at = spans[s].from; at + row <= spans[s].to && left > 0; at += row, --left) {
            uint32_t v;
            std::memcpy(&v, at + index * 4, 4);
            put_be32(batch + 4 * count, v);
            if (++count == 128) {
                ok &= dlog_write(f, batch, 512);
                count = 0;
            }
        }
    }
    if (count > 0) ok &= dlog_write(f, batch, count * 4);
    return ok;
}

// Writes the records of one list; 1 done.
int write_list(DlogFile& f, int g, int t, bool dynamic) {
    const DlogList& list = dynamic ? dlog_dynamic[g][t] : dlog_static[g][t];
    if (list.first == nullptr || list.count == 0) return 1;
    Span spans[2];
    const int32_t n = print_spans(g, t, spans);
    // Sampling appends the static values first and the dynamic ones after them, so the first
    // dynamic item sits right behind the last static one: with 4 static items its index is 4.
    const int32_t offset = dynamic ? dlog_static[g][t].count : 0;
    for (int32_t i = 0; i < list.count; ++i) {
        const LogConfigItem& item = list.first[i];
        if (WriteCDFVarHeader(f, item.label, item.name, kTypeName[t], ActualSampleRate(kPeriod[g]), n,
                              dynamic ? 1 : 0) == 0)
            return 0;
        if (write_samples(f, g, t, offset + i, n, spans) == 0) return 0;
        if (f.abandoned) return 0;
    }
    return 1;
}

// Fills an 88-byte block and writes it field by field: 40 bytes for the title, 4, 4, 24 for the
// block name, then four words of 4. The system information follows. Numbers are big-endian
// whatever the CPU.
int write_header(DlogFile& f) {
    DataLogPins& p = dlog_pins;
    const char* cfg = p.OWN_CFG_ID->c;
    const int32_t s = sizeofSystemInfoBlob(cfg, *p.SAMPLE_MS);
    uint8_t head[88];
    std::memset(head, 0, sizeof head);
    std::memcpy(head, "Harvelin Binary Datalog File (MOTOROLA)", 39);
    put_be32(head + 40, 0x3F8CCCCDu);   // version 1.1
    // Counts the bytes after this word: bytes 48 to 87 of the block, which are 40, plus the s
    // bytes of system information.
    put_be32(head + 44, static_cast<uint32_t>(40 + s));
    std::memcpy(head + 48, "DATALOG_SLOW_TREND_DLOG", 23);
    put_be32(head + 72, static_cast<uint32_t>(p.LOG_TIME->seconds));
    put_be32(head + 76, static_cast<uint32_t>(p.LOG_TIME->microseconds));
    put_be32(head + 80, static_cast<uint32_t>(computeNumVariables()));
    put_be32(head + 84, static_cast<uint32_t>(s));
    int ok = dlog_write(f, head, 40);
    ok &= dlog_write(f, head + 40, 4);
    ok &= dlog_write(f, head + 44, 4);
    ok &= dlog_write(f, head + 48, 24);
    ok &= dlog_write(f, head + 72, 4);
    ok &= dlog_write(f, head + 76, 4);
    ok &= dlog_write(f, head + 80, 4);
    ok &= dlog_write(f, head + 84, 4);
    writeSystemInfoBlob(f, cfg, *p.SAMPLE_MS);
    return ok;
}

void report(int32_t level, const char* text) {
    KZLogMsg("%s\n", text);
    SendAppEvent(level, text);
}

// Polled after the header and after each list, so an abort takes effect once the list in progress
// is written; it then ends as a failure of that step.
bool abort_requested() { return *dlog_pins.abort_print == 1; }

}  // namespace

// Share of the data space a print will take, for the disk space check. When the buffer has not
// filled yet, the first ring holding rows stands for the rest: 300 bytes used of 1200 give 25.
int percentDatalogBufferToPrint() {
    if (*dlog_pins.CONTINUING != 0) return 50;
    if (*dlog_pins.OWN_BUF_FULL != 0) return 100;
    for (int t = 0; t < DLOG_TYPES; ++t)
        for (int g = 0; g < DLOG_GROUPS; ++g) {
            const DlogRing& r = dlog_ring[g][t];
            if (r.cur > r.begin && r.end > r.begin)
                return static_cast<int>((r.cur - r.begin) * 100 / (r.end - r.begin));
        }
    return 0;
}

// Writes the file in the caller's task and returns 1 only once it has been renamed. Other endings
// return 0; apart from an abandoned file they set OWN_P_ERROR, and printDone so that a held input
// does not retry at once.
int datalog_print() {
    DataLogPins& p = dlog_pins;
    // Cleared before the work, so a request raised by frame_start during the print survives for
    // the next pass.
    DatalogPrintRequested = 0;
    *p.OWN_PRINTING = 1;
    *p.OWN_P_ERROR = 0;
    if (DATA_LOG_M_MEMORY_START == nullptr) {
        report(3, "DATA_LOG_M print refused: no data-log memory");
        *p.OWN_PRINTING = 0;
        *p.OWN_P_ERROR = 1;
        printDone = 1;
        return 0;
    }

    char base[40];
    if (*p.CONTINUING != 0) {
        std::snprintf(base, sizeof base, "RamLog/%s_%d", "TREND_DLOG", static_cast<int>(ContinuousDatalogPrintSection));
    } else {
        // Clamped in a copy, so the pin keeps its value: 0 gives file 1 and 9 gives file 5.
        int32_t n = *p.file_number;
        if (n < 1) n = 1;
        if (n > 5) n = 5;
        std::snprintf(base, sizeof base, "%s%d", "TREND_DLOG", static_cast<int>(n));
    }
    char tmp[48], log[48];
    std::snprintf(tmp, sizeof tmp, "%s.tmp", base);
    std::snprintf(log, sizeof log, "%s.log", base);

    DlogFile f;
    if (create_fresh(f, tmp) == 0) {
        if (f.abandoned) return 0;
        KZLogMsg("Error opening DataLog File %s\n", tmp);
        *p.OWN_PRINTING = 0;
        *p.OWN_P_ERROR = 1;
        SendAppEvent(3, "Unable to open DATA_LOG_M file for writing");
        printDone = 1;
        return 0;
    }

    const char* failure = nullptr;
    bool reported = false;
    // Multiplied before the division so the percentage is not lost: 50 percent of 1000000 bytes is
    // 500000, plus the configuration space.
    const uint32_t bytes = static_cast<uint32_t>(percentDatalogBufferToPrint()) *
                               static_cast<uint32_t>(DataLogMDataSpace) / 100u +
                           static_cast<uint32_t>(DataLogMConfigureSpace);
    if (KZOS_DriveSpaceAvailable(bytes, *p.CONTINUING) == 0) {
        SendAppEvent(3, "ERROR:  Insufficient disk space for DATA_LOG_M print file");
        failure = "ERROR:  Insufficient disk space for DATA_LOG_M print file";
        reported = true;
    }
    if (failure == nullptr && (write_header(f) == 0 || !f.ok || abort_requested()))
        failure = "ERROR:  Error writing DATA_LOG_M print header";
    if (f.abandoned) {
        close_quietly(f);
        return 0;
    }
    if (failure == nullptr) {
        KZOS_SleepMillisec(5);
        for (int t = 0; t < DLOG_TYPES && failure == nullptr; ++t) {
            for (int g = 0; g < DLOG_GROUPS && failure == nullptr; ++g) {
                if ((t == 0 && g == 5) || (t == 1 && g == 4) || (t == 2 && g == 3)) KZOS_SleepMillisec(5);
                for (int d = 0; d < 2 && failure == nullptr; ++d) {
                    if (write_list(f, g, t, d == 1) == 0 || !f.ok || abort_requested()) failure = kListError[t][d];
                    if (f.abandoned) {
                        close_quietly(f);   // what a killed task leaves: the partial ".tmp"
                        return 0;
                    }
                }
            }
        }
    }
    // The flush must come before the rename: otherwise a crash could leave the .log name on
    // contents that never reached the disk.
    if (failure == nullptr && sync_close(f) == 0) failure = "ERROR:  Error closing DATA_LOG_M print file";
    if (failure == nullptr && commit(tmp, log) == 0) failure = "ERROR:  Error renaming DATA_LOG_M print file";
    if (failure != nullptr) {
        if (!reported) report(3, failure);
        *p.OWN_PRINTING = 0;
        *p.OWN_P_ERROR = 1;
        close_quietly(f);
        KZOS_DeleteFile(tmp);
        printDone = 1;
        return 0;
    }
    *p.OWN_PRINTING = 0;
    printDone = 1;
    return 1;
}

void datalog_task_pass() {
    DataLogPins& p = dlog_pins;
    if (*p.B_ENABLE != 1) return;
    // Stop wins when start is also 1. Dropping COLLECT_REQ does not end the collection at once:
    // frame_start copies it to OWN_COLLECTING at its next frame.
    if (*p.stop == 1) {
        if (*p.STARTED == 1) {
            *p.STARTED = 0;
            *p.RUN_REQ = 0;
            *p.COLLECT_REQ = 0;
        }
    } else if (*p.start == 1 && *p.OWN_COLLECTING == 0 && *p.OWN_PRINTING == 0 && *p.STARTED == 0) {
        *p.STARTED = 1;
        *p.RUN_REQ = 1;
    }
    // Also reached without the start input: TriggerDataLogRefresh can set RUN_REQ with COLLECT_REQ
    // at 0 on a rejoining CPU, which brings it here to configure again.
    if (*p.RUN_REQ == 1 && *p.COLLECT_REQ == 0) {
        if (configure_Log_Dataspace() == 1) {
            *p.COLLECT_REQ = 1;
        } else {
            // Refused (reported): the start is dropped rather than retried every pass.
            *p.STARTED = 0;
            *p.RUN_REQ = 0;
        }
    }
    if (*p.print != 0) {
        // The rings must be at rest for a print asked for by the input. Held at 1 over ten passes,
        // the input prints once, since printDone stays set until it returns to 0.
        if (*p.OWN_COLLECTING == 0 && *p.OWN_PRINTING == 0 && printDone == 0) DatalogPrintRequested = 1;
    } else {
        printDone = 0;
    }
    if (DatalogPrintRequested != 1) return;
    datalog_print();
}

int DATA_LOG_M(intptr_t) {
    KZOS_WaitSemaphore(app_inited, -1);
    KZOS_SleepMillisec(1000);
    printDone = 0;
    for (;;) {
        KZOS_SleepMillisec(100);
        datalog_task_pass();
    }
    return 0;
}

// ---- status exchange ----

void datalog_encode_status(uint8_t* rec) {
    DataLogPins& p = dlog_pins;
    // This order is the record's format: datalog_show_status lists its pins in the same order, so
    // both arrays must change together.
    const int32_t words[10] = {*p.OWN_COLLECTING, *p.OWN_BUF_FULL, *p.OWN_ACT_MEM, *p.OWN_MAX_SEC,
                               *p.OWN_PRINTING,   *p.OWN_P_ERROR,  *p.OWN_CFG_ERR, *p.OWN_ANA_CNT,
                               *p.OWN_BOOL_CNT,   *p.OWN_INT_CNT};
    for (int i = 0; i < 10; ++i) put_be32(rec + 4 * i, static_cast<uint32_t>(words[i]));
    std::memset(rec + 40, 0, 40);
    const char* id = p.OWN_CFG_ID->c;
    // Stops at the terminator; the rest of the field stays zero from the memset, so bytes behind
    // the text do not enter the vote.
    for (int i = 0; i < KZ_TEXT_BYTES && id[i] != '\0'; ++i) rec[40 + i] = static_cast<uint8_t>(id[i]);
}

void datalog_show_status(const uint8_t* rec, int c) {
    DataLogPins& p = dlog_pins;
    int32_t* const words[10] = {p.collecting[c], p.buf_full[c], p.act_mem[c], p.max_sec[c], p.printing[c],
                                p.p_error[c],    p.cfg_err[c],  p.ana_cnt[c], p.bool_cnt[c], p.int_cnt[c]};
    for (int i = 0; i < 10; ++i) *words[i] = static_cast<int32_t>(get_be32(rec + 4 * i));
    // A name of 40 characters from a peer is cut to 39: the pin always holds a terminated text.
    std::memcpy(p.cfg_id[c]->c, rec + 40, KZ_TEXT_BYTES);
    kz_text_terminate(*p.cfg_id[c]);
}

void UpdateDataLogOutputValues() {
    if (dlog_pins.B_ENABLE == nullptr) datalog_bind_pins();
    if (!dlog_pins.declared) return;   // an application without the logger exchanges nothing
    uint8_t buffer[3 * kStatusBytes];
    std::memset(buffer, 0, sizeof buffer);
    datalog_encode_status(buffer);
    dx_voteABCblk(buffer, kStatusBytes, kStatusBytes, kStatusBytes, 44);
    for (int c = 0; c < 3; ++c) datalog_show_status(buffer + c * kStatusBytes, c);
}

void UpdateEventEE() {}

// ---- start-up ----

bool datalog_create_task = true;

void datalog_start() {
    datalog_bind_pins();
    if (!dlog_pins.declared) return;   // the application has no data logger
    LoadStaticDATA_LOG_M_Configuration();
    // Off a simulated CPU (a logic test's harness) there is no task to run it.
    if (!datalog_create_task || KZOS_GetCurrentProcessid() == 0) return;
    _DATA_LOG_M_pid = KZOS_CreateProcess(DATA_LOG_M, 8192, 42, "DATA_LOG_M", 0);
    if (_DATA_LOG_M_pid == 0) {
        report(6, "ERROR: could not create the task DATA_LOG_M");
        // init_application tests this count after the blocks are initialised and returns -1, so
        // the missing task fails the whole start.
        ++RgStartFailures;
    }
}

namespace {

// STAND-IN until init_blks calls datalog_start itself: the logger joins the start-up through
// the hook that init_blks calls after the groups' initial states, keeping any hook set before.
void (*g_previous_after_groups)() = nullptr;
void datalog_after_groups() {
    datalog_start();
    if (g_previous_after_groups != nullptr) g_previous_after_groups();
}
struct HookInstaller {
    HookInstaller() {
        // Saved before it is overwritten; the other way round datalog_after_groups would call
        // itself without end.
        g_previous_after_groups = app_init_hooks.after_groups;
        app_init_hooks.after_groups = datalog_after_groups;
    }
} g_hook_installer;

}  // namespace
