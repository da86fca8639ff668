// The ladder tool link on a scripted device: frames, the commands and their refusals, the
// download dialogue (what it leaves in the image, and that the messages it sends rebuild the
// same image on another CPU), and the pacing of the replicated writes on a virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "runtime/ladder/ll_link.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/devices.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/ladder/ll_asm.h"

using namespace lltest;

namespace {

// With its 23 characters this leaves room for one zero byte in the 24-byte date field of a connect
// request.
const char* const kDate = "Dec 16 2026 01:00:00 ll";
constexpr int kDev = 30;

// ---- the tool's side: frames built independently of the link ----
std::string hex(const std::vector<uint32_t>& bytes) {
    // Each element stands for one byte: only its low eight bits are printed, high digit first,
    // always in upper case.
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (uint32_t b : bytes) s += {d[(b >> 4) & 0xF], d[b & 0xF]};
    return s;
}
// Splits a value into n bytes, highest first, and drops what does not fit: be(0x1234, 2) gives
// {0x12, 0x34}, and the default of four bytes makes an address or a data word.
std::vector<uint32_t> be(uint32_t v, int n = 4) {
    std::vector<uint32_t> out;
    for (int i = n - 1; i >= 0; --i) out.push_back((v >> (8 * i)) & 0xFF);
    return out;
}
std::vector<uint32_t> cat(std::initializer_list<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The checksum is the two's complement of the byte sum, so all bytes of a sound frame add up to 0
// modulo 256. For {0x05} the sum is 5 and 0 - 5 leaves 0xFB, which gives ":05FB\n".
std::string frame(const std::vector<uint32_t>& bytes) {
    uint32_t sum = 0;
    for (uint32_t b : bytes) sum += b;
    return ":" + hex(bytes) + hex({(0u - sum) & 0xFF}) + "\n";
}

// ---- the scripted device: what the tool sends, and what the link wrote ----
struct Line {
    std::deque<std::string> in;   // one device read each; "!" fails the read
    std::string out;
};
Line g_line;
// Serves one queued entry per call. An empty queue is a timeout, "!" is a device error, and an
// empty string is a successful read of 0 bytes, so the three cases stay distinct. What exceeds the
// caller's buffer is dropped and not kept for the next read.
int32_t line_read(DevTabEntry*, char* buf, int32_t size) {
    if (g_line.in.empty()) return KZIO_TIMEOUT;
    const std::string s = g_line.in.front();
    g_line.in.pop_front();
    if (s == "!") return KZIO_ERROR;
    const int32_t n = std::min<int32_t>(size, static_cast<int32_t>(s.size()));
    std::memcpy(buf, s.data(), static_cast<size_t>(n));
    return n;
}
// Appends, so that during a dialogue with many records the answers pile up in order until a caller
// clears them.
int32_t line_write(DevTabEntry*, const char* data, int32_t n) {
    g_line.out.append(data, static_cast<size_t>(n));
    return 0;
}

// Copies the messages from tail to head without consuming them, so a test can inspect them and
// still run them afterwards. The indices wrap at kTmrQueueSlots, and equal indices mean an empty
// queue.
std::vector<TMRMessage> queued() {
    std::vector<TMRMessage> out;
    for (int i = TMRMessTail; i != TMRMessHead; i = (i + 1) % kTmrQueueSlots) out.push_back(TMRMessQueue[i]);
    return out;
}
// Runs the queued messages as the executor does on every CPU.
void execute_queue() {
    // Moves the tail past each message once it has run, so the queue is empty afterwards and the
    // next check sees only newer messages.
    for (; TMRMessTail != TMRMessHead; TMRMessTail = (TMRMessTail + 1) % kTmrQueueSlots)
        ExecuteTMRRecord(TMRMessQueue[TMRMessTail]);
}

// Puts the scripted device in place of the real entry of kDev and gives each test the same engine
// state. The engine state is global, so whatever a test changes outside reset() it must put back
// itself.
struct Link : ::testing::Test {
    DevTabEntry saved{};
    // Wider than a byte on purpose: a read answer carries only the low byte, 0x34.
    int32_t status = 0x1234;
    LLLink link{kDev, &status, 0};
    void SetUp() override {
        // The device table is shared by the whole test program; TearDown puts this entry back.
        saved = devtab[kDev];
        devtab[kDev].read = line_read;
        devtab[kDev].write = line_write;
        reset();
    }
    // Kept apart from SetUp because tests with several cases call it again between cases, where
    // the device entry must not be saved a second time.
    void reset() {
        g_line = Line{};
        ApplicationRunning = 1;
        // One expected TMR CPU and no redundant one selects the replicated mode, in which changes
        // travel through the message queue. The redundant controller test swaps the two values.
        TMRCpusExpected = 1;
        RedundantCpusExpected = 0;
        bind_engine();
        ll_app.build_date = kDate;
        ll_app.app_name = nullptr;
        ram_nvLLDATE = kLLRamAddrA;
        initTMRMessageQueue();
        TMRMessHead = TMRMessTail = 0;
        KZDB_LLError = LLRedCountValue = LLLinkOwner = 0;
        pgm_switch = 0;
        // A known, nonzero start for the edit counter, so tests can expect exact values: the first
        // step gives 6, the next 7.
        pgm_switch_val = 5;
        HeadEvent = TailEvent = 0;
    }
    void TearDown() override {
        devtab[kDev] = saved;
        ApplicationRunning = 0;
        TMRCpusExpected = 0;
        RedundantCpusExpected = 0;
        ll_app = LadderApp{};
    }
    // Sends one request frame and serves it; returns what the link answered.
    std::string ask_raw(const std::string& raw) {
        g_line.in.push_back(raw);
        // Drops earlier answers, so the returned text belongs to this request alone.
        g_line.out.clear();
        ll_link_step(link);
        return g_line.out;
    }
    std::string ask(const std::vector<uint32_t>& bytes) { return ask_raw(frame(bytes)); }
};

TEST(LinkHex, FieldsConvertBothWaysAndAcceptLowerCase) {
    // Zero-filled, so the ninth byte ends the string after eight digits.
    char t[9] = {};
    h8tostr(0xDEADBEEFu, t);
    EXPECT_STREQ(t, "DEADBEEF");
    EXPECT_EQ(str8toh("deadbeef"), 0xDEADBEEFu);
    EXPECT_EQ(str4toh("0aF0"), 0x0AF0);
    EXPECT_EQ(str2toh("7f"), 0x7F);
    h4tostr(0x12345u, t);
    // Only the low four digits of 0x12345 are converted. The comparison stops at four characters
    // because the buffer held eight digits from the first conversion.
    EXPECT_EQ(std::string(t, 4), "2345");
}

// Checks the framing layer alone, through complete reply strings. The replies keep the causes
// apart: 81 for a failed read, 82 for a malformed frame, 83 for a wrong checksum and 86 for a
// sound frame whose command is refused. ":05FA" adds up to 0xFF instead of 0x100, hence 83; ":00"
// adds up to 0 and so passes the checksum, but holds no command, hence 86.
TEST_F(Link, FramesAreReadLikeTheToolSendsThem) {
    const struct {
        const char* what;
        std::string raw;
        const char* reply;
    } cases[] = {
        {"ping", ":05FB\n", ":8080\n"},
        {"CR LF", ":05FB\r\n", ":8080\n"},
        {"lower-case digits", ":0bf5\n", nullptr},
        {"leading noise", "\x7fzz 12:05FB\n", ":8080\n"},
        {"wrong checksum", ":05FA\n", ":837D\n"},
        {"non-hex digit", ":0G00\n", ":827E\n"},
        {"non-hex checksum", ":05FX\n", ":827E\n"},
        {"no colon", "05FB\n", ":827E\n"},
        {"too short", ":0\n", ":827E\n"},
        {"nothing", "", ":827E\n"},
        {"failed read", "!", ":817F\n"},
        {"unknown command", frame({0x07}), ":867A\n"},
        {"empty frame", ":00\n", ":867A\n"},
    };
    // A null reply marks the case whose answer carries program data; there only the echoed command
    // byte 0B is compared, which is enough to show that ":0bf5" was decoded.
    for (const auto& c : cases) {
        const std::string got = ask_raw(c.raw);
        if (c.reply != nullptr) EXPECT_EQ(got, c.reply) << c.what;
        else EXPECT_EQ(got.substr(0, 3), ":0B") << c.what;
    }
}

TEST_F(Link, ReadAnswersMapWordsAndTheStatusByteAndRefusesOtherAddresses) {
    EXPECT_EQ(ask({LLCOMM_READ}), frame({0x02, 0x34})) << "no address: command and status byte";
    g_pools.ll_i[1] = 0x11223344;
    g_pools.mr_b[2] = 7;
    // Several addresses may share one request: their words come back in request order, and the
    // status byte follows once, at the very end.
    EXPECT_EQ(ask(cat({{LLCOMM_READ}, be(at(llmap::kLlI, 1)), be(at(llmap::kMrB, 2))})),
              frame(cat({{0x02}, be(0x11223344), be(7), {0x34}})));
    // Index 4 of ll_i, a misaligned address, one far below the map and one at the top of the
    // address range. Adding a word size to 0xFFFFFFFC wraps to 0, so a bound check done on the sum
    // would accept it.
    for (uint32_t bad : {at(llmap::kLlI, 4), at(llmap::kLlI, 1) + 1, 0x00001000u, 0xFFFFFFFCu})
        EXPECT_EQ(ask(cat({{LLCOMM_READ}, be(at(llmap::kLlI, 0)), be(bad)})), frame({0x86})) << std::hex << bad;
}

// A write is not applied when it is answered: it becomes two queued messages, the word itself and
// the stepped edit counter, and memory changes when these are executed. The message index names
// the target area (1 image A, 2 image B, 3 ll_b, 4 the counter) and the value is the byte offset
// in it, so word 7 of ll_b has offset 28.
TEST_F(Link, WritesGoOutAsMessagesAndOnlyIntoLadderAreas) {
    // ll_b, image A and image B: answered first, then the word and the edit counter travel.
    const struct {
        uint32_t addr;
        int32_t index;
        uint32_t offset;
    } good[] = {
        {at(llmap::kLlB, 7), 3, 28},
        {kLLNVAddrA + 4 * llnv::kData, 1, 4 * llnv::kData},
        {kLLNVAddrB + kLLNVBytes - 4, 2, kLLNVBytes - 4},
    };
    for (const auto& g : good) {
        // Empties the queue so that exactly the two messages of this write are counted.
        TMRMessHead = TMRMessTail = 0;
        // Read afresh for every case, since each accepted write steps the counter by one.
        const int32_t before = pgm_switch_val;
        EXPECT_EQ(ask(cat({{LLCOMM_WRITE}, be(g.addr), be(0xA5)})), frame({0x03}));
        const std::vector<TMRMessage> m = queued();
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(m[0].code, tmrcmd::LL_WRITE_CMD);
        EXPECT_EQ(m[0].index, g.index);
        EXPECT_EQ(m[0].value, static_cast<int32_t>(g.offset));
        EXPECT_EQ(m[0].extra, 0xA5);
        EXPECT_EQ(m[1].index, 4);
        EXPECT_EQ(m[1].value, before + 1);
        execute_queue();
    }
    EXPECT_EQ(g_pools.ll_b[7], 0xA5u);
    // The third case wrote at offset kLLNVBytes - 4, the last word of image B and the highest
    // address still accepted.
    EXPECT_EQ(reinterpret_cast<uint32_t*>(g_nv[1])[llnv::kWords - 1], 0xA5u);
    // Past ll_b, past image B, misaligned, or in a pool the tool may only read: refused
    // before the answer, counted, and nothing sent.
    const int32_t before = pgm_switch_val;
    TMRMessHead = TMRMessTail = 0;
    const uint32_t bad[] = {at(llmap::kLlB, 8), kLLNVAddrB + kLLNVBytes, at(llmap::kLlB, 1) + 2, at(llmap::kMrI, 0)};
    for (uint32_t a : bad) EXPECT_EQ(ask(cat({{LLCOMM_WRITE}, be(a), be(1)})), frame({0x86})) << std::hex << a;
    // One count for each of the four bad addresses. The request without a value comes later and is
    // not part of this number.
    EXPECT_EQ(KZDB_LLError, 4);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(pgm_switch_val, before);
    EXPECT_EQ(ask(cat({{LLCOMM_WRITE}, be(at(llmap::kLlB, 0))})), frame({0x86})) << "no value";
}

// Follows the edit counter from 5 through a run and an ident request. The run uses two steps, 6 in
// the run message and 7 in the write message, and the ident takes it to 8. The refused run comes
// first so that any step it took would shift all later numbers.
TEST_F(Link, RunStopAndIdentChangeEveryCpuAlikeAndARefusedRunChangesNothing) {
    Asm a{kLLNVAddrA, kLLRamAddrA, kDate};
    a.finish();
    load_image(a);
    // Set before the request for B, so that a switch made ahead of the loaded check would show.
    CurPgm = PgmA;
    // A trailing 0x42 selects program B; the bare command further down selects A, which is the one
    // loaded.
    EXPECT_EQ(ask({LLCOMM_RUN, 0x42}), frame({0x86})) << "B is not loaded";
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(CurPgm, PgmA);
    EXPECT_EQ(pgm_switch_val, 5);

    EXPECT_EQ(ask({LLCOMM_RUN}), frame({0x08}));
    std::vector<TMRMessage> m = queued();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].code, tmrcmd::LL_RUN_CMD);
    EXPECT_EQ(m[0].index, 1);
    EXPECT_EQ(m[0].value, 6);
    EXPECT_EQ(m[1].code, tmrcmd::LL_WRITE_CMD);
    EXPECT_EQ(m[1].value, 7);
    execute_queue();
    // The later of the two counter values is the one that ends up in the image.
    EXPECT_EQ(reinterpret_cast<uint32_t*>(g_nv[0])[llnv::kEditCount], 7u);
    EXPECT_EQ(LLResyncRunning, 1);

