// Two-out-of-three voting through the dual-port memories.
#include "runtime/tmr/vote.h"

#include <cstdio>
#include <cstring>

#include "runtime/platform/tmr_lock.h"
#include "runtime/tmr/cpu_fail.h"
#include "runtime/tmr/dp_access.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/rendezvous.h"

// Brings the three CPUs to one common word, status or block by exchanging copies through the
// dual-port windows and comparing them. A typical vote stores the own copy, meets the others in
// rendezvou, reads the neighbours' copies, derives a local agreement code, turns it into a CPU
// mask with ltog and cpusgood, and meets again before the windows are reused. The dx_ voters first
// spread data held by single CPUs and then vote on what arrived, while Sx_blk and SCx_blk pass
// data on without a vote. Outcomes stay in the shared vote_result, vote_status and rdv_result, so
// a caller reads them before the next vote. The CPUs have to make the same calls in the same
// order, or their rendezvous do not pair up.
int32_t vote_result = 0;
// The voters here only AND into this, so a CPU bit lost in one bad vote stays lost through later
// good ones.
int32_t vote_status = 7;
int32_t rdv_result = 7;
int32_t TMR_VoteFail[10] = {};
int32_t TMR_VoteFailForgive[6] = {};
// Shared scratch for the block voters. The contents hold only inside the disableTMR/restoreTMR
// bracket that filled them, since the next block exchange overwrites them.
int16_t tBufLeft[600] = {};
int16_t tBufRight[600] = {};
int32_t ClkForgive = 0;
int32_t last_cpusgood = 7;
int32_t debug_rdz_broke = 0;

using tmrio::rd;
using tmrio::wr;

namespace {

// The agreed value for an agreement code: own/left agree -> left, own/right -> right,
// the two neighbours -> left, none -> 0.
uint32_t agreed_value(int code, uint32_t p, uint32_t q) {
    // The code is a bit set seen from this CPU: 1 is the left neighbour, 2 is the own copy, 4 is
    // the right one. So 6 means own and right agree, and p, the left copy, must not be used.
    switch (code) {
    case 7:
    case 3:
    case 5: return p;
    case 6: return q;
    default: return 0;
    }
}

// True when no good CPU is missing from the mask. With cpusgood = 3, mask 3 passes although the
// third CPU did not take part.
bool covers_good(int mask) { return (mask & cpusgood) == cpusgood; }

// A failure is counted only when the caller asked for logging, but a full agreement lowers the
// forgiveness count either way.
void record(int mask, bool log) {
    if (covers_good(mask))
        LogVoteOK(mask);
    else if (log)
        LogVoteFail(mask);
}

// Refuses blocks larger than one exchange can carry (the neighbour buffers hold 600 elements).
bool block_fits(int bytes, const char* who) {
    // 1200 bytes are exactly the 600 elements of tBufLeft and tBufRight, and of the local copies
    // in the block voters. Raising the limit means enlarging those arrays too.
    if (bytes <= kVoteBlockMax) return true;
    std::printf("%s: block of %d bytes exceeds %d, not voted\n", who, bytes, kVoteBlockMax);
    return false;
}

// The neighbours' copies of a block, from the local windows (written by them through their
// remote windows), zeros for a neighbour that is not good.
void fetch_local(int bytes) {
    if (left_good()) tmrio::get_block(dp_loc_left + dpo::kBlock, tBufLeft, bytes);
    else shzero16(tBufLeft, bytes);
    if (right_good()) tmrio::get_block(dp_loc_right + dpo::kBlock, tBufRight, bytes);
    else shzero16(tBufRight, bytes);
}

// The same from the remote windows (the neighbours' own memories).
void fetch_remote(int bytes) {
    if (left_good()) tmrio::get_block(dp_rmt_left + dpo::kBlock, tBufLeft, bytes);
    else shzero16(tBufLeft, bytes);
    if (right_good()) tmrio::get_block(dp_rmt_right + dpo::kBlock, tBufRight, bytes);
    else shzero16(tBufRight, bytes);
}

// Writes into the neighbours' memories, where they pick the block up with fetch_local. A
// rendezvous has to lie between the two, or they may read the previous block.
void send_remote(const void* buf, int bytes) {
    if (right_good()) tmrio::put_block(dp_rmt_right + dpo::kBlock, buf, bytes);
    if (left_good()) tmrio::put_block(dp_rmt_left + dpo::kBlock, buf, bytes);
}

// Sorts the first two, caps the larger with c, then takes the larger of what is left. For 9, 4, 1:
// a = 4 and b = 9, b becomes 1, and the result is 4. The order of the arguments does not matter,
// so CPUs that see the same three copies from different sides get the same median.
int16_t median3(int16_t a, int16_t b, int16_t c) {
    if (a > b) { int16_t t = a; a = b; b = t; }
    if (b > c) b = c;
    return a > b ? a : b;
}

}  // namespace

