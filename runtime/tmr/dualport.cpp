// CPU identity, the dual-port windows and coded words, and the TMR start-up of this CPU.
#include "runtime/tmr/dualport.h"

#include <array>
#include <cstdio>

#include "runtime/platform/app_event.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/cpu_fail.h"
#include "runtime/tmr/dp_access.h"
#include "runtime/tmr/rendezvous.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_core_standins.h"
#include "runtime/tmr/vote.h"


// Finds out which of the three CPUs this one is, sets up its view of the ring, and brings it into
// step with its neighbours at start-up. GetWhoIam must have set who_i_am before systmr_init runs,
// because the ring tables are chosen from it. systmr_init clears the local dual-port memories and
// calls cpu_sync, which builds the tables, shakes hands with the neighbours and votes; it then
// publishes UnitStatus and compares stored data. A CPU that cannot run in lock-step leaves with
// cpusgood 0, in the mismatch cases handled here usually marked by IAmAPickupCPU.
int16_t who_i_am = 0;
int32_t CpuSlot = 1;
int32_t cpuidx[3] = {2, 0, 1};

int16_t cpusgood = 0;
int32_t c_cpusgood = 0;
int32_t fault_cpusgood = 0;
int16_t UnitStatus = 0;
int32_t IAmAPickupCPU = 0;

uint32_t dp_loc_left = DP_LOC_LEFT, dp_loc_right = DP_LOC_RIGHT,
         dp_loc_broadcast = DP_LOC_BROADCAST, dp_rmt_right = DP_RMT_RIGHT,
         dp_rmt_left = DP_RMT_LEFT;
uint32_t Sdp_loc_left = DP_LOC_LEFT, Sdp_loc_right = DP_LOC_RIGHT,
         Sdp_loc_broadcast = DP_LOC_BROADCAST, Sdp_rmt_right = DP_RMT_RIGHT,
         Sdp_rmt_left = DP_RMT_LEFT;

// Codes 0, 1, 2 and 4 stay 0, because no two CPUs agree there; 7 maps to itself on every CPU. The
// pair codes 3, 5 and 6 depend on the ring position and are filled in by init_tr_codes.
int32_t ltog[8] = {0, 0, 0, 0, 0, 0, 0, 7};

namespace {

// The two nibbles are complements, so v = 3 gives 0xC3 and the full word hamming[3] is 0xC3C3.
constexpr uint8_t code_byte(int v) { return static_cast<uint8_t>(((15 - v) << 4) | v); }

// The entries are chosen so that ham_valid's 8-bit sum wraps to 0 only when both bytes carry the
// same value. For 0xC3C3 the sum is 22 + 234 = 256, which is 0. A low byte for 3 with a high byte
// for 5 gives 22 + 236 = 258, which is 2, and a byte that is no code adds 1, which never completes
// the sum to 256.
constexpr std::array<uint8_t, 256> make_tstham(bool high) {
    std::array<uint8_t, 256> t{};
    for (auto& e : t) e = 1;
    for (int v = 0; v < 16; ++v)
        t[code_byte(v)] = high ? static_cast<uint8_t>(256 - (25 - v)) : static_cast<uint8_t>(25 - v);
    return t;
}

}  // namespace

const uint16_t hamming[16] = {0xF0F0, 0xE1E1, 0xD2D2, 0xC3C3, 0xB4B4, 0xA5A5, 0x9696, 0x8787,
                              0x7878, 0x6969, 0x5A5A, 0x4B4B, 0x3C3C, 0x2D2D, 0x1E1E, 0x0F0F};
const std::array<uint8_t, 256> tstham_l = make_tstham(false);
const std::array<uint8_t, 256> tstham_h = make_tstham(true);

int16_t CpuBusErrorStatus = 0;
int32_t FT_UNIT = 0;
int32_t sync_in_progress = 0;
int32_t DebugCpuMissing = 0;
int32_t DebugCpuGoodSync = 0;
int32_t TMR_Dval[10] = {};
int16_t vote_fail_head = 0;
// The NV-log reader keeps its own copy of the count word; whichever definition is linked serves.
int32_t NVLogCountValue = -1;
int32_t systimer = 0;
uint8_t io_wd_counter = 0;

