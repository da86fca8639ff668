// Collections end to end: a configuration file naming variables of several rate groups, the
// sampling of a triggered collection, and the binary data-log file decoded by a reader of its
// own, written from the file layout.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <map>

#include "runtime/platform/bsp.h"
#include "runtime/platform/simdisk.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "tests/persist/datalog_test_util.h"

using namespace dlogtest;

namespace {

// ---- an independent reader of the binary data-log file ----

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    // at() checks the index, so a truncated file throws here instead of yielding bytes from past
    // the end.
    return (uint32_t{b.at(at)} << 24) | (uint32_t{b.at(at + 1)} << 16) | (uint32_t{b.at(at + 2)} << 8) |
           uint32_t{b.at(at + 3)};
}
// Moves the caller's position to just past the terminating zero, so consecutive strings can be
// read one after another and the caller can check where a field ended.
std::string cstr(const std::vector<uint8_t>& b, size_t& at) {
    std::string s;
    while (b.at(at) != 0) s.push_back(static_cast<char>(b.at(at++)));
    ++at;
    return s;
}

// The label, name and type are zero-terminated strings in the file. dynamic is 1 for a variable
// named in the configuration file and 0 for a static item, and interval is in milliseconds.
struct Record {
    std::string label, name, type;
    int32_t interval = 0, samples = 0, dynamic = 0;
    std::vector<uint32_t> words;   // 4-byte values, or the sample bits unpacked as 0/1
};
// header_length counts from offset 48: 24 bytes of block name, four 4-byte numbers and the s bytes
// of info, so it equals 40 + s and the records begin at 88 + s.
struct LogFile {
    std::string magic;
    uint32_t version = 0;
    int32_t header_length = 0;
    std::string block;
    int32_t sec = 0, usec = 0, count = 0, s = 0;
    std::string info;
    std::vector<Record> records;
};

// Walks the file by position and checks that every part ends where the next begins. The magic is
// 39 characters plus a zero, giving offset 40, and the block name is 23 plus a zero, giving 72. A
// misplaced field therefore shows up as a wrong offset as well as a wrong value.
LogFile decode(const std::vector<uint8_t>& b) {
    LogFile f;
    size_t at = 0;
    f.magic = cstr(b, at);
    EXPECT_EQ(at, 40u);
    f.version = be32(b, 40);
    f.header_length = static_cast<int32_t>(be32(b, 44));
    at = 48;
    f.block = cstr(b, at);
    EXPECT_EQ(at, 72u);
    f.sec = static_cast<int32_t>(be32(b, 72));
    f.usec = static_cast<int32_t>(be32(b, 76));
    f.count = static_cast<int32_t>(be32(b, 80));
    f.s = static_cast<int32_t>(be32(b, 84));
    f.info.assign(b.begin() + 88, b.begin() + 88 + f.s);
    at = 48 + static_cast<size_t>(f.header_length);
    EXPECT_EQ(at, 88u + static_cast<size_t>(f.s));
    while (at < b.size()) {
        Record r;
        const uint32_t len = be32(b, at);
        at += 4;
        const size_t start = at;
        r.label = cstr(b, at);
        r.name = cstr(b, at);
        r.type = cstr(b, at);
        r.interval = static_cast<int32_t>(be32(b, at));
        r.samples = static_cast<int32_t>(be32(b, at + 4));
        r.dynamic = static_cast<int32_t>(be32(b, at + 8));
        at += 12;
        // The length word covers the three strings and the three numbers, but neither itself nor
        // the samples. The size of the sample data has to be worked out from type and samples.
        EXPECT_EQ(len, at - start) << r.name;
        if (r.type == "b") {
            // Rounds up to whole words, so 24 samples take one word and 33 take two.
            const int words = (r.samples + 31) / 32;
            // The first sample is in the top bit: sample 0 is bit 31 of word 0, and sample 33 is
            // bit 30 of word 1.
            for (int i = 0; i < r.samples; ++i) r.words.push_back((be32(b, at + 4 * (i / 32)) >> (31 - i % 32)) & 1u);
            // The bits after the last sample are 0.
            if (r.samples % 32 != 0) {
                // With 24 samples the mask is (1 << 8) - 1 = 0xFF, the eight unused low bits. A
                // multiple of 32 has no unused bits and would make the shift 32, which is
                // undefined, hence the condition.
                EXPECT_EQ(be32(b, at + 4 * (words - 1)) & ((1u << (32 - r.samples % 32)) - 1), 0u);
            }
            at += 4 * static_cast<size_t>(words);
        } else {
            for (int i = 0; i < r.samples; ++i) r.words.push_back(be32(b, at + 4 * static_cast<size_t>(i)));
            at += 4 * static_cast<size_t>(r.samples);
        }
        f.records.push_back(r);
    }
    // The last record must end exactly at the end of the file, so trailing bytes are an error too.
    EXPECT_EQ(at, b.size());
    return f;
}

// Both the name and the dynamic flag must match, because a variable may be logged as a static item
// and also be named in the configuration. The pointer refers into f.records and is valid while f
// lives unchanged; null means no such record.
const Record* find(const LogFile& f, const std::string& name, int dynamic) {
    for (const Record& r : f.records)
        if (r.name == name && r.dynamic == dynamic) return &r;
    return nullptr;
}

