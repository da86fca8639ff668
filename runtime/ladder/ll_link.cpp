// The ladder tool link: frames, commands and the program download (see ll_link.h).
#include "runtime/ladder/ll_link.h"

#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "runtime/ladder/ll_interp.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

int32_t KZDB_LLError = 0;
// Messages queued by prog_ll since its last pause; prog_ll resets it to 0 when it sleeps.
int32_t LLRedCountValue = 0;
int32_t PQN_LLSwitch = 0;
// Holds 0 when no link has the engine, else the owner's device number plus 1, so that device 0
// (stored as 1) can be told from a free lock.
int32_t LLLinkOwner = 0;

// ---- hexadecimal fields ----

int32_t ctoh(char ch) {
    // Nothing is validated here: the character must already be a hex digit, which llread checks
    // before any text reaches these helpers. Both cases are taken, so 'F' and 'f' give 15.
    if (ch <= '9') return ch - '0';
    if (ch > 'F') return ch - 'a' + 10;
    return ch - 'A' + 10;
}
int32_t str2toh(const char* t) { return (ctoh(t[0]) << 4) | ctoh(t[1]); }
// The high digits come first: "1A2B" gives (0x1A << 8) | 0x2B = 0x1A2B.
int32_t str4toh(const char* t) { return (str2toh(t) << 8) | str2toh(t + 2); }
uint32_t str8toh(const char* t) {
    return (static_cast<uint32_t>(str4toh(t)) << 16) | static_cast<uint32_t>(str4toh(t + 4));
}
char htoc(int32_t v) { return static_cast<char>(v < 10 ? '0' + v : 'A' + v - 10); }
// Writes exactly two characters and no terminating zero, so callers pass the length on themselves.
// Bits above the low eight are masked off, which lets h4tostr and h8tostr hand over shifted values
// as they are.
void h2tostr(uint32_t v, char* t) {
    t[0] = htoc(static_cast<int32_t>((v >> 4) & 0xF));
    t[1] = htoc(static_cast<int32_t>(v & 0xF));
}
void h4tostr(uint32_t v, char* t) {
    h2tostr(v >> 8, t);
    h2tostr(v, t + 2);
}
void h8tostr(uint32_t v, char* t) {
    h4tostr(v >> 16, t);
    h4tostr(v, t + 4);
}

