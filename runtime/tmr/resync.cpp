// Resynchronisation of a pickup CPU, and the start-up comparisons of the three CPUs.
//
// Both sides run CPUResync in their "get_tmr_message" task. The running CPUs probe for a
// waiting pickup, hand it a header (ladder checksums, build date), read its answer and then copy
// it tmrSection in blocks of at most 1000 bytes, the registered behaviour state kept beside
// tmrSection, and a final block with the rendezvous and tick-alignment counters. Every block
// goes through the start-up windows: the running CPUs broadcast it, the pickup takes its left
// neighbour's copy.
#include "runtime/tmr/resync.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "runtime/appif/framework_start.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bsp_clock.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/tmr_lock.h"
#include "runtime/tmr/cpu_fail.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/rendezvous.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_core_standins.h"
#include "runtime/tmr/tmr_msg.h"
#include "runtime/tmr/vote.h"

uint8_t Txchng_seq = 0;
int32_t Srdv_result = 0;
int32_t LLResyncVal = 0;
alignas(4) uint8_t localblk[1200];
int32_t ResyncRefused = 0;
int32_t ResyncAnswer = 0;

namespace {

constexpr int kDateBytes = 26;
constexpr int kHeaderBytes = 44;
constexpr int kFinalBytes = 20;
constexpr int kRetries = 5000;
constexpr uint32_t kCsrRegister = 0x8080F020u;

// Offsets of the resynchronisation words in a dual-port half. The pickup's answer travels in
// the block-number word: +40 is rewritten by the running CPUs' own word votes (broadcast into
// their own memories) while the answer is on its way, +46 is written by nobody else then.
constexpr uint32_t kLength = dpo::kVoteHi;      // +40
constexpr uint32_t kCode = dpo::kVoteLo;        // +42
constexpr uint32_t kBlockNo = dpo::kResyncBlockNo;   // +46
constexpr uint32_t kAnswer = dpo::kResyncBlockNo;    // +46

struct Region {
    void* address;
    int32_t bytes;
};
constexpr int kMaxRegions = 16;
Region g_regions[kMaxRegions];
int g_region_count = 0;

void wr16(uint32_t addr, uint16_t v) { KZIO_vmeWrUint16(addr, v); }
uint16_t rd16(uint32_t addr) { return KZIO_vmeRdUint16(addr); }

void put_be32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
uint32_t get_be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// This CPU's build date, NUL-padded to 26 bytes.
void own_date(uint8_t* out) {
    std::memset(out, 0, kDateBytes);
    if (tmr_app.build_date == nullptr) return;
    for (int i = 0; i < kDateBytes && tmr_app.build_date[i] != '\0'; ++i)
        out[i] = static_cast<uint8_t>(tmr_app.build_date[i]);
}

// Bytes of tmrSection that the copy carries: all of it but its last word.
int32_t section_copy_bytes() {
    if (tmr_app.section == nullptr || tmr_app.section_bytes < 4) return 0;
    return tmr_app.section_bytes - 4;
}

// The pickup's letter in messages: 10 + half the missing CPU's mask, printed with %X.
int pickup_letter(int16_t good_before) { return 10 + ((~good_before & 7) / 2); }

// ---- running side ----

// Sends one block of n bytes (at most 1000) under the given code and block number.
int32_t send_block(uint16_t code, const void* source, int n, int block_no) {
    int key;
    disableTMR(&key);
    for (uint32_t half : {Sdp_rmt_left, Sdp_rmt_right}) {
        wr16(half + kLength, static_cast<uint16_t>(n));
        wr16(half + kCode, code);
        wr16(half + kBlockNo, static_cast<uint16_t>(block_no));
    }
    int r = Srendezvou(0, 132000);
    const bool ok1 = x_vote16(r, 130, 0) == 7;
    restoreTMR(key);
    disableTMR(&key);
    r = Sx_blk(source, n, localblk);
    const bool ok2 = x_vote16(r, 131, 0) == 7;
    restoreTMR(key);
    disableTMR(&key);
    r = Srendezvou(0, 132000);
    const bool ok3 = x_vote16(r, 132, 0) == 7;
    restoreTMR(key);
    return ok1 && ok2 && ok3 ? 0 : -1;
}

// Gathers `n` bytes at `offset` of the registered regions, taken as one run.
void gather_regions(int32_t offset, uint8_t* out, int32_t n) {
    int32_t base = 0;
    for (int i = 0; i < g_region_count && n > 0; ++i) {
        const Region& r = g_regions[i];
        if (offset < base + r.bytes) {
            const int32_t from = offset - base;
            const int32_t take = r.bytes - from < n ? r.bytes - from : n;
            std::memcpy(out, static_cast<uint8_t*>(r.address) + from, static_cast<size_t>(take));
            out += take;
            offset += take;
            n -= take;
        }
        base += r.bytes;
    }
}

void scatter_regions(int32_t offset, const uint8_t* in, int32_t n) {
    int32_t base = 0;
    for (int i = 0; i < g_region_count && n > 0; ++i) {
        const Region& r = g_regions[i];
        if (offset < base + r.bytes) {
            const int32_t from = offset - base;
            const int32_t take = r.bytes - from < n ? r.bytes - from : n;
            std::memcpy(static_cast<uint8_t*>(r.address) + from, in, static_cast<size_t>(take));
            in += take;
            offset += take;
            n -= take;
        }
        base += r.bytes;
    }
}

int32_t copy_regions_to_pickup() {
    static uint8_t stage[kResyncBlockBytes];
    const int32_t total = resync_region_bytes();
    for (int32_t off = 0, block = 0; off < total; off += kResyncBlockBytes, ++block) {
        const int32_t n = total - off < kResyncBlockBytes ? total - off : kResyncBlockBytes;
        gather_regions(off, stage, n);
        if (send_block(kResyncBlockExtra, stage, n, block) != 0) return -1;
    }
    return 0;
}

int32_t running_fail() {
    int key;
    disableTMR(&key);
    DeferSched = 0;
    restoreTMR(key);
    return -1;
}

int32_t running_resync() {
    int key;
    // 1. Probe: fails at once unless a pickup waits in its probe loop.
    Sxchng_seq = 'V';
    disableTMR(&key);
    Srdv_result = SCrendezvou(40000);
    const bool probe = x_vote16(Srdv_result, 133, 0) == 7;
    restoreTMR(key);
    if (!probe) return -1;

    // 2. Hold the rate groups while the copy runs.
    disableTMR(&key);
    DeferSched += 100;
    restoreTMR(key);
    const int16_t good_before = cpusgood;
    const int letter = pickup_letter(good_before);
    const int missing = ~good_before & 7;

    // 3. Handshake.
    disableTMR(&key);
    int r = 7;
    for (char c : {'a', 't', 'e'}) {
        Sxchng_seq = static_cast<uint8_t>(c);
        r &= Srendezvou(0, 66000);
    }
    bool ok = x_vote16(r, 134, 0) == 7;
    restoreTMR(key);
    if (!ok) return running_fail();

    // 4. Header.
    uint8_t header[kHeaderBytes] = {};
    put_be32(header + 0, ll_program_checksum(false));
    put_be32(header + 4, ll_program_checksum(true));
    put_be32(header + 8, static_cast<uint32_t>(tmr_app.num_mr_b));
    own_date(header + 16);
    disableTMR(&key);
    r = Sx_blk(header, kHeaderBytes, localblk);
    ok = x_vote16(r, 135, 0) == 7;
    restoreTMR(key);
    if (!ok) return running_fail();

    // 5. Meet the pickup's answer; read it before this CPU's own vote words can cover it.
    const uint32_t facing = missing == right_mask() ? Sdp_loc_right : Sdp_loc_left;
    disableTMR(&key);
    r = Srendezvou(0, 66000);
    const int answer_seen = rd16(facing + kAnswer);
    ok = x_vote16(r, 136, 0) == 7;
    restoreTMR(key);
    if (!ok) return running_fail();

    // 6. The voted answer.
    const int answer = x_vote16(answer_seen, 137, 0) & 0xFFFF;
    ResyncAnswer = answer;
    char text[80];
    if (answer == kResyncOtherBuild) {
        std::printf("The pickup CPU has an incompatible application\n");
        std::snprintf(text, sizeof text, "CPU_%X: application not compatible, Resync failed", letter);
        SendAppEvent(3, text);
        return running_fail();
    }
    if (answer == kResyncQuiet) return running_fail();
    if (answer == kResyncOtherLadder) {
        std::snprintf(text, sizeof text, "CPU_%X: LL program not compatible, Resync failed", letter);
        SendAppEvent(3, text);
        return running_fail();
    }

    // 7. tmrSection, then the behaviour state registered beside it.
    if (CopyToPickup(kResyncBlockMemory, tmr_app.section, section_copy_bytes()) != 0)
        return running_fail();
    if (copy_regions_to_pickup() != 0) return running_fail();

    // 8, 9. Final block and the meeting after the pickup has joined.
    disableTMR(&key);
    KZOS_SleepMillisec(10);
    localblk[6] = static_cast<uint8_t>(xchng_seq + 6);
    localblk[7] = static_cast<uint8_t>(intseq & 0xFF);
    localblk[8] = static_cast<uint8_t>((intseq >> 8) & 0xFF);
    localblk[9] = 0x33;
    if (CopyToPickup(kResyncBlockFinal, localblk, kFinalBytes) != 0) {
        DeferSched = 0;
        restoreTMR(key);
        return -1;
    }
    r = Srendezvou(0, 1320000);
    KZIO_vmeWrUint16(kVmeFailOutA, 0);
    KZIO_vmeWrUint16(kVmeFailOutB, 0);
    KZIO_vmeWrUint16(kVmeFailOutC, 0);
    cpusgood = 7;
    ok = x_vote16(r, 138, 0) == 7;
    DeferSched = 0;
    restoreTMR(key);

    // 10.
    if (!ok || cpusgood != 7) return -1;
    _QVCommandUpdateEE = 1;
    std::snprintf(text, sizeof text, "CPU_%X: Resync successful", letter);
    SendAppEvent(3, text);
    return 0;
}

// ---- pickup side ----

// Start-up rendezvous that offers the same sequence on every try; 7 or the last result.
int srdz_retry(int timeout) {
    const uint8_t seq = Sxchng_seq;
    int r = 0;
    for (int i = 0; i < kRetries; ++i) {
        r = Srendezvou(0, timeout);
        if (r == 7) return r;
        Sxchng_seq = seq;
    }
    return r;
}

void answer(uint16_t code) {
    wr16(Sdp_rmt_left + kAnswer, code);
    wr16(Sdp_rmt_right + kAnswer, code);
}

// Lets the tasks below this one run for a moment.
void give_lower_tasks_a_moment() {
    const char* names[3] = {"KZPause", "AMTcpServer", "tShell0"};
    const int lifted[3] = {38, 37, 37};
    TASK_ID id[3];
    int prio[3];
    for (int i = 0; i < 3; ++i) {
        id[i] = taskNameToId(names[i]);
        prio[i] = id[i] > 0 ? KZOS_GetProcessPriority(id[i]) : -1;
        if (prio[i] >= 0) KZOS_SetProcessPriority(id[i], lifted[i]);
    }
    KZOS_SleepMillisec(10);
    for (int i = 0; i < 3; ++i)
        if (prio[i] >= 0) KZOS_SetProcessPriority(id[i], prio[i]);
}

[[noreturn]] void stay_out_forever() {
    SendAppState(18, "Application is NOT running");
    CpuInSync = 1;
    ApplicationRunning = 1;
    KZOS_SleepMillisec(4000);
    QuorvaneClose();
    for (;;) {
        KZOS_SleepMillisec(500);
        ApplicationRunning = 0;
    }
}

int32_t pickup_join() {
    TriggerDataLogRefresh();
    int key = intLock();
    UnitStatus = static_cast<int16_t>(UnitStatus | 1);
    KZIO_vmeWrUint16(Sdp_loc_broadcast + dpo::kUnitStatus, static_cast<uint16_t>(UnitStatus));
    KZClkConnect(RgSchedDoRun, 0);
    KZClockHandler(1);
    SendAppState(9, "Application is running");
    ApplicationRunning = 1;
    interrupt_lli = LLResyncRunning == 0 ? 1 : 0;
    cpusgood = 7;
    LLResyncVal = 1;
    restart_lli = 0;
    CpuInSync = 1;
    const int r = Srendezvou(0, 66000);
    xchng_seq = Txchng_seq;
    const bool ok = x_vote16(r, 139, 0) == 7;
    restoreTMR(key);
    if (!ok || cpusgood != 7) return -1;
    KZIO_vmeWrUint16(kVmeFailOutA, 0);
    KZIO_vmeWrUint16(kVmeFailOutB, 0);
    KZIO_vmeWrUint16(kVmeFailOutC, 0);
    KZ_CSRWrite(0x8000u | 0x2000u, 0xFFFFu, CsrShadow);
    KZIO_fpgaWrUint16(kCsrRegister, *CsrShadow);
    _QVCommandUpdateEE = 1;
    SendAppEvent(3, "CPU re-sync successful (pickup)");
    tmr_empty_queue_at_join();
    return 0;
}

int32_t pickup_resync() {
    if (IAmAPickupCPU == 0) {
        ApplicationRunning = 1;
        CpuInSync = 1;
        for (;;) KZOS_SleepMillisec(500);
    }
    for (;;) {
        if (ResyncRefused != 0) stay_out_forever();

        // 3. Wait for the running CPUs' probe.
        int failures = 0;
        for (;;) {
            Sxchng_seq = 'V';
            if (Srendezvou(0, 40000) == 7) break;
            if (++failures >= 132) {
                give_lower_tasks_a_moment();
                failures = 0;
            }
        }
        // 4. Handshake.
        int r = 7;
        for (char c : {'a', 't', 'e'}) {
            Sxchng_seq = static_cast<uint8_t>(c);
            r &= Srendezvou(0, 66000);
        }
        if (r != 7) continue;

        // 5. Header.
        int key = intLock();
        r = SCx_blk(localblk, kHeaderBytes);
        if (r != 7) {
            intUnlock(key);
            continue;
        }
        const uint32_t other_a = get_be32(localblk + 0);
        const uint32_t other_b = get_be32(localblk + 4);
        uint8_t other_date[kDateBytes];
        std::memcpy(other_date, localblk + 16, kDateBytes);
        intUnlock(key);

        // 6 .. 9.
        const uint32_t mine_a = ll_program_checksum(false);
        const uint32_t mine_b = ll_program_checksum(true);
        uint8_t mine_date[kDateBytes];
        own_date(mine_date);
        if (std::memcmp(other_date, mine_date, kDateBytes) != 0) {
            answer(kResyncOtherBuild);
            SendAppEvent(3, "Application not compatible, Resync failed");
            Srendezvou(0, 66000);
            ResyncRefused = 1;
            continue;
        }
        if (mine_a == other_a && mine_b == other_b) {
            answer(kResyncGo);
            if (Srendezvou(0, 66000) == 7 && CopyFromRunningCpu() == 0) break;
            continue;
        }
        answer(kResyncOtherLadder);
        std::printf("I (pickup) have an incompatible LL program\n");
        std::printf("My PgmA Cksum = 0x%x, Other PgmA Cksum = 0x%x\n", mine_a, other_a);
        std::printf("My PgmB Cksum = 0x%x, Other PgmB Cksum = 0x%x\n", mine_b, other_b);
        SendAppEvent(3, "LL progams not compatible, Resync failed");
        SendAppEvent(3, "   Update LL Programs (app.lla and app.llb) from running CPUs");
        Srendezvou(0, 66000);
        ResyncRefused = 1;
    }
    return pickup_join();
}

// Majority over three records: the mask of the CPUs that agree, as the start-up comparison
// reads it (a CPU missing from cpusgood is never named). 0 when all three differ.
int majority_mask(const uint8_t* a, const uint8_t* b, const uint8_t* c, int bytes, int* odd) {
    const bool ab = std::memcmp(a, b, static_cast<size_t>(bytes)) == 0;
    const bool bc = std::memcmp(b, c, static_cast<size_t>(bytes)) == 0;
    const bool ac = std::memcmp(a, c, static_cast<size_t>(bytes)) == 0;
    *odd = -1;
    if (ab && !ac && (cpusgood & 4) != 0) { *odd = 2; return 3; }
    if (!ab && bc && (cpusgood & 1) != 0) { *odd = 0; return 6; }
    if (ac && !ab && (cpusgood & 2) != 0) { *odd = 1; return 5; }
    if (!ab && !bc && !ac) return 0;
    return cpusgood;
}

}  // namespace

