// Compatibility of a backup CPU with the master, and the memory copy that follows a compatible
// verdict. Each CPU publishes a compatibility record in its own FPGA memory; the master reads
// the backup's over VME, writes its verdict into the backup's status word, and then copies its
// pools (and ladder images) into the backup in blocks of at most 400 words, paced by the
// backup's acknowledgement of each block.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "runtime/ladder/ll_map.h"
#include "runtime/ladder/ll_memory.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/redundancy/red_link.h"
#include "runtime/redundancy/redundancy.h"
#include "runtime/tmr/tmr_msg.h"

// Decides whether two CPUs may run as a redundant pair and then moves the master's data across.
// LoadCompatableData has to publish the record and reset the handshake words before IsCompatable
// runs on both CPUs, one as master and one as backup, each polling for the other's writes. After a
// good verdict, RedMemoryUpdateMaster sends sections while RedMemoryUpdateNew on the backup takes
// them; the copy control word hands the window back and forth. The tunable checks and
// IsBlockTouchable work on local tables and the published revision, apart from that handshake.
RedAppTables red_app;
// Set to 1 only by the same-build verdict; a backup accepted through on-line changes leaves it at
// 0.
int32_t CurrentAppsMatch = 0;
// Refusals on the master OR their bits in, so causes from several attempts add up here.
uint32_t OLC_SyncAlarm = 0;
// Left is the CPU in slot 1, right is the other one; the master fills in both during its check.
int32_t LeftCpuRevision = 0;
int32_t RightCpuRevision = 0;