namespace {

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void reply_code(const LLLink& link, int32_t code) {
    char t[2];
    h2tostr(static_cast<uint32_t>(code), t);
    llwrite(link.device, t, 2, link.port_kind);
}

// A reply built field by field as hex text.
struct Reply {
    char text[kLLTextChars];
    int32_t n = 0;
    void byte(uint32_t v) {
        h2tostr(v, text + n);
        n += 2;
    }
    void word(uint32_t v) {
        h8tostr(v, text + n);
        n += 8;
    }
};

// The engine lock of the state-changing commands: taken by one link at a time.
bool take_engine(const LLLink& link) {
    // The test and the store must be one step, or two link tasks could both see 0 and both take
    // the engine. A link that already owns it gets true again; there is no nesting count, so one
    // give_engine frees it.
    const int key = intLock();
    const bool free = LLLinkOwner == 0 || LLLinkOwner == link.device + 1;
    if (free) LLLinkOwner = link.device + 1;
    intUnlock(key);
    return free;
}
// Clears the owner without looking at who it is, so it may be called only after take_engine
// returned true, and on each path that leaves the command from there.
void give_engine() { LLLinkOwner = 0; }

// An absent image reads as 0, which makes its loaded flag differ from 1 and its program count as
// not loaded.
uint32_t nv_word(const LadderProgramInfo& p, int w) { return p.nv != nullptr ? p.nv[w] : 0; }
uint32_t ram_data_address(const LadderProgramInfo& p) { return p.ram != nullptr ? p.ram[llram::kDataPtr] : 0; }
LadderProgramInfo* info_of(LLProgram* p) { return p == PgmB ? &PgmBInfo : p == PgmA ? &PgmAInfo : nullptr; }

void rewrite_current_file() {
    // Nothing is written when CurPgm is neither program, because info_of then gives null.
    if (LadderProgramInfo* p = info_of(CurPgm)) UpdateLLFileFromRam(p, "C");
}

// ---- commands ----

void cmd_connect(const LLLink& link, const char* text) {
    // Exactly the 24 bytes of a build-date text.
    if (std::strlen(text) != 2 + 48) {
        reply_code(link, LLCOMM_ERR_COMMAND);
        return;
    }
    char date[25] = {};
    for (int i = 0; i < 24; ++i) date[i] = static_cast<char>(str2toh(text + 2 + 2 * i));
    // Both sides are compared as 24 zero-padded bytes, so a build date of 20 characters matches
    // only when the tool sends four 00 bytes after it.
    char want[24] = {};
    const char* build = ll_app.build_date != nullptr ? ll_app.build_date : "";
    for (int i = 0; i < 24 && build[i] != 0; ++i) want[i] = build[i];
    // A refused connect leaves the stored date alone: a download after it would carry it.
    if (std::memcmp(date, want, 24) != 0) {
        reply_code(link, LLCOMM_ERR_DATE);
        return;
    }
    // The six words kept here are the ones Download::run later copies into the image as its date.
    if (ll_range_ok(ram_nvLLDATE, 6)) ll_date_pack(date, ll_word(ram_nvLLDATE));
    const LadderProgramInfo& a = PgmAInfo;
    Reply r;
    r.byte(LLCOMM_CONNECT);
    r.word(nv_word(a, llnv::kCurIdent));
    static constexpr int kOrder[llmap::kPools] = {llmap::kLlR, llmap::kLlI, llmap::kLlB, llmap::kLlT,
                                                  llmap::kLlC, llmap::kMrR, llmap::kMrI, llmap::kMrB,
                                                  llmap::kMwR, llmap::kMwI, llmap::kMwB};
    // The reply carries no field names: position alone identifies a base address, so this order is
    // part of the protocol and differs from a plain count through the pools.
    for (int k : kOrder) r.word(ll_pool_base(k));
    for (int w = llnv::kSec2End; w <= llnv::kSec2End + 4; ++w) r.word(nv_word(a, w));
    r.byte(nv_word(a, llnv::kLoaded) == 1 ? 1 : 0);
    // With TMRCpusExpected at 1 the byte is 1 or 2, depending on PQN_LLSwitch; otherwise it is 1
    // for a redundant controller and 0 for neither.
    r.byte(TMRCpusExpected == 1 ? (PQN_LLSwitch == 1 ? 1 : 2) : RedundantCpusExpected != 0 ? 1 : 0);
    r.byte(1);
    r.byte(0);
    r.word(ram_data_address(a));
    llwrite(link.device, r.text, r.n, link.port_kind);
}

void cmd_read(const LLLink& link, const char* text) {
    // Whole groups of eight digits are counted and leftover digits ignored: 18 characters give (18
    // - 2) / 8 = 2 addresses. With no address the reply still carries the code and the running
    // status.
    const int count = static_cast<int>((std::strlen(text) - 2) / 8);
    // Every address must name a word of the map before anything is read.
    for (int i = 0; i < count; ++i) {
        if (ll_word(str8toh(text + 2 + 8 * i)) == nullptr) {
            reply_code(link, LLCOMM_ERR_COMMAND);
            return;
        }
    }
    Reply r;
    r.byte(LLCOMM_READ);
    for (int i = 0; i < count; ++i) r.word(*ll_word(str8toh(text + 2 + 8 * i)));
    r.byte(link.running_status != nullptr ? static_cast<uint32_t>(*link.running_status) : 0);
    llwrite(link.device, r.text, r.n, link.port_kind);
}

void cmd_write(const LLLink& link, const char* text) {
    if (std::strlen(text) < 2 + 16) {
        reply_code(link, LLCOMM_ERR_COMMAND);
        return;
    }
    const uint32_t a = str8toh(text + 2);
    const auto v = static_cast<int32_t>(str8toh(text + 10));
    const uint32_t llb = ll_pool_base(llmap::kLlB);
    const uint32_t llb_bytes = ll_regions[llmap::kLlB].bytes;
    // The address is turned into a target number and a byte offset within that area, which is what
    // the message carries. A word 8 bytes into the llB pool becomes target 3, offset 8; target 4
    // below stands for pgm_switch_val.
    int32_t target = 0;
    uint32_t offset = 0;
    if ((a & 3u) == 0 && PgmAInfo.nv != nullptr && isBase(a, 0, PgmAInfo.nv_addr)) {
        target = 1, offset = a - PgmAInfo.nv_addr;
    } else if ((a & 3u) == 0 && PgmBInfo.nv != nullptr && isBase(a, 0, PgmBInfo.nv_addr)) {
        target = 2, offset = a - PgmBInfo.nv_addr;
    } else if ((a & 3u) == 0 && a >= llb && a - llb < llb_bytes) {
        target = 3, offset = a - llb;
    }
    // Checked before the answer: a word outside every ladder area changes nothing at all.
    if (target == 0) {
        ++KZDB_LLError;
        reply_code(link, LLCOMM_ERR_COMMAND);
        return;
    }
    if (!take_engine(link)) {
        reply_code(link, LLCOMM_ERR_COMMAND);
        return;
    }
    reply_code(link, LLCOMM_WRITE);
    SendSysMessage(tmrcmd::LL_WRITE_CMD, target, static_cast<int32_t>(offset), v);
    pgm_switch_val = pgm_switch_val + 1;
    SendSysMessage(tmrcmd::LL_WRITE_CMD, 4, pgm_switch_val, 0);
    rewrite_current_file();
    give_engine();
}

void cmd_ident(const LLLink& link, const char* text) {
    // The length is tested before the lock is tried, so a short command never takes the engine and
    // this return has nothing to release.
    if (std::strlen(text) < 2 + 8 || !take_engine(link)) {
        reply_code(link, LLCOMM_ERR_COMMAND);
        return;
    }
    const auto v = static_cast<int32_t>(str8toh(text + 2));
    const int key = intLock();
    pgm_switch_val = pgm_switch_val + 1;
    intUnlock(key);
    reply_code(link, LLCOMM_IDENT);
    SendSysMessage(tmrcmd::LL_IDENT_CMD, pgm_switch_val, v, 0);
    rewrite_current_file();
    give_engine();
}

void cmd_run(const LLLink& link, const char* text) {
    // A missing program byte, or one other than kLLProgramB, selects program A.
    const bool b = std::strlen(text) >= 4 && str2toh(text + 2) == kLLProgramB;
    const LadderProgramInfo& p = b ? PgmBInfo : PgmAInfo;
    // A refused run changes nothing, here or on the other CPUs.
    if (nv_word(p, llnv::kLoaded) != 1 || !take_engine(link)) {
        reply_code(link, LLCOMM_ERR_COMMAND);
        return;
    }
    CurPgm = b ? PgmB : PgmA;
    // The counter moves twice: from 7, the run message carries 8 and the write to target 4 that
    // follows carries 9.
    pgm_switch_val = pgm_switch_val + 1;
    reply_code(link, LLCOMM_RUN);
    SendSysMessage(tmrcmd::LL_RUN_CMD, b ? 2 : 1, pgm_switch_val, 0);
    pgm_switch_val = pgm_switch_val + 1;
    SendSysMessage(tmrcmd::LL_WRITE_CMD, 4, pgm_switch_val, 0);
    give_engine();
}

void cmd_stop(const LLLink& link) {
    if (!take_engine(link)) {
        reply_code(link, LLCOMM_ERR_COMMAND);
        return;
    }
    reply_code(link, LLCOMM_STOP);
    // pgm_switch goes to 0 when the message executes, on every CPU alike.
    SendSysMessage(tmrcmd::LL_STOP_CMD, 0, 0, 0);
    give_engine();
}

void cmd_info_b(const LLLink& link) {
    const LadderProgramInfo& b = PgmBInfo;
    Reply r;
    r.byte(LLCOMM_INFO_B);
    r.word(nv_word(b, llnv::kCurIdent));
    for (int w = llnv::kSec2End; w <= llnv::kSec2End + 4; ++w) r.word(nv_word(b, w));
    r.byte(nv_word(b, llnv::kLoaded) == 1 ? 1 : 0);
    r.word(ram_data_address(b));
    llwrite(link.device, r.text, r.n, link.port_kind);
}

void reply_two(const LLLink& link, int32_t code, uint32_t value) {
    Reply r;
    r.byte(static_cast<uint32_t>(code));
    r.byte(value);
    llwrite(link.device, r.text, r.n, link.port_kind);
}

}  // namespace

