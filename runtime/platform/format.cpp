// The runtime's text formatter (see format.h).
#include "runtime/platform/format.h"

#include "runtime/platform/kztime.h"

#include <cmath>
#include <cstring>
#include <cfloat>

namespace {

// Turns printf-like formats, numbers and times into text, with its own rounding, length limit and
// way of shortening to a width. The KZIO functions and _xdoprnt give engine a format and a Sink;
// engine parses each conversion, lets the digit writers fill a work area, and sends most results
// through emit_field, where kz_fmt_fit shortens what is too wide. The digit writers also serve
// direct callers and do not check the size of the output buffer, so it must hold the longest text.
// The _Prt functions return the place after the zero byte, the _realtoasc and _timertoascii
// functions a length.
constexpr int kRoomForConversion = 80;  // a conversion starts only with this much room left
constexpr int kMaxWidth = 80;           // larger widths and precisions count as not given
constexpr int kWorkSize = 53;           // text of one conversion
// The longest fixed text is five whole digits, the point and 46 decimals. The longest scientific
// text is one digit, the point, 46 decimals, the letter, a sign and two exponent digits. Both are
// 52 characters, which with the zero byte fills kWorkSize, so the two constants must change
// together.
constexpr int kMaxDecimals = 46;        // the most a real's text can carry in the work area

// Output of the engine: counts every character the rules let through (at most 256) and
// stores those that fit the caller's buffer.
struct Sink {
    char* p;
    int len;   // characters written so far (the rules' view)
    int cap;   // characters the buffer holds (without a zero byte)
    void put(char c) {
        // len goes on counting after the buffer is full, so the point where engine stops for lack
        // of room does not depend on the size of the caller's buffer.
        if (len >= KZ_FMT_LIMIT) return;
        if (len < cap) p[len] = c;
        ++len;
    }
    int stored() const { return len < cap ? len : cap; }
};

// Calendar fields of seconds since 1970.
struct Civil {
    // The year is the full one: users compare it with 1970 and take its last two digits
    // themselves.
    int year, month, day, hour, minute, second;
};

Civil civil_from_seconds(uint32_t secs) {
    CalendarTime t{};
    tohms(secs, &t);
    return Civil{t.year, t.month, t.day, t.hour, t.minute, t.second};
}

// Powers of ten in single precision (inf beyond the float range).
float pow10f_int(int d) {
    float p = 1.0f;
    for (int i = 0; i < d; ++i) p *= 10.0f;
    return p;
}

int whole_digit(float q) {
    if (!(q >= 0.0f)) return 0;   // also NaN
    // Rounding can bring a quotient to ten; the cap keeps each digit one character. 99999.99 with
    // one decimal is about 100000.04 after the half unit is added, and comes out as 99999.9.
    if (q >= 9.0f) return 9;
    return static_cast<int>(q);
}

int clamp_decimals(int d) {
    if (d < 0) return 0;
    return d > kMaxDecimals ? kMaxDecimals : d;
}

// One or two digits of a calendar field.
char* put_field(char* o, int v, bool two) {
    // Clamping and wrapping keep the field to two characters at most. 5 gives "05" when two is set
    // and "5" otherwise; no space is put in place of the missing digit.
    if (v < 0) v = 0;
    v %= 100;
    if (two || v >= 10) *o++ = static_cast<char>('0' + v / 10);
    *o++ = static_cast<char>('0' + v % 10);
    return o;
}

// The bounds of a number's fraction: the digits after its point, before any exponent.
bool find_fraction(const char* text, int n, int* point, int* digits) {
    // Reads only n characters, so the text needs no zero byte. The count stops at the first
    // character that is no digit: 1.50e+3 gives point 1 and digits 2.
    for (int i = 0; i < n; ++i) {
        if (text[i] == '.') {
            int k = i + 1;
            while (k < n && text[k] >= '0' && text[k] <= '9') ++k;
            *point = i;
            *digits = k - i - 1;
            return true;
        }
    }
    return false;
}

struct Conv {
    bool left = false, space = false, plus = false, alt = false, zero = false;
    // Width 0 acts like no width, since it is tested for more than 0, but precision 0 is a real
    // request, so absence needs a value of its own.
    int width = -1;       // -1: not given
    int prec = -1;        // -1: not given
    char lmod = 0;
};

// Writes one field: prefix and text, padded or fitted to the width.
void emit_field(Sink& o, const Conv& s, const char* prefix, int plen, char* text, int tlen,
                bool zero_ok, bool fit_ok) {
    // Holds either a padded field, at most kMaxWidth characters, or an unpadded one made of a
    // leading space, the prefix and a full work area.
    char field[2 + kMaxWidth + kWorkSize + 4];
    int n = 0;
    int L = plen + tlen;
    if (s.width > 0 && L < s.width) {
        int pad = s.width - L;
        bool zeros = s.zero && zero_ok;
        if (s.left) {
            std::memcpy(field + n, prefix, plen), n += plen;
            std::memcpy(field + n, text, tlen), n += tlen;
            std::memset(field + n, zeros ? '0' : ' ', pad), n += pad;
        } else if (zeros) {
            // The sign or base prefix goes before the zeros: -42 in width 6 gives -00042.
            std::memcpy(field + n, prefix, plen), n += plen;
            std::memset(field + n, '0', pad), n += pad;
            std::memcpy(field + n, text, tlen), n += tlen;
        } else {
            std::memset(field + n, ' ', pad), n += pad;
            std::memcpy(field + n, prefix, plen), n += plen;
            std::memcpy(field + n, text, tlen), n += tlen;
        }
    } else {
        bool lead = false;
        // Only the text is shortened, and in place; the prefix stays whole and counts towards the
        // width. -12.345 in width 5 becomes -12.3.
        if (s.width > 0 && L > s.width && fit_ok) tlen = kz_fmt_fit(text, tlen, plen, s.width, &lead);
        if (lead) field[n++] = ' ';
        std::memcpy(field + n, prefix, plen), n += plen;
        std::memcpy(field + n, text, tlen), n += tlen;
    }
    for (int i = 0; i < n; ++i) o.put(field[i]);
}

// Reads the format once: plain characters are copied, and a conversion is read as flags, width,
// precision, length letter and conversion letter. Starred widths and precisions take their
// arguments before the value does. Each letter must match the type that was passed, because
// nothing here can check it.
void engine(const char* f, va_list ap, Sink& o) {
    if (f == nullptr) return;
    for (;;) {
        while (*f != '\0' && *f != '%' && o.len < KZ_FMT_LIMIT) o.put(*f++);
        if (*f == '\0' || o.len >= KZ_FMT_LIMIT) return;
        // At a conversion: it starts only with enough room for any field.
        if (KZ_FMT_LIMIT - o.len < kRoomForConversion) return;
        ++f;
        // This comes after the room test, so near the limit a doubled percent sign ends the output
        // just as a conversion does.
        if (*f == '%') {
            o.put('%');
            ++f;
            continue;
        }
        Conv s;
        for (;; ++f) {
            if (*f == '-') s.left = true;
            else if (*f == ' ') s.space = true;
            else if (*f == '+') s.plus = true;
            else if (*f == '#') s.alt = true;
            else break;
        }
        // A zero is a flag only here, after the other flags; digits that follow it are the width,
        // so %08d sets zero and width 8.
        if (*f == '0') {
            s.zero = true;
            ++f;
        }
        if (*f == '*') {
            // Held in a long so that, where long is wider than int, the smallest int can be
            // negated too. A negative width means left-justified, as in C.
            long w = va_arg(ap, int);
            if (w < 0) {
                s.left = true;
                w = -w;
            }
            s.width = w > kMaxWidth ? -1 : static_cast<int>(w);
            ++f;
        } else if (*f >= '0' && *f <= '9') {
            int w = 0;
            while (*f >= '0' && *f <= '9') {
                // Adding stops once w is past the maximum, so a long run of digits cannot
                // overflow, yet all its digits are consumed. 999 stops at 99, which is over 80 and
                // counts as not given.
                if (w <= kMaxWidth) w = w * 10 + (*f - '0');
                ++f;
            }
            s.width = w > kMaxWidth ? -1 : w;
        }
        if (*f == '.') {
            ++f;
            if (*f == '*') {
                int p = va_arg(ap, int);
                s.prec = (p < 0 || p > kMaxWidth) ? -1 : p;
                ++f;
            } else {
                // A point without digits leaves 0, which is a given precision: %.f asks for no
                // decimals.
                int p = 0;
                while (*f >= '0' && *f <= '9') {
                    if (p <= kMaxWidth) p = p * 10 + (*f - '0');
                    ++f;
                }
                s.prec = p > kMaxWidth ? -1 : p;
            }
        }
        // h and L are consumed without effect; l matters only to the integer conversions.
        if (*f == 'h' || *f == 'l' || *f == 'L') s.lmod = *f++;
        // The format ended inside a conversion: a percent sign is written for it, and no value is
        // taken.
        if (*f == '\0') {
            o.put('%');
            return;
        }
        char conv = *f++;

        char work[kWorkSize + 3];
        char prefix[3] = {0, 0, 0};
        int plen = 0;
        int tlen = 0;
        switch (conv) {
        case 'd':
        case 'i': {
            // A long is read as what it is and taken as 32 bits, as on the target.
            int v = s.lmod == 'l' ? static_cast<int>(va_arg(ap, long)) : va_arg(ap, int);
            unsigned mag = static_cast<unsigned>(v);
            if (v < 0) {
                prefix[plen++] = '-';
                // Unsigned negation also gives the right magnitude for the smallest int,
                // 2147483648, which an int cannot hold.
                mag = 0u - mag;
            } else if (s.plus) {
                prefix[plen++] = '+';
            } else if (s.space) {
                prefix[plen++] = ' ';
            }
            // _Prt10 returns the place after its zero byte, hence the minus one: 42 ends at work +
            // 3 and has length 2.
            tlen = static_cast<int>(_Prt10(mag, work) - work) - 1;
            // A precision has no effect on integers; only the flags and the width shape the field.
            emit_field(o, s, prefix, plen, work, tlen, true, true);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            unsigned v = s.lmod == 'l' ? static_cast<unsigned>(va_arg(ap, unsigned long))
                                       : va_arg(ap, unsigned);
            char* end;
            if (conv == 'u') {
                end = _Prt10(v, work);
            } else if (conv == 'o') {
                if (s.alt && v != 0) prefix[plen++] = '0';
                end = _Prt8(v, work);
            } else {
                // Zero gets no base prefix: %#x writes 26 as 0x1a but 0 as 0.
                if (s.alt && v != 0) {
                    prefix[plen++] = '0';
                    prefix[plen++] = conv;
                }
                end = _Prt16(v, work, conv == 'x' ? 0x20 : 0);
            }
            tlen = static_cast<int>(end - work) - 1;
            emit_field(o, s, prefix, plen, work, tlen, true, true);
            break;
        }
        case 'c':
            work[0] = static_cast<char>(va_arg(ap, int));
            emit_field(o, s, prefix, 0, work, 1, false, true);
            break;
        case 's': {
            const char* t = va_arg(ap, const char*);
            if (t == nullptr) t = "(null)";
            int room = KZ_FMT_LIMIT - o.len;
            int most = (s.prec >= 0 && s.prec < room) ? s.prec : room;
            // Reads no further than the precision or the room left, so with a precision the text
            // needs no zero byte as long as that many characters are there.
            int n = static_cast<int>(strnlen(t, static_cast<size_t>(most)));
            // Strings go straight to the sink, as they can be longer than emit_field's array. The
            // width only pads them and does not shorten them.
            int pad = (s.width > n) ? s.width - n : 0;
            if (!s.left)
                for (int i = 0; i < pad; ++i) o.put(' ');
            for (int i = 0; i < n; ++i) o.put(t[i]);
            if (s.left)
                for (int i = 0; i < pad; ++i) o.put(' ');
            break;
        }
        case 'f':
        case 'e':
        case 'E': {
            // The digits are those of the single-precision value, so a double's further digits are
            // lost here.
            float x = static_cast<float>(va_arg(ap, double));
            if (std::isnan(x)) {
                std::memcpy(work, conv == 'E' ? "NAN" : "nan", 4);
                tlen = 3;
            } else {
                if (x < 0.0f) {
                    prefix[plen++] = '-';
                    x = -x;
                } else if (s.plus) {
                    prefix[plen++] = '+';
                } else if (s.space) {
                    prefix[plen++] = ' ';
                }
                if (conv == 'f') {
                    if (std::isinf(x)) x = FLT_MAX;
                    // _realtoascfix has places for five whole digits only, so larger values take
                    // the exponent form even for f, and the default number of decimals goes from 5
                    // to 6. %.2f of 123456 gives 1.23e+5.
                    if (x > 99999.0f)
                        tlen = _realtoascsci(work, s.prec >= 0 ? s.prec : 6, 'e', x);
                    else
                        tlen = _realtoascfix(work, s.prec >= 0 ? s.prec : 5, x);
                } else {
                    // This cap also takes in infinity, so e and E stop at 1e38 where f goes up to
                    // the largest float.
                    if (x > 1e38f) x = 1e38f;
                    tlen = _realtoascsci(work, s.prec >= 0 ? s.prec : 6, conv, x);
                }
            }
            emit_field(o, s, prefix, plen, work, tlen, true, true);
            break;
        }
        case 't': {
            const void* tp = va_arg(ap, const void*);
            if (tp == nullptr) {
                std::memcpy(work, "(null)", 7);
                tlen = 6;
            } else {
                int32_t sec, us;
                // The argument points to eight bytes, seconds and then microseconds. Copying them
                // puts no demand on the pointer's alignment.
                std::memcpy(&sec, tp, 4);
                std::memcpy(&us, static_cast<const char*>(tp) + 4, 4);
                // The zero flag selects two-digit fields inside the time; padding to the width is
                // done with spaces either way.
                tlen = _timertoascii(work, sec, us, s.prec >= 0 ? s.prec : 3, s.zero ? '0' : ' ');
            }
            emit_field(o, s, prefix, 0, work, tlen, false, true);
            break;
        }
        case 'B':
        case 'b':
        case 'K':
        case 'k': {
            int v = va_arg(ap, int);
            const char* t;
            if (conv == 'B') t = v ? "TRUE" : "FALSE";
            else if (conv == 'b') t = v ? "true" : "false";
            else if (conv == 'K') t = v ? "ON" : "OFF";
            else t = v ? "on" : "off";
            tlen = static_cast<int>(std::strlen(t));
            // A precision keeps the start of the word, a narrow width its end: FALSE gives F with
            // %.1B and *LSE with %4B.
            if (s.prec >= 0 && s.prec < tlen) tlen = s.prec;
            std::memcpy(work, t, static_cast<size_t>(tlen));
            emit_field(o, s, prefix, 0, work, tlen, true, true);
            break;
        }
        default:
            // An unknown letter is written without its percent sign and takes no argument.
            o.put(conv);
            break;
        }
    }
}

}  // namespace

