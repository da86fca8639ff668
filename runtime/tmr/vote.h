// Two-out-of-three voting of words and blocks through the dual-port memories.
//
// Every voter returns at once while cpusgood is 0 (a pickup CPU not yet rejoined), runs its
// exchange inside the TMR lock bracket between rendezvous of the caller's identifier, and
// counts a neighbour outside cpusgood as 0 (or zeros). Voting is exact, on 16-bit elements
// for blocks; where all three copies of an element differ every CPU takes their median.
#pragma once

#include <cstdint>

extern int32_t vote_result;        // agreement mask of the last voter that sets it
extern int32_t vote_status;        // AND of agreement masks since start-up
extern int32_t rdv_result;         // AND of the rendezvous results of the last voter
extern int32_t TMR_VoteFail[10];   // failed votes by agreement mask (8 = any other)
extern int32_t TMR_VoteFailForgive[6];
extern int16_t tBufLeft[600];
extern int16_t tBufRight[600];
extern int32_t ClkForgive;         // disagreement score of the clock-tick vote
extern int32_t last_cpusgood;
extern int32_t debug_rdz_broke;

// Largest block (bytes) that one exchange of the block voters carries.
constexpr int kVoteBlockMax = 1200;

// ---- word voters ----
int x_vote16(int value, int id, int log);
int32_t x_vote32(int32_t value, int id, int log, int timeout);
int xs_vote16(int value, int id);
int xs_vote32(int32_t value, int id);
int x_vstat(int value, int id, int log);
int clk_xvstat(int value);
int x_mid16(int value, int id);
int dx_vote16(int value, int source, int id);
int32_t dx_vote32(int32_t value, int source, int id);

// ---- block voters ----
int x_voteblk(void* buffer, int bytes, int nostatus, int id, int log, int median, int timeout);
void x_midblk(void* buffer, int bytes, int id);
void dx_voteblk(void* buffer, int bytes, int source, int id);
int dx_voteABCblk(void* buffer, int nA, int nB, int nC, int id);
int dx_voteABCblkMult(const void* source, void* destination, int nA, int nB, int nC, int id,
                      int timeout);

// ---- unvoted block exchanges on the start-up windows ----
int Sx_blk(const void* source, int bytes, void* destination);
int SCx_blk(void* buffer, int bytes);

// ---- support ----
// Element rule over left, own and right copies (bytes / 2 signed 16-bit elements): the own
// copy receives the voted element, or the median where all three differ. Returns the local
// agreement code (7 for an empty block).
int voteblk16(const int16_t* left, int16_t* own, const int16_t* right, int bytes);
int voteblk16Nc(const int16_t* left, int16_t* own, const int16_t* right, int bytes);
void voteMedian16(const int16_t* left, int16_t* own, const int16_t* right, int bytes);
void shzero16(void* buffer, int bytes);
void copy32r(const void* source, void* destination, int bytes);
int16_t cpck16r(const int16_t* source, int16_t* destination, int bytes);
void LogVoteOK(int mask);
void LogVoteFail(int mask);

// Local agreement code of own against the left (p) and right (q) copies.
inline int agree_code(uint32_t own, uint32_t p, uint32_t q) {
    if (own == p) return p == q ? 7 : 3;
    if (own == q) return 6;
    if (p == q) return 5;
    return 0;
}
// A mask holds agreement only when it names at least two CPUs.
inline bool mask_agrees(int mask) { return !(mask == 4 || mask < 3); }