// ---- frames ----

int32_t llread(int32_t device, char* text) {
    char raw[kLLTextChars];
    int32_t n;
    do {
        n = KZIO_devRead(device, raw, kLLFrameChars + 1);
    } while (n == KZIO_OTHER_CPU);
    if (n < 0) return LLCOMM_ERR_READ;
    if (n == 0) return LLCOMM_ERR_FRAME;
    if (n > kLLFrameChars) n = kLLFrameChars;
    // Characters ahead of the colon are skipped, so noise before a frame does no harm.
    const char* colon = static_cast<const char*>(std::memchr(raw, ':', static_cast<size_t>(n)));
    if (colon == nullptr) return LLCOMM_ERR_FRAME;
    const int32_t r = static_cast<int32_t>(raw + n - colon);
    if (r <= 3) return LLCOMM_ERR_FRAME;
    // Four characters are not payload: the colon, two checksum digits and the line end.
    // ":0102FD\n" has r = 8 and m = 2. A CR LF ending makes r = 9 and the division still gives 2.
    const int32_t m = (r - 4) / 2;
    const char* data = colon + 1;
    // The check covers the payload and the checksum digits, and has to come before str2toh, which
    // would turn other characters into meaningless numbers.
    for (int32_t i = 0; i < 2 * m + 2; ++i)
        if (!is_hex(data[i])) return LLCOMM_ERR_FRAME;
    uint32_t sum = 0;
    for (int32_t i = 0; i < m; ++i) sum += static_cast<uint32_t>(str2toh(data + 2 * i));
    std::memcpy(text, data, static_cast<size_t>(2 * m));
    text[2 * m] = 0;
    // The checksum byte brings the sum of all bytes to a multiple of 256: 01 + 02 + FD = 0x100,
    // whose low byte is 0.
    return ((sum + static_cast<uint32_t>(str2toh(data + 2 * m))) & 0xFFu) == 0 ? 0 : LLCOMM_ERR_CHECKSUM;
}