// ---- behaviour state beside tmrSection ----

int resync_add_region(void* address, int32_t bytes) {
    if (g_region_count >= kMaxRegions || address == nullptr || bytes <= 0 || (bytes & 3) != 0)
        return -1;
    g_regions[g_region_count++] = Region{address, bytes};
    return 0;
}

void resync_clear_regions() { g_region_count = 0; }

int32_t resync_region_bytes() {
    int32_t total = 0;
    for (int i = 0; i < g_region_count; ++i) total += g_regions[i].bytes;
    return total;
}

// ---- services ----

uint32_t ll_program_checksum(bool program_b) {
    if (ll_expected != 1) return program_b ? 0x99998765u : 0x45451239u;
    LLProgram* p = program_b ? PgmB : PgmA;
    uint8_t* image = program_b ? LLNVBaseB : LLNVBaseA;
    if (p == nullptr || p->valid == nullptr || *p->valid != 1 || image == nullptr || LLNVSize < 12)
        return 0;
    int32_t w0, w2;
    std::memcpy(&w0, image, 4);
    std::memcpy(&w2, image + 8, 4);
    const int32_t third = p->before_switch != nullptr ? *p->before_switch : 0;
    return static_cast<uint32_t>(w0) + static_cast<uint32_t>(w2) + static_cast<uint32_t>(third);
}

