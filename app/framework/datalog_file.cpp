// The binary data-log file: the header, the system-information text and one record per logged
// variable. Every field is written big-endian ("MOTOROLA"), byte by byte.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/framework/datalog.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/kernel.h"

// While this is null, dlog_write goes straight to the descriptor.
int (*datalog_fault_hook)(DlogStep step) = nullptr;

namespace {

// The program files of the application and their dates, as the file names them.
struct ProgramFile {
    const char* name;
    const char* date;
};
// The position fixes the number written in the text: entry 0 becomes DYX File 1. The size must
// agree with the loop limit in buildSystemInfoBlob, and no entry may be left empty, since its null
// pointers would be read as strings.
const ProgramFile kProgramFiles[27] = {
    {"6730-5517_g.101.DYX4", "2024/12/05 21:11:29 UTC"},
    {"TRLN_TMR_Base.101.Module", "2024/12/05 21:11:29 UTC"},
    {"HW_ALMS.101.Module", "2024/12/05 17:09:19 UTC"},
    {"REDUN_SIGS.101.Module", "2019/03/25 17:38:35 UTC"},
    {"CONFIG.101.Module", "2022/03/17 16:14:38 UTC"},
    {"START_SEQ.101.Module", "2023/06/22 16:21:35 UTC"},
    {"SPEED_CTRL.101.Module", "2024/12/05 17:09:19 UTC"},
    {"LOAD_CTRL.101.Module", "2020/12/08 18:29:03 UTC"},
    {"CASC_CTRL.101.Module", "2020/09/17 14:38:53 UTC"},
    {"AUX1_CTRL.101.Module", "2024/12/05 19:09:33 UTC"},
    {"ACCEL_CTRL.101.Module", "2019/02/12 15:22:14 UTC"},
    {"EVENTS.101.Module", "2023/07/05 22:03:51 UTC"},
    {"COMMS.101.Module", "2022/03/17 12:45:55 UTC"},
    {"POWER_GEN.101.Module", "2020/10/28 20:43:01 UTC"},
    {"INLET_CTRL.101.Module", "2024/12/05 19:12:34 UTC"},
    {"EXTRACT_CTRL.101.Module", "2021/03/05 17:43:44 UTC"},
    {"EXTRACT_DMD.101.Module", "2020/09/17 14:38:53 UTC"},
    {"EXHAUST_CTRL.101.Module", "2024/12/05 20:07:31 UTC"},
    {"RATIO_LIM.101.Module", "2023/07/06 13:49:22 UTC"},
    {"MANUAL_VLV.101.Module", "2019/02/12 15:22:14 UTC"},
    {"VALVE_DMD.101.Module", "2024/12/05 16:24:16 UTC"},
    {"ISOL_CTRL.101.Module", "2020/09/17 21:06:19 UTC"},
    {"SIM.101.Module", "2023/06/22 15:04:00 UTC"},
    {"CAN_DRIVERS.101.Module", "2023/06/22 13:51:02 UTC"},
    {"COMM_IFACE.101.Module", "2023/06/26 14:16:45 UTC"},
    {"KAB_A6_2CH_ACT.101.Module", "2023/06/26 21:22:52 UTC"},
    {"TMR_VANTRIX_HT.101.Module", "2023/06/29 16:24:20 UTC"},
};

// Bounded text builder over a fixed buffer.
struct Text {
    char* out;
    // Counts the closing NUL, so at most cap - 1 characters are kept.
    int32_t cap;
    int32_t len = 0;
    // Text that does not fit is cut without a report, and the result is NUL-terminated after each
    // call. The argument must not be null.
    void add(const char* s) {
        while (*s != '\0' && len < cap - 1) out[len++] = *s++;
        out[len] = '\0';
    }
};

// Shifts make the result independent of the host's byte order: 0x01020304 is stored as 01 02 03
// 04.
void put_be32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Packed words wait here until a batch is full or the record ends. The batch is shared by all
// boolean records, so one record must be finished with final = 1 before the next begins, or their
// words would mix.
uint32_t booleanWordArray[128];
int32_t numBooleanWordsToWrite = 0;

}  // namespace