using tmrio::rd;
using tmrio::wr;

constexpr uint32_t kFpgaIdentity = 0x8080F036u;
constexpr uint32_t kFpgaMftBias2 = 0x8080F032u;

void GetWhoIam() {
    // The CPU number is in bits 1 to 3: a register value of 4 gives 2, which is CPU C in slot 13.
    const int id = (KZIO_fpgaRdUint16(kFpgaIdentity) >> 1) & 7;
    who_i_am = static_cast<int16_t>(id);
    switch (id) {
    case 0: CpuSlot = 1; std::printf("I am CPU A\n"); break;
    case 1: CpuSlot = 7; std::printf("I am CPU B\n"); break;
    case 2: CpuSlot = 13; std::printf("I am CPU C\n"); break;
    default:
        std::printf("I don't know WhoIAm=0x%x\n", id);
        who_i_am = 0;
        break;
    }
    tmrio::tmr_sleep_ms(1000);
}

// cpuidx and ltog must describe the same ring. On CPU A the left neighbour is C (4) and the right
// one B (2), so code 3, left and self, becomes 4 + 1 = 5, code 6 becomes 1 + 2 = 3, and code 5,
// both neighbours without this CPU, becomes 6.
void init_tr_codes() {
    dp_loc_left = Sdp_loc_left = DP_LOC_LEFT;
    dp_loc_right = Sdp_loc_right = DP_LOC_RIGHT;
    dp_loc_broadcast = Sdp_loc_broadcast = DP_LOC_BROADCAST;
    dp_rmt_right = Sdp_rmt_right = DP_RMT_RIGHT;
    dp_rmt_left = Sdp_rmt_left = DP_RMT_LEFT;
    for (auto& e : ltog) e = 0;
    ltog[7] = 7;
    switch (who_i_am) {
    case 0:
        ltog[3] = 5; ltog[6] = 3; ltog[5] = 6;
        cpuidx[0] = 2; cpuidx[1] = 0; cpuidx[2] = 1;
        break;
    case 1:
        ltog[3] = 3; ltog[6] = 6; ltog[5] = 5;
        cpuidx[0] = 0; cpuidx[1] = 1; cpuidx[2] = 2;
        break;
    case 2:
        ltog[3] = 6; ltog[6] = 5; ltog[5] = 3;
        cpuidx[0] = 1; cpuidx[1] = 2; cpuidx[2] = 0;
        break;
    default:
        break;
    }
}

// The address is in bytes but n counts 16-bit words, so 2048 words clear a whole 4 KB memory.
void cpucpu_clrmem(uint32_t address, int n) {
    for (int i = 0; i < n; ++i) wr(address + 2u * static_cast<uint32_t>(i), 0);
}

// Returns the address of the first bad word, or 0 if all pass. The contents are destroyed: zeros
// after success, test patterns after a failure.
uint32_t cpucpu_memtest(uint32_t address, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t a = address + 2u * static_cast<uint32_t>(i);
        // The two patterns are complements, so every bit is checked both as 0 and as 1.
        wr(a, 0x5A5A);
        if (rd(a) != 0x5A5A) return a;
        wr(a, 0xA5A5);
        if (rd(a) != 0xA5A5) return a;
        wr(a, static_cast<uint16_t>(0x1111 + i));
    }
    // Read back only after all words are written, so that two addresses reaching the same cell
    // show up: the later value has replaced the earlier one.
    for (int i = 0; i < n; ++i) {
        const uint32_t a = address + 2u * static_cast<uint32_t>(i);
        if (rd(a) != static_cast<uint16_t>(0x1111 + i)) return a;
        wr(a, 0);
    }
    return 0;
}