    EXPECT_EQ(ask(cat({{LLCOMM_IDENT}, be(0xCAFE)})), frame({0x04}));
    execute_queue();
    EXPECT_EQ(reinterpret_cast<uint32_t*>(g_nv[0])[llnv::kCurIdent], 0xCAFEu);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(g_nv[0])[llnv::kEditCount], 8u);

    // Stop: the running program word falls only when the message runs (on every CPU).
    pgm_switch = 1;
    EXPECT_EQ(ask({LLCOMM_STOP}), frame({0x09}));
    EXPECT_EQ(pgm_switch, 1);
    execute_queue();
    EXPECT_EQ(pgm_switch, 0);
    EXPECT_EQ(interrupt_lli, 1);
    EXPECT_EQ(LLResyncRunning, 0);
}

TEST_F(Link, ConnectChecksTheBuildAndRepliesWithTheMap) {
    auto connect = [&](const char* date) {
        std::vector<uint32_t> req{LLCOMM_CONNECT};
        // Pads the text with zero bytes to the fixed 24 that the command demands; a request of any
        // other length is refused with 86, not with the 85 of a wrong build.
        for (int i = 0; i < 24; ++i) req.push_back(static_cast<uint8_t>(i < static_cast<int>(std::strlen(date)) ? date[i] : 0));
        return ask(req);
    };
    EXPECT_EQ(connect("Jan 01 2020 00:00:00 zz"), frame({0x85}));
    EXPECT_EQ(g_ram[0][0], 0u) << "a refused date is not stored";
    EXPECT_EQ(ask({LLCOMM_CONNECT, 'D', 'e', 'c'}), frame({0x86})) << "not 24 bytes";

    Asm a{kLLNVAddrA, kLLRamAddrA, kDate};
    a.finish();
    a.nv[llnv::kCurIdent] = 0x31;
    load_image(a);
    const std::string r = connect(kDate);
    // The stored date comes back unpacked as 24 bytes with zero padding, so the expected value is
    // padded alike and compared with memcmp, not as a string.
    char want[24] = {};
    std::memcpy(want, kDate, std::strlen(kDate));
    char stored[24];
    ll_date_unpack(g_ram[0], stored);
    EXPECT_EQ(std::memcmp(stored, want, 24), 0);
    // A colon, two digits for each of the 77 bytes, two checksum digits and the newline. The 77
    // bytes are the command (1), the ident (4), 11 pool addresses (44), five section ends (20),
    // four single bytes and the RAM data address (4).
    ASSERT_EQ(r.size(), 1 + 2 * 77 + 2 + 1u);
    const std::string body = r.substr(1, 2 * 77);
    std::vector<uint32_t> exp = cat({{0x01}, be(0x31)});
    for (int k : {llmap::kLlR, llmap::kLlI, llmap::kLlB, llmap::kLlT, llmap::kLlC, llmap::kMrR, llmap::kMrI,
                  llmap::kMrB, llmap::kMwR, llmap::kMwI, llmap::kMwB})
        exp = cat({exp, be(ll_pool_base(k))});
    for (int w = llnv::kSec2End; w <= llnv::kSec2End + 4; ++w) exp = cat({exp, be(a.nv[w])});
    exp = cat({exp, {1, 2, 1, 0}, be(kLLRamAddrA + llram::kDataOffset)});
    EXPECT_EQ(r, frame(exp));
    PQN_LLSwitch = 1;
    // 1 + 4 + 44 + 20 = 69 bytes precede the four single bytes, so index 70 is the second of them.
    // It was 2 in the answer above and becomes 1 while the switch is set.
    EXPECT_EQ(connect(kDate).substr(1 + 2 * 70, 2), "01") << "diagnostic switch";
    // reset() does not touch this switch, so it has to be cleared here or it would leak into later
    // tests.
    PQN_LLSwitch = 0;

    // Program B, lock flags, the running program.
    EXPECT_EQ(ask({LLCOMM_INFO_B}),
              frame(cat({{0x0B}, be(0), be(0), be(0), be(0), be(0), be(0), {0}, be(kLLRamAddrB + llram::kDataOffset)})));
    EXPECT_EQ(ask({LLCOMM_LOCKED}), frame({0x0A, 0}));
    // One word of ll_b with the lock value is enough to turn the flag on.
    g_pools.ll_b[3] = kLLLocked;
    EXPECT_EQ(ask({LLCOMM_LOCKED}), frame({0x0A, 1}));
    pgm_switch = 2;
    EXPECT_EQ(ask({LLCOMM_ACTIVE}), frame({0x10, 2}));
}

