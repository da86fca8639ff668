// Fault rows of the run command: one switch of the chassis at a virtual time, on one CPU, with
// an optional value and hold, in the fault campaigns' terms:
//
//   <time> <kind> <CPU> [<value>] [for <time>]
//
// <time> is a number of seconds or milliseconds ("10s", "1.5s", "250ms"), <kind> one of kill,
// freeze, restart, skew (value: ns, negative = earlier), tick-status (value 1..3) and sync-loss,
// <CPU> A, B or C. A hold ends the fault after that long (a killed CPU is started again); with
// no hold a fault lasts to the end of the run. restart takes no value and no hold.
#pragma once

#include <cstdint>

enum class ChassisFault : int { Kill, Freeze, Restart, Skew, TickStatus, SyncLoss };

struct ChassisFaultRow {
    uint64_t at_ns = 0;
    int cpu = 0;   // 0, 1, 2 for A, B, C
    ChassisFault fault = ChassisFault::Kill;
    int64_t value = 0;
    uint64_t hold_ns = 0;   // 0: held to the end of the run
};

// A time as rows write it: "10s", "1.5s", "250ms" (at most a million seconds), in whole
// nanoseconds; false when the word is none of these.
bool parse_chassis_time(const char* word, uint64_t* ns);

// The name of a fault kind as rows write it.
const char* chassis_fault_name(ChassisFault f);

// Parses one row. On a malformed row returns false and puts the reason into `why` (one line,
// no trailing newline).
bool parse_chassis_fault(const char* text, ChassisFaultRow* row, char* why, int why_size);
