// Signal selectors (R40): a process variable measured by up to three transmitters. With two or
// three candidates configured the redundancy manager selects among them (difference alarm,
// all-failed latch); with fewer, candidate 1 passes straight through.
#include "appgen/sheets/AI_MUX.h"
#include "appgen/sheets/AI_REDFUNCT.h"
#include "appgen/ub/SignalSelectUserBlock.h"
#include "runtime/blocks/a_3_rm.h"
#include "runtime/blocks/catalogue/logic.h"

namespace {

using app::ub::SignalSelectUserBlock;
namespace mux = app::AI_MUX;
namespace rf = app::AI_REDFUNCT;

// One selector: its record, its candidates' slots (value, fault) and used flags, and the
// sheet-level copies of its selected value and all-failed flag.
struct Sel {
    const SignalSelectUserBlock* u;
    a_3_rm_vars* rec;
    app::RealIn val[3];
    app::BoolIn flt[3];
    app::BoolIn used[3];
    app::Real pv;
    app::Bool allflt;
};

const Sel kSel[7] = {
    {&rf::AUX_SIG, &::_ub6_VAL_SEL_25007_vars,
     {mux::AI_MUX::OUT_11, mux::AI_MUX::OUT_12, mux::AI_MUX::OUT_13},
     {mux::AI_FLTS::OUT_11, mux::AI_FLTS::OUT_12, mux::AI_FLTS::OUT_13},
     {mux::rd::R40::AI_MUX::AUX1_USED::B_NAME, mux::rd::R40::AI_MUX::AUX2_USED::B_NAME, mux::rd::R40::AI_MUX::AUX3_USED::B_NAME},
     rf::AUX_PV::A_NAME, rf::AUX_ALLFLT::B_NAME},
    {&rf::CASC_SIG, &::_ub7_VAL_SEL_25466_vars,
     {mux::AI_MUX::OUT_8, mux::AI_MUX::OUT_9, mux::AI_MUX::OUT_10},
     {mux::AI_FLTS::OUT_8, mux::AI_FLTS::OUT_9, mux::AI_FLTS::OUT_10},
     {mux::rd::R40::AI_MUX::CASC1_USED::B_NAME, mux::rd::R40::AI_MUX::CASC2_USED::B_NAME, mux::rd::R40::AI_MUX::CASC3_USED::B_NAME},
     rf::CASC_PV::A_NAME, rf::CASC_ALLFLT::B_NAME},
    {&rf::EXHAUST_SIG, &::_ub8_VAL_SEL_25779_vars,
     {mux::AI_MUX::OUT_17, mux::AI_MUX::OUT_18, mux::AI_MUX::OUT_19},
     {mux::AI_FLTS::OUT_17, mux::AI_FLTS::OUT_18, mux::AI_FLTS::OUT_19},
     {mux::rd::R40::AI_MUX::EXH_PRES1_USED::B_NAME, mux::rd::R40::AI_MUX::EXH_PRES2_USED::B_NAME, mux::rd::R40::AI_MUX::EXH_PRES3_USED::B_NAME},
     rf::EXHAUST_PV::A_NAME, rf::EXHAUST_ALLFLT::B_NAME},
    {&rf::EXT_ADM_SIG, &::_ub9_VAL_SEL_26267_vars,
     {mux::AI_MUX::OUT_20, mux::AI_MUX::OUT_21, mux::AI_MUX::OUT_22},
     {mux::AI_FLTS::OUT_20, mux::AI_FLTS::OUT_21, mux::AI_FLTS::OUT_22},
     {mux::rd::R40::AI_MUX::EXT_ADM_IN1_USED::B_NAME, mux::rd::R40::AI_MUX::EXT_ADM_IN2_USED::B_NAME, mux::rd::R40::AI_MUX::EXT_ADM_IN3_USED::B_NAME},
     rf::EXT_ADM_PV::A_NAME, rf::EXTADM_ALLFLT::B_NAME},
    {&rf::GEN_LOAD_SIG, &::_ub10_VAL_SEL_16428_vars,
     {mux::AI_MUX::OUT_5, mux::AI_MUX::OUT_6, mux::AI_MUX::OUT_7},
     {mux::AI_FLTS::OUT_5, mux::AI_FLTS::OUT_6, mux::AI_FLTS::OUT_7},
     {mux::rd::R40::AI_MUX::GEN_LOAD1_USED::B_NAME, mux::rd::R40::AI_MUX::GEN_LOAD2_USED::B_NAME, mux::rd::R40::AI_MUX::GEN_LOAD3_USED::B_NAME},
     rf::GEN_LOAD_PV::A_NAME, rf::GEN_LOAD_ALLFLT::B_NAME},
    {&rf::INLET_SIG, &::_ub11_VAL_SEL_16965_vars,
     {mux::AI_MUX::OUT_14, mux::AI_MUX::OUT_15, mux::AI_MUX::OUT_16},
     {mux::AI_FLTS::OUT_14, mux::AI_FLTS::OUT_15, mux::AI_FLTS::OUT_16},
     {mux::rd::R40::AI_MUX::INLET_PRES1_USED::B_NAME, mux::rd::R40::AI_MUX::INLET_PRES2_USED::B_NAME, mux::rd::R40::AI_MUX::INLET_PRES3_USED::B_NAME},
     rf::INLET_PV::A_NAME, rf::INLET_ALLFLT::B_NAME},
    {&rf::RMTSPD_SIG, &::_ub12_VAL_SEL_17588_vars,
     {mux::AI_MUX::OUT_2, mux::AI_MUX::OUT_3, mux::AI_MUX::OUT_4},
     {mux::AI_FLTS::OUT_2, mux::AI_FLTS::OUT_3, mux::AI_FLTS::OUT_4},
     {mux::rd::R40::AI_MUX::RMT_SPD1_USED::B_NAME, mux::rd::R40::AI_MUX::RMT_SPD2_USED::B_NAME, mux::rd::R40::AI_MUX::RMT_SPD3_USED::B_NAME},
     rf::REM_SPD_PV::A_NAME, rf::RMT_SPD_ALLFLT::B_NAME},
};

const Sel& sel_of(const SignalSelectUserBlock& u) {
    for (const Sel& s : kSel)
        if (s.u == &u) return s;
    return kSel[0];   // not reached: every instance is in the table
}

}  // namespace