// ---- statistics ----

void LogVoteOK(int /*mask*/) {
    // One good vote takes back one point while LogVoteFail adds 500, so it takes 500 good votes to
    // work off a single failure. The count stops at 0.
    int32_t& f = TMR_VoteFailForgive[who_i_am];
    if (f > 0) --f;
}

void LogVoteFail(int mask) {
    TMR_VoteFailForgive[who_i_am] += 500;
    // Masks 0 to 7 have their own counter; slot 8 collects anything else and keeps the index
    // inside the array.
    if (mask >= 0 && mask <= 7) ++TMR_VoteFail[mask];
    else ++TMR_VoteFail[8];
}

// ---- element rule and helpers ----

int voteblk16(const int16_t* left, int16_t* own, const int16_t* right, int bytes) {
    // The code starts at full agreement and each element can only remove bits. If right differs in
    // one element and left in another, 7 & 3 & 6 = 2: only the own bit remains, so no pair agrees
    // over the whole block, yet each element has still been voted by its own majority. An odd last
    // byte is not compared.
    int code = 7;
    const int n = bytes / 2;
    for (int i = 0; i < n; ++i) {
        const int16_t l = left[i], o = own[i], r = right[i];
        if (l == o) {
            if (r != o) code &= 3;
        } else if (r == o) {
            code &= 6;
        } else if (l == r) {
            // The two neighbours outvote the own copy, so it is corrected in place.
            own[i] = l;
            code &= 5;
        } else {
            // Zeros stand in for a neighbour that is not good and take part here too: good copies
            // 5 and 7 with a missing third give 5 on both CPUs.
            own[i] = median3(l, o, r);
            code = 0;
        }
    }
    return code;
}

// Forwards to voteblk16, so here too three different copies are replaced by their median.
int voteblk16Nc(const int16_t* left, int16_t* own, const int16_t* right, int bytes) {
    return voteblk16(left, own, right, bytes);
}

void voteMedian16(const int16_t* left, int16_t* own, const int16_t* right, int bytes) {
    const int n = bytes / 2;
    for (int i = 0; i < n; ++i) own[i] = median3(left[i], own[i], right[i]);
}

void shzero16(void* buffer, int bytes) {
    // Clears whole elements only. The test also stops a negative length from turning into a huge
    // size_t.
    if (bytes >= 2) std::memset(buffer, 0, static_cast<size_t>(bytes / 2) * 2);
}

// Copies from the last word down, so the destination may overlap the source at a higher address;
// dx_voteABCblk relies on this to shift a slice up inside one buffer. Only whole 4-byte words
// move: a length of 10 copies 8 bytes.
void copy32r(const void* source, void* destination, int bytes) {
    const uint8_t* s = static_cast<const uint8_t*>(source);
    uint8_t* d = static_cast<uint8_t*>(destination);
    for (int i = bytes / 4 - 1; i >= 0; --i) {
        uint32_t w;
        std::memcpy(&w, s + 4 * i, 4);
        std::memcpy(d + 4 * i, &w, 4);
    }
}

// Copies and sums in one pass. The sum is kept unsigned so that it wraps modulo 65536: 0x7FFF and
// 1 give 0x8000, returned as a negative number.
int16_t cpck16r(const int16_t* source, int16_t* destination, int bytes) {
    uint16_t sum = 0;
    for (int i = 0; i < bytes / 2; ++i) {
        destination[i] = source[i];
        sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(source[i]));
    }
    return static_cast<int16_t>(sum);
}

// ---- word voters ----