namespace {

constexpr int kVerdictReads = 202;      // 100 ms apart: about 20 s
constexpr int kAckReads = 1000;         // 5 ms apart: 5 s per block
constexpr int kBlockReads = 4000;       // 5 ms apart: 20 s without a block

// The same offsets serve both CPUs: own_ goes through the local FPGA, peer_ reaches the other
// CPU's memory over VME.
uint32_t own_rd(uint32_t off) { return KZIO_fpgaRdUint32(redreg::kMemory + off); }
void own_wr(uint32_t off, uint32_t v) { KZIO_fpgaWrUint32(redreg::kMemory + off, v); }
uint32_t peer_rd(uint32_t off) { return KZIO_vmeRdUint32(VmeBase + off); }
void peer_wr(uint32_t off, uint32_t v) { KZIO_vmeWrUint32(VmeBase + off, v); }

// Text in words: the first byte in the most significant position.
void pack_text(const char* text, int bytes, uint32_t off) {
    // `bytes` must be a multiple of 4 and at most 32. Copying at most bytes - 1 characters into
    // the zeroed buffer keeps the field's last byte zero, so a published text is terminated.
    char buf[32] = {};
    if (text != nullptr) std::memcpy(buf, text, ::strnlen(text, static_cast<size_t>(bytes - 1)));
    for (int w = 0; w < bytes / 4; ++w) {
        uint32_t v = 0;
        // "ABCD" becomes 0x41424344, whatever the byte order of the CPU.
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(buf[4 * w + i]);
        own_wr(off + 4 * static_cast<uint32_t>(w), v);
    }
}

// Reads `bytes` of the backup's text at `off` into out (bytes + 1, always terminated).
void peer_text(uint32_t off, int bytes, char* out) {
    for (int w = 0; w < bytes / 4; ++w) {
        const uint32_t v = peer_rd(off + 4 * static_cast<uint32_t>(w));
        // Undoes pack_text: 0x41424344 gives 'A' from the shift by 24 and 'D' from the shift by 0.
        for (int i = 0; i < 4; ++i) out[4 * w + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFFu);
    }
    out[bytes] = 0;
}

// The own text as published in a field of `bytes` (at most bytes - 1 characters).
void field_text(const char* text, int bytes, char* out) {
    // Cuts at the same length as pack_text, so a long own text still compares equal to its
    // published, shortened form.
    std::memset(out, 0, static_cast<size_t>(bytes) + 1);
    if (text != nullptr) std::memcpy(out, text, ::strnlen(text, static_cast<size_t>(bytes - 1)));
}

void log_olc(const char* text) { KZLogOLCEvent(text, 1); }

// Waits for the master's verdict by polling the own status word, which the master writes over VME.
// Returns 0 when accepted, and -1 on a refusal or when the reads run out. A check request is
// answered inside the loop, which then goes on waiting for the final verdict.
int32_t backup_side() {
    for (int read = 0; read < kVerdictReads; ++read) {
        const uint32_t status = own_rd(redmem::kStatus);
        const char* refusal = nullptr;
        switch (status) {
        case redstat::kSameBuild: CurrentAppsMatch = 1; return 0;
        case redstat::kCheckRequest:
            own_wr(redmem::kCheckValue,
                   static_cast<uint32_t>(GenRedundantCRC(static_cast<int32_t>(own_rd(redmem::kRevisionIndex)))));
            // Must follow the check value: the master reads that value as soon as it sees
            // kCheckReady.
            own_wr(redmem::kStatus, redstat::kCheckReady);
            break;
        case redstat::kCompatibleOlc: log_olc("CPU: Backup  -  Compatible Application running!"); return 0;
        case redstat::kNoPermissive: refusal = "CPU: Backup  -  DYX permissive is not enabled"; break;
        case redstat::kNotUsed:
            SendAppState(3, "CPU: Backup  -  not used");
            PrintBaselineRevisionInfo();
            return -1;
        case redstat::kFootprint: refusal = "CPU: Backup  -  Footprint not compatible"; break;
        case redstat::kGenerator: refusal = "CPU: Backup  -  Plenk version not compatible"; break;
        case redstat::kBaseline: refusal = "CPU: Backup  -  Baseline is not compatible"; break;
        case redstat::kRevisions: refusal = "CPU: Backup  -  REVISION blocks are not compatible"; break;
        default: break;
        }
        if (refusal != nullptr) {
            log_olc(refusal);
            PrintBaselineRevisionInfo();
            return -1;
        }
        KZOS_SleepMillisec(100);
    }
    return -1;
}

// Puts the verdict where backup_side polls for it and records the alarm locally. The result is
// always -1, so a caller can return it directly or report first and return -1 itself.
int32_t refuse(uint32_t status, uint32_t alarm) {
    peer_wr(redmem::kStatus, status);
    OLC_SyncAlarm |= alarm;
    return -1;
}

// Checks run from generator to footprint to build date; only a differing build goes on to the
// permissive, baseline and revision checks. Each verdict goes into the backup's status word.
// Returns 0 when the backup may run, otherwise -1.
int32_t master_side() {
    char theirs[redmem::kDateBytes + 1];
    char mine[redmem::kDateBytes + 1];
    char text[160];
    // Code-generator version and release date, each within its 16-byte field.
    peer_text(redmem::kGenVersion, redmem::kDateBytes, theirs);
    // The read spans kDateBytes, more than this field holds, so the text is cut at the field's end
    // before the comparison.
    theirs[redmem::kTextBytes - 1] = 0;
    field_text(red_app.gen_version, redmem::kTextBytes, mine);
    if (std::strcmp(theirs, mine) != 0) {
        std::snprintf(text, sizeof text, "CPU: SysCon - Backup Plenk Version(%s) Not Compatible(%s)",
                      theirs[0] == 0 ? "Version Not Available" : theirs, mine);
        log_olc(text);
        return refuse(redstat::kGenerator, redolc::kGenerator);
    }
    peer_text(redmem::kGenDate, redmem::kDateBytes, theirs);
    theirs[redmem::kTextBytes - 1] = 0;
    field_text(red_app.gen_date, redmem::kTextBytes, mine);
    if (std::strcmp(theirs, mine) != 0) {
        std::snprintf(text, sizeof text, "CPU: SysCon - Backup Plenk Release Date (%s) Not Compatible %s",
                      theirs, mine);
        log_olc(text);
        return refuse(redstat::kGenerator, redolc::kGenerator);
    }
    // Part number and version are both checked before refusing, so that a double mismatch logs
    // both messages.
    bool footprint_bad = false;
    if (static_cast<uint32_t>(KZGetFootprintPartNumberInt()) != peer_rd(redmem::kFootprintPn)) {
        log_olc("CPU: SysCon  -  Backup Footprint PN Not Compatible");
        footprint_bad = true;
    }
    if (static_cast<uint32_t>(KZGetFootprintVersionInt()) != peer_rd(redmem::kFootprintVersion)) {
        log_olc("CPU: SysCon  -  Backup Footprint Version Not Compatible!");
        footprint_bad = true;
    }
    if (footprint_bad) return refuse(redstat::kFootprint, redolc::kFootprint);

    // The same build needs no revision check.
    peer_text(redmem::kBuildDate, redmem::kDateBytes, theirs);
    // At most 26 characters of the backup's date take part, so the own build date must fit in 26
    // characters to match.
    theirs[26] = 0;
    if (std::strcmp(theirs, red_app.build_date != nullptr ? red_app.build_date : "") == 0) {
        peer_wr(redmem::kStatus, redstat::kSameBuild);
        // The backup polls every 100 ms, so this pause spans about twenty of its reads.
        KZOS_SleepMillisec(2000);
        LeftCpuRevision = RightCpuRevision = _OnLineRevisionCount;
        CurrentAppsMatch = 1;
        std::snprintf(text, sizeof text, "CPU: SysCon - Backup Application running - REVISION %d",
                      static_cast<int>(_OnLineRevisionCount));
        log_olc(text);
        return 0;
    }

    // Another build: acceptable only through on-line changes made on a common baseline.
    if (_SYS_INFO_KZC_OL_EN != 1) {
        log_olc("CPU: SysCon  -  OLC not allowed, DYX permissive not set");
        refuse(redstat::kNoPermissive, redolc::kPermissive);
        PrintBaselineRevisionInfo();
        return -1;
    }
    const int32_t their_count = static_cast<int32_t>(peer_rd(redmem::kRevisionCount));
    const uint32_t b0 = peer_rd(redmem::kBaseline);
    const uint32_t b1 = peer_rd(redmem::kBaseline + 4);
    const char* baseline = nullptr;
    // A baseline counts as unset only when both words are 0. This test comes first, so two unset
    // baselines are refused although they are equal.
    if (_SysBaselineVal[0] == 0 && _SysBaselineVal[1] == 0) baseline = "CPU: SysCon  -  OLC not allowed, Baseline not set";
    else if (_SysBaselineVal[0] != b0 || _SysBaselineVal[1] != b1) baseline = "CPU: SysCon  -  OLC not allowed, Baselines do not match";
    if (baseline != nullptr) {
        log_olc(baseline);
        refuse(redstat::kBaseline, redolc::kBaseline);
        PrintBaselineRevisionInfo();
        return -1;
    }
    if (CpuSlot == 1) {
        LeftCpuRevision = _OnLineRevisionCount;
        RightCpuRevision = their_count;
    } else {
        LeftCpuRevision = their_count;
        RightCpuRevision = _OnLineRevisionCount;
    }
    // The lower count is the latest revision both CPUs have reached. With 5 here and 3 on the
    // backup, both sides compute the check for revision 3.
    const int32_t m = their_count < _OnLineRevisionCount ? their_count : _OnLineRevisionCount;
    // The index goes out before the request, because the backup reads it as soon as it sees
    // kCheckRequest.
    peer_wr(redmem::kRevisionIndex, static_cast<uint32_t>(m));
    peer_wr(redmem::kStatus, redstat::kCheckRequest);
    const uint32_t mine_check = static_cast<uint32_t>(GenRedundantCRC(m));
    bool answered = false;
    // Silence is bounded by the same 202 reads as the backup's own wait; the loop ends early once
    // the check value is ready.
    for (int read = 0; read < kVerdictReads && !answered; ++read) {
        answered = peer_rd(redmem::kStatus) == redstat::kCheckReady;
        if (!answered) KZOS_SleepMillisec(100);
    }
    if (!answered) {
        log_olc("CPU: SysCon  -  Backup failed to respond ECode3");
        return -1;
    }
    if (peer_rd(redmem::kCheckValue) != mine_check) {
        log_olc("CPU: SysCon  -  REVISION blocks are not compatible");
        refuse(redstat::kRevisions, redolc::kRevisions);
        PrintBaselineRevisionInfo();
        return -1;
    }
    std::snprintf(text, sizeof text, "CPU: SysCon - Compatible Application running! L_REV=%d,R_REV=%d",
                  static_cast<int>(LeftCpuRevision), static_cast<int>(RightCpuRevision));
    log_olc(text);
    // Ends the backup's polling with success. CurrentAppsMatch stays 0 on both sides, since the
    // builds differ.
    peer_wr(redmem::kStatus, redstat::kCompatibleOlc);
    return 0;
}

// ---- the copy, master side ----

bool wait_ready() {
    // Ready means the backup has emptied the window; until then a new block would overwrite words
    // it may still be copying.
    for (int read = 0; read < kAckReads; ++read) {
        if (peer_rd(redmem::kCopyControl) == redcopy::kReady) return true;
        KZOS_SleepMillisec(5);
    }
    return false;
}

// A section's words, read one by one (null: zeros).
struct Source {
    const uint32_t* words;
    int32_t count;
};

// Sends one section as blocks of at most 400 words; an empty one as a single block of 0.
bool send_section(uint32_t code, Source s) {
    int32_t offset = 0;
    // Testing at the end lets a count of 0 still send one block, which is how the end marker
    // travels. A section of 1000 words goes as 400, 400 and 200 words at offsets 0, 400 and 800.
    do {
        if (!wait_ready()) return false;
        const int32_t rest = s.count - offset;
        const int32_t n = rest < redmem::kBlockWords ? rest : redmem::kBlockWords;
        for (int32_t i = 0; i < n; ++i)
            peer_wr(redmem::kCopyData + 4 * static_cast<uint32_t>(i), s.words != nullptr ? s.words[offset + i] : 0);
        peer_wr(redmem::kCopyCount, static_cast<uint32_t>(n));
        peer_wr(redmem::kCopyOffset, static_cast<uint32_t>(offset));
        // Written last, because the backup starts on the block when this word leaves kReady; data,
        // count and offset must be in place by then. The function returns without waiting for the
        // last block's acknowledgement, which the next wait_ready picks up.
        peer_wr(redmem::kCopyControl, code);
        offset += n;
    } while (offset < s.count);
    return true;
}

// The map block of a program: the eleven pools as the master has them, its RAM base and the
// interpreter's control words.
void assemble_map(const LadderProgramInfo* p) {
    // Each pool takes two entries, its base and its length in elements: pool 0 fills 0 and 1, pool
    // 10 fills 20 and 21. The control words follow from entry 22, and take_map relies on these
    // positions.
    for (int k = 0; k < llmap::kPools; ++k) {
        LL_MOffsets[2 * k] = static_cast<int32_t>(ll_pool_base(k));
        LL_MOffsets[2 * k + 1] = static_cast<int32_t>(ll_regions[k].bytes / ll_elem_bytes(k));
    }
    LL_MOffsets[22] = static_cast<int32_t>(p->ram_addr);
    LL_MOffsets[23] = pgm_switch_val;
    LL_MOffsets[24] = interrupt_lli;
    // Tells the backup whether this program is the current one, so that take_map can set its own
    // CurPgm.
    LL_MOffsets[25] = CurPgm == p ? 1 : 0;
}

// Sends the image, then the map. An absent program still sends both, with a shorter image, so the
// sequence of sections stays the same.
bool send_program(const LadderProgramInfo& p, uint8_t* image, uint32_t image_code, uint32_t map_code) {
    const bool present = p.valid != nullptr && *p.valid == 1;
    const Source img{reinterpret_cast<const uint32_t*>(image),
                     present ? redcopy::kImageWords : redcopy::kAbsentImageWords};
    if (!send_section(image_code, img)) return false;
    // LL_MOffsets is shared by both programs, so it is filled just before it is sent.
    assemble_map(&p);
    return send_section(map_code, Source{reinterpret_cast<const uint32_t*>(LL_MOffsets), redcopy::kMapWords});
}

// ---- the copy, backup side ----

// Copies count words of the window into dest[offset ..], never beyond `size` words.
void take_words(uint32_t* dest, int32_t size, uint32_t offset, uint32_t count) {
    // Drops the block when there is no destination or it starts at or past the end; a negative
    // size counts as 0. This also keeps the subtraction below from wrapping.
    if (dest == nullptr || offset >= static_cast<uint32_t>(size > 0 ? size : 0)) return;
    const uint32_t room = static_cast<uint32_t>(size) - offset;
    // The smallest of the count, the remaining room and the window size wins: with size 1000,
    // offset 800 and count 400, only 200 words are copied.
    const uint32_t n = count < room ? count : room;
    const uint32_t limit = n < static_cast<uint32_t>(redmem::kBlockWords) ? n : redmem::kBlockWords;
    for (uint32_t i = 0; i < limit; ++i) dest[offset + i] = own_rd(redmem::kCopyData + 4 * i);
}

// Takes a program's map and passes it to UpdateLLFileFromRamRed. The program's image is sent
// earlier, so it is already in place here.
void take_map(LadderProgramInfo* p, uint32_t count, int32_t tag) {
    LLNVSize = kLLNVBytes;
    take_words(reinterpret_cast<uint32_t*>(LL_MOffsets), 30, 0, count);
    pgm_switch_val = LL_MOffsets[23];
    // For a program that is not current, pgm_switch_val is one lower during the update: a received
    // 5 is 4 while UpdateLLFileFromRamRed runs. The last line of this function sets it from the
    // map again.
    if (LL_MOffsets[25] == 1) CurPgm = p;
    else --pgm_switch_val;
    char tag_text[4];
    std::snprintf(tag_text, sizeof tag_text, "%d", static_cast<int>(tag));
    UpdateLLFileFromRamRed(p, LL_MOffsets, tag_text);
    interrupt_lli = LL_MOffsets[24];
    pgm_switch_val = LL_MOffsets[23];
}

}  // namespace