int32_t nvlog_count_median(const int32_t counts[3], int good) {
    int32_t a = (good & 1) != 0 ? counts[0] : 0;
    int32_t b = (good & 2) != 0 ? counts[1] : 0;
    const int32_t c = (good & 4) != 0 ? counts[2] : 0;
    if (a > b) std::swap(a, b);
    if (b > c) b = c;
    return a > b ? a : b;
}

float nvlog_value_vote(const float values[3], int good) {
    // The values that take part: a good CPU's, when finite.
    float held[3];
    uint32_t bits[3];
    int n = 0;
    for (int c = 0; c < 3; ++c) {
        if ((good & (1 << c)) == 0 || !std::isfinite(values[c])) continue;
        held[n] = values[c];
        std::memcpy(&bits[n], &values[c], 4);
        ++n;
    }
    if (n == 0) return 0.0f;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (bits[i] == bits[j]) return held[i];
        }
    }
    if (n == 1) return held[0];
    const float lo = held[0] < held[1] ? held[0] : held[1];
    const float hi = held[0] < held[1] ? held[1] : held[0];
    if (n == 2) return lo;
    // Three different values: the middle one.
    if (held[2] < lo) return lo;
    return held[2] < hi ? held[2] : hi;
}

int32_t nvlog_count_vote(const int32_t counts[3], const int32_t refused[3], int good) {
    int32_t whole[3];
    int n = 0;
    int32_t most_read = -1;
    for (int c = 0; c < 3; ++c) {
        if ((good & (1 << c)) == 0 || counts[c] < 0) continue;
        if (refused[c] != 0) {
            if (counts[c] > most_read) most_read = counts[c];
            continue;
        }
        whole[n++] = counts[c];
    }
    if (n == 0) return most_read;
    if (n == 1) return whole[0];
    // Two of three that agree are the middle one.
    const int32_t lo = whole[0] < whole[1] ? whole[0] : whole[1];
    const int32_t hi = whole[0] < whole[1] ? whole[1] : whole[0];
    if (n == 2 || whole[2] < lo) return lo;
    return whole[2] < hi ? whole[2] : hi;
}