// Frames a reply of hex digits: colon, digits, checksum and newline. An odd last digit is dropped,
// and a text too long for a frame is cut, with the checksum taken over the part that is sent.
void llwrite(int32_t device, const char* text, int32_t chars, int32_t) {
    int32_t p = chars / 2;
    if (p > (kLLFrameChars - 5) / 2) p = (kLLFrameChars - 5) / 2;
    if (p < 0) p = 0;
    char frame[kLLFrameChars + 3];
    frame[0] = ':';
    uint32_t sum = 0;
    for (int32_t i = 0; i < p; ++i) {
        frame[1 + 2 * i] = text[2 * i];
        frame[2 + 2 * i] = text[2 * i + 1];
        sum += static_cast<uint32_t>(str2toh(text + 2 * i));
    }
    // The two's complement of the sum, so that the receiver's total ends in 00: "0102" sums to 3
    // and is sent as ":0102FD\n", which is 2 * 2 + 4 = 8 characters.
    h2tostr((0u - sum) & 0xFFu, frame + 1 + 2 * p);
    frame[3 + 2 * p] = '\n';
    KZIO_devWrite(device, frame, 2 * p + 4);
}

void ll_link_command(const LLLink& link, char* text) {
    // A frame with a checksum but no payload passes llread and arrives here as an empty text,
    // which has no command byte to decode.
    if (text[0] == 0) {
        reply_code(link, LLCOMM_ERR_COMMAND);
        return;
    }
    switch (str2toh(text)) {
    case LLCOMM_CONNECT: cmd_connect(link, text); break;
    case LLCOMM_READ: cmd_read(link, text); break;
    case LLCOMM_WRITE: cmd_write(link, text); break;
    case LLCOMM_IDENT: cmd_ident(link, text); break;
    case LLCOMM_PING: reply_code(link, LLCOMM_ALIVE); break;
    case LLCOMM_DOWNLOAD:
        if (!take_engine(link)) {
            reply_code(link, LLCOMM_ERR_COMMAND);
            break;
        }
        // The engine stays taken for the whole dialogue: the download reads its further records
        // from this same device and returns only when it has ended or failed.
        ll_rec_prog(link.device, text, link.port_kind);
        give_engine();
        break;
    case LLCOMM_RUN: cmd_run(link, text); break;
    case LLCOMM_STOP: cmd_stop(link); break;
    case LLCOMM_LOCKED: reply_two(link, LLCOMM_LOCKED, static_cast<uint32_t>(AnyInstLocked())); break;
    case LLCOMM_INFO_B: cmd_info_b(link); break;
    case LLCOMM_ACTIVE: reply_two(link, LLCOMM_ACTIVE, static_cast<uint32_t>(pgm_switch)); break;
    default: reply_code(link, LLCOMM_ERR_COMMAND); break;
    }
}

int32_t ll_link_step(const LLLink& link) {
    char text[kLLTextChars];
    const int32_t r = llread(link.device, text);
    if (r != 0) {
        reply_code(link, r);
        // The pause keeps a device whose reads fail at once from driving the endless loop in
        // llcomm at full speed.
        KZOS_SleepMillisec(100);
        return r;
    }
    ll_link_command(link, text);
    return 0;
}