namespace app::AI_REDFUNCT {

// Binds each record to its instance's outputs and deviation timers.
void aisig_ssel_bind() {
    for (const Sel& s : kSel) {
        const SignalSelectUserBlock& u = *s.u;
        a_3_rm_vars& v = *s.rec;
        v = a_3_rm_vars{};
        v.dflt = 0.0f;
        v.dly_step = 40.0f;
        v.a_3_rm = u.VAL_SEL.A_3_RM.addr();
        v.value_1 = u.VAL_SEL.VALUE_1.addr();
        v.value_2 = u.VAL_SEL.VALUE_2.addr();
        v.value_3 = u.VAL_SEL.VALUE_3.addr();
        v.spread = u.VAL_SEL.SPREAD.addr();
        v.num_good = u.VAL_SEL.NUM_GOOD.addr();
        v.maxdiff_al = u.VAL_SEL.MAXDIFF_AL.addr();
        v.all_flt = u.VAL_SEL.ALL_FLT.addr();
        v.maxdiff_1 = u.VAL_SEL.MAXDIFF_1.addr();
        v.maxdiff_2 = u.VAL_SEL.MAXDIFF_2.addr();
        v.maxdiff_3 = u.VAL_SEL.MAXDIFF_3.addr();
        v.timer_1 = u.VAL_SEL.st_r[0].addr();
        v.timer_2 = u.VAL_SEL.st_r[1].addr();
        v.timer_3 = u.VAL_SEL.st_r[2].addr();
    }
}

}  // namespace app::AI_REDFUNCT