// Shortens text in place so that with a prefix of plen characters it fits the width, and returns
// the new length. It gives up fraction digits first, then the point, then leading characters. When
// lead_space is set, the caller must add the space itself, in front of the prefix.
int kz_fmt_fit(char* text, int n, int plen, int width, bool* lead_space) {
    *lead_space = false;
    if (width <= 0 || n + plen <= width) return n;
    int excess = n + plen - width;
    int point = 0, digits = 0;
    bool has_point = find_fraction(text, n, &point, &digits);
    // 123.456 in width 6 has one character too many and becomes 123.45. 1.234560e+10 in width 8
    // loses four digits and becomes 1.23e+10.
    if (has_point && excess < digits) {
        // Drop fraction digits from the end (no rounding again); the exponent stays.
        int from = point + 1 + digits;
        std::memmove(text + from - excess, text + from, static_cast<size_t>(n - from));
        n -= excess;
        text[n] = '\0';
        return n;
    }
    // 123.456 in width 4 has three too many, as many as its fraction digits. Keeping a bare point
    // is avoided: 123 is left and a space is asked for. In width 3 the point is part of the excess
    // and no space is needed.
    if (has_point && excess <= digits + 1) {
        // The whole fraction and the point go; a space keeps the field at its width.
        int from = point + 1 + digits;
        std::memmove(text + point, text + from, static_cast<size_t>(n - from));
        n -= digits + 1;
        text[n] = '\0';
        if (n + plen < width) *lead_space = true;
        return n;
    }
    // The integer part itself does not fit: "*" and the rightmost characters.
    if (has_point) {
        // The fraction goes first so that the characters kept come from the whole part and any
        // exponent: 123.456 in width 2 gives *3.
        int from = point + 1 + digits;
        std::memmove(text + point, text + from, static_cast<size_t>(n - from));
        n -= digits + 1;
    }
    int keep = width - plen - 1;
    // A prefix can use up the width; the star is written even then, so -5 in width 1 comes out as
    // -*.
    if (keep < 0) keep = 0;
    if (keep > n) keep = n;
    std::memmove(text + 1, text + n - keep, static_cast<size_t>(keep));
    text[0] = '*';
    text[1 + keep] = '\0';
    return 1 + keep;
}

