// The EE tunables file: heading, values in table order, passwords, identification strings
// and curve points, big-endian.
#include "runtime/persist/ee_file.h"
#include "runtime/persist/ee_save_state.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/appif/appdata_tables.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"

int16_t service_pwds[NumServTasks] = {5273, 5273, 5273};
int16_t debug_pwds[NumServTasks] = {5274, 5274, 5274};
int16_t config_pwds[NumServTasks] = {5275, 5275, 5275};
int16_t fault_pwds[NumServTasks] = {5276, 5276, 5276};
int16_t act_corr_pwds[NumServTasks] = {5277, 5277, 5277};
int16_t ee_dnld_pwds[NumServTasks] = {5278, 5278, 5278};
int16_t EEDefaultPasswords[6] = {5273, 5274, 5275, 5276, 5277, 5278};

char OLDee_ConfigID[EE_ID_BYTES], OLDee_ControlID[EE_ID_BYTES], OLDee_Custom1[EE_ID_BYTES],
    OLDee_Custom2[EE_ID_BYTES], OLDee_Custom3[EE_ID_BYTES], OLDee_Custom4[EE_ID_BYTES];

AdaptCurve* AdaptCurPer = nullptr;
int32_t NumPerAdaptCurve = 0;

int32_t ee_read_found_file = 0;
int32_t ee_read_pwds_loaded = 0;

namespace {

constexpr const char* kBinaryMode = "EE Tunables Save File (Binary Format)";
constexpr const char* kTextMode = "EE Tunables Save File (Text Format)";
constexpr const char* kTypeNames[7] = {"REAL", "INTEGER", "KZBOOLEAN", "KZTIMER", "STRNG", "KLNDATE",
                                       "Structure"};
constexpr int kIdCount = 6;
constexpr int kPwdBytes = 12 * NumServTasks;
constexpr int kIdBytes = kIdCount * EE_ID_BYTES;
constexpr int kMaxNamedReports = 8;

int16_t* const kPwdArrays[6] = {service_pwds, debug_pwds, config_pwds, fault_pwds, act_corr_pwds,
                                ee_dnld_pwds};
char* const kIds[kIdCount] = {ee_ConfigID, ee_ControlID, ee_Custom1, ee_Custom2, ee_Custom3, ee_Custom4};
char* const kOldIds[kIdCount] = {OLDee_ConfigID, OLDee_ControlID, OLDee_Custom1,
                                 OLDee_Custom2,  OLDee_Custom3,   OLDee_Custom4};
constexpr const char* kDefaultIds[kIdCount] = {"Dflt Config ID", "Dflt Control ID", "NoVal",
                                               "NoVal",          "NoVal",           "NoVal"};

// Heading kind seen by the last ReadValidateEEFileHeading, also when the application line
// did not match (0 when the mode line was not recognised).
int g_last_mode_kind = 0;

void file_name(char* out, size_t size) { std::snprintf(out, size, "%s.ee", uvAppName); }

void report_name(int32_t level, const char* text, const char* name) {
    char line[160];
    std::snprintf(line, sizeof line, "%s%s", text, name);
    persist_report(level, line);
}

uint32_t code_of(const eeinit_entry& e) { return e.type & 0xFFFFu; }

int32_t field_bytes(const eeinit_entry& e) {
    switch (code_of(e)) {
    case KZ_REAL:
    case KZ_INTEGER:
    case KZ_KZBOOLEAN:
    case KZ_KZTIMER: return 4;
    case KZ_STRNG: return KZ_TEXT_BYTES;
    case KZ_KLNDATE: return 28;
    case KZ_STRUCTURE: return static_cast<int32_t>((e.type >> 16) & 0xFFu);
    default: return 0;
    }
}

// The bytes of entry e's live value (KLNDATE has none).
size_t live_bytes(const eeinit_entry& e) {
    switch (code_of(e)) {
    case KZ_KZTIMER: return sizeof(TimerValue);
    case KZ_KLNDATE: return 0;
    default: return static_cast<size_t>(field_bytes(e));
    }
}

int32_t values_bytes() {
    int32_t n = 0;
    for (const eeinit_entry* e = _eeinittab; e->type != 0xFFFFFFFFu; ++e) n += field_bytes(*e);
    return n;
}

// The build date as the 28-byte KLNDATE field (the text, its NUL, zero padding).
void klndate_field(uint8_t* out) {
    std::memset(out, 0, 28);
    std::memcpy(out, _uvKLNDATE, ::strnlen(_uvKLNDATE, 24));
}

// Name of the live variable of an entry, for reports.
const char* entry_name(const eeinit_entry& e) {
    for (int32_t i = 0; i < appgen_names_count; ++i) {
        if (appgen_names[i].address == e.live) return appgen_names[i].name;
    }
    return "?";
}

void pace(int& counter) {
    if (counter > 199) {
        if (ee_stop_unpaced == 0) KZOS_SleepMillisec(10);
        counter = 0;
    } else {
        ++counter;
    }
}

// Bytes still to come after the current position of an open file, or -1.
int32_t bytes_left(int fd) {
    int32_t size = 0;
    if (KZOS_GetFileSize(fd, &size) != 1) return -1;
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0 || at > size) return -1;
    return size - static_cast<int32_t>(at);
}