// Fills the own record and returns the handshake to its starting state. It writes to the other
// CPU's memory too, so a call during a running check or copy would disturb it.
void LoadCompatableData() {
    pack_text(red_app.build_date, redmem::kDateBytes, redmem::kBuildDate);
    for (int i = 0; i < redmem::kBlockCountWords; ++i)
        own_wr(redmem::kBlockCounts + 4 * static_cast<uint32_t>(i), BlockRgCount[i]);
    // Empty message rings, every one of their 105 slots cleared.
    for (uint32_t ring : {redq::kMHead, redq::kBHead}) {
        own_wr(ring, 0);
        own_wr(ring + 4, 0);
        for (uint32_t off = ring + 0x10; off < ring + 0x10 + redq::kSlots * redq::kSlotBytes; off += 4) own_wr(off, 0);
    }
    // Both control words start at ready: the master refuses to begin a copy otherwise, and a
    // leftover code would look like a new block to the backup.
    own_wr(redmem::kCopyControl, redcopy::kReady);
    peer_wr(redmem::kCopyControl, redcopy::kReady);
    // Clears any earlier verdict on both sides, so that backup_side cannot act on an old one.
    peer_wr(redmem::kStatus, 0);
    own_wr(redmem::kStatus, 0);
    pack_text(red_app.gen_date, redmem::kTextBytes, redmem::kGenDate);
    pack_text(red_app.gen_version, redmem::kTextBytes, redmem::kGenVersion);
    own_wr(redmem::kBaseline, _SysBaselineVal[0]);
    own_wr(redmem::kBaseline + 4, _SysBaselineVal[1]);
    own_wr(redmem::kRevisionCount, static_cast<uint32_t>(_OnLineRevisionCount));
    own_wr(redmem::kFootprintPn, static_cast<uint32_t>(KZGetFootprintPartNumberInt()));
    own_wr(redmem::kFootprintVersion, static_cast<uint32_t>(KZGetFootprintVersionInt()));
    own_wr(redmem::kTuneFailure, 0);
    LoadRgBlockCount();
}

