// Configuration pass of a contact input (R160): the function number entered or proposed by
// the wizard is sampled into the live value only while configuration is allowed, and the
// inversion is latched under the same condition.
#include "app/logic/07_dio/contact_input.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::ub {

namespace {
constexpr int32_t kFirstFunction = 1, kLastFunction = 110;
}

void cin_enable(const ContactInputUserBlock& u) {
    u.ENA_CONFIG.B_NAME.set(u.rd__MASTER__IO_LOCK_OR_PWR__B_NAME.get());
}

void cin_entered(const ContactInputUserBlock& u) {
    u.WIZ_ENA.B_NAME.set(u.WIZ_ENA.IN.get());
    u.FUNCT.I_NAME.set(u.FUNCT.IN.get());
}

void cin_select(const ContactInputUserBlock& u) {
    u.WIZ_FUNCT.I_NAME.set(u.WIZ_FUNCT.IN.get());
    u.BI_SW.I_SW.set(u.WIZ_ENA.B_NAME.is1() ? u.WIZ_FUNCT.I_NAME.get() : u.FUNCT.I_NAME.get());
}

// Outside the configuration window the live value and the number in force are frozen, also
// against a direct write of BI_FUNCTION.TUNE.
void cin_sample(const ContactInputUserBlock& u) {
    u.SAMPLE_PULSE.B_NAME.set(u.rd__CALMODE__CFG_SAMPL_OK__B_NAME.get());
    if (!u.ENA_CONFIG.B_NAME.is1()) return;
    const auto& f = u.BI_FUNCTION;
    const blk::TunableIntBlock& b = f.blk;
    const blk::TunableSample<int32_t> sample{u.BI_SW.I_SW.get(), u.SAMPLE_PULSE.B_NAME.raw(),
                                             kFirstFunction, kLastFunction};
    blk::tunable(b, blk::TUNE_INT_LO_DEFAULT, blk::TUNE_INT_HI_DEFAULT, 0, AllRgExecutedwMMM, &sample);
}

void cin_function(const ContactInputUserBlock& u) {
    u.FUNCT_INT.I_NAME.set(u.BI_FUNCTION.SAMP_ITUNE.get());
}

void cin_used(const ContactInputUserBlock& u) {
    const int32_t f = u.BI_FUNCTION.SAMP_ITUNE.get();
    u.BI_USED.EQ.set(f == 1);
    u.BI_USED.GT.set(f > 1);
    u.BI_USED.LT.set(f < 1);
}

// The inversion in force changes only while configuration is allowed: set while INVRT is 1,
// reset while it is 0, held otherwise.
void cin_invert(const ContactInputUserBlock& u) {
    const int32_t f = u.BI_FUNCTION.SAMP_ITUNE.get();
    u.GT_FUNC.EQ.set(f == 32);
    u.GT_FUNC.GT.set(f > 32);
    u.GT_FUNC.LT.set(f < 32);
    u.LR_FUNC.EQ.set(f == 42);
    u.LR_FUNC.GT.set(f > 42);
    u.LR_FUNC.LT.set(f < 42);
    u.DI_TS_FUNC_RANGE.AND.set(u.GT_FUNC.GT.get() && u.LR_FUNC.LT.get());
    const bool ena = u.ENA_CONFIG.B_NAME.get();
    u.ENA_CNFG_NOT.NOT.set(!ena);
    u.INVRT.B_NAME.set(u.INVRT.IN.get());
    u.INV_NOT.NOT.set(!u.INVRT.B_NAME.get());
    u.ENBL_RST.AND.set(u.INV_NOT.NOT.get() && ena);
    const auto& a = u.INV_INH;
    const blk::ActionBlock& act = a.blk;
    blk::action(act, blk::Q_N, u.INVRT.B_NAME.get() && ena ? 1 : 0, {}, 0.0f, kGroupDt[5]);
    int32_t latch = u.INVERTED.LATCH.raw();
    blk::set_latch(&latch, u.INV_INH.B_ACTION.raw(), u.ENBL_RST.AND.raw());
    u.INVERTED.LATCH.set(latch != 0);
    u.TAG.S_NAME.set(u.TAG.IN.get());
    u.USAGE.S_NAME.set(u.USAGE.IN.get());
}

}  // namespace app::ub