// Reads and drops `count` bytes; 1 when they were all there.
int skip_bytes(int fd, int32_t count) {
    uint8_t buf[256];
    while (count > 0) {
        int32_t n = count < 256 ? count : 256;
        if (KZOS_ReadFile(fd, buf, n) != 1) return 0;
        count -= n;
    }
    return 1;
}

// Reads the passwords and identification strings; applies them only when all were read.
int read_system_info(int fd) {
    uint8_t pw[kPwdBytes];
    uint8_t ids[kIdBytes];
    if (KZOS_ReadFile(fd, pw, kPwdBytes) != 1 || KZOS_ReadFile(fd, ids, kIdBytes) != 1) return 0;
    for (int c = 0; c < NumServTasks; ++c) {
        for (int k = 0; k < 6; ++k) kPwdArrays[k][c] = static_cast<int16_t>(get_be16(pw + 12 * c + 2 * k));
    }
    for (int i = 0; i < kIdCount; ++i) {
        std::memcpy(kIds[i], ids + EE_ID_BYTES * i, EE_ID_BYTES);
        kIds[i][EE_ID_BYTES - 1] = '\0';
        std::memcpy(kOldIds[i], kIds[i], EE_ID_BYTES);
    }
    return 1;
}

// A file of another build of this application: its passwords and identification strings lie
// at its end (curves of this build's size after them); take them over so that a new build
// keeps the credentials it had.
void carry_over_system_info(int fd) {
    int32_t size = 0;
    if (KZOS_GetFileSize(fd, &size) != 1) return;
    const int32_t tail = kPwdBytes + kIdBytes + 4 * getCurvesCount();
    if (size < tail) return;
    KZOS_seek(fd, 1);
    if (skip_bytes(fd, size - tail) != 1) return;
    if (read_system_info(fd) == 1) ee_read_pwds_loaded = 1;
}

}  // namespace

int getCurvesCount() {
    int n = 0;
    for (int32_t c = 0; c < NumPerAdaptCurve; ++c) {
        if (AdaptCurPer[c].count > 0) n += AdaptCurPer[c].count;
    }
    return n;
}

namespace {

// What the disk check asks room for beyond the heading, the values and the curve points: the
// passwords and identification strings that follow them (228 bytes) with room to spare.
constexpr int32_t kDiskCheckTailBytes = 460;

// The bytes of a file in `mode` but its passwords and identification strings.
int32_t heading_values_curves_bytes(int mode) {
    return WriteEEFileHeading(nullptr, mode, 1) + values_bytes() + 4 * getCurvesCount();
}

}  // namespace

int32_t ee_file_size() { return heading_values_curves_bytes(EE_MODE_BINARY) + kPwdBytes + kIdBytes; }

int CheckQuorVaneVars() {
    for (int i = 0; i < kIdCount; ++i) {
        if (std::strncmp(kIds[i], kOldIds[i], EE_ID_BYTES) != 0) return 1;
    }
    return 0;
}