int32_t nvlog_writes_vote(const int32_t counts[3], int good) {
    const int32_t median = nvlog_count_median(counts, good);
    return median < 1 ? 1 : median;
}

uint8_t resync_handover_seq(uint8_t sent) {
    return sent <= 5 ? static_cast<uint8_t>(sent + 2) : sent;
}

int32_t CopyToPickup(uint16_t code, const void* source, int32_t length) {
    const uint8_t* src = static_cast<const uint8_t*>(source);
    for (int block = 0; length > 0; ++block) {
        const int n = length < kResyncBlockBytes ? length : kResyncBlockBytes;
        if (send_block(code, src, n, block) != 0) return -1;
        src += n & ~1;
        length -= n;
    }
    return 0;
}

int32_t CopyFromRunningCpu() {
    const int32_t section_bytes = section_copy_bytes();
    const int32_t region_bytes = resync_region_bytes();
    for (;;) {
        // 1. Meet the running CPUs' block header.
        const uint8_t seq = Sxchng_seq;
        int key = 0;
        bool met = false;
        for (int i = 0; i < kRetries && !met; ++i) {
            key = intLock();
            if (Srendezvou(0, 132000) == 7) {
                met = true;
            } else {
                Sxchng_seq = seq;
                intUnlock(key);
            }
        }
        if (!met) return -1;

        // 2. The block header from the left neighbour; a block must lie inside its target.
        const int32_t length = rd16(Sdp_loc_left + kLength);
        const uint16_t code = rd16(Sdp_loc_left + kCode);
        const int32_t block_no = rd16(Sdp_loc_left + kBlockNo);
        const int32_t offset = block_no * kResyncBlockBytes;
        bool fits = length > 0 && length <= kResyncBlockBytes;
        void* dest = localblk;
        if (code == kResyncBlockMemory) {
            fits = fits && offset + length <= section_bytes;
            if (fits) dest = static_cast<uint8_t*>(tmr_app.section) + offset;
        } else if (code == kResyncBlockExtra) {
            fits = fits && offset + length <= region_bytes;
        } else if (code == kResyncBlockFinal) {
            fits = fits && length >= 10;
        } else {
            fits = false;
        }
        if (!fits) {
            intUnlock(key);
            return -1;
        }

        // 3. The data.
        const int r = SCx_blk(dest, length);
        if (r == 7 && code == kResyncBlockExtra) scatter_regions(offset, localblk, length);
        intUnlock(key);
        if (r != 7) return -1;

        // 4. The closing meeting of the block.
        if (srdz_retry(132000) != 7) return -1;

        // 5.
        if (code == kResyncBlockFinal) {
            Txchng_seq = resync_handover_seq(localblk[6]);
            intseq = static_cast<int16_t>(localblk[8] * 256 + localblk[7]);
            return 0;
        }
    }
}

