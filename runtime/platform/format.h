// The runtime's own text formatter and the small text writers built on it.
//
// KZIO_sprintf formats like sprintf, through the runtime's engine _xdoprnt, which adds
// conversions for the application's value types:
//   %B %b  an int as "TRUE"/"FALSE" or "true"/"false"
//   %K %k  an int as "ON"/"OFF" or "on"/"off"
//   %t     a pointer to a timer value {int32 seconds since 1970, int32 microseconds} as
//          date and time ("0" flag: two-digit fields; precision: 1..3 decimals of the second)
// and differs from the C library where the controller's texts need it: %f has 5 decimals by
// default and switches to exponent form above 99999, reals are formatted in single precision,
// a number wider than its field loses fraction digits (or its leading digits, marked by "*")
// instead of widening the field, and every result is capped at 256 characters.
//
// _xdoprnt and KZIO_sprintf keep their state on the caller's stack (callable from any task);
// inttoasc uses a static work buffer and is not reentrant.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Longest formatted result; a buffer for KZIO_sprintf holds this plus the zero byte.
constexpr int KZ_FMT_LIMIT = 256;
constexpr int KZ_FMT_BUFSIZE = KZ_FMT_LIMIT + 1;

// Formats into buf (at least KZ_FMT_BUFSIZE bytes), stores a zero byte after the text and
// returns the text length (0..256).
int KZIO_sprintf(char* buf, const char* format, ...);
int KZIO_vsprintf(char* buf, const char* format, va_list ap);

// The same into a buffer of `size` bytes: the text is cut to size - 1 characters (and to 256)
// and always ends with a zero byte; returns the length stored. size 0 stores nothing.
int KZIO_snprintf(char* buf, size_t size, const char* format, ...);
int KZIO_vsnprintf(char* buf, size_t size, const char* format, va_list ap);

// The engine: writes the formatted text (no zero byte) into out (at least 256 bytes) and
// returns its length.
int _xdoprnt(const char* format, va_list ap, char* out);

// Text of a signed integer in `base` (2..10; digits are '0' + digit) with a leading "-" for
// negatives; stores a zero byte and returns the length. A base outside 2..10 gives "" and 0.
// Not reentrant (works in the static intToAscS).
int inttoasc(int value, char* out, int base);

// Digits of an unsigned value, most significant first, no leading zeros ("0" for 0), then a
// zero byte. Return the position after the zero byte. _Prt16 ORs `lower` (0, or 0x20 for
// lower case) into every digit.
char* _Prt10(unsigned value, char* out);
char* _Prt8(unsigned value, char* out);
char* _Prt16(unsigned value, char* out, int lower);

// Fixed notation of 0 <= x <= 99999 with `decimals` fraction digits (no point when 0).
// Exponent notation of x >= 0 ("1.234560e+5"). Both store a zero byte and return the length;
// `out` holds at least 53 bytes (decimals above 46 are taken as 46).
int _realtoascfix(char* out, int decimals, float x);
int _realtoascsci(char* out, int decimals, char letter, float x);

// Date and time of a timer: "yy/m/d h:m:s.fff" (the date only when the year is not 1970);
// pad '0' gives two-digit month, day, hour, minute and second; decimals 0..3 of the second.
// Stores a zero byte and returns the length (`out` holds at least 32 bytes).
int _timertoascii(char* out, int32_t seconds, int32_t microseconds, int decimals, char pad);

// Right-aligned copy of `text` (of `length` characters) in `width`: pad characters first when
// the width is larger, the text cut to the width when smaller, the text when width <= 0.
// Stores a zero byte; returns the width (or the length when width <= 0).
int sput_rstrn(char* out, const char* text, int length, int width, char pad);
// As sput_rstrn, but a text longer than the width becomes "*" and its last width - 1
// characters.
int sput_lstrn(char* out, const char* text, int length, int width, char pad);

// Fixed notation below 100000 in magnitude, else exponent notation with "E" and a sign; a
// leading "-" for negatives. Returns the length (`out` holds at least 56 bytes).
int realtoasc(char* out, int decimals, float x);

// "yy/mm/dd " (nine spaces in 1970) and "h:mm:ss" with up to four fraction digits (as many
// as one unit of `clock_rate` per second needs), fitted to `width` (0: not fitted).
// `out` holds at least 64 bytes. Returns the length.
int sput_xtimer(char* out, int32_t seconds, int32_t microseconds, int width, int clock_rate);

// "h:mm:ss" of a count of clock units, with `decimals` (0..4) fraction digits.
// `out` holds at least 32 bytes. Returns the length.
int _timertoascii_old(char* out, uint32_t count, int clock_rate, int decimals);

// Cuts fraction digits of a number's text so that prefix + text fit `width`, as the engine
// fits its fields (see format.cpp). Used by the engine and by KZIO_devPut_real.
// text is rewritten in place (zero-terminated); returns the new text length, and sets
// *lead_space when one space must go in front of the prefix.
int kz_fmt_fit(char* text, int text_len, int prefix_len, int width, bool* lead_space);

// ---- writers to virtual devices (device layer: devices.h) ----

// KZIO_devWrite of the text without its zero byte; the device result.
int32_t KZIO_devPuts(int device, const char* text);
// Formats (as KZIO_sprintf) and writes the text to the device.
int32_t KZIO_devPrintf(int device, const char* format, ...);
// Fixed-width fields (width capped at 256).
int32_t KZIO_devPut_char(int device, int ch, int width);
int32_t KZIO_devPut_dig(int device, int flag, int width);
int32_t KZIO_devPut_bool(int device, int flag, int width);
int32_t KZIO_devPut_strn(int device, const char* text, int width);
int32_t KZIO_devPut_int(int device, int value, int width);
int32_t KZIO_devPut_real(int device, int width, int decimals, float x);
int32_t KZIO_devPut_wtimer(int device, int32_t seconds, int32_t microseconds, int width);
// Writes nothing; 0.
int32_t KZIO_devPut_dtimer(int device, const void* timer, int width);
