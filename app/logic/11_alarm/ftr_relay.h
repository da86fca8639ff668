// The rules every fault-tolerant relay sheet shares: its test selection and permissives and one
// pass of its manager. Each relay's steps hand in the
// handles of its own sheet and the reads of its rate group.
#pragma once

#include <array>
#include <cstdint>

#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/ftr_test.h"

namespace app::ftr {

// Test selection: 1 none, 2 open state, 3 closed state, 4 both.
struct Selection {
    IntIn sel;
    Bool rly_eq, rly_gt, rly_lt;
    Bool no_test;
    Bool tst_eq, tst_gt, tst_lt;
    Bool test_clsd, test_open;
};

inline void compare_with_two(const Selection& s) {
    blk::int_compare(s.rly_eq.addr(), s.rly_gt.addr(), s.rly_lt.addr(), s.sel.get(), 2);
    s.no_test.set(s.rly_lt.get());
}

inline void compare_with_three(const Selection& s) {
    blk::int_compare(s.tst_eq.addr(), s.tst_gt.addr(), s.tst_lt.addr(), s.sel.get(), 3);
    s.test_clsd.set(s.tst_gt.get() || s.tst_eq.get());
    s.test_open.set(s.rly_eq.get() || s.tst_gt.get());
}

inline void select(const Selection& s) {
    compare_with_two(s);
    compare_with_three(s);
}

// Test permissives. `notused` is absent (null) for relay 1.
struct Permissives {
    BoolIn calmode, ena_test, pulse, kern_down, notused;
    BoolIn no_test, test_open, test_clsd, stop_no;
    Bool test_relay, test_off, stop_test, qset_tst, tst_open, tst_clsd;
};

// Testing is forced permitted in calibration mode or by the service tool's switch.
inline void test_forced(const Permissives& p) { p.test_relay.set(p.calmode.get() || p.ena_test.get()); }

// The manager's stop input, the manual test pulse and the open-state enable.
inline void stop_and_pulse(const Permissives& p) {
    const bool notused = p.notused.p != nullptr && p.notused.get();
    p.test_off.set(p.no_test.get() || p.kern_down.get() || notused);
    p.stop_test.set(p.test_relay.get() ? p.stop_no.get() : p.test_off.get());
    p.qset_tst.set(p.ena_test.get() && p.pulse.get());
    p.tst_open.set(p.qset_tst.get() ? false : p.test_open.get());
}

// A manual test pulse withholds the enable, so the manager requests a test instead.
inline void closed_enable(const Permissives& p) { p.tst_clsd.set(p.qset_tst.get() ? false : p.test_clsd.get()); }

inline void permit(const Permissives& p) {
    test_forced(p);
    stop_and_pulse(p);
    closed_enable(p);
}

// Six drive bits in the order A1, A2, B1, B2, C1, C2.
struct Drives {
    Bool a1, a2, b1, b2, c1, c2;
};

inline void copy_drives(const Drives& from, const Drives& to) {
    to.a1.set(from.a1.get());
    to.a2.set(from.a2.get());
    to.b1.set(from.b1.get());
    to.b2.set(from.b2.get());
    to.c1.set(from.c1.get());
    to.c2.set(from.c2.get());
}

struct ManagerInputs {
    BoolIn command, norm_open, reset, stop_test, tst_open, tst_clsd;
    RealIn test_interval_h;
};

inline void manage(ftr_relay_vars& v, const relay_redundancy_pins& pins, const ManagerInputs& m,
                   const std::array<BoolIn, FTR_CONTACTS>& readback_fault) {
    relay_redundancy_inputs in{};
    in.command = m.command.get() ? 1 : 0;
    in.normally_open = m.norm_open.get() ? 1 : 0;
    in.reset = m.reset.get() ? 1 : 0;
    in.stop_test = m.stop_test.get() ? 1 : 0;
    in.open_test_enable = m.tst_open.get() ? 1 : 0;
    in.closed_test_enable = m.tst_clsd.get() ? 1 : 0;
    in.test_interval_h = m.test_interval_h.get();
    for (int k = 0; k < FTR_CONTACTS; ++k) in.readback_fault[k] = readback_fault[k].get() ? 1 : 0;
    RelayRedundancyBlock(&v, &pins, &in);
}

}  // namespace app::ftr