int PgmEEVal(char* destination, const char* source, int length) {
    int i = 0;
    for (; i < length && source[i] != '\0'; ++i) destination[i] = source[i];
    for (; i < length; ++i) destination[i] = '\0';
    return 0;
}

int WriteEEFileHeading(PersistWriter* w, int mode, int size_only) {
    char first[64];
    char app[EE_LINE_MAX];
    std::snprintf(first, sizeof first, "%s\n", mode == EE_MODE_BINARY ? kBinaryMode : kTextMode);
    persist_app_line(app, sizeof app - 1);
    std::strcat(app, "\n");
    const int32_t n1 = static_cast<int32_t>(std::strlen(first));
    const int32_t n2 = static_cast<int32_t>(std::strlen(app));
    if (size_only == 1) return n1 + n2;
    if (persist_write(*w, first, n1) != 1) {
        if (!w->abandoned) persist_report(6, "Error in WriteEETable Heading (FirstLine FileMode)");
        return 1;
    }
    if (persist_write(*w, app, n2) != 1) {
        if (!w->abandoned) persist_report(6, "Error in WriteEETable Heading (SecondLine _uvAppName _uvKLNDATE)");
        return 1;
    }
    return 0;
}

int UpdatePersistantCurves(int mode, PersistWriter* w, int fd) {
    int differs = 0;
    int failed = 0;
    for (int32_t c = 0; c < NumPerAdaptCurve; ++c) {
        const AdaptCurve& curve = AdaptCurPer[c];
        for (int32_t p = 0; p < curve.count; ++p) {
            uint8_t b[4];
            if (mode == 0 || mode == 2) {
                uint32_t bits;
                std::memcpy(&bits, &curve.points[p], 4);
                put_be32(b, bits);
                if (persist_write(*w, b, 4) != 1) {
                    if (w->abandoned) return 0;
                    persist_report(6, "Error in WriteEETable(CAL_CUR)", "Error in WriteEETable(Adapt REAL value)");
                    failed = 1;
                }
            } else if (mode == 1 || mode == 3) {
                if (KZOS_ReadFile(fd, b, 4) != 1) {
                    persist_report(6, "Error in ReadEETable(CAL_CUR)");
                    failed = 1;
                    if (mode == 3) differs = 1;   // an unreadable point counts as a difference
                    continue;
                }
                uint32_t bits = get_be32(b);
                float v;
                std::memcpy(&v, &bits, 4);
                if (mode == 1) {
                    if (std::isfinite(v)) curve.points[p] = v;
                } else if (v != curve.points[p]) {
                    differs = 1;
                }
            }
        }
    }
    if (mode == 3) return differs;
    // Modes 0 to 2: 1 when a point failed (the writer then refuses the file).
    return failed;
}

int ReadValidateEEFileHeading(int fd) {
    char line[EE_LINE_MAX];
    g_last_mode_kind = 0;
    int kind = 0;
    int r = hGetLine(fd, line, sizeof line);
    if (r == 0 && std::strcmp(line, kBinaryMode) == 0) {
        kind = 2;
    } else if (r == 0 && std::strcmp(line, kTextMode) == 0) {
        kind = 1;
    } else {
        persist_report(3, "Error in ReadValidateEEFileHeading (Cannot read FileMode marker)");
        return 0;
    }
    g_last_mode_kind = kind;
    char expected[EE_LINE_MAX];
    persist_app_line(expected, sizeof expected);
    r = hGetLine(fd, line, sizeof line);
    if (r == 0 && std::strcmp(line, expected) == 0) return kind;
    persist_report(3, "Error in ReadValidateEEFileHeading (Invalid ApplicationName or PlenkDate)");
    return 0;
}

namespace {

// A write that leaves the file as it was: told, and 0 for the caller.
int not_written(EeSaveFailure why) {
    ee_save_tell(EeSaveStep::Failed, why);
    return 0;
}

}  // namespace