int32_t CPUResync() {
    if (CpuInSync == 1) return running_resync();
    return pickup_resync();
}

int verify_cpu_mem() {
    uint8_t rec[3 * 40] = {};
    own_date(rec);
    put_be32(rec + kDateBytes, static_cast<uint32_t>(EECheckSum));
    dx_voteABCblk(rec, 40, 40, 40, 103);
    const uint8_t* a = rec;
    const uint8_t* b = rec + 40;
    const uint8_t* c = rec + 80;

    int odd;
    int mask = majority_mask(a, b, c, kDateBytes, &odd);
    static const char* const kDateBad[3] = {"The Applications Do Not Match -CPU_A Bad\n",
                                            "The Applications Do Not Match -CPU_B Bad\n",
                                            "The Applications Do Not Match -CPU_C Bad\n"};
    if (odd >= 0) std::printf("%s", kDateBad[odd]);
    else if (mask == 0) std::printf("The Applications Do Not Match -ALL CPUS Different\n");
    if (mask != cpusgood) {
        char d[3][kDateBytes + 1] = {};
        for (int i = 0; i < 3; ++i) std::memcpy(d[i], rec + 40 * i, kDateBytes);
        std::printf("Plenk build dates:\n");
        std::printf("  CPU_A -- %26s  --\n", d[0]);
        std::printf("  CPU_B -- %26s  --\n", d[1]);
        std::printf("  CPU_C -- %26s  --\n", d[2]);
        if (mask == 0) return 1;
        if ((mask & self_mask()) == 0) return 2;
        kill_cpu(mask, 187);
    }

    mask = majority_mask(a + kDateBytes, b + kDateBytes, c + kDateBytes, 4, &odd);
    static const char* const kEeBad[3] = {"CPU_A has EEproms that are different\n",
                                          "CPU_B has EEproms that are different\n",
                                          "CPU_C has EEproms that are different\n"};
    if (odd >= 0) std::printf("%s", kEeBad[odd]);
    else if (mask == 0) std::printf("ALL EEproms are different\n");
    if (mask != cpusgood) {
        if (mask == 0) return 3;
        if ((mask & self_mask()) == 0) return 4;
        kill_cpu(mask, 188);
    }
    return 0;
}