TEST_F(Link, WhileTheOtherLinkHoldsTheEngineChangesAreRefused) {
    Asm a{kLLNVAddrA, kLLRamAddrA, kDate};
    a.finish();
    load_image(a);
    // Any owner other than this link's device blocks changes; 0, as set by reset(), means nobody
    // holds the engine.
    LLLinkOwner = kDev + 2;   // another device's link, in a download
    for (const std::vector<uint32_t>& req : {cat({{LLCOMM_WRITE}, be(at(llmap::kLlB, 0)), be(1)}),
                                            cat({{LLCOMM_IDENT}, be(1)}), std::vector<uint32_t>{LLCOMM_RUN},
                                            std::vector<uint32_t>{LLCOMM_STOP},
                                            std::vector<uint32_t>{LLCOMM_DOWNLOAD, 0, 0, 0, 0}})
        EXPECT_EQ(ask(req), frame({0x86})) << req[0];
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(ask({LLCOMM_PING}), frame({0x80})) << "reads still served";
    // The download request was turned away before it could take program A out of service.
    EXPECT_EQ(reinterpret_cast<uint32_t*>(g_nv[0])[llnv::kLoaded], 1u);
}

// ---- the download ----

// A tool's download of a small program, record by record (the request included).
struct Program {
    std::vector<std::vector<uint32_t>> sec1, sec2;   // element groups {code, operand}
    std::vector<uint32_t> words[5];                  // sections 3 to 7
    std::vector<uint32_t> tmr[6];                    // TMR table sections
    uint32_t states = 2, ident = 0x4242;

