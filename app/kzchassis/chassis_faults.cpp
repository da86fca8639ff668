// Parser of the run command's fault rows (chassis_faults.h).
#include "app/kzchassis/chassis_faults.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The kinds a row may name: those up to sync-loss (the field input rows give a CPU inputs of its
// own).
constexpr int kKinds = static_cast<int>(ChassisFault::SyncLoss) + 1;
// The longest valid row has six words, as in "10s skew B -500 for 2s".
constexpr int kMaxWords = 6;
constexpr int kWordMax = 32;

}  // namespace

// Reads a number ending in s or ms as nanoseconds, rounded to the nearest: "250ms" gives 250000000
// and "1.5s" gives 1500000000. The ms ending is tested first because it ends in s too. *ns is
// written only on success.
bool parse_chassis_time(const char* w, uint64_t* ns) {
    const size_t n = std::strlen(w);
    double scale = 0;
    size_t digits = 0;
    if (n > 2 && std::strcmp(w + n - 2, "ms") == 0) {
        scale = 1e6;
        digits = n - 2;
    } else if (n > 1 && w[n - 1] == 's') {
        scale = 1e9;
        digits = n - 1;
    } else {
        return false;
    }
    char num[kWordMax];
    if (digits >= sizeof num) return false;
    std::memcpy(num, w, digits);
    num[digits] = '\0';
    // strtod alone would also take signs, exponents, hex, inf and nan, so only digits and dots
    // pass. A second dot, as in "1.2.3", is caught by the end check below.
    for (size_t i = 0; i < digits; ++i) {
        if ((num[i] < '0' || num[i] > '9') && num[i] != '.') return false;
    }
    char* end = nullptr;
    const double v = std::strtod(num, &end);
    // The limit of 1e15 ns is 1,000,000 s and keeps the conversion to uint64_t in range.
    if (end == num || *end != '\0' || !(v >= 0) || v * scale > 1e15) return false;
    *ns = static_cast<uint64_t>(v * scale + 0.5);
    return true;
}

namespace {

bool parse_time(const char* w, uint64_t* ns) { return parse_chassis_time(w, ns); }

bool parse_value(const char* w, int64_t* v) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // reject a good number.
    errno = 0;
    const long long x = std::strtoll(w, &end, 10);
    if (end == w || *end != '\0' || errno != 0) return false;
    *v = x;
    return true;
}

bool fail(char* why, int size, const char* text) {
    std::snprintf(why, static_cast<size_t>(size), "%s", text);
    return false;
}

}  // namespace

// Fills a local row and copies it out at the end, so that *row is unchanged on failure. "10s skew
// B -500 for 2s" gives at_ns 10000000000, cpu 1, value -500 and hold_ns 2000000000.
bool parse_chassis_fault(const char* text, ChassisFaultRow* row, char* why, int why_size) {
    char word[kMaxWords][kWordMax];
    const int n = split_row_words(text, word);
    if (n < 0) return fail(why, why_size, "too many or too long words");
    if (n < 3) return fail(why, why_size, "a row needs at least a time, a fault and a CPU");
    ChassisFaultRow r;
    if (!parse_time(word[0], &r.at_ns)) return fail(why, why_size, "the time is not like 10s or 250ms");
    int kind = 0;
    while (kind < kKinds && std::strcmp(word[1], chassis_fault_name(static_cast<ChassisFault>(kind))) != 0) ++kind;
    if (kind == kKinds) {
        return fail(why, why_size, "the fault is none of kill, freeze, restart, skew, tick-status, sync-loss");
    }
    r.fault = static_cast<ChassisFault>(kind);
    if (std::strlen(word[2]) != 1 || word[2][0] < 'A' || word[2][0] > 'C') {
        return fail(why, why_size, "the CPU is not A, B or C");
    }
    r.cpu = word[2][0] - 'A';
    int i = 3;
    const bool takes_value = r.fault == ChassisFault::Skew || r.fault == ChassisFault::TickStatus;
    if (takes_value) {
        if (i >= n || !parse_value(word[i], &r.value)) return fail(why, why_size, "skew and tick-status need a whole number after the CPU");
        if (r.fault == ChassisFault::TickStatus && (r.value < 1 || r.value > 3)) {
            return fail(why, why_size, "the tick status is 1, 2 or 3");
        }
        if (r.fault == ChassisFault::Skew && (r.value == 0 || r.value > 1'000'000'000 || r.value < -1'000'000'000)) {
            return fail(why, why_size, "the skew is a nonzero number of ns within one second");
        }
        ++i;
    }
    // Here i is 3, or 4 after a value. Exactly two words may remain, and a hold that rounds to 0
    // ns is refused.
    if (i < n) {
        if (r.fault == ChassisFault::Restart) return fail(why, why_size, "restart takes no value and no hold");
        if (std::strcmp(word[i], "for") != 0 || i + 2 != n) return fail(why, why_size, "after the CPU only \"for <time>\" may follow");
        if (!parse_time(word[i + 1], &r.hold_ns) || r.hold_ns == 0) return fail(why, why_size, "the hold is not a time like 2s or 500ms");
    }
    *row = r;
    return true;
}

// Hands each line with text to take, without its comment and trailing blanks. An empty answer
// accepts the line; other text goes to *error with the path and line number and ends the reading.
// Lines accepted before that are not taken back.
bool read_row_file(const std::string& path,
                   const std::function<std::string(const std::string& line, int number)>& take, std::string* error) {
    constexpr size_t kLineMax = 256;
    FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    int number = 0;
    bool ok = true;
    for (int c = 0; ok;) {
        line.clear();
        while ((c = std::fgetc(f)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        // A last line without a newline is still handled; only an empty rest at the end of the
        // file stops the loop.
        if (c == EOF && line.empty()) break;
        ++number;
        const std::string at = path + " line " + std::to_string(number) + ": ";
        // The length is checked before the comment is cut off, so a long comment counts too.
        if (line.size() > kLineMax || line.find('\0') != std::string::npos) {
            *error = at + "not a line of text of at most " + std::to_string(kLineMax) + " characters";
            ok = false;
            break;
        }
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const std::string why = take(line, number);
        if (!why.empty()) {
            *error = at + why;
            ok = false;
        }
    }
    // fgetc returns EOF for a read error as well as for the end of the file; ferror tells them
    // apart.
    if (ok && std::ferror(f)) {
        *error = path + ": " + std::strerror(errno);
        ok = false;
    }
    std::fclose(f);
    return ok;
}
