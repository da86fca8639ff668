// Fault rows: one of the chassis's fault switches on one CPU, begun at a virtual time and ended
// after a hold. The one vocabulary of the run command's --fault rows and of the fault campaigns,
// and the one applier of a row's begin and end to the chassis.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/platform/chassis.h"

// The kinds, in this order: a campaign's seed draws them by number.
enum class ChassisFault : int {
    Kill,        // the CPU process is killed; the end of its hold starts it again
    Freeze,      // the CPU stops; it thaws at the end of the hold
    Restart,     // the CPU process is killed and started again at once (no hold)
    Skew,        // the CPU's ticks fall `value` ns later (earlier when negative)
    TickStatus,  // the clock routine is passed status `value`
    SyncLoss,    // the CPU's sync line reads 0
    Differ,      // the CPU's discrete inputs read `value` (bank b: value >> b) where the others read their own
};
constexpr int kChassisFaultKinds = 7;

// A kind's name as rows write it ("kill", "freeze", "restart", "skew", "tick-status", "sync-loss",
// "differ"); "?" for none of them.
const char* chassis_fault_name(ChassisFault f);

struct ChassisFaultRow {
    uint64_t at_ns = 0;     // when it begins, in virtual time from the caller's start
    int cpu = 0;            // 0, 1, 2 for A, B, C
    ChassisFault fault = ChassisFault::Kill;
    int64_t value = 0;
    uint64_t hold_ns = 0;   // how long it lasts before its end (each caller says what 0 means)
};

// Starts a CPU again for a row (a restart, a killed CPU's end): the caller's restart_cpu with
// the mailbox words of its program, and what else it keeps of the CPU.
using FaultRestart = std::function<void(int cpu)>;

// A row's begin and its end (a restart has none) on the chassis.
void chassis_fault_begin(Chassis& ch, const ChassisFaultRow& r, const FaultRestart& restart);
void chassis_fault_end(Chassis& ch, const ChassisFaultRow& r, const FaultRestart& restart);

// CPU `cpu`'s discrete inputs read its neighbour's again (a differing input's end).
void chassis_inputs_as_neighbour(Chassis& ch, int cpu);