// Returns the number of characters stored, not the length the whole text would have had as C's
// vsnprintf does: 20 characters into a size of 8 store 7 and return 7. A null format gives an
// empty text.
int KZIO_vsnprintf(char* buf, size_t size, const char* format, va_list ap) {
    if (buf == nullptr || size == 0) return 0;
    int cap = size - 1 < static_cast<size_t>(KZ_FMT_LIMIT) ? static_cast<int>(size - 1) : KZ_FMT_LIMIT;
    Sink o{buf, 0, cap};
    engine(format, ap, o);
    int n = o.stored();
    buf[n] = '\0';
    return n;
}

int KZIO_snprintf(char* buf, size_t size, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int n = KZIO_vsnprintf(buf, size, format, ap);
    va_end(ap);
    return n;
}

int KZIO_vsprintf(char* buf, const char* format, va_list ap) {
    // The real size of the buffer is unknown here; KZ_FMT_BUFSIZE is assumed, so a smaller buffer
    // will do only for text known to fit.
    return KZIO_vsnprintf(buf, KZ_FMT_BUFSIZE, format, ap);
}

int KZIO_sprintf(char* buf, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int n = KZIO_vsnprintf(buf, KZ_FMT_BUFSIZE, format, ap);
    va_end(ap);
    return n;
}

