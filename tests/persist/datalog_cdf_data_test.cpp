// The data writers that take a ring of words: samples oldest first from the current row, the
// row step, padding with the last sample, batches of 128, packed booleans, and refused
// arguments. The output is decoded by a reader of its own, from the record layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <vector>

#include "app/framework/datalog.h"

namespace {

// A data-log file on a host temporary file, and the writes it received.
struct Out {
    std::FILE* tmp = std::tmpfile();
    DlogFile f;
    Out() { f.fd = fileno(tmp); }
    ~Out() { std::fclose(tmp); }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> b;
        uint8_t buf[4096];
        off_t at = 0;
        for (;;) {
            const ssize_t n = ::pread(f.fd, buf, sizeof buf, at);
            if (n <= 0) break;
            b.insert(b.end(), buf, buf + n);
            at += n;
        }
        return b;
    }
};

int g_writes = 0;
int g_fail_at = 0;   // the write (from 1) that fails; 0 none
int count_writes(DlogStep step) {
    if (step != DlogStep::Write) return 0;
    return ++g_writes == g_fail_at ? 1 : 0;
}
struct CountWrites {
    CountWrites(int fail_at = 0) {
        g_writes = 0;
        g_fail_at = fail_at;
        datalog_fault_hook = count_writes;
    }
    ~CountWrites() { datalog_fault_hook = nullptr; }
};

std::vector<uint32_t> words_of(const std::vector<uint8_t>& b) {
    std::vector<uint32_t> w;
    for (size_t i = 0; i + 4 <= b.size(); i += 4)
        w.push_back((uint32_t{b[i]} << 24) | (uint32_t{b[i + 1]} << 16) | (uint32_t{b[i + 2]} << 8) | b[i + 3]);
    EXPECT_EQ(b.size() % 4, 0u);
    return w;
}
// n samples of packed booleans: first sample in the top bit; the bits after the last are 0.
std::vector<int> bits_of(const std::vector<uint8_t>& b, int n) {
    const std::vector<uint32_t> w = words_of(b);
    EXPECT_EQ(w.size(), static_cast<size_t>((n + 31) / 32));
    std::vector<int> s;
    for (int i = 0; i < n && static_cast<size_t>(i / 32) < w.size(); ++i) s.push_back((w[i / 32] >> (31 - i % 32)) & 1);
    if (n % 32 != 0 && !w.empty()) {
        EXPECT_EQ(w.back() & ((1u << (32 - n % 32)) - 1), 0u);
    }
    return s;
}

// A ring of `rows` rows of `width` words; word (r, i) = r * 100 + i, so a value names its row.
std::vector<uint32_t> ring(int rows, int width) {
    std::vector<uint32_t> r(static_cast<size_t>(rows * width));
    for (int row = 0; row < rows; ++row)
        for (int i = 0; i < width; ++i) r[static_cast<size_t>(row * width + i)] = static_cast<uint32_t>(row * 100 + i);
    return r;
}

TEST(DatalogCdfData, AnalogRowsOldestFirstWithStepAndPadding) {
    const std::vector<uint32_t> r = ring(5, 3);   // item 1 of rows 0..4: 1, 101, 201, 301, 401
    struct Case {
        int32_t cur, count, step;
        std::vector<uint32_t> want;
    };
    const Case cases[] = {
        {0, 5, 1, {1, 101, 201, 301, 401}},                      // not wrapped
        {3, 5, 1, {301, 401, 1, 101, 201}},                      // wrapped: oldest at the current row
        {3, 8, 1, {301, 401, 1, 101, 201, 201, 201, 201}},       // padded with the last sample
        {3, 2, 1, {301, 401}},                                   // fewer than the ring holds
        {3, 5, 2, {301, 1, 201, 201, 201}},                      // every 2nd row, once round
        {4, 3, 5, {401, 401, 401}},                              // a step of the whole ring
        {2, 0, 1, {}},                                           // nothing
    };
    for (const Case& c : cases) {
        Out o;
        EXPECT_EQ(WriteCDFAnalogData(o.f, r.data(), 3, 1, c.cur, 5, c.count, c.step), 1);
        EXPECT_EQ(words_of(o.bytes()), c.want) << "cur " << c.cur << " count " << c.count << " step " << c.step;
        EXPECT_TRUE(o.f.ok);
    }
}

