// Rendezvous: the barrier at which the three CPUs wait for each other before reading what the
// others wrote into the dual-port memories. The operational family (rendezvou) removes a CPU
// that does not come; the start-up family (Srendezvou, SCrendezvou) only reports.
#pragma once

#include <cstdint>

extern uint8_t xchng_seq;          // sequence number of rendezvou (never 0)
extern uint8_t Sxchng_seq;         // sequence number of the start-up family
extern int32_t debugMaxTimeDelta;  // longest wait (timer counts) for a lagging CPU
extern int32_t debug_Srdz_fail;    // start-up rendezvous that ended by time-out

// Identifiers name the place of a rendezvous in failure records only.
int rendezvou(int id, int timeout);
void x_rdzvou();
int Srendezvou(int id, int timeout);
int SCrendezvou(int timeout);
int SCCrendezvou(int timeout1, int timeout2);

// The two time-outs of rendezvou for a caller's time-out (0 = the defaults 1 ms and 2 ms).
inline int rdz_t1(int timeout) { return timeout == 0 ? 132000 : timeout; }
inline int rdz_t2(int timeout) {
    if (timeout == 0) return 264000;
    return timeout < 264000 ? 2 * timeout : timeout;
}
// The sequence number that follows n (0 is skipped: 255 is followed by 2).
inline uint8_t rdz_next_seq(uint8_t n) {
    uint8_t s = static_cast<uint8_t>(n + 1);
    return s == 0 ? 2 : s;
}