namespace app::ub {

void aisig_ssel_select(const SignalSelectUserBlock& u) {
    const Sel& s = sel_of(u);
    const Bool used[3] = {u.SIG1_USED.B_NAME, u.SIG2_USED.B_NAME, u.SIG3_USED.B_NAME};
    const Int sigs[3] = {u.SIGS_IN.OUT_1, u.SIGS_IN.OUT_2, u.SIGS_IN.OUT_3};
    const Real in[3] = {u.SIG1_IN.A_NAME, u.SIG2_IN.A_NAME, u.SIG3_IN.A_NAME};
    const Bool flt[3] = {u.SIG1_FLT.B_NAME, u.SIG2_FLT.B_NAME, u.SIG3_FLT.B_NAME};
    const Bool notuse[3] = {u.NOTUSE_1.NOT, u.NOTUSE_2.NOT, u.NOTUSE_3.NOT};
    const Bool dis_or[3] = {u.DIS_IN1.OR, u.DIS_IN2.OR, u.DIS_IN3.OR};
    const Bool dis_op[3] = {u.DIS_IN1.IN_2, u.DIS_IN2.IN_2, u.DIS_IN3.IN_2};

    // 1. How many candidates are configured.
    for (int n = 0; n < 3; ++n) {
        used[n].set(s.used[n].get());
        sigs[n].set(used[n].get() ? 1 : 0);
    }
    u.NUM_SIGS.I_ADD.set(blk::int_add({sigs[0].get(), sigs[1].get(), sigs[2].get()}));
    blk::int_compare(u.TWO_OR_3.EQ.addr(), u.TWO_OR_3.GT.addr(), u.TWO_OR_3.LT.addr(), u.NUM_SIGS.I_ADD.get(),
                     u.TWO_OR_3.IN_2.get());
    u.MORETHAN1.OR.set(u.TWO_OR_3.GT.get() || u.TWO_OR_3.EQ.get());
    u.REDUNDANT.B_NAME.set(u.MORETHAN1.OR.get());

    // 2. The candidates; one not configured counts as disabled, not failed.
    for (int n = 0; n < 3; ++n) {
        in[n].set(s.val[n].get());
        flt[n].set(s.flt[n].get());
        notuse[n].set(!used[n].get());
        dis_or[n].set(notuse[n].get() || dis_op[n].get());
    }

    // 3. Tunables.
    u.MAXDIFF.A_NAME.set(u.MAXDIFF.IN.get());
    u.TWOGOOD_EQ.I_NAME.set(u.TWOGOOD_EQ.IN.get());

    // 4. The manager runs only while redundant; otherwise its outputs and latches freeze.
    if (u.REDUNDANT.B_NAME.get()) {
        a_3_rm_vars& v = *s.rec;
        v.in1 = in[0].get();
        v.in2 = in[1].get();
        v.in3 = in[2].get();
        v.maxdiff_sp = u.MAXDIFF.IN.get();
        v.alm_dly = u.VAL_SEL.ALM_DLY.get();
        v.eq_all = u.VAL_SEL.ALLGOOD_EQ.get();
        v.eq_two_alm = u.VAL_SEL.MAXDIFF2EQ.get();
        v.eq_all_alm = u.VAL_SEL.MAXDIFF3EQ.get();
        v.eq_two = u.TWOGOOD_EQ.IN.get();
        v.dis1 = dis_or[0].raw();
        v.dis2 = dis_or[1].raw();
        v.dis3 = dis_or[2].raw();
        v.flt1 = flt[0].raw();
        v.flt2 = flt[1].raw();
        v.flt3 = flt[2].raw();
        v.reset = u.rd__RESET__RESET__B_NAME.raw();
        a_3_rm(&v);
    }
}

// 5. The selected value, or candidate 1 when not redundant.
void aisig_ssel_pv(const SignalSelectUserBlock& u) {
    u.SELCT_VAL.A_NAME.set(u.VAL_SEL.A_3_RM.get());
    u.VALID_SW.A_SW.set(blk::select2(u.REDUNDANT.B_NAME.raw(), u.SELCT_VAL.A_NAME.get(), u.SIG1_IN.A_NAME.get()));
    sel_of(u).pv.set(u.VALID_SW.A_SW.get());
}

// 6. All candidates failed (latched by the manager), or candidate 1's fault when not redundant.
void aisig_ssel_allflt(const SignalSelectUserBlock& u) {
    u.SIGFLTALL.AND.set(u.VAL_SEL.ALL_FLT.get() && u.REDUNDANT.B_NAME.get());
    u.SIGS_FAILED.B_SW.set(u.REDUNDANT.B_NAME.get() ? u.SIGFLTALL.AND.get() : u.SIG1_FLT.B_NAME.get());
    sel_of(u).allflt.set(u.SIGS_FAILED.B_SW.get());
}

// 7. The difference alarm and the signal faults worth reporting: candidate 1 whenever it is
// used, candidates 2 and 3 only while the selection is redundant.
void aisig_ssel_diff(const SignalSelectUserBlock& u) {
    u.DF_OVRD.AND.set(u.VAL_SEL.MAXDIFF_AL.get() && u.REDUNDANT.B_NAME.get());
}

void aisig_ssel_sigflt(const SignalSelectUserBlock& u) {
    const bool red = u.REDUNDANT.B_NAME.get();
    u.SIGFLT1.AND.set(u.SIG1_FLT.B_NAME.get() && u.SIG1_USED.B_NAME.get());
    u.SIGFLT2.AND.set(u.SIG2_FLT.B_NAME.get() && u.SIG2_USED.B_NAME.get() && red);
    u.SIGFLT3.AND.set(u.SIG3_FLT.B_NAME.get() && u.SIG3_USED.B_NAME.get() && red);
}

}  // namespace app::ub