// Gives the bit patterns of the floats, so samples are compared as raw words, exactly and without
// a tolerance.
std::vector<uint32_t> reals(std::initializer_list<float> v) {
    std::vector<uint32_t> out;
    for (float x : v) {
        uint32_t u;
        std::memcpy(&u, &x, 4);
        out.push_back(u);
    }
    return out;
}

// ---- the collection of several groups ----

const char* const kConfig =
    "HARVELIN DATA_LOG_M Configuration File\r\n"
    "// site trends\r\n"
    "[Revision]   Site trends 3\r\n"
    "TRENDS.V160.A_NAME R160 real\r\n"
    "TRENDS.V5.A_NAME R5 real\r\n"
    "TRENDS.V5.I_NAME R5 int\r\n"
    "\tTRENDS.V5.B_NAME \t R5 bool\r\n"
    "TRENDS.V10.B_NAME R10 bool\r\n"
    "TRENDS.V40.I_NAME R40 int\r\n"
    "TRENDS.NOGRP.A_NAME no group\r\n"
    "TRENDS.V160.B_NAME R160 bool";

// Every value depends on the frame number, so a sample tells which frame it was taken in. The
// reals are whole numbers or quarters, which a float holds exactly: frame 32 gives 8.0 for
// TRENDS.V160.A_NAME. TRENDS.V160.B_NAME changes every 32 frames, once per 160 ms cycle.
void set_values(LogicHarness& h, int f) {
    h.set_real("TRENDS.V5.A_NAME", static_cast<float>(f));
    h.set_int("TRENDS.V5.I_NAME", -f);
    h.set_bool("TRENDS.V5.B_NAME", f % 3 == 0);
    h.set_bool("TRENDS.V10.B_NAME", (f / 2) % 2 == 1);
    h.set_int("TRENDS.V40.I_NAME", 1000 + f);
    h.set_real("TRENDS.V160.A_NAME", 0.25f * static_cast<float>(f));
    h.set_real("TRENDS.NOGRP.A_NAME", 7.0f + static_cast<float>(f));
    h.set_bool("TRENDS.V160.B_NAME", (f / 32) % 2 == 0);
    h.set_real("DATALOG_SLOW.SPEED.A_NAME", 100.0f + static_cast<float>(f));
}