    static std::string rec(int32_t type, const std::vector<uint32_t>& bytes = {}) {
        return frame(cat({{static_cast<uint32_t>(type)}, bytes}));
    }
    static std::string elements(const std::vector<std::vector<uint32_t>>& es) {
        std::vector<uint32_t> b;
        // An element takes six bytes on the wire, a 16-bit code and a 32-bit operand, but eight
        // bytes in the image. {1, 1} is sent as 00 01 00 00 00 01.
        for (const auto& e : es) b = cat({b, be(e[0], 2), be(e[1])});
        return rec(LL_REC_DATA, b);
    }
    static std::string words_rec(const std::vector<uint32_t>& ws) {
        std::vector<uint32_t> b;
        for (uint32_t w : ws) b = cat({b, be(w)});
        return rec(LL_REC_DATA, b);
    }
    // The order is fixed: request, two element sections, five word sections, the optional TMR
    // sections, trailer. The flag b changes only the request, so a test may swap the first record
    // and keep the rest. The trailer is always last, which lets tests insert records at end() - 1.
    std::vector<std::string> records(bool b, bool tmr_sections = true) const {
        std::vector<std::string> r;
        r.push_back(frame(b ? std::vector<uint32_t>{LLCOMM_DOWNLOAD, 0, 0, 0, 0, 0x42}
                            : std::vector<uint32_t>{LLCOMM_DOWNLOAD, 0, 0, 0, 0}));
        for (const auto* s : {&sec1, &sec2}) {
            if (!s->empty()) r.push_back(elements(*s));
            r.push_back(rec(LL_REC_END));
        }
        for (const auto& w : words) {
            if (!w.empty()) r.push_back(words_rec(w));
            r.push_back(rec(LL_REC_END));
        }
        for (const auto& w : tmr) {
            if (!tmr_sections) break;
            if (!w.empty()) r.push_back(words_rec(w));
            r.push_back(rec(LL_REC_END));
        }
        // The trailer carries the number of rung states and the ident, and completes the program.
        r.push_back(rec(0x01, cat({be(states), be(ident)})));
        return r;
    }
};

