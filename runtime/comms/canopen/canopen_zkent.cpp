// The SDO sequencer of the CAN I/O modules: one step of a node's dialogue per call.
#include "runtime/comms/canopen/canopen_zkent.h"

#include <cstring>

#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

using namespace zkent;

// Channel-configuration lists: {index high, index low, sub-index (unused), size}.
const uint8_t jv_rtd_8c_sdo_index[8] = {0x22, 0x69, 1, 1, 0x64, 0x30, 1, 4};
const uint8_t jv_tc_8c_sdo_index[12] = {0x22, 0x69, 1, 1, 0x64, 0x30, 1, 4, 0x22, 0x66, 1, 1};
// Message timing: transmit PDO event timers 0x1800..0x1803 sub 5 (2 bytes); the rev-text
// modules' 0x226A..0x226D sub 1, sub 2 (2 bytes), then sub 5 (4 bytes).
const uint8_t ht_msg_info_sdo_index[16] = {0x18, 0x00, 5, 2, 0x18, 0x01, 5, 2,
                                            0x18, 0x02, 5, 2, 0x18, 0x03, 5, 2};
const uint8_t rt_msg_info_sdo_index[36] = {
    0x22, 0x6A, 1, 2, 0x22, 0x6B, 1, 2, 0x22, 0x6C, 1, 2, 0x22, 0x6D, 1, 2,
    0x22, 0x6A, 2, 2, 0x22, 0x6B, 2, 2, 0x22, 0x6C, 2, 2, 0x22, 0x6D, 2, 2,
    0x22, 0x6A, 5, 4};

namespace {
// Gives modules without a channel list a valid pointer. Their length is 0, so
// channel_configuration stops before it reads an entry.
const uint8_t kNoList[1] = {0};
}  // namespace

// The position in the table is the type index that module_of takes from the module's function
// code, so the rows must keep their order. The second member is the number of 4-byte list entries:
// the 8 bytes of the RTD list give 2, the 12 of the thermocouple list 3.
const ZKentModuleType z_kent_modules[8] = {
    {kNoList, 0, 0},                 // empty
    {jv_rtd_8c_sdo_index, 2, 1},     // jv_rtd_8c_module
    {jv_tc_8c_sdo_index, 3, 2},      // jv_tc_8c_module
    {jv_tc_8c_sdo_index, 3, 3},      // jv_tc_8c_module
    {kNoList, 0, 4},                 // jv_bo_16c_module
    {kNoList, 0, 5},                 // jv_bi_16c_module
    {kNoList, 0, 6},                 // jv_aio_10c_module
    {kNoList, 0, 0},                 // empty
};

