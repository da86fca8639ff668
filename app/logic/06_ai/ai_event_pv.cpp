// Process-variable selections of the configurable analog alarms (R40): each alarm watches a
// value and fault chosen by number, 1 being its own constant and 2 .. 30 the multiplexer's
// slots (fault 3 is the synchronizing input's fault). Out of range: both keep their output.
#include "appgen/sheets/AI_EVENT.h"
#include "appgen/sheets/AI_MUX.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::AI_EVENT {

namespace {

struct Pv {
    Int sel;
    Int sel_in;
    Real val;
    Real val_in1;
    Bool flt;
    Bool flt_in1;
};
const Pv kPv[3] = {
    {PV1_SEL::I_NAME, PV1_SEL::IN, PV1_VAL::A_MUX_N_1, PV1_VAL::IN_1, PV1_FLT::B_MUX_N_1, PV1_FLT::IN_1},
    {PV2_SEL::I_NAME, PV2_SEL::IN, PV2_VAL::A_MUX_N_1, PV2_VAL::IN_1, PV2_FLT::B_MUX_N_1, PV2_FLT::IN_1},
    {PV3_SEL::I_NAME, PV3_SEL::IN, PV3_VAL::A_MUX_N_1, PV3_VAL::IN_1, PV3_FLT::B_MUX_N_1, PV3_FLT::IN_1},
};
const RealIn kVal[29] = {
    AI_MUX::AI_MUX::OUT_2, AI_MUX::AI_MUX::OUT_3, AI_MUX::AI_MUX::OUT_4, AI_MUX::AI_MUX::OUT_5, AI_MUX::AI_MUX::OUT_6,
    AI_MUX::AI_MUX::OUT_7, AI_MUX::AI_MUX::OUT_8, AI_MUX::AI_MUX::OUT_9, AI_MUX::AI_MUX::OUT_10, AI_MUX::AI_MUX::OUT_11,
    AI_MUX::AI_MUX::OUT_12, AI_MUX::AI_MUX::OUT_13, AI_MUX::AI_MUX::OUT_14, AI_MUX::AI_MUX::OUT_15, AI_MUX::AI_MUX::OUT_16,
    AI_MUX::AI_MUX::OUT_17, AI_MUX::AI_MUX::OUT_18, AI_MUX::AI_MUX::OUT_19, AI_MUX::AI_MUX::OUT_20, AI_MUX::AI_MUX::OUT_21,
    AI_MUX::AI_MUX::OUT_22, AI_MUX::AI_MUX::OUT_23, AI_MUX::AI_MUX::OUT_24, AI_MUX::AI_MUX::OUT_25, AI_MUX::AI_MUX::OUT_26,
    AI_MUX::AI_MUX::OUT_27, AI_MUX::AI_MUX::OUT_28, AI_MUX::AI_MUX::OUT_29, AI_MUX::AI_MUX::OUT_30,
};
const BoolIn kFlt[29] = {
    AI_MUX::AI_FLTS::OUT_2, AI_MUX::SYNC_FLT::B_NAME, AI_MUX::AI_FLTS::OUT_4, AI_MUX::AI_FLTS::OUT_5, AI_MUX::AI_FLTS::OUT_6,
    AI_MUX::AI_FLTS::OUT_7, AI_MUX::AI_FLTS::OUT_8, AI_MUX::AI_FLTS::OUT_9, AI_MUX::AI_FLTS::OUT_10, AI_MUX::AI_FLTS::OUT_11,
    AI_MUX::AI_FLTS::OUT_12, AI_MUX::AI_FLTS::OUT_13, AI_MUX::AI_FLTS::OUT_14, AI_MUX::AI_FLTS::OUT_15, AI_MUX::AI_FLTS::OUT_16,
    AI_MUX::AI_FLTS::OUT_17, AI_MUX::AI_FLTS::OUT_18, AI_MUX::AI_FLTS::OUT_19, AI_MUX::AI_FLTS::OUT_20, AI_MUX::AI_FLTS::OUT_21,
    AI_MUX::AI_FLTS::OUT_22, AI_MUX::AI_FLTS::OUT_23, AI_MUX::AI_FLTS::OUT_24, AI_MUX::AI_FLTS::OUT_25, AI_MUX::AI_FLTS::OUT_26,
    AI_MUX::AI_FLTS::OUT_27, AI_MUX::AI_FLTS::OUT_28, AI_MUX::AI_FLTS::OUT_29, AI_MUX::AI_FLTS::OUT_30,
};

void select_sel(const Pv& p) { p.sel.set(p.sel_in.get()); }

void select_flt(const Pv& p) {
    const int32_t s = p.sel.get();
    if (s == 1) p.flt.set(p.flt_in1.get());
    else if (s >= 2 && s <= 30) p.flt.set(kFlt[s - 2].get());
}

void select_val(const Pv& p) {
    const int32_t s = p.sel.get();
    if (s == 1) p.val.set(p.val_in1.get());
    else if (s >= 2 && s <= 30) p.val.set(kVal[s - 2].get());
}

}  // namespace

void aisig_pv1_sel() { select_sel(kPv[0]); }
void aisig_pv1_flt() { select_flt(kPv[0]); }
void aisig_pv1_val() { select_val(kPv[0]); }
void aisig_pv23() {
    for (int n = 1; n < 3; ++n) {
        select_sel(kPv[n]);
        select_flt(kPv[n]);
        select_val(kPv[n]);
    }
}

}  // namespace app::AI_EVENT