void collection_of_several_groups() {
    g_log.clear();
    datalog_log_hook = capture;
    // The memory has to be set before the harness is constructed, since construction runs the
    // logger's start-up and places the static items. 0x200000 bytes are the 2 MB checked below.
    use_memory(0x200000);
    write_file("TREND_DLOG.logConfig", kConfig);
    LogicHarness h;
    ASSERT_NE(DATA_LOG_M_MEMORY_START, nullptr);
    EXPECT_EQ(h.integer("DATALOG_SLOW.TREND_DLOG.OWN_ACT_MEM"), 2);

    // The input is raised for one task pass and then dropped. The pass loads the configuration and
    // makes the request; sampling begins later, in frame 0.
    h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", true);
    datalog_task_pass();
    h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", false);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.COLLECT_REQ"), 1);
    EXPECT_EQ(h.integer("DATALOG_SLOW.TREND_DLOG.SAMPLE_MS"), 10);
    EXPECT_EQ(h.text("DATALOG_SLOW.TREND_DLOG.OWN_CFG_ID"), "Site trends 3");
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_CFG_ERR"), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Loaded new configuration 'TREND_DLOG.logConfig'\n");

    // Each name resolved to its own slot, in the list of its group and type.
    struct Want {
        // g is the rate group (0 is R5, 1 is R10, 3 is R40, 5 is R160) and t the type (0 real, 1
        // integer, 2 boolean). The variable without a group is expected in the R160 list, after
        // the R160 real that precedes it in the configuration.
        int g, t;
        std::vector<const char*> names;
    } want[] = {{0, 0, {"TRENDS.V5.A_NAME"}},    {0, 1, {"TRENDS.V5.I_NAME"}},
                {0, 2, {"TRENDS.V5.B_NAME"}},    {1, 2, {"TRENDS.V10.B_NAME"}},
                {3, 1, {"TRENDS.V40.I_NAME"}},   {5, 0, {"TRENDS.V160.A_NAME", "TRENDS.NOGRP.A_NAME"}},
                {5, 2, {"TRENDS.V160.B_NAME"}}};
    int total = 0;
    for (const Want& w : want) {
        const DlogList& l = dlog_dynamic[w.g][w.t];
        ASSERT_EQ(l.count, static_cast<int32_t>(w.names.size())) << w.g << "," << w.t;
        for (size_t i = 0; i < w.names.size(); ++i) {
            EXPECT_STREQ(l.first[i].name, w.names[i]);
            // The resolved address is compared with the harness's own lookup, so an item bound to
            // a neighbouring variable is caught even if its name is right.
            EXPECT_EQ(datalog_item_address(l.first[i]), h.address(w.names[i])) << w.names[i];
        }
        total += l.count;
    }
    EXPECT_EQ(total, 8);
    // In these three sums the first number counts the static items and the second the configured
    // ones: 82 + 10 + 49 = 141 static and 3 + 2 + 3 = 8 configured, which gives the 149 records
    // checked in the file.
    EXPECT_EQ(h.integer("DATALOG_SLOW.TREND_DLOG.OWN_ANA_CNT"), 82 + 3);
    EXPECT_EQ(h.integer("DATALOG_SLOW.TREND_DLOG.OWN_INT_CNT"), 10 + 2);
    EXPECT_EQ(h.integer("DATALOG_SLOW.TREND_DLOG.OWN_BOOL_CNT"), 49 + 3);

    // Frames 0 .. 95: the collection starts at the frame start 0 and ends at 96.
    auto* clock = static_cast<TimerValue*>(h.address("CHASSIS.RTCLOCK.T_3_RM"));
    *clock = {1733752251, 123456};
    // A frame is 5 ms, so 32 frames make one 160 ms cycle and these 96 make three.
    for (int f = 0; f < 96; ++f) {
        set_values(h, f);
        frame(f);
        if (f == 0) {
            EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_COLLECTING"), 1);
            const auto* lt = static_cast<TimerValue*>(h.address("DATALOG_SLOW.TREND_DLOG.LOG_TIME"));
            EXPECT_EQ(lt->seconds, 1733752251);
            // The clock's 123456 microseconds are cut down to a multiple of 5 ms. The stop time is
            // treated the same way: 987654 becomes 985000 in the file header.
            EXPECT_EQ(lt->microseconds, 120000);
        }
    }
    h.set_bool("DATALOG_SLOW.EVENT_STP.OR", true);
    // The pass takes in the stop, but the collection ends at the next frame start, frame 96. The
    // clock is changed before that frame because the header carries the time of the stop.
    datalog_task_pass();
    h.set_bool("DATALOG_SLOW.EVENT_STP.OR", false);
    *clock = {1733752300, 987654};
    // Frame 96 gets new values of its own, so a sample taken after the end would show as an extra
    // value in the records.
    set_values(h, 96);
    frame(96);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_COLLECTING"), 0);

    h.set_int("DATALOG_SLOW.CNTATOI.OUT_1", 3);
    h.set_bool("DATALOG_SLOW.PRINT.OR", true);
    // The whole print happens inside this pass: the file is complete and OWN_PRINTING is back to 0
    // when it returns. The temporary file must be gone as well.
    datalog_task_pass();
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_P_ERROR"), 0);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_PRINTING"), 0);
    bool found = false;
    const std::vector<uint8_t> bytes = read_file("TREND_DLOG3.log", &found);
    ASSERT_TRUE(found);
    read_file("TREND_DLOG3.tmp", &found);
    EXPECT_FALSE(found);

    const LogFile lf = decode(bytes);
    EXPECT_EQ(lf.magic, "Harvelin Binary Datalog File (MOTOROLA)");
    EXPECT_EQ(lf.version, 0x3F8CCCCDu);
    EXPECT_EQ(lf.block, "DATALOG_SLOW_TREND_DLOG");
    EXPECT_EQ(lf.sec, 1733752300);
    EXPECT_EQ(lf.usec, 985000);
    EXPECT_EQ(lf.count, 149);
    ASSERT_EQ(lf.records.size(), 149u);
    char target[KZ_TARGET_NAME_LEN];
    KZGetTargetName(target, "");
    // The strings that depend on the target and the build are measured, not written as numbers, so
    // the expected length follows them when they change.
    const size_t s = 2059 + std::strlen(target) + std::strlen("Site trends 3") + std::strlen(OSVersionNumber) +
                     std::strlen(OSReleaseDate) + std::strlen(uvAppName) + std::strlen(_uvKLNDATE) +
                     std::strlen(_PlkDate) + 52 + std::strlen("10 MS");
    EXPECT_EQ(static_cast<size_t>(lf.s), s);
    EXPECT_EQ(lf.header_length, 40 + lf.s);
    EXPECT_EQ(lf.info.rfind("Control Name:", 0), 0u);
    EXPECT_NE(lf.info.find("\rDynamic Configuration Name:Site trends 3\rMIN_INTVL:10 MS\rVersion OS:"),
              std::string::npos);
    EXPECT_NE(lf.info.find("\rDYX File 27:TMR_VANTRIX_HT.101.Module\rDate DYX File 27:2023/06/29 16:24:20 UTC\r"),
              std::string::npos);
    // The text ends in a carriage return and a zero that s includes. The explicit length 2 is
    // needed because a string built from the literal alone would stop at the zero.
    EXPECT_EQ(lf.info.substr(lf.info.size() - 2), std::string("\r\0", 2));

    // Record order: reals, integers, booleans; groups R5 .. R160; static, then dynamic.
    EXPECT_EQ(lf.records[0].name, "TRENDS.V5.A_NAME");
    // R5 has no static reals, so its one configured real is record 0 and the first static real of
    // R10 follows directly.
    EXPECT_EQ(lf.records[1].name, "DATALOG_SLOW.SPEED.A_NAME");
    EXPECT_EQ(lf.records[1].label, "Speed");
    EXPECT_EQ(lf.records.back().name, "TRENDS.V160.B_NAME");

    struct Expect {
        const char* name;
        int dynamic;
        const char* type;
        int32_t interval;
        std::vector<uint32_t> words;
    };
    std::vector<Expect> expect;
    {
        std::vector<uint32_t> a5, i5, b5, b10, i40, speed;
        // With SAMPLE_MS at 10 the R5 variables are sampled every 2nd frame, just like those of
        // R10. Both groups give 48 samples in 96 frames and report an interval of 10.
        for (int f = 0; f < 96; f += 2) {
            a5.push_back(reals({static_cast<float>(f)})[0]);
            i5.push_back(static_cast<uint32_t>(-f));
            b5.push_back(f % 3 == 0 ? 1 : 0);
            b10.push_back((f / 2) % 2);
            speed.push_back(reals({100.0f + static_cast<float>(f)})[0]);
        }
        // R40 is sampled every 8th frame, which gives 12 samples. The R160 values below come from
        // frames 0, 32 and 64: a quarter of the frame gives 0, 8 and 16, and 7 plus the frame
        // gives 7, 39 and 71.
        for (int f = 0; f < 96; f += 8) i40.push_back(static_cast<uint32_t>(1000 + f));
        expect = {{"TRENDS.V5.A_NAME", 1, "A4", 10, a5},
                  {"TRENDS.V5.I_NAME", 1, "I4", 10, i5},
                  {"TRENDS.V5.B_NAME", 1, "b", 10, b5},
                  {"TRENDS.V10.B_NAME", 1, "b", 10, b10},
                  {"TRENDS.V40.I_NAME", 1, "I4", 40, i40},
                  {"TRENDS.V160.A_NAME", 1, "A4", 160, reals({0.0f, 8.0f, 16.0f})},
                  {"TRENDS.NOGRP.A_NAME", 1, "A4", 160, reals({7.0f, 39.0f, 71.0f})},
                  {"TRENDS.V160.B_NAME", 1, "b", 160, {1, 0, 1}},
                  {"DATALOG_SLOW.SPEED.A_NAME", 0, "A4", 10, speed}};
    }
    for (const Expect& e : expect) {
        const Record* r = find(lf, e.name, e.dynamic);
        ASSERT_NE(r, nullptr) << e.name;
        EXPECT_EQ(r->type, e.type) << e.name;
        EXPECT_EQ(r->interval, e.interval) << e.name;
        EXPECT_EQ(r->samples, static_cast<int32_t>(e.words.size())) << e.name;
        EXPECT_EQ(r->words, e.words) << e.name;
    }
    // A static item of R20 (24 samples of the undeclared contact inputs, all 0).
    const Record* contact = find(lf, "BI_MUX.SPD_RAISE_CONT.B_NAME", 0);
    ASSERT_NE(contact, nullptr);
    // 96 frames of 5 ms are 480 ms, and one sample every 20 ms makes 24.
    EXPECT_EQ(contact->samples, 24);
    EXPECT_EQ(contact->interval, 20);
    datalog_log_hook = nullptr;
}