// Each entry after the first opens with a carriage return, which ends the one before it. The
// buffer must hold DLOG_INFO_MAX bytes whatever the length of the text.
int32_t buildSystemInfoBlob(char* out, const char* cfg_name, int32_t interval) {
    Text t {out, DLOG_INFO_MAX};
    char target[KZ_TARGET_NAME_LEN];
    KZGetTargetName(target, "");
    char field[64];
    t.add("Control Name:");
    t.add(target);
    t.add("\rDynamic Configuration Name:");
    t.add(cfg_name);
    // A negative interval leaves the entry out altogether, which also changes the length returned.
    if (interval >= 0) {
        t.add("\rMIN_INTVL:");
        std::snprintf(field, sizeof field, "%d MS", static_cast<int>(interval));
        t.add(field);
    }
    t.add("\rVersion OS:");
    t.add(OSVersionNumber);
    t.add("\rRelease Date OS:");
    t.add(OSReleaseDate);
    t.add("\rName App:");
    t.add(uvAppName);
    t.add("\rBuild Date App:");
    t.add(_uvKLNDATE);
    t.add("\rPLK Date:");
    t.add(_PlkDate);
    for (int n = 1; n <= 27; ++n) {
        std::snprintf(field, sizeof field, "\rDYX File %d:", n);
        t.add(field);
        t.add(kProgramFiles[n - 1].name);
        std::snprintf(field, sizeof field, "\rDate DYX File %d:", n);
        t.add(field);
        t.add(kProgramFiles[n - 1].date);
    }
    t.add("\r");
    return t.len + 1;   // the closing NUL belongs to the text
}

// The size is found by building the whole text and dropping it. It matches what
// writeSystemInfoBlob writes only if both get the same configuration name and interval.
int32_t sizeofSystemInfoBlob(const char* cfg_name, int32_t interval) {
    static char scratch[DLOG_INFO_MAX];
    return buildSystemInfoBlob(scratch, cfg_name, interval);
}