// Writes no zero byte: the caller must end the text itself, using the count returned, and provide
// room for KZ_FMT_LIMIT characters.
int _xdoprnt(const char* format, va_list ap, char* out) {
    Sink o{out, 0, KZ_FMT_LIMIT};
    engine(format, ap, o);
    return o.stored();
}

// Work buffer of inttoasc: room for 32 binary digits, the sign and the zero byte.
static char intToAscS[34];

// Builds the digits from the last to the first in the shared buffer intToAscS and then copies them
// out, so two calls must not run at the same time. A base outside 2 to 10 gives an empty text and
// 0. -5 in base 2 gives -101.
int inttoasc(int value, char* out, int base) {
    if (base < 2 || base > 10) {
        out[0] = '\0';
        return 0;
    }
    unsigned mag = static_cast<unsigned>(value);
    if (value < 0) mag = 0u - mag;
    char* p = intToAscS + sizeof intToAscS - 1;
    *p = '\0';
    do {
        *--p = static_cast<char>('0' + mag % static_cast<unsigned>(base));
        mag /= static_cast<unsigned>(base);
    } while (mag != 0);
    if (value < 0) *--p = '-';
    int n = static_cast<int>(intToAscS + sizeof intToAscS - 1 - p);
    std::memcpy(out, p, static_cast<size_t>(n) + 1);
    return n;
}