TEST(DatalogCollect, ConfiguredVariablesOfSeveralGroupsAreSampledAndDecoded) {
    on_cpu(collection_of_several_groups);
}

// ---- rings that wrapped ----

void wrapped_rings() {
    // 40000 bytes: 143 items (18304 bytes), 4665 bytes per 160 ms cycle, so 3 cycles.
    use_memory(40000);
    write_file("TREND_DLOG.logConfig", std::string(kHeaderLine) + "\nTRENDS.V160.A_NAME slow\nTRENDS.V5.B_NAME fast\n");
    LogicHarness h;
    h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", true);
    datalog_task_pass();
    h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", false);
    // The static items take 4645 bytes per cycle at 10 ms. The R160 real adds one 4-byte row and
    // the R5 boolean 16 one-byte samples, together 4665.
    EXPECT_EQ(numBytesPerCycle, 4665);
    // 143 items of 128 bytes each: 141 static and 2 configured.
    EXPECT_EQ(DataLogMConfigureSpace, 18304);
    EXPECT_EQ(h.integer("DATALOG_SLOW.TREND_DLOG.OWN_MAX_SEC"), 0);   // 4 x 160 ms
    // 160 frames are five cycles, more than the rings hold, so the oldest rows are overwritten.
    // The R160 real is sampled at frames 0, 32, 64, 96 and 128, and the last three give 16, 24 and
    // 32.
    for (int f = 0; f < 160; ++f) {
        set_values(h, f);
        frame(f);
    }
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_BUF_FULL"), 1);
    EXPECT_EQ(percentDatalogBufferToPrint(), 100);
    h.set_bool("DATALOG_SLOW.EVENT_STP.OR", true);
    datalog_task_pass();
    frame(160);
    h.set_bool("DATALOG_SLOW.EVENT_STP.OR", false);
    h.set_int("DATALOG_SLOW.CNTATOI.OUT_1", 0);   // file 1
    h.set_bool("DATALOG_SLOW.PRINT.OR", true);
    datalog_task_pass();
    bool found = false;
    const LogFile lf = decode(read_file("TREND_DLOG1.log", &found));
    ASSERT_TRUE(found);
    // The R160 ring keeps its last 3 rows, the R5 ring its last 48 (16 per cycle), oldest first.
    const Record* slow = find(lf, "TRENDS.V160.A_NAME", 1);
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->words, reals({16.0f, 24.0f, 32.0f}));
    const Record* fast = find(lf, "TRENDS.V5.B_NAME", 1);
    ASSERT_NE(fast, nullptr);
    ASSERT_EQ(fast->samples, 48);
    for (int i = 0; i < 48; ++i) {
        // 48 samples two frames apart reach back 96 frames from the stop at 160: i = 0 is frame 64
        // and i = 47 is frame 158.
        const int f = 160 - 96 + 2 * i;
        EXPECT_EQ(fast->words[static_cast<size_t>(i)], f % 3 == 0 ? 1u : 0u) << i;
    }
}

TEST(DatalogCollect, WrappedRingsAreWrittenOldestFirst) { on_cpu(wrapped_rings); }

// ---- refusals ----

