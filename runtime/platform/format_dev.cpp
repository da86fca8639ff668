// Text writers to virtual devices, built on the formatter (format.h) and the device layer.
#include <cstring>

#include "runtime/platform/devices.h"
#include "runtime/platform/format.h"

namespace {

// Limits the width from above only: zero and negative widths pass through, and the sput_ functions
// take those as "no field". The cap lets a full field and its zero byte fit a KZ_FMT_BUFSIZE
// buffer.
int clamp_width(int width) { return width > KZ_FMT_LIMIT ? KZ_FMT_LIMIT : width; }

int32_t write_text(int device, const char* text, int length) {
    return KZIO_devWrite(device, text, length);
}

}  // namespace

int32_t KZIO_devPuts(int device, const char* text) {
    if (text == nullptr) return KZIO_ERROR;
    return KZIO_devWrite(device, text, static_cast<int32_t>(std::strlen(text)));
}

int32_t KZIO_devPrintf(int device, const char* format, ...) {
    char text[KZ_FMT_BUFSIZE];
    va_list ap;
    va_start(ap, format);
    int n = KZIO_vsprintf(text, format, ap);
    va_end(ap);
    return write_text(device, text, n);
}

int32_t KZIO_devPut_char(int device, int ch, int width) {
    char text[KZ_FMT_BUFSIZE];
    width = clamp_width(width);
    // The character goes out even when width is 0 or negative; width 5 gives four spaces, then the
    // character.
    int n = 0;
    while (n < width - 1) text[n++] = ' ';
    text[n++] = static_cast<char>(ch);
    return write_text(device, text, n);
}

int32_t KZIO_devPut_strn(int device, const char* text, int width) {
    if (text == nullptr) return KZIO_ERROR;
    char out[KZ_FMT_BUFSIZE];
    // The bound matters when width <= 0: the text is then copied at its own length, which must
    // still fit out.
    int length = static_cast<int>(strnlen(text, KZ_FMT_LIMIT));
    int n = sput_rstrn(out, text, length, clamp_width(width), ' ');
    return write_text(device, out, n);
}

int32_t KZIO_devPut_dig(int device, int flag, int width) {
    // The space in " ON" makes both texts three characters long, so columns line up even with
    // width 0.
    return KZIO_devPut_strn(device, flag ? " ON" : "OFF", width);
}

int32_t KZIO_devPut_bool(int device, int flag, int width) {
    return KZIO_devPut_strn(device, flag ? " TRUE" : "FALSE", width);
}

int32_t KZIO_devPut_int(int device, int value, int width) {
    char digits[40];
    char out[KZ_FMT_BUFSIZE];
    int length = inttoasc(value, digits, 10);
    // A number too long for its field keeps its last digits: -12345 in width 4 becomes "*345",
    // losing the sign.
    int n = sput_lstrn(out, digits, length, clamp_width(width), ' ');
    return write_text(device, out, n);
}

int32_t KZIO_devPut_real(int device, int width, int decimals, float x) {
    char text[64];
    char out[KZ_FMT_BUFSIZE];
    int length;
    // Infinities also end here; exactly 1e38f still goes to realtoasc.
    if (x > 1e38f) {
        std::strcpy(text, "1.0E38");
        length = 6;
    } else if (x < -1e38f) {
        std::strcpy(text, "-1.0E38");
        length = 7;
    } else {
        length = realtoasc(text, decimals, x);
    }
    width = clamp_width(width);
    bool lead = false;
    // Fraction digits are given up first, so sput_lstrn below puts in "*" only if the text is
    // still too long. The prefix length is 0 because any minus sign is already in text.
    length = kz_fmt_fit(text, length, 0, width, &lead);
    if (lead) {
        // The extra byte moves the zero byte along with the text.
        std::memmove(text + 1, text, static_cast<size_t>(length) + 1);
        text[0] = ' ';
        ++length;
    }
    int n = sput_lstrn(out, text, length, width, ' ');
    return write_text(device, out, n);
}

int32_t KZIO_devPut_wtimer(int device, int32_t seconds, int32_t microseconds, int width) {
    char out[KZ_FMT_BUFSIZE];
    // A rate of 1000000 matches the microsecond argument and gives the full four fraction digits
    // before fitting.
    int n = sput_xtimer(out, seconds, microseconds, width, 1000000);
    return write_text(device, out, n);
}

int32_t KZIO_devPut_dtimer(int, const void*, int) { return 0; }