static char* prt_base(unsigned v, char* out, unsigned base, int lower) {
    static const char digits[] = "0123456789ABCDEF";
    // Eleven octal digits are the most a 32-bit value needs. Digits come out lowest first and are
    // copied back in reverse: 26 in base 16 yields A, then 1, and is written 1A.
    char tmp[12];
    int n = 0;
    do {
        // Setting bit 0x20 turns A to F into a to f and leaves 0 to 9 as they are, since their
        // codes already have it.
        tmp[n++] = static_cast<char>(digits[v % base] | lower);
        v /= base;
    } while (v != 0);
    while (n > 0) *out++ = tmp[--n];
    *out++ = '\0';
    return out;
}

char* _Prt10(unsigned value, char* out) { return prt_base(value, out, 10, 0); }
char* _Prt8(unsigned value, char* out) { return prt_base(value, out, 8, 0); }
char* _Prt16(unsigned value, char* out, int lower) { return prt_base(value, out, 16, lower & 0x20); }

int _realtoascfix(char* out, int decimals, float x) {
    int d = clamp_decimals(decimals);
    // Negative values and NaN become 0; callers write the sign themselves and pass the magnitude.
    if (!(x >= 0.0f)) x = 0.0f;
    // Adding half a unit of the last decimal lets the digits below be simply cut off: 2.346 with
    // two decimals becomes 2.351 and gives 2.35. From 39 decimals on the power is infinite and the
    // addend is 0.
    x += 0.5f / pow10f_int(d);
    char* o = out;
    static const float places[5] = {10000.0f, 1000.0f, 100.0f, 10.0f, 1.0f};
    bool started = false;
    for (int i = 0; i < 5; ++i) {
        int digit = whole_digit(x / places[i]);
        x = x - static_cast<float>(digit) * places[i];
        // Leading zeros are skipped, but the units digit is written even when it is 0, so a half
        // reads 0.5.
        if (digit != 0 || started || i == 4) {
            *o++ = static_cast<char>('0' + digit);
            started = true;
        }
    }
    if (d > 0) *o++ = '.';
    for (int k = 1; k <= d; ++k) {
        float place = static_cast<float>(std::pow(10.0, -k));
        // At 46 decimals the place is too small for a float and becomes 0; the test avoids
        // dividing by it.
        int digit = place > 0.0f ? whole_digit(x / place) : 0;
        x = x - static_cast<float>(digit) * place;
        *o++ = static_cast<char>('0' + digit);
    }
    *o = '\0';
    return static_cast<int>(o - out);
}