void refusals() {
    // 211 items fit the item half of 54016 bytes, but 70 R5 reals sampled every 5 ms take 8960
    // bytes a cycle:
    // fewer than one cycle, so the collection is refused and nothing is sampled.
    use_memory(54016);
    std::string cfg = std::string(kHeaderLine) + "\n";
    // The same name 70 times gives 70 separate items, since duplicates are not merged. With the
    // 141 static ones that is 211 items of 128 bytes, 27008 bytes, exactly half of the memory.
    for (int i = 0; i < 70; ++i) cfg += "TRENDS.V5.A_NAME again\n";
    write_file("TREND_DLOG.logConfig", cfg);
    {
        LogicHarness h;
        // At 5 ms a cycle has 32 samples, so the 70 reals need 70 x 32 x 4 = 8960 bytes. The
        // default of 10 ms would halve that.
        h.set_int("DATALOG_SLOW.MININTVL.I_SW", 5);
        h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", true);
        datalog_task_pass();
        EXPECT_EQ(dlog_dynamic[0][0].count, 70);
        EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.COLLECT_REQ"), 0);
        EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.RUN_REQ"), 0);
        EXPECT_STREQ(bsp_last_log_line(),
                     "DATA_LOG_M collection refused: data-log memory too small for the configured items\n");
        // These frames pass two frame starts, 0 and 32, where an accepted request would have begun
        // sampling.
        for (int f = 0; f < 64; ++f) frame(f);
        EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_COLLECTING"), 0);
    }
    // No data-log memory at all: start and print are refused with a message.
    use_memory(0);
    {
        LogicHarness h;
        EXPECT_EQ(DATA_LOG_M_MEMORY_START, nullptr);
        h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", true);
        datalog_task_pass();
        EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.COLLECT_REQ"), 0);
        EXPECT_STREQ(bsp_last_log_line(), "DATA_LOG_M collection refused: no data-log memory\n");
        h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", false);
        for (int f = 0; f < 64; ++f) frame(f);
        h.set_bool("DATALOG_SLOW.PRINT.OR", true);
        datalog_task_pass();
        EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_P_ERROR"), 1);
        EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_PRINTING"), 0);
        // Starts as true so that the check below passes only if read_file itself reports the file
        // as missing.
        bool found = true;
        read_file("TREND_DLOG1.log", &found);
        EXPECT_FALSE(found);
    }
}

TEST(DatalogCollect, TooLittleMemoryRefusesTheCollection) { on_cpu(refusals); }

void static_items_do_not_fit() {
    // 100 items fit 25600 bytes' lower half: the static items stop at the 101st, before it is
    // written, and the start-up counts as failed.
    use_memory(25600);
    // The failure count is global. It is saved here and put back after the checks, so that this
    // intended failure is not carried into later tests.
    const int32_t failures = RgStartFailures;
    LogicHarness h;
    EXPECT_STREQ(bsp_last_log_line(), "FATAL ERROR: Not Enough RAM available for DataLogM block values.\n");
    EXPECT_EQ(RgStartFailures, failures + 1);
    EXPECT_EQ(pDynamicCfgStart, nullptr);
    RgStartFailures = failures;
    ApplicationInitedOK = 0;
    h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", true);
    datalog_task_pass();
    // After a failed start-up a start input is still taken by the task, but no collection is
    // requested.
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.COLLECT_REQ"), 0);
}

TEST(DatalogCollect, StaticItemsThatDoNotFitFailTheStart) { on_cpu(static_items_do_not_fit); }

// ---- sizes and intervals ----

void sizes() {
    use_memory(0x800000);
    LogicHarness h;
    EXPECT_EQ(h.integer("DATALOG_SLOW.TREND_DLOG.OWN_ACT_MEM"), 8);
    // 0x800000 bytes less 18048 for the 141 items leave 8370560. At 4645 per cycle that is 1802
    // whole cycles of 160 ms, or 288 s; at 417 it is 20073 cycles, or 3211 s. A smaller request,
    // like the 60 s, is the limit instead.
    struct Case {
        int32_t min_intvl, req_sec, sample_ms, per_cycle, max_sec;
    } cases[] = {{10, 100000, 10, 4645, 288}, {10, 60, 10, 4645, 60}, {160, 100000, 160, 417, 3211}};
    for (const Case& c : cases) {
        h.set_int("DATALOG_SLOW.MININTVL.I_SW", c.min_intvl);
        h.set_int("DATALOG_SLOW.TREND_DLOG.REQ_SEC", c.req_sec);
        // Called directly and repeatedly on one harness, so each call has to work out the sizes
        // afresh from the current inputs.
        ASSERT_EQ(configure_Log_Dataspace(), 1);
        EXPECT_EQ(h.integer("DATALOG_SLOW.TREND_DLOG.SAMPLE_MS"), c.sample_ms);
        EXPECT_EQ(numBytesPerCycle, c.per_cycle);
        EXPECT_EQ(DataLogMConfigureSpace, 18048);
        EXPECT_EQ(h.integer("DATALOG_SLOW.TREND_DLOG.OWN_MAX_SEC"), c.max_sec) << c.min_intvl << " " << c.req_sec;
    }
    EXPECT_EQ(h.text("DATALOG_SLOW.TREND_DLOG.OWN_CFG_ID"), "<static configuration only>");
    // A group without items never wraps: its rings are empty.
    EXPECT_EQ(dlog_ring[0][0].begin, dlog_ring[0][0].end);
}

TEST(DatalogCollect, SizesFollowTheWorkedExample) { on_cpu(sizes); }