// Writes a further copy of the block counts, at an offset chosen by slot, so the two CPUs use
// different places in the layout.
void LoadRgBlockCount() {
    const uint32_t base = CpuSlot == 1 ? redmem::kBlockCounts2Slot1 : redmem::kBlockCounts2Other;
    for (int i = 0; i < redmem::kBlockCountWords; ++i) own_wr(base + 4 * static_cast<uint32_t>(i), BlockRgCount[i]);
}

void InvalidateCompatableData() {
    // The end is inclusive: the word at 0x94 is cleared too. The other CPU's range starts at
    // kPattern instead of the build date.
    for (uint32_t off = redmem::kBuildDate; off <= 0x94; off += 4) own_wr(off, 0);
    for (uint32_t off = redmem::kPattern; off <= 0x94; off += 4) peer_wr(off, 0);
}

// Blocks while the handshake runs, and needs the other CPU to be in its own call at about the same
// time. Returns 0 for compatible, -1 otherwise.
int32_t IsCompatable() {
    CurrentAppsMatch = 0;
    return VmeState == 3 ? master_side() : backup_side();
}

int32_t RedMemoryUpdateMaster() {
    DiagnosticTest[2] = 1;
    // Only a single look, without waiting: the backup must already be ready when the copy starts.
    if (peer_rd(redmem::kCopyControl) != redcopy::kReady) {
        std::printf("MASTER ERROR:  MemoryCopyUpdate---- Backup was not in ready state\n");
        return kRedCopyFailed;
    }
    // The chain stops at the first section whose wait times out. Timers count two words each, so
    // 10 timers are sent as 20 words.
    bool ok = send_section(redcopy::kReal, {reinterpret_cast<const uint32_t*>(tmr_app.mr_r), tmr_app.num_mr_r}) &&
              send_section(redcopy::kInt, {reinterpret_cast<const uint32_t*>(tmr_app.mr_i), tmr_app.num_mr_i}) &&
              send_section(redcopy::kBool, {reinterpret_cast<const uint32_t*>(tmr_app.mr_b), tmr_app.num_mr_b}) &&
              send_section(redcopy::kTimer, {reinterpret_cast<const uint32_t*>(tmr_app.mr_t), 2 * tmr_app.num_mr_t});
    if (ok && ll_expected == 1)
        ok = send_program(PgmAInfo, LLNVBaseA, redcopy::kImageA, redcopy::kMapA) &&
             send_program(PgmBInfo, LLNVBaseB, redcopy::kImageB, redcopy::kMapB);
    // The end marker needs its acknowledgement as well; without waiting here, success could be
    // reported before the backup had finished.
    if (ok) ok = send_section(redcopy::kEnd, {nullptr, 0}) && wait_ready() && wait_ready();
    return ok ? 0 : kRedCopyFailed;
}