int llcomm(intptr_t start_record) {
    auto* rec = reinterpret_cast<intptr_t*>(start_record);
    LLLink link;
    // The task owns the start record: its fields are copied out and then it is freed, so the
    // creator must not touch it after the start. Word 2 of the record is not read.
    if (rec != nullptr) {
        link.device = static_cast<int32_t>(rec[0]);
        link.running_status = reinterpret_cast<int32_t*>(rec[1]);
        link.port_kind = static_cast<int32_t>(rec[3]);
        KZOS_FreeMem(rec);
    }
    ll_port_type = link.port_kind;
    // The current program is chosen before the wait for app_inited. A pgm_switch of 0, the stopped
    // state, selects A just as 1 does.
    if (pgm_switch == 2) {
        CurPgm = PgmB;
        LLResyncCurPgm = 2;
    } else {
        CurPgm = PgmA;
        LLResyncCurPgm = 1;
    }
    KZOS_WaitSemaphore(app_inited, -1);
    KZOS_SleepMillisec(1000);
    for (;;) ll_link_step(link);
}

// ---- replicated image writes ----

int32_t prog_ll(uint32_t value, uint32_t address, int32_t, int32_t) {
    int32_t index;
    LadderProgramInfo* p;
    if (PgmAInfo.nv != nullptr && isBase(address, 0, PgmAInfo.nv_addr)) {
        p = &PgmAInfo, index = 2;
    } else if (PgmBInfo.nv != nullptr && isBase(address, 0, PgmBInfo.nv_addr)) {
        p = &PgmBInfo, index = 3;
    } else {
        ++KZDB_LLError;
        return -1;
    }
    const uint32_t offset = address - p->nv_addr;
    // The word must be aligned and lie wholly inside: with nv_size 4096 the last accepted offset
    // is 4092.
    if ((offset & 3u) != 0 || offset + 4 > static_cast<uint32_t>(p->nv_size)) {
        ++KZDB_LLError;
        return -1;
    }
    uint32_t& w = p->nv[offset / 4];
    if (w != value) w = value;
    if (TMRCpusExpected == 0) return 0;
    const int32_t sent = SendSysMessage(tmrcmd::LL_LOAD_CMD, index, static_cast<int32_t>(offset),
                                        static_cast<int32_t>(value));
    // A pause after every 42nd message lets the executor (every 5 ms) drain the queue.
    if (LLRedCountValue > kLLPaceWrites) {
        LLRedCountValue = 0;
        KZOS_SleepMillisec(kLLPacePauseMs);
    } else {
        ++LLRedCountValue;
    }
    return sent == 0 ? 0 : -1;
}

// ---- the download ----

namespace {

enum class Shape { Element, Word, Record };
// Differs from 0 and 1, the values stored here as the loaded flag, so the wait in run can see that
// the clear has happened. As cmd_run wants exactly 1, the program cannot be started meanwhile.
constexpr uint32_t kClearPending = 0xC1EA7000u;
constexpr int kClearWaitTries = 200;   // 1 s at 5 ms
// An element is 4 digits of code and 8 of operand: "000700001000" is LL_CONTACT_NO with operand
// 0x1000. A record is three words of 8 digits.
int32_t group_chars(Shape s) { return s == Shape::Element ? 12 : s == Shape::Word ? 8 : 24; }

// Carries one download from the clear of the image to the final batch. pos_ is the address of the
// next image word and text_ the record read last. run does not reset the counters, so an object
// serves a single download.
class Download {
public:
    Download(int32_t device, int32_t port, LadderProgramInfo* p) : dev_(device), port_(port), p_(p) {
        end_ = p->nv_addr + static_cast<uint32_t>(p->nv_size);
    }

    int32_t run();

private:
    int32_t dev_, port_;
    LadderProgramInfo* p_;
    uint32_t end_;
    uint32_t pos_ = 0;
    char text_[kLLTextChars];

