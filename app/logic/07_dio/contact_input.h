// The contact-input user block: its signal side (called by the parent sheet's steps, which
// know each instance's voted contact) and its configuration pass (the kind's R160 steps).
#pragma once

#include "appgen/ub/ContactInputUserBlock.h"

namespace app {

// SIGNAL and BI_ACTIV: the voted contact and the contact after the inversion in force (the
// inversion latch as the last completed R160 pass left it).
inline void contact_activate(const ub::ContactInputUserBlock& u, int32_t voted) {
    u.SIGNAL.B_NAME.set(voted != 0);
    u.BI_ACTIV.XOR.set(u.SIGNAL.B_NAME.get() != u.rd___ub__INVERTED__LATCH.get());
}

// BI_SIGNAL: the contact's final signal, which the function multiplexer routes.
inline void contact_publish(const ub::ContactInputUserBlock& u) {
    u.BI_SIGNAL.B_NAME.set(u.BI_ACTIV.XOR.get());
}

}  // namespace app