int x_vote16(int value, int id, int log) {
    // Returns 0 for an agreed zero, for no agreement and for cpusgood = 0. Only vote_result tells
    // the first two apart, and in the third case it still holds the mask of an earlier vote.
    if (cpusgood == 0) return 0;
    int key;
    disableTMR(&key);
    wr(dp_loc_broadcast + dpo::kVoteHi, static_cast<uint16_t>(value));
    // The neighbours' words are valid only after this meeting; reading earlier could return the
    // value of the previous exchange.
    rdv_result = rendezvou(id, 0);
    const uint32_t p = left_good() ? rd(dp_rmt_left + dpo::kVoteHi) : 0;
    const uint32_t q = right_good() ? rd(dp_rmt_right + dpo::kVoteHi) : 0;
    const int code = agree_code(static_cast<uint32_t>(value), p, q);
    int result = static_cast<int>(agreed_value(code, p, q));
    // Masking with cpusgood removes false partners. With two good CPUs holding 0 and 5, the 0
    // matches the zero put in for the missing CPU, but after the masking a single bit is left and
    // mask_agrees rejects it.
    const int mask = ltog[code] & cpusgood;
    vote_result = mask;
    vote_status &= mask;
    record(mask, log == 1);
    // Holds this CPU until the others have read its word, as the next vote writes to the same
    // place.
    rdv_result &= rendezvou(id, 0);
    if (!mask_agrees(vote_result)) {
        vote_result = 0;
        result = 0;
    }
    restoreTMR(key);
    return result;
}

int32_t x_vote32(int32_t value, int id, int log, int timeout) {
    if (cpusgood == 0) return 0;
    int key;
    disableTMR(&key);
    const uint32_t v = static_cast<uint32_t>(value);
    wr(dp_loc_broadcast + dpo::kVoteHi, static_cast<uint16_t>(v >> 16));
    wr(dp_loc_broadcast + dpo::kVoteLo, static_cast<uint16_t>(v));
    // Both halves must be stored before this meeting, or a neighbour could join a new high word to
    // an old low one. The caller's timeout applies here only; the closing rendezvous uses 0.
    rdv_result = rendezvou(id, timeout);
    uint32_t p = 0, q = 0;
    if (left_good())
        p = (uint32_t{rd(dp_rmt_left + dpo::kVoteHi)} << 16) | rd(dp_rmt_left + dpo::kVoteLo);
    if (right_good())
        q = (uint32_t{rd(dp_rmt_right + dpo::kVoteHi)} << 16) | rd(dp_rmt_right + dpo::kVoteLo);
    const int code = agree_code(v, p, q);
    uint32_t result = agreed_value(code, p, q);
    const int mask = ltog[code] & cpusgood;
    vote_result = mask;
    vote_status &= mask;
    record(mask, log == 1);
    rdv_result &= rendezvou(id, 0);
    if (!mask_agrees(vote_result)) {
        vote_result = 0;
        result = 0;
    }
    restoreTMR(key);
    return static_cast<int32_t>(result);
}

namespace {

// Status votes: the value goes through the remote windows, neighbours' copies are read
// through the local windows.
int xs_vote(uint32_t value, int id, bool wide) {
    // Returns the agreement mask, not the value, or 0 when fewer than two good CPUs agree. It
    // narrows vote_status but leaves vote_result and the failure counters alone.
    if (cpusgood == 0) return 0;
    int key;
    disableTMR(&key);
    if (right_good()) {
        wr(dp_rmt_right + dpo::kVoteHi, static_cast<uint16_t>(wide ? value >> 16 : value));
        if (wide) wr(dp_rmt_right + dpo::kVoteLo, static_cast<uint16_t>(value));
    }
    if (left_good()) {
        wr(dp_rmt_left + dpo::kVoteHi, static_cast<uint16_t>(wide ? value >> 16 : value));
        if (wide) wr(dp_rmt_left + dpo::kVoteLo, static_cast<uint16_t>(value));
    }
    rdv_result = rendezvou(id, 0);
    auto read_local = [&](uint32_t base) -> uint32_t {
        if (!wide) return rd(base + dpo::kVoteHi);
        return (uint32_t{rd(base + dpo::kVoteHi)} << 16) | rd(base + dpo::kVoteLo);
    };
    const uint32_t p = left_good() ? read_local(dp_loc_left) : 0;
    const uint32_t q = right_good() ? read_local(dp_loc_right) : 0;
    // The narrow form sends 16 bits, so the own value is cut to the same width; otherwise -1 would
    // be compared as 0xFFFFFFFF with a neighbour's 0xFFFF.
    const uint32_t own = wide ? value : (value & 0xFFFFu);
    const int mask = ltog[agree_code(own, p, q)] & cpusgood;
    vote_status &= mask;
    rdv_result &= rendezvou(id, 0);
    restoreTMR(key);
    return mask_agrees(mask) ? mask : 0;
}

}  // namespace