int VerifyLLMem() {
    // The ladder comparison record: checksums of programs A and B, the current program and the
    // switch value, four words per CPU.
    int32_t TMR_LLCksum[12] = {};
    if (ll_expected != 1) return 0;
    TMR_LLCksum[0] = static_cast<int32_t>(ll_program_checksum(false));
    TMR_LLCksum[1] = static_cast<int32_t>(ll_program_checksum(true));
    TMR_LLCksum[2] = CurPgm == PgmA ? 1 : 2;
    TMR_LLCksum[3] = pgm_switch_val;
    dx_voteABCblk(TMR_LLCksum, 16, 16, 16, 104);
    const int me = who_i_am;
    int result = 0;
    for (int w = 0; w < 2; ++w) {
        const int32_t a = TMR_LLCksum[w], b = TMR_LLCksum[4 + w], c = TMR_LLCksum[8 + w];
        const int32_t mine = TMR_LLCksum[4 * me + w];
        const bool two_agree = a == b || b == c || a == c;
        if (two_agree && !(a == b && b == c)) {
            const int32_t majority = (a == b || a == c) ? a : b;
            if (mine != majority) result = -1;
        } else if (!two_agree) {
            ClearNvMemArea(w == 0 ? PgmA : PgmB);
            SendAppEvent(3, w == 0 ? "LLPgmA mismatch: All CPUs are different.  Data from LLPgmA will not be used."
                                   : "LLPgmB mismatch: All CPUs are different.  Data from LLPgmB will not be used.");
        }
    }
    const int32_t pa = TMR_LLCksum[2], pb = TMR_LLCksum[6], pc = TMR_LLCksum[10];
    const bool all = pa == pb && pb == pc;
    const bool none = pa != pb && pb != pc && pa != pc;
    if (!all && !none) {
        const int32_t majority = (pa == pb || pa == pc) ? pa : pb;
        CurPgm = majority == 1 ? PgmA : PgmB;
    }
    int32_t top = TMR_LLCksum[3];
    if (TMR_LLCksum[7] > top) top = TMR_LLCksum[7];
    if (TMR_LLCksum[11] > top) top = TMR_LLCksum[11];
    pgm_switch_val = top;
    return result;
}