TEST(DatalogCollect, MemorySizeIntervalsAndTime) {
    EXPECT_EQ(DataLogMemorySize(12 << 20, 0, 20 << 20), 8u << 20);
    EXPECT_EQ(DataLogMemorySize(8 << 20, 0, 10 << 20), 5u << 20);
    EXPECT_EQ(DataLogMemorySize(4 << 20, 0, 5 << 20), 0u);
    EXPECT_EQ(DataLogMemorySize(8 << 20, -1, 20 << 20), 0u);
    // The interval is rounded up: to a group's rate up to 160 ms, as 6 becomes 10, and beyond that
    // to a multiple of 160, as 161 becomes 320 and 1000 becomes 1120. Near INT32_MAX the next
    // multiple does not fit in 32 bits, and the second argument, 77, comes back.
    const int32_t m[][2] = {{1, 5}, {5, 5}, {6, 10}, {40, 40}, {161, 320}, {1000, 1120}, {INT32_MAX - 100, 77}};
    for (auto& c : m) EXPECT_EQ(datalog_choose_sample_ms(c[0], 77), c[1]) << c[0];
    TimerValue t {12, 999000};
    // 999 ms plus 160 ms is 1159 ms, so one second is carried and 159000 microseconds remain.
    IncRealTime(&t, 160);
    EXPECT_EQ(t.seconds, 13);
    EXPECT_EQ(t.microseconds, 159000);
}

// ---- a crash or a failure while writing ----

std::vector<uint8_t> print_now() {
    *dlog_pins.OWN_PRINTING = 0;
    // Prints directly, not through the task, and returns file 2 as it then stands. After a print
    // that did not finish, that is the previous log.
    datalog_print();
    return read_file("TREND_DLOG2.log");
}

int g_writes = 0;
int g_fail_at = 0;
int g_mode = 0;
DlogStep g_step = DlogStep::Write;
// Counts the calls for the chosen step and acts on call number g_fail_at, once, as the count then
// moves past it. Mode 1 makes the step report a failure and mode 2 stops the print as a crash
// would. g_writes must be set to 0 before each use.
int fault(DlogStep step) {
    if (step != g_step) return 0;
    return ++g_writes == g_fail_at ? g_mode : 0;
}

void crash_keeps_log() {
    use_memory(0x100000);
    LogicHarness h;
    h.set_int("DATALOG_SLOW.CNTATOI.OUT_1", 2);
    h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", true);
    datalog_task_pass();
    for (int f = 0; f < 64; ++f) {
        set_values(h, f);
        frame(f);
    }
    // The collection is still running here. The task would ignore a print input in this state, but
    // print_now does not go through the task.
    const std::vector<uint8_t> first = print_now();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(*dlog_pins.OWN_P_ERROR, 0);
    // Two more cycles of samples make the next log differ from the first, so an old file can be
    // told from a new one.
    for (int f = 64; f < 128; ++f) {
        set_values(h, f);
        frame(f);
    }

    // A link planted where the temporary file goes is removed, never followed.
    char tmp_host[4096], victim_host[4096];
    // The link is made with a host call, so the paths on the simulated disk are first turned into
    // host paths.
    ASSERT_EQ(sim_disk_map("/HD1/Harvelin/Applications/TREND_DLOG2.tmp", tmp_host, sizeof tmp_host), 0);
    ASSERT_EQ(sim_disk_map("/HD1/Harvelin/Applications/victim.txt", victim_host, sizeof victim_host), 0);
    write_file("victim.txt", "keep");
    ASSERT_EQ(::symlink(victim_host, tmp_host), 0);

    // Crash in the middle of the records: the old log stays whole.
    datalog_fault_hook = fault;
    g_step = DlogStep::Write;
    g_writes = 0;
    g_fail_at = 400;
    g_mode = 2;
    EXPECT_EQ(print_now(), first);
    bool found = false;
    // More than 88 bytes means that the crash came after the fixed part of the header was written.
    // A crash leaves the temporary file behind, unlike the reported failures below, which remove
    // it.
    EXPECT_GT(read_file("TREND_DLOG2.tmp", &found).size(), 88u);   // the partial new file
    EXPECT_TRUE(found);
    EXPECT_EQ(read_file("victim.txt"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
    struct stat st {};
    // lstat looks at the name itself; stat would follow a link and could not tell that one was
    // still there.
    ASSERT_EQ(::lstat(tmp_host, &st), 0);
    EXPECT_FALSE(S_ISLNK(st.st_mode));

    // Failures of a write, of the flush and of the rename: reported, the old log kept.
    const struct {
        DlogStep step;
        int at;
        const char* message;
    } failures[] = {{DlogStep::Write, 3, "ERROR:  Error writing DATA_LOG_M print header\n"},
                    {DlogStep::Write, 200, "ERROR:  Error writing DATA_LOG_M statically configured analog values\n"},
                    {DlogStep::Sync, 1, "ERROR:  Error closing DATA_LOG_M print file\n"},
                    {DlogStep::Rename, 1, "ERROR:  Error renaming DATA_LOG_M print file\n"}};
    // Write 3 falls in the header and write 200 among the static reals, so each has its own
    // message. The first round also starts with the partial file of the crash still in place and
    // must clear it away.
    for (const auto& c : failures) {
        g_step = c.step;
        g_writes = 0;
        g_fail_at = c.at;
        g_mode = 1;
        EXPECT_EQ(print_now(), first);
        EXPECT_EQ(*dlog_pins.OWN_P_ERROR, 1);
        EXPECT_STREQ(bsp_last_log_line(), c.message);
        read_file("TREND_DLOG2.tmp", &found);
        EXPECT_FALSE(found);
    }

    // An abort-print input ends the print likewise.
    datalog_fault_hook = nullptr;
    h.set_bool("DATALOG_SLOW.STOP_PRT.OR", true);
    EXPECT_EQ(print_now(), first);
    EXPECT_EQ(*dlog_pins.OWN_P_ERROR, 1);
    h.set_bool("DATALOG_SLOW.STOP_PRT.OR", false);

    // A good print replaces the log.
    const std::vector<uint8_t> second = print_now();
    EXPECT_EQ(*dlog_pins.OWN_P_ERROR, 0);
    EXPECT_NE(second, first);
    // No configuration file is written in this test, so the log holds just the 141 static items.
    EXPECT_EQ(decode(second).count, 141);
}

TEST(DatalogFile, CrashOrFailureWhileWritingKeepsThePreviousLog) { on_cpu(crash_keeps_log); }

// ---- status exchange ----

void status() {
    use_memory(0x100000);
    LogicHarness h;
    h.set_bool("DATALOG_SLOW.TREND_DLOG.OWN_COLLECTING", true);
    // Each byte of this value is different, so the byte order is visible: byte 12 of the record
    // must be 1 and byte 15 must be 4. The other numbers are small and show in the last of their
    // four bytes, 3 and 39.
    h.set_int("DATALOG_SLOW.TREND_DLOG.OWN_MAX_SEC", 0x01020304);
    h.set_int("DATALOG_SLOW.TREND_DLOG.OWN_INT_CNT", 7);
    h.set_text("DATALOG_SLOW.TREND_DLOG.OWN_CFG_ID", "Site A");
    uint8_t rec[80];
    datalog_encode_status(rec);
    EXPECT_EQ(rec[3], 1);
    EXPECT_EQ(rec[12], 1);
    EXPECT_EQ(rec[15], 4);
    EXPECT_EQ(rec[39], 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + 40), 6), "Site A");
    EXPECT_EQ(rec[46], 0);
    // A record whose name fills all 40 bytes shows a terminated 39-character name.
    std::memset(rec + 40, 'x', 40);
    // The 2 selects the C_ variables for the result. The record is the one encoded above with its
    // name overwritten, so the numbers must come back as they went in.
    datalog_show_status(rec, 2);
    EXPECT_EQ(h.text("DATALOG_SLOW.TREND_DLOG.C_CFG_ID"), std::string(39, 'x'));
    EXPECT_EQ(h.integer("DATALOG_SLOW.TREND_DLOG.C_MAX_SEC"), 0x01020304);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.C_COLLING"), 1);
}