int WriteEETable(int mode, int new_file) {
    char name[64];
    file_name(name, sizeof name);

    PersistWriter w;
    if (persist_create(w, name, true) != 1) {
        if (!w.abandoned) {
            char ev[128];
            std::snprintf(ev, sizeof ev, "Error opening EE FileName %s", w.tmp);
            persist_report(6, ev);
        }
        return not_written(kEeSaveNotWritten);
    }

    const int32_t need = heading_values_curves_bytes(mode) + kDiskCheckTailBytes;
    if (KZDriveSpaceAvailable(static_cast<uint32_t>(need)) != 0) {
        persist_report(6, "Insufficient memory space for EE date file", nullptr);
        char ev[64];
        std::snprintf(ev, sizeof ev, "%i bytes are needed", need);
        persist_report(6, ev, nullptr);
        persist_discard(w);
        return not_written(kEeSaveNoRoom);
    }

    if (WriteEEFileHeading(&w, mode, 0) != 0) {
        persist_discard(w);
        return not_written(kEeSaveNotWritten);
    }

    uint32_t values_sum = 0;   // EECheckSum's sum of the values written
    if (mode == EE_MODE_BINARY) {
        int counter = 0;
        for (const eeinit_entry* e = _eeinittab; e->type != 0xFFFFFFFFu; ++e) {
            pace(counter);
            if (ee_save_give_up != 0) {
                // The stop could not wait for this save: it is given up before the task ends,
                // so that no temporary file is left behind. The file stays as it was.
                persist_discard(w);
                return not_written(kEeSaveGivenUp);
            }
            const uint32_t code = code_of(*e);
            if (code > 6) continue;
            uint8_t buf[256];
            int32_t n = field_bytes(*e);
            // The field and its share of the checksum come from one reading of the live value:
            // the checksum told is that of the values the file holds, also of one that changes
            // while the walk goes on.
            alignas(TimerValue) uint8_t live[256];
            if (code != KZ_KLNDATE) {
                std::memcpy(live, e->live, live_bytes(*e));
                values_sum += ee_value_sum(*e, live);
            }
            switch (code) {
            case KZ_REAL:
            case KZ_INTEGER:
            case KZ_KZBOOLEAN:
            case KZ_KZTIMER: {
                uint32_t v;
                std::memcpy(&v, live, 4);   // a timer's first word is its seconds
                put_be32(buf, v);
                break;
            }
            case KZ_STRNG: std::memcpy(buf, live, KZ_TEXT_BYTES); break;
            case KZ_KLNDATE: klndate_field(buf); break;
            default: std::memcpy(buf, live, static_cast<size_t>(n)); break;
            }
            if (persist_write(w, buf, n) != 1) {
                if (w.abandoned) return not_written(kEeSaveNotWritten);
                char ev[64];
                std::snprintf(ev, sizeof ev, "Error in WriteEETable(%s)", kTypeNames[code]);
                persist_report(6, ev);
                persist_discard(w);
                return not_written(kEeSaveNotWritten);
            }
        }

        bool failed = false;
        uint8_t pw[kPwdBytes];
        for (int c = 0; c < NumServTasks; ++c) {
            for (int k = 0; k < 6; ++k) {
                int16_t v = new_file == 1 ? EEDefaultPasswords[k] : kPwdArrays[k][c];
                put_be16(pw + 12 * c + 2 * k, static_cast<uint16_t>(v));
            }
        }
        if (persist_write(w, pw, kPwdBytes) != 1) failed = true;
        if (new_file == 1) {
            for (int c = 0; c < NumServTasks; ++c) {
                for (int k = 0; k < 6; ++k) kPwdArrays[k][c] = EEDefaultPasswords[k];
            }
            for (int i = 0; i < kIdCount; ++i) PgmEEVal(kIds[i], kDefaultIds[i], EE_ID_BYTES);
        }
        uint8_t ids[kIdBytes];
        for (int i = 0; i < kIdCount; ++i) {
            kIds[i][EE_ID_BYTES - 1] = '\0';
            PgmEEVal(reinterpret_cast<char*>(ids + EE_ID_BYTES * i), kIds[i], EE_ID_BYTES);
        }
        if (!failed && persist_write(w, ids, kIdBytes) != 1) failed = true;
        if (w.abandoned) return not_written(kEeSaveNotWritten);
        if (failed) {
            persist_report(6, "Error in WriteEETable(system information)");
            persist_discard(w);
            return not_written(kEeSaveNotWritten);
        }
        if (UpdatePersistantCurves(0, &w, 0) != 0) {
            // An incomplete file is never put in place.
            if (!w.abandoned) persist_discard(w);
            return not_written(kEeSaveNotWritten);
        }
        for (int i = 0; i < kIdCount; ++i) std::memcpy(kOldIds[i], kIds[i], EE_ID_BYTES);
    }

    if (persist_sync_close(w) != 1) {
        if (w.abandoned) return not_written(kEeSaveNotWritten);
        char ev[128];
        std::snprintf(ev, sizeof ev, "Error closing EE file %s", w.tmp);
        persist_report(6, ev);
        persist_discard(w);
        return not_written(kEeSaveNotWritten);
    }

    using SyncActive = int (*)();
    auto sync_active = reinterpret_cast<SyncActive>(KZOS_FindSymbol("is_directory_sync_ee_file_active"));
    if (sync_active != nullptr) {
        while (sync_active() != 0) {
            if (ee_save_give_up != 0) {
                persist_discard(w);
                return not_written(kEeSaveGivenUp);
            }
            KZOS_SleepMillisec(1);
        }
    }
    ee_save_tell(EeSaveStep::Replacing, w.hash, values_sum);
    if (persist_commit(w, "EE") != 1) return not_written(kEeSaveNotWritten);
    ee_save_tell(EeSaveStep::Replaced);
    return 1;
}