namespace {

// The NV-log files' write counts, value counts and refusals, exchanged at start: every CPU
// works on the same three records, so all take the same.
void exchange_nvlog_counts(int32_t writes[3], int32_t values[3], int32_t refused[3]) {
    int32_t rec[9] = {NVLogFileWrites, NVLogCountValue, NVLogFileRefused, 0, 0, 0, 0, 0, 0};
    dx_voteABCblk(rec, 12, 12, 12, 144);
    for (int c = 0; c < 3; ++c) {
        writes[c] = rec[3 * c];
        values[c] = rec[3 * c + 1];
        refused[c] = rec[3 * c + 2];
    }
}

// This CPU's values 0 .. n-1 as it offers them, and the three CPUs' offers, A's, then B's,
// then C's.
float g_nvlog_mine[kNVLogValues];
float g_nvlog_all[3 * kNVLogValues];

// Votes the first n values of the NV-log buffer value by value, each whole (a value is never
// put together from parts of two files), into the buffer; returns the mask of the good CPUs
// whose values were all the voted ones. A value this CPU's file did not give (no file, a file
// that ended before it, or a value not finite, held as 0.0) is offered as a NaN, which takes
// no part: two such CPUs must not outvote the one file that holds the value.
int vote_nvlog_values(int32_t n) {
    const int bytes = 4 * n;
    for (int32_t i = 0; i < n; ++i) {
        const bool given = i < NVLogCountValue && NVLogNotFinite[i] == 0;
        g_nvlog_mine[i] = given ? _NVlogBuffer[i] : std::numeric_limits<float>::quiet_NaN();
    }
    dx_voteABCblkMult(g_nvlog_mine, g_nvlog_all, bytes, bytes, bytes, 145, 0);
    int mask = cpusgood;
    for (int32_t i = 0; i < n; ++i) {
        const float v[3] = {g_nvlog_all[i], g_nvlog_all[n + i], g_nvlog_all[2 * n + i]};
        const float voted = nvlog_value_vote(v, cpusgood);
        for (int c = 0; c < 3; ++c) {
            if (std::memcmp(&v[c], &voted, 4) != 0) mask &= ~(1 << c);
        }
        _NVlogBuffer[i] = voted;
    }
    return mask;
}

}  // namespace