// Receives blocks until the end marker arrives. Sections are told apart by code alone and each
// block carries its own offset, so no state is kept from one block to the next. Returns
// kRedCopyFailed when the master stays silent too long.
int32_t RedMemoryUpdateNew() {
    PgmA = &PgmAInfo;
    PgmB = &PgmBInfo;
    for (;;) {
        // Restarts for each block, so the limit applies to the gap between blocks and not to the
        // whole copy.
        int read = 0;
        while (own_rd(redmem::kCopyControl) == redcopy::kReady) {
            if (++read >= kBlockReads) return kRedCopyFailed;
            KZOS_SleepMillisec(5);
        }
        const uint32_t code = own_rd(redmem::kCopyControl);
        const uint32_t count = own_rd(redmem::kCopyCount);
        const uint32_t offset = own_rd(redmem::kCopyOffset);
        switch (code) {
        case redcopy::kEnd: own_wr(redmem::kCopyControl, redcopy::kReady); return 0;
        case redcopy::kReal: take_words(reinterpret_cast<uint32_t*>(tmr_app.mr_r), tmr_app.num_mr_r, offset, count); break;
        case redcopy::kInt: take_words(reinterpret_cast<uint32_t*>(tmr_app.mr_i), tmr_app.num_mr_i, offset, count); break;
        case redcopy::kBool: take_words(reinterpret_cast<uint32_t*>(tmr_app.mr_b), tmr_app.num_mr_b, offset, count); break;
        case redcopy::kTimer:
            // Whole timers from offset / 2: the seconds word, then the microseconds word.
            take_words(reinterpret_cast<uint32_t*>(tmr_app.mr_t), 2 * tmr_app.num_mr_t, offset & ~1u, count & ~1u);
            break;
        // A missing image area gives size 0, so the words are dropped while the block is still
        // acknowledged and the copy goes on.
        case redcopy::kImageA: take_words(reinterpret_cast<uint32_t*>(LLNVBaseA), LLNVBaseA != nullptr ? redcopy::kImageWords : 0, offset, count); break;
        case redcopy::kImageB: take_words(reinterpret_cast<uint32_t*>(LLNVBaseB), LLNVBaseB != nullptr ? redcopy::kImageWords : 0, offset, count); break;
        case redcopy::kMapA: take_map(&PgmAInfo, count, 17); break;
        case redcopy::kMapB: take_map(&PgmBInfo, count, 18); break;
        // An unknown code is skipped but acknowledged, which keeps the master from timing out.
        default: break;
        }
        // Must come after the copying: the master may refill the window as soon as it reads ready.
        own_wr(redmem::kCopyControl, redcopy::kReady);
    }
}