TEST(DatalogStatus, RecordIsBigEndianAndNamesStayTerminated) { on_cpu(status); }

// ---- the task's inputs ----

bool exists(const char* name) {
    bool found = false;
    read_file(name, &found);
    return found;
}

// The input keeps the value v after the pass, so later passes see it as held, not as newly raised.
void pass_with(LogicHarness& h, const char* input, bool v) {
    h.set_bool(input, v);
    datalog_task_pass();
}

void task_inputs() {
    use_memory(0x100000);
    LogicHarness h;
    const char* start = "DATALOG_SLOW.EVENT_STRT.OR";
    const char* stop = "DATALOG_SLOW.EVENT_STP.OR";
    const char* print = "DATALOG_SLOW.PRINT.OR";
    // Disabled: nothing acts.
    h.set_bool("DATALOG_SLOW.TREND_DLOG.B_ENABLE", false);
    pass_with(h, start, true);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.STARTED"), 0);
    h.set_bool("DATALOG_SLOW.TREND_DLOG.B_ENABLE", true);
    // Start and stop together: the stop wins.
    h.set_bool(stop, true);
    datalog_task_pass();
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.STARTED"), 0);
    // The start input has been held since the disabled pass. It takes effect as soon as the stop
    // is released, without having to rise again.
    pass_with(h, stop, false);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.COLLECT_REQ"), 1);
    h.set_bool(start, false);
    frame(0);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_COLLECTING"), 1);
    // A print while collecting does nothing; after the stop it prints, once per rising level.
    h.set_int("DATALOG_SLOW.CNTATOI.OUT_1", 7);
    pass_with(h, print, true);
    EXPECT_FALSE(exists("TREND_DLOG5.log"));
    pass_with(h, stop, true);
    // Frame 32 is the next frame start, and the stop takes effect there.
    for (int f = 1; f <= 32; ++f) frame(f);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_COLLECTING"), 0);
    // The print input has stayed high since it was ignored during the collection, and it is still
    // honoured now. The file is then deleted so that a second print of the same held input would
    // be noticed.
    datalog_task_pass();
    EXPECT_TRUE(exists("TREND_DLOG5.log"));
    KZOS_DeleteFile("TREND_DLOG5.log");
    datalog_task_pass();
    EXPECT_FALSE(exists("TREND_DLOG5.log"));
    // The input has to drop for a pass before raising it can cause another print.
    pass_with(h, print, false);
    h.set_int("DATALOG_SLOW.CNTATOI.OUT_1", -3);
    pass_with(h, print, true);
    EXPECT_TRUE(exists("TREND_DLOG1.log"));
    EXPECT_FALSE(exists("TREND_DLOG5.log"));
}