namespace {

// The flag word is held as a signed integer but handled as unsigned, which keeps shifts and masks
// free of sign effects. Each change is a plain read and write back, not an atomic operation.
uint32_t flags(const ZKentNodeRecord& r) { return static_cast<uint32_t>(*r.flags); }
void set_flags(ZKentNodeRecord& r, uint32_t f) { *r.flags = static_cast<int32_t>(f); }
void set_bits(ZKentNodeRecord& r, uint32_t b) { set_flags(r, flags(r) | b); }
void clear_bits(ZKentNodeRecord& r, uint32_t b) { set_flags(r, flags(r) & ~b); }
bool has(const ZKentNodeRecord& r, uint32_t b) { return (flags(r) & b) != 0; }
int32_t port_of(const ZKentNodeRecord& r) { return static_cast<int32_t>((flags(r) >> kPortShift) & 0x7F); }
uint8_t* response(const ZKentNodeRecord& r) { return r.client->ResponseBuffer; }

// Reads one 4-bit result from a word that packs eight of them. shift is a multiple of 4: in
// 0x12345678, shift 8 gives 6.
int32_t field(const int32_t* word, int shift) {
    return static_cast<int32_t>((static_cast<uint32_t>(*word) >> shift) & 0xF);
}
// Replaces one 4-bit result and keeps the other seven: writing 3 at shift 8 turns 0x12345678 into
// 0x12345378.
void set_field(int32_t* word, int shift, int32_t v) {
    const uint32_t w = static_cast<uint32_t>(*word);
    *word = static_cast<int32_t>((w & ~(0xFu << shift)) | (static_cast<uint32_t>(v & 0xF) << shift));
}

// Values that the three CPUs must hold alike go by TMR message while in step, when they are
// pool words; a word of the node's own storage is written directly.
void put_int(int32_t* slot, int32_t v) {
    const CanNetHooks& h = can_net_hooks;
    if (CpuInSync == 1 && h.send_message != nullptr && h.pool_index != nullptr) {
        const int32_t i = h.pool_index(slot, 'I');
        if (i >= 0) {
            // On this path the slot is not written here; the value arrives with the message. A
            // caller must not count on reading it back straight away.
            h.send_message(tmrcmd::kWriteInt, i, v, 0);
            return;
        }
    }
    *slot = v;
}
void put_bool(int32_t* slot, int32_t v) {
    const CanNetHooks& h = can_net_hooks;
    if (CpuInSync == 1 && h.send_message != nullptr && h.pool_index != nullptr) {
        const int32_t i = h.pool_index(slot, 'B');
        if (i >= 0) {
            h.send_message(tmrcmd::kWriteBool, i, v, 0);
            return;
        }
    }
    *slot = v;
}
uint32_t be_word(const char* p) {
    return (uint32_t(uint8_t(p[0])) << 24) | (uint32_t(uint8_t(p[1])) << 16) |
           (uint32_t(uint8_t(p[2])) << 8) | uint32_t(uint8_t(p[3]));
}
void put_text(char* slot, const char* text) {
    // A zeroed copy of full length, filled with at most 39 characters, so the text is terminated
    // and no old characters remain behind a shorter one.
    char t[kTextBytes] = {};
    std::strncpy(t, text, kTextBytes - 1);
    const CanNetHooks& h = can_net_hooks;
    if (CpuInSync == 1 && h.send_message != nullptr && h.pool_index != nullptr) {
        const int32_t i = h.pool_index(slot, 'C');
        if (i >= 0) {
            // Five messages of two words carry the 40 bytes. Message k takes bytes 8k to 8k + 7,
            // so the last one covers 32 to 39.
            for (int k = 0; k < 5; ++k)
                h.send_message(tmrcmd::kWriteText0 + k, i, static_cast<int32_t>(be_word(t + 8 * k)),
                               static_cast<int32_t>(be_word(t + 8 * k + 4)));
            return;
        }
    }
    std::memcpy(slot, t, kTextBytes);
}

// Reads up to four bytes, lowest first, without sign extension: FF FF with size 2 gives 65535.
int32_t le(const uint8_t* d, int size) {
    uint32_t v = 0;
    for (int i = 0; i < size && i < 4; ++i) v |= uint32_t(d[i]) << (8 * i);
    return static_cast<int32_t>(v);
}
// Fills four data bytes whatever the size of the transfer; the command byte tells the node how
// many of them count.
void put_le(uint8_t* d, int32_t v) {
    for (int i = 0; i < 4; ++i) d[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Restarts the timeout and clears the response counter before the frame leaves. Clearing it
// afterwards could wipe out a quick reply, and not clearing it would let the previous reply pass
// as the new one.
void send_request(ZKentNodeRecord& r, CanFrame* f) {
    *r.sdo_timer = 0;
    response(r)[0] = 0;
    // The mask keeps the 11-bit identifier and drops the control bits above it, so 0x80000605 is
    // sent as 0x605.
    CanOpenSendNmtNow(port_of(r), static_cast<int32_t>(r.client->CobIdClientToServer & 0x7FF), f, 8);
}

// Response bytes 1..3 repeat the request's index and sub-index.
bool answers(const uint8_t* b, uint8_t lo, uint8_t hi, uint8_t sub) {
    // The buffer is filled by ProcessServerResponseSdo: byte 0 counts the replies, byte 1 is the
    // command, and the index and sub-index follow from byte 2, low byte first.
    return b[0] != 0 && b[2] == lo && b[3] == hi && b[4] == sub;
}

// The expected command encodes the number of unused data bytes: 0x4F has three, 0x4B two, 0x47 one
// and 0x43 none. Size 0 is treated as 1, and a size outside 0..4 as 4.
uint8_t upload_reply(int32_t size) {
    static constexpr uint8_t kBySize[5] = {0x4F, 0x4F, 0x4B, 0x47, 0x43};
    return size >= 0 && size <= 4 ? kBySize[size] : 0x43;
}
uint8_t download_command(int32_t size) {
    static constexpr uint8_t kBySize[5] = {0x2F, 0x2F, 0x2B, 0x27, 0x23};
    return size >= 0 && size <= 4 ? kBySize[size] : 0x23;
}

// Runs one expedited transfer without blocking. The first call sends the request and sets
// kPending; later calls poll. Returns 1 while waiting, 4 when complete, 3 when the node aborted
// and 2 on timeout. After 3 or 4, f holds the reply, with its value from Data[4].
int32_t expedited(ZKentNodeRecord& r, uint8_t lo, uint8_t hi, uint8_t sub, int32_t size,
                  CanFrame* f, bool upload) {
    if (!has(r, kPending)) {
        set_bits(r, kPending);
        f->Data[0] = upload ? 0x40 : download_command(size);
        f->Data[1] = lo;
        f->Data[2] = hi;
        f->Data[3] = sub;
        if (upload) std::memset(f->Data + 4, 0, 4);
        send_request(r, f);
        return 1;
    }
    const uint8_t* b = response(r);
    if (answers(b, lo, hi, sub)) {
        const uint8_t cmd = b[1];
        // An upload may also be answered with 0x42, an expedited reply that does not state its
        // size. Another command, or a reply for a different object, is passed over and the wait
        // goes on.
        const bool complete = upload ? (cmd == upload_reply(size) || cmd == 0x42) : cmd == 0x60;
        if (complete || cmd == 0x80) {
            clear_bits(r, kPending);
            std::memcpy(f->Data, b + 1, 8);
            return complete ? 4 : 3;
        }
    }
    // Checked after the reply, so an answer that is already in the buffer counts even if the time
    // has run out.
    if (*r.sdo_timer > kTimeout_ms) {
        clear_bits(r, kPending);
        return 2;
    }
    return 1;
}

void abort_transfer(ZKentNodeRecord& r, uint8_t lo, uint8_t hi, uint8_t sub) {
    CanFrame a{};
    put_le(a.Data + 4, 0x05040000);   // SDO protocol timed out
    CO_Z_KENT_Abort_Sdo(&r, lo, hi, sub, &a);
}

// ---- step bookkeeping ----

// A step has finished: its segmented-upload state goes.
void finish(ZKentNodeRecord& r, int32_t* active) {
    // Takes back the increment made in busy. A step that ended within its first call never set
    // kActive, so it leaves the counter alone.
    if (has(r, kActive) && active != nullptr) --*active;
    clear_bits(r, kActive | kSegmented | kToggle | kSegmentMask | kPending);
}
int32_t busy(ZKentNodeRecord& r, int32_t* word, int shift, int32_t* active) {
    if (!has(r, kActive)) {   // the step begins: the last step's failure is forgotten
        set_bits(r, kActive);
        clear_bits(r, kFailed);
        if (active != nullptr) ++*active;
    }
    // A field that already shows the first attempt's failure keeps it during the retry.
    if (word != nullptr && field(word, shift) != kAborted && field(word, shift) != kTimedOut)
        set_field(word, shift, kBusy);
    return 1;
}

// The common outcome of a step: busy, done (store, go on), or failed (one more attempt when
// the second try is allowed and this was the first, else go on).
int32_t outcome(ZKentNodeRecord& r, int32_t res, int32_t* word, int shift, uint8_t next,
                int32_t* active) {
    if (res == 1 || res == 5 || res == 6) return busy(r, word, shift, active);
    if (res == 4) {
        set_field(word, shift, kDone);
        *r.Current_SDO = next;
        finish(r, active);
        return 4;
    }
    set_bits(r, kFailed);
    // The old result must be read before it is overwritten, because it tells the first attempt
    // from the second. With kSecondTry set, a first timeout stores kTimedOut and keeps the step
    // number, so the next call repeats the step; a second failure then finds that mark and moves
    // on.
    const int32_t was = field(word, shift);
    if (was == kAborted || was == kTimedOut || !has(r, kSecondTry)) *r.Current_SDO = next;
    set_field(word, shift, res == 3 ? kAborted : kTimedOut);
    finish(r, active);
    return 4;
}

// Steps that go on at the first failure (1, 3, 5 set flag 25, 9 does not).
int32_t outcome_once(ZKentNodeRecord& r, int32_t res, int32_t* word, int shift, uint8_t next,
                     bool flag_failure, int32_t* active) {
    if (res == 1) return busy(r, word, shift, active);
    if (res == 4) {
        set_field(word, shift, kDone);
    } else {
        if (flag_failure) set_bits(r, kFailed);
        set_field(word, shift, res == 3 ? kAborted : kTimedOut);
    }
    *r.Current_SDO = next;
    finish(r, active);
    return 4;
}

// Compares the function code read in step 18 with the one configured for this node. Steps that
// depend on the module type send nothing when they differ.
bool function_matches(const ZKentNodeRecord& r) { return *r.NODE_FUNC == *r.expected_function; }

int entries_per_channel(const ZKentNodeRecord& r) {
    return static_cast<int>((flags(r) >> kEntriesShift) & 7);
}

const ZKentModuleType& module_of(const ZKentNodeRecord& r) {
    // The type index comes from the module's reply: bounded to the table.
    const uint32_t k = (static_cast<uint32_t>(*r.NODE_FUNC) >> 12) & 0xFF;
    // Bits 12 to 19 give the type: a function code of 0x2000 selects row 2, and one of 0x9000
    // falls back to the empty row 0.
    return z_kent_modules[k < 8 ? k : 0];
}

// Appends a segment's bytes to a string, keeping at most 39 characters and the terminator.
void append_segment(char* text, const uint8_t* data) {
    // Bits 1 to 3 of the segment's command count its unused bytes: 0x05 has two, so five
    // characters are taken. Bit 0 marks the last segment.
    const int n = 7 - ((data[0] >> 1) & 7);
    size_t len = strnlen(text, kTextBytes - 1);
    for (int i = 0; i < n && len < static_cast<size_t>(kTextBytes - 1); ++i) text[len++] = static_cast<char>(data[1 + i]);
    text[len] = 0;
}

// Collects a text over several calls. Nothing is kept locally between them, so each segment is
// appended to what dest holds at that time.
int32_t segmented_step(ZKentNodeRecord& r, uint8_t lo, uint8_t hi, char* dest, int shift,
                       uint8_t next, int32_t* active) {
    CanFrame f{};
    char text[kTextBytes];
    const int32_t res = CO_Z_KENT_SegmentedUpload(&r, lo, hi, 0, &f);
    // The node has accepted the upload, so the old text is emptied before the first segment
    // arrives.
    if (res == 5) put_text(dest, "");
    if (res == 6 || (res == 4 && has(r, kSegmented))) {
        std::memcpy(text, dest, kTextBytes);
        text[kTextBytes - 1] = 0;
        append_segment(text, f.Data);
        put_text(dest, text);
    }
    // Must come after the text has been stored: outcome ends in finish, which clears the
    // kSegmented flag tested above.
    return outcome(r, res, r.identity_results, shift, next, active);
}

// Channel configuration (step 20).
int32_t channel_configuration(ZKentNodeRecord& r, int32_t* active) {
    const int e_count = entries_per_channel(r);
    const int n = *r.channel_count;
    const ZKentModuleType& m = module_of(r);
    bool all_done = !function_matches(r);
    if (!all_done) {
        if (*r.Chan_Cnfg_Sdo_Count >= e_count || *r.Chan_Cnfg_Sdo_Count >= m.length) {
            all_done = true;
        } else {
            // Entries are 4 bytes long with the high index byte first, so entry[1] is passed as
            // the low byte. Entry 2 of the thermocouple list starts at byte 8 and names object
            // 0x2266.
            const uint8_t* entry = m.list + 4 * *r.Chan_Cnfg_Sdo_Count;
            const int32_t res = Process_CO_Z_Chan_Config(&r, entry[1], entry[0], entry[2], entry[3]);
            if (res == 1) return busy(r, r.step_results, 24, active);
            if (*r.Chan_Cnfg_Sdo_Count >= e_count || *r.Chan_Cnfg_Sdo_Count >= m.length)
                all_done = true;
            else
                return 4;
        }
    }
    *r.Chan_Cnfg_Sdo_Count = 0;
    // The step counts as done only if each fitted channel has kDone for each of its entries. With
    // the wrong module nothing was sent and the result stays kDone; final_check reports that case
    // through the function code.
    int32_t result = kDone;
    if (function_matches(r))
        for (int ch = 0; ch < n; ++ch) {
            const ZKentChanVar& v = r.Chan_Vars[ch];
            if (v.value == nullptr) continue;
            for (int e = 0; e < e_count; ++e)
                if (field(v.result, 4 * e) != kDone) result = kAborted;
        }
    set_field(r.step_results, 24, result);
    *r.Current_SDO = 21;
    finish(r, active);
    return 4;
}

// Message timing (steps 29..36): the module's transmit PDO event timers.
int32_t message_timing(ZKentNodeRecord& r, int32_t* active) {
    const uint8_t step = *r.Current_SDO;
    // Steps 29 to 36 use the eight fields of Msg_Sdo_Stat in order: step 29 at shift 0, step 36 at
    // shift 28.
    const int shift = 4 * (step - 29);
    const uint8_t next = static_cast<uint8_t>(step + 1);
    int k = -1;
    uint8_t pdo_lo = 0;
    if (function_matches(r) && (static_cast<uint32_t>(*r.NODE_FUNC) & 0x80000000u) != 0) {
        // Modules of the rev-text family (none is expected in this configuration): their own
        // timing objects 0x226A..0x226D, sub-index 1 for steps 29..32 and 2 for 33..36.
        const uint8_t* e = rt_msg_info_sdo_index + 4 * (step - 29);
        CanFrame f{};
        int32_t period = r.Node_Msg_Info[(step - 29) % 3] != nullptr ? *r.Node_Msg_Info[(step - 29) % 3] : 0;
        if (period > 1000) period = 1000;
        put_le(f.Data + 4, period);
        const int32_t res = CO_Z_KENT_ExpeditedDownload(&r, e[1], e[0], e[2], e[3], &f);
        return outcome(r, res, r.Msg_Sdo_Stat, shift, next, active);
    }
    if (function_matches(r)) {
        // Picks the period's place k in Node_Msg_Info and the low byte of the PDO index 0x18xx.
        // Combinations without an entry leave k at -1.
        switch (static_cast<uint32_t>(*r.NODE_FUNC) & 0xF000) {
        case 0x6000:   // analog I/O: 29 -> 0x1803, 30 -> 0x1801, 31 -> 0x1802
            if (step == 29) { k = 0; pdo_lo = 0x03; }
            if (step == 30) { k = 1; pdo_lo = 0x01; }
            if (step == 31) { k = 2; pdo_lo = 0x02; }
            break;
        case 0x1000:   // RTD and thermocouple
        case 0x2000:
        case 0x3000:
            if (step == 30) { k = 1; pdo_lo = 0x01; }
            if (step == 31) { k = 2; pdo_lo = 0x02; }
            break;
        case 0x5000:   // contact input, relay output
        case 0x4000:
            if (step == 29) { k = 0; pdo_lo = 0x00; }
            break;
        default: break;
        }
    }
    if (k < 0) {
        // Nothing has to be written in this step, but its field must still show success because
        // final_check compares the whole word. A contact input writes 0x1800 in step 29 and passes
        // through here in steps 30 to 36.
        set_field(r.Msg_Sdo_Stat, shift, kDone);
        *r.Current_SDO = next;
        finish(r, active);
        return 4;
    }
    CanFrame f{};
    int32_t period = r.Node_Msg_Info[k] != nullptr ? *r.Node_Msg_Info[k] : 0;
    // The limit keeps the period within the two bytes that are sent.
    if (period > 1000) period = 1000;
    put_le(f.Data + 4, period);
    const int32_t res = CO_Z_KENT_ExpeditedDownload(&r, pdo_lo, 0x18, 5, 2, &f);
    return outcome(r, res, r.Msg_Sdo_Stat, shift, next, active);
}

void final_check(ZKentNodeRecord& r) {
    // The first comparison also requires bits 8 to 15 of step_results to be zero. The
    // configuration steps do not write them, and start_configuration cleared them; step 5 uses
    // bits 8 to 11, but outside this sequence.
    const bool ok = function_matches(r) && static_cast<uint32_t>(*r.step_results) == 0x88880088u &&
                    static_cast<uint32_t>(*r.identity_results) == 0x88888888u &&
                    static_cast<uint32_t>(*r.Msg_Sdo_Stat) == 0x88888888u;
    put_bool(r.cfg_fault, ok ? 0 : 1);
}

// Clears the results and identity data of the previous run. The result words must be zero, since a
// failure left in them would make outcome take a first failure for the second and skip the retry.
void start_configuration(ZKentNodeRecord& r) {
    clear_bits(r, kStartRequest);
    *r.step_results = 0;
    *r.identity_results = 0;
    *r.Msg_Sdo_Stat = 0;
    put_int(r.VENDOR_ID, 0);
    put_int(r.PART_NUM, 0);
    put_int(r.REV_NUM, 0);
    put_int(r.SERIAL_NUM, 0);
    put_int(r.NODE_FUNC, 0);
    put_text(r.DEVICE_NM, "");
    put_text(r.SW_VER, "");
    for (int ch = 0; ch < *r.channel_count; ++ch)
        if (r.Chan_Vars[ch].value != nullptr) *r.Chan_Vars[ch].result = 0;
    // The fault stays set for the whole run, until final_check clears it after a complete success.
    put_bool(r.cfg_fault, 1);
    put_bool(r.dup_node, 0);
    *r.Current_SDO = 14;
}

}  // namespace

int32_t CO_Z_KENT_ExpeditedUpload(ZKentNodeRecord* node, uint8_t lo, uint8_t hi, uint8_t sub,
                                  int32_t size, CanFrame* f) {
    return expedited(*node, lo, hi, sub, size, f, true);
}

// The caller puts the value into f->Data from byte 4 before the call. It is used when the request
// is sent; later calls just poll.
int32_t CO_Z_KENT_ExpeditedDownload(ZKentNodeRecord* node, uint8_t lo, uint8_t hi, uint8_t sub,
                                    int32_t size, CanFrame* f) {
    return expedited(*node, lo, hi, sub, size, f, false);
}

// Reads an object in segments, one exchange per call. kSegmented separates the opening request
// from the segment requests, and kPending shows whether a request is out. Besides 1 to 4, as in
// expedited, it returns 5 when the upload has been accepted and 6 for a segment with more to
// follow.
int32_t CO_Z_KENT_SegmentedUpload(ZKentNodeRecord* node, uint8_t lo, uint8_t hi, uint8_t sub,
                                  CanFrame* f) {
    ZKentNodeRecord& r = *node;
    const uint8_t* b = response(r);
    if (!has(r, kSegmented)) {
        if (!has(r, kPending)) {
            set_bits(r, kPending);
            f->Data[0] = 0x40;
            f->Data[1] = lo;
            f->Data[2] = hi;
            f->Data[3] = sub;
            std::memset(f->Data + 4, 0, 4);
            send_request(r, f);
            return 1;
        }
        // 0x41 accepts a segmented upload and states its size. Apart from this and an abort,
        // replies leave the wait running until the timeout.
        if (answers(b, lo, hi, sub) && (b[1] == 0x41 || b[1] == 0x80)) {
            clear_bits(r, kPending);
            std::memcpy(f->Data, b + 1, 8);
            if (b[1] == 0x80) return 3;
            set_bits(r, kSegmented);
            return 5;
        }
        if (*r.sdo_timer > kTimeout_ms) {
            clear_bits(r, kPending);
            abort_transfer(r, lo, hi, sub);
            return 2;
        }
        return 1;
    }
    if (!has(r, kPending)) {
        set_bits(r, kPending);
        std::memset(f->Data, 0, 8);
        // Segment requests alternate between 0x60 and 0x70, so a repeated or lost segment can be
        // noticed. The first one is 0x60 because finish cleared kToggle.
        f->Data[0] = static_cast<uint8_t>(0x60 | (has(r, kToggle) ? 0x10 : 0));
        send_request(r, f);
        set_flags(r, flags(r) ^ kToggle);
        return 1;
    }
    // A segment carries no index, so answers() cannot be used here; the first reply counted since
    // the request is taken.
    if (b[0] != 0) {
        clear_bits(r, kPending);
        const uint8_t cmd = b[1];
        std::memcpy(f->Data, b + 1, 8);
        if (cmd == 0x80) return 3;
        // The request's toggle is the one before the flip.
        const uint8_t sent_toggle = has(r, kToggle) ? 0 : 0x10;
        // After a request of 0x60 the reply must have bit 4 clear, after 0x70 it must be set. So
        // 0x00 fits the first request, and 0x11 fits the second and ends the upload.
        if ((cmd & 0xE0) == 0 && (cmd & 0x10) == sent_toggle) {
            const uint32_t seg = ((flags(r) & kSegmentMask) + 1) & kSegmentMask;
            set_flags(r, (flags(r) & ~kSegmentMask) | seg);
            return (cmd & 1) ? 4 : 6;
        }
        // A wrong toggle or command ends the upload on both sides: the node is told to drop it,
        // and the caller sees the same result as for an abort by the node.
        abort_transfer(r, lo, hi, sub);
        return 3;
    }
    if (*r.sdo_timer > kTimeout_ms) {
        clear_bits(r, kPending);
        abort_transfer(r, lo, hi, sub);
        return 2;
    }
    return 1;
}

// The caller must have put the abort code into f->Data from byte 4. No reply is awaited, so the
// timer and the response counter stay as they are.
int32_t CO_Z_KENT_Abort_Sdo(ZKentNodeRecord* node, uint8_t lo, uint8_t hi, uint8_t sub, CanFrame* f) {
    ZKentNodeRecord& r = *node;
    f->Data[0] = 0x80;
    f->Data[1] = lo;
    f->Data[2] = hi;
    f->Data[3] = sub;
    CanOpenSendNmtNow(port_of(r), static_cast<int32_t>(r.client->CobIdClientToServer & 0x7FF), f, 8);
    return 4;
}

int32_t CO_Z_KENT_ResetNode(ZKentNodeRecord* node) {
    ZKentNodeRecord& r = *node;
    // Read before the reset command goes out, so that a boot-up caused by the reset is counted
    // after this mark.
    const uint8_t boots = r.error_control->BootUpsReceived;
    if (!has(r, kPending)) {
        CanFrame f{};
        f.Data[0] = 0x81;
        f.Data[1] = static_cast<uint8_t>(*r.NODE_ID);
        *r.boot_mark = boots;
        clear_bits(r, kFailed);
        CanOpenSendNmtNow(port_of(r), 0, &f, 2);
        *r.sdo_timer = 0;
        set_bits(r, kPending);
        return 1;
    }
    // Only a boot-up counted after the request shows that the node was reset.
    const bool booted = boots != static_cast<uint8_t>(*r.boot_mark);
    // Even after the boot-up has been seen, the step waits until kTimeout_ms has passed since the
    // reset command before it goes on to 15.
    if (booted && *r.sdo_timer > kTimeout_ms) {
        clear_bits(r, kPending);
        set_field(r.step_results, 0, kDone);
        *r.Current_SDO = 15;
        return 4;
    }
    if (!booted && *r.sdo_timer > kTimeout_ms + 1) {
        clear_bits(r, kPending);
        set_bits(r, kFailed);
        const bool timed_out_before = field(r.step_results, 0) == kTimedOut;
        set_field(r.step_results, 0, kTimedOut);
        *r.Current_SDO = has(r, kSecondTry) && !timed_out_before ? 14 : 15;
        return 1;
    }
    set_field(r.step_results, 0, kBusy);
    return 1;
}

int32_t CO_Z_KENT_ResetNodeAlarm(ZKentNodeRecord* node) {
    ZKentNodeRecord& r = *node;
    CanFrame f{};
    f.Data[0] = 0x83;
    f.Data[1] = static_cast<uint8_t>(*r.NODE_ID);
    CanOpenSendNmtNow(port_of(r), 0, &f, 2);
    return 4;
}

int32_t Process_CO_Object_Identity(ZKentNodeRecord* node) {
    ZKentNodeRecord& r = *node;
    // Valid in steps 21 to 24 alone, since sub - 1 indexes the four destinations. Step 23 reads
    // sub-index 3 of object 0x1018 into REV_NUM.
    const int sub = *r.Current_SDO - 20;   // steps 21..24: sub-indices 1..4
    CanFrame f{};
    const int32_t res = CO_Z_KENT_ExpeditedUpload(&r, 0x18, 0x10, static_cast<uint8_t>(sub), 4, &f);
    if (res == 4) {
        int32_t* const dest[4] = {r.VENDOR_ID, r.PART_NUM, r.REV_NUM, r.SERIAL_NUM};
        put_int(dest[sub - 1], le(f.Data + 4, 4));
    }
    return res;
}

// Sends one entry to one channel. The list's sub-index is ignored because the channel number takes
// its place in the request.
int32_t Process_CO_Z_Chan_Config(ZKentNodeRecord* node, uint8_t lo, uint8_t hi, uint8_t, int32_t size) {
    ZKentNodeRecord& r = *node;
    const int e_count = entries_per_channel(r);
    const int n = *r.channel_count;
    const int e = *r.Chan_Cnfg_Sdo_Count;
    // Skip channels that are not fitted.
    while (*r.Chan_Count >= 1 && *r.Chan_Count <= n && r.Chan_Vars[*r.Chan_Count - 1].value == nullptr)
        ++*r.Chan_Count;
    if (*r.Chan_Count < 1) *r.Chan_Count = 1;
    // The remaining channels were not fitted, so this entry is finished: the next call starts with
    // channel 1 of the next entry.
    if (*r.Chan_Count > n) {
        *r.Chan_Count = 1;
        ++*r.Chan_Cnfg_Sdo_Count;
        return 4;
    }
    const int ch = *r.Chan_Count;
    ZKentChanVar& v = r.Chan_Vars[ch - 1];
    CanFrame f{};
    // The data is laid out channel by channel. With 3 entries per channel, entry 1 of channel 2 is
    // element 4. Without a source, 0 is sent.
    const int32_t* src = r.Chan_Config_Data != nullptr ? r.Chan_Config_Data[(ch - 1) * e_count + e] : nullptr;
    put_le(f.Data + 4, src != nullptr ? *src : 0);
    const int32_t res = CO_Z_KENT_ExpeditedDownload(&r, lo, hi, static_cast<uint8_t>(ch), size, &f);
    if (res == 1) {
        if (field(v.result, 4 * e) != kAborted && field(v.result, 4 * e) != kTimedOut)
            set_field(v.result, 4 * e, kBusy);
        return 1;
    }
    bool advance = true;
    if (res == 4) {
        set_field(v.result, 4 * e, kDone);
    } else {
        set_bits(r, kFailed);
        const int32_t was = field(v.result, 4 * e);
        // A first failure keeps the channel number when a second try is allowed, so the next call
        // sends the same value again.
        advance = was == kAborted || was == kTimedOut || !has(r, kSecondTry);
        set_field(v.result, 4 * e, res == 3 ? kAborted : kTimedOut);
    }
    // The channel number is raised only when advance is true. After the last channel it returns to
    // 1 and the next entry begins.
    if (advance && ++*r.Chan_Count > n) {
        *r.Chan_Count = 1;
        ++*r.Chan_Cnfg_Sdo_Count;
    }
    // Returned after a failure as well; the failure is kept in the channel's result field, from
    // which channel_configuration forms the overall result.
    return 4;
}

// Carries out one step for one node and returns without waiting: 1 while a reply is outstanding, 4
// when the caller can go on. active may be null; otherwise it counts the nodes whose step is under
// way.
int32_t Process_CO_Z_KENT_Sdo(ZKentNodeRecord* node, int32_t* active) {
    if (node == nullptr || node->flags == nullptr || node->Current_SDO == nullptr) return 4;
    ZKentNodeRecord& r = *node;
    CanFrame f{};
    uint8_t& step = *r.Current_SDO;
    switch (step) {
    case 0:
        // Step 0 is idle and leaves only on a start request, which start_configuration clears, so
        // that one request starts one run.
        if (!has(r, kStartRequest)) return 4;
        start_configuration(r);
        clear_bits(r, kFailed);
        [[fallthrough]];
    case 14:
        return CO_Z_KENT_ResetNode(&r);
    // Resting points: nothing here moves on from them, so Current_SDO has to be set from outside
    // for the node to continue.
    case 15: case 17: case 10: case 13: case 38: case 255: case 2: case 4: case 6: case 8:
        return 4;
    case 16: {
        const int32_t res = CO_Z_KENT_ExpeditedUpload(&r, 0x64, 0x22, 2, 1, &f);
        if (res == 4) *r.This_Port = f.Data[4];
        return outcome(r, res, r.step_results, 28, 17, active);
    }
    case 9: {
        // Writes 1 to object 0x2264, sub-index 1, or 2 when kSecondTry is set.
        put_le(f.Data + 4, 1 + (has(r, kSecondTry) ? 1 : 0));
        const int32_t res = CO_Z_KENT_ExpeditedDownload(&r, 0x64, 0x22, 1, 1, &f);
        return outcome_once(r, res, r.identity_results, 28, 11, false, active);
    }
    case 11:
        // A plain delay of 500 ms with no request sent. kPending merely marks that the timer has
        // been started.
        if (!has(r, kPending)) {
            *r.sdo_timer = 0;
            set_bits(r, kPending);
            return 1;
        }
        if (*r.sdo_timer > 500) {
            step = 10;
            finish(r, active);
            return 4;
        }
        return 1;
    case 12: {
        const int32_t res = CO_Z_KENT_ExpeditedUpload(&r, 0x18, 0x10, 4, 4, &f);
        if (res == 1) return busy(r, nullptr, 0, active);
        if (res == 4) put_int(r.Serial_Num_Tmp, le(f.Data + 4, 4));
        // send_request set the counter to zero, so a value above 1 means that more than one reply
        // came to a single request, which is taken as two nodes sharing the id.
        if (response(r)[0] > 1) put_bool(r.dup_node, 1);
        step = 13;
        finish(r, active);
        return 4;
    }
    case 18: {
        const int32_t res = CO_Z_KENT_ExpeditedUpload(&r, 0x00, 0x20, 0, 4, &f);
        if (res == 4) put_int(r.NODE_FUNC, le(f.Data + 4, 4));
        return outcome(r, res, r.identity_results, 20, 19, active);
    }
    case 19: {
        const uint32_t fn = static_cast<uint32_t>(*r.NODE_FUNC) & 0xF000;
        // Modules other than analog I/O and relay output have nothing to write here, so the step
        // is recorded as done without a request.
        if (!function_matches(r) || (fn != 0x6000 && fn != 0x4000))
            return outcome(r, 4, r.step_results, 16, 20, active);
        // Sets the event timer of a receive PDO, 0x1403 for analog I/O and 0x1400 for relay
        // output, to 100 above the configured period.
        put_le(f.Data + 4, (r.Node_Tx_Msg_Info != nullptr ? *r.Node_Tx_Msg_Info : 0) + 100);
        const int32_t res = CO_Z_KENT_ExpeditedDownload(&r, fn == 0x6000 ? 0x03 : 0x00, 0x14, 5, 2, &f);
        return outcome(r, res, r.step_results, 16, 20, active);
    }
    case 20:
        return channel_configuration(r, active);
    case 21: case 22: case 23: case 24: {
        const int shift = 4 * (step - 21);
        const uint8_t next = static_cast<uint8_t>(step + 1);
        return outcome(r, Process_CO_Object_Identity(&r), r.identity_results, shift, next, active);
    }
    case 25:
        return segmented_step(r, 0x08, 0x10, r.DEVICE_NM, 16, 26, active);
    case 26:
        return segmented_step(r, 0x0A, 0x10, r.SW_VER, 24, 27, active);
    case 27: {
        // Writing 0 to 0x1017, the producer heartbeat time, turns off the node's heartbeat.
        put_le(f.Data + 4, 0);
        const int32_t res = CO_Z_KENT_ExpeditedDownload(&r, 0x17, 0x10, 0, 2, &f);
        return outcome(r, res, r.step_results, 20, 28, active);
    }
    case 28: {
        // Only function codes with bit 31 set get the SYNC period in 0x1006; for the others the
        // step counts as done.
        if ((static_cast<uint32_t>(*r.NODE_FUNC) & 0x80000000u) == 0)
            return outcome(r, 4, r.step_results, 4, 29, active);
        put_le(f.Data + 4, *r.Sync_Rate);
        const int32_t res = CO_Z_KENT_ExpeditedDownload(&r, 0x06, 0x10, 0, 4, &f);
        return outcome(r, res, r.step_results, 4, 29, active);
    }
    case 29: case 30: case 31: case 32: case 33: case 34: case 35: case 36:
        return message_timing(r, active);
    case 37:
        final_check(r);
        step = 38;
        return 4;
    case 254: {
        // Sent lowest byte first, the number becomes 73 61 76 65, the signature that object 0x1010
        // requires before it stores parameters.
        put_le(f.Data + 4, 0x65766173);   // "save"
        const int32_t res = CO_Z_KENT_ExpeditedDownload(&r, 0x10, 0x10, 1, 4, &f);
        if (res == 1) return busy(r, nullptr, 0, active);
        if (res == 4) step = 255;   // a failed store is sent again at the next call
        finish(r, active);
        return 4;
    }
    case 1: {
        const int32_t res = CO_Z_KENT_ExpeditedUpload(&r, 0x01, 0x10, 0, 1, &f);
        if (res == 4) *r.Node_Diag = f.Data[4];
        return outcome_once(r, res, r.Msg_Sdo_Stat, 28, 2, true, active);
    }
    case 3: {
        const int ch = *r.Chan_Count;
        const int32_t res = CO_Z_KENT_ExpeditedUpload(&r, 0x68, 0x22, static_cast<uint8_t>(ch), 2, &f);
        // A channel number out of range or a channel that is not fitted drops the value, but the
        // step still completes.
        if (res == 4 && ch >= 1 && ch <= *r.channel_count && r.Chan_Vars[ch - 1].value != nullptr)
            *r.Chan_Vars[ch - 1].value = le(f.Data + 4, 2);
        return outcome_once(r, res, r.Msg_Sdo_Stat, 24, 4, true, active);
    }
    case 5: {
        const int32_t res = CO_Z_KENT_ExpeditedUpload(&r, 0x12, 0x22, 0, 1, &f);
        if (res == 4) *r.Node_Temp = f.Data[4];
        return outcome_once(r, res, r.step_results, 8, 6, true, active);
    }
    case 7:
        CO_Z_KENT_ResetNodeAlarm(&r);
        step = 0;
        return 4;
    default:
        // An unknown step number returns the node to idle, where it waits for a start request.
        step = 0;
        return 4;
    }
}