int _realtoascsci(char* out, int decimals, char letter, float x) {
    int d = clamp_decimals(decimals);
    if (!(x >= 0.0f)) x = 0.0f;
    // Infinity would never leave the loop below, as dividing it by ten changes nothing.
    if (std::isinf(x)) x = FLT_MAX;
    int n = 0;
    // Zero must skip the scaling, since multiplying it never reaches 1; it keeps exponent 0.
    if (x != 0.0f) {
        while (x >= 10.0f) {
            x /= 10.0f;
            ++n;
        }
        while (x < 1.0f) {
            x *= 10.0f;
            --n;
        }
    }
    x += 0.5f / pow10f_int(d);
    // Rounding can carry into a second whole digit: 9.996 with two decimals becomes 10.001, is
    // scaled back to 1.0001 and gives 1.00 with the exponent one higher.
    if (x >= 10.0f) {
        x /= 10.0f;
        ++n;
    }
    char* o = out;
    int digit = whole_digit(x);
    *o++ = static_cast<char>('0' + digit);
    if (d > 0) {
        *o++ = '.';
        for (int k = 0; k < d; ++k) {
            x = (x - static_cast<float>(digit)) * 10.0f;
            digit = whole_digit(x);
            *o++ = static_cast<char>('0' + digit);
        }
    }
    *o++ = letter;
    *o++ = n < 0 ? '-' : '+';
    // The exponent has no leading zero: 1234 with two decimals gives 1.23e+3. _Prt10 also writes
    // the zero byte, and stepping back one lands on it.
    o = _Prt10(static_cast<unsigned>(n < 0 ? -n : n), o) - 1;
    return static_cast<int>(o - out);
}

