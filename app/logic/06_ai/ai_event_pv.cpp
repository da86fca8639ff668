// Process-variable selections of the configurable analog alarms (R40): each alarm watches a
// value and fault chosen by number, 1 being its own constant and 2 .. 30 the multiplexer's
// slots (fault 3 is the synchronizing input's fault). Out of range: both keep their output.
#include "appgen/sheets/AI_EVENT.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::AI_EVENT {

namespace {

// Alarm n's selection (0-based), copied from its input, then its fault and value.
void select_sel(size_t n) { kPvSel[n].set(kPvSelIn[n].get()); }

void select_flt(size_t n) {
    const int32_t s = kPvSel[n].get();
    if (s == 1) kPvFlt[n].set(kPvFltIn1[n].get());
    else if (s >= 2 && s <= 30) kPvFlt[n].set(kFlt[static_cast<size_t>(s - 2)].get());
}

void select_val(size_t n) {
    const int32_t s = kPvSel[n].get();
    if (s == 1) kPvVal[n].set(kPvValIn1[n].get());
    else if (s >= 2 && s <= 30) kPvVal[n].set(kVal[static_cast<size_t>(s - 2)].get());
}

}  // namespace

void aisig_pv1_sel() { select_sel(0); }
void aisig_pv1_flt() { select_flt(0); }
void aisig_pv1_val() { select_val(0); }
void aisig_pv23() {
    for (size_t n = 1; n < 3; ++n) {
        select_sel(n);
        select_flt(n);
        select_val(n);
    }
}

}  // namespace app::AI_EVENT