int xs_vote16(int value, int id) { return xs_vote(static_cast<uint32_t>(value), id, false); }
int xs_vote32(int32_t value, int id) { return xs_vote(static_cast<uint32_t>(value), id, true); }

int x_vstat(int value, int id, int log) {
    // Votes twice so that the CPUs reach the same verdict: first on the value, then on the masks
    // that the first round gave. Returns 1 only if the agreed mask covers all good CPUs.
    if (cpusgood == 0) return 0;
    int key;
    disableTMR(&key);
    const uint16_t v = static_cast<uint16_t>(value);
    if (right_good()) wr(dp_rmt_right + dpo::kVoteHi, v);
    if (left_good()) wr(dp_rmt_left + dpo::kVoteHi, v);
    rdv_result = rendezvou(id, 0);

    // First round: read both copies whatever cpusgood says.
    const uint16_t L = rd(dp_loc_left + dpo::kVoteHi);
    const uint16_t R = rd(dp_loc_right + dpo::kVoteHi);
    const int h = ltog[agree_code(v, L, R)] & cpusgood;
    wr(dp_loc_left + dpo::kVoteLo, static_cast<uint16_t>(h));
    wr(dp_loc_right + dpo::kVoteLo, static_cast<uint16_t>(h));
    rdv_result &= rendezvou(id, 0);

    // Second round: vote the masks.
    const uint32_t m = left_good() ? rd(dp_rmt_left + dpo::kVoteLo) : 0;
    const uint32_t r = right_good() ? rd(dp_rmt_right + dpo::kVoteLo) : 0;
    const int code = agree_code(static_cast<uint32_t>(h), m, r);
    const int agreed = static_cast<int>(agreed_value(code, m, r));
    // This describes agreement on the masks, not on the value. If A and B hold 1 and C holds 0,
    // the three CPUs find mask 3 and agree on it in full, so vote_result is 7 while the function
    // returns 0.
    vote_result = ltog[code] & cpusgood;
    vote_status &= vote_result;
    rdv_result &= rendezvou(id, 0);
    record(vote_result, log == 1);
    restoreTMR(key);
    return covers_good(agreed) ? 1 : 0;
}

int clk_xvstat(int value) {
    // The tick form of x_vstat. It takes no TMR lock of its own, uses fixed identifiers, and adds
    // a score that ends in kill_cpu. The return value only says that an exchange took place, not
    // that the CPUs agreed.
    if (cpusgood == 0) return 0;
    // SetTmrCsr runs once per change of cpusgood, before this tick's exchange starts.
    if (cpusgood != last_cpusgood) {
        SetTmrCsr();
        last_cpusgood = cpusgood;
    }
    const uint16_t v = static_cast<uint16_t>(value);
    if (right_good()) wr(dp_rmt_right + dpo::kVoteHi, v);
    if (left_good()) wr(dp_rmt_left + dpo::kVoteHi, v);
    rdv_result = rendezvou(605, 0);

    const uint16_t L = rd(dp_loc_left + dpo::kVoteHi);
    const uint16_t R = rd(dp_loc_right + dpo::kVoteHi);
    const int h = ltog[agree_code(v, L, R)] & cpusgood;
    wr(dp_loc_broadcast + dpo::kVoteLo, static_cast<uint16_t>(h));
    rdv_result = rendezvou(604, 0);

    const uint32_t ml = left_good() ? rd(dp_rmt_left + dpo::kVoteLo) : 0;
    const uint32_t mr = right_good() ? rd(dp_rmt_right + dpo::kVoteLo) : 0;
    const int code = agree_code(static_cast<uint32_t>(h), ml, mr);
    const int m = static_cast<int>(agreed_value(code, ml, mr));
    vote_result = ltog[code] & cpusgood;
    vote_status &= vote_result;

    // A CPU that does not write in the next tick reads as 0 there.
    if (right_good()) wr(dp_rmt_right + dpo::kVoteHi, 0);
    if (left_good()) wr(dp_rmt_left + dpo::kVoteHi, 0);
    // Closing rendezvous: a CPU that leaves first must not write its next exchange into +40
    // or +42 while a neighbour still reads the masks or clears +40 here.
    rdv_result &= rendezvou(604, 0);

    const int good = cpusgood;
    // One tick on which all good CPUs agree wipes the score, so only disagreements without such a
    // tick in between add up.
    if ((m & good) == good) {
        ClkForgive = 0;
    } else if (good == 7 && m == 0) {
        // No two CPUs agree even on the masks: nothing to act on.
    } else {
        // A disagreement adds 10 and then gives 1 back unless the limit is passed. From 0 the
        // score goes to 9, then 18, and the third time 28 exceeds 25 and kill_cpu receives the
        // voted mask.
        const int32_t old = ClkForgive;
        ClkForgive = old + 10;
        if (ClkForgive > 25) {
            kill_cpu(m, 190);
        } else {
            ClkForgive = old + 9 < 0 ? 0 : old + 9;
        }
    }
    return 1;
}

