// The applier of fault rows (fault_rows.h).
#include "runtime/platform/fault_rows.h"

#include "runtime/platform/hw_image.h"
#include "runtime/platform/io_modules.h"

namespace {

// Switches a row's fault on in the chassis and off again. Both functions use only the row's CPU,
// kind and value, so the caller keeps the times and calls the end with the same row once the hold
// is over. Killed CPUs come back through the caller's restart function, not through the chassis
// directly. A kind's number indexes kNames, so the names must stay in the enum's order.
constexpr const char* kNames[kChassisFaultKinds] = {"kill",        "freeze",    "restart", "skew",
                                                    "tick-status", "sync-loss", "differ"};

uint32_t contacts(int bank) { return hw::io_module_base(hw::kModDiscrete) + hw::iomod::contact_states(bank); }

}  // namespace

const char* chassis_fault_name(ChassisFault f) {
    // The range test lets a number cast from outside the enum give "?" without reading past the
    // table.
    const int i = static_cast<int>(f);
    return i >= 0 && i < kChassisFaultKinds ? kNames[i] : "?";
}

void chassis_fault_begin(Chassis& ch, const ChassisFaultRow& r, const FaultRestart& restart) {
    const int c = r.cpu;
    switch (r.fault) {
    case ChassisFault::Kill: ch.kill_cpu_process(c); break;
    case ChassisFault::Freeze: ch.freeze_cpu(c, true); break;
    case ChassisFault::Restart: restart(c); break;
    case ChassisFault::Skew: ch.set_tick_skew_ns(c, r.value); break;
    case ChassisFault::TickStatus: ch.set_tick_status(c, static_cast<int>(r.value)); break;
    case ChassisFault::SyncLoss: hw_set_sync_line(ch.hw(), c, false); break;
    case ChassisFault::Differ:
        // Each bank's word is the value shifted by its number: 6 gives banks 0, 1 and 2 the words
        // 6, 3 and 1.
        for (int b = 0; b < 3; ++b) hw_io_poke16(ch.hw(), c, contacts(b), static_cast<uint16_t>(r.value >> b));
        break;
    }
}

void chassis_fault_end(Chassis& ch, const ChassisFaultRow& r, const FaultRestart& restart) {
    const int c = r.cpu;
    switch (r.fault) {
    case ChassisFault::Kill: restart(c); break;
    case ChassisFault::Freeze: ch.freeze_cpu(c, false); break;
    case ChassisFault::Restart: break;
    case ChassisFault::Skew: ch.set_tick_skew_ns(c, 0); break;
    case ChassisFault::TickStatus: ch.set_tick_status(c, 0); break;
    case ChassisFault::SyncLoss: hw_set_sync_line(ch.hw(), c, true); break;
    case ChassisFault::Differ: chassis_inputs_as_neighbour(ch, c); break;
    }
}

void chassis_inputs_as_neighbour(Chassis& ch, int cpu) {
    // The neighbour is the next CPU, wrapping from 2 to 0. Its present words are copied, even if a
    // fault row set them.
    const int other = (cpu + 1) % 3;
    for (int b = 0; b < 3; ++b) hw_io_poke16(ch.hw(), cpu, contacts(b), hw_io_peek16(ch.hw(), other, contacts(b)));
}