// Returns 1 when the stamp (a, b) is later than the stamp of the revision held in kPeerRevision,
// with revision 0 standing for the baseline. Always 0 on the VME master controller.
int32_t IsBlockTouchable(uint32_t a, uint32_t b) {
    if (VmeMasterController != 0) return 0;
    const uint32_t f = own_rd(redmem::kPeerRevision);
    // The own count must be above the published revision. Testing for a count of 0 or less first
    // keeps a negative one from turning into a huge unsigned value.
    if (_OnLineRevisionCount <= 0 || f >= static_cast<uint32_t>(_OnLineRevisionCount)) return 0;
    const uint32_t s1 = f == 0 ? _SysBaselineVal[0] : _SysCurRevisionVal[f][0];
    const uint32_t s2 = f == 0 ? _SysBaselineVal[1] : _SysCurRevisionVal[f][1];
    // Compares the pair with a as the high part: against (5, 10), both (5, 11) and (6, 0) are
    // later, while (5, 10) itself is not.
    return (a > s1 || (a == s1 && b > s2)) ? 1 : 0;
}

namespace {
void report_out_of_range(const void* address) {
    char name[64] = {};
    char text[120];
    get_block_name_n(address, name, sizeof name);
    std::snprintf(text, sizeof text, "CPU: Backup - Block %s: Tunable out of range", name);
    log_olc(text);
}
}  // namespace