int x_mid16(int value, int id) {
    if (cpusgood == 0) return 0;
    int key;
    disableTMR(&key);
    const uint16_t v = static_cast<uint16_t>(value);
    if (right_good()) wr(dp_rmt_right + dpo::kVoteHi, v);
    if (left_good()) wr(dp_rmt_left + dpo::kVoteHi, v);
    rdv_result = rendezvou(id, 0);
    uint16_t a = v;
    // The words are compared unsigned here, unlike the signed elements of median3. A missing
    // neighbour counts as 0, so with two good CPUs the smaller value wins: 40, 50 and 0 give 40.
    uint16_t b = left_good() ? rd(dp_loc_left + dpo::kVoteHi) : 0;
    uint16_t c = right_good() ? rd(dp_loc_right + dpo::kVoteHi) : 0;
    if (a > b) { uint16_t t = a; a = b; b = t; }
    if (b > c) b = c;
    const uint16_t med = a > b ? a : b;
    rdv_result &= rendezvou(id, 0);
    restoreTMR(key);
    // Run after restoreTMR because x_vote16 takes the lock itself. Its return value is not used:
    // the call checks that the CPUs hold the same median and records the outcome in vote_result
    // and the counters.
    x_vote16(med, id, 1);
    return med;
}

namespace {

// The range test comes first, since shifting by a negative count is undefined.
bool source_good(int source) { return source >= 0 && source <= 2 && (cpusgood & (1 << source)); }

// Every CPU sends its value, but only the source's is used. Each CPU then relays what it received
// and the relayed copies are voted, so one bad reception is outvoted: if C reads 9 where A and B
// have 8, C also ends with 8.
int dx_vote(uint32_t value, int source, int id, bool wide, uint32_t* out) {
    int key;
    disableTMR(&key);
    auto put = [&](uint32_t base, uint32_t v) {
        if (wide) {
            wr(base + dpo::kVoteHi, static_cast<uint16_t>(v >> 16));
            wr(base + dpo::kVoteLo, static_cast<uint16_t>(v));
        } else {
            wr(base + dpo::kVoteHi, static_cast<uint16_t>(v));
        }
    };
    // The offset matters only in the narrow form; a wide value fills both words, so its relay
    // reuses the places of the first exchange.
    auto get = [&](uint32_t base, uint32_t off) -> uint32_t {
        if (wide) return (uint32_t{rd(base + dpo::kVoteHi)} << 16) | rd(base + dpo::kVoteLo);
        return rd(base + off);
    };
    const uint32_t own = wide ? value : (value & 0xFFFFu);
    if (right_good()) put(dp_rmt_right, own);
    if (left_good()) put(dp_rmt_left, own);
    rdv_result = rendezvou(id, 0);

    // The source's value as this CPU sees it.
    uint32_t a = 0;
    if (source_good(source)) {
        if (source == who_i_am) a = own;
        else if (source == cpuidx[0]) a = get(dp_loc_left, dpo::kVoteHi);
        else if (source == cpuidx[2]) a = get(dp_loc_right, dpo::kVoteHi);
    }
    // Relay it into the own memories.
    if (wide) {
        // The source's value has to be read before this point, because the wide relay overwrites
        // it in the own memories.
        if (left_good()) put(dp_loc_left, a);
        if (right_good()) put(dp_loc_right, a);
    } else {
        if (left_good()) wr(dp_loc_left + dpo::kVoteLo, static_cast<uint16_t>(a));
        if (right_good()) wr(dp_loc_right + dpo::kVoteLo, static_cast<uint16_t>(a));
    }
    rdv_result &= rendezvou(id, 0);

    const uint32_t r = left_good() ? get(dp_rmt_left, dpo::kVoteLo) : 0;
    const uint32_t q = right_good() ? get(dp_rmt_right, dpo::kVoteLo) : 0;
    const int code = agree_code(a, r, q);
    *out = agreed_value(code, r, q);
    vote_result = ltog[code] & cpusgood;
    vote_status &= vote_result;
    rdv_result &= rendezvou(id, 0);
    record(vote_result, true);
    restoreTMR(key);
    // A source that is not good is reported only after the full exchange, so this CPU still
    // attends the rendezvous its neighbours wait in.
    return source_good(source) ? 1 : 0;
}

}  // namespace