TEST(DatalogCdfData, AnalogBatchesOf128) {
    // 100 rows, oldest at 60: samples 60..99, 0..59, then row 59 repeated.
    const std::vector<uint32_t> r = ring(100, 2);
    for (const int32_t count : {127, 128, 129, 257}) {
        Out o;
        CountWrites cw;
        EXPECT_EQ(WriteCDFAnalogData(o.f, r.data(), 2, 1, 60, 100, count, 1), 1);
        EXPECT_EQ(g_writes, (count + 127) / 128) << count;
        const std::vector<uint32_t> w = words_of(o.bytes());
        ASSERT_EQ(w.size(), static_cast<size_t>(count));
        EXPECT_EQ(w[0], 6001u);
        EXPECT_EQ(w[39], 9901u);
        EXPECT_EQ(w[40], 1u);
        EXPECT_EQ(w[99], 5901u);
        for (size_t k = 100; k < w.size(); ++k) EXPECT_EQ(w[k], 5901u) << k;
    }
}

TEST(DatalogCdfData, BooleansPackedFirstSampleInTopBit) {
    // 40 rows of 2 words; item 1 is true on rows 0, 2, 5 and 6 (any word not 0 is true).
    std::vector<uint32_t> r(80, 0);
    r[0 * 2 + 1] = 1;
    r[2 * 2 + 1] = 0x80000000u;
    r[5 * 2 + 1] = 0x100u;
    r[6 * 2 + 1] = 7;
    r[3 * 2 + 0] = 1;   // the other item's word is not read
    // Oldest at row 5: samples rows 5, 6, 7 .. 39, 0 .. 4.
    auto want = [](int n) {
        std::vector<int> s;
        for (int k = 0; k < n; ++k) {
            const int row = k < 40 ? (5 + k) % 40 : 4;   // padded with the sample of row 4
            s.push_back(row == 0 || row == 2 || row == 5 || row == 6 ? 1 : 0);
        }
        return s;
    };
    for (const int32_t n : {1, 32, 33, 40, 70, 128, 129}) {
        Out o;
        EXPECT_EQ(WriteCDFBooleanData(o.f, r.data(), 2, 1, 5, 40, n, 1), 1);
        EXPECT_EQ(bits_of(o.bytes(), n), want(n)) << n;
    }
    {
        // 33 samples: two words, the second holding only its top bit.
        Out o;
        EXPECT_EQ(WriteCDFBooleanData(o.f, r.data(), 2, 1, 5, 40, 33, 1), 1);
        EXPECT_EQ(words_of(o.bytes()), (std::vector<uint32_t> {0xC0000000u, 0x00000000u}));
    }
    {
        // Padding repeats a true last sample: oldest at row 1, last read row 0 (true).
        Out o;
        EXPECT_EQ(WriteCDFBooleanData(o.f, r.data(), 2, 1, 1, 40, 45, 1), 1);
        const std::vector<int> s = bits_of(o.bytes(), 45);
        ASSERT_EQ(s.size(), 45u);
        for (int k = 39; k < 45; ++k) EXPECT_EQ(s[static_cast<size_t>(k)], 1) << k;
        EXPECT_EQ(s[38], 0);
    }
    {
        // Every 3rd row from row 2: rows 2, 5, 8 ..., 38, 1, 4 ... once round.
        Out o;
        EXPECT_EQ(WriteCDFBooleanData(o.f, r.data(), 2, 1, 2, 40, 4, 3), 1);
        EXPECT_EQ(bits_of(o.bytes(), 4), (std::vector<int> {1, 1, 0, 0}));
    }
}