int VerifyNVLog() {
    if (nvlogExpected == 0) return 0;
    int32_t file_writes[3], file_values[3], file_refused[3];
    exchange_nvlog_counts(file_writes, file_values, file_refused);
    // The number of values comes from the whole files alone, as each value comes from the files
    // that hold it: two CPUs without a file, or with one cut short, do not shorten a good one.
    const int32_t count = nvlog_count_vote(file_values, file_refused, cpusgood);
    // The write count is voted as the values are: the application shows it, and the three CPUs
    // must show the same.
    const int32_t writes = nvlog_writes_vote(file_writes, cpusgood);
    int32_t n;
    int mask;
    if (count == -1) {
        _NVlogBuffer[0] = 0.0f;
        _NVlogBuffer[1] = 0.0f;
        n = 2;
        mask = 0;
    } else if (count <= 0) {
        n = 0;   // a file without values: nothing to vote
        mask = cpusgood;
    } else {
        // The count comes from a file: it addresses no value outside the buffer.
        n = count > kNVLogValues ? kNVLogValues : count;
        mask = vote_nvlog_values(n);
    }
    NVLogTakeVoted(n, writes);
    // This CPU's file is written again with the voted values and count when it disagreed, was
    // refused or held a value that was not finite.
    if (mask == cpusgood && NVLogFileWrites == writes && NVLogFileRewrite == 0) return 0;
    _NVnumWrites = writes - 1;
    if (n > 0) EElog(n - 1, 1, _NVlogBuffer[n - 1]);
    else EElog(-1, 1, 0.0f);
    return 0;
}
