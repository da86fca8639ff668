// Settings file of the run command (run_settings.h).
#include "app/kzchassis/run_settings.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/kzchassis/chassis_faults.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/comms/service/qv_app.h"
#include "runtime/persist/ee_file.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/console.h"

namespace {

// The save-table entry whose live variable is `var`; null when the variable is not kept in the
// tunables file.
const eeinit_entry* saved_entry(const void* var) {
    for (const eeinit_entry* e = _eeinittab; e->type != 0xFFFFFFFFu; ++e)
        if (e->live == var) return e;
    return nullptr;
}

void* served_as(const std::string& name) {
    for (int32_t i = 0; i < sizeofHMIValueArray; ++i)
        if (name == HmiDataName[i]) return HmiDataVals[i].variable;
    return nullptr;
}

// The variable of a served name. A pin inside a user block is served under its parent block
// (CNFG_BI.BI_02.FUNCT.IN), some also under a name of their own in the parent's namespace; the
// controller keeps them under the instance's name (_ub62.FUNCT.IN). Every form is taken.
void* served(const std::string& name) {
    if (void* v = served_as(name)) return v;
    char sheet[KZ_SHEET_BUF];
    char rest[KZ_REMAINDER_BUF];
    if (parseCatBlkFld(name.c_str(), sheet, rest) != 1) return nullptr;
    return served_as(std::string(sheet) + "." + rest);
}

std::string number_text(double v) {
    char b[32];
    std::snprintf(b, sizeof b, v == std::trunc(v) && std::fabs(v) < 1e10 ? "%.0f" : "%g", v);
    return b;
}

// A whole decimal number (optional minus sign), nothing after it.
bool whole(const std::string& w, long long* out) {
    const char* s = w.c_str();
    const char* d = *s == '-' ? s + 1 : s;
    if (*d < '0' || *d > '9') return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s, &end, 10);
    if (*end != '\0' || errno != 0) return false;
    *out = v;
    return true;
}

// A real written in decimal (sign, digits, point, exponent), as the service client takes it:
// no hexadecimal, no inf or nan.
bool decimal_real(const std::string& w, float* out) {
    if (w.empty() || w.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    const float f = std::strtof(w.c_str(), &end);
    if (end == w.c_str() || *end != '\0' || !std::isfinite(f)) return false;
    *out = f;
    return true;
}

std::string outside(const std::string& value, const char* unit, const QvLimits& l) {
    return value + unit + " is outside its limits " + number_text(l.lo) + " .. " + number_text(l.hi);
}

// Checks VALUE against the kind and limits of the setting, as a service write checks it; the
// reason when it does not fit.
std::string check(RunSetting& s, const std::string& value) {
    switch (s.code) {
    case KZ_REAL: {
        float f = 0.0f;
        if (!decimal_real(value, &f)) return "\"" + value + "\" is not a number";
        const QvLimits l = QvRealLimits(s.live);
        if (!QvWithinLimits(l, f)) return outside(value, "", l);
        std::memcpy(&s.word, &f, 4);
        return {};
    }
    case KZ_INTEGER: {
        long long v = 0;
        if (!whole(value, &v)) return "\"" + value + "\" is not a whole number";
        const QvLimits l = QvIntLimits(s.live);
        if (!QvWithinLimits(l, static_cast<double>(v))) return outside(value, "", l);
        s.word = static_cast<int32_t>(v);
        return {};
    }
    case KZ_KZBOOLEAN:
        if (value != "0" && value != "1") return "\"" + value + "\" is not a boolean 0 or 1";
        s.word = value == "1" ? 1 : 0;
        return {};
    case KZ_KZTIMER: {
        long long v = 0;
        if (!whole(value, &v)) return "\"" + value + "\" is not a whole number of seconds";
        const QvLimits l = QvTimerLimits(s.live);
        if (v < 0 || !QvWithinLimits(l, static_cast<double>(v))) return outside(value, " s", l);
        s.word = static_cast<int32_t>(static_cast<uint32_t>(v));
        return {};
    }
    case KZ_STRNG:
        if (value.size() > KZ_TEXT_BYTES - 1) return "the text is longer than " + std::to_string(KZ_TEXT_BYTES - 1) + " characters";
        s.text = value;
        return {};
    default: return "is not a value a settings file can set";
    }
}

// One line (comment cut off, not blank): NAME and VALUE checked into `s`; the reason if not.
std::string parse_line(const std::string& line, RunSetting& s) {
    const size_t b = line.find_first_not_of(" \t");
    const size_t e = line.find_first_of(" \t", b);
    if (e == std::string::npos) return "\"" + line.substr(b) + "\": not NAME VALUE";
    s.name = line.substr(b, e - b);
    const size_t vb = line.find_first_not_of(" \t", e);
    std::string value = line.substr(vb);
    s.live = served(s.name);
    if (s.live == nullptr) return s.name + ": no value of that name";
    const eeinit_entry* entry = saved_entry(s.live);
    if (entry == nullptr) return s.name + ": not a setting (not kept in the tunables file)";
    s.code = entry->type & 0xFFFFu;
    if (s.code != KZ_STRNG && value.find_first_of(" \t") != std::string::npos) {
        return s.name + ": \"" + value + "\": one value only";
    }
    const std::string why = check(s, value);
    return why.empty() ? why : s.name + ": " + why;
}

const std::vector<RunSetting>* g_settings = nullptr;
int32_t g_file_found = 0;   // the last write_program found the CPU's tunables file

// Root task of the local CPU that writes its tunables file: loads the file (or the defaults),
// sets the values and saves.
int write_program(int) {
    init_eeram();
    g_file_found = ee_read_found_file;
    for (const RunSetting& s : *g_settings) {
        if (s.code == KZ_STRNG) kz_text_store(*static_cast<KzText*>(s.live), s.text.c_str());
        else std::memcpy(s.live, &s.word, 4);
    }
    update_ee();
    return ee_save_pending == 0 ? 0 : 1;
}

}  // namespace