// Mixes filled and empty sections: words[0] and words[2] are sections 3 and 5, while 4, 6 and 7
// stay empty, and only two of the six TMR tables have entries. This makes wrong running offsets
// visible.
Program small() {
    Program p;
    p.sec1 = {{1, 1}, {LL_CONTACT_NO, at(llmap::kMrB, 0)}, {LL_COIL, at(llmap::kLlB, 0)}};
    p.sec2 = {{1, 1}, {LL_OPND_INT, at(llmap::kMrI, 1)}};
    p.words[0] = {11, 12};
    p.words[2] = {31};
    p.tmr[1] = {0x21, 0x22};
    p.tmr[3] = {0x41, 0x42, 0x43};
    return p;
}

uint32_t* nvw_of(bool b) { return reinterpret_cast<uint32_t*>(g_nv[b ? 1 : 0]); }

struct Download : Link {
    // Neither 0 nor -1, the two outcomes the tests expect, so a result that was never assigned
    // cannot pass.
    int32_t result = 99;
    // Queues the records, serves the request, and returns the acknowledgements received.
    std::string download(const std::vector<std::string>& recs) {
        g_line.in.clear();
        for (const std::string& r : recs) g_line.in.push_back(r);
        g_line.out.clear();
        char text[kLLTextChars];
        // Takes only the request off the queue, as the link does before dispatching; ll_rec_prog
        // then pulls the remaining records through line_read itself.
        EXPECT_EQ(llread(kDev, text), 0);
        result = ll_rec_prog(kDev, text, 0);
        return g_line.out;
    }
};