// Goes through the whole table and logs each violation instead of stopping at the first. Returns
// -1 if there was one; *out then gives the direction of the last, 1 above max or -1 below min.
// With no violation *out is left untouched, so the caller must initialise it. The limits
// themselves are allowed values.
int32_t VerifyRealTunableRange(int* out) {
    int32_t result = 0;
    for (int32_t i = 0; i < red_app.num_an_tune; ++i) {
        const tune_entry_real& e = red_app.an_tune[i];
        if (*e.live > e.max) {
            report_out_of_range(e.live);
            *out = 1;
            result = -1;
        }
        if (*e.live < e.min) {
            report_out_of_range(e.live);
            *out = -1;
            result = -1;
        }
    }
    return result;
}

// Same contract as VerifyRealTunableRange, for the integer table.
int32_t VerifyIntTunableRange(int* out) {
    int32_t result = 0;
    for (int32_t i = 0; i < red_app.num_int_tune; ++i) {
        const tune_entry_int& e = red_app.int_tune[i];
        if (*e.live > e.max) {
            report_out_of_range(e.live);
            *out = 1;
            result = -1;
        }
        if (*e.live < e.min) {
            report_out_of_range(e.live);
            *out = -1;
            result = -1;
        }
    }
    return result;
}

// Same contract again, but only whole seconds are compared: with a max of 10, a timer at 10 s plus
// any microseconds passes.
int32_t VerifyTimerTunableRange(int* out) {
    int32_t result = 0;
    for (int32_t i = 0; i < red_app.num_tmr_tune; ++i) {
        const tune_entry_timer& e = red_app.tmr_tune[i];
        // Unsigned comparison makes negative seconds very large: -1 becomes 4294967295 and is
        // reported as above any smaller max.
        const uint32_t v = static_cast<uint32_t>(e.live->seconds);
        if (v > static_cast<uint32_t>(e.max)) {
            report_out_of_range(e.live);
            *out = 1;
            result = -1;
        }
        if (static_cast<uint32_t>(e.live->seconds) < static_cast<uint32_t>(e.min)) {
            report_out_of_range(e.live);
            *out = -1;
            result = -1;
        }
    }
    return result;
}

void KZLogOLCEvent(const char* text, int kind) {
    // The symbol is only looked up, not called: its presence decides whether events are forwarded.
    // A null text or a kind other than 1 is dropped silently.
    if (KZOS_FindSymbol("KZLogOLCMsg") == nullptr || text == nullptr || kind != 1) return;
    SendAppEvent(3, text);
}

// Report hook after a refusing verdict: nothing to report in this configuration.
void PrintBaselineRevisionInfo() {}
