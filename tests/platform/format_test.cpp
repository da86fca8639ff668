// The runtime's formatter: the controller's own texts, and agreement with the C library on
// the conversions both have.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/platform/format.h"

namespace {

// Formats into a buffer filled with 'Z' and checks on each call that the returned length, the
// terminator and strlen agree, and that the byte just past the formatter's limit is untouched.
// Every expectation in this file that goes through it tests these too.
std::string fmt(const char* f, ...) {
    char buf[KZ_FMT_BUFSIZE + 16];
    std::memset(buf, 'Z', sizeof buf);
    va_list ap;
    va_start(ap, f);
    int n = KZIO_vsprintf(buf, f, ap);
    va_end(ap);
    EXPECT_EQ(buf[n], '\0');
    EXPECT_EQ(static_cast<size_t>(n), std::strlen(buf));
    EXPECT_EQ(buf[KZ_FMT_BUFSIZE], 'Z');   // nothing past the 257 bytes
    return std::string(buf, static_cast<size_t>(n));
}

// Passed by address to %t, which reads the seconds first and the microseconds after them.
struct Timer { int32_t s, us; };

TEST(Format, ControllerTexts) {
    Timer t{125, 250000};
    EXPECT_EQ(fmt("%5.2f", 3.14159), " 3.14");
    // Without a precision the fixed form has five decimals, not the C library's six, and a value
    // as large as 123456 changes to the exponent form with six.
    EXPECT_EQ(fmt("%f", 0.5), "0.50000");
    EXPECT_EQ(fmt("%f", 123456.0), "1.234560e+5");
    EXPECT_EQ(fmt("%f", -2.0), "-2.00000");
    EXPECT_EQ(fmt("%6.3f", 123.4567), "123.45");     // cut, not rounded again
    EXPECT_EQ(fmt("%4.2f", 123.45), " 123");          // point dropped, space in front
    EXPECT_EQ(fmt("%3.2f", 123.45), "123");
    // The whole part 123 does not fit two columns, so an asterisk replaces the lost digits. Above,
    // only decimals were lost and no mark was needed.
    EXPECT_EQ(fmt("%2.1f", 123.45), "*3");
    // The sign takes a column of its own: four are left for 1234 here, and three in the next case,
    // which gives *34.
    EXPECT_EQ(fmt("%+5.1f", 1234.5), "+1234");
    EXPECT_EQ(fmt("%+4.1f", 1234.5), "+*34");
    EXPECT_EQ(fmt("%2d", 12345), "*5");
    EXPECT_EQ(fmt("%3d", -12345), "-*5");
    // The full text 1.234560e+5 has 11 characters. The three too many come out of the decimals, so
    // the exponent stays whole.
    EXPECT_EQ(fmt("%8.6e", 123456.0), "1.234e+5");
    EXPECT_EQ(fmt("%e", 0.0), "0.000000e+0");
    EXPECT_EQ(fmt("%.2E", 0.00125), "1.25E-3");
    // Values over the range are held at 1.0e+38.
    EXPECT_EQ(fmt("%.1e", 1e39), "1.0e+38");
    EXPECT_EQ(fmt("%-5d|", 42), "42   |");
    EXPECT_EQ(fmt("%05d", -42), "-0042");
    // Left-aligned zero padding goes on the right and makes 42 read as 42000; the C library would
    // ignore the zero flag here.
    EXPECT_EQ(fmt("%-05d|", 42), "42000|");
    EXPECT_EQ(fmt("%+d", 5), "+5");
    EXPECT_EQ(fmt("% d", 5), " 5");
    EXPECT_EQ(fmt("%+ d", 5), "+5");
    EXPECT_EQ(fmt("%#x", 255), "0xff");
    EXPECT_EQ(fmt("%#X", 0), "0");
    EXPECT_EQ(fmt("%#o", 8), "010");
    EXPECT_EQ(fmt("%.3d", 7), "7");                   // precision ignored
    EXPECT_EQ(fmt("%B", 1), "TRUE");
    EXPECT_EQ(fmt("%b", 0), "false");
    EXPECT_EQ(fmt("%k", 0), "off");
    EXPECT_EQ(fmt("%K", 7), "ON");
    EXPECT_EQ(fmt("%3.1K", 1), "  O");
    EXPECT_EQ(fmt("%06B", 0), "0FALSE");
    // Words follow the rule for numbers when the field is too narrow: an asterisk, then the last
    // letters. A precision, as in %3.1K, keeps the first letters instead.
    EXPECT_EQ(fmt("%3B", 0), "*SE");
    EXPECT_EQ(fmt("%05c|", 'x'), "    x|");
    // 125 s is 2 min 5 s. The parts are unpadded unless the 0 flag is given, and the fraction has
    // three digits by default.
    EXPECT_EQ(fmt("%t", &t), "0:2:5.250");
    // The fraction .25 is cut to .2, not rounded.
    EXPECT_EQ(fmt("%0.1t", &t), "00:02:05.2");
    EXPECT_EQ(fmt("%.0t", &t), "0:2:5");
    // 951782400 is midnight UTC of that day; nine hours and 65 s more give 09:01:05. A count this
    // large is written with its date.
    Timer leap{951782400 + 3600 * 9 + 65, 7000};      // 2000-02-29 09:01:05.007
    EXPECT_EQ(fmt("%t", &leap), "00/2/29 9:1:5.007");
    // Nine decimals are asked for and three are written.
    EXPECT_EQ(fmt("%0.9t", &leap), "00/02/29 09:01:05.007");
    EXPECT_EQ(fmt("abc%"), "abc%");
    EXPECT_EQ(fmt("abc%-"), "abc%");
    EXPECT_EQ(fmt("%q"), "q");
    EXPECT_EQ(fmt("100%%"), "100%");
    EXPECT_EQ(fmt("%ld|%lx", -5L, 0x1234L), "-5|1234");
    EXPECT_EQ(fmt("%*d|%-*d|", 4, 1, 3, 2), "   1|2  |");
    // A negative width from the argument list means left-aligned, as in C.
    EXPECT_EQ(fmt("%*d|", -3, 9), "9  |");
    EXPECT_EQ(fmt("%81d|", 5), "5|");                  // width above 80: not given
    EXPECT_EQ(fmt("%.2s|%5s|%-5s|", "abcdef", "ab", "ab"), "ab|   ab|ab   |");
    // For %s the width is only a minimum, so no asterisk appears; only a precision shortens a
    // text.
    EXPECT_EQ(fmt("%2s", "abcdef"), "abcdef");        // a text is written whole
    EXPECT_EQ(fmt("%s", static_cast<const char*>(nullptr)), "(null)");
}

TEST(Format, LimitsAndRoom) {
    // A conversion starts only with 80 characters of room: 176 characters leave 80.
    std::string s176(176, 'a'), s177(177, 'a');
    EXPECT_EQ(fmt((s176 + "%d!").c_str(), 12), s176 + "12!");
    // With 177 characters only 79 are left. Output ends at the conversion, and the '!' after it is
    // dropped as well.
    EXPECT_EQ(fmt((s177 + "%d!").c_str(), 12), s177);
    // Ordinary text and long texts are capped at 256 characters.
    std::string longtext(600, 'x');
    EXPECT_EQ(fmt(longtext.c_str()), std::string(256, 'x'));
    // The cap is on the whole output: 2 characters are used, so 254 of the 600 fit.
    EXPECT_EQ(fmt("ab%s", longtext.c_str()), "ab" + std::string(254, 'x'));
    EXPECT_EQ(fmt("%.80f", 1.0).size(), 48u);          // 1 + point + 46 decimals at most
    // 1, the point, 46 decimals and "e+0" make 51.
    EXPECT_EQ(fmt("%.70e", 1.0).size(), 51u);
    // Bounded form: cut to the buffer, always terminated.
    char small[8];
    // Returns the characters stored, 7, where the C library would return the 12 of the uncut text.
    EXPECT_EQ(KZIO_snprintf(small, sizeof small, "%d-%s", 12345, "abcdef"), 7);
    EXPECT_STREQ(small, "12345-a");
    EXPECT_EQ(KZIO_snprintf(small, 1, "%d", 5), 0);
    EXPECT_STREQ(small, "");
}

// Conversions whose text is the same as the C library's.
TEST(Format, AgreesWithSnprintfOnSharedConversions) {
    struct IntCase { const char* f; int v; };
    const IntCase ints[] = {
        {"%d", 0}, {"%d", -1}, {"%d", INT_MAX}, {"%d", INT_MIN}, {"%i", 77}, {"%5d", -42},
        {"%-6d|", -42}, {"%+d", 0}, {"% d", -3}, {"%08d", -123}, {"%+06d", 45}, {"%u", -1},
        {"%x", 0xbeef}, {"%X", 0xbeef}, {"%#x", 1}, {"%#08x", 0xab}, {"%o", 8}, {"%#o", 0},
        {"%c", 'A'}, {"%3c", 'z'}, {"%-3c|", 'z'}, {"%10u", 123}, {"%*d", 7},
    };
    for (const auto& c : ints) {
        char want[64];
        // This format takes the width as an extra argument, so it needs its own calls with 6 in
        // front of the value.
        if (std::strcmp(c.f, "%*d") == 0) {
            std::snprintf(want, sizeof want, c.f, 6, c.v);
            EXPECT_EQ(fmt(c.f, 6, c.v), want) << c.f;
            continue;
        }
        std::snprintf(want, sizeof want, c.f, c.v);
        EXPECT_EQ(fmt(c.f, c.v), want) << c.f << " " << c.v;
    }
    struct RealCase { const char* f; double v; };
    // Each case gives its precision, because the default differs from the C library's.
    const RealCase reals[] = {
        {"%.2f", 3.14159}, {"%8.3f", -2.5}, {"%010.4f", 1.5}, {"%.0f", 2.0}, {"%+.1f", 7.26},
        {"%.3f", 0.001}, {"%-8.2f|", 99.5}, {"%.5f", 12345.5},
    };
    for (const auto& c : reals) {
        char want[64];
        std::snprintf(want, sizeof want, c.f, c.v);
        EXPECT_EQ(fmt(c.f, c.v), want) << c.f << " " << c.v;
    }
    const char* strs[] = {"%s", "%8s", "%-8s|", "%.3s", "%6.2s"};
    for (const char* f : strs) {
        char want[64];
        std::snprintf(want, sizeof want, f, "hello");
        EXPECT_EQ(fmt(f, "hello"), want) << f;
    }
}

TEST(Format, Helpers) {
    char out[64];
    // Written as a subtraction because 2147483648 does not fit an int literal. Ten digits and the
    // sign make 11.
    EXPECT_EQ(inttoasc(-2147483647 - 1, out, 10), 11);
    EXPECT_STREQ(out, "-2147483648");
    // Base 2 is sign and magnitude, not two's complement: 5 is 101, with a minus in front.
    EXPECT_EQ(inttoasc(-5, out, 2), 4);
    EXPECT_STREQ(out, "-101");
    EXPECT_EQ(inttoasc(-1, out, 2), 2);
    EXPECT_EQ(inttoasc(INT_MAX, out, 2), 31);          // longer than 17 digits: still whole
    EXPECT_EQ(inttoasc(5, out, 16), 0);                 // no letters for digits
    EXPECT_STREQ(out, "");

    // The returned pointer is one past the terminator: '0' at out, the terminator at out + 1.
    EXPECT_EQ(_Prt10(0, out), out + 2);
    EXPECT_STREQ(out, "0");
    _Prt8(8, out);
    EXPECT_STREQ(out, "10");
    // The last argument is the case bit: 0x20 turns 'A' into 'a', 0 leaves capitals.
    _Prt16(0xABCDEF, out, 0x20);
    EXPECT_STREQ(out, "abcdef");
    _Prt16(0xFFFFFFFFu, out, 0);
    EXPECT_STREQ(out, "FFFFFFFF");

    EXPECT_EQ(_realtoascfix(out, 0, 42.6f), 2);
    EXPECT_STREQ(out, "43");
    EXPECT_EQ(_realtoascsci(out, 6, 'e', 123456.0f), 11);
    EXPECT_STREQ(out, "1.234560e+5");
    // 9.6 rounds to 10, so the mantissa goes back to 1 and the exponent up by one.
    _realtoascsci(out, 0, 'E', 9.6f);
    EXPECT_STREQ(out, "1E+1");
    EXPECT_EQ(realtoasc(out, 2, -1.5f), 5);
    EXPECT_STREQ(out, "-1.50");
    realtoasc(out, 1, 250000.0f);
    EXPECT_STREQ(out, "2.5E+5");

    EXPECT_EQ(sput_rstrn(out, "abc", 3, 5, '.'), 5);
    EXPECT_STREQ(out, "..abc");
    // A field too narrow keeps the head of the text without a mark, whereas sput_lstrn below keeps
    // the tail behind an asterisk. Width 0 means no field at all.
    EXPECT_EQ(sput_rstrn(out, "abcdef", 6, 3, '.'), 3);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(sput_rstrn(out, "abc", 3, 0, '.'), 3);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(sput_lstrn(out, "123456", 6, 4, ' '), 4);
    EXPECT_STREQ(out, "*456");
    EXPECT_EQ(sput_lstrn(out, "12", 2, 4, '0'), 4);
    EXPECT_STREQ(out, "0012");

    // The fraction is cut, so 999999 us never carries into the next second.
    EXPECT_EQ(_timertoascii(out, 0, 999999, 2, ' '), 8);
    EXPECT_STREQ(out, "0:0:0.99");
    // The last argument is the number of fraction units in a second; with 1, as in the next call,
    // no fraction is written.
    sput_xtimer(out, 3661, 123456, 0, 1000000);
    EXPECT_STREQ(out, "         1:01:01.1234");
    sput_xtimer(out, 951782400, 0, 0, 1);
    EXPECT_STREQ(out, "00/02/29 0:00:00");
    // Width 18 leaves room for nine blanks, 1:01:01, the point and one digit.
    sput_xtimer(out, 3661, 123456, 18, 1000000);
    EXPECT_STREQ(out, "         1:01:01.1");
    // Counts in ticks, 200 to the second: 3725 s is 1:02:05 and the 100 ticks left over are half a
    // second.
    _timertoascii_old(out, 200u * 3725u + 100u, 200, 2);
    EXPECT_STREQ(out, "1:02:05.50");
}

}  // namespace
