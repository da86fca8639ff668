// Field input rows of the run command (field_inputs.h): parser, file reader and the module
// images they set.
#include "app/kzchassis/field_inputs.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/kzchassis/chassis_faults.h"
#include "runtime/platform/io_modules.h"

namespace {

// The longest row has five words (time, kind, number, value, kernel), so a sixth makes
// split_row_words return -1. A word may have at most 31 characters, since kWordMax counts its
// terminating null.
constexpr int kMaxWords = 5;
constexpr int kWordMax = 32;

constexpr double kFullScaleMa = 25.0;      // the analog modules' range: 65535 counts at 25 mA
constexpr double kMaxHz = 25000.0;         // the speed module's highest frequency range

// The result is always false, so a parser can store its reason and refuse the row in one return
// statement. Text longer than the buffer is cut.
bool fail(char* why, int size, const char* text) {
    std::snprintf(why, static_cast<size_t>(size), "%s", text);
    return false;
}

// The whole word must be decimal digits: the test of the first character refuses an empty word and
// the sign or leading blanks that strtol would take. On failure `out` keeps its value.
bool parse_int(const char* w, int lo, int hi, int* out) {
    if (*w < '0' || *w > '9') return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so a value left by an earlier call
    // would refuse a good number.
    errno = 0;
    const long v = std::strtol(w, &end, 10);
    if (*end != '\0' || errno != 0 || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

bool parse_number(const char* w, double lo, double hi, double* out) {
    if ((*w < '0' || *w > '9') && *w != '.') return false;   // no sign, no "inf" or "nan"
    char* end = nullptr;
    const double v = std::strtod(w, &end);
    // A lone "." converts nothing and leaves `end` at the dot; "1e999" overflows to infinity. Both
    // are refused here.
    if (*end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Contact n (1 .. 24): its state word (bank) and bit, as the module's three contact words hold
// them: contacts 1 .. 4 in bits 12 .. 15 of the first, 5 .. 12 in bits 0 .. 7 of the second,
// 13 .. 24 in bits 4 .. 15 of the third.
void contact_place(int n, int* bank, int* bit) {
    // At the edges of the banks, contact 4 lands in bank 0 bit 15, contact 5 in bank 1 bit 0,
    // contact 12 in bank 1 bit 7 and contact 13 in bank 2 bit 4.
    if (n <= 4) {
        *bank = 0;
        *bit = 12 + (n - 1);
    } else if (n <= 12) {
        *bank = 1;
        *bit = n - 5;
    } else {
        *bank = 2;
        *bit = 4 + (n - 13);
    }
}

// The frequency range (Hz) of the range code the CPU wrote into a probe's set-up word.
double range_of_code(uint16_t word) {
    static constexpr double kRanges[21] = {25000, 20000, 15000, 10000, 8000, 5000, 4000,
                                           2500,  2000,  1600,  1000,  800,  500,  400,
                                           250,   200,   100,   50,    20,   10,   5};
    // Only the low byte is the code, and it indexes the table: 10 gives 1000 Hz. A code above 20
    // falls back to 25000 Hz, so the result is never zero and can be divided by.
    const int code = word & 0xFF;
    return code <= 20 ? kRanges[code] : kRanges[0];
}

}  // namespace

// The row is built in a local and copied out only once every word has passed, so a refused row
// leaves the caller's `row` as it was.
bool parse_field_input(const char* text, FieldInputRow* row, char* why, int why_size) {
    char word[kMaxWords][kWordMax];
    const int n = split_row_words(text, word);
    if (n < 0) return fail(why, why_size, "too many or too long words");
    FieldInputRow r;
    int i = 0;
    // No kind begins with a digit, so a leading digit marks the optional time. From here on `i` is
    // the index of the kind, 0 or 1.
    if (n > 0 && word[0][0] >= '0' && word[0][0] <= '9') {
        if (!parse_chassis_time(word[0], &r.at_ns)) return fail(why, why_size, "the time is not like 30s or 250ms");
        r.timed = true;
        i = 1;
    }
    // This also catches an empty row, and it must come before the three words are read: entries of
    // `word` past the count are uninitialised.
    if (n - i < 3) {
        return fail(why, why_size, "a row is [<time>] contact <n> closed|open, analog <n> <mA> or speed <n> <Hz>, then [A|B|C]");
    }
    const char* kind = word[i];
    const char* number = word[i + 1];
    const char* value = word[i + 2];
    if (std::strcmp(kind, "contact") == 0) {
        r.kind = FieldInput::Contact;
        if (!parse_int(number, 1, 24, &r.number)) return fail(why, why_size, "the contact input is not a number 1..24");
        if (std::strcmp(value, "closed") == 0) r.value = 1;
        else if (std::strcmp(value, "open") == 0) r.value = 0;
        else return fail(why, why_size, "a contact is closed or open");
    } else if (std::strcmp(kind, "analog") == 0) {
        r.kind = FieldInput::Analog;
        if (!parse_int(number, 1, 36, &r.number)) return fail(why, why_size, "the analog input is not a number 1..36");
        if (!parse_number(value, 0, kFullScaleMa, &r.value)) return fail(why, why_size, "the current is not a number of mA 0..25");
    } else if (std::strcmp(kind, "speed") == 0) {
        r.kind = FieldInput::Speed;
        if (!parse_int(number, 1, 4, &r.number)) return fail(why, why_size, "the speed probe is not a number 1..4");
        if (!parse_number(value, 0, kMaxHz, &r.value)) return fail(why, why_size, "the frequency is not a number of Hz 0..25000");
    } else {
        return fail(why, why_size, "the input is none of contact, analog, speed");
    }
    i += 3;
    if (i < n) {
        // Exactly one word may be left. "contact 1 closed A B" fits the five-word limit but is
        // refused here. Without this word r.cpu stays -1, which means all three kernels.
        if (i + 1 != n || std::strlen(word[i]) != 1 || word[i][0] < 'A' || word[i][0] > 'C') {
            return fail(why, why_size, "after the value only the kernel A, B or C may follow");
        }
        r.cpu = word[i][0] - 'A';
    }
    *row = r;
    return true;
}

bool read_field_inputs(const std::string& path, std::vector<FieldInputRow>* rows, std::string* error) {
    std::vector<FieldInputRow> got;
    const bool ok = read_row_file(path, [&](const std::string& line, int) -> std::string {
        FieldInputRow r;
        char why[160];
        if (!parse_field_input(line.c_str(), &r, why, sizeof why)) return "\"" + line + "\": " + why;
        got.push_back(r);
        return "";
    }, error);
    // Rows are gathered apart and appended only when the whole file was read, so a bad line late
    // in the file adds none of the earlier ones.
    if (ok) rows->insert(rows->end(), got.begin(), got.end());
    return ok;
}

std::string field_input_text(const FieldInputRow& r) {
    char b[96];
    switch (r.kind) {
    case FieldInput::Contact:
        std::snprintf(b, sizeof b, "contact %d %s", r.number, r.value != 0 ? "closed" : "open");
        break;
    case FieldInput::Analog: std::snprintf(b, sizeof b, "analog %d %.3f mA", r.number, r.value); break;
    case FieldInput::Speed: std::snprintf(b, sizeof b, "speed %d %.3f Hz", r.number, r.value); break;
    }
    std::string s = b;
    s += r.cpu < 0 ? " on A, B, C" : std::string(" on ") + "ABC"[r.cpu];
    return s;
}

// Contacts and currents go straight into the image of each chosen kernel. A speed is only stored
// in the loop, because its count depends on the range that each CPU has configured.
void apply_field_input(HwImage& hw, const FieldInputRow& r, FieldSpeeds& speeds) {
    for (int c = 0; c < 3; ++c) {
        if (r.cpu >= 0 && r.cpu != c) continue;
        switch (r.kind) {
        case FieldInput::Contact: {
            int bank = 0, bit = 0;
            contact_place(r.number, &bank, &bit);
            const uint32_t a = hw::io_module_base(hw::kModDiscrete) + hw::iomod::contact_states(bank);
            // The word is shared with other contacts, so it is read, changed in one bit and
            // written back. Closing contact 7 sets bit 2 of bank 1 and leaves the rest.
            uint16_t w = hw_io_peek16(hw, c, a);
            w = r.value != 0 ? static_cast<uint16_t>(w | (1u << bit)) : static_cast<uint16_t>(w & ~(1u << bit));
            hw_io_poke16(hw, c, a, w);
            break;
        }
        case FieldInput::Analog: {
            const bool slot3 = r.number <= 12;
            // The channel counts from 0 within its module: input 12 is channel 11 in slot 3, input
            // 13 is channel 0 in slot 5.
            const int k = slot3 ? r.number - 1 : r.number - 13;
            const uint32_t a = hw::io_module_base(slot3 ? hw::kModSpeedAnalog : hw::kModAnalog) + hw::iomod::ai_counts(k);
            // 4 mA gives 0.16 * 65535 = 10485.6, rounded to 10486. The parser's limit of 25 mA
            // gives 65535, the most that 16 bits hold; a larger current would wrap.
            hw_io_poke16(hw, c, a, static_cast<uint16_t>(std::lround(r.value / kFullScaleMa * 65535.0)));
            break;
        }
        case FieldInput::Speed: speeds.hz[c][r.number - 1] = r.value; break;
        }
    }
    if (r.kind == FieldInput::Speed) field_speeds_refresh(hw, speeds);
}

void field_speeds_refresh(HwImage& hw, const FieldSpeeds& speeds) {
    const uint32_t base = hw::io_module_base(hw::kModSpeedAnalog);
    for (int c = 0; c < 3; ++c) {
        for (int s = 0; s < 4; ++s) {
            const double hz = speeds.hz[c][s];
            // Negative means no row has set this probe, so the module's own count stays. 0 Hz is a
            // set value and writes a count of 0.
            if (hz < 0) continue;
            // The count is the fraction of the probe's range in 31 bits, at most the full range.
            const double range = range_of_code(hw_io_peek16(hw, c, base + 0xC0 + 12 * uint32_t(s)));
            const double full = 2147483647.0;
            // 1000 Hz in the 25000 Hz range is 0.04 of 2^31, cut to 85899345 (0x051EB851): low
            // word 0xB851, high word 0x051E. A frequency at or above the range would reach 2^31 or
            // more, so it is held at 2^31 - 1.
            const double x = std::fmin(hz / range * 2147483648.0, full);
            const uint32_t count = static_cast<uint32_t>(x);
            const uint16_t lo = static_cast<uint16_t>(count), hi = static_cast<uint16_t>(count >> 16);
            // With frequency and range unchanged the count is the same at each call, so nothing is
            // written. If either half differs, both are written.
            if (hw_io_peek16(hw, c, base + hw::iomod::ss_count_lo(s)) == lo &&
                hw_io_peek16(hw, c, base + hw::iomod::ss_count_hi(s)) == hi)
                continue;
            hw_io_poke16(hw, c, base + hw::iomod::ss_count_lo(s), lo);
            hw_io_poke16(hw, c, base + hw::iomod::ss_count_hi(s), hi);
        }
    }
}