int dx_vote16(int value, int source, int id) {
    if (cpusgood == 0) return 0;
    uint32_t result = 0;
    // A source that is not good gives 0, the same as a voted 0; callers that need the difference
    // must check the source themselves.
    if (!dx_vote(static_cast<uint32_t>(value), source, id, false, &result)) return 0;
    return static_cast<int>(result);
}

int32_t dx_vote32(int32_t value, int source, int id) {
    if (cpusgood == 0) return 0;
    uint32_t result = 0;
    if (!dx_vote(static_cast<uint32_t>(value), source, id, true, &result)) return 0;
    return static_cast<int32_t>(result);
}

// ---- block voters ----

int x_voteblk(void* buffer, int bytes, int nostatus, int id, int log, int median, int timeout) {
    // Votes the buffer in place in chunks, each under its own lock bracket, so the lock is
    // released in between: 450 bytes go as 200, 200 and 50. An empty block makes no exchange and
    // returns 7. The mask is returned, and vote_result is not set.
    if (cpusgood == 0) return 0;
    rdv_result = 7;
    int result = 7;
    uint8_t* buf = static_cast<uint8_t*>(buffer);
    for (int off = 0; off < bytes; off += 200) {
        const int chunk = bytes - off < 200 ? bytes - off : 200;
        int key;
        disableTMR(&key);
        send_remote(buf + off, chunk);
        rdv_result &= rendezvou(id, timeout);
        fetch_local(chunk);
        // The element rule works on an aligned copy of the chunk.
        int16_t own[100];
        std::memcpy(own, buf + off, static_cast<size_t>(chunk / 2) * 2);
        const int code = median == 1 ? voteblk16(tBufLeft, own, tBufRight, chunk)
                                     : voteblk16Nc(tBufLeft, own, tBufRight, chunk);
        std::memcpy(buf + off, own, static_cast<size_t>(chunk / 2) * 2);
        rdv_result &= rendezvou(id, 0);
        const int mask = ltog[code] & cpusgood;
        // A failed chunk forces 0 for the whole block, and later chunks cannot raise it. Masks 3
        // and 6 from two chunks combine to 2, so a non-zero result is not yet agreement;
        // mask_agrees decides that.
        if (!mask_agrees(mask)) result = 0;
        else result &= mask;
        restoreTMR(key);
    }
    if (nostatus == 0) vote_status &= result;
    record(result, log == 1);
    return result;
}

void x_midblk(void* buffer, int bytes, int id) {
    // Takes the median of each element without judging agreement: vote_result, vote_status and the
    // failure counters are untouched.
    if (cpusgood == 0 || !block_fits(bytes, "x_midblk")) return;
    int key;
    disableTMR(&key);
    send_remote(buffer, bytes);
    rdv_result = rendezvou(id, 0);
    fetch_local(bytes);
    int16_t own[600];
    std::memcpy(own, buffer, static_cast<size_t>(bytes / 2) * 2);
    voteMedian16(tBufLeft, own, tBufRight, bytes);
    std::memcpy(buffer, own, static_cast<size_t>(bytes / 2) * 2);
    // Closing rendezvous: no CPU may overwrite the block area before all have read it.
    rdv_result &= rendezvou(id, 0);
    restoreTMR(key);
}