namespace {

// Reports a refused EE file with the reason and keeps it aside before the save replaces it:
// every tuned value and the passwords it holds stay on the disk.
void keep_refused(const char* name, const char* why) {
    char ev[160];
    std::snprintf(ev, sizeof ev, "EE file %s refused: %s", name, why);
    persist_report(3, ev);
    char kept[112];
    if (persist_keep_aside(name, true, kept, sizeof kept) == 1) {
        std::snprintf(ev, sizeof ev, "EE file kept as %s", kept);
    } else {
        std::snprintf(ev, sizeof ev, "EE file %s could not be kept aside", name);
    }
    persist_report(3, ev);
}

}  // namespace

void ReadEETable() {
    char name[64];
    file_name(name, sizeof name);
    ee_read_found_file = 0;
    ee_read_pwds_loaded = 0;
    persist_remove_leftover(name);

    int fd = KZOS_OpenFileRead(name);
    if (fd == 0) {
        report_name(3, "Initializing EE: No existing save-file: ", name);
        _eeKLNDATE[0] = '\0';
        return;
    }
    ee_read_found_file = 1;
    int kind = ReadValidateEEFileHeading(fd);
    if (kind == 0) {
        if (g_last_mode_kind == 2) carry_over_system_info(fd);
        KZOS_CloseFile(fd);
        // A file of another build or application is replaced as intended, one whose mode line
        // is unreadable is damaged: either way what it holds is kept before the new file
        // replaces it.
        keep_refused(name, g_last_mode_kind == 0 ? "unreadable heading" : "another application or build");
        report_name(3, "Initializing EE: Creating new save-file: ", name);
        _eeKLNDATE[0] = '\0';
        return;
    }
    if (kind == 1) {
        KZOS_CloseFile(fd);
        return;
    }

    // A file whose body is not exactly this build's size is refused as a whole.
    const int32_t size = bytes_left(fd);
    const int32_t expected = ee_file_size() - WriteEEFileHeading(nullptr, EE_MODE_BINARY, 1);
    if (size != expected) {
        KZOS_CloseFile(fd);
        char why[64];
        std::snprintf(why, sizeof why, "%d bytes of values, %d expected", static_cast<int>(size),
                      static_cast<int>(expected));
        keep_refused(name, why);
        _eeKLNDATE[0] = '\0';
        return;
    }

    int bad_values = 0;
    int bad_booleans = 0;
    bool failed = false;
    for (const eeinit_entry* e = _eeinittab; e->type != 0xFFFFFFFFu && !failed; ++e) {
        const uint32_t code = code_of(*e);
        if (code > 6) continue;
        uint8_t buf[256];
        const int32_t n = field_bytes(*e);
        if (KZOS_ReadFile(fd, buf, n) != 1) {
            char ev[64];
            std::snprintf(ev, sizeof ev, "Error in ReadEETable(%s)", kTypeNames[code]);
            persist_report(6, ev);
            failed = true;
            break;
        }
        switch (code) {
        case KZ_REAL: {
            uint32_t bits = get_be32(buf);
            float v;
            std::memcpy(&v, &bits, 4);
            if (!std::isfinite(v)) {
                // A non-finite delay or limit would silently disable what it guards.
                std::memcpy(e->saved, e->dflt, 4);
                if (bad_values < kMaxNamedReports) {
                    char ev[128];
                    std::snprintf(ev, sizeof ev, "EE value not finite, default kept: %s", entry_name(*e));
                    persist_report(6, ev);
                }
                ++bad_values;
            } else {
                std::memcpy(e->saved, &v, 4);
            }
            break;
        }
        case KZ_INTEGER:
        case KZ_KZTIMER: {
            int32_t v = static_cast<int32_t>(get_be32(buf));
            std::memcpy(e->saved, &v, 4);
            break;
        }
        case KZ_KZBOOLEAN: {
            const uint32_t word = get_be32(buf);
            if (word > 1) {
                // Not a word a save writes: taken as 1 all the same, and said.
                if (bad_booleans < kMaxNamedReports) {
                    char ev[128];
                    std::snprintf(ev, sizeof ev, "EE boolean not 0 or 1, read as 1: %s", entry_name(*e));
                    persist_report(6, ev);
                }
                ++bad_booleans;
            }
            int32_t v = kz_bool_norm(static_cast<int32_t>(word));
            std::memcpy(e->saved, &v, 4);
            break;
        }
        case KZ_STRNG: {
            KzText* t = static_cast<KzText*>(e->saved);
            std::memcpy(t->c, buf, KZ_TEXT_BYTES);
            kz_text_terminate(*t);
            break;
        }
        case KZ_KLNDATE:
            std::memcpy(_eeKLNDATE, buf, 28);
            _eeKLNDATE[27] = '\0';
            break;
        default: std::memcpy(e->saved, buf, static_cast<size_t>(n)); break;
        }
    }
    if (bad_values > kMaxNamedReports) {
        char ev[80];
        std::snprintf(ev, sizeof ev, "EE values not finite, defaults kept: %d in all", bad_values);
        persist_report(6, ev);
    }
    if (bad_booleans > kMaxNamedReports) {
        char ev[80];
        std::snprintf(ev, sizeof ev, "EE booleans not 0 or 1, read as 1: %d in all", bad_booleans);
        persist_report(6, ev);
    }
    if (!failed && read_system_info(fd) != 1) failed = true;
    if (!failed && UpdatePersistantCurves(1, nullptr, fd) != 0) failed = true;
    KZOS_CloseFile(fd);
    if (failed) {
        keep_refused(name, "unreadable");
        _eeKLNDATE[0] = '\0';
        return;
    }
    // A build date other than this build's makes the start take the defaults and the next save
    // replace the file: its tuned values are kept aside first, as for every refusal.
    if (std::strncmp(_eeKLNDATE, _uvKLNDATE, 28) != 0) keep_refused(name, "build date differs");
    ee_read_pwds_loaded = 1;
}

int CheckCurves() {
    char name[64];
    file_name(name, sizeof name);
    int fd = KZOS_OpenFileRead(name);
    if (fd == 0) {
        report_name(3, "Initializing EE: No existing save-file: ", name);
        _eeKLNDATE[0] = '\0';
        return -1;
    }
    if (ReadValidateEEFileHeading(fd) == 0) {
        KZOS_CloseFile(fd);
        report_name(3, "Initializing EE: Creating new save-file: ", name);
        _eeKLNDATE[0] = '\0';
        return -1;
    }
    // A file of the wrong size is as good as none: the save writes it anew.
    if (bytes_left(fd) != ee_file_size() - WriteEEFileHeading(nullptr, EE_MODE_BINARY, 1)) {
        KZOS_CloseFile(fd);
        _eeKLNDATE[0] = '\0';
        return -1;
    }
    skip_bytes(fd, values_bytes() + kPwdBytes + kIdBytes);
    int r = UpdatePersistantCurves(3, nullptr, fd);
    KZOS_CloseFile(fd);
    return r;
}