// Hour 1, minute 2, second 5 and 250000 microseconds with two decimals give 01:02:05.25 when pad
// is '0' and 1:2:5.25 otherwise.
int _timertoascii(char* out, int32_t seconds, int32_t microseconds, int decimals, char pad) {
    Civil c = civil_from_seconds(static_cast<uint32_t>(seconds));
    bool two = pad == '0';
    char* o = out;
    // A time within 1970 is written without a date, so small counts of seconds read as a plain
    // time of day.
    if (c.year != 1970) {
        o = put_field(o, c.year % 100, true);
        *o++ = '/';
        o = put_field(o, c.month, two);
        *o++ = '/';
        o = put_field(o, c.day, two);
        *o++ = ' ';
    }
    o = put_field(o, c.hour, two);
    *o++ = ':';
    o = put_field(o, c.minute, two);
    *o++ = ':';
    o = put_field(o, c.second, two);
    if (decimals > 0) {
        // At most three decimals are written, and they are cut, not rounded: 999999 microseconds
        // give .999.
        int d = decimals > 3 ? 3 : decimals;
        int64_t us = microseconds % 1000000;
        if (us < 0) us += 1000000;
        int ms = static_cast<int>(us / 1000);
        char digits[3] = {static_cast<char>('0' + ms / 100), static_cast<char>('0' + ms / 10 % 10),
                          static_cast<char>('0' + ms % 10)};
        *o++ = '.';
        for (int i = 0; i < d; ++i) *o++ = digits[i];
    }
    *o = '\0';
    return static_cast<int>(o - out);
}

// Puts the text at the right end of the field. Text that is too long keeps its first characters:
// 12345 in width 4 gives 1234. A width of 0 or less copies the text whole; otherwise out needs
// width + 1 bytes.
int sput_rstrn(char* out, const char* text, int length, int width, char pad) {
    if (width <= 0 || width == length) {
        std::memmove(out, text, static_cast<size_t>(length));
        out[length] = '\0';
        return width <= 0 ? length : width;
    }
    if (width > length) {
        // The text is moved before the padding is written, so out and text may be the same buffer.
        std::memmove(out + (width - length), text, static_cast<size_t>(length));
        std::memset(out, pad, static_cast<size_t>(width - length));
    } else {
        std::memmove(out, text, static_cast<size_t>(width));
    }
    out[width] = '\0';
    return width;
}

// Pads as sput_rstrn does, but text that is too long keeps its last characters behind a star:
// 12345 in width 4 gives *345.
int sput_lstrn(char* out, const char* text, int length, int width, char pad) {
    if (width <= 0 || width == length) {
        std::memmove(out, text, static_cast<size_t>(length));
        out[length] = '\0';
        return width <= 0 ? length : width;
    }
    if (width > length) {
        std::memmove(out + (width - length), text, static_cast<size_t>(length));
        std::memset(out, pad, static_cast<size_t>(width - length));
    } else {
        std::memmove(out + 1, text + length - (width - 1), static_cast<size_t>(width - 1));
        out[0] = '*';
    }
    out[width] = '\0';
    return width;
}

int realtoasc(char* out, int decimals, float x) {
    char* o = out;
    if (std::isnan(x)) {
        std::memcpy(out, "NAN", 4);
        return 3;
    }
    if (x < 0.0f) {
        *o++ = '-';
        x = -x;
    }
    // From 100000 on the whole part needs more than the five places of _realtoascfix, so the
    // exponent form with E is used; it also takes infinity.
    int n = x < 100000.0f ? _realtoascfix(o, decimals, x) : _realtoascsci(o, decimals, 'E', x);
    return static_cast<int>(o - out) + n;
}