void dx_voteblk(void* buffer, int bytes, int source, int id) {
    // The caller's buffer is replaced by the source's block, or by zeros if the source is not
    // good, and then voted element by element. The outcome is found in vote_result only.
    if (cpusgood == 0 || !block_fits(bytes, "dx_voteblk")) return;
    int key;
    disableTMR(&key);
    send_remote(buffer, bytes);
    rdv_result = rendezvou(id, 0);
    if (source != who_i_am) {
        if (!source_good(source)) shzero16(buffer, bytes);
        else if (source == cpuidx[0]) tmrio::get_block(dp_loc_left + dpo::kBlock, buffer, bytes);
        else if (source == cpuidx[2]) tmrio::get_block(dp_loc_right + dpo::kBlock, buffer, bytes);
    }
    // Must follow the read above, since it overwrites the block area in which the neighbours' data
    // arrived.
    tmrio::put_block(dp_loc_broadcast + dpo::kBlock, buffer, bytes);
    rdv_result &= rendezvou(id, 0);
    fetch_remote(bytes);
    int16_t own[600];
    std::memcpy(own, buffer, static_cast<size_t>(bytes / 2) * 2);
    const int code = voteblk16(tBufLeft, own, tBufRight, bytes);
    std::memcpy(buffer, own, static_cast<size_t>(bytes / 2) * 2);
    rdv_result &= rendezvou(id, 0);
    vote_result = ltog[code] & cpusgood;
    vote_status &= vote_result;
    record(vote_result, true);
    restoreTMR(key);
}

int dx_voteABCblk(void* buffer, int nA, int nB, int nC, int id) {
    // On entry the own slice lies at the start of the buffer; on return the buffer holds slices A,
    // B and C packed in that order, so it needs room for all three. The return value is always 0,
    // and the outcome is in vote_result.
    if (cpusgood == 0) return 0;
    const int a = nA > 0 ? nA : 0, b = nB > 0 ? nB : 0, c = nC > 0 ? nC : 0;
    if (!block_fits(a + b + c, "dx_voteABCblk")) return 0;
    uint8_t* buf = static_cast<uint8_t*>(buffer);
    const int len[3] = {nA, nB, nC};
    // Lengths 8, 4 and 12 give places 0, 8 and 12 and a total of 24 bytes.
    const int place[3] = {0, a, a + b};
    const int me = who_i_am;

    int key;
    disableTMR(&key);
    if (len[me] > 0) send_remote(buf, len[me]);
    rdv_result = rendezvou(id, 0);

    // Assemble A, B, C in order from the own slice and the neighbours' slices.
    if (len[me] > 0 && place[me] > 0) copy32r(buf, buf + place[me], len[me]);
    const int L = cpuidx[0], R = cpuidx[2];
    if (len[R] > 0) {
        if (right_good()) tmrio::get_block(dp_loc_right + dpo::kBlock, buf + place[R], len[R]);
        else shzero16(buf + place[R], len[R]);
    }
    if (len[L] > 0) {
        if (left_good()) tmrio::get_block(dp_loc_left + dpo::kBlock, buf + place[L], len[L]);
        else shzero16(buf + place[L], len[L]);
    }

    const int total = a + b + c;
    int code = 7;
    if (total <= 0) {
        // Nothing to vote, but the meeting is kept, so both branches make the same number of
        // rendezvous.
        rdv_result &= rendezvou(id, 0);
    } else {
        tmrio::put_block(dp_loc_broadcast + dpo::kBlock, buf, total);
        rdv_result &= rendezvou(id, 0);
        fetch_remote(total);
        int16_t own[600];
        std::memcpy(own, buf, static_cast<size_t>(total / 2) * 2);
        code = voteblk16(tBufLeft, own, tBufRight, total);
        std::memcpy(buf, own, static_cast<size_t>(total / 2) * 2);
    }
    rdv_result &= rendezvou(id, 0);
    vote_result = ltog[code] & cpusgood;
    vote_status &= vote_result;
    record(vote_result, true);
    restoreTMR(key);
    return 0;
}