TEST_F(Download, ASmallProgramLandsInItsImageAndItsMessagesRebuildItElsewhere) {
    ask(cat({{LLCOMM_CONNECT}, [] {
                 std::vector<uint32_t> d(24, 0);
                 for (size_t i = 0; i < std::strlen(kDate); ++i) d[i] = static_cast<uint8_t>(kDate[i]);
                 return d;
             }()}));
    // Program A stays as it was while B is loaded.
    Asm other{kLLNVAddrA, kLLRamAddrA, kDate};
    other.finish();
    load_image(other);
    // Leaves only the download's own messages in the queue, because they are replayed alone at the
    // end.
    TMRMessHead = TMRMessTail = 0;
    const Program prog = small();
    const std::string acks = download(prog.records(true));
    ASSERT_EQ(result, 0);
    const uint32_t code = kLLNVAddrB + kLLCodeOffset;
    // The first answer tells the tool where the code starts and how many bytes the image has from
    // there to its end.
    const std::string first = frame(cat({{0x06}, be(code), be(kLLNVBytes - kLLCodeOffset)}));
    EXPECT_EQ(acks.substr(0, first.size()), first);
    const uint32_t* nv = nvw_of(true);
    const uint32_t ram_data = kLLRamAddrB + llram::kDataOffset;
    // Sections 1 and 2, then 3 to 7 (5, 6 and 7 empty: their ends equal their starts).
    const uint32_t s2 = code + 3 * 8, s3 = s2 + 2 * 8;
    EXPECT_EQ(nv[llnv::kSec1End], s2);
    EXPECT_EQ(nv[llnv::kSec2End], s3);
    EXPECT_EQ(nv[llnv::kSec2End + 1], s3 + 8);
    EXPECT_EQ(nv[llnv::kSec2End + 2], s3 + 8) << "empty section 4";
    EXPECT_EQ(nv[llnv::kSec2End + 3], s3 + 12);
    EXPECT_EQ(nv[llnv::kSec2End + 4], s3 + 12);
    const uint32_t ram_word = s3 + 12;
    EXPECT_EQ(nv[(ram_word - kLLNVAddrB) / 4], ram_data + 12) << "end of the RAM copies";
    EXPECT_EQ(nv[(s3 + 8 - kLLNVAddrB) / 4], 31u) << "the word after section 3 was overwritten by section 5";
    // Two words from section 3 and one from section 5, which also explains the 12 bytes of RAM
    // copies.
    EXPECT_EQ(nv[llnv::kDataCount], 3u);
    EXPECT_EQ(nv[llnv::kDataComplete], 1u);
    // TMR tables with their reserved blocks.
    uint32_t pos = ram_word + 4, d = 0;
    for (int k = 0; k < 6; ++k) {
        const auto n = static_cast<uint32_t>(prog.tmr[k].size());
        EXPECT_EQ(nv[llnv::kTmrTable + 3 * k], pos) << k;
        EXPECT_EQ(nv[llnv::kTmrTable + 3 * k + 1], ram_data + d) << k;
        EXPECT_EQ(nv[llnv::kTmrTable + 3 * k + 2], n) << k;
        pos += 8 * n;
        d += 4 * n;
    }
    EXPECT_EQ(nv[llnv::kRungState], ram_data + d);
    EXPECT_EQ(nv[llnv::kRungCount], 2u);
    EXPECT_EQ(nv[llnv::kIdent], 0x4242u);
    EXPECT_EQ(nv[llnv::kCurIdent], 0x4242u);
    // Only the low 20 bits of the end address are kept.
    EXPECT_EQ(nv[llnv::kLayoutEnd], pos & 0xFFFFFu);
    EXPECT_EQ(nv[llnv::kLoaded], 1u);
    EXPECT_EQ(nv[llnv::kCodeStart], code);
    char date[24];
    ll_date_unpack(&nv[llnv::kDate], date);
    EXPECT_EQ(std::string(date, std::strlen(kDate)), kDate);
    uint32_t sum = 0;
    // The checksum covers the words from the date up to the end of section 2, so the word sections
    // and tables behind it are not included.
    for (uint32_t w = llnv::kDate; w < (s3 - kLLNVAddrB) / 4; ++w) sum += nv[w];
    EXPECT_EQ(nv[llnv::kChecksum], sum);
    EXPECT_EQ(g_ram[1][llram::kChecksum], sum);
    EXPECT_EQ(std::memcmp(g_nv[0], other.nv.data(), kLLNVBytes), 0) << "program A untouched";
    EXPECT_EQ(CurLoadPgm, PgmB);

    // Another CPU, with older content in B, runs the messages: the same image, and the
    // conversion mark of B.
    std::vector<uint32_t> mine(nv, nv + llnv::kWords);
    const std::vector<TMRMessage> m = queued();
    // The conversion mark must be the last message, so that another CPU starts converting only
    // after all words have arrived.
    EXPECT_EQ(m.back().code, tmrcmd::LL_LOAD_CMD);
    EXPECT_EQ(m.back().index, 1);
    // Gives every word a different wrong value, so a word that no message carries is found by the
    // comparison, even one that should be zero.
    for (int w = 0; w < llnv::kWords; ++w) reinterpret_cast<uint32_t*>(g_nv[1])[w] = 0xEEEE0000u + w;
    execute_queue();
    EXPECT_EQ(std::memcmp(g_nv[1], mine.data(), kLLNVBytes), 0);
    EXPECT_EQ(VConvertLLFileB, 1);
    // Base and size of each pool alternate, which puts the RAM base of the loaded program at index
    // 22.
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(LL_MOffsets[2 * k], static_cast<int32_t>(ll_pool_base(k)));
        EXPECT_EQ(LL_MOffsets[2 * k + 1], kPoolCount[k]);
    }
    EXPECT_EQ(LL_MOffsets[22], static_cast<int32_t>(kLLRamAddrB));
}

// Each request is followed by the same records, so only the request decides the target. Both
// conditions for B matter: six bytes ending in 0x41 still go to A, as does the bare command.
TEST_F(Download, TheRequestLengthChoosesTheProgram) {
    const struct {
        std::vector<uint32_t> req;
        bool b;
    } cases[] = {
        {{LLCOMM_DOWNLOAD, 0, 0, 0, 0}, false},          // exactly 10 characters
        {{LLCOMM_DOWNLOAD, 0, 0, 0, 0, 0x42}, true},     // 12 ending in "42"
        {{LLCOMM_DOWNLOAD, 0, 0, 0, 0, 0x41}, false},
        {{LLCOMM_DOWNLOAD}, false},
    };
    for (const auto& c : cases) {
        reset();
        std::vector<std::string> recs = small().records(false);
        recs[0] = frame(c.req);
        download(recs);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(nvw_of(c.b)[llnv::kLoaded], 1u) << c.req.size();
        // Also proves that the program not chosen was not marked as loaded.
        EXPECT_EQ(nvw_of(!c.b)[llnv::kLoaded], 0u) << c.req.size();
    }
}