    uint32_t nv_addr(int w) const { return p_->nv_addr + 4u * static_cast<uint32_t>(w); }
    bool nv(int w, uint32_t v) { return prog_ll(v, nv_addr(w)) == 0; }
    // Counted in 64 bits so that a large word count cannot wrap past the test; filling the image
    // exactly up to end_ is allowed.
    bool room(int64_t words) const { return words >= 0 && static_cast<int64_t>(pos_) + 4 * words <= end_; }
    void ack(int32_t type) {
        char t[2];
        h2tostr(static_cast<uint32_t>(type), t);
        llwrite(dev_, t, 2, port_);
    }
    // Reads one record: its type, or -1 on a read error.
    int32_t record() {
        // The next call overwrites text_, so whatever is needed from a record must be taken first.
        // A valid type lies in 0 to 255 and cannot be mistaken for -1.
        if (llread(dev_, text_) != 0 || text_[0] == 0) return -1;
        return str2toh(text_);
    }
    // Stores the groups of one data record at the write position: false when one would pass
    // the end of the image or a write failed.
    bool store(Shape s, int32_t* words) {
        // Room is checked for the whole record before its first write. An element record of 26
        // characters has 24 / 12 = 2 groups, which makes 4 words and moves pos_ on by 16; an
        // incomplete last group is ignored.
        const int32_t chars = static_cast<int32_t>(std::strlen(text_)) - 2;
        const int32_t groups = chars / group_chars(s);
        const int32_t per = s == Shape::Element ? 2 : s == Shape::Word ? 1 : 3;
        if (!room(static_cast<int64_t>(groups) * per)) return false;
        for (int32_t g = 0; g < groups; ++g) {
            const char* at = text_ + 2 + g * group_chars(s);
            uint32_t v[3];
            if (s == Shape::Element) {
                v[0] = static_cast<uint32_t>(str4toh(at));
                v[1] = str8toh(at + 4);
            } else {
                for (int k = 0; k < per; ++k) v[k] = str8toh(at + 8 * k);
            }
            for (int k = 0; k < per; ++k) {
                if (prog_ll(v[k], pos_) != 0) return false;
                pos_ += 4;
            }
        }
        *words += groups * per;
        return true;
    }
    // Receives one section: data records up to the end record (both acknowledged). `at_end`
    // runs when the closing record has been read, before its type is examined.
    bool section(Shape s, int32_t* words, bool (Download::*at_end)() = nullptr) {
        *words = 0;
        // data_done needs the running count of this section before section has returned it to run.
        cur_ = words;
        for (;;) {
            const int32_t type = record();
            if (type == LL_REC_DATA) {
                if (!store(s, words)) return false;
                // The acknowledgement follows the store, so the tool gets none for a record that
                // did not fit or could not be queued.
                ack(type);
                continue;
            }
            if (at_end != nullptr && type >= 0 && !(this->*at_end)()) return false;
            if (type != LL_REC_END) return false;
            ack(type);
            return true;
        }
    }
    int32_t data_words_ = 0;     // words of sections 3 to 7 before the current one
    int32_t* cur_ = nullptr;     // words of the current section so far
    bool data_done() {
        // data_words_ still lacks section 7 at this point, as run adds a section only after it has
        // returned; *cur_ supplies it.
        const auto count = static_cast<uint32_t>(data_words_ + *cur_);
        return nv(llnv::kDataCount, count) && nv(llnv::kEditCount, 0) &&
               nv(llnv::kDataComplete, 1);
    }
    // The other CPUs hold the flag at 0 since the start of the dialogue (the loaded flag of 1
    // travels only in the final batch): absent everywhere.
    int32_t fail() {
        p_->nv[llnv::kLoaded] = 0;
        return -1;
    }
    // The words of the final batch: written here at once, sent with the batch.
    static constexpr int kTailMax = 16 + kLLRelocWords;
    // Holds 10 image words, kLLRelocWords relocation words and one conversion mark. batch does not
    // check the bound, so a new entry needs a look at kTailMax.
    TMRMessage tail_[kTailMax];
    int tail_n_ = 0;
    void batch(int w, uint32_t v) {
        p_->nv[w] = v;
        // Same form as the messages of prog_ll: index 2 or 3 for the program, then the byte offset
        // and the value.
        tail_[tail_n_++] = {0, tmrcmd::LL_LOAD_CMD, p_ == &PgmBInfo ? 3 : 2, 4 * w, static_cast<int32_t>(v)};
    }
};

// Runs the dialogue in a fixed order, each section starting where the previous one left pos_.
// Failures after the clear go through fail, so the image is left marked as not loaded. Returns 0
// or -1.
int32_t Download::run() {
    const bool b = p_ == &PgmBInfo;
    // 2. The image starts empty on every CPU. When even that message cannot go out, nothing
    // has changed anywhere. This CPU's own words go in only after its executor has run the
    // clear (the loaded flag reads kClearPending until then), so the clear cannot wipe them;
    // should it not come in time, the image is cleared here and the replayed words follow.
    if (TMRCpusExpected != 0) {
        uint32_t& flag = p_->nv[llnv::kLoaded];
        const uint32_t was = flag;
        flag = kClearPending;
        if (SendSysMessage(tmrcmd::LL_LOAD_CMD, b ? 6 : 5, 0, 0) != 0) {
            flag = was;
            return -1;
        }
        for (int i = 0; i < kClearWaitTries && flag == kClearPending; ++i) KZOS_SleepMillisec(5);
    }
    ClearNvMemArea(b ? PgmB : PgmA);
    if (!nv(llnv::kLoaded, 0)) return fail();
    // 3. Code start and code space size.
    const uint32_t code_start = p_->ram[llram::kCodeStart];
    const uint32_t code_size = p_->ram[llram::kCodeSize];
    if (!isBase(code_start, 0, p_->nv_addr) || (code_start & 3u) != 0) return fail();
    {
        char t[18];
        h2tostr(LLCOMM_DOWNLOAD, t);
        h8tostr(code_start, t + 2);
        h8tostr(code_size, t + 10);
        llwrite(dev_, t, 18, port_);
    }
    pos_ = code_start;
    const uint32_t ram_data = p_->ram[llram::kDataPtr];
    int32_t n = 0;
    // 4, 5. Code and constant list.
    if (!section(Shape::Element, &n) || !nv(llnv::kSec1End, pos_)) return fail();
    const uint32_t sec1_end = pos_;
    if (!section(Shape::Element, &n) || !nv(llnv::kSec2End, pos_)) return fail();
    const uint32_t sec2_end = pos_;
    // 6, 7. Sections 3 to 7; after each non-empty one the word at the write position names the
    // end of their RAM copies.
    uint32_t d = 0;
    for (int s = 3; s <= 7; ++s) {
        if (!section(Shape::Word, &n, s == 7 ? &Download::data_done : nullptr)) return fail();
        data_words_ += n;
        // Sections 3 to 6 fill kSec2End + 1 to kSec2End + 4; with kSec2End itself these are the
        // five words that the connect and program B replies report.
        if (s <= 6 && !nv(llnv::kSec2End + s - 2, pos_)) return fail();
        if (n > 0) {
            // d is the byte offset in RAM behind the sections so far: 10 words in section 3 put
            // ram_data + 40 at pos_. pos_ is not moved on, so the next non-empty section
            // overwrites the word and the last one stays.
            d += 4u * static_cast<uint32_t>(n);
            if (!room(1) || prog_ll(ram_data + d, pos_) != 0) return fail();
        }
    }
    if (!room(1)) return fail();
    // Steps over that last end word, so the tables that follow do not overwrite it.
    pos_ += 4;
    // 8. TMR table sections, each followed by a reserved block of its size.
    if (TMRCpusExpected == 1) {
        // Table RAM addresses count from the start of the data area again, and the final d places
        // the rung-state area in step 10.
        d = 0;
        for (int k = 0; k < 6; ++k) {
            // Three words describe a table: its image address, its RAM address and its length in
            // words. For k = 2 they start at kTmrTable + 6.
            const int e = llnv::kTmrTable + 3 * k;
            if (!nv(e, pos_) || !nv(e + 1, ram_data + d)) return fail();
            if (!section(Shape::Word, &n)) return fail();
            d += 4u * static_cast<uint32_t>(n);
            if (!room(n)) return fail();
            if (k == 3) {
                for (int32_t i = 0; i < n; ++i)
                    if (prog_ll(0, pos_ + 4u * static_cast<uint32_t>(i)) != 0) return fail();
            }
            if (!nv(e + 2, static_cast<uint32_t>(n))) return fail();
            // section has already moved pos_ past the table; this skips the reserved block of the
            // same size, which takes no RAM and so is not counted in d.
            pos_ += 4u * static_cast<uint32_t>(n);
        }
    }
    // 9. Redundant state table, opened by the signature record.
    if (RedundantCpusExpected != 0) {
        if (!nv(llnv::kRedTable, pos_)) return fail();
        if (record() != LL_REC_DATA || strcasecmp(text_ + 2, kLLRedSignature) != 0) {
            ll_say("ERROR:  Ladder Logic download error.\n");
            ll_say("        To download a LL program to a Redunant Controller,\n");
            ll_say("        you must use RZ2.exe or higher.\n");
            SendAppEvent(6, "LL download, use RZ2.exe or higher");
            return fail();
        }
        // The signature record is the table's record 0.
        int32_t records = 0;
        int32_t type = LL_REC_DATA;
        // The first pass stores the signature record that is still in text_, so the store must
        // come before the next read. The count therefore includes record 0, and each record of
        // three words adds 12 to d.
        while (type == LL_REC_DATA) {
            n = 0;
            if (!store(Shape::Record, &n)) return fail();
            records += n / 3;
            d += 4u * static_cast<uint32_t>(n);
            ack(LL_REC_DATA);
            type = record();
        }
        if (type != LL_REC_END) return fail();
        if (!nv(llnv::kRedCount, static_cast<uint32_t>(records))) return fail();
        ack(LL_REC_END);
    }
    // 10, 11. Rung-state area and the trailer.
    const uint32_t states = ram_data + d;
    if (!nv(llnv::kRungState, states)) return fail();
    // The trailer may have any type, but needs two words: the number of state words and the ident.
    // Its own type is echoed as the acknowledgement below, while text_ still holds it.
    if (record() < 0 || std::strlen(text_) < 2 + 16) return fail();
    const uint32_t state_words = str8toh(text_ + 2);
    const uint32_t ident = str8toh(text_ + 10);
    // The sum is made in 64 bits so that a large count cannot wrap. If LLRamSize were 0x10000 and
    // the area began at offset 0xFF00, 64 words would end at 0x10000 and pass, and 65 would be
    // refused.
    const int64_t state_end = static_cast<int64_t>(states - p_->ram_addr) + 4 * static_cast<int64_t>(state_words);
    if (state_words > static_cast<uint32_t>(LLRamSize) || state_end > LLRamSize) return fail();
    if (!nv(llnv::kRungCount, state_words) || !nv(llnv::kIdent, ident) || !nv(llnv::kCurIdent, ident)) return fail();
    ack(str2toh(text_));
    // 12, 13. Layout end; both lists open with the element (1, 1).
    if (!nv(llnv::kLayoutEnd, pos_ & 0xFFFFFu)) return fail();
    for (uint32_t at : {code_start, sec1_end}) {
        if (prog_ll(1, at) != 0 || prog_ll(1, at + 4) != 0) return fail();
    }
    // 14 - 17. Loaded, build date, checksum, then the relocation words and the conversion
    // mark. These go out as one batch that is queued whole or not at all, so that no CPU can
    // be left with the program loaded but unfinished.
    batch(llnv::kLoaded, 1);
    batch(llnv::kCodeStart, code_start);
    batch(llnv::kCodeSize, code_size);
    uint32_t date[6] = {};
    if (ll_range_ok(ram_nvLLDATE, 6)) std::memcpy(date, ll_word(ram_nvLLDATE), sizeof date);
    for (int i = 0; i < 6; ++i) batch(llnv::kDate + i, date[i]);
    // The range begins at the date words, so they must be in the image before the sum is taken;
    // batch has stored them there at once.
    const auto sum = static_cast<uint32_t>(cal_nv_checksum(nv_addr(llnv::kDate), sec2_end));
    p_->ram[llram::kChecksum] = sum;
    batch(llnv::kChecksum, sum);
    // With no other CPU there is nobody to send the batch to: its words are already in the image,
    // and the program is saved to its file at once.
    if (TMRCpusExpected == 0) {
        UpdateLLFileFromRam(p_, b ? "B" : "A");
        return 0;
    }
    for (int k = 0; k < kLLRelocWords; ++k) {
        uint32_t w;
        // Even words give the base of pool k / 2 and odd words its size in elements: k = 6 is the
        // base of pool 3 and k = 7 its length, 100 for 400 bytes of 4-byte elements. Word 22 is
        // the address of the program's RAM.
        if (k == 22) w = p_->ram_addr;
        else if (k % 2 == 0) w = ll_pool_base(k / 2);
        else w = ll_regions[k / 2].bytes / ll_elem_bytes(k / 2);
        tail_[tail_n_++] = {0, tmrcmd::LL_LOAD_CMD, 4, k, static_cast<int32_t>(w)};
    }
    tail_[tail_n_++] = {0, tmrcmd::LL_LOAD_CMD, b ? 1 : 0, 0, 0};
    // On failure the loaded flag that batch already set to 1 here has to go back to 0, which fail
    // does.
    if (SendTMRMessages(tail_, tail_n_) != 0) return fail();
    return 0;
}

}  // namespace

int32_t ll_rec_prog(int32_t device, char* text, int32_t port_kind) {
    // Characters 10 and 11 of the command select the program: "42" there means B, and anything
    // else or a shorter text means A. The caller must hold the engine, as ll_link_command does.
    const bool b = std::strlen(text) > 10 && text[10] == '4' && text[11] == '2';
    LadderProgramInfo* p = b ? &PgmBInfo : &PgmAInfo;
    CurLoadPgm = b ? PgmB : PgmA;
    if (p->nv == nullptr || p->ram == nullptr) return -1;
    Download dl(device, port_kind, p);
    return dl.run();
}