int dx_voteABCblkMult(const void* source, void* destination, int nA, int nB, int nC, int id,
                      int timeout) {
    // The variant for slices too long for one exchange: it gathers them piece by piece into the
    // destination and then votes the whole with x_voteblk.
    if (cpusgood == 0) return 0;
    rdv_result = 7;
    const uint8_t* src = static_cast<const uint8_t*>(source);
    uint8_t* dst = static_cast<uint8_t*>(destination);
    const int len[3] = {nA, nB, nC};
    const int a = nA > 0 ? nA : 0, b = nB > 0 ? nB : 0;
    const int place[3] = {0, a, a + b};
    const int me = who_i_am, L = cpuidx[0], R = cpuidx[2];
    auto piece = [&](int cpu, int off) {
        const int rest = len[cpu] - off;
        return rest <= 0 ? 0 : (rest < 400 ? rest : 400);
    };
    // Runs until the longest slice is done. Lengths 900, 100 and 0 take three passes: A sends 400,
    // 400 and 100 bytes, B sends 100 and then nothing, and CPUs without a piece still attend the
    // rendezvous.
    for (int off = 0; len[0] - off > 0 || len[1] - off > 0 || len[2] - off > 0; off += 400) {
        int key;
        disableTMR(&key);
        const int mine = piece(me, off);
        if (mine > 0) tmrio::put_block(dp_loc_broadcast + dpo::kBlock, src + off, mine);
        rdv_result = rendezvou(id, timeout);
        if (mine > 0) copy32r(src + off, dst + place[me] + off, mine);
        const int pl = piece(L, off);
        if (pl > 0) {
            if (left_good()) tmrio::get_block(dp_rmt_left + dpo::kBlock, dst + place[L] + off, pl);
            else shzero16(dst + place[L] + off, pl);
        }
        const int pr = piece(R, off);
        if (pr > 0) {
            if (right_good()) tmrio::get_block(dp_rmt_right + dpo::kBlock, dst + place[R] + off, pr);
            else shzero16(dst + place[R] + off, pr);
        }
        rdv_result &= rendezvou(id, 0);
        restoreTMR(key);
    }
    const int result = x_voteblk(destination, nA + nB + nC, 0, id, 1, 1, 0);
    vote_status &= result;
    // Set here because x_voteblk returns its mask without storing it.
    vote_result = result;
    record(result, true);
    return 0;
}

// ---- unvoted exchanges of the resynchronisation ----

int Sx_blk(const void* source, int bytes, void* destination) {
    // Passes data round the ring: each CPU publishes its block and takes the left neighbour's. The
    // destination is filled even when a rendezvous breaks, so the data counts only if the result
    // is 7.
    if (!block_fits(bytes, "Sx_blk")) return 0;
    tmrio::put_block(Sdp_loc_broadcast + dpo::kBlock, source, bytes);
    const int r1 = Srendezvou(6000, 132000);
    if (r1 != 7) ++debug_rdz_broke;
    tmrio::get_block(Sdp_rmt_left + dpo::kBlock, destination, bytes);
    const int r2 = Srendezvou(6000, 132000);
    if (r2 != 7) ++debug_rdz_broke;
    rdv_result = r1 & r2;
    return rdv_result;
}

// Like Sx_blk, but in place and with a patient first meeting. The own block is published before
// the buffer is overwritten.
int SCx_blk(void* buffer, int bytes) {
    if (!block_fits(bytes, "SCx_blk")) return 0;
    tmrio::put_block(Sdp_loc_broadcast + dpo::kBlock, buffer, bytes);
    const uint8_t seq = Sxchng_seq;
    int r = 0;
    for (int i = 0; i < 5000; ++i) {
        // Each attempt starts again from the sequence number held on entry, so retries do not
        // depend on what a failed attempt left there.
        Sxchng_seq = seq;
        r = Srendezvou(0, 132000);
        if (r == 7) break;
    }
    tmrio::get_block(Sdp_rmt_left + dpo::kBlock, buffer, bytes);
    // If the attempts run out, the last r is still not 7 and carries the failure into the result,
    // although the buffer has been overwritten.
    rdv_result = r & Srendezvou(6000, 132000);
    return rdv_result;
}
