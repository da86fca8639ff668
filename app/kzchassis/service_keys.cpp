// The run command's service key file (see service_keys.h).
#include "app/kzchassis/service_keys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Loads a text file of LEVEL KEY pairs into the caller's key array. read_service_keys reads the
// whole file into memory, splits it at newlines, cuts comments and passes what is left of a line
// to parse_line, which takes both numbers through read_number. The first line refused ends the
// read with one message and a count of zero, so the caller gets the keys of the whole file or
// none. Carriage returns count as blanks, so CRLF line ends are accepted.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A whole number of decimal digits at p (no sign, no leading zero unless it is "0"), or 0x/0X and
// hex digits where `hex_ok`; advances p. False for anything else or above `max`.
bool read_number(const char*& p, bool hex_ok, uint64_t max, uint64_t* out) {
    uint64_t v = 0;
    int digits = 0;
    if (hex_ok && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        for (;; ++p, ++digits) {
            int d;
            if (*p >= '0' && *p <= '9') d = *p - '0';
            else if (*p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
            else if (*p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
            else break;
            v = v * 16 + static_cast<uint64_t>(d);
            // Testing after each digit keeps v at or below max before the next multiplication, so
            // 64 bits cannot overflow: 0x1FFFFFFFF is refused at its ninth digit when max is
            // 0xFFFFFFFF.
            if (v > max) return false;
        }
    } else {
        if (p[0] == '0' && p[1] >= '0' && p[1] <= '9') return false;   // 0777: octal to C, not decimal
        for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
            v = v * 10 + static_cast<uint64_t>(*p - '0');
            if (v > max) return false;
        }
    }
    *out = v;
    // A bare "0x" or an empty field gets here with no digits and is refused.
    return digits > 0;
}

// One line, comment already cut off: "LEVEL KEY". Null when good, else the reason.
const char* parse_line(const char* p, QvSecurityKey* out) {
    while (blank(*p)) ++p;
    uint64_t level = 0, key = 0;
    // The blank required after the level refuses "12x 5" and also a line holding only a level.
    if (!read_number(p, false, 255, &level) || level < 1 || !blank(*p)) return "LEVEL is not a number 1..255";
    while (blank(*p)) ++p;
    if (!read_number(p, true, 0xFFFFFFFFull, &key)) return "KEY is not a 32-bit number in decimal or 0x hex";
    while (blank(*p)) ++p;
    if (*p != '\0') return "more than a pair LEVEL KEY";
    *out = {static_cast<int32_t>(level), static_cast<uint32_t>(key)};
    return nullptr;
}

}  // namespace

bool read_service_keys(const char* path, QvSecurityKey (&keys)[kServiceKeysMax], int* count, FILE* err) {
    *count = 0;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the file type
    // check below then refuses it.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file is a success with no keys.
        if (errno == ENOENT) return true;
        fprintf(err, "kzchassis: cannot read %s: %s\n", path, std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        fprintf(err, "kzchassis: %s: not a regular file\n", path);
        ::close(fd);
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        fprintf(err, "kzchassis: warning: %s may be read or written by others (mode %04o); keep it readable by its owner only\n",
                path, static_cast<unsigned>(st.st_mode & 07777));
    }
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            fprintf(err, "kzchassis: cannot read %s: %s\n", path, std::strerror(errno));
            ::close(fd);
            return false;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // Whole lines, whatever their length: a line's number is its count of newlines before it.
    size_t at = 0;
    for (int number = 1; at < text.size(); ++number) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        const char* why = nullptr;
        char longer[48];
        QvSecurityKey k{};
        // parse_line works on a C string, so a NUL would hide the rest of the line from it. This
        // test and the length test run before the comment is cut, so they cover comment text too.
        if (line.find('\0') != std::string::npos) {
            why = "a NUL byte";
        } else if (line.size() > static_cast<size_t>(kServiceKeyLineMax)) {
            std::snprintf(longer, sizeof longer, "longer than %d characters", kServiceKeyLineMax);
            why = longer;
        } else {
            const size_t hash = line.find('#');
            if (hash != std::string::npos) line.resize(hash);
            size_t i = 0;
            while (i < line.size() && blank(line[i])) ++i;
            if (i == line.size()) continue;
            why = parse_line(line.c_str(), &k);
            // Tested only once a pair has parsed, so exactly kServiceKeysMax keys fit, and comment
            // or blank lines after them are still accepted.
            if (why == nullptr && *count == kServiceKeysMax) why = "more keys than the key table holds";
        }
        if (why != nullptr) {
            fprintf(err, "kzchassis: %s line %d: %s\n", path, number, why);
            *count = 0;
            return false;
        }
        keys[(*count)++] = k;
    }
    return true;
}