int sput_xtimer(char* out, int32_t seconds, int32_t microseconds, int width, int clock_rate) {
    Civil c = civil_from_seconds(static_cast<uint32_t>(seconds));
    char text[64];
    char* o = text;
    if (c.year == 1970) {
        // Nine blanks take the place of the date and the space after it, so times with and without
        // a date line up.
        std::memset(o, ' ', 9);
        o += 9;
    } else {
        o = put_field(o, c.year % 100, true);
        *o++ = '/';
        o = put_field(o, c.month, true);
        *o++ = '/';
        o = put_field(o, c.day, true);
        *o++ = ' ';
    }
    o = put_field(o, c.hour, false);
    *o++ = ':';
    o = put_field(o, c.minute, true);
    *o++ = ':';
    o = put_field(o, c.second, true);
    // As many fraction digits as one clock unit needs (at most four).
    int fd = clock_rate <= 1 ? 0 : clock_rate <= 10 ? 1 : clock_rate <= 100 ? 2 : clock_rate <= 1000 ? 3 : 4;
    if (fd > 0) {
        int64_t us = microseconds % 1000000;
        if (us < 0) us += 1000000;
        // Hundreds of microseconds make four digits, of which the first fd are written: 16667
        // gives 0166, and .01 at a clock rate of 60.
        int frac = static_cast<int>(us / 100);  // four digits
        char digits[4] = {static_cast<char>('0' + frac / 1000), static_cast<char>('0' + frac / 100 % 10),
                          static_cast<char>('0' + frac / 10 % 10), static_cast<char>('0' + frac % 10)};
        *o++ = '.';
        for (int i = 0; i < fd; ++i) *o++ = digits[i];
    }
    *o = '\0';
    int n = static_cast<int>(o - text);
    // The cap bounds the output field to 48 characters however large a width is asked for.
    if (width > 48) width = 48;
    bool lead = false;
    n = kz_fmt_fit(text, n, 0, width, &lead);
    if (lead) {
        // Moves n + 1 characters so that the zero byte comes along, and makes the space that
        // kz_fmt_fit asked for.
        std::memmove(text + 1, text, static_cast<size_t>(n) + 1);
        text[0] = ' ';
        ++n;
    }
    return sput_lstrn(out, text, n, width, ' ');
}

// Writes a count of clock units as hours, minutes and seconds; the hours do not wrap at 24. At a
// rate of 60, 216090 is 3601 seconds and 30 units, which with two decimals gives 1:00:01.50.
int _timertoascii_old(char* out, uint32_t count, int clock_rate, int decimals) {
    // A rate of 0 or less counts as 1, which avoids dividing by zero.
    uint32_t rate = clock_rate > 0 ? static_cast<uint32_t>(clock_rate) : 1u;
    uint32_t secs = count / rate;
    uint32_t rem = count % rate;
    char* o = _Prt10(secs / 3600u, out) - 1;
    *o++ = ':';
    o = put_field(o, static_cast<int>(secs / 60u % 60u), true);
    *o++ = ':';
    o = put_field(o, static_cast<int>(secs % 60u), true);
    int d = decimals < 0 ? 0 : decimals > 4 ? 4 : decimals;
    if (d > 0) {
        uint64_t scale = 1;
        for (int i = 0; i < d; ++i) scale *= 10;
        // The product is taken in 64 bits because a remainder times up to 10000 can exceed 32
        // bits.
        uint64_t frac = static_cast<uint64_t>(rem) * scale / rate;
        *o++ = '.';
        // Filled from the last digit to the first so that leading zeros of the fraction are kept.
        for (int i = d - 1; i >= 0; --i) {
            o[i] = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        o += d;
    }
    *o = '\0';
    return static_cast<int>(o - out);
}