TEST(DatalogCdfData, BooleansWrite128WordsAtATime) {
    std::vector<uint32_t> r(64, 1);
    for (const int32_t n : {4096, 4097}) {
        Out o;
        CountWrites cw;
        EXPECT_EQ(WriteCDFBooleanData(o.f, r.data(), 1, 0, 10, 64, n, 1), 1);
        EXPECT_EQ(g_writes, (n + 4095) / 4096) << n;
        const std::vector<uint32_t> w = words_of(o.bytes());
        ASSERT_EQ(w.size(), static_cast<size_t>((n + 31) / 32));
        EXPECT_EQ(w.front(), 0xFFFFFFFFu);
        if (n == 4097) {
            EXPECT_EQ(w.back(), 0x80000000u);
        }
    }
}

TEST(DatalogCdfData, ArgumentsOutsideTheRingAreRefused) {
    const std::vector<uint32_t> r = ring(4, 3);
    struct Case {
        const char* what;
        const uint32_t* base;
        int32_t width, item, cur, rows, count, step;
    };
    const Case cases[] = {
        {"no ring", nullptr, 3, 0, 0, 4, 1, 1},
        {"row width 0", r.data(), 0, 0, 0, 4, 1, 1},
        {"row width negative", r.data(), -3, 0, 0, 4, 1, 1},
        {"item negative", r.data(), 3, -1, 0, 4, 1, 1},
        {"item past the row", r.data(), 3, 3, 0, 4, 1, 1},
        {"row negative", r.data(), 3, 0, -1, 4, 1, 1},
        {"row past the ring", r.data(), 3, 0, 4, 4, 1, 1},
        {"no rows", r.data(), 3, 0, 0, 0, 1, 1},
        {"count negative", r.data(), 3, 0, 0, 4, -1, 1},
        {"step 0", r.data(), 3, 0, 0, 4, 1, 0},
        {"step past the ring", r.data(), 3, 0, 0, 4, 1, 5},
        {"ring larger than addressable", r.data(), 0x10000, 0, 0, 0x10000, 1, 1},
    };
    for (const Case& c : cases) {
        for (const bool boolean : {false, true}) {
            Out o;
            const int res = boolean ? WriteCDFBooleanData(o.f, c.base, c.width, c.item, c.cur, c.rows, c.count, c.step)
                                    : WriteCDFAnalogData(o.f, c.base, c.width, c.item, c.cur, c.rows, c.count, c.step);
            EXPECT_EQ(res, 0) << c.what << (boolean ? " (booleans)" : " (analog)");
            EXPECT_TRUE(o.bytes().empty()) << c.what;
            EXPECT_FALSE(o.f.ok) << c.what;
        }
    }
    // The last item of the last row is inside.
    Out o;
    EXPECT_EQ(WriteCDFAnalogData(o.f, r.data(), 3, 2, 3, 4, 1, 4), 1);
    EXPECT_EQ(words_of(o.bytes()), (std::vector<uint32_t> {302}));
}

TEST(DatalogCdfData, AFailedWriteGivesZero) {
    const std::vector<uint32_t> r = ring(300, 1);
    {
        Out o;
        CountWrites cw(1);   // the first batch fails, the second is written
        EXPECT_EQ(WriteCDFAnalogData(o.f, r.data(), 1, 0, 0, 300, 200, 1), 0);
        EXPECT_EQ(g_writes, 2);
        EXPECT_FALSE(o.f.ok);
    }
    {
        Out o;
        CountWrites cw(1);
        EXPECT_EQ(WriteCDFBooleanData(o.f, r.data(), 1, 0, 0, 300, 10, 1), 0);
    }
    {
        Out o;
        o.f.fd = -1;   // no file
        EXPECT_EQ(WriteCDFAnalogData(o.f, r.data(), 1, 0, 0, 300, 1, 1), 0);
    }
}

}  // namespace