// The console texts name 0x80C00000 right and 0x80C80000 left; operators know them so.
void display_dp_error(uint32_t address) {
    std::printf("DP mem failed: ");
    void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(address));
    switch (address >> 16) {
    case 0x80C0: std::printf("LocalRight->0x%8p", p); break;
    case 0x80C8: std::printf("LocalLeft->0x%8p", p); break;
    case 0x80D8: std::printf("RemoteRight->0x%8p", p); break;
    case 0x80E0: std::printf("RemoteLeft->0x%8p", p); break;
    default: break;
    }
}

int DportExtensiveMemTest() { return 0; }

namespace {

const uint32_t* all_four_windows() {
    // The array is static so that the returned pointer stays valid; each call refills it with the
    // current window addresses.
    static uint32_t w[4];
    w[0] = dp_loc_left;
    w[1] = dp_loc_right;
    w[2] = dp_rmt_right;
    w[3] = dp_rmt_left;
    return w;
}

}  // namespace

void cpu_sync() {
    // 1.
    CpuBusErrorStatus = 7;
    FT_UNIT = 1;
    sync_in_progress = 0;
    vote_status = 7;
    fault_cpusgood = 7;
    c_cpusgood = 7;
    // Start-up assumes all three CPUs good. The mask must not be 0 for the votes, since rendezvou
    // returns at once when it is.
    cpusgood = 7;
    // 2.
    set_randum_seed();
    // Must come before all_four_windows, which copies the window addresses set here.
    init_tr_codes();
    const uint32_t* win = all_four_windows();
    // 3. Clear the status words, ours and those the neighbours publish.
    UnitStatus = 0;
    for (int i = 0; i < 4; ++i) wr(win[i] + dpo::kUnitStatus, 0);
    // 4. Neighbours that rewrote their status meanwhile both run in lock-step: pickup.
    tmrio::tmr_sleep_ms(100);
    // The words were just cleared, so a set bit 0 was written during the wait and is not left
    // over. One running neighbour is not enough; both must show it.
    if ((rd(dp_rmt_right + dpo::kUnitStatus) & 1) && (rd(dp_rmt_left + dpo::kUnitStatus) & 1))
        IAmAPickupCPU = 1;
    // 5., 6.
    tmrio::tmr_sleep_ms(1000);
    // 1792 words from 0x100 reach exactly the end at 0x1000. The control words below 0x100 are
    // kept, including the status words just read.
    cpucpu_clrmem(DP_LOC_LEFT + 0x100, 1792);
    cpucpu_clrmem(DP_LOC_RIGHT + 0x100, 1792);
    // 7. Start-up patterns, rendezvous slots and idle handshake words.
    wr(dp_loc_left + dpo::kPattern5A_Own, 0x5A5A);
    wr(dp_loc_right + dpo::kPattern5A_Own, 0x5A5A);
    wr(dp_rmt_right + dpo::kPattern5A_Nb, 0x5A5A);
    wr(dp_rmt_left + dpo::kPattern5A_Nb, 0x5A5A);
    for (int i = 0; i < 4; ++i) {
        // Sequence numbers are 8-bit, so 0x5A5A can never be taken for one.
        wr(win[i] + dpo::kRdzOdd, 0x5A5A);
        wr(win[i] + dpo::kRdzEven, 0x5A5A);
    }
    wr(dp_rmt_right + dpo::kPattern33_Nb, kHandshakeIdle);
    wr(dp_rmt_left + dpo::kPattern33_Nb, kHandshakeIdle);
    wr(dp_loc_left + dpo::kPattern33_Own, kHandshakeIdle);
    wr(dp_loc_right + dpo::kPattern33_Own, kHandshakeIdle);
    uint32_t start = tmrio::now();
    for (int i = 0; i < 4; ++i) {
        wr(win[i] + dpo::kHandshakeOwn, kHandshakeIdle);
        wr(win[i] + dpo::kHandshakeNb, kHandshakeIdle);
    }
    // 8., 9.
    xchng_seq = 9;
    if (IAmAPickupCPU == 1) return;

    // 10. Presence handshake.
    int present = 0;
    int expiries = 0;
    for (;;) {
        // Written again on each pass, because a neighbour that starts later resets these words to
        // idle in its own step 7.
        wr(dp_rmt_right + dpo::kHandshakeNb, kHandshakePresent);
        wr(dp_rmt_left + dpo::kHandshakeNb, kHandshakePresent);
        wr(dp_loc_left + dpo::kHandshakeOwn, kHandshakePresent);
        wr(dp_loc_right + dpo::kHandshakeOwn, kHandshakePresent);
        present = self_mask();
        // A neighbour counts as present if either the word it wrote into this CPU's memory or the
        // copy in its own memory says so, so one failed path does not hide it.
        if (rd(dp_loc_left + dpo::kHandshakeNb) == kHandshakePresent ||
            rd(dp_rmt_left + dpo::kHandshakeOwn) == kHandshakePresent)
            present |= left_mask();
        if (rd(dp_loc_right + dpo::kHandshakeNb) == kHandshakePresent ||
            rd(dp_rmt_right + dpo::kHandshakeOwn) == kHandshakePresent)
            present |= right_mask();
        const int count = (present & 1) + ((present >> 1) & 1) + ((present >> 2) & 1);
        if (count == 3) break;
        if (count == 2) {
            // With two CPUs present the third gets 1002 expired periods before start-up goes on
            // without it. The expiry count is kept if the third appears and vanishes again.
            if (tmrio::since(start) > 1584000u) {
                start = tmrio::now();
                if (++expiries >= 1002) {
                    ++DebugCpuMissing;
                    break;
                }
            }
        } else {
            // A CPU that sees no neighbour waits without a time limit; only a neighbour or the
            // override ends the loop. It sleeps 10 ms on every 102nd poll.
            if (TMR_Dval[1] == 0x1111) {
                TMR_Dval[1] = 0;
                break;
            }
            const int32_t prev = TMR_Dval[0]++;
            if (prev > 100) {
                TMR_Dval[0] = 0;
                tmrio::tmr_sleep_ms(10);
            }
        }
        sim_poll();
    }

    // 11. Start barrier.
    tmrio::tmr_sleep_ms(10);
    const uint32_t bstart = tmrio::now();
    bool met = false;
    while (tmrio::since(bstart) <= 2640000u) {
        // Set again for every try, so each try uses number 87 in the kHandshakeOwn slot. If the
        // number advanced, CPUs that had made different numbers of tries would never match.
        Sxchng_seq = 86;
        const int r = Srendezvou(0, 40000);
        // Only the CPUs seen in the handshake are required. On CPU A with B present is 3, so a
        // result of 3 or 7 passes. If no neighbour answers, Srendezvou returns the mask of the
        // other two, which lacks this CPU's own bit and cannot pass.
        if ((r & present) == present) {
            met = true;
            break;
        }
    }
    if (!met) std::printf("Sync stopped in outside loop\n");

    // 12., 13. Vote test: a CPU that does not take part is removed by the rendezvous.
    x_vstat(0xA5A5, 184, 1);
    x_vstat(0x5A5A, 185, 1);
    x_vstat(0x3456, 186, 1);
    std::printf("CPU Vote Test, Cpusgood=%d\n", cpusgood);
    DebugCpuGoodSync = cpusgood;

    // 14.
    for (int i = 0; i < 4; ++i) {
        // Removes the barrier's number, which a later S rendezvous could otherwise match once its
        // 8-bit count comes round to 87.
        wr(win[i] + dpo::kHandshakeOwn, kHandshakeIdle);
        wr(win[i] + dpo::kHandshakeNb, kHandshakeIdle);
    }
}

