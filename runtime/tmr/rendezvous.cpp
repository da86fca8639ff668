// Rendezvous of the three CPUs through the dual-port memories.
#include "runtime/tmr/rendezvous.h"

#include "runtime/platform/tmr_lock.h"
#include "runtime/tmr/cpu_fail.h"
#include "runtime/tmr/dp_access.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/vote.h"

uint8_t xchng_seq = 9;
uint8_t Sxchng_seq = 0;
int32_t debugMaxTimeDelta = 0;
int32_t debug_Srdz_fail = 0;

using tmrio::rd;
using tmrio::wr;

namespace {

// Local agreement code of a number seen from the left (u) and right (t) against the own one.
int seq_code(uint16_t own, uint16_t u, uint16_t t) {
    if (u == own) return t == own ? 7 : 3;
    if (t == own) return 6;
    if (u == t) return 5;
    return 0;
}

// Reads the failure report of the neighbour paired with this CPU: the word it wrote into this
// CPU's memory, or its own copy when that word is not a valid code.
int read_report(bool left) {
    uint16_t w = rd((left ? dp_loc_left : dp_loc_right) + dpo::kRdzReportNb);
    if (!ham_valid(w)) w = rd((left ? dp_rmt_left : dp_rmt_right) + dpo::kRdzReportOwn);
    return ham_value(w);
}

// The failure report of this CPU: to both good neighbours and its own copy.
void write_report(int value) {
    const uint16_t report = hamming[value & 0xF];
    if (right_good()) wr(dp_rmt_right + dpo::kRdzReportNb, report);
    if (left_good()) wr(dp_rmt_left + dpo::kRdzReportNb, report);
    wr(dp_loc_broadcast + dpo::kRdzReportOwn, report);
}

// A report with this bit set says that its CPU has removed the third of its pair: the partner
// must follow even when the third has arrived after all. A report of all three withdraws.
constexpr int kReportRemoved = 8;
constexpr int kReportNone = 7;

// This CPU's report words hold a claim or a removal (withdrawn when a rendezvous next ends).
bool report_out = false;

bool pair_mask(int mask) { return mask == ltog[3] || mask == ltog[6]; }

}  // namespace

int rendezvou(int id, int timeout) {
    if (cpusgood == 0) return 0;
    const uint32_t T1 = static_cast<uint32_t>(rdz_t1(timeout));
    const uint32_t T2 = static_cast<uint32_t>(rdz_t2(timeout));

    const uint8_t old = xchng_seq;
    xchng_seq = rdz_next_seq(old);
    const uint16_t own = xchng_seq;
    const uint32_t S = (old & 1) ? dpo::kRdzOdd : dpo::kRdzEven;

    if (right_good()) wr(dp_rmt_right + S, own);
    if (left_good()) wr(dp_rmt_left + S, own);

    uint32_t start = tmrio::now();
    uint32_t elapsed = 0;
    int phase = 1;
    int restarts1 = 0;
    int restarts2 = 0;
    int mask = 0;
    int claim = 0;          // the pair this CPU has reported in this call
    bool removed = false;   // this call removed the third of that pair

    for (;;) {
        uint16_t t = rd(dp_loc_right + S);
        uint16_t u = rd(dp_loc_left + S);
        wr(dp_loc_broadcast + S + 4, t);
        wr(dp_loc_broadcast + S + 2, own);
        wr(dp_loc_broadcast + S + 6, u);

        // Confirm each neighbour's number two out of three, with the other neighbour's relay
        // and the neighbour's own copy.
        uint16_t x = left_good() ? rd(dp_rmt_left + S + 6) : 0;
        uint16_t y = right_good() ? rd(dp_rmt_right + S + 2) : 0;
        if (!(x == t || y == t)) t = (x == y) ? x : 0;
        uint16_t w = left_good() ? rd(dp_rmt_left + S + 2) : 0;
        uint16_t z = right_good() ? rd(dp_rmt_right + S + 4) : 0;
        if (!(w == u || z == u)) u = (w == z) ? w : 0;

        const int code = seq_code(own, u, t);
        mask = ltog[code] & cpusgood;
        elapsed = tmrio::since(start);

        if (phase == 2 && elapsed > T1) {
            if (mask == cpusgood) break;
            write_report(mask);
            report_out = true;
            if (pair_mask(mask)) {
                // This CPU and one neighbour: remove the third once the partner reports the
                // same pair (or has removed it), read twice 10 us apart.
                claim = mask;
                const bool left = (mask == ltog[3]);
                if ((read_report(left) & 7) == mask) {
                    delay_us(10);
                    if ((read_report(left) & 7) == mask) {
                        write_report(mask | kReportRemoved);
                        removed = true;
                        kill_cpu(mask, id);
                        mask = cpusgood;
                        break;
                    }
                }
            } else {
                ++restarts2;
                if (restarts2 == 1) {
                    start = tmrio::now();
                } else {
                    kill_cpu(mask, id);
                    mask = cpusgood;
                    break;
                }
            }
        }
        if (mask == cpusgood) break;
        if (phase == 1 && (code == 3 || code == 6)) {
            phase = 2;
            start = tmrio::now();
            sim_poll();
            continue;
        }
        if (elapsed > T2) {
            if (restarts1 == 0) {
                start = tmrio::now();
                restarts1 = 1;
            } else {
                if (pair_mask(mask)) {
                    write_report(mask | kReportRemoved);
                    report_out = true;
                    removed = true;
                }
                kill_cpu(mask, id);
            }
        }
        sim_poll();
    }

    if (report_out && !removed) {
        // Withdraw this CPU's report, so that the partner, reading it twice, does not remove a
        // third that has come after all. A partner that had already removed it on the claim
        // says so in its report: then this CPU removes the third as well, so that both leave
        // this rendezvous with the same good mask.
        write_report(kReportNone);
        report_out = false;
        if (claim != 0 && mask == cpusgood) {
            delay_us(20);
            if (read_report(claim == ltog[3]) == (claim | kReportRemoved)) {
                kill_cpu(claim, id);
                mask = cpusgood;
            }
        }
    }

    // The relays now repeat the common number.
    wr(dp_loc_broadcast + S + 4, own);
    wr(dp_loc_broadcast + S + 2, own);
    wr(dp_loc_broadcast + S + 6, own);
    if (phase == 2 && static_cast<int32_t>(elapsed) > debugMaxTimeDelta)
        debugMaxTimeDelta = static_cast<int32_t>(elapsed);
    return mask;
}