TEST_F(Download, AnEmptyProgramIsAccepted) {
    Program p;
    download(p.records(false));
    ASSERT_EQ(result, 0);
    const uint32_t* nv = nvw_of(false);
    const uint32_t code = kLLNVAddrA + kLLCodeOffset;
    // With no data every section has length zero, so all the ends fall on the code start.
    for (int w = llnv::kSec1End; w <= llnv::kSec2End + 4; ++w) EXPECT_EQ(nv[w], code) << w;
    EXPECT_EQ(nv[llnv::kCode], 1u) << "both lists open with (1, 1) at the same place";
    EXPECT_EQ(nv[llnv::kCode + 2], 0u) << "no RAM address word";
    EXPECT_EQ(nv[llnv::kRungState], kLLRamAddrA + llram::kDataOffset);
}

// Each case breaks the dialogue at a different stage while both programs are loaded. The result
// must be -1, with B marked absent, A byte for byte the same, and the messages sent so far enough
// to bring another CPU to the same partial image.
TEST_F(Download, ABrokenDialogueLeavesTheProgramAbsentAndTheOtherOneUntouched) {
    const std::vector<std::string> full = small().records(true);
    const auto past_end = [] {
        // 20 elements, one record, into an image cut to a few words past the code start.
        std::vector<std::vector<uint32_t>> es(20, {LL_COIL, at(llmap::kLlB, 0)});
        return Program::elements(es);
    }();
    const struct {
        const char* what;
        std::vector<std::string> recs;
        uint32_t image_bytes;
    } cases[] = {
        {"read fails after the first reply", {full[0], "!"}, 0},
        {"another record type", {full[0], Program::rec(0x09)}, 0},
        {"bad checksum", {full[0], ":07AA00\n"}, 0},
        {"trailer missing", std::vector<std::string>(full.begin(), full.end() - 1), 0},
        {"rung states beyond the RAM area",
         [&] {
             Program p = small();
             // As many states as the RAM area has words, which leaves no space for the header and
             // data in front of them.
             p.states = kLLRamBytes / 4;
             return p.records(true);
         }(),
         0},
        {"a record past the image end", {full[0], past_end}, kLLCodeOffset + 64},
    };
    for (const auto& c : cases) {
        reset();
        Asm a{kLLNVAddrA, kLLRamAddrA, kDate};
        a.finish();
        load_image(a);
        Asm b{kLLNVAddrB, kLLRamAddrB, kDate};
        b.finish();
        load_image(b, true);
        // Zero in the table means the normal size; only the last case shrinks image B.
        if (c.image_bytes != 0) PgmBInfo.nv_size = static_cast<int32_t>(c.image_bytes);
        download(c.recs);
        EXPECT_EQ(result, -1) << c.what;
        EXPECT_EQ(nvw_of(true)[llnv::kLoaded], 0u) << c.what;
        EXPECT_EQ(std::memcmp(g_nv[0], a.nv.data(), kLLNVBytes), 0) << c.what;
        // Another CPU, which held the old B, ends with the same image.
        const std::vector<uint32_t> mine(nvw_of(true), nvw_of(true) + llnv::kWords);
        // Restores the old B to stand for a CPU that took no part in the dialogue and sees only
        // the messages.
        std::memcpy(g_nv[1], b.nv.data(), kLLNVBytes);
        execute_queue();
        EXPECT_EQ(std::memcmp(g_nv[1], mine.data(), kLLNVBytes), 0) << c.what;
    }
}

TEST_F(Download, ADroppedMessageEndsTheDownloadWithTheProgramAbsentEverywhere) {
    const std::vector<std::string> recs = small().records(false);
    // Messages before the final batch (loaded flag, 9 header words, 23 relocation words and
    // the conversion mark), from a download with room for all.
    download(recs);
    ASSERT_EQ(result, 0);
    // 1 + 9 + 23 + 1 = 34 messages form the final batch. Subtracting them from a complete run
    // gives the room needed to reach the batch, so adding 10 below makes the queue fill up in the
    // middle of it.
    const int before_batch = static_cast<int>(queued().size()) - 34;
    for (int room : {0, 30, before_batch + 10}) {
        reset();
        Asm a{kLLNVAddrA, kLLRamAddrA, kDate};
        a.finish();
        load_image(a);
        // The queue holds only `room` more messages.
        TMRMessHead = (kTmrQueueSlots - 1 - room);
        download(recs);
        // Nothing sent: nothing changed here either; else absent.
        const uint32_t loaded = room == 0 ? 1u : 0u;
        EXPECT_EQ(result, -1) << room;
        EXPECT_EQ(nvw_of(false)[llnv::kLoaded], loaded) << room;
        // Another CPU that still had the old program runs what went out.
        TMRMessTail = 0;
        // The slots before the download's messages were only claimed by moving the head. They are
        // filled with messages that do nothing, so replaying from slot 0 has no side effects.
        for (int i = 0; i < kTmrQueueSlots - 1 - room; ++i) TMRMessQueue[i] = {kMsgQueued, tmrcmd::kNothing, 0, 0, 0};
        load_image(a);
        execute_queue();
        EXPECT_EQ(nvw_of(false)[llnv::kLoaded], loaded) << room;
    }
}