bool read_run_settings(const std::string& path, std::vector<RunSetting>* settings, std::string* error) {
    std::vector<RunSetting> got;
    std::vector<int> lines;   // the line of each setting taken
    const bool ok = read_row_file(path, [&](const std::string& line, int number) -> std::string {
        RunSetting s;
        const std::string why = parse_line(line, s);
        if (!why.empty()) return why;
        // One value set twice (also under two of its names) is refused: which line is meant?
        for (size_t i = 0; i < got.size(); ++i) {
            if (got[i].live == s.live) {
                return s.name + ": set twice, on line " + std::to_string(lines[i]) + " and line " + std::to_string(number);
            }
        }
        got.push_back(s);
        lines.push_back(number);
        return {};
    }, error);
    if (ok) *settings = got;
    return ok;
}

bool write_run_settings(const std::string& run_dir, const std::vector<RunSetting>& settings) {
    std::fflush(nullptr);
    // What the child says goes to the parent's console through this file (its own lines go
    // straight to its descriptors, which it sends elsewhere while a CPU starts).
    FILE* said_here = std::tmpfile();
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "kzchassis: cannot write the settings: %s\n", std::strerror(errno));
        if (said_here != nullptr) std::fclose(said_here);
        return false;
    }
    if (child == 0) {
        console_leave();
        FILE* const report = said_here != nullptr ? said_here : stderr;
        // Each CPU's tunables file is loaded (or made from the defaults) and saved as at a CPU's
        // start, whose console reports are kept back: they are shown only for a CPU whose file
        // could not be saved. Once all are saved, one line says what was written.
        g_settings = &settings;
        int failed = 0;
        std::string made;   // the CPUs whose file was made new
        for (int c = 0; c < 3; ++c) {
            FILE* held = std::tmpfile();
            const int out = dup(STDOUT_FILENO), err = dup(STDERR_FILENO);
            const bool hold = held != nullptr && out >= 0 && err >= 0;
            if (hold) {
                dup2(fileno(held), STDOUT_FILENO);
                dup2(fileno(held), STDERR_FILENO);
            }
            SimLocalCpu cpu(c, run_dir + "/" + "ABC"[c]);
            g_file_found = 1;
            const bool saved = cpu.run(write_program, 50) == 0;
            std::fflush(nullptr);
            if (hold) {
                dup2(out, STDOUT_FILENO);
                dup2(err, STDERR_FILENO);
            }
            if (out >= 0) close(out);
            if (err >= 0) close(err);
            std::string said;
            if (held != nullptr) {
                std::rewind(held);
                for (int ch; (ch = std::fgetc(held)) != EOF;) said.push_back(static_cast<char>(ch));
                std::fclose(held);
            }
            if (g_file_found == 0) {
                if (!made.empty()) made += ", ";
                made += "ABC"[c];
            }
            if (!saved) {
                for (size_t b = 0; b < said.size();) {
                    size_t e = said.find('\n', b);
                    if (e == std::string::npos) e = said.size();
                    if (e > b) std::fprintf(report, "kzchassis: CPU %c: %s\n", "ABC"[c], said.substr(b, e - b).c_str());
                    b = e + 1;
                }
                std::fprintf(report, "kzchassis: CPU %c: the settings could not be saved in its tunables file\n", "ABC"[c]);
                failed = 1;
            }
        }
        if (!failed) {
            std::fprintf(report, "kzchassis: %zu setting%s written into the tunables files of CPUs A, B, C%s%s%s\n",
                         settings.size(), settings.size() == 1 ? "" : "s",
                         made.empty() ? "" : " (No existing save-file on ", made.c_str(),
                         made.empty() ? "" : ": made from the defaults)");
        }
        std::fflush(nullptr);
        _exit(failed);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (said_here != nullptr) {
        std::rewind(said_here);
        char line[1024];
        while (std::fgets(line, sizeof line, said_here) != nullptr) std::fputs(line, stderr);
        std::fclose(said_here);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