void x_rdzvou() {
    int key;
    disableTMR(&key);
    rdv_result = rendezvou(606, 0);
    restoreTMR(key);
}

namespace {

// Partial mask of the start-up family from what each neighbour showed.
int s_partial(bool left_seen, bool right_seen) {
    if (left_seen && right_seen) return 7;
    if (left_seen) return ltog[3];
    if (right_seen) return ltog[6];
    return ltog[5];
}

}  // namespace

int Srendezvou(int /*id*/, int timeout) {
    const uint8_t old = Sxchng_seq;
    Sxchng_seq = static_cast<uint8_t>(old + 1);
    const uint16_t seq = Sxchng_seq;
    const uint32_t slot = (old & 1) ? dpo::kHandshakeNb : dpo::kHandshakeOwn;
    wr(Sdp_loc_broadcast + slot, seq);
    const uint32_t start = tmrio::now();
    for (;;) {
        const bool R = rd(Sdp_rmt_right + slot) == seq;
        const bool L = rd(Sdp_rmt_left + slot) == seq;
        if (L && R) return 7;
        if (tmrio::since(start) > static_cast<uint32_t>(timeout)) {
            ++debug_Srdz_fail;
            return s_partial(L, R);
        }
        sim_poll();
    }
}

int SCrendezvou(int timeout) {
    Sxchng_seq = static_cast<uint8_t>(Sxchng_seq + 1);
    const uint16_t seq = Sxchng_seq;
    const uint32_t slot = dpo::kHandshakeOwn;
    wr(Sdp_loc_broadcast + slot, seq);
    const uint32_t start = tmrio::now();
    int result;
    for (;;) {
        wr(Sdp_loc_broadcast + slot, seq);
        const bool L = rd(Sdp_rmt_left + slot) == seq;
        const bool R = rd(Sdp_rmt_right + slot) == seq;
        result = s_partial(L, R);
        if (result == 7) break;
        if (tmrio::since(start) > static_cast<uint32_t>(timeout)) {
            wr(Sdp_loc_broadcast + slot, 0x5A5A);
            break;
        }
        sim_poll();
    }
    // Clear the neighbours' words so that a later call cannot match a stale number.
    wr(Sdp_rmt_left + slot, 0x5A5A);
    wr(Sdp_rmt_right + slot, 0x5A5A);
    return result;
}

int SCCrendezvou(int timeout1, int timeout2) {
    const uint32_t start = tmrio::now();
    // Phase 1: both neighbours idle.
    for (;;) {
        const bool L = rd(Sdp_rmt_left + dpo::kHandshakeNb) == 0x5A5A ||
                       rd(Sdp_loc_left + dpo::kHandshakeOwn) == 0x5A5A;
        const bool R = rd(Sdp_rmt_right + dpo::kHandshakeNb) == 0x5A5A ||
                       rd(Sdp_loc_right + dpo::kHandshakeOwn) == 0x5A5A;
        if (L && R) break;
        if (tmrio::since(start) > static_cast<uint32_t>(timeout1)) {
            ++debug_Srdz_fail;
            return s_partial(L, R);
        }
        sim_poll();
    }
    // Phase 2: both neighbours show the new number.
    Sxchng_seq = static_cast<uint8_t>(Sxchng_seq + 1);
    const uint16_t seq = Sxchng_seq;
    wr(Sdp_rmt_left + dpo::kHandshakeNb, seq);
    wr(Sdp_rmt_right + dpo::kHandshakeNb, seq);
    wr(Sdp_loc_broadcast + dpo::kHandshakeOwn, seq);
    for (;;) {
        const bool L = rd(Sdp_loc_left + dpo::kHandshakeNb) == seq ||
                       rd(Sdp_rmt_left + dpo::kHandshakeOwn) == seq;
        const bool R = rd(Sdp_loc_right + dpo::kHandshakeNb) == seq ||
                       rd(Sdp_rmt_right + dpo::kHandshakeOwn) == seq;
        if (L && R) break;
        if (tmrio::since(start) > static_cast<uint32_t>(timeout2)) {
            ++debug_Srdz_fail;
            return s_partial(L, R);
        }
        sim_poll();
    }
    delay_us(10);
    wr(Sdp_rmt_left + dpo::kHandshakeOwn, 0x5A5A);
    wr(Sdp_rmt_right + dpo::kHandshakeOwn, 0x5A5A);
    wr(Sdp_loc_broadcast + dpo::kHandshakeNb, 0x5A5A);
    return 7;
}