TEST_F(Download, ARedundantControllerWantsTheSignatureRecord) {
    RedundantCpusExpected = 1;
    TMRCpusExpected = 0;
    std::vector<std::string> lines;
    // The hook is a plain function pointer, so its lambda cannot capture the local vector; a
    // static pointer carries it instead.
    static std::vector<std::string>* sink;
    sink = &lines;
    ll_console_hook = [](const char* l) { sink->push_back(l); };
    Program p = small();
    const std::vector<std::string> recs = p.records(false, false);   // no TMR sections here
    std::vector<std::string> bad = recs;
    // Placed just before the trailer, where the signature is expected, but with a single word that
    // does not match the marker.
    bad.insert(bad.end() - 1, Program::rec(LL_REC_DATA, be(0x11)));
    download(bad);
    EXPECT_EQ(result, -1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "ERROR:  Ladder Logic download error.\n");
    ASSERT_NE(HeadEvent, TailEvent);
    EXPECT_STREQ(EventSharedMem[TailEvent].text, "LL download, use RZ2.exe or higher");

    std::vector<uint32_t> sig;
    for (int k = 0; k < 3; ++k) sig = cat({sig, be(kLLRedMarker[k])});
    std::vector<std::string> good = recs;
    good.insert(good.end() - 1, Program::rec(LL_REC_DATA, sig));
    // The three marker words and these six make a table of nine words, so t[8] is the last one,
    // with value 6.
    good.insert(good.end() - 1, Program::rec(LL_REC_DATA, cat({be(1), be(2), be(3), be(4), be(5), be(6)})));
    good.insert(good.end() - 1, Program::rec(LL_REC_END));
    lines.clear();
    download(good);
    // Cleared before the ASSERT, which leaves the function on failure and would otherwise keep a
    // hook that writes to a destroyed vector.
    ll_console_hook = nullptr;
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(lines.empty());
    const uint32_t* nv = nvw_of(false);
    const uint32_t table = nv[llnv::kRedTable];
    EXPECT_EQ(nv[llnv::kRedCount], 3u);
    // Turns the table's address on the controller into a host pointer: the byte distance from the
    // image base, divided by four, is a word index.
    const uint32_t* t = nv + (table - kLLNVAddrA) / 4;
    EXPECT_EQ(t[0], kLLRedMarker[0]);
    EXPECT_EQ(t[2], kLLRedMarker[2]);
    EXPECT_EQ(t[8], 6u);
    // The rung states follow 12 bytes for the three section words and 36 for the nine table words,
    // so they start 48 bytes into the data area.
    EXPECT_EQ(nv[llnv::kRungState], kLLRamAddrA + llram::kDataOffset + 12 + 36);
    EXPECT_TRUE(queued().empty()) << "nothing replicated outside the TMR build";
}

// ---- pacing, on a virtual clock ----

int pace_program(int) {
    bind_engine();
    TMRCpusExpected = 1;
    initTMRMessageQueue();
    TMRMessHead = TMRMessTail = 0;
    // The write counter is global, so it must start at 0 for the first pause to fall on write 42.
    LLRedCountValue = 0;
    int32_t paused_after = 0;
    for (int i = 0; i < 84; ++i) {
        const uint64_t t0 = sim_now_ns();
        prog_ll(static_cast<uint32_t>(i), kLLNVAddrA + 0x1000 + 4u * i);
        const uint64_t dt = sim_now_ns() - t0;
        if (dt >= 20'000'000ull) paused_after = paused_after * 100 + i + 1;

    }
    TMRCpusExpected = 0;
    return paused_after;
}

TEST(LinkPacing, APauseOf20msFollowsEvery42ndReplicatedWrite) {
    SimLocalCpu cpu(0);
    EXPECT_EQ(cpu.run(pace_program), 42 * 100 + 84);
}

// A frame that could not be read is answered and followed by a pause of 100 ms; a sound one
// is served at once. Returns the pause after each case in tens of ms, two digits each.
int read_pause_program(int) {
    bind_engine();
    ApplicationRunning = 1;
    const DevTabEntry saved = devtab[kDev];
    devtab[kDev].read = line_read;
    devtab[kDev].write = line_write;
    int32_t status = 0;
    const LLLink link{kDev, &status, 0};
    int32_t pauses = 0;
    for (const char* raw : {":05FA\n", ":05FB\n", ":0G00\n", "!"}) {
        // Starts each case with an empty script and no old output, so nothing left over from the
        // previous frame is read.
        g_line = Line{};
        g_line.in.push_back(raw);
        const uint64_t t0 = sim_now_ns();
        ll_link_step(link);
        // 100 ms counts as 10. The cap of 99 keeps each case within its two digits, so a very long
        // pause cannot spill into its neighbour.
        pauses = pauses * 100 + static_cast<int32_t>(std::min<uint64_t>((sim_now_ns() - t0) / 10'000'000ull, 99));
    }
    // This function runs without the fixture, so it restores the device entry itself.
    devtab[kDev] = saved;
    ApplicationRunning = 0;
    return pauses;
}

TEST(LinkPacing, AFrameThatCannotBeReadIsFollowedByA100msPause) {
    SimLocalCpu cpu(0);
    // wrong checksum, sound ping, non-hex digit, failed read
    EXPECT_EQ(cpu.run(read_pause_program), 10'00'10'10);
}

}  // namespace