// Returns -1 only when all three CPUs differ and none can serve as reference. A result of 0 does
// not mean lock-step: a pickup CPU also returns 0.
int systmr_init() {
    vote_fail_head = 0;
    KZIO_fpgaWrUint16(kFpgaMftBias2, 0xFFCF);
    KZIO_vmeWrUint16(kVmeFailOutA, 0);
    KZIO_vmeWrUint16(kVmeFailOutB, 0);
    KZIO_vmeWrUint16(kVmeFailOutC, 0);
    KZIO_fpgaWrUint16(kFpgaGoodCpuReg, 7);
    KZIO_vmeWrUint16(kVmeNbEnableRight, 1);
    KZIO_vmeWrUint16(kVmeNbEnableLeft, 1);
    cpucpu_clrmem(DP_LOC_LEFT, 2048);
    cpucpu_clrmem(DP_LOC_RIGHT, 2048);
    if (nvlogExpected != 0) NVLogCountValue = NVLogReadTable();

    cpu_sync();

    int_on_q = 0x5A5A;
    // The counters are zeroed after the barrier in cpu_sync, so CPUs that met there count from the
    // same start.
    intseq = 0;
    vote_status = 7;
    tmrio::tmr_sleep_ms(5);
    SetTmrCsr();
    initTMRMessageQueue();
    systimer = 0;
    io_wd_counter = 0;
    kz_sleep_ticks = 0;
    sysclock_ticks = 0;

    if (IAmAPickupCPU == 1) {
        // With an empty mask rendezvou returns 0 at once, so a pickup CPU does not disturb the
        // running pair.
        cpusgood = 0;
        UnitStatus = static_cast<int16_t>(UnitStatus & ~1);
    } else {
        CpuInSync = 1;
        // This bit, published below, is what a CPU starting later looks for in step 4 of cpu_sync.
        UnitStatus = static_cast<int16_t>(UnitStatus | 1);
    }
    wr(dp_loc_broadcast + dpo::kUnitStatus, static_cast<uint16_t>(UnitStatus));
    if (IAmAPickupCPU == 1) {
        debugMaxTimeDelta = 0;
        return 0;
    }

    // Compare this CPU's program and stored data with the others'.
    bool wait_resync = false;
    const int r = verify_cpu_mem();
    if (r != 0) {
        // The CPU leaves the good set before the cause is examined. Results 2 and 4 mean that only
        // this CPU differs, so it becomes a pickup; 1 and 3 end the start-up.
        CpuInSync = 0;
        UnitStatus = static_cast<int16_t>(UnitStatus & ~1);
        cpusgood = 0;
        switch (r) {
        case 1:
            SendAppEvent(3, "All Applications Programs are different");
            return -1;
        case 2:
            std::printf("My Application Progam is different\n");
            IAmAPickupCPU = 1;
            break;
        case 3:
            SendAppEvent(3, "All EEProms are different");
            return -1;
        case 4:
            std::printf("My EEProms are different, I will wait and come in as a Pickup\n");
            SendAppEvent(3, "NV Memory is different, calling resync()");
            IAmAPickupCPU = 1;
            break;
        default:
            std::printf("Why am I here???\n");
            break;
        }
        wait_resync = true;
    } else if (VerifyLLMem() != 0) {
        // Reached only when verify_cpu_mem found no difference; the NV log is in turn checked only
        // if this comparison matches too.
        UnitStatus = static_cast<int16_t>(UnitStatus & ~1);
        IAmAPickupCPU = 1;
        CpuInSync = 0;
        cpusgood = 0;
        std::printf("My LLPrograms are different, I will wait and come in as a Pickup\n");
        SendAppEvent(3, "Saved LL Progarm mis-match, calling resync()");
        wait_resync = true;
    } else if (VerifyNVLog() != 0) {
        UnitStatus = static_cast<int16_t>(UnitStatus & ~1);
        // An NV log difference also makes this CPU a pickup, but wait_resync stays false, so it
        // returns without the ten-second wait.
        IAmAPickupCPU = 1;
        CpuInSync = 0;
        cpusgood = 0;
    }
    if (wait_resync) {
        tmrio::tmr_sleep_ms(10000);
        std::printf("re-sync called\n");
    }
    debugMaxTimeDelta = 0;
    return 0;
}