TEST(DatalogTask, InputsActAsTheTaskRules) { on_cpu(task_inputs); }

void continuous() {
    // 40000 bytes, one R160 real besides the static items: 3 cycles, the first half 1 cycle.
    use_memory(40000);
    write_file("TREND_DLOG.logConfig", std::string(kHeaderLine) + "\nTRENDS.V160.A_NAME slow\n");
    LogicHarness h;
    h.set_bool("DATALOG_SLOW.CONTIN.B_SW", true);
    pass_with(h, "DATALOG_SLOW.EVENT_STRT.OR", true);
    h.set_bool("DATALOG_SLOW.EVENT_STRT.OR", false);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.CONTINUING"), 1);
    auto* clock = static_cast<TimerValue*>(h.address("CHASSIS.RTCLOCK.T_3_RM"));
    *clock = {5000, 7000};
    int f = 0;
    // Runs up to and including frame 32, whose start completes the first cycle and with it the
    // first half. The frame raises the print request, and the following task pass writes the file
    // while the collection goes on.
    for (; f <= 32; ++f) {
        set_values(h, f);
        frame(f);
    }
    EXPECT_EQ(DatalogPrintRequested, 1);
    EXPECT_EQ(ContinuousDatalogPrintSection, 1);
    datalog_task_pass();
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_P_ERROR"), 0);
    bool found = false;
    LogFile one = decode(read_file("RamLog/TREND_DLOG_1.log", &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(one.sec, 5000);
    EXPECT_EQ(one.usec, 165000);   // the start's 5000 ms plus one frame of 160 ms
    const Record* slow = find(one, "TRENDS.V160.A_NAME", 1);
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->words, reals({0.0f}));
    const Record* speed = find(one, "DATALOG_SLOW.SPEED.A_NAME", 0);
    ASSERT_NE(speed, nullptr);
    // One cycle of 160 ms at 10 ms per sample gives 16.
    EXPECT_EQ(speed->samples, 16);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_COLLECTING"), 1);

    // f carries on from 33. The second half covers frames 32 to 95, two cycles, so its R160 rows
    // are those of frames 32 and 64, with the values 8 and 16.
    for (; f <= 96; ++f) {
        set_values(h, f);
        frame(f);
    }
    EXPECT_EQ(ContinuousDatalogPrintSection, 2);
    datalog_task_pass();
    LogFile two = decode(read_file("RamLog/TREND_DLOG_2.log", &found));
    ASSERT_TRUE(found);
    slow = find(two, "TRENDS.V160.A_NAME", 1);
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->words, reals({8.0f, 16.0f}));
    // A stop ends continuous mode at the next frame start.
    pass_with(h, "DATALOG_SLOW.EVENT_STP.OR", true);
    // The frames between 96 and 128 can be left out because a stop takes effect at a frame start,
    // and 128 is the next one.
    frame(128);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_COLLECTING"), 0);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.CONTINUING"), 0);
}

TEST(DatalogTask, ContinuousModeWritesEachHalfInTurn) { on_cpu(continuous); }

}  // namespace

// ---- a CPU that rejoins ----

// A restarted CPU has received the running CPUs' shared data, in which A and C show their
// collection; its own logger is idle. It collects again from then on and writes its file at
// the next stop; with no collection running it stays idle.
void rejoin() {
    use_memory(0x100000);
    LogicHarness h;
    who_i_am = 1;
    auto* clock = static_cast<TimerValue*>(h.address("CHASSIS.RTCLOCK.T_3_RM"));
    *clock = {7000, 0};
    // With no other CPU marked as collecting, the refresh must not start anything. This is checked
    // first, so that the later start can be put down to the two flags.
    TriggerDataLogRefresh();
    datalog_task_pass();
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.COLLECT_REQ"), 0);

    // These flags stand in for the shared data received from the other two CPUs. No start input is
    // raised, so the request below can come only from the refresh.
    h.set_bool("DATALOG_SLOW.TREND_DLOG.COLLECTING", true);
    h.set_bool("DATALOG_SLOW.TREND_DLOG.C_COLLING", true);
    TriggerDataLogRefresh();
    datalog_task_pass();
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.COLLECT_REQ"), 1);
    int f = 0;
    for (; f < 64; ++f) {
        set_values(h, f);
        frame(f);
    }
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_COLLECTING"), 1);
    *clock = {7010, 0};
    pass_with(h, "DATALOG_SLOW.EVENT_STP.OR", true);
    // f is already 64, so this runs that single frame, the frame start at which the stop takes
    // effect and the time 7010 is taken for the header.
    for (; f <= 64; ++f) frame(f);
    EXPECT_EQ(h.boolean("DATALOG_SLOW.TREND_DLOG.OWN_COLLECTING"), 0);
    h.set_int("DATALOG_SLOW.CNTATOI.OUT_1", 1);
    pass_with(h, "DATALOG_SLOW.PRINT.OR", true);
    bool found = false;
    const LogFile log = decode(read_file("TREND_DLOG1.log", &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(log.sec, 7010);
    const Record* speed = find(log, "DATALOG_SLOW.SPEED.A_NAME", 0);
    ASSERT_NE(speed, nullptr);
    EXPECT_GT(speed->samples, 0);
    // The CPU number is global and is set back to 0 for the tests that follow.
    who_i_am = 0;
}

TEST(DatalogTask, RejoiningCpuCollectsAgainAndWritesItsFile) { on_cpu(rejoin); }