// A failure clears f.ok and nothing here sets it again, so the flag covers the whole file while
// the return value covers one call. Later calls still try to write after a failure.
int dlog_write(DlogFile& f, const void* data, int32_t count) {
    if (f.fd < 0) {
        f.ok = false;
        return 0;
    }
    if (datalog_fault_hook != nullptr) {
        const int h = datalog_fault_hook(DlogStep::Write);
        if (h != 0) {
            f.ok = false;
            if (h == 2) f.abandoned = true;
            return 0;
        }
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    SimHostBlock released;
    // The system may accept fewer bytes than asked: if 200 of 512 are taken, the next turn offers
    // the remaining 312. A count of 0 writes nothing and returns 1.
    while (count > 0) {
        const ssize_t n = ::write(f.fd, p, static_cast<size_t>(count));
        // A signal arrived before any byte was written, so the same bytes are offered again.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, otherwise the loop could turn forever without progress.
        if (n <= 0) {
            f.ok = false;
            return 0;
        }
        p += n;
        count -= static_cast<int32_t>(n);
    }
    return 1;
}

// Returns 0 whether or not the write succeeded; a failure shows only in f.ok.
int writeSystemInfoBlob(DlogFile& f, const char* cfg_name, int32_t interval) {
    static char blob[DLOG_INFO_MAX];
    const int32_t s = buildSystemInfoBlob(blob, cfg_name, interval);
    dlog_write(f, blob, s);
    return 0;
}

int WriteCDFVarHeader(DlogFile& f, const char* label, const char* name, const char* type,
                      int32_t interval, int32_t samples, int32_t dynamic) {
    const size_t ll = std::strlen(label), nl = std::strlen(name), tl = std::strlen(type);
    uint8_t word[4];
    int ok = 1;
    // The length covers what follows this word in the header: three strings, their three NULs and
    // three 4-byte numbers, hence 15. Strings of 5, 5 and 1 characters give 11 + 15 = 26. Neither
    // the length word itself nor the samples are counted.
    put_be32(word, static_cast<uint32_t>(ll + nl + tl + 15));
    ok &= dlog_write(f, word, 4);
    ok &= dlog_write(f, label, static_cast<int32_t>(ll + 1));
    ok &= dlog_write(f, name, static_cast<int32_t>(nl + 1));
    ok &= dlog_write(f, type, static_cast<int32_t>(tl + 1));
    put_be32(word, static_cast<uint32_t>(interval));
    ok &= dlog_write(f, word, 4);
    put_be32(word, static_cast<uint32_t>(samples));
    ok &= dlog_write(f, word, 4);
    put_be32(word, static_cast<uint32_t>(dynamic));
    ok &= dlog_write(f, word, 4);
    return ok;
}

int FinishBooleanWord(DlogFile& f, uint32_t* word, int32_t* bits, int final) {
    int result = 1;
    // A word without bits is not stored, so finishing a record whose sample count is a multiple of
    // 32 adds no empty word.
    if (*bits > 0) booleanWordArray[numBooleanWordsToWrite++] = *word;
    // Writing at 128 also keeps the array index in range, as each call stores at most one word. A
    // full batch is 512 bytes, or 4096 samples.
    if (numBooleanWordsToWrite == 128 || (final == 1 && numBooleanWordsToWrite > 0)) {
        uint8_t out[128 * 4];
        for (int32_t i = 0; i < numBooleanWordsToWrite; ++i) put_be32(out + 4 * i, booleanWordArray[i]);
        result = dlog_write(f, out, numBooleanWordsToWrite * 4);
        // Emptied even after a failed write, so that the next record does not inherit these words.
        numBooleanWordsToWrite = 0;
    }
    *word = 0;
    *bits = 0;
    return result;
}

// Samples fill the word from the top: 1, 0, 1 gives 0xA0000000. On entry bits must lie in 0 to 31;
// the hand-over at 32 resets it and so keeps the shift valid.
int AddBooleanBit(DlogFile& f, uint32_t* word, int32_t* bits, int sample) {
    if (sample != 0) *word |= 1u << (31 - *bits);
    *bits += 1;
    if (*bits == 32) return FinishBooleanWord(f, word, bits, 0);
    return 1;
}

namespace {

// A ring of 32-bit words handed to the data writers: `rows` rows of `width` words, the oldest
// row at `cur`, read every `step` rows once around the ring. Every argument is checked, so that
// no word outside base[0, rows × width) is ever read.
struct WordRing {
    const uint32_t* base;
    int32_t width, item, cur, rows, step;

    bool valid(int32_t count) const {
        // The product is formed in 64 bits, so the size check cannot itself overflow.
        return base != nullptr && width > 0 && rows > 0 && int64_t{width} * rows <= INT32_MAX &&
               item >= 0 && item < width && cur >= 0 && cur < rows && step > 0 && step <= rows &&
               count >= 0;
    }
    // Samples the ring holds for one pass: rows cur, cur + step, ... until the walk comes round.
    int32_t available() const { return (rows - 1) / step + 1; }
    // Sample k (0 the oldest, k < available()).
    uint32_t sample(int32_t k) const {
        // One subtraction is enough for the wrap, because cur and k × step are both below rows.
        // With 10 rows, step 3 and cur 8 there are 4 samples, taken from rows 8, 1, 4 and 7.
        int64_t row = int64_t{cur} + int64_t{k} * step;
        if (row >= rows) row -= rows;
        return base[row * width + item];
    }
};

}  // namespace

int WriteCDFAnalogData(DlogFile& f, const uint32_t* base, int32_t row_words, int32_t item,
                       int32_t cur_row, int32_t total_rows, int32_t count, int32_t row_step) {
    const WordRing ring {base, row_words, item, cur_row, total_rows, row_step};
    if (!ring.valid(count)) {
        f.ok = false;   // the record's data is missing: the file must not be kept as complete
        return 0;
    }
    // With count 6 and 4 samples in the ring, four are read and the fourth is written twice more.
    const int32_t read = count < ring.available() ? count : ring.available();
    uint8_t batch[128 * 4];
    int32_t held = 0;
    uint32_t last = 0;
    int ok = 1;
    for (int32_t k = 0; k < count; ++k) {
        if (k < read) last = ring.sample(k);   // past the ring's samples the last one repeats
        put_be32(batch + 4 * held, last);
        if (++held == 128) {
            ok &= dlog_write(f, batch, 128 * 4);
            held = 0;
        }
    }
    // Writes the incomplete last batch: 300 samples make two writes of 512 bytes and one of 176.
    if (held > 0) ok &= dlog_write(f, batch, held * 4);
    return ok;
}

int WriteCDFBooleanData(DlogFile& f, const uint32_t* base, int32_t row_words, int32_t item,
                        int32_t cur_row, int32_t total_rows, int32_t count, int32_t row_step) {
    const WordRing ring {base, row_words, item, cur_row, total_rows, row_step};
    if (!ring.valid(count)) {
        f.ok = false;
        return 0;
    }
    const int32_t read = count < ring.available() ? count : ring.available();
    uint32_t word = 0;
    int32_t bits = 0;
    uint32_t last = 0;
    int ok = 1;
    for (int32_t k = 0; k < count; ++k) {
        if (k < read) last = ring.sample(k);
        ok &= AddBooleanBit(f, &word, &bits, last != 0 ? 1 : 0);
    }
    // Sends the partly filled word and whatever is still batched. For 40 samples the last 8 occupy
    // the top byte of a second word and the rest of it is zero, 8 bytes in all.
    ok &= FinishBooleanWord(f, &word, &bits, 1);
    return ok;
}
